#include "shell/BoardPageBar.h"

#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"

void TBoardPageBar::Build(const std::vector<Integer>& commands, int width) {
    // With the toolbars hidden no band has taken the pictures and sizes of
    // the toolbar settings yet.
    if (ToolbarMetrics().ButtonSize <= 0) LoadToolbarImages(GetToolbarManager().ActiveSettings());
    builtSize_ = ToolbarMetrics().ButtonSize;
    BuildFromCommands(commands, 1, width);
    UpdateButtons();
}

bool TBoardPageBar::Outdated() const {
    return ToolbarMetrics().ButtonSize != builtSize_;
}

RECT TBoardPageBar::ButtonRect(Integer command) const {
    const TCommandBarButton* button = FindButton(command);
    if (button == nullptr) return RECT{0, 0, 0, 0};
    return RECT{button->Left(), button->Top(), button->Left() + button->Width(), button->Top() + button->Height()};
}
