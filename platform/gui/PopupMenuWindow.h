#pragma once
// Showing a menu tree (Menus.h) as a popup and letting the user choose.
//
// TrackPopupMenu shows the visible sub-items of the root at a screen point
// (kept on the screen; below or above the excluded rectangle when one is
// given, so a menu opened from the keyboard leaves the caret line free) and
// runs its own message loop until an item is chosen or the menu dismissed.
// Items show their check marks, separators, disabled state, access keys and
// the text after a tab right-aligned; an item with sub-items opens its own
// popup beside it. The keyboard works as in any menu: Up and Down (Home,
// End) move the highlight over the enabled items, Right or Enter opens a
// sub-menu, Left or Esc closes one (Esc on the first level dismisses the
// menu), Enter chooses, an access key chooses its item (or walks the items
// that share it), Alt or F10 dismisses. The mouse highlights what it is
// over; releasing a button that was pressed in the menu chooses, pressing
// one outside the menu dismisses it. Nothing runs the chosen item's click
// handler here: the caller acts on the result.

#include "platform/gui/Menus.h"
#include "platform/gui/WinTypes.h"

// The chosen item (an enabled item without sub-items), or nullptr when the
// menu was dismissed or had nothing to show. With highlightFirst the first
// selectable item is highlighted as the menu opens, so that Enter chooses
// it at once.
TMenuItem* TrackPopupMenu(TMenuItem& root, POINT screen, const RECT* exclude = nullptr, bool highlightFirst = false);

// The window of the innermost popup while a menu is tracked, else 0 (tests
// and screenshots look at it).
HWND TrackedPopupWindow();
