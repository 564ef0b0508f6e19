/*
 * Holds one language's autocorrect data and answers lookups on it: which entry replaces a word,
 * which words are exempt, how a mark is spaced, and how much of a word is an ordinal suffix. The
 * constructor settles the language and code page first, because the conversions that follow use
 * them, then fills the lists from program resources. Replacements stay sorted by lower-cased wrong
 * text and the lookups search that order, so code that adds an entry must sort before the next
 * search. Ordinals need SortOrdinals after an edit, since the suffix search stops early on the
 * strength of their order.
 */
#include "language/autocorrect/AutocorrectLangOptions.h"

#include <algorithm>
#include <vector>

#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "language/autocorrect/AutocorrectLists.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

constexpr Integer kGerman = 7;
constexpr Integer kEnglish = 9;
constexpr Integer kFrench = 12;
constexpr Integer kSpanish = 10;

// Digits, marks and empty text equal their own lower case, so they count as having no capital.
bool HasCapital(const WideString& text, Integer language) {
    return qrv::LocaleLowerCase(AutocorrectLocale(language), text) != text;
}

// True for "Paris", false for "PARIS", "paris" and "1st": the first character must equal its upper
// case and also have a different lower case, which rules out digits and marks, and the rest must
// hold no capital.
bool IsCapitalised(const WideString& text, Integer language) {
    if (text.empty()) return false;
    const WideString first = text.substr(0, 1);
    return qrv::LocaleUpperCase(AutocorrectLocale(language), first) == first && HasCapital(first, language) &&
           !HasCapital(text.substr(1), language);
}

// The French words written with a separate "a" or "o" and "e" (coexister,
// maestro, gastroentérite): the resource "LigatureEx_12", one word a line
// in lower case, made from the French word lists by
// tools/make-autocorrect-lists; kept sorted for the search.
const std::vector<WideString>& SeparateLetterWords() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<WideString> words = [] {
        std::vector<AnsiString> lines = LoadTxtResourceLines("LigatureEx_12");
        ExpandFrontCodedPairs(lines);
        std::vector<WideString> lower;
        lower.reserve(lines.size());
        for (const AnsiString& line : lines)
            if (!line.empty()) lower.push_back(qrv::LocaleLowerCase(AutocorrectLocale(kFrench), AnsiToWideCP(line, 1252)));
        // The binary search needs plain string order of the converted, lower-cased words, which
        // the order of the resource lines does not guarantee.
        std::sort(lower.begin(), lower.end());
        return lower;
    }();
    return words;
}

// Accepts both cases of the letter, which must be passed as an ASCII capital: 'E' is 69 and 'e' is
// 69 + 32 = 101.
bool IsUpperAscii(WideChar c, char letter) { return c == static_cast<WideChar>(letter) || c == static_cast<WideChar>(letter + 32); }

// One word of letters and marks with its ligatures made.
WideString MakeFrenchLigatures(WideString word) {
    const WideString folded = qrv::LocaleLowerCase(AutocorrectLocale(kFrench), word);
    const std::vector<WideString>& separate = SeparateLetterWords();
    if (std::binary_search(separate.begin(), separate.end(), folded)) return word;
    // Both words have a doubled s after "oe", so the rule below would keep the letters apart; the
    // flag exempts them and "loess" becomes "lœss".
    const bool loess = folded == u"loess" || folded == u"loessique";
    // Runs from the end so that an erase moves only characters already visited. It stops at index
    // 1, which keeps word[i - 1] in range and skips words shorter than two characters.
    for (std::size_t i = word.size(); i-- > 1;) {
        if (!IsUpperAscii(word[i], 'E')) continue;
        const WideChar before = word[i - 1];
        if (IsUpperAscii(before, 'A')) {
            // The first letter alone decides the case of the ligature: "AE" and "Ae" both give the
            // capital one.
            word[i - 1] = before == 'A' ? 0x00C6 : 0x00E6;
            word.erase(i, 1);
        } else if (IsUpperAscii(before, 'O')) {
            // "oe" before a doubled l, f, t, s, n or m stays apart
            // (coefficient, moelle).
            if (!loess && word.size() - i > 2) {
                // Clearing bit 0x20 turns ASCII small letters into capitals. In "coefficient" the
                // e is at index 2 and both letters after it become F, so the pair stays; in
                // "coeur" U and R differ, so the ligature is made. The a < 128 test must precede
                // the cast to char, which could cut a wider character down to a listed letter.
                const WideChar a = word[i + 1] & ~0x20, b = word[i + 2] & ~0x20;
                if (a == b && a < 128 && AnsiString("LFTSNM").find(static_cast<char>(a)) != AnsiString::npos) continue;
            }
            word[i - 1] = before == 'O' ? 0x0152 : 0x0153;
            word.erase(i, 1);
        }
    }
    return word;
}

}  // namespace

