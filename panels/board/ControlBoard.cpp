/*
 * Frames one visible page at a time between a title row, a row of page buttons and an optional
 * bottom command bar, and keeps the document's data flowing into that page. ArrangeControls works
 * out the geometry; the pages, made on first use, take their bounds from the page area it leaves.
 * ShowPage stores the choice in the options, and RefreshPage reads it back, repeats the layout if
 * settings or button sizes changed, and fills the page. Dragging the free edge only changes the
 * width option and asks the shell to arrange the main window.
 */
#include "panels/board/ControlBoard.h"

#include <algorithm>
#include <iterator>

#include "document/model/Document.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "panels/board/BoardCommandBar.h"
#include "panels/board/BoardPage.h"
#include "panels/board/BoardShell.h"
#include "panels/board/BookmarkPage.h"
#include "panels/board/DocMapPage.h"
#include "panels/board/IndexPage.h"
#include "panels/board/ListsPage.h"
#include "panels/board/ClipLibPage.h"
#include "panels/board/FindPage.h"
#include "panels/board/FormatPalPage.h"
#include "panels/board/SectionPage.h"
#include "panels/board/RevealPage.h"
#include "panels/board/SelectionPage.h"
#include "panels/board/StylePage.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/app/App.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/ControlMessages.h"

namespace {

// Design sizes at 96 dots per inch.
constexpr int HeaderButtonSize = 12;
constexpr int TitleRowHeight = 22;
// Width of the strip that can be dragged, and also the margin the page area leaves on that side,
// so that pages do not cover it.
constexpr int SizingEdge = 4;
// The command bars' button size and spacing when the program gives none.
constexpr int BarButtonSize = 24;
constexpr int BarButtonSpacing = 2;
constexpr Integer HelpCommand = 100000;

// The header's buttons, left to right, by the strip's pictures of them.
constexpr Integer SettingsPicture = 1000000025;
constexpr Integer HelpPicture = 1000000034;
constexpr Integer ClosePicture = 1000000027;
// ButtonHint hands out the addresses of these elements to tell the buttons apart, so the array
// must keep static storage.
constexpr Integer HeaderPictures[] = {SettingsPicture, HelpPicture, ClosePicture};

const char* HeaderHint(Integer picture) {
    switch (picture) {
        case SettingsPicture: return "Control Board settings";
        case HelpPicture: return "Help";
        case ClosePicture: return "Close Control Board";
        default: return "";
    }
}

// Right and bottom are exclusive, so adjoining rectangles share no point and an empty rectangle
// contains none. ButtonHint relies on this when the header has no bar and its rectangles come back
// as zeros.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Any value but 4 is laid out as docked left, with the sizing edge on the board's right side.
bool DockedRight() {
    return Options.View.ControlBoardAlign == 4;
}

// Made once, at the first paint, with the scaling of that moment, and kept from then on. The
// negative height asks for the character height without internal leading: 13 pixels at 96 dots per
// inch.
HFONT TitleFont() {
    static HFONT font = [] {
        LOGFONT lf;
        lf.lfFaceName = "Arial";
        lf.lfHeight = -ScaleByDpi(13);
        lf.lfWeight = 700;
        return CreateFontIndirect(lf);
    }();
    return font;
}

}  // namespace

namespace {
// The board made last. It is not owned here: the constructor sets it and the destructor clears it.
TControlBoard* boardInstance = nullptr;
}  // namespace

TControlBoard::TControlBoard() {
    boardInstance = this;
    PopupMenu = &contextMenu_;
}

// Clears the pointer only if it still names this board, so a newer board that has already
// registered itself stays reachable.
TControlBoard::~TControlBoard() {
    if (boardInstance == this) boardInstance = nullptr;
}

TControlBoard* TControlBoard::Instance() {
    return boardInstance;
}

// Goes to hidden pages too: they live on after another page is shown and may still refer to the
// state.
void TControlBoard::StateGone(const TBoardDocState& state) {
    for (auto& page : pages_) {
        if (page) page->StateGone(state);
    }
}

void TControlBoard::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TControlBoard";
}

