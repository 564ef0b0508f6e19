// The Control Board's list pages in a shown main window: Bookmarks,
// Lists, Styles and Selection list what the document holds, follow the
// caret, preview a row, and run their commands on the chosen rows.

#include "tests/shell/mainwindow/ControlBoardWindowFixture.h"

namespace {

// Two bookmarks ("zeta" before "alpha" in the text) and a "Quote" style.
const char* MarkedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\i Quote;}}\\f0\\fs24"
    "\\pard First {\\*\\bkmkstart zeta}place{\\*\\bkmkend zeta} here.\\par"
    "\\pard Second line.\\par"
    "\\pard Third {\\*\\bkmkstart alpha}spot{\\*\\bkmkend alpha}.\\par}";

// Swaps the base fixture's text for the marked one, so the offsets the tests expect come straight
// from it: "zeta" begins at offset 6 of paragraph 0, after "First ", and "alpha" covers offsets 6
// to 10 of paragraph 2, the four letters of "spot". Changing the words in front of a bookmark
// changes these numbers.
struct TControlBoardPagesFixture : TControlBoardFixture {
    const char* Text() const override { return MarkedRtf; }
};

// With the board's hover previews on, pointing at a bookmark previews its
// text in the spotlight; the bookmark the caret stands at, the space below
// the rows and leaving the list end the preview; the caret stays.
TEST_F(TControlBoardPagesFixture, PointingAtABookmarkPreviewsItsTextWhileHoverPreviewsAreOn) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    TBoardListBox& list = page.List();
    // Bit 0x200 of the view flags is the hover preview option. It is cleared first and set
    // afterwards, so the same pointer position is tried both ways and the preview can be put down
    // to the option alone.
    Options.View.Flags &= ~0x200;
    PointAtRow(list, 1);
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";

    Options.View.Flags |= 0x200;
    PointAtRow(list, 1);
    ASSERT_TRUE(doc->PreviewActive);
    EXPECT_TRUE(doc->PreviewSpotlight);
    // The previewed range lives in SelectionPreview[0], apart from the document's real selection.
    // Row 1 is "alpha", so its range runs in paragraph 2 from offset 6, behind "Third ", to 10,
    // where the four letters of "spot" end.
    const TDocRange& r = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 6) << "\"spot\"";
    EXPECT_EQ(r.End.Offset, 10);
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret stays";
    // The list has two rows, so a pointer at the height of row 6 is still inside the control but
    // over empty space. That must end the preview just as leaving the control does.
    PointAtRow(list, 6);
    EXPECT_FALSE(doc->PreviewActive) << "below the rows";
    PointAtRow(list, 0);
    ASSERT_TRUE(doc->PreviewActive);
    // The leave message is sent by hand because no real pointer moves in this test. The preview of
    // row 0 has to be up at this moment, hence the assertion just before it.
    list.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);

    // Offset 6 of paragraph 2 is exactly where "alpha" starts, which makes it the caret's own
    // bookmark. The option is still on, so the missing preview that follows comes from the caret's
    // position and from nothing else.
    doc->SetCaretAt(2, 6, -1, 0);
    Refresh();
    PointAtRow(list, 1);
    EXPECT_FALSE(doc->PreviewActive) << "the caret stands at \"alpha\"";
    EXPECT_EQ(RowHintAt(list, 0), "") << "a name the list shows whole has no hint";
}

// A bookmark name too long for the list shows whole in the row's hint.
struct TLongBookmarkFixture : TControlBoardFixture {
    // The name is forty characters long and has no spaces, and it is the only bookmark, so it is
    // always row 0. The bookmarked word itself is short, which shows that the hint holds the name
    // and not the text.
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard A {\\*\\bkmkstart Quarterly_results_of_the_northern_region}place"
               "{\\*\\bkmkend Quarterly_results_of_the_northern_region}.\\par}";
    }
};

TEST_F(TLongBookmarkFixture, ABookmarkNameTheListCutsOffShowsWholeInItsHint) {
    // The width must be set before ArrangeControls, which lays the window out from it. With 0
    // asked for, the board comes out too narrow for the name, and a name that fitted would have no
    // hint to test.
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
    // A result of 0 means that the hint may show, and the call fills in the text, the window
    // class, the position and the data. The later checks read these fields, so a refusal has to
    // stop the test here.
    ASSERT_EQ(list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintWindowClass, &TRowHintWindow::New);
    // Row 0 starts at the top of the client area, so one pixel above the row is y = -1 and two
    // pixels left of the list is x = -2. Both are turned into screen coordinates, which is what
    // HintPos holds.
    const POINT at = list.ClientToScreen(POINT{-2, -1});
    EXPECT_EQ(info.HintPos.x, at.x);
    EXPECT_EQ(info.HintPos.y, at.y);
    // The limit of 1000 leaves plenty of room for the name on one line. The rectangle's size is
    // compared and not its place, since the place was already settled by HintPos.
    const RECT r = TRowHintWindow().CalcHintRect(1000, info.HintStr, info.HintData);
    EXPECT_EQ(r.bottom - r.top, list.ItemHeight + 2);
    // The text in 9-point Arial, four pixels of room on each side.
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, scaled to the screen
    // afterwards. The minus sign asks Windows for a character height of that size; a positive
    // value would mean the height of the whole cell and give a smaller font.
    lf.lfHeight = -ScaleByDpi(9 * 96 / 72);
    HFONT arial = CreateFontIndirect(lf);
    HDC dc = CreateCompatibleDC(0);
    // The font has to be selected before the text is measured, or the width would be that of the
    // device context's default font and the comparison with the hint would mean nothing.
    SelectObject(dc, arial);
    const int width = TextWidthW(dc, info.HintStr);
    // The device context goes first and the font second, because a font must not be deleted while
    // it is still selected into a context.
    DeleteDC(dc);
    DeleteFont(arial);
    // Four pixels on each side plus two more, the same two that the height has beyond the row. A
    // text 200 pixels wide therefore needs a hint 210 pixels wide.
    EXPECT_EQ(r.right - r.left, width + 2 * 4 + 2);
}

