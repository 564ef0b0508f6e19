#pragma once
// Documents for the find tests, written in a small markup: a byte below 32
// is that special character (a no-break space is "\x0B", an optional
// hyphen "\x0F", a tab "\t"), "*" switches bold on and off, and a trailing
// "#" ends the paragraph with a cell end instead of a paragraph mark.
// Also the compile-and-scan helpers the matcher and operation tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindMatcher.h"
#include "find/SearchPattern.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/text/CodePage.h"
#include "tests/document/model/TextTestSupport.h"

namespace qrv::test {

// The search options, short for the tables of cases.
constexpr Byte Wild = foWildcards;
constexpr Byte Exact = foExactMatch;
constexpr Byte Whole = foWholeWords;

inline void FillMarkup(TPar& par, const std::string& markup) {
    const bool cell = !markup.empty() && markup.back() == '#';
    const std::string text = cell ? markup.substr(0, markup.size() - 1) : markup;
    par.Content.Clear();
    par.Codes.Clear();
    bool bold = false;
    for (char ch : text) {
        const Byte b = Byte(ch);
        if (ch == '*') {
            bold = !bold;
            AppendContentTag(par.Content, csBold, bold ? 1 : 0);
        } else if (b < 32) {
            AppendContentTag(par.Content, tcSpecialChar, b);
            par.Codes.AppendByte(b);
        } else {
            par.Content.AppendByte(b);
            par.Codes.AppendByte(b);
        }
    }
    if (bold) AppendContentTag(par.Content, csBold, 0);
    if (cell) AppendContentTag(par.Content, tcCellEnd, 0);
    else AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
    par.Codes.AppendByte(cell ? ccCellEnd : ccParEnd);
    par.Format[psTableLevel] = cell ? 1 : 0;
    par.ResetLines();
}

// Paragraphs of the main text (and of the footnote story) in the markup.
inline void SetMarkupText(TDoc& doc, const std::vector<std::string>& main,
                          const std::vector<std::string>& footnotes = {}) {
    SetStoryText(doc, std::vector<std::string>(main.size()), std::vector<std::string>(footnotes.size()));
    for (std::size_t i = 0; i < main.size(); ++i) FillMarkup(*doc.Par(Integer(i)), main[i]);
    for (std::size_t i = 0; i < footnotes.size(); ++i)
        FillMarkup(*doc.Par(Integer(main.size() + i)), footnotes[i]);
    doc.SetFlag(sfSectionRangesStale, true);
}

// The whole text and notes as the scope of a whole-document search.
inline void ScopeWholeDocument(TDoc& doc) {
    TDocRange r;
    doc.GetTextAndNotesRange(r);
    doc.FindScope->SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
    SetFindScopeMode(doc, smWholeDocument);
}

inline WideString Wide(const std::string& utf8) {
    WideString out;
    qrv::DecodeUtf8(utf8, out, u'?');
    return out;
}

inline bool CompileFindPattern(const std::string& pattern, Byte options) {
    FindTextFlags = options;
    Integer position = 1;
    return FindToken.Compile(Wide(pattern), position, (options & foWildcards) != 0, pmFind, 0);
}

inline std::string Places(const TDocPosition& a, const TDocPosition& b) {
    return std::to_string(a.Par) + ":" + std::to_string(a.Offset) + "-" + std::to_string(b.Par) + ":" +
           std::to_string(b.Offset);
}

// Every match of the pattern in a forward scan of the whole document, as
// "par:offset-par:offset" separated by blanks; "invalid" when it does not
// compile.
inline std::string AllMatches(TDoc& doc, const std::string& pattern, Byte options,
                              const TFindFormat& format = TFindFormat{}) {
    FindFormat = format;
    if (!CompileFindPattern(pattern, options)) return "invalid";
    ScopeWholeDocument(doc);
    TFindMatcher matcher(doc, options, format);
    TDocPosition pos;
    TMatchResult result;
    std::string out;
    while (matcher.FindMatch(pos, result)) {
        out += (out.empty() ? "" : " ") + Places(result.Start, result.End);
        if (out.size() > 4000) break;
    }
    FindFormat.Reset();
    return out;
}

}  // namespace qrv::test
