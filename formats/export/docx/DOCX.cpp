// DOCX value tables and attribute readings.

#include "formats/export/docx/DOCX.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "formats/export/XML.h"

namespace {

// Index 0 is the empty name: the rest are sorted by bytes for the search.
const char* const WordElementNames[] = {
    "", "autoHyphenation", "b", "bookmarkEnd", "bookmarkStart", "br", "caps", "col", "color", "cols",
    "contextualSpacing", "defaultTabStop", "doNotHyphenateCaps", "docDefaults", "drawing", "dstrike",
    "emboss", "endnotePr", "endnoteRef", "endnoteReference", "evenAndOddHeaders", "fldChar", "fldSimple",
    "footerReference", "footnotePr", "footnoteRef", "footnoteReference", "headerReference", "highlight",
    "hyperlink", "hyphenationZone", "i", "imprint", "ind", "instrText", "isLgl", "jc", "keepLines",
    "keepNext", "kern", "kerning", "lang", "lnNumType", "lvl", "lvlJc", "lvlPicBulletId", "lvlRestart",
    "lvlText", "mirrorMargins", "noBreakHyphen", "noEndnote", "noProof", "numFmt", "numPr", "numRestart",
    "numStart", "numStyleLink", "object", "outline", "outlineLvl", "p", "pPr", "pStyle", "pageBreakBefore",
    "pgMar", "pgNum", "pgNumType", "pgSz", "pict", "pos", "position", "ptab", "r", "rFonts", "rPr", "rStyle",
    "sectPr", "shadow", "shd", "smallCaps", "softHyphen", "spacing", "start", "strike", "style", "suff",
    "suppressAutoHyphens", "suppressLineNumbers", "sym", "sz", "t", "tab", "tabs", "tbl", "tc", "titlePg",
    "tr", "trPr", "type", "u", "vertAlign", "w", "widowControl", "zoom",
};
// The position of a name is its TDocxValue number, so both lists must change together. Byte order
// must hold as well, with capitals before small letters, or the binary search misses names.
const char* const ValueNames[] = {
    "", "bar", "begin", "beneathText", "bestFit", "both", "bullet", "cardinalText", "center", "character",
    "chicago", "clear", "column", "continuous", "decimal", "decimalZero", "default", "docEnd", "dot",
    "eachPage", "eachSect", "end", "even", "evenPage", "first", "fullPage", "heavy", "hyphen", "left",
    "lowerLetter", "lowerRoman", "middleDot", "none", "nothing", "numbering", "oddPage", "ordinal",
    "ordinalText", "page", "pageBottom", "paragraph", "right", "sectEnd", "separate", "space", "subscript",
    "superscript", "textFit", "textWrapping", "underscore", "upperLetter", "upperRoman",
};

// These checks compare lengths alone: a name added on one side stops the build, but two swapped
// names still compile and would give wrong numbers.
static_assert(std::size(WordElementNames) == dwZoom + 1, "one name per element number");
static_assert(std::size(ValueNames) == dvUpperRoman + 1, "one name per value number");

// The search starts after the empty name at index 0, yet the result is counted from the start of
// the array, so it equals the enum value: "b" is found at 2, which is dwB. This leaves 0 free to
// mean not found.
template <std::size_t N>
Integer VocabularyIndex(const char* const (&names)[N], const char* name) {
    // strcmp orders by byte value whatever the locale, which is the order the arrays are written
    // in.
    const auto less = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    const auto found = std::lower_bound(std::begin(names) + 1, std::end(names), name, less);
    // lower_bound gives the first name not less than the one sought, which may be the end or a
    // different name. "bo" lands on "bookmarkEnd", fails the comparison and gives 0.
    return found != std::end(names) && std::strcmp(*found, name) == 0 ? static_cast<Integer>(found - std::begin(names)) : 0;
}

// One row serves both directions, name to code and code to name. Both are linear scans, so rows
// need no sorting, but where a code repeats the earlier row decides the name.
struct TValueRow {
    const char* Name;
    Integer Code;
};

// "nil" and "none" share 255. Both are read alike, and 255 is written back as "nil" because that
// row comes first.
const TValueRow BorderTypes[] = {
    {"dashDotStroked", 23}, {"dashed", 7}, {"dashSmallGap", 22}, {"dotDash", 8}, {"dotDotDash", 9},
    {"dotted", 6}, {"double", 3}, {"doubleWave", 21}, {"inset", 27}, {"nil", 255},
    {"none", 255}, {"outset", 26}, {"single", 1}, {"thick", 2}, {"thickThinLargeGap", 18},
    {"thickThinMediumGap", 15}, {"thickThinSmallGap", 12}, {"thinThickLargeGap", 17},
    {"thinThickMediumGap", 14}, {"thinThickSmallGap", 11}, {"thinThickThinLargeGap", 19},
    {"thinThickThinMediumGap", 16}, {"thinThickThinSmallGap", 13}, {"threeDEmboss", 24},
    {"threeDEngrave", 25}, {"triple", 10}, {"wave", 20}};

// No code occurs twice here, so a name read to a code comes back as the same name.
const TValueRow UnderlineTypes[] = {
    {"dash", 7}, {"dashDotDotHeavy", 26}, {"dashDotHeavy", 25}, {"dashedHeavy", 23}, {"dashLong", 39},
    {"dashLongHeavy", 55}, {"dotDash", 9}, {"dotDotDash", 10}, {"dotted", 4}, {"dottedHeavy", 20},
    {"double", 3}, {"none", 0}, {"single", 1}, {"thick", 6}, {"wave", 11},
    {"wavyDouble", 43}, {"wavyHeavy", 27}, {"words", 2}};

// Colours have blue in the high byte and red in the low one, as DocxColor gives them: "blue" is
// 0xFF0000 and "red" is 0x0000FF. "none" maps to the automatic colour, so that colour is named
// "none" on the way back.
const TValueRow HiliteColors[] = {
    {"black", 0x000000}, {"blue", 0xFF0000}, {"cyan", 0xFFFF00}, {"darkBlue", 0x800000},
    {"darkCyan", 0x808000}, {"darkGray", 0x808080}, {"darkGreen", 0x008000}, {"darkMagenta", 0x800080},
    {"darkRed", 0x000080}, {"darkYellow", 0x008080}, {"green", 0x00FF00}, {"lightGray", 0xC0C0C0},
    {"magenta", 0xFF00FF}, {"none", AutoColor}, {"red", 0x0000FF}, {"white", 0xFFFFFF},
    {"yellow", 0x00FFFF}};

const TValueRow ListNumberFormats[] = {
    {"bullet", 23}, {"cardinalText", 6}, {"decimal", 0}, {"decimalZero", 22}, {"lowerLetter", 4},
    {"lowerRoman", 2}, {"none", 255}, {"ordinal", 5}, {"ordinalText", 7}, {"upperLetter", 3},
    {"upperRoman", 1}};

template <std::size_t N>
bool Find(const TValueRow (&rows)[N], const AnsiString& value, Integer& code) {
    for (const TValueRow& row : rows)
        if (value == row.Name) {
            // The code is assigned on a match alone, so a default the caller set beforehand
            // survives an unknown value.
            code = row.Code;
            return true;
        }
    return false;
}

template <std::size_t N>
AnsiString Name(const TValueRow (&rows)[N], Integer code) {
    for (const TValueRow& row : rows)
        if (row.Code == code) return row.Name;
    return AnsiString();
}

}  // namespace