// The low ten bits are the primary language and 0x400 sets sublanguage 1, so French, 12, gives
// 0x40C.
LCID AutocorrectLocale(Integer language) { return static_cast<LCID>((language & 0x3FF) | 0x400); }

// The cheap tests come first; the upper-case comparison then settles that the texts differ in case
// alone, and the shape of the list word decides which cases pass. "etc" matches "ETC", "Paris"
// matches "PARIS" but not "paris", and "kHz" matches only itself.
bool MatchesListWord(const WideString& listWord, const WideString& text, Integer language) {
    if (listWord.size() != text.size()) return false;
    if (listWord == text) return true;
    const LCID locale = AutocorrectLocale(language);
    if (qrv::LocaleUpperCase(locale, listWord) != qrv::LocaleUpperCase(locale, text)) return false;
    if (!HasCapital(listWord, language)) return true;
    if (IsCapitalised(listWord, language)) return IsCapitalised(text, language) || qrv::LocaleUpperCase(locale, text) == text;
    // A list word of mixed case accepts only the exact spelling, and that already returned true
    // above.
    return false;
}

TAutocorrectLangOptions::TAutocorrectLangOptions(Integer language) : Language(language & 0x3FF) {
    const int page = GetLangAnsiCodePage(static_cast<LANGID>(Language | 0x400));
    // Without a positive ANSI code page for the language, 1252 serves, so the conversions below
    // have a page to work with.
    CodePage = page > 0 ? page : 1252;
    QuoteStyle = Language == kGerman ? 2 : Language == kFrench ? 1 : 0;
    // Clears bit 1 and leaves the other option bits set.
    if (Language == kFrench) LanguageFlags = 0x7FFFFFFD;
    BuildDefaultPunctuationSets();

    const AnsiString id = std::to_string(Language);
    RestoreDefaultReplacements();

    capitalExceptions_ = LoadWordList("CapSentEx_");
    otherExceptions_ = LoadWordList("OtherEx_");
    std::vector<AnsiString> ordinals = LoadTxtResourceLines("Ordinals_" + id);
    ExpandFrontCodedPairs(ordinals);
    for (const AnsiString& line : ordinals)
        if (!line.empty()) ordinals_.push_back(line);
    // Taken from the resource before any user edit: an empty list here is what marks the ordinals
    // as the user's own.
    ordinalsUserDefined_ = ordinals_.empty();
    SortOrdinals();
}

void TAutocorrectLangOptions::SortOrdinals() {
    // Longer numbers first, so that 11th is tried before 1st.
    std::stable_sort(ordinals_.begin(), ordinals_.end(), [](const AnsiString& a, const AnsiString& b) {
        // The result of SplitOrdinal is ignored on purpose of order alone: an entry without a
        // number part has length 0 and sorts last. Roman numbers compare by their decimal digits,
        // so XI counts as two long.
        TOrdinalParts pa, pb;
        SplitOrdinal(a, true, pa);
        SplitOrdinal(b, true, pb);
        return pa.Number.size() > pb.Number.size();
    });
}

void TAutocorrectLangOptions::BuildDefaultPunctuationSets() {
    // French spaces its !, %, :, ? and guillemets, except for a user in
    // French Canada; a Spanish user's sets take the opening marks.
    const bool french = Language == kFrench && GetUserDefaultLangID() != 0x0C0C;
    NoSpaceAfter = french ? AutocorrectSepLFrench : AutocorrectSepL;
    NoSpaceBefore = french ? AutocorrectSepRFrench : AutocorrectSepR;
}

// Yields -1 or a value from 0 to 255, so a non-negative result always fits the 256-entry sets. The
// dashes take the places 13 and 14, and the nonbreaking space shares the entry of the plain space.
int TAutocorrectLangOptions::PunctuationIndex(WideChar c) const {
    if (c == 0x2014) return 13;
    if (c == 0x2013) return 14;
    if (c == 0x00A0) return 32;
    if (c < 32) return c;
    const AnsiString byte = WideToAnsiCP(WideString(1, c), CodePage);
    // The character must survive the trip to the code page and back. This turns away substitutes
    // the conversion may supply for a character the page lacks, and characters that need two
    // bytes.
    if (byte.size() != 1 || AnsiToWideCP(byte, CodePage) != WideString(1, c)) return -1;
    return static_cast<Byte>(byte[0]);
}

