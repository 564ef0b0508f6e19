/*
 * Three assignments through a temporary trade the contents, so pointers to either list object stay
 * valid.
 */
#include "document/model/formatting/FormatAutoListOperation.h"

#include "document/model/Document.h"

void TFormatAutoListOperation::Undo() {
    TAutoList temp;
    temp.Assign(*List);
    List->Assign(*Copy);
    Copy->Assign(temp);
    Doc->SetFlag(sfListsStale, true);
    Doc->SetFlag(sfOutlineChanged, true);
}
