#pragma once
// The Control Board's bar of page commands: a command bar of one row whose
// buttons run the current page's commands.

#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "panels/board/BoardCommandBar.h"

class TBoardPageBar final : public TCommandBar, public TBoardCommandBar {
public:
    TWinControl& Control() override { return *this; }
    void Build(const std::vector<Integer>& commands, int width) override;
    void UpdateStates() override { UpdateButtons(); }
    RECT ButtonRect(Integer command) const override;
    bool Outdated() const override;

private:
    int builtSize_ = 0;
};
