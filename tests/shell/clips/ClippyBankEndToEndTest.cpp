// The Rizuda Zida's commands from the Edit menu on a virtual display, as a
// person uses them: a word appended, pasted at the end of the text and the
// bank emptied, each heard with its own sound and the paste not as a
// clipboard paste (the sandbox's sound output logs the events); the saved
// file has the word pasted.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

long TimesHeard(const char* line) {
    const std::vector<AnsiString> log = ReadShellLog();
    return std::count(log.begin(), log.end(), line);
}

// Edit > Clippy Bank and the item's access key, until its sound is heard.
bool RunClippyBankItem(const std::string& main, const char* key, const char* sound) {
    const long before = TimesHeard(sound);
    Xdo("windowfocus --sync " + main);
    Xdo(std::string("key --delay 150 alt+e b ") + key);
    return WaitUntil([&] { return TimesHeard(sound) > before; }, 60s);
}

TEST_F(TProgramFixture, TheRizudaZidasMenuCommandsAppendPasteAndEmptyEachWithItsSound) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // A scheme with the bank's sounds and the clipboard's paste: the
    // sandbox writes each one heard to the shell log.
    const std::string scheme = TextFile(
        "bank.qsn", SchemeFileBytes({{"CLIPPYBANK_APPEND", SilentWave(1)}, {"CLIPPYBANK_PASTE", SilentWave(1)},
                                     {"CLIPPYBANK_CLEAR", SilentWave(1)}, {"PASTE", SilentWave(1)}}));
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Sounds\\General Settings", true));
        registry.WriteString("SoundScheme", scheme);
    }
    const std::string file =
        TextFile("bank.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("key --delay 80 ctrl+Home ctrl+shift+Right");
    ASSERT_TRUE(RunClippyBankItem(main, "a", "sound event 2380")) << "Append to Rizuda Zida was not heard";
    Xdo("key --delay 80 ctrl+End");
    ASSERT_TRUE(RunClippyBankItem(main, "p", "sound event 2420")) << "Paste from Rizuda Zida was not heard";
    EXPECT_EQ(TimesHeard("sound event 2340"), 0) << "the bank's paste sounded as a clipboard paste";
    ASSERT_TRUE(RunClippyBankItem(main, "e", "sound event 2400")) << "Empty Rizuda Zida was not heard";
    ASSERT_TRUE(SaveWithCtrlS(file)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    // Smart cut and paste puts the space before the word.
    EXPECT_EQ(pars[0], u"alpha beta alpha");
}

}  // namespace
