#pragma once
// TRuler: the horizontal or vertical ruler of a document window. It paints
// a snapshot of the document (TRulerState) laid out by TRulerLayout, and
// lets the user drag page margins, paragraph indents, tab stops and column
// gaps, add a tab stop by clicking the band and switch the kind of new
// stops in the box at its left end. Every edit is one document operation
// made when the button is released.
//
// The ruler observes its document (Doc, nullptr when there is none) and
// never changes it but through operations. ViewArea is where the document
// window shows the document, in the coordinates of the ruler's parent.

#include <memory>

#include "platform/gui/Bitmap.h"
#include "platform/gui/WinControl.h"
#include "shell/ruler/RulerLayout.h"
#include "shell/ruler/RulerState.h"

class TDoc;
class THintWindow;

class TRuler : public TWinControl {
public:
    explicit TRuler(bool horizontal);
    ~TRuler() override;

    TDoc* Doc = nullptr;
    RECT ViewArea{};

    bool Horizontal() const { return horizontal_; }
    // The ruler's height (the vertical ruler's width) in pixels.
    static int Thickness();

    // Takes a new snapshot and repaints when it differs from the painted
    // one. While a drag runs only the scroll origin is taken; nothing
    // happens while the keep-state bit is set.
    void Refresh();
    // Stores the state and paints it.
    void PaintState(const TRulerState& state);
    // Draws the stored state into dc with the ruler's top-left at 0, 0.
    void PaintTo(HDC dc);

    const TRulerState& State() const { return state_; }
    const TRulerLayout& Layout() const { return layout_; }
    // Repaints of the ruler's picture (for tests: a refresh that found no
    // change paints nothing).
    Integer PaintCount() const { return paints_; }

    // The kind of new tab stops, shared by every ruler (tkLeft .. tkBar).
    static Byte CurrentTabKind;
    // Asks every ruler to paint (the tab kind changed).
    static void RepaintAll();

    // The drag feedback: the dragged value as text at a ruler position
    // (a guide inverted across the document window). Hidden again by
    // HideDragFeedback, also on the document window's request.
    void ShowDragFeedback(int pos, const AnsiString& text);
    void HideDragFeedback();
    const AnsiString& FeedbackText() const { return feedbackText_; }
    // The hover preview of a new tab stop: shown, and where (twips).
    bool PreviewShown() const { return previewShown_; }
    Integer PreviewPosition() const { return previewPosition_; }
    // The hint for a point, as the hint window shows it (empty: none).
    AnsiString HintAt(POINT pt) const;

    // Ends a drag (without applying it) and the hover preview.
    void CancelMode();
    // While a drag runs: the drag goes on at the pointer's last place, the
    // document window having scrolled under it (its auto-scroll).
    void FollowScroll();

    void WndProc(TMessage& message) override;

    // While set, the personalization wizard's red frame marks it.
    bool PersonalizeBlink = false;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    enum class TDragKind : Byte { None, Margin, Indent, Tab, GapEdge, GapHandle };
    struct TDrag {
        TDragKind Kind = TDragKind::None;
        TRulerZone Zone = TRulerZone::None;
        int Grab = 0;           // pointer offset from the hot spot
        int StartPixels = 0;    // the margin's pixel size at the start
        POINT Start{};
        POINT Last{};           // the pointer at the last move
        Integer Initial = 0;    // margins, tab position, gap or width
        Integer Current = 0;
        TParFormat InitialFormat{};
        TParFormat Working{};
        Integer Tab = -1;
        bool Removed = false;
        Integer Column = 0;
        TSectionFormat Section{};
    };

    void PaintWindow();
    void MouseDown(POINT pt);
    void MouseMove(POINT pt);
    // Arms the document window's auto-scroll for the pointer: a drag that
    // goes past the text area scrolls the document along the ruler.
    void AutoScrollFor(POINT pt);
    void MouseUp();
    void DoubleClick(POINT pt);
    void UpdatePreview(POINT pt);
    // The cursor (the program's cursor number) over the point while nothing
    // is dragged: the sizing arrows over the edges that drag.
    Byte CursorAt(POINT pt) const;
    void AddTabStop(POINT pt);
    void StartDrag(const TRulerHit& hit, POINT pt);
    void MoveMargin(POINT pt);
    void MoveIndent(POINT pt);
    void MoveTab(POINT pt);
    void MoveGap(POINT pt);
    void ApplyMargin();
    void ApplyIndent();
    void ApplyTabs();
    void ApplyGap();
    // The pointer in twips from the caret column's left edge, less the
    // cell offset.
    Integer ColumnTwips(int x) const;
    void Relayout();
    void DrawGuide(int pos);

    bool horizontal_;
    TRulerState state_;
    TRulerLayout layout_;
    bool painted_ = false;
    bool keepState_ = false;
    Integer paints_ = 0;
    TDrag drag_;
    bool previewShown_ = false;
    Integer previewPosition_ = 0;
    AnsiString feedbackText_;
    int feedbackPos_ = 0;
    bool guideShown_ = false;
    std::unique_ptr<THintWindow> hint_;
    TBitmap buffer_;
};
