// The shared tables and text helpers of the web-page writers.

#include "formats/export/HTML.h"

#include <algorithm>
#include <cstdlib>

#include "document/structure/TableRow.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/text/CodePages.h"

// Turns colours, text, paths, measures, paragraph formats and table borders into HTML and CSS
// fragments. The functions keep no state, so they can be called in any order. Text runs through a
// sorted table of reserved characters and comes out as UTF-8. Lengths go from twips to hundredths
// of a point and then through DecimalText, which the paragraph and border functions reach by way
// of TwipsToCssPoints. In this colour table, as in every colour here, red is the low byte, so
// 0x0000FF is "red".
const THtmlColor HtmlColors[16] = {
    {0x000000, "black"},  {0x000080, "maroon"}, {0x008000, "green"}, {0x800000, "navy"},
    {0xC0C0C0, "silver"}, {0x0000FF, "red"},    {0x00FF00, "lime"},  {0xFF0000, "blue"},
    {0x808080, "gray"},   {0x800080, "purple"}, {0x008080, "olive"}, {0x808000, "teal"},
    {0xFFFFFF, "white"},  {0xFF00FF, "fuchsia"}, {0x00FFFF, "yellow"}, {0xFFFF00, "aqua"},
};

// Must stay in ascending order of code, because ReservedEntity searches it by halves; an entry out
// of place could hide itself or others. Quotes and the ellipsis stand under their one-byte codes
// (0x84 to 0x94), the quotes also under their Unicode values (0x2018 to 0x201E).
const THtmlReservedChar HtmlReservedChars[16] = {
    {0x22, "&quot;"},    {0x26, "&amp;"},     {0x3C, "&lt;"},      {0x3E, "&gt;"},
    {0x84, "&bdquo;"},   {0x85, "&hellip;"},  {0x91, "&lsquo;"},   {0x92, "&rsquo;"},
    {0x93, "&ldquo;"},   {0x94, "&rdquo;"},   {0xA0, "&nbsp;"},    {0x2018, "&lsquo;"},
    {0x2019, "&rsquo;"}, {0x201C, "&ldquo;"}, {0x201D, "&rdquo;"}, {0x201E, "&bdquo;"},
};

// Indexed directly by the paragraph's alignment value, so the order is fixed: 0 is left and 3 is
// justify.
const char* const HtmlAlignNames[4] = {"left", "center", "right", "justify"};
const char* const HtmlBreakNames[2] = {"auto", "avoid"};

namespace {

const char* ReservedEntity(WideChar ch) {
    const auto* end = std::end(HtmlReservedChars);
    // Finds the first entry whose code is not below ch; that may be a larger code or the end of
    // the table, so the next line still checks for an exact match.
    const auto* found = std::lower_bound(std::begin(HtmlReservedChars), end, static_cast<Cardinal>(ch),
                                         [](const THtmlReservedChar& entry, Cardinal code) { return entry.Code < code; });
    return found != end && found->Code == ch ? found->Entity : nullptr;
}

// Appends the UTF-8 form of the units from..to of text.
void AppendUtf8(AnsiString& out, const WideString& text, std::size_t from, std::size_t to) {
    if (to > from) out += WideToUtf8(text.substr(from, to - from));
}

}  // namespace

// Writes the low byte first, since that is red and CSS wants red in front: 0x00C08040 gives
// "4080c0". Bits above the low 24 are ignored.
AnsiString ColorToHexRGB(Integer color) {
    static const char kDigits[] = "0123456789abcdef";
    const auto value = static_cast<Cardinal>(color);
    AnsiString text(6, '0');
    for (int k = 0; k < 3; ++k) {
        const Cardinal byte = (value >> (8 * k)) & 0xFF;
        text[static_cast<std::size_t>(2 * k)] = kDigits[byte >> 4];
        text[static_cast<std::size_t>(2 * k + 1)] = kDigits[byte & 15];
    }
    return text;
}

AnsiString ColorToHtml(Integer color) {
    // The whole value is compared, so a colour with any bit set above the low 24 never matches a
    // name and is written as digits.
    for (const THtmlColor& entry : HtmlColors)
        if (entry.Value == color) return entry.Name;
    return "#" + ColorToHexRGB(color);
}

// Copies plain runs in one piece and interrupts them only for an entity. This also keeps the two
// halves of a surrogate pair together, as neither half is in the table, and a pair split between
// two conversions could not become valid UTF-8.
AnsiString HtmlEscapeText(const WideString& text) {
    AnsiString out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WideChar ch = text[i];
        // A space followed by another becomes a no-break space, because browsers collapse runs of
        // blanks. The last of a run stays an ordinary space, so "a", three spaces and "b" gives
        // "a&nbsp;&nbsp; b" and the line can still break there.
        const char* entity = ch == u' ' && i + 1 < text.size() && text[i + 1] == u' ' ? "&nbsp;" : ReservedEntity(ch);
        if (entity == nullptr) continue;
        AppendUtf8(out, text, plain, i);
        out += entity;
        plain = i + 1;
    }
    AppendUtf8(out, text, plain, text.size());
    return out;
}

AnsiString HtmlAttributeText(const AnsiString& utf8) {
    AnsiString out;
    out.reserve(utf8.size());
    // Going byte by byte is right for UTF-8: every byte of a multi-byte character is 0x80 or above
    // and so cannot be mistaken for one of these four.
    for (const char ch : utf8) {
        switch (ch) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += ch; break;
        }
    }
    return out;
}

AnsiString HtmlAttributeText(const WideString& text) { return HtmlAttributeText(WideToUtf8(text)); }

