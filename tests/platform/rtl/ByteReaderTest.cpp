/*
 * Tests a reader over a byte buffer in its two modes. Reads in turn move a position and return
 * false when too little is left. Reads at an offset leave the position alone, answer zero outside
 * the buffer and set a failure flag, so a caller can do many of them and check Failed once at the
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rtl/ByteReader.h"

namespace {

const std::vector<Byte> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

}  // namespace

// Over the bytes 1 to 7, U8 takes 01, U16 turns 02 03 into 0x0302 and U16Be turns 04 05 into
// 0x0405, which leaves two bytes.
TEST(ByteReader, ReadsInTurnLittleAndBigEndian) {
    TByteReader r(kBytes);
    Byte b = 0;
    Word w = 0, wb = 0;
    LongWord l = 0;
    ASSERT_TRUE(r.U8(b));
    ASSERT_TRUE(r.U16(w));
    ASSERT_TRUE(r.U16Be(wb));
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(wb, 0x0405);
    EXPECT_EQ(r.Position(), 5u);
    EXPECT_EQ(r.Left(), 2u);
    // Four bytes are asked for with two left: the read fails and the
    // position stays, so what is left can still be read.
    EXPECT_FALSE(r.U32(l));
    EXPECT_FALSE(r.U32Be(l));
    EXPECT_EQ(r.Position(), 5u);
    ASSERT_TRUE(r.UInt(l, 2));
    EXPECT_EQ(l, 0x0706u);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.U8(b));
}

TEST(ByteReader, NumbersOfEachSizeAndTheirLimits) {
    const std::vector<Byte> bytes = {0xFF, 0xFE, 0xFD, 0xFC};
    struct Case {
        int size;
        bool read;
        LongWord value;
    };
    // Sizes from 1 to 4 are accepted, low byte first: three bytes FF FE FD give 0xFDFEFF. Sizes 0
    // and 5 are refused and the result stays 0.
    for (const Case c : {Case{1, true, 0xFF}, Case{2, true, 0xFEFF}, Case{3, true, 0xFDFEFF},
                         Case{4, true, 0xFCFDFEFFu}, Case{0, false, 0}, Case{5, false, 0}}) {
        TByteReader r(bytes);
        LongWord value = 0;
        EXPECT_EQ(r.UInt(value, c.size), c.read) << c.size;
        EXPECT_EQ(value, c.value) << c.size;
    }
    TByteReader r(bytes);
    LongWord be = 0;
    ASSERT_TRUE(r.U32Be(be));
    EXPECT_EQ(be, 0xFFFEFDFCu);
}

TEST(ByteReader, BlocksAndTextMustFitWhatIsLeft) {
    TByteReader r(kBytes);
    const Byte* start = nullptr;
    ASSERT_TRUE(r.Skip(2));
    ASSERT_TRUE(r.Bytes(3, start));
    // Bytes returns a pointer into the buffer itself, so the buffer must outlive its use.
    EXPECT_EQ(start, kBytes.data() + 2);
    AnsiString text;
    EXPECT_FALSE(r.Text(text, 3));
    // Adding SIZE_MAX to the position would wrap around, so the length has to be compared with
    // what is left.
    EXPECT_FALSE(r.Skip(SIZE_MAX));
    ASSERT_TRUE(r.Text(text, 2));
    EXPECT_EQ(text, AnsiString("\x06\x07"));
    // A block of no bytes still fits at the very end.
    EXPECT_TRUE(r.Bytes(0, start));
}

TEST(ByteReader, ReadsAtAnOffsetAnswerZeroOutsideAndMarkTheReaderFailed) {
    TByteReader r(kBytes.data(), kBytes.size());
    EXPECT_EQ(r.U16At(1), 0x0302u);
    EXPECT_EQ(r.U32At(3), 0x07060504u);
    EXPECT_EQ(r.U16BeAt(5), 0x0607u);
    EXPECT_EQ(r.U32BeAt(0), 0x01020304u);
    EXPECT_EQ(r.U8At(6), 0x07u);
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_FALSE(r.Failed());
    EXPECT_TRUE(r.Has(7, 0));
    EXPECT_FALSE(r.Has(6, 2));
    // An offset and length whose sum wraps around are outside too.
    EXPECT_FALSE(r.Has(2, SIZE_MAX));
    // Four bytes from offset 4 would need offset 7, one past the last byte.
    EXPECT_EQ(r.U32At(4), 0u);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.U16BeAt(SIZE_MAX), 0u);
    EXPECT_EQ(r.U8At(7), 0u);
    const std::vector<Byte> negative = {0xFF, 0xFE};
    EXPECT_EQ(TByteReader(negative).S16BeAt(0), -2);
}

TEST(ByteReader, SignedAndFloatReadsAtAnOffset) {
    // -2 as 16 bits, -3 as 32 bits, then 1.5f and a not-a-number single.
    const std::vector<Byte> bytes = {0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                     0xC0, 0x3F, 0x00, 0x00, 0xC0, 0x7F};
    TByteReader r(bytes);
    EXPECT_EQ(r.S16At(0), -2);
    EXPECT_EQ(r.S32At(2), -3);
    EXPECT_EQ(r.F32At(6), 1.5f);
    EXPECT_TRUE(std::isnan(r.F32At(10)));
    EXPECT_EQ(r.DataAt(6), bytes.data() + 6);
    // A not-a-number is a valid result and does not mark the reader as failed.
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.F32At(11), 0.0f);
    EXPECT_TRUE(r.Failed());
}

TEST(ByteReader, ALimitEndsTheOffsetReadsUntilItMoves) {
    TByteReader r(kBytes);
    r.Limit(4);
    EXPECT_TRUE(r.Has(0, 4));
    EXPECT_FALSE(r.Has(2, 3));
    EXPECT_EQ(r.U16At(2), 0x0403u);
    EXPECT_FALSE(r.Failed());
    // Offset 3 lies below the limit of 4, but the second byte of the number does not.
    EXPECT_EQ(r.U16At(3), 0u);
    EXPECT_TRUE(r.Failed());
    // The size stays the bytes' own, and a limit past them is the bytes.
    EXPECT_EQ(r.Size(), kBytes.size());
    r.Limit(SIZE_MAX);
    EXPECT_TRUE(r.Has(0, kBytes.size()));
    EXPECT_FALSE(r.Has(0, kBytes.size() + 1));
    // After the limit has moved, the offset that was refused above reads normally again.
    EXPECT_EQ(r.U16At(3), 0x0504u);
}
