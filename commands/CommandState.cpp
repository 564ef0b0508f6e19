// TCommandManager's command state: whether a command is enabled now (and,
// when it is not, why: a reason code per nesting level of the test), and
// whether a toggle command is checked, unchecked or mixed. The rules read
// the target document's selection state, the options and the shell's
// document list; parts of the program that are not there (panels, the
// clip library, the spell checker, the toolbars) count as absent.

#include <algorithm>
#include <cstring>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/paste/PasteData.h"
#include "document/model/tables/TableConversion.h"
#include "dialogs/writing/HyphenationOptionsForm.h"
#include "find/FindFormat.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/tables/ResConst.h"
#include "language/SpellcheckManager.h"
#include "language/ThesaurusBinding.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/SectionPage.h"
#include "panels/board/SelectionPage.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"

namespace {

// The browse object "page".
constexpr Byte PageBrowseObject = 4;

// The range test of the tables below, by a short name.
constexpr auto In = IdInRange;

// The array is taken by reference so that its length is deduced, which also lets a caller pass a
// braced list, as in OneOf(id, {16111, 16150, 16180}). The search is linear, so the lists need no
// particular order.
template <std::size_t N>
bool OneOf(Integer id, const Integer (&ids)[N]) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// One enabled test: the target document, and the level whose reason a
// failing rule writes (levels past the last slot record nothing).
class TEnabledTest {
public:
    // The document may be null. Rule groups that also serve commands without a document therefore
    // test doc_ themselves before they use the helpers that dereference it.
    TEnabledTest(TCommandManager& manager, Integer level, TDoc* doc) : m_(manager), level_(level), doc_(doc) {}

    // Takes the command ids below 200000 and hands each to the rule group of its range.
    bool Plain(Integer id);
    // Takes the ids from 200000 up, which IsEnabled sends here without first clearing the reason
    // slot.
    bool Value(Integer id);

private:
    // Returns false so that a rule can end with "return Fail(n)". Rules are chained with &&, so
    // the first one that fails stops the chain and its reason is the one kept; changing the order
    // of a chain changes the reason the user is given.
    bool Fail(Byte reason) {
        if (level_ >= 0 && level_ < TCommandManager::DisabledReasonLevels) m_.DisabledReasons[level_] = reason;
        return false;
    }
    // Each check passes or records its reason.
    bool Need(bool ok, Byte reason) { return ok || Fail(reason); }
    // Tolerates a missing document, unlike most helpers below, so NoObjects passes when there is
    // none.
    bool Objects() const { return doc_ && doc_->SelectedShapes.Count() > 0; }
    bool NoObjects() { return Need(!Objects(), 108); }
    // The selection is one misspelt (or doubled) word, or without a
    // selection the caret stands in one.
    bool MisspeltWordSelected() {
        // A finding marked NoSpellchecker does not count as a misspelling, so the command stays
        // disabled for it.
        TSpellFinding finding;
        TSpellcheckManager& manager = GetSpellcheckManager();
        // The manager keeps its own set of flags; they are refreshed from the program's options
        // before the search, so that the answer follows the current settings.
        manager.Options = Options.SpellFlags;
        return manager.FindMisspeltSelection(*doc_, finding, false) && !finding.NoSpellchecker;
    }
    // Dereferences the document without a test, as do the helpers built on it. Call them after
    // doc_ has been checked.
    bool Sel() const { return doc_->HasSelection(); }
    // Passes when nothing is selected; it fails for a selection made up of row ends alone.
    bool NotRowEndsOnly() { return Need(!(Sel() && doc_->IsOnlyRowEndsSelected()), 8); }
    bool NoHeaderFooter() { return Need(!doc_->EditedHeaderFooter, 24); }
    bool BrushOff() { return Need(!m_.FormatBrushActive(), 23); }
    bool PrintLayout() { return Need(doc_->ViewMode == vmPrintLayout, 3); }
    bool NotPreview() { return Need(!doc_->PrintPreview, 26); }
    // Counts a missing selection object as zero ranges, so the loops over the ranges simply do not
    // run.
    Integer RangeCount() const { return doc_->Selection ? doc_->Selection->GetCount() : 0; }
    // Reads lists that IsEnabled brings up to date before it builds the test. A test made
    // elsewhere would have to do the same, or it could count the fields of an earlier selection.
    Integer Listed(Integer list) const { return doc_->SelectionFieldLists[list].Count(); }
    bool InOneTable() { return Need(doc_->IsSelectionInOneTable(), 86); }
    // Zero means no list and UndefinedAttr means that the selected paragraphs differ, so this
    // holds when they all share one list.
    bool CaretInList() const { return doc_->CommonParFormat[psList] != 0 && doc_->CommonParFormat[psList] != UndefinedAttr; }
    bool SelectionSpansParagraphs() const;
    bool SelectionHoldsCode(Byte code) const;
    bool InlinePictureSelected() const;
    bool SelectedPictureHasWrapPolygon() const;
    bool PicturesSelected() const { return Objects() || InlinePictureSelected(); }
    bool CaretParHoldsSectionBreak() const;
    bool SelectionTouchesNoteEnd() const;
    bool HasHeading(bool collapsed, bool selectedOnly) const;
    bool Paste(Integer id);

    bool File(Integer id);
    bool Edit(Integer id);
    bool View(Integer id);
    bool Paragraph(Integer id);
    bool Character(Integer id);
    bool ObjectCommands(Integer id);
    bool Window(Integer id);