// Changes spaces and backslashes only; an "&" or a quote passes through as it is, so this does not
// replace HtmlAttributeText.
AnsiString HtmlPathForLink(const AnsiString& path) {
    AnsiString out;
    out.reserve(path.size());
    for (const char ch : path) {
        if (ch == ' ') out += "%20";
        else if (ch == '\\') out += '/';
        else out += ch;
    }
    return out;
}

// Works in integers, so the result depends on neither floating-point rounding nor the locale's
// decimal sign. Halves round away from zero and trailing zeros are dropped: 125/100 with one
// decimal is (125*10*2 + 100) / 200 = 13, hence "1.3", while 1200/100 gives 120 and ends as "12".
// A zero denominator gives "0".
AnsiString DecimalText(Int64 numerator, Int64 denominator, int decimals) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (denominator == 0) return "0";
    Int64 scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    const bool negative = numerator < 0;
    const Int64 magnitude = negative ? -numerator : numerator;
    const Int64 scaled = (magnitude * scale * 2 + denominator) / (denominator * 2);
    Int64 whole = scaled / scale;
    Int64 fraction = scaled % scale;
    int digits = decimals;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    AnsiString text = std::to_string(whole);
    if (digits > 0) {
        AnsiString part = std::to_string(fraction);
        // Puts back the zeros that the integer fraction lost: 105/100 with two decimals leaves
        // fraction 5 and digits 2, so one zero is added and the text is "1.05".
        text += "." + AnsiString(static_cast<std::size_t>(digits) - part.size(), '0') + part;
    }
    // A value that rounded to nothing gets no sign, so "-0" is never written.
    if (negative && (whole != 0 || digits > 0)) text = "-" + text;
    return text;
}

AnsiString TwipsToCssPoints(Integer twips) {
    const Integer hundredths = TwipsToPointHundredths(twips);
    if (hundredths == 0) return "0";
    // At most five significant digits: whole points from 10,000 on.
    const int decimals = std::abs(hundredths) >= 1000000 ? 0 : 1;
    return DecimalText(hundredths, 100, decimals) + "pt";
}

// Builds the declarations for a style attribute or rule. Undefined slots are left out so that the
// inherited value stays in force. Each part ends in ";" and the last one is cut off at the end; an
// empty format gives an empty string.
AnsiString ParFormatToCss(const TParFormat& f) {
    AnsiString css;
    const auto defined = [&](int slot) { return f[slot] != UndefinedAttr; };
    if (defined(psFirstIndent)) css += "text-indent:" + TwipsToCssPoints(f[psFirstIndent]) + ";";
    if (defined(psLeftIndent)) css += "margin-left:" + TwipsToCssPoints(f[psLeftIndent]) + ";";
    if (defined(psLineSpacing)) {
        const Integer spacing = f[psLineSpacing];
        const Integer mode = defined(psLineSpacingMode) ? f[psLineSpacingMode] : 0;
        // With a mode other than 0 the spacing is a multiple in 240ths of a line, so 360 gives
        // "line-height:1.5". In mode 0, also assumed when the mode is undefined, a negative value
        // is a height in twips and any other gives single spacing.
        if (mode != 0) css += "line-height:" + DecimalText(spacing, 240, 2) + ";";
        else if (spacing < 0) css += "line-height:" + TwipsToCssPoints(-spacing) + ";";
        else css += "line-height:1;";
    }
    if (defined(psRightIndent)) css += "margin-right:" + TwipsToCssPoints(f[psRightIndent]) + ";";
    // The range test guards the index into HtmlAlignNames; other alignments write nothing.
    if (defined(psAlignment) && f[psAlignment] >= 0 && f[psAlignment] <= 3)
        css += AnsiString("text-align:") + HtmlAlignNames[f[psAlignment]] + ";";
    if (defined(psPageBreakBefore))
        css += f[psPageBreakBefore] ? "page-break-before:always;" : "page-break-before:auto;";
    if (defined(psSpaceBefore)) css += "margin-top:" + TwipsToCssPoints(f[psSpaceBefore]) + ";";
    if (defined(psSpaceAfter)) css += "margin-bottom:" + TwipsToCssPoints(f[psSpaceAfter]) + ";";
    if (!css.empty()) css.pop_back();
    return css;
}

// Maps a border style number to the nearest CSS line style. nullptr means no line, which callers
// must test before using the text. Numbers not listed are dashed from 11 to 19 and solid
// otherwise.
const char* BorderStyleCss(Integer style) {
    switch (style) {
        case 0:
        case 255: return nullptr;
        case 3:
        case 10:
        case 21: return "double";
        case 6:
        case 9: return "dotted";
        case 7:
        case 8:
        case 22:
        case 23: return "dashed";
        case 24: return "ridge";
        case 25: return "groove";
        case 26: return "outset";
        case 27: return "inset";
        default: return style >= 11 && style <= 19 ? "dashed" : "solid";
    }
}

// Gives one declaration for the property in name, such as "border-top:0.5pt solid black;". Unlike
// ParFormatToCss it keeps the closing ";", so several sides can be joined directly.
AnsiString BorderToCss(const TTableBorder& border, const char* name) {
    const char* style = BorderStyleCss(border.Style);
    if (style == nullptr) return AnsiString(name) + ":none;";
    AnsiString css = AnsiString(name) + ":" + TwipsToCssPoints(border.Width) + " " + style;
    // Outset and inset borders are written without a colour, leaving their shading to the browser;
    // an automatic colour becomes black.
    if (border.Style != 26 && border.Style != 27)
        css += " " + ColorToHtml(border.Color == AutoColor ? 0 : border.Color);
    return css + ";";
}
