#pragma once
// The program's menus are compiled into "_MENU" resources, one per menu
// (named by the menu: "MAIN", "CLIPBRD", "TABLE" ...). The data is a row of
// records:
//   n (0..253)  an item: n caption bytes (code page 1252; "-" separator,
//               "?" a caption the menu's user fills in), then the command id
//               as a signed 32-bit little-endian number; the item's tag
//   254         the records up to the matching 255 are the submenu of the
//               level's last item
//   255         ends the current level; the end of the data ends them all
// Items with the ids 3370 and 16119 take the shared submenus "PASTEOPTIONS"
// ("Pa&ste Options") and "CELLALIGN" ("Cell Alignment"); whatever the data
// itself gives them beyond that is dropped.

#include <cstddef>

#include "platform/gui/Menus.h"
#include "platform/rtl/SysTypes.h"

// Fills the menu's top level from the resource (EResNotFound when the
// program has none of that name).
void LoadMenuFromResource(TMenu& menu, const AnsiString& resourceName);
// Builds the resource's items and moves its top-level items, in order, to
// the end of the item's submenu.
void AppendMenuFromResource(TMenuItem& item, const AnsiString& resourceName);
// Appends the items of the data to the menu's top level; True when items
// beyond a shared submenu were dropped. A record cut short by the end of
// the data is ignored.
bool BuildMenuFromData(TMenu& menu, const Byte* data, std::size_t length);
// The first item with the tag, searching each item's submenu (from its last
// item to its first) before the item itself; nullptr when none.
TMenuItem* FindMenuItemByTag(TMenu& menu, Integer commandId);
