// Command state: which commands are enabled in which document state, the
// reason recorded when one is not (and its text), the check states of the
// toggle commands, customise mode, and the bounded nesting of the tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/shapes/Shape.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "panels/ClipboardManager.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// The document states the rules tell apart.
enum TState {
    // The values index the name table in StateName, so a new state has to be put at the same place
    // in both lists.
    NoDocument,
    Caret,          // "alpha beta" / "gamma", the caret in the first word
    Selection,      // "alpha" selected
    TwoRanges,      // "alpha" and "gamma" selected
    Modified,
    Undoable,       // one edit made
    Undone,         // one edit made and undone
    PrintPreview,
    WrappedDraft,
    HeaderFooter,   // a header is edited
    FormatBrush,    // the Format Brush is the mouse tool
    FloatingShape,  // a floating shape is selected
    Bookmarked,     // the document holds a bookmark
    Project,        // a document project is open
    Clipboard,      // the clipboard holds pasteable data
    RowEnds,        // only a table row's end mark is selected
    InTable,        // the caret in a table cell
    Saved,          // the document has a file
};

// The index is not checked. A name left out or out of order would label the failures of all later
// states wrongly, since the trace messages are built from it.
const char* StateName(TState s) {
    constexpr const char* Names[] = {"no document", "caret",         "selection",       "two ranges", "modified",
                                     "undoable",    "undone",        "print preview",   "wrapped draft",
                                     "header/footer", "format brush", "floating shape", "bookmarked", "project",
                                     "clipboard",   "row ends",      "in table", "saved"};
    return Names[s];
}

// Builds the state and makes its document the command target.
struct TStateDoc {
    // Members are destroyed in reverse order, so the target scope and the shape, which both refer
    // to the document, go before it. All three stay null for NoDocument.
    std::unique_ptr<TDoc> doc;
    std::unique_ptr<TShape> shape;
    std::unique_ptr<TCommandTargetScope> target;
    // This initializer runs before the constructor's body, so it takes the active document before
    // the body sets it to null.
    TDoc* savedActive = GetDocDispatcher().ActiveDoc;

