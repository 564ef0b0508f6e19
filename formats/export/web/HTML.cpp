// The shared tables and text helpers of the web-page writers.

#include "formats/export/web/HTML.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/model/TableRow.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"

// Turns document text, colours, lengths, paragraph formats, borders and font names into HTML and
// CSS fragments, and rewrites finished HTML as XHTML. Escaping starts from wide text and gives
// UTF-8 with entities from the sorted table below. The XHTML pass then walks such UTF-8 text once,
// sending the stretches between tags and the attribute values through one XML filter, which turns
// named entities into numeric references. The CSS helpers build on each other: lengths go through
// the rounding in DecimalText, and borders combine a length, a style word and a colour. The
// functions share only constant tables and the global font manager, so they need no order of
// calls.
const THtmlColor HtmlColors[16] = {
    {0x000000, "black"},  {0x000080, "maroon"}, {0x008000, "green"}, {0x800000, "navy"},
    {0xC0C0C0, "silver"}, {0x0000FF, "red"},    {0x00FF00, "lime"},  {0xFF0000, "blue"},
    {0x808080, "gray"},   {0x800080, "purple"}, {0x008080, "olive"}, {0x808000, "teal"},
    {0xFFFFFF, "white"},  {0xFF00FF, "fuchsia"}, {0x00FFFF, "yellow"}, {0xFFFF00, "aqua"},
};

// Must stay sorted by Code, because ReservedEntity searches it by halving. The quotes, dots and
// low quote appear twice: at their Windows-1252 positions (0x84 to 0x94) and, except for the dots,
// at their Unicode values.
const THtmlReservedChar HtmlReservedChars[16] = {
    {0x22, "&quot;"},    {0x26, "&amp;"},     {0x3C, "&lt;"},      {0x3E, "&gt;"},
    {0x84, "&bdquo;"},   {0x85, "&hellip;"},  {0x91, "&lsquo;"},   {0x92, "&rsquo;"},
    {0x93, "&ldquo;"},   {0x94, "&rdquo;"},   {0xA0, "&nbsp;"},    {0x2018, "&lsquo;"},
    {0x2019, "&rsquo;"}, {0x201C, "&ldquo;"}, {0x201D, "&rdquo;"}, {0x201E, "&bdquo;"},
};

// Indexed directly by the paragraph alignment value 0 to 3, so the order is fixed.
const char* const HtmlAlignNames[4] = {"left", "center", "right", "justify"};
const char* const HtmlBreakNames[2] = {"auto", "avoid"};

namespace {

const char* ReservedEntity(WideChar ch) {
    const auto* end = std::end(HtmlReservedChars);
    // Finds the first entry whose code is not below ch; the equality test after it tells a real
    // hit from the mere insertion point.
    const auto* found = std::lower_bound(std::begin(HtmlReservedChars), end, static_cast<Cardinal>(ch),
                                         [](const THtmlReservedChar& entry, Cardinal code) { return entry.Code < code; });
    return found != end && found->Code == ch ? found->Entity : nullptr;
}

// Appends the UTF-8 form of the units from..to of text.
void AppendUtf8(AnsiString& out, const WideString& text, std::size_t from, std::size_t to) {
    if (to > from) out += WideToUtf8(text.substr(from, to - from));
}

}  // namespace

// The red byte is the lowest one, so the bytes are written from low to high: 0x000080 gives
// "800000", which is maroon. Bits above the low 24 are ignored here, though they do prevent a name
// match in ColorToHtml.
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
    for (const THtmlColor& entry : HtmlColors)
        if (entry.Value == color) return entry.Name;
    return "#" + ColorToHexRGB(color);
}

// Copies unescaped runs in one piece and converts them to UTF-8 only when an entity or the end of
// the text is reached. As no entity code is a surrogate, a surrogate pair is never split between
// two conversions.
AnsiString HtmlEscapeText(const WideString& text) {
    AnsiString out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WideChar ch = text[i];
        // A space becomes &nbsp; only when another space follows, so the last of a run stays a
        // plain space where the line can still wrap: three spaces give "&nbsp;&nbsp; ".
        const char* entity = ch == u' ' && i + 1 < text.size() && text[i + 1] == u' ' ? "&nbsp;" : ReservedEntity(ch);
        if (entity == nullptr) continue;
        AppendUtf8(out, text, plain, i);
        out += entity;
        plain = i + 1;
    }
    AppendUtf8(out, text, plain, text.size());
    return out;
}

