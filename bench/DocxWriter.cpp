// Writing the 300-page book of the shared bench documents
// (../shared/bench-docs/book.rtf and book.docx, read in place once, outside
// the timing) as a DOCX package: into memory (the trees, their temporary
// files and the zip archive) and into a file through the save driver (the
// temporary file, fsync and rename as well). Bytes per second are those of
// the package written; "docx_MB" is its size, "doc_rss_MB" the process's
// resident size once the book was read and "peak_rss_MB" its peak after
// the runs, so their difference bounds what saving adds. Skips when the
// book is missing. Run with QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE
// pointing at tests/common/fonts.conf (the font manager starts the
// toolkit).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/model/DocSavingOptions.h"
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

std::string BookPath(const char* name) {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/" + name;
}

std::unique_ptr<TDoc> ReadBook(benchmark::State& state, const char* name) {
    const std::string path = BookPath(name);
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
    // The book's file stays as it is: the document lets go of it.
    doc->CloseFile();
    return doc;
}

void DocxToMemory(benchmark::State& state, const char* name) {
    qrv::test::TSaveDoc managers;
    std::unique_ptr<TDoc> doc = ReadBook(state, name);
    if (!doc) return;
    state.counters["doc_rss_MB"] = PeakRssMB();
    Int64 bytes = 0;
    for (auto _ : state) {
        TMemory memory;
        TDocSavingOptions request;
        request.Target = svMemory;
        request.Memory = &memory;
        request.Format = fiDocx;
        doc->GetMainTextRange(request.Range);
        if (doc->WriteDocument(request) != 0) state.SkipWithError("the writer failed");
        bytes += memory.Size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["docx_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
}

void DocxToFile(benchmark::State& state, const char* name) {
    qrv::test::TSaveDoc managers;
    std::unique_ptr<TDoc> doc = ReadBook(state, name);
    if (!doc) return;
    doc->FileName = "/tmp/qrv-bench-docx-writer.docx";
    doc->FormatIndex = fiDocx;
    state.counters["doc_rss_MB"] = PeakRssMB();
    Int64 bytes = 0;
    for (auto _ : state) {
        TDocSavingOptions request;
        request.Options = soCopy;
        request.Format = fiDocx;
        doc->GetMainTextRange(request.Range);
        if (doc->WriteDocument(request) != 0) state.SkipWithError("the save failed");
        state.PauseTiming();
        struct stat st {};
        ::stat(doc->FileName.c_str(), &st);
        bytes += st.st_size;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_rss_MB"] = PeakRssMB();
    ::unlink(doc->FileName.c_str());
}

void BM_DocxToMemoryFromRtf(benchmark::State& state) { DocxToMemory(state, "book.rtf"); }
void BM_DocxToMemoryFromDocx(benchmark::State& state) { DocxToMemory(state, "book.docx"); }
void BM_DocxToFileFromRtf(benchmark::State& state) { DocxToFile(state, "book.rtf"); }
BENCHMARK(BM_DocxToMemoryFromRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxToMemoryFromDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxToFileFromRtf)->Unit(benchmark::kMillisecond);

}  // namespace
