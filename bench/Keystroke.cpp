// One keystroke in a document of about 1,000 letter-size pages of 12-point
// paragraphs, at its first page, its middle (page 500) and its last: a
// typed character (the paragraph keeps its line count, so its lines go
// back in place) and Enter (a new paragraph: repagination from the page
// before it to five pages beyond). Each timed step is the whole operation
// as the document window runs it: recording, re-breaking the paragraph,
// the field index, the post actions and their pagination. Between steps,
// untimed, the key is undone and the document paginated to its end, as
// the background pagination would. BM_FieldIndexRebuild is, for
// comparison, the full rebuild of the field index that every keystroke used
// to run twice. "p95_ms" and "max_ms" are over the single steps.

#include <benchmark/benchmark.h>

#include "bench/BenchDocument.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace {

constexpr Byte TypingKind = 15;
// About five lines a paragraph, 46 lines a page.
constexpr Integer ParagraphCount = 9250;

void FillDocument(TDoc& doc) { FillBenchDocument(doc, ParagraphCount); }

// The first paragraph that starts on the page (counted from 1).
Integer ParagraphOnPage(TDoc& doc, Integer page) {
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        if (doc.GetParPage(i) >= page - 1) return i;
    }
    return doc.ParCount() - 1;
}

void Keystroke(benchmark::State& state, const char* key) {
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TDoc doc(false);
        FillDocument(doc);
        doc.ResetPagination();
        doc.PaginateAll();
        const Integer pages = doc.Pages.Count();
        const Integer par = ParagraphOnPage(doc, std::min<Integer>(Integer(state.range(0)), pages));
        TMemory text;
        text.AppendString(key);
        std::vector<double> steps;
        for (auto _ : state) {
            state.PauseTiming();
            doc.Select(par, 10, par, 10, slNoUIUpdate);
            MakeDocPosition(par, 10, doc.Caret);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            doc.RunOperation(TypingKind, false, [&] { doc.InsertTypedText(text, 0); });
            steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            state.PauseTiming();
            doc.Undo(true);
            doc.PaginateAll();
            state.ResumeTiming();
        }
        state.counters["pages"] = double(pages);
        if (!steps.empty()) {
            std::sort(steps.begin(), steps.end());
            state.counters["p95_ms"] = steps[steps.size() * 95 / 100];
            state.counters["max_ms"] = steps.back();
        }
        doc.FreePages();
        for (TPar* p : doc.Pars) p->ResetLines();
    }
    FontManager = nullptr;
    TabManager = nullptr;
}

// For comparison: what one full rebuild of the field index costs in that
// document (every paragraph's content walked), which each keystroke used to
// run twice.
void BM_FieldIndexRebuild(benchmark::State& state) {
    TDoc doc(true);
    FillDocument(doc);
    for (auto _ : state) {
        doc.SetFlag(sfFieldIndexStale, true);
        doc.UpdateFieldIndex();
    }
}
BENCHMARK(BM_FieldIndexRebuild)->Unit(benchmark::kMillisecond);

void BM_TypeCharacter(benchmark::State& state) { Keystroke(state, "x"); }
void BM_Enter(benchmark::State& state) { Keystroke(state, "\r"); }

BENCHMARK(BM_TypeCharacter)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
