#pragma once
// The bar of standard dialog buttons, laid out in code: the digits of
// ButtonIndexes ("0" OK, "1" Cancel, "2" Apply) become buttons right-aligned
// at the bottom of the form in string order. The bar belongs to its form;
// the buttons are the form's children.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TDlgButton;
class TFormEx;

class TDlgButtons {
public:
    explicit TDlgButtons(TFormEx& form);
    ~TDlgButtons();
    TDlgButtons(const TDlgButtons&) = delete;
    TDlgButtons& operator=(const TDlgButtons&) = delete;

    // Scales the five metrics from design to screen pixels (once per bar),
    // then creates the buttons.
    void ScaleAndCreate();
    // Frees the buttons made before and makes those of ButtonIndexes;
    // characters other than the three digits are left out.
    void CreateButtons();
    // Puts the buttons, left to right, at the end of the form's tab order
    // (the bar is made before the dialog's own controls).
    void MoveToTabEnd();
    // Every button's click: remembered as LastClicked, then OnClick.
    void ButtonClick(TDlgButton& button);
    // True while the Cancel button's click runs.
    bool ClickingCancel() const { return clicking_ == 1; }

    Integer ButtonWidth = 74;
    Integer ButtonHeight = 22;
    Integer RightMargin = 8;
    Integer BottomMargin = 8;
    Integer Gap = 6;
    AnsiString ButtonIndexes = "01";
    std::function<void(TDlgButton& sender, Byte kind)> OnClick;
    // By kind; null where the bar has no such button.
    std::array<TDlgButton*, 3> Buttons{};
    Byte LastClicked = 255;

private:
    TFormEx& form_;
    std::vector<std::unique_ptr<TDlgButton>> owned_;
    int clicking_ = -1;
};
