// Chunked input: what a reader receives is the file, complete and in order.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/import/LoadInput.h"
#include "document/model/LoadPrompts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "tests/common/Sandbox.h"

using namespace qrv::test;

namespace {

std::vector<Byte> PatternBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Byte> bytes(size);
    for (Byte& b : bytes) b = Byte(random());
    return bytes;
}

std::string WriteFile(const std::vector<Byte>& bytes) {
    const std::string path = SandboxFile("input.bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

// A reader that consumes the buffer in steps and, like the real ones, asks
// for the next chunk with up to 35 bytes left unread; it collects the
// bytes in the order it consumed them and counts the chunks.
struct TFakeReader {
    std::vector<Byte> Received;
    int Chunks = 0;

    void ReadAll(TLoadInput& input, unsigned seed) {
        std::mt19937 random(seed);
        input.ReadNextChunk();
        ++Chunks;
        for (;;) {
            const Integer left = input.Available();
            const Integer keep = input.AtInputEnd ? 0 : Integer(random() % (TLoadInput::MaxCarriedBytes + 1));
            for (Integer i = 0; i < left - keep; ++i) Received.push_back(input.Buffer[input.ReadPos++]);
            if (input.AtInputEnd && input.Available() == 0) break;
            input.ReadNextChunk();
            ++Chunks;
        }
    }
};

}  // namespace

TEST(LoadInput, FilesArriveCompleteAndInOrder) {
    struct Case {
        std::size_t size;
        int chunks;  // with nothing carried over
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{65536, 1}, Case{65568, 1}, Case{65569, 2},
                         Case{1 << 20, 16}}) {
        SCOPED_TRACE(c.size);
        const std::vector<Byte> bytes = PatternBytes(c.size, unsigned(c.size));
        const std::string path = WriteFile(bytes);
        AnsiString message;
        const TLoadPrompts prompts = SilentLoadPrompts(message);
        for (unsigned seed : {0u, 1u, 2u}) {
            TLoadInput input(prompts);
            input.SetFile(std::make_unique<TFileStream>(path, fmOpenRead), path);
            TFakeReader reader;
            reader.ReadAll(input, seed);
            EXPECT_EQ(reader.Received, bytes) << "seed " << seed;
            if (seed == 0 && c.size <= 65569) {
                EXPECT_EQ(reader.Chunks, c.chunks);
            }
        }
    }
}

TEST(LoadInput, LookAheadEndsWithTheBytesRead) {
    // A memory block has no sentinel behind it: looking past it reads 0
    // without touching the bytes after the block.
    const std::vector<Byte> block = {'a', 'b', 'c', 0xEE};
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TLoadInput input(prompts);
    input.SetMemory(block.data(), 3);
    EXPECT_EQ(input.Peek(2), 'c');
    EXPECT_EQ(input.Peek(3), 0);
    EXPECT_EQ(input.Peek(100), 0);
    EXPECT_TRUE(input.AtInputEnd);

    // A full file chunk fills the buffer to its end; Peek stops there too.
    const std::vector<Byte> bytes = PatternBytes(200000, 7);
    const std::string path = WriteFile(bytes);
    TLoadInput file(prompts);
    file.SetFile(std::make_unique<TFileStream>(path, fmOpenRead), path);
    file.ReadNextChunk();
    file.ReadPos = file.BufferFill - 35;
    file.ReadNextChunk();
    EXPECT_EQ(file.BufferFill, TLoadInput::BufferSize);
    EXPECT_EQ(file.Peek(file.BufferFill - 1), bytes[std::size_t(file.BufferOffset + file.BufferFill - 1)]);
    EXPECT_EQ(file.Peek(file.BufferFill), 0);
}

TEST(LoadInput, AReadErrorAsksAndCancelAborts) {
    const std::string path = WriteFile(PatternBytes(100, 1));
    int asked = 0;
    TLoadPrompts prompts;
    prompts.RetryOrCancel = [&](const AnsiString& text) {
        ++asked;
        EXPECT_NE(text.find("Error reading file"), AnsiString::npos);
        return false;
    };
    TLoadInput input(prompts);
    input.SetFile(std::make_unique<TFileStream>(path, fmOpenRead), path);
    // The file shrinks behind the reader's back.
    input.InputSize = 1000;
    EXPECT_THROW(input.ReadNextChunk(), EAbort);
    EXPECT_EQ(asked, 1);
}
