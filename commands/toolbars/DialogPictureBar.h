#pragma once
// A dialog's row of picture buttons made of a command bar: the toolbars'
// buttons with the items' pictures, hints and clicks.

#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "dialogs/PictureButtonBar.h"

class TDialogPictureBar final : public TCommandBar, public TPictureButtonBar {
public:
    explicit TDialogPictureBar(const std::vector<TItem>& items);

    TWinControl& Control() override { return *this; }
    void SetButtonVisible(Integer picture, bool visible) override;
    bool ButtonVisible(Integer picture) const override;
    AnsiString ButtonHint(Integer picture) const override;
    void SetButtonHint(Integer picture, const AnsiString& hint) override;
    void SetButtonDown(Integer picture, bool down) override;
    bool ButtonDown(Integer picture) const override;
    RECT ButtonRect(Integer picture) const override;

private:
    const TItem* Item(Integer picture) const;

    std::vector<TItem> items_;
};
