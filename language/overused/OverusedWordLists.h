#pragma once
// The overused-words tool's word lists of every language in use, one
// TOverusedWords_LangData per primary language: made on first use from
// the built-in lists and the user's custom data that the options holder
// keeps packed ("LangCustomData"), and packed back there after an edit.
// Also the checks and the clean-up of lines the list editor takes.

#include <memory>
#include <vector>

#include "foundation/text/OverusedWordsLangData.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TStringList;

class TOverusedWordLists {
public:
    // The lists of the language's primary language.
    TOverusedWords_LangData& Get(Integer language);
    // Packs the custom data of every language into the options holder.
    void Store();
    // Forgets every language (the next Get unpacks the options holder's
    // data again).
    void Reset();

private:
    std::vector<std::unique_ptr<TOverusedWords_LangData>> list_;
    bool unpacked_ = false;
};

// The program's lists.
TOverusedWordLists& GetOverusedWordLists();

// A line the list editor accepts: no "," at its end, no empty item and at
// least two items (pairs: exactly two).
bool IsOverusedWordLineValid(const AnsiString& line, bool pairs);
// After an edit: blanks after a comma and before a comma removed, empty
// items dropped, lines left with fewer than two items deleted.
void CleanOverusedWordLines(TStringList& lines);