// Reverses PunctuationIndex except where that merges characters: 32 gives the plain space, not the
// nonbreaking one. A byte that is no whole character in the code page gives 0.
WideChar TAutocorrectLangOptions::PunctuationChar(int index) const {
    if (index == 13) return 0x2014;
    if (index == 14) return 0x2013;
    if (index < 32 || index > 255) return 0;
    const WideString wide = AnsiToWideCP(AnsiString(1, static_cast<char>(index)), CodePage);
    return wide.size() == 1 ? wide[0] : 0;
}

bool TAutocorrectLangOptions::IsNoSpaceAfter(WideChar c) const {
    const int index = PunctuationIndex(c);
    // The sign is tested first because -1 cast to size_t would index far outside the array.
    return index >= 0 && NoSpaceAfter[static_cast<std::size_t>(index)] != 0;
}

bool TAutocorrectLangOptions::IsNoSpaceBefore(WideChar c) const {
    const int index = PunctuationIndex(c);
    return index >= 0 && NoSpaceBefore[static_cast<std::size_t>(index)] != 0;
}

// The position of a text is its bit in LanguageFlags; the first French text stands for bit 0,
// which ApplyLigatures tests, so the order must not change. The escapes are Windows-1252 bytes.
std::vector<AnsiString> TAutocorrectLangOptions::LanguageOptionTexts() const {
    if (Language == kFrench)
        return {"Replace \"ae\" with \"\xE6\", \"oe\" with \"\x9C\"", "Separate thousands with spaces",
                "Accept unaccented UPPERCASE characters (EDITION)"};
    if (Language == kSpanish)
        return {"Replace \"a\" and \"o\" in ordinals with \"\xAA\" and \"\xBA\" (\"1o\" >> \"1\xBA\")"};
    return {};
}

WideString TAutocorrectLangOptions::ApplyLigatures(const WideString& text) const {
    if (Language != kFrench || (LanguageFlags & 1) == 0) return text;
    WideString out;
    std::size_t at = 0;
    // Cuts the text into alternating runs of control and other characters; control runs are copied
    // as they are, so paragraph and tab codes survive.
    while (at < text.size()) {
        std::size_t end = at;
        const bool word = text[at] >= 32;
        while (end < text.size() && (text[end] >= 32) == word) ++end;
        const WideString part = text.substr(at, end - at);
        out += word ? MakeFrenchLigatures(part) : part;
        at = end;
    }
    return out;
}

std::vector<AnsiString> TAutocorrectLangOptions::ShippedReplacementLines() const {
    std::vector<AnsiString> lines = LoadTxtResourceLines("RplcTxt_" + std::to_string(Language));
    if (lines.empty()) lines = LoadTxtResourceLines("RplcTxt_Def");
    // Front coding refers to the line before, so it must be undone before blank lines are dropped
    // and before the right sides become hex digits.
    ExpandFrontCodedPairs(lines);
    std::vector<AnsiString> stored;
    for (const AnsiString& line : lines)
        if (!line.empty()) stored.push_back(EncodeReplacementLine(line, CodePage));
    return stored;
}

// AddLine only appends, so the list is sorted once after the last line. Clearing longestWrong_ too
// keeps an old, longer entry from counting.
void TAutocorrectLangOptions::SetReplacementLines(const std::vector<AnsiString>& lines) {
    replacements_.clear();
    longestWrong_ = 0;
    for (const AnsiString& line : lines) AddLine(line);
    SortReplacements();
}

std::vector<AnsiString> TAutocorrectLangOptions::ReplacementLines() const {
    std::vector<AnsiString> lines;
    for (const TEntry& entry : replacements_) lines.push_back(entry.Line);
    return lines;
}

void TAutocorrectLangOptions::RestoreDefaultReplacements() { SetReplacementLines(ShippedReplacementLines()); }

