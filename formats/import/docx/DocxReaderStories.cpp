// The DOCX reader: tables, sections, headers, footers and notes.

#include <algorithm>
#include <cstdlib>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "formats/export/docx/DOCX.h"
#include "formats/import/docx/DocxReader.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// Table-style chains followed at most.
constexpr Integer MaxTableStyleDepth = 16;
// The width a grid column gets when the grid has none for it.
constexpr Integer DefaultGridWidth = 180;

// An absent element leaves the border as it was, which lets the callers lay table style, table and
// cell borders over one another. An element that is there but has no "sz" still sets the width,
// from the default 4.
void ReadBorder(const TXML* node, TTableBorder& border) {
    if (node == XmlNilNode) return;
    AnsiString value;
    if (node->GetWordAttribute("val", value)) DocxBorderType(value, border.Style);
    // "sz" counts eighths of a point and the result is in twips: 4 gives 4 * 20 / 8 = 10.
    // Multiplying first matters in integer arithmetic, since 20 / 8 alone would round to 2.
    border.Width = std::clamp<Integer>(DocxNumberOr(node, "sz", 4), 0, 255) * 20 / 8;
    if (node->GetWordAttribute("color", value)) border.Color = DocxColor(value);
}

// A margin given as "w" with "type" "dxa" (twips) or "nil" (none).
void ReadMargin(const TXML* node, Integer& margin) {
    if (node == XmlNilNode) return;
    AnsiString type;
    node->GetWordAttribute("type", type);
    Integer width = 0;
    // Widths of another type, such as "pct", leave the margin as it was. The upper limit of 31680
    // twips is 22 inches.
    if (type == "nil") margin = 0;
    else if ((type == "dxa" || type.empty()) && DocxNumber(node, "w", width)) margin = std::clamp<Integer>(width, 0, 31680);
}

// A cell's own margin on one side: a negative width (earlier versions
// wrote the mark of a side the cell does not set as such a number) leaves
// the side to the table.
void ReadCellMargin(const TXML* node, Integer& margin) {
    Integer width = 0;
    // This test has to come before ReadMargin, whose clamp would turn -1 into 0, and a margin of 0
    // would then count as one the cell sets itself.
    if (node != XmlNilNode && DocxNumber(node, "w", width) && width < 0) return;
    ReadMargin(node, margin);
}

// An on/off attribute: false when it is absent.
bool OnOffAttribute(const TXML* node, const char* name, bool& value) {
    AnsiString text;
    if (!node->GetWordAttribute(name, text)) return false;
    // The return value tells that the attribute is there, value tells what it says: "0" gives true
    // with value off, so it can switch off something set earlier. When the attribute is absent,
    // value keeps what the caller put in it.
    value = text == "1" || text == "true" || text == "on";
    return true;
}

// The parts of the table style a "tblLook" switches on: its hexadecimal
// "val", then the separate switches of newer files over it.
void ReadTableLook(const TXML* look, Integer& bits) {
    if (look == XmlNilNode) return;
    AnsiString value;
    // A negative value means that no "tblLook" has been read, which RowPlaceBits and CellPlaceBits
    // test. Raising it to 0 makes even an empty "tblLook" count as one.
    bits = std::max<Integer>(bits, 0);
    if (look->GetWordAttribute("val", value)) {
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(value.c_str(), &end, 16);
        // The whole text has to be a hexadecimal number of at most 16 bits, otherwise the earlier
        // bits stay. "04A0" gives first row (0x0020), first column (0x0080) and no column bands
        // (0x0400).
        if (end != value.c_str() && *end == '\0' && parsed <= 0xFFFF) bits = static_cast<Integer>(parsed);
    }
    static const struct {
        const char* Name;
        Integer Bit;
    } switches[] = {{"firstRow", 0x0020},   {"lastRow", 0x0040}, {"firstColumn", 0x0080},
                    {"lastColumn", 0x0100}, {"noHBand", 0x0200}, {"noVBand", 0x0400}};
    for (const auto& s : switches) {
        bool on = false;
        // A switch that is absent leaves its bit from "val": 0x04A0 with firstRow="0" becomes
        // 0x0480.
        if (OnOffAttribute(look, s.Name, on)) bits = on ? bits | s.Bit : bits & ~s.Bit;
    }
}

// The caller has made sure that the element exists. The colour comes from "fill" alone; without it
// the result is the automatic colour, which still replaces a colour set by a weaker style.
Integer ShadingColor(const TXML* shd) {
    AnsiString value;
    if (!shd->GetWordAttribute("fill", value)) return AutoColor;
    return DocxColor(value);
}

}  // namespace

// --- Walk state ------------------------------------------------------------------------

TDocxReader::TWalkState TDocxReader::SaveWalk() {
    // While a story is read, the current paragraph and the open objects live in context_. They are
    // gathered into walk_ first, so that one move takes the whole state away.
    walk_.CurPar = context_.CurPar;
    walk_.OpenObjects = std::move(context_.OpenObjects);
    // A container that was moved from has no guaranteed content, so it is emptied explicitly
    // before the next story uses it.
    context_.OpenObjects.clear();
    TWalkState saved = std::move(walk_);
    // The new state has no open tables, so a table in a note starts again at depth 1 even when the
    // note's reference stands in a table cell.
    walk_ = TWalkState{};
    walk_.Emitted = DefaultCharFormat;
    return saved;
}

// The counterpart of SaveWalk. It drops the state of the story just read and hands the current
// paragraph and open objects back to context_. ReadStory calls it both on its normal way out and
// when an exception passes through.
void TDocxReader::RestoreWalk(TWalkState&& saved) {
    walk_ = std::move(saved);
    context_.CurPar = walk_.CurPar;
    context_.OpenObjects = std::move(walk_.OpenObjects);
    walk_.OpenObjects.clear();
}

