/*
 * Arranges toolbar buttons for the board on top of TCommandBar in three shapes: a single row,
 * balanced and centred rows, and picture buttons. The two command layouts first take the toolbar
 * metrics and note the button size in builtSize_, which Outdated later compares with the current
 * size to tell that a rebuild is due. BuildFromCommands makes the buttons; the balanced layout
 * then moves them sideways, so their places are to be read afterwards, through ButtonRect.
 */
#include "commands/toolbars/BoardPageBar.h"

#include <algorithm>
#include <map>
#include <utility>

#include "commands/toolbars/CommandBarButton.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"

void TBoardPageBar::TakeToolbarMetrics() {
    EnsureToolbarImages(GetToolbarManager().ActiveSettings());
    builtSize_ = ToolbarMetrics().ButtonSize;
}

void TBoardPageBar::Build(const std::vector<Integer>& commands, int width) {
    TakeToolbarMetrics();
    BuildFromCommands(commands, 1, width);
    UpdateButtons();
}

void TBoardPageBar::BuildBalancedRows(const std::vector<Integer>& commands, int width) {
    TakeToolbarMetrics();
    const int b = ToolbarMetrics().ButtonSize;
    const int s = ToolbarMetrics().Spacing;
    const int count = static_cast<int>(commands.size());
    const int fit = std::max(1, (width - s) / (b + s));
    const int rows = std::max(1, (count + fit - 1) / fit);
    // With a width of 200, buttons of 24 and a spacing of 2, fit is 7; ten commands then need two
    // rows and get five in each, not seven and three.
    const int perRow = std::max(1, (count + rows - 1) / rows);
    std::vector<Integer> list;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % perRow == 0) list.push_back(-2);
        list.push_back(commands[std::size_t(i)]);
    }
    // This is one pixel more than a full row of plain buttons needs, because BuildFromCommands
    // wants x plus the footprint to stay below the width.
    BuildFromCommands(list, rows, perRow * (b + s) + s + 2);
    SetBounds(Left(), Top(), width, Height());
    // The buttons that share a top are a row: each row is shifted to the
    // middle of the width.
    std::map<int, std::pair<int, int>> extents;
    for (const auto& button : Buttons()) {
        auto [at, made] = extents.try_emplace(button->Top(), button->Left(), button->Left() + button->Width());
        if (made) continue;
        at->second.first = std::min(at->second.first, button->Left());
        at->second.second = std::max(at->second.second, button->Left() + button->Width());
    }
    for (const auto& button : Buttons()) {
        const auto& [left, right] = extents[button->Top()];
        // A row from 3 to 131 in a width of 200 moves by 33 and leaves 36 pixels at both sides.
        button->SetBounds(button->Left() + (width - (left + right)) / 2, button->Top(), button->Width(),
                          button->Height());
    }
    UpdateButtons();
    Invalidate();
}

void TBoardPageBar::BuildPictureButtons(const std::vector<Integer>& pictures, int side, int spacing) {
    // A strip drawn at that size, as it is (a scaled one blurs), inside the
    // buttons' frame.
    pictures_.Load(DrawnImageSizeAtMost(side - 2));
    BuildPictureRow(pictures, side, spacing, pictures_, false);
}

void TBoardPageBar::TakeClicks(std::function<void(Integer command)> onClick,
                               std::function<AnsiString(Integer command)> hint) {
    OnButtonClick = std::move(onClick);
    HintOf = std::move(hint);
}

bool TBoardPageBar::Outdated() const {
    return ToolbarMetrics().ButtonSize != builtSize_;
}

RECT TBoardPageBar::ButtonRect(Integer command) const {
    const TCommandBarButton* button = FindButton(command);
    if (button == nullptr) return RECT{0, 0, 0, 0};
    return RECT{button->Left(), button->Top(), button->Left() + button->Width(), button->Top() + button->Height()};
}
