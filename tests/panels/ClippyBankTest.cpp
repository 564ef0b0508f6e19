// The Rizuda Zida: appending selections (a new paragraph only after text,
// each range of a multiple selection a paragraph of its own, selected
// floating shapes), pasting it
// over every range of a selection in one undoable step, emptying it, the
// collection of clipboard changes (a copy made inside the bank and the
// same content twice collected once; where the content goes, its format,
// one undo step, nothing while a modal dialog is open) and the bank kept
// across a restart.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/CompoundFragment.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/LoadPrompts.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinTypes.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocTemplates.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Paragraphs and offsets count from 0 and the end offset is exclusive: {0, 0, 0, 5} covers "alpha"
// in "alpha beta". Equal start and end make a bare caret, as {1, 2, 1, 2} does.
struct TRange {
    Integer StartPar, StartOffset, EndPar, EndOffset;
};

// Gives the main story as one string for each paragraph. CodesOf includes the code that closes the
// paragraph, so the last character is dropped and an empty paragraph reads as "". The counts of
// strings in the expected lists are therefore counts of paragraphs.
std::vector<std::string> Texts(const TDoc& doc) {
    std::vector<std::string> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        std::string codes = CodesOf(doc, i);
        codes.pop_back();
        out.push_back(codes);
    }
    return out;
}

// The first range is selected the ordinary way and the caret set at its end; the others are then
// inserted into the selection at their own index, so the list keeps the order given here. There
// must be at least one range, because front() is read without a check.
void SelectRanges(TDoc& doc, const std::vector<TRange>& ranges) {
    const TRange& first = ranges.front();
    doc.Select(first.StartPar, first.StartOffset, first.EndPar, first.EndOffset, 0);
    MakeDocPosition(first.EndPar, first.EndOffset, doc.Caret);
    for (size_t i = 1; i < ranges.size(); ++i) {
        TDocRange range;
        MakeDocRange(ranges[i].StartPar, ranges[i].StartOffset, ranges[i].EndPar, ranges[i].EndOffset, range);
        doc.Selection->InsertItem(static_cast<Integer>(i), range);
    }
}

class ClippyBank : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's start writes the bank's template.
        GetDocDispatcher().InstallTemplates();
        saved = Options;
        // With the flag cleared, a paste adds or drops no blanks around the text, so the expected
        // strings can be worked out by plain joining.
        Options.Edit.Flags &= ~0x20;  // no smart spacing
        source = std::make_unique<TDoc>(false);
        SetStoryText(*source, {"alpha beta", "gamma", "delta"});
    }
    void TearDown() override { Options = saved; }

    TOptions saved;
    std::unique_ptr<TDoc> source;
};