// The children of root become paragraphs of their own (pars), with the
// part's relationships; the trailing empty paragraph is dropped.
void TDocxReader::ReadStory(TXML* root, const TPart& part, std::vector<TPar*>& pars) {
    TWalkState saved = SaveWalk();
    // From here until RestoreWalk, relationships are looked up in this part and new paragraphs go
    // into pars, so both must outlive the walk.
    walk_.Story = &part;
    walk_.StoryPars = &pars;
    try {
        StartPar(DefaultParFormat);
        for (Integer i = 0; i < root->Count(); ++i) ReadElement(root->Child(i));
        ClosePendingMark();
        CloseOpenObjects(context_);
    } catch (...) {
        // The caller gets no paragraphs from a failed story: those read so far are released here
        // and the list is emptied so that no released pointer stays in it. The outer walk is put
        // back before the exception goes on.
        for (TPar* par : pars) ReleasePar(par);
        pars.clear();
        RestoreWalk(std::move(saved));
        throw;
    }
    // Ending a paragraph opens the next one, so a story normally finishes with one that has no
    // codes. For a root without content that is the sole paragraph, and pars comes back empty;
    // both callers handle that case.
    if (!pars.empty() && pars.back()->Codes.Size() == 0) {
        ReleasePar(pars.back());
        pars.pop_back();
    }
    RestoreWalk(std::move(saved));
}

// --- Tables ----------------------------------------------------------------------------

TXML* TDocxReader::FindStyle(const WideString& id) const {
    // An empty id gives the nil node, which is how the walk along "basedOn" in ApplyTableProps
    // ends at a style without a base.
    if (stylesRoot_ == nullptr || id.empty()) return XmlNilNode;
    // Searching from the end lets the last of several styles with the same id win. The style's
    // type is not compared.
    for (Integer i = stylesRoot_->Count() - 1; i >= 0; --i) {
        TXML* style = stylesRoot_->Child(i);
        WideString styleId;
        if (style->Tag == "w:style" && style->GetWordAttributeW("styleId", styleId) && styleId == id) return style;
    }
    return XmlNilNode;
}

// --- Table styles -----------------------------------------------------------------------

void TDocxReader::AddCnfBits(TXML* props) {
    AnsiString bits;
    // Failed lookups give XmlNilNode instead of a null pointer. Chained calls like this one, here
    // and in the property readers below, depend on the nil node answering further lookups itself.
    if (props->FindChild("w:cnfStyle")->GetWordAttribute("val", bits)) MergeCnfBits(bits);
}

// Adds marks to the current ones: "100000000000" merged with "000010000000" gives "100010000000".
// Bits are set here but not cleared, which is why ReadRow and ReadCell save cnfBits_ and put it
// back afterwards. The first string merged fixes the length, and later ones count up to that
// length.
void TDocxReader::MergeCnfBits(const std::string& bits) {
    if (cnfBits_.empty()) {
        cnfBits_ = bits;
        return;
    }
    for (std::size_t i = 0; i < std::min(bits.size(), cnfBits_.size()); ++i)
        if (bits[i] == '1') cnfBits_[i] = '1';
}

namespace {

// The positions of the conditional bits (as in "cnfStyle"), and the bits
// of a table's "tblLook" that switch the parts of its style on or off.
enum : std::size_t {
    // The order is the file format: an enumerator's value is the position of its character in the
    // "cnfStyle" string, counted from the left, and cnCount is the length of 12. Reordering them
    // would attach the marks to the wrong formats.
    cnFirstRow, cnLastRow, cnFirstColumn, cnLastColumn, cnBand1Vertical, cnBand2Vertical,
    cnBand1Horizontal, cnBand2Horizontal, cnNorthEast, cnNorthWest, cnSouthEast, cnSouthWest, cnCount
};
// The same bits as in the switches of ReadTableLook. The two band bits work the other way round
// from the rest: set, they turn the bands off.
constexpr Integer LookFirstRow = 0x0020, LookLastRow = 0x0040, LookFirstColumn = 0x0080, LookLastColumn = 0x0100,
                  LookNoRowBands = 0x0200, LookNoColumnBands = 0x0400;

// Which band of two a row or column lies in (bit 0 or 1 of the pair), or
// none for one that an edge format takes.
void SetBand(std::string& bits, std::size_t band1, Integer index, Integer count, Integer size, bool skipFirst,
             bool skipLast) {
    // An edge row or column leaves the banding when its own format is switched on. With that
    // format off, row 0 is an ordinary row and starts the first band.
    if ((skipFirst && index == 0) || (skipLast && index == count - 1)) return;
    // Counting starts after a skipped first row, so the row below a header is in band 1. With a
    // band size of 2 and a header, row 3 has at = 2, and 2 / 2 % 2 = 1 puts it in band 2.
    const Integer at = index - (skipFirst ? 1 : 0);
    bits[band1 + static_cast<std::size_t>((at / std::max<Integer>(size, 1)) % 2)] = '1';
}

}  // namespace

// The row's place: first or last row, and its band. A table without a
// "tblLook" takes only the conditional formats its "cnfStyle" marks name.
std::string TDocxReader::RowPlaceBits(const TTableState& table) const {
    std::string bits(cnCount, '0');
    // With no "tblLook" the result is twelve zeros, and merging them leaves the marks from the
    // file as they are.
    if (table.Look < 0) return bits;
    // RowIndex counts the rows already finished, while ReadTable sets RowCount before the first
    // row is read. Without that count ahead, the last row could not be recognised while reading
    // it.
    const bool first = table.RowIndex == 0, last = table.RowIndex == table.RowCount - 1;
    if (first && (table.Look & LookFirstRow)) bits[cnFirstRow] = '1';
    if (last && (table.Look & LookLastRow)) bits[cnLastRow] = '1';
    if (!(table.Look & LookNoRowBands))
        SetBand(bits, cnBand1Horizontal, table.RowIndex, table.RowCount, table.RowBand, table.Look & LookFirstRow,
                table.Look & LookLastRow);
    return bits;
}

