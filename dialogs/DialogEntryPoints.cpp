// The dialogs' entry points, answering as the dialogs do when accepted as
// they open (see the header); the dialogs replace them one by one.

#include "dialogs/DialogEntryPoints.h"

void ShowFindReplaceDialog(Byte) {}

bool RunFindCommand(Byte) { return false; }

bool RunFindInDirection(bool) { return false; }

void ShowGoToDialog() {}

bool ExecutePasteSpecialDialog(Integer& format) {
    format = 0;
    return true;
}

void ShowSymbolsForm(TDoc&) {}

bool ExecuteDateTimeDialog(Integer&, Integer&) { return true; }

bool ExecuteFieldDialog(Byte&, AnsiString&) { return true; }

Integer ExecuteXEDialog(WideString&) { return xeMark; }

bool ExecuteHorizontalLineDialog(AnsiString&, Integer) { return true; }

Integer ExecuteManualHyphenationDialog(const WideString&, const std::vector<Integer>& candidates, Integer, Integer) {
    // The proposed position is the last candidate.
    return candidates.empty() ? -1 : candidates.back();
}
