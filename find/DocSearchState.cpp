// The search state of the documents.

#include "find/DocSearchState.h"

#include <utility>
#include <vector>

#include "document/model/Document.h"

namespace {

// Whole matches of the documents searched most recently; a few documents
// are open at a time, so older entries are dropped.
constexpr std::size_t KeptDocuments = 64;
std::vector<std::pair<Integer, TDocRange>> LastWholeMatches;

}  // namespace

Byte GetFindScopeMode(const TDoc& doc) { return doc.FindInSelection[0]; }

void SetFindScopeMode(TDoc& doc, Byte mode) { doc.FindInSelection[0] = mode; }

bool IsSelectionFromSearch(const TDoc& doc) { return doc.FindInSelection[1] != 0; }

void SetSelectionFromSearch(TDoc& doc, bool value) { doc.FindInSelection[1] = value ? 1 : 0; }

TDocRange& LastWholeMatchOf(const TDoc& doc) {
    for (auto& entry : LastWholeMatches)
        if (entry.first == doc.SerialNumber) return entry.second;
    if (LastWholeMatches.size() >= KeptDocuments) LastWholeMatches.erase(LastWholeMatches.begin());
    LastWholeMatches.emplace_back(doc.SerialNumber, TDocRange{});
    return LastWholeMatches.back().second;
}
