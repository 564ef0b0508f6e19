// An edit near the start of a long document lays out only the pages whose
// text it moved: once the new layout meets a later page that starts where
// it has got to, that page and all after it are kept (renumbered when the
// page count changed). The pages must then be exactly what a fresh layout
// of the edited document gives.

#include "tests/document/layout/PaginationFixture.h"

#include <algorithm>
#include <functional>

#include "document/layout/Paginator.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/tables/TableBox.h"

namespace qrv::test {
namespace {

constexpr Byte KeptPagesTypingKind = 15;

// Every page and what it holds: its index, the paragraph and offset its main
// text starts at, and each main-text line's paragraph, offset and top; the
// paragraph ranges its table boxes keep.
std::vector<std::vector<Integer>> KeptPagesLayout(const TDoc& doc) {
    std::vector<std::vector<Integer>> pages;
    for (Integer p = 0; p < doc.Pages.Count(); ++p) {
        const TPage* page = doc.Pages[p];
        std::vector<Integer>& out = pages.emplace_back();
        out.push_back(page->PageIndex);
        const std::unique_ptr<TLineList> lines = page->CollectLines(AreaSetOf(MainArea));
        for (const TLine* line : *lines) {
            out.push_back(line->Par->Index);
            out.push_back(line->FirstChar);
            out.push_back(line->Top);
            out.push_back(line->Box->Page == page ? 1 : 0);
        }
        auto tables = [&](auto& self, const TBox* box) -> void {
            if (box->Kind == bkTableBox) out.push_back(static_cast<const TTableBox*>(box)->FirstPar);
            if (box->Kind == bkCellBox) {
                const auto* cell = static_cast<const TCellBox*>(box);
                out.push_back(cell->CellRange.Start.Par);
                out.push_back(cell->CellRange.End.Par);
            }
            for (const TBox* child : box->Children) self(self, child);
        };
        tables(tables, page);
    }
    pages.push_back({doc.PaginationComplete ? 1 : 0});
    return pages;
}

class KeptPagesTest : public PaginationFixture {
public:
    // Paragraphs of five lines with widow control (so that page breaks
    // find the same places again after a shift), a hard page break every
    // so often and, when asked, a two-row table early on and one on a
    // later page (whose paragraph indexes move when paragraphs are inserted
    // before it).
    void Build(Integer paragraphs, bool table) {
        for (Integer i = 0; i < paragraphs; ++i) {
            if (table && (i == 3 || i == 60)) {
                AddRow({Lines(2), "a"});
                AddRow({"a", Lines(3)});
            }
            std::string text = Lines(5);
            if (i % 17 == 16) text += "\x08";
            AddPar(text)->Format[psWidowControl] = 1;
        }
        PaginateAll();
    }
    void Type(Integer par, Integer offset, const char* text) {
        TMemory typed;
        typed.AppendString(text);
        doc_.Select(par, offset, par, offset, slNoUIUpdate);
        MakeDocPosition(par, offset, doc_.Caret);
        doc_.RunOperation(KeptPagesTypingKind, false, [&] { doc_.InsertTypedText(typed, 0); });
    }
    void Delete(Integer par, Integer from, Integer to) {
        TDocPosition start, end;
        MakeDocPosition(par, from, start);
        MakeDocPosition(par, to, end);
        doc_.Select(par, to, par, to, slNoUIUpdate);
        MakeDocPosition(par, to, doc_.Caret);
        doc_.RunOperation(KeptPagesTypingKind, false,
                          [&] { doc_.DeleteRanges(nullptr, start, end, TDoc::dfListJoinFormat); });
    }
    // The layout the edit left (the rest laid out as the background would)
    // against a fresh layout of the same text; true when the edit kept the
    // later pages (its pagination alone reaches only a few pages past the
    // edit).
    bool MatchesFreshLayout() {
        const bool kept = doc_.Pages.Count() > 20;
        doc_.PaginateAll();
        const std::vector<std::vector<Integer>> incremental = KeptPagesLayout(doc_);
        PaginateAll();
        const std::vector<std::vector<Integer>> fresh = KeptPagesLayout(doc_);
        EXPECT_EQ(incremental.size(), fresh.size());
        for (std::size_t i = 0; i < std::min(incremental.size(), fresh.size()); ++i) {
            if (incremental[i] == fresh[i]) continue;
            ADD_FAILURE() << "page " << i << " differs from a fresh layout";
            EXPECT_EQ(incremental[i], fresh[i]);
            break;
        }
        return kept;
    }
};

TEST_F(KeptPagesTest, EditsOnTheFirstPageKeepTheLaterPagesAsAFreshLayoutGivesThem) {
    struct TCase {
        const char* Name;
        bool Table;
        std::function<void(KeptPagesTest&)> Edit;
    };
    const std::vector<TCase> cases = {
        // A new paragraph: the text after it moves one line down.
        {"Enter", false, [](KeptPagesTest& t) { t.Type(1, 2, "\r"); }},
        // Ten paragraphs: more than a page moves down.
        {"ten paragraphs", false,
         [](KeptPagesTest& t) {
             std::string text;
             for (int i = 0; i < 10; ++i) text += "a\x0b" "a\r";
             t.Type(0, 1, text.c_str());
         }},
        // A typed character that adds no line keeps every page.
        {"character", false, [](KeptPagesTest& t) { t.Type(2, 0, "a"); }},
        // Lines of the next page move up across the page break.
        {"paragraph joined", false, [](KeptPagesTest& t) { t.Delete(0, 0, 9); }},
        // Inside a table cell: the row grows by a line.
        {"Enter in a cell", true, [](KeptPagesTest& t) { t.Type(3, 1, "\r"); }},
        {"Enter before a table", true, [](KeptPagesTest& t) { t.Type(1, 2, "\r"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        Build(120, c.Table);
        ASSERT_GT(doc_.Pages.Count(), 50);
        c.Edit(*this);
        EXPECT_TRUE(MatchesFreshLayout());
    }
}

TEST_F(KeptPagesTest, BackspaceOverAPageBreakMovesTheNextPageUpAndKeepsTheRest) {
    Build(120, false);
    // The page break ending paragraph 16 goes: its page joins the next.
    const Integer pages = doc_.Pages.Count();
    const Integer breakAt = doc_.GetParLength(16) - 2;
    ASSERT_EQ(doc_.Par(16)->Codes.Data()[breakAt], ccPageBreak);
    Delete(16, breakAt, breakAt + 1);
    EXPECT_TRUE(MatchesFreshLayout());
    EXPECT_LT(doc_.Pages.Count(), pages);
}

TEST_F(KeptPagesTest, RandomEditsNearTheStartGiveTheSamePagesAsAFreshLayout) {
    std::mt19937 random(20261225);
    Integer kept = 0;
    for (Integer round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ClearMainText();
        const Integer count = 100 + Integer(random() % 60);
        for (Integer i = 0; i < count; ++i) {
            std::string text = Lines(1 + Integer(random() % 7));
            if (random() % 12 == 0) text += "\x08";
            TPar* par = AddPar(text);
            par->Format[psKeepWithNext] = random() % 8 == 0;
            par->Format[psWidowControl] = random() % 3 != 0;
            par->Format[psKeepTogether] = random() % 10 == 0;
        }
        PaginateAll();
        const Integer par = Integer(random() % 6);
        const Integer length = doc_.GetParLength(par);
        switch (random() % 4) {
            case 0: Type(par, Integer(random() % length), "\r"); break;
            case 1: Type(par, Integer(random() % length), "a\ra\x0b" "a\ra\r"); break;
            case 2: Delete(par, 0, length - 1); break;
            default: {
                // From inside one paragraph into a later one.
                TDocPosition start, end;
                MakeDocPosition(par, Integer(random() % length), start);
                MakeDocPosition(par + 1 + Integer(random() % 3), 0, end);
                doc_.Select(end.Par, 0, end.Par, 0, slNoUIUpdate);
                doc_.RunOperation(KeptPagesTypingKind, false,
                                  [&] { doc_.DeleteRanges(nullptr, start, end, TDoc::dfListJoinFormat); });
            }
        }
        kept += MatchesFreshLayout() ? 1 : 0;
    }
    // Most edits meet an unmoved page again (at a hard page break if not
    // before).
    EXPECT_GT(kept, 20);
}

// Paragraphs that all break alike meet no later page again once the text
// before them moved by less than a page: the edit lays out a few pages and
// leaves the later ones set aside for the background to lay out.
class AsidePagesTest : public KeptPagesTest {
public:
    // Five-line paragraphs with widow control; a page break ends the
    // paragraphs listed.
    void BuildUniform(Integer paragraphs, const std::vector<Integer>& breaks) {
        ClearMainText();
        for (Integer i = 0; i < paragraphs; ++i) {
            std::string text = Lines(5);
            if (std::find(breaks.begin(), breaks.end(), i) != breaks.end()) text += "\x08";
            AddPar(text)->Format[psWidowControl] = 1;
        }
        PaginateAll();
    }
    // Backspace after the page break that ends the paragraph.
    void DeleteBreakOf(Integer par) {
        const Integer at = doc_.GetParLength(par) - 2;
        ASSERT_EQ(doc_.Par(par)->Codes.Data()[at], ccPageBreak);
        Delete(par, at, at + 1);
    }
};

TEST_F(AsidePagesTest, TheTextPastWhatAnEditLaidOutReadsAsNotPlacedUntilItIsLaidOutAgain) {
    struct TCase {
        const char* Name;
        std::vector<Integer> Breaks;
        std::function<void(AsidePagesTest&)> Edit;
    };
    const std::vector<TCase> cases = {
        {"Backspace over a page break", {4}, [](AsidePagesTest& t) { t.DeleteBreakOf(4); }},
        {"a paragraph's lines deleted", {}, [](AsidePagesTest& t) { t.Delete(1, 0, 9); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildUniform(300, c.Breaks);
        const Integer pages = doc_.Pages.Count();
        ASSERT_GT(pages, 40);
        c.Edit(*this);
        ASSERT_FALSE(doc_.PaginationComplete);
        ASSERT_LT(doc_.Pages.Count(), pages / 2);
        // Nothing of the last paragraph is on a page: the pages it stood on
        // are not the document's any more.
        const Integer last = doc_.GetStoryLastPar(stMain);
        EXPECT_EQ(doc_.GetParPage(last), -1);
        EXPECT_FALSE(TPaginator(doc_).IsParPlaced(last));
        EXPECT_FALSE(doc_.Par(last)->FirstLineInBox());
        // Going there lays the pages out up to it.
        TDocPosition end;
        MakeDocPosition(last, 0, end);
        doc_.EnsurePosPaginated(end, false);
        const Integer page = doc_.GetParPage(last);
        EXPECT_GE(page, 0);
        EXPECT_LT(page, doc_.Pages.Count());
        MatchesFreshLayout();
    }
}

TEST_F(AsidePagesTest, ALaterEditStillKeepsThePagesAnEarlierOneLeftAside) {
    // A page break about page 20 is where the later pages can be met again.
    BuildUniform(300, {});
    const Integer farBreak = doc_.GetPageFirstPar(20) - 1;
    ASSERT_GT(farBreak, 0);
    BuildUniform(300, {4, farBreak});
    DeleteBreakOf(4);
    ASSERT_FALSE(doc_.PaginationComplete);
    ASSERT_LT(doc_.Pages.Count(), 20);
    // A new paragraph on page 12 lays out past the far break, meets the
    // page after it and keeps it and all after it.
    Type(doc_.GetPageFirstPar(12) + 1, 2, "\r");
    EXPECT_TRUE(doc_.PaginationComplete);
    EXPECT_TRUE(MatchesFreshLayout());
}

TEST_F(KeptPagesTest, EveryPageIsLaidOutAgainWhenMoreThanTextChanged) {
    // A paragraph format is not a change of text alone.
    Build(120, false);
    TParFormat format = UndefinedParFormat;
    format[psSpaceAfter] = 120;
    TDocRange range{};
    MakeDocRange(1, 0, 1, doc_.GetParLength(1), range);
    doc_.RunOperation(KeptPagesTypingKind, false, [&] { doc_.FormatParagraphs(nullptr, &range, format); });
    EXPECT_FALSE(MatchesFreshLayout());

    // With a footer the page numbers show: a page count that changed lays
    // the later pages out again.
    doc_.Sections[0]->HeaderFooters[hfOddFooter] = AddHeaderFooter(1);
    PaginateAll();
    std::string text;
    for (int i = 0; i < 10; ++i) text += "a\r";
    Type(0, 1, text.c_str());
    EXPECT_FALSE(MatchesFreshLayout());
}

}  // namespace
}  // namespace qrv::test
