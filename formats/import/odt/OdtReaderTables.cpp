// The ODT reader: tables. The outermost table of a story becomes rows of
// the model: each cell's paragraphs end in a cell mark, and the row mark
// stands in a paragraph of its own after them, as the other readers and
// the layout have rows. Cells spanning columns are one cell as wide as
// its columns (the covered cells after it add nothing); cells spanning
// rows are vertical merges whose covered cells below become continuing
// cells. A repeated row or cell is repeated without its text (the
// format's writers repeat only empty ones), within a budget per document.
// A table inside a cell is read as that cell's paragraphs.

#include <algorithm>
#include <cstdlib>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "formats/import/odt/OdfValues.h"
#include "formats/import/odt/OdtReader.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/text/CodePage.h"

namespace {

// Grid columns and repeats of one row followed at most.
constexpr Integer MaxGridColumns = 1024;
constexpr Integer MaxRowRepeats = 100;
constexpr Integer MaxTwips = 31680;

Integer Count(const TXML* node, const char* name, Integer limit) {
    WideString value;
    if (!node->GetAttribute(name, value)) return 1;
    const AnsiString text = OdfUtf8(value);
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 1;
    return static_cast<Integer>(std::clamp<long>(number, 1, limit));
}

// A length attribute in twips, within the page's limits; false when the
// node has none.
bool Length(const TXML* node, const char* name, Integer& twips) {
    WideString value;
    if (!node->GetAttribute(name, value)) return false;
    twips = std::clamp<Integer>(OdfLengthToTwips(OdfUtf8(value)), -MaxTwips, MaxTwips);
    return true;
}

// A border as written: width, style and colour in any order ("0.5pt
// solid #000000"), or "none".
void ParseBorder(const WideString& text, TTableBorder& border) {
    static const struct {
        const char* Name;
        Integer Code;
    } styles[] = {{"none", 255},   {"hidden", 255},   {"solid", 1},      {"double", 3},        {"dotted", 6},
                  {"dashed", 7},   {"dash-dot", 8},   {"dot-dash", 8},   {"dash-dot-dot", 9},  {"dot-dot-dash", 9},
                  {"fine-dashed", 22}, {"ridge", 24}, {"groove", 25},    {"outset", 26},       {"inset", 27}};
    TTableBorder read;
    read.Color = AutoColor;
    read.Width = 10;
    const AnsiString all = OdfUtf8(text);
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = std::min(all.find(' ', at), all.size());
        const AnsiString word = all.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        if (word[0] == '#') {
            read.Color = OdfColorToColorRef(word);
        } else if (word == "thin") {
            read.Width = 10;
        } else if (word == "medium") {
            read.Width = 30;
        } else if (word == "thick") {
            read.Width = 60;
        } else if ((word[0] >= '0' && word[0] <= '9') || word[0] == '.') {
            read.Width = std::clamp<Integer>(OdfLengthToTwips(word), 0, 255);
        } else {
            for (const auto& style : styles)
                if (word == style.Name) read.Style = style.Code;
        }
    }
    if (read.Style == 255) read.Width = 0;
    border = read;
}

}  // namespace

// --- Grid ------------------------------------------------------------------------------

Integer TOdtReader::TTableState::Edge(Integer column) const {
    const Integer left = Template->Record.Left;
    if (column <= 0) return left;
    const Integer known = static_cast<Integer>(Edges.size());
    if (column <= known) return Edges[static_cast<std::size_t>(column - 1)];
    const Integer last = known == 0 ? left : Edges.back();
    return last + std::min(column - known, MaxGridColumns) * DefaultWidth;
}

TOdtReader::TCover* TOdtReader::TTableState::CoverAt(Integer column) {
    if (column < 0 || column >= static_cast<Integer>(Covers.size())) return nullptr;
    TCover& cover = Covers[static_cast<std::size_t>(column)];
    return cover.RowsLeft > 0 && !cover.SetInRow ? &cover : nullptr;
}

