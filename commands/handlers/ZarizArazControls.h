#pragma once
// The options block that the Zariz Araz command (863) adds to the word-list
// editor of a language's typed words and phrases: Zariz Araz on, the
// spellchecker collecting words, the exclusion of password-protected
// documents, and how much longer than the typed word a suggestion must be.
// The command owns the controls for as long as the editor is open; the
// command manager observes them (TCommandManager::ZarizArazControls).

#include "foundation/controls/UpDownEdit.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"

struct TZarizArazControls {
    TCheckBox EnableChkBx;
    TCheckBox CollectChkBx;
    TCheckBox ExcludeChkBx;
    TLabel LongerLbl;
    TUpDownEdit LengthEdt;
    TLabel CharactersLbl;
};
