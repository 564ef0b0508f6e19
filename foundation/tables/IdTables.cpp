/*
 * Reads id-to-text tables directly from resource bytes, without building an index in memory.
 * EntryCount first limits the count to what the size can hold, and both LookupIdString and
 * LoadIdTable pass its result on to locate entries and decode their texts to UTF-8.
 */
#include "foundation/tables/IdTables.h"

#include <string_view>

#include "platform/text/CodePage.h"

namespace {

// Joining single bytes keeps the result independent of alignment and of the machine's byte order.
Cardinal ReadCardinal(const Byte* p) {
    return static_cast<Cardinal>(p[0]) | (static_cast<Cardinal>(p[1]) << 8) |
           (static_cast<Cardinal>(p[2]) << 16) | (static_cast<Cardinal>(p[3]) << 24);
}

// The number of entries whose id and word lie inside the table.
Integer EntryCount(const TResourceData& table) {
    if (!table.Data || table.Size < 4) return 0;
    const std::size_t count = ReadCardinal(table.Data);
    // Each entry costs 8 bytes after the count, its id and its word, so a table of 20 bytes holds
    // at most (20 - 4) / 8 = 2.
    const std::size_t fits = (table.Size - 4) / 8;
    return static_cast<Integer>(count < fits ? count : fits);
}

Cardinal EntryId(const TResourceData& table, Integer index) {
    return ReadCardinal(table.Data + 4 + 4 * static_cast<std::size_t>(index));
}

AnsiString EntryText(const TResourceData& table, Integer count, Integer index) {
    const Cardinal word =
        ReadCardinal(table.Data + 4 + 4 * static_cast<std::size_t>(count) + 4 * static_cast<std::size_t>(index));
    // A word of 0x19005 gives offset 100 and length 5.
    const std::size_t offset = word >> 10;
    const std::size_t length = word & 1023;
    // The offset is tested first so that the subtraction cannot go below zero.
    if (offset > table.Size || length > table.Size - offset) return AnsiString();
    AnsiString utf8;
    qrv::EncodeUtf8(qrv::ToWide(std::string_view(reinterpret_cast<const char*>(table.Data + offset), length), 1252),
               utf8);
    return utf8;
}

}  // namespace

void LookupIdString(const TResourceData& table, Cardinal id, AnsiString& out) {
    out.clear();
    const Integer count = EntryCount(table);
    Integer lo = 0;
    // An empty table gives hi = -1, so the loop is skipped and the text stays empty.
    Integer hi = count - 1;
    while (lo <= hi) {
        const Integer mid = (lo + hi) / 2;
        const Cardinal midId = EntryId(table, mid);
        if (midId == id) {
            out = EntryText(table, count, mid);
            return;
        }
        if (midId < id) lo = mid + 1;
        else hi = mid - 1;
    }
}

void LoadIdTable(const TResourceData& table, TStrings& list) {
    list.Clear();
    const Integer count = EntryCount(table);
    for (Integer i = 0; i < count; ++i) {
        list.AddObject(EntryText(table, count, i), ObjectFromInt(static_cast<std::intptr_t>(EntryId(table, i))));
    }
}
