#pragma once
// A label that shows "&" as it is instead of marking an accelerator.

#include "platform/gui/Label.h"

class TNonDlgLabel : public TLabel {
public:
    TNonDlgLabel();
};
