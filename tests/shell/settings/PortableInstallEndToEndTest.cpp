// Install to Removable Drive tried as a person would, on a virtual display
// through the X server (xdotool): Tools > Install to Removable Drive, Next,
// the stick's root typed, Install: the program, its data folder and its
// settings land in a "Quorvane" folder on the stick. The copy started from
// there is portable: a setting changed in it is kept in the "Quorvane.ini"
// beside it; its Tools > Install to PC copies it back onto the PC, where
// the settings changed on the stick reach the user's store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/registry/Registry.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* ProgramKey = "\\Software\\Quorvane Word Processor\\";

Integer IniInteger(const std::string& file, const char* section, const char* name) {
    TIniFile ini(file, TIniFile::ModeRead);
    ini.OpenKey(std::string(ProgramKey) + section);
    return ini.ReadInteger(name, -1000, 1000, -1);
}

std::string BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the status bar shows "Modified" (written in red).
bool ShowsModified(const QImage& screen, const TWindowGeometry& g) {
    for (int y = g.Height - 30; y < g.Height; ++y) {
        for (int x = 0; x < g.Width / 2; ++x) {
            const int c = ColorAt(screen, g, x, y);
            if (c >= 0 && (c >> 16) > 200 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80) return true;
        }
    }
    return false;
}

struct TPortableInstallEndToEnd : TProgramFixture {
    void SetUp() override {
        TProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        // A user whose locale measures in inches, with a USB stick plugged in.
        setenv("QRV_USER_LANGID", "1033", 1);
        stick_ = SandboxFile("stick");
        fs::create_directories(stick_);
        setenv("QRV_REMOVABLE_DRIVE", stick_.c_str(), 1);
        // The dialogs run on the person's keys: not the test mode's answers.
        unsetenv("QRV_TEST_MODE");
    }
    void TearDown() override {
        setenv("QRV_TEST_MODE", "1", 1);
        unsetenv("QRV_REMOVABLE_DRIVE");
        unsetenv("QRV_USER_LANGID");
        TProgramFixture::TearDown();
    }
    static std::string StartAndWait(const std::string& program, const std::string& file, pid_t& pid) {
        pid = Spawn({program, file});
        const std::string main = WaitForWindow("Quorvane Word Processor");
        if (main.empty() || !WaitForDocumentWindow(main)) return std::string();
        Xdo("windowfocus --sync " + main);
        Xdo("mousemove --window " + main + " 400 300 click 1");
        return main;
    }
    std::string stick_;
};

