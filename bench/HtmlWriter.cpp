// Writing the 300-page RTF book of the shared bench documents
// (../shared/bench-docs/book.rtf, read in place, outside the timing) as a
// web page: into memory (the writer alone: default style, runs, links,
// notes, tables) and into a file through the web-page export (picture
// names, the save buffer, the temporary file, fsync and rename). The
// first write lays the whole document out in the draft view; it runs once
// before the timing and is reported as "first_write_ms". Bytes per second
// are the page's bytes (the MB/s); "page_MB" is its size, "peak_rss_MB"
// the process's peak resident size after the runs and "doc_rss_MB" the
// size once the book was read, so their difference bounds what writing
// adds. Skips when the book is missing. Run with QT_QPA_PLATFORM=offscreen
// and FONTCONFIG_FILE pointing at tests/common/fonts.conf.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/export/web/WebPageExport.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

double PeakRssMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string BookPath() {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/book.rtf";
}

// The book read into doc; false when it is missing or does not open.
bool ReadBook(TDoc& doc) {
    struct stat st {};
    if (::stat(BookPath().c_str(), &st) != 0) return false;
    AnsiString message;
    TDocOpeningOptions options;
    options.FileName = BookPath();
    options.Format = fiRtf;
    return doc.Load(options, SilentLoadPrompts(message));
}

Int64 WriteToMemory(TDoc& doc) {
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Options = soHtml;
    doc.GetMainTextRange(request.Range);
    return doc.WriteDocument(request) == 0 ? memory.Size() : -1;
}

void BM_HtmlBookToMemory(benchmark::State& state) {
    qrv::test::TSaveDoc managers;
    TDoc doc(true);
    if (!ReadBook(doc)) {
        state.SkipWithError("the book is missing or did not open");
        return;
    }
    state.counters["doc_rss_MB"] = PeakRssMB();
    const auto start = std::chrono::steady_clock::now();
    const Int64 first = WriteToMemory(doc);
    state.counters["first_write_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (first < 0) {
        state.SkipWithError("the writer failed");
        return;
    }
    Int64 bytes = 0;
    for (auto _ : state) {
        const Int64 written = WriteToMemory(doc);
        if (written < 0) state.SkipWithError("the writer failed");
        bytes += written;
    }
    state.SetBytesProcessed(bytes);
    state.counters["page_MB"] = static_cast<double>(first) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_HtmlBookToMemory)->Unit(benchmark::kMillisecond);

void BM_HtmlBookToFile(benchmark::State& state) {
    qrv::test::TSaveDoc managers;
    TDoc doc(true);
    if (!ReadBook(doc)) {
        state.SkipWithError("the book is missing or did not open");
        return;
    }
    doc.CloseFile();
    const std::string page = "/tmp/qrv-bench-html-writer-" + std::to_string(::getpid()) + ".htm";
    state.counters["doc_rss_MB"] = PeakRssMB();
    if (SaveDocumentAsWebPageTo(doc, page) != 0) {
        state.SkipWithError("the page was not written");
        return;
    }
    Int64 bytes = 0;
    for (auto _ : state) {
        if (SaveDocumentAsWebPageTo(doc, page) != 0) state.SkipWithError("the page was not written");
        state.PauseTiming();
        struct stat st {};
        ::stat(page.c_str(), &st);
        bytes += st.st_size;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_rss_MB"] = PeakRssMB();
    ::unlink(page.c_str());
}
BENCHMARK(BM_HtmlBookToFile)->Unit(benchmark::kMillisecond);

}  // namespace
