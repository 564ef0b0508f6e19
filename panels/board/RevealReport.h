#pragma once
// The Reveal Formatting report: what the character and paragraph format,
// the styles, the language and the objects of a scope of the document are,
// as the text of a hyperlink box. The scope is the selection, the two
// characters around the caret without one, or the whole main text. Each
// category ("RevealCategories" bit n) is a heading link that folds it.
// Links: 0..4 the category headings, 51 the whole-document check box,
// 200:k the k-th fragment of Fragments (selects it), 4900, 6250 and
// 11000 the scope's font format, paragraph format and language. While the
// document's formats are being compared only the comparison shows: 20000
// records the selection, 20001 ends the comparison, 20005:i applies
// fragment i's formats to the other.

#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

struct TRevealReport {
    WideString Text;
    // The formats the whole scope shares (the format links' records).
    TCharFormat CommonChar;
    TParFormat CommonPar;
    // The ranges behind the fragment links, by link argument.
    std::vector<std::vector<TDocRange>> Fragments;
};

// Report scopes.
enum : Byte { rsDocument = 0, rsSelection = 3, rsCursor = 4 };

// "Internal" "Flags" bit 5: the report covers the whole document.
constexpr Integer RevealWholeDocumentFlag = 1 << 5;

Byte RevealScope(const TDoc& doc);
// The formats two compared fragments are told apart by (language, lists
// and table nesting left out).
void ComparedFormats(TDoc& doc, const std::vector<TDocRange>& fragment, TCharFormat& chars, TParFormat& pars);
// A report's category heading (the Reveal and the Sections reports): the
// folding box as the link of the category's number, then its name, bold.
void AppendReportCategoryHeading(WideString& text, Integer category, const char* name, bool expanded);
// The report on the document's scope; documentChanged: the document was
// edited since the last report, so its formats are collected again.
void BuildRevealReport(TDoc& doc, bool documentChanged, TRevealReport& out);
