// The document window's mouse through injected input: clicks place the
// caret, double and triple clicks select a word and a paragraph, the
// margin selects lines and paragraphs, Shift extends, Ctrl adds a range,
// Alt drags a column block, dragged text moves (or with Ctrl is copied) as
// one undoable step with its drop mark on an overlay (dropped past the end
// of a line, at the end of its paragraph), the cursor follows
// the zone under the mouse, and the right button opens the context menu
// whose chosen item runs its command. Clicks, the hand and the magnifying
// glass sound their events; the glass zooms by 25 percent (Ctrl 10, Shift
// 100); the middle button held scrolls towards the mouse until let go.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/layout/tables/CellBox.h"
#include "document/model/CompoundFragment.h"
#include "platform/gui/Gdi.h"
#include "commands/CommandManager.h"
#include "foundation/tables/CommandPopup.h"
#include "foundation/sound/SoundManager.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Ticks.h"
#include "tests/common/SoundSamples.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

const char* const WordsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24"
    "\\pard alpha beta gamma delta\\par"
    "\\pard epsilon zeta eta theta\\par"
    "\\pard iota kappa lambda mu\\par"
    "\\pard One. Two three. Four\\par"
    "\\pard pic {\\pict\\pngblip\\picw4\\pich4\\picwgoal600\\pichgoal600 "
    "89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8cfc000470cc47100"
    "ae930ff1d05f239e0000000049454e44ae426082} here\\par"
    "\\pard last paragraph\\par"
    "}";

class DocFormMouseTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        Options.Edit.Flags = 0x2095BF & ~(0x8000 | 0x10);
        GetCommandManager().MouseMode = mmEditing;
        Open(WordsRtf, "last");
        ASSERT_TRUE(form_->HandleAllocated());
        wnd_ = form_->Handle();
    }
    // The client point just right of boundary k of the paragraph's first
    // line.
    POINT At(Integer par, Integer k, Integer dx = 1) {
        TLine* line = LineOf(par);
        return ToClient(POINT{EdgeX(line, k) + dx, MidY(line)});
    }
    POINT InMargin(Integer par) {
        TLine* line = LineOf(par);
        return ToClient(POINT{EdgeX(line, 0) - 30, MidY(line)});
    }
    void Click(POINT p, int button = 0) {
        InjectMouseMove(wnd_, p.x, p.y);
        InjectMouseDown(wnd_, button, p.x, p.y);
        InjectMouseUp(wnd_, button, p.x, p.y);
        Pump();
    }
    void DoubleClick(POINT p) {
        InjectMouseMove(wnd_, p.x, p.y);
        InjectDoubleClick(wnd_, 0, p.x, p.y);
        Pump();
    }
    std::string Text(Integer par) const {
        const TPar* p = doc_->Par(par);
        std::string s(reinterpret_cast<const char*>(p->Codes.Data()), static_cast<std::size_t>(p->Codes.Size()));
        s.pop_back();
        return s;
    }
    std::string Selected() const {
        std::string out;
        for (Integer i = 0; i < doc_->Selection->GetCount(); ++i) {
            const TDocRange& r = *doc_->Selection->GetItem(i);
            if (i > 0) out += "|";
            for (Integer p = r.Start.Par; p <= r.End.Par; ++p) {
                const std::string t = Text(p) + "\n";
                const Integer a = p == r.Start.Par ? r.Start.Offset : 0;
                const Integer b = p == r.End.Par ? std::min<Integer>(r.End.Offset, t.size()) : t.size();
                out += t.substr(a, b - a);
            }
        }
        return out;
    }
    HWND wnd_ = 0;
};