    // Every state except NoDocument starts from the same two paragraphs with the caret at
    // paragraph 0, offset 2. The switch then changes only what sets the state apart, so a
    // differing test result comes from that one change.
    explicit TStateDoc(TState state) {
        GetDocDispatcher().ActiveDoc = nullptr;
        // No format copied for the paste commands, whatever a test before
        // left in the brush or the paragraph-format clipboard.
        GetCommandManager().FormatBrushHoldsFormat = false;
        ParFormatClipboard.HasFormat = false;
        // From here on doc is null, so Select and FirstRowEnd must not be called for this state;
        // the destructor checks for it.
        if (state == NoDocument) return;
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"alpha beta", "gamma"});
        doc->SetFlag(sfSectionRangesStale, true);
        // Set before the switch because the header state runs a command, which has to find this
        // document as its target.
        target = std::make_unique<TCommandTargetScope>(doc.get());
        // Start and end are equal, so nothing is selected; this is what the commands needing a
        // selection are refused on.
        Select(0, 2, 0, 2);
        switch (state) {
            case Selection: Select(0, 0, 0, 5); break;
            case TwoRanges:
                Select(0, 0, 0, 5);
                // The first range is stored as the base, then slAdd puts "gamma" beside it. A
                // plain Select would replace "alpha" and leave one range. The direct call also
                // leaves the caret at the start of "alpha", where the helper would move it.
                doc->StoreSelectionBase();
                doc->Select(1, 0, 1, 5, slNoUIUpdate | slAdd);
                break;
            case Modified: doc->SetModified(true); break;
            // Only the name is set and no file is written. It is enough for the rules: command
            // 1260 is refused with reason 77 in the Caret state and enabled here.
            case Saved: doc->FileName = "/tmp/Letter.rtf"; break;
            case Undoable:
            case Undone: {
                Select(0, 0, 0, 5);
                // Starting from the undefined format, only the bold slot carries a value, so the
                // operation changes nothing else.
                TCharFormat bold = UndefinedCharFormat;
                bold[csBold] = 1;
                Byte flags = 0;
                // A real operation is run so that the history gets its entry. Undoable then
                // expects 3840 enabled and 3860 refused with reason 6; the Undo below turns this
                // round so that 3860 is enabled.
                doc->PerformOperation(otFormatFont, {doc->Selection, nullptr, &bold, &flags});
                if (state == Undone) doc->Undo(true);
                break;
            }
            case PrintPreview: doc->SetPrintPreview(true); break;
            case WrappedDraft: doc->SetViewMode(vmDraftWrapped); break;
            case HeaderFooter:
                GetCommandManager().Execute(cmHeaderFooter);
                // A constructor cannot use the ASSERT macros, which return from the function, so a
                // failure here is reported and the building goes on.
                EXPECT_NE(doc->EditedHeaderFooter, nullptr);
                break;
            // The mouse tool belongs to the shared manager and not to the document, so the
            // destructor has to set it back.
            case FormatBrush: GetCommandManager().MouseMode = mmFormatBrush; break;
            case FloatingShape:
                // The shape is only listed as selected and not inserted into the text. The list
                // gets a bare pointer while this struct keeps the ownership.
                shape = std::make_unique<TShape>(doc.get());
                doc->SelectedShapes.Add(shape.get());
                break;
            case Bookmarked: {
                Select(0, 0, 0, 5);
                AnsiString name = "mark";
                doc->PerformOperation(otAddBookmark, {&name});
                // Back to a bare caret, so that the bookmark alone tells this state from Caret and
                // no rule passes because of a selection.
                Select(0, 2, 0, 2);
                break;
            }
            case Project:
                CurrentDocProject = std::make_unique<TDocProject>();
                CurrentDocProject->ProjectFileName = "Book.qdpr";
                break;
            case Clipboard: WriteSystemClipboard({{MimeText, "text"}}); break;
            case RowEnds:
            case InTable: {
                Integer rows = 2;
                Integer columns = 2;
                // The table goes in at the start of "gamma", leaving paragraph 0 as plain text
                // before it.
                Select(1, 0, 1, 0);
                doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
                const Integer rowEnd = FirstRowEnd();
                // RowEnds covers the whole paragraph holding the first row's end mark and nothing
                // beyond it, as one cell more would make the selection ordinary. InTable puts the
                // caret in the paragraph just before, a cell of the same row.
                if (state == RowEnds) Select(rowEnd, 0, rowEnd, doc->Par(rowEnd)->Codes.Size());
                else Select(rowEnd - 1, 0, rowEnd - 1, 0);
                break;
            }
            // Only Caret comes here, as it needs nothing beyond the common start.
            default: break;
        }
        // Cleared last, after the final change of the selection, so that no field list gathered
        // for an earlier one counts as current.
        doc->SelectionFieldListsCurrent = false;
    }
    ~TStateDoc() {
        // The list holds a pointer to the shape owned here, so it is emptied before the shape is
        // destroyed. The rest of the body undoes what the states set outside the document; a new
        // state that touches something global needs its line here.
        if (doc) doc->SelectedShapes.Clear();
        target.reset();
        GetDocDispatcher().ActiveDoc = savedActive;
        GetCommandManager().MouseMode = mmEditing;
        WriteSystemClipboard({});
        CurrentDocProject.reset();
    }
    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        // The caret is set by hand to the start of the range, not its end: selecting 0 to 5 leaves
        // it at offset 0.
        doc->Caret.Par = sp;
        doc->Caret.Offset = so;
    }
    // Returns the paragraph's index, not the position of the mark in it. The search runs from the
    // top, so with two rows it finds the first row's end.
    Integer FirstRowEnd() const {
        for (Integer p = 0; p < doc->ParCount(); ++p) {
            const TMemory& codes = doc->Par(p)->Codes;
            for (Integer i = 0; i < codes.Size(); ++i) {
                if (codes.Data()[i] == ccRowEnd) return p;
            }
        }
        ADD_FAILURE() << "no table row end";
        return 0;
    }
};

// Negative because 0 is itself a reason, "there is no active document"; this is also why the
// expected reasons are int and not Byte.
constexpr int Ok = -1;  // the command is enabled

