// Suggestions for a misspelt word: the Hunspell engine's, case and known
// corrections, then edit candidates checked against the spellchecker's own
// lexicons (transpositions, deletions, insertions, replacements,
// three-letter moves, word splits, a missing space after a full stop, a
// Roman numeral typed in lower case); finally the common words of the
// language ranked first, adapted to the typed word's case, made unique and
// cut to MaxSuggestions.

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "foundation/text/NumberText.h"
#include "foundation/text/OverusedWordsLangData.h"
#include "platform/res/Resources.h"
#include "platform/rtl/StringList.h"
#include "language/SpellLexicon.h"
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

void TSpellchecker::GenerateSuggestions(const AnsiString& word, const std::vector<AnsiString>& known,
                                        std::vector<AnsiString>& out) {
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
    if (UsesHunspell) HunspellSuggest(word, out);

    // Case corrections, then the corrections of a known misspelling.
    const AnsiString lower = Mapped(lang, word, false);
    AnsiString capitalised = lower;
    if (!capitalised.empty()) capitalised[0] = ToUpperIn(lang, capitalised[0]);
    const std::size_t beforeHead = out.size();
    for (const AnsiString& form : {lower, capitalised}) tryWord(form, true);
    for (const AnsiString& c : known) {
        if (!has(c)) out.push_back(c);
    }
    const std::size_t head = out.size();
    // The case and known corrections keep the first places.
    const std::size_t protectedHead = head - beforeHead;

    std::size_t length = word.size();
    if (length > 0 && word[length - 1] == '.') --length;
    length = std::min(length, MaxWorkLength);
    const AnsiString body = word.substr(0, length);
    const AnsiString tail = word.substr(length);
    auto withTail = [&](const AnsiString& s) { return s + tail; };

    // Transpositions of neighbours.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        AnsiString c = body;
        std::swap(c[i], c[i + 1]);
        KeepCase(lang, body, c, i, 2);
        tryWord(withTail(c), true);
    }
    // Deletions.
    if (length > 2) {
        for (std::size_t j = 0; j < length; ++j) tryWord(withTail(body.substr(0, j) + body.substr(j + 1)), true);
    }
    // Insertions and replacements with the letters of the language.
    AnsiString alphabet = "abcdefghijklmnopqrstuvwxyz'";
    for (char c : WordChars) {
        if (static_cast<Byte>(c) >= 0xC0 && IsLowerIn(lang, c)) alphabet += c;
    }
    const bool upperWord = AllUpperIn(lang, body);
    for (std::size_t at = 0; at <= length; ++at) {
        for (char a : alphabet) {
            const char letter = upperWord ? ToUpperIn(lang, a) : a;
            tryWord(withTail(body.substr(0, at) + letter + body.substr(at)), true);
            if (at < length && letter != body[at]) {
                AnsiString c = body;
                c[at] = IsUpperIn(lang, body[at]) ? ToUpperIn(lang, a) : a;
                tryWord(withTail(c), true);
            }
        }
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
        for (std::size_t k = 1; k < length; ++k) {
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
    // Common words first, the order kept among equals.
    if (out.size() > protectedHead + 1) {
        const std::set<AnsiString>& priority = PriorityWords(lang);
        std::stable_partition(out.begin() + static_cast<std::ptrdiff_t>(protectedHead), out.end(),
                              [&](const AnsiString& s) { return priority.count(Mapped(lang, s, false)) != 0; });
    }
    // Adapted to the typed word's case.
    const bool firstUpper = !word.empty() && IsUpperIn(lang, word[0]);
    for (AnsiString& s : out) {
        if (typedUpper && word.size() > 1) s = Mapped(lang, s, true);
        else if (firstUpper && AllLowerIn(lang, s) && !s.empty()) s[0] = ToUpperIn(lang, s[0]);
    }
    std::vector<AnsiString> unique;
    for (AnsiString& s : out) {
        if (!s.empty() && std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(std::move(s));
        if (unique.size() == MaxSuggestions) break;
    }
    out = std::move(unique);
}
