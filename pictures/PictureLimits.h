#pragma once
// The largest picture a decoder accepts, in bytes of bitmap memory: keeps a
// damaged header from asking for an allocation that cannot succeed.

#include "platform/rtl/SysTypes.h"

constexpr Int64 MaxPictureBytes = Int64(1) << 30;
