#pragma once
// The base of the document bar: a windowed custom control with no
// behaviour of its own, so code that deals with such bars names one base.

#include "platform/gui/WinControl.h"

class TCVControl : public TWinControl {};
