#pragma once
// Text dropped at another place (operation type 18, otMoveOrCopyFragment:
// the fragment of the dragged ranges, the start of the first and the end of
// the last as TDocPosition, the drop TDocPosition and a word of flags).

#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TDoc;
class TMemory;
struct TDocPosition;
struct TDocRange;

// Flags of MoveOrCopyFragment: blanks adjusted where the text goes (smart
// cut and paste); the text is deleted where it was.
constexpr Word mfSmartSpacing = 0x20;
constexpr Word mfMove = 0x2000;

// The range as an insertion stream with the character format at its start
// and the formats of the paragraphs it ends; false (out empty) when it
// crosses stories or holds table structure, section breaks, shapes, note
// marks or object markers.
bool BuildFragmentStream(TDoc& doc, const TDocRange& range, TMemory& out, Integer& parEnds);
// Puts each range's text at drop (mfMove: and deletes it where it was) in
// the open operation; the text put in last becomes the selection. Ranges
// that hold the drop point, or that BuildFragmentStream cannot carry, stay
// where they are.
void MoveOrCopyFragment(TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, Word flags);
