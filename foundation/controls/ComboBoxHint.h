#pragma once
// A hint window that accompanies an open combo list and previews the
// highlighted item: shown right of the open list (left of the combo box
// when that would pass the screen's right edge and the box sits in the
// right half), it follows the highlight from the application's idle steps
// while the list is open and is painted by its owner.

#include <functional>

#include "platform/gui/HintWindow.h"

class TAdvComboBox;

class TComboBoxHint : public THintWindow {
public:
    using TPaintHint = std::function<void(TComboBoxHint& hint, HDC dc)>;
    // The size the highlighted item's preview needs; the hint grows to it
    // (never below HintWidth x HintHeight).
    using TMeasureHint = std::function<SIZE(TComboBoxHint& hint)>;

    // Becomes the combo box's drop-down and close-up handler.
    TComboBoxHint(TAdvComboBox& combo, TPaintHint paint, int height, int width);
    ~TComboBoxHint() override;

    void ShowBesideList();
    void HideHint();
    // The idle step: repaints when the highlighted item changed, then runs
    // the idle handler that was there before.
    void TrackSelection();

    TAdvComboBox& Combo;
    int HintWidth;
    int HintHeight;
    TPaintHint OnPaintHint;
    TMeasureHint OnMeasureHint;
    int LastIndex = -1;
    std::function<void()> SavedIdle;

protected:
    void Paint(HDC dc) override;

private:
    bool inIdleChain_ = false;
};
