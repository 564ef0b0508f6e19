// The application object: message loop steps, the idle step, exception
// reporting, window hooks, the cursor table, the application window's
// visibility, top-most windows and hints.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "foundation/app/App.h"
#include "platform/gui/CursorPicture.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/Locale.h"
#include "tests/common/FakeTicks.h"

namespace {

using qrv::test::FakeNow;
using qrv::test::FakeTicks;

// A control whose messages a test can watch or answer: the handler returns
// true when it handled the message.
template <class Base>
class Watched : public Base {
public:
    // When empty or returning false, the message goes on to Base, so a handler can simply listen
    // without changing the control's behaviour.
    std::function<bool(TMessage&)> Handler;
    // Filled before Handler runs, so it also lists messages that the handler swallowed or threw
    // on.
    std::vector<UINT> Seen;
    void WndProc(TMessage& m) override {
        Seen.push_back(m.Msg);
        if (Handler && Handler(m)) return;
        Base::WndProc(m);
    }
};

using TestForm = Watched<TForm>;
using TestControl = Watched<TWinControl>;

class AppTest : public testing::Test {
protected:
    // The fake clock, the code page and an empty queue of modal answers are in place before TApp
    // is constructed, so whatever its constructor reads comes from them.
    void SetUp() override {
        FakeNow() = 10000;
        SetTickSource(FakeTicks);
        SetDefaultAnsiCodePage(1252);
        ClearModalAnswers();
        app = std::make_unique<TApp>();
    }
    // The application is destroyed while the fake clock is still installed. Forms local to a test
    // body are already gone by then, so they die while the application still exists. The tick
    // source and the code page are not members and would outlast the fixture, so they are put back
    // here.
    void TearDown() override {
        app.reset();
        SetTickSource(nullptr);
        SetDefaultAnsiCodePage(0);
    }
    // A shown form with its window at (100, 100), 300 x 200.
    std::unique_ptr<TestForm> ShownForm() {
        // Processing the queue after Show handles what showing the form has posted, so a test
        // starts from a settled window. A form's Seen already holds those messages; a test that
        // compares the whole list has to clear it first.
        auto f = std::make_unique<TestForm>();
        f->SetBounds(100, 100, 300, 200);
        f->Show();
        app->ProcessMessages();
        return f;
    }
    // Moves the clock in one jump and then drains the queue once, without real waiting. Steps add
    // up exactly: Advance(499) followed by Advance(1) stands at 500 ms, which lets a test check
    // both sides of a limit.
    void Advance(Cardinal ms) {
        FakeNow() += ms;
        app->ProcessMessages();
    }
    std::unique_ptr<TApp> app;
};

// The injected bytes are UTF-8: D0 96 is U+0416 and C3 A9 is U+00E9. Code page 1252 has no place
// for the first, so the form receives '?', while the second keeps its value 0xE9.
TEST_F(AppTest, CharacterOutsideTheCodePageArrivesAsQuestionMarkWithTheWideCopyKept) {
    auto form = ShownForm();
    std::vector<WPARAM> chars;
    form->Handler = [&](TMessage& m) {
        if (m.Msg == WM_CHAR) chars.push_back(m.WParam);
        return false;
    };
    form->SetFocus();
    InjectText("\xD0\x96\xC3\xA9");  // Cyrillic Zhe, then e acute
    app->ProcessMessages();
    ASSERT_EQ(chars, (std::vector<WPARAM>{'?', 0xE9}));
    // The wide copy holds only the latest character message. After both characters it describes
    // the e acute, which is why the Zhe is injected again by itself below to find 0x416 there.
    EXPECT_EQ(LastWideCharMessage.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(LastWideCharMessage.wParam, 0xE9u);
    EXPECT_EQ(LastWideCharMessage.hwnd, form->Handle());
    // Just the first one, then look at the copy.
    chars.clear();
    InjectText("\xD0\x96");
    app->ProcessMessages();
    EXPECT_EQ(chars, std::vector<WPARAM>{'?'});
    EXPECT_EQ(LastWideCharMessage.wParam, 0x416u);
}

// The quit message sits between two user messages. Reaching it sets Terminated but does not stop
// ProcessMessages, so the message posted after it still arrives, and the form's record shows no
// trace of the quit itself.
TEST_F(AppTest, QuitSetsTerminatedWithoutBeingDispatched) {
    auto form = ShownForm();
    form->Seen.clear();
    PostMessage(form->Handle(), WM_USER, 0, 0);
    PostQuitMessage(0);
    PostMessage(form->Handle(), WM_USER + 1, 0, 0);
    app->ProcessMessages();  // returns once the queue is empty
    EXPECT_TRUE(app->Terminated);
    EXPECT_EQ(form->Seen, (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

// HandleMessage takes one message per call. The two posted messages use up the first two calls, so
// the idle handler first runs on the third, which finds nothing queued and would then block in its
// wait if the handler had posted nothing.
TEST_F(AppTest, IdleRunsOnlyWhenTheQueueIsEmpty) {
    HWND wnd = app->Handle;
    int idles = 0;
    app->OnIdle = [&] {
        ++idles;
        PostMessage(wnd, WM_NULL, 0, 0);  // lets the wait that follows return
    };
    PostMessage(wnd, WM_NULL, 0, 0);
    PostMessage(wnd, WM_NULL, 0, 0);
    app->HandleMessage();
    app->HandleMessage();
    EXPECT_EQ(idles, 0);
    app->HandleMessage();  // empty: idle, then the wait ends on the idle's message
    EXPECT_EQ(idles, 1);
}

// Three messages are queued at once: the first throws an ordinary exception, the second an abort,
// the third only sets a flag. The flag proves that neither throw ended the loop or lost the
// messages behind it.
TEST_F(AppTest, ExceptionsFromHandlersAreReportedAndTheLoopGoesOn) {
    auto form = ShownForm();
    std::vector<std::string> reported;
    app->OnException = [&](const void* sender, const Exception& e) {
        // The sender arrives as an untyped pointer, so the form is converted to TWinControl first;
        // a pointer to the derived class need not have the same address as one to its base.
        EXPECT_EQ(sender, static_cast<const void*>(static_cast<TWinControl*>(form.get())));
        reported.push_back(e.Message());
    };
    bool later = false;
    form->Handler = [&](TMessage& m) {
        if (m.Msg == WM_USER) throw Exception("broken handler");
        if (m.Msg == WM_USER + 1) throw EAbort();
        if (m.Msg == WM_USER + 2) later = true;
        return false;
    };
    PostMessage(form->Handle(), WM_USER, 0, 0);
    PostMessage(form->Handle(), WM_USER + 1, 0, 0);
    PostMessage(form->Handle(), WM_USER + 2, 0, 0);
    app->ProcessMessages();
    EXPECT_EQ(reported, std::vector<std::string>{"broken handler"}) << "aborts stay silent";
    EXPECT_TRUE(later);
}

TEST_F(AppTest, IdleExceptionsOfTheExceptionClassAreReportedOthersPropagate) {
    HWND wnd = app->Handle;
    int reported = 0;
    app->OnException = [&](const void*, const Exception&) { ++reported; };
    app->OnIdle = [&] {
        // Posted before the throw, because nothing after the throw would run and the queue has to
        // hold a message for the wait that follows idling.
        PostMessage(wnd, WM_NULL, 0, 0);
        throw Exception("idle failed");
    };
    app->HandleMessage();
    EXPECT_EQ(reported, 1);
    // Removes the message the idle handler may have left. With one still queued, the next
    // HandleMessage would dispatch it instead of idling, and the second exception would not be
    // thrown.
    app->ProcessMessages();
    // This handler posts nothing: the exception leaves HandleMessage straight from the idle step,
    // so no wait is reached.
    app->OnIdle = [] { throw std::runtime_error("not ours"); };
    EXPECT_THROW(app->HandleMessage(), std::runtime_error);
}

// With no OnException handler set, the report falls back to a message box. The queued IDOK answers
// it, and its disappearance from the queue is the evidence that a box was asked for.
TEST_F(AppTest, UnhandledExceptionShowsTheMessageBoxWithTheTitle) {
    app->SetTitle("Quorvane");
    QueueModalAnswer(IDOK);
    try {
        throw Exception("disk full");
    } catch (...) {
        // HandleException receives only the sender, so it has to be called inside the catch block,
        // where the exception is still the current one.
        app->HandleException(app.get());
    }
    EXPECT_FALSE(HasModalAnswer()) << "the box was shown and answered";
    EXPECT_EQ(GetWindowText(app->Handle), "Quorvane");
}

// The focus goes to the form shown first, so getting the activation back cannot be mistaken for
// the last shown window simply staying active.
TEST_F(AppTest, MessageBoxGivesBackEnablingAndActivation) {
    auto form = ShownForm();
    auto other = ShownForm();
    form->SetFocus();
    QueueModalAnswer(IDYES);
    EXPECT_EQ(app->MessageBox("Sure?", "Title", MB_YESNO), IDYES);
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_EQ(GetActiveWindow(), form->Handle());
}

TEST_F(AppTest, ModalFormsDisableTheRestUntilTheirResultIsSet) {
    auto owner = ShownForm();
    TestForm dialog;
    dialog.SetCaption("Options");
    dialog.SetBounds(50, 50, 200, 100);
    // A queued non-zero answer becomes the result of ShowModal directly, with no message needed to
    // end the dialog. A queued 0, as used further down, lets the modal loop really run until the
    // form gets a result.
    QueueModalAnswer(IDOK);
    EXPECT_EQ(dialog.ShowModal(), IDOK);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    // Run for real: a posted message sets the result; another window is
    // disabled meanwhile.
    bool ownerEnabledDuring = true;
    // The flag starts as true, so finding it false at the end proves both that this handler ran
    // and that the owner was disabled at that moment. Setting ModalResult to a non-zero value is
    // what ends the loop.
    dialog.Handler = [&](TMessage& m) {
        if (m.Msg == WM_USER) {
            ownerEnabledDuring = IsWindowEnabled(owner->Handle());
            dialog.ModalResult = IDYES;
        }
        return false;
    };
    // Posted before ShowModal because that call does not return until the dialog is finished; the
    // message waits in the queue until the modal loop fetches it.
    PostMessage(dialog.Handle(), WM_USER, 0, 0);
    QueueModalAnswer(0);
    EXPECT_EQ(dialog.ShowModal(), IDYES);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    // Closing a modal form cancels it.
    dialog.Handler = [&](TMessage& m) {
        if (m.Msg == WM_USER) dialog.Close();
        return false;
    };
    PostMessage(dialog.Handle(), WM_USER, 0, 0);
    QueueModalAnswer(0);
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
}

// A window hook is a plain function and cannot capture a test's locals, so it reports through this
// global. The test resets it before use.
bool g_hookSeen = false;
// Returning true ends the handling of the message, and the Result set here is what SendMessage
// gives back to the caller.
bool SwallowUser(void*, TMessage& m) {
    if (m.Msg != WM_USER) return false;
    g_hookSeen = true;
    m.Result = 77;
    return true;
}
// Lets every message pass. It serves as a second, distinguishable function for checking which hook
// is removed.
bool Other(void*, TMessage&) { return false; }

// Hooks can be added and removed by calling the application or by sending CM_WINDOWHOOK with the
// hook's address, where WParam 0 adds and 1 removes. Removal needs both the object and the
// function to match: a right function with a null object leaves both entries in place.
TEST_F(AppTest, WindowHooksSeeMessagesFirst) {
    int object = 0;
    TApp::TWindowHook hook{&object, SwallowUser};
    g_hookSeen = false;
    app->UnhookMainWindow(TApp::TWindowHook{&object, Other});  // never added: nothing changes
    EXPECT_TRUE(app->WindowHooks.empty());
    SendMessage(app->Handle, CM_WINDOWHOOK, 0, reinterpret_cast<LPARAM>(&hook));
    app->HookMainWindow(TApp::TWindowHook{&object, Other});
    ASSERT_EQ(app->WindowHooks.size(), 2u);
    EXPECT_EQ(SendMessage(app->Handle, WM_USER, 0, 0), 77);
    EXPECT_TRUE(g_hookSeen);
    app->UnhookMainWindow(TApp::TWindowHook{nullptr, SwallowUser});  // another object: no match
    EXPECT_EQ(app->WindowHooks.size(), 2u);
    SendMessage(app->Handle, CM_WINDOWHOOK, 1, reinterpret_cast<LPARAM>(&hook));
    ASSERT_EQ(app->WindowHooks.size(), 1u);
    EXPECT_EQ(app->WindowHooks[0]->Code, &Other);
}

// The close request goes to the application's window, not to the form. It is passed on to the main
// form, and closing that one ends the program, which is checked once the queue is drained.
TEST_F(AppTest, ClosingTheApplicationWindowClosesTheMainForm) {
    auto form = ShownForm();
    app->MainForm = form.get();
    SendMessage(app->Handle, WM_CLOSE, 0, 0);
    app->ProcessMessages();
    EXPECT_TRUE(app->Terminated);
}

TEST_F(AppTest, KeysAreReflectedToTheirWindowBeforeTranslation) {
    auto form = ShownForm();
    // Focus is set before the handler is installed, so the focus messages do not get into the
    // exact list compared below.
    form->SetFocus();
    std::vector<UINT> got;
    form->Handler = [&](TMessage& m) {
        got.push_back(m.Msg);
        if (m.Msg == CN_BASE + WM_KEYDOWN && m.WParam == 'A') {
            m.Result = 1;  // taken: no translation, no WM_KEYDOWN
            return true;
        }
        return false;
    };
    InjectKey('A', 'a');
    InjectKey('B', 'b');
    app->ProcessMessages();
    // Key A shows the short path: its reflected key-down is taken, so neither WM_KEYDOWN nor a
    // character follows, though its key-up still arrives in both forms. Key B is not taken and
    // shows the full path, each message preceded by its reflected twin, the character included.
    EXPECT_EQ(got, (std::vector<UINT>{CN_BASE + WM_KEYDOWN, CN_BASE + WM_KEYUP, WM_KEYUP, CN_BASE + WM_KEYDOWN,
                                      WM_KEYDOWN, CN_BASE + WM_CHAR, WM_CHAR, CN_BASE + WM_KEYUP, WM_KEYUP}));
}

// Valid numbers run from 1 to 63. 0 and the values just outside the table, 64 and -1, give a zero
// handle instead of reading past its ends.
TEST_F(AppTest, CursorTable) {
    EXPECT_EQ(app->GetCursorHandle(0), 0u);
    HCURSOR hand = app->GetCursorHandle(20);
    EXPECT_NE(hand, 0u);
    EXPECT_EQ(app->GetCursorHandle(20), hand) << "cached";
    EXPECT_NE(app->GetCursorHandle(9), 0u);
    EXPECT_EQ(app->GetCursorHandle(64), 0u);
    EXPECT_EQ(app->GetCursorHandle(-1), 0u);
}

// The system's cursors (1 to 7, 9 and 20) are the desktop's shapes; every
// other number is a picture of the program's own, each unlike the others
// (the mode variants carry their mode's mark), with its hot spot on the
// picture. (Most of them were the desktop's nearest shape.)
TEST_F(AppTest, EveryProgramCursorIsAPictureOfItsOwn) {
    // Maps a picture's pixels to the cursor number that first used them. emplace keeps an existing
    // entry, so for a duplicate it returns the earlier number, which the failure message then
    // names. The 54 program cursors must give 54 different keys.
    std::map<std::vector<std::uint32_t>, int> seen;
    for (int index = 1; index < 64; ++index) {
        SCOPED_TRACE(index);
        const bool system = index <= 7 || index == 9 || index == 20;
        TCursorPicture picture;
        // GetCursorPicture fails for a system shape, which has no pixels to compare; hence the
        // expected value is the opposite of system, and such numbers are skipped afterwards.
        ASSERT_EQ(GetCursorPicture(app->GetCursorHandle(index), picture), !system);
        if (system) continue;
        EXPECT_EQ(picture.Width, 32);
        EXPECT_EQ(picture.Height, 32);
        ASSERT_EQ(picture.Pixels.size(), 32u * 32u);
        EXPECT_TRUE(picture.HotSpot.x >= 0 && picture.HotSpot.x < 32 && picture.HotSpot.y >= 0 && picture.HotSpot.y < 32);
        int black = 0;
        // Only fully opaque, exactly black pixels count. More than 20 of the 1024 are required, so
        // an empty or nearly empty picture fails.
        for (std::uint32_t p : picture.Pixels) black += p == 0xFF000000u;
        EXPECT_GT(black, 20) << "no shape";
        const auto [at, fresh] = seen.emplace(picture.Pixels, index);
        EXPECT_TRUE(fresh) << "the same picture as cursor " << at->second;
    }
}

// The application window is visible while at least one form is. With two forms shown, hiding one
// changes nothing and hiding the second hides it too. The last step destroys a form that is still
// visible, which must have the same effect as hiding it; the hidden form a remains registered.
TEST_F(AppTest, TaskbarWindowFollowsTheFormsVisibility) {
    EXPECT_FALSE(IsWindowVisible(app->Handle));
    auto a = ShownForm();
    auto b = ShownForm();
    EXPECT_TRUE(IsWindowVisible(app->Handle));
    EXPECT_EQ(GetWindow(a->Handle(), GW_OWNER), app->Handle) << "forms belong to the application window";
    a->Hide();
    EXPECT_TRUE(IsWindowVisible(app->Handle));
    b->Hide();
    EXPECT_FALSE(IsWindowVisible(app->Handle));
    b->Show();
    EXPECT_TRUE(IsWindowVisible(app->Handle));
    b.reset();
    EXPECT_FALSE(IsWindowVisible(app->Handle)) << "a destroyed form counts as hidden";
    EXPECT_EQ(app->Forms.size(), 1u);
}

// Hiding the only form leaves no window to activate, so both Active and the system's active window
// are cleared. The message sent at the end would normally clear Active as well, but is ignored
// once Terminated is set.
TEST_F(AppTest, ActiveFollowsTheProgramsActivation) {
    auto form = ShownForm();
    EXPECT_TRUE(app->Active);
    form->Hide();  // the last visible window: the program is no longer active
    EXPECT_FALSE(app->Active);
    EXPECT_EQ(GetActiveWindow(), 0u);
    form->Show();
    EXPECT_TRUE(app->Active);
    app->Terminated = true;  // once terminating, the activation is left alone
    SendMessage(app->Handle, WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(app->Active);
}

// The application keeps plain pointers to controls it does not own. Destroying a control has to
// clear each of them, or later hint and activation code would use freed memory. The form is never
// shown here, so this has to work without a visible window.
TEST_F(AppTest, DestroyedControlsAreForgotten) {
    auto form = std::make_unique<TestForm>();
    app->MainForm = form.get();
    app->ActiveControl = form.get();
    app->HintControl = form.get();
    form.reset();
    EXPECT_EQ(app->MainForm, nullptr);
    EXPECT_EQ(app->ActiveControl, nullptr);
    EXPECT_EQ(app->HintControl, nullptr);
    EXPECT_TRUE(app->Forms.empty());
}

// Calls nest by a counter, which goes 0, 1, 2, 1, 0 here. The first call collects the top-most
// windows and takes their style away; the second adds no duplicate to the list. The style returns
// only when the counter is back at 0, and one restore too many leaves it there.
TEST_F(AppTest, TopMostWindowsStepBackAndReturn) {
    auto form = ShownForm();
    HWND tool = CreateWindowEx(WS_EX_TOPMOST, "TForm", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, app->Handle);
    ASSERT_NE(tool, 0u);
    app->NormalizeTopMosts(false);
    app->NormalizeTopMosts(false);  // nested
    EXPECT_EQ(app->TopMostList, std::vector<HWND>{tool});
    EXPECT_EQ(GetWindowExStyle(tool) & WS_EX_TOPMOST, 0u);
    app->RestoreTopMosts();
    EXPECT_EQ(GetWindowExStyle(tool) & WS_EX_TOPMOST, 0u) << "still one level in";
    app->RestoreTopMosts();
    EXPECT_NE(GetWindowExStyle(tool) & WS_EX_TOPMOST, 0u);
    EXPECT_TRUE(app->TopMostList.empty());
    app->RestoreTopMosts();  // never below 0
    EXPECT_EQ(app->TopMostLevel, 0);
    // The window was created directly, with no control object owning it, so the test has to
    // destroy it.
    DestroyWindow(tool);
}

// Hints: a form with two child controls; the mouse is moved by injected
// input and time by the fake clock.
class HintTest : public AppTest {
protected:
    // The base set-up comes first because ShownForm needs the application. The two controls lie
    // apart on the form, covering x from 10 to 60 and from 100 to 150, so a move onto one never
    // touches the other.
    void SetUp() override {
        AppTest::SetUp();
        form = ShownForm();
        withHint.SetParent(form.get());
        withHint.SetBounds(10, 10, 50, 20);
        withHint.Hint = "Saves the document";
        without.SetParent(form.get());
        without.SetBounds(100, 10, 50, 20);
        app->ProcessMessages();
    }
    // The controls are members and outlive the form, so they are detached before it is destroyed.
    // The form in turn has to go before the base class destroys the application.
    void TearDown() override {
        withHint.SetParent(nullptr);
        without.SetParent(nullptr);
        form.reset();
        AppTest::TearDown();
    }
    // The coordinates are relative to the control, not to the screen; the default point lies
    // inside both controls.
    void MoveOver(TestControl& c, int x = 5, int y = 5) {
        InjectMouseMove(c.Handle(), x, y);
        app->ProcessMessages();
    }
    // The hint window may not exist yet, so a null pointer counts as no hint shown.
    bool HintShown() { return app->HintWindow != nullptr && app->HintWindow->Showing(); }

    std::unique_ptr<TestForm> form;
    TestControl withHint;
    TestControl without;
};

TEST_F(HintTest, FirstHintAfterTheLongPauseNextAfterTheShortOne) {
    MoveOver(withHint);
    EXPECT_EQ(app->HintControl, &withHint);
    Advance(499);
    EXPECT_FALSE(HintShown());
    Advance(1);
    EXPECT_TRUE(HintShown());
    withHint.Hint = "";
    without.Hint = "Prints";
    withHint.Hint = "Saves the document";
    // The previous hint is still up, so the next control waits 50 ms instead of 500. The clock has
    // not moved since that hint appeared.
    MoveOver(without);
    EXPECT_EQ(app->HintControl, &without);
    Advance(49);
    EXPECT_FALSE(HintShown());
    Advance(1);
    EXPECT_TRUE(HintShown());
    // Shown hints go away after 15 s.
    Advance(14999);
    EXPECT_TRUE(HintShown());
    Advance(1);
    EXPECT_FALSE(HintShown());
}

TEST_F(HintTest, ControlWithoutTextCancelsAShownHintButCanAskForOne) {
    MoveOver(withHint);
    Advance(500);
    ASSERT_TRUE(HintShown());
    // The move cancels at once, without any time passing. Because it also clears HintControl, the
    // second move onto the same control below starts from no current control and is treated
    // differently.
    MoveOver(without);  // no hint text while another control is current
    EXPECT_EQ(app->HintControl, nullptr);
    EXPECT_FALSE(HintShown());
    // From no control onto one without text: scheduled, and its handler
    // supplies the text.
    without.Handler = [](TMessage& m) {
        if (m.Msg != CM_HINTSHOW) return false;
        // LParam carries the address of the hint's data, so text written here is what gets shown.
        // Result 0 accepts the hint.
        reinterpret_cast<THintInfo*>(m.LParam)->HintStr = u"Supplied";
        m.Result = 0;
        return true;
    };
    MoveOver(without);
    EXPECT_EQ(app->HintControl, &without);
    Advance(500);
    EXPECT_TRUE(HintShown());
}

// A non-zero result to CM_HINTSHOW refuses the hint although the control has text. The refusal
// comes only when the pause is over, and it also clears the current hint control.
TEST_F(HintTest, RefusedHintIsNotShown) {
    withHint.Handler = [](TMessage& m) {
        if (m.Msg != CM_HINTSHOW) return false;
        m.Result = 1;
        return true;
    };
    MoveOver(withHint);
    Advance(500);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(app->HintControl, nullptr);
}

TEST_F(HintTest, PlacementAndWidth) {
    THintInfo seen;
    withHint.Handler = [&](TMessage& m) {
        if (m.Msg != CM_HINTSHOW) return false;
        auto* info = reinterpret_cast<THintInfo*>(m.LParam);
        // Copied before the text is replaced, so the checks below see the values the application
        // proposed. The handler leaves the position alone, so the window has to appear exactly
        // there.
        seen = *info;
        info->HintStr.clear();
        // Gives 500 characters, far more than fits in one line of the permitted width, so the text
        // has to wrap.
        for (int i = 0; i < 100; ++i) info->HintStr += u"word ";
        m.Result = 0;
        return true;
    };
    MoveOver(withHint, 5, 6);
    Advance(500);
    ASSERT_TRUE(HintShown());
    // The form's origin, the control's offset and the mouse position add up to (115, 116) on the
    // screen. The hint goes below that by 32 * 3 / 5 = 19 pixels, at (115, 135), and may be 1280 *
    // 4 / 10 = 512 pixels wide.
    POINT cursor{100 + 10 + 5, 100 + 10 + 6};
    EXPECT_EQ(seen.HintPos, (POINT{cursor.x, cursor.y + 32 * 3 / 5}));
    EXPECT_EQ(seen.HintMaxWidth, 1280 * 4 / 10);
    EXPECT_EQ(seen.CursorPos, (POINT{5, 6}));
    EXPECT_EQ(seen.HideTimeout, 15000);
    RECT r;
    GetWindowRect(app->HintWindow->Handle(), r);
    EXPECT_EQ(r.left, seen.HintPos.x);
    EXPECT_EQ(r.top, seen.HintPos.y);
    EXPECT_LE(r.right - r.left, 1280 * 4 / 10) << "wrapped to 40 % of the screen";
}

TEST_F(HintTest, BesideNearTheRightEdgeFlipsToTheLeft) {
    // The form now ends at the screen's right edge and the control starts at x = 1090 and ends at
    // 1140, leaving 140 pixels beside it. The long text does not fit there, so the hint moves to
    // the other side, with its right edge 5 pixels before the control, at 1085.
    form->SetBounds(1280 - 200, 100, 200, 100);
    app->ProcessMessages();
    withHint.Handler = [](TMessage& m) {
        if (m.Msg != CM_HINTSHOW) return false;
        auto* info = reinterpret_cast<THintInfo*>(m.LParam);
        info->PlaceBeside = true;
        info->HintStr = u"Saves the document under a name of your choice";
        return true;
    };
    MoveOver(withHint);
    Advance(500);
    ASSERT_TRUE(HintShown());
    RECT r;
    GetWindowRect(app->HintWindow->Handle(), r);
    POINT origin = withHint.ClientOrigin();
    EXPECT_EQ(r.right, origin.x - 5);
    EXPECT_EQ(r.top, origin.y);
}

TEST_F(HintTest, MainFormShowsNoHintOverItsClientArea) {
    app->MainForm = form.get();
    form->Hint = "Main";
    // The point (200, 150) is clear of both child controls, so the form itself is under the mouse.
    // It becomes the hint control and its pause runs as usual; only when the hint falls due is it
    // dropped, despite the form's text.
    InjectMouseMove(form->Handle(), 200, 150);
    app->ProcessMessages();
    EXPECT_EQ(app->HintControl, form.get());
    Advance(500);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(app->HintControl, nullptr);
}

TEST_F(HintTest, KeyPressCancelsTheHint) {
    MoveOver(withHint);
    Advance(500);
    ASSERT_TRUE(HintShown());
    // The clock stands still from here, so the hint's disappearance comes from the key and not
    // from its 15 second limit.
    InjectKey(VK_ESCAPE);
    app->ProcessMessages();
    EXPECT_FALSE(HintShown());
}

}  // namespace