// The cell's place in its row: first or last column, its band, and the
// corners where an edge row meets an edge column.
std::string TDocxReader::CellPlaceBits(const TTableState& table, Integer cell) const {
    std::string bits(cnCount, '0');
    if (table.Look < 0) return bits;
    // The row tests are repeated because the corners need them. The row bits themselves are not
    // set here: ReadRow has already merged them into cnfBits_, and ReadCell adds this result to
    // them.
    const bool firstRow = table.RowIndex == 0 && (table.Look & LookFirstRow);
    const bool lastRow = table.RowIndex == table.RowCount - 1 && (table.Look & LookLastRow);
    const bool firstColumn = cell == 0 && (table.Look & LookFirstColumn);
    // This CellCount is the number of "w:tc" elements ReadRow counted ahead in the row, unlike the
    // record's CellCount, which grows as cells are finished.
    const bool lastColumn = cell == table.CellCount - 1 && (table.Look & LookLastColumn);
    if (firstColumn) bits[cnFirstColumn] = '1';
    if (lastColumn) bits[cnLastColumn] = '1';
    if (!(table.Look & LookNoColumnBands))
        SetBand(bits, cnBand1Vertical, cell, table.CellCount, table.ColumnBand, table.Look & LookFirstColumn,
                table.Look & LookLastColumn);
    // A corner needs both of its switches. With 0x0020 alone, the top left cell has the first row
    // format but not that of "nwCell".
    if (firstRow && lastColumn) bits[cnNorthEast] = '1';
    if (firstRow && firstColumn) bits[cnNorthWest] = '1';
    if (lastRow && lastColumn) bits[cnSouthEast] = '1';
    if (lastRow && firstColumn) bits[cnSouthWest] = '1';
    return bits;
}

// The entries of the table's styles that apply where the conditional bits
// point, strongest first: the conditional entries of each style (corners
// over the first and last row, those over the first and last column, these
// over the row bands and those over the column bands), then the styles
// themselves, the most derived first.
std::vector<TXML*> TDocxReader::TableStyleEntries() const {
    std::vector<TXML*> entries;
    // Outside a table there is nothing to apply, even if cnfBits_ still holds marks, as it does
    // while a note referenced from a table cell is read.
    if (walk_.Tables.empty()) return entries;
    static const struct {
        const char* Type;
        std::size_t Bit;
    } kinds[] = {{"nwCell", cnNorthWest},     {"neCell", cnNorthEast},         {"swCell", cnSouthWest},
                 {"seCell", cnSouthEast},     {"firstRow", cnFirstRow},        {"lastRow", cnLastRow},
                 {"firstCol", cnFirstColumn}, {"lastCol", cnLastColumn},       {"band1Horz", cnBand1Horizontal},
                 {"band2Horz", cnBand2Horizontal}, {"band1Vert", cnBand1Vertical}, {"band2Vert", cnBand2Vertical}};
    const std::vector<TXML*>& styles = walk_.Tables.back().Styles;
    for (const auto& kind : kinds) {
        // The marks may be empty or shorter than twelve characters, so the length is checked
        // before the character.
        if (kind.Bit >= cnfBits_.size() || cnfBits_[kind.Bit] != '1') continue;
        // Of one kind, the most derived style's entry first.
        for (auto style = styles.rbegin(); style != styles.rend(); ++style)
            for (Integer i = 0; i < (*style)->Count(); ++i) {
                TXML* entry = (*style)->Child(i);
                AnsiString type;
                if (entry->Tag == "w:tblStylePr" && entry->GetWordAttribute("type", type) && type == kind.Type)
                    entries.push_back(entry);
            }
    }
    // The styles themselves close the list as its weakest entries. They hold "w:pPr", "w:rPr",
    // "w:trPr" and "w:tcPr" just as their "w:tblStylePr" children do, so callers treat both alike.
    // For a top left cell with both edge formats on, the order is nwCell, firstRow, firstCol, then
    // the styles.
    for (auto it = styles.rbegin(); it != styles.rend(); ++it) entries.push_back(*it);
    return entries;
}

// Slots the paragraph leaves open take the strongest entry's value.
void TDocxReader::TableStyleParProps(TParFormat& format) {
    for (TXML* entry : TableStyleEntries()) {
        TXML* props = entry->FindChild("w:pPr");
        if (props == XmlNilNode) continue;
        TParFormat from;
        // With each slot marked undefined, from ends up holding just what this entry sets. Default
        // values left in it would fill open slots of the paragraph and block the weaker entries
        // that follow.
        std::fill(std::begin(from.Slot), std::end(from.Slot), UndefinedAttr);
        ReadParProps(props, from);
        // A paragraph style named inside a table style is dropped, so it does not become the style
        // of the paragraph.
        from[psStyle] = UndefinedAttr;
        MergeDocxParFormat(format, from);
    }
}

// The run properties of the entries, the strongest applied last.
void TDocxReader::TableStyleRunProps(TCharFormat& format) {
    // Unlike the paragraph slots, run properties are written over what is already there, so the
    // list is walked backwards and the strongest entry has the last word.
    const std::vector<TXML*> entries = TableStyleEntries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) ReadRunProps((*it)->FindChild("w:rPr"), format);
}

