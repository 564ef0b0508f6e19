// The Index dialog: the instruction it builds from each choice, the
// enabling of the right alignment and the leader, the columns ("Auto" for
// 0, none in a table), the language an instruction without one opens on,
// OK refused on an invalid columns value, and the preview's scrolling.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/fields/IndexFrm.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/text/Locale.h"

namespace {

// The conversion to UTF-8 lets the tables below hold plain narrow literals and lets a failure
// print the whole instruction.
std::string Built(const TIndexOptions& options, bool columnsAllowed) {
    return WideToUtf8(BuildIndexInstruction(options, columnsAllowed));
}

// The number after \y is the leader's row plus one: leader 0 gives \y1, 1 gives \y2 and 3 gives
// \y4. Both \e and \y need right-aligned numbers in an indented index, so the rows with Tab 0
// write neither, and the run-in row writes neither although its Tab and Leader are both 1.
TEST(IndexForm, TheInstructionIsBuiltFromTheChoices) {
    struct Case {
        const char* What;
        Integer Columns;
        Byte RunIn, Tab, Leader, Headings;
        // False stands for an index inside a table. It overrides Columns: the row that chooses 3
        // must still come out without \c.
        bool ColumnsAllowed;
        const char* Instruction;
    };
    const Case cases[] = {
        {"indented, two columns, headings, dotted right-aligned numbers", 2, 0, 1, 1, 1, true,
         "INDEX \\c \"2\" \\h \"A\" \\e \"\t\" \\y2 \\z \"1033\""},
        {"automatic columns write no \\c", 0, 0, 0, 1, 0, true, "INDEX \\z \"1033\""},
        {"columns in a table are not written", 3, 0, 0, 1, 0, false, "INDEX \\z \"1033\""},
        {"run-in writes \\r instead of \\e", 1, 1, 1, 1, 0, true, "INDEX \\c \"1\" \\r \\z \"1033\""},
        {"no leader", 0, 0, 1, 0, 0, true, "INDEX \\e \"\t\" \\y1 \\z \"1033\""},
        {"underscores", 0, 0, 1, 3, 0, true, "INDEX \\e \"\t\" \\y4 \\z \"1033\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TIndexOptions options;
        options.Columns = c.Columns;
        options.RunIn = c.RunIn;
        options.TabPageNumbers = c.Tab;
        options.Leader = c.Leader;
        options.Headings = c.Headings;
        // The language is the same in each row, so every expected text ends in \z "1033" and the
        // rows differ only in the choices under test.
        options.Language = 1033;
        EXPECT_EQ(Built(options, c.ColumnsAllowed), c.Instruction);
        // What is built parses back to what was chosen.
        TIndexOptions back;
        // Parsing goes into fresh options, so a value can only arrive through the instruction.
        // Alignment and leader are not compared, since a run-in instruction does not carry them:
        // the row with Tab 1 and Leader 1 has nothing to read them from.
        ParseIndexInstruction(BuildIndexInstruction(options, c.ColumnsAllowed), back);
        EXPECT_EQ(back.RunIn, c.RunIn);
        EXPECT_EQ(back.Headings, c.Headings);
        // A column count that was not written cannot come back: 3 chosen in a table parses as 0,
        // which is also the value for "Auto".
        EXPECT_EQ(back.Columns, c.ColumnsAllowed ? c.Columns : 0);
    }
}

TEST(IndexForm, TheControlsFollowTheType) {
    struct Case {
        const char* What;
        Byte RunIn, Tab;
        // Alignment depends on the type alone, the leader on the type and on alignment together.
        // Run-in therefore turns both off even where Tab is 1.
        bool AlignEnabled, LeaderEnabled;
    };
    const Case cases[] = {
        {"indented with right alignment", 0, 1, true, true},
        {"indented without it", 0, 0, true, false},
        {"run-in", 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TIndexOptions options;
        options.RunIn = c.RunIn;
        options.TabPageNumbers = c.Tab;
        options.Language = 1033;
        TIndexForm form(options, true);
        // The states are read straight after construction, so the form has to apply the enabling
        // rules when it opens and not only when a control changes.
        EXPECT_EQ(form.AlignNumChkBx.Enabled(), c.AlignEnabled);
        EXPECT_EQ(form.TabLeaderCmbBx.Enabled(), c.LeaderEnabled);
        EXPECT_EQ(form.RunInBtn.Checked(), c.RunIn != 0);
    }
    // Choosing run-in takes away what only an indented index has.
    TIndexOptions options;
    // Right alignment starts switched on, so that run-in has something to take away.
    options.TabPageNumbers = 1;
    options.Language = 1033;
    TIndexForm form(options, true);
    form.RunInBtn.Select();
    EXPECT_EQ(form.Data.RunIn, 1);
    EXPECT_FALSE(form.AlignNumChkBx.Enabled());
    EXPECT_FALSE(form.TabLeaderCmbBx.Enabled());
    // No \e appears although right alignment was on when run-in was chosen.
    EXPECT_EQ(Built(form.Data, true), "INDEX \\r \\z \"1033\"");
}

// Each row goes the whole way from text to control: the instruction is parsed into options, the
// form opens on them, and the checks read what the controls show.
TEST(IndexForm, TheColumnsAndTheLanguageOpenAsTheInstructionSays) {
    struct Case {
        const char* What;
        const char16_t* Instruction;
        bool ColumnsAllowed;
        // This is the text of the edit and not a number, because 0 columns must read "Auto". A
        // count above the range is brought down to its top, so 7 shows as 4.
        const char* ColumnsText;
        bool ColumnsEnabled;
        Integer Language;
    };
    // A Windows language id is 16 bits wide; the mask keeps the expected number to those bits
    // before it is compared with the one stored in the list.
    const Integer userLanguage = GetUserDefaultLangID() & 0xFFFF;
    const Case cases[] = {
        {"seven columns open as four", u"INDEX \\c \"7\" \\z \"1031\"", true, "4", true, 1031},
        {"no columns show Auto", u"INDEX \\z \"1033\"", true, "Auto", true, 1033},
        {"in a table the columns are off", u"INDEX \\c \"2\" \\z \"1033\"", false, "Auto", false, 1033},
        {"no language: the user's default", u"INDEX", true, "Auto", true, userLanguage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TIndexOptions options;
        ParseIndexInstruction(c.Instruction, options);
        TIndexForm form(options, c.ColumnsAllowed);
        EXPECT_EQ(form.ColUpDnEdt.Text(), c.ColumnsText);
        EXPECT_EQ(form.ColUpDnEdt.Enabled(), c.ColumnsEnabled);
        // The index is used in the next check to fetch an item, so a list with nothing selected
        // has to stop the test here.
        ASSERT_GE(form.LangCmbBx.ItemIndex(), 0);
        // Each list item carries its language id as its object. Comparing the id keeps the test
        // independent of how the language's name is displayed.
        EXPECT_EQ(form.LangCmbBx.Object(form.LangCmbBx.ItemIndex()), c.Language);
    }
    // "auto" typed in any case stores 0 and writes no \c.
    TIndexOptions options;
    // The form opens on 2 columns, so the 0 found afterwards can only come from the typed word.
    ParseIndexInstruction(u"INDEX \\c \"2\" \\z \"1033\"", options);
    TIndexForm form(options, true);
    form.ColUpDnEdt.SetText("AUTO");
    EXPECT_EQ(form.Data.Columns, 0);
    EXPECT_EQ(Built(form.Data, true), "INDEX \\z \"1033\"");
}

TEST(IndexForm, OkReplacesTheInstructionOnlyWithValidColumns) {
    struct Case {
        const char* What;
        const char* Columns;
        // The number is also the button's position in the form's button row, which the hook below
        // uses to click it.
        int Button;  // 0 OK, 1 Cancel
        bool Result;
        const char* Instruction;
    };
    const Case cases[] = {
        {"OK with three columns", "3", 0, true, "INDEX \\c \"3\" \\h \"A\" \\z \"1033\""},
        {"Cancel", "3", 1, false, "INDEX \\z \"1033\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The hook runs while the dialog shows, inside ExecuteIndexDialog, and so works on the
        // controls as a user would. Both rows make the same edits, so the untouched instruction
        // after Cancel shows that edits alone write nothing back.
        OnNextModalForm([&c](HWND wnd) {
            // The hook receives only a window handle. The cast yields null if some other form
            // opened, and the assertion then leaves the hook before a control is touched.
            auto* form = dynamic_cast<TIndexForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->ColUpDnEdt.SetText(c.Columns);
            form->HChkBx.SetChecked(true);
            form->Buttons->Buttons[c.Button]->Click();
        });
        // The queued answer is the same for both rows; what tells their results apart is the
        // button clicked in the hook.
        QueueModalAnswer(0);
        // The string is both input and output: the dialog opens on it and replaces it when OK
        // succeeds.
        WideString instruction = u"INDEX \\z \"1033\"";
        EXPECT_EQ(ExecuteIndexDialog(instruction, true, 2), c.Result);
        EXPECT_EQ(WideToUtf8(instruction), c.Instruction);
    }
    // Columns 9 are refused on OK and reported.
    ClearModalAnswers();
    TIndexOptions options;
    options.Language = 1033;
    TIndexForm form(options, true);
    form.ColUpDnEdt.SetText("9");
    // Showing the message uses up this answer. An empty queue after ValidateData therefore proves
    // that the message appeared, which the false result alone would not.
    QueueModalAnswer(1);  // the message about the number
    EXPECT_FALSE(form.ValidateData());
    EXPECT_FALSE(HasModalAnswer()) << "the invalid columns were reported";
    // 4 is the top of the range, the same value that a count of 7 opens as. The same form accepts
    // it after the refusal.
    form.ColUpDnEdt.SetText("4");
    EXPECT_TRUE(form.ValidateData());
}

// The preview shows the index an instruction makes of its sample, and
// nothing of the sample itself: indented with headings, or run in.
TEST(IndexForm, ThePreviewShowsTheIndexOfItsSample) {
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous = FontManager;
    // The global pointer is switched to the test's own manager before the document is built, so
    // the preview is made with that manager's fonts.
    FontManager = &fonts;
    struct Case {
        const char* What;
        const char16_t* Instruction;
        // These are only the first paragraphs of the preview; what follows them is checked by the
        // searches further down.
        std::vector<std::string> Start;
    };
    // With headings a letter stands in a paragraph of its own before its entries, so the second
    // letter follows right after Apple. Without them the first two paragraphs are entries.
    const Case cases[] = {
        {"indented with headings", u"INDEX \\h \"A\" \\z \"1033\"", {"A", "Apple, 1, 6, 11, 16, 21", "B"}},
        {"run in", u"INDEX \\r \\z \"1033\"", {"Apple, 1, 6, 11, 16, 21", "Banana, 4, 9, 14, 19, 24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        MakeIndexPreview(doc, c.Instruction, 5000);
        std::vector<std::string> texts;
        // GetStoryLastPar gives the index of the last paragraph and not a count, hence the loop up
        // to and including it.
        for (Integer i = 0; i <= doc.GetStoryLastPar(stMain); ++i) {
            const Integer length = doc.GetParLength(i);
            // The last position of a paragraph is its end mark, which is left out of the text. The
            // maximum keeps a length of 0 from becoming -1.
            texts.push_back(WideToUtf8(doc.GetTextW(TTextPart{i, 0, std::max<Integer>(length - 1, 0)}, 0)));
        }
        // The next line steps Start.size() paragraphs into the list, which must not run past its
        // end.
        ASSERT_GE(texts.size(), c.Start.size());
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.Start.size())), c.Start);
        // "Page text" belongs to the sample's body. Finding it in any paragraph would mean that
        // the sample was left in the document beside its index.
        for (const std::string& t : texts) EXPECT_EQ(t.find("Page text"), std::string::npos) << t;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Orchard, 4-7"), texts.end()) << "the page range";
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Peach, see Plum"), texts.end()) << "the cross-reference";
    }
    FontManager = previous;
}

// "Auto" columns preview as those of the caret's section, while OK still
// writes no columns; chosen columns and a table's lack of them stand. The
// preview's columns are equal, 144 twips apart.
TEST(IndexForm, AutoColumnsPreviewAsTheSectionsColumns) {
    struct Case {
        const char* What;
        Integer Columns;  // chosen, 0 for "Auto"
        bool Allowed;
        // The section's count matters only for "Auto" outside a table, and only when it is above
        // 1: a section of one column adds no \c to the preview.
        Integer SectionColumns;
        const char* Preview;
    };
    const Case cases[] = {
        {"auto in a section of three", 0, true, 3, "INDEX \\c \"3\" \\z \"1033\""},
        {"auto in a single column", 0, true, 1, "INDEX \\z \"1033\""},
        {"two chosen in a section of three", 2, true, 3, "INDEX \\c \"2\" \\z \"1033\""},
        {"in a table", 0, false, 3, "INDEX \\z \"1033\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TIndexOptions options;
        options.Language = 1033;
        options.Columns = c.Columns;
        TIndexForm form(options, c.Allowed, c.SectionColumns);
        EXPECT_EQ(WideToUtf8(form.PreviewInstruction()), c.Preview);
        // For "Auto" the preview's instruction and the stored one part ways: in a section of three
        // the preview says \c "3", while the form's data must still build an instruction without
        // \c.
        if (c.Columns == 0) {
            EXPECT_EQ(WideToUtf8(BuildIndexInstruction(form.Data, c.Allowed)), "INDEX \\z \"1033\"");
        }
    }
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous = FontManager;
    FontManager = &fonts;
    TDoc doc(true);
    MakeIndexPreview(doc, u"INDEX \\c \"3\" \\z \"1033\"", 5000);
    const TSection* columns = nullptr;
    // The document may hold sections of a single column as well, so the one with the index is
    // found by its column count. The pointer stays null if there is none.
    for (Integer i = 0; i < doc.Sections.Count(); ++i)
        if (doc.Sections[i]->Format.ColumnCount > 1) columns = doc.Sections[i];
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->Format.ColumnCount, 3) << "the preview's index stands in three columns";
    EXPECT_EQ(columns->Format.EqualColumns, 1);
    // A twip is 1/1440 inch, so 144 is a tenth of an inch and 720 is half an inch.
    EXPECT_EQ(columns->Format.ColumnSpacing, 144) << "equal columns 144 twips apart, not the section's 720";
    FontManager = previous;
}

// The preview is the sample's whole page, taller than its box: the bar
// scrolls it (what shows changes), and every change of a choice brings
// it back to the top.
TEST(IndexForm, ThePreviewScrollsAndAChoiceBringsItBackToTheTop) {
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous = FontManager;
    FontManager = &fonts;
    TIndexOptions options;
    options.Language = 1033;
    TIndexForm form(options, true, 1);
    // The picture is the visible part of the preview. Its size is the measure for every scroll
    // position below.
    const int width = form.PreviewBox.Picture.Width(), height = form.PreviewBox.Picture.Height();
    // With more than three box heights of content there are over two heights to scroll, so the
    // positions height / 2 and height used below are both within reach.
    ASSERT_GT(form.PreviewBox.ContentHeight(), 3 * height) << "the page is far taller than the box";
    EXPECT_TRUE(form.PreviewBox.Bar.Enabled());
    // Paints the preview from a given scroll position into a bitmap of its own and returns the
    // pixels, so two positions can be compared without moving the form's bar.
    const auto shown = [&](int top) {
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf24bit);
        picture.SetSize(width, height);
        form.PaintPreview(picture.Canvas().Handle(), RECT{0, 0, width, height}, top);
        std::vector<Byte> bytes;
        for (int y = 0; y < height; ++y) {
            const Byte* row = static_cast<const Byte*>(picture.ScanLine(y));
            // At 24 bits a pixel takes three bytes. Bitmap rows are padded to a multiple of four,
            // so a row 101 pixels wide has 303 bytes of pixels and one of padding; copying width *
            // 3 keeps the padding out of the comparison.
            bytes.insert(bytes.end(), row, row + width * 3);
        }
        return bytes;
    };
    EXPECT_NE(shown(0), shown(height / 2)) << "scrolled half a box down, other lines show";

    // The view is moved away from the top first, since otherwise the 0 expected after the change
    // would prove nothing.
    form.PreviewBox.Bar.SetPosition(height);
    EXPECT_EQ(form.PreviewBox.Top(), height);
    // The headings box stands here for any choice that changes the instruction: the new preview
    // must start from its top.
    form.HChkBx.SetChecked(true);
    EXPECT_EQ(form.PreviewBox.Top(), 0);
    FontManager = previous;
}

}  // namespace
