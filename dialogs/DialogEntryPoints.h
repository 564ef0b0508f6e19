#pragma once
// The entry points of the dialogs and windows the edit and insert commands
// open: the commands reach the find, go-to and symbol windows through
// them.

#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The Find/Replace dialog on its Find (0) or Replace (1) page.
void ShowFindReplaceDialog(Byte page);
// A find command of the Find/Replace form (0 find next, 1 replace next,
// 2 repeat the last, 3 replace all following); false when the form holds
// nothing to find.
bool RunFindCommand(Byte command);
// One search of the Find/Replace form backwards or forwards, its own
// direction put back afterwards (browsing by "Find"); false when the form
// holds nothing to find.
bool RunFindInDirection(bool backwards);
// Flips a find option (whole words, exact match or wildcards, the foXxx
// bits of find/FindFormat.h); the dialog's check boxes follow when it shows.
void FlipFindOption(Byte option);
// The Go To dialog, shown on the kind chosen last or on a kind of
// dialogs/windows/GoToTargets.h.
void ShowGoToDialog();
void ShowGoToDialogOnKind(Byte kind);
// The symbols map, a window of its own that inserts what the user picks
// through InsertSymbol (DocContentOperations.h).
void ShowSymbolsForm(TDoc& doc);
// The symbols map on a symbol of the document (a SYMBOL field's font and
// code), its character chosen and magnified.
void ShowSymbolsFormOnSymbol(TDoc& doc, const AnsiString& fontName, Integer code);
// The options changed: the symbols map, when it was made, fills its font
// list again (the favourite fonts first).
void RefreshSymbolsFontList();
// The manual hyphenation dialog on a word of the language, its candidate
// hyphenation positions (character indexes the hyphen goes before), the
// number of its characters on the lines before and its length from there:
// the position chosen, -1 to leave the word as it is, -2 to cancel the run.
Integer ExecuteManualHyphenationDialog(const WideString& word, Integer language, const std::vector<Integer>& candidates,
                                       Integer charsBefore, Integer length);
