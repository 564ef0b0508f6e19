// Keyboard use of a dialog built from the platform's controls: Tab order,
// radio groups and their arrows, access keys with and without Alt, the
// three-state check box, page turning with Ctrl+Tab, Enter and Esc; the
// popup menu's choice by keys; and a control's context menu.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/KeyboardCues.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Memo.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/TrackBar.h"
#include "platform/gui/User.h"
#include "tests/platform/gui/GuiTestWindow.h"
#include "tests/platform/gui/InjectedKeys.h"

namespace qrv::test {
namespace {


const TKey Tab{VK_TAB};
const TKey ShiftTab{VK_TAB, 0, {VK_SHIFT}};
const TKey CtrlTab{VK_TAB, 0, {VK_CONTROL}};
const TKey CtrlShiftTab{VK_TAB, 0, {VK_CONTROL, VK_SHIFT}};
TKey Alt(char letter) { return TKey{letter, 0, {VK_MENU}}; }
TKey Letter(char letter) {
    const int vk = letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter;
    return TKey{vk, static_cast<char32_t>(letter)};
}

// Name, edit, a three-state check box, a group of three radio buttons in
// a group box, a page control with a check box on its first page and a
// list and a track bar on its second, OK and Cancel.
class TTestDialog {
public:
    TTestDialog() {
        form.DialogNavigation = true;
        form.SetBounds(100, 100, 420, 320);
        Place(nameLabel, form, 10, 10, 60, 16);
        nameLabel.SetCaption("&Name:");
        Place(name, form, 80, 8, 150, 20);
        Place(bold, form, 10, 36, 120, 18);
        bold.SetCaption("&Bold");
        bold.AllowGrayed = true;
        Place(align, form, 10, 60, 200, 80);
        align.SetCaption("&Alignment");
        Place(left, align, 10, 18, 100, 18);
        left.SetCaption("&Left");
        Place(center, align, 10, 38, 100, 18);
        center.SetCaption("C&enter");
        Place(right, align, 10, 58, 100, 18);
        right.SetCaption("&Right");
        center.SetChecked(true);
        Place(pages, form, 10, 150, 300, 120);
        general.SetCaption("&General");
        extra.SetCaption("E&xtra");
        pages.AddPage(general);
        pages.AddPage(extra);
        Place(wrap, general, 10, 10, 100, 18);
        wrap.SetCaption("&Wrap");
        Place(list, extra, 10, 10, 100, 40);
        list.AddItem("one");
        list.AddItem("two");
        Place(track, extra, 120, 10, 120, 28);
        Place(ok, form, 250, 280, 74, 22);
        ok.SetCaption("OK");
        ok.Default = true;
        ok.ModalResult = 1;
        Place(cancel, form, 330, 280, 74, 22);
        cancel.SetCaption("Cancel");
        cancel.Cancel = true;
        cancel.ModalResult = 2;
        form.Show();
        name.SetFocus();
        ProcessQueuedMessages();
    }

    std::string FocusName() const {
        const std::map<HWND, std::string> names = {
            {Hwnd(name), "name"},   {Hwnd(bold), "bold"},   {Hwnd(left), "left"},   {Hwnd(center), "center"},
            {Hwnd(right), "right"}, {Hwnd(pages), "pages"}, {Hwnd(wrap), "wrap"},   {Hwnd(list), "list"},
            {Hwnd(track), "track"}, {Hwnd(ok), "ok"},       {Hwnd(cancel), "cancel"}};
        const auto it = names.find(GetFocus());
        return it == names.end() ? "?" : it->second;
    }

