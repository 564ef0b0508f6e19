/*
 * Supplies the interface's text, selection and face colours for a light or a dark look. A table is
 * filled by GuiColorTable, completed by SetFaceColors and made current by SetGuiColors; until that
 * happens, GuiColors builds a light one from the system's colours.
 */
#include "foundation/graphics/GuiColors.h"

#include <algorithm>
#include <optional>

#include "platform/gui/User.h"

namespace {

std::optional<TGuiColors> current;
TGuiColors beforeLoading;

// The grey the face grey text is shifted from.
COLORREF FaceGrayBase(bool dark) {
    return dark ? RGB(160, 160, 160) : RGB(184, 184, 184);
}

}  // namespace

TGuiColors GuiColorTable(bool dark) {
    TGuiColors c;
    c.Dark = dark;
    c.Text = dark ? RGB(240, 240, 240) : RGB(0, 0, 0);
    c.DisabledText = dark ? RGB(192, 192, 192) : RGB(128, 128, 128);
    c.SelectedText = dark ? RGB(0, 0, 0) : RGB(255, 255, 255);
    c.Selection = dark ? RGB(200, 223, 247) : RGB(42, 144, 255);
    c.Link = dark ? RGB(160, 192, 255) : RGB(0, 0, 255);
    c.HotLink = dark ? RGB(255, 208, 208) : RGB(255, 0, 0);
    c.Pressed = dark ? RGB(192, 192, 192) : RGB(128, 128, 128);
    // The stock light grey and grey brushes.
    c.Edge = dark ? RGB(192, 192, 192) : RGB(128, 128, 128);
    c.Alert = dark ? RGB(255, 128, 128) : RGB(255, 0, 0);
    c.WarningText = dark ? RGB(255, 176, 176) : RGB(224, 0, 0);
    c.HotFrame = dark ? RGB(208, 208, 255) : RGB(128, 128, 255);
    return c;
}

// Moves the base colour away from the face, further the closer the two are. The channel sums
// differ by at most 765, so the shift stays between -25 and 25. Grey 184 on face 240 gives d =
// -168 and a shift of -19, hence 165.
COLORREF ShiftedFromFace(COLORREF base, COLORREF face) {
    const auto channel = [](COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    int d = 0;
    for (int shift : {0, 8, 16}) d += channel(base, shift) - channel(face, shift);
    const int s = d >= 0 ? (765 - d) / 30 : -(765 + d) / 30;
    const auto shifted = [&](int shift) { return static_cast<unsigned>(std::clamp(channel(base, shift) + s, 0, 255)); };
    return RGB(shifted(0), shifted(8), shifted(16));
}

// Text and Dark must be set beforehand, as the face texts are derived from them.
void SetFaceColors(TGuiColors& colors, COLORREF face) {
    colors.Face = face;
    colors.FaceText = ShiftedFromFace(colors.Text, face);
    colors.FaceGrayText = ShiftedFromFace(FaceGrayBase(colors.Dark), face);
    colors.PanelFace = colors.Dark ? face : GetSysColor(COLOR_BTNFACE);
    colors.Panel = colors.Dark ? face : GetSysColor(COLOR_WINDOW);
}

const TGuiColors& GuiColors() {
    if (current) return *current;
    // Before the toolbars are loaded: the light form on the system's face.
    beforeLoading = GuiColorTable(false);
    // Done again on each call, so a changed system colour is picked up.
    SetFaceColors(beforeLoading, GetSysColor(COLOR_BTNFACE));
    return beforeLoading;
}

void SetGuiColors(const TGuiColors& colors) {
    current = colors;
}

COLORREF GuiFaceColor() {
    return GuiColors().Face;
}
