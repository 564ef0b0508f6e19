// Formatted disk pages of the DOC writer.

#include "formats/export/doc/DocFkpWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace {

// Packs runs or paragraphs with their property lists into 512-byte pages. Positions and entries
// grow from the start of a page while the property records grow down from its end, with free_
// counting the bytes between. Add reuses an equal record or stores a new one, and closes a full
// page through Finish. Finish must be called after the last Add and before Pages or BinTable,
// which see closed pages alone.
void Set32(Byte* at, LongWord v) {
    for (int i = 0; i < 4; ++i) at[i] = Byte(v >> (8 * i));
}

LongWord Get32(const Byte* at) {
    return LongWord(at[0]) | (LongWord(at[1]) << 8) | (LongWord(at[2]) << 16) | (LongWord(at[3]) << 24);
}

}  // namespace

TDocFkpWriter::TDocFkpWriter(bool paragraph) : paragraph_(paragraph) { NewPage(); }

void TDocFkpWriter::NewPage() {
    page_.fill(0);
    // Byte 511 holds the entry count. Paragraph records start from 510 to keep their offsets even.
    free_ = top_ = paragraph_ ? 510 : 511;
}

void TDocFkpWriter::Add(LongWord startFc, LongWord endFc, const std::vector<Byte>& list) {
    const Integer n = Integer(list.size());
    // An entry's place in the offset array, its size there, the size of a
    // first entry and the room searched for a shared record.
    const Integer entrySize = paragraph_ ? 13 : 1;
    const Integer firstCost = 8 + entrySize, laterCost = 4 + entrySize;
    // One less than a later entry costs (17 or 5), so a shared record is looked for just when its
    // entry still fits.
    const Integer searchRoom = paragraph_ ? 16 : 4;
    const auto offsetSlot = [&](Integer count, Integer i) { return 4 * (count + 1) + entrySize * i; };

    Integer offset = -1;
    Integer count = EntryCount();
    if (n > 0 && count > 0 && free_ > searchRoom) {
        for (Integer i = count - 1; i >= 0 && offset < 0; --i) {
            // Offsets are stored halved, so that one byte reaches the whole page; zero means no
            // properties.
            const Integer at = 2 * page_[std::size_t(offsetSlot(count, i))];
            if (at == 0) continue;
            if (paragraph_) {
                if (page_[std::size_t(at)] == 0 && 2 * page_[std::size_t(at) + 1] == n &&
                    std::memcmp(page_.data() + at + 2, list.data(), std::size_t(n)) == 0)
                    offset = at / 2;
            } else if (page_[std::size_t(at)] == n && std::memcmp(page_.data() + at + 1, list.data(), std::size_t(n)) == 0) {
                offset = at / 2;
            }
        }
    }
    if (offset < 0) {
        const Integer record = n == 0 ? 0 : n + (paragraph_ ? 2 : 1);
        // Pads a record to start at an even place: 6 bytes below 511 would start at 505, so 7 are
        // taken and it starts at 504.
        const auto cost = [&](Integer top) { return record == 0 ? 0 : record + ((top - record) % 2 != 0 ? 1 : 0); };
        // Finish resets top_ and free_, so the cost is worked out anew below.
        if (count > 0 && free_ < laterCost + cost(top_)) {
            Finish();
            count = 0;
        }
        if (count == 0 && firstCost + cost(top_) > free_) throw Exception("A property list does not fit a formatted disk page.");
        if (record == 0) {
            offset = 0;
        } else {
            const Integer used = cost(top_);
            top_ -= used;
            free_ -= used;
            Byte* at = page_.data() + top_;
            if (paragraph_) {
                at[0] = 0;
                at[1] = Byte((n + 1) / 2);
                std::memcpy(at + 2, list.data(), std::size_t(n));
            } else {
                at[0] = Byte(n);
                std::memcpy(at + 1, list.data(), std::size_t(n));
            }
            offset = top_ / 2;
        }
    }
    if (count == 0) {
        Set32(page_.data(), startFc);
        Set32(page_.data() + 4, endFc);
        page_[std::size_t(offsetSlot(1, 0))] = Byte(offset);
        free_ -= firstCost;
    } else {
        // The offset array moves up to make room for one more position.
        Byte* entries = page_.data() + offsetSlot(count, 0);
        // The entries must move before endFc is written, since it takes the first 4 bytes they
        // leave. startFc is not stored here: the previous end serves as the start.
        std::memmove(entries + 4, entries, std::size_t(entrySize * count));
        Set32(page_.data() + 4 * (count + 1), endFc);
        std::memset(page_.data() + offsetSlot(count + 1, count), 0, std::size_t(entrySize));
        page_[std::size_t(offsetSlot(count + 1, count))] = Byte(offset);
        free_ -= laterCost;
    }
    page_[511] = Byte(count + 1);
}

void TDocFkpWriter::Finish() {
    if (EntryCount() == 0) return;
    pages_.push_back(page_);
    NewPage();
}

std::vector<Byte> TDocFkpWriter::BinTable(LongWord firstPage) const {
    const std::size_t n = pages_.size();
    // Holds n + 1 positions and n page numbers of 4 bytes each.
    std::vector<Byte> out(8 * n + 4, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const TFkpPage& page = pages_[i];
        const auto fc = [&](Integer k) { return Get32(page.data() + 4 * k); };
        if (i == 0) Set32(out.data(), fc(0));
        Set32(out.data() + 4 * (i + 1), fc(page[511]));
        Set32(out.data() + 4 * (n + 1) + 4 * i, firstPage + LongWord(i));
    }
    return out;
}
