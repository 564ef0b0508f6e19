#pragma once
// The document window: a child window of the main window's client area
// that belongs to one document and shows it. Its top strip carries the
// document's caption; below it the document paints its pages through
// TDoc::Paint. Keyboard and mouse editing are not handled here yet.

#include "platform/gui/WinControl.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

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

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void PaintWindow();
    bool painting_ = false;
};
