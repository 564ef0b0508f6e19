// The DOC writer's property lists: character runs, paragraphs (with their
// tab changes) and table rows.

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "formats/export/doc/DocWriter.h"
#include "formats/export/doc/DocWriterBytes.h"
#include "formats/export/doc/WinWord.h"
#include "formats/export/WritingContext.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/tables/CodeTables.h"

namespace {

using qrv::docbytes::Put16;
using qrv::docbytes::Put32;
using qrv::docbytes::Append;
using qrv::docbytes::AddSprm8;
using qrv::docbytes::AddSprm16;
using qrv::docbytes::AddSprm32;

// Turns character, paragraph and row formats into sprm entries, appended in order to a byte
// vector. BuildChpx and BuildPapx empty the vector first and skip undefined values, while RowSprms
// adds to what the vector already holds. BuildPapx hands tab stops to TabSprm, which writes them
// as changes against the style or its ancestors. Several properties are written twice, first in an
// older or palette form and then in a fuller one. That order must stay, because a reader applies
// the entries in sequence and the later one stands.
constexpr LongWord NoExcludedColor = 0xFFFFFFFE;
// Passed to FindNearestBasicColor for highlights and cell backgrounds, where text and border
// colours pass NoExcludedColor instead.
constexpr LongWord White = 0xFFFFFF;

// A stored 0 counts as set, so an explicit "not bold" is written and can override the style. Only
// UndefinedAttr leaves a property to be inherited.
bool Set(Integer v) { return v != UndefinedAttr; }

// A border as a 32-bit BRC80: eighths of a point, type, colour index.
LongWord Border80(const TTableBorder& b) {
    // Style 255 gives all bits set, whatever the border's width and colour.
    if (b.Style == 255) return 0xFFFFFFFF;
    // Types 26 and 27 are replaced by 14 and 15 here; RowSprms then writes the real types in
    // sprmTCellBrcType.
    const Integer style = b.Style == 26 ? 14 : b.Style == 27 ? 15 : b.Style;
    // Twips to eighths of a point, cut to whole units: 10 twips give 4, 15 give 6, and 1 gives 0.
    // The clamp keeps the width inside its low byte, so a very wide border cannot spill into the
    // type.
    const LongWord width = LongWord(std::clamp<Integer>(b.Width * 8 / 20, 0, 255));
    return width | (LongWord(style & 0xFF) << 8) | (LongWord(FindNearestBasicColor(LongWord(b.Color), NoExcludedColor)) << 16);
}

// A missing manager, a negative number and an unknown table all give an empty list, so callers
// need no check of their own.
std::vector<Cardinal> TabStopsOf(Integer table) {
    const TTabTable* t = TabManager != nullptr && table >= 0 ? TabManager->Table(table) : nullptr;
    return t != nullptr ? t->Stops() : std::vector<Cardinal>();
}

}  // namespace

