#pragma once
// The program's main menu as the main window shows it: the "MAIN" menu
// resource bound to the commands, its menu bar, and the refresh of its
// history parts (recent documents, window list) at each UI refresh.

#include <memory>

#include "commands/MenuBar.h"
#include "platform/gui/Menus.h"
#include "shell/mainwindow/MainWindowBars.h"

class TMainForm;

class TProgramMenu : public TMainMenuBar {
public:
    TProgramMenu();
    ~TProgramMenu() override;

    // Puts the bar at the top of the window.
    void Attach(TWinControl* parent) override;
    TMainMenu& Menu() { return menu_; }
    TMenuBar& Bar() override { return *bar_; }
    int BarHeight() override { return bar_->BarHeight(); }
    void KeyMenu(char accessKey) override { bar_->KeyMenu(accessKey); }
    // Rebuilds the history parts whose state bits are set.
    void Refresh() override;

private:
    TMainMenu menu_;
    std::unique_ptr<TMenuBar> bar_;
};

// The main window's menu (made by the command layer, which makes every
// main window's bars); nullptr without a window or before it is built.
TProgramMenu* ProgramMenuOf(const TMainForm* main);
