#pragma once
// The program's main menu as the main window shows it: the "MAIN" menu
// resource bound to the commands, its menu bar, and the refresh of its
// history parts (recent documents, window list) at each UI refresh.

#include <memory>

#include "commands/MenuBar.h"
#include "platform/gui/Menus.h"

class TProgramMenu {
public:
    TProgramMenu();
    ~TProgramMenu();
    TProgramMenu(const TProgramMenu&) = delete;
    TProgramMenu& operator=(const TProgramMenu&) = delete;

    // Puts the bar at the top of the window.
    void Attach(TWinControl* parent);
    TMainMenu& Menu() { return menu_; }
    TMenuBar& Bar() { return *bar_; }
    // Rebuilds the history parts whose state bits are set.
    void Refresh();

private:
    TMainMenu menu_;
    std::unique_ptr<TMenuBar> bar_;
};
