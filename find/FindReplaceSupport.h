#pragma once
// Helpers the units of TFindReplaceForm share: the scopes that mark a
// search under way and keep the document's search state while the search
// moves the selection itself, and position steps.

#include <vector>

#include "document/model/Document.h"
#include "document/model/DocPosition.h"
#include "foundation/app/EscapeWatch.h"
#include "platform/gui/WinTypes.h"

class TFindReplaceForm;

// A search runs: for the scope's lifetime the command manager's searching
// flag is set and the form's cancel flag cleared. The form's scans call
// Poll, which watches for Esc as any long task does (TEscapeWatch: the
// windows disabled once the search is long, the toolkit's input read, the
// pending messages handled); an Esc pressed since the run began, or a
// request to quit, sets the cancel flag. A run inside another leaves the
// watching to the outer one.
class TSearchRun {
public:
    explicit TSearchRun(TFindReplaceForm& form);
    ~TSearchRun();
    TSearchRun(const TSearchRun&) = delete;
    TSearchRun& operator=(const TSearchRun&) = delete;

    void Poll();

private:
    TFindReplaceForm& form_;
    TSearchRun* outer_;
    TEscapeWatch watch_;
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
