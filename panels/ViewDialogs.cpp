/*
 * Answers true and leaves both arguments as they were passed.
 */
#include "panels/ViewDialogs.h"


bool ShowSpotlightSettings(Word&, Integer&) {
    return true;
}
