// Keys after a file dialog, tried as a person would on a virtual display
// (xdotool): Ctrl+O, a file name typed, Enter; the letters typed next go
// into the opened document as letters. The Ctrl of Ctrl+O is let go over
// the toolkit's file dialog, so the program never sees it released: taken
// as still held, the letters became Ctrl+A, Ctrl+B and Ctrl+C.

#include <gtest/gtest.h>

#include <string>

#include "document/model/Document.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, LettersTypedAfterTheOpenDialogGoInAsLetters) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string first = TextFile("first.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 First\\par}");
    const std::string second =
        TextFile("second.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Second text\\par}");
    const std::string stamp = FileStamp(second);
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), first});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main));
    const std::string open = KeysUntilWindow("ctrl+o", "Open Document", main);
    ASSERT_FALSE(open.empty()) << "Ctrl+O showed no open dialog";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 20 " + Quote(second));
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForWindowGone(open));
    ASSERT_TRUE(WaitForDocumentWindow(main));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 80 ctrl+End");
    Xdo("type --delay 80 abc");
    Xdo("key --delay 80 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(second, stamp)) << "the document was not saved";
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, second, prompts));
    EXPECT_EQ(MainText(doc), "Second textabc\n");
}

}  // namespace
