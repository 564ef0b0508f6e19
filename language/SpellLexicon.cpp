// Packed and word-list lexicons: the packed format's reader and writer, the
// word-list text, the searches and the shared-lexicon list.

#include "language/SpellLexicon.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/CodePage.h"

namespace {

// Five little-endian 32-bit fields (magic, entry count, size of the coded entries, size of the
// expanded text, sort language), the corrections flag at byte 20 and three zero bytes. The zlib
// stream follows.
constexpr Integer HeaderSize = 24;
// Closes each entry in the coded stream, so no word may contain this byte.
constexpr Byte EntryEnd = 0x7F;
// Sizes a packed header may announce: far beyond any real word list, small
// enough that a damaged header cannot make the reader claim the memory.
constexpr Cardinal MaxExpandedSize = 64u * 1024 * 1024;
constexpr Cardinal MaxPackedRatio = 1100;  // zlib inflates at most ~1032:1
// A word list larger than this is not read.
constexpr std::streamoff MaxLexiconFileSize = 128 * 1024 * 1024;

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters. Four
// bytes must be readable.
Cardinal ReadLe32(const unsigned char* p) {
    return static_cast<Cardinal>(p[0]) | static_cast<Cardinal>(p[1]) << 8 | static_cast<Cardinal>(p[2]) << 16 |
           static_cast<Cardinal>(p[3]) << 24;
}

void AppendLe32(AnsiString& out, Cardinal v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Languages picked out here are collated as 1033, US English. Sorting and searching both come
// through LexiconCompare, so they agree on the substitute.
LANGID CollationLanguage(LANGID lang) {
    const unsigned primary = lang & 0x3FF;
    return primary == 118 || primary > 146 || lang == 0 ? 1033 : lang;
}

unsigned LangCodePage(LANGID lang) {
    const int cp = GetLangAnsiCodePage(lang);
    return cp > 0 ? static_cast<unsigned>(cp) : 1252u;
}

// The single-byte case tables of one language.
struct TByteCaseTable {
    // A byte without a counterpart maps to itself in both tables; the case tests below rely on
    // that.
    std::array<Byte, 256> upper{};
    std::array<Byte, 256> lower{};
};

const TByteCaseTable& CaseTable(LANGID lang) {
    // The word finders ask for every character they read: each thread keeps
    // the table it used last and takes the lock only for another language
    // (tables live to the end of the run).
    thread_local LANGID lastLang = 0;
    thread_local const TByteCaseTable* last = nullptr;
    if (last != nullptr && lastLang == lang) return *last;
    static std::mutex lock;
    static std::map<LANGID, std::unique_ptr<TByteCaseTable>> tables;
    std::lock_guard<std::mutex> guard(lock);
    // The table is filled while the lock is held and not changed afterwards, so the returned
    // reference can be read without it. The map holds pointers, so adding a language moves no
    // table.
    auto& slot = tables[lang];
    if (!slot) {
        slot = std::make_unique<TByteCaseTable>();
        const unsigned cp = LangCodePage(lang);
        for (int c = 0; c < 256; ++c) {
            slot->upper[c] = slot->lower[c] = static_cast<Byte>(c);
            if (c < 0x41) continue;
            const AnsiString one(1, static_cast<char>(c));
            const WideString wide = qrv::ToWide(one, cp);
            // A byte that is no complete character by itself, such as the lead byte of a
            // double-byte code page, keeps its identity mapping.
            if (wide.size() != 1) continue;
            const AnsiString up = qrv::FromWide(qrv::LocaleUpperCase(lang, wide), cp);
            const AnsiString low = qrv::FromWide(qrv::LocaleLowerCase(lang, wide), cp);
            // A mapping that leaves the code page (or the single byte) is no mapping.
            if (up.size() == 1 && qrv::ToWide(up, cp) == qrv::LocaleUpperCase(lang, wide))
                slot->upper[c] = static_cast<Byte>(up[0]);
            if (low.size() == 1 && qrv::ToWide(low, cp) == qrv::LocaleLowerCase(lang, wide))
                slot->lower[c] = static_cast<Byte>(low[0]);
        }
    }
    lastLang = lang;
    last = slot.get();
    return *slot;
}

// A byte is upper case when it has a different lower case. Digits and caseless letters are
// therefore neither upper nor lower.
bool IsUpperByte(const TByteCaseTable& t, Byte c) { return t.lower[c] != c; }
bool IsLowerByte(const TByteCaseTable& t, Byte c) { return t.upper[c] != c; }

// An empty or caseless string such as "123" passes both this test and AllUpper.
bool AllLower(const TByteCaseTable& t, std::string_view s) {
    return std::none_of(s.begin(), s.end(), [&](char c) { return IsUpperByte(t, static_cast<Byte>(c)); });
}
bool AllUpper(const TByteCaseTable& t, std::string_view s) {
    return std::none_of(s.begin(), s.end(), [&](char c) { return IsLowerByte(t, static_cast<Byte>(c)); });
}
// Upper and lower letters, starting lower or with more than one capital.
bool MixedCase(const TByteCaseTable& t, std::string_view s) {
    Integer upper = 0;
    Integer lower = 0;
    for (char c : s) {
        if (IsUpperByte(t, static_cast<Byte>(c))) ++upper;
        if (IsLowerByte(t, static_cast<Byte>(c))) ++lower;
    }
    if (upper == 0 || lower == 0) return false;
    // "Paris" is not mixed (one capital, in front) and "PARIS" has no lower letter, but "eBook"
    // and "NaCl" are mixed.
    return !IsUpperByte(t, static_cast<Byte>(s[0])) || upper > 1;
}
// Some part (split at space, "'" and "-") has an upper-case first letter
// and a lower-case rest.
bool HasCapitalisedPart(const TByteCaseTable& t, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\'' && s[j] != '-') ++j;
        const std::string_view part = s.substr(i, j - i);
        // "new York" qualifies through its second part, and a single capital such as "A" does too,
        // as its rest is empty. "USA" does not.
        if (!part.empty() && IsUpperByte(t, static_cast<Byte>(part[0])) && AllLower(t, part.substr(1))) return true;
        i = j + 1;
    }
    return false;
}

