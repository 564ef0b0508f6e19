#pragma once
// The "Add special symbol" menu of the find and replace boxes (the dialog's
// and the Control Board page's): the caret codes a box takes, shown at a
// screen point.

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The menu of the codes allowed in a box (ssFind or ssReplace of
// find/SearchPattern.h) at the point; the chosen code ("^t", ...), empty
// when the menu was dismissed.
WideString ChooseSpecialSymbol(Byte allowed, POINT screen);
