// The Go To window's rules: how a typed number, a step back ("-2") or on
// ("+3") and an empty edit pick the item; what counts as a page, section,
// paragraph, line, note and table of a document opened from RTF, and
// which one the caret is in; and the window driven through its controls:
// the caret goes there, the edit keeps its sign, the buttons follow the
// kind, and the page kind leaves the list in the draft views.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "commands/CommandManager.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/windows/GoToFrm.h"
#include "dialogs/windows/GoToTargets.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "platform/gui/TestHooks.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/common/Sandbox.h"

using namespace qrv::test;

namespace {

// The outer group stays open here, so each text built on this head must end with a closing brace.
// It must also go on with a backslash or a brace: a digit straight after fs24 would be read as
// part of the font size.
const std::string GoToRtfHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24";

// Ten pages, each one paragraph "Pk".
std::string TenPagesRtf() {
    std::string rtf = GoToRtfHead + "\\pard P1\\par";
    // The first paragraph needs no break before it; each later one starts a new page, so page k
    // holds paragraph k - 1 in the document's count from 0.
    for (int k = 2; k <= 10; ++k) rtf += "\\pard\\pagebb P" + std::to_string(k) + "\\par";
    return rtf + "}";
}

// Paragraphs 0..6: a heading whose body (1, 2) is collapsed, an empty
// paragraph (4), a table of one row (5, 6 and its row end 7), two
// sections, two footnotes and an endnote.
const std::string StructureRtf =
    GoToRtfHead +
    "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
    "\\pard\\s1\\outlinelevel0 Chapter\\par"
    "\\pard\\s0 Hidden one\\par"
    "\\pard\\s0 Hidden two\\par"
    "\\pard\\s1\\outlinelevel0 Next{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} first}}\\par"
    "\\pard\\s0\\par"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
    "\\pard\\s0 After{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} second}}\\sect"
    "\\pard\\s0 Last{\\super\\chftn{\\footnote\\ftnalt\\pard\\plain\\fs20{\\super\\chftn} end}}\\par}";

struct TGoToManagersScope {
    TGoToManagersScope() { CreateSharedManagers(); }
    ~TGoToManagersScope() { FreeSharedManagers(); }
    // A copy would free the shared managers a second time when it went out of scope.
    TGoToManagersScope(const TGoToManagersScope&) = delete;
    TGoToManagersScope& operator=(const TGoToManagersScope&) = delete;
};

// A document opened from RTF as the command target, the options put back
// afterwards.
struct TGoToDoc {
    // The order of the members matters. The managers come first, so they exist before the document
    // is made and are freed after it is gone; the target follows the document because it takes its
    // pointer.
    TGoToManagersScope managers;
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};
    TOptions savedOptions = Options;

    explicit TGoToDoc(const std::string& rtf) {
        const std::string path = SandboxFile("goto.rtf");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it. Binary mode keeps the bytes as written.
        std::ofstream(path, std::ios::binary) << rtf;
        TDocOpeningOptions opening;
        opening.FileName = path;
        AnsiString message;
        // An EXPECT, because gtest's ASSERT macros return from the function and cannot be used in
        // a constructor. After a failed load the test therefore goes on and its later checks may
        // fail too.
        EXPECT_TRUE(doc->Load(opening, SilentLoadPrompts(message))) << message;
        doc->CloseFile();
        Caret(0, 0);
    }
    // The body runs before the members are destroyed, so the window is hidden while its document
    // and the managers still exist. Clearing the answers keeps one left over by a failed test from
    // answering a box in the next.
    ~TGoToDoc() {
        GetGoToForm().Hide();
        Options = savedOptions;
        ClearModalAnswers();
    }
    TGoToDoc(const TGoToDoc&) = delete;
    TGoToDoc& operator=(const TGoToDoc&) = delete;

    // Moves the caret in the document itself, without the window, to give a check its starting
    // point.
    void Caret(Integer par, Integer offset) {
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(par, offset, -1, 0);
    }
    // The caret's page, counted from 1.
    Integer CaretPage() const { return TGoToTargets(*doc, gkPage).Current() + 1; }
};

// Folds the result and the place into one string, "5:0" or "none", so a table row needs one
// expected value. The place is ignored when nothing was found.
std::string PlaceText(bool found, const TDocPosition& place) {
    return found ? std::to_string(place.Par) + ":" + std::to_string(place.Offset) : "none";
}

