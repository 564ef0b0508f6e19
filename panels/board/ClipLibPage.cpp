/*
 * Shows the clip library as a board page: a folder tree on top, the chosen folder's clips below it
 * and, where there is room, a preview pane. A change of folder runs through ShowFolder, which
 * refills the tree and the list, selects a clip and ends in SelectionChanged. That method writes
 * the chosen file's path to Options.ClipLib.RecentClip, which the preview, the drag and the large
 * view then read. Layout works out the pane's rectangle and has the preview drawn again when the
 * rectangle changes; a new clip in an unchanged rectangle just raises previewRequested_. Refresh
 * compares the library's change counters with those last shown, so folder pointers are dropped
 * before a changed tree is read.
 */
#include "panels/board/ClipLibPage.h"

#include <algorithm>
#include <cmath>

#include "document/layout/DocPreview.h"
#include "document/layout/PaintSupport.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "foundation/forms/ImagePreviewForm.h"
#include "foundation/graphics/BitmapContent.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/tables/FileFormats.h"
#include "panels/ClipboardManager.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "panels/clips/ClipIconCache.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/User.h"
#include "platform/rtl/NumberText.h"
#include "platform/sys/Files.h"

namespace {

// Both ids go to BoardExecute: activating a clip runs the first, the Delete key in the clip list
// the second.
constexpr Integer cmInsertClip = 5200;
constexpr Integer cmDeleteClip = 5205;
// The caption lines' height and the margin, in design pixels.
constexpr int CaptionHeight = 18;
constexpr int Margin = 2;
// "ClipLib" "Flags": thumbnails wanted.
constexpr Byte ClipThumbnailsFlag = 0x01;
// "ClipLib" "Flags": the preview pane shows the clip.
constexpr Byte ClipPreviewFlag = 0x02;
// Thumbnail columns' widths, in design pixels.
constexpr int ThumbnailColumnWidth = 50;
// At 96 dpi a list 196 pixels wide gets 196 / 35 = 5.6, rounded to 6 symbol columns, and 196 / 50
// = 3.92, rounded to 4 columns of other thumbnails.
constexpr int SymbolColumnWidth = 35;
// The least list height beside which the preview pane shows; the pane's
// height with and without the preview, and its gap to the list.
constexpr int PaneMinListHeight = 190;
constexpr int PaneHeight = 21;
// This height takes in the row of the check box and the button. At 96 dpi the image gets 117 - 22
// - 4 = 91 pixels of it, the 4 being the inset above and below.
constexpr int PaneHeightWithPreview = 117;
constexpr int PaneGap = 5;
constexpr int PreviewButtonSide = 22;
// Taken off the button's side to size its picture: 22 - 5 = 17 design pixels.
constexpr int PreviewButtonPictureInset = 5;
constexpr int ShowPreviewBoxWidth = 100;
constexpr Integer PreviewButtonPicture = 1000000024;
// The file type's picture in the list of names, and its left edge.
constexpr int ClipIconSide = 16;
constexpr int ClipIconLeft = 3;
// The resolution a picture's pixels are made for.
constexpr double DesignPixelsPerInch = 96.0;
// "Edit" "Flags": "Drag & Drop".
constexpr Integer EditDragAndDropFlag = 0x1;

void FillClipImage(TBitmap& bitmap, COLORREF color) {
    bitmap.Canvas().Brush.Color = color;
    bitmap.Canvas().Brush.Style = BS_SOLID;
    bitmap.Canvas().FillRect(RECT{0, 0, bitmap.Width(), bitmap.Height()});
}

// Goes by the file's extension alone, without opening the file, so a damaged picture still counts
// as a picture clip and fails later, in LoadClipPicture.
bool IsPictureClip(const AnsiString& file) { return GetPictureTypeByExtension(file) != pkUnknown; }

// Lets a throwaway document import the file as a shape and takes the bitmap from the shape's
// graphic. The caller owns the result, which outlives the scratch document. Null means that the
// import failed, or gave no graphic or an empty bitmap; callers must test for it.
std::unique_ptr<TBitmap> LoadClipPicture(const AnsiString& file) {
    TDoc scratch(true);
    TShape* shape = scratch.CreateShapeFromFile(file, pkDetect, cfSilent);
    if (!shape || !shape->Graphic) return nullptr;
    std::unique_ptr<TBitmap> picture = shape->Graphic->GetBitmap();
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
    return picture;
}

// A document's first page, at 100 %, into a bitmap of its own.
std::unique_ptr<TBitmap> RenderFirstPage(const AnsiString& file) {
    // The previewer owns the layout that doc and section point into, so it has to live until the
    // page has been copied out.
    TDocPreviewer previewer;
    if (!previewer.LoadDocument(file, 7) || !previewer.Loaded()) return nullptr;
    TBitmap painted;
    painted.SetPixelFormat(TPixelFormat::pf24bit);
    previewer.PaintToBitmap(painted, false);
    TDoc& doc = *previewer.Document();
    const TSection* section = doc.GetPageGroupSection(0);
    if (section == nullptr || painted.Width() <= 0) return nullptr;
    // The previewer lays the page 10 pixels in on its desk colour: only
    // the page itself is kept.
    constexpr int PageOffset = 10;
    // The page size is cut to what was painted beyond the offset, so the copy below does not read
    // past the bitmap. A painted width of 600 leaves at most 590 pixels of page.
    const int w = std::min<int>(static_cast<int>(doc.TwipsToPixelsX(section->PageParams.PageWidth)),
                                painted.Width() - PageOffset);
    const int h = std::min<int>(static_cast<int>(doc.TwipsToPixelsY(section->PageParams.PageHeight)),
                                painted.Height() - PageOffset);
    if (w <= 0 || h <= 0) return nullptr;
    auto page = std::make_unique<TBitmap>();
    page->SetPixelFormat(TPixelFormat::pf24bit);
    page->SetSize(w, h);
    page->Canvas().CopyRect(RECT{0, 0, w, h}, painted.Canvas(), RECT{PageOffset, PageOffset, PageOffset + w, PageOffset + h});
    return page;
}

// A document clip's first page in the image, on the page colour: its
// content (the page less its blank margins, 5 pixels kept) at 100 %, placed
// as on the page (centred when its left and right margins differ by at
// most 3 pixels, at the right when the right one is smaller, else at the
// left); content larger than the image makes the image as large, for the
// pane to scroll. A clip of "Tables" is laid out instead at the image's
// width less a vertical bar's room, so that a long table scrolls only down,
// and keeps that whole width.
bool DrawDocumentClip(const AnsiString& file, bool table, TBitmap& image) {
    // The size is read before anything is drawn because SetSize below may change it; from here on
    // w and h mean the pane's size, not the image's.
    const int w = image.Width(), h = image.Height();
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    std::unique_ptr<TBitmap> page;
    if (table) {
        TDocPreviewer previewer;
        if (!previewer.LoadDocument(file, 7) || !previewer.Loaded()) return false;
        page = std::make_unique<TBitmap>();
        page->SetPixelFormat(TPixelFormat::pf24bit);
        // With a pane 200 wide and a bar of 17 the table is laid out 183 wide. The bitmap is at
        // least a screen high, so a table longer than the pane still has rows to scroll to.
        page->SetSize(std::max(1, w - bar), std::max(h, GetSystemMetrics(SM_CYSCREEN)));
        previewer.PaintToBitmap(*page, true);
    } else {
        page = RenderFirstPage(file);
    }
    if (!page) return false;
    RECT content = FindBitmapContentRect(*page);
    if (table) {
        // Blank columns at the sides count as content for a table, so cw equals the layout width.
        // Having left a bar's room already, it needs no horizontal bar in a pane wider than the
        // bar.
        content.left = 0;
        content.right = page->Width();
    }
    const int cw = content.right - content.left, ch = content.bottom - content.top;
    if (cw <= 0 || ch <= 0) return false;
    // Content larger than the pane: the image takes the content's size
    // there (the pane then scrolls), less a bar's room where the other
    // direction needs one.
    bool tall = ch > h;
    // Each bar takes room from the other direction, so height is tested again after width. With a
    // 200 x 100 pane and a bar of 17, content of 210 x 90 is too wide; the horizontal bar leaves
    // 83 rows, and 90 no longer fits, so both bars are needed. PlacePreviewBars must come to the
    // same answer from the image's size.
    const bool wide = cw > w - (tall ? bar : 0);
    tall = tall || (wide && ch > h - bar);
    const int iw = w - (tall ? bar : 0), ih = h - (wide ? bar : 0);
    // Small content still gets an image that fills the visible part, so no strip of the pane stays
    // unpainted. In the 210 x 90 case the visible part is 183 x 83 and the image becomes 210 x 90.
    image.SetSize(std::max(iw, cw), std::max(ih, ch));
    FillClipImage(image, qrv::PaletteColor(3));
    int x = 0;
    // Margins are compared on the whole page, not on the pane. With 200 pixels of room and content
    // 120 wide, equal margins give x = 40 and a smaller right margin gives x = 80.
    if (cw < iw) {
        const int left = content.left, right = page->Width() - content.right;
        if (std::abs(left - right) <= 3) x = (iw - cw) / 2;
        else if (right < left) x = iw - cw;
    }
    image.Canvas().CopyRect(RECT{x, 0, x + cw, ch}, page->Canvas(),
                            RECT{content.left, content.top, content.right, content.bottom});
    return true;
}

// A picture clip centred in the image: at its own size where it fits
// inside the image less a pixel each side and the screen has 96 dots per
// inch; otherwise at the screen's resolution (a picture's pixels are 96ths
// of an inch), shrunk to fit.
bool DrawPictureClip(const AnsiString& file, TBitmap& image) {
    std::unique_ptr<TBitmap> picture = LoadClipPicture(file);
    if (!picture) return false;
    const int w = image.Width(), h = image.Height();
    const Integer ppi = ScreenPixelsPerInch();
    const double resolution = ppi > 0 ? double(ppi) / DesignPixelsPerInch : 1.0;
    const double sw = picture->Width() * resolution, sh = picture->Height() * resolution;
    // The floor of 1.0 keeps a small picture from being enlarged to fill the pane. At 96 dpi a 400
    // x 100 picture in a 202 x 102 image gives ratios 2 and 1; the larger one wins, and it is
    // drawn 200 x 50 at (1, 26).
    const double ratio = std::max({sw / std::max(1, w - 2), sh / std::max(1, h - 2), 1.0});
    // A very long, thin picture could round to a side of 0 and vanish; at least 2 pixels are kept.
    const int pw = std::max(2, static_cast<int>(std::lround(sw / ratio)));
    const int ph = std::max(2, static_cast<int>(std::lround(sh / ratio)));
    FillClipImage(image, GetSysColor(COLOR_WINDOW));
    const int x = (w - pw) / 2, y = (h - ph) / 2;
    // An unscaled picture is copied pixel for pixel, so it does not go through the stretch and its
    // halftone averaging.
    if (pw == picture->Width() && ph == picture->Height()) {
        image.Canvas().Draw(x, y, *picture);
    } else {
        SetStretchBltMode(image.Canvas().Handle(), HALFTONE);
        image.Canvas().StretchDraw(RECT{x, y, x + pw, y + ph}, *picture);
    }
    return true;
}

// The tree's indent a level, and the room of the folding mark.
constexpr int TreeIndent = 12;

// The folder's row and, when it is unfolded, its subfolders' rows.
void AddFolderRows(TClipLibFolder& folder, int depth, const std::set<AnsiString>& unfolded,
                   std::vector<TBoardListBox::TRow>& rows, std::vector<int>& depths) {
    // The row carries the folder's address as its object, so rows must be rebuilt before a folder
    // they point to goes away. The depth is pushed along with it, which keeps both vectors on the
    // same index.
    rows.push_back({folder.Name, reinterpret_cast<std::intptr_t>(&folder)});
    depths.push_back(depth);
    // Unfolded folders are remembered by path rather than by address, so the tree keeps its shape
    // when the folder objects change. A folded folder hides its whole branch, yet deeper paths
    // stay in the set and show again when it is unfolded.
    if (unfolded.count(folder.Path) == 0) return;
    for (const auto& sub : folder.Subfolders) AddFolderRows(*sub, depth + 1, unfolded, rows, depths);
}

}  // namespace