// Builds the entries for one character format. The vector is cleared, so a caller can reuse it but
// must not expect earlier content to survive.
void TDocWriter::BuildChpx(const TCharFormat& f, std::vector<Byte>& out) const {
    out.clear();
    // The character style goes first, so that the entries after it override what the style brings.
    if (noteRefMode_) AddSprm16(out, sprmCIstd, noteRefKind_ == 1 ? 12 : 11);
    if (Set(f[csFont])) {
        // The same font number serves ASCII text and the other text that is not East Asian; Word
        // keeps a separate font for each.
        const Integer n = FontNumber(f[csFont]);
        AddSprm16(out, sprmCRgFtc0, n);
        AddSprm16(out, sprmCRgFtc2, n);
    }
    if (Set(f[csSize])) AddSprm16(out, sprmCHps, f[csSize]);
    static const struct {
        int Slot;
        Word Sprm;
    } kToggles[] = {{csBold, sprmCFBold}, {csItalic, sprmCFItalic}, {csStrike, sprmCFStrike}, {csDoubleStrike, sprmCFDStrike}};
    for (const auto& t : kToggles)
        if (Set(f[t.Slot])) AddSprm8(out, t.Sprm, f[t.Slot]);
    if (Set(f[csUnderline])) AddSprm8(out, sprmCKul, f[csUnderline]);
    if (Set(f[csUnderlineColor])) AddSprm32(out, sprmCCvUl, f[csUnderlineColor]);
    static const struct {
        int Slot;
        Word Sprm;
    } kEffects[] = {{csSmallCaps, sprmCFSmallCaps}, {csAllCaps, sprmCFCaps}, {csShadow, sprmCFShadow},
                    {csOutline, sprmCFOutline},     {csEmboss, sprmCFEmboss}, {csEngrave, sprmCFImprint}};
    for (const auto& t : kEffects)
        if (Set(f[t.Slot])) AddSprm8(out, t.Sprm, f[t.Slot]);
    if (Set(f[csColor])) {
        // The nearest palette index serves readers that know only the old property. The exact
        // colour follows, so that it wins where both are understood.
        AddSprm8(out, sprmCIco, FindNearestBasicColor(LongWord(f[csColor]), NoExcludedColor));
        AddSprm32(out, sprmCCv, f[csColor]);
    }
    if (Set(f[csHighlight])) {
        const LongWord color = LongWord(f[csHighlight]);
        const Integer index = FindNearestBasicColor(color, White);
        // A highlight can hold only a palette index, so it is used for an exact palette match or
        // for AutoColor, which is written as index 0. Any other colour would be shown wrongly as
        // its nearest neighbour.
        if (color == LongWord(AutoColor) || BasicColors[index] == color) {
            AddSprm8(out, sprmCHighlight, color == LongWord(AutoColor) ? 0 : index);
        } else {
            // Not a highlight colour: character shading of that colour.
            Put16(out, sprmCShd);
            // Ten operand bytes: four of foreground, four of background and two of pattern.
            // Pattern 0 is clear, so the background colour is what shows.
            out.push_back(10);
            Put32(out, LongWord(AutoColor));
            Put32(out, color);
            Put16(out, 0);
        }
    }
    if (Set(f[csScript])) AddSprm8(out, sprmCIss, f[csScript]);
    if (Set(f[csScale])) AddSprm16(out, sprmCCharScale, f[csScale]);
    if (Set(f[csSpacing])) AddSprm16(out, sprmCDxaSpace, f[csSpacing]);
    // The sprm counts half points, so an offset of 3 is written as 6.
    if (Set(f[csOffset])) AddSprm16(out, sprmCHpsPos, f[csOffset] * 2);
    if (Set(f[csKerning])) AddSprm16(out, sprmCHpsKern, f[csKerning]);
    if (Set(f[csLanguage])) {
        AddSprm16(out, sprmCRgLid0_80, f[csLanguage]);
        AddSprm16(out, sprmCRgLid0, f[csLanguage]);
    }
}

