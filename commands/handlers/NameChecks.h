#pragma once
// The OK tests of the prompts that name things the user makes: a new
// bookmark's name, a clip's new name. Each shows its own message when it
// refuses the name.

#include "platform/rtl/SysTypes.h"

class TDoc;

// A bookmark name (UTF-8) that the document can take: not empty, not the
// reserved "_PictureBullets" (in any case), no punctuation or quotes other
// than the underscore, a letter first and no bookmark of that name yet
// (that one is selected in the document then). Blanks count as the
// underscores they become.
bool ValidateBookmarkName(TDoc& doc, const AnsiString& name);

// A new name (UTF-8, without extension) for the recent clip: not blank, at
// most 128 characters, none of the characters a file name cannot hold or
// the typographic quotes, and no other clip of its folder of that name with
// its extension (its own name in any case is accepted).
bool ValidateClipName(const AnsiString& name);
// Shows the problem as an information message and refuses, or accepts an
// empty problem.
bool AcceptName(const AnsiString& problem);
