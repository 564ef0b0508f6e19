// The judgement of a misspelt word with its neighbours: listed phrases
// around it and the English "word(s)".

#include <algorithm>
#include <vector>

#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"

namespace {

// Spaces between the words of a phrase: space, the nonbreaking space and
// the special spaces.
bool IsPhraseSpace(Byte c) { return c == 32 || c == 11 || (c >= 18 && c <= 20); }

// Structure marks, shapes and optional hyphens: left out of a word.
bool IsDroppedMark(Byte c) { return (c >= 2 && c <= 5) || c == 10 || c == 15 || c == 16; }

bool IsQuoteByte(Byte c) {
    return c == 34 || c == 39 || c == 96 || c == 132 || (c >= 145 && c <= 148) || c == 171 || c == 187;
}

// Digits pass, and other bytes below 'A' fail. Above that a byte is a letter when its upper and
// lower forms differ. 0xDF is named because the German sharp s has no single-byte upper case, so
// the case test would miss it.
bool IsLetterByte(Byte c, LANGID lang) {
    if (c >= '0' && c <= '9') return true;
    if (c < 0x41) return false;
    return LexiconUpperByte(lang, c) != LexiconLowerByte(lang, c) || c == 0xDF;
}

// A byte a word of a phrase is made of; hyphens join words here.
bool IsPhraseWordByte(Byte c, LANGID lang) {
    return IsLetterByte(c, lang) || IsApostropheChar(c, lang) || c == '-' || c == 12 || IsDroppedMark(c);
}

// The dropped marks go before normalising, so the result can be shorter than the range, or empty.
AnsiString WordOf(const Byte* codes, Integer from, Integer to, LANGID lang) {
    AnsiString word;
    for (Integer k = from; k < to; ++k)
        if (!IsDroppedMark(codes[k])) word += static_cast<char>(codes[k]);
    return NormalizeWordForDictionary(word, lang, false);
}

// Up to count words on one side of [start, end): words parted from it and
// from each other by spaces only, nearest first.
std::vector<AnsiString> Neighbours(const Byte* codes, Integer length, Integer start, Integer end, LANGID lang,
                                   Integer count, bool before) {
    std::vector<AnsiString> words;
    Integer at = before ? start : end;
    while (static_cast<Integer>(words.size()) < count) {
        if (before) {
            while (at > 0 && IsPhraseSpace(codes[at - 1])) --at;
            Integer from = at;
            while (from > 0 && IsPhraseWordByte(codes[from - 1], lang)) --from;
            // A quote standing alone between spaces is a word of its own.
            if (from == at && at > 0 && IsQuoteByte(codes[at - 1]) && (at == 1 || IsPhraseSpace(codes[at - 2])))
                from = at - 1;
            // The scan ends when no word was found, or when the first one touches the checked word
            // without a space between (at has not moved from its starting point).
            if (from == at || at == start) break;
            words.push_back(WordOf(codes, from, at, lang));
            at = from;
        } else {
            while (at < length && IsPhraseSpace(codes[at])) ++at;
            Integer to = at;
            while (to < length && IsPhraseWordByte(codes[to], lang)) ++to;
            if (to == at && at < length && IsQuoteByte(codes[at]) && (at + 1 == length || IsPhraseSpace(codes[at + 1])))
                to = at + 1;
            if (to == at || at == end) break;
            words.push_back(WordOf(codes, at, to, lang));
            at = to;
        }
    }
    return words;
}

bool IsQuoteWord(const AnsiString& w) { return w.size() == 1 && IsQuoteByte(static_cast<Byte>(w[0])); }

// The words joined by single spaces, but none beside a quote standing as a
// word.
AnsiString JoinPhrase(const std::vector<AnsiString>& words) {
    AnsiString phrase;
    for (std::size_t k = 0; k < words.size(); ++k) {
        // A quote standing as a word closes up with both neighbours: the words a, ", b become a"b.
        if (k > 0 && !IsQuoteWord(words[k]) && !IsQuoteWord(words[k - 1])) phrase += ' ';
        phrase += words[k];
    }
    return phrase;
}

// Looks at the first n words only. The lists run nearest first, so these are the n words next to
// the checked one.
Integer CountHyphens(const std::vector<AnsiString>& words, std::size_t n) {
    Integer count = 0;
    for (std::size_t k = 0; k < n; ++k) count += static_cast<Integer>(std::count(words[k].begin(), words[k].end(), '-'));
    return count;
}

}  // namespace

