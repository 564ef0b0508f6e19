#pragma once
// Menus as a tree of items. A menu (main menu or pop-up) owns its root item;
// every item owns its sub-items, in order. An item carries its caption ("&"
// marks the access key, "-" is a separator), its tag (the command id of the
// program's menus), its states and a click handler; a gallery's items are
// drawn by their owner at the size they give, and may start new columns.
// The tree is plain data: showing it is the business of whoever shows
// menus.

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TMenuItem {
public:
    TMenuItem() = default;
    ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    AnsiString Caption;
    Integer Tag = 0;
    bool Checked = false;
    bool Enabled = true;
    bool Default = false;
    bool Visible = true;
    std::function<void(TMenuItem& sender)> OnClick;
    // The item starts a new column of its menu.
    bool BreakBefore = false;
    // An item its owner draws (a gallery's picture): its size in pixels
    // and the painter, given the item's rectangle on the menu's face and
    // whether the item is highlighted. Without a painter the caption shows.
    int DrawWidth = 0;
    int DrawHeight = 0;
    std::function<void(const TMenuItem& item, HDC dc, const RECT& rect, bool hot)> OnDrawItem;

    Integer Count() const { return static_cast<Integer>(items_.size()); }
    TMenuItem* Item(Integer index) const { return items_[static_cast<std::size_t>(index)].get(); }
    // The item this one is a sub-item of; nullptr for a root or a free item.
    TMenuItem* Parent() const { return parent_; }
    Integer IndexOf(const TMenuItem* item) const;
    bool IsLine() const { return Caption == "-"; }

    // Takes the item as the last (or the index-th) sub-item.
    TMenuItem* Add(std::unique_ptr<TMenuItem> item);
    TMenuItem* Insert(Integer index, std::unique_ptr<TMenuItem> item);
    // Hands the sub-item back to the caller.
    std::unique_ptr<TMenuItem> Extract(Integer index);
    // Frees the sub-item (and its own sub-items).
    void Delete(Integer index);
    void Clear();

    // Runs the click handler when the item has one.
    void Click();

private:
    std::vector<std::unique_ptr<TMenuItem>> items_;
    TMenuItem* parent_ = nullptr;
};

// The access key of a caption (the character after a single "&",
// upper-cased); 0 when it has none.
char MenuAccessKey(const AnsiString& caption);

class TMenu {
public:
    TMenu() = default;
    virtual ~TMenu() = default;
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    // The root: its sub-items are the menu's top-level items.
    TMenuItem& Items() { return items_; }
    const TMenuItem& Items() const { return items_; }

private:
    TMenuItem items_;
};

class TControl;

class TMainMenu : public TMenu {};

class TPopupMenu : public TMenu {
public:
    // The control the menu was last opened on (observed), so that one menu
    // serves many controls and its items know which one they act on.
    TControl* PopupComponent = nullptr;
};