    TForm form;
    TLabel nameLabel;
    TEdit name;
    TCheckBox bold;
    TGroupBox align;
    TRadioButton left, center, right;
    TPageControl pages;
    TTabSheet general, extra;
    TCheckBox wrap;
    TListBox list;
    TTrackBar track;
    TButton ok, cancel;

private:
    static void Place(TWinControl& c, TWinControl& parent, int x, int y, int w, int h) {
        c.SetParent(&parent);
        c.SetBounds(x, y, w, h);
    }
    static HWND Hwnd(const TWinControl& c) { return const_cast<TWinControl&>(c).Handle(); }
};

TEST(DialogKeysTest, FocusMovesAsAPersonExpects) {
    struct Case {
        const char* What;
        std::vector<TKey> Keys;
        std::string Focus;
    };
    const Case cases[] = {
        {"Tab walks the controls in their order", {Tab}, "bold"},
        {"a radio group is one stop, at its checked button", {Tab, Tab}, "center"},
        {"after the group the page control, then its page", {Tab, Tab, Tab, Tab}, "wrap"},
        {"hidden pages are left out", {Tab, Tab, Tab, Tab, Tab}, "ok"},
        {"Tab wraps around", {Tab, Tab, Tab, Tab, Tab, Tab, Tab}, "name"},
        {"Shift+Tab goes back", {ShiftTab}, "cancel"},
        {"Shift+Tab into the group lands on its checked button", {ShiftTab, ShiftTab, ShiftTab, ShiftTab, ShiftTab}, "center"},
        {"Alt and a label's letter reach the control after the label", {Tab, Tab, Alt('N')}, "name"},
        {"Alt and a group box's letter reach its checked button", {Alt('A')}, "center"},
        {"Alt and a page's letter show the page and focus its first control", {Alt('X')}, "list"},
        {"a letter alone does nothing while an edit has the focus", {Letter('b')}, "name"},
        {"a letter alone works from a check box", {Tab, Letter('r')}, "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDialog d;
        Press(c.Keys);
        EXPECT_EQ(d.FocusName(), c.Focus);
    }
}

// Each move of the focus tells the control it leaves, then the one it
// reaches; a label's access key runs the label's action before its control
// takes the focus.
TEST(DialogKeysTest, TheFocusTellsTheControlsItLeavesAndReaches) {
    TTestDialog d;
    std::vector<std::string> told;
    const auto watch = [&told](TWinControl& control, const std::string& name) {
        control.OnEnter = [&told, name](TWinControl&) { told.push_back("enter " + name); };
        control.OnExit = [&told, name](TWinControl&) { told.push_back("exit " + name); };
    };
    watch(d.name, "name");
    watch(d.bold, "bold");
    d.nameLabel.OnClick = [&told](TLabel&) { told.push_back("label"); };
    Press({Tab});
    EXPECT_EQ(told, (std::vector<std::string>{"exit name", "enter bold"}));
    told.clear();
    Press({Alt('N')});
    EXPECT_EQ(told, (std::vector<std::string>{"label", "exit bold", "enter name"}));
    told.clear();
    d.name.SetFocus();
    EXPECT_TRUE(told.empty()) << "a control that has the focus is not told again";
}

TEST(DialogKeysTest, ArrowsChooseInsideARadioGroupAndTabThenStopsAtTheChoice) {
    TTestDialog d;
    Press({Alt('A')});
    Press({TKey{VK_DOWN}});
    EXPECT_EQ(d.FocusName(), "right");
    EXPECT_TRUE(d.right.Checked());
    EXPECT_FALSE(d.center.Checked());
    Press({TKey{VK_DOWN}});  // wraps to the first
    EXPECT_EQ(d.FocusName(), "left");
    EXPECT_TRUE(d.left.Checked());
    Press({TKey{VK_UP}});
    EXPECT_EQ(d.FocusName(), "right");
    Press({ShiftTab, Tab});
    EXPECT_EQ(d.FocusName(), "right");
    EXPECT_EQ(static_cast<int>(d.left.Checked()) + d.center.Checked() + d.right.Checked(), 1);
}

TEST(DialogKeysTest, SpaceAndTheAccessKeyCycleAThreeStateCheckBox) {
    TTestDialog d;
    Press({Tab});
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        Press({TKey{VK_SPACE, U' '}});
        seen.push_back(d.bold.State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed,
                                                 TCheckBoxState::cbUnchecked}));
    // From the edit the letter alone types; Alt and the letter toggles.
    d.name.SetFocus();
    Press({Letter('b'), Alt('B')});
    EXPECT_EQ(d.name.Text(), "b");
    EXPECT_EQ(d.bold.State(), TCheckBoxState::cbChecked);
    EXPECT_EQ(d.FocusName(), "bold");
}

TEST(DialogKeysTest, CtrlTabTurnsPagesAndTakesTheFocusAlongFromAPage) {
    TTestDialog d;
    std::vector<int> turns;
    d.pages.OnChange = [&](TPageControl& p) { turns.push_back(p.ActivePageIndex()); };
    Press({CtrlTab});  // from the edit: the page turns, the focus stays
    EXPECT_EQ(d.pages.ActivePageIndex(), 1);
    EXPECT_EQ(d.FocusName(), "name");
    Press({CtrlTab});
    EXPECT_EQ(d.pages.ActivePageIndex(), 0);
    d.wrap.SetFocus();
    Press({CtrlShiftTab});
    EXPECT_EQ(d.pages.ActivePageIndex(), 1);
    EXPECT_EQ(d.FocusName(), "list");
    EXPECT_FALSE(d.wrap.Visible() && d.general.Visible());
    EXPECT_EQ(turns, (std::vector<int>{1, 0, 1}));
}

TEST(DialogKeysTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    struct Case {
        const char* What;
        std::vector<TKey> Keys;
        int Result;
    };
    const Case cases[] = {
        {"Enter in the edit is OK", {TKey{VK_RETURN, U'\r'}}, 1},
        {"Esc in the edit is Cancel", {TKey{VK_ESCAPE, 0x1B}}, 2},
        {"Enter on a focused Cancel button is that button", {ShiftTab, TKey{VK_RETURN, U'\r'}}, 2},
        {"Enter on a check box is OK", {Tab, TKey{VK_RETURN, U'\r'}}, 1},
        {"Esc on a radio button is Cancel", {Tab, Tab, TKey{VK_ESCAPE, 0x1B}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDialog d;
        Press(c.Keys);
        EXPECT_EQ(d.form.ModalResult, c.Result);
    }
}

// A memo that can be typed into keeps Enter and Esc for itself; a
// read-only one, such as a licence shown for reading, leaves them to the
// dialog's buttons.
TEST(DialogKeysTest, EnterAndEscInAMemoReachTheButtonsOnlyWhenItIsReadOnly) {
    struct Case {
        const char* What;
        bool ReadOnly;
        TKey Key;
        int Result;
        const char16_t* Text;
    };
    const Case cases[] = {
        {"Enter in a memo starts a line", false, TKey{VK_RETURN, U'\r'}, 0, u"text\r\n"},
        {"Esc in a memo stays there", false, TKey{VK_ESCAPE, 0x1B}, 0, u"text"},
        {"Enter in a read-only memo is OK", true, TKey{VK_RETURN, U'\r'}, 1, u"text"},
        {"Esc in a read-only memo is Cancel", true, TKey{VK_ESCAPE, 0x1B}, 2, u"text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TForm form;
        form.DialogNavigation = true;
        form.SetBounds(100, 100, 300, 200);
        TMemo memo;
        memo.SetParent(&form);
        memo.SetBounds(10, 10, 200, 100);
        memo.SetWideText(u"text");
        memo.SetSelection(4, 0);
        memo.ReadOnly = c.ReadOnly;
        TButton ok, cancel;
        for (TButton* b : {&ok, &cancel}) b->SetParent(&form);
        ok.SetBounds(10, 150, 74, 22);
        ok.Default = true;
        ok.ModalResult = 1;
        cancel.SetBounds(100, 150, 74, 22);
        cancel.Cancel = true;
        cancel.ModalResult = 2;
        form.Show();
        memo.SetFocus();
        ProcessQueuedMessages();
        Press({c.Key});
        EXPECT_EQ(form.ModalResult, c.Result);
        EXPECT_EQ(memo.WideText(), WideString(c.Text));
    }
}

// A dialog opens with the focus on the control its set-up chose, else on
// its first tab stop.
TEST(DialogKeysTest, AModalDialogOpensWithTheFocusItsSetUpGave) {
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "the check box chosen" : "nothing chosen");
        TTestDialog d;
        d.form.Hide();
        SetFocus(0);
        if (chosen) d.bold.SetFocus();
        std::string focused;
        OnNextModalForm([&](HWND) { focused = d.FocusName(); });
        QueueModalAnswer(1);
        EXPECT_EQ(d.form.ShowModal(), 1);
        EXPECT_EQ(focused, chosen ? "bold" : "name");
    }
}

// An edit that the focus reaches by a dialog step has its whole text
// selected, so that typing replaces the value offered: the focus the
// dialog opens with (chosen by its set-up or the first tab stop), Tab, and
// a label's access key. A selection the set-up made in part stays.
TEST(DialogKeysTest, AnEditReachedByADialogStepHasItsTextSelected) {
    struct Case {
        const char* What;
        bool SetUpFocus;
        int SetUpSelection;  // characters the set-up selected; -1 none
        std::vector<TKey> Keys;
        int Start, Length;
    };
    const Case cases[] = {
        {"the first tab stop the dialog opens with", false, -1, {}, 0, 5},
        {"the edit its set-up gave the focus", true, -1, {}, 0, 5},
        {"the edit its set-up gave the focus with part selected", true, 2, {}, 0, 2},
        {"Tab around to the edit", false, -1, {Tab, Tab, Tab, Tab, Tab, Tab, Tab}, 0, 5},
        {"the label's access key", false, -1, {Tab, Alt('N')}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDialog d;
        d.form.Hide();
        d.name.SetText("12345");
        d.name.SetSelection(0, 0);
        SetFocus(0);
        if (c.SetUpFocus) d.name.SetFocus();
        if (c.SetUpSelection >= 0) d.name.SetSelection(0, c.SetUpSelection);
        int start = -1, length = -1;
        OnNextModalForm([&](HWND) {
            // What the set-up chose is undone by keys only: the edit starts
            // unselected before the keys of the case.
            if (!c.Keys.empty()) d.name.SetSelection(5, 0);
            Press(c.Keys);
            start = d.name.SelStart();
            length = d.name.SelLength();
        });
        QueueModalAnswer(1);
        EXPECT_EQ(d.form.ShowModal(), 1);
        EXPECT_EQ(start, c.Start);
        EXPECT_EQ(length, c.Length);
    }
}

TEST(DialogKeysTest, AFormThatIsNoDialogLeavesTheKeysToItsControls) {
    TTestDialog d;
    d.form.DialogNavigation = false;
    Press({Tab, TKey{VK_ESCAPE, 0x1B}});
    EXPECT_EQ(d.FocusName(), "name");
    EXPECT_EQ(d.form.ModalResult, 0);
}

TEST(DialogKeysTest, TrackBarKeysAndRange) {
    TTestDialog d;
    d.track.SetRange(0, 20);
    d.track.PageSize = 5;
    std::vector<int> seen;
    d.track.OnChange = [&](TTrackBar& t) { seen.push_back(t.Position()); };
    d.track.SetFocus();  // on the hidden page: keys still reach it
    Press({TKey{VK_RIGHT}, TKey{VK_NEXT}, TKey{VK_END}, TKey{VK_RIGHT}, TKey{VK_HOME}, TKey{VK_LEFT}});
    // At the ends a key changes nothing and reports nothing.
    EXPECT_EQ(seen, (std::vector<int>{1, 6, 20, 0}));
    d.track.SetPosition(50);
    EXPECT_EQ(d.track.Position(), 20);
}

TEST(DialogKeysTest, AccessKeyLettersAreFoundPastDoubledAmpersands) {
    const std::pair<const char*, int> cases[] = {
        {"Si&ze:", 2}, {"&Bold", 0}, {"&&Tom", -1}, {"A&&B &C", 4}, {"No key", -1}, {"Ends&", -1}};
    for (const auto& [caption, index] : cases) EXPECT_EQ(AccessKeyIndex(caption), index) << caption;
}

// The pixels of the row under the text's baseline that the caption's
// first letter covers, drawn for the control as its form shows it.
int UnderlinePixels(const TControl& control, const AnsiString& caption) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 80, 24);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillRect(dc, RECT{0, 0, 80, 24}, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawCaption(dc, control, 0, 0, caption);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    SIZE letter{0, 0};
    GetTextExtentPoint32(dc, "B", 1, letter);
    int dark = 0;
    for (int x = 0; x < letter.cx; ++x) dark += GetPixel(dc, x, tm.tmAscent + 1) == RGB(0, 0, 0) ? 1 : 0;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return dark;
}

TEST(DialogKeysTest, KeyboardCuesShowInADialogOnceTheKeyboardIsUsed) {
    TTestDialog d;
    EXPECT_FALSE(AccessKeysShown(d.bold));
    EXPECT_FALSE(FocusCuesShown(d.bold));
    EXPECT_EQ(UnderlinePixels(d.bold, "&Bold"), 0);
    Press({Letter('b')});
    EXPECT_FALSE(FocusCuesShown(d.bold)) << "an access key alone shows no focus frame";
    Press({Tab, TKey{VK_DOWN}});
    EXPECT_TRUE(FocusCuesShown(d.bold)) << "Tab moved the focus";
    EXPECT_FALSE(AccessKeysShown(d.bold)) << "only Alt uncovers them";
    Press({TKey{VK_MENU}});
    EXPECT_TRUE(AccessKeysShown(d.bold));
    EXPECT_TRUE(AccessKeysShown(d.wrap)) << "on the pages too";
    EXPECT_GT(UnderlinePixels(d.bold, "&Bold"), 0);
    EXPECT_EQ(UnderlinePixels(d.bold, "B&old"), 0) << "the key's own letter only";
    // Alt alone uncovers both in a dialog untouched so far.
    TTestDialog fresh;
    Press({TKey{VK_MENU}});
    EXPECT_TRUE(AccessKeysShown(fresh.bold));
    EXPECT_TRUE(FocusCuesShown(fresh.bold));
    // A window that is no dialog shows them from the start.
    TForm plain;
    TCheckBox box;
    box.SetParent(&plain);
    EXPECT_TRUE(AccessKeysShown(box));
    EXPECT_TRUE(FocusCuesShown(box));
}

// A menu of: Copy, a separator, a disabled Paste, a checked Ruler, a
// sub-menu Zoom with 100% and 200%, and two items sharing the access key D.
class TTestMenu {
public:
    TTestMenu() {
        Add(root, "&Copy\tCtrl+C", 1);
        Add(root, "-", 0);
        Add(root, "&Paste", 2)->Enabled = false;
        Add(root, "&Ruler", 3)->Checked = true;
        TMenuItem* zoom = Add(root, "&Zoom", 0);
        Add(*zoom, "&100%", 10);
        Add(*zoom, "&200%", 20);
        Add(root, "&Delete", 4);
        Add(root, "&Duplicate", 5);
    }
    static TMenuItem* Add(TMenuItem& parent, const char* caption, Integer tag) {
        auto item = std::make_unique<TMenuItem>();
        item->Caption = caption;
        item->Tag = tag;
        return parent.Add(std::move(item));
    }
    TMenuItem root;
};

TEST(PopupMenuTest, KeysChooseWhatAPersonWouldReach) {
    struct Case {
        const char* What;
        std::vector<TKey> Keys;
        Integer Tag;  // -1: dismissed
    };
    const Case cases[] = {
        {"Down highlights the first item, Enter chooses it", {TKey{VK_DOWN}, TKey{VK_RETURN}}, 1},
        {"separators and disabled items are stepped over", {TKey{VK_DOWN}, TKey{VK_DOWN}, TKey{VK_RETURN}}, 3},
        {"Up from nothing starts at the end", {TKey{VK_UP}, TKey{VK_RETURN}}, 5},
        {"an access key chooses its item", {Letter('r')}, 3},
        {"a disabled item's access key does nothing", {Letter('p'), TKey{VK_ESCAPE}}, -1},
        {"Right opens a sub-menu at its first item", {Letter('z'), TKey{VK_RIGHT}, TKey{VK_RETURN}}, 10},
        {"access keys work in a sub-menu", {Letter('z'), Letter('2')}, 20},
        {"Left closes the sub-menu again", {Letter('z'), TKey{VK_LEFT}, TKey{VK_DOWN}, TKey{VK_RETURN}}, 4},
        {"Esc closes a sub-menu first", {Letter('z'), TKey{VK_ESCAPE}, TKey{VK_DOWN}, TKey{VK_RETURN}}, 4},
        {"a shared access key walks its items", {Letter('d'), Letter('d'), TKey{VK_RETURN}}, 5},
        {"Esc dismisses", {TKey{VK_DOWN}, TKey{VK_ESCAPE}}, -1},
        {"Alt dismisses", {TKey{VK_MENU}}, -1},
    };
    TestWindow owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestMenu menu;
        SetFocus(owner.Handle());
        HWND shown = 0;
        OnNextModalForm([&](HWND popup) {
            shown = popup;
            for (const TKey& k : c.Keys) InjectKeyPress(k);
        });
        TMenuItem* chosen = TrackPopupMenu(menu.root, POINT{50, 50});
        EXPECT_NE(shown, 0u);
        EXPECT_EQ(chosen != nullptr ? chosen->Tag : -1, c.Tag);
        EXPECT_EQ(TrackedPopupWindow(), 0u);
        EXPECT_EQ(GetFocus(), owner.Handle()) << "the menu never takes the focus";
        PumpMessages();
    }
}

TEST(PopupMenuTest, TheMouseChoosesOnReleaseAndAClickOutsideDismisses) {
    TestWindow owner;
    SetFocus(owner.Handle());
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside" : "on Ruler");
        TTestMenu menu;
        OnNextModalForm([&](HWND popup) {
            // The fourth row (Ruler): below Copy (20), the separator (7) and Paste (20).
            const int y = outside ? 400 : 2 + 20 + 7 + 20 + 10;
            const int x = outside ? 400 : 30;
            InjectMouseMove(popup, x, y);
            InjectMouseDown(popup, 0, x, y);
            InjectMouseUp(popup, 0, x, y);
        });
        TMenuItem* chosen = TrackPopupMenu(menu.root, POINT{20, 20});
        EXPECT_EQ(chosen != nullptr ? chosen->Tag : -1, outside ? -1 : 3);
        PumpMessages();
    }
}

