#pragma once
// What find asks of the layers above it: the document the commands act on,
// the command manager's searching and browsing state, and the Find/Replace
// dialog. The program sets these at start-up (InstallProgramServices);
// unset, find sees no document, marks nothing, never browses and shows no
// dialog.

#include <functional>

#include "platform/rtl/SysTypes.h"

class TDoc;

struct TFindServices {
    // The document commands act on (nullptr when none is open).
    std::function<TDoc*()> TargetDoc;
    // Marks a search as running (true) or over in the command manager's
    // state, which disables the commands that must not run meanwhile.
    std::function<void(bool running)> MarkSearching;
    // Whether the search runs for the browse buttons (browsing by "Find" or
    // by another kind of object a search finds).
    std::function<bool()> Browsing;
    // The Find/Replace dialog on its Find (0) or Replace (1) page.
    std::function<void(Byte page)> ShowDialog;
    // Ends the find highlighting of every open document, to be found again
    // under a changed pattern, and asks for the interface to be refreshed.
    std::function<void()> RestartHighlights;
};

TFindServices& FindServices();

// The calls through the services, each doing nothing (nullptr, false)
// while its service is unset.
TDoc* FindTargetDoc();
void MarkSearching(bool running);
bool SearchRunsForBrowsing();
void ShowFindDialog(Byte page);
void RestartFindHighlights();
