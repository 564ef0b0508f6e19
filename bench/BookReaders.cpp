// Reading the 300-page RTF, DOC, DOCX and ODT books of the shared bench
// documents (../shared/bench-docs/book.*, read in place) through the
// opening driver, as files: chunked input or the compound file or the
// package unpacked, the reader, the stories and the repairs. Bytes per second give the MB/s; "file_MB" is the file's size,
// "peak_rss_MB" the process's peak resident size after the runs and
// "base_rss_MB" the size before the first load, so their difference bounds
// what reading (file buffer and document) takes. Skips when the file is
// missing. Run with QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE pointing
// at tests/common/fonts.conf (the font manager starts the toolkit).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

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

void ReadBook(benchmark::State& state, const char* name, Integer format) {
    const std::string path = BookPath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        state.SkipWithError("the book is missing");
        return;
    }
    qrv::test::TSaveDoc d;
    state.counters["base_rss_MB"] = PeakRssMB();
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    Int64 bytes = 0;
    Integer paragraphs = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<TDoc>(true);
        TDocOpeningOptions options;
        options.FileName = path;
        options.Format = format;
        if (!doc->Load(options, prompts)) state.SkipWithError("the book did not open");
        paragraphs = doc->ParCount();
        bytes += st.st_size;
        // Freeing the document is not part of reading it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.counters["file_MB"] = static_cast<double>(st.st_size) / 1e6;
    state.counters["paragraphs"] = static_cast<double>(paragraphs);
    state.counters["peak_rss_MB"] = PeakRssMB();
}

void BM_ReadBookRtf(benchmark::State& state) { ReadBook(state, "book.rtf", fiRtf); }
void BM_ReadBookDoc(benchmark::State& state) { ReadBook(state, "book.doc", fiDoc); }
void BM_ReadBookDocx(benchmark::State& state) { ReadBook(state, "book.docx", fiDocx); }
void BM_ReadBookOdt(benchmark::State& state) { ReadBook(state, "book.odt", fiOdt); }
BENCHMARK(BM_ReadBookRtf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadBookDoc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadBookDocx)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadBookOdt)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
