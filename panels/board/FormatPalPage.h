#pragma once
// The Format Palette page of the Control Board: "Formats:" over the
// palette's formats, each row its name drawn in its own format (the size
// kept within 4 and 14 points). A double click or Enter applies the
// highlighted format to the selection (15835); the palette commands
// (add, rename, delete, restore the default) act on the highlighted row.

#include <memory>

#include "panels/board/BoardPage.h"
#include "platform/rtl/SysTypes.h"

class TBoardListBox;

class TFormatPalManager : public TBoardPage {
public:
    TFormatPalManager();
    ~TFormatPalManager() override;

    void Fill(TDoc& doc) override;
    // One row per format, SelectedIndex highlighted.
    void Refill();
    // The highlighted format (1..), 0 for none.
    Integer Highlighted() const;

    TBoardListBox& List() { return *list_; }
    // The format to highlight at the next refill.
    Integer SelectedIndex = 1;

    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<TBoardListBox> list_;
};
