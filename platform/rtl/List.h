#pragma once
// TList<T>: a list of observing pointers (the list owns nothing). Indexes
// outside the list raise EListError.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

template <typename T>
class TList {
public:
    Integer Count() const { return static_cast<Integer>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    T* Get(Integer index) const { return items_[Checked(index)]; }
    T* operator[](Integer index) const { return Get(index); }
    void Put(Integer index, T* item) { items_[Checked(index)] = item; }
    T* First() const { return Get(0); }
    T* Last() const { return Get(Count() - 1); }

    // Returns the index of the new entry.
    Integer Add(T* item) {
        items_.push_back(item);
        return Count() - 1;
    }
    // Inserts at 0 .. Count().
    void Insert(Integer index, T* item) {
        if (index < 0 || index > Count()) IndexError(index);
        items_.insert(items_.begin() + index, item);
    }
    void Delete(Integer index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
    // Removes the first entry equal to item; returns its index or -1.
    Integer Remove(const T* item) {
        const Integer index = IndexOf(item);
        if (index >= 0) items_.erase(items_.begin() + index);
        return index;
    }
    Integer IndexOf(const T* item) const {
        const auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<Integer>(it - items_.begin());
    }
    void Clear() { std::vector<T*>().swap(items_); }
    void Exchange(Integer i, Integer j) { std::swap(items_[Checked(i)], items_[Checked(j)]); }
    // Moves an entry; `to` counts after the removal.
    void Move(Integer from, Integer to) {
        T* item = Get(from);
        if (to < 0 || to >= Count()) IndexError(to);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, item);
    }
    // Sorts by a "less than" predicate on the pointers.
    template <typename Less>
    void Sort(Less less) {
        std::stable_sort(items_.begin(), items_.end(), less);
    }
    void Reserve(Integer capacity) { items_.reserve(static_cast<std::size_t>(capacity)); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::size_t Checked(Integer index) const {
        if (index < 0 || index >= Count()) IndexError(index);
        return static_cast<std::size_t>(index);
    }
    [[noreturn]] static void IndexError(Integer index) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }

    std::vector<T*> items_;
};
