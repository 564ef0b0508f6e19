/*
 * Exchanges a span of text between the paragraphs and a byte stream, in whichever direction InText
 * calls for, and flips InText afterwards. Removal cuts the span into SavedStream and moves the
 * section and row objects named by the stream's tags out of the document's lists; insertion does
 * the reverse and then empties the stream. ParCount picks the path: 0 stays inside one paragraph,
 * more than 0 adds or removes whole entries of the paragraph list. Both paths edit Content (bytes
 * with tags) and Codes (one byte per character) together, since offsets in positions count Codes.
 */
#include "document/model/operations/InsDelOperation.h"

#include <algorithm>
#include <cstring>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// A tag cut off by the end of the stream does not count, so callers may read the whole tag after a
// true result.
bool TagAt(const TMemory& m, Integer offset) {
    return offset + ContentTagSize <= m.Size() && m.Data()[offset] == 0;
}

bool MarkerAt(const TMemory& m, Integer offset) {
    if (!TagAt(m, offset)) return false;
    const Byte code = m.Data()[offset + 1];
    return code == tcOpenObject || code == tcCloseObject;
}

// Advances offset over the marker tags that stand there; count receives
// their number.
Integer SkipMarkers(const TMemory& m, Integer offset, Integer& count) {
    // The count is overwritten, not added to; it is 0 when no marker stands at offset.
    count = 0;
    while (MarkerAt(m, offset)) {
        offset += ContentTagSize;
        ++count;
    }
    return offset;
}

// The stream offset of the character (past the tags before it); the end of
// the stream for the index just past the last character.
Integer CharOffset(const TPar* par, Integer index) {
    if (index >= par->Codes.Size()) return par->Content.Size();
    return par->StreamOffsetOfChar(index);
}

// The paragraph's text changed: its UTF-16 copy, word list, spelling state
// and normal form no longer apply. Its lines stay until it is broken again.
void TextCachesChanged(TPar* par) {
    par->Flags &= static_cast<Word>(~(pfUnicodeValid | pfWordListValid | pfNormalized));
    par->ValidateSpellState(0);
    par->ChangeWord = 0;
}

// The same, with the lines dropped: for paragraphs whose pages were marked
// stale before the change, and new ones.
void TextChanged(TPar* par) {
    par->ResetLines();
    TextCachesChanged(par);
}

bool HoldsPageOrColumnBreak(const TPar* par, Integer from, Integer to) {
    const Byte* codes = par->Codes.Data();
    for (Integer i = from; i < to; ++i) {
        if (codes[i] == ccPageBreak || codes[i] == ccColumnBreak) return true;
    }
    return false;
}

// The saved stream carries marker tags: objects enter or leave the text
// with the span.
bool HasStreamMarkers(const TMemory& stream) {
    bool found = false;
    ForEachStreamTag(stream, [&found](Byte code, Cardinal) {
        if (code == tcOpenObject || code == tcCloseObject) found = true;
    });
    return found;
}

// Tells whether the bytes hold a character: a raw non-zero byte, a tag code from tcSpecialChar to
// tcShape, or a 0 too close to the end to begin a whole tag. Formatting and marker tags alone give
// false.
bool HasCharacters(const Byte* data, Integer size) {
    Integer i = 0;
    while (i < size) {
        if (data[i] != 0) return true;
        if (i + ContentTagSize > size) return true;
        const Byte code = data[i + 1];
        if (code >= tcSpecialChar && code <= tcShape) return true;
        i += ContentTagSize;
    }
    return false;
}

// The offset of the next raw 0x1D of an insertion stream from pos (tags
// skipped whole); size when there is none.
Integer NextParEnd(const Byte* data, Integer size, Integer pos) {
    while (pos < size) {
        // The value bytes of a tag may happen to equal 0x1D, so a tag is stepped over whole and
        // never searched.
        if (data[pos] == 0) {
            pos += ContentTagSize;
            continue;
        }
        if (data[pos] == StreamParEnd) return pos;
        ++pos;
    }
    return size;
}

bool HasListBreak(const TPar* par) {
    return par->Format[psList] != 0 && HasLineOrPageBreak(par->Codes.Data(), par->Codes.Size());
}

