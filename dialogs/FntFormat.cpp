#include "dialogs/FntFormat.h"

#include "foundation/settings/Options.h"

bool ExecuteFontFormatDialog(TCharFormat&, Byte, Integer) {
    return true;
}

bool ExecuteFontScalingDialog(Integer& percent) {
    percent = Options.Internal.LastFntScaleFactor;
    return true;
}