TEST(GoToForm, TheTypedNumberPicksTheItem) {
    const struct TCase {
        const char* Name;
        const char* Text;
        // Current is an index from 0, with -1 for a caret before the first item, while the typed
        // text counts from 1: "4" gives index 3.
        Integer Current, Maximum;
        // The expected index, or -1 for no item. A step is added to Current and held within the
        // items: 5 - 9 gives 0, and 7 + 3 with ten items gives 9. A step larger than Maximum
        // itself, such as +100 of 10, is refused instead.
        Integer Target;
    } cases[] = {
        {"empty: the next item", "", 5, 10, 6},
        {"empty before the first item: the first", "", -1, 3, 0},
        {"empty on the last item: nothing", "", 9, 10, -1},
        {"a number", "4", 5, 10, 3},
        {"the last number", "10", 0, 10, 9},
        {"beyond the last", "11", 0, 10, -1},
        {"zero", "0", 5, 10, -1},
        {"blanks around it", " 3 ", 5, 10, 2},
        {"back two from page 6", "-2", 5, 10, 3},
        {"on two from page 6", "+2", 5, 10, 7},
        {"back past the first stops at it", "-9", 5, 10, 0},
        {"on three from page 8 of ten stops at the last", "+3", 7, 10, 9},
        {"a step larger than the count is refused", "+100", 7, 10, -1},
        {"a sign alone", "+", 5, 10, -1},
        {"no number", "4a", 5, 10, -1},
        {"two signs", "--2", 5, 10, -1},
        {"nothing to go to", "1", -1, 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ResolveGoToNumber(c.Text, c.Current, c.Maximum), c.Target);
    }
}