TEST(CommandState, EachRuleEnablesOrGivesItsReason) {
    struct TCase {
        TState State;
        Integer Id;
        int Reason;  // Ok, or the reason code recorded
    };
    // Rows for one command differ in the state to pin its rule from several sides. Command 3340,
    // for example, gives 0 without a document, 7 at a bare caret, 8 on row ends only, and is
    // enabled on a selection or a floating shape.
    const std::vector<TCase> cases = {
        // Ids no range knows, bar elements, help.
        {NoDocument, 99, Ok}, {NoDocument, -5, Ok}, {NoDocument, cmToolbarSeparator, 0},
        {NoDocument, cmToolbarRowBreak, 0}, {NoDocument, 100500, Ok}, {NoDocument, 150200, Ok},
        // File commands.
        {NoDocument, cmNewDocument, Ok}, {NoDocument, cmOpenDocument, Ok}, {NoDocument, cmCloseDocument, 0},
        {NoDocument, cmSave, 0}, {Caret, cmSave, 1}, {Modified, cmSave, Ok}, {NoDocument, cmSaveAll, 2},
        {Caret, cmSaveAs, Ok}, {NoDocument, cmPrintPreview, 0}, {FloatingShape, 702, 108}, {Caret, 702, Ok},
        {FormatBrush, 706, 23}, {Caret, 706, Ok}, {PrintPreview, 845, 26}, {Caret, 864, 7}, {Selection, 864, Ok},
        {Caret, 1260, 77}, {Project, 1260, Ok}, {Saved, 1260, Ok}, {Caret, cmCloseProject, 0}, {Project, cmCloseProject, Ok},
        {Caret, 810, 0}, {Caret, 816, 79},
        // Edit commands.
        {NoDocument, 3340, 0}, {Caret, 3340, 7}, {Selection, 3340, Ok}, {FloatingShape, 3340, Ok},
        {RowEnds, 3340, 8}, {Selection, 3360, 9}, {Clipboard, 3360, Ok}, {Clipboard, 3381, 0},
        {Caret, 3840, 5}, {Undoable, 3840, Ok}, {Undoable, 3860, 6}, {Undone, 3860, Ok}, {Caret, 3980, 7},
        {Selection, 3980, Ok}, {HeaderFooter, 3002, 24}, {FloatingShape, 3002, 108}, {WrappedDraft, 3805, 3},
        {Caret, 3805, Ok}, {FormatBrush, 3510, 23}, {Caret, 3511, 78}, {Caret, 3500, 7}, {Selection, 3500, Ok},
        {Caret, 3920, 7}, {Selection, 3920, 12}, {TwoRanges, 3925, 11}, {Caret, 4510, 64}, {Bookmarked, 4510, Ok},
        {Caret, 4541, 34}, {Caret, 4601, 98}, {Caret, 5075, 81}, {Caret, 5305, 96}, {Caret, 5330, 99},
        {Caret, 5351, 100}, {Caret, 3460, 20}, {NoDocument, 3370, Ok}, {FloatingShape, 3100, 108},
        {NoDocument, 3100, 0},
        // View commands.
        {PrintPreview, 6000, 26}, {WrappedDraft, 6020, 3}, {WrappedDraft, 6060, 28}, {Caret, 6060, Ok},
        {Caret, 7300, 93}, {HeaderFooter, 7300, Ok}, {PrintPreview, cmToggleWhiteSpace, 26},
        {Caret, cmToggleWhiteSpace, Ok}, {Caret, 8122, 104}, {Caret, 8126, 106}, {Caret, 8050, 7},
        {NoDocument, 6400, Ok}, {NoDocument, 7000, Ok}, {NoDocument, cmHeaderFooter, 0},
        // Paragraph commands.
        {NoDocument, 9080, 0}, {FloatingShape, 9080, 108}, {RowEnds, 9080, 8}, {Caret, 9080, Ok},
        {FormatBrush, 9100, 23}, {Caret, 9040, 22}, {Caret, 9380, 92}, {Caret, 9530, 91}, {Caret, 9330, 71},
        // Character commands.
        {NoDocument, cmBold, 0}, {FloatingShape, cmBold, 108}, {RowEnds, cmBold, 8}, {Caret, cmBold, Ok},
        {FormatBrush, cmBold, Ok}, {FormatBrush, 12240, 23}, {Caret, 12040, 21}, {Caret, 12310, 4},
        {WrappedDraft, 12310, 3}, {NoDocument, 12600, Ok},
        // Picture, section and table commands.
        {Caret, 15000, 87}, {FloatingShape, 15000, Ok}, {Caret, 15910, 86}, {InTable, 15910, Ok},
        {InTable, 16120, Ok}, {RowEnds, 16120, 8}, {Caret, 15640, 90}, {Caret, 15662, 65}, {HeaderFooter, 15500, 24},
        {Caret, 15810, 74}, {FormatBrush, 15800, 23}, {PrintPreview, 16100, 26}, {NoDocument, 16119, Ok},
        {Caret, 16110, 49},
        // Window and help commands.
        {Caret, 90400, 29}, {Caret, 90105, 105}, {NoDocument, 90060, 0}, {Caret, 90080, 85},
        {NoDocument, 101210, Ok},
        // Value commands.
        {NoDocument, 200100, Ok}, {NoDocument, cmSetZoom, 0}, {Caret, cmSetZoom, Ok},
        {FloatingShape, 203500, 108}, {RowEnds, 212100, 8}, {FormatBrush, 209150, 23}, {FormatBrush, 209050, Ok},
        {NoDocument, 218000, Ok},
    };
    TCommandManager& m = GetCommandManager();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(StateName(c.State)) + ", command " + std::to_string(c.Id));
        TStateDoc state(c.State);
        // Overwritten for each row, so that a reason left by the row before cannot pass for this
        // one's.
        m.DisabledReasons[0] = 77;
        const bool enabled = m.IsEnabled(c.Id);
        EXPECT_EQ(enabled, c.Reason == Ok);
        if (c.Reason != Ok) {
            // Outside any test the nesting is -1, so this call ran at level 0 and its reason is in
            // slot 0.
            EXPECT_EQ(m.DisabledReasons[0], c.Reason);
            // The cast is made only for refused commands; Ok would turn into 255.
            EXPECT_EQ(m.GetDisabledReasonText(), TCommandManager::DisabledReasonText(Byte(c.Reason)));
        }
        // Checked for enabled and refused commands alike: each way out of the test has to take its
        // level back, or later reasons would land in the wrong slot.
        EXPECT_EQ(m.IsEnabledNesting, -1);
    }
}

