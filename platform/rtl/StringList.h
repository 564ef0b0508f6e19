#pragma once
// TStringList: the list of 8-bit strings with objects, optionally kept
// sorted. Sorted lists compare through LocaleCompare (platform/rtl/
// LocaleHook.h), with or without case as CaseSensitive says, and find
// entries by binary search.

#include <vector>

#include "platform/rtl/Strings.h"

// What Add does with an entry that a sorted list already holds.
enum TDuplicates {
    dupIgnore,  // keeps the list as it is and returns the existing index
    dupAccept,  // adds it after the equal entries
    dupError,   // raises EStringListError
};

class TStringList : public TStrings {
public:
    TStringList() = default;

    Integer Count() const override { return static_cast<Integer>(items_.size()); }
    AnsiString Get(Integer index) const override;
    // A reference to the entry's text, for reading without a copy.
    const AnsiString& Strings(Integer index) const;
    void Put(Integer index, const AnsiString& s) override;
    void* GetObject(Integer index) const override;
    void PutObject(Integer index, void* object) override;
    // Not allowed on a sorted list (EStringListError).
    void Insert(Integer index, const AnsiString& s) override;
    void Delete(Integer index) override;
    // Empties the list and releases its memory; objects are not freed.
    void Clear() override;

    // A sorted list inserts at the entry's sorted place.
    Integer Add(const AnsiString& s) override;
    Integer IndexOf(const AnsiString& s) const override;
    void Exchange(Integer i, Integer j) override;
    // Not allowed on a sorted list (EStringListError).
    void Move(Integer from, Integer to) override;

    // Binary search of a sorted list: true when an equal entry exists;
    // index is the first equal entry, or where the text would be inserted.
    bool Find(const AnsiString& s, Integer& index) const;
    // Sorts the entries with their objects (equal entries keep their order).
    virtual void Sort();
    // A sorted list takes the lines as if added one by one, but sorts them
    // once, so that loading a long word list is not quadratic.
    void SetText(const AnsiString& text) override;

    bool Sorted() const { return sorted_; }
    // Turning sorting on sorts the list.
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    // A sorted list is sorted again under the new comparison.
    void SetCaseSensitive(bool value);
    // The locale identifier that prefix searches over the list use; 0 none.
    LongWord Locale() const { return locale_; }
    void SetLocale(LongWord value) { locale_ = value; }

    void Reserve(Integer capacity) { items_.reserve(static_cast<std::size_t>(capacity)); }

protected:
    // Sorting and searching compare as this does, with the locale looked up
    // once for the whole run (LocaleOrder).
    int CompareStrings(const AnsiString& a, const AnsiString& b) const final;

private:
    struct Item {
        AnsiString text;
        void* object = nullptr;
    };

    void CheckIndex(Integer index) const;

    std::vector<Item> items_;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
    bool caseSensitive_ = false;
    LongWord locale_ = 0;
};
