/*
 * Gives a section its built-in defaults and takes over the settings of another section; whole
 * records are replaced, so no earlier value survives in them.
 */
#include "document/model/Section.h"

void InitPageParams(TPageParams& params) {
    params = TPageParams{};
    params.PageWidth = 12240;
    params.PageHeight = 15840;
    params.LeftMargin = 1440;
    params.RightMargin = 1440;
    params.TopMargin = 1440;
    params.BottomMargin = 1440;
    params.HeaderDistance = 720;
    params.FooterDistance = 720;
    // 12240 - 1440 - 1440 = 9360. The width is stored, so code that changes the page width or a
    // side margin must compute it again.
    params.TextWidth = params.PageWidth - params.LeftMargin - params.RightMargin;
    params.LineNumberStart = 1;
}

void TSection::SetDefaults() {
    Format = TSectionFormat{};
    Format.BreakKind = sbNewPage;
    Format.ColumnCount = 1;
    Format.EqualColumns = 1;
    Format.ColumnSpacing = 720;
    InitPageParams(PageParams);
    PageNumberFormat = pnDecimal;
    PageNumberStart = ContinuePageNumbers;
    Footnotes = TNoteSettings{npBottomOfPage, nfDecimal, 1, nrContinuous};
    Endnotes = TNoteSettings{npEndOfDocument, nfLowerRoman, 1, nrContinuous};
}

void TSection::Assign(const TSection& src) {
    Format = src.Format;
    PageParams = src.PageParams;
    PageNumberFormat = src.PageNumberFormat;
    PageNumberStart = src.PageNumberStart;
    Footnotes = src.Footnotes;
    Endnotes = src.Endnotes;
}
