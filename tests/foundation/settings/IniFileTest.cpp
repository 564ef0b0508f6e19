/*
 * Checks reading and writing ini files through TIniFile. In read mode the file is parsed and
 * answers come from the section opened by OpenKey, with Prefix put before its name; in write mode
 * calls collect lines that Save, or else the destructor, puts on disk. Several tests compare the
 * whole file, so exact line ends and blank lines matter.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/settings/IniFile.h"
#include "tests/common/Sandbox.h"

namespace {

using qrv::test::SandboxFile;
using qrv::test::ReadWholeFile;

// Binary mode keeps the given line ends as they are, which the parsing test depends on.
std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = SandboxFile(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Passed as a default, it tells a missing entry from one stored with an empty value.
const AnsiString kMissing = "<missing>";

// Each odd line pins one parsing rule. CRLF, LF and a lone CR all end a line; [S] and [s] are one
// section; only the first equals sign splits, so bb is 1=2; spaces around a value stay; a header
// without its closing bracket still opens a section, so e is not found in S.
TEST(IniFile, ParsesExactly) {
    const std::string path = WriteFile("t.ini",
                                       "stray=before any header\r\n"
                                       "[S]\r\n"
                                       "a=\r\n"
                                       "bb=1=2\r\n"
                                       "c= spaced value \r\n"
                                       "no equals sign\r\n"
                                       "\r\n"
                                       "[\\Software\\Quorvane Word Processor\\General]\n"
                                       "Flags=37\n"
                                       "[s]\r"
                                       "d=second place\r"
                                       "[Broken\r\n"
                                       "e=after a header without bracket\r\n"
                                       "[Last]\r\n"
                                       "x=last line without line end");
    TIniFile ini(path, TIniFile::ModeRead);
    struct Case {
        const char* section;
        const char* name;
        const char* expected;
    } cases[] = {
        {"S", "a", ""},
        {"S", "bb", "1=2"},
        {"S", "c", " spaced value "},
        {"S", "d", "second place"},
        {"S", "no equals sign", "<missing>"},
        {"S", "stray", "<missing>"},
        {"s", "BB", "1=2"},
        {"Broken", "e", "after a header without bracket"},
        {"S", "e", "<missing>"},
        {"Last", "x", "last line without line end"},
        {"Nowhere", "a", "<missing>"},
    };
    for (const Case& c : cases) {
        ini.OpenKey(c.section);
        EXPECT_EQ(ini.ReadString(c.name, kMissing), c.expected) << c.section << "/" << c.name;
    }
    ini.Prefix = "\\Software\\Quorvane Word Processor\\";
    EXPECT_TRUE(ini.KeyExists("general"));
    ini.OpenKey("general");
    EXPECT_EQ(ini.ReadInteger("flags", 0, 255, 0), 37);
    // With the prefix set, S means the prefix followed by S, which the file lacks, although a
    // plain [S] is there.
    EXPECT_FALSE(ini.KeyExists("S"));
}

TEST(IniFile, MissingFileReadsEmpty) {
    TIniFile ini(SandboxFile("absent.ini"), TIniFile::ModeRead);
    EXPECT_FALSE(ini.KeyExists("S"));
    ini.OpenKey("S");
    EXPECT_EQ(ini.ReadString("a", "d"), "d");
    // The default comes back as given, even outside the range 0 to 3.
    EXPECT_EQ(ini.ReadInteger("a", 0, 3, 7), 7);
    EXPECT_TRUE(ini.ReadBool("a", true));
}

TEST(IniFile, BoolsAreTheTextOne) {
    const std::string path = WriteFile("b.ini", "[S]\r\none=1\r\nzero=0\r\nword=true\r\n");
    TIniFile ini(path, TIniFile::ModeRead);
    ini.OpenKey("S");
    EXPECT_TRUE(ini.ReadBool("one", false));
    EXPECT_FALSE(ini.ReadBool("zero", true));
    // Text other than 1 is false; the default serves only for a missing entry.
    EXPECT_FALSE(ini.ReadBool("word", true));
    EXPECT_TRUE(ini.ReadBool("missing", true));
}

TEST(IniFile, WritesLinesAndReadsThemBack) {
    const std::string path = SandboxFile("w.ini");
    {
        TIniFile ini(path, TIniFile::ModeWrite);
        ini.Prefix = "\\P\\";
        ini.OpenKey("A");
        ini.WriteInteger("n", -42);
        ini.WriteBool("b", true);
        ini.WriteString("s", "x=y [z]");
        ini.WriteString("e", "");
        ini.OpenKey("B");
        // Line breaks of either kind are written as ||, since a value must fit on one line;
        // reading leaves the || in place.
        ini.WriteString("multi", "one\r\ntwo\nthree");
        ini.WriteString("t", "kept");
        // Reads in write mode give the defaults.
        EXPECT_EQ(ini.ReadString("t", "d"), "d");
        EXPECT_FALSE(ini.KeyExists("A"));
        EXPECT_EQ(ini.Save(), "");
    }
    EXPECT_EQ(ReadWholeFile(path),
              "[\\P\\A]\r\nn=-42\r\nb=1\r\ns=x=y [z]\r\ne=\r\n\r\n"
              "[\\P\\B]\r\nmulti=one||two||three\r\nt=kept\r\n");
    TIniFile ini(path, TIniFile::ModeRead);
    ini.Prefix = "\\P\\";
    ini.OpenKey("A");
    EXPECT_EQ(ini.ReadInteger("n", -100, 100, 0), -42);
    EXPECT_TRUE(ini.ReadBool("b", false));
    EXPECT_EQ(ini.ReadString("s", kMissing), "x=y [z]");
    EXPECT_EQ(ini.ReadString("e", kMissing), "");
    ini.OpenKey("B");
    EXPECT_EQ(ini.ReadString("multi", kMissing), "one||two||three");
    EXPECT_EQ(ini.ReadString("t", kMissing), "kept");
}

TEST(IniFile, WritesInReadModeAreIgnored) {
    const std::string path = WriteFile("r.ini", "[S]\r\na=1\r\n");
    {
        // The inner scope runs the destructor before the file is compared, as that must not write
        // in read mode either.
        TIniFile ini(path, TIniFile::ModeRead);
        ini.OpenKey("S");
        ini.WriteString("a", "2");
        ini.WriteInteger("b", 3);
        EXPECT_EQ(ini.ReadString("a", kMissing), "1");
        EXPECT_EQ(ini.ReadString("b", kMissing), kMissing);
    }
    EXPECT_EQ(ReadWholeFile(path), "[S]\r\na=1\r\n");
}

TEST(IniFile, SaveFailureIsReportedAndNeverThrown) {
    const std::string path = SandboxFile("no such folder/x.ini");
    auto ini = std::make_unique<TIniFile>(path, TIniFile::ModeWrite);
    ini->OpenKey("S");
    ini->WriteInteger("a", 1);
    EXPECT_EQ(ini->Save(), "Cannot create file \"" + path + "\".");
    // Destroying the object with its lines still unsaved must not throw either.
    EXPECT_NO_THROW(ini.reset());
}

TEST(IniFile, FailedSaveLeavesNothingBehind) {
    // A folder in the way of the file: the save fails and leaves no
    // temporary file.
    const std::string path = SandboxFile("dir.ini");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    TIniFile ini(path, TIniFile::ModeWrite);
    ini.OpenKey("S");
    EXPECT_EQ(ini.Save(), "Cannot create file \"" + path + "\".");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(qrv::test::SandboxPath())) {
        (void)entry;
        ++entries;
    }
    // Only the folder itself; a temporary file left by the save would make it two.
    EXPECT_EQ(entries, 1);
}

TEST(IniFile, SaveReplacesTheOldFile) {
    const std::string path = WriteFile("old.ini", "[Old]\r\na=1\r\n");
    TIniFile ini(path, TIniFile::ModeWrite);
    ini.OpenKey("New");
    // Opening a section is enough to write its header, and nothing of the old content is merged
    // in.
    EXPECT_EQ(ini.Save(), "");
    EXPECT_EQ(ReadWholeFile(path), "[New]\r\n");
}

TEST(IniFile, DestructorSavesUnsavedLines) {
    const std::string path = SandboxFile("d.ini");
    {
        TIniFile ini(path, TIniFile::ModeWrite);
        ini.OpenKey("S");
        ini.WriteString("a", "b");
    }
    EXPECT_EQ(ReadWholeFile(path), "[S]\r\na=b\r\n");
}

}  // namespace
