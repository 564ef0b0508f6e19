#pragma once
// The sample line of the Font Format dialog, laid out and painted by the
// document's own code: a window-less document holds the sample between two
// runs of underscores, centred on a 22-inch page without margins, with the
// character record applied to the sample alone.

#include "foundation/styles/FormatRecords.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The optional sample text of the preview; a caller may set it before the
// dialog opens and clear it afterwards.
extern WideString FontPreviewText;

// What the preview shows, trimmed of blanks: FontPreviewText; else the
// text of the document's first selected range up to its end or the end of
// its paragraph (doc may be null); else the font name; else "Preview".
WideString FontPreviewSample(const TDoc* doc, const AnsiString& fontName);

// Paints the sample in the rectangle: the page colour, the line centred
// (pushed up so that an underline shows when the line is tall), a frame.
void PaintFontPreview(HDC dc, const RECT& rect, const TCharFormat& format, const WideString& sample);
