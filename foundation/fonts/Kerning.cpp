/*
 * Reads a font's kerning pairs, packs them into 8-byte records and answers lookups by character
 * pair. SelectPairs tries the current table first, then the kept ones from newest to oldest, and
 * reads the device context only when none matches. Each table indexes its records by first
 * character, so a lookup walks just that character's run. Tables keep their addresses as more are
 * added; Clear frees them and ends the life of every pointer handed out.
 */
#include "foundation/fonts/Kerning.h"

#include <algorithm>

TKerningManager* KerningManager = nullptr;

namespace {

Word PairWord(const Byte* pair, int at) { return Word(pair[at] | (pair[at + 1] << 8)); }

Integer PairAmount(const Byte* pair) {
    // Little-endian and signed: the bytes FE FF FF FF give -2.
    return Integer(LongWord(pair[4]) | (LongWord(pair[5]) << 8) | (LongWord(pair[6]) << 16) |
                   (LongWord(pair[7]) << 24));
}

}  // namespace

TKerningPairs::TKerningPairs(TFormatSlots format, TInfoContext& dc, Integer pixelHeight) {
    std::copy(format.begin(), format.end(), Key.begin());
    Key[1] = pixelHeight;
    Cardinal count = dc.GetKerningPairs(0, nullptr);
    if (count == 0) return;
    std::vector<KERNINGPAIR> pairs(count);
    count = dc.GetKerningPairs(count, pairs.data());
    for (Cardinal i = 0; i < count; ++i) {
        AppendWord(pairs[i].wFirst);
        AppendWord(pairs[i].wSecond);
        AppendInteger(LongWord(pairs[i].iKernAmount));
    }
    for (Cardinal i = 0; i < count; ++i) {
        const KERNINGPAIR& pair = pairs[i];
        if (pair.wFirst >= 256 || pair.wSecond >= 256) continue;
        TIndexEntry& entry = Index[pair.wFirst];
        // A run is stored as start and length, so the counted pairs of one character must lie next
        // to each other.
        if (entry.Count == 0) entry.First = Integer(i);
        ++entry.Count;
    }
}

Integer TKerningPairs::GetKernAmount(const TKerningPairs* table, Byte first, Byte second) {
    if (table == nullptr) return 0;
    const TIndexEntry& entry = table->Index[first];
    if (entry.Count == 0) return 0;
    for (Integer i = entry.First + entry.Count - 1; i >= entry.First; --i) {
        const Byte* pair = table->Data() + 8 * std::size_t(i);
        Byte other = Byte(PairWord(pair, 2) & 0xFF);
        // The walk goes down through ascending second characters, so a smaller one ends it: with
        // 65 and 84 stored, a search for 70 passes 84 and stops at 65.
        if (other < second) return 0;
        if (other == second) return PairAmount(pair);
    }
    return 0;
}

TKerningManager::~TKerningManager() {
    if (KerningManager == this) KerningManager = nullptr;
}

TKerningPairs* TKerningManager::SelectPairs(TFormatSlots format, Integer pixelHeight, TInfoContext& dc) {
    if (current_ != nullptr && SharedFontMatches(current_->Key, format, current_->Key[1], pixelHeight))
        return current_;
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
        if (SharedFontMatches((*it)->Key, format, (*it)->Key[1], pixelHeight)) {
            current_ = it->get();
            return current_;
        }
    }
    tables_.push_back(std::make_unique<TKerningPairs>(format, dc, pixelHeight));
    current_ = tables_.back().get();
    return current_;
}

void TKerningManager::Clear() {
    current_ = nullptr;
    tables_.clear();
}
