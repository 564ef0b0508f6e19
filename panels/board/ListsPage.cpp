/*
 * Lists the automatic lists used by the document's paragraphs and styles, each row drawn as a
 * heading over a preview of the list. RowsOf gathers them and filters them by the kind stored in
 * the options, DrawRow paints a row and keeps its preview's measurements in metrics_, and
 * FullPreviewHit reads those to tell the board where a full preview opens. CollectListParagraphs
 * turns a list into document ranges both for hovering, which previews them, and for activation,
 * which selects them. Rows hold bare TAutoList pointers, so they must be rebuilt when the
 * document's lists change.
 */
#include "panels/board/ListsPage.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/tables/ResConst.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

const char* KindName(const TAutoList& list) {
    return ListKindNames[std::clamp<Integer>(list.GetListKind(), 0, ListKindNameCount - 1)];
}

// The filter box's items 0 to 2 match the list kinds by number; item 3 turns the filter off.
constexpr Byte AllKinds = 3;
const char* const ListsCaption = "Lists:";
// The tallest a preview row is let be, in design pixels.
constexpr int PreviewRowHeight = 150;

// The row headings' fonts: 10-point Arial, bold for "List %d", regular for
// the kind after it.
HFONT HeadingFont(bool bold) {
    const auto make = [](int weight) {
        LOGFONT lf;
        lf.lfFaceName = "Arial";
        // 10 points at 96 dots per inch is 960 / 72 = 13 in whole pixels, then scaled; the minus
        // sign asks for character height and not cell height.
        lf.lfHeight = -ScaleByDpi(10 * 96 / 72);
        lf.lfWeight = weight;
        return CreateFontIndirect(lf);
    };
    // Both fonts are made once and shared by later calls, so callers must not delete them.
    static HFONT boldFont = make(700);
    static HFONT regularFont = make(400);
    return bold ? boldFont : regularFont;
}

}  // namespace

TListsPanel::TListsPanel() : TListPage(ListsCaption, "<No list in document>"), filter_(std::make_unique<TComboBox>()) {
    filter_->Style = TComboBoxStyle::csDropDownList;
    filter_->SetParent(this);
    for (const char* kind : {"simple bulleted lists", "simple numbered lists", "outline lists", "lists of all types"})
        filter_->AddItem(kind);
    // Set before OnChange is assigned, so filling in the stored choice does not run FilterChosen.
    // Stored values above 3 show as all types.
    filter_->SetItemIndex(std::min<int>(Options.View.LstManShowLists, AllKinds));
    filter_->OnChange = [this](TComboBox&) { FilterChosen(); };
    List().OnHover = [this](TBoardListBox&, std::intptr_t object) { Hover(object); };
    // The placeholder keeps the list's own drawing.
    const auto drawText = List().OnDrawItem;
    List().OnDrawItem = [this, drawText](TListBox& box, HDC dc, int index, const RECT& rect, bool selected) {
        if (index < 0 || index >= static_cast<int>(List().RowData().size())) {
            drawText(box, dc, index, rect, selected);
            return;
        }
        DrawRow(dc, index, rect, selected);
    };
    TListPreviewSource source;
    source.Control = &List();
    source.HitTest = [this](POINT screen, TListPreviewSource::THit& hit) { return FullPreviewHit(screen, hit); };
    source.Paint = [this](Integer index, HDC dc, const RECT& rect) {
        TDoc* doc = Doc();
        const std::vector<TBoardListBox::TRow>& rows = List().RowData();
        if (doc == nullptr || index < 0 || index >= static_cast<Integer>(rows.size())) return;
        BoardDrawListPreview(*reinterpret_cast<const TAutoList*>(rows[std::size_t(index)].Object), *doc, dc, rect,
                             GetSysColor(COLOR_WINDOW), nullptr);
    };
    BoardRegisterListPreviewSource(source);
}

