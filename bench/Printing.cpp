// Printing the 300-page RTF book of the shared bench documents
// (../shared/bench-docs/book.rtf, read in place) to a PDF file through the
// print job at 600 dpi: paper per page, the document scaled to the printer,
// every page painted as vector output, the file written. The document is
// read and paginated outside the timing; items per second are pages per
// second. "peak_rss_MB" is the process's peak resident size after the runs,
// "loaded_rss_MB" the size once the book was read and paginated, so their
// difference bounds what printing takes. Skips when the book is missing.
// Run with QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE pointing at
// tests/common/fonts.conf.
//
// What "pdf_MB" is made of (331 pages): the toolkit's PDF writer gives
// every glyph its own move and show (870,000 glyphs) and every run a text
// object of its own, 16.7 MB of page contents unpacked and a 1.28 MB file
// (0.75-0.84 s a print on a shared machine). The packer that runs before
// the file is renamed writes each baseline's glyphs as one array and runs
// of equal state in one text object: 4.5 MB unpacked, 0.93 MB in all, 25 kB
// of it font subsets (five faces, each embedded once), in 1.0-1.1 s.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "document/layout/printing/DocPrint.h"
#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

double PeakRssMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string BookPath(const char* name) {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/" + name;
}

void BM_PrintBookToPdf(benchmark::State& state) {
    const std::string path = BookPath("book.rtf");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        state.SkipWithError("the book is missing");
        return;
    }
    qrv::test::TSaveDoc d;
    AnsiString message;
    auto doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions options;
    options.FileName = path;
    if (!doc->Load(options, SilentLoadPrompts(message))) {
        state.SkipWithError("the book did not open");
        return;
    }
    doc->CloseFile();
    doc->PaginateAll();
    state.counters["loaded_rss_MB"] = PeakRssMB();
    const std::string out = "/tmp/qrv-bench-print-" + std::to_string(::getpid()) + ".pdf";
    Integer pages = 0;
    for (auto _ : state) {
        if (!PrintDocumentToPdf(*doc, out, 600)) state.SkipWithError("the PDF was not written");
        pages += doc->Pages.Count();
    }
    struct stat written {};
    if (::stat(out.c_str(), &written) == 0) state.counters["pdf_MB"] = static_cast<double>(written.st_size) / 1e6;
    std::remove(out.c_str());
    state.SetItemsProcessed(pages);
    state.counters["pages"] = static_cast<double>(doc->Pages.Count());
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_PrintBookToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
