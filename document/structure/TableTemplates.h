#pragma once
// The templates new tables take their looks from: the row records of the
// first table of a document (the default-table document "Default
// Table.rtf" of the data folder, TDoc::LoadDefaultTableTemplates) with the
// paragraph and character formats of each cell's first paragraph.

#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "document/model/TableRow.h"

class TDoc;

struct TTableTemplates {
    std::vector<TRowRecord> Rows;
    // Per row, per cell of its record: the formats at the start of the
    // cell's first paragraph.
    std::vector<std::vector<TParFormat>> ParFormats;
    std::vector<std::vector<TCharFormat>> CharFormats;

    bool Empty() const { return Rows.empty(); }
};

// The first table of the document; empty when it has none.
void ReadTableTemplates(const TDoc& source, TTableTemplates& out);

// Which template row (of count) the row r of rows takes: the first for the
// first row, the last for the last, else r limited to the rows between;
// the same for a cell c of columns among count template cells.
std::size_t TemplateIndex(Integer at, Integer total, std::size_t count);
