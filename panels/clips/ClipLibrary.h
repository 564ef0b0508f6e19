#pragma once
// The clip library: the folder tree below "Clip Library" of the data
// folder, scanned into memory. A rescan compares the new tree with the one
// held and keeps the old folder objects when only files changed, so that
// whoever points at a folder (the Clip Library page's folder rows) stays
// valid. One library serves the program (GetClipLibrary); whoever adds,
// renames or deletes clips marks it changed so the page rescans.

#include <memory>

#include "panels/clips/ClipLibFolder.h"

// What a rescan found.
enum : Byte {
    crUnchanged = 0,
    crFilesChanged = 1,
    crStructureChanged = 2,
};

class TClipLibrary {
public:
    // The library's root folder (the "ClipLib" options' folder).
    static AnsiString RootPath();

    // Scans the tree again: crStructureChanged (no tree yet, or a folder
    // added, removed or renamed; the old folders are gone),
    // crFilesChanged (the old folders stay and take the new file lists)
    // or crUnchanged. After a change the previews of changed files go.
    Byte Rescan();
    // Nullptr before the first rescan.
    TClipLibFolder* Root() const { return root_.get(); }
    // The folder that holds the clip (a full path), or nullptr.
    TClipLibFolder* FolderOfClip(const AnsiString& clip) const;

    // Something may have changed on disk: the next refresh rescans.
    bool MaybeChanged = true;
    // Counted up by every rescan that found the folders (resp. anything)
    // changed, so that whoever shows the library sees what another
    // rescan found.
    Integer StructureChanges = 0;
    Integer Changes = 0;

private:
    std::unique_ptr<TClipLibFolder> root_;
};

TClipLibrary& GetClipLibrary();
// Marks the program's clip library for a rescan at the next refresh.
void MarkClipLibraryChanged();
