/*
 * Overwrites the first-line and left indents in a copy of a list definition with those
 * GetListLevelFormats reports for the list, level by level.
 */
#include "document/structure/ListLevelIndents.h"

#include "document/model/AutoList.h"
#include "document/model/Document.h"

void TakeCommonLevelIndents(const TDoc& doc, const TAutoList& list, TAutoList& copy) {
    TParFormat used[ListLevelCount];
    TCharFormat marks[ListLevelCount];
    doc.GetListLevelFormats(&list, used, marks);
    const int levels = copy.SingleLevel != 0 ? 1 : ListLevelCount;
    for (int level = 0; level < levels; ++level) {
        const TParFormat& format = used[level];
        // One undefined indent keeps both of the level's old values, so the pair is never half
        // replaced.
        if (format[psFirstIndent] == UndefinedAttr || format[psLeftIndent] == UndefinedAttr) continue;
        copy.Levels[level].ParFormat[psFirstIndent] = format[psFirstIndent];
        copy.Levels[level].ParFormat[psLeftIndent] = format[psLeftIndent];
    }
}
