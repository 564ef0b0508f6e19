// The print job (TPrintJob): plans the sheets, sends the papers, scales
// the document to the printer and prints the pages in the order of the
// chosen branch (duplex printer, single-sided, booklets, manual two-sided
// with one or several pages per sheet side).

#include "document/layout/printing/DocPrint.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/printing/PrintCommands.h"
#include "document/layout/printing/PrintDlg.h"
#include "document/layout/printing/TwoSidePrint.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/selection/SelectionCopy.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/tables/PaperSizes.h"
#include "pictures/ColorReduction.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {

// True while a TPrintDocState lives. PrintDocument and PrintEnvelopePages test it to turn down a
// second job during a running one.
bool PrintingNow = false;

// "Would you like to print the attached envelope(s) too?"
constexpr Byte EnvelopesQuestion = 18;
constexpr Word ResultYes = 6;

// Uses the current rounding mode, by default to the nearest with halves going to the even number:
// 2.5 gives 2 and 3.5 gives 4.
Integer Round(double v) { return static_cast<Integer>(std::nearbyint(v)); }

// The document's view and scale while it prints, put back on every way
// out.
class TPrintDocState {
public:
    // The values are saved in the initializer list, before the body changes anything. Two state
    // flags are pushed here, and the destructor pops exactly two, so the numbers must change
    // together.
    explicit TPrintDocState(TDoc& doc)
        : doc_(doc),
          zoom_(doc.ZoomPercent),
          layoutZoom_(doc.LayoutZoom),
          resolutionX_(doc.ZoomedResolutionX),
          resolutionY_(doc.ZoomedResolutionY),
          printing_(doc.Printing) {
        PrintingNow = true;
        doc_.PushStateFlagOn(sfNoWindowWork);
        doc_.PushStateFlagOn(sfPreviewSample);
        doc_.Printing = true;
        if (ColorManager != nullptr) ColorManager->UseDefaultPalette();
    }
    // The resolutions go back first, then the pixel metrics are recomputed from them, and only
    // then are the pages arranged and painted at screen scale. PrintingNow goes to false rather
    // than to an earlier value, so only one of these may live at a time. A document without a
    // window is not repainted.
    ~TPrintDocState() {
        if (ColorManager != nullptr) ColorManager->UseSchemePalette();
        doc_.Printing = printing_;
        doc_.ZoomPercent = zoom_;
        doc_.LayoutZoom = layoutZoom_;
        doc_.ZoomedResolutionX = resolutionX_;
        doc_.ZoomedResolutionY = resolutionY_;
        doc_.UpdateSectionPixelMetrics();
        doc_.PopStateFlags(2);
        PrintingNow = false;
        if (doc_.Window != nullptr) {
            doc_.ArrangePages();
            doc_.RepaintNow();
        }
    }
    TPrintDocState(const TPrintDocState&) = delete;
    TPrintDocState& operator=(const TPrintDocState&) = delete;

private:
    TDoc& doc_;
    Integer zoom_, layoutZoom_, resolutionX_, resolutionY_;
    bool printing_;
};

// Pages print whole: white space hidden between pages on the screen is
// shown for the job and hidden again afterwards.
class TWhiteSpaceShown {
public:
    // The toggle command can be unset. In that case hidden_ is false and neither end toggles,
    // which keeps the two calls paired.
    explicit TWhiteSpaceShown(TDoc& doc) : doc_(doc), hidden_(IsWhiteSpaceHidden(doc) && PrintCommands.ToggleWhiteSpace) {
        if (hidden_) PrintCommands.ToggleWhiteSpace(doc_);
    }
    ~TWhiteSpaceShown() {
        if (hidden_) PrintCommands.ToggleWhiteSpace(doc_);
    }
    TWhiteSpaceShown(const TWhiteSpaceShown&) = delete;
    TWhiteSpaceShown& operator=(const TWhiteSpaceShown&) = delete;

private:
    TDoc& doc_;
    bool hidden_;
};

// The progress bar of a job.
class TPrintProgress {
public:
    TPrintProgress(TDoc& doc, Integer maximum) : doc_(doc) { doc_.BeginProgress(maximum, "Printing..."); }
    ~TPrintProgress() { doc_.EndProgress(); }
    TPrintProgress(const TPrintProgress&) = delete;
    TPrintProgress& operator=(const TPrintProgress&) = delete;

private:
    TDoc& doc_;
};

// The papers of a job's printer, and the forms the job adds to it for
// sizes it does not have; those forms are deleted when the job ends.
class TPaperForms {
public:
    explicit TPaperForms(const AnsiString& printer) : printer_(printer) {}
    // Only forms that AddForm accepted are listed, so forms the printer already had stay where
    // they are.
    ~TPaperForms() {
        for (const AnsiString& form : added_) DeleteForm(printer_, form);
    }
    TPaperForms(const TPaperForms&) = delete;
    TPaperForms& operator=(const TPaperForms&) = delete;

    // The smallest paper of the printer that holds the sides (hundredths of
    // a centimetre, the short side first) within 1 mm; true when it has
    // the sides themselves. Without one, found is the sides asked for.
    bool FindPrinterPaper(Integer shortSide, Integer longSide, SIZE& found) const {
        // Compares x with the short side, so the printer's sizes are taken short side first. Among
        // those large enough the smallest sum of sides wins: for 2100 x 2970, a paper of 2970 x
        // 4200 gives way to one of 2100 x 2970, which is also exact. On equal sums the first one
        // stays.
        found = SIZE{shortSide, longSide};
        bool exact = false;
        Integer best = -1;
        for (const POINT& size : GetPrinterPaperSizes(printer_)) {
            if (size.x < shortSide - 10 || size.y < longSide - 10) continue;
            if (best >= 0 && size.x + size.y >= best) continue;
            best = size.x + size.y;
            found = SIZE{size.x, size.y};
            exact = std::abs(size.x - shortSide) <= 10 && std::abs(size.y - longSide) <= 10;
        }
        return exact;
    }
    // The name of the printer's form of the size (micrometres) within
    // 1 mm, else of a form added for it.
    AnsiString GetPaperFormName(Integer width, Integer height) {
        const std::vector<FORM_INFO> forms = EnumForms(printer_);
        for (std::size_t i = 1; i < forms.size(); ++i)
            if (std::abs(forms[i].Size.cx - width) < 1000 && std::abs(forms[i].Size.cy - height) < 1000)
                return forms[i].Name;
        // The size is part of the name, for example "_qrv_210000 x 297000". The name is returned
        // whether or not the form could be added, but only an added one is remembered for
        // deletion.
        const AnsiString name = "_qrv_" + std::to_string(width) + " x " + std::to_string(height);
        FORM_INFO form;
        form.Name = name;
        form.Size = SIZE{width, height};
        form.ImageableArea = RECT{0, 0, width, height};
        if (AddForm(printer_, form)) added_.push_back(name);
        return name;
    }

private:
    AnsiString printer_;
    std::vector<AnsiString> added_;
};

// The document scaled for a printer of the resolution (dots per inch):
// its zoom, layout scale and resolutions, at scale times its own size.
void ScaleForPrinter(TDoc& doc, Integer screenDpi, Integer dpiX, Integer dpiY, double scale) {
    // Both scales are whole percents of the screen resolution and at least 1. A 600 dpi printer on
    // a 96 dpi screen at scale 1 gives 625, and the resolutions come back to 600. The section
    // metrics are derived from these values, so their update comes last.
    const Integer zoom = std::max(1, Round(dpiY * scale * 100 / screenDpi));
    const Integer percent = std::max(1, Round(dpiX * scale * 100 / screenDpi));
    doc.ZoomPercent = zoom;
    doc.LayoutZoom = percent;
    doc.ZoomedResolutionX = screenDpi * percent / 100;
    doc.ZoomedResolutionY = MulDiv(screenDpi, zoom, 100);
    doc.UpdateSectionPixelMetrics();
}

