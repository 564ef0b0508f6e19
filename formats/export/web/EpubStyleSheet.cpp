// The eBook style sheet: counting the formats, choosing the bases and
// writing the rules.

#include "formats/export/web/EpubStyleSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "foundation/graphics/DrawUtils.h"
#include "formats/export/web/HTML.h"
#include "foundation/fonts/FontManager.h"

namespace {

// Counts the paragraph and character formats that a document's text uses and turns them into CSS
// rules and class names. Measure fills the frequency lists of each paragraph kind, and ChooseBases
// then takes the most frequent character format as the base and marks the formats that need no
// class. ParClass and CharClass find a format's index in those lists, and Rules numbers its rules
// by the same index, so measuring has to be finished before the first lookup. Cell, rule and list
// item classes are made on request, so Rules has to run after the last request, or their rules are
// absent from the output.
bool Defined(Integer value) { return value != UndefinedAttr; }

// The generic family of a pitch-and-family byte, or nullptr.
const char* GenericFamily(Integer pitchAndFamily) {
    // The family is in the high four bits and the pitch in the low ones, which the mask drops:
    // 0x22 becomes 0x20 and gives "sans-serif".
    switch (pitchAndFamily & 0xF0) {
        case 0x10: return "serif";
        case 0x20: return "sans-serif";
        case 0x30: return "monospace";
        case 0x40: return "cursive";
        case 0x50: return "fantasy";
        default: return nullptr;
    }
}

// A name with a space is put in quotes. When the font manager knows the family, a generic family
// follows as the fallback for readers without the font, for example font-family:"Times New
// Roman",serif; for a roman face.
AnsiString FontFamilyCss(Integer fontIndex) {
    const AnsiString name = CssFontName(fontIndex);
    AnsiString css = "font-family:" + (name.find(' ') != AnsiString::npos ? "\"" + name + "\"" : name);
    if (FontManager != nullptr) {
        const TRegFont& entry = FontManager->Entry(fontIndex);
        const auto& families = FontManager->Families();
        // An unmapped font or a family index outside the table gives the name alone, without a
        // fallback.
        if (entry.Mapped && entry.FamilyIndex >= 0 && std::size_t(entry.FamilyIndex) < families.size()) {
            const TFontFamily& family = *families[std::size_t(entry.FamilyIndex)];
            constexpr Integer SymbolCharset = 2;
            // A symbol font gets no generic fallback, since a text font would show other glyphs
            // for the same codes.
            if (family.Charset != SymbolCharset)
                if (const char* generic = GenericFamily(family.PitchAndFamily)) css += AnsiString(",") + generic;
        }
    }
    return css + ";";
}

// A rule's declarations without the final ";".
AnsiString Closed(AnsiString css) {
    // Takes off one ";" at most; an empty string stays empty, which ChooseBases relies on to
    // recognise a format without declarations.
    if (!css.empty() && css.back() == ';') css.pop_back();
    return css;
}

}  // namespace

// A half-point is 10 twips, so twips / half-points / 10 is the length in em: 360 twips at a base
// of 22 give 1.63636, written "1.636em". A zero length or a base that is not positive gives "0"
// without a unit, so the division never meets zero.
AnsiString EmValue(Integer twips, Integer baseHalfPoints) {
    if (twips == 0 || baseHalfPoints <= 0) return "0";
    const double value = double(twips) / double(baseHalfPoints) / 10.0;
    // Counts the digits before the point, at least one, so that values from 1 up keep three
    // decimals at most: 2700 twips at 22 are 12.2727, two digits, precision 5, "12.273em".
    int digits = 1;
    for (double whole = std::floor(std::fabs(value)); whole >= 10.0; whole /= 10.0) ++digits;
    char buffer[64];
    // %g drops trailing zeros itself, and it changes to exponent form only below 0.0001 here,
    // because the precision is larger than the number of digits before the point.
    std::snprintf(buffer, sizeof buffer, "%.*g", 3 + digits, value);
    AnsiString text = buffer;
    // Lengths too small to show are none.
    if (text.find('e') != AnsiString::npos) return "0";
    if (text == "0" || text == "-0") return "0";
    // The leading zero goes but the sign stays: "0.4545" becomes ".4545" and "-0.4545" becomes
    // "-.4545".
    if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
    else if (text.compare(0, 3, "-0.") == 0) text.erase(1, 1);
    return text + "em";
}

