// Standard dialogs: the layout of the dialog button bar, the rescaling of
// forms designed at text height 13, the close box's Cancel handling, and
// F1 showing the help page of the dialog's active page.

#include <gtest/gtest.h>

#include "foundation/app/HelpManager.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FloatingNonModalForm.h"
#include "foundation/forms/PopupStayOnTopForm.h"
#include "foundation/forms/ShadowedForm.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/system/Memory.h"
#include "platform/gui/Edit.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Ticks.h"

namespace {

// Sets the global FormTextHeight for the length of a scope and puts the former value back on
// leaving, even when a failed ASSERT returns early. Tests that use it declare it before their
// forms, so a form is built and destroyed under the chosen height and the next test starts from
// the old one.
class TextHeight {
public:
    explicit TextHeight(Integer h) : saved_(FormTextHeight) { FormTextHeight = h; }
    ~TextHeight() { FormTextHeight = saved_; }

private:
    Integer saved_;
};

// Position plus size, not right and bottom edges. The expected values are brace-initialised, so
// the order of the members matters.
struct Box {
    int Left, Top, Width, Height;
    bool operator==(const Box&) const = default;
};

Box BoundsOf(const TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

// A dialog whose Cancel handling is counted and can refuse.
class CountingDialog : public TStdDlgForm {
public:
    CountingDialog() : TStdDlgForm(300, 200) {}
    // The count and the two flags act before the base handler runs, so the base class sees the
    // ModalResult and the closing state they leave behind.
    void DlgButtonClick(TControl& sender) override {
        auto* b = dynamic_cast<TDlgButton*>(&sender);
        // The cast gives null for a sender that is not a bar button; such a click goes uncounted
        // to the base class.
        if (b != nullptr && b->Kind == 1) {
            ++Cancels;
            if (Refuse) ModalResult = 0;
            // Closing here re-enters the form's closing code while the click is still being
            // handled, which is the case the last block of CloseBoxRunsCancelHandling needs.
            if (CloseInside) Close();
        }
        TStdDlgForm::DlgButtonClick(sender);
    }
    int Cancels = 0;
    bool Refuse = false;
    bool CloseInside = false;
};

TEST(DlgButtonsTest, BarLayout) {
    struct Case {
        Integer TextHeight;
        const char* Indexes;
        std::vector<std::pair<Byte, Box>> Expected;  // kind, bounds, left to right
    };
    // The row is laid out from the right edge. At height 13 the margin is 8 and the gap 6: the
    // last button starts at 300 - 8 - 74 = 218, the one before it at 218 - 6 - 74 = 138, and the
    // top is 200 - 8 - 22 = 170. At height 16 the same sums give 369 - 10 - 91 = 268, 268 - 7 - 91
    // = 170 and 246 - 10 - 27 = 209.
    const Case cases[] = {
        {13, "01", {{0, {138, 170, 74, 22}}, {1, {218, 170, 74, 22}}}},
        // 16/13 of the design metrics: 91 x 27, margins 10, gap 7; the client
        // size is scaled too (300 x 200 becomes 369 x 246).
        {16, "01", {{0, {170, 209, 91, 27}}, {1, {268, 209, 91, 27}}}},
        {13, "210", {{2, {58, 170, 74, 22}}, {1, {138, 170, 74, 22}}, {0, {218, 170, 74, 22}}}},
        {13, "02", {{0, {138, 170, 74, 22}}, {2, {218, 170, 74, 22}}}},
        // Characters that name no button are left out.
        {13, "0x1", {{0, {138, 170, 74, 22}}, {1, {218, 170, 74, 22}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.TextHeight << " " << c.Indexes);
        TextHeight th(c.TextHeight);
        TStdDlgForm form(300, 200);
        form.Buttons->ButtonIndexes = c.Indexes;
        form.Buttons->CreateButtons();
        int made = 0;
        // Buttons is indexed by kind, not by place in the row, and a kind that was not asked for
        // is null. Counting the non-null slots catches a button that the expected list does not
        // mention.
        for (const TDlgButton* b : form.Buttons->Buttons) made += b != nullptr;
        ASSERT_EQ(made, static_cast<int>(c.Expected.size()));
        for (const auto& [kind, box] : c.Expected) {
            ASSERT_NE(form.Buttons->Buttons[kind], nullptr);
            EXPECT_EQ(BoundsOf(form.Buttons->Buttons[kind]), box) << "kind " << int(kind);
            EXPECT_EQ(form.Buttons->Buttons[kind]->Parent(), &form);
        }
    }
}

TEST(DlgButtonsTest, ButtonKindsAndClicks) {
    TextHeight th(13);
    TStdDlgForm form(300, 200);
    form.Buttons->ButtonIndexes = "012";
    form.Buttons->CreateButtons();
    TDlgButton* ok = form.Buttons->Buttons[0];
    TDlgButton* cancel = form.Buttons->Buttons[1];
    TDlgButton* apply = form.Buttons->Buttons[2];
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_TRUE(ok->Default);
    EXPECT_EQ(cancel->Caption(), "Cancel");
    EXPECT_TRUE(cancel->Cancel);
    EXPECT_EQ(apply->Caption(), "Apply");
    // 255 is the value before the first click and matches none of the kinds 0, 1 and 2.
    EXPECT_EQ(form.Buttons->LastClicked, 255);

    std::vector<int> seen;
    form.Buttons->OnClick = [&](TDlgButton&, Byte kind) { seen.push_back(kind); };
    // The form is not running modally, so the click just leaves its result to be read. Results are
    // not the kinds: kind 1 (Cancel) gives 2 and kind 0 (OK) gives 1.
    cancel->Click();
    EXPECT_EQ(form.ModalResult, 2);
    EXPECT_EQ(form.Buttons->LastClicked, 1);
    ok->Click();
    EXPECT_EQ(form.ModalResult, 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(StdDlgFormTest, OtherSendersAcceptTheDialog) {
    TextHeight th(13);
    TStdDlgForm form(300, 200);
    TButton list;  // any control other than a bar button
    // A plain TButton is no TDlgButton, so the handler has no kind to go by and ends with the same
    // result as OK.
    form.DlgButtonClick(list);
    EXPECT_EQ(form.ModalResult, 1);
}

TEST(StdDlgFormTest, FormsAreRescaledFromTextHeight13) {
    // A design client size of 260 x 130 with a control at (26, 13, 52, 26):
    // at text height 12 everything shrinks by 12/13, at 13 nothing changes.
    struct Case {
        Integer TextHeight;
        Box Control;
        int ClientWidth, ClientHeight;
    };
    // All design measures are multiples of 13, so the scaled values are exact and no rounding rule
    // is tested: 26 * 12 / 13 = 24 and 260 * 12 / 13 = 240, while height 26 doubles everything.
    const Case cases[] = {{12, {24, 12, 48, 24}, 240, 120}, {13, {26, 13, 52, 26}, 260, 130},
                          {26, {52, 26, 104, 52}, 520, 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TextHeight);
        TextHeight th(c.TextHeight);
        TFormEx form;
        TButton control;
        control.SetBounds(26, 13, 52, 26);
        // The control has to be a child of the form before ReadState, which rescales the form
        // together with its children.
        control.SetParent(&form);
        form.ReadState(260, 130);
        EXPECT_EQ(BoundsOf(&control), c.Control);
        EXPECT_EQ(form.ClientRect().right, c.ClientWidth);
        EXPECT_EQ(form.ClientRect().bottom, c.ClientHeight);
    }
}

TEST(StdDlgFormTest, FirstFormTakesTheTextHeight) {
    // Zero stands for a height not yet taken. The first ReadState fills in the global and the
    // second form must leave it alone; the guard restores the earlier value afterwards.
    TextHeight th(0);
    TFormEx form;
    form.ReadState(100, 100);
    EXPECT_GT(FormTextHeight, 0);
    const Integer first = FormTextHeight;
    TFormEx second;
    second.ReadState(100, 100);
    EXPECT_EQ(FormTextHeight, first);
}

TEST(StdDlgFormTest, CloseBoxRunsCancelHandling) {
    TextHeight th(13);
    {
        // Closed from the close box: Cancel handling once, result 2.
        CountingDialog dialog;
        // The window must exist before a message can be posted to it. The messages then wait in
        // the queue until the loop of ShowModal fetches them, and they, not the queued answer 0,
        // bring about the result.
        dialog.HandleNeeded();
        PostMessage(dialog.Handle(), WM_CLOSE, 0, 0);
        QueueModalAnswer(0);
        EXPECT_EQ(dialog.ShowModal(), 2);
        EXPECT_EQ(dialog.Cancels, 1);
    }
    {
        // Refused: the dialog stays open until a later OK.
        CountingDialog dialog;
        // Both close messages run the Cancel handling and are turned down, which makes two counts;
        // the Return key then presses OK and ends the dialog with 1.
        dialog.Refuse = true;
        dialog.HandleNeeded();
        PostMessage(dialog.Handle(), WM_CLOSE, 0, 0);
        PostMessage(dialog.Handle(), WM_CLOSE, 0, 0);
        PostMessage(dialog.Handle(), WM_KEYDOWN, VK_RETURN, 0);
        QueueModalAnswer(0);
        EXPECT_EQ(dialog.ShowModal(), 1);
        EXPECT_EQ(dialog.Cancels, 2);
    }
    {
        // A Cancel handler that closes the form itself is not run again.
        CountingDialog dialog;
        // Escape presses Cancel, whose handler calls Close. The close query this causes must
        // notice that Cancel is already being handled, otherwise the count would reach 2.
        dialog.CloseInside = true;
        dialog.HandleNeeded();
        PostMessage(dialog.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        QueueModalAnswer(0);
        EXPECT_EQ(dialog.ShowModal(), 2);
        EXPECT_EQ(dialog.Cancels, 1);
    }
}

TEST(StdDlgFormTest, CloseQueryOutsideCancelling) {
    TextHeight th(13);
    CountingDialog dialog;
    // CloseQuery is called directly, without showing the dialog. Results 0 and 1 are not a
    // cancelling, so closing is allowed without running the Cancel handler.
    dialog.ModalResult = 0;
    EXPECT_TRUE(dialog.CloseQuery());
    dialog.ModalResult = 1;
    EXPECT_TRUE(dialog.CloseQuery());
    EXPECT_EQ(dialog.Cancels, 0);
    // Rebuilds the bar with OK alone, so that result 2 finds no button of kind 1.
    dialog.Buttons->ButtonIndexes = "0";
    dialog.Buttons->CreateButtons();
    dialog.ModalResult = 2;
    EXPECT_TRUE(dialog.CloseQuery());  // no Cancel button: nothing to run
    EXPECT_EQ(dialog.Cancels, 0);
}

// A clock that moves when a test moves it. It lives outside the function so that it keeps growing
// from one call to the next.
Cardinal helpTicks = 0;
Cardinal HelpTicks() { return helpTicks; }

// A dialog with two pages and an edit on each, over a help manager that
// knows the pages of topics 500 and 501; F1 is pressed in the edit of the
// page given.
std::vector<AnsiString> HelpOpenedByF1(Integer topic, bool withPages, int page) {
    // The table holds the topic count, the topic numbers, one packed integer per topic and then
    // the names. A packed integer has the name's byte offset above its low ten bits and the length
    // in them. Five integers of 4 bytes put the first name at 20, and its 9 characters put the
    // second at 29.
    TMemory table;
    table.AppendInteger(2);
    table.AppendInteger(500);
    table.AppendInteger(501);
    table.AppendInteger((20u << 10) | 9);
    table.AppendInteger((29u << 10) | 9);
    table.AppendString("page0.htm");
    table.AppendString("page1.htm");
    SetHelpManager(std::make_unique<THelpManager>(TResourceData{table.Data(), size_t(table.Size())}));
    helpTicks += 10000;  // past the wait between two openings
    SetTickSource(HelpTicks);
    // The shell log keeps growing over the calls, so its size is noted here and just the entries
    // added later are returned.
    const std::size_t before = ReadShellLog().size();
    // Locals are destroyed in reverse order, so the edits, sheets and page control go before the
    // form that holds them.
    TStdDlgForm form(300, 200);
    form.SetHelpTopic(topic);
    TPageControl pages;
    TTabSheet first, second;
    TEdit edits[2];
    TEdit alone;
    if (withPages) {
        PlaceDesigned(pages, form, 4, 4, 290, 150);
        pages.AddPage(first);
        pages.AddPage(second);
        PlaceDesigned(edits[0], first, 8, 8, 100, 20);
        PlaceDesigned(edits[1], second, 8, 8, 100, 20);
    } else {
        PlaceDesigned(alone, form, 8, 8, 100, 20);
    }
    form.Show();
    if (withPages) pages.SetActivePageIndex(page);
    // Without pages the page number is ignored and the edit placed directly on the form gets the
    // focus.
    TEdit& focus = withPages ? edits[page] : alone;
    focus.SetFocus();
    // Pending messages are worked through before the key, so that it meets the settled focus, and
    // again after it, so that it is handled before the form is hidden.
    ProcessQueuedMessages();
    InjectKey(VK_F1);
    ProcessQueuedMessages();
    form.Hide();
    // Both globals are put back before returning; the help manager goes while the table it was
    // built from still exists.
    SetTickSource(nullptr);
    FreeHelpManager();
    const std::vector<AnsiString> log = ReadShellLog();
    // The minimum keeps the start iterator inside the log should it have become shorter than
    // before.
    return std::vector<AnsiString>(log.begin() + static_cast<std::ptrdiff_t>(std::min(before, log.size())), log.end());
}

TEST(StdDlgFormTest, F1ShowsTheHelpOfTheActivePage) {
    const AnsiString site = AnsiString("open ") + HelpBaseAddress;
    const struct {
        const char* What;
        Integer Topic;
        bool WithPages;
        int Page;
        std::vector<AnsiString> Opened;
    } cases[] = {
        {"the first page shows the form's topic", 500, true, 0, {site + "page0.htm"}},
        {"the second page the next topic", 500, true, 1, {site + "page1.htm"}},
        {"a form without pages its topic", 501, false, 0, {site + "page1.htm"}},
        {"a form without a topic nothing", 0, true, 1, {}},
    };
    // The page index is added to the form's topic: 500 on the second page gives 501. Topic 0 means
    // no help at all, so the second page does not turn it into topic 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(HelpOpenedByF1(c.Topic, c.WithPages, c.Page), c.Opened);
    }
}

TEST(StdDlgFormTest, HelpTopicAddsTheButtonForGood) {
    TFormEx form;
    EXPECT_FALSE(form.HasHelpButton());
    form.SetHelpTopic(0);
    EXPECT_FALSE(form.HasHelpButton());
    form.SetHelpTopic(120);
    EXPECT_EQ(form.HelpTopic(), 120);
    // Going back to topic 0 does not take the button away; setting 0 on a fresh form does not add
    // it either.
    form.SetHelpTopic(0);
    EXPECT_TRUE(form.HasHelpButton());
}

}  // namespace

namespace {

TEST(FormBasesTest, ShadowedFormsCastAShadow) {
    TShadowedForm form;
    // Comparing with the whole mask demands both of its bits, 0x20000 and 0x800; other style bits
    // may have any value.
    EXPECT_EQ(GetClassStyle(form.Handle()) & 0x20800u, 0x20800u);
}

TEST(FormBasesTest, FloatingFormIsPlacedAtItsFirstShowingOnly) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        Integer SavedLeft, SavedTop;
        int Left, Top;
    };
    // The form is 200 x 100, so the furthest allowed place is the screen size less that. On a
    // screen 1920 wide a saved left of 1870 becomes 1720.
    const Case cases[] = {
        {40, 50, 40, 50},
        {-30, -20, 0, 0},                                          // pulled in at the origin
        {screenWidth - 50, screenHeight, screenWidth - 200, screenHeight - 100},  // and at the far edges
    };
    for (const Case& c : cases) {
        TFloatingNonModalForm form;
        form.SetBounds(300, 300, 200, 100);
        form.SavedLeft = c.SavedLeft;
        form.SavedTop = c.SavedTop;
        // Showing with false places the form and counts as its first showing, yet leaves it
        // hidden.
        form.ShowFloating(false);
        EXPECT_EQ(form.Left(), c.Left);
        EXPECT_EQ(form.Top(), c.Top);
        EXPECT_FALSE(form.Visible());
        EXPECT_EQ(form.ShowCount, 1);
        // Later showings keep where the user put it.
        form.SetBounds(-500, -500, 200, 100);
        form.ShowFloating(true);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.Left(), -500);
        EXPECT_EQ(form.ShowCount, 2);
        form.ShowFloating(true);  // visible: nothing
        EXPECT_EQ(form.ShowCount, 2);
    }
    // Without a saved place the form stays where it is.
    TFloatingNonModalForm form;
    form.SetBounds(300, 300, 200, 100);
    form.ShowFloating(false);
    EXPECT_EQ(form.Left(), 300);
}

}  // namespace

namespace {

TEST(FormBasesTest, PopupsAreFreedWhenAnotherWindowIsActivated) {
    // Adopt takes over ownership, and the test keeps a mere reference that dangles once the popup
    // is freed.
    TPopupStayOnTopForm& popup = TPopupStayOnTopForm::Adopt(std::make_unique<TPopupStayOnTopForm>());
    popup.SetBounds(10, 10, 100, 50);
    popup.Show();
    SetActiveWindow(popup.Handle());
    TForm other;
    other.SetBounds(200, 200, 100, 50);
    other.Show();
    SetActiveWindow(other.Handle());
    // Losing the activation hides the popup at once but frees it later, so its state has to be
    // read before the queue is emptied.
    EXPECT_FALSE(popup.Visible());
    // Freed once the queue has been worked through.
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(msg);
    EXPECT_FALSE(TPopupStayOnTopForm::Alive(&popup));
}

TEST(FormBasesTest, PopupsAreFreedWhenTheirMouseModeIsCancelled) {
    TPopupStayOnTopForm& popup = TPopupStayOnTopForm::Adopt(std::make_unique<TPopupStayOnTopForm>());
    popup.Show();
    // SendMessage returns after the handler has run, so the next check sees the popup between the
    // handling of the message and its release.
    SendMessage(popup.Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(TPopupStayOnTopForm::Alive(&popup));  // not inside its own message
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(msg);
    // Just the address is passed, since the object may no longer be used here.
    EXPECT_FALSE(TPopupStayOnTopForm::Alive(&popup));
}

}  // namespace