// Sides in twips, with orientation 0 for portrait and 1 for landscape. The memberwise comparison
// decides whether the printer needs a new paper, or a page a new scale.
struct TPaperSize {
    Integer Width = 0;
    Integer Height = 0;
    Byte Orientation = 0;
    bool operator==(const TPaperSize&) const = default;
};

// Run plans the sheets and picks a branch. The branch decides only the order of the cells and
// hands them to PrintCell, which starts a sheet side with its first painted page and ends it when
// the side is full. Papers and scales are changed on the way, when a page differs from the one
// before.
class TPrintJob {
public:
    TPrintJob(TDoc& doc, const TPrintChoices& choices, HDC dc)
        : doc_(doc), c_(choices), dc_(dc), mode_(choices.Mode), papers_(choices.PrinterName) {}
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    TPrintResult Run();

private:
    // Sheet plan and margins (false: the user cancelled).
    bool PlanSheetLayout();
    void SetPrinterPaper(TPaperSize paper);
    TPaperSize PaperForPage(const TPageParams& params) const;
    TPaperSize ChosenPaper() const;
    Integer ChosenPaperCode() const;
    bool Rotated(const TPageParams& params) const;
    double FitScale(const TPageParams& params) const;
    void SetPrintScale(double scale);
    void ApplyPageScale(const TPageParams& params);
    void PrintPage(Integer pageIndex);
    void PaintRotated(Integer pageIndex, Integer x, Integer y, const TPageParams& params);
    void PrintCell(Integer position);
    void EndSheet();
    void DrawCutLines();
    void StartPrintDoc();
    void EndPrintDoc();
    void BlankPage();
    void PrintSide(const std::vector<Integer>& cells, Integer side);

    TPrintResult DuplexPrinterBranch();
    TPrintResult SingleSidedBranch();
    TPrintResult BookletBranch();
    TPrintResult ManualTwoSidedBranch();
    TPrintResult ManualTwoSidedNUpBranch();
    bool ShowStep(Integer sheets, Integer step);
    void Progress() { doc_.SetProgressPosition(counter_); }

    TDoc& doc_;
    TPrintChoices c_;
    HDC dc_;
    // Carried over from one paper to the next, so SetPrinterPaper has to clear the size fields of
    // the previous one.
    DEVMODE mode_;
    // Page indexes in the order they are to be printed. The branches and PrintCell work with
    // positions in this list, not with page indexes.
    std::vector<Integer> list_;
    // Pages on one side of a sheet.
    Integer n_ = 1;
    TSheetGrid grid_;
    Byte sheetOrientation_ = 0;
    Integer sheetWidth_ = 0;
    Integer sheetHeight_ = 0;
    // When every listed page is landscape the sheet is planned for landscape pages, and no page is
    // turned.
    bool allLandscape_ = false;
    bool docStarted_ = false;
    bool pageStarted_ = false;
    // Asks EndSheet for cut lines on the side being filled; EndSheet takes it back, so it must be
    // set anew for each side.
    bool cutPending_ = false;
    // Cells used so far, blank ones included. Its remainder by n_ is the next cell on the side, so
    // it drives both the placing of pages and the ending of sides, besides the progress bar.
    Integer counter_ = 0;
    TPaperSize current_;
    bool hasCurrent_ = false;
    // The sheet in device pixels, as the DC reports it after the last reset.
    SIZE physical_{};
    RECT unprintable_{};  // twips
    // A further shrink for the whole job, at most 1, that keeps the page contents out of the
    // margins the printer cannot reach.
    double extra_ = 1.0;
    // The page size fit_ was computed for, so a run of equal pages is scaled once.
    TPaperSize lastScale_;
    bool hasLastScale_ = false;
    double fit_ = 1.0;
    RECT sheetArea_{};
    Integer screenDpi_ = 96;
    Integer dpiX_ = 96;
    Integer dpiY_ = 96;
    // Destroyed after the destructor's body has run, so the added forms are deleted only when the
    // print document has been closed.
    TPaperForms papers_;
};

TPrintJob::~TPrintJob() {
    // A job left by an exception still closes its document.
    if (docStarted_) {
        if (pageStarted_) EndPage(dc_);
        EndDoc(dc_);
    }
}

// The scale, paper and grid must be known before a branch runs, and a cancelled plan returns
// before a print document is started.
TPrintResult TPrintJob::Run() {
    screenDpi_ = ScreenPixelsPerInch();
    // Resolutions are divisors later on, so they are never taken below 1.
    dpiX_ = std::max(GetDeviceCaps(dc_, LOGPIXELSX), 1);
    dpiY_ = std::max(GetDeviceCaps(dc_, LOGPIXELSY), 1);
    // PagesPerSheet is an index into the table, not a number of pages; an index out of range takes
    // the nearest entry.
    n_ = PagesPerSheetTable[static_cast<std::size_t>(std::clamp<Integer>(c_.PagesPerSheet, 0, PagesPerSheetCount - 1))].PagesPerSide;
    if (c_.Booklets) c_.TwoSided = true;
    // Uncollated copies repeat a page cell by cell, which would put the same page side by side on
    // a sheet with several cells, so these sheets are always collated.
    if (n_ > 1) c_.Collate = true;
    c_.Copies = std::max<Integer>(c_.Copies, 1);

    std::vector<Integer> ranges = c_.Ranges;
    if (ranges.empty()) {
        // Without given ranges the job covers the whole document except the envelope pages at its
        // end. With ten pages and two envelopes the range is 0 to 7.
        const Integer last = doc_.Pages.Count() - CountEnvelopePages(doc_) - 1;
        ranges = {0, last};
    }
    list_ = ExpandPageList(ranges, c_.Filter, c_.Reverse);
    counter_ = 0;
    if (!PlanSheetLayout()) return TPrintResult::Cancelled;

    Integer cells = static_cast<Integer>(list_.size());
    // A booklet fills cells that have no page, so the progress maximum is taken from the finished
    // sheet order and not from the page list.
    if (c_.TwoSided && c_.Booklets) cells = static_cast<Integer>(BookletSheetOrder(cells, c_.BookletSize, n_, grid_.Columns).size());
    TPrintProgress progress(doc_, c_.Copies * cells);
    // The order of the tests matters: a duplex printer takes everything but booklets, and
    // BookletBranch looks at the duplex answer itself.
    if (c_.Answers.Duplex == 1 && !(c_.TwoSided && c_.Booklets)) return DuplexPrinterBranch();
    if (!c_.TwoSided) return SingleSidedBranch();
    if (c_.Booklets) return BookletBranch();
    if (n_ == 1) return ManualTwoSidedBranch();
    return ManualTwoSidedNUpBranch();
}

// --- Sheets and paper ---------------------------------------------------------

TPaperSize TPrintJob::ChosenPaper() const {
    // PaperIndex counts from 1, as 0 means that no paper was chosen and the pages' own size is
    // used. Callers test for 0 first.
    const TPredefinedPageInfo& entry = PredefinedPages[static_cast<std::size_t>(std::clamp<Integer>(c_.PaperIndex - 1, 0, PredefinedPageCount - 1))];
    return TPaperSize{entry.Width, entry.Height, 0};
}

Integer TPrintJob::ChosenPaperCode() const {
    return PredefinedPages[static_cast<std::size_t>(std::clamp<Integer>(c_.PaperIndex - 1, 0, PredefinedPageCount - 1))].DmCode;
}

// Only a landscape page sharing sheets with portrait ones is turned.
bool TPrintJob::Rotated(const TPageParams& params) const { return n_ > 1 && params.Landscape != 0 && !allLandscape_; }

TPaperSize TPrintJob::PaperForPage(const TPageParams& params) const {
    // A page on a sheet of its own lies the way its sides do: a page wider
    // than it is tall goes on a landscape sheet even when its section does
    // not say landscape, so that no line runs off the sheet.
    const Byte wide = params.PageWidth > params.PageHeight ? 1 : 0;
    if (c_.PaperIndex == 0 && n_ == 1) return TPaperSize{params.PageWidth, params.PageHeight, wide};
    // Several pages share a sheet, so the size comes from the sheet plan and not from the page at
    // hand.
    if (c_.PaperIndex == 0) return TPaperSize{sheetWidth_, sheetHeight_, sheetOrientation_};
    TPaperSize paper = ChosenPaper();
    paper.Orientation = n_ == 1 ? wide : sheetOrientation_;
    return paper;
}