// Integer division rounds down, 22 giving 17; the lower limit of 1 keeps a size of 1 from becoming
// 0, which the CSS conversion would take as no size.
Integer SmallCapsSize(Integer halfPoints) { return std::max<Integer>(1, halfPoints * 80 / 100); }

// Undefined slots write nothing, so callers choose the declarations by clearing slots beforehand.
// Each declaration ends with ";", and Closed removes the last one.
AnsiString EpubParFormatToCss(const TParFormat& f, Integer base) {
    AnsiString css;
    const auto em = [&](const char* name, Integer twips) { css += AnsiString(name) + EmValue(twips, base) + ";"; };
    if (Defined(f[psFirstIndent])) em("text-indent:", f[psFirstIndent]);
    if (Defined(f[psLeftIndent])) em("margin-left:", f[psLeftIndent]);
    if (Defined(f[psLineSpacing])) {
        const Integer spacing = f[psLineSpacing];
        // With a mode other than 0 the spacing counts in 240ths of a line, so 360 gives 150%. In
        // mode 0 a negative value is a fixed height written as its positive length, and zero or a
        // positive value becomes a plain line height of 1.
        if (Defined(f[psLineSpacingMode]) && f[psLineSpacingMode] != 0)
            css += "line-height:" + DecimalText(Int64(spacing) * 100, 240, 0) + "%;";
        else if (spacing < 0) em("line-height:", -spacing);
        else css += "line-height:1;";
    }
    if (Defined(f[psRightIndent])) em("margin-right:", f[psRightIndent]);
    // The range check guards the index into HtmlAlignNames; an alignment outside 0 to 3 writes no
    // declaration.
    if (Defined(f[psAlignment]) && f[psAlignment] >= 0 && f[psAlignment] <= 3)
        css += AnsiString("text-align:") + HtmlAlignNames[f[psAlignment]] + ";";
    if (Defined(f[psKeepWithNext])) css += AnsiString("page-break-after:") + HtmlBreakNames[f[psKeepWithNext] ? 1 : 0] + ";";
    if (Defined(f[psKeepTogether]))
        css += AnsiString("page-break-inside:") + HtmlBreakNames[f[psKeepTogether] ? 1 : 0] + ";";
    if (Defined(f[psWidowControl])) {
        // CSS counts the lines that must stay together, so control off (0) gives 1, which demands
        // nothing, and control on (1) gives 2.
        const AnsiString lines = std::to_string(f[psWidowControl] + 1);
        css += "widows:" + lines + ";orphans:" + lines + ";";
    }
    if (Defined(f[psSpaceBefore])) em("margin-top:", f[psSpaceBefore]);
    if (Defined(f[psSpaceAfter])) em("margin-bottom:", f[psSpaceAfter]);
    return css;
}

