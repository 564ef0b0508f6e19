// Writing the 300-page book of the shared bench documents
// (../shared/bench-docs/book.rtf, read in place once) as a Word DOC file:
// into memory (the writer and its compound file alone) and into a file
// through the save driver (save buffer, temporary file, fsync, rename).
// Bytes per second give the MB/s; "doc_MB" is the size of the written
// file, "peak_rss_MB" the process's peak resident size after the runs and
// "loaded_rss_MB" the size once the book was read, so their difference
// bounds what writing adds (the writer builds its streams in memory).
// Skips when the book is missing. Run with QT_QPA_PLATFORM=offscreen and
// FONTCONFIG_FILE pointing at tests/common/fonts.conf.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/system/Memory.h"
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

// The book read into a document; nullptr when it is missing.
std::unique_ptr<TDoc> LoadBook() {
    struct stat st {};
    if (::stat(BookPath().c_str(), &st) != 0) return nullptr;
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    auto doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions options;
    options.FileName = BookPath();
    options.Format = fiDetect;
    if (!doc->Load(options, prompts)) return nullptr;
    return doc;
}

void BM_DocToMemory(benchmark::State& state) {
    qrv::test::TSaveDoc d;
    const std::unique_ptr<TDoc> book = LoadBook();
    if (book == nullptr) {
        state.SkipWithError("the book is missing or did not open");
        return;
    }
    state.counters["loaded_rss_MB"] = PeakRssMB();
    Int64 bytes = 0;
    for (auto _ : state) {
        TMemory memory;
        TDocSavingOptions request;
        request.Target = svMemory;
        request.Memory = &memory;
        request.Format = fiDoc;
        book->GetMainTextRange(request.Range);
        if (book->WriteDocument(request) != 0) state.SkipWithError("the writer failed");
        bytes += memory.Size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["doc_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_DocToMemory)->Unit(benchmark::kMillisecond);

void BM_DocToFile(benchmark::State& state) {
    qrv::test::TSaveDoc d;
    const std::unique_ptr<TDoc> book = LoadBook();
    if (book == nullptr) {
        state.SkipWithError("the book is missing or did not open");
        return;
    }
    book->FileName = "/tmp/qrv-bench-doc-writer.doc";
    state.counters["loaded_rss_MB"] = PeakRssMB();
    Int64 bytes = 0;
    for (auto _ : state) {
        TDocSavingOptions request;
        request.Options = soCopy;
        request.Format = fiDoc;
        book->GetMainTextRange(request.Range);
        if (book->WriteDocument(request) != 0) state.SkipWithError("the save failed");
        state.PauseTiming();
        struct stat st {};
        ::stat(book->FileName.c_str(), &st);
        bytes += st.st_size;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_rss_MB"] = PeakRssMB();
    ::unlink(book->FileName.c_str());
}
BENCHMARK(BM_DocToFile)->Unit(benchmark::kMillisecond);

}  // namespace