// Builds the entries for a paragraph or, with isStyle, for a style. styleIndex selects the style
// that outline level and tab stops are checked against; an index out of range counts as no style.
void TDocWriter::BuildPapx(const TParFormat& f, bool isStyle, Integer styleIndex, std::vector<Byte>& out) const {
    out.clear();
    // The style number is a bare 16-bit value with no sprm code before it, so it has to come ahead
    // of every entry.
    if (Set(f[psStyle])) Put16(out, Word(Istd(f[psStyle])));
    if (Set(f[psList]) && f[psList] != 0) {
        const Integer ilfo = c_.Used.ListNumber(doc_, f[psList]);
        // Without a usable list number the level is dropped too, since it would mean nothing
        // alone.
        if (ilfo > 0) {
            if (Set(f[psListLevel])) AddSprm8(out, sprmPIlvl, f[psListLevel]);
            AddSprm16(out, sprmPIlfo, ilfo);
        }
    }
    if (Set(f[psFirstIndent])) {
        // Old and new forms carry the same value, so readers that know only one of them still find
        // the indent. The left and right indents and the alignment below follow the same pattern.
        AddSprm16(out, sprmPDxaLeft180, f[psFirstIndent]);
        AddSprm16(out, sprmPDxaLeft1, f[psFirstIndent]);
    }
    if (Set(f[psLeftIndent])) {
        AddSprm16(out, sprmPDxaLeft80, f[psLeftIndent]);
        AddSprm16(out, sprmPDxaLeft, f[psLeftIndent]);
    }
    // Spacing and mode share one four-byte operand, so setting either writes both. The missing
    // half becomes 240 or 1, which together mean single line spacing.
    if (Set(f[psLineSpacing]) || Set(f[psLineSpacingMode])) {
        Put16(out, sprmPDyaLine);
        Put16(out, Word(Set(f[psLineSpacing]) ? f[psLineSpacing] : 240));
        Put16(out, Word(Set(f[psLineSpacingMode]) ? f[psLineSpacingMode] : 1));
    }
    if (Set(f[psRightIndent])) {
        AddSprm16(out, sprmPDxaRight80, f[psRightIndent]);
        AddSprm16(out, sprmPDxaRight, f[psRightIndent]);
    }
    if (Set(f[psAlignment])) {
        AddSprm8(out, sprmPJc80, f[psAlignment]);
        AddSprm8(out, sprmPJc, f[psAlignment]);
    }
    static const struct {
        int Slot;
        Word Sprm;
    } kFlags[] = {{psKeepWithNext, sprmPFKeepFollow}, {psKeepTogether, sprmPFKeep}, {psPageBreakBefore, sprmPFPageBreakBefore},
                  {psWidowControl, sprmPFWidowControl}, {psNoHyphenation, sprmPFNoAutoHyph}};
    for (const auto& t : kFlags)
        if (Set(f[t.Slot])) AddSprm8(out, t.Sprm, f[t.Slot]);
    // Writes a spacing together with its automatic flag. AutoParSpacing becomes 280 with flag 1,
    // while 120 becomes 120 with flag 0. The explicit 0 is needed to switch off automatic spacing
    // inherited from a style.
    const auto spacing = [&](int slot, Word sprm, Word autoSprm) {
        if (!Set(f[slot])) return;
        const bool automatic = f[slot] == AutoParSpacing;
        AddSprm16(out, sprm, automatic ? 280 : f[slot]);
        AddSprm8(out, autoSprm, automatic ? 1 : 0);
    };
    spacing(psSpaceBefore, sprmPDyaBefore, sprmPFDyaBeforeAuto);
    spacing(psSpaceAfter, sprmPDyaAfter, sprmPFDyaAfterAuto);
    if (Set(f[psContextualSpacing])) AddSprm8(out, sprmPFContextualSpacing, f[psContextualSpacing]);
    if (Set(f[psNoLineNumbers])) AddSprm8(out, sprmPFNoLineNumb, f[psNoLineNumbers]);
    if (Set(f[psOutlineLevel])) {
        const TStyle* style = doc_.Styles && styleIndex >= 0 && styleIndex < doc_.Styles->Count() ? doc_.Styles->Get(styleIndex) : nullptr;
        // A heading style fixes the level itself, so none is written over it.
        if (style == nullptr || !style->IsHeading()) AddSprm8(out, sprmPOutLvl, f[psOutlineLevel]);
    }
    TabSprm(f, isStyle, styleIndex, out);
    // Only paragraphs in a table say so: a reader may take the property
    // itself, whatever its value, for the start of a table.
    if (hasTables_ && !isStyle && Set(f[psTableLevel]) && f[psTableLevel] > 0) AddSprm8(out, sprmPFInTable, 1);
}

