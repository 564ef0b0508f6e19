#pragma once
// TPaginator: one run of TDoc::Paginate. It flows the main text of the
// document into pages from a given page on: a header and footer area per
// page, a section box per section with text on the page, a column box per
// text column, and text boxes receiving the lines of the paragraphs. Page,
// column and section breaks, page break before, keep with next, keep
// together and widow and orphan control are honoured; the columns of a
// section ending on the page with a continuous break are balanced. Tables
// are laid out by TTableLayout. Footnotes go to the page of their reference
// (continuing on the next page when they do not fit) and endnotes to the
// end of their section or of the document. Floating shapes are placed as
// their anchors are met, and the page is flowed again so that the text
// runs around them.
//
// Trial layouts are undone through the page's checkpoints. The marks of
// the flow (a new text box, a keep chain, a paragraph's orphan and widow
// lines) are checkpoints taken and given back in nested order.

#include <vector>

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TBox;
class TDoc;
class TLine;
class TPage;
class TPar;
class TField;
class TSection;
struct TPageParams;
class TShape;
struct TWrapContext;

// Flow result flags.
enum : Byte {
    frNothingPlaced = 0x01,
    frShapePlaced = 0x02,
    frComplete = 0x04,
    frBoxFull = 0x08,
    frPageBreak = 0x10,
    frColumnBreak = 0x20,
    frSectionBreak = 0x40,
    frAnyBreak = frPageBreak | frColumnBreak | frSectionBreak,
};

namespace qrv {

class TPaginator {
public:
    explicit TPaginator(TDoc& doc);
    TPaginator(const TPaginator&) = delete;
    TPaginator& operator=(const TPaginator&) = delete;

    // Lays out pages from page index fromPage (earlier pages stay) until
    // the page list holds more than lastPage entries or the text is placed.
    // With keepUnmoved (only text changed since the pages were laid out)
    // the pages from fromPage on, and those an earlier run left set aside,
    // are set aside instead of released: once the new layout reaches the
    // start of one of them in the same state, it and all after it are kept
    // (renumbered when the edit changed the page count) and the run ends
    // there. A run that stops at lastPage first leaves those not yet
    // passed set aside in the document's AsidePages.
    void Run(Integer fromPage, Integer lastPage, bool keepUnmoved = false);

    // The last paragraph of the main text has its last line on a page.
    bool IsAllPlaced() const;
    // Every line of the paragraph up to its end is placed.
    bool IsParPlaced(Integer index) const;
    // Lays the header or footer area of a page out again from its object's
    // text (after its page-dependent fields took this page's values).
    void ReflowHeaderFooterArea(TPage& page, TBox& area);

private:
    friend class TTableLayout;

    // Where the pages so far stopped: the last main-text line placed.
    struct TResumePoint {
        TLine* Line = nullptr;
        TBox* Box = nullptr;
        // Where the text continues.
        Integer Par = 0;
        Integer Offset = 0;
        // The line ends its paragraph, which ends with a section break.
        TSection* BreakSection = nullptr;

        bool SamePlace(const TResumePoint& other) const {
            return Line == other.Line && Par == other.Par && Offset == other.Offset;
        }
    };

    // The page loop of Run.
    void FlowPages(Integer fromPage, Integer lastPage, bool keepUnmoved);

    // Pages may be set aside: nothing that depends on more than the text
    // before a page (floating shapes, continuous line numbers) is used.
    bool CanKeepUnmovedPages() const;
    // Page numbers change nothing on a page but its number: no header or
    // footer, mirrored margins or even/odd page section starts.
    bool PageNumbersFree() const;
    // After page_ was laid out and the next page would start at next: keeps
    // the set-aside page starting there, and those after it, when they are
    // intact and page_ ends in the state that page started from.
    bool KeepUnmovedPages(const TResumePoint& next);
    // The page's text still stands as laid out (no line of its body areas
    // left it), and no notes wait for the next page.
    static bool IsIntact(const TPage& page);
    // Paragraph indexes kept in the page's table boxes move by delta.
    static void ShiftParIndexes(TBox& box, Integer delta);
    void ReleaseSetAside();
    // After a run that stopped short of the end of the text: releases the
    // set-aside pages it passed and leaves the rest to the document
    // (AsidePages), so that an edit near the start does not wait for the
    // release of every later page and a later run may still meet them.
    void KeepSetAsideAhead();
    void LayoutPage();
    void FindResumePoint(TResumePoint& out) const;
    void LayoutHeaderFooter(TSection* section);
    void LayoutHeaderFooterArea(TSection* section, int slot, bool footer);
    // Flows the object's text into an empty area box and places the area.
    void FillHeaderFooterArea(TBox* area, TField* object, const TPageParams& p, bool footer);
    // 0: the section ended on the page with room for the next; 1: the
    // page is done.
    Integer FlowPageSection();
    // Balances the columns of a section with shapes on its page; h is the
    // height of the unbalanced section.
    Integer BalanceColumnsAroundShapes(Integer h);
    Integer FlowSection(Integer maxHeight);
    // Flows the paragraphs of the range into the container (tables outside
    // cells through TTableLayout); advances range.Start past what was
    // placed.
    Byte FlowRange(TBox* container, TDocRange& range);
    Byte FlowLines(TBox* textBox, TDocRange& range);

