// The sample line of the Font Format dialog.

#include "dialogs/format/FontPreview.h"

#include <algorithm>

#include "document/layout/lines/Line.h"
#include "document/layout/PaintSupport.h"
#include "document/model/CompoundFragment.h"
#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/system/Memory.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Gdi.h"
#include "platform/text/CodePage.h"

// Chooses a sample text and paints it through a temporary TDoc, so that the ordinary layout code
// decides how the font looks. FontPreviewSample takes the first source that is not blank, and its
// result is meant to be passed to PaintFontPreview. That function builds a document, formats and
// paginates it, and only then reads the first line's measures to place page 0 in the rectangle.
// Only FontPreviewText lasts between calls.
WideString FontPreviewText;

namespace {

// In twips, 1440 to the inch. The width only has to keep the line from wrapping: PaintFontPreview
// derives its x from the same value, so the centre stays put if this changes.
constexpr Integer kPreviewPageWidth = 31680;
constexpr Integer kAnyHighlight = static_cast<Integer>(0xFE000000u);
constexpr Integer kNoHighlight = static_cast<Integer>(0xFF000000u);
const WideString kFrame = u"_______   ";

}  // namespace

WideString FontPreviewSample(const TDoc* doc, const AnsiString& fontName) {
    WideString sample = TrimBlanks(FontPreviewText);
    if (sample.empty() && doc != nullptr && doc->HasSelection() && !doc->Selection->IsEmpty()) {
        // A copy, because the range may be shortened below while the selection itself must stay as
        // it is.
        TDocRange range = *doc->Selection->GetItem(0);
        if (range.End.Par != range.Start.Par)
            MakeDocRange(range.Start.Par, range.Start.Offset, range.Start.Par, doc->GetParLength(range.Start.Par) - 1,
                         range);
        sample = TrimBlanks(doc->GetRangeTextW(range, 0));
    }
    // Each source is trimmed before it is tested, so a selection of blanks alone falls through to
    // the font name.
    if (sample.empty()) sample = TrimBlanks(qrv::ToWide(fontName, CP_UI));
    if (sample.empty()) sample = u"Preview";
    return sample;
}

void PaintFontPreview(HDC dc, const RECT& rect, const TCharFormat& format, const WideString& sample) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    qrv::FillSolid(dc, rect, qrv::PaletteColor(3));
    TDoc doc(true);
    doc.InitNewDocument();
    doc.UpdateSectionRanges();
    if (TSection* section = doc.GetSectionOfPar(0)) {
        TPageParams& page = section->PageParams;
        page.PageWidth = kPreviewPageWidth;
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    }
    // No-break spaces keep the line whole.
    WideString text = kFrame + sample + WideString(kFrame.rbegin(), kFrame.rend());
    std::replace(text.begin(), text.end(), u' ', WideChar(0xA0));
    // Ten characters: seven underscores and three blanks. With the sample "Arial" the text has 25
    // characters and the paragraph 26 with its mark, so the inner range below runs from 10 to 26 -
    // 1 - 10 = 15, the sample alone.
    const Integer frame = static_cast<Integer>(kFrame.size());
    doc.RunOperation(0, false, [&] {
        TMemory stream;
        stream.AppendWideString(text);
        TDocPosition start;
        MakeDocPosition(0, 0, start);
        doc.UpdateTypingFormat(start, true);
        doc.InsertPlainText(stream, start, TDoc::iptWideText);
        TDocRange whole;
        MakeDocRange(0, 0, 0, doc.GetParLength(0) - 1, whole);
        TParFormat centred = DefaultParFormat;
        centred[psAlignment] = 1;
        doc.FormatParagraphs(nullptr, &whole, centred);
        TCharFormat applied = format;
        if (applied[csHighlight] == kAnyHighlight) applied[csHighlight] = kNoHighlight;
        TDocRange inner;
        MakeDocRange(0, frame, 0, doc.GetParLength(0) - 1 - frame, inner);
        doc.FormatFont(nullptr, &inner, 0, applied);
    });
    doc.SetZoomValues(100, zmPercent);
    doc.SetZoom(100);
    doc.Paginate(0, 0);
    const TPar* par = doc.Par(0);
    if (doc.Pages.Count() > 0 && par != nullptr && par->GetLineCount() > 0) {
        const TLine* line = par->Lines->Get(0);
        const Integer lineHeight = doc.TwipsToPixelsY(line->Height);
        const Integer ascent = doc.TwipsToPixelsY(line->Ascent);
        Integer y = (height - lineHeight) / 2;
        // A tall underlined line stands high enough for its underline.
        if (format[csUnderline] != 0 && format[csUnderline] != UndefinedAttr && ascent * 14 / 10 > height)
            y = height - ascent * 14 / 10;
        // Usually negative, since the page is far wider than the rectangle. At 96 dpi the page is
        // 2112 pixels wide, so a 400-pixel rectangle gives x = -856.
        const Integer x = (width - doc.TwipsToPixelsX(kPreviewPageWidth)) / 2;
        const int saved = SaveDC(dc);
        // The underscores and a tall line can reach past the rectangle. The clip holds them in,
        // and RestoreDC lifts it again before the frame is drawn.
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        SetBkMode(dc, TRANSPARENT);
        // PaintPage takes the place of the page, not of the line, so the line's own offset in the
        // page is taken off.
        doc.PaintPage(dc, 0, rect.left + x, rect.top + y - doc.TwipsToPixelsY(line->Top));
        RestoreDC(dc, saved);
    }
    HBRUSH frameBrush = CreateSolidBrush(qrv::PaletteColor(6));
    FrameRect(dc, rect, frameBrush);
    DeleteObject(frameBrush);
}