// Sets up the state that ReadRow and ReadCell work on: grid, row count, a template row record and
// the styles, weakest first. Then the children are read. With flatTables_ set there is no state,
// and the content becomes plain paragraphs. A nested table gets a state of its own, but ReadRow
// builds rows at depth 1 only, so its text joins the outer cell.
void TDocxReader::ReadTable(TXML* node) {
    if (flatTables_) {
        for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
        return;
    }
    ++walk_.TableDepth;
    walk_.Tables.emplace_back();
    // This reference is good until the children are read: a nested table adds to the vector and
    // may move its elements. It is therefore not used after that loop.
    TTableState& table = walk_.Tables.back();
    TXML* grid = node->FindChild("w:tblGrid");
    for (Integer i = 0; i < grid->Count(); ++i)
        if (grid->Child(i)->Tag == "w:gridCol")
            table.GridCols.push_back(std::clamp<Integer>(DocxNumberOr(grid->Child(i), "w", DefaultGridWidth), 0, 31680));
    for (Integer i = 0; i < node->Count(); ++i) table.RowCount += node->Child(i)->Tag == "w:tr" ? 1 : 0;
    table.Template = std::make_unique<TTableRow>();
    TRowRecord& record = table.Template->Record;
    // The starting values for rows whose styles and table say nothing. A width of 10 is what
    // ReadBorder makes of its default "sz" of 4.
    for (TTableBorder& border : record.Borders) {
        border.Width = 10;
        border.Color = AutoColor;
    }
    record.BackColor = AutoColor;
    // The search runs once per reader. The flag is separate from the pointer so that a document
    // without a default table style is not searched again for each table.
    if (!defaultTableStyleLooked_) {
        defaultTableStyleLooked_ = true;
        // Going backwards, the last style marked as default wins. Without a styles part the loop
        // starts at -1 and does not run.
        for (Integer i = stylesRoot_ ? stylesRoot_->Count() - 1 : -1; i >= 0; --i) {
            TXML* style = stylesRoot_->Child(i);
            AnsiString type, isDefault;
            style->GetWordAttribute("type", type);
            style->GetWordAttribute("default", isDefault);
            if (style->Tag == "w:style" && type == "table" && (isDefault == "1" || isDefault == "true")) {
                defaultTableStyle_ = style;
                break;
            }
        }
    }
    // The default style goes in first, both into the record and into Styles, so that the table's
    // own style and direct properties override it.
    if (defaultTableStyle_ != nullptr) {
        table.Styles.push_back(defaultTableStyle_);
        ApplyTableProps(defaultTableStyle_->FindChild("w:tblPr"), record, table, 0);
    }
    ApplyTableProps(node->FindChild("w:tblPr"), record, table, 0);

    // The index of the paragraph that is open now, which will take the first text of the table.
    const Integer firstPar = StoryParCount() - 1;
    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
    if (walk_.TableDepth == 1) {
        const Integer last = StoryParCount() - 1;
        // Marks the paragraphs the table filled and leaves out the one opened after its last row.
        // If paragraph 4 was open before and 9 exist afterwards, last is 8 and paragraphs 4 to 7
        // are marked. The outermost table does this for nested ones too.
        for (Integer i = std::max<Integer>(firstPar, 0); i < last; ++i) StoryPar(i)->Format[psTableLevel] = 1;
    }
    walk_.Tables.pop_back();
    --walk_.TableDepth;
}

// Table properties of a "tblPr" (or a row's "tblPrEx"), after the table
// style chain it names.
void TDocxReader::ApplyTableProps(TXML* props, TRowRecord& record, TTableState& table, Integer depth) {
    // Later values win, so the order is fixed: the style chain from its base upwards, then the
    // properties given directly. Elements that are absent leave what a weaker source has set.
    if (props == XmlNilNode) return;
    WideString styleId;
    if (depth < MaxTableStyleDepth && props->FindChild("w:tblStyle")->GetWordAttributeW("val", styleId)) {
        // The chain, base styles first.
        std::vector<TXML*> chain;
        // The chain is collected from the named style down to its base. It stops at an id that is
        // not found or at the length limit.
        for (TXML* style = FindStyle(styleId); style != XmlNilNode && chain.size() < MaxTableStyleDepth;) {
            // Styles based on one another in a circle end the chain at the first repeat, so each
            // of them is applied once.
            if (std::find(chain.begin(), chain.end(), style) != chain.end()) break;
            chain.push_back(style);
            WideString base;
            style->FindChild("w:basedOn")->GetWordAttributeW("val", base);
            style = FindStyle(base);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TXML* styleProps = (*it)->FindChild("w:tblPr");
            // Style properties that name a table style themselves are skipped. The recursive call
            // therefore applies direct properties and does not start another chain.
            if (styleProps->FindChild("w:tblStyle") == XmlNilNode) ApplyTableProps(styleProps, record, table, depth + 1);
            ApplyRowProps((*it)->FindChild("w:trPr"), record);
            // Base styles are added before those derived from them. TableStyleEntries relies on
            // this order when it walks the list backwards.
            table.Styles.push_back(*it);
        }
    }
    TXML* borders = props->FindChild("w:tblBorders");
    static const struct {
        const char* Tag;
        int Side;
    } sides[] = {{"w:left", tbLeft},   {"w:top", tbTop},         {"w:right", tbRight},
                 {"w:bottom", tbBottom}, {"w:insideH", tbInsideHorizontal}, {"w:insideV", tbInsideVertical}};
    for (const auto& side : sides) {
        TXML* border = borders->FindChild(side.Tag);
        // For borders, "start" and "end" stand in when "left" or "right" is missing. For the
        // margins below both are read one after the other, so there "start" and "end" win when
        // both forms are given.
        if (border == XmlNilNode && side.Side == tbLeft) border = borders->FindChild("w:start");
        if (border == XmlNilNode && side.Side == tbRight) border = borders->FindChild("w:end");
        ReadBorder(border, record.Borders[side.Side]);
    }
    TXML* margins = props->FindChild("w:tblCellMar");
    ReadMargin(margins->FindChild("w:left"), record.Margins[tbLeft]);
    ReadMargin(margins->FindChild("w:start"), record.Margins[tbLeft]);
    ReadMargin(margins->FindChild("w:right"), record.Margins[tbRight]);
    ReadMargin(margins->FindChild("w:end"), record.Margins[tbRight]);
    ReadMargin(margins->FindChild("w:top"), record.Margins[tbTop]);
    ReadMargin(margins->FindChild("w:bottom"), record.Margins[tbBottom]);
    // A floating table's horizontal position, where it has one, replaces
    // the alignment.
    AnsiString align, floating;
    props->FindChild("w:jc")->GetWordAttribute("val", align);
    if (props->FindChild("w:tblpPr")->GetWordAttribute("tblpXSpec", floating)) align = floating;
    if (align == "center") record.Alignment = 1;
    else if (align == "right" || align == "end") record.Alignment = 2;
    else if (align == "left" || align == "start") record.Alignment = 0;
    // The indent counts for left-aligned tables only, which is why the alignment is settled first.
    // ReadMargin limits it to 0 at least, so a negative indent becomes 0.
    if (record.Alignment == 0) ReadMargin(props->FindChild("w:tblInd"), record.Left);
    TXML* width = props->FindChild("w:tblW");
    AnsiString widthType;
    // A "pct" width is in fiftieths of a percent, so 5000 is the full width. Other types set 0,
    // which discards a percentage from a style; a missing type keeps it.
    if (width->GetWordAttribute("type", widthType))
        record.PreferredWidth = widthType == "pct" ? std::clamp<Integer>(DocxNumberOr(width, "w", 0), 0, 5000) : 0;
    TXML* shading = props->FindChild("w:shd");
    if (shading != XmlNilNode) record.BackColor = ShadingColor(shading);
    ReadTableLook(props->FindChild("w:tblLook"), table.Look);
    // A missing element keeps the size already set by a style. The lower limit keeps a band at
    // least one row or column wide.
    table.RowBand = std::clamp<Integer>(DocxNumberOr(props->FindChild("w:tblStyleRowBandSize"), "val", table.RowBand), 1, 100);
    table.ColumnBand =
        std::clamp<Integer>(DocxNumberOr(props->FindChild("w:tblStyleColBandSize"), "val", table.ColumnBand), 1, 100);
}