// Chooses the grid and the sheet for several pages per side, then tries every page on its paper to
// find out how much the job must shrink. The DC and the document's scale are changed during the
// trial, so this has to run before the first page is printed.
bool TPrintJob::PlanSheetLayout() {
    grid_ = TSheetGrid{1, 1};
    if (n_ > 1 && !list_.empty()) {
        allLandscape_ = std::all_of(list_.begin(), list_.end(), [&](Integer p) {
            const TSection* s = doc_.GetSectionOfPage(p);
            return s != nullptr && s->PageParams.Landscape != 0;
        });
        // The cell must hold the largest page in each direction, with landscape pages measured the
        // way they will lie once turned.
        Integer maxW = 0, maxH = 0;
        for (Integer p : list_) {
            const TSection* s = doc_.GetSectionOfPage(p);
            if (s == nullptr) continue;
            Integer w = s->PageParams.PageWidth, h = s->PageParams.PageHeight;
            if (s->PageParams.Landscape != 0 && !allLandscape_) std::swap(w, h);
            maxW = std::max(maxW, w);
            maxH = std::max(maxH, h);
        }
        Integer sheetW = 0, sheetH = 0;
        if (c_.PaperIndex == 0) {
            const TSection* first = doc_.GetSectionOfPage(list_.front());
            sheetW = first != nullptr ? first->PageParams.PageWidth : 11906;
            sheetH = first != nullptr ? first->PageParams.PageHeight : 16838;
        } else {
            sheetW = ChosenPaper().Width;
            sheetH = ChosenPaper().Height;
        }
        const TSheetChoice choice = ChooseSheetGrid(c_.PagesPerSheet, maxW, maxH, sheetW, sheetH);
        grid_ = choice.Grid;
        sheetOrientation_ = choice.Orientation;
        sheetWidth_ = choice.SheetWidth;
        sheetHeight_ = choice.SheetHeight;
    }
    extra_ = 1.0;
    // Forgets the current paper, so that the first SetPrinterPaper call really resets the DC.
    hasCurrent_ = false;
    Integer section = -1;
    // Goes backwards, so that section ends as the one of the earliest listed page that needs
    // shrinking, which the message names. The DC is then also left with the paper of the first
    // page that could be tried.
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
        if (*it >= doc_.Pages.Count()) continue;
        const TSection* s = doc_.GetSectionOfPage(*it);
        if (s == nullptr) continue;
        const TPageParams& pp = s->PageParams;
        SetPrinterPaper(PaperForPage(pp));
        const double f = FitScale(pp);
        // SetPrintScale multiplies by extra_; dividing by it here cancels that, so pages are
        // measured at plain fit even after an earlier page has lowered extra_.
        SetPrintScale(f / extra_);
        Integer pw = pp.PageWidth, ph = pp.PageHeight;
        if (Rotated(pp)) std::swap(pw, ph);
        // Half of what the page leaves free in its cell. This space already keeps the page away
        // from the sheet's edge, so it is taken off the unprintable margins below.
        const Integer slackX = doc_.TwipsToPixelsX(Round((current_.Width / f / grid_.Columns - pw) * 0.5));
        const Integer slackY = doc_.TwipsToPixelsY(Round((current_.Height / f / grid_.Rows - ph) * 0.5));
        // The unprintable margins in device pixels, less the page's slack
        // in its cell.
        const Integer bLeft = MulDiv(unprintable_.left, dpiX_, 1440) - slackX;
        const Integer bRight = MulDiv(unprintable_.right, dpiX_, 1440) - slackX;
        const Integer bTop = MulDiv(unprintable_.top, dpiY_, 1440) - slackY;
        const Integer bBottom = MulDiv(unprintable_.bottom, dpiY_, 1440) - slackY;
        const Integer cX = doc_.TwipsToPixelsX(Round(current_.Width / f));
        const Integer cY = doc_.TwipsToPixelsY(Round(current_.Height / f));
        // A header or footer stands nearer to the edge than the body text, so its distance is used
        // when there is one.
        const Integer top = pp.HeaderDistance > 0 ? pp.HeaderDistance : pp.TopMargin;
        const Integer bottom = pp.FooterDistance > 0 ? pp.FooterDistance : pp.BottomMargin;
        // The page's own distances on the sheet's left, top, right, bottom.
        Integer a[4] = {doc_.TwipsToPixelsX(pp.LeftMargin), doc_.TwipsToPixelsY(top), doc_.TwipsToPixelsX(pp.RightMargin),
                        doc_.TwipsToPixelsY(bottom)};
        // A turned page has its top on the sheet's left and its left side at the sheet's bottom,
        // so the four distances change places.
        if (Rotated(pp)) {
            const Integer left = a[0], right = a[2];
            a[0] = doc_.TwipsToPixelsX(top);
            a[2] = doc_.TwipsToPixelsX(bottom);
            a[3] = doc_.TwipsToPixelsY(left);
            a[1] = doc_.TwipsToPixelsY(right);
        }
        const Integer b[4] = {bLeft, bTop, bRight, bBottom};
        const Integer extent[4] = {cX, cY, cX, cY};
        // The shrunk sheet is centred, so a missing distance has to be gained on both sides. With
        // an extent of 5000, a page distance of 100 and an unprintable margin of 200, the factor
        // is (5000 + 200 - 400) / 5000 = 0.96, which frees 100 at each edge.
        double factor = 1.0;
        for (int side = 0; side < 4; ++side)
            if (b[side] > a[side] && extent[side] > 0)
                factor = std::min(factor, double(extent[side] + 2 * a[side] - 2 * b[side]) / extent[side]);
        if (factor < 1.0) {
            section = doc_.Sections.IndexOf(const_cast<TSection*>(s));
            // The smallest factor applies to the whole job, so that equal pages come out at one
            // size.
            extra_ = std::min(extra_, factor);
        }
    }
    // The message names a section only when each page has its own sheet size. Answer 2 cancels the
    // job, 6 keeps the shrink, and another answer prints at full size.
    if (extra_ < 1.0) {
        const bool own = c_.PaperIndex == 0 && n_ == 1;
        const Byte number = own ? 24 : 25;
        const AnsiString text = own ? Format(OptionalMessageTable[number].Text, section + 1) : AnsiString(OptionalMessageTable[number].Text);
        const Word answer = ShowOptionalMessageDlg(text, mtWarning, number);
        if (answer == 2) return false;
        if (answer != 6) extra_ = 1.0;
    }
    // The trial left the document at the scale of its last page and extra_ may have changed since,
    // so the first printed page must set its scale again.
    hasLastScale_ = false;
    return true;
}