TEST(GoToForm, EachKindCountsItsItemsAndFindsTheCaretsOne) {
    TGoToDoc d(StructureRtf);
    // Hides paragraphs 1 and 2 before anything is counted. Of the 13 paragraphs, 0 to 12, these
    // two, the empty 4 and the row end 7 drop out, which leaves the 9 expected below.
    d.doc->ToggleHeadingCollapsed(0);
    const struct TCase {
        const char* Name;
        Byte Kind;
        Integer CaretPar;
        // A caret on the empty paragraph 4 gets the number of the next counted one: index 2 is
        // paragraph 5. For tables and notes, -1 means that the caret stands before the first of
        // them.
        Integer Current, Maximum;
        Integer Item;
        // For a note this is the start of its text, not its mark: the second footnote is marked in
        // paragraph 8 but found at 11:0.
        const char* Place;
    } cases[] = {
        // Chapter, Next, a, b, After, Last and the notes' three texts are
        // counted; the collapsed body and the empty paragraph are not.
        {"paragraphs skip hidden and empty ones", gkParagraph, 3, 1, 9, 2, "5:0"},
        {"the caret on an empty paragraph", gkParagraph, 4, 2, 9, 0, "0:0"},
        {"the last countable paragraph", gkParagraph, 0, 0, 9, 8, "12:0"},
        {"no number past it", gkParagraph, 0, 0, 9, 9, "none"},
        {"sections", gkSection, 8, 0, 2, 1, "9:0"},
        {"the caret in the second section", gkSection, 9, 1, 2, 0, "0:0"},
        {"tables", gkTable, 8, 0, 1, 0, "5:0"},
        {"no table before the caret", gkTable, 3, -1, 1, 0, "5:0"},
        {"footnotes", gkFootnote, 0, -1, 2, 1, "11:0"},
        {"the caret in a footnote's text", gkFootnote, 11, 1, 2, 0, "10:0"},
        {"endnotes", gkEndnote, 0, -1, 1, 0, "12:0"},
        {"no such item", gkTable, 0, -1, 1, 1, "none"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        d.Caret(c.CaretPar, 0);
        const TGoToTargets targets(*d.doc, c.Kind);
        EXPECT_EQ(targets.Current(), c.Current);
        EXPECT_EQ(targets.Maximum(), c.Maximum);
        TDocPosition place;
        // The order in which the two arguments are evaluated does not matter: PlaceText takes the
        // place by reference and reads it in its body, after PositionOf has filled it.
        EXPECT_EQ(PlaceText(targets.PositionOf(c.Item, place), place), c.Place);
    }
}

TEST(GoToForm, PagesAndLinesFollowTheLayout) {
    TGoToDoc d(TenPagesRtf());
    const TGoToTargets pages(*d.doc, gkPage);
    EXPECT_EQ(pages.Maximum(), 10);
    EXPECT_EQ(pages.Current(), 0);
    TDocPosition place;
    // Items count from 0, so 6 is the seventh page. The ASSERT stops the test when no place is
    // found, as the next line would compare a meaningless one.
    ASSERT_TRUE(pages.PositionOf(6, place));
    EXPECT_EQ(place.Par, 6) << "page 7 starts with its paragraph";
    EXPECT_FALSE(pages.PreviousPosition(place)) << "nothing before the first page";
    // Inside the text of page 5, not at its start: the previous position must still be page 4, and
    // not the top of the caret's own page.
    d.Caret(4, 1);
    // Made anew after the caret moved, so the check does not depend on the earlier object
    // following it.
    const TGoToTargets fromFive(*d.doc, gkPage);
    EXPECT_EQ(fromFive.Current(), 4);
    ASSERT_TRUE(fromFive.PreviousPosition(place));
    EXPECT_EQ(place.Par, 3);
    const TGoToTargets lines(*d.doc, gkLine);
    EXPECT_EQ(lines.Maximum(), 10) << "one line a page";
    EXPECT_EQ(lines.Current(), 4);
    ASSERT_TRUE(lines.PositionOf(9, place));
    EXPECT_EQ(place.Par, 9);
}

TEST(GoToForm, TheWindowMovesTheCaretAndKeepsTheSign) {
    TGoToDoc d(TenPagesRtf());
    TGoToForm& form = GetGoToForm();
    ShowGoToDialog();
    form.SelectKind(gkPage);
    // The steps form a chain, each starting on the page the one before it reached, so their order
    // cannot be changed. "+3" from page 10 stays there because a step stops at the last item.
    const struct TStep {
        const char* Text;  // typed into the edit; nullptr: Previous
        Integer Page;      // the caret's page afterwards
    } steps[] = {
        {"6", 6}, {"-2", 4}, {"+2", 6}, {"", 7}, {nullptr, 6}, {"10", 10}, {"+3", 10}, {"1", 1},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Text ? s.Text : "Previous");
        if (s.Text == nullptr) {
            // Go leaves the typed text in the edit, so it is emptied here before Previous is
            // tried.
            form.NumUpDnEdt.SetText(AnsiString());
            ASSERT_TRUE(form.PrevBtn.Enabled());
            form.PrevBtnClick();
        } else {
            form.NumUpDnEdt.SetText(s.Text);
            // The first character tells an empty text from a typed one: an empty edit offers the
            // next item, anything typed turns the button into Go.
            EXPECT_EQ(form.GoToBtn.Caption(), *s.Text ? "&Go" : "&Next");
            ASSERT_TRUE(form.GoToBtn.Enabled());
            form.GoToBtnClick();
            EXPECT_EQ(form.NumUpDnEdt.Text(), s.Text) << "the edit keeps what was typed";
        }
        EXPECT_EQ(d.CaretPage(), s.Page);
    }
    // A step beyond the count is reported and the caret stays.
    d.Caret(7, 0);
    form.NumUpDnEdt.SetText("+100");
    // The answer must be queued before the click, since the warning is a modal box that waits for
    // one. The box uses it up, so an empty queue afterwards shows that it came up.
    QueueModalAnswer(1);
    form.GoToBtnClick();
    EXPECT_FALSE(HasModalAnswer()) << "the warning was shown";
    EXPECT_EQ(d.CaretPage(), 8);
    EXPECT_EQ(form.NumUpDnEdt.Text(), "+100");
}

