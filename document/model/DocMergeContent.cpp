// The content of another document (a paste's scratch document) as an
// insertion stream for this one. The objects the stream's tags and
// paragraph formats name move with it: their handles are handles of this
// document afterwards. Paragraph styles are matched by stored name, then
// by display name; MergeDocumentContent imports the styles of whole pasted
// paragraphs that this document lacks, other unmatched ones become
// "Normal".

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Shape.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/structure/Field.h"
#include "document/structure/FieldInstructions.h"
#include "document/structure/TableRow.h"
#include "document/model/FormatRecords.h"
#include "document/model/FormatStyleListInfo.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"

// The objects moved so far, by their handle in the source.
class TObjectMover {
public:
    TObjectMover(TDoc& target, TDoc& source) : target_(target), source_(source) {}

    Cardinal Row(Cardinal handle) {
        if (auto it = moved_.find(handle); it != moved_.end()) return it->second;
        TTableRow* row = source_.Objects.FindAs<TTableRow>(handle);
        std::unique_ptr<TTableRow> owned = row ? source_.TableRows.Extract(row) : nullptr;
        if (!owned) return Remember(handle, 0);
        source_.Objects.Remove(row);
        return Remember(handle, target_.AddTableRow(std::move(owned))->Handle());
    }

    Cardinal Shape(Cardinal handle) {
        if (auto it = moved_.find(handle); it != moved_.end()) return it->second;
        TShape* shape = source_.Objects.FindAs<TShape>(handle);
        std::unique_ptr<TShape> owned = shape ? source_.Shapes.Extract(shape) : nullptr;
        if (!owned) return Remember(handle, 0);
        source_.SelectedShapes.Remove(shape);
        source_.Objects.Remove(shape);
        return Remember(handle, target_.AddShape(std::move(owned))->Handle());
    }

    // Fields, bookmarks and floating-shape anchors move; note, header and
    // footer and locked-fragment markers, which belong to other stories,
    // are left out (0).
    Cardinal Field(Cardinal handle) {
        if (auto it = moved_.find(handle); it != moved_.end()) return it->second;
        TField* field = source_.Objects.FindAs<TField>(handle);
        if (!field || (field->Kind != fkField && field->Kind != fkBookmark && field->Kind != fkShapeAnchor))
            return Remember(handle, 0);
        if (Outside && !IsSafeOutsideLink(*field)) return Remember(handle, 0);
        std::unique_ptr<TField> owned = source_.Fields.Extract(field);
        if (!owned) return Remember(handle, 0);
        source_.Objects.Remove(field);
        owned->Parent = nullptr;
        owned->EndParent = nullptr;
        if (owned->Kind == fkShapeAnchor) owned->AnchoredShape = Shape(owned->AnchoredShape);
        return Remember(handle, target_.AddField(std::move(owned))->Handle());
    }

    Integer List(Integer handle) {
        if (handle == 0 || handle == UndefinedAttr) return handle;
        const Cardinal key = static_cast<Cardinal>(handle);
        if (auto it = moved_.find(key); it != moved_.end()) return static_cast<Integer>(it->second);
        TAutoList* list = source_.Objects.FindAs<TAutoList>(key);
        std::unique_ptr<TAutoList> owned = list ? source_.Lists.Extract(list) : nullptr;
        if (!owned) return static_cast<Integer>(Remember(key, 0));
        source_.Objects.Remove(list);
        owned->Pars.Clear();
        const Cardinal added = target_.Objects.Add(owned.get());
        target_.Lists.Add(std::move(owned));
        target_.SetFlag(sfListsStale, true);
        return static_cast<Integer>(Remember(key, added));
    }

