// TDocPreviewer: a document file painted into a bitmap.

#include "document/layout/DocPreview.h"

#include <algorithm>

#include "document/layout/Box.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"

TDocPreviewer::TDocPreviewer() = default;

TDocPreviewer::~TDocPreviewer() = default;

// Also ends the life of the object Document() returned, so a pointer kept from an earlier call
// must not be used afterwards.
void TDocPreviewer::FreeDocument() {
    document_.reset();
    loaded_ = false;
}

bool TDocPreviewer::LoadDocument(const AnsiString& fileName, Integer format, bool skipText, bool askPassword) {
    TDocOpeningOptions opening;
    opening.FileName = fileName;
    opening.Format = format;
    // Quiet: no questions, no reports (a file not in the format asked for
    // is refused); a file another program holds is read as it is.
    opening.SilentFormatCheck = true;
    opening.SkipText = skipText;
    return Load(opening, askPassword);
}

bool TDocPreviewer::LoadRtf(const AnsiString& rtf) {
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    // Data points straight into rtf and nothing is copied here, so the caller's string has to stay
    // alive until Load returns.
    opening.Data = reinterpret_cast<const Byte*>(rtf.data());
    opening.DataSize = static_cast<Cardinal>(rtf.size());
    opening.SilentFormatCheck = true;
    return Load(opening);
}

void TDocPreviewer::Adopt(std::unique_ptr<TDoc> document) {
    document_ = std::move(document);
    // Adopting a null pointer is allowed and leaves the previewer empty.
    loaded_ = document_ != nullptr;
}

// The old document goes first and the new one is built aside, becoming document_ only after it has
// loaded. A failed load therefore leaves the previewer empty, not showing the previous file.
bool TDocPreviewer::Load(const TDocOpeningOptions& opening, bool askPassword) {
    FreeDocument();
    auto doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions request = opening;
    AnsiString message;
    TLoadPrompts prompts = SilentLoadPrompts(message);
    // Only the password prompt is exchanged; the other prompts stay the silent ones.
    if (askPassword) prompts.Password = DefaultLoadPrompts().Password;
    if (!doc->Load(request, prompts)) return false;
    doc->CloseFile();
    document_ = std::move(doc);
    loaded_ = true;
    return true;
}

void TDocPreviewer::PaintToBitmap(TBitmap& bitmap, bool fit) {
    if (!loaded_ || !document_) return;
    TDoc& doc = *document_;
    if (doc.Pages.Count() == 0) doc.Paginate(0, 0);
    // Pagination may still yield no page, and then the bitmap is left untouched.
    if (doc.Pages.Count() == 0) return;
    TSection* section = doc.GetPageGroupSection(0);
    if (section == nullptr) return;
    const TPageParams& params = section->PageParams;
    if (fit) {
        // The text width fills the bitmap, 10 pixels spare on either side.
        const Integer text = std::max<Integer>(1, MulDiv(params.PageWidth - params.LeftMargin - params.RightMargin,
                                                         ScreenPixelsPerInch(), 1440));
        // Example: 9360 twips of text at 96 pixels per inch are 624 pixels; a bitmap 332 wide
        // leaves 312 for them, so the zoom is 50 %.
        doc.SetZoomValues(std::clamp<Integer>(MulDiv(std::max(bitmap.Width() - 20, 1), 100, text), MinZoom, MaxZoom), zmTextWidth);
    } else {
        doc.SetZoomValues(100, zmPercent);
    }
    // The zoom has to be in force before the page is measured, as the pixel sizes below are taken
    // at it.
    doc.SetZoom(doc.ZoomPercent);
    const Integer pageWidth = doc.TwipsToPixelsX(params.PageWidth);
    const Integer pageHeight = doc.TwipsToPixelsY(params.PageHeight);
    if (!fit)
        bitmap.SetSize(std::max<Integer>(GetSystemMetrics(SM_CXSCREEN), pageWidth + 20),
                       std::max<Integer>(GetSystemMetrics(SM_CYSCREEN), pageHeight + 20));
    // Fetched only after the possible SetSize, so that the handle belongs to the bitmap at its
    // final size.
    HDC dc = bitmap.Canvas().Handle();
    qrv::FillSolid(dc, RECT{0, 0, bitmap.Width(), bitmap.Height()}, qrv::PaletteColor(5));
    // With fit the left margin is pushed out of the bitmap: a margin of 48 pixels gives x = -38,
    // and the text starts at pixel 10.
    const Integer x = fit ? 10 - doc.TwipsToPixelsX(params.LeftMargin) : 10;
    const Integer y = 10;
    qrv::FillSolid(dc, RECT{x, y, x + pageWidth, y + pageHeight}, qrv::PaletteColor(3));
    SetStretchBltMode(dc, HALFTONE);
    SetBkMode(dc, TRANSPARENT);
    doc.PaintPage(dc, 0, x, y);
}
