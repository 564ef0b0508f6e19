// Where the lines of a pasted column block go: one under the other, each
// at the character nearest to the horizontal place of the first, over the
// laid-out lines of the story (or the table cell) that holds the start.

#include <algorithm>
#include <vector>

#include "document/layout/lines/Line.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/Par.h"

std::vector<TDocPosition> GetColumnBlockTargets(TDoc& doc, const TDocPosition& start, Integer count) {
    std::vector<TDocPosition> out;
    if (count <= 0 || start.Par < 0 || start.Par >= doc.ParCount()) return out;
    out.push_back(start);
    Integer last = doc.GetStoryLastPar(doc.GetStoryOfPar(start.Par));
    TDocRange cell{};
    const bool inTable = doc.GetCellRange(start.Par, cell);
    if (inTable) last = cell.End.Par;
    doc.EnsureParLaidOut(start.Par);
    const TPar* par = doc.Par(start.Par);
    if (!par->Lines || par->Lines->Count() == 0) return out;
    Integer line = std::clamp<Integer>(par->FindLineOfChar(start.Offset, 0, false), 0, par->Lines->Count() - 1);
    TLine* first = par->Lines->Get(line);
    const Integer x = first->GetCharX(start.Offset - first->FirstChar);
    Integer p = start.Par;
    ++line;
    while (static_cast<Integer>(out.size()) < count) {
        if (line >= doc.Par(p)->GetLineCount()) {
            // The next shown paragraph of the story or cell; a table that
            // follows text ends the lines of the text.
            do {
                ++p;
            } while (p <= last && doc.IsParHidden(p));
            if (p > last || (!inTable && doc.IsTablePar(p))) break;
            doc.EnsureParLaidOut(p);
            line = 0;
            if (doc.Par(p)->GetLineCount() == 0) {
                TDocPosition at;
                MakeDocPosition(p, 0, at);
                out.push_back(at);
                line = 1;
                continue;
            }
        }
        TLine* next = doc.Par(p)->Lines->Get(line);
        TDocPosition at;
        MakeDocPosition(p, next->FirstChar + next->CharIndexAtX(x), at);
        out.push_back(at);
        ++line;
    }
    return out;
}
