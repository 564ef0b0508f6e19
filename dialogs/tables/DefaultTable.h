#pragma once
// The default properties of new tables: the default-table document
// ("Default Table.rtf" in the data folder) that Insert Table takes its
// looks from. The Table Properties dialog writes it from a table's rows,
// the Insert Table dialog removes it.

#include <vector>

#include "document/model/TableRow.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/Strings.h"

class TDoc;

AnsiString DefaultTableFileName();
// Whether doc is the default-table document itself.
bool IsDefaultTableDoc(const TDoc& doc);
// Writes a one-table document of the rows (each with its cells, the
// cells' characters formatted as cellChars gives, per row and cell) as the
// default-table document; true when it was saved.
bool WriteDefaultTable(const std::vector<TRowRecord>& rows,
                       const std::vector<std::vector<TCharFormat>>& cellChars = {});
// Deletes the default-table document; true when none is left.
bool RemoveDefaultTable();
