// The portable copy's destination and copy list: a drive's root gets the
// "Quorvane" folder, blanks and trailing delimiters go; the list takes the
// program's files, its spellcheckers, the whole data tree (empty folders as
// folder entries) and the settings file as "Quorvane.ini". The worker
// copies the list, skips a missing source and creates folder entries; a
// file it cannot write is asked about: Ignore goes on, Abort stops there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "foundation/forms/InstallThreadStatus.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/FileAssoc.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/registry/Registry.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/settings/InstallToForm.h"
#include "shell/settings/InstallToThread.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(InstallToFormTest, TheTypedFolderIsMadeWholeOnTheChosenKindOfDrive) {
    const std::string stick = qrv::test::SandboxFile("stick");
    fs::create_directories(stick);
    setenv("QRV_REMOVABLE_DRIVE", stick.c_str(), 1);
    const std::string programs = GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
    const struct {
        std::string Typed, Drive;
        int Mode;
        std::string Folder;
    } cases[] = {
        {"  " + stick + "/Mine  ", stick, 0, stick + "/Mine"},
        {stick + "/Mine/", stick, 0, stick + "/Mine"},
        {stick, stick, 0, stick + "/Quorvane"},
        {stick + "/", stick, 0, stick + "/Quorvane"},
        {"   ", stick, 0, ""},
        // A folder without a drive goes onto the chosen one.
        {"Mine", stick, 0, stick + "/Mine"},
        {"Mine", "/", 1, "/Mine"},
        // On the wrong kind of drive: moved onto the chosen one.
        {"/elsewhere/Mine", stick, 0, stick + "/elsewhere/Mine"},
        {stick + "/Mine", "/", 1, "/Mine"},
        {"/opt/Mine", "/", 1, "/opt/Mine"},
        {"/", "/", 1, "/Quorvane"},
        {programs, "/", 1, programs + "/Quorvane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeInstallFolder(c.Typed, c.Drive, c.Mode), c.Folder) << c.Typed << " on " << c.Drive;
    // The stick is the removable drive listed; the root is the PC's.
    const std::vector<AnsiString> removable = ListInstallDrives(0);
    EXPECT_NE(std::find(removable.begin(), removable.end(), fs::canonical(stick).string()), removable.end());
    EXPECT_EQ(std::find(removable.begin(), removable.end(), "/"), removable.end());
    const std::vector<AnsiString> fixed = ListInstallDrives(1);
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), "/"), fixed.end());
    EXPECT_EQ(std::find(fixed.begin(), fixed.end(), fs::canonical(stick).string()), fixed.end());
    unsetenv("QRV_REMOVABLE_DRIVE");
}

// The destination page follows the drives: the stick plugged in is chosen
// with its "Quorvane" folder; pulled out, the page asks for a drive and
// Install waits; plugged in again, it is chosen again.
TEST(InstallToFormTest, TheDestinationPageFollowsTheStickPluggedInAndOut) {
    const std::string stick = fs::canonical(fs::path(qrv::test::SandboxFile(""))).string() + "/plugged";
    fs::create_directories(stick);
    setenv("QRV_REMOVABLE_DRIVE", stick.c_str(), 1);
    TInstallToForm form(0);
    form.NextBtnClick();
    ASSERT_EQ(form.DestDirCmbBx.Count(), 1);
    EXPECT_EQ(form.DestDirCmbBx.Item(form.DestDirCmbBx.ItemIndex()), stick);
    EXPECT_EQ(form.DestDirEdt.Text(), stick + "/Quorvane");
    EXPECT_TRUE(form.InstallBtn.Enabled());
    unsetenv("QRV_REMOVABLE_DRIVE");
    form.RefreshDrives();
    EXPECT_EQ(form.DestLbl.Caption(), "\r\rPlease connect a removable drive to your computer.");
    EXPECT_FALSE(form.DestDirEdt.Visible());
    EXPECT_FALSE(form.InstallBtn.Enabled());
    setenv("QRV_REMOVABLE_DRIVE", stick.c_str(), 1);
    form.RefreshDrives();
    EXPECT_EQ(form.DestDirCmbBx.ItemIndex(), 0);
    EXPECT_TRUE(form.DestDirEdt.Visible());
    EXPECT_TRUE(form.InstallBtn.Enabled());
    EXPECT_FALSE(form.ProgressBar.Visible()) << "the progress shows only while copying";
    unsetenv("QRV_REMOVABLE_DRIVE");
}

