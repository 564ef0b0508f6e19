#pragma once
// A command bar: a toolbar built from a list of command ids, with one
// button per command, a value box for each value command and separators,
// laid out in rows. Its buttons follow the command state (enabled, checked,
// mixed) through UpdateButtons; a click runs the command through the
// command manager, the drop-down part of a split button opens the
// command's menu. Items that do not fit into the bar's rows are kept as
// its overflow (Overflow()).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "commands/toolbars/CommandBarButton.h"
#include "commands/toolbars/CommandBarComboBox.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;
class TCommandBarBand;
class TComboBoxHint;
class TSizingLine;
class TToolbarImages;
class THintWindow;
class TTimer;

class TCommandBar : public TWinControl {
public:
    TCommandBar();
    ~TCommandBar() override;

    // The bar index (0 to 30) of a band bar.
    Integer Tag = 0;
    // The edge lines: bit 0 left, 1 right, 2 top, 3 bottom.
    Byte EdgeFlags = 0;
    // A 3-pixel stripe along the top edge (the context bars).
    bool AccentStripe = false;
    // Set by the band's layout: the bar stands on the band's far side (in
    // the column at the right edge, or as the document bar after the help
    // bar at the end of a strip that does not scroll), so that its sizing
    // edge and its red customising mark are its left edge. An overflow bar
    // takes it from its bar when it drops out.
    bool FarSide = false;
    // How far the band moved the buttons right of their laid-out places
    // (the help bar fills the rest of the strip).
    int ShiftedBy = 0;

    // Rebuilds the children from the list (0 ends it, -2 starts a row,
    // -1 keeps one place empty, 150100 a separator, 150101 a row break
    // that shows only while the toolbars are customised), in at most
    // `rows` rows of the width; the bar takes the width and the height of
    // the rows unless keepSize.
    void BuildFromCommands(const std::vector<Integer>& commands, int rows, int width, bool keepSize = false);
    // One row of buttons of their own size for picture ids (a dialog's or a
    // panel's picture buttons, not the toolbars'): squares of `side` pixels,
    // `spacing` apart, each showing its picture of `images` (kept by the
    // caller), framed light grey at rest when dialogFrame, on the face of
    // dialogs and panels. The bar takes the row's size.
    void BuildPictureRow(const std::vector<Integer>& pictures, int side, int spacing, const TToolbarImages& images,
                         bool dialogFrame);
    // Enabled, checked and mixed states, tooltips and the values of the
    // boxes, from the command manager and the target document.
    void UpdateButtons();
    int RowsUsed() const { return rowsUsed_; }
    // The commands that did not fit, in list order.
    const std::vector<Integer>& Overflow() const { return overflow_; }

    // A band bar shows what does not fit in an overflow bar that drops out
    // below it (beside it at a side placement) once the pointer has rested
    // on the bar for half a second, and goes when the pointer has been
    // away from both for a fifth of a second. The overflow bar is a child
    // of the window it is given (the main window), above its other
    // children.
    void SetOverflowHost(TWinControl* host) { overflowHost_ = host; }
    TCommandBar* OverflowBar() const { return overflowBar_.get(); }
    // The overflow bar of a bar whose overflow is another control's (the
    // document bar's documents that do not fit in the band), made on first
    // use: its commands are none, its size is the control's, and it drops
    // out while it has a height.
    TCommandBar& OverflowContainer();
    // Something drops out: the commands that did not fit, or a container
    // with a height.
    bool HasOverflow() const;
    bool Expanded() const { return expanded_; }
    // Expanding shows the overflow bar and, with the record's banners on,
    // the bar's banner under it (a band bar with nothing left over then
    // drops its banner alone).
    void Expand();
    void Collapse();
    bool BannerAllowed() const;
    // The pointer moved over the bar or one of its boxes.
    void PointerMoved() { StartTimer(); }
    // The bar that shows this overflow bar, nullptr for other bars.
    TCommandBar* OwnerBar = nullptr;
    // A bar of buttons of its own (not commands): a click calls this with
    // the button's Tag instead of running a command, and HintOf gives the
    // hints.
    std::function<void(Integer tag)> OnButtonClick;
    std::function<AnsiString(Integer tag)> HintOf;
    // The colour (0x00RRGGBB) the bar is painted in; -1 the toolbars'
    // background.
    Integer FaceColor = -1;
    // A bar of commands to be put on the bar being customised (the
    // Customize Toolbars dialog's available commands) has OnPaletteDrop
    // set: while customising, its items (buttons, separators, row breaks
    // and value boxes) pressed drag out of it. OnPaletteDrag is asked at
    // every move whether the screen point takes the item (it may mark the
    // place there), OnPaletteDrop gets the item's command where it was
    // released, and OnPaletteDragEnded follows every drag, dropped or not.
    std::function<bool(POINT screen)> OnPaletteDrag;
    std::function<void(Integer command, POINT screen)> OnPaletteDrop;
    std::function<void()> OnPaletteDragEnded;
    // A bar outside the band that shows its commands' extended hints too
    // (the dialog's sample bar) shows them in this band's hint window;
    // nullptr for none.
    TCommandBarBand* HintBand = nullptr;