// Called for the table styles, then for the conditional entries and last for the row itself. Each
// property is changed only when its element is present, so what a weaker source set survives.
void TDocxReader::ApplyRowProps(TXML* props, TRowRecord& record) {
    if (props == XmlNilNode) return;
    TXML* height = props->FindChild("w:trHeight");
    if (height != XmlNilNode) {
        AnsiString rule;
        height->GetWordAttribute("hRule", rule);
        const Integer value = std::clamp<Integer>(DocxNumberOr(height, "val", 0), 0, 31680);
        // The sign carries the rule: "exact" with 400 is stored as -400, while other rules store
        // 400.
        record.Height = rule == "exact" ? -value : value;
    }
    if (TXML* keep = props->FindChild("w:cantSplit"); keep != XmlNilNode) record.KeepTogether = DocxOnOff(keep);
    if (TXML* header = props->FindChild("w:tblHeader"); header != XmlNilNode) record.HeaderRow = DocxOnOff(header);
}

// ReadCell calls this for the style entries from weakest to strongest and then for the cell's own
// properties, so a later call overrides an earlier one where it has the element.
void TDocxReader::ApplyCellProps(TXML* props, TTableCell& cell) {
    if (props == XmlNilNode) return;
    TXML* margins = props->FindChild("w:tcMar");
    ReadCellMargin(margins->FindChild("w:left"), cell.Margins[tbLeft]);
    ReadCellMargin(margins->FindChild("w:start"), cell.Margins[tbLeft]);
    ReadCellMargin(margins->FindChild("w:right"), cell.Margins[tbRight]);
    ReadCellMargin(margins->FindChild("w:end"), cell.Margins[tbRight]);
    ReadCellMargin(margins->FindChild("w:top"), cell.Margins[tbTop]);
    ReadCellMargin(margins->FindChild("w:bottom"), cell.Margins[tbBottom]);
    // The presence of the element is enough; its value is not read, and nothing here switches the
    // flag off again.
    if (props->FindChild("zqv:tcRelativeWidth") != XmlNilNode) cell.RelativeWidth = true;
    TXML* merge = props->FindChild("w:vMerge");
    if (merge != XmlNilNode) {
        AnsiString value;
        merge->GetWordAttribute("val", value);
        cell.Merged = true;
        // A "w:vMerge" without a value continues the merge from the cell above: Merged is set and
        // MergeFirst is not. "restart" begins a new merged group.
        cell.MergeFirst = value == "restart";
    }
    AnsiString align;
    if (props->FindChild("w:vAlign")->GetWordAttribute("val", align)) {
        if (align == "center") cell.VerticalAlignment = 1;
        else if (align == "bottom") cell.VerticalAlignment = 2;
        else if (align == "top") cell.VerticalAlignment = 0;
    }
    TXML* borders = props->FindChild("w:tcBorders");
    ReadBorder(borders->FindChild("w:left"), cell.Borders[tbLeft]);
    ReadBorder(borders->FindChild("w:start"), cell.Borders[tbLeft]);
    ReadBorder(borders->FindChild("w:top"), cell.Borders[tbTop]);
    ReadBorder(borders->FindChild("w:right"), cell.Borders[tbRight]);
    ReadBorder(borders->FindChild("w:end"), cell.Borders[tbRight]);
    ReadBorder(borders->FindChild("w:bottom"), cell.Borders[tbBottom]);
    TXML* shading = props->FindChild("w:shd");
    if (shading != XmlNilNode) cell.BackColor = ShadingColor(shading);
}