bool TListsPanel::FullPreviewHit(POINT screen, TListPreviewSource::THit& hit) const {
    const TBoardListBox& list = List();
    if (Doc() == nullptr || !list.Visible()) return false;
    const POINT at = list.ScreenToClient(screen);
    const int index = list.ItemAt(at.x, at.y);
    // The measurements come from DrawRow, so they can lag behind the rows: their number and the
    // stored Item are checked before they are used.
    if (index < 0 || index >= static_cast<int>(list.RowData().size()) || std::size_t(index) >= metrics_.size() ||
        metrics_[std::size_t(index)].Item != index || !metrics_[std::size_t(index)].FullPreview)
        return false;
    const TListPreviewMetrics& full = metrics_[std::size_t(index)];
    const RECT item = list.ItemRect(index);
    const TPreviewRow layout = RowLayout(item);
    // The full preview opens over the row's preview, never narrower than it.
    const POINT origin = list.ClientToScreen(POINT{layout.Preview.left, layout.Preview.top});
    const Integer width = std::max<Integer>(full.Width, layout.Preview.right - layout.Preview.left);
    hit.Item = RECT{origin.x, origin.y, origin.x + width, origin.y + full.Height};
    hit.Offset = full.Offset;
    hit.Index = index;
    // The button in the row's bottom-right corner.
    hit.Button = list.ClientToScreen(POINT{item.right - ScaleByDpi(34), item.bottom - ScaleByDpi(34)});
    return true;
}

TListsPanel::TPreviewRow TListsPanel::RowLayout(const RECT& rect) {
    TPreviewRow row;
    row.Heading = rect;
    row.Heading.left += 4;
    row.Heading.top += 2;
    // The heading font is measured on a screen DC, as hit testing has no painting DC to hand.
    // Drawing goes through the same function, so both agree on where the preview lies.
    HDC dc = GetDC(0);
    SelectObject(dc, HeadingFont(true));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    ReleaseDC(0, dc);
    row.Heading.bottom = row.Heading.top + tm.tmHeight;
    // With text 16 high in a row from (0, 0) to (200, 150), the heading spans 2 to 18 and the
    // preview (4, 20) to (196, 146).
    row.Preview = RECT{rect.left + 4, rect.top + tm.tmHeight + 4, rect.right - 4, rect.bottom - 4};
    return row;
}

void TListsPanel::DrawRow(HDC dc, int index, const RECT& rect, bool selected) {
    const TBoardListBox::TRow& row = List().RowData()[std::size_t(index)];
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    FillSysColor(dc, rect, COLOR_WINDOW);
    const TPreviewRow layout = RowLayout(rect);
    // "List %d" in bold, the kind (when all kinds show) after it.
    const std::size_t kindAt = row.Text.find(" (");
    const AnsiString number = row.Text.substr(0, kindAt);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SelectObject(dc, HeadingFont(true));
    ExtTextOut(dc, layout.Heading.left, layout.Heading.top, ETO_CLIPPED, &rect, number.data(), static_cast<int>(number.size()),
               nullptr);
    if (kindAt != AnsiString::npos) {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, number.data(), static_cast<int>(number.size()), size);
        SelectObject(dc, HeadingFont(false));
        const AnsiString kind = row.Text.substr(kindAt);
        ExtTextOut(dc, layout.Heading.left + static_cast<int>(size.cx), layout.Heading.top, ETO_CLIPPED, &rect,
                   kind.data(), static_cast<int>(kind.size()), nullptr);
    }
    if (TDoc* doc = Doc(); doc != nullptr && layout.Preview.right > layout.Preview.left &&
                           layout.Preview.bottom > layout.Preview.top)
    {
        // A changed row count makes the stored measurements void; the rows fill theirs in again as
        // they are drawn.
        if (metrics_.size() != List().RowData().size()) metrics_.assign(List().RowData().size(), {});
        TListPreviewMetrics& metrics = metrics_[std::size_t(index)];
        // Cleared first so that nothing from an earlier drawing remains; Item is stamped after
        // drawing for FullPreviewHit to check.
        metrics = {};
        BoardDrawListPreview(*reinterpret_cast<const TAutoList*>(row.Object), *doc, dc, layout.Preview, back, &metrics);
        metrics.Item = index;
    }
    FrameSysColor(dc, layout.Preview, COLOR_BTNFACE);
    // Neighbouring rows share their frame line.
    RECT frame = rect;
    // Reaches one pixel up onto the line of the row above; the selected row keeps its blue frame
    // to its own rectangle.
    if (index > 0 && !selected) frame.top -= 1;
    if (selected) {
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FrameRect(dc, frame, blue);
        DeleteObject(blue);
    } else {
        FrameSysColor(dc, frame, COLOR_BTNFACE);
    }
}