    TCommandManager& m_;
    Integer level_;
    TDoc* doc_;
};

// Looks at the first range alone. The rules that use it test RangeCount() == 1 beforehand, so
// there the first range is the whole selection.
bool TEnabledTest::SelectionSpansParagraphs() const {
    if (!Sel()) return false;
    const TDocRange& r = *doc_->Selection->GetItem(0);
    return r.Start.Par != r.End.Par;
}

// Scans each selected range for one code byte. The first paragraph is read from the start offset,
// the last up to but not including the end offset, and those between in full. For a range from
// paragraph 2, offset 5 to paragraph 4, offset 3, that is paragraph 2 from byte 5, all of
// paragraph 3, and bytes 0 to 2 of paragraph 4.
bool TEnabledTest::SelectionHoldsCode(Byte code) const {
    for (Integer i = 0; i < RangeCount(); ++i) {
        const TDocRange& r = *doc_->Selection->GetItem(i);
        for (Integer p = r.Start.Par; p <= r.End.Par && p < doc_->ParCount(); ++p) {
            const TMemory& codes = doc_->Par(p)->Codes;
            const Integer from = p == r.Start.Par ? r.Start.Offset : 0;
            // The end offset may lie beyond the stored codes, so it is cut to their size; without
            // that the loop would read past the buffer.
            const Integer to = p == r.End.Par ? std::min(r.End.Offset, codes.Size()) : codes.Size();
            for (Integer c = std::max<Integer>(from, 0); c < to; ++c) {
                if (codes.Data()[c] == code) return true;
            }
        }
    }
    return false;
}

// One range that is a shape range is enough; the others may be plain text.
bool TEnabledTest::InlinePictureSelected() const {
    for (Integer i = 0; i < RangeCount(); ++i) {
        if (doc_->IsShapeRange(*doc_->Selection->GetItem(i))) return true;
    }
    return false;
}

// One picture with a wrap polygon is enough, whatever the other selected pictures have.
bool TEnabledTest::SelectedPictureHasWrapPolygon() const {
    for (const TShape* shape : SelectedPictures(*doc_, false))
        if (shape->Props->HasWrapPolygon()) return true;
    return false;
}

// A selected range in a note story that reaches the story's closing mark.
bool TEnabledTest::SelectionTouchesNoteEnd() const {
    if (!doc_->IsSelectionInNotes()) return false;
    for (Integer i = 0; i < RangeCount(); ++i) {
        const TDocRange& r = *doc_->Selection->GetItem(i);
        // The last paragraph is that of the story in which the range ends, since a selection may
        // have ranges in several stories.
        const Integer last = doc_->GetStoryLastPar(doc_->GetStoryOfPar(r.End.Par));
        // With a last paragraph 12 that holds 8 code bytes, an end at offset 8 reaches the closing
        // mark and an end at offset 7 does not.
        if (r.End.Par > last || (r.End.Par == last && r.End.Offset >= doc_->Par(last)->Codes.Size())) return true;
    }
    return false;
}

bool TEnabledTest::CaretParHoldsSectionBreak() const {
    // Without a valid caret paragraph the answer is no, and the paragraph lookup below is not
    // reached.
    if (doc_->Caret.Par < 0 || doc_->Caret.Par >= doc_->ParCount()) return false;
    const TMemory& codes = doc_->Par(doc_->Caret.Par)->Codes;
    // Searches the whole paragraph, so the caret's offset within it does not matter.
    return std::memchr(codes.Data(), ccSectionBreak, std::size_t(codes.Size())) != nullptr;
}

// A heading paragraph whose body is collapsed (or expanded), among the
// selected headings or anywhere in the document.
bool TEnabledTest::HasHeading(bool collapsed, bool selectedOnly) const {
    // Both searches share this test. An index outside the document is no match, which keeps a
    // listed heading number from being used to reach a paragraph that does not exist.
    auto matches = [&](Integer par) {
        if (par < 0 || par >= doc_->ParCount() || !doc_->HasCollapsibleBody(par)) return false;
        return (doc_->Par(par)->Format[psCollapsed] != 0) == collapsed;
    };
    // With selectedOnly the search is limited to the heading list the document keeps for its
    // selection; otherwise every paragraph is tried until one matches.
    if (selectedOnly) return std::any_of(doc_->SelectionHeadingPars.begin(), doc_->SelectionHeadingPars.end(), matches);
    for (Integer p = 0; p < doc_->ParCount(); ++p) {
        if (matches(p)) return true;
    }
    return false;
}

// Ids that belong to no range are enabled, apart from the toolbar's separator and row break, which
// are not commands. Help commands have no conditions.
bool TEnabledTest::Plain(Integer id) {
    switch (CommandRangeOf(id)) {
        case crFile: return File(id);
        case crEdit: return Edit(id);
        case crView: return View(id);
        case crParagraph: return Paragraph(id);
        case crCharacter: return Character(id);
        case crObjects: return ObjectCommands(id);
        case crWindow: return Window(id);
        case crHelp: return true;
        default: return id != cmToolbarSeparator && id != cmToolbarRowBreak;
    }
}

bool TEnabledTest::Value(Integer id) {
    // These values do not depend on a document, so they are settled before the null test.
    if (In(id, 200000, 202999) || id >= 218000) return true;
    // Reason 0 overwrites whatever an earlier test left in the slot, because IsEnabled does not
    // clear it for value ids.
    if (!doc_) return Fail(0);
    if (In(id, 206000, 208999)) return true;
    if (In(id, 203000, 205999) || In(id, 215000, 217999)) return NoObjects();
    // What is left here is 209000 to 214999. These need text that can take formatting, and 209150
    // also needs the format brush to be off.
    return NoObjects() && NotRowEndsOnly() && (id != 209150 || BrushOff());
}

// Runs from the commands that need no document, through those that ask the dispatcher or the
// project, to those that read the target document. A new rule that uses doc_ belongs below the
// null test.
bool TEnabledTest::File(Integer id) {
    static constexpr Integer Always[] = {100, 105, 120, 122, 123, 125, 233, 340, 343, 345, 346, 351, 352, 620,
                                         640, 641, 642, 643, 644, 645, 646, 647, 650, 660, 1200, 1245, 1250, 1270};
    if (OneOf(id, Always) || In(id, 1000, 1099) || In(id, 1310, 1312)) return true;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    switch (id) {
        case cmSaveAll:
            // One modified document among all the open ones is enough, whether or not it is the
            // target.
            for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) {
                if (dispatcher.Docs[i]->Modified) return true;
            }
            return Fail(2);
        case cmExit: return true;
        case 810:
        case 811: return false;
        case 828: return (Options.SpellFlags & SpellAsYouTypeFlag) != 0;
        case 1313:
        case 1314:
        case cmCloseProject:
        case cmCloseProjectKeepDocs: return CurrentDocProject != nullptr;
        case 1420: return dispatcher.Docs.Count() > 1;
        default: break;
    }
    // Counts the documents selected in the dispatcher, not the open ones: with five open and one
    // selected these stay disabled.
    if (In(id, 1421, 1428)) return dispatcher.SelectedDocuments.Count() > 1;
    // Enabled when there is stored writing data, or when at least one open document has writing
    // time of its own. It may therefore be enabled without a target document.
    if (id == 1401) {
        if (!GetOptionsHolder().WritingData.empty()) return true;
        for (Integer i = 0; i < dispatcher.Docs.Count(); ++i)
            if (!dispatcher.Docs[i]->WritingTime.IsZero()) return true;
        return false;
    }
    // All rules from here on may dereference the document.
    if (!doc_) return false;
    static constexpr Integer DocumentNoObjects[] = {702, 704, 705, 800, 850, 860, 863, 870, 890};
    if (OneOf(id, DocumentNoObjects)) return NoObjects();
    switch (id) {
        case cmSave: return Need(doc_->Modified, 1);
        case 1400: return !doc_->WritingTime.IsZero();
        case 706: return BrushOff();
        case 816: return NoObjects() && Need(MisspeltWordSelected(), 79);
        case 845: return NoObjects() && NotPreview();
        // UndefinedAttr means that the selected text has more than one language, and the command
        // needs a single one.
        case 864: return NoObjects() && Need(Sel(), 7) && Need(doc_->CommonCharFormat[csLanguage] != UndefinedAttr, 80);
        case 880:
            // The mask keeps the low ten bits of the language id, which in Windows language ids
            // are the primary language, and 9 is English. Both 0x0409 and 0x0809 give 9, so every
            // regional variety passes, while 0x0407 gives 7 and fails with reason 30.
            return NoObjects() && Need((doc_->GetCurrentLanguage() & 0x3FF) == 9, 30) &&
                   Need(ThesaurusEntryPoint() != nullptr, 31);
        // An open project is enough by itself. Otherwise the document must have a file name and
        // must not be flagged as untitled.
        case 1260: return CurrentDocProject || Need(!doc_->Flag(sfUntitled) && !doc_->FileName.empty(), 77);
        default: return true;
    }
}