bool DocxBorderType(const AnsiString& value, Integer& code) { return Find(BorderTypes, value, code); }
bool DocxUnderlineType(const AnsiString& value, Integer& code) { return Find(UnderlineTypes, value, code); }
bool DocxHiliteColor(const AnsiString& value, Integer& color) { return Find(HiliteColors, value, color); }
bool DocxListNumberFormat(const AnsiString& value, Integer& code) { return Find(ListNumberFormats, value, code); }
AnsiString DocxBorderTypeName(Integer code) { return Name(BorderTypes, code); }
AnsiString DocxUnderlineTypeName(Integer code) { return Name(UnderlineTypes, code); }
AnsiString DocxHiliteColorName(Integer color) { return Name(HiliteColors, color); }
AnsiString DocxListNumberFormatName(Integer code) { return Name(ListNumberFormats, code); }

Integer DocxWordElementIndex(const AnsiString& tag) {
    // The prefix is compared as text, not resolved as a namespace, so the same element under
    // another prefix is unknown. Past this test at least one character follows "w:", and "w:p" is
    // looked up as "p".
    if (tag.size() <= 2 || tag.compare(0, 2, "w:") != 0) return dwUnknown;
    return VocabularyIndex(WordElementNames, tag.c_str() + 2);
}

Integer DocxValueIndex(const AnsiString& value) {
    return value.empty() ? dvUnknown : VocabularyIndex(ValueNames, value.c_str());
}