bool ReadWholeFile(const AnsiString& path, AnsiString& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > MaxLexiconFileSize) return false;
    in.seekg(0);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A read that stopped early counts as a failure, so a cut-off list is not taken for the whole
    // one.
    return static_cast<std::streamoff>(out.size()) == size;
}

// Owns the loaded lexicons by path. Each sits in its own allocation, so pointers handed out stay
// valid until its entry is erased.
std::map<AnsiString, std::unique_ptr<TSpellcheckLexicon>>& SharedLexicons() {
    static std::map<AnsiString, std::unique_ptr<TSpellcheckLexicon>> shared;
    return shared;
}

}  // namespace

// Both strings are converted from the language's code page and compared by locale rules, not by
// bytes. Zero does not mean identical: spellings differing in case can compare equal, so callers
// work on ranges of equals and check the case separately.
int LexiconCompare(LANGID lang, std::string_view a, std::string_view b) {
    const unsigned cp = LangCodePage(lang);
    return qrv::LocaleCompareWide(CollationLanguage(lang), qrv::ToWide(a, cp), qrv::ToWide(b, cp), false);
}

Byte LexiconUpperByte(LANGID lang, Byte c) { return CaseTable(lang).upper[c]; }
Byte LexiconLowerByte(LANGID lang, Byte c) { return CaseTable(lang).lower[c]; }

// Expects two strings already equal apart from case. An entry "paris" accepts "paris", "Paris" and
// "PARIS"; an entry "Paris" refuses "paris"; an entry "USA" accepts only itself. A mixed-case word
// must match exactly.
bool IsCaseCompatible(LANGID lang, std::string_view entry, std::string_view word) {
    if (entry == word) return true;
    const TByteCaseTable& t = CaseTable(lang);
    if (word.empty() || MixedCase(t, word)) return false;
    if (AllLower(t, entry)) return true;
    return HasCapitalisedPart(t, entry) && (HasCapitalisedPart(t, word) || AllUpper(t, word));
}

