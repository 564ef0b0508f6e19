#pragma once
// One of the Columns dialog's pattern boxes: a miniature page split into
// the pattern's columns, framed in the highlight colour while the edited
// columns are the pattern's. A click or the focus chooses the pattern, a
// double click chooses it and accepts the dialog.

#include <functional>

#include "document/model/Section.h"
#include "platform/gui/WinControl.h"

class TColumnPatternBox : public TWinControl {
public:
    TColumnPatternBox();

    // The pattern drawn and whether it is the edited one; repaints.
    void SetPattern(const TSectionFormat& pattern, bool chosen);
    bool Chosen() const { return chosen_; }

    int Tag = 0;
    std::function<void(TColumnPatternBox& sender)> OnChoose;
    std::function<void(TColumnPatternBox& sender)> OnDoubleClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);

    TSectionFormat pattern_{};
    bool chosen_ = false;
};
