#pragma once
// The scroll bar with a proportional thumb (PageSize) and whole 32-bit
// thumb positions: dragging reads the tracking position in full instead of
// the 16 bits the scroll message carries.

#include "platform/gui/ScrollBar.h"

class TScrollBar95 : public TScrollBar {
public:
    TScrollBar95();

    Integer PageSize() const { return pageSize_; }
    void SetPageSize(Integer size);

protected:
    void DoScroll(TMessage& message) override;

private:
    Integer pageSize_ = 18;
};
