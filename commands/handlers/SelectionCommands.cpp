// The commands of the edit range that select, reshape paragraphs and
// search: select all and invert, the select routines (word, line,
// sentence, paragraph, page, section), duplicating the selection,
// overwrite mode, joining, splitting, sorting and moving paragraphs, case
// changes, calculation, find and go to (their dialogs' entry points), the
// paste special dialog, and the option switches of the range. The Rizuda
// Zida does not exist yet, so its commands find nothing to work on.

#include <memory>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/fields/PasteSpecial.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/Section.h"
#include "document/model/editing/TextConversion.h"
#include "find/FindFormat.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"

// Turns a command id into a change of the selection, one recorded operation, a flipped option or a
// dialog call. ExecuteSelectionCommand is the entry; the helpers work out paragraph numbers or
// ranges and pass them to PerformOperation as pointers to their own locals. Undo grouping rests on
// operation ids: a caller reads GetLastOperationId before an operation and hands it to
// ChainIfRecorded afterwards. That marks the current history entry as chained only if the id has
// changed, so an operation that recorded nothing leaves the earlier entry alone. Duplicate depends
// on this order up to three times in one call.
void ChainIfRecorded(TDoc& doc, Cardinal before) {
    if (doc.GetLastOperationId() != before && doc.UndoIndex >= 0) doc.UndoHistory[doc.UndoIndex]->Chained = 1;
}