// Returns false, with nothing changed, when the bytes are not in the packed format, so that the
// caller can read them as a word list. Packed data that does not add up throws instead, possibly
// after members were filled, so the object must then be discarded.
bool TSpellcheckLexicon::LoadPacked(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < HeaderSize || ReadLe32(p) != PackedLexiconMagic) return false;
    const Cardinal count = ReadLe32(p + 4);
    const Cardinal packed = ReadLe32(p + 8);
    const Cardinal expanded = ReadLe32(p + 12);
    const Cardinal sortLanguage = ReadLe32(p + 16);
    const std::size_t streamSize = bytes.size() - HeaderSize;
    // Runs before any allocation. The coding adds at most one byte per entry to the expanded size,
    // hence the limit on packed. The earlier tests keep count and expanded small enough that their
    // sum cannot overflow.
    if (expanded > MaxExpandedSize || count > expanded || packed > expanded + count ||
        packed / MaxPackedRatio > streamSize || sortLanguage > 0xFFFF)
        throw Exception("The lexicon's header does not fit its data.");

    AnsiString input(packed, '\0');
    uLongf outSize = packed;
    uLong inSize = static_cast<uLong>(streamSize);
    // An empty lexicon has nothing to inflate and skips the call. Otherwise the stream must yield
    // exactly the announced number of bytes.
    if (packed > 0 && (uncompress2(reinterpret_cast<Bytef*>(input.data()), &outSize, p + HeaderSize, &inSize) != Z_OK ||
                       outSize != packed))
        throw Exception("The lexicon's data is damaged.");

    Kind = KindPacked;
    SortLanguage = static_cast<LANGID>(sortLanguage);
    corrections_ = p[20] != 0;
    std::fill(std::begin(first_), std::end(first_), -1);
    std::fill(std::begin(last_), std::end(last_), -1);
    text_.clear();
    text_.reserve(expanded + 4);
    starts_.clear();
    starts_.reserve(count + 1);
    const TByteCaseTable& cases = CaseTable(SortLanguage);
    std::size_t i = 0;
    std::size_t previous = 0;  // start of the previous entry in text_
    while (i < input.size()) {
        if (starts_.size() >= count) throw Exception("The lexicon holds more entries than its header counts.");
        const std::size_t start = text_.size();
        // The first entry has no predecessor and is spelt out whole. In later ones a leading byte
        // up to 0x3F is the number of bytes shared with the previous entry, and a larger one is
        // already text: "cart" after "car" is 3, 't', EntryEnd.
        if (!starts_.empty()) {
            const auto b = static_cast<Byte>(input[i]);
            if (b <= 0x3F) {
                // The previous entry's closing zero is left out, so a shared prefix can never copy
                // it.
                const std::size_t prevLength = start - 1 - previous;
                if (b > prevLength) throw Exception("The lexicon's data is damaged.");
                text_.append(text_, previous, b);
                ++i;
            }
        }
        const std::size_t own = text_.size();
        while (i < input.size() && static_cast<Byte>(input[i]) != EntryEnd) text_ += input[i++];
        if (i >= input.size() || text_.size() == own) throw Exception("The lexicon's data is damaged.");
        ++i;  // the end byte
        // A zero at the end means that the first letter changes case. "paris" after "Paris" is
        // coded 5, 0, EntryEnd: the copy gives "Paris", and the toggle makes it "paris".
        if (text_.back() == '\0') {
            text_.pop_back();
            if (text_.size() == start) throw Exception("The lexicon's data is damaged.");
            auto& c = reinterpret_cast<Byte&>(text_[start]);
            c = IsLowerByte(cases, c) ? cases.upper[c] : cases.lower[c];
        }
        // Checked for each entry because shared prefixes let a short stream grow into a long text.
        if (text_.size() + 1 > expanded) throw Exception("The lexicon's entries exceed its header's size.");
        text_ += '\0';
        const auto firstByte = static_cast<Byte>(text_[start]);
        const auto index = static_cast<Integer>(starts_.size());
        // Entries follow the collation, so those starting with one byte need not be adjacent.
        // first_ and last_ only enclose them.
        if (first_[firstByte] < 0) first_[firstByte] = index;
        last_[firstByte] = index;
        starts_.push_back(static_cast<Cardinal>(start));
        previous = start;
    }
    if (starts_.size() != count || text_.size() != expanded) throw Exception("The lexicon's counts do not match.");
    // One start past the last entry, so that starts_[i + 1] marks the end of every entry, the last
    // included.
    starts_.push_back(static_cast<Cardinal>(text_.size()));
    text_.append(4, '\0');
    // Both cases of a letter get the union of their ranges, because a search picks its range by
    // the word's first byte alone. With 'P' at 10..20 and 'p' at 8..19, both end up with 8..20.
    // Meeting a pair a second time changes nothing.
    for (int c = 0x20; c < 0x100; ++c) {
        const Byte u = cases.upper[c];
        const Byte l = cases.lower[c];
        if (u == l) continue;
        if (first_[u] < 0) {
            first_[u] = first_[l];
            last_[u] = last_[l];
        } else if (first_[l] >= 0) {
            first_[u] = std::min(first_[u], first_[l]);
            last_[u] = std::max(last_[u], last_[l]);
        }
        first_[l] = first_[u];
        last_[l] = last_[u];
    }
    packedBytes_.fill(false);
    for (const char c : text_) packedBytes_[static_cast<Byte>(c)] = true;
    sortedAlphabet_ = SortedUnder(SortLanguage, Alphabet());
    // Cuts "teh\tthe" into "teh" and "the" without moving any offset: Entry stops at the first
    // zero, and Corrections reads on from there. This has to follow the decoding, where a zero has
    // another meaning.
    if (corrections_) std::replace(text_.begin(), text_.end(), '\t', '\0');
    return true;
}

