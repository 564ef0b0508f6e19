#pragma once
// What a clip's name may be: the prompt that names or renames a clip
// refuses a blank name, one of more than 128 characters, the characters a
// file name cannot hold and the typographic quotes, and the name of
// another clip of the same folder.

#include "platform/rtl/Strings.h"

class TClipLibFolder;

constexpr std::size_t ClipNameLimit = 128;

// Why the name is refused (the message to show), or an empty text. The
// name takes the extension of `clip` (a full path; empty for a new clip
// without one); a clip renamed to its own name in any case is accepted.
AnsiString ClipNameProblem(const AnsiString& name, const TClipLibFolder* folder, const AnsiString& clip);