TClipLibPanel::TClipLibPanel()
    : folders_(std::make_unique<TBoardListBox>()),
      clips_(std::make_unique<TBoardListBox>()),
      thumbnails_(std::make_unique<TCheckBox>()),
      showPreview_(std::make_unique<TCheckBox>()),
      previewButton_(std::make_unique<TButton>()),
      hbar_(std::make_unique<TScrollBar>()),
      vbar_(std::make_unique<TScrollBar>()),
      preview_(std::make_unique<TBitmap>()),
      icons_(std::make_unique<TClipIconCache>()) {
    folders_->SetParent(this);
    clips_->SetParent(this);
    thumbnails_->SetParent(this);
    thumbnails_->SetCaption("Thumbnails");
    thumbnails_->SetChecked((Options.ClipLib.Flags & ClipThumbnailsFlag) != 0);
    thumbnails_->OnClick = [this](TCheckBox& box) {
        if (box.Checked()) Options.ClipLib.Flags |= ClipThumbnailsFlag;
        else Options.ClipLib.Flags &= static_cast<Byte>(~ClipThumbnailsFlag);
        // The folder does not change here, so the same row number still names the same clip once
        // the list is refilled. Layout follows because the columns depend on the mode FillList
        // sets, and because symbol thumbnails take the pane away.
        const int row = clips_->ItemIndex();
        FillList();
        clips_->SelectRow(row);
        Layout();
    };
    // The handler already installed is kept and called for rows without a clip and for names that
    // fit, so it has to be copied before it is replaced.
    auto plainRow = clips_->OnDrawItem;
    clips_->OnDrawItem = [this, plainRow](TListBox& box, HDC dc, int index, const RECT& rect, bool selected) {
        // A row's object is its file index plus one, as FillList sets it, so 0 can stand for no
        // clip. The upper bound guards against a row number that does not fit the current folder.
        const std::intptr_t object = index >= 0 && index < static_cast<int>(clips_->RowData().size())
                                         ? clips_->RowData()[std::size_t(index)].Object
                                         : 0;
        if (!folder_ || object <= 0 || std::size_t(object) > folder_->Files.size())
            return plainRow(box, dc, index, rect, selected);
        if (!thumbnailMode_) {
            // The picture of the file's type before its name.
            const int icon = ScaleByDpi(ClipIconSide);
            const int x = rect.left + ScaleByDpi(ClipIconLeft);
            const TClipFile& file = folder_->Files[std::size_t(object - 1)];
            const int y = rect.top + (rect.bottom - rect.top - icon) / 2;
            // An icon file shows its own picture, other clips their type's.
            const COLORREF back = selected ? GuiColors().Selection : GuiColors().Panel;
            icons_->GetIcon(folder_->FilePath(file)).Draw(dc, x, y, icon, back);
            RECT name = rect;
            name.left = x + icon;
            // A name too wide for the row loses characters from its end
            // until it fits with "..." after it.
            WideString text = Utf8ToWide(clips_->Item(index));
            const int room = name.right - name.left - 2 * ScaleByDpi(ClipIconLeft);
            // The text is measured against the space right of the icon, less a margin on both
            // sides. A name that fits goes to the plain handler with the narrowed rectangle; a
            // longer one is shortened and drawn here.
            if (TextWidthW(dc, text) <= room) return plainRow(box, dc, index, name, selected);
            while (!text.empty() && TextWidthW(dc, text + u"...") > room) text.pop_back();
            text += u"...";
            TEXTMETRIC tm;
            GetTextMetrics(dc, tm);
            ExtTextOutW(dc, name.left + 3, rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2, ETO_CLIPPED, &name,
                        text.data(), static_cast<int>(text.size()), nullptr);
            return;
        }
        // The preview square centred in the cell, clipped to it less 2
        // pixels each side; the chosen one framed in black.
        TBitmap preview;
        GetInlinePreviewCache().GetPreview(folder_->FilePath(folder_->Files[std::size_t(object - 1)]), *folder_,
                                           preview);
        FillSysColor(dc, rect, COLOR_WINDOW);
        if (selected) {
            HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
            FrameRect(dc, RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, black);
            DeleteObject(black);
        }
        // A preview larger than its cell starts outside it, and the source rectangle is shifted to
        // match. In a cell from 0 to 50 a preview 60 wide gets x = -5; columns 2 to 48 are shown,
        // taken from 7 to 53 of the preview, so its middle stays in the middle.
        const int x = (rect.left + rect.right - preview.Width()) / 2;
        const int y = (rect.top + rect.bottom - preview.Height()) / 2;
        const RECT shown{std::max<int>(x, rect.left + 2), std::max<int>(y, rect.top + 2),
                         std::min<int>(x + preview.Width(), rect.right - 2),
                         std::min<int>(y + preview.Height(), rect.bottom - 2)};
        if (shown.right <= shown.left || shown.bottom <= shown.top) return;
        TCanvas canvas(dc);
        canvas.CopyRect(shown, preview.Canvas(),
                        RECT{shown.left - x, shown.top - y, shown.right - x, shown.bottom - y});
    };
    folders_->OnClick = [this](TListBox&) {
        auto* folder = reinterpret_cast<TClipLibFolder*>(folders_->SelectedObject());
        // A click on the folder already shown is ignored; ShowFolder would move the selection back
        // to its first clip.
        if (folder && folder != folder_) ShowFolder(folder);
    };
    folders_->OnActivate = [this](TBoardListBox&) { ToggleFolder(folders_->ItemIndex()); };
    folders_->OnKey = [this](TBoardListBox&, WPARAM key) { return FolderKey(key); };
    folders_->OnPress = [this](TBoardListBox&, int row, POINT at) {
        // True is returned only when the press falls in the mark's own column and the row could be
        // folded or unfolded. A press on the name, or on a folder without subfolders, gives false.
        const int left = MarkLeft(row);
        return at.x >= left && at.x < left + ScaleByDpi(TreeIndent) && ToggleFolder(row);
    };
    auto plainFolder = folders_->OnDrawItem;
    folders_->OnDrawItem = [this, plainFolder](TListBox& box, HDC dc, int index, const RECT& rect, bool selected) {
        // rowDepths_ is indexed by row, so it must be replaced together with the rows, as FillTree
        // does.
        if (index < 0 || index >= static_cast<int>(rowDepths_.size())) return plainFolder(box, dc, index, rect, selected);
        const auto* folder = reinterpret_cast<const TClipLibFolder*>(folders_->RowData()[std::size_t(index)].Object);
        const int left = rect.left + MarkLeft(index);
        if (folder && !folder->Subfolders.empty()) {
            const char* mark = FolderUnfolded(*folder) ? "-" : "+";
            TEXTMETRIC tm;
            GetTextMetrics(dc, tm);
            ExtTextOut(dc, left + ScaleByDpi(2), rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2, ETO_CLIPPED,
                       &rect, mark, 1, nullptr);
        }
        RECT name = rect;
        // The mark's room is left free for folders without subfolders too, so names at one depth
        // line up.
        name.left = left + ScaleByDpi(TreeIndent);
        plainFolder(box, dc, index, name, selected);
    };
    showPreview_->SetParent(this);
    showPreview_->SetCaption("Show preview");
    showPreview_->SetChecked((Options.ClipLib.Flags & ClipPreviewFlag) != 0);
    showPreview_->OnClick = [this](TCheckBox& box) {
        if (box.Checked()) Options.ClipLib.Flags |= ClipPreviewFlag;
        else Options.ClipLib.Flags &= static_cast<Byte>(~ClipPreviewFlag);
        // Switching the preview changes the image rectangle when the pane is shown, and Layout
        // answers that by drawing or emptying the preview. No separate call is needed.
        Layout();
    };
    for (TScrollBar* bar : {hbar_.get(), vbar_.get()}) {
        bar->SetParent(this);
        bar->SetVisible(false);
        bar->SmallChange = ScaleByDpi(16);
        // Scrolling just repaints: the whole image is already in preview_, and Paint reads the
        // bars' positions to choose the part it copies.
        bar->OnChange = [this](TScrollBar&) { Invalidate(); };
    }
    vbar_->Vertical = true;
    previewButton_->SetParent(this);
    previewButton_->Hint = "Preview";
    if (!SetButtonToolbarImage(*previewButton_, PreviewButtonPicture,
                               ScaleByDpi(PreviewButtonSide - PreviewButtonPictureInset)))
        previewButton_->SetCaption("...");
    previewButton_->OnClick = [this](TButton&) { ShowLargePreview(); };
    clips_->Hint = " ";
    clips_->OnHint = [this](TBoardListBox& list, std::intptr_t object) {
        // The same row numbering as in the drawing handler; a row without a clip gives an empty
        // hint.
        if (!folder_ || object <= 0 || std::size_t(object) > folder_->Files.size()) return WideString();
        const TClipFile& file = folder_->Files[std::size_t(object - 1)];
        if (!thumbnailMode_) {
            // A name the list cuts off shows whole.
            const WideString name = Utf8ToWide(ClipDisplayName(file.Name));
            // The name is measured in a memory context with the dialog font, so no window context
            // is needed.
            HDC dc = CreateCompatibleDC(0);
            SelectObject(dc, GetDialogFont());
            SIZE size{0, 0};
            GetTextExtentPoint32W(dc, name.data(), static_cast<int>(name.size()), size);
            DeleteDC(dc);
            const RECT client = list.ClientRect();
            const int room = client.right - client.left - ScaleByDpi(4);
            // The margins and the icon count towards the width. At 96 dpi a client width of 200
            // leaves room = 196, so a name gets its hint from 196 - 6 - 16 = 174 pixels on.
            return size.cx + 2 * ScaleByDpi(ClipIconLeft) + ScaleByDpi(ClipIconSide) >= room ? name : WideString();
        }
        if (!IsPictureClip(file.Name)) return Utf8ToWide(ClipDisplayName(file.Name));
        return Utf8ToWide(GetInlinePreviewCache().GetPreviewHint(folder_->FilePath(file)));
    };
    clips_->TypeAhead = true;
    clips_->RightButtonSelects = true;
    clips_->OnClick = [this](TListBox&) { SelectionChanged(); };
    clips_->OnActivate = [](TBoardListBox&) { BoardExecute(cmInsertClip); };
    clips_->OnDragStart = [this](TBoardListBox&) { DragClip(); };
    // Keys other than Delete are reported as not handled.
    clips_->OnKey = [](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        BoardExecute(cmDeleteClip);
        return true;
    };
}

