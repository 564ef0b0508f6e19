#pragma once
// The base of every object that content tags and format slots refer to.
//
// Content streams and format records keep 32-bit values, and some of them
// stand for objects owned by the document: the section a section break ends,
// the row of a row-end tag, inline shapes, marked objects (fields,
// bookmarks, notes, header/footer stories, shape anchors) and list
// definitions. Those values are handles into the document's object table
// (TDocObjectTable), never addresses. An object belongs to at most one table
// at a time and leaves it when it is destroyed, so a handle that outlives its
// object resolves to nothing.

#include "platform/rtl/SysTypes.h"

class TDocObjectTable;

enum class TDocObjectKind : Byte {
    Section,
    TableRow,
    Shape,
    Field,
    List,
};

class TDocObject {
public:
    explicit TDocObject(TDocObjectKind kind) : kind_(kind) {}
    // A copy is a new object: it belongs to no table until it is added.
    TDocObject(const TDocObject& other) : kind_(other.kind_) {}
    TDocObject& operator=(const TDocObject&) { return *this; }
    virtual ~TDocObject();

    TDocObjectKind ObjectKind() const { return kind_; }
    // The object's handle in its table; 0 while it is in none.
    Cardinal Handle() const { return handle_; }
    TDocObjectTable* Table() const { return table_; }

private:
    friend class TDocObjectTable;
    TDocObjectKind kind_;
    TDocObjectTable* table_ = nullptr;
    Cardinal handle_ = 0;
};
