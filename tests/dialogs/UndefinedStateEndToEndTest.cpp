// The Font Format dialog with undefined values allowed, on a virtual
// display and driven through the X server by xdotool as a person would: a
// right click on the size edit opens the "Set Undefined State" menu and its
// access key empties the edit, leaving the size out of the record; a click
// in the font edit and Shift+F10 open the same menu there; Esc closes the
// menu with nothing changed. The dialog runs in a child run of this same
// test, which says where its edits lie and writes its record when it
// closes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/FntFormat.h"
#include "foundation/app/App.h"
#include "platform/gui/TestHooks.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

const char* const kUndefinedStateFolderVariable = "QRV_UNDEFINED_STATE_FOLDER";

std::string UndefinedSlotText(Integer value) { return value == UndefinedAttr ? "mixed" : std::to_string(value); }

// Where an edit lies in the form's client area.
std::string EditOffset(TWinControl& form, TWinControl& control) {
    const POINT f = form.ClientOrigin();
    const POINT c = control.ClientOrigin();
    return std::to_string(c.x - f.x) + " " + std::to_string(c.y - f.y);
}

// The child run: the dialog on the X display; the places of the size and
// font edits written before it shows, its result and record when it
// closes.
void RunUndefinedStateDialog(const std::string& folder) {
    unsetenv("QT_QPA_PLATFORM");
    TApp app;
    TCharFormat start = DefaultCharFormat;
    start[csFont] = 0;
    start[csSize] = 24;
    TFontFormatForm form(start, ffUndefinedAllowed);
    form.HandleNeeded();
    {
        std::ofstream places(folder + "/places.tmp");
        places << EditOffset(form, form.FontSizeEdt) << " " << EditOffset(form, form.FontEdt) << "\n";
    }
    std::rename((folder + "/places.tmp").c_str(), (folder + "/places.txt").c_str());
    QueueModalAnswer(0);  // the dialog runs its own loop on the user's input
    const int result = form.ShowModal();
    std::ofstream(folder + "/record.txt") << "result=" << result << " font=" << UndefinedSlotText(form.Data[csFont])
                                          << " size=" << UndefinedSlotText(form.Data[csSize]) << " sizeText='"
                                          << form.FontSizeEdt.Text() << "'";
}

bool UndefinedStateChildRun() { return std::getenv(kUndefinedStateFolderVariable) != nullptr; }

// The child run shares the parent's display.
struct TUndefinedStateFixture : TProgramFixture {
    void SetUp() override {
        if (!UndefinedStateChildRun()) TProgramFixture::SetUp();
    }
};

// How many windows the display shows: the dialog, and the menu when open.
std::size_t ShownWindowCount() {
    std::istringstream lines(Xdo("search --onlyvisible --name ''"));
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line);) n += line.empty() ? 0 : 1;
    return n;
}

TEST_F(TUndefinedStateFixture, TheMenuOnAControlLeavesItsValueOut) {
    if (UndefinedStateChildRun()) {
        RunUndefinedStateDialog(std::getenv(kUndefinedStateFolderVariable));
        return;
    }
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    enum class TTarget { Size, Font };
    struct Case {
        const char* What;
        TTarget Target;
        std::string Open;    // xdotool arguments after the mouse is on the edit
        std::string Choose;  // the key pressed in the open menu
        std::string Record;
    };
    const Case cases[] = {
        {"a right click on the size edit, then U", TTarget::Size, "click 3", "u",
         "result=1 font=0 size=mixed sizeText=''"},
        {"a click in the font edit, Shift+F10, then U", TTarget::Font, "click 1 key shift+F10", "u",
         "result=1 font=mixed size=24 sizeText='12'"},
        {"Esc closes the menu with nothing changed", TTarget::Size, "click 3", "Escape",
         "result=1 font=0 size=24 sizeText='12'"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string folder = SandboxFile("run" + std::to_string(++run));
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        setenv(kUndefinedStateFolderVariable, folder.c_str(), 1);
        const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=TUndefinedStateFixture.*"});
        unsetenv(kUndefinedStateFolderVariable);
        const std::string window = WaitForWindow("Font Format");
        ASSERT_FALSE(window.empty()) << "the dialog did not show";
        TWindowGeometry place = WindowGeometry(window);
        place.X = 40;
        place.Y = 40;
        ASSERT_TRUE(PlaceWindow(window, place));
        std::ifstream places(folder + "/places.txt");
        int sizeX = 0, sizeY = 0, fontX = 0, fontY = 0;
        places >> sizeX >> sizeY >> fontX >> fontY;
        ASSERT_TRUE(places) << "the child gave no places";
        const int x = (c.Target == TTarget::Size ? sizeX : fontX) + 8;
        const int y = (c.Target == TTarget::Size ? sizeY : fontY) + 8;
        Xdo("windowfocus --sync " + window);
        const std::size_t before = ShownWindowCount();
        Xdo("mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " " +
            c.Open);
        ASSERT_TRUE(WaitUntil([&] { return ShownWindowCount() > before; })) << "the menu did not show";
        Xdo("key " + c.Choose);
        ASSERT_TRUE(WaitUntil([&] { return ShownWindowCount() == before; })) << "the menu did not close";
        Xdo("key Return");
        ASSERT_EQ(WaitFor(child, 60s), 0) << "the dialog did not close";
        std::ifstream in(folder + "/record.txt");
        std::string record;
        std::getline(in, record);
        EXPECT_EQ(record, c.Record);
    }
}

}  // namespace
