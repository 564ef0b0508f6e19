#pragma once
// The font of dialog texts, buttons and check boxes: one shared handle,
// made again when the font layer was reset; its bold face, for the
// captions a dialog sets off (TControl::CaptionFont); and its size in the
// Symbol font, for buttons that show one of that font's signs (arrows).

#include "platform/gui/Gdi.h"

HFONT GetDialogFont();
HFONT GetBoldDialogFont();
HFONT GetSymbolDialogFont();