AnsiString EpubCharFormatToCss(const TEpubCharFormat& format, bool percent, Integer base, bool noFonts) {
    const TCharFormat& f = format.Format;
    // The run's own size: lengths of letter spacing and offsets are in em
    // of it (smaller in super- and subscript).
    Integer own = Defined(f[csSize]) && f[csSize] > 0 ? f[csSize] : base;
    // Super- and subscript count as 65% of the size, rounded down: 22 becomes 14, so the same
    // letter spacing gives a larger em value than in normal text.
    if (Defined(f[csScript]) && (f[csScript] == 1 || f[csScript] == 2)) own = own * 65 / 100;
    AnsiString css;
    if (Defined(f[csFont]) && !noFonts) css += FontFamilyCss(f[csFont]);
    if (Defined(f[csSize]) && f[csSize] > 0) {
        // Percent mode takes 22 half-points as 100%, so 33 gives 150%. Em mode first turns
        // half-points into twips: 44 at a base of 22 is 440 twips, "2em".
        css += percent ? "font-size:" + DecimalText(Int64(f[csSize]) * 100, 22, 0) + "%;"
                       : "font-size:" + EmValue(f[csSize] * 10, base) + ";";
        // Line height is written only inside the size branch, so a format that has one must keep
        // its size defined; CharClassCss sees to that.
        if (Defined(format.LineHeight))
            css += "line-height:" + DecimalText(Int64(format.LineHeight) * 100, 240, 0) + "%;";
    }
    if (Defined(f[csBold])) css += f[csBold] ? "font-weight:bold;" : "font-weight:normal;";
    if (Defined(f[csItalic])) css += f[csItalic] ? "font-style:italic;" : "font-style:normal;";
    if (Defined(f[csColor])) css += "color:" + ColorToHtml(f[csColor] == AutoColor ? 0 : f[csColor]) + ";";
    if (Defined(f[csHighlight]))
        css += "background:" + (f[csHighlight] == AutoColor ? AnsiString("transparent") : ColorToHtml(f[csHighlight])) + ";";
    if (Defined(f[csScript]))
        css += f[csScript] == 1 ? "vertical-align:super;" : f[csScript] == 2 ? "vertical-align:sub;" : "vertical-align:baseline;";
    if (Defined(f[csSpacing])) css += "letter-spacing:" + EmValue(f[csSpacing], own) + ";";
    // The factor 20 turns points into twips. This sets the same property as super- and subscript
    // above, and in CSS the later declaration wins when both are defined.
    if (Defined(f[csOffset]))
        css += f[csOffset] == 0 ? AnsiString("vertical-align:baseline;") : "vertical-align:" + EmValue(f[csOffset] * 20, own) + ";";
    // Underline and strike share one CSS property, so both have to go into a single declaration.
    // If just one slot is defined, the other counts as off.
    const bool underline = Defined(f[csUnderline]) && f[csUnderline] != 0;
    const bool strike = Defined(f[csStrike]) && f[csStrike] != 0;
    if (Defined(f[csUnderline]) || Defined(f[csStrike]))
        css += underline && strike ? "text-decoration:underline line-through;"
               : underline         ? "text-decoration:underline;"
               : strike            ? "text-decoration:line-through;"
                                   : "text-decoration:none;";
    return css;
}

TEpubStyleSheet::TEpubStyleSheet(Integer fontSaving) : fontSaving_(fontSaving) {}

// Text in tables is always body text here, whatever its outline level. Levels 0 to 8 become kinds
// 1 to 9, which together with 0 match the ten entries of kinds_.
Integer TEpubStyleSheet::KindOf(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    const Integer level = p->Format[psOutlineLevel];
    return p->Format[psTableLevel] == 0 && level >= 0 && level < 9 ? level + 1 : 0;
}

// Slots that are not copied stay undefined, so paragraphs that differ only in those share one
// entry and one class. Lookups must pass a format made by this same method, or ParClass will not
// find the entry.
TParFormat TEpubStyleSheet::CountedParFormat(TDoc& doc, Integer index) {
    const TPar& par = *doc.Par(index);
    TParFormat f = UndefinedParFormat;
    for (const int slot : {psFirstIndent, psLeftIndent, psLineSpacing, psLineSpacingMode, psRightIndent, psAlignment,
                           psKeepWithNext, psKeepTogether, psWidowControl})
        f[slot] = par.Format[slot];
    // The spaces as laid out (automatic spacing resolved); automatic
    // spacing the layout has not decided, and before a story's first
    // paragraph, counts as none.
    const bool laidOut = par.Lines && par.Lines->Count() > 0;
    f[psSpaceBefore] = laidOut ? par.SpaceBefore : par.Format[psSpaceBefore];
    f[psSpaceAfter] = laidOut ? par.SpaceAfter : par.Format[psSpaceAfter];
    // A story's first paragraph with automatic space before gets 0 even when the layout has put
    // another value in SpaceBefore.
    const bool storyStart = index == doc.GetStoryFirstPar(doc.GetStoryOfPar(index));
    if (f[psSpaceBefore] == AutoParSpacing || (storyStart && par.Format[psSpaceBefore] == AutoParSpacing))
        f[psSpaceBefore] = 0;
    if (f[psSpaceAfter] == AutoParSpacing) f[psSpaceAfter] = 0;
    return f;
}