// Defaulted here, where the headers of the owned controls are included, because unique_ptr needs
// the complete type to delete its object.
TClipLibPanel::~TClipLibPanel() = default;

// Starts a copy drag of the selected clip, provided that drag and drop is on in the edit options.
// SelectionChanged runs first because the dragged data is the path in RecentClip, which must name
// the row under the drag. The list's mouse capture is given up before the drag loop starts.
void TClipLibPanel::DragClip() {
    if ((Options.Edit.Flags & EditDragAndDropFlag) == 0 || !HasSelectedClip()) return;
    SelectionChanged();
    if (clips_->HandleAllocated() && GetCapture() == clips_->Handle()) ReleaseCapture();
    PlayEventSound(seStartDrag);
    // A document window that takes the drop inserts the recent clip.
    DoDragDrop(clips_->Handle(), {{ClipLibraryDragType(), Options.ClipLib.RecentClip}}, DROPEFFECT_COPY);
}

// The library does not depend on the document, so the argument is ignored.
void TClipLibPanel::Fill(TDoc&) { Refresh(); }

// Brings the page up to date with the library, and does little when both counters match the shown
// ones. The structure is handled first: folder_ may point into the old tree, so it is cleared
// before the rows are rebuilt. The second part then picks a folder again through SelectRecentClip.
void TClipLibPanel::Refresh() {
    TClipLibrary& library = GetClipLibrary();
    if (library.MaybeChanged || !library.Root()) library.Rescan();
    if (!library.Root()) return;
    if (library.StructureChanges != shownStructure_) {
        folder_ = nullptr;
        RebuildTree();
        shownStructure_ = library.StructureChanges;
    }
    if (library.Changes != shownChanges_) {
        // The previewed clip may be among the changed files: drawn again;
        // so are icon files' own pictures.
        previewedFile_.clear();
        icons_->Clear();
        // Must follow the clearing of previewedFile_. SelectionChanged compares that name with the
        // recent clip, and an unchanged name would leave the old picture standing.
        SelectRecentClip();
        shownChanges_ = library.Changes;
    }
}

