// The view commands run through the command manager as the View menu and
// the bars run them: each sets or flips its view option (the print-preview
// bars kept apart from the normal ones), the zoom presets and steps, the
// view modes and spotlight, with the menu's check state following and no
// history entry left.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// A small document, the target of every command, with the view options
// and bars put back afterwards.
struct TViewDoc {
    // Members are built in declaration order, so the document exists before the target scope takes
    // its pointer, and on destruction the scope ends before the document is deleted.
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};
    // The three copies are taken by member initialisers, which run before the constructor body
    // overwrites the globals. Moving them into the body after the resets would save the reset
    // values instead.
    TOptions savedOptions = Options;
    TViewBars savedBars = GetOptionsHolder().ViewBars;
    TViewBars savedPreviewBars = GetOptionsHolder().PreviewBars;

    TViewDoc() {
        SetStoryText(*doc, {"One paragraph", "Another one"});
        doc->SetFlag(sfSectionRangesStale, true);
        // Starting from default options lets a case compare the whole Flags word: a bit left over
        // from an earlier test would make an exact comparison such as 0x40 fail.
        Options.View = TViewOptions{};
        GetOptionsHolder().ViewBars = TViewBars{};
        GetOptionsHolder().PreviewBars = TViewBars{};
    }
    // The body runs while the document and the target scope still exist. The mouse mode is not
    // saved beforehand; it is set to mmEditing, whatever it was before.
    ~TViewDoc() {
        Options = savedOptions;
        GetOptionsHolder().ViewBars = savedBars;
        GetOptionsHolder().PreviewBars = savedPreviewBars;
        GetCommandManager().MouseMode = mmEditing;
    }
    // Both accessors return references into the options holder, so a case's Prepare can write
    // through them and its Check can read the same object afterwards.
    static TViewBars& Bars() { return GetOptionsHolder().ViewBars; }
    static TViewBars& PreviewBars() { return GetOptionsHolder().PreviewBars; }
};

// One row of a table that RunCases works through. Prepare may be empty, but Check is called
// without a test and must hold a function.
struct TViewCase {
    const char* Name;
    std::function<void(TViewDoc&)> Prepare;
    Integer Id;
    std::function<void(TViewDoc&)> Check;
    // The menu's check mark after the command: csChecked or csUnchecked;
    // -1 when the command shows none.
    int CheckedAfter = -1;
    // Commands whose menu items wait for a part not built yet (the
    // toolbars, the Control Board, split view in a window) are disabled;
    // their handler runs directly.
    bool Direct = false;
};

// Short names for the last column of the tables. RunCases compares the check state only when the
// column is zero or more, so a row that omits it keeps -1 and skips the comparison.
constexpr int On = TCommandManager::csChecked;
constexpr int Off = TCommandManager::csUnchecked;

// Gives each row its own TViewDoc, so rows don't depend on their order. The steps are prepare,
// count the history, run the command, check the result, then compare the check state and the
// history.
void RunCases(const std::vector<TViewCase>& cases) {
    for (const TViewCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TViewDoc d;
        // An empty std::function throws when called, so rows that pass nullptr have to be skipped
        // here.
        if (c.Prepare) c.Prepare(d);
        // Counted after Prepare, so that only entries left by the command itself can make the
        // final comparison fail.
        const Integer entries = d.doc->UndoHistory.Count();
        TCommandManager& manager = GetCommandManager();
        if (c.Direct) {
            // Goes straight to the handler registered for view commands, past the enabled test and
            // Execute. A Direct row must therefore carry an id that this handler serves.
            manager.Handlers[crView](manager, c.Id);
        } else {
            // Asked after Prepare, because some commands are enabled only by the state it sets,
            // such as closing a spotlight that is on. A failed ASSERT returns from RunCases, so
            // the remaining rows don't run, but the destructor of d still restores the options.
            ASSERT_TRUE(manager.IsEnabled(c.Id)) << manager.GetDisabledReasonText();
            manager.Execute(c.Id);
        }
        c.Check(d);
        // The manager is asked for the state even after a Direct run, so the check mark has to
        // follow the options and the document, not the way the command was started.
        if (c.CheckedAfter >= 0) {
            EXPECT_EQ(manager.GetCheckState(c.Id), c.CheckedAfter);
        }
        EXPECT_EQ(d.doc->UndoHistory.Count(), entries) << "a view command edits nothing";
    }
}

