#pragma once
// The operation types of TDoc::PerformOperation and the parameters each
// reads. "int", "byte" and "word" parameters point to an Integer, a Byte
// or a Word the dispatcher reads; the others point to the object named.
// Types without a body in this build record nothing (see
// TDoc::IsOperationTypeAvailable).

#include "platform/rtl/SysTypes.h"

enum : Byte {
    otChangePageParams = 0,          // TPageParams, TDocRange; no scroll
    otFormatParagraphs = 1,          // fragment or nullptr, TDocRange or nullptr, TParFormat
    otFormatFont = 2,                // fragment or nullptr, TDocRange or nullptr, TCharFormat, byte flags
    otStepFontAttribute = 3,         // the selection; int slot, int step
    otApplyFormatBrush = 4,          // TFormatBrush
    otShrinkOnePage = 5,             // no scroll
    otFormatTabs = 6,                // TTabSettings
    otReapplyStyleFormats = 7,       // fragment or nullptr, TDocRange or nullptr, byte (1 character, 0 paragraph)
    otStepParagraphFormat = 8,       // fragment or nullptr, TDocRange or nullptr, byte mode, int step
    otApplyStyle = 9,                // the selection; int style, byte use the style's formats
    otChangeStyleList = 10,          // std::unique_ptr<TFormatStyleListInfo> (moved from)
    otUpdateStyleFromSelection = 11, // int style (-1 the selection's); no scroll
    otInsertTypedContent = 12,       // TMemory stream, int paragraph ends, word flags
    otInsertTypedText = 13,          // TMemory text, word flags
    otPaste = 14,                    // TPasteData
    otPasteClipBank = 15,            // TDoc clip document
    otDeleteRanges = 16,             // fragment or nullptr, TDocPosition start, TDocPosition end, word flags
    otReplaceRangeWithText = 17,     // TDocPosition start, TDocPosition end, TMemory text, word flags
    otMoveOrCopyFragment = 18,
    otJoinParagraphs = 19,           // int first, int last
    otSplitParagraphs = 20,          // int first, int last
    otSortParagraphs = 21,           // int first, int last, byte options
    otMoveParagraphs = 22,           // int direction
    otConvertText = 23,              // fragment or nullptr, TDocRange or nullptr, byte mode, TConvertTextParams
                                     // or nullptr, word flags (ct*)
    otChangeDefaultLanguage = 24,    // int language
    otAutoCorrectTyped = 25,
    otAutoCorrectRange = 26,
    otFormatSections = 27,           // TDocRange, TSectionFormat
    otAddBookmark = 28,              // AnsiString name
    otRemoveBookmark = 29,           // AnsiString name
    otMarkIndexEntry = 30,           // WideString instruction
    otMarkIndexEntries = 31,         // std::vector<WideString> texts, std::vector<WideString> instructions
    otSetFieldInstruction = 32,      // TField, WideString instruction
    otRemoveHyperlink = 33,          // the hyperlink at the caret
    otDeactivateHyperlinks = 34,     // the hyperlinks touching the selection
    otInsertHyperlinkField = 35,     // WideString instruction, WideString display text
    otConvertHyperlinksToUrl = 36,   // the hyperlinks of the selection
    otBuildTableOfContents = 37,     // TTocRequest
    otDeactivateTableOfContents = 38,
    otInsertFieldObject = 39,
    otInsertField = 40,              // byte field type, AnsiString switches
    otUpdateFields = 41,             // fragment or nullptr, TDocRange or nullptr, TFieldTypeSet
    otRemoveFields = 42,             // TList<TField>
    otChangeSectionBreak = 43,       // int paragraph, byte break kind
    otLinkHeadersToPrevious = 44,
    otMergeSections = 45,            // TSection target, TSection source (adjacent)
    otInsertSymbol = 46,             // int character code, AnsiString font name, byte 8-bit code
    otFormatPageNumbers = 47,        // byte number format, int start
    otAddEnvelope = 48,              // AnsiString delivery address, AnsiString return address, byte flag
    otChangeHyphOptions = 49,        // int options, int zone, int limit
    otSetFieldResults = 50,          // std::vector<TField*>, byte field type, std::vector<WideString> arguments
    otApplyListToSelection = 51,     // TAutoList
    otRemoveListFromSelection = 52,
    otRemoveListDefinition = 53,
    otApplyListTemplate = 54,
    otConvertToManualList = 55,      // TAutoList
    otReducePictureColors = 56,      // byte colour depth
    otResizeListLabelFonts = 57,     // byte grow
    otChangeListDefinition = 58,     // TAutoList, TAutoList new definition (gets the old one)
    otInsertNote = 59,               // TInsertNote_Options
    otConvertNotes = 60,             // std::vector<TField*> note texts
    otInsertTable = 61,              // int rows, int columns, std::vector<TRowRecord> or nullptr, per row
                                     // std::vector<TCharFormat> of its cells or nullptr
    otTableEditAtCaret = 62,         // the next cell from the caret's (Tab)
    otSetTableProperties = 63,       // TFormatRowsRequest
    otMergeCells = 64,
    otSplitCells = 65,               // int columns, int rows
    otSplitTable = 66,
    otDeleteTableCells = 67,         // byte mode (dtc*)
    otDistributeRowsEvenly = 68,
    otDistributeColumnsEvenly = 69,
    otResizeTableByMouse = 70,       // TInsertionMark: a row or a column at a table's insert marker
    otInsertTableRowsAbove = 71,
    otInsertTableRowsBelow = 72,
    otInsertTableColumnsLeft = 73,
    otInsertTableColumnsRight = 74,
    otInsertTableCells = 75,         // byte shift down (else right)
    otAdjustTableAt = 76,            // int first paragraph of the rows aligned with the row above
    otConvertTableToText = 77,       // int cell separator (2 paragraphs, else a character)
    otConvertTextToTable = 78,       // int columns, int rows, int separator (2 paragraphs)
    otChangeDocProps = 79,           // TDocProps
    otBuildIndex = 80,               // WideString instruction
    otLockSelection = 81,            // TList<TField> markers to remove, or nullptr: lock the selection
    otSetNoteSeparatorFlags = 82,
    otBeginOvertypeMulSelection = 83,
    otSetFastNavMarks = 84,
    otFormatShapes = 85,             // TList<TShape>, byte mode (fsm*), TFormatShapesData
    OperationTypeCount = 86,
};

// The parameter of otFormatTabs.
struct TTabSettings {
    Integer DefaultTabInterval = 0;
    Integer TabTable = 0;  // UndefinedAttr: the paragraphs' tab tables stay
};
