/*
 * Builds a popup of the caret codes whose AllowedIn bits meet the caller's mask, tagging each item
 * with its table row because skipped rows shift menu positions, and returns a caret plus the
 * chosen row's letter.
 */
#include "find/SpecialSymbolMenu.h"

#include <memory>

#include "find/SearchPattern.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"

WideString ChooseSpecialSymbol(Byte allowed, POINT screen) {
    TMenuItem menu;
    for (std::size_t i = 0; i < SpecialSymbolTable.size(); ++i) {
        if ((SpecialSymbolTable[i].AllowedIn & allowed) == 0) continue;
        auto item = std::make_unique<TMenuItem>();
        item->Caption = SpecialSymbolTable[i].Caption;
        item->Tag = static_cast<Integer>(i);
        menu.Add(std::move(item));
    }
    const TMenuItem* chosen = TrackPopupMenu(menu, screen);
    if (chosen == nullptr) return WideString();
    return WideString{u'^', static_cast<char16_t>(SpecialSymbolTable[static_cast<std::size_t>(chosen->Tag)].Letter)};
}
