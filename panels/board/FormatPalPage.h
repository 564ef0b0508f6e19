#pragma once
// The Format Palette page of the Control Board: "Formats:" over the
// palette's formats, each row its name drawn in its own format (the size
// kept within 4 and 14 points), with two buttons at the top right that move
// the highlighted format up and down, and "Popup descriptions" under the
// list (a row's hint then describes its format). A double click or Enter
// applies the highlighted format to the selection (15835), or without a
// selection loads it into the Format Brush (15830); while the brush is on,
// a click loads the clicked format into it, and the format the brush
// carries is framed in red. The palette commands (add, rename, delete,
// restore the default) act on the highlighted row.

#include <memory>

#include "panels/board/BoardPage.h"
#include "platform/rtl/SysTypes.h"

class TBoardListBox;
class TButton;
class TCheckBox;

class TFormatPalManager : public TBoardPage {
public:
    TFormatPalManager();
    ~TFormatPalManager() override;

    void Fill(TDoc& doc) override;
    // One row per format, SelectedIndex highlighted.
    void Refill();
    // The highlighted format (1..), 0 for none.
    Integer Highlighted() const;
    // Moves the highlighted format one place up (-1) or down (+1), keeping
    // it highlighted; nothing at the ends.
    void MoveFormat(int step);
    // The hint of the format (1..) with "Popup descriptions" on: its
    // description, capitalised, with its hot key; empty otherwise.
    WideString FormatHint(Integer index) const;

    TBoardListBox& List() { return *list_; }
    TButton& UpButton() { return *up_; }
    TButton& DownButton() { return *down_; }
    TCheckBox& PopupDescriptions() { return *descriptions_; }
    // The format to highlight at the next refill.
    Integer SelectedIndex = 1;

    void WndProc(TMessage& message) override;

private:
    void Layout();
    // The list's click and double click.
    void Clicked();
    void Activated();

    std::unique_ptr<TBoardListBox> list_;
    std::unique_ptr<TButton> up_;
    std::unique_ptr<TButton> down_;
    std::unique_ptr<TCheckBox> descriptions_;
};