// Decides the paste commands and, on the way, refreshes the clipboard facts kept in the manager.
// GetEffectivePasteCommand relies on that side effect for the table shape.
bool TEnabledTest::Paste(Integer id) {
    if (!NotRowEndsOnly()) return false;
    // Looking at the clipboard is shared within a batch: the first paste test looks, and later
    // ones reuse its result until the outermost batch ends. Outside a batch each test looks
    // afresh.
    if (m_.StateBatchDepth == 0 || !m_.ClipboardLookedInBatch) {
        TClipboardManager& clipboard = GetClipboardManager();
        const TClipboardScope open(clipboard);
        // A history item being pasted counts as data even when the clipboard itself offers nothing
        // that can be pasted.
        m_.ClipboardHasData = clipboard.PastingHistoryItem != nullptr || clipboard.CanPaste();
        m_.ClipboardTableShape = clipboard.GetTableSelectionType();
        // Stays false outside a batch, so a result found there is not carried into a batch that
        // starts later.
        m_.ClipboardLookedInBatch = m_.StateBatchDepth > 0;
    }
    if (!Need(m_.ClipboardHasData, 9)) return false;
    // These need nothing but data; the other paste ids put table cells into a table and go on to
    // the tests below.
    if (id == 3360 || id == 3380 || id == 3400) return true;
    // A shape of 255 stands for no table cells. Cells also need a caret inside a table with
    // nothing selected; failing here leaves no reason of its own.
    if (m_.ClipboardTableShape == 255 || Sel() || !doc_->IsSelectionInOneTable()) return false;
    if (id != pmPasteAsNewColumns) return true;
    // New columns need whole columns or a whole table on the clipboard, and a caret row that can
    // take them.
    return (m_.ClipboardTableShape == TDoc::tskColumns || m_.ClipboardTableShape == TDoc::tskTable) &&
           RowTakesPastedColumns(*doc_, doc_->Caret.Par);
}

