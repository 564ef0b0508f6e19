// Favourites tried as a person uses them, on a virtual display through the
// X server (xdotool): File > Favorites > Add to Favorites on the open
// letter, the folder chooser answered with the subfolder Letters; the
// program ended and started again on another document, the letter opened
// from File > Favorites > Letters, a word typed and saved: the letter's
// file holds it.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "document/model/Document.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/sys/Files.h"
#include "shell/favourites/Favorites.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, AFavouriteAddedToASubfolderOpensFromTheMenuAfterARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string letter = TextFile("letter.rtf", "{\\rtf1\\ansi Dear friend\\par}");
    const std::string other = TextFile("other.rtf", "{\\rtf1\\ansi Something else\\par}");
    CreateFolderPath(FavoritesFolder() + "/Letters");
    CreateFolderPath(FavoritesFolder() + "/Reports");
    const std::string link = FavoritesFolder() + "/Letters/letter.rtf.desktop";

    pid_t running = -1;
    std::string main = StartProgramOnKeys(letter, running);
    ASSERT_FALSE(main.empty()) << "the letter did not show";
    const std::string chooser = KeysUntilWindow("Escape alt+f f a", "^Add to Favorites$", main, "Escape");
    ASSERT_FALSE(chooser.empty()) << "File > Favorites > Add to Favorites showed no folder chooser";
    // The favourites folder is preselected; Letters is the row below it.
    Xdo("key --delay 100 Down Return");
    ASSERT_TRUE(WaitForWindowGone(chooser)) << "Enter did not close the chooser";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(link); })) << "no favourite in Letters";
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);

    // The next start: the menu lists Letters (folders first) below Organize
    // Favorites; its only entry is the letter.
    main = StartProgramOnKeys(other, running);
    ASSERT_FALSE(main.empty()) << "the second start did not show the other document";
    const std::string before = FileStamp(letter);
    // The foot of the main window: the document bar, which gets a button
    // for the letter, and the status bar.
    const auto foot = [&] {
        const TWindowGeometry g = WindowGeometry(main);
        return GrabScreen().copy(g.X, g.Y + g.Height - 60, g.Width, 60);
    };
    const QImage otherOnly = foot();
    ASSERT_TRUE(WaitUntil([&] {
        Xdo("windowfocus --sync " + main);
        Xdo("key --delay 100 Escape alt+f f Down Down Right Return");
        return WaitUntil([&] { return foot() != otherOnly; }, 10s);
    })) << "File > Favorites > Letters did not open the letter";
    Xdo("mousemove --window " + main + " 400 300 click 1");
    Xdo("key --delay 100 ctrl+Home");
    Xdo("type --delay 100 \"Hello \"");
    EXPECT_TRUE(SaveWithCtrlS(letter, main)) << "Ctrl+S did not save the letter";
    EXPECT_NE(FileStamp(letter), before);
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, letter, prompts));
    EXPECT_EQ(MainText(doc).rfind("Hello Dear friend", 0), 0u) << MainText(doc);
}

}  // namespace
