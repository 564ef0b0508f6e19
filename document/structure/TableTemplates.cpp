// Reading a document's first table as the template of new tables.

#include "document/structure/TableTemplates.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/tables/TableMap.h"

void ReadTableTemplates(const TDoc& source, TTableTemplates& out) {
    // Cleared first, so a document without a readable table leaves the result empty.
    out = TTableTemplates{};
    Integer first = -1;
    for (Integer p = 0; p < source.ParCount() && first < 0; ++p)
        if (source.IsTablePar(p)) first = p;
    TTableMap map;
    if (first < 0 || !map.Read(source, first)) return;
    for (const TTableMapRow& row : map.Rows) {
        // Skipped before the first push, so the three lists stay parallel by row.
        if (!row.Row) continue;
        out.Rows.push_back(row.Row->Record);
        std::vector<TParFormat> pars;
        std::vector<TCharFormat> chars;
        // The map and the record may differ in cell count; the smaller one bounds the reads, so a
        // format list can be shorter than its record.
        const Integer cells = std::min(row.Cells(), row.Row->Record.UsedCells());
        for (Integer c = 0; c < cells; ++c) {
            pars.push_back(source.Par(row.CellFirst[c])->Format);
            TCharFormat f;
            CharFormatAtStart(source, row.CellFirst[c], f);
            chars.push_back(f);
        }
        out.ParFormats.push_back(std::move(pars));
        out.CharFormats.push_back(std::move(chars));
    }
}

std::size_t TemplateIndex(Integer at, Integer total, std::size_t count) {
    if (count == 0 || at <= 0) return 0;
    if (at >= total - 1) return count - 1;
    // With 3 templates and 5 rows, rows 0 to 4 take 0, 1, 1, 1, 2. With one template the limit is
    // -1, which the outer max lifts to 0.
    return static_cast<std::size_t>(std::max<Integer>(0, std::min<Integer>(at, static_cast<Integer>(count) - 2)));
}
