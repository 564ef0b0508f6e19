#pragma once
// TWideStringList: the list of UTF-16 strings with an untyped object
// pointer per entry (never owned: the list does not free it), and the
// prefix search that list and combo boxes use for type-ahead.

#include <memory>

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

class TWideStringList {
public:
    TWideStringList() = default;
    ~TWideStringList() = default;
    TWideStringList(const TWideStringList&) = delete;
    TWideStringList& operator=(const TWideStringList&) = delete;

    // Locale of IndexOf, Sort and the sorted prefix search; 0 for none.
    LongWord Locale = 0;
    // When false, comparisons ignore case.
    bool CaseSensitive = false;

    Integer Count() const { return count_; }
    Integer Capacity() const { return capacity_; }
    void SetCapacity(Integer capacity);
    void Grow();

    // Indexes are not checked: 0 .. Count()-1 (Insert: 0 .. Count()).
    WideString Get(Integer index) const { return items_[index].text; }
    void* GetObject(Integer index) const { return items_[index].object; }
    void Put(Integer index, const WideString& s) { items_[index].text = s; }
    void PutObject(Integer index, void* object) { items_[index].object = object; }

    // The entries joined by CR LF, none after the last.
    WideString GetText() const;
    // One entry per line; lines end at CR, LF or CR LF, and a zero ends the
    // text. A null text gives an empty list.
    void SetText(const WideChar* text);
    void SetText(const WideString& text) { SetText(text.c_str()); }

    Integer Add(const WideString& s);
    Integer AddObject(const WideString& s, void* object);
    void Insert(Integer index, const WideString& s);
    void Move(Integer from, Integer to);
    void Delete(Integer index);
    void Exchange(Integer i, Integer j);
    // Frees the strings and the array (capacity 0); objects are not freed.
    void Clear();

    // The first entry equal to the text in the list's locale, or -1.
    Integer IndexOf(const WideString& s) const;
    // Quicksort by the locale comparison; objects move with their strings.
    void Sort();

private:
    struct TEntry {
        WideString text;
        void* object = nullptr;
    };

    void QuickSort(Integer l, Integer r, LongWord locale);

    std::unique_ptr<TEntry[]> items_;
    Integer capacity_ = 0;
    Integer count_ = 0;
};

// The entry that best matches a typed text, or -1. Sorted lists (sorted by
// the same comparison) give the entry that agrees with the longest possible
// start of the text; unsorted lists the first entry that starts with the
// whole text.
Integer FindWideStringByPrefix(const TWideStringList& list, const WideString& text, bool sorted);
// The same over a narrow list, whose entries are UTF-8 text.
Integer FindStringByPrefix(const TStringList& list, const AnsiString& text, bool sorted);
