#pragma once
// A list box whose hint depends on the point under the mouse: HintAt gives
// the text for a point of the client area (empty for none), asked again as
// the mouse moves on, so the hint follows the part of a row it points at.

#include <functional>

#include "platform/gui/ListBox.h"

class TPointHintListBox : public TListBox {
public:
    std::function<AnsiString(TPointHintListBox& sender, POINT client)> HintAt;

    void WndProc(TMessage& message) override;
};
