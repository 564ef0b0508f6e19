#pragma once
// The document window, as far as the document model talks to it: the
// client size, the scroll bars' positions and the caret. Until the window
// itself is built it draws nothing.

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TDocForm {
public:
    explicit TDocForm(TDoc* doc) : Doc(doc) {}

    // nullptr once the document has let go of the window.
    TDoc* Doc;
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
};
