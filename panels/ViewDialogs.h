#pragma once
// The entry point of the Spotlight Settings dialog. Until the dialog is
// built it gives the answer of a dialog closed at once with OK: the
// settings it was opened on.

#include "platform/rtl/SysTypes.h"

// The Spotlight Settings dialog on the "Spotlight" option bits and the
// spotlight height; true on OK with the choice written back.
bool ShowSpotlightSettings(Word& flags, Integer& height);
