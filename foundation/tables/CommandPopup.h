#pragma once
// The shared pop-up menu of the program's context menus (the document
// window's, the document bar's, the status bar's, the Control Board's).
// ShowCommandPopup fills it anew with copies of the given menus' items,
// a separator where a menu is missing from the list, lets the command
// manager set the items' states, captions and hot-key texts, and tracks
// it. The source menus stay as they are: a menu of a resource is loaded
// once (LoadPopupMenu) and serves every showing.

#include <functional>
#include <vector>

#include "platform/gui/Menus.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

// Appends to target a copy of source (caption, tag, check, enabled,
// default and visible states, click handler, owner drawing) with copies of
// its sub-items; returns the copy.
TMenuItem& CopyMenuItem(TMenuItem& target, const TMenuItem& source);
// CopyMenuItem(target, each sub-item of source) in order.
void CopySubmenuItems(TMenuItem& target, const TMenuItem& source);
// Copies each sub-item of the item to the end of the shared pop-up menu.
void AddPopupItems(const TMenuItem& item);
// The shared pop-up menu: what the last ShowCommandPopup showed.
TPopupMenu& SharedPopupMenu();

// The menu of the "_MENU" resource, filled on first use and kept for the
// run; nullptr when the program has no menu of that name.
const TPopupMenu* LoadPopupMenu(const AnsiString& resourceName);

// How the command manager sets the shared menu's states before it shows
// (InstallProgramServices registers it; empty: the items show as copied).
void SetCommandPopupUpdate(std::function<void(TPopupMenu& menu)> update);

// Fills the shared pop-up menu with the items of the menus in order
// (nullptr: a separator; those at the end are dropped), has the command
// manager update it, then lets `adjust` set what the caller decides
// itself, and shows it at the screen point (keeping `exclude` free when
// given; highlightFirst highlights the first item). Returns the chosen
// item's tag, 0 when the menu was dismissed. A test's queued modal answer
// chooses that tag without a popup (0 when the menu has no such item).
Integer ShowCommandPopup(POINT screen, const std::vector<const TMenuItem*>& menus, const RECT* exclude = nullptr,
                         bool highlightFirst = false, const std::function<void(TPopupMenu& menu)>& adjust = {});
