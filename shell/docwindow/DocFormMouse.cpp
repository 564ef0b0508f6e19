// The document window's mouse: presses, double and triple clicks and
// releases of the left button (caret placement, selections by character,
// word, sentence, line, paragraph and story, table cells, rows and
// columns, column blocks with Alt, added ranges with Ctrl, extension with
// Shift, pictures and floating shapes, links), the mouse moves that
// extend a selection by its unit or drag the selected text, the drop that
// moves or copies it as one operation, and the hover cursor.

#include <algorithm>
#include <cstdlib>

#include "dialogs/CommandRunner.h"
#include "dialogs/DialogEntryPoints.h"
#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/tables/TableMap.h"
#include "foundation/app/App.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CodePage.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Ticks.h"
#include "shell/docwindow/DocForm.h"

namespace {

// Editing options: drag and drop of text; select whole words; only
// Ctrl+click follows a link; smart cut and paste.
constexpr Integer EditDragAndDrop = 0x1;
constexpr Integer EditWholeWords = 0x10;

// Commands the clicks run.
constexpr Integer cmPictureFormat = 15000;
constexpr Integer cmHorizontalLineFormat = 15110;
constexpr Integer cmOpenAddress = 202500;

// How far inside the other pane of a split window a text drag switches to
// it, in pixels at 96 dots per inch.
constexpr Integer SplitSwitchInset = 40;

// Mouse states that a release ends.
constexpr Cardinal DragStates = dsSelDrag | dsDragCopy | dsDragMove | dsMouseSelect | dsBlockSelect | dsLinkClick |
                                dsDropCaret | dsPanning | dsWheelScroll;

// A click in text sounds, except with the tools that colour or format
// what they are dragged over (their strokes would click all the time).
bool ClickSounds(Byte mouseMode) {
    return mouseMode != mmFormatBrush && mouseMode != mmHighlight && mouseMode != mmFontColor;
}

// The drags of pictures, shapes and table borders.
constexpr Cardinal ObjectDragStates =
    dsResizing | dsBorderDrag | dsShapeMove | dsShapeResize | dsAnchorMove | dsWrapPointDrag;

// Document state flag: a whole table is being selected.
constexpr Byte WholeTableSelecting = 151;

// Integer arithmetic rounds the threshold down: 2 pixels at 96 dots per inch, still 2 at 120 (240
// / 96), 3 at 144 and 4 at 192.
Integer DragThreshold() { return 2 * ScreenPixelsPerInch() / 96; }

// The key flags of a mouse message carry Shift and Ctrl but not Alt, so Alt is asked of the
// keyboard state; the top bit of GetKeyState means the key is down.
bool AltDown() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

// The range of a line's characters.
TDocRange LineRange(const TLine& line) {
    // The end is exclusive: for a line with FirstChar 40 and CharCount 30 the range is 40 to 70,
    // and 70 is also the start of the paragraph's next line.
    TDocRange r{};
    MakeDocRange(line.Par->Index, line.FirstChar, line.Par->Index, line.FirstChar + line.CharCount, r);
    return r;
}

// The placed line of a position (the layout's line cache word first).
TLine* LineOfPos(const TDoc& doc, const TDocPosition& pos) {
    // Callers must be ready for nullptr, which comes back for a paragraph index out of range and
    // for a paragraph that has no lines yet.
    if (pos.Par < 0 || pos.Par >= doc.ParCount()) return nullptr;
    const TPar* par = doc.Par(pos.Par);
    if (!par->Lines || par->Lines->Count() == 0) return nullptr;
    if (pos.Line >= 0 && pos.Line < par->Lines->Count()) {
        TLine* line = par->Lines->Get(pos.Line);
        if (pos.Offset >= line->FirstChar && pos.Offset <= line->FirstChar + line->CharCount) return line;
    }
    // Here the upper test is strict, so an offset on a line boundary goes to the following line:
    // offset 40 after a 40-character first line gives the second.
    for (TLine* line : *par->Lines)
        if (pos.Offset < line->FirstChar + line->CharCount) return line;
    // An offset at or past the end of the paragraph matches no line above and belongs to the last
    // one.
    return par->Lines->Last();
}

void SelectRange(TDoc& doc, const TDocRange& r, Byte flags) {
    doc.Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, flags);
}

TDocRange ParRange(const TDoc& doc, Integer par) {
    TDocRange r{};
    MakeDocRange(par, 0, par, doc.GetParLength(par), r);
    return r;
}

// With whole words selected automatically, dragged whole words drop at the
// nearer end of the word under the mouse, never inside it (a picture
// alone drops where the mouse is).
TDocPosition WordDropPosition(const TDoc& doc, const TDocPosition& drop) {
    if ((Options.Edit.Flags & EditWholeWords) == 0 || doc.IsSingleShapeSelected() ||
        !doc.IsFragmentWholeWords(*doc.Selection))
        return drop;
    const TTextPart word = doc.GetWordAt(drop);
    const Integer end = word.Start + word.Length;
    // Only a drop strictly inside the word is moved. At either edge, or when the word found lies
    // in another paragraph, the position is already a fit place and stays as it is.
    if (word.Par != drop.Par || drop.Offset <= word.Start || drop.Offset >= end) return drop;
    TDocPosition snapped = drop;
    // A tie goes to the start. For a word from 10 to 15, a drop at 12 is 2 from the start and 3
    // from the end and lands on 10; a drop at 13 lands on 15.
    snapped.Offset = drop.Offset - word.Start <= end - drop.Offset ? word.Start : end;
    return snapped;
}

}  // namespace

void TDocForm::SetCaretTo(TDocPosition pos) {
    if (Doc == nullptr) return;
    TDoc& doc = *Doc;
    // Out of hidden paragraphs, to the end of the nearest visible one.
    while (pos.Par > 0 && doc.IsParHidden(pos.Par)) MakeDocPosition(pos.Par - 1, doc.GetParLength(pos.Par - 1) - 1, pos);
    doc.EnsurePosPaginated(pos, false);
    doc.SetCaret(pos, 0);
}

// Selects from doc.Anchor to the given position, by characters or, with the whole-words option or
// after a double click, by words. The anchor is the fixed end of the drag: it is copied first and
// written back after each Select, so the next mouse move measures from the same place. Ctrl in the
// keys adds the range to the selection instead of replacing it.
void TDocForm::ExtendSelectionTo(const TDocPosition& pos, UINT keys) {
    if (Doc == nullptr) return;
    TDoc& doc = *Doc;
    const Byte add = (keys & MK_CONTROL) != 0 ? slAdd : 0;
    const TDocPosition anchor = doc.Anchor;
    if ((Options.Edit.Flags & EditWholeWords) == 0 && SelectionMode != smWords) {
        // The two ends are passed in drag order, anchor first, so the second may lie before the
        // first when dragging backwards.
        doc.Select(anchor.Par, anchor.Offset, pos.Par, pos.Offset, add);
        // Written back before pos is read again, since pos can be a reference to doc.Anchor
        // itself, as in the call from ExtendByUnit.
        doc.Anchor = anchor;
        SetCaretTo(doc.HasSelection() ? pos : anchor);
        return;
    }
    // Word-wise: the anchor's word and the word at the point.
    const bool forwards = CompareDocPositions(anchor, pos) <= 0;
    // Gives the word at a position, shrunk to the bare position when the word lies wholly on the
    // wrong side. Dragging forwards with the anchor at 15, at the end of a word from 10 to 15,
    // gives the empty range at 15, so that word is not pulled in. A pointer at 20, just before a
    // word starting there, gives 20, so that word joins only once the pointer is inside it.
    const auto wordRange = [&](const TDocPosition& at, bool farSide) {
        const TTextPart word = doc.GetWordAt(at);
        TDocRange r{};
        MakeDocRange(word.Par, word.Start, word.Par, word.Start + word.Length, r);
        if (word.Length <= 0) MakeDocRange(at.Par, at.Offset, at.Par, at.Offset, r);
        // A word wholly on the far side of the position counts as the
        // position alone.
        const bool away = farSide ? (forwards ? CompareDocPositions(r.End, at) <= 0 : CompareDocPositions(r.Start, at) >= 0)
                                  : (forwards ? CompareDocPositions(r.Start, at) >= 0 : CompareDocPositions(r.End, at) <= 0);
        if (away) MakeDocRange(at.Par, at.Offset, at.Par, at.Offset, r);
        return r;
    };
    // After a double click the starting range is the one the click selected, which stays selected
    // whole whichever way the drag goes and even when it was a single character and no word.
    const TDocRange from = SelectionMode == smWords ? AnchorRange : wordRange(anchor, true);
    const TDocRange to = wordRange(pos, false);
    TDocRange range{};
    // The result is the smallest range that covers both ends, whichever comes first in the
    // document.
    range.Start = CompareDocPositions(from.Start, to.Start) <= 0 ? from.Start : to.Start;
    range.End = CompareDocPositions(from.End, to.End) >= 0 ? from.End : to.End;
    // While both ends are in one word the selection goes by characters, so part of a word can
    // still be picked: anchor 12 and pointer 14 in a word from 10 to 15 select 12 to 14, not 10 to
    // 15. A drag begun with a double click skips this and keeps its whole word.
    if (SelectionMode != smWords && SameDocRanges(from, to)) {
        MakeDocRange(anchor.Par, anchor.Offset, pos.Par, pos.Offset, range);
        if (!forwards) std::swap(range.Start, range.End);
    } else if (doc.HasSelection() && ExtendPos.Par == pos.Par) {
        // Moving back into the word reached last selects only part of it.
        const TTextPart last = doc.GetWordAt(ExtendPos);
        // Example for a forward drag: the last point was 30 in a word from 25 to 32, so the word
        // was selected to 32. A move back to 28 ends the selection at 28. The next move on to 29
        // is no longer backwards, and the end goes out to 32 again.
        const bool inLastWord = pos.Offset >= last.Start && pos.Offset <= last.Start + last.Length;
        const bool back = forwards ? pos.Offset < ExtendPos.Offset : pos.Offset > ExtendPos.Offset;
        if (inLastWord && back) {
            if (forwards) range.End = pos;
            else range.Start = pos;
        }
    }
    // Stored on each word-wise move, also when the selection stays the same, because the direction
    // of the next move is judged against it.
    ExtendPos = pos;
    const TDocRange& current = *doc.Selection->GetItem(0);
    // Moves that leave a single range as it was skip the selecting, which would otherwise be
    // repeated for every pixel the mouse travels within a word. With several ranges or with Ctrl
    // the comparison with the first range proves nothing, so the selection is made again.
    if (doc.Selection->GetCount() > 1 || add != 0 || !SameDocRanges(current, range)) {
        SelectRange(doc, range, add);
        doc.Anchor = anchor;
        // The caret goes to the moving end, the side away from the anchor.
        SetCaretTo(IsDocRangeEmpty(range) ? anchor : forwards ? range.End : range.Start);
    }
}