// Sets the zoom percentage the document already has, with three state flags pushed around the
// call. The number given to PopStateFlags must match the number of pushes.
void ReapplyZoom(TDoc* doc) {
    doc->PushStateFlagOff(sfRecreateCaret);
    doc->PushStateFlagOn(sfNoZoomRepaint);
    doc->PushStateFlagOn(sfNoWindowWork);
    doc->SetZoom(doc->ZoomPercent);
    doc->PopStateFlags(3);
}

}  // namespace

// Formatting and marker tags yield no code. For example, the byte 'A', a formatting tag, 'B' and a
// tcCellEnd tag give three codes: 'A', 'B', ccCellEnd.
void StreamToCharCodes(const Byte* data, Integer size, TMemory& codes) {
    Integer i = 0;
    while (i < size) {
        if (data[i] != 0 || i + ContentTagSize > size) {
            codes.AppendByte(data[i]);
            ++i;
            continue;
        }
        const Byte code = data[i + 1];
        switch (code) {
            case tcSpecialChar: codes.AppendByte(static_cast<Byte>(ContentTagValue(data + i))); break;
            case tcWideChar: codes.AppendByte(ccWideChar); break;
            case tcSectionBreak: codes.AppendByte(ccSectionBreak); break;
            case tcCellEnd: codes.AppendByte(ccCellEnd); break;
            case tcRowEnd: codes.AppendByte(ccRowEnd); break;
            case tcShape: codes.AppendByte(ccShape); break;
            default: break;
        }
        i += ContentTagSize;
    }
}

TInsDelOperation::TInsDelOperation(TDoc* doc, bool inText) : TSubOperation(doc), InText(inText ? 1 : 0) {}

// The body runs before the members are destroyed, so the held sections leave the object table
// while they still exist; HeldSections and HeldRows then free what they own.
TInsDelOperation::~TInsDelOperation() {
    if (!OwnsObjects) return;
    for (auto& section : HeldSections) Doc->Objects.Remove(section.get());
    ForEachStreamTag(SavedStream, [this](Byte code, Cardinal value) {
        if (code != tcOpenObject) return;
        TField* field = Doc->Objects.FindAs<TField>(value);
        // A handle that finds no field, or a field no longer in the document's list, is passed
        // over.
        if (field && Doc->Fields.IndexOf(field) >= 0) {
            Doc->Objects.Remove(field);
            Doc->FreeField(field);
        }
    });
}

void TInsDelOperation::Undo() {
    Doc->ClearTableCache();
    if (InText) {
        TDocRange range;
        range.Start.Par = StartPar;
        range.Start.Offset = StartOffset;
        range.End.Par = EndPar;
        range.End.Offset = EndOffset;
        // A span of whole paragraphs at the end of the list has EndPar one past the last
        // paragraph. The range for the edge formats is pulled back to the last code of the last
        // real paragraph.
        if (EndPar >= Doc->ParCount()) {
            range.End.Par = Doc->ParCount() - 1;
            range.End.Offset = Doc->Par(range.End.Par)->Codes.Size() - 1;
        }
        // Must come before the removal: AppendEdgeTags reads the edge formats while the span is
        // being cut out.
        Doc->CaptureRangeEdgeFormats(range);
        // Taken before the removal, because ParCount() of the document shrinks with it.
        const Integer oldEnd = std::min(EndPar, Doc->ParCount() - 1);
        if (ParCount > 0) RemoveParagraphs();
        else RemoveInParagraph();
        // The removal has just filled SavedStream, so only now can its markers be looked for.
        FollowInFieldIndex(HasStreamMarkers(SavedStream), StartPar, oldEnd, -ParCount);
    } else {
        // Looked up before the insertion, which leaves SavedStream empty.
        const bool markers = HasStreamMarkers(SavedStream);
        if (ParCount > 0) InsertParagraphs();
        else InsertInParagraph();
        FollowInFieldIndex(markers, StartPar, StartPar, ParCount);
    }
    InText = static_cast<Byte>(1 - InText);
}

