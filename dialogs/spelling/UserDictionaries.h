#pragma once
// The user dictionaries of a spellchecker as the spelling commands and
// dialogs offer them: making one when there is none (after asking), and
// editing one in the word-list editor.

#include "platform/rtl/SysTypes.h"

class TSpellcheckManager;
class TSpellchecker;

// True when the spellchecker has a user dictionary; one without asks
// whether to make one and makes it on Yes (a failure is reported).
bool OfferUserDictionary(TSpellcheckManager& manager, TSpellchecker& checker);
// Edits user dictionary index in the word-list editor, the word (8-bit, in
// the language's code page) in its edit box; on OK the dictionary is saved
// and the documents check again. False when it was not changed.
bool EditUserDictionary(TSpellcheckManager& manager, TSpellchecker& checker, Integer index, const AnsiString& word);
