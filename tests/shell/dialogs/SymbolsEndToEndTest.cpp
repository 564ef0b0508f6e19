// The Symbols & Characters window tried as a new user would, on a virtual
// display through the X server (xdotool): Insert > Symbol, a font chosen
// by its first letter, a Greek and a Cyrillic letter typed by their codes
// and inserted with Enter, a character chosen in the grid with the arrows
// and inserted, Esc back to the document; saved as RTF the paragraph
// reads back with the three characters in that font (and the office suite
// reads the same text). A double click on a symbol of the document opens
// the window on that symbol's character and font, which "Send to
// Clipboard" copies, and "Add to Clip Library" makes a clip the Control
// Board's Clip Library page chooses and inserts. "Change..." gives a
// symbol a hot key, which then inserts it in the document and is kept in
// the settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/text/KeyCodes.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Files.h"
#include "platform/text/CharSets.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

std::string ReadSymbolsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The program started on the file and Insert > Symbol opened at the end of
// its text: the Symbols & Characters window, empty (with the failure
// added) when a step did not show.
std::string OpenSymbolsOn(TPerson& person, const std::string& file) {
    if (!person.Start(file)) return std::string();
    const std::string symbols = person.Open("ctrl+End alt+i y", "Symbols & Characters", std::string(), "Escape Escape");
    if (symbols.empty()) ADD_FAILURE() << "Insert > Symbol showed no Symbols & Characters window";
    return symbols;
}

// Arial chosen by its first letter and a character of it by its decimal
// code.
void ChooseArialByCode(const TPerson& person, const std::string& code) {
    person.Keys("alt+f A", 100);
    person.Keys("alt+c End shift+Home", 100);
    person.Type(code, 100);
}

// A document of "alpha" in Arial in the sandbox under the name.
std::string AlphaInArial(const std::string& name) {
    return TProgramFixture::TextFile(name, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
}

TEST_F(TProgramFixture, TheSymbolsWindowInsertsCharactersOfAFontByCodeAndFromTheGrid) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = AlphaInArial("symbols.rtf");
    TPerson person;
    const std::string symbols = OpenSymbolsOn(person, file);
    ASSERT_FALSE(symbols.empty());
    // Arial by its first letter; alpha and the Cyrillic Zhe by their
    // decimal codes, each inserted with Enter.
    // (A second A in the font list would go on to the next font of A.)
    person.Keys("alt+f A", 100);
    for (const char* code : {"945", "1046"}) {
        person.Keys("alt+c End shift+Home", 100);
        person.Type(code, 100);
        person.Keys("Return", 100);
    }
    // In the grid: the first character (the space) and two to the right.
    person.Keys("alt+f Tab Home Right Right Return", 100);
    ASSERT_TRUE(person.ClosesWith(symbols, "Escape", 120)) << "Esc did not close the window";
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    const std::string copy = TextFile("saved-symbols.rtf", ReadSymbolsFile(file));
    EXPECT_EQ(person.Quit(60s), 0);

    const TFontManagerInUse reading;
    const TFontManager& fonts = reading.Fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha\u03B1\u0416\"");
    for (Integer offset : {5, 6, 7}) {
        TCharFormat f;
        doc.GetCharFormatAtPos(0, offset, f);
        EXPECT_EQ(fonts.Entry(f[csFont]).GetName(fonts.Families()), "Arial") << "offset " << offset;
    }
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        const std::string folder = SandboxFile("office-symbols");
        RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
                   " --headless --convert-to txt:Text --outdir " + Quote(folder) + " " + Quote(copy) + " 2>&1");
        const std::string text = ReadSymbolsFile(folder + "/saved-symbols.txt");
        EXPECT_NE(text.find("alpha\xCE\xB1\xD0\x96\""), std::string::npos) << text;
    }
}

