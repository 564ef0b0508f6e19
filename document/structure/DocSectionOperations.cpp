// TDoc: the operations that change sections, their header/footer objects,
// the note settings and separators and the document properties. Each runs
// inside the operation its caller opened.

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "document/model/operations/AssignSectOperation.h"
#include "document/model/operations/ChangeDocPropsOperation.h"
#include "document/model/fields/ChangeFieldPropsOperation.h"
#include "document/model/operations/ChangeSectBreakOperation.h"
#include "document/model/operations/ChangeSectHeadersOperation.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatNotesOperation.h"
#include "document/model/formatting/FormatSectOperation.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/operations/NoteSeparatorOperation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"

namespace {

// Table normalisation waits while the break is taken out.
constexpr Byte sfTableNormalizationSuspended = 149;

// Every section's note settings and the two mark formats, to tell whether a
// note-format change changed anything.
struct TNoteState {
    // Takes copies, two entries per section in section order, footnote settings first, so three
    // sections give six entries. Later changes to the document leave the snapshot as it was.
    explicit TNoteState(const TDoc& doc) : Footnote(doc.FootnoteRefFormat), Endnote(doc.EndnoteRefFormat) {
        for (Integer i = 0; i < doc.Sections.Count(); ++i) {
            Settings.push_back(doc.Sections[i]->Footnotes);
            Settings.push_back(doc.Sections[i]->Endnotes);
        }
    }
    // Compares member by member; states taken with different section counts are unequal because
    // their vectors differ in length.
    bool operator==(const TNoteState&) const = default;
    std::vector<TNoteSettings> Settings;
    TCharFormat Footnote;
    TCharFormat Endnote;
};

// Applies the mark format over the reference marks of notes of the kind
// and over the notes' own marks in the note story.
void FormatNoteMarks(TDoc& doc, Integer story, const TCharFormat& format) {
    // Any story other than stFootnotes counts as the endnote story here.
    const Byte noteKind = story == stFootnotes ? nkFootnote : nkEndnote;
    TList<TField> marks;
    // Borrowed for both collections below and handed back before any formatting starts; a return
    // added in between would have to release it too.
    TCompoundFragment* fragment = AcquireCompoundFragment();
    TDocRange whole;
    doc.GetDocumentRange(whole);
    fragment->SetSingleRange(whole.Start.Par, whole.Start.Offset, whole.End.Par, whole.End.Offset);
    TList<TField> references;
    doc.CollectFieldsInFragments(*fragment, fkNoteReference, references, -1);
    for (TField* r : references) {
        // A reference field without a note object is skipped, as its kind can't be told.
        if (r->Note && r->Note->NoteKind == noteKind) marks.Add(r);
    }
    // A document without notes of this kind has no paragraphs in the story, so there is no first
    // or last one to ask for.
    if (doc.StoryCounts[story] > 0) {
        const Integer first = doc.GetStoryFirstPar(story);
        const Integer last = doc.GetStoryLastPar(story);
        fragment->SetSingleRange(first, 0, last, doc.Par(last)->Codes.Size());
        TList<TField> own;
        doc.CollectFieldsInFragments(*fragment, fkNoteOwnMark, own, -1);
        for (TField* m : own) marks.Add(m);
    }
    ReleaseCompoundFragment(fragment);
    // All marks are gathered before the first one is formatted, and each range is looked up just
    // before its use.
    for (TField* mark : marks) {
        const TDocRange range = doc.GetFieldRange(mark);
        doc.FormatFont(nullptr, &range, fnNoReselect, format);
    }
}

}  // namespace

// Redo carries out the change, then the operation is handed over for undo. The order matters:
// after the move, sub is empty.
void TDoc::FormatSections(const TDocRange& range, const TSectionFormat& format) {
    auto sub = std::make_unique<TFormatSectOperation>(this, format, range);
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
}

// headerFooters must point to at least HeaderFooterCount entries. The pointers are copied into the
// operation, so the caller's array need not outlive the call.
void TDoc::SetSectHeaderFooters(TSection* section, TField* const* headerFooters) {
    auto sub = std::make_unique<TChangeSectHeadersOperation>(this);
    sub->Section = section;
    std::copy(headerFooters, headerFooters + HeaderFooterCount, sub->HeaderFooters);
    sub->Redo();
    AddSubOperation(std::move(sub));
}

