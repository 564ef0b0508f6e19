// The combo box: choosing with the keys on a closed box, the open list's
// highlight, closing with Enter or Esc, the notifications, typing into the
// edit field or choosing by letter in the list style, the editing keys of
// the edit field as the keyboard sends them; the memo's lines, typed and
// pasted.

#include <gtest/gtest.h>

#include "platform/gui/Clipboard.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Memo.h"
#include "platform/gui/TestHooks.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace {

// Records the notifications and the text shown at each.
class RecordingCombo : public TComboBox {
public:
    std::vector<unsigned> Codes;
    int Changes = 0;

    void WndProc(TMessage& message) override {
        if (message.Msg == CN_COMMAND) Codes.push_back(HIWORD(message.WParam));
        TComboBox::WndProc(message);
    }

protected:
    void Change() override { ++Changes; }
};

void Key(TComboBox& box, int vk) { box.Perform(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
void Char(TControl& c, char16_t ch) { c.Perform(WM_CHAR, ch, 0); }

void Fill(TComboBox& box) {
    box.AddItem("Arial", 10);
    box.AddItem("Courier", 20);
    box.AddItem("Times", 30);
}

TEST(ComboBoxTest, ClosedBoxChoosesWithUpAndDown) {
    RecordingCombo box;
    Fill(box);
    Key(box, VK_DOWN);
    EXPECT_EQ(box.ItemIndex(), 0);
    Key(box, VK_DOWN);
    Key(box, VK_DOWN);
    Key(box, VK_DOWN);  // past the end: nothing
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(box.Text(), "Times");
    Key(box, VK_UP);
    EXPECT_EQ(box.Text(), "Courier");
    EXPECT_EQ(box.Changes, 4);
    EXPECT_EQ(box.Object(box.ItemIndex()), 20);
}

TEST(ComboBoxTest, AListBoxGoesToItsFirstAndLastItemWithHomeAndEnd) {
    RecordingCombo box;
    box.Style = TComboBoxStyle::csDropDownList;
    Fill(box);
    Key(box, VK_END);
    EXPECT_EQ(box.Text(), "Times");
    Key(box, VK_HOME);
    EXPECT_EQ(box.Text(), "Arial");
    Key(box, VK_HOME);  // already there: nothing
    EXPECT_EQ(box.Changes, 2);
}

TEST(ComboBoxTest, OpenListHighlightsAndClosesWithEnterOrEsc) {
    struct Case {
        char16_t closing;
        int index;
        const char* text;
        std::vector<unsigned> codes;  // after CBN_DROPDOWN
        int changes;
    };
    const Case cases[] = {
        {13, 2, "Times", {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}, 1},
        // Esc puts back the selection and its text; nothing was reported.
        {27, 0, "Arial", {CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.closing));
        RecordingCombo box;
        Fill(box);
        box.SetItemIndex(0);
        box.SetDroppedDown(true);
        ASSERT_TRUE(box.DroppedDown());
        Key(box, VK_DOWN);
        Key(box, VK_DOWN);
        EXPECT_EQ(box.CurSel(), 2);
        EXPECT_EQ(box.ItemIndex(), 0);
        EXPECT_EQ(box.Text(), "Arial");  // the highlight does not change the text
        Char(box, c.closing);
        EXPECT_FALSE(box.DroppedDown());
        EXPECT_EQ(box.ItemIndex(), c.index);
        EXPECT_EQ(box.Text(), c.text);
        std::vector<unsigned> expected{CBN_DROPDOWN};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        EXPECT_EQ(box.Codes, expected);
        EXPECT_EQ(box.Changes, c.changes);
    }
}

// A dialog that rewrites its controls from its record on every change (the
// data-controls loop) keeps the item chosen in the open list: the change is
// told once the list is closed, with the choice already the selection.
TEST(ComboBoxTest, AChoiceInTheOpenListSurvivesAChangeHandlerThatRewritesTheBox) {
    TComboBox box;
    Fill(box);
    int stored = 0;
    bool closedAtChange = false;
    box.OnChange = [&](TComboBox& sender) {
        closedAtChange = !sender.DroppedDown();
        stored = sender.ItemIndex();
        sender.SetItemIndex(stored);
    };
    box.SetItemIndex(stored);
    box.SetDroppedDown(true);
    Key(box, VK_DOWN);
    Key(box, VK_DOWN);
    Char(box, 13);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_TRUE(closedAtChange);
}

TEST(ComboBoxTest, AltDownOpensAndEnterWithoutMoveChangesNothing) {
    RecordingCombo box;
    Fill(box);
    box.SetItemIndex(1);
    box.Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(box.DroppedDown());
    EXPECT_EQ(box.CurSel(), 1);
    Char(box, 13);
    EXPECT_EQ(box.Changes, 0);
    EXPECT_EQ(box.Codes, (std::vector<unsigned>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

// The system keys the box has no use for are its window's: Alt+F4 typed
// in a box closes the form it stands on.
TEST(ComboBoxTest, AltF4InTheBoxClosesItsForm) {
    TForm form;
    bool closed = false;
    form.OnClose = [&](TForm&, TCloseAction&) { closed = true; };
    TComboBox box;
    box.SetParent(&form);
    box.SetBounds(10, 10, 120, 22);
    Fill(box);
    form.Show();
    box.Perform(WM_SYSKEYDOWN, VK_F1 + 3, LPARAM{1} << 29);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(box.DroppedDown());
}

TEST(ComboBoxTest, TypingEditsTheTextOrChoosesByLetter) {
    RecordingCombo edit;
    Fill(edit);
    for (char16_t c : std::u16string(u"Cour\u00E9")) Char(edit, c);
    Char(edit, 8);  // Backspace
    EXPECT_EQ(edit.Text(), "Cour");
    EXPECT_EQ(edit.ItemIndex(), -1);
    for (char16_t c : std::u16string(u"ier")) Char(edit, c);
    EXPECT_EQ(edit.ItemIndex(), 1);  // the typed text is an item's
    EXPECT_EQ(edit.Codes, std::vector<unsigned>(9, CBN_EDITCHANGE));

    RecordingCombo list;
    list.Style = TComboBoxStyle::csDropDownList;
    Fill(list);
    list.AddItem("Tahoma");
    Char(list, u'T');
    EXPECT_EQ(list.Text(), "Times");
    Char(list, u'T');
    EXPECT_EQ(list.Text(), "Tahoma");
    Char(list, u'T');
    EXPECT_EQ(list.Text(), "Times");  // round again
    Char(list, u'x');
    EXPECT_EQ(list.Text(), "Times");
    // Setting a text that is no item leaves a list-style box empty.
    list.SetText("Nothing");
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Text(), "");
}

TEST(ComboBoxTest, KeyPressHandlerMayChangeOrEatTheCharacter) {
    RecordingCombo box;
    box.OnKeyPress = [](TComboBox&, char16_t& c) {
        if (c == u'x') c = 0;
        if (c == u'\u0436') c = u'\u0416';
    };
    Char(box, u'a');
    Char(box, u'x');
    Char(box, u'\u0436');
    EXPECT_EQ(box.WideText(), u"a\u0416");
}

// The key with Ctrl held, through the queue as the keyboard sends it.
void CtrlKey(int vk) {
    InjectKeyDown(VK_CONTROL);
    InjectKey(vk);
    InjectKeyUp(VK_CONTROL);
}

// A box given its own colours fills and writes in them while enabled and
// not highlighted; disabled, it greys as every box does.
TEST(ComboBoxTest, ABoxPaintsInTheColoursItIsGiven) {
    struct TCase {
        const char* Name;
        COLORREF Color, FontColor;
        bool Enabled;
        COLORREF ExpectedFill, ExpectedText;
    } cases[] = {
        {"system colours", TComboBox::SystemColor, TComboBox::SystemColor, true, GetSysColor(COLOR_WINDOW),
         GetSysColor(COLOR_WINDOWTEXT)},
        {"a bar's colours", RGB(200, 220, 240), RGB(0, 0, 0), true, RGB(200, 220, 240), RGB(0, 0, 0)},
        {"disabled", RGB(200, 220, 240), RGB(0, 0, 0), false, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComboBox box;
        box.Style = TComboBoxStyle::csDropDownList;
        box.SetBounds(0, 0, 120, 22);
        Fill(box);
        box.SetItemIndex(0);
        box.SetColors(c.Color, c.FontColor);
        box.SetEnabled(c.Enabled);
        COLORREF fill = 1, text = 1;
        box.OnDrawItem = [&](TComboBox&, HDC dc, int, const RECT& rect, bool) {
            fill = GetPixel(dc, rect.left + 1, rect.top + 1);
            text = GetTextColor(dc);
        };
        box.Perform(WM_PAINT, 0, 0);
        EXPECT_EQ(fill, c.ExpectedFill);
        EXPECT_EQ(text, c.ExpectedText);
    }
}

// A text longer than the box stops at its drop-down button: the button
// looks the same over a long name as over none, in either style.
TEST(ComboBoxTest, ALongTextStopsAtTheDropDownButton) {
    for (const TComboBoxStyle style : {TComboBoxStyle::csDropDown, TComboBoxStyle::csDropDownList}) {
        SCOPED_TRACE(style == TComboBoxStyle::csDropDown ? "drop-down" : "drop-down list");
        // The pixels of the button's square at the right end.
        const auto button = [style](const char* text) {
            TComboBox box;
            box.Style = style;
            box.SetBounds(0, 0, 90, 22);
            box.AddItem(text);
            box.SetItemIndex(0);
            ShowWindow(box.Handle(), SW_SHOW);
            box.Invalidate();
            box.Perform(WM_PAINT, 0, 0);
            std::vector<COLORREF> pixels;
            HDC dc = GetDC(box.Handle());
            for (int y = 1; y < 21; ++y)
                for (int x = 90 - 21; x < 90; ++x) pixels.push_back(GetPixel(dc, x, y));
            ReleaseDC(box.Handle(), dc);
            return pixels;
        };
        EXPECT_EQ(button("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), button("W"));
    }
}

TEST(ComboBoxTest, TheEditFieldTakesTheEditingKeysAndAChosenItemShowsSelected) {
    TForm form;
    form.SetBounds(0, 0, 200, 60);
    RecordingCombo box;
    box.SetParent(&form);
    Fill(box);
    form.Show();
    box.SetFocus();
    // A chosen item's text is selected: typing replaces it.
    InjectKey(VK_DOWN);
    qrv::test::PumpMessages();
    EXPECT_EQ(box.Text(), "Arial");
    EXPECT_EQ(box.SelLength(), 5);
    InjectText("Cou");
    InjectKeyDown(VK_SHIFT);
    InjectKey(VK_HOME);
    InjectKeyUp(VK_SHIFT);
    CtrlKey('X');
    CtrlKey('V');
    CtrlKey('V');
    InjectKey(VK_LEFT);
    InjectKey(VK_DELETE);
    qrv::test::PumpMessages();
    EXPECT_EQ(box.Text(), "CouCo");
    CtrlKey('Z');
    qrv::test::PumpMessages();
    EXPECT_EQ(box.Text(), "CouCou");
    CtrlKey('A');
    InjectText("Courier");
    qrv::test::PumpMessages();
    EXPECT_EQ(box.ItemIndex(), 1) << "the text made by the keys is an item's";
    EXPECT_EQ(box.Codes.back(), static_cast<unsigned>(CBN_EDITCHANGE));

    // A list-style box has no edit field: Ctrl+V and Delete leave its choice.
    RecordingCombo list;
    list.Style = TComboBoxStyle::csDropDownList;
    list.SetParent(&form);
    Fill(list);
    list.SetItemIndex(2);
    list.SetFocus();
    CtrlKey('V');
    InjectKey(VK_DELETE);
    qrv::test::PumpMessages();
    EXPECT_EQ(list.Text(), "Times");
    EXPECT_TRUE(list.Codes.empty());
}

TEST(MemoTest, EnterStartsANewLine) {
    TMemo memo;
    for (char16_t c : std::u16string(u"ab\rc")) Char(memo, c);
    EXPECT_EQ(memo.WideText(), u"ab\r\nc");
    EXPECT_EQ(memo.Lines(), (std::vector<WideString>{u"ab", u"c"}));
    memo.SetWideText(u"x\ny\r\rz");
    EXPECT_EQ(memo.Lines(), (std::vector<WideString>{u"x", u"y", u"", u"z"}));
    memo.ReadOnly = true;
    Char(memo, 13);
    EXPECT_EQ(memo.WideText(), u"x\ny\r\rz");
}

TEST(MemoTest, APasteKeepsItsLines) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    TMemo memo;
    memo.SetParent(&form);
    memo.SetBounds(5, 5, 150, 80);
    form.Show();
    memo.SetFocus();
    WriteClipboardText(u"one\r\ntwo");
    CtrlKey('V');
    qrv::test::PumpMessages();
    EXPECT_EQ(memo.Lines(), (std::vector<WideString>{u"one", u"two"}));
}

}  // namespace

// A text wider and taller than the box: every word is shown, broken at
// spaces within the box's width (a scroll bar's width less once it
// scrolls), and the wheel, the keys of a read-only box and the bar bring
// the last line into view and back.
TEST(MemoTest, ALongTextWrapsToTheBoxAndScrollsToItsEnd) {
    TForm form;
    form.SetBounds(0, 0, 260, 160);
    TMemo memo;
    memo.SetParent(&form);
    memo.SetBounds(5, 5, 200, 80);
    memo.ReadOnly = true;
    form.Show();
    WideString text;
    for (int i = 0; i < 40; ++i) text += u"word" + WideString(1, char16_t(u'a' + i % 26)) + u" ";
    text += u"\r\nlast";
    memo.SetWideText(text);
    const std::vector<WideString> shown = memo.ShownLines();
    ASSERT_GT(static_cast<int>(shown.size()), memo.VisibleLines());
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    WideString joined;
    for (const WideString& line : shown) {
        WideString trimmed = line;
        while (!trimmed.empty() && trimmed.back() == u' ') trimmed.pop_back();
        EXPECT_LE(TextWidthW(dc, trimmed), 200 - 6 - 12) << trimmed.size();
        joined += line;
    }
    DeleteDC(dc);
    EXPECT_EQ(joined, text.substr(0, text.size() - 6) + u"last");
    EXPECT_EQ(shown.back(), u"last");

    const int bottom = static_cast<int>(shown.size()) - memo.VisibleLines();
    EXPECT_EQ(memo.TopLine(), 0);
    memo.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(memo.TopLine(), std::min(3, bottom));
    memo.Perform(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(memo.TopLine(), bottom);
    memo.Perform(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(memo.TopLine(), bottom);
    memo.Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(memo.TopLine(), 0);
    // A click on the bar below its thumb turns a page.
    memo.Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(200 - 6, 70));
    EXPECT_EQ(memo.TopLine(), std::min(memo.VisibleLines(), bottom));
    // A new text starts at its top.
    memo.SetWideText(text + u" ");
    EXPECT_EQ(memo.TopLine(), 0);
}