void TListsPanel::Hover(std::intptr_t object) {
    TDoc* doc = Doc();
    if (doc == nullptr) return;
    TPooledFragment ranges;
    const auto* list = reinterpret_cast<const TAutoList*>(object);
    // The cheap tests come first, so the walk over the paragraphs runs only when a preview is
    // possible. A null object ends up in the cancelling branch below.
    bool previewing = list != nullptr && HoverPreviewsWanted() && List().Enabled() && !doc->EditedHeaderFooter &&
                      CollectListParagraphs(*doc, *list, *ranges);
    if (previewing) {
        // The list's paragraphs that are already the selection show as
        // they are.
        ranges->Normalize();
        previewing = !ranges->SameAs(doc->PreviewActive ? *doc->SelectionPreview[1] : *doc->Selection);
    }
    if (!previewing) {
        if (doc->PreviewActive) doc->CancelSelectionPreview();
        return;
    }
    // A first range exists because CollectListParagraphs returned true.
    const TDocRange& first = *ranges->GetItem(0);
    doc->BeginSelectionPreview(ranges.get(), first, false);
}

// The registered callbacks capture this, so they are withdrawn here, while the list they name
// still exists.
TListsPanel::~TListsPanel() { BoardUnregisterListPreviewSource(&List()); }

void TListsPanel::Arrange() {
    // The box from the caption's end to the page's right edge, the list
    // under it.
    HDC dc = GetDC(0);
    SelectObject(dc, GetDialogFont());
    SIZE caption{0, 0};
    GetTextExtentPoint32(dc, ListsCaption, static_cast<int>(std::char_traits<char>::length(ListsCaption)), caption);
    const int captionWidth = static_cast<int>(caption.cx);
    ReleaseDC(0, dc);
    const int m = ScaleByDpi(2);
    const int left = m + captionWidth + ScaleByDpi(6);
    filter_->SetBounds(left, m, std::max(0, Width() - left - m), ScaleByDpi(21));
    // As many previews as fit at up to 150 pixels each share the height
    // below the box.
    const int below = filter_->Top() + filter_->Height();
    // With a height of 500 and the box ending at 23, at 96 dots per inch, 467 / 150 gives 3 rows,
    // and 469 / 3 makes each 156 high. At least one row is kept however low the page is.
    const int visible = std::max(1, (Height() - below - 10) / ScaleByDpi(PreviewRowHeight));
    List().ItemHeight = std::max(1, (Height() - below - 8) / visible);
    List().SetBounds(0, below + 4, Width(), visible * List().ItemHeight + 4);
}

void TListsPanel::FilterChosen() {
    const int chosen = filter_->ItemIndex();
    if (chosen < 0 || chosen > AllKinds || chosen == Options.View.LstManShowLists) return;
    // Stored before Fill, since RowsOf reads the kind from the options and not from the box.
    Options.View.LstManShowLists = static_cast<Byte>(chosen);
    if (TDoc* doc = Doc()) Fill(*doc);
    if (List().Enabled()) List().SetFocus();
    else if (TDoc* doc = Doc()) doc->ActivateWindow();
    BoardRequestUIUpdate();
}

