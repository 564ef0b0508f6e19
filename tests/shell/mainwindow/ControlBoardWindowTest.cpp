// The Control Board in a shown main window: it takes its side of the
// window beside the documents and goes with F6 (command 6500), moves to the
// other side, takes a dragged width; its Headings page lists the headings,
// follows the caret, goes to a clicked heading and collapses a heading's
// text in the document from its box. The main window's interface update
// keeps the Go To window in step with the caret, as it does the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarButton.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "dialogs/FindReplaceWindow.h"
#include "dialogs/windows/GoToFrm.h"
#include "dialogs/windows/GoToTargets.h"
#include "find/FindReplaceForm.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/sys/ShellOpen.h"
#include "foundation/sound/SoundManager.h"
#include "document/model/DocOpeningOptions.h"
#include "panels/board/BoardCommandBar.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "panels/board/BookmarkPage.h"
#include "panels/bookmarks/BookmarkDialog.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/DlgButtons.h"
#include "foundation/forms/ImagePreviewForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrEdit.h"
#include "dialogs/fields/XEForm.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/DocMapItems.h"
#include "panels/board/DocMapPage.h"
#include "panels/board/FindPage.h"
#include "panels/board/ClipLibPage.h"
#include "panels/board/RowHintWindow.h"
#include "panels/board/FormatPalPage.h"
#include "panels/clips/ClipLibFolder.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "panels/palette/FormatPalette.h"
#include "platform/gui/CheckBox.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/ControlMessages.h"
#include "foundation/app/App.h"
#include "find/FindFormat.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/text/KeyCodes.h"
#include "panels/board/RevealPage.h"
#include "panels/board/IndexPage.h"
#include "panels/board/ListPage.h"
#include "panels/board/ListsPage.h"
#include "dialogs/ListGallery.h"
#include "document/model/AutoList.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "panels/board/SectionPage.h"
#include "panels/board/SectionReport.h"
#include "panels/board/SelectionPage.h"
#include "dialogs/pages/Footnotes.h"
#include "dialogs/pages/LineNum.h"
#include "dialogs/pages/PageFrmt.h"
#include "dialogs/tables/Columns.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/app/App.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "foundation/graphics/ToolbarImage.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "foundation/text/CodePages.h"
#include "panels/board/StylePage.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/PngDecode.h"
#include "foundation/graphics/ToolbarImage.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/FullListPreviewButtonForm.h"
#include "shell/mainwindow/FullListPreviewForm.h"
#include "shell/files/DocPreviewForm.h"
#include "shell/mainwindow/Main.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/common/GoldenPicture.h"
#include "tests/document/model/PictureTestSupport.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/AppDataFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/shell/CaptionFitSupport.h"
#include "tests/common/SoundSamples.h"
#include "tests/shell/ProgramTestSupport.h"

using qrv::test::CountPictureDifferences;
using qrv::test::SandboxFile;

namespace {

// Headings of three levels with body text between them: paragraphs 0 (1),
// 2 (1.1), 4 (1.2), 6 (2), 8 (2.1).
const char* OutlineRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard\\outlinelevel0 One\\par\\pard Body of one.\\par"
    "\\pard\\outlinelevel1 One point one\\par\\pard Body of one point one.\\par"
    "\\pard\\outlinelevel1 One point two\\par\\pard Body of one point two.\\par"
    "\\pard\\outlinelevel0 Two\\par\\pard Body of two.\\par"
    "\\pard\\outlinelevel1 Two point one\\par\\pard Body of two point one.\\par}";

// A font manager for what the document's layout draws (a page, a line),
// for as long as it lives.
struct TFontsInUse {
    TFontManager Fonts{ANSI_CHARSET};
    TFontManager* Previous = FontManager;
    TFontsInUse() { FontManager = &Fonts; }
    ~TFontsInUse() { FontManager = Previous; }
};

struct TControlBoardFixture : ::testing::Test {
    virtual const char* Text() const { return OutlineRtf; }
    void SetUp() override {
        ClearModalAnswers();
        saved_ = Options;
        Options.Internal.NewDocMaximize = true;
        Options.View.ControlBoard = true;
        Options.View.ControlBoardAlign = 3;
        Options.View.ControlBoardWidth = 40;
        Options.View.ControlBoardTab = 0;
        Options.View.DisabledControlBoardTabs = 0;
        Options.View.DocMapLevels = 8;
        Options.View.LstManShowLists = 3;
        SetMainForm(&main);
        main.SetBounds(0, 0, 1000, 760);
        main.Show();
        main.ArrangeControls();
        d.WindowClient = main.Client();
        const std::string path = SandboxFile("outline.rtf");
        std::ofstream(path, std::ios::binary) << Text();
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc = d.Docs.Last();
        doc->Paginate(0, 0x7FFFFFFF);
        Refresh();
        ASSERT_NE(main.ControlBoard(), nullptr);
    }
    void TearDown() override {
        d.CloseAll();
        d.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        Options = saved_;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
    void Refresh() {
        Pump();
        main.UpdateUI();
        Pump();
    }
    // Shows the page through its selector button.
    void ShowPage(Byte page) {
        TBoardCommandBar* bar = main.ControlBoard()->SelectorBar();
        ASSERT_NE(bar, nullptr);
        const RECT r = bar->ButtonRect(board::SelectorCommand + page);
        ASSERT_LT(r.left, r.right) << "no selector button for page " << int(page);
        const LPARAM at = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        bar->Control().Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar->Control().Perform(WM_LBUTTONUP, 0, at);
        Refresh();
    }
    // A row of a page's list, double-clicked.
    static void DoubleClickRow(TBoardListBox& list, int row) {
        const LPARAM at = At(5, row * list.ItemHeight + list.ItemHeight / 2 - list.TopIndex() * list.ItemHeight);
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.Perform(WM_LBUTTONUP, 0, at);
        list.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        list.Perform(WM_LBUTTONUP, 0, at);
    }
    static std::vector<std::string> Texts(TBoardListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.Count(); ++i) texts.push_back(list.Item(i));
        return texts;
    }
    TDocMap& Map() {
        auto* map = dynamic_cast<TDocMap*>(main.ControlBoard()->Page(board::pgHeadings));
        EXPECT_NE(map, nullptr);
        return *map;
    }
    std::vector<Integer> RowParagraphs() {
        std::vector<Integer> pars;
        for (Integer row : Map().Rows()) pars.push_back(Map().Items()->Items[std::size_t(row)].Paragraph);
        return pars;
    }
    static LPARAM At(int x, int y) { return LPARAM((y << 16) | (x & 0xFFFF)); }
    // A point of a hyperlink box over the first showing link of an action
    // (of its sub id too unless -1); (-1, -1) when none shows.
    static POINT PointOverLink(THyperBox& box, Integer action, Integer subId = -1) {
        for (int y = 0; y < box.Height(); y += 2)
            for (int x = 0; x < box.Width(); x += 2)
                if (const THyperBoxHLink* link = box.LinkAt(x, y);
                    link && link->Id == action && (subId < 0 || link->SubId == subId))
                    return {x, y};
        return {-1, -1};
    }
    std::string ParText(Integer par) {
        TDocRange r;
        MakeDocRange(par, 0, par, doc->GetParLength(par) - 1, r);
        return WideToUtf8(doc->GetRangeTextW(r, 0));
    }
    std::vector<std::string> ParTexts() {
        std::vector<std::string> texts;
        for (Integer par = 0; par <= doc->GetStoryLastPar(stMain); ++par) texts.push_back(ParText(par));
        return texts;
    }
    // Drags a heading's text by (dx, dy) pixels, in steps as the mouse goes.
    void DragItem(Integer item, int dx, int dy) {
        const RECT r = Map().ItemRect(item);
        ASSERT_GE(r.top, 0) << "item " << item << " is not on a visible row";
        const int x = r.left + 4;
        const int y = (r.top + r.bottom) / 2;
        Map().Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        for (int step = 1; step <= 4; ++step) Map().Perform(WM_MOUSEMOVE, MK_LBUTTON, At(x + dx * step / 4, y + dy * step / 4));
        Map().Perform(WM_LBUTTONUP, 0, At(x + dx, y + dy));
        Refresh();
    }
    void ClickItem(Integer item, int dx = 4) {
        const RECT r = Map().ItemRect(item);
        ASSERT_GE(r.top, 0) << "item " << item << " is not on a visible row";
        Map().Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(r.left + dx, (r.top + r.bottom) / 2));
        Map().Perform(WM_LBUTTONUP, 0, At(r.left + dx, (r.top + r.bottom) / 2));
        Refresh();
    }

    TOptions saved_;
    TMainForm main;
    TDocDispatcher& d = GetDocDispatcher();
    TDoc* doc = nullptr;
};

TEST_F(TControlBoardFixture, TheBoardStandsBesideTheDocumentsAndGoesWithF6AndMovesSides) {
    TControlBoard& board = *main.ControlBoard();
    ASSERT_TRUE(board.Visible());
    EXPECT_EQ(board.Width(), TControlBoard::MinWidth() + 40);
    EXPECT_EQ(board.Left(), 0);
    EXPECT_EQ(main.Client()->Left(), board.Width()) << "the documents' area starts right of the board";
    EXPECT_EQ(doc->Window->Width(), main.Client()->Width()) << "the maximised document fills what is left";

    GetCommandManager().Execute(6500);
    Refresh();
    EXPECT_FALSE(Options.View.ControlBoard);
    EXPECT_FALSE(board.Visible());
    EXPECT_EQ(main.Client()->Left(), 0);

    GetCommandManager().Execute(6500);
    GetCommandManager().Execute(6506);
    Refresh();
    ASSERT_TRUE(board.Visible());
    EXPECT_EQ(board.Left() + board.Width(), main.ClientRect().right) << "docked at the right edge";
    EXPECT_EQ(main.Client()->Left(), 0);
    EXPECT_EQ(main.Client()->Left() + main.Client()->Width(), board.Left());
}

TEST_F(TControlBoardFixture, DraggingTheEdgeSetsTheWidthWithinItsLimits) {
    TControlBoard& board = *main.ControlBoard();
    const int edge = board.Width() - 2;
    const POINT screenStart = board.ClientToScreen(POINT{edge, 300});
    board.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(edge, 300));
    board.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(edge + 60, 300));
    EXPECT_EQ(Options.View.ControlBoardWidth, 100);
    EXPECT_EQ(board.Width(), TControlBoard::MinWidth() + 100);
    EXPECT_EQ(main.Client()->Left(), board.Width());
    // Narrower than the minimum: the minimum, nothing stored above it.
    const POINT far = board.ScreenToClient(POINT{screenStart.x - 500, screenStart.y});
    board.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(far.x, 300));
    board.Perform(WM_LBUTTONUP, 0, At(far.x, 300));
    EXPECT_EQ(Options.View.ControlBoardWidth, 0);
    EXPECT_EQ(board.Width(), TControlBoard::MinWidth());
}

TEST_F(TControlBoardFixture, TheSelectorSwitchesPagesAndOffersOnlyAvailableOnes) {
    TControlBoard& board = *main.ControlBoard();
    ShowPage(board::pgStyles);
    EXPECT_EQ(Options.View.ControlBoardTab, board::pgStyles);
    ASSERT_NE(board.Page(board::pgStyles), nullptr);
    EXPECT_TRUE(board.Page(board::pgStyles)->Visible());
    EXPECT_FALSE(board.Page(board::pgHeadings)->Visible());

    // The Panels command takes the shown page away: the first available
    // page shows, and the selector has no button for it.
    GetCommandManager().Execute(board::PanelCommand + board::pgStyles);
    Refresh();
    EXPECT_EQ(board.SelectorButtonRect(board::pgStyles).right, 0);
    EXPECT_EQ(TControlBoard::CurrentPage(), board::pgHeadings);
    EXPECT_TRUE(board.Page(board::pgHeadings)->Visible());
}

// A style redefined from a bold selection keeps its name and its row: the
// Styles page draws its sample again, in the new look (it kept showing the
// old one until something else repainted the list).
struct TStyledBoardFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\f0\\fs24 Normal;}}"
               "\\pard\\plain\\f0\\fs24 Styled words\\par}";
    }
};

TEST_F(TStyledBoardFixture, TheStylesPageDrawsARedefinedStyleAgain) {
    ShowPage(board::pgStyles);
    auto* page = dynamic_cast<TStylePanel*>(main.ControlBoard()->Page(board::pgStyles));
    ASSERT_NE(page, nullptr);
    TBoardListBox& list = page->List();
    ASSERT_GT(list.Count(), 0);
    UpdateWindow(list.Handle());
    RECT pending;
    ASSERT_FALSE(GetUpdateRect(list.Handle(), &pending, false));
    doc->Select(0, 0, 0, doc->GetParLength(0) - 1, slNoUIUpdate);
    doc->SelectionChanged();
    TCharFormat bold = UndefinedCharFormat;
    bold[csBold] = 1;
    doc->FormatFont(doc->Selection, nullptr, 0, bold);
    doc->SelectionChanged();
    ASSERT_EQ(doc->CommonCharFormat[csBold], 1);
    Refresh();
    UpdateWindow(list.Handle());
    Integer style = -1;
    doc->PerformOperation(otUpdateStyleFromSelection, {&style});
    ASSERT_EQ(doc->Styles->Get(0)->CharFormat[csBold], 1);
    // The page's refill asks for the repaint, which the next pump makes.
    Pump();
    main.UpdateUI();
    EXPECT_TRUE(GetUpdateRect(list.Handle(), &pending, false)) << "the page still shows the style's old look";
}

// The selector's buttons are pictures of the command bars' size in
// balanced rows (eleven pages on the narrowest board: six and five), each
// row centred, the current page's button pressed; pointing at one names its
// page in a hint.
TEST_F(TControlBoardFixture, TheSelectorIsACommandBarOfPictureButtonsInBalancedRowsWithTheirNamesInHints) {
    Options.View.ControlBoardWidth = 0;
    main.ArrangeControls();
    Refresh();
    TControlBoard& board = *main.ControlBoard();
    ASSERT_EQ(board.Width(), TControlBoard::MinWidth());
    ASSERT_NE(board.SelectorBar(), nullptr);
    auto& bar = dynamic_cast<TCommandBar&>(board.SelectorBar()->Control());
    std::map<int, std::vector<RECT>> rows;
    const int side = board.SelectorButtonRect(0).right - board.SelectorButtonRect(0).left;
    ASSERT_GT(side, 0);
    for (int page = 0; page < board::PageCount; ++page) {
        const RECT r = board.SelectorButtonRect(page);
        EXPECT_EQ(r.right - r.left, side) << page;
        EXPECT_EQ(r.bottom - r.top, side) << page;
        EXPECT_GE(r.top, ScaleByDpi(22)) << "under the title";
        EXPECT_LT(r.bottom, board.PageArea().top) << "above the page";
        rows[r.top].push_back(r);
        const TCommandBarButton* button = bar.FindButton(board::SelectorCommand + page);
        ASSERT_NE(button, nullptr) << page;
        EXPECT_GT(button->ImageCell, 0) << "page " << page << " shows its own picture";
    }
    ASSERT_GE(rows.size(), 2u) << "eleven buttons do not fit one row of the narrowest board";
    std::size_t fewest = 99, most = 0;
    for (const auto& [top, row] : rows) {
        fewest = std::min(fewest, row.size());
        most = std::max(most, row.size());
        const int left = row.front().left - 1;
        const int right = board.Width() - 1 - row.back().right;
        EXPECT_LE(std::abs(left - right), 1) << "the row at " << top << " is centred";
    }
    EXPECT_LE(most - fewest, 1u) << "the rows are balanced";

    // The current page's button is pressed.
    const auto state = [&](Byte page) { return bar.FindButton(board::SelectorCommand + page)->State; };
    EXPECT_EQ(state(board::pgHeadings), TCommandBarButton::bsDown);
    EXPECT_EQ(state(board::pgStyles), TCommandBarButton::bsUp);
    ShowPage(board::pgStyles);
    EXPECT_EQ(state(board::pgHeadings), TCommandBarButton::bsUp);
    EXPECT_EQ(state(board::pgStyles), TCommandBarButton::bsDown);
    EXPECT_TRUE(doc->WindowHasFocus()) << "the keys go to the document after a page is chosen";

    // The pointer on a button gives its page's name as the hint.
    const auto hintAt = [&](Byte page) {
        const RECT r = board.SelectorBar()->ButtonRect(board::SelectorCommand + page);
        bar.Perform(WM_MOUSEMOVE, 0, At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return std::string(bar.Hint);
    };
    EXPECT_EQ(hintAt(board::pgStyles), "Styles");
    EXPECT_EQ(hintAt(board::pgReveal), "Reveal formatting");
    THintInfo info;
    const RECT close = board.CloseButtonRect();
    info.CursorPos = POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
    ASSERT_EQ(board.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(WideToUtf8(info.HintStr), "Close Control Board");
}

// The header's settings, help and close buttons are command-bar buttons of
// 12 scaled pixels at the top right, 4 apart, each with a picture of its
// own drawn at its size. Under the pointer a button is framed and says what
// it does; a click opens the board's menu under the settings button, runs
// help or closes the board. From the keyboard the menu opens there too.
TEST_F(TControlBoardFixture, TheHeaderButtonsArePicturesThatOpenTheMenuRunHelpAndCloseTheBoard) {
    TControlBoard& board = *main.ControlBoard();
    ASSERT_NE(board.HeaderBar(), nullptr);
    auto& bar = dynamic_cast<TCommandBar&>(board.HeaderBar()->Control());
    ASSERT_EQ(bar.Buttons().size(), 3u);
    const int m = ScaleByDpi(4), side = ScaleByDpi(12);
    std::vector<Integer> run;
    std::string menu;
    POINT menuAt{-1, -1};
    const auto savedExecute = BoardShell().Execute;
    const auto savedMenu = BoardShell().ShowMenu;
    BoardShell().Execute = [&](Integer id) { run.push_back(id); };
    BoardShell().ShowMenu = [&](const char* name, POINT at) {
        menu = name;
        menuAt = at;
    };
    struct TCase {
        const char* Hint;
        std::vector<Integer> Runs;
        const char* Menu;
    };
    const TCase cases[] = {
        {"Control Board settings", {}, "CBOARD"},
        {"Help", {100000}, ""},
        {"Close Control Board", {6500}, ""},
    };
    std::set<int> cells;
    POINT underSettings{};
    int nextLeft = board.Width();
    for (std::size_t i = 3; i-- > 0;) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Hint);
        const TCommandBarButton& button = *bar.Buttons()[i];
        const RECT r{bar.Left() + button.Left(), bar.Top() + button.Top(), bar.Left() + button.Left() + button.Width(),
                     bar.Top() + button.Top() + button.Height()};
        EXPECT_EQ(r.right - r.left, side);
        EXPECT_EQ(r.bottom - r.top, side);
        EXPECT_EQ(r.top, m);
        EXPECT_EQ(r.right, nextLeft - m) << "m from the right edge or the next button";
        nextLeft = r.left;
        ASSERT_NE(button.Images, nullptr);
        const int picture = button.Images->ImageSize();
        EXPECT_LE(picture, side - 2) << "inside the frame";
        EXPECT_EQ(DrawnImageSizeAtMost(picture), picture) << "drawn at that size, not scaled";
        EXPECT_GT(button.ImageCell, 0) << "a picture of its own";
        cells.insert(button.ImageCell);

        const LPARAM centre = At(button.Left() + side / 2, button.Top() + side / 2);
        bar.Perform(WM_MOUSEMOVE, 0, centre);
        EXPECT_TRUE(button.Hot) << "framed under the pointer";
        EXPECT_EQ(std::string(bar.Hint), c.Hint);
        THintInfo info;
        info.CursorPos = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ASSERT_EQ(board.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(WideToUtf8(info.HintStr), c.Hint);

        run.clear();
        menu.clear();
        bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, centre);
        bar.Perform(WM_LBUTTONUP, 0, centre);
        EXPECT_EQ(run, c.Runs);
        EXPECT_EQ(menu, c.Menu);
        if (!menu.empty()) {
            underSettings = board.ClientToScreen(POINT{r.left, r.bottom});
            EXPECT_EQ(menuAt.x, underSettings.x);
            EXPECT_EQ(menuAt.y, underSettings.y);
        }
    }
    EXPECT_EQ(cells.size(), 3u) << "three pictures";
    EXPECT_EQ(board.CloseButtonRect().right, board.Width() - m);

    menu.clear();
    menuAt = POINT{-1, -1};
    board.Perform(WM_CONTEXTMENU, board.Handle(), -1);
    EXPECT_EQ(menu, "CBOARD");
    EXPECT_EQ(menuAt.x, underSettings.x);
    EXPECT_EQ(menuAt.y, underSettings.y);
    BoardShell().Execute = savedExecute;
    BoardShell().ShowMenu = savedMenu;
}

// A rebuild of the toolbars gives the pages the interface's colours of the
// toolbar background: the Reveal formatting page's box turns dark with
// light text and links on a dark background, and back.
TEST_F(TControlBoardFixture, APagesHyperlinkBoxTakesTheColoursOfTheToolbarBackground) {
    ShowPage(board::pgReveal);
    auto* reveal = dynamic_cast<TRevealPanel*>(main.ControlBoard()->Page(board::pgReveal));
    ASSERT_NE(reveal, nullptr);
    // The bars are built (the stored settings taken) before the colour
    // changes.
    RebuildToolbars();
    TToolbarSettings& bands = GetToolbarManager().ActiveSettings();
    const Cardinal saved = bands.BackgroundColor;
    struct TCase {
        const char* Name;
        Cardinal Background;
        COLORREF Back, Text, Link;
    } cases[] = {
        {"dark", RGB(40, 40, 40), RGB(121, 121, 121), RGB(240, 240, 240), RGB(160, 192, 255)},
        {"light again", RGB(255, 255, 255), GetSysColor(COLOR_WINDOW), RGB(0, 0, 0), RGB(0, 0, 255)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bands.BackgroundColor = c.Background;
        RebuildToolbars();
        Refresh();
        EXPECT_EQ(reveal->Box().BackColor, c.Back);
        EXPECT_EQ(reveal->Box().TextColor, c.Text);
        EXPECT_EQ(reveal->Box().LinkColor, c.Link);
    }
    bands.BackgroundColor = saved;
    RebuildToolbars();
}

TEST_F(TControlBoardFixture, TheHeadingsPageListsTheHeadingsAndFollowsTheCaret) {
    EXPECT_EQ(RowParagraphs(), (std::vector<Integer>{0, 2, 4, 6, 8}));
    EXPECT_EQ(Map().Items()->Items[1].Text, u"One point one");
    EXPECT_EQ(Map().Items()->Items[1].Level, 1);
    EXPECT_EQ(Map().Items()->Current, 0);

    doc->SetCaretAt(7, 3, -1, 0);
    Refresh();
    EXPECT_EQ(Map().Items()->Current, 3) << "the caret in the body of Two";

    // A new heading typed into the text shows at its place.
    doc->SetCaretAt(5, 0, -1, 0);
    TParFormat format = UndefinedParFormat;
    format[psOutlineLevel] = 2;
    TDocRange range{};
    MakeDocRange(5, 0, 5, doc->GetParLength(5), range);
    doc->PerformOperation(otFormatParagraphs, {nullptr, &range, &format});
    Refresh();
    EXPECT_EQ(RowParagraphs(), (std::vector<Integer>{0, 2, 4, 5, 6, 8}));
    EXPECT_EQ(Map().Items()->Items[3].Text, u"Body of one point two.");
}

TEST_F(TControlBoardFixture, TheGoToWindowFollowsTheCaretMovedInTheDocument) {
    TGoToForm& form = GetGoToForm();
    form.Open();
    form.SelectKind(gkParagraph);
    form.NumUpDnEdt.SetText(AnsiString());
    form.Refresh();
    EXPECT_FALSE(form.PrevBtn.Enabled()) << "nothing before the first paragraph";
    EXPECT_TRUE(form.GoToBtn.Enabled());
    // The caret moved in the document, not by the window.
    doc->SetCaretAt(9, 0, -1, 0);
    doc->RequestUIUpdate();
    Refresh();
    EXPECT_TRUE(form.PrevBtn.Enabled());
    EXPECT_FALSE(form.GoToBtn.Enabled()) << "no paragraph after the last";
    form.SetVisible(false);
    doc->SetCaretAt(0, 0, -1, 0);
    Refresh();
    EXPECT_FALSE(form.GoToBtn.Enabled()) << "a hidden window is left as it was";
}

TEST_F(TControlBoardFixture, WhileTheGoToWindowHasTheFocusTheDocumentShowsItsCaretInverted) {
    TDocForm& window = *doc->Window;
    constexpr TDragFeedback::TKind inactive = TDragFeedback::TKind::InactiveCaret;
    const auto caretRect = [&] {
        const Integer x = window.TextRect.left + doc->CaretX - doc->ScrollOrigin.x;
        const Integer y = window.TextRect.top + doc->CaretY - doc->ScrollOrigin.y;
        return std::vector<Integer>{x, y, y + doc->CaretHeight};
    };
    const auto shownRect = [&] {
        const RECT r = window.Feedback.Rect(inactive);
        return std::vector<Integer>{r.left, r.top, r.bottom};
    };
    TGoToForm& form = GetGoToForm();
    form.Open();
    form.Perform(WM_ACTIVATE, 1, 0);
    Refresh();
    ASSERT_TRUE(window.Feedback.Shown(inactive)) << "no caret drawn when the window took the focus";
    const std::vector<Integer> first = shownRect();
    EXPECT_EQ(first, caretRect());

    // Going to a paragraph takes the inverted caret along, through the
    // repaint that follows.
    form.SelectKind(gkParagraph);
    form.NumUpDnEdt.SetText("5");
    form.GoToBtnClick();
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 4);
    ASSERT_TRUE(window.Feedback.Shown(inactive));
    EXPECT_EQ(shownRect(), caretRect());
    EXPECT_GT(shownRect()[1], first[1]);
    // A caret moved by other means is followed too.
    doc->SetCaretAt(8, 3, -1, 0);
    Refresh();
    EXPECT_EQ(shownRect(), caretRect());

    // Losing the focus, or closing, takes it away.
    form.Perform(WM_ACTIVATE, 0, 0);
    EXPECT_FALSE(window.Feedback.Shown(inactive));
    form.Perform(WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(window.Feedback.Shown(inactive));
    form.SetVisible(false);
    Refresh();
    EXPECT_FALSE(window.Feedback.Shown(inactive));
}

TEST_F(TControlBoardFixture, TheFormatPalettePageMovesFormatsLoadsTheBrushAndDescribesItsFormats) {
    TFormatPalette& palette = GetFormatPalette();
    palette.LoadDefaults();
    ShowPage(board::pgPalette);
    TFormatPalManager* page = BoardPageObject<TFormatPalManager>(board::pgPalette);
    ASSERT_NE(page, nullptr);
    TBoardListBox& list = page->List();
    ASSERT_EQ(palette.Item(2).DisplayName, "Bold");
    const auto clickRow = [&](int row) {
        const LPARAM at = At(5, (row - list.TopIndex()) * list.ItemHeight + list.ItemHeight / 2);
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.Perform(WM_LBUTTONUP, 0, at);
        Refresh();
    };

    // The move buttons: "Bold" one down and back up; the first stays first.
    clickRow(1);
    ASSERT_EQ(page->Highlighted(), 2);
    page->DownButton().Click();
    Refresh();
    EXPECT_EQ(palette.Item(3).DisplayName, "Bold");
    EXPECT_EQ(page->Highlighted(), 3) << "the moved format stays highlighted";
    EXPECT_EQ(list.Item(2), "Bold");
    EXPECT_TRUE(palette.Customised);
    page->UpButton().Click();
    page->UpButton().Click();
    page->UpButton().Click();
    Refresh();
    EXPECT_EQ(palette.Item(1).DisplayName, "Bold");
    EXPECT_EQ(page->Highlighted(), 1);
    palette.LoadDefaults();
    page->SelectedIndex = 2;
    page->Refill();
    Refresh();

    // A double click without a selection loads "Bold" into the Format
    // Brush; a click on "Italic" then loads that; 15830 puts the brush away.
    TCommandManager& manager = GetCommandManager();
    ASSERT_FALSE(doc->HasSelection());
    DoubleClickRow(list, 1);
    Refresh();
    ASSERT_TRUE(manager.FormatBrushActive()) << "the double click did not switch the brush on";
    EXPECT_EQ(manager.FormatBrush.CharFormat[csBold], 1);
    EXPECT_TRUE(palette.IsLoadedInBrush(2, manager.FormatBrush));
    EXPECT_EQ(manager.GetCheckState(15830), TCommandManager::csChecked);
    clickRow(2);
    EXPECT_TRUE(manager.FormatBrushActive());
    EXPECT_TRUE(palette.IsLoadedInBrush(3, manager.FormatBrush)) << "the click did not load Italic";
    EXPECT_EQ(manager.FormatBrush.CharFormat[csBold], UndefinedAttr);
    // With the brush on, a double click changes nothing.
    DoubleClickRow(list, 4);
    Refresh();
    EXPECT_TRUE(manager.FormatBrushActive());
    manager.Execute(15830);
    EXPECT_FALSE(manager.FormatBrushActive());
    EXPECT_EQ(manager.GetCheckState(15830), TCommandManager::csUnchecked);

    // "Popup descriptions": off, no hint; on, the format in words.
    TCheckBox& descriptions = page->PopupDescriptions();
    ASSERT_FALSE(descriptions.Checked());
    const auto hintOfRow = [&](int row) {
        THintInfo info;
        info.CursorPos = POINT{5, (row - list.TopIndex()) * list.ItemHeight + 2};
        return list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0 ? WideToUtf8(info.HintStr)
                                                                                   : AnsiString();
    };
    EXPECT_EQ(hintOfRow(1), "");
    descriptions.SetChecked(true);
    const AnsiString hint = hintOfRow(1);
    EXPECT_FALSE(hint.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(hint[0]))) << hint;
    EXPECT_NE(hint.find("old"), std::string::npos) << hint;
    descriptions.SetChecked(false);
    EXPECT_EQ(hintOfRow(1), "") << "the setting is not back off";
    palette.LoadDefaults();
}

