#pragma once
// Text dropped at another place (operation type 18, otMoveOrCopyFragment:
// the fragment of the dragged ranges, the start of the first and the end of
// the last as TDocPosition, the drop TDocPosition and a word of flags).

#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TDoc;
struct TDocPosition;

// Flags of MoveOrCopyFragment: blanks adjusted where the text goes (smart
// cut and paste); the text is deleted where it was.
constexpr Word mfSmartSpacing = 0x20;
constexpr Word mfMove = 0x2000;

// Puts the ranges' content at drop (mfMove: and deletes it where it was)
// in the open operation, through RTF as a paste; the content put in last
// becomes the selection. Several ranges go in together, each a paragraph
// of its own, unless one of them cannot: then each goes on its own, and
// ranges that hold the drop point, or that end a table cell or row or cut
// through a row, stay where they are.
void MoveOrCopyFragment(TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, Word flags);