// Writes nothing when there is no change. A style adds its whole own table and removes the stops
// of its ancestors; a paragraph is compared with the effective format of its style, and only the
// differences are written.
void TDocWriter::TabSprm(const TParFormat& f, bool isStyle, Integer styleIndex, std::vector<Byte>& out) const {
    const TStyle* style = doc_.Styles && styleIndex >= 0 && styleIndex < doc_.Styles->Count() ? doc_.Styles->Get(styleIndex) : nullptr;
    std::vector<Cardinal> removed, added;
    if (isStyle) {
        // A negative table ends the work for a style. For a paragraph it counts as an empty table
        // instead, so all the stops inherited from the style are removed.
        if (!Set(f[psTabTable]) || f[psTabTable] < 0) return;
        added = TabStopsOf(f[psTabTable]);
        std::vector<Integer> ancestors;
        if (doc_.Styles) doc_.Styles->GetAncestors(styleIndex, ancestors);
        // Stops are removed by position alone, so one position shared by several ancestors is
        // listed once. With no style list, ancestors stays empty and the loop never touches
        // doc_.Styles.
        for (const Integer a : ancestors) {
            if (a < 0 || a >= doc_.Styles->Count()) continue;
            for (const Cardinal stop : TabStopsOf(doc_.Styles->Get(a)->ParFormat[psTabTable]))
                if (std::none_of(removed.begin(), removed.end(), [&](Cardinal r) { return TabStopPosition(r) == TabStopPosition(stop); }))
                    removed.push_back(stop);
        }
    } else {
        if (!Set(f[psTabTable])) return;
        TCharFormat styleChar{};
        TParFormat stylePar = DefaultParFormat;
        if (style != nullptr) style->GetEffectiveFormats(&styleChar, &stylePar, 0);
        const std::vector<Cardinal> own = TabStopsOf(f[psTabTable]), inherited = TabStopsOf(stylePar[psTabTable]);
        // Whole packed stops are compared, not just positions. If the style has a left tab at 720
        // and the paragraph a right tab at 720, the position lands in both lists: the old stop is
        // deleted and the new one added.
        for (const Cardinal stop : inherited)
            if (std::find(own.begin(), own.end(), stop) == own.end()) removed.push_back(stop);
        for (const Cardinal stop : own)
            if (std::find(inherited.begin(), inherited.end(), stop) == inherited.end()) added.push_back(stop);
    }
    if (removed.empty() && added.empty()) return;
    std::vector<Byte> operand;
    operand.push_back(Byte(removed.size()));
    for (const Cardinal stop : removed) Put16(operand, Word(TabStopPosition(stop)));
    operand.push_back(Byte(added.size()));
    for (const Cardinal stop : added) Put16(operand, Word(TabStopPosition(stop)));
    // The descriptors follow after all the added positions, in the same order, one byte each. The
    // kind takes the low three bits and the leader those above: kind 2 with leader 1 gives 10.
    for (const Cardinal stop : added) {
        Integer position = 0, kind = 0, leader = 0;
        UnpackTabStop(stop, position, kind, leader);
        operand.push_back(Byte((kind & 7) | (leader << 3)));
    }
    if (operand.size() > 255) operand.resize(255);
    Put16(out, sprmPChgTabsPapx);
    out.push_back(Byte(operand.size()));
    Append(out, operand);
}

