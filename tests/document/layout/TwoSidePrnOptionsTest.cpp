// The two-sided printing wizard from the keyboard: Tab reaches the page's
// radio group, the arrows choose inside it (each page its own group),
// Alt+N is Next, Enter the default button and Esc Cancel.

#include <gtest/gtest.h>

#include <vector>

#include "document/layout/TwoSidePrnOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "tests/platform/gui/InjectedKeys.h"

namespace {

using namespace qrv::test;

TEST(TwoSidePrnOptionsTest, TheWizardAnswersFromTheKeyboard) {
    ClearModalAnswers();
    struct Case {
        const char* What;
        std::vector<TKey> Keys;
        bool Accepted;
        Byte Duplex, Binding, FaceCode;
    };
    const Case cases[] = {
        // Down chooses "duplex"; Alt+N; back past Back to the binding
        // group, Down: tablet; Enter is OK. The face code stays.
        {"a duplex printer bound as a tablet",
         {{VK_DOWN}, {'N', 0, {VK_MENU}}, {VK_TAB, 0, {VK_SHIFT}}, {VK_TAB, 0, {VK_SHIFT}}, {VK_DOWN},
          {VK_RETURN, U'\r'}},
         true, 1, 1, 1},
        // Tab from the group reaches Next (Back is disabled); on the next
        // page back past Back and Help to the group, Down: reverse side;
        // Enter twice: Next and OK.
        {"a printer printing on the reverse side",
         {{VK_TAB}, {VK_RETURN, U'\r'}, {VK_TAB, 0, {VK_SHIFT}}, {VK_TAB, 0, {VK_SHIFT}}, {VK_TAB, 0, {VK_SHIFT}},
          {VK_DOWN}, {VK_RETURN, U'\r'}, {VK_RETURN, U'\r'}},
         true, 0, 0, 0},
        {"Esc cancels", {{VK_DOWN}, {VK_ESCAPE, 0x1B}}, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDuplexAnswers answers;
        answers.FaceCode = 1;
        OnNextModalForm([&](HWND) { Press(c.Keys); });
        QueueModalAnswer(0);
        EXPECT_EQ(RunDuplexWizard(answers, "Test Printer"), c.Accepted);
        EXPECT_EQ(answers.Duplex, c.Duplex);
        EXPECT_EQ(answers.Binding, c.Binding);
        EXPECT_EQ(answers.FaceCode, c.FaceCode);
    }
}

}  // namespace
