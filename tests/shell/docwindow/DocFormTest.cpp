// The document window driven as a person drives it: keys, characters,
// input-method text, Alt codes and the wheel injected into the window
// layer and handled by the program's message loop, with the document in a
// window of the main window's client area (offscreen platform).

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/MenuBar.h"
#include "commands/ProgramMenu.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/tables/TableMap.h"
#include "foundation/app/App.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundManager.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"
#include "platform/text/Locale.h"
#include "foundation/graphics/ColorManager.h"
#include "shell/BackgroundPagination.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/docwindow/SVInactivePane.h"
#include "shell/statusbar/StatusBar.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

using qrv::test::SandboxFile;

namespace {

// An RTF file of plain paragraphs in one font.
std::string RtfOf(const std::vector<std::string>& pars, const std::string& extra = "") {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ";
    for (const std::string& p : pars) rtf += p + "\\par ";
    return rtf + extra + "}";
}

std::u16string ParText(const TDoc& doc, Integer par) {
    TDocRange range;
    MakeDocRange(par, 0, par, doc.GetParLength(par) - 1, range);
    return doc.GetRangeTextW(range, 0);
}

struct TCaretAt {
    Integer Par;
    Integer Offset;
};

class DocWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModalAnswers();
        SetDefaultAnsiCodePage(1252);
        savedEditFlags_ = Options.Edit.Flags;
        savedBars_ = GetOptionsHolder().ViewBars;
        GetOptionsHolder().ViewBars.ScrollBars = 3;
        // The fonts and the back buffer the documents measure and paint with.
        CreateSharedManagers();
        app_ = std::make_unique<TApp>();
        main_ = std::make_unique<TMainForm>();
        SetMainForm(main_.get());
        main_->SetBounds(0, 0, 900, 700);
        app_->MainForm = main_.get();
        main_->Show();
        main_->ArrangeControls();
        d_.WindowClient = main_->Client();
    }
    void TearDown() override {
        d_.CloseAll();
        d_.WindowClient = nullptr;
        app_->MainForm = nullptr;
        SetMainForm(nullptr);
        main_.reset();
        app_.reset();
        FreeSharedManagers();
        Options.Edit.Flags = savedEditFlags_;
        GetOptionsHolder().ViewBars = savedBars_;
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
        SetDefaultAnsiCodePage(0);
    }
    // Opens the RTF text in a window of its own, shown and painted.
    TDoc* Open(const std::string& rtf, const std::string& name = "doc.rtf") {
        const std::string path = SandboxFile(name);
        std::ofstream(path, std::ios::binary) << rtf;
        EXPECT_TRUE(d_.OpenDocument(path, fiDetect, 0));
        TDoc* doc = d_.ActiveDoc;
        EXPECT_NE(doc, nullptr);
        EXPECT_NE(doc->Window, nullptr);
        Pump();
        return doc;
    }
    void Pump() { app_->ProcessMessages(); }
    HWND Wnd(TDoc* doc) { return doc->Window->Handle(); }
    void PutCaret(TDoc* doc, Integer par, Integer offset) {
        doc->Deselect(0);
        doc->SetCaretAt(par, offset, -1, 0);
        doc->Window->GoalX = TDocForm::NoGoal;
    }
    void Press(int vk, bool shift = false, bool ctrl = false) {
        if (ctrl) InjectKeyDown(VK_CONTROL);
        if (shift) InjectKeyDown(VK_SHIFT);
        InjectKey(vk);
        if (shift) InjectKeyUp(VK_SHIFT);
        if (ctrl) InjectKeyUp(VK_CONTROL);
        Pump();
    }
    static void ExpectCaret(const TDoc* doc, TCaretAt at) {
        EXPECT_EQ(doc->Caret.Par, at.Par);
        EXPECT_EQ(doc->Caret.Offset, at.Offset);
    }

    TDocDispatcher& d_ = GetDocDispatcher();
    std::unique_ptr<TApp> app_;
    std::unique_ptr<TMainForm> main_;
    Integer savedEditFlags_ = 0;
    TViewBars savedBars_;
};

TEST_F(DocWindowTest, UpAndDownKeepTheGoalColumnAcrossShortLines) {
    TDoc* doc = Open(RtfOf({"abcdefghijkl", "ab", "", "abcdefghijkl"}));
    PutCaret(doc, 0, 8);
    ExpectCaret(doc, {0, 8});
    Pump();
    ExpectCaret(doc, {0, 8});
    // Down over the short and the empty paragraph and back: the column of
    // the start returns on the long paragraph.
    Press(VK_DOWN);
    ExpectCaret(doc, {1, 2});
    Press(VK_DOWN);
    ExpectCaret(doc, {2, 0});
    Press(VK_DOWN);
    ExpectCaret(doc, {3, 8});
    Press(VK_UP);
    Press(VK_UP);
    Press(VK_UP);
    ExpectCaret(doc, {0, 8});
    // Any other key forgets the column.
    Press(VK_LEFT);
    ExpectCaret(doc, {0, 7});
    EXPECT_EQ(doc->Window->GoalX, TDocForm::NoGoal);
}

TEST_F(DocWindowTest, DownInATableKeepsTheCellsColumn) {
    TDoc* doc = Open(RtfOf({"Before the table", "After the table"}));
    PutCaret(doc, 1, 0);
    Integer rows = 2, columns = 2;
    doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
    Pump();
    // The cells in order, row by row.
    std::vector<Integer> cells;
    for (Integer i = 0; i < doc->ParCount(); ++i) {
        if (doc->Par(i)->Format[psTableLevel] != 0 && !doc->IsRowEndPar(i)) cells.push_back(i);
    }
    ASSERT_EQ(cells.size(), 4u);
    const char* texts[] = {"abcdefgh", "ijklmnop", "qrstuvwx", "ijklmnop"};
    for (int k = 3; k >= 0; --k) {
        PutCaret(doc, cells[k], 0);
        InjectText(texts[k]);
        Pump();
    }
    // The second cell of the first row, down and up again.
    PutCaret(doc, cells[1], 3);
    Press(VK_DOWN);
    ExpectCaret(doc, {cells[3], 3});
    Press(VK_DOWN);
    EXPECT_EQ(ParText(*doc, doc->Caret.Par), u"After the table");
    Press(VK_UP);
    ExpectCaret(doc, {cells[3], 3});
    Press(VK_UP);
    ExpectCaret(doc, {cells[1], 3});
}

// The text of each cell of the table holding par, row by row; a cell's
// paragraphs joined by "/".
std::vector<std::vector<std::string>> CellTexts(TDoc& doc, Integer par) {
    std::vector<std::vector<std::string>> rows;
    TTableMap map;
    if (!map.Read(doc, par)) return rows;
    for (const TTableMapRow& row : map.Rows) {
        rows.emplace_back();
        for (Integer c = 0; c < row.Cells(); ++c) {
            std::string text;
            for (Integer p = row.CellFirst[c]; p <= row.CellLast[c]; ++p) {
                const TMemory& codes = doc.Par(p)->Codes;
                text += (p > row.CellFirst[c] ? "/" : "") +
                        std::string(reinterpret_cast<const char*>(codes.Data()), std::size_t(codes.Size() - 1));
            }
            rows.back().push_back(text);
        }
    }
    return rows;
}

TEST_F(DocWindowTest, TabGoesFromCellToCellAndAddsARowAfterTheLast) {
    TDoc* doc = Open(RtfOf({"Before the table", "After the table"}));
    PutCaret(doc, 1, 0);
    Integer rows = 2, columns = 2;
    doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
    Pump();
    for (const char* text : {"a", "b", "c", "d", "e"}) {
        InjectText(text);
        Press(VK_TAB);
    }
    // Tab in the last cell added a third row; no tab went into a cell.
    using TRows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(CellTexts(*doc, 1), (TRows{{"a", "b"}, {"c", "d"}, {"e", ""}}));
    ExpectCaret(doc, {8, 0});
    // Shift+Tab selects the text of the cell before; typing replaces it.
    Press(VK_TAB, true);
    ASSERT_TRUE(doc->HasSelection());
    InjectText("E");
    Pump();
    EXPECT_EQ(CellTexts(*doc, 1), (TRows{{"a", "b"}, {"c", "d"}, {"E", ""}}));
    // Enter at a row end adds a row after it.
    PutCaret(doc, 3, 0);
    Press(VK_RETURN);
    EXPECT_EQ(CellTexts(*doc, 1), (TRows{{"a", "b"}, {"", ""}, {"c", "d"}, {"E", ""}}));
    Press('Z', false, true);
    // The added row is one undo step.
    Press('Z', false, true);
    Press('Z', false, true);
    Press('Z', false, true);
    EXPECT_EQ(CellTexts(*doc, 1), (TRows{{"a", "b"}, {"c", "d"}}));
}

