#pragma once
// The document bar: one button per open document, in the dispatcher's
// order, in a row or column of its own at the top, bottom, left or right
// of the main window ("View" "DocBar", "DocBarAlign", "DocBarRows",
// "DocBarWidth"). A click activates the document (Shift and Ctrl select
// several), a double click saves it, dragging a button reorders the
// documents and dragging it far off the bar closes its document. When the
// buttons do not fit they scroll behind two scroll buttons. The button
// under the pointer shows a close button; a right click opens the bar's
// menu. A drag from another window that rests on a button activates that
// document (TDocBarDropTarget, on each window the bar makes). The Rizuda
// Zida's button shows its toolbar picture where the others show the
// file's icon.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/controls/CVControl.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;
class TDoc;
class TDocBarDropTarget;

class TDocBar : public TCVControl {
public:
    // Places of the bar ("DocBarAlign"); embedded in the toolbars (0)
    // stands at the top while there are no toolbars.
    enum : Byte { dpEmbedded = 0, dpTop = 1, dpBottom = 2, dpLeft = 3, dpRight = 4 };

    struct TButton {
        TDoc* Document = nullptr;
        // The file name, with its extension when the option shows them.
        AnsiString FullCaption;
        // What fits on the button ("..." at the end when cut).
        AnsiString Caption;
        // The full path.
        AnsiString Hint;
        RECT Rect{0, 0, 0, 0};
        bool Visible = false;
    };

    TDocBar();
    ~TDocBar() override;

    // Geometry at 96 dpi.
    static constexpr int RowHeight = 26;
    static constexpr int Margin = 2;
    static constexpr int DefaultButtonWidth = 80;
    static constexpr int MinButtonWidth = 60;
    static constexpr int MaxButtonWidth = 160;
    static constexpr int ScrollButtonWidth = 32;
    static constexpr int CloseButtonSize = 12;
    static constexpr int IconSize = 16;
    static constexpr int EmbeddedButtonWidth = 120;

    // Embedded in the toolbar band the bar stands in the band's slot for it,
    // 3 pixels inside, its buttons as high as the toolbar buttons, as many
    // rows as the band's bars; the documents that do not fit go to an
    // overflow bar (a second bar of this kind) in the container that drops
    // out of the slot, and a "More..." button there opens the window list
    // when even those leave some out.
    struct TEmbedding {
        TWinControl* Slot = nullptr;
        TWinControl* Container = nullptr;
        int Rows = 1;
        // The band stands at a side of the main window.
        bool Vertical = false;
        int ButtonSize = 0;
        int Spacing = 0;
        // The band's background (a colour reference).
        COLORREF Background = 0;
        bool operator==(const TEmbedding&) const = default;
    };
    // Moves the bar into the slot (or follows the slot's new size or the
    // band's new metrics) and fills both bars.
    void Embed(const TEmbedding& embedding);
    // Back into the window it stood in before, from the band.
    void Unembed();
    bool Embedded() const { return embedding_.Slot != nullptr; }
    // The overflow bar of an embedded bar, and the bar it belongs to.
    bool IsOverflowBar = false;
    TDocBar* PartnerBar = nullptr;
    // The overflow bar's "More..." button.
    RECT MoreRect{0, 0, 0, 0};
    bool MoreVisible = false;

    // The bar's place and rows from the options.
    static Byte Position();
    static Integer Rows();
    // Whether the bar stands in a row (top, bottom) rather than a column.
    static bool IsHorizontal();
    // Whether a left or right bar turns its captions to read downwards
    // (unless the option keeps them horizontal): then it has columns of
    // buttons as a top bar has rows.
    static bool IsRotated();
    // The bar's thickness: rows of buttons on a top or bottom bar, the
    // side width on a left or right one.
    static int Thickness();

