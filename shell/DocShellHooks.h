#pragma once
// Stand-ins for the command manager and the page-number dialog, which the
// program does not have yet: the document services in DocShellServices.cpp
// hand their requests to these hooks when they are set (tests answer them).

#include <functional>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Receives every command a document runs (TDoc::RunCommand) before its
// effect.
extern std::function<void(TDoc&, Integer)> DocCommandHook;
// Answers the page-number dialog: sets the "PageNum" options and returns
// false for Cancel. Unset: the dialog counts as cancelled.
extern std::function<bool(TDoc&)> PageNumberDialogHook;