void TClipLibPanel::RebuildTree() {
    // An empty set would show the root's row alone, so the root is unfolded then. This also
    // happens on a rebuild after the user has folded everything. The root must exist here; Refresh
    // has checked it.
    if (unfolded_.empty()) unfolded_.insert(GetClipLibrary().Root()->Path);
    FillTree();
}

void TClipLibPanel::FillTree() {
    TClipLibFolder* root = GetClipLibrary().Root();
    if (!root) return;
    // The folders above the shown one are unfolded so that its row exists and can be selected. The
    // shown folder itself is not, which lets it be folded while it stays selected.
    for (const TClipLibFolder* up = folder_ ? folder_->Parent : nullptr; up; up = up->Parent) unfolded_.insert(up->Path);
    std::vector<TBoardListBox::TRow> rows;
    std::vector<int> depths;
    AddFolderRows(*root, 0, unfolded_, rows, depths);
    rowDepths_ = std::move(depths);
    folders_->SetRows(rows, AnsiString());
    folders_->Invalidate();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (folder_ && rows[i].Object == reinterpret_cast<std::intptr_t>(folder_)) {
            // The row is selected only when it is not the current one, so a refill that leaves the
            // selection in place does not select it again.
            if (folders_->ItemIndex() != static_cast<int>(i)) folders_->SelectRow(static_cast<int>(i));
            return;
        }
    }
}

