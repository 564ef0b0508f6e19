// TDoc: a section's own header or footer removed with its text, or made as
// a copy of another one, with copies of the fields, bookmarks (under new
// names), pictures and table rows in it; and "Same as Previous" for the
// header or footer being edited, which links it to the previous section's
// (removing its own) or gives the section its own copy of the one it
// inherits.

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/text/CodePages.h"

namespace {

// The slot of the object in the section or, going back, in the page-group
// sections before it; -1 when none has it.
int FindSlot(TDoc& doc, TSection* section, const TField* object, TSection*& owner) {
    for (TSection* s = section; s;) {
        for (int hf = 0; hf < HeaderFooterCount; ++hf) {
            if (s->HeaderFooters[hf] == object) {
                owner = s;
                return hf;
            }
        }
        if (s->FirstPar <= 0) break;
        s = doc.GetPageGroupSection(s->FirstPar - 1);
    }
    return -1;
}

// The slot's object of the nearest earlier page-group section that has one.
TField* InheritedObject(TDoc& doc, TSection* section, int hf) {
    for (TSection* s = section; s && s->FirstPar > 0;) {
        s = doc.GetPageGroupSection(s->FirstPar - 1);
        if (s->HeaderFooters[hf]) return s->HeaderFooters[hf];
    }
    return nullptr;
}

// Copies the paragraphs of one header/footer object into an insertion
// stream, with new objects for those inside it.
class THeaderFooterCopier {
public:
    explicit THeaderFooterCopier(TDoc& doc) : doc_(doc) {}

    // The paragraphs first..last without the object's own markers; the last
    // one without its mark (it joins the mark of the paragraph it goes to).
    void Copy(const TField& source, Integer first, Integer last, TMemory& out) {
        for (Integer p = first; p <= last; ++p) {
            TPar& par = *doc_.Par(p);
            par.NormalizeContent();
            const TContentStream stream(par.Content);
            TContentItem item;
            for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
                if (!item.IsTag) {
                    out.AppendData(stream.Data() + at, item.Length);
                } else if (item.Code == tcSpecialChar && item.Value == ccParEnd && p == last) {
                    continue;
                } else if (item.Code == tcOpenObject || item.Code == tcCloseObject) {
                    if (item.Value == source.Handle()) continue;
                    const Cardinal mapped = MapObject(item.Value, item.Code == tcOpenObject);
                    if (mapped) AppendContentTag(out, item.Code, mapped);
                } else if (item.Code == tcShape) {
                    const TShape* shape = doc_.Objects.FindAs<TShape>(item.Value);
                    if (shape) AppendContentTag(out, tcShape, doc_.CopyShape(*shape)->Handle());
                } else if (item.Code == tcRowEnd) {
                    AppendContentTag(out, tcRowEnd, CopyRow(item.Value));
                } else {
                    out.AppendData(stream.Data() + at, item.Length);
                }
            }
            if (p == last) break;
            out.AppendByte(StreamParEnd);
            out.AppendByte(StreamParFormat);
            out.AppendData(&par.Format, sizeof(TParFormat));
        }
    }

private:
    // The copy of an object opened inside the copied text; 0 for the end
    // marker of an object that did not start there.
    Cardinal MapObject(Cardinal handle, bool opening) {
        const auto found = copies_.find(handle);
        if (found != copies_.end()) return found->second;
        const TField* field = doc_.Objects.FindAs<TField>(handle);
        if (!opening || !field) return 0;
        auto copy = std::make_unique<TField>(field->Kind, field->FieldType);
        copy->Instruction = field->Instruction;
        copy->Flags = field->Flags;
        copy->SavedResult = field->SavedResult;
        if (field->IsVisibleBookmark()) copy->Instruction = UniqueBookmarkName(field->Instruction);
        if (field->Kind == fkShapeAnchor) {
            if (const TShape* shape = doc_.Objects.FindAs<TShape>(field->AnchoredShape))
                copy->AnchoredShape = doc_.CopyShape(*shape)->Handle();
        }
        const Cardinal made = doc_.AddField(std::move(copy))->Handle();
        copies_[handle] = made;
        return made;
    }