TEST_F(TControlBoardPagesFixture, TheBookmarksPageListsTheBookmarksFollowsTheCaretAndGoesToOne) {
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    // Expecting text order relies on BookmarksByNameFlag being off at the start of the test; it is
    // switched on further down to see the other order.
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"zeta", "alpha"})) << "in text order";
    EXPECT_TRUE(page.List().Enabled());
    EXPECT_EQ(page.List().ItemIndex(), 0) << "the caret lies before every bookmark: the first";

    // Offset 8 lies inside "spot", past the start of both bookmarks. The nearest one going
    // backwards is "alpha", so the row moves from 0 to 1 without anyone touching the list.
    doc->SetCaretAt(2, 8, -1, 0);
    Refresh();
    EXPECT_EQ(page.List().ItemIndex(), 1) << "the last bookmark at or before the caret";

    // Sorting by name turns the rows round, and "alpha" moves from row 1 to row 0. The selection
    // has to move with the bookmark and not stay on the row number. The flag takes effect at the
    // next refresh.
    Options.Internal.Flags |= BookmarksByNameFlag;
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"alpha", "zeta"})) << "by name";
    EXPECT_EQ(page.List().ItemIndex(), 0);

    // Row 1 is "zeta" now that the rows are sorted by name. The caret leaves paragraph 2 for
    // offset 6 of paragraph 0, and the list, following the caret, stays on the row that was
    // double-clicked.
    DoubleClickRow(page.List(), 1);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 6) << "at the start of \"zeta\"";
    EXPECT_EQ(page.List().ItemIndex(), 1);

    // Delete takes the selected bookmark away in one undoable step.
    page.List().Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"alpha"}));
    // One undo is enough to bring the bookmark back. The list shows it in second place, because
    // the order by name is still switched on.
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
    // Joins the text of the paragraphs with a slash after each, so a lost paragraph break would
    // show as well as a lost letter. The length counts the paragraph's end mark, hence the -1:
    // "First place here." has length 18 and 17 characters are read. The lower bound of 0 covers a
    // paragraph without any length.
    auto text = [this] {
        std::string out;
        for (Integer i = 0; i < doc->ParCount(); ++i)
            out += WideToUtf8(doc->GetTextW(TTextPart{i, 0, std::max<Integer>(doc->GetParLength(i) - 1, 0)}, 0)) + "/";
        return out;
    };
    const std::string before = text();
    // The focus is real here and not just assumed, since the test is about where it goes. Pump
    // lets the focus messages arrive before the assertion looks at them.
    page.List().SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), page.List().Handle());
    // The key's repeats go wherever the focus is.
    for (int repeat = 0; repeat < 4; ++repeat) {
        // GetFocus is asked again on each round, as Windows does with a held key. Two bookmarks
        // use up the first two repeats; the third and fourth arrive when the list is already empty
        // and disabled, which is where text could get lost.
        SendMessage(GetFocus(), WM_KEYDOWN, VK_DELETE, 0);
        Refresh();
    }
    EXPECT_FALSE(page.List().Enabled()) << "both bookmarks went";
    EXPECT_EQ(text(), before);
    // With the list disabled the board itself holds the focus. Were it handed to the document at
    // once, the last two repeats would have deleted text there.
    EXPECT_EQ(GetFocus(), main.ControlBoard()->Handle());
    // Releasing the key is the signal for the board to give the focus back to the document. The
    // message goes to the board, since that is where the focus is at this point.
    SendMessage(GetFocus(), WM_KEYUP, VK_DELETE, 0);
    Pump();
    EXPECT_EQ(GetFocus(), doc->Window->Handle());

    // Emptied by an undo instead, the list gives the keys to the document
    // at once.
    doc->Undo(true);
    // Two undos are needed because each Delete was a step of its own. The list must be enabled
    // again before it can take the focus for the second half of the test.
    doc->Undo(true);
    Refresh();
    ASSERT_TRUE(page.List().Enabled());
    page.List().SetFocus();
    Pump();
    // The two redos empty the list again with no key held down. There is no key-up to wait for in
    // this case, so the focus has to be with the document right after the refresh.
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
        // The document keeps other fields in the same collection, so both the kind and the type
        // are checked. The instruction is the field's code, for instance HYPERLINK \l "zeta", and
        // that is where a link names its bookmark.
        if (field->Kind == fkField && field->FieldType == ftHYPERLINK) links.push_back(WideToUtf8(field->Instruction));
    }
    return links;
}

