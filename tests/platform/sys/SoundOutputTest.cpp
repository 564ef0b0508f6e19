// The wave layout read from RIFF files built byte by byte, and the sound
// output in the sandbox, where sounds are written to the shell log.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sys/ShellOpen.h"
#include "platform/sys/SoundOutput.h"
#include "platform/sys/WaveFile.h"
#include "tests/common/SoundSamples.h"

using namespace qrv::test;

namespace {

// ParseWave is given bytes and a length, so a zero inside the string does not end the file early.
TWaveLayout Parse(const std::string& bytes) {
    return ParseWave(reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
}

// Copies the bytes into a shared buffer. Start is given this shared pointer and not the string, so
// the sound does not depend on a temporary that is gone after the statement.
TWaveBytes Shared(const std::string& bytes) { return std::make_shared<const std::vector<Byte>>(bytes.begin(), bytes.end()); }

// One file and the layout expected from it. DataOffset counts from the start of the file and is
// compared only when there is data.
struct TWaveCase {
    const char* Name;
    std::string Bytes;
    std::size_t DataOffset;
    std::size_t DataSize;
    Word FormatTag;
};

}  // namespace

TEST(WaveFile, ReadsTheFormatAndTheDataWhereverTheChunksStand) {
    // The expected offsets are sums of what stands before the samples: 12 bytes of RIFF header,
    // the chunks in between, and the 8 bytes of the data chunk's own header. With the data first
    // that is 12 + 8 = 20; a "LIST" chunk with 4 bytes adds 12, and a data chunk "ab" adds 10.
    const std::string fmt = FormatChunk(1, 2, 22050, 16);
    const std::string data = Chunk("data", std::string(100, '\0'));
    // Builds the extensible form from the plain one: substr(10) skips the 8-byte chunk header and
    // the 2-byte tag. The extension is 22 bytes long: 2 + 4 + 16 for the sub-format, whose first
    // two bytes hold the tag 3 that must be reported in place of 0xFFFE.
    const std::string extensible =
        Chunk("fmt ", Le16(0xFFFE) + fmt.substr(10) + Le16(22) + Le16(16) + Le32(3) + Le16(3) + std::string(14, '\0'));
    const TWaveCase cases[] = {
        {"format first", RiffWave(fmt + data), 12 + fmt.size() + 8, 100, 1},
        {"data before the format", RiffWave(data + fmt), 12 + 8, 100, 1},
        {"an unknown chunk skipped", RiffWave(Chunk("LIST", "info") + fmt + data), 12 + 12 + fmt.size() + 8, 100, 1},
        {"the last data chunk counts", RiffWave(fmt + Chunk("data", "ab") + data), 12 + fmt.size() + 10 + 8, 100, 1},
        {"a data chunk cut short", RiffWave(fmt + data).substr(0, 12 + fmt.size() + 8 + 40), 12 + fmt.size() + 8, 40, 1},
        {"the extensible format's sub-format", RiffWave(extensible + data), 12 + extensible.size() + 8, 100, 3},
        {"a zero chunk ends the file", RiffWave(fmt + Chunk(std::string(4, '\0'), "") + data), 0, 0, 1},
        {"no RIFF header", "RIFX" + RiffWave(fmt + data).substr(4), 0, 0, 0},
        {"not a wave", "RIFF" + Le32(4) + "AVI " + fmt + data, 0, 0, 0},
        {"too short for a header", "RIFF", 0, 0, 0},
    };
    // The cut file ends 40 bytes into its samples, so the size is what is there and not the 100
    // its header claims. A zero chunk stops the reading after the format, which gives tag 1 with
    // no data, while a file that fails at its header gives tag 0.
    for (const TWaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TWaveLayout wave = Parse(c.Bytes);
        EXPECT_EQ(wave.DataSize, c.DataSize);
        if (c.DataSize > 0) {
            EXPECT_EQ(wave.DataOffset, c.DataOffset);
        }
        EXPECT_EQ(wave.FormatTag, c.FormatTag);
    }
    const TWaveLayout stereo = Parse(RiffWave(fmt + data));
    EXPECT_EQ(stereo.Channels, 2);
    EXPECT_EQ(stereo.SamplesPerSec, 22050u);
    // Two channels of 16 bits make 2 * 16 / 8 = 4 bytes for each block.
    EXPECT_EQ(stereo.BlockAlign, 4);
    EXPECT_EQ(stereo.BitsPerSample, 16);
}

TEST(WaveFile, TellsTheFormatsTheSoundServerPlays) {
    // Shared by the cases that need sound data, so that a refusal there comes from the format and
    // not from an empty file.
    const std::string data = Chunk("data", std::string(64, '\0'));
    EXPECT_TRUE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 1, 8000, 8) + data))));
    EXPECT_TRUE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 2, 44100, 16) + data))));
    EXPECT_TRUE(IsPlayableWave(Parse(RiffWave(FormatChunk(3, 1, 48000, 32) + data))));
    EXPECT_TRUE(IsPlayableWave(Parse(RiffWave(FormatChunk(7, 1, 8000, 8) + data))));
    // ADPCM, 12-bit samples, no channels, no data.
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(2, 1, 8000, 4) + data))));
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 1, 8000, 12) + data))));
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 0, 8000, 8) + data))));
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 1, 8000, 8)))));
    // The server's bounds: a rate of 1 to 384,000 samples a second, 1 to 32 channels.
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 1, 0, 8) + data))));
    // The upper bounds are tested on both sides: 384,000 and 32 channels are accepted, 384,001 and
    // 33 are not.
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 1, 384001, 16) + data))));
    EXPECT_TRUE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 1, 384000, 16) + data))));
    EXPECT_FALSE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 33, 8000, 8) + data))));
    EXPECT_TRUE(IsPlayableWave(Parse(RiffWave(FormatChunk(1, 32, 8000, 8) + data))));
}

TEST(SoundOutput, ASandboxedSoundIsLoggedAndPlaysForItsLength) {
    // The log is compared as a whole further down, so it has to start empty.
    ASSERT_TRUE(ReadShellLog().empty());
    // The long sound is started first and must outlast the short one, which shows that the two
    // playbacks run independently.
    std::unique_ptr<TSoundPlayback> longSound = TSoundPlayback::Start(Shared(SilentWave(60000)), "long");
    ASSERT_NE(longSound, nullptr);
    std::unique_ptr<TSoundPlayback> shortSound = TSoundPlayback::Start(Shared(SilentWave(10)), "short");
    ASSERT_NE(shortSound, nullptr);
    // Something that is no wave plays nothing and says nothing.
    EXPECT_EQ(TSoundPlayback::Start(Shared("not a wave"), "junk"), nullptr);
    EXPECT_EQ(TSoundPlayback::Start(nullptr, "none"), nullptr);
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"sound long", "sound short"}));

    EXPECT_TRUE(longSound->Playing());
    // The steady clock sets a limit of ten seconds, so a sound that never ends fails the test and
    // does not hang it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shortSound->Playing() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(shortSound->Playing());
    // Stop must end the long sound at once, well before its length has run out.
    longSound->Stop();
    EXPECT_FALSE(longSound->Playing());
}
