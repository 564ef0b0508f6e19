// The document's links to notes and section columns. Until they are built a
// document keeps the column widths it was given.

#include "document/model/Document.h"
#include "document/model/fields/Field.h"

void TDoc::FitColumnWidthsToText() {}

// The note text object around the paragraph leads to its reference mark;
// a note paragraph outside every note object belongs to the end of the main
// text. Refreshing the field index only brings a cache up to date.
Integer TDoc::GetNoteReferencePar(Integer index) const {
    TDoc& self = const_cast<TDoc&>(*this);
    TDocPosition pos;
    MakeDocPosition(index, 0, pos);
    const TField* note = self.FindInnermostField(pos, nullptr, nullptr, AnyFieldType, fkNoteText);
    if (note && note->Reference && self.ObjectList.IndexOf(note->Reference) >= 0)
        return note->Reference->Range.Start.Par;
    return StoryCounts[stMain] - 1;
}
