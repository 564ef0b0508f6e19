#pragma once
// TSpellchecker: one installed spellchecker. Its ".qsc" descriptor (an ini
// file) names the language it serves, its engine (the program's own
// lexicons or Hunspell) and its lexicon files, which lie in the
// descriptor's folder. The spellchecker judges single words: 0 correct,
// 1 on the change-all list (its replacement the single suggestion),
// 2 misspelt. Words are 8-bit text in the ANSI code page of the language.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "foundation/text/CharClasses.h"
#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class THunspellEngine;
class TSpellcheckLexicon;

// Verdicts.
constexpr Byte svCorrect = 0;
constexpr Byte svChangeAll = 1;
constexpr Byte svMisspelt = 2;

// Bits of the spell-check options word.
constexpr Word soIgnoreCapitalised = 0x0001;
constexpr Word soIgnoreAllCapitals = 0x0002;
constexpr Word soIgnoreWithDigits = 0x0004;
constexpr Word soIgnoreMixedCase = 0x0008;
constexpr Word soCheckCapitalisation = 0x0020;
constexpr Word soAsYouType = 0x0080;
constexpr Word soUnderline = 0x0100;

// The most suggestions a misspelt word gets.
constexpr std::size_t MaxSuggestions = 6;

// Byte 12 becomes "-", apostrophe characters "'"; with strip, English and
// Dutch words lose a final "'" or their first clitic ending ("'d", "'ll",
// "'re", "'s", "'ve"; Dutch only "'s"); English and French ligatures are
// expanded.
AnsiString NormalizeWordForDictionary(const AnsiString& word, LANGID lang, bool strip);

class TSpellchecker {
public:
    explicit TSpellchecker(const AnsiString& descriptorPath);
    ~TSpellchecker();
    TSpellchecker(const TSpellchecker&) = delete;
    TSpellchecker& operator=(const TSpellchecker&) = delete;

    // Reads the descriptor; false (and not loaded) when it cannot be read or
    // names no language.
    bool LoadDescriptor();
    // Writes the descriptor (the keys in their fixed order); empty on
    // success, else the message.
    AnsiString SaveDescriptor();

    // Binds Hunspell or opens the lexicons; false when the engine is not
    // ready. Lexicons that fail to load are reported in LoadErrors and
    // listed in FailedLexicons.
    bool LoadLexicons();
    // A lexicon file that did not load. The user is asked whether to keep
    // it (TSpellcheckManager::TakeLexiconQuestion): kept, a user dictionary
    // becomes an empty word list for this run so that words can still be
    // added, a fixed one stays without words; else it is dropped from its
    // list (and from the descriptor when that is next saved).
    struct TFailedLexicon {
        AnsiString Path;
        bool Editable = false;
    };
    std::vector<TFailedLexicon> FailedLexicons;
    void KeepFailedLexicon(const TFailedLexicon& failed);
    void ForgetFailedLexicon(const TFailedLexicon& failed);
    void UnloadLexicons();
    bool Ready() const { return ready_; }

    // The verdict of a word in the text's language; suggestions, when given,
    // receive the replacements a misspelt word has.
    Byte CheckWord(const AnsiString& word, bool useCache, std::vector<AnsiString>* suggestions, LANGID lang);

    // The verdict of a text as a lexicon entry (the change-all list, the
    // lexicons and the ignored words), without the rules for case, numbers
    // and endings: whether a pair of words is listed as a phrase. A text on
    // the change-all list gives its replacement.
    Byte LookupEntry(const AnsiString& text, AnsiString* replacement = nullptr);

    // The verdict of a word the spellchecker finds misspelt once its
    // neighbours in the paragraph are seen (codes, length: the paragraph's
    // 8-bit character codes; the word is [start, end)): svCorrect when it
    // makes a listed phrase with up to ContextWindow words before and after
    // it (words parted by spaces only; hyphenated neighbours also tried cut
    // at their hyphens), or, in English, when it is the "s" or "es" of a
    // "word(s)" and the joined form is a word. Otherwise svMisspelt; an
    // English "(s)" that should be "(es)" (or the other way) then gets the
    // right ending as its one suggestion.
    Byte CheckWordInContext(const Byte* codes, Integer length, Integer start, Integer end, LANGID lang,
                            std::vector<AnsiString>* suggestions);

    // Whether a hyphenated text is one word to check rather than its parts:
    // a correct text is; one whose parts are all correct is when it has
    // suggestions besides its own spelling (written solid or with
    // something else for its hyphens), never an English "-like" word nor
    // French; one with two or more misspelt parts is (one error instead
    // of several). Verdicts are kept until ClearCaches. A Hunspell
    // spellchecker forced on the text accepts none it has no verdict for.
    bool IsAcceptableCompound(const AnsiString& text, LANGID lang, bool forced = false);

