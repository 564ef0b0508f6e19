// TFilePreviewPanel: the file dialogs' preview of the file under the
// cursor.

#include "shell/files/FilePreviewPanel.h"

#include <algorithm>

#include "document/layout/DocPreview.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "foundation/forms/ImagePreviewForm.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/FileFormats.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "platform/text/Locale.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "shell/files/DocPreviewForm.h"

namespace {

// The preview modes.
enum : Integer { pmNone = 0, pmReadable = 1, pmPageLayout = 2, pmProperties = 3 };

// The readable and properties pages are this tall (22 inches); their
// height is cut to the text on the last page.
constexpr Integer ReadablePageHeight = 31680;
// Free pixels around the pages of the page-layout preview.
constexpr Integer PageGapPixels = 10;
// The toolbar picture of the Preview button.
constexpr Integer PreviewButtonPicture = 1000000024;

Integer PixelsToTwipsAt100(Integer pixels) { return MulDiv(pixels, 1440, ScreenPixelsPerInch()); }

// The status bar keeps its message while a preview loads.
class TStatusMessageScope {
public:
    TStatusMessageScope() : form_(GetMainForm()) {
        if (form_ != nullptr) form_->SaveStatusMessage();
    }
    ~TStatusMessageScope() {
        if (form_ != nullptr) form_->RestoreStatusMessage();
    }
    TStatusMessageScope(const TStatusMessageScope&) = delete;
    TStatusMessageScope& operator=(const TStatusMessageScope&) = delete;

private:
    TMainForm* form_;
};

// Text for an RTF body: the control characters escaped, other characters
// as Unicode escapes.
AnsiString RtfText(const WideString& text) {
    AnsiString out;
    for (const WideChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r' || c == u'\n') {
            out += ' ';
        } else if (c < 128) {
            out += static_cast<char>(c);
        } else {
            out += Format("\\u%d?", static_cast<Integer>(static_cast<int16_t>(c)));
        }
    }
    return out;
}

// One row of the properties page: the label and a tab in bold navy, the
// value in the automatic colour, or "(None)" in bold silver.
AnsiString PropertyRow(const char* label, const WideString& value) {
    AnsiString row = Format("{\\b\\cf1 %s\\tab}", AnsiString(label));
    row += value.empty() ? AnsiString("{\\b\\cf2 (None)}") : RtfText(value);
    return row + "\\par\\par\n";
}

// The rows of the properties page as RTF, with the paragraph indents and
// the font size of the page.
AnsiString PropertiesRtf(const TDocProps& props) {
    AnsiString rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue128;\\red192\\green192\\blue192;}\n"
        "\\pard\\li1728\\fi-1728\\fs18 ";
    rtf += PropertyRow("Title:", props.Title);
    rtf += PropertyRow("Subject:", props.Subject);
    rtf += PropertyRow("Author:", props.Author);
    rtf += PropertyRow("Keywords:", props.Keywords);
    rtf += PropertyRow("Comment:", props.Comments);
    rtf += PropertyRow("Created on:", Utf8ToWide(FormatUserDateTime(props.CreationTime)));
    if (props.ModificationTime != 0 && props.ModificationTime != props.CreationTime) {
        rtf += PropertyRow("Last modified on:", Utf8ToWide(FormatUserDateTime(props.ModificationTime)));
        if (!props.LastAuthor.empty()) rtf += PropertyRow("Last modified by:", props.LastAuthor);
    }
    return rtf + "}";
}

// Every section's page: the defaults, width wide, 22 inches tall, the
// margins given (twips).
void SetPreviewPages(TDoc& doc, Integer width, Integer margin) {
    for (Integer i = 0; i < doc.SectionIndex.Count(); ++i) {
        TPageParams& params = doc.SectionIndex[i]->PageParams;
        InitPageParams(params);
        params.PageWidth = width;
        params.PageHeight = ReadablePageHeight;
        params.LeftMargin = params.RightMargin = params.TopMargin = params.BottomMargin = margin;
    }
}

