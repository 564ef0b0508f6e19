#pragma once
// Stand-ins for the page-number dialog, which the program does not have
// yet, and a seam for tests to answer the list dialog of a style: the
// document services in DocShellServices.cpp hand their requests to these
// hooks when they are set.

#include <functional>
#include <memory>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;

// Answers the page-number dialog: sets the "PageNum" options and returns
// false for Cancel. Unset: the dialog counts as cancelled.
extern std::function<bool(TDoc&)> PageNumberDialogHook;


// Answers the list dialog of a style in its place (caption, style index,
// the style's list copy to edit or replace, its level); false for Cancel.
// Unset: the bullets-and-numbering dialog runs.
extern std::function<bool(TDoc&, const AnsiString&, Integer, std::unique_ptr<TAutoList>&, Integer&)>
    ListFormatDialogHook;
