// The Find/Replace window as the user drives it: Ctrl+F and Ctrl+H open it
// on the selected text, the Find box focused with its text selected, typed
// patterns run through its buttons on the active document, the histories,
// the options, the special-symbol menus, the format patterns' dialogs and
// closing.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandManager.h"
#include "dialogs/FindReplaceWindow.h"
#include "dialogs/FntFormat.h"
#include "dialogs/ParFormat.h"
#include "dialogs/styles/StyleNameFrm.h"
#include "document/model/CompoundFragment.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "language/ChooseLangForm.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinTypes.h"
#include "platform/text/CodePage.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/common/MessagePump.h"

using namespace qrv::test;

namespace {

constexpr Integer cmReplace = 3641;
// "Edit" "Flags": "&Find word at cursor".
constexpr Integer FindWordAtCursor = 0x08;

// Base for the tests below. The window, the form state, the two format patterns and the options
// are all global and outlive a test, so the constructor puts them back to a known start and the
// destructor hides the window and restores the two option values. The strings in pars become the
// paragraphs of the test's document.
struct TFindWindowFixture : TCommandDocFixture {
    TFindReplaceWindow& window = GetFindReplaceWindow();
    // The histories keep the setting's default of ten entries.
    const Integer savedDocsToKeep = Options.General.DocsToKeep;
    // Both saved values are member initialisers, so they are read before the constructor's body
    // changes the options. Reading them further down in the body would save the changed values and
    // leak them into later tests.
    const Integer savedEditFlags = Options.Edit.Flags;

    explicit TFindWindowFixture(const std::vector<std::string>& pars) : TCommandDocFixture(pars) {
        Options.General.DocsToKeep = 10;
        // Find and Replace open this window, not the Control Board's page.
        constexpr Integer findOnBoard = 0x200000;
        // Clears this one bit and leaves the other Edit flags as they were; the destructor puts
        // the whole word back.
        Options.Edit.Flags &= ~findOnBoard;
        // Opening fills the Find box from the document, as by default.
        Options.Edit.Flags |= FindWordAtCursor;
        // Hiding comes before the state is replaced, because closing the window also writes to
        // that state (its Visible flag and scope choice). In the other order the fresh state could
        // be altered again.
        window.Hide();
        GetFindReplaceForm() = TFindReplaceForm{};
        FindTextFlags = 0;
        FindFormat.Reset();
        ReplaceFormat.Reset();
        window.FindCmbBx.SetWideText(u"");
        window.ReplaceCmbBx.SetWideText(u"");
        // Laid out after the state, the formats and the box texts are reset, so the controls match
        // the fresh state and not what the previous test left behind.
        window.RefreshLayout(false);
        // A test that looks for words in the last message must not find those of an earlier test.
        MessageDlgInfo.Text.clear();
    }
    // A derived destructor runs before that of its base, so the window is already hidden when the
    // base's members go.
    ~TFindWindowFixture() {
        window.Hide();
        Options.General.DocsToKeep = savedDocsToKeep;
        Options.Edit.Flags = savedEditFlags;
    }