// Single ids, groups of ids with a common rule, and finally a switch for the rest. An id is
// settled by the first test that names it, so a new group placed higher can take ids away from a
// rule further down.
bool TEnabledTest::Edit(Integer id) {
    static constexpr Integer Always[] = {3370, 3485, 3486, 4548, 5105, 5215};
    if (OneOf(id, Always)) return true;
    // Asked before the null test because the bank can have content while no document is open.
    if (id == 3460) {
        TClipboardManager& clipboard = GetClipboardManager();
        return Need(clipboard.HasClippyBank() && clipboard.GetClippyBank().HasContent(), 20);
    }
    // The document is passed on as it is here, possibly null, since the null test comes after this
    // line.
    if (id == 5205 || id == 5210 || id == 5212 || id == 5213) return Need(ClipLibraryCommandEnabled(doc_, id), 76);
    if (!doc_) return false;
    static constexpr Integer NotInHeaderFooter[] = {3002, 3022, 3080, 3081, 3082, 3083, 3805, 3810};
    static constexpr Integer CopyLike[] = {3340, 3420, 3680, 5250};
    static constexpr Integer SelectionOnly[] = {3980, 4000, 4020, 4025, 4030, 4040};
    static constexpr Integer OutsideRowEnds[] = {4531, 4537, 4600, 5295, 5300, 5301, 5303};
    static constexpr Integer AnyHyperlink[] = {4545, 4550, 4555, 4560, 4565};
    static constexpr Integer TocCommands[] = {4601, 4620, 4630, 4640, 4645, 4650, 4655};
    static constexpr Integer EndnotesOnly[] = {5057, 5064, 5081, 5086};
    static constexpr Integer FootnotesOnly[] = {5058, 5063, 5080, 5085};
    static constexpr Integer IndexEntries[] = {5305, 5310, 5315, 5316, 5320};
    if (OneOf(id, NotInHeaderFooter)) {
        // Reason 24 is given before 25, and 25 before 108. The print layout condition applies to
        // 3805 alone.
        return NoHeaderFooter() && Need(Listed(sflNotes) == 0, 25) && NoObjects() && (id != 3805 || PrintLayout());
    }
    // A text selection decides when there is one; without it a selected shape is enough, and with
    // neither the reason is 7.
    if (OneOf(id, CopyLike)) return Sel() ? NotRowEndsOnly() : Need(Objects(), 7);
    // Paste has no rule against selected shapes, so it stays available while one is selected.
    if (id == 3360 || In(id, 3380, 3384) || id == 3400) return Paste(id);
    if (OneOf(id, SelectionOnly)) return NoObjects() && Need(Sel(), 7);
    if (OneOf(id, OutsideRowEnds)) return NotRowEndsOnly() && NoHeaderFooter() && NoObjects();
    // Fails without a reason, unlike 4561, which puts the same question and records 35.
    if (OneOf(id, AnyHyperlink)) return Listed(sflHyperlinks) > 0;
    if (OneOf(id, TocCommands)) return Need(Listed(sflTOCs) > 0, 98);
    // A selection that holds both kinds of note disables both this group and the footnote group,
    // so neither acts on a mixture.
    if (OneOf(id, EndnotesOnly)) return Need(Listed(sflEndnotes) > 0 && Listed(sflFootnotes) == 0, 82);
    if (OneOf(id, FootnotesOnly)) return Need(Listed(sflFootnotes) > 0 && Listed(sflEndnotes) == 0, 81);
    if (OneOf(id, IndexEntries)) return Need(doc_->IndexEntryList.Count() > 0, 96);
    if (In(id, 5050, 5052) || id == 5074) return NoHeaderFooter() && NoObjects();
    if (In(id, 5330, 5335)) return Need(Listed(sflIndexes) > 0, 99);
    // The id gives both arguments: 5810 looks for an expanded and 5811 for a collapsed heading in
    // the selection, while 5812 and 5813 do the same over the whole document.
    if (In(id, 5810, 5813)) return HasHeading(id == 5811 || id == 5813, id <= 5811);
    switch (id) {
        case 3200:
        case 3640:
        case 3641:
        case 3740: return true;
        // Whole words does not apply to a wildcard pattern.
        case 3670: return (FindTextFlags & foWildcards) == 0;
        case 3440:
        case 3445: return Sel() ? NotRowEndsOnly() : Need(Objects(), 7);
        case 3480: {
            // A saved bank is read on this first look, so that it can be
            // pasted after a restart before anything else touches it.
            TClipboardManager& clipboard = GetClipboardManager();
            // The bank's own document cannot take a paste of the bank.
            if (clipboard.IsClippyBankDoc(doc_)) return false;
            // Tests for the file before GetClippyBank is called, so that without a bank in memory
            // or on disk the command fails here with reason 20.
            if (!clipboard.HasClippyBank() && !FileExists(GetClippyBankFileName())) return Fail(20);
            const TClippyBank& bank = clipboard.GetClippyBank();
            // A bank that reports itself empty may still hold shapes in its document, and these
            // count as content.
            return Need(!bank.IsEmpty() || bank.ClipDoc().Shapes.Count() > 0, 20);
        }
        case 3500:
            // The selection test stands first, so that a missing selection is reported as 7 and
            // not as a problem with notes or row ends.
            return NoObjects() && Need(Sel(), 7) && Need(!SelectionTouchesNoteEnd(), 16) && NotRowEndsOnly();
        case 5200: return Need(ClipLibraryCommandEnabled(doc_, id), 76) && NoObjects();
        case 3510: return BrushOff() && NoObjects();
        case 3511:
            // Either source of a format will do: the brush's own or the paragraph format
            // clipboard.
            return BrushOff() && Need(m_.FormatBrushHoldsFormat || ParFormatClipboard.HasFormat, 78) && NoObjects();
        case 3700: return InlinePictureSelected();
        case 3840:
        case 3880: return Need(doc_->CanUndo(), 5);
        case 3860:
        case 3900: return Need(doc_->CanRedo(), 6);
        case 3920:
            // The order matters beyond the reasons: a selection with exactly one range must be
            // established before the first range is compared and dereferenced. Within notes the
            // selection may cover no more than one note.
            return NoObjects() && Need(Sel(), 7) && Need(RangeCount() == 1, 11) && Need(SelectionSpansParagraphs(), 12) &&
                   Need(!doc_->RangeCutsTableRow(*doc_->Selection->GetItem(0)), 13) &&
                   Need(!doc_->IsSelectionInNotes() || Listed(sflNotes) <= 1, 15);
        case 3925: return NoObjects() && Need(RangeCount() == 1, 11);
        case 3930:
        case 3931:
            // Text with a heading is refused only when one of the selected headings is collapsed.
            // The scans for codes come after the cheaper tests, and cell ends, row ends and the
            // three kinds of break have reasons of their own, 13 and 18.
            return NoObjects() && Need(Sel(), 7) && Need(!doc_->SelectionHasHeading() || !HasHeading(true, true), 107) &&
                   Need(RangeCount() == 1, 11) && Need(SelectionSpansParagraphs(), 12) &&
                   Need(!SelectionHoldsCode(ccCellEnd) && !SelectionHoldsCode(ccRowEnd), 13) &&
                   Need(!doc_->IsSelectionInNotes(), 14) &&
                   Need(!SelectionHoldsCode(ccPageBreak) && !SelectionHoldsCode(ccColumnBreak) &&
                            !SelectionHoldsCode(ccSectionBreak),
                        18);
        case 4225:
        // Browsing by page needs print layout; with another browse object the view mode does not
        // matter.
        case 4226: return !(Options.Internal.NavObjType == PageBrowseObject && doc_->ViewMode != vmPrintLayout);
        case 4510:
        case 4511: return NoHeaderFooter() && NoObjects() && Need(doc_->BookmarkNames.Count() > 0, 64);
        case 4530:
        case 4532:
        case 4533:
        case 4534:
        case 4535:
        case 4538: return Need(doc_->BookmarkNames.Count() > 0, 64);
        case 4536: return Need(doc_->BookmarkNames.Count() > 0, 64) && Need(Sel(), 7) && NoObjects();
        // Needs exactly one hyperlink: none and several both fail with 34.
        case 4541: return Need(Listed(sflHyperlinks) == 1, 34);
        // The position is an index into the link history, and a negative one means there is
        // nothing to go to.
        case 4546: return Need(doc_->LinkHistoryPos >= 0, 32);
        // Needs an entry after the current one. With three entries, position 1 passes (2 < 3) and
        // position 2 fails (3 < 3).
        case 4547: return Need(doc_->LinkHistoryPos + 1 < doc_->LinkHistory.Count(), 32);
        case 4561: return Need(Listed(sflHyperlinks) > 0, 35);
        case 5059:
        case 5062: return Need(Listed(sflNotes) > 0, 83);
        case 5075: return Need(Listed(sflFootnotes) == 1, 81);
        // Two tests for one condition, so that the reasons differ: 82 for no endnote and 36 for
        // more than one.
        case 5076: return Need(Listed(sflEndnotes) > 0, 82) && Need(Listed(sflEndnotes) == 1, 36);
        // Once the document has lock markers the command is available without a selection.
        // GetCheckState shows it as checked in that case.
        case 5350: return NoHeaderFooter() && NoObjects() && Need(Sel() || doc_->LockMarkerList.Count() > 0, 7);
        case 5351:
            // Sel() must stay ahead of the last test, which dereferences the selection.
            return NoHeaderFooter() && Need(doc_->LockMarkerList.Count() > 0, 100) && NoObjects() && Need(Sel(), 7) &&
                   Need(!doc_->NormalizedLockedRanges.ContainsFragment(*doc_->Selection), 102);
        case 5352:
        case 5353:
            return NoHeaderFooter() && Need(doc_->LockMarkerList.Count() > 0, 100) &&
                   Need(!HighlightedLockedFragments(*doc_).empty(), 101);
        case 5354:
        case 5355:
            // The same rule as for 5352 and 5353, but without the one on headers and footers.
            return Need(doc_->LockMarkerList.Count() > 0, 100) &&
                   Need(!HighlightedLockedFragments(*doc_).empty(), 101);
        // Commands without a rule of their own are held back by selected shapes alone.
        default: return NoObjects();
    }
}

bool TEnabledTest::View(Integer id) {
    if (id == 6400 || id == 7000 || id == 8121) return true;
    // The bars that full-screen mode hides cannot be switched there.
    if (In(id, 6070, 6072)) return !HiddenByFullScreen(fsToolbars);
    // The status bar has its own full-screen flag, so it can be hidden separately from the
    // toolbars.
    if (id == 6140) return !HiddenByFullScreen(fsStatusBar);
    // The toolbars' style and position, while they show (or show on
    // demand); the position only for tool bands.
    if (In(id, 6075, 6079))
        return !HiddenByFullScreen(fsToolbars) && Options.View.Toolbars != 0 &&
               (id >= 6078 || Options.View.ToolbarStyle == 0);
    // Available without a document; print preview is asked about only when there is one to ask.
    if (id == 6500) return (!doc_ || NotPreview()) && Need(!HiddenByFullScreen(fsControlBoard), 27);
    if (!doc_) return false;
    // With the bar hidden by full-screen mode these are disabled for every alignment except 0.
    if ((id == 6100 || In(id, 6120, 6125) || In(id, 6131, 6133)) && HiddenByFullScreen(fsDocBar) &&
        Options.View.DocBarAlign != 0)
        return false;
    if (In(id, 6550, 6551) || In(id, 6570, 6571) || id == 6575 || In(id, 6580, 6583) || id == 6585)
        return Need(BoardPageCommandEnabled(id), 59);
    // The header and footer commands need one to be open for editing.
    if (In(id, 7300, 8000)) return Need(doc_->EditedHeaderFooter != nullptr, 93);
    if (In(id, 8126, 8133)) return Need(doc_->IsSplitView(), 106);
    switch (id) {
        case 6000: return NotPreview();
        case 6020: return NotPreview() && PrintLayout();
        case 6060:
        case 6065:
            // Both rulers share the first two conditions; 6065 also needs print layout.
            return Need(doc_->ViewMode != vmDraftWrapped, 28) && Need(!HiddenByFullScreen(fsRulers), 27) &&
                   (id != 6065 || PrintLayout());
        case 6080:
            // Worth switching only when the page at the current zoom is wider than the window: a
            // page of 900 in a window 800 wide passes, one of 700 does not. Page-width zoom and
            // the wrapped draft view are ruled out beforehand.
            return !HiddenByFullScreen(fsScrollBars) && doc_->ZoomMode != zmPageWidth &&
                   doc_->ViewMode != vmDraftWrapped &&
                   doc_->PageExtents.ZoomedPageWidth > doc_->GetWindowClientSize().cx;
        case 6081: return !HiddenByFullScreen(fsScrollBars);
        case 6170:
        case 6172:
        case 6173: return PrintLayout();
        case 6171: return Need(doc_->ViewMode != vmDraftWrapped, 28);
        // Needs something selected that has been scrolled out of view; a selection still visible
        // gives reason 10.
        case 8050: return Need(Sel() || Objects(), 7) && Need(!doc_->IsSelectionInView(), 10);
        case 8100:
        case 8101:
        case 8102:
        case 8120: return NotPreview();
        case cmToggleWhiteSpace: return NotPreview() && PrintLayout();
        case 8122: return Need(doc_->SpotlightMode, 104);
        // The ids 6470 to 6495 are disabled in print preview; the other remaining ids are enabled.
        default: return !In(id, 6470, 6495) || !doc_->PrintPreview;
    }
}

