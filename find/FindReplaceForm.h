#pragma once
// TFindReplaceForm: the state and the operations of the Find and Replace
// dialog: find next, replace, replace all, find and select all, with the
// search scope, the wrap-around questions and the replacement builder.
// The operations act on the command target document (the active
// document); the dialog's window (its boxes, buttons and pages) shows and
// edits the public fields below.
//
// Every operation compiles the Find box into FindToken first and, for a
// replacement, the Replace box into ReplaceToken. Each replacement is one
// undo step of kind 23 ("Find/Replace"); a replace all is one undo step
// across its passes (the pass after a wrap is chained to the one before).

#include <vector>

#include "document/model/DocPosition.h"
#include "find/FindMatcher.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TSearchRun;
struct TFindPageResults;
struct TFindReplaceOptions;

// The last action (RunCommand 2 repeats it).
enum : Byte {
    laFindNext = 0,
    laReplace = 1,
    laReplaceAll = 3,
    laNone = 4,
};

class TFindReplaceForm {
public:
    // Finds and selects the next match; false when none was found.
    bool FindNext();
    // Replaces the selection when it is exactly a match, then finds the next
    // one unless noFindNext.
    void Replace(bool noFindNext);
    // Replaces (replace) or selects every match; quiet: no messages and no
    // wrap question. False when Esc stopped it.
    bool ReplaceOrSelectAll(bool replace, bool quiet);
    // Commands 3645 to 3649: 0 find next, 1 replace, 2 repeat the last
    // action, 3 replace all, 4 nothing. While the Control Board shows the
    // Find/Replace page (pageShown) find next runs without an earlier find,
    // and replace without an earlier replace in the more state, where the
    // page has its Replace box; otherwise the dialog opens.
    void RunCommand(Byte kind, bool pageShown);
    // One find next in a direction, the option byte put back afterwards,
    // for the browse-object commands; false when the Find box holds no
    // valid pattern (nothing is shown then).
    bool FindInDirection(bool backwards);

    // One step of the Control Board's Find/Replace page on doc: the matches
    // of the Find box in the main text and the notes from results.Resume
    // on, for about 100 ms, forward whatever the direction option; the
    // document's find scope is left as it was.
    void SearchDocumentForPage(TDoc& doc, TFindPageResults& results);

    // The more state on or off; off, the format patterns are dropped with
    // their "Format" boxes.
    void SetMoreState(bool more);
    // The "Format" box of the find (box 0) or replace pattern ticked or
    // not; unticked, its pattern is dropped.
    void TickFormat(Byte box, bool ticked);
    // The Find or the Replace box's text goes first in its history.
    void RememberFindText() { AddToHistory(FindHistory, FindText); }
    void RememberReplaceText() { AddToHistory(ReplaceHistory, ReplaceText); }
    // Why the Find box cannot be searched for: the message CheckFindPattern
    // would show (the reason of an invalid pattern after it); empty when it
    // compiles.
    AnsiString FindPatternProblem();

    // Compile the Find box (messages unless quiet) and the Replace box.
    bool CheckFindPattern(bool quiet);
    bool CheckReplacePattern();
    // What the form keeps across runs in the options ("Internal\\FindReplace"):
    // the two histories, the option byte (FindTextFlags) and the more state.
    void LoadSettings(const TFindReplaceOptions& options);
    void SaveSettings(TFindReplaceOptions& options) const;

    // The scan of the matcher with this form's options on doc.
    bool FindMatch(TDoc& doc, TDocPosition& position, TMatchResult& result, Cardinal deadline, Integer progressBase,
                   bool showProgress, const TDocPosition* origin);
    // Replaces one found range inside the open operation.
    void BuildReplacement(TDoc& doc, const TDocRange& range);
    // The scope mode the selection asks for (sm*), and the scope set up
    // for it at the start of every operation: the user's choice of the
    // dialog's "Search:" buttons while they show, else ScopeMode.
    Byte ScopeMode(TDoc& doc) const;
    void PrepareScope(TDoc& doc);
    // Whether the selection could be the scope, so the dialog offers the
    // choice: every range spans paragraphs, or is 128 characters or longer,
    // or is longer than one character and not part of one word only.
    bool SelectionCanBeScope(const TDoc& doc) const;
    // The question at the end of the scope; true to go on from the other
    // end.
    bool AskWrap(TDoc& doc);

    // The dialog's "Search:" choice while it shows (smSelection or
    // smWholeDocument), NoScopeChoice while it is hidden.
    static constexpr Byte NoScopeChoice = 255;
    Byte ScopeChoice = NoScopeChoice;

    // The dialog's boxes and options. The option bits are FindTextFlags.
    WideString FindText;
    WideString ReplaceText;
    // The "Format" boxes below "Find what" and "Replace with" are ticked.
    bool FormatTicked = false;
    bool ReplaceFormatTicked = false;
    // The dialog shows its options and format buttons; it is on screen.
    bool MoreState = false;
    bool Visible = false;
    // The "Find what" and "Replace with" histories, newest first: a text
    // used goes first (kept once, as the locale compares, by case with
    // exact match), the list holding the options' "DocsToKeep" entries.
    std::vector<WideString> FindHistory;
    std::vector<WideString> ReplaceHistory;
    Integer WrapCounter = 0;
    Byte LastAction = laNone;
    bool FindUsed = false;
    bool ReplaceUsed = false;
    // Esc was pressed during the search under way.
    bool Cancelled = false;
    // The search under way (observed), whose scans poll for Esc.
    TSearchRun* Run = nullptr;

    // More wrap-arounds than this in one command end it.
    static constexpr Integer MaxWraps = 16;
    // Select all keeps at most this many ranges.
    static constexpr Integer MaxSelectedRanges = 32766;

private:
    bool Backward() const;
    bool Browsing() const;
    void AddToHistory(std::vector<WideString>& history, const WideString& text);
    void ShowNotFound();
    void SelectFound(TDoc& doc, const TMatchResult& result);
    void ReturnToAnchor(TDoc& doc);
};

TFindReplaceForm& GetFindReplaceForm();
