// The Style dialog and the style editor tried as a new user would, on a
// virtual display through the X server (xdotool). The caret in a heading,
// Format > Style opens on "Heading 1"; Modify, Font, a size and a colour
// chosen from the keyboard, then OK in each dialog: every Heading 1
// paragraph of the document takes the new look and the other paragraphs
// keep theirs; one Ctrl+Z takes it back. The changed style survives a save
// as RTF and, written from it, as DOC and DOCX: our readers and the office
// suite (where it is installed) read Heading 1 at the new size. A tab stop
// given to Heading 1 through the style editor's Tabs... button is saved with
// the style and its paragraphs. A list that Heading 1 and Heading 2 share,
// changed through Heading 2's List... button, stays shared and changes for
// both styles' paragraphs; one Ctrl+Z takes it back.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/system/Memory.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

constexpr const char* kHeadings =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\f0\\fs24 Normal;}"
    "{\\s1\\sbasedon0\\snext0\\f0\\fs32\\b heading 1;}}"
    "\\pard\\plain\\s1\\f0\\fs32\\b First heading\\par"
    "\\pard\\plain\\s0\\f0\\fs24 Body one\\par"
    "\\pard\\plain\\s1\\f0\\fs32\\b Second heading\\par"
    "\\pard\\plain\\s0\\f0\\fs24 Body two\\par}";

// What the saved document shows: the size and colour of each paragraph's
// first letter and the size the Heading 1 style gives.
struct TLook {
    Integer Sizes[4] = {};
    Integer HeadingColors[2] = {};
    Integer StyleSize = 0;
};

TLook LookOf(TDoc& doc) {
    TLook look;
    for (Integer p = 0; p < 4 && p < doc.ParCount(); ++p) {
        TCharFormat f;
        doc.GetCharFormatAtPos(p, 1, f);
        look.Sizes[p] = f[csSize];
        if (p % 2 == 0) look.HeadingColors[p / 2] = f[csColor];
    }
    const Integer heading = doc.Styles->IndexOfDisplayName("Heading 1");
    if (heading >= 0) {
        TCharFormat f;
        doc.Styles->Get(heading)->GetEffectiveFormats(&f, nullptr, 0);
        look.StyleSize = f[csSize];
    }
    return look;
}

std::string WriteAs(TDoc& doc, Integer format, const std::string& name) {
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Format = format;
    doc.GetMainTextRange(request.Range);
    if (doc.WriteDocument(request) != 0) return std::string();
    return TProgramFixture::TextFile(
        name, std::string(reinterpret_cast<const char*>(memory.Data()), static_cast<std::size_t>(memory.Size())));
}

// The font size the office suite gives the paragraph style "Heading 1" of
// the file ("" when it finds none).
std::string OfficeSuiteHeadingSize(const std::string& path) {
    const std::string folder = SandboxFile("office");
    RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
               " --headless --convert-to fodt --outdir " + Quote(folder) + " " + Quote(path) + " 2>&1");
    const std::string base = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(folder + "/" + base.substr(0, base.find_last_of('.')) + ".fodt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string xml = bytes.str();
    for (std::size_t at = xml.find("<style:style "); at != std::string::npos; at = xml.find("<style:style ", at + 1)) {
        const std::size_t end = xml.find("</style:style>", at);
        const std::string element = xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // The DOC writer keeps the built-in name in lower case, as Word does.
        std::string head = element.substr(0, element.find('>'));
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head.find("style:name=\"heading_20_1\"") == std::string::npos) continue;
        const std::size_t size = element.find("fo:font-size=\"");
        if (size == std::string::npos) return std::string();
        return element.substr(size + 14, element.find('"', size + 14) - size - 14);
    }
    return std::string();
}

// Format > Style opened with the keys after `keys` (which put the caret
// in a paragraph of the style) and Modify pressed: the style editor, and
// the Style dialog in `styles`; empty (with the failure added) when one
// did not show.
std::string OpenTheStyleEditor(const TPerson& person, const std::string& keys, std::string& styles) {
    styles = person.Open(keys + " alt+o s", "^Style$", std::string(), "Escape Escape");
    if (styles.empty()) {
        ADD_FAILURE() << "Format > Style showed no Style dialog";
        return std::string();
    }
    const std::string editor = person.Shows("alt+m", "^Edit Style$", 80);
    if (editor.empty()) ADD_FAILURE() << "Modify showed no style editor";
    return editor;
}

// A dialog of the style editor opened by its button's keys and given the
// keyboard; empty (with the failure added) when it did not show.
std::string OpenFromTheEditor(const TPerson& person, const std::string& editor, const std::string& keys,
                              const std::string& name) {
    person.Focus(editor);
    const std::string dialog = person.Shows(keys, name, 80);
    if (dialog.empty()) ADD_FAILURE() << keys << " showed no " << name << " dialog";
    else person.Focus(dialog);
    return dialog;
}

