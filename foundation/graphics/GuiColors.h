#pragma once
// The interface's face colour, a shade of the toolbars' background colour
// that the document windows' icons stand on. The command layer, which
// keeps the toolbar settings, sets it each time it loads the toolbar
// pictures; until then it is the system's face colour.

#include "platform/gui/WinTypes.h"

COLORREF GuiFaceColor();
void SetGuiFaceColor(COLORREF color);
