#pragma once
// TEpubStyleSheet: the eBook's style sheet measured from the formats the
// text really uses. Paragraphs are grouped by kind (body text and the nine
// heading levels); the most frequent character format of each kind is the
// base rule of its element, and every other paragraph and character format
// of the kind gets a numbered class, so that the chapters only name them.
// Lengths are written in em of the kind's base font size.

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "foundation/settings/FrequencyMemList.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// A character format as the style sheet counts it: the character slots and
// the line spacing of a paragraph with proportional spacing (undefined
// otherwise).
struct TEpubCharFormat {
    TCharFormat Format;
    Integer LineHeight;
};

static_assert(sizeof(TEpubCharFormat) == 96, "measured character formats are stored as 96 bytes");

// Twips in em of a font of baseHalfPoints: three significant digits and
// one more for each digit before the point, no trailing zeros, no leading
// zero before the point, "em" appended ("0" stays "0").
AnsiString EmValue(Integer twips, Integer baseHalfPoints);

// The size of the capitals that stand for lower-case letters in small
// capitals.
Integer SmallCapsSize(Integer halfPoints);

// The declarations of the defined indents, line spacing, alignment, keeps,
// widow control and spaces, lengths in em of baseHalfPoints.
AnsiString EpubParFormatToCss(const TParFormat& format, Integer baseHalfPoints);

// The declarations of the defined character slots. Percent mode (element
// rules) gives the size in percent of 11 points; em mode (classes) in em
// of baseHalfPoints. noFonts leaves the font family out.
AnsiString EpubCharFormatToCss(const TEpubCharFormat& format, bool percent, Integer baseHalfPoints, bool noFonts);

class TEpubStyleSheet {
public:
    // fontSaving: 0 no rule names a font, 1 or 2 rules name them.
    explicit TEpubStyleSheet(Integer fontSaving);
    TEpubStyleSheet(const TEpubStyleSheet&) = delete;
    TEpubStyleSheet& operator=(const TEpubStyleSheet&) = delete;

    // Counts the formats of the paragraphs from first to last (the main
    // text and the notes).
    void Measure(TDoc& doc, Integer first, Integer last);

    // The element rules, the paragraph classes, the character classes and
    // the classes of table cells and rules, each line ended by CR LF.
    AnsiString Rules() const;

    // The class of a table cell's or a rule's declarations ("td2", "hr0"),
    // made when first asked for.
    AnsiString CellClass(const AnsiString& css);
    AnsiString RuleClass(const AnsiString& css);
    // The class of a list item ("li1"): the marker's list-style-type and
    // the item's counted format without its first-line indent (the
    // reader hangs the marker before the text).
    AnsiString ListItemClass(const AnsiString& markerType, const TParFormat& counted);

    // The kind of a paragraph: 0 body text, 1 to 9 a heading level.
    static Integer KindOf(const TDoc& doc, Integer par);
    // The paragraph's format as counted: the kept slots, the laid-out
    // spaces.
    static TParFormat CountedParFormat(TDoc& doc, Integer par);
    // The shading behind the paragraph's text: its table cell's, else its
    // row's; automatic outside tables.
    static Integer CellShading(const TDoc& doc, Integer par);

    // The class of a paragraph format ("p3", "h10"); nothing when it was
    // not counted.
    std::optional<AnsiString> ParClass(Integer kind, const TParFormat& counted) const;
    // The class of a run's character format in a paragraph of the kind:
    // empty when the element rule covers it; nothing when it was not
    // counted.
    std::optional<AnsiString> CharClass(Integer kind, const TCharFormat& format, const TParFormat& par) const;
    // The inline declarations of a paragraph or character format that was
    // not counted.
    AnsiString InlineParCss(Integer kind, const TParFormat& counted) const;
    AnsiString InlineCharCss(Integer kind, const TCharFormat& format, const TParFormat& par) const;

private:
    struct TKindRecord {
        TFrequencyMemList Pars{sizeof(TParFormat)};
        TFrequencyMemList Chars{sizeof(TEpubCharFormat)};
        TEpubCharFormat Base{};
        Integer BaseIndex = -1;  // the base's entry in Chars, -1 when made
        Integer BaseSize = 22;
        std::vector<bool> NoClass;
    };

    TEpubCharFormat Normalized(const TCharFormat& format, const TParFormat& par) const;
    Integer FamilyFont(Integer fontIndex) const;
    void ChooseBases();
    AnsiString ElementRule(Integer kind) const;
    AnsiString ParClassCss(Integer kind, const TParFormat& format) const;
    AnsiString CharClassCss(Integer kind, const TEpubCharFormat& format) const;

    Integer fontSaving_;
    std::array<TKindRecord, 10> kinds_;
    mutable std::map<Integer, Integer> familyFonts_;
    std::vector<AnsiString> cellStyles_;
    std::vector<AnsiString> ruleStyles_;
    std::vector<AnsiString> listStyles_;
};