// The Clip Library page: an "Images" folder's thumbnails stand in columns
// of their width, the chosen clip shows in the preview pane under the list
// (a picture shrunk into it), a letter as a name with its first page in the
// pane; "Show preview" off
// keeps only the pane's line, and a folder without clips has no pane.
TEST_F(TControlBoardFixture, TheClipLibraryPageShowsThumbnailsInColumnsAndTheChosenClipInItsPreviewPane) {
    // The letter's page is drawn in its fonts.
    TFontsInUse fontsInUse;
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    Options.ClipLib.Flags = 3;
    const AnsiString root = TClipLibrary::RootPath();
    for (const char* folder : {"Images", "Letters", "Empty"}) CreateFolderPath(root + folder);
    const std::vector<Byte> red = qrv::test::PngBytes(300, 200, [](int, int) { return 0xFF0000u; });
    for (const char* name : {"Blue.png", "Red.png", "White.png"})
        std::ofstream(root + "Images/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(red.data()), std::streamsize(red.size()));
    ASSERT_TRUE(SaveStringToFile(root + "Letters/Note.rtf", "{\\rtf1\\ansi\\fs96 Dear friend,\\par}"));
    Options.ClipLib.RecentClip = root + "Images/Red.png";
    GetClipLibrary().Rescan();
    GetInlinePreviewCache().Clear();
    ShowPage(board::pgClips);
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->CurrentFolder(), nullptr);
    ASSERT_TRUE(page->CurrentFolder()->IsInImagesFolder());
    // The chosen clip's preview is drawn at the main window's idle step.
    const auto idle = [&] {
        main.Idle();
        Pump();
    };
    idle();

    TBoardListBox& clips = page->Clips();
    EXPECT_TRUE(page->ThumbnailMode());
    EXPECT_EQ(clips.Columns, static_cast<int>(std::lround(double(clips.Width()) / ScaleByDpi(50))));
    EXPECT_GT(clips.Columns, 1);
    ASSERT_TRUE(page->PreviewPaneShown());
    EXPECT_TRUE(page->ShowPreview().Visible());
    EXPECT_TRUE(page->PreviewButton().Visible());
    EXPECT_EQ(page->PreviewButton().Hint, "Preview");
    EXPECT_NE(page->PreviewButton().Picture(), nullptr);
    ASSERT_TRUE(page->PreviewShown());
    const TBitmap& image = page->PreviewImage();
    ASSERT_GT(image.Width(), 0);
    EXPECT_EQ(image.Width(), page->PreviewImageRect().right - page->PreviewImageRect().left);
    const COLORREF middle = const_cast<TBitmap&>(image).Canvas().Pixel(image.Width() / 2, image.Height() / 2);
    EXPECT_GT(GetRValue(middle), 200) << std::hex << middle;
    EXPECT_LT(GetGValue(middle), 60) << std::hex << middle;
    EXPECT_LT(page->PreviewImageRect().bottom, page->Height()) << "the pane lies on the page";
    EXPECT_GE(page->PreviewImageRect().top, clips.Top() + clips.Height()) << "under the list";

    // The previewed picture changed on disk: after the rescan the pane
    // shows it anew.
    {
        const std::string path = root + "Images/Red.png";
        const std::vector<Byte> blue = qrv::test::PngBytes(300, 200, [](int, int) { return 0x0000FFu; });
        const auto before = std::filesystem::last_write_time(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(blue.data()), std::streamsize(blue.size()));
        std::filesystem::last_write_time(path, before + std::chrono::minutes(1));
        GetClipLibrary().MaybeChanged = true;
        Refresh();
        idle();
        TBitmap& changed = const_cast<TBitmap&>(page->PreviewImage());
        const COLORREF now = changed.Canvas().Pixel(changed.Width() / 2, changed.Height() / 2);
        EXPECT_GT(GetBValue(now), 200) << std::hex << now;
        EXPECT_LT(GetRValue(now), 60) << std::hex << now;
    }

    // The thumbnails off: names in one column.
    page->Thumbnails().SetChecked(false);
    EXPECT_FALSE(page->ThumbnailMode());
    EXPECT_EQ(clips.Columns, 1);
    page->Thumbnails().SetChecked(true);
    EXPECT_TRUE(page->ThumbnailMode());

    // A letter: names in one column, the pane showing the letter's first
    // page: its words dark on the page.
    page->ShowFolder(GetClipLibrary().Root()->FindFolder(root + "Letters"));
    Refresh();
    EXPECT_FALSE(page->ThumbnailMode());
    EXPECT_FALSE(page->Thumbnails().Visible());
    EXPECT_EQ(Options.ClipLib.RecentClip, root + "Letters/Note.rtf");
    EXPECT_TRUE(page->PreviewPaneShown());
    EXPECT_TRUE(page->PreviewRequested()) << "the preview was drawn before the idle step";
    idle();
    EXPECT_FALSE(page->PreviewRequested());
    ASSERT_TRUE(page->PreviewShown()) << "the letter's page is not in the pane";
    {
        TBitmap& letter = const_cast<TBitmap&>(page->PreviewImage());
        int dark = 0;
        for (int y = 0; y < letter.Height(); ++y)
            for (int x = 0; x < letter.Width(); ++x) {
                const COLORREF c = letter.Canvas().Pixel(x, y);
                dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
            }
        EXPECT_GT(dark, 50) << "the pane shows no words";
        EXPECT_EQ(letter.Canvas().Pixel(letter.Width() - 1, letter.Height() - 1) & 0xFFFFFF, 0xFFFFFFu)
            << "not on the page colour";
    }
    // A double click on the preview shows the letter large.
    {
        bool large = false;
        OnNextModalForm([&](HWND form) {
            large = dynamic_cast<TImagePreviewForm*>(TWinControl::FromHandle(form)) != nullptr;
        });
        QueueModalAnswer(2);
        const RECT r = page->PreviewImageRect();
        page->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Refresh();
        EXPECT_TRUE(large) << "no large preview";
    }

    // "Show preview" off: the pane keeps its line, without the image.
    page->ShowFolder(GetClipLibrary().Root()->FindFolder(root + "Images"));
    Refresh();
    idle();
    ASSERT_TRUE(page->PreviewShown());
    const int tall = clips.Height();
    page->ShowPreview().SetChecked(false);
    EXPECT_EQ(Options.ClipLib.Flags & 2, 0);
    EXPECT_TRUE(page->PreviewPaneShown());
    EXPECT_FALSE(page->PreviewShown());
    EXPECT_EQ(page->PreviewImage().Width(), 0);
    EXPECT_GT(clips.Height(), tall);
    page->ShowPreview().SetChecked(true);
    EXPECT_TRUE(page->PreviewShown());

    // An empty folder: no pane.
    page->ShowFolder(GetClipLibrary().Root()->FindFolder(root + "Empty"));
    Refresh();
    EXPECT_FALSE(page->PreviewPaneShown());
    EXPECT_FALSE(page->ShowPreview().Visible());
    EXPECT_EQ(Options.ClipLib.RecentClip, "");
}

// A letter larger than the preview pane is drawn whole into the pane's
// image, which the pane's bars scroll: its last line lies below the part
// the pane shows at first.
TEST_F(TControlBoardFixture, ALetterLargerThanTheClipPreviewPaneScrollsInIt) {
    TFontsInUse fontsInUse;
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    Options.ClipLib.Flags = 3;
    const AnsiString root = TClipLibrary::RootPath();
    CreateFolderPath(root + "Letters");
    std::string rtf = "{\\rtf1\\ansi\\fs48 ";
    for (int i = 1; i <= 12; ++i) rtf += "Line " + std::to_string(i) + " of a long letter\\par ";
    ASSERT_TRUE(SaveStringToFile(root + "Letters/Long.rtf", rtf + "}"));
    Options.ClipLib.RecentClip = root + "Letters/Long.rtf";
    GetClipLibrary().Rescan();
    ShowPage(board::pgClips);
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    ASSERT_NE(page, nullptr);
    main.Idle();
    Pump();
    ASSERT_TRUE(page->PreviewShown());
    const RECT pane = page->PreviewImageRect();
    TBitmap& image = const_cast<TBitmap&>(page->PreviewImage());
    EXPECT_GT(image.Height(), 3 * (pane.bottom - pane.top)) << "the letter is cut to the pane";
    EXPECT_GT(image.Width(), pane.right - pane.left);
    TScrollBar& down = page->PreviewVertBar();
    TScrollBar& across = page->PreviewHorzBar();
    ASSERT_TRUE(down.Visible());
    ASSERT_TRUE(across.Visible());
    EXPECT_EQ(down.Max(), image.Height() - 1);
    EXPECT_EQ(across.Max(), image.Width() - 1);
    EXPECT_LE(down.Left() + down.Width(), pane.right);
    EXPECT_LE(across.Top() + across.Height(), pane.bottom);
    // The last line's words are in the image, below what shows at first.
    int dark = 0;
    for (int y = image.Height() * 9 / 10; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const COLORREF c = image.Canvas().Pixel(x, y);
            dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    EXPECT_GT(dark, 20) << "the letter's end is not in the image";
    // A picture that fits takes the bars away again.
    CreateFolderPath(root + "Images");
    const std::vector<Byte> red = qrv::test::PngBytes(20, 10, [](int, int) { return 0xFF0000u; });
    std::ofstream(root + "Images/Dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(red.data()), std::streamsize(red.size()));
    GetClipLibrary().MaybeChanged = true;
    Refresh();
    page->ShowFolder(GetClipLibrary().Root()->FindFolder(root + "Images"));
    Refresh();
    main.Idle();
    Pump();
    EXPECT_FALSE(down.Visible());
    EXPECT_FALSE(across.Visible());
}

// A long "Tables" clip is laid out at the pane's width less the vertical
// bar's room: the pane scrolls it down only, with no bar across.
TEST_F(TControlBoardFixture, ALongTableClipScrollsInThePreviewPaneOnlyDown) {
    TFontsInUse fontsInUse;
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    Options.ClipLib.Flags = 3;
    const AnsiString root = TClipLibrary::RootPath();
    CreateFolderPath(root + "Tables");
    std::string rtf = "{\\rtf1\\ansi\\fs24 ";
    for (int i = 1; i <= 30; ++i)
        rtf += "\\trowd\\cellx1500\\cellx3000\\intbl Row " + std::to_string(i) + "\\cell Cell\\cell\\row ";
    ASSERT_TRUE(SaveStringToFile(root + "Tables/Long.rtf", rtf + "\\pard\\par}"));
    Options.ClipLib.RecentClip = root + "Tables/Long.rtf";
    GetClipLibrary().Rescan();
    ShowPage(board::pgClips);
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    ASSERT_NE(page, nullptr);
    main.Idle();
    Pump();
    ASSERT_TRUE(page->PreviewShown());
    const RECT pane = page->PreviewImageRect();
    TBitmap& image = const_cast<TBitmap&>(page->PreviewImage());
    EXPECT_GT(image.Height(), pane.bottom - pane.top) << "the table is not taller than the pane";
    EXPECT_EQ(image.Width(), pane.right - pane.left - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_TRUE(page->PreviewVertBar().Visible());
    EXPECT_FALSE(page->PreviewHorzBar().Visible()) << "the table is wider than the pane shows";
}

// A small picture shows in the preview pane at its own size on a screen of
// 96 dots per inch, and at the screen's resolution on a finer one (twice
// as wide and high at 192).
TEST_F(TControlBoardFixture, TheClipPreviewPaneShowsAPictureAtTheScreensResolution) {
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    Options.ClipLib.Flags = 3;
    const AnsiString root = TClipLibrary::RootPath();
    CreateFolderPath(root + "Images");
    const std::vector<Byte> red = qrv::test::PngBytes(20, 10, [](int, int) { return 0xFF0000u; });
    std::ofstream(root + "Images/Dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(red.data()), std::streamsize(red.size()));
    Options.ClipLib.RecentClip = root + "Images/Dot.png";
    GetClipLibrary().Rescan();
    ShowPage(board::pgClips);
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    ASSERT_NE(page, nullptr);
    const Integer savedPpi = ScreenPixelsPerInch();
    const auto redPixels = [&](Integer ppi) {
        SetScreenPixelsPerInch(ppi);
        page->RefreshPreview();
        TBitmap& image = const_cast<TBitmap&>(page->PreviewImage());
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) n += (image.Canvas().Pixel(x, y) & 0xFFFFFF) == 0x0000FF;
        return n;
    };
    ASSERT_TRUE(page->PreviewPaneShown());
    EXPECT_EQ(redPixels(96), 20 * 10);
    EXPECT_EQ(redPixels(192), 40 * 20);
    SetScreenPixelsPerInch(savedPpi);
}

// In the list of names an icon file shows its own picture before its
// name, each its own; other clips, and an icon file that cannot be read,
// show the picture of their type.
TEST_F(TControlBoardFixture, TheClipLibrarysIconFilesShowTheirOwnPicturesBeforeTheirNames) {
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    Options.ClipLib.Flags = 3;
    const AnsiString root = TClipLibrary::RootPath();
    CreateFolderPath(root + "Icons");
    const auto write = [&](const char* name, const std::vector<Byte>& bytes) {
        std::ofstream(root + "Icons/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("Apple.ico", qrv::test::IcoBytes(16, [](int, int) { return 0xFF0000u; }));
    write("Berry.ico", qrv::test::IcoBytes(32, [](int, int) { return 0x0000FFu; }));
    write("Cut.ico", std::vector<Byte>{0, 0, 1, 0, 1, 0, 16, 16});
    write("Note.txt", std::vector<Byte>{'H', 'i'});
    Options.ClipLib.RecentClip = root + "Icons/Note.txt";
    GetClipLibrary().Rescan();
    ShowPage(board::pgClips);
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    ASSERT_NE(page, nullptr);
    TBoardListBox& clips = page->Clips();
    ASSERT_EQ(clips.Count(), 4);
    ASSERT_FALSE(page->ThumbnailMode());
    // Each row drawn on its own; the colours before the name.
    const auto iconColours = [&](int row, bool selected) {
        TBitmap painted;
        painted.SetPixelFormat(TPixelFormat::pf24bit);
        painted.SetSize(clips.Width(), clips.ItemHeight);
        FillRectColor(painted.Canvas().Handle(), RECT{0, 0, painted.Width(), painted.Height()},
                      selected ? GuiColors().Selection : GuiColors().Panel);
        clips.OnDrawItem(clips, painted.Canvas().Handle(), row, RECT{0, 0, painted.Width(), painted.Height()},
                         selected);
        std::set<unsigned> colours;
        for (int y = 0; y < painted.Height(); ++y)
            for (int x = 0; x < ScaleByDpi(3 + 16); ++x) colours.insert(qrv::test::PixelAt(painted, x, y));
        return colours;
    };
    const std::set<unsigned> apple = iconColours(0, false), berry = iconColours(1, true);
    EXPECT_EQ(apple.count(0xFF0000u), 1u) << "the red icon's own picture is not drawn";
    EXPECT_EQ(apple.count(0x0000FFu), 0u);
    EXPECT_EQ(berry.count(0x0000FFu), 1u) << "the blue icon shrunk into its square is not drawn on the selection";
    EXPECT_EQ(berry.count(0xFF0000u), 0u) << "the second icon file shows the first one's picture";
    for (int row : {2, 3}) {
        const std::set<unsigned> type = iconColours(row, false);
        EXPECT_GT(type.size(), 1u) << "row " << row << " shows no picture of its type";
        EXPECT_EQ(type.count(0xFF0000u) + type.count(0x0000FFu), 0u) << "row " << row;
    }
}

// The Clip Library page's folders stand as a tree: the root unfolded, the
// others folded except the parents of the chosen clip's folder. Left on a
// folded folder goes to its parent and folds an unfolded one, Right
// unfolds; a press on the folding mark folds or unfolds without choosing
// the folder; Enter folds; folding away the shown folder shows the folded
// one.
TEST_F(TControlBoardFixture, TheClipLibrarysFoldersFoldAndUnfoldAsATree) {
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    const AnsiString root = TClipLibrary::RootPath();
    for (const char* folder : {"Images/Bullets", "Letters/Old"}) CreateFolderPath(root + folder);
    ASSERT_TRUE(SaveStringToFile(root + "Letters/Old/Note.rtf", "{\\rtf1\\ansi An old note\\par}"));
    const std::string longName = "A note whose name runs on far beyond what the width of the board can show at once";
    ASSERT_TRUE(SaveStringToFile(root + "Letters/Old/" + longName + ".rtf", "{\\rtf1\\ansi Long\\par}"));
    Options.ClipLib.RecentClip = root + "Letters/Old/Note.rtf";
    GetClipLibrary().Rescan();
    ShowPage(board::pgClips);
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    ASSERT_NE(page, nullptr);
    TBoardListBox& folders = page->Folders();
    using TNames = std::vector<std::string>;
    const AnsiString rootName = GetClipLibrary().Root()->Name;
    const auto key = [&](WPARAM k) {
        folders.Perform(WM_KEYDOWN, k, 0);
        Refresh();
    };
    const auto pressMark = [&](int row, int depth) {
        const LPARAM at = At(ScaleByDpi(12) * depth + 3, (row - folders.TopIndex()) * folders.ItemHeight + folders.ItemHeight / 2);
        folders.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        folders.Perform(WM_LBUTTONUP, 0, at);
        Refresh();
    };
    const auto shown = [&] { return page->CurrentFolder() ? page->CurrentFolder()->Name : AnsiString(); };

    EXPECT_EQ(Texts(folders), (TNames{rootName, "Images", "Letters", "Old"}));
    EXPECT_EQ(shown(), "Old");
    EXPECT_EQ(folders.ItemIndex(), 3);
    // In the list of names a name cut off shows whole in a hint.
    TBoardListBox& clips = page->Clips();
    const auto hintOfClip = [&](int row) {
        THintInfo info;
        info.CursorPos = POINT{5, (row - clips.TopIndex()) * clips.ItemHeight + 2};
        return clips.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0 ? WideToUtf8(info.HintStr)
                                                                                    : AnsiString();
    };
    ASSERT_EQ(Texts(clips), (TNames{longName, "Note"}));
    EXPECT_EQ(hintOfClip(0), longName);
    EXPECT_EQ(hintOfClip(1), "") << "a name that fits has a hint";
    // The right button chooses the clip under the mouse, and the board's
    // menu opens.
    ASSERT_EQ(clips.ItemIndex(), 1);
    std::string menu;
    const auto savedMenu = BoardShell().ShowMenu;
    BoardShell().ShowMenu = [&](const char* name, POINT) { menu = name; };
    clips.Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(5, (0 - clips.TopIndex()) * clips.ItemHeight + 2));
    clips.Perform(WM_RBUTTONUP, 0, At(5, 2));
    BoardShell().ShowMenu = savedMenu;
    EXPECT_EQ(menu, "CBOARD");
    Refresh();
    EXPECT_EQ(clips.ItemIndex(), 0);
    EXPECT_EQ(Options.ClipLib.RecentClip, root + "Letters/Old/" + longName + ".rtf");
    key(VK_LEFT);
    EXPECT_EQ(shown(), "Letters") << "Left did not go up";
    EXPECT_EQ(folders.ItemIndex(), 2);
    key(VK_LEFT);
    EXPECT_EQ(Texts(folders), (TNames{rootName, "Images", "Letters"}));
    key(VK_RIGHT);
    EXPECT_EQ(Texts(folders), (TNames{rootName, "Images", "Letters", "Old"}));

    pressMark(1, 1);
    EXPECT_EQ(Texts(folders), (TNames{rootName, "Images", "Bullets", "Letters", "Old"}));
    EXPECT_EQ(shown(), "Letters") << "the press on the mark chose the folder";
    EXPECT_EQ(folders.ItemIndex(), 3);
    key(VK_RETURN);
    EXPECT_EQ(Texts(folders), (TNames{rootName, "Images", "Bullets", "Letters"}));

    // "Bullets" chosen, its parent folded away: "Images" shows.
    folders.SelectRow(2);
    folders.OnClick(folders);
    Refresh();
    ASSERT_EQ(shown(), "Bullets");
    pressMark(1, 1);
    EXPECT_EQ(Texts(folders), (TNames{rootName, "Images", "Letters"}));
    EXPECT_EQ(shown(), "Images");
    EXPECT_EQ(folders.ItemIndex(), 1);
    EXPECT_FALSE(page->FolderUnfolded(*page->CurrentFolder()));
}

// The move buttons show the toolbar strip's up and down arrows, each with
// its hint and no caption.
TEST_F(TControlBoardFixture, TheFormatPalettesMoveButtonsShowTheToolbarsArrows) {
    ShowPage(board::pgPalette);
    TFormatPalManager* page = BoardPageObject<TFormatPalManager>(board::pgPalette);
    ASSERT_NE(page, nullptr);
    struct TCase {
        TButton& Button;
        Integer Arrow;
        const char* Hint;
    };
    const TCase cases[] = {{page->UpButton(), 5057, "Move highlighted format up"},
                           {page->DownButton(), 5058, "Move highlighted format down"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hint);
        EXPECT_EQ(c.Button.Hint, c.Hint);
        EXPECT_TRUE(c.Button.Caption().empty());
        TBitmap* shown = c.Button.Picture();
        ASSERT_NE(shown, nullptr);
        EXPECT_LT(shown->Width(), c.Button.Width());
        TBitmap arrow;
        ASSERT_TRUE(GetToolbarImage(c.Arrow, shown->Width(), arrow));
        EXPECT_EQ(CountPictureDifferences(*shown, arrow), 0);
    }
}

TEST_F(TControlBoardFixture, APaletteFormatsHotKeyAppliesItToTheSelectionOrLoadsTheBrush) {
    TFormatPalette& palette = GetFormatPalette();
    palette.LoadDefaults();
    THotKeyManager& keys = GetHotKeyManager();
    const std::vector<Integer> free = keys.CollectFreeKeys(false);
    ASSERT_FALSE(free.empty());
    const Integer key = free.front();
    palette.Item(2).HotKey = key;  // "Bold"
    EXPECT_FALSE(keys.IsKeyFree(key));
    EXPECT_EQ(keys.KeyOwnerName(key), "Format Palette item (Bold)");

    // With a selection the key lays the format on it.
    doc->Select(1, 0, 1, 4, 0);
    EXPECT_TRUE(keys.ExecuteKeyCode(key));
    TCharFormat f;
    doc->GetCharFormatAtPos(1, 1, f);
    EXPECT_EQ(f[csBold], 1) << "the selection is not bold";
    // Without one it switches the Format Brush on with the format.
    doc->Deselect(0);
    TCommandManager& manager = GetCommandManager();
    EXPECT_TRUE(keys.ExecuteKeyCode(key));
    EXPECT_TRUE(manager.FormatBrushActive());
    EXPECT_TRUE(palette.IsLoadedInBrush(2, manager.FormatBrush));
    manager.Execute(700);
    EXPECT_FALSE(manager.FormatBrushActive());

    // Given to another owner, the key leaves the format.
    keys.TakeKeyFromOwner(key);
    EXPECT_EQ(palette.Item(2).HotKey, 0);
    EXPECT_TRUE(keys.IsKeyFree(key));
    palette.LoadDefaults();
}

TEST_F(TControlBoardFixture, ABoardListOffersADragForASmallMoveWithTheLeftButtonAlone) {
    ShowPage(board::pgPalette);
    TBoardListBox& list = BoardPageObject<TFormatPalManager>(board::pgPalette)->List();
    int drags = 0;
    list.OnDragStart = [&](TBoardListBox&) { ++drags; };
    const struct {
        const char* Why;
        int Dx, Dy;
        WPARAM Keys;
        int Drags;
    } cases[] = {
        {"a small move with the left button", 3, 2, MK_LBUTTON, 1},
        {"five pixels", 5, -5, MK_LBUTTON, 1},
        {"a jump further away", 9, 0, MK_LBUTTON, 0},
        {"with Shift held", 2, 2, MK_LBUTTON | MK_SHIFT, 0},
        {"with no button", 2, 2, 0, 0},
    };
    for (const auto& c : cases) {
        drags = 0;
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 10));
        list.Perform(WM_MOUSEMOVE, c.Keys, At(20 + c.Dx, 10 + c.Dy));
        list.Perform(WM_MOUSEMOVE, c.Keys, At(21 + c.Dx, 10 + c.Dy));
        list.Perform(WM_LBUTTONUP, 0, At(20, 10));
        EXPECT_EQ(drags, c.Drags) << c.Why;
    }
    list.OnDragStart = nullptr;
}

TEST_F(TControlBoardFixture, ClickingAHeadingPutsTheCaretAtItsStart) {
    ClickItem(3);
    EXPECT_EQ(doc->Caret.Par, 6);
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(Map().Items()->Current, 3);
    EXPECT_TRUE(Map().Items()->Items[3].Selected);
    EXPECT_EQ(Map().Items()->SelectedCount(), 1);
    ClickItem(1);
    EXPECT_EQ(doc->Caret.Par, 2);
}

TEST_F(TControlBoardFixture, TheBoxCollapsesTheHeadingsTextInTheDocumentAndUndoOpensIt) {
    ASSERT_TRUE(Map().HasBox(0));
    ASSERT_FALSE(Map().HasBox(1)) << "One point one has no deeper heading after it";
    // The box lies left of the heading's text.
    ClickItem(0, -6);
    EXPECT_GT(doc->Par(0)->Format[psCollapsed], 0);
    ASSERT_EQ(doc->CollapsedBlocks.size(), 1u);
    EXPECT_EQ(doc->CollapsedBlocks[0], (std::pair<Integer, Integer>{1, 5}));
    EXPECT_EQ(RowParagraphs(), (std::vector<Integer>{0, 6, 8})) << "the sub-headings are hidden in the map too";

    doc->Undo(true);
    Refresh();
    EXPECT_EQ(doc->Par(0)->Format[psCollapsed], 0);
    EXPECT_TRUE(doc->CollapsedBlocks.empty()) << "undo shows the text again";
    EXPECT_EQ(RowParagraphs(), (std::vector<Integer>{0, 2, 4, 6, 8}));
}

// The outline levels of the heading items, in text order.
std::vector<Integer> Levels(TDoc& doc) {
    std::vector<Integer> levels;
    const std::unique_ptr<TDocMapItems> headings = BuildHeadingList(doc);
    for (const TDocMapItem& item : headings->Items) levels.push_back(item.Level);
    return levels;
}

// A heading's text is the paragraph's text without the spaces around it;
// one longer than 127 characters is cut to 128 and the cut text trimmed;
// one without text is named so.
struct THeadingTextsFixture : TControlBoardFixture {
    const char* Text() const override {
        static const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
                                       "\\pard\\outlinelevel0   Spaced  \\par"
                                       "\\pard\\outlinelevel0 " +
                                       std::string(125, 'x') + "   tail\\par\\pard\\outlinelevel0\\par}";
        return rtf.c_str();
    }
};

TEST_F(THeadingTextsFixture, HeadingTextsAreTrimmedAndCutAt128Characters) {
    const std::unique_ptr<TDocMapItems> headings = BuildHeadingList(*doc);
    std::vector<std::string> texts;
    for (const TDocMapItem& item : headings->Items) texts.push_back(WideToUtf8(item.Text));
    EXPECT_EQ(texts, (std::vector<std::string>{"Spaced", std::string(125, 'x'), "_textless heading_"}));
}

TEST_F(TControlBoardFixture, TheMapsCommandsFoldPromoteDemoteConvertSelectAndDeleteHeadings) {
    struct TCase {
        const char* Name;
        std::vector<Integer> Chosen;  // the items selected in the map
        Integer Id;
        std::function<void(TControlBoardFixture&)> Check;
    };
    const std::vector<TCase> cases = {
        {"Collapse All folds every heading", {1}, 6551,
         [](TControlBoardFixture& f) {
             for (Integer par : {0, 2, 4, 6, 8}) EXPECT_GT(f.doc->Par(par)->Format[psCollapsed], 0) << par;
             EXPECT_EQ(f.Map().Rows(), (std::vector<Integer>{0, 3})) << "only the outermost headings show";
         }},
        {"Promote lifts the chosen heading a level", {1}, 6582,
         [](TControlBoardFixture& f) { EXPECT_EQ(Levels(*f.doc), (std::vector<Integer>{0, 0, 1, 0, 1})); }},
        {"Demote lowers the chosen headings a level", {3, 4}, 6583,
         [](TControlBoardFixture& f) { EXPECT_EQ(Levels(*f.doc), (std::vector<Integer>{0, 1, 1, 1, 2})); }},
        {"Convert to body text", {2}, 6575,
         [](TControlBoardFixture& f) { EXPECT_EQ(Levels(*f.doc), (std::vector<Integer>{0, 1, 0, 1})); }},
        {"Delete heading and its body text", {1}, 6571,
         [](TControlBoardFixture& f) {
             EXPECT_EQ(f.doc->ParCount(), 8);
             EXPECT_EQ(Levels(*f.doc), (std::vector<Integer>{0, 1, 0, 1}));
         }},
        // The last heading with its body goes whole: no empty heading is
        // left at the document's end.
        {"Delete the last heading and its body text", {4}, 6571,
         [](TControlBoardFixture& f) {
             EXPECT_EQ(f.doc->ParCount(), 8);
             EXPECT_EQ(Levels(*f.doc), (std::vector<Integer>{0, 1, 1, 0}));
             EXPECT_EQ(f.ParText(7), "Body of two.");
         }},
        {"Delete a heading alone keeps its body text", {4}, 6570,
         [](TControlBoardFixture& f) {
             EXPECT_EQ(f.doc->ParCount(), 9);
             EXPECT_EQ(Levels(*f.doc), (std::vector<Integer>{0, 1, 1, 0}));
             EXPECT_EQ(f.ParText(8), "Body of two point one.");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->SetCaretAt(2, 0, -1, 0);
        Refresh();
        Map().Items()->ClearSelection();
        for (Integer item : c.Chosen) Map().Items()->Items[std::size_t(item)].Selected = true;
        const Integer pars = doc->ParCount();
        const Integer undo = doc->UndoIndex;
        ASSERT_TRUE(GetCommandManager().IsEnabled(c.Id));
        GetCommandManager().Execute(c.Id);
        Refresh();
        c.Check(*this);
        EXPECT_NE(doc->UndoIndex, undo) << "nothing was recorded";
        doc->Undo(true);
        Refresh();
        EXPECT_EQ(doc->UndoIndex, undo) << "more than one undo step";
        EXPECT_EQ(doc->ParCount(), pars);
        EXPECT_EQ(Levels(*doc), (std::vector<Integer>{0, 1, 1, 0, 1}));
        for (Integer par : {0, 2, 4, 6, 8}) EXPECT_EQ(doc->Par(par)->Format[psCollapsed], 0) << par;
    }
}

TEST_F(TControlBoardFixture, PromoteAndDemoteStayWithinTheShownLevelsAndSelectTakesTheHeadingsText) {
    Map().Items()->ClearSelection();
    Map().Items()->Items[0].Selected = true;
    EXPECT_FALSE(GetCommandManager().IsEnabled(6582)) << "a level-1 heading is not promoted";
    EXPECT_TRUE(GetCommandManager().IsEnabled(6583));
    Options.View.DocMapLevels = 1;
    Map().Items()->Items[1].Selected = true;
    EXPECT_FALSE(GetCommandManager().IsEnabled(6583)) << "level 2 is the deepest shown";
    Options.View.DocMapLevels = 8;

    Map().Items()->ClearSelection();
    Map().Items()->Items[1].Selected = true;
    GetCommandManager().Execute(6581);
    ASSERT_TRUE(doc->HasSelection());
    const TDocRange range = *doc->Selection->GetItem(0);
    EXPECT_EQ(range.Start.Par, 2);
    EXPECT_EQ(range.End.Par, 3) << "the heading and its body, up to the next heading";

    GetCommandManager().Execute(6551);
    Refresh();
    GetCommandManager().Execute(6550);
    Refresh();
    for (Integer par : {0, 2, 4, 6, 8}) EXPECT_EQ(doc->Par(par)->Format[psCollapsed], 0) << par;
}

// A heading dragged up on the map moves with its text (up to the next
// heading) in front of the heading at the drop line, one undoable step, the
// caret at its start; dragged below the last row it goes to the end.
TEST_F(TControlBoardFixture, DraggingAHeadingUpOrDownMovesItWithItsText) {
    const std::vector<std::string> before = ParTexts();
    const int rowHeight = Map().RowHeight();
    // "Two" (item 3, the fourth row) to the top of the first row.
    DragItem(3, 0, -3 * rowHeight - rowHeight / 2);
    EXPECT_EQ(Map().DragMode(), TDocMap::TDragMode::None);
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"Two", "Body of two.", "One", "Body of one.", "One point one",
                                                    "Body of one point one.", "One point two", "Body of one point two.",
                                                    "Two point one", "Body of two point one."}));
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret at the moved heading";
    EXPECT_EQ(Map().Items()->Items[0].Text, u"Two") << "the map shows the new order";
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(ParTexts(), before) << "one undo puts it back";

    // "One point one" below the last row: to the end of the text.
    DragItem(1, 0, 6 * rowHeight);
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"One", "Body of one.", "One point two", "Body of one point two.", "Two",
                                                    "Body of two.", "Two point one", "Body of two point one.",
                                                    "One point one", "Body of one point one."}));
    doc->Undo(true);
    Refresh();

    // A drag that ends where it began moves nothing and records nothing;
    // a short wobble is a click.
    const Integer undo = doc->UndoIndex;
    DragItem(2, 0, rowHeight / 2 + 1);
    EXPECT_EQ(ParTexts(), before);
    EXPECT_EQ(doc->UndoIndex, undo);
    DragItem(3, 1, 1);
    EXPECT_EQ(doc->Caret.Par, 6) << "a click went to \"Two\"";
    EXPECT_EQ(doc->UndoIndex, undo);
}

