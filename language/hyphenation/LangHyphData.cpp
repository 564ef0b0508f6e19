/*
 * Divides words of one language, trying the sources from the most specific to the most general.
 * Hyphenate lowers the word, looks through the user's words, then the sorted exception list, and
 * otherwise lets Syllabify propose breaks that ApplyPatterns keeps, moves or drops. Breaks are
 * passed along as ascending counts of the characters before them. User words are compared as wide
 * text, whereas exceptions and patterns work in the language's code page. Assign supplies the
 * file's data, and LoadFromStorage and SaveToStorage carry the user's words to and from the
 * settings.
 */
#include "language/hyphenation/LangHyphData.h"

#include <algorithm>

#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

constexpr Integer HyphenationEnglish = 9;
// Marks a place for which no pattern gave a digit. It differs from 0, which is an even level and
// forbids a break.
constexpr Integer NoLevel = -1;

// Only lower-case letters are listed, so the word must be lowered before it comes here; a capital
// vowel would count as a consonant.
bool IsSyllableVowel(char c) {
    static const AnsiString vowels = "aeiouy\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD";
    return vowels.find(c) != AnsiString::npos;
}

struct TPrefix {
    const char* Plain;
    const char* Divided;
};
// The first match wins, so a longer prefix must stand before a shorter one that begins it: "under"
// before "un", "des" before "de". Both columns hold the same letters, since the breaks are counted
// from the divided one.
constexpr TPrefix EnglishHyphenPrefixes[] = {
    {"after", "af-ter-"}, {"air", "air-"},     {"anti", "an-ti-"},     {"under", "un-der-"}, {"over", "over-"},
    {"trans", "trans-"},  {"back", "back-"},   {"un", "un-"},          {"in", "in-"},        {"non", "non-"},
    {"re", "re-"},        {"out", "out-"},     {"per", "per-"},        {"psycho", "psy-cho-"}, {"sub", "sub-"},
    {"sup", "sup-"},      {"para", "para-"},   {"semi", "semi-"},      {"pre", "pre-"},      {"tele", "tele-"},
    {"en", "en-"},        {"des", "des-"},     {"dis", "dis-"},        {"de", "de-"},        {"mis", "mis-"},
    {"micro", "mi-cro-"}, {"stereo", "stereo-"},
};

// NoLevel is tested by itself because -1 % 2 is -1 in C++, not 1. A place without a level thus
// permits a break, like an odd one.
bool OddLevel(Integer level) { return level == NoLevel || level % 2 == 1; }
bool Attracts(Integer level) { return level == 5 || level == 7 || level == 9; }

// The syllable breaks of a word (no prefix handling): walking from its
// end, a syllable is a consonant run, a vowel (English: one) and the
// consonant(s) before it.
void SyllabifyFrom(const AnsiString& w, Integer offset, bool english, std::vector<bool>& breaks) {
    // For English "garden" the walk passes "n", takes "e" and then "d", and stops at 3 with three
    // characters following, which gives "gar-den". The next syllable reaches the start of the word
    // and adds no break.
    const Integer n = static_cast<Integer>(w.size());
    Integer pos = n;
    while (pos > 0) {
        const Integer before = pos;
        while (pos > 0 && !IsSyllableVowel(w[static_cast<std::size_t>(pos - 1)])) --pos;
        bool took = false;
        if (english) {
            if (pos > 0) --pos;
            if (pos > 0 && !IsSyllableVowel(w[static_cast<std::size_t>(pos - 1)])) {
                --pos;
                took = true;
            }
        } else {
            while (pos > 0 && IsSyllableVowel(w[static_cast<std::size_t>(pos - 1)])) --pos;
            if (pos > 0) {
                --pos;
                took = true;
                // Further consonants join the syllable as long as one stays with the syllable to
                // the left. In a non-English "abstrait" the walk goes back over "r", "t" and "s"
                // but leaves "b", giving "ab-strait".
                while (pos > 1 && !IsSyllableVowel(w[static_cast<std::size_t>(pos - 1)]) &&
                       !IsSyllableVowel(w[static_cast<std::size_t>(pos - 2)]))
                    --pos;
            }
        }
        // Characters after the break, breaks to the right counted.
        Integer following = n - pos;
        for (Integer k = pos + 1; k < n; ++k)
            if (breaks[static_cast<std::size_t>(offset + k)]) ++following;
        // At least two characters stay before the break and three count after it, so "lady" is not
        // divided. Without a consonant taken the place lies between two vowels and gets no break.
        if (pos > 1 && following >= 3 && took) breaks[static_cast<std::size_t>(offset + pos)] = true;
        if (pos >= before) break;
    }
}

}  // namespace

