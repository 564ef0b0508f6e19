#pragma once
// The document window: a child window of the main window's client area
// that belongs to one document. It shows the document's caption in a strip
// at its top; below it lie the rulers' places, the text area the document
// paints into (TDoc::Paint), the two scroll bars and, in split view, the
// picture of the other pane with the bar between the panes. Keys,
// characters, input-method text and the wheel become document operations,
// caret moves, scrolling and commands.
//
// Members are implemented by concern: DocForm.cpp (state, arrangement,
// caret, painting, closing, activation and the window procedure),
// DocFormKeys.cpp (keyboard and typing), DocFormScroll.cpp (scroll bars,
// wheel, auto-scroll, cancel mode, the thumb's hint), DocFormHints.cpp
// (the hints over links, notes and the page gap) and DocFormSplit.cpp
// (split view).

#include <memory>
#include <vector>

#include "platform/gui/Menus.h"
#include "platform/gui/WinControl.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"
#include "shell/docwindow/DocHitInfo.h"
#include "shell/docwindow/DragFeedback.h"
#include "shell/dragdrop/DocDropTarget.h"
#include "shell/dragging/ObjectDrag.h"

class TBitmap;
class TBox;
class THintWindow;
class TDoc;
class TField;
class TLine;
class TOperation;
class TPage;
class TPar;
class TTableBox;
class TScrollBarEx;
class TShape;
class TSVInactivePane;
class TSVResizer;
class TClipNamePopup;
class TCompletionPopup;
class TRuler;
struct TDocPosition;
struct THintInfo;
struct TSpellFinding;

// Bits of TDocForm::State. Each bit has one owner: the keyboard, the
// scrolling and the mouse handlers set and clear their own.
enum : Cardinal {
    dsAutoScroll = 0x1,          // the auto-scroll timer runs
    dsSelDrag = 0x2,             // a drag of the selection may start or runs
    dsDragCopy = 0x4,            // the drag copies
    dsOleDrag = 0x8,             // a drag between programs runs
    dsDragSource = 0x10,         // this window's own drag runs
    dsDragStatusShown = 0x20,    // the drag message is in the status bar
    dsMouseSelect = 0x40,        // a mouse selection runs
    dsShiftExtend = 0x80,        // the keyboard extends the selection
    dsBlockSelect = 0x100,       // a column-block selection runs
    dsDragMove = 0x200,          // the drag moves
    dsResizing = 0x400,          // a picture resize frame is tracked
    dsBorderDrag = 0x800,        // a table border is dragged
    dsCaretWanted = 0x1000,      // the caret should be visible
    dsCaretShown = 0x2000,       // the system caret is shown
    dsDropCaret = 0x4000,        // the inverted drop caret is drawn
    dsScrolled = 0x8000,         // the view is moving the scroll bars itself
    dsThumbDrag = 0x10000,       // the vertical thumb is dragged
    dsPanning = 0x20000,         // hand scrolling
    dsWheelScroll = 0x80000,     // wheel-button scrolling
    dsLinkClick = 0x100000,      // a link click may follow
    dsCapsLockPressed = 0x200000,
    dsNumLockPressed = 0x400000,
    dsKeyboardMenu = 0x800000,   // the context menu was asked for by key
    dsMainWindowMark = 0x1000000,  // set by the main window, cleared by Esc
    dsShapeMove = 0x2000000,
    dsShapeResize = 0x4000000,
    dsAnchorMove = 0x8000000,
    dsWrapPointDrag = 0x10000000,
};

