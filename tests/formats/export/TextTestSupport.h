#pragma once
// Documents of plain paragraphs whose special characters are given as their
// character codes (bytes below 32), for the plain-text writer and reader.

#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

// Fills one paragraph: bytes of 32 and above are text, ccWideChar stands
// for the UTF-16 character wide, ccCellEnd for a cell end, every other byte
// below 32 for that special character. A paragraph mark is added unless the
// text ends with a cell end.
inline void FillCodes(TPar& par, const std::string& codes, WideChar wide = u'\x3b1') {
    par.Content.Clear();
    par.Codes.Clear();
    par.Flags = 0;
    for (char ch : codes) {
        const Byte c = Byte(ch);
        if (c >= 32) {
            par.Content.AppendByte(c);
        } else if (c == ccWideChar) {
            AppendContentTag(par.Content, tcWideChar, wide);
        } else if (c == ccCellEnd) {
            AppendContentTag(par.Content, tcCellEnd, 0);
        } else if (c == ccRowEnd) {
            AppendContentTag(par.Content, tcRowEnd, 0);
        } else {
            AppendContentTag(par.Content, tcSpecialChar, c);
        }
        par.Codes.AppendByte(c);
    }
    // Cell and row ends close their paragraphs, as paragraph marks do.
    if (codes.empty() || (Byte(codes.back()) != ccCellEnd && Byte(codes.back()) != ccRowEnd)) {
        AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
        par.Codes.AppendByte(ccParEnd);
    }
    par.ResetLines();
}

// Makes the document's main text the paragraphs.
inline void SetCodeParagraphs(TDoc& doc, const std::vector<std::string>& pars) {
    for (std::size_t i = 0; i < pars.size(); ++i) {
        TPar* par = doc.Par(0);
        if (i > 0) {
            par = AcquirePar(&doc);
            par->Format = DefaultParFormat;
            par->Index = Integer(i);
            doc.Pars.Add(par);
            ++doc.StoryCounts[stMain];
        }
        FillCodes(*par, pars[i]);
    }
    doc.SetFlag(sfSectionRangesStale, true);
}

inline std::string CodesOfPar(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    return std::string(reinterpret_cast<const char*>(p->Codes.Data()), std::size_t(p->Codes.Size()));
}

}  // namespace qrv::test