bool TEnabledTest::Paragraph(Integer id) {
    if (!doc_) return false;
    static constexpr Integer ObjectsAllowed[] = {9330, 9334, 9335, 9601, 9610, 9620, 9625};
    // Ids in the list skip the rule on selected shapes. For the others a failure ends the test
    // here with 108.
    if (!OneOf(id, ObjectsAllowed) && !NoObjects()) return false;
    // 9600 and 9625 do not mind a selection of row ends alone.
    if (id != 9600 && id != 9625 && !NotRowEndsOnly()) return false;
    static constexpr Integer BrushOffIds[] = {9020, 9100, 9120, 9140, 9160, 9170, 9235, 9240, 9243, 9246, 9250,
                                              9251, 9255, 9256, 9260, 9280, 9300, 9310, 9315, 9320, 9321, 9322};
    if (OneOf(id, BrushOffIds)) return BrushOff();
    const TParFormat& f = doc_->CommonParFormat;
    const Integer level = f[psListLevel];
    // The list and style pages' commands need a list or style chosen on
    // the page (a new list for the selection only the page).
    if (In(id, 9330, 9335)) {
        // A negative result means enabled; otherwise it is the reason to record. For 9332 the
        // command is disabled without recording one.
        const Integer reason = ListsPageDisabledReason(*doc_, id);
        return reason < 0 || (id != 9332 && Fail(Byte(reason)));
    }
    if (id == 9620) return Need(BoardPageCommandEnabled(id), 69);
    if (OneOf(id, {9601, 9609, 9610, 9615})) return BoardPageCommandEnabled(id);
    if (In(id, 9340, 9343)) {
        const bool up = id == 9340 || id == 9342;
        // The levels run from 0 to 8, so moving up needs at least 1 and moving down at most 7. At
        // level 0 the up commands fail with 42 and at level 8 the down commands with 43.
        // UndefinedAttr is excluded before the comparison, as it is no real level.
        return Need(CaretInList() && level != UndefinedAttr && (up ? level >= 1 : level <= 7), up ? 42 : 43);
    }
    if (In(id, 9350, 9351) || In(id, 9380, 9381) || In(id, 9560, 9563) || In(id, 9370, 9373))
        return Need(CaretInList(), 92);
    if (In(id, 9530, 9532)) return Need(CaretInList(), 91) && (id != 9532 || Need(SelectionPictureBullet(*doc_), 45));
    // Looser than the rule above: paragraphs from different lists are accepted, but they must
    // agree on the level.
    if (In(id, 9564, 9565)) return Need(CaretInList() || f[psList] == UndefinedAttr, 92) && Need(level != UndefinedAttr, 37);
    switch (id) {
        case 9040: return BrushOff() && Need(ParFormatClipboard.HasFormat, 22);
        default: return true;
    }
}

bool TEnabledTest::Character(Integer id) {
    if (id == 12600) return true;
    // The null test has to come first, because NotRowEndsOnly dereferences the document.
    if (!doc_ || !NoObjects() || !NotRowEndsOnly()) return false;
    static constexpr Integer BrushOffIds[] = {12020, 12220, 12240, 12260, 12280, 12300,
                                              12320, 12340, 12360, 12380, 12400};
    if (OneOf(id, BrushOffIds)) return BrushOff();
    if (id == 12040) return BrushOff() && Need(m_.FormatBrushHoldsFormat, 21);
    // A wrong view is reported before a document with a single page.
    if (id == 12310) return PrintLayout() && Need(doc_->Pages.Count() > 1, 4);
    return true;
}

// The brush and palette commands come before the null test because their rules do not read the
// document here. Pictures, sections and tables follow, and ids without a rule are enabled once
// there is a document.
bool TEnabledTest::ObjectCommands(Integer id) {
    if (id == 16119) return true;
    if (id == 15800) return BrushOff();
    if (id == 15810 || (id >= 15811 && id <= 15814) || id == 15820 || id == 15835)
        return BrushOff() && Need(FormatPaletteCommandEnabled(id), 74);
    if (id == 15825) return BrushOff() && Need(FormatPaletteCommandEnabled(id), 75);
    // With the brush on, 15830 switches it off.
    if (id == 15830) return Need(FormatPaletteCommandEnabled(id), 74);
    if (!doc_) return false;
    if (id == 15000 || In(id, 15045, 15047) || id == 15049 || In(id, 15081, 15093) || In(id, 15095, 15105)) {
        // The common condition for all picture ids comes first, so that with no picture at all the
        // reason is 87 and not one of the narrower ones below.
        if (!Need(PicturesSelected(), 87)) return false;
        // An inline picture passed the test above, but these need a shape selected as an object.
        if (In(id, 15090, 15093) || id == 15095 || id == 15096) return Need(Objects(), 88);
        // Needs one picture in total. A floating shape alone gives 1 + 0 and passes; together with
        // an inline picture it gives 1 + 1 and fails with 109.
        if (id == 15088) return Need(doc_->SelectedShapes.Count() + (InlinePictureSelected() ? 1 : 0) == 1, 109);
        if (id == 15089) return Need(SelectedPictureHasWrapPolygon(), 110);
        return true;
    }
    if (In(id, 15050, 15057)) return Need(PicturesSelected(), 87);
    if (In(id, 15640, 15643) || In(id, 15650, 15653)) return NoObjects() && Need(CaretParHoldsSectionBreak(), 90);
    // The section highlighted on the Control Board's Sections page.
    if (id == 15660 || id == 15661 || id == 15675) return Need(HighlightedSection(*doc_) != nullptr, 66);
    // The reasons go from general to particular: a single section (65), none highlighted (66),
    // then no neighbour on the wanted side.
    if (In(id, 15662, 15664)) {
        if (!Need(doc_->Sections.Count() > 1, 65)) return false;
        const TSection* section = HighlightedSection(*doc_);
        if (!Need(section != nullptr, 66)) return false;
        // The index starts at 0. Of three sections, index 0 fails here with 67, and index 2 fails
        // the next test with 68, since 2 + 1 is not below 3.
        if (id == 15662) return Need(section->Index > 0, 67);
        if (id == 15663) return Need(section->Index + 1 < doc_->Sections.Count(), 68);
        return true;
    }
    static constexpr Integer TableIds[] = {15910, 15911, 15920, 15921, 15930, 15940, 15950, 15951,
                                           15952, 15953, 15954, 16000, 16160, 16170};
    if (OneOf(id, TableIds)) return NoObjects() && InOneTable();
    // Unlike the table ids above, these also refuse a selection of row ends alone.
    if (In(id, 16120, 16128) || OneOf(id, {16111, 16150, 16180})) return NoObjects() && InOneTable() && NotRowEndsOnly();
    if (In(id, 17000, 17002)) return NoObjects() && NotRowEndsOnly();
    switch (id) {
        case 15500: return NoHeaderFooter();
        case 15600:
        case 15670: return NoHeaderFooter() && NoObjects();
        // Without a selection there is nothing to check; a selection must be free of cell and row
        // ends.
        case 15900: return NoObjects() && Need(!Sel() || (!SelectionHoldsCode(ccCellEnd) && !SelectionHoldsCode(ccRowEnd)), 13);
        case 16100: return NotPreview();
        case 16110: {
            if (!NoObjects()) return false;
            // The check returns the verdict together with its reason, so the reason is passed on
            // as it is.
            const TMergeCheck check = CanMergeCells(*doc_);
            return Need(check.Ok, check.Reason);
        }
        case 16112:
        case 16155:
        case 16156:
        case 16190: return NoObjects() && InOneTable();
        default: return true;
    }
}

