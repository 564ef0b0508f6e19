/*
 * Keeps the words and phrases of word completion with their counts in two sorted vectors, and
 * turns both into packed cache bytes and back. Exact lookups and single insertions go through the
 * binary search in Find, so a change must leave the list in Find's order: without case first, then
 * by bytes. Counting and editing set Changed, which neither LoadCache nor SaveCache clears.
 * Nothing here locks, so a thread filling the lists must have them to itself.
 */
#include "language/completion/ZarizArazLists.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/settings/PackedDocLists.h"
#include "language/SpellLexicon.h"

namespace {

constexpr std::size_t CacheHeaderSize = 20;
// A cache never unpacks to more than this.
constexpr std::size_t CacheLimit = std::size_t(256) << 20;

// Little-endian whatever the machine: the bytes 04 4B E5 BF read as 0xBFE54B04. The caller makes
// sure that four bytes are there.
LongWord ReadLong(const Byte* p) {
    return LongWord(p[0]) | LongWord(p[1]) << 8 | LongWord(p[2]) << 16 | LongWord(p[3]) << 24;
}

void PutLong(std::vector<Byte>& out, LongWord v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<Byte>(v >> (8 * k)));
}

// The lines of a NUL-terminated text and their counts; false when they do
// not fit each other.
bool ReadList(const Byte* text, std::size_t textSize, const Byte* weights, std::size_t weightSize,
              std::vector<TZarizArazEntry>& out) {
    // The closing NUL must be there even for an empty list, which comes as that one byte and no
    // weights.
    if (textSize == 0 || text[textSize - 1] != 0 || weightSize % 4 != 0) return false;
    out.clear();
    const AnsiString all(reinterpret_cast<const char*>(text), textSize - 1);
    std::size_t start = 0;
    // An empty text gives no entries, not one empty entry. "ab\r\ncd" yields "ab" from 0 and "cd"
    // from 4; the next start, 8, is past the size 6 and ends the loop.
    while (!all.empty() && start <= all.size()) {
        std::size_t end = all.find("\r\n", start);
        if (end == AnsiString::npos) end = all.size();
        out.push_back({all.substr(start, end - start), 0});
        start = end + 2;
    }
    if (out.size() != weightSize / 4) return false;
    for (std::size_t i = 0; i < out.size(); ++i) out[i].Count = ReadLong(weights + 4 * i);
    return true;
}

void WriteList(const std::vector<TZarizArazEntry>& list, std::vector<Byte>& text, std::vector<Byte>& weights) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text.insert(text.end(), {'\r', '\n'});
        text.insert(text.end(), list[i].Text.begin(), list[i].Text.end());
        PutLong(weights, list[i].Count);
    }
    text.push_back(0);
}

// The indexes of the entries of a sorted list whose start compares equal
// to the prefix.
template <class Compare>
std::vector<Integer> EntriesStartingWith(const std::vector<TZarizArazEntry>& list, const AnsiString& prefix,
                                         Compare compare) {
    auto head = [&](const AnsiString& entry) { return compare(entry.substr(0, prefix.size()), prefix); };
    // In a sorted list the entries whose start is below the prefix form one leading run, and the
    // matches follow it directly. The indexes found hold only until the list changes.
    auto first = std::partition_point(list.begin(), list.end(),
                                      [&](const TZarizArazEntry& e) { return head(e.Text) < 0; });
    std::vector<Integer> found;
    for (auto it = first; it != list.end() && head(it->Text) == 0; ++it)
        found.push_back(static_cast<Integer>(it - list.begin()));
    return found;
}

}  // namespace

int TZarizArazLists::Compare(const AnsiString& a, const AnsiString& b) const {
    return LexiconCompare(language_, a, b);
}

bool TZarizArazLists::LoadCache(const AnsiString& bytes) {
    if (bytes.size() <= CacheHeaderSize) return false;
    const Byte* head = reinterpret_cast<const Byte*>(bytes.data());
    if (ReadLong(head) != ZarizArazCacheMagic) return false;
    std::size_t sizes[4];
    std::size_t total = 0;
    for (int k = 0; k < 4; ++k) {
        sizes[k] = ReadLong(head + 4 + 4 * k);
        // Comparing with what is left of the limit keeps total at or below 256 MB, so the sum
        // cannot overflow whatever sizes the header claims.
        if (sizes[k] > CacheLimit - total) return false;
        total += sizes[k];
    }
    std::vector<Byte> data;
    if (!qrv::Inflate(std::vector<Byte>(head + CacheHeaderSize, head + bytes.size()), data, CacheLimit)) return false;
    if (data.size() != total) return false;
    // Parsed into locals and moved in at the end, so damaged phrases leave the old words in place
    // too. The lines keep the file's order, which the searches depend on.
    std::vector<TZarizArazEntry> words, phrases;
    const Byte* p = data.data();
    if (!ReadList(p, sizes[0], p + sizes[0], sizes[1], words)) return false;
    p += sizes[0] + sizes[1];
    if (!ReadList(p, sizes[2], p + sizes[2], sizes[3], phrases)) return false;
    words_ = std::move(words);
    phrases_ = std::move(phrases);
    return true;
}

