// The window and help commands run through the command manager on
// documents in windows of a shown main window: what each does to the
// windows (active one, states, places), to side-by-side viewing and the
// options, and which pages the help commands hand to the desktop.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/app/HelpManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// Documents "a.txt", "b.txt", ... in windows of a shown main window, the
// last one active.
struct TWindowsFixture {
    // The options are copied before the main form is built, because savedOptions is declared
    // first. The main form is registered and shown and its client handed to the dispatcher before
    // the first document opens, since the document windows are placed in it.
    explicit TWindowsFixture(int count) : savedOptions(Options) {
        // Answers left over from an earlier test would close the first dialog opened here.
        ClearModalAnswers();
        // The side-by-side cases test bits 0x80000 and 0x1000 of this word, so both must start
        // clear.
        Options.Internal.Flags = 0;
        // Keeps new windows from opening maximised; the cases that expect state 0 for untouched
        // windows rely on it.
        Options.Internal.NewDocMaximize = false;
        SetMainForm(&main);
        main.SetBounds(0, 0, 900, 700);
        main.Show();
        main.ArrangeControls();
        d.WindowClient = main.Client();
        for (int i = 0; i < count; ++i) {
            const std::string path = SandboxFile(std::string(1, char('a' + i)) + ".txt");
            // The stream is a temporary that is destroyed at the end of this statement, so the
            // file is written and closed before the next line opens it.
            std::ofstream(path, std::ios::binary) << "Text " << i;
            // Reports a failed open and goes on, because an ASSERT can't be used in a constructor.
            EXPECT_TRUE(d.OpenDocument(path, fiDetect, 0));
        }
    }
    // Takes things down in reverse: the pairing ends while its documents are still open, and the
    // documents close while the main window still exists. The dispatcher and the global form
    // pointer are then cleared before the member main is destroyed.
    ~TWindowsFixture() {
        if (d.IsSideBySide()) d.ViewSideBySide(nullptr, nullptr);
        d.CloseAll();
        d.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        // Comes last, so that changes the closing steps make to the options are undone as well.
        Options = savedOptions;
    }
    // Index 0 is the first document opened, "a.txt". The index isn't checked, so it must be below
    // the fixture's count.
    TDoc* Doc(int i) const { return d.Docs[i]; }
    TDocForm* Window(int i) const { return d.Docs[i]->Window; }
    // Lists the window states in the order of Docs. As the cases use them, 0 is normal, 1 is
    // minimised and 2 is maximised.
    std::vector<int> States() const {
        std::vector<int> states;
        for (TDoc* doc : d.Docs) states.push_back(doc->Window->WindowState());
        return states;
    }
    TOptions savedOptions;
    TMainForm main;
    // Refers to the one shared dispatcher, which outlives the fixture; that is why the destructor
    // has to empty it.
    TDocDispatcher& d = GetDocDispatcher();
};

