#pragma once
// The window layer's toolkit side, the units that show windows, draw, print
// and make PDF files, and reach the desktop's clipboard, drag and drop,
// cursors and dialogs through Qt, is a module of its own beside the program
// (qrvgui.so), loaded at the first call that needs it. A run that needs none
// of it, as a conversion to RTF, loads neither the module nor the toolkit's
// libraries. Only the program's own folder is searched: neither the current
// folder nor the environment can put other code in its place.

#include "platform/rtl/SysTypes.h"

inline constexpr const char* GuiModuleFileName = "qrvgui.so";

// Loads the module from the program's folder, once: later calls answer as
// the first did. False, with the reason in error, when it is missing, cannot
// be loaded or is not of this build.
bool LoadGuiModule(AnsiString& error);