// The style of a table, column, row or cell: the automatic styles of the
// file being read (styles.xml for a header or footer) first, then the
// other file's, then the common styles.
TXML* TOdtReader::FindTableStyle(const WideString& name) const {
    if (name.empty()) return XmlNilNode;
    TXML* const roots[] = {mode_ == 3 ? styles_ : content_, mode_ == 3 ? content_ : styles_};
    for (TXML* root : roots) {
        TXML* style = root->FindChild("office:automatic-styles")->FindChildWithAttribute("style:style", "style:name", name);
        if (style != XmlNilNode) return style;
    }
    return styles_->FindChild("office:styles")->FindChildWithAttribute("style:style", "style:name", name);
}

// The widths of the grid columns: absolute widths where every column has
// one, else relative widths shared out over the table's width, else equal
// shares of it.
void TOdtReader::ReadTableColumns(TXML* node, TTableState& table) {
    struct TColumn {
        Integer Width = -1;
        Integer Relative = -1;
    };
    std::vector<TColumn> columns;
    const auto collect = [&](auto&& self, TXML* parent) -> void {
        for (Integer i = 0; i < parent->Count(); ++i) {
            TXML* child = parent->Child(i);
            const AnsiString& tag = child->Tag;
            if (tag == "table:table-columns" || tag == "table:table-header-columns" || tag == "table:table-column-group") {
                self(self, child);
                continue;
            }
            if (tag != "table:table-column") continue;
            WideString styleName;
            child->GetAttribute("table:style-name", styleName);
            TXML* props = FindTableStyle(styleName)->FindChild("style:table-column-properties");
            TColumn column;
            Integer width = 0;
            if (Length(props, "style:column-width", width) && width > 0) column.Width = width;
            WideString relative;
            if (props->GetAttribute("style:rel-column-width", relative)) {
                const Integer value = std::atoi(OdfUtf8(relative).c_str());
                if (value > 0) column.Relative = std::min<Integer>(value, 0xFFFFFF);
            }
            const Integer repeat = Count(child, "table:number-columns-repeated", MaxGridColumns);
            for (Integer k = 0; k < repeat && static_cast<Integer>(columns.size()) < MaxGridColumns; ++k)
                columns.push_back(column);
        }
    };
    collect(collect, node);

    // A table without column elements has as many columns as its first
    // row has cells.
    if (columns.empty()) {
        const auto firstRow = [](auto&& self, TXML* parent) -> TXML* {
            for (Integer i = 0; i < parent->Count(); ++i) {
                TXML* child = parent->Child(i);
                if (child->Tag == "table:table-row") return child;
                if (child->Tag == "table:table-header-rows" || child->Tag == "table:table-rows" ||
                    child->Tag == "table:table-row-group")
                    if (TXML* row = self(self, child); row != XmlNilNode) return row;
            }
            return XmlNilNode;
        };
        TXML* row = firstRow(firstRow, node);
        Integer cells = 0;
        for (Integer i = 0; i < row->Count(); ++i)
            if (row->Child(i)->Tag == "table:table-cell" || row->Child(i)->Tag == "table:covered-table-cell")
                cells += Count(row->Child(i), "table:number-columns-repeated", MaxGridColumns);
        columns.resize(static_cast<std::size_t>(std::clamp<Integer>(cells, 1, MaxGridColumns)));
    }

    WideString styleName;
    node->GetAttribute("table:style-name", styleName);
    TXML* props = FindTableStyle(styleName)->FindChild("style:table-properties");
    const TSection& section = *context_.Doc.Sections.Get(context_.Doc.Sections.Count() - 1);
    const TPageParams& pp = section.PageParams;
    Integer width = pp.PageWidth - pp.LeftMargin - pp.RightMargin;
    if (Integer given = 0; Length(props, "style:width", given) && given > 0) width = given;
    width = std::clamp<Integer>(width, 144, MaxTwips);

    bool allAbsolute = true, allRelative = true;
    long long relativeTotal = 0;
    for (const TColumn& column : columns) {
        allAbsolute = allAbsolute && column.Width > 0;
        allRelative = allRelative && column.Relative > 0;
        relativeTotal += std::max<Integer>(column.Relative, 0);
    }
    const Integer count = static_cast<Integer>(columns.size());
    table.DefaultWidth = std::max<Integer>(width / count, 15);
    Integer x = table.Template->Record.Left;
    for (const TColumn& column : columns) {
        Integer w = table.DefaultWidth;
        if (allAbsolute) w = column.Width;
        else if (allRelative && relativeTotal > 0) w = static_cast<Integer>(column.Relative * static_cast<long long>(width) / relativeTotal);
        x += std::clamp<Integer>(w, 15, MaxTwips);
        table.Edges.push_back(x);
    }
}