    // Content from another program: its links may only lead to web pages,
    // mail, FTP or a bookmark; others (local files and programs, scripts)
    // stay as text.
    bool Outside = false;

private:
    static bool IsSafeOutsideLink(const TField& field) {
        if (field.Kind != fkField || field.FieldType != ftHYPERLINK) return true;
        AnsiString target, bookmark;
        WideString tooltip;
        ParseHyperlinkInstruction(field.Instruction, target, bookmark, tooltip);
        if (target.empty()) return true;
        AnsiString scheme;
        for (char c : target) {
            if (c == ':') break;
            scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (scheme.size() == target.size()) return false;
        return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
    }

    Cardinal Remember(Cardinal from, Cardinal to) {
        moved_[from] = to;
        return to;
    }

    TDoc& target_;
    TDoc& source_;
    std::map<Cardinal, Cardinal> moved_;
};

bool IsParagraphMarkCode(Byte code) {
    return code == ccParEnd || code == ccSectionBreak || code == ccCellEnd || code == ccRowEnd;
}

bool EndsWithRowEnd(const TDoc& doc) {
    const Integer count = doc.StoryCounts[stMain];
    if (count <= 0) return false;
    const TMemory& codes = doc.Par(count - 1)->Codes;
    return codes.Size() > 0 && codes.Data()[codes.Size() - 1] == ccRowEnd;
}

bool HasParagraphText(const TPar& par) {
    const Integer chars = par.Codes.Size();
    return chars > 1 || (chars == 1 && !IsParagraphMarkCode(par.Codes.Data()[0]));
}

TContentMerger::TContentMerger(TDoc& target, TDoc& source, bool outside)
    : target_(target), source_(source), mover_(std::make_unique<TObjectMover>(target, source)) {
    mover_->Outside = outside;
    for (Integer i = 0; i < source.Styles->Count(); ++i) {
        const TStyle* style = source.Styles->Get(i);
        Integer index = target.Styles->IndexOfName(style->StoredName);
        if (index < 0) index = target.Styles->IndexOfDisplayName(style->DisplayName);
        styleMap_.push_back(std::max<Integer>(index, 0));
    }
}

TContentMerger::~TContentMerger() = default;

Integer TContentMerger::Append(TMemory& stream, Integer first, Integer whole, bool trailing, Byte flags,
                               Integer tableLevel) {
    const bool flatten = (flags & cmFlattenTables) != 0;
    const bool cellsOnly = (flags & cmCellsOnly) != 0;
    const Integer count = source_.StoryCounts[stMain];
    Integer parEnds = 0;
    const Integer end = std::min(first + whole + (trailing ? 1 : 0), count);
    for (Integer p = std::max<Integer>(first, 0); p < end; ++p) {
        TPar& par = *source_.Par(p);
        par.NormalizeContent();
        const bool isWhole = p < first + whole;
        // Flattened, a row's end paragraph goes (it holds nothing else).
        if (flatten && isWhole && source_.IsRowEndPar(p)) continue;
        // The trailing paragraph goes without its mark (a read document's
        // last paragraph may have none).
        const Integer chars = par.Codes.Size();
        const bool marked = chars > 0 && IsParagraphMarkCode(par.Codes.Data()[chars - 1]);
        const Integer stop = isWhole || !marked ? par.Content.Size() : par.StreamOffsetOfChar(chars - 1);
        const TContentStream content(par.Content);
        TContentItem item;
        for (Integer offset = 0; offset < stop && content.ItemAt(offset, item); offset += item.Length) {
            if (!item.IsTag) {
                stream.AppendData(par.Content.Data() + offset, item.Length);
                continue;
            }
            Cardinal value = item.Value;
            switch (item.Code) {
                // A section break of the pasted text ends its paragraph
                // only: the sections stay this document's.
                case tcSectionBreak: AppendContentTag(stream, tcSpecialChar, ccParEnd); continue;
                case tcCellEnd:
                    if (flatten) {
                        AppendContentTag(stream, tcSpecialChar, ccParEnd);
                        continue;
                    }
                    break;
                case tcRowEnd:
                    // A row end that closes a cell's paragraph (as some
                    // readers leave it) ends the cell only.
                    if (cellsOnly) {
                        AppendContentTag(stream, tcCellEnd, 0);
                        continue;
                    }
                    value = flatten ? 0 : mover_->Row(value);
                    break;
                case tcShape: value = mover_->Shape(value); break;
                case tcOpenObject:
                case tcCloseObject: value = mover_->Field(value); break;
                default: break;
            }
            if (value == 0 && item.Code >= tcRowEnd) {
                // A row end whose row is gone still ends the paragraph.
                if (item.Code == tcRowEnd) AppendContentTag(stream, tcSpecialChar, ccParEnd);
                continue;
            }
            AppendContentTag(stream, static_cast<Word>(item.Code), value);
        }
        if (!isWhole) break;
        TParFormat format = par.Format;
        if (format[psStyle] >= 0 && format[psStyle] < static_cast<Integer>(styleMap_.size()))
            format[psStyle] = styleMap_[static_cast<size_t>(format[psStyle])];
        else
            format[psStyle] = 0;
        format[psList] = mover_->List(format[psList]);
        if (format[psList] == 0) format[psListLevel] = 0;
        if (flatten || tableLevel >= 0) format[psTableLevel] = std::max<Integer>(tableLevel, 0);
        stream.AppendByte(StreamParEnd);
        stream.AppendByte(StreamParFormat);
        stream.AppendData(&format, sizeof(TParFormat));
        ++parEnds;
    }
    return parEnds;
}

Integer TContentMerger::AppendRow(TMemory& stream, Integer first, Integer last, Integer rowEnd, bool rowEndHasText) {
    Integer parEnds = Append(stream, first, last - first + 1, false, cmCellsOnly, 1);
    const TTableRow* row = source_.GetTableRow(rowEnd);
    if (row == nullptr) return parEnds;
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(DefaultCharFormat[slot]));
    AppendContentTag(stream, tcRowEnd, mover_->Row(row->Handle()));
    TParFormat format = source_.Par(rowEnd)->Format;
    format[psTableLevel] = 1;
    if (rowEndHasText) format[psStyle] = 0;
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    stream.AppendData(&format, sizeof(TParFormat));
    return parEnds + 1;
}