// The states a cancel-mode message or the loss of the focus ends.
constexpr Cardinal dsCancelledByCancelMode = 0x1E1A0D4F;
constexpr Cardinal dsDroppedByFocusLoss = 0x1E180C4E;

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
// Items of the misspelt-word menu.
constexpr Integer cmNoSuggestions = 810;
constexpr Integer cmNoSpellchecker = 811;
constexpr Integer cmSuggestionsEnd = 812;
constexpr Integer cmIgnoreAllSpelling = 813;
constexpr Integer cmClearIgnoredWords = 814;
constexpr Integer cmAddToDictionary = 816;
constexpr Integer cmEditDictionary = 817;
constexpr Integer cmLanguagesEnd = 820;
constexpr Integer cmDeleteDoubledWord = 840;
// Tags of the items the misspelt-word menu adds: a language's item is
// -LANGID; user dictionary k's item under "Add to Dictionary" is
// AddToDictionaryTag - k, under "Edit Dictionary" EditDictionaryTag - k.
constexpr Integer AddToDictionaryTag = -100000;
constexpr Integer EditDictionaryTag = -200000;
// The most recent languages the menu offers.
constexpr std::size_t MaxMenuLanguages = 6;
// The menu for a misspelt word: its suggestions first (tags -1, -2, ...),
// then what can be done with the word, the recent languages (the word's
// own checked, added when it is not among them) and, when the spellchecker
// has several user dictionaries (paths), one item per dictionary under
// "Add to Dictionary" and "Edit Dictionary" (with one, "Edit Dictionary..."
// opens it). A doubled word gets "DBLDWRD" without suggestion and language
// lists; a word no spellchecker serves, the menu naming its language.
void BuildMisspeltWordMenu(TPopupMenu& menu, const TSpellFinding& finding, const std::vector<AnsiString>& dictionaries,
                           const std::vector<LANGID>& recentLanguages);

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

// The second pane of a split window: what the other pane shows, kept while
// the active pane is the window's live text area: its selection, scroll
// position, zoom and view mode.
struct TSplitPaneState {
    Integer CaretPar = 0;
    Integer CaretOffset = 0;
    Integer AnchorPar = 0;
    Integer AnchorOffset = 0;
    bool Selected = false;
    POINT ScrollOrigin{};
    Integer ZoomPercent = 100;
    Byte ZoomMode = 0;
    Byte ViewMode = 0;
};

class TDocForm : public TWinControl {
public:
    explicit TDocForm(TDoc* doc);
    ~TDocForm() override;

    // Design sizes in pixels at 96 dpi.
    static constexpr int CaptionHeight = 20;
    static constexpr int RulerHeight = 24;
    static constexpr int VerRulerWidth = 24;
    static constexpr int SplitBarSize = 4;
    static constexpr int MinWindowSize = 100;
    // "No goal column yet".
    static constexpr Integer NoGoal = static_cast<Integer>(0x80000000u);

    // nullptr once the document has let go of the window.
    TDoc* Doc;
    // The size of the text area the document paints into (the width and
    // height of TextRect); the view reads it as the window's client size.
    SIZE ClientSize{800, 600};
    // The text area in client pixels: the active pane less rulers and bars.
    RECT TextRect{0, CaptionHeight, 800, CaptionHeight + 600};
    // Split view: the active pane (the whole area below the caption when
    // not split), the bar between the panes and the other pane.
    RECT ActivePaneRect{};
    RECT ResizerRect{};
    RECT InactivePaneRect{};
    // The places of the horizontal and the vertical ruler (empty when they
    // are hidden); the rulers are placed there once they exist.
    RECT RulerRect{};
    RECT VerRulerRect{};
    bool RulerVisible = false;
    bool VerRulerVisible = false;
    // The scroll positions and page sizes the view gave the bars last.
    POINT ScrollPos;
    SIZE ScrollPageSize;
    // Counts of the repaints (of the whole view, of a part of it) and caret
    // re-creations asked for.
    Integer Invalidations = 0;
    Integer AreaInvalidations = 0;
    Integer CaretRecreations = 0;
    // The window's mode bits (ds*) and whether either ruler is dragged.
    Cardinal State = 0;
    bool RulerDragging = false;
    // Shown as the active document window (its caption strip highlighted).
    bool Active = false;
    // Shown maximised: it fills the main window's client area.
    bool Maximized = false;
    // The bounds it returns to when it is no longer maximised.
    RECT NormalBounds{};
    // Minimised: hidden until it is restored (Maximized is kept for then).
    // "Minimize all" marks the windows it minimised and remembers the
    // state each had before.
    bool Minimized = false;
    bool MinimizedByCommand = false;
    Byte StateBeforeMinimizeAll = 0;
    // 0 normal, 1 minimised, 2 maximised.
    Byte WindowState() const { return Minimized ? 1 : Maximized ? 2 : 0; }
    void SetWindowState(Byte state);

