#pragma once
// Helpers the units of TFindReplaceForm share: the scopes that mark a
// search under way and keep the document's search state while the search
// moves the selection itself, and position steps.

#include "document/model/Document.h"
#include "document/model/DocPosition.h"

class TFindReplaceForm;

// A search runs: the command manager's searching flag is set and the
// form's cancel flag cleared for the scope's lifetime.
class TSearchRun {
public:
    explicit TSearchRun(TFindReplaceForm& form);
    ~TSearchRun();
    TSearchRun(const TSearchRun&) = delete;
    TSearchRun& operator=(const TSearchRun&) = delete;

private:
    TFindReplaceForm& form_;
};

// Selection changes keep the scope mode and the last-found flag.
class TKeepFindScope {
public:
    explicit TKeepFindScope(TDoc& doc) : doc_(doc), old_(doc.KeepFindScope) { doc_.KeepFindScope = true; }
    ~TKeepFindScope() { doc_.KeepFindScope = old_; }
    TKeepFindScope(const TKeepFindScope&) = delete;
    TKeepFindScope& operator=(const TKeepFindScope&) = delete;

private:
    TDoc& doc_;
    bool old_;
};

// The scope of a whole-document search: the text and notes (or the header
// or footer being edited) without the text under collapsed headings.
void ScopeToTextAndNotes(TDoc& doc);
// One character before the position (the last character of the paragraph
// before at offset 0).
TDocPosition PositionBefore(const TDoc& doc, const TDocPosition& pos);
