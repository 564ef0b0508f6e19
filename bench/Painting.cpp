// Painting speed: one full letter-size page of 12-point text at 100 % into
// the back buffer (the time per iteration is the time per page), and one
// keystroke's re-layout and repaint (a character typed or taken out again,
// as an operation with its post actions and a paint of the window; one per
// iteration) with the caret on page 1 and on page 1,000 of a 1,000-page
// document. Run under the offscreen Qt platform with the test fonts:
//   QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE=tests/common/fonts.conf build/bench/bench_Painting

#include <benchmark/benchmark.h>

#include "bench/BenchDocument.h"

#include <memory>

#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "shell/docwindow/DocForm.h"

namespace {

void FillDocument(TDoc& doc, Integer paragraphs) {
    FillBenchDocument(doc, paragraphs);
    doc.ResetPagination();
    doc.PaginateAll();
}

struct TBenchDoc {
    TBenchDoc() {
        InitDocumentUnit();
        FontManager = &fonts;
        TabManager = &tabs;
        doc = std::make_unique<TDoc>(false);
        doc->Window->ClientSize = SIZE{900, 1100};
    }
    ~TBenchDoc() {
        doc->FreePages();
        for (TPar* par : doc->Pars) par->ResetLines();
        doc.reset();
        FontManager = nullptr;
        TabManager = nullptr;
        FinalizeDocumentUnit();
    }
    TFontManager fonts{ANSI_CHARSET};
    TTabManager tabs;
    std::unique_ptr<TDoc> doc;
};

void BM_PaintFullPage100(benchmark::State& state) {
    TBenchDoc b;
    TDoc& doc = *b.doc;
    FillDocument(doc, 20);
    doc.ArrangePages();
    doc.ScrollToY(doc.Pages[0]->PixelRect.top);
    // One page per iteration: the time is the time per page.
    for (auto _ : state) doc.Paint(0, nullptr);
}
BENCHMARK(BM_PaintFullPage100)->Unit(benchmark::kMillisecond);

// One character typed at the caret and taken out again, each followed by
// its post actions (re-breaking the paragraph, repagination when needed)
// and a paint of the window.
void Keystrokes(benchmark::State& state, Integer page) {
    TBenchDoc b;
    TDoc& doc = *b.doc;
    FillDocument(doc, 9200);
    if (doc.Pages.Count() < page + 1) {
        state.SkipWithError("the document is too short");
        return;
    }
    doc.ArrangePages();
    // A paragraph that starts on the page.
    Integer par = 0;
    while (par + 1 < doc.ParCount() && doc.GetParPage(par) < page) ++par;
    doc.SetCaretAt(par, 10, 0, 0);
    doc.ScrollCaretIntoView(1);
    TMemory key;
    key.AppendByte('x');
    // One keystroke per iteration: a character typed, the next time taken
    // out again with Backspace.
    bool typed = false;
    for (auto _ : state) {
        auto op = std::make_unique<TOperation>(&doc, 0);
        doc.OpenOperation(op.get());
        if (!typed) {
            doc.InsertTypedText(key, 0);
        } else {
            TDocPosition from, to;
            MakeDocPosition(doc.Caret.Par, doc.Caret.Offset - 1, from);
            MakeDocPosition(doc.Caret.Par, doc.Caret.Offset, to);
            doc.DeleteRanges(nullptr, from, to, 0);
        }
        typed = !typed;
        doc.CloseOperation();
        doc.CommitOperation(std::move(op));
        doc.ApplyPostActions();
        doc.Paint(0, nullptr);
    }
    state.counters["pages"] = double(doc.Pages.Count());
}

void BM_KeystrokeAtPage1(benchmark::State& state) { Keystrokes(state, 0); }
void BM_KeystrokeAtPage1000(benchmark::State& state) { Keystrokes(state, 999); }
BENCHMARK(BM_KeystrokeAtPage1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeAtPage1000)->Unit(benchmark::kMillisecond);

}  // namespace
