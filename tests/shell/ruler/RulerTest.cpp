// The rulers over a laid-out document: the scale at several zooms and
// units, margins and markers where the page and paragraph put them, table
// cell borders, repaints only on change, and the mouse: switching the tab
// kind, adding a stop by a click, dragging stops off and indents and
// margins, each edit one undoable step. A golden picture shows the
// painted ruler.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/ContentStream.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/TableRow.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"
#include "shell/docwindow/DocForm.h"
#include "shell/ruler/Ruler.h"
#include "tests/common/GoldenPicture.h"
#include "tests/common/MessagePump.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/document/layout/WindowDocFixture.h"

using qrv::test::PumpMessages;

namespace {

// A page of 4 by 3 inches with margins of an inch at the sides and half an
// inch at top and bottom.
constexpr Integer PageWidth = 5760;
constexpr Integer PageHeight = 4320;
constexpr Integer SideMargin = 1440;

class RulerTest : public qrv::test::WindowDocFixture {
protected:
    // The options the tests change (the units, the view flags, and the
    // view of new documents, which a switch to the draft view sets) are
    // given back to the tests after them.
    void SetUp() override {
        WindowDocFixture::SetUp();
        savedOptions_ = Options;
        Options.General.Measurements = 0;
        Options.View.Flags = 0;
        TRuler::CurrentTabKind = tkLeft;
        TPageParams& p = doc_->Sections[0]->PageParams;
        p.PageWidth = PageWidth;
        p.PageHeight = PageHeight;
        p.LeftMargin = p.RightMargin = SideMargin;
        p.TopMargin = p.BottomMargin = 720;
        p.HeaderDistance = p.FooterDistance = 300;
        p.TextWidth = PageWidth - 2 * SideMargin;
    }
    void TearDown() override {
        rulers_.clear();
        WindowDocFixture::TearDown();
        Options = savedOptions_;
    }
    TOptions savedOptions_;

