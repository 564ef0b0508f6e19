// Zip archives as the package readers open them: the directory is listed
// and every entry unpacked. No listed path may leave the base folder.
// Seeds: *.docx *.odt *.epub *.zip

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "formats/export/UnpackedZip.h"
#include "formats/export/Zip.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

// Opens arbitrary bytes as a zip archive, checks the path of each listed entry against the base
// folder and unpacks it. The seeds are two small archives with the same parts, made by the
// project's own zip writer with Stored off and on. Both work through files in the scratch folder.
std::vector<Bytes> MakeSeeds() {
    std::vector<Bytes> seeds;
    const std::string text = ScratchFolder() + "/part.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before AddFile reads it.
    std::ofstream(text, std::ios::binary) << "<w:document><w:body><w:p/></w:body></w:document>";
    for (bool stored : {false, true}) {
        TZipFile zip;
        zip.Stored = stored;
        const std::string archive = ScratchFolder() + "/seed.zip";
        // The steps stop at the first failure, and that archive then gives no seed. Close has to
        // come before the file is read back.
        if (!zip.Open(archive) || !zip.AddFile(text, "word/document.xml") || !zip.AddFile(text, "[Content_Types].xml") ||
            !zip.Close())
            continue;
        std::ifstream in(archive, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qrv::fuzz;
    const std::string path = WriteScratchFile("input.zip", data, size);
    const std::string base = ScratchFolder() + "/unpacked/";
    const int handle = ::open(path.c_str(), O_RDONLY);
    if (handle < 0) std::abort();
    {
        // The inner block destroys the reader before the handle it was given is closed.
        TUnpackedZip zip(handle, base);
        for (Integer i = 0; i < zip.Count(); ++i) {
            const AnsiString entry = zip.Get(i);
            // The base ends in a slash, so a sibling such as "unpacked2/x" does not pass as a path
            // inside it. The second test catches a path that starts correctly and then climbs out.
            if (entry.compare(0, base.size(), base) != 0 || entry.find("/../") != AnsiString::npos) std::abort();
            try {
                // Each entry is written to the same scratch file, so its listed name does not
                // choose where the bytes go. An exception refuses that entry and the loop goes on
                // with the next.
                zip.ExtractFile(entry, ScratchFolder() + "/entry.bin");
            } catch (const Exception&) {
            }
        }
    }
    ::close(handle);
    return 0;
}