// Of the registered fonts with the same name, takes the one with the lowest charset number, so
// that the script variants of a family count as one font. With charsets 238 and 0 under one name,
// both indexes give the entry with 0. The scan covers the whole table, so the result is cached; an
// index outside the table is returned as it is.
Integer TEpubStyleSheet::FamilyFont(Integer fontIndex) const {
    const auto known = familyFonts_.find(fontIndex);
    if (known != familyFonts_.end()) return known->second;
    Integer best = fontIndex;
    if (FontManager != nullptr) {
        const auto& table = FontManager->FontTable();
        if (fontIndex >= 0 && std::size_t(fontIndex) < table.size()) {
            const TRegFont& entry = *table[std::size_t(fontIndex)];
            const AnsiString name = entry.GetName(FontManager->Families());
            for (std::size_t i = 0; i < table.size(); ++i) {
                const TRegFont& other = *table[i];
                if (other.Charset < FontManager->Entry(best).Charset && other.GetName(FontManager->Families()) == name)
                    best = Integer(i);
            }
        }
    }
    familyFonts_[fontIndex] = best;
    return best;
}

// Brings formats that look alike in CSS to the same record, both for counting and for lookup. A
// change here therefore affects both sides at once, and an entry counted one way can't be searched
// for in another.
TEpubCharFormat TEpubStyleSheet::Normalized(const TCharFormat& format, const TParFormat& par) const {
    TEpubCharFormat out;
    TCharFormat& f = out.Format;
    f = format;
    // With font saving 0 the font is cleared, so runs that differ only in font fall into one
    // entry.
    f[csFont] = fontSaving_ == 0 ? UndefinedAttr : FamilyFont(f[csFont]);
    // These three lines express effects without a CSS rule through slots that have one: double
    // strike as strike, shadow as bold, embossed or engraved text as black. They have to come
    // before the loop that clears the source slots.
    if (f[csDoubleStrike] > 0) f[csStrike] = 1;
    if (f[csShadow] > 0) f[csBold] = 1;
    if (f[csColor] == AutoColor || f[csEmboss] > 0 || f[csEngrave] > 0) f[csColor] = 0;
    for (const int slot : {csDoubleStrike, csUnderlineColor, csCharStyle, csSmallCaps, csAllCaps, csShadow, csOutline,
                           csEmboss, csEngrave, csScale, csKerning, csLanguage})
        f[slot] = UndefinedAttr;
    // Only proportional spacing travels with the character format; with mode 0 the line height is
    // left to the paragraph class.
    out.LineHeight = Defined(par[psLineSpacingMode]) && par[psLineSpacingMode] != 0 ? par[psLineSpacing] : UndefinedAttr;
    return out;
}

// May be called for several ranges: the counts add up, and the bases are chosen again from all of
// them after each call. An empty range, with last before first, adds nothing.
void TEpubStyleSheet::Measure(TDoc& doc, Integer first, Integer last) {
    for (Integer p = first; p <= last && p < doc.ParCount(); ++p) {
        TPar* par = doc.Par(p);
        par->NormalizeContent();
        TKindRecord& kind = kinds_[std::size_t(KindOf(doc, p))];
        const TParFormat counted = CountedParFormat(doc, p);
        // Each paragraph counts once, even one without text, so its kind gets an element rule and
        // its format a class.
        kind.Pars.Add(&counted, 1);
        TCharFormat format = DefaultCharFormat;
        // Automatic text on a shaded cell takes the colour that shows on
        // the shading, as the chapters write it.
        const Integer shading = CellShading(doc, p);
        Integer run = 0;
        // Closes the current run: adds its format weighted by the number of characters, then
        // resets the counter. Nothing is added for an empty run, so attribute tags that follow one
        // another create no entries for the formats in between.
        const auto count = [&] {
            if (run == 0) return;
            TCharFormat shown = format;
            // The colour has to be adapted before Normalized, which turns automatic colour into
            // black and would lose the difference.
            if (shown[csColor] == AutoColor && shading != AutoColor)
                shown[csColor] = static_cast<Integer>(AdaptColorToBackground(0, static_cast<COLORREF>(shading)));
            const TEpubCharFormat normalized = Normalized(shown, par->Format);
            kind.Chars.Add(&normalized, run);
            // Small capitals write their lower-case letters as capitals
            // of 80% of the size.
            if (shown[csSmallCaps] > 0 && shown[csSize] > 0) {
                // The run is counted in both sizes, since it can hold capitals and lower-case
                // letters: 22 half-points add one entry of 22 and one of 17, each with the full
                // length.
                shown[csSize] = SmallCapsSize(shown[csSize]);
                const TEpubCharFormat small = Normalized(shown, par->Format);
                kind.Chars.Add(&small, run);
            }
            run = 0;
        };
        const TContentStream stream(par->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            // An attribute tag's code is the index of the slot it changes. The run before it must
            // be counted first, while format still holds the old value.
            if (item.IsTag && item.Code <= tcLastAttribute) {
                count();
                format[item.Code] = static_cast<Integer>(item.Value);
            } else if (!item.IsTag || item.Code == tcWideChar) {
                // A character stored as a wide-character tag counts as one, like a plain one.
                // Other tags, such as those of shapes, neither count nor end the run.
                ++run;
            }
        }
        // The last run has no tag after it to close it.
        count();
    }
    ChooseBases();
}

