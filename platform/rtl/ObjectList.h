#pragma once
// TObjectList<T>: a list that owns its objects. Deleting or clearing frees
// them; Extract hands one back to the caller. Indexes outside the list
// raise EListError.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

template <typename T>
class TObjectList {
public:
    Integer Count() const { return static_cast<Integer>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    T* Get(Integer index) const { return items_[Checked(index)].get(); }
    T* operator[](Integer index) const { return Get(index); }
    T* First() const { return Get(0); }
    T* Last() const { return Get(Count() - 1); }

    // Takes the object; returns its index.
    Integer Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    // Inserts at 0 .. Count().
    void Insert(Integer index, std::unique_ptr<T> item) {
        if (index < 0 || index > Count()) IndexError(index);
        items_.insert(items_.begin() + index, std::move(item));
    }
    // Frees the entry's object and replaces it.
    void Put(Integer index, std::unique_ptr<T> item) { items_[Checked(index)] = std::move(item); }
    // Frees the entry's object.
    void Delete(Integer index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
    // Frees the object if the list holds it; returns its former index or -1.
    Integer Remove(const T* item) {
        const Integer index = IndexOf(item);
        if (index >= 0) Delete(index);
        return index;
    }
    // Takes the object out of the list without freeing it (null when the
    // list does not hold it).
    std::unique_ptr<T> Extract(const T* item) {
        const Integer index = IndexOf(item);
        if (index < 0) return nullptr;
        std::unique_ptr<T> taken = std::move(items_[static_cast<std::size_t>(index)]);
        items_.erase(items_.begin() + index);
        return taken;
    }
    Integer IndexOf(const T* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].get() == item) return static_cast<Integer>(i);
        }
        return -1;
    }
    void Clear() { std::vector<std::unique_ptr<T>>().swap(items_); }
    void Exchange(Integer i, Integer j) { std::swap(items_[Checked(i)], items_[Checked(j)]); }
    // Moves an entry; `to` counts after the removal.
    void Move(Integer from, Integer to) {
        Checked(from);
        if (to < 0 || to >= Count()) IndexError(to);
        std::unique_ptr<T> item = std::move(items_[static_cast<std::size_t>(from)]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(item));
    }
    // Sorts by a "less than" predicate on the objects' pointers.
    template <typename Less>
    void Sort(Less less) {
        std::stable_sort(items_.begin(), items_.end(),
                         [&less](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                             return less(a.get(), b.get());
                         });
    }
    void Reserve(Integer capacity) { items_.reserve(static_cast<std::size_t>(capacity)); }

private:
    std::size_t Checked(Integer index) const {
        if (index < 0 || index >= Count()) IndexError(index);
        return static_cast<std::size_t>(index);
    }
    [[noreturn]] static void IndexError(Integer index) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }

    std::vector<std::unique_ptr<T>> items_;
};
