// The Find/Replace page's search: the matches of one document gathered in
// short steps.

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindPageResults.h"
#include "find/FindReplaceForm.h"
#include "find/FindReplaceSupport.h"
#include "platform/sys/Ticks.h"

namespace {

// Not a hard limit: the scan itself looks at the deadline at paragraph boundaries and the loop
// below after each match, so a step can run a little over.
constexpr Cardinal StepMs = 100;

// For the step's length: the document's find scope, its scope mode and
// the options as they were are put back, and no search run is polled.
class TPageStepScope {
public:
    // The saved values are taken in the initializer list, before the body changes the flags and
    // the run.
    TPageStepScope(TDoc& doc, TFindReplaceForm& form)
        : doc_(doc), form_(form), keep_(doc), mode_(GetFindScopeMode(doc)), flags_(FindTextFlags), run_(form.Run) {
        scope_->Assign(*doc.FindScope);
        // Each step resumes from the end of the last match and lists matches in text order, which
        // only works going forward.
        FindTextFlags = static_cast<Byte>(FindTextFlags & ~foBackward);
        // With no run set, FindMatch gives the matcher an empty poll function.
        form.Run = nullptr;
    }
    // Members are destroyed after this body, so keep_ still exists while the scope and its mode
    // are written back.
    ~TPageStepScope() {
        doc_.FindScope->Assign(*scope_);
        SetFindScopeMode(doc_, mode_);
        FindTextFlags = flags_;
        form_.Run = run_;
    }
    TPageStepScope(const TPageStepScope&) = delete;
    TPageStepScope& operator=(const TPageStepScope&) = delete;

private:
    TDoc& doc_;
    TFindReplaceForm& form_;
    TKeepFindScope keep_;
    TPooledFragment scope_;
    Byte mode_;
    Byte flags_;
    TSearchRun* run_;
};

}  // namespace

void TFindReplaceForm::SearchDocumentForPage(TDoc& doc, TFindPageResults& results) {
    if (results.Finished) return;
    // Compiles the pattern into FindToken again at each step, since other searches use the same
    // token in between. An invalid pattern finishes the search with the matches gathered so far.
    if (!CheckFindPattern(true)) {
        results.Finished = true;
        return;
    }
    TPageStepScope step(doc, *this);
    TDocRange bounds;
    doc.GetTextAndNotesRange(bounds);
    doc.FindScope->SetSingleRange(bounds.Start.Par, bounds.Start.Offset, bounds.End.Par, bounds.End.Offset);
    if (doc.UpdateCollapsedRanges() > 0) doc.RemoveCollapsedParts(*doc.FindScope);
    SetFindScopeMode(doc, smSelection);
    const Cardinal deadline = GetTickCount() + StepMs;
    TDocPosition pos = results.Resume;
    for (;;) {
        TMatchResult result;
        if (!FindMatch(doc, pos, result, deadline, 0, false, nullptr)) {
            results.Resume = pos;
            // A failed scan with time left was not stopped by the deadline, so it counts as
            // finished even if pos lies before the end.
            results.Finished = CompareDocPositions(pos, bounds.End) >= 0 || GetTickCount() < deadline;
            return;
        }
        results.Matches.push_back(TDocRange{result.Start, result.End});
        pos = result.End;
        // An empty match would be found again where it is.
        if (CompareDocPositions(result.Start, result.End) == 0) {
            // In a paragraph of length 5 an empty match at offset 3 moves on to 4, and one at 4 to
            // offset 0 of the next paragraph.
            if (pos.Offset + 1 < doc.GetParLength(pos.Par)) ++pos.Offset;
            else if (pos.Par + 1 < doc.ParCount()) MakeDocPosition(pos.Par + 1, 0, pos);
            else {
                results.Finished = true;
                return;
            }
        }
        // The unsigned difference survives a wrap of the tick count. With a deadline of 1000, tick
        // 1005 gives 5 and stops, while tick 990 gives 0xFFFFFFF6 and goes on.
        if (static_cast<Cardinal>(GetTickCount() - deadline) < 0x80000000u) {
            results.Resume = pos;
            return;
        }
    }
}
