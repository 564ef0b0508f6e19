// The folder history of the Save As dialog, tried as a person would on a
// virtual display (xdotool): a document saved into a folder, then a new
// document's Save As, which starts elsewhere, is sent to that folder by
// choosing it in the "Folders" row (the name typed before stays); and the
// history editor opened from the row.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/document/layout/PrintTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, AFolderSavedIntoIsOfferedByTheNextSaveAsAndChoosingItSavesThere) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string folder = SandboxFile("letters");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string first = folder + "/first.rtf";
    const std::string second = folder + "/second.rtf";
    // The toolkit's own dialog, answered by the keyboard.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 \"One\"");
    std::string save = KeysUntilWindow("F12", "Save Document As", main);
    ASSERT_FALSE(save.empty()) << "F12 did not open the Save As dialog";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 30 " + Quote(first));
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForFileWritten(first, std::string())) << "the first document was not saved";
    ASSERT_TRUE(WaitForWindowGone(save));

    // A new document: its Save As starts in the documents folder.
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 80 ctrl+n");
    Xdo("type --delay 60 \"Two\"");
    save = KeysUntilWindow("F12", "Save Document As", main);
    ASSERT_FALSE(save.empty()) << "F12 did not open the Save As dialog again";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 30 second.rtf");
    // Alt+F reaches the folder row, whose first entry is the folder saved
    // into last; Enter then saves under the typed name.
    Xdo("key --delay 120 alt+f Down");
    Xdo("key --delay 120 Return");
    EXPECT_TRUE(WaitForFileWritten(second, std::string())) << "the second document did not go to " << folder;
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// "Edit History List..." at the row's end opens the editor over the file
// dialog; a folder removed there and confirmed with OK is gone from the
// row, whose first entry is then the editor again.
TEST_F(TProgramFixture, AFolderRemovedInTheHistoryEditorLeavesTheFoldersRow) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string folder = SandboxFile("letters");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string first = folder + "/first.rtf";
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 \"One\"");
    const std::string save = KeysUntilWindow("F12", "Save Document As", main);
    ASSERT_FALSE(save.empty()) << "F12 did not open the Save As dialog";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 30 " + Quote(first));
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForFileWritten(first, std::string())) << "the document was not saved";
    ASSERT_TRUE(WaitForWindowGone(save));

    const std::string again = KeysUntilWindow("F12", "Save Document As", main);
    ASSERT_FALSE(again.empty()) << "F12 did not open the Save As dialog again";
    std::string editor = KeysUntilWindow("alt+f End", "Edit Folder History List", again);
    ASSERT_FALSE(editor.empty()) << "the last entry of the row opened no editor";
    Xdo("key --delay 120 alt+r Return");
    ASSERT_TRUE(WaitForWindowGone(editor)) << "OK did not close the editor";
    Xdo("windowfocus --sync " + again);
    editor = KeysUntilWindow("alt+f Home", "Edit Folder History List", again);
    ASSERT_FALSE(editor.empty()) << "the removed folder is still the row's first entry";
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(editor)) << VisibleWindows("");
    Xdo("windowfocus --sync " + again);
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(again)) << "Esc did not close the Save As dialog";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