// Puts the paper into the device mode, resets the DC with it and reads back the real sheet size
// and margins. FitScale and the placing of pages rely on current_, so this comes before them for
// each page.
void TPrintJob::SetPrinterPaper(TPaperSize paper) {
    if (c_.PaperIndex > 0 || n_ > 1) {
        // Turns the sides to match the orientation: portrait gets the short side as width,
        // landscape the long one. A single page on its own size is left as it is, since its
        // orientation was derived from its sides.
        const Integer small = std::min(paper.Width, paper.Height), large = std::max(paper.Width, paper.Height);
        paper.Width = paper.Orientation == 0 ? small : large;
        paper.Height = paper.Orientation == 0 ? large : small;
    }
    if (hasCurrent_ && paper == current_) return;
    const Integer shortTwips = std::min(paper.Width, paper.Height), longTwips = std::max(paper.Width, paper.Height);
    const Integer shortCm = TwipsToCmHundredths(shortTwips), longCm = TwipsToCmHundredths(longTwips);
    // The first attempt asks for the very size wanted. If the printer has no such paper and the DC
    // does not come within 5 twips of it, the second attempt takes the smallest paper that holds
    // it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SIZE size{};
        const bool exact = papers_.FindPrinterPaper(shortCm, longCm, size);
        mode_.Orientation = static_cast<short>(paper.Orientation + 1);
        if (attempt == 0 && !exact) size = SIZE{shortCm, longCm};
        mode_.Fields &= ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
        mode_.Fields |= DM_ORIENTATION | DM_DUPLEX;
        const Integer code = c_.PaperIndex == 0
                                 ? GetPaperSizeDmCode(CmHundredthsToTwips(size.cx), CmHundredthsToTwips(size.cy))
                                 : ChosenPaperCode();
        DEVMODE applied = mode_;
        // These two papers are set by their code. Other sizes go by form name, and the copy given
        // to the DC also carries the size fields, which mode_ itself does not keep for the margin
        // query below.
        if (code == DMPAPER_A4 || code == DMPAPER_LETTER) {
            mode_.PaperSize = static_cast<short>(code);
            mode_.Fields |= DM_PAPERSIZE;
            applied = mode_;
        } else {
            // The device mode holds the sides as short numbers, so larger values are cut to the
            // highest one that fits.
            mode_.PaperWidth = static_cast<short>(std::min<Integer>(size.cx, 32767));
            mode_.PaperLength = static_cast<short>(std::min<Integer>(size.cy, 32767));
            mode_.FormName = papers_.GetPaperFormName(size.cx * 100, size.cy * 100);
            mode_.Fields |= DM_FORMNAME;
            applied = mode_;
            applied.Fields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        }
        if (c_.Answers.Duplex == 1) {
            // Vertical duplex turns the sheet at its long edge. Binding 0 on a portrait sheet and
            // binding 1 on a landscape one need that; the other two combinations turn at the short
            // edge.
            const bool vertical = (c_.Answers.Binding == 0 && paper.Orientation == 0) || (c_.Answers.Binding == 1 && paper.Orientation == 1);
            mode_.Duplex = c_.TwoSided ? (vertical ? DMDUP_VERTICAL : DMDUP_HORIZONTAL) : DMDUP_SIMPLEX;
        } else if (c_.TwoSided) {
            // When the user turns the stack by hand, the printer must not join the sides itself,
            // whatever its settings say.
            mode_.Duplex = DMDUP_SIMPLEX;
        }
        // The copy was made before the duplex value was chosen, so the value is set there again.
        applied.Duplex = mode_.Duplex;
        ResetDC(dc_, applied);
        // Measured after the reset, as the driver may have picked another sheet than the one asked
        // for.
        physical_ = SIZE{GetDeviceCaps(dc_, PHYSICALWIDTH), GetDeviceCaps(dc_, PHYSICALHEIGHT)};
        const bool close = std::abs(MulDiv(physical_.cx, 1440, dpiX_) - paper.Width) < 5 &&
                           std::abs(MulDiv(physical_.cy, 1440, dpiY_) - paper.Height) < 5;
        if (attempt == 0 && (exact || close)) break;
    }
    // Without a printer name the margins stay zero, and the plan then finds no reason to shrink a
    // page.
    unprintable_ = RECT{};
    RECT thousandths{};
    if (!c_.PrinterName.empty() && GetPrinterMarginsThousandths(c_.PrinterName, mode_, thousandths))
        unprintable_ = RECT{InchHundredthsToTwips(thousandths.left / 10), InchHundredthsToTwips(thousandths.top / 10),
                            InchHundredthsToTwips(thousandths.right / 10), InchHundredthsToTwips(thousandths.bottom / 10)};
    current_ = paper;
    hasCurrent_ = true;
}

// --- Scale ----------------------------------------------------------------------

double TPrintJob::FitScale(const TPageParams& params) const {
    // The largest scale at which the page still fits its cell both ways; it can exceed 1 on a
    // bigger paper. For a sheet of 16838 x 11906 with two columns and a page of 11906 x 16838,
    // both ratios are about 0.707. Needs current_ and the grid to be set.
    double pw = params.PageWidth, ph = params.PageHeight;
    if (Rotated(params)) std::swap(pw, ph);
    return std::min(current_.Width / double(grid_.Columns) / std::max(pw, 1.0),
                    current_.Height / double(grid_.Rows) / std::max(ph, 1.0));
}

void TPrintJob::SetPrintScale(double scale) { ScaleForPrinter(doc_, screenDpi_, dpiX_, dpiY_, scale * extra_); }

void TPrintJob::ApplyPageScale(const TPageParams& params) {
    // The page's own sides and orientation decide its paper as well as its fit, so a page equal to
    // the last one can keep the scale.
    const TPaperSize size{params.PageWidth, params.PageHeight, params.Landscape};
    if (hasLastScale_ && size == lastScale_) return;
    lastScale_ = size;
    hasLastScale_ = true;
    fit_ = FitScale(params);
    SetPrintScale(fit_);
}

// --- Pages and sheets -------------------------------------------------------------

void TPrintJob::PrintPage(Integer pageIndex) {
    if (pageIndex < 0 || pageIndex >= doc_.Pages.Count()) return;
    const TPage* page = doc_.Pages[pageIndex];
    if (page->Section == nullptr) return;
    const TPageParams& pp = page->Section->PageParams;
    // The paper comes first because the fit is computed from it.
    SetPrinterPaper(PaperForPage(pp));
    ApplyPageScale(pp);
    const bool rotated = Rotated(pp);
    // The DC's origin is the corner of the printable area, so the offsets are taken off to measure
    // from the corner of the sheet.
    Integer x = -GetDeviceCaps(dc_, PHYSICALOFFSETX), y = -GetDeviceCaps(dc_, PHYSICALOFFSETY);
    if (c_.PaperIndex == 0 && n_ == 1 && current_.Orientation == 1 && doc_.TwipsToPixelsY(current_.Height) < physical_.cy)
        y += physical_.cy - doc_.TwipsToPixelsY(Round(current_.Height * extra_));
    const double s = fit_;
    // The document's twips to pixels conversion already includes the fit and the extra shrink.
    // Dividing the sheet by the fit first leaves its width in device pixels, reduced by extra_
    // alone.
    const Integer sw = doc_.TwipsToPixelsX(Round(current_.Width / s));
    const Integer sh = doc_.TwipsToPixelsY(Round(current_.Height / s));
    // Cells fill row by row: with four cells in two columns, a counter of 6 gives cell 2, which is
    // column 0 of row 1.
    const Integer cell = counter_ % n_;
    const Integer column = cell % grid_.Columns, row = cell / grid_.Columns;
    Integer pw = pp.PageWidth, ph = pp.PageHeight;
    if (rotated) std::swap(pw, ph);
    const Integer left = x, top = y;
    // The cell's corner plus half the space the page leaves in it. The corner is computed from the
    // whole sheet each time, so rounding does not add up across the columns.
    x += Round(double(sw) * column / grid_.Columns) + Round((double(sw) / grid_.Columns - doc_.TwipsToPixelsX(pw)) * 0.5);
    y += Round(double(sh) * row / grid_.Rows) + Round((double(sh) / grid_.Rows - doc_.TwipsToPixelsY(ph)) * 0.5);
    // Centres the shrunk sheet on the paper. On 5000 pixels with extra_ at 0.96 this is 100 on
    // each side, and it is zero without a shrink.
    const Integer dx = doc_.TwipsToPixelsX(Round(current_.Width / s / extra_ * (1 - extra_) * 0.5));
    const Integer dy = doc_.TwipsToPixelsY(Round(current_.Height / s / extra_ * (1 - extra_) * 0.5));
    sheetArea_ = RECT{left + dx, top + dy, left + dx + sw, top + dy + sh};
    x += dx;
    y += dy;
    // The page is started by the first cell that is painted and not in advance, after the paper
    // has been set on the DC.
    if (!pageStarted_) {
        StartPage(dc_);
        pageStarted_ = true;
        SetBkMode(dc_, TRANSPARENT);
    }
    if (rotated) PaintRotated(pageIndex, x, y, pp);
    else doc_.PaintPage(dc_, pageIndex, x, y);
    // Counted after painting, since the cell above was taken from the old value.
    ++counter_;
    if (counter_ % n_ == 0) EndSheet();
}

