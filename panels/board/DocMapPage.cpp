/*
 * Draws the heading list of a document as an indented, collapsible tree and turns clicks, drags
 * and commands on it into document edits. Fill is the way in: it renews the list kept in the
 * document's board state when that is stale, and Rebuild then maps the items to the displayed rows
 * in rows_. Painting, hit testing and hints all work from rows_ together with the list's TopRow
 * and HScroll. Edits go to the document and not to the items' levels or collapsed marks; the next
 * Fill reads the result back. The list is borrowed, so StateGone and Forget must let go of it.
 */
#include "panels/board/DocMapPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/app/App.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "panels/board/DocMapItems.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"

namespace {

// Design metrics at 96 dots per inch.
constexpr int BoxSize = 9;
constexpr int LevelIndent = 22;
constexpr int LeftMargin = 7;
constexpr int TopMargin = 5;
// MouseMove uses half of this distance to select the heading under the button and the full
// distance to start the drag itself.
constexpr int DragThreshold = 5;
constexpr int HintPadding = 4;
constexpr UINT AutoScrollInterval = 200;
// Indexed by the font size option: 0 gives the largest font, 4 the smallest.
constexpr int FontPoints[5] = {16, 14, 11, 9, 8};
const WideString NoHeadings = u"<No heading in document>";
// The operation kinds "format paragraph" and "Drag & Drop", and the
// outline level of body text.
constexpr Byte FormatParagraphKind = 5;
constexpr Byte DragDropKind = 21;
// One past the deepest heading level, so a paragraph set to it drops out of the next heading list.
constexpr Integer BodyTextLevel = 9;

// Forced odd so that the strokes of the plus and minus signs have a middle pixel: 9 stays 9, a
// scaled 18 becomes 19.
int Box() { return ScaleByDpi(BoxSize) | 1; }
int Indent() { return ScaleByDpi(LevelIndent); }

// The main-text paragraph the caret stands for: while a header or footer is
// edited, the one the main text of the edited page starts with (where
// editing began when that page has none); in a note, the paragraph holding
// the note's reference mark.
Integer CaretMainParagraph(const TDoc& doc) {
    if (doc.EditedHeaderFooter) {
        const Integer first = doc.GetPageFirstPar(doc.EditedHeaderFooterPage);
        // A negative page result means that the page has no main text paragraph. The upper bound
        // keeps the result within the main story, which is all the heading list covers.
        return std::min(first >= 0 ? first : doc.CaretBeforeHeaderFooter.Par, doc.GetStoryLastPar(stMain));
    }
    const Integer story = doc.GetStoryOfPar(doc.Caret.Par);
    if (story == stFootnotes || story == stEndnotes) return doc.GetNoteReferencePar(doc.Caret.Par);
    return std::min(doc.Caret.Par, doc.GetStoryLastPar(stMain));
}

}  // namespace

Integer DocMapShownLevels() {
    // The option is bounded here, so callers can compare it with item levels 0 to 8 without
    // further checks.
    return std::clamp<Integer>(Options.View.DocMapLevels, 0, 8);
}

TDocMap::TDocMap() {
    // Takes part in the hints; FillHint says what each point shows.
    Hint = " ";
    scrollBar_ = std::make_unique<TScrollBarEx>();
    scrollBar_->Vertical = true;
    scrollBar_->SetParent(this);
    scrollBar_->SetVisible(false);
    scrollBar_->OnChange = [this](TScrollBarEx& bar) {
        // While settingScroll_ is set the map itself is moving the bar and has already stored the
        // position, so the handler must not write it back.
        if (settingScroll_ || !items_) return;
        items_->TopRow = bar.Position();
        Invalidate();
    };
    // Dragging the thumb scrolls at once through the same handler. It is a copy, so OnChange has
    // to be assigned first.
    scrollBar_->OnThumbTrack = scrollBar_->OnChange;
    hScrollBar_ = std::make_unique<TScrollBarEx>();
    hScrollBar_->Vertical = false;
    hScrollBar_->SetParent(this);
    hScrollBar_->SetVisible(false);
    hScrollBar_->OnChange = [this](TScrollBarEx& bar) {
        if (settingScroll_ || !items_) return;
        items_->HScroll = bar.Position();
        Invalidate();
    };
    hScrollBar_->OnThumbTrack = hScrollBar_->OnChange;
    autoScroll_ = std::make_unique<TTimer>();
    // Off until a move drag leaves the map at the top or bottom; MouseMove switches it on.
    autoScroll_->SetEnabled(false);
    autoScroll_->SetInterval(AutoScrollInterval);
    autoScroll_->SetOnTimer([this](TTimer&) { AutoScrollStep(); });
}

TDocMap::~TDocMap() {
    if (font_) DeleteFont(font_);
}

void TDocMap::CreateParams(TCreateParams& params) {
    TBoardPage::CreateParams(params);
    params.ClassName = "TDocMap";
    // Without this class style Windows sends no double-click messages, and a double click on a
    // heading could not collapse it.
    params.ClassStyle |= CS_DBLCLKS;
}

// Creates the font again only when the size option has changed. rowHeight_ comes from here too, so
// this must run before rows are measured or laid out.
void TDocMap::UpdateFont() {
    const Byte size = std::min<Byte>(Options.View.DocMapFontSize, 4);
    if (font_ && size == fontSize_) return;
    if (font_) DeleteFont(font_);
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    // A negative height asks for the character height without internal leading. The division is
    // done in integers before scaling: 11 points give 14 pixels at 96 dots per inch.
    lf.lfHeight = -ScaleByDpi(FontPoints[size] * 96 / 72);
    font_ = CreateFontIndirect(lf);
    fontSize_ = size;
    TEXTMETRIC tm;
    GetFontTextMetrics(font_, tm);
    // A row is at least two pixels taller than the collapse box, even with the smallest font.
    rowHeight_ = std::max<int>(Box() + 2, tm.tmHeight);
}

// Measures in a memory device context of its own, so it also works outside painting. font_ must
// exist, which Rebuild ensures by calling UpdateFont first.
int TDocMap::TextWidth(const WideString& text) const {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, font_);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), size);
    DeleteDC(dc);
    return static_cast<int>(size.cx);
}

int TDocMap::ItemLeft(const TDocMapItem& item) const {
    // At 96 dots per inch level 0 starts at 22 + 7 - 11 = 18 and level 2 at 66 + 7 - 11 = 62,
    // before horizontal scrolling. The 9 pixel box and its gap of 2 then put the level 0 box
    // exactly at the left margin of 7.
    return (item.Level + 1) * Indent() + ScaleByDpi(LeftMargin) - Indent() / 2 - items_->HScroll;
}

