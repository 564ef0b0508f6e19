// The paragraph and list commands run through the command manager on a
// small document: the paragraph formats and lists after each, and undo
// giving back the document exactly.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "dialogs/format/EditTabFrm.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/text/CharSets.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/structure/ListTestSupport.h"

using namespace qrv::test;

namespace {

using TSlots = std::vector<Integer>;
using TPrepare = std::function<void(TCommandDocFixture&)>;

// Does nothing, so that rows without a setup step still hold a callable Prepare; calling an empty
// std::function would throw.
const TPrepare Nothing = [](TCommandDocFixture&) {};

// Each row gets a document of its own, is prepared, has paragraphs 0 and 1 selected and then runs
// one command. The third paragraph stays outside the selection, so its value in Expected shows
// that the command did not reach beyond it.
TEST(ParagraphCommands, FormatCommandsChangeTheSelectedParagraphsInOneStep) {
    struct TCase {
        const char* Name;
        TPrepare Prepare;  // before paragraphs 0 and 1 are selected
        Integer Id;
        int Slot;
        TSlots Expected;  // the slot of the three paragraphs afterwards
        // Stays -1 for rows that look at one slot only; the loop then skips the second comparison.
        int Slot2 = -1;
        TSlots Expected2{};
    };
    // Captures by value, because the returned function runs in the loop below, long after par,
    // slot and value have gone out of scope.
    const auto set = [](Integer par, int slot, Integer value) {
        return [=](TCommandDocFixture& d) { d.SetPar(par, slot, value); };
    };
    // The same for both paragraphs that will be selected, giving the command a uniform starting
    // value instead of a mixed one.
    const auto setBoth = [](int slot, Integer value) {
        return [=](TCommandDocFixture& d) { d.SetPar(0, slot, value), d.SetPar(1, slot, value); };
    };
    // The on/off commands remove a format only where the whole selection has it; over a mix they
    // set it everywhere. First line indent on {720, 0} gives {720, 720}, while {200, 200} becomes
    // {0, 0}, so removal does not depend on the 720 that the command itself sets. Stepping
    // commands work from the present value: a left indent of 720 goes down to 360, and a space
    // after of 100 less 60 leaves 40. Line spacing counts from 240 for single, so 1.5 lines is
    // 360.
    const std::vector<TCase> cases = {
        {"centre", Nothing, 9081, psAlignment, {1, 1, 0}},
        {"right", Nothing, 9082, psAlignment, {2, 2, 0}},
        {"justify over mixed alignments", set(0, psAlignment, 1), 9083, psAlignment, {3, 3, 0}},
        {"left on centred text", setBoth(psAlignment, 1), 9080, psAlignment, {0, 0, 0}},
        {"increase left indent", Nothing, 9100, psLeftIndent, {360, 360, 0}},
        {"decrease left indent", setBoth(psLeftIndent, 720), 9120, psLeftIndent, {360, 360, 0}},
        {"increase first line outdent hangs the first line", Nothing, 9140, psLeftIndent, {360, 360, 0}, psFirstIndent,
         {-360, -360, 0}},
        {"first line indent on none", Nothing, 9170, psFirstIndent, {720, 720, 0}},
        {"first line indent removed from a positive one", setBoth(psFirstIndent, 200), 9170, psFirstIndent, {0, 0, 0}},
        {"first line indent on a mixed one", set(0, psFirstIndent, 720), 9170, psFirstIndent, {720, 720, 0}},
        {"1.5 line spacing", Nothing, 9200, psLineSpacing, {360, 360, 240}, psLineSpacingMode, {1, 1, 1}},
        {"double line spacing", Nothing, 9220, psLineSpacing, {480, 480, 240}},
        {"single line spacing on exact spacing", [](TCommandDocFixture& d) {
             // Starts from a negative spacing in mode 0, so the command has to put back two slots:
             // 240 as the value and 1 as the mode. Checking the value alone would miss a mode left
             // at 0.
             for (Integer p : {0, 1}) d.SetPar(p, psLineSpacing, -300), d.SetPar(p, psLineSpacingMode, 0);
         }, 9180, psLineSpacing, {240, 240, 240}, psLineSpacingMode, {1, 1, 1}},
        {"space before added", Nothing, 9240, psSpaceBefore, {240, 240, 0}},
        {"space before removed", setBoth(psSpaceBefore, 240), 9240, psSpaceBefore, {0, 0, 0}},
        {"space after added", Nothing, 9243, psSpaceAfter, {240, 240, 0}},
        {"space before and after both added when one is there", setBoth(psSpaceBefore, 240), 9246, psSpaceAfter,
         {240, 240, 0}, psSpaceBefore, {240, 240, 0}},
        {"space before and after both removed", [](TCommandDocFixture& d) {
             // Both spaces are there on both paragraphs, the one state in these rows from which
             // 9246 removes. With only the space before present, as in the row above, it adds the
             // missing one instead.
             for (Integer p : {0, 1}) d.SetPar(p, psSpaceBefore, 240), d.SetPar(p, psSpaceAfter, 240);
         }, 9246, psSpaceAfter, {0, 0, 0}, psSpaceBefore, {0, 0, 0}},
        {"more space before", Nothing, 9251, psSpaceBefore, {60, 60, 0}},
        {"less space after", setBoth(psSpaceAfter, 100), 9255, psSpaceAfter, {40, 40, 0}},
        {"more space after", Nothing, 9256, psSpaceAfter, {60, 60, 0}},
        {"keep with next", Nothing, 9270, psKeepWithNext, {1, 1, 0}},
        {"keep with next off", setBoth(psKeepWithNext, 1), 9270, psKeepWithNext, {0, 0, 0}},
        {"keep with next on a mix", set(1, psKeepWithNext, 1), 9270, psKeepWithNext, {1, 1, 0}},
        {"keep lines together", Nothing, 9271, psKeepTogether, {1, 1, 0}},
        {"page break before", Nothing, 9272, psPageBreakBefore, {1, 1, 0}},
        {"widow control off", setBoth(psWidowControl, 1), 9273, psWidowControl, {0, 0, 0}},
        {"no space between paragraphs of one style", Nothing, 9274, psContextualSpacing, {1, 1, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new document for each row keeps formats and undo steps of one row out of the next.
        TCommandDocFixture d({"one", "two", "three"});
        c.Prepare(d);
        d.SelectPars(0, 1);
        d.RunAndReplay(c.Id);
        EXPECT_EQ(d.Slots(c.Slot), c.Expected);
        if (c.Slot2 >= 0) {
            EXPECT_EQ(d.Slots(c.Slot2), c.Expected2);
        }
    }
}

// The false passed to RunAndReplay says that no undo step is expected from the command.
TEST(ParagraphCommands, ACommandThatChangesNothingIsNoUndoStep) {
    // Single spacing and left alignment are there already, the margin stops
    // a decreased indent, and the paragraph dialog closed at once with OK
    // keeps every value.
    const Integer ids[] = {9180, 9080, 9120, 9160, 9000};
    for (Integer id : ids) {
        SCOPED_TRACE(id);
        TCommandDocFixture d({"one", "two"});
        d.SelectPars(0, 1);
        // Drops answers left in the queue, so that the check after the command speaks about this
        // run alone.
        ClearModalAnswers();
        if (id == 9000) QueueModalAnswer(1);
        d.RunAndReplay(id, false);
        // For 9000 this proves that the dialog really opened and took the queued answer; without
        // it, a command that did nothing at all would pass too.
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST(ParagraphCommands, WithoutASelectionTheCaretParagraphIsFormatted) {
    TCommandDocFixture d({"one", "two", "three"});
    d.Caret(1, 1);
    d.RunAndReplay(9081);
    EXPECT_EQ(d.Slots(psAlignment), (TSlots{0, 1, 0}));
    // The caret is not placed again, so this run also depends on the one before having left it in
    // paragraph 1.
    d.RunAndReplay(9100);
    EXPECT_EQ(d.Slots(psLeftIndent), (TSlots{0, 360, 0}));
}

// Format > Tabs: the Tabs dialog on the selection's stops and the
// document's default width, applied as one undo step; paragraphs with
// different stops keep theirs unless stops were set, and OK with nothing
// changed is no step.
TEST(ParagraphCommands, TheTabsCommandSetsStopsAndWidthInOneStep) {
    // Tab tables are looked up through the global TabManager, so a local one takes its place for
    // the test. The old pointer must be put back before this object goes out of scope, or the
    // global would point to a destroyed manager.
    TTabManager tabs;
    TTabManager* const previous = TabManager;
    TabManager = &tabs;
    // Registers a set of stops and returns its index, which is what a paragraph stores in
    // psTabTable. The comparisons below rely on equal stops getting the same index again, whether
    // they are registered here or by the command.
    const auto table = [&](std::vector<Cardinal> stops) {
        TTabTable t;
        for (Cardinal s : stops) t.AddTab(s);
        return tabs.GetTableIndex(t);
    };
    const Integer first = table({MakeTabStop(720, tkLeft, 0)});
    const Integer second = table({MakeTabStop(1440, tkRight, 1)});
    struct Case {
        const char* What;
        std::function<void(TEditTabsForm&)> Act;
        bool Changes;
        TSlots Tables;
        Integer Width;
    };
    // The stops that the third case adds in the dialog, registered beforehand so that the expected
    // index is known when the table of cases is built.
    const Integer both = table({MakeTabStop(720, tkLeft, 0), MakeTabStop(2880, tkDecimal, 0)});
    const Case cases[] = {
        {"OK with nothing changed", [](TEditTabsForm&) {}, false, {first, second, -1}, 720},
        {"a new width leaves the different stops", [](TEditTabsForm& f) { f.DefTabStopUpDnEdt.SetText("0.25"); },
         true, {first, second, -1}, 360},
        {"stops set go to every selected paragraph",
         [](TEditTabsForm& f) {
             f.Table.AddTab(MakeTabStop(720, tkLeft, 0));
             f.Table.AddTab(MakeTabStop(2880, tkDecimal, 0));
         },
         true, {both, both, -1}, 720},
    };
    const Byte unit = Options.General.Measurements;
    // The width typed into the dialog is read in the chosen unit: here "0.25" has to come out as
    // 360, a quarter of 1440. The option is global, so the old value is put back at the end.
    Options.General.Measurements = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TCommandDocFixture d({"one", "two", "three"});
        // The two selected paragraphs get different tables, which is the mixed state the dialog
        // has to deal with; the third has no stops, written as -1.
        d.SetPar(0, psTabTable, first);
        d.SetPar(1, psTabTable, second);
        d.SetPar(2, psTabTable, -1);
        d.SelectPars(0, 1);
        // Registered before the command runs, because the dialog is modal and the command does not
        // return until it is closed. Capturing c by reference is fine, as the handler runs while
        // this pass of the loop is still going. A failed ASSERT_NE leaves only the lambda, so the
        // test still reaches the lines that restore the globals.
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Table.Count(), 0) << "mixed stops show none";
            EXPECT_TRUE(form->DefTabStopUpDnEdt.Visible());
            c.Act(*form);
        });
        QueueModalAnswer(1);
        d.RunAndReplay(9280, c.Changes);
        EXPECT_EQ(d.Slots(psTabTable), c.Tables);
        // Compared in every case, so that stops set in the dialog are also shown to leave the
        // width at 720.
        EXPECT_EQ(d.doc->DefaultTabInterval, c.Width);
    }
    // One paragraph's stops are there to edit.
    TCommandDocFixture d({"one"});
    d.SetPar(0, psTabTable, second);
    d.Caret(0, 1);
    // With a single paragraph there is nothing mixed, so the dialog must open with that
    // paragraph's own stop, including its alignment and its leader value of 1.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Table.Stops(), std::vector<Cardinal>{MakeTabStop(1440, tkRight, 1)});
        form->DeleteTabStop();
    });
    QueueModalAnswer(1);
    d.RunAndReplay(9280);
    // With its only stop deleted, the paragraph must go back to -1 and not to the index of an
    // empty table.
    EXPECT_EQ(d.Slot(0, psTabTable), -1);
    Options.General.Measurements = unit;
    TabManager = previous;
}

