#pragma once
// Drag and drop with other programs through the desktop's protocol. A
// window registers a drop target and hears of drags that enter it, move
// over it, leave it and drop on it; the data comes as the clipboard's
// (media type, bytes) entries. A window starts a drag of its own with
// DoDragDrop, which returns once the drag is over (the desktop runs its
// own loop in the meantime). Effects are the drop-effect bits below.

#include "platform/gui/Clipboard.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

constexpr Cardinal DROPEFFECT_NONE = 0;
constexpr Cardinal DROPEFFECT_COPY = 1;
constexpr Cardinal DROPEFFECT_MOVE = 2;

// What a drag carries while it is over a window.
struct TDragData {
    TClipboardEntries Entries;  // every type offered, in the source's order
    POINT Point{0, 0};          // in the target window's client coordinates
    UINT Keys = 0;              // MK_LBUTTON, MK_SHIFT, MK_CONTROL ...
    Cardinal Allowed = 0;       // the effects the source allows
    HWND SourceWindow = 0;      // the window of this program that started it, or 0
};

// The interface a window's drop target answers. The answers are the
// effect the drop would have now (DROPEFFECT_NONE refuses it).
class TDropTarget {
public:
    virtual ~TDropTarget() = default;
    virtual Cardinal DragEnter(const TDragData& data) = 0;
    virtual Cardinal DragOver(const TDragData& data) = 0;
    virtual void DragLeave() = 0;
    virtual Cardinal Drop(const TDragData& data) = 0;
};

// The target observes; the caller revokes it before the target dies (a
// window's destruction revokes it too). One target per window; a second
// registration replaces the first.
void RegisterDropTarget(HWND wnd, TDropTarget* target);
void RevokeDropTarget(HWND wnd);

// Offers the entries from the window to every program; returns the effect
// the drop had (DROPEFFECT_NONE when it was cancelled or refused). Without
// a desktop (the headless platforms) nothing is offered and the answer is
// DROPEFFECT_NONE.
Cardinal DoDragDrop(HWND source, const TClipboardEntries& entries, Cardinal allowed);