std::vector<TBoardListBox::TRow> TListsPanel::RowsOf(TDoc& doc) {
    std::vector<const TAutoList*> lists;
    auto add = [&lists](const TAutoList* list) {
        // Each list is kept once, in order of first use; null stands for a paragraph without a
        // list or a style's handle that finds none.
        if (list != nullptr && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    };
    for (Integer i = 0; i < doc.ParCount(); ++i) add(doc.Par(i)->GetList());
    if (doc.Styles) {
        for (Integer i = 0; i < doc.Styles->Count(); ++i) {
            const TStyle* style = doc.Styles->Get(i);
            if (style != nullptr && style->HasList()) add(doc.Objects.FindAs<TAutoList>(style->ListHandle()));
        }
    }
    const Byte kind = std::min<Byte>(Options.View.LstManShowLists, AllKinds);
    if (filter_->ItemIndex() != kind) filter_->SetItemIndex(kind);
    std::vector<TBoardListBox::TRow> rows;
    for (const TAutoList* list : lists) {
        if (kind != AllKinds && list->GetListKind() != kind) continue;
        // Counts the rows shown, so a list's number depends on the filter: a numbered list that is
        // List 3 among all kinds may be List 1 among the numbered ones.
        const int n = static_cast<int>(rows.size()) + 1;
        rows.push_back({kind == AllKinds ? Format("List %d (%s)", n, KindName(*list)) : Format("List %d", n),
                        reinterpret_cast<std::intptr_t>(list)});
    }
    return rows;
}

int TListsPanel::CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) {
    Integer first = doc.Caret.Par;
    Integer last = first;
    if (doc.HasSelection()) {
        TDocRange extent{};
        doc.Selection->GetExtent(extent);
        first = extent.Start.Par;
        last = extent.End.Par;
    }
    last = std::min(last, doc.ParCount() - 1);
    if (first < 0 || first > last) return -1;
    // One list must hold every paragraph from first to last: paragraphs with lists A, A and none
    // give -1, as does a list the filter leaves out.
    const TAutoList* shared = doc.Par(first)->GetList();
    for (Integer i = first + 1; i <= last && shared != nullptr; ++i) {
        if (doc.Par(i)->GetList() != shared) shared = nullptr;
    }
    if (shared == nullptr) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(shared)) return static_cast<int>(i);
    }
    return -1;
}

bool TListsPanel::CollectListParagraphs(TDoc& doc, const TAutoList& list, TCompoundFragment& out) {
    out.Clear();
    // The edited header's or footer's paragraphs, else those of the main
    // text and the notes.
    Integer first = 0;
    Integer last = doc.ParCount() - 1;
    if (doc.EditedHeaderFooter) {
        first = doc.EditedHeaderFooter->Range.Start.Par;
        last = doc.EditedHeaderFooter->Range.End.Par;
    }
    for (Integer i = first; i <= last && i < doc.ParCount(); ++i) {
        // Stopping here relies on the stories coming in order, with headers and footers after the
        // main text and the notes.
        if (!doc.EditedHeaderFooter && doc.GetStoryOfPar(i) >= stHeadersFooters) break;
        if (doc.Par(i)->GetList() != &list) continue;
        Integer end = doc.GetParLength(i);
        // A cell's last paragraph keeps the cell's end out when the cell
        // holds a paragraph of another list or of none.
        TDocRange cell{};
        // Only the cell's last paragraph is checked. One of length 12 in a mixed cell gives the
        // range 0 to 11; in a cell wholly of this list it stays 0 to 12.
        if (doc.IsTablePar(i) && doc.GetCellRange(i, cell) && cell.End.Par == i) {
            for (Integer p = cell.Start.Par; p <= cell.End.Par; ++p) {
                if (doc.Par(p)->GetList() == &list) continue;
                end = std::max<Integer>(0, end - 1);
                break;
            }
        }
        TDocRange range{};
        MakeDocRange(i, 0, i, end, range);
        // Appends one range per paragraph without merging; Hover and Activate run Normalize before
        // they preview or select.
        out.InsertItem(out.GetCount(), range);
    }
    // An empty fragment still holds its one empty range.
    return !out.IsEmpty();
}

void TListsPanel::Activate(TDoc& doc, std::intptr_t object) {
    const auto* list = reinterpret_cast<const TAutoList*>(object);
    if (list == nullptr) return;
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    TPooledFragment ranges;
    if (!CollectListParagraphs(doc, *list, *ranges)) {
        ShowInfoMessage(
            "Sorry but this list actually includes no paragraphs, or such paragraphs are part of currently "
            "unavailable portions of this document.");
        return;
    }
    // Collapsed text is expanded before the ranges are normalized and selected, so that the
    // selection does not fall on text still folded away.
    doc.ExpandCollapsedInRanges(*ranges);
    ranges->Normalize();
    SelectRanges(doc, *ranges);
}