// Paints the page upright into a bitmap and copies it turned by 90 degrees. The caller has
// computed x and y with the sides already swapped.
void TPrintJob::PaintRotated(Integer pageIndex, Integer x, Integer y, const TPageParams& params) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(doc_.TwipsToPixelsX(params.PageWidth), doc_.TwipsToPixelsY(params.PageHeight));
    HDC dc = bitmap->Canvas().Handle();
    // The later copy overwrites the whole target area, so the bitmap needs a white ground wherever
    // the page paints nothing.
    RECT all{0, 0, bitmap->Width(), bitmap->Height()};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, all, white);
    DeleteObject(white);
    SetBkMode(dc, TRANSPARENT);
    doc_.PaintPage(dc, pageIndex, 0, 0);
    RotateBitmap90(bitmap);
    // Size and handle are read again after the turn, as width and height have changed places by
    // then.
    BitBlt(dc_, x, y, bitmap->Width(), bitmap->Height(), bitmap->Canvas().Handle(), 0, 0, SRCCOPY);
}

// Takes a position in list_. On sheets with several pages, a position outside the list leaves its
// cell empty but still counts it, so the following pages keep their places and a full side is
// ended.
void TPrintJob::PrintCell(Integer position) {
    if (n_ == 1) {
        if (position >= 0 && position < static_cast<Integer>(list_.size())) PrintPage(list_[static_cast<std::size_t>(position)]);
    } else if (position >= 0 && position < static_cast<Integer>(list_.size())) {
        PrintPage(list_[static_cast<std::size_t>(position)]);
    } else {
        ++counter_;
        if (counter_ % n_ == 0) EndSheet();
    }
    Progress();
}

void TPrintJob::DrawCutLines() {
    const RECT& a = sheetArea_;
    // A line is every third pixel inverted, which shows on light and dark ground alike. The right
    // and bottom ends are not included.
    auto dotH = [&](Integer y, Integer from, Integer to) {
        for (Integer x = from; x < to; ++x)
            if (x % 3 == 0) InvertRect(dc_, RECT{x, y, x + 1, y + 1});
    };
    auto dotV = [&](Integer x, Integer from, Integer to) {
        for (Integer y = from; y < to; ++y)
            if (y % 3 == 0) InvertRect(dc_, RECT{x, y, x + 1, y + 1});
    };
    // Vertical cuts fall between pairs of columns, because the two pages of a pair stay joined at
    // the fold. Four columns give one cut in the middle, and two columns need none.
    if (grid_.Columns > 3)
        for (Integer b = 1; b <= grid_.Columns / 2 - 1; ++b) dotV(a.left + b * Round(double(a.right - a.left) / grid_.Columns) * 2, a.top, a.bottom);
    for (Integer b = 1; b <= grid_.Rows - 1; ++b) dotH(a.top + b * Round(double(a.bottom - a.top) / grid_.Rows), a.left, a.right);
    // The sheet area can be smaller than the paper when a paper was chosen or the job was shrunk,
    // so its outline is marked too. Its right and bottom edges are exclusive, hence the minus 1.
    if (c_.PaperIndex > 0 || extra_ < 1.0) {
        dotH(a.top, a.left, a.right);
        dotV(a.left, a.top, a.bottom);
        dotV(a.right - 1, a.top, a.bottom);
        dotH(a.bottom - 1, a.left, a.right);
    }
}

void TPrintJob::EndSheet() {
    // The lines must be drawn while the page is still open. The request is dropped afterwards even
    // when nothing was drawn.
    if (c_.CutLines && cutPending_ && n_ > 2 && pageStarted_) DrawCutLines();
    cutPending_ = false;
    if (pageStarted_) EndPage(dc_);
    pageStarted_ = false;
}

void TPrintJob::StartPrintDoc() {
    DOCINFO info;
    const AnsiString& name = doc_.FileName;
    // The document's name in the print queue is the file name without its folders; a name without
    // a slash is used whole.
    info.DocName = name.substr(name.find_last_of('/') == AnsiString::npos ? 0 : name.find_last_of('/') + 1);
    info.Output = c_.OutputFile;
    StartDoc(dc_, info);
    docStarted_ = true;
}

void TPrintJob::EndPrintDoc() {
    if (!docStarted_) return;
    // A side that is only partly filled is still open at this point and has to be ended before the
    // document.
    if (pageStarted_) EndSheet();
    EndDoc(dc_);
    docStarted_ = false;
}

void TPrintJob::BlankPage() {
    // Goes straight to the printer without touching counter_ or pageStarted_, so it may only be
    // called between sheet sides.
    StartPage(dc_);
    EndPage(dc_);
}

void TPrintJob::PrintSide(const std::vector<Integer>& cells, Integer side) {
    // Side 2 with four cells takes entries 8 to 11. Entries past the end are passed on as blank
    // cells, so a short last side is still counted through and ended.
    for (Integer i = side * n_; i < side * n_ + n_; ++i)
        PrintCell(i < static_cast<Integer>(cells.size()) ? cells[static_cast<std::size_t>(i)] : BlankCell);
}

bool TPrintJob::ShowStep(Integer sheets, Integer step) {
    return ShowTwoSidedStep(c_.PrinterName, sheets, step, c_.Answers);
}

// --- Branches ---------------------------------------------------------------------

TPrintResult TPrintJob::DuplexPrinterBranch() {
    const Integer count = static_cast<Integer>(list_.size());
    StartPrintDoc();
    if (c_.Collate) {
        for (Integer copy = 0; copy < c_.Copies; ++copy) {
            // Each copy is a document of its own, so the printer starts
            // every copy on a new sheet.
            if (copy > 0) {
                EndPrintDoc();
                StartPrintDoc();
            }
            for (Integer i = 0; i < count; ++i) PrintCell(i);
        }
    } else {
        for (Integer i = 0; i < count; ++i)
            for (Integer copy = 0; copy < c_.Copies; ++copy) PrintCell(i);
    }
    EndPrintDoc();
    return TPrintResult::Printed;
}

// Sends all copies in one print document. Two copies of two pages go out as 0 1 0 1 when collated
// and as 0 0 1 1 otherwise.
TPrintResult TPrintJob::SingleSidedBranch() {
    const Integer count = static_cast<Integer>(list_.size());
    StartPrintDoc();
    if (c_.Collate) {
        for (Integer copy = 0; copy < c_.Copies; ++copy)
            for (Integer i = 0; i < count; ++i) PrintCell(i);
    } else {
        for (Integer i = 0; i < count; ++i)
            for (Integer copy = 0; copy < c_.Copies; ++copy) PrintCell(i);
    }
    EndPrintDoc();
    return TPrintResult::Printed;
}