// The special characters by keys alone: Ctrl+Tab turns to the "Special
// Characters" page, the arrows choose a row and Enter inserts it; saved
// as RTF a nonbreaking space and an em dash follow the text.
TEST_F(TProgramFixture, TheSymbolsWindowInsertsSpecialCharactersFromTheirPage) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = AlphaInArial("special.rtf");
    TPerson person;
    const std::string symbols = OpenSymbolsOn(person, file);
    ASSERT_FALSE(symbols.empty());
    // The nonbreaking space is the fifth row, the long dash the first.
    person.Keys("ctrl+Tab Down Down Down Down Return Home Return", 100);
    ASSERT_TRUE(person.ClosesWith(symbols, "Escape", 120)) << "Esc did not close the window";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = ReadSymbolsFile(file);
    const std::string copy = TextFile("saved-special.rtf", saved);
    EXPECT_EQ(person.Quit(60s), 0);

    const TFontManagerInUse reading;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::string expected =
        "alpha^" + std::to_string(ccNoBreakSpace) + "^" + std::to_string(ccEmDash) + "\n";
    EXPECT_EQ(MainText(doc), expected) << saved;
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        const std::string folder = SandboxFile("office-special");
        RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
                   " --headless --convert-to txt:Text --outdir " + Quote(folder) + " " + Quote(copy) + " 2>&1");
        const std::string text = ReadSymbolsFile(folder + "/saved-special.txt");
        EXPECT_NE(text.find("alpha\xC2\xA0\xE2\x80\x94"), std::string::npos) << text;
    }
}

// A copyright sign in Arial as a SYMBOL field, large, in a text of Times
// New Roman: a double click on it opens the window on it, Alt+E sends it
// to the clipboard, Esc, and pasted after the text it is a copyright sign
// in Arial.
TEST_F(TProgramFixture, ADoubleClickOnASymbolOpensTheWindowOnItsCharacterAndFont) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "field.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}\\f0\\fs144 "
        "{\\field{\\*\\fldinst SYMBOL 169 \\\\f \"Arial\" \\\\s 72}{\\fldrslt\\f1\\fs144 \\u169?}}x\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    // With the caret at the end the symbol is the leftmost dark ink below
    // the document's caption.
    person.Keys("ctrl+End", 100);
    const TWindowGeometry geometry = WindowGeometry(person.Main());
    int symbolX = -1, symbolY = -1;
    WaitForPixels(person.Main(), [&](const QImage& shown) {
        const int top = DocumentCaptionY(GrabScreen(), geometry);
        symbolX = -1;
        for (int x = 10; top >= 0 && x < shown.width() - 30 && symbolX < 0; ++x)
            for (int y = top + 20; y < shown.height() - 60 && symbolX < 0; ++y) {
                const QRgb c = shown.pixel(x, y);
                if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80) symbolX = x, symbolY = y;
            }
        return symbolX >= 0;
    });
    ASSERT_GE(symbolX, 0) << "the symbol does not show";
    person.DoubleClick(person.Main(), symbolX + 6, symbolY);
    const std::string symbols = WaitForWindow("^Symbols & Characters$");
    ASSERT_FALSE(symbols.empty()) << "the double click showed no Symbols & Characters window";
    person.Focus(symbols);
    person.Keys("alt+e Escape", 120);
    ASSERT_TRUE(person.Closes(symbols)) << "Esc did not close the window";
    person.Focus();
    person.Keys("ctrl+End ctrl+v", 120);
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string copy = TextFile("saved-field.rtf", ReadSymbolsFile(file));
    EXPECT_EQ(person.Quit(60s), 0);

    const TFontManagerInUse reading;
    const TFontManager& fonts = reading.Fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::u16string text = MainParagraphs(doc).front();
    // After the text, the sign (the paste may put a space before it).
    std::u16string pasted = text.substr(text.find_last_of(u'x') + 1);
    pasted.erase(std::remove(pasted.begin(), pasted.end(), u' '), pasted.end());
    EXPECT_EQ(pasted, u"\u00A9") << "the copyright sign follows the text";
    TCharFormat f;
    doc.GetCharFormatAtPos(0, static_cast<Integer>(text.size()) - 1, f);
    EXPECT_EQ(fonts.Entry(f[csFont]).GetName(fonts.Families()), "Arial") << "in the symbol's font";
}

