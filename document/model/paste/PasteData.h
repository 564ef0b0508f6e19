#pragma once
// TPasteData: one request of TDoc::Paste (operation type otPaste): where the
// content comes from, which paste command asks, and how it goes in.

#include "platform/rtl/SysTypes.h"

class TMemory;

// Sources.
enum : Byte {
    psClipboard = 0,    // the clipboard
    psHistoryItem = 1,  // the clipboard history's entry being pasted
    psFile = 2,         // FileName
    psRtfMemory = 3,    // RtfData
    psCharacter = 4,    // CharCode in FontName (a symbol)
};

// Flags.
enum : Byte {
    pfAtCaret = 0x01,        // insert at the caret, the selection stays
    pfNotWholeWords = 0x02,  // RtfData is not whole words: no smart spacing
};

// The paste modes: the ids of the paste commands, and those the paste
// chooses itself.
enum : Integer {
    pmPaste = 3360,
    pmPasteAsEnvironment = 3380,  // plain text in the formatting at the caret
    pmPasteAsNewRows = 3381,
    pmPasteAsNewColumns = 3382,
    pmPasteCells = 3383,
    pmPasteAsCellContents = 3384,
    pmPasteTableOverCells = 3390,
    pmPasteIntoSelectedCells = 3391,
    pmPasteIntoRanges = 3392,
    pmPasteColumnBlock = 3399,
};

struct TPasteData {
    Byte Source = psClipboard;
    Integer CommandId = pmPaste;
    Byte Flags = 0;
    // The clipboard format to take (cf* of panels/ClipboardManager.h); 0
    // chooses the best one.
    Integer Format = 0;
    // psFile: the file and the format index to read it with (fiDetect:
    // find out).
    AnsiString FileName;
    Integer FileFormat = 7;
    // psFile: set when the file could not be read (damaged, or of a kind
    // that is not read), so that the caller can tell the person.
    bool* FileUnreadable = nullptr;
    // psRtfMemory: the RTF text (observed).
    const TMemory* RtfData = nullptr;
    // psCharacter: the code, 8-bit in the font's character set when
    // CharIsAnsi, else UTF-16; the font's face name (empty: the typing
    // font).
    Integer CharCode = 0;
    AnsiString FontName;
    Byte CharIsAnsi = 0;
    // psRtfMemory: what the RTF was cut from when it was a selection of
    // table cells (TDoc::tsk*), as a copy on the clipboard tells it; 255:
    // no such selection.
    Byte TableSelectionKind = 255;
};