TEST_F(DocFormMouseTest, ClicksSelectByTheirUnit) {
    struct TCase {
        const char* Name;
        std::function<void()> Do;
        std::string Selection;
    } cases[] = {
        {"a click places the caret", [this] { Click(At(0, 6)); }, ""},
        {"a double click selects the word", [this] { DoubleClick(At(0, 8)); }, "beta"},
        {"a third click selects the paragraph",
         [this] {
             DoubleClick(At(1, 10));
             Click(At(1, 10));
         },
         "epsilon zeta eta theta\n"},
        {"a click in the margin selects the line", [this] { Click(InMargin(2)); },
         "iota kappa lambda mu\n"},
        {"a double click in the margin selects the paragraph", [this] { DoubleClick(InMargin(1)); },
         "epsilon zeta eta theta\n"},
        {"a drag in the margin selects whole lines", [this] { Drag(InMargin(2), InMargin(1)); },
         "epsilon zeta eta theta\niota kappa lambda mu\n"},
        {"a drag selects characters", [this] { Drag(At(0, 2), At(1, 3)); },
         "pha beta gamma delta\neps"},
        {"Shift+click extends from the caret",
         [this] {
             Click(At(0, 6));
             Key(VK_SHIFT, true);
             Click(At(1, 7));
             Key(VK_SHIFT, false);
         },
         "beta gamma delta\nepsilon"},
        {"Ctrl+click with nothing selected selects the sentence",
         [this] {
             Click(At(0, 1));
             Key(VK_CONTROL, true);
             Click(At(3, 8));
             Key(VK_CONTROL, false);
         },
         "Two three."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc_->Deselect(0);
        form_->LastDblClickTick = 0;
        c.Do();
        EXPECT_EQ(Selected(), c.Selection);
        EXPECT_EQ(form_->State & (dsMouseSelect | dsSelDrag | dsBlockSelect), 0u);
        EXPECT_EQ(GetCapture(), HWND(0));
    }
}

TEST_F(DocFormMouseTest, CtrlAddsARangeAndAltDragsAColumnBlock) {
    DoubleClick(At(0, 8));
    ASSERT_EQ(Selected(), "beta");
    Key(VK_CONTROL, true);
    Drag(At(2, 5), At(2, 10));
    Key(VK_CONTROL, false);
    EXPECT_EQ(Selected(), "beta|kappa");

    doc_->Deselect(0);
    Key(VK_MENU, true);
    Drag(At(0, 6), At(2, 10));
    Key(VK_MENU, false);
    EXPECT_TRUE(doc_->Selection->ColumnBlock);
    ASSERT_EQ(doc_->Selection->GetCount(), 3);
    for (Integer i = 0; i < 3; ++i) {
        const TDocRange& r = *doc_->Selection->GetItem(i);
        EXPECT_EQ(r.Start.Par, i);
        EXPECT_EQ(r.End.Par, i);
        EXPECT_LT(r.Start.Offset, r.End.Offset);
    }
    EXPECT_FALSE(form_->Feedback.Shown(TDragFeedback::TKind::Frame));
}

TEST_F(DocFormMouseTest, DraggedTextMovesAsOneUndoableStepAndCtrlCopies) {
    const std::vector<std::string> before{Text(0), Text(1)};
    DoubleClick(At(0, 8));
    ASSERT_EQ(Selected(), "beta");
    form_->LastDblClickTick = 0;
    // Into the second paragraph, before "zeta".
    Drag(At(0, 8), At(1, 8, 0));
    EXPECT_EQ(Text(0), "alpha gamma delta");
    // Smart cut and paste keeps one blank between the words.
    EXPECT_EQ(Text(1), "epsilon beta zeta eta theta");
    EXPECT_EQ(Selected(), "beta");
    EXPECT_FALSE(form_->Feedback.Shown(TDragFeedback::TKind::DropCaret));
    doc_->Undo(true);
    EXPECT_EQ(Text(0), before[0]);
    EXPECT_EQ(Text(1), before[1]);

    DoubleClick(At(0, 13));
    ASSERT_EQ(Selected(), "gamma");
    form_->LastDblClickTick = 0;
    Key(VK_CONTROL, true);
    Drag(At(0, 13), At(2, 0, 0));
    Key(VK_CONTROL, false);
    EXPECT_EQ(Text(0), before[0]);
    EXPECT_EQ(Text(2), "gamma iota kappa lambda mu");
    doc_->Undo(true);
    EXPECT_EQ(Text(2), "iota kappa lambda mu");

    // A press in the selection let go where it was collapses it.
    DoubleClick(At(0, 8));
    form_->LastDblClickTick = 0;
    Click(At(0, 8));
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(doc_->Caret.Offset, 8);
}

// Ctrl counts as it is held once the drag gets going, also when it went
// down or up between the press and the first move: the desktop repeats
// no modifier key, so no later key-down tells of it.
TEST_F(DocFormMouseTest, CtrlChangedBetweenThePressAndTheFirstMoveDecidesTheDrop) {
    struct TCase {
        const char* Name;
        bool CtrlAtPress, CtrlAtMove;
        const char* First;
    };
    const TCase cases[] = {
        {"Ctrl pressed after the button", false, true, "alpha beta gamma delta"},
        {"Ctrl let go after the button", true, false, "alpha gamma delta"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string second = Text(2);
        DoubleClick(At(0, 8));
        ASSERT_EQ(Selected(), "beta");
        form_->LastDblClickTick = 0;
        const POINT from = At(0, 8), to = At(2, 0, 0);
        InjectMouseMove(wnd_, from.x, from.y);
        if (c.CtrlAtPress) Key(VK_CONTROL, true);
        InjectMouseDown(wnd_, 0, from.x, from.y);
        Pump();
        Key(VK_CONTROL, c.CtrlAtMove);
        for (int i = 1; i <= 4; ++i)
            InjectMouseMove(wnd_, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        Pump();
        InjectMouseUp(wnd_, 0, to.x, to.y);
        Pump();
        if (c.CtrlAtMove) Key(VK_CONTROL, false);
        EXPECT_EQ(Text(0), c.First);
        EXPECT_EQ(Text(2), "beta " + second);
        doc_->Undo(true);
        EXPECT_EQ(Text(0), "alpha beta gamma delta");
        EXPECT_EQ(Text(2), second);
    }
}

// With whole words selected automatically, a dragged word let go inside
// another goes in at that word's nearer end.
TEST_F(DocFormMouseTest, AWordDroppedInsideAnotherGoesToItsNearerEnd) {
    Options.Edit.Flags |= 0x10;
    const struct {
        Integer Offset;  // in "epsilon zeta eta theta": "zeta" is 8 to 12
        const char* Result;
    } cases[] = {{9, "epsilon beta zeta eta theta"}, {11, "epsilon zeta beta eta theta"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Offset);
        DoubleClick(At(0, 8));
        ASSERT_EQ(Selected(), "beta");
        form_->LastDblClickTick = 0;
        Drag(At(0, 8), At(1, c.Offset, 0));
        EXPECT_EQ(Text(1), c.Result);
        doc_->Undo(true);
        EXPECT_EQ(Text(1), "epsilon zeta eta theta");
    }
}

// In a split window a text drag that goes well into the other pane makes
// it the live one and drops there.
TEST_F(DocFormMouseTest, ADragIntoTheOtherPaneOfASplitWindowSwitchesToItAndDropsThere) {
    form_->SetSplit(true, false);
    Pump();
    ASSERT_FALSE(form_->SecondPaneActive);
    DoubleClick(At(0, 8));
    ASSERT_EQ(Selected(), "beta");
    form_->LastDblClickTick = 0;
    const POINT from = At(0, 8);
    InjectMouseMove(wnd_, from.x, from.y);
    InjectMouseDown(wnd_, 0, from.x, from.y);
    Pump();
    const RECT& other = form_->InactivePaneRect;
    const POINT inside{(other.left + other.right) / 2, (other.top + other.bottom) / 2};
    for (int i = 1; i <= 4; ++i)
        InjectMouseMove(wnd_, from.x + (inside.x - from.x) * i / 4, from.y + (inside.y - from.y) * i / 4);
    Pump();
    EXPECT_TRUE(form_->SecondPaneActive);
    // On in the pane now live, to the start of the third paragraph.
    const POINT to = At(2, 0, 0);
    InjectMouseMove(wnd_, to.x, to.y + 1);
    InjectMouseMove(wnd_, to.x, to.y);
    InjectMouseUp(wnd_, 0, to.x, to.y);
    Pump();
    EXPECT_EQ(Text(0), "alpha gamma delta");
    EXPECT_EQ(Text(2), "beta iota kappa lambda mu");
    form_->SetSplit(false, false);
    Pump();
}

TEST_F(DocFormMouseTest, TextDroppedPastTheEndOfALineGoesBeforeItsParagraphMark) {
    const Integer last = ParStarting("last");
    const Integer count = doc_->StoryCounts[stMain];
    // The client point right of the paragraph's first line, dy lines below
    // it.
    const auto pastLineEnd = [this](Integer par, Integer dy) {
        TLine* line = LineOf(par);
        return ToClient(POINT{EdgeX(line, line->CharCount - 1) + 40, MidY(line) + dy * line->GetPixelHeight()});
    };
    struct TCase {
        const char* Name;
        POINT Drop;
        Integer Par;
        std::string After;
    } cases[] = {
        {"past the end of its own line", pastLineEnd(0, 0), 0, "beta gamma delta alpha"},
        {"past the end of another line", pastLineEnd(1, 0), 1, "epsilon zeta eta theta alpha"},
        {"past the end of the last line", pastLineEnd(last, 0), last, "last paragraph alpha"},
        {"below the last line", pastLineEnd(last, 3), last, "last paragraph alpha"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string before = Text(c.Par);
        DoubleClick(At(0, 2));
        ASSERT_EQ(Selected(), "alpha");
        form_->LastDblClickTick = 0;
        Drag(At(0, 2), c.Drop);
        if (c.Par != 0) {
            EXPECT_EQ(Text(0), "beta gamma delta");
        }
        EXPECT_EQ(Text(c.Par), c.After);
        EXPECT_EQ(doc_->StoryCounts[stMain], count);
        EXPECT_EQ(doc_->Par(last)->Codes.Data()[doc_->GetParLength(last) - 1], ccParEnd);
        // One undo gives the words back where they were.
        doc_->Undo(true);
        EXPECT_EQ(Text(0), "alpha beta gamma delta");
        EXPECT_EQ(Text(c.Par), before);
        EXPECT_EQ(doc_->StoryCounts[stMain], count);
    }
}

TEST_F(DocFormMouseTest, TheDropMarkLeavesTheWindowAsItWas) {
    DoubleClick(At(0, 8));
    form_->LastDblClickTick = 0;
    Pump();
    // Inside a word, where the mark covers the edge of a letter, so that
    // it changes pixels whatever the face.
    const POINT target = At(2, 2, 0);
    const auto pixelsAround = [&]() {
        std::vector<COLORREF> out;
        HDC dc = GetDC(wnd_);
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -6; dy <= 6; ++dy) out.push_back(GetPixel(dc, target.x + dx, target.y + dy));
        ReleaseDC(wnd_, dc);
        return out;
    };
    const std::vector<COLORREF> clean = pixelsAround();
    const POINT from = At(0, 8);
    InjectMouseMove(wnd_, from.x, from.y);
    InjectMouseDown(wnd_, 0, from.x, from.y);
    InjectMouseMove(wnd_, from.x + 10, from.y + 10);
    InjectMouseMove(wnd_, target.x, target.y);
    Pump();
    ASSERT_TRUE(form_->Feedback.Shown(TDragFeedback::TKind::DropCaret));
    EXPECT_NE(pixelsAround(), clean);
    // The window repaints under the mark and the mark stays on top.
    form_->InvalidateView();
    Pump();
    EXPECT_TRUE(form_->Feedback.Shown(TDragFeedback::TKind::DropCaret));
    EXPECT_NE(pixelsAround(), clean);
    // Cancelled: the pixels are those of before.
    SendMessage(wnd_, WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(form_->Feedback.Shown(TDragFeedback::TKind::DropCaret));
    EXPECT_EQ(pixelsAround(), clean);
    InjectMouseUp(wnd_, 0, target.x, target.y);
    Pump();
    EXPECT_EQ(Text(2), "iota kappa lambda mu");
}

TEST_F(DocFormMouseTest, TheCursorFollowsTheZoneUnderTheMouse) {
    struct TCase {
        const char* Name;
        POINT Point;
        Byte Cursor;
    } cases[] = {
        {"text", At(0, 3), dcIBeam},
        {"the margin", InMargin(1), dcSelLine},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        InjectMouseMove(wnd_, c.Point.x, c.Point.y);
        Pump();
        EXPECT_EQ(form_->CurrentCursor, c.Cursor);
    }
    DoubleClick(At(0, 8));
    form_->LastDblClickTick = 0;
    InjectMouseMove(wnd_, At(0, 8).x, At(0, 8).y);
    Pump();
    EXPECT_EQ(form_->CurrentCursor, dcArrow);
}

// The commands run while it lives are recorded instead of performed.
class TRecordedCommands {
public:
    TRecordedCommands() {
        TCommandManager& manager = GetCommandManager();
        for (int r = 0; r < CommandRangeCount; ++r) {
            saved_[r] = manager.Handlers[r];
            manager.Handlers[r] = [this](TCommandManager&, Integer id) { Ids.push_back(id); };
        }
    }
    ~TRecordedCommands() {
        for (int r = 0; r < CommandRangeCount; ++r) GetCommandManager().Handlers[r] = saved_[r];
    }
    std::vector<Integer> Ids;

private:
    TCommandHandler saved_[CommandRangeCount];
};

TEST_F(DocFormMouseTest, TheRightButtonOpensTheContextMenuAndRunsTheChosenCommand) {
    TRecordedCommands recorded;
    std::vector<Integer>& commands = recorded.Ids;
    // Outside the selection: the caret goes there first.
    DoubleClick(At(0, 8));
    form_->LastDblClickTick = 0;
    QueueModalAnswer(12000);
    Click(At(2, 3), 1);
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(doc_->Caret.Par, 2);
    EXPECT_EQ(form_->ContextMenuSet, cmsClipboard | cmsTextFormat);
    TMenu& menu = SharedPopupMenu();
    // "CLIPBRD", a line, "TXTFMT".
    ASSERT_GT(menu.Items().Count(), 10);
    EXPECT_EQ(menu.Items().Item(0)->Tag, 3420);
    EXPECT_EQ(menu.Items().Item(9)->Caption, "-");
    EXPECT_EQ(commands, std::vector<Integer>{12000});

    // Inside the selection it stays.
    commands.clear();
    DoubleClick(At(0, 8));
    form_->LastDblClickTick = 0;
    QueueModalAnswer(0);
    Click(At(0, 8), 1);
    EXPECT_EQ(Selected(), "beta");
    EXPECT_TRUE(commands.empty());

    // On a picture: it is selected and its group shows.
    const Integer picPar = ParStarting("pic ");
    ASSERT_EQ(doc_->Par(picPar)->Codes.Data()[4], ccShape);
    QueueModalAnswer(0);
    Click(At(picPar, 4, 3), 1);
    EXPECT_EQ(Selected(), std::string(1, char(ccShape)));
    EXPECT_EQ(form_->ContextMenuSet, cmsClipboard | cmsPicture);

    // In a table cell the table's group joins.
    const Integer cellPar = ParStarting(std::string(1, char(ccCellEnd)));
    QueueModalAnswer(15954);
    Click(ToClient(POINT{EdgeX(LineOf(cellPar), 0) + 1, MidY(LineOf(cellPar))}), 1);
    EXPECT_TRUE(form_->ContextMenuSet & cmsTable);
    EXPECT_EQ(commands, std::vector<Integer>{15954});
}

// The popup itself, as a person works it: keys choose what the menu shows
// for the place (a word, the selection, a picture, a table cell), Esc runs
// nothing, the menu key opens it at the caret below the caret line.
TEST_F(DocFormMouseTest, ThePopupShowsWhereItWasAskedForAndRunsWhatIsChosen) {
    TRecordedCommands recorded;
    enum TPlace { plWord, plSelection, plPicture, plCell };
    struct Case {
        const char* What;
        bool Keyboard;  // the menu key instead of the right button
        TPlace Place;
        std::vector<int> Keys;
        std::vector<Integer> Run;
        Cardinal Set;       // the groups the menu shows
        Integer ShownItem;  // a command the popup offers
    };
    const Case cases[] = {
        {"on a selection C is Copy", false, plSelection, {'C'}, {cmCopy}, cmsClipboard | cmsTextFormat, cmCopy},
        {"on a word G is Paragraph...", false, plWord, {'G'}, {9000}, cmsClipboard | cmsTextFormat, 9000},
        {"Esc closes it and nothing runs", false, plWord, {VK_DOWN, VK_ESCAPE}, {}, cmsClipboard | cmsTextFormat, 0},
        {"the menu key opens it at the caret; C is Copy", true, plSelection, {'C'}, {cmCopy},
         cmsClipboard | cmsTextFormat, cmCopy},
        {"on a picture T opens Picture and O its Format...", false, plPicture, {'T', 'O'}, {15000},
         cmsClipboard | cmsPicture, 150200},
        {"in a table cell the last item is Table Properties...", false, plCell, {VK_END, VK_RETURN}, {16000},
         cmsClipboard | cmsTextFormat | cmsTable, 16000},
    };
    const Integer picPar = ParStarting("pic ");
    const Integer cellPar = ParStarting(std::string(1, char(ccCellEnd)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        recorded.Ids.clear();
        form_->LastDblClickTick = 0;
        const bool selectFirst = c.Place == plSelection;
        if (selectFirst) {
            DoubleClick(At(0, 8));
            form_->LastDblClickTick = 0;
        } else {
            Click(At(1, 3));
        }
        POINT where = selectFirst ? At(0, 8) : At(1, 3);
        if (c.Place == plPicture) where = At(picPar, 4, 3);
        if (c.Place == plCell) where = ToClient(POINT{EdgeX(LineOf(cellPar), 0) + 1, MidY(LineOf(cellPar))});
        bool offered = c.ShownItem == 0;
        RECT popupRect{};
        OnNextModalForm([&](HWND popup) {
            GetWindowRect(popup, popupRect);
            {
                TMenuItem& items = SharedPopupMenu().Items();
                for (Integer i = 0; i < items.Count(); ++i)
                    if (items.Item(i)->Tag == c.ShownItem && items.Item(i)->Enabled) offered = true;
                for (Integer i = 0; i < items.Count(); ++i) {
                    if (items.Item(i)->Visible) {
                        EXPECT_NE(items.Item(i)->Caption, "?") << "item " << items.Item(i)->Tag << " has its caption";
                    }
                }
            }
            for (int vk : c.Keys) InjectKey(vk, 0, wnd_);
            // An item that is not there cannot be chosen: Esc ends the test
            // case instead of leaving the popup open.
            if (!offered) InjectKey(VK_ESCAPE, 0, wnd_);
        });
        if (c.Keyboard) {
            // The key as the program's loop hands it to the focus window.
            form_->Perform(CN_KEYDOWN, VK_APPS, 0);
            Pump();
        } else {
            Click(where, 1);
        }
        EXPECT_EQ(form_->ContextMenuSet, c.Set);
        EXPECT_TRUE(offered) << "the popup offers " << c.ShownItem;
        EXPECT_EQ(recorded.Ids, c.Run);
        EXPECT_GT(popupRect.right, popupRect.left) << "the popup showed";
        EXPECT_EQ(GetFocus(), wnd_) << "the focus is back in the document";
        if (c.Keyboard) {
            // Below the caret line, which stays visible.
            POINT caretBottom{0, doc_->CaretY + doc_->CaretHeight};
            caretBottom = form_->DocToClient(caretBottom);
            ClientToScreen(wnd_, caretBottom);
            EXPECT_GE(popupRect.top, caretBottom.y);
        }
        if (selectFirst) {
            EXPECT_EQ(Selected(), "beta") << "the selection stays";
        }
        if (c.Place == plPicture) {
            EXPECT_EQ(Selected(), std::string(1, char(ccShape))) << "the picture is selected";
        }
    }
}

// A click and a double click in text, a press and release of the hand
// and the magnifying glass's clicks each sound their event (the Format
// Brush's strokes do not click); the glass zooms by 25 percent, by 10 with
// Ctrl and by 100 with Shift, and out with the right button.
TEST_F(DocFormMouseTest, ClicksTheHandAndTheMagnifyingGlassSoundAndTheGlassZoomsByItsSteps) {
    CreateSoundManager();
    const std::string scheme = qrv::test::SandboxFile("mouse.qsn");
    const std::string click = qrv::test::SilentWave(1);
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes(
        {{"MOUSE_CLICK", click}, {"MOUSE_DOUBLECLICK", click}, {"HANDCAPTURE", click}, {"HANDRELEASE", click},
         {"MAGNGLASS_ENLARGE", click}, {"MAGNGLASS_SHRINK", click}});
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    using TLog = std::vector<AnsiString>;
    const auto heard = [&](const std::function<void()>& act) {
        const std::size_t before = ReadShellLog().size();
        act();
        const TLog log = ReadShellLog();
        return TLog(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    };
    TCommandManager& manager = GetCommandManager();
    EXPECT_EQ(heard([&] { Click(At(0, 2)); }), TLog{"sound event 13000"});
    const TLog twice = heard([&] { DoubleClick(At(1, 2)); });
    EXPECT_NE(std::find(twice.begin(), twice.end(), "sound event 13100"), twice.end()) << "the double click";
    manager.MouseMode = mmFormatBrush;
    EXPECT_EQ(heard([&] { Click(At(0, 4)); }), TLog{}) << "a Format Brush stroke clicked";
    manager.MouseMode = mmVadeDovu;
    EXPECT_EQ(heard([&] { Click(At(0, 2)); }), (TLog{"sound event 10040", "sound event 10060"}));
    manager.MouseMode = mmMagnifier;
    doc_->SetZoom(100);
    EXPECT_EQ(heard([&] { Click(At(0, 2)); }), TLog{"sound event 10120"});
    EXPECT_EQ(doc_->ZoomPercent, 125);
    EXPECT_EQ(heard([&] { Click(At(0, 2), 1); }), TLog{"sound event 10100"});
    EXPECT_EQ(doc_->ZoomPercent, 100);
    Key(VK_CONTROL, true);
    Click(At(0, 2));
    Key(VK_CONTROL, false);
    EXPECT_EQ(doc_->ZoomPercent, 110);
    Key(VK_SHIFT, true);
    Click(At(0, 2));
    Key(VK_SHIFT, false);
    EXPECT_EQ(doc_->ZoomPercent, 210);
    manager.MouseMode = mmEditing;
    FreeSoundManager();
}

// The middle button held marks its point and, with the mouse well below
// it, scrolls the document down until the button is let go; near the
// point nothing scrolls. (The middle button did nothing.)
TEST_F(DocFormMouseTest, TheMiddleButtonHeldScrollsTowardsTheMouseUntilLetGo) {
    const POINT press{300, 200};
    doc_->SetZoom(300);
    doc_->SetScrollOrigin(POINT{0, 0});
    const auto scrollsWithin = [&](Cardinal limitMs) {
        const POINT from = doc_->ScrollOrigin;
        const Cardinal start = GetTickCount();
        while (GetTickCount() - start < limitMs) {
            Pump();
            if (doc_->ScrollOrigin.y != from.y) return true;
        }
        return false;
    };
    InjectMouseMove(wnd_, press.x, press.y);
    InjectMouseDown(wnd_, 2, press.x, press.y);
    Pump();
    EXPECT_TRUE(form_->PanMarkShown);
    InjectMouseMove(wnd_, press.x + 5, press.y + 10);
    EXPECT_FALSE(scrollsWithin(300)) << "the dead zone around the press point scrolled";
    InjectMouseMove(wnd_, press.x, press.y + 120);
    EXPECT_TRUE(scrollsWithin(5000)) << "the mouse below the point did not scroll the document down";
    EXPECT_GT(doc_->ScrollOrigin.y, 0);
    InjectMouseUp(wnd_, 2, press.x, press.y + 120);
    Pump();
    EXPECT_FALSE(form_->PanMarkShown);
    EXPECT_EQ(form_->State & dsWheelScroll, 0u);
    EXPECT_FALSE(scrollsWithin(300)) << "the document went on scrolling after the button was let go";
}

}  // namespace
