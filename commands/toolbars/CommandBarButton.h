#pragma once
// A toolbar button: a window-less control on a command bar that shows the
// picture of its command (Tag) in its up, hot, pressed, down (checked),
// mixed and disabled looks. The bar routes the mouse to it and paints it
// into the bar's buffer; a split button is two of them, the command part
// and its drop-down part, linked both ways.

#include <cstdint>

#include "platform/gui/Control.h"
#include "platform/rtl/SysTypes.h"

class TPopupMenu;
class TToolbarImages;
struct TGuiColors;

// What the painting of a button needs to know of its surroundings.
struct TButtonLook {
    // The band's background (0x00RRGGBB) and the record's icon brightness.
    std::uint32_t Background = 0xFFFFFF;
    bool DarkBackground = false;
    int Brightness = 1;
    // The bar shows its items in the enabled look whatever their state
    // (while the toolbars are customised).
    bool AllEnabled = false;
    bool Customizing = false;
    // The Format Brush is the mouse tool (not while customising): the
    // buttons of the commands whose formats it carries are framed red.
    bool FormatBrush = false;
    // The frame of a button under the mouse; the inner frame of a pressed
    // one; the bars' edge lines.
    std::uint32_t HotFrame = 0x8080FF;
    std::uint32_t PressedFrame = 0x808080;
    std::uint32_t Edge = 0x808080;

    // Takes the frame and edge colours of an interface colour set.
    void TakeColors(const TGuiColors& colors);
};

class TCommandBarButton : public TControl {
public:
    TCommandBarButton();

    enum : Byte { bsUp = 0, bsDown = 1, bsMixed = 2 };

    // The command id.
    Integer Tag = 0;
    // The place of the command in the bar's command list.
    Integer Position = 0;
    int ImageCell = 0;
    // The strip ImageCell is a cell of; nullptr for the bars' own
    // (ToolbarImages()). A dialog's buttons have pictures of their own size.
    const TToolbarImages* Images = nullptr;
    // The width of the picture (a separator's or drop-down part's picture
    // is narrower than the button).
    int ImageWidth = 0;
    Byte State = bsUp;
    bool Hot = false;
    bool Pressed = false;
    bool Framed = true;
    // At rest the frame is light grey, not the background: a picture
    // button on a dialog's face.
    bool DialogFrame = false;
    bool IsSeparator = false;
    bool IsRowBreak = false;
    bool IsDropDownPart = false;
    TCommandBarButton* LinkedPart = nullptr;
    // The menu the button (or its drop-down part) opens; observed.
    TPopupMenu* DropDownMenu = nullptr;
    // The colour bar under the picture (highlight and font colour), 0x00BBGGRR;
    // 0x80000000 mixed, -1 none.
    Integer ColorBar = -1;

    // Paints the button at its place into a buffer of 0x00RRGGBB pixels.
    void Paint(std::uint32_t* pixels, int stride, int bufferHeight, const TButtonLook& look) const;
};
