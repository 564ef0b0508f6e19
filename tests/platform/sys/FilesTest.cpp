/*
 * Runs the file functions against real files in the test's sandbox folder and checks their results
 * through the standard library and POSIX calls as well as through each other. MakeFile lays down
 * the starting contents, and Find turns a whole FindFirst, FindNext and FindClose round into a set
 * of names. Failures are expected as false or -1, and several tests go on to check that a failed
 * call has changed nothing.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <set>

#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;
using qrv::test::ReadWholeFile;

namespace {

// Binary mode keeps the bytes as given, zeros included. An existing file is emptied first, and the
// temporary stream closes at the end of the statement, so the contents can be read back at once.
void MakeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Collects the names a search finds. A set is used because a folder lists its entries in no fixed
// order. FindClose runs even when FindFirst found nothing, so it has to accept a record without an
// open search.
std::set<std::string> Find(const std::string& pattern, Integer attr) {
    std::set<std::string> names;
    TSearchRec rec;
    for (bool found = FindFirst(pattern, attr, rec); found; found = FindNext(rec)) names.insert(rec.Name);
    FindClose(rec);
    return names;
}

}  // namespace

TEST(Files, ExistenceAndSize) {
    MakeFile(SandboxFile("five"), "12345");
    MakeFile(SandboxFile("empty"), "");
    ASSERT_TRUE(CreateDirectory(SandboxFile("folder")));
    // A size of -1 means there is no regular file to measure, which keeps an empty file (0) apart
    // from a folder or a missing name.
    struct Case {
        const char* name;
        bool file;
        bool folder;
        Int64 size;
    } cases[] = {
        {"five", true, false, 5},
        {"empty", true, false, 0},
        {"folder", false, true, -1},
        {"missing", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(SandboxFile(c.name)), c.file);
        EXPECT_EQ(DirectoryExists(SandboxFile(c.name)), c.folder);
        EXPECT_EQ(GetFileSize(SandboxFile(c.name)), c.size);
    }
    EXPECT_FALSE(FileExists(""));
    EXPECT_EQ(GetFileSize(""), -1);
}

TEST(Files, CurrentDirectoryCanBeChangedAndRestored) {
    // The working folder belongs to the whole process, so it is saved here and put back at the
    // end; otherwise later tests would run inside this test's sandbox.
    const AnsiString before = GetCurrentDirectory();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(SetCurrentDirectory(SandboxFile("")));
    EXPECT_EQ(GetCurrentDirectory(), qrv::test::SandboxPath());
    // The stream opens a relative name by itself, so finding the file in the sandbox proves that
    // the process has really moved.
    MakeFile("relative", "x");
    EXPECT_TRUE(FileExists(SandboxFile("relative")));
    // A failed change must leave the working folder where it was.
    EXPECT_FALSE(SetCurrentDirectory(SandboxFile("missing")));
    EXPECT_EQ(GetCurrentDirectory(), qrv::test::SandboxPath());
    ASSERT_TRUE(SetCurrentDirectory(before));
}

TEST(Files, CopyKeepsContentsAndTimeAndHonoursFailIfExists) {
    const std::string source = SandboxFile("source"), target = SandboxFile("target");
    // The length 9 is given because the text has a zero inside: 3 + 1 + 5 bytes. Without it the
    // string would end after "new", and a copy that stops at a zero would go unnoticed.
    MakeFile(source, std::string("new\0bytes", 9));
    // The first entry is the access time and the second the modification time. A moment long past
    // is chosen so that a copy stamped with the present time cannot match it.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), old, 0), 0);
    MakeFile(target, "old");

    // With failIfExists set, the existing target must keep its old bytes.
    EXPECT_FALSE(CopyFile(source, target, true));
    EXPECT_EQ(ReadWholeFile(target), "old");

    EXPECT_TRUE(CopyFile(source, target, false));
    EXPECT_EQ(ReadWholeFile(target), std::string("new\0bytes", 9));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

    // The same flag does no harm when the target does not exist yet.
    EXPECT_TRUE(CopyFile(source, SandboxFile("fresh"), true));
    EXPECT_EQ(ReadWholeFile(SandboxFile("fresh")), std::string("new\0bytes", 9));

    // A copy that cannot open its source must not leave an empty target behind.
    EXPECT_FALSE(CopyFile(SandboxFile("missing"), SandboxFile("other"), false));
    EXPECT_FALSE(FileExists(SandboxFile("other")));
    ASSERT_TRUE(CreateDirectory(SandboxFile("folder")));
    // Folders are refused on both sides: as the source, and as a target that would have to be
    // replaced.
    EXPECT_FALSE(CopyFile(SandboxFile("folder"), SandboxFile("other"), false));
    EXPECT_FALSE(CopyFile(source, SandboxFile("folder"), false));

    // No temporary file is left behind.
    EXPECT_EQ(Find(SandboxFile("*"), faAnyFile), (std::set<std::string>{"source", "target", "fresh", "folder"}));
}

TEST(Files, RenameFailsOnAnExistingTargetAndMovesFolders) {
    MakeFile(SandboxFile("a"), "A");
    MakeFile(SandboxFile("b"), "B");
    // POSIX rename would silently replace an existing file, so this refusal has to come from
    // RenameFile itself. The contents of "b" are read afterwards to show that nothing was
    // overwritten.
    EXPECT_FALSE(RenameFile(SandboxFile("a"), SandboxFile("b")));
    EXPECT_EQ(ReadWholeFile(SandboxFile("b")), "B");
    EXPECT_TRUE(RenameFile(SandboxFile("a"), SandboxFile("c")));
    EXPECT_FALSE(FileExists(SandboxFile("a")));
    EXPECT_EQ(ReadWholeFile(SandboxFile("c")), "A");
    EXPECT_FALSE(RenameFile(SandboxFile("missing"), SandboxFile("d")));

    ASSERT_TRUE(CreateDirectory(SandboxFile("dir")));
    MakeFile(SandboxFile("dir/inner"), "I");
    // A folder moves together with what is in it, so the inner file is found under the new name.
    EXPECT_TRUE(RenameFile(SandboxFile("dir"), SandboxFile("moved")));
    EXPECT_EQ(ReadWholeFile(SandboxFile("moved/inner")), "I");
}

TEST(Files, FolderCreationAndRemoval) {
    // CreateDirectory makes one level and needs the parent to exist. A folder that is already
    // there also counts as a failure, unlike with ForceDirectories.
    EXPECT_FALSE(CreateDirectory(SandboxFile("no/parent")));
    ASSERT_TRUE(CreateDirectory(SandboxFile("one")));
    EXPECT_FALSE(CreateDirectory(SandboxFile("one")));
    MakeFile(SandboxFile("one/file"), "x");
    // The order matters: the folder still holds a file here, so RemoveDirectory must refuse, and
    // it succeeds further down once that file is deleted. DeleteFile does not take folders.
    EXPECT_FALSE(RemoveDirectory(SandboxFile("one")));
    EXPECT_FALSE(DeleteFile(SandboxFile("one")));
    EXPECT_TRUE(DeleteFile(SandboxFile("one/file")));
    EXPECT_FALSE(DeleteFile(SandboxFile("one/file")));
    EXPECT_TRUE(RemoveDirectory(SandboxFile("one")));
    EXPECT_FALSE(DirectoryExists(SandboxFile("one")));
}

TEST(Files, SearchFiltersByMaskAndAttributes) {
    MakeFile(SandboxFile("a.txt"), "abc");
    MakeFile(SandboxFile("B.TXT"), "");
    MakeFile(SandboxFile("c.doc"), "");
    MakeFile(SandboxFile("noext"), "");
    MakeFile(SandboxFile(".hidden"), "");
    ASSERT_TRUE(CreateDirectory(SandboxFile("sub")));
    using Names = std::set<std::string>;
    // The attributes add kinds to the plain files, they do not select: 0 gives plain files,
    // faDirectory adds "sub" and faHidden adds ".hidden". Masks ignore case, so "*.txt" finds
    // "B.TXT", and "*.*" also matches "noext", which has no dot. "s*" with 0 finds nothing because
    // "sub" is a folder. The entries "." and ".." are not reported.
    struct Case {
        const char* pattern;
        Integer attr;
        Names names;
    } cases[] = {
        {"*.*", faAnyFile, {"a.txt", "B.TXT", "c.doc", "noext", ".hidden", "sub"}},
        {"*", 0, {"a.txt", "B.TXT", "c.doc", "noext"}},
        {"*", faDirectory, {"a.txt", "B.TXT", "c.doc", "noext", "sub"}},
        {"*", faHidden, {"a.txt", "B.TXT", "c.doc", "noext", ".hidden"}},
        {"*.txt", faAnyFile, {"a.txt", "B.TXT"}},
        {"?.DOC", 0, {"c.doc"}},
        {"s*", 0, {}},
        {"missing/*", faAnyFile, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Find(SandboxFile(c.pattern), c.attr), c.names);
    }

    TSearchRec rec;
    // The mask "a.*" fits one file, so the record can be checked field by field: "abc" gives a
    // size of 3, and FindNext then has to report the end.
    ASSERT_TRUE(FindFirst(SandboxFile("a.*"), faAnyFile, rec));
    EXPECT_EQ(rec.Name, "a.txt");
    EXPECT_EQ(rec.Size, 3);
    EXPECT_EQ(rec.Attr & (faDirectory | faHidden), 0);
    EXPECT_FALSE(FindNext(rec));
    ASSERT_TRUE(FindFirst(SandboxFile("sub"), faDirectory, rec));
    EXPECT_NE(rec.Attr & faDirectory, 0);
    ASSERT_TRUE(FindFirst(SandboxFile(".hidden"), faHidden, rec));
    EXPECT_NE(rec.Attr & faHidden, 0);
}

TEST(Files, TimesAreGivenInLocalTime) {
    const std::string path = SandboxFile("stamped");
    MakeFile(path, "x");
    const time_t moment = 1234567890;
    // The modification time gets 250,000,000 nanoseconds, which must come out as 250 milliseconds.
    const timespec times[2] = {{moment, 0}, {moment, 250000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    tm expected{};
    // The expected fields come from the same local time zone the program uses, so the test holds
    // in any zone. A tm counts years from 1900 and months from 0, hence the + 1900 and + 1 below.
    localtime_r(&moment, &expected);

    TSystemTime creation, written;
    ASSERT_TRUE(GetFileTimes(path, &creation, &written));
    EXPECT_EQ(written.Year, expected.tm_year + 1900);
    EXPECT_EQ(written.Month, expected.tm_mon + 1);
    EXPECT_EQ(written.Day, expected.tm_mday);
    EXPECT_EQ(written.Hour, expected.tm_hour);
    EXPECT_EQ(written.Minute, expected.tm_min);
    EXPECT_EQ(written.Second, expected.tm_sec);
    EXPECT_EQ(written.Milliseconds, 250);
    // The creation time cannot be set through utimensat, so it is bounded loosely: 2009 is the
    // year of the chosen moment.
    EXPECT_GE(creation.Year, 2009);
    // A missing file gives false, here with null for the time that is not wanted.
    EXPECT_FALSE(GetFileTimes(SandboxFile("missing"), &creation, nullptr));
}
