#pragma once
// The plain-text reader: 8-bit text, or UTF-16 little-endian units (pasted
// Unicode text). 8-bit text is UTF-8 when it starts with the UTF-8
// byte-order mark (which is skipped) or when all of it is well-formed UTF-8
// holding a character beyond ASCII, as this system's own text is; any
// other is in the system code page. A UTF-8 character that the system code
// page holds is stored as its byte, as that code page's text reads. Every CR or LF ends a paragraph, and a pair of them (CR LF,
// LF CR, CR CR, LF LF) ends only one; a zero unit ends the text. Tabs,
// form feeds, vertical tabs and the special bytes of the text character
// table become their model characters; other control characters are left
// out.
//
// The opening driver prepares the document and completes it afterwards:
// the text goes into the last paragraph of its main text and paragraphs
// appended after it, each starting with the formats the template for text
// documents gives (the model's defaults without one). The last paragraph
// is left without its paragraph end.

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TStream;

struct TTextReadOptions {
    // The input is UTF-16 (the document's UTF-16 input flag; memory only).
    bool Utf16 = false;
    // The document's skip-text flag (a preview that shows no text):
    // nothing is read.
    bool SkipText = false;
    // The template for text documents; nullptr: the model's defaults.
    const TDoc* FormatDoc = nullptr;
    // The file read; empty for the clipboard. A failure reading a file
    // shows "Error opening document "%s"." with it.
    AnsiString FileName;
};

// True when the text was read.
bool ReadText(TDoc& doc, TStream& input, const TTextReadOptions& options);

// The model character code of an input byte of the text character table, 0
// for a byte without one.
Byte TextCharCode(Byte input);
