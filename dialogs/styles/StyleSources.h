#pragma once
// The documents a document can take styles and page settings from, as the
// Import Styles and Apply Document Template dialogs list them: the
// templates folder's files ("Template \"name\"") and the other open
// documents ("Document \"name\""), the target's own file left out, sorted.

#include <vector>

#include "platform/rtl/Strings.h"

class TDoc;

struct TStyleSource {
    AnsiString Text;
    // What TDoc::OpenTemplate takes: a path relative to the templates
    // folder, or an open document's file.
    AnsiString Name;
};

std::vector<TStyleSource> ListStyleSources(const TDoc& target);
