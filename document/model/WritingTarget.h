#pragma once
// TWritingTarget: the writing target a document keeps and stores in its
// files: its kind, the target value and the value the progress counts
// from. A target value of 0 means the document has none.

#include "platform/rtl/SysTypes.h"

struct TWritingTarget {
    Integer Kind = 0;
    Integer Target = 0;
    Integer RelativeTo = 0;
    bool IsSet() const { return Target != 0; }
    friend bool operator==(const TWritingTarget&, const TWritingTarget&) = default;
};
