/*
 * Changes table-row records by swapping only the 32-bit words that differ. The first Undo call has
 * MakeLog turn the full records in Entries into log_; each call then trades logged words with the
 * rows, so one routine serves both directions. Rows are looked up by handle every time, and those
 * not found are skipped.
 */
#include "document/model/formatting/FormatRowsOperation.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"

namespace {

static_assert(std::is_trivially_copyable_v<TRowRecord>, "row records are exchanged word by word");
constexpr std::size_t RecordWords = sizeof(TRowRecord) / sizeof(std::uint32_t);

// The parts of a record that belong to the layout: the row's own stay.
void KeepLayoutScratch(const TRowRecord& row, TRowRecord& record) {
    // Copying these from the row makes them compare equal, so layout results stay out of the log
    // and a later swap cannot bring back stale ones.
    record.LayoutWidth = row.LayoutWidth;
    record.PercentBaseWidth = row.PercentBaseWidth;
    record.PreviousRow = row.PreviousRow;
    record.NextRow = row.NextRow;
    record.LayoutDirty = row.LayoutDirty;
    for (int b = 0; b < 6; ++b) std::memcpy(record.Borders[b].Scratch, row.Borders[b].Scratch, sizeof row.Borders[b].Scratch);
    for (Integer c = 0; c < MaxTableCells; ++c)
        for (int b = 0; b < 4; ++b)
            std::memcpy(record.Cells[c].Borders[b].Scratch, row.Cells[c].Borders[b].Scratch,
                        sizeof row.Cells[c].Borders[b].Scratch);
}

std::uint32_t WordAt(const TRowRecord& record, std::size_t word) {
    std::uint32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + word * sizeof value, sizeof value);
    return value;
}

// Takes a byte offset, while WordAt takes a word index: word 3 is offset 12.
void SetWordAt(TRowRecord& record, std::size_t offset, std::uint32_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + offset, &value, sizeof value);
}

}  // namespace

void TFormatRowsOperation::MakeLog() {
    // Built once only: after the first swap the log holds the old values, and Entries is empty.
    logged_ = true;
    for (TEntry& entry : Entries) {
        TTableRow* row = Doc->Objects.FindAs<TTableRow>(entry.Row);
        if (!row) continue;
        KeepLayoutScratch(row->Record, entry.Record);
        TLog log{entry.Row, {}};
        for (std::size_t w = 0; w < RecordWords; ++w) {
            const std::uint32_t value = WordAt(entry.Record, w);
            if (value != WordAt(row->Record, w))
                log.Words.push_back({static_cast<std::uint32_t>(w * sizeof(std::uint32_t)), value});
        }
        if (!log.Words.empty()) log_.push_back(std::move(log));
    }
    // Clearing alone would keep the capacity, so the memory of the full records is released too.
    Entries.clear();
    Entries.shrink_to_fit();
}

void TFormatRowsOperation::Undo() {
    if (!logged_) MakeLog();
    for (TLog& log : log_) {
        TTableRow* row = Doc->Objects.FindAs<TTableRow>(log.Row);
        if (!row) continue;
        TRowRecord& r = row->Record;
        for (TWord& word : log.Words) {
            const std::uint32_t current = WordAt(r, word.Offset / sizeof(std::uint32_t));
            SetWordAt(r, word.Offset, word.Value);
            word.Value = current;
        }
        // Set after the swap, since a logged word could otherwise overwrite it.
        r.LayoutDirty = true;
    }
    Doc->ClearTableCache();
    if (Doc->ParCount() > 0) {
        // Par may lie beyond the current last paragraph, so it is clamped before the lookup, and
        // the result again.
        const Integer par = std::clamp<Integer>(Par, 0, Doc->ParCount() - 1);
        Doc->MarkParChanged(std::clamp<Integer>(Doc->GetMergedCellOriginPar(par), 0, Doc->ParCount() - 1));
    }
    // While undo runs, the view returns to where it was before the change; otherwise it goes to
    // the point after it.
    const POINT& point = Doc->Flag(sfUndoRunning) ? ScrollBefore : ScrollAfter;
    if (point.x != NoPostActionValue) {
        TPostActions& post = Doc->GetPostActions();
        post.ScrollPointX = point.x;
        post.ScrollPointY = point.y;
        post.ScrollPar = Par;
        post.ScrollOffset = 0;
    }
    Doc->SetFlag(sfListsStale, true);
}
