// The hot-key dialogs on the program's hot-key manager: "Hot Keys" gives a
// command or a value a key (asking before it takes one from another
// owner), removes and restores keys, and Cancel puts every table back;
// "Hot Key" refuses reserved keys and asks before taking a used one;
// "Assigned Hot Keys" lists the keys in use.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/hotkeys/AssignedHotKeysForm.h"
#include "commands/hotkeys/HotKeyForm.h"
#include "commands/hotkeys/HotKeysFrm.h"
#include "commands/toolbars/ToolbarImages.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/TextCompare.h"

namespace {

// The tests count on Ctrl+B being Bold's single default key and Ctrl+I Italic's; they compare
// whole key lists with these values after a restore.
constexpr Integer BoldCommand = 12120;
constexpr Integer ItalicCommand = 12140;
constexpr Integer BoldKey = MakeKeyCode(hkCtrl, 'B');
constexpr Integer ItalicKey = MakeKeyCode(hkCtrl, 'I');
// The two keys that no command may own when a test starts: after a restore the tests expect -1 as
// the owner of CtrlAltJ, and an owner at the start would bring up a question for which no answer
// is queued.
constexpr Integer CtrlAltJ = MakeKeyCode(hkCtrl | hkAlt, 'J');
constexpr Integer CtrlAltM = MakeKeyCode(hkCtrl | hkAlt, 'M');
// The Win32 message box results for the two buttons, given to QueueModalAnswer to answer a
// question before it is asked.
constexpr int Yes = 6;
constexpr int No = 7;

// Keeps the program's key tables and puts them back.
struct TKeyTablesFixture : testing::Test {
    // The program has one manager, and the dialogs change its tables, so the checks made through
    // this reference see what a dialog did. It must stay the first member, since the copies below
    // are initialized through it.
    THotKeyManager& keys = GetHotKeyManager();
    std::vector<Byte> overrides = keys.Overrides();
    decltype(THotKeyManager::ComplexHotKeys) complex = keys.ComplexHotKeys;
    std::vector<AnsiString> symbols = keys.SymbolHotKeys;
    ~TKeyTablesFixture() override {
        // Runs after each test body, failed or not, so that keys given in one test are not taken
        // keys in the next one.
        keys.LoadOverrides(overrides);
        keys.ComplexHotKeys = complex;
        keys.SymbolHotKeys = symbols;
        // A test that stopped early may leave answers queued, and the next test's first dialog
        // would take them.
        ClearModalAnswers();
    }
    // Chooses a category row by its text and a command or value by its id
    // or its text.
    static void Choose(THotKeysFrm& form, const char* category) {
        // If no row has the text, the selection stays where it was, so a mistyped category shows
        // up only in the checks that follow.
        for (int row = 0; row < form.CatLstBx.Count(); ++row)
            if (form.CatLstBx.Item(row) == category) form.CatLstBx.SetItemIndex(row);
        // Selecting a row from code is followed by the form's own handler, called by hand. This
        // has to come before ChooseItem, which searches the rows of the chosen category.
        form.CategoryChosen();
    }
    // With a text given, the command id is not looked at; values such as "24 pt" are found that
    // way, with 0 passed as the id. Without a text, the id is compared with the row's object.
    static void ChooseItem(THotKeysFrm& form, std::intptr_t command, const char* text = nullptr) {
        for (int row = 0; row < form.CmdLstBx.Count(); ++row)
            if (text ? form.CmdLstBx.Item(row) == text : form.CmdLstBx.Object(row) == command)
                form.CmdLstBx.SetItemIndex(row);
        form.CommandChosen();
    }
};

// Follows the button states as well as the tables: Assign is enabled for a key the command lacks,
// Restore once its keys differ from the defaults.
TEST_F(TKeyTablesFixture, AssignGivesTheCommandTheKeyAndRestoreTakesItBack) {
    THotKeysFrm form;
    Choose(form, "Font");
    ChooseItem(form, BoldCommand);
    ASSERT_EQ(form.ChosenCommand(), BoldCommand);
    EXPECT_EQ(form.AssignedLstBx.Item(0), "Ctrl+B");
    EXPECT_EQ(form.OriginalLstBx.Item(0), "Ctrl+B");
    EXPECT_FALSE(form.RestoreBtn.Enabled()) << "the keys are the defaults";
    form.HotKey.SetHotKey(BoldKey);
    EXPECT_FALSE(form.AssignBtn.Enabled()) << "the command has the key already";
    form.HotKey.SetHotKey(CtrlAltJ);
    EXPECT_TRUE(form.AssignBtn.Enabled());
    form.Assign();
    EXPECT_EQ(keys.FindCommandByKey(CtrlAltJ), BoldCommand);
    // Ctrl+B is still there beside Ctrl+Alt+J: assigning adds a key to a command and does not
    // replace the one it had.
    EXPECT_EQ(form.AssignedLstBx.Count(), 2);
    EXPECT_TRUE(form.RestoreBtn.Enabled());
    EXPECT_EQ(form.HotKey.HotKey(), 0) << "the box is emptied";
    form.RestoreOriginal();
    EXPECT_EQ(keys.FindCommandByKey(CtrlAltJ), -1);
    // The whole list is compared, so a default key lost or doubled by the restore would fail here
    // too.
    EXPECT_EQ(keys.GetKeysOfCommand(BoldCommand), std::vector<Integer>{BoldKey});
}

TEST_F(TKeyTablesFixture, AKeyAnotherCommandHasIsTakenOnlyOnYes) {
    THotKeysFrm form;
    Choose(form, "Font");
    ChooseItem(form, ItalicCommand);
    // No has to come before Yes. After Yes the key is Italic's already, and a second round would
    // have no other owner to ask about.
    for (const Integer answer : {No, Yes}) {
        form.HotKey.SetHotKey(BoldKey);
        QueueModalAnswer(answer);
        form.Assign();
        // The queue is emptied only by a dialog that takes the answer, so an empty queue proves
        // that the question came up.
        EXPECT_FALSE(HasModalAnswer()) << "the question was asked";
        EXPECT_EQ(keys.FindCommandByKey(BoldKey), answer == Yes ? ItalicCommand : BoldCommand);
    }
    EXPECT_TRUE(keys.GetKeysOfCommand(BoldCommand).empty());
    // Restoring Bold's keys takes Ctrl+B back from Italic.
    ChooseItem(form, BoldCommand);
    // No answer is queued for this call: a restore takes the default key from its present owner
    // without asking.
    form.RestoreOriginal();
    EXPECT_EQ(keys.FindCommandByKey(BoldKey), BoldCommand);
    EXPECT_EQ(keys.GetKeysOfCommand(ItalicCommand), std::vector<Integer>{ItalicKey});
}

TEST_F(TKeyTablesFixture, RemoveAndRestoreAll) {
    THotKeysFrm form;
    Choose(form, "Font");
    ChooseItem(form, BoldCommand);
    // The test selects no row in the assigned list, so this removes the key of the row the form
    // itself selected.
    form.RemoveKey();
    EXPECT_EQ(keys.FindCommandByKey(BoldKey), -1);
    // A command without keys shows a placeholder row, and the list is disabled so that the
    // placeholder cannot be chosen as a key.
    EXPECT_EQ(form.AssignedLstBx.Item(0), "(None)");
    EXPECT_FALSE(form.AssignedLstBx.Enabled());
    // The same call is made twice with different answers; No must leave Bold without its key, or
    // the check after Yes would prove nothing.
    QueueModalAnswer(No);
    form.RestoreAll();
    EXPECT_EQ(keys.FindCommandByKey(BoldKey), -1);
    QueueModalAnswer(Yes);
    form.RestoreAll();
    EXPECT_EQ(keys.FindCommandByKey(BoldKey), BoldCommand);
}

TEST_F(TKeyTablesFixture, AValueGetsOneKeyThatRunsItsValue) {
    THotKeysFrm form;
    Choose(form, "Font Sizes");
    // The size is 24 points and is stored as 24 * 2 = 48, the text under which the key is looked
    // up below.
    ChooseItem(form, 0, "24 pt");
    ASSERT_EQ(form.ChosenValue(), "48") << "sizes are kept in half-points";
    form.HotKey.SetHotKey(CtrlAltJ);
    form.Assign();
    // Index 1 of the complex tables holds the font sizes, as the owner name checked below
    // confirms.
    EXPECT_EQ(keys.FindComplexHotKey(1, "48"), CtrlAltJ);
    form.HotKey.SetHotKey(CtrlAltM);
    form.Assign();
    // A value holds one key, unlike a command, which collected two in the first test. The count of
    // 1 also relies on no other font size having a key when the test starts.
    EXPECT_EQ(keys.ComplexHotKeys[1].size(), 1u) << "the value's line is replaced";
    EXPECT_EQ(keys.KeyOwnerName(CtrlAltM), "Font size (24 pt)");
    form.RemoveKey();
    EXPECT_TRUE(keys.ComplexHotKeys[1].empty());
}

TEST_F(TKeyTablesFixture, AKeyASymbolHasIsTakenFromItOnYesAndLeavesTheReport) {
    keys.SetSymbolHotKey(169, "Arial", CtrlAltJ);
    // The report lines are built anew at each call, so the same lambda shows the state before and
    // after the assignment.
    auto listed = [] {
        for (const auto& line : TAssignedHotKeysForm::ReportLines())
            if (line.Text == "Ctrl+Alt+J\t'Arial' symbol #169") return true;
        return false;
    };
    EXPECT_TRUE(listed());
    THotKeysFrm form;
    Choose(form, "Font");
    ChooseItem(form, BoldCommand);
    form.HotKey.SetHotKey(CtrlAltJ);
    QueueModalAnswer(Yes);
    form.Assign();
    // No key is 0 here, while a key without a command gives -1 from FindCommandByKey.
    EXPECT_EQ(keys.FindSymbolHotKey(169, "Arial"), 0);
    EXPECT_EQ(keys.FindCommandByKey(CtrlAltJ), BoldCommand);
    EXPECT_FALSE(listed());
}

TEST_F(TKeyTablesFixture, AllCommandsListsEachCommandOnceSortedWithoutValueCommands) {
    THotKeysFrm form;
    Choose(form, "All Commands");
    // A nearly empty list would pass the loop below without testing anything, so a good number of
    // rows is required first.
    ASSERT_GT(form.CmdLstBx.Count(), 100);
    std::set<std::intptr_t> seen;
    for (int row = 0; row < form.CmdLstBx.Count(); ++row) {
        const std::intptr_t id = form.CmdLstBx.Object(row);
        // insert reports false in its second member when the id was seen in an earlier row.
        EXPECT_TRUE(seen.insert(id).second) << id;
        EXPECT_LT(id, 200000);
        if (row > 0) {
            // Equal names are allowed next to each other; only a name that sorts before its
            // predecessor fails.
            EXPECT_LE(CompareText(form.CmdLstBx.Item(row - 1), form.CmdLstBx.Item(row)), 0);
        }
    }
    std::vector<AnsiString> categories;
    for (int row = 0; row < form.CatLstBx.Count(); ++row) categories.push_back(form.CatLstBx.Item(row));
    EXPECT_EQ(categories.size(), 32u);
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Custom 1"), 0);
    EXPECT_EQ(categories.back(), "Highlight Colors");
}

// A row of the command list drawn on white as the list draws it.
std::vector<COLORREF> DrawnRow(THotKeysFrm& form, std::intptr_t command) {
    // The search stops at Count when the command is not listed. That is reported with EXPECT,
    // because ASSERT cannot be used in a function that returns a value, and the drawing below is
    // then skipped, giving an all-white row.
    int row = 0;
    while (row < form.CmdLstBx.Count() && form.CmdLstBx.Object(row) != command) ++row;
    EXPECT_LT(row, form.CmdLstBx.Count()) << command << " is not listed";
    // The width of 300 must match the one the callers give to InkedColumns, which works out
    // columns from it.
    const RECT rect{0, 0, 300, form.CmdLstBx.ItemHeight};
    TBitmap bitmap;
    bitmap.SetSize(rect.right, rect.bottom);
    TCanvas& canvas = bitmap.Canvas();
    // White background and black text let InkedColumns count every pixel that is not pure white as
    // ink.
    canvas.Brush.Color = 0xFFFFFF;
    canvas.FillRect(rect);
    canvas.Font.Color = 0;
    // The list's draw handler is called directly on the bitmap, so the row is drawn without the
    // form being shown.
    if (row < form.CmdLstBx.Count()) form.CmdLstBx.OnDrawItem(form.CmdLstBx, canvas.Handle(), row, rect, false);
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row, so the one at x, y lands at y * 300 + x; InkedColumns depends
    // on this order.
    for (int y = 0; y < rect.bottom; ++y)
        for (int x = 0; x < rect.right; ++x) pixels.push_back(canvas.Pixel(x, y));
    return pixels;
}

// The columns in which the row has ink, from the first to the last.
std::pair<int, int> InkedColumns(const std::vector<COLORREF>& pixels, int width, int fromX, int toX) {
    // Both stay -1 when the range holds no ink, which is how the test recognizes a missing
    // picture.
    int first = -1, last = -1;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // With a width of 300, index 905 is row 3, column 5. The row is dropped, since only
        // columns matter.
        const int x = static_cast<int>(i) % width;
        // The range includes fromX but not toX, so two ranges that meet at pictureEnd share no
        // column.
        if (x < fromX || x >= toX || pixels[i] == 0xFFFFFF) continue;
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
    }
    return {first, last};
}

