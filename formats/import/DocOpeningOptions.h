#pragma once
// The request of TDoc::Load: where the bytes come from, the format asked
// for, and the two values the load writes back.

#include "platform/rtl/SysTypes.h"

// Format indexes of the opening and save drivers.
enum : Integer {
    dfRtf = 0,
    dfDoc = 1,
    dfDocx = 2,
    dfOdt = 3,
    dfEncrypted = 4,
    dfWrite = 5,
    dfText = 6,
    dfDetect = 7,     // any value above dfText asks for detection
    dfRefused = -1,   // written back when the open was refused before reading
};

enum : Byte {
    dsFile = 0,
    dsMemory = 1,
};

struct TDocOpeningOptions {
    Byte Source = dsFile;
    // In: the format to read (above dfText: detect it). Out: the format
    // read, or dfRefused.
    Integer Format = dfDetect;
    // The file (dsFile); named in every message.
    AnsiString FileName;
    // The bytes of a memory source (dsMemory); the caller keeps them.
    const Byte* Data = nullptr;
    Cardinal DataSize = 0;
    // Out: the paragraphs read.
    Integer ParagraphCount = 0;
};

