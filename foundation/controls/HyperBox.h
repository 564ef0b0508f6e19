#pragma once
// A read-only text box of clickable items. Its text is UTF-16 with control
// codes below 32 (and 160) that mark links, tree boxes, check boxes, bold,
// colours, line backgrounds, rules, glyphs, colour swatches, indents and
// centring; the box wraps it into lines at spaces, draws it, scrolls with
// its own drawn scroll bar and reports clicks, double clicks, hovering,
// hints and drags of links to its owner.
//
// Codes: 1 opens a link or closes the open one (5 likewise, the link it
// opens is inactive); 2 id[:sub id] 3 follows an opening code, then
// optionally 4 hint 4; 6 and 7 tree boxes (expanded, collapsed), 11 a blank
// as wide; 8 and 9 check boxes (clear, ticked); 12 bold on or off; 13 line
// break; 14 n 14 text colour (empty: the default); 15 highlight colour on or
// off; 16 n 16 line background (before the line's first visible item); 17 a
// rule on a line of its own; 18 n 18 glyph n of the shared strip; 19 n 19 a
// colour swatch; 20 and 21 indents 1 and 2 on or off; 22 centring on or off;
// 160 a space that never breaks.

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/controls/HyperBoxLine.h"
#include "platform/gui/WinControl.h"

class TScrollBarEx;
struct THintInfo;

struct THyperBoxHLink {
    bool Inactive = false;
    int StartIndex = 0;  // 0-based index of the opening code
    int EndIndex = 0;    // of the closing code
    Integer Id = 0;
    Integer SubId = 0;
    WideString Hint;
};

class THyperBox : public TWinControl {
public:
    static constexpr int TreeBoxSize = 9;
    // The text's left margin, the first indent and the check box: their
    // sizes at 96 dots per inch, and the screen's (ScaleLayoutMetrics).
    static constexpr int DesignLeftMargin = 8;
    static constexpr int DesignIndent1Width = 12;
    static constexpr int DesignCheckBoxSize = 13;
    static inline int LeftMargin = DesignLeftMargin;
    static inline int Indent1Width = DesignIndent1Width;
    static constexpr int Indent2Width = 22;
    static inline int CheckBoxSize = DesignCheckBoxSize;
    // The cursors OnLinkCursor answers with (indexes of the program's
    // cursor table): the arrow over a link that folds or opens something
    // in the box, the hand over one that acts elsewhere.
    static constexpr int ArrowCursor = 1;
    static constexpr int HandCursor = 20;

    THyperBox();
    ~THyperBox() override;

    WideString Text;
    std::vector<std::unique_ptr<THyperBoxLine>> Lines;
    std::vector<THyperBoxHLink> Links;
    // The first visible line: the box's own or one the owner keeps.
    int* TopLine;
    int VisibleLines = INT_MAX;
    int LayoutWidth = 0;
    int MaxLineWidth = 0;
    int Margin;
    int HScroll = 0;  // 0 or negative
    COLORREF BackColor;
    COLORREF TextColor = 0;
    COLORREF LinkColor = 0xFF0000;
    COLORREF HotColor = 0x0000FF;
    COLORREF HighlightColor = 0xA0A0A0;
    bool HotTrack = true;
    bool Border = true;
    bool Suspended = false;
    bool AllowDrag = false;
    bool Dragging = false;
    const THyperBoxHLink* HoverLink = nullptr;
    const THyperBoxHLink* PressedLink = nullptr;
    POINT DownPoint{0, 0};
    std::unique_ptr<TScrollBarEx> ScrollBar;

    std::function<void(THyperBox& box, const THyperBoxHLink& link, POINT point, bool doubleClick)> OnLinkClick;
    std::function<int(Integer id)> OnLinkCursor;
    std::function<void(const THyperBoxHLink& link, COLORREF& color)> OnLinkColor;
    std::function<void(THintInfo& hint, Integer id, Integer subId)> OnLinkHint;
    std::function<void(THyperBox& box)> OnHoverChange;
    std::function<void(THyperBox& box, int& cursor)> OnDragLink;
    std::function<void(THyperBox& box)> OnDragEnd;
    // Runs after the auto-scroll timer moved the first visible line.
    std::function<void(THyperBox& box)> OnAutoScroll;
    // A right click on the box (screen point), for the box's own menu; unset,
    // the click goes to the window as any other.
    std::function<void(THyperBox& box, POINT screen)> OnContextMenu;

    // Lays the text out for a width (0: the box's) with a first-line holder
    // (null: the box's own), then collects the links and repaints.
    void LayoutText(int width = 0, int* topLine = nullptr);
    int GetLineHeight();
    int LineCount() const { return static_cast<int>(Lines.size()); }
    int FirstLine() const { return *TopLine; }

    const THyperBoxHLink* LinkAt(int x, int y);
    const THyperBoxHLink* LinkByIndex(int index) const;
    // The link under the mouse (none while the mouse is outside).
    void UpdateHoverLink();
    // The hot link: the pressed one, or the one under the mouse when none
    // is pressed or a drag runs.
    const THyperBoxHLink* HotLink() const;
    HFONT Font(bool bold, bool underline);
    // Takes the background, text and link colours of the interface's
    // colour set (the panels' colours) and repaints.
    void ApplyGuiColors();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void BuildLines(int width);
    void CollectLinks();
    void Paint(HDC dc);
    void MouseMove(POINT pt);
    void ButtonUp(POINT pt);
    void DoubleClick(POINT pt);
    void AutoScrollStep();
    void StopAutoScroll();
    void CancelMode();
    // True when a link under the cursor gave a hint text.
    bool HintShow(THintInfo& info);
    void ScrollBarChange();
    void SetCursorFor(int cursor);

    int ownTopLine_ = 0;
    int lineHeight_ = 0;
    bool layingOut_ = false;
    bool mouseInside_ = false;
    POINT mouse_{0, 0};
    UINT_PTR timer_ = 0;
    HFONT fonts_[4] = {0, 0, 0, 0};  // regular, bold, underlined, both
};

// "\1\2" id "\3" text "\1", and "\1\2" id ":" sub id "\3" text "\1".
WideString MakeHyperLink(Integer id, const WideString& text);
WideString MakeHyperLink2(Integer id, Integer subId, const WideString& text);
