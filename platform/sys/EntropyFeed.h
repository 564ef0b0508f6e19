#pragma once
// Where values nobody can predict (window and font handles, key timings)
// go to feed the random pool of the document encryption. The encryption
// sets its pool as the sink at start-up; without a sink the values are
// dropped.

#include "platform/rtl/SysTypes.h"

using TEntropySink = void (*)(Byte value);
void SetEntropySink(TEntropySink sink);

// Hands the value to the sink, when there is one.
void FeedEntropy(Byte value);
