// TDoc: the operation dispatcher. Every edit of the command layer, the
// windows and the dialogs runs through PerformOperation, which frames the
// type's body in one operation, commits it and chains its follow-ups.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationScope.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/paste/PasteData.h"
#include "document/model/Section.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/editing/TextConversion.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldResults.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/fields/TocRequest.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "document/model/tables/TableConversion.h"
#include "document/model/tables/TableEditing.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/CodePages.h"

namespace {

// The kind each type's operation gets before its body runs; 0: none (the
// kind stays 0 unless NextOperationKind replaces it). Types 7, 8, 10 and
// 23 choose theirs from a parameter (OperationKind).
constexpr Byte TypeKinds[OperationTypeCount] = {
    1,  5,  9,  9,  10, 4,  6,  5,  5,  7,  7,  27, 15, 15, 13, 13, 20, 15, 13, 24, 25, 26, 59, 28, 40, 41, 41, 42, 43,
    43, 64, 64, 0,  44, 45, 44, 44, 46, 48, 47, 47, 49, 48, 50, 52, 42, 16, 53, 54, 57, 49, 58, 58, 58, 58, 58, 36, 58,
    58, 60, 60, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 41, 62, 62, 63, 64, 65, 42, 0,  67, 36,
};

// Rebuilding an index moves the pages of the entries after it; a pass
// that still moves one runs again, at most this many times (pages that
// keep swapping between two layouts stop there).
constexpr int MaxIndexPasses = 8;

// The index entries by object with the page each shows on, every page laid
// out.
std::vector<std::pair<TField*, Integer>> IndexEntryPages(TDoc& doc) {
    // Pagination comes first, because the page of an entry is read from the finished layout.
    doc.PaginateAll();
    doc.UpdateIndexEntryList();
    std::vector<std::pair<TField*, Integer>> pages;
    for (TField* entry : doc.IndexEntryList) {
        if (!entry) continue;
        TDocPosition at = entry->Range.Start;
        doc.EnsurePosPaginated(at, false);
        pages.emplace_back(entry, PlacedPageOf(doc, at));
    }
    // Sorted by object and then page, so that two lists taken at different times can be compared
    // as a whole; the order of the entries in the text plays no part.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The parameters of one call; a missing element reads as 0 or nullptr.
class TOperationParams {
public:
    // Keeps the bare pointers without copying what they point to, so the caller's variables must
    // live until the operation is over.
    explicit TOperationParams(std::initializer_list<void*> params) : params_(params) {}

    template <typename T>
    T* Ptr(size_t index) const {
        // The cast is unchecked: the type asked for must be the one the caller passed at this
        // position. An index past the end gives nullptr, which lets callers leave out trailing
        // parameters.
        return index < params_.size() ? static_cast<T*>(params_[index]) : nullptr;
    }
    Integer Int(size_t index) const { return Value<Integer>(index); }
    Byte ByteAt(size_t index) const { return Value<Byte>(index); }
    Word WordAt(size_t index) const { return Value<Word>(index); }

private:
    template <typename T>
    T Value(size_t index) const {
        // The parameter points to the value and does not hold it in the pointer itself; a null
        // pointer reads the same as a passed zero.
        const T* value = Ptr<T>(index);
        return value ? *value : T{};
    }

    std::vector<void*> params_;
};

// Has to be asked before the body runs: the body of otChangeStyleList hands its info object on,
// and the test for NewStyles needs it still in place.
Byte OperationKind(Byte type, const TOperationParams& p) {
    switch (type) {
        case otReapplyStyleFormats: return p.ByteAt(2) != 0 ? 9 : 5;
        // The comparison of both values comes before the choice: parameter 2 equal to 6 or 7 gives
        // kind 58, any other value, or none, gives 5.
        case otStepParagraphFormat: return p.ByteAt(2) == 6 || p.ByteAt(2) == 7 ? 58 : 5;
        case otChangeStyleList: {
            const auto* info = p.Ptr<std::unique_ptr<TFormatStyleListInfo>>(0);
            return info && *info && (*info)->NewStyles ? 8 : 7;
        }
        // The conversion mode selects one of a run of consecutive kinds: mode 0 gives 28, mode 2
        // gives 30.
        case otConvertText: return static_cast<Byte>(28 + p.ByteAt(2));
        // The bound matters because type is a plain Byte and may exceed the table; such a type
        // gets kind 0.
        default: return type < OperationTypeCount ? TypeKinds[type] : 0;
    }
}

// While the post actions of these types run, PerformOperation holds sfNoScrollToCaret on.
bool NoScrollType(Byte type) {
    return type == otChangePageParams || type == otShrinkOnePage || type == otUpdateStyleFromSelection;
}

// What a body leaves for the framing's follow-ups and reactions.
struct TBodyResult {
    // Starts as false and is set by the body of otShrinkOnePage alone; a false result there leads
    // to the message at the end of PerformOperation.
    bool Shrunk = false;
    bool Sorted = false;
    // Stays null when no field came in, and the follow-up that updates the field is then left out.
    TField* InsertedField = nullptr;
    // A new table of contents, and the bookmarks of a removed one.
    TField* TableOfContents = nullptr;
    // Handed to RemoveTOCBookmarksIfWanted once the removal itself is committed.
    std::vector<TField*> TocBookmarks;
};

// The question after a sort that left equal paragraphs next to each other.
constexpr Byte SelectDuplicatesOptionalMessage = 43;

// After a sort of the paragraphs first..last: the paragraphs whose text
// repeats the one before them are offered for selection, one range each.
void OfferToSelectDuplicates(TDoc& doc, Integer first, Integer last) {
    const auto text = [&](Integer par) {
        TDocRange range;
        MakeDocRange(par, 0, par, doc.GetParLength(par), range);
        return doc.GetRangeTextW(range, 0);
    };
    // Of equal neighbours the first is not collected: if paragraphs 4, 5 and 6 have the same text,
    // the list holds 5 and 6, so that one copy remains outside the selection.
    std::vector<Integer> duplicates;
    // Starts one after first, since each paragraph is compared with the one before it; a first
    // below 0 counts as 0. The code sizes are compared before the texts, which spares building
    // most texts, and it also means that equal texts with codes of different size are not
    // reported.
    for (Integer par = std::max<Integer>(first, 0) + 1; par <= last && par < doc.ParCount(); ++par)
        if (doc.Par(par)->Codes.Size() == doc.Par(par - 1)->Codes.Size() && text(par) == text(par - 1))
            duplicates.push_back(par);
    if (duplicates.empty()) return;
    // Any answer but yes returns before the caret and the selection are touched.
    if (ShowOptionalMessageDlg(OptionalMessageTable[SelectDuplicatesOptionalMessage].Text, mtConfirmation,
                               SelectDuplicatesOptionalMessage) != mrYes)
        return;
    doc.SetCaretAt(duplicates.front(), 0, 0, 0);
    // Cleared after the caret is placed, so that the selection ends up holding just the ranges
    // added below.
    doc.Selection->SetCount(0);
    for (const Integer par : duplicates) {
        TDocRange range;
        MakeDocRange(par, 0, par, doc.GetParLength(par), range);
        // Inserted at the end, which keeps the ranges in the ascending order in which they were
        // found.
        doc.Selection->InsertItem(doc.Selection->GetCount(), range);
    }
    // The ranges were put in one by one, so the fragment is normalised before the rest of the
    // program hears of the new selection.
    doc.NormalizeFragment(*doc.Selection);
    doc.SelectionChanged();
    doc.RequestUIUpdate();
    doc.RepaintNow();
}

}  // namespace

// A positive list: a type that is not named here answers false. PerformOperation does not ask this
// function itself, so a new type needs its case here, its body in the dispatcher and its entry in
// TypeKinds.
bool TDoc::IsOperationTypeAvailable(Byte type) {
    switch (type) {
        case otChangePageParams:
        case otFormatParagraphs:
        case otFormatFont:
        case otStepFontAttribute:
        case otApplyFormatBrush:
        case otShrinkOnePage:
        case otFormatTabs:
        case otReapplyStyleFormats:
        case otStepParagraphFormat:
        case otApplyStyle:
        case otChangeStyleList:
        case otUpdateStyleFromSelection:
        case otInsertTypedContent:
        case otInsertTypedText:
        case otDeleteRanges:
        case otReplaceRangeWithText:
        case otPaste:
        case otPasteClipBank:
        case otMoveOrCopyFragment:
        case otJoinParagraphs:
        case otSplitParagraphs:
        case otSortParagraphs:
        case otMoveParagraphs:
        case otConvertText:
        case otChangeDefaultLanguage:
        case otFormatSections:
        case otAddBookmark:
        case otRemoveBookmark:
        case otMarkIndexEntry:
        case otMarkIndexEntries:
        case otSetFieldInstruction:
        case otRemoveHyperlink:
        case otDeactivateHyperlinks:
        case otInsertFieldObject:
        case otInsertField:
        case otUpdateFields:
        case otRemoveFields:
        case otChangeSectionBreak:
        case otMergeSections:
        case otApplyListToSelection:
        case otRemoveListFromSelection:
        case otRemoveListDefinition:
        case otApplyListTemplate:
        case otConvertToManualList:
        case otChangeListDefinition:
        case otReducePictureColors:
        case otResizeListLabelFonts:
        case otInsertTable:
        case otTableEditAtCaret:
        case otSetTableProperties:
        case otMergeCells:
        case otSplitCells:
        case otSplitTable:
        case otDeleteTableCells:
        case otDistributeColumnsEvenly:
        case otDistributeRowsEvenly:
        case otInsertTableCells:
        case otAdjustTableAt:
        case otResizeTableByMouse:
        case otInsertTableRowsAbove:
        case otInsertTableRowsBelow:
        case otInsertTableColumnsLeft:
        case otInsertTableColumnsRight:
        case otConvertTableToText:
        case otConvertTextToTable:
        case otChangeDocProps:
        case otLockSelection:
        case otFormatPageNumbers:
        case otInsertSymbol:
        case otAddEnvelope:
        case otChangeHyphOptions:
        case otFormatShapes:
        case otBuildTableOfContents:
        case otDeactivateTableOfContents:
        case otBuildIndex:
        case otInsertHyperlinkField:
        case otConvertHyperlinksToUrl:
        case otSetFieldResults:
        case otInsertNote:
        case otConvertNotes:
        case otSetNoteSeparatorFlags:
        case otLinkHeadersToPrevious:
        case otBeginOvertypeMulSelection:
        case otSetFastNavMarks: return true;
        default: return false;
    }
}

// Runs in four stages: the type's body records into a newly opened operation, the operation is
// closed, it is committed or dropped, and a committed one may start follow-ups. Follow-ups are
// calls of this same function, so the state it sets must bear nesting. The meaning of params
// depends on type and goes by position; a body whose required pointer is missing does nothing, and
// the operation then stays empty. Whether anything was committed is left in sfOperationCommitted.
void TDoc::PerformOperation(Byte type, std::initializer_list<void*> params) {
    const TOperationParams p(params);
    TBodyResult result;
    // Any edit ends the way back of a fast-navigation jump: going back then
    // goes to the change.
    ForgetNavigationReturnPoint();

    // Where the index entries stand before an index is built, to tell
    // whether building it moved them.
    std::vector<std::pair<TField*, Integer>> entryPagesBefore;
    // Without an instruction the body builds nothing, so there is no need to lay out the whole
    // document for a comparison either.
    const bool buildsIndex = type == otBuildIndex && p.Ptr<WideString>(0);
    if (buildsIndex) {
        // Pages are compared as print layout has them, whatever view is open. The list is taken
        // before the operation opens, so that it shows the state before the change.
        const bool switchView = ViewMode != vmPrintLayout;
        if (switchView) BeginTempViewMode(vmPrintLayout);
        entryPagesBefore = IndexEntryPages(*this);
        if (switchView) EndTempViewMode(true);
    }

    // Raises a count that EndSensitiveOperation lowers near the end; a nested follow-up raises and
    // lowers it once more in between.
    BeginSensitiveOperation();
    SetFlag(sfOperationRunning, true);
    SetFlag(sfMayAdjustSpaces, true);
    // Cleared at the start so that after the call it tells about this call alone. ChainFollowUp
    // depends on this to see whether a nested operation recorded anything.
    SetFlag(sfOperationCommitted, false);
    // Cleared here and read at the very end, so only a request made during this operation
    // recreates the caret.
    SetFlag(sfRecreateCaretAfterOperation, false);

    auto opened = std::make_unique<TOperation>(this, 0);
    // A preliminary kind: NextOperationKind, when set, replaces it at the commit.
    opened->Kind = OperationKind(type, p);
    // A body that throws leaves its change recorded as one step; the
    // sensitive count stays raised for the application's handler, which
    // closes the document.
    TOperationScope scope(*this, std::move(opened));
    {
        switch (type) {
            case otChangePageParams:
                if (p.Ptr<TPageParams>(0) && p.Ptr<TDocRange>(1))
                    ChangePageParams(*p.Ptr<TPageParams>(0), *p.Ptr<TDocRange>(1));
                break;
            case otFormatParagraphs:
                if (p.Ptr<TParFormat>(2))
                    FormatParagraphs(p.Ptr<TCompoundFragment>(0), p.Ptr<TDocRange>(1), *p.Ptr<TParFormat>(2));
                break;
            case otFormatFont:
                if (p.Ptr<TCharFormat>(2))
                    FormatFont(p.Ptr<TCompoundFragment>(0), p.Ptr<TDocRange>(1), p.ByteAt(3), *p.Ptr<TCharFormat>(2));
                break;
            case otStepFontAttribute: StepFontAttribute(Selection, nullptr, p.Int(1), p.Int(0)); break;
            case otApplyFormatBrush:
                if (const TFormatBrush* brush = p.Ptr<TFormatBrush>(0)) {
                    // Text formats go on before the row records. The row step gets the brush's
                    // rows and whether their own settings are to be laid on too, and is left out
                    // altogether for a brush with a style name.
                    ApplyFormatBrush(*brush);
                    // A brush carrying a style lays on nothing else.
                    if (brush->StyleName.empty()) ApplyFormatBrushRows(*this, brush->Rows, brush->CarriesRowSettings());
                }
                break;
            case otShrinkOnePage: result.Shrunk = ShrinkOnePage(); break;
            case otFormatTabs:
                if (const TTabSettings* tabs = p.Ptr<TTabSettings>(0))
                    FormatTabs(tabs->DefaultTabInterval, tabs->TabTable);
                break;
            case otReapplyStyleFormats:
                ReapplyStyleFormats(p.Ptr<TCompoundFragment>(0), p.Ptr<TDocRange>(1), p.ByteAt(2));
                break;
            case otStepParagraphFormat:
                StepParagraphFormat(p.Ptr<TCompoundFragment>(0), p.Ptr<TDocRange>(1), p.Int(3), p.ByteAt(2));
                break;
            case otApplyStyle: ApplyStyle(Selection, nullptr, nullptr, nullptr, p.ByteAt(1) != 0, p.Int(0)); break;
            case otChangeStyleList:
                // Both the parameter and the pointer it leads to are tested, since the info object
                // is handed over to the body and the caller must not count on still having it
                // afterwards.
                if (auto* info = p.Ptr<std::unique_ptr<TFormatStyleListInfo>>(0); info && *info)
                    ChangeStyleList(Selection, nullptr, std::move(*info));
                break;
            case otUpdateStyleFromSelection: UpdateStyleFromSelection(p.Int(0)); break;
            case otInsertTypedContent:
                if (p.Ptr<TMemory>(0)) {
                    UpdateTypingFormat(Caret, false);
                    InsertTypedContent(*p.Ptr<TMemory>(0), p.Int(1), p.WordAt(2));
                }
                break;
            case otInsertTypedText:
                if (p.Ptr<TMemory>(0)) {
                    UpdateTypingFormat(Caret, false);
                    InsertTypedText(*p.Ptr<TMemory>(0), p.WordAt(1));
                }
                break;
            case otDeleteRanges:
                if (p.Ptr<TDocPosition>(1) && p.Ptr<TDocPosition>(2)) {
                    // The flag is on for exactly this deletion. Deletions that reach DeleteRanges
                    // another way, such as DeleteWholePars for table edits, run under a flag of
                    // their own instead.
                    PushStateFlagOn(sfCellDeletion);
                    DeleteRanges(p.Ptr<TCompoundFragment>(0), *p.Ptr<TDocPosition>(1), *p.Ptr<TDocPosition>(2),
                                 p.WordAt(3));
                    PopStateFlag();
                }
                break;
            case otReplaceRangeWithText:
                if (p.Ptr<TDocPosition>(0) && p.Ptr<TDocPosition>(1) && p.Ptr<TMemory>(2))
                    ReplaceRangeWithText(*p.Ptr<TDocPosition>(0), *p.Ptr<TDocPosition>(1), *p.Ptr<TMemory>(2),
                                         p.WordAt(3));
                break;
            case otPaste:
                if (p.Ptr<TPasteData>(0)) Paste(*p.Ptr<TPasteData>(0));
                break;
            case otPasteClipBank:
                if (p.Ptr<TDoc>(0)) PasteClipDocument(*this, *p.Ptr<TDoc>(0));
                break;
            case otMoveOrCopyFragment:
                // The target position is parameter 3 and the flags are parameter 4; both the
                // fragment and the position must be there, or nothing moves.
                if (p.Ptr<TCompoundFragment>(0) && p.Ptr<TDocPosition>(3))
                    MoveOrCopyFragment(*this, *p.Ptr<TCompoundFragment>(0), *p.Ptr<TDocPosition>(3), p.WordAt(4));
                break;
            case otJoinParagraphs: JoinParagraphs(p.Int(0), p.Int(1)); break;
            case otSplitParagraphs: SplitParagraphs(*this, p.Int(0), p.Int(1)); break;
            case otSortParagraphs: result.Sorted = SortParagraphs(p.Int(0), p.Int(1), p.ByteAt(2)); break;
            case otMoveParagraphs: MoveParagraphs(p.Int(0)); break;
            case otConvertText: {
                // A caller may leave the parameters out; the conversion then works with
                // default-constructed ones.
                const TConvertTextParams* given = p.Ptr<TConvertTextParams>(3);
                ConvertText(p.Ptr<TCompoundFragment>(0), p.Ptr<TDocRange>(1), given ? *given : TConvertTextParams{},
                            p.WordAt(4), p.ByteAt(2));
                break;
            }
            case otChangeDefaultLanguage: ChangeDefaultLanguage(p.Int(0)); break;
            case otFormatSections:
                if (p.Ptr<TDocRange>(0) && p.Ptr<TSectionFormat>(1))
                    FormatSections(*p.Ptr<TDocRange>(0), *p.Ptr<TSectionFormat>(1));
                break;
            case otAddBookmark:
                if (p.Ptr<AnsiString>(0)) AddBookmark(*p.Ptr<AnsiString>(0));
                break;
            case otRemoveBookmark:
                if (const AnsiString* name = p.Ptr<AnsiString>(0)) {
                    // The field index is brought up to date before the search, because the name
                    // list gives the field object that is then removed. An unknown name leaves the
                    // operation empty.
                    UpdateFieldIndex();
                    const Integer index = BookmarkNames.IndexOf(Utf8ToWide(*name));
                    if (index >= 0) RemoveField(static_cast<TField*>(BookmarkNames.GetObject(index)));
                }
                break;
            case otMarkIndexEntry:
                if (p.Ptr<WideString>(0)) MarkIndexEntry(*p.Ptr<WideString>(0));
                break;
            case otMarkIndexEntries:
                if (p.Ptr<std::vector<WideString>>(0) && p.Ptr<std::vector<WideString>>(1))
                    MarkAllIndexEntries(*p.Ptr<std::vector<WideString>>(0), *p.Ptr<std::vector<WideString>>(1));
                break;
            case otInsertFieldObject:
                if (p.Ptr<TField>(0)) InsertFieldObject(p.Ptr<TField>(0));
                break;
            case otInsertField:
                // A missing instruction is passed as an empty string. The field returned is kept,
                // since its result is brought in by the follow-up after the commit.
                result.InsertedField = InsertField(p.ByteAt(0), p.Ptr<AnsiString>(1) ? *p.Ptr<AnsiString>(1) : "");
                break;
            case otUpdateFields:
                if (p.Ptr<TFieldTypeSet>(2))
                    UpdateFields(p.Ptr<TCompoundFragment>(0), p.Ptr<TDocRange>(1), *p.Ptr<TFieldTypeSet>(2));
                break;
            case otSetFieldInstruction:
                if (p.Ptr<TField>(0) && p.Ptr<WideString>(1)) SetFieldInstruction(p.Ptr<TField>(0), *p.Ptr<WideString>(1));
                break;
            case otRemoveHyperlink: DeactivateHyperlinkAtCaret(); break;
            case otDeactivateHyperlinks: DeactivateSelectedHyperlinks(); break;
            case otRemoveFields:
                if (const TList<TField>* fields = p.Ptr<TList<TField>>(0)) RemoveFields(*fields);
                break;
            case otChangeSectionBreak: ChangeSectionBreak(p.Int(0), p.ByteAt(1)); break;
            case otMergeSections:
                // Two different sections are required: the same section given twice would have no
                // break between them to remove.
                if (p.Ptr<TSection>(0) && p.Ptr<TSection>(1) && p.Ptr<TSection>(0) != p.Ptr<TSection>(1))
                    RemoveSectionBreak(p.Ptr<TSection>(0), p.Ptr<TSection>(1));
                break;
            case otApplyListToSelection:
                if (p.Ptr<TAutoList>(0)) ApplyListToSelection(p.Ptr<TAutoList>(0));
                break;
            case otRemoveListFromSelection: RemoveListFromSelection(); break;
            case otRemoveListDefinition:
                if (p.Ptr<TAutoList>(0)) RemoveList(p.Ptr<TAutoList>(0));
                break;
            case otApplyListTemplate:
                if (p.Ptr<TAutoList>(0)) ApplyListCopy(p.Ptr<TAutoList>(0));
                break;
            case otConvertToManualList:
                if (p.Ptr<TAutoList>(0)) ConvertListLabelsToText(p.Ptr<TAutoList>(0));
                break;
            case otChangeListDefinition:
                if (p.Ptr<TAutoList>(0) && p.Ptr<TAutoList>(1)) FormatList(p.Ptr<TAutoList>(0), *p.Ptr<TAutoList>(1));
                break;
            case otReducePictureColors: ReducePictureColors(p.ByteAt(0)); break;
            case otResizeListLabelFonts: {
                // Needed as an output argument only. Whether the operation is kept is decided
                // later by what it recorded, not by this value.
                bool changed = false;
                ResizeListLabelFonts(p.ByteAt(0) != 0, changed);
                break;
            }
            case otInsertTable:
                // The row records and the character formats are optional and go on as null
                // pointers when they are missing.
                InsertTable(p.Int(0), p.Int(1), p.Ptr<std::vector<TRowRecord>>(2), false,
                            p.Ptr<std::vector<std::vector<TCharFormat>>>(3));
                break;
            // Moving to the next cell records nothing, so the empty operation is dropped and no
            // undo step appears. In the table's last cell a row is appended, and that one is
            // recorded and committed.
            case otTableEditAtCaret: GoToNextCell(*this, Caret.Par); break;
            case otSetTableProperties:
                // The result of FormatRows is not needed: when no record changes it records
                // nothing, and the empty operation is dropped below.
                if (p.Ptr<TFormatRowsRequest>(0)) FormatRows(*this, *p.Ptr<TFormatRowsRequest>(0));
                break;
            case otMergeCells: MergeCells(*this); break;
            case otSplitCells: SplitCells(*this, p.Int(0), p.Int(1)); break;
            case otSplitTable: SplitTable(*this); break;
            case otDeleteTableCells: DeleteTableCells(*this, p.ByteAt(0)); break;
            case otDistributeColumnsEvenly: DistributeColumnsEvenly(*this); break;
            case otDistributeRowsEvenly: DistributeRowsEvenly(*this); break;
            case otInsertTableCells: InsertCells(*this, p.ByteAt(0) != 0); break;
            case otAdjustTableAt: AlignTableWithPrevious(*this, p.Int(0)); break;
            case otResizeTableByMouse:
                // The mark carries the place and whether a row or a column goes in, so one type
                // serves both.
                if (p.Ptr<TInsertionMark>(0)) InsertAtMark(*this, *p.Ptr<TInsertionMark>(0));
                break;
            case otInsertTableRowsAbove:
            // Two types share one body, and the type itself supplies the side: above is true for
            // otInsertTableRowsAbove alone.
            case otInsertTableRowsBelow: InsertRows(*this, type == otInsertTableRowsAbove); break;
            case otInsertTableColumnsLeft:
            // The last argument turns off the mere check, so a row that would grow too long brings
            // the column-limit message and leaves the table as it is.
            case otInsertTableColumnsRight: InsertColumns(*this, type == otInsertTableColumnsLeft, false); break;
            case otConvertTableToText: ConvertTableToText(*this, p.Int(0)); break;
            case otConvertTextToTable: ConvertTextToTable(*this, p.Int(0), p.Int(1), p.Int(2)); break;
            case otChangeDocProps:
                if (p.Ptr<TDocProps>(0)) ChangeDocProps(*p.Ptr<TDocProps>(0));
                break;
            case otLockSelection: LockUnlockSelection(p.Ptr<TList<TField>>(0)); break;
            case otBeginOvertypeMulSelection: BeginOvertypeMulSelection(); break;
            case otSetFastNavMarks: SetFastNavMarks(p.Int(0)); break;
            case otFormatPageNumbers: FormatPageNumbers(p.ByteAt(0), p.Int(1)); break;
            case otChangeHyphOptions: ChangeHyphOptions(p.Int(0), p.Int(1), p.Int(2)); break;
            case otInsertSymbol:
                InsertSymbol(*this, p.Int(0), p.Ptr<AnsiString>(1) ? *p.Ptr<AnsiString>(1) : AnsiString(), p.ByteAt(2));
                break;
            case otAddEnvelope:
                // Only the first text is required; a missing second one becomes an empty string.
                if (p.Ptr<AnsiString>(0))
                    AddEnvelope(*this, *p.Ptr<AnsiString>(0),
                                p.Ptr<AnsiString>(1) ? *p.Ptr<AnsiString>(1) : AnsiString(), p.ByteAt(2));
                break;
            case otFormatShapes:
                if (p.Ptr<TList<TShape>>(0) && p.Ptr<TFormatShapesData>(2))
                    FormatShapes(*p.Ptr<TList<TShape>>(0), p.ByteAt(1), *p.Ptr<TFormatShapesData>(2));
                break;
            case otBuildTableOfContents:
                if (p.Ptr<TTocRequest>(0)) result.TableOfContents = GenerateTOC(*p.Ptr<TTocRequest>(0));
                break;
            case otDeactivateTableOfContents: result.TocBookmarks = RemoveTOC(); break;
            case otSetFieldResults:
                if (p.Ptr<std::vector<TField*>>(0) && p.Ptr<std::vector<WideString>>(2))
                    ChangeFieldTypes(*p.Ptr<std::vector<TField*>>(0), p.ByteAt(1), *p.Ptr<std::vector<WideString>>(2));
                break;
            case otInsertHyperlinkField:
                if (p.Ptr<WideString>(0) && p.Ptr<WideString>(1)) {
                    // A new link replaces the links of the selection.
                    CollectSelectionFields(AnyFieldType);
                    // The links are copied out of the selection's list before any is removed, so
                    // that the loop does not depend on a list that the removal could change. They
                    // go from the last to the first, and the new link is inserted after that.
                    std::vector<TField*> old;
                    for (TField* link : SelectionFieldLists[sflHyperlinks]) old.push_back(link);
                    for (auto it = old.rbegin(); it != old.rend(); ++it) RemoveField(*it);
                    InsertHyperlinkField(*p.Ptr<WideString>(0), *p.Ptr<WideString>(1));
                }
                break;
            case otConvertHyperlinksToUrl: ShowHyperlinkTargets(); break;
            case otLinkHeadersToPrevious: ToggleSameAsPrevious(); break;
            case otInsertNote:
                if (p.Ptr<TInsertNote_Options>(0)) InsertNote(*p.Ptr<TInsertNote_Options>(0));
                break;
            case otConvertNotes:
                if (p.Ptr<std::vector<TField*>>(0)) ConvertNotes(*p.Ptr<std::vector<TField*>>(0));
                break;
            case otSetNoteSeparatorFlags: SetNoteSeparatorFlags(p.ByteAt(0)); break;
            case otBuildIndex:
                if (p.Ptr<WideString>(0)) BuildIndexFromEntries(*p.Ptr<WideString>(0));
                break;
            default: break;  // no body in this build: the empty operation is discarded
        }
    }
    // Closes the recording; what follows no longer adds to this operation. Follow-ups open
    // operations of their own.
    std::unique_ptr<TOperation> operation = scope.Close();

    // Two cases lead to no history entry: a body that recorded nothing, and a document that keeps
    // no history. They are treated differently below, because in the second one the text has
    // changed.
    const bool commit = !operation->IsEmpty() && KeepsHistory();
    if (!commit) {
        // A document without history keeps the change and forgets the record. Of
        // the post actions only the pages apply: those the change moved are
        // laid out again, or they would keep the lines it dropped (a page
        // printed after a field update came out blank).
        if (!operation->IsEmpty()) {
            // The change itself stands although its record is thrown away, so the document counts
            // as modified.
            SetModified(true);
            // The upper bound is the largest Integer, so the layout runs from the first changed
            // page without a limit. Nothing is laid out when no page was marked.
            if (PostActions->FirstChangedPage != NoPostActionValue) Paginate(PostActions->FirstChangedPage, 0x7FFFFFFF);
            // Cleared here because ApplyPostActions does not run on this path; marks left over
            // would otherwise be taken for those of the next operation.
            PostActions->Reset();
        }
        operation.reset();
    } else {
        // Taken while the operation is still owned here and before any follow-up can change a
        // field again.
        operation->CaptureFieldResultsAfter();
        // The post actions place the caret and the selection first, so that
        // the history entry keeps where they are after the change: redo
        // puts them back there.
        const bool hold = NoScrollType(type);
        // Pushed and popped around the post actions only, and both sides test the same variable,
        // so the flag stack stays balanced.
        if (hold) PushStateFlagOn(sfNoScrollToCaret);
        ApplyPostActions();
        if (hold) PopStateFlag();
        // 255 means that no kind was asked for. A follow-up is given the kind of its main
        // operation this way, so that both show as the same kind of edit. The value is put back to
        // 255 before the commit, or the next operation would take it over as well.
        if (NextOperationKind != 255) {
            operation->Kind = NextOperationKind;
            NextOperationKind = 255;
        }
        // Ownership passes to the history. From here on the entry is reached through
        // UndoHistory[UndoIndex], as the follow-ups do.
        CommitOperation(std::move(operation));
        SetFlag(sfOperationCommitted, true);
        // Cleared on a commit only, so an operation that recorded nothing leaves the flag as it
        // was.
        SetFlag(sfUntouched, false);

        switch (type) {
            // A changed font sends the spelling check back to the top of the document.
            case otFormatFont: SpellCheckState = SpellCheckFromTop; break;
            case otInsertField:
                if (result.InsertedField) {
                    // The range of the new field alone, and below a set with its type alone, so
                    // that other fields keep their results.
                    TDocRange range = GetFieldRange(result.InsertedField);
                    TFieldTypeSet types{p.ByteAt(0)};
                    NextOperationKind = TypeKinds[otInsertField];
                    PerformOperation(otUpdateFields, {nullptr, &range, &types});
                    ChainFollowUp();
                    // Read again, because the update may have changed the length of the field's
                    // result and the range taken before it would end in the wrong place.
                    const TDocRange after = GetFieldRange(result.InsertedField);
                    if (CanUndo()) {
                        // Corrects the newest history entry, which is the update if it recorded
                        // something and otherwise the insertion. Without this, redo would put the
                        // caret where it stood before the result came in, and not behind the
                        // field.
                        UndoHistory[UndoIndex]->CaretAfter.Par = after.End.Par;
                        UndoHistory[UndoIndex]->CaretAfter.Offset = after.End.Offset;
                    }
                    SetCaretAt(after.End.Par, after.End.Offset, 0, 0);
                }
                break;
            case otBuildTableOfContents:
                if (result.TableOfContents) {
                    // The page numbers come in as part of the same step.
                    TDocRange range = GetFieldRange(result.TableOfContents);
                    // Restricted to page references inside the new table, the fields that show its
                    // page numbers.
                    TFieldTypeSet types{ftPAGEREF};
                    NextOperationKind = TypeKinds[otBuildTableOfContents];
                    PerformOperation(otUpdateFields, {nullptr, &range, &types});
                    ChainFollowUp();
                }
                break;
            case otFormatPageNumbers: {
                // The page numbers and page references of the sections
                // changed show the new numbering in the same step.
                UpdateSectionRanges();
                // The sections are chosen in this order: the one whose header or footer is being
                // edited, those from the start to the end of the selection's first range, and else
                // the one holding the caret. Further ranges of a multiple selection do not count.
                const TSection* first = nullptr;
                const TSection* last = nullptr;
                if (EditedHeaderFooter) {
                    first = last = GetSectionOfPage(EditedHeaderFooterPage);
                } else if (HasSelection()) {
                    first = GetSectionOfPar(Selection->GetItem(0)->Start.Par);
                    last = GetSectionOfPar(Selection->GetItem(0)->End.Par);
                } else {
                    first = last = GetSectionOfPar(Caret.Par);
                }
                // No update is made when either section cannot be found; the format change itself
                // is already committed by then.
                if (first && last) {
                    TDocRange range;
                    // From the start of the first section to the end of the last paragraph of the
                    // last one, so sections in between are covered too.
                    MakeDocRange(first->FirstPar, 0, last->LastPar, GetParLength(last->LastPar), range);
                    TFieldTypeSet types{ftPAGE, ftPAGEREF};
                    NextOperationKind = TypeKinds[otFormatPageNumbers];
                    PerformOperation(otUpdateFields, {nullptr, &range, &types});
                    ChainFollowUp();
                }
                break;
            }
            case otBuildIndex:
                if (buildsIndex) {
                    // The same view as for the first list. Pages taken in different views would
                    // differ even if the index had moved nothing.
                    const bool switchView = ViewMode != vmPrintLayout;
                    if (switchView) BeginTempViewMode(vmPrintLayout);
                    // Also true when an entry was added or lost, since the whole lists are
                    // compared. An index that grows from one page to two, for example, pushes the
                    // entries after it one page on, and its own numbers for them are then out of
                    // date.
                    const bool moved = IndexEntryPages(*this) != entryPagesBefore;
                    if (switchView) EndTempViewMode(true);
                    // Shared by the nested calls, because a repeated pass is a call from within
                    // this one. The outermost build sees 0 and the deepest allowed one sees 7,
                    // where 7 + 1 is no longer below 8: eight builds at most.
                    static int passes = 0;
                    if (moved && passes + 1 < MaxIndexPasses) {
                        // Once more over the index just built: the caret
                        // goes into its last paragraph.
                        struct TPass {
                            explicit TPass(int& count) : Count(++count) {}
                            // Lowers the count when the block is left, also by an exception, so
                            // that the next index starts again at 0.
                            ~TPass() { --Count; }
                            int& Count;
                        } pass(passes);
                        // The index just built ends before the caret's paragraph, so one paragraph
                        // back lies within it. The maximum keeps the number valid at the start of
                        // the document.
                        const Integer before = std::max<Integer>(Caret.Par - 1, 0);
                        SetCaretAt(before, std::max<Integer>(GetParLength(before) - 1, 0), 0, 0);
                        NextOperationKind = TypeKinds[otBuildIndex];
                        // Passes the caller's instruction on unchanged. The nested call takes its
                        // own list of pages before building, so each pass is judged against the
                        // one before it and not against the first.
                        PerformOperation(otBuildIndex, {p.Ptr<WideString>(0)});
                        ChainFollowUp();
                    }
                }
                break;
            case otSortParagraphs:
                // Asked after the commit: the sort already stands as an undo step, and the answer
                // changes nothing but the selection.
                if (result.Sorted) OfferToSelectDuplicates(*this, p.Int(0), p.Int(1));
                break;
            // Runs after the removal is committed and uses the list collected by the body.
            case otDeactivateTableOfContents: RemoveTOCBookmarksIfWanted(result.TocBookmarks); break;
            case otSplitCells:
                // The rows the split made share the height evenly, in the
                // same undo step.
                NextOperationKind = TypeKinds[otSplitCells];
                // Called without parameters: the rows are those selected after the split, which is
                // why this waits until the post actions have placed the selection.
                PerformOperation(otDistributeRowsEvenly);
                ChainFollowUp();
                break;
            default: break;
        }
        // Set once more, since a nested call clears the flag at its start and leaves it off when
        // it records nothing. The caller asks about the main operation, and that one was
        // committed.
        SetFlag(sfOperationCommitted, true);
    }

    // Reached on both paths, committed or not, so the count raised at the start is lowered again
    // after an empty operation too.
    EndSensitiveOperation();
    SetFlag(sfOperationRunning, false);
    SetFlag(sfResetRulersAfterOperation, false);
    SetFlag(sfMayAdjustSpaces, false);

    // Shown when a request was given but produced no field. It waits until the operation is
    // closed, so the dialog does not open in the middle of an edit.
    if (type == otBuildTableOfContents && p.Ptr<TTocRequest>(0) && !result.TableOfContents) {
        ShowInfoMessage(
            "Quorvane found no paragraph associated with \"Heading\" styles in this document.\rThe Table Of Contents "
            "for this document could not be created.\r\rNote: Quorvane scans for \"Heading\" styles starting from "
            "current cursor position\rdown to end of documents, or till another Table Of Contents is "
            "encountered.\rYou might need to re-position the cursor to a proper location,\ror create \"Heading\" "
            "style associations for this document.");
    }
    if (type == otPaste || type == otMoveOrCopyFragment) ClearStatusMessage();
    // Shrunk is false also when the body gave up after trying, so the window is redrawn before the
    // message covers it.
    if (type == otShrinkOnePage && !result.Shrunk) {
        InvalidateWindow();
        ShowInfoMessage("Cannot shrink page count.");
    }
    // Last of all, after the messages and with the operation's flags already cleared.
    if (Flag(sfRecreateCaretAfterOperation)) RecreateCaret();
}

// Forms the body of otBuildIndex and so runs inside the open operation. The layout must be
// complete and the entry list current before GenerateIndex is given the entries, and the temporary
// view must last until the index is made.
void TDoc::BuildIndexFromEntries(const WideString& instruction) {
    // The entries' pages are those of the page layout view, with every page
    // laid out.
    const bool switchView = ViewMode != vmPrintLayout;
    if (switchView) BeginTempViewMode(vmPrintLayout);
    PaginateAll();
    UpdateIndexEntryList();
    // Copied without the empty places that the list may contain, so GenerateIndex gets real
    // objects only.
    std::vector<TField*> entries;
    for (TField* entry : IndexEntryList)
        if (entry) entries.push_back(entry);
    GenerateIndex(instruction, entries);
    if (switchView) EndTempViewMode(true);
}

// Joins the operation that a follow-up just committed to the one before it. It has to come
// straight after the nested PerformOperation, because it reads the flag that call left behind and
// marks the newest history entry.
void TDoc::ChainFollowUp() {
    // The follow-up recorded nothing, so the newest entry is still the main operation. Marking
    // that one would tie it to the user's earlier, unrelated edit; instead the flag is set back to
    // what it was for the main operation.
    if (!Flag(sfOperationCommitted)) {
        SetFlag(sfOperationCommitted, true);
        return;
    }
    if (CanUndo()) UndoHistory[UndoIndex]->Chained = 1;
}