// Appends the entries of the paragraph that ends a row. rowEndPar is that paragraph's index, used
// to find the table and compare it with the written range.
void TDocWriter::RowSprms(const TTableRow& row, Integer rowEndPar, std::vector<Byte>& out) const {
    const TRowRecord& r = row.Record;
    // The loops over this row's cells run to n or less, so the counts written agree with the data
    // that follows.
    const Integer n = std::clamp<Integer>(r.CellCount, 0, MaxTableCells);
    AddSprm8(out, sprmPFTtp, 1);
    AddSprm16(out, sprmTDxaGapHalf, r.Margins[tbLeft]);
    Put16(out, sprmTDefTable);
    // The format counts one byte more than really follows. For 3 cells there are 1 + 2 + 6 + 60 =
    // 69 bytes, and 70 is written.
    Put16(out, Word(22 * n + 4));
    out.push_back(Byte(n));
    Put16(out, Word(r.Left));
    for (Integer i = 0; i < n; ++i) Put16(out, Word(r.Cells[i].Right));
    for (Integer i = 0; i < n; ++i) {
        const TTableCell& cell = r.Cells[i];
        Word flags = 0;
        if (cell.IsContinuation()) flags |= 0x0020;
        if (cell.MergeFirst) flags |= 0x0040;
        // Vertical alignment sits in bits 7 and 8, so 1 gives 0x0080 and 2 gives 0x0100.
        flags |= Word((cell.VerticalAlignment & 3) << 7);
        if (cell.RelativeWidth) flags |= 0x4000;
        Put16(out, flags);
        Put16(out, 0);
        // The side order top, left, bottom, right is fixed by the cell record, and
        // sprmTCellBrcType below uses it again.
        for (const int side : {tbTop, tbLeft, tbBottom, tbRight}) Put32(out, Border80(cell.Borders[side]));
    }
    AddSprm16(out, sprmTDyaRowHeight, r.Height);
    // The preferred width holds when the whole table is written (or the
    // row lies outside the written range).
    TDocRange table{};
    const TDocRange& range = c_.Options.Range;
    // A table over paragraphs 5 to 20 is whole for a range from paragraph 5, offset 0, to
    // paragraph 20, but not when the range starts at offset 3. If the table's range cannot be
    // found, the width is left out.
    const bool outside = rowEndPar < range.Start.Par || rowEndPar > range.End.Par;
    bool whole = outside;
    if (!whole && doc_.GetTableRange(rowEndPar, table))
        whole = (table.Start.Par > range.Start.Par || (table.Start.Par == range.Start.Par && range.Start.Offset == 0)) &&
                table.End.Par <= range.End.Par;
    if (r.PreferredWidth != 0 && whole) {
        Put16(out, sprmTTableWidth);
        out.push_back(2);
        Put16(out, Word(r.PreferredWidth));
    }
    if (r.KeepTogether) AddSprm8(out, sprmTFCantSplit, 1);
    if (r.HeaderRow) AddSprm8(out, sprmTTableHeader, 1);
    AddSprm16(out, sprmTJc90, r.Alignment);
    AddSprm16(out, sprmTJc, r.Alignment);
    // Both AutoColor and 0 count as no shading.
    const auto shaded = [](Integer color) { return color != AutoColor && color != 0; };
    // m reaches just past the last shaded cell, so trailing plain cells need no entry. With only
    // the second of four cells shaded, m is 2 and the first cell gets an empty entry to hold its
    // place.
    Integer m = 0;
    for (Integer i = 0; i < n; ++i)
        if (shaded(r.Cells[i].BackColor)) m = i + 1;
    if (m > 0) {
        Put16(out, sprmTDefTableShd80);
        out.push_back(Byte(2 * m));
        // The background index sits above five bits of foreground index, so index 7 gives 0xE0.
        for (Integer i = 0; i < m; ++i)
            Put16(out, Word(shaded(r.Cells[i].BackColor) ? FindNearestBasicColor(LongWord(r.Cells[i].BackColor), White) << 5 : 0));
    }
    if (shaded(r.BackColor)) {
        Put16(out, sprmTSetShdTable);
        out.push_back(10);
        Put32(out, LongWord(AutoColor));
        Put32(out, LongWord(r.BackColor));
        Put16(out, 0);
    }
    static const struct {
        int Side;
        Byte Code;
    } kSides[] = {{tbTop, 1}, {tbLeft, 2}, {tbBottom, 4}, {tbRight, 8}};
    for (Integer i = 0; i < n; ++i)
        for (const auto& s : kSides) {
            // A cell margin of 0 is a real value and is written; only an undefined one falls back
            // to the row's default.
            const Integer margin = r.Cells[i].Margins[s.Side];
            if (!Set(margin)) continue;
            Put16(out, sprmTCellPadding);
            // Six operand bytes: first cell, the cell after the last, side bit, unit 3 for twips,
            // and a 16-bit width. Cell 2 alone is therefore the range 2 to 3.
            for (const Byte b : {Byte(6), Byte(i), Byte(i + 1), s.Code, Byte(3)}) out.push_back(b);
            Put16(out, Word(margin));
        }
    for (const auto& s : kSides) {
        if (r.Margins[s.Side] == 0) continue;
        Put16(out, sprmTCellPaddingDefault);
        for (const Byte b : {Byte(6), Byte(0), Byte(1), s.Code, Byte(3)}) out.push_back(b);
        Put16(out, Word(r.Margins[s.Side]));
    }
    // The table's indent: the smallest text start over its rows.
    Integer indent = r.Left + (Set(r.Cells[0].Margins[tbLeft]) ? r.Cells[0].Margins[tbLeft] : r.Margins[tbLeft]);
    // The walk goes both ways from this row, so that linked rows arrive at the same indent. A row
    // at -108 with a left margin of 108 has its text at 0, and a row at 0 with that margin at 108,
    // so both write 0.
    for (const TTableRow* other = r.PreviousRow; other != nullptr; other = other->Record.PreviousRow) {
        const TRowRecord& o = other->Record;
        indent = std::min(indent, o.Left + (Set(o.Cells[0].Margins[tbLeft]) ? o.Cells[0].Margins[tbLeft] : o.Margins[tbLeft]));
    }
    for (const TTableRow* other = r.NextRow; other != nullptr; other = other->Record.NextRow) {
        const TRowRecord& o = other->Record;
        indent = std::min(indent, o.Left + (Set(o.Cells[0].Margins[tbLeft]) ? o.Cells[0].Margins[tbLeft] : o.Margins[tbLeft]));
    }
    Put16(out, sprmTTableIndent);
    out.push_back(3);
    Put16(out, Word(indent));
    const auto anyCell = [&](auto test) {
        for (Integer i = 0; i < n; ++i)
            for (const TTableBorder& b : r.Cells[i].Borders)
                if (test(b)) return true;
        return false;
    };
    // One such border brings in the types of all cells, since the array is read by position: four
    // bytes a cell, 12 for 3 cells.
    if (anyCell([](const TTableBorder& b) { return b.Style == 26 || b.Style == 27; })) {
        Put16(out, sprmTCellBrcType);
        out.push_back(Byte(4 * n));
        for (Integer i = 0; i < n; ++i)
            for (const int side : {tbTop, tbLeft, tbBottom, tbRight}) out.push_back(Byte(r.Cells[i].Borders[side].Style));
    }
    // Border80 keeps only a palette index, so exact colours follow when some border needs one.
    // Each side has its own sprm listing every cell.
    if (anyCell([](const TTableBorder& b) { return IsNotBasicColor(LongWord(b.Color)); })) {
        static const struct {
            Word Sprm;
            int Side;
        } kColors[] = {{sprmTCellTopColor, tbTop}, {sprmTCellLeftColor, tbLeft}, {sprmTCellBottomColor, tbBottom}, {sprmTCellRightColor, tbRight}};
        for (const auto& k : kColors) {
            Put16(out, k.Sprm);
            out.push_back(Byte(4 * n));
            for (Integer i = 0; i < n; ++i) Put32(out, LongWord(r.Cells[i].Borders[k.Side].Color));
        }
    }
    if (m > 0) {
        // The exact cell backgrounds come after the palette version above, with AutoColor standing
        // for cells without shading.
        for (const Word sprm : {Word(sprmTDefTableShd), Word(sprmTDefTableShd2nd)}) {
            Put16(out, sprm);
            out.push_back(Byte(10 * m));
            for (Integer i = 0; i < m; ++i) {
                Put32(out, LongWord(AutoColor));
                Put32(out, LongWord(shaded(r.Cells[i].BackColor) ? r.Cells[i].BackColor : AutoColor));
                Put16(out, 0);
            }
        }
    }
    out.push_back(6);
}
