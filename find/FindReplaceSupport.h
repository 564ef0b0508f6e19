#pragma once
// Helpers the units of TFindReplaceForm share: the scopes that mark a
// search under way and keep the document's search state while the search
// moves the selection itself, and position steps.

#include <vector>

#include "document/model/Document.h"
#include "document/model/DocPosition.h"
#include "platform/gui/WinTypes.h"

class TFindReplaceForm;

// A search runs: for the scope's lifetime the command manager's searching
// flag is set and the form's cancel flag cleared. The form's scans call
// Poll: from the first KeyInterval on the search counts as long, and the
// program's windows are disabled until it ends (the focus goes back where
// it was then); every KeyInterval Poll reads the toolkit's input, and an
// Esc pressed since the run began sets the cancel flag; every
// MessageInterval it handles the pending messages (paints, timers). Keys
// pressed during a long search go nowhere, as in any disabled window, so
// the Esc that stopped it reaches no window either; a short search leaves
// the keys typed ahead to the windows.
class TSearchRun {
public:
    explicit TSearchRun(TFindReplaceForm& form);
    ~TSearchRun();
    TSearchRun(const TSearchRun&) = delete;
    TSearchRun& operator=(const TSearchRun&) = delete;

    void Poll();

    static constexpr Cardinal KeyInterval = 100;
    static constexpr Cardinal MessageInterval = 1000;

private:
    void DisableWindows();
    void DropKeys();
    void HandlePendingMessages();

    TFindReplaceForm& form_;
    TSearchRun* outer_;
    unsigned escapes_;
    Cardinal lastKeys_;
    Cardinal lastMessages_;
    bool polled_ = false;
    std::vector<HWND> disabled_;
    HWND focus_ = 0;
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
