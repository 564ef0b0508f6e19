// Suggestions for a misspelt word: the Hunspell engine's, case and known
// corrections, French accents, then edit candidates checked against the
// spellchecker's lexicons (English negative prefixes and endings,
// transpositions, deletions, insertions, replacements, "f" for "ph", "y"
// for "ie", three-letter moves, English prefixes with their hyphens, word
// splits, a missing space after a full stop or other punctuation, a Roman
// numeral typed in lower case); finally the common words of the language
// and the words the user writes most ranked first, adapted to the typed
// word's case, made unique and cut to MaxSuggestions.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "foundation/text/NumberText.h"
#include "foundation/text/OverusedWordsLangData.h"
#include "platform/res/Resources.h"
#include "platform/rtl/StringList.h"
#include "language/SpellLexicon.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "language/completion/WordCompletion.h"
#include "language/completion/ZarizArazLists.h"
#include "language/Spellchecker.h"

namespace {

constexpr std::size_t MaxWorkLength = 63;

bool IsUpperIn(LANGID lang, char c) {
    const auto b = static_cast<Byte>(c);
    return LexiconLowerByte(lang, b) != b;
}
bool IsLowerIn(LANGID lang, char c) {
    const auto b = static_cast<Byte>(c);
    return LexiconUpperByte(lang, b) != b;
}
bool IsLetterIn(LANGID lang, char c) { return IsUpperIn(lang, c) || IsLowerIn(lang, c); }
char ToUpperIn(LANGID lang, char c) { return static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(c))); }
char ToLowerIn(LANGID lang, char c) { return static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(c))); }

bool AllUpperIn(LANGID lang, std::string_view s) {
    return std::any_of(s.begin(), s.end(), [&](char c) { return IsUpperIn(lang, c); }) &&
           std::none_of(s.begin(), s.end(), [&](char c) { return IsLowerIn(lang, c); });
}
bool AllLowerIn(LANGID lang, std::string_view s) {
    return std::none_of(s.begin(), s.end(), [&](char c) { return IsUpperIn(lang, c); });
}
// Some part (split at space, "'" and "-") capitalised.
bool CapitalisedPartIn(LANGID lang, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\'' && s[j] != '-') ++j;
        const std::string_view part = s.substr(i, j - i);
        if (part.size() > 1 && IsUpperIn(lang, part[0]) && AllLowerIn(lang, part.substr(1))) return true;
        i = j + 1;
    }
    return false;
}

AnsiString Mapped(LANGID lang, std::string_view s, bool upper) {
    AnsiString out(s);
    for (char& c : out) c = upper ? ToUpperIn(lang, c) : ToLowerIn(lang, c);
    return out;
}

// The letters placed at from take the case the letters there had.
void KeepCase(LANGID lang, const AnsiString& original, AnsiString& moved, std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count && k < moved.size(); ++k) {
        if (!IsLetterIn(lang, moved[k]) || !IsLetterIn(lang, original[k])) continue;
        moved[k] = IsUpperIn(lang, original[k]) ? ToUpperIn(lang, moved[k]) : ToLowerIn(lang, moved[k]);
    }
}

bool IsCapitalisedIn(LANGID lang, std::string_view s) {
    return !s.empty() && IsUpperIn(lang, s[0]) && AllLowerIn(lang, s.substr(1));
}

bool IsPrefixVowel(char c) { return std::string_view("AEIOUaeiou").find(c) != std::string_view::npos; }

