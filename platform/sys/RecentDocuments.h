#pragma once
// The desktop's list of recently used documents: the XDG file
// recently-used.xbel in the user's data folder, which file managers and
// file dialogs offer. A document reported there is put at the list's end
// (the newest entry), replacing an older entry of the same file; the
// entries of other programs stay as they were. The file is written to a
// temporary file beside it and renamed over it, so that a reader never sees
// half a list.

#include "platform/rtl/SysTypes.h"

// Reports a document (an absolute path) opened by this program. False
// when the list could not be written.
bool AddToRecentDocuments(const AnsiString& path);

// The file of the desktop's list.
AnsiString RecentDocumentsFile();
