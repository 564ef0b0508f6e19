/*
 * Builds a throwaway one-paragraph document for a style, lays it out with the document engine and
 * paints its first line into a list row. DrawStyleSample drives the rest: it builds the sample,
 * measures the line to see how far it must move left, paints it under a clip and draws the frames
 * last. Measuring and painting both read the line that pagination left in paragraph 0, so the
 * sample has to be paginated before either is called. Nothing is cached here: a draw builds its
 * document and drops it on return.
 */
#include "panels/board/StyleSample.h"

#include <algorithm>
#include <memory>

#include "document/layout/lines/Line.h"
#include "document/layout/PaintSupport.h"
#include "document/model/AutoList.h"
#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "panels/board/FormatSample.h"
#include "platform/gui/Gdi.h"

namespace {

// A page wide enough for any name on one line, without margins.
constexpr Integer SamplePageWidth = 31680;
// The sample's size in half-points: at least 8, at most 28.
constexpr Integer SmallestSampleSize = 8;
constexpr Integer LargestSampleSize = 28;
// Where the line starts in its row, and how far right its text may start.
constexpr int SampleIndent = 10;
constexpr int RightmostStartPercent = 80;
// The interface palette's window colour, and its frame of a row that is
// not selected (light grey).
constexpr int WindowPaletteEntry = 3;
constexpr int RowFramePaletteEntry = 7;
constexpr COLORREF SelectedFrameColor = RGB(0, 0, 255);

}  // namespace

std::unique_ptr<TDoc> StyleSampleDocument(const TDoc& doc, const TStyle& style, Integer smallest, Integer largest) {
    auto sample = std::make_unique<TDoc>(true);
    sample->InitNewDocument();
    sample->UpdateSectionRanges();
    if (TSection* section = sample->GetSectionOfPar(0)) {
        TPageParams& page = section->PageParams;
        page.PageWidth = SamplePageWidth;
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    }
    sample->UpdateSectionPixelMetrics();
    TCharFormat chars;
    TParFormat pars;
    style.GetEffectiveFormats(&chars, &pars, 0);
    // A size the style leaves undefined is not clamped, so the marker is never mistaken for a
    // number. With DrawStyleSample's limits, 72 half-points are shown as 28 and 6 as 8.
    if (chars[csSize] != UndefinedAttr) chars[csSize] = std::clamp(chars[csSize], smallest, largest);
    TParFormat shown = DefaultParFormat;
    for (const int slot : {psFirstIndent, psLeftIndent, psTabTable, psListLevel})
        if (pars[slot] != UndefinedAttr) shown[slot] = pars[slot];
    // The style's list, copied into the sample, gives the line its label.
    const TAutoList* list = style.HasList() ? doc.Objects.FindAs<TAutoList>(style.ListHandle()) : nullptr;
    if (list != nullptr) {
        auto copy = std::make_unique<TAutoList>();
        copy->AssignForDoc(*list, *sample);
        sample->Objects.Add(copy.get());
        // The paragraph must name the copy's handle, because a list is looked up among its own
        // document's objects. The handle is read before the move below, which leaves the pointer
        // null.
        shown[psList] = static_cast<Integer>(copy->Handle());
        sample->Lists.Add(std::move(copy));
    } else {
        // Also reached when the style has a list handle that finds no list in doc.
        shown[psList] = 0;
    }
    const WideString text = Utf8ToWide(style.DisplayName + StyleHotKeySuffix(style));
    sample->RunOperation(0, false, [&] {
        TMemory stream;
        stream.AppendWideString(text);
        TDocPosition start;
        MakeDocPosition(0, 0, start);
        sample->UpdateTypingFormat(start, true);
        sample->InsertPlainText(stream, start, TDoc::iptWideText);
        TDocRange whole;
        // The range is taken after the insertion, from the paragraph's new length; taken earlier
        // it would not cover the name.
        MakeDocRange(0, 0, 0, sample->GetParLength(0), whole);
        sample->FormatFont(nullptr, &whole, 0, chars);
        sample->FormatParagraphs(nullptr, &whole, shown);
    });
    sample->SetZoomValues(100, zmPercent);
    sample->SetZoom(100);
    sample->Paginate(0, 0);
    return sample;
}

bool MeasureStyleSample(TDoc& sample, TStyleSampleLine& shown) {
    TPar* par = sample.Par(0);
    if (sample.Pages.Count() == 0 || par == nullptr || par->GetLineCount() == 0) return false;
    TLine& line = *par->Lines->Get(0);
    shown.TextLeft = line.GetCharX(0);
    // The label stands before the text, so its width is taken off: with the text at 60 and a label
    // 18 wide, TextLeft becomes 42.
    if (par->LabelPar != nullptr && par->LabelPar->GetLineCount() > 0) {
        TLine& label = *par->LabelPar->Lines->Last();
        shown.TextLeft -= label.GetCharX(label.CharCount) - label.GetCharX(0);
    }
    shown.TextRight = line.GetCharX(line.CharCount);
    shown.Height = sample.TwipsToPixelsY(line.Height);
    return true;
}

void PaintStyleSample(HDC dc, TDoc& sample, Integer x, Integer top, Integer bottom) {
    TPar* par = sample.Par(0);
    if (sample.Pages.Count() == 0 || par == nullptr || par->GetLineCount() == 0) return;
    const TLine& line = *par->Lines->Get(0);
    const Integer y = top + (bottom - top - sample.TwipsToPixelsY(line.Height)) / 2 - sample.TwipsToPixelsY(line.Top);
    SetBkMode(dc, TRANSPARENT);
    sample.PaintPage(dc, 0, x, y);
}

void DrawStyleSample(HDC dc, const RECT& item, const TDoc& doc, const TStyle& style, bool selected) {
    const COLORREF window = qrv::PaletteColor(WindowPaletteEntry);
    qrv::FillSolid(dc, RECT{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2}, window);
    const std::unique_ptr<TDoc> sample = StyleSampleDocument(doc, style, SmallestSampleSize, LargestSampleSize);
    TStyleSampleLine line;
    if (MeasureStyleSample(*sample, line)) {
        // The text never starts further right than 80 % of the row.
        const int width = item.right - item.left;
        // In a row 200 pixels wide the limit is 160: a line whose text starts at 190 moves left by
        // 30, one that starts at 120 stays.
        const Integer beyond = std::max<Integer>(0, line.TextLeft - width * RightmostStartPercent / 100);
        const int saved = SaveDC(dc);
        // The clip spares the two outermost pixels on each side, where the frames go. RestoreDC
        // has to lift it before they are drawn, or they would be cut away.
        IntersectClipRect(dc, item.left + 2, item.top + 2, item.right - 2, item.bottom - 2);
        PaintStyleSample(dc, *sample, item.left + ScaleByDpi(SampleIndent) - beyond, item.top, item.bottom);
        RestoreDC(dc, saved);
    }
    qrv::FrameSolid(dc, item, window);
    qrv::FrameSolid(dc, RECT{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1},
                    selected ? SelectedFrameColor : qrv::PaletteColor(RowFramePaletteEntry));
}