// Builds the column block as one range for each line between the press point and the pointer.
// Block keeps both points twice, as text positions that settle which lines take part and as x
// values that settle which characters do.
void TDocForm::ExtendBlockSelection(const TDocHitInfo& hit) {
    if (Doc == nullptr || !hit.HasTextPos()) return;
    TDoc& doc = *Doc;
    // The x is compared as well as the position, because the pointer can move sideways beyond the
    // end of a line, widening the block, while the text position stays the same.
    if (CompareDocPositions(Block.Moving, hit.Pos) == 0 && Block.Moving.Line == hit.Pos.Line && Block.MovingX == hit.LineX)
        return;
    Block.Moving = hit.Pos;
    Block.MovingX = hit.LineX;
    // Up and down are ordered by text position and left and right by x, independently, so a drag
    // towards any corner gives a proper rectangle.
    const bool down = CompareDocPositions(Block.Anchor, Block.Moving) <= 0;
    const TDocPosition upper = down ? Block.Anchor : Block.Moving;
    const TDocPosition lower = down ? Block.Moving : Block.Anchor;
    const Integer left = std::min(Block.AnchorX, Block.MovingX);
    const Integer right = std::max(Block.AnchorX, Block.MovingX);
    // The block stays in the kind of place where it began. The start of the anchor's cell is the
    // cell's identity for the loop below.
    TDocRange anchorCell{};
    const bool anchorInTable = doc.GetCellRange(Block.Anchor.Par, anchorCell);
    TCompoundFragment* block = AcquireCompoundFragment();
    bool first = true;
    TLine* upperLine = LineOfPos(doc, upper);
    TLine* lowerLine = LineOfPos(doc, lower);
    for (Integer p = upper.Par; p <= lower.Par && upperLine != nullptr && lowerLine != nullptr; ++p) {
        TDocRange cell{};
        const bool inTable = doc.GetCellRange(p, cell);
        // Begun in a cell, the block takes only paragraphs of that same cell; begun outside
        // tables, it passes over table paragraphs and goes on after them.
        if (inTable != anchorInTable || (inTable && CompareDocPositions(cell.Start, anchorCell.Start) != 0)) continue;
        const TPar* par = doc.Par(p);
        if (!par->Lines) continue;
        for (TLine* line : *par->Lines) {
            if (!IsLinePlaced(line)) continue;
            // In the first and last paragraphs only the lines from the upper line on and up to the
            // lower line count; paragraphs between them give all their placed lines.
            if (p == upper.Par && line->LineIndex < upperLine->LineIndex) continue;
            if (p == lower.Par && line->LineIndex > lowerLine->LineIndex) break;
            // The characters whose cells lie between the two x values.
            POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
            POINT boxOrigin{0, 0};
            line->Box->OffsetToRoot(origin);
            line->Box->OffsetToRoot(boxOrigin);
            // The final character of a paragraph's last line is its closing mark and is kept out
            // of the block: a last line of 12 characters can be selected up to 11, and a line
            // holding the mark alone gives 0.
            const Integer limit = line->IsParLastLine() && line->CharCount > 0 ? line->CharCount - 1 : line->CharCount;
            Integer a = limit, b = limit;
            for (Integer i = 0; i <= limit; ++i) {
                // The x is measured from the left edge of the line's box, insets included, which
                // is the measure that the stored x values use and that ShowBlockOutline adds to
                // the box origin.
                const Integer x = origin.x + doc.ApplyZoom(line->GetCharX(i)) - boxOrigin.x;
                // The piece runs from the first character edge at or right of the block's left
                // side to the last edge at or left of its right side. With edges at 0, 10, 20, 30
                // and 40, a block from 12 to 34 gives a = 2 and b = 3, so only the character
                // between 20 and 30 is taken. The value limit in a also stands for not found yet.
                if (a == limit && x >= left) a = i;
                if (x <= right) b = i;
            }
            // A block narrower than a character can fall between two edges: from 12 to 18 gives a
            // = 2 and b = 1. The piece then becomes empty at 2 instead of running backwards.
            if (b < a) b = a;
            TDocRange piece{};
            MakeDocRange(p, line->FirstChar + a, p, line->FirstChar + b, piece);
            // A fragment from AcquireCompoundFragment already has one item, so the first piece
            // overwrites it and later ones are inserted behind it.
            if (first) {
                *block->GetItem(0) = piece;
                first = false;
            } else {
                block->InsertItem(block->GetCount(), piece);
            }
        }
    }
    const TDocPosition anchor = doc.Anchor;
    // Several pieces are assigned straight to the selection and marked as a column block. One
    // piece is an ordinary selection, made without a change notice because SelectionChanged is
    // called below for both cases.
    if (block->GetCount() > 1) {
        doc.Selection->Assign(*block);
        doc.Selection->ColumnBlock = true;
    } else {
        const TDocRange& r = *block->GetItem(0);
        doc.Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, slNoChangeNotice);
    }
    ReleaseCompoundFragment(block);
    // The anchor is put back before the notices, so code that reacts to the changed selection
    // finds the original press point.
    doc.Anchor = anchor;
    doc.SelectionChanged();
    doc.RequestUIUpdate();
    doc.InvalidateWindow();
    ShowBlockOutline();
}

// Frames the block from the top of the first range's line to the bottom of the last range's line.
// The sides come from the stored x values and not from the characters, so the frame follows the
// pointer even beyond short lines. Nothing is drawn when either line is not placed.
void TDocForm::ShowBlockOutline() {
    if (!HandleAllocated() || Doc == nullptr) return;
    const TDocRange& first = *Doc->Selection->GetItem(0);
    const TDocRange& last = *Doc->Selection->GetLast();
    TLine* top = LineOfPos(*Doc, first.Start);
    TLine* bottom = LineOfPos(*Doc, last.End);
    if (!IsLinePlaced(top) || !IsLinePlaced(bottom)) return;
    POINT a{0, 0}, b{0, 0};
    top->Box->OffsetToRoot(a);
    bottom->Box->OffsetToRoot(b);
    const Integer left = a.x + std::min(Block.AnchorX, Block.MovingX);
    // One pixel is added because the right side of the rectangle is exclusive; a block of no width
    // still shows as a thin line.
    const Integer right = a.x + std::max(Block.AnchorX, Block.MovingX) + 1;
    const Integer y0 = a.y + top->Box->PixelInsets.top + Doc->TwipsToPixelsY(top->Top);
    const Integer y1 = b.y + bottom->Box->PixelInsets.top + Doc->TwipsToPixelsY(bottom->Top) + bottom->GetPixelHeight();
    // The sums above are in document pixels. Taking off the document position of the window's top
    // left corner turns them into client pixels: y 620 in a window scrolled to 500 is drawn at
    // 120.
    const POINT zero = ClientToDoc(POINT{0, 0});
    Feedback.Show(Handle(), TDragFeedback::TKind::Frame,
                  RECT{left - zero.x, y0 - zero.y, right - zero.x, y1 - zero.y});
}