AnsiString TSpellcheckLexicon::Alphabet() const {
    // The packed bytes were noted at loading, while the word list is scanned on each call because
    // AddWord can change it. Control characters are left out, and the result is in byte order.
    std::array<bool, 256> seen = packedBytes_;
    for (const AnsiString& w : words_)
        for (const char c : w) seen[static_cast<Byte>(c)] = true;
    AnsiString out;
    for (int c = 0x20; c < 0x100; ++c)
        if (seen[c]) out += static_cast<char>(c);
    return out;
}

// The view ends at the entry's first zero and points into text_, so it lasts only as long as that
// text stays unchanged.
std::string_view TSpellcheckLexicon::Entry(Integer i) const { return std::string_view(text_.data() + starts_[i]); }

std::vector<AnsiString> TSpellcheckLexicon::Corrections(Integer i) const {
    std::vector<AnsiString> out;
    // Starts behind the entry's own zero. For "teh", "the" stored at 100, at is 104 and end is
    // 108: one correction is read, and at reaches the end. An entry without corrections starts at
    // its end and gives none.
    std::size_t at = starts_[i] + Entry(i).size() + 1;
    const std::size_t end = starts_[i + 1];
    while (at < end) {
        const std::string_view s(text_.data() + at);
        out.emplace_back(s);
        at += s.size() + 1;
    }
    return out;
}

void TSpellcheckLexicon::LoadWordList(std::string_view text, LANGID lang) {
    Kind = KindWordList;
    SortLanguage = lang;
    words_.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find_first_of("\r\n", i);
        if (j == std::string_view::npos) j = text.size();
        const std::string_view line = text.substr(i, j - i);
        // Blank lines and comments are not kept. WordListText would write a different file without
        // them, so the list counts as modified.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            // A CR LF pair is one line end, not an empty line between two.
            if (!(line.empty() && i > 0 && text[i - 1] == '\r' && text[i] == '\n')) Modified = true;
        } else {
            words_.emplace_back(line);
        }
        i = j + 1;
    }
    // AddWord and the searches use binary search and need this order. Words that compare equal
    // keep their order in the file.
    std::stable_sort(words_.begin(), words_.end(),
                     [&](const AnsiString& a, const AnsiString& b) { return LexiconCompare(lang, a, b) < 0; });
}

AnsiString TSpellcheckLexicon::WordListText() const {
    AnsiString out;
    for (const AnsiString& w : words_) out += w + "\r\n";
    return out;
}

// An exact duplicate changes nothing and leaves Modified alone. Another capitalisation of a listed
// word is added, behind its equals, so the list stays sorted.
void TSpellcheckLexicon::AddWord(const AnsiString& word) {
    if (HasExactWord(word)) return;
    const auto at = std::upper_bound(words_.begin(), words_.end(), word, [&](const AnsiString& a, const AnsiString& b) {
        return LexiconCompare(SortLanguage, a, b) < 0;
    });
    words_.insert(at, word);
    Modified = true;
}

