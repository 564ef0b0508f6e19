/*
 * Collects which fonts, colours and lists a document uses, so that its tables can be numbered
 * before writing starts. One pass goes over styles, table rows and paragraph content and writes
 * straight into the caller's result. Lists are at first only flagged, then numbered in definition
 * order, and the level formats of the flagged ones are scanned at that point. The colour list is
 * tidied last, so colour indexes are final only when the scan returns.
 */
#include "formats/export/UsedFormats.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "foundation/fonts/FontManager.h"

namespace {

// Holds references only, so the document and the result must outlive it. ListNumbers must already
// have one slot per list definition, because MarkList writes by index without resizing.
class TScan {
public:
    TScan(const TDoc& doc, TUsedFormats& out) : doc_(doc), out_(out) {}

    void MarkFont(Integer index) {
        if (index < 0 || index == UndefinedAttr) return;
        // Grows just far enough: marking font 5 in a table of 2 gives 6 entries, with 2 to 4 left
        // false.
        if (index >= static_cast<Integer>(out_.Fonts.size())) out_.Fonts.resize(static_cast<std::size_t>(index) + 1);
        out_.Fonts[static_cast<std::size_t>(index)] = true;
    }
    void AddColor(Integer color) {
        if (std::find(out_.Colors.begin(), out_.Colors.end(), color) == out_.Colors.end()) out_.Colors.push_back(color);
    }
    void AddFormatColors(const TCharFormat& format) {
        AddColor(format[csUnderlineColor]);
        AddColor(format[csColor]);
        AddColor(format[csHighlight]);
    }
    void MarkList(Integer handle) {
        const Integer index = ListIndex(handle);
        // -1 stands for used but not yet numbered, so marking a list again changes nothing.
        if (index >= 0) out_.ListNumbers[static_cast<std::size_t>(index)] = -1;
    }
    Integer ListIndex(Integer handle) const {
        if (handle == 0 || handle == UndefinedAttr) return -1;
        for (Integer i = 0; i < doc_.Lists.Count(); ++i)
            if (doc_.Lists.Get(i)->Handle() == static_cast<Cardinal>(handle)) return i;
        return -1;
    }

    void Styles() {
        if (!doc_.Styles) return;
        for (Integer i = 0; i < doc_.Styles->Count(); ++i) {
            const TStyle* style = doc_.Styles->Get(i);
            MarkFont(style->CharFormat[csFont]);
            AddFormatColors(style->CharFormat);
            if (style->HasList()) MarkList(static_cast<Integer>(style->ListHandle()));
        }
    }
    void TableRows() {
        for (Integer r = 0; r < doc_.TableRows.Count(); ++r) {
            const TRowRecord& row = doc_.TableRows.Get(r)->Record;
            for (Integer c = 0; c < row.UsedCells(); ++c) {
                const TTableCell& cell = row.Cells[c];
                for (const TTableBorder& border : cell.Borders) AddColor(border.Color);
                AddColor(cell.BackColor);
            }
        }
    }
    void Paragraphs() {
        for (Integer p = 0; p < doc_.ParCount(); ++p) {
            const TPar* par = doc_.Par(p);
            MarkList(par->Format[psList]);
            const TContentStream stream(par->Content);
            TContentItem item;
            for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
                if (!item.IsTag) continue;
                const auto value = static_cast<Integer>(item.Value);
                if (item.Code == csFont) MarkFont(value);
                else if (item.Code == csUnderlineColor || item.Code == csColor || item.Code == csHighlight)
                    AddColor(value);
            }
        }
    }
    // Turns the flags into numbers from 1: -1, 0, -1 become 1, 0, 2, and ListCount ends at 2.
    // Unused lists are skipped, so fonts and colours found only in their levels stay out of the
    // tables.
    void NumberListsAndScanLevels() {
        for (Integer i = 0; i < doc_.Lists.Count(); ++i) {
            Integer& number = out_.ListNumbers[static_cast<std::size_t>(i)];
            if (number == 0) continue;
            number = ++out_.ListCount;
            const TAutoList* list = doc_.Lists.Get(i);
            const int levels = list->SingleLevel ? 1 : ListLevelCount;
            for (int l = 0; l < levels; ++l) {
                MarkFont(list->Levels[l].CharFormat[csFont]);
                AddFormatColors(list->Levels[l].CharFormat);
            }
        }
    }

private:
    const TDoc& doc_;
    TUsedFormats& out_;
};

bool IsDoubleByteCharset(Integer charset) { return charset == 128 || charset == 134 || charset == 136; }

}  // namespace

Integer TUsedFormats::ColorIndex(Integer color) const {
    const auto it = std::find(Colors.begin(), Colors.end(), color);
    return it == Colors.end() ? -1 : static_cast<Integer>(it - Colors.begin());
}

Integer TUsedFormats::ListNumber(const TDoc& doc, Integer handle) const {
    if (handle == 0 || handle == UndefinedAttr) return 0;
    // The second bound stops a list beyond the scanned count from reading past ListNumbers; it
    // gives 0.
    for (Integer i = 0; i < doc.Lists.Count() && i < static_cast<Integer>(ListNumbers.size()); ++i)
        if (doc.Lists.Get(i)->Handle() == static_cast<Cardinal>(handle)) return ListNumbers[static_cast<std::size_t>(i)];
    return 0;
}

void ScanUsedFormats(const TDoc& doc, Integer format, bool writeAllLists, TUsedFormats& out) {
    out = TUsedFormats();
    out.ListNumbers.assign(static_cast<std::size_t>(doc.Lists.Count()), 0);
    TScan scan(doc, out);
    scan.MarkFont(DefaultCharFormat[csFont]);
    scan.MarkFont(doc.DefaultFormat[csFont]);
    scan.Styles();
    scan.TableRows();
    scan.Paragraphs();
    // Has to come before the numbering, which passes over lists still at 0.
    if (writeAllLists) std::fill(out.ListNumbers.begin(), out.ListNumbers.end(), -1);
    scan.NumberListsAndScanLevels();
    if (format == 1 && FontManager != nullptr) {
        scan.MarkFont(FontManager->TimesNewRomanIndex());
        scan.MarkFont(FontManager->SymbolIndex());
    }
    // Follows the last MarkFont so that the fonts added for format 1 count too.
    for (Integer i = static_cast<Integer>(out.Fonts.size()) - 1; i >= 0 && !out.DoubleByteFonts; --i)
        if (out.Fonts[static_cast<std::size_t>(i)] && IsDoubleByteCharset(qrv::FontCharsetOfIndex(i)))
            out.DoubleByteFonts = true;
    // AddColor also takes undefined and automatic values; removing both before the insert leaves a
    // single automatic colour, at index 0. Automatic, A, undefined, B become automatic, A, B, so A
    // gets index 1.
    std::erase_if(out.Colors, [](Integer c) { return c == UndefinedAttr || c == AutoColor; });
    out.Colors.insert(out.Colors.begin(), AutoColor);
}
