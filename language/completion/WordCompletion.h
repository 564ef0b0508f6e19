#pragma once
// TWordCompletion: the completions offered for the word being typed. The
// words come from the ZarizAraz lists of the spellchecker serving the
// caret's language (its ".cache" beside the descriptor, read on first use).
// A candidate starts with the typed text (at least 3 letters, case
// ignored), is at least two letters longer, takes the typed capitals, and
// ranks by how often it was met plus 3 for every time the document holds
// it; at most 6 are offered.

#include <map>
#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "language/completion/ZarizArazLists.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TSpellchecker;

class TWordCompletion {
public:
    // The candidates for the text before the caret; empty when none. The
    // typed range is what an accepted candidate replaces.
    std::vector<WideString> FindCandidates(TDoc& doc);
    const TDocRange& TypedRange() const { return typed_; }
    // Replaces the typed text by the candidate (one operation).
    void Accept(TDoc& doc, const WideString& candidate);

    // The lists of a spellchecker, read from its cache on first use.
    TZarizArazLists& ListsOf(const TSpellchecker& checker);
    // A candidate must be this many bytes longer than the typed text.
    Integer AddedLength = 2;
    Integer MaxCandidates = 6;

private:
    std::map<AnsiString, std::unique_ptr<TZarizArazLists>> lists_;
    TDocRange typed_;
};

// The program's word completion.
TWordCompletion& GetWordCompletion();
