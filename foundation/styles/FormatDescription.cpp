/*
 * Turns a character record and a paragraph record into one string of English phrases.
 * DescribeFormatting makes a single TDescriber, which holds the growing text, the separator and
 * the flags, and hands it first to DescribeChar and then to DescribePar, so the order of their
 * statements is the order of the phrases. An undefined slot yields no phrase, except that a font
 * or size can be filled in from DefaultCharFormat on request. Font names and tab stops come
 * through the global FontManager and TabManager, and their phrases are left out while those are
 * null.
 */
#include "foundation/styles/FormatDescription.h"

#include <cstdlib>
#include <vector>

#include "foundation/tables/CodeTables.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/tables/ResConst.h"
#include "foundation/styles/ListFacts.h"
#include "foundation/styles/TabManager.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// U+00A0 takes two bytes in UTF-8, so it is a string to append and not a single char.
constexpr char NonBreakingSpace[] = "\u00A0";
// The leading space belongs to the unit so that Keep, applied after the unit is added, can bind
// the number to it.
constexpr char PointUnit[] = " pt";


// DescribeChar uses the result of IndexOfUnderlineType as an index into UnderlineNames, which
// relies on these counts matching.
static_assert(UnderlineNameCount == SupportedUnderlineCount, "one name per supported underline");

bool Defined(Integer v) {
    return v != UndefinedAttr;
}

// Works byte by byte, which UTF-8 allows because the byte of an ASCII space does not occur inside
// a multi-byte character.
AnsiString WithNonBreakingSpaces(const AnsiString& s) {
    AnsiString r;
    for (char c : s) {
        if (c == ' ') r += NonBreakingSpace;
        else r += c;
    }
    return r;
}

// Goes through wide characters because lowering single UTF-8 bytes would miss or damage letters
// outside ASCII.
AnsiString LowerCaseForUser(const AnsiString& s) {
    WideString wide;
    qrv::DecodeUtf8(s, wide, u'?');
    AnsiString r;
    qrv::EncodeUtf8(qrv::LocaleLowerCase(GetUserDefaultLangID(), wide), r);
    return r;
}

class TDescriber {
public:
    TDescriber(const AnsiString& separator, Integer flags) : separator_(separator), flags_(flags) {}

    // The separator is written in front of a phrase and only once there is text, so callers can
    // skip phrases freely without leaving a stray separator.
    void Add(const AnsiString& phrase) {
        if (!text.empty()) text += separator_;
        text += phrase;
    }

    bool Has(Integer flag) const { return (flags_ & flag) != 0; }

    // A measurement or name whose spaces may have to stay together.
    AnsiString Keep(const AnsiString& s) const { return Has(dfNonBreakingSpaces) ? WithNonBreakingSpaces(s) : s; }

    AnsiString Twips(Integer twips) const {
        AnsiString s;
        FormatTwipsInUnits(twips, s);
        return Keep(s);
    }

    // Twips as points with hundredths, with the unit.
    AnsiString TwipsAsPoints(Integer twips) const {
        // MulDiv first rounds to whole hundredths of a point, which limits the decimals: 25 twips
        // become 125 and then 1.25.
        return Keep(FloatToStr(MulDiv(twips, 100, 20) * 0.01) + PointUnit);
    }

    AnsiString Points(const AnsiString& number) const { return Keep(number + PointUnit); }

    // "<label><colour name>", lower case, with the colour value in front of
    // the name for the panel's swatch.
    AnsiString ColorPhrase(const char* label, Integer color) const {
        AnsiString name = LowerCaseForUser(TColorManager::GetColorName(static_cast<LongWord>(color)));
        // With a swatch the spaces become non-breaking whether or not dfNonBreakingSpaces is set,
        // which holds the colour value and the name together on one line.
        if (Has(dfColorSwatches)) {
            name = WithNonBreakingSpaces("\x13" + IntToStr(color) + "\x13 " + name);
        }
        return label + name;
    }

    AnsiString text;

private:
    AnsiString separator_;
    Integer flags_;
};

// Tells three states apart: undefined adds nothing, 0 adds the off phrase and other values add the
// on phrase.
void Toggle(TDescriber& d, Integer v, const char* on, const char* off) {
    if (Defined(v)) d.Add(v != 0 ? on : off);
}