// The low ten bits are the primary language, so 1033 becomes 9. Adding 0x400 gives the default
// sublanguage, whose code page is asked for; without one the page stays 1252.
TLangHyphData::TLangHyphData(Integer language) : Language(language & 0x3FF) {
    const int page = GetLangAnsiCodePage(static_cast<LANGID>(Language | 0x400));
    if (page > 0) codePage_ = page;
}

void TLangHyphData::Assign(THyphenationSection section) {
    patterns_ = std::move(section.Patterns);
    exceptions_ = std::move(section.Exceptions);
    // Hyphenate searches this list by halves, so it must be in the byte order of the words,
    // whatever order the section came in.
    std::sort(exceptions_.begin(), exceptions_.end(),
              [](const THyphenationException& a, const THyphenationException& b) { return a.Word < b.Word; });
    HasData = true;
}

WideString TLangHyphData::LowerWide(const WideString& word) const {
    // Plain ASCII is lowered here (the locale's rules matter only for
    // Turkish and Azeri capitals); other text by the locale.
    const bool dotlessI = Language == 0x1F || Language == 0x2C;
    // Starting from false for the two languages with a dotless i sends even plain ASCII to the
    // locale, which knows how their capital "I" is lowered.
    bool ascii = !dotlessI;
    for (std::size_t i = 0; i < word.size() && ascii; ++i) ascii = word[i] < 0x80;
    if (!ascii) return qrv::LocaleLowerCase(static_cast<LCID>(Language | 0x400), word);
    WideString lower = word;
    for (WideChar& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<WideChar>(c + (u'a' - u'A'));
    return lower;
}

// An equal entry is removed first, so adding a word again moves it to the end instead of doubling
// it. Modified is left as it is, here and in SetUserWords.
void TLangHyphData::AddUserWord(const WideString& hyphenated) {
    const LCID locale = static_cast<LCID>(Language | 0x400);
    const WideString lower = qrv::LocaleLowerCase(locale, hyphenated);
    userHyphenations_.erase(std::remove(userHyphenations_.begin(), userHyphenations_.end(), lower),
                            userHyphenations_.end());
    userHyphenations_.push_back(lower);
}

// The words must not be the object's own UserWords(), because the list is cleared before they are
// read.
void TLangHyphData::SetUserWords(const std::vector<WideString>& words) {
    userHyphenations_.clear();
    for (const WideString& w : words) AddUserWord(w);
}

WideString TLangHyphData::StoredWord(const AnsiString& stored) const {
    // Settings text is UTF-8; words kept by earlier versions in the
    // language's code page are not valid UTF-8 and are read in that page.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stored.data(),
                                           static_cast<int>(stored.size()), nullptr, 0);
    // With MB_ERR_INVALID_CHARS the count is 0 for bytes that are not valid UTF-8, and that
    // decides between the two readings.
    if (length > 0) return Utf8ToWide(stored);
    return AnsiToWideCP(stored, codePage_);
}

AnsiString TLangHyphData::StorageName() const { return "Hyphenation\\" + std::to_string(Language); }

void TLangHyphData::LoadFromStorage(TSettingsStorage& store) {
    const AnsiString text = store.ReadLongString(StorageName(), AnsiString());
    userHyphenations_.clear();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("||", at);
        if (end == AnsiString::npos) end = text.size();
        // Empty pieces, as left by a doubled or trailing separator, are skipped, so no empty user
        // word arises.
        if (end > at) AddUserWord(StoredWord(text.substr(at, end - at)));
        at = end + 2;
    }
    // The list now equals what the store holds, so there is nothing to save.
    Modified = false;
}

// Modified stays set after saving, since the method is const. An empty list is written too, as an
// empty text.
void TLangHyphData::SaveToStorage(TSettingsStorage& store) const {
    AnsiString text;
    for (const WideString& word : userHyphenations_) {
        if (!text.empty()) text += "||";
        text += WideToUtf8(word);
    }
    store.WriteLongString(StorageName(), text);
}

