/*
 * Stores UTF-16 strings with object pointers in a growable array, sorts them in place and finds
 * the entry that best fits a typed prefix. Sort and the sorted search put the list's Locale into
 * the program-wide comparison locale while they run, whereas IndexOf hands Locale straight to the
 * comparison. The sorted search is a binary search, so it relies on the entries being ordered
 * under the same locale and case setting.
 */
#include "foundation/text/WideStringList.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// Sets the program-wide comparison locale from a list's locale while a sort
// or search runs, and restores it afterwards.
class TComparisonLocaleScope {
public:
    // Locale 0 leaves active_ false, so neither the constructor nor the destructor touches the
    // program-wide value.
    explicit TComparisonLocaleScope(LongWord locale) : saved_(qrv::GetComparisonLocale()), active_(locale != 0) {
        if (active_) qrv::SetComparisonLocale(locale);
    }
    ~TComparisonLocaleScope() {
        if (active_) qrv::SetComparisonLocale(saved_);
    }
    TComparisonLocaleScope(const TComparisonLocaleScope&) = delete;
    TComparisonLocaleScope& operator=(const TComparisonLocaleScope&) = delete;

private:
    LCID saved_;
    bool active_;
};

int Compare(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    return qrv::LocaleCompareWide(qrv::GetComparisonLocale(), a, b, caseSensitive);
}

// Whether the first n characters of s equal the n-character text: exact
// codes for case-sensitive lists, else the locale comparison without case.
bool StartsWith(std::u16string_view s, std::u16string_view text, bool caseSensitive) {
    if (s.size() < text.size()) return false;
    const std::u16string_view head = s.substr(0, text.size());
    return caseSensitive ? head == text : Compare(head, text, false) == 0;
}

