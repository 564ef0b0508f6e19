#pragma once
// The request of TDoc::Load: where the bytes come from, the format asked
// for, and the two values the load writes back.

#include "formats/export/DocSavingOptions.h"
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
    // Out: the paragraphs read.
    Integer ParagraphCount = 0;
};

