// The Spellcheckers & Dictionaries dialog tried as a person would, on a
// virtual display through the X server (xdotool): Tools > Options, the
// Spellcheck page, "Spellcheckers & Dictionaries...", the English Hunspell
// spellchecker chosen with the arrow key, "Edit..." on its user dictionary,
// a word typed and added, OK in every dialog: the dictionary in the user's
// spellcheck folder holds the word and F7 no longer asks about it. A word
// added the same way and then cancelled in the dialog, or kept there and
// cancelled in the Options dialog, leaves the dictionary as it was.

#include <gtest/gtest.h>

#include <string>

#include "foundation/system/AppDataFolders.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/language/SpellTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

const char* const SpellcheckersDialog = "^Spellcheckers & Dictionaries$";

bool Holds(const std::string& path, const std::string& word) {
    return ReadText(path).find(word + "\r\n") != std::string::npos;
}

// From the open Options dialog (on its Spellcheck page): the spellcheckers
// dialog, the second spellchecker (English by Hunspell, after the English
// word list), Edit... on its user dictionary, the word added, OK; waits
// until the dictionary holds it (it is saved at once). The dialog's id.
std::string AddWordInTheDialog(const std::string& word, const std::string& dictionary) {
    const std::string dialog = KeysUntilWindow("alt+s", SpellcheckersDialog);
    if (dialog.empty()) return std::string();
    const std::string editor = KeysUntilWindow("alt+s Down alt+e", "^Dictionary ");
    if (editor.empty()) return std::string();
    Xdo("type --delay 60 " + word);
    Xdo("key --delay 100 alt+a Return");
    if (!WaitForWindowGone(editor) || !WaitUntil([&] { return Holds(dictionary, word); })) return std::string();
    // The keys that follow go to the dialog, not to wherever the focus was
    // while the editor closed.
    Xdo("windowfocus --sync " + dialog);
    return dialog;
}

TEST_F(TProgramFixture, TheSpellcheckersDialogEditsAUserDictionaryAndCancelPutsItBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // The English spellchecker installed with the program keeps its user
    // dictionary in the user's spellcheck folder.
    const std::string folder = GetAppFolder(5);
    ForceDirectories(folder);
    const std::string dictionary = folder + "English (United States).tlx";
    WriteText(dictionary, "Quorvane\r\n");
    const std::string file =
        TextFile("words.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 Glorbix is here\\par}");
    pid_t running = 0;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";

    // Tools > Options opens on its first page; the Spellcheck page is the
    // sixth.
    std::string options = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(options.empty()) << "Tools > Options showed no dialog";
    Xdo("key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab");
    std::string dialog = AddWordInTheDialog("Glorbix", dictionary);
    ASSERT_FALSE(dialog.empty()) << "the word was not added in the dialog";
    // OK: Enter in the list of user dictionaries; then OK in the Options.
    Xdo("key --delay 100 alt+u Return");
    ASSERT_TRUE(WaitForWindowGone(dialog));
    // Enter on the focused "Spellcheckers" button would open it again: the
    // focus goes to a box first (ticked and cleared), and Enter is OK.
    Xdo("windowfocus --sync " + options);
    Xdo("key --delay 100 alt+c alt+c Return");
    ASSERT_TRUE(WaitForWindowGone(options));
    EXPECT_TRUE(Holds(dictionary, "Glorbix"));
    EXPECT_TRUE(Holds(dictionary, "Quorvane"));

    // Added, then Cancel in the dialog: the dictionary as before. The
    // Options dialog opens on the page it was left on.
    options = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(options.empty());
    dialog = AddWordInTheDialog("Zorbquux", dictionary);
    ASSERT_FALSE(dialog.empty()) << "the second word was not added";
    Xdo("key --delay 100 Escape");
    ASSERT_TRUE(WaitForWindowGone(dialog));
    EXPECT_TRUE(WaitUntil([&] { return !Holds(dictionary, "Zorbquux"); })) << "Cancel kept the word";

    // Added and kept with OK, then Cancel in the Options dialog: undone too.
    Xdo("windowfocus --sync " + options);
    dialog = AddWordInTheDialog("Quaxplod", dictionary);
    ASSERT_FALSE(dialog.empty()) << "the third word was not added";
    Xdo("key --delay 100 alt+u Return");
    ASSERT_TRUE(WaitForWindowGone(dialog));
    EXPECT_TRUE(Holds(dictionary, "Quaxplod"));
    Xdo("windowfocus --sync " + options);
    Xdo("key --delay 100 Escape");
    ASSERT_TRUE(WaitForWindowGone(options));
    EXPECT_TRUE(WaitUntil([&] { return !Holds(dictionary, "Quaxplod"); })) << "the Options' Cancel kept the word";
    EXPECT_EQ(ReadText(dictionary), "Glorbix\r\nQuorvane\r\n");

    // The kept word is known: F7 finds nothing to ask about.
    Xdo("windowfocus --sync " + main);
    const std::string complete = KeysUntilWindow("ctrl+Home F7", "^Information$");
    ASSERT_FALSE(complete.empty()) << "F7 showed no closing message";
    EXPECT_TRUE(Xdo("search --onlyvisible --name \"Spellcheck - \"").empty());
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(complete));
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
