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
