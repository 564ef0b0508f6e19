// The bullets-and-numbering dialog tried as a new user would, on a virtual
// display through the X server (xdotool): three paragraphs selected,
// Format > List, the simple numbered scheme chosen from the keyboard, OK:
// saved as RTF the paragraphs read "1.", "2.", "3."; the second one demoted
// from its context menu indents and reads "a)", the third "2.". A simple
// bulleted list whose bullet is picked in the symbol chooser by its font's
// first letter and its code is saved with that character in that font.
// Choose Symbol Bullet from the context menu changes the bullet of the
// whole list when all of it is selected, else of the caret's paragraph
// alone. An outline level set not to restart after a higher level, to
// legal numbering and to right-aligned numbers keeps these in the saved
// RTF and in DOCX written from it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

struct TLabelled {
    std::u16string Label;
    Integer LeftIndent = 0;
};

// The label (without its follower) and left indent of each paragraph of
// the saved file.
std::vector<TLabelled> SavedLabels(const std::string& path) {
    std::vector<TLabelled> out;
    TDoc doc(true);
    TRecordedPrompts prompts;
    if (!LoadFile(doc, path, prompts)) return out;
    doc.RenumberLists();
    for (Integer p = 0; p < 3 && p < doc.ParCount(); ++p) {
        std::u16string label = doc.Par(p)->GetListLabelText();
        while (!label.empty() && (label.back() == u'\t' || label.back() == u' ')) label.pop_back();
        const Integer left = doc.Par(p)->Format[psLeftIndent];
        out.push_back({label, left == UndefinedAttr ? 0 : left});
    }
    return out;
}