    // Keyboard state: the goal column of vertical moves (document pixels)
    // and the pixel x of the box of the line it was taken in, the caret
    // rectangle kept across
    // consecutive page moves (empty: not set), the last key pressed, the
    // key-downs since the last key-up and the start of a series of
    // arrow-key shape moves.
    Integer GoalX = NoGoal;
    Integer GoalOrigin = 0;
    RECT PageCaretRect{};
    Integer LastKey = 0;
    Integer KeyDownCount = 0;
    Integer LastSoundKey = 0;
    Cardinal NudgeStart = 0;
    // The triple Ctrl: when Ctrl was last let go (0: no series) and how
    // many quick releases the series has.
    Cardinal CtrlReleasedAt = 0;
    Integer CtrlReleases = 0;

    // Auto-scroll: the last mouse move of a drag (key flags and point in
    // client pixels), re-sent by the timer, and when it was armed.
    UINT AutoScrollMsg = 0;
    WPARAM AutoScrollKeys = 0;
    POINT AutoScrollPoint{};
    Cardinal AutoScrollStart = 0;
    static constexpr UINT_PTR AutoScrollTimer = 3;

    // Split view: on, side by side (else stacked), the second pane active,
    // the other pane's picture stale, and what the other pane shows. The
    // share of the first pane is the document's SplitPosition.
    bool Split = false;
    bool SplitSideBySide = false;
    bool SecondPaneActive = false;
    bool PaneStale = true;
    TSplitPaneState OtherPane;

    TScrollBarEx* VertScrollBar() const { return vertScrollBar_.get(); }
    TScrollBarEx* HorzScrollBar() const { return horzScrollBar_.get(); }
    TSVInactivePane* InactivePane() const { return inactivePane_.get(); }
    TSVResizer* Resizer() const { return resizer_.get(); }
    // The rulers, made when they are first shown (nullptr until then).
    TRuler* Ruler() const { return ruler_.get(); }
    TRuler* VerRuler() const { return verRuler_.get(); }
    // Each shown ruler takes a fresh look at the document (it repaints only
    // when something it shows changed); called after every change.
    void RefreshRulers();

    // --- State, geometry and the caret (DocForm.cpp) -----------------------
    // False while the program ends, the window is being destroyed, or the
    // window has no document; every handler returns at once then.
    bool IsReady() const;
    // Whether the word completion of the last typed character still waits
    // for its timer (DocFormKeys.cpp).
    bool CompletionPending() const { return completionTyped_ != 0; }
    // Hides the typing popups: the word completion's list (its pending
    // look too) and the clip names' (DocFormKeys.cpp).
    void HideTypingPopups();
    // The document's file name and marks: "(read-only)", else "(restored)"
    // for a safe copy restored; "*" when modified.
    AnsiString CaptionText() const;
    // The window's small icon at the left of its caption strip: the
    // picture of the document's file type on the interface's face colour
    // (GuiFaceColor). Made when the window is shown and again when the
    // toolbars' look changes (the face colour follows their background);
    // the caption strip is drawn again.
    void UpdateWindowIcon();
    // The icon last made, nullptr before.
    const TBitmap* WindowIcon() const { return windowIcon_.get(); }
    // Asks for a repaint of the window (counted; nothing without a handle).
    void InvalidateView();
    // Asks for a repaint of a part of the view only (view pixels: the
    // document's client area, TextRect's top-left at 0, 0).
    void InvalidateViewArea(const RECT& area);
    // Moves what the view shows by dx, dy pixels (the document's scroll
    // origin moved the other way) and asks for a paint of the strip the
    // move uncovered only; a move of the whole view or more, or one during
    // a paint, asks for the whole view (DocFormScroll.cpp).
    void ScrollView(Integer dx, Integer dy);
    // Puts the window into the client area of the main window at the
    // bounds given.
    void Embed(TWinControl* client, const RECT& bounds);
    // The area below the caption strip, in client pixels.
    RECT ContentRect() const;
    // Arranges rulers, bars and panes for the content rectangle and takes
    // the text area from it.
    void ArrangeControls(const RECT& rect);
    // ArrangeControls for the current size, the zoom applied again (fit
    // zoom modes follow the window) and the caret re-created.
    void Relayout();
    // The active pane of rect less the rulers and bars that show.
    RECT CalcTextRect(const RECT& rect) const;
    // The text area becomes (0, 0, width, height): for drawing the document
    // into a bitmap of that size.
    void SetViewSize(Integer width, Integer height);
    // Client pixels to document pixels and back.
    POINT ClientToDoc(POINT point) const;
    POINT DocToClient(POINT point) const;
    bool IntersectsTextRect(const RECT& rect) const;
    // The bars' page sizes follow the text area.
    void UpdateScrollPageSizes();
    // The view's ranges and positions into the bars (dsScrolled set).
    void UpdateScrollBars();
    void HideCaretIfShown();
    // The caret shows: focus, no selection, no mouse operation.
    bool CaretWanted() const;
    bool UpdateCaretWanted();
    void ShowCaretNow();
    void RecreateCaret();
    // The caret as an inverted rectangle, for the time a modeless window
    // (Go To) has the focus: drawn without a selection, moved with the
    // caret, gone when erased or when the window takes the focus back.
    void DrawInactiveCaret();
    void EraseInactiveCaret();
    // Asks before closing the modified document; true when it may close.
    bool FormCloseQuery();
    // Closes the window: the close query, then the dispatcher frees the
    // document with this window. False when the user kept it open.
    bool Close();

