#include "panels/board/ClipLibPage.h"

#include <algorithm>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

namespace {

constexpr Integer cmInsertClip = 5200;
constexpr Integer cmDeleteClip = 5205;
// The caption lines' height and the margin, in design pixels.
constexpr int CaptionHeight = 18;
constexpr int Margin = 2;
// "ClipLib" "Flags": thumbnails wanted.
constexpr Byte ClipThumbnailsFlag = 0x01;
constexpr int ClipNameGap = 5;
// "Edit" "Flags": "Drag & Drop".
constexpr Integer EditDragAndDropFlag = 0x1;

void AddFolderRows(TClipLibFolder& folder, int depth, std::vector<TBoardListBox::TRow>& rows) {
    rows.push_back({AnsiString(std::size_t(depth) * 4, ' ') + folder.Name, reinterpret_cast<std::intptr_t>(&folder)});
    for (const auto& sub : folder.Subfolders) AddFolderRows(*sub, depth + 1, rows);
}

}  // namespace

TClipLibPanel::TClipLibPanel()
    : folders_(std::make_unique<TBoardListBox>()),
      clips_(std::make_unique<TBoardListBox>()),
      thumbnails_(std::make_unique<TCheckBox>()) {
    folders_->SetParent(this);
    clips_->SetParent(this);
    thumbnails_->SetParent(this);
    thumbnails_->SetCaption("Thumbnails");
    thumbnails_->SetChecked((Options.ClipLib.Flags & ClipThumbnailsFlag) != 0);
    thumbnails_->OnClick = [this](TCheckBox& box) {
        if (box.Checked()) Options.ClipLib.Flags |= ClipThumbnailsFlag;
        else Options.ClipLib.Flags &= static_cast<Byte>(~ClipThumbnailsFlag);
        const int row = clips_->ItemIndex();
        FillList();
        clips_->SelectRow(row);
        Layout();
    };
    auto plainRow = clips_->OnDrawItem;
    clips_->OnDrawItem = [this, plainRow](TListBox& box, HDC dc, int index, const RECT& rect, bool selected) {
        const std::intptr_t object = index >= 0 && index < static_cast<int>(clips_->RowData().size())
                                         ? clips_->RowData()[std::size_t(index)].Object
                                         : 0;
        if (!thumbnailMode_ || !folder_ || object <= 0) return plainRow(box, dc, index, rect, selected);
        // The preview square one pixel inside, framed, the name beside it.
        TBitmap preview;
        GetInlinePreviewCache().GetPreview(folder_->FilePath(folder_->Files[std::size_t(object - 1)]), *folder_,
                                           preview);
        const int size = preview.Width();
        TCanvas canvas(dc);
        canvas.Draw(rect.left + 1, rect.top + 1, preview);
        canvas.Brush.Color = GetSysColor(COLOR_BTNSHADOW);
        canvas.FrameRect(RECT{rect.left, rect.top, rect.left + size + 2, rect.top + size + 2});
        const WideString name = Utf8ToWide(clips_->RowData()[std::size_t(index)].Text);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        ExtTextOutW(dc, rect.left + size + 2 + ClipNameGap, rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2,
                    ETO_CLIPPED, &rect, name.data(), static_cast<int>(name.size()), nullptr);
    };
    folders_->OnClick = [this](TListBox&) {
        auto* folder = reinterpret_cast<TClipLibFolder*>(folders_->SelectedObject());
        if (folder && folder != folder_) ShowFolder(folder);
    };
    clips_->TypeAhead = true;
    clips_->OnClick = [this](TListBox&) { SelectionChanged(); };
    clips_->OnActivate = [](TBoardListBox&) { BoardExecute(cmInsertClip); };
    clips_->OnDragStart = [this](TBoardListBox&) { DragClip(); };
    clips_->OnKey = [](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        BoardExecute(cmDeleteClip);
        return true;
    };
}

TClipLibPanel::~TClipLibPanel() = default;

void TClipLibPanel::DragClip() {
    if ((Options.Edit.Flags & EditDragAndDropFlag) == 0 || !HasSelectedClip()) return;
    SelectionChanged();
    if (clips_->HandleAllocated() && GetCapture() == clips_->Handle()) ReleaseCapture();
    // A document window that takes the drop inserts the recent clip.
    DoDragDrop(clips_->Handle(), {{ClipLibraryDragType(), Options.ClipLib.RecentClip}}, DROPEFFECT_COPY);
}

void TClipLibPanel::Fill(TDoc&) { Refresh(); }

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
        SelectRecentClip();
        shownChanges_ = library.Changes;
    }
}