// Looking for a part of the instruction keeps the tests from depending on the spacing or the other
// switches around the name.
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
    // Command 4536 makes the link. Exactly one hyperlink field must come out of it, because the
    // text had none before.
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
    // Answers are used up in the order they are queued: 1 closes the name dialog with OK, the next
    // one replies to the question about the links. Both must be waiting before the command runs,
    // since Execute does not return until the dialogs are closed.
    QueueModalAnswer(1);
    QueueModalAnswer(6);  // the links follow the renamed bookmark
    page.List().SelectRow(0);
    GetCommandManager().Execute(4532);
    Refresh();
    // An empty queue proves that both the dialog and the question appeared. If the question had
    // been skipped, its answer would still be waiting here.
    EXPECT_FALSE(HasModalAnswer());
    // The hyphen and the space of "new-name here" both turn into underscores. The row keeps its
    // place because the list is in text order and the bookmark has not moved.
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
    // The menu hook is shared by the whole shell and the replacement writes to a local string by
    // reference. The saved one must be put back before the test ends, or a later right click would
    // write to a string that no longer exists.
    const auto savedMenu = BoardShell().ShowMenu;
    BoardShell().ShowMenu = [&](const char* menu, POINT) { shown = menu; };
    struct TCase {
        const char* Name;
        Byte Page;
        // A function and not a reference, so that the control is looked up when its case runs,
        // after its page has been shown.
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
        // Emptied before the click, so a case in which no menu opens fails instead of passing on
        // the name left by the case before it.
        shown.clear();
        // The menu opens as the right button comes up, so the release alone is sent. The point
        // (10, 10) is in the control's own coordinates.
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
    // The numbers are listed in the order in which their buttons must stand from left to right.
    // The Find page has an empty list, which stands for a page that gets no bar.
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
        // A page without commands has a null bar, so the checks that use the bar must be skipped.
        // Its page area takes the space the bar would have had, down to the board's full height.
        if (c.Commands.empty()) {
            EXPECT_EQ(bar, nullptr) << "a page without commands has no bar";
            EXPECT_EQ(board.PageArea().bottom, board.Height()) << "the page reaches the bottom";
            continue;
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Control().Top() + bar->Control().Height(), board.Height()) << "the bar lies along the bottom";
        EXPECT_LT(board.PageArea().bottom, bar->Control().Top()) << "the page ends above the bar";
        // Starting at -1 lets the first button stand at the very left edge, x = 0, and still count
        // as further right than the one before it.
        int left = -1;
        for (Integer id : c.Commands) {
            // A command missing from the bar shows up as a rectangle without width. Comparing the
            // left edges one after another then checks the order without fixing the size of the
            // buttons.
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
    // The bar is asked for after the page is shown, since which bar there is, or whether there is
    // one, depends on the current page.
    TBoardCommandBar& bar = *board.PageCommandBar();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TStrEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->StrEdt.Text(), "zeta");
        form->StrEdt.SetText("omega");
    });
    QueueModalAnswer(1);
    // The click lands in the middle of the button: a button from 40 to 64 is hit at x = 52. The
    // press and the release go to the same point, as a click needs both on the same button.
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
    // The press lands two pixels inside the board's right side, close enough to catch the edge.
    // Move and release then carry on at the same height, so the width alone changes.
    board.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(edge, 300));
    board.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(edge - 500, 300));
    board.Perform(WM_LBUTTONUP, 0, At(edge - 500, 300));
    Refresh();
    // The pointer went 500 pixels to the left, but the width must stop at the minimum. The rest of
    // the test is about that width, so any other result ends it here.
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
        // Seven commands is the fullest bar any of these five pages has to fit, so the number is
        // checked to be sure the narrow board is really put to the test.
        EXPECT_EQ(commands.size(), 7u);
        for (Integer id : commands) {
            const RECT r = bar->ButtonRect(id);
            EXPECT_GT(r.right, r.left) << id << " has no button";
            EXPECT_LE(r.right, control.Width()) << id << " is cut off at the bar's end";
            // The first button gives the height of the row. A button with a different top would
            // have wrapped to a second line.
            EXPECT_EQ(r.top, bar->ButtonRect(commands.front()).top) << id << " is not on the one row";
        }
    }
}

TEST_F(TControlBoardPagesFixture, AHotKeyPressedOnTheBookmarksPageRunsItsCommand) {
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    ShowPage(board::pgBookmarks);
    auto& page = dynamic_cast<TBookmarkPanel&>(*main.ControlBoard()->Page(board::pgBookmarks));
    THotKeyManager& hotKeys = GetHotKeyManager();
    // VK_F1 + 1 is F2. The key is given to the command for this test alone and taken away again
    // with RemoveOverride, because the hot key manager outlives the test.
    hotKeys.SetKeysOfCommand(4532, {MakeKeyCode(0, VK_F1 + 1)});
    page.List().SetFocus();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TStrEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->StrEdt.SetText("omega");
    });
    QueueModalAnswer(1);
    // The key is put into the message queue and then pumped, unlike the Perform calls elsewhere
    // that go straight to a control. That way it travels the path of a real key press, where a hot
    // key can be caught before the list sees it.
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
    // The cases build on one another and must keep their order. "z" finds row 1 and "zE" still
    // fits "zeta". "zEa" fits nothing, so the search starts afresh with "a" and goes to row 0.
    // "aq" fails as well, and "q" alone matches no row, so row 0 stays chosen.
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
    // Home moves the selection without typing, so the collected letters are dropped. Otherwise the
    // "a" typed next would be added to the old "q".
    list.Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_TRUE(list.TypedText().empty()) << "a move key ends the search";

    // Delete (command 4533) removes the selected row; the next one is
    // current.
    list.Perform(WM_CHAR, WPARAM('a'), 0);
    Refresh();
    list.Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    // "alpha" is gone and "zeta" has moved up into row 0, where it becomes the current row. The
    // next command therefore has a bookmark to act on without a new choice.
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
    // The link reads "there" and leads to a bookmark in the second paragraph. "Go " takes three
    // characters and the field's instruction is not counted among the offsets the test expects, so
    // the link starts at offset 3.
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
    // The link must be sound to begin with. Only then is the broken link found later the work of
    // the deletion.
    ASSERT_EQ(doc->FindBrokenHyperlinks().size(), 0u);
    page.List().SelectRow(0);
    QueueModalAnswer(6);  // Yes: select them
    page.DeleteSelected();
    Refresh();
    EXPECT_FALSE(HasModalAnswer()) << "the question was not asked";
    // If the question never came, its answer would still be queued and could reply to some later
    // dialog. Clearing keeps one failed expectation from upsetting what follows.
    ClearModalAnswers();
    // Asserted and not just expected, because the next line reads the first range of the selection
    // and there has to be one.
    ASSERT_TRUE(doc->HasSelection()) << "the link left without its bookmark is selected";
    const TDocRange& link = *doc->Selection->GetItem(0);
    EXPECT_EQ(link.Start.Par, 0);
    EXPECT_EQ(link.Start.Offset, 3) << "at \"there\"";
}

