#include "commands/ProgramMenu.h"

#include "commands/CommandManager.h"
#include "foundation/tables/MenuResources.h"
#include "shell/mainwindow/Main.h"

TProgramMenu::TProgramMenu() {
    LoadMenuFromResource(menu_, "MAIN");
    GetCommandManager().BindMenu(menu_);
    bar_ = std::make_unique<TMenuBar>(menu_);
    Refresh();
}

TProgramMenu::~TProgramMenu() = default;

void TProgramMenu::Attach(TWinControl* parent) {
    bar_->SetParent(parent);
    bar_->SetVisible(true);
}

void TProgramMenu::Refresh() {
    TCommandManager& manager = GetCommandManager();
    if ((manager.State & (TCommandManager::sbFavouritesChanged | TCommandManager::sbRecentChanged |
                          TCommandManager::sbDocumentsChanged)) == 0)
        return;
    manager.RebuildFavoritesMenu(menu_);
    manager.RebuildRecentDocsMenu(menu_);
    manager.RebuildWindowListMenu(menu_);
    // The new items get their hot-key texts and click handlers.
    manager.BindMenu(menu_);
}

TProgramMenu* ProgramMenuOf(const TMainForm* main) {
    // The command layer makes every main window's menu bar
    // (InstallProgramServices), so the one a window has is a program menu.
    return main != nullptr ? static_cast<TProgramMenu*>(main->MenuBar()) : nullptr;
}
