/*
 * Lists clip or folder paths in a tooltip window and tracks which one is highlighted. ShowAt sorts
 * the paths, picks the layout, measures rows and window and stores the results; MoveKey and mouse
 * clicks then move the highlight, and Paint draws from that shared state. The highlight, the first
 * visible row and the row count are indexes into or sizes of the entry list, so they are set anew
 * whenever ShowAt replaces it. Whether the list holds folders is read from its first entry, which
 * decides the caption, the preview button and the glyphs.
 */
#include "dialogs/clips/ClipNamePopup.h"

#include <algorithm>

#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/text/CodePages.h"
#include "panels/board/ClipLibPage.h"
#include "panels/clips/ClipLibFolder.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/LocaleHook.h"

namespace {

// The margin, the text indent and the thumbnail gap are plain pixels; the other sizes here are
// design values that pass through ScaleByDpi.
constexpr int ClipPopupMargin = 3;
constexpr int ClipTextIndent = 3;
// The design height of a row.
constexpr int ClipRowHeight = 16;

// The program's glyph of a folder, and the room it takes before a folder's
// name.
constexpr int FolderGlyph = 0;
constexpr int ClipGlyphWidth = 16;
// The preview button: its side, its gap to the caption and to the top, and
// its picture.
constexpr int PopupPreviewSide = 26;
constexpr int PopupPreviewGap = 10;
constexpr int PopupPreviewTop = 2;
constexpr int PopupPreviewInset = 5;
constexpr Integer PopupPreviewPicture = 1000000024;
// The gap between a preview square and the clip's name.
constexpr int ClipThumbnailGap = 5;

const char* const InsertClipCaption = "Press Enter to insert highlighted clip:";
const char* const OpenFolderCaption = "Press Enter to open highlighted folder:";

// What a row shows: a folder's name, a clip's name without extension.
WideString ClipRowText(const AnsiString& entry) {
    // With a backslash as delimiter, "C:\Clips\Mail\" first loses its last character, then
    // everything up to the last delimiter left, which gives "Mail".
    if (!entry.empty() && entry.back() == PathDelim) {
        const AnsiString folder = entry.substr(0, entry.size() - 1);
        const std::size_t slash = folder.find_last_of(PathDelim);
        return Utf8ToWide(slash == AnsiString::npos ? folder : folder.substr(slash + 1));
    }
    return Utf8ToWide(ClipDisplayName(entry));
}

// The library's folder a clip lies in, or nullptr.
TClipLibFolder* FolderOfClip(const AnsiString& path) {
    TClipLibFolder* root = GetClipLibrary().Root();
    const std::size_t slash = path.find_last_of(PathDelim);
    // The delimiter stays on the folder path handed to FindFolder, the same form in which folder
    // entries are listed.
    return root == nullptr || slash == AnsiString::npos ? nullptr : root->FindFolder(path.substr(0, slash + 1));
}

}  // namespace

int TClipNamePopup::RowHeight(HDC dc) const {
    // One pixel above and one below the preview square leave room for its frame.
    if (thumbnails_) return TInlinePreviewCache::PreviewSize() + 2;
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // The height depends on the font selected into dc, so callers select the dialog font first.
    // The design height is only a minimum, and a taller font makes taller rows.
    return std::max<int>(tm.tmHeight, ScaleByDpi(ClipRowHeight));
}

int TClipNamePopup::HeaderHeight(int row) const {
    if (ListsFolders()) return row;
    // Unscaled, the button needs 2 + 26 + 2 = 30 pixels, so a 16-pixel text row gets a 30-pixel
    // header, while a higher thumbnail row sets the header itself.
    return std::max(row, ScaleByDpi(PopupPreviewTop + PopupPreviewSide) + 2);
}

RECT TClipNamePopup::PreviewButtonRect() const {
    // With an empty rectangle WndProc finds no point on the button and Paint skips drawing it.
    if (entries_.empty() || ListsFolders()) return RECT{0, 0, 0, 0};
    const int side = ScaleByDpi(PopupPreviewSide);
    const int right = Width() - ScaleByDpi(5);
    const int top = ScaleByDpi(PopupPreviewTop);
    return RECT{right - side, top, right, top + side};
}