bool TEnabledTest::Window(Integer id) {
    const Integer open = GetDocDispatcher().Docs.Count();
    // The id carries the number of the window: 90105 needs one open document and 90113 needs nine.
    if (In(id, 90105, 90113)) return Need(open >= id - 90104, 105);
    if (id == 90400) return Need(open >= 2, 29);
    if (!doc_) return false;
    if (id == 90060 || id == 90080) {
        bool found = false;
        for (TDoc* doc : GetDocDispatcher().Docs) {
            // For 90060 one window that is not minimized is enough. For 90080 the window must be
            // marked as minimized by the command, so one minimized in another way does not count.
            // Documents without a window are skipped.
            const TDocForm* window = doc->Window;
            if (window && (id == 90060 ? !window->Minimized : window->MinimizedByCommand)) found = true;
        }
        return Need(found, id == 90060 ? 84 : 85);
    }
    // The last digit is compared with the window state, 0 to 2, so the command for the state the
    // window is already in is disabled.
    if (In(id, 90160, 90162)) return doc_->Window && doc_->Window->WindowState() != id - 90160;
    return true;
}

}  // namespace

// A reason outside the table gives an empty text, so the lookup stays within its bounds.
const char* TCommandManager::DisabledReasonText(Byte reason) {
    return reason < DisabledReasonCount ? CommandUnavailableReasons[reason] : "";
}

// Tests one command and leaves the reason for a refusal in the slot of the current nesting level.
// Tests can run inside one another, and with a slot for each level an inner one does not overwrite
// the outer reason.
bool TCommandManager::IsEnabled(Integer id) {
    // Returns before the nesting changes and before any slot is touched.
    if (CustomizingToolbars) return false;
    ++IsEnabledNesting;
    struct TLevel {
        Integer& nesting;
        // Restores the level on every way out of the function, so no return below has to remember
        // it.
        ~TLevel() { --nesting; }
    } level{IsEnabledNesting};
    TDoc* doc = GetCommandTargetDoc();
    // Must come before the test, whose rules count the hyperlinks, notes and other fields in these
    // lists. The flag avoids collecting them again for each command while they are still current.
    if (doc && !doc->SelectionFieldListsCurrent) doc->CollectSelectionFields(AnyFieldType);
    TEnabledTest test(*this, IsEnabledNesting, doc);
    if (id >= 200000) return test.Value(id);
    // Clears the slot first, so that a command that passes, or fails without a reason, does not
    // show the reason of an earlier test.
    if (IsEnabledNesting < DisabledReasonLevels) DisabledReasons[IsEnabledNesting] = 0;
    return test.Plain(id);
}

Integer TCommandManager::GetEffectivePasteCommand() {
    // An entry of the clipboard history goes in by its own content, not by
    // the table cells the clipboard holds now.
    if (GetClipboardManager().PastingHistoryItem != nullptr) return pmPaste;
    // Asked beside another command's test (the Paste item's caption), it
    // leaves the reason that test recorded.
    const Byte reason = DisabledReasons[0];
    // Called for its side effect as well: it brings ClipboardTableShape up to date, and the last
    // line uses it.
    const bool cells = IsEnabled(pmPasteCells);
    DisabledReasons[0] = reason;
    // Cells can be pasted: there is a document, no selection and the caret
    // in a table.
    if (!cells) return pmPaste;
    // Cannot be null here, because the cell test fails without a target document.
    const TDoc& doc = *GetCommandTargetDoc();
    const Integer par = doc.Caret.Par;
    return TablePasteModeOf(ClipboardTableShape, RowTakesPastedColumns(doc, par), doc.IsRowEndPar(par));
}

// Slot 0 belongs to the outermost test, so reasons from tests nested inside it do not appear.
AnsiString TCommandManager::GetDisabledReasonText() const {
    return DisabledReasonText(DisabledReasons[0]);
}