TEST_F(ClippyBank, AppendingPutsEachSelectionInAParagraphOfItsOwn) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Bank;
        std::vector<TRange> Selection;
        std::vector<std::string> Expected;
    } cases[] = {
        {"an empty bank takes the text as it is", {""}, {{0, 0, 0, 5}}, {"alpha"}},
        {"an empty last paragraph gets no extra mark", {"old", ""}, {{0, 6, 0, 10}}, {"old", "beta"}},
        {"a last paragraph with text is followed by a new one", {"old"}, {{0, 0, 0, 5}}, {"old", "alpha"}},
        {"two ranges give two paragraphs", {""}, {{0, 0, 0, 5}, {2, 0, 2, 5}}, {"alpha", "delta"}},
        {"a range over two paragraphs keeps the break", {"old"}, {{0, 6, 1, 5}}, {"old", "beta", "gamma"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a bank of its own, while the source is shared by all of them. The last
        // check in the loop therefore also guards the next case: appending must leave the source
        // as it was.
        TClippyBank bank(nullptr);
        SetStoryText(bank.ClipDoc(), c.Bank);
        SelectRanges(*source, c.Selection);
        // PrepareAppend goes before AppendSelection. Between them, "old" plus "alpha" gives two
        // paragraphs, while {"old", ""} plus "beta" fills the empty last one and still has two.
        bank.PrepareAppend();
        bank.AppendSelection(*source);
        EXPECT_EQ(Texts(bank.ClipDoc()), c.Expected);
        EXPECT_TRUE(bank.ClipDoc().Modified);
        EXPECT_EQ(Texts(*source), (std::vector<std::string>{"alpha beta", "gamma", "delta"}));
    }
}

// Selected floating shapes go to the bank too: alone (no text selected)
// or after the selected text, in the bank's last paragraph, at their size.
// (They were left out.)
TEST_F(ClippyBank, AppendingTakesTheSelectedFloatingShapes) {
    // Two floating pictures, 1440 and 2160 twips wide, anchored in the
    // first two paragraphs.
    std::string hex;
    // RTF holds picture data as hex text, two digits a byte with the high half first: the leading
    // PNG byte 0x89 becomes "89".
    for (const Byte b : PngBytes(4, 4, [](int, int) { return 0x336699u; })) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    // The left edge is 0, so the right edge is the shape's width in twips. The picture's goal
    // width is given the same value, which keeps the frame and the picture in agreement.
    const auto picture = [&](int width) {
        const std::string w = std::to_string(width);
        return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright" + w +
               "\\shpbottom720\\shpwr2{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip"
               "\\picw4\\pich4\\picwgoal" + w + "\\pichgoal720 " + hex + "}}}}}";
    };
    // Each shape stands after its paragraph's text and before \par, which anchors it in that
    // paragraph. The order here also fixes the indexes used in the cases: shape 0 is 1440 wide and
    // shape 1 is 2160.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\pard alpha beta" +
                            picture(1440) + "\\par\\pard gamma" + picture(2160) + "\\par\\pard delta\\par}";
    source = std::make_unique<TDoc>(false);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    // The options hold only a pointer into the string's buffer, so rtf has to stay alive and
    // unchanged until Load returns.
    opening.Data = reinterpret_cast<const Byte*>(rtf.data());
    opening.DataSize = static_cast<Cardinal>(rtf.size());
    AnsiString message;
    ASSERT_TRUE(source->Load(opening, SilentLoadPrompts(message)));
    // The cases index shapes 0 and 1 directly, so the test must stop here if either was not
    // loaded.
    ASSERT_EQ(source->Shapes.Count(), 2);
    // Sorting makes the comparison independent of the order in which the bank stores its shapes. A
    // shape without Props adds no width, so it would show up as a list that is too short.
    const auto widths = [](TDoc& doc) {
        std::vector<Integer> out;
        for (Integer i = 0; i < doc.Shapes.Count(); ++i)
            if (doc.Shapes[i]->Props) out.push_back(doc.Shapes[i]->Props->Width);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Shapes holds indexes into the source's shapes, Widths what the bank must hold afterwards.
    // With no text selected the bank still gains a paragraph after "old", and it stays without
    // text because the shape is only anchored there.
    struct TCase {
        const char* Name;
        std::vector<TRange> Selection;
        std::vector<int> Shapes;
        std::vector<std::string> Expected;
        std::vector<Integer> Widths;
    } cases[] = {
        {"one shape alone", {}, {1}, {"old", ""}, {2160}},
        {"two shapes alone", {}, {0, 1}, {"old", ""}, {1440, 2160}},
        {"text and a shape", {{0, 0, 0, 5}}, {0}, {"old", "alpha"}, {1440}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TClippyBank bank(nullptr);
        SetStoryText(bank.ClipDoc(), {"old"});
        if (c.Selection.empty()) source->Deselect(0);
        else SelectRanges(*source, c.Selection);
        // The source is shared by the cases, so the shapes chosen by the case before are dropped
        // first. Otherwise the second case could start with shape 1 already in the list.
        source->SelectedShapes.Clear();
        for (const int i : c.Shapes) source->SelectedShapes.Add(source->Shapes[i]);
        bank.PrepareAppend();
        bank.AppendSelection(*source);
        EXPECT_EQ(Texts(bank.ClipDoc()), c.Expected);
        EXPECT_EQ(widths(bank.ClipDoc()), c.Widths);
        EXPECT_TRUE(bank.HasContent());
        EXPECT_EQ(source->Shapes.Count(), 2) << "the source keeps its shapes";
    }
}

TEST_F(ClippyBank, PastingReplacesEveryRangeLastToFirstInOneStep) {
    // The order matters once the bank holds more than one paragraph. In the last case "delta" is
    // replaced first, giving "X", "Y" at the end; only then does "beta" become "X", "Y". Going
    // forwards, the first paste would add a paragraph and move "delta" from index 2 to 3, away
    // from its stored range.
    struct TCase {
        const char* Name;
        std::vector<std::string> Bank;
        std::vector<TRange> Selection;
        std::vector<std::string> Expected;
    } cases[] = {
        {"at the caret", {"XY"}, {{1, 2, 1, 2}}, {"alpha beta", "gaXYmma", "delta"}},
        {"over one range", {"XY"}, {{0, 0, 0, 5}}, {"XY beta", "gamma", "delta"}},
        {"over three ranges", {"XY"}, {{0, 0, 0, 5}, {1, 0, 1, 1}, {2, 4, 2, 5}}, {"XY beta", "XYamma", "deltXY"}},
        {"two paragraphs over two ranges",
         {"X", "Y"},
         {{0, 6, 0, 10}, {2, 0, 2, 5}},
         {"alpha X", "Y", "gamma", "X", "Y"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Called again to give each case a new source document: the previous case has changed and
        // undone the old one, and the CanUndo check below needs a history that holds nothing but
        // this paste.
        SetUp();
        TClippyBank bank(nullptr);
        SetStoryText(bank.ClipDoc(), c.Bank);
        SelectRanges(*source, c.Selection);
        bank.PasteInto(*source);
        EXPECT_EQ(Texts(*source), c.Expected);
        // A single undo must bring back every range, and nothing may be left to undo after it.
        // Together the two checks show that the paste over several ranges is recorded as one step.
        source->Undo(true);
        EXPECT_EQ(Texts(*source), (std::vector<std::string>{"alpha beta", "gamma", "delta"}));
        EXPECT_FALSE(source->CanUndo());
        EXPECT_EQ(Texts(bank.ClipDoc()), c.Bank);
    }
}

TEST_F(ClippyBank, PastingThroughItsCommandBringsTheBanksStylesAlong) {
    // This is the bank of the shared clipboard manager, since that is the one the command works
    // on; a local TClippyBank would not be seen by it.
    TClippyBank& bank = GetClipboardManager().GetClippyBank();
    TDoc& bankDoc = bank.ClipDoc();
    SetStoryText(bankDoc, {"X", "Y"});
    auto quote = std::make_unique<TStyle>(bankDoc.Styles.get());
    quote->StoredName = quote->DisplayName = "Bank Quote";
    quote->ParFormat[psAlignment] = 2;
    bankDoc.Styles->Add(std::move(quote));
    // A paragraph refers to its style by index in its own document's list, and the new style has
    // just been added at the end. The same index means something else in the source, so the paste
    // has to translate it.
    bankDoc.Par(0)->Format[psStyle] = bankDoc.Styles->Count() - 1;
    bankDoc.Par(0)->Format[psAlignment] = 2;
    // IndexOfName gives a negative number for an unknown name. Without this precondition the style
    // found after the paste might have been in the source all along.
    ASSERT_LT(source->Styles->IndexOfName("Bank Quote"), 0);
    SelectRanges(*source, {{2, 0, 2, 0}});
    {
        // Commands act on the current target, and the scope makes the source that target only
        // until the block ends. Enabling and executing are both tested inside it.
        const TCommandTargetScope target(source.get());
        ASSERT_TRUE(GetCommandManager().IsEnabled(3480));
        GetCommandManager().Execute(3480);
    }
    // At a caret before "delta" the bank's last paragraph joins the text that follows: "X" stands
    // alone and "Y" runs on into "Ydelta".
    EXPECT_EQ(Texts(*source), (std::vector<std::string>{"alpha beta", "gamma", "X", "Ydelta"}));
    const Integer merged = source->Styles->IndexOfName("Bank Quote");
    ASSERT_GE(merged, 0);
    EXPECT_EQ(source->Par(2)->Format[psStyle], merged);
    EXPECT_EQ(source->Par(2)->Format[psAlignment], 2);
    // The bank itself is no target of its own paste.
    const TCommandTargetScope inBank(&bankDoc);
    EXPECT_FALSE(GetCommandManager().IsEnabled(3480));
    // The shared bank outlives this test, so it is emptied here to keep "X" and "Y" out of later
    // ones.
    GetCommandManager().Execute(3460);
}

TEST_F(ClippyBank, EmptyingClearsTextAndPropertiesAndDisablesItsCommand) {
    Options.General.UsrName = "Ann";
    TClipboardManager& clipboard = GetClipboardManager();
    TClippyBank& bank = clipboard.GetClippyBank();
    SetStoryText(bank.ClipDoc(), {"one", "two"});
    TDocProps& props = bank.ClipDoc().Props;
    props.Title = u"t";
    props.Subject = u"s";
    props.Keywords = u"k";
    props.Comments = u"c";
    props.Author = u"someone";
    EXPECT_TRUE(bank.HasContent());
    EXPECT_TRUE(GetCommandManager().IsEnabled(3460));
    GetCommandManager().Execute(3460);
    // The bank is fetched again instead of using the earlier reference, so the checks hold whether
    // emptying clears the same object or puts a new one in its place.
    TClippyBank& after = clipboard.GetClippyBank();
    EXPECT_TRUE(after.IsEmpty());
    EXPECT_FALSE(after.HasContent());
    EXPECT_TRUE(after.ClipDoc().Props.Title.empty());
    EXPECT_TRUE(after.ClipDoc().Props.Subject.empty());
    EXPECT_TRUE(after.ClipDoc().Props.Keywords.empty());
    EXPECT_TRUE(after.ClipDoc().Props.Comments.empty());
    // The command was enabled while there was text; with nothing left to empty it must switch
    // itself off.
    EXPECT_FALSE(GetCommandManager().IsEnabled(3460));
}

TEST_F(ClippyBank, CollectsEachNewClipboardContentOnceAndNotItsOwnCopies) {
    // A manager of the test's own starts with no memory of earlier clipboard contents and keeps
    // the collecting switch away from the shared one.
    TClipboardManager manager;
    manager.ClippyBankCollects = true;
    TDoc& bankDoc = manager.GetClippyBank().ClipDoc();
    SetStoryText(bankDoc, {""});
    // Writes the system clipboard and then reports the change by hand, so the collection runs at
    // once and in a known order. The argument true says that collecting is possible at this
    // moment; false is used where a modal dialog is open.
    auto put = [&](const char* text) {
        WriteSystemClipboard({{MimeText, text}});
        manager.CaptureClipboardChange(true);
    };
    // The first "one" fills the bank's empty paragraph, the second is the same content and is
    // skipped, and "two" opens a new paragraph.
    put("one");
    put("one");
    put("two");
    EXPECT_EQ(Texts(bankDoc), (std::vector<std::string>{"one", "two"}));
    // A copy made inside the bank is not collected again.
    bankDoc.Select(0, 0, 0, 3, 0);
    // The copy goes through the same manager that later sees the change, which lets it tell its
    // own copy apart. The clipboard now holds "one" while the last collected text was "two", so
    // the check for repeated content alone would not stop it.
    ASSERT_TRUE(manager.CopySelection(bankDoc));
    manager.CaptureClipboardChange(true);
    EXPECT_EQ(Texts(bankDoc), (std::vector<std::string>{"one", "two"}));
    // With the switch off nothing is collected.
    manager.ClippyBankCollects = false;
    // The text is new, so only the switch can be what keeps it out.
    put("three");
    EXPECT_EQ(Texts(bankDoc), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ClippyBank, CollectionAsksWhereWhenTheCaretIsNotAtTheEnd) {
    // The end is offset 3 of the last paragraph, "two". With No at offset 1 of "one", the
    // paragraph is broken after "o" and the new text goes in front of the rest, giving "o" and
    // "newne"; "two" is untouched.
    struct TCase {
        const char* Name;
        TDocPosition Caret;
        int Answer;  // 0: no question is asked
        std::vector<std::string> Expected;
    } cases[] = {
        {"at the end: appended without a question", {1, 3}, 0, {"one", "two", "new"}},
        {"Yes: appended at the end", {0, 1}, IDYES, {"one", "two", "new"}},
        {"No: inserted at the caret in a paragraph of its own", {0, 1}, IDNO, {"o", "newne", "two"}},
        {"Cancel: nothing collected", {0, 1}, IDCANCEL, {"one", "two"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TClipboardManager manager;
        manager.ClippyBankCollects = true;
        TDoc& bankDoc = manager.GetClippyBank().ClipDoc();
        // Shown in its window, the bank has a caret of the user's.
        bankDoc.SetFlag(sfHeadless, false);
        SetStoryText(bankDoc, {"one", "two"});
        bankDoc.Select(c.Caret.Par, c.Caret.Offset, c.Caret.Par, c.Caret.Offset, 0);
        MakeDocPosition(c.Caret.Par, c.Caret.Offset, bankDoc.Caret);
        // The answer has to be waiting before the change is reported, because the question is
        // asked during that call.
        if (c.Answer != 0) QueueModalAnswer(c.Answer);
        WriteSystemClipboard({{MimeText, "new"}});
        manager.CaptureClipboardChange(true);
        // A queued answer that is gone shows that the question really was asked and took it.
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(Texts(bankDoc), c.Expected);
    }
}

TEST_F(ClippyBank, CollectsNothingWhileAModalDialogIsOpen) {
    TClipboardManager manager;
    manager.ClippyBankCollects = true;
    TDoc& bankDoc = manager.GetClippyBank().ClipDoc();
    SetStoryText(bankDoc, {"old"});
    WriteSystemClipboard({{MimeText, "new"}});
    // The content is dropped, not put off: "new" does not turn up later, when the next change is
    // collected.
    manager.CaptureClipboardChange(false);
    EXPECT_EQ(Texts(bankDoc), (std::vector<std::string>{"old"}));
    // That change is over; the next one is collected.
    WriteSystemClipboard({{MimeText, "next"}});
    manager.CaptureClipboardChange(true);
    EXPECT_EQ(Texts(bankDoc), (std::vector<std::string>{"old", "next"}));
}

TEST_F(ClippyBank, FormattedCollectionTakesTheNewDocumentStyleAndUndoesInOneStep) {
    // Filled from the template inside the block below and kept as a copy, so the template document
    // can be released before the cases run.
    TParFormat templateFormat = UndefinedParFormat;
    {
        const TTemplateDoc model = GetDocDispatcher().OpenTemplate(GetTemplateNameForFormat(fiRtf));
        ASSERT_TRUE(model);
        model.Doc->Styles->Get(0)->GetEffectiveFormats(nullptr, &templateFormat, 0);
    }
    constexpr Integer Centred = 1;
    // The two cases differ only in the alignment they expect. A template that was centred itself
    // would make them impossible to tell apart.
    ASSERT_NE(templateFormat[psAlignment], Centred);
    struct TCase {
        const char* Name;
        bool PlainCollection;
        Integer Alignment;  // of the collected paragraph
    } cases[] = {
        {"formatted: the template's first style", false, templateFormat[psAlignment]},
        {"plain text: the format at the caret", true, Centred},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Bit 0x200 selects plain collection; the other edit flags stay as SetUp left them.
        Options.Edit.Flags = c.PlainCollection ? (Options.Edit.Flags | 0x200) : (Options.Edit.Flags & ~0x200);
        TClipboardManager manager;
        manager.ClippyBankCollects = true;
        TDoc& bankDoc = manager.GetClippyBank().ClipDoc();
        // A bank shown in its window keeps an undo history.
        bankDoc.SetFlag(sfHeadless, false);
        SetStoryText(bankDoc, {"old"});
        // Only the alignment is defined, so the operation centres "old" and leaves its other
        // attributes alone.
        TParFormat centred = UndefinedParFormat;
        centred[psAlignment] = Centred;
        TDocRange all;
        MakeDocRange(0, 0, 0, 3, all);
        bankDoc.PerformOperation(otFormatParagraphs, {nullptr, &all, &centred});
        // The caret is at the end of the bank, so no question is asked, and it stands in the
        // centred paragraph, whose format the plain case must take over.
        bankDoc.Select(0, 3, 0, 3, 0);
        MakeDocPosition(0, 3, bankDoc.Caret);
        // Taken after the centring, which is a step of its own. One undo must return to this
        // number and leave "old" centred text in place, so the new paragraph, its text and its
        // format have to be one step.
        const Integer steps = bankDoc.UndoIndex;
        WriteSystemClipboard({{MimeText, "new"}});
        manager.CaptureClipboardChange(true);
        ASSERT_EQ(Texts(bankDoc), (std::vector<std::string>{"old", "new"}));
        EXPECT_EQ(bankDoc.Par(0)->Format[psAlignment], Centred);
        EXPECT_EQ(bankDoc.Par(1)->Format[psAlignment], c.Alignment);
        bankDoc.Undo(true);
        EXPECT_EQ(Texts(bankDoc), (std::vector<std::string>{"old"}));
        EXPECT_EQ(bankDoc.UndoIndex, steps);
    }
}

// The bank comes back with its caret (whatever the option that keeps
// carets says) and its writing target.
TEST_F(ClippyBank, IsKeptInItsFileAcrossARestart) {
    Options.LoadSave.Flags &= ~kLoadSaveKeepCaret;
    const TWritingTarget target{2, 300, 40};
    TDocPosition caret{};
    {
        TClipboardManager first;
        TClippyBank& bank = first.GetClippyBank();
        SelectRanges(*source, {{0, 0, 0, 5}, {1, 0, 1, 5}});
        bank.PrepareAppend();
        bank.AppendSelection(*source);
        bank.ClipDoc().WritingTarget = target;
        MakeDocPosition(1, 3, caret);
        bank.ClipDoc().Caret = caret;
        ASSERT_TRUE(first.SaveClippyBank(false));
        // Saving clears the mark that appending set; loading the file further down must not set it
        // either.
        EXPECT_FALSE(bank.ClipDoc().Modified);
    }
    ASSERT_TRUE(FileExists(GetClippyBankFileName()));
    TClipboardManager second;
    // A new manager has no bank until it is asked for one; GetClippyBank then reads the saved
    // file.
    EXPECT_FALSE(second.HasClippyBank());
    TClippyBank& bank = second.GetClippyBank();
    EXPECT_EQ(Texts(bank.ClipDoc()), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_FALSE(bank.ClipDoc().Modified);
    EXPECT_EQ(bank.ClipDoc().Caret.Par, caret.Par);
    EXPECT_EQ(bank.ClipDoc().Caret.Offset, caret.Offset);
    EXPECT_EQ(bank.ClipDoc().WritingTarget, target);
    SetUp();
    // A loaded bank must paste like a new one. At the end of "delta" its first paragraph joins the
    // text before the caret, "deltaalpha", and "gamma" follows as a paragraph.
    SelectRanges(*source, {{2, 5, 2, 5}});
    bank.PasteInto(*source);
    EXPECT_EQ(Texts(*source), (std::vector<std::string>{"alpha beta", "gamma", "deltaalpha", "gamma"}));
}

TEST_F(ClippyBank, AScratchCopyTakesThePageSetupOfTheSourceSection) {
    source->UpdateSectionRanges();
    // This is a copy, so widening its margin changes nothing in the source until the operation
    // applies it to the whole text. The changed margin makes sure that a match at the end is not
    // just the default.
    TPageParams wide = source->Sections[0]->PageParams;
    wide.LeftMargin += 720;
    TDocRange all;
    MakeDocRange(0, 0, 2, 5, all);
    source->PerformOperation(otChangePageParams, {&wide, &all});
    SelectRanges(*source, {{1, 0, 1, 5}});
    TClippyBank scratch(source.get());
    EXPECT_TRUE(scratch.IsEmpty());
    // No PrepareAppend is needed here: a new scratch bank has one empty paragraph, which takes the
    // text directly.
    scratch.AppendSelection(*source);
    EXPECT_EQ(Texts(scratch.ClipDoc()), (std::vector<std::string>{"gamma"}));
    // The section list is brought up to date before it is read, as was done for the source above.
    scratch.ClipDoc().UpdateSectionRanges();
    EXPECT_EQ(scratch.ClipDoc().Sections[0]->PageParams.LeftMargin, wide.LeftMargin);
}

}  // namespace
