// The Spellcheck command tried as a person would, on a virtual display
// through the X server (xdotool): F7 in a file with three misspelt words
// opens the spell-check dialog on the first; Enter changes it to the first
// suggestion, Down chooses the second suggestion for the next word, and
// after the last one the closing message tells the run is complete. The
// saved file holds the corrections, and one undo takes them all back.
// Tools > Language gives selected English-marked German text the German
// language as one undo step, and F7 then finds nothing to ask about.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/text/LangManager.h"
#include "language/Spellchecker.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// What the installed English spellchecker suggests for the word.
std::vector<AnsiString> InstalledSuggestions(const AnsiString& word) {
    TSpellchecker checker(BuildPath("Spellcheck/English (United States).qsc"));
    std::vector<AnsiString> out;
    if (checker.LoadDescriptor() && checker.LoadLexicons()) checker.CheckWord(word, false, &out, 1033);
    return out;
}

const char* const DialogName = "Spellcheck - English";

// Waits for the spell-check dialog that follows the one given (empty for
// the first). The keys a person presses reach it as the modal window of
// the program.
std::string NextDialog(const std::string& previous) {
    if (!previous.empty() && !WaitForWindowGone(previous)) return std::string();
    return WaitForWindow(DialogName);
}

// The text of the file as saved now, read from a copy (the program keeps
// the file itself open).
std::string SavedText(const std::string& file, Integer* language = nullptr) {
    const std::string copy = SandboxFile("saved-copy.rtf");
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    TDoc doc(true);
    TRecordedPrompts prompts;
    if (!LoadFile(doc, copy, prompts)) return "(not loaded)";
    if (language != nullptr) *language = doc.GetLanguageAt(0, 0);
    return MainText(doc);
}

// Starts the program on the file with real dialogs and waits for its
// document; the main window's id, empty when it did not show.
std::string StartProgram(const std::string& file, pid_t& running) {
    unsetenv("QRV_TEST_MODE");
    running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    if (main.empty() || !WaitForDocumentWindow(main)) return std::string();
    Xdo("windowfocus --sync " + main);
    return main;
}

// F7 through three words, Enter or Down and Enter in each dialog, Ctrl+S
// and Ctrl+Z after. Under a window manager the desktop hands the keyboard
// to the main window for a moment between two dialogs; the next dialog
// must keep it, and the document must have it back after the closing
// message without a click.
void WalkThreeMisspeltWords(bool underWindowManager) {
    const std::vector<AnsiString> thsi = InstalledSuggestions("Thsi");
    const std::vector<AnsiString> tset = InstalledSuggestions("tset");
    const std::vector<AnsiString> speling = InstalledSuggestions("speling");
    ASSERT_FALSE(thsi.empty());
    ASSERT_GE(tset.size(), 2u);
    ASSERT_FALSE(speling.empty());
    const std::string file = TProgramFixture::TextFile(
        "spellcheck.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 Thsi is a tset of speling\\par}");
    pid_t running = 0;
    const std::string main = StartProgram(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("key --delay 80 ctrl+Home F7");

    std::string dialog = NextDialog("");
    ASSERT_FALSE(dialog.empty()) << "F7 showed no spell-check dialog";
    // "Thsi": its first suggestion, the default Change button.
    Xdo("key --delay 120 Return");
    dialog = NextDialog(dialog);
    ASSERT_FALSE(dialog.empty()) << "no dialog for the second word";
    // "tset": the second suggestion, chosen with the arrow key.
    Xdo("key --delay 150 Down Return");
    dialog = NextDialog(dialog);
    ASSERT_FALSE(dialog.empty()) << "no dialog for the third word";
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog));
    const std::string complete = WaitForWindow("Information");
    ASSERT_FALSE(complete.empty()) << "no closing message";
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(complete));

    const std::string corrected =
        std::string(thsi[0]) + " is a " + std::string(tset[1]) + " of " + std::string(speling[0]) + "\n";
    if (!underWindowManager) Xdo("windowfocus --sync " + main);
    std::string stamp = FileStamp(file);
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp));
    EXPECT_EQ(SavedText(file), corrected);

    // One undo step takes the run's changes back.
    stamp = FileStamp(file);
    Xdo("key --delay 120 ctrl+z ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp));
    EXPECT_EQ(SavedText(file), "Thsi is a tset of speling\n");
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

TEST_F(TProgramFixture, F7WalksTheMisspeltWordsAndChangesThemWithTheChosenSuggestions) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    WalkThreeMisspeltWords(false);
}