void TClipLibPanel::RebuildTree() {
    std::vector<TBoardListBox::TRow> rows;
    AddFolderRows(*GetClipLibrary().Root(), 0, rows);
    folders_->SetRows(rows, AnsiString());
}

void TClipLibPanel::SelectRecentClip() {
    TClipLibrary& library = GetClipLibrary();
    const AnsiString recent = Options.ClipLib.RecentClip;
    TClipLibFolder* folder = library.FolderOfClip(recent);
    if (!folder) folder = folder_ ? folder_ : library.Root();
    folder_ = folder;
    const std::vector<TBoardListBox::TRow>& rows = folders_->RowData();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(folder)) folders_->SelectRow(static_cast<int>(i));
    }
    FillList();
    int row = recent.size() > folder->Path.size() ? folder->IndexOfFile(recent.substr(folder->Path.size())) : -1;
    if (row < 0 && !folder->Files.empty()) row = 0;
    clips_->SelectRow(row);
    SelectionChanged();
    Layout();
}

void TClipLibPanel::ShowFolder(TClipLibFolder* folder) {
    if (!folder) return;
    folder_ = folder;
    FillList();
    clips_->SelectRow(folder->Files.empty() ? -1 : 0);
    SelectionChanged();
}

void TClipLibPanel::FillList() {
    const bool pictures = folder_ && (folder_->IsInImagesFolder() || folder_->IsInSymbolsFolder());
    thumbnailMode_ = pictures && !folder_->Files.empty() && (Options.ClipLib.Flags & ClipThumbnailsFlag) != 0;
    thumbnails_->SetVisible(pictures && !folder_->Files.empty());
    clips_->ItemHeight = thumbnailMode_ ? TInlinePreviewCache::PreviewSize() + 2 : ScaleByDpi(18);
    std::vector<TBoardListBox::TRow> rows;
    if (folder_) {
        for (std::size_t i = 0; i < folder_->Files.size(); ++i)
            rows.push_back({ClipDisplayName(folder_->Files[i].Name), static_cast<std::intptr_t>(i + 1)});
    }
    clips_->SetRows(rows, "(No clips in this folder)");
    clips_->Invalidate();
}

bool TClipLibPanel::HasSelectedClip() const { return folder_ && clips_->SelectedObject() > 0; }

AnsiString TClipLibPanel::NeighbourClip() const {
    if (!HasSelectedClip()) return AnsiString();
    const std::size_t index = std::size_t(clips_->SelectedObject() - 1);
    if (index + 1 < folder_->Files.size()) return folder_->FilePath(folder_->Files[index + 1]);
    if (index > 0 && index - 1 < folder_->Files.size()) return folder_->FilePath(folder_->Files[index - 1]);
    return AnsiString();
}

void TClipLibPanel::SelectionChanged() {
    const std::intptr_t object = clips_->SelectedObject();
    AnsiString recent;
    if (folder_ && object > 0 && std::size_t(object) <= folder_->Files.size())
        recent = folder_->FilePath(folder_->Files[std::size_t(object - 1)]);
    if (recent != Options.ClipLib.RecentClip) {
        Options.ClipLib.RecentClip = recent;
        BoardRequestUIUpdate();
    }
}

void TClipLibPanel::Layout() {
    const int m = ScaleByDpi(Margin);
    const int caption = ScaleByDpi(CaptionHeight);
    const int w = std::max(0, Width() - 2 * m);
    const int treeHeight = Height() * 26 / 100;
    folders_->SetBounds(m, caption, w, treeHeight);
    listTop_ = caption + treeHeight + m;
    clips_->SetBounds(m, listTop_ + caption, w, std::max(0, Height() - listTop_ - caption - m));
    const int boxWidth = ScaleByDpi(90);
    thumbnails_->SetBounds(std::max(m, Width() - m - boxWidth), listTop_, boxWidth, caption);
    Invalidate();
}

void TClipLibPanel::Paint(HDC dc) {
    FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SelectObject(dc, GetDialogFont());
    const int x = ScaleByDpi(Margin);
    const int y = ScaleByDpi(2);
    const AnsiString folders = "Clip folders:";
    const AnsiString clips = "Clips:";
    ExtTextOut(dc, x, y, 0, nullptr, folders.data(), static_cast<int>(folders.size()), nullptr);
    ExtTextOut(dc, x, listTop_ + y, 0, nullptr, clips.data(), static_cast<int>(clips.size()), nullptr);
}

void TClipLibPanel::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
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
