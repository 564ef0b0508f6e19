#pragma once
// The Clip Library page of the Control Board: the library's folders (one
// row per folder, indented by depth, the root first) over the clips of the
// chosen folder (their names without extension; in "Images" and "Symbols",
// with "Thumbnails" ticked ("ClipLib" "Flags" bit 0), their preview squares
// in a grid of columns), and, while the page is tall enough, a preview pane
// under the list: "Show preview" ("Flags" bit 1) shows the chosen clip
// there (a picture shrunk to fit, a document clip of "Images" or "Symbols"
// its preview square; other clips "(None)"), and the Preview button shows
// it large (a document's first page). The chosen clip is the
// program's recent clip ("ClipLib" "RecentClip"), on which the clip
// commands act: a double click or Enter inserts it (5200), Delete deletes
// it (5205), and dragged into a document window it goes in there. Each refresh rescans the library when it may have changed and
// then chooses the recent clip's folder and row again.

#include <memory>

#include "panels/board/BoardPage.h"
#include "platform/rtl/Strings.h"

class TBitmap;
class TBoardListBox;
class TButton;
class TCheckBox;
class TClipLibFolder;

class TClipLibPanel : public TBoardPage {
public:
    TClipLibPanel();
    ~TClipLibPanel() override;

    void Fill(TDoc& doc) override;
    // Rescans when the library may have changed and shows it again.
    void Refresh();

    // The folder whose clips the list shows, or nullptr before the first
    // refresh.
    TClipLibFolder* CurrentFolder() const { return folder_; }
    // Shows the folder (the recent clip becomes its first clip).
    void ShowFolder(TClipLibFolder* folder);
    // Whether a clip of the list is chosen.
    bool HasSelectedClip() const;
    // The clip that follows the chosen one in the list, else the one
    // before; empty when it is the only one.
    AnsiString NeighbourClip() const;

    TBoardListBox& Folders() { return *folders_; }
    TBoardListBox& Clips() { return *clips_; }
    TCheckBox& Thumbnails() { return *thumbnails_; }
    TCheckBox& ShowPreview() { return *showPreview_; }
    TButton& PreviewButton() { return *previewButton_; }
    // Whether the clips show as previews.
    bool ThumbnailMode() const { return thumbnailMode_; }
    // Whether the preview pane is laid out under the list.
    bool PreviewPaneShown() const { return paneShown_; }
    // The preview pane's image and where it shows on the page; the image
    // is empty while the pane or "Show preview" is off.
    const TBitmap& PreviewImage() const { return *preview_; }
    RECT PreviewImageRect() const { return imageRect_; }
    // Whether the image shows a clip (not "(None)").
    bool PreviewShown() const { return previewShown_; }
    // Draws the recent clip into the preview pane's image.
    void RefreshPreview();

    void WndProc(TMessage& message) override;

private:
    void RebuildTree();
    void FillList();
    // RecentClip follows the list's selection.
    void SelectionChanged();
    // The chosen clip dragged (the "Drag & Drop" option on): the drag offers
    // only the clip-library type, which this program's document windows
    // take.
    void DragClip();
    // Chooses the recent clip's folder and row.
    void SelectRecentClip();
    void Layout();
    void Paint(HDC dc);
    void RefreshPreviewImage();
    // The recent clip shown large in the picture preview window.
    void ShowLargePreview();

    std::unique_ptr<TBoardListBox> folders_;
    std::unique_ptr<TBoardListBox> clips_;
    std::unique_ptr<TCheckBox> thumbnails_;
    std::unique_ptr<TCheckBox> showPreview_;
    std::unique_ptr<TButton> previewButton_;
    std::unique_ptr<TBitmap> preview_;
    bool thumbnailMode_ = false;
    bool paneShown_ = false;
    bool previewShown_ = false;
    bool refreshingPreview_ = false;
    AnsiString previewedFile_;
    RECT imageRect_{0, 0, 0, 0};
    TClipLibFolder* folder_ = nullptr;
    int listTop_ = 0;
    // The library's change counts the page shows.
    Integer shownStructure_ = -1;
    Integer shownChanges_ = -1;
};
