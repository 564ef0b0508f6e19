/*
 * Gives each derived test a fresh document that it fills from short strings and reads back as
 * strings. Build empties the document and passes every description to Add, which appends one
 * paragraph and, for a row end, a table row whose pointer also goes into rows. Add writes the text
 * twice, to Content with a tag for the end mark and to Codes with a single end byte; Text reads
 * Codes alone. Span and Spans write ranges as par:offset-par:offset, so tests can compare plain
 * strings.
 */
#pragma once
// A fixture for the table tests: a document (with a history) built from
// paragraph descriptions, and its paragraphs read back as text.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

// A document (with a history) built from paragraph descriptions: plain
// text; text ending in "|" is a cell's last paragraph; "~text" a table
// paragraph inside a cell; "#left:r1,r2,..." a row end whose row has that
// left edge and those cell right edges ("#" alone: no cells). Footnote
// paragraphs follow the main text when given.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Options outlives the test, so its flags are kept here and put back in TearDown;
        // otherwise the cleared bit would carry over into later tests.
        savedFlags_ = Options.Edit.Flags;
        Options.Edit.Flags &= ~0x2;
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override {
        // The document owns the rows and this list only points at them, so it is emptied before
        // the document goes.
        rows.clear();
        doc.reset();
        Options.Edit.Flags = savedFlags_;
    }

    void Build(const std::vector<std::string>& main, const std::vector<std::string>& footnotes = {}) {
        // Runs from the last paragraph to the first, so a deletion never shifts an index still to
        // be visited.
        for (Integer i = doc->ParCount() - 1; i >= 0; --i) {
            ReleasePar(doc->Par(i));
            doc->Pars.Delete(i);
        }
        for (Integer& n : doc->StoryCounts) n = 0;
        rows.clear();
        for (const std::string& t : main) Add(t, stMain);
        for (const std::string& t : footnotes) Add(t, stFootnotes);
        // Add puts paragraphs straight into Pars, so what was derived from the old ones is marked
        // stale or dropped once the last is in.
        doc->SetFlag(sfSectionRangesStale, true);
        doc->ClearTableCache();
        doc->Caret = TDocPosition{};
    }

    std::string Text(Integer par) const {
        const TPar* p = doc->Par(par);
        std::string s(reinterpret_cast<const char*>(p->Codes.Data()), std::size_t(p->Codes.Size()));
        std::string out;
        for (char c : s) {
            if (c == ccParEnd) out += "";
            else if (c == ccCellEnd) out += "|";
            else if (c == ccRowEnd) out += "#";
            else out += c;
        }
        // A cell or row mark already shows that the paragraph is in a table, so only one without
        // either gets the "~".
        return (p->Format[psTableLevel] != 0 && out.find_first_of("|#") == std::string::npos ? "~" : "") + out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->ParCount(); ++i) out.push_back(Text(i));
        return out;
    }
    static std::string Span(const TDocRange& r) {
        return std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" +
               std::to_string(r.End.Par) + ":" + std::to_string(r.End.Offset);
    }
    static std::string Spans(const TCompoundFragment& f) {
        std::string s;
        for (Integer i = 0; i < f.GetCount(); ++i) s += (i ? " " : "") + Span(*f.GetItem(i));
        return s;
    }

    std::unique_ptr<TDoc> doc;
    std::vector<TTableRow*> rows;

private:
    void Add(std::string t, Integer story) {
        TPar* par = AcquirePar(doc.get());
        par->Format = DefaultParFormat;
        Byte end = ccParEnd;
        Word tag = tcSpecialChar;
        Cardinal value = ccParEnd;
        if (!t.empty() && t[0] == '#') {
            auto row = std::make_unique<TTableRow>();
            std::istringstream in(t.substr(1));
            char sep = 0;
            // "#0:100,200" reads 0 as the left edge, then ":" with 100 and "," with 200, giving
            // two cells.
            if (in >> row->Record.Left) {
                Integer right = 0;
                while (in >> sep >> right) row->Record.Cells[row->Record.CellCount++].Right = right;
            }
            TTableRow* added = doc->AddTableRow(std::move(row));
            rows.push_back(added);
            // The handle in the end tag is what ties this paragraph to its row.
            end = ccRowEnd, tag = tcRowEnd, value = added->Handle();
            t.clear();
            par->Format[psTableLevel] = 1;
        } else if (!t.empty() && t.back() == '|') {
            // Tested before "~", so "~ab|" becomes a cell end with the text "~ab".
            end = ccCellEnd, tag = tcCellEnd, value = 0;
            t.pop_back();
            par->Format[psTableLevel] = 1;
        } else if (!t.empty() && t[0] == '~') {
            t.erase(0, 1);
            par->Format[psTableLevel] = 1;
        }
        par->Content.AppendString(t);
        par->Codes.AppendString(t);
        AppendContentTag(par->Content, tag, value);
        par->Codes.AppendByte(end);
        par->Index = doc->ParCount();
        doc->Pars.Add(par);
        ++doc->StoryCounts[story];
    }

    Integer savedFlags_ = 0;
};

}  // namespace qrv::test