TEST(ViewCommands, TheViewOptionsFlipOrTakeTheCommandsSetting) {
    const auto none = [](TViewDoc&) {};
    // Compares the complete word, so a command that disturbs a neighbouring bit fails too. The
    // bits are captured by value because the returned function outlives this call.
    const auto flags = [](Word bits) { return [bits](TViewDoc&) { EXPECT_EQ(Options.View.Flags, bits); }; };
    const auto preset = [](Word bits) { return [bits](TViewDoc&) { Options.View.Flags = bits; }; };
    // With this flag set on the document, the ruler and status bar commands must change
    // PreviewBars and leave ViewBars alone.
    const auto preview = [](TViewDoc& d) { d.doc->PrintPreview = true; };
    // The flag rows flip one bit: 0x48 with 0x40 flipped leaves 0x08. ScrollBars holds two bits, 1
    // for the horizontal bar and 2 for the vertical one, so 6080 takes 2 to 3 and 6081 takes 3 to
    // 1. Other rows store a fixed value instead of flipping: 6072 sets Toolbars to 2, 6506 sets
    // ControlBoardAlign to 4, and four document map levels are stored as 3.
    const std::vector<TViewCase> cases = {
        {"formatting marks on", none, 6000, flags(0x40), On},
        {"formatting marks off", preset(0x48), 6000, flags(0x08), Off},
        {"page margin borders", none, 6020, flags(0x20), On},
        {"file extensions on the document bar", none, 6131, flags(0x80), On},
        {"sorted document-bar buttons", preset(0x400), 6132, flags(0), Off},
        {"vertical document-bar buttons (checked while the bit is clear)", none, 6133, flags(0x800), Off, true},
        {"mouse-hover previews", none, 6510, flags(0x200), On},
        {"dim the inactive pane", none, 8131, flags(0x2000), On, true},
        {"follow hyperlinks into the next pane", none, 8132, flags(0x4000), On, true},
        {"horizontal ruler", none, 6060,
         [](TViewDoc& d) {
             // Both sets of bars are checked, since a command that wrote to the two of them would
             // pass a check of ViewBars alone.
             EXPECT_TRUE(d.Bars().Ruler);
             EXPECT_FALSE(d.PreviewBars().Ruler);
         },
         On},
        {"horizontal ruler in print preview changes only the preview's bars", preview, 6060,
         [](TViewDoc& d) {
             EXPECT_FALSE(d.Bars().Ruler);
             EXPECT_TRUE(d.PreviewBars().Ruler);
         },
         On},
        {"vertical ruler off", [](TViewDoc& d) { d.Bars().VerRuler = true; }, 6065,
         [](TViewDoc& d) { EXPECT_FALSE(d.Bars().VerRuler); }, Off},
        {"horizontal scroll bar", [](TViewDoc& d) { d.Bars().ScrollBars = 2; }, 6080,
         [](TViewDoc& d) { EXPECT_EQ(d.Bars().ScrollBars, 3); }, On, true},
        {"vertical scroll bar off", [](TViewDoc& d) { d.Bars().ScrollBars = 3; }, 6081,
         [](TViewDoc& d) { EXPECT_EQ(d.Bars().ScrollBars, 1); }, Off},
        {"status bar off in print preview changes only the preview's bars",
         [](TViewDoc& d) {
             // Both status bars start on, so the check can tell which of the two the command
             // switched off.
             d.doc->PrintPreview = true;
             d.Bars().StatusBar = true;
             d.PreviewBars().StatusBar = true;
         },
         6140,
         [](TViewDoc& d) {
             EXPECT_TRUE(d.Bars().StatusBar);
             EXPECT_FALSE(d.PreviewBars().StatusBar);
         },
         Off},
        {"hide toolbars", [](TViewDoc&) { Options.View.Toolbars = 1; }, 6070,
         [](TViewDoc&) { EXPECT_EQ(Options.View.Toolbars, 0); }, On},
        {"hide toolbars automatically", none, 6072, [](TViewDoc&) { EXPECT_EQ(Options.View.Toolbars, 2); }, On},
        {"toolbars on the right", none, 6077, [](TViewDoc&) { EXPECT_EQ(Options.View.ToolbarAlign, 2); }, On, true},
        {"classic toolbars", none, 6079, [](TViewDoc&) { EXPECT_EQ(Options.View.ToolbarStyle, 1); }, On, true},
        {"document bar", none, 6100, [](TViewDoc&) { EXPECT_TRUE(Options.View.DocBar); }, On},
        {"document bar at the bottom", [](TViewDoc&) { Options.View.DocBar = true; }, 6122,
         [](TViewDoc&) { EXPECT_EQ(Options.View.DocBarAlign, 2); }, On},
        {"Control Board", none, 6500, [](TViewDoc&) { EXPECT_TRUE(Options.View.ControlBoard); }, On},
        {"Control Board on the right", [](TViewDoc&) { Options.View.ControlBoardAlign = 3; }, 6506,
         [](TViewDoc&) { EXPECT_EQ(Options.View.ControlBoardAlign, 4); }, On},
        {"document map shows four levels", none, 6523, [](TViewDoc&) { EXPECT_EQ(Options.View.DocMapLevels, 3); },
         On},
        {"document map in the smallest font", none, 6564,
         [](TViewDoc&) { EXPECT_EQ(Options.View.DocMapFontSize, 4); }, On},
    };
    RunCases(cases);
}