// Two documents of sixty bookmarks each, the first one active.
struct TTwoBookmarkedDocumentsFixture : TControlBoardFixture {
    // Sixty paragraphs with one bookmark each, named mark100 to mark159. As the numbers all have
    // three digits, the order by name is the same as the order in the text, so row i belongs to
    // paragraph i in either order.
    static std::string Bookmarked() {
        std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24";
        for (int i = 0; i < 60; ++i) {
            const std::string name = "mark" + std::to_string(100 + i);
            text += "\\pard {\\*\\bkmkstart " + name + "}Line{\\*\\bkmkend " + name + "}.\\par";
        }
        return text + "}";
    }
    const char* Text() const override {
        // Text hands out a plain pointer, so the string behind it has to outlive the call. A local
        // string would be gone before the caller could read it.
        static const std::string text = Bookmarked();
        return text.c_str();
    }
    // The base comes first, as it provides the window and the first document. The second one is
    // then opened from a file in the sandbox, and the first is made active again, so the tests
    // start from a known document.
    void SetUp() override {
        TControlBoardFixture::SetUp();
        const std::string path = SandboxFile("other.rtf");
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // on disk before OpenDocument reads it on the next line.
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
    // With sixty rows and fewer than forty in view there is something to scroll. A list that
    // showed nearly everything would have no second place to remember.
    ASSERT_LT(list.Rows(), 40) << "the list scrolls";
    // As the list's scroll bar is moved.
    const auto scrollTo = [&](int top) {
        list.ScrollBar().SetPosition(top);
        // Moving the bar is not the whole job: SyncTopIndex carries its position over to the
        // list's first visible row. The assertion inside makes sure that the place really was
        // reached before the documents are switched.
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
        // Both documents get the caret in paragraph 30 and no selection, so row 30 is current in
        // both. A difference in scrolling can then not be blamed on the caret.
        which->Deselect(0);
    }
    Refresh();
    ASSERT_EQ(list.ItemIndex(), 30) << "the caret's bookmark";
    // Two different places that both keep row 30 in view. With 20 visible rows the first is 20,
    // showing rows 20 to 39, and the second is 11, showing rows 11 to 30. If row 30 were out of
    // view, following the caret would scroll the list and spoil the comparison.
    const int first = 30 - rows / 2, second = 30 - rows + 1;
    scrollTo(first);
    activate(other);
    ASSERT_EQ(list.ItemIndex(), 30);
    scrollTo(second);
    // By now the list has shown the other document's place, so finding the first one again means
    // it was stored with the document and not just left as it was.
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
        // The middle of the row, counted from the top of the list: with rows 20 pixels high, row 2
        // is clicked at y = 50. This holds as long as the list is not scrolled, and three rows
        // give it no reason to be.
        const LPARAM at = At(5, row * list.ItemHeight + list.ItemHeight / 2);
        // The press names the left button as held and the release does not, as Windows reports it:
        // the flags tell what is still down after the event. The Ctrl or Shift flag stays in both.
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
    // From row 0, Ctrl+click on row 2 chooses the two outer rows and leaves "mid", while
    // Shift+click on row 1 chooses rows 0 and 1 and leaves "alpha". Two rows go in both cases, but
    // once apart and once side by side.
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
        // The preview has to be up when Delete arrives, because that is the case under test: a
        // passing selection must not get in the way of deleting the chosen rows.
        ASSERT_TRUE(doc->PreviewActive);
        list.Perform(WM_KEYDOWN, VK_DELETE, 0);
        Refresh();
        EXPECT_EQ(Texts(list), c.Left);
        EXPECT_EQ(list.SelCount(), 1);
        EXPECT_TRUE(list.Selected(0));
        // Brings the document's list of bookmark names up to date before it is read. The check
        // that follows looks at the document itself, so a list that merely hides the rows would
        // not pass.
        doc->UpdateFieldIndex();
        ASSERT_EQ(doc->BookmarkNames.Count(), 1);
        EXPECT_EQ(WideToUtf8(doc->BookmarkNames.Get(0)), c.Left[0]);
        // A single undo for two bookmarks. The next case also depends on it, since it starts again
        // from all three rows.
        doc->Undo(true);
        Refresh();
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"zeta", "mid", "alpha"})) << "one undo brings both back";
    }
    // Every row selected: none is current afterwards.
    ClickRow(list, 0, 0);
    ClickRow(list, 2, MK_SHIFT);
    // Shift+click from row 0 to row 2 takes in all three rows, so no row is left over to become
    // current after the deletion, and KeptObject returns 0.
    EXPECT_EQ(list.KeptObject(), 0);
    ASSERT_TRUE(list.Focused());
    list.Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    doc->UpdateFieldIndex();
    EXPECT_EQ(doc->BookmarkNames.Count(), 0);
    EXPECT_FALSE(list.Enabled()) << "the placeholder shows";
    // The emptied list is disabled and the board holds the keys until Delete is released, so the
    // release is sent to the board and not to the list.
    main.ControlBoard()->Perform(WM_KEYUP, VK_DELETE, 0);
    EXPECT_TRUE(doc->WindowHasFocus()) << "the keys go to the document again as Delete comes up";
}

