#pragma once
// TLine: one display line of a paragraph, or one segment of a line beside
// floating shapes, and the program-wide line pool.
//
// Fitting works in layout units (sixteenths of a screen pixel at 100 %
// zoom), so a paragraph breaks into the same lines at every zoom and on the
// printer: Positions holds the x of every item boundary in those units.
// Painting at a zoom keeps the positions and re-measures only the widths of
// the characters (UpdateZoomWidths). Widths of lines are twips, ascents and
// descents layout units, heights twips.
//
// Lines are pooled: AcquireLine takes one (bound to its paragraph) and
// ReleaseLine gives it back; the pool owns every line it ever made.

#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TBox;
class TCompoundFragment;
class TDoc;
class TField;
class TPar;

// Line flags.
enum : Word {
    lfHyphenated = 0x0001,      // ends at a hyphenation point (a hyphen shows)
    lfLabelSpaceBefore = 0x0002,  // a label line that takes its owner's space before
    lfFittedPicture = 0x0004,   // holds a picture scaled to fit the line
    lfHorizontalRule = 0x0008,
    lfShadedFields = 0x0010,    // may hold shaded fields (every acquired line)
    lfSectionBreak = 0x0020,
    lfHighlighted = 0x0040,     // text with a highlight colour
    lfSegment = 0x0080,         // a segment beside floating shapes
    lfFirstSegment = 0x0100,    // the first segment of its band
    lfFirstBand = 0x0200,       // a segment of the paragraph's first band
    lfLastBand = 0x0400,        // a segment of the paragraph's last band
    lfExplicitTop = 0x0800,     // laid out beside shapes; its top is set
    lfForcedSpaceBefore = 0x2000,
    lfPageBreakAtEnd = 0x4000,  // a page break just before the end mark (print layout)
};

constexpr Integer NoZoomKey = static_cast<Integer>(0x80000000u);

// Where a fill reads: a pointer into a paragraph's content stream and the
// bytes left after it. Tab items write their resolved kind into the stream.
struct TContentSpan {
    Byte* Ptr = nullptr;
    Integer Left = 0;
};

// The flow of a paragraph around the rectangles of floating shapes. All
// values are twips; the rectangles are in the coordinates of the line
// positions (x from the column's left, y as line tops).
struct TWrapContext {
    std::vector<RECT> Exclusions;
    // The top of the next band; 0x80000000 until found.
    Integer Y = static_cast<Integer>(0x80000000u);
    // One rectangle per segment of the current band; the first one's bottom
    // becomes the band's bottom.
    std::vector<RECT> Segments;
    // Where the next segment starts.
    Integer X = 0;
    Integer Right = 0;
    // The height of the band built so far.
    Integer RowHeight = 0;
    Integer SegmentWidth = 0;
    // The narrowest gap worth a segment.
    Integer MinimumWidth = 1;
};

class TLine {
public:
    // x of the first item in document pixels, with Widths (device pixels at
    // the zoom of ZoomKey).
    Integer XOrigin = 0;
    std::vector<Integer> Widths;
    Integer ZoomKey = NoZoomKey;
    // The document's field counter when the line's field shading was drawn.
    Integer FieldShadingStamp = 0;
    TPar* Par = nullptr;
    // Byte offset of the running character format at the line's start in
    // the document's LineStartFormats.
    Integer StartFormat = 0;
    // Available width in twips (for a segment: its right edge).
    Integer Width = 0;
    Integer Ascent = 0;
    Integer TextAscent = 0;
    Integer Descent = 0;
    Integer StreamStart = 0;
    Integer StreamLength = 0;
    // Twips, with space before and after.
    Integer Height = 0;
    Integer Top = 0;
    Integer FirstChar = 0;
    Integer CharCount = 0;
    // The page box the line is placed in (observed), and its index there.
    TBox* Box = nullptr;
    Integer LineIndex = 0;
    Integer BoxIndex = 0;
    // Segments of one band beside floating shapes share the row number.
    Integer Row = 0;
    Integer LineNumber = 0;
    // The last footnote and endnote references that close in the line.
    TField* FootnoteMark = nullptr;
    TField* EndnoteMark = nullptr;
    Word Flags = 0;
    // Entry 0 is the start of the first item, entry n the end of item n.
    // Its size is the capacity (in entries); CharCount + 1 are used.
    std::vector<Integer> Positions;

    // --- Fitting (LineFit.cpp) ---------------------------------------------
    // Takes items from the span until the line is full and advances the
    // span past them. Width, LineIndex, Row (and beside shapes Top) are set
    // by the caller, and the running character format holds the format at
    // the line's start. A segment for which no room is found beside the
    // shapes is left empty and the span unchanged.
    void Fill(TContentSpan& span, TWrapContext* wrap);
    // Stores x as the end of the next item.
    void AppendPosition(Integer x);
    // Capacity becomes the smallest of 256, 288, 320 ... bytes that holds
    // the request.
    void GrowPositions(Integer bytes);
    Integer EndX() const { return Positions[static_cast<std::size_t>(CharCount)]; }