bool TSpellcheckLexicon::HasExactWord(std::string_view word) const {
    auto range = std::equal_range(words_.begin(), words_.end(), word, [&](std::string_view a, std::string_view b) {
        return LexiconCompare(SortLanguage, a, b) < 0;
    });
    // The range holds every spelling the collation treats as equal; only the same bytes count
    // here.
    return std::any_of(range.first, range.second, [&](const AnsiString& w) { return w == word; });
}

bool TSpellcheckLexicon::CarriesCorrections(Integer i) const {
    // Something lies between the entry's zero and the next start: "teh", "the" takes 8 bytes
    // against 4 for "teh" alone. Such an entry is a known misspelling, not a word.
    return corrections_ && Entry(i).size() + 1 < starts_[i + 1] - starts_[i];
}

// Finds the entries that fit the pattern with the byte at position at replaced by one of chars.
// The halving needs chars sorted as LexiconCompare orders them under SortLanguage, which
// SortedUnder provides. The results are views into the lexicon.
std::vector<std::string_view> TSpellcheckLexicon::MatchWildcard(std::string_view pattern, std::size_t at,
                                                                std::string_view chars) const {
    std::vector<std::string_view> out;
    if (HunspellPlaceholder || at >= pattern.size() || chars.empty()) return out;
    Integer lo = 0;
    Integer hi = Kind == KindWordList ? static_cast<Integer>(words_.size()) : EntryCount();
    // With the first letter known, its range limits the search. last_ is inclusive and hi is not,
    // hence the + 1. A wildcard in first place needs the whole list.
    if (Kind != KindWordList && at > 0) {
        const auto b = static_cast<Byte>(pattern[0]);
        if (first_[b] < 0) return out;
        lo = first_[b];
        hi = last_[b] + 1;
    }
    AnsiString filled(pattern);
    // The entry against the pattern completed by character k.
    const auto compare = [&](Integer i, std::size_t k) {
        // All comparisons share this one buffer, so each call sets its own character first.
        filled[at] = chars[k];
        return LexiconCompare(SortLanguage, Item(i), filled);
    };
    const auto record = [&](Integer i) {
        const std::string_view entry = Item(i);
        // Strings of different lengths can still collate as equal, so the length is checked too.
        // Known misspellings are no matches.
        if (entry.size() == pattern.size() && (Kind == KindWordList || !CarriesCorrections(i))) out.push_back(entry);
    };
    // The first entry of [from, to) not before the pattern completed by
    // character k, and (after) the first one past it.
    const auto lowerBound = [&](Integer from, Integer to, std::size_t k) {
        while (from < to) {
            const Integer mid = from + (to - from) / 2;
            if (compare(mid, k) < 0) from = mid + 1;
            else to = mid;
        }
        return from;
    };
    const auto upperBound = [&](Integer from, Integer to, std::size_t k) {
        while (from < to) {
            const Integer mid = from + (to - from) / 2;
            if (compare(mid, k) <= 0) from = mid + 1;
            else to = mid;
        }
        return from;
    };
    // Entries [eLo, eHi) against characters [cLo, cHi): the entries equal to
    // the pattern completed by the middle character (and by the characters
    // equal to it, its other case) are found by halving the entries; those
    // before them can only match the characters before, those after only
    // the characters after. A part without entries ends its characters'
    // search.
    const auto split = [&](const auto& self, Integer eLo, Integer eHi, std::size_t cLo, std::size_t cHi) -> void {
        if (eLo >= eHi || cLo >= cHi) return;
        // With "c?t", the characters "aou" and the entries cat, cot, cut, the middle character 'o'
        // finds cot. What remains is cat against 'a' and cut against 'u', so no character is tried
        // on the whole list.
        const std::size_t k = cLo + (cHi - cLo) / 2;
        const auto same = [&](std::size_t j) {
            return LexiconCompare(SortLanguage, chars.substr(j, 1), chars.substr(k, 1)) == 0;
        };
        std::size_t kLo = k;
        while (kLo > cLo && same(kLo - 1)) --kLo;
        std::size_t kHi = k + 1;
        while (kHi < cHi && same(kHi)) ++kHi;
        const Integer from = lowerBound(eLo, eHi, k);
        const Integer to = upperBound(from, eHi, k);
        // The part before, the matches and the part after are handled in this order, so the
        // results come out in lexicon order.
        self(self, eLo, from, cLo, kLo);
        for (Integer i = from; i < to; ++i) record(i);
        self(self, to, eHi, kHi, cHi);
    };
    // Only the entries between the pattern completed by the first and by
    // the last character can match.
    const Integer first = lowerBound(lo, hi, 0);
    split(split, first, upperBound(first, hi, chars.size() - 1), 0, chars.size());
    return out;
}