// Works bytewise, which is sound for UTF-8 because the bytes of multi-byte characters are all 0x80
// or above. The apostrophe is left as it is, so the result belongs between double quotes. An
// existing reference is escaped again: "&lt;" becomes "&amp;lt;".
AnsiString HtmlAttributeText(const AnsiString& utf8) {
    AnsiString out;
    out.reserve(utf8.size());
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

namespace {

// The named entities the HTML writers use and the characters they stand for.
struct TNamedEntity {
    const char* Name;
    Cardinal Code;
};
// XML itself predefines only amp, lt, gt, quot and apos. An entity name added to HtmlReservedChars
// needs an entry here too, or the XHTML pass will show it as literal text.
constexpr TNamedEntity NamedEntities[] = {
    {"bdquo", 0x201E}, {"hellip", 0x2026}, {"ldquo", 0x201C}, {"lsquo", 0x2018}, {"nbsp", 0xA0},
    {"rdquo", 0x201D}, {"rsquo", 0x2019},  {"shy", 0xAD},
};

bool IsXmlEntityName(std::string_view name) {
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

bool IsVoidElement(std::string_view name) {
    for (const char* element : {"br", "hr", "img", "meta", "link", "input", "col", "area", "base", "param"})
        if (name == element) return true;
    return false;
}

bool IsNameChar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '-' || ch == '_' || ch == ':' || ch == '.';
}

// Appends the reference that starts at html[i] ("&") and returns the index
// after what it consumed.
std::size_t AppendXmlReference(const AnsiString& html, std::size_t i, AnsiString& out) {
    std::size_t end = i + 1;
    if (end < html.size() && html[end] == '#') {
        ++end;
        const bool hex = end < html.size() && (html[end] == 'x' || html[end] == 'X');
        if (hex) ++end;
        const std::size_t digits = end;
        while (end < html.size() && (hex ? std::isxdigit(static_cast<unsigned char>(html[end])) : std::isdigit(static_cast<unsigned char>(html[end]))) != 0)
            ++end;
        // At least one digit and at most seven, so that the value fits an unsigned long even in
        // hexadecimal (0xFFFFFFF).
        if (end > digits && end - digits <= 7 && end < html.size() && html[end] == ';') {
            const unsigned long code = std::strtoul(html.substr(digits, end - digits).c_str(), nullptr, hex ? 16 : 10);
            // The character range of XML 1.0, which excludes most control codes, the surrogates,
            // U+FFFE and U+FFFF. A reference outside it is consumed without output, so "&#0;"
            // vanishes.
            const bool allowed = code == 9 || code == 10 || code == 13 || (code >= 0x20 && code < 0xD800) ||
                                 (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
            if (allowed) out += html.substr(i, end + 1 - i);
            return end + 1;
        }
        out += "&amp;";
        return i + 1;
    }
    while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end])) != 0) ++end;
    if (end > i + 1 && end < html.size() && html[end] == ';') {
        const std::string_view name(html.data() + i + 1, end - i - 1);
        if (IsXmlEntityName(name)) {
            out += html.substr(i, end + 1 - i);
            return end + 1;
        }
        for (const TNamedEntity& entity : NamedEntities) {
            if (name == entity.Name) {
                out += "&#" + std::to_string(entity.Code) + ";";
                return end + 1;
            }
        }
    }
    out += "&amp;";
    return i + 1;
}