// The height in pixels a page shows: a readable page down to its last
// line (and a little more), a laid-out page whole.
Integer ShownPageHeight(TDoc& doc, const TPage& page, bool wholePage) {
    const Integer whole = doc.TwipsToPixelsY(page.Height());
    if (wholePage) return whole;
    // The text ends with the innermost last box (page, section, column,
    // the last paragraph's box).
    const TBox* last = &page;
    while (last->Children.Count() > 0) last = last->Children.Last();
    if (last == &page) return whole;
    return std::min(whole, doc.TwipsToPixelsY(last->Rect.bottom) + PageGapPixels);
}

// No picture of the readable preview is wider than its page (width
// pixels): a larger scale is cut down, the picture's proportions kept.
void FitPicturesToWidth(TDoc& doc, Integer width) {
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
        TShapeProps& props = *doc.Shapes[i]->Props;
        if (props.ZoomToFit || props.Width <= 0 || props.ScaleX <= 0) continue;
        const Integer natural = std::max<Integer>(1, MulDiv(props.Width, ScreenPixelsPerInch(), 1440));
        // Rounded down, so that the picture is never wider than the page.
        const Integer most = std::max<Integer>(1, width * 100 / natural);
        if (props.ScaleX <= most) continue;
        props.ScaleY = std::max<Integer>(1, MulDiv(props.ScaleY, most, props.ScaleX));
        props.ScaleX = most;
    }
}

}  // namespace

TFilePreviewPanel::TFilePreviewPanel(const TExOpenDialog& dialog, bool pictureMode)
    : dialog_(dialog), pictureMode_(pictureMode), buttonPicture_(std::make_unique<TBitmap>()) {
    if (!GetToolbarImage(PreviewButtonPicture, ScaleByDpi(20), *buttonPicture_)) buttonPicture_.reset();
}

TFilePreviewPanel::~TFilePreviewPanel() = default;

std::vector<AnsiString> TFilePreviewPanel::ModeItems() const {
    if (pictureMode_) return {};
    return {"No preview", "Readable preview", "Page layout preview", "Document properties"};
}

Byte& TFilePreviewPanel::ModeSetting() const {
    return dialog_.ForTemplates ? Options.Internal.TemplateDlgPreview : Options.Internal.OpenDlgPreview;
}

Integer TFilePreviewPanel::Mode() const { return std::min<Integer>(ModeSetting(), pmProperties); }

void TFilePreviewPanel::ModeChanged(Integer mode) {
    if (mode < pmNone || mode > pmProperties) return;
    if (mode != Mode()) valid_ = false;
    ModeSetting() = static_cast<Byte>(mode);
    // The next preview loads the file again.
    previewedName_.clear();
}

Integer TFilePreviewPanel::LoadFormat(Integer filterIndex) const {
    if (dialog_.ForTemplates) return fiDetect;
    if (dialog_.Kind == TFileDialogKind::fdSave) return SaveFilterIndexToFormat(filterIndex);
    // The entries after the formats detect it.
    return std::clamp<Integer>(filterIndex - 1, 0, fiDetect);
}

TFilePreviewView TFilePreviewPanel::Preview(const AnsiString& fileName, Integer filterIndex, Integer width,
                                            Integer height) {
    width = std::max<Integer>(width, 1);
    height = std::max<Integer>(height, 1);
    const bool exists = !fileName.empty() && FileExists(fileName);
    if ((!pictureMode_ && Mode() == pmNone) || fileName.empty()) {
        if (fileName != previewedName_) valid_ = false;
    } else if (fileName == previewedName_ && valid_ && exists &&
               (pictureMode_ || LoadFormat(filterIndex) == previewedFormat_)) {
        // The same file: the preview stays (a readable page is not
        // reflowed for a new width).
    } else if (pictureMode_) {
        PreviewPicture(exists ? fileName : AnsiString());
    } else {
        PreviewDocument(exists ? fileName : AnsiString(), LoadFormat(filterIndex), width, height);
    }
    previewedName_ = fileName;
    return View();
}