// Enter with a word's other instances highlighted selects them all when
// the option says so; without it Enter breaks the paragraph as ever.
// A letter typed into a line asks the window to paint that line again, not
// the whole view (painting all of it after every key kept typing behind the
// keys); a word that wraps the paragraph onto a new line asks for the view
// from that paragraph down. Everything asked for is painted before the
// next key is read.
TEST_F(DocWindowTest, ALetterTypedAsksForItsLineToBePaintedAgainNotTheWholeView) {
    TDoc* doc = Open(RtfOf({"First paragraph", "Second paragraph", "Third paragraph"}));
    PutCaret(doc, 1, 6);
    Pump();
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(Wnd(doc), &pending, false));
    // The band of the paragraph's first line in the window's client pixels.
    const auto band = [&](Integer par) {
        const TLine* line = doc->Par(par)->Lines->Get(0);
        POINT o{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
        line->Box->OffsetToRoot(o);
        const Integer top = o.y + doc->TwipsToPixelsY(line->Top) - doc->ScrollOrigin.y + doc->Window->TextRect.top;
        return RECT{0, top, 0, top + line->GetPixelHeight()};
    };
    // A key as the window gets it: pressed, then its character (not yet
    // painted).
    const auto type = [&](char c) {
        doc->Window->CNKeyDown(c == ' ' ? VK_SPACE : std::toupper(static_cast<unsigned char>(c)), 0);
        doc->Window->CNChar(static_cast<Byte>(c), static_cast<WideChar>(c));
    };
    type('x');
    ASSERT_TRUE(GetUpdateRect(Wnd(doc), &pending, false)) << "the letter asked for no paint";
    const RECT line = band(1);
    EXPECT_LE(pending.top, line.top);
    EXPECT_GE(pending.bottom, line.bottom);
    EXPECT_LT(pending.bottom - pending.top, 2 * (line.bottom - line.top)) << "more than the line is painted again";
    Pump();
    EXPECT_FALSE(GetUpdateRect(Wnd(doc), &pending, false));
    EXPECT_EQ(doc->Par(1)->Lines->Count(), 1);
    // Words until the paragraph takes a second line: the view is painted
    // again from the paragraph down, the third paragraph's new place with
    // it.
    const std::string word = " quarterly";
    for (int k = 0; k < 200 && doc->Par(1)->Lines->Count() == 1; ++k) {
        Pump();
        for (const char c : word) type(c);
    }
    ASSERT_EQ(doc->Par(1)->Lines->Count(), 2);
    ASSERT_TRUE(GetUpdateRect(Wnd(doc), &pending, false));
    EXPECT_LE(pending.top, band(1).top);
    EXPECT_GE(pending.bottom, band(2).bottom) << "the third paragraph's new place is not painted";
    Pump();
    EXPECT_FALSE(GetUpdateRect(Wnd(doc), &pending, false));
}

// A space after a word the corrections leave as it is asks for its line
// only: the corrections' look at the word, finding nothing to change, made
// the whole view be painted again after every space.
TEST_F(DocWindowTest, ASpaceTheCorrectionsLeaveAloneAsksForItsLineOnly) {
    const Word flags = Options.AutocorrectFlags;
    Options.AutocorrectFlags = 0x1BFF;
    TDoc* doc = Open(RtfOf({"First paragraph", "Second paragraph", "Third paragraph"}));
    PutCaret(doc, 1, 6);
    Pump();
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(Wnd(doc), &pending, false));
    const Integer steps = doc->UndoIndex;
    doc->Window->CNChar(' ', u' ');
    EXPECT_EQ(doc->UndoIndex, steps + 1) << "the space took more than its own step";
    ASSERT_TRUE(GetUpdateRect(Wnd(doc), &pending, false)) << "the space asked for no paint";
    const TLine* line = doc->Par(1)->Lines->Get(0);
    EXPECT_LT(pending.bottom - pending.top, 2 * line->GetPixelHeight()) << "more than the line is painted again";
    Pump();
    EXPECT_FALSE(GetUpdateRect(Wnd(doc), &pending, false));
    Options.AutocorrectFlags = flags;
}

TEST_F(DocWindowTest, EnterSelectsTheHighlightedInstancesWhenTheOptionSaysSo) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        if (on) Options.Edit.Flags |= efEnterSelectsInstances;
        else Options.Edit.Flags &= ~efEnterSelectsInstances;
        TDoc* doc = Open(RtfOf({"cat dog", "a cat", "cat cat"}), on ? "on.rtf" : "off.rtf");
        doc->Select(0, 0, 0, 3, 0);
        doc->CaptureWordForOccurrences();
        while (doc->OccurrencesCounting()) doc->FindOccurrencesFor(1000);
        ASSERT_TRUE(doc->OccurrencesShown());
        InjectKey(VK_RETURN, U'\r');
        Pump();
        if (on) {
            EXPECT_EQ(doc->Selection->GetCount(), 4);
            EXPECT_EQ(doc->ParCount(), 3) << "no paragraph break";
        } else {
            EXPECT_EQ(doc->ParCount(), 4) << "Enter broke the paragraph";
        }
    }
}

TEST_F(DocWindowTest, SelectedCellsMergeFromTheContextMenu) {
    TDoc* doc = Open(RtfOf({"Before the table", "After the table"}));
    PutCaret(doc, 1, 0);
    Integer rows = 2, columns = 2;
    doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
    Pump();
    for (const char* text : {"left", "right"}) {
        InjectText(text);
        Press(VK_TAB);
    }
    // Shift+Right from the first cell's start selects into the second cell.
    PutCaret(doc, 1, 0);
    for (int i = 0; i < 6; ++i) Press(VK_RIGHT, true);
    ASSERT_TRUE(doc->HasSelection());
    // The right button inside the selection opens the context menu, whose
    // table part merges.
    const TLine* line = doc->Par(2)->Lines->Get(0);
    POINT at{line->Box->PixelInsets.left + 2, line->Box->PixelInsets.top + 2};
    line->Box->OffsetToRoot(at);
    const POINT zero = doc->Window->ClientToDoc(POINT{0, 0});
    at = POINT{at.x - zero.x, at.y - zero.y};
    QueueModalAnswer(16110);
    InjectMouseMove(Wnd(doc), at.x, at.y);
    InjectMouseDown(Wnd(doc), 1, at.x, at.y);
    InjectMouseUp(Wnd(doc), 1, at.x, at.y);
    Pump();
    using TRows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(CellTexts(*doc, 1), (TRows{{"left/right"}, {"", ""}}));
    Press('Z', false, true);
    EXPECT_EQ(CellTexts(*doc, 1), (TRows{{"left", "right"}, {"", ""}}));
}

