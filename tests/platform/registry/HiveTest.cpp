/*
 * Checks that a key tree survives the trip to hive bytes and back, and that damaged bytes are
 * refused. SampleTree supplies the tree, Encode turns it into a file, and the tests cut, flip or
 * rebuild that file before handing it to Decode. A change to the body alone would be stopped by
 * the checksum, so WithHeader computes a fresh header and lets the damage reach the parser behind
 * it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "platform/registry/Hive.h"

using qrv::THive;
using qrv::TRegKeyNode;

namespace {

TRegKeyNode SampleTree() {
    TRegKeyNode root;
    root.Values.push_back({"", 1, {'d', 'e', 'f'}});
    auto software = std::make_unique<TRegKeyNode>();
    software->Name = "Software";
    software->Values.push_back({"Count", 4, {3, 0, 0, 0}});
    software->Values.push_back({"Blob", 3, {}});
    // A node owns its sub-keys through unique_ptr, so nodes can be moved but not copied. Inner is
    // attached first, because software is null once it has been moved into root.
    auto inner = std::make_unique<TRegKeyNode>();
    inner->Name = "Inner";
    software->SubKeys.push_back(std::move(inner));
    root.SubKeys.push_back(std::move(software));
    return root;
}

// Puts a valid header (magic, checksum, length) in front of a body.
std::vector<Byte> WithHeader(const std::vector<Byte>& body) {
    // The header takes 16 bytes: 8 of magic, 4 of CRC-32 and 4 of body length, both numbers with
    // the low byte first. The tests strip it again with begin() + 16.
    std::vector<Byte> out = {'Q', 'R', 'V', 'H', 'I', 'V', 'E', '1'};
    const auto put = [&](Cardinal v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(v >> (8 * i)));
    };
    put(static_cast<Cardinal>(crc32(0L, body.data(), static_cast<uInt>(body.size()))));
    put(static_cast<Cardinal>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void PutNumber(std::vector<Byte>& out, Cardinal v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(v >> (8 * i)));
}

}  // namespace

TEST(Hive, EncodingRoundTrips) {
    const std::vector<Byte> bytes = THive::Encode(SampleTree());
    TRegKeyNode back;
    ASSERT_TRUE(THive::Decode(bytes.data(), bytes.size(), back));
    // Comparing the encoded bytes covers the whole tree at once, including the Blob value without
    // data.
    EXPECT_EQ(THive::Encode(back), bytes);
    ASSERT_EQ(back.SubKeys.size(), 1u);
    EXPECT_EQ(back.SubKeys[0]->Name, "Software");
    EXPECT_NE(back.FindSubKey("SOFTWARE")->FindSubKey("inner"), nullptr);
    EXPECT_EQ(back.FindSubKey("software")->FindValue("count")->Data, (std::vector<Byte>{3, 0, 0, 0}));
}

TEST(Hive, MalformedFilesAreRejected) {
    const std::vector<Byte> good = THive::Encode(SampleTree());
    // One node receives the result of each failed decode below, so the last check shows that none
    // of them left a partial tree behind.
    TRegKeyNode out;
    // Every shortened file fails.
    for (size_t size = 0; size < good.size(); ++size) EXPECT_FALSE(THive::Decode(good.data(), size, out)) << size;
    // Every single flipped bit fails (magic, checksum, length or body).
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<Byte> bad = good;
        // Flips bit 4 of byte i in a fresh copy, so just one byte differs from the good file.
        bad[i] ^= 0x10;
        EXPECT_FALSE(THive::Decode(bad.data(), bad.size(), out)) << i;
    }
    // Extra bytes after the root key.
    std::vector<Byte> body(good.begin() + 16, good.end());
    body.push_back(0);
    const std::vector<Byte> trailing = WithHeader(body);
    EXPECT_FALSE(THive::Decode(trailing.data(), trailing.size(), out));
    EXPECT_TRUE(out.SubKeys.empty());
}

TEST(Hive, CountsAndDepthBeyondTheFileAreRejected) {
    TRegKeyNode out;
    // A root that claims four billion values.
    std::vector<Byte> huge;
    PutNumber(huge, 0);
    PutNumber(huge, 0xFFFFFFFFu);
    PutNumber(huge, 0);
    const auto hugeFile = WithHeader(huge);
    EXPECT_FALSE(THive::Decode(hugeFile.data(), hugeFile.size(), out));

    // Keys nested deeper than any real hive, each with one sub-key.
    const auto nested = [](int depth) {
        // Each level takes 13 bytes: name length 1, the letter k, no values, then a sub-key count
        // of 1, or 0 at the innermost level.
        std::vector<Byte> body;
        for (int i = 0; i < depth; ++i) {
            PutNumber(body, 1);
            body.push_back('k');
            PutNumber(body, 0);
            PutNumber(body, i + 1 < depth ? 1 : 0);
        }
        return WithHeader(body);
    };
    const auto shallow = nested(100);
    EXPECT_TRUE(THive::Decode(shallow.data(), shallow.size(), out));
    const auto deep = nested(100000);
    EXPECT_FALSE(THive::Decode(deep.data(), deep.size(), out));
}

TEST(Hive, RandomDamageBehindAValidChecksumNeverCrashes) {
    const std::vector<Byte> good = THive::Encode(SampleTree());
    const std::vector<Byte> body(good.begin() + 16, good.end());
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 5000; ++round) {
        std::vector<Byte> damaged = body;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) damaged[random() % damaged.size()] = static_cast<Byte>(random());
        if (random() % 3 == 0) damaged.resize(random() % damaged.size());
        const auto file = WithHeader(damaged);
        TRegKeyNode out;
        if (THive::Decode(file.data(), file.size(), out)) {
            // Damage may still form a valid tree, for example a changed letter in a name. Encoding
            // it again must then give the same bytes, which shows that Decode dropped or altered
            // nothing.
            EXPECT_EQ(THive::Encode(out), file);
        }
    }
}
