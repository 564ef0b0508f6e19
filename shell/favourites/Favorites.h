#pragma once
// Favourites: shortcuts to documents and document projects kept in the
// favourites folder ("Favorites" in the program's documents folder) and its
// subfolders. The File > Favorites menu lists them; the Add to Favorites
// and Organize Favorites dialogs add to them and tidy them.

#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The favourites folder, without a trailing delimiter.
AnsiString FavoritesFolder();

// The folders a favourite can go into, as paths relative to the favourites
// folder without a trailing delimiter: the empty path (the folder itself)
// first, then the subfolders depth-first ("Letters", "Letters/Old",
// "Reports"), each level in the order the file system lists it.
std::vector<AnsiString> ListFavoritesFolders();
// The rows the folder chooser shows for the list: the first as the
// favourites folder's own name, every other as its last component indented
// by five spaces per component.
std::vector<AnsiString> FavoritesFolderRows(const std::vector<AnsiString>& folders);
// The row of the folder in the list; 0 when it is not listed.
Integer FavoritesFolderIndex(const std::vector<AnsiString>& folders, const AnsiString& folder);

// Writes the shortcut to the target into the subfolder (created with its
// parents when missing): its name is the target's file name followed by
// the shortcut extension, its argument the target's portable path. The
// shortcut's path.
AnsiString AddFavorite(const AnsiString& target, const AnsiString& subfolder);

// Every shortcut under the favourites folder, subfolders included, and
// every empty subfolder (ending with the delimiter): what the menu lists.
std::vector<AnsiString> ListFavorites();
// The caption of a favourite's menu item: the file name of the shortcut's
// target.
AnsiString FavoriteCaption(const AnsiString& shortcut);
// Deletes, of the favourites list, the shortcuts whose target no longer
// exists as a file or folder; the number deleted.
Integer RemoveObsoleteFavorites(const std::vector<AnsiString>& favorites);