    // Flows the page's pending footnotes (area 1) or endnotes (area 2) into
    // the column's note area, which first takes the separator's room;
    // frComplete when none remain, frBoxFull when some wait for the next
    // page, frNothingPlaced when none fitted.
    Byte FlowNotes(TBox* column, Byte area);
    // Queues the endnotes referenced in the section's text (with those of
    // the earlier sections that hold theirs back), or in the whole main
    // text when section is nullptr.
    void CollectSectionEndnotes(const TSection* section);
    bool NotesPending() const;
    // Puts the column's note areas after its text: at the column bottom
    // when footnotes go to the bottom of the page.
    void ArrangeNoteAreas(TBox* column, const TSection* section);

    // The document has floating shapes anchored in the story.
    bool HasFloatingShapes(Integer story) const;
    // The wrap rectangles of the page's shapes in the box's line
    // coordinates (twips from its content's top-left corner); false when
    // none touches the box. Inside a table only the shapes anchored in the
    // paragraph's cell count (they are placed relative to the cell's text
    // box, which they record); bottom receives the lowest bottom of their
    // wrap rectangles.
    bool CollectExclusions(TBox* textBox, const TPar& par, Integer width, TWrapContext& wrap, Integer& bottom);
    // Places on the page the floating shapes anchored in the line that are
    // not there yet; true when any was placed.
    bool PlaceAnchoredShapes(TBox* textBox, const TLine& line);
    // Flows a header or footer story into its area: the story's own shapes
    // are placed as their anchors are met and the area flowed again around
    // them, with the page's other shapes set aside meanwhile.
    void FlowHeaderFooterStory(TBox* area, const TDocRange& range);
    // The shapes placed in table cells take page coordinates from the text
    // box of their anchor's line; those whose anchor left the page leave
    // it too.
    void SettleCellShapes();
    // Flows the text of every text box on the page into an area box over
    // its shape's rectangle, inside the box's inner margins; what does not
    // fit is not shown.
    void LayoutTextBoxes();
    // The shape's anchor is placed on this page.
    bool IsAnchorOnPage(const TShape* shape) const;
    // Flows the page's sections, again around each shape placed, and short
    // of an anchor pushed off the page.
    void FlowPageAroundShapes();

    // Space before and after the paragraph gets in the box.
    Integer EffectiveSpaceBefore(const TPar& par, const TBox& box) const;
    Integer EffectiveSpaceAfter(const TPar& par) const;
    // Makes sure the paragraph's lines are broken for the width and spacing.
    void PrepareLines(TPar& par, const TBox& box, Integer width);
    // Where the main text of a column continues after the resume point: a
    // table that is not placed whole continues from its start.
    TDocPosition ContinueAfter(const TResumePoint& resume) const;
    // The section of the page's text from its resume point.
    TSection* SectionForResume(const TResumePoint& resume) const;
    bool IsPrintLayout() const;
    bool PageHasMainText() const;
    // Gives a placed main-text line its line number, or 0 without one.
    void NumberLine(TLine& line, bool markOnly);
    // The box is the last content above the page's footer.
    bool IsLastContentOfPage(const TBox* textBox) const;

    TDoc& doc_;
    TPage* page_ = nullptr;
    TDocRange mainText_{};
    // The end of what the current page may take (the end of the main text).
    TDocPosition limit_{};
    bool balancing_ = false;
    // The section FlowSection laid out last.
    TSection* lastSection_ = nullptr;
    // A keep chain is open in the current FlowRange.
    bool chainOpen_ = false;
    // The pages set aside by FlowPages (in page order), the first one that
    // may still be met, the last one found broken (-1: none), and whether
    // they reached the end of the text.
    std::vector<TPage*> aside_;
    std::size_t asideNext_ = 0;
    Integer asideBroken_ = -1;
    bool asideComplete_ = false;
};

}  // namespace qrv

// A section box (one section's share of a page): its section puts its
// footnotes at the foot of the page and some of them stand in its columns.
// Such a page takes no text of the next section, even after a continuous
// break.
bool HoldsBottomFootnotes(const TBox& sectionBox);
// The last page of the section holds some of its footnotes at its foot.
bool EndsWithBottomFootnotes(const TSection& section);