    // --- Keyboard and typing (DocFormKeys.cpp) ------------------------------
    // Key-down before translation: navigation and the keys the window
    // decides, then the hot keys; true when handled.
    bool CNKeyDown(WPARAM key, LPARAM keyData);
    // Tab (Shift+Tab) with the caret in a table: the next (previous) cell;
    // Enter at a row end: a new row after it. False when the key is not
    // the table's.
    bool TableKey(Integer vk, bool shift, bool otherModifier);
    // Enter with the selection's other instances highlighted and the option
    // that lets it select them: all the instances selected.
    bool InstancesKey(Integer vk);
    // Tab and the arrow keys while floating shapes are selected (and no
    // text): Tab selects the next shape (Shift: the previous), the arrows
    // move the shapes (Shift: resize them); true when the key was taken.
    bool ShapeKey(Integer vk, bool shift);
    void SelectNextShape(bool forward);
    void NudgeSelectedShapes(Integer vk, bool resize);
    // Tab and Backspace at the start of a list item change its level or
    // take it out of the list; true when the key was taken.
    bool ListKey(Integer vk, bool shift);
    void WMKeyDown(WPARAM key);
    void WMKeyUp(WPARAM key);
    // A release of Ctrl alone, counted towards the triple Ctrl.
    void CountCtrlRelease();
    // A character from the keyboard: the 8-bit form and the UTF-16 unit the
    // message carried; true when handled.
    bool CNChar(Byte ansi, WideChar wide);
    // One UTF-16 unit of a committed input-method string.
    void WMImeChar(WideChar unit);
    bool WMSysKeyDown(WPARAM key, LPARAM keyData);
    bool WMSysKeyUp(WPARAM key);
    // Inserts a character given by its code as text: a leading "X" reads
    // hexadecimal; "0" the ANSI code page and "00" Unicode, no leading
    // zero the OEM code page. Codes that give no character do nothing.
    void InsertCharByCode(const AnsiString& text);

    // --- Scrolling (DocFormScroll.cpp) --------------------------------------
    void ScrollBarChange(TScrollBarEx& bar);
    void BrowseButtonClick(Byte part);
    // The vertical thumb pressed or moved: the page and the headings it
    // would show appear in a hint at the text area's top right (documents
    // of more than one page). Released, the hint goes.
    void VertThumbTrack();
    void VertThumbRelease();
    // The hint's text for the thumb's position: "Page n" (Print Layout)
    // and the outline of headings around it, one a line; empty for none.
    // In Print Layout it is built once per page (the page is remembered).
    WideString ThumbHintTextAt(Integer thumbPosition);
    // A wheel message: keys as mouse key flags, the signed delta.
    void MouseWheel(WPARAM keys, Integer delta);
    // Called by the mouse-move handlers of drags: arms the auto-scroll
    // timer while the cursor lies outside the text area inset by 10 pixels.
    // A ruler drag arms it too: the ruler then follows each scroll step.
    void StartAutoScroll(UINT msg, WPARAM keys, POINT clientPoint);
    void StopAutoScroll();
    void AutoScrollStep();
    void WMCancelMode();
    // The middle button held: its press point carries the pan mark and the
    // document scrolls towards the mouse while it is more than
    // WheelScrollDeadZone pixels away, faster the farther; the release
    // ends it (WM_CANCELMODE).
    void WMMButtonDown(POINT client);
    // The magnifying glass at a client point: zooms in (enlarge) or out
    // around it by 25 percent, 10 with Ctrl held, 100 with Shift (keys as
    // MK_* flags), and sounds its event.
    void ZoomAtPoint(POINT client, bool enlarge, UINT keys);
    void WheelScrollStep();
    // The mark of the middle button's press point (the picture of the
    // "WhlScl11Stat" cursor, 15 pixels up and left of PanStart): drawn on
    // the window, and gone again by invalidating its square.
    void ShowPanMark();
    void HidePanMark();
    RECT PanMarkRect() const;
    void DrawPanMark(HDC dc) const;
    bool PanMarkShown = false;
    static constexpr Integer WheelScrollDeadZone = 16;

