// What the page layout gave a table row: the height of each piece of it
// (a row split over pages has one per page) and the height its content
// takes there, for distributing the row heights evenly.

#include <map>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/tables/TableEditing.h"

TRowHeights MeasureLaidOutRow(const TDoc& doc, const TTableRow* row, Integer first, Integer end) {
    // Per table piece: the tallest cell box of the row and the most any of
    // its cells' content takes.
    struct TPiece {
        Integer Height = 0;
        Integer Content = 0;
    };
    std::map<const TBox*, TPiece> pieces;
    for (Integer p = first; p <= end && p < doc.ParCount(); ++p) {
        const TPar* par = doc.Par(p);
        if (!par->Lines) continue;
        for (Integer i = 0; i < par->Lines->Count(); ++i) {
            const TLine* line = par->Lines->Get(i);
            if (!IsLinePlaced(line)) continue;
            TBox* box = line->Box->GetCellBox();
            if (!box || box->Kind != bkCellBox || (box->Flags & bfRowEnd)) continue;
            const auto* cell = static_cast<const TCellBox*>(box);
            if (cell->Row != row || (cell->Flags & bfMergedContinuation)) continue;
            TPiece& piece = pieces[cell->Parent];
            piece.Height = std::max(piece.Height, cell->Height());
            piece.Content = std::max(piece.Content, cell->UsedHeight + cell->Insets.top + cell->Insets.bottom);
        }
    }
    TRowHeights out;
    for (const auto& [table, piece] : pieces) {
        ++out.Pieces;
        out.Height += piece.Height;
        out.Content += piece.Content;
    }
    return out;
}