bool TClipLibPanel::FolderUnfolded(const TClipLibFolder& folder) const { return unfolded_.count(folder.Path) != 0; }

// The left edge of a row's folding mark, measured from the row's own left edge. At 96 dpi depth 2
// gives 24 pixels; a row without a known depth counts as depth 0. Drawing and mouse presses both
// use it, so the mark is hit where it is seen.
int TClipLibPanel::MarkLeft(int row) const {
    const int depth = row >= 0 && row < static_cast<int>(rowDepths_.size()) ? rowDepths_[std::size_t(row)] : 0;
    return ScaleByDpi(TreeIndent) * depth;
}

// Folds or unfolds the row's folder and rebuilds the rows. Returns false, with nothing changed,
// for a row out of range or a folder without subfolders.
bool TClipLibPanel::ToggleFolder(int row) {
    const std::vector<TBoardListBox::TRow>& rows = folders_->RowData();
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    auto* folder = reinterpret_cast<TClipLibFolder*>(rows[std::size_t(row)].Object);
    if (!folder || folder->Subfolders.empty()) return false;
    if (FolderUnfolded(*folder)) {
        unfolded_.erase(folder->Path);
        // Folding away the shown folder shows the folded one.
        for (const TClipLibFolder* up = folder_ ? folder_->Parent : nullptr; up; up = up->Parent) {
            if (up == folder) {
                // Without this step FillTree would undo the folding: it unfolds every folder above
                // the shown one, and the folder just folded would be among them.
                ShowFolder(folder);
                break;
            }
        }
    } else {
        unfolded_.insert(folder->Path);
    }
    FillTree();
    return true;
}