void TDocForm::ShowDropCaret(const TDocPosition& pos) {
    if (Doc == nullptr) return;
    TLine* line = LineOfPos(*Doc, pos);
    if (!IsLinePlaced(line)) return;
    POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
    line->Box->OffsetToRoot(origin);
    const Integer x = origin.x + Doc->ApplyZoom(line->GetCharX(pos.Offset - line->FirstChar));
    const Integer y = origin.y + Doc->TwipsToPixelsY(line->Top);
    const POINT zero = ClientToDoc(POINT{0, 0});
    // The position and the flag are set along with the mark, even without a window handle, because
    // the release reads them: dsDropCaret says that there is somewhere to drop and DropPos says
    // where.
    DropPos = pos;
    State |= dsDropCaret;
    if (HandleAllocated())
        Feedback.Show(Handle(), TDragFeedback::TKind::DropCaret,
                      RECT{x - zero.x - 1, y - zero.y, x - zero.x + 1, y - zero.y + line->GetPixelHeight()});
}

// Clearing the flag also makes the next drag move show the mark again, even if the drop position
// has not changed.
void TDocForm::HideDragFeedback() {
    Feedback.Hide();
    State &= ~dsDropCaret;
}

// Clears the drag flags, so a caller that still has to know what was going on copies State first,
// as WMLButtonUp does.
void TDocForm::EndMouseOperation() {
    HideDragFeedback();
    // The sound has to be decided before the next line, since dsPanning is one of the flags that
    // it clears.
    if ((State & dsPanning) != 0) PlayEventSound(seHandRelease);
    State &= ~DragStates;
    WMCancelMode();
}

// With the capture the window goes on getting moves and the button's release while the pointer is
// outside it; without it a drag could miss its end.
void TDocForm::CaptureMouse() {
    if (HandleAllocated()) SetCapture(Handle());
}

// Keeps the pointer within the stretch that can still scroll. The scroll origin during a pan is
// PanOrigin + PanStart - pointer. With PanOrigin 300 and PanStart 200 the pointer reaches the
// document's start at 500; in a window 600 high, with a document of 2000, it reaches the end at
// 500 + 600 - 2000 = -900, where the origin is 1400. Doc must be set.
void TDocForm::ConfinePanCursor() {
    if (!HandleAllocated()) return;
    const TDoc& doc = *Doc;
    const SIZE client = doc.GetWindowClientSize();
    // The pointer's place that scrolls to the origin's top-left end.
    const POINT home{PanOrigin.x + PanStart.x, PanOrigin.y + PanStart.y};
    // A document no wider (or taller) than the window does not pan that way.
    POINT low{std::min(home.x, home.x + client.cx - doc.DocumentExtent.cx),
              std::min(home.y, home.y + client.cy - doc.DocumentExtent.cy)};
    // The right and bottom sides of a clip rectangle are exclusive, so one pixel more is needed
    // for the pointer to reach the home point itself.
    POINT high{home.x + 1, home.y + 1};
    ::ClientToScreen(Handle(), low);
    ::ClientToScreen(Handle(), high);
    // ClipCursor works in screen coordinates, and the limits are cut to the primary screen, which
    // starts at 0, 0.
    const RECT area{std::max<std::int32_t>(low.x, 0), std::max<std::int32_t>(low.y, 0),
                    std::min<std::int32_t>(high.x, GetSystemMetrics(SM_CXSCREEN)),
                    std::min<std::int32_t>(high.y, GetSystemMetrics(SM_CYSCREEN))};
    ClipCursor(&area);
}

// Both lines are selected whole whichever comes first. With the anchor on the fifth line and the
// pointer on the third, the range runs from the start of the third to the end of the fifth and the
// caret goes to the start of the third. The anchor is restored because the next move looks up the
// starting line from it.
void TDocForm::SelectLines(const TLine& from, const TLine& to) {
    TDoc& doc = *Doc;
    const TDocRange a = LineRange(from);
    const TDocRange b = LineRange(to);
    const bool forwards = CompareDocPositions(a.Start, b.Start) <= 0;
    const TDocRange& first = forwards ? a : b;
    const TDocRange& last = forwards ? b : a;
    const TDocPosition anchor = doc.Anchor;
    doc.Select(first.Start.Par, first.Start.Offset, last.End.Par, last.End.Offset, 0);
    doc.Anchor = anchor;
    SetCaretTo(forwards ? last.End : first.Start);
}

void TDocForm::SelectWholeTable(Integer par, Byte flags) {
    TDoc& doc = *Doc;
    // The flag holds until the scope ends, so it is set while Select runs and is put back on every
    // way out.
    TStateFlagScope scope(doc, WholeTableSelecting);
    TDocRange range{};
    if (doc.GetTableRange(par, range)) SelectRange(doc, range, flags);
}

// Selects what the table zone under the mouse stands for: the column's cells, one cell, or one
// row; a third click widens a cell to the table and a row or column to the story. SelectionMode
// then tells ExtendByUnit how a drag goes on. The caller must have checked that hit.CellBox is not
// null, since it is used at once.
void TDocForm::SelectTableUnit(const TDocHitInfo& hit, bool triple, UINT keys) {
    TDoc& doc = *Doc;
    const auto* cell = static_cast<const TCellBox*>(hit.CellBox);
    const Integer par = cell->CellRange.Start.Par;
    const Byte add = (keys & MK_CONTROL) != 0 ? slAdd : 0;
    if (add != 0) doc.StoreSelectionBase();
    TDocRange range{};
    // Nothing larger than the story can be reached by dragging, so this way out starts no mouse
    // selection and takes no capture.
    if (triple && (hit.InRowZone || hit.InColumnZone)) {
        doc.SelectStory();
        doc.Anchor = doc.Selection->GetItem(0)->Start;
        return;
    }
    if (hit.InColumnZone) {
        TDocRange table{};
        doc.GetTableRange(par, table);
        // The column is found by the left and right bounds of the clicked cell and not by a cell
        // number, as rows of one table may be divided differently.
        Integer left = 0, right = 0;
        doc.GetCellBounds(par, left, right);
        TCompoundFragment* cells = doc.GetColumnCells(table, nullptr, left, right, nullptr);
        // The selection is filled directly here and not through doc.Select, so the change notice
        // and the redraw have to be asked for by hand. The fragment is only borrowed and goes back
        // as soon as it is copied.
        doc.Selection->Assign(*cells);
        ReleaseCompoundFragment(cells);
        doc.AdjustSelectionToTables();
        doc.SelectionChanged();
        doc.InvalidateWindow();
        SelectionMode = smColumns;
    } else if (hit.InCellZone && triple) {
        SelectWholeTable(par, add);
        SelectionMode = smRows;
    } else if (hit.InCellZone) {
        doc.GetCellRange(par, range);
        SelectRange(doc, range, add);
        SelectionMode = smCells;
    } else {
        doc.GetRowRange(par, range);
        SelectRange(doc, range, add);
        SelectionMode = smRows;
    }
    // The anchor is the start of the first selected range, where a drag by rows looks up its
    // starting row.
    doc.Anchor = doc.Selection->GetItem(0)->Start;
    SelectCell = hit.CellBox;
    SetCaretTo(doc.Anchor);
    State |= dsMouseSelect;
    CaptureMouse();
}