TEST_F(TPortableInstallEndToEnd, APortableCopyOnTheStickKeepsItsSettingsBesideItself) {
    // Something of the user's in the data folder, to travel with the copy.
    const std::string data = GetAppFolder(4);
    fs::create_directories(data + "Templates");
    std::ofstream(data + "Templates/Letter.rtf", std::ios::binary) << "{\\rtf1 Dear\\par}";
    fs::create_directories(data + "Empty");
    const std::string file = TextFile("portable.rtf", "{\\rtf1\\ansi Some text\\par}");

    pid_t running = -1;
    std::string main = StartAndWait(ZqvPath(), file, running);
    ASSERT_FALSE(main.empty()) << StartFailure(running);

    // Tools, up to "Install to Removable Drive...", Enter.
    const std::string dialog =
        KeysUntilWindow("alt+t Up Up Up Up Up Return", "^Install to Removable Drive$", std::string(), "Escape");
    ASSERT_FALSE(dialog.empty()) << "the Tools menu opened no Install to Removable Drive dialog";
    // Next: the stick is chosen with its "Quorvane" folder; Install.
    Xdo("key --delay 100 Return");
    const std::string done = KeysUntilWindow("Return", "^Information$");
    ASSERT_FALSE(done.empty()) << "Install did not end with its message";
    Xdo("key --delay 100 Return");
    EXPECT_TRUE(WaitForWindowGone(dialog)) << "the dialog stayed after the copy";

    const std::string copy = stick_ + "/Quorvane/";
    ASSERT_TRUE(fs::exists(copy + "zqv"));
    EXPECT_EQ(BytesOf(copy + "zqv"), BytesOf(ZqvPath())) << "the program was not copied whole";
    EXPECT_EQ(BytesOf(copy + "Templates/Letter.rtf"), "{\\rtf1 Dear\\par}");
    EXPECT_TRUE(fs::is_directory(copy + "Empty"));
    ASSERT_TRUE(fs::exists(copy + "Quorvane.ini")) << "the settings did not travel";
    EXPECT_EQ(IniInteger(copy + "Quorvane.ini", "General", "Measurements"), 1) << BytesOf(copy + "Quorvane.ini");

    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
    const std::optional<Integer> installedUnit = StoredInteger("General", "Measurements");

    // The copy on the stick: Tools > Options, the measurement system one up
    // (from inches to centimetres), OK, and the session ended.
    main = StartAndWait(copy + "zqv", file, running);
    ASSERT_FALSE(main.empty()) << StartFailure(running);
    const std::string options = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(options.empty()) << "Tools > Options showed no dialog";
    Xdo("key --delay 100 alt+m Up Return");
    ASSERT_TRUE(WaitForWindowGone(options)) << "OK did not close the dialog";

    EXPECT_EQ(StoredInteger("General", "Measurements"), installedUnit) << "the portable copy wrote the user's store";

    // From the stick back onto the PC (with a template made on the stick):
    // Tools > Install to PC, Next, a folder of the PC typed, Install.
    std::ofstream(copy + "Templates/Memo.rtf", std::ios::binary) << "{\\rtf1 Memo\\par}";
    const std::string toPc = KeysUntilWindow("alt+t Up Up Up Up Up Return", "^Install to PC$", std::string(), "Escape");
    ASSERT_FALSE(toPc.empty()) << "the portable copy's Tools menu opened no Install to PC dialog";
    const std::string pc = SandboxFile("pc/Quorvane");
    Xdo("key --delay 100 Return");
    Xdo("key --delay 100 ctrl+a");
    Xdo("type --delay 30 '" + pc + "'");
    const std::string installed = KeysUntilWindow("Return", "^Information$");
    ASSERT_FALSE(installed.empty()) << "Install to PC did not end with its message";
    Xdo("key --delay 100 Return");
    EXPECT_TRUE(WaitForWindowGone(toPc)) << "the dialog stayed after the copy";
    EXPECT_EQ(BytesOf(pc + "/zqv"), BytesOf(ZqvPath())) << "the program was not copied onto the PC";
    EXPECT_EQ(BytesOf(data + "Templates/Memo.rtf"), "{\\rtf1 Memo\\par}") << "the stick's data did not come";
    EXPECT_NE(BytesOf(pc + "/Install.log").find("File Copy: " + pc + "/zqv"), std::string::npos);
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);

    EXPECT_EQ(IniInteger(copy + "Quorvane.ini", "General", "Measurements"), 0) << BytesOf(copy + "Quorvane.ini");
    // The copy on the PC took the portable copy's settings into the user's
    // store (it started, stored them and ended on its own).
    EXPECT_TRUE(WaitUntil([] { return StoredInteger("General", "Measurements") == 0; }, 60s))
        << "the settings did not reach the PC's store (before: " << installedUnit.value_or(-1) << ")";
}

TEST_F(TPortableInstallEndToEnd, PullingOutTheStickEndsThePortableCopyWithoutAQuestion) {
    // A portable copy on the stick (the program and its window layer
    // module), with its settings beside it.
    const std::string copy = stick_ + "/Quorvane/";
    fs::create_directories(copy);
    fs::copy_file(ZqvPath(), copy + "zqv");
    fs::permissions(copy + "zqv", fs::perms::owner_all);
    fs::copy_file(BuildPath("qrvgui.so"), copy + "qrvgui.so");
    {
        // Run before, and the spellchecker download answered, as the
        // user's store has it.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(std::string(ProgramKey) + "Internal", false));
        TIniFile ini(copy + "Quorvane.ini", TIniFile::ModeWrite);
        ini.OpenKey(std::string(ProgramKey) + "Internal");
        ini.WriteInteger("RunCount", 1);
        ini.WriteString("OptMsgs", registry.ReadString("OptMsgs").value_or(""));
        ASSERT_EQ(ini.Save(), "");
    }
    const std::string settings = BytesOf(copy + "Quorvane.ini");
    const std::string file = TextFile("letter.rtf", "{\\rtf1\\ansi Dear Sir\\par}");
    const std::string before = BytesOf(file);

    pid_t running = -1;
    const std::string main = StartAndWait(copy + "zqv", file, running);
    ASSERT_FALSE(main.empty()) << StartFailure(running);
    // A change not saved: a closing program would ask about it.
    Xdo("key --delay 60 ctrl+End");
    Xdo("type --delay 40 'unsaved words'");
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& screen) { return ShowsModified(screen, g); }))
        << "the status bar does not show the document changed";

    // The stick goes: its folder is no longer where it was.
    const std::string pulled = SandboxFile("pulled");
    fs::rename(stick_, pulled);
    EXPECT_EQ(WaitFor(running, 60s), 0) << "the program did not end when its drive went: "
                                         << VisibleWindows(".");
    EXPECT_FALSE(fs::exists(stick_)) << "the program wrote to where its drive was";
    EXPECT_EQ(BytesOf(pulled + "/Quorvane/Quorvane.ini"), settings) << "the settings were saved to the gone drive";
    EXPECT_EQ(BytesOf(file), before) << "the document was saved without the person's word";
}

}  // namespace