// English prefixes: whether the prefix may stand as a word of its own, and
// how it joins the rest (2 with a hyphen; 1 with one unless American
// spelling writes it solid; 0 solid, but for a doubled vowel). Grouped by
// first letter in alphabetical order.
struct TSplitPrefix {
    const char* Text;
    bool Space;
    Byte Hyphen;
};
const TSplitPrefix SplitPrefixes[] = {
    {"AGRO", false, 1},    {"ALL", true, 2},      {"ANTI", false, 1},  {"AUTO", false, 2},   {"BACK", true, 2},
    {"BIO", false, 1},     {"CON", false, 0},     {"COUNTER", true, 1}, {"CO", false, 2},    {"DE", false, 1},
    {"ECO", false, 2},     {"EX", false, 2},      {"FORE", false, 0},  {"HALF", true, 2},    {"INTER", false, 1},
    {"KILO", false, 0},    {"MICRO", false, 1},   {"MID", false, 1},   {"MINI", false, 1},   {"MONO", false, 1},
    {"MULTI", false, 1},   {"NEO", false, 1},     {"NEURO", false, 1}, {"NON", false, 1},    {"OFF", true, 2},
    {"OUT", true, 2},      {"OVER", true, 1},     {"PRE", false, 1},   {"PROTO", false, 2},  {"PRO", false, 1},
    {"PSEUDO", false, 1},  {"QUARTER", true, 2},  {"QUASI", false, 2}, {"RE", false, 1},     {"SELF", true, 2},
    {"SEMI", false, 1},    {"SUB", false, 1},     {"SUPER", false, 1}, {"TRANS", false, 1},  {"ULTRA", false, 1},
    {"UN", false, 0},
};

// The accented forms of a lower-case French vowel (code page 1252).
std::string_view FrenchAccents(char vowel) {
    switch (vowel) {
        case 'a': return "\xE0\xE2";
        case 'e': return "\xE8\xE9\xEA\xEB";
        case 'i': return "\xEE\xEF";
        case 'o': return "\xF4";
        case 'u': return "\xF9\xFB\xFC";
        default: return {};
    }
}

// A capital vowel without its accent, as French Canadian writes capitals
// (code page 1252); other bytes as they are.
char PlainCapital(char c) {
    switch (static_cast<Byte>(c)) {
        case 0xC0: case 0xC1: case 0xC2: return 'A';
        case 0xC8: case 0xC9: case 0xCA: return 'E';
        case 0xCC: case 0xCD: case 0xCE: return 'I';
        case 0xD2: case 0xD3: case 0xD4: return 'O';
        case 0xD9: case 0xDA: case 0xDB: return 'U';
        default: return c;
    }
}

// Punctuation between two words typed without the space after (or before)
// it.
bool IsSplittingPunctuation(Byte c) {
    return std::string_view("!\"(),:;?").find(static_cast<char>(c)) != std::string_view::npos || c == 132 ||
           c == 147 || c == 148 || c == 171 || c == 187;
}

// The common words of a primary language, lower case, from the program's
// "PRIORITYWORDS_<primary language>" word list (English only has one):
// they rank before rarer candidates.
const std::set<AnsiString>& PriorityWords(LANGID lang) {
    static std::map<unsigned, std::set<AnsiString>> loaded;
    const unsigned primary = lang & 0x3FF;
    auto found = loaded.find(primary);
    if (found != loaded.end()) return found->second;
    std::set<AnsiString>& words = loaded[primary];
    TResourceData data;
    if (FindProgramResource("PRIORITYWORDS_" + std::to_string(primary), "TXT", data)) {
        TStringList lines;
        lines.SetText(AnsiString(reinterpret_cast<const char*>(data.Data), data.Size));
        qrv::ExpandFrontCodedLines(lines);
        for (Integer i = 0; i < lines.Count(); ++i) {
            if (!lines.Strings(i).empty()) words.insert(Mapped(lang, lines.Strings(i), false));
        }
    }
    return words;
}

}  // namespace

std::vector<AnsiString> TSpellchecker::CaseForms(const AnsiString& word) const {
    std::vector<AnsiString> out;
    const AnsiString lower = Mapped(Language, word, false);
    AnsiString capitalised = lower;
    if (!capitalised.empty()) capitalised[0] = ToUpperIn(Language, capitalised[0]);
    for (const TSpellcheckLexicon* lex : search_) {
        if (!lex->HunspellPlaceholder) {
            lex->CollectEqual(word, out);
            continue;
        }
        for (const AnsiString& form : {lower, capitalised})
            if (HunspellSpell(form)) out.push_back(form);
    }
    ignoreAll_->CollectEqual(word, out);
    return out;
}