// A table ending right before the open paragraph gets an empty paragraph
// after it, where a section break can stand.
void TOdtReader::EndTableBefore() {
    const Integer count = StoryParCount();
    if (count < 2 || context_.CurPar->Codes.Size() > 0) return;
    const TPar* before = StoryPar(count - 2);
    const Integer n = before->Codes.Size();
    if (n > 0 && before->Codes.Data()[n - 1] == ccRowEnd) EndParagraph();
}

// --- Table, rows and cells -------------------------------------------------------------

void TOdtReader::ReadTable(TXML* node) {
    if (tableDepth_ > 0) {
        ++tableDepth_;
        ReadChildren(node);
        --tableDepth_;
        return;
    }
    WideString styleName;
    node->GetAttribute("table:style-name", styleName);
    TXML* style = FindTableStyle(styleName);
    TXML* props = style->FindChild("style:table-properties");
    // A table whose style starts a page starts a section at its first
    // paragraph.
    if (mode_ == 0) {
        WideString master, breakBefore;
        if (style->GetAttribute("style:master-page-name", master) && !master.empty()) pendingMasterPage_ = master;
        else if (props->GetAttribute("fo:break-before", breakBefore) && breakBefore == u"page")
            pendingMasterPage_ = u"Standard";
    }
    if (context_.CurPar->Codes.Size() > 0) EndParagraph();
    // Two tables in a row: a section starting at the second needs a
    // paragraph between them for its break.
    if (!pendingMasterPage_.empty()) EndTableBefore();

    auto state = std::make_unique<TTableState>();
    state->Template = std::make_unique<TTableRow>();
    TRowRecord& record = state->Template->Record;
    for (TTableBorder& border : record.Borders) {
        border.Width = 10;
        border.Color = AutoColor;
    }
    record.BackColor = AutoColor;
    WideString align;
    props->GetAttribute("table:align", align);
    if (align == u"center") {
        record.Alignment = 1;
    } else if (align == u"right") {
        record.Alignment = 2;
    } else if (Integer left = 0; Length(props, "fo:margin-left", left)) {
        record.Left = left;
    }
    WideString back;
    state->RowBackColor = props->GetAttribute("fo:background-color", back) ? OdfColorToColorRef(OdfUtf8(back)) : AutoColor;
    ReadTableColumns(node, *state);
    state->Covers.resize(std::max<std::size_t>(state->Edges.size(), 1));

    table_ = std::move(state);
    ++tableDepth_;
    const Integer firstPar = StoryParCount() - 1;
    ReadTableRows(node, false);
    --tableDepth_;
    const Integer rows = table_->Rows;
    table_.reset();
    if (rows == 0) return;
    const Integer end = StoryParCount() - 1;
    for (Integer i = std::max<Integer>(firstPar, 0); i < end; ++i) StoryPar(i)->Format[psTableLevel] = 1;
    context_.Doc.SetFlag(sfTablesNeedRepair, true);
}

void TOdtReader::ReadTableRows(TXML* node, bool header) {
    for (Integer i = 0; i < node->Count(); ++i) {
        TXML* child = node->Child(i);
        const AnsiString& tag = child->Tag;
        if (tag == "table:table-header-rows") {
            ReadTableRows(child, true);
        } else if (tag == "table:table-rows" || tag == "table:table-row-group") {
            ReadTableRows(child, header);
        } else if (tag == "table:table-row") {
            const Integer repeat = Count(child, "table:number-rows-repeated", MaxRowRepeats);
            ReadTableRow(child, header, false);
            for (Integer k = 1; k < repeat && repeatBudget_ > 0; ++k) ReadTableRow(child, header, true);
        }
    }
}

