#pragma once
// The document window: a child window of the main window's client area
// that belongs to one document and shows it. Its top strip carries the
// document's caption; below it the document paints its pages through
// TDoc::Paint. Keyboard and mouse editing are not handled here yet.

#include "platform/gui/WinControl.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"
#include "shell/DocHitInfo.h"

class TBox;
class TDoc;
class TField;
class TPage;
class TPar;
class TTableBox;

// The window's mouse states (bits of TDocForm::State).
enum : Cardinal {
    dsSelDrag = 0x2,           // a press inside the selection may drag it
    dsDragCopy = 0x4,          // the drag copies (Ctrl)
    dsDragSource = 0x10,       // the text is being dragged to another window
    dsMouseSelect = 0x40,      // a selection by the unit of SelectionMode
    dsBlockSelect = 0x100,     // a column block (Alt)
    dsDragMove = 0x200,        // pressed inside the selection, not moved yet
    dsDropCaret = 0x4000,      // the drop mark of a text drag shows
    dsPanning = 0x20000,
    dsWheelScroll = 0x80000,
    dsLinkClick = 0x100000,    // a press on a link waits for its release
    dsKeyboardMenu = 0x800000, // the context menu comes from the keyboard
};

class TDocForm : public TWinControl {
public:
    explicit TDocForm(TDoc* doc);
    ~TDocForm() override;

    // The height of the caption strip, in pixels.
    static constexpr int CaptionHeight = 20;

    // nullptr once the document has let go of the window.
    TDoc* Doc;
    // The area the document paints into (the window below its caption).
    SIZE ClientSize{800, 600};
    // The scroll bars' positions and page sizes.
    POINT ScrollPos;
    SIZE ScrollPageSize;
    // Set while the scroll bars are being updated from the document.
    bool UpdatingScrollBars = false;
    // Counts of the repaints and caret re-creations asked for.
    Integer Invalidations = 0;
    Integer CaretRecreations = 0;
    // The window's state bits (mouse tracking states among them) and
    // whether either ruler is being dragged.
    Cardinal State = 0;
    bool RulerDragging = false;
    // Two panes over the document.
    bool Split = false;
    // Shown as the active document window (its caption strip highlighted).
    bool Active = false;
    // Shown maximised: it fills the main window's client area.
    bool Maximized = false;
    // The bounds it returns to when it is no longer maximised.
    RECT NormalBounds{};

    // The document's file name and marks ("*" modified, "(restored)").
    AnsiString CaptionText() const;
    // Asks for a repaint of the window (counted; nothing without a handle).
    void InvalidateView();
    // Puts the window into the client area of the main window, if there is
    // one, at the bounds given.
    void Embed(TWinControl* client, const RECT& bounds);

    void WndProc(TMessage& message) override;

    // --- Hit testing and hover feedback (DocFormHitTest.cpp) -----------------
    // A client point in document pixels.
    POINT ClientToDoc(POINT client) const;
    // What lies under the client point; storyFilter is a set of story
    // areas lines may be found in (0: any). Returns OutsideSpotlight.
    bool HitTest(int x, int y, TDocHitInfo& info, Byte storyFilter);
    // The same at a point in document pixels.
    bool HitTestAt(POINT docPoint, TDocHitInfo& info, Byte storyFilter);
    // The cursor (dc* number) for the hit record while no button is held;
    // keys is the MK_* key state.
    Byte CursorForHover(const TDocHitInfo& info, UINT keys) const;
    // The paragraph lies in the story being edited (the edited header or
    // footer, else the other stories).
    bool IsActiveStoryPar(Integer par) const;
    // The link a click on the hit would follow: a HYPERLINK field, or a
    // PAGEREF or NOTEREF field with its h switch; nullptr when none.
    TField* LinkUnder(const TDocHitInfo& info) const;
    // Takes the table, insert marker and heading under the mouse as the
    // hover state (repainting when it changed), unless a mouse operation
    // runs.
    void UpdateHoverState(const TDocHitInfo& info);
    // The table, insert marker and heading under the mouse (observed;
    // their handles, the marker and the collapse button show).
    TBox* HoverTable = nullptr;
    TInsertMarker HoverMarker{};
    TPar* HoverHeading = nullptr;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool HitTestShapes(TPage& page, POINT point, TDocHitInfo& info);
    void HitTestTable(TPage& page, POINT point, TDocHitInfo& info);
    void HitTestInsertMarkers(TTableBox& table, POINT point, TDocHitInfo& info);
    void HitTestLine(POINT point, TDocHitInfo& info);
    void PaintWindow();
    bool painting_ = false;
};