TEST_F(DocWindowTest, NavigationKeys) {
    struct TCase {
        const char* Name;
        TCaretAt From;
        std::vector<int> Keys;
        bool Shift;
        bool Ctrl;
        TCaretAt To;
        // The selected range afterwards; Par -1 for none.
        TCaretAt SelStart;
        TCaretAt SelEnd;
    } cases[] = {
        {"End", {1, 2}, {VK_END}, false, false, {1, 11}, {-1, 0}, {-1, 0}},
        {"Home", {1, 7}, {VK_HOME}, false, false, {1, 0}, {-1, 0}, {-1, 0}},
        {"Ctrl+End", {0, 2}, {VK_END}, false, true, {2, 10}, {-1, 0}, {-1, 0}},
        {"Ctrl+Home", {2, 4}, {VK_HOME}, false, true, {0, 0}, {-1, 0}, {-1, 0}},
        {"Right over a paragraph end", {0, 10}, {VK_RIGHT}, false, false, {1, 0}, {-1, 0}, {-1, 0}},
        {"Left over a paragraph start", {1, 0}, {VK_LEFT}, false, false, {0, 10}, {-1, 0}, {-1, 0}},
        {"Shift+Right extends", {0, 1}, {VK_RIGHT, VK_RIGHT, VK_RIGHT}, true, false, {0, 4}, {0, 1}, {0, 4}},
        {"Shift+Left extends backwards", {1, 5}, {VK_LEFT, VK_LEFT}, true, false, {1, 3}, {1, 3}, {1, 5}},
        {"Shift+End", {1, 4}, {VK_END}, true, false, {1, 11}, {1, 4}, {1, 11}},
        {"Shift+Down", {0, 3}, {VK_DOWN}, true, false, {1, 3}, {0, 3}, {1, 3}},
        {"Ctrl+Right to the next word", {1, 0}, {VK_RIGHT}, false, true, {1, 7}, {-1, 0}, {-1, 0}},
        {"Ctrl+Down to the next paragraph", {0, 5}, {VK_DOWN}, false, true, {1, 0}, {-1, 0}, {-1, 0}},
    };
    TDoc* doc = Open(RtfOf({"0123456789", "Second line", "Third para"}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PutCaret(doc, c.From.Par, c.From.Offset);
        for (int key : c.Keys) Press(key, c.Shift, c.Ctrl);
        ExpectCaret(doc, c.To);
        if (c.SelStart.Par < 0) {
            EXPECT_FALSE(doc->HasSelection());
        } else {
            ASSERT_TRUE(doc->HasSelection());
            const TDocRange* r = doc->Selection->GetItem(0);
            EXPECT_EQ(r->Start.Par, c.SelStart.Par);
            EXPECT_EQ(r->Start.Offset, c.SelStart.Offset);
            EXPECT_EQ(r->End.Par, c.SelEnd.Par);
            EXPECT_EQ(r->End.Offset, c.SelEnd.Offset);
        }
    }
}

TEST_F(DocWindowTest, PageDownAtTheEndKeepsTheGoalColumn) {
    TDoc* doc = Open(RtfOf({"abcdefghij", "short", "abcdefghij"}));
    PutCaret(doc, 0, 6);
    // Nothing more to scroll: the caret goes to the last line at the
    // column.
    doc->ScrollToY(doc->DocumentExtent.cy);
    Press(VK_NEXT);
    ExpectCaret(doc, {2, 6});
    // At the top PgUp goes to the start.
    PutCaret(doc, 1, 3);
    doc->ScrollToY(0);
    Press(VK_PRIOR);
    ExpectCaret(doc, {0, 0});
}

TEST_F(DocWindowTest, PageDownScrollsAPageAndMovesTheCaretWithIt) {
    std::vector<std::string> pars;
    for (int i = 0; i < 120; ++i) pars.push_back("Paragraph number " + std::to_string(i));
    TDoc* doc = Open(RtfOf(pars));
    PutCaret(doc, 0, 4);
    doc->ScrollToY(0);
    const Integer height = doc->Window->ClientSize.cy;
    Press(VK_NEXT);
    EXPECT_EQ(doc->ScrollOrigin.y, height * 9 / 10);
    EXPECT_GT(doc->Caret.Par, 5);
    Press(VK_PRIOR);
    EXPECT_EQ(doc->ScrollOrigin.y, 0);
    EXPECT_LE(doc->Caret.Par, 1);
}

// A short scroll moves the pixels the view already shows and paints only
// the strip it uncovers: a mark drawn on the window, which no paint of the
// document draws, moves along with the text; a long one paints the view
// anew. (Every scroll painted the whole view again.)
TEST_F(DocWindowTest, ANearScrollMovesThePixelsAndPaintsOnlyTheUncoveredStrip) {
    std::vector<std::string> pars;
    for (int i = 0; i < 120; ++i) pars.push_back("Paragraph number " + std::to_string(i));
    TDoc* doc = Open(RtfOf(pars));
    doc->ScrollToY(0);
    Pump();
    const HWND wnd = Wnd(doc);
    const RECT text = doc->Window->TextRect;
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(wnd, &pending, false));
    const COLORREF magenta = RGB(255, 0, 255);
    const POINT mark{text.left + 40, text.top + 200};
    const auto pixel = [&](POINT at) {
        HDC dc = GetDC(wnd);
        const COLORREF c = GetPixel(dc, at.x, at.y);
        ReleaseDC(wnd, dc);
        return c;
    };
    const auto drawMark = [&] {
        HDC dc = GetDC(wnd);
        for (int dx = 0; dx < 4; ++dx)
            for (int dy = 0; dy < 4; ++dy) SetPixel(dc, mark.x + dx, mark.y + dy, magenta);
        ReleaseDC(wnd, dc);
    };
    drawMark();
    ASSERT_EQ(pixel(mark), magenta);

    struct {
        const char* Name;
        Integer Distance;  // down; negative up
    } cases[] = {{"three lines down", 48}, {"three lines up", -48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Integer from = doc->ScrollOrigin.y;
        const POINT probe{text.left + 200, text.top + 300};
        const COLORREF shown = pixel(POINT{probe.x, probe.y + c.Distance});
        doc->ScrollToY(from + c.Distance);
        ASSERT_EQ(doc->ScrollOrigin.y, from + c.Distance);
        ASSERT_TRUE(GetUpdateRect(wnd, &pending, false)) << "the uncovered strip asked for no paint";
        const Integer strip = std::abs(c.Distance);
        EXPECT_EQ(pending.bottom - pending.top, strip) << "more than the uncovered strip is painted again";
        EXPECT_EQ(c.Distance > 0 ? pending.bottom : pending.top, c.Distance > 0 ? text.bottom : text.top);
        Pump();
        EXPECT_FALSE(GetUpdateRect(wnd, &pending, false));
        EXPECT_EQ(pixel(POINT{mark.x, mark.y - c.Distance}), magenta) << "the shown pixels were painted again";
        EXPECT_EQ(pixel(probe), shown);
        // The mark back where the next case looks for it.
        drawMark();
    }
    // From 17/20 of the view's height on, the whole view is painted anew.
    doc->ScrollToY(doc->ScrollOrigin.y + doc->Window->ClientSize.cy * 9 / 10);
    ASSERT_TRUE(GetUpdateRect(wnd, &pending, false));
    EXPECT_LE(pending.top, text.top);
    EXPECT_GE(pending.bottom, text.bottom);
    Pump();
    EXPECT_NE(pixel(mark), magenta);
}

TEST_F(DocWindowTest, TheWheelScrollsByLinesOrPagesAndCtrlZoomsOncePerMessage) {
    std::vector<std::string> pars;
    for (int i = 0; i < 300; ++i) pars.push_back("Paragraph number " + std::to_string(i));
    TDoc* doc = Open(RtfOf(pars));
    doc->Paginate(doc->Pages.Count(), 0x7FFFFFFF);
    const Integer lines = GetWheelScrollLines();
    const Integer small = doc->Window->VertScrollBar()->SmallChange;
    const Integer large = doc->ScrollLargeChange.cy;
    ASSERT_EQ(small, 16);
    ASSERT_GT(large, lines * small);
    struct TCase {
        const char* Name;
        Integer From;
        int Delta;
        bool Shift;
        Integer Moved;
    } cases[] = {
        {"one notch down", 0, -120, false, lines * small},
        {"two notches down", 0, -240, false, 2 * lines * small},
        {"half a notch is a notch", 0, -60, false, lines * small},
        {"one notch up", 400, 120, false, -lines * small},
        {"Shift scrolls pages", 0, -240, true, 2 * large},
        {"nothing above the top", 0, 120, false, 0},
    };
    const HWND wnd = Wnd(doc);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->ScrollToY(c.From);
        if (c.Shift) InjectKeyDown(VK_SHIFT);
        InjectWheel(wnd, c.Delta, 100, 100);
        if (c.Shift) InjectKeyUp(VK_SHIFT);
        Pump();
        EXPECT_EQ(doc->ScrollOrigin.y, c.From + c.Moved);
        // The bar follows the view.
        EXPECT_EQ(doc->Window->VertScrollBar()->Position(), doc->ScrollOrigin.y);
    }
    // Ctrl with three notches at once: one zoom command.
    const Cardinal before = GetCommandManager().ActivityCount;
    const Integer zoom = doc->ZoomPercent;
    doc->ScrollToY(0);
    InjectKeyDown(VK_CONTROL);
    InjectWheel(wnd, -360, 100, 100);
    InjectKeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(GetCommandManager().ActivityCount, before + 1);
    EXPECT_EQ(doc->ScrollOrigin.y, 0);
    EXPECT_TRUE(doc->ZoomPercent == zoom || doc->ZoomPercent == zoom - 10) << doc->ZoomPercent;
}