// Two sections (the first ends after "Body of one.", which holds a
// footnote) and a level-6 heading between "Two" and its level-2 heading:
// paragraphs 0 One, 1 body, 2 Two, 3 Deep, 4 Two point one, 5 body.
struct TSectionedOutlineFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard\\outlinelevel0 One\\par"
               "\\pard Body{\\super\\chftn{\\footnote\\pard{\\super\\chftn} A note.}} of one.\\sect"
               "\\pard\\outlinelevel0 Two\\par"
               "\\pard\\outlinelevel5 Deep\\par"
               "\\pard\\outlinelevel1 Two point one\\par"
               "\\pard Body of two.\\par}";
    }
};

// A heading whose section break the drag brings to the end of the text
// gets an empty paragraph after it, in the same undoable step.
TEST_F(TSectionedOutlineFixture, AHeadingDraggedToTheEndWithItsSectionBreakGetsAnEmptyParagraphAfterIt) {
    const std::vector<std::string> before = ParTexts();
    ASSERT_EQ(Map().Rows().size(), 4u);
    DragItem(0, 0, 5 * Map().RowHeight());
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"Two", "Deep", "Two point one", "Body of two.", "One",
                                                    "Body of one.", ""}));
    const Integer lastMain = doc->GetStoryLastPar(stMain);
    EXPECT_EQ(doc->Par(lastMain - 1)->Codes.Data()[doc->GetParLength(lastMain - 1) - 1], ccSectionBreak)
        << "the moved body keeps its section break";
    EXPECT_NE(doc->Par(lastMain)->Codes.Data()[doc->GetParLength(lastMain) - 1], ccSectionBreak);
    EXPECT_EQ(doc->Caret.Par, 4) << "the caret at the moved heading";
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(ParTexts(), before) << "one undo puts it back";
}

// While a header is edited on a page, the map's current heading and the
// Sections page's section are those of that page's text, not of the place
// where editing began.
TEST_F(TSectionedOutlineFixture, WhileAHeaderIsEditedTheMapAndTheSectionsFollowItsPage) {
    doc->SetCaretAt(0, 0, -1, 0);
    Refresh();
    ASSERT_EQ(Map().Items()->Current, 0);
    const Integer second = doc->GetParPage(2);
    ASSERT_GT(second, 0) << "\"Two\" starts a page of its own";
    doc->ToggleHeaderFooterEditing(nullptr, second, nullptr);
    ASSERT_NE(doc->EditedHeaderFooter, nullptr);
    ASSERT_EQ(doc->EditedHeaderFooterPage, second);
    Refresh();
    EXPECT_EQ(Map().Items()->Current, 1) << "\"Two\" starts the edited page";
    ShowPage(board::pgSections);
    auto& sections = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    EXPECT_EQ(sections.List().ItemIndex(), 1) << "the edited page is in the second section";
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    Refresh();
    EXPECT_EQ(sections.List().ItemIndex(), 0) << "back where editing began";
}

// The box shows where a shown deeper heading follows, even past one of a
// level not shown; with the caret in a note the map's current heading is
// the one above the note's reference mark.
TEST_F(TSectionedOutlineFixture, TheMapsBoxesSkipHiddenLevelsAndANoteStandsForItsReference) {
    Map().Items()->Items[0].Selected = true;
    Map().Items()->Items[2].Selected = true;
    GetCommandManager().Execute(6522);
    Refresh();
    EXPECT_EQ(Options.View.DocMapLevels, 2);
    EXPECT_EQ(RowParagraphs(), (std::vector<Integer>{0, 2, 4})) << "\"1 to &3\" hides level 6 at once";
    EXPECT_EQ(Map().Items()->SelectedCount(), 1) << "the selection went; the current heading is selected";
    EXPECT_FALSE(Map().HasBox(0));
    EXPECT_TRUE(Map().HasBox(1)) << "\"Two\" has \"Two point one\" under it, past the hidden \"Deep\"";
    EXPECT_FALSE(Map().HasBox(3));
    Options.View.DocMapFontSize = 4;
    GetCommandManager().Execute(6564);
    Refresh();
    const RECT small = Map().ItemRect(0);
    GetCommandManager().Execute(6560);
    Refresh();
    const RECT large = Map().ItemRect(0);
    EXPECT_GT(large.right - large.left, small.right - small.left) << "\"&Largest\" lays the rows out again";
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top);

    doc->SetCaretAt(4, 0, -1, 0);
    Refresh();
    EXPECT_EQ(Map().Items()->Current, 3);
    const Integer note = doc->GetStoryFirstPar(stFootnotes);
    ASSERT_GT(note, doc->GetStoryLastPar(stMain));
    doc->SetCaretAt(note, 0, -1, 0);
    Refresh();
    EXPECT_EQ(Map().Items()->Current, 0) << "the note's mark is in the body of \"One\"";
    ShowPage(board::pgSections);
    auto& sections = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    EXPECT_EQ(sections.List().ItemIndex(), 0) << "the note's mark is in the first section";
}

// Dragged left or right the headings change their levels by whole indents,
// within level 1 and the shown levels; the right button cancels.
TEST_F(TControlBoardFixture, DraggingHeadingsSidewaysChangesTheirLevels) {
    const int indent = Map().ItemRect(1).left - Map().ItemRect(0).left;
    ASSERT_GT(indent, 0);
    DragItem(1, -indent, 0);
    ASSERT_EQ(Map().Items()->Count(), 5);
    EXPECT_EQ(Map().Items()->Items[1].Level, 0) << "\"One point one\" became a level 1 heading";
    EXPECT_EQ(Map().Items()->Items[2].Level, 1) << "the others stay";
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(Map().Items()->Items[1].Level, 1);

    // Two headings selected move together; further left than level 1
    // changes nothing.
    const Integer undo = doc->UndoIndex;
    DragItem(0, -2 * indent, 0);
    EXPECT_EQ(Map().Items()->Items[0].Level, 0);
    EXPECT_EQ(doc->UndoIndex, undo);
    ClickItem(0);
    Map().Items()->Items[3].Selected = true;
    DragItem(0, 3 * indent + indent / 4, 0);
    EXPECT_EQ(Map().Items()->Items[0].Level, 3);
    EXPECT_EQ(Map().Items()->Items[3].Level, 3);
    EXPECT_EQ(Map().Items()->Items[1].Level, 1);
    doc->Undo(true);
    Refresh();

    const RECT r = Map().ItemRect(2);
    Map().Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(r.left + 4, r.top + 4));
    Map().Perform(WM_MOUSEMOVE, MK_LBUTTON, At(r.left + 4 - indent, r.top + 4));
    EXPECT_EQ(Map().DragMode(), TDocMap::TDragMode::Level);
    EXPECT_EQ(Map().LevelShift(), -1);
    EXPECT_EQ(Map().LevelHintText(), u"Level 1") << "the hint names the level it would get";
    Map().Perform(WM_RBUTTONUP, 0, At(r.left + 4 - indent, r.top + 4));
    EXPECT_TRUE(Map().LevelHintText().empty()) << "the hint stays after the cancel";
    Map().Perform(WM_LBUTTONUP, 0, At(r.left + 4 - indent, r.top + 4));
    Refresh();
    EXPECT_EQ(Map().Items()->Items[2].Level, 1) << "the cancelled drag changed the level";
}

// With "Mouse Hover Previews" on, pointing at a heading previews its
// paragraph in the document; leaving the map, or pointing at the caret's
// heading, puts caret and selection back; with the option off nothing shows.
TEST_F(TControlBoardFixture, PointingAtAHeadingPreviewsItWhileHoverPreviewsAreOn) {
    const auto pointAt = [&](Integer item) {
        const RECT r = Map().ItemRect(item);
        Map().Perform(WM_MOUSEMOVE, 0, At(r.left + 4, (r.top + r.bottom) / 2));
    };
    Options.View.Flags &= ~0x200;
    pointAt(3);
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";

    Options.View.Flags |= 0x200;
    pointAt(3);
    ASSERT_TRUE(doc->PreviewActive);
    ASSERT_EQ(doc->SelectionPreview[0]->GetCount(), 1);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Par, 6) << "\"Two\" previewed";
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret stays";
    pointAt(0);
    EXPECT_FALSE(doc->PreviewActive) << "the caret's own heading is not previewed";
    pointAt(4);
    ASSERT_TRUE(doc->PreviewActive);
    Map().Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive) << "leaving the map ends the preview";
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(doc->Caret.Par, 0);
}

// A heading too long for the map shows its whole text in a hint placed
// over it; a heading that fits has none.
struct TLongHeadingFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard\\outlinelevel0 Short\\par"
               "\\pard\\outlinelevel0 A heading far too long to be shown whole beside the document\\par}";
    }
};

TEST_F(TLongHeadingFixture, ACutOffHeadingShowsItsWholeTextInAHint) {
    const auto hintAt = [&](Integer item, THintInfo& info) {
        const RECT r = Map().ItemRect(item);
        info.CursorPos = POINT{r.left + 4, (r.top + r.bottom) / 2};
        return Map().Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    };
    THintInfo info;
    EXPECT_FALSE(hintAt(0, info)) << "a hint on a heading that fits";
    ASSERT_TRUE(hintAt(1, info));
    EXPECT_EQ(info.HintStr, u"A heading far too long to be shown whole beside the document");
    const RECT r = Map().ItemRect(1);
    const POINT at = Map().ClientToScreen(POINT{r.left - 1, r.top - 1});
    EXPECT_EQ(info.HintPos.x, at.x) << "over the heading";
    EXPECT_EQ(info.HintPos.y, at.y);

    // Its own window, in the map's font: a larger font makes it wider and
    // higher, as the rows are.
    ASSERT_EQ(info.HintWindowClass, &TRowHintWindow::New);
    const auto hintRect = [&] {
        // The map takes its new font when it paints.
        InvalidateRect(Map().Handle(), nullptr, false);
        UpdateWindow(Map().Handle());
        THintInfo again;
        EXPECT_TRUE(hintAt(1, again));
        return TRowHintWindow().CalcHintRect(1000, again.HintStr, again.HintData);
    };
    GetCommandManager().Execute(6564);  // "Small&est"
    Refresh();
    const RECT small = hintRect();
    GetCommandManager().Execute(6560);  // "&Largest"
    Refresh();
    const RECT large = hintRect();
    EXPECT_GT(large.right - large.left, small.right - small.left);
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
}

// A heading wider than the map brings a horizontal scroll bar under the
// rows; moving it moves the headings left, and the place stays with the
// document while the map is laid out again.
TEST_F(TLongHeadingFixture, AHeadingWiderThanTheMapScrollsItSideways) {
    TDocMap& map = Map();
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);
    TControl* under = map.ControlAtPos(POINT{map.Width() / 2, map.Height() - thickness / 2}, false);
    ASSERT_NE(under, nullptr) << "no horizontal bar under the rows";
    auto& bar = dynamic_cast<TScrollBarEx&>(*under);
    EXPECT_FALSE(bar.Vertical);
    EXPECT_GT(bar.Max - bar.PageSize, 0) << "room to scroll";
    const int left = map.ItemRect(1).left;
    bar.SetPosition(40);
    bar.OnChange(bar);
    EXPECT_EQ(map.Items()->HScroll, 40);
    EXPECT_EQ(map.ItemRect(1).left, left - 40) << "the headings moved left";
    doc->SetCaretAt(1, 2, -1, 0);
    Refresh();
    EXPECT_EQ(map.Items()->HScroll, 40) << "the place stays";
    EXPECT_EQ(bar.Position(), 40);
}

// Sixty headings, each with a line of text: more rows than the map shows.
struct TManyHeadingsFixture : TControlBoardFixture {
    const char* Text() const override {
        static const std::string rtf = [] {
            std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24";
            for (int i = 1; i <= 60; ++i)
                text += "\\pard\\outlinelevel0 Heading " + std::to_string(i) + "\\par\\pard Text " + std::to_string(i) + ".\\par";
            return text + "}";
        }();
        return rtf.c_str();
    }
};

// A move drag held below the map scrolls it row by row, and the drop goes
// where the drop line is then.
TEST_F(TManyHeadingsFixture, AMoveDragHeldBelowTheMapScrollsItAndDropsThere) {
    ASSERT_EQ(Map().Rows().size(), 60u);
    ASSERT_EQ(Map().Items()->TopRow, 0);
    const RECT r = Map().ItemRect(0);
    const int x = r.left + 4;
    Map().Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(x, r.top + 4));
    Map().Perform(WM_MOUSEMOVE, MK_LBUTTON, At(x, r.top + 20));
    const int below = Map().Height() + 10;
    Map().Perform(WM_MOUSEMOVE, MK_LBUTTON, At(x, below));
    ASSERT_EQ(Map().DragMode(), TDocMap::TDragMode::Move);
    EXPECT_TRUE(qrv::test::WaitUntil(
        [&] {
            Pump();
            return Map().Items()->TopRow >= 3;
        },
        10s))
        << "the map did not scroll";
    const Integer drop = Map().DropRow();
    EXPECT_GT(drop, Map().Items()->TopRow);
    Map().Perform(WM_LBUTTONUP, 0, At(x, below));
    Refresh();
    ASSERT_LT(drop, 60);
    // "Heading 1" and its text now stand before the heading that was at
    // the drop line.
    const std::string target = "Heading " + std::to_string(drop + 1);
    EXPECT_EQ(ParText(2 * drop - 2), "Heading 1");
    EXPECT_EQ(ParText(2 * drop), target);
}

TEST_F(TControlBoardFixture, SendMapToClipboardCopiesTheShownRowsIndentedByTheirLevels) {
    CreateSoundManager();
    const std::string scheme = SandboxFile("copy.qsn");
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes({{"COPY", qrv::test::SilentWave(1)}});
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    ASSERT_TRUE(GetCommandManager().IsEnabled(6585));
    GetCommandManager().Execute(6585);
    EXPECT_EQ(ReadClipboardText(), u"One\r\n\tOne point one\r\n\tOne point two\r\nTwo\r\n\tTwo point one");
    const std::vector<AnsiString> log = ReadShellLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "sound event 2320"), 1) << "the copy is heard";
    FreeSoundManager();

    // "One" folded: its sub-headings are not rows and are not copied.
    doc->ToggleHeadingCollapsed(0);
    Refresh();
    GetCommandManager().Execute(6585);
    EXPECT_EQ(ReadClipboardText(), u"One\r\nTwo\r\n\tTwo point one");
}

TEST_F(TControlBoardFixture, TheMapsMenuOnARightClickCollapsesAll) {
    bool shown = false;
    OnNextModalForm([&](HWND) {
        shown = true;
        InjectKey('C', U'c');
    });
    Map().Perform(WM_RBUTTONUP, 0, At(20, 20));
    Refresh();
    EXPECT_TRUE(shown) << "no menu";
    for (Integer par : {0, 2, 4, 6, 8}) EXPECT_GT(doc->Par(par)->Format[psCollapsed], 0) << par;
}

TEST_F(TControlBoardFixture, ClosingTheDocumentLeavesAnEmptyMap) {
    d.CloseAll();
    Refresh();
    EXPECT_FALSE(main.ControlBoard()->Visible()) << "no document, no board";
    EXPECT_EQ(Map().Items(), nullptr);
}

// The Find/Replace page: what is typed in its boxes is the Find and
// Replace dialog's; every match of the document is listed with its
// context; a match goes to the document, Select All selects them all,
// Replace All replaces them in one step, and an edit searches again.
struct TFindPageFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard The cat sat on the mat.\\par\\pard No animal here.\\par\\pard A cat and a catalogue.\\par}";
    }
    void SetUp() override {
        form_ = GetFindReplaceForm();
        GetFindReplaceForm().FindText.clear();
        GetFindReplaceForm().ReplaceText.clear();
        TControlBoardFixture::SetUp();
        ShowPage(board::pgFind);
    }
    void TearDown() override {
        TControlBoardFixture::TearDown();
        GetFindReplaceForm() = form_;
    }
    TFindPanel& Page() { return dynamic_cast<TFindPanel&>(*main.ControlBoard()->Page(board::pgFind)); }
    // Types into a box as the keyboard does, then lets the search end.
    void Type(TEdit& box, const std::string& text) {
        box.SetFocus();
        InjectText(text, box.Handle());
        Settle();
    }
    // Waits out the second the search waits after an edit, then lets the
    // search end.
    void Settle() {
        ProcessQueuedMessages();
        ASSERT_TRUE(WaitUntil([&] {
            Refresh();
            return !Page().EditPending();
        }, 10s));
        for (int i = 0; i < 100 && Page().Searching(); ++i) Refresh();
        Refresh();
    }
    // What the result box says, a line for each paragraph of its text
    // (the codes left out; lines of spaces alone too).
    std::vector<std::string> Lines() {
        std::vector<std::string> lines(1);
        const WideString& text = Page().Box().Text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            // A link's id and hint, a colour's or a picture's number.
            const char16_t close = c == 2 ? 3 : c == 4 || c == 14 || c == 16 || c == 18 || c == 19 ? c : 0;
            if (close != 0) i = std::min(text.size(), text.find(close, i + 1));
            else if (c == u'\r') lines.emplace_back();
            else if (c >= 32 || c == 0xA0) lines.back() += WideToUtf8(WideString(1, c));
        }
        std::erase_if(lines, [](const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; });
        return lines;
    }
    // How many links of an action (a document's matches: 1000 + its index,
    // their "Replace" links: 10000 + its index) the box holds.
    int LinksOf(Integer action) {
        return static_cast<int>(std::count_if(Page().Box().Links.begin(), Page().Box().Links.end(),
                                              [action](const THyperBoxHLink& l) { return l.Id == action; }));
    }
    // The mouse over the match or other link, as it moves there.
    POINT MoveOver(Integer action, Integer subId) {
        const POINT at = PointOverLink(Page().Box(), action, subId);
        EXPECT_GE(at.x, 0) << action << ":" << subId << " does not show";
        Page().Box().Perform(WM_MOUSEMOVE, 0, At(at.x, at.y));
        return at;
    }
    // A click on the link, or a double click.
    void ClickLink(Integer action, Integer subId, bool twice = false) {
        const POINT p = MoveOver(action, subId);
        const LPARAM at = At(p.x, p.y);
        THyperBox& box = Page().Box();
        box.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        box.Perform(WM_LBUTTONUP, 0, at);
        if (twice) {
            box.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            box.Perform(WM_LBUTTONUP, 0, at);
        }
        Refresh();
    }
    TFindReplaceForm form_;
};

TEST_F(TFindPageFixture, TheMatchesAreListedWithTheirContextAndOneGoesToTheDocument) {
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."}));
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(GetFindReplaceForm().FindText, u"cat") << "the box is the dialog's";
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1.\u00a0The cat sat on the mat.", "2.\u00a0A cat and a catalogue.",
                                                              "3.\u00a0A cat and a catalogue."}));
    ClickLink(1000, 2, true);
    ASSERT_TRUE(doc->HasSelection());
    const TDocRange& r = *doc->Selection->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 12) << "the third match, in \"catalogue\"";
    EXPECT_EQ(r.End.Offset, 15);
    // One click on a match's link selects it in the document and hands the
    // keys to the document.
    ClickLink(1000, 0);
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Par, 0);
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 4) << "the first match";
    EXPECT_TRUE(doc->WindowHasFocus());

    // Whole words leave the catalogue out; a pattern nowhere says so.
    FindTextFlags |= foWholeWords;
    Settle();
    EXPECT_EQ(LinksOf(1000), 2);
    FindTextFlags &= ~foWholeWords;
    Page().FindBox().SetFocus();
    Page().FindBox().SetText("dog");
    Settle();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No matches."}));
    EXPECT_FALSE(Page().SelectAllButton().Enabled());
}

// An edit of the document that keeps the number of matches shows their new
// context, and their links go to where the matches are now.
TEST_F(TFindPageFixture, AnEditThatKeepsTheCountShowsTheMatchesNewContext) {
    Type(Page().FindBox(), "cat");
    ASSERT_EQ(Lines().front(), "1.\u00a0The cat sat on the mat.");
    doc->SetCaretAt(0, 0, -1, 0);
    TMemory typed;
    for (const char c : std::string("Big ")) typed.AppendByte(static_cast<Byte>(c));
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&typed, &flags});
    Settle();
    EXPECT_EQ(Lines().front(), "1.\u00a0Big The cat sat on the mat.");
    ClickLink(1000, 0);
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 8);
}

// Typing into the Find box searches again only a second after the last
// keystroke: the page keeps what it showed until then.
TEST_F(TFindPageFixture, TheSearchWaitsASecondAfterTheLastKeystroke) {
    Page().FindBox().SetFocus();
    InjectText("cat", Page().FindBox().Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_TRUE(Page().EditPending());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."})) << "not yet searched";
    Settle();
    EXPECT_FALSE(Page().EditPending());
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):");
}

TEST_F(TFindPageFixture, SelectAllSelectsEveryMatchAndReplaceAllReplacesThemInOneStep) {
    Type(Page().FindBox(), "cat");
    ASSERT_TRUE(Page().SelectAllButton().Enabled());
    Page().SelectAllButton().Click();
    Refresh();
    ASSERT_EQ(doc->Selection->GetCount(), 3);
    EXPECT_EQ(doc->Selection->GetItem(1)->Start.Par, 2);
    ASSERT_FALSE(GetFindReplaceForm().FindHistory.empty());
    EXPECT_EQ(GetFindReplaceForm().FindHistory.front(), u"cat") << "what was selected goes into the history";

    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Type(Page().ReplaceBox(), "dog");
    EXPECT_EQ(GetFindReplaceForm().ReplaceText, u"dog");
    InjectKey(VK_RETURN, U'\r', Page().ReplaceBox().Handle());
    ProcessQueuedMessages();
    ASSERT_FALSE(GetFindReplaceForm().ReplaceHistory.empty());
    EXPECT_EQ(GetFindReplaceForm().ReplaceHistory.front(), u"dog") << "Enter keeps the text in the history";
    ASSERT_TRUE(Page().ReplaceAllButton().Enabled());
    const Integer undo = doc->UndoIndex;
    Page().ReplaceAllButton().Click();
    Settle();
    EXPECT_EQ(ParText(0), "The dog sat on the mat.");
    EXPECT_EQ(ParText(2), "A dog and a dogalogue.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No matches."})) << "the edit searched again";
    doc->Undo(true);
    Settle();
    EXPECT_EQ(doc->UndoIndex, undo) << "one step";
    EXPECT_EQ(ParText(2), "A cat and a catalogue.");
    EXPECT_EQ(LinksOf(1000), 3);
}

