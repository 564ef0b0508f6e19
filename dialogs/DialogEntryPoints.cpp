// The dialogs' entry points, answering as the dialogs do when accepted as
// they open (see the header); the dialogs replace them one by one.

#include "dialogs/DialogEntryPoints.h"

#include <algorithm>

#include "dialogs/FindReplaceWindow.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/windows/GoToFrm.h"
#include "dialogs/writing/ManualHyphenationForm.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "foundation/settings/Options.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/ControlBoard.h"

namespace {

// Whether the Control Board shows its Find/Replace page.
bool FindPageShown() {
    const TControlBoard* board = TControlBoard::Instance();
    return board != nullptr && Options.View.ControlBoard && board->Visible() &&
           TControlBoard::CurrentPage() == board::pgFind;
}

}  // namespace

void ShowFindReplaceDialog(Byte page) { GetFindReplaceWindow().Open(page); }

bool RunFindCommand(Byte command) {
    TFindReplaceForm& form = GetFindReplaceForm();
    if (form.FindText.empty() && !form.FormatTicked) return false;
    form.RunCommand(command, FindPageShown());
    return true;
}

bool RunFindInDirection(bool backwards) { return GetFindReplaceForm().FindInDirection(backwards); }

void FlipFindOption(Byte option) {
    FindTextFlags = static_cast<Byte>(FindTextFlags ^ option);
    if (GetFindReplaceForm().Visible) GetFindReplaceWindow().RefreshLayout(false);
}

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

void RefreshSymbolsFontList() {
    if (TInsertSymbolForm* form = ExistingInsertSymbolForm()) form->RefreshFontList();
}

Integer ExecuteManualHyphenationDialog(const WideString& word, Integer language, const std::vector<Integer>& candidates,
                                       Integer charsBefore, Integer length) {
    // No break among the letters on the lines before, nor after the part
    // on this line.
    const Integer after = std::max<Integer>(0, static_cast<Integer>(word.size()) - charsBefore - length);
    Integer chosen = -1;
    if (!ShowManualHyphenation(word, language, candidates, charsBefore, after, chosen)) return -2;
    return chosen;
}