void TDocxReader::ReadRow(TXML* node) {
    // Rows of nested tables, and a row met while another is still open, are not built. Their
    // content is read as paragraphs of the cell around them.
    if (walk_.TableDepth != 1 || walk_.Tables.empty() || walk_.Tables.back().Row) {
        for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
        return;
    }
    TTableState& table = walk_.Tables.back();
    table.Row = std::make_unique<TTableRow>();
    TRowRecord& record = table.Row->Record;
    // Each row starts from a copy of the template, so exceptions in "w:tblPrEx" and the row's own
    // settings do not reach the next row's record.
    record = table.Template->Record;
    // A style named in "w:tblPrEx" is appended to the table's styles. The count is kept so that
    // the list can be cut back once the row is done.
    const std::size_t styleCount = table.Styles.size();
    ApplyTableProps(node->FindChild("w:tblPrEx"), record, table, 0);
    TXML* rowProps = node->FindChild("w:trPr");
    const std::string savedCnf = cnfBits_;
    // The marks must be complete before TableStyleEntries is asked, since it picks the conditional
    // entries by them. They also stay in force while the cells are read.
    AddCnfBits(rowProps);
    MergeCnfBits(RowPlaceBits(table));
    // Counted ahead of reading so that CellPlaceBits can tell which cell is the last.
    table.CellCount = 0;
    for (Integer i = 0; i < node->Count(); ++i) table.CellCount += node->Child(i)->Tag == "w:tc" ? 1 : 0;
    {
        const std::vector<TXML*> entries = TableStyleEntries();
        // Weakest entry first, as ApplyRowProps overwrites; the row's own properties follow after
        // this block.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) ApplyRowProps((*it)->FindChild("w:trPr"), record);
    }
    ApplyRowProps(rowProps, record);
    const Integer skipped = std::clamp<Integer>(DocxNumberOr(rowProps->FindChild("w:gridBefore"), "val", 0), 0,
                                                static_cast<Integer>(table.GridCols.size()));
    // Columns skipped at the start move the row's left edge. With a grid of 1000, 2000 and 3000
    // and a "gridBefore" of 1, Left grows by 1000 and the first cell takes its width from the
    // second column.
    for (Integer i = 0; i < skipped; ++i) record.Left += table.GridCols[static_cast<std::size_t>(i)];
    table.GridIndex = skipped;
    record.CellCount = 0;

    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
    // Tables read inside the cells grew the table stack: the state is
    // looked up again.
    TTableState& after = walk_.Tables.back();
    // Drops the styles added for this row. The minimum keeps resize from growing the list with
    // null pointers.
    after.Styles.resize(std::min(styleCount, after.Styles.size()));

    cnfBits_ = savedCnf;
    // Counted before the check for cells, so that a row without cells still takes its place in the
    // banding and in finding the last row.
    ++after.RowIndex;
    // Moving the row out leaves the pointer null, which is the condition under which ReadRow
    // accepts the next row.
    std::unique_ptr<TTableRow> row = std::move(after.Row);
    if (row->Record.CellCount == 0) return;
    // Cells whose borders the table gives (its own or its style's) take
    // them from the row after reading.
    context_.Doc.SetFlag(sfTablesNeedRepair, true);
    // This is the empty paragraph opened after the last cell. It becomes the row's end mark, and a
    // fresh paragraph is started for whatever follows.
    TPar* par = context_.CurPar;
    par->Format = DefaultParFormat;
    TTableRow* added = context_.Doc.AddTableRow(std::move(row));
    // The document owns the row from here on, and the text refers to it by its handle. The tag in
    // Content and the byte in Codes describe the same character and have to be added together.
    AppendContentTag(par->Content, tcRowEnd, added->Handle());
    par->Codes.AppendByte(ccRowEnd);
    StartPar(DefaultParFormat);
}

// Fills the next cell record of the open row, reads the content and turns its last paragraph end
// into a cell end. Cells outside a built row, or beyond MaxTableCells, have no record, but their
// text is still read.
void TDocxReader::ReadCell(TXML* node) {
    if (walk_.TableDepth != 1 || walk_.Tables.empty() || !walk_.Tables.back().Row ||
        walk_.Tables.back().Row->Record.CellCount >= MaxTableCells) {
        for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
        return;
    }
    TTableState& table = walk_.Tables.back();
    TRowRecord& record = table.Row->Record;
    const Integer index = record.CellCount;
    TTableCell& cell = record.Cells[index];
    InitCellRecord(cell);
    TXML* props = node->FindChild("w:tcPr");
    const std::string savedCnf = cnfBits_;
    AddCnfBits(props);
    // Added to the marks of the row, which are still in cnfBits_, so the cell gets the row formats
    // as well as those of its column.
    MergeCnfBits(CellPlaceBits(table, index));
    {
        const std::vector<TXML*> entries = TableStyleEntries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) ApplyCellProps((*it)->FindChild("w:tcPr"), cell);
    }
    ApplyCellProps(props, cell);
    const Integer span = std::clamp<Integer>(DocxNumberOr(props->FindChild("w:gridSpan"), "val", 1), 1, 63);
    // Cells store their right edge, not a width, and each begins where the one before it ends.
    // With Left at 100 and a grid of 1000, 2000 and 1500, a first cell spanning two columns ends
    // at 3100 and the next one at 4600.
    Integer right = index == 0 ? record.Left : record.Cells[index - 1].Right;
    if (table.GridCols.empty()) {
        // Without a grid there are no widths to add up, so the table is set to its full width and
        // each spanned column counts the same.
        record.PreferredWidth = 5000;
        right += span * DefaultGridWidth;
    } else {
        // GridIndex runs on from cell to cell within the row. Columns beyond the grid get the
        // default width.
        for (Integer i = 0; i < span; ++i, ++table.GridIndex)
            right += table.GridIndex < static_cast<Integer>(table.GridCols.size())
                         ? table.GridCols[static_cast<std::size_t>(table.GridIndex)]
                         : DefaultGridWidth;
    }
    cell.Right = right;

    // Compared after reading to see whether the content completed a paragraph.
    const Integer before = StoryParCount();
    for (Integer i = 0; i < node->Count(); ++i) ReadElement(node->Child(i));
    // The cell's last paragraph ends the cell; a cell without one gets an
    // empty paragraph, so that every cell of the row has its end mark.
    if (StoryParCount() == before) {
        TPar* par = context_.CurPar;
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        StartPar(DefaultParFormat);
    }
    // The last paragraph of the story is the one newly opened for what follows, so the one that
    // ends the cell is the second from the end.
    TPar* last = StoryPar(StoryParCount() - 2);
    if (last->Codes.Size() > 0 && last->Codes.Data()[last->Codes.Size() - 1] == ccParEnd &&
        last->Content.Size() >= ContentTagSize) {
        // The end mark is replaced in both places, as a tag in Content and as a byte in Codes, so
        // that the two stay in step.
        last->Content.SetSize(last->Content.Size() - ContentTagSize);
        AppendContentTag(last->Content, tcCellEnd, 0);
        last->Codes.Data()[last->Codes.Size() - 1] = ccCellEnd;
    }
    cnfBits_ = savedCnf;
    // The table is looked up again because nested tables may have moved the stack. The count goes
    // up only now, when the cell is complete.
    walk_.Tables.back().Row->Record.CellCount = index + 1;
}

// --- Sections --------------------------------------------------------------------------