namespace {

constexpr Integer cmDuplicate = 3500;
constexpr Integer cmPasteSpecial = 3400;
constexpr Integer cmReplace = 3641;
// The ids from here up to, but not including, cmFindLast are handled as one run: the distance from
// cmFindNext is the number given to RunFindCommand, so 3645 to 3648 become 0 to 3. Renumbering
// either end changes what is run.
constexpr Integer cmFindNext = 3645;
constexpr Integer cmFindLast = 3649;
constexpr Integer cmFindWholeWords = 3670;
constexpr Integer cmFindExactMatch = 3671;
constexpr Integer cmFindWildcards = 3672;
constexpr Integer cmFindPanelInsteadOfDialog = 3675;
constexpr Integer cmFindDialogFromPanel = 3676;
constexpr Integer cmOverwriteMode = 3720;
constexpr Integer cmSelectAll = 3740;
constexpr Integer cmInvertSelection = 3745;
constexpr Integer cmSelectWord = 3760;
constexpr Integer cmSelectLine = 3780;
constexpr Integer cmSelectSentence = 3785;
constexpr Integer cmSelectParagraph = 3800;
constexpr Integer cmSelectPage = 3805;
constexpr Integer cmSelectSection = 3810;
constexpr Integer cmJoinParagraphs = 3920;
constexpr Integer cmSplitParagraphs = 3925;
constexpr Integer cmSortAscending = 3930;
constexpr Integer cmSortDescending = 3931;
constexpr Integer cmMoveParagraphsUp = 3935;
constexpr Integer cmMoveParagraphsDown = 3936;
constexpr Integer cmNextKeyboardLayout = 3940;
constexpr Integer cmChooseKeyboardLayouts = 3960;
constexpr Integer cmUpperCase = 3980;
constexpr Integer cmLowerCase = 4000;
constexpr Integer cmInvertCase = 4020;
constexpr Integer cmSentenceCase = 4025;
constexpr Integer cmHeadingCase = 4030;
constexpr Integer cmCalculate = 4120;
constexpr Integer cmGoTo = 4500;
constexpr Integer cmHighlightInstances = 5800;
constexpr Integer cmInstancesExactMatch = 5801;
constexpr Integer cmEnterSelectsInstances = 5802;
constexpr Integer cmHoverPreviews = 5803;

// "Edit" flags the commands flip.
constexpr Integer efInstancesExactMatch = 0x20000;
constexpr Integer efHoverPreviews = 0x80000;
constexpr Integer efFindPanel = 0x200000;

const char* const InstancesOffMessage =
    "\"Highlight instances of selected text\" is now off.\r\rYou can reactivate it on the \"Edit\" tab of the "
    "\"Tools | Options...\" dialog.";

// Shared last step of the select commands. Select is told not to update the UI, because the caret
// still has to move; a single update is requested once selection and caret agree.
void SelectRange(TDoc& doc, Integer sp, Integer so, Integer ep, Integer eo) {
    doc.Select(sp, so, ep, eo, slNoUIUpdate);
    doc.MoveCaretToSelectionStart();
    doc.CaptureWordForOccurrences();
    RequestCommandUIUpdate();
}

// The word, line, sentence, paragraph, page or section at the position.
void SelectAround(TDoc& doc, Integer id) {
    // A local copy, so stepping back for a word or paginating for a page does not move the caret
    // itself.
    TDocPosition pos = CommandPosition(doc);
    const Integer length = doc.GetParLength(pos.Par);
    switch (id) {
        case cmSelectWord: {
            // Paragraph lengths count the paragraph mark, so length - 1 is the offset just before
            // it. From there the search steps back onto the last character: in "cat", length 4,
            // offset 3 becomes 2 and the word found is "cat". In an empty paragraph the offset
            // stays 0.
            if (pos.Offset >= length - 1 && pos.Offset > 0) --pos.Offset;
            const TTextPart word = doc.GetWordAt(pos);
            Integer end = word.Start + word.Length;
            // Keeps the paragraph mark out of a selected word. If only the mark was found, the end
            // falls back to the start and the test below leaves the selection as it was.
            if (end >= doc.GetParLength(word.Par)) end = doc.GetParLength(word.Par) - 1;
            if (end > word.Start) SelectRange(doc, word.Par, word.Start, word.Par, end);
            return;
        }
        case cmSelectLine: {
            // Lines exist only after layout, so this must come before GetLineCount and the search
            // for the line holding the offset.
            doc.EnsureParLaidOut(pos.Par);
            const TPar* par = doc.Par(pos.Par);
            if (par->GetLineCount() == 0) return;
            const TLine* line = (*par->Lines)[par->FindLineOfChar(pos.Offset, 0, false)];
            SelectRange(doc, pos.Par, line->FirstChar, pos.Par, line->FirstChar + line->CharCount);
            return;
        }
        case cmSelectSentence: {
            const TDocRange sentence = doc.GetSentenceAt(pos);
            SelectRange(doc, sentence.Start.Par, sentence.Start.Offset, sentence.End.Par, sentence.End.Offset);
            return;
        }
        // Ending at the full length takes the paragraph mark in, unlike the word case.
        case cmSelectParagraph: SelectRange(doc, pos.Par, 0, pos.Par, length); return;
        case cmSelectPage: {
            // Must run before pos.Page is read; a position that still has no valid page selects
            // nothing.
            doc.EnsurePosPaginated(pos, false);
            if (pos.Page < 0 || pos.Page >= doc.Pages.Count()) return;
            const std::unique_ptr<TLineList> lines = doc.Pages[pos.Page]->CollectLines(BodyAreas);
            if (!lines || lines->Count() == 0) return;
            // Only the outer two lines matter: the selection runs from the first character of the
            // first body line to the end of the last one, and these may belong to different
            // paragraphs.
            const TLine* first = (*lines)[0];
            const TLine* last = lines->Last();
            SelectRange(doc, first->Par->Index, first->FirstChar, last->Par->Index,
                        last->FirstChar + last->CharCount);
            return;
        }
        case cmSelectSection: {
            // Brings FirstPar and LastPar up to date after edits; they are read just below.
            doc.UpdateSectionRanges();
            const TSection* section = doc.GetSectionOfPar(pos.Par);
            if (!section) return;
            SelectRange(doc, section->FirstPar, 0, section->LastPar, doc.GetParLength(section->LastPar));
            return;
        }
        default: return;
    }
}

// The first range of the selection after normalising it; false without a
// selection.
bool FirstNormalizedRange(TDoc& doc, TDocRange& out) {
    if (!doc.HasSelection()) return false;
    TPooledFragment fragment;
    // Normalises a copy, so the document's own selection keeps its ranges. Callers act on the
    // first range alone, even when several are selected.
    fragment->Assign(*doc.Selection);
    doc.NormalizeFragment(*fragment);
    if (fragment->GetCount() == 0) return false;
    out = *fragment->GetItem(0);
    return true;
}

// The selection copied after itself (several ranges after the first one).
// A range that ends its paragraph takes the paragraph mark along, so that
// whole paragraphs are copied as paragraphs; when that paragraph is its
// story's last, a paragraph end is typed first to carry the copy and
// deleted again afterwards, all of it one undo step.
void Duplicate(TDoc& doc) {
    if (!doc.HasSelection()) return;
    TPooledFragment ranges;
    ranges->Assign(*doc.Selection);
    doc.NormalizeFragment(*ranges);
    if (ranges->GetCount() == 0) return;
    // Taken by value before first.End is moved further down; the closing Select needs the original
    // bounds.
    const TDocRange source = *ranges->GetItem(0);
    const bool single = ranges->GetCount() == 1;
    Word flags = 0;
    // Smart spacing applies only to a single range made up of whole words, and only with the
    // option on.
    if (single && (Options.Edit.Flags & efSmartSpaces) && doc.IsFragmentWholeWords(*ranges)) flags |= mfSmartSpacing;
    TDocRange& first = *ranges->GetItem(0);
    const Integer endPar = first.End.Par;
    // With five characters and the mark the length is 6, so an end at offset 5 or 6 counts as
    // ending the paragraph. An end at offset 0 does not, which leaves out an empty paragraph and a
    // range that merely reaches the next one.
    const bool endsParagraph = first.End.Offset >= doc.GetParLength(endPar) - 1 && first.End.Offset > 0;
    const bool storyLast = endPar >= doc.GetStoryLastPar(doc.GetStoryOfPar(endPar));
    bool typedEnd = false;
    Cardinal before = doc.GetLastOperationId();
    if (single && endsParagraph && storyLast) {
        // The selection goes first so that the typed character is inserted before the mark instead
        // of acting on the selected text.
        doc.Deselect(slNoUIUpdate);
        MakeDocPosition(endPar, doc.GetParLength(endPar) - 1, doc.Caret);
        TMemory cr;
        cr.AppendByte(13);
        Word typed = 0;
        doc.PerformOperation(otInsertTypedText, {&cr, &typed});
        typedEnd = doc.GetLastOperationId() != before;
        // Without a recorded paragraph end there is no following paragraph to take the copy.
        if (!typedEnd) return;
        // Read again so that the later chaining tests the copy operation and not the typing.
        before = doc.GetLastOperationId();
    }
    // Moves the end past the mark: an end at paragraph 4, offset 5 becomes paragraph 5, offset 0.
    // This also changes the range held in the fragment, so the mark is copied and the drop point
    // lies at the start of the next paragraph.
    if (single && endsParagraph && endPar + 1 < doc.ParCount()) MakeDocPosition(endPar + 1, 0, first.End);
    TDocPosition drop = first.End;
    // A drop point inside a merged table cell is redirected to the paragraph of the cell's origin.
    drop.Par = doc.GetMergedCellOriginPar(drop.Par);
    {
        // The state flag holds for this one operation; the braces end its scope before anything
        // else runs.
        const TStateFlagScope typed(doc, TDoc::sfTypedCharCode);
        doc.PerformOperation(otMoveOrCopyFragment, {ranges.get(), nullptr, nullptr, &drop, &flags});
    }
    // In the ordinary case the copy was the only operation, so there is nothing to chain or
    // remove.
    if (!typedEnd) return;
    ChainIfRecorded(doc, before);
    // The typed paragraph end now follows the copy: it goes again.
    const Integer last = doc.GetStoryLastPar(doc.GetStoryOfPar(endPar));
    // Say paragraph 7, "abc", was the story's last. Typing adds an empty 8, and the copy fills 8
    // and pushes the empty one to 9. Length 1 means only a mark is left, so the range from
    // paragraph 8, offset 3 to paragraph 9, offset 0 is deleted and 8 becomes the last. The test
    // keeps a paragraph with text from being merged.
    if (last > endPar && doc.GetParLength(last) == 1) {
        TDocPosition start{last - 1, doc.GetParLength(last - 1) - 1, 0, 0};
        TDocPosition end{last, 0, 0, 0};
        Word remove = TDoc::dfReplaceMode;
        before = doc.GetLastOperationId();
        doc.PerformOperation(otDeleteRanges, {nullptr, &start, &end, &remove});
        ChainIfRecorded(doc, before);
    }
    // Deselecting for the typing lost the selection. The original bounds still hold, since
    // everything inserted lies after them.
    doc.Select(source.Start.Par, source.Start.Offset, source.End.Par, source.End.Offset, slNoUIUpdate);
}

void JoinParagraphs(TDoc& doc) {
    TDocRange range;
    if (!FirstNormalizedRange(doc, range)) return;
    Integer first = range.Start.Par, last = range.End.Par;
    // A range ending at offset 0 contains nothing of its last paragraph: from paragraph 3 to
    // paragraph 6, offset 0, only 3 to 5 are joined. Splitting and sorting follow the same rule.
    if (range.End.Offset == 0 && last > first) --last;
    doc.PerformOperation(otJoinParagraphs, {&first, &last});
}

void SplitParagraphs(TDoc& doc) {
    // Unlike joining and sorting, this also works without a selection, on the caret's paragraph.
    // With several ranges the extent covers everything from the first to the last, including
    // paragraphs between them.
    const TPooledFragment pars(doc.GetSelectionOrCaretPar());
    TDocRange extent;
    pars->GetExtent(extent);
    Integer first = extent.Start.Par, last = extent.End.Par;
    if (extent.End.Offset == 0 && last > first) --last;
    doc.PerformOperation(otSplitParagraphs, {&first, &last});
}

void SortParagraphs(TDoc& doc, bool descending) {
    TDocRange range;
    if (!FirstNormalizedRange(doc, range)) return;
    Integer first = range.Start.Par, last = range.End.Par;
    if (range.End.Offset == 0 && last > first) --last;
    Byte options = descending ? 1 : 0;
    doc.PerformOperation(otSortParagraphs, {&first, &last, &options});
}

// One operation serves all the case changes and the keyboard layout conversion. The layout kind
// matters to the two layout commands; the case commands pass 0.
void ConvertCase(TDoc& doc, Byte mode, Byte layoutKind) {
    TConvertTextParams params;
    params.LayoutKind = layoutKind;
    Word flags = ctReselect;
    doc.PerformOperation(otConvertText, {doc.Selection, nullptr, &mode, &params, &flags});
}

void FlipEditFlag(Integer flag) {
    Options.Edit.Flags ^= flag;
    RequestCommandUIUpdate();
}

}  // namespace

