/*
 * One swap trades a level's overrides with the operation's, so the next call reverses it.
 */
#include "document/model/formatting/FormatListLevelOperation.h"

#include <utility>

#include "document/model/AutoList.h"
#include "document/model/Document.h"

void TFormatListLevelOperation::Undo() {
    std::swap(List->Levels[Level].CharFormat, CharFormat);
    Doc->SetFlag(sfListsStale, true);
}
