#include "foundation/styles/TabManager.h"

#include <algorithm>

#include "foundation/styles/FormatRecords.h"

TTabManager* TabManager = nullptr;

TTabManager::TTabManager()
    : keyTable_(UndefinedAttr), keyDistance_(UndefinedAttr), keyRightIndent_(UndefinedAttr) {}

TTabManager::~TTabManager() {
    if (TabManager == this) TabManager = nullptr;
}

Integer TTabManager::GetTableIndex(const TTabTable& table) {
    if (table.Count() == 0) return -1;
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (*tables_[i] == table) return static_cast<Integer>(i);
    }
    tables_.push_back(std::make_unique<TTabTable>(table));
    return static_cast<Integer>(tables_.size() - 1);
}

const TTabTable* TTabManager::Table(Integer index) const {
    if (index < 0 || index >= TableCount()) return nullptr;
    return tables_[static_cast<std::size_t>(index)].get();
}

void TTabManager::PrepareTabs(const TParFormat& format, Integer defaultTabInterval) {
    // Imported documents may carry any interval; one that is not above 0
    // would divide by zero or never reach the limit.
    const Integer distance = defaultTabInterval > 0 ? defaultTabInterval : DefaultTabDistance;
    const Integer tableIndex = format[psTabTable];
    const Integer rightIndent = format[psRightIndent];
    // The limit depends on the right indent, so it is part of the key.
    if (keyTable_ != UndefinedAttr && keyTable_ == tableIndex && keyDistance_ == distance &&
        keyRightIndent_ == rightIndent) {
        return;
    }
    work_.Clear();
    keyTable_ = tableIndex;
    keyDistance_ = distance;
    keyRightIndent_ = rightIndent;
    const Int64 limit = Int64{TabLimit} - (rightIndent == UndefinedAttr ? 0 : rightIndent);

    Int64 position = 0;
    if (const TTabTable* table = Table(tableIndex)) {
        for (const Cardinal stop : table->Stops()) {
            if (TabStopKind(stop) == tkBar) continue;
            position = TabStopPosition(stop);
            if (position >= limit && work_.Count() > 0) break;
            work_.AddTab(stop);
        }
    }
    // Default stops rise strictly, so a new one can only repeat one of the
    // (at most 50) explicit stops or, raised to the minimum position, the
    // one before it; checking just those keeps a tiny distance linear.
    const std::size_t explicitCount = work_.stops_.size();
    for (;;) {
        const Int64 next = (position / distance + 1) * distance;
        if (work_.Count() > 0 && next > limit) break;
        position = next;
        const Cardinal stop = MakeTabStop(static_cast<Integer>(position), tkLeft, 0);
        const auto explicitEnd = work_.stops_.begin() + static_cast<std::ptrdiff_t>(explicitCount);
        if (std::find(work_.stops_.begin(), explicitEnd, stop) != explicitEnd) continue;
        if (work_.stops_.size() > explicitCount && work_.stops_.back() == stop) continue;
        work_.stops_.push_back(stop);
    }
}

TParFormat WithHangingListTab(const TParFormat& format) {
    const Integer left = format[psLeftIndent];
    if (TabManager == nullptr || format[psFirstIndent] == UndefinedAttr || format[psFirstIndent] >= 0 || left == UndefinedAttr || left <= 0)
        return format;
    TTabTable tabs;
    if (const TTabTable* own = TabManager->Table(format[psTabTable])) {
        if (own->HasTabAt(left)) return format;
        tabs.Assign(*own);
    }
    tabs.AddTab(MakeTabStop(left, tkList, 0));
    tabs.Sort();
    TParFormat written = format;
    // The table stays registered: tab tables are shared by index.
    written[psTabTable] = TabManager->GetTableIndex(tabs);
    return written;
}
