#pragma once
// TSortParsOperation: sorts a span of paragraphs by their text, logging
// every exchange; later calls replay the log (reversed after each call), so
// the sort is undone and redone without comparing again.

#include <vector>

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TSortParsOperation : public TSubOperation {
public:
    TSortParsOperation(TDoc* doc, Integer firstPar, Integer lastPar, bool descending)
        : TSubOperation(doc), FirstPar(firstPar), LastPar(lastPar), Descending(descending ? 1 : 0) {}
    void Undo() override;

    Byte Sorted = 0;
    // Paragraph indexes, two per exchange, in the order to replay.
    std::vector<Integer> SwapLog;
    Integer FirstPar;
    Integer LastPar;
    Byte Descending;

private:
    // -1, 0, 1 by the locale order of the character arrays (negated when
    // descending); texts the locale finds equal order by length.
    int Compare(Integer a, Integer b) const;
    void QuickSort(Integer low, Integer high);
    void SwapAndLog(Integer a, Integer b);
    // Exchanges the two list entries; a cell end stays with its place.
    void SwapPars(Integer a, Integer b);
};
