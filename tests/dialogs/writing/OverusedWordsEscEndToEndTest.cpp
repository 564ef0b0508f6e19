// The Overused Words window over a long document on a virtual display,
// driven through the X server by xdotool as a person would: Ctrl+Tab turns
// to the Frequencies page, whose list is built from the whole document;
// Esc pressed while it is built stops it and "Operation aborted by user."
// stands in the list's place until a click on Resume builds it again;
// without Esc the list fills. Esc then closes the window. The window runs
// in a child run of this same test, which tells what it shows when a
// build has ended and when it has closed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/writing/OverusedWordsForm.h"
#include "foundation/app/App.h"
#include "foundation/settings/Options.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

const char* const kOverusedEscRecord = "QRV_OVERUSED_ESC_RECORD";
// Long enough that building its list takes well over the time Esc is
// first looked for.
constexpr int kOverusedEscParagraphs = 30000;

// What the window shows: the list stopped, the panel in its place, the
// list filled.
std::string OverusedShown(TOverusedWordsForm& form) {
    return "aborted=" + std::to_string(form.Aborted()) + " panel=" + std::to_string(form.AbortedPanel.Visible()) +
           " items=" + std::to_string(form.WordLstBx.Count() > 0);
}

// The child run: the window over the document on the Repetitions page.
// Once the list's first build has ended "<record>.ended" tells what the
// window shows and where Resume lies on the screen; "<record>.built" is
// written once the list has filled; the record when the window has closed.
void RunOverusedWindow(const std::string& recordFile) {
    unsetenv("QT_QPA_PLATFORM");
    TApp app;
    std::vector<std::string> pars;
    for (int i = 0; i < kOverusedEscParagraphs; ++i)
        pars.push_back("The cat number " + std::to_string(i % 97) + " and the dog went home again");
    TCommandDocFixture fixture(pars);
    Options.OverusedWords.Flags = 0x5B;
    TOverusedWordsForm& form = GetOverusedWordsForm();
    form.Open(TOverusedWordsForm::pgRepetitions);
    bool ended = false;
    bool built = false;
    while (form.Visible()) {
        App->ProcessMessages();
        if (!ended && (form.Aborted() || form.WordLstBx.Count() > 0)) {
            ended = true;
            const POINT resume = form.ResumeBtn.ClientToScreen(
                POINT{form.ResumeBtn.Width() / 2, form.ResumeBtn.Height() / 2});
            std::ofstream(recordFile + ".ended") << OverusedShown(form) << " at=" << resume.x << " " << resume.y;
        }
        if (!built && !form.Aborted() && form.WordLstBx.Count() > 0) {
            built = true;
            std::ofstream(recordFile + ".built") << "built";
        }
        usleep(10000);
    }
    std::ofstream(recordFile) << OverusedShown(form);
}

bool OverusedEscChild() { return std::getenv(kOverusedEscRecord) != nullptr; }

// The child run shares the parent's display.
struct TOverusedEscFixture : TProgramFixture {
    void SetUp() override {
        if (!OverusedEscChild()) TProgramFixture::SetUp();
    }
};

TEST_F(TOverusedEscFixture, EscDuringTheFrequencyListsBuildStopsItAndSaysSo) {
    if (OverusedEscChild()) {
        RunOverusedWindow(std::getenv(kOverusedEscRecord));
        return;
    }
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    struct Case {
        const char* What;
        const char* Keys;  // the Esc comes while the list is built
        const char* Ended;
    } cases[] = {{"Esc while the list is built, then Resume", "ctrl+Tab Escape", "aborted=1 panel=1 items=0"},
                 {"no Esc", "ctrl+Tab", "aborted=0 panel=0 items=1"}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string recordFile = SandboxFile("overused-esc" + std::to_string(++run) + ".txt");
        setenv(kOverusedEscRecord, recordFile.c_str(), 1);
        const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=TOverusedEscFixture.*"});
        unsetenv(kOverusedEscRecord);
        const std::string window = WaitForWindow("Overused Words");
        ASSERT_FALSE(window.empty()) << "the window did not show";
        Xdo("windowfocus --sync " + window);
        Xdo("key --delay 150 " + std::string(c.Keys));
        ASSERT_TRUE(WaitForFileWritten(recordFile + ".ended", "")) << "the list's build did not end";
        std::string ended;
        std::getline(std::ifstream(recordFile + ".ended"), ended);
        const std::size_t at = ended.find(" at=");
        ASSERT_NE(at, std::string::npos) << ended;
        EXPECT_EQ(ended.substr(0, at), c.Ended);
        // Resume builds the list again, this time to the end.
        if (ended.substr(0, at) != "aborted=0 panel=0 items=1") Xdo("mousemove --sync " + ended.substr(at + 4) + " click 1");
        ASSERT_TRUE(WaitForFileWritten(recordFile + ".built", "")) << "the list did not fill";
        Xdo("windowfocus --sync " + window);
        Xdo("key Escape");
        ASSERT_EQ(WaitFor(child, 60s), 0) << "the window did not close";
        std::string record;
        std::getline(std::ifstream(recordFile), record);
        EXPECT_EQ(record, "aborted=0 panel=0 items=1");
    }
}

}  // namespace