// A key pumped by a loop other than the program's (a modal loop of the
// window layer) types its own character: the wide form the program's loop
// kept is an earlier key's, of another window. ("Top" typed into a header
// this way after Greek typed elsewhere went in as three alphas.)
TEST_F(DocWindowTest, AKeyPumpedByAnotherLoopTypesItsOwnCharacter) {
    TDoc* greek = Open(RtfOf({"x"}), "greek.rtf");
    PutCaret(greek, 0, 0);
    InjectText("\xCE\xB1", Wnd(greek));
    Pump();
    ASSERT_EQ(ParText(*greek, 0), u"\u03B1x");
    TDoc* doc = Open(RtfOf({"y"}));
    ASSERT_NE(doc, greek);
    PutCaret(doc, 0, 0);
    InjectText("Top", Wnd(doc));
    ProcessQueuedMessages();
    EXPECT_EQ(ParText(*doc, 0), u"Topy");
}

TEST_F(DocWindowTest, InputMethodTextInsertsEachUnitAndAPairAsOneCharacter) {
    Options.Edit.Flags &= ~efGroupUndo;
    TDoc* doc = Open(RtfOf({"ab"}));
    PutCaret(doc, 0, 1);
    const Integer steps = doc->UndoIndex;
    // e acute, an emoji (two UTF-16 units) and a euro sign.
    InjectImeText("\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC");
    Pump();
    EXPECT_EQ(ParText(*doc, 0), u"a\u00E9\U0001F600\u20ACb");
    // Three typing steps: the emoji is one.
    EXPECT_EQ(doc->UndoIndex, steps + 3);
    doc->Undo(true);
    EXPECT_EQ(ParText(*doc, 0), u"a\u00E9\U0001F600b");
    doc->Undo(true);
    EXPECT_EQ(ParText(*doc, 0), u"a\u00E9b");
}

TEST_F(DocWindowTest, TypedKeysAreTypingStepsThatUndoInGroups) {
    struct TCase {
        bool GroupUndo;
        std::u16string AfterOneUndo;
        std::u16string AfterTwoUndos;
    } cases[] = {
        {true, u"a b c", u"a b"},
        {false, u"a b c ", u"a b c"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.GroupUndo ? "group undo" : "one step at a time");
        Options.Edit.Flags = c.GroupUndo ? (savedEditFlags_ | efGroupUndo) : (savedEditFlags_ & ~efGroupUndo);
        TDoc* doc = Open(RtfOf({""}), c.GroupUndo ? "grouped.rtf" : "single.rtf");
        const Integer before = doc->UndoIndex;
        InjectText("a b c d");
        Pump();
        ASSERT_EQ(ParText(*doc, 0), u"a b c d");
        // One history entry per key, marked as a character or a space.
        ASSERT_EQ(doc->UndoIndex, before + 7);
        std::string marks;
        for (Integer i = before + 1; i <= doc->UndoIndex; ++i) {
            const TOperation* op = doc->UndoHistory[i];
            marks += op->SeparatorStep ? 'S' : op->CharStep ? 'C' : '-';
        }
        EXPECT_EQ(marks, "CSCSCSC");
        doc->Undo(true);
        EXPECT_EQ(ParText(*doc, 0), c.AfterOneUndo);
        doc->Undo(true);
        EXPECT_EQ(ParText(*doc, 0), c.AfterTwoUndos);
        d_.CloseDocument(doc, true);
    }
}

TEST_F(DocWindowTest, TheEditingKeys) {
    // "a", U+1F600 and "b".
    const std::string emoji = "a\\u-10179?\\u-8704?b";
    struct TCase {
        const char* Name;
        std::vector<std::string> Pars;
        TCaretAt From;
        int Key;
        std::vector<std::u16string> After;
        TCaretAt To;
    } cases[] = {
        {"Enter splits the paragraph", {"abcd"}, {0, 2}, VK_RETURN, {u"ab", u"cd"}, {1, 0}},
        {"Backspace at a paragraph start joins", {"ab", "cd"}, {1, 0}, VK_BACK, {u"abcd"}, {0, 2}},
        {"Delete at a paragraph end joins", {"ab", "cd"}, {0, 2}, VK_DELETE, {u"abcd"}, {0, 2}},
        {"Backspace deletes the character before", {"abcd"}, {0, 3}, VK_BACK, {u"abd"}, {0, 2}},
        {"Delete deletes the character after", {"abcd"}, {0, 1}, VK_DELETE, {u"acd"}, {0, 1}},
        {"Backspace at the start does nothing", {"ab", "cd"}, {0, 0}, VK_BACK, {u"ab", u"cd"}, {0, 0}},
        {"Delete keeps the last paragraph mark", {"ab", "cd"}, {1, 2}, VK_DELETE, {u"ab", u"cd"}, {1, 2}},
        {"Tab types a tab", {"ab"}, {0, 1}, VK_TAB, {u"a\tb"}, {0, 2}},
        // An emoji is two UTF-16 characters: the caret never stands between
        // them and deleting takes both.
        {"Backspace after an emoji takes it whole", {emoji}, {0, 3}, VK_BACK, {u"ab"}, {0, 1}},
        {"Delete before an emoji takes it whole", {emoji}, {0, 1}, VK_DELETE, {u"ab"}, {0, 1}},
        {"Left steps over an emoji", {emoji}, {0, 3}, VK_LEFT, {u"a\U0001F600b"}, {0, 1}},
        {"Right steps over an emoji", {emoji}, {0, 1}, VK_RIGHT, {u"a\U0001F600b"}, {0, 3}},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = Open(RtfOf(c.Pars), "keys" + std::to_string(++n) + ".rtf");
        PutCaret(doc, c.From.Par, c.From.Offset);
        Press(c.Key);
        std::vector<std::u16string> after;
        for (Integer i = 0; i < doc->ParCount(); ++i) after.push_back(ParText(*doc, i));
        EXPECT_EQ(after, c.After);
        ExpectCaret(doc, c.To);
        d_.CloseDocument(doc, true);
    }
}

