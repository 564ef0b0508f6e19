/*
 * Fills a list box with the path to one folder and that folder's subfolders, and reopens it at
 * whichever row is double-clicked. SetFolder rebuilds everything from the folder and root;
 * folders_ grows in step with the rows, which is how SelectedFolder turns a row into a path.
 */
#include "foundation/controls/FolderListBox.h"

#include <algorithm>

#include "platform/rtl/PathParts.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"

TFolderListBox::TFolderListBox() {
    OnDblClick = [this](TListBox&) { OpenSelected(); };
}

void TFolderListBox::SetFolder(const AnsiString& folder, const AnsiString& root) {
    root_ = PathWithoutFolderEnd(root);
    folders_.clear();
    open_.clear();
    Clear();
    if (root_.empty()) return;
    // The deepest part of the folder that exists, on the drive.
    AnsiString open = PathWithoutFolderEnd(folder);
    // The match must end at a separator: the root "/mnt/c" accepts "/mnt/c/a" but not "/mnt/cd".
    // The root "/" ends in its own separator and needs no such test.
    const bool onDrive = open.size() >= root_.size() && open.compare(0, root_.size(), root_) == 0 &&
                         (open.size() == root_.size() || root_ == "/" || open[root_.size()] == PathDelim);
    if (!onDrive) open = root_;
    // Drops one name at a time from the end until a folder exists, and stops at the root at the
    // latest.
    while (open.size() > root_.size() && !DirectoryExists(open))
        open = PathWithoutFolderEnd(open.substr(0, open.find_last_of(PathDelim) + 1));
    open_ = open;
    // The drive and each folder down to the open one, a step further in.
    std::vector<AnsiString> path{root_};
    // With the root "/mnt/c" and "/mnt/c/a/b" open, the path becomes "/mnt/c", "/mnt/c/a" and
    // "/mnt/c/a/b".
    for (std::size_t at = root_.size(); at < open.size();) {
        if (open[at] == PathDelim) ++at;
        const std::size_t end = std::min(open.find(PathDelim, at), open.size());
        path.push_back(open.substr(0, end));
        at = end;
    }
    int depth = 0;
    for (const AnsiString& part : path) {
        folders_.push_back(part);
        AddItem(AnsiString(static_cast<std::size_t>(depth) * 3, ' ') +
                (depth == 0 ? part : part.substr(part.find_last_of(PathDelim) + 1)));
        ++depth;
    }
    std::vector<AnsiString> subfolders;
    TSearchRec rec;
    // For "/" the base is empty, so the paths built from it start with one separator and not two.
    const AnsiString base = open == "/" ? AnsiString() : open;
    for (bool found = FindFirst(base + "/*", faDirectory, rec); found; found = FindNext(rec))
        if ((rec.Attr & faDirectory) != 0) subfolders.push_back(rec.Name);
    FindClose(rec);
    std::sort(subfolders.begin(), subfolders.end(),
              [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
    for (const AnsiString& name : subfolders) {
        folders_.push_back(base + PathDelim + name);
        AddItem(AnsiString(static_cast<std::size_t>(depth) * 3, ' ') + name);
    }
    // Selects the open folder, the last row of the path and the one just above its subfolders.
    SetItemIndex(static_cast<int>(path.size()) - 1);
}

AnsiString TFolderListBox::SelectedFolder() const {
    const int row = ItemIndex();
    return row >= 0 && row < static_cast<int>(folders_.size()) ? folders_[static_cast<std::size_t>(row)] : AnsiString();
}

void TFolderListBox::OpenSelected() {
    // A copy: listing clears the rows.
    const AnsiString folder = SelectedFolder();
    if (folder.empty()) return;
    SetFolder(folder, root_);
    if (OnChange) OnChange(*this);
}
