#pragma once
// The document window: a child window of the main window's client area
// that belongs to one document and shows it. Its top strip carries the
// document's caption; below it the document paints its pages through
// TDoc::Paint. Keyboard and mouse editing are not handled here yet.

#include <memory>

#include "platform/gui/Menus.h"
#include "platform/gui/WinControl.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"
#include "shell/DocHitInfo.h"
#include "shell/DragFeedback.h"

class TBox;
class TDoc;
class TField;
class TLine;
class TPage;
class TPar;
class TTableBox;

// The context menu's groups: bit n names the n-th menu resource
// (ContextMenuName).
enum : Cardinal {
    cmsClipboard = 0x1,
    cmsTextFormat = 0x2,
    cmsPicture = 0x4,
    cmsHorizontalRule = 0x8,
    cmsField = 0x10,
    cmsHyperlink = 0x20,
    cmsTOC = 0x40,
    cmsFootnote = 0x80,
    cmsEndnote = 0x100,
    cmsFootEndnote = 0x200,
    cmsBulletList = 0x400,
    cmsNumberedList = 0x800,
    cmsTable = 0x1000,
    cmsIndex = 0x2000,
    cmsHeading = 0x4000,
};
constexpr Integer ContextMenuCount = 15;
// "CLIPBRD", "TXTFMT" ... "HEADING".
const char* ContextMenuName(Integer bit);
// Shows the popup at the screen point and returns the command id chosen,
// 0 when it was dismissed.
Integer TrackContextMenu(TPopupMenu& menu, POINT screen);

// The unit a mouse selection extends by (TDocForm::SelectionMode).
enum : Byte {
    smCharacters = 0,
    smSentences = 1,
    smLines = 2,
    smParagraphs = 3,
    smWords = 4,
    smCells = 5,
    smColumns = 6,
    smRows = 7,
};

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

    // --- Mouse clicks, selection and text dragging (DocFormMouse.cpp) --------
    // The button messages at a client point with the MK_* key state.
    void WMLButtonDown(POINT client, UINT keys);
    void WMLButtonDblClk(POINT client, UINT keys);
    void WMLButtonUp(POINT client, UINT keys);
    void WMMouseMove(POINT client, UINT keys);
    // Ends a drag or mouse selection without committing it: the feedback
    // goes, the state bits are cleared and the capture released.
    void EndMouseOperation();
    // Selects from the document's anchor to pos (word-wise when the option
    // or the selection mode asks for it; Ctrl adds the range).
    void ExtendSelectionTo(const TDocPosition& pos, UINT keys);
    // Puts the caret at pos (out of hidden paragraphs), keeping the
    // selection.
    void SetCaretTo(TDocPosition pos);
    // The column block from its anchor to the hit: one range per line
    // between the two x values.
    void ExtendBlockSelection(const TDocHitInfo& hit);
    void HideDragFeedback();
    // --- The context menu (DocFormContextMenu.cpp) -------------------------------
    void WMRButtonDown(POINT client, UINT keys);
    // The groups for what the selection touches: the clipboard always,
    // fields of the type (AnyFieldType: none asked), hyperlinks, tables of
    // contents, notes, indexes and headings.
    Cardinal CollectMenuSet(Byte fieldType);
    // Composes the popup of the groups in bit order, separated by lines
    // (fields, hyperlinks and tables of contents as one group), shows it
    // and runs the chosen item's command.
    void ShowContextMenu(POINT screen, Cardinal set);
    // The position of the last right click; the popup last composed, its
    // groups and where it showed.
    TDocPosition RightClickPos{};
    std::unique_ptr<TPopupMenu> ContextMenu;
    Cardinal ContextMenuSet = 0;
    POINT ContextMenuPoint{};

    // Runs the mouse handler of a mouse message; false for other messages.
    bool HandleMouseMessage(TMessage& message);
    // The cursor last chosen (dc* number).
    Byte CurrentCursor = dcArrow;
    Byte SelectionMode = smCharacters;
    // The word (or single character) of a double click.
    TDocRange AnchorRange{};
    // The last position a word-wise extension reached.
    TDocPosition ExtendPos{NoHitPar, 0, 0, 0};
    // The cell a cell, row or column selection began in (observed).
    TBox* SelectCell = nullptr;
    // The press of a character selection.
    TDocPosition PressPos{};
    // Screen points of the press and of the last double click, its tick
    // (0 none: a following press is no triple click), the press on a link.
    POINT MouseDownScreenPos{};
    Cardinal LastDblClickTick = 0;
    POINT LastDblClickPos{};
    POINT LinkClickPos{};
    // A column block: where it was started and where it reaches (x relative
    // to the line's box).
    struct TBlockSelection {
        TDocPosition Anchor{};
        TDocPosition Moving{};
        Integer AnchorX = 0;
        Integer MovingX = 0;
    } Block;
    // Where the drop mark of a text drag stands.
    TDocPosition DropPos{NoHitPar, 0, 0, 0};
    // The drop mark and the block outline.
    TDragFeedback Feedback;
    // Panning: the press point and the scroll origin then.
    POINT PanStart{};
    POINT PanOrigin{};

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool HitTestShapes(TPage& page, POINT point, TDocHitInfo& info);
    void HitTestTable(TPage& page, POINT point, TDocHitInfo& info);
    void HitTestInsertMarkers(TTableBox& table, POINT point, TDocHitInfo& info);
    void HitTestLine(POINT point, TDocHitInfo& info);
    void ExtendByUnit(const TDocHitInfo& hit, UINT keys);
    void SelectLines(const TLine& from, const TLine& to);
    void SelectTableUnit(const TDocHitInfo& hit, bool triple, UINT keys);
    void SelectListLabels(const TDocPosition& pos, Byte kind);
    void ToggleCollapsed(Integer par);
    bool FollowLink(TField* link);
    void DropText(const TDocPosition& drop, bool copy);
    void ShowDropCaret(const TDocPosition& pos);
    void ShowBlockOutline();
    void CaptureMouse();
    void ApplyCursor(Byte cursor);
    void PaintWindow();
    bool painting_ = false;
};
