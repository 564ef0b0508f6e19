#pragma once
// The overused-words tool's word lists of every language in use, one
// TOverusedWords_LangData per primary language: made on first use from
// the built-in lists and the user's custom data that the options holder
// keeps packed ("LangCustomData"), and packed back there after an edit.
// Also the checks and the clean-up of lines the list editor takes.

#include <future>
#include <map>
#include <memory>
#include <vector>

#include "foundation/text/OverusedWordsLangData.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TStringList;

class TOverusedWordLists {
public:
    // Makes the locale comparison's collators first, so that they outlive
    // these lists, whose end waits for the readings that sort with them.
    TOverusedWordLists();
    TOverusedWordLists(const TOverusedWordLists&) = delete;
    TOverusedWordLists& operator=(const TOverusedWordLists&) = delete;
    // Waits for the lists still being read and their caches written.
    ~TOverusedWordLists();

    // The lists of the language's primary language; when they are being
    // read, once that is done (a failure of the reading is thrown here).
    TOverusedWords_LangData& Get(Integer language);
    // Starts reading the built-in lists of the language (the first time,
    // also those of every language with custom data) on a thread of its
    // own, unless they were read or are being read: sorting and caching
    // them takes long enough that the program would miss a drop or a drag
    // meanwhile.
    void StartLoading(Integer language);
    // Whether the lists of the language's primary language are read, so
    // that Get gives them without waiting; starts reading them when new.
    bool IsRead(Integer language);
    // Packs the custom data of every language into the options holder.
    void Store();
    // Forgets every language (the next Get unpacks the options holder's
    // data again).
    void Reset();

private:
    // The language's data, its reading started when it is new.
    TOverusedWords_LangData& Find(Integer language);
    void StartReading(TOverusedWords_LangData& data);
    void WaitForAll();

    std::vector<std::unique_ptr<TOverusedWords_LangData>> list_;
    // The readings not yet waited for: nothing else touches a data while
    // its built-in lists are read.
    std::map<const TOverusedWords_LangData*, std::future<void>> reading_;
    // The threads that read the lists and then write their caches: waited
    // for before a data they touch goes.
    std::vector<std::future<void>> threads_;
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
