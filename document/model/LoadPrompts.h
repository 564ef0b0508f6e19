#pragma once
// TLoadPrompts: every question and message of opening a document goes
// through one of these calls, so that tests and the headless converter can
// answer them (TDoc::Load takes a set). The program's own set shows the
// message boxes and the password prompt of the readers
// (formats/import/LoadPrompts.cpp).

#include <functional>

#include "platform/rtl/SysTypes.h"

struct TLoadPrompts {
    // An error with Retry and Cancel; true for Retry.
    std::function<bool(const AnsiString& text)> RetryOrCancel;
    // An error with OK.
    std::function<void(const AnsiString& text)> Error;
    // A question with Yes and No (optionalIndex 255: an ordinary one);
    // true for Yes.
    std::function<bool(const AnsiString& text, Byte optionalIndex)> YesNo;
    // The password of an encrypted document; false when cancelled.
    std::function<bool(AnsiString& password)> Password;
};

// The message boxes and the password prompt.
const TLoadPrompts& DefaultLoadPrompts();

// A set that never shows anything: Cancel, No and no password; the last
// message (or question) is kept in lastMessage.
TLoadPrompts SilentLoadPrompts(AnsiString& lastMessage);