TEST_F(TControlBoardPagesFixture, TheBookmarksDialogListsTheBookmarksAndTakesOnlyAKnownName) {
    Options.Internal.Flags &= ~BookmarksByNameFlag;
    // The dialog is built but not run, so its controls can be worked one at a time and ModalResult
    // read after each click. The empty name makes it start with the first row.
    TBookmarkForm form(*doc, "");
    EXPECT_EQ(Texts(form.NameLstBx), (std::vector<std::string>{"zeta", "alpha"})) << "in text order";
    EXPECT_EQ(form.NameLstBx.ItemIndex(), 0);
    EXPECT_EQ(form.Name(), "zeta") << "no name given: the first row's";

    form.NameEdt.SetText("al");
    EXPECT_EQ(form.NameLstBx.ItemIndex(), 1) << "the typed start selects the matching row";
    form.NameLstBx.SelectRow(0);
    // The click handler is called directly with the list as its sender, so it runs without any
    // mouse message. It copies the row's name over the "al" typed before.
    form.NameLstBx.OnClick(form.NameLstBx);
    EXPECT_EQ(form.Name(), "zeta") << "a clicked row fills the name";

    // Ticking the box changes the same flag the Bookmarks page sorts by, so the two share one
    // order. "zeta" was chosen and goes from row 0 to row 1, and the selection goes with it.
    form.SortByNameRadBtn.SetChecked(true);
    EXPECT_TRUE((Options.Internal.Flags & BookmarksByNameFlag) != 0);
    EXPECT_EQ(Texts(form.NameLstBx), (std::vector<std::string>{"alpha", "zeta"})) << "by name";
    EXPECT_EQ(form.NameLstBx.ItemIndex(), 1) << "the chosen bookmark stays selected";

    TDlgButton& ok = *form.Buttons->Buttons[0];
    form.NameEdt.SetText("nowhere");
    QueueModalAnswer(1);  // the message that the bookmark is not there
    ok.Click();
    // A result of 0 means that the dialog has not been closed. OK turns to 1 only after the name
    // has been found among the bookmarks.
    EXPECT_EQ(form.ModalResult, 0) << "an unknown name keeps the dialog open";
    EXPECT_FALSE(HasModalAnswer()) << "after the message";
    form.NameEdt.SetText("ALPHA");
    ok.Click();
    EXPECT_EQ(form.ModalResult, 1) << "names match whatever their case";

    // The whole dialog is run this time, with the queued answers closing it: 1 is OK and returns
    // true, 2 is Cancel and returns false. The name goes in and comes back through the same
    // variable.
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
    // The paragraphs are numbered from 0: "alpha" and "beta" in the numbered list, "plain" in none
    // and "dot" in the bulleted one. The tests rely on paragraph 2 as the place outside any list.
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
            // Cuts off the body and keeps the tables in front of it, so both lists are still
            // defined. rfind is given the first item's complete formatting and text, which occurs
            // once, and all that follows it goes too.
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
    // Range 1 is "two", the last paragraph of a cell that holds nothing but list items. Range 2 is
    // "three", whose cell also holds "plain". That one difference decides whether the end mark
    // belongs to the selection.
    const TDocRange& two = *doc->Selection->GetItem(1);
    const TDocRange& three = *doc->Selection->GetItem(2);
    EXPECT_EQ(two.End.Par, 1);
    EXPECT_EQ(two.End.Offset, doc->GetParLength(1)) << "the cell's end mark too";
    EXPECT_EQ(three.Start.Par, 3);
    // The length counts the end mark, so one less stops in front of it. For "three" that is offset
    // 5 of a length of 6.
    EXPECT_EQ(three.End.Offset, doc->GetParLength(3) - 1) << "the cell holds \"plain\": its end mark stays out";

    doc->Deselect(0);
    // On this page a row's Object holds the address of its list as a number, so it is cast back
    // here. Row 1 is the bulleted list, which this text uses in the header alone.
    const auto& headerList = *reinterpret_cast<const TAutoList*>(page.List().RowData()[1].Object);
    TPooledFragment found;
    EXPECT_FALSE(TListsPanel::CollectListParagraphs(*doc, headerList, *found)) << "the header's list is out of reach";
    // An answer is queued for a message the page may show when it finds nothing to select.
    // Whatever is left of it is cleared below, so it cannot reach a later dialog.
    QueueModalAnswer(1);
    page.List().SelectRow(1);
    page.ActivateSelected();
    Refresh();
    ClearModalAnswers();
    EXPECT_FALSE(doc->HasSelection());

    // The same call switches header editing on and off. The second call at the end of the test
    // leaves the header again.
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_NE(doc->EditedHeaderFooter, nullptr);
    Refresh();
    page.List().SelectRow(1);
    page.ActivateSelected();
    Refresh();
    ASSERT_TRUE(doc->HasSelection()) << "editing the header, its list is selected";
    // The selected paragraph is checked by the part of the document it belongs to, since its
    // number alone would not tell the header from the body.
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
    // With -1 no row is chosen, so the page does not keep pointing at the list the caret has just
    // left.
    EXPECT_EQ(page.List().ItemIndex(), -1) << "a paragraph in no list";

    DoubleClickRow(page.List(), 0);
    Refresh();
    ASSERT_TRUE(doc->HasSelection());
    // The selection has a range of its own for each of the two items, although they touch. The
    // hover preview of the same list joins them into one.
    ASSERT_EQ(doc->Selection->GetCount(), 2) << "one range per paragraph";
    for (Integer i = 0; i < 2; ++i) {
        const TDocRange& range = *doc->Selection->GetItem(i);
        EXPECT_EQ(range.Start.Par, i);
        EXPECT_EQ(range.Start.Offset, 0);
        EXPECT_EQ(range.End.Par, i);
        // The end offset equals the full length, so the paragraph's end mark is selected along
        // with its text.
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
    // Home takes the first entry of the box, which shows bulleted lists. The two Down keys go on
    // to numbered and outline lists and End returns to all of them. Real keys are used so that the
    // box reports the change itself.
    InjectKey(VK_HOME, 0, filter.Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_EQ(Options.View.LstManShowLists, 0);
    // The rows are counted among the lists shown, so the bulleted list is "List 1" here and "List
    // 2" when all are shown. The kind is added to the name only in the view of all kinds.
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"List 1"})) << "the bulleted list alone";
    DoubleClickRow(page.List(), 0);
    Refresh();
    // The caret in paragraph 3 proves that the row still stands for the bulleted list, although
    // its heading is the one the numbered list has in the full view.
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
    // The row is chosen after the caret has moved and the page was refreshed, because following
    // the caret to the plain paragraph leaves no row chosen.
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
    // The row's place in view is its number less the first visible row. With rows 100 pixels high
    // and row 1 on top, row 1 is hit at y = 50.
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
    // The double click comes while row 1 is being previewed, so the list has to be turned from a
    // passing selection into a real one.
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
    // At 96 dots per inch, 410 pixels below the box give 400 / 150 = 2 rows. Each is then 402 / 2
    // = 201 pixels high and the list 2 * 201 + 4 = 406. The lower bound of 1 keeps a row on a very
    // low page and prevents a division by zero.
    const int visible = std::max(1, (page.Height() - below - 10) / ScaleByDpi(150));
    EXPECT_EQ(list.ItemHeight, (page.Height() - below - 8) / visible);
    EXPECT_EQ(list.Height(), visible * list.ItemHeight + 4);

    const int width = list.Width();
    const RECT rect{0, 0, width, list.ItemHeight};
    const TListsPanel::TPreviewRow layout = TListsPanel::RowLayout(rect);
    // The two parts must not overlap, or the ink of the heading would be counted as part of the
    // preview.
    ASSERT_LT(layout.Heading.bottom, layout.Preview.top);
    // Has row 0 drawn into a picture of its own and counts the pixels that differ from the window
    // colour. The outermost pixel on each side of the part is left out, so a line along its border
    // does not count.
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
    // Without the renderer the preview part must stay blank, which shows that its ink came from
    // there. The renderer belongs to the shared shell and is put back right after.
    BoardShell().DrawListPreview = nullptr;
    EXPECT_EQ(inkIn(layout.Preview), 0) << "the preview comes from the renderer";
    BoardShell().DrawListPreview = renderer;
}