// Seven of the command bars' buttons in a row, at the size the toolbars'
// settings give them.
int TControlBoard::MinWidth() {
    // The shell's metrics are taken as they come, while the fallback sizes are scaled here. With
    // the fallback at 96 dots per inch the result is 7 * 24 + 8 * 2 + 2 = 186 pixels.
    const auto [b, s] = BoardShell().BarButtonMetrics
                            ? BoardShell().BarButtonMetrics()
                            : std::pair<int, int>{ScaleByDpi(BarButtonSize), ScaleByDpi(BarButtonSpacing)};
    return 7 * b + 8 * s + 2;
}

// A negative setting counts as 0, and the setting is capped at the screen width before the
// addition, so a huge stored value cannot overflow the sum. With a minimum of 186 and a 1920 pixel
// screen, a setting of 100 gives 286 and one of 5000 gives 960. On a screen narrower than twice
// the minimum, half the screen wins and the result is below MinWidth.
int TControlBoard::WantedWidth(int screenWidth) {
    const Integer extra = std::max<Integer>(0, Options.View.ControlBoardWidth);
    return static_cast<int>(std::min<Integer>(screenWidth / 2, MinWidth() + std::min<Integer>(extra, screenWidth)));
}

// A set bit switches its page off: a value of 5 removes pages 0 and 2. The range is tested first,
// so the shift never gets a negative or too large count.
bool TControlBoard::PageAvailable(int page) {
    return page >= 0 && page < board::PageCount && (Options.View.DisabledControlBoardTabs & (Integer(1) << page)) == 0;
}

// Leaves the setting untouched when its page is off, so that page comes back once it is offered
// again. With every page off it still returns the headings page, so callers always get a valid
// index but not always an available page.
Byte TControlBoard::CurrentPage() {
    const Integer page = Options.View.ControlBoardTab;
    if (PageAvailable(static_cast<int>(page))) return static_cast<Byte>(page);
    for (int p = 0; p < board::PageCount; ++p) {
        if (PageAvailable(p)) return static_cast<Byte>(p);
    }
    return board::pgHeadings;
}

TBoardPage* TControlBoard::Page(int page) const {
    return page >= 0 && page < board::PageCount ? pages_[page].get() : nullptr;
}

// The bar reports its buttons in its own coordinates, so its position is added to get board
// coordinates. A hidden bar or a page without a button gives an empty rectangle.
RECT TControlBoard::SelectorButtonRect(int page) const {
    if (!selector_ || !selector_->Control().Visible()) return RECT{0, 0, 0, 0};
    RECT r = selector_->ButtonRect(board::SelectorCommand + page);
    if (r.right <= r.left) return RECT{0, 0, 0, 0};
    const TWinControl& bar = selector_->Control();
    return RECT{r.left + bar.Left(), r.top + bar.Top(), r.right + bar.Left(), r.bottom + bar.Top()};
}

// The selector's buttons are the command bars' buttons in balanced rows
// across the board (11 pages at the narrowest board: rows of 6 and 5),
// each row centred.
void TControlBoard::LayoutSelector(int width) {
    std::vector<Integer> commands;
    for (int p = 0; p < board::PageCount; ++p) {
        if (PageAvailable(p)) commands.push_back(board::SelectorCommand + p);
    }
    const int top = ScaleByDpi(TitleRowHeight) + ScaleByDpi(BarButtonSpacing);
    // Set before the early returns below, so that without a selector the page area moves up to
    // just under the title.
    selectorBottom_ = top;
    if (!selector_ && BoardShell().MakeCommandBar) {
        selector_ = BoardShell().MakeCommandBar();
        if (selector_) {
            selector_->Control().SetParent(this);
            // A command is the page number added to SelectorCommand; both callbacks subtract it
            // again to find the page.
            selector_->TakeClicks([this](Integer command) { SelectorClicked(command); },
                                  [](Integer command) { return AnsiString(board::PageCaption(static_cast<int>(command - board::SelectorCommand))); });
        }
    }
    if (!selector_) return;
    TWinControl& bar = selector_->Control();
    if (commands.empty()) {
        bar.SetVisible(false);
        return;
    }
    const int w = std::max(0, width - 2);
    // The layout runs on every resize, but the buttons are built again only if the width, the
    // offered pages or the button size changed.
    if (w != selectorWidth_ || commands != selectorCommands_ || selector_->Outdated()) {
        selector_->BuildBalancedRows(commands, w);
        selectorCommands_ = commands;
        selectorWidth_ = w;
    }
    bar.SetBounds(1, top, w, bar.Height());
    bar.SetVisible(true);
    // Read after the build, since the number of rows decides how tall the bar is. ArrangeControls
    // starts the page area from this value.
    selectorBottom_ = top + bar.Height();
}