// Selects the paragraphs of list items. Kind 1 takes the clicked one only, kind 2 the items of the
// same list at the same level, and other values the whole list. A double click on a label passes 2
// and a third click passes 3.
void TDocForm::SelectListLabels(const TDocPosition& pos, Byte kind) {
    TDoc& doc = *Doc;
    const TPar* clicked = doc.Par(pos.Par);
    const Integer list = clicked->Format[psList];
    std::vector<Integer> pars;
    // A paragraph with list 0 belongs to no list; searching for 0 would gather all the unlisted
    // paragraphs, so it is taken alone.
    if (kind == 1 || list == 0) {
        pars.push_back(pos.Par);
    } else {
        TDocRange story{};
        // The search covers the caret's story only, so items of the same list elsewhere in the
        // document are not selected.
        doc.GetCaretStoryRange(story);
        for (Integer p = story.Start.Par; p <= story.End.Par && p < doc.ParCount(); ++p) {
            const TPar* par = doc.Par(p);
            if (par->Format[psList] != list) continue;
            // With items at levels 0, 1, 1, 0, a double click on the second selects the second and
            // third, while kind 3 selects all four.
            if (kind == 2 && par->Format[psListLevel] != clicked->Format[psListLevel]) continue;
            pars.push_back(p);
        }
    }
    TCompoundFragment* fragment = AcquireCompoundFragment();
    for (std::size_t i = 0; i < pars.size(); ++i) {
        const TDocRange r = ParRange(doc, pars[i]);
        if (i == 0) *fragment->GetItem(0) = r;
        else fragment->InsertItem(fragment->GetCount(), r);
    }
    // The caret is set before the selection is filled, so nothing that the caret's move does to
    // the selection can undo the ranges.
    doc.SetCaretAt(pos.Par, pos.Offset, -1, 0);
    doc.Selection->Assign(*fragment);
    ReleaseCompoundFragment(fragment);
    doc.Selection->Normalize();
    // Read after Normalize, which may have changed which range comes first.
    doc.Anchor = doc.Selection->GetItem(0)->Start;
    doc.SelectionChanged();
    doc.RequestUIUpdate();
    doc.InvalidateWindow();
}

void TDocForm::ToggleCollapsed(Integer par) {
    Doc->ToggleHeadingCollapsed(par);
    Doc->InvalidateWindow();
}

// Turns the marker shown between rows or columns into an insertion and runs it as a document
// operation. A column needs only the table and an x value; a row needs a neighbouring row and the
// side on which the new one goes.
void TDocForm::InsertAtMarker(const TInsertMarker& marker) {
    TDoc& doc = *Doc;
    TInsertionMark mark;
    mark.TablePar = marker.TablePar;
    if (marker.Kind == imInsertColumn) {
        mark.Kind = imkColumn;
        mark.X = marker.ColumnX;
    } else {
        mark.Kind = imkRow;
        TTableRow* row = marker.Row;
        TTableMap map;
        // A marker without a row stands for the end of the table, so the last row is read from the
        // table map. If the table cannot be read or has no rows, nothing is inserted.
        if (row == nullptr && map.Read(doc, marker.TablePar) && !map.Rows.empty()) row = map.Rows.back().Row;
        if (row == nullptr) return;
        mark.Row = row;
        // Following is the row that will come after the new one: the marked row when inserting
        // above it, null when inserting below it.
        mark.Following = marker.AfterRow ? nullptr : row;
    }
    // The marker belongs to the table as it was laid out before.
    HoverMarker = TInsertMarker{};
    doc.PerformOperation(otResizeTableByMouse, {&mark});
}

// Returns true when the link led somewhere: an address was handed to the system or a jump to a
// bookmark was asked for. A link with neither address nor bookmark, and other kinds of field, give
// false.
bool TDocForm::FollowLink(TField* link) {
    TDoc& doc = *Doc;
    if (link->FieldType == ftHYPERLINK) {
        AnsiString target, bookmark;
        WideString tooltip;
        ParseHyperlinkInstruction(link->Instruction, target, bookmark, tooltip);
        // A bookmark without an address is a place in this same document.
        if (target.empty() && !bookmark.empty()) {
            doc.GoToBookmark(bookmark, false, link);
            return true;
        }
        if (target.empty()) return false;
        ShellOpen(target);
        return true;
    }
    if (link->FieldType == ftPAGEREF) {
        bool hyperlink = false, relative = false;
        AnsiString bookmark;
        ParsePageRefInstruction(link->Instruction, hyperlink, relative, bookmark);
        doc.GoToBookmark(bookmark, false, link);
        return true;
    }
    return false;
}