// The result says whether the id belongs to this group, not whether anything changed: a cancelled
// dialog or a command without a selection still returns true. False lets the caller try elsewhere.
bool ExecuteSelectionCommand(TCommandManager&, TDoc& doc, Integer id) {
    switch (id) {
        case cmPasteSpecial: {
            Integer format = 0;
            if (!ExecutePasteSpecialDialog(format)) return true;
            TPasteData data;
            data.Format = format;
            doc.PerformOperation(otPaste, {&data});
            return true;
        }
        case cmDuplicate: Duplicate(doc); return true;
        case cmFind:
        case cmReplace: ShowFindReplaceDialog(static_cast<Byte>(id - cmFind)); return true;
        case cmFindWholeWords: FlipFindOption(foWholeWords); return true;
        case cmFindExactMatch: FlipFindOption(foExactMatch); return true;
        case cmFindWildcards: FlipFindOption(foWildcards); return true;
        case cmFindPanelInsteadOfDialog: FlipEditFlag(efFindPanel); return true;
        case cmFindDialogFromPanel:
            // The panel flag is off just while the dialog call runs. It is set afterwards without
            // looking at its earlier value, so this command leaves the panel option on.
            Options.Edit.Flags &= ~efFindPanel;
            ShowFindReplaceDialog(0);
            Options.Edit.Flags |= efFindPanel;
            return true;
        case cmOverwriteMode: {
            TCommandManager& manager = GetCommandManager();
            manager.OverwriteMode = !manager.OverwriteMode;
            RequestCommandUIUpdate();
            PlayEventSound(seOverwriteMode);
            return true;
        }
        case cmSelectAll: doc.SelectStory(); return true;
        case cmInvertSelection: doc.InvertSelection(); return true;
        case cmSelectWord:
        case cmSelectLine:
        case cmSelectSentence:
        case cmSelectParagraph:
        case cmSelectPage:
        case cmSelectSection: SelectAround(doc, id); return true;
        case cmJoinParagraphs: JoinParagraphs(doc); return true;
        case cmSplitParagraphs: SplitParagraphs(doc); return true;
        case cmSortAscending:
        case cmSortDescending: SortParagraphs(doc, id == cmSortDescending); return true;
        case cmMoveParagraphsUp:
        case cmMoveParagraphsDown: {
            // The sign carries the direction: -1 moves the paragraphs up, 1 moves them down.
            Integer direction = id == cmMoveParagraphsUp ? -1 : 1;
            doc.PerformOperation(otMoveParagraphs, {&direction});
            return true;
        }
        case cmNextKeyboardLayout: ConvertCase(doc, cvmKeyboardLayout, lckActiveToPrevious); return true;
        case cmChooseKeyboardLayouts: ConvertCase(doc, cvmKeyboardLayout, lckAskUser); return true;
        case cmUpperCase: ConvertCase(doc, cvmUpperCase, 0); return true;
        case cmLowerCase: ConvertCase(doc, cvmLowerCase, 0); return true;
        case cmInvertCase: ConvertCase(doc, cvmInvertCase, 0); return true;
        case cmSentenceCase: ConvertCase(doc, cvmSentenceCase, 0); return true;
        case cmHeadingCase: ConvertCase(doc, cvmHeadingCase, 0); return true;
        case cmCalculate: doc.Calculate(); return true;
        case cmGoTo: ShowGoToDialog(); return true;
        case cmHighlightInstances:
            // The flag is stored in the negative: set means no highlighting. Clearing it is enough
            // to switch on, while switching off must also reset the highlight already shown and
            // tells the user how to get it back.
            if (Options.Edit.Flags & efInstancesNotHighlighted) {
                Options.Edit.Flags &= ~efInstancesNotHighlighted;
            } else {
                Options.Edit.Flags |= efInstancesNotHighlighted;
                doc.ResetOccurrenceHighlight();
                ShowInfoMessage(InstancesOffMessage);
            }
            return true;
        case cmInstancesExactMatch: Options.Edit.Flags ^= efInstancesExactMatch; return true;
        case cmEnterSelectsInstances: Options.Edit.Flags ^= efEnterSelectsInstances; return true;
        case cmHoverPreviews: Options.Edit.Flags ^= efHoverPreviews; return true;
        default:
            if (id >= cmFindNext && id < cmFindLast) {
                RunFindCommand(static_cast<Byte>(id - cmFindNext));
                return true;
            }
            // cmFindLast itself is accepted as handled but runs nothing; other ids are refused.
            return id == cmFindLast;
    }
}