void TDoc::FormatNotes(const TDocRange& range, const TNoteSettings& footnotes, const TCharFormat& footnoteMarkFormat,
                       const TCharFormat& endnoteMarkFormat, const TNoteSettings& endnotes) {
    // The marks are compared with the document's current formats, so both tests have to come
    // before the operation that receives the new ones.
    if (!(footnoteMarkFormat == FootnoteRefFormat)) FormatNoteMarks(*this, stFootnotes, footnoteMarkFormat);
    if (!(endnoteMarkFormat == EndnoteRefFormat)) FormatNoteMarks(*this, stEndnotes, endnoteMarkFormat);
    // Taken after the marks are reformatted, so the comparison below covers just what the notes
    // operation itself does.
    const TNoteState before(*this);
    auto sub = std::make_unique<TFormatNotesOperation>(this, range, footnotes, endnotes, footnoteMarkFormat,
                                                       endnoteMarkFormat, true);
    sub->Redo();
    // A change that changed nothing is not recorded.
    if (TNoteState(*this) == before) return;
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
}

void TDoc::SetNoteSeparatorFlags(Byte flags) {
    // Equal flags leave no entry in the caller's operation.
    if (flags == NoteSeparatorFlags) return;
    auto sub = std::make_unique<TNoteSeparatorOperation>(this);
    sub->Flags = flags;
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
}

void TDoc::ChangeSectionBreak(Integer par, Integer kind) {
    // The test looks at the section containing par; asking for the kind it already has records
    // nothing.
    if (GetSectionOfPar(par)->Format.BreakKind == kind) return;
    auto sub = std::make_unique<TChangeSectBreakOperation>(this, par, kind);
    sub->Redo();
    AddSubOperation(std::move(sub));
    TPostActions& post = GetPostActions();
    // The caret stays where it is but the selection is dropped, unlike the formatting methods
    // above, which keep both.
    post.CaretTarget = Caret;
    post.Selection->Clear();
}

// There is no test for equal properties, so each call records an operation.
void TDoc::ChangeDocProps(const TDocProps& props) {
    auto sub = std::make_unique<TChangeDocPropsOperation>(this);
    sub->Props = props;
    sub->Redo();
    AddSubOperation(std::move(sub));
}

void TDoc::RemoveSectionBreak(TSection* target, TSection* source) {
    auto assign = std::make_unique<TAssignSectOperation>(this);
    assign->Target = target;
    assign->Source = source;
    assign->Redo();
    AddSubOperation(std::move(assign));

    // Stays on through both the insertion and the deletion and is popped after them; an early
    // return in between would leave it pushed.
    PushStateFlagOn(sfTableNormalizationSuspended);
    // Has to follow the section assignment and precede the reading of the LastPar values below.
    UpdateSectionRanges();
    // The break goes into a paragraph of its own, so that the paragraph
    // that held it keeps its text, and is then deleted with the end of
    // that paragraph, which joins the next one.
    const Integer par = std::min(target->LastPar, source->LastPar);
    TMemory breakText;
    breakText.AppendByte('\r');
    TDocPosition before;
    // The position just before the paragraph's last code. With two letters and the break, Size()
    // is 3 and the offset 2, so the inserted '\r' ends the text and the break moves alone into
    // paragraph par + 1.
    MakeDocPosition(par, Par(par)->Codes.Size() - 1, before);
    UpdateTypingFormat(before, true);
    InsertPlainText(breakText, before, 0);
    auto removal = std::make_unique<TInsDelOperation>(this, true);
    removal->Story = stMain;
    // Runs from the start of the new paragraph to the start of the one after it. If par is 4, that
    // is from 5, offset 0, to 6, offset 0, which is one paragraph and matches ParCount.
    removal->StartPar = par + 1;
    removal->StartOffset = 0;
    removal->EndPar = par + 2;
    removal->EndOffset = 0;
    removal->ParCount = 1;
    removal->Redo();
    AddSubOperation(std::move(removal));
    PopStateFlag();
    TPostActions& post = GetPostActions();
    // One paragraph came and one went: the caret keeps its place.
    post.CaretTarget = Caret;
    post.Selection->Clear();
}

void TDoc::ChangeFieldTypes(const std::vector<TField*>& fields, Byte type, const std::vector<WideString>& arguments) {
    // A type outside the name table, or one with a null name, gives an empty keyword.
    const WideString keyword = Utf8ToWide(type < FieldKindCount && FieldKindNames[type] ? FieldKindNames[type] : "");
    // Counts down with an unsigned index: three fields are handled as 2, 1, 0, and an empty list
    // never enters the loop.
    for (std::size_t n = fields.size(); n-- > 0;) {
        TField* field = fields[n];
        // Arguments pair with fields by index; the list may be shorter, and fields beyond its end
        // get the bare keyword.
        const WideString argument = n < arguments.size() ? arguments[n] : WideString();
        auto change = std::make_unique<TChangeFieldPropsOperation>(this);
        change->Field = field;
        change->FieldType = type;
        change->Instruction = argument.empty() ? keyword : keyword + u" " + argument;
        change->Redo();
        AddSubOperation(std::move(change));
        // Read after Redo, so the range reflects the changed field. The update is limited to the
        // new type, which the field has by now.
        TDocRange range = GetFieldRange(field);
        UpdateFields(nullptr, &range, TFieldTypeSet{type});
    }
}