// A repeated row (copy) has the first one's cells without their text.
void TOdtReader::ReadTableRow(TXML* node, bool header, bool copy) {
    TTableState& table = *table_;
    table.Row = std::make_unique<TTableRow>();
    TRowRecord& record = table.Row->Record;
    record = table.Template->Record;
    record.HeaderRow = header;
    record.CellCount = 0;
    const Integer tableBack = table.RowBackColor;
    WideString styleName;
    node->GetAttribute("table:style-name", styleName);
    TXML* props = FindTableStyle(styleName)->FindChild("style:table-row-properties");
    if (Integer height = 0; Length(props, "style:row-height", height) && height > 0) record.Height = -height;
    else if (Length(props, "style:min-row-height", height) && height > 0) record.Height = height;
    WideString value;
    if (props->GetAttribute("fo:keep-together", value)) record.KeepTogether = value == u"always";
    if (props->GetAttribute("fo:background-color", value)) {
        const Integer color = OdfColorToColorRef(OdfUtf8(value));
        if (color != AutoColor) table.RowBackColor = color;
    }
    table.Column = table.EdgeColumn = 0;

    for (Integer i = 0; i < node->Count(); ++i) {
        TXML* child = node->Child(i);
        if (child->Tag == "table:table-cell") {
            const Integer repeat = Count(child, "table:number-columns-repeated", MaxTableCells);
            ReadTableCell(child, copy);
            for (Integer k = 1; k < repeat && repeatBudget_ > 0; ++k) ReadTableCell(child, true);
        } else if (child->Tag == "table:covered-table-cell") {
            const Integer repeat = Count(child, "table:number-columns-repeated", MaxTableCells);
            for (Integer k = 0; k < repeat; ++k) ReadCoveredCell();
        }
    }
    // A span from above reaching past this row's last cell still gives
    // its continuing cells.
    for (Integer c = table.EdgeColumn; c < static_cast<Integer>(table.Covers.size()); ++c)
        if (table.CoverAt(c) != nullptr && table.CoverAt(c)->Start) AddContinuedCell(c);
    for (TCover& cover : table.Covers) {
        if (cover.RowsLeft > 0 && !cover.SetInRow) --cover.RowsLeft;
        cover.SetInRow = false;
    }
    table.RowBackColor = tableBack;

    std::unique_ptr<TTableRow> row = std::move(table.Row);
    if (row->Record.CellCount == 0) return;
    TPar* par = context_.CurPar;
    par->Format = DefaultParFormat;
    TTableRow* added = context_.Doc.AddTableRow(std::move(row));
    AppendContentTag(par->Content, tcRowEnd, added->Handle());
    par->Codes.AppendByte(ccRowEnd);
    StartPar();
    ++table.Rows;
}

void TOdtReader::ApplyCellProperties(TXML* props, TTableCell& cell) {
    static const struct {
        const char* Border;
        const char* Padding;
        int Side;
    } sides[] = {{"fo:border-left", "fo:padding-left", tbLeft},
                 {"fo:border-top", "fo:padding-top", tbTop},
                 {"fo:border-right", "fo:padding-right", tbRight},
                 {"fo:border-bottom", "fo:padding-bottom", tbBottom}};
    WideString value;
    if (props->GetAttribute("fo:border", value))
        for (TTableBorder& border : cell.Borders) ParseBorder(value, border);
    Integer padding = 0;
    if (Length(props, "fo:padding", padding))
        for (Integer& margin : cell.Margins) margin = std::max<Integer>(padding, 0);
    for (const auto& side : sides) {
        if (props->GetAttribute(side.Border, value)) ParseBorder(value, cell.Borders[side.Side]);
        if (Length(props, side.Padding, padding)) cell.Margins[side.Side] = std::max<Integer>(padding, 0);
    }
    if (props->GetAttribute("fo:background-color", value)) cell.BackColor = OdfColorToColorRef(OdfUtf8(value));
    if (props->GetAttribute("style:vertical-align", value))
        cell.VerticalAlignment = value == u"middle" ? 1 : value == u"bottom" ? 2 : 0;
}