    TPar* AddPar(const std::string& text) {
        TPar* par = AcquirePar(doc_.get());
        par->Format = DefaultParFormat;
        for (char ch : text) {
            par->Content.AppendByte(static_cast<Byte>(ch));
            par->Codes.AppendByte(static_cast<Byte>(ch));
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        return AddStoryPar(par);
    }
    // A table row of cells with one paragraph each, edges every twips.
    TTableRow* AddRow(Integer cells, Integer every) {
        auto owned = std::make_unique<TTableRow>();
        MakeDefaultRowRecord(cells, owned->Record);
        for (Integer i = 0; i < cells; ++i) owned->Record.Cells[i].Right = (i + 1) * every;
        TTableRow* row = doc_->AddTableRow(std::move(owned));
        for (Integer i = 0; i < cells; ++i) {
            TPar* par = AcquirePar(doc_.get());
            par->Format = DefaultParFormat;
            par->Format[psTableLevel] = 1;
            par->Content.AppendByte('c');
            par->Codes.AppendByte('c');
            AppendContentTag(par->Content, tcCellEnd, 0);
            par->Codes.AppendByte(ccCellEnd);
            AddStoryPar(par);
        }
        TPar* end = AcquirePar(doc_.get());
        end->Format = DefaultParFormat;
        end->Format[psTableLevel] = 1;
        AppendContentTag(end->Content, tcRowEnd, row->Handle());
        end->Codes.AppendByte(ccRowEnd);
        AddStoryPar(end);
        doc_->ClearTableCache();
        return row;
    }
    SIZE Client(Integer zoom) const {
        return SIZE{static_cast<int>(PageWidth * 96 / 1440 * zoom / 100 + 40),
                    static_cast<int>(PageHeight * 96 / 1440 * zoom / 100 + 40)};
    }
    void Layout(Integer zoom) {
        doc_->Window->ClientSize = Client(zoom);
        doc_->SetZoom(zoom);
        doc_->ResetPagination();
        for (TPar* par : doc_->Pars) par->ResetLines();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
    }
    void PutCaret(Integer par) {
        doc_->Caret = TDocPosition{par, 0, 0, 0};
        doc_->Anchor = doc_->Caret;
        doc_->SelectionChanged();
    }
    // A ruler window over the document area (the document shows right
    // below the horizontal ruler, right of the vertical one).
    TRuler& MakeRuler(bool horizontal) {
        auto ruler = std::make_unique<TRuler>(horizontal);
        const SIZE client = doc_->Window->ClientSize;
        const int t = TRuler::Thickness();
        if (horizontal) {
            ruler->SetBounds(0, 0, client.cx, t);
            ruler->ViewArea = RECT{0, t, client.cx, t + client.cy};
        } else {
            ruler->SetBounds(0, 0, t, client.cy);
            ruler->ViewArea = RECT{t, 0, t + client.cx, client.cy};
        }
        ruler->Doc = doc_.get();
        ruler->HandleNeeded();
        ruler->SetVisible(true);
        ruler->Refresh();
        rulers_.push_back(std::move(ruler));
        return *rulers_.back();
    }
    void Click(TRuler& ruler, POINT pt) {
        InjectMouseDown(ruler.Handle(), 0, pt.x, pt.y);
        PumpMessages();
        InjectMouseUp(ruler.Handle(), 0, pt.x, pt.y);
        PumpMessages();
    }
    // Presses at from, moves in steps to to and releases there.
    void Drag(TRuler& ruler, POINT from, POINT to) {
        InjectMouseDown(ruler.Handle(), 0, from.x, from.y);
        PumpMessages();
        for (int i = 1; i <= 4; ++i) {
            InjectMouseMove(ruler.Handle(), from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
            PumpMessages();
        }
        InjectMouseUp(ruler.Handle(), 0, to.x, to.y);
        PumpMessages();
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    std::vector<Integer> TabPositions(Integer par) const {
        std::vector<Integer> out;
        if (const TTabTable* table = TabManager->Table(doc_->Par(par)->Format[psTabTable]))
            for (Cardinal stop : table->Stops()) out.push_back(TabStopPosition(stop));
        return out;
    }
    void SetTabs(Integer par, const std::vector<std::pair<Integer, Integer>>& stops) {
        TTabTable table;
        for (const auto& [position, kind] : stops) table.AddTab(MakeTabStop(position, kind, 0));
        table.Sort();
        doc_->Par(par)->Format[psTabTable] = TabManager->GetTableIndex(table);
    }

    std::vector<std::unique_ptr<TRuler>> rulers_;
};

std::vector<std::string> FirstLabels(const TRulerLayout& layout, int origin, std::size_t count) {
    std::vector<std::string> out;
    for (const TRulerLabel& label : layout.Labels)
        if (label.Pos > origin && out.size() < count) out.push_back(label.Text);
    return out;
}

TEST_F(RulerTest, TheScaleFollowsZoomAndUnit) {
    struct Case {
        const char* Why;
        Byte Unit;
        Integer Zoom;
        Integer Step;
        std::vector<std::string> Labels;
        bool LongMiddleTick;
    } cases[] = {
        {"centimetres at 200 % label every centimetre", 0, 200, 100, {"1", "2", "3"}, true},
        {"at 100 % a centimetre is still 38 pixels", 0, 100, 100, {"1", "2", "3"}, true},
        {"at 25 % a centimetre is 9 pixels: the step doubles", 0, 25, 200, {"2", "4"}, false},
        {"inches show a longer tick at every half inch", 1, 100, 100, {"1", "2"}, true},
        {"points label every 36 points, no long ticks", 2, 100, 3600, {"36", "72", "108"}, false},
        {"millimetres label every 20, no long ticks", 4, 100, 2000, {"20", "40"}, false},
    };
    AddPar("Text");
    PutCaret(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        Options.General.Measurements = c.Unit;
        Layout(c.Zoom);
        rulers_.clear();
        const TRulerLayout& l = MakeRuler(true).Layout();
        EXPECT_EQ(l.Step, c.Step);
        EXPECT_EQ(FirstLabels(l, l.Origin, c.Labels.size()), c.Labels);
        // Labels stand at least the least spacing apart.
        for (std::size_t i = 1; i < l.Labels.size(); ++i) {
            if (l.Labels[i].Pos > l.Labels[i - 1].Pos) {
                EXPECT_GE(l.Labels[i].Pos - l.Labels[i - 1].Pos, 16);
            }
        }
        bool longTick = false;
        for (const TRulerTick& tick : l.Ticks) longTick |= tick.Length > 2;
        EXPECT_EQ(longTick, c.LongMiddleTick);
        // The first label lies one step right of the text's left edge.
        const double px = c.Zoom / 100.0 * 96.0 * c.Step * RulerUnitHundredthTwips(c.Unit) / 1440.0;
        ASSERT_FALSE(l.Labels.empty());
        EXPECT_NEAR(l.Labels[0].Pos - l.Origin, px, 1.0);
    }
}

TEST_F(RulerTest, MarginsAndMarkersStandWhereThePageAndParagraphPutThem) {
    TPar* par = AddPar("Indented");
    par->Format[psLeftIndent] = 720;
    par->Format[psFirstIndent] = 360;
    par->Format[psRightIndent] = 1440;
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const TRulerLayout& l = ruler.Layout();
    const RECT page = doc_->GetPageRect(0);
    // The band spans the page as the window shows it.
    EXPECT_EQ(l.Band.left, page.left - doc_->ScrollOrigin.x);
    EXPECT_EQ(l.Band.right - l.Band.left, page.right - page.left);
    EXPECT_EQ(l.Text.left - l.Band.left, 96);
    EXPECT_EQ(l.Band.right - l.Text.right, 96);
    // Markers: first line at 0.75 inch, left indent at half an inch, the
    // right indent an inch inside the text's right edge.
    const int half = TRulerMetrics::Get().MarkerWidth / 2;
    EXPECT_EQ(l.FirstLine.left + half, l.Text.left + 72);
    EXPECT_EQ(l.Hanging.left + half, l.Text.left + 48);
    EXPECT_EQ(l.LeftBox.left, l.Hanging.left);
    EXPECT_EQ(l.Right.left + half, l.Text.right - 96);
    // Default-tab marks every half inch from 0 to the text width.
    ASSERT_EQ(l.DefaultTabs.size(), 4u);
    EXPECT_EQ(l.DefaultTabs[0], l.Text.left + 48);
    // Hints name what is under the pointer.
    EXPECT_EQ(ruler.HintAt(Centre(l.LeftBox)), "Left indent (1.27 cm)");
    EXPECT_EQ(ruler.HintAt(POINT{l.FirstLine.left + half, l.FirstLine.top + 1}), "First line indent (0.64 cm)");
    EXPECT_EQ(ruler.HintAt(Centre(l.LeftMargin)), "Page left margin (2.54 cm)");
    EXPECT_EQ(ruler.HintAt(Centre(l.TabKindBox)), "Tab selector switch");
}

TEST_F(RulerTest, MirrorMarginsShowSwappedOnPagesOfOddIndex) {
    TPageParams& p = doc_->Sections[0]->PageParams;
    p.MirrorMargins = 1;
    p.LeftMargin = 1440;
    p.RightMargin = 720;
    for (int i = 0; i < 30; ++i) AddPar("Line " + std::to_string(i));
    Layout(100);
    ASSERT_GE(doc_->Pages.Count(), 2);
    PutCaret(29);
    doc_->Caret.Page = 1;
    TRuler& ruler = MakeRuler(true);
    EXPECT_TRUE(ruler.State().Mirrored);
    EXPECT_EQ(ruler.State().Page.LeftMargin, 720);
    EXPECT_EQ(ruler.State().Page.RightMargin, 1440);
    EXPECT_EQ(ruler.HintAt(Centre(ruler.Layout().LeftMargin)), "Page outside margin (1.27 cm)");
}

TEST_F(RulerTest, ACaretInATableShowsTheRowsCellBordersAndMeasuresFromTheCell) {
    AddPar("Before");
    TTableRow* row = AddRow(3, 1200);  // paragraphs 1-3, row end 4
    AddPar("After");
    const Integer pad = row->Record.Margins[0];
    PutCaret(2);
    doc_->Par(2)->Format[psLeftIndent] = 0;
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const TRulerState& s = ruler.State();
    ASSERT_EQ(s.Bands.size(), 4u);
    const Integer shift = s.Bands[0].Start - row->Record.Left;
    // Band 0 is the row's left edge plus the first cell's left padding;
    // the inner borders reach a padding to each side.
    const std::vector<TRulerBand> expected = {{0, pad}, {1200 - pad, 1200 + pad}, {2400 - pad, 2400 + pad},
                                              {3600 - pad, 3600}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Bands[i].Start - shift, expected[i].Start);
        EXPECT_EQ(s.Bands[i].End - shift, expected[i].End);
    }
    // The middle cell's text starts a padding after its left edge: the
    // left-indent marker stands there.
    EXPECT_EQ(s.CellLeft, shift + 1200 + pad);
    const TRulerLayout& l = ruler.Layout();
    const int half = TRulerMetrics::Get().MarkerWidth / 2;
    EXPECT_EQ(l.Hanging.left + half, l.Text.left + l.Px(s.CellLeft));
    ASSERT_EQ(l.Cells.size(), 4u);
    EXPECT_EQ(l.Cells[1].left, l.Text.left + l.Px(s.Bands[1].Start));
    // Outside the table there are no bands.
    PutCaret(5);
    ruler.Refresh();
    EXPECT_TRUE(ruler.State().Bands.empty());
    EXPECT_EQ(ruler.State().CellLeft, 0);
    // At the row end the markers hide.
    PutCaret(4);
    ruler.Refresh();
    EXPECT_TRUE(ruler.State().AtRowEnd);
    EXPECT_FALSE(ruler.Layout().MarkersShown);
}

TEST_F(RulerTest, ARefreshRepaintsOnlyWhenTheSnapshotChanged) {
    AddPar("Text");
    PutCaret(0);
    Layout(100);
    TRuler& horizontal = MakeRuler(true);
    TRuler& vertical = MakeRuler(false);
    const Integer h = horizontal.PaintCount();
    const Integer v = vertical.PaintCount();
    horizontal.Refresh();
    vertical.Refresh();
    EXPECT_EQ(horizontal.PaintCount(), h);
    EXPECT_EQ(vertical.PaintCount(), v);
    // An indent is for the horizontal ruler only.
    doc_->Par(0)->Format[psLeftIndent] = 360;
    horizontal.Refresh();
    vertical.Refresh();
    EXPECT_EQ(horizontal.PaintCount(), h + 1);
    EXPECT_EQ(vertical.PaintCount(), v);
    // The top margin only for the vertical one.
    doc_->Sections[0]->PageParams.TopMargin = 1000;
    horizontal.Refresh();
    vertical.Refresh();
    EXPECT_EQ(horizontal.PaintCount(), h + 1);
    EXPECT_EQ(vertical.PaintCount(), v + 1);
}

TEST_F(RulerTest, TheVerticalRulerShowsTopAndBottomMarginsUnlessWhiteSpaceIsHidden) {
    AddPar("Text");
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(false);
    const TRulerLayout& l = ruler.Layout();
    EXPECT_EQ(l.Text.top - l.Band.top, 48);
    EXPECT_EQ(l.Band.bottom - l.Text.bottom, 48);
    EXPECT_EQ(ruler.HintAt(Centre(l.LeftMargin)), "Top margin (1.27 cm)");
    EXPECT_EQ(ruler.HintAt(POINT{Centre(l.Band).x, l.Text.top - 1}), "Change top margin");
    Options.View.Flags = 0x0008;
    ruler.Refresh();
    EXPECT_TRUE(ruler.Layout().WhiteSpaceHidden);
    EXPECT_EQ(ruler.Layout().HitTest(Centre(ruler.Layout().Band)).Zone, TRulerZone::None);
}

TEST_F(RulerTest, TheTabKindBoxCyclesThroughTheFiveKinds) {
    AddPar("Text");
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const POINT box = Centre(ruler.Layout().TabKindBox);
    std::vector<int> kinds;
    for (int i = 0; i < 5; ++i) {
        Click(ruler, box);
        kinds.push_back(TRuler::CurrentTabKind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{tkCentre, tkRight, tkDecimal, tkBar, tkLeft}));
}

TEST_F(RulerTest, AClickAddsATabStopAndDraggingItOffRemovesIt) {
    AddPar("Text\twith a tab");
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    TRuler::CurrentTabKind = tkRight;
    const TRulerLayout& l = ruler.Layout();
    const int y = l.Band.top + 3;
    // One centimetre into the text: 37.8 pixels, snapped onto 1 cm.
    Click(ruler, POINT{l.Origin + 38, y});
    const Integer oneCm = CmHundredthsToTwips(100);
    ASSERT_EQ(TabPositions(0), std::vector<Integer>{oneCm});
    EXPECT_EQ(TabStopKind(TabManager->Table(doc_->Par(0)->Format[psTabTable])->Stop(0)), tkRight);
    const Cardinal afterAdd = doc_->GetLastOperationId();
    // A click at an existing stop's place, at 0 and beyond the text adds
    // nothing.
    ASSERT_EQ(ruler.Layout().Tabs.size(), 1u);
    Click(ruler, POINT{ruler.Layout().Origin - 1, y});
    Click(ruler, POINT{ruler.Layout().Text.right + 1, y});
    EXPECT_EQ(TabPositions(0), std::vector<Integer>{oneCm});
    EXPECT_EQ(doc_->GetLastOperationId(), afterAdd);

    // Dragged below the ruler and released: gone, as one step.
    const RECT stop = ruler.Layout().Tabs[0].Rect;
    Drag(ruler, Centre(stop), POINT{Centre(stop).x + 20, ruler.Height() + 30});
    EXPECT_TRUE(TabPositions(0).empty());
    doc_->Undo(true);
    EXPECT_EQ(TabPositions(0), std::vector<Integer>{oneCm});
    doc_->Undo(true);
    EXPECT_TRUE(TabPositions(0).empty());
}

TEST_F(RulerTest, ADraggedStopMovesAndComesBackWhenDraggedBackIn) {
    AddPar("Text");
    // Stops on the centimetre grid: 2.5 and 3.75 cm.
    const Integer second = CmHundredthsToTwips(375);
    SetTabs(0, {{CmHundredthsToTwips(250), tkLeft}, {second, tkCentre}});
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    ASSERT_EQ(ruler.Layout().Tabs.size(), 2u);
    const POINT at = Centre(ruler.Layout().Tabs[0].Rect);
    // Out of the ruler and back in before the release: moved, not removed.
    InjectMouseDown(ruler.Handle(), 0, at.x, at.y);
    PumpMessages();
    InjectMouseMove(ruler.Handle(), at.x + 10, ruler.Height() + 40);
    PumpMessages();
    // Meanwhile the document sees a mouse operation of its window.
    EXPECT_TRUE(doc_->IsMouseOperationActive());
    InjectMouseMove(ruler.Handle(), at.x + 24, at.y);
    PumpMessages();
    InjectMouseUp(ruler.Handle(), 0, at.x + 24, at.y);
    PumpMessages();
    EXPECT_FALSE(doc_->IsMouseOperationActive());
    const std::vector<Integer> moved = TabPositions(0);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NEAR(moved[0], CmHundredthsToTwips(250) + 24 * 15, 80);
    EXPECT_EQ(moved[1], second);
    // Moved straight onto the other stop's place: the stop stays where it
    // was.
    const POINT first = Centre(ruler.Layout().Tabs[0].Rect);
    const int target = ruler.Layout().TabX(second) + (first.x - ruler.Layout().TabX(moved[0]));
    InjectMouseDown(ruler.Handle(), 0, first.x, first.y);
    PumpMessages();
    InjectMouseMove(ruler.Handle(), target, first.y);
    InjectMouseUp(ruler.Handle(), 0, target, first.y);
    PumpMessages();
    EXPECT_EQ(TabPositions(0), moved);
}

TEST_F(RulerTest, DraggingAnIndentMarkerIsOneUndoableStep) {
    struct Case {
        const char* Why;
        TRulerZone Zone;
        Integer Left, First, Right;  // after dragging one centimetre right
    } cases[] = {
        {"the hanging marker moves the left indent, the first line stays", TRulerZone::HangingMarker, 567, -567, 0},
        {"the left-indent box moves both", TRulerZone::LeftIndentBox, 567, 0, 0},
        {"the first-line marker moves the first line only", TRulerZone::FirstLineMarker, 0, 567, 0},
        {"the right marker dragged right shrinks the right indent", TRulerZone::RightIndentMarker, 0, 0, 0},
    };
    AddPar("A paragraph");
    AddPar("Another");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        doc_->Par(0)->Format[psRightIndent] = c.Zone == TRulerZone::RightIndentMarker ? 567 : 0;
        PutCaret(0);
        Layout(100);
        rulers_.clear();
        TRuler& ruler = MakeRuler(true);
        const TRulerLayout& l = ruler.Layout();
        const RECT marker = c.Zone == TRulerZone::HangingMarker     ? l.Hanging
                            : c.Zone == TRulerZone::LeftIndentBox   ? l.LeftBox
                            : c.Zone == TRulerZone::FirstLineMarker ? l.FirstLine
                                                                    : l.Right;
        const POINT from{(marker.left + marker.right) / 2, marker.top + 1};
        ASSERT_EQ(l.HitTest(from).Zone, c.Zone);
        const TParFormat before = doc_->Par(0)->Format;
        const TParFormat other = doc_->Par(1)->Format;
        const Integer undoIndex = doc_->UndoIndex;
        Drag(ruler, from, POINT{from.x + 38, from.y});
        const TParFormat& after = doc_->Par(0)->Format;
        EXPECT_EQ(after[psLeftIndent], c.Left);
        EXPECT_EQ(after[psFirstIndent], c.First);
        EXPECT_EQ(after[psRightIndent], c.Right);
        // The other paragraph keeps its format; the ruler shows the new one.
        EXPECT_EQ(doc_->Par(1)->Format, other);
        EXPECT_EQ(ruler.State().Common[psLeftIndent], c.Left);
        EXPECT_EQ(doc_->UndoIndex, undoIndex + 1);
        doc_->Undo(true);
        EXPECT_EQ(doc_->Par(0)->Format, before);
        EXPECT_EQ(doc_->UndoIndex, undoIndex);
    }
}

// The tab selector, a stop placed and dragged, an indent marker and a
// margin each sound their event.
TEST_F(RulerTest, EachRulerActionSoundsItsEvent) {
    CreateSoundManager();
    const std::string scheme = qrv::test::SandboxFile("ruler.qsn");
    const std::string click = qrv::test::SilentWave(1);
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes(
        {{"TAB_SWITCH", click}, {"RULER_PLACETABSTOP", click}, {"RULER_DRAGTABSTOP", click},
         {"RULER_DRAGBOX", click}, {"RULER_CHANGEMARGIN", click}});
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    const auto sounded = [](Integer event) {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::count(log.begin(), log.end(), "sound event " + std::to_string(event));
    };
    AddPar("Text");
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const Byte kind = TRuler::CurrentTabKind;
    Click(ruler, Centre(ruler.Layout().TabKindBox));
    TRuler::CurrentTabKind = kind;
    EXPECT_EQ(sounded(11000), 1);
    const int y = ruler.Layout().Band.top + 3;
    Click(ruler, POINT{ruler.Layout().Origin + 38, y});
    EXPECT_EQ(sounded(11060), 1);
    const POINT stop = Centre(ruler.Layout().Tabs[0].Rect);
    Drag(ruler, stop, POINT{stop.x + 40, stop.y});
    EXPECT_GE(sounded(11080), 1);
    EXPECT_EQ(sounded(11060), 2) << "the moved stop is placed again";
    const RECT first = ruler.Layout().FirstLine;
    const POINT marker{(first.left + first.right) / 2, first.top + 1};
    Drag(ruler, marker, POINT{marker.x + 38, marker.y});
    EXPECT_GE(sounded(11040), 1);
    const TRulerLayout& l = ruler.Layout();
    const POINT edge{l.Text.left - 1, (l.FirstLine.bottom + l.Hanging.top) / 2};
    Drag(ruler, edge, POINT{edge.x + 60, edge.y});
    EXPECT_GE(sounded(11020), 1);
    FreeSoundManager();
}

TEST_F(RulerTest, TheFirstLineMarkerSnapsToTheLeftIndentAndStaysOnThePage) {
    TPar* par = AddPar("Text");
    par->Format[psLeftIndent] = 1440;
    par->Format[psFirstIndent] = 300;
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const TRulerLayout& l = ruler.Layout();
    const POINT from{(l.FirstLine.left + l.FirstLine.right) / 2, l.FirstLine.top + 1};
    // 20 pixels left: 1440 + 300 - 300 = the left indent's place (within
    // the snap distance of it).
    Drag(ruler, from, POINT{from.x - 20, from.y});
    EXPECT_EQ(doc_->Par(0)->Format[psFirstIndent], 0);
    // Far left: no further out than the page's left edge.
    const RECT marker = ruler.Layout().FirstLine;
    const POINT again{(marker.left + marker.right) / 2, marker.top + 1};
    Drag(ruler, again, POINT{2, again.y});
    EXPECT_EQ(doc_->Par(0)->Format[psFirstIndent], -(1440 + SideMargin));
}

TEST_F(RulerTest, DraggingTheLeftMarginKeepsSomeTextAndIsOneStep) {
    AddPar("Text");
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const TRulerLayout& l = ruler.Layout();
    // Between the first-line marker above and the hanging marker below.
    const POINT edge{l.Text.left - 1, (l.FirstLine.bottom + l.Hanging.top) / 2};
    ASSERT_EQ(l.HitTest(edge).Zone, TRulerZone::LeftMarginEdge);
    const Integer undoIndex = doc_->UndoIndex;
    // Far to the right: the margin leaves 180 twips of text.
    Drag(ruler, edge, POINT{l.Band.right + 50, edge.y});
    const TPageParams& p = doc_->Sections[0]->PageParams;
    EXPECT_EQ(p.LeftMargin, PageWidth - SideMargin - 180);
    EXPECT_EQ(p.RightMargin, SideMargin);
    doc_->Undo(true);
    EXPECT_EQ(doc_->Sections[0]->PageParams.LeftMargin, SideMargin);
    EXPECT_EQ(doc_->UndoIndex, undoIndex);
}

TEST_F(RulerTest, ColumnGapsShowAndTheirHandleResizesTheColumns) {
    AddPar("Text");
    PutCaret(0);
    // One column: no gap.
    Layout(100);
    EXPECT_TRUE(MakeRuler(true).Layout().Gaps.empty());
    // Two unequal columns of 1440 and 1200 twips with a gap of 240.
    TSectionFormat& f = doc_->Sections[0]->Format;
    f.ColumnCount = 2;
    f.EqualColumns = 0;
    f.Columns[0].Width = 1440;
    f.Columns[0].SpaceAfter = 240;
    f.Columns[1].Width = 1200;
    Layout(100);
    rulers_.clear();
    TRuler& ruler = MakeRuler(true);
    ASSERT_EQ(ruler.Layout().Gaps.size(), 1u);
    const TRulerGap gap = ruler.Layout().Gaps[0];
    ASSERT_TRUE(gap.HasHandle);
    EXPECT_EQ(ruler.HintAt(Centre(gap.Handle)), "Resize columns");
    // (Above the right-indent marker of the caret's column, which ends
    // there.)
    EXPECT_EQ(ruler.HintAt(POINT{Centre(gap.LeftEdge).x, gap.LeftEdge.top + 1}), "Change column spacing");
    // The handle dragged far right: the right column keeps 720 twips.
    const Integer undoIndex = doc_->UndoIndex;
    Drag(ruler, Centre(gap.Handle), POINT{ruler.Layout().Text.right + 40, Centre(gap.Handle).y});
    EXPECT_EQ(doc_->Sections[0]->Format.Columns[0].Width, 2640 - 720);
    EXPECT_EQ(doc_->Sections[0]->Format.Columns[1].Width, 720);
    EXPECT_EQ(doc_->UndoIndex, undoIndex + 1);
    // The gap's right edge dragged far right: the gap takes at most four
    // fifths of itself and the column after it.
    const TRulerGap moved = ruler.Layout().Gaps[0];
    Drag(ruler, Centre(moved.RightEdge), POINT{ruler.Layout().Text.right + 40, Centre(moved.RightEdge).y});
    const TSectionFormat& g = doc_->Sections[0]->Format;
    EXPECT_LE(g.Columns[0].SpaceAfter, (240 + 720) * 4 / 5 + 40);
    EXPECT_GT(g.Columns[0].SpaceAfter, 240);
    EXPECT_EQ(g.Columns[0].SpaceAfter + g.Columns[1].Width, 240 + 720);
    doc_->Undo(true);
    doc_->Undo(true);
    EXPECT_EQ(doc_->Sections[0]->Format.Columns[0].Width, 1440);
}

TEST_F(RulerTest, AFullTabTableRefusesANewStopWithAWarning) {
    AddPar("Text");
    std::vector<std::pair<Integer, Integer>> stops;
    for (Integer i = 1; i <= MaxTabStopsPerTable; ++i) stops.push_back({i * 50, tkLeft});
    SetTabs(0, stops);
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const Integer undoIndex = doc_->UndoIndex;
    QueueModalAnswer(1);
    Click(ruler, POINT{ruler.Layout().Text.right - 20, ruler.Layout().Band.top + 3});
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(TabPositions(0).size(), static_cast<std::size_t>(MaxTabStopsPerTable));
    EXPECT_EQ(doc_->UndoIndex, undoIndex);
}

TEST_F(RulerTest, TheDraftViewLeavesTheMarginsUncolouredAndUnnamed) {
    AddPar("Text");
    PutCaret(0);
    doc_->SetViewMode(vmDraft);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    const TRulerLayout& l = ruler.Layout();
    EXPECT_FALSE(l.PrintLayout);
    EXPECT_NE(l.HitTest(Centre(l.LeftMargin)).Zone, TRulerZone::LeftMarginArea);
    // The band is the draft indent, the text width and the indent again.
    const Integer indent = doc_->GetViewTextExtent().LeftIndent;
    EXPECT_EQ(l.Text.left - l.Band.left, l.Px(indent));
    EXPECT_NEAR(l.Text.right - l.Text.left, l.Px(PageWidth - 2 * SideMargin), 1);
}

// The rulers in their document window: placed above and beside the text
// area when the view shows them, following the document as it changes.
TEST_F(RulerTest, TheDocumentWindowShowsItsRulersAndTheyFollowTheDocument) {
    TViewBars& bars = GetOptionsHolder().ViewBars;
    const TViewBars saved = bars;
    bars.Ruler = bars.VerRuler = true;
    AddPar("Text");
    AddPar("Indented");
    PutCaret(0);
    TDocForm& window = *doc_->Window;
    window.SetBounds(0, 0, 500, 400);
    window.HandleNeeded();
    window.SetVisible(true);
    window.ArrangeControls(window.ContentRect());
    Layout(100);
    window.ArrangeControls(window.ContentRect());
    ASSERT_NE(window.Ruler(), nullptr);
    ASSERT_NE(window.VerRuler(), nullptr);
    const TRuler& ruler = *window.Ruler();
    EXPECT_EQ(ruler.Left(), window.RulerRect.left);
    EXPECT_EQ(ruler.Top(), window.RulerRect.top);
    EXPECT_EQ(ruler.Width(), window.RulerRect.right - window.RulerRect.left);
    EXPECT_EQ(ruler.ViewArea.left, window.TextRect.left);
    EXPECT_EQ(window.VerRuler()->Left(), window.VerRulerRect.left);
    // The ruler's band lies over the page as the window shows it.
    const RECT page = doc_->GetPageRect(0);
    EXPECT_EQ(ruler.Layout().Band.left + ruler.Left(), window.TextRect.left + page.left - doc_->ScrollOrigin.x);
    // An edit repaints the window, and the ruler shows the new indent.
    TParFormat format;
    for (Integer& slot : format.Slot) slot = UndefinedAttr;
    format[psLeftIndent] = 720;
    TDocRange range{TDocPosition{0, 0, 0, 0}, TDocPosition{0, doc_->GetParLength(0), 0, 0}};
    doc_->PerformOperation(otFormatParagraphs, {nullptr, &range, &format});
    UpdateWindow(window.Handle());
    PumpMessages();
    EXPECT_EQ(ruler.State().Common[psLeftIndent], 720);
    // The caret moves to another paragraph: the ruler shows its indent.
    doc_->Par(1)->Format[psLeftIndent] = 1440;
    doc_->SetCaretAt(1, 0, 0, 0);
    window.RecreateCaret();
    EXPECT_EQ(ruler.State().Common[psLeftIndent], 1440);
    // Hidden by the view: the rulers go.
    bars.Ruler = bars.VerRuler = false;
    window.ArrangeControls(window.ContentRect());
    EXPECT_FALSE(window.Ruler()->Visible());
    EXPECT_FALSE(window.VerRuler()->Visible());
    bars = saved;
}

TEST_F(RulerTest, TheRulerLooksAsItDid) {
    TPar* par = AddPar("Text");
    par->Format[psLeftIndent] = 720;
    par->Format[psFirstIndent] = -360;
    par->Format[psRightIndent] = 360;
    SetTabs(0, {{1000, tkLeft}, {1600, tkCentre}, {2200, tkRight}, {2600, tkDecimal}, {2800, tkBar}});
    PutCaret(0);
    Layout(100);
    TRuler& ruler = MakeRuler(true);
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(ruler.Width(), ruler.Height());
    ruler.PaintTo(picture.Canvas().Handle());
    qrv::test::ExpectGoldenPicture(picture, "tests/shell/golden/ruler-cm-100.png");
}

}  // namespace
