#pragma once
// Main text of plain paragraphs for the tests of the paragraph
// sub-operations, and their code arrays as strings.

#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

// Replaces every paragraph of the document by the texts, in story: each
// ends with a paragraph mark, or with a cell end after a trailing "#".
inline void SetStoryText(TDoc& doc, const std::vector<std::string>& main,
                         const std::vector<std::string>& footnotes = {}) {
    for (Integer i = doc.ParCount() - 1; i >= 0; --i) {
        ReleasePar(doc.Par(i));
        doc.Pars.Delete(i);
    }
    for (Integer& n : doc.StoryCounts) n = 0;
    auto add = [&](const std::string& t, Integer story) {
        TPar* par = AcquirePar(&doc);
        par->Format = DefaultParFormat;
        const bool cell = !t.empty() && t.back() == '#';
        const std::string text = cell ? t.substr(0, t.size() - 1) : t;
        par->Content.AppendString(text);
        par->Codes.AppendString(text);
        if (cell) AppendContentTag(par->Content, tcCellEnd, 0);
        else AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(cell ? ccCellEnd : ccParEnd);
        par->Index = doc.ParCount();
        doc.Pars.Add(par);
        ++doc.StoryCounts[story];
    };
    for (const std::string& t : main) add(t, stMain);
    for (const std::string& t : footnotes) add(t, stFootnotes);
    doc.SetFlag(sfSectionRangesStale, true);
}

inline std::string CodesOf(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    return std::string(reinterpret_cast<const char*>(p->Codes.Data()), std::size_t(p->Codes.Size()));
}

// Every paragraph's codes without its mark.
inline std::vector<std::string> ParTexts(const TDoc& doc) {
    std::vector<std::string> out;
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        std::string codes = CodesOf(doc, p);
        codes.pop_back();
        out.push_back(codes);
    }
    return out;
}

inline std::string ContentOf(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    return std::string(reinterpret_cast<const char*>(p->Content.Data()), std::size_t(p->Content.Size()));
}

inline std::vector<std::string> AllCodesOf(const TDoc& doc) {
    std::vector<std::string> out;
    for (Integer i = 0; i < doc.ParCount(); ++i) out.push_back(CodesOf(doc, i));
    return out;
}

}  // namespace qrv::test