// The settings, help and close buttons: small picture buttons of the
// command bars, m pixels apart and from the top and the right edge.
void TControlBoard::LayoutHeader(int width) {
    const int m = ScaleByDpi(4);
    if (!header_ && BoardShell().MakeCommandBar) {
        header_ = BoardShell().MakeCommandBar();
        if (header_) {
            header_->Control().SetParent(this);
            header_->BuildPictureButtons({std::begin(HeaderPictures), std::end(HeaderPictures)},
                                         ScaleByDpi(HeaderButtonSize), m);
            header_->TakeClicks([this](Integer picture) { HeaderClicked(picture); },
                                [](Integer picture) { return AnsiString(HeaderHint(picture)); });
        }
    }
    if (!header_) return;
    TWinControl& bar = header_->Control();
    bar.SetBounds(width - m - bar.Width(), m, bar.Width(), bar.Height());
    bar.SetVisible(true);
}

RECT TControlBoard::HeaderButtonRect(Integer picture) const {
    if (!header_) return RECT{0, 0, 0, 0};
    const RECT r = header_->ButtonRect(picture);
    if (r.right <= r.left) return r;
    const TWinControl& bar = header_->Control();
    return RECT{r.left + bar.Left(), r.top + bar.Top(), r.right + bar.Left(), r.bottom + bar.Top()};
}

RECT TControlBoard::CloseButtonRect() const {
    return HeaderButtonRect(ClosePicture);
}

// Without a header bar the rectangle is all zeros, and the menu opens at the board's top left
// corner.
POINT TControlBoard::SettingsMenuPlace() const {
    const RECT r = HeaderButtonRect(SettingsPicture);
    return ClientToScreen(POINT{r.left, r.bottom});
}

void TControlBoard::HeaderClicked(Integer picture) {
    switch (picture) {
        case SettingsPicture:
            if (BoardShell().ShowMenu) BoardShell().ShowMenu("CBOARD", SettingsMenuPlace());
            break;
        case HelpPicture: BoardExecute(HelpCommand); break;
        case ClosePicture: BoardExecute(board::CloseCommand); break;
        default: break;
    }
}

// The page is shown and filled first; only then does the document get the keyboard back, so that
// typing continues in the text.
void TControlBoard::SelectorClicked(Integer command) {
    ShowPage(static_cast<Byte>(command - board::SelectorCommand));
    if (TDoc* doc = BoardActiveDoc()) doc->ActivateWindow();
    BoardRequestUIUpdate();
}

// The order matters: the selector's bottom gives the top of the page area, and the command bar's
// height then shortens it. RefreshPage compares the two settings recorded here to notice when a
// new layout is due.
void TControlBoard::ArrangeControls() {
    laidOutPages_ = Options.View.DisabledControlBoardTabs;
    laidOutAlign_ = Options.View.ControlBoardAlign;
    const int w = Width();
    const int h = Height();
    LayoutHeader(w);
    LayoutSelector(w);
    const int edge = ScaleByDpi(SizingEdge);
    // The document side keeps the sizing edge free and the other side 2 pixels. At 96 dots per
    // inch a board 186 wide spans 2 to 182 docked left and 4 to 184 docked right.
    pageArea_ = RECT{DockedRight() ? edge : 2, selectorBottom_ + ScaleByDpi(BarButtonSpacing) + 3,
                     w - (DockedRight() ? 2 : edge), h};
    // The bar of page commands along the bottom, a line above it.
    if (const int barHeight = UpdatePageToolbar(); barHeight > 0) pageArea_.bottom = h - barHeight - 4;
    // The pages take the interface's colours again (they follow the
    // toolbars' background).
    for (int p = 0; p < board::PageCount; ++p) {
        if (!pages_[p]) continue;
        // A board smaller than its frame would give negative sizes, so they stop at 0.
        pages_[p]->SetBounds(pageArea_.left, pageArea_.top, std::max<int>(0, pageArea_.right - pageArea_.left),
                             std::max<int>(0, pageArea_.bottom - pageArea_.top));
        pages_[p]->ApplyColors();
    }
    Invalidate();
}

