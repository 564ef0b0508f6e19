// A hot key the user gave a command, tried as a new user would on a
// virtual display through the X server (xdotool): stored in the settings,
// it bolds the selection when the program starts, the command's default
// key no longer does, and the program keeps the override when it ends.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/HotKeyManager.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer BoldCommand = 12120;

void PutInteger(std::vector<Byte>& bytes, Integer value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<Byte>(static_cast<Cardinal>(value) >> (8 * i)));
}

// Bold on Ctrl+Shift+Q alone, as the hot-key manager stores it.
std::vector<Byte> BoldOnCtrlShiftQ() {
    std::vector<Byte> bytes;
    PutInteger(bytes, BoldCommand);
    PutInteger(bytes, 1);
    PutInteger(bytes, MakeKeyCode(hkCtrl | hkShift, 'Q'));
    return bytes;
}

std::vector<Byte> StoredOverrides() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    return holder.HotKeyOverrides;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(TProgramFixture, AStoredHotKeyOverrideRunsItsCommandAndIsKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        TOptions options;
        TOptionsHolder holder(options, TOptionsEnvironment::System());
        holder.LoadAll();
        holder.HotKeyOverrides = BoldOnCtrlShiftQ();
        ASSERT_EQ(holder.SaveAll(), "");
    }
    const std::string file = TextFile("keys.rtf", "{\\rtf1\\ansi alpha beta gamma\\par}");
    const std::string stamp = FileStamp(file);
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    Xdo("windowfocus --sync " + main);
    // "alpha" by the new key, "gamma" by the default key Ctrl+B.
    Xdo("key --delay 100 ctrl+Home shift+ctrl+Right ctrl+shift+q");
    Xdo("key --delay 100 ctrl+End shift+ctrl+Left ctrl+b");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved.rtf", ReadBytes(file));
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csBold], 1) << "the stored key bolds";
    doc.GetCharFormatAtPos(0, 13, f);
    EXPECT_EQ(f[csBold], 0) << "the default key is replaced";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredOverrides(), BoldOnCtrlShiftQ()) << "the override is stored again at the end";
}

}  // namespace