// The texts are compared as stored, so reason 61 still has its "%d" unfilled. Codes without a
// text, 111 and 255 here, must give an empty string and not null, which EXPECT_STREQ tells apart.
TEST(CommandState, ReasonTextsCompleteTheUnavailableSentence) {
    struct TCase {
        Byte Reason;
        const char* Text;
    } cases[] = {
        {0, "there is no active document"},
        {8, "the selected fragment in the active document contains only \"end of row\" characters"},
        {61, "the document contains no paragraphs associated with the \"Heading 1\"..\"Heading %d\" style"},
        {110, "selected picture has no wrap points"},
        {111, ""},
        {255, ""},
    };
    for (const TCase& c : cases) EXPECT_STREQ(TCommandManager::DisabledReasonText(c.Reason), c.Text);
}

TEST(CommandState, CustomiseModeDisablesEverythingAndRecordsNoReason) {
    // Modified is chosen so that cmSave would be enabled too. The other ids need no more than a
    // document with a caret, so each refusal below comes from customise mode alone.
    TStateDoc state(Modified);
    TCommandManager& m = GetCommandManager();
    m.CustomizingToolbars = true;
    m.DisabledReasons[0] = 42;
    for (Integer id : {99, cmNewDocument, cmSave, cmBold, 6400, 101210, 200100, cmSetZoom}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(m.IsEnabled(id));
        EXPECT_EQ(m.DisabledReasons[0], 42);
    }
    // Execute has to be stopped as well as IsEnabled. With "alpha" selected, bold would have text
    // to format, and an unchanged count of undo entries shows that it did not run.
    const Integer entries = state.doc->UndoHistory.Count();
    state.Select(0, 0, 0, 5);
    m.Execute(cmBold);
    EXPECT_EQ(state.doc->UndoHistory.Count(), entries);
    // The manager is shared and TStateDoc does not reset this flag, so leaving it on would disable
    // the commands of the tests that follow.
    m.CustomizingToolbars = false;
}

TEST(CommandState, ANestedTestKeepsTheOuterReasonAndDeepNestingRecordsNothing) {
    TStateDoc state(Caret);
    TCommandManager& m = GetCommandManager();
    // An outer test at level 0 has recorded "nothing is selected".
    m.DisabledReasons[0] = 7;
    // Pretends that an outer test is running at level 0. The call below then works at level 1: the
    // unmodified document's reason 1 goes to slot 1, and the 7 in slot 0 stays.
    m.IsEnabledNesting = 0;
    EXPECT_FALSE(m.IsEnabled(cmSave));
    EXPECT_EQ(m.DisabledReasons[1], 1);
    EXPECT_EQ(m.DisabledReasons[0], 7);
    EXPECT_EQ(m.IsEnabledNesting, 0);
    // Past the last level the tests still answer but write nowhere.
    const std::vector<Byte> before(std::begin(m.DisabledReasons), std::end(m.DisabledReasons));
    // A test runs one level below the depth set here. Starting at Levels - 2 it still writes the
    // last slot; starting at Levels - 1 or at 40 it has no slot left and may only answer.
    for (Integer depth : {TCommandManager::DisabledReasonLevels - 2, TCommandManager::DisabledReasonLevels - 1, 40}) {
        m.IsEnabledNesting = depth;
        EXPECT_FALSE(m.IsEnabled(cmSave));
        EXPECT_EQ(m.IsEnabledNesting, depth);
    }
    EXPECT_EQ(m.DisabledReasons[TCommandManager::DisabledReasonLevels - 1], 1);
    // The one permitted write is taken back, so that comparing the whole array shows that no other
    // slot changed.
    m.DisabledReasons[TCommandManager::DisabledReasonLevels - 1] = before.back();
    EXPECT_EQ(std::vector<Byte>(std::begin(m.DisabledReasons), std::end(m.DisabledReasons)), before);
    m.IsEnabledNesting = -1;
}

