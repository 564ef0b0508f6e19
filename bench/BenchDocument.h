#pragma once
// The benchmarks' document: paragraphs of 12-point text, about five lines
// a paragraph and 46 lines a letter-size page, added to the main story of
// a document that holds one empty paragraph.

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

inline void FillBenchDocument(TDoc& doc, Integer paragraphs) {
    static const char words[] = "The quick brown fox jumps over the lazy dog; AVA WAVE, 1234567890. ";
    for (Integer i = 0; i < paragraphs; ++i) {
        TPar* par = i == 0 ? doc.Par(0) : AcquirePar(&doc);
        par->Format = DefaultParFormat;
        par->Format[psWidowControl] = 1;
        par->Content.Clear();
        par->Codes.Clear();
        for (int w = 0; w < 6; ++w) {
            par->Content.AppendString(words);
            par->Codes.AppendString(words);
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        if (i > 0) {
            doc.Pars.Insert(doc.StoryCounts[stMain], par);
            ++doc.StoryCounts[stMain];
        }
    }
    for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Index = i;
    doc.SetFlag(sfSectionRangesStale, true);
}