TEST_F(TKeyTablesFixture, CommandsAreListedWithTheirToolbarPictureBeforeTheirNames) {
    constexpr Integer Unpictured = 845;
    TBitmap probe;
    // The probes check the test's own assumption first: one command must have a toolbar picture
    // and the other none, or the comparison of the drawn rows would mean nothing.
    ASSERT_TRUE(CopyToolbarImage(BoldCommand, 20, probe));
    ASSERT_FALSE(CopyToolbarImage(Unpictured, 20, probe)) << "the command chosen without a picture has one";
    THotKeysFrm form;
    Choose(form, "All Commands");
    const std::vector<COLORREF> bold = DrawnRow(form, BoldCommand);
    const std::vector<COLORREF> plain = DrawnRow(form, Unpictured);
    // Left of the names: the picture's ink for Bold, nothing for the other.
    const int pad = ScaleDesign(4);
    // At a scale where ScaleDesign changes nothing, pad is 4 and the picture's place ends at 24,
    // so names may start from column 28.
    const int pictureEnd = pad + ScaleDesign(20);
    const auto boldPicture = InkedColumns(bold, 300, 0, pictureEnd);
    EXPECT_GE(boldPicture.first, pad) << "Bold is drawn without its picture";
    EXPECT_EQ(InkedColumns(plain, 300, 0, pictureEnd).first, -1);
    // Both names start after the picture's place.
    EXPECT_GE(InkedColumns(bold, 300, pictureEnd, 300).first, pictureEnd + pad);
    // Searched from column 0, so this also fails if the name of a command without a picture moves
    // left into the picture's place.
    EXPECT_GE(InkedColumns(plain, 300, 0, 300).first, pictureEnd + pad);
}

