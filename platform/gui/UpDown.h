#pragma once
// An up-down button: two arrow halves stacked in one narrow control. A
// press on the upper half clicks "up", on the lower half "down".

#include <functional>

#include "platform/gui/WinControl.h"

enum class TUDBtnType { btNext, btPrev };

class TUpDown : public TWinControl {
public:
    TUpDown();

    std::function<void(TUpDown& sender, TUDBtnType button)> OnClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    int pressed_ = -1;  // 0 upper, 1 lower half
};
