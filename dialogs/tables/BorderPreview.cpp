// The Borders page's preview of the block of target cells: a small table
// laid out and painted by the document layout.

#include "dialogs/tables/BorderPreview.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "dialogs/tables/TableBorderEdit.h"
#include "document/layout/Box.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"
#include "platform/sys/Ticks.h"

namespace {

// The page's margins round the table, pixels.
constexpr int kPreviewPageMargin = 25;
// The interface palette's page (window) colour and its selection colour,
// whose components tint the hovered side.
constexpr int kPreviewPageEntry = 3;
constexpr int kPreviewTintEntry = 1;
constexpr Integer kNoCellColor = static_cast<Integer>(0xFF000000u);

// The right and bottom edges are outside, so the empty rectangle SideZone returns for a missing
// side holds no point and can never be hit.
bool InsideZone(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The template rows of the preview's table: zero-filled records of the
// page's full width and an exact height, unset cell edges (spread evenly by
// the layout), no shading, and the borders of the block's sides: the outer
// edges the outside sides, the edges between the rows and between the
// columns the inside ones.
std::vector<TRowRecord> PreviewTableRows(int rows, int columns, Integer rowHeight,
                                         const std::array<TTableBorder, 6>& sides) {
    std::vector<TRowRecord> records(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        TRowRecord& row = records[static_cast<std::size_t>(r)];
        row.PreferredWidth = 5000;
        row.Height = -rowHeight;
        row.BackColor = kNoCellColor;
        row.CellCount = columns;
        for (int c = 0; c < columns; ++c) {
            TTableCell& cell = row.Cells[c];
            cell.Right = UnsetCellEdge;
            cell.BackColor = kNoCellColor;
            // An edge shared by two cells gets the same record from both of them, so the
            // neighbours cannot disagree. In a 2 x 2 block the top left cell takes tbLeft, tbTop
            // and the two inside records; with a single column the first and last column coincide,
            // and tbInsideVertical goes unused.
            cell.Borders[tbLeft] = sides[c == 0 ? tbLeft : tbInsideVertical];
            cell.Borders[tbRight] = sides[c == columns - 1 ? tbRight : tbInsideVertical];
            cell.Borders[tbTop] = sides[r == 0 ? tbTop : tbInsideHorizontal];
            cell.Borders[tbBottom] = sides[r == rows - 1 ? tbBottom : tbInsideHorizontal];
        }
    }
    return records;
}

// Searches depth first, a box before its children, and returns nullptr when the tree holds no
// table.
const TTableBox* FirstTableBox(const TBox& box) {
    if (box.Kind == bkTableBox) return static_cast<const TTableBox*>(&box);
    for (const TBox* child : box.Children)
        if (const TTableBox* found = FirstTableBox(*child)) return found;
    return nullptr;
}

// Suspends the view options that would draw more than the page's table
// (the hidden white space trims the page's top margin; the margin borders
// would frame the text area), restoring them when it goes.
class TPreviewViewFlags {
public:
    // The flags belong to the global options, so the change reaches every view until the
    // destructor puts the saved word back.
    TPreviewViewFlags() : saved_(Options.View.Flags) {
        Options.View.Flags = static_cast<Word>(saved_ & ~(HideWhiteSpaceFlag | vfPageMarginBorders));
    }
    ~TPreviewViewFlags() { Options.View.Flags = saved_; }
    // A copy would restore the saved flags a second time, perhaps over a later change.
    TPreviewViewFlags(const TPreviewViewFlags&) = delete;
    TPreviewViewFlags& operator=(const TPreviewViewFlags&) = delete;

private:
    Word saved_;
};

// The pixels of the rectangle tinted towards the interface's selection
// colour: each component c becomes max(0, h - (255 - c) * 2 / 3).
void TintPreviewZone(TBitmap& bitmap, RECT zone) {
    // The zones reach a few pixels past the table's edges, so they are cut to the bitmap before
    // any row is addressed. An empty zone leaves both loops without a pass.
    zone.left = std::max(0, static_cast<int>(zone.left));
    zone.top = std::max(0, static_cast<int>(zone.top));
    zone.right = std::min(bitmap.Width(), static_cast<int>(zone.right));
    zone.bottom = std::min(bitmap.Height(), static_cast<int>(zone.bottom));
    const COLORREF tint = qrv::PaletteColor(kPreviewTintEntry);
    // Pixels are kept blue, green, red.
    const int h[3] = {static_cast<int>(GetBValue(tint)), static_cast<int>(GetGValue(tint)),
                      static_cast<int>(GetRValue(tint))};
    for (int y = zone.top; y < zone.bottom; ++y) {
        // Three bytes are stepped per pixel, so the bitmap must be in the 24-bit format, as Draw
        // makes it.
        auto* row = static_cast<Byte*>(bitmap.ScanLine(y));
        for (int x = zone.left; x < zone.right; ++x)
            for (int k = 0; k < 3; ++k) {
                Byte& c = row[x * 3 + k];
                // With h = 200, a white component (255) becomes 200, 128 becomes 200 - 84 = 116,
                // and 0 becomes 30. The result never exceeds h, so only the lower end needs a
                // limit to fit a byte.
                c = static_cast<Byte>(std::max(0, h[k] - (255 - c) * 2 / 3));
            }
    }
}

}  // namespace

RECT PaintBorderPreviewTable(TBitmap& bitmap, int rows, int columns, const std::array<TTableBorder, 6>& sides) {
    rows = std::clamp(rows, 1, 2);
    columns = std::clamp(columns, 1, 2);
    HDC dc = bitmap.Canvas().Handle();
    qrv::FillSolid(dc, RECT{0, 0, bitmap.Width(), bitmap.Height()}, qrv::PaletteColor(kPreviewPageEntry));
    const int tableHeight = bitmap.Height() - 2 * kPreviewPageMargin;
    // Each row needs at least one pixel of height. A bitmap 100 pixels high leaves 50 between the
    // margins, or 25 for each of two rows. A smaller bitmap keeps just the page colour, and the
    // empty result leaves the preview without zones.
    if (bitmap.Width() <= 2 * kPreviewPageMargin || tableHeight < rows) return RECT{};
    // Must live until the function ends, since both the pagination and the painting below run
    // under the reduced flags; every early return restores them too.
    const TPreviewViewFlags viewFlags;
    auto doc = std::make_unique<TDoc>(true);
    doc->InitNewDocument();
    doc->UpdateSectionRanges();
    TSection* section = doc->GetSectionOfPar(0);
    if (section == nullptr) return RECT{};
    TPageParams& page = section->PageParams;
    page.PageWidth = PixelsToTwips(bitmap.Width());
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = PixelsToTwips(kPreviewPageMargin);
    // Comes after the page size and margins are set, and before the table is inserted and laid out
    // on that page.
    doc->UpdateSectionPixelMetrics();
    // The operation takes its arguments by address, so the counts and the records are locals that
    // outlive the call.
    Integer rowCount = rows, columnCount = columns;
    std::vector<TRowRecord> records = PreviewTableRows(rows, columns, PixelsToTwips(tableHeight / rows), sides);
    doc->PerformOperation(otInsertTable, {&rowCount, &columnCount, &records, nullptr});
    // At 100 percent the laid-out pixels correspond one to one to the bitmap's, which the returned
    // rectangle depends on.
    doc->SetZoomValues(100, zmPercent);
    doc->SetZoom(100);
    doc->Paginate(0, 0);
    if (doc->Pages.Count() == 0) return RECT{};
    SetBkMode(dc, TRANSPARENT);
    doc->PaintPage(dc, 0, 0, 0);
    const TTableBox* table = FirstTableBox(*doc->Pages[0]);
    if (table == nullptr) return RECT{};
    POINT origin{0, 0};
    // The cell bounds are relative to the table, so its origin is carried to page coordinates and
    // added. The page was painted at (0, 0), which makes page and bitmap coordinates the same.
    table->OffsetToPage(origin);
    const RECT& cells = table->PixelCellBounds;
    return RECT{origin.x + cells.left, origin.y + cells.top, origin.x + cells.right, origin.y + cells.bottom};
}

void TBorderPreview::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TBorderPreview";
}

