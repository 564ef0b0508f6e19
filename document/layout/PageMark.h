#pragma once
// TPageMark: one mark of a flow, a checkpoint of the page taken and given
// back in nested order. Rolling back restores the page as the mark saw it
// and drops the mark; a mark still set when it goes out of scope is
// dropped, so every path gives its checkpoint back.

#include "document/layout/Page.h"

class TPageMark {
public:
    explicit TPageMark(TPage* page) : page_(page) {}
    TPageMark(const TPageMark&) = delete;
    TPageMark& operator=(const TPageMark&) = delete;
    ~TPageMark() { Drop(); }

    void Set() {
        if (set_) return;
        page_->SaveCheckpoint();
        set_ = true;
    }
    bool IsSet() const { return set_; }
    void Drop() {
        if (!set_) return;
        page_->DropCheckpoint();
        set_ = false;
    }
    void RollBack() {
        if (!set_) return;
        page_->RestoreCheckpoint();
        Drop();
    }

private:
    TPage* page_;
    bool set_ = false;
};