// The left panel: white, the device copied from on top (the PC's blue
// screen, the stick's red body), the one copied to at the bottom.
TEST(InstallToFormTest, ThePanelShowsTheSourceDeviceAboveTheTarget) {
    const int width = ScaleByDpi(116), height = ScaleByDpi(337);
    const auto count = [](TBitmap& picture, int top, int bottom, auto wanted) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < picture.Width(); ++x)
                n += wanted(GetPixel(picture.Canvas().Handle(), x, y)) ? 1 : 0;
        return n;
    };
    const auto blue = [](COLORREF c) { return int(GetBValue(c)) > int(GetRValue(c)) + 60; };
    const auto red = [](COLORREF c) { return int(GetRValue(c)) > int(GetBValue(c)) + 60; };
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(width, height);
        PaintDevices(picture.Canvas().Handle(), RECT{0, 0, width, height}, mode);
        EXPECT_EQ(GetPixel(picture.Canvas().Handle(), 1, 1), RGB(255, 255, 255));
        const int third = height / 3;
        const int topBlue = count(picture, 0, third, blue), topRed = count(picture, 0, third, red);
        const int lowBlue = count(picture, 2 * third, height, blue), lowRed = count(picture, 2 * third, height, red);
        EXPECT_GT(mode == 0 ? topBlue : topRed, 100);
        EXPECT_GT(mode == 0 ? lowRed : lowBlue, 100);
        EXPECT_LT(mode == 0 ? topRed : topBlue, 20);
    }
}

