#pragma once
// The numbers a document's callers share with it: stories, view and zoom
// modes, the numbered state flags, the flags and modes of its calls, and
// the small records some of them pass (Document.h holds the class).

#include "platform/rtl/SysTypes.h"

class TField;

// Stories, in the order of the paragraph list.
enum : Integer {
    stMain = 0,
    stFootnotes = 1,
    stEndnotes = 2,
    stHeadersFooters = 3,
    StoryCount = 4,
};

// View modes and zoom modes.
enum : Byte {
    vmPrintLayout = 0,
    vmDraft = 1,
    vmDraftWrapped = 2,
};
enum : Byte {
    zmPercent = 0,
    zmPageWidth = 1,
    zmTextWidth = 2,
    zmWholePage = 3,
    zmTwoPages = 4,
};

// The background spell check state that starts it again from the top.
constexpr Byte SpellCheckFromTop = 5;

constexpr Integer MinZoom = 10;
constexpr Integer MaxZoom = 500;

// State flags by number; the numbers are shared with the subsystems that
// read them.
enum : Byte {
    sfConstructing = 0,
    sfPreviewSample = 3,
    sfFixedScrollOnArrange = 7,
    sfInitialised = 8,
    sfScrolledBySideBySide = 10,
    sfRecreateCaret = 11,
    sfStoreScrollOnly = 13,
    sfNoArrangeControls = 14,
    sfNoZoomRepaint = 16,
    sfNoSelectionRepaint = 17,
    sfKeepSelectedShapes = 18,
    sfNoScrollClamp = 19,
    sfNoWindowWork = 21,
    sfWholePageFitted = 22,
    sfNoZoomScroll = 23,
    sfSectionRangesStale = 29,
    sfFitColumnWidths = 30,
    sfHeaderFooterChanged = 28,
    sfPaginatingForCaret = 31,
    sfNoChangeMarks = 33,
    sfAfterOperation = 34,
    sfCaretPending = 36,
    sfUntouched = 37,  // a new document nothing has been done to yet
    sfNoScrollRepaint = 38,
    sfNoScrollToCaret = 39,
    sfTypingStepReplayed = 40,  // one typing step was undone or redone
    sfNavigateTextAndNotes = 41,
    sfUndoRunning = 42,
    sfUndoRedoRunning = 43,
    sfLinkedStep = 44,  // the partner of a linked operation is replayed
    sfOvertypeMulSelection = 50,  // typing over several selected ranges
    sfRawCharFormat = 93,  // format queries skip the field and note-mark edge corrections
    // Markers around a deletion: anchors and empty objects at the span's
    // start stay; objects spanning exactly the span stay; every start
    // marker is lifted out; bookmark markers are lifted out; only note and
    // header/footer markers are lifted out.
    sfMarkersFixedAnchors = 86,
    sfMarkersKeepExactObjects = 89,
    sfMarkersLiftAllStarts = 90,
    sfMarkersLiftBookmarks = 91,
    sfMarkersNotesOnly = 92,
    sfInclusiveFieldTest = 102,  // object queries count a position at an object's end as inside
    sfLoading = 54,  // the opening driver reads into the document; bookmark name tests leave the field index as it is
    sfLinkHistoryNavigation = 103,  // going back and forward in the followed links
    sfUntitled = 52,
    sfHeadless = 68,
    sfTablesNeedRepair = 69,  // a reader built tables that the repairs after reading check
    sfWindowCreated = 70,
    sfOwnsSafeCopy = 76,
    sfWritingSafeCopy = 77,  // the save driver writes a safe copy
    sfWritingBackup = 78,    // the save driver writes a backup
    sfChangedSinceSafeCopy = 79,
    sfFormatLossConfirmed = 80,  // the user agreed to lose formatting in a poorer format
    sfSaving = 81,           // the save driver runs
    sfFieldIndexStale = 95,
    sfStoredResults = 98,  // field updates write each field's SavedResult instead of computing it
    sfNoPostRepaint = 115,
    sfOperationCommitted = 114,  // the last dispatched operation reached the history
    sfOperationRunning = 116,    // a dispatched operation's body runs
    sfPostActionsRunning = 117,
    sfKeepCaretOnSelection = 118,
    sfScrollCaretAfterMove = 119,
    sfPageFieldsStale = 120,
    sfRecreateCaretAfterOperation = 122,  // a message box was shown while an operation ran
    sfResetRulersAfterOperation = 123,
    sfMayAdjustSpaces = 125,  // the running operation may adjust neighbouring spaces
    // The document is the Rizuda Zida: a load keeps the caret its file
    // stores, and its saves store the caret and the writing target.
    sfRizudaZida = 109,
    sfOutlineChanged = 131,  // the outline or a paragraph format changed
    // Loading modes the opening driver sets for the time of a load, as its
    // caller asked (TDocOpeningOptions); the readers read them here.
    sfSilentFormatCheck = 113,  // a file not in the format asked for is refused without a question
    sfSkipText = 139,           // the text and Write readers read nothing
    sfUtf16Input = 140,         // plain text from memory is UTF-16 little-endian units
    sfFreeWindowAtOnce = 133,
    sfViewTextExtentValid = 156,
    sfListsStale = 157,  // lists must be renumbered
    sfPlainTextWriting = 158,
    sfTempViewMode = 161,
    sfSpotlightRecentre = 166,
    sfOperationApplied = 171,
    sfPostActionsStarted = 177,
    // The writers write every list definition, used or not (the list
    // gallery, whose lists no paragraph uses).
    sfWriteAllLists = 180,
};

