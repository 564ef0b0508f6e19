/*
 * Destroying an object withdraws it from its table, if any.
 */
#include "document/model/DocObject.h"

#include "document/model/DocObjectTable.h"

TDocObject::~TDocObject() {
    if (table_) table_->Remove(this);
}
