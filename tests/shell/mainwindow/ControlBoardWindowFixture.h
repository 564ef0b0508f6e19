/*
 * Each test gets its own main window and a document read from a sandbox file, and works the board
 * by sending mouse messages straight to its controls. SetUp changes the global Options, registers
 * the window and opens the text that Text() returns; TearDown undoes this before the window member
 * is destroyed. The helpers turn a button, row or heading into a point in its control's client
 * coordinates, pack it with At and send it. Helpers that end in Refresh leave the board up to date
 * for reading; after the others the caller calls Refresh itself when it needs the update.
 */
#pragma once
// The Control Board in a shown main window for the board's window tests:
// a main window with one document of the fixture's text, the board shown
// on the page a test asks for, and the helpers the tests of its pages share.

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
using namespace std::chrono_literals;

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
    // Member initialisers run before the constructor body, so this holds the earlier global
    // pointer by the time the body replaces it.
    TFontManager* Previous = FontManager;
    TFontsInUse() { FontManager = &Fonts; }
    // The destructor body runs before Fonts is destroyed, so the global pointer never refers to a
    // dead manager. Nested instances must end in reverse order, as scoped locals do.
    ~TFontsInUse() { FontManager = Previous; }
};

struct TControlBoardFixture : ::testing::Test {
    // Derived fixtures override this to open another text. SetUp calls it once and writes the
    // result at once; an override that builds its text must return a pointer into storage that
    // outlives the call, such as a static string.
    virtual const char* Text() const { return OutlineRtf; }
    // The order matters: options first, so that the first layout already uses them, then the
    // window, then the document that opens inside it. A failed ASSERT leaves SetUp early and skips
    // the test body, but GoogleTest still runs TearDown.
    void SetUp() override {
        ClearModalAnswers();
        saved_ = Options;
        Options.Internal.NewDocMaximize = true;
        Options.View.ControlBoard = true;
        Options.View.ControlBoardAlign = 3;
        // Added to the board's minimum width: the tests expect MinWidth() + 40 pixels. Dragging
        // the edge 60 pixels outwards then stores 100.
        Options.View.ControlBoardWidth = 40;
        Options.View.ControlBoardTab = 0;
        Options.View.DisabledControlBoardTabs = 0;
        // Counts from zero: with 1 the deepest shown heading is level 2, so 8 shows headings down
        // to level 9. The promote and demote tests lower it and put it back.
        Options.View.DocMapLevels = 8;
        Options.View.LstManShowLists = 3;
        SetMainForm(&main);
        main.SetBounds(0, 0, 1000, 760);
        main.Show();
        main.ArrangeControls();
        // Must be set before OpenDocument, since the document's window is laid out in this area
        // beside the board.
        d.WindowClient = main.Client();
        const std::string path = SandboxFile("outline.rtf");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is opened. Binary mode keeps the bytes as written.
        std::ofstream(path, std::ios::binary) << Text();
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc = d.Docs.Last();
        doc->Paginate(0, 0x7FFFFFFF);
        Refresh();
        // Checked once here, because the helpers use the board pointer without testing it.
        ASSERT_NE(main.ControlBoard(), nullptr);
    }
    // Documents close while the main window still exists. The dispatcher is held only by reference
    // and outlives the fixture, so its pointer into the window must be cleared before main is
    // destroyed. Options go back last, which also undoes changes made while closing.
    void TearDown() override {
        d.CloseAll();
        d.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        Options = saved_;
    }
    // Runs until the queue is empty, so messages posted by the handlers it calls are handled in
    // the same call.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
    // The first pump delivers what the test's action has queued, so UpdateUI sees the final state;
    // the second delivers what UpdateUI queued in turn, such as repaints.
    void Refresh() {
        Pump();
        main.UpdateUI();
        Pump();
    }
    // Shows the page through its selector button.
    void ShowPage(Byte page) {
        TBoardCommandBar* bar = main.ControlBoard()->SelectorBar();
        ASSERT_NE(bar, nullptr);
        // A page that is not available has no button and gives an empty rectangle. The ASSERT
        // leaves only this helper, so the calling test carries on after the failure.
        const RECT r = bar->ButtonRect(board::SelectorCommand + page);
        ASSERT_LT(r.left, r.right) << "no selector button for page " << int(page);
        const LPARAM at = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        bar->Control().Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar->Control().Perform(WM_LBUTTONUP, 0, at);
        Refresh();
    }
    // The button of the shown page's bottom bar clicked; false when the
    // bar has none for the command.
    bool ClickPageCommand(Integer id) {
        TBoardCommandBar& bar = *main.ControlBoard()->PageCommandBar();
        // The rectangle is in the bar's own coordinates, the same ones its control expects in the
        // mouse messages below.
        const RECT r = bar.ButtonRect(id);
        if (r.left >= r.right) return false;
        const LPARAM at = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        bar.Control().Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar.Control().Perform(WM_LBUTTONUP, 0, at);
        Refresh();
        return true;
    }
    // A row of a page's list, double-clicked.
    static void DoubleClickRow(TBoardListBox& list, int row) {
        // The middle of the row, less the rows scrolled off the top. With rows 20 high and
        // TopIndex 1, row 4 gives 80 + 10 - 20 = 70, the fourth visible line. This holds for a
        // list with one column.
        const LPARAM at = At(5, row * list.ItemHeight + list.ItemHeight / 2 - list.TopIndex() * list.ItemHeight);
        // The sequence Windows sends for a double click: the second press arrives as
        // WM_LBUTTONDBLCLK in place of a button-down.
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
    // Uses EXPECT because ASSERT needs a function that returns void.
    TDocMap& Map() {
        auto* map = dynamic_cast<TDocMap*>(main.ControlBoard()->Page(board::pgHeadings));
        EXPECT_NE(map, nullptr);
        return *map;
    }
    // Rows() holds indexes into Items, not paragraph numbers, and leaves out headings that are
    // folded away or deeper than the shown levels. With the outline text the result is 0, 2, 4, 6,
    // 8; once "One" is folded, rows 0, 3, 4 give 0, 6, 8.
    std::vector<Integer> RowParagraphs() {
        std::vector<Integer> pars;
        for (Integer row : Map().Rows()) pars.push_back(Map().Items()->Items[std::size_t(row)].Paragraph);
        return pars;
    }
    // Packs a point as mouse messages carry it, y in the high word and x in the low. The mask
    // keeps the sign bits of a negative x out of y: At(-2, 10) gives 0xAFFFE, not -2. Drags past
    // the left edge need this.
    static LPARAM At(int x, int y) { return LPARAM((y << 16) | (x & 0xFFFF)); }
    // A point of a hyperlink box over the first showing link of an action
    // (of its sub id too unless -1); (-1, -1) when none shows.
    static POINT PointOverLink(THyperBox& box, Integer action, Integer subId = -1) {
        // Tries every second pixel, row by row from the top, so the topmost match wins and a link
        // area at least two pixels wide and high is always met.
        for (int y = 0; y < box.Height(); y += 2)
            for (int x = 0; x < box.Width(); x += 2)
                if (const THyperBoxHLink* link = box.LinkAt(x, y);
                    link && link->Id == action && (subId < 0 || link->SubId == subId))
                    return {x, y};
        return {-1, -1};
    }
    std::string ParText(Integer par) {
        TDocRange r;
        // The paragraph length counts the closing mark, so the range stops one short of it. "One"
        // has length 4 and range 0 to 3; an empty paragraph has length 1 and gives an empty
        // string.
        MakeDocRange(par, 0, par, doc->GetParLength(par) - 1, r);
        return WideToUtf8(doc->GetRangeTextW(r, 0));
    }
    std::vector<std::string> ParTexts() {
        std::vector<std::string> texts;
        // The last paragraph is included. Footnote text lies after the main story and so stays
        // out.
        for (Integer par = 0; par <= doc->GetStoryLastPar(stMain); ++par) texts.push_back(ParText(par));
        return texts;
    }
    // Drags a heading's text by (dx, dy) pixels, in steps as the mouse goes.
    void DragItem(Integer item, int dx, int dy) {
        const RECT r = Map().ItemRect(item);
        ASSERT_GE(r.top, 0) << "item " << item << " is not on a visible row";
        // Four pixels into the text, because the folding box lies to the left of it and would take
        // the press.
        const int x = r.left + 4;
        const int y = (r.top + r.bottom) / 2;
        Map().Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        // Multiplying before dividing makes the fourth step land exactly on the target. A dx of 40
        // moves by 10, 20, 30, 40; a dx of 1 by 0, 0, 0, 1, which the map still takes as a click.
        for (int step = 1; step <= 4; ++step) Map().Perform(WM_MOUSEMOVE, MK_LBUTTON, At(x + dx * step / 4, y + dy * step / 4));
        Map().Perform(WM_LBUTTONUP, 0, At(x + dx, y + dy));
        Refresh();
    }
    // The default dx hits the heading's text; a negative one, such as -6, reaches the folding box
    // to its left.
    void ClickItem(Integer item, int dx = 4) {
        const RECT r = Map().ItemRect(item);
        ASSERT_GE(r.top, 0) << "item " << item << " is not on a visible row";
        Map().Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(r.left + dx, (r.top + r.bottom) / 2));
        Map().Perform(WM_LBUTTONUP, 0, At(r.left + dx, (r.top + r.bottom) / 2));
        Refresh();
    }

    // A full copy of the global options, so tests may change any of them without restoring each
    // one.
    TOptions saved_;
    TMainForm main;
    TDocDispatcher& d = GetDocDispatcher();
    // Opened and closed through the dispatcher, not owned here; do not use it after d.CloseAll().
    TDoc* doc = nullptr;
};

// A list row pointed at by the mouse.
void PointAtRow(TBoardListBox& list, int row) {
    // No scroll offset is taken off here, so the row counts from the first visible line. No button
    // is down in the message, so this is pointing and not dragging.
    list.Perform(WM_MOUSEMOVE, 0, TControlBoardFixture::At(5, row * list.ItemHeight + list.ItemHeight / 2));
}

// The hint the list gives for the row under a point.
std::string RowHintAt(TBoardListBox& list, int row) {
    THintInfo info;
    info.CursorPos = POINT{5, row * list.ItemHeight + list.ItemHeight / 2};
    // The list writes its answer into info through the pointer. The message's result is not looked
    // at, so a test that must tell a refused hint from an empty one has to send the message
    // itself.
    list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return WideToUtf8(info.HintStr);
}

}  // namespace
