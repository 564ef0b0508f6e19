/*
 * Turns keystroke ticks into writing time, formats time and speed for display, and keeps both
 * counts in a per-file list. Store writes the time as whole seconds, so Load brings it back
 * without the fraction. Store, Load and Forget share one binary search, which needs the list in
 * path order.
 */
#include "document/model/WritingTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/PackedDocLists.h"
#include "platform/rtl/Format.h"

namespace {

// The index counts 4-byte fields: 0 seconds, 1 typed characters, 2 day. Copying the bytes avoids
// any demand on their alignment.
Cardinal Field(const TWritingDataEntry& e, int index) {
    Cardinal value = 0;
    std::memcpy(&value, e.Record.data() + 4 * index, sizeof value);
    return value;
}

void SetField(TWritingDataEntry& e, int index, Cardinal value) {
    std::memcpy(e.Record.data() + 4 * index, &value, sizeof value);
}

// The list is sorted by path.
template <class List>
auto Find(List& data, const AnsiString& path) {
    return std::lower_bound(data.begin(), data.end(), path,
                            [](const TWritingDataEntry& e, const AnsiString& p) { return e.Path < p; });
}

}  // namespace

void TWritingTime::AddKeystroke(Cardinal tick) {
    // Unsigned subtraction stays right when the tick count wraps: 0x10 - 0xFFFFFFF0 is 0x20, a
    // pause of 32 ms.
    const Cardinal pause = tick - LastKeystroke;
    Milliseconds += LastKeystroke != 0 && pause <= LongestPause ? double(pause) : PauseCredit;
    // The tick 0 stands for no keystroke.
    LastKeystroke = tick != 0 ? tick : 1;
}

Integer TWritingTime::Seconds() const { return static_cast<Integer>(std::llround(Milliseconds * 0.001)); }

AnsiString TWritingTime::TimeText() const {
    const auto seconds = static_cast<Int64>(Milliseconds / 1000);
    return Format("%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
}

AnsiString TWritingTime::SpeedText() const {
    // Also keeps the division below away from zero time. 300 characters in 90000 ms give 200
    // chars/min.
    if (TypedChars <= 0 || Milliseconds < SpeedShownAfterMs) return AnsiString();
    return Format("%d chars/min", static_cast<int>(double(TypedChars) * 60000 / Milliseconds));
}

void TWritingTime::Store(const AnsiString& path, std::vector<TWritingDataEntry>& data, Integer today) const {
    auto it = Find(data, path);
    // The search gives the first entry not less than the path, so inserting there keeps the order.
    if (it == data.end() || it->Path != path) it = data.insert(it, TWritingDataEntry{path, {}});
    SetField(*it, 0, static_cast<Cardinal>(Seconds()));
    SetField(*it, 1, static_cast<Cardinal>(TypedChars));
    SetField(*it, 2, static_cast<Cardinal>(today));
}

bool TWritingTime::Load(const AnsiString& path, const std::vector<TWritingDataEntry>& data) {
    const auto it = Find(data, path);
    if (it == data.end() || it->Path != path) return false;
    Milliseconds = double(Field(*it, 0)) * 1000;
    TypedChars = static_cast<Integer>(Field(*it, 1));
    // The next keystroke then earns the fixed credit, not the time since a tick from before the
    // load.
    LastKeystroke = 0;
    return true;
}

void TWritingTime::Forget(const AnsiString& path, std::vector<TWritingDataEntry>& data) {
    const auto it = Find(data, path);
    if (it != data.end() && it->Path == path) data.erase(it);
}
