#pragma once
// TRulerState: the snapshot of a document that a ruler's picture depends
// on (paragraph formats and tab stops at the caret, page and section
// geometry, zoom, scroll origin, unit, table cell edges). A ruler keeps the
// state it last painted and repaints only when a fresh snapshot differs in
// what its orientation shows.

#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Section.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;

// One vertical cell border of the caret's table row, in twips from the
// column's left edge: the border's band from its start to its end
// (the cell paddings beside it included).
struct TRulerBand {
    Integer Start = 0;
    Integer End = 0;
    friend bool operator==(const TRulerBand&, const TRulerBand&) = default;
};

constexpr Integer MaxRulerBands = 64;

struct TRulerState {
    // The selection's common paragraph format (UndefinedAttr where the
    // paragraphs differ) and the first selected paragraph's own format.
    TParFormat Common{};
    TParFormat Own{};
    // The stops of the common format's tab table (empty when the
    // paragraphs differ or have none).
    std::vector<Cardinal> Tabs;
    // The caret page's parameters; with mirror margins on a page of odd
    // index the left and right margins are exchanged (Mirrored set), so
    // that the ruler shows the page as it lies.
    TPageParams Page{};
    bool Mirrored = false;
    TDocPosition Caret{};
    Integer PageIndex = 0;
    // The caret page's rectangle in document pixels, the scroll origin and
    // the zoomed pixels per inch.
    RECT PageRect{};
    POINT Scroll{};
    Integer Zoom = 100;
    Integer ResolutionX = 96;
    Integer ResolutionY = 96;
    // The window area the document paints into, in the coordinates of the
    // rulers' parent.
    RECT TextArea{};
    Byte Unit = 0;
    Integer DefaultTab = 720;
    bool Preview = false;
    bool HideWhiteSpace = false;
    Byte ViewMode = 0;
    // Draft views: the indent before the text and the width of the text
    // (the section's, or the window's in the wrapped draft view), twips.
    Integer DraftIndent = 0;
    Integer DraftTextWidth = 0;
    TSectionFormat Section{};
    // The caret line's column; -1 while a header or footer is edited.
    Integer Column = 0;
    // The header or footer object being edited (nullptr: the main text),
    // and whether it is the header or the footer shown on the caret page.
    const TField* EditedStory = nullptr;
    bool EditingPageHeader = false;
    bool EditingPageFooter = false;
    // The caret is at a row end: markers, stops and default-tab marks
    // hidden.
    bool AtRowEnd = false;
    // The caret row's borders, and the caret cell's text offsets from its
    // column's edges (0 outside tables).
    std::vector<TRulerBand> Bands;
    Integer CellLeft = 0;
    Integer CellRight = 0;
};

// A fresh snapshot of the document for a ruler whose parent shows the
// document in textArea. While dragging only the scroll origin changes from
// previous.
void CaptureRulerState(TDoc& doc, const RECT& textArea, const TRulerState& previous, bool dragging,
                       TRulerState& out);
// Whether the ruler of the orientation shows a and b differently.
bool RulerStatesDiffer(const TRulerState& a, const TRulerState& b, bool horizontal);
