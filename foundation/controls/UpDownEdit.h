#pragma once
// A number edit with an up-down button beside it and arrow-key stepping:
// Up and Down step by Increment, Page Up and Page Down by one unit of the
// shown number. A step first falls back toward zero to the step's grid
// (37 stepped up by 10 gives 40, down gives 20) and stays within Min..Max.

#include <functional>
#include <memory>

#include "foundation/controls/ValidationEdit.h"
#include "platform/gui/UpDown.h"

class TUpDownEdit : public TValidationEdit {
public:
    TUpDownEdit();
    ~TUpDownEdit() override;

    TUpDown& UpDown() { return *upDown_; }
    Integer Increment = 10;
    std::function<void(TUpDownEdit& sender)> OnStep;

    void Loaded() override;
    // Places the button right of the edit on the edit's parent, with the
    // edit's height and enabled and visible state.
    void AttachUpDown();
    void StepValue(Integer step);

    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void WndProc(TMessage& message) override;

private:
    void UpDownClick(TUpDown& sender, TUDBtnType button);

    std::unique_ptr<TUpDown> upDown_;
};
