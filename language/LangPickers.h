#pragma once
// The entry points of the language pickers: the Choose Language dialog and
// the Default Language dialog. Until the dialogs are built they give the
// answer of a dialog closed at once with OK: the language it was opened on.

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// Option bits of ExecuteChooseLangDialog.
enum : Byte {
    clOfferNone = 0x01,      // "<none>" is one of the choices
    clAlwaysChanged = 0x02,  // OK counts as a change even with the same language
};

// Runs the Choose Language dialog with the caption and help topic on the
// language (LANGID, 1024 or 0x80000000 for none); true on OK when the
// chosen language differs from the one given or clAlwaysChanged is set,
// and then the choice is written back.
bool ExecuteChooseLangDialog(Integer& language, Byte options, const AnsiString& caption, Integer helpTopic);
// Shows the Default Language dialog modally.
void ShowDefaultLanguageDialog();