TEST_F(TProgramFixture, TheListDialogNumbersThreeParagraphsAndASecondLevelLettersItsItem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("list.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par beta\\par gamma\\par}");
    std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = KeysUntilWindow("ctrl+Home shift+Down shift+Down shift+End alt+o l",
                                               "^Bullets and Numbering$", std::string(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Format > List showed no Bullets and Numbering dialog";
    Xdo("key --delay 80 alt+m Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";

    const auto saved = [&]() {
        Xdo("windowfocus --sync " + main);
        Xdo("key --delay 120 ctrl+s");
        EXPECT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
        stamp = FileStamp(file);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return SavedLabels(TextFile("saved.rtf", bytes.str()));
    };
    const std::vector<TLabelled> numbered = saved();
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(numbered[0].Label, u"1.");
    EXPECT_EQ(numbered[1].Label, u"2.");
    EXPECT_EQ(numbered[2].Label, u"3.");

    // The second paragraph one level down, from its context menu.
    Xdo("key --delay 120 ctrl+Home Down Menu");
    Xdo("key --delay 200 n e");
    const std::vector<TLabelled> demoted = saved();
    ASSERT_EQ(demoted.size(), 3u);
    EXPECT_EQ(demoted[0].Label, u"1.");
    EXPECT_EQ(demoted[1].Label, u"a)");
    EXPECT_GT(demoted[1].LeftIndent, demoted[0].LeftIndent) << "the second level indents";
    EXPECT_EQ(demoted[2].Label, u"2.");
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// The installed fonts for reading the saved file back.
struct TListFontsInUse {
    TListFontsInUse() : Previous(FontManager) { FontManager = &Fonts; }
    ~TListFontsInUse() { FontManager = Previous; }
    TFontManager Fonts{ANSI_CHARSET};
    TFontManager* Previous;
};

std::string ReadListFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(TProgramFixture, ASymbolPickedInTheListDialogIsSavedAsTheBulletInItsFont) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("bullets.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par beta\\par gamma\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = KeysUntilWindow("ctrl+Home shift+Down shift+Down shift+End alt+o l",
                                               "^Bullets and Numbering$", std::string(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Format > List showed no Bullets and Numbering dialog";
    // Simple bulleted, then Symbol...
    Xdo("key --delay 80 alt+u");
    const std::string chooser = KeysUntilWindow("alt+s", "^Symbols & Characters$", dialog, std::string());
    ASSERT_FALSE(chooser.empty()) << "Symbol... showed no symbol chooser";
    // Arial by its first letter, the black diamond by its decimal code, OK.
    Xdo("key --delay 100 alt+f A");
    Xdo("key --delay 100 alt+c End shift+Home");
    Xdo("type --delay 100 \"9830\"");
    Xdo("key --delay 100 Return");
    ASSERT_TRUE(WaitForWindowGone(chooser)) << "Enter did not close the chooser";
    Xdo("windowfocus --sync " + dialog);
    // Out of the Symbol button into the indent box: Enter is OK's.
    Xdo("key --delay 80 alt+x Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved-bullets.rtf", ReadListFile(file));
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    {
        const TListFontsInUse fonts;
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        doc.RenumberLists();
        ASSERT_GE(doc.ParCount(), 3);
        for (Integer p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const TAutoList* list = doc.Par(p)->GetList();
            ASSERT_NE(list, nullptr) << "the paragraph is in a list";
            EXPECT_EQ(list->GetListKind(), 0);
            const TListLevel& level = list->Levels[0];
            EXPECT_EQ(level.LevelText, u"\u2666");
            ASSERT_NE(level.CharFormat[csFont], UndefinedAttr) << "the bullet has a font of its own";
            EXPECT_EQ(fonts.Fonts.Entry(level.CharFormat[csFont]).GetName(fonts.Fonts.Families()), "Arial");
        }
    }
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        const std::string folder = SandboxFile("office-bullets");
        RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
                   " --headless --convert-to fodt --outdir " + Quote(folder) + " " + Quote(copy) + " 2>&1");
        // Its bullet level: the diamond, in Arial.
        const std::string xml = ReadListFile(folder + "/saved-bullets.fodt");
        const std::size_t bullet = xml.find("text:bullet-char=\"\xE2\x99\xA6\"");
        ASSERT_NE(bullet, std::string::npos) << "the office suite reads no diamond bullet";
        const std::size_t end = xml.find("</text:list-level-style-bullet>", bullet);
        const std::size_t font = xml.find("fo:font-family=\"Arial\"", bullet);
        EXPECT_TRUE(font != std::string::npos && font < end) << "the office suite reads the bullet's font";
    }
}


// The bullet character and font of each of the first three paragraphs of
// the saved file (empty for a paragraph outside a list).
struct TSavedBullet {
    std::u16string Text;
    AnsiString Font;
    Cardinal List = 0;
};

std::vector<TSavedBullet> SavedBullets(const std::string& path) {
    std::vector<TSavedBullet> out;
    const TListFontsInUse fonts;
    TDoc doc(true);
    TRecordedPrompts prompts;
    if (!LoadFile(doc, path, prompts)) return out;
    for (Integer p = 0; p < 3 && p < doc.ParCount(); ++p) {
        const TAutoList* list = doc.Par(p)->GetList();
        if (list == nullptr) {
            out.push_back({});
            continue;
        }
        const TListLevel& level = list->Levels[0];
        const Integer font = level.CharFormat[csFont];
        out.push_back({level.LevelText,
                       font == UndefinedAttr ? AnsiString() : fonts.Fonts.Entry(font).GetName(fonts.Fonts.Families()),
                       list->Handle()});
    }
    return out;
}

TEST_F(TProgramFixture, ChooseSymbolBulletChangesTheWholeListOrGivesTheCaretsParagraphItsOwn) {
    // Numbers, so that the context menu is not the spelling check's.
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("chosen.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 10\\par 20\\par 30\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    // The three paragraphs bulleted and selected.
    Xdo("key --delay 120 ctrl+Home shift+Down shift+Down shift+End ctrl+shift+b");
    // Choose Symbol Bullet from the list group of the context menu; in the
    // chooser Arial by its first letter (unless it opens on Arial) and a
    // character by its code.
    const auto choose = [&](const std::string& code, bool pickArial) {
        const std::string chooser = KeysUntilWindow("Menu e y", "^Symbols & Characters$", main, "Escape Escape");
        if (chooser.empty()) return false;
        if (pickArial) Xdo("key --delay 100 alt+f A");
        Xdo("key --delay 100 alt+c End shift+Home");
        Xdo("type --delay 100 \"" + code + "\"");
        Xdo("key --delay 100 Return");
        return WaitForWindowGone(chooser);
    };
    const auto saved = [&]() {
        EXPECT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
        return SavedBullets(TextFile("saved-chosen.rtf", ReadListFile(file)));
    };
    ASSERT_TRUE(choose("9830", true)) << "Choose Symbol Bullet showed no chooser that closed with Enter";
    const std::vector<TSavedBullet> whole = saved();
    ASSERT_EQ(whole.size(), 3u);
    for (const TSavedBullet& b : whole) {
        EXPECT_EQ(b.Text, u"\u2666");
        EXPECT_EQ(b.Font, "Arial");
        EXPECT_EQ(b.List, whole[0].List) << "one list";
    }

    // The caret in the second paragraph alone: only it gets the spade.
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+Home Down");
    ASSERT_TRUE(choose("9824", false)) << "Choose Symbol Bullet showed no chooser that closed with Enter";
    const std::vector<TSavedBullet> one = saved();
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[0].Text, u"\u2666");
    EXPECT_EQ(one[1].Text, u"\u2660");
    EXPECT_EQ(one[1].Font, "Arial");
    EXPECT_EQ(one[2].Text, u"\u2666");
    EXPECT_NE(one[1].List, one[0].List) << "a list of its own";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

TEST_F(TProgramFixture, AnOutlineLevelsRestartLegalNumberingAndAlignmentAreSavedAsRtfAndDocx) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("outline.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par beta\\par gamma\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = KeysUntilWindow("ctrl+Home shift+Down shift+Down shift+End alt+o l",
                                               "^Bullets and Numbering$", std::string(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Format > List showed no Bullets and Numbering dialog";
    // Outline, level 2 numbered; restart off, legal numbering on, the
    // number right-aligned (the box after the follower's); OK from the level
    // list.
    Xdo("key --delay 100 alt+o alt+l Down alt+n");
    Xdo("key --delay 100 alt+r alt+g");
    Xdo("key --delay 100 alt+w Tab End");
    Xdo("key --delay 100 alt+l Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved-outline.rtf", ReadListFile(file));
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    const std::string rtf = ReadListFile(copy);
    for (const char* word : {"\\levelnorestart", "\\levellegal", "\\leveljc2"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word;
    TDoc saved(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(saved, copy, prompts));
    const std::vector<Byte> docx = WriteDocToMemory(saved, fiDocx);
    ASSERT_FALSE(docx.empty());
    const std::string docxFile = TextFile("saved-outline.docx", std::string(docx.begin(), docx.end()));
    TDoc written(true);
    TRecordedPrompts docxPrompts;
    ASSERT_TRUE(LoadFile(written, docxFile, docxPrompts));
    for (TDoc* doc : {&saved, &written}) {
        SCOPED_TRACE(doc == &saved ? "RTF" : "DOCX");
        ASSERT_GE(doc->ParCount(), 3);
        const TAutoList* list = doc->Par(0)->GetList();
        ASSERT_NE(list, nullptr) << "the paragraphs are in a list";
        EXPECT_EQ(list->GetListKind(), 2) << "an outline";
        const TListLevel& second = list->Levels[1];
        EXPECT_FALSE(list->IsLevelBullet(1));
        EXPECT_EQ(second.NoRestart, 1);
        EXPECT_EQ(second.LegalNumbering, 1);
        EXPECT_EQ(second.Alignment, 2);
        EXPECT_EQ(list->Levels[2].LegalNumbering, 0) << "the other levels keep theirs";
    }
}

}  // namespace
