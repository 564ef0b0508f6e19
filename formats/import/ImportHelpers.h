#pragma once
// Small routines the readers share: the bounds of numbers read, the scan
// for runs of plain bytes, the normalising of language ids and path
// separators, and the empty table cell record.

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

class TDoc;
class TField;
class TPar;
class TShape;
struct TLoadContext;
struct TTableCell;

// The deepest nesting of fields a reader keeps; fields opened deeper are
// read as their results.
constexpr std::size_t MaxReadFieldDepth = 17;

// Every slot of a format record undefined.
template <typename Format>
void UndefineSlots(Format& format) {
    std::fill(std::begin(format.Slot), std::end(format.Slot), UndefinedAttr);
}

// Undefined slots of target take the slot of source.
template <typename Format>
void MergeUndefinedSlots(Format& target, const Format& source) {
    for (std::size_t i = 0; i < std::size(target.Slot); ++i)
        if (target.Slot[i] == UndefinedAttr) target.Slot[i] = source.Slot[i];
}

// The longest length, in twips, a reader stores: four widths of the
// largest page (22 inches) either way. Sums of a row's cell edges, unit
// conversions (a pixel or a hundredth of a millimetre to twips, twips to
// quarter points) and differences of stored lengths then stay well inside
// 32 bits, and no read length is the value that marks a length as unset.
constexpr Integer MaxReadTwips = 4 * 31680;

// A number read from a file kept to its field's range low..high; every
// number a reader stores goes through this (or BoundMeasure) when read.
constexpr Integer BoundRead(Int64 value, Integer low, Integer high) {
    return static_cast<Integer>(std::clamp<Int64>(value, low, high));
}

// A length (or position) on a page read from a file.
constexpr Integer BoundMeasure(Int64 twips) { return BoundRead(twips, -MaxReadTwips, MaxReadTwips); }

// The number of leading plain bytes among the first count: every byte but
// the control characters (0-31), "\", "{", "}" and the Windows-1252 en
// dash (150), em dash (151) and no-break space (160), which readers and
// the text writer handle one by one.
Integer CountPlainBytes(const Byte* bytes, Integer count);

// 0 becomes the user's default language; a primary language without
// sub-language (1-255) gets sub-language 1; others stay.
LongWord NormalizeLangId(LongWord id);

// "/" becomes "\", then "\\" becomes "\" (one pass each), as Windows paths
// stored inside documents are written.
AnsiString NormalizePathSeparators(const AnsiString& path);

// A cell record with every setting undefined or automatic for a reader to
// fill: right edge and paddings undefined, border and shading colours
// automatic, a grid span of 1.
void InitCellRecord(TTableCell& cell);

// The document's list with the file's list id (the last one that has it)
// takes aliasId as another of its reference numbers; false when no list
// has the id.
bool AddListAlias(TDoc& doc, Integer listId, Integer aliasId);

// A main text that ends with a section break and an empty paragraph after
// it: the empty paragraph goes, the break becomes a paragraph end and the
// section it ended, now without text, is removed.
void DropEmptyLastSection(TLoadContext& context);

// The paragraphs of a story read aside (a header, footer or note) enclosed
// by the object: its start tag opens the first paragraph, its end tag
// stands before the last paragraph's end mark.
void EncloseStory(const std::vector<TPar*>& pars, const TField& object);

// A text box's first paragraph continues the paragraph that anchors it:
// the running character formats go back to the defaults, then the box
// paragraph's content, characters and format are taken and it is
// released. The reader then adds the box's other paragraphs and begins a
// paragraph for the rest of the anchoring one.
void ContinueWithTextBoxPar(TPar& holder, TPar* first);

// A floating text box's paragraphs, read aside, become its text story:
// they join the header/footer story (shown by no header or footer), at
// table level 0, enclosed by a kind-8 object that the shape names. No
// paragraphs give the shape an empty paragraph.
void KeepTextBoxStory(TLoadContext& context, TShape& shape, std::vector<TPar*> pars);
