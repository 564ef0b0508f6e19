#pragma once
// The Reveal Formatting report: what the character and paragraph format,
// the styles, the language and the objects of a scope of the document are,
// as the text of a hyperlink box. The scope is the selection, the two
// characters around the caret without one, or, in the whole-document mode,
// the main text and the notes (the edited header or footer while one is
// edited). A selection or caret at row ends alone has no report. Each
// category ("RevealCategories" bit n) is a heading link that folds it.
// Links (the argument k names the k-th entry of Fragments): 0..7 the
// category headings; 200:k selects the
// fragments of a line, 8000:k one range of an unfolded line, 1000+kind:k
// the objects of a kind, 3000+type:k the fields of a type (3088 the
// hyperlinks); 4900, 6250 and 11000 the scope's font format, paragraph
// format and language, 5000:k, 6350:k and 12000:k a line's, 9000:k,
// 10100:k and 13000:k a range's; 70:k and 71:k choose a style for a line's
// fragments or a range; 7000:n and 7001:n unfold and fold the line of the
// n-th of Keys; 50 switches the direct-formatting mode ("Internal" "Flags"
// bit 6), where the lines of each style list only what differs from it:
// 10500:k selects a style's paragraphs, 5100:k and 6400:k open the font and
// paragraph dialogs on them, 6000:k and 6100:k (10000:k and 10200:k for a
// range) set a line's direct font or paragraph formatting back to the
// style's, 6200:k and 6220:k make it the style's own; 60:s, 62:s and 63:s edit style s (61:s an unused one), 65:s
// deletes an unused style, 66 every unused one. While the document's formats are being compared only the
// comparison shows: 20000 records the selection, 20001 ends the
// comparison, 20005:i applies fragment i's formats to the other.

#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TDoc;

// The shade of every other band of the board's reports: 97% of the panel's
// colour.
COLORREF GetRevealShadeColor(COLORREF panel);
// The colour of the reports' warnings and emphasis.
constexpr COLORREF ReportEmphasisColor = 0x0000C0;

struct TRevealReport {
    WideString Text;
    // The formats the whole scope shares (the format links' records).
    TCharFormat CommonChar;
    TParFormat CommonPar;
    // The ranges behind the fragment links, by link argument.
    std::vector<std::vector<TDocRange>> Fragments;
    // The keys of the lines of several fragments, by the argument of their
    // unfold and fold links.
    std::vector<WideString> Keys;
    // In the direct-formatting mode, by link argument: the character or
    // paragraph slots of the line's direct formatting (a range's: its
    // line's), which its remove link sets back to the style's values.
    std::vector<std::vector<Integer>> DirectSlots;
    // The styles no paragraph uses, nor any used style's base chain.
    std::vector<Integer> UnusedStyles;
};

// The object kinds of "Objects and special characters" (their links are
// 1000 + kind): section breaks up to optional hyphens (0..12, special
// characters), pictures, horizontal lines, tables, footnote and endnote
// references.
constexpr Integer RevealObjectKinds = 18;
constexpr Integer RevealLastSpecialCharacter = 12;

// Report scopes.
enum : Byte { rsDocument = 0, rsHeader = 1, rsFooter = 2, rsSelection = 3, rsCursor = 4 };

// "Internal" "Flags" bit 5: the report covers the whole document; bit 6:
// it reports only the formatting that differs from the paragraphs' styles.
constexpr Integer RevealWholeDocumentFlag = 1 << 5;
constexpr Integer RevealDirectOnlyFlag = 1 << 6;

Byte RevealScope(const TDoc& doc);
// The scope of the whole-document mode: rsHeader or rsFooter while one is
// edited, else rsDocument.
Byte RevealWholeScope(const TDoc& doc);
// The analysed fragment of the scope: the whole document's main text and
// notes without the text of collapsed headings, the edited header's or
// footer's text, the selection, or the two characters around the caret.
void RevealScopeFragment(TDoc& doc, Byte scope, TCompoundFragment& out);
// The formats two compared fragments are told apart by (language, lists
// and table nesting left out).
void ComparedFormats(TDoc& doc, const std::vector<TDocRange>& fragment, TCharFormat& chars, TParFormat& pars);
// A report's category heading (the Reveal and the Sections reports): the
// folding box as the link of the category's number, then its name, bold.
void AppendReportCategoryHeading(WideString& text, Integer category, const char* name, bool expanded);
// The report on the document's scope; documentChanged: the document was
// edited since the last report, so its formats are collected again.
void BuildRevealReport(TDoc& doc, bool documentChanged, TRevealReport& out);
