// The content of another document (a paste's scratch document) as an
// insertion stream for this one. The objects the stream's tags and
// paragraph formats name move with it: their handles are handles of this
// document afterwards. Paragraph styles are matched by stored name, then
// by display name; MergeDocumentContent imports the styles of whole pasted
// paragraphs that this document lacks (with the lists they carry), other
// unmatched ones become "Normal". Pasted into the main text, notes keep
// their texts (put into the note stories) and section breaks their
// sections with the sections' headers and footers.

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/formatting/FormatStyleListInfo.h"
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
        // A text box's text goes along with the other stories only.
        owned->TextStory = owned->TextStory != 0 && Stories ? Field(owned->TextStory) : 0;
        return Remember(handle, target_.AddShape(std::move(owned))->Handle());
    }

    // Fields, bookmarks and floating-shape anchors move; notes (reference
    // mark, note text and its own mark) and header/footer objects only
    // with Stories set, when their texts go along; locked-fragment markers
    // never (0).
    Cardinal Field(Cardinal handle) {
        if (auto it = moved_.find(handle); it != moved_.end()) return it->second;
        TField* field = source_.Objects.FindAs<TField>(handle);
        if (!field || !Moves(*field)) return Remember(handle, 0);
        if (Outside && !IsSafeOutsideLink(*field)) return Remember(handle, 0);
        std::unique_ptr<TField> owned = source_.Fields.Extract(field);
        if (!owned) return Remember(handle, 0);
        source_.Objects.Remove(field);
        owned->Parent = nullptr;
        owned->EndParent = nullptr;
        if (owned->Kind == fkShapeAnchor) owned->AnchoredShape = Shape(owned->AnchoredShape);
        return Remember(handle, target_.AddField(std::move(owned))->Handle());
    }

    // A list definition of a paragraph (pending: the paste then lets its
    // paragraphs join a matching list nearby) or of a style.
    Integer List(Integer handle, bool pending) {
        if (handle == 0 || handle == UndefinedAttr) return handle;
        const Cardinal key = static_cast<Cardinal>(handle);
        if (auto it = moved_.find(key); it != moved_.end()) return static_cast<Integer>(it->second);
        TAutoList* list = source_.Objects.FindAs<TAutoList>(key);
        std::unique_ptr<TAutoList> owned = list ? source_.Lists.Extract(list) : nullptr;
        if (!owned) return static_cast<Integer>(Remember(key, 0));
        source_.Objects.Remove(list);
        owned->Pars.Clear();
        const Cardinal added = target_.Objects.Add(owned.get());
        if (pending) target_.PendingLists.Add(owned.get());
        target_.Lists.Add(std::move(owned));
        target_.SetFlag(sfListsStale, true);
        return static_cast<Integer>(Remember(key, added));
    }

    // The section a moved section break ends goes with it, for the next
    // insertion of this document; its header/footer objects go when their
    // texts do (Stories), else it shows those of the section before it.
    Cardinal Section(Cardinal handle) {
        if (!Stories) return 0;
        if (auto it = moved_.find(handle); it != moved_.end()) return it->second;
        TSection* section = source_.Objects.FindAs<TSection>(handle);
        std::unique_ptr<TSection> owned = section ? source_.Sections.Extract(section) : nullptr;
        if (!owned) return Remember(handle, 0);
        source_.SectionIndex.Remove(section);
        source_.Objects.Remove(section);
        source_.SetFlag(sfSectionRangesStale, true);
        owned->Doc = &target_;
        for (TField*& object : owned->HeaderFooters) {
            if (object == nullptr) continue;
            if (object->Kind == fkHeaderFooter) HeaderFooters.push_back(object);
            else object = nullptr;
        }
        const Cardinal added = target_.Objects.Add(owned.get());
        target_.PendingSections.push_back(std::move(owned));
        return Remember(handle, added);
    }

    // Notes, sections and header/footer objects move (see Field, Section).
    bool Stories = false;
    // The header/footer objects of the moved sections, in the order met.
    std::vector<TField*> HeaderFooters;

    // Content from another program: its links may only lead to web pages,
    // mail, FTP or a bookmark; others (local files and programs, scripts)
    // stay as text.
    bool Outside = false;

private:
    bool Moves(const TField& field) const {
        switch (field.Kind) {
            case fkField:
            case fkBookmark:
            case fkShapeAnchor: return true;
            case fkNoteReference:
            case fkNoteText:
            case fkNoteOwnMark:
            case fkHeaderFooter:
            case fkTextBox: return Stories;
            default: return false;
        }
    }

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

bool HasParagraphContent(const TDoc& doc, Integer par) {
    const TPar* paragraph = doc.Par(par);
    if (HasParagraphText(*paragraph)) return true;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i)
        if (doc.Shapes[i]->AnchorPar == paragraph && doc.Shapes[i]->AnchorField != nullptr) return true;
    return false;
}

