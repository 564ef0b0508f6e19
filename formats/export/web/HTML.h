#pragma once
// The tables and text helpers that the web-page writers share: the sixteen
// named HTML colours, the characters written as entities, the CSS names of
// paragraph alignments and page-break values, colours and lengths as CSS
// text, text escaped for element content and for attribute values, and the
// CSS of paragraph formats and table borders.
//
// Numbers are written with integer arithmetic and "." as the decimal
// separator, whatever the user's locale says.

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

struct TTableBorder;

// A named colour: the value in the 0x00BBGGRR form and its HTML name.
struct THtmlColor {
    Integer Value;
    const char* Name;
};
extern const THtmlColor HtmlColors[16];

// A character written as an entity, sorted by code. Codes 0x84 to 0x94 are
// the positions of these characters in the Windows Latin code page.
struct THtmlReservedChar {
    Cardinal Code;
    const char* Entity;
};
extern const THtmlReservedChar HtmlReservedChars[16];

// Indexed by the paragraph alignment (0 to 3).
extern const char* const HtmlAlignNames[4];
// Index 0 "auto", 1 "avoid".
extern const char* const HtmlBreakNames[2];

// Six lower-case hexadecimal digits: red, green, blue.
AnsiString ColorToHexRGB(Integer color);
// The name of the table when the colour equals an entry, else "#rrggbb".
AnsiString ColorToHtml(Integer color);
// The code page of a registered font's character set (1252 for symbol
// fonts and sets without one).
Integer CodePageOfFont(Integer fontIndex);
// A font's family name in UTF-8 as CSS may carry it in a style element or
// a double-quoted attribute: characters that could end the declaration,
// the rule or the element are left out.
AnsiString CssFontName(Integer fontIndex);

// Element text: a blank followed by another blank becomes a no-break space
// (a run of n blanks shows as n - 1 no-break spaces and one blank), the
// reserved characters become their entities, the rest is UTF-8.
AnsiString HtmlEscapeText(const WideString& text);
// Attribute text for a double-quoted value: "&", "<", ">" and the double
// quote become entities, the rest is UTF-8.
AnsiString HtmlAttributeText(const WideString& text);
AnsiString HtmlAttributeText(const AnsiString& utf8);
// The same markup as XHTML: empty elements (br, hr, img, meta, link,
// input, col, area, base, param) closed with " />", attribute values
// quoted, every named entity but the five XML knows written as a numeric
// reference (an unknown name or a bare "&" becomes "&amp;"), and the
// characters XML forbids (control characters other than tab, line feed and
// carriage return, U+FFFE, U+FFFF) left out. The markup must be whole tags:
// text never holds a raw "<".
AnsiString HtmlToXhtml(const AnsiString& html);
// Blanks as "%20", backslashes as "/".
AnsiString HtmlPathForLink(const AnsiString& path);

// A length in twips as CSS points, rounded to tenths: "12pt", "10.5pt",
// "-3.6pt", and "0" without a unit.
AnsiString TwipsToCssPoints(Integer twips);
// numerator / denominator rounded to at most `decimals` decimals, without
// trailing zeros ("1.5", "2", "0.25").
AnsiString DecimalText(Int64 numerator, Int64 denominator, int decimals);

// The CSS declarations of the defined attributes among first-line indent,
// left indent, line spacing, right indent, alignment, page break before,
// space before and space after, in slot order, separated by ";".
AnsiString ParFormatToCss(const TParFormat& format);

// The CSS keyword of a border style; nullptr for none (style 255).
const char* BorderStyleCss(Integer style);
// "name:none;" for style 255, else "name:width style colour;" (no colour
// for outset and inset; automatic as black).
AnsiString BorderToCss(const TTableBorder& border, const char* name);
