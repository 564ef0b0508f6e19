#pragma once
// The search state each document keeps for find and replace: the scope
// mode and the last-found flag live in TDoc::FindInSelection (which a
// selection change not made by the search clears), the scope in
// TDoc::FindScope, the anchor in TDoc::SearchAnchor; the last whole match
// (the most recent match with its leading and trailing context) is kept
// here by document serial number.

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Scope modes.
enum : Byte {
    smWholeDocument = 0,
    smSelection = 1,
    smRestOfDocument = 2,  // the document outside the selection searched first
};

Byte GetFindScopeMode(const TDoc& doc);
void SetFindScopeMode(TDoc& doc, Byte mode);
// The selection was made by the search.
bool IsSelectionFromSearch(const TDoc& doc);
void SetSelectionFromSearch(TDoc& doc, bool value);
// The last whole match of the document (empty at 0:0 before the first).
TDocRange& LastWholeMatchOf(const TDoc& doc);