    // A band bar (but the help bar) with the record's advanced tooltips
    // shows a command's extended hint once the pointer has rested on it
    // for more than 3 seconds, unless a menu or a box's list is open; it
    // goes when the pointer leaves the command, a button is pressed or the
    // bar is built or laid out again.
    bool ShowsExtendedHints() const;
    void CancelExtendedHint();

    const std::vector<std::unique_ptr<TCommandBarButton>>& Buttons() const { return buttons_; }
    const std::vector<std::unique_ptr<TCommandBarComboBox>>& Boxes() const { return boxes_; }
    // The button or box of a command, nullptr when the bar has none.
    TCommandBarButton* FindButton(Integer command) const;
    TCommandBarComboBox* FindBox(Integer command) const;
    // Runs the control of the command as a click would (a box is focused
    // and dropped down); false when the bar has none.
    bool ClickCommand(Integer command);

    // Where an item dragged to `p` (bar pixels) would go while the
    // toolbars are customised: before the command list's position Before
    // (-1 nowhere, the bar's list length for its end), beside the nearest
    // button or box of the pointer's row; the marker is the 2-pixel bar of
    // the row's height drawn at MarkerX.
    // How far the pointer moves with the button held before an item drags.
    static constexpr int DragThreshold = 4;
    struct TDropPlace {
        Integer Before = -1;
        int MarkerX = 0;
        int MarkerTop = 0;
    };
    TDropPlace DropPlaceAt(POINT p) const;
    // An item dragged from elsewhere (the dialog's available commands) is
    // over `p`: its drop place is marked as for the bar's own items; the
    // place (Before -1 none). HideDropMarker takes the marker away.
    TDropPlace ShowDropMarker(POINT p);
    void HideDropMarker();
    void ShowDropPlace(const TDropPlace& place);
    // A click on the bar while customising selects it in the Customize
    // Toolbars dialog.
    void SelectForCustomizing();
    // The left button pressed at `p` (bar pixels) on the bar or one of its
    // boxes while customising: the bar is selected, and on the bar being
    // customised the item there starts to drag (a box only once its bar
    // was selected before).
    void PressWhileCustomizing(POINT p, bool onBox = false, bool doubleClick = false);
    // The bar being customised is sized by dragging its red edges, the 3
    // pixels inside them: at the top placement its right edge sets its
    // width (not the help bar's); at a side the outer edge (the right one
    // at the left placement, the left one at the right) sets the width of
    // the column of bars and the bottom edge the bar's command rows; a bar
    // on the far side is sized by its left edge instead of its right. A
    // value box of the bar is sized by its right edge. A double click on an
    // edge gives the default back. While a width is dragged a hint beside
    // the pointer reads "%d pixels".
    enum class TSizing { None, Width, Rows, Box };
    TSizing SizingEdgeAt(POINT p) const;
    // `p` in bar pixels lies on the sizing edge of the box.
    bool OnBoxSizingEdge(const TCommandBarComboBox& box, POINT p) const;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TCommandBarButton* ButtonAt(POINT p) const;
    // The band bar being customised (this one selected in the open dialog).
    bool CustomizedHere() const;
    // The item under the pointer that can be dragged while customising
    // (separators and row breaks too; a drop-down part stands for its
    // button).
    TCommandBarButton* DragItemAt(POINT p) const;
    // The bar an item dragged from this one may drop on too: the overflow
    // bar while it shows, or the bar an overflow bar drops out of.
    TCommandBar* DragPartner() const;
    void DragMove(POINT p);
    void EndDrag(POINT p, bool dropped);
    void SetHot(TCommandBarButton* button);
    void Paint(HDC dc);
    // The red and blue edge bars of the bar being customised, into the
    // bar's picture (w x h pixels, 0x00RRGGBB, top row first).
    void PaintCustomizeMarkers(std::vector<std::uint32_t>& pixels, int w, int h) const;
    void MouseDown(POINT p);
    void MakeOverflowBar();
    void MouseUp(POINT p);
    void OpenDropDown(TCommandBarButton& button);
    void CheckHover();
    void CheckExtendedHint(Cardinal now);
    // The band of a band bar (of the owner bar for an overflow bar).
    TCommandBarBand* Band() const;
    // The band whose hint window shows this bar's extended hints.
    TCommandBarBand* ExtendedHintBand() const { return Band() != nullptr ? Band() : HintBand; }
    TCommandBarComboBox& AddBox(Integer command, Integer position, int left, int top, int width);
    void FillBox(TCommandBarComboBox& box);