// Each row opens its documents, prepares them, runs its ids in order and then checks the windows.
// An id may be disabled, as 90108 is with three documents open; executing it must then change
// nothing.
TEST(WindowCommands, EachCommandArrangesTheWindowsAsTheUserExpects) {
    struct TCase {
        const char* Name;
        int Documents;
        std::function<void(TWindowsFixture&)> Prepare;
        std::vector<Integer> Ids;
        std::function<void(TWindowsFixture&)> Check;
    } cases[] = {
        {"Activate document #1", 3, nullptr, {90105},
         [](TWindowsFixture& f) { EXPECT_EQ(f.d.ActiveDoc, f.Doc(0)); }},
        {"Activate document #3 with three open", 3, [](TWindowsFixture& f) { f.d.Activate(f.Doc(0)); }, {90107},
         [](TWindowsFixture& f) { EXPECT_EQ(f.d.ActiveDoc, f.Doc(2)); }},
        {"Activate document #4 with three open is not enabled", 3, nullptr, {90108},
         [](TWindowsFixture& f) { EXPECT_EQ(f.d.ActiveDoc, f.Doc(2)); }},
        {"Activate Window takes the document chosen in its list", 2,
         [](TWindowsFixture&) {
             // The hook acts once the dialog is open: Home moves the list to its first entry, and
             // the messages are processed so that the list has taken the key before the queued
             // answer accepts the choice.
             OnNextModalForm([](HWND) {
                 InjectKey(VK_HOME);
                 ProcessQueuedMessages();
             });
             QueueModalAnswer(1);
         },
         {90100}, [](TWindowsFixture& f) { EXPECT_EQ(f.d.ActiveDoc, f.Doc(0)); }},
        {"Activate Window cancelled keeps the active document", 2, [](TWindowsFixture&) { QueueModalAnswer(2); },
         {90100}, [](TWindowsFixture& f) { EXPECT_EQ(f.d.ActiveDoc, f.Doc(1)); }},
        {"Minimize all hides every window", 2, nullptr, {90060},
         [](TWindowsFixture& f) {
             EXPECT_EQ(f.States(), (std::vector<int>{1, 1}));
             EXPECT_FALSE(f.Window(0)->Visible());
             // The two commands swap availability: with all windows minimised there is nothing
             // left to minimise, but there is something to undo.
             EXPECT_FALSE(GetCommandManager().IsEnabled(90060));
             EXPECT_TRUE(GetCommandManager().IsEnabled(90080));
         }},
        {"Undo minimize all restores a maximised window maximised", 2,
         [](TWindowsFixture&) { GetCommandManager().Execute(90162); }, {90060, 90080},
         [](TWindowsFixture& f) {
             // Prepare maximised the active second window, so the states go from {0, 2} to {1, 1}
             // and back. Restoring everything to normal would give {0, 0} and fail.
             EXPECT_EQ(f.States(), (std::vector<int>{0, 2}));
             EXPECT_TRUE(f.Window(0)->Visible());
             EXPECT_TRUE(f.Window(1)->Visible());
             EXPECT_FALSE(GetCommandManager().IsEnabled(90080));
         }},
        {"Undo minimize all leaves a window minimised before as it is", 2,
         [](TWindowsFixture&) { GetCommandManager().Execute(90161); }, {90060, 90080},
         [](TWindowsFixture& f) { EXPECT_EQ(f.States(), (std::vector<int>{0, 1})); }},
        {"Maximise, then normal again", 2, nullptr, {90162, 90160},
         [](TWindowsFixture& f) {
             EXPECT_EQ(f.States(), (std::vector<int>{0, 0}));
             EXPECT_FALSE(GetCommandManager().IsEnabled(90160)) << "already normal";
         }},
        {"Activating a minimised window brings it back", 2,
         [](TWindowsFixture&) { GetCommandManager().Execute(90161); }, {90105, 90106},
         [](TWindowsFixture& f) {
             // Prepare minimised the second window. Activating the first and then the second
             // brings it back to the normal state without a separate restore command.
             EXPECT_EQ(f.States(), (std::vector<int>{0, 0}));
             EXPECT_TRUE(f.Window(1)->Visible());
         }},
        {"Cascade places the windows one below the other", 3, nullptr, {90000},
         [](TWindowsFixture& f) {
             EXPECT_LT(f.Window(0)->NormalBounds.top, f.Window(1)->NormalBounds.top);
             EXPECT_LT(f.Window(1)->NormalBounds.left - f.Window(0)->NormalBounds.left, 100);
         }},
        {"Tile horizontal stacks full-width windows", 2, nullptr, {90020},
         [](TWindowsFixture& f) {
             // Equal left and right edges together with the first bottom at or above the second
             // top mean that the windows share a column and don't overlap.
             const RECT a = f.Window(0)->NormalBounds, b = f.Window(1)->NormalBounds;
             EXPECT_EQ(a.left, b.left);
             EXPECT_EQ(a.right, b.right);
             EXPECT_LE(a.bottom, b.top);
         }},
        {"Tile vertical puts the windows side by side", 2, nullptr, {90040},
         [](TWindowsFixture& f) {
             const RECT a = f.Window(0)->NormalBounds, b = f.Window(1)->NormalBounds;
             EXPECT_EQ(a.top, b.top);
             EXPECT_LE(a.right, b.left);
         }},
        {"View Side by Side with two documents pairs them without asking", 2, nullptr, {90400},
         [](TWindowsFixture& f) {
             EXPECT_TRUE(f.d.IsSideBySide());
             // The last document opened is the active one and so the command's target, which is
             // why Doc(1) takes the first place and not Doc(0).
             EXPECT_EQ(f.d.SideBySide[0], f.Doc(1)) << "the target comes first";
             EXPECT_EQ(f.d.SideBySide[1], f.Doc(0));
         }},
        {"View Side by Side with three documents pairs the chosen one (the first listed)", 3,
         [](TWindowsFixture&) { QueueModalAnswer(1); }, {90400},
         [](TWindowsFixture& f) {
             // The target is Doc(2). The dialog is accepted without moving the selection, so its
             // partner is the first entry, Doc(0).
             EXPECT_EQ(f.d.SideBySide[0], f.Doc(2));
             EXPECT_EQ(f.d.SideBySide[1], f.Doc(0));
         }},
        {"Close Side by Side ends it", 2, nullptr, {90400, 90407},
         [](TWindowsFixture& f) { EXPECT_FALSE(f.d.IsSideBySide()); }},
        {"Swap windows twice gives the first arrangement back", 2, nullptr, {90400, 90406, 90406},
         [](TWindowsFixture& f) {
             // One swap puts Doc(0) first and the second puts Doc(1) back. The window positions
             // are compared too, because the order in the array and the places on screen must
             // agree.
             EXPECT_EQ(f.d.SideBySide[0], f.Doc(1));
             EXPECT_LT(f.Window(1)->NormalBounds.left, f.Window(0)->NormalBounds.left);
         }},
        {"Swap windows once exchanges the places", 2, nullptr, {90400, 90406},
         [](TWindowsFixture& f) {
             EXPECT_EQ(f.d.SideBySide[0], f.Doc(0));
             EXPECT_LT(f.Window(0)->NormalBounds.left, f.Window(1)->NormalBounds.left);
         }},
        {"Tile the pair horizontally stacks it", 2, nullptr, {90400, 90402},
         [](TWindowsFixture& f) {
             // Bit 0x80000 records the stacked layout. Doc(1) is first in the pair, so its window
             // must be the upper one; in the vertical layout the bit is clear and the same window
             // is on the left.
             EXPECT_NE(Options.Internal.Flags & 0x80000, 0);
             EXPECT_LT(f.Window(1)->NormalBounds.bottom, f.Window(0)->NormalBounds.bottom);
         }},
        {"Tile the pair vertically again", 2, nullptr, {90400, 90402, 90403},
         [](TWindowsFixture& f) {
             EXPECT_EQ(Options.Internal.Flags & 0x80000, 0);
             EXPECT_LT(f.Window(1)->NormalBounds.right, f.Window(0)->NormalBounds.right);
         }},
        {"Synchronized scrolling keeps the distance of the pair", 2, nullptr, {90400, 90401},
         [](TWindowsFixture& f) {
             EXPECT_NE(Options.Internal.Flags & 0x1000, 0);
             // The offset is the other document's scroll position minus its own, so the two are
             // negatives of each other: with origins of 30 and 10, Doc(1) would hold 20 and Doc(0)
             // would hold -20.
             EXPECT_EQ(f.Doc(1)->SideBySideOffset, f.Doc(0)->ScrollOrigin.y - f.Doc(1)->ScrollOrigin.y);
             EXPECT_EQ(f.Doc(0)->SideBySideOffset, -f.Doc(1)->SideBySideOffset);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // New for each row, so windows, pairing and options from one row can't reach the next.
        TWindowsFixture fixture(c.Documents);
        if (c.Prepare) c.Prepare(fixture);
        for (Integer id : c.Ids) GetCommandManager().Execute(id);
        // A leftover answer means that a dialog the row expected never opened.
        EXPECT_FALSE(HasModalAnswer());
        c.Check(fixture);
    }
}

// Zooming either document of the pair zooms the other to the same percent
// and fit mode, and the pair's zoom is what the next pairing starts with;
// a document outside the pair zooms alone.
TEST(WindowCommands, TheDocumentsSideBySideZoomTogether) {
    struct TCase {
        const char* Name;
        int Zoomed;  // index in Docs
        TZoomCommandData Zoom;
        // A percent of 0 means that it isn't compared with a fixed number, as in the fit mode row.
        // The third column is the document outside the pair.
        Integer Expected[3];
        Byte ExpectedMode[3];
    } cases[] = {
        {"the first of the pair at 150 percent", 0, {150, 0}, {150, 150, 100}, {0, 0, 0}},
        {"the second of the pair at 70 percent", 1, {70, 0}, {70, 70, 100}, {0, 0, 0}},
        {"the second to a fit mode", 1, {0, 1}, {0, 0, 100}, {1, 1, 0}},
        {"the third, outside the pair", 2, {200, 0}, {100, 100, 200}, {0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWindowsFixture f(3);
        // Pairing starts both documents at this stored zoom, so the row that zooms only the third
        // document can expect 100 for the pair.
        Options.Internal.SideBySideZoom = 100;
        Options.Internal.SideBySideZoomKind = 0;
        const TZoomCommandData plain{100, 0};
        {
            // Pairing doesn't set the zoom of the third document, so it gets a known 100 percent
            // here. The scope makes it the command target only until the closing brace.
            const TCommandTargetScope target(f.Doc(2));
            GetCommandManager().ExecuteWithData(cmSetZoom, &plain);
        }
        f.d.ViewSideBySide(f.Doc(0), f.Doc(1));
        {
            const TCommandTargetScope target(f.Doc(c.Zoomed));
            GetCommandManager().ExecuteWithData(cmSetZoom, &c.Zoom);
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // In a fit mode the percent comes from the layout, so the row relies on the modes here
            // and on the comparison of the two percents after the loop.
            if (c.Expected[i] != 0) {
                EXPECT_EQ(f.Doc(i)->ZoomPercent, c.Expected[i]);
            }
            EXPECT_EQ(f.Doc(i)->ZoomMode, c.ExpectedMode[i]);
        }
        EXPECT_EQ(f.Doc(0)->ZoomPercent, f.Doc(1)->ZoomPercent);
        // Indexes 0 and 1 are the pair. Zooming either must store the new zoom for the next
        // pairing, while zooming the third document must leave the stored 100 alone.
        if (c.Zoomed < 2) {
            EXPECT_EQ(Options.Internal.SideBySideZoom, f.Doc(0)->ZoomPercent);
            EXPECT_EQ(Options.Internal.SideBySideZoomKind, c.Zoom.Mode);
        } else {
            EXPECT_EQ(Options.Internal.SideBySideZoom, 100);
        }
    }
}

// The shell log keeps growing from row to row, so each row compares only the entries added by its
// own command. An empty list demands that nothing was opened.
TEST(HelpCommands, HelpAndWebPagesOpenInTheBrowserAndNothingElseStarts) {
    struct TCase {
        const char* Name;
        Integer Id;
        std::vector<AnsiString> Opened;  // the shell log afterwards
    } cases[] = {
        {"Help opens the start page", 100000, {"open https://www.quorvane.com/en/help/"}},
        {"Technical Support opens the support page", 100090, {"open https://www.quorvane.com/en/support/"}},
        {"A help id without a topic opens nothing", 100061, {}},
        {"Home site", 101120, {"open https://www.quorvane.com/"}},
        {"Productivity tips", 101125, {"open https://www.quorvane.com/en/zudirava/"}},
        {"An id past the web pages opens nothing", 101126, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Freed before each row, so that no help manager left by an earlier command affects this
        // one.
        FreeHelpManager();
        const std::vector<AnsiString> before = ReadShellLog();
        GetCommandManager().Execute(c.Id);
        const std::vector<AnsiString> after = ReadShellLog();
        // Takes the tail of the log from the old length onwards: with two entries before and three
        // after, only the third is compared. Comparing whole vectors also catches an extra entry.
        EXPECT_EQ(std::vector<AnsiString>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
                  c.Opened);
    }
    FreeHelpManager();
}

TEST(HelpCommands, AboutShowsItsBoxAndTheUpdateCheckRecordsTheDay) {
    ClearModalAnswers();
    QueueModalAnswer(mrOK);
    GetCommandManager().Execute(101220);
    // The queued answer is gone only if a box opened and took it, which is how the test knows that
    // the About box was shown.
    EXPECT_FALSE(HasModalAnswer());
    const TOptions saved = Options;
    // Cleared first, so a day number found afterwards must have been written by the command.
    Options.Internal.LastChkForUpd = 0;
    // The dialog, closed as it opens.
    QueueModalAnswer(2);
    GetCommandManager().Execute(101210);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_GT(Options.Internal.LastChkForUpd, 40000) << "a day number of this century";
    // Looks at the whole log instead of the added entries, so it depends on the log being empty
    // when the test starts.
    EXPECT_TRUE(ReadShellLog().empty()) << "nothing is downloaded or started";
    Options = saved;
}

}  // namespace