// An outline list of nine numbered levels, its first level in use.
struct TOutlineListFixture : TControlBoardFixture {
    const char* Text() const override {
        // Writes nine levels, each with its own number and a full stop as its label and an indent
        // 720 twips deeper than the one before: 720 for the first, 6480 for the last. The string
        // is static because the caller gets a pointer into it.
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
    // The picture is not looked at afterwards. The row is drawn here so that its preview has been
    // laid out once before the page is asked whether the levels fit.
    list.OnDrawItem(list, picture.Canvas().Handle(), 0, item, false);
    const TListsPanel::TPreviewRow layout = TListsPanel::RowLayout(item);
    const POINT inside = list.ClientToScreen(POINT{item.left + 20, (item.top + item.bottom) / 2});
    TListPreviewSource::THit hit;
    ASSERT_TRUE(page.FullPreviewHit(inside, hit)) << "nine levels do not fit a row";
    const POINT corner = list.ClientToScreen(POINT{item.right, item.bottom});
    // The button's corner lies 34 pixels, scaled to the screen, in from the row's bottom-right
    // corner in both directions. Positions in the hit are screen coordinates.
    EXPECT_EQ(hit.Button.x, corner.x - ScaleByDpi(34));
    EXPECT_EQ(hit.Button.y, corner.y - ScaleByDpi(34));
    const POINT origin = list.ClientToScreen(POINT{layout.Preview.left, layout.Preview.top});
    EXPECT_EQ(hit.Item.left, origin.x);
    EXPECT_EQ(hit.Item.top, origin.y);
    // The area starts at the corner of the row's preview but reaches further down, as it has to
    // hold the nine levels that the row cannot show.
    EXPECT_GT(hit.Item.bottom - hit.Item.top, layout.Preview.bottom - layout.Preview.top) << "all nine levels";
    const POINT below = list.ClientToScreen(POINT{item.left + 20, item.bottom + 5});
    EXPECT_FALSE(page.FullPreviewHit(below, hit)) << "no row there";

    // The pointer is really moved, since Idle goes by where it is and no mouse message is sent to
    // the list. The button is created or shown during that call, so it is asked for only
    // afterwards.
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
    // The list a paragraph belongs to is an object number in its format, and 0 stands for no list.
    // Comparing these numbers tells whether a paragraph changed its list or just its looks.
    const auto listOf = [&](Integer par) { return doc->Par(par)->Format[psList]; };
    const Integer numbered = listOf(0);
    const Integer bulleted = listOf(3);
    // The caret picks the paragraph the command works on and the row picks the list. The row has
    // to come last, because the refresh sets it from the caret.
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
    // The caret is in the plain paragraph and the bulleted item is elsewhere, so a change in
    // paragraph 3 shows that the command goes by the highlighted list and not by the selection.
    manager.Execute(9335);
    EXPECT_EQ(listOf(3), 0) << "the bulleted item left its list";
    // Each command is undone before the next one is tried, so they all start from the same lists.
    // It also proves that a single step is enough.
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

    // Paragraph 3 is in the bulleted list while the numbered one is highlighted. The new number
    // must differ from both, and the contents must equal those of the numbered list.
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

    // Takes in both numbered items from the start of the first to the end mark of the second. With
    // the whole list selected there would be nothing left to set the copy apart from.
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
    // Prepares one run of the dialog: checks its caption and the list it opens on, types a new
    // start value and queues the button that closes it. The inner function copies its values,
    // because it runs after this one has returned. A null list skips the comparison.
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
    // The start value must not be 9 already, or the edit below would change nothing that could be
    // seen.
    ASSERT_NE(start, 9);
    answer("Edit List Format", 2, 9, nullptr);
    manager.Execute(9334);
    // The dialog had 9 typed into it and was closed with 2, Cancel. The list still has its old
    // start, so the dialog worked on a copy.
    EXPECT_EQ(list->Levels[0].Start, start) << "cancelled";
    answer("Edit List Format", 1, 9, nullptr);
    manager.Execute(9334);
    EXPECT_FALSE(HasModalAnswer());
    // The paragraph keeps the same list number while the start value is new, so the list was
    // changed in place and its other paragraphs follow.
    EXPECT_EQ(doc->Par(0)->Format[psList], numbered) << "the list itself changed";
    EXPECT_EQ(list->Levels[0].Start, 9);

    // The gallery has to be loaded before its default entry can be handed to the check. Entry 1
    // belongs to numbered lists, the kind of the highlighted one.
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
    // The placeholder looks like a row but stands for no bookmark, so a double click must leave
    // the caret where it was.
    DoubleClickRow(page.List(), 0);
    EXPECT_EQ(doc->Caret.Par, 0) << "the placeholder goes nowhere";
}

TEST_F(TControlBoardPagesFixture, TheStylesPageShowsTheCaretsStyleAndAppliesTheChosenOne) {
    ShowPage(board::pgStyles);
    auto& page = dynamic_cast<TStylePanel&>(*main.ControlBoard()->Page(board::pgStyles));
    const std::vector<std::string> names = Texts(page.List());
    std::vector<std::string> folded = names;
    // The names are compared in lower case, since the page sorts without regard to case and a
    // plain comparison would put all capitals first. The characters pass through unsigned char
    // because tolower is not defined for negative values.
    for (std::string& n : folded) std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(std::is_sorted(folded.begin(), folded.end())) << "by name";
    const auto quote = std::find(names.begin(), names.end(), "Quote");
    ASSERT_NE(quote, names.end());
    const auto normal = std::find(names.begin(), names.end(), "Normal");
    ASSERT_NE(normal, names.end());
    EXPECT_EQ(page.List().ItemIndex(), normal - names.begin()) << "the caret's paragraph is Normal";

    // The selection covers paragraph 0 and the first three characters of paragraph 1. A paragraph
    // style goes to the whole paragraph even if only a part of it is selected, and paragraph 2
    // stays as it was.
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
    // Asks the list for a hint as the application would. A result of 0 means there is one to show,
    // and anything else counts as no hint and gives an empty string.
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
    // On this page a row's Object is the style's index in the document, so the hint can be
    // compared with the description of that very style.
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
    // The text gives Quote no base, so it is put under Normal, style 0, by hand. Aside gets -1, no
    // base at all, and becomes a second root of the tree.
    doc->Styles->Get(quote)->BaseStyle = 0;
    auto aside = std::make_unique<TStyle>(doc->Styles.get());
    aside->StoredName = aside->DisplayName = "Aside";
    aside->BaseStyle = -1;
    doc->Styles->Add(std::move(aside));
    page.TreeBtn.Perform(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    page.TreeBtn.Perform(WM_LBUTTONUP, 0, 0);
    Refresh();
    EXPECT_EQ(Options.Internal.Flags & StylesAsListFlag, 0);
    // Roots stand by name and derived styles below their base. For these three names that is also
    // the plain alphabetical order, so it takes the folding below to show that this is a tree.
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
    // The name must exist, as a missing one gives a negative index and there is no style to look
    // up.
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
    // The rows are read afresh on each call, because a drop can change their order and an earlier
    // position would then hit another style.
    const auto rowY = [&](const char* name) {
        const std::vector<std::string> rows = Texts(list);
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
        EXPECT_LT(row, static_cast<int>(rows.size())) << name;
        return (row - list.TopIndex()) * list.ItemHeight + list.ItemHeight / 2;
    };
    // A press followed by a move of a single pixel on the same row is enough to begin the drag.
    // The drag is checked here, so a refused drop later cannot be mistaken for a drag that never
    // began.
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
    // Dropping Quote on Strong would close a circle, since Strong is already based on Quote. The
    // other two drops would change nothing. None of the three may add an undo step.
    for (const Refused& c : {Refused{"Quote", "Strong", "a style derived from it"}, Refused{"Quote", "Normal", "its base"},
                             Refused{"Strong", "Strong", "itself"}}) {
        drag(c.From, c.To);
        EXPECT_EQ(BaseOf("Quote"), StyleIndex("Normal")) << c.Why;
        EXPECT_EQ(BaseOf("Strong"), StyleIndex("Quote")) << c.Why;
        EXPECT_EQ(doc->UndoHistory.Count(), steps) << c.Why;
    }

    startDrag("Strong");
    list.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(30, rowY("Normal")));
    // The left button is still down when the right one cancels. Its release over Normal comes
    // afterwards and must not count as a drop.
    list.Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(30, rowY("Normal")));
    EXPECT_FALSE(list.DraggingRow()) << "the right button cancels";
    list.Perform(WM_LBUTTONUP, 0, At(30, rowY("Normal")));
    Refresh();
    EXPECT_EQ(BaseOf("Strong"), StyleIndex("Quote"));