// An empty result means that the word has no break, whichever source decided it. A user word
// without "-" therefore keeps the word whole, and so does an exception with mask 0; neither falls
// through to the patterns.
std::vector<Integer> TLangHyphData::Hyphenate(const WideString& word) const {
    const WideString lowerWide = LowerWide(word);
    for (const WideString& user : userHyphenations_) {
        WideString plain;
        std::vector<Integer> breaks;
        for (const WideChar c : user) {
            // The letters collected so far are the characters before the break: "ex-am-ple" gives
            // 2 and 4.
            if (c == u'-') breaks.push_back(static_cast<Integer>(plain.size()));
            else plain += c;
        }
        if (plain == lowerWide) return breaks;
    }
    // This test comes after the user's words, so they work even for a language without file data.
    if (!HasData) return {};
    const AnsiString lower = WideToAnsiCP(lowerWide, codePage_);
    const auto found = std::lower_bound(exceptions_.begin(), exceptions_.end(), lower,
                                        [](const THyphenationException& e, const AnsiString& w) { return e.Word < w; });
    if (found != exceptions_.end() && found->Word == lower) {
        std::vector<Integer> breaks;
        // A mask of 0x14 has bits 2 and 4 set and gives breaks after 2 and 4 characters.
        for (Integer j = 0; j < 32; ++j)
            if (found->Mask & (LongWord(1) << j)) breaks.push_back(j);
        return breaks;
    }
    return ApplyPatterns(lower, Syllabify(lower));
}

std::vector<Integer> TLangHyphData::Syllabify(const AnsiString& w) const {
    const Integer n = static_cast<Integer>(w.size());
    // Words of up to three characters stay whole.
    if (n <= 3) return {};
    std::vector<bool> breaks(static_cast<std::size_t>(n) + 1, false);
    const bool english = Language == HyphenationEnglish;
    Integer restStart = 0;
    if (english) {
        for (const TPrefix& prefix : EnglishHyphenPrefixes) {
            const AnsiString plain = prefix.Plain;
            // The word must be longer than the prefix, so "under" alone is not divided by its own
            // entry.
            if (w.size() <= plain.size() || w.compare(0, plain.size(), plain) != 0) continue;
            Integer letters = 0;
            for (const char* c = prefix.Divided; *c; ++c) {
                if (*c == '-') breaks[static_cast<std::size_t>(letters)] = true;
                else ++letters;
            }
            // The rest of the word is divided from here on. "understand" takes breaks 2 and 5 from
            // "un-der-", and "stand" adds none, so the result is "un-der-stand".
            restStart = letters;
            break;
        }
    }
    SyllabifyFrom(w.substr(static_cast<std::size_t>(restStart)), restStart, english, breaks);
    // No break between the consonants that open the word.
    Integer firstVowel = 0;
    while (firstVowel < n && !IsSyllableVowel(w[static_cast<std::size_t>(firstVowel)])) ++firstVowel;
    // In "strong" the walk proposes a break after "st", and this removes it. A word without a
    // vowel loses all its breaks here.
    for (Integer j = 1; j <= firstVowel && j < n; ++j) breaks[static_cast<std::size_t>(j)] = false;
    std::vector<Integer> out;
    for (Integer j = 1; j < n; ++j)
        if (breaks[static_cast<std::size_t>(j)]) out.push_back(j);
    return out;
}