namespace {

// The styles of the moved paragraphs (the whole ones; the trailing one
// takes the format of the paragraph it joins) that this document has under
// no stored or display name are imported, as one change of the style list,
// so that the pasted text keeps its styles.
void ImportUnmatchedStyles(TDoc& target, const TDoc& source, Integer wholeParagraphs) {
    std::vector<Integer> chosen;
    for (Integer p = 0; p < wholeParagraphs; ++p) {
        const Integer index = source.Par(p)->Format[psStyle];
        if (index <= 0 || index >= source.Styles->Count()) continue;
        if (std::find(chosen.begin(), chosen.end(), index) != chosen.end()) continue;
        const TStyle* style = source.Styles->Get(index);
        if (target.Styles->IndexOfName(style->StoredName) >= 0 ||
            target.Styles->IndexOfDisplayName(style->DisplayName) >= 0)
            continue;
        chosen.push_back(index);
    }
    if (chosen.empty()) return;
    auto copy = std::make_unique<TStyleList>(&target);
    copy->Assign(*target.Styles);
    TImportStylesInfo request(source.Styles.get());
    request.Chosen = std::move(chosen);
    request.ReplaceChosenOnly = 1;
    if (!copy->ImportStyles(request, false) || request.Added.empty()) return;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::move(copy);
    target.ChangeStyleList(nullptr, nullptr, std::move(info));
}

}  // namespace

void TDoc::MergeDocumentContent(TDoc& source, Integer wholeParagraphs, TMemory& stream, bool outside) {
    const Integer count = source.StoryCounts[stMain];
    wholeParagraphs = std::clamp<Integer>(wholeParagraphs, 0, EndsWithRowEnd(source) ? count : std::max<Integer>(count - 1, 0));
    if (count <= 0 || (wholeParagraphs < 1 && !HasParagraphText(*source.Par(0)))) return;
    ImportUnmatchedStyles(*this, source, wholeParagraphs);
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(DefaultCharFormat[slot]));
    TContentMerger merger(*this, source, outside);
    merger.Append(stream, 0, wholeParagraphs, true, 0, -1);
}