// Removing with StartPar 4, EndPar 7 and ParCount 3 passes (4, 7, -3) and gives last = 4;
// inserting the same span passes (4, 4, 3) and gives last = 7.
void TInsDelOperation::FollowInFieldIndex(bool markersMoved, Integer first, Integer oldLast, Integer delta) {
    if (markersMoved) {
        Doc->SetFlag(sfFieldIndexStale, true);
        return;
    }
    const Integer last = std::min(oldLast + delta, Doc->ParCount() - 1);
    // When the tail of the list was removed, last can fall below first; the range is then kept at
    // one paragraph.
    Doc->UpdateFieldIndexAfterEdit(first, std::max(first, last), oldLast, delta);
}

void TInsDelOperation::GetCaretAfter(TDocPosition& out) const {
    const Integer count = Doc->ParCount();
    Integer par = InText ? EndPar : StartPar;
    Integer offset = InText ? EndOffset : StartOffset;
    if (InText && par < count) {
        Integer first = -1;
        Integer last = -1;
        Doc->FindCollapsedRange(par, first, last);
        // A collapsed block that begins after StartPar sends the caret to the last code of the
        // paragraph before the block. A block that begins at or before StartPar leaves it alone.
        if (first > StartPar) {
            par = first - 1;
            offset = Doc->Par(par)->Codes.Size() - 1;
        }
    }
    // After an insertion at the end of the list EndPar equals the paragraph count, so the caret
    // goes to the last code of the last paragraph.
    if (par >= count) {
        par = count - 1;
        offset = Doc->Par(par)->Codes.Size() - 1;
    }
    MakeDocPosition(par, offset, out);
}

// The tags are collected first and inserted at offset as one run, so they stand in slot order. If
// the two edge formats agree in every slot, the stream is left as it is.
void TInsDelOperation::AppendEdgeTags(TMemory& stream, Integer offset, int from) const {
    const TCharFormat& f = Doc->EdgeFormats[from];
    const TCharFormat& other = Doc->EdgeFormats[1 - from];
    TMemory tags;
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        // The slot number itself serves as the tag code.
        if (f[slot] != other[slot]) AppendContentTag(tags, static_cast<Word>(slot), static_cast<LongWord>(f[slot]));
    }
    if (tags.Size() > 0) stream.InsertData(tags.Data(), offset, tags.Size());
}

// Formatting tags are stepped over and stay. With keep = 1, the sequence marker, formatting tag,
// marker, character loses only its second marker; the character ends the walk.
void TInsDelOperation::DeleteMarkers(TMemory& stream, Integer offset, Integer keep) {
    Integer kept = 0;
    while (TagAt(stream, offset)) {
        const Byte code = stream.Data()[offset + 1];
        if (code >= tcSpecialChar && code <= tcShape) break;
        const bool marker = code == tcOpenObject || code == tcCloseObject;
        if (marker && (keep == MarkersNotCounted || kept >= keep)) {
            stream.DeleteRange(offset, ContentTagSize);
            // The offset stays, since the next item has moved into the place of the deleted tag.
            continue;
        }
        if (marker) ++kept;
        offset += ContentTagSize;
    }
}

// Restores the rule that a paragraph's Index equals its place in Doc->Pars, which inserting or
// deleting entries breaks for the paragraphs behind.
void TInsDelOperation::RenumberFrom(Integer first) {
    for (Integer i = std::max<Integer>(first, 0); i < Doc->ParCount(); ++i) Doc->Par(i)->Index = i;
}

void TInsDelOperation::NoteParFlags(Integer first, Integer last, bool breakInList) {
    if (breakInList) Doc->SetFlag(sfListsStale, true);
    for (Integer i = first; i <= last && i < Doc->ParCount(); ++i) {
        if (Doc->Par(i)->Format[psOutlineLevel] != 9) Doc->SetFlag(sfOutlineChanged, true);
    }
}

