/*
 * Runs the file, path, command-line and process helpers against real files in a sandbox folder, so
 * the checks cover disk behaviour as well as returned text. Several helpers read process-wide
 * state: the command line, the current folder, environment variables, the queued program and the
 * option flags. A test that changes such state puts it back at its end, because the tests that
 * follow run on the same state. The drive and elevation tests steer the helpers through
 * environment variables, and the cleanup test forks a child to play a second running instance.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "foundation/app/CommandLine.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/settings/Options.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/instance/InstanceServer.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;
using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::ReadWholeFile;
using qrv::test::WriteWholeFile;

namespace {

// Sets an environment variable for one test.
class TScopedEnv {
public:
    // The final 1 makes setenv replace a value that is already there. setenv copies the text, so a
    // temporary string may be passed as the value.
    TScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    // The variable is removed, not set back to an earlier value, so this suits only variables that
    // are unset outside the test.
    ~TScopedEnv() { unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
};

}  // namespace

TEST(FilesAndSystem, FormatByteSize) {
    // Up to 65534 the count is written out in bytes. From 65535 on it is in KB, rounded: 65535 /
    // 1024 is just under 64 and reads "64 KB". Whole multiples of 1048576 read as MB, so one byte
    // more than 1 MB falls back to "1 024 KB". From 16777216 on, MB carry two decimals.
    const std::pair<Int64, const char*> cases[] = {
        {0, "0 bytes"},           {1000, "1 000 bytes"},      {65534, "65 534 bytes"},
        {65535, "64 KB"},         {1048576, "1 MB"},          {1048577, "1 024 KB"},
        {3145728, "3 MB"},        {16777214, "16 384 KB"},    {16777216, "16.00 MB"},
        {1073741824, "1 024.00 MB"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(FormatByteSize(n), text) << n;
}

TEST(FilesAndSystem, TextHelpers) {
    // A menu caption that is a lone dash would be drawn as a separator line, so a blank is added.
    // Two dashes have no such meaning and stay as they are.
    EXPECT_EQ(EscapeMenuCaption("-"), "- ");
    // A single ampersand marks the access key in a menu caption; doubling it shows the character
    // itself.
    EXPECT_EQ(EscapeMenuCaption("Save & Close"), "Save && Close");
    EXPECT_EQ(EscapeMenuCaption("--"), "--");
    EXPECT_EQ(RemoveInvalidFileNameChars("a:b?c"), "abc");
    // The nine characters that Windows forbids in names are dropped, but the tab stays.
    EXPECT_EQ(RemoveInvalidFileNameChars("\\/:*?\"<>|x\ty"), "x\ty");
    EXPECT_EQ(StripFileExt("/a/b.c/report.rtf"), "/a/b.c/report");
    // The dot belongs to a folder, so it must not be taken for the start of an extension.
    EXPECT_EQ(StripFileExt("/a/b.c/report"), "/a/b.c/report");
    EXPECT_EQ(StripFileExt("x.tar.gz"), "x.tar");
}

TEST(FilesAndSystem, SwitchLookups) {
    // The leading slash or dash may be missing, case is ignored, and a short and a long form can
    // share one index. 255 means no match; "-lsix" gets it because the whole word has to match,
    // not just its beginning.
    const std::pair<const char*, Integer> cases[] = {
        {"/LSI", 7}, {"-LoadSettingsFromIni", 7}, {"lsi", 7}, {"-PT", 1}, {"/printto", 1},
        {"-p", 0},   {"-ui", 16},                 {"-x", 255}, {"-", 255}, {"-lsix", 255},
    };
    for (const auto& [text, index] : cases) EXPECT_EQ(SwitchIndexOf(text), index) << text;

    // Parameters count from 1, so "/SFN" is number 2 and its value "x.ini" is number 3.
    SetCommandLineParams("zqv", {"a.rtf", "/SFN", "x.ini", "-dls", "-assoc"});
    EXPECT_EQ(FindSwitchParam("sfn"), 2);
    // 0 means not found: "dl" is only the beginning of "-dls".
    EXPECT_EQ(FindSwitchParam("dl"), 0);
    EXPECT_TRUE(HasSwitch(swDontLoadSettings));
    EXPECT_FALSE(HasSwitch(swDontSaveSettings));
    EXPECT_EQ(GetSwitchValue(swSettingsFileName, "def"), "x.ini");
    EXPECT_EQ(GetSwitchValue(swAssociate, "def"), "def");  // last parameter
    EXPECT_EQ(GetSwitchValue(swShutDown, "def"), "def");   // absent
    // The parameter list is shared by the whole process, so it is emptied for the tests that
    // follow.
    SetCommandLineParams("zqv", {});
}

TEST(FilesAndSystem, NormalizePathThroughShell) {
    WriteWholeFile(SandboxFile("d/x.rtf"), "x");
    PushCurrentFolder();
    // Relative names are resolved against the current folder, so it has to be the one that holds
    // x.rtf.
    SetCurrentDirectory(SandboxFile("d"));
    EXPECT_EQ(NormalizePathThroughShell("x.rtf"), SandboxFile("d/x.rtf"));
    EXPECT_EQ(NormalizePathThroughShell("./../d/x.rtf"), SandboxFile("d/x.rtf"));
    // A name that does not exist comes back unchanged and is not made absolute.
    EXPECT_EQ(NormalizePathThroughShell("missing.rtf"), "missing.rtf");
    EXPECT_EQ(NormalizePathThroughShell(""), "");
    PopCurrentFolder();
}

TEST(FilesAndSystem, CurrentFolderStack) {
    fs::create_directories(SandboxFile("one"));
    std::string start = GetCurrentFolder();
    // The folder is reported with a closing slash, which is why the later comparison is with
    // "one/" although "one" was set.
    EXPECT_EQ(start.back(), '/');
    PushCurrentFolder();
    SetCurrentDirectory(SandboxFile("one"));
    EXPECT_EQ(GetCurrentFolder(), SandboxFile("one/"));
    PopCurrentFolder();
    EXPECT_EQ(GetCurrentFolder(), start);
    PopCurrentFolder();  // empty stack: nothing happens
    EXPECT_EQ(GetCurrentFolder(), start);
}

TEST(FilesAndSystem, FileContentsAndSizes) {
    WriteWholeFile(SandboxFile("a"), "hello");
    WriteWholeFile(SandboxFile("b"), "hello");
    // Same length as "hello" and different only in the last byte, so comparing sizes is not enough
    // to tell them apart. The next file begins with "hello" but is longer, so comparing the common
    // part is not enough either.
    WriteWholeFile(SandboxFile("c"), "hellp");
    WriteWholeFile(SandboxFile("d"), "hello!");
    WriteWholeFile(SandboxFile("e"), "");
    WriteWholeFile(SandboxFile("f"), "");
    EXPECT_TRUE(SameFileContents(SandboxFile("a"), SandboxFile("b")));
    EXPECT_FALSE(SameFileContents(SandboxFile("a"), SandboxFile("c")));
    EXPECT_FALSE(SameFileContents(SandboxFile("a"), SandboxFile("d")));
    EXPECT_TRUE(SameFileContents(SandboxFile("e"), SandboxFile("f")));
    EXPECT_FALSE(SameFileContents(SandboxFile("a"), SandboxFile("missing")));
    // Two missing files do not count as equal, unlike two empty ones.
    EXPECT_FALSE(SameFileContents(SandboxFile("missing"), SandboxFile("missing2")));

    EXPECT_EQ(GetFileSizeByName(SandboxFile("d")), 6);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(GetFileSizeByName(SandboxFile("missing")), -1);
    Int64 cluster = GetClusterSize(SandboxFile("a"));
    ASSERT_GT(cluster, 0);
    // Disk size is rounded up to whole clusters: the 5 bytes of "hello" take one full cluster,
    // while an empty file takes none.
    EXPECT_EQ(GetFileDiskSize(SandboxFile("a")), cluster);
    EXPECT_EQ(GetFileDiskSize(SandboxFile("e")), 0);
    EXPECT_EQ(FileSizeText(SandboxFile("d")), "6 bytes");
}

TEST(FilesAndSystem, SaveStringToFileReplacesTheFile) {
    std::string path = SandboxFile("s.txt");
    ASSERT_TRUE(SaveStringToFile(path, "first, longer text"));
    // The second text is shorter, so any remainder of the first would show up. The length 3 is
    // given because the literal would otherwise end at its zero byte.
    ASSERT_TRUE(SaveStringToFile(path, std::string("a\0b", 3)));
    EXPECT_EQ(ReadWholeFile(path), std::string("a\0b", 3));
    // A missing parent folder is not created; the call reports failure.
    EXPECT_FALSE(SaveStringToFile(SandboxFile("no/such/folder/s.txt"), "x"));
}

TEST(FilesAndSystem, TempFolderLiesInTheSandbox) {
    std::string folder = GetTempFolder();
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(folder.rfind(SandboxPath() + "/", 0), 0u) << folder;
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(FilesAndSystem, TempNamesAreNewEveryTime) {
    std::string first = MakeTempFileName(".tmp");
    std::string folder = GetTempFolder();
    EXPECT_EQ(first.rfind(folder + "~Qrv", 0), 0u);
    // Occupy the next names: they are passed over.
    std::string stem = first.substr(0, first.rfind('-') + 1);
    int counter = std::stoi(first.substr(stem.size()));
    // If the first name had counter 0, a file now takes 1 and a folder takes 2, so the next name
    // must get 3.
    WriteWholeFile(stem + std::to_string(counter + 1) + ".tmp", "");
    fs::create_directories(stem + std::to_string(counter + 2) + ".tmp");
    std::string second = MakeTempFileName(".tmp");
    EXPECT_EQ(second, stem + std::to_string(counter + 3) + ".tmp");
    // Only a name is handed out; creating the file is left to the caller.
    EXPECT_FALSE(fs::exists(second));

    EXPECT_EQ(MakeTempFileNameForFormat(1).substr(MakeTempFileNameForFormat(1).size() - 4), ".qad");
    // A plain name has no leading tilde, and the leftover cleanup spares names of that kind.
    std::string plain = MakePlainTempFileName(".x");
    EXPECT_EQ(plain.rfind(folder + "Qrv", 0), 0u);
}

TEST(FilesAndSystem, TempSubfoldersAreCreatedFresh) {
    std::string a = CreateTempSubfolder();
    std::string b = CreateTempSubfolder();
    // Numbering starts at 0, so these exact names hold only while nothing has taken that number
    // before. The returned path has no closing slash.
    EXPECT_EQ(a, GetTempFolder() + "~Qrv0");
    EXPECT_EQ(b, GetTempFolder() + "~Qrv1");
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_TRUE(fs::is_directory(b));
}

TEST(FilesAndSystem, LeftoverCleanupDeletesOnlyOwnEntries) {
    std::string temp = GetTempFolder();
    WriteWholeFile(temp + "~Qrv1-0.tmp", "x");
    WriteWholeFile(temp + "~Qrv7/inner/file", "x");
    WriteWholeFile(temp + "Quorvane Word Processor Setup.exe", "x");
    WriteWholeFile(temp + "other.tmp", "x");
    WriteWholeFile(temp + "Qrv2.tmp", "x");
    WriteWholeFile(SandboxFile("outside/keep.txt"), "x");
    // The link has a name the cleanup deletes, but it points to a folder outside the temp folder.
    // Removing the link must leave that folder's contents alone.
    fs::create_directory_symlink(SandboxFile("outside"), temp + "~QrvLink");

    DeleteLeftoverTempFiles();

    EXPECT_FALSE(fs::exists(temp + "~Qrv1-0.tmp"));
    EXPECT_FALSE(fs::exists(temp + "~Qrv7"));
    EXPECT_FALSE(fs::exists(temp + "Quorvane Word Processor Setup.exe"));
    // is_symlink looks at the link itself, whereas exists would follow it to its target.
    EXPECT_FALSE(fs::is_symlink(temp + "~QrvLink"));
    EXPECT_TRUE(fs::exists(temp + "other.tmp"));
    EXPECT_TRUE(fs::exists(temp + "Qrv2.tmp"));
    EXPECT_TRUE(fs::exists(SandboxFile("outside/keep.txt")));  // a link is never followed
}

TEST(FilesAndSystem, LeftoverCleanupWaitsWhileAnotherInstanceRuns) {
    std::string temp = GetTempFolder();
    WriteWholeFile(temp + "~Qrv1-0.tmp", "x");
    // Two pipes set the order: over the first the child tells that it has published itself, over
    // the second the parent tells it to stop.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child must drop its own copy of this write end. Otherwise its read below would never
        // see the end of the pipe and both processes would wait forever.
        close(release[1]);
        TInstanceServer server(nullptr);
        char c = server.Publish() ? '1' : '0';
        ssize_t ignored = write(ready[1], &c, 1);
        (void)ignored;
        ignored = read(release[0], &c, 1);  // until the parent closes its end
        server.Withdraw();
        // _exit leaves at once, so the child does not go on to run the remaining tests or the
        // parent's exit handlers.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char c = 0;
    // Blocks until the child has reported, so the cleanup below cannot run before the other
    // instance is visible.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');

    DeleteLeftoverTempFiles();
    EXPECT_TRUE(fs::exists(temp + "~Qrv1-0.tmp"));

    // Closing the last write end wakes the child, which withdraws and exits. Waiting for it makes
    // sure the second cleanup finds no other instance.
    close(release[1]);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    DeleteLeftoverTempFiles();
    EXPECT_FALSE(fs::exists(temp + "~Qrv1-0.tmp"));
}

TEST(FilesAndSystem, RemovableDrive) {
    fs::create_directories(SandboxFile("usb/docs"));
    // The variable names a folder that is treated as the removable drive.
    TScopedEnv usb("QRV_REMOVABLE_DRIVE", SandboxFile("usb"));
    EXPECT_TRUE(IsRemovableDrive(SandboxFile("usb/docs")));
    // The file does not exist; its place below the drive's folder decides.
    EXPECT_TRUE(IsRemovableDrive(SandboxFile("usb/docs/new.rtf")));
    EXPECT_FALSE(IsRemovableDrive("/"));
    EXPECT_FALSE(IsRemovableDrive(SandboxFile("fixed.rtf")));
}

TEST(FilesAndSystem, PortableModeFollowsTheProgramsDrive) {
    WriteWholeFile(SandboxFile("usb/Q/zqv"), "");
    TScopedEnv usb("QRV_REMOVABLE_DRIVE", SandboxFile("usb"));
    // Portable mode depends on where the program itself lies, so the same setting gives false here
    // and true for the path below.
    SetCommandLineParams("/usr/bin/zqv", {});
    EXPECT_FALSE(IsPortableMode());
    SetCommandLineParams(SandboxFile("usb/Q/zqv"), {});
    EXPECT_TRUE(IsPortableMode());
    EXPECT_EQ(AppExeFolder(), SandboxFile("usb/Q/"));
    // The drive comes without a closing slash, the program folder with one.
    EXPECT_EQ(AppExeDrive(), SandboxFile("usb"));
    // In portable mode temporary files go to a folder beside the program, not to the usual place.
    EXPECT_EQ(GetTempFolder(), SandboxFile("usb/Q/Temp/"));
    SetCommandLineParams("zqv", {});
}

TEST(FilesAndSystem, ElevationSettingRecordsTheRestart) {
    EXPECT_TRUE(IsProcessElevated());
    std::string record = SandboxFile("restarts.txt");
    // Setting the variable makes the process count as not elevated, and its value names the file
    // in which the restart is recorded.
    TScopedEnv notElevated("QRV_NOT_ELEVATED", record);
    EXPECT_FALSE(IsProcessElevated());
    SetCommandLineParams("/opt/q/zqv", {"-sfn", "a b.ini", "-ui"});
    ParseCommandLine();
    ASSERT_TRUE(RestartElevated());
    // Program and parameters are separated by tabs, so "a b.ini" can be seen to have stayed one
    // parameter.
    EXPECT_EQ(ReadWholeFile(record), "/opt/q/zqv\t-sfn\ta b.ini\t-ui\n");
    SetCommandLineParams("zqv", {});
}

TEST(FilesAndSystem, QueuedProgramStartsWithItsParameters) {
    std::string out = SandboxFile("ran.txt");
    QueuedProgramPath.clear();
    EXPECT_FALSE(RunQueuedProgram());
    QueuedProgramPath = "/bin/sh";
    // After -c and its script, sh takes the next argument as $0 and the one after that as $1. Had
    // the parameters been joined and split again at blanks, $1 would be just "two".
    QueuedProgramParams = {"-c", "echo \"$1\" > " + out, "sh", "two words"};
    ASSERT_TRUE(RunQueuedProgram());
    // The started program runs on its own, so its output is polled for up to 200 times 10 ms,
    // about two seconds.
    for (int i = 0; i < 200 && ReadWholeFile(out).empty(); ++i) usleep(10000);
    EXPECT_EQ(ReadWholeFile(out), "two words\n");
    QueuedProgramPath.clear();
    QueuedProgramParams.clear();
}

TEST(FilesAndSystem, GuidAndUserName) {
    std::string guid = NewGuidText();
    // 32 digits and four dashes make 36 characters, so there are no braces around the text.
    ASSERT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[8], '-');
    EXPECT_NE(NewGuidText(), guid);
    EXPECT_FALSE(GetUserNameText().empty());
}

TEST(FilesAndSystem, ShortenPathDropsFoldersThenShortensTheName) {
    // Each character counts as one unit wide, so the widths in the table are plain string lengths.
    auto chars = [](const std::string& s) { return static_cast<Integer>(s.size()); };
    // Folders in the middle give way first, and the file name is cut only when that is not enough:
    // "averyver...ename.rtf" is 8 + 3 + 9 = 20 characters, exactly the width allowed.
    const std::tuple<const char*, Integer, const char*> cases[] = {
        {"/a/b/c.rtf", 10, "/a/b/c.rtf"},
        {"/a/bbbb/cccc/dddd/e.rtf", 18, "/a/.../e.rtf"},
        {"/a/bbbb/cccc/dddd/e.rtf", 21, "/a/bbbb/.../e.rtf"},
        {"averyveryverylongfilename.rtf", 20, "averyver...ename.rtf"},
        {"short.rtf", 3, "short.rtf"},  // names below 11 characters stay whole
    };
    for (const auto& [path, width, expected] : cases) EXPECT_EQ(qrv::ShortenPath(path, width, chars), expected) << path;
}

// The hint measures the letters the text reads as: a Greek name whose
// UTF-8 bytes, read one by one, would be twice as wide still fits.
TEST(FilesAndSystem, AnEditsHintShowsItsTextOnlyWhenTheEditCutsIt) {
    // Eight Greek letters, stored as sixteen bytes.
    const AnsiString greek = "/home/u/\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC";
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const int width = UiTextWidth(dc, greek);
    DeleteDC(dc);
    ASSERT_GT(width, 0);
    // The edit's frame also takes room: 12 pixels beyond the text are enough, 4 are not.
    const struct {
        const char* Why;
        AnsiString Text;
        int EditWidth;
        AnsiString Hint;
    } cases[] = {
        {"the text fits inside the frame", greek, width + 12, ""},
        {"the frame cuts the text", greek, width + 4, greek},
        {"an empty text", "", 10, ""},
    };
    for (const auto& c : cases) {
        TEdit edit;
        edit.SetBounds(0, 0, c.EditWidth, 21);
        edit.SetText(c.Text);
        // A hint left from before must be cleared when the text fits, not just left alone.
        edit.Hint = "an earlier hint";
        SetHintIfTextTruncated(edit);
        EXPECT_EQ(edit.Hint, c.Hint) << c.Why;
    }
}

TEST(FilesAndSystem, FileTimesComeInTwoSecondSteps) {
    std::string path = SandboxFile("t.rtf");
    WriteWholeFile(path, "x");
    std::tm local{};
    local.tm_year = 2023 - 1900;
    // tm_mon counts from 0, so 4 is May.
    local.tm_mon = 4;
    local.tm_mday = 17;
    local.tm_hour = 8;
    local.tm_min = 30;
    // An odd second: stored in steps of two, 7 comes back as 6.
    local.tm_sec = 7;
    // -1 lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    std::time_t when = std::mktime(&local);
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_DOUBLE_EQ(GetFileWriteTime(path), EncodeDate(2023, 5, 17) + EncodeTime(8, 30, 6, 0));

    // A missing file yields the current time, so the result must lie between two readings of the
    // clock.
    TDateTime before = Now();
    TDateTime missing = GetFileTimeOf(SandboxFile("missing"), true);
    EXPECT_GE(missing, before);
    EXPECT_LE(missing, Now());
}

TEST(FilesAndSystem, DateTimeToSecondsCountsFromTheYearOne) {
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(EncodeDate(1, 1, 1)), 86400.0);
    // Date value 0 is 30 December 1899, which is 693594 days on this count.
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(0.0), 693594.0 * 86400);
    // Milliseconds are cut off, not rounded: 1.999 seconds count as 1.
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 1, 999)) -
                         DateTimeToSeconds(EncodeDate(2000, 1, 1)),
                     1.0);
}

TEST(FilesAndSystem, ShortenPathForDisplayMeasuresInTheDCsFont) {
    HDC dc = CreateCompatibleDC(0);
    LOGFONT lf;
    lf.lfHeight = -16;
    // With a fixed-pitch font, 20 * w is room for exactly 20 characters, so the expected texts can
    // be counted by hand.
    lf.lfFaceName = "DejaVu Sans Mono";
    HFONT font = CreateFontIndirect(lf);
    HGDIOBJ old = SelectObject(dc, font);
    Integer w = GetWideCharWidth(dc, u'x');
    ASSERT_GT(w, 0);
    EXPECT_EQ(GetWideCharWidth(dc, u'M'), w);  // a fixed-pitch font

    const std::string path = "/home/u/docs/averyveryverylongfilename.rtf";
    const Byte flags = Options.General.Flags;
    // With bit 8 clear only the file name is shown, shortened if need be. A path that ends in a
    // slash has no file name and is shown whole.
    Options.General.Flags = flags & ~8;
    EXPECT_EQ(ShortenPathForDisplay(path, dc, 20 * w), "averyver...ename.rtf");
    EXPECT_EQ(ShortenPathForDisplay("/home/u/docs/", dc, 100 * w), "/home/u/docs/");
    Options.General.Flags = flags | 8;
    EXPECT_EQ(ShortenPathForDisplay(path, dc, 100 * w), path);
    // With the bit set the folders count too, so both the path and the name are shortened, to 24
    // characters here.
    EXPECT_EQ(ShortenPathForDisplay(path, dc, 30 * w), "/home/.../avery...me.rtf");
    Options.General.Flags = flags;

    // A font must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}