int TControlBoard::UpdatePageToolbar() {
    const Byte page = CurrentPage();
    const std::vector<Integer> commands = board::PageCommands(page);
    if (!pageBar_ && !commands.empty() && BoardShell().MakeCommandBar) {
        pageBar_ = BoardShell().MakeCommandBar();
        if (pageBar_) pageBar_->Control().SetParent(this);
    }
    // Recorded even when the page has no bar; otherwise ShowPage and RefreshPage would see a
    // mismatch and lay the board out each time.
    barPage_ = page;
    if (!pageBar_) return 0;
    TWinControl& bar = pageBar_->Control();
    if (commands.empty()) {
        bar.SetVisible(false);
        // No real width equals -1, so the next page with commands builds the bar afresh.
        barWidth_ = -1;
        return 0;
    }
    // One row across the board, as the selector lies: the board's minimum
    // width is what seven buttons need (the page area is narrower by the
    // sizing edge).
    const int width = Width();
    if (barWidth_ != width || barCommands_ != commands || pageBar_->Outdated()) {
        pageBar_->Build(commands, width);
        barCommands_ = commands;
        barWidth_ = width;
    }
    bar.SetBounds(1, Height() - bar.Height(), std::max(0, width - 2), bar.Height());
    bar.SetVisible(true);
    return bar.Height();
}

TBoardCommandBar* TControlBoard::PageCommandBar() const {
    return pageBar_ && pageBar_->Control().Visible() ? pageBar_.get() : nullptr;
}

// Does nothing for a page that exists or a number out of range. The new page stays hidden until
// MakeVisible shows it, and it takes the last computed page area, which later layouts update.
void TControlBoard::CreatePage(Byte page) {
    if (page >= board::PageCount || pages_[page]) return;
    std::unique_ptr<TBoardPage> made;
    switch (page) {
        case board::pgHeadings: made = std::make_unique<TDocMap>(); break;
        case board::pgBookmarks: made = std::make_unique<TBookmarkPanel>(); break;
        case board::pgIndex: made = std::make_unique<TIndexPanel>(); break;
        case board::pgSections: made = std::make_unique<TSectionPanel>(); break;
        case board::pgStyles: made = std::make_unique<TStylePanel>(); break;
        case board::pgLists: made = std::make_unique<TListsPanel>(); break;
        case board::pgReveal: made = std::make_unique<TRevealPanel>(); break;
        case board::pgSelection: made = std::make_unique<TSelPanel>(); break;
        case board::pgFind: made = std::make_unique<TFindPanel>(); break;
        case board::pgPalette: made = std::make_unique<TFormatPalManager>(); break;
        case board::pgClips: made = std::make_unique<TClipLibPanel>(); break;
        default: return;
    }
    made->SetParent(this);
    made->SetBounds(pageArea_.left, pageArea_.top, std::max<int>(0, pageArea_.right - pageArea_.left),
                    std::max<int>(0, pageArea_.bottom - pageArea_.top));
    made->SetVisible(false);
    made->ApplyColors();
    pages_[page] = std::move(made);
}

void TControlBoard::MakeVisible(Byte page) {
    // Told before the page is made or shown, so the shell can first give up what the page takes
    // over.
    if (BoardShell().PageShowing) BoardShell().PageShowing(page);
    CreatePage(page);
    for (int p = 0; p < board::PageCount; ++p) {
        if (!pages_[p]) continue;
        // The Find/Replace page's matches are highlighted in the documents
        // only while the page shows them.
        if (p == board::pgFind && p != page && pages_[p]->Visible()) pages_[p]->Forget();
        // Must follow the test above, which uses the old visibility to tell whether the
        // Find/Replace page is being left.
        pages_[p]->SetVisible(p == page);
    }
    Invalidate();
}

void TControlBoard::ShowPage(Byte page) {
    if (!PageAvailable(page)) return;
    // Stored before the layout, because UpdatePageToolbar asks CurrentPage which commands to
    // build.
    Options.View.ControlBoardTab = page;
    if (barPage_ != page) ArrangeControls();
    MakeVisible(page);
    // Without an active document the page shows but is not filled. The selection preview is
    // cancelled first because RefreshPage skips the fill while PreviewActive is set.
    if (TDoc* doc = BoardActiveDoc()) {
        doc->CancelSelectionPreview();
        RefreshPage(*doc);
    }
}

