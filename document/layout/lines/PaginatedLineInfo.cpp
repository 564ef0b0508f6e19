/*
 * Copies a line's placement out of a TLine and later writes it into another one, adding the
 * placement flags without clearing those the line already has; the saved height is not written
 * back.
 */
#include "document/layout/lines/PaginatedLineInfo.h"

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"

namespace {

constexpr Word PlacementFlags = lfSegment | lfFirstSegment | lfFirstBand | lfLastBand | lfExplicitTop;

}  // namespace

TPaginatedLineInfo::TPaginatedLineInfo(const TLine& line)
    : Box(line.Box), BoxIndex(line.BoxIndex), Top(line.Top), Flags(line.Flags), Height(line.Height),
      LineNumber(line.LineNumber) {}

void TPaginatedLineInfo::ApplyTo(TLine& line) const {
    line.Box = Box;
    line.BoxIndex = BoxIndex;
    line.Top = Top;
    line.LineNumber = LineNumber;
    line.Flags |= static_cast<Word>(Flags & PlacementFlags);
    // The old slot may be gone after re-breaking, so the index is checked against the box first.
    if (Box != nullptr && BoxIndex >= 0 && BoxIndex < Box->Lines.Count()) Box->Lines.Put(BoxIndex, &line);
}