bool DocxOnOff(const TXML* node) {
    AnsiString value;
    // An element without the attribute switches its property on by being present. Any text other
    // than the three below counts as off, including "True", since case matters.
    if (!node->GetWordAttribute("val", value)) return true;
    return value == "on" || value == "1" || value == "true";
}

bool DocxNumber(const TXML* node, const char* name, Integer& value) {
    AnsiString text;
    if (!node->GetWordAttribute(name, text) || text.empty()) return false;
    char* end = nullptr;
    // strtoll stops at the first character that is no digit, so "240pt" gives 240 and "12.5" gives
    // 12. When nothing is converted, as for "auto", end stays at the start of the text and value
    // is left untouched.
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    constexpr long long low = std::numeric_limits<Integer>::min(), high = std::numeric_limits<Integer>::max();
    // Clamping is done in 64 bits before the cast: "3000000000" becomes 2147483647 instead of
    // wrapping to a negative number. Longer digit runs are already capped by strtoll at its own
    // limits.
    value = static_cast<Integer>(number < low ? low : number > high ? high : number);
    return true;
}

Integer DocxNumberOr(const TXML* node, const char* name, Integer fallback) {
    Integer value = 0;
    return DocxNumber(node, name, value) ? value : fallback;
}

Integer DocxColor(const AnsiString& text) {
    if (text.size() != 6) return AutoColor;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str(), &end, 16);
    // Parsing must reach the end of the text: "12345G" stops at the G and gives the automatic
    // colour.
    if (*end != '\0') return AutoColor;
    // The outer bytes change places and green stays: "FF8000" is read as 0xFF8000 and returned as
    // 0x0080FF.
    return static_cast<Integer>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// A relationship target resolved against the folder of its part: "." and
// ".." steps are followed; a target that climbs out of the package gives
// an empty name.
AnsiString DocxResolveTarget(const AnsiString& folder, const AnsiString& target) {
    // The folder is joined as it stands, so it must end in "/" unless it is empty: "word/" and
    // "media/a.png" make "word/media/a.png".
    const AnsiString joined = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<AnsiString> steps;
    std::size_t at = 0;
    // Running while at equals the size handles the last step, which may be empty after a trailing
    // "/"; at then becomes size + 1 and ends the loop.
    while (at <= joined.size()) {
        std::size_t next = joined.find('/', at);
        if (next == AnsiString::npos) next = joined.size();
        const AnsiString step = joined.substr(at, next - at);
        if (step == "..") {
            // "word/" with "../media/a.png" drops "word" and gives "media/a.png". With
            // "../../a.png" the second ".." finds no step left, so the whole target is refused
            // rather than cut off at the top.
            if (steps.empty()) return AnsiString();
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        at = next + 1;
    }
    // The steps are joined without a leading or trailing "/", so targets that differ just in "."
    // steps or doubled slashes give the same name.
    AnsiString name;
    for (const AnsiString& step : steps) {
        if (!name.empty()) name += '/';
        name += step;
    }
    return name;
}