// Four stream offsets steer the cut: a lies before the tags in front of the first character, s
// behind them, z behind the last character and its markers, e behind the other tags there too. The
// stream saves a..e, but only s..z is deleted, so formatting tags on both sides stay for the text
// that remains.
void TInsDelOperation::RemoveInParagraph() {
    TPar* p = Doc->Par(StartPar);
    p->NormalizeContent();
    // This and the note mark are read while the codes are still complete; after the cut the answer
    // could differ.
    const bool listBreak = HasListBreak(p);
    const bool noteMark = p->HasAutoNoteMark();
    const Integer a = p->StreamOffsetAfterCharBefore(StartOffset);
    Integer s = CharOffset(p, StartOffset);
    const Integer e = CharOffset(p, EndOffset);
    Integer markers = 0;
    // For an empty span the markers can end before s; the lower limit s makes the deleted length 0
    // instead of negative.
    const Integer z = std::max(s, SkipMarkers(p->Content, p->StreamOffsetAfterCharBefore(EndOffset), markers));

    SavedStream.Clear();
    // At the start of the paragraph there is no earlier character in it, so the stream is given
    // the start format's differing slots as tags of its own.
    if (StartOffset == 0) AppendEdgeTags(SavedStream, 0, 0);
    const Integer savedStart = SavedStream.Size();
    SavedStream.AppendData(p->Content.Data() + a, e - a);
    // The first MarkerCount markers stood there before the span was inserted. They remain in the
    // paragraph, so they are dropped from the saved copy.
    if (MarkerCount != MarkersNotCounted) {
        for (Integer k = 0; k < MarkerCount && MarkerAt(SavedStream, savedStart); ++k) {
            SavedStream.DeleteRange(savedStart, ContentTagSize);
        }
    }
    p->Content.DeleteRange(s, z - s);
    const Integer before = p->Content.Size();
    DeleteMarkers(p->Content, a, MarkerCount);
    // Markers deleted between a and s moved the join to the left; s follows by the same number of
    // bytes.
    s -= before - p->Content.Size();
    // The text after the join gets the end format's values wherever they differ from the start
    // format, because the tags that set them may have gone with the span.
    AppendEdgeTags(p->Content, s, 1);
    CharCount = EndOffset - StartOffset;
    // Must be asked before the next line deletes the codes it looks at.
    const bool pageBreakGone = HoldsPageOrColumnBreak(p, StartOffset, EndOffset);
    p->Codes.DeleteRange(StartOffset, CharCount);
    TextCachesChanged(p);
    if (pageBreakGone || noteMark) {
        // The pages after the paragraph change: the paragraph is placed
        // again from its old page on (the note numbers change with a note
        // mark).
        if (noteMark) Doc->MarkParChanged(StartPar);
        else Doc->MarkTextChanged(StartPar);
        p->ResetLines();
    } else {
        Doc->ReformatPar(StartPar);
    }
    NoteParFlags(StartPar, StartPar, listBreak);
    // Works from the tags in SavedStream, so the stream has to be complete by now.
    SyncObjectLists(false);
}

void TInsDelOperation::InsertInParagraph() {
    // Goes first because it reads SavedStream, which is cleared further down.
    SyncObjectLists(true);
    TPar* p = Doc->Par(StartPar);
    p->NormalizeContent();
    // The span goes behind the markers already standing there. Their number is kept in
    // MarkerCount, so that a later removal can tell them from the span's own.
    const Integer at = SkipMarkers(p->Content, p->StreamOffsetAfterCharBefore(StartOffset), MarkerCount);
    p->Content.InsertData(SavedStream.Data(), at, SavedStream.Size());
    TMemory codes;
    StreamToCharCodes(SavedStream.Data(), SavedStream.Size(), codes);
    p->Codes.InsertData(codes.Data(), StartOffset, codes.Size());
    EndPar = StartPar;
    // The end is counted in character codes, not stream bytes: 5 codes inserted at offset 3 end at
    // 8, however many tags came with them.
    EndOffset = StartOffset + codes.Size();
    CharCount = codes.Size();
    TextCachesChanged(p);
    Doc->ReformatPar(StartPar);
    SavedStream.Clear();
    NoteParFlags(StartPar, StartPar, HasListBreak(p));
}

void TInsDelOperation::SaveParagraph(const TPar* par, TParFormat& last) {
    SavedStream.AppendMemory(par->Content);
    SavedStream.AppendByte(StreamParEnd);
    // A run of paragraphs with equal formats stores the format once; FillParagraph hands it on
    // through prior.
    if (!(par->Format == last)) {
        SavedStream.AppendByte(StreamParFormat);
        SavedStream.AppendData(&par->Format, sizeof(TParFormat));
        last = par->Format;
    }
}

