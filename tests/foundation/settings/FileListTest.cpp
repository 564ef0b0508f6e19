/*
 * Covers a list of recent names: adding to it, trimming it, dropping names that no longer exist,
 * and passing it through an ini file or the registry. The two kinds, files and folders, differ in
 * how a missing name is checked and in whether a lock is read back. How many names AddRecent keeps
 * comes from the global Options, which the first test changes and restores.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/settings/FileList.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/RegistryEx.h"
#include "tests/common/Sandbox.h"

namespace {

using qrv::test::SandboxFile;

using Names = std::vector<AnsiString>;

// Names match without regard to case, and the new spelling wins: adding c moves C to the top as c.
// Only a new name trims, so with 3 kept, x pushes c out of a, b, c, while a moved name may leave
// 4.
TEST(FileList, AddRecent) {
    struct Case {
        const char* what;
        Names before;
        Integer keep;
        bool locked;
        const char* added;
        Names after;
    } cases[] = {
        {"new name on top", {"a", "b"}, 10, false, "c", {"c", "a", "b"}},
        {"present name moves up without trimming", {"a", "b", "C", "d"}, 3, false, "c", {"c", "a", "b", "d"}},
        {"new name trims to make room", {"a", "b", "c"}, 3, false, "x", {"x", "a", "b"}},
        {"keeping none drops a new name", {"a", "b"}, 0, false, "x", {}},
        {"keeping none drops a present name", {"a", "b"}, 0, false, "b", {"a"}},
        {"locked lists stay", {"a", "b"}, 10, true, "c", {"a", "b"}},
    };
    const Integer saved = Options.General.DocsToKeep;
    for (const Case& c : cases) {
        Options.General.DocsToKeep = c.keep;
        TFileList list(TFileList::fkFolders);
        list.Names = c.before;
        list.Locked = c.locked;
        list.AddRecent(c.added);
        EXPECT_EQ(list.Names, c.after) << c.what;
    }
    Options.General.DocsToKeep = saved;
}

TEST(FileList, TrimToCount) {
    TFileList list(TFileList::fkFiles);
    list.Names = {"a", "b", "c"};
    list.TrimToCount(1);
    EXPECT_EQ(list.Names, Names{"a"});
    TFileList locked(TFileList::fkFolders);
    locked.Names = {"a", "b"};
    locked.Locked = true;
    locked.TrimToCount(0);
    EXPECT_EQ(locked.Names.size(), 2u);
}

TEST(FileList, LoadSkipsEmptyEntries) {
    const std::string path = SandboxFile("l.ini");
    // Entries are named by letter from A, up to Count. B is empty and is skipped without ending
    // the list.
    std::ofstream(path, std::ios::binary) << "[R]\r\nCount=3\r\nA=/a\r\nB=\r\nC=/c\r\nLocked=1\r\n";
    TIniFile ini(path, TIniFile::ModeRead);
    ini.OpenKey("R");
    TFileList files(TFileList::fkFiles);
    files.LoadFromStorage(ini);
    EXPECT_EQ(files.Names, (Names{"/a", "/c"}));
    // The stored Locked=1 counts for folders only.
    EXPECT_FALSE(files.Locked);
    TFileList folders(TFileList::fkFolders);
    folders.LoadFromStorage(ini);
    EXPECT_TRUE(folders.Locked);
}

TEST(FileList, RegistrySaveReplacesOldEntries) {
    TRegistryEx reg;
    reg.Prefix = "\\Software\\Test\\";
    reg.OpenKey("R");
    TFileList list(TFileList::fkFiles);
    list.Names = {"/1", "/2", "/3"};
    list.SaveToStorage(reg);
    // The first save wrote A, B and C; the second must delete B and C, or they would stay behind
    // its single name.
    list.Names = {"/only"};
    list.SaveToStorage(reg);
    EXPECT_EQ(reg.ReadString("B", "<none>"), "<none>");
    TFileList back(TFileList::fkFiles);
    back.LoadFromStorage(reg);
    EXPECT_EQ(back.Names, Names{"/only"});
}

}  // namespace

namespace {

TEST(FileList, RemoveMissing) {
    const std::string file = SandboxFile("here.rtf");
    std::ofstream(file) << "x";
    TFileList files(TFileList::fkFiles);
    files.Names = {SandboxFile("gone.rtf"), file, SandboxFile("gone2.rtf")};
    files.RemoveMissing();
    EXPECT_EQ(files.Names, Names{file});
    TFileList folders(TFileList::fkFolders);
    folders.Names = {SandboxFile("no folder"), qrv::test::SandboxPath()};
    folders.RemoveMissing();
    EXPECT_EQ(folders.Names, Names{qrv::test::SandboxPath()});
}

}  // namespace
