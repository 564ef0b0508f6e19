#pragma once
// TAutocorrectLangOptions: one primary language's autocorrect data: the
// replacement pairs (resource "RplcTxt_<language>", else "RplcTxt_Def"),
// the words after which no sentence capital is made ("CapSentEx_"), the
// words never corrected ("OtherEx_"), the ordinal abbreviations
// ("Ordinals_") and the quote style. Lists compare under the case rules of
// MatchesListWord: a list word in lower case matches any case of the text,
// a capitalised one the text capitalised or in capitals, any other only as
// written.

#include <array>
#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TSettingsStorage;

// One replacement of the list.
struct TReplaceText_Pair {
    AnsiString Wrong;        // 8-bit text in the language's code page
    AnsiString StoredRight;  // the stored right side, marker included
    WideString Right;        // "^s^" a nonbreaking space, "^^" superscript follows
};

// The locale of a language's lists: its primary language, default
// sublanguage.
LCID AutocorrectLocale(Integer language);

// Whether the text matches the list word under the case rules above.
bool MatchesListWord(const WideString& listWord, const WideString& text, Integer language);

class TAutocorrectLangOptions {
public:
    // The language is cut to its primary language.
    explicit TAutocorrectLangOptions(Integer language);

    // The user's side, under "Autocorrect\<language>" of the store: the
    // options, and of each list the lines the user added (the list's name:
    // "RplcTxt", "CapSentEx", "OtherEx") and the shipped lines the user
    // removed (the name with "_Rmv"), lines joined by "||". Loading merges
    // them into the shipped lists; saving writes what differs from them.
    void LoadFromStorage(TSettingsStorage& store);
    void SaveToStorage(TSettingsStorage& store) const;
    // "Autocorrect\" and the decimal language id.
    AnsiString StorageKey() const;

    Integer Language = 0;
    int CodePage = 1252;
    // 0 curly, 1 French, 2 German, 3 German guillemets.
    Byte QuoteStyle = 0;
    bool ReplaceQuotes = true;
    // The language's own options, bit i the i-th of its row (French: 0
    // ligatures, 1 spaced thousands, 2 unaccented capitals; Spanish: 0
    // raised ordinal letters). French starts with spaced thousands off.
    Integer LanguageFlags = 0x7FFFFFFF;
    // Nonbreaking spaces where the punctuation asks for them (French:
    // inside guillemets).
    bool NonbreakingSpaces = true;
    // Two spaces may stay between sentences.
    bool TwoSentenceSpaces = true;
    // The punctuation with no space after it (opening: "(", "[", "$") and
    // with none before it (closing: ",", ".", ")"), indexed by the
    // paragraph's character code (13 the em dash, 14 the en dash). French
    // leaves out the marks it spaces (! ? : ; % and the guillemets).
    std::array<Byte, 256> NoSpaceAfter{};
    std::array<Byte, 256> NoSpaceBefore{};
    // The text's character as an index of those sets; -1 when it has none.
    int PunctuationIndex(WideChar c) const;
    // The character of a set index (the dashes for 13 and 14); 0 for the
    // control codes.
    WideChar PunctuationChar(int index) const;
    bool IsNoSpaceAfter(WideChar c) const;
    bool IsNoSpaceBefore(WideChar c) const;

    // The names of the language's own options, bit 0 first (empty when it
    // has none).
    std::vector<AnsiString> LanguageOptionTexts() const;

    // French: "ae" and "oe" written as the ligatures (coeur becomes cœur)
    // in every word but those French spells with separate letters and
    // those where a doubled consonant follows; with the ligature option
    // off, or for other languages, the text unchanged.
    WideString ApplyLigatures(const WideString& text) const;

    Integer ReplacementCount() const { return static_cast<Integer>(replacements_.size()); }
    TReplaceText_Pair GetPair(Integer index) const;
    // The index of the entry whose wrong text equals the text ignoring
    // case, an exact one preferred; -1 when there is none.
    Integer FindReplacement(const AnsiString& wrong) const;
    // The indexes of every entry whose wrong text equals the text ignoring
    // case.
    std::vector<Integer> FindReplacementsIgnoringCase(const WideString& wrong) const;
    // Adds the pair or gives the entry of its wrong text the new right side.
    void SetReplacement(const AnsiString& wrong, const WideString& right);
    // Removes the entry at the index.
    void DeleteReplacement(Integer index);
    // The list becomes the pairs of the UTF-8 text (a byte order mark
    // skipped), one a line as wrong text, TAB, right text; lines without a
    // TAB are dropped.
    void LoadReplacementsFromText(const AnsiString& utf8);
    // Every pair as such a line, the lines joined by CR LF, no byte order
    // mark.
    AnsiString ReplacementsAsText() const;
    // The list becomes the language's shipped list again.
    void RestoreDefaultReplacements();
    Integer LongestWrong() const { return longestWrong_; }
    // The exception lists, for editing.
    std::vector<WideString>& CapitalExceptions() { return capitalExceptions_; }
    std::vector<WideString>& OtherExceptions() { return otherExceptions_; }

    bool IsSentenceCapitalException(const WideString& word) const;
    bool IsOtherException(const WideString& word) const;
    // Whether some other exception ends with the text (case rules above).
    bool EndsOtherException(const WideString& text) const;

    // The length of the suffix of the word to superscript as an ordinal;
    // 0 when it is none (11st is no ordinal: the entry 11th is the closer
    // one).
    Integer FindOrdinalSuffix(const AnsiString& word) const;
    // A language that ships no ordinals keeps the user's own list (the
    // "Ordinals" setting, the whole list), which the options dialog edits.
    bool OrdinalsUserDefined() const { return ordinalsUserDefined_; }
    std::vector<AnsiString>& Ordinals() { return ordinals_; }
    // Puts the list in matching order again after an edit.
    void SortOrdinals();

private:
    struct TEntry {
        AnsiString Line;    // stored form
        WideString Wrong;   // wrong side as UTF-16
        WideString Folded;  // the same in lower case
    };
    WideString Wide(const AnsiString& text) const;
    WideString Fold(const WideString& text) const;
    void AddLine(const AnsiString& storedLine);
    void SortReplacements();
    static bool InList(const std::vector<WideString>& list, const WideString& word, Integer language);
    std::vector<WideString> LoadWordList(const AnsiString& prefix) const;
    // The shipped replacement lines in their stored form.
    std::vector<AnsiString> ShippedReplacementLines() const;
    void SetReplacementLines(const std::vector<AnsiString>& lines);
    std::vector<AnsiString> ReplacementLines() const;
    // A punctuation set from its stored characters, and back.
    void ReadPunctuationSet(const AnsiString& stored, std::array<Byte, 256>& set,
                            const std::array<Byte, 256>& defaults) const;
    AnsiString PunctuationSetText(const std::array<Byte, 256>& set) const;
    void BuildDefaultPunctuationSets();

    std::vector<TEntry> replacements_;
    Integer longestWrong_ = 0;
    std::vector<WideString> capitalExceptions_;
    std::vector<WideString> otherExceptions_;
    std::vector<AnsiString> ordinals_;           // longest number part first
    bool ordinalsUserDefined_ = false;
};
