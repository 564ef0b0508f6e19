#pragma once
// The Control Board: the side panel of the main window that shows one page
// at a time about the active document (headings, bookmarks, index entries,
// sections, styles, lists, Reveal Formatting, the selection, find results).
// Its frame: the title "Control Board" with the settings, help and close
// buttons (small picture buttons of the command bars), the page selector (a command bar of one picture button per
// available page, in balanced rows, the current page's pressed; each
// button's hint names its page), and the page area and, for the pages that
// have commands, the bar of those commands along the bottom. Pages are made the first time they show and live as long
// as the board. The edge towards the document drags the width.
//
// The board keeps its settings in "View": "ControlBoardTab" (the current
// page), "DisabledControlBoardTabs" (bit p: page p is not offered),
// "ControlBoardWidthEx" (pixels above the minimum width); the main window
// reads "ControlBoard" and "ControlBoardAlign" to show and dock it.

#include <memory>
#include <vector>

#include "panels/board/BoardPageTable.h"
#include "platform/gui/Menus.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/Strings.h"

class TBoardCommandBar;
class TBoardDocState;
class TBoardPage;
class TDoc;

class TControlBoard : public TWinControl {
public:
    TControlBoard();
    ~TControlBoard() override;

    // The board that exists, or nullptr.
    static TControlBoard* Instance();
    // A document's board state is going: the pages let go of it.
    void StateGone(const TBoardDocState& state);

    // The narrowest board; the widest is half the screen.
    static int MinWidth();
    // The width the settings ask for on a screen that wide.
    static int WantedWidth(int screenWidth);
    // Whether page p is offered ("DisabledControlBoardTabs").
    static bool PageAvailable(int page);
    // The page the settings name, or the first available one.
    static Byte CurrentPage();

    // Lays the frame and the current page out for the board's size.
    void ArrangeControls();
    // Switches to an available page and fills it.
    void ShowPage(Byte page);
    // Fills the current page from the document (nothing while the board
    // has no height).
    void RefreshPage(TDoc& doc);
    // The board is hidden: the pages let go of the document.
    void Forget();

    // The page object, nullptr until it was first shown.
    TBoardPage* Page(int page) const;
    // Where things lie, in board coordinates (for clicks and tests).
    RECT SelectorButtonRect(int page) const;
    RECT PageArea() const { return pageArea_; }
    RECT CloseButtonRect() const;
    // The header's bar of the settings, help and close buttons, nullptr
    // while the shell makes no bars.
    TBoardCommandBar* HeaderBar() const { return header_.get(); }
    // The bar of the current page's commands, nullptr while the page has
    // none (or the shell makes no bars).
    TBoardCommandBar* PageCommandBar() const;
    // The page selector's bar, nullptr while the shell makes no bars.
    TBoardCommandBar* SelectorBar() const { return selector_.get(); }

    void WndProc(TMessage& message) override;

    // While set, the personalization wizard's red frame marks it.
    bool PersonalizeBlink = false;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    // Makes the header's buttons and places them at the top right.
    void LayoutHeader(int width);
    // Where the header button of that picture lies (board pixels), an
    // empty rectangle without one.
    RECT HeaderButtonRect(Integer picture) const;
    // A header button was clicked: the settings open the board's menu
    // under it, help runs help, close hides the board.
    void HeaderClicked(Integer picture);
    // Where the board's menu opens from the keyboard and from the settings
    // button: under that button (screen pixels).
    POINT SettingsMenuPlace() const;
    // Builds the selector for the available pages when they or the width
    // changed, and places it under the title.
    void LayoutSelector(int width);
    // A selector button was clicked: its page shows, and the keys go to
    // the document.
    void SelectorClicked(Integer command);
    // Builds the bottom bar for the current page, shows or hides it and
    // returns its height (0 when hidden).
    int UpdatePageToolbar();
    void CreatePage(Byte page);
    // The page's container shows and the others hide, once the shell took
    // away what the page takes over (BoardShell().PageShowing).
    void MakeVisible(Byte page);
    void Paint(HDC dc);
    // What the header button under the point does ("" over none), and
    // which button it is.
    AnsiString ButtonHint(POINT p, const void*& button) const;
    void MouseDown(POINT p);
    void MouseMove(POINT p);
    void MouseUp(POINT p);
    // Whether the point lies on the sizing edge (the side towards the
    // document).
    bool OnSizingEdge(POINT p) const;

    std::unique_ptr<TBoardPage> pages_[board::PageCount];
    std::unique_ptr<TBoardCommandBar> header_;
    std::unique_ptr<TBoardCommandBar> selector_;
    // The commands and width the selector was built for.
    std::vector<Integer> selectorCommands_;
    int selectorWidth_ = -1;
    std::unique_ptr<TBoardCommandBar> pageBar_;
    // The page the layout was made for, and the width and commands the bar
    // was built for.
    Byte barPage_ = board::pgNone;
    int barWidth_ = -1;
    std::vector<Integer> barCommands_;
    RECT pageArea_{0, 0, 0, 0};
    int selectorBottom_ = 0;
    // The settings the layout was made for.
    Integer laidOutPages_ = -1;
    Byte laidOutAlign_ = 0;
    bool sizing_ = false;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    // Marks the board as having a context menu, so that a right click (or
    // the menu key) on any of its controls without a menu of their own
    // reaches the board, which shows its "CBOARD" menu.
    TPopupMenu contextMenu_;
};

// After options changed at run time: the clip library draws its preview
// again (when a folder is open in it), and the shown board repaints the
// list of its Styles, Lists or Format Palette page, or the Clip Library's
// preview picture.
void RefreshControlBoardLists();

// The board's page object of that class, nullptr while there is no board
// or the page was never shown (the page commands act on it).
template <class TPage>
TPage* BoardPageObject(int page) {
    TControlBoard* board = TControlBoard::Instance();
    return board ? dynamic_cast<TPage*>(board->Page(page)) : nullptr;
}