void TFilePreviewPanel::PreviewPicture(const AnsiString& fileName) {
    picture_.reset();
    valid_ = false;
    if (fileName.empty()) return;
    // The picture goes through the documents' picture reader, silently.
    TDoc scratch(true);
    TShape* shape = scratch.CreateShapeFromFile(fileName, pkDetect, cfSilent);
    if (shape == nullptr || shape->Graphic == nullptr) return;
    picture_ = shape->Graphic->GetBitmap();
    ++loadCount_;
    if (picture_ == nullptr || picture_->Width() <= 0 || picture_->Height() <= 0) {
        picture_.reset();
        return;
    }
    pictureFileSize_ = FileSizeText(fileName);
    valid_ = true;
}

void TFilePreviewPanel::PreviewDocument(const AnsiString& fileName, Integer format, Integer width, Integer height) {
    document_.reset();
    valid_ = false;
    previewedFormat_ = format;
    if (fileName.empty() || fileName.find_first_of("*?") != AnsiString::npos) return;
    // A desktop link shows what it points to; a link to a folder, or one
    // that cannot be read, shows nothing.
    const AnsiString file = DroppedFileName(fileName, false);
    if (file.empty() || DirectoryExists(file)) return;
    auto previewer = std::make_unique<TDocPreviewer>();
    bool loaded = false;
    {
        const TStatusMessageScope status;
        loaded = previewer->LoadDocument(file, format, Mode() == pmProperties, true);
    }
    ++loadCount_;
    if (!loaded) return;
    // Opening the file next does not ask for its password again.
    PreviewedFileName = file;
    PreviewedPassword = previewer->Document()->ObscuredPassword;
    document_ = std::move(previewer);
    valid_ = PrepareDocument(width, height);
    if (!valid_) document_.reset();
}

bool TFilePreviewPanel::PrepareDocument(Integer width, Integer height) {
    const Integer mode = Mode();
    if (mode == pmProperties) {
        // A new document holding the loaded one's properties as rows.
        const TDocProps props = document_->Document()->Props;
        if (!document_->LoadRtf(PropertiesRtf(props))) return false;
        document_->Document()->Props = props;
    }
    TDoc& doc = *document_->Document();
    const Integer inset = mode == pmProperties ? 3 : PageGapPixels;
    if (mode == pmPageLayout) {
        doc.ResetPagination();
        doc.PaginateAll();
        if (doc.Pages.Count() == 0) return false;
        // The zoom at which the first page fits whole, with a gap around.
        doc.SetZoomValues(100, zmPercent);
        doc.SetZoom(100);
        const TPage& first = *doc.Pages[0];
        const Integer w = std::max<Integer>(1, doc.TwipsToPixelsX(first.Width()));
        const Integer h = std::max<Integer>(1, doc.TwipsToPixelsY(first.Height()));
        const Integer zoom = std::clamp<Integer>(std::min(MulDiv(std::max<Integer>(width - 2 * PageGapPixels, 1), 100, w),
                                                          MulDiv(std::max<Integer>(height - 2 * PageGapPixels, 1), 100, h)),
                                                 MinZoom, 100);
        doc.SetZoomValues(zoom, zmWholePage);
        doc.SetZoom(zoom);
    } else {
        if (mode == pmReadable) FitPicturesToWidth(doc, std::max<Integer>(width - 2 * inset, 40));
        SetPreviewPages(doc, PixelsToTwipsAt100(std::max<Integer>(width - 2 * inset, 40)),
                        mode == pmProperties ? PixelsToTwipsAt100(7) : 0);
        doc.SetZoomValues(100, zmPercent);
        doc.SetZoom(100);
        doc.ResetPagination();
    }
    doc.PaginateAll();
    if (doc.Pages.Count() == 0) return false;
    pageTops_.clear();
    Integer y = mode == pmPageLayout ? PageGapPixels : 0;
    for (Integer i = 0; i < doc.Pages.Count(); ++i) {
        pageTops_.push_back(y);
        y += ShownPageHeight(doc, *doc.Pages[i], mode == pmPageLayout) + (mode == pmPageLayout ? PageGapPixels : 0);
    }
    contentHeight_ = y;
    return true;
}