    // Working lists and user dictionaries.
    void IgnoreAll(const AnsiString& word);
    // The words ignored for the rest of the run, and forgetting them.
    bool HasIgnoredWords() const;
    void ClearIgnoredWords();
    void ChangeAll(const AnsiString& word, const AnsiString& replacement);
    void ClearChangeAll();
    // Adds the word to user dictionary index (-1: a new one is created) and
    // saves the dictionary; false when it could not be added or saved.
    bool AddToUserLexicon(const AnsiString& word, Integer index);
    // Empties the correct-word caches and the preferred capitalisations.
    void ClearCaches();
    // The capitalisation words are compared in: a word the lexicons know
    // in lower case is lower case; one they know only capitalised (a city's
    // name) takes that form; an unknown word keeps the form with the fewest
    // capitals met so far. Kept until ClearCaches.
    AnsiString GetPreferredCase(const AnsiString& word);
    // "My Dictionary n.tlx" in LexiconFolder for the first n whose file does
    // not exist yet.
    AnsiString GetNewUserLexiconName() const;
    // Mode 0 fixed, 1 editable, 2 editable created empty when missing.
    void AddLexicon(const AnsiString& path, Integer mode);
    // Releases user dictionary index (a modified word list is saved) and
    // drops it from the list; the file stays.
    void RemoveUserLexicon(Integer index);
    // The words of user dictionary index (loaded first when needed); false
    // when it cannot be loaded.
    bool GetUserLexiconWords(Integer index, std::vector<AnsiString>& words);
    // Makes the words the content of user dictionary index and saves it at
    // once; false when it is not loaded or could not be saved.
    bool SetUserLexiconWords(Integer index, const std::vector<AnsiString>& words);
    // The folder of the user's dictionaries: the user part's folder for a
    // spellchecker installed beside the program, else the descriptor's.
    AnsiString LexiconFolder() const;
    // The word-completion cache the user's use is written to: beside the
    // user part for a spellchecker installed beside the program, else
    // beside the descriptor.
    AnsiString CachePath() const;
    // The cache beside the descriptor (for an installed spellchecker the
    // one that came with it).
    AnsiString DescriptorCachePath() const;

    // Descriptor fields.
    AnsiString DescriptorPath;
    // For a spellchecker installed beside the program: the file in the
    // user's spellcheck folder that keeps the user's side of it (its user
    // dictionaries, which lie in that folder, and whether the user removed
    // it). The installed descriptor is then never written: the installed
    // files belong to the system. Empty for a spellchecker of the user's own.
    AnsiString UserPartPath;
    // The user removed this installed spellchecker (kept in the user part).
    bool Removed = false;
    LANGID Language = 0;
    bool UsesHunspell = false;
    bool Utf = true;
    bool CollectsWords = true;
    bool DescriptorLoaded = false;
    bool DescriptorChanged = false;
    std::vector<AnsiString> FixedLexicons;     // full paths
    std::vector<AnsiString> EditableLexicons;  // full paths
    // The sorted one-character word characters of the language's code page.
    AnsiString WordChars;
    Integer ContextWindow = 3;
    // Set while a word of a document is checked: the double quote nearest
    // to it in its paragraph (before or after it) is a straight one, so a
    // straight quote the word holds is suggested straight too.
    bool NearQuoteStraight = false;
    // The spell-check options word (soXxx bits).
    Word Options = soCheckCapitalisation;
    // Why lexicons did not load (one message each), from the last load.
    std::vector<AnsiString> LoadErrors;

    // The characters suggestions try where a letter may be missing or
    // wrong, letters in lower case, as sorted single bytes: those the
    // loaded lexicons' words hold and the Hunspell dictionary's TRY line
    // lists (the language's letters when neither lists any), with "'", "-"
    // and ".".
    AnsiString SuggestionAlphabet() const;

private:
    AnsiString Folder() const;
    Byte LookupWord(const AnsiString& word, std::vector<AnsiString>* suggestions, LANGID lang);
    bool SearchLexicons(const AnsiString& word, std::vector<AnsiString>* suggestions);
    // The suggestions for a misspelt word (SpellSuggestions.cpp): first its
    // entries in other capitals, then replacement (what autocorrect would
    // put for it, when not empty), then known, the corrections its lexicon
    // entry carries.
    void GenerateSuggestions(const AnsiString& word, const AnsiString& replacement,
                             const std::vector<AnsiString>& known, std::vector<AnsiString>& out);
    // The lexicons' entries that are the word in any capitals, in search
    // order; the Hunspell engine, which lists none, is asked the lower-case
    // and capitalised forms.
    std::vector<AnsiString> CaseForms(const AnsiString& word) const;
    bool HunspellSpell(const AnsiString& word) const;
    void HunspellSuggest(const AnsiString& word, std::vector<AnsiString>& out) const;
    void UpdateContextWindow(const AnsiString& word);
    bool InCache(const AnsiString& word) const;
    void AddToCache(const AnsiString& word);

    bool ready_ = false;
    std::unique_ptr<THunspellEngine> hunspell_;
    // The loaded lexicons in search order (shared, not owned), then the
    // lists that live only while the program runs.
    std::vector<TSpellcheckLexicon*> search_;
    std::vector<TSpellcheckLexicon*> editable_;  // by EditableLexicons index; nullptr when not loaded
    std::unique_ptr<TSpellcheckLexicon> ignoreAll_;
    std::vector<std::pair<AnsiString, AnsiString>> changeAll_;
    std::array<std::vector<AnsiString>, 256> cache_;
    std::map<AnsiString, bool> compounds_;
    // WordChars sorted under the language, made when suggestions first
    // need them.
    AnsiString collatedWordChars_;
    // Preferred capitalisations by lower-case form: the form and whether
    // the lexicons know it.
    struct TPreferredCase {
        AnsiString Form;
        bool Known = false;
    };
    std::map<AnsiString, TPreferredCase> preferredCase_;
};