int TClipNamePopup::RowAt(POINT at) const {
    const int first = ClipPopupMargin + HeaderHeight(row_);
    // Points in the top margin or the header belong to no row, and the test of row_ keeps the
    // division below from a zero height. With a header of 30 and rows of 16, y = 50 gives (50 -
    // 33) / 16 = 1, the second visible row.
    if (at.y < first || row_ <= 0) return -1;
    const int index = top_ + (at.y - first) / row_;
    // The bottom margin can yield an index just past the visible rows, which the first test
    // rejects.
    return index < top_ + rows_ && index < static_cast<int>(entries_.size()) ? index : -1;
}

void TClipNamePopup::CreateParams(TCreateParams& params) {
    THintWindow::CreateParams(params);
    // Windows sends WM_LBUTTONDBLCLK only to windows whose class has this style; without it
    // OnChoose would not run.
    params.ClassStyle |= CS_DBLCLKS;
    // A click on the popup leaves the keyboard with the document: taking
    // the activation would take the focus from the document window, which
    // closes the popup before the click reaches it.
    params.ExStyle |= WS_EX_NOACTIVATE;
}

void TClipNamePopup::WndProc(TMessage& message) {
    // The second press of a quick pair arrives as a double click instead of a button down, so both
    // count as a press.
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK || message.Msg == WM_LBUTTONUP) {
        const POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        const bool onButton = PtInRect(PreviewButtonRect(), at);
        if (message.Msg == WM_LBUTTONUP) {
            // The button acts when it is let go over it, once the mouse is
            // free: the preview's own window then takes the mouse.
            const bool pressed = buttonPressed_;
            // Cleared on every release wherever it falls, so a press on the button that ends
            // elsewhere cannot fire on a later release.
            buttonPressed_ = false;
            if (pressed && onButton) {
                // The popup stays while the large preview is open.
                previewOpen_ = true;
                ShowClipLarge(Highlighted());
                previewOpen_ = false;
            }
        } else if (onButton) {
            buttonPressed_ = true;
        } else if (const int index = RowAt(at); index >= 0) {
            // No scrolling is needed here, since RowAt returns visible rows only.
            highlighted_ = index;
            if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
            // The highlight has already moved, so a handler that reads Highlighted gets the row
            // under the mouse.
            if (message.Msg == WM_LBUTTONDBLCLK && OnChoose) OnChoose();
        }
        message.Result = 0;
        return;
    }
    THintWindow::WndProc(message);
}

bool TClipNamePopup::ListsFolders() const {
    // Only the first entry is looked at, so a list must hold either folders or clips, not a
    // mixture.
    return !entries_.empty() && !entries_.front().empty() && entries_.front().back() == PathDelim;
}

