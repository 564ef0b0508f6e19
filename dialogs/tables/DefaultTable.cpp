// Writing and removing the default-table document.

#include "dialogs/tables/DefaultTable.h"

#include <memory>

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/settings/OptionsHolder.h"
#include "document/model/DocSavingOptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

// Keeps a table's rows as an RTF document of its own and deletes that document on request.
// Comparing, writing and removing all ask one function for the path, so they work on the same
// file. Writing inserts copies of the rows into a temporary document and saves that.
AnsiString DefaultTableFileName() { return GetDefaultTableFileName(GetOptionsHolder().Env); }

bool IsDefaultTableDoc(const TDoc& doc) { return SameText(doc.FileName, DefaultTableFileName()); }

bool WriteDefaultTable(const std::vector<TRowRecord>& rows, const std::vector<std::vector<TCharFormat>>& cellChars) {
    if (rows.empty()) return false;
    auto doc = std::make_unique<TDoc>(true);
    doc->FormatIndex = fiRtf;
    Integer count = static_cast<Integer>(rows.size());
    Integer columns = std::max<Integer>(1, rows.front().UsedCells());
    std::vector<TRowRecord> records = rows;
    for (TRowRecord& r : records) {
        // The copied rows still hold the pointers of the rows passed in; they are cleared so that
        // the new document does not refer to another table's rows or formats.
        r.PreviousRow = r.NextRow = nullptr;
        for (Integer c = 0; c < r.UsedCells(); ++c) r.Cells[c].ParFormatRef = nullptr, r.Cells[c].CharFormatRef = nullptr;
    }
    std::vector<std::vector<TCharFormat>> chars = cellChars;
    doc->PerformOperation(otInsertTable, {&count, &columns, &records, chars.empty() ? nullptr : &chars});
    const AnsiString path = DefaultTableFileName();
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != AnsiString::npos) ForceDirectories(path.substr(0, slash));
    // An old file that cannot be deleted ends the call before saving is tried.
    if (FileExists(path) && !DeleteFile(path)) return false;
    return doc->SaveAs(path, false, AnsiString()) == 0;
}

bool RemoveDefaultTable() {
    const AnsiString path = DefaultTableFileName();
    return !FileExists(path) || DeleteFile(path);
}