// Hiding the board while the mouse is in mmPickFormat must also run command 700, which belongs to
// the file handler. That handler is replaced for the test, so the id is recorded and the real
// command doesn't run.
TEST(ViewCommands, HidingTheControlBoardEndsPickingAFormatFromIt) {
    TViewDoc d;
    Options.View.ControlBoard = true;
    std::vector<Integer> ran;
    TCommandManager& manager = GetCommandManager();
    // A copy of the real handler, needed to put it back. The replacement refers to the local
    // vector, so it must not stay registered after this test returns.
    const TCommandHandler file = manager.Handlers[crFile];
    manager.Handlers[crFile] = [&](TCommandManager&, Integer id) { ran.push_back(id); };
    manager.MouseMode = mmPickFormat;
    manager.Execute(6500);
    // Restored before the expectations; nothing between the replacement and this line returns
    // early.
    manager.Handlers[crFile] = file;
    EXPECT_FALSE(Options.View.ControlBoard);
    // Comparing the whole vector also fails when 700 runs twice or another file command runs.
    EXPECT_EQ(ran, std::vector<Integer>{700});
}

// In the disabled mask a set bit n means that page n is off, and the command for page n has the id
// 6470 + n. For example, with mask 0b1 and page 1 shown, command 6471 gives 0b11, and the first
// page left is 2. The last row starts with only page 4 on; switching it off fills the mask to
// 0x7FF, and the shown page stays 4 because there is none to move to.
TEST(ViewCommands, ControlBoardPagesSwitchOnAndOffAndTheShownPageFollows) {
    const struct TCase {
        const char* Name;
        Integer Disabled;  // pages switched off before
        Integer Shown;     // the page shown before
        Integer Page;      // the page the command switches
        Integer DisabledAfter;
        Integer ShownAfter;
    } cases[] = {
        {"switching off a page not shown keeps the shown one", 0, 2, 5, 1 << 5, 2},
        {"switching off the shown page shows the first one left", 0b1, 1, 1, 0b11, 2},
        {"switching off the shown first page shows the second", 0, 0, 0, 0b1, 1},
        {"switching a page back on shows it", 0b101, 1, 2, 0b1, 2},
        {"switching off the last page left keeps the shown page", 0x7FF & ~(1 << 4), 4, 4, 0x7FF, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TViewDoc d;
        // Set after d is built, because its constructor resets the view options.
        Options.View.DisabledControlBoardTabs = c.Disabled;
        Options.View.ControlBoardTab = c.Shown;
        GetCommandManager().Execute(6470 + c.Page);
        EXPECT_EQ(Options.View.DisabledControlBoardTabs, c.DisabledAfter);
        EXPECT_EQ(Options.View.ControlBoardTab, c.ShownAfter);
        // The expected check mark is worked out from the mask after the command: 0b11 has the bit
        // of page 1 set, so its item must be unchecked.
        const bool shown = (c.DisabledAfter & (1 << c.Page)) == 0;
        EXPECT_EQ(GetCommandManager().GetCheckState(6470 + c.Page), shown ? On : Off);
    }
}

TEST(ViewCommands, ZoomPresetsStepsAndViewModes) {
    // Sets percent and mode together, so a row can start in a fit mode with a known percent for
    // the steps to work from.
    const auto zoom = [](Integer percent, Byte mode) {
        return [percent, mode](TViewDoc& d) { d.doc->SetZoomValues(percent, mode); };
    };
    // Also demands zmPercent, which is how the rows that start in a fit mode prove that the
    // command left it.
    const auto expectZoom = [](Integer percent) {
        return [percent](TViewDoc& d) {
            EXPECT_EQ(d.doc->ZoomMode, zmPercent);
            EXPECT_EQ(d.doc->ZoomPercent, percent);
        };
    };
    // For the fit presets only the mode is compared; the percent is left unchecked.
    const auto expectMode = [](Byte mode) { return [mode](TViewDoc& d) { EXPECT_EQ(d.doc->ZoomMode, mode); }; };
    const auto viewMode = [](Byte mode) { return [mode](TViewDoc& d) { EXPECT_EQ(d.doc->ViewMode, mode); }; };
    // A step goes to the next multiple of ten in its direction and doesn't stay on one it is
    // already at: 105 goes to 100 or 110, 100 goes up to 110, and 73 goes up to 80. The range ends
    // at 10 and 500. The steps and the dialog omit the last column, so their check state isn't
    // compared.
    const std::vector<TViewCase> cases = {
        {"page width", zoom(100, zmPercent), 6170, expectMode(1), On},
        {"text width", zoom(100, zmPercent), 6171, expectMode(2), On},
        {"whole page", zoom(100, zmPercent), 6172, expectMode(3), On},
        {"two pages", zoom(100, zmPercent), 6173, expectMode(4), On},
        {"100 percent after a fit mode", zoom(73, 3), 6174, expectZoom(100), On},
        {"zoom out to the multiple of ten below", zoom(105, zmPercent), 6195, expectZoom(100)},
        {"zoom in to the multiple of ten above", zoom(105, zmPercent), 6196, expectZoom(110)},
        {"zoom in from 100 percent", zoom(100, zmPercent), 6196, expectZoom(110)},
        {"zoom in stops at 500 percent", zoom(500, zmPercent), 6196, expectZoom(500)},
        {"zoom out stops at 10 percent", zoom(10, zmPercent), 6195, expectZoom(10)},
        {"zoom steps leave a fit mode", zoom(73, 3), 6196, expectZoom(80)},
        {"the Zoom dialog's OK keeps the zoom",
         [](TViewDoc& d) {
             d.doc->SetZoomValues(130, zmPercent);
             // The answer has to be waiting before the command runs, because the dialog is modal
             // and Execute returns only after it closes.
             QueueModalAnswer(1);
         },
         6200, expectZoom(130)},
        {"draft view", nullptr, 8100, viewMode(vmDraft), On},
        {"draft view wrapped to the window", nullptr, 8102, viewMode(vmDraftWrapped), On},
        {"print layout view", [](TViewDoc& d) { d.doc->SetViewMode(vmDraft); }, 8101, viewMode(vmPrintLayout), On},
    };
    RunCases(cases);
}

// The presets and steps run the zoom value command; the user still did
// one thing.
TEST(ViewCommands, AZoomCommandCountsAsOneUserAction) {
    for (const Integer id : {6170, 6174, 6195, 6196, 6200}) {
        SCOPED_TRACE(id);
        TViewDoc d;
        // Queued for the dialog command alone; for the other ids the answer would stay in the
        // queue and could close a later dialog.
        if (id == 6200) QueueModalAnswer(1);
        const Cardinal before = GetCommandManager().ActivityCount;
        GetCommandManager().Execute(id);
        // An exact difference of one means that the zoom value command run inside the first isn't
        // counted again.
        EXPECT_EQ(GetCommandManager().ActivityCount, before + 1);
    }
}

TEST(ViewCommands, Spotlight) {
    // Command 8120 flips the spotlight. While bit 0x80 of the Spotlight option is set, it shows
    // the settings first, and that bit is cleared whether they are accepted or cancelled: 0x81
    // becomes 0x01 in both rows. Only the answer decides if the spotlight comes on.
    const std::vector<TViewCase> cases = {
        {"spotlight on", nullptr, 8120, [](TViewDoc& d) { EXPECT_TRUE(d.doc->SpotlightMode); }, On},
        {"the settings come first once, then the spotlight is on",
         [](TViewDoc&) {
             Options.View.Spotlight = 0x80 | 0x01;
             QueueModalAnswer(1);
         },
         8120,
         [](TViewDoc& d) {
             EXPECT_TRUE(d.doc->SpotlightMode);
             EXPECT_EQ(Options.View.Spotlight, 0x01);
         },
         On},
        {"cancelled, the first settings leave the spotlight off, once",
         [](TViewDoc&) {
             Options.View.Spotlight = 0x80 | 0x01;
             QueueModalAnswer(2);
         },
         8120,
         [](TViewDoc& d) {
             EXPECT_FALSE(d.doc->SpotlightMode);
             EXPECT_EQ(Options.View.Spotlight, 0x01);
         },
         Off},
        {"close spotlight", [](TViewDoc& d) { d.doc->SpotlightMode = true; }, 8122,
         [](TViewDoc& d) { EXPECT_FALSE(d.doc->SpotlightMode); }},
        {"switching it off scrolls back by half its height",
         [](TViewDoc& d) {
             // Half of the height 60 is 30, so an origin of 100 must come down to 70 or less.
             d.doc->SpotlightMode = true;
             Options.View.Spotlight = 0x40;
             Options.View.SpotlightHeight = 60;
             d.doc->ScrollOrigin = POINT{0, 100};
         },
         8120,
         [](TViewDoc& d) {
             EXPECT_FALSE(d.doc->SpotlightMode);
             EXPECT_LE(d.doc->ScrollOrigin.y, 70);
         },
         Off},
    };
    RunCases(cases);
}

// Execute is called on purpose although the command is disabled: it must return without changing
// the view flags or switching the spotlight on.
TEST(ViewCommands, CommandsThatNeedTheirDocumentStateAreDisabledWithoutIt) {
    const struct TCase {
        const char* Name;
        std::function<void(TViewDoc&)> Prepare;
        Integer Id;
    } cases[] = {
        {"formatting marks in print preview", [](TViewDoc& d) { d.doc->PrintPreview = true; }, 6000},
        {"margin borders in draft view", [](TViewDoc& d) { d.doc->ViewMode = vmDraft; }, 6020},
        {"the ruler in draft wrapped to the window", [](TViewDoc& d) { d.doc->ViewMode = vmDraftWrapped; }, 6060},
        {"close spotlight while it is off", nullptr, 8122},
        {"swap panes without split view", nullptr, 8126},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TViewDoc d;
        if (c.Prepare) c.Prepare(d);
        // Copied after Prepare, so only a change made by the command itself shows up as a
        // difference.
        const TViewOptions before = Options.View;
        GetCommandManager().Execute(c.Id);
        EXPECT_FALSE(GetCommandManager().IsEnabled(c.Id));
        EXPECT_EQ(Options.View.Flags, before.Flags);
        EXPECT_FALSE(d.doc->SpotlightMode);
    }
}

}  // namespace

// View, Toolbars: the style is offered while the toolbars show (or show on
// demand), the position only for tool bands.
TEST(ViewCommands, TheToolbarsStyleAndPositionAreOfferedWhileTheToolbarsShow) {
    TViewDoc d;
    const TViewOptions saved = Options.View;
    const struct TCase {
        const char* Name;
        // Toolbars is 0 for hidden, 1 for shown and 2 for on demand; Style is 0 for tool bands and
        // 1 for classic toolbars.
        Byte Toolbars, Style;
        bool Position, StyleOffered;
    } cases[] = {
        {"tool bands shown", 1, 0, true, true},
        {"tool bands on demand", 2, 0, true, true},
        {"classic toolbars", 1, 1, false, true},
        {"toolbars hidden", 0, 0, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same document serves all rows and only these two options change, so the enabled
        // state has to be worked out anew at each question.
        Options.View.Toolbars = c.Toolbars;
        Options.View.ToolbarStyle = c.Style;
        EXPECT_EQ(GetCommandManager().IsEnabled(6076), c.Position);
        EXPECT_EQ(GetCommandManager().IsEnabled(6079), c.StyleOffered);
    }
    Options.View = saved;
}