void TDocxReader::ReadSectionProps(TXML* props, TSection& section) {
    // The document's note settings come first, so that a section without its own "footnotePr" or
    // "endnotePr" has them.
    section.Footnotes = footnoteProps_;
    section.Endnotes = endnoteProps_;
    TDoc& doc = context_.Doc;
    for (Integer i = 0; i < props->Count(); ++i) {
        TXML* p = props->Child(i);
        const AnsiString& tag = p->Tag;
        AnsiString value;
        Integer number = 0;
        switch (DocxWordElementIndex(tag)) {
            case dwCols: {
                TSectionFormat& f = section.Format;
                bool flag = true;
                // Columns are equal unless "equalWidth" is there and off. The condition covers the
                // whole expression before the question mark.
                f.EqualColumns = !OnOffAttribute(p, "equalWidth", flag) || flag ? 1 : 0;
                f.ColumnCount = std::clamp<Integer>(DocxNumberOr(p, "num", 1), 1, MaxSectionColumns);
                if (OnOffAttribute(p, "sep", flag)) f.LineBetween = flag ? 1 : 0;
                f.ColumnSpacing = std::clamp<Integer>(DocxNumberOr(p, "space", 720), 0, 31680);
                if (!f.EqualColumns) {
                    Integer count = 0;
                    for (Integer c = 0; c < p->Count() && count < MaxSectionColumns; ++c) {
                        const TXML* col = p->Child(c);
                        const Integer width = std::clamp<Integer>(DocxNumberOr(col, "w", 0), 0, 31680);
                        // Other elements and columns without a width are passed over and do not
                        // use up a place.
                        if (col->Tag != "w:col" || width == 0) continue;
                        f.Columns[count].Width = width;
                        f.Columns[count].SpaceAfter = std::clamp<Integer>(DocxNumberOr(col, "space", 720), 0, 31680);
                        ++count;
                    }
                    // For unequal columns the number of usable "w:col" elements replaces "num":
                    // num="3" with two usable columns gives 2. With none, the section falls back
                    // to a single column of the equal kind.
                    f.ColumnCount = std::max<Integer>(1, count);
                    if (count == 0) f.EqualColumns = 1;
                }
                break;
            }
            case dwFootnotePr:
                ReadNoteProps(p, section.Footnotes);
                break;
            case dwEndnotePr:
                ReadNoteProps(p, section.Endnotes);
                break;
            case dwHeaderReference:
            case dwFooterReference:
                ReadHeaderFooterReference(p, tag == "w:footerReference");
                break;
            case dwLnNumType: {
                TPageParams& pp = section.PageParams;
                number = DocxNumberOr(p, "countBy", 0);
                // Line numbering values out of range fall back to 0 instead of being clamped to
                // the nearest limit.
                pp.LineNumberCountBy = number >= 0 && number <= 100 ? number : 0;
                number = DocxNumberOr(p, "distance", 0);
                pp.LineNumberDistance = number >= 0 && number <= 31680 ? number : 0;
                p->GetWordAttribute("restart", value);
                pp.LineNumberRestart = value == "newSection" ? lnRestartEachSection : value == "continuous" ? lnContinuous
                                                                                                             : lnRestartEachPage;
                number = DocxNumberOr(p, "start", 0);
                // The stored start is one above the value in the file: 0 becomes 1 and 4 becomes
                // 5. A missing value also gives 1.
                pp.LineNumberStart = number >= 0 && number < 32767 ? number + 1 : 1;
                break;
            }
            case dwNoEndnote:
                section.PageParams.NoEndnotes = DocxOnOff(p) ? 1 : 0;
                break;
            case dwPgMar: {
                TPageParams& pp = section.PageParams;
                // The top and bottom margins may be negative in the file. The sign is dropped and
                // the size kept, whereas the side margins are clamped at 0.
                pp.TopMargin = std::min<Integer>(std::abs(DocxNumberOr(p, "top", 1440)), 31680);
                pp.BottomMargin = std::min<Integer>(std::abs(DocxNumberOr(p, "bottom", 1440)), 31680);
                pp.LeftMargin = std::clamp<Integer>(DocxNumberOr(p, "left", DocxNumberOr(p, "start", 1440)), 0, 31680);
                pp.RightMargin = std::clamp<Integer>(DocxNumberOr(p, "right", DocxNumberOr(p, "end", 1440)), 0, 31680);
                pp.HeaderDistance = std::clamp<Integer>(DocxNumberOr(p, "header", 720), 0, 31680);
                pp.FooterDistance = std::clamp<Integer>(DocxNumberOr(p, "footer", 720), 0, 31680);
                break;
            }
            case dwPgNumType:
                // Without "start" the numbering goes on from the section before. A start of 0 is a
                // real value and is kept.
                section.PageNumberStart = DocxNumber(p, "start", number) ? std::clamp<Integer>(number, 0, 32767)
                                                                         : ContinuePageNumbers;
                p->GetWordAttribute("fmt", value);
                switch (DocxValueIndex(value)) {
                    case dvLowerLetter: section.PageNumberFormat = pnLowerLetter; break;
                    case dvUpperLetter: section.PageNumberFormat = pnUpperLetter; break;
                    case dvLowerRoman: section.PageNumberFormat = pnLowerRoman; break;
                    case dvUpperRoman: section.PageNumberFormat = pnUpperRoman; break;
                    default: section.PageNumberFormat = pnDecimal; break;
                }
                break;
            case dwPgSz: {
                TPageParams& pp = section.PageParams;
                pp.PageWidth = std::clamp<Integer>(DocxNumberOr(p, "w", 12240), 144, 31680);
                pp.PageHeight = std::clamp<Integer>(DocxNumberOr(p, "h", 15840), 144, 31680);
                p->GetWordAttribute("orient", value);
                pp.Landscape = value == "landscape" ? 1 : 0;
                break;
            }
            case dwTitlePg:
                section.PageParams.DifferentFirstPage = DocxOnOff(p) ? 1 : 0;
                break;
            case dwType:
                // The kind of break that starts this section ends the one
                // before it.
                if (doc.Sections.Count() >= 2 && &section == doc.Sections.Get(doc.Sections.Count() - 1)) {
                    p->GetWordAttribute("val", value);
                    const Integer kind = DocxValueIndex(value);
                    // The kind is stored on the section before, so this works only while the
                    // section being read is the document's last. A missing or unknown value means
                    // a new page.
                    doc.Sections.Get(doc.Sections.Count() - 2)->Format.BreakKind = kind == dvContinuous ? sbContinuous
                                                                                   : kind == dvEvenPage ? sbEvenPage
                                                                                   : kind == dvOddPage  ? sbOddPage
                                                                                                        : sbNewPage;
                }
                break;
            default: break;
        }
    }
    TPageParams& pp = section.PageParams;
    // Worked out after the loop, because page size and margins are separate elements and both have
    // to be known. A 12240 wide page with margins of 1440 leaves 9360; the minimum covers margins
    // wider than the page.
    pp.TextWidth = std::max<Integer>(pp.PageWidth - pp.LeftMargin - pp.RightMargin, 144);
}

