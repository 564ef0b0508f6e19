#pragma once
// Candidate base forms of a word by affix rules, for the tools that group
// the forms of one word: English strips its known prefixes and suffixes and
// repairs the spelling of the stem (doubled consonants, "i" for "y", a
// dropped "e", "v" for "f"); French strips a plural "s". Other languages
// have no rules. GetCaseClass tells how a word is capitalised.

#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TStringList;

// Appends the lower-cased word and its candidate base forms, each once;
// forms shorter than 4 bytes are left out, and so are the words of the
// homophone index when one is given (the language's built-in homophones,
// TOverusedWords_LangData::HomophoneIndex: their forms are listed, the
// rules would take one for another). grouping leaves the prefixes on (the
// word-completion lists group by suffix only).
void GetInflectedForms(const AnsiString& word, LANGID lang, std::vector<AnsiString>& out, bool grouping = false,
                       const TStringList* homophones = nullptr);

// 0 all lower case, 3 all upper case, 1 some part (split at space, "'" and
// "-") capitalised, 2 otherwise.
Byte GetCaseClass(const AnsiString& word, LANGID lang);
