#pragma once
// The request of TDoc::Load: where the bytes come from, the format asked
// for, and the two values the load writes back.

#include "document/model/DocSavingOptions.h"
#include "platform/rtl/SysTypes.h"

class TWideStringList;

// The format to read: a format index of the document (fi*), or above
// fiText to detect it; written back as read, or fiRefused.
enum : Integer {
    fiDetect = 7,
    fiRefused = -1,  // the open was refused before reading
};

// Sources.
enum : Byte {
    dsFile = 0,
    dsMemory = 1,
};

struct TDocOpeningOptions {
    Byte Source = dsFile;
    // In: the format to read (above fiText: detect it). Out: the format
    // read, or fiRefused.
    Integer Format = fiDetect;
    // The file (dsFile); named in every message.
    AnsiString FileName;
    // The bytes of a memory source (dsMemory); the caller keeps them.
    const Byte* Data = nullptr;
    Cardinal DataSize = 0;
    // In: the file is a safe copy being restored; only then does the
    // original file name stored inside it name the document.
    bool RestoringSafeCopy = false;
    // In: bookmark names the read document must not use (those of the
    // document it is inserted into; observed, nullptr: none). Clashing
    // bookmarks are renamed with "_zqv" and a number.
    const TWideStringList* ReservedBookmarkNames = nullptr;
    // In: the address of the page the bytes were copied from (a paste of
    // web content), empty for none; relative addresses of linked pictures
    // are resolved against it.
    AnsiString BaseUrl;
    // In: loading modes, set on the document as its state flags for the
    // time of the load (readers and the code they call read them there;
    // the driver clears them whatever ends the load):
    // a file that is not in the format asked for is refused without a
    // question (previews, templates);
    bool SilentFormatCheck = false;
    // the text and Write readers read no text (a preview of properties);
    bool SkipText = false;
    // plain text from memory is UTF-16 little-endian units (files are
    // always read 8 bits a character).
    bool Utf16Text = false;
    // In: the bytes are a fragment being pasted (clipboard, a history
    // item, a pasted file): the read document keeps no writing target and
    // marks no heading collapsed.
    bool Fragment = false;
    // Out: the paragraphs read.
    Integer ParagraphCount = 0;
};