// The options button's menu switches whole words on and off (the page
// searches again); the button beside the Find box adds the chosen special
// symbol's caret code at the box's caret, and the dialog's box gets it.
TEST_F(TFindPageFixture, TheOptionsMenuSwitchesWholeWordsAndTheSymbolButtonAddsACaretCode) {
    const Byte flags = FindTextFlags;
    FindTextFlags = 0;
    Type(Page().FindBox(), "cat");
    ASSERT_EQ(LinksOf(1000), 3);
    EXPECT_EQ(Page().OptionsButton().Hint, "Search options");
    for (const int expected : {2, 3}) {
        bool shown = false;
        OnNextModalForm([&](HWND) {
            shown = true;
            InjectKey('W', U'w');
        });
        Page().OptionsButton().Click();
        Settle();
        EXPECT_TRUE(shown) << "no menu";
        EXPECT_EQ(LinksOf(1000), expected) << "whole words " << (expected == 2 ? "on" : "off");
    }
    EXPECT_EQ(FindTextFlags & foWholeWords, 0);

    Page().FindBox().SetFocus();
    Page().FindBox().SetSelection(1, 1);
    OnNextModalForm([](HWND) { InjectKey('Y', U'y'); });  // "An&y Character"
    Page().FindSymbolButton().Click();
    Settle();
    EXPECT_EQ(Page().FindBox().WideText(), u"c^?t");
    EXPECT_EQ(GetFindReplaceForm().FindText, u"c^?t");
    EXPECT_EQ(LinksOf(1000), 3);
    FindTextFlags = flags;
}

// With the board's hover previews on, pointing at a match previews it in
// the document; off the rows, or leaving the list, the preview goes and
// the caret is where it was.
TEST_F(TFindPageFixture, PointingAtAMatchPreviewsItInTheDocument) {
    Type(Page().FindBox(), "cat");
    ASSERT_EQ(LinksOf(1000), 3);
    THyperBox& box = Page().Box();
    Options.View.Flags &= ~0x200;
    MoveOver(1000, 1);
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";
    Options.View.Flags |= 0x200;
    MoveOver(1000, 2);
    ASSERT_TRUE(doc->PreviewActive);
    const TDocRange& r = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 12) << "the third match, in \"catalogue\"";
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret stays";
    box.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);
    MoveOver(1000, 0);
    ASSERT_TRUE(doc->PreviewActive);
    const POINT below{5, box.Height() - 3};
    box.Perform(WM_MOUSEMOVE, 0, At(below.x, below.y));
    EXPECT_FALSE(doc->PreviewActive) << "below the matches";

    // A match's hint tells its page.
    THintInfo info;
    info.CursorPos = PointOverLink(box, 1000, 1);
    ASSERT_EQ(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"Page 1\r\rClick to select item in the document");
    info.CursorPos = below;
    EXPECT_NE(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0) << "a hint below the matches";
    // In a view without pages the hint tells the match's line.
    doc->SetViewMode(vmDraft);
    info.CursorPos = PointOverLink(box, 1000, 2);
    ASSERT_EQ(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"Line 3\r\rClick to select item in the document");
    doc->SetViewMode(vmPrintLayout);
}

// The chevron button switches the dialog's more state: only then do the
// Replace box, "Replace All" and the "Format" boxes show. A ticked box shows
// its bar, whose buttons edit the pattern; a find format alone is searched
// for. Back in the less state the format pattern goes with its box. What
// the page lacks to search says so, as the dialog would.
TEST_F(TFindPageFixture, AtTheBoardsNarrowestTheFormatButtonsShowTheirCaptionsWhole) {
    TControlBoard& board = *main.ControlBoard();
    const int edge = board.Width() - 2;
    board.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(edge, 300));
    board.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(edge - 500, 300));
    board.Perform(WM_LBUTTONUP, 0, At(edge - 500, 300));
    ASSERT_EQ(board.Width(), TControlBoard::MinWidth());
    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Page().FormatBox(0).SetChecked(true);
    Page().FormatBox(1).SetChecked(true);
    Settle();
    for (const std::string& fault : qrv::test::CutCaptions(Page())) ADD_FAILURE() << fault;
    for (Byte box = 0; box < 2; ++box)
        for (int part = 0; part < FormatPatternPartCount; ++part) {
            const TButton& button = Page().FormatBarButton(box, part);
            EXPECT_TRUE(button.Visible());
            EXPECT_GE(button.Left(), 0);
            EXPECT_LE(button.Left() + button.Width(), Page().Width()) << FormatPatternPartCaptions[part];
            const TCheckBox& format = Page().FormatBox(box);
            EXPECT_TRUE(button.Top() >= format.Top() + format.Height() || button.Left() >= format.Left() + format.Width())
                << FormatPatternPartCaptions[part] << " lies over the Format box";
        }
    EXPECT_LE(Page().FormatBarButton(0, 0).Top() + Page().FormatBarButton(0, 0).Height(), Page().ReplaceBox().Top());
    EXPECT_LE(Page().FormatBarButton(1, 0).Top() + Page().FormatBarButton(1, 0).Height(), Page().Box().Top());
}

TEST_F(TFindPageFixture, TheMoreButtonShowsTheReplaceBoxAndTheFormatBoxesWhoseBarsSetThePattern) {
    TFindReplaceForm& form = GetFindReplaceForm();
    if (form.MoreState) Page().MoreLessButton().Click();
    Settle();
    EXPECT_EQ(Page().MoreLessButton().Hint, "More");
    for (TControl* c : {static_cast<TControl*>(&Page().ReplaceBox()), static_cast<TControl*>(&Page().ReplaceAllButton()),
                        static_cast<TControl*>(&Page().FormatBox(0)), static_cast<TControl*>(&Page().FormatBox(1))})
        EXPECT_FALSE(c->Visible()) << "hidden in the less state";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."}));

    Page().MoreLessButton().Click();
    Settle();
    EXPECT_TRUE(form.MoreState) << "the dialog's more state";
    EXPECT_EQ(Page().MoreLessButton().Hint, "Less");
    for (TControl* c : {static_cast<TControl*>(&Page().ReplaceBox()), static_cast<TControl*>(&Page().ReplaceAllButton()),
                        static_cast<TControl*>(&Page().FormatBox(0)), static_cast<TControl*>(&Page().FormatBox(1))})
        EXPECT_TRUE(c->Visible()) << "shown in the more state";
    EXPECT_LT(Page().FindBox().Top(), Page().FormatBox(0).Top());
    EXPECT_LT(Page().FormatBox(0).Top(), Page().ReplaceBox().Top());
    EXPECT_LT(Page().ReplaceBox().Top(), Page().FormatBox(1).Top());
    EXPECT_LT(Page().FormatBox(1).Top(), Page().Box().Top());
    EXPECT_FALSE(Page().FormatBarButton(0, fpFont).Visible()) << "no bar while unticked";
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Please either specify text to find, or check \"Format\" below the \"Find what\" box "
                                        "and specify a format pattern to search for."}));

    Page().FormatBox(0).SetChecked(true);
    Settle();
    EXPECT_TRUE(form.FormatTicked);
    EXPECT_FALSE(form.ReplaceFormatTicked);
    for (int part = 0; part < FormatPatternPartCount; ++part) {
        EXPECT_TRUE(Page().FormatBarButton(0, part).Visible()) << part;
        EXPECT_FALSE(Page().FormatBarButton(1, part).Visible()) << part;
    }
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Please either specify text to find, or use the buttons below the \"Find what\" box "
                                        "to specify a format pattern to search for."}));

    // The bar's button edits the pattern in its dialog (here a stand-in
    // that asks for 12-point text: all of it).
    const auto hook = BoardShell().EditFindFormat;
    std::vector<std::pair<Byte, int>> edited;
    BoardShell().EditFindFormat = [&](Byte box, int part) {
        edited.emplace_back(box, part);
        FindFormat.CharPattern[csSize] = 24;
    };
    Page().FormatBarButton(0, fpFont).Click();
    BoardShell().EditFindFormat = hook;
    Settle();
    EXPECT_EQ(edited, (std::vector<std::pair<Byte, int>>{{0, fpFont}}));
    EXPECT_GT(Page().Results(*doc).Matches.size(), 0u) << "the format alone is searched for";
    EXPECT_TRUE(Page().SelectAllButton().Enabled());

    Page().FormatBox(1).SetChecked(true);
    Settle();
    EXPECT_TRUE(form.ReplaceFormatTicked);
    EXPECT_TRUE(Page().FormatBarButton(1, fpStyle).Visible());

    Page().MoreLessButton().Click();
    Settle();
    EXPECT_FALSE(form.MoreState);
    EXPECT_FALSE(form.FormatTicked);
    EXPECT_FALSE(form.ReplaceFormatTicked);
    EXPECT_TRUE(FindFormat.IsEmpty()) << "the format pattern went with its box";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."}));
}

// "Search:" over several open documents: the matches come grouped under
// each document's name and count; a click on a name folds its matches; a
// match of another document goes there. "selected documents" is offered
// only while two or more are selected on the document bar, and without
// them the page searches the current document.
struct TTwoDocumentsFindFixture : TFindPageFixture {
    void SetUp() override {
        TFindPageFixture::SetUp();
        const std::string path = SandboxFile("other.rtf");
        std::ofstream(path, std::ios::binary)
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard A dog.\\par\\pard One cat, two cats.\\par}";
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        other = d.Docs.Last();
        other->Paginate(0, 0x7FFFFFFF);
        doc->ActivateWindow();
        Refresh();
        ASSERT_EQ(GetActiveDoc(), doc);
    }
    void TearDown() override {
        d.SelectedDocuments.Clear();
        TFindPageFixture::TearDown();
    }
    std::vector<std::string> ScopeItems() {
        std::vector<std::string> items;
        for (int i = 0; i < Page().ScopeBox().Count(); ++i) items.push_back(Page().ScopeBox().Item(i));
        return items;
    }
    // Chooses the next or the previous scope with the arrow keys, as on
    // the keyboard.
    void ScopeKey(WPARAM key) {
        Page().ScopeBox().SetFocus();
        InjectKey(key, 0, Page().ScopeBox().Handle());
        Settle();
    }
    std::string OtherText(Integer par) {
        TDocRange r;
        MakeDocRange(par, 0, par, other->GetParLength(par) - 1, r);
        return WideToUtf8(other->GetRangeTextW(r, 0));
    }
    TDoc* other = nullptr;
};

TEST_F(TTwoDocumentsFindFixture, AllDocumentsListsEachDocumentsMatchesUnderItsName) {
    EXPECT_EQ(ScopeItems(), (std::vector<std::string>{"current document", "all documents"}));
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):") << "the current document alone";
    ScopeKey(VK_DOWN);
    EXPECT_EQ(Page().ScopeBox().Item(Page().ScopeBox().ItemIndex()), "all documents");
    EXPECT_EQ(Page().ResultsCaption(), "Results (5):");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"outline.rtf (3):", "1.\u00a0The cat sat on the mat.",
                                        "2.\u00a0A cat and a catalogue.", "3.\u00a0A cat and a catalogue.",
                                        "other.rtf (2):", "1.\u00a0One cat, two cats.", "2.\u00a0One cat, two cats."}));

    // A click on a document's fold box folds its matches, a double click
    // on its name unfolds them.
    ClickLink(50, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"outline.rtf (3)", "other.rtf (2):", "1.\u00a0One cat, two cats.",
                                                 "2.\u00a0One cat, two cats."}));
    // A match of the other document selects it there, in its window.
    ClickLink(1001, 1, true);
    EXPECT_EQ(GetActiveDoc(), other);
    ASSERT_TRUE(other->HasSelection());
    EXPECT_EQ(other->Selection->GetItem(0)->Start.Par, 1);
    EXPECT_EQ(other->Selection->GetItem(0)->Start.Offset, 13) << "the second match, in \"cats\"";
    const POINT name = PointOverLink(Page().Box(), 50, 0);
    ASSERT_GE(name.x, 0);
    Page().Box().Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(name.x + ScaleByDpi(30), name.y));
    Page().Box().Perform(WM_LBUTTONUP, 0, At(name.x + ScaleByDpi(30), name.y));
    Refresh();
    EXPECT_EQ(Lines().size(), 7u) << "unfolded again";

    // An edit of one document searches that one again.
    other->Deselect(0);
    other->SetCaretAt(0, 0, -1, 0);
    TMemory typed;
    for (const char c : std::string("cat ")) typed.AppendByte(static_cast<Byte>(c));
    Word flags = 0;
    other->PerformOperation(otInsertTypedText, {&typed, &flags});
    Settle();
    EXPECT_EQ(OtherText(0), "cat A dog.");
    EXPECT_EQ(Page().ResultsCaption(), "Results (6):");
    EXPECT_EQ(Lines()[4], "other.rtf (3):");
}

// Over a document's fold box the pointer stays an arrow (it folds the list
// where it is); over a match or its "Replace" link, which act in the
// document, it is a hand.
TEST_F(TTwoDocumentsFindFixture, ThePointerIsAHandOverTheLinksThatActInADocument) {
    Type(Page().FindBox(), "cat");
    ScopeKey(VK_DOWN);
    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Type(Page().ReplaceBox(), "dog");
    ASSERT_EQ(LinksOf(10001), 2);
    // The box sets the cursors of the program's table.
    std::unique_ptr<TApp> app;
    if (App == nullptr) app = std::make_unique<TApp>();
    struct TCase {
        const char* Name;
        Integer Action, SubId;
        int Cursor;
    };
    const TCase cases[] = {
        {"the first document's fold box", 50, 0, THyperBox::ArrowCursor},
        {"the other document's fold box", 50, 1, THyperBox::ArrowCursor},
        {"a match", 1000, 1, THyperBox::HandCursor},
        {"a match of the other document", 1001, 0, THyperBox::HandCursor},
        {"a \"Replace\" link", 10001, 1, THyperBox::HandCursor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetCursor(0);
        MoveOver(c.Action, c.SubId);
        EXPECT_EQ(GetCursor(), App->GetCursorHandle(c.Cursor));
    }
}

// With all documents searched and hover previews on, pointing at a match
// of another document brings that document forward with the match
// previewed; the list of both documents' matches stays where it was.
TEST_F(TTwoDocumentsFindFixture, PointingAtAnotherDocumentsMatchPreviewsItThere) {
    Type(Page().FindBox(), "cat");
    ScopeKey(VK_DOWN);
    ASSERT_EQ(Lines().size(), 7u);
    Options.View.Flags |= 0x200;
    const int top = Page().Box().FirstLine();
    MoveOver(1001, 1);
    Refresh();
    EXPECT_EQ(GetActiveDoc(), other) << "the match's document forward";
    EXPECT_FALSE(doc->PreviewActive);
    ASSERT_TRUE(other->PreviewActive);
    const TDocRange& r = *other->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 1);
    EXPECT_EQ(r.Start.Offset, 13) << "the second match, in \"cats\"";
    EXPECT_EQ(Page().Box().FirstLine(), top) << "the list stays";
    EXPECT_EQ(Lines().size(), 7u);
    MoveOver(1000, 0);
    Refresh();
    EXPECT_EQ(GetActiveDoc(), doc) << "and back";
    EXPECT_TRUE(doc->PreviewActive);
    EXPECT_FALSE(other->PreviewActive);
    Page().Box().Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);
}

TEST_F(TTwoDocumentsFindFixture, SelectedDocumentsIsOfferedWhileTwoAreSelectedElseTheCurrentOneIsSearched) {
    const std::string path = SandboxFile("third.rtf");
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
                                             "\\pard No animal.\\par}";
    ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
    TDoc* third = d.Docs.Last();
    doc->ActivateWindow();
    d.SelectedDocuments.Add(doc);
    d.SelectedDocuments.Add(third);
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(ScopeItems(), (std::vector<std::string>{"current document", "selected documents", "all documents"}));
    ScopeKey(VK_DOWN);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"outline.rtf (3):", "1.\u00a0The cat sat on the mat.",
                                        "2.\u00a0A cat and a catalogue.", "3.\u00a0A cat and a catalogue.",
                                        "third.rtf (0):", "No matches."}))
        << "the other document is not selected";
    d.SelectedDocuments.Clear();
    Settle();
    EXPECT_EQ(ScopeItems(), (std::vector<std::string>{"current document", "all documents"}));
    EXPECT_EQ(Page().ScopeBox().Item(Page().ScopeBox().ItemIndex()), "current document");
    EXPECT_EQ(Lines().size(), 3u) << "the current document alone, without its name";
}

// Select All selects each document's matches there; Replace All replaces
// in every document of the scope, one undo step in each; a match's
// "Replace" link (more state only) replaces that match alone.
TEST_F(TTwoDocumentsFindFixture, SelectAllReplaceAllAndTheReplaceLinksActOnEveryDocument) {
    Type(Page().FindBox(), "cat");
    ScopeKey(VK_DOWN);
    ASSERT_EQ(Page().ResultsCaption(), "Results (5):");
    Page().SelectAllButton().Click();
    Refresh();
    EXPECT_EQ(doc->Selection->GetCount(), 3);
    EXPECT_EQ(other->Selection->GetCount(), 2);
    EXPECT_EQ(GetActiveDoc(), doc) << "the current document stays active";

    if (GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Settle();
    EXPECT_EQ(LinksOf(10001), 0) << "no \"Replace\" links in the less state";
    Page().MoreLessButton().Click();
    Type(Page().ReplaceBox(), "dog");
    EXPECT_EQ(LinksOf(10000), 3) << "each match ends in its link";
    EXPECT_EQ(LinksOf(10001), 2);
    THintInfo info;
    info.CursorPos = PointOverLink(Page().Box(), 10001, 1);
    ASSERT_EQ(Page().Box().Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"Replace");
    ClickLink(10001, 1);
    Settle();
    EXPECT_EQ(OtherText(1), "One cat, two dogs.") << "that match alone";
    EXPECT_EQ(ParText(0), "The cat sat on the mat.");
    EXPECT_EQ(Page().ResultsCaption(), "Results (4):");

    const Integer undo[2] = {doc->UndoIndex, other->UndoIndex};
    ASSERT_TRUE(Page().ReplaceAllButton().Enabled());
    Page().ReplaceAllButton().Click();
    Settle();
    EXPECT_EQ(ParText(2), "A dog and a dogalogue.");
    EXPECT_EQ(OtherText(1), "One dog, two dogs.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"outline.rtf (0):", "No matches.", "other.rtf (0):", "No matches."}));
    EXPECT_EQ(doc->UndoIndex, undo[0] + 1);
    EXPECT_EQ(other->UndoIndex, undo[1] + 1);
}

// An invalid pattern is shown with the reason the pattern compiler gives.
TEST_F(TFindPageFixture, AnInvalidPatternSaysWhyInTheList) {
    const Byte flags = FindTextFlags;
    FindTextFlags = 0;
    Type(Page().FindBox(), "cat^");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"The \"Find what\" pattern is invalid.",
                                        "\"^\" must be followed by a character to form a valid special character."}));
    EXPECT_FALSE(Page().SelectAllButton().Enabled());
    FindTextFlags = flags;
}

TEST_F(TFindPageFixture, WithTheBoardOptionOnFindOpensThisPageOnTheWordAtTheCaret) {
    constexpr Integer findOnBoard = 0x200000;  // command 3675's option
    TFindReplaceWindow& window = GetFindReplaceWindow();
    ShowPage(board::pgHeadings);
    Options.Edit.Flags |= findOnBoard;
    doc->SetCaretAt(0, 5, -1, 0);  // in "cat"
    Refresh();
    GetCommandManager().Execute(3640);
    Settle();
    EXPECT_FALSE(window.Visible()) << "the window showed instead of the page";
    EXPECT_EQ(TControlBoard::CurrentPage(), board::pgFind);
    EXPECT_EQ(WideToUtf8(Page().FindBox().WideText()), "cat");
    EXPECT_TRUE(Page().FindBox().Focused());
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):");

    // While the page shows, Find Next (F3) finds without an earlier find
    // from the window.
    GetFindReplaceForm().FindUsed = false;
    GetCommandManager().Execute(3645);
    Settle();
    EXPECT_FALSE(window.Visible()) << "Find Next opened the window";
    ASSERT_TRUE(doc->HasSelection()) << "Find Next found nothing";
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset - doc->Selection->GetItem(0)->Start.Offset, 3);

    // Replace asks for the more state, where the page's Replace box
    // belongs.
    GetFindReplaceForm().MoreState = false;
    GetCommandManager().Execute(3641);
    Settle();
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(GetFindReplaceForm().MoreState);

    // 3676 opens the window all the same; without the option Find opens it.
    GetCommandManager().Execute(3676);
    Refresh();
    EXPECT_TRUE(window.Visible());
    window.SetVisible(false);
    Options.Edit.Flags &= ~findOnBoard;
    GetCommandManager().Execute(3640);
    Refresh();
    EXPECT_TRUE(window.Visible());
    window.SetVisible(false);
    Refresh();
}

TEST_F(TFindPageFixture, WhileTheFindDialogShowsThePageIsUnavailable) {
    GetFindReplaceForm().FindText = u"cat";
    GetFindReplaceForm().Visible = true;
    Refresh();
    EXPECT_FALSE(Page().FindBox().Enabled());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"This tool is unavailable because the \"Find/Replace\" dialog is diplaying."}));
    GetFindReplaceForm().Visible = false;
    Settle();
    EXPECT_TRUE(Page().FindBox().Enabled());
    EXPECT_EQ(Page().FindBox().WideText(), u"cat") << "the dialog's text shows in the box";
    EXPECT_EQ(LinksOf(1000), 3);
}

// Choosing the Find/Replace page hides the floating Find and Replace
// window, so that the page works; choosing any page but the Format Palette
// ends picking a format from the board.
TEST_F(TFindPageFixture, ChoosingThePageHidesTheFindWindowAndOtherPagesEndPickingAFormat) {
    ShowPage(board::pgHeadings);
    TFindReplaceWindow& window = GetFindReplaceWindow();
    window.SetVisible(true);
    Refresh();
    ASSERT_TRUE(GetFindReplaceForm().Visible);
    ShowPage(board::pgFind);
    EXPECT_FALSE(window.Visible());
    EXPECT_FALSE(GetFindReplaceForm().Visible);
    EXPECT_TRUE(Page().FindBox().Enabled()) << "the page works again";

    TCommandManager& manager = GetCommandManager();
    struct TCase {
        Byte Page;
        Byte Mode;
    };
    for (const TCase& c : {TCase{board::pgPalette, mmPickFormat}, TCase{board::pgStyles, mmEditing}}) {
        SCOPED_TRACE(board::PageCaption(c.Page));
        manager.MouseMode = mmPickFormat;
        ShowPage(c.Page);
        EXPECT_EQ(manager.MouseMode, c.Mode);
    }
    manager.MouseMode = mmEditing;
}

// Two bookmarks ("zeta" before "alpha" in the text) and a "Quote" style.
const char* MarkedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\i Quote;}}\\f0\\fs24"
    "\\pard First {\\*\\bkmkstart zeta}place{\\*\\bkmkend zeta} here.\\par"
    "\\pard Second line.\\par"
    "\\pard Third {\\*\\bkmkstart alpha}spot{\\*\\bkmkend alpha}.\\par}";

struct TControlBoardPagesFixture : TControlBoardFixture {
    const char* Text() const override { return MarkedRtf; }
};

// A list row pointed at by the mouse.
void PointAtRow(TBoardListBox& list, int row) {
    list.Perform(WM_MOUSEMOVE, 0, TControlBoardFixture::At(5, row * list.ItemHeight + list.ItemHeight / 2));
}

// The hint the list gives for the row under a point.
std::string RowHintAt(TBoardListBox& list, int row) {
    THintInfo info;
    info.CursorPos = POINT{5, row * list.ItemHeight + list.ItemHeight / 2};
    list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return WideToUtf8(info.HintStr);
}

// With the board's hover previews on, pointing at a bookmark previews its
// text in the spotlight; the bookmark the caret stands at, the space below
// the rows and leaving the list end the preview; the caret stays.
TEST_F(TControlBoardPagesFixture, PointingAtABookmarkPreviewsItsTextWhileHoverPreviewsAreOn) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    TBoardListBox& list = page.List();
    Options.View.Flags &= ~0x200;
    PointAtRow(list, 1);
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";

    Options.View.Flags |= 0x200;
    PointAtRow(list, 1);
    ASSERT_TRUE(doc->PreviewActive);
    EXPECT_TRUE(doc->PreviewSpotlight);
    const TDocRange& r = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 6) << "\"spot\"";
    EXPECT_EQ(r.End.Offset, 10);
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret stays";
    PointAtRow(list, 6);
    EXPECT_FALSE(doc->PreviewActive) << "below the rows";
    PointAtRow(list, 0);
    ASSERT_TRUE(doc->PreviewActive);
    list.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);

    doc->SetCaretAt(2, 6, -1, 0);
    Refresh();
    PointAtRow(list, 1);
    EXPECT_FALSE(doc->PreviewActive) << "the caret stands at \"alpha\"";
    EXPECT_EQ(RowHintAt(list, 0), "") << "a name the list shows whole has no hint";
}

// A bookmark name too long for the list shows whole in the row's hint.
struct TLongBookmarkFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard A {\\*\\bkmkstart Quarterly_results_of_the_northern_region}place"
               "{\\*\\bkmkend Quarterly_results_of_the_northern_region}.\\par}";
    }
};

TEST_F(TLongBookmarkFixture, ABookmarkNameTheListCutsOffShowsWholeInItsHint) {
    Options.View.ControlBoardWidth = 0;
    main.ArrangeControls();
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    EXPECT_EQ(RowHintAt(page.List(), 0), "Quarterly_results_of_the_northern_region");

    // Rows 20 pixels high; the hint is its own window laid over the row,
    // two pixels left of the list and one above the row, a row and two
    // pixels high.
    TBoardListBox& list = page.List();
    EXPECT_EQ(list.ItemHeight, ScaleByDpi(20));
    THintInfo info;
    info.CursorPos = POINT{5, list.ItemHeight / 2};
    ASSERT_EQ(list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintWindowClass, &TRowHintWindow::New);
    const POINT at = list.ClientToScreen(POINT{-2, -1});
    EXPECT_EQ(info.HintPos.x, at.x);
    EXPECT_EQ(info.HintPos.y, at.y);
    const RECT r = TRowHintWindow().CalcHintRect(1000, info.HintStr, info.HintData);
    EXPECT_EQ(r.bottom - r.top, list.ItemHeight + 2);
    // The text in 9-point Arial, four pixels of room on each side.
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    lf.lfHeight = -ScaleByDpi(9 * 96 / 72);
    HFONT arial = CreateFontIndirect(lf);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, arial);
    const int width = TextWidthW(dc, info.HintStr);
    DeleteDC(dc);
    DeleteFont(arial);
    EXPECT_EQ(r.right - r.left, width + 2 * 4 + 2);
}

TEST_F(TControlBoardPagesFixture, TheBookmarksPageListsTheBookmarksFollowsTheCaretAndGoesToOne) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"zeta", "alpha"})) << "in text order";
    EXPECT_TRUE(page.List().Enabled());
    EXPECT_EQ(page.List().ItemIndex(), 0) << "the caret lies before every bookmark: the first";

    doc->SetCaretAt(2, 8, -1, 0);
    Refresh();
    EXPECT_EQ(page.List().ItemIndex(), 1) << "the last bookmark at or before the caret";

    Options.Internal.Flags |= BookmarksByNameFlag;
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"alpha", "zeta"})) << "by name";
    EXPECT_EQ(page.List().ItemIndex(), 0);

    DoubleClickRow(page.List(), 1);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 6) << "at the start of \"zeta\"";
    EXPECT_EQ(page.List().ItemIndex(), 1);

    // Delete takes the selected bookmark away in one undoable step.
    page.List().Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"alpha"}));
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"alpha", "zeta"}));
}

// Delete held in the Bookmarks list takes the bookmarks away one by one;
// once the list is empty the key's repeats reach the board, not the
// document's text, and the document has the keys again when Delete comes up.
TEST_F(TControlBoardPagesFixture, DeleteHeldInTheBookmarksListDeletesNoTextOnceTheListIsEmpty) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    auto text = [this] {
        std::string out;
        for (Integer i = 0; i < doc->ParCount(); ++i)
            out += WideToUtf8(doc->GetTextW(TTextPart{i, 0, std::max<Integer>(doc->GetParLength(i) - 1, 0)}, 0)) + "/";
        return out;
    };
    const std::string before = text();
    page.List().SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), page.List().Handle());
    // The key's repeats go wherever the focus is.
    for (int repeat = 0; repeat < 4; ++repeat) {
        SendMessage(GetFocus(), WM_KEYDOWN, VK_DELETE, 0);
        Refresh();
    }
    EXPECT_FALSE(page.List().Enabled()) << "both bookmarks went";
    EXPECT_EQ(text(), before);
    EXPECT_EQ(GetFocus(), main.ControlBoard()->Handle());
    SendMessage(GetFocus(), WM_KEYUP, VK_DELETE, 0);
    Pump();
    EXPECT_EQ(GetFocus(), doc->Window->Handle());

    // Emptied by an undo instead, the list gives the keys to the document
    // at once.
    doc->Undo(true);
    doc->Undo(true);
    Refresh();
    ASSERT_TRUE(page.List().Enabled());
    page.List().SetFocus();
    Pump();
    doc->Redo();
    doc->Redo();
    Refresh();
    EXPECT_FALSE(page.List().Enabled());
    EXPECT_EQ(GetFocus(), doc->Window->Handle());
}

