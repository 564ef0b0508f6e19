#pragma once
// The font of dialog texts, buttons and check boxes: one shared handle,
// made again when the font layer was reset; and its bold face, for the
// captions a dialog sets off (TControl::CaptionFont).

#include "platform/gui/Gdi.h"

HFONT GetDialogFont();
HFONT GetBoldDialogFont();
