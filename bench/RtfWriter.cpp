// Writing a document of about 300 pages as RTF: 1,500 paragraphs of some
// 600 characters (about five to a page), every sentence with a bold word,
// some in italics, a list and a table every 50 paragraphs. Written into
// memory (the writer and the format comparisons alone) and into a file
// through the save driver (save buffer flushes, the temporary file, fsync
// and rename). Bytes per second give the MB/s; "peak_rss_MB" is the
// process's peak resident size after the runs, "doc_rss_MB" the size once
// the document was built, so their difference bounds what saving adds.
// Run with QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE pointing at
// tests/common/fonts.conf (the font manager starts the toolkit).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <sys/resource.h>

#include "document/model/AutoList.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

double PeakRssMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BuildBook(qrv::test::TSaveDoc& d, Integer paragraphs) {
    const std::string sentence = "The quick brown fox jumps over the lazy dog near the river bank ";
    auto list = std::make_unique<TAutoList>();
    for (int level = 0; level < ListLevelCount; ++level)
        list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
    TAutoList* bullets = list.get();
    d.doc->Objects.Add(bullets);
    d.doc->Lists.Add(std::move(list));
    for (Integer p = 0; p < paragraphs; ++p) {
        if (p % 50 == 49) {
            TTableRow* row = d.Row({3000, 6000, 9000});
            for (int cell = 0; cell < 3; ++cell) {
                d.NewPar();
                d.Text("Cell text " + std::to_string(cell)).EndCell();
            }
            d.NewPar();
            d.EndRow(row);
            continue;
        }
        TPar* par = d.NewPar();
        if (p % 50 < 3) {
            par->Format[psList] = static_cast<Integer>(bullets->Handle());
            par->Format[psListLevel] = 0;
        }
        for (int s = 0; s < 9; ++s) {
            d.Text(sentence.substr(0, 30)).Attr(csBold, 1).Text("bold").Attr(csBold, 0);
            if (s % 3 == 0) d.Attr(csItalic, 1).Text(" italic words").Attr(csItalic, 0);
            d.Text(sentence.substr(30) + "\xe9. ");
        }
        d.End();
    }
}

void BM_RtfToMemory(benchmark::State& state) {
    qrv::test::TSaveDoc d;
    BuildBook(d, 1500);
    state.counters["doc_rss_MB"] = PeakRssMB();
    Int64 bytes = 0;
    for (auto _ : state) {
        TMemory memory;
        TDocSavingOptions request;
        request.Target = svMemory;
        request.Memory = &memory;
        d.doc->GetMainTextRange(request.Range);
        if (d.doc->WriteDocument(request) != 0) state.SkipWithError("the writer failed");
        bytes += memory.Size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["rtf_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_RtfToMemory)->Unit(benchmark::kMillisecond);

void BM_RtfToFile(benchmark::State& state) {
    qrv::test::TSaveDoc d;
    BuildBook(d, 1500);
    d.doc->FileName = "/tmp/qrv-bench-rtf-writer.rtf";
    state.counters["doc_rss_MB"] = PeakRssMB();
    Int64 bytes = 0;
    for (auto _ : state) {
        TDocSavingOptions request;
        request.Options = soCopy;
        d.doc->GetMainTextRange(request.Range);
        if (d.doc->WriteDocument(request) != 0) state.SkipWithError("the save failed");
        state.PauseTiming();
        TMemory written;
        written.LoadFromFile(d.doc->FileName);
        bytes += written.Size();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_rss_MB"] = PeakRssMB();
    ::unlink(d.doc->FileName.c_str());
}
BENCHMARK(BM_RtfToFile)->Unit(benchmark::kMillisecond);

}  // namespace
