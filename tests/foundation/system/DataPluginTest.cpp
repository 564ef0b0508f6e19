// The nested data container read from small files built byte by byte.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/DataPlugin.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/FileStream.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

namespace {

using qrv::test::Le32;
using qrv::test::SandboxFile;

// One element: the size field, type, name length, name and data.
std::string Element(const std::string& name, const std::string& data, char kind = 1) {
    // The size counts all that follows it but not its own four bytes: Element("EVENT", "Open")
    // stores 2 + 5 + 4 = 11 and takes 15 bytes. The name's length has a single byte, so a name can
    // have 255 characters at most.
    return Le32(static_cast<std::uint32_t>(2 + name.size() + data.size())) + kind +
           static_cast<char>(name.size()) + name + data;
}

std::string Container(const std::string& elements) { return Le32(SoundSchemeMagic) + elements; }

std::string WriteSchemeFile(const std::string& bytes, const std::string& name = "scheme.qsn") {
    const std::string path = SandboxFile(name);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class DataPluginTest : public testing::Test {
protected:
    // Queued answers outlive a test; one left over would answer a message in the next.
    void TearDown() override { ClearModalAnswers(); }
};

TEST_F(DataPluginTest, ListsElementsAndNestedElements) {
    // The length 4 is given because the data holds a zero byte, at which a plain literal would
    // end.
    const std::string sound = Element("EVENT", "Open") + Element("WAVE", std::string("\x78\x9c\x00\x01", 4));
    const std::string path =
        WriteSchemeFile(Container(Element("SOUND", sound, 7) + Element("", "") + Element("SOUND", Element("EVENT", "Close"))));
    TDataPlugin plugin;
    ASSERT_TRUE(plugin.Open(path, SoundSchemeMagic));
    TDPElementList& top = *plugin.Elements();
    ASSERT_EQ(top.Count(), 3);

    EXPECT_EQ(top[0].Name, "SOUND");
    EXPECT_EQ(top[0].Kind, 7);
    // Magic 4, size field 4, type and length 2, name 5: the data starts at byte 15.
    EXPECT_EQ(top[0].DataStart, 4u + 4 + 2 + 5);
    EXPECT_EQ(top[0].DataSize(), sound.size());

    // An element of size 2 with an empty name holds no data.
    EXPECT_EQ(top[1].Name, "");
    EXPECT_EQ(top[1].DataStart, top[1].DataEnd);
    EXPECT_EQ(top[1].ReadDataString(), "");

    // Names compare exactly; the first of two equal names is found.
    EXPECT_EQ(top.FindElement("SOUND"), &top[0]);
    EXPECT_EQ(top.FindElement("sound"), nullptr);

    // An element's data can itself be a run of elements, with no magic in front. The inner list
    // takes the outer element's range and reads through the same plugin, which has to stay open
    // meanwhile.
    TDPElementList inner(top[0].DataStart, top[0].DataEnd, plugin);
    ASSERT_EQ(inner.Count(), 2);
    EXPECT_EQ(inner.ReadElementText("EVENT", "?"), "Open");
    EXPECT_EQ(inner.ReadElementText("MISSING", "?"), "?");
    TDPElement* wave = inner.FindElement("WAVE");
    ASSERT_NE(wave, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(wave->ReadData(buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), std::string("\x78\x9c\x00\x01", 4));
    wave->SeekData();
    EXPECT_EQ(plugin.Stream()->Position(), wave->DataStart);

    TDPElementList second(top[2].DataStart, top[2].DataEnd, plugin);
    EXPECT_EQ(second.ReadElementText("EVENT", ""), "Close");
}

TEST_F(DataPluginTest, MagicAloneGivesEmptyList) {
    TDataPlugin plugin;
    ASSERT_TRUE(plugin.Open(WriteSchemeFile(Container("")), SoundSchemeMagic));
    EXPECT_EQ(plugin.Elements()->Count(), 0);
}

TEST_F(DataPluginTest, MalformedFilesAreRejectedWithMessage) {
    std::string pastEnd = Element("SOUND", "abc");
    // The first byte is the lowest of the size, so 10 becomes 11 while only 10 bytes follow.
    pastEnd[0] = static_cast<char>(pastEnd[0] + 1);  // one byte past the end
    // The size drops from 7 to 3. Another element follows in the file, so the range stays inside
    // it and only the check against the name's length can refuse it.
    std::string nameBeyondSize = Element("SOUND", "");
    nameBeyondSize[0] = 3;  // covers the type and length bytes, not the name
    // The size near 4 GB guards against wrapping: the bytes counted start at 8, and 8 + 0xFFFFFFFE
    // in 32 bits is 6, which would look like a place inside the file.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"other magic", Le32(0x12345678) + Element("SOUND", "")},
        {"shorter than the magic", "\x04\x4C"},
        {"size one byte past the end", Container(pastEnd)},
        {"size smaller than the name", Container(nameBeyondSize + Element("X", ""))},
        {"size smaller than the header", Container(Le32(1) + "xx")},
        {"size near 4 GB", Container(Le32(0xFFFFFFFEu) + "\x01\x00")},
        {"trailing bytes too few for a header", Container(Element("A", "") + "\x02\x00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QueueModalAnswer(IDOK);
        TDataPlugin plugin;
        EXPECT_FALSE(plugin.Open(WriteSchemeFile(c.bytes), SoundSchemeMagic));
        // The single answer is gone only if a message box took it.
        EXPECT_FALSE(HasModalAnswer()) << "the message was not shown";
        EXPECT_EQ(plugin.Elements(), nullptr);
        ClearModalAnswers();
    }
}

TEST_F(DataPluginTest, MalformedNestedRangeRaises) {
    const std::string path = WriteSchemeFile(Container(Element("SOUND", "not elements")));
    TDataPlugin plugin;
    // The outer list opens because it doesn't look into an element's data.
    ASSERT_TRUE(plugin.Open(path, SoundSchemeMagic));
    const TDPElement& sound = (*plugin.Elements())[0];
    // Read as a size, the first four letters go far beyond the range. A nested list reports this
    // by an exception, where Open shows a message and returns false.
    EXPECT_THROW(TDPElementList(sound.DataStart, sound.DataEnd, plugin), EDataPluginError);
}

TEST_F(DataPluginTest, OpenFailureOffersRetry) {
    const std::string path = SandboxFile("missing.qsn");
    {
        // Cancel gives up.
        QueueModalAnswer(IDCANCEL);
        TDataPlugin plugin;
        EXPECT_FALSE(plugin.Open(path, SoundSchemeMagic));
        EXPECT_FALSE(HasModalAnswer());
    }
    {
        // Retry tries again; the second failure is answered with Cancel.
        QueueModalAnswer(4);
        QueueModalAnswer(IDCANCEL);
        TDataPlugin plugin;
        EXPECT_FALSE(plugin.Open(path, SoundSchemeMagic));
        // Both answers were used, so the file was tried a second time after Retry.
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST_F(DataPluginTest, DeniesOtherWritersWhileOpen) {
    const std::string path = WriteSchemeFile(Container(""));
    TDataPlugin plugin;
    ASSERT_TRUE(plugin.Open(path, SoundSchemeMagic));
    // This stream asks for no sharing limits of its own, so the refusal comes from the way the
    // plugin holds the file.
    EXPECT_THROW(TFileStream(path, fmOpenWrite | fmShareDenyNone), EFOpenError);
}

TEST_F(DataPluginTest, ResolveFileNameFallsBackToDataFolder) {
    const std::string existing = WriteSchemeFile(Container(""), "here.qsn");
    EXPECT_EQ(ResolveDataPluginFileName(existing), existing);

    const std::string missing = SandboxFile("nowhere/other.qsn");
    // Nothing is found in the data folder either, so the name comes back unchanged and opening it
    // can report the failure.
    EXPECT_EQ(ResolveDataPluginFileName(missing), missing);

    // Only the last part of the missing path is looked up in the data folder.
    const std::string inData = GetAppFolder(4) + "other.qsn";
    std::ofstream(inData, std::ios::binary) << Container("");
    EXPECT_EQ(ResolveDataPluginFileName(missing), inData);
}

}  // namespace