bool TClipLibPanel::FolderKey(WPARAM key) {
    const int row = folders_->ItemIndex();
    const auto* folder = row >= 0 && row < static_cast<int>(folders_->RowData().size())
                             ? reinterpret_cast<const TClipLibFolder*>(folders_->RowData()[std::size_t(row)].Object)
                             : nullptr;
    if (!folder) return false;
    // A path can be in the set although its folder has no subfolders, the root of an empty library
    // for instance. Such a folder counts as folded, so the left arrow goes to its parent.
    const bool unfolded = FolderUnfolded(*folder) && !folder->Subfolders.empty();
    switch (key) {
        case VK_RIGHT:
        case VK_ADD:
            if (!unfolded) ToggleFolder(row);
            return true;
        case VK_SUBTRACT: if (unfolded) ToggleFolder(row); return true;
        // The left arrow folds an open folder first and moves to the parent on the next press. On
        // a folded root it does nothing, but the key still counts as handled.
        case VK_LEFT:
            if (unfolded) {
                ToggleFolder(row);
            } else if (folder->Parent) {
                ShowFolder(folder->Parent);
            }
            return true;
        default: return false;
    }
}

// Shows the folder of the recent clip and selects the clip there. If the library has no folder for
// it, the current folder stays, or else the root is taken, so one of them must exist.
void TClipLibPanel::SelectRecentClip() {
    TClipLibrary& library = GetClipLibrary();
    const AnsiString recent = Options.ClipLib.RecentClip;
    TClipLibFolder* folder = library.FolderOfClip(recent);
    if (!folder) folder = folder_ ? folder_ : library.Root();
    folder_ = folder;
    FillTree();
    FillList();
    // A clip's path is its folder's path followed by the file name, so cutting off the folder's
    // length leaves the name: with a folder path of 10 characters and a clip path of 18, the last
    // 8 are looked up.
    int row = recent.size() > folder->Path.size() ? folder->IndexOfFile(recent.substr(folder->Path.size())) : -1;
    if (row < 0 && !folder->Files.empty()) row = 0;
    clips_->SelectRow(row);
    // Writes the row that was really selected back to RecentClip. A clip that was not found is
    // thereby replaced by the folder's first one, or by an empty path when the folder has no
    // clips.
    SelectionChanged();
    Layout();
}

// Switches to the folder and selects its first clip, which also becomes the recent clip. FillList
// has to come before SelectionChanged, whose Layout call uses the thumbnail mode that FillList
// decides. A null folder changes nothing.
void TClipLibPanel::ShowFolder(TClipLibFolder* folder) {
    if (!folder) return;
    folder_ = folder;
    FillTree();
    FillList();
    clips_->SelectRow(folder->Files.empty() ? -1 : 0);
    SelectionChanged();
}

// Refills the clip list from folder_ and decides between names and thumbnails. Thumbnails need an
// image or symbol folder, at least one file and the option; the check box is hidden where they
// could not apply. The column count is left to Layout, so callers must see that it runs
// afterwards.
void TClipLibPanel::FillList() {
    const bool pictures = folder_ && (folder_->IsInImagesFolder() || folder_->IsInSymbolsFolder());
    thumbnailMode_ = pictures && !folder_->Files.empty() && (Options.ClipLib.Flags & ClipThumbnailsFlag) != 0;
    thumbnails_->SetVisible(pictures && !folder_->Files.empty());
    const int square = TInlinePreviewCache::PreviewSize() - (folder_ && folder_->IsInSymbolsFolder() ? ScaleByDpi(8) : 0);
    clips_->ItemHeight = thumbnailMode_ ? square + ScaleByDpi(2) : ScaleByDpi(18);
    std::vector<TBoardListBox::TRow> rows;
    if (folder_) {
        // Numbers start at 1 so that a file's object differs from 0, which HasSelectedClip and the
        // handlers read as no clip.
        for (std::size_t i = 0; i < folder_->Files.size(); ++i)
            rows.push_back({ClipDisplayName(folder_->Files[i].Name), static_cast<std::intptr_t>(i + 1)});
    }
    clips_->SetRows(rows, "(No clips in this folder)");
    clips_->Invalidate();
}

bool TClipLibPanel::HasSelectedClip() const { return folder_ && clips_->SelectedObject() > 0; }

// The clip after the selected one or, for the last, the one before it. With three files, index 0
// gives file 1 and index 2 also gives file 1; a folder's single clip gives an empty path.
AnsiString TClipLibPanel::NeighbourClip() const {
    if (!HasSelectedClip()) return AnsiString();
    const std::size_t index = std::size_t(clips_->SelectedObject() - 1);
    if (index + 1 < folder_->Files.size()) return folder_->FilePath(folder_->Files[index + 1]);
    if (index > 0 && index - 1 < folder_->Files.size()) return folder_->FilePath(folder_->Files[index - 1]);
    return AnsiString();
}

// Makes the list's selection the recent clip, empty when no clip is selected, and asks for an
// update of the board's commands only if the path really changed.
void TClipLibPanel::SelectionChanged() {
    const std::intptr_t object = clips_->SelectedObject();
    AnsiString recent;
    if (folder_ && object > 0 && std::size_t(object) <= folder_->Files.size())
        recent = folder_->FilePath(folder_->Files[std::size_t(object - 1)]);
    if (recent != Options.ClipLib.RecentClip) {
        Options.ClipLib.RecentClip = recent;
        BoardRequestUIUpdate();
    }
    Layout();
    // Tested after Layout on purpose: a changed rectangle has already had the new clip drawn
    // there, and previewedFile_ then matches. Otherwise the flag is raised and the possibly slow
    // loading is left to a later RefreshPreview.
    if (Options.ClipLib.RecentClip != previewedFile_) previewRequested_ = true;
}

void TClipLibPanel::RefreshPreview() {
    // Loading a document clip shows progress, which lays the board out
    // again: that layout must not start another load.
    if (refreshingPreview_) return;
    refreshingPreview_ = true;
    // Cleared before the image is made, so that a request raised while a clip loads is not lost.
    // The bars come after the image because they depend on its final size.
    previewRequested_ = false;
    RefreshPreviewImage();
    PlacePreviewBars();
    refreshingPreview_ = false;
    Invalidate();
}