TEST_F(TKeyTablesFixture, OkWithAKeyNotAssignedAsksFirst) {
    THotKeysFrm form;
    Choose(form, "Font");
    ChooseItem(form, BoldCommand);
    // The key is only typed into the box and Assign is not called, so closing with OK would lose
    // it.
    form.HotKey.SetHotKey(CtrlAltJ);
    QueueModalAnswer(No);
    // The form passes itself as the sender. A new form's ModalResult is 0, and a value other than
    // 0 afterwards would mean that the dialog was closing.
    form.DlgButtonClick(form);
    EXPECT_EQ(form.ModalResult, 0) << "No keeps the dialog open";
}

TEST_F(TKeyTablesFixture, CancelPutsTheKeysBack) {
    bool assigned = false;
    // CustomizeHotKeys makes the form itself, so the test reaches it through its window when it
    // opens. A failed ASSERT leaves only this lambda, so the assigned flag tells the outer test
    // that the changes were really made.
    OnNextModalForm([&assigned](HWND wnd) {
        auto* form = dynamic_cast<THotKeysFrm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        Choose(*form, "Font");
        ChooseItem(*form, BoldCommand);
        form->HotKey.SetHotKey(CtrlAltJ);
        form->Assign();
        // A font color is given a key as well, because Cancel has to put back the tables of values
        // and not just the command overrides.
        Choose(*form, "Font Colors");
        form->HotKey.SetHotKey(CtrlAltM);
        form->Assign();
        assigned = GetHotKeyManager().FindCommandByKey(CtrlAltJ) == BoldCommand &&
                   GetHotKeyManager().FindComplexCommandByKey(CtrlAltM).Kind == 2;
    });
    // 2 is the Cancel result. It closes the dialog after the hook has made its assignments.
    QueueModalAnswer(2);
    CustomizeHotKeys();
    EXPECT_TRUE(assigned);
    EXPECT_EQ(keys.FindCommandByKey(CtrlAltJ), -1);
    // Compared with the fixture's copies, which were taken before the dialog opened.
    EXPECT_EQ(keys.Overrides(), overrides);
    EXPECT_EQ(keys.ComplexHotKeys, complex);
}

