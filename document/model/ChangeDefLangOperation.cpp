/*
 * Undo swaps the default language with the stored one, so a second call reverses the first.
 */
#include "document/model/ChangeDefLangOperation.h"

#include <utility>

#include "document/model/Document.h"

void TChangeDefLangOperation::Undo() {
    std::swap(Doc->DefaultFormat[csLanguage], Language);
}