TEST(GoToForm, TheControlsFollowTheKindAndTheView) {
    TGoToDoc d(StructureRtf);
    TGoToForm& form = GetGoToForm();
    ShowGoToDialog();
    // The form outlives a single test and may still hold text typed earlier.
    form.NumUpDnEdt.SetText(AnsiString());
    form.SelectKind(gkPage);
    EXPECT_EQ(form.GoToLstBx.Item(0), "Page");
    EXPECT_EQ(form.NumLbl.Caption(), "&Enter page number:");

    d.doc->ViewMode = vmDraft;
    form.Refresh();
    EXPECT_EQ(form.GoToLstBx.Item(0), "Section") << "no pages in the draft view";
    EXPECT_EQ(form.GoToLstBx.Count(), GoToKindCount - 1);
    EXPECT_EQ(form.Kind(), gkSection) << "the chosen kind is gone: the first row";
    // No Refresh follows this time: SelectKind has to bring the page row back by itself.
    d.doc->ViewMode = vmPrintLayout;
    form.SelectKind(gkTable);
    EXPECT_EQ(form.GoToLstBx.Item(0), "Page") << "back at the top in the page view";
    EXPECT_EQ(form.Kind(), gkTable);

    // Bookmarks are picked by name, so the number edit gives way to the name box and the sort
    // buttons; the footnote kind below must bring it back.
    form.SelectKind(gkBookmark);
    EXPECT_FALSE(form.NumUpDnEdt.Visible());
    EXPECT_TRUE(form.NameCmbBx.Visible());
    EXPECT_TRUE(form.SortByNameRadBtn.Visible());
    EXPECT_FALSE(form.PrevBtn.Enabled());
    EXPECT_FALSE(form.GoToBtn.Enabled()) << "the document has no bookmarks";

    // Empty, "Next" runs while there is a next item; "Previous" while
    // there is one before.
    form.SelectKind(gkFootnote);
    EXPECT_TRUE(form.NumUpDnEdt.Visible());
    EXPECT_EQ(form.GoToBtn.Caption(), "&Next");
    EXPECT_TRUE(form.GoToBtn.Enabled());
    EXPECT_FALSE(form.PrevBtn.Enabled());
    // The caret is still at the start, before both notes, so Current is -1 and the empty edit
    // leads to item 0. From there the next click goes to item 1, the last of the two.
    form.GoToBtnClick();
    EXPECT_EQ(d.doc->Caret.Par, 10) << "the first footnote's text";
    form.GoToBtnClick();
    EXPECT_EQ(d.doc->Caret.Par, 11);
    EXPECT_FALSE(form.GoToBtn.Enabled()) << "no footnote after the last";
    EXPECT_TRUE(form.PrevBtn.Enabled());
    form.PrevBtnClick();
    EXPECT_EQ(d.doc->Caret.Par, 10);

    // A second document takes over as the command target until the test ends, so the same window
    // now counts in a text without tables.
    TGoToDoc plain(GoToRtfHead + "\\pard one\\par\\pard two\\par}");
    form.SelectKind(gkTable);
    form.NumUpDnEdt.SetText("1");
    // Unlike with the pages, a typed number does not turn the caption into Go here, where there is
    // nothing to go to.
    EXPECT_EQ(form.GoToBtn.Caption(), "&Next");
    EXPECT_FALSE(form.GoToBtn.Enabled()) << "a document without tables";
}

// The list shows every kind without scrolling, and the buttons stand
// clear of it inside the window.
TEST(GoToForm, TheListShowsEveryKindAndTheButtonsStandClearOfIt) {
    TGoToDoc d(StructureRtf);
    TGoToForm& form = GetGoToForm();
    ShowGoToDialog();
    form.SelectKind(gkPage);
    const TListBox& list = form.GoToLstBx;
    // The client area starts at 0, so its bottom is its height, which must hold all rows at
    // ItemHeight each.
    EXPECT_GE(list.ClientRect().bottom, list.Count() * list.ItemHeight) << "the last kinds are scrolled out of sight";
    const RECT client = form.ClientRect();
    for (const TButton* button : {&form.PrevBtn, &form.GoToBtn, &form.CloseBtn}) {
        SCOPED_TRACE(button->Caption().c_str());
        EXPECT_GE(button->Left(), list.Left() + list.Width()) << "the button covers the list";
        EXPECT_LE(button->Left() + button->Width(), client.right - client.left);
        EXPECT_LE(button->Top() + button->Height(), client.bottom - client.top);
    }
    form.Close();
}

TEST(GoToForm, TheValueCommandOpensTheWindowOnAKind) {
    TGoToDoc d(StructureRtf);
    // The command receives the kind by address, so it needs a variable that lives through the
    // call.
    const Integer kind = gkEndnote;
    GetCommandManager().ExecuteWithData(cmGoToKindValue, &kind);
    TGoToForm& form = GetGoToForm();
    // The command has to show the window itself, as ShowGoToDialog is not called here and each
    // TGoToDoc hides the form when it goes.
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Kind(), gkEndnote);
    EXPECT_EQ(form.NumLbl.Caption(), "&Enter endnote number:");
}

}  // namespace