void TInsDelOperation::FillParagraph(TPar* par, Integer& pos, const TParFormat& prior, bool append) {
    const Byte* data = SavedStream.Data();
    const Integer size = SavedStream.Size();
    const Integer end = NextParEnd(data, size, pos);
    if (append) par->Content.AppendData(data + pos, end - pos);
    else par->Content.SetData(data + pos, end - pos);
    // Steps over the 0x1D, or stops at the end of the stream when there was none.
    pos = std::min(end + 1, size);
    if (pos + StreamParFormatSize <= size && data[pos] == StreamParFormat) {
        std::memcpy(&par->Format, data + pos + 1, sizeof(TParFormat));
        pos += StreamParFormatSize;
    } else {
        // When the caller passes the paragraph's own format as prior, this leaves the format
        // unchanged.
        par->Format = prior;
    }
    par->Codes.Clear();
    StreamToCharCodes(par->Content.Data(), par->Content.Size(), par->Codes);
    TextChanged(par);
}

void TInsDelOperation::RemoveParagraphs() {
    const Integer count = Doc->ParCount();
    const Integer lastListed = std::min(EndPar, count - 1);
    Integer changed = StartPar;
    if (Story == stMain) {
        // A main-story span that reaches past the section of its first paragraph affects the whole
        // section, so the change is marked from the section's first paragraph.
        const TSection* section = Doc->GetSectionOfPar(StartPar);
        if (EndPar > section->LastPar && StartPar != Doc->StoryCounts[stMain] - 1) changed = section->FirstPar;
    }
    if (changed == StartPar) Doc->MarkTextChanged(changed);
    else Doc->MarkParChanged(changed);
    bool anyList = false;
    // Collected now, as the paragraphs are gone when the list flag is set.
    for (Integer i = StartPar; i <= lastListed; ++i) anyList = anyList || Doc->Par(i)->Format[psList] != 0;
    const Integer sectionsBefore = Doc->Sections.Count();

    SavedStream.Clear();
    // The span runs to the end of the list, so whole paragraphs go and nothing is joined.
    if (EndPar >= count) {
        // Must be the format InsertParagraphs starts from as prior, since an equal format is not
        // written to the stream.
        TParFormat last = StartPar > 0 ? Doc->Par(StartPar - 1)->Format : UndefinedParFormat;
        for (Integer i = StartPar; i < count; ++i) SaveParagraph(Doc->Par(i), last);
        // Going backwards keeps the indices of the paragraphs still to be deleted valid.
        for (Integer i = count - 1; i >= StartPar; --i) {
            ReleasePar(Doc->Par(i));
            Doc->Pars.Delete(i);
        }
    } else {
        TPar* f = Doc->Par(StartPar);
        TPar* l = Doc->Par(EndPar);
        f->NormalizeContent();
        l->NormalizeContent();
        const Integer a = f->StreamOffsetAfterCharBefore(StartOffset);
        const Integer s = CharOffset(f, StartOffset);
        if (StartOffset == 0) AppendEdgeTags(SavedStream, 0, 0);
        const Integer savedStart = SavedStream.Size();
        SavedStream.AppendData(f->Content.Data() + a, f->Content.Size() - a);
        if (MarkerCount != MarkersNotCounted) {
            for (Integer k = 0; k < MarkerCount && MarkerAt(SavedStream, savedStart); ++k) {
                SavedStream.DeleteRange(savedStart, ContentTagSize);
            }
        }
        f->Content.SetSize(s);
        DeleteMarkers(f->Content, a, MarkerCount);
        // The first paragraph's format is written in every case, because f takes over the last
        // paragraph's format below.
        SavedStream.AppendByte(StreamParEnd);
        SavedStream.AppendByte(StreamParFormat);
        SavedStream.AppendData(&f->Format, sizeof(TParFormat));
        TParFormat last = f->Format;
        for (Integer i = StartPar + 1; i < EndPar; ++i) SaveParagraph(Doc->Par(i), last);
        AppendEdgeTags(f->Content, f->Content.Size(), 1);
        const Integer e = CharOffset(l, EndOffset);
        SavedStream.AppendData(l->Content.Data(), e);
        Integer markers = 0;
        const Integer z = std::min(e, SkipMarkers(l->Content, l->StreamOffsetAfterCharBefore(EndOffset), markers));
        // Only the markers behind the span's last character are left out; formatting tags between
        // z and e are both saved and kept.
        f->Content.AppendData(l->Content.Data() + z, l->Content.Size() - z);
        f->Codes.SetSize(StartOffset);
        // With StartOffset 4, EndOffset 5 and 12 codes in l, the joined paragraph has 4 + 7 = 11
        // codes.
        f->Codes.AppendData(l->Codes.Data() + EndOffset, l->Codes.Size() - EndOffset);
        f->Format = l->Format;
        // Everything needed from l has been copied by now; l itself is released in the first
        // round.
        for (Integer i = EndPar; i > StartPar; --i) {
            ReleasePar(Doc->Par(i));
            Doc->Pars.Delete(i);
        }
        TextChanged(f);
    }
    // ParCount has to equal the number of entries just deleted, or the story's count no longer
    // fits the list.
    Doc->StoryCounts[Story] -= ParCount;
    Doc->SetFlag(sfSectionRangesStale, true);
    if (anyList) Doc->SetFlag(sfListsStale, true);
    RenumberFrom(StartPar);
    SyncObjectLists(false);
    if (Doc->Sections.Count() != sectionsBefore) {
        Doc->MarkParChanged(std::min(StartPar, Doc->ParCount() - 1));
        ReapplyZoom(Doc);
    }
    Doc->SetFlag(sfOutlineChanged, true);
    Doc->SetFlag(TDoc::sfParListChanged, true);
}