namespace {

// The underline style of each underline command.
Integer UnderlineStyleForCommand(Integer id) {
    // One entry for each id from 12160 to 12169, in id order: 12163 gives 4 and 12169 gives 27.
    // The index is not checked here; the caller tests the range first.
    constexpr Integer Styles[] = {1, 2, 3, 4, 7, 9, 11, 39, 43, 27};
    return Styles[id - 12160];
}

Byte Checked(bool on) {
    return on ? TCommandManager::csChecked : TCommandManager::csUnchecked;
}

// A slot that is on when not zero.
Byte SlotState(Integer value) {
    // UndefinedAttr has to be tested first, or a selection with differing values would pass for
    // one where the slot is on.
    return value == UndefinedAttr ? TCommandManager::csMixed : Checked(value != 0);
}

// A slot that is on when it holds the value.
Byte SlotIs(Integer value, Integer wanted) {
    // Without the first test a selection with differing values would show as unchecked instead of
    // mixed.
    return value == UndefinedAttr ? TCommandManager::csMixed : Checked(value == wanted);
}

Byte CharacterCheckState(Integer id, const TCharFormat& f) {
    if (In(id, 12160, 12169)) return SlotIs(f[csUnderline], UnderlineStyleForCommand(id));
    switch (id) {
        case cmBold: return SlotState(f[csBold]);
        case cmItalic: return SlotState(f[csItalic]);
        case cmStrikeout: return SlotState(f[csStrike]);
        case cmDoubleStrikeout: return SlotState(f[csDoubleStrike]);
        case cmSmallCaps: return SlotState(f[csSmallCaps]);
        case cmAllCaps: return SlotState(f[csAllCaps]);
        case cmTextShadow: return SlotState(f[csShadow]);
        // Superscript and subscript are two values of one slot, so they cannot both show as
        // checked.
        case cmSuperscript: return SlotIs(f[csScript], 1);
        case cmSubscript: return SlotIs(f[csScript], 2);
        default: return TCommandManager::csUnchecked;
    }
}

// The list buttons: bullets (9320) and numbering (9321) are pressed for a
// list whose level of the selection shows a bullet or a number, the
// outline list button (9322) for any list. The list is looked for in the
// document (none without one).
Byte ListCheckState(Integer id, const TParFormat& f, const TDoc* doc) {
    // If either the list or the level differs within the selection, no single level can be looked
    // up, so all three buttons show mixed.
    if (f[psList] == UndefinedAttr || f[psListLevel] == UndefinedAttr) return TCommandManager::csMixed;
    if (id == 9322) return Checked(f[psList] != 0);
    // The lookup is skipped for list 0 and without a document. Both then show as unchecked, as
    // does a list number the document does not know.
    const TAutoList* list = f[psList] != 0 && doc ? doc->Objects.FindAs<TAutoList>(Cardinal(f[psList])) : nullptr;
    if (!list) return TCommandManager::csUnchecked;
    return Checked(id == 9320 ? list->IsLevelBullet(f[psListLevel]) : list->IsLevelNumbered(f[psListLevel]));
}

Byte ParagraphCheckState(Integer id, const TParFormat& f, const TDoc* doc) {
    // The alignment values 0 to 3 follow the order of the ids, so 9082 stands for alignment 2.
    if (In(id, 9080, 9083)) return SlotIs(f[psAlignment], id - 9080);
    if (id == 9180 || id == 9200 || id == 9220) {
        if (f[psLineSpacing] == UndefinedAttr || f[psLineSpacingMode] == UndefinedAttr) return TCommandManager::csMixed;
        const Integer spacing = id == 9180 ? 240 : id == 9200 ? 360 : 480;
        // The mode must match too: a spacing of 240 in a mode other than 1 does not check 9180.
        return Checked(f[psLineSpacingMode] == 1 && f[psLineSpacing] == spacing);
    }
    constexpr int KeepSlots[] = {psKeepWithNext, psKeepTogether, psPageBreakBefore, psWidowControl,
                                 psContextualSpacing};
    // The slot is picked by position, so the array must keep the order of the ids: 9272 gives
    // index 2, psPageBreakBefore.
    if (In(id, 9270, 9274)) return SlotState(f[KeepSlots[id - 9270]]);
    if (In(id, 9320, 9322)) return ListCheckState(id, f, doc);
    return TCommandManager::csUnchecked;
}

// Zoom presets: 6170 page width .. 6173 two pages (zoom modes 1 to 4);
// 6174 is 100 percent.
Byte ZoomCheckState(Integer id, const TDoc& doc) {
    // The mode is the id less 6169, so 6170 matches mode 1 and 6173 mode 4.
    if (id <= 6173) return Checked(doc.ZoomMode == id - 6169);
    return Checked(id == 6174 && doc.ZoomMode == zmPercent && doc.ZoomPercent == 100);
}

// The view bars the document shows (print preview keeps its own).
const TViewBars& CurrentViewBars(const TDoc* doc) {
    const TOptionsHolder& holder = GetOptionsHolder();
    // Without a document the ordinary view bars are used.
    return doc && doc->PrintPreview ? holder.PreviewBars : holder.ViewBars;
}

// The radio groups of view settings: the first id of the group an id
// belongs to, and the setting the group shows (-1 for other ids).
Integer ViewGroupFirst(Integer id) {
    // The firsts must stay in ascending order, because the last one not above the id wins: 6077
    // gives 6075 and 6079 gives 6078. The end of a group is not checked here; GetCheckState calls
    // this only after ViewGroupSetting has recognised the id.
    constexpr Integer Firsts[] = {6070, 6075, 6078, 6120, 6505, 6520, 6560};
    Integer first = -1;
    for (Integer f : Firsts) {
        if (id >= f) first = f;
    }
    return first;
}

// Returns the setting as an offset from the first id of its group, ready to be compared with the
// id's own offset.
Integer ViewGroupSetting(Integer id) {
    const TViewOptions& v = Options.View;
    if (In(id, 6070, 6072)) return v.Toolbars;
    if (In(id, 6075, 6077)) return v.ToolbarAlign;
    if (In(id, 6078, 6079)) return v.ToolbarStyle;
    if (In(id, 6120, 6125)) return v.DocBarAlign;
    // This setting counts from 3 where the group counts from 0: alignment 3 belongs to 6505 and 4
    // to 6506. A lower alignment gives a negative result, and then neither id shows as checked.
    if (In(id, 6505, 6506)) return v.ControlBoardAlign - 3;
    if (In(id, 6520, 6528)) return v.DocMapLevels;
    if (In(id, 6560, 6564)) return v.DocMapFontSize;
    return -1;
}

// Whether a picture's layout is the one a wrapping, anchoring or position
// command sets.
bool HasLayoutOf(const TShapeProps& p, Integer id) {
    // A property that is not set counts as not behind the text.
    const bool behind = p.HasProp(spBehindDocument) && p.GetProp(spBehindDocument) != 0;
    const Integer base = p.GetProp(spPosRelV);
    switch (id) {
        case 15081: return p.WrapType == wtInline;
        case 15082: return p.WrapType == wtSquare;
        case 15083: return p.WrapType == wtTopBottom;
        case 15084: return p.WrapType == wtNone && behind;
        case 15085: return p.WrapType == wtNone && !behind;
        case 15086: return p.WrapType == wtTight;
        case 15087: return p.WrapType == wtThrough;
        // This and the next case are exact opposites, so every picture has one of the two layouts.
        case 15095: return base == 2 || base == 3;
        case 15096: return base != 2 && base != 3;
        default: {
            // The nine ids from 15097 are split into a horizontal and a vertical position, each
            // from 1 to 3. For 15101, n is 4, which gives 2 and 2; for 15103, n is 6, which gives
            // 3 and 1. Both properties must be present to match.
            const Integer n = id - 15097;
            return p.HasProp(spPosH) && p.GetProp(spPosH) == n / 3 + 1 && p.HasProp(spPosV) &&
                   p.GetProp(spPosV) == n % 3 + 1;
        }
    }
}

// Checked when every selected picture (for the anchoring and position
// commands every selected floating one) has the id's layout, mixed when
// only some have.
Byte PictureLayoutCheckState(const TDoc& doc, Integer id) {
    Integer with = 0, without = 0;
    for (const TShape* shape : SelectedPictures(doc, false)) {
        // Inline pictures are left out of both counts, so they cannot turn an otherwise uniform
        // selection into a mixed one.
        if (id >= 15095 && shape->Props->WrapType == wtInline) continue;
        ++(HasLayoutOf(*shape->Props, id) ? with : without);
    }
    // Also covers a selection without pictures that count.
    if (with == 0) return TCommandManager::csUnchecked;
    return without == 0 ? TCommandManager::csChecked : TCommandManager::csMixed;
}

}  // namespace