// Bytes that compare equal, such as the two cases of a letter, keep their order from the input.
AnsiString SortedUnder(LANGID lang, std::string_view chars) {
    AnsiString out(chars);
    std::stable_sort(out.begin(), out.end(), [&](char a, char b) {
        return LexiconCompare(lang, std::string_view(&a, 1), std::string_view(&b, 1)) < 0;
    });
    return out;
}

// Gives the half-open range of entries equal to the word under the collation, capitalisation left
// to the caller. An empty range, {0, 0}, stands for no match, and a placeholder always answers so.
std::pair<Integer, Integer> TSpellcheckLexicon::EqualRange(std::string_view word) const {
    if (word.empty() || HunspellPlaceholder) return {0, 0};
    if (Kind == KindWordList) {
        auto range = std::equal_range(words_.begin(), words_.end(), word, [&](std::string_view a, std::string_view b) {
            return LexiconCompare(SortLanguage, a, b) < 0;
        });
        return {static_cast<Integer>(range.first - words_.begin()), static_cast<Integer>(range.second - words_.begin())};
    }
    // The first byte selects the range; LoadPacked merged the ranges of both cases, so "paris"
    // also reaches an entry "Paris". Here hi is inclusive, unlike in the word-list branch.
    const auto b = static_cast<Byte>(word[0]);
    Integer lo = first_[b];
    Integer hi = last_[b];
    if (lo < 0) return {0, 0};
    while (lo <= hi) {
        const Integer mid = lo + (hi - lo) / 2;
        const int r = LexiconCompare(SortLanguage, Entry(mid), word);
        if (r < 0) {
            lo = mid + 1;
        } else if (r > 0) {
            hi = mid - 1;
        } else {
            // The halving may land on any of several equal entries, so the range is widened in
            // both directions, beyond lo and hi if need be.
            Integer from = mid;
            while (from > 0 && LexiconCompare(SortLanguage, Entry(from - 1), word) == 0) --from;
            Integer to = mid + 1;
            while (to < EntryCount() && LexiconCompare(SortLanguage, Entry(to), word) == 0) ++to;
            return {from, to};
        }
    }
    return {0, 0};
}

// Accepted ends the search at once. Otherwise the first of Misspelling and Rejected to turn up is
// kept, Rejected meaning that the word is listed only in a capitalisation that does not fit.
TSpellcheckLexicon::TFind TSpellcheckLexicon::Find(std::string_view word, bool capitalisation,
                                                   std::vector<AnsiString>* corrections) const {
    // Every entry equal to the word with case ignored is looked at: the
    // lexicon may hold "paris" and "Paris" side by side.
    TFind found = TFind::Absent;
    const auto [from, to] = EqualRange(word);
    for (Integer k = from; k < to; ++k) {
        if (Kind != KindWordList && CarriesCorrections(k)) {
            // Corrections are appended, not replaced, and stay there even if a later equal entry
            // makes the result Accepted.
            if (corrections != nullptr) {
                for (AnsiString& c : Corrections(k)) corrections->push_back(std::move(c));
            }
            if (found == TFind::Absent) found = TFind::Misspelling;
            continue;
        }
        if (!capitalisation || IsCaseCompatible(SortLanguage, Item(k), word)) return TFind::Accepted;
        if (found == TFind::Absent) found = TFind::Rejected;
    }
    return found;
}

// Appends the listed spellings of the word, whatever their case, and passes over known
// misspellings.
void TSpellcheckLexicon::CollectEqual(std::string_view word, std::vector<AnsiString>& out) const {
    const auto [from, to] = EqualRange(word);
    for (Integer k = from; k < to; ++k)
        if (Kind == KindWordList || !CarriesCorrections(k)) out.emplace_back(Item(k));
}

