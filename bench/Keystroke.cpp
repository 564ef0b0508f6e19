// One edit in a document of about 1,000 letter-size pages of 12-point
// paragraphs, each step the whole operation as the document window runs it:
// recording, re-breaking the paragraphs, the field index, the post actions
// and their pagination.
//
// - BM_TypeCharacter: a typed character at the first page, the middle (page
//   500) and the last (the paragraph keeps its line count, so its lines go
//   back in place).
// - BM_Enter: a new paragraph at those pages (repagination from the page
//   before it).
// - BM_BackspacePageBreak: Backspace over a hard page break on the first
//   page (the text of the second page moves up).
// - BM_PasteTenParagraphs: ten paragraphs pasted (from RTF, as the clipboard
//   gives them) on the first page.
// - BM_CaretStepsThroughAParagraphOfLinks: the caret moved a character at a
//   time through a paragraph of links.
//
// Between steps, untimed, the edit is undone and the document paginated to
// its end, as the background pagination would. BM_FieldIndexRebuild is, for
// comparison, the full rebuild of the field index that every keystroke used
// to run twice. "p95_ms", "p99_ms" and "max_ms" are over the single steps.

#include <benchmark/benchmark.h>

#include "bench/BenchDocument.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace {

constexpr Byte TypingKind = 15;
// About five lines a paragraph, 46 lines a page.
constexpr Integer ParagraphCount = 9250;
// The paragraph before which the page break of BM_BackspacePageBreak stands.
constexpr Integer PageBreakBefore = 4;

void FillDocument(TDoc& doc) { FillBenchDocument(doc, ParagraphCount); }

// The first paragraph that starts on the page (counted from 1).
Integer ParagraphOnPage(TDoc& doc, Integer page) {
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        if (doc.GetParPage(i) >= page - 1) return i;
    }
    return doc.ParCount() - 1;
}

void TypeText(TDoc& doc, Integer par, Integer offset, const char* text) {
    TMemory typed;
    typed.AppendString(text);
    doc.Select(par, offset, par, offset, slNoUIUpdate);
    MakeDocPosition(par, offset, doc.Caret);
    doc.RunOperation(TypingKind, false, [&] { doc.InsertTypedText(typed, 0); });
}

// Prepares the document (untimed) and returns the step to time at the page.
using TStep = std::function<void()>;
using TSetup = std::function<TStep(TDoc& doc, Integer page)>;

void TimeSteps(benchmark::State& state, const TSetup& setup) {
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TDoc doc(false);
        FillDocument(doc);
        doc.ResetPagination();
        doc.PaginateAll();
        const TStep step = setup(doc, Integer(state.range(0)));
        doc.PaginateAll();
        const Integer pages = doc.Pages.Count();
        std::vector<double> steps;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            step();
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
            state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
            state.counters["max_ms"] = steps.back();
        }
        doc.FreePages();
        for (TPar* p : doc.Pars) p->ResetLines();
    }
    FontManager = nullptr;
    TabManager = nullptr;
}

TStep TypeAtPage(TDoc& doc, Integer page, const char* key) {
    const Integer par = ParagraphOnPage(doc, std::min<Integer>(page, doc.Pages.Count()));
    return [&doc, par, key] { TypeText(doc, par, 10, key); };
}

void BM_TypeCharacter(benchmark::State& state) {
    TimeSteps(state, [](TDoc& doc, Integer page) { return TypeAtPage(doc, page, "x"); });
}
void BM_Enter(benchmark::State& state) {
    TimeSteps(state, [](TDoc& doc, Integer page) { return TypeAtPage(doc, page, "\r"); });
}

// A page break of its own paragraph (typed as Ctrl+Enter types it) before
// a paragraph of the first page; the step deletes it as Backspace after it
// does.
void BM_BackspacePageBreak(benchmark::State& state) {
    TimeSteps(state, [](TDoc& doc, Integer) -> TStep {
        TypeText(doc, PageBreakBefore, 0, "\x0c\r");
        doc.ClearUndo();
        return [&doc] {
            TDocPosition start, end;
            MakeDocPosition(PageBreakBefore, 0, start);
            MakeDocPosition(PageBreakBefore, 1, end);
            doc.Select(PageBreakBefore, 1, PageBreakBefore, 1, slNoUIUpdate);
            MakeDocPosition(PageBreakBefore, 1, doc.Caret);
            Word flags = TDoc::dfListJoinFormat;
            doc.PerformOperation(otDeleteRanges, {nullptr, &start, &end, &flags});
        };
    });
}

// Ten paragraphs of the document's kind as RTF, pasted in the middle of
// the first paragraph.
void BM_PasteTenParagraphs(benchmark::State& state) {
    TimeSteps(state, [](TDoc& doc, Integer) -> TStep {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
        for (int i = 0; i < 10; ++i) {
            for (int w = 0; w < 6; ++w) rtf += "The quick brown fox jumps over the lazy dog; AVA WAVE, 1234567890. ";
            rtf += "\\par ";
        }
        rtf += "}";
        auto data = std::make_shared<TMemory>();
        data->AppendString(rtf.c_str());
        return [&doc, data] {
            doc.Select(0, 10, 0, 10, slNoUIUpdate);
            MakeDocPosition(0, 10, doc.Caret);
            TPasteData paste;
            paste.Source = psRtfMemory;
            paste.RtfData = data.get();
            doc.PerformOperation(otPaste, {&paste});
        };
    });
}

BENCHMARK(BM_TypeCharacter)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackspacePageBreak)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteTenParagraphs)->Arg(1)->Unit(benchmark::kMillisecond);

// The caret moved one character at a time through a paragraph of twelve
// links, as the Right key moves it: every step asks for the format at the
// caret, which in a paragraph of fields looks for the fields around it.
// Items are caret steps.
void BM_CaretStepsThroughAParagraphOfLinks(benchmark::State& state) {
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TDoc doc(false);
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
        for (int i = 0; i < 12; ++i)
            rtf += "see {\\field{\\*\\fldinst HYPERLINK \"http://example.com/" + std::to_string(i) +
                   "\"}{\\fldrslt the linked words}} and more, ";
        rtf += "\\par }";
        TMemory data;
        data.AppendString(rtf.c_str());
        TPasteData paste;
        paste.Source = psRtfMemory;
        paste.RtfData = &data;
        doc.PerformOperation(otPaste, {&paste});
        doc.ResetPagination();
        doc.PaginateAll();
        const Integer length = doc.GetParLength(0);
        Integer offset = 0;
        for (auto _ : state) {
            doc.SetCaretAt(0, offset, -1, 0);
            offset = offset + 1 < length ? offset + 1 : 0;
        }
        state.SetItemsProcessed(state.iterations());
        doc.FreePages();
        for (TPar* p : doc.Pars) p->ResetLines();
    }
    FontManager = nullptr;
    TabManager = nullptr;
}
BENCHMARK(BM_CaretStepsThroughAParagraphOfLinks)->Unit(benchmark::kMicrosecond);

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

}  // namespace
