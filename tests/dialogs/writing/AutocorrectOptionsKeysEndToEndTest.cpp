// The "AutoCorrect Options" dialog on a virtual display, driven through
// the X server by xdotool as a person would: the wrong text typed into
// the Replace edit, Down and Up walking the list from there (each pair
// reached fills both edits), a new right side typed and Replace pressed,
// then OK or Esc. The dialog runs in a child run of this same test, which
// writes what the list holds when the dialog has closed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "foundation/app/App.h"
#include "foundation/settings/Options.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/gui/TestHooks.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

const char* const kAutocorrectKeysRecord = "QRV_AUTOCORRECT_KEYS_RECORD";
constexpr Integer kKeysLanguage = 1033;
// The right side the person types: no shipped pair has it.
const char16_t* const kKeysTypedRight = u"QRVZ";

// The child run: the dialog on the X display; afterwards the wrong text
// of the pair after "teh" (where Down, Down, Up lead) and the wrong text
// whose right side is the typed one (none when nothing was replaced).
void RunAutocorrectOptions(const std::string& recordFile) {
    unsetenv("QT_QPA_PLATFORM");
    TApp app;
    // The default switches: replacing on.
    Options.AutocorrectFlags = 0x1BFF;
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(kKeysLanguage);
    const Integer teh = options.FindReplacement("teh");
    const AnsiString next = teh >= 0 && teh + 1 < options.ReplacementCount() ? options.GetPair(teh + 1).Wrong : "";
    QueueModalAnswer(0);  // the dialog runs its own loop on the user's keys
    const bool ok = ShowAutocorrectOptions(kKeysLanguage);
    AnsiString replaced;
    for (Integer i = 0; i < options.ReplacementCount(); ++i)
        if (options.GetPair(i).Right == kKeysTypedRight) replaced = options.GetPair(i).Wrong;
    std::ofstream(recordFile) << "ok=" << ok << " next=" << next << " replaced=" << replaced;
}

bool AutocorrectKeysChild() { return std::getenv(kAutocorrectKeysRecord) != nullptr; }

// The child run shares the parent's display.
struct TAutocorrectKeysFixture : TProgramFixture {
    void SetUp() override {
        if (!AutocorrectKeysChild()) TProgramFixture::SetUp();
    }
};

TEST_F(TAutocorrectKeysFixture, DownAndUpInTheReplaceEditWalkTheListAndFillBothEdits) {
    if (AutocorrectKeysChild()) {
        RunAutocorrectOptions(std::getenv(kAutocorrectKeysRecord));
        return;
    }
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::vector<std::string> walk = {"alt+r", "type:teh", "Down", "Down", "Up",
                                           "alt+w", "End",      "shift+Home", "type:QRVZ", "alt+p"};
    struct Case {
        const char* What;
        const char* Close;
        bool Kept;
    } cases[] = {{"OK keeps the pair replaced", "Return", true}, {"Esc puts the list back", "Escape", false}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string recordFile = SandboxFile("autocorrect-keys" + std::to_string(++run) + ".txt");
        setenv(kAutocorrectKeysRecord, recordFile.c_str(), 1);
        const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=TAutocorrectKeysFixture.*"});
        unsetenv(kAutocorrectKeysRecord);
        const std::string window = WaitForWindow("AutoCorrect Options");
        ASSERT_FALSE(window.empty()) << "the dialog did not show";
        Xdo("windowfocus --sync " + window);
        std::vector<std::string> keys = walk;
        keys.push_back(c.Close);
        for (const std::string& k : keys) {
            if (k.rfind("type:", 0) == 0) Xdo("type --delay 60 \"" + k.substr(5) + "\"");
            else Xdo("key --delay 60 " + k);
        }
        ASSERT_EQ(WaitFor(child, 60s), 0) << "the dialog did not close";
        std::ifstream in(recordFile);
        std::string record;
        std::getline(in, record);
        const std::string next = record.substr(record.find(" next=") + 6, record.find(" replaced=") - record.find(" next=") - 6);
        ASSERT_FALSE(next.empty()) << record;
        EXPECT_EQ(record, "ok=" + std::to_string(c.Kept) + " next=" + next + " replaced=" + (c.Kept ? next : ""));
    }
}

}  // namespace
