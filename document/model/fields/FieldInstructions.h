#pragma once
// Field instructions: the text of a field in the syntax of Word field codes
// (a keyword, then arguments and backslash switches, arguments optionally
// in double quotes). The tokenizer, the parsers and builders of the
// instructions the program understands, the picture switches, and the
// number-to-text conversions of field results, notes and lists. Plain
// functions without state; parsers never fail: missing switch arguments and
// unknown switches are ignored.
//
// Keywords and switches compare exactly, with case, and only as whole
// tokens. 8-bit texts are UTF-8, except the note numbers, which are in code
// page 1252.

#include <memory>

#include "platform/rtl/SysTypes.h"

class TStyleList;
class TWideStringList;
struct TGenerateTOC_Options;

// The parse of an XE instruction.
struct TXEOptions {
    WideString Text;            // the entry
    WideString CrossReference;  // \t
    AnsiString Bookmark;        // \r
    Byte Bold = 0;              // \b
    Byte Italic = 0;            // \i
};

// The parse of an INDEX instruction.
struct TIndexOptions {
    Integer Columns = 0;      // 0..4, 0: as the section
    Byte RunIn = 0;           // sub-entries on the entry's line
    Byte TabPageNumbers = 0;  // page numbers at a right tab
    Byte Leader = 1;
    Integer Language = 0;     // language id the entries are sorted by
    Byte Headings = 0;        // letter headings between the groups
};

// Number styles of the \* switch and of FormatNumberAsText.
enum : Byte {
    nsDecimal = 0,
    nsLowerLetter = 1,
    nsUpperLetter = 2,
    nsLowerRoman = 3,
    nsUpperRoman = 4,
};

// The argument tokens of an instruction, the keyword left out: blanks
// outside quotes separate them, quoted arguments keep their blanks, a
// closing quote followed by text ends a token, runs of backslashes become
// one, and \" stands for a quote.
std::unique_ptr<TWideStringList> SplitFieldInstruction(const WideString& instruction);
// A backslash before every double quote and every backslash.
WideString EscapeFieldArgument(const WideString& text);

// \l the bookmark, \o the tooltip, the first other token the target; a
// target "#name" alone becomes the bookmark.
void ParseHyperlinkInstruction(const WideString& instruction, AnsiString& target, AnsiString& bookmark,
                               WideString& tooltip);
// An address with "@" and without "//" or "mailto:" gets "mailto:".
WideString BuildHyperlinkInstruction(const AnsiString& target, const AnsiString& bookmark,
                                     const WideString& tooltip);

// Fills the first six members (page numbers, right alignment, leader,
// levels, title shown, title).
void ParseTOCInstruction(const WideString& instruction, TGenerateTOC_Options& options);
WideString BuildTOCInstruction(const TGenerateTOC_Options& options);

void ParseXEInstruction(const WideString& instruction, TXEOptions& options);
void ParseIndexInstruction(const WideString& instruction, TIndexOptions& options);

// The style the instruction's \* switch names ("alphabetic", "ALPHABETIC",
// "roman", "ROMAN"), else defaultStyle (255 gives 0).
Byte GetNumberStyle(const AnsiString& instruction, Byte defaultStyle);
// The token after the last \@; empty when there is none.
AnsiString GetDatePicture(const WideString& instruction);

void ParseSymbolInstruction(const AnsiString& instruction, Integer& code, AnsiString& fontName);
AnsiString BuildSymbolInstruction(Integer code, const AnsiString& fontName);

// Returns the search-from-the-bottom flag (\l). The style is looked up by
// stored name, display name and French built-in name; styleIndex is -1
// when none matches (styles may be nullptr).
bool ParseStyleRefInstruction(const TStyleList* styles, const WideString& instruction, Integer& styleIndex,
                              bool& insertNumber, AnsiString& styleName);
void ParsePageRefInstruction(const WideString& instruction, bool& hyperlink, bool& relativePosition,
                             AnsiString& bookmark);
void ParseNoteRefInstruction(const AnsiString& instruction, bool& hyperlink, bool& formattedLikeMark,
                             AnsiString& bookmark);

// The number in a number style (nsDecimal .. nsUpperRoman; any other value
// upper-case Roman).
AnsiString FormatNumberAsText(Integer number, Byte style);
// A note number in a Word number format: 0 decimal, 1 upper and 2 lower
// Roman, 3 upper and 4 lower letters, any other the symbols *, dagger,
// double dagger and section sign, repeated for every round of four. The
// text is in code page 1252, as the document's note marks hold it.
AnsiString FormatNoteNumber(Integer number, Integer numberFormat);
// A note mark's text (FormatNoteNumber's bytes) as UTF-16, for showing it
// outside the document.
WideString NoteMarkTextToWide(const AnsiString& markText);
bool IsBulletNumberFormat(Integer numberFormat);
bool IsCountingNumberFormat(Integer numberFormat);
// For each level 0..8 whose placeholder (the character of that code)
// stands in the level text, the 1-based position of its first occurrence.
AnsiString ListLevelNumberPositions(const WideString& levelText);