// The tests run from the most specific target to plain text, and a branch that takes the press
// returns, so their order is their priority: drag handles, floating shapes and table marks come
// before the text they lie over. A branch that starts a drag sets its flag in State and captures
// the mouse; the moves and the release act on that flag.
void TDocForm::WMLButtonDown(POINT client, UINT keys) {
    if (!IsReady() || CommandRunner().CustomizingToolbars) return;
    HideTypingPopups();
    TDoc& doc = *Doc;
    doc.EndOvertypeMulSelection();
    if (HandleAllocated()) ::SetFocus(Handle());
    // A third press arrives as an ordinary button-down, so it is recognised by its time after the
    // double click. Zero means that there was none. The unsigned subtraction stays right when the
    // tick counter wraps: from FFFFFF00 to 00000050 in hexadecimal is 336 milliseconds.
    const bool triple = LastDblClickTick != 0 && GetTickCount() - LastDblClickTick <= GetDoubleClickTime();
    // Forgets the point reached by an earlier drag, so the first move of this one is not taken as
    // moving back into a word.
    ExtendPos.Par = NoHitPar;
    switch (CommandRunner().MouseMode) {
        case mmVadeDovu:
            State |= dsPanning;
            PanStart = client;
            // Both the press point and the scroll origin are kept, so each move works out the
            // origin afresh from the start and no rounding or missed move adds up.
            PanOrigin = doc.ScrollOrigin;
            CaptureMouse();
            ConfinePanCursor();
            PlayEventSound(seHandCapture);
            return;
        case mmMagnifier: ZoomAtPoint(client, true, keys); return;
        default: break;
    }
    TDocHitInfo hit;
    HitTest(client.x, client.y, hit, 0);
    if (hit.HasTextPos() && ClickSounds(CommandRunner().MouseMode)) PlayEventSound(seMouseClick);
    POINT screen = client;
    if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
    // The moves measure from this point to tell a click from a drag.
    MouseDownScreenPos = screen;
    GoalX = NoGoal;
    // These are comparisons with the whole key state: another button or Shift held down makes both
    // false, and the press falls through to the later tests.
    const bool plain = keys == MK_LBUTTON;
    const bool ctrlClick = keys == (MK_LBUTTON | MK_CONTROL);

    // The wrap polygon being edited: a vertex moves (Ctrl: goes), an edge
    // takes a new vertex.
    if ((hit.WrapVertex >= 0 || hit.WrapSegment > 0) && BeginWrapPointDrag(hit, keys)) return;
    // Floating shapes: a handle resizes, a click selects (Shift or Ctrl
    // toggles) and a press on a selected shape moves it.
    if (hit.ShapeHandle != 0) {
        BeginObjectDrag(hit, client, keys);
        return;
    }
    // The anchor mark of the selected shapes moves their anchor.
    if (hit.OnAnchorMarker && plain && BeginAnchorDrag()) return;
    // A press on a shape that is already selected starts moving it and leaves the other selected
    // shapes selected. With Shift or Ctrl it goes on to the block below, which takes the shape
    // out.
    if (hit.FloatShape != nullptr && doc.SelectedShapes.IndexOf(hit.FloatShape) >= 0 &&
        (keys & (MK_SHIFT | MK_CONTROL)) == 0) {
        BeginShapeDrag(hit.FloatShape, 0, client);
        return;
    }
    if (hit.FloatShape != nullptr && !hit.InSelection) {
        TList<TShape>& selected = doc.SelectedShapes;
        const Integer at = selected.IndexOf(hit.FloatShape);
        if ((keys & (MK_SHIFT | MK_CONTROL)) != 0) {
            if (at >= 0) selected.Delete(at);
            else selected.Add(hit.FloatShape);
        } else if (at < 0) {
            selected.Clear();
            selected.Add(hit.FloatShape);
        }
        {
            // Moving the caret and dropping the text selection would otherwise be free to clear
            // the shapes just chosen; the flag asks for them to be kept until the block ends.
            TStateFlagScope keep(doc, sfKeepSelectedShapes);
            if (hit.FloatShape->AnchorPar != nullptr && hit.FloatShape->AnchorPar->Index != doc.Caret.Par)
                doc.SetCaretAt(hit.FloatShape->AnchorPar->Index, hit.FloatShape->AnchorOffset, -1, 0);
            // With Ctrl the selected text stays selected beside the shapes.
            if ((keys & MK_CONTROL) == 0) doc.Deselect(0);
        }
        doc.RequestUIUpdate();
        doc.InvalidateWindow();
        // A shape that the click has just taken out of the selection must not start moving, so the
        // list is asked again.
        if (selected.IndexOf(hit.FloatShape) >= 0) BeginShapeDrag(hit.FloatShape, 0, client);
        return;
    }
    // Where an insert marker and a border are both under the mouse, the marker wins and the border
    // is not dragged.
    if (hit.OnTableMoveHandle || hit.OnTableSizeHandle || (hit.BorderKind != bkNoBorder && hit.InsertMarker.Kind == imNone)) {
        BeginObjectDrag(hit, client, keys);
        return;
    }
    if (hit.InsertMarker.Kind != imNone) {
        InsertAtMarker(hit.InsertMarker);
        return;
    }
    if ((hit.InCellZone || hit.InColumnZone || hit.InRowZone) && plain && !AltDown() && hit.CellBox != nullptr) {
        SelectTableUnit(hit, triple, keys);
        return;
    }
    // Text of a story that is not being edited takes no caret from a click.
    if (!hit.HasTextPos() || !IsActiveStoryPar(hit.Pos.Par)) return;
    if (hit.InlineHandle != 0 && BeginObjectDrag(hit, client, keys)) return;
    const TDocPosition pos = hit.Pos;
    if (AltDown() && plain && doc.EditedHeaderFooter == nullptr) {
        SetCaretTo(pos);
        doc.Deselect(0);
        Block = TBlockSelection{pos, pos, hit.LineX, hit.LineX};
        // The caret is read back instead of using pos, because SetCaretTo may have moved it out of
        // a hidden paragraph.
        doc.Anchor = doc.Caret;
        State |= dsBlockSelect;
        CaptureMouse();
        return;
    }
    TField* link = LinkUnder(hit);
    // Ctrl adds to what is selected; with nothing selected it has other meanings: the story from
    // the left margin, the address under the mouse, or else the sentence. Presses on selected text
    // are left out because there Ctrl starts a copying drag, and links are left to the release.
    if (ctrlClick && (!hit.InSelection || hit.InCellZone) && !hit.OnListLabel && link == nullptr) {
        if (hit.InLeftMargin) {
            if (doc.HasSelection() || !doc.SelectedShapes.Empty()) {
                // The ranges selected so far are stored before the first added one, since the
                // moves that follow select with slAdd again and again.
                doc.StoreSelectionBase();
                const TDocRange r = LineRange(*hit.Line);
                SelectRange(doc, r, slAdd);
                doc.Anchor = r.Start;
                SelectionMode = smLines;
                State |= dsMouseSelect;
                CaptureMouse();
            } else {
                doc.SelectStory();
            }
        } else if (hit.OnInlineShape && doc.HasSelection()) {
            doc.StoreSelectionBase();
            doc.Select(pos.Par, hit.CharPos.Offset, pos.Par, hit.CharPos.Offset + 1, slAdd);
        } else if (doc.HasSelection()) {
            doc.StoreSelectionBase();
            doc.Anchor = pos;
            // Only the caret moves and nothing is deselected, because the ranges already there are
            // to stay while a new one is dragged out from here.
            doc.SetCaret(pos, 0);
            SelectionMode = smCharacters;
            PressPos = pos;
            State |= dsMouseSelect;
            CaptureMouse();
        } else if (hit.OnUrl) {
            SetCaretTo(pos);
            WideString text = doc.GetRangeTextW(hit.UrlRange, gtBlanks);
            AnsiString address = WideToAnsiCP(text, static_cast<int>(CP_UI));
            // The address is a local string passed by pointer, so it lasts only until the command
            // returns.
            CommandRunner().ExecuteWithData(cmOpenAddress, &address);
        } else {
            const TDocRange sentence = doc.GetSentenceAt(pos);
            SelectRange(doc, sentence, 0);
            doc.Anchor = sentence.Start;
            SetCaretTo(sentence.End);
            SelectionMode = smSentences;
            State |= dsMouseSelect;
            CaptureMouse();
        }
        return;
    }
    // The third click of a run made with Ctrl: the double click has added the word, so the press
    // now lands in the selection and widens it to the paragraph.
    if (ctrlClick && triple && hit.InSelection) {
        doc.StoreSelectionBase();
        const TDocRange r = ParRange(doc, pos.Par);
        SelectRange(doc, r, slAdd);
        doc.Anchor = r.Start;
        SelectionMode = smParagraphs;
        State |= dsMouseSelect;
        CaptureMouse();
        return;
    }
    if (keys == (MK_LBUTTON | MK_SHIFT)) {
        TDocRange story{};
        doc.GetCaretStoryRange(story);
        // A selection cannot run from one story into another, so a Shift+click outside the caret's
        // story does nothing.
        if (IsPosInRangeInclusive(pos, story)) {
            // Without a selection the caret becomes the fixed end; with one the old anchor stays,
            // so repeated Shift+clicks move the same end.
            if (!doc.HasSelection()) doc.Anchor = doc.Caret;
            SelectionMode = smCharacters;
            ExtendSelectionTo(pos, keys);
            State |= dsMouseSelect;
            CaptureMouse();
        }
        return;
    }
    if (!hit.InLeftMargin || hit.FloatShape != nullptr) {
        // The link is only noted here. The press still goes on to place the caret, so text can be
        // selected from inside a link; the release follows the link if the pointer is on the same
        // pixel.
        if (!doc.HasSelection() && link != nullptr) {
            State |= dsLinkClick;
            LinkClickPos = client;
        }
        if (hit.InSelection) {
            if (triple) {
                const TDocRange r = ParRange(doc, pos.Par);
                SelectRange(doc, r, 0);
                doc.Anchor = r.Start;
                SetCaretTo(r.End);
                SelectionMode = smParagraphs;
                State |= dsMouseSelect;
            } else if ((Options.Edit.Flags & EditDragAndDrop) != 0 || doc.Selection->GetCount() > 1) {
                // dsDragMove means pressed but not yet moved: WMMouseMove clears it past the drag
                // threshold, and a release that still finds it treats the press as a click.
                // Whether the drop copies or moves is told by dsDragCopy alone.
                State |= dsSelDrag | ((keys & MK_CONTROL) != 0 ? dsDragCopy : dsDragMove);
                DropPos.Par = NoHitPar;
                TStateFlagScope keep(doc, sfKeepSelectedShapes);
                doc.SetCaret(pos, 0);
            } else {
                // With text dragging off, a press in the selection acts like one anywhere else and
                // puts the caret there.
                doc.Deselect(0);
                SetCaretTo(pos);
            }
            CaptureMouse();
        } else if (hit.OnInlineShape) {
            // A picture is a single character of the text. It is addressed by CharPos, the
            // character under the mouse, because Pos is a caret place and may be on either side of
            // it.
            doc.Select(pos.Par, hit.CharPos.Offset, pos.Par, hit.CharPos.Offset + 1, 0);
            SetCaretTo(doc.Anchor);
        } else {
            doc.Deselect(0);
            // A click in the text lets go of the selected floating shapes.
            if (!doc.SelectedShapes.Empty()) doc.SelectionChanged();
            SetCaretTo(pos);
            SelectionMode = smCharacters;
            // Taken from the caret, which SetCaretTo may have moved, while PressPos below keeps
            // the place that was really pressed; ExtendByUnit compares the two.
            doc.Anchor = doc.Caret;
            PressPos = pos;
            State |= dsMouseSelect;
            CaptureMouse();
        }
        return;
    }
    // The left margin.
    if (hit.OnCollapseButton && hit.HeadingPar != nullptr) {
        ToggleCollapsed(hit.HeadingPar->Index);
    } else if (hit.OnListLabel && CommandRunner().MouseMode == mmEditing && triple) {
        SelectListLabels(pos, 3);
    } else if (hit.OnListLabel && CommandRunner().MouseMode == mmEditing) {
        // A click on an item's label puts the caret before the item's
        // text: nothing is selected that the next key could delete.
        doc.Deselect(0);
        TDocPosition start;
        MakeDocPosition(pos.Par, 0, start);
        SetCaretTo(start);
        doc.Anchor = doc.Caret;
    } else if (triple) {
        doc.SelectStory();
        SetCaretTo(doc.Selection->GetItem(0)->Start);
    } else {
        // Clicks in the margin widen step by step: the first selects the line, the double click
        // the paragraph and the third the story.
        const TDocRange r = LineRange(*hit.Line);
        SelectRange(doc, r, 0);
        doc.Anchor = r.Start;
        SetCaretTo(r.End);
        SelectionMode = smLines;
        State |= dsMouseSelect;
        CaptureMouse();
    }
}