// Flags of TDoc::Select and TDoc::Deselect (the values are shared with
// every caller).
enum : Byte {
    slNoUIUpdate = 0x01,      // no refresh request for menus, toolbars and status bar
    slNoOldCopy = 0x02,       // repaint the new selection only; never adds
    slAdd = 0x04,             // add the range to the multi-selection base
    slNoChangeNotice = 0x08,  // the caller runs SelectionChanged itself
};

// Flags of TDoc::SelectFormatFont.
enum : Byte {
    sffZoomedHeight = 1,  // the document's zoomed font height
    sffKerning = 2,       // select the kerning pairs
    sffScriptFont = 4,    // also select the super- or subscript font
    sffSmallCaps = 8,     // small capitals at 80 %
    sffDrawingDC = 16,    // into the current drawing context
};

// An undo-history marker that names no reachable state.
constexpr Integer NoUndoMark = static_cast<Integer>(0x80000000);

// The maxima over the first sections of all page groups.
struct TPageExtents {
    Integer PageWidth = 0;        // twips
    Integer TextWidth = 0;        // twips
    Integer PageHeight = 0;       // twips
    Integer PixelPageWidth = 0;   // screen pixels at 100 %
    Integer PixelPageHeight = 0;
    Integer ZoomedPageWidth = 0;  // zoomed pixels
    Integer ZoomedPageHeight = 0;
    Integer StoredTextWidth = 0;  // twips
};

// The choices of the section dialogs' "Apply to" lists.
enum : Byte {
    atWholeDocument = 0,
    atThisPointForward = 1,
    atSelectedText = 2,
    atThisSection = 3,
    atSelectedSections = 4,
};

// A stretch of one paragraph's characters.
struct TTextPart {
    Integer Par = 0;
    Integer Start = 0;
    Integer Length = 0;
};

// Flags of TDoc::GetTextW.
enum : Byte {
    gtBlanks = 1,          // breaks and special spaces as blanks
    gtFindEscapes = 2,     // "^" escapes of find patterns
    gtKeepNoBreakSpace = 4,
    gtReadableNames = 8,   // "<tab character>" and the like
};

// Flags of TDoc::FormatFont.
enum : Byte {
    fnNoReselect = 0x01,  // the selection is not reselected afterwards
};

// Modes of TDoc::StepParagraphFormat.
enum : Byte {
    spmLeftIndent = 0,     // the first line moves with the left indent
    spmHangingIndent = 1,  // the first line stays in place
    spmLessSpaceBefore = 2,
    spmMoreSpaceBefore = 3,
    spmLessSpaceAfter = 4,
    spmMoreSpaceAfter = 5,
    spmPromote = 6,        // list level up
    spmDemote = 7,         // list level down
};

// Marked objects: the "no partial rebuild" value of TDoc::ReindexFirstPar,
// the selection object lists, and a marker lifted out around a deletion.
constexpr Integer NoReindexRange = static_cast<Integer>(0x80000000);
enum : Integer {
    sflAskedType = 0,
    sflHyperlinks = 1,
    sflFootnotes = 2,
    sflEndnotes = 3,
    sflNotes = 4,
    sflTOCs = 5,
    sflIndexes = 6,
    SelectionFieldListCount = 7,
};
struct TFieldTypeSet;
struct TSavedFieldMarker {
    TField* Field = nullptr;
    bool End = false;
    Integer Par = 0;
    Integer Offset = 0;
};

// What a command that needs one stretch of text says to a selection of
// several that do not join (DocQueries.cpp).
extern const char* const NonContiguousSelectionText;
