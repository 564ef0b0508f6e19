#pragma once
// One folder of the clip library as scanned from disk: its clip files
// (names with their last-write time of day) and its subfolders, both
// sorted by name. A rescan reads directory entries and times only, never
// the clips themselves. The root folder has no parent; the folders "Images",
// "Symbols" and "Tables" directly under it hold pictures, single characters
// and quick tables.

#include <memory>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TClipLibFolder;

// The key the caches of clips keep a file under: its full name in lower
// case by the locale's rules.
AnsiString ClipFileKey(const AnsiString& file);

// A clip file of a folder: its name without folder and its last-write time
// of day in milliseconds since midnight (the date is not kept, so a file
// changed at the same time on another day looks unchanged).
struct TClipFile {
    AnsiString Name;
    Integer Time = 0;
    bool operator==(const TClipFile&) const = default;
};

// A hit of a prefix search: a folder (Path ends with the delimiter) or a
// clip's full path, and the folder it came from (observed).
struct TClipMatch {
    AnsiString Path;
    TClipLibFolder* Folder = nullptr;
};

// What a prefix search looks for.
enum : Byte {
    cmClipsEverywhere = 1,  // the clips of every folder
    cmFolders = 2,          // the folders (mode 0 is the same)
    cmClipsOfFolder = 3,    // the clips of one given folder
};

class TClipLibFolder {
public:
    explicit TClipLibFolder(TClipLibFolder* parent) : Parent(parent) {}

    // Fills the folder from disk, recursively: hidden and system entries
    // are left out; unreadable folders read as empty; a link to this folder
    // or to one that holds it is left out (it would never end). The root (no parent)
    // and its "Images" folder are made first when missing.
    void Scan(const AnsiString& path);

    // This folder when its path is the given one (letter case ignored),
    // else the first hit among the subfolders, searched from the last.
    TClipLibFolder* FindFolder(const AnsiString& path);
    // Whether the folder lies in (or is) the folder of that name directly
    // under the root (letter case ignored); false for the root.
    bool IsInRootSubfolder(const AnsiString& name) const;
    bool IsInImagesFolder() const { return IsInRootSubfolder("Images"); }
    bool IsInSymbolsFolder() const { return IsInRootSubfolder("Symbols"); }
    // The clip's full path.
    AnsiString FilePath(const TClipFile& file) const { return Path + file.Name; }
    // The index of the file of that name (letter case ignored), -1 for none.
    int IndexOfFile(const AnsiString& name) const;

    // Adds the folders whose names begin with the prefix (cmFolders), or
    // the clips whose names without extension begin with it (clips of
    // every folder, or only of `folder` for cmClipsOfFolder), letter case
    // ignored, walking this folder and then its subfolders in order.
    void FindByPrefix(const AnsiString& prefix, Byte mode, const TClipLibFolder* folder,
                      std::vector<TClipMatch>& results);

    TClipLibFolder* Parent;
    AnsiString Name;
    AnsiString Path;  // ends with the delimiter
    std::vector<TClipFile> Files;
    std::vector<std::unique_ptr<TClipLibFolder>> Subfolders;

private:
    AnsiString resolved_;  // Path with its links resolved
};

// The name without folder and extension.
AnsiString ClipDisplayName(const AnsiString& fileName);
// Whether the text begins with the prefix, letter case ignored.
bool BeginsWithNoCase(const AnsiString& text, const AnsiString& prefix);
