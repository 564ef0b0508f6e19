#pragma once
// TSection: one section of a document: its column layout, page parameters,
// header/footer objects and note settings.
//
// A document owns its sections in text order; the section-break tag that
// ends a section's last paragraph carries the section's object handle. The
// format records are copied and exchanged as a whole by the editing
// operations.

#include "document/model/DocObject.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;

constexpr int MaxSectionColumns = 64;

// Kinds of section break (how the next section starts).
enum : Integer {
    sbContinuous = 0,
    sbNewPage = 1,
    sbEvenPage = 2,
    sbOddPage = 3,
};

// One text column, in twips: Width and SpaceAfter are stored; Start (from
// the text area's left) and the two edges (the column with half of the
// gaps beside it) are filled by the column geometry of the layout.
struct TColumnRecord {
    Integer Start = 0;
    Integer Width = 0;
    Integer SpaceAfter = 0;
    Integer LeftEdge = 0;
    Integer RightEdge = 0;
    friend bool operator==(const TColumnRecord&, const TColumnRecord&) = default;
};

struct TSectionFormat {
    Integer BreakKind = 0;      // sbContinuous .. sbOddPage: ends this section
    Integer ColumnCount = 0;
    Integer EqualColumns = 0;   // 1: all columns have equal width
    Integer ColumnSpacing = 0;  // between equal columns, twips
    TColumnRecord Columns[MaxSectionColumns];
    Integer LineBetween = 0;    // 1: a line between columns
    friend bool operator==(const TSectionFormat&, const TSectionFormat&) = default;
};

// Line numbering restarts.
enum : Byte {
    lnRestartEachPage = 0,
    lnRestartEachSection = 1,
    lnContinuous = 2,
};

// Page parameters in twips. The text height and the pixel forms are derived
// from the twips values whenever the zoom or the sections change; the text
// width is page width minus both margins.
struct TPageParams {
    Integer PageWidth = 0;
    Integer PageHeight = 0;
    Byte Landscape = 0;
    Integer TextHeightPixels = 0;  // at 100 %
    Integer LeftMargin = 0;
    Integer RightMargin = 0;
    Integer TopMargin = 0;
    Integer BottomMargin = 0;
    Integer HeaderDistance = 0;    // from the page edge
    Integer FooterDistance = 0;
    Byte MirrorMargins = 0;
    Byte DifferentOddEven = 0;     // different headers and footers on odd and even pages
    Byte DifferentFirstPage = 0;
    Byte NoEndnotes = 0;
    // Screen pixels at 100 %.
    Integer PixelPageWidth = 0;
    Integer PixelPageHeight = 0;
    Integer PixelLeftMargin = 0;
    Integer PixelRightMargin = 0;
    Integer PixelTopMargin = 0;
    Integer PixelBottomMargin = 0;
    // Zoomed pixels.
    Integer ZoomedPageWidth = 0;
    Integer ZoomedPageHeight = 0;
    // At the layout zoom.
    Integer LayoutLeftMargin = 0;
    Integer LayoutRightMargin = 0;
    // At the display zoom.
    Integer ZoomedTopMargin = 0;
    Integer ZoomedBottomMargin = 0;
    Integer TextWidth = 0;
    Integer LineNumberCountBy = 0;   // 0: no line numbers
    Integer LineNumberDistance = 0;  // from the text; 0: automatic
    Integer LineNumberStart = 0;
    Byte LineNumberRestart = lnRestartEachPage;
    friend bool operator==(const TPageParams&, const TPageParams&) = default;
};

// Fills the record with the page defaults: letter size (12240 x 15840
// twips), margins of 1440, header and footer distances of 720, text width
// 9360, line numbers starting at 1; everything else 0.
void InitPageParams(TPageParams& params);

// Note positions, number formats and restarts.
enum : Integer {
    npEndOfSection = 0,
    npBottomOfPage = 1,
    npBeneathText = 2,
    npEndOfDocument = 3,
};
enum : Integer {
    nfDecimal = 0,
    nfUpperRoman = 1,
    nfLowerRoman = 2,
    nfUpperLetter = 3,
    nfLowerLetter = 4,
    nfSymbols = 9,
};
enum : Byte {
    nrContinuous = 0,
    nrEachSection = 1,
    nrEachPage = 2,
};

struct TNoteSettings {
    Integer Position = 0;
    Integer NumberFormat = 0;
    Integer StartNumber = 0;
    Byte Restart = nrContinuous;
    friend bool operator==(const TNoteSettings&, const TNoteSettings&) = default;
};

// The slots of a section's header/footer objects.
enum : int {
    hfEvenHeader = 0,
    hfOddHeader = 1,
    hfEvenFooter = 2,
    hfOddFooter = 3,
    hfFirstHeader = 4,
    hfFirstFooter = 5,
    HeaderFooterCount = 6,
};

// Page number formats.
enum : Byte {
    pnDecimal = 0,
    pnLowerLetter = 1,
    pnUpperLetter = 2,
    pnLowerRoman = 3,
    pnUpperRoman = 4,
};

constexpr Integer ContinuePageNumbers = -1;

class TSection : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::Section;

    // A section of doc with a page count of 1 and everything else 0.
    explicit TSection(TDoc* doc) : TDocObject(ClassKind), Doc(doc) {}

    TDoc* Doc = nullptr;
    Integer Index = 0;       // in the document's section list
    Integer FirstPar = 0;    // paragraph span in the main story
    Integer LastPar = 0;
    TSectionFormat Format;
    TPageParams PageParams;
    // The header/footer story objects (observed; nullptr until created).
    TField* HeaderFooters[HeaderFooterCount] = {};
    Byte PageNumberFormat = pnDecimal;
    Integer PageNumberStart = 0;  // ContinuePageNumbers: from the previous section
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;
    Integer PageCount = 1;
    Integer FirstPage = 0;   // page index range, recomputed from the pages
    Integer LastPage = 0;

    // The built-in defaults: a new-page break, one column with 720 twips of
    // spacing, the page defaults, decimal page numbers continued from the
    // previous section, footnotes at the bottom of the page numbered 1, 2,
    // ..., endnotes at the end of the document numbered i, ii, ...
    void SetDefaults();
    // Copies the format, page parameters, page numbering and note settings;
    // the document, position, header/footer objects and page data stay.
    void Assign(const TSection& src);
};
