// The style dialogs: the style editor's Font... and Paragraph... buttons
// open their dialogs on the style with the style editor's help topics; its
// Tabs... button gives the style its own stops or leaves them to its base,
// its hot-key box refuses a reserved key, another style's key and a key
// another owner keeps; the Style dialog's OK stops at two
// styles sharing a hot key unless the user ignores it, and both dialogs put
// back the document's list definitions that were changed in place.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dialogs/FntFormat.h"
#include "dialogs/HotKeyServices.h"
#include "dialogs/ParFormat.h"
#include "dialogs/format/EditTabFrm.h"
#include "dialogs/styles/EditStyleFrm.h"
#include "dialogs/styles/EditStyleListFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "foundation/forms/DlgButtons.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/KeyCodes.h"
#include "panels/palette/FormatPalette.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/document/structure/ListTestSupport.h"

using namespace qrv::test;

namespace {

// The tests build a small document and style list in memory, run a style dialog on a copy of a
// style or on a list, and check what the copy, the list and the message text hold afterwards. A
// modal window is driven from outside: a hook set with OnNextModalForm acts inside it, and a
// queued answer closes it. Both must be in place before the click that opens the window. A check
// that no answer is left shows that the expected windows did appear. The answer queue, the last
// message text, the tab manager, the hot-key services and the format palette are shared state, so
// tests that change them clear them or put them back.
TEST(EditStyleFrm, TheFontAndParagraphButtonsOpenTheirDialogsWithTheStyleHelp) {
    ClearModalAnswers();
    TDoc doc(true);
    auto normal = std::make_unique<TStyle>(doc.Styles.get());
    normal->StoredName = normal->DisplayName = "Normal";
    doc.Styles->Add(std::move(normal));
    TStyle style(doc.Styles.get(), *doc.Styles->Get(0));
    TEditStyleForm form(style, 0, 0);
    const std::pair<TButton*, Integer> buttons[] = {{&form.FntFmtBtn, 14000}, {&form.ParFmtBtn, 15000}};
    for (const auto& [button, topic] : buttons) {
        SCOPED_TRACE(button->Caption());
        Integer helpTopic = 0;
        // The hook tells the two dialogs apart by type. If some other window opens, both casts
        // give null, helpTopic stays 0 and the comparison with 14000 or 15000 fails.
        OnNextModalForm([&helpTopic](HWND wnd) {
            TWinControl* shown = TWinControl::FromHandle(wnd);
            if (auto* font = dynamic_cast<TFontFormatForm*>(shown)) helpTopic = font->HelpTopic();
            if (auto* par = dynamic_cast<TParFormatForm*>(shown)) helpTopic = par->HelpTopic();
        });
        QueueModalAnswer(2);
        button->Click();
        EXPECT_EQ(helpTopic, topic);
        EXPECT_FALSE(HasModalAnswer());
    }
}

// The description of a style that sets many formats (a heading's) is
// read whole under "Description".
TEST(EditStyleFrm, TheDescriptionOfAStyleWithManyFormatsFitsItsLabel) {
    TDoc doc(true);
    auto normal = std::make_unique<TStyle>(doc.Styles.get());
    normal->StoredName = normal->DisplayName = "Normal";
    doc.Styles->Add(std::move(normal));
    TStyle style(doc.Styles.get(), *doc.Styles->Get(0));
    style.StoredName = style.DisplayName = "Heading 1";
    // Character sizes are in half points, so 28 is 14 pt. Each format set here adds to the
    // description, which is how the text grows long enough for the check to mean something.
    style.CharFormat[csSize] = 28;
    style.CharFormat[csBold] = 1;
    style.CharFormat[csItalic] = 1;
    style.CharFormat[csColor] = 0x915F36;
    style.CharFormat[csUnderline] = 1;
    style.ParFormat[psSpaceBefore] = 480;
    style.ParFormat[psSpaceAfter] = 120;
    style.ParFormat[psLeftIndent] = 720;
    style.ParFormat[psKeepWithNext] = 1;
    style.ParFormat[psKeepTogether] = 1;
    style.ParFormat[psOutlineLevel] = 1;
    TEditStyleForm form(style, 0, 0);
    const AnsiString& text = form.DescStrLbl.Caption();
    // Guards the next check: a short description would fit in nearly any label and prove nothing
    // about a style with many formats.
    ASSERT_GT(text.size(), 200u) << text;
    EXPECT_LE(TLabel::MeasureText(text, form.DescStrLbl.Width()).cy, form.DescStrLbl.Height()) << text;
}

// Swaps a fresh tab manager in for the global one while a test runs. The old pointer is saved in
// the initialiser, before the body overwrites it. The destructor's body puts it back before the
// member tabs is destroyed, so the global never points at a dead manager, even when an ASSERT
// leaves the test early.
struct TStyleTabs {
    TStyleTabs() : previous(TabManager) { TabManager = &tabs; }
    ~TStyleTabs() {
        TabManager = previous;
        ClearModalAnswers();
    }
    TTabManager tabs;
    TTabManager* previous;
};

TEST(EditStyleFrm, TheTabsButtonGivesTheStyleItsOwnStopsOrLeavesThemToItsBase) {
    TStyleTabs scope;
    TTabTable own;
    own.AddTab(MakeTabStop(720, tkLeft, 0));
    // A table index has meaning only in the manager that gave it, so the scope above must exist
    // before this call and stay alive while the forms run.
    const Integer ownIndex = scope.tabs.GetTableIndex(own);
    TTabTable right;
    right.AddTab(MakeTabStop(1440, tkRight, 0));
    // Slot is the style's tab table before the dialog and Slot2 the one expected after it. Act
    // runs inside the open dialog and OpensWith lists the stops the dialog must show before Act
    // changes them.
    struct Case {
        const char* What;
        Integer Slot;  // the style's tab table
        std::function<void(TEditTabsForm&)> Act;
        int Answer;
        std::vector<Cardinal> OpensWith;
        Integer Slot2;
    };
    // Slot2 of the first case is registered before the dialog runs, so the test relies on equal
    // tables sharing one index. The last two cases make the same edit and differ only in the
    // answer: 1 turns ownIndex into UndefinedAttr, 2 keeps ownIndex.
    const Case cases[] = {
        {"an inherited style takes a stop", UndefinedAttr,
         [](TEditTabsForm& f) { f.Table.AddTab(MakeTabStop(1440, tkRight, 0)); }, 1, {},
         scope.tabs.GetTableIndex(right)},
        {"clearing the stops leaves them to the base", ownIndex, [](TEditTabsForm& f) { f.Table.Clear(); }, 1,
         own.Stops(), UndefinedAttr},
        {"cancelled", ownIndex, [](TEditTabsForm& f) { f.Table.Clear(); }, 2, own.Stops(), ownIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        doc.DefaultTabInterval = 567;
        TStyleList styles(&doc);
        styles.Add(std::make_unique<TStyle>(&styles));
        styles[0]->StoredName = styles[0]->DisplayName = "Normal";
        TStyle copy(&styles, *styles[0]);
        copy.ParFormat[psTabTable] = c.Slot;
        TEditStyleForm form(copy, 0, 0);
        std::vector<Cardinal> opened;
        Integer width = 0;
        // The ASSERT in this hook leaves only the lambda, not the test. With the wrong window,
        // width stays 0 and the check against 567 below fails as well.
        OnNextModalForm([&](HWND wnd) {
            auto* tabs = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(tabs, nullptr);
            EXPECT_FALSE(tabs->DefTabStopUpDnEdt.Visible()) << "a style has no default width";
            opened = tabs->Table.Stops();
            // The dialog still receives the document's default interval although its box is
            // hidden. Starting width at 0 and the document at 567 shows that the value was passed
            // on.
            width = tabs->Data.DefaultTabWidth;
            c.Act(*tabs);
        });
        QueueModalAnswer(c.Answer);
        form.TabsBtn.Click();
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(opened, c.OpensWith);
        EXPECT_EQ(width, 567);
        // UndefinedAttr means the style sets no tab table of its own, so the base style's stops
        // apply. It is not the same as owning an empty table.
        EXPECT_EQ(copy.ParFormat[psTabTable], c.Slot2);
    }
}

// Styles "Normal", "Quote" and "Note"; the last two with the keys given.
void AddHotKeyStyles(TStyleList& list, Integer quoteKey, Integer noteKey) {
    // The elements of this braced list must share one type. The literal 0 makes the first a pair
    // with an int, so the loop compiles only while Integer is int.
    for (const auto& [name, key] : {std::pair{"Normal", 0}, std::pair{"Quote", quoteKey}, std::pair{"Note", noteKey}}) {
        auto style = std::make_unique<TStyle>(&list);
        style->StoredName = style->DisplayName = name;
        // Count is read before the style is added, so the first style gets -1, no base, and the
        // later ones get 0, the index of "Normal".
        style->BaseStyle = list.Count() == 0 ? -1 : 0;
        style->HotKey = key;
        list.Add(std::move(style));
    }
}

TEST(EditStyleListFrm, TwoStylesSharingAHotKeyPassOKOnlyWhenTheUserIgnoresIt) {
    struct Case {
        const char* What;
        Integer NoteKey;
        int Answer;  // to the warning; -1 no warning
        int Result;
    };
    // "Quote" has the key 0x5103 in each case. It reads as Alt+Shift+Q in the warning: 0x51 is the
    // letter Q and the low byte 03 holds the modifiers. 0x5203 keeps the modifiers but changes the
    // letter to R, so it does not clash.
    const Case cases[] = {
        {"different keys", 0x5203, -1, 1},
        {"a shared key ignored", 0x5103, MessageDlgButtonResult(6), 1},
        {"a shared key, cancelled", 0x5103, MessageDlgButtonResult(3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        TFormatStyleListInfo info;
        info.NewStyles = std::make_unique<TStyleList>(&doc);
        AddHotKeyStyles(*info.NewStyles, 0x5103, c.NoteKey);
        TEditStyleListForm form(info);
        // The text outlives a case. Without clearing it, the warning from an earlier case could be
        // taken for one shown now, and a case that expects no warning compares with an empty text.
        MessageDlgInfo.Text.clear();
        if (c.Answer >= 0) QueueModalAnswer(c.Answer);
        // Stands in for a click on the first button, OK: the handler is called directly, with the
        // button's index set first. ModalResult then tells the outcome, where 1 closes the dialog
        // and 0 leaves it open.
        form.Buttons->LastClicked = 0;
        form.DlgButtonClick(form);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(form.ModalResult, c.Result);
        EXPECT_EQ(MessageDlgInfo.Text,
                  c.Answer < 0 ? AnsiString() : AnsiString("Styles \"Quote\" and \"Note\" have same hot key (Alt+Shift+Q)."));
    }
    ClearModalAnswers();
}

// Whatever changes a document's list definition in place while a style
// dialog is open (the list dialog serving a style may) is put back when the
// dialog is cancelled; after the Style dialog's OK the request carries the
// changed definition, for the style-list operation to make the change
// undoably.
TEST(EditStyleListFrm, ListDefinitionsChangedInPlaceGoBackWhateverTheOutcome) {
    struct Case {
        const char* What;
        bool StyleList;  // the Style dialog, else the style editor
        int Answer;
        bool Result;
    };
    const Case cases[] = {
        {"the Style dialog cancelled", true, 2, false},
        {"the Style dialog confirmed", true, 1, true},
        {"the style editor cancelled", false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        TAutoList* first = AddList(doc);
        TAutoList* second = AddList(doc);
        // A copy by value, taken before the hook runs. The pointer first would show the changed
        // levels too and could not serve as the reference.
        const TAutoList original = *first;
        // Changes the live definition through the document's own object while the dialog is open.
        // The second list is left alone, so that the request can be checked for naming just the
        // changed one.
        OnNextModalForm([&](HWND) {
            first->Levels[2].Start = 9;
            first->Levels[2].LegalNumbering = 1;
        });
        QueueModalAnswer(c.Answer);
        TFormatStyleListInfo info;
        bool result = false;
        if (c.StyleList) {
            result = ExecuteStyleListDialog(doc, info);
        } else {
            TStyleList styles(&doc);
            styles.Add(std::make_unique<TStyle>(&styles));
            TStyle copy(&styles, *styles[0]);
            result = ExecuteEditStyleDialog(copy, 0, 0);
        }
        EXPECT_EQ(result, c.Result);
        EXPECT_TRUE(doc.Lists[0]->SameAs(original, 0)) << "the document's definition is as it was";
        // The contents must go back into the same object. Replacing the list with an equal one
        // would pass the comparison above but leave pointers such as first dangling.
        EXPECT_EQ(doc.Lists[0], first);
        EXPECT_EQ(doc.Lists[1], second);
        if (c.Result) {
            ASSERT_NE(info.Lists, nullptr);
            // The request's lists run parallel to the document's: entry i belongs to list i, and
            // null means no change. Here entry 0 carries the new start 9 and entry 1 is null, yet
            // the count is still 2.
            ASSERT_EQ(info.Lists->Count(), 2);
            ASSERT_NE(info.Lists->Get(0), nullptr);
            EXPECT_EQ(info.Lists->Get(0)->Levels[2].Start, 9);
            EXPECT_EQ(info.Lists->Get(0)->Levels[2].LegalNumbering, 1);
            EXPECT_EQ(info.Lists->Get(1), nullptr) << "an unchanged definition stays";
        } else {
            EXPECT_EQ(info.Lists, nullptr);
        }
    }
}

// The style editor's List... button: associated with the list another
// style uses, the style takes that list and no list is added.
TEST(EditStyleFrm, AStyleAssociatedWithAnotherStylesListTakesThatList) {
    TDoc doc(true);
    TAutoList* shared = AddList(doc);
    TStyleList styles(&doc);
    for (const char* name : {"Normal", "Heading 1"}) {
        auto style = std::make_unique<TStyle>(&styles);
        style->StoredName = style->DisplayName = name;
        styles.Add(std::move(style));
    }
    // A style refers to its list by handle, not by its position in the document, and the level is
    // kept in a separate attribute counted from 0.
    styles[1]->ParFormat[psList] = Integer(shared->Handle());
    styles[1]->ParFormat[psListLevel] = 0;
    TStyle copy(&styles, *styles[0]);
    TEditStyleForm form(copy, 0, 0);
    // The order matters: the style lists must be showing before item 0 can stand for the list
    // "Heading 1" uses, and the level is chosen once the style is associated. Level 3 differs from
    // the heading's 0, so the result cannot have been copied from that style.
    OnNextModalForm([&](HWND wnd) {
        auto* lists = dynamic_cast<TListForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(lists, nullptr);
        lists->ShowStyleLists(true);
        lists->LstBx.SetItemIndex(0);
        lists->AssociateStyle();
        lists->ChooseLevel(3);
    });
    // This path uses up two modal answers. With only one window shown, the second answer would
    // remain and the check after the click would fail.
    QueueModalAnswer(1);
    QueueModalAnswer(1);
    form.ListBtn.Click();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(copy.ParFormat[psList], Integer(shared->Handle()));
    EXPECT_EQ(copy.ParFormat[psListLevel], 3);
    EXPECT_EQ(doc.Lists.Count(), 1) << "no list added";
    ClearModalAnswers();
}

TEST(EditStyleFrm, TheHotKeyBoxRefusesKeysOthersHaveUnlessTheUserTakesThem) {
    constexpr Integer ctrlAltQ = MakeKeyCode(hkCtrl | hkAlt, 'Q');
    constexpr Integer boldKey = MakeKeyCode(hkCtrl, 'B');
    constexpr Integer quoteKey = MakeKeyCode(hkCtrl | hkAlt, 'U');
    constexpr Integer paletteKey = MakeKeyCode(hkCtrl | hkAlt, 'P');
    TFormatPalette& palette = GetFormatPalette();
    // Palette items are counted from 1, so this guards the access below. It stands before any
    // shared state is changed, so leaving here needs no clean-up.
    ASSERT_GE(palette.Count(), 1);
    TStyle& paletteFormat = palette.Item(1);
    const bool paletteCustomised = palette.Customised;
    const THotKeyServices saved = HotKeyServices();
    std::vector<Integer> taken;
    // An empty name means that no command owns the key. Only Ctrl+B has an owner here, which keeps
    // the outcome independent of the program's real commands.
    HotKeyServices().KeyOwnerName = [](Integer key) { return key == boldKey ? AnsiString("Bold") : AnsiString(); };
    HotKeyServices().TakeKeyFromOwner = [&taken](Integer key) { taken.push_back(key); };
    struct Case {
        const char* What;
        Integer Key;
        std::vector<int> Answers;  // to the messages
        int Result;
        Integer StyleKey;          // the style's key afterwards
        const char* Message;
    };
    // "Note" starts with no key, so each refusal must end with key 0 and result 0. A null message
    // is not compared through the table: the palette's text contains the format's stored name and
    // is built in the loop instead.
    const Case cases[] = {
        {"a free key", ctrlAltQ, {}, 1, ctrlAltQ, ""},
        {"no key", 0, {}, 1, 0, ""},
        {"a reserved key", MakeKeyCode(hkCtrl, 0x75), {1}, 0, 0,
         "The \"Ctrl+F6\" hot key is reserved. Please choose another hot key."},
        {"another style's key", quoteKey, {1}, 0, 0,
         "The \"Ctrl+Alt+U\" hot key is already assigned to style \"Quote\" in the style list."},
        {"a command's key kept there", boldKey, {IDNO}, 0, 0,
         "The \"Ctrl+B\" hot key is already assigned to the \"Bold\" command.\rWould you like to reassign this hot "
         "key to style \"Note\"?"},
        {"a command's key taken", boldKey, {IDYES}, 1, boldKey, nullptr},
        {"a palette format's key kept there", paletteKey, {IDNO}, 0, 0, nullptr},
        {"a palette format's key taken", paletteKey, {IDYES}, 1, paletteKey, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        taken.clear();
        // Set again for each case, because taking the key clears it to 0 and the next case would
        // find no clash.
        paletteFormat.HotKey = paletteKey;
        TDoc doc(true);
        TStyleList list(&doc);
        AddHotKeyStyles(list, quoteKey, 0);
        TStyle copy(&list, *list[2]);
        // The copy is a separate object, so the form is also told its position in the list, 2. The
        // clash with "Quote" comes from the entry at position 1.
        TEditStyleForm form(copy, 2, 0);
        form.HotKey.SetHotKey(c.Key);
        MessageDlgInfo.Text.clear();
        for (int answer : c.Answers) QueueModalAnswer(answer);
        form.Buttons->LastClicked = 0;
        form.DlgButtonClick(form);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(form.ModalResult, c.Result);
        EXPECT_EQ(copy.HotKey, c.StyleKey);
        EXPECT_EQ(form.HotKey.HotKey(), c.StyleKey) << "a refused key gives the box the style's first key back";
        if (c.Message) {
            EXPECT_EQ(MessageDlgInfo.Text, c.Message);
        }
        // The owner service is called for a command's key only, and only after the user agrees.
        // Taking Ctrl+Alt+P also ends with result 1, but taken stays empty because the palette
        // format is cleared directly.
        EXPECT_EQ(taken, c.Result == 1 && c.Key == boldKey ? std::vector<Integer>{boldKey} : std::vector<Integer>{});
        if (c.Key == paletteKey) {
            EXPECT_EQ(MessageDlgInfo.Text,
                      "The \"Ctrl+Alt+P\" hot key is already assigned to the \"Format Palette item (" +
                          paletteFormat.StoredName + ")\" command.\rWould you like to reassign this hot key to style "
                          "\"Note\"?");
            EXPECT_EQ(paletteFormat.HotKey, c.Result == 1 ? 0 : paletteKey) << "taking the key clears the format's";
        }
    }
    paletteFormat.HotKey = 0;
    palette.Customised = paletteCustomised;
    // The replaced services hold a reference to the local vector taken, so they must be gone
    // before the test returns. The loop above uses only EXPECT checks, which do not return early,
    // so this line is reached after a failed check too.
    HotKeyServices() = saved;
    ClearModalAnswers();
}

// Normal <- Heading 1 <- Heading 2 <- Heading 3, Normal <- Body Text,
// Normal <- Quote (stored as "Citation").
void AddHeadingStyles(TStyleList& list) {
    // A row's position becomes the style's index in the list, and Base refers to those indexes:
    // "Heading 3" is 3 with base 2, "Body Text" is 4. Reordering rows would break the tests that
    // use these numbers. "Quote" has a different stored name so that a clash with either name can
    // be tested.
    const struct {
        const char* Name;
        const char* Stored;
        Integer BuiltIn, Base;
    } specs[] = {{"Normal", "Normal", 0, -1},          {"Heading 1", "Heading 1", 1, 0}, {"Heading 2", "Heading 2", 2, 1},
                 {"Heading 3", "Heading 3", 3, 2},     {"Body Text", "Body Text", -1, 0}, {"Quote", "Citation", -1, 0}};
    for (const auto& s : specs) {
        auto style = std::make_unique<TStyle>(&list);
        style->DisplayName = s.Name;
        style->StoredName = s.Stored;
        style->BuiltInId = s.BuiltIn;
        style->BaseStyle = s.Base;
        list.Add(std::move(style));
    }
}

// OK refuses a blank name, one of 256 characters and another style's name
// or stored name in any case, each with its message, and keeps the dialog
// open; 255 characters and the style's own name pass.
TEST(EditStyleFrm, OKRefusesANameTheListCannotTake) {
    // Each case edits "Body Text", index 4, so the search for a duplicate has to pass over that
    // entry for its own name to be accepted. For a clash with a stored name, the message gives the
    // typed name followed by the holder's display name, as in "CITATION(Quote)".
    const struct {
        const char* What;
        AnsiString Name;
        const char* Message;  // nullptr: accepted
    } cases[] = {
        {"blank", "", "Style name cannot be blank."},
        {"255 characters", AnsiString(255, 'x'), nullptr},
        {"256 characters", AnsiString(256, 'x'), "Style name cannot be longer than 255 characters."},
        {"another style's name in other letters", "heading 2",
         "Style \"heading 2\" is already present in the style list."},
        {"another style's stored name", "CITATION", "Style \"CITATION(Quote)\" is already present in the style list."},
        {"its own name", "Body Text", nullptr},
        {"a new name", "Body Copy", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        TStyleList list(&doc);
        AddHeadingStyles(list);
        TStyle copy(&list, *list[4]);
        TEditStyleForm form(copy, 4, 0);
        form.StyleNameEdt.SetText(c.Name);
        // The box writes to the copy as soon as its text changes, even a name OK will refuse. The
        // checks on OK therefore decide whether the dialog may close, not whether the copy
        // changes.
        EXPECT_EQ(copy.DisplayName, c.Name) << "the name box names the style";
        MessageDlgInfo.Text.clear();
        // Queued only when a message is due: an answer left over from an accepted name would fail
        // the check below and could answer a later window.
        if (c.Message) QueueModalAnswer(1);
        form.Buttons->LastClicked = 0;
        form.DlgButtonClick(form);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(form.ModalResult, c.Message ? 0 : 1);
        EXPECT_EQ(MessageDlgInfo.Text, c.Message ? c.Message : "");
    }
    ClearModalAnswers();
}

// A document keeps its style names in its code page: a name with accented
// letters shows as those letters in the box, and one typed there is kept in
// the code page, so the writers save it as typed.
TEST(EditStyleFrm, ANameWithAccentedLettersIsShownAndKeptInTheDocumentsCodePage) {
    TDoc doc(true);
    TStyleList list(&doc);
    AddHeadingStyles(list);
    TStyle copy(&list, *list[4]);
    copy.DisplayName = "\xDC" "berschrift";
    TEditStyleForm form(copy, 4, 0);
    EXPECT_EQ(form.StyleNameEdt.GetWideText(), u"\u00DCberschrift");
    form.StyleNameEdt.SetWideText(u"Gr\u00F6\u00DFe \u00E9t\u00E9");
    EXPECT_EQ(copy.DisplayName, "Gr\xF6\xDF" "e \xE9t\xE9");
    // Only the display name was changed above, so the stored name was still "Body Text" until the
    // box was edited. Equality here shows that typing sets both names.
    EXPECT_EQ(copy.StoredName, copy.DisplayName);
}

// The base box offers every other style; a style derived from the edited
// one is refused with its message (the chain would loop), any other is
// taken. The default style has no base to choose, and a built-in style's
// name changes only when the caller allows it.
TEST(EditStyleFrm, TheBaseBoxRefusesAStyleDerivedFromTheEditedOne) {
    // Edited, Chosen and Base are list indexes, and Base is the one expected afterwards. Choosing
    // 3 for style 1 follows 3, 2, 1 and meets the edited style, so base 0 stays. Choosing 4 for
    // style 3 follows 4, 0 and ends, so 4 is taken.
    const struct {
        const char* What;
        Integer Edited, Chosen, Base;
        const char* Message;
    } cases[] = {
        {"a grandchild", 1, 3, 0,
         "Style \"Heading 3\" is derived from style \"Heading 1\" and cannot be specified as base style for style "
         "\"Heading 1\"."},
        {"a child", 1, 2, 0,
         "Style \"Heading 2\" is derived from style \"Heading 1\" and cannot be specified as base style for style "
         "\"Heading 1\"."},
        {"the parent's parent", 2, 0, 0, nullptr},
        {"a style of another branch", 3, 4, 4, nullptr},
        {"no base", 4, -1, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        TStyleList list(&doc);
        AddHeadingStyles(list);
        TStyle copy(&list, *list[c.Edited]);
        TEditStyleForm form(copy, c.Edited, 0);
        // Holds a position in the box, while Object gives the style index at that position. The
        // two must not be mixed: the "no base" entry has the object -1 but a valid position.
        int item = -1;
        for (int i = 0; i < form.BasedOnCmbBx.Count(); ++i) {
            EXPECT_NE(form.BasedOnCmbBx.Object(i), c.Edited) << "not itself";
            if (form.BasedOnCmbBx.Object(i) == c.Chosen) item = i;
        }
        ASSERT_GE(item, 0);
        MessageDlgInfo.Text.clear();
        if (c.Message) QueueModalAnswer(1);
        form.BasedOnCmbBx.SetItemIndex(item);
        // The handler works on the selected item, so the selection is set first. After a refusal
        // it has to move the selection back as well, which the last check of the loop verifies.
        form.BasedOnCmbBx.OnChange(form.BasedOnCmbBx);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(MessageDlgInfo.Text, c.Message ? c.Message : "");
        EXPECT_EQ(copy.BaseStyle, c.Base);
        EXPECT_EQ(form.BasedOnCmbBx.Object(form.BasedOnCmbBx.ItemIndex()), c.Base) << "the box shows the base kept";
    }
    ClearModalAnswers();

    TDoc doc(true);
    TStyleList list(&doc);
    AddHeadingStyles(list);
    // Style 1 appears twice to show the flag alone unlocking a built-in name. Style 4 has the
    // built-in id -1, so its name is open without the flag. These forms are only built and never
    // confirmed, so one list serves all the cases.
    const struct {
        Integer Edited;
        Byte Flags;
        bool Base, Name;
    } boxes[] = {{0, 0, false, false}, {1, 0, true, false}, {1, esNameEditable, true, true}, {4, 0, true, true}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(list[b.Edited]->DisplayName);
        TStyle copy(&list, *list[b.Edited]);
        TEditStyleForm form(copy, b.Edited, b.Flags);
        EXPECT_EQ(form.BasedOnCmbBx.Enabled(), b.Base);
        EXPECT_EQ(form.StyleNameEdt.Enabled(), b.Name);
    }
}

}  // namespace
