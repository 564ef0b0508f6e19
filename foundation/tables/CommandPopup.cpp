/*
 * Builds a context menu from copies of other menus, shows it and returns the tag of the chosen
 * item. One shared menu object holds the copies; it is replaced at the start of each showing, then
 * filled, updated by the registered callback, adjusted by the caller and tracked. Menus loaded
 * from resources stay in a map of their own and are only read, so state changes made for one
 * showing do not reach the next.
 */
#include "foundation/tables/CommandPopup.h"

#include <map>
#include <memory>

#include "foundation/tables/MenuResources.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/TestHooks.h"
#include "platform/res/Resources.h"

namespace {

std::unique_ptr<TPopupMenu>& SharedPopupSlot() {
    static std::unique_ptr<TPopupMenu> menu = std::make_unique<TPopupMenu>();
    return menu;
}

std::function<void(TPopupMenu&)>& CommandPopupUpdate() {
    static std::function<void(TPopupMenu&)> update;
    return update;
}

}  // namespace

// Copies field by field, so a field added to TMenuItem must be added here too, or the shown copy
// will lack it. The target owns the copy.
TMenuItem& CopyMenuItem(TMenuItem& target, const TMenuItem& source) {
    auto copy = std::make_unique<TMenuItem>();
    copy->Caption = source.Caption;
    copy->Tag = source.Tag;
    copy->Checked = source.Checked;
    copy->Enabled = source.Enabled;
    copy->Default = source.Default;
    copy->Visible = source.Visible;
    copy->OnClick = source.OnClick;
    copy->BreakBefore = source.BreakBefore;
    copy->DrawWidth = source.DrawWidth;
    copy->DrawHeight = source.DrawHeight;
    copy->OnDrawItem = source.OnDrawItem;
    TMenuItem& added = *target.Add(std::move(copy));
    CopySubmenuItems(added, source);
    return added;
}

void CopySubmenuItems(TMenuItem& target, const TMenuItem& source) {
    for (Integer i = 0; i < source.Count(); ++i) CopyMenuItem(target, *source.Item(i));
}

void AddPopupItems(const TMenuItem& item) { CopySubmenuItems(SharedPopupMenu().Items(), item); }

TPopupMenu& SharedPopupMenu() { return *SharedPopupSlot(); }

// A name without a resource is stored as a null entry, so the search for it is not repeated
// either. Entries are never removed, which keeps the returned pointers valid.
const TPopupMenu* LoadPopupMenu(const AnsiString& resourceName) {
    static std::map<AnsiString, std::unique_ptr<TPopupMenu>> loaded;
    auto found = loaded.find(resourceName);
    if (found == loaded.end()) {
        std::unique_ptr<TPopupMenu> menu;
        TResourceData data;
        if (FindProgramResource(resourceName, "_MENU", data)) {
            menu = std::make_unique<TPopupMenu>();
            LoadMenuFromResource(*menu, resourceName);
        }
        found = loaded.emplace(resourceName, std::move(menu)).first;
    }
    return found->second.get();
}

void SetCommandPopupUpdate(std::function<void(TPopupMenu&)> update) { CommandPopupUpdate() = std::move(update); }

// The given menus must not belong to the shared menu, which is destroyed before they are copied.
// References got earlier from SharedPopupMenu end here as well.
Integer ShowCommandPopup(POINT screen, const std::vector<const TMenuItem*>& menus, const RECT* exclude,
                         bool highlightFirst, const std::function<void(TPopupMenu&)>& adjust) {
    // The previous menu goes only now: its items stay readable until the
    // next one is shown.
    SharedPopupSlot() = std::make_unique<TPopupMenu>();
    TPopupMenu& popup = SharedPopupMenu();
    // Only closing nulls are dropped: {A, null, B, null} shows A, a separator and B, while a
    // leading null still gives a separator.
    std::size_t count = menus.size();
    while (count > 0 && menus[count - 1] == nullptr) --count;
    for (std::size_t i = 0; i < count; ++i) {
        if (menus[i] != nullptr) {
            AddPopupItems(*menus[i]);
        } else {
            auto line = std::make_unique<TMenuItem>();
            line->Caption = "-";
            popup.Items().Add(std::move(line));
        }
    }
    if (CommandPopupUpdate()) CommandPopupUpdate()(popup);
    // Runs after the general update so that the caller's settings win.
    if (adjust) adjust(popup);
    // Tested only after filling and updating, so a queued answer is checked against the menu a
    // user would have seen.
    if (HasModalAnswer()) {
        const Integer id = TakeModalAnswer("context menu");
        return id != 0 && FindMenuItemByTag(popup, id) != nullptr ? id : 0;
    }
    TMenuItem* chosen = TrackPopupMenu(popup.Items(), screen, exclude, highlightFirst);
    // An item with tag 0 cannot be told from a dismissed menu, so selectable items need other
    // tags.
    return chosen != nullptr ? chosen->Tag : 0;
}
