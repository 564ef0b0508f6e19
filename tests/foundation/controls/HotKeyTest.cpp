// The hot-key box, driven through the program's message loop as a person
// types: a key with its modifiers, a chord's two keys, keys it must not
// take (a plain letter, Esc, Caps Lock) and leaving it halfway.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/app/App.h"
#include "foundation/controls/HotKey.h"
#include "foundation/text/KeyCodes.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"

namespace {

// Sends injected keys through the real message queue to a focused hot-key box. The second edit
// exists only to take the focus away, and `changes` counts the box's change notices.
class HotKeyTest : public testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<TApp>();
        form.SetBounds(100, 100, 300, 100);
        box.SetParent(&form);
        box.SetBounds(5, 5, 200, 21);
        other.SetParent(&form);
        other.SetBounds(5, 40, 200, 21);
        box.OnHotKeyChange = [this](THotKey&) { ++changes; };
        form.Show();
        app->ProcessMessages();
        // Focus is set after the form is shown and its messages have run, because injected keys go
        // to the focused control.
        box.SetFocus();
        ProcessQueuedMessages();
    }
    void TearDown() override {
        form.Hide();
        app.reset();
    }
    // Presses the keys in order and releases them in reverse order.
    void Press(const std::vector<int>& keys) {
        for (int key : keys) InjectKeyDown(key);
        // Modifiers come first in the list, so they are still held when the main key goes up:
        // Ctrl, Alt, J down, then J, Alt, Ctrl up.
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) InjectKeyUp(*k);
        ProcessQueuedMessages();
    }
    std::unique_ptr<TApp> app;
    TForm form;
    THotKey box;
    TEdit other;
    int changes = 0;
};

// Code 0 with the text "(None)" means the box took no key. Each row goes through Press, so the
// modifiers are real key presses and not flags passed in.
TEST_F(HotKeyTest, TakesKeysWithTheirModifiersAndLeavesPlainCharacters) {
    struct TCase {
        const char* What;
        std::vector<int> Keys;
        Integer Code;
        const char* Text;
    } cases[] = {
        {"Ctrl+Alt+J", {VK_CONTROL, VK_MENU, 'J'}, MakeKeyCode(hkCtrl | hkAlt, 'J'), "Ctrl+Alt+J"},
        {"a letter alone types and is ignored", {'A'}, 0, "(None)"},
        {"Alt with a letter", {VK_MENU, 'A'}, MakeKeyCode(hkAlt, 'A'), "Alt+A"},
        {"Ctrl+Space", {VK_CONTROL, VK_SPACE}, MakeKeyCode(hkCtrl, VK_SPACE), "Ctrl+Space"},
        {"Space alone types", {VK_SPACE}, 0, "(None)"},
        {"F5 alone", {VK_F1 + 4}, MakeKeyCode(0, VK_F1 + 4), "F5"},
        {"Tab is a key", {VK_SHIFT, VK_TAB}, MakeKeyCode(hkShift, VK_TAB), "Shift+Tab"},
        {"Caps Lock", {VK_CAPITAL}, 0, "(None)"},
        {"Ctrl with Esc", {VK_CONTROL, VK_ESCAPE}, 0, "(None)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Clears the result of the case before, so that a key which is ignored must leave exactly
        // 0.
        box.SetHotKey(0);
        Press(c.Keys);
        EXPECT_EQ(box.HotKey(), c.Code);
        EXPECT_EQ(box.Text(), c.Text);
        EXPECT_TRUE(box.Focused()) << "the key does not move the focus";
    }
}

// Y counts here without a modifier, although a plain letter is ignored when no prefix is waiting.
// While waiting, the text ends in ", " to show that a second key is due.
TEST_F(HotKeyTest, AChordPrefixWaitsForItsSecondKey) {
    Press({VK_CONTROL, 'K'});
    EXPECT_TRUE(box.Waiting());
    EXPECT_EQ(box.Text(), "Ctrl+K, ");
    Press({'Y'});
    EXPECT_FALSE(box.Waiting());
    EXPECT_EQ(box.HotKey(), MakeKeyCode(hkCtrl, 'K', 'Y'));
    EXPECT_EQ(box.Text(), "Ctrl+K, Y");
    EXPECT_EQ(changes, 2) << "the prefix and the chord";
}

// Leaving halfway clears the key before the box's OnExit looks at it.
TEST_F(HotKeyTest, LeavingTheBoxBeforeTheSecondKeyClearsIt) {
    // Starts at a value the box should not give, so a final 0 shows both that OnExit ran and that
    // the key was already cleared by then.
    Integer seen = -1;
    box.OnExit = [&seen](TWinControl& sender) { seen = static_cast<THotKey&>(sender).HotKey(); };
    Press({VK_CONTROL, 'K'});
    other.SetFocus();
    ProcessQueuedMessages();
    EXPECT_EQ(box.HotKey(), 0);
    EXPECT_EQ(box.Text(), "(None)");
    EXPECT_EQ(seen, 0);
}

// With chords switched off, Ctrl+K is not taken as an ordinary hot key either: the box stays at 0
// and does not wait.
TEST_F(HotKeyTest, WithoutChordsAPrefixGivesNoKey) {
    box.SupportsComplexHotKeys = false;
    Press({VK_CONTROL, 'K'});
    EXPECT_FALSE(box.Waiting());
    EXPECT_EQ(box.HotKey(), 0);
    EXPECT_EQ(box.Text(), "(None)");
}

// The queue is run after each step so that the text in between can be checked. No main key is ever
// pressed, so releasing the last modifier brings back "(None)".
TEST_F(HotKeyTest, HeldModifiersShowUntilReleased) {
    InjectKeyDown(VK_CONTROL);
    InjectKeyDown(VK_SHIFT);
    ProcessQueuedMessages();
    EXPECT_EQ(box.Text(), "Ctrl+Shift+");
    InjectKeyUp(VK_SHIFT);
    ProcessQueuedMessages();
    EXPECT_EQ(box.Text(), "Ctrl+");
    InjectKeyUp(VK_CONTROL);
    ProcessQueuedMessages();
    EXPECT_EQ(box.Text(), "(None)");
}

}  // namespace
