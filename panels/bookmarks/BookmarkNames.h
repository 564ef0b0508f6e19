#pragma once
// What a bookmark name may hold: the word delimiters (the blank among
// them) and the quotes cannot stand in a name, the underscore can. The
// new-bookmark prompt refuses them; renaming on the Bookmarks page turns
// them into underscores.

#include <vector>

#include "platform/rtl/Strings.h"

// Whether the character cannot stand in a bookmark name.
bool IsBookmarkNameBreaker(WideChar c);
// The name with every such character replaced by "_".
WideString WithBookmarkNameCharacters(const WideString& name);
// Why the new name of a renamed bookmark is refused (the message to show),
// or an empty text: empty, the reserved "_PictureBullets" (any case), a
// digit first, or, once its characters are adjusted, the name of one of
// the other bookmarks (any case).
AnsiString BookmarkRenameProblem(const AnsiString& name, const std::vector<WideString>& otherNames);