TContentMerger::TContentMerger(TDoc& target, TDoc& source, bool outside)
    : target_(target), source_(source), mover_(std::make_unique<TObjectMover>(target, source)) {
    mover_->Outside = outside;
    MatchStyles();
}

TContentMerger::~TContentMerger() = default;

void TContentMerger::MatchStyles() {
    styleMap_.clear();
    for (Integer i = 0; i < source_.Styles->Count(); ++i) {
        const TStyle* style = source_.Styles->Get(i);
        Integer index = target_.Styles->IndexOfName(style->StoredName);
        if (index < 0) index = target_.Styles->IndexOfDisplayName(style->DisplayName);
        styleMap_.push_back(std::max<Integer>(index, 0));
    }
}

Integer TContentMerger::Append(TMemory& stream, Integer first, Integer whole, bool trailing, Byte flags,
                               Integer tableLevel) {
    const Integer end = std::min(first + whole + (trailing ? 1 : 0), source_.StoryCounts[stMain]);
    return AppendPars(stream, std::max<Integer>(first, 0), end, first + whole, flags, tableLevel);
}

Integer TContentMerger::AppendStoryPars(TMemory& stream, Integer first, Integer last) {
    return AppendPars(stream, first, std::min(last + 1, source_.ParCount()), last + 1, 0, -1);
}

Integer TContentMerger::AppendPars(TMemory& stream, Integer first, Integer end, Integer wholeEnd, Byte flags,
                                   Integer tableLevel) {
    const bool flatten = (flags & cmFlattenTables) != 0;
    const bool cellsOnly = (flags & cmCellsOnly) != 0;
    Integer parEnds = 0;
    for (Integer p = first; p < end; ++p) {
        TPar& par = *source_.Par(p);
        par.NormalizeContent();
        const bool isWhole = p < wholeEnd;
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
                case tcSectionBreak:
                    // Without its section the break ends its paragraph only.
                    value = flatten ? 0 : mover_->Section(value);
                    if (value == 0) {
                        AppendContentTag(stream, tcSpecialChar, ccParEnd);
                        continue;
                    }
                    break;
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
        MapParFormat(format);
        if (flatten || tableLevel >= 0) format[psTableLevel] = std::max<Integer>(tableLevel, 0);
        stream.AppendByte(StreamParEnd);
        stream.AppendByte(StreamParFormat);
        stream.AppendData(&format, sizeof(TParFormat));
        ++parEnds;
    }
    return parEnds;
}

void TContentMerger::MapParFormat(TParFormat& format) {
    const Integer source = format[psStyle];
    format[psStyle] = source >= 0 && source < static_cast<Integer>(styleMap_.size())
                          ? styleMap_[static_cast<size_t>(source)]
                          : 0;
    // A paragraph of a style that carries a list takes the style's list;
    // another list moves and may join a matching list at the paste.
    const TStyle* style = format[psStyle] < target_.Styles->Count() ? target_.Styles->Get(format[psStyle]) : nullptr;
    const bool listed = format[psList] != 0 && format[psList] != UndefinedAttr;
    if (listed && style && style->HasList())
        format[psList] = static_cast<Integer>(style->ListHandle());
    else
        format[psList] = mover_->List(format[psList], true);
    if (format[psList] == 0) format[psListLevel] = 0;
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

void TContentMerger::ImportStyles(const std::vector<Integer>& pars) {
    std::vector<Integer> chosen;
    for (Integer p : pars) {
        const Integer index = source_.Par(p)->Format[psStyle];
        if (index <= 0 || index >= source_.Styles->Count()) continue;
        if (std::find(chosen.begin(), chosen.end(), index) != chosen.end()) continue;
        const TStyle* style = source_.Styles->Get(index);
        if (target_.Styles->IndexOfName(style->StoredName) >= 0 ||
            target_.Styles->IndexOfDisplayName(style->DisplayName) >= 0)
            continue;
        chosen.push_back(index);
    }
    if (chosen.empty()) return;
    auto copy = std::make_unique<TStyleList>(&target_);
    copy->Assign(*target_.Styles);
    TImportStylesInfo request(source_.Styles.get());
    request.Chosen = std::move(chosen);
    request.ReplaceChosenOnly = 1;
    if (!copy->ImportStyles(request, false) || request.Added.empty()) return;
    // The imported styles' lists become lists of this document.
    for (Integer index : request.Added) {
        TStyle& style = *copy->Get(index);
        if (!style.HasList()) continue;
        const Integer list = mover_->List(static_cast<Integer>(style.ListHandle()), false);
        style.ParFormat[psList] = list != 0 ? list : UndefinedAttr;
        if (list == 0) style.ParFormat[psListLevel] = UndefinedAttr;
    }
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::move(copy);
    target_.ChangeStyleList(nullptr, nullptr, std::move(info));
    MatchStyles();
}

namespace {

// The texts of the objects (notes or header/footer objects) as one stream
// at the start of their story; the caret stays where it was, and the
// sections waiting for the main insertion wait on.
void InsertIntoStory(TDoc& target, TContentMerger& merger, const std::vector<TField*>& objects,
                     const TObjectSpans& spans, Integer story) {
    TMemory stream;
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(DefaultCharFormat[slot]));
    Integer parEnds = 0;
    for (const TField* object : objects) {
        const auto span = spans.find(object);
        if (span != spans.end()) parEnds += merger.AppendStoryPars(stream, span->second.first, span->second.second);
    }
    if (parEnds == 0) return;
    std::vector<std::unique_ptr<TSection>> sections;
    sections.swap(target.PendingSections);
    const TDocPosition caret = target.Caret;
    TDocPosition at;
    MakeDocPosition(target.GetStoryFirstPar(story), 0, at);
    {
        // The texts already there keep their paragraphs.
        TStateFlagScope liftStarts(target, sfMarkersLiftAllStarts);
        target.InsertContent(stream, at, parEnds, static_cast<Byte>(story), TDoc::icHasFormat);
    }
    target.Caret = caret;
    target.PendingSections.swap(sections);
}

}  // namespace

