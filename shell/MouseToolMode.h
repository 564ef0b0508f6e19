#pragma once
// The main window's mouse tool mode: what a left press in a document
// window does. The commands 700 to 706 set it (the mode is the command id
// minus 700; the current mode's command again returns to normal).

#include "platform/rtl/SysTypes.h"

enum : Byte {
    mmNormal = 0,
    mmPanning = 1,
    mmFormatBrush = 2,
    mmMagnifier = 3,
    mmHighlight = 4,
    mmFontColor = 5,
    mmFormatPicker = 6,
};

constexpr Integer cmMouseToolModeFirst = 700;
constexpr Integer cmMouseToolModeLast = 706;

Byte MouseToolMode();
void SetMouseToolMode(Byte mode);
// Runs a mode command: 700 + mode, or back to normal when that mode is on.
void ExecuteMouseToolModeCommand(Integer command);