// The hyperlink fields of the document, their instructions.
std::vector<std::string> LinkInstructions(TDoc& doc) {
    std::vector<std::string> links;
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* field = doc.Fields[i];
        if (field->Kind == fkField && field->FieldType == ftHYPERLINK) links.push_back(WideToUtf8(field->Instruction));
    }
    return links;
}

bool Mentions(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST_F(TControlBoardPagesFixture, TheBookmarksPageLinksTheSelectionToABookmarkAndRenamesItWithItsLinks) {
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    ASSERT_EQ(page.List().ItemIndex(), 0);

    // "Second" becomes a link to "zeta", the selected row.
    doc->Select(1, 0, 1, 6, 0);
    Refresh();
    ASSERT_EQ(page.List().ItemIndex(), 0);
    GetCommandManager().Execute(4536);
    Refresh();
    std::vector<std::string> links = LinkInstructions(*doc);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(Mentions(links[0], "\\l \"zeta\"")) << links[0];

    // Renamed to "new-name here": stored with underscores; asked, the link
    // follows the new name.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TStrEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->StrEdt.Text(), "zeta");
        form->StrEdt.SetText("new-name here");
    });
    QueueModalAnswer(1);
    QueueModalAnswer(6);  // the links follow the renamed bookmark
    page.List().SelectRow(0);
    GetCommandManager().Execute(4532);
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"new_name_here", "alpha"}));
    EXPECT_EQ(page.List().ItemIndex(), 0) << "the renamed bookmark stays current";
    links = LinkInstructions(*doc);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(Mentions(links[0], "new_name_here")) << links[0];

    // The rename and the links undo step by step.
    doc->Undo(true);
    Refresh();
    EXPECT_TRUE(Mentions(LinkInstructions(*doc)[0], "zeta"));
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"zeta", "alpha"}));
}

// The bottom bar holds the current page's commands; a click on one of its
// buttons runs the command on the page's chosen row.
// A right click on the board's title, its page selector or a page's list
// opens the board's menu; the map and the report boxes keep their own.
TEST_F(TControlBoardPagesFixture, ARightClickOnTheBoardOpensItsMenuWhereNoControlHasItsOwn) {
    TControlBoard& board = *main.ControlBoard();
    std::string shown;
    const auto savedMenu = BoardShell().ShowMenu;
    BoardShell().ShowMenu = [&](const char* menu, POINT) { shown = menu; };
    struct TCase {
        const char* Name;
        Byte Page;
        std::function<TWinControl&()> Control;
        const char* Menu;
    };
    const std::vector<TCase> cases = {
        {"the title", board::pgBookmarks, [&]() -> TWinControl& { return board; }, "CBOARD"},
        {"the page selector", board::pgBookmarks, [&]() -> TWinControl& { return board.SelectorBar()->Control(); },
         "CBOARD"},
        {"the bookmarks list", board::pgBookmarks,
         [&]() -> TWinControl& { return BoardPageObject<TBookmarkPanel>(board::pgBookmarks)->List(); }, "CBOARD"},
        {"the map", board::pgHeadings, [&]() -> TWinControl& { return Map(); }, "DOCMAP"},
        {"the Sections report", board::pgSections,
         [&]() -> TWinControl& { return BoardPageObject<TSectionPanel>(board::pgSections)->Box(); }, "HYPERBOX"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowPage(c.Page);
        shown.clear();
        c.Control().Perform(WM_RBUTTONUP, 0, At(10, 10));
        EXPECT_EQ(shown, c.Menu);
    }
    BoardShell().ShowMenu = savedMenu;
}

TEST_F(TControlBoardPagesFixture, TheBottomBarOffersThePagesCommandsAndAClickRunsOne) {
    TControlBoard& board = *main.ControlBoard();
    struct TCase {
        Byte Page;
        std::vector<Integer> Commands;
    };
    const std::vector<TCase> cases = {
        {board::pgHeadings, {6582, 6583, 6570, 6571, 6575, 6580, 6581}},
        {board::pgBookmarks, {4537, 4532, 4533, 4536, 4534, 4535, 4530}},
        {board::pgIndex, {5301, 5305, 5310, 5303, 5315, 5316, 5320}},
        {board::pgReveal, {17000, 17001, 17002, 17005}},
        {board::pgFind, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(board::PageCaption(c.Page));
        ShowPage(c.Page);
        TBoardCommandBar* bar = board.PageCommandBar();
        if (c.Commands.empty()) {
            EXPECT_EQ(bar, nullptr) << "a page without commands has no bar";
            EXPECT_EQ(board.PageArea().bottom, board.Height()) << "the page reaches the bottom";
            continue;
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Control().Top() + bar->Control().Height(), board.Height()) << "the bar lies along the bottom";
        EXPECT_LT(board.PageArea().bottom, bar->Control().Top()) << "the page ends above the bar";
        int left = -1;
        for (Integer id : c.Commands) {
            const RECT r = bar->ButtonRect(id);
            EXPECT_GT(r.right, r.left) << id << " has no button";
            EXPECT_GT(r.left, left) << id << " is out of order";
            left = r.left;
        }
    }

    // Rename bookmark, clicked with "zeta" chosen.
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*board.Page(board::pgBookmarks));
    page.List().SelectRow(0);
    TBoardCommandBar& bar = *board.PageCommandBar();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TStrEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->StrEdt.Text(), "zeta");
        form->StrEdt.SetText("omega");
    });
    QueueModalAnswer(1);
    const RECT r = bar.ButtonRect(4532);
    const LPARAM at = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    bar.Control().Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.Control().Perform(WM_LBUTTONUP, 0, at);
    Refresh();
    EXPECT_FALSE(HasModalAnswer()) << "the button did not ask for the new name";
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"omega", "alpha"}));
}

TEST_F(TControlBoardPagesFixture, AtItsNarrowestTheBottomBarShowsEveryCommandOfAPage) {
    TControlBoard& board = *main.ControlBoard();
    // The edge dragged far past the minimum width.
    const int edge = board.Width() - 2;
    board.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(edge, 300));
    board.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(edge - 500, 300));
    board.Perform(WM_LBUTTONUP, 0, At(edge - 500, 300));
    Refresh();
    ASSERT_EQ(board.Width(), TControlBoard::MinWidth());
    for (const Byte page : {board::pgHeadings, board::pgBookmarks, board::pgIndex, board::pgStyles, board::pgPalette}) {
        SCOPED_TRACE(board::PageCaption(page));
        ShowPage(page);
        TBoardCommandBar* bar = board.PageCommandBar();
        ASSERT_NE(bar, nullptr);
        const TWinControl& control = bar->Control();
        EXPECT_GE(control.Left(), 0);
        EXPECT_LE(control.Left() + control.Width(), board.Width()) << "the bar reaches past the board";
        const std::vector<Integer> commands = board::PageCommands(page);
        EXPECT_EQ(commands.size(), 7u);
        for (Integer id : commands) {
            const RECT r = bar->ButtonRect(id);
            EXPECT_GT(r.right, r.left) << id << " has no button";
            EXPECT_LE(r.right, control.Width()) << id << " is cut off at the bar's end";
            EXPECT_EQ(r.top, bar->ButtonRect(commands.front()).top) << id << " is not on the one row";
        }
    }
}

TEST_F(TControlBoardPagesFixture, AHotKeyPressedOnTheBookmarksPageRunsItsCommand) {
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    THotKeyManager& hotKeys = GetHotKeyManager();
    hotKeys.SetKeysOfCommand(4532, {MakeKeyCode(0, VK_F1 + 1)});
    page.List().SetFocus();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TStrEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->StrEdt.SetText("omega");
    });
    QueueModalAnswer(1);
    InjectKey(VK_F1 + 1, 0, page.List().Handle());
    ProcessQueuedMessages();
    hotKeys.RemoveOverride(4532);
    Refresh();
    EXPECT_FALSE(HasModalAnswer()) << "F2 did not ask for the new name";
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"omega", "alpha"}));
}

TEST_F(TControlBoardPagesFixture, TypingOnTheBookmarksPageFindsARowAndDeleteRemovesIt) {
    Options.Internal.Flags |= BookmarksByNameFlag;
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    TBoardListBox& list = page.List();
    ASSERT_EQ(Texts(list), (std::vector<std::string>{"alpha", "zeta"}));
    struct TCase {
        const char* Name;
        WideChar Typed;
        int Row;
        const char* Search;
    };
    const std::vector<TCase> cases = {
        {"a letter selects the row it starts", u'z', 1, "z"},
        {"the next letter goes on with the search, in any case", u'E', 1, "zE"},
        {"a letter that matches no longer row starts again", u'a', 0, "a"},
        {"what matches nothing keeps the row", u'q', 0, "q"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        list.Perform(WM_CHAR, WPARAM(c.Typed), 0);
        EXPECT_EQ(list.ItemIndex(), c.Row);
        EXPECT_EQ(WideToUtf8(list.TypedText()), c.Search);
    }
    list.Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_TRUE(list.TypedText().empty()) << "a move key ends the search";

    // Delete (command 4533) removes the selected row; the next one is
    // current.
    list.Perform(WM_CHAR, WPARAM('a'), 0);
    Refresh();
    list.Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"zeta"}));
    EXPECT_EQ(list.ItemIndex(), 0);
    // Go to (command 4530) puts the caret at the bookmark.
    GetCommandManager().Execute(4530);
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 6);
}

// Three bookmarks in text order: "zeta", "mid", "alpha".
// A bookmark a hyperlink leads to: once it is deleted from the page, the
// page offers to select the links left without it.
struct TLinkedBookmarkFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard Go {\\field{\\*\\fldinst HYPERLINK \\\\l \"target\"}{\\fldrslt there}} now.\\par"
               "\\pard The {\\*\\bkmkstart target}target{\\*\\bkmkend target} text.\\par}";
    }
};

TEST_F(TLinkedBookmarkFixture, DeletingABookmarkALinkLeadsToOffersToSelectTheLink) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    ASSERT_EQ(Texts(page.List()), (std::vector<std::string>{"target"}));
    ASSERT_EQ(doc->FindBrokenHyperlinks().size(), 0u);
    page.List().SelectRow(0);
    QueueModalAnswer(6);  // Yes: select them
    page.DeleteSelected();
    Refresh();
    EXPECT_FALSE(HasModalAnswer()) << "the question was not asked";
    ClearModalAnswers();
    ASSERT_TRUE(doc->HasSelection()) << "the link left without its bookmark is selected";
    const TDocRange& link = *doc->Selection->GetItem(0);
    EXPECT_EQ(link.Start.Par, 0);
    EXPECT_EQ(link.Start.Offset, 3) << "at \"there\"";
}

// Two documents of sixty bookmarks each, the first one active.
struct TTwoBookmarkedDocumentsFixture : TControlBoardFixture {
    static std::string Bookmarked() {
        std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24";
        for (int i = 0; i < 60; ++i) {
            const std::string name = "mark" + std::to_string(100 + i);
            text += "\\pard {\\*\\bkmkstart " + name + "}Line{\\*\\bkmkend " + name + "}.\\par";
        }
        return text + "}";
    }
    const char* Text() const override {
        static const std::string text = Bookmarked();
        return text.c_str();
    }
    void SetUp() override {
        TControlBoardFixture::SetUp();
        const std::string path = SandboxFile("other.rtf");
        std::ofstream(path, std::ios::binary) << Bookmarked();
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        other = d.Docs.Last();
        other->Paginate(0, 0x7FFFFFFF);
        doc->ActivateWindow();
        Refresh();
        ASSERT_EQ(GetActiveDoc(), doc);
    }
    TDoc* other = nullptr;
};

// Each document keeps its own scroll place in a page's list: scrolled in
// one document, the list shows the other one's place in the other and the
// first one's again when it comes back (the caret's bookmark in view in
// both).
TEST_F(TTwoBookmarkedDocumentsFixture, EachDocumentKeepsItsOwnScrollPlaceInAPagesList) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    TBoardListBox& list = page.List();
    ASSERT_EQ(list.Count(), 60);
    ASSERT_LT(list.Rows(), 40) << "the list scrolls";
    // As the list's scroll bar is moved.
    const auto scrollTo = [&](int top) {
        list.ScrollBar().SetPosition(top);
        list.SyncTopIndex();
        Pump();
        ASSERT_EQ(list.TopIndex(), top);
    };
    const auto activate = [&](TDoc* which) {
        which->ActivateWindow();
        Refresh();
        EXPECT_EQ(GetActiveDoc(), which);
    };
    const int rows = list.Rows();
    for (TDoc* which : {doc, other}) {
        which->SetCaretAt(30, 0, -1, 0);
        which->Deselect(0);
    }
    Refresh();
    ASSERT_EQ(list.ItemIndex(), 30) << "the caret's bookmark";
    const int first = 30 - rows / 2, second = 30 - rows + 1;
    scrollTo(first);
    activate(other);
    ASSERT_EQ(list.ItemIndex(), 30);
    scrollTo(second);
    activate(doc);
    EXPECT_EQ(list.TopIndex(), first) << "the first document's place";
    activate(other);
    EXPECT_EQ(list.TopIndex(), second) << "the other one's";
}

struct TThreeBookmarksFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard First {\\*\\bkmkstart zeta}place{\\*\\bkmkend zeta} here.\\par"
               "\\pard Second {\\*\\bkmkstart mid}line{\\*\\bkmkend mid}.\\par"
               "\\pard Third {\\*\\bkmkstart alpha}spot{\\*\\bkmkend alpha}.\\par}";
    }
    // A click on a row with the keys held (MK_CONTROL, MK_SHIFT).
    static void ClickRow(TBoardListBox& list, int row, WPARAM keys) {
        const LPARAM at = At(5, row * list.ItemHeight + list.ItemHeight / 2);
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        list.Perform(WM_LBUTTONUP, keys, at);
    }
};

// Ctrl+click and Shift+click select several bookmarks; Delete removes them
// all in one undoable step, even while the mouse resting on a row previews
// it, and the row left after the focused one is the only one highlighted.
TEST_F(TThreeBookmarksFixture, SeveralBookmarksSelectedOnTheBookmarksPageGoWithOneDelete) {
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    Options.View.Flags |= 0x200;
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    TBoardListBox& list = page.List();
    ASSERT_EQ(Texts(list), (std::vector<std::string>{"zeta", "mid", "alpha"}));
    struct TCase {
        const char* Name;
        WPARAM SecondKeys;
        std::vector<std::string> Left;
    };
    const std::vector<TCase> cases = {
        {"Ctrl+click adds a row apart; the row before the focused one stays", MK_CONTROL, {"mid"}},
        {"Shift+click adds the rows between; the row after them stays", MK_SHIFT, {"alpha"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClickRow(list, 0, 0);
        Refresh();
        ClickRow(list, c.SecondKeys == MK_CONTROL ? 2 : 1, c.SecondKeys);
        Refresh();
        EXPECT_EQ(list.SelCount(), 2) << "the refresh kept the rows chosen";
        // The mouse rests on the row it clicked: its bookmark is previewed.
        PointAtRow(list, c.SecondKeys == MK_CONTROL ? 2 : 1);
        ASSERT_TRUE(doc->PreviewActive);
        list.Perform(WM_KEYDOWN, VK_DELETE, 0);
        Refresh();
        EXPECT_EQ(Texts(list), c.Left);
        EXPECT_EQ(list.SelCount(), 1);
        EXPECT_TRUE(list.Selected(0));
        doc->UpdateFieldIndex();
        ASSERT_EQ(doc->BookmarkNames.Count(), 1);
        EXPECT_EQ(WideToUtf8(doc->BookmarkNames.Get(0)), c.Left[0]);
        doc->Undo(true);
        Refresh();
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"zeta", "mid", "alpha"})) << "one undo brings both back";
    }
    // Every row selected: none is current afterwards.
    ClickRow(list, 0, 0);
    ClickRow(list, 2, MK_SHIFT);
    EXPECT_EQ(list.KeptObject(), 0);
    ASSERT_TRUE(list.Focused());
    list.Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    doc->UpdateFieldIndex();
    EXPECT_EQ(doc->BookmarkNames.Count(), 0);
    EXPECT_FALSE(list.Enabled()) << "the placeholder shows";
    main.ControlBoard()->Perform(WM_KEYUP, VK_DELETE, 0);
    EXPECT_TRUE(doc->WindowHasFocus()) << "the keys go to the document again as Delete comes up";
}

TEST_F(TControlBoardPagesFixture, TheBookmarksDialogListsTheBookmarksAndTakesOnlyAKnownName) {
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    TBookmarkForm form(*doc, "");
    EXPECT_EQ(Texts(form.NameLstBx), (std::vector<std::string>{"zeta", "alpha"})) << "in text order";
    EXPECT_EQ(form.NameLstBx.ItemIndex(), 0);
    EXPECT_EQ(form.Name(), "zeta") << "no name given: the first row's";

    form.NameEdt.SetText("al");
    EXPECT_EQ(form.NameLstBx.ItemIndex(), 1) << "the typed start selects the matching row";
    form.NameLstBx.SelectRow(0);
    form.NameLstBx.OnClick(form.NameLstBx);
    EXPECT_EQ(form.Name(), "zeta") << "a clicked row fills the name";

    form.SortByNameRadBtn.SetChecked(true);
    EXPECT_TRUE((Options.Internal.Flags & BookmarksByNameFlag) != 0);
    EXPECT_EQ(Texts(form.NameLstBx), (std::vector<std::string>{"alpha", "zeta"})) << "by name";
    EXPECT_EQ(form.NameLstBx.ItemIndex(), 1) << "the chosen bookmark stays selected";

    TDlgButton& ok = *form.Buttons->Buttons[0];
    form.NameEdt.SetText("nowhere");
    QueueModalAnswer(1);  // the message that the bookmark is not there
    ok.Click();
    EXPECT_EQ(form.ModalResult, 0) << "an unknown name keeps the dialog open";
    EXPECT_FALSE(HasModalAnswer()) << "after the message";
    form.NameEdt.SetText("ALPHA");
    ok.Click();
    EXPECT_EQ(form.ModalResult, 1) << "names match whatever their case";

    AnsiString name = "alpha";
    QueueModalAnswer(1);
    EXPECT_TRUE(ExecuteBookmarkDialog(*doc, name));
    EXPECT_EQ(name, "alpha");
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteBookmarkDialog(*doc, name)) << "Cancel";
}

// A numbered list of two items, a plain paragraph, a bulleted item.
const char* ListedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
    "{\\*\\listtable{\\list\\listtemplateid7\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}"
    "{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}"
    "{\\levelnumbers;}\\fi-360\\li720}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid1\\listoverridecount0\\ls2}}\\f0\\fs24"
    "\\pard\\ls1\\ilvl0\\fi-360\\li720 alpha\\par"
    "\\pard\\ls1\\ilvl0\\fi-360\\li720 beta\\par"
    "\\pard plain\\par"
    "\\pard\\ls2\\ilvl0\\fi-360\\li720 dot\\par}";

struct TListedFixture : TControlBoardFixture {
    const char* Text() const override { return ListedRtf; }
};

// A list's paragraphs in table cells: a cell the list fills is selected
// with its end mark, a cell that also holds another paragraph without it.
// A list used only in the header is out of reach until the header is
// edited.
struct TListInCellsFixture : TControlBoardFixture {
    const char* Text() const override {
        static const std::string rtf = [] {
            std::string text = ListedRtf;
            text.erase(text.rfind("\\pard\\ls1\\ilvl0\\fi-360\\li720 alpha"));
            return text + "{\\header\\pard\\ls2\\ilvl0 heading dot\\par}"
                          "\\trowd\\cellx3000\\cellx6000"
                          "\\pard\\intbl\\ls1\\ilvl0 one\\par\\pard\\intbl\\ls1\\ilvl0 two\\cell"
                          "\\pard\\intbl plain\\par\\pard\\intbl\\ls1\\ilvl0 three\\cell\\row"
                          "\\pard after\\par}";
        }();
        return rtf.c_str();
    }
};

TEST_F(TListInCellsFixture, ACellTheListFillsIsSelectedWithItsEndMark) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    ASSERT_EQ(Texts(page.List()), (std::vector<std::string>{"List 1 (simple numbered)", "List 2 (simple bulleted)"}));
    DoubleClickRow(page.List(), 0);
    Refresh();
    ASSERT_EQ(ParText(0), "one");
    ASSERT_EQ(ParText(3), "three");
    ASSERT_EQ(doc->Selection->GetCount(), 3);
    const TDocRange& two = *doc->Selection->GetItem(1);
    const TDocRange& three = *doc->Selection->GetItem(2);
    EXPECT_EQ(two.End.Par, 1);
    EXPECT_EQ(two.End.Offset, doc->GetParLength(1)) << "the cell's end mark too";
    EXPECT_EQ(three.Start.Par, 3);
    EXPECT_EQ(three.End.Offset, doc->GetParLength(3) - 1) << "the cell holds \"plain\": its end mark stays out";

    doc->Deselect(0);
    const auto& headerList = *reinterpret_cast<const TAutoList*>(page.List().RowData()[1].Object);
    TPooledFragment found;
    EXPECT_FALSE(TListsPanel::CollectListParagraphs(*doc, headerList, *found)) << "the header's list is out of reach";
    QueueModalAnswer(1);
    page.List().SelectRow(1);
    page.ActivateSelected();
    Refresh();
    ClearModalAnswers();
    EXPECT_FALSE(doc->HasSelection());

    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_NE(doc->EditedHeaderFooter, nullptr);
    Refresh();
    page.List().SelectRow(1);
    page.ActivateSelected();
    Refresh();
    ASSERT_TRUE(doc->HasSelection()) << "editing the header, its list is selected";
    EXPECT_EQ(doc->GetStoryOfPar(doc->Selection->GetItem(0)->Start.Par), stHeadersFooters);
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
}

TEST_F(TListedFixture, TheListsPageListsTheListsFollowsTheSelectionAndSelectsAListsParagraphs) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"List 1 (simple numbered)", "List 2 (simple bulleted)"}));
    EXPECT_EQ(page.List().ItemIndex(), 0) << "the caret's paragraph is in the first list";

    doc->SetCaretAt(3, 1, -1, 0);
    Refresh();
    EXPECT_EQ(page.List().ItemIndex(), 1);
    doc->SetCaretAt(2, 1, -1, 0);
    Refresh();
    EXPECT_EQ(page.List().ItemIndex(), -1) << "a paragraph in no list";

    DoubleClickRow(page.List(), 0);
    Refresh();
    ASSERT_TRUE(doc->HasSelection());
    ASSERT_EQ(doc->Selection->GetCount(), 2) << "one range per paragraph";
    for (Integer i = 0; i < 2; ++i) {
        const TDocRange& range = *doc->Selection->GetItem(i);
        EXPECT_EQ(range.Start.Par, i);
        EXPECT_EQ(range.Start.Offset, 0);
        EXPECT_EQ(range.End.Par, i);
        EXPECT_EQ(range.End.Offset, doc->GetParLength(i)) << "the whole paragraph";
    }
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(page.List().ItemIndex(), 0);
}

TEST_F(TListedFixture, TheListsPagesBoxShowsOneKindOfListOrAll) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    TComboBox& filter = page.Filter();
    EXPECT_EQ(filter.Item(filter.ItemIndex()), "lists of all types");
    filter.SetFocus();
    InjectKey(VK_HOME, 0, filter.Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_EQ(Options.View.LstManShowLists, 0);
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"List 1"})) << "the bulleted list alone";
    DoubleClickRow(page.List(), 0);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 3) << "the bulleted item";
    filter.SetFocus();
    InjectKey(VK_DOWN, 0, filter.Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"List 1"})) << "the numbered list alone";
    InjectKey(VK_DOWN, 0, filter.Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"<No list in document>"})) << "no outline list";
    InjectKey(VK_END, 0, filter.Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"List 1 (simple numbered)", "List 2 (simple bulleted)"}));
}

// "Select list in document" selects the paragraphs of the list chosen on
// the Lists page; with no list chosen there it is unavailable.
TEST_F(TListedFixture, SelectListInDocumentSelectsTheChosenListsParagraphs) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    doc->SetCaretAt(2, 1, -1, 0);
    Refresh();
    ASSERT_EQ(page.List().ItemIndex(), -1);
    TCommandManager& manager = GetCommandManager();
    EXPECT_FALSE(manager.IsEnabled(9330)) << "no list chosen";
    page.List().SelectRow(1);
    EXPECT_TRUE(manager.IsEnabled(9330));
    manager.Execute(9330);
    Refresh();
    ASSERT_TRUE(doc->HasSelection());
    ASSERT_EQ(doc->Selection->GetCount(), 1);
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Par, 3) << "the bulleted item";
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Par, 3);
}

// With "Mouse Hover Previews" on, pointing at a list's preview shows its
// paragraphs as the selection; a list already selected, the option off and
// leaving the list show none.
TEST_F(TListedFixture, PointingAtAListPreviewsItsParagraphsWhileHoverPreviewsAreOn) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    TBoardListBox& list = page.List();
    const auto pointAt = [&](int row) {
        list.Perform(WM_MOUSEMOVE, 0, At(20, (row - list.TopIndex()) * list.ItemHeight + list.ItemHeight / 2));
    };
    Options.View.Flags &= ~0x200;
    pointAt(0);
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";

    Options.View.Flags |= 0x200;
    pointAt(0);
    ASSERT_TRUE(doc->PreviewActive);
    ASSERT_EQ(doc->SelectionPreview[0]->GetCount(), 1) << "the two touching paragraphs make one range";
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Par, 0);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->End.Par, 1);
    pointAt(1);
    ASSERT_TRUE(doc->PreviewActive);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Par, 3) << "the bulleted item";
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret stays";
    list.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive) << "leaving the list ends the preview";
    EXPECT_FALSE(doc->HasSelection());

    pointAt(1);
    DoubleClickRow(list, 1);
    Refresh();
    ASSERT_FALSE(doc->PreviewActive) << "selecting the list ends the preview";
    ASSERT_TRUE(doc->HasSelection());
    pointAt(1);
    EXPECT_FALSE(doc->PreviewActive) << "the list's paragraphs are the selection already";
    Options.View.Flags &= ~0x200;
}

// Each list's row shows "List %d" over a preview of the list drawn by the
// list dialogs' renderer; the rows share the height below the box, at most
// 150 pixels each.
TEST_F(TListedFixture, EachListsRowShowsAPreviewOfTheListUnderItsHeading) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    TBoardListBox& list = page.List();
    const int below = page.Filter().Top() + page.Filter().Height();
    const int visible = std::max(1, (page.Height() - below - 10) / ScaleByDpi(150));
    EXPECT_EQ(list.ItemHeight, (page.Height() - below - 8) / visible);
    EXPECT_EQ(list.Height(), visible * list.ItemHeight + 4);

    const int width = list.Width();
    const RECT rect{0, 0, width, list.ItemHeight};
    const TListsPanel::TPreviewRow layout = TListsPanel::RowLayout(rect);
    ASSERT_LT(layout.Heading.bottom, layout.Preview.top);
    const auto inkIn = [&](const RECT& r) {
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(width, list.ItemHeight);
        list.OnDrawItem(list, picture.Canvas().Handle(), 0, rect, false);
        int ink = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (picture.Canvas().Pixel(x, y) != GetSysColor(COLOR_WINDOW)) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(layout.Heading), 0) << "the heading";
    EXPECT_GT(inkIn(layout.Preview), 0) << "the preview";
    const auto renderer = BoardShell().DrawListPreview;
    BoardShell().DrawListPreview = nullptr;
    EXPECT_EQ(inkIn(layout.Preview), 0) << "the preview comes from the renderer";
    BoardShell().DrawListPreview = renderer;
}

// An outline list of nine numbered levels, its first level in use.
struct TOutlineListFixture : TControlBoardFixture {
    const char* Text() const override {
        static const std::string rtf = [] {
            std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}{\\*\\listtable{\\list\\listtemplateid9";
            for (int level = 0; level < 9; ++level)
                text += "{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext\\'02\\'0" + std::to_string(level) +
                        ".;}{\\levelnumbers\\'01;}\\fi-360\\li" + std::to_string(720 * (level + 1)) + "}";
            return text + "\\listid9}}{\\*\\listoverridetable{\\listoverride\\listid9\\listoverridecount0\\ls1}}"
                          "\\f0\\fs24\\pard\\ls1\\ilvl0\\fi-360\\li720 first\\par\\pard\\ls1\\ilvl1\\fi-360\\li1440 second\\par}";
        }();
        return rtf.c_str();
    }
};

// A row whose preview shows fewer levels than its list has gets the main
// window's "Full preview" button in its bottom-right corner while the
// pointer rests on it; the button opens the list at full size over the
// row's preview, taller than the row.
TEST_F(TOutlineListFixture, ACrampedListPreviewOpensAtFullSizeFromItsButton) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    TBoardListBox& list = page.List();
    ASSERT_EQ(Texts(list), std::vector<std::string>{"List 1 (outline)"});
    const RECT item = list.ItemRect(0);
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(item.right, item.bottom);
    list.OnDrawItem(list, picture.Canvas().Handle(), 0, item, false);
    const TListsPanel::TPreviewRow layout = TListsPanel::RowLayout(item);
    const POINT inside = list.ClientToScreen(POINT{item.left + 20, (item.top + item.bottom) / 2});
    TListPreviewSource::THit hit;
    ASSERT_TRUE(page.FullPreviewHit(inside, hit)) << "nine levels do not fit a row";
    const POINT corner = list.ClientToScreen(POINT{item.right, item.bottom});
    EXPECT_EQ(hit.Button.x, corner.x - ScaleByDpi(34));
    EXPECT_EQ(hit.Button.y, corner.y - ScaleByDpi(34));
    const POINT origin = list.ClientToScreen(POINT{layout.Preview.left, layout.Preview.top});
    EXPECT_EQ(hit.Item.left, origin.x);
    EXPECT_EQ(hit.Item.top, origin.y);
    EXPECT_GT(hit.Item.bottom - hit.Item.top, layout.Preview.bottom - layout.Preview.top) << "all nine levels";
    const POINT below = list.ClientToScreen(POINT{item.left + 20, item.bottom + 5});
    EXPECT_FALSE(page.FullPreviewHit(below, hit)) << "no row there";