TEST_F(DocWindowTest, TabAndBackspaceAtAListItemsStartChangeItsLevelOrEndTheList) {
    constexpr Integer cmNumbering = 9321, cmDemoteListItem = 9341;
    struct TCase {
        const char* Name;
        bool LevelKeys;  // the Edit option "Tab and Backspace change list levels"
        Integer StartLevel;
        Integer Offset;
        int Key;
        bool Shift;
        Integer Level;  // -1: out of the list
        std::u16string Text;
    } cases[] = {
        {"Tab demotes", true, 0, 0, VK_TAB, false, 1, u"two"},
        {"Shift+Tab promotes", true, 1, 0, VK_TAB, true, 0, u"two"},
        {"Backspace promotes", true, 1, 0, VK_BACK, false, 0, u"two"},
        {"Backspace at the first level ends the list", true, 0, 0, VK_BACK, false, -1, u"two"},
        {"Tab inside the text types a tab", true, 0, 1, VK_TAB, false, 0, u"t\two"},
        {"without the option Tab types a tab", false, 0, 0, VK_TAB, false, 0, u"\ttwo"},
        {"without the option Backspace ends the list", false, 1, 0, VK_BACK, false, -1, u"two"},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.Edit.Flags = c.LevelKeys ? savedEditFlags_ | efTabChangesListLevels
                                         : savedEditFlags_ & ~efTabChangesListLevels;
        TDoc* doc = Open(RtfOf({"one", "two", "three"}), "list" + std::to_string(++n) + ".rtf");
        doc->Select(0, 0, 2, 5, 0);
        GetCommandManager().Execute(cmNumbering);
        PutCaret(doc, 1, 0);
        if (c.StartLevel == 1) GetCommandManager().Execute(cmDemoteListItem);
        ASSERT_NE(doc->Par(1)->GetList(), nullptr);
        ASSERT_EQ(doc->Par(1)->Format[psListLevel], c.StartLevel);
        PutCaret(doc, 1, c.Offset);
        Press(c.Key, c.Shift);
        ASSERT_EQ(doc->ParCount(), 3) << "no paragraphs joined";
        EXPECT_EQ(ParText(*doc, 1), c.Text);
        if (c.Level < 0) {
            EXPECT_EQ(doc->Par(1)->GetList(), nullptr);
        } else {
            ASSERT_NE(doc->Par(1)->GetList(), nullptr);
            EXPECT_EQ(doc->Par(1)->Format[psListLevel], c.Level);
        }
        EXPECT_NE(doc->Par(0)->GetList(), nullptr) << "the other items stay in the list";
        d_.CloseDocument(doc, true);
    }
}

// Floating rectangles, one in each paragraph: the lower one is anchored first.
std::string RtfWithRectangles() {
    const auto rectangle = [](int left, int top) {
        return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(left) + "\\shptop" + std::to_string(top) +
               "\\shpright" + std::to_string(left + 1440) + "\\shpbottom" + std::to_string(top + 720) +
               "\\shpwr3{\\sp{\\sn shapeType}{\\sv 1}}}}";
    };
    return RtfOf({"one" + rectangle(2880, 2880), "two" + rectangle(1440, 0)});
}

TEST_F(DocWindowTest, TabAndTheArrowsSelectMoveAndResizeTheSelectedShapes) {
    TDoc* doc = Open(RtfWithRectangles());
    ASSERT_GT(doc->Pages.Count(), 0);
    std::vector<TShape*> shapes;
    for (TShape* shape : doc->Pages[0]->Shapes) shapes.push_back(shape);
    ASSERT_EQ(shapes.size(), 2u);
    // Reading order goes by the place on the page, not the anchors.
    TShape* upper = shapes[0]->PageRect.top < shapes[1]->PageRect.top ? shapes[0] : shapes[1];
    TShape* lower = upper == shapes[0] ? shapes[1] : shapes[0];
    PutCaret(doc, 0, 0);
    doc->SelectedShapes.Add(upper);
    const auto selected = [&] { return doc->SelectedShapes.Count() == 1 ? doc->SelectedShapes[0] : nullptr; };
    Press(VK_TAB);
    EXPECT_EQ(selected(), lower);
    EXPECT_EQ(doc->Caret.Par, lower->AnchorPar->Index) << "the caret goes to the shape's anchor";
    Press(VK_TAB);
    EXPECT_EQ(selected(), upper) << "Tab wraps round";
    Press(VK_TAB, true);
    EXPECT_EQ(selected(), lower) << "Shift+Tab goes back";
    ASSERT_EQ(doc->ParCount(), 2);
    EXPECT_EQ(ParText(*doc, 0).find(u'\t'), std::u16string::npos) << "no tab typed";

    const RECT start = lower->Props->PositionRect;
    Press(VK_RIGHT);
    Press(VK_DOWN);
    RECT r = lower->Props->PositionRect;
    EXPECT_EQ(r.left, start.left + 20);
    EXPECT_EQ(r.top, start.top + 20);
    EXPECT_EQ(r.right - r.left, start.right - start.left);
    Press(VK_UP, true);
    r = lower->Props->PositionRect;
    EXPECT_EQ(r.bottom - r.top, start.bottom - start.top + 40) << "grown by a step on both sides";
    EXPECT_EQ(r.right - r.left, start.right - start.left + 80) << "the width keeps the proportion";
    EXPECT_EQ(selected(), lower);
    for (int i = 0; i < 3; ++i) Press('Z', false, true);
    r = lower->Props->PositionRect;
    EXPECT_EQ(r.left, start.left);
    EXPECT_EQ(r.top, start.top);
    EXPECT_EQ(r.bottom - r.top, start.bottom - start.top) << "each key is one undo step";
}

TEST_F(DocWindowTest, BackspacesUndoAsOneGroupThroughTheUndoKey) {
    Options.Edit.Flags = savedEditFlags_ | efGroupUndo;
    TDoc* doc = Open(RtfOf({"xy"}));
    PutCaret(doc, 0, 1);
    InjectText("abc");
    Pump();
    ASSERT_EQ(ParText(*doc, 0), u"xabcy");
    for (int i = 0; i < 3; ++i) Press(VK_BACK);
    ASSERT_EQ(ParText(*doc, 0), u"xy");
    Press('Z', false, true);
    EXPECT_EQ(ParText(*doc, 0), u"xabcy");
    Press('Y', false, true);
    EXPECT_EQ(ParText(*doc, 0), u"xy");
    Press('Z', false, true);
    Press('Z', false, true);
    EXPECT_EQ(ParText(*doc, 0), u"xy");
}

// A typed key clicks with its own sound when the scheme holds one, else
// with the keystroke's; typing over text has a sound of its own; with the
// keystroke's sound switched off keys are silent.
TEST_F(DocWindowTest, TypedKeysClickWithTheirOwnSoundElseTheKeystrokes) {
    CreateSoundManager();
    TSoundManager& sounds = *GetSoundManager();
    const std::string scheme = SandboxFile("keys.qsn");
    const std::string click = qrv::test::SilentWave(1);
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes(
        {{"TYPE_KEY_A", click}, {"TYPE_SPACE", click}, {"TYPE_DEFAULTKEY", click}});
    sounds.Settings.SoundScheme = scheme;
    sounds.LoadScheme();
    const std::string overtyping = SandboxFile("over.wav");
    std::ofstream(overtyping, std::ios::binary) << click;
    sounds.Settings.SetOverride(12460, overtyping);
    TDoc* doc = Open(RtfOf({"xyz"}));
    PutCaret(doc, 0, 0);
    auto typed = [&](int vk, char c) {
        const std::size_t before = ReadShellLog().size();
        InjectKey(vk, c);
        Pump();
        const std::vector<AnsiString> log = ReadShellLog();
        return std::vector<AnsiString>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    };
    using TLog = std::vector<AnsiString>;
    EXPECT_EQ(typed('A', 'a'), TLog{"sound event 12100"});
    EXPECT_EQ(typed(VK_SPACE, ' '), TLog{"sound event 12300"});
    EXPECT_EQ(typed('7', '7'), TLog{"sound event 12000"}) << "a key without a sound of its own";
    GetCommandManager().OverwriteMode = true;
    EXPECT_EQ(typed('B', 'b'), TLog{"sound " + overtyping});
    GetCommandManager().OverwriteMode = false;
    EXPECT_EQ(ParText(*doc, 0), u"a 7byz");
    sounds.Settings.SetDisabled(12000, true);
    EXPECT_EQ(typed('A', 'a'), TLog{});
    FreeSoundManager();
}