// --- Headers and footers ---------------------------------------------------------------

void TDocxReader::ReadHeaderFooterReference(TXML* node, bool footer) {
    // References count in the main story alone. Section properties inside a header or a note
    // cannot start another header.
    if (walk_.Story != &main_ || inHeaderFooter_ || inNote_) return;
    AnsiString type;
    node->GetWordAttribute("type", type);
    // A missing or unknown type means the default header or footer, which is kept in the odd page
    // slot.
    Integer slot = footer ? hfOddFooter : hfOddHeader;
    if (type == "even") slot = footer ? hfEvenFooter : hfEvenHeader;
    else if (type == "first") slot = footer ? hfFirstFooter : hfFirstHeader;
    WideString id;
    node->GetAttribute("r:id", id);
    // The part is held by pointer so that its address stays the same when the list grows, as
    // walk_.Story points to it during the reading.
    storyParts_.push_back(std::make_unique<TPart>(LoadPartById(main_, id)));
    const TPart& part = *storyParts_.back();
    if (part.Root == XmlNilNode) return;
    // While this is set, note references and further header references are ignored. It has to be
    // cleared on the exception path as well, or the rest of the document would lose them.
    inHeaderFooter_ = true;
    std::vector<TPar*> pars;
    try {
        ReadStory(part.Root, part, pars);
    } catch (...) {
        inHeaderFooter_ = false;
        throw;
    }
    inHeaderFooter_ = false;
    // An empty header gets no object, and its slot stays as it was.
    if (pars.empty()) return;
    TDoc& doc = context_.Doc;
    TField* object = doc.AddField(std::make_unique<TField>(fkHeaderFooter, 0));
    EncloseStory(pars, *object);
    // The object goes to the last section of the document, so the reference must be read while its
    // section is still the last.
    doc.Sections.Get(doc.Sections.Count() - 1)->HeaderFooters[slot] = object;
    context_.HeaderFooterPars.insert(context_.HeaderFooterPars.end(), pars.begin(), pars.end());
}

// --- Notes -----------------------------------------------------------------------------

void TDocxReader::ReadNoteReference(TXML* node, bool endnote) {
    // Notes need an open paragraph of the main story to hold their reference. Elsewhere the
    // reference is passed over, so notes do not nest.
    if (walk_.Story != &main_ || inHeaderFooter_ || inNote_ || !walk_.InParagraph) return;
    TDoc& doc = context_.Doc;
    TField* reference = doc.AddField(std::make_unique<TField>(fkNoteReference, 0));
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcOpenObject, reference->Handle());
    bool customMark = false;
    OnOffAttribute(node, "customMarkFollows", customMark);
    // A numbered reference is complete at once: open tag, mark, close tag. With a custom mark the
    // object is left open, since the mark is the text that comes next in the document.
    if (!customMark) {
        reference->Flags |= ffAutoNumbered;
        AppendContentTag(par->Content, tcSpecialChar, ccAutoNoteMark);
        par->Codes.AppendByte(ccAutoNoteMark);
        AppendContentTag(par->Content, tcCloseObject, reference->Handle());
    }
    TField* note = doc.AddField(std::make_unique<TField>(fkNoteText, 0));
    // The two fields point to each other, so either can be reached from the other, and both carry
    // the same kind.
    note->Reference = reference;
    reference->Note = note;
    if (endnote) note->NoteKind = reference->NoteKind = nkEndnote;

    // The note's own element in its part.
    const TPart& part = endnote ? endnotesPart_ : footnotesPart_;
    WideString id;
    node->GetWordAttributeW("id", id);
    TXML* content = XmlNilNode;
    // The part may not have been loaded. The first note with the same id is taken, and ids are
    // compared as text.
    if (part.Root != nullptr)
        for (Integer i = 0; i < part.Root->Count() && content == XmlNilNode; ++i) {
            WideString noteId;
            TXML* child = part.Root->Child(i);
            if (child->Tag == (endnote ? "w:endnote" : "w:footnote") && child->GetWordAttributeW("id", noteId) &&
                noteId == id)
                content = child;
        }
    std::vector<TPar*> pars;
    // A note's tables are tables, also when its reference stands in a text
    // box.
    const bool savedFlat = flatTables_;
    inNote_ = true;
    flatTables_ = false;
    try {
        // If the id is not found, pars stays empty and the note gets the blank paragraph below.
        if (content != XmlNilNode) ReadStory(content, part, pars);
    } catch (...) {
        inNote_ = false;
        flatTables_ = savedFlat;
        throw;
    }
    inNote_ = false;
    flatTables_ = savedFlat;
    // A note needs at least one paragraph to be enclosed. This one holds a space and a paragraph
    // end, each entered in Content and in Codes.
    if (pars.empty()) {
        TPar* blank = AcquirePar(&doc);
        blank->Format = DefaultParFormat;
        blank->Content.AppendByte(' ');
        blank->Codes.AppendByte(' ');
        AppendContentTag(blank->Content, tcSpecialChar, ccParEnd);
        blank->Codes.AppendByte(ccParEnd);
        pars.push_back(blank);
    }
    EncloseStory(pars, *note);
    std::vector<TPar*>& target = endnote ? context_.EndnotePars : context_.FootnotePars;
    // Notes are collected in the order in which their references are read, whatever their order in
    // the notes part.
    target.insert(target.end(), pars.begin(), pars.end());
    // Set only after the note has been read: ReadStory finishes with ClosePendingMark, so the
    // note's own text would otherwise end the mark before it began.
    if (customMark) pendingMark_ = reference;
}