    // Empties the box first, so the result is the given text alone, then sends the characters as
    // keyboard input. The pump delivers them before the method returns; without it a button
    // clicked next would still read the empty box.
    void Type(TComboBox& box, const std::string& text) {
        box.SetWideText(u"");
        box.SetFocus();
        InjectText(text, box.Handle());
        PumpMessages();
    }
    // Describes the first selected range as "par:offset-par:offset", counted from 0 with the end
    // exclusive: the first "dog" in "cat dog cat dog" is "0:4-0:7". Without a selection the result
    // is empty. Further ranges are not shown, so a test of several ranges has to count them
    // itself.
    std::string Selected() const {
        if (!doc->HasSelection()) return "";
        const TDocRange& r = *doc->Selection->GetItem(0);
        return std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" +
               std::to_string(r.End.Par) + ":" + std::to_string(r.End.Offset);
    }
};

// Runs each row on a new fixture, so no row inherits the box text or options of the one before.
// The rows cross the source of the text (selection or caret) with the command and the option that
// allows filling the box.
TEST(FindReplaceWindow, CtrlFAndCtrlHOpenOneWindowOnTheSelectedTextOrTheWordAtTheCaret) {
    struct TCase {
        const char* Name;
        Integer Command;
        Integer SelStart, SelEnd;  // SelEnd < 0: the caret at SelStart
        const char* FindBox;
        bool ReplaceShown;
        bool FindWordAtCursor = true;  // the Edit option "&Find word at cursor"
    };
    // One character over the limit of 64. The words before it take 20 characters, so the row
    // selecting 20 to 85 covers exactly these 65, and the box is expected to stay empty, not to
    // hold a shortened text.
    const std::string longWord(65, 'x');
    const TCase cases[] = {
        {"selection", cmFind, 4, 9, "brown", false},
        {"word at the caret", cmReplace, 11, -1, "fox", true},
        {"selection past 64 characters", cmFind, 20, 85, "", false},
        {"selection, the option off", cmFind, 4, 9, "", false, false},
        {"word at the caret, the option off", cmReplace, 11, -1, "", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFindWindowFixture f({"the brown fox jumps " + longWord});
        // The fixture has just set this bit, so a row for the option being off must clear it here,
        // before the command runs and the box is filled.
        if (!c.FindWordAtCursor) Options.Edit.Flags &= ~FindWordAtCursor;
        if (c.SelEnd < 0) f.Caret(0, c.SelStart);
        else f.Select(0, c.SelStart, 0, c.SelEnd);
        GetCommandManager().Execute(c.Command);
        PumpMessages();
        // The fixture took its reference before the command ran; equal addresses show that neither
        // command makes a second window.
        EXPECT_EQ(&f.window, &GetFindReplaceWindow());
        EXPECT_TRUE(f.window.Visible());
        // The form state keeps its own Visible flag beside the window's, and the two must agree.
        EXPECT_TRUE(GetFindReplaceForm().Visible);
        EXPECT_EQ(qrv::FromWide(f.window.FindCmbBx.WideText(), CP_UI), c.FindBox);
        EXPECT_EQ(f.window.ReplaceCmbBx.Visible(), c.ReplaceShown);
        EXPECT_EQ(f.window.RplcAllBtn.Visible(), c.ReplaceShown);
        EXPECT_EQ(f.window.Caption(), "Find/Replace");
        EXPECT_NE(GetWindowExStyle(f.window.Handle()) & WS_EX_TOPMOST, 0u) << "the window stays on top";
    }
}

TEST(FindReplaceWindow, OpeningAgainFocusesTheFindBoxWithItsTextSelectedForTypingOver) {
    TFindWindowFixture f({"alpha beta gamma", ""});
    // Unlike Type, this neither clears the box nor sets the focus: the keys go wherever the focus
    // is. The returned text therefore equals the typed text just when the box had the focus and
    // its whole content was selected.
    const auto typeOver = [&](const std::string& text) {
        InjectText(text);
        PumpMessages();
        return qrv::FromWide(f.window.FindCmbBx.WideText(), CP_UI);
    };
    // Opened on the word at the caret; opened again while shown, after the
    // box was edited and its caret moved to the end, on that word again;
    // opened on no word, with the pattern of the last search.
    f.Caret(0, 0);
    GetCommandManager().Execute(cmFind);
    EXPECT_TRUE(f.window.FindCmbBx.Focused());
    EXPECT_EQ(f.window.FindCmbBx.SelLength(), 5);
    EXPECT_EQ(typeOver("beta"), "beta");
    f.window.FindCmbBx.SetSelection(4, 0);
    GetCommandManager().Execute(cmReplace);
    EXPECT_TRUE(f.window.FindCmbBx.Focused());
    EXPECT_EQ(qrv::FromWide(f.window.FindCmbBx.WideText(), CP_UI), "alpha");
    EXPECT_EQ(f.window.FindCmbBx.SelStart(), 0);
    EXPECT_EQ(f.window.FindCmbBx.SelLength(), 5);
    EXPECT_EQ(typeOver("gam"), "gam");
    f.window.FindNextBtn.Click();
    // In "alpha beta gamma" the third word starts at 11, so the three typed letters match 11 to
    // 14.
    EXPECT_EQ(f.Selected(), "0:11-0:14");
    // Paragraph 1 is empty, so there is no word to take and the box must keep "gam". Its selection
    // is cleared on the next line, so that the length of 3 checked afterwards can only come from
    // opening the window again.
    f.Caret(1, 0);
    f.window.FindCmbBx.SetSelection(0, 0);
    GetCommandManager().Execute(cmFind);
    EXPECT_EQ(f.window.FindCmbBx.SelLength(), 3);
    EXPECT_EQ(typeOver("x"), "x");
}

// The caret starts between x and y, and the pasted three characters grow to four, "a^tb". The "!"
// typed next shows where the caret ended up: at 1 + 4 = 5 it follows the b. A caret moved by the
// raw length, to 4, would give "xa^t!by".
TEST(FindReplaceWindow, APastedTabBecomesItsCaretCodeWithTheCaretAfterThePaste) {
    TFindWindowFixture f({"cat"});
    GetCommandManager().Execute(cmFind);
    TComboBox& box = f.window.FindCmbBx;
    box.SetWideText(u"xy");
    box.SetSelection(1, 0);
    WriteClipboardText(u"a\tb");
    InjectKeyDown(VK_CONTROL);
    InjectKey('V');
    InjectKeyUp(VK_CONTROL);
    InjectText("!");
    PumpMessages();
    EXPECT_EQ(box.WideText(), u"xa^tb!y");
}

// Each search goes on from the match before it: after "dog" at 4 to 7, "cat" is found at 8 and not
// at 0. The third search repeats "dog", which must leave two history entries with "dog" back on
// top.
TEST(FindReplaceWindow, FindNextSelectsTheTypedPatternAndTheHistoryKeepsTheNewestFirst) {
    TFindWindowFixture f({"cat dog cat dog"});
    GetCommandManager().Execute(cmFind);
    f.Type(f.window.FindCmbBx, "dog");
    f.window.FindNextBtn.Click();
    EXPECT_EQ(f.Selected(), "0:4-0:7");

    f.Type(f.window.FindCmbBx, "cat");
    // The key is queued for the box, so it has no effect until the messages are pumped.
    InjectKey(VK_RETURN, '\r', f.window.FindCmbBx.Handle());  // Enter clicks Find Next
    PumpMessages();
    EXPECT_EQ(f.Selected(), "0:8-0:11");
    f.Type(f.window.FindCmbBx, "dog");
    f.window.FindNextBtn.Click();
    ASSERT_EQ(f.window.FindCmbBx.Count(), 2) << "a repeated text moves to the top, not in twice";
    EXPECT_EQ(f.window.FindCmbBx.Item(0), "dog");
    EXPECT_EQ(f.window.FindCmbBx.Item(1), "cat");
    EXPECT_EQ(qrv::FromWide(f.window.FindCmbBx.WideText(), CP_UI), "dog");
}

TEST(FindReplaceWindow, ReplaceAllIsOneUndoStepAndReplaceGoesOnToTheNextMatch) {
    TFindWindowFixture f({"cat dog cat", "a cat"});
    GetCommandManager().Execute(cmReplace);
    f.Type(f.window.FindCmbBx, "cat");
    f.Type(f.window.ReplaceCmbBx, "lion");
    // Counted after the typing and just before the click, so that the difference is due to the
    // replacing alone: three replacements in two paragraphs must add one step.
    const Integer steps = f.doc->UndoHistory.Count();
    // The message box opens inside Click and is answered from this queue, so the answer has to be
    // there before the click.
    QueueModalAnswer(IDOK);  // the count of replacements
    f.window.RplcAllBtn.Click();
    EXPECT_NE(MessageDlgInfo.Text.find('3'), std::string::npos) << MessageDlgInfo.Text;
    EXPECT_EQ(f.Text(0), "lion dog lion");
    EXPECT_EQ(f.Text(1), "a lion");
    ASSERT_EQ(f.doc->UndoHistory.Count(), steps + 1);
    f.doc->Undo(true);
    EXPECT_EQ(f.Text(0), "cat dog cat");
    EXPECT_EQ(f.Text(1), "a cat");
    ASSERT_EQ(f.window.ReplaceCmbBx.Count(), 1);
    EXPECT_EQ(f.window.ReplaceCmbBx.Item(0), "lion");

    // The undo restored both paragraphs, so the search starts afresh from the beginning and
    // selects the first "cat". Replacing it with "lion" makes the text one character longer, which
    // moves the second "cat" from 8 to 9; hence the match at 9 to 12.
    f.Caret(0, 0);
    f.window.FindNextBtn.Click();
    f.window.RplcBtn.Click();
    EXPECT_EQ(f.Text(0), "lion dog cat");
    EXPECT_EQ(f.Selected(), "0:9-0:12") << "replace finds the next match";
}

// Find & Select All hides the window, leaving the selection in view, and
// the window's state says so.
TEST(FindReplaceWindow, FindAndSelectAllHidesTheWindow) {
    TFindWindowFixture f({"cat dog cat"});
    GetCommandManager().Execute(cmFind);
    f.Type(f.window.FindCmbBx, "cat");
    QueueModalAnswer(IDOK);  // the count of matches selected
    f.window.FindAllBtn.Click();
    PumpMessages();
    // The text holds "cat" twice, and each match becomes a selection range of its own.
    EXPECT_EQ(f.doc->Selection->GetCount(), 2);
    EXPECT_FALSE(f.window.Visible());
    EXPECT_FALSE(GetFindReplaceForm().Visible);
}

// Closing the window makes the next search of every open document start
// from its caret, not only the active one's.
TEST(FindReplaceWindow, ClosingStartsTheSearchOfEveryOpenDocumentAgain) {
    // The second document is a local object listed in the global dispatcher, so it must be taken
    // out again before the test returns, or the list would point to a dead object. The checks in
    // between are EXPECTs, which do not leave the function on failure, so the removal is reached.
    TFindWindowFixture f({"cat dog cat"});
    TDoc other(false);
    SetStoryText(other, {"dog cat"});
    TList<TDoc>& open = GetDocDispatcher().Docs;
    open.Add(f.doc.get());
    open.Add(&other);
    // Gives both documents an anchor at offset 1. After closing, the caret is moved to 4 and the
    // anchor asked for again: offset 4 means the old one had been dropped, while an anchor that
    // was kept would still say 1.
    for (TDoc* doc : {f.doc.get(), &other}) {
        doc->Caret = TDocPosition{0, 1, 0, 0};
        doc->EnsureSearchAnchor();
    }
    GetCommandManager().Execute(cmFind);
    f.window.CloseBtn.Click();
    PumpMessages();
    for (TDoc* doc : {f.doc.get(), &other}) {
        doc->Caret = TDocPosition{0, 4, 0, 0};
        doc->EnsureSearchAnchor();
        EXPECT_EQ(doc->SearchAnchor->GetItem(0)->Start.Offset, 4) << "the anchor was not reset";
    }
    open.Remove(&other);
    open.Remove(f.doc.get());
}

TEST(FindReplaceWindow, TheOptionsSetTheFindBitsAndWildcardsDisableWholeWords) {
    TFindWindowFixture f({"Cat cat"});
    GetCommandManager().Execute(cmFind);
    EXPECT_FALSE(f.window.MatchChkBx.Visible()) << "the options show in the more state only";
    f.window.MoreLessBtn.Click();
    EXPECT_EQ(f.window.MoreLessBtn.Caption(), "Less");
    ASSERT_TRUE(f.window.MatchChkBx.Visible());
    f.window.MatchChkBx.SetChecked(true);
    // Compared as a whole and not by its bit: the fixture set the flags to 0, so ticking this box
    // must set exact matching and nothing else.
    EXPECT_EQ(FindTextFlags, foExactMatch);
    f.Type(f.window.FindCmbBx, "cat");
    f.window.FindNextBtn.Click();
    EXPECT_EQ(f.Selected(), "0:4-0:7") << "exact match skips \"Cat\"";

    f.window.WholeWordsChkBx.SetChecked(true);
    // Wildcards untick and disable the whole-words box without clearing its bit in FindTextFlags.
    // That kept bit is what lets the tick return when wildcards are switched off, so the box's
    // look must not be written back to the flags while it is disabled.
    f.window.WildcardChkBx.SetChecked(true);
    EXPECT_FALSE(f.window.WholeWordsChkBx.Enabled());
    EXPECT_FALSE(f.window.WholeWordsChkBx.Checked());
    EXPECT_NE(FindTextFlags & foWholeWords, 0) << "the bit stays";
    f.window.WildcardChkBx.SetChecked(false);
    EXPECT_TRUE(f.window.WholeWordsChkBx.Checked());

    f.window.DirectionCmbBx.SetItemIndex(0);
    // Setting the index is followed by a direct call of the handler, whereas the check boxes above
    // update the flags through SetChecked alone.
    f.window.DirectionCmbBx.OnChange(f.window.DirectionCmbBx);
    EXPECT_NE(FindTextFlags & foBackward, 0);

    f.window.FindFmtChkBx.SetChecked(true);
    EXPECT_TRUE(f.window.FindFontBtn.Visible());
    EXPECT_EQ(f.window.FindFontBtn.Hint, "No font format specified to search for");
    // The Format box is still ticked here, so collapsing has something to undo: the box is hidden
    // and the state's FormatTicked must go off with it, or a format no longer in view would stay
    // part of the search.
    f.window.MoreLessBtn.Click();
    EXPECT_EQ(f.window.MoreLessBtn.Caption(), "More");
    EXPECT_FALSE(f.window.FindFmtChkBx.Visible());
    EXPECT_FALSE(GetFindReplaceForm().FormatTicked) << "collapsing unticks Format";
}

// Each box's format bar is four square buttons with the pictures of the
// font, paragraph, style and language commands, right-aligned under its box
// and clear of its "Format" box. (They were captioned buttons.)
TEST(FindReplaceWindow, TheFormatBarsAreTheCommandsPicturesRightAlignedUnderTheirBoxes) {
    TFindWindowFixture f({"cat"});
    GetCommandManager().Execute(cmReplace);
    TFindReplaceWindow& w = f.window;
    // The button toggles, so it is clicked only when the window is not yet in the more state.
    if (!w.MoreLessBtn.More()) w.MoreLessBtn.Click();
    w.FindFmtChkBx.SetChecked(true);
    w.RplcFmtChkBx.SetChecked(true);
    // The buttons stand in Bar from left to right as font, paragraph, style and language. The loop
    // below relies on that order, both for the trace's captions and for comparing a button with
    // its left neighbour.
    const struct {
        TComboBoxW& Box;
        TCheckBox& Format;
        std::array<TButton*, 4> Bar;
    } bars[] = {{w.FindCmbBx, w.FindFmtChkBx, {&w.FindFontBtn, &w.FindParBtn, &w.FindStyleBtn, &w.FindLangBtn}},
                {w.ReplaceCmbBx, w.RplcFmtChkBx, {&w.RplcFontBtn, &w.RplcParBtn, &w.RplcStyleBtn, &w.RplcLangBtn}}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.Format.Caption());
        for (int part = 0; part < FormatPatternPartCount; ++part) {
            const TButton& button = *bar.Bar[std::size_t(part)];
            SCOPED_TRACE(FormatPatternPartCaptions[part]);
            EXPECT_TRUE(button.Visible());
            EXPECT_NE(button.Picture(), nullptr);
            EXPECT_EQ(button.Caption(), "");
            EXPECT_EQ(button.Width(), button.Height());
            EXPECT_GE(button.Top(), bar.Box.Top() + bar.Box.Height()) << "under its box";
            EXPECT_GE(button.Left(), bar.Format.Left() + bar.Format.Width()) << "beside its Format box";
            // The buttons touch without a gap: since all are equally wide, a button's left edge is
            // its neighbour's left edge plus one width.
            if (part > 0) EXPECT_EQ(button.Left(), bar.Bar[std::size_t(part - 1)]->Left() + button.Width());
        }
        EXPECT_EQ(bar.Bar[3]->Left() + bar.Bar[3]->Width(), bar.Box.Left() + bar.Box.Width()) << "right-aligned";
    }
}

// More/Less carries two stacked chevrons in a white square before its
// caption: pointing up in the less state (their tips, one ink pixel each
// side of the middle, in their top rows), down in the more state. (The
// button had its caption alone.)
TEST(FindReplaceWindow, MoreAndLessShowTheirChevrons) {
    TFindWindowFixture f({"cat"});
    GetCommandManager().Execute(cmFind);
    TMoreLessButton& button = f.window.MoreLessBtn;
    for (const bool more : {false, true}) {
        SCOPED_TRACE(more ? "Less" : "More");
        // Clicked only when the state differs from the one wanted, as a click always flips it.
        // Note that more being true goes with the caption "Less", which names what the next click
        // does.
        if (button.More() != more) button.Click();
        ASSERT_EQ(button.Caption(), more ? "Less" : "More");
        TBitmap face;
        face.SetPixelFormat(TPixelFormat::pf32bit);
        face.SetSize(button.Width(), button.Height());
        // Painted into a bitmap of the button's own size, so the pixels can be read whatever is on
        // the screen.
        button.PaintWithGlyph(face.Canvas().Handle());
        const RECT glyph = button.GlyphRect(face.Canvas().Handle(), button.ClientRect());
        const int side = glyph.right - glyph.left;
        ASSERT_GE(side, 10);
        EXPECT_EQ(side % 2, 0);
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        // Per inked row of the square, the span from its first ink pixel
        // to its last.
        std::vector<int> spans;
        // Rows without ink add no span, so the vector lists the chevrons' rows from top to bottom
        // with the blank margins left out.
        for (int y = glyph.top; y < glyph.bottom; ++y) {
            int first = -1, last = -1;
            for (int x = glyph.left; x < glyph.right; ++x)
                if (face.Canvas().Pixel(x, y) == ink) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first >= 0) spans.push_back(last - first + 1);
        }
        // With a side of 10 this is 2 * (5 - 1) = 8 rows, four for each chevron. Chevrons sharing
        // a row would give fewer.
        ASSERT_EQ(spans.size(), static_cast<std::size_t>(2 * (side / 2 - 1)));
        const std::size_t arm = spans.size() / 2;
        for (std::size_t k = 0; k < 2; ++k) {
            // The first half of the spans is the upper chevron, the second half the lower. With 8
            // rows arm is 4: pointing up, the tips are rows 0 and 4 and the open ends rows 3 and
            // 7; pointing down, the two swap.
            const int tip = more ? spans[k * arm + arm - 1] : spans[k * arm];
            const int open = more ? spans[k * arm] : spans[k * arm + arm - 1];
            EXPECT_EQ(tip, 2) << "chevron " << k;
            EXPECT_GT(open, tip) << "chevron " << k;
        }
        // The caption follows the square.
        int captionInk = 0;
        // Counts dark pixels, whose three channels add up to less than 384, about half of the 765
        // of white. The two outermost pixels on the top, bottom and right are left out, so an edge
        // drawn there is not taken for caption text.
        for (int y = 2; y < face.Height() - 2; ++y)
            for (int x = glyph.right + 1; x < face.Width() - 2; ++x) {
                const COLORREF p = face.Canvas().Pixel(x, y);
                captionInk += GetRValue(p) + GetGValue(p) + GetBValue(p) < 384;
            }
        EXPECT_GT(captionInk, 10);
    }
}