// Caps Lock and Num Lock click; the character typed right after one warns
// (any character after Caps Lock, a digit after Num Lock), and a character
// typed at the right end of a line warns of the line's end, each only when
// the scheme has the warning.
TEST_F(DocWindowTest, LockKeysClickAndWarnAndTheLinesEndWarns) {
    CreateSoundManager();
    TSoundManager& sounds = *GetSoundManager();
    const std::string scheme = SandboxFile("warnings.qsn");
    const std::string click = qrv::test::SilentWave(1);
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes({{"TYPE_DEFAULTKEY", click},
                                                                           {"TYPE_CAPSLOCK", click},
                                                                           {"TYPE_NUMLOCK", click},
                                                                           {"TYPE_CAPS_NUM_LOCK_WARNING", click},
                                                                           {"TYPE_ENDOFLINE_WARNING", click}});
    sounds.Settings.SoundScheme = scheme;
    sounds.LoadScheme();
    std::string words;
    for (int i = 0; i < 200; ++i) words += "i ";
    TDoc* doc = Open(RtfOf({"xyz", words}));
    PutCaret(doc, 0, 0);
    auto heard = [&](int vk, char c) {
        const std::size_t before = ReadShellLog().size();
        InjectKey(vk, c);
        Pump();
        const std::vector<AnsiString> log = ReadShellLog();
        return std::vector<AnsiString>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    };
    using TLog = std::vector<AnsiString>;
    EXPECT_EQ(heard(VK_CAPITAL, 0), TLog{"sound event 12420"});
    EXPECT_EQ(heard('A', 'a'), (TLog{"sound event 12470", "sound event 12000"}));
    EXPECT_EQ(heard('B', 'b'), TLog{"sound event 12000"}) << "the warning is for the first character only";
    EXPECT_EQ(heard(VK_NUMLOCK, 0), TLog{"sound event 12430"});
    EXPECT_EQ(heard('C', 'c'), TLog{"sound event 12000"}) << "Num Lock warns of digits only";
    heard(VK_NUMLOCK, 0);
    EXPECT_EQ(heard('4', '4'), (TLog{"sound event 12470", "sound event 12000"}));

    // At the end of the long paragraph's first line.
    const TPar* par = doc->Par(1);
    ASSERT_GT(par->GetLineCount(), 1) << "the paragraph fills more than one line";
    const TLine* first = par->Lines->Get(0);
    PutCaret(doc, 1, first->FirstChar + first->CharCount);
    EXPECT_EQ(heard('D', 'd'), (TLog{"sound event 12500", "sound event 12000"}));
    PutCaret(doc, 1, 0);
    EXPECT_EQ(heard('E', 'e'), TLog{"sound event 12000"}) << "the start of a line is far from its end";
    // Over a selection nothing warns.
    PutCaret(doc, 1, first->FirstChar + first->CharCount);
    doc->Select(1, 0, 1, 2, 0);
    EXPECT_EQ(heard('F', 'f'), TLog{"sound event 12000"});
    FreeSoundManager();
}

TEST_F(DocWindowTest, AltWithKeypadDigitsTypesTheCode) {
    TDoc* doc = Open(RtfOf({"ab"}));
    PutCaret(doc, 0, 1);
    if ((GetKeyState(VK_NUMLOCK) & 1) == 0) InjectKey(VK_NUMLOCK);
    Pump();
    const Cardinal commands = GetCommandManager().ActivityCount;
    InjectKeyDown(VK_MENU);
    InjectKey('X', 'x');
    InjectKey(VK_NUMPAD0 + 2);
    InjectKey(VK_NUMPAD0);
    InjectKey('A', 'a');
    InjectKey('C', 'c');
    InjectKeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(ParText(*doc, 0), u"a\u20ACb");
    // A decimal code with one leading zero is a character of the ANSI code
    // page.
    InjectKeyDown(VK_MENU);
    for (int digit : {0, 1, 6, 9}) InjectKey(VK_NUMPAD0 + digit);
    InjectKeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(ParText(*doc, 0), u"a\u20AC\u00A9b");
    EXPECT_EQ(GetCommandManager().ActivityCount, commands);
}

TEST_F(DocWindowTest, RightAltTypesTextAndNeverRunsAHotKey) {
    TDoc* doc = Open(RtfOf({"ab"}));
    PutCaret(doc, 0, 1);
    const Cardinal commands = GetCommandManager().ActivityCount;
    // Ctrl+Alt+D is a hot key; with right Alt it is a character.
    InjectKeyDown(VK_LCONTROL);
    InjectKeyDown(VK_RMENU);
    InjectKey('D', U'\u00F0');
    InjectKey('E', U'\u20AC');
    InjectKeyUp(VK_RMENU);
    InjectKeyUp(VK_LCONTROL);
    Pump();
    EXPECT_EQ(ParText(*doc, 0), u"a\u00F0\u20ACb");
    EXPECT_EQ(GetCommandManager().ActivityCount, commands);
}

TEST_F(DocWindowTest, HotKeysRunTheirCommands) {
    TDoc* doc = Open(RtfOf({"ab"}));
    const Cardinal commands = GetCommandManager().ActivityCount;
    InjectKeyDown(VK_CONTROL);
    InjectKey('B', 2);
    InjectKeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(GetCommandManager().ActivityCount, commands + 1);
    // The key's character is not typed, and the next key types again.
    EXPECT_EQ(ParText(*doc, 0), u"ab");
    PutCaret(doc, 0, 2);
    InjectText("c");
    Pump();
    EXPECT_EQ(ParText(*doc, 0), u"abc");
}

TEST_F(DocWindowTest, TheKeyboardWorksTheMenus) {
    TDoc* doc = Open(RtfOf({"ab"}));
    SetFocus(Wnd(doc));
    Pump();
    TMenuBar& bar = ProgramMenuOf(main_.get())->Bar();
    const auto lit = [&]() -> std::string {
        const TMenuDropDown& list = *bar.DropDowns().back();
        return list.Highlighted() < 0 ? "" : list.Items()[std::size_t(list.Highlighted())]->Caption;
    };
    // Alt alone lights the first caption; Right moves, Down opens, Esc closes.
    InjectKeyDown(VK_MENU);
    InjectKeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(bar.HotIndex(), 0);
    EXPECT_EQ(bar.OpenMenuIndex(), -1);
    InjectKey(VK_RIGHT);
    InjectKey(VK_DOWN);
    Pump();
    EXPECT_EQ(bar.OpenMenuIndex(), 1);
    InjectKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(bar.OpenMenuIndex(), -1);
    EXPECT_EQ(bar.HotIndex(), -1);
    EXPECT_EQ(GetFocus(), Wnd(doc));
    // F10 does what Alt alone does; typing goes on after Esc.
    InjectKey(VK_F1 + 9);
    Pump();
    EXPECT_EQ(bar.HotIndex(), 0);
    InjectKey(VK_ESCAPE);
    Pump();
    PutCaret(doc, 0, 2);
    InjectText("c");
    Pump();
    EXPECT_EQ(ParText(*doc, 0), u"abc");

    // Alt with a key between, right Alt, and an Alt+keypad code leave the
    // menus alone.
    for (const bool right : {false, true}) {
        InjectKeyDown(right ? VK_RMENU : VK_MENU);
        if (!right) {
            InjectKey(VK_NUMPAD0 + 6);
            InjectKey(VK_NUMPAD0 + 5);
        }
        InjectKeyUp(right ? VK_RMENU : VK_MENU);
        Pump();
        EXPECT_EQ(bar.HotIndex(), -1) << right;
        EXPECT_EQ(bar.OpenMenuIndex(), -1) << right;
    }
    EXPECT_EQ(GetFocus(), Wnd(doc));

    // Alt+F opens the File menu with its first item lit; the bar has the keys.
    InjectKeyDown(VK_MENU);
    InjectKey('F', 'f');
    InjectKeyUp(VK_MENU);
    Pump();
    ASSERT_EQ(bar.OpenMenuIndex(), 0);
    ASSERT_EQ(bar.DropDowns().size(), 1u);
    EXPECT_EQ(lit(), "&New");
    EXPECT_EQ(GetFocus(), bar.Handle());
    // Down skips the separator; Right on an item without a submenu goes to
    // the next menu and Left comes back.
    InjectKey(VK_DOWN);
    Pump();
    EXPECT_EQ(lit().rfind("&Open...", 0), 0u) << lit();
    InjectKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(bar.OpenMenuIndex(), 1);
    InjectKey(VK_LEFT);
    Pump();
    EXPECT_EQ(bar.OpenMenuIndex(), 0);
    // An access key with a submenu opens it; Esc closes only that list.
    InjectKey('D', 'd');
    Pump();
    ASSERT_EQ(bar.DropDowns().size(), 2u);
    InjectKey(VK_ESCAPE);
    Pump();
    ASSERT_EQ(bar.DropDowns().size(), 1u);
    EXPECT_EQ(lit(), "Recent &Documents");
    // The access key of a command runs it, and the keys go back to the text.
    InjectKey('V', 'v');
    Pump();
    EXPECT_EQ(bar.OpenMenuIndex(), -1);
    EXPECT_TRUE(doc->PrintPreview);
    EXPECT_EQ(GetFocus(), Wnd(doc));
}