    std::vector<std::unique_ptr<TCommandBarButton>> buttons_;
    std::vector<std::unique_ptr<TCommandBarComboBox>> boxes_;
    // The previews beside the open lists of the font and size boxes; freed
    // before the boxes they belong to.
    std::vector<std::unique_ptr<TComboBoxHint>> boxHints_;
    std::vector<Integer> overflow_;
    int rowsUsed_ = 0;
    TCommandBarButton* hot_ = nullptr;
    // The value box under the pointer: its command's extended hint opens
    // as a button's does.
    TCommandBarComboBox* hoverBox_ = nullptr;
    void SetHoverBox(TCommandBarComboBox* box);
    // The Format Brush marking the bar was last painted with.
    bool brushShown_ = false;
    TCommandBarButton* pressed_ = nullptr;
    // The command of the item dragged out of a palette bar.
    Integer paletteCommand_ = 0;
    // A drag of the customised bar's item (its list position, -1 none):
    // where it started, whether the pointer has moved far enough to drag,
    // and the drop marker shown (Before -1 none).
    Integer dragFrom_ = -1;
    POINT dragStart_{};
    bool dragging_ = false;
    // A drag of a sizing edge: what it sizes, where the pointer was on the
    // screen (x, or y for the rows) and the width or height then; the box
    // being sized.
    TSizing sizing_ = TSizing::None;
    int sizingStart_ = 0;
    int sizingStartSize_ = 0;
    TCommandBarComboBox* sizingBox_ = nullptr;
    // When a box's edge was last pressed (a second press soon after is a
    // double click).
    Cardinal boxEdgePressTick_ = 0;
    std::unique_ptr<THintWindow> sizeHint_;
    // Where the bottom edge goes while the rows are dragged.
    std::unique_ptr<TSizingLine> rowsLine_;
    void ShowRowsLine(int rows);
    void StartSizing(TSizing what, TCommandBarComboBox* box);
    void SizingMove();
    void EndSizing(bool cancelled);
    void ShowSizeHint(int pixels);
    // The rows the bottom edge dragged to the pointer's height stands for.
    int RowsAt(int screenY) const;
    // Where the dragged item would drop (on this bar or its partner).
    Integer dropBefore_ = -1;
    TDropPlace marker_;
    // The list position of the first item built (an overflow bar's items
    // follow those of the bar it drops out of).
    Integer positionBase_ = 0;
    std::unique_ptr<TBitmap> buffer_;
    std::unique_ptr<TTimer> hoverTimer_;
    void StartTimer();
    bool PointerOver(const TWinControl& control) const;
    TWinControl* overflowHost_ = nullptr;
    std::unique_ptr<TCommandBar> overflowBar_;
    // The overflow bar holds another control (OverflowContainer).
    bool foreignOverflow_ = false;
    bool expanded_ = false;
    // Tick counts: when the pointer came to rest on the bar and when it
    // left the expanded bar (0 none).
    Cardinal restTick_ = 0;
    Cardinal leaveTick_ = 0;
    // When the pointer entered the command under it (0 none).
    Cardinal hoverTick_ = 0;
};
