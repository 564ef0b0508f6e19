// The favourites folder, its subfolders and the shortcuts in it.

#include "shell/favourites/Favorites.h"

#include "foundation/app/PathMacros.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/ShellUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"

namespace {

// The extension of the desktop's shortcut files.
constexpr const char* FavoriteShortcutExtension = ".desktop";

// A path without a delimiter is returned whole; one ending in a delimiter gives an empty string.
AnsiString LastFavoritePathPart(const AnsiString& path) {
    const std::size_t slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing delimiter; a bare name gives an empty folder.
AnsiString FavoriteTargetFolder(const AnsiString& path) {
    const std::size_t slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// The root must end with a delimiter, as names are appended to it directly. The path is taken by
// value because each level extends its own copy.
void VisitFavoritesFolder(const AnsiString& root, AnsiString path, std::vector<AnsiString>& list) {
    // Added before the descent, so a parent precedes its subfolders and the empty path comes
    // first.
    list.push_back(path);
    if (!path.empty()) path += PathDelim;
    TSearchRec rec;
    std::vector<AnsiString> subfolders;
    for (bool found = FindFirst(root + path + "*.*", faAnyFile, rec); found; found = FindNext(rec)) {
        if ((rec.Attr & faDirectory) != 0) subfolders.push_back(rec.Name);
    }
    // The names are collected and the search closed before descending, so one search is open at a
    // time however deep the tree.
    FindClose(rec);
    for (const AnsiString& name : subfolders) VisitFavoritesFolder(root, path + name, list);
}

}  // namespace

AnsiString FavoritesFolder() {
    return GetAppFolder(4) + "Favorites";
}

std::vector<AnsiString> ListFavoritesFolders() {
    std::vector<AnsiString> list;
    VisitFavoritesFolder(FavoritesFolder() + PathDelim, AnsiString(), list);
    return list;
}

std::vector<AnsiString> FavoritesFolderRows(const std::vector<AnsiString>& folders) {
    std::vector<AnsiString> rows;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i == 0) {
            rows.push_back(LastFavoritePathPart(FavoritesFolder()));
            continue;
        }
        std::size_t depth = 1;
        // Counts components by their delimiters: "Letters/Old" has one, so depth 2 and ten spaces.
        for (char c : folders[i]) depth += c == PathDelim ? 1 : 0;
        rows.push_back(AnsiString(5 * depth, ' ') + LastFavoritePathPart(folders[i]));
    }
    return rows;
}

// The match is exact, letter case included.
Integer FavoritesFolderIndex(const std::vector<AnsiString>& folders, const AnsiString& folder) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (folders[i] == folder) return static_cast<Integer>(i);
    }
    return 0;
}

AnsiString AddFavorite(const AnsiString& target, const AnsiString& subfolder) {
    // An empty subfolder leaves the favourites folder itself as the place for the link.
    AnsiString folder = FavoritesFolder() + PathDelim + subfolder;
    AppendBackslash(folder);
    CreateFolderPath(folder);
    // The extension is added after the target's own, so "a.rtf" gives "a.rtf.desktop" and targets
    // differing only in extension get separate links.
    const AnsiString link = folder + LastFavoritePathPart(target) + FavoriteShortcutExtension;
    CreateShellShortcut(link, target, EncodePortablePath(target), FavoriteTargetFolder(target), std::nullopt);
    return link;
}

std::vector<AnsiString> ListFavorites() {
    TStringList found;
    FindFilesInTree(FavoritesFolder(), AnsiString("*") + FavoriteShortcutExtension, found, true);
    std::vector<AnsiString> list;
    for (Integer i = 0; i < found.Count(); ++i) list.push_back(found[i]);
    return list;
}

AnsiString FavoriteCaption(const AnsiString& shortcut) {
    // Read from the shortcut's target, so renaming the shortcut file doesn't change the caption.
    return LastFavoritePathPart(GetShortcutTarget(shortcut));
}

Integer RemoveObsoleteFavorites(const std::vector<AnsiString>& favorites) {
    Integer removed = 0;
    for (auto at = favorites.rbegin(); at != favorites.rend(); ++at) {
        // The list may also hold entries that aren't shortcuts; these are never deleted.
        if (!IsShortcutFile(*at)) continue;
        const AnsiString target = GetShortcutTarget(*at);
        // Both tests are needed, since a target may be a file or a folder.
        if (FileExists(target) || DirectoryExists(target)) continue;
        // A shortcut that can't be deleted isn't counted. The caller's list still names the
        // deleted ones and must be read anew.
        if (DeleteFile(*at)) ++removed;
    }
    return removed;
}