// Makes preview_ for the recent clip. The name is recorded first, even if nothing can be drawn, so
// that a clip that fails to load is not requested again and again. With the pane or the preview
// off the bitmap is emptied, and Paint then skips it.
void TClipLibPanel::RefreshPreviewImage() {
    previewedFile_ = Options.ClipLib.RecentClip;
    previewShown_ = false;
    const int w = imageRect_.right - imageRect_.left, h = imageRect_.bottom - imageRect_.top;
    if (!paneShown_ || (Options.ClipLib.Flags & ClipPreviewFlag) == 0 || w <= 0 || h <= 0) {
        preview_->SetSize(0, 0);
        return;
    }
    preview_->SetPixelFormat(TPixelFormat::pf24bit);
    preview_->SetSize(w, h);
    const AnsiString& file = previewedFile_;
    if (!file.empty() && folder_) {
        // Pictures are drawn from the file itself. Other clips in an image or symbol folder use
        // the square from the inline preview cache, and the rest are laid out as documents, with
        // the "Tables" folder getting the table layout.
        if (IsPictureClip(file)) {
            previewShown_ = DrawPictureClip(file, *preview_);
        } else if (folder_->IsInImagesFolder() || folder_->IsInSymbolsFolder()) {
            TBitmap square;
            GetInlinePreviewCache().GetPreview(file, *folder_, square);
            FillClipImage(*preview_, GetSysColor(COLOR_WINDOW));
            preview_->Canvas().Draw((w - square.Width()) / 2, (h - square.Height()) / 2, square);
            previewShown_ = true;
        } else {
            previewShown_ = DrawDocumentClip(file, folder_->IsInRootSubfolder("Tables"), *preview_);
        }
    }
    // Both drawing functions fail before they touch the image's size, so w and h still fit the
    // bitmap and the text is centred correctly. previewShown_ stays false, which also keeps the
    // scroll bars away.
    if (!previewShown_) {
        FillClipImage(*preview_, GuiColors().PanelFace);
        HDC dc = preview_->Canvas().Handle();
        SelectObject(dc, GetDialogFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GuiColors().Text);
        const AnsiString none = "(None)";
        SIZE extent{0, 0};
        GetTextExtentPoint32(dc, none.data(), static_cast<int>(none.size()), extent);
        ExtTextOut(dc, (w - extent.cx) / 2, (h - extent.cy) / 2, 0, nullptr, none.data(),
                   static_cast<int>(none.size()), nullptr);
    }
}

// Opens a clip at its full size in the picture preview. A document shows its whole first page with
// margins, and a table its normal page too, unlike in the pane. An empty path or a failed load
// shows nothing.
void ShowClipLarge(const AnsiString& file) {
    if (file.empty()) return;
    std::unique_ptr<TBitmap> large = IsPictureClip(file) ? LoadClipPicture(file) : RenderFirstPage(file);
    if (large) ShowPicturePreview(*large);
}

void TClipLibPanel::ShowLargePreview() { ShowClipLarge(Options.ClipLib.RecentClip); }

// Places the controls from top to bottom. At 96 dpi and a height of 500 the tree gets 26 %, 130
// pixels; the list starts at 168 with 330 left. With the preview on, 117 + 5 go to the pane, so
// the list keeps 208 and the pane runs from 381 to 498, a margin above the bottom.
void TClipLibPanel::Layout() {
    const int m = ScaleByDpi(Margin);
    const int caption = ScaleByDpi(CaptionHeight);
    const int w = std::max(0, Width() - 2 * m);
    const int treeHeight = Height() * 26 / 100;
    folders_->SetBounds(m, caption, w, treeHeight);
    listTop_ = caption + treeHeight + m;
    const int listY = listTop_ + caption;
    int listHeight = std::max(0, Height() - listY - m);
    const bool symbols = folder_ && folder_->IsInSymbolsFolder();
    const bool previewOn = (Options.ClipLib.Flags & ClipPreviewFlag) != 0;
    const bool wasShown = paneShown_;
    const RECT wasImage = imageRect_;
    paneShown_ = listHeight >= ScaleByDpi(PaneMinListHeight) && folder_ && !folder_->Files.empty() &&
                 !((Options.ClipLib.Flags & ClipThumbnailsFlag) != 0 && symbols);
    // The room test above uses the list's height before the pane is taken off. At the least height
    // of 190 design pixels, a pane with preview leaves the list 190 - 122 = 68.
    const int pane = ScaleByDpi(previewOn ? PaneHeightWithPreview : PaneHeight);
    if (paneShown_) listHeight -= pane + ScaleByDpi(PaneGap);
    // Thumbnails stand in as many columns of their width as the list
    // holds, rounded.
    clips_->Columns = thumbnailMode_ ? std::max(1, static_cast<int>(std::lround(
                                                       double(w) / ScaleByDpi(symbols ? SymbolColumnWidth
                                                                                      : ThumbnailColumnWidth))))
                                     : 1;
    clips_->ColumnScrollBar = thumbnailMode_;
    clips_->SetBounds(m, listY, w, listHeight);
    const int boxWidth = ScaleByDpi(90);
    thumbnails_->SetBounds(std::max(m, Width() - m - boxWidth), listTop_, boxWidth, caption);
    const int paneTop = listY + listHeight + ScaleByDpi(PaneGap);
    const int side = ScaleByDpi(PreviewButtonSide);
    showPreview_->SetVisible(paneShown_);
    previewButton_->SetVisible(paneShown_);
    showPreview_->SetBounds(m, paneTop, ScaleByDpi(ShowPreviewBoxWidth), caption);
    previewButton_->SetBounds(std::max(m, Width() - m - side), paneTop, side, side);
    // The image starts below the button and is inset by 2 pixels, which leaves room for the frame
    // Paint draws one pixel outside it. An empty rectangle stands for no image.
    imageRect_ = paneShown_ && previewOn ? RECT{m + 2, paneTop + side + 2, m + w - 2, paneTop + pane - 2}
                                         : RECT{0, 0, 0, 0};
    // Layout runs on every selection and resize, while drawing a preview may load a whole
    // document. So the preview is made again only when the pane or its rectangle has changed.
    if (paneShown_ != wasShown || imageRect_.left != wasImage.left || imageRect_.top != wasImage.top ||
        imageRect_.right != wasImage.right || imageRect_.bottom != wasImage.bottom) RefreshPreview();
    Invalidate();
}

