/*
 * Moves a block of paragraph pointers within Doc->Pars and then rewrites its own fields to
 * describe the way back, so calling Undo again reverses the move.
 */
#include "document/model/operations/MoveParsOperation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"

void TMoveParsOperation::Undo() {
    Doc->ClearTableCache();
    Doc->MarkParChanged(std::min(SourcePar, TargetPar));
    // For either of these targets the block is already in place.
    if (SourcePar + Count != TargetPar && SourcePar != TargetPar) {
        std::vector<TPar*> block;
        for (Integer k = 0; k < Count; ++k) block.push_back(Doc->Par(SourcePar + k));
        for (Integer k = 0; k < Count; ++k) Doc->Pars.Insert(TargetPar + k, block[std::size_t(k)]);
        // The copies are in the list now; a target before the block has pushed the old entries up
        // by Count.
        const Integer oldSlots = TargetPar < SourcePar ? SourcePar + Count : SourcePar;
        for (Integer k = 0; k < Count; ++k) Doc->Pars.Delete(oldSlots);
        const Integer source = SourcePar;
        // Source 2, count 3, target 8 puts the block at 5..7 and leaves source 5, target 2; the
        // next call restores 2 and 8.
        if (TargetPar < SourcePar) {
            SourcePar = TargetPar;
            TargetPar = source + Count;
        } else {
            SourcePar = TargetPar - Count;
            TargetPar = source;
        }
        for (Integer k = 0; k < Doc->ParCount(); ++k) Doc->Par(k)->Index = k;
    }
    // Stands outside the test above because a block at a story border can change story without
    // changing its index.
    if (CrossesStories) {
        Doc->StoryCounts[SourceStory] -= Count;
        Doc->StoryCounts[TargetStory] += Count;
        std::swap(SourceStory, TargetStory);
    }
    Doc->SetFlag(sfListsStale, true);
    Doc->SetFlag(sfOutlineChanged, true);
    Doc->SetFlag(TDoc::sfParListChanged, true);
    Doc->SetFlag(sfSectionRangesStale, true);
    Doc->SetFlag(sfFieldIndexStale, true);
}