void TClipNamePopup::ShowAt(POINT topLeft, int aboveY, std::vector<AnsiString> entries) {
    const bool wasShown = Shown();
    // Taken as a copy, because the reference Highlighted returns points into the list that is
    // replaced below.
    const AnsiString kept = wasShown ? Highlighted() : AnsiString();
    std::sort(entries.begin(), entries.end(),
              [](const AnsiString& a, const AnsiString& b) { return LocaleCompare(a, b, false) < 0; });
    entries_ = std::move(entries);
    if (entries_.empty()) {
        Hide();
        return;
    }
    // The search runs after sorting because the highlight is an index into the sorted order.
    const auto found = std::find(entries_.begin(), entries_.end(), kept);
    highlighted_ = found == entries_.end() ? 0 : static_cast<int>(found - entries_.begin());
    // Must be settled before RowHeight and the width are computed, as both depend on it. A single
    // clip from an images or symbols folder switches the whole list, which keeps all rows equally
    // high.
    thumbnails_ = !ListsFolders() && std::any_of(entries_.begin(), entries_.end(), [](const AnsiString& entry) {
        const TClipLibFolder* folder = FolderOfClip(entry);
        return folder && (folder->IsInImagesFolder() || folder->IsInSymbolsFolder());
    });
    const int square = thumbnails_ ? TInlinePreviewCache::PreviewSize() + 2 + ClipThumbnailGap : 0;
    // A memory context allows measuring before the window exists; it gets the same font that Paint
    // uses.
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const WideString caption = Utf8ToWide(ListsFolders() ? OpenFolderCaption : InsertClipCaption);
    // The caption, with the button and its gap for clips, sets the least width; longer row texts
    // widen it.
    int width = TextWidthW(dc, caption) +
                (ListsFolders() ? 0 : ScaleByDpi(PopupPreviewGap + PopupPreviewSide));
    const int glyph = ListsFolders() ? ScaleByDpi(ClipGlyphWidth) + ClipTextIndent : 0;
    for (const AnsiString& entry : entries_)
        width = std::max(width, TextWidthW(dc, ClipRowText(entry)) + ClipTextIndent + square + glyph);
    const int row = RowHeight(dc);
    row_ = row;
    DeleteDC(dc);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The rows take at most two fifths of the screen height, but at least one is shown: 1080 * 2 /
    // 5 = 432, and 432 / 16 gives 27 rows. A shorter list shows just its own entries.
    rows_ = std::min<int>(static_cast<int>(entries_.size()), std::max(1, screenHeight * 2 / 5 / row));
    // Scrolling starts from the top again, so a kept highlight further down ends up as the last
    // visible row.
    top_ = 0;
    ScrollToHighlight();
    const int w = width + 2 * ClipPopupMargin + ScaleByDpi(5);
    const int h = HeaderHeight(row) + rows_ * row + 2 * ClipPopupMargin;
    // The left edge is pulled in so the popup ends at the screen's right edge; for one wider than
    // the screen, 0 wins.
    if (!wasShown) left_ = std::max(0, std::min<int>(topLeft.x, GetSystemMetrics(SM_CXSCREEN) - w));
    int y = topLeft.y;
    // On a screen 1080 high, a top of 900 and a height of 300 would reach 1200, so the bottom goes
    // to aboveY instead.
    if (y + h > screenHeight) y = aboveY - h;
    ActivateHint(RECT{left_, y, left_ + w, y + h}, WideString());
    // The rows can change while the bounds stay the same, so a repaint is requested explicitly.
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

void TClipNamePopup::Hide() {
    HideHint();
    // With the list empty, MoveKey refuses keys and Highlighted returns an empty string until the
    // next ShowAt.
    entries_.clear();
    highlighted_ = 0;
    top_ = 0;
}

void TClipNamePopup::ScrollToHighlight() {
    if (highlighted_ < top_) top_ = highlighted_;
    // With 5 visible rows from 0, a highlight on 7 moves the top to 3, so rows 3 to 7 show.
    if (highlighted_ >= top_ + rows_) top_ = highlighted_ - rows_ + 1;
}

bool TClipNamePopup::MoveKey(int virtualKey) {
    if (entries_.empty()) return false;
    const int last = static_cast<int>(entries_.size()) - 1;
    switch (virtualKey) {
        case VK_UP: highlighted_ = std::max(0, highlighted_ - 1); break;
        case VK_DOWN: highlighted_ = std::min(last, highlighted_ + 1); break;
        case VK_PRIOR: highlighted_ = std::max(0, highlighted_ - rows_); break;
        case VK_NEXT: highlighted_ = std::min(last, highlighted_ + rows_); break;
        case VK_HOME: highlighted_ = 0; break;
        case VK_END: highlighted_ = last; break;
        // False leaves the key to the caller. A move key returns true even when the highlight
        // already stands at that end.
        default: return false;
    }
    ScrollToHighlight();
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
    return true;
}

const AnsiString& TClipNamePopup::Highlighted() const {
    // The static string gives the returned reference something to refer to when nothing is listed.
    static const AnsiString none;
    return entries_.empty() ? none : entries_[static_cast<std::size_t>(highlighted_)];
}

void TClipNamePopup::Paint(HDC dc) {
    const RECT r = ClientRect();
    PaintBackground(dc);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    // Must match the row_ stored by ShowAt, since RowAt divides by that value to find the row
    // drawn here.
    const int row = RowHeight(dc);
    const WideString caption = Utf8ToWide(ListsFolders() ? OpenFolderCaption : InsertClipCaption);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    ExtTextOutW(dc, ClipPopupMargin, ClipPopupMargin, 0, nullptr, caption.data(), static_cast<int>(caption.size()),
                nullptr);
    const RECT button = PreviewButtonRect();
    if (button.right > button.left) {
        FillSysColor(dc, button, COLOR_BTNFACE);
        HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, button, edge);
        DeleteObject(edge);
        TBitmap picture;
        const int side = button.right - button.left - ScaleByDpi(PopupPreviewInset);
        // Without a picture the button still shows as a framed face.
        if (GetToolbarImage(PopupPreviewPicture, side, picture)) {
            TCanvas canvas(dc);
            canvas.Draw(button.left + (button.right - button.left - picture.Width()) / 2,
                        button.top + (button.bottom - button.top - picture.Height()) / 2, picture);
        }
    }
    for (int i = 0; i < rows_ && top_ + i < static_cast<int>(entries_.size()); ++i) {
        const int index = top_ + i;
        const int y = ClipPopupMargin + HeaderHeight(row) + i * row;
        const bool lit = index == highlighted_;
        if (thumbnails_) {
            PaintThumbnailRow(dc, RECT{ClipPopupMargin, y, r.right - ClipPopupMargin, y + row},
                              entries_[static_cast<std::size_t>(index)], lit);
            continue;
        }
        if (lit) {
            HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, RECT{ClipPopupMargin, y, r.right - ClipPopupMargin, y + row}, mark);
            DeleteObject(mark);
        }
        SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_INFOTEXT));
        const WideString text = ClipRowText(entries_[static_cast<std::size_t>(index)]);
        int x = ClipPopupMargin + ClipTextIndent;
        if (ListsFolders()) {
            // The folder glyph before a folder's name.
            TBitmap glyph;
            // BitBlt copies the glyph's whole rectangle, so the glyph is made with the row's own
            // background colour.
            DrawStripGlyph(FolderGlyph, glyph, lit ? GetSysColor(COLOR_HIGHLIGHT) : Color);
            if (glyph.Width() > 0)
                BitBlt(dc, x, y + (row - glyph.Height()) / 2, glyph.Width(), glyph.Height(), glyph.Canvas().Handle(), 0,
                       0, SRCCOPY);
            // The step is the same even when no glyph was drawn, so names line up and match the
            // width ShowAt measured.
            x += ScaleByDpi(ClipGlyphWidth) + ClipTextIndent;
        }
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        ExtTextOutW(dc, x, y + (row - tm.tmHeight) / 2, 0, nullptr, text.data(), static_cast<int>(text.size()),
                    nullptr);
    }
}