TEST_F(TProgramFixture, UnderAWindowManagerF7KeepsTheKeyboardFromWordToWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    WalkThreeMisspeltWords(true);
}

// Two words typed without the space between them ("theend") and two typed
// without the space after a comma ("day,so"): F7 offers each with the space
// put in, and the chosen suggestion is what the saved file holds.
TEST_F(TProgramFixture, F7OffersWordsTypedWithoutTheirSpaceWithTheSpacePutIn) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::vector<AnsiString> theend = InstalledSuggestions("theend");
    const std::vector<AnsiString> dayso = InstalledSuggestions("day,so");
    const auto place = [](const std::vector<AnsiString>& list, const char* wanted) {
        return static_cast<int>(std::find(list.begin(), list.end(), wanted) - list.begin());
    };
    const int endAt = place(theend, "the end");
    const int soAt = place(dayso, "day, so");
    ASSERT_LT(endAt, static_cast<int>(theend.size()));
    ASSERT_LT(soAt, static_cast<int>(dayso.size()));
    const std::string file = TextFile("spaces.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 "
                                                    "It was theend of the day,so we left\\par}");
    pid_t running = 0;
    const std::string main = StartProgram(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("key --delay 80 ctrl+Home F7");
    // The suggestion chosen with the arrow key, as many rows down as it
    // stands in the list.
    const auto choose = [](int row) {
        if (row > 0) Xdo("key --delay 100 --repeat " + std::to_string(row) + " Down");
        Xdo("key --delay 120 Return");
    };
    std::string dialog = NextDialog("");
    ASSERT_FALSE(dialog.empty()) << "F7 showed no spell-check dialog";
    choose(endAt);
    dialog = NextDialog(dialog);
    ASSERT_FALSE(dialog.empty()) << "no dialog for \"day,so\"";
    choose(soAt);
    ASSERT_TRUE(WaitForWindowGone(dialog));
    const std::string complete = WaitForWindow("Information");
    ASSERT_FALSE(complete.empty()) << "no closing message";
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(complete));
    Xdo("windowfocus --sync " + main);
    const std::string stamp = FileStamp(file);
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp));
    EXPECT_EQ(SavedText(file), "It was the end of the day, so we left\n");
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

TEST_F(TProgramFixture, ToolsLanguageMarksTheSelectionGermanAndF7ChecksItInGerman) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // The list shows the user's language as the recent one, "<none>", then
    // every language by name: German (Germany) is that many rows down.
    TLangManager languages;
    languages.Init();
    int row = -1;
    for (Integer i = 0; i < languages.Names().Count() && row < 0; ++i)
        if (TLangManager::LangOfEntry(languages.Names(), i) == 1031) row = static_cast<int>(i) + 2;
    ASSERT_GT(row, 0);
    const std::string file = TextFile(
        "german.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 Das ist ein Haus\\par}");
    pid_t running = 0;
    const std::string main = StartProgram(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    // The words selected: the list opens on their language, the recent one.
    Xdo("key --delay 80 ctrl+Home shift+End alt+t l");
    const std::string picker = WaitForWindow("^Language$");
    ASSERT_FALSE(picker.empty()) << "Tools > Language showed no dialog";
    Xdo("key --delay 30 --repeat " + std::to_string(row) + " Down");
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(picker));

    // Checked with the German dictionary: nothing to ask about.
    Xdo("key --delay 80 ctrl+Home F7");
    const std::string complete = WaitForWindow("Information");
    ASSERT_FALSE(complete.empty()) << "no closing message";
    EXPECT_TRUE(Xdo("search --onlyvisible --name \"" + std::string(DialogName) + "\"").empty());
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(complete));

    std::string stamp = FileStamp(file);
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp));
    Integer language = 0;
    EXPECT_EQ(SavedText(file, &language), "Das ist ein Haus\n");
    EXPECT_EQ(language, 1031);
    // One undo step gives the text its language back.
    stamp = FileStamp(file);
    Xdo("key --delay 120 ctrl+z ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp));
    SavedText(file, &language);
    EXPECT_EQ(language, 1033);
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
