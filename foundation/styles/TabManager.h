#pragma once
// TTabManager: the shared, de-duplicated tab tables that paragraph formats
// refer to by index (slot 17; -1 for none), and the work table with the
// effective stops of the paragraph prepared last.
//
// Callers build a table locally (AddTab, then Sort) and store
// GetTableIndex of it in the paragraph format, so equal sets of stops share
// one index. Tables are never removed, so indexes stay valid while the
// program runs.

#include <memory>
#include <vector>

#include "foundation/styles/TabTable.h"
#include "platform/rtl/SysTypes.h"

struct TParFormat;

// The effective stops reach this far (22 inches) less the right indent.
constexpr Integer TabLimit = 31680;
// The default tab distance used when a document's is not above 0.
constexpr Integer DefaultTabDistance = 720;

class TTabManager {
public:
    TTabManager();
    ~TTabManager();
    TTabManager(const TTabManager&) = delete;
    TTabManager& operator=(const TTabManager&) = delete;

    // -1 for an empty table; the first shared table with the same stops in
    // the same order; else a copy of the table is added.
    Integer GetTableIndex(const TTabTable& table);
    // The shared table of an index (nullptr for -1 and unknown indexes).
    const TTabTable* Table(Integer index) const;
    Integer TableCount() const { return static_cast<Integer>(tables_.size()); }

    // Fills the work table with the effective stops of a paragraph of that
    // format: its explicit stops up to the limit (the first one even beyond
    // it), then left stops every default tab interval of its document
    // (720 twips when that is not above 0, as for a paragraph without a
    // document) up to the limit. Does nothing when the work table was built
    // for the same tab table, interval and right indent.
    void PrepareTabs(const TParFormat& format, Integer defaultTabInterval);
    const TTabTable& WorkTable() const { return work_; }
    // The next work-table stop right of position (see TTabTable).
    Cardinal NextTabStop(Integer position, bool inclusive) const { return work_.NextTabStop(position, inclusive); }

private:
    std::vector<std::unique_ptr<TTabTable>> tables_;
    TTabTable work_;
    // What the work table was built for; UndefinedAttr until the first
    // preparation.
    Integer keyTable_;
    Integer keyDistance_;
    Integer keyRightIndent_;
};

// The program's tab manager, created and freed with the other shared
// managers.
extern TTabManager* TabManager;

// The paragraph format as the writers put it in a file: a hanging
// paragraph of a list (negative first-line indent, positive left indent)
// gets a list stop at its left indent when its tab table has no stop
// there; the new table is registered with the program's tab manager (the
// paragraph itself is not changed). Without a tab manager the format is
// returned as it is.
TParFormat WithHangingListTab(const TParFormat& format);
