#pragma once
// A control whose items are previews too small to read: the main window
// shows a "Full preview" button beside the item under the pointer and, on
// its click, the item drawn at full size. The list dialogs register their
// previews while they are open (RegisterListPreviewSource), the Control
// Board's Lists page while it shows.

#include <functional>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TWinControl;

struct TListPreviewSource {
    // What lies under a screen point.
    struct THit {
        // Where the button's top-left corner goes, screen pixels.
        POINT Button{0, 0};
        // The item at full size, screen pixels: its left and top are the
        // item's, its size the full preview's.
        RECT Item{0, 0, 0, 0};
        // How far the item's shown part lies below the full preview's top.
        Integer Offset = 0;
        Integer Index = 0;
    };

    // The control the items are in. Observed.
    TWinControl* Control = nullptr;
    // True, with the hit filled, when a previewable item lies under the
    // screen point.
    std::function<bool(POINT screen, THit& hit)> HitTest;
    // Draws the item at full size into rect of dc.
    std::function<void(Integer index, HDC dc, const RECT& rect)> Paint;
};

// What a list preview reports of itself (RenderListPreview fills it on
// request): whether a full preview is worth showing, and its size.
struct TListPreviewMetrics {
    bool FullPreview = false;  // a full preview is worth showing
    Integer Width = 0;         // of the full preview, pixels
    Integer Height = 0;
    Integer Offset = 0;        // vertical offset of the first shown level
    Integer Item = 0;          // filled by the callers
};