TEST_F(DocWindowTest, AltF4AsksTheMainWindowToCloseAndAModifiedDocumentToBeSaved) {
    TDoc* doc = Open(RtfOf({"ab"}));
    InjectText("x");
    Pump();
    ASSERT_TRUE(doc->Modified);
    // The save question: Cancel keeps everything open.
    QueueModalAnswer(mrCancel);
    InjectKeyDown(VK_MENU);
    InjectKey(VK_F1 + 3);
    InjectKeyUp(VK_MENU);
    Pump();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(d_.Docs.Count(), 1);
    EXPECT_TRUE(main_->Visible());
}

TEST_F(DocWindowTest, ClosingTheWindowOfAModifiedDocumentAsksToSave) {
    TDoc* doc = Open(RtfOf({"ab"}));
    InjectText("x");
    Pump();
    QueueModalAnswer(mrCancel);
    SendMessage(Wnd(doc), WM_CLOSE, 0, 0);
    EXPECT_FALSE(HasModalAnswer());
    ASSERT_EQ(d_.Docs.Count(), 1);
    QueueModalAnswer(mrNo);
    SendMessage(Wnd(doc), WM_CLOSE, 0, 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(d_.Docs.Count(), 0);
}

TEST_F(DocWindowTest, InsertingByCode) {
    struct TCase {
        const char* Code;
        std::u16string Inserted;
    } cases[] = {
        {"X263A", u"\u263A"},  // hexadecimal
        {"0169", u"\u00A9"},   // the ANSI code page
        {"1", u"\u263A"},      // the OEM pictures of the control codes
        {"0128", u"\u20AC"},   // ANSI 128 is the euro sign
        {"08364", u"\u20AC"},  // Unicode
        {"65535", u""},        // never a character
        {"031", u""},          // a control code of the ANSI code page
        {"X", u""},
        {"12a", u""},
    };
    TDoc* doc = Open(RtfOf({"[]"}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        PutCaret(doc, 0, 1);
        const std::u16string before = ParText(*doc, 0);
        doc->Window->InsertCharByCode(c.Code);
        EXPECT_EQ(ParText(*doc, 0), u"[" + c.Inserted + u"]");
        while (ParText(*doc, 0) != before) doc->Undo(true);
    }
    // A character no installed font has: the message, and nothing typed.
    PutCaret(doc, 0, 1);
    QueueModalAnswer(mrOK);
    doc->Window->InsertCharByCode("XA000");  // a Yi syllable
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(ParText(*doc, 0), u"[]");
}

TEST_F(DocWindowTest, SplitPaneGeometry) {
    TDoc* doc = Open(RtfOf({"ab"}));
    TDocForm& w = *doc->Window;
    struct TCase {
        bool SideBySide;
        bool Second;
        Integer Ratio;
        RECT Area;
        RECT Active, Bar, Other;
    } cases[] = {
        {true, false, 5000, {0, 0, 804, 300}, {0, 0, 400, 300}, {400, 0, 404, 300}, {404, 0, 804, 300}},
        {true, true, 5000, {0, 0, 804, 300}, {404, 0, 804, 300}, {400, 0, 404, 300}, {0, 0, 400, 300}},
        {false, false, 5000, {0, 20, 600, 424}, {0, 20, 600, 220}, {0, 220, 600, 224}, {0, 224, 600, 424}},
        {false, true, 2500, {0, 0, 600, 404}, {0, 104, 600, 404}, {0, 100, 600, 104}, {0, 0, 600, 100}},
    };
    for (const TCase& c : cases) {
        w.Split = true;
        w.SplitSideBySide = c.SideBySide;
        w.SecondPaneActive = c.Second;
        doc->SplitPosition = c.Ratio;
        RECT active{}, bar{}, other{};
        w.SplitPaneRects(c.Area, active, &bar, &other);
        EXPECT_EQ(active, c.Active);
        EXPECT_EQ(bar, c.Bar);
        EXPECT_EQ(other, c.Other);
    }
    w.Split = false;
    w.SecondPaneActive = false;
    doc->SplitPosition = 5000;
}

TEST_F(DocWindowTest, SplitPanesScrollApartAndShowTheSameText) {
    std::vector<std::string> pars;
    for (int i = 0; i < 150; ++i) pars.push_back("Paragraph number " + std::to_string(i));
    TDoc* doc = Open(RtfOf(pars));
    TDocForm& w = *doc->Window;
    w.SetSplit(true, false);
    Pump();
    ASSERT_NE(w.InactivePane(), nullptr);
    EXPECT_TRUE(w.InactivePane()->Visible());
    EXPECT_EQ(w.TextRect.bottom, w.ResizerRect.top - (w.HorzScrollBar()->Visible() ? 17 : 0));
    // The live pane scrolls; the other keeps its place.
    InjectWheel(Wnd(doc), -240, 50, 50);
    Pump();
    const Integer scrolled = doc->ScrollOrigin.y;
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(w.OtherPane.ScrollOrigin.y, 0);
    // Typing in the live pane, into a paragraph both panes show, repaints
    // the other one too.
    const std::string before = SandboxFile("before.png");
    const std::string after = SandboxFile("after.png");
    ASSERT_TRUE(DumpWindowToPng(w.InactivePane()->Handle(), before));
    PutCaret(doc, 5, 0);
    ASSERT_EQ(doc->ScrollOrigin.y, scrolled);
    InjectText("WWWWWWWW ");
    Pump();
    ASSERT_TRUE(DumpWindowToPng(w.InactivePane()->Handle(), after));
    std::ifstream a(before, std::ios::binary), b(after, std::ios::binary);
    const std::string pa((std::istreambuf_iterator<char>(a)), {}), pb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_NE(pa, pb);
    EXPECT_EQ(doc->ScrollOrigin.y, scrolled);
    // A click on the other pane makes it the live one, with its own place.
    InjectMouseDown(w.InactivePane()->Handle(), 0, 20, 20);
    InjectMouseUp(w.InactivePane()->Handle(), 0, 20, 20);
    Pump();
    EXPECT_TRUE(w.SecondPaneActive);
    EXPECT_EQ(doc->ScrollOrigin.y, 0);
    EXPECT_EQ(w.OtherPane.ScrollOrigin.y, scrolled);
    EXPECT_EQ(ParText(*doc, 5), u"WWWWWWWW Paragraph number 5");
    w.SetSplit(false, false);
    Pump();
    EXPECT_FALSE(w.InactivePane()->Visible());
}

TEST_F(DocWindowTest, InsertSwitchesToOverwriteModeWhichTypesOverTextButNotTheParagraphMark) {
    TDoc* doc = Open(RtfOf({"abcd", "next"}));
    PutCaret(doc, 0, 1);
    Press(VK_INSERT);
    ASSERT_TRUE(GetCommandManager().OverwriteMode);
    InjectText("XYZW");
    Pump();
    // "bcd" went, then the fourth character went in before the mark.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc->Par(0)->Codes.Data()), 5), "aXYZW");
    EXPECT_EQ(doc->ParCount(), 2);
    Press(VK_INSERT);
    EXPECT_FALSE(GetCommandManager().OverwriteMode);
    PutCaret(doc, 1, 0);
    InjectText("Q");
    Pump();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc->Par(1)->Codes.Data()), 5), "Qnext");
}

