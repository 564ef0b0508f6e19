#pragma once
// The HTML form of copied text for other programs that take formatted text
// as HTML: paragraphs, bold, italic and underline, between the fragment
// marker lines "<!--StartFragment-->" and "<!--EndFragment-->".

#include "platform/rtl/SysTypes.h"

class TDoc;
struct TDocRange;

// UTF-8 HTML page of the range; empty when the range holds no text.
AnsiString BuildHtmlClip(const TDoc& doc, const TDocRange& range);