    SetCursorPos(inside.x, inside.y);
    main.Idle();
    ASSERT_NE(main.ListPreviewButton(), nullptr);
    ASSERT_TRUE(main.ListPreviewButton()->Showing()) << "the pointer on the row shows the button";
    main.ListPreviewButton()->OpenFullPreview();
    ASSERT_NE(TFullListPreviewForm::Current(), nullptr);
    EXPECT_GT(TFullListPreviewForm::Current()->Height(), list.ItemHeight) << "the full preview is taller than the row";
    TFullListPreviewForm::Current()->Close();
    Pump();
}

// The Lists page's commands act on the list highlighted there: "Remove"
// takes it off its paragraphs, "Include" puts the selection in it (then
// unavailable there), "Use ... template" gives the selection a list of its
// own made from it (unavailable with the whole list selected); each is one
// undoable step.
TEST_F(TListedFixture, TheListsPagesCommandsRemoveIncludeAndCopyTheHighlightedList) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    TCommandManager& manager = GetCommandManager();
    const auto listOf = [&](Integer par) { return doc->Par(par)->Format[psList]; };
    const Integer numbered = listOf(0);
    const Integer bulleted = listOf(3);
    const auto highlight = [&](Integer caretPar, int row) {
        doc->SetCaretAt(caretPar, 1, -1, 0);
        Refresh();
        page.List().SelectRow(row);
    };

    highlight(2, -1);
    for (Integer id : {9331, 9333, 9334, 9335}) EXPECT_FALSE(manager.IsEnabled(id)) << id << ": no list highlighted";
    EXPECT_TRUE(manager.IsEnabled(9332)) << "a new list needs only the page";

    highlight(2, 1);
    ASSERT_TRUE(manager.IsEnabled(9335));
    manager.Execute(9335);
    EXPECT_EQ(listOf(3), 0) << "the bulleted item left its list";
    doc->Undo(true);
    EXPECT_EQ(listOf(3), bulleted);

    highlight(2, 0);
    ASSERT_TRUE(manager.IsEnabled(9331));
    manager.Execute(9331);
    EXPECT_EQ(listOf(2), numbered) << "the plain paragraph joined the numbered list";
    highlight(2, 0);
    EXPECT_FALSE(manager.IsEnabled(9331)) << "the selection is in the list already";
    doc->Undo(true);
    EXPECT_EQ(listOf(2), 0);

    highlight(3, 0);
    ASSERT_TRUE(manager.IsEnabled(9333));
    manager.Execute(9333);
    const Integer copy = listOf(3);
    EXPECT_NE(copy, numbered) << "a list of its own";
    EXPECT_NE(copy, bulleted);
    const TAutoList* made = doc->Objects.FindAs<TAutoList>(Cardinal(copy));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->SameAs(*doc->Objects.FindAs<TAutoList>(Cardinal(numbered)), 0)) << "made from the numbered list";
    EXPECT_EQ(listOf(0), numbered);
    doc->Undo(true);
    EXPECT_EQ(listOf(3), bulleted);

    doc->Select(0, 0, 1, doc->GetParLength(1), slNoUIUpdate);
    Refresh();
    page.List().SelectRow(0);
    EXPECT_FALSE(manager.IsEnabled(9333)) << "every item of the list is selected";
}

// "Edit highlighted list format" changes the highlighted list itself;
// "Specify list formatting ... (new list)" starts from the gallery's
// default list of the highlighted list's kind and puts the result on the
// selection as a new list. Cancelled, neither changes anything.
TEST_F(TListedFixture, TheListsPagesFormatDialogsEditTheHighlightedListOrMakeANewOne) {
    ShowPage(board::pgLists);
    auto& page = dynamic_cast<TListsPanel&>(*main.ControlBoard()->Page(board::pgLists));
    TCommandManager& manager = GetCommandManager();
    const Integer numbered = doc->Par(0)->Format[psList];
    const TAutoList* list = doc->Objects.FindAs<TAutoList>(Cardinal(numbered));
    ASSERT_NE(list, nullptr);
    const auto answer = [](const char* caption, int result, Integer start, const TAutoList* opensOn) {
        OnNextModalForm([=](HWND wnd) {
            auto* form = dynamic_cast<TListForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Caption(), caption);
            ASSERT_NE(form->Current(), nullptr);
            if (opensOn) {
                EXPECT_TRUE(form->Current()->SameAs(*opensOn, 0));
            }
            form->StartAtUpDnEdt.SetValue(start);
        });
        QueueModalAnswer(result);
    };
    doc->SetCaretAt(2, 1, -1, 0);
    Refresh();
    page.List().SelectRow(0);

    const Integer start = list->Levels[0].Start;
    ASSERT_NE(start, 9);
    answer("Edit List Format", 2, 9, nullptr);
    manager.Execute(9334);
    EXPECT_EQ(list->Levels[0].Start, start) << "cancelled";
    answer("Edit List Format", 1, 9, nullptr);
    manager.Execute(9334);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(doc->Par(0)->Format[psList], numbered) << "the list itself changed";
    EXPECT_EQ(list->Levels[0].Start, 9);

    LoadListGallery();
    page.List().SelectRow(0);
    answer("New List Format", 2, 4, GetListGallery().DefaultEntry(1));
    manager.Execute(9332);
    EXPECT_EQ(doc->Par(2)->Format[psList], 0) << "cancelled";
    page.List().SelectRow(0);
    answer("New List Format", 1, 4, GetListGallery().DefaultEntry(1));
    manager.Execute(9332);
    EXPECT_FALSE(HasModalAnswer());
    const TAutoList* made = doc->Objects.FindAs<TAutoList>(Cardinal(doc->Par(2)->Format[psList]));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, list);
    EXPECT_EQ(made->GetListKind(), 1) << "numbered, as the highlighted list";
    EXPECT_EQ(made->Levels[0].Start, 4);
}

TEST_F(TControlBoardFixture, ADocumentWithoutBookmarksShowsTheirPlaceholderInADisabledList) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"<No bookmark in document>"}));
    EXPECT_FALSE(page.List().Enabled());
    DoubleClickRow(page.List(), 0);
    EXPECT_EQ(doc->Caret.Par, 0) << "the placeholder goes nowhere";
}

TEST_F(TControlBoardPagesFixture, TheStylesPageShowsTheCaretsStyleAndAppliesTheChosenOne) {
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    const std::vector<std::string> names = Texts(page.List());
    std::vector<std::string> folded = names;
    for (std::string& n : folded) std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(std::is_sorted(folded.begin(), folded.end())) << "by name";
    const auto quote = std::find(names.begin(), names.end(), "Quote");
    ASSERT_NE(quote, names.end());
    const auto normal = std::find(names.begin(), names.end(), "Normal");
    ASSERT_NE(normal, names.end());
    EXPECT_EQ(page.List().ItemIndex(), normal - names.begin()) << "the caret's paragraph is Normal";

    doc->Select(0, 0, 1, 3, 0);
    Refresh();
    DoubleClickRow(page.List(), static_cast<int>(quote - names.begin()));
    Refresh();
    const Integer style = doc->Par(0)->Format[psStyle];
    ASSERT_GE(style, 0);
    EXPECT_EQ(doc->Styles->Get(style)->DisplayName, "Quote");
    EXPECT_EQ(doc->Par(1)->Format[psStyle], style) << "every selected paragraph";
    EXPECT_NE(doc->Par(2)->Format[psStyle], style) << "only the selection";
    EXPECT_EQ(page.List().ItemIndex(), quote - names.begin());
}

// With "Popup descriptions" ticked under the list the style under the
// pointer describes its formats in a hint; unticked, no hint shows.
TEST_F(TControlBoardPagesFixture, TheStylesPagesPopupDescriptionsDescribeTheStyleUnderThePointer) {
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    TBoardListBox& list = page.List();
    const std::vector<std::string> names = Texts(list);
    const int quote = static_cast<int>(std::find(names.begin(), names.end(), "Quote") - names.begin());
    ASSERT_LT(quote, static_cast<int>(names.size()));
    list.SelectRow(quote);
    const auto hintOfRow = [&](int row) {
        THintInfo info;
        info.CursorPos = POINT{5, (row - list.TopIndex()) * list.ItemHeight + 2};
        return list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0 ? WideToUtf8(info.HintStr)
                                                                                   : AnsiString();
    };
    page.DescriptionsBox.SetChecked(false);
    EXPECT_EQ(hintOfRow(quote), "");
    EXPECT_EQ(Options.Internal.Flags & StylePopupDescriptionsFlag, 0);
    page.DescriptionsBox.SetChecked(true);
    EXPECT_NE(Options.Internal.Flags & StylePopupDescriptionsFlag, 0);
    const Integer style = static_cast<Integer>(list.RowData()[std::size_t(quote)].Object);
    EXPECT_EQ(hintOfRow(quote), doc->Styles->Get(style)->GetDescription(true));
    EXPECT_FALSE(hintOfRow(quote).empty());
    // A style's hot key ends its description.
    doc->Styles->Get(style)->HotKey = MakeKeyCode(hkCtrl | hkAlt, 'Q');
    EXPECT_EQ(hintOfRow(quote), doc->Styles->Get(style)->GetDescription(true) + " (Ctrl+Alt+Q)");
    EXPECT_GT(page.DescriptionsBox.Top(), list.Top() + list.Height()) << "the box under the list";
    EXPECT_LE(page.DescriptionsBox.Top() + page.DescriptionsBox.Height(), page.Height());
    page.DescriptionsBox.SetChecked(false);
}

// "tree" shows the styles under their bases; Left folds the derived
// styles of the chosen one away, Right brings them back; "list" sorts them
// by name again.
TEST_F(TControlBoardPagesFixture, TheStylesPageShowsTheTreeOfBaseStylesAndFoldsIt) {
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    const Integer quote = doc->Styles->IndexOfDisplayName("Quote");
    ASSERT_GE(quote, 0);
    doc->Styles->Get(quote)->BaseStyle = 0;
    auto aside = std::make_unique<TStyle>(doc->Styles.get());
    aside->StoredName = aside->DisplayName = "Aside";
    aside->BaseStyle = -1;
    doc->Styles->Add(std::move(aside));
    page.TreeBtn.Perform(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    page.TreeBtn.Perform(WM_LBUTTONUP, 0, 0);
    Refresh();
    EXPECT_EQ(Options.Internal.Flags & StylesAsListFlag, 0);
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Aside", "Normal", "Quote"}));

    page.HighlightStyle(0);
    Refresh();
    ASSERT_EQ(page.SelectedStyle(), 0);
    page.List().Perform(WM_KEYDOWN, VK_LEFT, 0);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Aside", "Normal"})) << "Quote folded under Normal";
    page.List().Perform(WM_KEYDOWN, VK_RIGHT, 0);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Aside", "Normal", "Quote"}));

    page.ListBtn.Perform(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    page.ListBtn.Perform(WM_LBUTTONUP, 0, 0);
    Refresh();
    EXPECT_NE(Options.Internal.Flags & StylesAsListFlag, 0);
}

// Normal, Quote based on it and Strong based on Quote.
struct TStyleTreeFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
               "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\i Quote;}{\\s2\\sbasedon1\\b Strong;}}\\f0\\fs24"
               "\\pard\\s2 Bold words.\\par}";
    }
    Integer StyleIndex(const char* name) const { return doc->Styles->IndexOfDisplayName(name); }
    Integer BaseOf(const char* name) const { return doc->Styles->Get(StyleIndex(name))->BaseStyle; }
};

// In the tree a style dragged onto another is based on it in one undoable
// step; the style itself, its base and the styles derived from it refuse
// the drop, and the right button cancels the drag.
TEST_F(TStyleTreeFixture, AStyleDraggedOntoAnotherInTheTreeIsBasedOnIt) {
    Options.Internal.Flags &= ~StylesAsListFlag;
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    TBoardListBox& list = page.List();
    ASSERT_GE(StyleIndex("Strong"), 0);
    ASSERT_EQ(BaseOf("Strong"), StyleIndex("Quote"));
    ASSERT_EQ(BaseOf("Quote"), StyleIndex("Normal"));
    const auto rowY = [&](const char* name) {
        const std::vector<std::string> rows = Texts(list);
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
        EXPECT_LT(row, static_cast<int>(rows.size())) << name;
        return (row - list.TopIndex()) * list.ItemHeight + list.ItemHeight / 2;
    };
    const auto startDrag = [&](const char* from) {
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(30, rowY(from)));
        list.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(31, rowY(from)));
        EXPECT_TRUE(list.DraggingRow());
    };
    const auto drag = [&](const char* from, const char* to) {
        startDrag(from);
        list.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(30, rowY(to)));
        list.Perform(WM_LBUTTONUP, 0, At(30, rowY(to)));
        EXPECT_FALSE(list.DraggingRow());
        Refresh();
    };
    const Integer steps = doc->UndoHistory.Count();
    struct Refused {
        const char* From;
        const char* To;
        const char* Why;
    };
    for (const Refused& c : {Refused{"Quote", "Strong", "a style derived from it"}, Refused{"Quote", "Normal", "its base"},
                             Refused{"Strong", "Strong", "itself"}}) {
        drag(c.From, c.To);
        EXPECT_EQ(BaseOf("Quote"), StyleIndex("Normal")) << c.Why;
        EXPECT_EQ(BaseOf("Strong"), StyleIndex("Quote")) << c.Why;
        EXPECT_EQ(doc->UndoHistory.Count(), steps) << c.Why;
    }

    startDrag("Strong");
    list.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(30, rowY("Normal")));
    list.Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(30, rowY("Normal")));
    EXPECT_FALSE(list.DraggingRow()) << "the right button cancels";
    list.Perform(WM_LBUTTONUP, 0, At(30, rowY("Normal")));
    Refresh();
    EXPECT_EQ(BaseOf("Strong"), StyleIndex("Quote"));

    drag("Strong", "Normal");
    EXPECT_EQ(BaseOf("Strong"), StyleIndex("Normal"));
    EXPECT_EQ(doc->UndoHistory.Count(), steps + 1) << "one step";
    EXPECT_EQ(page.SelectedStyle(), StyleIndex("Strong")) << "the dragged style is the current one";
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(BaseOf("Strong"), StyleIndex("Quote"));
}

// Normal, a style indented an inch, one indented ten inches, a numbered
// one whose first line starts at the margin, and styles of 72, 14, 2 and 4
// points whose names reach as high and as low.
struct TIndentedStylesFixture : TControlBoardFixture {
    // The samples are laid out in the document's fonts from the start.
    TFontsInUse fontsInUse;
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
               "{\\*\\listtable{\\list\\listtemplateid7\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
               "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
               "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
               "{\\stylesheet{\\s0 Normal;}{\\s1\\li1440 Inch;}{\\s2\\li14400 Far;}{\\s3\\ls1\\fi-1440\\li1440 Numbered;}"
               "{\\s4\\fs144 Big;}{\\s5\\fs28 Bog;}{\\s6\\fs4 Bag;}{\\s7\\fs8 Bug;}}"
               "\\f0\\fs24\\pard Text.\\par}";
    }
};

// Each row of the list is the first line of a paragraph in its style, laid
// out by the document: it stands at its style's first-line indent, but never
// further right than 80 % of the row; a numbered style's line starts with
// its label; the size is kept between 4 and 14 points; the chosen row is
// framed in blue.
TEST_F(TIndentedStylesFixture, TheStyleSamplesAreLinesOfTheirStyles) {
    Options.Internal.Flags |= StylesAsListFlag;
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    TBoardListBox& list = page.List();
    EXPECT_EQ(list.ItemHeight, ScaleByDpi(34));
    const int width = list.Width();
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    struct TInk {
        int Left = -1, Top = -1, Bottom = -1;
    };
    const auto draw = [&](const char* name, bool selected, TBitmap& picture) {
        const std::vector<std::string> rows = Texts(list);
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
        EXPECT_LT(row, static_cast<int>(rows.size())) << name;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(width, list.ItemHeight);
        list.OnDrawItem(list, picture.Canvas().Handle(), row, RECT{0, 0, width, list.ItemHeight}, selected);
    };
    // Where the sample inks the row inside its frames.
    const auto inkOf = [&](const char* name) {
        TBitmap picture;
        draw(name, false, picture);
        TInk ink;
        ink.Left = width;
        for (int y = 2; y < list.ItemHeight - 2; ++y) {
            for (int x = 2; x < width - 2; ++x) {
                if (picture.Canvas().Pixel(x, y) == back) continue;
                ink.Left = std::min(ink.Left, x);
                if (ink.Top < 0) ink.Top = y;
                ink.Bottom = y;
            }
        }
        return ink;
    };
    const TInk normalInk = inkOf("Normal");
    EXPECT_GT(normalInk.Bottom - normalInk.Top, ScaleByDpi(8)) << "the name in its 12-point font";
    const int normal = normalInk.Left;
    ASSERT_LT(normal, width / 4);
    EXPECT_NEAR(inkOf("Inch").Left - normal, ScaleByDpi(96), 3) << "an inch to the right";
    const int far = inkOf("Far").Left;
    EXPECT_LT(far, width);
    EXPECT_LE(far, width * 4 / 5 + ScaleByDpi(10) + 2) << "no further than 80 % of the row";
    EXPECT_GT(far, width * 4 / 5 - ScaleByDpi(4)) << "but up to there";
    ASSERT_TRUE(doc->Styles->Get(doc->Styles->IndexOfDisplayName("Numbered"))->HasList());
    EXPECT_NEAR(inkOf("Numbered").Left, normal, 2) << "the label at the margin";
    struct TClamped {
        const char* Style;
        const char* SameAs;
        const char* Why;
    };
    for (const TClamped& c : {TClamped{"Big", "Bog", "72 points show as 14"}, TClamped{"Bag", "Bug", "2 points as 4"}}) {
        const TInk a = inkOf(c.Style);
        const TInk b = inkOf(c.SameAs);
        ASSERT_GE(a.Top, 0) << c.Style;
        EXPECT_NEAR(a.Bottom - a.Top, b.Bottom - b.Top, 1) << c.Why;
    }

    TBitmap selected;
    draw("Normal", true, selected);
    EXPECT_EQ(selected.Canvas().Pixel(width / 2, 1), RGB(0, 0, 255)) << "the chosen row's inner frame";
    TBitmap plain;
    draw("Normal", false, plain);
    EXPECT_EQ(plain.Canvas().Pixel(width / 2, 1), RGB(240, 240, 240));
    EXPECT_EQ(plain.Canvas().Pixel(width / 2, list.ItemHeight - 2), RGB(240, 240, 240));
    Options.Internal.Flags &= ~StylesAsListFlag;
}

// The page's commands act on the chosen style: 9620 selects every
// paragraph of it and 9610 deletes it in one undoable step.
TEST_F(TControlBoardPagesFixture, TheStylesPageCommandsSelectUpdateAndDeleteTheChosenStyle) {
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    const Integer quote = doc->Styles->IndexOfDisplayName("Quote");
    ASSERT_GE(quote, 0);

    // The second and third paragraphs take Quote from the page.
    doc->Select(1, 0, 2, 3, 0);
    Refresh();
    const std::vector<std::string> names = Texts(page.List());
    const int quoteRow = static_cast<int>(std::find(names.begin(), names.end(), "Quote") - names.begin());
    DoubleClickRow(page.List(), quoteRow);
    Refresh();
    ASSERT_EQ(doc->Par(2)->Format[psStyle], quote);
    EXPECT_EQ(page.SelectedStyle(), quote);
    for (Integer id : {9601, 9609, 9610, 9615, 9620}) EXPECT_TRUE(GetCommandManager().IsEnabled(id)) << id;

    doc->SetCaretAt(0, 0, -1, 0);
    page.HighlightStyle(quote);
    Refresh();
    GetCommandManager().Execute(9620);
    Refresh();
    ASSERT_GE(doc->Selection->GetCount(), 1);
    const TDocRange& first = *doc->Selection->GetItem(0);
    const TDocRange& last = *doc->Selection->GetItem(doc->Selection->GetCount() - 1);
    EXPECT_EQ(first.Start.Par, 1) << "from the start of the first Quote paragraph";
    EXPECT_EQ(first.Start.Offset, 0);
    EXPECT_EQ(last.End.Par, 2) << "to the end of the last";
    EXPECT_EQ(last.End.Offset, doc->GetParLength(2));

    // Deleting Quote gives its paragraphs the base style back.
    page.HighlightStyle(quote);
    Refresh();
    QueueModalAnswer(6);
    GetCommandManager().Execute(9610);
    Refresh();
    EXPECT_LT(doc->Styles->IndexOfDisplayName("Quote"), 0);
    EXPECT_NE(doc->Par(1)->Format[psStyle], quote);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(doc->Styles->IndexOfDisplayName("Quote"), quote) << "one undoable step";
}

TEST_F(TControlBoardFixture, TheSelectionPageListsTheRangesAndTheLockedFragmentsAndGoesToOne) {
    ShowPage(board::pgSelection);
    auto& page = dynamic_cast<TSelPanel&>(*main.ControlBoard()->Page(board::pgSelection));
    EXPECT_EQ(page.Caption(), "<No selected fragments>");
    EXPECT_FALSE(page.List().Visible());

    doc->Select(1, 0, 1, 4, 0);
    doc->StoreSelectionBase();
    doc->Select(3, 5, 3, 200, slAdd);
    doc->StoreSelectionBase();
    doc->Select(7, 0, 8, 3, slAdd);
    doc->SelectionChanged();
    Refresh();
    EXPECT_EQ(page.Caption(), "Selected fragments (3):");
    EXPECT_TRUE(page.List().Visible());
    EXPECT_EQ(Texts(page.List()),
              (std::vector<std::string>{"1. Body", "2. of one point one.", "3. Body of two."}))
        << "each range's text within its first paragraph";

    DoubleClickRow(page.List(), 1);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 3);
    EXPECT_EQ(doc->Caret.Offset, 5);
    EXPECT_EQ(doc->Selection->GetCount(), 3) << "the selection stays";

    // Locked, the fragments are listed and a chosen row is what the
    // locked-fragment commands act on.
    doc->PerformOperation(otLockSelection, {nullptr});
    Refresh();
    EXPECT_EQ(page.Caption(), "Locked fragments (3):");
    const LPARAM at = At(5, page.List().ItemHeight * 2 + 3);
    page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(HighlightedLockRows(*doc), (std::vector<Integer>{2}));
    ASSERT_EQ(HighlightedLockedFragments(*doc).size(), 1u);
    EXPECT_EQ(HighlightedLockedFragments(*doc)[0]->Range.Start.Par, 7);
}

// Pointing at a row shows its range alone as a passing selection; a double
// click then goes to the range with the whole selection kept. Locked
// fragments' rows are chosen several at once, and the commands act on all.
TEST_F(TControlBoardFixture, TheSelectionPagePreviewsARowsRangeAndChoosesSeveralLockedFragments) {
    ShowPage(board::pgSelection);
    auto& page = dynamic_cast<TSelPanel&>(*main.ControlBoard()->Page(board::pgSelection));
    TBoardListBox& list = page.List();
    doc->Select(1, 0, 1, 4, 0);
    doc->StoreSelectionBase();
    doc->Select(3, 5, 3, 200, slAdd);
    doc->StoreSelectionBase();
    doc->Select(7, 0, 8, 3, slAdd);
    doc->SelectionChanged();
    Refresh();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.MultiSelect) << "the selection's ranges one at a time";

    Options.View.Flags &= ~0x200;
    PointAtRow(list, 1);
    EXPECT_FALSE(doc->PreviewActive) << "no preview with the option off";
    Options.View.Flags |= 0x200;
    PointAtRow(list, 1);
    ASSERT_TRUE(doc->PreviewActive);
    ASSERT_EQ(doc->SelectionPreview[0]->GetCount(), 1);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Par, 3);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Offset, 5);
    PointAtRow(list, 2);
    ASSERT_TRUE(doc->PreviewActive);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Par, 7) << "each row its own range";
    PointAtRow(list, 6);
    EXPECT_FALSE(doc->PreviewActive) << "below the rows";
    PointAtRow(list, 0);
    ASSERT_TRUE(doc->PreviewActive);
    list.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive) << "leaving the list";
    EXPECT_EQ(doc->Selection->GetCount(), 3) << "the real selection is back";

    PointAtRow(list, 1);
    ASSERT_TRUE(doc->PreviewActive);
    DoubleClickRow(list, 1);
    Refresh();
    EXPECT_FALSE(doc->PreviewActive);
    EXPECT_EQ(doc->Caret.Par, 3);
    EXPECT_EQ(doc->Caret.Offset, 5);
    EXPECT_EQ(doc->Selection->GetCount(), 3) << "going to a previewed row keeps the whole selection";

    // Locked, Ctrl+click adds a row to the chosen ones; they stay chosen
    // through the refreshes and Copy Locked Fragment takes both.
    doc->PerformOperation(otLockSelection, {nullptr});
    Refresh();
    EXPECT_TRUE(list.MultiSelect);
    const auto click = [&](int row, WPARAM keys) {
        const LPARAM at = At(5, row * list.ItemHeight + list.ItemHeight / 2);
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        list.Perform(WM_LBUTTONUP, keys, at);
    };
    click(0, 0);
    click(2, MK_CONTROL);
    Refresh();
    EXPECT_EQ(HighlightedLockRows(*doc), (std::vector<Integer>{0, 2}));
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_TRUE(list.Selected(2));
    GetCommandManager().Execute(5352);
    Refresh();
    EXPECT_EQ(page.Caption(), "Locked fragments (1):") << "both chosen fragments unlocked at once";
}

// Two sections, index entries with switches.
const char* SectionedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard First {\\field{\\*\\fldinst XE \"Apple\" \\\\b}{\\fldrslt }}part.\\par"
    "\\pard Still first.\\sect"
    "\\pard Second {\\field{\\*\\fldinst XE \"Pear\" \\\\t \"see Apple\"}{\\fldrslt }}part.\\par"
    "\\pard Last line.\\par}";

struct TSectionedFixture : TControlBoardFixture {
    const char* Text() const override { return SectionedRtf; }
};

TEST_F(TSectionedFixture, TheSectionsPageListsTheSectionsAndGoesToOne) {
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Section 1", "Section 2"}));
    EXPECT_EQ(page.List().ItemIndex(), 0);
    doc->SetCaretAt(3, 2, -1, 0);
    Refresh();
    EXPECT_EQ(page.List().ItemIndex(), 1) << "the caret's section";
    DoubleClickRow(page.List(), 0);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 0);
}

// The Sections page's commands act on the section highlighted there:
// Select selects it, Go to section takes the caret to its start (or keeps
// a caret inside it), Merge previous joins it with the one before, as one
// undoable step; Merge next is off on the last section. (All of them
// stayed grey.)
TEST_F(TSectionedFixture, TheSectionsPageCommandsActOnTheHighlightedSection) {
    doc->SetCaretAt(0, 2, -1, 0);
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    const LPARAM second = At(5, page.List().ItemHeight + page.List().ItemHeight / 2);
    page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, second);
    page.List().Perform(WM_LBUTTONUP, 0, second);
    Refresh();
    ASSERT_EQ(page.List().ItemIndex(), 1) << "the second section picked";
    TCommandManager& commands = GetCommandManager();
    for (const Integer id : {15660, 15661, 15662, 15675}) EXPECT_TRUE(commands.IsEnabled(id)) << id;
    EXPECT_FALSE(commands.IsEnabled(15663)) << "no section after the last";

    commands.Execute(15661);
    ASSERT_TRUE(doc->HasSelection());
    const TDocRange selected = *doc->Selection->GetItem(0);
    EXPECT_EQ(selected.Start.Par, 2);
    EXPECT_EQ(selected.Start.Offset, 0);
    EXPECT_EQ(selected.End.Par, 3);
    doc->Deselect(0);
    doc->SetCaretAt(3, 4, -1, 0);
    commands.Execute(15660);
    EXPECT_EQ(doc->Caret.Par, 3) << "a caret inside the section stays";
    EXPECT_EQ(doc->Caret.Offset, 4);
    commands.Execute(15675);
    EXPECT_EQ(doc->Caret.Par, 2);
    EXPECT_EQ(doc->Caret.Offset, 0);

    commands.Execute(15662);
    Refresh();
    EXPECT_EQ(doc->Sections.Count(), 1);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(doc->Sections.Count(), 2);
}