    WideString UniqueBookmarkName(const WideString& name) {
        const AnsiString base = WideToUtf8(name);
        for (Integer n = 1;; ++n) {
            const AnsiString candidate = base + "_" + std::to_string(n);
            if (!doc_.BookmarkExists(candidate) && taken_.count(candidate) == 0) {
                taken_[candidate] = true;
                return Utf8ToWide(candidate);
            }
        }
    }

    Cardinal CopyRow(Cardinal handle) {
        auto row = std::make_unique<TTableRow>();
        if (const TTableRow* source = doc_.Objects.FindAs<TTableRow>(handle)) row->Record = source->Record;
        row->Record.PreviousRow = nullptr;
        row->Record.NextRow = nullptr;
        return doc_.AddTableRow(std::move(row))->Handle();
    }

    TDoc& doc_;
    std::map<Cardinal, Cardinal> copies_;
    std::map<AnsiString, bool> taken_;
};

// Takes the paragraphs first..last of the header/footer story out of the
// text, markers and all. At the end of the document, where no paragraph
// follows whose start the deletion could end at, they go as a block.
void RemoveWholeParagraphs(TDoc& doc, Integer first, Integer last) {
    if (last + 1 < doc.ParCount()) {
        TDocPosition start, end;
        MakeDocPosition(first, 0, start);
        MakeDocPosition(last + 1, 0, end);
        doc.DeleteRanges(nullptr, start, end, 0);
        return;
    }
    auto sub = std::make_unique<TInsDelOperation>(&doc, true);
    sub->Story = stHeadersFooters;
    sub->StartPar = first;
    sub->EndPar = doc.ParCount();
    sub->ParCount = last - first + 1;
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
}

}  // namespace

void TDoc::RemoveHeaderFooterStory(TSection* section, int hf) {
    TField* object = section->HeaderFooters[hf];
    if (!object) return;
    if (EditedHeaderFooter == object) ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    TField* objects[HeaderFooterCount];
    std::copy(std::begin(section->HeaderFooters), std::end(section->HeaderFooters), objects);
    objects[hf] = nullptr;
    // The pages showing the object are laid out again before its text goes.
    SetSectHeaderFooters(section, objects);
    Integer first = 0, last = 0;
    if (GetHeaderFooterSpan(object, first, last)) RemoveWholeParagraphs(*this, first, last);
}

TField* TDoc::CopyHeaderFooterStory(TSection* section, int hf, const TField& source) {
    Integer first = 0, last = 0;
    if (!GetHeaderFooterSpan(&source, first, last)) return nullptr;
    const TParFormat lastFormat = Par(last)->Format;
    TMemory stream;
    THeaderFooterCopier(*this).Copy(source, first, last, stream);
    TField* own = AddHeaderFooterStory(section, hf);
    Integer at = 0, end = 0;
    if (!GetHeaderFooterSpan(own, at, end)) return own;
    TDocPosition position;
    MakeDocPosition(at, 0, position);
    InsertContent(stream, position, last - first, stHeadersFooters, icHasFormat);
    TDocRange tail;
    MakeDocRange(at + last - first, 0, at + last - first, 1, tail);
    FormatParagraphs(nullptr, &tail, lastFormat);
    return own;
}

void TDoc::ToggleSameAsPrevious() {
    TField* edited = EditedHeaderFooter;
    if (!edited) return;
    UpdateSectionRanges();
    TSection* section = GetSectionOfPage(EditedHeaderFooterPage);
    if (!section) return;
    TSection* owner = nullptr;
    const int hf = FindSlot(*this, section, edited, owner);
    if (hf < 0) return;

    if (owner == section) {
        // Linked: the slot takes the previous section's object; this one's
        // text goes.
        TField* inherited = InheritedObject(*this, section, hf);
        if (!inherited) return;
        EditedHeaderFooter = inherited;
        RemoveHeaderFooterStory(section, hf);
    } else {
        // Unlinked: a new object of the section's own with a copy of the
        // inherited text.
        TField* own = CopyHeaderFooterStory(section, hf, *edited);
        if (!own) return;
        EditedHeaderFooter = own;
    }
    TDocRange range;
    TPostActions& post = GetPostActions();
    post.Selection->Clear();
    if (GetEditedObjectRange(range)) post.CaretTarget = range.Start;
}