void TBorderPreview::SetLayout(int rows, int columns, const std::array<TTableBorder, 6>& sides) {
    rows_ = std::clamp(rows, 1, 2);
    columns_ = std::clamp(columns, 1, 2);
    sides_ = sides;
    Render();
    Invalidate();
}

void TBorderPreview::SetBounds(int left, int top, int width, int height) {
    // Compared before the base call, which changes the current size. A mere move needs no new
    // layout.
    const bool resized = width != Width() || height != Height();
    TWinControl::SetBounds(left, top, width, height);
    if (!resized) return;
    Render();
    Invalidate();
}

void TBorderPreview::Render() {
    const RECT client = ClientRect();
    picture_.SetPixelFormat(TPixelFormat::pf24bit);
    // A window without area still gets a bitmap of one pixel; PaintBorderPreviewTable then returns
    // an empty block.
    picture_.SetSize(std::max(1, static_cast<int>(client.right - client.left)),
                     std::max(1, static_cast<int>(client.bottom - client.top)));
    // The block is replaced together with the picture, so the zones always belong to the table
    // last painted.
    block_ = PaintBorderPreviewTable(picture_, rows_, columns_, sides_);
}

// Each zone is a band nine pixels thick laid over its line. For a block from x = 25 to 175, the
// left zone covers x = 20 to 28, the right one 170 to 178, and the inside vertical one, about the
// middle 100, 95 to 103.
RECT TBorderPreview::SideZone(int side) const {
    const RECT& b = block_;
    if (b.right <= b.left || b.bottom <= b.top) return RECT{};
    const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    switch (side) {
        case tbLeft: return RECT{b.left - 5, b.top, b.left + 4, b.bottom};
        case tbTop: return RECT{b.left, b.top - 5, b.right, b.top + 4};
        case tbRight: return RECT{b.right - 5, b.top, b.right + 4, b.bottom};
        case tbBottom: return RECT{b.left, b.bottom - 5, b.right, b.bottom + 4};
        case tbInsideHorizontal: return rows_ > 1 ? RECT{b.left - 1, midY - 4, b.right, midY + 5} : RECT{};
        case tbInsideVertical: return columns_ > 1 ? RECT{midX - 5, b.top, midX + 4, b.bottom} : RECT{};
        default: return RECT{};
    }
}

