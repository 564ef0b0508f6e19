// Help pages: ids looked up in the page table, and one opening per 3 seconds.

#include <gtest/gtest.h>

#include "foundation/app/HelpManager.h"

#include <fstream>

#include "foundation/sound/SoundManager.h"
#include "foundation/system/Memory.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Ticks.h"
#include "tests/common/FakeTicks.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

namespace {

using qrv::test::FakeNow;
using qrv::test::FakeTicks;

// An id-indexed table of the page names of ids 10 and 20.
const TMemory& PageTable() {
    // Built on the first call and kept for the whole run, so the address handed to each fixture's
    // manager stays valid.
    static TMemory m;
    if (m.Size() > 0) return m;
    m.AppendInteger(2);
    m.AppendInteger(10);
    m.AppendInteger(20);
    // Each entry packs the name's offset above the low 10 bits and its length into them. The five
    // integers before the text take 20 bytes, so the first name starts at 20 with 9 characters and
    // the second at 20 + 9 = 29 with 10.
    m.AppendInteger((20u << 10) | 9);
    m.AppendInteger((29u << 10) | 10);
    m.AppendString("fonts.htm");
    m.AppendString("styles.htm");
    return m;
}

class HelpManagerTest : public testing::Test {
protected:
    void SetUp() override {
        FakeNow() = 100;  // just after start-up: the first page still opens
        SetTickSource(FakeTicks);
    }
    // The shared manager exists only if a test asked for it; the fixture's own is a member and is
    // not affected.
    void TearDown() override {
        SetTickSource(nullptr);
        FreeHelpManager();
    }
    // Constructed together with the fixture, hence before SetUp installs the fake clock.
    THelpManager help{TResourceData{PageTable().Data(), size_t(PageTable().Size())}};
};

// The calls come at 100, 1100, 3100 and 6099. The third is exactly 3000 ms after the first and
// opens; the last is 2999 ms after the third and does not. The ignored call at 1100 does not
// restart the wait.
TEST_F(HelpManagerTest, OpensOnePagePerThreeSeconds) {
    help.ShowTopic(10);
    FakeNow() += 1000;
    help.ShowTopic(20);
    FakeNow() += 2000;
    help.ShowTopic(20);
    FakeNow() += 2999;
    help.ShowContents();
    std::vector<AnsiString> expected = {"open https://www.quorvane.com/en/help/fonts.htm",
                                        "open https://www.quorvane.com/en/help/styles.htm"};
    EXPECT_EQ(ReadShellLog(), expected);
}

// A page opened sounds the help event; a call within the wait opens
// nothing and sounds nothing.
TEST_F(HelpManagerTest, APageOpenedSoundsTheHelpEvent) {
    CreateSoundManager();
    const std::string scheme = qrv::test::SandboxFile("help.qsn");
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes({{"HELP", qrv::test::SilentWave(1)}});
    // The scheme has to be named and loaded before a page opens, or there would be no help sound
    // to play.
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    help.ShowTopic(10);
    FakeNow() += 1000;
    help.ShowTopic(20);
    FreeSoundManager();
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"open https://www.quorvane.com/en/help/fonts.htm",
                                                       "sound event 8300"}));
}

// One id lies between the table's ids and one beyond them. The contents page then opens at the
// same tick, which shows that the failed lookups did not start the 3 seconds.
TEST_F(HelpManagerTest, UnknownIdsOpenNothingAndStartNoWait) {
    help.ShowTopic(15);
    help.ShowTopic(99);
    EXPECT_TRUE(ReadShellLog().empty());
    help.ShowContents();
    std::vector<AnsiString> expected = {"open https://www.quorvane.com/en/help/"};
    EXPECT_EQ(ReadShellLog(), expected);
}

TEST_F(HelpManagerTest, WaitsAcrossTheTickCountWrap) {
    // 256 ticks before the 32-bit counter wraps. The second call comes 256 + 1000 = 1256 ms later
    // and is ignored, the third after 3256 ms and opens. A plain comparison of tick values would
    // go wrong here; the unsigned difference stays right.
    FakeNow() = 0xFFFFFF00u;
    help.ShowContents();
    FakeNow() = 1000;  // about 1.3 s later
    help.ShowContents();
    FakeNow() = 3000;
    help.ShowContents();
    EXPECT_EQ(ReadShellLog().size(), 2u);
}

// The shared manager is created on first use and returned again afterwards. Having no page table,
// it finds no page even for an id the fixture's table knows.
TEST_F(HelpManagerTest, SingleInstanceWithoutAProgramTable) {
    THelpManager& first = GetHelpManager();
    EXPECT_EQ(&first, &GetHelpManager());
    first.ShowTopic(10);
    EXPECT_TRUE(ReadShellLog().empty());
}

}  // namespace