// Automatic colour as the result means no shading: the paragraph is outside tables, its row is not
// found, or neither cell nor row has a colour. A cell's own colour takes precedence over the
// row's.
Integer TEpubStyleSheet::CellShading(const TDoc& doc, Integer par) {
    if (doc.Par(par)->Format[psTableLevel] <= 0) return AutoColor;
    const TTableRow* row = doc.GetTableRow(par);
    if (row == nullptr) return AutoColor;
    const TRowRecord& record = row->Record;
    const Integer cell = doc.GetCellIndex(par);
    if (cell >= 0 && cell < record.UsedCells() && record.Cells[cell].BackColor != AutoColor)
        return record.Cells[cell].BackColor;
    return record.BackColor;
}

namespace {

// The index of css in the list, added at its end when new.
std::size_t ClassIndex(std::vector<AnsiString>& styles, const AnsiString& css) {
    // The position in the list is the class number, so entries may only be added at the end;
    // removing or sorting them would change names already given out.
    const auto known = std::find(styles.begin(), styles.end(), css);
    if (known != styles.end()) return std::size_t(known - styles.begin());
    styles.push_back(css);
    return styles.size() - 1;
}

}  // namespace

AnsiString TEpubStyleSheet::CellClass(const AnsiString& css) { return "td" + std::to_string(ClassIndex(cellStyles_, css)); }

AnsiString TEpubStyleSheet::RuleClass(const AnsiString& css) { return "hr" + std::to_string(ClassIndex(ruleStyles_, css)); }

// The indents are written in em of the body text's base size, so this may be called only after
// Measure. The marker type is part of the compared text, so equal formats with different markers
// get different classes.
AnsiString TEpubStyleSheet::ListItemClass(const AnsiString& markerType, const TParFormat& counted) {
    TParFormat format = counted;
    format[psFirstIndent] = UndefinedAttr;
    return "li" + std::to_string(ClassIndex(listStyles_, "list-style-type:" + markerType + ";" + ParClassCss(0, format)));
}