TPrintResult TPrintJob::BookletBranch() {
    // Pages of a booklet lie in pairs across the fold, so an odd number of columns cannot be used.
    // The check comes before a print document is started.
    if (grid_.Columns % 2 != 0) {
        ShowInfoMessage(
            "Sorry but Landscape mode documents cannot be printed as booklets.\r\rTo print this document as a booklet, "
            "please change its orientation to Portrait.\rIf this document already has Portrait page orientation, please "
            "try to print again with a different number of pages per sheet side.");
        return TPrintResult::Refused;
    }
    const Integer count = static_cast<Integer>(list_.size());
    const std::vector<Integer> cells = BookletSheetOrder(count, c_.BookletSize, n_, grid_.Columns);
    const Integer total = static_cast<Integer>(cells.size());
    if (c_.Answers.Duplex == 1) {
        StartPrintDoc();
        for (Integer copy = 0; copy < c_.Copies; ++copy)
            for (Integer j = 0; j < total; ++j) {
                // Cut lines go on the fronts of the sheets.
                cutPending_ = (j / n_) % 2 == 0;
                PrintCell(cells[static_cast<std::size_t>(j)]);
            }
        EndPrintDoc();
        return TPrintResult::Printed;
    }
    if (count == 1) {
        StartPrintDoc();
        for (Integer copy = 0; copy < c_.Copies; ++copy) {
            // A one-page booklet shows its page in the second cell.
            ++counter_;
            PrintCell(0);
        }
        EndPrintDoc();
        return TPrintResult::Printed;
    }
    // A sheet has two sides of n_ cells. Sixteen cells at two per side are eight sides and four
    // sheets, times the copies.
    const Integer sides = total / n_;
    const Integer sheets = total / (2 * n_) * c_.Copies;
    for (Integer pass = 0; pass < 2; ++pass) {
        // The step dialog comes before each pass, so that the user can load or turn the paper.
        // Stopping before the second pass still counts as printed, because the first one has
        // already gone out.
        if (!ShowStep(sheets, pass)) return pass == 0 ? TPrintResult::Cancelled : TPrintResult::Printed;
        StartPrintDoc();
        for (Integer copy = 0; copy < c_.Copies; ++copy)
            for (Integer side : TwoSidedPassSides(sides, c_.Answers.FaceCode, pass)) {
                cutPending_ = true;
                PrintSide(cells, side);
            }
        EndPrintDoc();
    }
    return TPrintResult::Printed;
}

// Prints in two passes with one page per side, so positions in the list and sheet sides are the
// same thing. A single page has no back and needs no steps.
TPrintResult TPrintJob::ManualTwoSidedBranch() {
    const Integer count = static_cast<Integer>(list_.size());
    if (count == 1) {
        StartPrintDoc();
        for (Integer copy = 0; copy < c_.Copies; ++copy) PrintCell(0);
        EndPrintDoc();
        return TPrintResult::Printed;
    }
    // Five pages need three sheets, so two copies announce six.
    const Integer sheets = (count + 1) / 2 * c_.Copies;
    const bool blankBefore = BlankBeforeFirstPass(c_.Answers.FaceCode);
    const bool odd = count % 2 != 0;
    for (Integer pass = 0; pass < 2; ++pass) {
        if (!ShowStep(sheets, pass)) return pass == 0 ? TPrintResult::Cancelled : TPrintResult::Printed;
        StartPrintDoc();
        const std::vector<Integer> positions = TwoSidedPassSides(count, c_.Answers.FaceCode, pass);
        // With an odd number of pages one sheet side has no page. The first pass sends a blank
        // page for it, before or after the others depending on how the printer stacks its output.
        const bool blank = pass == 0 && odd;
        // Collated copies repeat the whole pass, uncollated ones repeat each page within it. Blank
        // pages follow the same rule, which gives each copy its own.
        const Integer runs = c_.Collate ? c_.Copies : 1;
        const Integer repeats = c_.Collate ? 1 : c_.Copies;
        for (Integer run = 0; run < runs; ++run) {
            if (blank && blankBefore)
                for (Integer r = 0; r < repeats; ++r) BlankPage();
            for (Integer position : positions)
                for (Integer r = 0; r < repeats; ++r) PrintCell(position);
            if (blank && !blankBefore)
                for (Integer r = 0; r < repeats; ++r) BlankPage();
        }
        EndPrintDoc();
    }
    return TPrintResult::Printed;
}

TPrintResult TPrintJob::ManualTwoSidedNUpBranch() {
    const Integer count = static_cast<Integer>(list_.size());
    // Everything fits on one side, so no sheet has to be turned.
    if (count <= n_) {
        StartPrintDoc();
        for (Integer copy = 0; copy < c_.Copies; ++copy)
            for (Integer i = 0; i < count; ++i) PrintCell(i);
        EndPrintDoc();
        return TPrintResult::Printed;
    }
    // Ten pages at four per side give three sides and two sheets. The remainder by eight is 2,
    // which does not get past a front, so the last sheet has an empty back and blankBack is true.
    const Integer sides = (count + n_ - 1) / n_;
    const Integer rest = count % (2 * n_);
    const bool blankBack = rest >= 1 && rest <= n_;
    const Integer sheets = (count + 2 * n_ - 1) / (2 * n_) * c_.Copies;
    const bool blankBefore = BlankBeforeFirstPass(c_.Answers.FaceCode);
    // Full sides in reading order. With ten pages the list has twelve entries, and the last two
    // lie past the page list, where PrintCell leaves the cells empty.
    std::vector<Integer> cells(static_cast<std::size_t>(sides * n_));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<Integer>(i);
    for (Integer pass = 0; pass < 2; ++pass) {
        if (!ShowStep(sheets, pass)) return pass == 0 ? TPrintResult::Cancelled : TPrintResult::Printed;
        StartPrintDoc();
        for (Integer copy = 0; copy < c_.Copies; ++copy) {
            // One blank page for each copy is enough, as jobs with several pages per side are
            // always collated.
            if (pass == 0 && blankBack && blankBefore) BlankPage();
            for (Integer side : TwoSidedPassSides(sides, c_.Answers.FaceCode, pass)) PrintSide(cells, side);
            if (pass == 0 && blankBack && !blankBefore) BlankPage();
        }
        EndPrintDoc();
    }
    return TPrintResult::Printed;
}

// An envelope job: the envelope pages of a document, each on the paper
// that the printer has for its size, turned the way the envelope feed
// method asks and placed on the sheet where that method lays it.
class TEnvelopeJob {
public:
    TEnvelopeJob(TDoc& doc, const TPrintChoices& choices, HDC dc)
        : doc_(doc), c_(choices), dc_(dc), mode_(choices.Mode), papers_(choices.PrinterName) {}
    // Closes a document left open by an exception. The forms in papers_ are deleted after this
    // body has run.
    ~TEnvelopeJob() {
        if (started_) EndDoc(dc_);
    }
    TEnvelopeJob(const TEnvelopeJob&) = delete;
    TEnvelopeJob& operator=(const TEnvelopeJob&) = delete;

    TPrintResult Run(Integer first, Integer last);

private:
    void SetEnvelopePaper(const TPageParams& params);
    void PrintEnvelopePage(Integer pageIndex);

    TDoc& doc_;
    TPrintChoices c_;
    HDC dc_;
    DEVMODE mode_;
    TPaperForms papers_;
    bool started_ = false;
    // The envelope size the sheet was last chosen for (none yet: 0 x 0).
    Integer paperWidth_ = 0;
    Integer paperHeight_ = 0;
    SIZE physical_{};
    Integer screenDpi_ = 96;
};

TPrintResult TEnvelopeJob::Run(Integer first, Integer last) {
    screenDpi_ = ScreenPixelsPerInch();
    DOCINFO info;
    info.DocName = "Quorvane - Envelopes";
    info.Output = c_.OutputFile;
    StartDoc(dc_, info);
    started_ = true;
    const Integer copies = std::max<Integer>(c_.Copies, 1);
    if (c_.Collate) {
        for (Integer copy = 0; copy < copies; ++copy)
            for (Integer page = first; page <= last; ++page) PrintEnvelopePage(page);
    } else {
        for (Integer page = first; page <= last; ++page)
            for (Integer copy = 0; copy < copies; ++copy) PrintEnvelopePage(page);
    }
    // Cleared before the call, so that the destructor does not end the document a second time if
    // EndDoc throws.
    started_ = false;
    EndDoc(dc_);
    return TPrintResult::Printed;
}

