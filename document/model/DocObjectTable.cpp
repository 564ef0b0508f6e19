/*
 * Gives objects handles and resolves these back to the objects. Add and Remove keep an entry and
 * its object's table_ and handle_ in step; the list queries go through Find, which compares
 * generations.
 */
#include "document/model/DocObjectTable.h"

#include "document/model/AutoList.h"
#include "platform/rtl/Exceptions.h"

// Clears the back pointers, or an object destroyed later would call Remove on a table that is
// gone.
TDocObjectTable::~TDocObjectTable() {
    for (TEntry& e : entries_) {
        if (!e.Object) continue;
        e.Object->table_ = nullptr;
        e.Object->handle_ = 0;
    }
}

Cardinal TDocObjectTable::Add(TDocObject* object) {
    if (object->table_ == this) return object->handle_;
    if (object->table_) object->table_->Remove(object);
    Cardinal index;
    if (!freeEntries_.empty()) {
        index = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        // Keeps index + 1 within the low 24 bits.
        if (entries_.size() >= IndexMask) throw Exception("Too many objects in one document");
        index = static_cast<Cardinal>(entries_.size());
        entries_.emplace_back();
    }
    TEntry& e = entries_[index];
    e.Object = object;
    object->table_ = this;
    // The first object gets handle 1; once it is removed, the next one reuses entry 0 with
    // generation 1 and gets 0x01000001.
    object->handle_ = (static_cast<Cardinal>(e.Generation) << IndexBits) | (index + 1);
    ++count_;
    return object->handle_;
}

void TDocObjectTable::Remove(TDocObject* object) {
    if (object->table_ != this) return;
    // Read from the handle before it is zeroed below.
    Cardinal index = (object->handle_ & IndexMask) - 1;
    TEntry& e = entries_[index];
    e.Object = nullptr;
    ++e.Generation;
    freeEntries_.push_back(index);
    object->table_ = nullptr;
    object->handle_ = 0;
    --count_;
}

TDocObject* TDocObjectTable::Find(Cardinal handle) const {
    Cardinal number = handle & IndexMask;
    if (number == 0 || number > entries_.size()) return nullptr;
    const TEntry& e = entries_[number - 1];
    if (!e.Object || e.Generation != (handle >> IndexBits)) return nullptr;
    return e.Object;
}

TDocObject* TDocObjectTable::Find(Cardinal handle, TDocObjectKind kind) const {
    TDocObject* object = Find(handle);
    return object && object->ObjectKind() == kind ? object : nullptr;
}

// Gives -1 when the handle finds no list.
Integer TDocObjectTable::ListKind(Cardinal handle) const {
    const TAutoList* list = FindAs<TAutoList>(handle);
    return list ? list->GetListKind() : -1;
}

// Returns the address of the level's own format, not a copy, or nullptr without a list.
const TParFormat* TDocObjectTable::ListLevelFormat(Cardinal handle, Integer level) const {
    const TAutoList* list = FindAs<TAutoList>(handle);
    return list ? &list->UsedLevel(level).ParFormat : nullptr;
}
