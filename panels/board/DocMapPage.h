#pragma once
// The Headings page of the Control Board (the document map): the active
// document's headings as an indented outline, one row each. A click on a
// heading puts the caret at its start and scrolls the document there; the
// box left of a heading with deeper headings after it collapses the heading
// in the document (its text and sub-headings are hidden, in the document and
// here) or expands it again; a double click on the text does the same.
// Dragging headings up or down moves them with their text in front of the
// heading at the drop line (or to the end of the main text); dragging them
// left or right changes their levels; each drop is one undoable step.
// With "Mouse Hover Previews" on, pointing at a heading shows it in the
// document as a passing selection, which goes when the mouse leaves it.
// Pointing at a heading whose text the map cuts off shows the whole text
// over it.
// Shown levels ("DocMap_Lvls": n shows levels 1 to n + 1) and the font size
// ("DocMap_FntSize": 16, 14, 11, 9 or 8 points) come from the options.

#include <memory>
#include <vector>

#include "panels/board/BoardPage.h"
#include "panels/board/RowHintWindow.h"
#include "panels/board/HeadingMoves.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TDocMapItems;
struct TDocMapItem;
class THintWindow;
class TScrollBarEx;
class TTimer;
struct THintInfo;

class TDocMap : public TBoardPage {
public:
    TDocMap();
    ~TDocMap() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    // The list shown (the document's; the map does not own it).
    TDocMapItems* Items() const { return items_; }
    void SetItems(TDoc* doc, TDocMapItems* items);
    // Lays the rows out with c as the current item (the outermost collapsed
    // heading hiding it becomes current) and repaints; fromCaret: the caret
    // moved, so a single selection follows the current item.
    void Rebuild(Integer current, bool fromCaret);
    // The current item the caret at the paragraph gives after collapsed
    // branches are taken into account.
    Integer CurrentFor(Integer paragraph) const;

    // The item indexes shown, in order, and the row height.
    const std::vector<Integer>& Rows() const { return rows_; }
    int RowHeight() const { return rowHeight_; }
    // The item's text rectangle in the control (-1: not on a visible row).
    RECT ItemRect(Integer item) const;
    // Whether the item's row shows a collapse box.
    bool HasBox(Integer item) const;

    // A click at a point of the control (double: a double click).
    void Click(POINT p, bool doubleClick);

    // The mouse on the map: a button down on a heading's text waits for
    // the drag or the button up (a click); the moves track the drag.
    void MouseDown(POINT p, bool doubleClick);
    void MouseMove(POINT p);
    void MouseUp(POINT p);
    void CancelDrag();
    // The mouse over the map without a button: the hover preview of the
    // heading under it, or none.
    void Hover(POINT p);
    void EndHover();
    // The hint of the point (info.CursorPos): a cut-off heading's whole
    // text placed over it; false elsewhere.
    bool FillHint(THintInfo& info) const;
    enum class TDragMode : Byte { None, Pending, Level, Move };
    TDragMode DragMode() const { return drag_; }
    // During a move drag: the row the drop line is above (the row count:
    // below the last row). Held above or below the map, the drag scrolls
    // it a row every 200 ms.
    Integer DropRow() const { return dropRow_; }
    // During a level drag: the levels the dragged headings move.
    Integer LevelShift() const { return levelShift_; }
    // During a level drag, the hint beside the first dragged heading
    // ("Level %d", while the dragged headings shown share one level); empty
    // when none shows.
    const WideString& LevelHintText() const { return levelHintText_; }

    // The commands on the map. Expand All / Collapse All open or fold every
    // heading in the document (one undoable step; folding clears the map's
    // selection).
    void SetAllCollapsed(bool collapsed);
    // The selected items and the hidden items under selected collapsed
    // ones, in text order.
    std::vector<Integer> SelectedItems() const;
    // Whether every selected heading can move delta levels (-1 promote, +1
    // demote) and stay within level 1 and the shown levels.
    bool CanShiftLevels(Integer delta) const;
    // Moves the selected headings delta levels (one undoable step).
    void ShiftLevels(Integer delta);
    // The selected headings become body text (one undoable step).
    void ConvertToBodyText();
    // The selected headings (withBody: and the text under each up to the
    // next shown heading) as ranges of whole paragraphs.
    void SelectionFragment(bool withBody, TCompoundFragment& out) const;
    // Those ranges become the document's selection, hidden text in them
    // shown first.
    void SelectHeadings(bool withBody);
    // Deletes those ranges (one undoable step).
    void DeleteHeadings(bool withBody);
    // The shown rows as text, a line each: as many tabs as the heading's
    // level, then its text ("<No heading in document>" without rows).
    WideString OutlineText() const;
    // Puts that text on the clipboard, with the copy's sound.
    void SendToClipboard() const;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    void UpdateFont();
    // The bars shown only when needed: the vertical one when the rows do
    // not fit, the horizontal one when the widest row does not.
    void LayoutScrollBars();
    int ItemLeft(const TDocMapItem& item) const;
    int TextWidth(const WideString& text) const;
    int VisibleRows() const;
    void GoToItem(Integer item);
    // The item whose row holds the point, -1 when none; onText and onBox
    // tell where on the row the point lies.
    Integer HitItem(POINT p, bool& onText, bool& onBox) const;
    void StartDrag(bool move);
    // The drops, each one undoable step.
    void DropLevels();
    void ShowLevelHint();
    void HideLevelHint();
    // The drop row for a point of a move drag.
    void TrackDrop(POINT p);
    void AutoScrollStep();
    void DropMove();
    // The heading's paragraph and the text under it up to the next shown
    // heading.
    TParBlock ItemBlock(Integer item) const;

    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    TDocMapItems* items_ = nullptr;
    std::vector<Integer> rows_;
    std::unique_ptr<TScrollBarEx> scrollBar_;
    std::unique_ptr<TScrollBarEx> hScrollBar_;
    HFONT font_ = 0;
    Byte fontSize_ = 255;
    int rowHeight_ = 16;
    bool settingScroll_ = false;
    TDragMode drag_ = TDragMode::None;
    POINT downAt_{0, 0};
    // The heading under the button-down was clicked when the drag began.
    bool clickedForDrag_ = false;
    std::vector<Integer> dragged_;
    Integer dropRow_ = -1;
    Integer levelShift_ = 0;
    Integer minShift_ = 0;
    Integer maxShift_ = 0;
    std::unique_ptr<THintWindow> levelHint_;
    // The hints of cut-off headings (FillHint is const).
    mutable TRowHints rowHints_;
    // Scrolls a row a tick while a move drag is above or below the map;
    // the direction, -1 up and 1 down.
    std::unique_ptr<TTimer> autoScroll_;
    int scrollDirection_ = 0;
    POINT lastDragAt_{0, 0};
    WideString levelHintText_;
};

// The shown levels of the map: 0 shows level 1 only, 8 all nine.
Integer DocMapShownLevels();
