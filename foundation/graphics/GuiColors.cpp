#include "foundation/graphics/GuiColors.h"

#include <optional>

#include "platform/gui/User.h"

namespace {

std::optional<COLORREF> faceColor;

}  // namespace

COLORREF GuiFaceColor() {
    return faceColor ? *faceColor : GetSysColor(COLOR_BTNFACE);
}

void SetGuiFaceColor(COLORREF color) {
    faceColor = color;
}
