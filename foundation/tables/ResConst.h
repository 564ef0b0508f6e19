#pragma once
// The interface texts that code shows, as constant tables read by index.
// The order of every table is part of its meaning: code names a text by
// its table and index. A translated build replaces only this unit.

#include "platform/rtl/SysTypes.h"

// A named colour (COLORREF: low byte red, then green, then blue).
struct TPredefinedColor {
    LongWord Value;
    const char* Name;
};

// A Unicode block: first and last code point and its name.
struct TUnicodeRange {
    Word First;
    Word Last;
    const char* Name;
};

// A built-in colour scheme: its name and its colour text (8 hexadecimal
// digits per element, missing trailing elements use their defaults).
struct TBuiltInColorScheme {
    const char* Name;
    const char* Colors;
};

// The named colours, sorted by value.
constexpr int PredefinedColorCount = 139;
extern const TPredefinedColor PredefinedColors[PredefinedColorCount];

// The Unicode blocks, sorted by code point and disjoint.
constexpr int UnicodeSubsetCount = 120;
extern const TUnicodeRange UnicodeSubsets[UnicodeSubsetCount];

// The names of the 14 interface colour elements, in element order.
constexpr int ColorElementCount = 14;
extern const char* const ColorElementNames[ColorElementCount];

// The built-in colour schemes; the first, "Standard", sets nothing.
constexpr int BuiltInColorSchemeCount = 17;
extern const TBuiltInColorScheme BuiltInColorSchemes[BuiltInColorSchemeCount];

// Document formats by format index: "Rich Text Format", "MS Word DOC", ...
constexpr int DocumentFormatCount = 7;
extern const char* const DocumentFormatNames[DocumentFormatCount];

// The file type names of the shell associations.
constexpr int FileTypeNameCount = 5;
extern const char* const FileTypeNames[FileTypeNameCount];

// Clipboard format names: plain text, Unicode text, RTF, metafile, bitmap,
// files.
constexpr int ClipboardFormatNameCount = 6;
extern const char* const ClipboardFormatNames[ClipboardFormatNameCount];

// Tab kinds in formatting descriptions, each with "%s" for the position:
// left, centred, right, decimal, bar.
constexpr int TabKindDescriptionCount = 5;
extern const char* const TabKindDescriptions[TabKindDescriptionCount];

// The two wordings of the check box of optional messages.
extern const char* const OptionalMessageCheckBoxes[2];

// The default document templates: "Normal.rtf", "Plain.rtf".
extern const char* const TemplateNames[2];

// The status bar's prompts while text is dragged: a copy, a clip's
// insertion, a move (with the Ctrl key's hint).
enum : int { dpCopy, dpInsert, dpMove, DragPromptCount };
extern const char* const DragPrompts[DragPromptCount];

// The hint over the gap between two pages: while the white space shows,
// while it is hidden.
extern const char* const WhiteSpaceToggleHints[2];

// The status bar's typing-mode section: inserting, overtyping.
extern const char* const InsertModeNames[2];

// The caption of the browse-object palette.
extern const char* const ObjectSelectionCaption;

// Display names of the operation kinds, indexed by TOperation::Kind; used
// in undo and redo captions and hints and in the progress message of long
// steps.
constexpr int OperationNameCount = 68;
extern const char* const OperationNames[OperationNameCount];

// The undo and redo menu captions, before the operation's name.
extern const char* const UndoRedoCaptions[2];

// Underline kinds in formatting descriptions, in the order of the
// supported underline types: "not underline", "single underline", ...
constexpr int UnderlineNameCount = 18;
extern const char* const UnderlineNames[UnderlineNameCount];

// Why a command is unavailable, by reason number: "there is no active
// document", ...
constexpr int CommandUnavailableReasonCount = 111;
extern const char* const CommandUnavailableReasons[CommandUnavailableReasonCount];

// The list kinds in messages and hints, by TAutoList::GetListKind.
constexpr int ListKindNameCount = 3;
extern const char* const ListKindNames[ListKindNameCount];

// What section settings apply to, by apply-to code: "Whole document",
// "This point forward", ...
constexpr int ApplyToScopeCount = 5;
extern const char* const ApplyToScopes[ApplyToScopeCount];

// The measurement units by the "Measurements" option: "Centimeters",
// "Inches", "Points", "Picas", "Millimeters".
constexpr int MeasureUnitCount = 5;
extern const char* const MeasureUnitNames[MeasureUnitCount];

// The status bar's icons: a safe copy made, restored from a safe copy,
// encrypted.
extern const char* const StatusIconNames[3];

// The states of automatic spell checking as the status bar tells them:
// off, not started, done with nothing to report, done with words of no
// checked language, done with misspellings, running.
constexpr int SpellingStateCount = 6;
extern const char* const SpellingStateTexts[SpellingStateCount];