// Joins the word with up to ContextWindow neighbours on either side and accepts it as soon as one
// such phrase is listed. Failing that, the English bracketed ending is tried. The suggestions are
// written only in that last case.
Byte TSpellchecker::CheckWordInContext(const Byte* codes, Integer length, Integer start, Integer end, LANGID lang,
                                       std::vector<AnsiString>* suggestions) {
    if (start >= end) return svMisspelt;
    const AnsiString word = WordOf(codes, start, end, lang);
    if (word.empty()) return svMisspelt;
    const std::vector<AnsiString> before = Neighbours(codes, length, start, end, lang, ContextWindow, true);
    const std::vector<AnsiString> after = Neighbours(codes, length, start, end, lang, ContextWindow, false);
    // The low ten bits of a LANGID are the primary language, and 9 is English, so every regional
    // English qualifies.
    const bool english = (lang & 0x3FF) == 9;
    for (std::size_t i = 0; i <= before.size(); ++i) {
        for (std::size_t j = 0; j <= after.size(); ++j) {
            // Without a neighbour this would be the bare word again, which is no context.
            if (i == 0 && j == 0) continue;
            // The reversed range puts the nearest i words back into text order: for "out of date"
            // the list before "date" is {of, out}, and i = 2 gives "out of".
            std::vector<AnsiString> words(before.rend() - static_cast<std::ptrdiff_t>(i), before.rend());
            words.push_back(word);
            words.insert(words.end(), after.begin(), after.begin() + static_cast<std::ptrdiff_t>(j));
            const AnsiString phrase = JoinPhrase(words);
            const Integer leading = CountHyphens(before, i);
            const Integer trailing = CountHyphens(after, j);
            // A neighbour may be hyphenated to something outside the phrase, so each of its
            // hyphens is also tried as the phrase's edge: "semi-ad hoc" is looked up whole and
            // then as "ad hoc".
            for (Integer cutStart = 0; cutStart <= leading; ++cutStart) {
                std::size_t from = 0;
                // The number of cuts is bounded by the hyphens in the leading words, so find
                // succeeds and the cut stays clear of the checked word.
                for (Integer h = 0; h < cutStart; ++h) from = phrase.find('-', from) + 1;
                for (Integer cutEnd = 0; cutEnd <= trailing; ++cutEnd) {
                    std::size_t to = phrase.size();
                    for (Integer h = 0; h < cutEnd; ++h) to = phrase.rfind('-', to - 1);
                    const AnsiString text = phrase.substr(from, to - from);
                    if (text.empty()) continue;
                    if (LookupWord(text, nullptr, Language) == svCorrect) return svCorrect;
                    // WordOf normalised with the last argument false; an English phrase with an
                    // apostrophe gets a second lookup with it true.
                    if (english && text.find('\'') != AnsiString::npos &&
                        LookupWord(NormalizeWordForDictionary(text, lang, true), nullptr, Language) == svCorrect)
                        return svCorrect;
                }
            }
        }
    }
    // "word(s)": the letters before the bracket take the ending.
    const AnsiString lower(1, static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(word[0]))));
    const bool ending = word.size() <= 2 && (word.size() == 1 ? lower == "s"
                                                               : lower == "e" && LexiconLowerByte(lang, static_cast<Byte>(word[1])) == 's');
    // The order of the tests matters: start and end are checked before the bytes around them are
    // read.
    if (!english || !ending || start < 2 || codes[start - 1] != '(' || end >= length || codes[end] != ')' ||
        !IsLetterByte(codes[start - 2], lang))
        return svMisspelt;
    // In "word(s)" start is 5, so from walks from the bracket at 4 back to 0 and the stem is the
    // four bytes "word". Only letters and digits belong to it; a hyphen or apostrophe ends it.
    Integer from = start - 1;
    while (from > 0 && IsLetterByte(codes[from - 1], lang)) --from;
    const AnsiString stem(reinterpret_cast<const char*>(codes + from), static_cast<std::size_t>(start - 1 - from));
    if (CheckWord(stem + word, true, nullptr, lang) == svCorrect) return svCorrect;
    if (suggestions != nullptr) {
        // Offers the other ending, not a whole word: "box(s)" fails as "boxs", but "boxes" is
        // correct, so the suggestion is "es". The word still counts as misspelt.
        const AnsiString other = word.size() == 2 ? word.substr(1) : word == "S" ? AnsiString("ES") : AnsiString("es");
        if (CheckWord(stem + other, true, nullptr, lang) == svCorrect) *suggestions = {other};
    }
    return svMisspelt;
}
