#pragma once
// The OK tests of the prompts that name things the user makes: a new
// bookmark's name. Each shows its own message when it refuses the name.

#include "platform/rtl/SysTypes.h"

class TDoc;

// A bookmark name (UTF-8) that the document can take: not empty, not the
// reserved "_PictureBullets" (in any case), no punctuation or quotes other
// than the underscore, a letter first and no bookmark of that name yet
// (that one is selected in the document then). Blanks count as the
// underscores they become.
bool ValidateBookmarkName(TDoc& doc, const AnsiString& name);