// The second press of a double click comes here in place of WMLButtonDown, so this method does its
// own hit test and starts its own drags. Where a text unit is selected, it is one step larger than
// the single click's, and holding the button goes on selecting by that unit. At the end it notes
// time and place so that a third click can be recognised.
void TDocForm::WMLButtonDblClk(POINT client, UINT keys) {
    if (!IsReady() || CommandRunner().CustomizingToolbars) return;
    TDoc& doc = *Doc;
    const Byte mode = CommandRunner().MouseMode;
    // In these modes the second press has no meaning of its own.
    if (mode == mmVadeDovu || mode == mmPickFormat) return;
    if (mode == mmMagnifier) {
        ZoomAtPoint(client, true, keys);
        return;
    }
    TDocHitInfo hit;
    HitTest(client.x, client.y, hit, 0);
    // The double click shares the click's sound and is silent with it.
    if (hit.HasTextPos() && ClickSounds(mode) && GetSoundManager() != nullptr &&
        !GetSoundManager()->Settings.IsDisabled(seMouseClick))
        PlayEventSound(seMouseDoubleClick);
    const Byte add = (keys & MK_CONTROL) != 0 ? slAdd : 0;
    if (hit.FloatShape != nullptr || hit.ShapeHandle != 0 || hit.OnAnchorMarker) {
        CommandRunner().Execute(cmPictureFormat);
    } else if (hit.InsertMarker.Kind != imNone) {
        InsertAtMarker(hit.InsertMarker);
    } else if (hit.BorderKind != bkNoBorder) {
        // Borders are dragged.
    } else if (hit.Line == nullptr) {
        // There is no line under the mouse. The gap between pages toggles the white space in print
        // layout; any other such place opens the page settings.
        CommandRunner().Execute(hit.OnPageGap && doc.ViewMode == vmPrintLayout ? cmToggleWhiteSpace : cmPageSettings);
    } else if (hit.HasTextPos() && IsActiveStoryPar(hit.Pos.Par)) {
        const TDocPosition pos = hit.Pos;
        if (add != 0) doc.StoreSelectionBase();
        // Inside the cell zone the steps are the cell, its row on the double click and the whole
        // table on the third.
        if (hit.InCellZone && hit.CellBox != nullptr) {
            TDocRange row{};
            doc.GetRowRange(static_cast<const TCellBox*>(hit.CellBox)->CellRange.Start.Par, row);
            SelectRange(doc, row, add);
            doc.Anchor = row.Start;
            SelectCell = hit.CellBox;
            SelectionMode = smRows;
            State |= dsMouseSelect;
            CaptureMouse();
        } else if ((hit.InColumnZone || hit.InRowZone) && hit.CellBox != nullptr) {
            // No drag is started after the whole table is selected; a third click goes on to the
            // story.
            TStateFlagScope scope(doc, WholeTableSelecting);
            TDocRange table{};
            doc.GetTableRange(static_cast<const TCellBox*>(hit.CellBox)->CellRange.Start.Par, table);
            SelectRange(doc, table, add);
            doc.Anchor = table.Start;
        } else if (hit.InLeftMargin) {
            if (hit.OnCollapseButton && hit.HeadingPar != nullptr) {
                // The first press has toggled the heading already, so a double click toggles it
                // back.
                ToggleCollapsed(hit.HeadingPar->Index);
            } else if (hit.OnListLabel && mode == mmEditing) {
                SelectListLabels(pos, 2);
            } else {
                const TDocRange r = ParRange(doc, pos.Par);
                SelectRange(doc, r, add);
                doc.Anchor = r.Start;
                SetCaretTo(r.End);
                SelectionMode = smParagraphs;
                State |= dsMouseSelect;
                CaptureMouse();
            }
        } else if (hit.OnInlineShape && hit.InlineShape != nullptr) {
            doc.Select(pos.Par, hit.CharPos.Offset, pos.Par, hit.CharPos.Offset + 1, 0);
            // The picture is selected first, so the command finds it as the current selection.
            CommandRunner().Execute(hit.InlineShape->IsHorizontalRule() ? cmHorizontalLineFormat : cmPictureFormat);
        } else if (hit.NoteRef != nullptr && hit.NoteRef->Note != nullptr && (keys & MK_CONTROL) == 0) {
            // A double click on a note's mark in the text jumps to the start of the note, and the
            // next branch goes the other way, from the mark in the note to its reference. With
            // Ctrl both are skipped and the press can add a word.
            const TDocRange note = doc.GetFieldRange(hit.NoteRef->Note);
            doc.Deselect(0);
            SetCaretTo(note.Start);
            doc.ScrollCaretIntoView(1);
        } else if (hit.NoteMark != nullptr && (keys & MK_CONTROL) == 0) {
            TField* note = doc.FindInnermostField(pos, nullptr, nullptr, AnyFieldType, fkNoteText);
            if (note != nullptr && note->Reference != nullptr) {
                doc.Deselect(0);
                SetCaretTo(doc.GetFieldRange(note->Reference).Start);
                doc.ScrollCaretIntoView(1);
            }
        } else if (const TField* symbol = doc.FindInnermostField(hit.CharPos, nullptr, nullptr, ftSYMBOL, fkField);
                   symbol != nullptr && add == 0) {
            // A symbol opens the symbols map on its font and character.
            Integer code = 0;
            AnsiString font;
            ParseSymbolInstruction(qrv::FromWide(symbol->Instruction, CP_UI), code, font);
            ShowSymbolsFormOnSymbol(doc, font, code);
        } else {
            // The word; a character left of the position that is neither a
            // blank nor part of the word is selected alone.
            const TTextPart word = doc.GetWordAt(pos);
            const TPar* par = doc.Par(pos.Par);
            // The start of a paragraph counts as if a blank stood before it.
            const Byte before = pos.Offset > 0 ? par->Codes.Data()[pos.Offset - 1] : ' ';
            TDocRange range{};
            // The word is taken when the position touches it or follows a blank. If the word found
            // runs from 0 to 3 and the click is at 4, behind a full stop, none of the tests holds
            // and the character under the mouse is selected alone.
            if (word.Length > 0 && (before == ' ' || (pos.Offset > word.Start && pos.Offset <= word.Start + word.Length) ||
                                    pos.Offset == word.Start)) {
                MakeDocRange(pos.Par, word.Start, pos.Par, word.Start + word.Length, range);
            } else {
                const Integer c = hit.CharPos.Offset;
                // Limited to the paragraph's length, so a click at its very end does not reach
                // past it.
                MakeDocRange(pos.Par, c, pos.Par, std::min(c + 1, doc.GetParLength(pos.Par)), range);
            }
            SelectRange(doc, range, add);
            // Remembered for ExtendSelectionTo, which keeps this range whole while the drag goes
            // on by words.
            AnchorRange = range;
            doc.Anchor = range.Start;
            SetCaretTo(range.End);
            SelectionMode = smWords;
            State |= dsMouseSelect;
            CaptureMouse();
        }
    }
    GoalX = NoGoal;
    // A tick count of 0 would read as no double click, so 1 is stored instead.
    LastDblClickTick = std::max<Cardinal>(GetTickCount(), 1);
    POINT screen = client;
    if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
    LastDblClickPos = screen;
}