    // --- Painting (LinePaint.cpp) -----------------------------------------------
    // Draws the line with its top-left at x, y of the DC (the box's left
    // inset included) at the document's zoom; on the screen the selection's
    // rectangles go to the document's selection region. The background is
    // the shading the line lies on (a table cell's), AutoColor for the page:
    // text colours are kept readable on it.
    void Paint(HDC dc, Integer x, Integer y, COLORREF background = static_cast<COLORREF>(AutoColor));
    // What the line shows left of its box, at the same x and y: its line
    // number, and with the formatting marks the square of a paragraph kept
    // with the next, kept together, breaking the page before or without
    // line numbers, and a heading's collapse button while the mouse is over
    // it or it is collapsed. The page paints these (MarginMarksShown tells when
    // there may be any), as the line's own box clips them away.
    void PaintMarginMarks(HDC dc, Integer x, Integer y);
    static bool MarginMarksShown(const TDoc& doc);

    // --- Metrics and queries (Line.cpp) ----------------------------------------
    // Alignment, then the height from the metrics, line spacing and the
    // space before and after.
    void CalcHeight();
    // Twips.
    Integer GetSpaceBefore() const;
    // Device pixels, at least 1.
    Integer GetPixelHeight() const;
    // Makes XOrigin and Widths current for the document's zoom.
    void UpdateZoomWidths();
    // The left edge of character n of the line, in document pixels.
    Integer GetCharX(Integer n);
    // The character whose left edge is nearest to x (document pixels).
    Integer CharIndexAtX(Integer x);

    // The selection is one inline shape of this line.
    bool HoldsSelectedShape() const;
    // The first and last of the selection's ranges that meet the line's
    // characters; false when none does.
    bool FindSelectionRanges(Integer& first, Integer& last) const;
    // Adds the text ranges of the notes of a kind (nkFootnote, nkEndnote)
    // whose reference marks close in the line: a range that starts in the
    // paragraph after the fragment's last one joins it.
    void CollectNoteRanges(Byte noteKind, TCompoundFragment& fragment) const;
    bool EndsWithPageBreak() const;
    bool IsOnlyPageBreak() const;
    bool EndsWithBreak() const;
    bool IsFirstTextLine() const;
    bool ShowsListLabel() const;
    // The first or last line of the paragraph in this line's row.
    TLine* GetRowFirst() const;
    TLine* GetRowLast() const;
    // The line is its paragraph's last (it ends the content stream).
    bool IsParLastLine() const;

    TDoc* Doc() const;
    // The character code of the line's item i.
    Byte CodeAt(Integer i) const;
};

// Takes a line from the pool for the paragraph: the stream start and first
// character follow the paragraph's last line, the start format is the
// running format's entry, the flags are lfShadedFields.
TLine* AcquireLine(TPar* par);
// Clears the line's box link, frees its arrays and pools it.
void ReleaseLine(TLine* line);

// Bytes of a text run before the next tag's zero byte, at most max.
Integer BoundedStrLen(const Byte* bytes, Integer max);
// widths[i] = positions[i + 1] - positions[i] for i below n.
void PositionsToWidths(const Integer* positions, Integer* widths, Integer n);
// The document-pixel top-left of where a line's box draws its lines (the
// box's insets included).
POINT LineOrigin(const TLine& line);
// The character a laid-out tab at charIndex is filled with: '.', '-' or
// '_' for the leader of the stop it reached (fitting keeps it in the tab
// tag's spare byte), 0 for none.
char LaidOutTabLeader(const TPar& par, Integer charIndex);

// The font a SYMBOL field names for its character ("\f \"Name\""), or -1
// (not a SYMBOL field, no font named). Fitting measures the character and
// painting draws it in that font.
Integer SymbolFieldFont(const TField& field);

// The text an automatic note mark at content offset at shows: that of the
// reference object that opens right before it, or for the note's own mark
// (in its own object or first in the note's text) that of the note's
// reference; empty when none.
AnsiString AutoNoteMarkText(const TDoc& doc, const Byte* content, Integer at);

namespace qrv {

// The character format that fitting follows through the format tags; its
// size and kerning threshold are in layout units. The line breaker loads it
// for each paragraph and lines store it at their start.
TCharFormat& RunningCharFormat();

// Layout units and twips at the screen resolution (see LayoutUnits.h for
// the pixel side).
Integer LayoutToTwips(Integer units, const TDoc* doc);
Integer TwipsToLayout(Integer twips, const TDoc* doc);

// The line's height from ascent plus descent (layout units) with the
// paragraph's line spacing applied, in twips; textHeight is the text's
// share for multiple spacing.
Integer ApplyLineSpacing(const TPar& par, Integer height, Integer textHeight);

}  // namespace qrv
