#pragma once
// The entry point of the Choose Language dialog (ChooseLangForm.h), which
// the Language command, the Find/Replace patterns and the spell checking
// open on a language.

#include <functional>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TChooseLangForm;

// Option bits of ExecuteChooseLangDialog.
enum : Byte {
    clOfferNone = 0x01,      // "<none>" is one of the choices
    clAlwaysChanged = 0x02,  // OK counts as a change even with the same language
};

// The help topic of the Choose Language dialog.
constexpr Integer LanguageHelpTopic = 16000;

// Runs the Choose Language dialog with the caption and help topic on the
// language (LANGID, 1024 or 0x80000000 for none); true on OK when the
// chosen language differs from the one given or clAlwaysChanged is set,
// and then the choice is written back. The callback, when given, runs on
// the form before it is shown.
bool ExecuteChooseLangDialog(Integer& language, Byte options, const AnsiString& caption, Integer helpTopic,
                             const std::function<void(TChooseLangForm&)>& beforeShowing = {});
