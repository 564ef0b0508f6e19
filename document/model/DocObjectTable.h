#pragma once
// A document's table of the objects its content tags and format slots refer
// to (see TDocObject).
//
// A handle is 32 bits: the low 24 bits are the entry number plus one, the
// high 8 bits the entry's generation, which changes whenever an object
// leaves the entry. So 0 is never a handle (it stands for "no object"), and
// neither is UndefinedAttr; a stale or made-up value finds nothing. The
// table observes its objects: their owners (the document's lists) free them.
// It answers the styles' questions about its lists (TListFacts).

#include <vector>

#include "document/model/DocObject.h"
#include "foundation/styles/ListFacts.h"

class TDocObjectTable : public TListFacts {
public:
    TDocObjectTable() = default;
    TDocObjectTable(const TDocObjectTable&) = delete;
    TDocObjectTable& operator=(const TDocObjectTable&) = delete;
    // Objects still listed stay alive and belong to no table afterwards.
    ~TDocObjectTable();

    // Puts the object into the table (taking it out of any other table
    // first) and returns its handle; an object already here keeps its handle.
    Cardinal Add(TDocObject* object);
    // Takes the object out; its old handle finds nothing from then on.
    void Remove(TDocObject* object);

    // The object of a handle, or nullptr for 0, a stale or an unknown handle.
    TDocObject* Find(Cardinal handle) const;
    // As Find, and nullptr when the object is of another kind.
    TDocObject* Find(Cardinal handle, TDocObjectKind kind) const;
    // As Find for a class that names its kind as T::ClassKind.
    template <class T>
    T* FindAs(Cardinal handle) const {
        return static_cast<T*>(Find(handle, T::ClassKind));
    }

    // The number of objects in the table.
    int Count() const { return count_; }

    // The lists of the table (TAutoList), as the styles read them.
    Integer ListKind(Cardinal handle) const override;
    const TParFormat* ListLevelFormat(Cardinal handle, Integer level) const override;

private:
    struct TEntry {
        TDocObject* Object = nullptr;
        Byte Generation = 0;
    };
    static constexpr Cardinal IndexBits = 24;
    static constexpr Cardinal IndexMask = (1u << IndexBits) - 1;

    std::vector<TEntry> entries_;
    std::vector<Cardinal> freeEntries_;
    int count_ = 0;
};
