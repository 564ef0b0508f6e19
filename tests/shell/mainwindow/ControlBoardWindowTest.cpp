// The Control Board in a shown main window: it takes its side of the
// window beside the documents and goes with F6 (command 6500), moves to the
// other side, takes a dragged width; its Headings page lists the headings,
// follows the caret, goes to a clicked heading and collapses a heading's
// text in the document from its box. The main window's interface update
// keeps the Go To window in step with the caret, as it does the board.
// Its Format Palette and Clip Library pages show and apply their formats
// and clips.

#include "tests/shell/mainwindow/ControlBoardWindowFixture.h"

namespace {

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

}  // namespace
