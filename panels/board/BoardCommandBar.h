#pragma once
// A bar of command buttons on the Control Board: the page commands along
// its bottom, the page selector under its title and the small picture
// buttons of its header. Its buttons are the
// command layer's (pictures, hints, enabled and pressed states, clicks run
// through the command manager), so the command layer makes it for the board
// (TBoardShell::MakeCommandBar); the board says which commands it shows,
// where it lies and when its buttons follow the commands' states.

#include <functional>
#include <vector>

#include "platform/rtl/Strings.h"

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TWinControl;

class TBoardCommandBar {
public:
    virtual ~TBoardCommandBar() = default;
    // The bar's window (a child of the board).
    virtual TWinControl& Control() = 0;
    // One row of buttons for the commands (0 ends the list early); the bar
    // takes that width and the row's height.
    virtual void Build(const std::vector<Integer>& commands, int width) = 0;
    // As many rows as the commands need in that width, balanced (11 where
    // 6 fit: rows of 6 and 5) and each centred; the bar takes the width and
    // the rows' height.
    virtual void BuildBalancedRows(const std::vector<Integer>& commands, int width) = 0;
    // One row of picture buttons of their own size (the header's): squares
    // of `side` pixels, `spacing` apart, each showing the toolbar strip's
    // picture of its id at the largest size drawn that fits inside its
    // frame; the bar takes the row's size. Their clicks and hints are
    // TakeClicks's.
    virtual void BuildPictureButtons(const std::vector<Integer>& pictures, int side, int spacing) = 0;
    // A click on a button calls onClick with its command instead of running
    // it, and hint gives the buttons' hints.
    virtual void TakeClicks(std::function<void(Integer command)> onClick,
                            std::function<AnsiString(Integer command)> hint) = 0;
    // Enabled and pressed states from the command manager.
    virtual void UpdateStates() = 0;
    // Where the command's button lies in the bar, an empty rectangle when
    // the bar has none.
    virtual RECT ButtonRect(Integer command) const = 0;
    // The toolbars' buttons changed size since the bar was built.
    virtual bool Outdated() const = 0;
};
