/*
 * Checks the folder and file helpers against real files in the sandbox, along with the date
 * helpers. Most tests lay out a small tree with WriteWholeFile, call one helper and then look at
 * the disk or at the string list it filled. The lists are turned into plain vectors for
 * comparison, sorted where the file system's order would show. The portable test changes the
 * environment and the command line of the whole process, so it has to put both back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/StringList.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;
using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::ReadWholeFile;
using qrv::test::WriteWholeFile;
using Strings = std::vector<std::string>;

namespace {

Strings FolderEntries(const TStrings& list) {
    Strings out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

// Paths of a list relative to the sandbox, sorted (search order is the
// file system's).
Strings Relative(const TStrings& list) {
    Strings out;
    // The extra 1 drops the slash after the sandbox path, so each entry has to lie below the
    // sandbox.
    for (const std::string& e : FolderEntries(list)) out.push_back(e.substr(SandboxPath().size() + 1));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(AppDataFolders, KindsLieBelowTheSandboxAndExist) {
    for (Integer kind = 0; kind <= 5; ++kind) {
        std::string folder = GetAppFolder(kind);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(folder.rfind(SandboxPath() + "/", 0), 0u) << kind;
        EXPECT_EQ(folder.back(), '/') << kind;
        EXPECT_TRUE(fs::is_directory(folder)) << kind;
    }
    EXPECT_EQ(GetAppFolder(1), GetAppFolder(0) + "Hidden/");
    EXPECT_EQ(GetAppFolder(2), GetAppFolder(0) + "Public/");
    EXPECT_EQ(GetAppFolder(5), GetAppFolder(4) + "Spellcheck/");
    // The folder ends in a slash, so parent_path only strips that slash and filename then gives
    // the last folder's name.
    EXPECT_EQ(fs::path(GetAppFolder(4)).parent_path().filename(), "Quorvane");
    EXPECT_NE(GetAppFolder(0), GetAppFolder(3));
    // A kind past the last one gives an empty string instead of a folder.
    EXPECT_EQ(GetAppFolder(6), "");
}

TEST(AppDataFolders, PortableKindsLieInTheProgramsFolder) {
    WriteWholeFile(SandboxFile("usb/Q/zqv"), "");
    // The portable layout is reached by a program path that lies below the drive named in this
    // variable. Kinds 0, 3 and 4 then all share the program's own folder.
    setenv("QRV_REMOVABLE_DRIVE", SandboxFile("usb").c_str(), 1);
    SetCommandLineParams(SandboxFile("usb/Q/zqv"), {});
    const std::pair<Integer, const char*> cases[] = {{0, ""},  {1, "Hidden/"}, {2, "Public/"},
                                                     {3, ""},  {4, ""},        {5, "Spellcheck/"}};
    for (const auto& [kind, rest] : cases) EXPECT_EQ(GetAppFolder(kind), SandboxFile("usb/Q/") + rest) << kind;
    // Both settings belong to the process; left in place, they would send the folders of later
    // tests to the usb path.
    unsetenv("QRV_REMOVABLE_DRIVE");
    SetCommandLineParams("zqv", {});
}

TEST(AppDataFolders, PathHelpers) {
    // A leading slash gives an empty first entry, while a trailing one adds nothing: "/A/B/"
    // becomes "", "A", "B". The list is reused without clearing, so each split must replace the
    // entries of the one before.
    const std::pair<const char*, Strings> splits[] = {
        {"/A/B/", {"", "A", "B"}}, {"/", {""}}, {"", {}}, {"A/", {"A"}}, {"/x y/", {"", "x y"}}};
    TStringList list;
    for (const auto& [path, parts] : splits) {
        SplitPathIntoFolders(path, list);
        EXPECT_EQ(FolderEntries(list), parts) << path;
    }
    // An empty path stays empty; with a slash added it would mean the root folder.
    const std::pair<std::string, std::string> appends[] = {{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}};
    // The pair is copied, not referenced, because AppendBackslash changes the path in place.
    for (auto [path, expected] : appends) {
        AppendBackslash(path);
        EXPECT_EQ(path, expected);
    }
}

TEST(AppDataFolders, FolderQueries) {
    fs::create_directories(SandboxFile("empty"));
    WriteWholeFile(SandboxFile("full/f"), "x");
    EXPECT_TRUE(FolderExists(SandboxFile("empty")));
    EXPECT_TRUE(FolderExists(SandboxFile("empty/")));
    EXPECT_FALSE(FolderExists(SandboxFile("full/f")));
    EXPECT_FALSE(FolderExists(""));
    EXPECT_TRUE(IsFolderEmpty(SandboxFile("empty")));
    EXPECT_FALSE(IsFolderEmpty(SandboxFile("full")));
    // A missing folder counts as empty, so this answer doesn't prove that the folder exists.
    EXPECT_TRUE(IsFolderEmpty(SandboxFile("missing")));

    CreateFolderPath(SandboxFile("n1/n2/n3/"));
    EXPECT_TRUE(fs::is_directory(SandboxFile("n1/n2/n3")));
}

TEST(AppDataFolders, FindFilesInTreeListsSubfoldersFirst) {
    WriteWholeFile(SandboxFile("t/a.rtf"), "");
    WriteWholeFile(SandboxFile("t/b.txt"), "");
    WriteWholeFile(SandboxFile("t/s/c.rtf"), "");
    WriteWholeFile(SandboxFile("t/s/d.rtfx"), "");
    fs::create_directories(SandboxFile("t/empty"));
    fs::create_directories(SandboxFile("t/s/nomatch"));
    WriteWholeFile(SandboxFile("t/s/nomatch/e.txt"), "");

    TStringList list;
    // With the last argument false, only matching files are listed. The pattern must fit the whole
    // name, so d.rtfx is left out.
    FindFilesInTree(SandboxFile("t"), "*.rtf", list, false);
    Strings found = FolderEntries(list);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.back(), SandboxFile("t/a.rtf"));  // the folder's own files come last
    EXPECT_EQ(found.front(), SandboxFile("t/s/c.rtf"));

    list.Clear();
    FindFilesInTree(SandboxFile("t"), "*.rtf", list, true);
    // With true, folders that hold no match are listed too, marked by a trailing slash. t/s is
    // missing from the result because c.rtf matched inside it, while its subfolder nomatch has
    // only a .txt file.
    EXPECT_EQ(Relative(list), (Strings{"t/a.rtf", "t/empty/", "t/s/c.rtf", "t/s/nomatch/"}));

    list.Clear();
    FindFilesInTree(SandboxFile("t/empty"), "*.*", list, true);
    EXPECT_EQ(list.Count(), 0);  // never the starting folder
}

TEST(AppDataFolders, ListFolderTreePutsFoldersBeforeTheirContents) {
    WriteWholeFile(SandboxFile("t/s/x"), "");
    WriteWholeFile(SandboxFile("t/y"), "");
    TStringList list;
    ListFolderTree(SandboxFile("t"), list);
    Strings all = FolderEntries(list);
    // The three entries are t/s, t/s/x and t/y; the starting folder itself isn't listed.
    ASSERT_EQ(all.size(), 3u);
    // Gives the index of an entry, or 3 when it is absent, so the check on t/y below only asks
    // that it is listed somewhere.
    auto at = [&](const std::string& rel) { return std::find(all.begin(), all.end(), SandboxFile(rel)) - all.begin(); };
    EXPECT_LT(at("t/s"), at("t/s/x"));
    EXPECT_LT(at("t/y"), 3);
}

TEST(AppDataFolders, DeleteAndRemoveFolders) {
    WriteWholeFile(SandboxFile("d/a/b/c"), "x");
    WriteWholeFile(SandboxFile("keep/k"), "x");
    // The link points out of the tree being deleted. Only the link may go; following it would
    // delete keep/k.
    fs::create_directory_symlink(SandboxFile("keep"), SandboxFile("d/link"));
    DeleteFolderTree(SandboxFile("d/"));
    EXPECT_FALSE(fs::exists(SandboxFile("d")));
    EXPECT_TRUE(fs::exists(SandboxFile("keep/k")));

    fs::create_directories(SandboxFile("r/e1"));
    fs::create_directories(SandboxFile("r/e2/deeper"));
    WriteWholeFile(SandboxFile("r/full/f"), "x");
    // e2 still holds a folder when it is looked at, so it stays even though there are no files
    // below it.
    RemoveEmptySubfolders(SandboxFile("r"));
    EXPECT_FALSE(fs::exists(SandboxFile("r/e1")));
    EXPECT_TRUE(fs::exists(SandboxFile("r/e2/deeper")));  // one level only
    EXPECT_TRUE(fs::exists(SandboxFile("r/full/f")));
}

TEST(AppDataFolders, CopyIntoOwnSubfolderCopiesOnlyWhatExisted) {
    WriteWholeFile(SandboxFile("src/a"), "A");
    WriteWholeFile(SandboxFile("src/sub/b"), "B");
    // The target lies inside the source. Folders made by the copy must not be taken as more
    // source, or src/sub/copy/sub/copy would appear and the copying could feed on itself.
    CopyFolderTree(SandboxFile("src"), SandboxFile("src/sub/copy"), false, false);
    EXPECT_EQ(ReadWholeFile(SandboxFile("src/sub/copy/a")), "A");
    EXPECT_EQ(ReadWholeFile(SandboxFile("src/sub/copy/sub/b")), "B");
    EXPECT_FALSE(fs::exists(SandboxFile("src/sub/copy/sub/copy")));
    EXPECT_TRUE(fs::exists(SandboxFile("src/a")));
}

TEST(AppDataFolders, MoveKeepsSourcesWhoseCopyFailed) {
    WriteWholeFile(SandboxFile("src/new"), "new");
    WriteWholeFile(SandboxFile("src/clash"), "source content");
    WriteWholeFile(SandboxFile("src/sub/deep"), "deep");
    WriteWholeFile(SandboxFile("dst/clash"), "target content");

    // The third argument allows overwriting and the fourth turns the copy into a move. Without
    // overwriting, clash can't be copied, so its source has to survive; deleting it would lose the
    // only copy of that content.
    CopyFolderTree(SandboxFile("src"), SandboxFile("dst"), false, true);
    EXPECT_EQ(ReadWholeFile(SandboxFile("dst/new")), "new");
    EXPECT_EQ(ReadWholeFile(SandboxFile("dst/sub/deep")), "deep");
    EXPECT_FALSE(fs::exists(SandboxFile("src/new")));
    EXPECT_FALSE(fs::exists(SandboxFile("src/sub")));  // emptied by the move
    EXPECT_EQ(ReadWholeFile(SandboxFile("dst/clash")), "target content");
    EXPECT_EQ(ReadWholeFile(SandboxFile("src/clash")), "source content");

    // Now that overwriting is allowed, the same call finishes the move for the file left behind.
    CopyFolderTree(SandboxFile("src"), SandboxFile("dst"), true, true);
    EXPECT_EQ(ReadWholeFile(SandboxFile("dst/clash")), "source content");
    EXPECT_FALSE(fs::exists(SandboxFile("src/clash")));
}

TEST(AppDataFolders, DiskUsageCountsWholeClusters) {
    WriteWholeFile(SandboxFile("u/a"), "1");
    WriteWholeFile(SandboxFile("u/s/b"), "12");
    WriteWholeFile(SandboxFile("u/s/empty"), "");
    Int64 cluster = GetClusterSize(SandboxFile("u"));
    ASSERT_GT(cluster, 0);
    // The files of one and two bytes fill one cluster each and the empty file none: with clusters
    // of 4096 bytes the sum is 8192, not 3.
    EXPECT_EQ(GetFolderDiskUsage(SandboxFile("u")), 2 * cluster);
}

TEST(AppDataFolders, RecycledEntryGoesToTheTrash) {
    WriteWholeFile(SandboxFile("docs/old.rtf"), "x");
    DeleteToRecycleBin(SandboxFile("docs/old.rtf"));
    EXPECT_FALSE(fs::exists(SandboxFile("docs/old.rtf")));
    // Below the trash folder, files holds the entry itself and info a note of the path it came
    // from.
    std::string trash = GetShellFolderPath(0x23) + "/Trash";
    EXPECT_EQ(ReadWholeFile(trash + "/files/old.rtf"), "x");
    std::string info = ReadWholeFile(trash + "/info/old.rtf.trashinfo");
    EXPECT_NE(info.find("Path=" + SandboxFile("docs/old.rtf")), std::string::npos) << info;

    WriteWholeFile(SandboxFile("docs/old.rtf"), "y");
    // The name is already taken in the trash, so the second entry gets the suffix .2 and doesn't
    // replace the first.
    DeleteToRecycleBin(SandboxFile("docs/old.rtf"));
    EXPECT_EQ(ReadWholeFile(trash + "/files/old.rtf.2"), "y");
}

TEST(AppDataFolders, Iso8601) {
    // A fraction of a second is dropped, and the compact form without a Z is read as the same
    // time. Output has one form whatever the input looked like.
    const std::pair<const char*, const char*> good[] = {
        {"2023-05-17T08:30:00Z", "2023-05-17T08:30:00Z"},
        {"2023-05-17T08:30:00.250Z", "2023-05-17T08:30:00Z"},
        {"20230517T083000", "2023-05-17T08:30:00Z"},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z"},
    };
    for (const auto& [text, back] : good) {
        TDateTime value = 0;
        ASSERT_TRUE(ParseISO8601DateTime(text, value)) << text;
        EXPECT_EQ(FormatISO8601DateTime(value), back);
    }
    // Time offsets are refused rather than converted, also when they follow a fraction. So are
    // missing seconds, days the month doesn't have and a letter O in place of a zero.
    const char* bad[] = {"2023-05-17T08:30:00+02:00", "2023-05-17T08:30:00.5-02:00", "2023-05-17",
                         "2023-05-17T08:30Z",         "2023-02-30T08:30:00Z",        "2023-05-17T25:00:00Z",
                         "2023-05-17T08:30:00.x1Z",   "2O23-05-17T08:30:00Z",        ""};
    for (const char* text : bad) {
        TDateTime value = 0;
        EXPECT_FALSE(ParseISO8601DateTime(text, value)) << text;
    }
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(42), "42");
}

TEST(AppDataFolders, DayIndexGrowsByOneAcrossMonthAndYearEnds) {
    // Each date and the day after it.
    const Word days[][6] = {{2022, 12, 31, 2023, 1, 1}, {2023, 1, 31, 2023, 2, 1},
                            {2023, 2, 28, 2023, 3, 1},  {2024, 2, 28, 2024, 2, 29},
                            {2024, 12, 31, 2025, 1, 1}};
    for (const auto& d : days) {
        // Adding 0.75 makes the time 18:00. The index must drop the time, not round it: rounding
        // up would give the next day's number and the difference of one would vanish.
        Integer day = DateToDayIndex(EncodeDate(d[0], d[1], d[2]) + 0.75);
        Integer next = DateToDayIndex(EncodeDate(d[3], d[4], d[5]));
        EXPECT_EQ(next, day + 1) << d[0] << "-" << d[1] << "-" << d[2];
    }
}
