// TDoc: inserting footnotes and endnotes and converting one kind into the
// other. A note is three marked objects: the reference mark in the text,
// the note text in its note story and, inside it, the note's own mark. The
// note texts of a story stand in the order of their reference marks.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/operations/ConvertNotesOperation.h"
#include "document/model/operations/MoveParsOperation.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/structure/contents/InsertionStream.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/text/CodePages.h"

namespace {

constexpr Integer FootnoteTextStyleId = 29;
constexpr Integer EndnoteTextStyleId = 43;
constexpr Integer SymbolCharset = 2;

Integer NoteStory(Byte noteKind) { return noteKind == nkFootnote ? stFootnotes : stEndnotes; }
Integer NoteTextStyleId(Byte noteKind) { return noteKind == nkFootnote ? FootnoteTextStyleId : EndnoteTextStyleId; }

// The paragraph a note text whose reference mark stands at reference goes
// in front of: the first paragraph of the first note of the story whose
// mark comes later, else the paragraph after the story.
Integer NoteInsertionPar(TDoc& doc, Integer story, const TDocPosition& reference, const TField* skip) {
    doc.UpdateFieldIndex();
    const Integer first = doc.GetStoryFirstPar(story);
    const Integer end = first + doc.StoryCounts[story];
    Integer best = end;
    for (const TField* f : doc.ObjectList) {
        if (f == skip || f->Kind != fkNoteText || !f->Reference) continue;
        if (f->Range.Start.Par < first || f->Range.Start.Par >= end) continue;
        if (CompareDocPositions(f->Reference->Range.Start, reference) > 0) best = std::min(best, f->Range.Start.Par);
    }
    return best;
}

// Writes a mark: the automatic number, or the custom text (in a SYMBOL
// field with the symbol font when one is given).
class TNoteMarkWriter {
public:
    TNoteMarkWriter(TDoc& doc, const TInsertNote_Options& options) : doc_(doc), options_(options) {}

    void Write(TInsertionStream& stream, const TCharFormat& format, const TCharFormat& markFormat) {
        stream.Formats(format);
        for (Integer slot = 0; slot <= csLanguage; ++slot)
            if (markFormat[slot] != UndefinedAttr) stream.Attribute(slot, markFormat[slot]);
        if (options_.CustomMark.empty()) {
            stream.Special(ccAutoNoteMark);
            return;
        }
        if (options_.SymbolFont.empty() || !FontManager) {
            stream.Text(options_.CustomMark);
            return;
        }
        auto symbol = std::make_unique<TField>(fkField, ftSYMBOL);
        symbol->Instruction =
            Utf8ToWide(BuildSymbolInstruction(static_cast<Integer>(options_.CustomMark[0]), options_.SymbolFont));
        TField* field = doc_.AddField(std::move(symbol));
        stream.Open(*field);
        stream.Attribute(csFont, SymbolFontIndex());
        stream.Text(options_.CustomMark);
        stream.Attribute(csFont, format[csFont]);
        stream.Close(*field);
    }

private:
    // The font in the symbol character set when the font table has it so,
    // else in the character set of the mark's language.
    Integer SymbolFontIndex() const {
        const Integer known = FontManager->FindFontIndexByName(options_.SymbolFont);
        const bool symbolSet = known >= 0 && FontManager->GetFontIndex(options_.SymbolFont, SymbolCharset, false) == known;
        const Integer charset =
            symbolSet ? SymbolCharset : GetLangCharset(static_cast<LANGID>(options_.Language), true);
        return FontManager->GetFontIndex(options_.SymbolFont, charset, false);
    }

    TDoc& doc_;
    const TInsertNote_Options& options_;
};

}  // namespace