// The result depends on whether the horizontal bar is visible at the time of the call. It is at
// least 1, even for a map too low for one row.
int TDocMap::VisibleRows() const {
    const int height = Height() - 2 * ScaleByDpi(TopMargin) - (hScrollBar_->Visible() ? hScrollBar_->Height() : 0);
    return std::max(1, height / std::max(1, rowHeight_));
}

// Document, state and list change together, so state_ belongs to the same document as items_. The
// caller still has to bring rows_ in line, since its entries are indexes into the list.
void TDocMap::SetItems(TDoc* doc, TDocMapItems* items) {
    doc_ = doc;
    state_ = doc ? &BoardStateOf(*doc) : nullptr;
    items_ = items;
}

void TDocMap::StateGone(const TBoardDocState& state) {
    // The state of some other document may go at any time without touching what the map shows.
    if (&state != state_) return;
    SetItems(nullptr, nullptr);
    rows_.clear();
    Invalidate();
}

// Finds the heading for a paragraph and then climbs its ancestors, because a heading inside a
// collapsed one has no row of its own.
Integer TDocMap::CurrentFor(Integer paragraph) const {
    if (!items_) return -1;
    Integer c = items_->FindCurrent(paragraph, DocMapShownLevels());
    if (c < 0) return c;
    // The outermost collapsed heading that hides the item is current.
    Integer level = items_->Items[static_cast<std::size_t>(c)].Level;
    // Only a smaller level than the last one taken is an ancestor; siblings and their children are
    // passed over. With levels 0 (collapsed), 1, 2 and the start at the third item, the walk takes
    // level 1, then level 0, and returns item 0.
    for (Integer i = c - 1; i >= 0 && level > 0; --i) {
        const TDocMapItem& item = items_->Items[static_cast<std::size_t>(i)];
        if (item.Level >= level) continue;
        level = item.Level;
        if (item.Collapsed) c = i;
    }
    return c;
}

// Recomputes the rows, the item bounds, the scroll place and the selection after the list, the
// size or the current item has changed. fromCaret tells whether the caret moved the current item,
// in which case a single selected heading follows it.
void TDocMap::Rebuild(Integer current, bool fromCaret) {
    UpdateFont();
    rows_.clear();
    if (!items_) {
        LayoutScrollBars();
        Invalidate();
        return;
    }
    const Integer count = items_->Count();
    const Integer shown = DocMapShownLevels();
    // An empty list gives -1 here, which the block for the current item below skips.
    Integer c = std::min(current, count - 1);
    items_->Current = c;
    for (Integer i = 0; i < count; ++i) {
        const TDocMapItem& item = items_->Items[static_cast<std::size_t>(i)];
        if (item.Level > shown) continue;
        rows_.push_back(i);
        // The loop behind this line moves i past the deeper items under a collapsed heading, so
        // they get no row. It stops at the first item of the same or a higher rank.
        if (!item.Collapsed) continue;
        while (i + 1 < count && items_->Items[static_cast<std::size_t>(i + 1)].Level > item.Level) ++i;
    }
    for (std::size_t n = 0; n < rows_.size(); ++n) {
        TDocMapItem& item = items_->Items[static_cast<std::size_t>(rows_[n])];
        // Horizontal scrolling is left out on purpose: these bounds give the content width and the
        // text width, while ItemLeft gives the place on screen. The extra 4 pixels leave 2 on
        // either side of the text.
        const int left = (item.Level + 1) * Indent() + ScaleByDpi(LeftMargin) - Indent() / 2;
        const int top = static_cast<int>(n) * rowHeight_ + ScaleByDpi(TopMargin);
        item.Bounds = RECT{left, top, left + TextWidth(item.Text) + 4, top + rowHeight_};
    }
    if (c >= 0) {
        const auto at = std::find(rows_.begin(), rows_.end(), c);
        const Integer row = at == rows_.end() ? -1 : static_cast<Integer>(at - rows_.begin());
        const Integer visible = VisibleRows();
        // Scrolls no further than needed to show the current row. With 10 visible rows and TopRow
        // 0, row 12 gives 12 - 10 + 1 = 3.
        Integer top = std::clamp<Integer>(items_->TopRow, 0, std::max<Integer>(0, Integer(rows_.size()) - visible));
        if (row >= 0 && row < top) top = row;
        if (row >= 0 && row >= top + visible) top = row - visible + 1;
        items_->TopRow = top;
        // A selection of several headings is left alone, since moving the caret should not destroy
        // it. With nothing selected the current item is taken, which a plain click relies on after
        // clearing the selection.
        const Integer selected = items_->SelectedCount();
        if (selected == 0) {
            items_->Items[static_cast<std::size_t>(c)].Selected = true;
        } else if (selected == 1 && fromCaret) {
            items_->ClearSelection();
            items_->Items[static_cast<std::size_t>(c)].Selected = true;
        }
    }
    LayoutScrollBars();
    Invalidate();
}

// Decides which bars are needed, then places them and brings the scroll offsets into range. The
// bars depend on each other, since each takes room from the other direction.
void TDocMap::LayoutScrollBars() {
    const Integer rows = static_cast<Integer>(rows_.size());
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);
    // The widest row against the width inside the border; a vertical bar
    // takes its width, a horizontal one its height.
    int content = 0;
    // Without a list rows_ is empty as well, so items_ is not followed here.
    for (Integer index : rows_) content = std::max<int>(content, items_->Items[std::size_t(index)].Bounds.right);
    content += 2;
    const int rowHeight = std::max(1, rowHeight_);
    const auto fits = [&](int height) { return rows <= std::max(1, (height - 2 * ScaleByDpi(TopMargin)) / rowHeight); };
    bool horizontal = items_ && content > Width() - 2;
    const bool vertical = items_ && !fits(Height() - (horizontal ? thickness : 0));
    // The width taken by the vertical bar may now force a horizontal one. The vertical answer
    // needs no second look: it is already yes, and a horizontal bar would only take more height
    // away.
    if (vertical && !horizontal) horizontal = items_ && content > Width() - thickness;
    const int visibleWidth = std::max(1, Width() - (vertical ? thickness : 2));
    // The SetPosition calls below must not reach the OnChange handlers as if the person had
    // scrolled.
    settingScroll_ = true;
    hScrollBar_->SetVisible(horizontal);
    if (horizontal) {
        hScrollBar_->SetBounds(0, Height() - thickness, Width() - (vertical ? thickness : 0), thickness);
        hScrollBar_->Min = 0;
        hScrollBar_->Max = content;
        hScrollBar_->PageSize = visibleWidth;
        hScrollBar_->SmallChange = std::max(1, Indent());
        hScrollBar_->LargeChange = std::max(1, visibleWidth * 9 / 10);
        // A wider map or shorter headings can leave the old offset beyond the end of the content.
        items_->HScroll = std::clamp<Integer>(items_->HScroll, 0, std::max(0, content - visibleWidth));
        hScrollBar_->SetPosition(items_->HScroll);
        hScrollBar_->CalcLayout(0);
        hScrollBar_->Invalidate();
    } else if (items_) {
        // Without a bar there would be no way to bring shifted text back, so the offset returns to
        // 0.
        items_->HScroll = 0;
    }
    // Asked only now, because VisibleRows subtracts the horizontal bar, whose visibility and
    // height were settled above.
    const Integer visible = VisibleRows();
    scrollBar_->SetVisible(vertical);
    if (vertical) {
        scrollBar_->SetBounds(Width() - thickness, 0, thickness, Height() - (horizontal ? thickness : 0));
        scrollBar_->Min = 0;
        scrollBar_->Max = rows - 1;
        scrollBar_->PageSize = visible;
        scrollBar_->SmallChange = 1;
        // A page step of nine tenths keeps some rows in sight: 20 visible rows move by 18.
        scrollBar_->LargeChange = std::max<Integer>(1, visible * 9 / 10);
        scrollBar_->SetPosition(items_->TopRow);
        scrollBar_->CalcLayout(0);
        scrollBar_->Invalidate();
    } else if (items_) {
        items_->TopRow = 0;
    }
    settingScroll_ = false;
}