// The window colour, the clip's preview square one pixel inside, framed,
// its name beside it; the highlighted row framed in black.
void TClipNamePopup::PaintThumbnailRow(HDC dc, const RECT& row, const AnsiString& entry, bool lit) {
    FillSysColor(dc, row, COLOR_WINDOW);
    const int size = TInlinePreviewCache::PreviewSize();
    const RECT square{row.left + 1, row.top + 1, row.left + 1 + size, row.top + 1 + size};
    // A clip whose folder is not found keeps an empty framed square beside its name.
    if (TClipLibFolder* folder = FolderOfClip(entry)) {
        TBitmap preview;
        GetInlinePreviewCache().GetPreview(entry, *folder, preview);
        TCanvas canvas(dc);
        canvas.Draw(square.left, square.top, preview);
    }
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    // The frame lies in the one-pixel border around the square and covers none of the preview.
    FrameRect(dc, RECT{square.left - 1, square.top - 1, square.right + 1, square.bottom + 1}, frame);
    DeleteObject(frame);
    // Drawn after the square's frame, so the black line wins where the two share the row's edge.
    if (lit) {
        HBRUSH black = CreateSolidBrush(0x000000);
        FrameRect(dc, row, black);
        DeleteObject(black);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const WideString text = ClipRowText(entry);
    // The name starts size + 2 + ClipThumbnailGap from the row's left, the room ShowAt reserved as
    // square.
    ExtTextOutW(dc, square.right + 1 + ClipThumbnailGap, row.top + (row.bottom - row.top - tm.tmHeight) / 2, 0, nullptr,
                text.data(), static_cast<int>(text.size()), nullptr);
}