    // --- Split view (DocFormSplit.cpp) --------------------------------------
    // The active pane of the rectangle, and optionally the bar and the other
    // pane.
    void SplitPaneRects(const RECT& rect, RECT& active, RECT* bar, RECT* other) const;
    // Turns split view on or off (side by side or stacked).
    void SetSplit(bool on, bool sideBySide);
    // The other pane becomes the active one; keepSelection carries the
    // active pane's selection and caret over.
    void SwitchPane(bool keepSelection);
    // Before a jump to target: when the other pane shows it and the active
    // one does not, the other pane becomes the active one (the selection
    // and caret carried over), so that the jump lands where it is seen.
    void SwitchPaneBeforeJump(const TDocPosition& target);
    // Draws the other pane's picture into the given DC at its place.
    void PaintInactivePane(HDC dc, const RECT& area);

    // --- Hit testing and hover feedback (DocFormHitTest.cpp) -----------------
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
    // The insert marker under the mouse (observed; the marker shows). The
    // document keeps the hovered table and heading.
    TInsertMarker HoverMarker{};
    // The class library's hint request (DocFormHints.cpp): the address of
    // the link under the mouse, the text of the note whose mark is there,
    // or what a double click on the page gap does; false for no hint.
    bool CMHintShow(THintInfo& info);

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
    // --- Dragging pictures, shapes and table borders
    // (dragging/DocFormObjectDrag.cpp) ----------------------------------------
    // A press on a handle of the selected inline picture or of a selected
    // floating shape, or on a cell border, arms its drag; true when one
    // was armed. BeginShapeDrag also arms the move of a floating shape
    // (handle 0).
    bool BeginObjectDrag(const TDocHitInfo& hit, POINT client, UINT keys);
    bool BeginShapeDrag(TShape* shape, Byte handle, POINT client);
    // The mouse moves of an armed drag, and its release: the change as one
    // undoable operation when the object was moved or resized.
    void TrackObjectDrag(POINT client, UINT keys);
    void CommitObjectDrag(Cardinal state);
    // Whether the object drag is under way: from the moment the mouse went
    // far enough from the press for an object to move.
    bool ObjectDragStarted(POINT client);
    // --- Moving floating shapes and their anchor (dragging/DocFormShapeMove.cpp)
    // The grabbed shape's corner follows the mouse, snapped to the edges of
    // the page's boxes (either edge of the shape) or the ruler's grid (not
    // with Alt), and the shapes take the nearest line starting above the
    // corner as their anchor; the release moves every selected shape as
    // far, to stay where it was let go whatever its reference frames.
    void TrackShapeMove(POINT client);
    void CommitShapeMove();
    // A press on the anchor mark of the selected shapes arms the move of
    // their anchor to the line nearest above the mouse; the shapes keep
    // their place on the page.
    bool BeginAnchorDrag();
    void TrackAnchorDrag(POINT client);
    void CommitAnchorDrag();
    // --- Editing the wrap polygon (dragging/DocFormWrapPolygon.cpp) ---------
    // The picture whose wrap points are edited while it is the one selected
    // shape (and print preview is off); nullptr otherwise.
    TShape* EditedWrapShape() const;
    // A document point on the page in that picture's geometry: its
    // rectangle runs 0..21600 on each axis.
    POINT DocToShapeGeometry(const TPage& page, POINT point) const;
    // The vertex (7-pixel square) or edge (3 pixels near) of its wrap
    // polygon under the point.
    void HitTestWrapPolygon(const TPage& page, POINT point, TDocHitInfo& info) const;
    // A vertex may be deleted: the polygon keeps at least three.
    bool CanDeleteWrapVertex() const;
    // A press on a vertex drags it (Ctrl: deletes it) and one on an edge
    // drags a new vertex in; the release stores the polygon.
    bool BeginWrapPointDrag(const TDocHitInfo& hit, UINT keys);
    void TrackWrapPointDrag(POINT client);
    void CommitWrapPointDrag();
    TObjectDrag ObjectDrag;
    // --- The context menu (DocFormContextMenu.cpp) -------------------------------
    void WMRButtonDown(POINT client, UINT keys);
    // The menu key or Shift+F10 (as CN_KEYDOWN or CN_SYSKEYDOWN): opens the
    // context menu at the caret; true when it was that key.
    bool ContextMenuKey(WPARAM key);
    // The context menu for the caret: a caret outside the selection moves
    // to its last character first; the menu keeps the caret line free.
    void KeyboardContextMenu();
    // The groups for what the selection touches: the clipboard always,
    // fields of the type (AnyFieldType: none asked), hyperlinks, tables of
    // contents, notes, indexes and headings.
    Cardinal CollectMenuSet(Byte fieldType);
    // The list group of the selection's first paragraph (bulleted or
    // numbered), 0 outside a list.
    Cardinal ListMenuSet();
    // Composes the popup of the groups in bit order, separated by lines
    // (fields, hyperlinks and tables of contents as one group), shows it
    // and runs the chosen item's command.
    void ShowContextMenu(POINT screen, Cardinal set);
    // The menus of the groups in bit order for ShowCommandPopup, a
    // separator (nullptr) before each group, but before the first one only
    // when it follows items of the caller's.
    static std::vector<const TMenuItem*> ContextMenuSources(Cardinal set, bool afterItems);
    // The misspelt word the right click at pos lies on, when the words are
    // checked and marked as they are typed.
    bool MisspeltWordAt(const TDocPosition& pos, TSpellFinding& finding);
    // The suggestions and spelling items for the word, below it ("DBLDWRD"
    // for a doubled word), then the clipboard commands when text is
    // selected and the menus of the fields, hyperlinks, tables of
    // contents, indexes, notes, headings and lists the word lies in: a
    // chosen suggestion replaces the word as one
    // undoable step, a language is given to the word, a user dictionary
    // item adds the word to it or edits it; the other items run their
    // commands.
    void ShowMisspeltWordMenu(const TSpellFinding& finding);
    // What the item chosen in that menu (its tag; 0 none) does.
    void RunMisspeltWordChoice(const TSpellFinding& finding, Integer chosen);
    // Selects the next misspelt word (or the next without a spellchecker,
    // by the background check's findings) and opens its menu; false when
    // there was none (a document not checked yet starts being checked).
    bool GoToNextSpellingIssue();
    // The position of the last right click; the groups of the popup last
    // composed (the shared pop-up menu, CommandPopup.h) and where it showed.
    TDocPosition RightClickPos{};
    Cardinal ContextMenuSet = 0;
    POINT ContextMenuPoint{};
    // The caret line (screen) a keyboard-opened menu must not cover.
    RECT KeyboardMenuExclude{};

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
    // Panning: the press point (of the middle button too) and the scroll
    // origin then.
    POINT PanStart{};
    POINT PanOrigin{};
    // Drags from other programs (DocFormSystemDrag.cpp): the window's drop
    // target, and the text drag handed to the desktop once the mouse
    // leaves the window (false while the point is inside its zone: the
    // client area grown by the drag threshold).
    TDocDropTarget DropTarget{*this};
    bool HandOverDrag(POINT client);
    // The desktop's drag of the selection brought back over this window
    // and let go there: the text moves or copies to the drop point as the
    // window's own drag would (a drop into the selection only puts the
    // caret there); true when it did.
    bool DropOwnText(const TDocPosition& drop, bool copy);
    // Where a drag of the selection would drop the text at the point hit:
    // the caret when it is not over text of the active story.
    TDocPosition TextDropPosition(const TDocHitInfo& hit) const;
    // While the window's text drag is the desktop's: the operation a drop
    // into another document window of the program made there, so that a
    // move's delete here and that insertion undo as one step.
    struct TDropPartner {
        TDoc* Doc = nullptr;
        TOperation* Operation = nullptr;  // observed: the target's history owns it
    } DroppedInto;
    // What a drop would do, in the status bar: "Insert to where?" for a
    // clip, else "Copy to where?" or "Move to where? ...". The first call
    // of the window's own drag plays the drag's start; a drag from another
    // program comes in silently.
    void ShowDragStatus();
    // Clears the drag's message from the status bar once it was shown.
    void EndDragStatus();
    // The window's own text drag runs with its drop mark shown (Ctrl
    // switches it between moving and copying).
    bool DragsOwnSelection() const;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    friend class TDocDropTarget;
    bool HitTestShapes(TPage& page, POINT point, TDocHitInfo& info);
    void HitTestTable(TPage& page, POINT point, TDocHitInfo& info);
    void HitTestInsertMarkers(TTableBox& table, POINT point, TDocHitInfo& info);
    // A press on an insert marker: the row or column goes in there (a row
    // marker without its row stands for the table's last row).
    void InsertAtMarker(const TInsertMarker& marker);
    void HitTestLine(POINT point, TDocHitInfo& info);
    void ExtendByUnit(const TDocHitInfo& hit, UINT keys);
    void SelectLines(const TLine& from, const TLine& to);
    void SelectTableUnit(const TDocHitInfo& hit, bool triple, UINT keys);
    // The table holding the paragraph becomes the selection (flags as
    // TDoc::Select takes them).
    void SelectWholeTable(Integer par, Byte flags);
    void SelectListLabels(const TDocPosition& pos, Byte kind);
    void ToggleCollapsed(Integer par);
    bool FollowLink(TField* link);
    // Moves or copies the selection to the drop point; false when refused.
    bool DropText(const TDocPosition& drop, bool copy);
    // A drop at the point would land in the selection itself (a one-range
    // selection; for a copy, strictly inside it).
    bool DropsIntoSelection(const TDocPosition& at, bool copy) const;
    RECT DocToClientRect(const RECT& rect) const;
    bool BeginPictureResize(const TDocHitInfo& hit, POINT client);
    void TrackPictureResize(POINT client, UINT keys);
    void CommitPictureResize();
    void TrackShapeDrag(POINT client);
    void CommitShapeDrag();
    bool BeginBorderDrag(const TDocHitInfo& hit, POINT client, UINT keys);
    void TrackBorderDrag(POINT client);
    // The guides of the dragged row's other borders as a Shift or
    // proportional drag moves them (client rectangles; none otherwise).
    std::vector<RECT> TakenAlongBorderGuides() const;
    void CommitBorderDrag();
    // The table's move or size handle: a drag moves or resizes the table;
    // a click on the move handle selects it.
    bool BeginTableHandleDrag(const TDocHitInfo& hit, POINT client);
    void TrackTableHandleDrag(POINT client);
    void CommitTableHandleDrag();
    void ShowDropCaret(const TDocPosition& pos);
    void ShowBlockOutline();
    void CaptureMouse();
    // While a pan is on, the pointer is kept where the document can follow
    // it: each edge of its rectangle is where the scroll origin reaches an
    // end of the document.
    void ConfinePanCursor();
    void ApplyCursor(Byte cursor);
    void PaintWindow();
    void WMSize();
    void WMSetFocus();
    void WMKillFocus();
    void WMTimer(UINT_PTR id);
    // Keyboard helpers (DocFormKeys.cpp).
    bool NavigationKey(Integer key, bool shift, bool ctrl, bool alt);
    void TakeGoalColumn();
    bool LineAtGoal(bool down, TDocPosition& target);
    void PageMove(bool down, bool shift);
    void InsertTypedUnit(WideChar unit);
    // Before a character is typed: the warning that Caps Lock or Num Lock
    // was pressed just before, else the one that the caret nears the right
    // end of its line (each only when the sound scheme has it).
    void PlayTypingWarning(WideChar typed);
    void MarkTypingStep(WideChar unit);
    // Word completion: the popup follows the word being typed; with it
    // shown, Enter takes the selected word, Escape closes it and the arrow
    // keys move in it. True when the key was the popup's. AcceptCompletion
    // takes the selected word (Enter, or a double click in the popup).
    void UpdateCompletion(WideChar typed);
    bool CompletionKey(Integer vk);
    void AcceptCompletion();
    // Hides the popup and drops a search not yet made.
    void HideCompletion();
    // The search for candidates waits until the typed character has been
    // painted: a typed key starts a short single-shot timer (the next key
    // starts it again), and when it ends the popup follows the word unless
    // the text or the caret changed since. Enter and the arrow keys make a
    // waiting search at once, so that they act on the list the typing
    // before them offers. The timer's search does not wait for lists still
    // being read on their threads (the first words of a run): it looks
    // again a little later, and the keys typed meanwhile are taken at once.
    void ScheduleCompletion(WideChar typed);
    void RunPendingCompletion(bool waitForLists = true);
    void CancelPendingCompletion();
    // Whether the popup follows the word after this character was typed.
    bool CompletesAfter(WideChar typed);
    static constexpr UINT_PTR CompletionTimer = 4;
    static constexpr UINT CompletionDelayMs = 40;
    static constexpr UINT CompletionListsPollMs = 10;
    // The character whose completion waits (0: none), and the document's
    // last operation and caret when it was typed.
    WideChar completionTyped_ = 0;
    Cardinal completionOperation_ = 0;
    TDocPosition completionCaret_{};
    // The clip-name popup (DocFormClipNames.cpp): with "Replace clip names
    // As-You-Type" on, asterisks and a name typed before the caret list
    // the clips (or folders) of the library that the name begins; with the
    // popup shown the move keys move in it, Enter inserts the highlighted
    // clip in place of the typed asterisks and name (one undo takes both
    // back) or lists the highlighted folder, Escape closes it. True when
    // the key was the popup's.
    void UpdateClipNamePopup();
    bool ClipNameKey(Integer vk, bool modifier);
    void HideClipNamePopup();
    void ShowClipNameEntries(std::vector<AnsiString> entries);
    // The caret's top and the point under its line, on the screen: where
    // the typing popups show.
    void CaretPopupPlace(POINT& caret, POINT& below);

