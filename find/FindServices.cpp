/*
 * Routes the find code's requests through one shared table of callbacks, testing each before the
 * call so that an unset one is skipped.
 */
#include "find/FindServices.h"

TFindServices& FindServices() {
    // Constructed on the first call, so even another unit's static initialiser can use it.
    static TFindServices services;
    return services;
}

TDoc* FindTargetDoc() {
    const TFindServices& services = FindServices();
    // Null also when no callback is set.
    return services.TargetDoc ? services.TargetDoc() : nullptr;
}

void MarkSearching(bool running) {
    const TFindServices& services = FindServices();
    if (services.MarkSearching) services.MarkSearching(running);
}

bool SearchRunsForBrowsing() {
    const TFindServices& services = FindServices();
    return services.Browsing && services.Browsing();
}

void ShowFindDialog(Byte page) {
    const TFindServices& services = FindServices();
    if (services.ShowDialog) services.ShowDialog(page);
}

void RestartFindHighlights() {
    const TFindServices& services = FindServices();
    if (services.RestartHighlights) services.RestartHighlights();
}