TEST(PopupMenuTest, AMenuWithNothingVisibleReturnsAtOnce) {
    TMenuItem root;
    TTestMenu::Add(root, "&Hidden", 1)->Visible = false;
    EXPECT_EQ(TrackPopupMenu(root, POINT{0, 0}), nullptr);
}

// The right click, the menu key and Shift+F10 open the menu of the
// control or of its nearest parent that has one; the chosen item's click
// runs and the menu knows the control it was opened on. A control without
// a menu anywhere above it leaves the right click and the keys alone.
TEST(PopupMenuTest, AControlOpensItsContextMenuOrItsParents) {
    TTestDialog d;
    TPopupMenu nameMenu, groupMenu;
    std::string clicked;
    for (TPopupMenu* menu : {&nameMenu, &groupMenu}) {
        TMenuItem* item = TTestMenu::Add(menu->Items(), "Set &Undefined State", 1);
        item->OnClick = [menu, &clicked, &d](TMenuItem&) {
            const std::map<TControl*, std::string> names = {
                {&d.name, "name"}, {&d.align, "align"}, {&d.bold, "bold"}};
            const auto it = names.find(menu->PopupComponent);
            clicked = it == names.end() ? "?" : it->second;
        };
    }
    d.name.PopupMenu = &nameMenu;
    d.align.PopupMenu = &groupMenu;
    struct Case {
        const char* What;
        std::function<void()> Open;
        std::string Clicked;  // empty: no menu showed
    };
    const auto rightClick = [](TWinControl& c) {
        return [&c] {
            InjectMouseDown(c.Handle(), 1, 5, 5);
            InjectMouseUp(c.Handle(), 1, 5, 5);
            ProcessQueuedMessages();
        };
    };
    const auto keysIn = [](TWinControl& c, TKey key) {
        return [&c, key] {
            c.SetFocus();
            ProcessQueuedMessages();
            Press({key});
        };
    };
    const Case cases[] = {
        {"a right click on the edit opens its menu", rightClick(d.name), "name"},
        {"a right click on a radio button opens its group box's menu", rightClick(d.right), "align"},
        {"the menu key in the edit", keysIn(d.name, TKey{VK_APPS}), "name"},
        {"Shift+F10 in the edit", keysIn(d.name, TKey{VK_F1 + 9, 0, {VK_SHIFT}}), "name"},
        {"Ctrl with the menu key is no menu key", keysIn(d.name, TKey{VK_APPS, 0, {VK_CONTROL}}), ""},
        {"a right click where no control has a menu", rightClick(d.bold), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        clicked.clear();
        bool shown = false;
        OnNextModalForm([&](HWND) {
            shown = true;
            InjectKeyPress(Letter('u'));
        });
        c.Open();
        EXPECT_EQ(shown, !c.Clicked.empty());
        EXPECT_EQ(clicked, c.Clicked);
        EXPECT_EQ(TrackedPopupWindow(), 0u);
        OnNextModalForm(nullptr);
        PumpMessages();
    }
}

}  // namespace
}  // namespace qrv::test