    // The icon and the file name it shows the type of.
    std::unique_ptr<TBitmap> windowIcon_;
    AnsiString windowIconName_;
    void MakeWindowIcon();
    std::unique_ptr<TScrollBarEx> vertScrollBar_;
    std::unique_ptr<TScrollBarEx> horzScrollBar_;
    std::unique_ptr<TSVInactivePane> inactivePane_;
    // The other pane's last picture: drawn again while that pane's zoom or
    // view mode is not the document's, which the document can lay itself
    // out in only one of.
    std::unique_ptr<TBitmap> panePicture_;
    // Keeps the picture of the area of the back buffer.
    void KeepPanePicture(SIZE size);
    std::unique_ptr<TSVResizer> resizer_;
    std::unique_ptr<TRuler> ruler_;
    std::unique_ptr<TRuler> verRuler_;
    // Places, shows or hides one ruler by the arrangement.
    void PlaceRuler(std::unique_ptr<TRuler>& ruler, bool horizontal, bool visible, const RECT& rect);
    bool painting_ = false;
    // The document stands at the other pane's zoom while that pane paints:
    // the active pane's scroll bars keep what they show.
    bool otherPaneZoom_ = false;
    bool destroying_ = false;
    // The first half of a character beyond the first plane, waiting for
    // its second half.
    WideChar pendingHighSurrogate_ = 0;
    std::unique_ptr<TCompletionPopup> completionPopup_;
    std::unique_ptr<TClipNamePopup> clipNamePopup_;
    // The thumb's hint while the vertical thumb is dragged: the page its
    // text was built for (0x80000000 none yet), the text and the widest
    // width it had during the drag (it never shrinks, so it does not
    // flicker).
    std::unique_ptr<THintWindow> thumbHintWindow_;
    Integer thumbHintPage_ = 0;
    WideString thumbHintText_;
    Integer thumbHintWidth_ = 0;
    // Where the typed asterisks begin (the caret ends the token); Par -1
    // when the popup lists a folder chosen in it.
    TDocPosition clipTokenStart_{-1, 0, 0, 0};
};
