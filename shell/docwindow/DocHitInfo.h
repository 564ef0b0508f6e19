#pragma once
// TDocHitInfo: the answer to "what lies under this point of the document
// window", filled in one pass by TDocForm::HitTest (DocFormHitTest.cpp).
// Every mouse handler of the window and its cursor choice start from it.
// Rectangles and x values are document pixels (the layout's pixel space
// at the current zoom) unless a field says otherwise.

#include "document/model/DocPosition.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TBox;
class TField;
class TLine;
class TPar;
class TShape;
class TTableRow;

// The paragraph of a position that is no text position.
constexpr Integer NoHitPar = static_cast<Integer>(0x80000000u);

// A row or column insert marker of a table.
enum : Byte {
    imNone = 0,
    imInsertRow = 1,
    imInsertColumn = 2,
};

struct TInsertMarker {
    Byte Kind = imNone;
    // Where the marker shows (document pixels).
    RECT Rect{};
    // The table's first paragraph, and the row a row marker inserts before
    // (after, for the marker under the last row).
    Integer TablePar = -1;
    TTableRow* Row = nullptr;
    bool AfterRow = false;
    // A column marker: the grid line's x in twips from the table's grid
    // origin.
    Integer ColumnX = 0;
    // A row marker under the last row: the row's width plus 2 pixels.
    Integer Width = 0;

    friend bool operator==(const TInsertMarker&, const TInsertMarker&) = default;
};

// Cell borders under the point.
enum : Byte {
    bkNoBorder = 0,
    bkLeftBorder = 4,
    bkRightBorder = 5,
    bkBottomBorder = 7,
};

struct TDocHitInfo {
    TLine* Line = nullptr;
    // The flow box (page body, column or cell) the line was found in.
    TBox* Box = nullptr;
    // The caret position nearest to the point; Par is NoHitPar when there
    // is none. Page is the page under the point (-1 none), Line the index
    // of Line within its paragraph.
    TDocPosition Pos{NoHitPar, 0, -1, 0};
    // The heading paragraph of Pos (main text, outline level 0-8, outside
    // tables).
    TPar* HeadingPar = nullptr;
    // Far enough left of the line's text for the line selection zone.
    bool InLeftMargin = false;
    // x of the point relative to the line's box.
    Integer LineX = 0;
    // The character left of Pos (the line start at offset 0); Offset is
    // NoHitPar when that character is a blank.
    TDocPosition PrevCharPos{};
    bool InSelection = false;
    // A web or e-mail address of plain text under the point.
    bool OnUrl = false;
    TDocRange UrlRange{};
    bool OnInlineShape = false;
    bool InLineHeight = false;
    bool InLineText = false;
    TShape* InlineShape = nullptr;
    // The character whose cell holds the point.
    TDocPosition CharPos{};
    RECT InlineShapeRect{};
    // Sizing handle 1..8 of the selected inline picture, 0 none.
    Byte InlineHandle = 0;
    bool OnListLabel = false;
    bool OnCollapseButton = false;
    // In the gap above a page (Print Layout).
    bool OnPageGap = false;
    // The table whose zones were tested.
    TBox* TableBox = nullptr;
    bool OnTableMoveHandle = false;
    bool OnTableSizeHandle = false;
    bool InCellZone = false;
    bool InColumnZone = false;
    bool InRowZone = false;
    Byte BorderKind = bkNoBorder;
    // Offset between the grabbed handle's or border's reference point and
    // the point.
    Integer GripDX = 0;
    Integer GripDY = 0;
    TBox* CellBox = nullptr;
    TBox* BorderBox = nullptr;
    TInsertMarker InsertMarker{};
    TField* NoteRef = nullptr;
    TField* NoteMark = nullptr;
    TField* NoteText = nullptr;
    TField* Field = nullptr;
    TField* Hyperlink = nullptr;
    bool OutsideSpotlight = false;
    TShape* FloatShape = nullptr;
    // Sizing handle 1..8 of a selected floating shape, and its shape.
    Byte ShapeHandle = 0;
    TShape* HandleShape = nullptr;
    bool OnAnchorMarker = false;
    // The wrap-polygon vertex under the point (-1 none), 1 + the first
    // vertex of the edge under it (0 none), and the point in shape
    // geometry (0..21600).
    Integer WrapVertex = -1;
    Integer WrapSegment = 0;
    POINT WrapPoint{};

    bool HasTextPos() const { return Pos.Par != NoHitPar; }
};

// The cursors of the document window by number: the indexes of the
// program's cursor table (TApp::GetCursorHandle); 1-7, 9 and 20 are system
// cursors, the others the program's own.
enum : Byte {
    dcArrow = 1,
    dcSizeNESW = 2,
    dcSizeNS = 3,
    dcSizeNWSE = 4,
    dcSizeWE = 5,
    dcWait = 6,
    dcNo = 7,
    dcDragText = 8,
    dcIBeam = 9,
    dcItalicCaret = 10,
    dcSelLine = 11,
    dcDupText = 12,
    dcBrushCaret = 13,
    dcBrushItalicCaret = 14,
    dcBrushArrow = 15,
    dcBrushSelLine = 16,
    dcHand = 17,
    dcFist = 18,
    dcMagnifier = 19,
    dcSystemHand = 20,
    dcHighlightCaret = 21,
    dcHighlightItalicCaret = 22,
    dcHighlightArrow = 23,
    dcHighlightSelLine = 24,
    dcFontColorCaret = 25,
    dcFontColorItalicCaret = 26,
    dcFontColorArrow = 27,
    dcFontColorSelLine = 28,
    dcFormatPick = 29,
    dcWheel00 = 30,
    dcWheel11Static = 39,
    dcDragRemove = 40,
    dcShiftHorizontal = 41,
    dcSelectBullet = 42,
    dcFootnote = 43,
    dcHideWhiteSpace = 44,
    dcShowWhiteSpace = 45,
    dcSelectCell = 46,
    dcBrushSelCell = 47,
    dcHighlightSelCell = 48,
    dcFontColorSelCell = 49,
    dcSelectColumn = 50,
    dcBrushSelColumn = 51,
    dcHighlightSelColumn = 52,
    dcFontColorSelColumn = 53,
    dcHSplit = 54,
    dcVSplit = 55,
    dcMoveTable = 56,
    dcSpotlightCaret = 57,
    dcSelectPicture = 58,
    dcMovePicture = 59,
    dcMoveAnchor = 60,
    dcAddWrapPoint = 61,
    dcDeleteWrapPoint = 62,
    dcMoveWrapPoint = 63,
};

