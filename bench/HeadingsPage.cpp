// The Control Board's Headings page refreshed on the book
// (../shared/bench-docs/book.docx, read in place once), as the main window
// does on every interface update: with nothing changed, after a character
// typed into body text and after one typed into a heading (the heading
// list is built again). Only the refresh is timed; the keystroke and its
// undo are not. Run under a display (xvfb-run -a): the page is a window
// control. "p95_ms" and "max_ms" are over the single refreshes.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/system/Memory.h"
#include "panels/board/DocMapItems.h"
#include "panels/board/DocMapPage.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

constexpr Byte TypingKind = 15;

std::string BookPath() {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/book.docx";
}

std::unique_ptr<TDoc> ReadBook(benchmark::State& state) {
    const std::string path = BookPath();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        state.SkipWithError("the book is missing");
        return nullptr;
    }
    auto doc = std::make_unique<TDoc>(true);
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TDocOpeningOptions options;
    options.FileName = path;
    if (!doc->Load(options, prompts)) {
        state.SkipWithError("the book did not open");
        return nullptr;
    }
    doc->CloseFile();
    return doc;
}

// The first paragraph of the main text that is (or is not) a heading and
// has some text, past the book's first tenth.
Integer FindParagraph(const TDoc& doc, bool heading) {
    const Integer last = doc.GetStoryLastPar(stMain);
    for (Integer i = last / 10; i <= last; ++i) {
        const Integer level = doc.Par(i)->Format[psOutlineLevel];
        if ((level >= 0 && level <= 8) == heading && doc.GetParLength(i) > 4) return i;
    }
    return -1;
}

// 0: nothing changed; 1: a character typed into body text; 2: into a
// heading.
void RefreshHeadings(benchmark::State& state) {
    qrv::test::TSaveDoc managers;
    std::unique_ptr<TDoc> doc = ReadBook(state);
    if (!doc) return;
    const Integer change = state.range(0);
    const Integer par = change == 0 ? 0 : FindParagraph(*doc, change == 2);
    if (par < 0) {
        state.SkipWithError("the book has no such paragraph");
        return;
    }
    TDocMap map;
    map.SetBounds(0, 0, 220, 900);
    map.Fill(*doc);
    TMemory text;
    text.AppendString("x");
    std::vector<double> steps;
    for (auto _ : state) {
        if (change != 0) {
            state.PauseTiming();
            doc->Select(par, 2, par, 2, slNoUIUpdate);
            MakeDocPosition(par, 2, doc->Caret);
            doc->RunOperation(TypingKind, false, [&] { doc->InsertTypedText(text, 0); });
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        map.Fill(*doc);
        steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (change != 0) {
            state.PauseTiming();
            doc->Undo(true);
            map.Fill(*doc);
            state.ResumeTiming();
        }
    }
    state.counters["headings"] = map.Items() ? double(map.Items()->Count()) : 0.0;
    state.counters["paragraphs"] = double(doc->ParCount());
    if (!steps.empty()) {
        std::sort(steps.begin(), steps.end());
        state.counters["p95_ms"] = steps[steps.size() * 95 / 100];
        state.counters["max_ms"] = steps.back();
    }
}

}  // namespace

BENCHMARK(RefreshHeadings)->Arg(0)->Arg(1)->Arg(2)->ArgName("change")->Unit(benchmark::kMillisecond);