// The prefix search of both list kinds; get(i) gives entry i as UTF-16.
template <typename TGet>
Integer FindByPrefix(Integer count, TGet get, bool cs, LongWord locale, const WideString& text, bool sorted) {
    if (text.empty()) return -1;
    // This scan runs before the scope below exists, so without case it compares under the
    // program-wide locale already in force, not the list's own.
    if (!sorted) {
        for (Integer i = 0; i < count; ++i) {
            if (StartsWith(get(i), text, cs)) return i;
        }
        return -1;
    }
    TComparisonLocaleScope scope(locale);
    std::u16string_view t(text);
    // Each round looks for t and then drops its last unit. With apple, banana, cherry and "bax",
    // the first round lands on cherry, which does not fit; the second, with "ba", lands on banana
    // and returns 1.
    for (;;) {
        Integer lo = 0;
        Integer hi = count - 1;
        while (lo <= hi) {
            const Integer mid = (lo + hi) / 2;
            // Equal entries move hi down, so lo ends at the first entry that is not below t.
            if (Compare(get(mid), t, cs) < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        Integer result = lo;
        if (result < count) {
            const WideString entry = get(result);
            // A locale order need not put the entries that start with t right behind t, so the
            // whole list is scanned for one before t is shortened.
            if (entry.size() >= t.size() && Compare(std::u16string_view(entry).substr(0, t.size()), t, cs) != 0) {
                for (Integer i = 0; i < count; ++i) {
                    if (StartsWith(get(i), t, cs)) {
                        result = i;
                        break;
                    }
                }
            }
        }
        if (result >= 0 && result < count) {
            const WideString entry = get(result);
            // Only the common length is compared, so an entry shorter than t fits when it equals
            // the start of t.
            const std::size_t m = std::min(entry.size(), t.size());
            if (Compare(std::u16string_view(entry).substr(0, m), t.substr(0, m), cs) == 0) return result;
        }
        if (t.empty()) return result;
        t.remove_suffix(1);
    }
}

}  // namespace

void TWideStringList::SetCapacity(Integer capacity) {
    if (capacity == capacity_) return;
    std::unique_ptr<TEntry[]> items = capacity > 0 ? std::make_unique<TEntry[]>(static_cast<std::size_t>(capacity)) : nullptr;
    for (Integer i = 0; i < count_ && i < capacity; ++i) items[i] = std::move(items_[i]);
    items_ = std::move(items);
    capacity_ = capacity;
}

void TWideStringList::Grow() {
    // From empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: fixed steps first, then a
    // quarter each time.
    const Integer step = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
    SetCapacity(capacity_ + step);
}

WideString TWideStringList::GetText() const {
    WideString out;
    for (Integer i = 0; i < count_; ++i) {
        if (i > 0) out += u"\r\n";
        out += items_[i].text;
    }
    return out;
}

void TWideStringList::SetText(const WideChar* text) {
    // The list is emptied before the text is read, so the pointer must not point into one of its
    // own entries.
    Clear();
    if (text == nullptr) return;
    const WideChar* p = text;
    while (*p != 0) {
        const WideChar* start = p;
        while (*p != 0 && *p != u'\r' && *p != u'\n') ++p;
        Add(WideString(start, static_cast<std::size_t>(p - start)));
        // CR and LF are skipped in turn, so CR LF counts as one break. "a\r\n\r\nb\r\n" gives "a",
        // "" and "b"; the final break adds no empty entry.
        if (*p == u'\r') ++p;
        if (*p == u'\n') ++p;
    }
}

Integer TWideStringList::Add(const WideString& s) {
    if (count_ == capacity_) Grow();
    items_[count_].text = s;
    items_[count_].object = nullptr;
    return count_++;
}

Integer TWideStringList::AddObject(const WideString& s, void* object) {
    const Integer index = Add(s);
    items_[index].object = object;
    return index;
}

void TWideStringList::Insert(Integer index, const WideString& s) {
    if (count_ == capacity_) Grow();
    // Shifting starts at the end so that no entry is overwritten before it has moved up.
    for (Integer i = count_; i > index; --i) items_[i] = std::move(items_[i - 1]);
    items_[index].text = s;
    // Moving an entry only copies its raw pointer, so the slot would otherwise keep the object of
    // the entry that was there.
    items_[index].object = nullptr;
    ++count_;
}

// The target index counts after the removal: in A B C D, moving 0 to 2 gives B C A D. Delete frees
// a slot, so Insert does not need to grow the array.
void TWideStringList::Move(Integer from, Integer to) {
    if (from == to) return;
    WideString s = std::move(items_[from].text);
    void* object = items_[from].object;
    Delete(from);
    Insert(to, s);
    PutObject(to, object);
}

void TWideStringList::Delete(Integer index) {
    for (Integer i = index; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
    --count_;
    // Resetting the vacated slot frees its string and drops the stale object pointer.
    items_[count_] = TEntry{};
}

void TWideStringList::Exchange(Integer i, Integer j) { std::swap(items_[i], items_[j]); }

void TWideStringList::Clear() {
    if (count_ == 0) return;
    items_.reset();
    count_ = 0;
    capacity_ = 0;
}

Integer TWideStringList::IndexOf(const WideString& s) const {
    for (Integer i = 0; i < count_; ++i) {
        if (qrv::LocaleCompareWide(Locale, items_[i].text, s, CaseSensitive) == 0) return i;
    }
    return -1;
}

void TWideStringList::Sort() {
    if (count_ < 2) return;
    // The scope has to exist before GetComparisonLocale is called below, or the language would be
    // resolved without the list's Locale.
    TComparisonLocaleScope scope(Locale);
    // The language is resolved once for the whole sort: the user's setting
    // is read from the environment, too slow for every comparison.
    QuickSort(0, count_ - 1, qrv::ComparisonLanguage(qrv::GetComparisonLocale()));
}

void TWideStringList::QuickSort(Integer l, Integer r, LongWord locale) {
    Integer i = 0;
    do {
        i = l;
        Integer j = r;
        // The pivot is a copy because Exchange may move the entry it came from.
        const WideString pivot = items_[(l + r) / 2].text;
        do {
            while (qrv::LocaleCompareWide(locale, items_[i].text, pivot, CaseSensitive) < 0) ++i;
            while (qrv::LocaleCompareWide(locale, items_[j].text, pivot, CaseSensitive) > 0) --j;
            // Equal positions are exchanged too, so that i and j pass each other and the loop
            // ends. Entries that compare equal may change their relative order.
            if (i <= j) {
                Exchange(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion, the right part by the next turn of the outer loop.
        if (l < j) QuickSort(l, j, locale);
        l = i;
    } while (i < r);
}

Integer FindWideStringByPrefix(const TWideStringList& list, const WideString& text, bool sorted) {
    return FindByPrefix(
        list.Count(), [&list](Integer i) { return list.Get(i); }, list.CaseSensitive, list.Locale, text, sorted);
}

Integer FindStringByPrefix(const TStringList& list, const AnsiString& text, bool sorted) {
    // The entries are user-interface text: UTF-8, compared by characters.
    return FindByPrefix(
        list.Count(), [&list](Integer i) { return qrv::ToWide(list.Strings(i), CP_UI); }, list.CaseSensitive(),
        list.Locale(), qrv::ToWide(text, CP_UI), sorted);
}