void TAutocorrectLangOptions::LoadReplacementsFromText(const AnsiString& utf8) {
    std::size_t at = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    replacements_.clear();
    longestWrong_ = 0;
    while (at < utf8.size()) {
        std::size_t end = utf8.find_first_of("\r\n", at);
        if (end == AnsiString::npos) end = utf8.size();
        const AnsiString line = utf8.substr(at, end - at);
        // Skips a whole run of CR and LF, so CR LF counts as one break and blank lines vanish.
        at = utf8.find_first_not_of("\r\n", end);
        if (at == AnsiString::npos) at = utf8.size();
        const std::size_t tab = line.find('\t');
        // A line that starts with the TAB has no wrong text to look for and is dropped as well.
        if (tab == AnsiString::npos || tab == 0) continue;
        // The wrong side is stored in the language's code page, while the right side keeps its
        // full UTF-16 text as hex digits. Only the first TAB splits the line.
        const AnsiString wrong = qrv::FromWide(qrv::ToWide(line.substr(0, tab), CP_UTF8), CodePage);
        AddLine(MakeStoredReplacement(wrong, qrv::ToWide(line.substr(tab + 1), CP_UTF8)));
    }
    SortReplacements();
}

AnsiString TAutocorrectLangOptions::ReplacementsAsText() const {
    AnsiString text;
    for (Integer i = 0; i < ReplacementCount(); ++i) {
        const TReplaceText_Pair pair = GetPair(i);
        if (i > 0) text += "\r\n";
        text += qrv::FromWide(Wide(pair.Wrong), CP_UTF8) + "\t" + qrv::FromWide(pair.Right, CP_UTF8);
    }
    return text;
}

// Erasing keeps the others in order, so no sort is needed. Indexes above the removed one drop by
// one, and longestWrong_ is left alone, so it is then an upper bound.
void TAutocorrectLangOptions::DeleteReplacement(Integer index) {
    if (index < 0 || index >= ReplacementCount()) return;
    replacements_.erase(replacements_.begin() + index);
}

WideString TAutocorrectLangOptions::Wide(const AnsiString& text) const { return AnsiToWideCP(text, CodePage); }

WideString TAutocorrectLangOptions::Fold(const WideString& text) const {
    return qrv::LocaleLowerCase(AutocorrectLocale(Language), text);
}

std::vector<WideString> TAutocorrectLangOptions::LoadWordList(const AnsiString& prefix) const {
    std::vector<AnsiString> lines = LoadTxtResourceLines(prefix + std::to_string(Language));
    ExpandFrontCodedPairs(lines);
    std::vector<WideString> words;
    for (const AnsiString& line : lines)
        if (!line.empty()) words.push_back(Wide(line));
    return words;
}

// Derives both search keys from the stored line so that they agree with it. The caller must run
// SortReplacements before the next lookup.
void TAutocorrectLangOptions::AddLine(const AnsiString& storedLine) {
    TEntry entry;
    entry.Line = storedLine;
    entry.Wrong = Wide(StoredWrongSide(storedLine));
    entry.Folded = Fold(entry.Wrong);
    longestWrong_ = std::max(longestWrong_, static_cast<Integer>(entry.Wrong.size()));
    replacements_.push_back(std::move(entry));
}

// The folded text comes first because the lookup does its binary search on it, which puts all case
// variants side by side; the exact text then orders the variants.
void TAutocorrectLangOptions::SortReplacements() {
    std::stable_sort(replacements_.begin(), replacements_.end(), [](const TEntry& a, const TEntry& b) {
        return a.Folded != b.Folded ? a.Folded < b.Folded : a.Wrong < b.Wrong;
    });
}

TReplaceText_Pair TAutocorrectLangOptions::GetPair(Integer index) const {
    TReplaceText_Pair pair;
    if (index < 0 || index >= ReplacementCount()) return pair;
    const AnsiString& line = replacements_[static_cast<std::size_t>(index)].Line;
    pair.Wrong = StoredWrongSide(line);
    const std::size_t tab = line.find('\t');
    pair.StoredRight = tab == AnsiString::npos ? AnsiString() : line.substr(tab + 1);
    pair.Right = DecodeStoredRight(line);
    return pair;
}

// Finds the first entry not below the folded key, then walks the run of equal ones. The indexes
// hold only until the list is next changed.
std::vector<Integer> TAutocorrectLangOptions::FindReplacementsIgnoringCase(const WideString& wrong) const {
    const WideString folded = Fold(wrong);
    auto first = std::lower_bound(replacements_.begin(), replacements_.end(), folded,
                                  [](const TEntry& e, const WideString& key) { return e.Folded < key; });
    std::vector<Integer> found;
    for (auto it = first; it != replacements_.end() && it->Folded == folded; ++it)
        found.push_back(static_cast<Integer>(it - replacements_.begin()));
    return found;
}

