// Opening the 358-page DOCX book of the shared bench documents
// (../shared/bench-docs/book.docx) in a document window until its first
// page is painted: each run reads the book as opening a file does (the
// opening driver with a window: page settings, pagination reset, zoom),
// then paints the window once into the back buffer, which lays out the
// pages in view. "pages" is the pages laid out by then. Freeing the
// document is not timed. Skips when the file is missing. Run with
// QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE pointing at
// tests/common/fonts.conf (the font manager starts the toolkit).

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "platform/text/CharSets.h"
#include "shell/docwindow/DocForm.h"

namespace {

std::string BookPath(const char* name) {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/" + name;
}

void BM_OpenBookToFirstPaint(benchmark::State& state) {
    const std::string path = BookPath("book.docx");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        state.SkipWithError("the book is missing");
        return;
    }
    InitDocumentUnit();
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    Integer pages = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<TDoc>(false);
        doc->Window->ClientSize = SIZE{900, 1100};
        TDocOpeningOptions options;
        options.FileName = path;
        options.Format = fiDocx;
        if (!doc->Load(options, prompts)) {
            state.SkipWithError("the book did not open");
            break;
        }
        doc->Paint(0, nullptr);
        pages = doc->Pages.Count();
        state.PauseTiming();
        doc->FreePages();
        for (TPar* par : doc->Pars) par->ResetLines();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
    FontManager = nullptr;
    TabManager = nullptr;
    FinalizeDocumentUnit();
}
BENCHMARK(BM_OpenBookToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
