#pragma once
// A page of the Control Board: a windowed control the board places in its
// page area. The board fills it from the active document on every refresh
// (the page's Fill), tells it when the colours change and when no document
// is shown any more.

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TBoardDocState;
class TCompoundFragment;
class TDoc;
class TField;
struct TDocRange;

class TBoardPage : public TWinControl {
public:
    // Brings the page up to date with the document; rebuilds only what
    // changed.
    virtual void Fill(TDoc& doc) = 0;
    // The board is hidden or the document went: the page lets go of
    // whatever it holds of the document.
    virtual void Forget() {}
    // A document's board state is going (the document closes): a page that
    // shows it lets go of it.
    virtual void StateGone(const TBoardDocState&) {}
    virtual void ApplyColors() { Invalidate(); }

protected:
    // For a page that is a caption line over a control: the caption drawn
    // on the face (grey when dimmed, in the bold dialog font when bold), and
    // the control placed below it.
    void PaintCaption(HDC dc, const AnsiString& caption, bool dimmed, bool bold = false) const;
    void PlaceUnderCaption(TControl& control) const;
    // The ranges (not empty) become the document's selection, the caret at
    // the first one's start, scrolled into view and painted at once.
    static void SelectRanges(TDoc& doc, const TCompoundFragment& ranges);
    // Whether hovering shows previews now: the board's "Mouse Hover
    // Previews" is on, no control holds the mouse and the program is
    // active.
    static bool HoverPreviewsWanted();
    // The range shown in the document as a passing selection and scrolled
    // into view; the caret stays, and cancelling the preview puts the
    // scroll place back.
    static void PreviewRange(TDoc& doc, const TDocRange& range);
    // Pointing at a row of a marked object (a bookmark, an index entry;
    // nullptr: off the rows): its range (when empty or widenAlways a
    // character wider on each side where its paragraph has one) shows in
    // the spotlight while hover
    // previews are wanted, the list is enabled and no header or footer is
    // edited, unless the caret stands at its start; otherwise any preview
    // ends.
    static void PreviewMarkedObject(TDoc& doc, TField* object, bool listEnabled, bool widenAlways);
};
