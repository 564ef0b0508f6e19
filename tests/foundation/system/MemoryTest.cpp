/*
 * Checks TMemory, a growable byte buffer, through its size, capacity and data pointer after each
 * kind of change. The rule behind many of the checks is that size 0 means no allocation at all:
 * capacity 0 and a null pointer. The later tests cover operations where the block moves or
 * overlaps itself, taking over a foreign block, and file transfer with its exceptions. Small
 * helpers copy the contents out, so they can be compared as bytes or as text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "foundation/system/Memory.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/Sandbox.h"

namespace {

std::vector<Byte> Bytes(const TMemory& m) { return std::vector<Byte>(m.Data(), m.Data() + m.Size()); }

void Fill(TMemory& m, const char* text) { m.SetData(text, static_cast<Integer>(std::strlen(text))); }

std::string Text(const TMemory& m) {
    return std::string(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
}

}  // namespace

TEST(Memory, NewBufferIsEmpty) {
    TMemory m;
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Capacity(), 0);
    EXPECT_EQ(m.Data(), nullptr);
}

TEST(Memory, CapacityFollowsSizeSteps) {
    struct Step {
        Integer size;
        Integer capacity;
    };
    // Capacity is the next power of two, at least 128. A smaller size keeps the block, so 10 stays
    // at 256, while size 0 frees it and the following 3 starts again at 128.
    const Step steps[] = {{1, 128}, {129, 256}, {256, 256}, {10, 256}, {1000, 1024}, {0, 0}, {3, 128}};
    TMemory m;
    for (const Step& step : steps) {
        m.SetSize(step.size);
        EXPECT_EQ(m.Size(), step.size);
        EXPECT_EQ(m.Capacity(), step.capacity) << "after size " << step.size;
        EXPECT_EQ(m.Data() == nullptr, step.capacity == 0);
    }
}

TEST(Memory, GrowthKeepsContents) {
    TMemory m;
    // 300 bytes outgrow 128 and then 256. The values wrap after 255, so byte 256 is 0 again.
    for (int i = 0; i < 300; ++i) m.AppendByte(static_cast<Byte>(i));
    EXPECT_EQ(m.Capacity(), 512);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(m.Data()[i], static_cast<Byte>(i));
}

TEST(Memory, ClearReleasesAndNextAppendAllocatesAgain) {
    TMemory m;
    m.SetSize(300);
    m.Clear();
    EXPECT_EQ(m.Capacity(), 0);
    EXPECT_EQ(m.Data(), nullptr);
    // The earlier capacity is not remembered: after the release, one byte gets the smallest block.
    m.AppendByte(7);
    EXPECT_EQ(m.Size(), 1);
    EXPECT_EQ(m.Capacity(), 128);
}

TEST(Memory, AppendsStoreLittleEndian) {
    TMemory m;
    m.AppendWord(0x1234);
    m.AppendInteger(1);
    m.AppendInteger(0xA1B2C3D4u);
    m.AppendWideString(u"A\u20AC");
    m.AppendString("xy");
    // Low bytes come first. The strings are stored without a length or a closing zero, and each
    // wide character takes two bytes: 0x20AC becomes AC 20.
    const std::vector<Byte> want = {0x34, 0x12, 0x01, 0x00, 0x00, 0x00, 0xD4, 0xC3, 0xB2,
                                    0xA1, 0x41, 0x00, 0xAC, 0x20, 'x',  'y'};
    EXPECT_EQ(Bytes(m), want);
}

TEST(Memory, EmptyAppendsChangeNothing) {
    TMemory m;
    m.AppendString("");
    // The length decides, not the pointer, so nothing is allocated here.
    m.AppendData("abc", 0);
    m.AppendWideString(u"");
    TMemory other;
    m.AppendMemory(other);
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Capacity(), 0);
}

TEST(Memory, AppendMemoryToItself) {
    TMemory m;
    Fill(m, "abc");
    m.SetSize(100);
    m.SetSize(3);
    // When the buffer grows, its block may move while it is also the source. The size doubles from
    // 3 up to 192, which needs 256 bytes, and then to 384, which needs 512.
    for (int i = 0; i < 7; ++i) m.AppendMemory(m);  // 3 * 2^7 = 384 bytes, crossing two growths
    ASSERT_EQ(m.Size(), 384);
    EXPECT_EQ(Text(m).substr(378), "abcabc");
}

TEST(Memory, InsertAndDelete) {
    struct Case {
        const char* start;
        const char* insert;
        Integer pos;
        const char* after;
    };
    // Positions count from 0, and a position equal to the size appends.
    const Case cases[] = {
        {"world", "hello ", 0, "hello world"},
        {"hello", " world", 5, "hello world"},
        {"held", "l", 2, "helld"},
    };
    for (const Case& c : cases) {
        TMemory m;
        Fill(m, c.start);
        m.InsertData(c.insert, c.pos, static_cast<Integer>(std::strlen(c.insert)));
        EXPECT_EQ(Text(m), c.after);
    }

    TMemory m;
    Fill(m, "abcdef");
    m.DeleteRange(1, 2);
    EXPECT_EQ(Text(m), "adef");
    m.DeleteRange(3, 1);
    EXPECT_EQ(Text(m), "ade");
    // Deleting everything frees the block, just as setting the size to 0 does.
    m.DeleteRange(0, m.Size());
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Capacity(), 0);
    EXPECT_EQ(m.Data(), nullptr);
}

TEST(Memory, InsertShiftsLargeContentsSafely) {
    TMemory m;
    for (int i = 0; i < 200; ++i) m.AppendByte(static_cast<Byte>(i));
    std::vector<Byte> gap(100, 0xEE);
    // The buffer grows from 256 to 512 and the last 150 bytes move up by 100. Old and new places
    // overlap, so a simple forward copy would overwrite bytes not yet moved.
    m.InsertData(gap.data(), 50, 100);
    ASSERT_EQ(m.Size(), 300);
    EXPECT_EQ(m.Data()[49], 49);
    EXPECT_EQ(m.Data()[50], 0xEE);
    EXPECT_EQ(m.Data()[149], 0xEE);
    for (int i = 50; i < 200; ++i) ASSERT_EQ(m.Data()[i + 100], static_cast<Byte>(i));
}

TEST(Memory, AssignCopiesAndEmptySourceReleases) {
    TMemory source, target;
    Fill(source, "copy me");
    target.Assign(source);
    EXPECT_EQ(Text(target), "copy me");
    // The target gets its own block; sharing one would tie the two buffers together.
    EXPECT_NE(target.Data(), source.Data());

    TMemory empty;
    target.Assign(empty);
    EXPECT_EQ(target.Size(), 0);
    EXPECT_EQ(target.Capacity(), 0);
    EXPECT_EQ(target.Data(), nullptr);
}

TEST(Memory, AttachBufferTakesOwnership) {
    // The test never frees this block, since the buffer owns it once it is attached.
    auto* block = static_cast<Byte*>(std::malloc(5));
    std::memcpy(block, "12345", 5);
    TMemory m;
    Fill(m, "old");
    m.AttachBuffer(block, 5);
    EXPECT_EQ(m.Data(), block);
    EXPECT_EQ(m.Size(), 5);
    // The capacity is the exact length handed over, not rounded up to a step.
    EXPECT_EQ(m.Capacity(), 5);
    m.AppendByte('6');  // grows from a capacity that is no power of two
    EXPECT_EQ(m.Capacity(), 128);
    EXPECT_EQ(Text(m), "123456");
}

TEST(Memory, SaveAndLoadFile) {
    const std::string path = qrv::test::SandboxFile("data.bin");
    TMemory m;
    // Multiplying by 7 runs through all 256 byte values, zeros and line ends among them, so a
    // text-mode transfer would show.
    for (int i = 0; i < 1000; ++i) m.AppendByte(static_cast<Byte>(i * 7));
    m.SaveToFile(path);

    TMemory back;
    // Loading must replace what was there, not add to it.
    Fill(back, "previous contents");
    back.LoadFromFile(path);
    EXPECT_EQ(Bytes(back), Bytes(m));

    TMemory empty;
    empty.SaveToFile(path);
    back.LoadFromFile(path);
    EXPECT_EQ(back.Size(), 0);
    EXPECT_EQ(back.Capacity(), 0);
}

TEST(Memory, FileErrorsNameTheFile) {
    const std::string missing = qrv::test::SandboxFile("missing.bin");
    TMemory m;
    try {
        m.LoadFromFile(missing);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        // The exception carries the path, so a caller can name the file in its message.
        EXPECT_EQ(e.FileName(), missing);
    }
    const std::string badFolder = qrv::test::SandboxFile("no/such/folder/out.bin");
    EXPECT_THROW(m.SaveToFile(badFolder), EFCreateError);
}

TEST(Memory, ShortReadRaisesReadError) {
    // Kernel attribute files report a size of a whole page but deliver only
    // their few bytes of text: the read comes up short.
    const char* candidate = "/sys/devices/system/cpu/online";
    if (!std::ifstream(candidate)) GTEST_SKIP() << "no sysfs on this machine";
    TMemory m;
    try {
        m.LoadFromFile(candidate);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.FileName(), candidate);
        EXPECT_NE(e.Message().find(candidate), std::string::npos);
    }
    // After a failed load the buffer is empty and does not keep the part that was read.
    EXPECT_EQ(m.Size(), 0);
}
