#pragma once
// The Control Board's command bars: the bar of page commands, one row whose
// buttons run the current page's commands, the page selector, balanced
// rows of centred buttons whose clicks go to the board, and the header's
// row of small picture buttons.

#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/ToolbarImages.h"
#include "panels/board/BoardCommandBar.h"

class TBoardPageBar final : public TCommandBar, public TBoardCommandBar {
public:
    TWinControl& Control() override { return *this; }
    void Build(const std::vector<Integer>& commands, int width) override;
    void BuildBalancedRows(const std::vector<Integer>& commands, int width) override;
    void BuildPictureButtons(const std::vector<Integer>& pictures, int side, int spacing) override;
    void TakeClicks(std::function<void(Integer command)> onClick,
                    std::function<AnsiString(Integer command)> hint) override;
    void UpdateStates() override { UpdateButtons(); }
    RECT ButtonRect(Integer command) const override;
    bool Outdated() const override;

private:
    // The pictures and sizes of the toolbar settings, loaded when no band
    // took them yet.
    void TakeToolbarMetrics();
    int builtSize_ = 0;
    // The picture buttons' pictures, at their own size.
    TToolbarImages pictures_;
};