// Appends the text bytes html[from, to) without the characters XML
// forbids, references made XML's.
void AppendXmlText(const AnsiString& html, std::size_t from, std::size_t to, AnsiString& out) {
    for (std::size_t i = from; i < to;) {
        const auto ch = static_cast<unsigned char>(html[i]);
        if (ch == '&') {
            i = AppendXmlReference(html, i, out);
            // The reference is read against the whole string, not the range, so it could end
            // beyond it. Ranges ending at a "<" or at the end of the string can't trigger this, as
            // no reference contains "<".
            if (i > to) i = to;
        } else if (ch < 0x20 && ch != 9 && ch != 10 && ch != 13) {
            ++i;
        } else if (ch == 0xEF && i + 2 < to && static_cast<unsigned char>(html[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(html[i + 2]) & 0xFE) == 0xBE) {
            i += 3;  // U+FFFE and U+FFFF
        } else {
            out += static_cast<char>(ch);
            ++i;
        }
    }
}

// Appends the tag that starts at html[i] ("<") in its XHTML form and
// returns the index after it.
std::size_t AppendXhtmlTag(const AnsiString& html, std::size_t i, AnsiString& out) {
    // Closing tags, declarations and processing instructions are copied unchanged up to the next
    // ">", or to the end of the string when there is none.
    if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?' || html[i + 1] == '/')) {
        const std::size_t close = html.find('>', i);
        const std::size_t end = close == AnsiString::npos ? html.size() : close + 1;
        out += html.substr(i, end - i);
        return end;
    }
    std::size_t at = i + 1;
    const std::size_t nameStart = at;
    while (at < html.size() && IsNameChar(html[at])) ++at;
    // A view into html, which stays unchanged during the call, so it is still valid for the void
    // element test at the end.
    const std::string_view name(html.data() + nameStart, at - nameStart);
    out += "<";
    out += name;
    bool selfClosed = false;
    while (at < html.size()) {
        const char ch = html[at];
        if (ch == '>') {
            ++at;
            break;
        }
        // The slash is only remembered here and written once at the end, so "<br/>" and "<br>"
        // both come out as "<br />". A slash inside an unquoted value never gets here, since the
        // value loop takes it.
        if (ch == '/' ) {
            selfClosed = true;
            ++at;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(ch)) != 0) {
            ++at;
            continue;
        }
        const std::size_t attrStart = at;
        while (at < html.size() && IsNameChar(html[at])) ++at;
        if (at == attrStart) {
            ++at;  // a stray character inside the tag
            continue;
        }
        const AnsiString attribute = html.substr(attrStart, at - attrStart);
        // XHTML allows no attribute without a value, so a bare one gets its own name: "nowrap"
        // becomes nowrap="nowrap".
        AnsiString value = attribute;
        if (at < html.size() && html[at] == '=') {
            ++at;
            value.clear();
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                const char quote = html[at++];
                const std::size_t close = html.find(quote, at);
                const std::size_t end = close == AnsiString::npos ? html.size() : close;
                value = html.substr(at, end - at);
                at = close == AnsiString::npos ? end : end + 1;
            } else {
                const std::size_t valueStart = at;
                while (at < html.size() && html[at] != '>' && std::isspace(static_cast<unsigned char>(html[at])) == 0) ++at;
                value = html.substr(valueStart, at - valueStart);
            }
        }
        // Values are always written in double quotes, so a double quote from a single-quoted value
        // must be escaped first. Ampersands are left to AppendXmlText, which keeps the "&quot;"
        // just added and turns "a?x=1&y=2" into "a?x=1&amp;y=2".
        AnsiString escaped;
        for (const char c : value) {
            if (c == '"') escaped += "&quot;";
            else if (c == '<') escaped += "&lt;";
            else escaped += c;
        }
        out += " " + attribute + "=\"";
        AppendXmlText(escaped, 0, escaped.size(), out);
        out += "\"";
    }
    out += selfClosed || IsVoidElement(name) ? " />" : ">";
    return at;
}

}  // namespace

// Every "<" counts as the start of a tag, so one that is meant as text must already be "&lt;" in
// the input. The variable text marks where the pending text begins; it is flushed before each tag
// and once more after the last.
AnsiString HtmlToXhtml(const AnsiString& html) {
    AnsiString out;
    out.reserve(html.size() + html.size() / 8);
    std::size_t text = 0;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            ++i;
            continue;
        }
        AppendXmlText(html, text, i, out);
        i = AppendXhtmlTag(html, i, out);
        text = i;
    }
    AppendXmlText(html, text, html.size(), out);
    return out;
}

// Changes only spaces and backslashes: "a\my pic.png" gives "a/my%20pic.png". Other characters,
// percent signs included, pass through.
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

// Rounds half away from zero in pure integer arithmetic, so the text always has "." as separator
// whatever the locale. The magnitude times the scale times two must fit Int64. A zero denominator
// gives "0".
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
    // Adding half the denominator before dividing rounds to nearest; doubling both sides keeps
    // that half exact for odd denominators. 276/240 with two decimals: 55440 / 480 gives 115, thus
    // "1.15".
    const Int64 scaled = (magnitude * scale * 2 + denominator) / (denominator * 2);
    Int64 whole = scaled / scale;
    Int64 fraction = scaled % scale;
    int digits = decimals;
    // Drops trailing zeros, so 1.50 becomes "1.5" and 2.00 becomes "2".
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    AnsiString text = std::to_string(whole);
    if (digits > 0) {
        AnsiString part = std::to_string(fraction);
        // Restores the leading zeros an integer loses: 105 at scale 100 leaves fraction 5 with two
        // digits, written "05", for "1.05".
        text += "." + AnsiString(static_cast<std::size_t>(digits) - part.size(), '0') + part;
    }
    // The sign is tested after rounding, so a tiny negative value gives "0" and not "-0".
    if (negative && (whole != 0 || digits > 0)) text = "-" + text;
    return text;
}

