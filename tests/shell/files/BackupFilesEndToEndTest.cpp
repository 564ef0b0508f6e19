// The Backup Files dialogs tried as a person would, on a virtual display
// through the X server (xdotool): Tools > Options, the Load/Save page,
// Backup Files; Delete Backup Files, the first document ticked with the
// space bar, Delete: only that document's backups go. Back in Backup Files
// the disk quota's track bar is moved to its lowest end with Home, OK, and
// OK on Options: the quota is stored at the end of the session.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;
namespace fs = std::filesystem;

namespace {

struct TBackupFilesEndToEnd : TProgramFixture {
    void SetUp() override {
        TProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        setenv("QRV_USER_LANGID", "1033", 1);
        unsetenv("QRV_TEST_MODE");
        // A backup folder of the user's with two documents' backups.
        folder_ = SandboxFile("backups") + "/";
        fs::create_directories(folder_);
        for (const char* name : {"Letter 26-12-14 2210.rtf", "Letter 26-12-14 2250.rtf", "Report 26-12-14 2250.doc"})
            TextFile("backups/" + std::string(name), "backup");
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\LoadSave", true));
        registry.WriteString("BackupFolder", folder_);
    }
    void TearDown() override {
        setenv("QRV_TEST_MODE", "1", 1);
        unsetenv("QRV_USER_LANGID");
        TProgramFixture::TearDown();
    }
    std::string folder_;
};

TEST_F(TBackupFilesEndToEnd, DeleteBackupFilesAndTheQuotaTrackBarOnKeys) {
    const std::string file = TextFile("backups.rtf", "{\\rtf1\\ansi Some text\\par}");
    pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(WaitForDocumentWindow(main)) << StartFailure(running);
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 400 300 click 1");

    const std::string options = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(options.empty()) << "Tools > Options showed no dialog";
    const std::string backups = KeysUntilWindow("ctrl+Tab ctrl+Tab ctrl+Tab alt+b", "^Backup Files$", options);
    ASSERT_FALSE(backups.empty()) << "the Load/Save page's Backup Files showed no dialog";
    const std::string del = KeysUntilWindow("alt+d", "^Delete Backup Files$", backups);
    ASSERT_FALSE(del.empty()) << "Delete Backup Files showed no dialog";
    // The list is Letter.rtf, Report.doc: the first ticked, Delete.
    Xdo("key --delay 100 alt+c space Return");
    ASSERT_TRUE(WaitForWindowGone(del)) << "Delete did not close the dialog";
    EXPECT_FALSE(fs::exists(folder_ + "Letter 26-12-14 2210.rtf"));
    EXPECT_FALSE(fs::exists(folder_ + "Letter 26-12-14 2250.rtf"));
    EXPECT_TRUE(fs::exists(folder_ + "Report 26-12-14 2250.doc"));

    // The number of backups, then two tabs on: the quota's track bar, to
    // its lowest end; OK on both dialogs.
    Xdo("windowfocus --sync " + backups);
    Xdo("key --delay 100 alt+n Tab Tab Home Return");
    ASSERT_TRUE(WaitForWindowGone(backups)) << "OK did not close Backup Files";
    // The focus leaves the Backup Files button (whose Return would open
    // it again) for the safeguard box, switched and switched back.
    Xdo("windowfocus --sync " + options);
    Xdo("key --delay 100 alt+s alt+s Return");
    ASSERT_TRUE(WaitForWindowGone(options)) << "OK did not close Options";

    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredInteger("LoadSave", "Backup_MaxAmount").value_or(-1), 1);
}

// Under a window manager a smaller number of backups clicked in the open
// list asks, as the keys' choice does, and Yes acts on it: "1" with a
// sub-folder a document asks about removing the backups, and Yes removes
// them. (The click's choice was undone without a question: the dialog's
// change handler ran at every move over the list, read the number not yet
// chosen and put the list's highlight back on it.)
TEST_F(TBackupFilesEndToEnd, AFewerBackupsNumberClickedInTheListAsksAndYesActsOnIt) {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    const std::string file = TextFile("backups.rtf", "{\\rtf1\\ansi Some text\\par}");
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(WaitForDocumentWindow(main)) << StartFailure(running);
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 400 300 click 1");
    const std::string options = KeysUntilWindow("alt+t o", "^Options$", main);
    ASSERT_FALSE(options.empty()) << "Tools > Options showed no dialog";
    const std::string backups = KeysUntilWindow("ctrl+Tab ctrl+Tab ctrl+Tab alt+b", "^Backup Files$", options);
    ASSERT_FALSE(backups.empty()) << "the Load/Save page's Backup Files showed no dialog";
    // "10" chosen, the list shows its first eight numbers: "1" is the first.
    ASSERT_TRUE(ClickItemOfDropDownList("alt+n alt+Down", 0, 8)) << "the list did not open or stayed open";
    const std::string question = WaitForWindow("^Confirm$", 30s);
    ASSERT_FALSE(question.empty()) << "the smaller number asked nothing";
    Xdo("windowfocus --sync " + question);
    Xdo("key --delay 100 y");
    ASSERT_TRUE(WaitForWindowGone(question)) << "Yes did not close the question";
    EXPECT_TRUE(WaitUntil([&] { return fs::is_empty(folder_); }, 30s)) << "the backups were not removed";
    Xdo("windowfocus --sync " + backups);
    Xdo("key --delay 100 Escape");
    ASSERT_TRUE(WaitForWindowGone(backups));
    Xdo("windowfocus --sync " + options);
    Xdo("key --delay 100 Escape");
    ASSERT_TRUE(WaitForWindowGone(options));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