void TSpellchecker::GenerateSuggestions(const AnsiString& word, const AnsiString& replacement,
                                        const std::vector<AnsiString>& known, std::vector<AnsiString>& out) {
    out.clear();
    const LANGID lang = Language;
    const Word savedOptions = Options;
    auto has = [&](const AnsiString& s) { return std::find(out.begin(), out.end(), s) != out.end(); };
    // A candidate is accepted when the lexicons accept it.
    auto tryWord = [&](const AnsiString& candidate, bool capitalisation) {
        if (candidate.empty() || candidate == word) return false;
        Options = capitalisation ? static_cast<Word>(savedOptions | soCheckCapitalisation)
                                 : static_cast<Word>(savedOptions & ~soCheckCapitalisation);
        const bool ok = SearchLexicons(candidate, nullptr);
        Options = savedOptions;
        if (ok && !has(candidate)) out.push_back(candidate);
        return ok;
    };
    // Case corrections: the entries that are the word in other capitals
    // ("McDonald" for "mcdonald"), one in lower case capitalised when the
    // word is; then what autocorrect would put for it and the corrections
    // of a known misspelling. They keep the first places, before the
    // Hunspell engine's own suggestions.
    const AnsiString lower = Mapped(lang, word, false);
    const bool firstUpper = !word.empty() && IsUpperIn(lang, word[0]);
    for (AnsiString& entry : CaseForms(word)) {
        if (firstUpper && AllLowerIn(lang, entry)) entry[0] = ToUpperIn(lang, entry[0]);
        if (entry != word && !has(entry)) out.push_back(entry);
    }
    if (!replacement.empty() && !has(replacement)) out.push_back(replacement);
    const std::size_t caseCorrections = out.size();
    for (const AnsiString& c : known) {
        if (!has(c)) out.push_back(c);
    }
    const std::size_t protectedHead = out.size();
    if (UsesHunspell) HunspellSuggest(word, out);
    const std::size_t head = out.size();

    std::size_t length = word.size();
    if (length > 0 && word[length - 1] == '.') --length;
    length = std::min(length, MaxWorkLength);
    const AnsiString body = word.substr(0, length);
    const AnsiString tail = word.substr(length);
    auto withTail = [&](const AnsiString& s) { return s + tail; };

    const bool english = (lang & 0x3FF) == 9;
    // French: the vowels with their accents, every combination of the first
    // seven.
    if ((lang & 0x3FF) == 12) {
        const AnsiString lowered = Mapped(lang, body, false);
        std::vector<std::size_t> vowels;
        for (std::size_t k = 0; k < lowered.size() && vowels.size() < 7; ++k)
            if (!FrenchAccents(lowered[k]).empty()) vowels.push_back(k);
        AnsiString candidate = lowered;
        std::function<void(std::size_t)> accent = [&](std::size_t n) {
            if (n == vowels.size()) {
                if (candidate != lowered) tryWord(withTail(candidate), false);
                return;
            }
            const char plain = lowered[vowels[n]];
            accent(n + 1);
            for (char variant : FrenchAccents(plain)) {
                candidate[vowels[n]] = variant;
                accent(n + 1);
            }
            candidate[vowels[n]] = plain;
        };
        accent(0);
    }
    // English: another negative prefix; "-cly" for "-cally", "-y" for
    // "-ics", "-ys" for "-ies".
    if (english && length >= 6) {
        const AnsiString upperBody = Mapped(lang, body, true);
        static const char* const negatives[] = {"AB", "DIS", "IL", "IM", "IN", "IR", "NON", "UN"};
        for (const char* prefix : negatives) {
            const std::size_t n = std::char_traits<char>::length(prefix);
            if (upperBody.compare(0, n, prefix) != 0) continue;
            if (length < n + 4) break;
            for (const char* other : negatives) {
                if (other == prefix) continue;
                AnsiString c(other);
                for (std::size_t k = 0; k < c.size(); ++k)
                    c[k] = IsUpperIn(lang, body[k == 0 ? 0 : 1]) ? c[k] : ToLowerIn(lang, c[k]);
                tryWord(withTail(c + body.substr(n)), true);
            }
            break;
        }
        const AnsiString lowerBody = Mapped(lang, body, false);
        const bool upperTyped = AllUpperIn(lang, body);
        const auto cased = [&](const char* text) { return upperTyped ? Mapped(lang, text, true) : AnsiString(text); };
        if (lowerBody.compare(length - 3, 3, "cly") == 0)
            tryWord(withTail(body.substr(0, length - 2) + cased("al") + body.substr(length - 2)), true);
        else if (lowerBody.back() == 'y')
            tryWord(withTail(body.substr(0, length - 1) + cased("ics")), true);
        else if (lowerBody.compare(length - 2, 2, "ys") == 0)
            tryWord(withTail(body.substr(0, length - 2) + cased("ies")), true);
    }

    // Transpositions of neighbours.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        AnsiString c = body;
        std::swap(c[i], c[i + 1]);
        KeepCase(lang, body, c, i, 2);
        tryWord(withTail(c), true);
    }
    // Deletions; an apostrophe or hyphen dropped between letters also gives
    // the letter after it the case of the one before ("e-Mail": "email").
    if (length > 2) {
        for (std::size_t j = 0; j < length; ++j) {
            AnsiString c = body.substr(0, j) + body.substr(j + 1);
            if (tryWord(withTail(c), true)) continue;
            if (j == 0 || j + 1 >= length || (body[j] != '\'' && body[j] != '-')) continue;
            if (!IsLetterIn(lang, c[j - 1]) || !IsLetterIn(lang, c[j])) continue;
            if (j + 2 != length &&
                (!IsLetterIn(lang, c[j + 1]) || IsUpperIn(lang, c[j + 1]) != IsUpperIn(lang, c[j - 1])))
                continue;
            c[j] = IsUpperIn(lang, c[j - 1]) ? ToUpperIn(lang, c[j]) : ToLowerIn(lang, c[j]);
            tryWord(withTail(c), true);
        }
    }
    // Insertions at every place, then replacements of every character
    // ("e.g" gives "e.g.", "wellknown" "well-known"): each is one pattern
    // with an open place, matched against the sorted entries of every
    // lexicon together with the characters it may hold there (a packed
    // lexicon's own, the language's word characters for a word list). The
    // Hunspell engine lists no entries: it is asked about each character
    // the dictionaries hold. A character put in takes the case of the word
    // (an insertion) or of the one it replaces.
    const bool upperWord = AllUpperIn(lang, body);
    if (collatedWordChars_.empty()) collatedWordChars_ = SortedUnder(Language, WordChars);
    // A word list shared with a spellchecker of another language is sorted
    // under that one's.
    const auto wordChars = [&](const TSpellcheckLexicon& lex) {
        return lex.SortLanguage == Language ? collatedWordChars_ : SortedUnder(lex.SortLanguage, WordChars);
    };
    std::vector<std::pair<const TSpellcheckLexicon*, AnsiString>> matched;
    for (const TSpellcheckLexicon* lex : search_) {
        if (lex->HunspellPlaceholder) matched.emplace_back(lex, AnsiString());
        else if (lex->Kind == TSpellcheckLexicon::KindPacked) matched.emplace_back(lex, lex->SortedAlphabet());
        else matched.emplace_back(lex, wordChars(*lex));
    }
    matched.emplace_back(ignoreAll_.get(), wordChars(*ignoreAll_));
    const AnsiString engineChars = UsesHunspell ? SuggestionAlphabet() : AnsiString();
    const auto fill = [&](const AnsiString& pattern, std::size_t at, bool insertion) {
        const auto put = [&](char c) {
            const char lowered = ToLowerIn(lang, c);
            const bool upper = insertion ? upperWord : IsUpperIn(lang, body[at]);
            AnsiString candidate = pattern;
            candidate[at] = upper ? ToUpperIn(lang, lowered) : lowered;
            return candidate;
        };
        for (const auto& [lex, chars] : matched) {
            if (lex->HunspellPlaceholder) {
                for (const char c : engineChars) {
                    const AnsiString candidate = put(c);
                    if (candidate != word && !has(candidate) && HunspellSpell(candidate)) out.push_back(candidate);
                }
                continue;
            }
            for (const std::string_view entry : lex->MatchWildcard(pattern, at, chars)) {
                const AnsiString candidate = put(entry[at]);
                if (candidate != word && !has(candidate) && IsCaseCompatible(lex->SortLanguage, entry, candidate))
                    out.push_back(candidate);
            }
        }
    };
    for (std::size_t at = 0; at <= length; ++at)
        fill(withTail(body.substr(0, at) + '\x01' + body.substr(at)), at, true);
    for (std::size_t at = 0; length > 1 && at < length; ++at) {
        AnsiString pattern = withTail(body);
        pattern[at] = '\x01';
        fill(pattern, at, false);
    }
    // "f" sounding as "ph".
    for (std::size_t k = 0; k < length; ++k) {
        if (body[k] == 'f' || body[k] == 'F') tryWord(withTail(body.substr(0, k) + "ph" + body.substr(k + 1)), false);
    }
    // English "-y" and "-ie" for each other.
    if (english && length >= 4) {
        const AnsiString lowerBody = Mapped(lang, body, false);
        if (length >= 5 && lowerBody.back() == 'y') tryWord(withTail(body.substr(0, length - 1) + "ie"), false);
        if (length >= 6 && lowerBody.compare(length - 2, 2, "ie") == 0)
            tryWord(withTail(body.substr(0, length - 2) + "y"), false);
    }
    // Three-letter moves: outer two swapped, rotated left, rotated right.
    for (std::size_t k = 0; length > 2 && k + 2 < length; ++k) {
        const char x = body[k], y = body[k + 1], z = body[k + 2];
        for (const char* order : {"zyx", "yzx", "zxy"}) {
            AnsiString c = body;
            for (int n = 0; n < 3; ++n) c[k + n] = order[n] == 'x' ? x : order[n] == 'y' ? y : z;
            KeepCase(lang, body, c, k, 3);
            tryWord(withTail(c), true);
        }
    }
    // Two words run together; the second half is no bare suffix.
    static const std::vector<AnsiString> suffixes = {"able", "hood",  "ion",  "ling", "mania",  "ness",
                                                     "ology", "phobia", "ship", "some", "tropism"};
    if (known.empty() && body.find_first_of("'-") == AnsiString::npos) {
        // An English prefix joined to a word, written as the prefix wants;
        // that split is not offered plain.
        std::size_t prefixEnd = AnsiString::npos;
        const AnsiString upperBody = Mapped(lang, body, true);
        for (const TSplitPrefix& p : SplitPrefixes) {
            if (!english || p.Text[0] > upperBody[0]) break;
            const std::size_t n = std::char_traits<char>::length(p.Text);
            if (upperBody.compare(0, n, p.Text) != 0 || length - n <= 2) continue;
            prefixEnd = n;
            const AnsiString prefix = body.substr(0, n);
            AnsiString rest = withTail(body.substr(n));
            Options = static_cast<Word>(savedOptions & ~soCheckCapitalisation);
            bool word = SearchLexicons(rest, nullptr);
            Options = static_cast<Word>(savedOptions | soCheckCapitalisation);
            if (word && !SearchLexicons(rest, nullptr)) {
                // The rest as the lexicons spell it.
                AnsiString stored = Mapped(lang, rest, false);
                if (!SearchLexicons(stored, nullptr)) stored[0] = ToUpperIn(lang, stored[0]);
                word = SearchLexicons(stored, nullptr);
                if (word) rest = stored;
            }
            const bool lowerRestWord = SearchLexicons(Mapped(lang, rest, false), nullptr);
            Options = savedOptions;
            if (!word) break;
            const auto suggest = [&](const AnsiString& s) {
                if (!has(s)) out.push_back(s);
            };
            const auto vowelRule = [&] {
                const AnsiString up(p.Text);
                return IsPrefixVowel(rest[0]) && rest[0] == prefix.back() && up != "CO" && up != "DE" && up != "PRE" &&
                       up != "PRO" && up != "RE";
            };
            bool hyphen = p.Hyphen == 2;
            if (p.Hyphen == 1) {
                const bool solid = Language == 1033 && !IsCapitalisedIn(lang, rest) &&
                                   (!AllUpperIn(lang, rest) || lowerRestWord);
                hyphen = solid ? vowelRule() : true;
            } else if (p.Hyphen == 0) {
                hyphen = vowelRule();
            }
            if (hyphen) suggest(prefix + "-" + rest);
            if (p.Space) suggest(prefix + " " + rest);
            break;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (k == prefixEnd) continue;
            const AnsiString left = body.substr(0, k);
            const AnsiString right = body.substr(k);
            if ((Language & 0x3FF) == 9 &&
                std::find(suffixes.begin(), suffixes.end(), Mapped(lang, right, false)) != suffixes.end())
                continue;
            Options = static_cast<Word>(savedOptions | soCheckCapitalisation);
            const bool both = SearchLexicons(left, nullptr) && SearchLexicons(withTail(right), nullptr);
            Options = savedOptions;
            const AnsiString split = left + " " + withTail(right);
            if (both && !has(split)) out.push_back(split);
        }
    }
    // A missing space after a full stop.
    const std::size_t stop = body.find('.');
    if (length > 4 && stop != AnsiString::npos && body.find('.', stop + 1) == AnsiString::npos && stop > 1 &&
        stop + 2 < length) {
        const AnsiString left = body.substr(0, stop);
        AnsiString right = body.substr(stop + 1);
        if (SearchLexicons(left, nullptr) && SearchLexicons(right, nullptr)) {
            if (AllLowerIn(lang, right)) right[0] = ToUpperIn(lang, right[0]);
            const AnsiString joined = withTail(left + ". " + right);
            if (!has(joined)) out.push_back(joined);
        }
    }
    // A missing space at other punctuation: after it, before an opening
    // bracket or quote.
    if (length > 2) {
        std::size_t at = AnsiString::npos;
        std::size_t count = 0;
        for (std::size_t k = 0; k < length; ++k) {
            if (IsSplittingPunctuation(static_cast<Byte>(body[k]))) {
                at = k;
                ++count;
            }
        }
        const Byte mark = count == 1 ? static_cast<Byte>(body[at]) : 0;
        if (mark != 0 && at > 0 && at + 1 < length) {
            const AnsiString left = body.substr(0, at);
            AnsiString right = withTail(body.substr(at + 1));
            if (mark == '"' && SearchLexicons(left, nullptr) && SearchLexicons(right, nullptr)) {
                // A straight quote between two words opens the second or
                // closes the first: the language's typographic quotes,
                // unless it keeps straight ones or the text near the word
                // has them.
                const TAutocorrectLangOptions& quotes = GetAutocorrectManager().GetLangOptions(lang);
                char open = '"';
                char close = '"';
                if (quotes.ReplaceQuotes && !NearQuoteStraight) {
                    static constexpr char pairs[4][2] = {{'\x93', '\x94'}, {'\xAB', '\xBB'}, {'\x84', '\x93'}, {'\xBB', '\xAB'}};
                    const std::size_t style = std::min<std::size_t>(quotes.QuoteStyle, 3);
                    open = pairs[style][0];
                    close = pairs[style][1];
                }
                for (const AnsiString& pair : {left + " " + open + right, left + close + " " + right})
                    if (!has(pair)) out.push_back(pair);
            } else if (mark != '"' && SearchLexicons(left, nullptr) && SearchLexicons(right, nullptr)) {
                AnsiString joined;
                if (mark == '(' || mark == 132 || mark == 147 || mark == 171) {
                    joined = left + " " + body[at] + right;
                } else {
                    if ((mark == '!' || mark == '?') && AllLowerIn(lang, right)) right[0] = ToUpperIn(lang, right[0]);
                    joined = left + body[at] + " " + right;
                }
                if (!has(joined)) out.push_back(joined);
            }
        }
    }
    // A Roman numeral typed in lower case.
    const AnsiString upper = Mapped(lang, word, true);
    if (!AllUpperIn(lang, word) && !upper.empty() && upper.find_first_not_of("CDILMVX") == AnsiString::npos &&
        RomanToInt(upper, 2501) <= 2500 && !has(upper))
        out.push_back(upper);

    // Entries whose case the typed word does not suggest go to the end.
    const bool typedLower = AllLowerIn(lang, word);
    const bool typedUpper = AllUpperIn(lang, word);
    std::stable_partition(out.begin() + static_cast<std::ptrdiff_t>(std::min(head, out.size())), out.end(),
                          [&](const AnsiString& s) {
                              if (Mapped(lang, s, false) == lower) return true;
                              return !((CapitalisedPartIn(lang, s) && typedLower) || (AllUpperIn(lang, s) && !typedUpper));
                          });
    // The words the user writes most (word completion's counts) and the
    // common words first, the order kept among equals: the corrections of a
    // known misspelling among themselves, the other candidates behind them.
    if (out.size() > caseCorrections + 1) {
        const std::set<AnsiString>& priority = PriorityWords(lang);
        const TZarizArazLists& usage = GetWordCompletion().ListsOf(*this);
        // A candidate made from a capitalised typed word ("Bevy" for
        // "Bery") counts as the lists keep it, in lower case.
        const auto counted = [&](const AnsiString& s) {
            const LongWord count = usage.WordCount(s) + usage.PhraseCount(s);
            if (count != 0) return count;
            const AnsiString lowered = Mapped(lang, s, false);
            return lowered == s ? 0 : usage.WordCount(lowered) + usage.PhraseCount(lowered);
        };
        const auto rank = [&](std::size_t from, std::size_t to) {
            std::vector<std::pair<LongWord, AnsiString>> weighted;
            for (std::size_t k = from; k < to; ++k) {
                const LongWord weight =
                    counted(out[k]) + (priority.count(Mapped(lang, out[k], false)) != 0 ? 5 : 0);
                weighted.emplace_back(weight, std::move(out[k]));
            }
            std::stable_sort(weighted.begin(), weighted.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (std::size_t k = from; k < to; ++k) out[k] = std::move(weighted[k - from].second);
        };
        if (protectedHead > caseCorrections + 1) rank(caseCorrections, protectedHead);
        rank(protectedHead, out.size());
    }
    // Adapted to the typed word's case.
    for (AnsiString& s : out) {
        if (typedUpper && word.size() > 1) s = Mapped(lang, s, true);
        else if (firstUpper && AllLowerIn(lang, s) && !s.empty()) s[0] = ToUpperIn(lang, s[0]);
    }
    // French Canadian capitals may go without their accents: each entry is
    // followed by its copy written so.
    if (lang == 3084) {
        std::vector<AnsiString> withCopies;
        for (const AnsiString& s : out) {
            withCopies.push_back(s);
            AnsiString plain = s;
            std::transform(plain.begin(), plain.end(), plain.begin(), PlainCapital);
            if (plain != s && std::find(out.begin(), out.end(), plain) == out.end()) withCopies.push_back(plain);
        }
        out = std::move(withCopies);
    }
    std::vector<AnsiString> unique;
    for (AnsiString& s : out) {
        if (!s.empty() && std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(std::move(s));
        if (unique.size() == MaxSuggestions) break;
    }
    out = std::move(unique);
}