void TControlBoard::RefreshPage(TDoc& doc) {
    if (Height() < 1) return;
    // A page switched on or off, or the board moved to the other side.
    if (laidOutPages_ != Options.View.DisabledControlBoardTabs || laidOutAlign_ != Options.View.ControlBoardAlign)
        ArrangeControls();
    const Byte page = CurrentPage();
    // The toolbars' buttons changed size: the bars are built again.
    const bool outdated = (PageCommandBar() != nullptr && pageBar_->Outdated()) ||
                          (selector_ && selector_->Control().Visible() && selector_->Outdated());
    // Makes UpdatePageToolbar see a changed width and build the bar again.
    if (outdated) barWidth_ = -1;
    // CurrentPage can change without ShowPage, for instance when the shown page is switched off in
    // the options; the frame then has to follow here.
    if (barPage_ != page || outdated) ArrangeControls();
    // Also guarantees that the page object exists before Fill is called on it below.
    if (!pages_[page] || !pages_[page]->Visible()) MakeVisible(page);
    // The current page's selector button shows pressed.
    if (selector_) selector_->UpdateStates();
    // During a preview the frame and the pressed button are kept up to date, but the page keeps
    // its contents.
    if (doc.PreviewActive) return;
    pages_[page]->Fill(doc);
    // After the fill, so that the buttons reflect what the page now holds.
    if (TBoardCommandBar* bar = PageCommandBar()) bar->UpdateStates();
}

// A drag in progress is ended too, since a hidden board must not keep the mouse captured. The
// pages are kept and can be filled again.
void TControlBoard::Forget() {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    sizing_ = false;
    for (auto& page : pages_) {
        if (page) page->Forget();
    }
}

// Only x counts, so the edge runs the full height of the board. With a 4 pixel edge and a width of
// 186, it is x below 4 docked right and x from 182 docked left.
bool TControlBoard::OnSizingEdge(POINT p) const {
    const int edge = ScaleByDpi(SizingEdge);
    return DockedRight() ? p.x < edge : p.x >= Width() - edge;
}

void TControlBoard::Paint(HDC dc) {
    const RECT r = ClientRect();
    const TGuiColors& colors = GuiColors();
    FillRectColor(dc, r, colors.PanelFace);
    HBRUSH line = CreateSolidBrush(colors.Edge);
    FillRect(dc, RECT{0, ScaleByDpi(TitleRowHeight) - 1, r.right, ScaleByDpi(TitleRowHeight)}, line);
    // Falls in the gap ArrangeControls leaves above the pages: with a page area starting at 55,
    // the line is at 53.
    FillRect(dc, RECT{0, pageArea_.top - 2, r.right, pageArea_.top - 1}, line);
    if (TBoardCommandBar* bar = PageCommandBar()) {
        const int top = bar->Control().Top() - 2;
        FillRect(dc, RECT{0, top, r.right, top + 1}, line);
    }
    // The sizing edge.
    const int edge = ScaleByDpi(SizingEdge);
    FillRect(dc, DockedRight() ? RECT{0, 0, 1, r.bottom} : RECT{r.right - edge, 0, r.right - edge + 1, r.bottom}, line);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors.Text);
    SelectObject(dc, TitleFont());
    static const char title[] = "Control Board";
    ExtTextOut(dc, ScaleByDpi(5) + (DockedRight() ? edge : 0), ScaleByDpi(4), 0, nullptr, title,
               static_cast<int>(sizeof(title) - 1), nullptr);
    DeleteObject(line);
    if (PersonalizeBlink) PaintPersonalizeFrame(dc, r);
}

AnsiString TControlBoard::ButtonHint(POINT p, const void*& button) const {
    button = nullptr;
    // Must iterate by reference: the address of the array element is handed out, and a copy's
    // address would be dead after the return.
    for (const Integer& picture : HeaderPictures) {
        if (!Inside(HeaderButtonRect(picture), p)) continue;
        button = &picture;
        return HeaderHint(picture);
    }
    return AnsiString();
}

void TControlBoard::MouseDown(POINT p) {
    if (OnSizingEdge(p)) {
        sizing_ = true;
        // Kept in screen coordinates: docked right, the board's left edge moves while it is
        // resized, and client coordinates would shift with it.
        sizingStartX_ = ClientToScreen(p).x;
        sizingStartWidth_ = Width();
        SetCapture(Handle());
    }
}