    drag("Strong", "Normal");
    EXPECT_EQ(BaseOf("Strong"), StyleIndex("Normal"));
    // The three refused drops and the cancelled one added nothing, so the count is exactly one
    // above the number taken at the start.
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
    // Indents are in twips, 1440 to the inch, and \fs sizes in half points, so \fs144 is 72 points
    // and \fs4 is 2. The numbered style's first line is moved back by as much as its paragraph is
    // indented, which puts it at the margin.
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
    // Finds the style's row by name and has the list draw it into a bitmap of exactly one row, so
    // the pixels can be read whatever covers the real window.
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
        // Left starts at the full width so that the first inked pixel is already smaller. Top is
        // set once, by the first inked line, and Bottom moves down with each further one. An empty
        // row keeps Top at -1.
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
    // For a row 300 pixels wide at 96 dots per inch the sample has to start between 236 and 252
    // pixels. Unlimited, its ten inches would put it at 960, outside the row.
    EXPECT_LE(far, width * 4 / 5 + ScaleByDpi(10) + 2) << "no further than 80 % of the row";
    EXPECT_GT(far, width * 4 / 5 - ScaleByDpi(4)) << "but up to there";
    ASSERT_TRUE(doc->Styles->Get(doc->Styles->IndexOfDisplayName("Numbered"))->HasList());
    EXPECT_NEAR(inkOf("Numbered").Left, normal, 2) << "the label at the margin";
    struct TClamped {
        const char* Style;
        const char* SameAs;
        const char* Why;
    };
    // The names differ just in the middle letter, and both share the tall B and the g that reaches
    // below the line. Equal heights therefore mean equal font sizes, give or take a pixel.
    for (const TClamped& c : {TClamped{"Big", "Bog", "72 points show as 14"}, TClamped{"Bag", "Bug", "2 points as 4"}}) {
        const TInk a = inkOf(c.Style);
        const TInk b = inkOf(c.SameAs);
        ASSERT_GE(a.Top, 0) << c.Style;
        EXPECT_NEAR(a.Bottom - a.Top, b.Bottom - b.Top, 1) << c.Why;
    }