TEST(CommandState, CheckStatesFollowTheSelectionTheBrushAndTheView) {
    constexpr Byte Checked = TCommandManager::csChecked;
    constexpr Byte Unchecked = TCommandManager::csUnchecked;
    constexpr Byte Mixed = TCommandManager::csMixed;
    struct TCase {
        const char* Name;
        TState State;
        std::function<void(TStateDoc&)> Prepare;
        Integer Id;
        Byte Expected;
    };
    // Makes a Prepare step that gives one slot of the first paragraph a value and then selects
    // "alpha". Formatting 0 to 5 covers the whole selection and shows checked; 0 to 2 covers two
    // of its five characters and shows mixed. The inner lambda copies the arguments, since it runs
    // after this call has returned.
    auto format = [](int slot, Integer value, Integer from, Integer to) {
        return [=](TStateDoc& s) {
            TCharFormat f = UndefinedCharFormat;
            f[slot] = value;
            TDocRange r = Range(0, from, 0, to);
            s.doc->FormatFont(nullptr, &r, 0, f);
            s.Select(0, 0, 0, 5);
        };
    };
    auto none = [](TStateDoc&) {};
    // The order of the two brush rows matters: the second writes bold into the shared brush, which
    // TStateDoc does not clear, so the row expecting a brush without bold has to come first.
    const std::vector<TCase> cases = {
        {"bold selection", Caret, format(csBold, 1, 0, 5), cmBold, Checked},
        {"partly bold selection", Caret, format(csBold, 1, 0, 2), cmBold, Mixed},
        {"plain selection", Selection, none, cmBold, Unchecked},
        {"double underline is not single", Caret, format(csUnderline, 3, 0, 5), cmUnderline, Unchecked},
        {"double underline", Caret, format(csUnderline, 3, 0, 5), cmDoubleUnderline, Checked},
        {"superscript", Caret, format(csScript, 1, 0, 5), cmSuperscript, Checked},
        {"superscript is not subscript", Caret, format(csScript, 1, 0, 5), cmSubscript, Unchecked},
        {"a brush not carrying bold shows mixed whatever the text", FormatBrush, format(csBold, 1, 0, 5), cmBold,
         Mixed},
        {"brush with bold", FormatBrush,
         [](TStateDoc&) { GetCommandManager().FormatBrush.CharFormat[csBold] = 1; }, cmBold, Checked},
        {"floating shape shows the defaults", FloatingShape, none, cmBold, Unchecked},
        {"no document", NoDocument, none, cmBold, Unchecked},
        {"left alignment", Caret, none, 9080, Checked},
        {"centred is not left", Caret, none, 9081, Unchecked},
        {"print preview", PrintPreview, none, cmPrintPreview, Checked},
        {"not in print preview", Caret, none, cmPrintPreview, Unchecked},
        {"header/footer editing", HeaderFooter, none, cmHeaderFooter, Checked},
        {"format brush tool", FormatBrush, none, cmFormatBrush, Checked},
        {"other mouse tool", Caret, none, cmFormatBrush, Unchecked},
        {"print layout view", Caret, none, 8101, Checked},
        {"wrapped draft view", WrappedDraft, none, 8102, Checked},
        {"100 percent zoom", Caret, none, 6174, Checked},
        {"commands without a state", Caret, none, cmSave, Unchecked},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStateDoc state(c.State);
        // Runs once the state is complete, so a selection made here replaces the state's own. Rows
        // without a document must use none, as there is nothing to format.
        c.Prepare(state);
        EXPECT_EQ(GetCommandManager().GetCheckState(c.Id), c.Expected);
    }
    // Takes out the bold that the brush row left in the shared manager.
    GetCommandManager().FormatBrush.CharFormat = UndefinedCharFormat;
}

}  // namespace