// Writes the format LoadPacked reads. The flag withCorrections only sets the header byte; the
// words must already hold their corrections behind tabs.
AnsiString BuildPackedLexicon(std::vector<AnsiString> words, LANGID lang, bool withCorrections) {
    words.erase(std::remove_if(words.begin(), words.end(),
                               [](const AnsiString& w) {
                                   // The zero and 0x7F serve as marks in the coding, and a line
                                   // break would split a word in a list. The length 4 is given
                                   // because the literal begins with a zero.
                                   return w.empty() || w.find_first_of(std::string_view("\0\x7F\r\n", 4)) !=
                                                           AnsiString::npos;
                               }),
                words.end());
    std::stable_sort(words.begin(), words.end(), [&](const AnsiString& a, const AnsiString& b) {
        // Words that collate as equal are put in byte order, so exact duplicates are adjacent and
        // unique removes them all, even from "Paris", "paris", "Paris".
        const int r = LexiconCompare(lang, a, b);
        return r != 0 ? r < 0 : a < b;
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const TByteCaseTable& cases = CaseTable(lang);
    AnsiString body;
    Cardinal expanded = 0;
    const AnsiString* previous = nullptr;
    for (const AnsiString& w : words) {
        // One more byte for the closing zero; LoadPacked insists on exactly this total.
        expanded += static_cast<Cardinal>(w.size() + 1);
        if (previous == nullptr) {
            body += w;
            body += static_cast<char>(EntryEnd);
            previous = &w;
            continue;
        }
        // A word that differs from the previous one only in the case of its
        // first letter is coded as that toggle.
        const AnsiString& prev = *previous;
        AnsiString toggled = w;
        const auto c0 = static_cast<Byte>(toggled[0]);
        toggled[0] = static_cast<char>(IsLowerByte(cases, c0) ? cases.upper[c0] : cases.lower[c0]);
        // At most 0x3F bytes are shared, since the reader takes a larger leading byte for text.
        std::size_t shared = 0;
        while (shared < 0x3F && shared < prev.size() && shared < w.size() && prev[shared] == w[shared]) ++shared;
        std::size_t sharedToggled = 0;
        while (sharedToggled < 0x3F && sharedToggled < prev.size() && sharedToggled < toggled.size() &&
               prev[sharedToggled] == toggled[sharedToggled])
            ++sharedToggled;
        // The toggle costs a byte, so it is used only when it lengthens the shared prefix and
        // really changes the letter.
        const bool useToggle = sharedToggled > shared && toggled[0] != w[0];
        const AnsiString& coded = useToggle ? toggled : w;
        std::size_t n = useToggle ? sharedToggled : shared;
        // The suffix holds at least one byte unless the toggle byte follows.
        if (n == coded.size() && !useToggle) --n;
        const std::string_view suffix = std::string_view(coded).substr(n);
        // Without a shared prefix the count is normally omitted. It is written as 0 when the text
        // starts with a byte the reader would take for a count, as the '4' (0x34) of "4x4" after
        // "3D".
        if (n > 0 || static_cast<Byte>(suffix.empty() ? 0 : suffix[0]) <= 0x3F) body += static_cast<char>(n);
        body += suffix;
        if (useToggle) body += '\0';
        body += static_cast<char>(EntryEnd);
        previous = &w;
    }
    AnsiString out;
    AppendLe32(out, PackedLexiconMagic);
    AppendLe32(out, static_cast<Cardinal>(words.size()));
    AppendLe32(out, static_cast<Cardinal>(body.size()));
    AppendLe32(out, expanded);
    AppendLe32(out, lang);
    out += static_cast<char>(withCorrections ? 1 : 0);
    out.append(3, '\0');
    // compressBound gives the worst case for the buffer; compress2 then puts the real length into
    // size, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    AnsiString compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                  static_cast<uLong>(body.size()), 9) != Z_OK)
        throw Exception("The lexicon could not be compressed.");
    compressed.resize(size);
    return out + compressed;
}

namespace {

// The lexicon already loaded from the path, with one more holder; nullptr
// when none is.
TSpellcheckLexicon* TakeShared(const AnsiString& path) {
    auto& shared = SharedLexicons();
    auto it = shared.find(path);
    if (it == shared.end()) return nullptr;
    // Every pointer handed out counts as a holder and needs its own ReleaseSharedLexicon.
    ++it->second->RefCount;
    return it->second.get();
}

// Keeps a lexicon just loaded under its path, with one holder.
TSpellcheckLexicon* Share(std::unique_ptr<TSpellcheckLexicon> lexicon) {
    lexicon->RefCount = 1;
    TSpellcheckLexicon* result = lexicon.get();
    // Copied before the move, which leaves the lexicon pointer empty.
    const AnsiString path = lexicon->Path;
    SharedLexicons()[path] = std::move(lexicon);
    return result;
}

}  // namespace

// A path already loaded gives the same object again, and the other arguments then have no effect.
// On failure the result is nullptr, error holds the reason and nothing is added to the shared
// list.
TSpellcheckLexicon* AcquireLexicon(const AnsiString& path, LANGID wordListLang, bool asPlaceholder,
                                   bool createMissing, AnsiString& error) {
    if (TSpellcheckLexicon* held = TakeShared(path)) return held;
    auto lexicon = std::make_unique<TSpellcheckLexicon>();
    lexicon->Path = path;
    // A placeholder reads no file and finds nothing in any search; it only holds its path in the
    // shared list.
    if (asPlaceholder) {
        lexicon->Kind = TSpellcheckLexicon::KindPacked;
        lexicon->HunspellPlaceholder = true;
    } else {
        AnsiString bytes;
        std::ifstream probe(path, std::ios::binary);
        // A missing file is created empty at once, so a path that cannot be written fails here and
        // not at the first save. The empty bytes then load as an empty word list.
        if (!probe && createMissing) {
            try {
                TSafeFileStream::WriteFile(path, "", 0);
            } catch (const Exception& e) {
                error = e.Message();
                return nullptr;
            }
        } else if (!ReadWholeFile(path, bytes)) {
            error = "The file cannot be read.";
            return nullptr;
        }
        try {
            if (!lexicon->LoadPacked(bytes)) lexicon->LoadWordList(bytes, wordListLang);
        } catch (const Exception& e) {
            error = e.Message();
            return nullptr;
        }
    }
    return Share(std::move(lexicon));
}

// Does not touch the disk: loading an empty text leaves Modified as it was, so a file is written
// only after a word is added.
TSpellcheckLexicon* AcquireEmptyWordList(const AnsiString& path, LANGID lang) {
    if (TSpellcheckLexicon* held = TakeShared(path)) return held;
    auto lexicon = std::make_unique<TSpellcheckLexicon>();
    lexicon->Path = path;
    lexicon->LoadWordList("", lang);
    return Share(std::move(lexicon));
}

bool ReleaseSharedLexicon(TSpellcheckLexicon* lexicon) {
    if (lexicon == nullptr) return true;
    auto& shared = SharedLexicons();
    auto it = shared.find(lexicon->Path);
    // A lexicon that is not the one listed under its path is left alone, and that counts as
    // success.
    if (it == shared.end() || it->second.get() != lexicon) return true;
    if (--lexicon->RefCount > 0) return true;
    // A word list on a drive that went is not written again.
    const bool ok = DriveGone || SaveModifiedWordList(*lexicon);
    // Must follow the saving, since it destroys the lexicon. This happens even when the save
    // failed, so false means that the changes are gone, and the pointer is no longer usable either
    // way.
    shared.erase(it);
    return ok;
}

// Having nothing to write counts as success; packed lexicons are never written back.
bool SaveModifiedWordList(TSpellcheckLexicon& lexicon) {
    if (lexicon.Kind != TSpellcheckLexicon::KindWordList || !lexicon.Modified || lexicon.Path.empty()) return true;
    const AnsiString text = lexicon.WordListText();
    try {
        TSafeFileStream::WriteFile(lexicon.Path, text.data(), text.size());
    } catch (const Exception&) {
        // Modified stays set, so another call can try again while the lexicon is still held.
        return false;
    }
    lexicon.Modified = false;
    return true;
}
