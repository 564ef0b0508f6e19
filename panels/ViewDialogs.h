#pragma once
// The entry points of the view dialogs: Zoom and Spotlight Settings. Until
// the dialogs are built they give the answer of a dialog closed at once
// with OK: the settings it was opened on.

#include "platform/rtl/SysTypes.h"

struct TZoomCommandData;

// The Zoom dialog on the zoom given (a percent or a fit mode); true on OK
// with the choice written back.
bool ShowZoomDialog(TZoomCommandData& zoom);
// The Spotlight Settings dialog on the "Spotlight" option bits and the
// spotlight height; true on OK with the choice written back.
bool ShowSpotlightSettings(Word& flags, Integer& height);