// The folder list under the drive box: the stick, the folders down to the
// one the edit names, then its subfolders; a row chosen is the edit's
// folder (a root gets the "Quorvane" folder), a row double-clicked opens.
TEST(InstallToFormTest, TheFolderListOpensTheFolderChosenAndTheEditTakesIt) {
    const std::string stick = fs::canonical(fs::path(qrv::test::SandboxFile(""))).string() + "/listed";
    fs::create_directories(stick + "/Work/Old");
    fs::create_directories(stick + "/Apps");
    setenv("QRV_REMOVABLE_DRIVE", stick.c_str(), 1);
    TInstallToForm form(0);
    form.NextBtnClick();
    EXPECT_TRUE(form.DestDirLstBx.Visible());
    // "Quorvane" does not exist yet: the stick's root is open.
    EXPECT_EQ(form.DestDirLstBx.Folders(), (std::vector<AnsiString>{stick, stick + "/Apps", stick + "/Work"}));
    EXPECT_EQ(form.DestDirLstBx.Item(2), "   Work");
    EXPECT_EQ(form.DestDirLstBx.ItemIndex(), 0);
    const struct {
        const char* Row;
        int Index;
        std::string Edit;
        std::vector<AnsiString> Listed;
    } steps[] = {
        {"a subfolder", 2, stick + "/Work", {stick, stick + "/Work", stick + "/Work/Old"}},
        {"a deeper one", 2, stick + "/Work/Old", {stick, stick + "/Work", stick + "/Work/Old"}},
        {"the drive", 0, stick + "/Quorvane", {stick, stick + "/Apps", stick + "/Work"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Row);
        form.DestDirLstBx.SetItemIndex(step.Index);
        form.DestDirLstBxChange();
        EXPECT_EQ(form.DestDirEdt.Text(), step.Edit);
        form.DestDirLstBx.OpenSelected();
        EXPECT_EQ(form.DestDirLstBx.Folders(), step.Listed);
    }
    // A row chosen alone leaves the list as it is.
    form.DestDirLstBx.SetItemIndex(1);
    form.DestDirLstBxChange();
    EXPECT_EQ(form.DestDirEdt.Text(), stick + "/Apps");
    EXPECT_EQ(form.DestDirLstBx.Folders().size(), 3u);
    // Without a drive the list hides with the rest of the page.
    unsetenv("QRV_REMOVABLE_DRIVE");
    form.RefreshDrives();
    EXPECT_FALSE(form.DestDirLstBx.Visible());
}

// A portable copy onto the PC: its folders into the user's data folder, its
// loose files there too but what stays on the stick, the program, its window
// layer module, its icon and its hyphenation data into the destination; the
// finished copy is listed in its install log once and gets its desktop
// entries (with the icon) and uninstall entry.
TEST(InstallToFormTest, APortableCopyGoesOntoThePcAndIsRecordedThere) {
    const std::string root = qrv::test::SandboxFile("topc") + "/";
    const std::string portable = root + "stick/Quorvane/", data = root + "Documents/Quorvane/",
                      dest = root + "opt/Quorvane/";
    for (const char* name : {"zqv", "qrvgui.so", "quorvane.png", "Hyphenation.dat", "License.txt", "Quorvane.ini",
                             "quorvane.TMP", "Notes.txt", "Templates/Letter.rtf", "Spellcheck/English.tlx"})
        Touch(portable + name, name);
    const TInstallCopyList list = BuildPcCopyList(dest, portable, data);
    ASSERT_EQ(list.Sources.size(), list.Targets.size());
    std::set<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < list.Sources.size(); ++i) pairs.insert({list.Sources[i], list.Targets[i]});
    const std::set<std::pair<std::string, std::string>> expected = {
        {portable + "Notes.txt", data + "Notes.txt"},
        {portable + "Templates/Letter.rtf", data + "Templates/Letter.rtf"},
        {portable + "Spellcheck/English.tlx", data + "Spellcheck/English.tlx"},
        {portable + "zqv", dest + "zqv"},
        {portable + "qrvgui.so", dest + "qrvgui.so"},
        {portable + "quorvane.png", dest + "quorvane.png"},
        {portable + "Hyphenation.dat", dest + "Hyphenation.dat"},
    };
    EXPECT_EQ(pairs, expected);

    Touch(dest + "Install.log", std::string("File Copy: ") + dest + "zqv\n");
    RecordPcInstall(dest);
    RecordPcInstall(dest);
    std::ifstream in(dest + "Install.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    const std::string entry = GetSpecialFolderPath(CSIDL_PROGRAMS) + "/quorvane.desktop";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "File Copy: " + dest + "zqv"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "File Copy: " + dest + "Hyphenation.dat"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "File Copy: " + dest + "quorvane.png"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "File Copy: " + entry), 1);
    std::ifstream launcher(entry);
    const std::string text((std::istreambuf_iterator<char>(launcher)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Exec=" + dest + "zqv %F"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + dest + "quorvane.png\n"), std::string::npos) << text;
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(UninstallRegistryKey, false));
    EXPECT_EQ(machine.ReadString("UninstallString").value_or(""), "\"" + dest + "zqv\" -ui");
}

TEST(InstallToFormTest, TheCopyListCarriesTheProgramItsDataAndItsSettingsAndTheWorkerCopiesIt) {
    const std::string root = qrv::test::SandboxFile("installto") + "/";
    const std::string program = root + "program/", data = root + "data/", target = root + "stick/Quorvane/";
    Touch(program + "zqv", "program");
    Touch(program + "qrvgui.so", "window layer");
    Touch(program + "quorvane.png", "icon");
    Touch(program + "License.txt", "licence");
    Touch(program + "Spellcheck/English.tlx", "words");
    Touch(data + "Templates/Letter.rtf", "letter");
    Touch(data + "Notes.txt", "notes");
    fs::create_directories(data + "Empty");
    Touch(root + "settings.ini", "[General]");

    const TInstallCopyList list = BuildPortableCopyList(target, program, data, root + "settings.ini");
    ASSERT_EQ(list.Sources.size(), list.Targets.size());
    const std::set<std::string> targets(list.Targets.begin(), list.Targets.end());
    for (const char* name : {"zqv", "qrvgui.so", "quorvane.png", "License.txt", "Hyphenation.dat",
                             "Spellcheck/English.tlx", "Templates/Letter.rtf", "Notes.txt", "Empty/", "Quorvane.ini"})
        EXPECT_TRUE(targets.count(target + name)) << name;

    ResetInstallStatus();
    InstallStatus().State = 1;
    {
        TInstallToThread worker(list.Sources, list.Targets);
        for (int i = 0; i < 20000 && InstallStatus().State == 1; ++i) PauseInstallWorker();
    }
    EXPECT_EQ(InstallStatus().State.load(), 3);
    EXPECT_EQ(InstallStatus().Position.load(), Int64(list.Sources.size()));
    std::ifstream letter(target + "Templates/Letter.rtf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letter), {}), "letter");
    EXPECT_TRUE(fs::is_directory(target + "Empty"));
    EXPECT_TRUE(fs::exists(target + "Quorvane.ini"));
    // The hyphenation data was not there to copy.
    EXPECT_FALSE(fs::exists(target + "Hyphenation.dat"));
    ResetInstallStatus();
}

TEST(InstallToFormTest, AWriteErrorIsAskedAboutAndIgnoreGoesOnWhileAbortStops) {
    const struct {
        const char* Name;
        int Answer;
        Byte End;
        bool LastCopied;
    } cases[] = {{"Ignore", 5, 3, true}, {"Abort", 3, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string root = qrv::test::SandboxFile(std::string("writeerror") + c.Name) + "/";
        Touch(root + "a.txt", "a");
        Touch(root + "b.txt", "b");
        // A folder stands where the first copy should go.
        fs::create_directories(root + "out/a.txt");
        const std::vector<AnsiString> sources = {root + "a.txt", root + "b.txt"};
        const std::vector<AnsiString> targets = {root + "out/a.txt", root + "out/b.txt"};
        ClearModalAnswers();
        QueueModalAnswer(c.Answer);
        ResetInstallStatus();
        InstallStatus().State = 1;
        bool asked = false;
        {
            TInstallToThread worker(sources, targets);
            for (int i = 0; i < 20000 && InstallStatus().State != 3 && InstallStatus().State != 4; ++i) {
                asked = ServeWorkerMessage() || asked;
                PauseInstallWorker();
            }
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(InstallStatus().State.load(), c.End);
        EXPECT_EQ(fs::exists(root + "out/b.txt"), c.LastCopied);
        ResetInstallStatus();
    }
}

}  // namespace
