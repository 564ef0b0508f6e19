#pragma once
// TTemplateDoc: a template document handed to the code that reads its
// styles or page setup: an open document (observed), or a window-less one
// loaded for the caller (owned here, freed with the record).

#include <memory>

#include "platform/rtl/Strings.h"

class TDoc;

struct TTemplateDoc {
    TDoc* Doc = nullptr;
    std::unique_ptr<TDoc> Owned;
    // The named template could not be used (missing or unreadable) and the
    // built-in "Normal.rtf" stands in for it.
    bool FellBack = false;
    // The template's path in the templates folder.
    AnsiString Path;

    explicit operator bool() const { return Doc != nullptr; }
};
