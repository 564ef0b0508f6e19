/*
 * Holds one mode shared by the whole program; a value above the last mode becomes normal.
 */
#include "shell/MouseToolMode.h"

namespace {

Byte g_mode = mmNormal;

}  // namespace

Byte MouseToolMode() { return g_mode; }

void SetMouseToolMode(Byte mode) { g_mode = mode <= mmFormatPicker ? mode : Byte(mmNormal); }

void ExecuteMouseToolModeCommand(Integer command) {
    if (command < cmMouseToolModeFirst || command > cmMouseToolModeLast) return;
    const Byte mode = static_cast<Byte>(command - cmMouseToolModeFirst);
    // With mode 3 on, command 703 gives 0.
    SetMouseToolMode(mode == g_mode ? Byte(mmNormal) : mode);
}