// OK in the style editor and in the Style dialog: Enter on the focused
// button would press it again, so the keys go back to a box first, and
// Enter there reaches OK.
::testing::AssertionResult ClosesTheStyleDialogs(const TPerson& person, const std::string& editor,
                                                 const std::string& styles) {
    if (!person.ClosesWith(editor, "alt+b Return")) return ::testing::AssertionFailure() << "Enter did not close the style editor";
    if (!person.ClosesWith(styles, "alt+s Return")) return ::testing::AssertionFailure() << "Enter did not close the Style dialog";
    return ::testing::AssertionSuccess();
}

TEST_F(TProgramFixture, TheStyleDialogRedefinesHeadingOneInEveryParagraphAndOneUndoTakesItBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("headings.rtf", kHeadings);
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    // The caret goes into the first heading; Format > Style opens on its
    // style.
    std::string styles;
    const std::string editor = OpenTheStyleEditor(person, "ctrl+Home", styles);
    ASSERT_FALSE(editor.empty());
    const std::string font = OpenFromTheEditor(person, editor, "alt+f", "^Font Format$");
    ASSERT_FALSE(font.empty());
    person.Keys("alt+z End shift+Home");
    person.Type("20");
    // The colour palette dropped from the colour box: down from "Auto"
    // to a colour of its own.
    ASSERT_TRUE(person.Uses("alt+n alt+Down", "Color palette", "Down Down Down Return"))
        << "Alt+Down dropped no colour palette";
    ASSERT_TRUE(person.ClosesWith(font, "Return")) << "Enter did not close the Font Format dialog";
    ASSERT_TRUE(ClosesTheStyleDialogs(person, editor, styles));

    std::string copy;
    const auto saved = [&](TLook& look) {
        ASSERT_TRUE(person.Save()) << "the document was not saved";
        copy = TextFile("saved.rtf", person.SavedBytes());
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        ASSERT_EQ(MainParagraphs(doc).size(), 4u);
        look = LookOf(doc);
    };
    TLook changed;
    saved(changed);
    EXPECT_EQ(changed.Sizes[0], 40) << "the first heading takes the new size";
    EXPECT_EQ(changed.Sizes[2], 40) << "so does the second";
    EXPECT_EQ(changed.Sizes[1], 24) << "body text keeps its size";
    EXPECT_EQ(changed.Sizes[3], 24);
    EXPECT_NE(changed.HeadingColors[0], static_cast<Integer>(0xFF000000u)) << "the heading takes a colour";
    EXPECT_EQ(changed.HeadingColors[0], changed.HeadingColors[1]);
    EXPECT_EQ(changed.StyleSize, 40) << "the style itself is redefined";

    // The redefined style read back from DOC and DOCX written from the
    // saved file, by our readers and the office suite.
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        const bool office = std::system("command -v soffice >/dev/null 2>&1") == 0;
        if (office) {
            EXPECT_EQ(OfficeSuiteHeadingSize(copy), "20pt") << "RTF";
        }
        for (const auto& [format, name] : {std::pair{fiDoc, "headings.doc"}, std::pair{fiDocx, "headings.docx"}}) {
            const std::string path = WriteAs(doc, format, name);
            ASSERT_FALSE(path.empty()) << name;
            TDoc back(true);
            TRecordedPrompts backPrompts;
            ASSERT_TRUE(LoadFile(back, path, backPrompts)) << name;
            const TLook look = LookOf(back);
            EXPECT_EQ(look.StyleSize, 40) << name;
            EXPECT_EQ(look.Sizes[2], 40) << name;
            EXPECT_EQ(look.HeadingColors[1], changed.HeadingColors[1]) << name;
            if (office) {
                EXPECT_EQ(OfficeSuiteHeadingSize(path), "20pt") << name;
            }
        }
    }

    person.Keys("ctrl+z", 120);
    TLook undone;
    saved(undone);
    EXPECT_EQ(undone.Sizes[0], 32) << "one undo takes the headings back";
    EXPECT_EQ(undone.Sizes[2], 32);
    EXPECT_NE(undone.HeadingColors[0], changed.HeadingColors[0]);
    EXPECT_EQ(undone.StyleSize, 32) << "and the style";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, TheStyleEditorsTabsButtonGivesHeadingOneATabStop) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("tabbed.rtf", kHeadings);
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    std::string styles;
    const std::string editor = OpenTheStyleEditor(person, "ctrl+Home", styles);
    ASSERT_FALSE(editor.empty());
    const std::string tabs = OpenFromTheEditor(person, editor, "alt+t", "^Tabs$");
    ASSERT_FALSE(tabs.empty());
    // A stop at 2 (in the user's unit), right-aligned.
    const std::string position = person.Shows("alt+a", "Tab position", 80);
    ASSERT_FALSE(position.empty()) << "Add showed no Tab position dialog";
    person.Focus(position);
    person.Type("2");
    person.Keys("Return");
    ASSERT_TRUE(person.Closes(position));
    ASSERT_TRUE(person.ClosesWith(tabs, "alt+r Return")) << "Enter did not close the Tabs dialog";
    ASSERT_TRUE(ClosesTheStyleDialogs(person, editor, styles));
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string copy = TextFile("saved-tabbed.rtf", person.SavedBytes());
    EXPECT_EQ(person.Quit(60s), 0);

    TTabManager manager;
    TTabManager* const previous = TabManager;
    TabManager = &manager;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        const Integer heading = doc.Styles->IndexOfDisplayName("Heading 1");
        ASSERT_GE(heading, 0);
        TParFormat format;
        doc.Styles->Get(heading)->GetEffectiveFormats(nullptr, &format, 0);
        const TTabTable* table = manager.Table(format[psTabTable]);
        ASSERT_NE(table, nullptr) << "the style has stops of its own";
        ASSERT_EQ(table->Count(), 1);
        const Cardinal stop = table->Stop(0);
        EXPECT_EQ(TabStopKind(stop), tkRight);
        // 2 cm or 2 inches, as the unit is.
        EXPECT_TRUE(TabStopPosition(stop) == 1134 || TabStopPosition(stop) == 2880) << TabStopPosition(stop);
        EXPECT_EQ(manager.Table(doc.Par(2)->Format[psTabTable]), table) << "the second heading has the stop";
        EXPECT_EQ(manager.Table(doc.Par(1)->Format[psTabTable]), nullptr) << "body text has none";
    }
    TabManager = previous;
}