// The item's text rectangle in client coordinates, with scrolling applied. All edges are -1 when
// the item has no row or its row is scrolled out; a displayed row has a top of at least 0, so
// callers can test top.
RECT TDocMap::ItemRect(Integer item) const {
    if (!items_ || item < 0 || item >= items_->Count()) return RECT{-1, -1, -1, -1};
    const auto at = std::find(rows_.begin(), rows_.end(), item);
    if (at == rows_.end()) return RECT{-1, -1, -1, -1};
    const int row = static_cast<int>(at - rows_.begin()) - items_->TopRow;
    if (row < 0 || row >= VisibleRows()) return RECT{-1, -1, -1, -1};
    const TDocMapItem& i = items_->Items[static_cast<std::size_t>(item)];
    const int left = ItemLeft(i);
    const int top = row * rowHeight_ + ScaleByDpi(TopMargin);
    return RECT{left, top, left + (i.Bounds.right - i.Bounds.left), top + rowHeight_};
}

// Tells whether collapsing the heading would hide anything that the map shows.
bool TDocMap::HasBox(Integer item) const {
    if (!items_ || item < 0 || item >= items_->Count()) return false;
    const Integer level = items_->Items[static_cast<std::size_t>(item)].Level;
    const Integer shown = DocMapShownLevels();
    // A deeper heading of a shown level before the next one at its level
    // or above: deeper headings of levels not shown may come between.
    for (Integer i = item + 1; i < items_->Count(); ++i) {
        const Integer next = items_->Items[static_cast<std::size_t>(i)].Level;
        if (next <= level) return false;
        // With levels 0, 5, 1 and levels up to 2 shown, the 5 is passed over and the 1 gives item
        // 0 a box. With 0, 5, 0 it gets none.
        if (next <= shown) return true;
    }
    return false;
}

void TDocMap::Paint(HDC dc) {
    const RECT r = ClientRect();
    const TGuiColors& colors = GuiColors();
    FillRectColor(dc, r, colors.Panel);
    HBRUSH frame = CreateSolidBrush(colors.Edge);
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    UpdateFont();
    SelectObject(dc, font_);
    SetBkMode(dc, OPAQUE);
    const int clipRight = scrollBar_->Visible() ? r.right - scrollBar_->Width() : r.right - 2;
    const int clipBottom = hScrollBar_->Visible() ? r.bottom - hScrollBar_->Height() : r.bottom - 2;
    // Keeps text and drop line off the border and out from under the scroll bars.
    IntersectClipRect(dc, 2, 2, clipRight, clipBottom);
    if (!items_ || rows_.empty()) {
        SetTextColor(dc, colors.DisabledText);
        SetBkColor(dc, colors.Panel);
        ExtTextOutW(dc, ScaleByDpi(LeftMargin), ScaleByDpi(TopMargin), 0, nullptr, NoHeadings.data(),
                    static_cast<int>(NoHeadings.size()), nullptr);
        return;
    }
    // With nothing selected the current item is highlighted in place of a selection.
    const bool anySelected = items_->SelectedCount() > 0;
    HPEN pen = CreatePen(PS_SOLID, 1, colors.Text);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH boxBrush = CreateSolidBrush(colors.Text);
    // One row more than fits, so the row cut by the lower edge is drawn as well.
    const int visible = VisibleRows() + 1;
    for (int n = 0; n < visible; ++n) {
        const std::size_t row = static_cast<std::size_t>(items_->TopRow + n);
        if (row >= rows_.size()) break;
        const Integer index = rows_[row];
        const TDocMapItem& item = items_->Items[static_cast<std::size_t>(index)];
        // The binary search needs dragged_ in ascending order, which is how SelectedItems fills
        // it. During a level drag these rows are drawn at the level they would get, while the
        // items keep their old one.
        const bool shifted = drag_ == TDragMode::Level && std::binary_search(dragged_.begin(), dragged_.end(), index);
        const int x = ItemLeft(item) + (shifted ? levelShift_ * Indent() : 0);
        const int y = n * rowHeight_ + ScaleByDpi(TopMargin);
        const bool highlighted = item.Selected || (!anySelected && index == items_->Current);
        SetTextColor(dc, highlighted ? colors.SelectedText : colors.Text);
        SetBkColor(dc, highlighted ? colors.Selection : colors.Panel);
        const RECT textRect{x, y, x + (item.Bounds.right - item.Bounds.left), y + rowHeight_};
        ExtTextOutW(dc, x + 2, y, ETO_OPAQUE, &textRect, item.Text.data(), static_cast<int>(item.Text.size()),
                    nullptr);
        if (index == items_->Current) FrameRect(dc, textRect, boxBrush);
        // A frame with a horizontal stroke is a minus; a collapsed heading gets the vertical
        // stroke too, making it a plus. HitItem tests the same horizontal span, so the two must
        // change together.
        if (HasBox(index)) {
            const int b = Box();
            const int bx = x - b - 2;
            const int by = y + (rowHeight_ - b) / 2;
            FrameRect(dc, RECT{bx, by, bx + b, by + b}, boxBrush);
            MoveToEx(dc, bx + 2, by + b / 2, nullptr);
            LineTo(dc, bx + b - 2, by + b / 2);
            if (item.Collapsed) {
                MoveToEx(dc, bx + b / 2, by + 2, nullptr);
                LineTo(dc, bx + b / 2, by + b - 2);
            }
        }
    }
    if (drag_ == TDragMode::Move && dropRow_ >= 0) {
        // The drop line: two inverted pixel rows at the top of the row.
        const int y = static_cast<int>(dropRow_ - items_->TopRow) * rowHeight_ + ScaleByDpi(TopMargin);
        // Inverting shows the line on any background colour. The lower limit of 2 keeps a line at
        // the very top off the border, and a drop row equal to the row count puts it below the
        // last heading.
        PatBlt(dc, 2, std::max(2, y - 1), clipRight - 2, 2, DSTINVERT);
    }
    // The pen has to leave the device context before it is deleted; GDI does not delete a pen that
    // is still selected.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteObject(boxBrush);
}