void TContentMerger::KeepStories() {
    mover_->Stories = true;
    source_.UpdateFieldIndex();
    for (const Integer story : {stFootnotes, stEndnotes, stHeadersFooters}) {
        const Integer first = source_.GetStoryFirstPar(story);
        const Integer end = first + source_.StoryCounts[story];
        for (Integer p = first; p < end; ++p) {
            TPar& par = *source_.Par(p);
            par.NormalizeContent();
            const TContentStream content(par.Content);
            TContentItem item;
            for (Integer offset = 0; content.ItemAt(offset, item); offset += item.Length) {
                if (!item.IsTag || (item.Code != tcOpenObject && item.Code != tcCloseObject)) continue;
                const TField* object = source_.Objects.FindAs<TField>(item.Value);
                if (object == nullptr) continue;
                if (item.Code == tcOpenObject) spans_[object] = {p, end - 1};
                else if (auto span = spans_.find(object); span != spans_.end()) span->second.second = p;
            }
        }
    }
    for (const Integer story : {stFootnotes, stEndnotes}) {
        TList<TField> notes;
        source_.ListStoryNotes(notes, story);
        std::vector<TField*>& into = notes_[story == stFootnotes ? 0 : 1];
        for (Integer i = 0; i < notes.Count(); ++i) into.push_back(notes[i]);
    }
}

std::vector<Integer> TContentMerger::StoryParagraphs() const {
    // The texts that go along: the notes, and the headers and footers of
    // the sections that end in a section break.
    std::vector<const TField*> objects(notes_[0].begin(), notes_[0].end());
    objects.insert(objects.end(), notes_[1].begin(), notes_[1].end());
    for (Integer i = 0; i + 1 < source_.Sections.Count(); ++i)
        for (const TField* object : source_.Sections[i]->HeaderFooters)
            if (object != nullptr) objects.push_back(object);
    std::vector<Integer> pars;
    for (const TField* object : objects) {
        const auto span = spans_.find(object);
        if (span == spans_.end()) continue;
        for (Integer p = span->second.first; p <= span->second.second; ++p) pars.push_back(p);
    }
    return pars;
}

void TContentMerger::AppendStories() {
    InsertIntoStory(target_, *this, notes_[0], spans_, stFootnotes);
    InsertIntoStory(target_, *this, notes_[1], spans_, stEndnotes);
    InsertIntoStory(target_, *this, mover_->HeaderFooters, spans_, stHeadersFooters);
    // A header or footer without a text stays with the source: the
    // section shows the one of the section before it.
    for (const std::unique_ptr<TSection>& section : target_.PendingSections)
        for (TField*& object : section->HeaderFooters)
            if (object != nullptr && target_.Fields.IndexOf(object) < 0) object = nullptr;
}

void TDoc::MergeDocumentContent(TDoc& source, Integer wholeParagraphs, TMemory& stream, bool outside) {
    const Integer count = source.StoryCounts[stMain];
    wholeParagraphs = std::clamp<Integer>(wholeParagraphs, 0, EndsWithRowEnd(source) ? count : std::max<Integer>(count - 1, 0));
    if (count <= 0 || (wholeParagraphs < 1 && !HasParagraphContent(source, 0))) return;
    TContentMerger merger(*this, source, outside);
    // Notes, sections and headers and footers belong to the main text.
    const bool stories = EditedHeaderFooter == nullptr && GetStoryOfPar(Caret.Par) == stMain;
    if (stories) merger.KeepStories();
    std::vector<Integer> styled = stories ? merger.StoryParagraphs() : std::vector<Integer>();
    for (Integer p = 0; p < wholeParagraphs; ++p) styled.push_back(p);
    merger.ImportStyles(styled);
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(DefaultCharFormat[slot]));
    merger.Append(stream, 0, wholeParagraphs, true, 0, -1);
    if (stories) merger.AppendStories();
}
