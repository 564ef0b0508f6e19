// The Sounds dialog tried as a person uses it, on a virtual display through
// the X server (xdotool): Tools > Customize > Sounds, a sound scheme chosen
// with Browse, a wave file of its own given to the first event ("Program
// start") and played, OK. Saving then sounds the scheme's saving sound; the
// program ended and started again sounds the start with the chosen file
// and saves with the scheme's sound again. The event list marks the
// event with its own file by the icon for it. The sandbox's sound output
// writes each sound to the shell log instead of a loudspeaker.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/SoundSamples.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = SandboxFile(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// How often the shell log names the sound.
long SoundsLogged(const std::string& sound) {
    const std::vector<AnsiString> log = ReadShellLog();
    return std::count(log.begin(), log.end(), "sound " + sound);
}

std::optional<AnsiString> StoredSoundText(const char* section, const char* name) {
    TRegistry reg;
    if (!reg.OpenKey(std::string("\\Software\\Quorvane Word Processor\\Sounds\\") + section, false))
        return std::nullopt;
    return reg.ReadString(name);
}

// Types the path into the open file dialog of the title and accepts it.
void ChooseFile(const std::string& title, const std::string& path) {
    const std::string chooser = WaitForWindow(title);
    ASSERT_FALSE(chooser.empty()) << "no \"" << title << "\" dialog";
    Xdo("windowfocus --sync " + chooser);
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 30 '" + path + "'");
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForWindowGone(chooser)) << "the \"" << title << "\" dialog stayed";
}

TEST_F(TProgramFixture, ASchemeAndASoundChosenInTheSoundsDialogAreHeardAndKeptAcrossARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file = TextFile("sounds.rtf", "{\\rtf1\\ansi Some text\\par}");
    const std::string own = WriteBytes("start.wav", SilentWave(100));
    const std::string scheme = WriteBytes("Test.qsn", SchemeFileBytes({{"SAVEDOC", SilentWave(100)}}));

    pid_t running = -1;
    std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    const std::string dialog = KeysUntilWindow("Escape alt+t u u", "^Sounds$", main, "Escape");
    ASSERT_FALSE(dialog.empty()) << "Tools > Customize > Sounds showed no dialog";
    Xdo("key --delay 100 alt+b");
    ChooseFile("Choose Sound Scheme", scheme);
    Xdo("windowfocus --sync " + dialog);
    // "Program start" is the event selected at first.
    Xdo("key --delay 100 alt+o");
    ChooseFile("Choose Sound File", own);
    Xdo("windowfocus --sync " + dialog);
    // The event shows the own-file icon (the strip's green note) before
    // its name.
    const auto noteShows = [](const QImage& shown) {
        int green = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) green += (shown.pixel(x, y) & 0xFFFFFF) == 0x26A269 ? 1 : 0;
        return green > 10;
    };
    EXPECT_FALSE(WaitForPixels(dialog, noteShows).isNull()) << "the event list shows no own-file icon";
    Xdo("key --delay 100 alt+p");
    EXPECT_TRUE(WaitUntil([&] { return SoundsLogged(own) == 1; })) << "Play sounded nothing";
    // Enter on the Play button plays again: Tab leaves it first.
    Xdo("key --delay 100 Tab Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";

    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 \"More \"");
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "Ctrl+S did not save";
    EXPECT_TRUE(WaitUntil([&] { return SoundsLogged("event 2060") == 1; })) << "saving sounded nothing";

    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredSoundText("General Settings", "SoundScheme").value_or(""), scheme);
    EXPECT_EQ(StoredSoundText("Overrides", "Wav0").value_or(""), own);

    // The next start sounds with the chosen file, and saving with the
    // scheme's sound.
    main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the second start did not show the document";
    EXPECT_TRUE(WaitUntil([&] { return SoundsLogged(own) == 2; })) << "the start sounded without the chosen file";
    Xdo("type --delay 60 \"Again \"");
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "Ctrl+S did not save after the restart";
    EXPECT_TRUE(WaitUntil([&] { return SoundsLogged("event 2060") == 2; })) << "the scheme did not come back";
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
