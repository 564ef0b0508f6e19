#pragma once
// A dialog's row of picture buttons made of a command bar: the toolbars'
// buttons with the items' pictures, hints and clicks, in sizes of their
// own (22-pixel buttons with 16-pixel pictures at 96 dpi, whatever the
// toolbars' size) and framed light grey on the dialog's face.

#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/ToolbarImages.h"
#include "dialogs/PictureButtonBar.h"

class TDialogPictureBar final : public TCommandBar, public TPictureButtonBar {
public:
    // The buttons stand `spacing` pixels apart.
    TDialogPictureBar(const std::vector<TItem>& items, int spacing);

    TWinControl& Control() override { return *this; }
    void SetButtonVisible(Integer picture, bool visible) override;
    bool ButtonVisible(Integer picture) const override;
    AnsiString ButtonHint(Integer picture) const override;
    void SetButtonHint(Integer picture, const AnsiString& hint) override;
    void SetButtonDown(Integer picture, bool down) override;
    bool ButtonDown(Integer picture) const override;
    RECT ButtonRect(Integer picture) const override;

    // The side of the buttons and of their pictures' cells, in screen
    // pixels.
    int ButtonSide() const { return side_; }
    int PictureSize() const { return images_.ImageSize(); }

private:
    const TItem* Item(Integer picture) const;

    std::vector<TItem> items_;
    // The pictures at the buttons' size, apart from the toolbars' strip.
    TToolbarImages images_;
    int side_ = 0;
};
