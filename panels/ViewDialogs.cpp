#include "panels/ViewDialogs.h"

#include "commands/CommandManager.h"

bool ShowZoomDialog(TZoomCommandData&) {
    return true;
}

bool ShowSpotlightSettings(Word&, Integer&) {
    return true;
}