// The cell's last paragraph ends the cell; a cell without one gets an
// empty paragraph, so that every cell of the row has its end mark.
void TOdtReader::EndCell(Integer firstPar) {
    if (context_.CurPar->Codes.Size() > 0 || StoryParCount() == firstPar) EndParagraph();
    TPar* last = StoryPar(StoryParCount() - 2);
    const Integer n = last->Codes.Size();
    if (n == 0 || last->Content.Size() < ContentTagSize) return;
    last->Content.SetSize(last->Content.Size() - ContentTagSize);
    AppendContentTag(last->Content, tcCellEnd, 0);
    last->Codes.Data()[n - 1] = ccCellEnd;
}

// A covered cell below a cell spanning rows, at that cell's first
// column, continues the merge; other covered cells add nothing.
void TOdtReader::ReadCoveredCell() {
    TTableState& table = *table_;
    const Integer column = table.Column++;
    if (column < table.EdgeColumn) return;
    if (const TCover* cover = table.CoverAt(column); cover != nullptr && cover->Start) AddContinuedCell(column);
}

void TOdtReader::AddContinuedCell(Integer column) {
    TTableState& table = *table_;
    TCover& cover = *table.CoverAt(column);
    TRowRecord& record = table.Row->Record;
    table.EdgeColumn = column + cover.Span;
    if (record.CellCount >= MaxTableCells) return;
    TTableCell& cell = record.Cells[record.CellCount];
    cell = cover.Cell;
    cell.MergeFirst = false;
    cell.Merged = true;
    cell.Right = table.Edge(column + cover.Span);
    EndCell(StoryParCount());
    ++record.CellCount;
}

void TOdtReader::ReadTableCell(TXML* node, bool copy) {
    if (copy) --repeatBudget_;
    TTableState& table = *table_;
    TRowRecord& record = table.Row->Record;
    const Integer element = table.Column++;
    // A covered cell the file left out: the spans from above come first.
    Integer start = std::max(element, table.EdgeColumn);
    for (const TCover* cover = table.CoverAt(start); cover != nullptr && cover->Start; cover = table.CoverAt(start)) {
        AddContinuedCell(start);
        start = table.EdgeColumn;
    }
    const Integer span = Count(node, "table:number-columns-spanned", MaxGridColumns);
    const Integer rows = Count(node, "table:number-rows-spanned", 0x7FFF);
    const Integer firstPar = StoryParCount();
    if (record.CellCount >= MaxTableCells) {
        // The row is full: the text joins its last cell.
        TPar* last = StoryPar(firstPar - 2);
        const Integer n = last->Codes.Size();
        if (n > 0 && last->Codes.Data()[n - 1] == ccCellEnd && last->Content.Size() >= ContentTagSize) {
            last->Content.SetSize(last->Content.Size() - ContentTagSize);
            AppendContentTag(last->Content, tcSpecialChar, ccParEnd);
            last->Codes.Data()[n - 1] = ccParEnd;
        }
        if (!copy) ReadChildren(node);
        EndCell(firstPar);
        table.EdgeColumn = start + span;
        record.Cells[MaxTableCells - 1].Right = table.Edge(table.EdgeColumn);
        return;
    }
    TTableCell cell;
    InitCellRecord(cell);
    WideString styleName;
    node->GetAttribute("table:style-name", styleName);
    ApplyCellProperties(FindTableStyle(styleName)->FindChild("style:table-cell-properties"), cell);
    if (cell.BackColor == AutoColor) cell.BackColor = table.RowBackColor;
    cell.Right = table.Edge(start + span);
    if (rows > 1) {
        cell.Merged = cell.MergeFirst = true;
        const Integer needed = std::min(start + span, MaxGridColumns);
        if (static_cast<Integer>(table.Covers.size()) < needed) table.Covers.resize(static_cast<std::size_t>(needed));
        for (Integer c = start; c < needed; ++c) {
            TCover& cover = table.Covers[static_cast<std::size_t>(c)];
            cover.RowsLeft = rows - 1;
            cover.Span = needed - start;
            cover.Start = c == start;
            cover.SetInRow = true;
            cover.Cell = cell;
        }
    }
    table.EdgeColumn = start + span;

    if (!copy) ReadChildren(node);
    EndCell(firstPar);
    record.Cells[record.CellCount++] = cell;
}
