#pragma once
// Hand-built page trees for the box tests: a headless document with a few
// main-text paragraphs, pages and boxes taken from the pools, and lines
// placed in boxes. Everything goes back to its pool at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/layout/BoxPool.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

class BoxTreeFixture : public testing::Test {
protected:
    // Paragraph 0 is the document's own; more are appended to the main
    // text (story counts follow).
    TPar* AddPar(Integer story = stMain) {
        TPar* par = AcquirePar(&doc);
        par->Format = DefaultParFormat;
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        Integer at = 0;
        for (Integer s = 0; s <= story; ++s) at += doc.StoryCounts[s];
        doc.Pars.Insert(at, par);
        ++doc.StoryCounts[story];
        for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Index = i;
        doc.SetFlag(sfSectionRangesStale, true);
        return par;
    }

    TPage* AddPage(RECT rect = {0, 0, 12240, 15840}) {
        TPage* page = AcquirePage(&doc);
        page->Rect = rect;
        page->PageIndex = doc.Pages.Count();
        page->Section = doc.SectionIndex.First();
        doc.Pages.Add(page);
        return page;
    }

    // A child of parent appended after its other children.
    TBox* Add(TBox* parent, Word flags, RECT rect, Byte area = NoArea, Byte kind = bkBox) {
        TBox* box = AcquireBox(kind, parent);
        box->Flags = flags;
        box->Rect = rect;
        box->Area = area;
        parent->Children.Add(box);
        return box;
    }

    TLine* Place(TBox* box, TPar* par, Integer lineIndex = 0, Integer top = 0) {
        TLine* line = AcquireLine(par);
        line->LineIndex = lineIndex;
        line->Top = top;
        line->Box = box;
        line->BoxIndex = box->Lines.Count();
        box->Lines.Add(line);
        lines_.push_back(line);
        return line;
    }

    // Gives a placed line back to the pool at once (its slot in the box
    // stays, empty).
    void ReleasePlaced(TLine* line) {
        ReleaseLine(line);
        lines_.erase(std::find(lines_.begin(), lines_.end(), line));
    }

    void TearDown() override {
        doc.FreePages();
        for (TLine* line : lines_) ReleaseLine(line);
    }

    TDoc doc{true};

private:
    std::vector<TLine*> lines_;
};

}  // namespace qrv::test