void TInsDelOperation::InsertParagraphs() {
    // Counted before SyncObjectLists puts held sections back, so that the comparison below notices
    // them.
    const Integer sectionsBefore = Doc->Sections.Count();
    SyncObjectLists(true);
    const Integer count = Doc->ParCount();
    Integer pos = 0;
    if (StartPar >= count) {
        Doc->MarkTextChanged(count - 1);
        TParFormat prior = count > 0 ? Doc->Par(count - 1)->Format : DefaultParFormat;
        for (Integer k = 0; k < ParCount; ++k) {
            TPar* par = AcquirePar(Doc);
            FillParagraph(par, pos, prior, false);
            prior = par->Format;
            Doc->Pars.Add(par);
        }
        // One past the last paragraph: this is the form by which Undo and RemoveParagraphs
        // recognise a span of whole paragraphs at the end.
        EndPar = Doc->ParCount();
        EndOffset = 0;
    } else {
        TPar* f = Doc->Par(StartPar);
        Doc->MarkTextChanged(StartPar);
        f->NormalizeContent();
        TextChanged(f);
        // With StartPar 4 and ParCount 3, new paragraphs appear at 5, 6 and 7: f is 4, the middle
        // ones are 5 and 6, and l is 7.
        for (Integer k = 0; k < ParCount; ++k) {
            TPar* par = AcquirePar(Doc);
            // The last paragraph keeps this copy, since it receives the text and the paragraph end
            // that were f's. The first and middle ones get theirs from FillParagraph.
            par->Format = f->Format;
            Doc->Pars.Insert(StartPar + 1 + k, par);
        }
        TPar* l = Doc->Par(StartPar + ParCount);
        f->Format[psCollapsed] = 0;
        // Markers directly behind the character before the split stay in f and are counted for the
        // later removal.
        const Integer split = SkipMarkers(f->Content, f->StreamOffsetAfterCharBefore(StartOffset), MarkerCount);
        l->Content.SetData(f->Content.Data() + split, f->Content.Size() - split);
        f->Content.SetSize(split);
        // Appends the stream's first piece to what f kept before the split, and rebuilds its codes
        // from the whole content.
        FillParagraph(f, pos, f->Format, true);
        TParFormat prior = f->Format;
        for (Integer k = 1; k < ParCount; ++k) {
            TPar* middle = Doc->Par(StartPar + k);
            FillParagraph(middle, pos, prior, false);
            prior = middle->Format;
        }
        const Byte* rest = SavedStream.Data() + pos;
        const Integer restSize = SavedStream.Size() - pos;
        l->Content.InsertData(rest, 0, restSize);
        // Outside undo and redo, when no character follows the last 0x1D, AfterCaretFormat is
        // carried over into CommonCharFormat and flagged as kept.
        if (!Doc->Flag(sfUndoRedoRunning) && !HasCharacters(rest, restSize)) {
            Doc->CommonCharFormat = Doc->AfterCaretFormat;
            Doc->SetFlag(TDoc::sfTypingFormatKept, true);
            Doc->SetFlag(sfCaretPending, true);
        }
        // Converted apart from l's other text only to count the inserted characters, which gives
        // EndOffset.
        TMemory restCodes;
        StreamToCharCodes(rest, restSize, restCodes);
        l->Codes.Clear();
        StreamToCharCodes(l->Content.Data(), l->Content.Size(), l->Codes);
        TextChanged(l);
        EndPar = StartPar + ParCount;
        EndOffset = restCodes.Size();
    }
    // Not earlier: rest points into this buffer.
    SavedStream.Clear();
    Doc->StoryCounts[Story] += ParCount;
    Doc->SetFlag(sfSectionRangesStale, true);
    RenumberFrom(StartPar);
    if (Story == stMain && Doc->StoryCounts[stMain] > 0) {
        // The index is limited to the main story, so a span appended at its end still finds a
        // section.
        const TSection* section = Doc->GetSectionOfPar(std::min(StartPar, Doc->StoryCounts[stMain] - 1));
        const bool beyond = EndPar > section->LastPar && section->LastPar != Doc->StoryCounts[stMain] - 1;
        const bool sectionsChanged = Doc->Sections.Count() != sectionsBefore;
        if (beyond || sectionsChanged) {
            Doc->MarkParChanged(section->FirstPar);
            ReapplyZoom(Doc);
        }
    }
    bool anyList = false;
    for (Integer i = StartPar; i <= StartPar + ParCount && i < Doc->ParCount(); ++i) {
        anyList = anyList || Doc->Par(i)->Format[psList] != 0;
    }
    if (anyList && Doc->Lists.Count() > 0) Doc->SetFlag(sfListsStale, true);
    Doc->SetFlag(sfOutlineChanged, true);
    Doc->SetFlag(TDoc::sfParListChanged, true);
}