void TControlBoard::MouseMove(POINT p) {
    if (!sizing_) {
        if (OnSizingEdge(p)) SetCursor(LoadSystemCursor(IDC_SIZEWE));
        return;
    }
    const int dx = ClientToScreen(p).x - sizingStartX_;
    // Docked right, moving left widens the board: from a width of 300, a drag from x 1500 to 1470
    // gives dx -30 and a width of 330. With a minimum of 186 the stored extra is 144.
    const int width = sizingStartWidth_ + (DockedRight() ? -dx : dx);
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // The upper bound is raised to the minimum on small screens, because std::clamp needs bounds
    // in the right order.
    const int clamped = std::clamp(width, MinWidth(), std::max(MinWidth(), screen / 2));
    const Integer extra = std::max(0, clamped - MinWidth());
    // Spares the main window a new arrangement for moves that change nothing, such as those beyond
    // the limits.
    if (extra == Options.View.ControlBoardWidth) return;
    Options.View.ControlBoardWidth = extra;
    if (BoardShell().ArrangeMainWindow) BoardShell().ArrangeMainWindow();
}

void TControlBoard::MouseUp(POINT) {
    if (!sizing_) return;
    sizing_ = false;
    ReleaseCapture();
}

void TControlBoard::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_ERASEBKGND:
            // Reports the background as erased; Paint fills the whole client area itself, which
            // avoids flicker.
            message.Result = 1;
            return;
        case WM_SIZE:
            // The base class handles the new size first, since the layout reads Width and Height.
            TWinControl::WndProc(message);
            ArrangeControls();
            return;
        case WM_LBUTTONDOWN:
            MouseDown(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            message.Result = 0;
            return;
        case WM_MOUSEMOVE:
            MouseMove(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            break;
        case WM_LBUTTONUP:
            MouseUp(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            message.Result = 0;
            return;
        case WM_CANCELMODE:
            // The system cancels the capture, for example when a dialog opens, so the drag ends
            // with the width reached so far.
            if (sizing_) MouseUp(POINT{0, 0});
            break;
        case WM_KEYUP:
            // A page list that its Delete key emptied gave the board the
            // keys: the document has them back when the key comes up.
            if (message.WParam == VK_DELETE) {
                if (TDoc* doc = BoardActiveDoc()) {
                    doc->ActivateWindow();
                    message.Result = 0;
                    return;
                }
            }
            break;
        case WM_CONTEXTMENU: {
            // From the keyboard the menu opens under the settings button.
            const POINT at = message.LParam == -1 ? SettingsMenuPlace()
                                                  : POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            if (BoardShell().ShowMenu) BoardShell().ShowMenu("CBOARD", at);
            message.Result = 1;
            return;
        }
        case CM_HINTSHOW: {
            // The buttons say what they do; asked again as the pointer
            // moves to another one.
            THintInfo& info = *reinterpret_cast<THintInfo*>(message.LParam);
            info.HintStr = Utf8ToWide(ButtonHint(info.CursorPos, info.HintData));
            info.ReshowTimeout = 300;
            // A nonzero result suppresses the hint, so nothing pops up away from the header
            // buttons.
            message.Result = info.HintStr.empty() ? 1 : 0;
            return;
        }
        default:
            break;
    }
    TWinControl::WndProc(message);
}

void RefreshControlBoardLists() {
    TControlBoard* board = TControlBoard::Instance();
    if (board == nullptr) return;
    auto* clips = dynamic_cast<TClipLibPanel*>(board->Page(board::pgClips));
    // Done even while the board is hidden, unlike the repaints below. A clip page that was never
    // shown gives a null pointer and is skipped.
    if (clips != nullptr && clips->CurrentFolder() != nullptr) clips->RefreshPreview();
    if (!board->Visible()) return;
    // May be null if the current page was never made; the casts below then all fail and nothing is
    // repainted.
    TBoardPage* page = board->Page(TControlBoard::CurrentPage());
    if (auto* styles = dynamic_cast<TStylePanel*>(page)) {
        styles->List().Invalidate();
    } else if (auto* lists = dynamic_cast<TListsPanel*>(page)) {
        lists->List().Invalidate();
    } else if (auto* palette = dynamic_cast<TFormatPalManager*>(page)) {
        palette->List().Invalidate();
    }
}