// A character typed into a freshly opened document, before any click or
// key moved the caret, takes the format of the text where the caret
// stands (it once got an all-zero format: size 0, scale 0, language 0).
TEST_F(DocWindowTest, TextTypedBeforeTheCaretMovedTakesTheFormatThere) {
    TDoc* doc = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs28\\lang1033 Big words\\par}",
                     "big.rtf");
    InjectText("x");
    Pump();
    ASSERT_EQ(ParText(*doc, 0), u"xBig words");
    TCharFormat typed;
    doc->GetCharFormatAtPos(0, 0, typed);
    EXPECT_EQ(typed[csSize], 28);
    EXPECT_EQ(typed[csScale], 100);
    EXPECT_EQ(typed[csLanguage], 1033);
    ASSERT_EQ(doc->Save(), 0);
    std::ifstream in(doc->FileName, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("xBig words"), std::string::npos) << saved;
    for (const char* zero : {"\\fs0", "\\charscalex0", "\\lang0"})
        EXPECT_EQ(saved.find(zero), std::string::npos) << zero << " in " << saved;
}

// Ctrl+End shows the caret at the end without scrolling a short document
// away from its top, brings a long document's last line to the window's
// bottom, and puts the window's caret on the caret's line either way.
TEST_F(DocWindowTest, CtrlEndShowsTheLastLineWithoutScrollingPastIt) {
    for (const int count : {4, 120}) {
        SCOPED_TRACE(count);
        std::vector<std::string> pars;
        for (int i = 0; i < count; ++i) pars.push_back("Line " + std::to_string(i));
        TDoc* doc = Open(RtfOf(pars), "lines" + std::to_string(count) + ".rtf");
        SetFocus(Wnd(doc));
        Pump();
        Press(VK_END, false, true);
        ExpectCaret(doc, {count - 1, static_cast<Integer>(pars.back().size())});
        const SIZE client = doc->Window->ClientSize;
        doc->CalcCaretPos();
        const Integer caretTop = doc->CaretY - doc->ScrollOrigin.y;
        EXPECT_GE(caretTop, 0);
        EXPECT_LE(caretTop + doc->CaretHeight, client.cy);
        if (count == 4) {
            EXPECT_EQ(doc->ScrollOrigin.y, 0);
        } else {
            // The last line stands in the window's lower part.
            EXPECT_GT(caretTop, client.cy / 2);
        }
        POINT shown{};
        ASSERT_TRUE(GetCaretPos(shown));
        EXPECT_EQ(shown.y, doc->Window->TextRect.top + caretTop);
        d_.CloseAll();
    }
}

// Print preview shows the pages at another zoom and place: the window's
// caret moves to the caret's place on the previewed page, and back.
TEST_F(DocWindowTest, TheCaretFollowsTheTextIntoPrintPreviewAndBack) {
    TDoc* doc = Open(RtfOf({"First page text", "Second paragraph"}));
    SetFocus(Wnd(doc));
    Pump();
    Press(VK_DOWN);
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview);
        doc->SetPrintPreview(preview);
        Pump();
        POINT shown{};
        ASSERT_TRUE(GetCaretPos(shown));
        doc->CalcCaretPos();
        EXPECT_EQ(shown.x, doc->Window->TextRect.left + doc->CaretX - doc->ScrollOrigin.x);
        EXPECT_EQ(shown.y, doc->Window->TextRect.top + doc->CaretY - doc->ScrollOrigin.y);
    }
}

}  // namespace

namespace {

// While the user leaves the program alone, the active document is laid out
// to its end a few pages at a time, and the status bar counts its pages
// without a caret move; recent input holds the pagination back.
TEST_F(DocWindowTest, IdleTimeLaysTheDocumentOutAndTheStatusBarCountsItsPages) {
    std::vector<std::string> pars;
    for (int i = 0; i < 400; ++i) pars.push_back("Line " + std::to_string(i));
    TDoc* doc = Open(RtfOf(pars), "long.rtf");
    Pump();
    const Integer shown = doc->Pages.Count();
    ASSERT_FALSE(doc->PaginationComplete);
    // The page section shows, whatever the settings say.
    struct TShownPanels {
        decltype(Options.View.SBarPanels) Saved = Options.View.SBarPanels;
        TShownPanels() { Options.View.SBarPanels |= 1; }
        ~TShownPanels() { Options.View.SBarPanels = Saved; }
    } panels;
    main_->Idle();
    ASSERT_FALSE(main_->StatusRefreshPending);
    TBackgroundPagination background;
    MSG key{};
    key.message = WM_KEYDOWN;
    background.NoteMessage(key, 10000);
    background.Step(10200);
    EXPECT_EQ(doc->Pages.Count(), shown);
    for (int step = 0; step < 100 && !doc->PaginationComplete; ++step) background.Step(10300 + Cardinal(step) * 100);
    ASSERT_TRUE(doc->PaginationComplete);
    ASSERT_GT(doc->Pages.Count(), shown);
    // The pages asked for the status bar's refresh, which the next idle
    // time makes.
    EXPECT_TRUE(main_->StatusRefreshPending);
    main_->Idle();
    ASSERT_NE(main_->StatusBar(), nullptr);
    const AnsiString expected = "Page 1/" + std::to_string(doc->Pages.Count()) + "   Sec 1/1";
    EXPECT_EQ(main_->StatusBar()->Panel(TStatusBar::sbPageAndSection).Text, expected);
    ExpectCaret(doc, {0, 0});
}

// The print preview shows the page as it prints: the timer's next tick
// paints the previewed document with the fixed default palette, whatever
// the colour scheme, and the scheme's palette comes back after it.
TEST_F(DocWindowTest, ThePrintPreviewPaintsWithTheDefaultPalette) {
    ASSERT_NE(ColorManager, nullptr);
    TDoc* doc = Open(RtfOf({"abc"}));
    TBackgroundPagination timer;
    timer.Step(GetTickCount());
    EXPECT_EQ(&ColorManager->ActivePalette(), &ColorManager->SchemePalette());
    doc->SetPrintPreview(true);
    timer.Step(GetTickCount());
    EXPECT_EQ(&ColorManager->ActivePalette(), &ColorManager->GetDefaultPalette()) << "the preview kept the scheme's";
    doc->SetPrintPreview(false);
    timer.Step(GetTickCount());
    EXPECT_EQ(&ColorManager->ActivePalette(), &ColorManager->SchemePalette());
}

// Lines selected with Shift and the arrows take their paragraph marks: a
// deleted or cut line leaves no empty paragraph behind, and pasted back it
// stays a paragraph of its own instead of joining the one it lands in.
TEST_F(DocWindowTest, WholeLinesSelectedByKeysTakeTheirParagraphMarks) {
    const std::vector<std::string> pars = {"aaa", "bbb", "ccc", "ddd"};
    const int cut = 'X', paste = 'V';
    struct TCase {
        const char* Name;
        TCaretAt From;
        std::vector<int> Extend;  // keys pressed with Shift
        std::vector<std::pair<int, TCaretAt>> Then;  // Ctrl keys, each at a caret place (-1: where it is)
        std::vector<std::u16string> After;
    } cases[] = {
        {"Shift+Down and Delete", {1, 0}, {VK_DOWN}, {{VK_DELETE, {-1, 0}}}, {u"aaa", u"ccc", u"ddd"}},
        {"Shift+End, Shift+Right and Delete", {1, 0}, {VK_END, VK_RIGHT}, {{VK_DELETE, {-1, 0}}},
         {u"aaa", u"ccc", u"ddd"}},
        {"two lines cut and pasted before another", {0, 0}, {VK_DOWN, VK_DOWN}, {{cut, {-1, 0}}, {paste, {1, 0}}},
         {u"ccc", u"aaa", u"bbb", u"ddd"}},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = Open(RtfOf(pars), "lines" + std::to_string(++n) + ".rtf");
        PutCaret(doc, c.From.Par, c.From.Offset);
        for (int key : c.Extend) Press(key, true);
        for (const auto& [key, at] : c.Then) {
            if (at.Par >= 0) PutCaret(doc, at.Par, at.Offset);
            Press(key, false, key != VK_DELETE);
        }
        std::vector<std::u16string> after;
        for (Integer i = 0; i < doc->ParCount(); ++i) after.push_back(ParText(*doc, i));
        EXPECT_EQ(after, c.After);
        d_.CloseDocument(doc, true);
    }
}

}  // namespace