TEST(FindReplaceWindow, NoVisibleControlCoversAnotherOnEitherPageInEitherState) {
    TFindWindowFixture f({"cat"});
    for (Integer command : {cmFind, cmReplace}) {
        GetCommandManager().Execute(command);
        // State 0 is the less state the fixture leaves, state 1 the more state. The click at the
        // end of the body switches between them, so after two rounds the window is collapsed again
        // for the next command.
        for (int state = 0; state < 2; ++state) {
            SCOPED_TRACE("command " + std::to_string(command) + " more " + std::to_string(state));
            TFindReplaceWindow& w = f.window;
            // In the more state both format bars show.
            if (state == 1) {
                w.FindFmtChkBx.SetChecked(true);
                w.RplcFmtChkBx.SetChecked(true);
                EXPECT_TRUE(w.FindLangBtn.Visible());
                // Its Format box is ticked for both commands, but on the Find page the Replace bar
                // must stay hidden all the same.
                EXPECT_EQ(w.RplcLangBtn.Visible(), command == cmReplace);
            }
            // Failure messages name controls by their place in this list, counted from 0: "2 and 8
            // overlap" means FindFmtChkBx and FindNextBtn. Add a new control of the window here,
            // or its position goes unchecked.
            const std::vector<TWinControl*> controls = {
                &w.FindCmbBx,   &w.ReplaceCmbBx,    &w.FindFmtChkBx, &w.RplcFmtChkBx,   &w.WholeWordsChkBx,
                &w.MatchChkBx,  &w.WildcardChkBx,   &w.DirectionCmbBx, &w.FindNextBtn,  &w.FindAllBtn,
                &w.RplcBtn,     &w.RplcAllBtn,      &w.CloseBtn,     &w.MoreLessBtn,    &w.FindSymbolBtn,
                &w.RplcSymbolBtn, &w.FindFontBtn,   &w.FindParBtn,   &w.FindStyleBtn,   &w.FindLangBtn,
                &w.RplcFontBtn, &w.RplcParBtn,      &w.RplcStyleBtn, &w.RplcLangBtn};
            const RECT client = w.ClientRect();
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const TWinControl& a = *controls[i];
                if (!a.Visible()) continue;
                EXPECT_LE(a.Top() + a.Height(), client.bottom) << i << " lies below the window's bottom";
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const TWinControl& b = *controls[j];
                    if (!b.Visible()) continue;
                    // Two rectangles are clear of each other when one ends at or before the start
                    // of the other, across or down. Touching is allowed: a control at 10 with
                    // width 20 and another at 30 are apart.
                    const bool apart = a.Left() + a.Width() <= b.Left() || b.Left() + b.Width() <= a.Left() ||
                                       a.Top() + a.Height() <= b.Top() || b.Top() + b.Height() <= a.Top();
                    EXPECT_TRUE(apart) << i << " and " << j << " overlap";
                }
            }
            w.MoreLessBtn.Click();
        }
    }
}

