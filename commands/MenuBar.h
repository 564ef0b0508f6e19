#pragma once
// The main window's menu bar: a strip with the top-level captions of a
// main menu and, while a menu is open, the chain of drop-down lists of the
// open item and its open submenus. The bar captures the mouse while a menu
// is open: moving over the captions switches menus, moving over an item
// with a submenu opens it, releasing the button on a command item closes
// the menus and clicks the item, a click elsewhere or Esc closes them.
// The keyboard works the menus too: Alt with an access key opens that
// menu, Alt alone or F10 highlights the first caption; while a menu is
// open the bar has the focus and the arrows move through items and menus,
// Enter or an item's access key chooses, Esc closes the innermost list.
// Menus entered by the keyboard underline the access keys of the captions
// and items until they close.
// The drop-down lists are child windows of the bar's parent, drawn over
// its other children. The menu is refreshed (TCommandManager::UpdateMenu)
// just before it opens.

#include <memory>
#include <vector>

#include "platform/gui/Menus.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TMenuDropDown;

class TMenuBar : public TWinControl {
public:
    // The bar observes the menu, which must outlive it.
    explicit TMenuBar(TMainMenu& menu);
    ~TMenuBar() override;

    int BarHeight();
    // Opens the submenu of the top-level item (closing the others); -1 or
    // an item without a submenu closes every menu.
    void OpenMenu(Integer index);
    void CloseMenus();
    // The menu by keyboard: the access key typed with Alt opens its menu;
    // 0 (Alt alone, F10) highlights the first caption, or leaves the menus
    // when they are in use.
    void KeyMenu(char accessKey);
    Integer OpenMenuIndex() const { return openIndex_; }
    // The caption highlighted by the keyboard while no menu is open; -1 none.
    Integer HotIndex() const { return hotIndex_; }
    // The menus were entered by the keyboard: access keys are underlined.
    bool ShowsAccessKeys() const { return keyboardCues_; }
    // The open drop-down lists, outermost first.
    const std::vector<std::unique_ptr<TMenuDropDown>>& DropDowns() const { return open_; }
    // The caption of a top-level item, in the bar's client coordinates.
    RECT CaptionRect(Integer index);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    friend class TMenuDropDown;
    void Paint();
    Integer CaptionAt(POINT client);
    void OpenSubmenu(std::size_t depth, TMenuItem& item, const RECT& itemScreenRect);
    void Choose(TMenuItem& item, std::size_t depth, const RECT& itemScreenRect);
    void MouseMessage(UINT msg, POINT client);
    bool KeyDown(WPARAM key);
    bool CharTyped(char c);
    void TakeFocus();
    // The next visible top-level item with a submenu after (step 1) or
    // before (step -1) the index, wrapping.
    Integer NextCaption(Integer index, int step) const;
    // Opens the menu and highlights its first item.
    void OpenByKeyboard(Integer index);
    void ChooseHighlighted(std::size_t depth);

    TMainMenu& menu_;
    std::vector<std::unique_ptr<TMenuDropDown>> open_;
    Integer openIndex_ = -1;
    Integer hotIndex_ = -1;
    // The window that had the focus before the menus took it.
    HWND savedFocus_ = 0;
    bool keyboardCues_ = false;
};

// One drop-down list: the visible items of a menu level.
class TMenuDropDown : public TWinControl {
public:
    TMenuDropDown(TMenuBar& bar, TMenuItem& level);

    TMenuItem& Level() const { return level_; }
    // The visible items, top to bottom, and the rectangle of each in
    // client coordinates.
    const std::vector<TMenuItem*>& Items() const { return items_; }
    RECT ItemRect(std::size_t index) const;
    // The item at a client point; -1 for none (or a separator).
    Integer ItemAt(POINT client) const;
    Integer Highlighted() const { return highlighted_; }
    // Places the list with its top left corner at the point of the parent's
    // client area, within the parent.
    void PlaceAt(POINT parentPoint);
    void Highlight(Integer index);
    // Moves the highlight to the next (step 1) or previous (step -1) item
    // that is not a separator, wrapping.
    void HighlightStep(int step);

    void WndProc(TMessage& message) override;

private:
    void Measure();
    void Paint();

    TMenuBar& bar_;
    TMenuItem& level_;
    std::vector<TMenuItem*> items_;
    std::vector<int> tops_;
    int width_ = 0;
    int height_ = 0;
    int keyColumn_ = 0;
    Integer highlighted_ = -1;
};