// The part of the image rectangle not covered by scroll bars. It reads the bars' own positions, so
// it is right once PlacePreviewBars has run for the current rectangle.
RECT TClipLibPanel::PreviewViewRect() const {
    RECT view = imageRect_;
    if (vbar_->Visible()) view.right = vbar_->Left();
    if (hbar_->Visible()) view.bottom = hbar_->Top();
    return view;
}

void TClipLibPanel::PlacePreviewBars() {
    const int w = imageRect_.right - imageRect_.left, h = imageRect_.bottom - imageRect_.top;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const bool shown = previewShown_ && w > bar && h > bar;
    // Finds the bars from the image's size as DrawDocumentClip did from the content's. With a 200
    // x 100 pane and a bar of 17, an image of 183 x 120 needs the vertical bar only, as 183 still
    // fits beside it; one of 190 x 120 needs both.
    const bool tall = shown && preview_->Height() > h - (preview_->Width() > w ? bar : 0);
    const bool wide = shown && preview_->Width() > w - (tall ? bar : 0);
    const int viewW = w - (tall ? bar : 0), viewH = h - (wide ? bar : 0);
    vbar_->SetVisible(tall);
    hbar_->SetVisible(wide);
    if (tall) {
        vbar_->SetBounds(imageRect_.right - bar, imageRect_.top, bar, viewH);
        vbar_->SetScrollPage(viewH);
        // Each refresh starts at the top. The range ends at the last pixel row and the page is the
        // visible height: with an image of 120 and a view of 83, Windows stops the thumb at 119 -
        // 83 + 1 = 37, where the last row is just in view.
        vbar_->SetParams(0, 0, preview_->Height() - 1);
        vbar_->LargeChange = viewH;
    }
    if (wide) {
        hbar_->SetBounds(imageRect_.left, imageRect_.bottom - bar, viewW, bar);
        hbar_->SetScrollPage(viewW);
        hbar_->SetParams(0, 0, preview_->Width() - 1);
        hbar_->LargeChange = viewW;
    }
}

// Draws what the child controls do not: the two captions, the visible part of the preview and its
// frame. The second caption uses listTop_, so Layout must have run before.
void TClipLibPanel::Paint(HDC dc) {
    FillRectColor(dc, ClientRect(), GuiColors().PanelFace);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GuiColors().Text);
    SelectObject(dc, GetDialogFont());
    const int x = ScaleByDpi(Margin);
    const int y = ScaleByDpi(2);
    const AnsiString folders = "Clip folders:";
    const AnsiString clips = "Clips:";
    ExtTextOut(dc, x, y, 0, nullptr, folders.data(), static_cast<int>(folders.size()), nullptr);
    ExtTextOut(dc, x, listTop_ + y, 0, nullptr, clips.data(), static_cast<int>(clips.size()), nullptr);
    if (preview_->Width() > 0 && imageRect_.right > imageRect_.left) {
        TCanvas canvas(dc);
        const RECT view = PreviewViewRect();
        // How far the bars have scrolled the image.
        const int x = hbar_->Visible() ? static_cast<int>(hbar_->Position()) : 0;
        const int y = vbar_->Visible() ? static_cast<int>(vbar_->Position()) : 0;
        // The copy is limited to what is left of the image past the scroll position, so no pixels
        // beyond the bitmap's edge are read.
        const int w = std::min<int>(view.right - view.left, preview_->Width() - x);
        const int h = std::min<int>(view.bottom - view.top, preview_->Height() - y);
        if (w > 0 && h > 0)
            canvas.CopyRect(RECT{view.left, view.top, view.left + w, view.top + h}, preview_->Canvas(),
                            RECT{x, y, x + w, y + h});
        const RECT frame{imageRect_.left - 1, imageRect_.top - 1, imageRect_.right + 1, imageRect_.bottom + 1};
        canvas.Brush.Color = GuiColors().Edge;
        canvas.FrameRect(frame);
    }
}

void TClipLibPanel::CreateParams(TCreateParams& params) {
    TBoardPage::CreateParams(params);
    // Windows sends WM_LBUTTONDBLCLK only to windows of a class with this style; without it the
    // double click handled in WndProc would arrive as two plain presses.
    params.ClassStyle |= CS_DBLCLKS;
}

void TClipLibPanel::WndProc(TMessage& message) {
    // A hidden pane has an empty rectangle, which contains no point, so a double click then goes
    // on to the base class.
    if (message.Msg == WM_LBUTTONDBLCLK &&
        PtInRect(imageRect_, POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)})) {
        ShowLargePreview();
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_SIZE) {
        // The base class handles the new size first, since Layout reads Width and Height.
        TBoardPage::WndProc(message);
        Layout();
        return;
    }
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TBoardPage::WndProc(message);
}