// "Section properties" on a section break shows the hidden board on the
// Sections page with the caret's section current, though another was
// picked there before.
TEST_F(TSectionedFixture, SectionPropertiesShowsTheCaretsSectionOnTheSectionsPage) {
    doc->SetCaretAt(1, 2, -1, 0);
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    const LPARAM second = At(5, page.List().ItemHeight + page.List().ItemHeight / 2);
    page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, second);
    page.List().Perform(WM_LBUTTONUP, 0, second);
    Refresh();
    ASSERT_EQ(page.List().ItemIndex(), 1) << "the second section picked";
    ShowPage(board::pgHeadings);
    GetCommandManager().Execute(6500);
    Refresh();
    ASSERT_FALSE(main.ControlBoard()->Visible());

    ASSERT_TRUE(GetCommandManager().IsEnabled(15643));
    GetCommandManager().Execute(15643);
    Refresh();
    EXPECT_TRUE(main.ControlBoard()->Visible());
    EXPECT_EQ(Options.View.ControlBoardTab, board::pgSections);
    EXPECT_EQ(page.List().ItemIndex(), 0) << "the caret's section";
}

// The Sections page's report on its current section, through the page.
struct TSectionReportFixture : TSectionedFixture {
    void SetUp() override {
        TSectionedFixture::SetUp();
        Options.Internal.SectManPropCategories = 0xFF;
        Options.General.Measurements = 0;
        ShowPage(board::pgSections);
    }
    TSectionPanel& Page() { return dynamic_cast<TSectionPanel&>(*main.ControlBoard()->Page(board::pgSections)); }
    std::string Report() {
        Refresh();
        return WideToUtf8(Page().Box().Text);
    }
    static bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
    TSection& Section(int i) { return *doc->SectionIndex[i]; }
};

TEST_F(TSectionReportFixture, TheReportTellsTheCurrentSectionsBreaksPagesAndNotes) {
    const std::string first = Report();
    EXPECT_TRUE(Has(first, "Breaks")) << first;
    EXPECT_TRUE(Has(first, "Next page section break\001 after.")) << first;
    EXPECT_FALSE(Has(first, "before.")) << "the first section has no break before it";
    EXPECT_TRUE(Has(first, "Paper format: US Letter, 8 1/2 x 11 in, portrait orientation.")) << first;
    EXPECT_TRUE(Has(first, "Margins: left 2.54 cm, top 2.54 cm")) << first;
    EXPECT_TRUE(Has(first, "1 column.")) << first;
    EXPECT_TRUE(Has(first, "No line numbers.")) << first;
    EXPECT_TRUE(Has(first, "No own Odd Page header.")) << first;
    EXPECT_FALSE(Has(first, "use headers and footers of previous section")) << first;
    EXPECT_TRUE(Has(first, "Footnote location: bottom of page; number format: 1, 2, 3, 4, ...")) << first;

    // The second section, picked by its link; then what its settings say.
    Page().LinkClicked(sectionlink::SectionBase + 2);
    struct Case {
        const char* What;
        std::function<void(TSection&)> Change;
        const char* Part;
    };
    const Case cases[] = {
        {"the break before it", [](TSection&) {}, "Next page section break\001 before."},
        {"a custom paper", [](TSection& s) { s.PageParams.PageWidth = 7000; s.PageParams.PageHeight = 9000; },
         "custom, 12.35 x 15.88 cm"},
        {"line numbers at an automatic distance",
         [](TSection& s) { s.PageParams.LineNumberCountBy = 5; s.PageParams.LineNumberDistance = 0; },
         "Start at: 1; distance from text: Auto; count by: 5; restart numbering each page."},
        {"columns of their own widths", [](TSection& s) { s.Format.ColumnCount = 2; s.Format.EqualColumns = 0; },
         "2 columns; columns can have different widths."},
        {"page numbers restarting in Roman", [](TSection& s) { s.PageNumberFormat = pnUpperRoman; s.PageNumberStart = 4; },
         "Default number format: I, II, III, IV, V, ...; numbering starts at IV."},
        {"footnotes marked with symbols",
         [](TSection& s) { s.Footnotes.NumberFormat = nfSymbols; s.Footnotes.StartNumber = 2; },
         "number format: *, †, ‡, §, ...; footnote numbering starts at: †;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change(Section(1));
        const std::string report = Report();
        EXPECT_EQ(Page().List().ItemIndex(), 1);
        EXPECT_TRUE(Has(report, c.Part)) << report;
    }
    // A category heading folds its category in every report.
    Page().LinkClicked(1);
    EXPECT_FALSE(Has(Report(), "Paper format:"));
    EXPECT_EQ(Options.Internal.SectManPropCategories & 2, 0);
}

// A right click on the report opens its menu; Collapse All folds every
// category of the report and Expand All opens them again.
TEST_F(TSectionReportFixture, TheReportsMenuExpandsOrCollapsesAllItsCategories) {
    std::string shown;
    const auto savedMenu = BoardShell().ShowMenu;
    BoardShell().ShowMenu = [&](const char* menu, POINT) { shown = menu; };
    Page().Box().Perform(WM_RBUTTONUP, 0, LPARAM((10 << 16) | 10));
    BoardShell().ShowMenu = savedMenu;
    EXPECT_EQ(shown, "HYPERBOX");

    ASSERT_TRUE(GetCommandManager().IsEnabled(6591));
    GetCommandManager().Execute(6591);
    const std::string folded = Report();
    EXPECT_EQ(Options.Internal.SectManPropCategories, 0);
    EXPECT_TRUE(Has(folded, "Breaks")) << "the headings stay";
    EXPECT_FALSE(Has(folded, "Paper format:")) << folded;
    EXPECT_FALSE(Has(folded, "No line numbers.")) << folded;

    ASSERT_TRUE(GetCommandManager().IsEnabled(6590));
    GetCommandManager().Execute(6590);
    const std::string open = Report();
    EXPECT_EQ(Options.Internal.SectManPropCategories, 127);
    EXPECT_TRUE(Has(open, "Paper format:")) << open;
    EXPECT_TRUE(Has(open, "No line numbers.")) << open;
}

TEST_F(TSectionReportFixture, AContinuousBreakSharesThePagesAndHeadersOfTheSectionBefore) {
    Section(0).Format.BreakKind = sbContinuous;
    Page().LinkClicked(sectionlink::SectionBase + 2);
    const std::string second = Report();
    EXPECT_TRUE(Has(second, "Continuous section break\001 before.")) << second;
    EXPECT_TRUE(Has(second, "The document pages of Section 2 use headers and footers of previous section")) << second;
    EXPECT_TRUE(Has(second, "The above settings are those of Section 2.")) << second;
}

TEST_F(TControlBoardFixture, TheReportOnTheOnlySectionHasNoBreaks) {
    Options.Internal.SectManPropCategories = 0xFF;
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TSectionPanel&>(*main.ControlBoard()->Page(board::pgSections));
    const std::string report = WideToUtf8(page.Box().Text);
    EXPECT_EQ(report.find("Breaks"), std::string::npos) << report;
    EXPECT_NE(report.find("Page Settings"), std::string::npos) << report;
}

// The break links put the caret on the break and offer the break kinds:
// the one chosen ends the section before (or this one).
TEST_F(TSectionReportFixture, TheBreakLinksChangeTheKindOfTheBreak) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    QueueModalAnswer(15653);  // "&Odd Page"
    Page().LinkClicked(sectionlink::BreakBefore);
    Refresh();
    EXPECT_EQ(Section(0).Format.BreakKind, sbOddPage);
    EXPECT_EQ(doc->Caret.Par, Section(0).LastPar);
    EXPECT_TRUE(Has(Report(), "Odd page section break\001 before.")) << "the second section stays the page's";
    ClearModalAnswers();
}

// The check boxes switch the section's own page options, one undo step
// each.
TEST_F(TSectionReportFixture, ACheckBoxSwitchesTheSectionsOption) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    ASSERT_EQ(Section(1).PageParams.DifferentFirstPage, 0);
    Page().LinkClicked(sectionlink::DifferentFirstPage);
    Refresh();
    EXPECT_EQ(Section(1).PageParams.DifferentFirstPage, 1);
    EXPECT_EQ(Section(0).PageParams.DifferentFirstPage, 0) << "the first section keeps its own";
    EXPECT_TRUE(Has(Report(), "\001\002" "42\003\t\001 Different header and footer on the first page of Section 2"));
    doc->Undo(true);
    EXPECT_EQ(Section(1).PageParams.DifferentFirstPage, 0);
}

// "Change..." of the margins opens Page Settings on its Margins page for
// the one section: "Apply to" offers "This section" alone, and OK changes
// that section only. The Page Settings command afterwards offers the usual
// choices again.
TEST_F(TSectionReportFixture, TheMarginsLinkChangesTheMarginsOfThatSectionAlone) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    const Integer firstLeft = Section(0).PageParams.LeftMargin;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TPageFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Pages.ActivePageIndex(), psMarginsPage);
        ASSERT_EQ(form->ApplyToCmbBx.Count(), 1);
        EXPECT_EQ(form->ApplyToCmbBx.Item(0), "This section");
        EXPECT_FALSE(form->ApplyToCmbBx.Enabled());
        form->LeftMarginUpDnEdt.SetText("3");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    // A click on the link, as the mouse gives it.
    THyperBox& box = Page().Box();
    const POINT at = PointOverLink(box, sectionlink::Margins);
    ASSERT_GE(at.x, 0) << "the margins link does not show";
    InjectMouseDown(box.Handle(), 0, at.x, at.y);
    InjectMouseUp(box.Handle(), 0, at.x, at.y);
    Refresh();
    EXPECT_EQ(Section(1).PageParams.LeftMargin, 1701);
    EXPECT_EQ(Section(0).PageParams.LeftMargin, firstLeft);
    EXPECT_GE(doc->Caret.Par, Section(1).FirstPar) << "the caret went to the section";
    EXPECT_FALSE(GetCommandManager().SectionOnly);

    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TPageFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_GT(form->ApplyToCmbBx.Count(), 1);
        EXPECT_TRUE(form->ApplyToCmbBx.Enabled());
        form->Buttons->Buttons[1]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(260);
    ClearModalAnswers();
}

// The columns' "Change..." of section 2 opens Columns with "Apply to"
// showing only "This section", disabled; OK gives that section the
// columns. Columns from the menu afterwards offers the usual choices.
TEST_F(TSectionReportFixture, TheColumnsLinkGivesThatSectionAloneItsColumns) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TColumnEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->ApplyToCmbBx.Count(), 1);
        EXPECT_EQ(form->ApplyToCmbBx.Item(0), "This section");
        EXPECT_FALSE(form->ApplyToCmbBx.Enabled());
        form->ColCountUpDnEdt.SetText("2");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    Page().LinkClicked(sectionlink::Columns);
    Refresh();
    EXPECT_EQ(Section(1).Format.ColumnCount, 2);
    EXPECT_LE(Section(0).Format.ColumnCount, 1);
    EXPECT_TRUE(Has(Report(), "2 columns; equal column width."));

    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TColumnEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_GT(form->ApplyToCmbBx.Count(), 1);
        EXPECT_TRUE(form->ApplyToCmbBx.Enabled());
        form->Buttons->Buttons[1]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(15600);
    ClearModalAnswers();
}

// The line numbers' "Change..." runs Line Numbers on the section's own
// numbering; OK numbers that section's lines only, and one undo takes it
// back.
TEST_F(TSectionReportFixture, TheLineNumbersLinkNumbersTheLinesOfThatSectionAlone) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TLineNumForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->EnableChkBx.Checked());
        form->EnableChkBx.SetChecked(true);
        form->ModEdt.SetText("2");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    Page().LinkClicked(sectionlink::LineNumbers);
    Refresh();
    EXPECT_EQ(Section(1).PageParams.LineNumberCountBy, 2);
    EXPECT_EQ(Section(0).PageParams.LineNumberCountBy, 0);
    EXPECT_TRUE(Has(Report(), "count by: 2;"));
    doc->Undo(true);
    EXPECT_EQ(Section(1).PageParams.LineNumberCountBy, 0);
    ClearModalAnswers();
}

// The endnotes' "Change..." opens Footnote & Endnote in its section mode on
// the endnotes: no Insert, no "Apply changes to", "OK" applies to that
// section only.
TEST_F(TSectionReportFixture, TheEndnotesLinkChangesTheNotesOfThatSectionAlone) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    const TNoteSettings firstEndnotes = Section(0).Endnotes;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFootnoteForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->EndRadBtn.Checked());
        EXPECT_FALSE(form->ApplyCmbBx.Visible());
        EXPECT_FALSE(form->ConvertBtn.Visible());
        EXPECT_EQ(form->Buttons->Buttons[0], nullptr) << "no Insert";
        ASSERT_NE(form->Buttons->Buttons[2], nullptr);
        EXPECT_EQ(form->Buttons->Buttons[2]->Caption(), "OK");
        for (int i = 0; i < form->NumFmtCmbBx.Count(); ++i)
            if (form->NumFmtCmbBx.Object(i) == nfUpperLetter) form->NumFmtCmbBx.SetItemIndex(i);
        form->NumFmtCmbBx.OnChange(form->NumFmtCmbBx);
        form->Buttons->Buttons[2]->Click();
    });
    QueueModalAnswer(0);
    Page().LinkClicked(sectionlink::EndnoteOptions);
    Refresh();
    EXPECT_EQ(Section(1).Endnotes.NumberFormat, nfUpperLetter);
    EXPECT_EQ(Section(0).Endnotes, firstEndnotes);
    EXPECT_TRUE(Has(Report(), "number format: A, B, C, D, ..."));
    ClearModalAnswers();
}

// With hover previews on, the section under the pointer shows selected
// until the pointer leaves the list, which puts the caret back; with them
// off a move over the list changes nothing.
TEST_F(TSectionReportFixture, TheSectionUnderThePointerIsPreviewedWithHoverPreviewsOn) {
    constexpr Word HoverPreviews = 0x0200;
    TBoardListBox& list = Page().List();
    const TDocPosition caret = doc->Caret;
    Options.View.Flags = static_cast<Word>(Options.View.Flags & ~HoverPreviews);
    InjectMouseMove(list.Handle(), 5, list.ItemHeight + 3);
    Refresh();
    EXPECT_FALSE(doc->PreviewActive);

    Options.View.Flags = static_cast<Word>(Options.View.Flags | HoverPreviews);
    InjectMouseMove(list.Handle(), 5, list.ItemHeight + 3);
    Refresh();
    ASSERT_TRUE(doc->PreviewActive);
    const TDocRange& shown = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(shown.Start.Par, Section(1).FirstPar);
    EXPECT_EQ(shown.End.Par, Section(1).LastPar);
    list.Perform(CM_MOUSELEAVE, 0, 0);
    Refresh();
    EXPECT_FALSE(doc->PreviewActive);
    EXPECT_EQ(doc->Caret.Par, caret.Par);
}

TEST_F(TSectionReportFixture, AClickedSectionsReportShowsAtOnceWhileItsRowIsPreviewed) {
    constexpr Word HoverPreviews = 0x0200;
    Options.View.Flags = static_cast<Word>(Options.View.Flags | HoverPreviews);
    const std::string first = Report();
    TBoardListBox& list = Page().List();
    InjectMouseMove(list.Handle(), 5, list.ItemHeight + 3);
    Refresh();
    ASSERT_TRUE(doc->PreviewActive) << "the row under the pointer is previewed";
    const LPARAM at = At(5, list.ItemHeight + 3);
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.Perform(WM_LBUTTONUP, 0, at);
    ASSERT_EQ(list.ItemIndex(), 1);
    const std::string second = Report();
    EXPECT_NE(second, first);
    EXPECT_EQ(second, WideToUtf8(BuildSectionReport(*doc, Section(1).Index)));
}

// The header and footer links of section kind k: create, view/edit,
// create own (a copy of the one in use), delete.
Integer HeaderFooterLink(int kind, int action) { return sectionlink::HeaderFooter + 4 * kind + action; }

struct THeaderFooterLinksFixture : TSectionReportFixture {
    // The text of the object's paragraphs, "/" between them; "<none>" when
    // it has none.
    std::string ObjectText(const TField* object) {
        Integer a = 0, b = 0;
        if (!object || !doc->GetHeaderFooterSpan(object, a, b)) return "<none>";
        std::string out;
        for (Integer i = a; i <= b; ++i) {
            const Integer length = doc->GetParLength(i);
            out += (i > a ? "/" : "") + WideToUtf8(doc->GetTextW(TTextPart{i, 0, std::max<Integer>(length - 1, 0)}, 0));
        }
        return out;
    }
    // Types into the header or footer being edited.
    void TypeIntoEdited(const char* text) {
        InjectText(text, doc->Window->Handle());
        ProcessQueuedMessages();
        Refresh();
    }
    // Paints the document window at once, as the next repaint would.
    void Repaint() {
        InvalidateRect(doc->Window->Handle(), nullptr, false);
        UpdateWindow(doc->Window->Handle());
        Refresh();
    }
};

// Section 1's Odd Page header is created and edited from its report; section
// 2 gets its own copy by "Create own", which "Delete" takes away again while
// it is edited: the repaint after shows section 1's header on both pages,
// and one undo gives section 2 its copy back.
TEST_F(THeaderFooterLinksFixture, TheHeaderLinksCreateCopyAndDeleteASectionsOwnHeader) {
    EXPECT_TRUE(Has(Report(), "No own Odd Page header. \001\002" "22\003Create\001"));
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 0));
    Refresh();
    TField* first = Section(0).HeaderFooters[hfOddHeader];
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(doc->EditedHeaderFooter, first);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 0);
    TypeIntoEdited("Top");
    EXPECT_EQ(ObjectText(first), "Top");
    EXPECT_TRUE(Has(Report(), "Odd Page header. \001\002" "23\003View\302\240/\302\240Edit\001 or")) << Report();

    Page().LinkClicked(sectionlink::SectionBase + 2);
    const std::string second = Report();
    EXPECT_TRUE(Has(second, "Section 2 has no defined individual Odd Page header. The Odd pages of Section 2 are "
                            "currently using the Odd Page header of"))
        << second;
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 2));
    Refresh();
    TField* own = Section(1).HeaderFooters[hfOddHeader];
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, first);
    EXPECT_EQ(doc->EditedHeaderFooter, own);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 1);
    EXPECT_EQ(ObjectText(own), "Top");
    EXPECT_EQ(Page().List().ItemIndex(), 1) << "section 2 stays the page's";
    Repaint();

    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 3));
    Repaint();
    EXPECT_EQ(Section(1).HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(doc->GetStoryOfPar(doc->Caret.Par), stMain);
    doc->PaginateAll();
    ASSERT_EQ(doc->Pages.Count(), 2);
    EXPECT_EQ(doc->GetPageHeaderObject(1), first);
    EXPECT_TRUE(Has(Report(), "Section 2 has no defined individual Odd Page header."));

    doc->Undo(true);
    Repaint();
    EXPECT_EQ(Section(1).HeaderFooters[hfOddHeader], own);
    EXPECT_EQ(ObjectText(own), "Top");
    doc->PaginateAll();
    EXPECT_EQ(doc->GetPageHeaderObject(1), own);

    // Its "View / Edit" edits it on its page.
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 1));
    Refresh();
    EXPECT_EQ(doc->EditedHeaderFooter, own);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 1);

    // Once section 1's one page shows its First Page header, the report
    // notes that no page shows its Odd Page header.
    BoardExecute(board::HeaderFooterCommand);
    Page().LinkClicked(sectionlink::SectionBase + 1);
    Refresh();
    Page().LinkClicked(sectionlink::DifferentFirstPage);
    doc->PaginateAll();
    EXPECT_TRUE(Has(Report(), "Delete\001\017\fNote:\f currently, none of the document pages use this header.\017"))
        << Report();

    // Its "View / Edit" then offers to preview it in a window of its own.
    std::string previewed;
    OnNextModalForm([&previewed](HWND) {
        // After the question, the preview.
        OnNextModalForm([&previewed](HWND wnd) {
            if (dynamic_cast<TDocPreviewForm*>(TWinControl::FromHandle(wnd))) previewed = "preview";
        });
    });
    QueueModalAnswer(6);  // Yes, preview it
    QueueModalAnswer(1);  // the preview closes
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 1));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(previewed, "preview");
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    ClearModalAnswers();
}

// Creating a First Page header asks to turn the section's different first
// page on: No changes nothing, Yes turns it on and edits the new header.
// An Even Page footer of section 2 turns different odd and even pages on
// and is edited on section 2's one page, which is even; an Odd Page header
// there is not kept: no odd page belongs to section 2, so the creation is
// undone and the reason told.
TEST_F(THeaderFooterLinksFixture, HeadersOfAPageKindAreCreatedOnlyWhereAPageOfThatKindExists) {
    constexpr int Yes = 6;
    constexpr int No = 7;
    QueueModalAnswer(No);
    Page().LinkClicked(HeaderFooterLink(hfFirstHeader, 0));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Section(0).PageParams.DifferentFirstPage, 0);
    EXPECT_EQ(Section(0).HeaderFooters[hfFirstHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);

    QueueModalAnswer(Yes);
    Page().LinkClicked(HeaderFooterLink(hfFirstHeader, 0));
    Refresh();
    EXPECT_EQ(Section(0).PageParams.DifferentFirstPage, 1);
    ASSERT_NE(Section(0).HeaderFooters[hfFirstHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, Section(0).HeaderFooters[hfFirstHeader]);

    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    QueueModalAnswer(Yes);
    Page().LinkClicked(HeaderFooterLink(hfEvenFooter, 0));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Section(1).PageParams.DifferentOddEven, 1);
    ASSERT_NE(Section(1).HeaderFooters[hfEvenFooter], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, Section(1).HeaderFooters[hfEvenFooter]);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 1);

    const Integer undoSteps = doc->UndoHistory.Count();
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);  // the information
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 0));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Section(1).HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->UndoHistory.Count(), undoSteps);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(MessageDlgInfo.Text, "This Header cannot be created because currently no page of the required type "
                                   "belongs to Section 2.\rPlease create the required page type for Section 2, and "
                                   "try again.");
    ClearModalAnswers();
}

TEST_F(TSectionedFixture, TheIndexPageListsTheEntriesWithTheirSwitchesAndGoesToOne) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgIndex));
    EXPECT_EQ(Texts(page.List()),
              (std::vector<std::string>{"Apple (bold)", "Pear (cross-reference: \"see Apple\")"}));
    EXPECT_EQ(page.List().ItemHeight, ScaleByDpi(20)) << "rows of 9-point Arial, as the Bookmarks page's";
    DoubleClickRow(page.List(), 1);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 2);
    EXPECT_EQ(page.List().ItemIndex(), 1);
    EXPECT_EQ(IndexEntryRowText(u"XE \"Plum\" \\r range \\b \\i"), "Plum (page range - bookmark \"range\", bold & italic)");
}

// Shift+click selects both index entries; Delete removes them in one
// undoable step.
TEST_F(TSectionedFixture, BothIndexEntriesSelectedGoWithOneDelete) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    TBoardListBox& list = page.List();
    const LPARAM first = At(5, list.ItemHeight / 2), second = At(5, list.ItemHeight * 3 / 2);
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, first);
    list.Perform(WM_LBUTTONUP, 0, first);
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, second);
    list.Perform(WM_LBUTTONUP, MK_SHIFT, second);
    Refresh();
    EXPECT_EQ(list.SelCount(), 2);
    list.Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_FALSE(list.Enabled()) << "no entry left";
    doc->UpdateIndexEntryList();
    EXPECT_EQ(doc->IndexEntryList.Count(), 0);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Apple (bold)", "Pear (cross-reference: \"see Apple\")"}));
}

// With hover previews on, pointing at an index entry previews it with a
// character on each side; leaving the list ends the preview.
TEST_F(TSectionedFixture, PointingAtAnIndexEntryPreviewsItInTheDocument) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    Options.View.Flags |= 0x200;
    PointAtRow(page.List(), 1);
    ASSERT_TRUE(doc->PreviewActive);
    const TDocRange& r = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2) << "\"Pear\" in the second section";
    EXPECT_EQ(r.Start.Offset, 6) << "from the blank before the entry";
    EXPECT_GT(r.End.Offset, 7);
    page.List().Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);
    EXPECT_EQ(RowHintAt(page.List(), 0), "") << "a row shown whole has no hint";
}

TEST_F(TSectionedFixture, TheIndexPageEditsDeletesAndGoesToTheSelectedEntry) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    page.List().SelectRow(1);
    page.List().OnClick(page.List());
    GetCommandManager().Execute(5320);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 2) << "at the entry \"Pear\"";
    EXPECT_EQ(page.List().ItemIndex(), 1);

    // Edit: the Modify Index Entry dialog on the entry; OK puts the new
    // instruction.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TXEForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(WideToUtf8(form->XEEdt.WideText()), "Pear");
        form->XEEdt.SetWideText(u"Quince");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(5305);
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Apple (bold)", "Quince (cross-reference: \"see Apple\")"}));
    EXPECT_EQ(page.List().ItemIndex(), 1);

    // Delete (the key runs command 5310): the entry before stays current;
    // undo brings the entry back.
    page.List().Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Apple (bold)"}));
    EXPECT_EQ(page.List().ItemIndex(), 0);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(page.List().Count(), 2);

    // Typing finds an entry.
    page.List().Perform(WM_CHAR, WPARAM('q'), 0);
    EXPECT_EQ(page.List().ItemIndex(), 1);
}

// Bold and italic words in a plain line, and a second paragraph centred.
const char* FormattedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard Plain {\\b heavy} and {\\i slanted} words.\\par"
    "\\pard\\qc Centred line.\\par}";

struct TRevealFixture : TControlBoardFixture {
    const char* Text() const override { return FormattedRtf; }
    void SetUp() override {
        TControlBoardFixture::SetUp();
        Options.Internal.Flags &= ~(RevealWholeDocumentFlag | RevealDirectOnlyFlag);
        Options.Internal.RevealCategories = 0xFF;
        ShowPage(board::pgReveal);
    }
    std::string Report() {
        auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
        return WideToUtf8(page.Box().Text);
    }
    static bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
};

TEST_F(TRevealFixture, TheReportDescribesTheFormatAtTheCaretAndFollowsIt) {
    doc->SetCaretAt(0, 8, -1, 0);  // inside "heavy"
    Refresh();
    std::string report = Report();
    EXPECT_TRUE(Has(report, "The text at current cursor position is formatted with")) << report;
    EXPECT_TRUE(Has(report, "bold")) << report;
    EXPECT_FALSE(Has(report, "italic")) << report;
    EXPECT_TRUE(Has(report, "left alignment")) << report;

    doc->SetCaretAt(0, 18, -1, 0);  // inside "slanted"
    Refresh();
    report = Report();
    EXPECT_TRUE(Has(report, "italic")) << report;
    EXPECT_FALSE(Has(report, ", bold")) << report;

    doc->SetCaretAt(1, 3, -1, 0);
    Refresh();
    EXPECT_TRUE(Has(Report(), "centered") || Has(Report(), "centred") || Has(Report(), "center")) << Report();
}

// The links of the scope's font format, paragraph format and language open
// their dialogs (stand-ins here); what a dialog changes goes to the
// selection, or to the whole text in whole-document mode, in one undoable
// step; a dialog cancelled or confirmed without a change does nothing.
TEST_F(TRevealFixture, TheFormatLinksOpenTheirDialogsAndChangeTheScope) {
    auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
    TBoardShell& shell = BoardShell();
    const TBoardShell saved = shell;
    const auto charAt = [&](Integer par, Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f[slot];
    };
    doc->Select(0, 0, 0, 5, 0);  // "Plain"
    Refresh();
    const std::string report = Report();
    EXPECT_TRUE(Has(report, "language")) << report;
    Integer steps = doc->UndoHistory.Count();

    struct Unchanged {
        const char* Why;
        std::function<bool(TDoc&, TCharFormat&)> Dialog;
    };
    for (const Unchanged& c : {Unchanged{"cancelled", [](TDoc&, TCharFormat& f) {
                                             f[csItalic] = 1;
                                             return false;
                                         }},
                               Unchanged{"confirmed as it was", [](TDoc&, TCharFormat&) { return true; }}}) {
        shell.EditCharFormat = c.Dialog;
        page.LinkClicked(4900, 0);
        EXPECT_EQ(doc->UndoHistory.Count(), steps) << c.Why;
    }
    bool sawCommonFormat = false;
    shell.EditCharFormat = [&](TDoc&, TCharFormat& f) {
        sawCommonFormat = f[csBold] == 0 && f[csSize] == 24;
        f[csItalic] = 1;
        return true;
    };
    page.LinkClicked(4900, 0);
    Refresh();
    EXPECT_TRUE(sawCommonFormat) << "the dialog opens on the scope's format";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    EXPECT_EQ(charAt(0, 0, csItalic), 1);
    EXPECT_EQ(charAt(0, 4, csItalic), 1);
    EXPECT_NE(charAt(0, 7, csItalic), 1) << "\"heavy\" is not in the selection";

    shell.EditParFormat = [](TDoc&, TParFormat& f) {
        f[psAlignment] = 2;
        return true;
    };
    page.LinkClicked(6250, 0);
    Refresh();
    EXPECT_EQ(doc->Par(0)->Format[psAlignment], 2);
    EXPECT_EQ(doc->Par(1)->Format[psAlignment], 1) << "the centred line stays";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);

    shell.ChooseLanguage = [](Integer& language) {
        language = 0x40C;
        return true;
    };
    page.LinkClicked(11000, 0);
    Refresh();
    EXPECT_EQ(charAt(0, 2, csLanguage), 0x40C);
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);

    Options.Internal.Flags |= RevealWholeDocumentFlag;
    Refresh();
    shell.EditCharFormat = [](TDoc&, TCharFormat& f) {
        f[csUnderline] = 1;
        return true;
    };
    page.LinkClicked(4900, 0);
    Refresh();
    EXPECT_EQ(charAt(0, 8, csUnderline), 1);
    EXPECT_EQ(charAt(1, 3, csUnderline), 1) << "the whole text";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    doc->Undo(true);
    EXPECT_NE(charAt(1, 3, csUnderline), 1);
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    shell = saved;
}