// State decides what a move means, and the tests run in order: wheel scrolling and object drags
// first, then the panning and magnifier modes, and after them the hit test for text selection and
// text drags. Only a move that belongs to none of these sets the hover cursor.
void TDocForm::WMMouseMove(POINT client, UINT keys) {
    if (!IsReady()) return;
    TDoc& doc = *Doc;
    if (CommandRunner().CustomizingToolbars) {
        if (GetCapture() == 0) ApplyCursor(dcArrow);
        return;
    }
    if ((State & dsDragSource) != 0) return;
    if ((State & dsWheelScroll) != 0) {
        // The cursor points the way the document scrolls: rows and columns
        // 0 to 2 around the press point (no sideways one when the page
        // cannot scroll sideways).
        AutoScrollPoint = client;
        // Gives 0 before the dead zone, 1 within it and 2 beyond it, the same for rows and
        // columns.
        const auto side = [](Integer distance) {
            return distance < -WheelScrollDeadZone ? 0 : distance > WheelScrollDeadZone ? 2 : 1;
        };
        const POINT origin = doc.ScrollOrigin;
        // Tries one pixel to either side: if clamping brings both back to the present x, the page
        // cannot scroll sideways.
        const bool sideways = doc.ClampScrollOrigin(POINT{origin.x + 1, origin.y}).x != origin.x ||
                              doc.ClampScrollOrigin(POINT{origin.x - 1, origin.y}).x != origin.x;
        const int row = side(client.y - PanStart.y);
        const int column = sideways ? side(client.x - PanStart.x) : 1;
        // The nine cursors are numbered row by row from dcWheel00. A pointer straight below the
        // press point has row 2 and column 1 and so gets the one at 2 * 3 + 1 = 7.
        ApplyCursor(static_cast<Byte>(dcWheel00 + row * 3 + column));
        return;
    }
    if ((State & ObjectDragStates) != 0) {
        TrackObjectDrag(client, keys);
        return;
    }
    const Byte mode = CommandRunner().MouseMode;
    if (mode == mmVadeDovu) {
        if ((State & dsPanning) != 0) {
            ConfinePanCursor();
            if (client.x != PanStart.x || client.y != PanStart.y)
                doc.SetScrollOrigin(POINT{PanOrigin.x + PanStart.x - client.x, PanOrigin.y + PanStart.y - client.y});
        }
        ApplyCursor((State & dsPanning) != 0 ? dcFist : dcHand);
        return;
    }
    if (mode == mmMagnifier) {
        ApplyCursor(dcMagnifier);
        return;
    }
    TDocHitInfo hit;
    HitTest(client.x, client.y, hit, 0);
    POINT screen = client;
    if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
    const Integer threshold = DragThreshold();
    // Moving far enough in either direction makes the press a drag. The flag is not set again if
    // the pointer comes back, so a release at the start is then no longer a plain click.
    if (std::abs(screen.x - MouseDownScreenPos.x) >= threshold || std::abs(screen.y - MouseDownScreenPos.y) >= threshold)
        State &= ~dsDragMove;
    // A pointer that has left the place of the double click cannot make a third click there.
    if (std::abs(screen.x - LastDblClickPos.x) >= threshold || std::abs(screen.y - LastDblClickPos.y) >= threshold)
        LastDblClickTick = 0;
    const bool onText = hit.HasTextPos() && IsActiveStoryPar(hit.Pos.Par);

    // Called on each move of a selection or text drag, also when no text is under the mouse.
    if ((State & (dsMouseSelect | dsSelDrag | dsBlockSelect)) != 0) StartAutoScroll(WM_MOUSEMOVE, keys, client);
    if ((State & dsMouseSelect) != 0) {
        if (onText) ExtendByUnit(hit, keys);
        return;
    }
    if ((State & dsSelDrag) != 0) {
        if ((State & dsDragMove) != 0 && (State & dsDragCopy) == 0) return;
        // A press with Ctrl has not set dsDragMove, so the test above lets it through and the
        // distance has to be checked here.
        if (std::abs(screen.x - MouseDownScreenPos.x) < threshold && std::abs(screen.y - MouseDownScreenPos.y) < threshold)
            return;
        // With drag and drop turned off a single range stays put. Row ends alone are no text that
        // could be dropped.
        if (((Options.Edit.Flags & EditDragAndDrop) == 0 && doc.Selection->GetCount() < 2) || doc.IsOnlyRowEndsSelected())
            return;
        if (HandOverDrag(client)) return;
        // Until the drop mark shows, Ctrl is taken as the move finds it: a
        // Ctrl pressed after the button but before the drag got going sent
        // its one key-down too early to count, and the desktop repeats no
        // modifier key that would tell again.
        if ((State & dsDropCaret) == 0) {
            if ((keys & MK_CONTROL) != 0) State |= dsDragCopy;
            else State &= ~dsDragCopy;
        }
        ShowDragStatus();
        // Well inside the other pane of a split window, that pane becomes
        // the live one, the dragged selection with it; the drop mark
        // follows on the next move.
        RECT inner = InactivePaneRect;
        // A negative inflation shrinks the rectangle: at 96 dots per inch a pane of 400 by 300
        // leaves an inner area of 320 by 220.
        InflateRect(inner, -ScaleDesign(SplitSwitchInset), -ScaleDesign(SplitSwitchInset));
        if (Split && doc.EditedHeaderFooter == nullptr && PtInRect(inner, client)) {
            HideDragFeedback();
            SwitchPane(true);
            return;
        }
        const TDocPosition drop = TextDropPosition(hit);
        // The mark is drawn again only when it is not showing or its place has changed, not on
        // each move.
        if ((State & dsDropCaret) == 0 || CompareDocPositions(drop, DropPos) != 0) ShowDropCaret(drop);
        ApplyCursor((State & dsDragCopy) != 0 ? dcDupText : dcDragText);
        return;
    }
    if ((State & dsBlockSelect) != 0) {
        if (onText) ExtendBlockSelection(hit);
        ApplyCursor(mode == mmFormatBrush ? dcBrushArrow
                    : mode == mmHighlight ? dcHighlightArrow
                    : mode == mmFontColor ? dcFontColorArrow
                                          : dcArrow);
        return;
    }
    const Byte cursor = CursorForHover(hit, keys);
    UpdateHoverState(hit);
    ApplyCursor(cursor);
}

// Extends the selection begun by a press, by the unit stored in SelectionMode. The text unit at
// the anchor is looked up again on each move, so doc.Anchor must stay at its place throughout the
// drag; the branches that call Select directly therefore save it and put it back.
void TDocForm::ExtendByUnit(const TDocHitInfo& hit, UINT keys) {
    TDoc& doc = *Doc;
    const TDocPosition pos = hit.Pos;
    const Byte add = keys == (MK_LBUTTON | MK_CONTROL) ? slAdd : 0;
    switch (SelectionMode) {
        case smLines: {
            TLine* anchorLine = LineOfPos(doc, doc.Anchor);
            if (anchorLine != nullptr && hit.Line != nullptr) SelectLines(*anchorLine, *hit.Line);
            break;
        }
        case smParagraphs: {
            const TDocPosition anchor = doc.Anchor;
            // With the anchor in paragraph 5 and the pointer in 3, paragraphs 3 to 5 are selected
            // whole and the caret goes to the start.
            const Integer a = std::min(anchor.Par, pos.Par), b = std::max(anchor.Par, pos.Par);
            doc.Select(a, 0, b, doc.GetParLength(b), add);
            doc.Anchor = anchor;
            SetCaretTo(pos.Par >= anchor.Par ? doc.Selection->GetLast()->End : doc.Selection->GetItem(0)->Start);
            break;
        }
        case smSentences: {
            const TDocRange from = doc.GetSentenceAt(doc.Anchor);
            const TDocRange to = doc.GetSentenceAt(pos);
            const bool forwards = CompareDocPositions(from.Start, to.Start) <= 0;
            const TDocRange& first = forwards ? from : to;
            const TDocRange& last = forwards ? to : from;
            const TDocPosition anchor = doc.Anchor;
            // Covers both sentences whole, whichever comes first, so the sentence first clicked
            // stays selected when the drag turns back past it.
            TDocRange range{first.Start, last.End};
            if (!SameDocRanges(*doc.Selection->GetItem(0), range)) {
                SelectRange(doc, range, add);
                doc.Anchor = anchor;
                SetCaretTo(forwards ? last.End : first.Start);
            }
            break;
        }
        case smRows:
        case smColumns:
        case smCells: {
            const TDocPosition anchor = doc.Anchor;
            TDocRange table{};
            // Whole rows are selected only while the pointer is in the table where the drag began.
            // Outside it, and for cells and columns, the ordinary extension from the anchor is
            // used.
            if (SelectionMode == smRows && doc.GetTableRange(anchor.Par, table) && IsPosInRange(pos, table)) {
                TDocRange startRow{}, pointRow{};
                doc.GetRowRange(anchor.Par, startRow);
                doc.GetRowRange(pos.Par, pointRow);
                TStateFlagScope scope(doc, WholeTableSelecting);
                const bool forwards = CompareDocPositions(startRow.Start, pointRow.Start) <= 0;
                const TDocRange range{forwards ? startRow.Start : pointRow.Start, forwards ? pointRow.End : startRow.End};
                SelectRange(doc, range, add);
                doc.Anchor = anchor;
            } else {
                ExtendSelectionTo(pos, keys);
            }
            break;
        }
        default:
            // The anchor lies before the press point when SetCaretTo carried the caret out of a
            // hidden paragraph. A move that stays on the press point would then select the hidden
            // stretch between the two, so the selection is extended to the anchor itself and stays
            // empty.
            if (SelectionMode == smCharacters && CompareDocPositions(pos, PressPos) == 0 &&
                CompareDocPositions(doc.Anchor, pos) < 0)
                ExtendSelectionTo(doc.Anchor, keys);
            else
                ExtendSelectionTo(pos, keys);
            break;
    }
}

