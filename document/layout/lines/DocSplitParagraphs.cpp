// Splitting paragraphs at their laid-out lines ("split paragraphs"):
// each line but a paragraph's first starts a paragraph of its own, so text
// that was wrapped by the layout keeps its lines as paragraphs.

#include <vector>

#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"

namespace {

// "&Smart Cut && Paste" in the "Edit" flags.
constexpr Integer efSmartCutPaste = 0x20;

// The character offsets where the paragraph's second and later lines
// start; empty when it has one line or none.
std::vector<Integer> LineStarts(const TPar& par) {
    std::vector<Integer> starts;
    if (!par.Lines) return starts;
    for (Integer i = 1; i < par.Lines->Count(); ++i) {
        const Integer at = (*par.Lines)[i]->FirstChar;
        if (at > 0 && at < par.Codes.Size() - 1 && (starts.empty() || at > starts.back())) starts.push_back(at);
    }
    return starts;
}

}  // namespace

void SplitParagraphs(TDoc& doc, Integer first, Integer last) {
    if (first < 0 || last >= doc.ParCount() || first > last) return;
    doc.EnsureParLaidOut(last);
    if (first == last && doc.Par(first)->GetLineCount() == 0) return;
    const Word flags = (Options.Edit.Flags & efSmartCutPaste) ? TDoc::icSmartSpacing : 0;
    TMemory cr;
    cr.AppendByte(13);
    Integer added = 0;
    for (Integer p = last; p >= first; --p) {
        const std::vector<Integer> starts = LineStarts(*doc.Par(p));
        if (starts.empty()) continue;
        if (added == 0) doc.Deselect(slNoUIUpdate);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
            TDocPosition at;
            MakeDocPosition(p, *it, at);
            doc.UpdateTypingFormat(at, true);
            doc.InsertPlainText(cr, at, flags);
            ++added;
        }
    }
    if (added == 0) return;
    const Integer lastResult = last + added;
    TPostActions& post = doc.GetPostActions();
    post.Selection->SetSingleRange(first, 0, lastResult, doc.Par(lastResult)->Codes.Size());
    MakeDocPosition(lastResult, doc.Par(lastResult)->Codes.Size() - 1, post.CaretTarget);
}