void TEpubStyleSheet::ChooseBases() {
    for (TKindRecord& kind : kinds_) {
        // Cleared for every kind because a further Measure can add entries and change the base.
        kind.NoClass.assign(std::size_t(kind.Chars.Count()), false);
        if (kind.Chars.Count() == 0) {
            // Paragraphs without text: the default format is the base.
            kind.Base = Normalized(DefaultCharFormat, DefaultParFormat);
            // 22 half-points, 11 points, stand in when the format has no positive size, so that em
            // lengths always have a base to divide by.
            kind.BaseSize = kind.Base.Format[csSize] > 0 ? kind.Base.Format[csSize] : 22;
            continue;
        }
        std::memcpy(&kind.Base, kind.Chars.Record(kind.Chars.MaxIndex()), sizeof kind.Base);
        kind.BaseIndex = kind.Chars.MaxIndex();
        // Base rules never decorate: a decorated most frequent format gives
        // a base without the decoration, and itself a class.
        TCharFormat& base = kind.Base.Format;
        // If underlined text is the most frequent, the base becomes the same format without the
        // underline. The index -1 then keeps the underlined entry from being skipped as the base,
        // and its difference, the underline, gives it a class.
        if (base[csUnderline] > 0 || base[csStrike] > 0 || (Defined(base[csHighlight]) && base[csHighlight] != AutoColor)) {
            base[csUnderline] = 0;
            base[csStrike] = 0;
            base[csHighlight] = AutoColor;
            kind.BaseIndex = -1;
        }
        kind.BaseSize = base[csSize] > 0 ? base[csSize] : 22;
        for (Integer i = 0; i < kind.Chars.Count(); ++i) {
            TEpubCharFormat difference;
            std::memcpy(&difference, kind.Chars.Record(i), sizeof difference);
            // CharClassCss reads Base and BaseSize, so both must be set before this loop. An entry
            // other than the base also needs no class when its difference writes no declaration,
            // for example one equal to a base whose decoration was removed. The pointer difference
            // is the kind's index.
            kind.NoClass[std::size_t(i)] = i == kind.BaseIndex || CharClassCss(Integer(&kind - kinds_.data()), difference).empty();
        }
    }
}

// Writes only what differs from the kind's base, since the element rule already gives the rest.
AnsiString TEpubStyleSheet::CharClassCss(Integer kindIndex, const TEpubCharFormat& format) const {
    const TKindRecord& kind = kinds_[std::size_t(kindIndex)];
    TEpubCharFormat difference = format;
    ClearCharAttrsEqualTo(difference.Format, kind.Base.Format);
    // If only the line height differs, the size is put back so that it gets written: 22 at a base
    // of 22 with spacing 360 gives font-size:1em;line-height:150%.
    if (difference.LineHeight == kind.Base.LineHeight) difference.LineHeight = UndefinedAttr;
    // A line height goes with a size.
    if (Defined(difference.LineHeight) && !Defined(difference.Format[csSize])) difference.Format[csSize] = format.Format[csSize];
    return Closed(EpubCharFormatToCss(difference, false, kind.BaseSize, fontSaving_ == 0));
}

AnsiString TEpubStyleSheet::ParClassCss(Integer kindIndex, const TParFormat& format) const {
    TParFormat difference = format;
    ClearParAttrsEqualTo(difference, DefaultParFormat);
    // Indents, widow control and spaces are written even at their default values, because readers
    // give paragraphs and headings margins of their own; a zero has to stand in the rule to
    // override them.
    for (const int slot : {psFirstIndent, psLeftIndent, psRightIndent, psWidowControl, psSpaceBefore, psSpaceAfter})
        difference[slot] = format[slot];
    return Closed(EpubParFormatToCss(difference, kinds_[std::size_t(kindIndex)].BaseSize));
}

AnsiString TEpubStyleSheet::ElementRule(Integer kindIndex) const {
    const TKindRecord& kind = kinds_[std::size_t(kindIndex)];
    TEpubCharFormat base = kind.Base;
    ClearCharAttrsEqualTo(base.Format, DefaultCharFormat);
    // Font and size are put back after the clearing, so the element rule names them even where
    // they equal the program's defaults, which a reader does not know.
    base.Format[csFont] = kind.Base.Format[csFont];
    base.Format[csSize] = kind.Base.Format[csSize];
    // Headings are bold in a reader unless told otherwise.
    if (kindIndex > 0 && kind.Base.Format[csBold] <= 0) base.Format[csBold] = 0;
    // Black is left out, so such text takes the reader's own text colour.
    if (base.Format[csColor] == 0) base.Format[csColor] = UndefinedAttr;
    base.Format[csScript] = UndefinedAttr;
    // The paragraph classes carry the line spacing, so the element rule has none.
    base.LineHeight = UndefinedAttr;
    return Closed(EpubCharFormatToCss(base, true, kind.BaseSize, fontSaving_ == 0));
}

