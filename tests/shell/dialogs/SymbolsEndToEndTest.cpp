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
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

std::string ReadSymbolsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(TProgramFixture, TheSymbolsWindowInsertsCharactersOfAFontByCodeAndFromTheGrid) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("symbols.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string symbols = KeysUntilWindow("ctrl+End alt+i y", "Symbols & Characters", std::string(), "Escape Escape");
    ASSERT_FALSE(symbols.empty()) << "Insert > Symbol showed no Symbols & Characters window";
    // Arial by its first letter; alpha and the Cyrillic Zhe by their
    // decimal codes, each inserted with Enter.
    Xdo("key --delay 100 alt+f A");
    for (const char* code : {"945", "1046"}) {
        Xdo("key --delay 100 alt+c End shift+Home");
        Xdo(std::string("type --delay 100 \"") + code + "\"");
        Xdo("key --delay 100 Return");
    }
    // In the grid: the first character (the space) and two to the right.
    Xdo("key --delay 100 alt+f Tab Home Right Right Return");
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(symbols)) << "Esc did not close the window";
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved-symbols.rtf", ReadSymbolsFile(file));
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TFontManager fonts(ANSI_CHARSET);
    TFontManager* const previous = FontManager;
    FontManager = &fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha\u03B1\u0416\"");
    for (Integer offset : {5, 6, 7}) {
        TCharFormat f;
        doc.GetCharFormatAtPos(0, offset, f);
        EXPECT_EQ(fonts.Entry(f[csFont]).GetName(fonts.Families()), "Arial") << "offset " << offset;
    }
    FontManager = previous;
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
    const std::string file =
        TextFile("special.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string symbols = KeysUntilWindow("ctrl+End alt+i y", "Symbols & Characters", std::string(), "Escape Escape");
    ASSERT_FALSE(symbols.empty()) << "Insert > Symbol showed no Symbols & Characters window";
    // The nonbreaking space is the fifth row, the long dash the first.
    Xdo("key --delay 100 ctrl+Tab Down Down Down Down Return Home Return");
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(symbols)) << "Esc did not close the window";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = ReadSymbolsFile(file);
    const std::string copy = TextFile("saved-special.rtf", saved);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TFontManager fonts(ANSI_CHARSET);
    TFontManager* const previous = FontManager;
    FontManager = &fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::string expected =
        "alpha^" + std::to_string(ccNoBreakSpace) + "^" + std::to_string(ccEmDash) + "\n";
    EXPECT_EQ(MainText(doc), expected) << saved;
    FontManager = previous;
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
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    // With the caret at the end the symbol is the leftmost dark ink below
    // the document's caption.
    Xdo("key --delay 100 ctrl+End");
    const TWindowGeometry geometry = WindowGeometry(main);
    int symbolX = -1, symbolY = -1;
    WaitForPixels(main, [&](const QImage& shown) {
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
    Xdo("mousemove --window " + main + " " + std::to_string(symbolX + 6) + " " + std::to_string(symbolY) +
        " click --repeat 2 --delay 80 1");
    const std::string symbols = WaitForWindow("^Symbols & Characters$");
    ASSERT_FALSE(symbols.empty()) << "the double click showed no Symbols & Characters window";
    Xdo("windowfocus --sync " + symbols);
    Xdo("key --delay 120 alt+e Escape");
    ASSERT_TRUE(WaitForWindowGone(symbols)) << "Esc did not close the window";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+End ctrl+v");
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string copy = TextFile("saved-field.rtf", ReadSymbolsFile(file));
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TFontManager fonts(ANSI_CHARSET);
    TFontManager* const previous = FontManager;
    FontManager = &fonts;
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
    FontManager = previous;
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
    const std::string file =
        TextFile("clipsymbol.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string symbols = KeysUntilWindow("ctrl+End alt+i y", "Symbols & Characters", std::string(), "Escape Escape");
    ASSERT_FALSE(symbols.empty()) << "Insert > Symbol showed no Symbols & Characters window";
    Xdo("key --delay 100 alt+f A");
    Xdo("key --delay 100 alt+c End shift+Home");
    Xdo("type --delay 100 \"937\"");
    Xdo("key --delay 100 alt+b");
    const std::string clip = library + "Symbols/Arial (#00937).rtf";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(clip); }, 30s)) << "no clip in the library's Symbols folder";
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(symbols)) << "Esc did not close the window";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", false));
    // Kept relative to the library's folder.
    const std::string recent = registry.ReadString("RecentClip").value_or(std::string());
    const std::string name = "Clip Library/Symbols/Arial (#00937).rtf";
    EXPECT_TRUE(recent.size() >= name.size() && recent.compare(recent.size() - name.size(), name.size(), name) == 0)
        << recent << ": the new clip is not the chosen one";
    registry.CloseKey();

    TFontManager fonts(ANSI_CHARSET);
    TFontManager* const previous = FontManager;
    FontManager = &fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, clip, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"\u03A9") << ReadSymbolsFile(clip);
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 0, f);
    EXPECT_EQ(fonts.Entry(f[csFont]).GetName(fonts.Families()), "Arial");
    FontManager = previous;
}

TEST_F(TProgramFixture, ASymbolGivenAHotKeyWithChangeIsInsertedByIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("symbolkey.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string symbols = KeysUntilWindow("ctrl+End alt+i y", "Symbols & Characters", std::string(), "Escape Escape");
    ASSERT_FALSE(symbols.empty()) << "Insert > Symbol showed no Symbols & Characters window";
    // Omega of Arial by its decimal code, then Change... and Ctrl+Alt+O.
    Xdo("key --delay 100 alt+f A");
    Xdo("key --delay 100 alt+c End shift+Home");
    Xdo("type --delay 100 \"937\"");
    const std::string dialog = KeysUntilWindow("alt+n", "^Hot Key$", symbols);
    ASSERT_FALSE(dialog.empty()) << "Change... showed no Hot Key dialog";
    Xdo("key --delay 120 ctrl+alt+o");
    // The key box takes Enter as a key: OK is clicked, at the right of the
    // bottom row of buttons.
    const TWindowGeometry g = WindowGeometry(dialog);
    Xdo("mousemove --window " + dialog + " " + std::to_string(g.Width - 125) + " " + std::to_string(g.Height - 19) +
        " click 1");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the Hot Key dialog";
    Xdo("windowfocus --sync " + symbols);
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(symbols)) << "Esc did not close the window";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+End ctrl+alt+o");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved-symbolkey.rtf", ReadSymbolsFile(file));
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TFontManager fonts(ANSI_CHARSET);
    TFontManager* const previous = FontManager;
    FontManager = &fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha\u03A9") << ReadSymbolsFile(copy);
    FontManager = previous;
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    EXPECT_EQ(holder.SymbolHotKeys, "Arial\t937\t" + std::to_string(MakeKeyCode(hkCtrl | hkAlt, 'O')));
}

}  // namespace