// Each proposed break must lie within the word, from 0 to its length, because it is used as an
// index. Patterns do not add breaks of their own; they only remove a proposed one or move it by
// one or two characters.
std::vector<Integer> TLangHyphData::ApplyPatterns(const AnsiString& w, std::vector<Integer> proposed) const {
    const Integer n = static_cast<Integer>(w.size());
    const AnsiString framed = "." + w + ".";
    // Slot s lies before character s of the framed word, so the break after j characters of w is
    // slot j + 1. The extra slot takes a digit behind a pattern's last character.
    std::vector<Integer> slots(framed.size() + 1, NoLevel);
    for (const AnsiString& pattern : patterns_) {
        AnsiString letters;
        for (const char c : pattern)
            if (c < '0' || c > '9') letters += c;
        if (letters.empty() || letters.size() > framed.size()) continue;
        std::size_t place = AnsiString::npos;
        // A pattern acts at the first place it fits; later matches in the same word are not
        // marked.
        for (std::size_t at = 0; at + letters.size() <= framed.size() && place == AnsiString::npos; ++at) {
            bool match = true;
            // "?" stands for one character but not for the word's edge, while "." in a pattern
            // matches that edge.
            for (std::size_t k = 0; k < letters.size() && match; ++k)
                match = letters[k] == '?' ? framed[at + k] != '.' : letters[k] == framed[at + k];
            if (match) place = at;
        }
        if (place == AnsiString::npos) continue;
        std::size_t k = 0;
        for (const char c : pattern) {
            if (c >= '0' && c <= '9') {
                Integer& slot = slots[place + k];
                // Where several patterns meet, the highest digit counts, so a 3 can lift the ban
                // of a 2.
                slot = std::max(slot, static_cast<Integer>(c - '0'));
            } else {
                ++k;
            }
        }
    }
    // The level of the break after j characters.
    auto level = [&](Integer j) { return j < 0 || j > n ? NoLevel : slots[static_cast<std::size_t>(j) + 1]; };
    std::vector<bool> breaks(static_cast<std::size_t>(n) + 2, false);
    for (const Integer j : proposed) breaks[static_cast<std::size_t>(j)] = true;
    auto breaksBetween = [&](Integer from, Integer to) {
        Integer count = 0;
        for (Integer k = std::max<Integer>(from, 0); k < to && k <= n; ++k)
            if (breaks[static_cast<std::size_t>(k)]) ++count;
        return count;
    };
    const bool english = Language == HyphenationEnglish;
    for (Integer j = 1; j < n; ++j) {
        // An odd or missing level lets the break stand. With "s2h" the break in "fas-hion" has
        // level 2, so it is taken out and a neighbouring place is sought.
        if (!breaks[static_cast<std::size_t>(j)] || OddLevel(level(j))) continue;
        breaks[static_cast<std::size_t>(j)] = false;
        // Both sides count their characters plus the breaks already in them, as if the hyphens
        // were written out.
        const Integer before = j + breaksBetween(1, j);
        const Integer after = (n - j) + breaksBetween(j + 1, n);
        Integer moved = -1;
        bool right = false;
        // A drawing place directly to the left is tried first, then one two characters to the
        // left, before the rules that depend on the language.
        if (Attracts(level(j - 1)) && before >= 3) {
            moved = j - 1;
        } else if (Attracts(level(j - 2)) && (j - 2) + breaksBetween(1, j - 2) >= 4 &&
                   !breaks[static_cast<std::size_t>(std::max<Integer>(j - 3, 0))]) {
            moved = j - 2;
        } else if (english) {
            // This character would pass to the left part if the break moved right. English permits
            // that for a consonant even without a drawing level: "fas-hion" becomes "fash-ion".
            const bool consonantAfter = !IsSyllableVowel(w[static_cast<std::size_t>(j)]);
            if (after > 3 && OddLevel(level(j + 1)) && (consonantAfter || Attracts(level(j + 1)))) {
                moved = j + 1;
                right = true;
            } else if (before >= 3 && (level(j - 1) == 3 || Attracts(level(j - 1)))) {
                moved = j - 1;
            }
        } else {
            // Outside English the right place must draw the break, while on the left an odd or
            // missing level is enough.
            if (after > 3 && Attracts(level(j + 1))) {
                moved = j + 1;
                right = true;
            } else if (before >= 3 && OddLevel(level(j - 1))) {
                moved = j - 1;
            }
        }
        // When no place was found, the forbidden break is simply dropped.
        if (moved <= 0 || moved >= n) continue;
        // A break one character beyond the new place would leave a single character between two
        // breaks, so the moved one is given up.
        if (right && breaks[static_cast<std::size_t>(j + 2)]) continue;
        breaks[static_cast<std::size_t>(moved)] = true;
        // The new break's level has already been checked, so the loop steps over it. A break moved
        // left lies behind the loop anyway.
        if (right) ++j;
    }
    std::vector<Integer> out;
    for (Integer j = 1; j < n; ++j)
        if (breaks[static_cast<std::size_t>(j)]) out.push_back(j);
    return out;
}
