// TInsertionStream: generated content in the insertion-stream form.

#include "document/structure/contents/InsertionStream.h"

#include "document/model/ContentStream.h"
#include "document/model/DocObject.h"
#include "document/model/Section.h"
#include "document/model/operations/InsDelOperation.h"
#include "foundation/styles/FormatUtils.h"

void TInsertionStream::Formats(const TCharFormat& format) {
    // The slot number itself serves as the tag code, so the character slots and the attribute tags
    // must keep the same numbering.
    for (Integer slot = 0; slot <= tcLastAttribute; ++slot) Attribute(slot, format[slot]);
}

void TInsertionStream::Attribute(Integer slot, Integer value) {
    AppendContentTag(data_, static_cast<Word>(slot), static_cast<LongWord>(value));
}

void TInsertionStream::Open(const TDocObject& object) { AppendContentTag(data_, tcOpenObject, object.Handle()); }

void TInsertionStream::Close(const TDocObject& object) { AppendContentTag(data_, tcCloseObject, object.Handle()); }

void TInsertionStream::Text(const WideString& text) {
    for (const WideChar c : text) {
        // Tested first because 9 lies below the blank and would otherwise be dropped with the
        // control characters.
        if (c == 9) Special(ccTab);
        else if (c >= 0x20 && c < 0x7F) data_.AppendByte(static_cast<Byte>(c));
        else if (c >= 0x20) AppendContentTag(data_, tcWideChar, c);
    }
}

void TInsertionStream::Special(Byte code) { AppendContentTag(data_, tcSpecialChar, code); }

void TInsertionStream::EndParagraph(const TParFormat& format) { EndWith(tcSpecialChar, ccParEnd, format); }

void TInsertionStream::EndSectionParagraph(const TSection& section, const TParFormat& format) {
    EndWith(tcSectionBreak, section.Handle(), format);
}

void TInsertionStream::CloseBeforeLastMark(const TDocObject& object) {
    // Before the first paragraph end there is no mark to go in front of, so the object stays open.
    if (lastMark_ < 0) return;
    InsertContentTag(data_, lastMark_, tcCloseObject, object.Handle());
    // The end character has moved back by the inserted tag; a second call therefore closes its
    // object after the first one, so inner objects go first.
    lastMark_ += ContentTagSize;
}

void TInsertionStream::EndWith(Byte tag, LongWord value, const TParFormat& format) {
    lastMark_ = data_.Size();
    AppendContentTag(data_, tag, value);
    data_.AppendByte(StreamParEnd);
    data_.AppendByte(StreamParFormat);
    // The record goes in as raw memory, so its layout is part of the stream form.
    data_.AppendData(&format, sizeof(TParFormat));
    ++parEnds_;
}
