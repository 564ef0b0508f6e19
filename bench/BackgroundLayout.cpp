// The background layout's slices over the 358-page DOCX book of the shared
// bench documents (../shared/bench-docs/book.docx): each run lays the book
// out from scratch (lines broken anew, as after opening) one timer slice
// at a time with the program's budget, and reports the pages a slice adds
// on average ("pages_per_tick"), the longest slice ("longest_tick_ms", what
// a key pressed meanwhile waits at most), the slices needed
// ("ticks") and the pages ("pages"). Skips when the file is missing. Run
// with QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE pointing at
// tests/common/fonts.conf (the font manager starts the toolkit).

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/model/Par.h"
#include "foundation/styles/TabManager.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "shell/BackgroundPagination.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

std::string BookPath(const char* name) {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/" + name;
}

void BM_BackgroundLayoutOfBook(benchmark::State& state) {
    const std::string path = BookPath("book.docx");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        state.SkipWithError("the book is missing");
        return;
    }
    qrv::test::TSaveDoc d;
    TTabManager tabs;
    TTabManager* previousTabs = TabManager;
    if (TabManager == nullptr) TabManager = &tabs;
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    auto doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = fiDocx;
    if (!doc->Load(options, prompts)) {
        state.SkipWithError("the book did not open");
        TabManager = previousTabs;
        return;
    }
    Integer ticks = 0;
    Integer pages = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc->FreePages();
        for (TPar* par : doc->Pars) par->ResetLines();
        doc->ResetPagination();
        state.ResumeTiming();
        ticks = 0;
        while (!doc->PaginationComplete && !doc->BackgroundStopped) {
            const auto start = std::chrono::steady_clock::now();
            TBackgroundPagination::LayOutSlice(*doc, TBackgroundPagination::StepBudget);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
            ++ticks;
        }
        pages = doc->Pages.Count();
    }
    state.counters["pages"] = double(pages);
    state.counters["ticks"] = double(ticks);
    state.counters["pages_per_tick"] = ticks > 0 ? double(pages) / double(ticks) : 0.0;
    state.counters["longest_tick_ms"] = longest;
    doc->FreePages();
    doc.reset();
    TabManager = previousTabs;
}
BENCHMARK(BM_BackgroundLayoutOfBook)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
