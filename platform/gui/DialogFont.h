#pragma once
// The font of dialog texts, buttons and check boxes: one shared handle,
// made again when the font layer was reset.

#include "platform/gui/Gdi.h"

HFONT GetDialogFont();