void TDocMap::GoToItem(Integer index) {
    if (!doc_ || !items_ || index < 0 || index >= items_->Count()) return;
    TDoc& doc = *doc_;
    // Taken out at the start, so nothing below depends on the list any more.
    const Integer par = items_->Items[static_cast<std::size_t>(index)].Paragraph;
    // Header or footer editing ends first, because the caret is about to go into the main text.
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    if (doc.HasSelection()) doc.Deselect(0);
    doc.SetCaretAt(par, 0, -1, 0);
    doc.ScrollCaretIntoView(1);
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

// Returns the item of the row at the point, or -1. The row counts at any x, so callers that mean
// the text or the box must also look at onText and onBox.
Integer TDocMap::HitItem(POINT p, bool& onText, bool& onBox) const {
    onText = onBox = false;
    if (!items_) return -1;
    if (scrollBar_->Visible() && p.x >= Width() - scrollBar_->Width()) return -1;
    if (hScrollBar_->Visible() && p.y >= Height() - hScrollBar_->Height()) return -1;
    const Integer row = (p.y - ScaleByDpi(TopMargin)) / std::max(1, rowHeight_) + items_->TopRow;
    // The y test is needed besides the row test: integer division rounds towards zero, so a point
    // 3 pixels above the first row would otherwise count as row 0.
    if (p.y < ScaleByDpi(TopMargin) || row < 0 || row >= static_cast<Integer>(rows_.size())) return -1;
    const Integer index = rows_[static_cast<std::size_t>(row)];
    const TDocMapItem& item = items_->Items[static_cast<std::size_t>(index)];
    const int left = ItemLeft(item);
    const int width = item.Bounds.right - item.Bounds.left;
    onText = p.x >= left && p.x < left + width;
    onBox = p.x >= left - Box() - 2 && p.x < left - 2 && HasBox(index);
    return index;
}

void TDocMap::Click(POINT p, bool doubleClick) {
    if (!doc_ || !items_) return;
    // A hover preview stands in for the real caret and selection, so it ends before the click acts
    // on the document.
    if (doc_->PreviewActive) doc_->CancelSelectionPreview();
    bool onText = false;
    bool onBox = false;
    const Integer index = HitItem(p, onText, onBox);
    if (index < 0) return;
    TDocMapItem& item = items_->Items[static_cast<std::size_t>(index)];
    // One click on the box is enough, but the text needs a double click, since a single one goes
    // to the heading.
    if (onBox || (onText && doubleClick)) {
        // The heading collapses or expands in the document; the next fill
        // sees the changed outline.
        doc_->ToggleHeadingCollapsed(item.Paragraph);
        doc_->InvalidateWindow();
        BoardRequestUIUpdate();
        return;
    }
    if (!onText) return;
    const Integer row = static_cast<Integer>(std::find(rows_.begin(), rows_.end(), index) - rows_.begin());
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (ctrl) {
        // Taking the mark off the last selected heading leaves none selected, and Rebuild then
        // selects it again as the current item. So a Ctrl click leaves at least one heading
        // selected.
        item.Selected = !item.Selected;
    } else if (shift && items_->Current >= 0) {
        // The range runs over displayed rows from the current item to the clicked one, in either
        // direction, and adds to what is already selected. If the current item has no row, the
        // range is the clicked row alone.
        const auto at = std::find(rows_.begin(), rows_.end(), items_->Current);
        const Integer from = at == rows_.end() ? row : static_cast<Integer>(at - rows_.begin());
        for (Integer r = std::min(from, row); r <= std::max(from, row); ++r)
            items_->Items[static_cast<std::size_t>(rows_[static_cast<std::size_t>(r)])].Selected = true;
    } else {
        items_->ClearSelection();
    }
    // Makes the clicked item current before the caret moves. Passing false keeps a selection built
    // with Ctrl or Shift, even if it holds just one heading other than this one.
    Rebuild(index, false);
    GoToItem(index);
}

void TDocMap::MouseDown(POINT p, bool doubleClick) {
    CancelDrag();
    bool onText = false;
    bool onBox = false;
    // Double clicks and presses beside the text, the box included, act at once, as no drag can
    // start from them.
    if (doubleClick || !doc_ || HitItem(p, onText, onBox) < 0 || !onText) {
        Click(p, doubleClick);
        return;
    }
    // The click comes with the button up, unless a drag starts first.
    drag_ = TDragMode::Pending;
    downAt_ = p;
    clickedForDrag_ = false;
    // With the mouse captured, moves and the button up still arrive outside the map, which auto
    // scrolling and the drop depend on.
    SetCapture(Handle());
}

void TDocMap::StartDrag(bool move) {
    // Fixed for the whole drag. It includes the hidden headings below a collapsed one, so they
    // move or change level with it.
    dragged_ = SelectedItems();
    if (dragged_.empty()) {
        drag_ = TDragMode::None;
        return;
    }
    if (doc_->PreviewActive) doc_->CancelSelectionPreview();
    if (move) {
        drag_ = TDragMode::Move;
        // No drop place yet; TrackDrop sets it, and DropMove does nothing while it is -1.
        dropRow_ = -1;
        return;
    }
    // The levels may go from the smallest one up to level 1 and down as far
    // as the shown levels (all nine for headings deeper than those) allow.
    const Integer shown = DocMapShownLevels();
    Integer smallest = 8;
    maxShift_ = 8;
    for (Integer i : dragged_) {
        const Integer level = items_->Items[std::size_t(i)].Level;
        smallest = std::min(smallest, level);
        // With levels up to 4 shown and headings of levels 1 and 3 dragged, the shift may run from
        // -1 to +1: level 1 can rise by one and level 3 can sink by one. The tightest heading sets
        // the limit, so the distances between levels are kept.
        maxShift_ = std::min(maxShift_, (level > shown ? 8 : shown) - level);
    }
    minShift_ = -smallest;
    levelShift_ = 0;
    drag_ = TDragMode::Level;
}

void TDocMap::Hover(POINT p) {
    if (!doc_ || !items_) return;
    TDoc& doc = *doc_;
    bool onText = false;
    bool onBox = false;
    const Integer index = HitItem(p, onText, onBox);
    if (index < 0 || !onText) {
        EndHover();
        return;
    }
    SetCursor(LoadSystemCursor(IDC_HAND));
    if (!HoverPreviewsWanted()) return;
    const Integer par = items_->Items[std::size_t(index)].Paragraph;
    // While a preview is active the caret belongs to the preview, so the saved one tells where the
    // person really is.
    const TDocPosition& caret = doc.PreviewActive ? doc.PreviewSavedCaret : doc.Caret;
    // The heading that already holds the caret gets no preview, and one left over from another
    // heading ends.
    if (caret.Par == par) {
        EndHover();
        return;
    }
    TDocRange range{};
    MakeDocRange(par, 0, par, doc.GetParLength(par), range);
    PreviewRange(doc, range);
}

// Offers a hint just for a heading whose text is partly out of view, and none during a drag. A
// false result makes WndProc refuse the hint.
bool TDocMap::FillHint(THintInfo& info) const {
    if (drag_ != TDragMode::None || !items_) return false;
    bool onText = false;
    bool onBox = false;
    const Integer index = HitItem(info.CursorPos, onText, onBox);
    if (index < 0 || !onText) return false;
    const TDocMapItem& item = items_->Items[std::size_t(index)];
    // The hit item came out of rows_, so the search finds it.
    const Integer row = static_cast<Integer>(std::find(rows_.begin(), rows_.end(), index) - rows_.begin());
    const int left = ItemLeft(item);
    const int right = left + (item.Bounds.right - item.Bounds.left);
    const int top = static_cast<int>(row - items_->TopRow) * rowHeight_ + ScaleByDpi(TopMargin);
    const int visibleRight = scrollBar_->Visible() ? Width() - scrollBar_->Width() : Width() - 2;
    // A third of the text's height may hide below the map's edge; a text
    // scrolled off the left edge has a hint only where the map does not
    // start at the screen's edge (the hint would leave the screen).
    const bool cut = right > visibleRight || top + rowHeight_ - rowHeight_ / 3 > Height() - 2 ||
                     (left < 2 && ClientToScreen(POINT{0, 0}).x > 10);
    if (!cut) return false;
    // The whole text in the map's own font, laid over the heading.
    info.HintStr = item.Text;
    rowHints_.Show(info, TRowHint{font_, 2, rowHeight_, &item}, ClientToScreen(POINT{left - 1, top - 1}));
    return true;
}

void TDocMap::EndHover() {
    if (doc_ && doc_->PreviewActive) doc_->CancelSelectionPreview();
}

// Without a button down the mouse previews headings. A pending press becomes a level drag or a
// move drag once it has gone far enough, and from then on each move updates the shift or the drop
// row.
void TDocMap::MouseMove(POINT p) {
    if (drag_ == TDragMode::None) {
        Hover(p);
        return;
    }
    if (!doc_ || !items_) return;
    const int dx = p.x - downAt_.x;
    const int dy = p.y - downAt_.y;
    const int threshold = ScaleByDpi(DragThreshold);
    if (drag_ == TDragMode::Pending) {
        // At a threshold of 5, a distance of 2 does nothing yet and 3 is enough to select the
        // heading.
        if (std::abs(dx) * 2 < threshold && std::abs(dy) * 2 < threshold) return;
        // Done once per press. The flag also tells MouseUp that the click has been dealt with, so
        // a press that ends before a real drag does not click again.
        if (!clickedForDrag_) {
            // The drag takes the heading under the button-down: clicked first
            // when it is not selected.
            clickedForDrag_ = true;
            bool onText = false;
            bool onBox = false;
            const Integer index = HitItem(downAt_, onText, onBox);
            // A heading that is already selected is not clicked, because that would reduce a
            // selection of several headings to this one.
            if (index >= 0 && !items_->Items[std::size_t(index)].Selected) {
                Click(downAt_, false);
                // The click activates the document window, so the capture is taken again for the
                // rest of the drag.
                SetCapture(Handle());
            }
        }
        // Up and down wins over sideways when both pass the threshold. A move needs a second row
        // to go to, and a level change needs more than one shown level.
        const bool vertical = std::abs(dy) >= threshold && rows_.size() >= 2;
        const bool horizontal = !vertical && std::abs(dx) >= threshold && DocMapShownLevels() > 0;
        if (!vertical && !horizontal) return;
        StartDrag(vertical);
        SetCursor(LoadCursorResource(vertical ? "DragText" : "ShiftHor"));
    }
    if (drag_ == TDragMode::Level) {
        const int indent = std::max(1, Indent());
        // Rounds to the nearest whole step, alike in both directions. With an indent of 22, dx 10
        // gives 0, 11 gives 1 and -11 gives -1.
        const Integer steps = dx >= 0 ? (dx + indent / 2) / indent : -((-dx + indent / 2) / indent);
        const Integer shift = std::clamp(steps, minShift_, maxShift_);
        // The empty text lets the hint appear on the first move of the drag, when the shift is
        // still 0.
        if (shift != levelShift_ || levelHintText_.empty()) {
            levelShift_ = shift;
            ShowLevelHint();
            Invalidate();
        }
    } else if (drag_ == TDragMode::Move) {
        TrackDrop(p);
        // Above the map scrolls up and below it scrolls down. The timer is switched only when its
        // state has to change.
        scrollDirection_ = p.y < 0 ? -1 : p.y >= Height() ? 1 : 0;
        const bool scrolls = scrollDirection_ != 0 && scrollBar_->Visible();
        if (autoScroll_->Enabled() != scrolls) autoScroll_->SetEnabled(scrolls);
    }
}

// Sets dropRow_ to the row boundary nearest to the mouse. The value names the gap above that row,
// and the row count itself stands for the place after the last heading.
void TDocMap::TrackDrop(POINT p) {
    lastDragAt_ = p;
    // With a margin of 5 and rows of 15, y 12 is still nearest to boundary 0 and y 13 to boundary
    // 1. Rounding down with floor also works above the first row, where the value is negative.
    const double rows = double(p.y - ScaleByDpi(TopMargin)) / std::max(1, rowHeight_);
    const Integer row = std::clamp<Integer>(static_cast<Integer>(std::floor(rows + 0.5)) + items_->TopRow, 0,
                                            static_cast<Integer>(rows_.size()));
    if (row != dropRow_) {
        dropRow_ = row;
        Invalidate();
    }
}

void TDocMap::AutoScrollStep() {
    // The timer stops itself when the drag has ended or the mouse is back inside.
    if (drag_ != TDragMode::Move || !items_ || scrollDirection_ == 0) {
        autoScroll_->SetEnabled(false);
        return;
    }
    const Integer top = std::clamp<Integer>(items_->TopRow + scrollDirection_, 0,
                                            std::max<Integer>(0, Integer(rows_.size()) - VisibleRows()));
    if (top == items_->TopRow) return;
    items_->TopRow = top;
    settingScroll_ = true;
    scrollBar_->SetPosition(top);
    settingScroll_ = false;
    // The mouse may be standing still outside the map, so the last point is used again: the same
    // point now lies at a different row.
    TrackDrop(lastDragAt_);
    Invalidate();
}

void TDocMap::MouseUp(POINT p) {
    // CancelDrag resets drag_, so the mode is kept first. It leaves dragged_, levelShift_ and
    // dropRow_ as they are, and the drop methods read those.
    const TDragMode mode = drag_;
    CancelDrag();
    if (mode == TDragMode::Pending && !clickedForDrag_) Click(p, false);
    else if (mode == TDragMode::Level) DropLevels();
    else if (mode == TDragMode::Move) DropMove();
}

// Shows the new level beside the first displayed dragged heading, provided that the displayed ones
// share one level. With mixed levels no single number would be true, so the hint is hidden.
void TDocMap::ShowLevelHint() {
    Integer first = -1;
    Integer level = -1;
    for (Integer i : dragged_) {
        // Headings inside a collapsed one are dragged too but have no row, so their levels do not
        // count here.
        if (std::find(rows_.begin(), rows_.end(), i) == rows_.end()) continue;
        const Integer l = items_->Items[std::size_t(i)].Level;
        if (first < 0) {
            first = i;
            level = l;
        } else if (l != level) {
            HideLevelHint();
            return;
        }
    }
    // With no displayed heading first is still -1, for which ItemRect returns its off-screen
    // rectangle.
    const RECT r = ItemRect(first);
    if (first < 0 || r.top < 0) {
        HideLevelHint();
        return;
    }
    // Levels count from 0 inside and from 1 for the reader: level 1 shifted by 1 reads as Level 3.
    const WideString text = qrv::ToWide(Format("Level %d", static_cast<Integer>(level + levelShift_ + 1)), CP_UI);
    if (text == levelHintText_) return;
    levelHintText_ = text;
    if (!levelHint_) {
        levelHint_ = THintWindow::New();
        levelHint_->Color = GetSysColor(COLOR_INFOBK);
    }
    RECT hint = levelHint_->CalcHintRect(ScaleByDpi(200), text, nullptr);
    // Beside the heading's text as it is drawn at its new level.
    const POINT at = ClientToScreen(POINT{r.right + levelShift_ * Indent() + ScaleByDpi(HintPadding), r.top});
    // CalcHintRect supplies the size; the offset moves that rectangle to the wanted place.
    OffsetRect(hint, at.x - hint.left, at.y - hint.top);
    levelHint_->ActivateHint(hint, text);
}

void TDocMap::HideLevelHint() {
    // Clearing the text matters as much as hiding the window: ShowLevelHint returns early when the
    // text has not changed.
    levelHintText_.clear();
    if (levelHint_) levelHint_->HideHint();
}

// Ends a drag in any state without changing the document, and does no harm when none is running.
// MouseDown, MouseUp, the right button and WM_CANCELMODE all come through here.
void TDocMap::CancelDrag() {
    HideLevelHint();
    autoScroll_->SetEnabled(false);
    scrollDirection_ = 0;
    // The capture is released just when this window holds it, so another window's capture is left
    // alone.
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    // The shifted headings or the drop line are still on screen and need painting over.
    if (drag_ == TDragMode::Level || drag_ == TDragMode::Move) Invalidate();
    drag_ = TDragMode::None;
}

void TDocMap::DropLevels() {
    if (!doc_ || !items_ || levelShift_ == 0) return;
    TDoc& doc = *doc_;
    // Paragraphs and new levels are collected before the operation starts, so the edit does not
    // read the list while the document changes.
    std::vector<Integer> pars;
    std::vector<Integer> levels;
    for (Integer i : dragged_) {
        // The indexes date from the start of the drag, and the list may have become shorter since.
        if (i >= items_->Count()) continue;
        pars.push_back(items_->Items[std::size_t(i)].Paragraph);
        levels.push_back(items_->Items[std::size_t(i)].Level + levelShift_);
    }
    levelShift_ = 0;
    // All headings change inside one operation rather than one operation each.
    doc.RunOperation(DragDropKind, false, [&] {
        for (std::size_t k = 0; k < pars.size(); ++k) doc.SetOutlineLevel(pars[k], pars[k], levels[k]);
    });
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

// The heading and the text below it, up to the next heading of a shown level, whatever that level
// is. With headings at paragraphs 3 (level 0), 7 (level 5) and 10 (level 1) and levels up to 2
// shown, the first block starts at 3 and has 7 paragraphs. It needs doc_, items_ and a valid
// index.
TParBlock TDocMap::ItemBlock(Integer item) const {
    const Integer shown = DocMapShownLevels();
    const Integer first = items_->Items[std::size_t(item)].Paragraph;
    Integer end = doc_->GetStoryLastPar(stMain) + 1;
    for (Integer j = item + 1; j < items_->Count(); ++j) {
        const TDocMapItem& next = items_->Items[std::size_t(j)];
        if (next.Level > shown) continue;
        end = next.Paragraph;
        break;
    }
    return TParBlock{first, end - first};
}

// Moves the dragged blocks in front of the heading at the drop row. The moves are first played
// through on a list of paragraph numbers, because the end of the text and the caret's new place
// must be known before the document is touched.
void TDocMap::DropMove() {
    if (!doc_ || !items_ || dropRow_ < 0) return;
    TDoc& doc = *doc_;
    const Integer lastMain = doc.GetStoryLastPar(stMain);
    // The paragraph that the blocks go in front of; one past the last main paragraph means the end
    // of the text.
    const Integer target = dropRow_ < static_cast<Integer>(rows_.size())
                               ? items_->Items[std::size_t(rows_[std::size_t(dropRow_)])].Paragraph
                               : lastMain + 1;
    std::vector<TParBlock> blocks;
    for (Integer i : dragged_) {
        if (i >= items_->Count()) continue;
        const TParBlock block = ItemBlock(i);
        // A hidden deeper heading may lie inside the block before it.
        if (!blocks.empty() && block.Start < blocks.back().Start + blocks.back().Count) continue;
        blocks.push_back(block);
    }
    // Blocks that would cut a table, or a drop into one, move nothing.
    const auto cutsTable = [&](Integer par) {
        // A boundary cuts a table when the paragraphs on both sides belong to one. The start and
        // the end of the main text have no two sides and cannot cut.
        return par > 0 && par <= lastMain && doc.IsTablePar(par) && doc.IsTablePar(par - 1);
    };
    if (cutsTable(target)) return;
    for (const TParBlock& b : blocks)
        if (cutsTable(b.Start) || cutsTable(b.Start + b.Count)) return;
    // An empty plan means that there is nothing to move, and no operation is started.
    const std::vector<TParMove> moves = PlanBlockMoves(blocks, target);
    if (moves.empty()) {
        Invalidate();
        return;
    }
    std::vector<Integer> order(static_cast<std::size_t>(lastMain + 1));
    // order[k] is the old number of the paragraph that stands at place k. It starts as the
    // identity and goes through the same moves, in the same order, as the document will.
    for (Integer k = 0; k <= lastMain; ++k) order[std::size_t(k)] = k;
    for (const TParMove& m : moves) ApplyParMove(order, m);
    // An old number, valid for the lookup below because the document has not changed yet.
    const Integer last = order.back();
    // The main text must not end with a section break: a block that brings
    // one to the end gets an empty paragraph after it.
    const bool endsWithBreak = doc.Par(last)->Codes.Data()[doc.GetParLength(last) - 1] == ccSectionBreak;
    // The caret goes to the start of the first dragged heading.
    const Integer firstMoved = static_cast<Integer>(std::find(order.begin(), order.end(), blocks.front().Start) - order.begin());
    doc.BeginSensitiveOperation();
    doc.RunOperation(DragDropKind, false, [&] {
        for (const TParMove& m : moves) doc.MoveParagraphRange(m.Start, m.Start + m.Count - 1, m.Target);
        if (endsWithBreak) {
            // A paragraph mark at the start of the last paragraph, then that
            // paragraph in front of the empty one it left.
            TDocPosition start{};
            // With lastMain 9, the mark makes paragraph 9 empty and pushes the old one to 10.
            // Moving 10 in front of 9 leaves the section break at 9 and the empty paragraph at the
            // end.
            MakeDocPosition(lastMain, 0, start);
            TMemory mark;
            mark.AppendByte(13);
            doc.InsertPlainText(mark, start, 0);
            doc.MoveParagraphRange(lastMain + 1, lastMain + 1, lastMain);
        }
    });
    doc.EndSensitiveOperation();
    // After the step: the paragraph mark put in takes the caret along.
    if (doc.HasSelection()) doc.Deselect(0);
    doc.SetCaretAt(firstMoved, 0, -1, 0);
    // With no selection left, the next Rebuild selects the heading that the caret now stands at.
    items_->ClearSelection();
    doc.ScrollCaretIntoView(1);
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

// The displayed rows as text, one tab per level and a line break between headings but not after
// the last. Headings hidden by a collapsed one or by the shown levels are left out.
WideString TDocMap::OutlineText() const {
    if (!items_ || rows_.empty()) return NoHeadings;
    WideString text;
    for (Integer row : rows_) {
        const TDocMapItem& item = items_->Items[static_cast<std::size_t>(row)];
        if (!text.empty()) text += u"\r\n";
        text.append(static_cast<std::size_t>(std::max<Integer>(0, item.Level)), u'\t');
        text += item.Text;
    }
    return text;
}

void TDocMap::SendToClipboard() const {
    // With no rows the placeholder text is what goes to the clipboard.
    WriteClipboardText(OutlineText());
    PlayEventSound(seCopy);
}

// Works on the whole list, including headings deeper than the shown levels.
void TDocMap::SetAllCollapsed(bool collapsed) {
    if (!doc_ || !items_) return;
    TDoc& doc = *doc_;
    bool first = true;
    for (TDocMapItem& item : items_->Items) {
        // SelectedItems lets a selected collapsed heading stand for all it hides, so collapsing
        // everything drops the selection.
        if (collapsed) item.Selected = false;
        // The document call toggles, so headings already in the wanted state must be skipped.
        if (item.Collapsed == collapsed) continue;
        doc.ToggleHeadingCollapsed(item.Paragraph);
        // Called after the second and each later toggle, to join it to the ones before.
        if (!first) doc.ChainFollowUp();
        first = false;
    }
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

// Indexes of the selected headings, in ascending order and without duplicates; drawing and
// DropMove rely on the order. With levels 0, 1, 2, 0 and the first one selected and collapsed, the
// result is 0, 1, 2.
std::vector<Integer> TDocMap::SelectedItems() const {
    std::vector<Integer> out;
    if (!items_) return out;
    const Integer count = items_->Count();
    for (Integer i = 0; i < count; ++i) {
        const TDocMapItem& item = items_->Items[std::size_t(i)];
        if (!item.Selected) continue;
        out.push_back(i);
        // An expanded heading stands for itself alone. Under a collapsed one the loop also moves i
        // on, so a hidden heading that is selected itself is not added twice.
        if (!item.Collapsed) continue;
        while (i + 1 < count && items_->Items[std::size_t(i + 1)].Level > item.Level) out.push_back(++i);
    }
    return out;
}

// The shift is all or nothing: one heading that would leave the shown levels forbids it. Hidden
// headings count too, so with levels up to 2 shown a level 4 heading under a collapsed one blocks
// a shift of -1, as 3 is still too deep. A level drag is less strict with such headings.
bool TDocMap::CanShiftLevels(Integer delta) const {
    if (!items_ || rows_.empty()) return false;
    const std::vector<Integer> chosen = SelectedItems();
    if (chosen.empty()) return false;
    const Integer shown = DocMapShownLevels();
    return std::all_of(chosen.begin(), chosen.end(), [&](Integer i) {
        const Integer level = items_->Items[std::size_t(i)].Level + delta;
        return level >= 0 && level <= shown;
    });
}

void TDocMap::ShiftLevels(Integer delta) {
    if (!doc_ || !CanShiftLevels(delta)) return;
    TDoc& doc = *doc_;
    // New levels are worked out from the list before the operation changes the document.
    std::vector<std::pair<Integer, Integer>> changes;
    for (Integer i : SelectedItems()) {
        const TDocMapItem& item = items_->Items[std::size_t(i)];
        changes.emplace_back(item.Paragraph, item.Level + delta);
    }
    doc.RunOperation(FormatParagraphKind, false, [&] {
        for (const auto& [par, level] : changes) doc.SetOutlineLevel(par, par, level);
    });
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

void TDocMap::ConvertToBodyText() {
    if (!doc_ || !items_) return;
    TDoc& doc = *doc_;
    std::vector<Integer> pars;
    // The headings hidden under a selected collapsed one become body text along with it.
    for (Integer i : SelectedItems()) pars.push_back(items_->Items[std::size_t(i)].Paragraph);
    if (pars.empty()) return;
    doc.RunOperation(FormatParagraphKind, false, [&] {
        for (Integer par : pars) doc.SetOutlineLevel(par, par, BodyTextLevel);
    });
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

// Collects the selected headings as document ranges, each up to the end of its paragraph or, with
// the body, up to the next heading of a shown level. The fragment is emptied first, so a count of
// 0 tells callers that there is nothing to do.
void TDocMap::SelectionFragment(bool withBody, TCompoundFragment& out) const {
    out.Clear();
    if (!doc_ || !items_) return;
    const Integer shown = DocMapShownLevels();
    const Integer lastMain = doc_->GetStoryLastPar(stMain);
    for (Integer i : SelectedItems()) {
        const Integer first = items_->Items[std::size_t(i)].Paragraph;
        Integer last = first;
        if (withBody) {
            // Without a further shown heading the body runs to the end of the main text.
            last = lastMain;
            for (Integer j = i + 1; j < items_->Count(); ++j) {
                const TDocMapItem& next = items_->Items[std::size_t(j)];
                if (next.Level > shown) continue;
                last = next.Paragraph - 1;
                break;
            }
        }
        TDocRange range{};
        MakeDocRange(first, 0, last, doc_->GetParLength(last), range);
        out.InsertItem(out.GetCount(), range);
    }
    // With bodies, the range of a hidden deeper heading can lie inside the range before it, so the
    // fragment is normalized before callers use it.
    doc_->NormalizeFragment(out);
}

void TDocMap::SelectHeadings(bool withBody) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    TPooledFragment ranges;
    SelectionFragment(withBody, *ranges);
    if (ranges->GetCount() == 0) return;
    // Collapsed text in the ranges is opened before the selection is made over it.
    doc.ExpandCollapsedInRanges(*ranges);
    SelectRanges(doc, *ranges);
    BoardRequestUIUpdate();
}

void TDocMap::DeleteHeadings(bool withBody) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    TPooledFragment ranges;
    SelectionFragment(withBody, *ranges);
    if (ranges->GetCount() == 0) return;
    TDocPosition none{};
    // Headings (with their body) to the document's end go whole, leaving
    // no empty paragraph behind.
    Word flags = TDoc::dfReplaceMode;
    doc.PerformOperation(otDeleteRanges, {ranges.get(), &none, &none, &flags});
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

// Brings the map in line with the document and the caret. Calling it often is cheap: the list is
// built only when it is missing, stale or the outline has changed, and Rebuild runs only when
// there is something new to show.
void TDocMap::Fill(TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    bool changed = false;
    if (!state.Headings || state.HeadingsStale || doc.Flag(sfOutlineChanged)) {
        std::unique_ptr<TDocMapItems> fresh = BuildHeadingList(doc);
        // When the headings are the same the old list stays, and with it the selection, the scroll
        // place and the pointer in items_.
        if (!state.Headings || !fresh->SameHeadings(*state.Headings)) {
            // This has to come before the assignment below, which destroys the old list.
            if (state.Headings) fresh->TakeOverFrom(*state.Headings);
            state.Headings = std::move(fresh);
            changed = true;
        }
        state.HeadingsStale = false;
        // Cleared even when the headings turned out the same, or each later call would build the
        // list again.
        doc.SetFlag(sfOutlineChanged, false);
    }
    // After a replacement items_ still holds the address of the destroyed list. It is only
    // compared here and must not be followed before SetItems has run.
    const bool otherList = items_ != state.Headings.get() || doc_ != &doc;
    if (otherList) SetItems(&doc, state.Headings.get());
    const Integer current = CurrentFor(CaretMainParagraph(doc));
    // A new list has Current at -1, but changed and otherList already force the rebuild in that
    // case.
    if (changed || otherList || current != items_->Current) Rebuild(current, true);
}

// Lets go of the document and makes the next Fill lay everything out again: the missing list
// counts as another one, and the stale mark has the headings read anew. An equal list is still
// kept by Fill, so the selection survives.
void TDocMap::Forget() {
    if (doc_) BoardStateOf(*doc_).HeadingsStale = true;
    SetItems(nullptr, nullptr);
    rows_.clear();
}

void TDocMap::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_ERASEBKGND:
            // Reports the background as erased, since Paint fills the whole client area itself;
            // erasing first would flicker.
            message.Result = 1;
            return;
        case WM_SIZE:
            // The base class handles the new size first, because Rebuild lays out rows and bars
            // from it. Passing false leaves the selection alone.
            TBoardPage::WndProc(message);
            if (items_) Rebuild(items_->Current, false);
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            MouseDown(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)},
                      message.Msg == WM_LBUTTONDBLCLK);
            message.Result = 0;
            return;
        case WM_MOUSEMOVE:
            // (Then on to the base, where the hints follow the mouse.)
            MouseMove(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            break;
        case WM_LBUTTONUP:
            MouseUp(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            message.Result = 0;
            return;
        case WM_CANCELMODE:
            CancelDrag();
            break;
        case CM_MOUSELEAVE:
            // During a drag the mouse may leave the map, and the drag goes on.
            if (drag_ == TDragMode::None) EndHover();
            break;
        case CM_HINTSHOW:
            // For this message 0 lets the hint appear and 1 suppresses it.
            message.Result = FillHint(*reinterpret_cast<THintInfo*>(message.LParam)) ? 0 : 1;
            return;
        case WM_RBUTTONUP:
            if (drag_ != TDragMode::None) {
                // The right button cancels a drag.
                CancelDrag();
                message.Result = 0;
                return;
            }
            if (BoardShell().ShowMenu) {
                const POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
                BoardShell().ShowMenu("DOCMAP", ClientToScreen(at));
            }
            message.Result = 0;
            return;
        case WM_MOUSEWHEEL:
            if (items_ && scrollBar_->Visible()) {
                // The wheel distance is the signed high word. One notch of 120 scrolls three rows,
                // and a positive value goes up.
                const int delta = static_cast<std::int16_t>((message.WParam >> 16) & 0xFFFF);
                const Integer top = std::clamp<Integer>(items_->TopRow - delta / 120 * 3, 0,
                                                        std::max<Integer>(0, Integer(rows_.size()) - VisibleRows()));
                items_->TopRow = top;
                // TopRow is already stored, so the bar is moved with its handler silenced.
                settingScroll_ = true;
                scrollBar_->SetPosition(top);
                settingScroll_ = false;
                Invalidate();
            }
            message.Result = 0;
            return;
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