// Ends whatever the press began. The steps run in order: object drags, a click on a link, a click
// in the selection, the drop of dragged text, and last the mouse tools that work on the text just
// selected.
void TDocForm::WMLButtonUp(POINT client, UINT keys) {
    if (!IsReady() || CommandRunner().CustomizingToolbars) return;
    TDoc& doc = *Doc;
    TDocHitInfo hit;
    HitTest(client.x, client.y, hit, 0);
    // Copied because EndMouseOperation clears the drag flags that the rest of the method still
    // asks about.
    const Cardinal state = State;
    if ((state & ObjectDragStates) != 0) {
        // The object goes where the button was let go.
        TrackObjectDrag(client, keys);
        // The operation is ended before the change is committed, so the commit gets the saved
        // flags and not State.
        EndMouseOperation();
        CommitObjectDrag(state);
        return;
    }
    // A click on a link that did not move follows it.
    if ((state & dsLinkClick) != 0 && client.x == LinkClickPos.x && client.y == LinkClickPos.y) {
        // The link is looked up again at the release, and the place has to be the very pixel of
        // the press, so even a small drag selects text and follows nothing.
        TField* link = LinkUnder(hit);
        const bool ctrlRequired = (Options.Edit.Flags & efCtrlClickFollowsLinks) != 0;
        if (link != nullptr && (!ctrlRequired || (keys & MK_CONTROL) != 0)) {
            EndMouseOperation();
            FollowLink(link);
            return;
        }
    }
    if ((state & dsDragMove) != 0) {
        // Pressed in the selection and let go where it was.
        doc.Deselect(0);
        // The selection is gone now, so the drop part below, which asks for one, is passed over
        // and the click ends here.
        State &= ~dsDragMove;
    }
    const bool dropShown = (state & dsDropCaret) != 0;
    // The text goes where the mark was last shown and not to the raw mouse position, so it lands
    // where the whole-word rule had put the mark.
    const TDocPosition drop = DropPos;
    EndMouseOperation();
    if ((state & dsSelDrag) != 0 && doc.HasSelection()) {
        const TDocPosition at = hit.HasTextPos() ? hit.Pos : doc.Caret;
        const bool copy = (state & dsDragCopy) != 0;
        // Letting the text go on itself changes nothing in the document and just puts the caret
        // there.
        if (DropsIntoSelection(at, copy)) {
            doc.Deselect(0);
            SetCaretTo(at);
        } else if (dropShown) {
            if (DropText(drop, copy) && (state & dsDragStatusShown) != 0) PlayEventSound(seDragDrop);
        } else if (hit.InSelection && doc.Selection->GetCount() > 1) {
            // A Ctrl+click on one of several ranges that never became a drag takes that range out
            // and leaves the others. The empty range at the character under the mouse serves only
            // to find it.
            const Integer i = doc.Selection->IndexOfContaining(TDocRange{hit.CharPos, hit.CharPos});
            if (i >= 0) {
                doc.Selection->DeleteItem(i);
                doc.SelectionChanged();
                doc.InvalidateWindow();
            }
        }
    }
    if ((state & (dsMouseSelect | dsBlockSelect)) != 0) {
        // With a formatting tool active, the release applies it to what was just selected.
        // Highlight and font colour then drop the selection here; for the format brush the command
        // alone decides.
        switch (CommandRunner().MouseMode) {
            case mmFormatBrush: CommandRunner().Execute(cmApplyFormatBrush); break;
            case mmHighlight:
                CommandRunner().Execute(cmHighlight);
                doc.Deselect(0);
                break;
            case mmFontColor:
                CommandRunner().Execute(cmFontColor);
                doc.Deselect(0);
                break;
            default: break;
        }
        doc.CaptureWordForOccurrences();
    }
}

// Tells whether a drop would have no effect. For a selection from 10 to 20, a move to 10 or 20
// leaves the text as it is, so the ends count as inside; a copy dropped there puts a second piece
// beside the first, so for copies only 11 to 19 count. Several ranges always give false.
bool TDocForm::DropsIntoSelection(const TDocPosition& at, bool copy) const {
    const TDoc& doc = *Doc;
    if (doc.Selection->GetCount() != 1) return false;
    const TDocRange& only = *doc.Selection->GetItem(0);
    return copy ? CompareDocPositions(at, only.Start) > 0 && CompareDocPositions(at, only.End) < 0
                : IsPosInRangeInclusive(at, only);
}

// Where no editable text is under the mouse, the caret's position stands in, so there is always a
// place for the mark.
TDocPosition TDocForm::TextDropPosition(const TDocHitInfo& hit) const {
    const TDoc& doc = *Doc;
    return hit.HasTextPos() && IsActiveStoryPar(hit.Pos.Par) ? WordDropPosition(doc, hit.Pos) : doc.Caret;
}

// Moves or copies the selected ranges to the drop position. Returns false when the position is
// outside the document's paragraphs or the text is refused, so the caller plays no drop sound.
bool TDocForm::DropText(const TDocPosition& drop, bool copy) {
    TDoc& doc = *Doc;
    if (drop.Par < 0 || drop.Par >= doc.ParCount()) return false;
    const Integer story = doc.GetStoryOfPar(drop.Par);
    // The operation works on a copy of the ranges, since doc.Selection may change while the text
    // is being moved.
    TCompoundFragment* ranges = AcquireCompoundFragment();
    ranges->Assign(*doc.Selection);
    TDocPosition start = ranges->GetItem(0)->Start;
    TDocPosition end = ranges->GetLast()->End;
    bool refused = false;
    if (story == stFootnotes || story == stEndnotes) {
        // Breaks and note marks cannot go into a note.
        for (Integer i = 0; i < ranges->GetCount() && !refused; ++i) {
            const TDocRange& r = *ranges->GetItem(i);
            for (Integer p = r.Start.Par; p <= r.End.Par && !refused; ++p) {
                const TPar* par = doc.Par(p);
                const Integer a = p == r.Start.Par ? r.Start.Offset : 0;
                const Integer b = p == r.End.Par ? r.End.Offset : par->Codes.Size();
                // The first and last paragraphs are read only from and up to the selected offsets,
                // those between them whole. The second test stops the scan at the end of the codes
                // even if a range reaches further.
                for (Integer k = a; k < b && k < par->Codes.Size(); ++k) {
                    const Byte c = par->Codes.Data()[k];
                    if (c == ccSectionBreak || c == ccColumnBreak || c == ccPageBreak || c == ccAutoNoteMark) refused = true;
                }
            }
        }
    }
    if (refused) {
        MessageBox(HandleAllocated() ? Handle() : 0, "This operation is not possible on footnotes/endnotes.", "",
                   MB_OK | MB_ICONINFORMATION);
    } else {
        Word flags = 130;
        // Spaces are adjusted only for a single range of whole words; a part of a word or several
        // ranges go in as they are.
        if ((Options.Edit.Flags & efSmartSpaces) != 0 && ranges->GetCount() == 1 && doc.IsFragmentWholeWords(*ranges))
            flags |= mfSmartSpacing;
        else if (ranges->GetCount() > 1)
            flags |= 0x40;
        if (!copy) flags |= mfMove;
        // The operation takes the target by plain pointer, so it gets a copy and the caller's
        // const position is left alone.
        TDocPosition target = drop;
        doc.PerformOperation(otMoveOrCopyFragment, {ranges, &start, &end, &target, &flags});
    }
    ReleaseCompoundFragment(ranges);
    return !refused;
}

// The cursor is recorded even when it cannot be shown, so CurrentCursor holds the last one asked
// for. While another window has the capture, the pointer's shape is left to that window.
void TDocForm::ApplyCursor(Byte cursor) {
    CurrentCursor = cursor;
    if (!HandleAllocated()) return;
    const HWND capture = GetCapture();
    if (capture != 0 && capture != Handle()) return;
    // The application object loads each of the program's cursors once.
    if (App != nullptr) App->SetControlCursor(cursor);
}

bool TDocForm::HandleMouseMessage(TMessage& message) {
    // The coordinates are read as signed numbers, because during a capture the pointer can be left
    // of or above the window: the low word FFF6 in hexadecimal means x = -10 and not 65526.
    const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    const UINT keys = static_cast<UINT>(message.WParam);
    switch (message.Msg) {
        case WM_LBUTTONDOWN: WMLButtonDown(point, keys); break;
        case WM_LBUTTONDBLCLK: WMLButtonDblClk(point, keys); break;
        case WM_LBUTTONUP: WMLButtonUp(point, keys); break;
        case WM_MOUSEMOVE: WMMouseMove(point, keys); break;
        case WM_RBUTTONDOWN: WMRButtonDown(point, keys); break;
        case WM_MBUTTONDOWN: WMMButtonDown(point); break;
        case WM_MBUTTONUP:
            // Letting go of the middle button matters only while it drives the scrolling;
            // otherwise the message is taken and nothing happens.
            if ((State & dsWheelScroll) != 0) WMCancelMode();
            break;
        // False leaves the message, its Result untouched, to the caller; the messages listed above
        // are answered with 0.
        default: return false;
    }
    message.Result = 0;
    return true;
}
