#pragma once
// Reading and writing the marker tags (29 open, 30 close) of marked objects
// in a paragraph's content stream. A character position's markers stand
// between the item of the character before it and the next character; in
// normal form they come before the attribute tags there, in nesting order.

#include "platform/rtl/SysTypes.h"

class TPar;

namespace qrv {

// Puts the marker after tagIndex marker tags at the character position
// (0x7FFFFFFF or more than there are: after all of them). The position is
// clamped to the paragraph.
void InsertMarkerTag(TPar& par, Byte code, Cardinal handle, Integer charOffset, Integer tagIndex);

// Takes the marker out of the paragraph: at the character position, or
// wherever it stands when it is not there (charOffset then becomes its
// position). Returns the number of marker tags before it at its position,
// or -1 when the paragraph does not hold it.
Integer RemoveMarkerTag(TPar& par, Byte code, Cardinal handle, Integer& charOffset);

}  // namespace qrv