TFilePreviewView TFilePreviewPanel::View() const {
    TFilePreviewView view;
    view.Valid = valid_ && (pictureMode_ || Mode() != pmNone);
    if (!view.Valid) return view;
    view.ButtonVisible = pictureMode_ || Mode() != pmProperties;
    view.ScrollBarVisible = !pictureMode_;
    view.ContentHeight = contentHeight_;
    if (pictureMode_ && picture_ != nullptr)
        view.Info = Format(" (%dx%d), %s", picture_->Width(), picture_->Height(), pictureFileSize_);
    return view;
}

void TFilePreviewPanel::Paint(TBitmap& bitmap, Integer offset) {
    HDC dc = bitmap.Canvas().Handle();
    const RECT all{0, 0, bitmap.Width(), bitmap.Height()};
    SetStretchBltMode(dc, HALFTONE);
    SetBkMode(dc, TRANSPARENT);
    if (pictureMode_) {
        qrv::FillSolid(dc, all, GetSysColor(COLOR_BTNFACE));
        if (picture_ == nullptr) return;
        const RECT r = FittedPictureRect(picture_->Width(), picture_->Height(), bitmap.Width(), bitmap.Height());
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture_->Canvas().Handle(), 0, 0,
                   picture_->Width(), picture_->Height(), SRCCOPY);
        return;
    }
    if (document_ == nullptr) return;
    TDoc& doc = *document_->Document();
    const bool pages = Mode() == pmPageLayout;
    qrv::FillSolid(dc, all, qrv::PaletteColor(pages ? 5 : 3));
    offset = std::clamp<Integer>(offset, 0, std::max<Integer>(0, contentHeight_ - bitmap.Height()));
    for (Integer i = 0; i < doc.Pages.Count() && i < static_cast<Integer>(pageTops_.size()); ++i) {
        const Integer top = pageTops_[static_cast<std::size_t>(i)] - offset;
        if (top >= bitmap.Height()) break;
        const TPage& page = *doc.Pages[i];
        const Integer w = doc.TwipsToPixelsX(page.Width());
        const Integer h = ShownPageHeight(doc, page, pages);
        if (top + h < 0) continue;
        const Integer left = pages ? std::max<Integer>(0, (bitmap.Width() - w) / 2) : (Mode() == pmProperties ? 3 : PageGapPixels);
        if (pages) {
            qrv::FillSolid(dc, RECT{left, top, left + w, top + h}, qrv::PaletteColor(3));
            qrv::FrameSolid(dc, RECT{left - 1, top - 1, left + w + 1, top + h + 1}, qrv::PaletteColor(6));
        }
        doc.PaintPage(dc, i, left, top);
    }
}

void TFilePreviewPanel::ShowFullPreview() {
    if (!valid_) return;
    if (pictureMode_) {
        if (picture_ != nullptr) ShowPicturePreview(*picture_);
        return;
    }
    if (Mode() == pmProperties || Mode() == pmNone) return;
    TDocPreviewer full;
    {
        const TStatusMessageScope status;
        if (!full.LoadDocument(DroppedFileName(previewedName_, false), previewedFormat_)) return;
    }
    TDoc& doc = *full.Document();
    doc.SetZoomValues(100, zmPercent);
    doc.SetZoom(100);
    doc.PaginateAll();
    ShowDocumentPreview(doc);
}
