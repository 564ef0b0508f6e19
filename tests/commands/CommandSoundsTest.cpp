// The sounds of the editing, formatting and inserting commands: each
// command run on a document sounds its event from the sound scheme (the
// sandbox's sound output writes "sound event <id>" to the shell log).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundManager.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

using namespace qrv::test;

namespace {

// Waits until the sounds started so far have ended, so that the manager
// (at most five at once) takes the next one.
void WaitForSilence() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetSoundManager()->PlayingCount() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

long TimesSounded(Integer event) {
    const std::vector<AnsiString> log = ReadShellLog();
    return std::count(log.begin(), log.end(), "sound event " + std::to_string(event));
}

class CommandSounds : public testing::Test {
protected:
    void SetUp() override {
        CreateSoundManager();
        std::vector<std::pair<std::string, std::string>> sounds;
        for (const char* name : {"BOLD", "ITALIC", "UNDERLINE", "LEFT", "CENTER", "RIGHT", "JUSTIFY", "BULLET", "INS",
                                 "DELETE", "TYPE_BREAK", "DATETIME", "CLIPPYBANK_APPEND", "CLIPPYBANK_CUT",
                                 "CLIPPYBANK_CLEAR", "CLIPPYBANK_PASTE"})
            sounds.emplace_back(name, SilentWave(5));
        const std::string scheme = SandboxFile("commands.qsn");
        std::ofstream(scheme, std::ios::binary) << SchemeFileBytes(sounds);
        GetSoundManager()->Settings.SoundScheme = scheme;
        GetSoundManager()->LoadScheme();
    }
    void TearDown() override {
        FreeSoundManager();
        Options = saved_;
    }

private:
    TOptions saved_ = Options;
};

TEST_F(CommandSounds, EachCommandSoundsItsEvent) {
    Options.AutocorrectFlags = 0;
    Options.DateTime.UpdateDateTime = false;
    struct {
        const char* Name;
        Integer Command;
        Integer Event;
    } cases[] = {
        {"bold", cmBold, 4200},
        {"italic", 12140, 4220},
        {"underline", 12160, 4240},
        {"left", 9080, 4000},
        {"centred", 9081, 4001},
        {"right", 9082, 4002},
        {"justified", 9083, 4003},
        {"bullets", 9320, 4100},
        {"insert and overwrite", 3720, 2520},
        {"delete", 3200, 2300},
        {"backspace", 3220, 2300},
        {"a paragraph end typed", 3000, 12400},
        {"the date", 3540, 2460},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture d({"Some words here", "and more"});
        d.Select(0, 5, 0, 10);
        WaitForSilence();
        const long before = TimesSounded(c.Event);
        GetCommandManager().Execute(c.Command);
        EXPECT_EQ(TimesSounded(c.Event), before + 1);
    }
    GetCommandManager().OverwriteMode = false;
}

// The Rizuda Zida's commands each sound their own event once: a cut sounds
// neither the append it makes nor the deletion, and emptying an empty bank
// sounds nothing. (None of them sounded.)
TEST_F(CommandSounds, TheRizudaZidasCommandsSoundTheirEvents) {
    // The program's start writes the bank's template.
    GetDocDispatcher().InstallTemplates();
    TCommandDocFixture d({"Some words here", "and more"});
    struct {
        const char* Name;
        Integer Command;
        Integer Event;
        std::vector<Integer> Silent;
    } cases[] = {
        {"append", 3440, 2380, {}},
        {"cut", 3445, 2385, {2380, 2300}},
        {"paste", 3480, 2420, {2340}},
        {"empty", 3460, 2400, {}},
        {"empty again", 3460, -1, {2400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        d.Select(0, 5, 0, 10);
        WaitForSilence();
        std::vector<long> before;
        for (const Integer silent : c.Silent) before.push_back(TimesSounded(silent));
        const long sounded = TimesSounded(c.Event);
        GetCommandManager().Execute(c.Command);
        if (c.Event > 0) EXPECT_EQ(TimesSounded(c.Event), sounded + 1);
        for (std::size_t i = 0; i < c.Silent.size(); ++i) EXPECT_EQ(TimesSounded(c.Silent[i]), before[i]) << c.Silent[i];
    }
}

// With the keystroke's sound switched off a typed break makes none.
TEST_F(CommandSounds, ATypedBreakIsSilentWithoutKeySounds) {
    GetSoundManager()->Settings.SetDisabled(12000, true);
    TCommandDocFixture d({"Some words"});
    const Integer pars = d.doc->ParCount();
    const long before = TimesSounded(12400);
    GetCommandManager().Execute(3000);
    EXPECT_EQ(d.doc->ParCount(), pars + 1);
    EXPECT_EQ(TimesSounded(12400), before);
}

}  // namespace
