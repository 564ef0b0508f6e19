// The dialogs' entry points, answering as the dialogs do when accepted as
// they open (see the header); the dialogs replace them one by one.

#include "dialogs/DialogEntryPoints.h"

#include "dialogs/FindReplaceWindow.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/windows/GoToFrm.h"
#include "find/FindReplaceForm.h"

void ShowFindReplaceDialog(Byte page) { GetFindReplaceWindow().Open(page); }

bool RunFindCommand(Byte command) {
    TFindReplaceForm& form = GetFindReplaceForm();
    if (form.FindText.empty() && !form.FormatTicked) return false;
    form.RunCommand(command);
    return true;
}

bool RunFindInDirection(bool backwards) { return GetFindReplaceForm().FindInDirection(backwards); }

void ShowGoToDialog() { GetGoToForm().Open(); }

void ShowGoToDialogOnKind(Byte kind) {
    TGoToForm& form = GetGoToForm();
    form.Open();
    form.SelectKind(kind);
}

void ShowSymbolsForm(TDoc&) { GetInsertSymbolForm().Open(); }

void ShowSymbolsFormOnSymbol(TDoc&, const AnsiString& fontName, Integer code) {
    GetInsertSymbolForm().OpenOnSymbol(fontName, code);
}

Integer ExecuteManualHyphenationDialog(const WideString&, const std::vector<Integer>& candidates, Integer, Integer) {
    // The proposed position is the last candidate.
    return candidates.empty() ? -1 : candidates.back();
}
