/*
 * Tests lookup and listing in binary string tables keyed by 32-bit ids. MakeTable builds the
 * bytes, Data wraps them without copying, and the lookups must clear the result when an id is
 * missing or the table is damaged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/tables/IdTables.h"
#include "platform/rtl/StringList.h"

namespace {

// Writes the low byte first, whatever the byte order of the machine.
void Put(std::vector<Byte>& b, Cardinal v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<Byte>(v >> (8 * i)));
}

// A table in the resource layout.
std::vector<Byte> MakeTable(const std::vector<std::pair<Cardinal, std::string>>& entries) {
    std::vector<Byte> b;
    Put(b, static_cast<Cardinal>(entries.size()));
    for (const auto& e : entries) Put(b, e.first);
    // The texts start after the count, the ids and the position words. Each position word holds
    // the offset above bit 10 and the length in the low 10 bits, so a text can have at most 1023
    // bytes. With two entries the first offset is 4 + 16 = 20.
    Cardinal offset = 4 + 8 * static_cast<Cardinal>(entries.size());
    for (const auto& e : entries) {
        Put(b, (offset << 10) | static_cast<Cardinal>(e.second.size()));
        offset += static_cast<Cardinal>(e.second.size());
    }
    for (const auto& e : entries) b.insert(b.end(), e.second.begin(), e.second.end());
    return b;
}

TResourceData Data(const std::vector<Byte>& b) {
    // Only points into the vector, which must outlive the use and not be resized meanwhile.
    return TResourceData{b.data(), b.size()};
}

}  // namespace

TEST(IdTables, LookupFindsEveryIdAndNothingElse) {
    // Ids from 0x80000000 up would turn negative if compared as signed numbers.
    const auto table = MakeTable({{5, "five"}, {10, ""}, {300, "three hundred"}, {0x90000000u, "high"},
                                  {0xFFFFFFF0u, "caf\xE9"}});
    struct Case {
        Cardinal id;
        const char* text;
    };
    const Case cases[] = {
        {5, "five"}, {10, ""}, {300, "three hundred"}, {0x90000000u, "high"},
        {0xFFFFFFF0u, "caf\u00e9"},  // code page 1252 text comes out as UTF-8
        {0, ""}, {7, ""}, {301, ""}, {0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases) {
        AnsiString s = "stale";
        LookupIdString(Data(table), c.id, s);
        EXPECT_EQ(s, c.text) << c.id;
    }
    AnsiString s = "stale";
    LookupIdString(Data(MakeTable({})), 1, s);
    EXPECT_EQ(s, "");
}

TEST(IdTables, DamagedTablesReadOnlyWhatTheyHold) {
    // Byte 16 starts the position word of entry 2. Setting its low bytes to 0xFF makes the length
    // 1023 and the offset 63, in a table of 26 bytes.
    auto table = MakeTable({{1, "one"}, {2, "two"}});
    // Entry 2's text points past the end.
    table[4 + 8 + 4] = 0xFF;
    table[4 + 8 + 5] = 0xFF;
    AnsiString s;
    LookupIdString(Data(table), 2, s);
    EXPECT_EQ(s, "");
    LookupIdString(Data(table), 1, s);
    EXPECT_EQ(s, "one");

    // A count larger than the table: only the entries that fit are read.
    auto cut = MakeTable({{1, "one"}});
    // The 15 bytes hold (15 - 4) / 8 = 1 entry, so its position word is sought after one id, not
    // after 200.
    cut[0] = 200;
    LookupIdString(Data(cut), 1, s);
    EXPECT_EQ(s, "one");
    const Byte tiny[] = {1, 0};
    LookupIdString(TResourceData{tiny, sizeof tiny}, 1, s);
    EXPECT_EQ(s, "");
}

TEST(IdTables, LoadIdTableListsTextsWithTheirIds) {
    const auto table = MakeTable({{3, "c"}, {8, "h"}, {20, "t"}});
    TStringList list;
    // Loading replaces what the list held, so the count below is 3 and not 4.
    list.Add("old");
    LoadIdTable(Data(table), list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], "h");
    EXPECT_EQ(IntFromObject(list.GetObject(1)), 8);
    EXPECT_EQ(IntFromObject(list.GetObject(2)), 20);
}