Integer TAutocorrectLangOptions::FindReplacement(const AnsiString& wrong) const {
    const WideString text = Wide(wrong);
    const std::vector<Integer> found = FindReplacementsIgnoringCase(text);
    for (const Integer i : found)
        if (replacements_[static_cast<std::size_t>(i)].Wrong == text) return i;
    // With no exact match the first variant wins: for "TEH" against "Teh" and "teh" that is "Teh",
    // as capitals sort before small letters.
    return found.empty() ? -1 : found.front();
}

void TAutocorrectLangOptions::SetReplacement(const AnsiString& wrong, const WideString& right) {
    const AnsiString line = MakeStoredReplacement(wrong, right);
    const Integer at = FindReplacement(wrong);
    // FindReplacement may return an entry that differs in case, so the wrong sides are compared
    // again: setting "Teh" beside "teh" adds an entry. On a true match only Line changes, as the
    // keys and the order depend on the wrong side.
    if (at >= 0 && StoredWrongSide(replacements_[static_cast<std::size_t>(at)].Line) == wrong) {
        replacements_[static_cast<std::size_t>(at)].Line = line;
        return;
    }
    AddLine(line);
    SortReplacements();
}

bool TAutocorrectLangOptions::InList(const std::vector<WideString>& list, const WideString& word, Integer language) {
    return std::any_of(list.begin(), list.end(),
                       [&](const WideString& entry) { return MatchesListWord(entry, word, language); });
}

bool TAutocorrectLangOptions::IsSentenceCapitalException(const WideString& word) const {
    return InList(capitalExceptions_, word, Language);
}

bool TAutocorrectLangOptions::IsOtherException(const WideString& word) const {
    return InList(otherExceptions_, word, Language);
}

bool TAutocorrectLangOptions::EndsOtherException(const WideString& text) const {
    return std::any_of(otherExceptions_.begin(), otherExceptions_.end(), [&](const WideString& entry) {
        // The size test keeps the subtraction from wrapping. The case rules apply to the tail
        // alone: for the entry "Paris" the tail "ris" has no capital, so "RIS" matches. Empty text
        // matches as soon as the list has an entry.
        return entry.size() >= text.size() &&
               MatchesListWord(entry.substr(entry.size() - text.size()), text, Language);
    });
}

// Compares the word with each ordinal by the end of its number, longest numbers first, so the
// entry "1st" also serves "21st". The result counts bytes of the 8-bit word.
Integer TAutocorrectLangOptions::FindOrdinalSuffix(const AnsiString& word) const {
    if (ordinals_.empty()) return 0;
    const bool romanAllowed = Language == kEnglish || Language == kFrench;
    TOrdinalParts parts;
    if (!SplitOrdinal(word, romanAllowed, parts)) return 0;
    if (parts.Roman) {
        const bool suffixHasCapital = HasCapital(Wide(parts.Suffix), Language);
        // Roman letters also begin ordinary words, so only numbers up to 30 with a suffix free of
        // capitals go on.
        if (suffixHasCapital || std::stoi(parts.Number) > 30) return 0;
    }
    std::size_t best = 0;
    for (const AnsiString& ordinal : ordinals_) {
        TOrdinalParts entry;
        if (!SplitOrdinal(ordinal, true, entry)) continue;
        const AnsiString& number = parts.Number;
        if (number.size() < entry.Number.size() ||
            number.compare(number.size() - entry.Number.size(), entry.Number.size(), entry.Number) != 0)
            continue;
        // Once an entry's number has matched, shorter ones are no longer asked. For "11st" the
        // entry "11th" sets best to 2, and "1st" with length 1 ends the search. Entries of equal
        // length are still tried, so one number may have several suffixes.
        if (entry.Number.size() < best) break;
        // Other languages ignore the case of the suffix; French demands it exactly as listed.
        const bool same = Fold(Wide(entry.Suffix)) == Fold(Wide(parts.Suffix)) &&
                          (Language != kFrench || entry.Suffix == parts.Suffix);
        if (same && !IsOtherException(Wide(word))) return static_cast<Integer>(parts.Suffix.size());
        best = entry.Number.size();
    }
    return 0;
}
