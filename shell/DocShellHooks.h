#pragma once
// Stand-ins for the page-number dialog, the document-properties and
// password dialogs and the opening of templates, which the program does
// not have yet: the document services hand their requests to these hooks
// when they are set (tests answer them).

#include <functional>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Answers the page-number dialog: sets the "PageNum" options and returns
// false for Cancel. Unset: the dialog counts as cancelled.
extern std::function<bool(TDoc&)> PageNumberDialogHook;
// The template for new documents of a document's format; owned tells
// whether the caller frees it. Unset: no template can be opened.
extern std::function<TDoc*(TDoc&, bool&)> FormatTemplateHook;
// Answers the document-properties dialog before a save: false for
// Cancel. Unset: the dialog counts as confirmed.
extern std::function<bool(TDoc&)> DocPropertiesDialogHook;
// Answers the "Specify Password" dialog of the encrypted format: sets the
// password and returns false for Cancel. Unset: the dialog counts as
// cancelled.
extern std::function<bool(AnsiString&)> PasswordForSavingHook;