// One decimal is kept: 750 hundredths give "7.5pt" and 125 give "1.3pt". Zero needs no unit in
// CSS.
AnsiString TwipsToCssPoints(Integer twips) {
    const Integer hundredths = TwipsToPointHundredths(twips);
    if (hundredths == 0) return "0";
    // At most five significant digits: whole points from 10,000 on.
    const int decimals = std::abs(hundredths) >= 1000000 ? 0 : 1;
    return DecimalText(hundredths, 100, decimals) + "pt";
}

// An undefined slot writes no declaration, leaving that property to other rules. The result has no
// semicolon at its end, unlike that of BorderToCss, so a caller appending more must add one.
AnsiString ParFormatToCss(const TParFormat& f) {
    AnsiString css;
    const auto defined = [&](int slot) { return f[slot] != UndefinedAttr; };
    if (defined(psFirstIndent)) css += "text-indent:" + TwipsToCssPoints(f[psFirstIndent]) + ";";
    if (defined(psLeftIndent)) css += "margin-left:" + TwipsToCssPoints(f[psLeftIndent]) + ";";
    if (defined(psLineSpacing)) {
        const Integer spacing = f[psLineSpacing];
        // With a nonzero mode the spacing is a multiple in 240ths of a line, so 360 gives "1.5".
        // In mode 0 a negative value is a fixed height in twips with its sign flipped, and zero or
        // a positive value gives a line height of 1.
        const Integer mode = defined(psLineSpacingMode) ? f[psLineSpacingMode] : 0;
        if (mode != 0) css += "line-height:" + DecimalText(spacing, 240, 2) + ";";
        else if (spacing < 0) css += "line-height:" + TwipsToCssPoints(-spacing) + ";";
        else css += "line-height:1;";
    }
    if (defined(psRightIndent)) css += "margin-right:" + TwipsToCssPoints(f[psRightIndent]) + ";";
    // The range check guards the four-entry name table against other alignment values.
    if (defined(psAlignment) && f[psAlignment] >= 0 && f[psAlignment] <= 3)
        css += AnsiString("text-align:") + HtmlAlignNames[f[psAlignment]] + ";";
    if (defined(psPageBreakBefore))
        css += f[psPageBreakBefore] ? "page-break-before:always;" : "page-break-before:auto;";
    if (defined(psSpaceBefore)) css += "margin-top:" + TwipsToCssPoints(f[psSpaceBefore]) + ";";
    if (defined(psSpaceAfter)) css += "margin-bottom:" + TwipsToCssPoints(f[psSpaceAfter]) + ";";
    if (!css.empty()) css.pop_back();
    return css;
}

// A null result means no border, and callers must test for it before using the text. Values
// without a case of their own are solid, except 11 to 19, which are dashed.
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

AnsiString BorderToCss(const TTableBorder& border, const char* name) {
    const char* style = BorderStyleCss(border.Style);
    if (style == nullptr) return AnsiString(name) + ":none;";
    AnsiString css = AnsiString(name) + ":" + TwipsToCssPoints(border.Width) + " " + style;
    // Inset and outset borders are written without a colour. For the others the automatic colour
    // becomes 0, so a 20 twip border of style 3 gives "1pt double black".
    if (border.Style != 26 && border.Style != 27)
        css += " " + ColorToHtml(border.Color == AutoColor ? 0 : border.Color);
    return css + ";";
}

// Falls back to 1252 when the charset has no usable code page or is the symbol one, so that the
// font's name can always be converted as text.
Integer CodePageOfFont(Integer fontIndex) {
    const int codePage = CharsetToCodePage(static_cast<int>(qrv::FontCharsetOfIndex(fontIndex)));
    return codePage <= 0 || codePage == CP_SYMBOL ? 1252 : codePage;
}

AnsiString CssFontName(Integer fontIndex) {
    AnsiString name = "Times New Roman";
    if (FontManager != nullptr)
        name = WideToUtf8(AnsiToWideCP(FontManager->Entry(fontIndex).GetName(FontManager->Families()), CodePageOfFont(fontIndex)));
    // Removes characters that could end a quoted CSS string, a declaration or the surrounding HTML
    // attribute. The cast to unsigned matters: with a signed char the UTF-8 bytes from 0x80 up
    // would count as below 32, and non-Latin names would lose their letters.
    std::erase_if(name, [](char ch) {
        return static_cast<unsigned char>(ch) < 32 || ch == '"' || ch == '\'' || ch == '<' || ch == '>' || ch == '{' ||
               ch == '}' || ch == ';' || ch == '\\' || ch == '&';
    });
    return name;
}