// The null check covers a tag whose handle finds no row. Ownership moves by pointer identity, and
// a row in neither list is left untouched.
void TInsDelOperation::SyncRow(TTableRow* row, bool inserting) {
    if (!row) return;
    if (inserting) {
        auto held = std::find_if(HeldRows.begin(), HeldRows.end(), [row](const auto& r) { return r.get() == row; });
        if (held != HeldRows.end()) {
            Doc->TableRows.Add(std::move(*held));
            HeldRows.erase(held);
        }
    } else if (Doc->TableRows.IndexOf(row) >= 0) {
        HeldRows.push_back(Doc->TableRows.Extract(row));
    }
}

// The objects keep their entries in Doc->Objects while they are held, which is how the same tags
// find them again on insertion. With OwnsObjects 0 nothing moves.
void TInsDelOperation::SyncObjectLists(bool inserting) {
    if (!OwnsObjects) return;
    bool sectionsMoved = false;
    ForEachStreamTag(SavedStream, [&](Byte code, Cardinal value) {
        if (code == tcSectionBreak) {
            TSection* section = Doc->Objects.FindAs<TSection>(value);
            if (section && inserting) {
                auto held = std::find_if(HeldSections.begin(), HeldSections.end(),
                                         [section](const auto& s) { return s.get() == section; });
                if (held != HeldSections.end()) {
                    // A returning section goes to the front of the list, so every Index is
                    // renumbered below.
                    Doc->Sections.Insert(0, std::move(*held));
                    HeldSections.erase(held);
                    sectionsMoved = true;
                }
            } else if (section && Doc->Sections.IndexOf(section) >= 0) {
                HeldSections.push_back(Doc->Sections.Extract(section));
                Doc->SectionIndex.Remove(section);
                sectionsMoved = true;
            }
        } else if (code == tcRowEnd) {
            SyncRow(Doc->Objects.FindAs<TTableRow>(value), inserting);
        }
    });
    if (sectionsMoved) {
        for (Integer k = 0; k < Doc->Sections.Count(); ++k) Doc->Sections[k]->Index = k;
        Doc->SetFlag(sfSectionRangesStale, true);
        Doc->UpdateSectionPixelMetrics();
    }
}
