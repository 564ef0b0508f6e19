/*
 * Keeps strings with their object pointers in one vector, and in sorted mode holds that vector in
 * LocaleCompare order. Add and IndexOf then rely on the binary search in Find, which needs the
 * order to match caseSensitive_. Put, Insert and Move are refused on a sorted list for that
 * reason, and turning sorting on or changing the case rule of a sorted list sorts it again.
 * SetText suspends sorting while it loads and sorts once at the end.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LocaleHook.h"

void TStringList::CheckIndex(Integer index) const {
    if (index < 0 || index >= Count()) IndexError(index);
}

AnsiString TStringList::Get(Integer index) const { return Strings(index); }

const AnsiString& TStringList::Strings(Integer index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(Integer index, const AnsiString& s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].text = s;
}

void* TStringList::GetObject(Integer index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(Integer index, void* object) {
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].object = object;
}

void TStringList::Insert(Integer index, const AnsiString& s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count()) IndexError(index);
    items_.insert(items_.begin() + index, Item{s, nullptr});
}

void TStringList::Delete(Integer index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() { std::vector<Item>().swap(items_); }

Integer TStringList::Add(const AnsiString& s) {
    if (!sorted_) {
        items_.push_back(Item{s, nullptr});
        return Count() - 1;
    }
    Integer index = 0;
    if (Find(s, index)) {
        switch (duplicates_) {
            case dupIgnore: return index;
            case dupError: throw EStringListError("String list does not allow duplicates");
            case dupAccept:
                // Find gives the first equal entry, so this walks past the whole run: adding "b"
                // to a, b, b, c starts at 1 and inserts at 3.
                while (index < Count() && CompareStrings(items_[static_cast<std::size_t>(index)].text, s) == 0)
                    ++index;
                break;
        }
    }
    items_.insert(items_.begin() + index, Item{s, nullptr});
    return index;
}

Integer TStringList::IndexOf(const AnsiString& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    Integer index = 0;
    return Find(s, index) ? index : -1;
}

void TStringList::Exchange(Integer i, Integer j) {
    CheckIndex(i);
    CheckIndex(j);
    std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
}

void TStringList::Move(Integer from, Integer to) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(from);
    if (to < 0 || to >= Count()) IndexError(to);
    if (from == to) return;
    // Once the entry is out, the later ones have moved down by one, and `to` is an index in the
    // finished list: moving 0 to 2 in a, b, c, d gives b, c, a, d.
    Item item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

bool TStringList::Find(const AnsiString& s, Integer& index) const {
    Integer low = 0;
    Integer high = Count() - 1;
    bool found = false;
    const TLocaleOrder compare = LocaleOrder(caseSensitive_);
    // A match does not end the search but narrows it to the left, so low ends at the first equal
    // entry. Looking for "b" in a, b, b, b, c tests 2, 0 and 1 and leaves low at 1. An empty list
    // skips the loop and gives index 0.
    while (low <= high) {
        const Integer mid = low + (high - low) / 2;
        const int c = compare(items_[static_cast<std::size_t>(mid)].text, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = low;
    return found;
}

void TStringList::Sort() {
    const TLocaleOrder compare = LocaleOrder(caseSensitive_);
    const auto before = [&compare](const Item& a, const Item& b) { return compare(a.text, b.text) < 0; };
    // A list read in its order (an index from its cache) costs one
    // comparison an item to check, not a sort's many.
    if (std::is_sorted(items_.begin(), items_.end(), before)) return;
    std::stable_sort(items_.begin(), items_.end(), before);
}

void TStringList::SetText(const AnsiString& text) {
    if (!sorted_) {
        TStrings::SetText(text);
        return;
    }
    // With the flag off, Add appends without searching; the flag goes back on even when loading
    // throws.
    sorted_ = false;
    try {
        TStrings::SetText(text);
    } catch (...) {
        sorted_ = true;
        throw;
    }
    sorted_ = true;
    Sort();
    if (duplicates_ == dupAccept) return;
    const TLocaleOrder compare = LocaleOrder(caseSensitive_);
    const auto equal = [&compare](const Item& a, const Item& b) { return compare(a.text, b.text) == 0; };
    if (duplicates_ == dupError) {
        // Sorting has put equal entries side by side, so comparing neighbours finds any duplicate.
        // The list is left empty when this raises.
        if (std::adjacent_find(items_.begin(), items_.end(), equal) != items_.end()) {
            Clear();
            throw EStringListError("String list does not allow duplicates");
        }
        return;
    }
    // Of equal entries the first added stays (the sort kept their order).
    items_.erase(std::unique(items_.begin(), items_.end(), equal), items_.end());
}

void TStringList::SetSorted(bool value) {
    // Sorts by text alone: duplicates already in the list stay, whatever duplicates_ says.
    if (value && !sorted_) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    caseSensitive_ = value;
    // Find could miss entries if the order still followed the old comparison.
    if (sorted_) Sort();
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    return LocaleCompare(a, b, caseSensitive_);
}
