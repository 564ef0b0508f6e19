/*
 * The swap leaves the former language in the operation, so a second call restores it.
 */
#include "document/model/operations/ChangeDefLangOperation.h"

#include <utility>

#include "document/model/Document.h"

void TChangeDefLangOperation::Undo() {
    std::swap(Doc->DefaultFormat[csLanguage], Language);
}
