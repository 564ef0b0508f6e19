// The Font Format and Paragraph Format dialogs tried as a new user would,
// on a virtual display through the X server (xdotool). A word selected
// from the keyboard, Ctrl+D, Alt+Z and a size typed, Alt+I, Enter: saved as
// RTF the word reads back at that size in italics and the rest as it was
// (and the office suite, where it is installed, reads a run of 18 pt
// italics), and so it does saved as DOCX; one Ctrl+Z takes both back; on its Spacing page, reached with
// Ctrl+Tab, the word is expanded and raised. Ctrl+Shift+G, a left indent, a
// space before and double line spacing typed and chosen from the keyboard,
// Enter: saved as RTF the paragraph reads back with all three (and so does
// the office suite); one Ctrl+Z takes them back. Format > Tabs from the menu keys: a decimal stop with a
// dotted leader added and a second stop added and deleted, Enter: saved as
// RTF the paragraph reads back with the one stop (and the office suite
// reads a dotted decimal stop); the dialog opened again clears every stop;
// each Ctrl+Z takes one dialog's change back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/TabManager.h"
#include "platform/registry/Registry.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

struct TWordFormat {
    Integer Size = 0;
    Integer Italic = 0;
    bool operator==(const TWordFormat&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TWordFormat& f) {
    return os << "{size " << f.Size << ", italic " << f.Italic << "}";
}

// The office suite's flat document of the file (empty when it read none).
std::string OfficeSuiteFlatDocument(const std::string& path) {
    const std::string folder = SandboxFile("office");
    RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
               " --headless --convert-to fodt --outdir " + Quote(folder) + " " + Quote(path) + " 2>&1");
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(folder + "/" + name.substr(0, name.find_last_of('.')) + ".fodt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Whether the office suite reads a run of that size in italics from the
// file (its flat document holds text properties with both).
bool OfficeSuiteReadsSizedItalics(const std::string& path, const std::string& size) {
    const std::string xml = OfficeSuiteFlatDocument(path);
    for (std::size_t at = xml.find("<style:text-properties"); at != std::string::npos;
         at = xml.find("<style:text-properties", at + 1)) {
        const std::string element = xml.substr(at, xml.find('>', at) - at);
        if (element.find("fo:font-size=\"" + size + "\"") != std::string::npos &&
            element.find("fo:font-style=\"italic\"") != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(TProgramFixture, TheFontDialogSetsASizeAndItalicsThatOneUndoTakesBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("font.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta gamma\\par}");
    // The dialog runs on the person's keys: not the test mode's queued
    // answers.
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    const std::string main = person.Main();
    // The document takes the keys once a click went in: Ctrl+D is pressed
    // until the dialog shows.
    const std::string dialog = person.Open("ctrl+Home ctrl+shift+Right ctrl+d", "Font Format");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+D showed no Font Format dialog";
    person.Keys("alt+z End shift+Home", 80);
    person.Type("18", 80);
    person.Keys("alt+i Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";

    // The first and the last word of a copy of the saved file (the program
    // keeps its file open).
    std::string copy;
    const auto read = [&](const std::string& path, const std::string& name, TWordFormat& first, TWordFormat& last) {
        copy = TextFile(name, ReadWholeFile(path));
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        ASSERT_EQ(MainParagraphs(doc).front(), u"alpha beta gamma");
        TCharFormat f;
        doc.GetCharFormatAtPos(0, 2, f);
        first = {f[csSize], f[csItalic]};
        doc.GetCharFormatAtPos(0, 13, f);
        last = {f[csSize], f[csItalic]};
    };
    const bool office = std::system("command -v soffice >/dev/null 2>&1") == 0;
    TWordFormat first, last;
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    read(file, "saved.rtf", first, last);
    EXPECT_EQ(first, (TWordFormat{36, 1})) << "the word takes the size and italics";
    EXPECT_EQ(last, (TWordFormat{24, 0})) << "the other words stay";
    if (office) {
        EXPECT_TRUE(OfficeSuiteReadsSizedItalics(copy, "18pt"));
    }

    // Saved as DOCX, the word keeps both; the office suite reads them too.
    const std::string docx = SandboxFile("font.docx");
    // Save As makes the file empty first and then puts the whole document
    // in its place.
    ASSERT_TRUE(person.SavesAs(docx, "F12")) << "the document was not saved as DOCX";
    const std::string docxStamp = FileStamp(docx);
    read(docx, "saved-font.docx", first, last);
    EXPECT_EQ(first, (TWordFormat{36, 1})) << "the DOCX word has the size and italics";
    EXPECT_EQ(last, (TWordFormat{24, 0}));
    if (office) {
        EXPECT_TRUE(OfficeSuiteReadsSizedItalics(copy, "18pt")) << "the office suite reads them from the DOCX";
    }

    person.Focus(main);
    person.Keys("ctrl+z ctrl+s", 120);
    ASSERT_TRUE(WaitForFileWritten(docx, docxStamp)) << "the document was not saved";
    read(docx, "undone-font.docx", first, last);
    EXPECT_EQ(first, (TWordFormat{24, 0})) << "one undo takes both back";
    EXPECT_EQ(person.Quit(60s), 0);
}

// Whether the office suite reads a paragraph indented by one inch with 12
// points before and double line spacing from the file.
bool OfficeSuiteReadsIndentAndSpacing(const std::string& path) {
    const std::string xml = OfficeSuiteFlatDocument(path);
    for (std::size_t at = xml.find("<style:paragraph-properties"); at != std::string::npos;
         at = xml.find("<style:paragraph-properties", at + 1)) {
        const std::string element = xml.substr(at, xml.find('>', at) - at);
        if (element.find("fo:margin-left=\"1in\"") != std::string::npos &&
            element.find("fo:margin-top=\"0.1665in\"") != std::string::npos &&
            element.find("fo:line-height=\"200%\"") != std::string::npos)
            return true;
    }
    return false;
}

struct TParagraphSpacing {
    Integer LeftIndent = 0;
    Integer SpaceBefore = 0;
    Integer LineSpacing = 0;
    Integer LineSpacingMode = 0;
    bool operator==(const TParagraphSpacing&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TParagraphSpacing& p) {
    return os << "{left " << p.LeftIndent << ", before " << p.SpaceBefore << ", line " << p.LineSpacing << "/"
              << p.LineSpacingMode << "}";
}

TEST_F(TProgramFixture, TheParagraphDialogSetsIndentAndSpacingThatOneUndoTakesBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("paragraph.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta gamma\\par}");
    // A user whose locale measures in inches, on the person's keys.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    TPerson person;
    const bool started = person.Start(file);
    unsetenv("LC_ALL");
    ASSERT_TRUE(started) << "the main window did not show";
    const std::string dialog = person.Open("ctrl+shift+g", "Paragraph Format");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+Shift+G showed no Paragraph Format dialog";
    // One inch from the left, 12 points before, double line spacing (two
    // rows down from "Single").
    person.Keys("alt+l End shift+Home", 80);
    person.Type("1", 80);
    person.Keys("alt+b End shift+Home", 80);
    person.Type("12", 80);
    person.Keys("alt+s Down Down Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";

    std::string copy;
    const auto saved = [&](TParagraphSpacing& spacing) {
        ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
        copy = TextFile("saved-paragraph.rtf", person.SavedBytes());
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        const TParFormat& f = doc.Par(0)->Format;
        spacing = {f[psLeftIndent], f[psSpaceBefore], f[psLineSpacing], f[psLineSpacingMode]};
    };
    TParagraphSpacing spacing;
    saved(spacing);
    EXPECT_EQ(spacing, (TParagraphSpacing{1440, 240, 480, 1}));
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        EXPECT_TRUE(OfficeSuiteReadsIndentAndSpacing(copy));
    }
    person.Keys("ctrl+z", 120);
    saved(spacing);
    EXPECT_EQ(spacing, (TParagraphSpacing{0, 0, 240, 1})) << "one undo takes all three back";
    EXPECT_EQ(person.Quit(60s), 0);
}

// The saved file's first paragraph, read from a copy: its space before
// and the size of its second character, in twips and half-points.
std::pair<Integer, Integer> SavedSpaceAndSize(const std::string& file) {
    const std::string copy = TProgramFixture::TextFile("saved-copy.rtf", ReadWholeFile(file));
    TDoc doc(true);
    TRecordedPrompts prompts;
    if (!LoadFile(doc, copy, prompts)) return {-1, -1};
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 1, f);
    return {doc.Par(0)->Format[psSpaceBefore], f[csSize]};
}

// "12" typed in the Paragraph dialog's Before box shows as "12 pt" once Tab
// leaves the box, just as "12 pt" typed does; OK applies 12 points. (The
// typed text stayed without its unit.)
TEST_F(TProgramFixture, ANumberTypedInTheParagraphDialogShowsItsUnitOnceTheFocusLeaves) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("before.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    const std::string main = person.Main();
    const std::string dialog = person.Open("ctrl+shift+g", "Paragraph Format", main);
    ASSERT_FALSE(dialog.empty()) << "Ctrl+Shift+G showed no Paragraph Format dialog";
    // Tab goes on to the line spacing list, which shows no caret.
    const auto typedThenTab = [&](const char* text) {
        person.Keys("alt+b End shift+Home", 80);
        person.Type(text, 80);
        person.Keys("Tab", 80);
        return person.Settled(dialog);
    };
    const QImage bare = typedThenTab("12");
    const QImage full = typedThenTab("12 pt");
    ASSERT_FALSE(full.isNull());
    EXPECT_TRUE(bare == full) << "\"12\" did not show as \"12 pt\"";
    person.Keys("Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(SavedSpaceAndSize(file).first, 240) << "12 points before were not applied";
    EXPECT_EQ(person.Quit(60s), 0);
}

// Grow and Shrink to the next size (Ctrl+Shift+. and Ctrl+Shift+,) step
// through the user's font sizes: with 8, 13 and 20 pt, 12 pt grows to 13
// and then shrinks to 8. (They stepped through the default sizes, 12 to 14.)
TEST_F(TProgramFixture, GrowAndShrinkFontStepThroughTheUsersFontSizes) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        // The sizes in half-points, each 8 hexadecimal digits, low byte first.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\General", true));
        registry.WriteString("FontSizes", "100000001A00000028000000");
    }
    const std::string file = TextFile("sizes.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    const std::string main = person.Main();
    person.Keys("ctrl+Home shift+End ctrl+shift+period", 100);
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(SavedSpaceAndSize(file).second, 26) << "12 pt did not grow to 13";
    person.Keys("ctrl+shift+comma", 100);
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(SavedSpaceAndSize(file).second, 16) << "13 pt did not shrink to 8";
    EXPECT_EQ(person.Quit(60s), 0);
}

// The Spacing page from the keyboard: Ctrl+Tab to it, Alt+S and Down for
// "Expanded" (1 pt), Alt+L and Down for "Upper" (3 pt), Enter: the word
// reads back spaced and raised.
TEST_F(TProgramFixture, TheFontDialogsSpacingPageSpacesAndRaisesTheWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("spacing.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    const std::string main = person.Main();
    const std::string dialog = person.Open("ctrl+Home ctrl+shift+Right ctrl+d", "Font Format");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+D showed no Font Format dialog";
    person.Keys("ctrl+Tab alt+s Down alt+l Down Return", 100);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    const std::string copy = TextFile("saved-spacing.rtf", person.SavedBytes());
    EXPECT_EQ(person.Quit(60s), 0);
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    TCharFormat word, rest;
    doc.GetCharFormatAtPos(0, 2, word);
    doc.GetCharFormatAtPos(0, 8, rest);
    EXPECT_EQ(word[csSpacing], 20);
    EXPECT_EQ(word[csOffset], 3);
    EXPECT_EQ(rest[csSpacing], 0) << "the other word stays";
    EXPECT_EQ(rest[csOffset], 0);
}

// The stops of the first paragraph of a saved RTF file.
std::vector<Cardinal> SavedTabStops(const std::string& rtf) {
    TTabManager tabs;
    TTabManager* const previous = TabManager;
    TabManager = &tabs;
    std::vector<Cardinal> stops;
    TDoc doc(true);
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(doc, rtf, prompts));
    if (const TTabTable* table = tabs.Table(doc.Par(0)->Format[psTabTable])) stops = table->Stops();
    TabManager = previous;
    return stops;
}

// Whether the office suite reads a decimal stop with a dotted leader from
// the RTF file.
bool OfficeSuiteReadsDottedDecimalStop(const std::string& rtf) {
    const std::string xml = OfficeSuiteFlatDocument(rtf);
    for (std::size_t at = xml.find("<style:tab-stop "); at != std::string::npos;
         at = xml.find("<style:tab-stop ", at + 1)) {
        const std::string element = xml.substr(at, xml.find('>', at) - at);
        if (element.find("style:type=\"char\"") != std::string::npos &&
            element.find("style:leader-text=\".\"") != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(TProgramFixture, TheTabsDialogSetsADottedDecimalStopThatOneUndoTakesBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("tabs.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\tab 12.5\\par}");
    // A user whose locale measures in inches, on the person's keys.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    TPerson person;
    const bool started = person.Start(file);
    unsetenv("LC_ALL");
    ASSERT_TRUE(started) << "the main window did not show";
    // Format > Tabs... through the menu's access keys.
    const auto openTabs = [&] {
        const std::string dialog = person.Open("alt+o t", "^Tabs$", std::string(), "Escape Escape");
        EXPECT_FALSE(dialog.empty()) << "Format > Tabs showed no Tabs dialog";
        return dialog;
    };
    // A stop added: Alt+A, the position typed, Enter.
    const auto addStop = [&](const std::string& inches) {
        person.Keys("alt+a", 80);
        const std::string position = WaitForWindow("Tab position", 30s);
        ASSERT_FALSE(position.empty()) << "Add showed no Tab position dialog";
        person.Focus(position);
        person.Type(inches, 80);
        person.Keys("Return", 80);
        ASSERT_TRUE(person.Closes(position));
    };
    std::string dialog = openTabs();
    ASSERT_FALSE(dialog.empty());
    addStop("2");
    // Decimal with dots, then a stop at 3 inches added and deleted again.
    person.Keys("alt+e alt+2", 80);
    addStop("3");
    person.Keys("alt+d Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";

    std::string copy;
    const auto saved = [&] {
        EXPECT_TRUE(person.SaveHere()) << "the document was not saved";
        copy = TextFile("saved-tabs.rtf", person.SavedBytes());
        return SavedTabStops(copy);
    };
    EXPECT_EQ(saved(), (std::vector<Cardinal>{MakeTabStop(2880, tkDecimal, 1)}));
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        EXPECT_TRUE(OfficeSuiteReadsDottedDecimalStop(copy));
    }
    // Every stop cleared in the dialog; each Ctrl+Z takes one dialog back.
    dialog = openTabs();
    ASSERT_FALSE(dialog.empty());
    person.Keys("alt+d Return", 80);
    ASSERT_TRUE(person.Closes(dialog));
    EXPECT_TRUE(saved().empty()) << "Delete and OK clear the stops";
    person.Keys("ctrl+z", 120);
    EXPECT_EQ(saved(), (std::vector<Cardinal>{MakeTabStop(2880, tkDecimal, 1)})) << "one undo brings the stop back";
    person.Keys("ctrl+z", 120);
    EXPECT_TRUE(saved().empty()) << "one more undo takes the first dialog back";
    EXPECT_EQ(person.Quit(60s), 0);
}

}  // namespace
