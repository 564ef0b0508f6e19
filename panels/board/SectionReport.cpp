/*
 * Builds the text of the report on one section as a single wide string, in which control
 * characters mark the links, and answers for a link number which hint and cursor it gets.
 * BuildSectionReport goes through the categories in order and has a helper append the body of each
 * open one to the same string. A link carries nothing but its number, so the helpers that write
 * links and the two functions at the end that decode them must agree on the numbering. Section
 * indexes count from zero in the code and from one in the text. A section's BreakKind is the break
 * that ends it, so whatever concerns the break before section s is read from section s - 1.
 */
#include "panels/board/SectionReport.h"

#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/tables/PaperSizes.h"
#include "foundation/text/CodePages.h"
#include "document/layout/Paginator.h"
#include "panels/board/RevealReport.h"
#include "platform/rtl/Format.h"

// Named, not anonymous: the Reveal report's helpers share a batch with
// these.
namespace sectionreport {

using namespace sectionlink;

// Must match the switch in BuildSectionReport, whose default branch takes the last category,
// number 6.
constexpr Integer CategoryCount = 7;
// The position here is the category's number: it picks the branch in BuildSectionReport and the
// bit tested by Expanded, so reordering the names would put headings over the wrong bodies and
// change which ones a stored setting opens.
const char* const CategoryNames[CategoryCount] = {"Breaks",       "Page Settings",   "Column Settings",
                                                  "Page Numbering", "Line Numbers", "Headers/Footers",
                                                  "Footnotes/Endnotes"};
// Indexed directly by the break kind, so the order has to follow the values from sbContinuous to
// sbOddPage. All start with a lower case ASCII letter, which BreakFace relies on.
const char* const BreakFaces[4] = {"continuous section break", "next page section break", "even page section break",
                                   "odd page section break"};
// Indexed by header/footer kind, which is not the order of display; that is HeaderFooterOrder's
// job.
const char* const HeaderFooterNames[HeaderFooterCount] = {"Even Page header", "Odd Page header",
                                                          "Even Page footer", "Odd Page footer",
                                                          "First Page header", "First Page footer"};
// The order the report lists the header/footer kinds in.
constexpr int HeaderFooterOrder[HeaderFooterCount] = {hfOddHeader, hfOddFooter, hfEvenHeader,
                                                      hfEvenFooter, hfFirstHeader, hfFirstFooter};
// The no-break spaces keep the caption from being split over two lines at the slash.
const char16_t* const ViewEdit = u"View\u00a0/\u00a0Edit";

WideString W(const AnsiString& text) { return Utf8ToWide(text); }

// Layout of a link: \001, then the number in decimal between \002 and \003, then the visible text,
// then a closing \001. Number 5 with the text "Go" gives \001 \002 5 \003 Go \001.
WideString Link(Integer number, const WideString& face) {
    return W(Format("\001\002%d\003", number)) + face + u"\001";
}

WideString Link(Integer number, const AnsiString& face) { return Link(number, W(face)); }

// Only the box character is inside the link, \011 when ticked and \010 when not; the caption after
// it is ordinary text.
WideString CheckBox(Integer number, bool ticked, const AnsiString& caption) {
    return Link(number, ticked ? u"\011" : u"\010") + u" " + W(caption);
}

// The number stored is the one-based section number on top of SectionBase: index 2 gives
// SectionBase + 3 and the text "Section 3". SectionLinkHint gets the 3 back by subtracting
// SectionBase.
WideString SectionLink(Integer index) {
    return Link(SectionBase + index + 1, Format("Section %d", index + 1));
}

// "%s" in a pattern replaced in turn by the pieces.
WideString Fill(const char* pattern, std::initializer_list<WideString> pieces) {
    // The pattern is scanned once and pieces are copied in whole, so a "%s" inside a piece is not
    // replaced in its turn. When the pieces run out, further "%s" stay in the text as they are,
    // and surplus pieces are dropped; neither is reported, so pattern and list have to be kept in
    // step by hand.
    const WideString text = W(pattern);
    WideString out;
    auto piece = pieces.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's' && piece != pieces.end()) {
            out += *piece++;
            // Steps over the "s"; the loop's own increment steps over the "%".
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The conversion yields hundredths of the user's unit, hence the division: 254 becomes "2.54"
// followed by the unit's suffix.
AnsiString Length(Integer twips) {
    AnsiString suffix;
    GetUnitSuffix(suffix);
    return Format("%.2f", TwipsToUnitHundredths(twips) / 100.0) + suffix;
}

// One bit per category, bit 0 being Breaks: a value of 5 (binary 101) opens Breaks and Column
// Settings. The mask sits in the global options, so it holds for the reports of all documents
// alike.
bool Expanded(Integer category) { return (Options.Internal.SectManPropCategories & (1 << category)) != 0; }

AnsiString BreakFace(Integer kind) {
    // A kind outside the known range is shown as a next page break instead of reading past the
    // table.
    AnsiString face = BreakFaces[kind >= sbContinuous && kind <= sbOddPage ? kind : sbNewPage];
    // Raises the first letter, since the text starts a sentence: "continuous section break"
    // becomes "Continuous section break".
    face[0] = static_cast<char>(face[0] - 'a' + 'A');
    return face;
}

// The first section of the run of continuous breaks the section ends.
Integer RunStart(TDoc& doc, Integer s) {
    while (s > 0 && doc.SectionIndex[s - 1]->Format.BreakKind == sbContinuous) --s;
    // With sections 0 to 3, where 1 and 2 end in continuous breaks and 0 does not, s = 3 steps
    // back to 2 and then to 1, and 1 is returned. A section not preceded by a continuous break is
    // its own start.
    return s;
}

// Footnotes at the foot of the section's last page keep the next section
// off that page, though a continuous break ends the section.
bool NextStartsANewPage(const TSection& section) {
    // Other kinds of break are left out because the note this triggers explains a new page in
    // spite of a continuous break.
    return section.Format.BreakKind == sbContinuous && EndsWithBottomFootnotes(section);
}

// The first section has no break before it and the last has none after it, so an end section gets
// one of the two parts and a middle one gets both.
void Breaks(TDoc& doc, Integer s, WideString& text) {
    const Integer count = doc.SectionIndex.Count();
    const WideString number = W(Format("%d", s + 1));
    if (s > 0) {
        const TSection& previous = *doc.SectionIndex[s - 1];
        text += Fill("%s before.", {Link(BreakBefore, BreakFace(previous.Format.BreakKind))});
        // Here the previous section has the footnotes and this one is pushed to a new page; in the
        // second half of the function the roles shift by one, with this section pushing the next.
        if (NextStartsANewPage(previous)) {
            text += u"\r\r";
            text += Fill("\fNote:\f %s includes bottom-aligned footnotes on its last page. To avoid mixing footnotes "
                         "from different sections on the same page, Section %s will start on a new page despite the "
                         "fact that a continuous section break precedes it.",
                         {SectionLink(s - 1), number});
        }
    }
    if (s + 1 < count) {
        // The blank line is needed only when the "before" part has been written, which is the case
        // for every section but the first.
        if (s > 0) text += u"\r\r";
        const TSection& section = *doc.SectionIndex[s];
        text += Fill("%s after.", {Link(BreakAfter, BreakFace(section.Format.BreakKind))});
        if (NextStartsANewPage(section)) {
            text += u"\r\r";
            text += Fill("\fNote:\f Section %s includes bottom-aligned footnotes on its last page. To avoid mixing "
                         "footnotes from different sections on the same page, %s will start on a new page despite "
                         "the fact that a continuous section break precedes it.",
                         {number, SectionLink(s + 1)});
        }
    }
}

void PageSettings(TDoc& doc, Integer s, WideString& text) {
    const TPageParams& p = doc.SectionIndex[s]->PageParams;
    AnsiString paper;
    // Looks the size up among the known papers; a size that is not found is described by its
    // measurements instead of a name.
    const Integer index = FindPaperSize(p.PageWidth, p.PageHeight);
    if (index == CustomPageIndex) {
        AnsiString suffix;
        GetUnitSuffix(suffix);
        paper = Format("custom, %.2f x %.2f", TwipsToUnitHundredths(p.PageWidth) / 100.0,
                       TwipsToUnitHundredths(p.PageHeight) / 100.0) +
                suffix;
    } else {
        GetPaperSizeName(index, p.Landscape != 0, paper);
    }
    text += Fill("Paper format: %s, %s. %s", {W(paper), p.Landscape ? u"landscape orientation" : u"portrait orientation",
                                               Link(PaperFormat, u"Change...")});
    text += u"\r\r";
    text += Fill("Margins: left %s, top %s, right %s, bottom %s, header %s, footer %s. %s",
                 {W(Length(p.LeftMargin)), W(Length(p.TopMargin)), W(Length(p.RightMargin)),
                  W(Length(p.BottomMargin)), W(Length(p.HeaderDistance)), W(Length(p.FooterDistance)),
                  Link(Margins, u"Change...")});
    // After a continuous break the section's own margins and paper are not what its pages show, so
    // the note names the section whose settings are in force: the start of the run of continuous
    // breaks.
    if (s > 0 && doc.SectionIndex[s - 1]->Format.BreakKind == sbContinuous) {
        const Integer first = RunStart(doc, s);
        const WideString number = W(Format("%d", s + 1));
        text += u"\r\r";
        // One continuous break lies between the two sections when the run starts right before s,
        // otherwise several. For s = 3 and a run starting at 1 the "series" wording is chosen.
        // Both patterns take the same nine pieces in the same order, so a change to one has to be
        // made in the other as well.
        text += Fill(first == s - 1
                         ? "\fNote:\f The above settings are those of Section %s. Even so, the pages of Section %s "
                           "currently display with the margins and page format of %s. This is because Section %s is "
                           "separated from %s by a \fContinuous\f Section Break. If you want the Section %s pages to "
                           "display with their own individual settings, you need to change the \ftype\f of section "
                           "break separating Section %s from %s.\r%s"
                         : "\fNote:\f The above settings are those of Section %s. Even so, the pages of Section %s "
                           "currently display with the margins and page format of %s. This is because Section %s is "
                           "separated from %s by a series of \fContinuous\f Section Breaks. If you want the Section "
                           "%s pages to display with their own individual settings, you need to change the \ftype\f "
                           "of section break separating Section %s from %s.\r%s",
                     {number, number, SectionLink(first), number, SectionLink(first), number, number,
                      SectionLink(s - 1), Link(BreakBefore, u"Click here to change break type.")});
    }
    text += u"\r\r";
    // The tick comes from this section's record while the caption speaks for all sections, so it
    // tells the truth only as long as the flag is equal in all of them.
    text += CheckBox(MirrorMargins, p.MirrorMargins != 0, "Mirror margins in all the document sections");
}

void ColumnSettings(const TSection& section, WideString& text) {
    const TSectionFormat& f = section.Format;
    // A count of 0 is treated like 1, and the remarks on widths and the line between make sense
    // only from two columns on.
    if (f.ColumnCount <= 1) {
        text += Fill("1 column. %s", {Link(Columns, u"Change...")});
        return;
    }
    text += W(Format("%d columns; ", f.ColumnCount));
    text += f.EqualColumns ? u"equal column width" : u"columns can have different widths";
    if (f.LineBetween) text += u"; line between columns";
    text += u". " + Link(Columns, u"Change...");
}

void PageNumberSettings(const TSection& section, WideString& text) {
    AnsiString numbers;
    // Shows the format by example, with the numbers 1 to 5 written in it and dots after them.
    for (Integer n = 1; n <= 5; ++n) numbers += FormatNumberAsText(n, section.PageNumberFormat) + ", ";
    numbers += "...";
    // ContinuePageNumbers is a marker kept in the same field as a real start number, so it has to
    // be tested before the value is formatted as a number.
    const AnsiString start = section.PageNumberStart == ContinuePageNumbers
                                 ? AnsiString("numbering continues from previous section")
                                 : "numbering starts at " + FormatNumberAsText(section.PageNumberStart,
                                                                                section.PageNumberFormat);
    text += Fill("Default number format: %s; %s. %s", {W(numbers), W(start), Link(PageNumbering, u"Change...")});
}

void LineNumberSettings(const TSection& section, WideString& text) {
    const TPageParams& p = section.PageParams;
    // A count-by of 0 means that line numbering is off; the other line number fields are then not
    // shown.
    if (p.LineNumberCountBy != 0) {
        const char* restart = p.LineNumberRestart == lnRestartEachPage      ? "restart numbering each page"
                              : p.LineNumberRestart == lnRestartEachSection ? "restart numbering each section"
                                                                            : "continuous numbering";
        // A distance of 0 stands for automatic and would mislead if printed as a length.
        text += W(Format("\rStart at: %d; distance from text: %s; count by: %d; %s. ", p.LineNumberStart,
                         p.LineNumberDistance == 0 ? AnsiString("Auto") : Length(p.LineNumberDistance),
                         p.LineNumberCountBy, restart));
    } else {
        text += u"\rNo line numbers. ";
    }
    text += Link(LineNumbers, u"Change...");
}

// Header and footer links are numbered in blocks of four per kind: 0 create, 1 view, 2 create as a
// copy, 3 delete. The caption for viewing is passed in because HeadersFooters says "View" for
// those that no page uses.
WideString ViewAndDelete(int kind, const char16_t* view) {
    return Fill("%s or %s", {Link(HeaderFooter + 4 * kind + 1, view), Link(HeaderFooter + 4 * kind + 3, u"Delete")});
}

// In print layout, once every page is laid out: whether no page shows the
// object.
bool ShownOnNoPage(const TDoc& doc, const TField* object) {
    // False here means "cannot tell": outside print layout, or while pages are still being laid
    // out, a header missing from the pages so far proves nothing, and the caller must not claim
    // that it is unused.
    if (doc.ViewMode != vmPrintLayout || !doc.PaginationComplete) return false;
    // Compares object identity, not content, so a page showing another section's identical header
    // does not count.
    for (const TPage* page : doc.Pages)
        if (page->HeaderObject == object || page->FooterObject == object) return false;
    return true;
}

// Writes the entry for one kind. An own object with content can be viewed or deleted; without an
// own object the entry names the earlier section whose object is used, or offers to create one if
// there is none.
void OwnHeaderFooter(TDoc& doc, Integer s, int kind, WideString& text) {
    const AnsiString name = HeaderFooterNames[kind];
    const TField* own = doc.SectionIndex[s]->HeaderFooters[kind];
    const WideString create = Link(HeaderFooter + 4 * kind, u"Create");
    if (own) {
        // An empty object means different things by position. In a later section it hides what
        // would be taken over from an earlier one, so it is reported as "Blank" and can be
        // deleted; in the first section there is nothing to hide, so it reads as if there were
        // none.
        if (!doc.IsHeaderFooterEmpty(own)) {
            text += W(name + ". ") + ViewAndDelete(kind, ViewEdit);
            const bool footer = kind == hfEvenFooter || kind == hfOddFooter || kind == hfFirstFooter;
            if (ShownOnNoPage(doc, own))
                text += W(Format("\017\fNote:\f currently, none of the document pages use this %s.\017",
                                 footer ? "footer" : "header"));
        } else if (s > 0) text += W("Blank " + name + ". ") + ViewAndDelete(kind, ViewEdit);
        else text += W("No own " + name + ". ") + create;
        return;
    }
    // Takes the nearest earlier section with an object of this kind. For s = 4 with objects in
    // sections 0 and 1 only, the search passes 3 and 2 and stops at 1, which the text calls
    // Section 2.
    Integer found = s - 1;
    while (found >= 0 && !doc.SectionIndex[found]->HeaderFooters[kind]) --found;
    // The test for a negative index comes first because no section may have been found. An empty
    // object in the first section counts as none, in line with the treatment of own objects above;
    // an empty one in a later section is still named as the source.
    if (found < 0 || (found == 0 && doc.IsHeaderFooterEmpty(doc.SectionIndex[0]->HeaderFooters[kind]))) {
        text += W("No own " + name + ". ") + create;
        return;
    }
    const WideString number = W(Format("%d", s + 1));
    // Action 2, unlike the plain "Create" with action 0, starts from a copy of the header or
    // footer now in use.
    const WideString createOwn =
        Link(HeaderFooter + 4 * kind + 2, Format("Create own %s for Section %d", name.c_str(), s + 1));
    const bool first = kind == hfFirstHeader || kind == hfFirstFooter;
    const bool even = kind == hfEvenHeader || kind == hfEvenFooter;
    text += Fill("Section %s has no defined individual ", {number}) + W(name) + u". ";
    if (first) text += Fill("The First page of Section %s is currently using the ", {number});
    else text += Fill(even ? "The Even pages of Section %s are currently using the " : "The Odd pages of Section %s are currently using the ", {number});
    text += W(name) + Fill(" of %s. %s.", {SectionLink(found), createOwn});
}

void HeadersFooters(TDoc& doc, Integer s, WideString& text) {
    const TSection& section = *doc.SectionIndex[s];
    // The test for the first section must come first, as it has no predecessor to look up. After a
    // continuous break the section's own headers and footers are not used, so the full list gives
    // way to an explanation.
    if (s == 0 || doc.SectionIndex[s - 1]->Format.BreakKind != sbContinuous) {
        for (int i = 0; i < HeaderFooterCount; ++i) {
            if (i > 0) text += u"\r";
            OwnHeaderFooter(doc, s, HeaderFooterOrder[i], text);
        }
        text += u"\r\r";
        text += CheckBox(DifferentFirstPage, section.PageParams.DifferentFirstPage != 0,
                         Format("Different header and footer on the first page of Section %d", s + 1));
    } else {
        text += W(Format("\rThe document pages of Section %d use headers and footers of previous section because "
                         "Section %d is separated from previous section by a \fContinuous\f Section Break.",
                         s + 1, s + 1));
        bool any = false;
        // Looks only for the existence of objects, so an empty own header also leads to the list
        // of unused ones.
        for (const TField* own : section.HeaderFooters) any = any || own != nullptr;
        if (any) {
            text += W(Format(" But Section %d still has its own headers/footers that are not used by any of the "
                             "document pages:\r",
                             s + 1));
            // Kinds without an object are skipped, so the loop position cannot tell whether a line
            // has been written yet; this flag keeps the line break between entries only.
            bool firstLine = true;
            for (int kind : HeaderFooterOrder) {
                if (!section.HeaderFooters[kind]) continue;
                if (!firstLine) text += u"\r";
                firstLine = false;
                text += W(AnsiString(HeaderFooterNames[kind]) + ". ") + ViewAndDelete(kind, u"View");
            }
        }
    }
    // Stands outside the branches because this option concerns the whole document and is offered
    // after a continuous break too, unlike the first page option above.
    text += u"\r\r";
    text += CheckBox(DifferentOddEven, section.PageParams.DifferentOddEven != 0,
                     "Different headers/footers on odd and even pages in all the document sections");
}

WideString NoteNumbers(Integer format) {
    WideString numbers;
    // Four samples in the note format. Note marks go through NoteMarkTextToWide and not through W,
    // as does the start number in Notes.
    for (Integer n = 1; n <= 4; ++n) numbers += NoteMarkTextToWide(FormatNoteNumber(n, format)) + u", ";
    return numbers + u"...";
}

// Any value other than the two restarts reads as continued numbering.
const char* RestartFace(Byte restart) {
    return restart == nrEachSection ? "numbering restarts with each new section"
           : restart == nrEachPage  ? "numbering restarts on each new page"
                                    : "numbering continues from previous section";
}

// The phrase on restarting is itself a link with the same number as "Change...", so both lead to
// the same place.
void Notes(TDoc& doc, const TSection& section, WideString& text) {
    const TNoteSettings& f = section.Footnotes;
    text += Fill("Footnote location: %s; number format: %s; footnote numbering starts at: %s; %s. %s",
                 {f.Position == npBottomOfPage ? u"bottom of page" : u"below text", NoteNumbers(f.NumberFormat),
                  NoteMarkTextToWide(FormatNoteNumber(f.StartNumber, f.NumberFormat)),
                  Link(FootnoteOptions, RestartFace(f.Restart)),
                  Link(FootnoteOptions, u"Change...")});
    text += u"\r\r";
    const TNoteSettings& e = section.Endnotes;
    text += Fill("Endnote location: %s; number format: %s; endnote numbering starts at: %s; %s. %s",
                 {e.Position == npEndOfDocument ? u"end of document" : u"end of section",
                  NoteNumbers(e.NumberFormat), NoteMarkTextToWide(FormatNoteNumber(e.StartNumber, e.NumberFormat)),
                  Link(EndnoteOptions, RestartFace(e.Restart)), Link(EndnoteOptions, u"Change...")});
    text += u"\r\r";
    text += CheckBox(SuppressEndnotes, section.PageParams.NoEndnotes != 0, "Suppress endnotes");
    text += u"\r\r";
    // Bit 0 of the document's flags is for footnote separators and bit 1 for endnote separators,
    // so a value of 2 ticks only the second box. Unlike the endnote suppression above, these are
    // kept per document.
    text += CheckBox(FootnoteSeparators, (doc.NoteSeparatorFlags & 1) != 0,
                     "Footnote separators in all the document sections");
    text += u"\r\r";
    text += CheckBox(EndnoteSeparators, (doc.NoteSeparatorFlags & 2) != 0,
                     "Endnote separators in all the document sections");
}

}  // namespace sectionreport

WideString BuildSectionReport(TDoc& doc, Integer s) {
    using sectionreport::CategoryCount;
    using sectionreport::CategoryNames;
    using sectionreport::Expanded;
    using namespace sectionreport;
    // Has to come before the first use of SectionIndex, since the bounds check and all the helpers
    // read the sections through it.
    doc.UpdateSectionRanges();
    WideString text;
    // An index outside the document, such as -1 for no section, gives an empty report and not an
    // error.
    if (s < 0 || s >= doc.SectionIndex.Count()) return text;
    const TSection& section = *doc.SectionIndex[s];
    for (Integer category = 0; category < CategoryCount; ++category) {
        // One section has no breaks to tell of.
        if (category == 0 && doc.SectionIndex.Count() < 2) continue;
        // The heading is added for folded categories too; without it there would be no link left
        // to open them again.
        AppendReportCategoryHeading(text, category, CategoryNames[category], Expanded(category));
        if (!Expanded(category)) continue;
        text += u"\r";
        switch (category) {
            case 0: Breaks(doc, s, text); break;
            case 1: PageSettings(doc, s, text); break;
            case 2: ColumnSettings(section, text); break;
            case 3: PageNumberSettings(section, text); break;
            case 4: LineNumberSettings(section, text); break;
            case 5: HeadersFooters(doc, s, text); break;
            default: Notes(doc, section, text); break;
        }
    }
    text += u"\r\r";
    return text;
}

// Fixed links are matched first, then section links, then the header and footer block. Category
// headings and tick boxes fall through to an empty hint.
WideString SectionLinkHint(Integer link) {
    using namespace sectionlink;
    switch (link) {
        case BreakBefore:
        case BreakAfter: return u"Click to change break type";
        case Columns: return u"Click to change column settings of highlighted section";
        case PaperFormat: return u"Click to change paper format of highlighted section";
        case Margins: return u"Click to change page margins of highlighted section";
        case PageNumbering: return u"Click to change page numbering options of highlighted section";
        case LineNumbers: return u"Click to change line numbering options of highlighted section";
        case FootnoteOptions:
        case EndnoteOptions: return u"Click to change the footnote/endnote options";
        default: break;
    }
    // Relies on SectionBase lying above all the fixed numbers, as there is no upper limit to
    // section links.
    if (link > SectionBase) return Utf8ToWide(Format("Click to highlight Section %d", link - SectionBase));
    if (link < HeaderFooter || link >= DifferentFirstPage) return WideString();
    // Undoes the numbering of the header and footer links: an offset of 14 gives kind 3 and action
    // 2, the "create own" hint for the odd page footer. The range test above keeps the offset from
    // being negative.
    const Integer kind = (link - HeaderFooter) / 4;
    const char* what = kind == hfEvenHeader || kind == hfOddHeader || kind == hfFirstHeader ? "header" : "footer";
    // The order is that of the action numbers 0 to 3.
    static const char* const actions[4] = {"Click to create %s for highlighted section", "Click to view %s",
                                           "Click to create own %s for highlighted section", "Click to delete %s"};
    return Utf8ToWide(Format(actions[(link - HeaderFooter) % 4], what));
}

int SectionLinkCursor(Integer link) {
    using namespace sectionlink;
    // Category headings and tick boxes, which switch something in place, get 1; the other links
    // get 20. The range from MirrorMargins to EndnoteSeparators holds only if the tick box numbers
    // are consecutive, and the two header options lie outside it and are named singly. A new tick
    // box needs a number within the range or its own test here.
    const bool plain = (link >= 0 && link <= LastCategory) || (link >= MirrorMargins && link <= EndnoteSeparators) ||
                       link == DifferentFirstPage || link == DifferentOddEven;
    return plain ? 1 : 20;
}
