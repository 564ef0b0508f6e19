#pragma once
// How the "Default..." buttons of the font and paragraph dialogs reach the
// template new documents are made from: the document dispatcher points
// this at its ChangeDefaultTemplate (which asks the question, applies the
// change to the template and saves it). Unset, the buttons are disabled.

#include <functional>

#include "platform/rtl/SysTypes.h"

class TDoc;

using TChangeDefaultTemplate =
    std::function<void(const AnsiString& question, const std::function<void(TDoc& templateDoc)>& apply)>;
extern TChangeDefaultTemplate ChangeDefaultTemplateHook;
