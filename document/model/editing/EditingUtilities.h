#pragma once
// Small shared routines for editing: recognising a typed list-number
// prefix, snapping ruler positions, pixel tolerances of mouse work, fitting
// table rows to a width, choosing between two cell borders and keeping the
// caret out of a surrogate pair.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TDoc;
struct TDocPosition;
struct TTableBorder;
class TTableRow;

// Number styles of a recognised prefix (the list-level number formats).
enum : Integer {
    lnsDecimal = 0,
    lnsUpperRoman = 1,
    lnsLowerRoman = 2,
    lnsUpperLetter = 3,
    lnsLowerLetter = 4,
    lnsLeadingZero = 22,
};

// A typed prefix such as "1.", "10)", "(iv)" or "AA.": true with one or
// more candidate (style, start value) pairs and the label text, the prefix
// with its number replaced by the placeholder character 0.
bool RecognizeListNumberPrefix(const AnsiString& prefix, WideString& label, std::vector<Integer>& styles,
                               std::vector<Integer>& starts);

// a - b when the two are more than 3 apart, else 0.
Integer DeltaBeyondTolerance(Integer a, Integer b);
// The two are less than 4 apart.
bool IsWithinTolerance(Integer a, Integer b);
// The last value of the list (searching from its end) within tolerance of
// value, else value.
Integer SnapToNearbyValue(Integer value, const std::vector<Integer>& values);

// A ruler position in twips snapped to half a subdivision of the current
// measurement unit, or to the nearest mark (the extra mark and the list;
// 0x80000000 skipped) when that is nearer than the grid and within 96
// twips. With altCheck an Alt key held down leaves the value alone.
Integer SnapRulerPosition(Integer value, Integer extraMark, const std::vector<Integer>* marks, bool altCheck);

// Which of two conflicting cell borders shows: 1 a, -1 b, 0 equal. Key
// bytes (nullptr when not given) break ties between equally wide borders.
int CompareBorders(const TTableBorder& a, const TTableBorder& b, const Byte* keyA, const Byte* keyB);

// The position lies between the two halves of a surrogate pair (a
// character outside the Basic Multilingual Plane, stored as two UTF-16
// characters): the caret never stands there, and deleting one half
// deletes both.
bool SplitsSurrogatePair(const TDoc& doc, const TDocPosition& pos);
