// A keystroke at page 300 of a document of about 360 letter-size pages while
// background spell checking runs through it with the Hunspell spellchecker,
// as the main window's timer does between keys: BM_KeystrokeWhileChecking
// times one typed character (the operation the document window runs),
// BM_BackgroundStep one timer step of the check, which bounds itself to
// about 10 ms. Between the timed parts the key is undone.

#include <benchmark/benchmark.h>

#include "bench/BenchDocument.h"
#include "bench/BenchSpellFolder.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/sys/Ticks.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

namespace {

constexpr Byte TypingKind = 15;
constexpr Integer ParagraphCount = 3330;  // about 360 pages
constexpr Integer Page = 300;

Integer ParagraphOnPage(TDoc& doc, Integer page) {
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        if (doc.GetParPage(i) >= page - 1) return i;
    }
    return doc.ParCount() - 1;
}

void WhileChecking(benchmark::State& state, bool timeKeystroke) {
    qrv::InitTextLayer();
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TSpellcheckManager manager;
        manager.Folders = {qrv::bench::Folder().path + "/"};
        manager.LoadSpellcheckers();
        std::erase_if(manager.Spellcheckers, [](const auto& c) { return !c->UsesHunspell; });
        TDoc doc(false);
        FillBenchDocument(doc, ParagraphCount);
        doc.ResetPagination();
        doc.PaginateAll();
        const Integer par = ParagraphOnPage(doc, Page);
        TMemory text;
        text.AppendString("x");
        manager.BackgroundStep(doc, GetTickCount());
        for (auto _ : state) {
            state.PauseTiming();
            doc.Select(par, 10, par, 10, slNoUIUpdate);
            MakeDocPosition(par, 10, doc.Caret);
            if (timeKeystroke) state.ResumeTiming();
            doc.RunOperation(TypingKind, false, [&] { doc.InsertTypedText(text, 0); });
            if (timeKeystroke) state.PauseTiming();
            if (!timeKeystroke) state.ResumeTiming();
            manager.BackgroundStep(doc, GetTickCount());
            if (!timeKeystroke) state.PauseTiming();
            doc.Undo(true);
            doc.PaginateAll();
            state.ResumeTiming();
        }
        state.counters["pages"] = double(doc.Pages.Count());
        doc.FreePages();
        for (TPar* p : doc.Pars) p->ResetLines();
    }
    FontManager = nullptr;
    TabManager = nullptr;
}

void BM_KeystrokeWhileChecking(benchmark::State& state) { WhileChecking(state, true); }
void BM_BackgroundStep(benchmark::State& state) { WhileChecking(state, false); }

BENCHMARK(BM_KeystrokeWhileChecking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundStep)->Unit(benchmark::kMillisecond);

}  // namespace