TEST_F(TKeyTablesFixture, TheHotKeyDialogRefusesReservedKeysAndAsksForUsedOnes) {
    // Answers holds one answer for each message the case must bring up, Result is the ModalResult
    // expected after OK, where 0 means still open, and BoldOwner is who has Ctrl+B afterwards.
    struct TCase {
        const char* What;
        Integer Code;
        std::vector<int> Answers;
        int Result;
        Integer BoldOwner;
    } cases[] = {
        {"a free key", CtrlAltJ, {}, 1, BoldCommand},
        {"a reserved key", MakeKeyCode(hkCtrl, 0x75), {1}, 0, BoldCommand},
        {"Bold's key, No", BoldKey, {No}, 0, BoldCommand},
        {"Bold's key, Yes", BoldKey, {Yes}, 1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Puts Bold back on its default keys before each case, so that a case which takes Ctrl+B
        // away does not affect a later one.
        keys.RemoveOverride(BoldCommand);
        THotKeyForm form(0, "'Arial' symbol #169", true);
        form.HotKey.SetHotKey(c.Code);
        for (int answer : c.Answers) QueueModalAnswer(answer);
        form.ModalResult = 0;
        form.DlgButtonClick(form);
        // Fails if a case showed fewer messages than it queued answers for.
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(form.ModalResult, c.Result);
        // After Yes the owner is -1: accepting the dialog takes the key from Bold but gives it to
        // no other command.
        EXPECT_EQ(keys.FindCommandByKey(BoldKey), c.BoldOwner);
    }
}

}  // namespace