    // One button per open document (the documents sorted by file name
    // first when the option sorts them).
    void RebuildButtons();
    // Rebuilds when the buttons no longer match the open documents, then
    // marks the active document's button.
    void Refresh();
    // Places the buttons in a bar of that size; with scrollIntoView the
    // active button is scrolled into view.
    void Layout(int width, int height, bool scrollIntoView);
    void SelectDocument(const TDoc* doc, bool scrollIntoView);
    Integer FindButton(const TDoc* doc) const;
    void RemoveButton(Integer index);
    // The scroll buttons' step: -1 back, 1 forward.
    void Scroll(int direction);
    // The caption of the button for a width.
    AnsiString FitCaption(const AnsiString& full, int width);

    // The button under a point of the bar, or -1.
    Integer ButtonAt(POINT point) const;
    // The document of the visible button under a point of the bar, or of
    // the other bar of an embedded pair when that is visible; nullptr off
    // the buttons.
    TDoc* DocumentAt(POINT point) const;
    // The bar of an embedded pair that is no overflow bar (this one when
    // not embedded): it keeps what the pair shares.
    TDocBar& PairHead() { return IsOverflowBar && PartnerBar != nullptr ? *PartnerBar : *this; }
    // The document whose button a drag from another window is over (the
    // pair head's counts).
    TDoc* DropHoverDocument = nullptr;
    // Where a button dropped at the point goes: the index in the
    // documents' order (-1 off the bar); farOutside when the point is more
    // than 10 pixels off the bar.
    Integer FindDropPosition(POINT point, bool& farOutside) const;
    // A click on a button, with the Shift and Ctrl state: selects documents
    // and activates the clicked one.
    void ClickButton(Integer index, bool shift, bool ctrl);
    // A button dropped at a point: moves its document there, or closes it
    // when dropped far off the bar.
    void DropButton(Integer index, POINT point);
    // What a button dragged to a point shows: the insertion mark (a bar
    // across the row at the gap the button would go to, in bar pixels)
    // and the cursor (dc* number): the drag cursor over a place that
    // changes the order, the forbidden sign over the button's own place,
    // just beside the bar or while the buttons are sorted, the remove
    // cursor more than 10 pixels off the bar.
    struct TDropFeedback {
        bool MarkShown = false;
        // Embedded, the mark may stand on the other bar of the pair (in
        // that bar's pixels).
        bool OnPartner = false;
        RECT Mark{0, 0, 0, 0};
        Byte Cursor = 0;
    };
    TDropFeedback DropFeedbackAt(Integer dragged, POINT point) const;
    // The insertion mark this bar shows now (of a drag of its own or, in a
    // pair, of the other bar's), if any.
    bool DropMarkShown() const { return markShown_; }
    const RECT& DropMark() const { return mark_; }
    // The pointer at a point of the bar (the left button held or not): the
    // button under it shows a small close button in its top right corner,
    // none while the button is held or off the buttons.
    void HoverAt(POINT point, bool leftHeld);
    // Called when idle: the close button goes once the pointer has left
    // its button.
    void CheckHover();
    // Where the close button stands on the hovered button; empty when none.
    RECT CloseButtonRect() const;
    // A press at the point on the close button closes the hovered
    // button's document (activated first, with its save question); false
    // when the point is not on it.
    bool PressCloseButton(POINT point);
    Integer HoveredButton = -1;
    // In the bar's context menu ("DOCBAR"), once the command manager set
    // its states: the submenu of the selected documents is named with
    // their number and opens only when more than one is selected.
    static void ShowSelectedDocumentsItem(TPopupMenu& menu);
    // Shows the menu at the screen point and runs the chosen command.
    void ShowContextMenu(POINT screen);