TEST(FindReplaceWindow, TheTabsChooseThePageAndCtrlTabTurnsIt) {
    TFindWindowFixture f({"cat"});
    TFindReplaceWindow& w = f.window;
    GetCommandManager().Execute(cmFind);
    EXPECT_EQ(w.PageControl.ActivePageIndex(), 0);
    EXPECT_FALSE(w.ReplaceCmbBx.Visible());
    EXPECT_FALSE(w.RplcAllBtn.Visible());
    // A click on the Replace tab.
    const RECT tab = w.PageControl.TabRect(1);
    // Sends the button press straight to the tab control, aimed at the middle of the tab.
    w.PageControl.Perform(WM_LBUTTONDOWN, 0, MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
    EXPECT_EQ(w.Page, 1);
    EXPECT_TRUE(w.ReplaceCmbBx.Visible());
    EXPECT_TRUE(w.RplcAllBtn.Visible());
    // Ctrl+Tab from the Find box back to the Find page.
    w.FindCmbBx.SetFocus();
    // Control is held down around the Tab key, since Tab alone would move the focus. The page must
    // turn while the Find box keeps the focus, so typing can go on.
    InjectKeyDown(VK_CONTROL);
    InjectKey(VK_TAB);
    InjectKeyUp(VK_CONTROL);
    ProcessQueuedMessages();
    EXPECT_EQ(w.Page, 0);
    EXPECT_FALSE(w.ReplaceCmbBx.Visible());
    EXPECT_TRUE(w.FindCmbBx.Focused());
    // Ctrl+H opens the Replace tab.
    GetCommandManager().Execute(cmReplace);
    EXPECT_EQ(w.PageControl.ActivePageIndex(), 1);
}

// The choice is offered for a selection over several paragraphs or of a whole word, such as "two"
// at 4 to 7. "tw" and "t" are too little, and with no selection there is nothing to offer. The two
// radio buttons and their label show and hide together.
TEST(FindReplaceWindow, TheSearchChoiceOffersTheSelectionAsScopeWhenItCouldBeOne) {
    struct Case {
        const char* What;
        Integer Sp, So, Ep, Eo;  // the selection (Sp -1: none)
        bool Choice;
    };
    const Case cases[] = {
        {"over two paragraphs", 0, 0, 1, 3, true},
        {"a whole word", 1, 4, 1, 7, true},
        {"part of a word", 1, 4, 1, 6, false},
        {"one character", 1, 4, 1, 5, false},
        {"nothing", -1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFindWindowFixture f({"cat one", "cat two", "cat three"});
        if (c.Sp >= 0) f.Select(c.Sp, c.So, c.Ep, c.Eo);
        else f.Caret(0, 0);
        GetCommandManager().Execute(cmReplace);
        EXPECT_EQ(f.window.SelRadBtn.Visible(), c.Choice);
        EXPECT_EQ(f.window.WholeDocRadBtn.Visible(), c.Choice);
        EXPECT_EQ(f.window.SearchScopeLbl2.Visible(), c.Choice);
        if (c.Choice) {
            EXPECT_EQ(f.window.SearchScopeLbl.Caption(), "");
        }
    }
}

// "one" is a whole word, which the test above shows is enough for the choice when the user
// selected it beforehand. Here the search itself selected it while the window was open, so it must
// neither bring up the choice nor limit the next search.
TEST(FindReplaceWindow, AMatchTheSearchSelectedIsNoScopeToChoose) {
    TFindWindowFixture f({"cat one", "cat two"});
    f.Caret(0, 0);
    GetCommandManager().Execute(cmFind);
    f.Type(f.window.FindCmbBx, "one");
    f.window.FindNextBtn.Click();
    ASSERT_TRUE(f.window.Visible());
    EXPECT_FALSE(f.window.SelRadBtn.Visible()) << "the found word is selected, not chosen as the scope";
    EXPECT_EQ(GetFindReplaceForm().ScopeChoice, TFindReplaceForm::NoScopeChoice);
}

TEST(FindReplaceWindow, TheSearchChoiceDecidesWhatReplaceAllCovers) {
    for (const bool wholeDocument : {false, true}) {
        SCOPED_TRACE(wholeDocument ? "whole document" : "selection");
        TFindWindowFixture f({"cat one", "cat two", "cat three"});
        // Covers the "cat" of the first two paragraphs and ends before the third, whose text
        // therefore tells the two scopes apart.
        f.Select(0, 0, 1, 3);
        GetCommandManager().Execute(cmReplace);
        ASSERT_TRUE(f.window.SelRadBtn.Visible());
        EXPECT_TRUE(f.window.SelRadBtn.Checked()) << "several paragraphs are the scope at first";
        if (wholeDocument) f.window.WholeDocRadBtn.Perform(WM_LBUTTONUP, 0, 0);
        f.Type(f.window.FindCmbBx, "cat");
        f.Type(f.window.ReplaceCmbBx, "dog");
        // Answers are used in the order the boxes open: with the selection as scope, the question
        // about the rest comes before the count. The whole document leaves no rest to ask about,
        // so one answer is enough.
        if (!wholeDocument) QueueModalAnswer(IDNO);  // the rest of the document is not searched
        QueueModalAnswer(IDOK);                      // the count of replacements
        f.window.RplcAllBtn.Click();
        // An answer left over means that a box did not appear. The queue is then emptied, so that
        // the leftover cannot answer a box of the next round.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
        f.window.CloseBtn.Click();
        EXPECT_EQ(GetFindReplaceForm().ScopeChoice, TFindReplaceForm::NoScopeChoice) << "hidden, it chooses nothing";
        EXPECT_EQ(f.Text(0), "dog one");
        EXPECT_EQ(f.Text(1), "dog two");
        EXPECT_EQ(f.Text(2), wholeDocument ? "dog three" : "cat three");
    }
}

TEST(FindReplaceWindow, CloseHidesTheWindowWhichOpensAgainAsTheSameOne) {
    TFindWindowFixture f({"cat"});
    GetCommandManager().Execute(cmFind);
    ASSERT_TRUE(f.window.Visible());
    f.window.CloseBtn.Click();
    PumpMessages();
    EXPECT_FALSE(f.window.Visible());
    EXPECT_FALSE(GetFindReplaceForm().Visible);
    GetCommandManager().Execute(cmFind);
    EXPECT_TRUE(f.window.Visible());
    // The key goes to the Find box and not to the window, so this also covers Esc while the user
    // is typing.
    InjectKey(VK_ESCAPE, 0, f.window.FindCmbBx.Handle());  // Esc clicks Close
    PumpMessages();
    EXPECT_FALSE(f.window.Visible());
}

// A pattern leaves out what it does not ask for: both format dialogs open
// with undefined values allowed, so their controls offer "Set Undefined
// State", and with the help of the font and paragraph dialogs.
TEST(FindReplaceWindow, TheFormatPatternDialogsAllowUndefinedValues) {
    TFindWindowFixture f({"cat"});
    GetCommandManager().Execute(cmFind);
    f.window.MoreLessBtn.Click();
    f.window.FindFmtChkBx.SetChecked(true);
    PumpMessages();
    const std::pair<TButton*, Integer> buttons[] = {{&f.window.FindFontBtn, 9000}, {&f.window.FindParBtn, 10000}};
    for (const auto& [button, topic] : buttons) {
        SCOPED_TRACE(button->Caption());
        bool undefinedAllowed = false;
        Integer helpTopic = 0;
        // Runs while the dialog is open, before the queued answer closes it, so its controls can
        // still be read. A dialog of neither type leaves both variables at their start values and
        // fails the checks below.
        OnNextModalForm([&](HWND form) {
            TWinControl* shown = TWinControl::FromHandle(form);
            if (auto* font = dynamic_cast<TFontFormatForm*>(shown)) {
                undefinedAllowed = font->FontSizeEdt.PopupMenu == &font->UndefMenu;
                helpTopic = font->HelpTopic();
            }
            if (auto* par = dynamic_cast<TParFormatForm*>(shown)) {
                undefinedAllowed = par->AlignCmbBx.PopupMenu == &par->SetUndefValPopupMenu;
                helpTopic = par->HelpTopic();
            }
        });
        // Answer 2 is Cancel. If the click opened no dialog the answer would remain, which
        // HasModalAnswer reports below.
        QueueModalAnswer(2);
        button->Click();
        EXPECT_TRUE(undefinedAllowed);
        EXPECT_EQ(helpTopic, topic);
        EXPECT_FALSE(HasModalAnswer());
    }
    // Collapses the shared window again, which also unticks its Format box.
    f.window.MoreLessBtn.Click();
}

// Each box's "Add special symbol" menu offers the caret codes the box
// takes; the chosen one replaces the box's selected text.
TEST(FindReplaceWindow, TheSpecialSymbolMenuPutsTheCaretCodeOverTheSelectedText) {
    // Box is 0 for Find and 1 for Replace. The selection is set in "abc" before the menu opens:
    // start 1 and length 1 mark the b, so the tab code gives "a^tc", while length 0 merely inserts
    // at the start given. Where a key has no entry in the menu, Esc closes it and the text must
    // stay as it was.
    struct Case {
        const char* What;
        Byte Box;
        std::vector<int> Keys;  // pressed in the menu
        int SelStart, SelLength;
        std::u16string Text;  // the box's text afterwards, from "abc"
    };
    const Case cases[] = {
        {"the Find box's Any Character by its key", 0, {'Y'}, 3, 0, u"abc^?"},
        {"the Find box's last row", 0, {VK_END, VK_RETURN}, 0, 0, u"^Labc"},
        {"the Replace box's last row is the clipboard", 1, {VK_END, VK_RETURN}, 3, 0, u"abc^c"},
        {"the Replace box's row before it the found text", 1, {VK_END, VK_UP, VK_RETURN}, 3, 0, u"abc^&"},
        {"the Replace box has no Any Character", 1, {'Y', VK_ESCAPE}, 3, 0, u"abc"},
        {"the selected text gives way", 0, {'T'}, 1, 1, u"a^tc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFindWindowFixture f({"cat"});
        GetCommandManager().Execute(c.Box == 0 ? cmFind : cmReplace);
        TComboBox& box = c.Box == 0 ? static_cast<TComboBox&>(f.window.FindCmbBx) : f.window.ReplaceCmbBx;
        TButton& button = c.Box == 0 ? f.window.FindSymbolBtn : f.window.RplcSymbolBtn;
        ASSERT_TRUE(button.Visible());
        box.SetWideText(u"abc");
        box.SetSelection(c.SelStart, c.SelLength);
        bool shown = false;
        OnNextModalForm([&](HWND popup) {
            shown = true;
            // A letter is sent as its virtual key together with its lower-case character, 'Y' with
            // 'y'. The other keys, such as End and Enter, carry no character.
            for (int key : c.Keys) InjectKey(key, key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : 0, popup);
        });
        button.Click();
        // Drops the callback in case no menu opened. It holds references to this round's locals
        // and must not be run by a later form.
        OnNextModalForm(nullptr);
        EXPECT_TRUE(shown);
        EXPECT_EQ(box.WideText(), c.Text);
    }
    TFindWindowFixture f({"cat"});
    GetCommandManager().Execute(cmFind);
    EXPECT_FALSE(f.window.RplcSymbolBtn.Visible()) << "the Find page has no Replace box";
}

// The style and language buttons of a format bar set the pattern's style
// and language, which their hints then name; the font dialog keeps the
// pattern's language.
TEST(FindReplaceWindow, TheStyleAndLanguageButtonsSetThePatternAndItsHints) {
    TFindWindowFixture f({"cat"});
    // The document needs a style of this name before the style button can set it. The list takes
    // over the object, so quote is empty after the move.
    auto quote = std::make_unique<TStyle>(f.doc->Styles.get());
    quote->StoredName = quote->DisplayName = "Quote";
    quote->BaseStyle = -1;
    f.doc->Styles->Add(std::move(quote));
    GetCommandManager().Execute(cmReplace);
    TFindReplaceWindow& w = f.window;
    EXPECT_EQ(w.FindStyleBtn.Hint, "No style specified to search for");
    EXPECT_EQ(w.RplcLangBtn.Hint, "No language specified to mark found text with");

    // Fills in the name while the dialog is open; the answer 1 queued below then accepts it as OK
    // would.
    OnNextModalForm([](HWND form) {
        if (auto* names = dynamic_cast<TStyleNameForm*>(TWinControl::FromHandle(form))) names->Edt.SetText("Quote");
    });
    QueueModalAnswer(1);
    w.FindStyleBtn.Click();
    EXPECT_EQ(FindFormat.StyleName, "Quote");
    EXPECT_EQ(w.FindStyleBtn.Hint, "Search for \"Quote\" style");

    // Starts at the value for no choice, so that a callback that never ran, or one that found an
    // empty list, is caught by the ASSERT below. The last language listed is taken, so the test
    // does not depend on which languages there are.
    Cardinal chosen = NoLanguageChosen;
    OnNextModalForm([&chosen](HWND form) {
        auto* languages = dynamic_cast<TChooseLangForm*>(TWinControl::FromHandle(form));
        if (languages == nullptr || languages->LangLstBx.Count() == 0) return;
        languages->LangLstBx.SetItemIndex(languages->LangLstBx.Count() - 1);
        chosen = languages->Chosen();
    });
    QueueModalAnswer(1);
    w.RplcLangBtn.Click();
    ASSERT_NE(chosen, NoLanguageChosen) << "the dialog lists languages";
    EXPECT_EQ(ReplaceFormat.CharPattern[csLanguage], static_cast<Integer>(chosen));
    EXPECT_NE(w.RplcLangBtn.Hint.find("Mark found text with the \""), AnsiString::npos) << w.RplcLangBtn.Hint;

    // Accepts the font dialog with nothing changed. Its result goes into the same character
    // pattern that holds the language, so a dialog that rebuilt the pattern from its own controls
    // alone would lose it.
    QueueModalAnswer(1);
    w.RplcFontBtn.Click();
    EXPECT_EQ(ReplaceFormat.CharPattern[csLanguage], static_cast<Integer>(chosen)) << "the font dialog keeps it";
}

}  // namespace
