// Format detection on the first chunk of a file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats/export/encryption/Encrypt.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/FormatDetection.h"
#include "formats/import/LoadInput.h"
#include "document/model/LoadPrompts.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/WriBuilder.h"

using namespace qrv::test;

namespace {

// Feeds short byte strings and corpus files to TFormatDetector and compares the format it reports.
// Fixtures are written to the sandbox first, because the detector works on a TLoadInput that reads
// from a file stream. The order is fixed: set the file, read a chunk, then ask, since detection
// judges what the chunk brought into the buffer. Detect wraps that path for the two table tests,
// while the last two tests build it by hand to call CheckFormat and to look into the TLoadPackage.
// Tests on corpus files skip themselves when there is no corpus.
std::string WriteFixture(const std::string& name, const std::string& bytes) {
    const std::string path = SandboxFile(name);
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the path is returned and opened for reading.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string Bytes(const std::vector<Byte>& v) { return std::string(v.begin(), v.end()); }

// Gives a Write file of exactly the asked size: resize pads the built file with zeros, or cuts it
// if it is longer. The start stays the same for 640 and 641 bytes, so only the length can make the
// detector answer differently.
std::string WriOfSize(std::size_t size) {
    TWriFile wri;
    wri.Text = "Hello\r\n";
    std::string bytes = Bytes(wri.Build());
    bytes.resize(size, '\0');
    return bytes;
}

// The signature is copied by its length, so it needs no terminator. Filling up with 'x' makes the
// files of 58 and 59 bytes differ in length alone.
std::string EncryptedOfSize(std::size_t size) {
    std::string bytes(EncryptedSignature, EncryptedSignatureSize);
    bytes.resize(size, 'x');
    return bytes;
}

struct TDetected {
    Integer Format;
    bool ControlBytes;
};

TDetected Detect(const std::string& path) {
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TLoadInput input(prompts);
    input.SetFile(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite), path);
    input.FirstChunk = true;
    input.ReadNextChunk();
    TLoadPackage package;
    TFormatDetector detector(input, package);
    // Braces evaluate from left to right, so DetectFormat has run before HasControlBytes is asked.
    return {detector.DetectFormat(), detector.HasControlBytes()};
}

}  // namespace

TEST(FormatDetection, TheFirstChunkDecidesTheFormat) {
    struct Case {
        const char* name;
        std::string bytes;
        Integer format;
    };
    // Strings that hold zero bytes are built with an explicit length, because a plain literal
    // would end at its first zero. The compound file has 8 signature bytes and 504 zeros, 512 in
    // all.
    const std::vector<Case> cases = {
        {"rtf lower case", "{\\rtf1\\ansi Hello}", fiRtf},
        {"RTF upper case", "{\\RTF1 Hello}", fiRtf},
        {"Rtf mixed case", "{\\Rtf1 Hello}", fiRtf},
        {"RTF behind a byte-order mark is text", "\xEF\xBB\xBF{\\rtf1 Hello}", fiText},
        {"RTF behind a blank is text", " {\\rtf1 Hello}", fiText},
        {"five bytes are too few for RTF", "{\\rtf", fiText},
        {"Write of k*128 bytes", WriOfSize(5 * 128), fiWrite},
        {"Write of k*128+1 bytes is not Write", WriOfSize(5 * 128 + 1), fiText},
        {"59 bytes with the encrypted signature", EncryptedOfSize(59), fiEncrypted},
        {"58 bytes with the encrypted signature", EncryptedOfSize(58), fiText},
        {"a compound file without a Word stream is not Word",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'), fiText},
        {"binary junk", std::string("\x01\x02\x03junk\x00\x7F", 10), fiText},
        {"plain text", "Just a line of text.\r\n", fiText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Detect(WriteFixture("fixture.bin", c.bytes)).Format, c.format);
    }
}

TEST(FormatDetection, PackagesAreToldApartByTheirContentTypes) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    struct Case {
        const char* file;
        Integer format;
        bool controlBytes;
    };
    const std::vector<Case> cases = {
        {"docx/Open-Xml-PowerTools__HC047-No-Section.docx", fiDocx, true},
        {"odt/PHPWord__reader.odt", fiOdt, true},
        // A zip that is neither: text by detection, refused for its bytes.
        {"epub/pandoc__features.epub", fiText, true},
        {"rtf/pandoc__table_nested.rtf", fiRtf, false},
        {"wri/tika__testMSWriteFile.wri", fiWrite, true},
        {"wri/poi__MSWriteOld.wri", fiWrite, true},
        {"txt/textract__raw_text.txt", fiText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TDetected detected = Detect(CorpusPath(c.file));
        EXPECT_EQ(detected.Format, c.format);
        // The flag is compared for text only; its value in the rows of other formats has no
        // effect.
        if (detected.Format == fiText) {
            EXPECT_EQ(detected.ControlBytes, c.controlBytes);
        }
    }
}

TEST(FormatDetection, TheUnpackedPackageGoesWithItsHolder) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string path = CorpusPath("docx/Open-Xml-PowerTools__HC047-No-Section.docx");
    // Declared outside the block so that the path outlives the package, whose destruction at the
    // closing brace is what the test is about.
    AnsiString folder;
    {
        AnsiString message;
        const TLoadPrompts prompts = SilentLoadPrompts(message);
        TLoadInput input(prompts);
        input.SetFile(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite), path);
        input.ReadNextChunk();
        TLoadPackage package;
        TFormatDetector detector(input, package);
        ASSERT_TRUE(detector.CheckFormat(fiDocx));
        folder = package.Folder();
        EXPECT_TRUE(FileExists(folder + "[Content_Types].xml"));
    }
    // Folder ends in a separator, as the file name above is appended to it directly; the last
    // character is cut off to name the directory itself.
    EXPECT_FALSE(DirectoryExists(folder.substr(0, folder.size() - 1)));
}

// One detector answers five questions about the same buffered chunk, so a check must leave the
// input as it found it. The file is RTF, yet fiText passes as well.
TEST(FormatDetection, ARequestedFormatIsCheckedAloneAndTextAlwaysPasses) {
    const std::string path = WriteFixture("a.rtf", "{\\rtf1 x}");
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TLoadInput input(prompts);
    input.SetFile(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite), path);
    input.ReadNextChunk();
    TLoadPackage package;
    TFormatDetector detector(input, package);
    EXPECT_TRUE(detector.CheckFormat(fiRtf));
    EXPECT_FALSE(detector.CheckFormat(fiWrite));
    EXPECT_FALSE(detector.CheckFormat(fiDocx));
    EXPECT_TRUE(detector.CheckFormat(fiText));
    EXPECT_TRUE(detector.CheckFormat(fiDetect));
}