// Headings 1 and 2 on one outline list (level 1 "1.", level 2 "a.").
std::string SharedListHeadings() {
    std::string levels;
    for (int k = 0; k < 9; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "{\\listlevel\\levelnfc%d\\levelstartat1{\\leveltext\\'02\\'%02d.;}}",
                      k == 1 ? 4 : 0, k);
        levels += text;
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1" + levels +
           "\\listid100}}{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
           "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\ls1\\ilvl0\\f0\\fs32\\b heading 1;}"
           "{\\s2\\sbasedon0\\snext0\\ls1\\ilvl1\\f0\\fs28\\b heading 2;}}"
           "\\pard\\plain\\s1\\ls1\\ilvl0\\f0\\fs32\\b First\\par"
           "\\pard\\plain\\s2\\ls1\\ilvl1\\f0\\fs28\\b Second\\par}";
}

TEST_F(TProgramFixture, AListTwoStylesShareChangesForBothAndOneUndoTakesItBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("shared.rtf", SharedListHeadings());
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    // The caret in the Heading 2 paragraph: Style, Modify, List...
    std::string styles;
    const std::string editor = OpenTheStyleEditor(person, "ctrl+End", styles);
    ASSERT_FALSE(editor.empty());
    const std::string lists = OpenFromTheEditor(person, editor, "alt+l", "^List$");
    ASSERT_FALSE(lists.empty());
    // The second level starts at "e"; OK from the level list.
    person.Keys("alt+s End shift+Home");
    person.Type("e");
    person.Keys("alt+l Return");
    ASSERT_TRUE(person.Closes(lists)) << "Enter did not close the list dialog";
    ASSERT_TRUE(ClosesTheStyleDialogs(person, editor, styles));

    // The labels of the saved paragraphs.
    const auto saved = [&](std::vector<std::u16string>& labels) {
        ASSERT_TRUE(person.Save()) << "the document was not saved";
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, TextFile("saved-shared.rtf", person.SavedBytes()), prompts));
        doc.RenumberLists();
        labels.clear();
        for (Integer p = 0; p < 2 && p < doc.ParCount(); ++p) {
            std::u16string label = doc.Par(p)->GetListLabelText();
            while (!label.empty() && (label.back() == u'\t' || label.back() == u' ')) label.pop_back();
            labels.push_back(label);
        }
        const Integer heading1 = doc.Styles->IndexOfDisplayName("Heading 1");
        const Integer heading2 = doc.Styles->IndexOfDisplayName("Heading 2");
        ASSERT_GE(heading1, 0);
        ASSERT_GE(heading2, 0);
        EXPECT_EQ(doc.Styles->Get(heading1)->ListHandle(), doc.Styles->Get(heading2)->ListHandle())
            << "the styles still share one list";
    };
    std::vector<std::u16string> labels;
    saved(labels);
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"1.", u"e."})) << "the shared list changed";
    person.Keys("ctrl+z", 120);
    saved(labels);
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"1.", u"a."})) << "one undo takes it back";
    EXPECT_EQ(person.Quit(60s), 0);
}

}  // namespace