void TEnvelopeJob::SetEnvelopePaper(const TPageParams& params) {
    const Integer shortCm = TwipsToCmHundredths(std::min(params.PageWidth, params.PageHeight));
    const Integer longCm = TwipsToCmHundredths(std::max(params.PageWidth, params.PageHeight));
    SIZE paper{};
    // The result is not needed: paper holds either the smallest one that fits or the size asked
    // for.
    papers_.FindPrinterPaper(shortCm, longCm, paper);
    mode_.Fields &= ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    mode_.Fields |= DM_ORIENTATION;
    // The feed method decides how the sheet lies, whatever the page's own
    // orientation.
    mode_.Orientation = Options.Internal.Envelopes.FeedMethod >= 3 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const Integer code = GetPaperSizeDmCode(CmHundredthsToTwips(paper.cx), CmHundredthsToTwips(paper.cy));
    if (code == DMPAPER_A4 || code == DMPAPER_LETTER) {
        mode_.PaperSize = static_cast<short>(code);
        mode_.Fields |= DM_PAPERSIZE;
        ResetDC(dc_, mode_);
    } else {
        mode_.PaperWidth = static_cast<short>(std::min<Integer>(paper.cx, 32767));
        mode_.PaperLength = static_cast<short>(std::min<Integer>(paper.cy, 32767));
        // The form name field of a device mode has room for 31 characters and a terminator.
        mode_.FormName = papers_.GetPaperFormName(paper.cx * 100, paper.cy * 100).substr(0, 31);
        mode_.Fields |= DM_FORMNAME | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        ResetDC(dc_, mode_);
    }
    // Sheet size and resolutions are read after the reset, when they belong to the new paper. The
    // scale is 1, as envelopes are printed at their own size.
    physical_ = SIZE{GetDeviceCaps(dc_, PHYSICALWIDTH), GetDeviceCaps(dc_, PHYSICALHEIGHT)};
    ScaleForPrinter(doc_, screenDpi_, std::max(GetDeviceCaps(dc_, LOGPIXELSX), 1), std::max(GetDeviceCaps(dc_, LOGPIXELSY), 1),
                    1.0);
}

void TEnvelopeJob::PrintEnvelopePage(Integer pageIndex) {
    if (pageIndex < 0 || pageIndex >= doc_.Pages.Count()) return;
    const TSection* section = doc_.GetSectionOfPage(pageIndex);
    if (section == nullptr) return;
    const TPageParams& params = section->PageParams;
    // Envelopes of the same size in a row share one setup. The stored size starts at 0 x 0, so the
    // first page with a real size sets the paper.
    if (params.PageWidth != paperWidth_ || params.PageHeight != paperHeight_) {
        SetEnvelopePaper(params);
        paperWidth_ = params.PageWidth;
        paperHeight_ = params.PageHeight;
    }
    const TEnvelopeOptions& options = Options.Internal.Envelopes;
    // The envelope's size in pixels is right only once SetEnvelopePaper has scaled the document
    // for the printer, so the placement is computed after it.
    const POINT at = EnvelopePlacement(options.FeedMethod, options.FeedFace, physical_,
                                       SIZE{doc_.TwipsToPixelsX(params.PageWidth), doc_.TwipsToPixelsY(params.PageHeight)});
    StartPage(dc_);
    SetBkMode(dc_, TRANSPARENT);
    // The placement counts from the corner of the sheet and the DC from the corner of its
    // printable area, hence the offsets.
    doc_.PaintPage(dc_, pageIndex, at.x - GetDeviceCaps(dc_, PHYSICALOFFSETX), at.y - GetDeviceCaps(dc_, PHYSICALOFFSETY));
    EndPage(dc_);
}

// The min-margins cache of the default printer.
struct TCachedMinMargins {
    Integer Width;
    Integer Height;
    Byte Orientation;
    RECT Margins;
};

// Runs a job on the document in the print layout, laid out whole with its
// white space shown and its printing state kept for the job, and gives the
// view back afterwards.
template <class Run>
TPrintResult RunInPrintLayout(TDoc& doc, Run&& run) {
    const Byte viewMode = doc.ViewMode;
    if (viewMode != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
    TPrintResult result;
    {
        // The order in this block matters: white space is shown before the pages are laid out, and
        // the layout is done before the state object starts changing the view. The inner scope
        // puts both back, in reverse order, before the view mode changes.
        TWhiteSpaceShown whole(doc);
        doc.PaginateAll();
        TPrintDocState state(doc);
        result = run();
    }
    if (viewMode != vmPrintLayout) doc.SetViewMode(viewMode);
    return result;
}

}  // namespace

bool IsPrintingInProgress() { return PrintingNow; }

Integer CountEnvelopePages(TDoc& doc) {
    const TStyleList* styles = doc.Styles.get();
    if (styles == nullptr) return 0;
    const Integer address = styles->IndexOfBuiltIn(bsEnvelopeAddress);
    const Integer ret = styles->IndexOfBuiltIn(bsEnvelopeReturn);
    if (address < 0 && ret < 0) return 0;
    Integer count = 0;
    // Counts back from the last page and stops at the first one without envelope text, so an
    // envelope in the middle of the document is not counted. Page 0 is never taken for an
    // envelope.
    for (Integer page = doc.Pages.Count() - 1; page >= 1; --page) {
        const std::unique_ptr<TLineList> lines = doc.Pages[page]->CollectLines(BodyAreas);
        bool envelope = false;
        for (Integer i = 0; lines && i < lines->Count() && !envelope; ++i) {
            const TPar* par = (*lines)[i]->Par;
            const Integer style = par != nullptr ? static_cast<Integer>(par->Format[psStyle]) : -1;
            // A style missing from the list has index -1, and the test for zero or more keeps it
            // from matching a line without a paragraph.
            envelope = style >= 0 && (style == address || style == ret);
        }
        if (!envelope) break;
        ++count;
    }
    return count;
}

TPrintResult RunPrintJob(TDoc& doc, const TPrintChoices& choices, HDC dc) {
    if (dc == 0 || !IsPrinterDC(dc)) return TPrintResult::NoPrinter;
    return RunInPrintLayout(doc, [&] {
        // The job is destroyed before the function returns, so its print document is closed while
        // the document is still in its printing state. The DC stays with the caller.
        TPrintJob job(doc, choices, dc);
        return job.Run();
    });
}

bool PrintDocumentToPdf(TDoc& doc, const AnsiString& fileName, Integer dpi) {
    HDC dc = CreatePdfDC(fileName, dpi, nullptr);
    if (dc == 0) return false;
    TPrintChoices choices;
    choices.OutputFile = fileName;
    const TPrintResult result = RunPrintJob(doc, choices, dc);
    // The count is read from the DC, so it must be taken before the DC is deleted.
    const bool written = result == TPrintResult::Printed && SpooledDocumentCount(dc) > 0;
    DeleteDC(dc);
    return written;
}

namespace {

// The DC of a job: the chosen printer's, else one writing the output
// file; 0 (told to the user) when there is neither.
HDC CreateJobDC(const TPrintChoices& choices) {
    DEVMODE mode = choices.Mode;
    // A named printer goes first even when an output file is given too. The device mode is a local
    // copy, so loading the printer's defaults does not change the caller's choices.
    HDC dc = 0;
    if (!choices.PrinterName.empty()) {
        // The settings chosen for this printer, else its defaults.
        if (mode.DeviceName == choices.PrinterName || GetPrinterDefaultDevMode(choices.PrinterName, mode))
            dc = CreatePrinterDC(choices.PrinterName, &mode);
    } else if (!choices.OutputFile.empty()) {
        dc = CreatePdfDC(choices.OutputFile, 600, &mode);
    }
    if (dc == 0) ShowErrorMessage("Cannot initialize printer.");
    return dc;
}

// With "Update fields on print" on, the fields of the main text get their
// results as of now (a date field today's date) before the pages go out.
void UpdateFieldsForPrint(TDoc& doc) {
    // Fields outside the main text, such as those in headers, are not covered by the range passed
    // on here.
    if ((Options.General.Flags & gfUpdateFieldsOnPrint) == 0) return;
    TDocRange main;
    doc.GetMainTextRange(main);
    doc.UpdateAllFields(nullptr, &main);
}

// Tells the user when the output file of a finished job was not written;
// false then.
bool CheckOutputWritten(HDC dc, const TPrintChoices& choices, TPrintResult result) {
    if (result != TPrintResult::Printed || choices.OutputFile.empty() || SpooledDocumentCount(dc) > 0) return true;
    ShowErrorMessage(Format("The document could not be printed to \"%s\".", choices.OutputFile.c_str()));
    return false;
}

}  // namespace