void TDoc::InsertNote(const TInsertNote_Options& options) {
    TDocPosition p = Caret;
    if (HasSelection()) {
        p = Selection->GetItem(0)->Start;
        const TDocPosition end = Selection->GetItem(0)->End;
        TCompoundFragment* first = AcquireCompoundFragment();
        first->SetSingleRange(p.Par, p.Offset, end.Par, end.Offset);
        DeleteRanges(first, p, end, 0);
        ReleaseCompoundFragment(first);
        Deselect(slNoUIUpdate);
    }
    TCharFormat typing;
    GetCharFormatAtPos(p, typing);
    const Byte noteKind = options.Story == stEndnotes ? nkEndnote : nkFootnote;
    const TCharFormat& markFormat = noteKind == nkFootnote ? FootnoteRefFormat : EndnoteRefFormat;

    auto referenceOwned = std::make_unique<TField>(fkNoteReference, 0);
    if (options.CustomMark.empty()) referenceOwned->Flags |= ffAutoNumbered;
    TField* reference = AddField(std::move(referenceOwned));
    auto noteOwned = std::make_unique<TField>(fkNoteText, 0);
    noteOwned->NoteKind = noteKind;
    TField* note = AddField(std::move(noteOwned));
    note->Reference = reference;
    reference->Note = note;
    TField* ownMark = AddField(std::make_unique<TField>(fkNoteOwnMark, 0));

    TNoteMarkWriter marks(*this, options);
    TInsertionStream atReference;
    atReference.Open(*reference);
    marks.Write(atReference, typing, markFormat);
    atReference.Close(*reference);
    atReference.Formats(typing);
    UpdateTypingFormat(p, false);
    InsertContent(atReference.Data(), p, 0, static_cast<Byte>(GetStoryOfPar(p.Par)), icHasFormat);

    // The note's paragraph: its own mark and a blank in the note text style.
    const Integer styleId = NoteTextStyleId(noteKind);
    EnsureBuiltInStyle(styleId);
    const Integer style = std::max<Integer>(Styles->IndexOfBuiltIn(styleId), 0);
    TCharFormat styleFormat = DefaultCharFormat;
    if (style < Styles->Count()) Styles->Get(style)->GetEffectiveFormats(&styleFormat, nullptr, 0);
    // A style's effective format names no language: the note's mark and
    // blank, and so the text typed after them, are in the typing language
    // (they were in none, which no spellchecker serves).
    styleFormat[csLanguage] = TypingFormat[csLanguage];
    TypingFormat = styleFormat;
    TParFormat parFormat = DefaultParFormat;
    parFormat[psStyle] = style;

    TInsertionStream text;
    text.Open(*note);
    text.Open(*ownMark);
    marks.Write(text, styleFormat, markFormat);
    text.Close(*ownMark);
    text.Formats(styleFormat);
    text.Text(u" ");
    text.EndParagraph(parFormat);
    text.CloseBeforeLastMark(*note);
    const Integer story = NoteStory(noteKind);
    const TDocRange placed = GetFieldRange(reference);
    TDocPosition at;
    MakeDocPosition(NoteInsertionPar(*this, story, placed.Start, note), 0, at);
    {
        // Every object starting where the note goes (a later note, a header)
        // stays with its paragraph.
        TStateFlagScope liftStarts(*this, sfMarkersLiftAllStarts);
        InsertContent(text.Data(), at, 1, static_cast<Byte>(story), icHasFormat);
    }

    TPostActions& post = GetPostActions();
    post.Selection->Clear();
    const Integer markLength = std::max<Integer>(1, static_cast<Integer>(options.CustomMark.size()));
    MakeDocPosition(at.Par, markLength + 1, post.CaretTarget);
}

