#pragma once
// The Clip Library page of the Control Board: the library's folders as a
// tree (the root unfolded at first, the others folded; a folder with
// subfolders shows "+" or "-" before its name: a click on it, a double
// click, Enter, Right and Left fold and unfold, Left on a folded folder
// goes to its parent) over the clips of the chosen folder (their names
// without extension after the picture of their file type, an icon file's
// after its own picture, a name cut off shown whole in a hint; in "Images"
// and "Symbols", with "Thumbnails" ticked ("ClipLib" "Flags" bit 0), their
// preview squares in a grid of columns), and, while the page is tall
// enough, a preview pane under the
// list: "Show preview" ("Flags" bit 1) shows the chosen clip there (a
// picture shrunk to fit, at the screen's resolution, a document clip of
// "Images" or "Symbols" its
// preview square, another document clip its first page's content at
// 100 %, scrolled by the pane's bars where it is larger than the pane, an
// unreadable clip "(None)"), drawn at the main window's idle
// step after the choice, and the Preview button (or a double click on the
// preview) shows it large (a document's first page). The chosen clip is the program's recent clip
// ("ClipLib" "RecentClip"), on which the clip commands act: a double click
// or Enter inserts it (5200), Delete deletes it (5205), and dragged into a
// document window it goes in there. Each refresh rescans the library when
// it may have changed and then chooses the recent clip's folder and row
// again.

#include <memory>
#include <set>
#include <vector>

#include "panels/board/BoardPage.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"

class TBitmap;
class TBoardListBox;
class TButton;
class TCheckBox;
class TScrollBar;
class TClipIconCache;
class TClipLibFolder;

// The clip shown large in the picture preview window (a document clip's
// first page, a picture at its size); a clip that cannot be read shows
// nothing.
void ShowClipLarge(const AnsiString& file);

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
    // Whether the folder's subfolders show in the tree.
    bool FolderUnfolded(const TClipLibFolder& folder) const;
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
    // The pane's scroll bars (shown for an image larger than the pane).
    TScrollBar& PreviewVertBar() { return *vbar_; }
    TScrollBar& PreviewHorzBar() { return *hbar_; }
    // Whether the image shows a clip (not "(None)").
    bool PreviewShown() const { return previewShown_; }
    // Draws the recent clip into the preview pane's image.
    void RefreshPreview();
    // Whether another clip was chosen since the preview was drawn: the main
    // window's idle step draws it then, so that moving through the clips
    // loads only the one the choice rests on.
    bool PreviewRequested() const { return previewRequested_; }

    void WndProc(TMessage& message) override;

protected:
    // Double clicks reach the page: one on the preview shows the clip large.
    void CreateParams(TCreateParams& params) override;

private:
    void RebuildTree();
    // The tree's rows again, the shown folder's ancestors unfolded and its
    // row selected.
    void FillTree();
    // Folds or unfolds the folder of the row; false when it has no
    // subfolders.
    bool ToggleFolder(int row);
    bool FolderKey(WPARAM key);
    // Where a row's folding mark lies across the tree.
    int MarkLeft(int row) const;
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
    // The pane's bars, shown where the image is larger than the pane.
    void PlacePreviewBars();
    // The part of the pane the image shows in (less its bars).
    RECT PreviewViewRect() const;
    // The recent clip shown large in the picture preview window.
    void ShowLargePreview();

    std::unique_ptr<TBoardListBox> folders_;
    std::unique_ptr<TBoardListBox> clips_;
    std::unique_ptr<TCheckBox> thumbnails_;
    std::unique_ptr<TCheckBox> showPreview_;
    std::unique_ptr<TButton> previewButton_;
    std::unique_ptr<TScrollBar> hbar_;
    std::unique_ptr<TScrollBar> vbar_;
    std::unique_ptr<TBitmap> preview_;
    bool thumbnailMode_ = false;
    bool paneShown_ = false;
    bool previewShown_ = false;
    bool refreshingPreview_ = false;
    bool previewRequested_ = false;
    AnsiString previewedFile_;
    RECT imageRect_{0, 0, 0, 0};
    TClipLibFolder* folder_ = nullptr;
    // The depth of each tree row's folder; the unfolded folders' paths.
    std::vector<int> rowDepths_;
    std::set<AnsiString> unfolded_;
    // The pictures before the clips' names.
    std::unique_ptr<TClipIconCache> icons_;
    int listTop_ = 0;
    // The library's change counts the page shows.
    Integer shownStructure_ = -1;
    Integer shownChanges_ = -1;
};
