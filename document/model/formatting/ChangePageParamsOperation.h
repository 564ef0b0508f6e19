#pragma once
// TChangePageParamsOperation: changes the page parameters of the sections of
// a paragraph range, one stored record per section in text order. The mode
// says what changes: 0..5 one margin or distance (left, right, top, bottom,
// header, footer), 6 the orientation, 7 the whole record. Mirror margins and
// different odd and even pages apply to the whole document: changing the
// whole record gives every section those of the first stored record.

#include <utility>
#include <vector>

#include "document/model/DocPosition.h"
#include "document/model/Section.h"
#include "document/model/operations/SubOperation.h"

enum : Byte {
    ppLeftMargin = 0,
    ppRightMargin = 1,
    ppTopMargin = 2,
    ppBottomMargin = 3,
    ppHeaderDistance = 4,
    ppFooterDistance = 5,
    ppOrientation = 6,
    ppWholeRecord = 7,
};

class TChangePageParamsOperation : public TSubOperation {
public:
    TChangePageParamsOperation(TDoc* doc, std::vector<TPageParams> records, const TDocRange& range, Byte mode)
        : TSubOperation(doc), Records(std::move(records)), Range(range), Mode(mode) {}
    void Undo() override;

    std::vector<TPageParams> Records;
    TDocRange Range;
    Byte Mode;
};