void DescribeChar(TDescriber& d, const TCharFormat& c) {
    Integer font = c[csFont];
    Integer size = c[csSize];
    // The defaults go into local copies, so the caller's record keeps its undefined slots.
    if (d.Has(dfDefaultFontAndSize)) {
        if (!Defined(font)) font = DefaultCharFormat[csFont];
        if (!Defined(size)) size = DefaultCharFormat[csSize];
    }
    if (Defined(font) && FontManager) {
        d.Add("font: " + d.Keep(FontManager->Entry(font).GetName(FontManager->Families())));
    }
    // Dividing by 2.0 keeps the half point: a slot value of 21 reads as 10.5 pt.
    if (Defined(size)) d.Add("font size: " + d.Points(FloatToStr(size / 2.0)));
    Toggle(d, c[csBold], "bold", "not bold");
    Toggle(d, c[csItalic], "italic", "not italic");

    const Integer strike = c[csStrike];
    const Integer doubleStrike = c[csDoubleStrike];
    // When double strike is on, "not strike" would mislead, so it is dropped unless
    // dfNegativePhrases asks for it. With strike 0 and double strike 1 the text is just "double
    // strike".
    const bool doubleSet = Defined(doubleStrike) && doubleStrike != 0;
    if (Defined(strike)) {
        if (strike == 1) d.Add("strike");
        else if (!doubleSet || d.Has(dfNegativePhrases)) d.Add("not strike");
    }
    if (Defined(doubleStrike)) {
        if (doubleStrike == 1) d.Add("double strike");
        else if (d.Has(dfNegativePhrases)) d.Add("not double strike");
    }

    if (Defined(c[csUnderline])) {
        const Integer index = IndexOfUnderlineType(c[csUnderline]);
        // A negative index means the code has no name here, and the underline is then left out.
        if (index >= 0) d.Add(UnderlineNames[index]);
    }
    if (Defined(c[csUnderlineColor])) d.Add(d.ColorPhrase("underline color: ", c[csUnderlineColor]));
    Toggle(d, c[csSmallCaps], "small caps", "no small caps");
    Toggle(d, c[csAllCaps], "all caps", "no all caps");
    Toggle(d, c[csShadow], "shadow", "no shadow");
    Toggle(d, c[csOutline], "outline", "no outline");
    Toggle(d, c[csEmboss], "emboss", "no emboss");
    Toggle(d, c[csEngrave], "engrave", "no engrave");
    if (Defined(c[csColor])) d.Add(d.ColorPhrase("font color: ", c[csColor]));

    const Integer highlight = c[csHighlight];
    // AnyColor and AutoColor also pass Defined, so they must be tested before the branch that
    // looks up a colour name.
    if (highlight == AnyColor) d.Add("highlight color: (Any)");
    else if (highlight == AutoColor) d.Add("highlight color: (None)");
    else if (Defined(highlight)) d.Add(d.ColorPhrase("highlight color: ", highlight));

    switch (c[csScript]) {
        case 0: d.Add("no scripts"); break;
        case 1: d.Add("superscript"); break;
        case 2: d.Add("subscript"); break;
        default: break;
    }

    const Integer scale = c[csScale];
    if (scale == 100) d.Add("no character scaling");
    else if (Defined(scale)) d.Add("character scale: " + IntToStr(scale) + "%");

    const Integer spacing = c[csSpacing];
    if (spacing == 0) d.Add("normal character spacing");
    else if (Defined(spacing)) d.Add("character spacing: " + d.TwipsAsPoints(spacing));

    const Integer offset = c[csOffset];
    // UndefinedAttr is the lowest Integer and would pass as a negative offset without the Defined
    // test. An offset of -3 reads as 3 pt down.
    if (offset == 0) d.Add("no vertical offset");
    else if (offset < 0 && Defined(offset)) d.Add("vertical offset down: " + d.Points(IntToStr(-static_cast<Int64>(offset))));
    else if (offset > 0) d.Add("vertical offset up: " + d.Points(IntToStr(offset)));

    const Integer kerning = c[csKerning];
    if (kerning == 0) d.Add("no kerning");
    else if (Defined(kerning)) d.Add("kerning: " + d.Points(IntToStr(kerning / 2)) + " and greater");
}

// The caller makes sure that both slots are defined. In mode 0 the sign selects the rule and the
// size is the height, so -240 reads as exactly 12 pt. Other modes count in 240ths of a line, so
// 300 reads as a multiple of 1.25.
void DescribeLineSpacing(TDescriber& d, Integer value, Integer mode) {
    if (mode == 0) {
        const AnsiString points = d.TwipsAsPoints(static_cast<Integer>(std::llabs(value)));
        d.Add((value <= 0 ? "line spacing exactly: " : "line spacing at least: ") + points);
        return;
    }
    switch (value) {
        case 240: d.Add("single line spacing"); break;
        case 360: d.Add("1.5 lines spacing"); break;
        case 480: d.Add("double line spacing"); break;
        default: d.Add("single line spacing multiple: " + FloatToStr(value / 240.0)); break;
    }
}

// AutoParSpacing is a marker that shares the slot with real lengths, so it is tested before the
// value is converted; otherwise -20 would read as -1 pt.
void DescribeParSpacing(TDescriber& d, const char* label, Integer value) {
    if (!Defined(value)) return;
    d.Add(AnsiString(label) + (value == AutoParSpacing ? AnsiString("Auto") : d.TwipsAsPoints(value)));
}