int TBorderPreview::SideAt(int x, int y) const {
    // The hovered side is tried first, with one pixel to spare, so that the tint does not flicker
    // at a zone's border or jump where zones overlap at corners and crossings. Elsewhere the
    // lowest side number wins an overlap.
    if (hovered_ != NoSide) {
        RECT keep = SideZone(hovered_);
        // A new layout may lack the hovered side; its zone is then empty and the search starts
        // afresh.
        if (keep.right > keep.left) {
            keep = RECT{keep.left - 1, keep.top - 1, keep.right + 1, keep.bottom + 1};
            if (InsideZone(keep, x, y)) return hovered_;
        }
    }
    for (int side = 0; side < 6; ++side)
        if (InsideZone(SideZone(side), x, y)) return side;
    return NoSide;
}

void TBorderPreview::Draw(HDC dc) {
    const RECT r = ClientRect();
    if (picture_.Width() != r.right - r.left || picture_.Height() != r.bottom - r.top) Render();
    // The tint goes onto a copy, because tinting picture_ itself would darken it further with each
    // paint and leave old zones coloured.
    TBitmap shown;
    shown.SetPixelFormat(TPixelFormat::pf24bit);
    shown.SetSize(picture_.Width(), picture_.Height());
    BitBlt(shown.Canvas().Handle(), 0, 0, picture_.Width(), picture_.Height(), picture_.Canvas().Handle(), 0, 0, SRCCOPY);
    if (hovered_ != NoSide) TintPreviewZone(shown, SideZone(hovered_));
    BitBlt(dc, r.left, r.top, shown.Width(), shown.Height(), shown.Canvas().Handle(), 0, 0, SRCCOPY);
    FrameSysColor(dc, r, COLOR_GRAYTEXT);
}

void TBorderPreview::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Draw(dc); }); return;
        case WM_MOUSEMOVE: {
            const int side = SideAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            if (side != hovered_) {
                // Stored before the handler runs, so that HoveredSide already gives the new side
                // there.
                hovered_ = side;
                Invalidate();
                if (OnHoverChange) OnHoverChange(*this, side);
            }
            return;
        }
        case WM_LBUTTONDOWN:
            pressedSide_ = SideAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            pressedAt_ = GetTickCount();
            return;
        case WM_LBUTTONUP: {
            const int side = SideAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            const int pressed = pressedSide_;
            // Cleared before the handler is called, so one press gives at most one click, and a
            // release without a press here gives none.
            pressedSide_ = NoSide;
            // The unsigned difference stays right when the tick counter wraps: pressed at
            // 0xFFFFFFF0 and released at 0x10 gives 32 ms.
            if (side != NoSide && side == pressed && OnSideClick) OnSideClick(*this, side, GetTickCount() - pressedAt_);
            return;
        }
        case WM_RBUTTONUP:
            if (OnContextMenu)
                OnContextMenu(*this, ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}));
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}