AnsiString TEpubStyleSheet::Rules() const {
    AnsiString css;
    const auto element = [](Integer kind) { return kind == 0 ? AnsiString("p") : "h" + std::to_string(kind); };
    for (Integer k = 0; k < Integer(kinds_.size()); ++k) {
        const TKindRecord& kind = kinds_[std::size_t(k)];
        // A kind without paragraphs gets no element rule or paragraph classes.
        if (kind.Pars.Count() == 0) continue;
        css += element(k) + "{" + ElementRule(k) + "}\r\n";
        for (Integer i = 0; i < kind.Pars.Count(); ++i) {
            TParFormat format;
            std::memcpy(&format, kind.Pars.Record(i), sizeof format);
            css += "." + element(k) + std::to_string(i) + "{" + ParClassCss(k, format) + "}\r\n";
        }
        // List items are body text; their indents place the text, the
        // marker hangs before it.
        if (k == 0 && !listStyles_.empty())
            css += "ol,ul{margin:0;padding:0}\r\nli{" + ElementRule(0) + "}\r\n.linone{list-style-type:none}\r\n";
    }
    for (std::size_t i = 0; i < listStyles_.size(); ++i) css += ".li" + std::to_string(i) + "{" + Closed(listStyles_[i]) + "}\r\n";
    for (Integer k = 0; k < Integer(kinds_.size()); ++k) {
        const TKindRecord& kind = kinds_[std::size_t(k)];
        for (Integer i = 0; i < kind.Chars.Count(); ++i) {
            // Skipped entries keep their number, so the names can have gaps: with entry 0 as the
            // base, the first class is t1. Renumbering here would break the names CharClass gives.
            if (kind.NoClass[std::size_t(i)]) continue;
            TEpubCharFormat format;
            std::memcpy(&format, kind.Chars.Record(i), sizeof format);
            css += ".t" + (k == 0 ? AnsiString() : element(k)) + std::to_string(i) + "{" + CharClassCss(k, format) + "}\r\n";
        }
    }
    for (std::size_t i = 0; i < cellStyles_.size(); ++i) css += ".td" + std::to_string(i) + "{" + Closed(cellStyles_[i]) + "}\r\n";
    for (std::size_t i = 0; i < ruleStyles_.size(); ++i) css += ".hr" + std::to_string(i) + "{" + Closed(ruleStyles_[i]) + "}\r\n";
    return css;
}

std::optional<AnsiString> TEpubStyleSheet::ParClass(Integer kindIndex, const TParFormat& counted) const {
    const Integer i = kinds_[std::size_t(kindIndex)].Pars.IndexOf(&counted);
    if (i < 0) return std::nullopt;
    // Kinds have one digit at most, so the names stay distinct: "h10" is entry 0 of heading level
    // 1.
    return (kindIndex == 0 ? AnsiString("p") : "h" + std::to_string(kindIndex)) + std::to_string(i);
}

// Measure counts automatic text on shading with its adapted colour, and small capitals in their
// reduced size too, so the caller has to pass the format changed in the same way to meet the
// counted entry.
std::optional<AnsiString> TEpubStyleSheet::CharClass(Integer kindIndex, const TCharFormat& format,
                                                     const TParFormat& par) const {
    const TKindRecord& kind = kinds_[std::size_t(kindIndex)];
    const TEpubCharFormat normalized = Normalized(format, par);
    const Integer i = kind.Chars.IndexOf(&normalized);
    if (i < 0) return std::nullopt;
    if (kind.NoClass[std::size_t(i)]) return AnsiString();
    return "t" + (kindIndex == 0 ? AnsiString() : "h" + std::to_string(kindIndex)) + std::to_string(i);
}

AnsiString TEpubStyleSheet::InlineParCss(Integer kindIndex, const TParFormat& counted) const {
    return ParClassCss(kindIndex, counted);
}

// Normalizes as the counting does, so an inline style follows the same rules as a class, and font
// saving 0 leaves the font out here too.
AnsiString TEpubStyleSheet::InlineCharCss(Integer kindIndex, const TCharFormat& format, const TParFormat& par) const {
    return CharClassCss(kindIndex, Normalized(format, par));
}
