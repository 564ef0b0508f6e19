#pragma once
// TDocSavingOptions: one request to write a document, or a range of it, in
// one format, either into the document's file or into a memory block. The
// save driver (TDoc::WriteDocument) works on a copy of it.

#include "document/model/DocPosition.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TMemory;

// Format indexes of documents (TDoc::FormatIndex).
enum : Integer {
    fiRtf = 0,
    fiDoc = 1,
    fiDocx = 2,
    fiOdt = 3,        // read from ODT; written as RTF
    fiEncrypted = 4,  // the RTF stream, enciphered on its way to the file
    fiWrite = 5,      // read from Windows Write; written as RTF
    fiText = 6,       // plain text; also every value out of 0..5
};

// Where the bytes go.
enum : Byte {
    svFile = 0,  // the document's file (FileName)
    svMemory = 1,        // any value but 0: appended to Memory
};

// Option bits.
enum : Byte {
    soCopy = 1,                // the document's saved state, dates and recent-files entry stay
    soTextBreaksAsSpaces = 2,  // plain text: breaks as one space instead of CR LF
    soHtml = 4,                // HTML whatever Format says
    soUtf16Text = 8,           // plain text in UTF-16 instead of ANSI
    soNoParAfterRow = 16,      // RTF: no paragraph end after a row that ends the range
    soNoRowClose = 32,         // RTF: no "\row\pard" when the range ends in a cell
    soNoMarkedObjects = 64,    // RTF: fields, bookmarks, notes and shapes left out
    soSelectedShapes = 128,    // only the selected floating shapes
};

// TDocSavingOptions::SavedSelection of every write that is no selection
// saved as a file of its own.
constexpr Integer NoSavedSelection = -1;

struct TDocSavingOptions {
    Byte Target = svFile;
    TDocRange Range;
    Integer Format = fiRtf;
    // The memory target (observed; the writer appends to it).
    TMemory* Memory = nullptr;
    // For copies: the name of the document the copy is made of.
    AnsiString OriginalName;
    Byte Options = 0;
    // A selection saved as a file of its own (Save Selection As, Add To
    // Clip Library): what it was in its table (TDoc::tsk*; 255 when it is
    // no selection of table cells), which the file keeps so that inserting
    // it takes it as it was cut. The file also ends with one more empty
    // paragraph when the range ends with a whole paragraph, so that the
    // insertion keeps that paragraph whole.
    Integer SavedSelection = NoSavedSelection;
};