// With the Control Board on its Clip Library page: Insert > Symbol, the
// Omega of Arial by its code, Alt+B: the clip "Arial (#00937).rtf" is in
// the library's "Symbols" folder, holds the Omega in Arial and is the clip
// the page chose (kept as the recent clip).
TEST_F(TProgramFixture, AddToClipLibraryMakesASymbolClipThatThePageChooses) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string library = GetAppFolder(4) + "Clip Library/";
    CreateFolderPath(library);
    SetControlBoardShown(true);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true));
        registry.WriteInteger("ControlBoardTab", 6);  // the stored id of the Clip Library page
    }
    const std::string file = AlphaInArial("clipsymbol.rtf");
    TPerson person;
    const std::string symbols = OpenSymbolsOn(person, file);
    ASSERT_FALSE(symbols.empty());
    ChooseArialByCode(person, "937");
    person.Keys("alt+b", 100);
    const std::string clip = library + "Symbols/Arial (#00937).rtf";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(clip); }, 30s)) << "no clip in the library's Symbols folder";
    ASSERT_TRUE(person.ClosesWith(symbols, "Escape", 120)) << "Esc did not close the window";
    person.Focus();
    EXPECT_EQ(person.Quit(60s), 0);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", false));
    // Kept relative to the library's folder.
    const std::string recent = registry.ReadString("RecentClip").value_or(std::string());
    const std::string name = "Clip Library/Symbols/Arial (#00937).rtf";
    EXPECT_TRUE(recent.size() >= name.size() && recent.compare(recent.size() - name.size(), name.size(), name) == 0)
        << recent << ": the new clip is not the chosen one";
    registry.CloseKey();

    const TFontManagerInUse reading;
    const TFontManager& fonts = reading.Fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, clip, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"\u03A9") << ReadSymbolsFile(clip);
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 0, f);
    EXPECT_EQ(fonts.Entry(f[csFont]).GetName(fonts.Families()), "Arial");
}

TEST_F(TProgramFixture, ASymbolGivenAHotKeyWithChangeIsInsertedByIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = AlphaInArial("symbolkey.rtf");
    TPerson person;
    const std::string symbols = OpenSymbolsOn(person, file);
    ASSERT_FALSE(symbols.empty());
    // Omega of Arial by its decimal code, then Change... and Ctrl+Alt+O.
    ChooseArialByCode(person, "937");
    const std::string dialog = person.Open("alt+n", "^Hot Key$", symbols);
    ASSERT_FALSE(dialog.empty()) << "Change... showed no Hot Key dialog";
    person.Keys("ctrl+alt+o", 120);
    // The key box takes Enter as a key: OK is clicked, at the right of the
    // bottom row of buttons.
    const TWindowGeometry g = WindowGeometry(dialog);
    person.Click(dialog, g.Width - 125, g.Height - 19);
    ASSERT_TRUE(person.Closes(dialog)) << "OK did not close the Hot Key dialog";
    ASSERT_TRUE(person.ClosesWith(symbols, "Escape", 120)) << "Esc did not close the window";
    person.Focus();
    person.Keys("ctrl+End ctrl+alt+o", 120);
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    const std::string copy = TextFile("saved-symbolkey.rtf", ReadSymbolsFile(file));
    EXPECT_EQ(person.Quit(60s), 0);

    const TFontManagerInUse reading;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha\u03A9") << ReadSymbolsFile(copy);
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    EXPECT_EQ(holder.SymbolHotKeys, "Arial\t937\t" + std::to_string(MakeKeyCode(hkCtrl | hkAlt, 'O')));
}

}  // namespace