// The page's "Find similar ... formatting" buttons select the text
// formatted as the selection, or say there is none.
TEST_F(TRevealFixture, FindSimilarFormattingSelectsTheTextFormattedAsTheSelection) {
    TCommandManager& manager = GetCommandManager();
    doc->Select(0, 7, 0, 9, 0);  // inside "heavy"
    Refresh();
    ASSERT_TRUE(manager.IsEnabled(17000));
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);  // the information
    manager.Execute(17000);
    EXPECT_FALSE(HasModalAnswer());
    Refresh();
    ASSERT_EQ(doc->Selection->GetCount(), 1);
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 6);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 11) << "the bold word";
    EXPECT_EQ(MessageDlgInfo.Text, "1 similarly formatted fragment(s) found.");

    doc->Deselect(0);
    doc->SetCaretAt(1, 3, -1, 0);
    Refresh();
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);
    manager.Execute(17001);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(MessageDlgInfo.Text, "The document contains no fragments formatted similarly to the current selection.")
        << "the only centred paragraph";
}

// "Compare formatting" on one selected fragment asks for the second; OK
// records the selection (the first fragment again is refused); the report
// then tells the two fragments' differences, and its link gives the second
// the first one's formats in one undoable step; Close ends the comparison.
TEST_F(TRevealFixture, CompareFormattingTellsTheDifferencesAndCopiesOneFragmentsFormats) {
    auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
    const TBoardDocState& state = BoardStateOf(*doc);
    const auto charAt = [&](Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(0, offset, f);
        return f[slot];
    };
    doc->Select(0, 6, 0, 11, 0);  // "heavy", bold
    Refresh();
    GetCommandManager().Execute(17005);
    Refresh();
    EXPECT_EQ(state.CompareState, 2);
    EXPECT_FALSE(doc->HasSelection()) << "the fragment recorded, the caret at its start";
    EXPECT_TRUE(Has(Report(), "first selection fragment")) << Report();
    EXPECT_TRUE(Has(Report(), "second fragment")) << Report();

    doc->Select(0, 6, 0, 11, 0);
    Refresh();
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);
    page.LinkClicked(20000, 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(MessageDlgInfo.Text, "Please make a selection different from the first recorded selection.");
    EXPECT_EQ(state.CompareState, 2);

    doc->Select(0, 16, 0, 23, 0);  // "slanted", italic
    Refresh();
    page.LinkClicked(20000, 0);
    Refresh();
    ASSERT_EQ(state.CompareState, 3);
    std::string report = Report();
    EXPECT_TRUE(Has(report, "Formatting differences:")) << report;
    EXPECT_TRUE(Has(report, "bold")) << report;
    EXPECT_TRUE(Has(report, "italic")) << report;
    EXPECT_TRUE(Has(report, "Apply the above formatting to the fragment #2.")) << report;

    // Each difference is a link that changes it on its fragment: the
    // first fragment's "bold" opens the font dialog on that fragment alone.
    const std::string code = std::string("\x01\x02") + std::to_string(5000) + ":";
    const std::size_t at = report.find(code);
    ASSERT_NE(at, std::string::npos) << report;
    const Integer boldLink = std::stoi(report.substr(at + code.size()));
    ASSERT_LT(std::size_t(boldLink), page.Report().Fragments.size());
    EXPECT_EQ(page.Report().Fragments[std::size_t(boldLink)].front().Start.Offset, 6) << "the first fragment";
    const auto dialog = BoardShell().EditCharFormat;
    bool sawBold = false;
    BoardShell().EditCharFormat = [&](TDoc&, TCharFormat& f) {
        sawBold = f[csBold] == 1;
        f[csUnderline] = 1;
        return true;
    };
    page.LinkClicked(5000, boldLink);
    BoardShell().EditCharFormat = dialog;
    Refresh();
    EXPECT_TRUE(sawBold) << "the dialog on the fragment's format";
    EXPECT_EQ(charAt(8, csUnderline), 1);
    EXPECT_NE(charAt(18, csUnderline), 1) << "the second fragment as it was";
    doc->Undo(true);
    Refresh();
    ASSERT_EQ(state.CompareState, 3);

    page.LinkClicked(20005, 1);
    Refresh();
    EXPECT_EQ(charAt(18, csBold), 1);
    EXPECT_NE(charAt(18, csItalic), 1) << "the second fragment took the first one's formats";
    EXPECT_EQ(charAt(8, csBold), 1) << "the first stays";
    report = Report();
    EXPECT_TRUE(Has(report, "are identically formatted.")) << report;
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(charAt(18, csItalic), 1) << "one undo step";
    EXPECT_NE(charAt(18, csBold), 1);

    page.LinkClicked(20001, 0);
    Refresh();
    EXPECT_EQ(state.CompareState, 0);
    EXPECT_TRUE(Has(Report(), "formatted with")) << "the report again";
}

TEST_F(TRevealFixture, ASelectionListsItsFragmentsAndALinkSelectsThem) {
    doc->Select(0, 0, 0, 27, 0);
    Refresh();
    const std::string report = Report();
    EXPECT_TRUE(Has(report, "The selection is formatted with")) << report;
    auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
    // The bold fragment's link selects "heavy".
    Integer bold = -1;
    const WideString text = page.Box().Text;
    for (std::size_t k = 0; k < page.Report().Fragments.size() && bold < 0; ++k) {
        const auto& ranges = page.Report().Fragments[k];
        if (ranges.size() == 1 && ranges[0].Start.Offset == 6 && ranges[0].End.Offset == 11) bold = Integer(k);
    }
    ASSERT_GE(bold, 0) << report;
    page.LinkClicked(200, bold);
    Refresh();
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 6);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 11);

    // A category heading folds its category away.
    page.LinkClicked(0, 0);
    Refresh();
    EXPECT_FALSE(Has(Report(), "bold")) << "the font category is folded";
    EXPECT_EQ(Options.Internal.RevealCategories & 1, 0);
}

// Bold twice, a tab, a non-breaking space, a PAGE field and a hyperlink.
// The scope box: item 0 names the caret or the selection, item 1 the whole
// document, which then takes in the notes (a tab in the footnote is
// counted) and, while a header is edited, is that header. A caret or a
// selection at row ends alone has no report.
const char* ScopesRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard Noted{\\super\\chftn{\\footnote\\pard{\\super\\chftn} A\\tab note.}} text.\\par"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
    "\\pard After.\\par}";

struct TRevealScopesFixture : TRevealFixture {
    const char* Text() const override { return ScopesRtf; }
    TRevealPanel& Page() { return dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal)); }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < Page().ScopeBox().Count(); ++i) items.push_back(Page().ScopeBox().Item(i));
        return items;
    }
    void Choose(WPARAM key) {
        Page().ScopeBox().SetFocus();
        InjectKey(key, 0, Page().ScopeBox().Handle());
        ProcessQueuedMessages();
        Refresh();
    }
};

TEST_F(TRevealScopesFixture, TheScopeBoxChoosesTheWholeDocumentWithItsNotesOrTheEditedHeader) {
    doc->SetCaretAt(0, 2, -1, 0);
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"at current cursor position", "of whole document"}));
    EXPECT_EQ(Page().ScopeBox().ItemIndex(), 0);
    EXPECT_FALSE(Has(Report(), "Report on the whole document")) << "the box replaces the check box";
    EXPECT_FALSE(Has(Report(), "tab characters")) << Report();

    Choose(VK_DOWN);
    EXPECT_NE(Options.Internal.Flags & RevealWholeDocumentFlag, 0) << "item 1 is the whole-document mode";
    EXPECT_TRUE(Has(Report(), "The document is formatted with")) << Report();
    EXPECT_TRUE(Has(Report(), "tab characters: \f1\f")) << "the footnote's tab: " << Report();
    Choose(VK_UP);
    EXPECT_EQ(Options.Internal.Flags & RevealWholeDocumentFlag, 0);

    doc->Select(0, 0, 0, 5, 0);
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"of current selection", "of whole document"}));
    EXPECT_TRUE(Has(Report(), "The selection is formatted with")) << Report();

    // Editing the header, the whole-document item is the header.
    doc->Deselect(0);
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_NE(doc->EditedHeaderFooter, nullptr);
    Refresh();
    EXPECT_EQ(Items()[1], "of active header");
    Choose(VK_DOWN);
    EXPECT_TRUE(Has(Report(), "The active header is formatted with")) << Report();
    EXPECT_FALSE(Has(Report(), "tab characters")) << "the header alone: " << Report();
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    Refresh();
    EXPECT_EQ(Items()[1], "of whole document");
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
}

// A language a spellchecker serves shows the spellchecker's mark (picture
// 14) before its name.
TEST_F(TRevealScopesFixture, ALanguageWithASpellcheckerIsMarked) {
    const auto hook = BoardShell().HasSpellchecker;
    const std::string mark = "\x12" "14\x12\u00a0";
    doc->SetCaretAt(0, 2, -1, 0);
    for (const bool served : {true, false}) {
        BoardShell().HasSpellchecker = [served](Integer) { return served; };
        doc->ClearInspectionCache();
        Refresh();
        EXPECT_EQ(Has(Report(), (mark + "English").c_str()), served) << Report();
    }
    BoardShell().HasSpellchecker = hook;
}

TEST_F(TRevealScopesFixture, ACaretAtARowEndHasNoReport) {
    Integer rowEnd = -1;
    for (Integer par = 0; par < doc->ParCount() && rowEnd < 0; ++par)
        if (doc->IsRowEndPar(par)) rowEnd = par;
    ASSERT_GE(rowEnd, 0);
    doc->SetCaretAt(rowEnd, 0, -1, 0);
    Refresh();
    EXPECT_EQ(Report(), "\017The formatting information is unavailable because the selected fragment in the active "
                        "document contains only \"end of row\" characters.");
    Options.Internal.Flags |= RevealWholeDocumentFlag;
    Refresh();
    EXPECT_TRUE(Has(Report(), "The document is formatted with")) << "the whole document has its report";
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    doc->SetCaretAt(rowEnd - 1, 0, -1, 0);
    Refresh();
    EXPECT_TRUE(Has(Report(), "The text at current cursor position is formatted with")) << "in a cell: " << Report();
}

const char* ObjectsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard {\\b One}\\tab two {\\b three}\\~four.\\par"
    "\\pard See {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} and "
    "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt here}}.\\par}";

struct TRevealLinesFixture : TRevealFixture {
    const char* Text() const override { return ObjectsRtf; }
    void SetUp() override {
        TRevealFixture::SetUp();
        Options.Internal.Flags |= RevealWholeDocumentFlag;
        Refresh();
    }
    TRevealPanel& Page() { return dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal)); }
    // The arguments of the report's links of an action, in text order.
    std::vector<Integer> Arguments(Integer action) {
        std::vector<Integer> found;
        for (const THyperBoxHLink& link : Page().Box().Links)
            if (link.Id == action) found.push_back(link.SubId);
        return found;
    }
    // A point of the box over the first link of the action; (-1, -1) when
    // none shows.
    POINT PointOver(Integer action) { return PointOverLink(Page().Box(), action); }
    std::vector<TDocRange> Selected() {
        std::vector<TDocRange> ranges;
        for (Integer k = 0; doc->HasSelection() && k < doc->Selection->GetCount(); ++k)
            ranges.push_back(*doc->Selection->GetItem(k));
        return ranges;
    }
    Integer CharAt(Integer par, Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f[slot];
    }
};

// The objects and special characters are counted by kind, the fields by
// type; a kind's link selects its objects, and with Ctrl held locks them
// while the selection stays (and unlocks them when locked); pointing at the
// link tells what a click does.
TEST_F(TRevealLinesFixture, TheObjectsAreCountedByKindAndTheirLinksSelectOrLockThem) {
    const std::string report = Report();
    for (const char* count : {"tab characters: \f1\f", "nonbreaking spaces: \f1\f", "hyperlinks: \f1\f", "Fields"})
        EXPECT_TRUE(Has(report, count)) << count << " in " << report;
    EXPECT_FALSE(Has(report, "page breaks")) << "no kind the text lacks";
    EXPECT_FALSE(Has(report, "tables")) << "nor tables";

    const std::vector<Integer> tabs = Arguments(1004);
    ASSERT_EQ(tabs.size(), 1u) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(1004, tabs[0])), "Click to select object in the document");
    Page().LinkClicked(1004, tabs[0]);
    Refresh();
    std::vector<TDocRange> selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Start.Par, 0);
    EXPECT_EQ(selected[0].Start.Offset, 3) << "the tab";
    EXPECT_EQ(selected[0].End.Offset, 4);

    const std::vector<Integer> hyperlinks = Arguments(3088);
    ASSERT_EQ(hyperlinks.size(), 1u) << report;
    Page().LinkClicked(3088, hyperlinks[0]);
    Refresh();
    selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Start.Par, 1) << "the hyperlink";

    doc->Deselect(0);
    doc->SetCaretAt(0, 0, -1, 0);
    Refresh();
    const Integer lockedBefore = doc->LockMarkerList.Count();
    Page().LinkClicked(1005, Arguments(1005).at(0), true);
    Refresh();
    EXPECT_EQ(doc->LockMarkerList.Count(), lockedBefore + 1) << "Ctrl+click locks the non-breaking space";
    EXPECT_FALSE(doc->HasSelection()) << "and leaves the selection as it was";
    EXPECT_EQ(doc->Caret.Offset, 0);
    Page().LinkClicked(1005, Arguments(1005).at(0), true);
    Refresh();
    EXPECT_EQ(doc->LockMarkerList.Count(), lockedBefore) << "Ctrl+click again unlocks it";
    EXPECT_FALSE(doc->HasSelection());
}

// A value found in several fragments is one line; its fold link lists the
// fragments, each with its own link that selects it and one that opens the
// font dialog on it alone; the line's own format link changes all of them,
// the language link each one's language; each change is one undo step.
TEST_F(TRevealLinesFixture, ALineOfSeveralFragmentsUnfoldsIntoRangesThatSelectAndChangeAlone) {
    TBoardShell& shell = BoardShell();
    const TBoardShell saved = shell;
    std::string report = Report();
    EXPECT_TRUE(Has(report, "\f2\f fragments\001 formatted with")) << report;
    ASSERT_EQ(Arguments(8000).size(), 0u) << "folded at first";
    const std::vector<WideString>& keys = Page().Report().Keys;
    const auto boldKey = std::find(keys.begin(), keys.end(), u"font/bold/");
    ASSERT_NE(boldKey, keys.end()) << report;
    const Integer bold = Integer(boldKey - keys.begin());
    EXPECT_EQ(WideToUtf8(Page().LinkHint(7000, bold)), "Click to expand fragments");
    Page().LinkClicked(7000, bold);
    Refresh();
    report = Report();
    EXPECT_TRUE(Has(report, "#\f1\f") && Has(report, "#\f2\f")) << report;
    const std::vector<Integer> ranges = Arguments(8000);
    ASSERT_EQ(ranges.size(), 2u) << report;
    Page().LinkClicked(8000, ranges[1]);
    Refresh();
    std::vector<TDocRange> selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Start.Offset, 8) << "\"three\" alone";
    EXPECT_EQ(selected[0].End.Offset, 13);

    Integer steps = doc->UndoHistory.Count();
    bool sawBold = false;
    shell.EditCharFormat = [&](TDoc&, TCharFormat& f) {
        sawBold = f[csBold] == 1;
        f[csItalic] = 1;
        return true;
    };
    const std::vector<Integer> rangeFonts = Arguments(9000);
    ASSERT_EQ(rangeFonts.size(), 2u) << report;
    Page().LinkClicked(9000, rangeFonts[0]);
    Refresh();
    EXPECT_TRUE(sawBold) << "the dialog opens on the range's format";
    EXPECT_EQ(CharAt(0, 1, csItalic), 1) << "\"One\" italic";
    EXPECT_NE(CharAt(0, 10, csItalic), 1) << "\"three\" not";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(doc->Caret.Offset, 0) << "the caret at the range";

    // The line's own link: every bold fragment.
    shell.EditCharFormat = [](TDoc&, TCharFormat& f) {
        f[csUnderline] = 1;
        return true;
    };
    report = Report();
    const std::vector<Integer> lines = Arguments(5000);
    Integer boldLine = -1;
    for (Integer argument : lines) {
        const std::vector<TDocRange>& ranges = Page().Report().Fragments[std::size_t(argument)];
        if (ranges.size() == 2 && ranges[0].Start.Par == 0 && ranges[0].Start.Offset == 0) boldLine = argument;
    }
    ASSERT_GE(boldLine, 0) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(5000, boldLine)), "Click to change the font format of the fragments");
    Page().LinkClicked(5000, boldLine);
    Refresh();
    EXPECT_EQ(CharAt(0, 1, csUnderline), 1);
    EXPECT_EQ(CharAt(0, 10, csUnderline), 1);
    EXPECT_NE(CharAt(0, 5, csUnderline), 1) << "\"two\" is not bold";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    doc->Undo(true);
    Refresh();
    EXPECT_NE(CharAt(0, 10, csUnderline), 1) << "one undo step";

    // A fragment cancelled or confirmed as it was changes nothing.
    shell.EditCharFormat = [](TDoc&, TCharFormat&) { return true; };
    Page().LinkClicked(9000, Arguments(9000).at(1));
    EXPECT_EQ(doc->UndoHistory.Count(), steps);

    Page().LinkClicked(7001, Arguments(7001).at(0));
    Refresh();
    EXPECT_EQ(Arguments(8000).size(), 0u) << "folded again";
    shell = saved;
}

// A bold word in a "Normal" line and a "Quote" line set in 16 points
// throughout; no paragraph is an "Aside".
const char* DirectRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\i Quote;}{\\s2\\b Aside;}}\\f0\\fs24"
    "\\pard\\s0 Plain {\\b heavy} words.\\par"
    "\\pard\\s1\\i\\fs32 Quoted line.\\par}";

struct TRevealDirectFixture : TRevealLinesFixture {
    const char* Text() const override { return DirectRtf; }
    void SetUp() override {
        TRevealLinesFixture::SetUp();
        Options.Internal.Flags |= RevealDirectOnlyFlag;
        doc->ClearInspectionCache();
        Refresh();
    }
    // The argument of the action's link whose fragment starts in the
    // paragraph, -1 when there is none.
    Integer ArgumentIn(Integer action, Integer par) {
        for (Integer argument : Arguments(action))
            if (Page().Report().Fragments[std::size_t(argument)].front().Start.Par == par) return argument;
        return -1;
    }
};

// The direct-formatting mode lists, per style, what differs from it: the
// "Quote" paragraphs' size throughout, the bold word of a "Normal" one;
// each remove link gives its text the style's formatting back in one step.
TEST_F(TRevealDirectFixture, TheDirectFormattingModeListsWhatDiffersFromTheStylesAndRemovesIt) {
    std::string report = Report();
    EXPECT_TRUE(Has(report, "Report only direct formatting")) << report;
    EXPECT_TRUE(Has(report, "Normal\001\f \001\00210500")) << report;
    EXPECT_TRUE(Has(report, "include fragments with direct formatting:")) << report;
    EXPECT_TRUE(Has(report, "entirely formatted")) << report;
    EXPECT_FALSE(Has(report, "italic")) << "the Quote's own italic is not direct: " << report;

    const Integer quote = ArgumentIn(10500, 1);
    ASSERT_GE(quote, 0) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(10500, quote)), "Click to select the \"Quote\" paragraphs");
    const Integer bold = ArgumentIn(6000, 0);
    ASSERT_GE(bold, 0) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(6000, bold)), "Click to remove direct formatting");
    Integer steps = doc->UndoHistory.Count();
    Page().LinkClicked(6000, bold);
    Refresh();
    EXPECT_NE(CharAt(0, 8, csBold), 1) << "\"heavy\" has the style's weight";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);

    const Integer size = ArgumentIn(6000, 1);
    ASSERT_GE(size, 0) << Report();
    Page().LinkClicked(6000, size);
    Refresh();
    EXPECT_EQ(CharAt(1, 3, csSize), 24) << "the Quote line has the style's size";
    EXPECT_EQ(CharAt(1, 3, csItalic), 1) << "and keeps its italic";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    EXPECT_TRUE(Has(Report(), "No direct font formatting.")) << Report();

    Page().LinkClicked(50, 0);
    Refresh();
    EXPECT_EQ(Options.Internal.Flags & RevealDirectOnlyFlag, 0);
    EXPECT_FALSE(Has(Report(), "No direct font formatting.")) << "every value again: " << Report();
}

// An include link makes the line's direct formatting the style's own: the
// "Quote" style takes the 16 points its paragraphs have, in one step, and
// nothing is direct there any more.
TEST_F(TRevealDirectFixture, TheIncludeLinkMovesTheDirectFormattingIntoTheStyle) {
    const Integer size = ArgumentIn(6200, 1);
    ASSERT_GE(size, 0) << Report();
    EXPECT_EQ(WideToUtf8(Page().LinkHint(6200, size)),
              "Click to include this direct formatting into the default formatting of the \"Quote\" style");
    const Integer quote = doc->Styles->IndexOfDisplayName("Quote");
    const Integer steps = doc->UndoHistory.Count();
    Page().LinkClicked(6200, size);
    Refresh();
    TCharFormat chars = DefaultCharFormat;
    doc->Styles->Get(quote)->GetEffectiveFormats(&chars, nullptr, 0);
    EXPECT_EQ(chars[csSize], 32) << "the style's size";
    EXPECT_EQ(chars[csItalic], 1) << "and its own italic";
    EXPECT_EQ(CharAt(1, 3, csSize), 32) << "the text keeps its size";
    EXPECT_EQ(doc->UndoHistory.Count(), steps + 1);
    EXPECT_LT(ArgumentIn(6200, 1), 0) << "nothing direct in the Quote line: " << Report();
    EXPECT_GE(ArgumentIn(6200, 0), 0) << "the bold word still is";
}

// At the caret the mode tells the direct formatting there, or that there
// is none.
TEST_F(TRevealDirectFixture, AtTheCaretTheModeTellsTheDirectFormattingThere) {
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    doc->SetCaretAt(0, 2, -1, 0);
    Refresh();
    EXPECT_TRUE(Has(Report(), "No direct font formatting. The font formatting of the text at current cursor position"))
        << Report();
    doc->SetCaretAt(0, 8, -1, 0);
    Refresh();
    const std::string report = Report();
    EXPECT_TRUE(Has(report, "There is the following direct formatting at current cursor position:")) << report;
    EXPECT_TRUE(Has(report, "bold\001.")) << report;
}

// The styles no paragraph uses are listed with a link that deletes one
// (not the default style) and one that deletes them all, each one undoable
// step; the style at the caret is a link whose hint describes the style.
TEST_F(TRevealDirectFixture, TheUnusedStylesAreListedAndTheirLinksDeleteThem) {
    std::string report = Report();
    ASSERT_TRUE(Has(report, "Unused styles")) << report;
    const Integer aside = doc->Styles->IndexOfDisplayName("Aside");
    ASSERT_GT(aside, 0);
    const std::vector<Integer> listed = Arguments(61);
    EXPECT_NE(std::find(listed.begin(), listed.end(), aside), listed.end()) << report;
    const std::vector<Integer> deletable = Arguments(65);
    EXPECT_NE(std::find(deletable.begin(), deletable.end(), aside), deletable.end()) << report;
    EXPECT_EQ(std::find(deletable.begin(), deletable.end(), 0), deletable.end()) << "never the default style";
    EXPECT_EQ(std::find(listed.begin(), listed.end(), doc->Styles->IndexOfDisplayName("Quote")), listed.end())
        << "a used style";
    EXPECT_EQ(WideToUtf8(Page().LinkHint(65, aside)), "Click to delete the style");

    const Integer steps = doc->UndoHistory.Count();
    Page().LinkClicked(65, aside);
    Refresh();
    EXPECT_LT(doc->Styles->IndexOfDisplayName("Aside"), 0);
    EXPECT_GE(doc->Styles->IndexOfDisplayName("Quote"), 0);
    EXPECT_EQ(doc->UndoHistory.Count(), steps + 1);
    doc->Undo(true);
    Refresh();
    ASSERT_GE(doc->Styles->IndexOfDisplayName("Aside"), 0);

    Page().LinkClicked(66, 0);
    Refresh();
    EXPECT_LT(doc->Styles->IndexOfDisplayName("Aside"), 0);
    EXPECT_TRUE(Arguments(65).empty()) << "nothing more to delete: " << Report();
    EXPECT_GE(doc->Styles->IndexOfDisplayName("Quote"), 0);

    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    doc->SetCaretAt(1, 2, -1, 0);
    Refresh();
    const std::vector<Integer> atCaret = Arguments(60);
    ASSERT_EQ(atCaret.size(), 1u) << Report();
    EXPECT_EQ(atCaret[0], doc->Styles->IndexOfDisplayName("Quote"));
    EXPECT_TRUE(WideToUtf8(Page().LinkHint(60, atCaret[0])).rfind("Default formatting of the \"Quote\" style:", 0) == 0)
        << WideToUtf8(Page().LinkHint(60, atCaret[0]));
    // The hint tells what a Quote paragraph has: its size and its
    // italic; a font group's link the characters alone, a paragraph
    // group's none (the style sets no paragraph attribute).
    const std::string hint = WideToUtf8(Page().LinkHint(60, atCaret[0]));
    EXPECT_NE(hint.find("12 pt"), std::string::npos) << hint;
    EXPECT_NE(hint.find("italic"), std::string::npos) << hint;
    EXPECT_NE(WideToUtf8(Page().LinkHint(62, atCaret[0])).find("italic"), std::string::npos);
    EXPECT_EQ(WideToUtf8(Page().LinkHint(63, atCaret[0])), "");
}

// The report menu's Collapse All and Expand All fold and unfold every
// category of the report shown (not the Sections page's).
TEST_F(TRevealLinesFixture, TheReportMenuFoldsAndUnfoldsEveryCategory) {
    const Integer sections = Options.Internal.SectManPropCategories;
    GetCommandManager().Execute(6591);
    Refresh();
    EXPECT_EQ(Options.Internal.RevealCategories, 0);
    EXPECT_FALSE(Has(Report(), "tab characters")) << Report();
    GetCommandManager().Execute(6590);
    Refresh();
    EXPECT_EQ(Options.Internal.RevealCategories, 0xFF);
    EXPECT_TRUE(Has(Report(), "tab characters")) << Report();
    EXPECT_EQ(Options.Internal.SectManPropCategories, sections);
}

// With "Mouse Hover Previews" on, pointing at an object link previews its
// objects (special characters in the spotlight); moving off the link ends
// the preview, and with the option off nothing shows.
TEST_F(TRevealLinesFixture, PointingAtALinkPreviewsItsFragmentsWhileHoverPreviewsAreOn) {
    THyperBox& box = Page().Box();
    const POINT tab = PointOver(1004);
    ASSERT_GE(tab.x, 0) << "the tab link is not in sight: " << Report();
    Options.View.Flags &= ~0x200;
    box.Perform(WM_MOUSEMOVE, 0, At(tab.x, tab.y));
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";
    box.Perform(CM_MOUSELEAVE, 0, 0);

    Options.View.Flags |= 0x200;
    box.Perform(WM_MOUSEMOVE, 0, At(tab.x, tab.y));
    ASSERT_TRUE(doc->PreviewActive);
    EXPECT_TRUE(doc->PreviewSpotlight);
    ASSERT_EQ(doc->SelectionPreview[0]->GetCount(), 1);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Offset, 3) << "the tab previewed";
    EXPECT_FALSE(doc->HasSelection()) << "the selection stays";
    box.Perform(WM_MOUSEMOVE, 0, At(1, 1));
    EXPECT_FALSE(doc->PreviewActive) << "off the link";
}

}  // namespace