    TBitmap selected;
    draw("Normal", true, selected);
    // The second pixel line from the top, in the middle of the row, is part of the inner frame. It
    // is blue for the chosen row and light grey for the others, where the matching line at the
    // bottom is checked too.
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

    // The caret goes to a paragraph in another style first. The style is then highlighted by hand,
    // so the commands are seen to follow the page's choice and not the caret.
    doc->SetCaretAt(0, 0, -1, 0);
    page.HighlightStyle(quote);
    Refresh();
    GetCommandManager().Execute(9620);
    Refresh();
    ASSERT_GE(doc->Selection->GetCount(), 1);
    const TDocRange& first = *doc->Selection->GetItem(0);
    // The number of ranges is left open, since neighbouring paragraphs may be joined. The start of
    // the first and the end of the last are what matter.
    const TDocRange& last = *doc->Selection->GetItem(doc->Selection->GetCount() - 1);
    EXPECT_EQ(first.Start.Par, 1) << "from the start of the first Quote paragraph";
    EXPECT_EQ(first.Start.Offset, 0);
    EXPECT_EQ(last.End.Par, 2) << "to the end of the last";
    EXPECT_EQ(last.End.Offset, doc->GetParLength(2));

    // Deleting Quote gives its paragraphs the base style back.
    page.HighlightStyle(quote);
    Refresh();
    // The answer 6 is Yes, given to the question asked before the style is deleted.
    QueueModalAnswer(6);
    GetCommandManager().Execute(9610);
    Refresh();
    EXPECT_LT(doc->Styles->IndexOfDisplayName("Quote"), 0);
    EXPECT_NE(doc->Par(1)->Format[psStyle], quote);
    doc->Undo(true);
    Refresh();
    // The style comes back at the same index, which matters because paragraphs refer to their
    // style by that number.
    EXPECT_EQ(doc->Styles->IndexOfDisplayName("Quote"), quote) << "one undoable step";
}

TEST_F(TControlBoardFixture, TheSelectionPageListsTheRangesAndTheLockedFragmentsAndGoesToOne) {
    ShowPage(board::pgSelection);
    auto& page = dynamic_cast<TSelPanel&>(*main.ControlBoard()->Page(board::pgSelection));
    EXPECT_EQ(page.Caption(), "<No selected fragments>");
    EXPECT_FALSE(page.List().Visible());

    doc->Select(1, 0, 1, 4, 0);
    doc->StoreSelectionBase();
    // The end offset 200 lies past the paragraph's text, and the row shows the text just up to its
    // end. Storing the selection between the calls lets slAdd add a range to those already there.
    doc->Select(3, 5, 3, 200, slAdd);
    doc->StoreSelectionBase();
    doc->Select(7, 0, 8, 3, slAdd);
    // The selection was built by direct calls, so the document is told of the change before the
    // page is refreshed from it.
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
    // Three pixels into the third row. The press alone chooses it, without waiting for the
    // release.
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
    // The preview holds one range while the real selection has three, so the row is shown alone
    // and the selection is kept aside.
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

    // The row is previewed first on purpose. Had the double click kept the passing selection, one
    // range would remain and not three.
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
    // The plain click chooses row 0 alone, and the one with Ctrl adds row 2. The gap at row 1
    // shows that rows are added one by one and not as a span.
    click(0, 0);
    click(2, MK_CONTROL);
    Refresh();
    EXPECT_EQ(HighlightedLockRows(*doc), (std::vector<Integer>{0, 2}));
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_TRUE(list.Selected(2));
    // The caption falls from three locked fragments to one, so the command took both chosen rows
    // and not just the one clicked last.
    GetCommandManager().Execute(5352);
    Refresh();
    EXPECT_EQ(page.Caption(), "Locked fragments (1):") << "both chosen fragments unlocked at once";
}

}  // namespace