AnsiString TZarizArazLists::SaveCache() const {
    std::vector<Byte> textA, weightsA, textB, weightsB;
    WriteList(words_, textA, weightsA);
    WriteList(phrases_, textB, weightsB);
    std::vector<Byte> body;
    for (const auto* part : {&textA, &weightsA, &textB, &weightsB}) body.insert(body.end(), part->begin(), part->end());
    std::vector<Byte> out;
    PutLong(out, ZarizArazCacheMagic);
    // These are the sizes before packing, in the order LoadCache cuts the unpacked bytes apart.
    for (const auto* part : {&textA, &weightsA, &textB, &weightsB}) PutLong(out, static_cast<LongWord>(part->size()));
    const std::vector<Byte> packed = qrv::Deflate(body);
    out.insert(out.end(), packed.begin(), packed.end());
    return AnsiString(out.begin(), out.end());
}

// Texts equal without case are ordered by bytes, so "Word" stands before "word" as an entry of its
// own. For an absent text the result is the next entry or the end, so callers check the text there
// before using its count.
std::vector<TZarizArazEntry>::const_iterator TZarizArazLists::Find(const std::vector<TZarizArazEntry>& list,
                                                                   const AnsiString& text) const {
    return std::lower_bound(list.begin(), list.end(), text, [&](const TZarizArazEntry& e, const AnsiString& t) {
        const int c = Compare(e.Text, t);
        return c != 0 ? c < 0 : e.Text < t;
    });
}

void TZarizArazLists::Count(std::vector<TZarizArazEntry>& list, const AnsiString& text) {
    // The distance from the start turns Find's const iterator into one that can change the list;
    // inserting at that place keeps the order.
    const auto at = list.begin() + (Find(list, text) - list.cbegin());
    if (at != list.end() && at->Text == text) ++at->Count;
    else list.insert(at, {text, 1});
    Changed = true;
}

void TZarizArazLists::CountWord(const AnsiString& word) {
    if (word.size() >= 3) Count(words_, word);
}

void TZarizArazLists::CountWords(const std::vector<TZarizArazEntry>& words) {
    for (const TZarizArazEntry& word : words)
        if (word.Text.size() >= 3) words_.push_back(word);
    Changed = true;
    // The byte order on ties brings identical texts together, which the merge needs: "word" with 5
    // and an added "word" with 2 end as one entry with 7.
    std::stable_sort(words_.begin(), words_.end(), [&](const TZarizArazEntry& a, const TZarizArazEntry& b) {
        const int c = Compare(a.Text, b.Text);
        return c != 0 ? c < 0 : a.Text < b.Text;
    });
    // Equal words become one with their counts added.
    std::vector<TZarizArazEntry> merged;
    for (TZarizArazEntry& e : words_) {
        if (!merged.empty() && merged.back().Text == e.Text) merged.back().Count += e.Count;
        else merged.push_back(std::move(e));
    }
    words_ = std::move(merged);
}

void TZarizArazLists::SetWords(const std::vector<AnsiString>& texts) {
    std::vector<TZarizArazEntry> words;
    words.reserve(texts.size());
    for (const AnsiString& text : texts) {
        if (text.empty()) continue;
        // Looked up while the old list still stands; clearing it first would make every count 0.
        words.push_back({text, WordCount(text)});
    }
    words_.clear();
    CountWords(words);
}

bool TZarizArazLists::CountListedWord(const AnsiString& text) {
    // The entries equal without case stand together; the search lands on
    // one of them.
    auto at = words_.begin() + (Find(words_, text) - words_.cbegin());
    while (at != words_.begin() && Compare(std::prev(at)->Text, text) == 0) --at;
    if (at == words_.end() || Compare(at->Text, text) != 0) return false;
    const auto capitals = [&](const AnsiString& s) {
        return std::count_if(s.begin(), s.end(), [&](char c) {
            const Byte b = static_cast<Byte>(c);
            return LexiconLowerByte(language_, b) != b;
        });
    };
    // Copied because the entry is erased next. A new spelling can belong elsewhere among its
    // equals, so AddWord searches its place again: "Paris" with 4, met by "paris", goes back as
    // "paris" with 5.
    TZarizArazEntry entry{at->Text, at->Count + 1};
    if (capitals(text) < capitals(entry.Text)) entry.Text = text;
    words_.erase(at);
    AddWord(entry.Text, entry.Count);
    return true;
}

void TZarizArazLists::AddWord(const AnsiString& text, LongWord count) {
    const auto at = words_.begin() + (Find(words_, text) - words_.cbegin());
    // The count replaces the old one and is not added to it.
    if (at != words_.end() && at->Text == text) at->Count = count;
    else words_.insert(at, {text, count});
    Changed = true;
}

void TZarizArazLists::CountPhrase(const AnsiString& phrase) { Count(phrases_, phrase); }

std::vector<Integer> TZarizArazLists::WordsStartingWith(const AnsiString& prefix) const {
    return EntriesStartingWith(words_, prefix, [&](const AnsiString& a, const AnsiString& b) { return Compare(a, b); });
}

std::vector<Integer> TZarizArazLists::PhrasesStartingWith(const AnsiString& prefix) const {
    return EntriesStartingWith(phrases_, prefix, [&](const AnsiString& a, const AnsiString& b) { return Compare(a, b); });
}

LongWord TZarizArazLists::PhraseCount(const AnsiString& phrase) const {
    const auto at = Find(phrases_, phrase);
    return at != phrases_.end() && at->Text == phrase ? at->Count : 0;
}

LongWord TZarizArazLists::WordCount(const AnsiString& word) const {
    const auto at = Find(words_, word);
    return at != words_.end() && at->Text == word ? at->Count : 0;
}