    // The inner edge (the bottom of a top bar, the top of a bottom one,
    // the right of a left bar, the left of a right one) is dragged to size
    // the bar: a top or bottom bar, or a side bar with turned captions, by
    // rows (columns) of buttons (1 to 5), a side bar with horizontal
    // captions by its width (60 pixels to a third of the screen); a double click
    // on a top or bottom bar's edge hides the bar. Whether the point is
    // within two pixels of that edge (never on an embedded bar).
    bool OnInnerEdge(POINT point) const;
    // The edge dragged to the distance in pixels from the bar's outer
    // edge: the rows or the width are stored in the options and, when they
    // changed, OnEdgeResized runs (the main window places its controls
    // again). True when they changed.
    bool ResizeByEdge(int distance);
    std::function<void()> OnEdgeResized;

    const std::vector<TButton>& Buttons() const { return buttons_; }
    Integer ActiveIndex = -1;
    Integer FirstVisible = 0;
    Integer ButtonsPerRow = 1;
    Integer EmptyRows = 0;
    RECT ScrollBackRect{0, 0, 0, 0};
    RECT ScrollForwardRect{0, 0, 0, 0};
    bool ScrollButtonsVisible = false;
    bool ScrollBackEnabled = false;
    bool ScrollForwardEnabled = false;

    void WndProc(TMessage& message) override;

    // While set, the personalization wizard's red frame marks it.
    bool PersonalizeBlink = false;

protected:
    void CreateParams(TCreateParams& params) override;
    // Each new window of the bar takes drags from other windows.
    void CreateWnd() override;

private:
    void FillEmbedded();
    void LayoutEmbedded(int width);
    // The buttons for the documents from `first`, at most `count`.
    void MakeButtons(const std::vector<TDoc*>& docs, std::size_t first, std::size_t count);
    // The drop position within this bar alone.
    Integer DropPositionHere(POINT point, bool& farOutside) const;
    void MoveInto(TWinControl& parent);
    TEmbedding embedding_;
    // The window the bar stands in while not embedded.
    TWinControl* home_ = nullptr;
    std::unique_ptr<TDocBar> overflow_;
    std::unique_ptr<TDocBarDropTarget> dropTarget_;
    void LayoutRows(int width, int height, bool scrollIntoView);
    void LayoutColumn(int width, int height, bool scrollIntoView);
    void LayoutRotated(int width, int height, bool scrollIntoView);
    // Whether the point is in the button's row (column with turned
    // captions; any on a bar of one column).
    static bool OnLineOf(const TButton& button, POINT point);
    void PaintBar();
    // The Rizuda Zida's toolbar picture at the left of its button, as large
    // as the toolbars' pictures where the button has room, on the button's
    // face; captionX moves past it.
    void PaintClipBankPicture(HDC dc, const RECT& button, COLORREF face, int& captionX);
    std::unique_ptr<TBitmap> clipBankPicture_;
    int clipBankPictureSize_ = 0;
    int TextWidth(const AnsiString& text);
    std::vector<TButton> buttons_;
    int width_ = 0;
    int height_ = 0;
    Integer pressed_ = -1;
    POINT pressPoint_{0, 0};
    bool dragging_ = false;
    // While the inner edge is dragged: the outer edge's screen coordinate.
    bool edgeDrag_ = false;
    int outerEdge_ = 0;
    // The pointer's distance from the outer edge, in screen pixels.
    int EdgeDistance(POINT client);
    // The drag's feedback taken: the mark moves to the bar it names (off
    // both bars of a pair when none), the other bar's is cleared.
    void ShowDragFeedback(const TDropFeedback& feedback);
    // The gap a button dropped at the point of this bar goes to, for the
    // target index in the documents' order; false when no line of buttons
    // is under the point.
    bool MarkAt(Integer target, POINT point, RECT& mark) const;
    void ShowDropMark(bool shown, const RECT& mark);
    bool markShown_ = false;
    RECT mark_{0, 0, 0, 0};
    void PaintDropMark(HDC dc, HBRUSH brush) const;
};

// Places the document bar in the main window's area and returns the area
// left for the document windows; a hidden bar takes nothing.
RECT PlaceDocBar(TDocBar& bar, const RECT& area);