void TDoc::ConvertNotes(const std::vector<TField*>& notes) {
    if (notes.empty()) return;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        TField* note = *it;
        const Byte target = note->NoteKind == nkFootnote ? nkEndnote : nkFootnote;
        const Integer styleId = NoteTextStyleId(target);
        EnsureBuiltInStyle(styleId);
        TDocRange range = GetFieldRange(note);
        ApplyStyle(nullptr, &range, nullptr, nullptr, true, std::max<Integer>(Styles->IndexOfBuiltIn(styleId), 0));
        range = GetFieldRange(note);
        auto move = std::make_unique<TMoveParsOperation>(this);
        move->SourcePar = range.Start.Par;
        move->Count = range.End.Par - range.Start.Par + 1;
        const TDocPosition reference = note->Reference ? GetFieldRange(note->Reference).Start : range.Start;
        move->TargetPar = NoteInsertionPar(*this, NoteStory(target), reference, note);
        move->CrossesStories = 1;
        move->SourceStory = static_cast<Byte>(NoteStory(note->NoteKind));
        move->TargetStory = static_cast<Byte>(NoteStory(target));
        move->Redo();
        AddSubOperation(std::move(move));
    }
    auto convert = std::make_unique<TConvertNotesOperation>(this);
    convert->Notes = notes;
    convert->Redo();
    AddSubOperation(std::move(convert));
    TPostActions& post = GetPostActions();
    post.Selection->Clear();
    post.CaretTarget = GetFieldRange(notes.front()).Start;
}

bool TDoc::GetNoteSpan(const TField& note, Integer& first, Integer& last) const {
    const Integer story = note.NoteKind == nkEndnote ? stEndnotes : stFootnotes;
    const Integer begin = GetStoryFirstPar(story);
    const Integer end = begin + StoryCounts[story];
    first = last = -1;
    for (Integer p = begin; p < end && last < 0; ++p) {
        const TContentStream stream(Par(p)->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag || item.Value != note.Handle()) continue;
            if (item.Code == tcOpenObject && first < 0) first = p;
            if (item.Code == tcCloseObject && first >= 0) last = p;
        }
    }
    if (first >= 0 && last < 0) last = end - 1;
    return first >= 0;
}

void TDoc::ListStoryNotes(TList<TField>& list, Integer story) {
    list.Clear();
    if (story != stFootnotes && story != stEndnotes) return;
    UpdateFieldIndex();
    const Integer first = GetStoryFirstPar(story);
    const Integer last = GetStoryLastPar(story);
    // The field index runs in text order; a note found skips the
    // paragraphs it takes.
    Integer next = first;
    for (TField* f : ObjectList) {
        if (f->Kind != fkNoteText || f->Range.Start.Offset != 0) continue;
        const Integer par = f->Range.Start.Par;
        if (par < next || par > last) continue;
        list.Add(f);
        next = std::max(par + 1, f->Range.End.Par + (f->Range.End.Offset > 0 ? 1 : 0));
    }
}

void TDoc::SortNoteBodies() {
    for (const Integer story : {stFootnotes, stEndnotes}) {
        if (StoryCounts[story] == 0) continue;
        TList<TField> listed;
        ListStoryNotes(listed, story);
        std::vector<TField*> order;
        for (Integer i = 0; i < listed.Count(); ++i) order.push_back(listed[i]);
        // Texts without a reference mark keep their place after the others.
        std::stable_sort(order.begin(), order.end(), [](const TField* a, const TField* b) {
            if (!a->Reference || !b->Reference) return a->Reference != nullptr && b->Reference == nullptr;
            return CompareDocPositions(a->Reference->Range.Start, b->Reference->Range.Start) < 0;
        });
        Integer next = GetStoryFirstPar(story);
        for (TField* note : order) {
            UpdateFieldIndex();
            const Integer first = note->Range.Start.Par;
            const Integer end = std::max(first + 1, note->Range.End.Par + (note->Range.End.Offset > 0 ? 1 : 0));
            if (first != next) {
                auto move = std::make_unique<TMoveParsOperation>(this);
                move->SourcePar = first;
                move->Count = end - first;
                move->TargetPar = next;
                move->SourceStory = static_cast<Byte>(story);
                move->TargetStory = static_cast<Byte>(story);
                move->Redo();
                AddSubOperation(std::move(move));
            }
            next += end - first;
        }
    }
}