void DescribeTabs(TDescriber& d, Integer index) {
    if (index == -1) {
        if (d.Has(dfNegativePhrases)) d.Add("no tab stops");
        return;
    }
    const TTabTable* table = TabManager ? TabManager->Table(index) : nullptr;
    // An index without a table, or a table without stops, adds nothing, so the label does not
    // appear with an empty list.
    if (!table || table->Count() == 0) return;
    AnsiString stops;
    for (Cardinal stop : table->Stops()) {
        Integer position = 0, kind = 0, leader = 0;
        UnpackTabStop(stop, position, kind, leader);
        if (!stops.empty()) stops += ", ";
        // The kind picks a format string that takes the position. The range test guards the array
        // access, and a kind outside it shows the position alone.
        stops += kind >= 0 && kind <= tkBar ? Format(TabKindDescriptions[kind], d.Twips(position).c_str())
                                            : d.Twips(position);
    }
    d.Add("tab stops: " + stops);
}

// Needs both a list source and a nonzero handle; a handle that the source does not know (-1) adds
// nothing either.
void DescribeList(TDescriber& d, const TParFormat& p, const TListFacts* lists) {
    const Integer handle = p[psList];
    if (!lists || !Defined(handle) || handle == 0) return;
    switch (lists->ListKind(static_cast<Cardinal>(handle))) {
        case -1: break;
        case 0: d.Add("simple bulleted list"); break;
        case 1: d.Add("simple numbered list"); break;
        default: {
            // Levels are stored from 0 and shown from 1, so an undefined level reads as level 1.
            const Integer level = Defined(p[psListLevel]) ? p[psListLevel] : 0;
            d.Add("outline list (level " + IntToStr(level + 1) + ")");
            break;
        }
    }
}

void DescribePar(TDescriber& d, const TParFormat& p, const TListFacts* lists) {
    const Integer first = p[psFirstIndent];
    // The zero test comes first and the negative branch excludes UndefinedAttr, so an undefined
    // indent matches none of the three branches.
    if (first == 0) d.Add("no first line indent/outdent");
    else if (first < 0 && Defined(first)) d.Add("first line outdent: " + d.Twips(static_cast<Integer>(-static_cast<Int64>(first))));
    else if (first > 0) d.Add("first line indent: " + d.Twips(first));

    if (Defined(p[psLeftIndent])) {
        // For a hanging paragraph the stored left indent is where the text starts. Adding the
        // negative first indent gives the edge of the first line: left 720 and first -360 are
        // shown as 360 twips, beside an outdent of 360.
        const Integer hang = Defined(first) && first < 0 ? first : 0;
        d.Add("left indent: " + d.Twips(p[psLeftIndent] + hang));
    }
    // The value has no meaning without its mode, so a record that defines just one of them gets no
    // phrase.
    if (Defined(p[psLineSpacing]) && Defined(p[psLineSpacingMode])) {
        DescribeLineSpacing(d, p[psLineSpacing], p[psLineSpacingMode]);
    }
    if (Defined(p[psRightIndent])) d.Add("right indent: " + d.Twips(p[psRightIndent]));
    switch (p[psAlignment]) {
        // Undefined needs its own case, because the default branch would call it justified.
        case UndefinedAttr: break;
        case 0: d.Add("left alignment"); break;
        case 1: d.Add("centered alignment"); break;
        case 2: d.Add("right alignment"); break;
        default: d.Add("justified alignment"); break;
    }
    Toggle(d, p[psKeepWithNext], "keep with next paragraph", "do not keep with next paragraph");
    Toggle(d, p[psKeepTogether], "keep paragraph lines together", "do not keep paragraph lines together");
    Toggle(d, p[psPageBreakBefore], "page break before", "no page break before");
    Toggle(d, p[psWidowControl], "widow/orphan control", "no widow/orphan control");
    Toggle(d, p[psNoHyphenation], "do not hyphenate", "\"do not hyphenate\" turned off");
    DescribeParSpacing(d, "spacing before: ", p[psSpaceBefore]);
    DescribeParSpacing(d, "spacing after: ", p[psSpaceAfter]);
    Toggle(d, p[psContextualSpacing], "don't add space between paragraphs of the same style",
           "\"don't add space between paragraphs of the same style\" turned off");
    Toggle(d, p[psNoLineNumbers], "suppress line numbers", "don't suppress line numbers");
    const Integer outline = p[psOutlineLevel];
    // Level 9 stands for body text; heading levels are shown from 1, so 0 reads as 1.
    if (outline == 9) d.Add("outline level: body text");
    else if (Defined(outline)) d.Add("outline level: " + IntToStr(static_cast<Int64>(outline) + 1));
    if (Defined(p[psTabTable])) DescribeTabs(d, p[psTabTable]);
    DescribeList(d, p, lists);
}

}  // namespace

void DescribeFormatting(const TCharFormat& charFormat, const TParFormat& parFormat, const AnsiString& separator,
                        AnsiString& out, Integer flags, const TListFacts* lists) {
    TDescriber d(separator, flags);
    DescribeChar(d, charFormat);
    DescribePar(d, parFormat, lists);
    // Replaces whatever the caller had in out; with no phrases it becomes empty.
    out = d.text;
}
