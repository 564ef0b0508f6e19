/*
 * Tests the packed form of two document lists, in which names are front coded against the one
 * before and the payload is deflated. Raw undoes the deflating so that tests can inspect or damage
 * the payload; deflating it again carries the damage past the decompressor to the unpacking code.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/settings/PackedDocLists.h"

namespace {

using namespace qrv;

TWritingDataEntry Writing(const std::string& path, Byte fill) {
    TWritingDataEntry e{path, {}};
    e.Record.fill(fill);
    return e;
}

// The uncompressed payload of a list, for hand-made damage.
std::vector<Byte> Raw(const std::vector<Byte>& packed) {
    std::vector<Byte> raw;
    EXPECT_TRUE(Inflate(packed, raw, 1 << 20));
    return raw;
}

TEST(PackedDocLists, FrontCoding) {
    struct Case {
        const char* previous;
        const char* name;
        std::string stored;
    } cases[] = {
        {"C:\\Docs\\a.rtf", "C:\\Docs\\b.rtf", std::string(1, char(21)) + "b.rtf"},
        {"", "/x/y.rtf", "/x/y.rtf"},
        {"/a", "/b", "/b"},                    // one shared character is not worth it
        {"/ab", "/ab/c", std::string(1, char(16)) + "/c"},
        {"/0123456789abcdefghij/x", "/0123456789abcdefghij/y", std::string(1, char(31)) + "hij/y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrontCodeName(c.previous, c.name), c.stored) << c.name;
        AnsiString back;
        ASSERT_TRUE(ExpandName(c.previous, c.stored, back));
        EXPECT_EQ(back, c.name);
    }
    AnsiString out;
    // The byte 20 asks for 7 characters, but the previous name has only 2.
    EXPECT_FALSE(ExpandName("/a", std::string(1, char(20)) + "x", out));
}

TEST(PackedDocLists, RoundTrip) {
    const std::vector<TWritingDataEntry> writing = {Writing("/docs/a.rtf", 1), Writing("/docs/b.rtf", 2),
                                                    Writing("/other/c.rtf", 3)};
    EXPECT_EQ(UnpackWritingData(PackWritingData(writing)), writing);
    const std::vector<TEbookMetaEntry> ebook = {{"/docs/a.rtf", {1, 2, 3}}, {"/docs/b.rtf", {}}};
    EXPECT_EQ(UnpackEbookMeta(PackEbookMeta(ebook)), ebook);
    EXPECT_TRUE(PackWritingData({}).empty());
    EXPECT_TRUE(PackEbookMeta({}).empty());
    EXPECT_TRUE(UnpackWritingData({}).empty());
    const std::vector<Byte> raw = Raw(PackWritingData(writing));
    ASSERT_GE(raw.size(), 2u);
    // The payload opens with the record size, 12, in two bytes with the low one first.
    EXPECT_EQ(raw[0], 12);
    EXPECT_EQ(raw[1], 0);
}

TEST(PackedDocLists, NameTooLongForItsLengthIsLeftOut) {
    // These 301 characters do not fit the single length byte, which ends at 255; the neighbours
    // must still unpack.
    const std::string longName = "/" + std::string(300, 'n');
    const std::vector<TWritingDataEntry> writing = {Writing("/a.rtf", 1), Writing(longName, 2),
                                                    Writing("/b.rtf", 3)};
    const auto back = UnpackWritingData(PackWritingData(writing));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Path, "/a.rtf");
    EXPECT_EQ(back[1].Path, "/b.rtf");
}

TEST(PackedDocLists, DamagedPayloads) {
    // The payload is 2 bytes of size, then 24 for the first entry and 19 for the second, whose
    // name is front coded: 45 in all. Cutting 3 leaves 9 of the last record's 12 bytes, so one
    // entry remains.
    const std::vector<Byte> good = Raw(PackWritingData({Writing("/docs/a.rtf", 1), Writing("/docs/b.rtf", 2)}));
    struct Case {
        const char* what;
        std::vector<Byte> raw;
        std::size_t entries;
    } cases[] = {
        {"cut in the second record", std::vector<Byte>(good.begin(), good.end() - 3), 1},
        {"cut in the size", std::vector<Byte>(good.begin(), good.begin() + 1), 0},
        {"expansion beyond the previous name", {12, 0, 2, 20, 'x', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
        {"larger records keep the first 12 bytes",
         {14, 0, 1, 'a', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 1},
        {"smaller records are zero-filled", {4, 0, 1, 'a', 9, 9, 9, 9}, 1},
    };
    for (const Case& c : cases) {
        const auto entries = UnpackWritingData(Deflate(c.raw));
        EXPECT_EQ(entries.size(), c.entries) << c.what;
    }
    const auto small = UnpackWritingData(Deflate({4, 0, 1, 'a', 9, 9, 9, 9}));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].Record[3], 9);
    EXPECT_EQ(small[0].Record[4], 0);
    // An eBook block longer than what is left.
    EXPECT_TRUE(UnpackEbookMeta(Deflate({1, 'a', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2})).empty());
    // Bytes that are no zlib stream.
    EXPECT_TRUE(UnpackEbookMeta({1, 2, 3, 4, 5}).empty());
}

TEST(PackedDocLists, RandomDamageNeverOverReads) {
    std::vector<TEbookMetaEntry> ebook;
    for (int i = 0; i < 20; ++i) ebook.push_back({"/docs/book" + std::to_string(i) + ".rtf", std::vector<Byte>(i, 7)});
    const std::vector<Byte> raw = Raw(PackEbookMeta(ebook));
    std::vector<TWritingDataEntry> writing;
    for (int i = 0; i < 20; ++i) writing.push_back(Writing("/w/" + std::to_string(i), static_cast<Byte>(i)));
    const std::vector<Byte> rawWriting = Raw(PackWritingData(writing));
    std::mt19937 rng(42);
    for (int round = 0; round < 2000; ++round) {
        std::vector<Byte> e = raw;
        std::vector<Byte> w = rawWriting;
        for (int k = 0; k < 4; ++k) {
            e[rng() % e.size()] = static_cast<Byte>(rng());
            w[rng() % w.size()] = static_cast<Byte>(rng());
        }
        if (round % 3 == 0) e.resize(rng() % e.size());
        for (const TEbookMetaEntry& entry : UnpackEbookMeta(Deflate(e))) EXPECT_LE(entry.Meta.size(), raw.size());
        // Damage may hit the record size and shrink the entries, so more than the original 20 can
        // come back; the limit is one entry for two payload bytes.
        EXPECT_LE(UnpackWritingData(Deflate(w)).size(), rawWriting.size() / 2);
        std::vector<Byte> packed = PackEbookMeta(ebook);
        // The mask runs from 1 to 255, never 0, so the byte really changes. This damage meets the
        // decompressor first, and the result is left unchecked: the call only has to return.
        packed[rng() % packed.size()] ^= static_cast<Byte>(1 + rng() % 255);
        UnpackEbookMeta(packed);
    }
}

TEST(PackedDocLists, InflateLimit) {
    const std::vector<Byte> zeros(100000, 0);
    std::vector<Byte> out;
    // Over the limit, Inflate must fail and leave no partial output; a limit equal to the size, as
    // below, must succeed.
    EXPECT_FALSE(Inflate(Deflate(zeros), out, 1000));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Inflate(Deflate(zeros), out, 100000));
    EXPECT_EQ(out, zeros);
}

}  // namespace
