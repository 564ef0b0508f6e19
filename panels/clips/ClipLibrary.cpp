/*
 * Each rescan builds a fresh tree from disk and compares it with the held one to decide which
 * folder objects survive. When just the file lists differ, they move into the old folders, so
 * pointers to those stay good; a tree of another shape replaces the old one whole. The counters
 * rise and stale previews go once the held tree is up to date.
 */
#include "panels/clips/ClipLibrary.h"

#include "foundation/system/FilesAndSystem.h"
#include "foundation/settings/Options.h"
#include "panels/clips/InlinePreviewCache.h"

namespace {

// Pairs subfolders by index, which works because both lists are sorted by name. A difference in
// shape ends the walk at once; a difference in files is just remembered, since a later subfolder
// may still differ in shape.
Byte Compare(const TClipLibFolder& fresh, const TClipLibFolder& old) {
    if (!SameTextNoCase(fresh.Path, old.Path) || fresh.Subfolders.size() != old.Subfolders.size())
        return crStructureChanged;
    Byte result = fresh.Files == old.Files ? crUnchanged : crFilesChanged;
    for (std::size_t i = 0; i < fresh.Subfolders.size(); ++i) {
        const Byte sub = Compare(*fresh.Subfolders[i], *old.Subfolders[i]);
        if (sub == crStructureChanged) return sub;
        if (sub == crFilesChanged) result = crFilesChanged;
    }
    return result;
}

// The trees have the same shape: the old folders take the new file lists.
void MoveFiles(TClipLibFolder& fresh, TClipLibFolder& old) {
    old.Files = std::move(fresh.Files);
    for (std::size_t i = 0; i < fresh.Subfolders.size(); ++i) MoveFiles(*fresh.Subfolders[i], *old.Subfolders[i]);
}

}  // namespace

AnsiString TClipLibrary::RootPath() {
    AnsiString root = Options.ClipLib.Folder;
    if (!root.empty() && root.back() != PathDelim) root += PathDelim;
    return root;
}

Byte TClipLibrary::Rescan() {
    MaybeChanged = false;
    auto fresh = std::make_unique<TClipLibFolder>(nullptr);
    // Without a library folder there is no library: an empty path would
    // scan, and make folders in, the file system's root.
    if (!RootPath().empty()) fresh->Scan(RootPath());
    Byte result = crStructureChanged;
    if (root_) result = Compare(*fresh, *root_);
    if (result == crFilesChanged) MoveFiles(*fresh, *root_);
    if (result == crStructureChanged) {
        root_ = std::move(fresh);
        ++StructureChanges;
    }
    if (result != crUnchanged) ++Changes;
    // Has to come after root_ took the new times, because the previews are judged by them.
    if (result != crUnchanged) GetInlinePreviewCache().DropStalePreviews(*root_);
    return result;
}

TClipLibFolder* TClipLibrary::FolderOfClip(const AnsiString& clip) const {
    const std::size_t slash = clip.find_last_of(PathDelim);
    if (!root_ || slash == AnsiString::npos) return nullptr;
    // The delimiter stays on, as folder paths end with it.
    return root_->FindFolder(clip.substr(0, slash + 1));
}

TClipLibrary& GetClipLibrary() {
    static TClipLibrary library;
    return library;
}

void MarkClipLibraryChanged() { GetClipLibrary().MaybeChanged = true; }
