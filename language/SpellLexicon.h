#pragma once
// TSpellcheckLexicon: one loaded word list of a spellchecker. A packed
// lexicon (".zlx") is a sorted, front-coded, zlib-compressed list whose
// entries may carry corrections; a word-list lexicon (".tlx" and user
// dictionaries) is 8-bit text, one word or phrase a line. A Hunspell
// dictionary is represented by an empty packed placeholder: the engine
// reads that file itself. Entries are 8-bit text in the ANSI code page of
// the lexicon's language and are sorted and searched by that language's
// collation with case ignored (LexiconCompare).
//
// Loaded lexicons are shared by path between spellcheckers with a
// reference count (AcquireLexicon, ReleaseSharedLexicon).

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

// The first four bytes of a packed lexicon file.
constexpr Cardinal PackedLexiconMagic = 0xBFE54C02u;

// The language's collation of two 8-bit texts with case ignored: < 0, 0,
// > 0. Languages without collation data (primary 118 or above 146) compare
// as 1033.
int LexiconCompare(LANGID lang, std::string_view a, std::string_view b);

// Single bytes of the language's code page in upper and lower case.
Byte LexiconUpperByte(LANGID lang, Byte c);
Byte LexiconLowerByte(LANGID lang, Byte c);

// True when the entry accepts the word under the capitalisation check:
// equal byte for byte; or, unless the word is mixed case, the entry is all
// lower case, or some part of the entry (split at space, "'" and "-") is
// capitalised and so is some part of the word or the word is all upper case.
bool IsCaseCompatible(LANGID lang, std::string_view entry, std::string_view word);

class TSpellcheckLexicon {
public:
    static constexpr Byte KindPacked = 0;  // also the Hunspell placeholder
    static constexpr Byte KindWordList = 1;

    // How a lexicon search found a word.
    enum class TFind : Byte { Absent, Accepted, Rejected, Misspelling };

    AnsiString Path;  // the sharing key; empty for the in-memory lists
    Byte Kind = KindWordList;
    LANGID SortLanguage = 1033;
    bool Modified = false;
    Integer RefCount = 0;
    // A placeholder standing for the Hunspell engine in the search list.
    bool HunspellPlaceholder = false;

    // Reads a packed lexicon from its file bytes. False when the bytes do
    // not start with a 24-byte packed header (the file is a word list);
    // raises Exception when the header's sizes do not fit or the data is
    // damaged.
    bool LoadPacked(std::string_view bytes);
    // A word list from its text (comment lines "#", ";" and empty ones are
    // dropped and mark the lexicon modified); sorted under lang.
    void LoadWordList(std::string_view text, LANGID lang);
    // The word list as the file holds it: sorted lines ended by CR LF.
    AnsiString WordListText() const;

    // Packed lexicons: the number of entries, entry i's text (up to the
    // first NUL) and its corrections.
    Integer EntryCount() const { return static_cast<Integer>(starts_.empty() ? 0 : starts_.size() - 1); }
    std::string_view Entry(Integer i) const;
    std::vector<AnsiString> Corrections(Integer i) const;

    // Word lists.
    const std::vector<AnsiString>& Words() const { return words_; }
    // Adds a word in sorted place unless the same bytes are listed; marks
    // the lexicon modified.
    void AddWord(const AnsiString& word);
    // Exact (byte for byte) presence in the word list.
    bool HasExactWord(std::string_view word) const;

    // The characters from 0x20 to 0xFF that its entries hold, as sorted
    // single bytes: the characters worth trying when a letter is missing
    // or wrong in a word.
    AnsiString Alphabet() const;
    // A packed lexicon's alphabet sorted under SortLanguage, as
    // MatchWildcard takes it (made at load).
    const AnsiString& SortedAlphabet() const { return sortedAlphabet_; }

    // The entries of the pattern's length that equal it (case ignored) with
    // one of the characters at position at, in the lexicon's order; a known
    // misspelling is never one. chars are single bytes sorted under
    // SortLanguage (SortedUnder). Entries and characters are split together
    // (the entries of the middle character, then each side on its own), so
    // that characters with no entries between them cost nothing. A packed
    // lexicon looks only at the entries of the pattern's first byte unless
    // at is 0.
    std::vector<std::string_view> MatchWildcard(std::string_view pattern, std::size_t at, std::string_view chars) const;

    // Appends the entries equal to the word with case ignored, known
    // misspellings excepted, in the lexicon's order.
    void CollectEqual(std::string_view word, std::vector<AnsiString>& out) const;

    // Searches the word; capitalisation checks the case of the stored entry
    // against the word's. With corrections, a known misspelling's
    // corrections are appended.
    TFind Find(std::string_view word, bool capitalisation, std::vector<AnsiString>* corrections) const;

private:
    std::string_view Item(Integer i) const { return Kind == KindWordList ? std::string_view(words_[static_cast<std::size_t>(i)]) : Entry(i); }
    // The entries [first, second) equal to the word with case ignored.
    std::pair<Integer, Integer> EqualRange(std::string_view word) const;
    // A packed entry that is a known misspelling with its corrections.
    bool CarriesCorrections(Integer i) const;

    // Packed data: the expanded text and the start of every entry (one more
    // than the entries: the end of the text).
    AnsiString text_;
    std::vector<Cardinal> starts_;
    // First and last entry of each first byte, both cases merged; -1 none.
    Integer first_[256];
    Integer last_[256];
    bool corrections_ = false;
    // Packed lexicons: the bytes that occur, found at load.
    std::array<bool, 256> packedBytes_{};
    AnsiString sortedAlphabet_;
    std::vector<AnsiString> words_;
};

// The single bytes sorted under the language's collation (case ignored),
// as MatchWildcard takes them.
AnsiString SortedUnder(LANGID lang, std::string_view chars);

// The bytes of a packed lexicon file of the words (8-bit text in lang's code
// page; an entry with corrections holds them after TAB characters and needs
// withCorrections). The words are sorted and exact duplicates dropped.
AnsiString BuildPackedLexicon(std::vector<AnsiString> words, LANGID lang, bool withCorrections);

// The shared lexicon of the path, loaded on first use, its reference count
// raised; nullptr when the file cannot be loaded (the reason in error).
// wordListLang sorts a word list; asPlaceholder makes the Hunspell stand-in.
// An empty word list shared under the path, for a user dictionary whose
// file did not load: words can be added to it, and it is written to the
// path only when they are.
TSpellcheckLexicon* AcquireEmptyWordList(const AnsiString& path, LANGID lang);
TSpellcheckLexicon* AcquireLexicon(const AnsiString& path, LANGID wordListLang, bool asPlaceholder,
                                   bool createMissing, AnsiString& error);
// Drops one reference; at zero a modified word list is saved (false when
// that fails) and the lexicon freed.
bool ReleaseSharedLexicon(TSpellcheckLexicon* lexicon);
// Writes a modified word list to its file at once (then no longer
// modified); false when writing failed. Other lexicons are left alone.
bool SaveModifiedWordList(TSpellcheckLexicon& lexicon);
