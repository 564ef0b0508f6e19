#pragma once
// Stand-in for the page-number dialog, which the program does not have
// yet: the document services in DocShellServices.cpp hand their requests
// to this hook when it is set (tests answer it).

#include <functional>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Answers the page-number dialog: sets the "PageNum" options and returns
// false for Cancel. Unset: the dialog counts as cancelled.
extern std::function<bool(TDoc&)> PageNumberDialogHook;