TPrintResult PrintWithChoices(TDoc& doc, const TPrintChoices& choices) {
    // Created first, so that a missing printer leaves the print time and the fields as they were.
    HDC dc = CreateJobDC(choices);
    if (dc == 0) return TPrintResult::NoPrinter;
    // A selection prints from a copy of it; the document itself is not
    // printed, so its "last printed" time stays.
    std::unique_ptr<TDoc> copy;
    TDoc* printed = &doc;
    if (choices.Selection && doc.HasSelection()) {
        copy = CopySelectionToDoc(doc);
        if (copy != nullptr) printed = copy.get();
    } else {
        // Set before the fields are updated, so that a print date shows this job and not the one
        // before.
        doc.Props.PrintTime = Now();
    }
    UpdateFieldsForPrint(*printed);
    // A print date in a header or footer shows the time just set.
    if (printed == &doc && doc.HeaderFootersHaveFields(TFieldTypeSet{ftPRINTDATE})) {
        doc.SetFlag(sfPageFieldsStale, true);
        doc.RefreshPageDependentFields(0xFFFFFFFF);
    }
    const TPrintResult result = RunPrintJob(*printed, choices, dc);
    // A file that could not be written is not reported as printed.
    const bool written = CheckOutputWritten(dc, choices, result);
    DeleteDC(dc);
    return written ? result : TPrintResult::NoPrinter;
}

POINT EnvelopePlacement(Byte feedMethod, bool faceUp, SIZE physical, SIZE envelope) {
    // The space left beside and below the envelope. On a sheet of 5000 x 7000 with an envelope of
    // 2600 x 5400 it is 2400 and 1600, so method 1 puts it at x 1200 and method 4 at y 800. The
    // result counts from the corner of the sheet.
    const Integer right = physical.cx - envelope.cx, bottom = physical.cy - envelope.cy;
    switch (feedMethod) {
        case 0: return POINT{0, 0};
        case 1: return POINT{right / 2, 0};
        case 2: return POINT{right, 0};
        // Methods 3 and above lay the envelope along the left edge. Which end it is moved to
        // depends on the face, with method 3 and the default case being mirror images of each
        // other.
        case 3: return POINT{0, faceUp ? bottom : 0};
        case 4: return POINT{0, bottom / 2};
        default: return POINT{0, faceUp ? 0 : bottom};
    }
}

TPrintResult PrintEnvelopePages(TDoc& doc, Integer first, Integer last, const TPrintChoices& choices) {
    if (PrintingNow) return TPrintResult::Refused;
    HDC dc = CreateJobDC(choices);
    if (dc == 0) return TPrintResult::NoPrinter;
    const TPrintResult result = RunInPrintLayout(doc, [&] {
        TEnvelopeJob job(doc, choices, dc);
        // The last page is limited here, inside the call, because the page count is settled only
        // after the pagination done by RunInPrintLayout.
        return job.Run(first, std::min(last, doc.Pages.Count() - 1));
    });
    const bool written = CheckOutputWritten(dc, choices, result);
    DeleteDC(dc);
    return written ? result : TPrintResult::NoPrinter;
}

void PrintDocument(TDoc& doc) {
    if (PrintingNow) return;
    const Byte viewMode = doc.ViewMode;
    // The dialog, the page count and the search for envelopes all need the print layout, so it
    // stays on until the job is over, and RunInPrintLayout finds nothing to switch.
    if (viewMode != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
    // The dialog counts the pages the updated fields give.
    UpdateFieldsForPrint(doc);
    doc.PaginateAll();
    TStringList answers;
    LoadDuplexAnswerList(Options.Print.PrnDuplexInfo, answers);
    TPrintChoices choices;
    bool go = true;
    if (HasSwitch(swPrintTo)) {
        // The printer named on the command line, without a dialog: one
        // copy, single-sided.
        choices.PrinterName = ParamStr(3);
        choices.Collate = (Options.Print.Flags & 1) != 0;
    } else {
        go = RunPrintDialog(doc, answers, choices);
    }
    // Envelopes attached to the document are left out of the job and
    // offered afterwards in the Envelopes dialog, which finds them
    // selected.
    Integer envelopeStart = -1;
    // Envelopes are offered only after the whole document was printed, not after a selection, a
    // cancelled dialog or a failed job.
    if (go && PrintWithChoices(doc, choices) == TPrintResult::Printed && !choices.Selection) {
        const Integer envelopes = CountEnvelopePages(doc);
        const TLine* line = envelopes > 0 ? doc.Pages[doc.Pages.Count() - envelopes]->GetFirstLine(BodyAreas) : nullptr;
        // The paragraph index is kept rather than the line, since switching the view back may
        // rebuild the lines.
        if (line != nullptr && line->Par != nullptr) envelopeStart = line->Par->Index;
    }
    if (viewMode != vmPrintLayout) doc.SetViewMode(viewMode);
    if (envelopeStart < 0 ||
        ShowOptionalMessageDlg(OptionalMessageTable[EnvelopesQuestion].Text, mtConfirmation, EnvelopesQuestion) != ResultYes)
        return;
    TDocRange main;
    doc.GetMainTextRange(main);
    // From the first envelope paragraph to the end of the main text, where the attached envelopes
    // stand.
    doc.Select(envelopeStart, 0, main.End.Par, main.End.Offset, slNoUIUpdate);
    if (PrintCommands.Envelopes) PrintCommands.Envelopes(doc);
    // Read again because the envelope command may have changed the text. The caret goes one place
    // before the end, but not below 0.
    doc.GetMainTextRange(main);
    doc.Deselect(slNoUIUpdate);
    doc.SetCaretAt(main.End.Par, std::max<Integer>(main.End.Offset - 1, 0), -1, 0);
}

RECT GetPrinterMinMargins(const AnsiString& printer, Integer width, Integer height, Byte orientation) {
    static AnsiString cachedPrinter = "?";
    static std::vector<TCachedMinMargins> cache;
    const AnsiString name = printer.empty() ? GetDefaultPrinterName() : printer;
    if (name.empty()) return RECT{};
    const bool defaultPrinter = printer.empty();
    // Only requests for the default printer, made with an empty name, use the cache. It serves one
    // printer at a time and is searched from the newest entry.
    if (defaultPrinter && name == cachedPrinter)
        for (auto it = cache.rbegin(); it != cache.rend(); ++it)
            if (it->Width == width && it->Height == height && it->Orientation == orientation) return it->Margins;
    DEVMODE mode;
    if (!GetPrinterDefaultDevMode(name, mode)) return RECT{};
    // Orientation is 0 or 1 here and 1 or 2 in a device mode. The sides are given short side first
    // whatever the orientation, which is told by this field alone.
    mode.Orientation = static_cast<short>(orientation + 1);
    mode.Fields &= ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    mode.PaperWidth = static_cast<short>(TwipsToCmHundredths(std::min(width, height)));
    mode.PaperLength = static_cast<short>(TwipsToCmHundredths(std::max(width, height)));
    mode.Fields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    RECT t{};
    RECT margins{};
    // The margins come in thousandths of an inch and are cut to hundredths before the conversion
    // to twips. If the printer does not give them, the result is a rectangle of zeros.
    if (GetPrinterMarginsThousandths(name, mode, t))
        margins = RECT{InchHundredthsToTwips(t.left / 10), InchHundredthsToTwips(t.top / 10), InchHundredthsToTwips(t.right / 10),
                       InchHundredthsToTwips(t.bottom / 10)};
    if (defaultPrinter) {
        // A changed default printer makes the stored margins useless, so they are dropped before
        // the first entry for the new one.
        if (name != cachedPrinter) {
            cache.clear();
            cachedPrinter = name;
        }
        cache.push_back(TCachedMinMargins{width, height, orientation, margins});
    }
    return margins;
}
