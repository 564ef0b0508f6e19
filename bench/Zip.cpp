// Inflate speed of the zip reader: one large deflated entry (text-like
// data, about 8 MB unpacked) extracted from an archive in memory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "formats/export/UnpackedZip.h"
#include "formats/export/Zip.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"

namespace {

std::string MakeFolder() {
    // mkdtemp writes the chosen name over the X's in place, so the pattern is a writable array and
    // not a pointer to a literal. It gives null on failure, and the files then go straight into
    // /tmp.
    char pattern[] = "/tmp/qrv-bench-zip-XXXXXX";
    const char* folder = mkdtemp(pattern);
    return folder ? folder : "/tmp";
}

std::string SampleText(std::size_t size) {
    static const char* words[] = {"paragraph ", "style ", "the ", "of ", "document ", "table ", "w:r ", "<w:t>",
                                  "</w:t>", "text ", "and ", "number ", "1234 ", "section "};
    std::string text;
    unsigned long seed = 7;
    while (text.size() < size) {
        // A fixed seed gives the same text on each run. The word is picked from bit 16 upwards, as
        // the low bits of such a generator repeat after a short cycle.
        seed = seed * 1103515245 + 12345;
        text += words[(seed >> 16) % std::size(words)];
    }
    // The last word may run past the size; the cut makes the text exactly as long as asked.
    text.resize(size);
    return text;
}

void BM_InflateLargeEntry(benchmark::State& state) {
    const std::string folder = MakeFolder();
    const std::string source = folder + "/document.xml";
    const std::string archive = folder + "/big.zip";
    const std::string text = SampleText(8u << 20);
    std::ofstream(source, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    ZipShowProgress = false;
    {
        TZipFile zip;
        zip.Open(archive);
        zip.AddFile(source, "word/document.xml");
        zip.Close();
    }
    TFileStream file(archive, fmOpenRead | fmShareDenyNone);
    TUnpackedZip unpacked(file.Handle(), folder + "/out");
    for (auto _ : state) {
        // Entry 0 is the one added above. Writing the output file is part of the time measured.
        unpacked.ExtractFile(unpacked.Get(0), folder + "/out.xml");
    }
    // The rate counts unpacked bytes, not those read from the archive.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    DeleteFile(source);
    DeleteFile(archive);
    DeleteFile(folder + "/out.xml");
    RemoveDirectory(folder);
}
BENCHMARK(BM_InflateLargeEntry)->Unit(benchmark::kMillisecond);

}  // namespace
