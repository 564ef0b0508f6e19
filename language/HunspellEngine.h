#pragma once
// The Hunspell library, loaded while the program runs (never linked): a
// machine without it runs all the same and its Hunspell spellcheckers stay
// not ready. THunspellEngine is one opened dictionary (".aff" and ".dic").

#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"

// The library's file names tried in turn (the installed shared library).
extern std::vector<AnsiString> HunspellLibraryNames;

// True when the library is loaded and has every entry point; loads it on
// the first call. ResetHunspellLibrary forgets the attempt (after the names
// changed).
bool HunspellAvailable();
void ResetHunspellLibrary();
// "Hunspell is not installed ..." when it is missing, else empty.
AnsiString HunspellMissingMessage();

class THunspellEngine {
public:
    // nullptr when the library is missing or the dictionary does not open.
    static std::unique_ptr<THunspellEngine> Open(const AnsiString& affixPath, const AnsiString& dictionaryPath);
    ~THunspellEngine();
    THunspellEngine(const THunspellEngine&) = delete;
    THunspellEngine& operator=(const THunspellEngine&) = delete;

    // Words in the dictionary's encoding (UTF-8 for the installed ones).
    bool Spell(const AnsiString& word) const;
    std::vector<AnsiString> Suggest(const AnsiString& word) const;
    // The characters the affix file's TRY line lists, most likely first, in
    // the dictionary's encoding; empty without that line.
    const AnsiString& TryCharacters() const { return try_; }

private:
    explicit THunspellEngine(void* handle) : handle_(handle) {}
    void* handle_;
    AnsiString try_;
};