// Tells how a toggle is shown, independently of whether it is enabled. Settings that need no
// document are answered first, and those read from the document come after the null test.
Byte TCommandManager::GetCheckState(Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    const bool fromBrush = FormatBrushActive() && IsFormatBrushCommand(id);
    // The formats come from one of three places: the active brush for its own commands, the
    // defaults without a document or with shapes selected, and otherwise the document's selection.
    // The defaults flag also keeps the next two lines from dereferencing a null document.
    const bool defaults = !fromBrush && (!doc || doc->SelectedShapes.Count() > 0);
    const TCharFormat& chars = fromBrush ? FormatBrush.CharFormat : defaults ? DefaultCharFormat : doc->CommonCharFormat;
    const TParFormat& pars = fromBrush ? FormatBrush.ParFormat : defaults ? DefaultParFormat : doc->CommonParFormat;

    if (In(id, 700, 706)) return Checked(MouseMode == id - 700);
    if (id == 15830) return Checked(FormatBrushActive());
    // The browse-object kinds: the one Ctrl+PgUp and Ctrl+PgDn browse by.
    if (In(id, 4230, 4242)) return Checked(Options.Internal.NavObjType == id - 4230);
    // The Control Board's selector: the current page's button is pressed.
    if (In(id, board::SelectorCommand, board::SelectorCommand + board::PageCount - 1))
        return Checked(TControlBoard::CurrentPage() == id - board::SelectorCommand);
    // These two ranges are settled completely here, with or without a document, so a case for one
    // of their ids in the switch below would not be reached.
    if (CommandRangeOf(id) == crCharacter) return CharacterCheckState(id, chars);
    if (CommandRangeOf(id) == crParagraph) return ParagraphCheckState(id, pars, doc);
    switch (id) {
        case 828: return Checked((Options.SpellFlags & 0x100) != 0);
        case 3485: return Checked(GetClipboardManager().ClippyBankCollects);
        case 6400: return Checked(IsClippyBankWindowShown());
        case 3486: return Checked((Options.Edit.Flags & 0x200) != 0);
        // Both bits are masked and compared with the one, so whole words shows as unchecked while
        // wildcards are on. This agrees with IsEnabled, which disables the command then.
        case 3670: return Checked((FindTextFlags & (foWholeWords | foWildcards)) == foWholeWords);
        case 3671: return Checked((FindTextFlags & foExactMatch) != 0);
        case 3672: return Checked((FindTextFlags & foWildcards) != 0);
        case 3675: return Checked((Options.Edit.Flags & 0x200000) != 0);
        case 825: return Checked((Options.SpellFlags & SpellAsYouTypeFlag) != 0);
        case 6060: return Checked(CurrentViewBars(doc).Ruler);
        case 6065: return Checked(CurrentViewBars(doc).VerRuler);
        // The two scroll bars share one value, with bit 1 for 6080 and bit 2 for 6081.
        case 6080: return Checked((CurrentViewBars(doc).ScrollBars & 1) != 0);
        case 6081: return Checked((CurrentViewBars(doc).ScrollBars & 2) != 0);
        case 6140: return Checked(CurrentViewBars(doc).StatusBar);
        case cmToggleWhiteSpace: return Checked((Options.View.Flags & HideWhiteSpaceFlag) != 0);
        case 6000: return Checked((Options.View.Flags & 0x0040) != 0);
        case 6020: return Checked((Options.View.Flags & vfPageMarginBorders) != 0);
        case 6131: return Checked((Options.View.Flags & 0x0080) != 0);
        case 6132: return Checked((Options.View.Flags & 0x0400) != 0);
        // Inverted against its neighbours: this command is checked while its bit is clear.
        case 6133: return Checked((Options.View.Flags & 0x0800) == 0);
        case 6510: return Checked((Options.View.Flags & 0x0200) != 0);
        // Together with the next case this reads one bit in opposite senses, so exactly one of the
        // two is checked.
        case 8129: return Checked((Options.View.Flags & vfSplitSideBySide) == 0);
        case 8130: return Checked((Options.View.Flags & vfSplitSideBySide) != 0);
        case 8131: return Checked((Options.View.Flags & 0x2000) != 0);
        case 8132: return Checked((Options.View.Flags & 0x4000) != 0);
        case 6100: return Checked(Options.View.DocBar);
        case 7000: return Checked(IsFullScreen());
        case 6500: return Checked(Options.View.ControlBoard);
        case 15830: return Checked(FormatBrushActive());
        case 90400: return Checked(GetDocDispatcher().SideBySide[0] != nullptr);
        default: break;
    }
    // Everything below dereferences the document, apart from the option groups and the tab
    // switches, which therefore show as unchecked without one.
    if (!doc) return csUnchecked;
    if (In(id, 6170, 6174)) return ZoomCheckState(id, *doc);
    if (In(id, 15081, 15087) || In(id, 15095, 15105)) return PictureLayoutCheckState(*doc, id);
    // A setting of 2 for the toolbars checks 6072, since 6072 less 6070 is 2. A negative result
    // means that the id belongs to no group or the setting has no button, and the search goes on.
    if (const Integer group = ViewGroupSetting(id); group >= 0) return Checked(group == id - ViewGroupFirst(id));
    if (In(id, 6470, 6495)) {
        const Integer page = id - 6470;
        // The bits mark the disabled tabs, so a clear bit means checked: 6473 is page 3 and reads
        // bit value 8. Pages from 16 up are not looked up and show as checked.
        return Checked(page >= 16 || (Options.View.DisabledControlBoardTabs & (Integer(1) << page)) == 0);
    }
    switch (id) {
        case cmPrintPreview: return Checked(doc->PrintPreview);
        case 875: return Checked((doc->HyphenationOptions & HyphenateAutomaticallyBit) != 0);
        case cmHeaderFooter: return Checked(doc->EditedHeaderFooter != nullptr);
        case cmSameAsPrevious: return Checked(IsEditedHeaderFooterLinked(*doc));
        case 5350: return Checked(doc->LockMarkerList.Count() > 0);
        case 8100: return Checked(doc->ViewMode == vmDraft);
        case 8101: return Checked(doc->ViewMode == vmPrintLayout);
        case 8102: return Checked(doc->ViewMode == vmDraftWrapped);
        case 8120: return Checked(doc->SpotlightMode);
        case 8125: return Checked(doc->IsSplitView());
        case 15088: return Checked(doc->WrapEditingShape != nullptr);
        default: return csUnchecked;
    }
}

// While a batch object lives, the paste tests share one look at the clipboard. Batches may be
// nested, since the depth is counted.
TCommandStateBatch::TCommandStateBatch() {
    ++GetCommandManager().StateBatchDepth;
}

TCommandStateBatch::~TCommandStateBatch() {
    TCommandManager& manager = GetCommandManager();
    // Only the end of the outermost batch drops the shared result; an inner one must leave it for
    // the tests that follow in the outer batch. A clipboard change during a batch is therefore
    // seen after it ends.
    if (--manager.StateBatchDepth == 0) manager.ClipboardLookedInBatch = false;
}
