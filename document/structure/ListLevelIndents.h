#pragma once
// The indents a list's paragraphs actually use, put into a copy of the
// list's definition: the list dialogs and previews show and edit a list as
// its paragraphs stand.

class TAutoList;
class TDoc;

// The copy's levels (one for a single-level list) take the first-line and
// left indents the list's paragraphs share at each level, where they share
// both.
void TakeCommonLevelIndents(const TDoc& doc, const TAutoList& list, TAutoList& copy);