TEST(ParagraphCommands, CopyAndPasteParagraphFormat) {
    TCommandDocFixture d({"one", "two", "three"});
    d.SetPar(0, psAlignment, 1);
    // A second attribute besides the alignment, to show that the whole paragraph format travels
    // and not just one slot.
    d.SetPar(0, psSpaceAfter, 120);
    d.Caret(0, 1);
    GetCommandManager().Execute(9020);
    // The copied format is held in a global, not in the document. Without it the paste below would
    // have nothing to apply, so the test stops here.
    ASSERT_TRUE(ParFormatClipboard.HasFormat);
    d.SelectPars(1, 2);
    d.RunAndReplay(9040);
    EXPECT_EQ(d.Slots(psAlignment), (TSlots{1, 1, 1}));
    EXPECT_EQ(d.Slots(psSpaceAfter), (TSlots{120, 120, 120}));
    // Clears the flag so that later tests do not find a format ready to paste.
    ParFormatClipboard.HasFormat = false;
}

// In the row names "leaves it" means that the attribute leaves the brush: choosing the value the
// brush already carries turns the slot into UndefinedAttr, and choosing another value stores that
// one. Alignment 1 followed by 9081 gives UndefinedAttr, followed by 9082 it gives 2. Keep with
// next differs, since it is one button: from 1 it goes to 0, and from 0 to UndefinedAttr.
TEST(ParagraphCommands, WithTheFormatBrushTheBrushChangesAndNotTheText) {
    struct TCase {
        const char* Name;
        int Slot;
        Integer BrushValue;
        Integer Id;
        Integer Expected;
    } cases[] = {
        {"single spacing already in the brush leaves it", psLineSpacing, 240, 9180, UndefinedAttr},
        {"double spacing goes into the brush", psLineSpacing, 240, 9220, 480},
        {"the brush's alignment chosen again leaves it", psAlignment, 1, 9081, UndefinedAttr},
        {"another alignment goes into the brush", psAlignment, 1, 9082, 2},
        {"keep with next off in the brush stops it carrying it", psKeepWithNext, 0, 9270, UndefinedAttr},
        {"keep with next on in the brush switches it off", psKeepWithNext, 1, 9270, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture d({"one", "two"});
        d.SelectPars(0, 1);
        TCommandManager& m = GetCommandManager();
        // Has to be set before the command is executed; in this mode the same ids that format the
        // selection elsewhere in these tests work on the brush.
        m.MouseMode = mmFormatBrush;
        m.FormatBrush.ParFormat[c.Slot] = c.BrushValue;
        // A spacing of 240 counts as single only together with mode 1, so the brush needs both
        // slots before the command can recognise the value as already chosen.
        if (c.Slot == psLineSpacing) m.FormatBrush.ParFormat[psLineSpacingMode] = 1;
        const TDocState before(*d.doc);
        m.Execute(c.Id);
        EXPECT_EQ(m.FormatBrush.ParFormat[c.Slot], c.Expected);
        EXPECT_TRUE(TDocState(*d.doc) == before) << "the text keeps its formats";
    }
}

TEST(ParagraphCommands, ResetParagraphFormatGivesBackTheStylesFormat) {
    TCommandDocFixture d({"one", "two"});
    auto style = std::make_unique<TStyle>(d.doc->Styles.get());
    style->DisplayName = style->StoredName = "Normal";
    // Starts from the default format so that the slots not set here have definite values; the
    // reset alignment and left indent of 0 come from it.
    style->ParFormat = DefaultParFormat;
    // Differs from the default on purpose. If the reset went back to the default format instead of
    // the style's, the space after would end as 0 and not 120.
    style->ParFormat[psSpaceAfter] = 120;
    d.doc->Styles->Add(std::move(style));
    for (Integer p : {0, 1}) d.SetPar(p, psStyle, 0), d.SetPar(p, psSpaceAfter, 120);
    d.SetPar(0, psAlignment, 2);
    d.SetPar(0, psLeftIndent, 1440);
    // Paragraph 1 is the control: the caret is in paragraph 0, so this alignment must still be 1
    // after the reset.
    d.SetPar(1, psAlignment, 1);
    d.Caret(0, 0);
    d.RunAndReplay(9260);
    EXPECT_EQ(d.Slots(psAlignment), (TSlots{0, 1}));
    EXPECT_EQ(d.Slots(psLeftIndent), (TSlots{0, 0}));
    EXPECT_EQ(d.Slots(psSpaceAfter), (TSlots{120, 120}));
}

// The list of a paragraph and whether its level shows a bullet.
const TAutoList* ListOf(const TCommandDocFixture& d, Integer par) {
    // The slot holds the handle of the list object in the document, with 0 for a paragraph in no
    // list, which is why 0 is never looked up.
    const Integer handle = d.Slot(par, psList);
    return handle ? d.doc->Objects.FindAs<TAutoList>(Cardinal(handle)) : nullptr;
}

enum TListKind { lkNone, lkBullet, lkNumber, lkOutline };

// Whether the list has several levels is asked first, so an outline list counts as lkOutline even
// if its first level shows a bullet. Only a single-level list is then told apart by the marker of
// level 0.
TListKind KindOf(const TCommandDocFixture& d, Integer par) {
    const TAutoList* list = ListOf(d, par);
    if (!list) return lkNone;
    if (!list->SingleLevel) return lkOutline;
    return list->IsLevelBullet(0) ? lkBullet : lkNumber;
}

std::vector<TListKind> Kinds(const TCommandDocFixture& d) {
    std::vector<TListKind> out;
    for (Integer p = 0; p < d.doc->ParCount(); ++p) out.push_back(KindOf(d, p));
    return out;
}

// Runs the ids on paragraphs 0 and 1 without checking them.
TPrepare Listed(std::vector<Integer> ids) {
    // Copies the ids into the function, since the parameter no longer exists when the preparation
    // runs.
    return [ids](TCommandDocFixture& d) {
        d.SelectPars(0, 1);
        for (Integer id : ids) GetCommandManager().Execute(id);
    };
}

TEST(ParagraphCommands, BulletsNumberingAndOutlineListsToggle) {
    using TKinds = std::vector<TListKind>;
    struct TCase {
        const char* Name;
        TPrepare Prepare;
        Integer Id;
        TKinds Expected;
    };
    // The same rule holds for the three kinds: a command on its own kind of list removes the list,
    // and on plain text or another kind it puts its own kind in place. 9535 and 9536 are only
    // tried on lists of the kind they remove.
    const std::vector<TCase> cases = {
        {"bullets on plain text", Nothing, 9320, {lkBullet, lkBullet, lkNone}},
        {"bullets on bulleted text removes them", Listed({9320}), 9320, {lkNone, lkNone, lkNone}},
        {"bullets on numbered text", Listed({9321}), 9320, {lkBullet, lkBullet, lkNone}},
        {"numbering on plain text", Nothing, 9321, {lkNumber, lkNumber, lkNone}},
        {"numbering on numbered text removes it", Listed({9321}), 9321, {lkNone, lkNone, lkNone}},
        {"numbering on bulleted text", Listed({9320}), 9321, {lkNumber, lkNumber, lkNone}},
        {"outline list on plain text", Nothing, 9322, {lkOutline, lkOutline, lkNone}},
        {"outline list on an outline list removes it", Listed({9322}), 9322, {lkNone, lkNone, lkNone}},
        {"outline list on bullets", Listed({9320}), 9322, {lkOutline, lkOutline, lkNone}},
        {"remove bullets", Listed({9320}), 9535, {lkNone, lkNone, lkNone}},
        {"remove numbering", Listed({9321}), 9536, {lkNone, lkNone, lkNone}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture d({"one", "two", "three"});
        c.Prepare(d);
        d.SelectPars(0, 1);
        // Only this command is checked for undo; the lists made by Prepare are already part of the
        // document it starts from.
        d.RunAndReplay(c.Id);
        EXPECT_EQ(Kinds(d), c.Expected);
    }
}

// The Bullets, Numbering and Outline list buttons are pressed for the kind
// of list the selected paragraphs carry (the outline button for any list),
// and show a mix when the selection holds several lists.
TEST(ParagraphCommands, TheListButtonsShowTheKindOfTheSelectedList) {
    using TStates = std::vector<Byte>;
    constexpr Byte on = TCommandManager::csChecked;
    constexpr Byte off = TCommandManager::csUnchecked;
    constexpr Byte mixed = TCommandManager::csMixed;
    struct TCase {
        const char* Name;
        TPrepare Prepare;
        Integer Last;
        TStates Expected;
    };
    // The states stand in the order bullets, numbering, outline. The outline button is on for
    // single-level lists too, and an outline list of numbers also presses the numbering button. In
    // the last row the selection runs on into the plain third paragraph, and all three buttons
    // become mixed, even numbering, although no paragraph is numbered.
    const std::vector<TCase> cases = {
        {"plain text", Nothing, 1, {off, off, off}},
        {"bullets", Listed({9320}), 1, {on, off, on}},
        {"numbering", Listed({9321}), 1, {off, on, on}},
        {"an outline list of numbers", Listed({9322}), 1, {off, on, on}},
        {"a list and plain text", Listed({9320}), 2, {mixed, mixed, mixed}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture d({"one", "two", "three"});
        c.Prepare(d);
        d.SelectPars(0, c.Last);
        TStates states;
        for (Integer id : {9320, 9321, 9322}) states.push_back(GetCommandManager().GetCheckState(id));
        EXPECT_EQ(states, c.Expected);
    }
}

TEST(ParagraphCommands, ListCommandsApplyTheGallerysDefaultOfTheirKind) {
    const TInternalOptions saved = Options.Internal;
    struct TCase {
        const char* Name;
        Integer Id;
        // Points into the global options, so that one loop can set either the numbering default or
        // the outline default.
        Integer* Default;
        Integer Index;
        Integer Level;
        WideString Text;  // of the level; placeholders as level numbers
    } cases[] = {
        {"the second numbering", 9321, &Options.Internal.DefNumList, 1, 0, WideString{WideChar(0), u')'}},
        {"the first outline list", 9322, &Options.Internal.DefOutlList, 0, 3, WideString{u'(', WideChar(3), u')'}},
        {"the fourth outline list", 9322, &Options.Internal.DefOutlList, 3, 0,
         WideString(u"Article ") + WideChar(0) + u'.'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts back all the defaults before each row, so that an index written for one row does
        // not decide the list of the next. Default stays valid, because the assignment fills the
        // same object it points into.
        Options.Internal = saved;
        *c.Default = c.Index;
        TCommandDocFixture d({"one", "two"});
        d.Caret(0, 0);
        d.RunAndReplay(c.Id);
        const TAutoList* list = ListOf(d, 0);
        ASSERT_NE(list, nullptr);
        // A character with the value of a level stands for that level's number. The expected "(",
        // 3, ")" at level 3 is therefore that level's own number in brackets, and 0 followed by
        // ")" is the number of level 0 with a closing bracket.
        EXPECT_EQ(list->Levels[c.Level].LevelText, c.Text);
        // Applying one default adds just that list to the document, not the other entries of the
        // gallery.
        EXPECT_EQ(d.doc->Lists.Count(), 1);
    }
    Options.Internal = saved;
}

TEST(ParagraphCommands, TheDefaultListIsSharedByLaterParagraphs) {
    TCommandDocFixture d({"one", "two", "three"});
    d.Caret(0, 0);
    GetCommandManager().Execute(9321);
    // Paragraph 1 stays plain in between, so the shared list cannot come from the two paragraphs
    // being neighbours.
    d.Caret(2, 0);
    GetCommandManager().Execute(9321);
    EXPECT_EQ(d.Slot(0, psList), d.Slot(2, psList)) << "the same numbering goes on";
    EXPECT_EQ(d.doc->Lists.Count(), 1);
}

// The steps build on one another: each starts from the lists and levels that the step before left
// behind, so their order matters.
TEST(ParagraphCommands, ListLevelsRestartResumeAndSelection) {
    TCommandDocFixture d({"one", "two", "three", "four"});
    d.SelectPars(0, 3);
    GetCommandManager().Execute(9322);
    // Kept to tell the original list from the new one after the restart, and to recognise it again
    // after the resume.
    const Integer outline = d.Slot(0, psList);
    // Demote and promote the second paragraph.
    d.Caret(1, 0);
    d.RunAndReplay(9341);
    EXPECT_EQ(d.Slots(psListLevel), (TSlots{0, 1, 0, 0}));
    // A change of level brings the indent of the new level with it, not only the new number in
    // psListLevel.
    EXPECT_GT(d.Slot(1, psLeftIndent), d.Slot(0, psLeftIndent));
    d.RunAndReplay(9340);
    EXPECT_EQ(d.Slots(psListLevel), (TSlots{0, 0, 0, 0}));
    EXPECT_FALSE(GetCommandManager().IsEnabled(9340)) << "level 0 cannot be promoted";

    // A new list from the third paragraph on.
    d.Caret(2, 0);
    d.RunAndReplay(9350);
    EXPECT_EQ(d.Slot(1, psList), outline);
    EXPECT_NE(d.Slot(2, psList), outline);
    // The restart takes the following paragraph along, not just the one with the caret.
    EXPECT_EQ(d.Slot(3, psList), d.Slot(2, psList));
    // Resumed, it joins the list before it again.
    d.Caret(3, 0);
    // The caret is in the last paragraph, yet paragraph 2 must come back as well: resuming moves
    // the whole restarted list and not only the caret's paragraph.
    d.RunAndReplay(9351);
    EXPECT_EQ(d.Slots(psList), (TSlots{outline, outline, outline, outline}));

    // Selecting the list and one of its levels.
    d.Caret(1, 0);
    // Makes the levels {0, 1, 0, 0}, so that the two selecting commands give different results:
    // 9562 takes paragraphs 0 to 3 whatever their level, 9564 only paragraph 1, whose neighbours
    // are on another level.
    GetCommandManager().Execute(9341);
    d.Caret(0, 0);
    GetCommandManager().Execute(9562);
    TDocRange extent;
    d.doc->Selection->GetExtent(extent);
    EXPECT_EQ(extent.Start.Par, 0);
    EXPECT_EQ(extent.End.Par, 3);
    d.Caret(1, 0);
    GetCommandManager().Execute(9564);
    d.doc->Selection->GetExtent(extent);
    EXPECT_EQ(extent.Start.Par, 1);
    EXPECT_EQ(extent.End.Par, 1);
}

TEST(ParagraphCommands, LabelSizesAndManualLists) {
    TCommandDocFixture d({"one", "two"});
    d.SelectPars(0, 1);
    GetCommandManager().Execute(9321);
    // The pointer is used again after each RunAndReplay, so this test also needs undo and redo to
    // keep the same list object instead of building a new one.
    const TAutoList* list = ListOf(d, 0);
    ASSERT_NE(list, nullptr);
    const Integer size = d.doc->CommonCharFormat[csSize];
    d.RunAndReplay(9373);
    EXPECT_GT(list->Levels[0].CharFormat[csSize], size);
    d.RunAndReplay(9372);
    // One step down has to undo one step up exactly, ending at the document's common size and not
    // merely near it.
    EXPECT_EQ(list->Levels[0].CharFormat[csSize], size);

    d.RunAndReplay(9380);
    EXPECT_EQ(d.Slots(psList), (TSlots{0, 0}));
    // The label becomes ordinary text in front of the paragraph, number, full stop and tab, and
    // the list slot goes to 0, so the number is not shown twice.
    EXPECT_EQ(TextW(d.doc->Par(0)), u"1.\tone");
    EXPECT_EQ(TextW(d.doc->Par(1)), u"2.\ttwo");
}

// Choose Symbol Bullet and Choose Picture Bullet give the level of the
// selection start a new bullet: the list itself when all its paragraphs are
// selected, else a new list on the selection; cancelled, nothing changes.
TEST(ParagraphCommands, ChosenBulletSymbolsAndPicturesChangeTheListOrMakeANewOne) {
    const TInstalledFonts fonts;
    // The picture command stores the chosen path in this global option, so the value is kept here
    // and put back after the last case.
    const AnsiString lastPicture = Options.Internal.LastBulPic;
    const std::string png =
        WriteSandboxFile("star.png", PngBytes(4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
    struct TCase {
        const char* Name;
        Integer Id;
        bool WholeList;  // else the caret in the second paragraph
        bool Chosen;
    } cases[] = {
        {"a symbol for the whole list", 9530, true, true},
        {"a symbol for one paragraph", 9530, false, true},
        {"the symbol chooser cancelled", 9530, true, false},
        {"a picture for the whole list", 9531, true, true},
        {"a picture for one paragraph", 9531, false, true},
        {"the picture dialog cancelled", 9531, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture d({"one", "two", "three"});
        d.SelectPars(0, 1);
        GetCommandManager().Execute(9320);
        const TAutoList* bullets = ListOf(d, 0);
        ASSERT_NE(bullets, nullptr);
        // A copy and not a reference, because the command may change this level in place and the
        // old values are needed for the comparisons.
        const TListLevel old = bullets->Levels[0];
        const Integer lists = d.doc->Lists.Count();
        if (c.WholeList) d.SelectPars(0, 1);
        else d.Caret(1, 0);
        // The two commands ask in different ways. The symbol form is given a choice by the handler
        // and then closed with 1 or 2, so in the cancelled case a symbol has been picked and must
        // still be dropped. The file dialog is cancelled by an empty path.
        if (c.Id == 9530) {
            OnNextModalForm([](HWND wnd) {
                auto* form = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
                ASSERT_NE(form, nullptr);
                form->SelectFontAndChar("Liberation Serif", 0x25A0);
            });
            QueueModalAnswer(c.Chosen ? 1 : 2);
        } else {
            QueueFileDialogAnswer(c.Chosen ? AnsiString(png) : AnsiString());
        }
        if (!c.Chosen) {
            d.RunAndReplay(c.Id, false);
            EXPECT_EQ(bullets->Levels[0].LevelText, old.LevelText);
            EXPECT_EQ(d.doc->Lists.Count(), lists);
            continue;
        }
        d.RunAndReplay(c.Id);
        // Paragraph 1 is looked at because the command covers it in both variants; with only the
        // caret set, paragraph 0 lies outside.
        const TAutoList* changed = ListOf(d, 1);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed == bullets, c.WholeList) << "the list itself, or a new list";
        // A whole list is changed in place and adds none; a single paragraph splits off and adds
        // exactly one.
        EXPECT_EQ(d.doc->Lists.Count(), lists + (c.WholeList ? 0 : 1));
        EXPECT_TRUE(ListOf(d, 0) == bullets) << "the first paragraph keeps its list";
        const TListLevel& level = changed->Levels[0];
        if (c.Id == 9530) {
            EXPECT_EQ(level.LevelText, u"\u25A0");
            EXPECT_EQ(FontManager->Entry(level.CharFormat[csFont]).GetName(FontManager->Families()), "Liberation Serif");
            EXPECT_EQ(LabelOf(d.doc->Par(1)).substr(0, 1), u"\u25A0");
        } else {
            EXPECT_NE(level.PictureBullet, nullptr);
            EXPECT_EQ(Options.Internal.LastBulPic, png);
        }
        // The first list keeps its text in all cases but one. A new list for a single paragraph
        // leaves it alone, and a picture goes into PictureBullet without touching LevelText; only
        // a symbol for the whole list replaces it.
        EXPECT_EQ(bullets->Levels[0].LevelText == old.LevelText, !c.WholeList || c.Id == 9531);
        // Undone, the whole list has its old bullet back.
        d.doc->Undo(true);
        EXPECT_EQ(bullets->Levels[0].LevelText, old.LevelText);
        EXPECT_EQ(bullets->Levels[0].PictureBullet, old.PictureBullet);
        // Also covers the split-off case: after undo, paragraph 1 must be back in the first list
        // and no longer in the new one.
        EXPECT_EQ(ListOf(d, 1), bullets);
    }
    Options.Internal.LastBulPic = lastPicture;
}

// Copy Picture Bullet puts the picture bullet of the caret's level on the
// clipboard as a picture and leaves the document as it was; without a
// picture bullet it is not offered.
TEST(ParagraphCommands, CopyPictureBulletPutsTheBulletsPictureOnTheClipboard) {
    const AnsiString lastPicture = Options.Internal.LastBulPic;
    const std::string png =
        WriteSandboxFile("dot.png", PngBytes(6, 4, [](int x, int) { return x < 3 ? 0x00FF00u : 0xFF00FFu; }));
    TCommandDocFixture d({"one", "two"});
    d.SelectPars(0, 1);
    GetCommandManager().Execute(9320);
    d.Caret(1, 0);
    EXPECT_FALSE(GetCommandManager().IsEnabled(9532)) << "a symbol bullet has no picture";
    // Selects the whole list again, so that the picture goes into this list and does not start a
    // new one for the caret's paragraph.
    d.SelectPars(0, 1);
    QueueFileDialogAnswer(AnsiString(png));
    GetCommandManager().Execute(9531);
    d.Caret(1, 0);
    ASSERT_NE(ListOf(d, 1)->Levels[0].PictureBullet, nullptr);
    ASSERT_TRUE(GetCommandManager().IsEnabled(9532));
    // Puts plain text on the clipboard first, so that a picture found there afterwards must come
    // from the command.
    WriteClipboardText(u"before");
    const TDocState before(*d.doc);
    const Integer entries = d.doc->UndoHistory.Count();
    GetCommandManager().Execute(9532);
    const AnsiString copied = ReadSystemClipboardData("image/png");
    ASSERT_FALSE(copied.empty()) << "no picture on the clipboard";
    // The PNG header's width and height.
    ASSERT_GE(copied.size(), 24u);
    // Reads a big-endian 32-bit number, the byte order of PNG. Each char is cast to Byte first,
    // because a signed char above 127 would otherwise be sign-extended and spoil the higher bytes.
    const auto word = [&copied](std::size_t at) {
        return (Byte(copied[at]) << 24) | (Byte(copied[at + 1]) << 16) | (Byte(copied[at + 2]) << 8) | Byte(copied[at + 3]);
    };
    // Eight bytes of signature, four of chunk length and four of chunk type come first, so the
    // width starts at 16 and the height at 20. Different values, 6 and 4, would reveal the two
    // being swapped.
    EXPECT_EQ(word(16), 6);
    EXPECT_EQ(word(20), 4);
    // The picture is offered as RTF as well, for programs that paste formatted text.
    EXPECT_NE(ReadSystemClipboardData("text/rtf").find("\\pict"), AnsiString::npos);
    EXPECT_EQ(d.doc->UndoHistory.Count(), entries);
    EXPECT_TRUE(TDocState(*d.doc) == before) << "the document changed";
    Options.Internal.LastBulPic = lastPicture;
}

TEST(ParagraphCommands, AStyleControlledListRefusesDirectFormatting) {
    TCommandDocFixture d({"one"});
    d.Caret(0, 0);
    GetCommandManager().Execute(9321);
    const TAutoList* list = ListOf(d, 0);
    ASSERT_NE(list, nullptr);
    auto style = std::make_unique<TStyle>(d.doc->Styles.get());
    style->DisplayName = style->StoredName = "Numbered";
    // The style refers to the list by the same handle that a paragraph keeps in psList; this link
    // is what makes the list belong to the style.
    style->ParFormat[psList] = Integer(list->Handle());
    d.doc->Styles->Add(std::move(style));
    // The new style was added last, so its index is Count() - 1 whatever styles were there before.
    d.SetPar(0, psStyle, d.doc->Styles->Count() - 1);
    d.Caret(0, 0);
    // Taken after the style is in place, so that the comparison covers only what the refused
    // command does.
    const TDocState before(*d.doc);
    const Integer entries = d.doc->UndoHistory.Count();
    const Integer sizeBefore = list->Levels[0].CharFormat[csSize];
    QueueModalAnswer(7);  // No: the style's list format is not opened
    GetCommandManager().Execute(9371);
    EXPECT_FALSE(HasModalAnswer()) << "the user was asked";
    EXPECT_EQ(list->Levels[0].CharFormat[csSize], sizeBefore);
    EXPECT_EQ(d.doc->UndoHistory.Count(), entries);
    EXPECT_TRUE(TDocState(*d.doc) == before);
}

}  // namespace
