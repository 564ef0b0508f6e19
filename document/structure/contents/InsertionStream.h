#pragma once
// TInsertionStream: writes generated content (tables of contents, indexes,
// notes) paragraph by paragraph in the insertion-stream form that
// TDoc::InsertContent takes (see InsDelOperation.h): content-stream items,
// and after each paragraph its end character, a raw 0x1D, 0x1E and the
// paragraph's 88-byte format.

#include "foundation/styles/FormatRecords.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

class TDocObject;
class TSection;

class TInsertionStream {
public:
    // One tag per character slot, 0 to 22, with the format's values.
    void Formats(const TCharFormat& format);
    void Attribute(Integer slot, Integer value);
    // Object markers (tags 29 and 30) carrying the object's handle.
    void Open(const TDocObject& object);
    void Close(const TDocObject& object);
    // Printable ASCII as raw bytes, tabs as the tab character, every other
    // character from the blank up as a UTF-16 tag; control characters go.
    void Text(const WideString& text);
    // One special character (tag 23: tab, note mark ...).
    void Special(Byte code);
    // Ends the paragraph with its mark and format.
    void EndParagraph(const TParFormat& format);
    // A paragraph whose break ends section: the break character, 0x1D, 0x1E
    // and the format.
    void EndSectionParagraph(const TSection& section, const TParFormat& format);
    // Puts a close marker in front of the last paragraph's end character, so
    // that an object ends before the mark of its last paragraph.
    void CloseBeforeLastMark(const TDocObject& object);

    const TMemory& Data() const { return data_; }
    Integer ParagraphEnds() const { return parEnds_; }

private:
    void EndWith(Byte tag, LongWord value, const TParFormat& format);

    TMemory data_;
    Integer parEnds_ = 0;
    // Where the last paragraph's end character begins; -1 before the first.
    Integer lastMark_ = -1;
};
