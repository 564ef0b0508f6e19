#pragma once
// What the Control Board's Find/Replace page found in one document: the
// matches in text order and where the search goes on. The search runs in
// steps of about 100 ms (TFindReplaceForm::SearchDocumentForPage), so a
// long document fills the page while the person goes on working.

#include <vector>

#include "document/model/DocPosition.h"
#include "platform/rtl/Strings.h"

class TDoc;

struct TFindPageResults {
    std::vector<TDocRange> Matches;
    // Where the next step starts.
    TDocPosition Resume;
    // The main text and the notes were searched to their end.
    bool Finished = false;
};

// A match with its context as the page lists it: the text before it, the
// match, the text after it, each part within its paragraph and at most 32
// characters, a part cut short marked with " ... " where it was cut.
struct TFindSnippet {
    WideString Before;
    WideString Found;
    WideString After;
};
TFindSnippet FindPageSnippet(const TDoc& doc, const TDocRange& match);
