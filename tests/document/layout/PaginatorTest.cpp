// Pagination of the main text, headers and footers, notes and floating
// shapes on the pagination fixture's pages of ten lines.

#include "document/layout/Paginator.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "tests/document/layout/PaginationFixture.h"

namespace {

using namespace qrv::test;

class PaginatorTest : public PaginationFixture {};

TEST_F(PaginatorTest, LinesFillPagesInOrderAndTheLastPageCompletes) {
    AddFillers(25);
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 3);
    EXPECT_TRUE(doc_.PaginationComplete);
    EXPECT_EQ(doc_.CompletePageCount, 3);
    for (Integer i = 0; i < 25; ++i) EXPECT_EQ(doc_.GetParPage(i), i / 10) << "paragraph " << i;
    // Lines follow each other down the text box from the top margin.
    const TLine* first = doc_.Par(0)->Lines->First();
    const TLine* second = doc_.Par(1)->Lines->First();
    EXPECT_EQ(second->Top - first->Top, LineTwips);
    POINT origin{0, 0};
    first->Box->OffsetToPage(origin);
    EXPECT_EQ(origin.y, doc_.TwipsToPixelsY(Margin));
}

// Each page names the main-text paragraph its text starts with, one
// carried over from the page before too; a blank page and a page past the
// last name none.
TEST_F(PaginatorTest, EachPageNamesTheParagraphItsMainTextStartsWith) {
    TSection* first = doc_.Sections[0];
    AddSection(sbEvenPage);
    AddFillers(8);
    AddPar(Lines(4));  // two lines on each of the first two pages
    AddFillers(7);
    AddPar("a", first);  // the first section ends on the second page
    AddPar("after");
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 4);
    EXPECT_EQ(doc_.GetPageFirstPar(0), 0);
    EXPECT_EQ(doc_.GetPageFirstPar(1), 8) << "the paragraph carried over";
    EXPECT_EQ(doc_.GetPageFirstPar(2), -1) << "the blank page before the even one";
    EXPECT_EQ(doc_.GetPageFirstPar(3), 17);
    EXPECT_EQ(doc_.GetPageFirstPar(4), -1);
    EXPECT_EQ(doc_.GetPageFirstPar(-1), -1);
}

TEST_F(PaginatorTest, TextWithoutLinesEndsThePaginationOnOnePage) {
    // A document not filled in yet: its one paragraph has no end mark.
    TPar* bare = AcquirePar(&doc_);
    bare->Format = DefaultParFormat;
    doc_.Pars.Add(bare);
    doc_.StoryCounts[stMain] = 1;
    bare->Index = 0;
    PaginateAll();
    EXPECT_EQ(doc_.Pages.Count(), 1);
    EXPECT_TRUE(doc_.PaginationComplete);
}

TEST_F(PaginatorTest, HardBreaksStartANewPage) {
    struct Case {
        const char* Name;
        bool BreakBefore;
    };
    for (const Case c : {Case{"page break character", false}, Case{"page break before", true}}) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        AddFillers(2);
        if (c.BreakBefore) AddPar("b")->Format[psPageBreakBefore] = 1;
        else AddPar("b\x08");
        AddPar("c");
        PaginateAll();
        if (c.BreakBefore) {
            EXPECT_EQ(doc_.GetParPage(1), 0);
            EXPECT_EQ(doc_.GetParPage(2), 1);
        } else {
            EXPECT_EQ(doc_.GetParPage(2), 0);
            EXPECT_EQ(doc_.GetParPage(3), 1);
        }
    }
}

TEST_F(PaginatorTest, SectionBreaksStartPagesByTheirKind) {
    struct Case {
        Integer Kind;
        std::vector<Integer> Pages;  // of the three paragraphs
        Integer PageCount;
    };
    const Case cases[] = {
        {sbNewPage, {0, 0, 1}, 2},
        // The second section starts on an odd page number: page index 1
        // stays blank, without header or footer.
        {sbOddPage, {0, 0, 2}, 3},
        {sbEvenPage, {0, 0, 1}, 2},
        {sbContinuous, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        TDoc& d = doc_;
        ClearMainText();
        while (d.Sections.Count() > 1) {
            TSection* s = d.Sections.Last();
            d.Objects.Remove(s);
            d.Sections.Delete(d.Sections.Count() - 1);
        }
        d.Sections[0]->HeaderFooters[hfOddHeader] = nullptr;
        TSection* first = d.Sections[0];
        AddSection(c.Kind);
        AddPar("a");
        AddPar("b", first);
        AddPar("c");
        first->HeaderFooters[hfOddHeader] = AddHeaderFooter(1);
        PaginateAll();
        ASSERT_EQ(d.Pages.Count(), c.PageCount);
        EXPECT_EQ((std::vector<Integer>{d.GetParPage(0), d.GetParPage(1), d.GetParPage(2)}), c.Pages);
        if (c.Kind == sbOddPage) {
            EXPECT_EQ(d.Pages[1]->Children.Count(), 0);
            EXPECT_EQ(d.Pages[1]->HeaderObject, nullptr);
            EXPECT_NE(d.Pages[2]->HeaderObject, nullptr);
        }
    }
}

TEST_F(PaginatorTest, KeepWithNextMovesTheChainUnlessItStartsAtTheColumnTop) {
    // Nine lines, a heading kept with a two-line paragraph: the heading
    // would be the page's last line.
    AddFillers(9);
    AddPar("h")->Format[psKeepWithNext] = 1;
    AddPar(Lines(2));
    PaginateAll();
    EXPECT_EQ(doc_.GetParPage(8), 0);
    EXPECT_EQ(doc_.GetParPage(9), 1);
    EXPECT_EQ(LinePages(10), (std::vector<Integer>{1, 1}));

    // A chain taller than a page from the column top stays where it is.
    for (Integer i = 0; i < doc_.StoryCounts[stMain]; ++i) doc_.Par(i)->Format[psKeepWithNext] = 1;
    doc_.Par(doc_.StoryCounts[stMain] - 1)->Format[psKeepWithNext] = 0;
    PaginateAll();
    EXPECT_EQ(doc_.GetParPage(0), 0);
    EXPECT_EQ(doc_.GetParPage(9), 0);
    EXPECT_EQ(LinePages(10), (std::vector<Integer>{1, 1}));
}

TEST_F(PaginatorTest, WidowOrphanAndKeepTogetherDecideTheLinesOnTheFirstPage) {
    struct Case {
        const char* Name;
        Integer Fillers;
        Integer Lines;
        bool Widow;
        bool Together;
        Integer OnFirstPage;
    };
    const Case cases[] = {
        {"no control: the page is filled", 8, 4, false, false, 2},
        {"three lines: the third alone goes on", 8, 3, true, false, 2},
        {"four lines: the last two go on", 7, 4, true, false, 2},
        {"three lines fit", 7, 3, true, false, 3},
        {"an orphan line moves the paragraph", 9, 3, true, false, 0},
        {"without control the orphan stays", 9, 3, false, false, 1},
        {"kept together moves whole", 8, 3, false, true, 0},
        {"kept together from the page top is split", 0, 15, false, true, 10},
        {"widow control from the page top", 0, 12, true, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        AddFillers(c.Fillers);
        TPar* par = AddPar(Lines(c.Lines));
        par->Format[psWidowControl] = c.Widow ? 1 : 0;
        par->Format[psKeepTogether] = c.Together ? 1 : 0;
        PaginateAll();
        EXPECT_EQ(LinesOnPage(par->Index, 0), c.OnFirstPage);
        EXPECT_EQ(LinesOnPage(par->Index, 1), c.Lines - c.OnFirstPage);
    }
}

TEST_F(PaginatorTest, ALastLineFitsWithoutItsSpaceAfterAtThePageBottom) {
    AddFillers(9);
    AddPar("b")->Format[psSpaceAfter] = 200;
    AddPar("c");
    PaginateAll();
    EXPECT_EQ(doc_.GetParPage(9), 0);
    EXPECT_EQ(doc_.GetParPage(10), 1);
}

TEST_F(PaginatorTest, SpaceBeforeCollapsesWithTheSpaceAfterAboveAndAutoSpacing) {
    AddPar("a")->Format[psSpaceAfter] = 100;
    AddPar("b")->Format[psSpaceBefore] = 300;
    AddPar("c")->Format[psSpaceBefore] = -20;
    TPar* first = AddPar("d");
    first->Format[psSpaceBefore] = -20;
    PaginateAll();
    EXPECT_EQ(doc_.Par(1)->SpaceBefore, 200);
    EXPECT_EQ(doc_.Par(2)->SpaceBefore, 280);
    // The first paragraph of a box gets no automatic space.
    doc_.Par(0)->Format[psSpaceBefore] = -20;
    doc_.Par(0)->Format[psSpaceAfter] = 0;
    PaginateAll();
    EXPECT_EQ(doc_.Par(0)->SpaceBefore, 0);
}

TEST_F(PaginatorTest, TwoColumnsFillLeftThenRight) {
    TSection& s = *doc_.Sections[0];
    s.Format.ColumnCount = 2;
    s.Format.EqualColumns = 1;
    s.Format.ColumnSpacing = 720;
    AddFillers(15);
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 1);
    for (Integer i = 0; i < 15; ++i) {
        const TBox* column = doc_.Par(i)->Lines->First()->Box->GetColumnBox();
        EXPECT_EQ(column->ColumnIndex, i < 10 ? 0 : 1) << "paragraph " << i;
    }
    const TBox* left = doc_.Par(0)->Lines->First()->Box->GetColumnBox();
    const TBox* right = doc_.Par(10)->Lines->First()->Box->GetColumnBox();
    EXPECT_EQ(left->Rect.right, right->Rect.left);
    EXPECT_EQ(right->Rect.right, s.PageParams.PageWidth);
    EXPECT_EQ(left->Width() - left->Insets.left - left->Insets.right,
              right->Width() - right->Insets.left - right->Insets.right);
}

TEST_F(PaginatorTest, ColumnsBeforeAContinuousBreakAreBalanced) {
    TSection* first = doc_.Sections[0];
    first->Format.ColumnCount = 2;
    first->Format.EqualColumns = 1;
    first->Format.ColumnSpacing = 720;
    AddSection(sbContinuous);
    AddFillers(5);
    AddPar("a", first);
    AddPar("after");
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 1);
    Integer perColumn[2] = {0, 0};
    for (Integer i = 0; i < 6; ++i) ++perColumn[doc_.Par(i)->Lines->First()->Box->GetColumnBox()->ColumnIndex];
    EXPECT_EQ(perColumn[0], 3);
    EXPECT_EQ(perColumn[1], 3);
    // The next section follows below the balanced columns on the page.
    const TLine* after = doc_.Par(6)->Lines->First();
    EXPECT_EQ(after->Box->Page->PageIndex, 0);
    EXPECT_EQ(after->Box->GetColumnBox()->ColumnIndex, -1);
}

// A picture placed by its paragraph in balanced columns: the columns are
// balanced as without it, and the picture stands beside its paragraph in
// the column the balancing gave that paragraph.
TEST_F(PaginatorTest, BalancedColumnsPlaceTheirPicturesBesideTheirAnchors) {
    TSection* first = doc_.Sections[0];
    first->Format.ColumnCount = 2;
    first->Format.EqualColumns = 1;
    first->Format.ColumnSpacing = 720;
    AddSection(sbContinuous);
    AddFillers(7);
    TPar* anchorPar = AddPar("a", first);
    AddPar("after");
    auto owned = std::make_unique<TShape>(&doc_);
    TShape* shape = owned.get();
    shape->Props->WrapType = wtNone;
    shape->Props->SetProp(spPosRelH, 2);  // the column
    shape->Props->SetProp(spPosRelV, 2);  // the paragraph
    shape->Props->PositionRect = RECT{0, 0, 600, LineTwips};
    doc_.Objects.Add(shape);
    doc_.Shapes.Add(std::move(owned));
    anchorPar->NormalizeContent();
    shape->AnchorPar = anchorPar;
    shape->AnchorOffset = 0;
    anchorPar->AnchoredObjects = std::make_unique<TList<TShape>>();
    anchorPar->AnchoredObjects->Add(shape);
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 1);
    Integer perColumn[2] = {0, 0};
    for (Integer i = 0; i < 8; ++i) ++perColumn[doc_.Par(i)->Lines->First()->Box->GetColumnBox()->ColumnIndex];
    EXPECT_EQ(perColumn[0], 4);
    EXPECT_EQ(perColumn[1], 4);
    ASSERT_EQ(doc_.Pages[0]->Shapes.IndexOf(shape), 0);
    const TLine* line = anchorPar->Lines->First();
    const TBox* column = line->Box->GetColumnBox();
    ASSERT_EQ(column->ColumnIndex, 1);
    Integer columnLeft = 0;
    for (const TBox* b = column; b != nullptr && b->Kind != bkPage; b = b->Parent) columnLeft += b->Rect.left;
    EXPECT_GE(shape->PageRect.left, columnLeft) << "in the right-hand column";
    EXPECT_EQ(shape->PageRect.top, line->Box->LineTopOnPage(*line)) << "at its paragraph";
}

// In the draft views shapes that would cover each other stand one below
// the other; in print layout they keep their places.
TEST_F(PaginatorTest, DraftViewsMoveCoveringShapesDown) {
    TPar* par = AddPar("a");
    AddFillers(3);
    par->NormalizeContent();
    par->AnchoredObjects = std::make_unique<TList<TShape>>();
    std::vector<TShape*> shapes;
    for (int i = 0; i < 3; ++i) {
        auto owned = std::make_unique<TShape>(&doc_);
        TShape* shape = owned.get();
        shape->Props->WrapType = wtNone;
        shape->Props->SetProp(spPosRelH, 0);
        shape->Props->SetProp(spPosRelV, 0);
        shape->Props->PositionRect = RECT{i * 200, 0, i * 200 + 1000, 500};
        doc_.Objects.Add(shape);
        doc_.Shapes.Add(std::move(owned));
        shape->AnchorPar = par;
        shape->AnchorOffset = 0;
        par->AnchoredObjects->Add(shape);
        shapes.push_back(shape);
    }
    struct Case {
        Byte ViewMode;
        Integer Tops[3];
    };
    for (const Case c : {Case{vmPrintLayout, {0, 0, 0}}, Case{vmDraft, {0, 500, 1000}}}) {
        SCOPED_TRACE(int(c.ViewMode));
        doc_.ViewMode = c.ViewMode;
        PaginateAll();
        ASSERT_EQ(doc_.Pages[0]->Shapes.Count(), 3);
        const Integer base = shapes[0]->PageRect.top;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shapes[i]->PageRect.top - base, c.Tops[i]) << i;
            EXPECT_EQ(shapes[i]->PageRect.bottom - shapes[i]->PageRect.top, 500) << i;
        }
    }
    doc_.ViewMode = vmPrintLayout;
}

TEST_F(PaginatorTest, HeaderAndFooterTakeTheirSpace) {
    TSection& s = *doc_.Sections[0];
    AddFillers(20);
    struct Case {
        Integer HeaderLines;
        Integer FooterLines;
        Integer PerPage;
    };
    // A one-line header fits in the top margin; four lines reach 384 twips
    // below it, and a four-line footer as far above the bottom margin.
    for (const Case c : {Case{1, 1, 10}, Case{4, 0, 8}, Case{4, 4, 7}}) {
        SCOPED_TRACE(c.HeaderLines * 10 + c.FooterLines);
        s.HeaderFooters[hfOddHeader] = AddHeaderFooter(c.HeaderLines);
        s.HeaderFooters[hfOddFooter] = c.FooterLines ? AddHeaderFooter(c.FooterLines) : nullptr;
        PaginateAll();
        EXPECT_EQ(doc_.GetParPage(c.PerPage - 1), 0);
        EXPECT_EQ(doc_.GetParPage(c.PerPage), 1);
        const TPage& page = *doc_.Pages[0];
        ASSERT_NE(page.HeaderBox, nullptr);
        EXPECT_EQ(page.HeaderBox->Rect.top, 720);
        if (c.FooterLines) {
            ASSERT_NE(page.FooterBox, nullptr);
            EXPECT_EQ(page.FooterBox->Rect.bottom, std::max(PageHeight - 720, PageHeight - Margin + 4 * LineTwips - 384));
        }
    }
}

// All pages share one footer story: laying out a page's footer first
// shows that page's number in its PAGE field.
TEST_F(PaginatorTest, AFooterPageFieldShowsThePageBeingLaidOut) {
    TSection& s = *doc_.Sections[0];
    AddFillers(25);
    TField* footer = AddHeaderFooter(1);
    auto pageField = std::make_unique<TField>(fkField, ftPAGE);
    pageField->Instruction = u"PAGE";
    TField* page = doc_.AddField(std::move(pageField));
    TPar& par = *doc_.Par(footer->Range.Start.Par);
    par.Content.Clear();
    par.Codes.Clear();
    par.Content.AppendByte('p');
    par.Codes.AppendByte('p');
    AppendContentTag(par.Content, tcOpenObject, page->Handle());
    par.Content.AppendByte('x');
    par.Codes.AppendByte('x');
    AppendContentTag(par.Content, tcCloseObject, page->Handle());
    AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
    par.Codes.AppendByte(ccParEnd);
    footer->Range.End.Offset = par.Codes.Size();
    doc_.SetFlag(sfFieldIndexStale, true);
    s.HeaderFooters[hfOddFooter] = footer;
    auto text = [&] { return std::string(reinterpret_cast<const char*>(par.Codes.Data()), par.Codes.Size() - 1); };
    doc_.ResetPagination();
    doc_.Paginate(0, 0);
    EXPECT_EQ(text(), "p1");
    doc_.Paginate(0, 0x7FFFFFFF);
    ASSERT_EQ(doc_.Pages.Count(), 3);
    EXPECT_EQ(text(), "p3");
    for (const TPage* p : doc_.Pages) EXPECT_EQ(p->FooterObject, footer);
}

// While a header is edited, pagination lays its story out as stored and
// gives the editor its lines back.
TEST_F(PaginatorTest, TheEditedHeaderKeepsItsEditingLines) {
    TSection& s = *doc_.Sections[0];
    AddFillers(15);
    TField* header = AddHeaderFooter(2);
    s.HeaderFooters[hfOddHeader] = header;
    TPar& par = *doc_.Par(header->Range.Start.Par);
    par.ResetLines(true, 9000);
    const TLine* editing = par.Lines->First();
    doc_.EditedHeaderFooter = header;
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 2);
    EXPECT_EQ(doc_.EditedHeaderFooter, header);
    ASSERT_TRUE(par.Lines && par.Lines->Count() == 2);
    EXPECT_EQ(par.Lines->First(), editing);
    // The pages took the header's room all the same.
    for (const TPage* page : doc_.Pages) EXPECT_EQ(page->HeaderObject, header);
    EXPECT_EQ(doc_.GetParPage(9), 0);
    doc_.EditedHeaderFooter = nullptr;
}

// A picture at the top left of the text area, wrapped square: the lines
// beside it start right of it, the lines below it use the full width.
TEST_F(PaginatorTest, AFloatingPictureMovesTheLinesBesideItAside) {
    std::string words;
    for (int i = 0; i < 120; ++i) words += "word ";
    TPar* par = AddPar(words);
    AddFillers(3);
    auto owned = std::make_unique<TShape>(&doc_);
    TShape* shape = owned.get();
    shape->Props->WrapType = wtSquare;
    shape->Props->SetProp(spPosRelH, 0);  // the margins
    shape->Props->SetProp(spPosRelV, 0);
    shape->Props->PositionRect = RECT{0, 0, 3000, 4 * LineTwips};
    for (Integer prop : {spWrapDistLeft, spWrapDistTop, spWrapDistRight, spWrapDistBottom})
        shape->Props->SetProp(prop, 0);
    doc_.Objects.Add(shape);
    doc_.Shapes.Add(std::move(owned));
    // Anchored at the paragraph's start (set by hand: the text holds no
    // anchor object).
    par->NormalizeContent();
    shape->AnchorPar = par;
    shape->AnchorOffset = 0;
    par->AnchoredObjects = std::make_unique<TList<TShape>>();
    par->AnchoredObjects->Add(shape);
    PaginateAll();
    ASSERT_TRUE(doc_.PaginationComplete);
    ASSERT_EQ(doc_.Pages[0]->Shapes.Count(), 1);
    const TSection& s = *doc_.Sections[0];
    EXPECT_EQ(shape->PageRect.left, s.PageParams.LeftMargin);
    EXPECT_EQ(shape->PageRect.top, Margin);
    Integer beside = 0, below = 0;
    for (const TLine* line : *par->Lines) {
        ASSERT_NE(line->Box, nullptr);
        const Integer top = line->Box->LineTopOnPage(*line);
        if (top + line->Height <= shape->PageRect.bottom) {
            // Beside the picture: a segment starting right of it.
            EXPECT_TRUE(line->Flags & lfSegment) << line->LineIndex;
            EXPECT_GE(qrv::LayoutToTwips(line->Positions[0], &doc_) + s.PageParams.LeftMargin, shape->PageRect.right - 20)
                << line->LineIndex;
            ++beside;
        } else if (top >= shape->PageRect.bottom) {
            EXPECT_FALSE(line->Flags & lfSegment) << line->LineIndex;
            ++below;
        }
    }
    EXPECT_GE(beside, 3);
    EXPECT_GT(below, 0);
    // Without the picture the paragraph takes fewer lines.
    const Integer wrapped = par->Lines->Count();
    doc_.Shapes.Clear();
    par->AnchoredObjects.reset();
    PaginateAll();
    EXPECT_LT(par->Lines->Count(), wrapped);
    for (const TLine* line : *par->Lines) EXPECT_FALSE(line->Flags & (lfSegment | lfExplicitTop));
}

TEST_F(PaginatorTest, DifferentFirstAndEvenPagesPickTheirHeaders) {
    TSection& s = *doc_.Sections[0];
    s.PageParams.DifferentFirstPage = 1;
    s.PageParams.DifferentOddEven = 1;
    AddFillers(35);
    s.HeaderFooters[hfFirstHeader] = AddHeaderFooter(1);
    s.HeaderFooters[hfOddHeader] = AddHeaderFooter(1);
    s.HeaderFooters[hfEvenHeader] = AddHeaderFooter(1);
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 4);
    EXPECT_EQ(doc_.Pages[0]->HeaderObject, s.HeaderFooters[hfFirstHeader]);
    EXPECT_EQ(doc_.Pages[1]->HeaderObject, s.HeaderFooters[hfEvenHeader]);
    EXPECT_EQ(doc_.Pages[2]->HeaderObject, s.HeaderFooters[hfOddHeader]);
    EXPECT_EQ(doc_.Pages[3]->HeaderObject, s.HeaderFooters[hfEvenHeader]);
}

TEST_F(PaginatorTest, MirroredMarginsSwapOnPagesWithAnOddIndex) {
    TPageParams p = doc_.Sections[0]->PageParams;
    p.LeftMargin = 1000;
    p.RightMargin = 2000;
    p.MirrorMargins = 1;
    Integer left = 0, right = 0;
    doc_.GetPageMargins(p, 1, left, right);
    EXPECT_EQ(left, 2000);
    EXPECT_EQ(right, 1000);
    doc_.GetPageMargins(p, 2, left, right);
    EXPECT_EQ(left, 1000);
}

// Where every line of the document went: page, box top and line top.
std::vector<Integer> Placement(const TDoc& doc) {
    std::vector<Integer> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        for (const TLine* line : *doc.Par(i)->Lines) {
            out.push_back(line->Box ? line->Box->Page->PageIndex : -1);
            out.push_back(line->Top);
        }
    }
    return out;
}

TEST_F(PaginatorTest, BackgroundStepsGiveTheSamePagesAsOneCall) {
    std::mt19937 random(20261217);
    for (Integer round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ClearMainText();
        const Integer count = 40 + Integer(random() % 60);
        for (Integer i = 0; i < count; ++i) {
            std::string text = Lines(1 + Integer(random() % 7));
            if (random() % 15 == 0) text += "\x08";
            TPar* par = AddPar(text);
            par->Format[psKeepWithNext] = random() % 6 == 0;
            par->Format[psWidowControl] = random() % 2;
            par->Format[psKeepTogether] = random() % 8 == 0;
            par->Format[psSpaceAfter] = random() % 3 == 0 ? 120 : 0;
        }
        PaginateAll();
        const std::vector<Integer> once = Placement(doc_);
        const Integer pages = doc_.Pages.Count();

        doc_.ResetPagination();
        Integer steps = 0;
        while (!doc_.PaginationComplete) {
            const Integer before = doc_.Pages.Count();
            doc_.Paginate(before, before + 5);
            ASSERT_LE(doc_.Pages.Count(), before + 6);
            ASSERT_LT(++steps, 1000);
        }
        EXPECT_EQ(doc_.Pages.Count(), pages);
        EXPECT_EQ(Placement(doc_), once);

        // Paginating again from a middle page changes nothing either.
        doc_.Paginate(pages / 2, 0x7FFFFFFF);
        EXPECT_EQ(Placement(doc_), once);
    }
}

TEST_F(PaginatorTest, AnEditKeepingLineHeightsKeepsThePagination) {
    AddFillers(12);
    TPar* par = doc_.Par(11);
    PaginateAll();
    TPostActions& notes = doc_.GetPostActions();

    // The same number of lines of the same height: the lines go back into
    // their places and only the paragraph is repainted.
    par->Content.Clear();
    par->Codes.Clear();
    SetText(*par, "bb", nullptr);
    notes.FirstChangedPage = NoPostActionValue;
    notes.RepaintRange = TDocRange{};
    doc_.ReformatPar(11);
    EXPECT_EQ(notes.FirstChangedPage, NoPostActionValue);
    EXPECT_EQ(notes.RepaintRange.Start.Par, 11);
    EXPECT_EQ(notes.RepaintRange.End.Offset, 3);
    ASSERT_EQ(par->GetLineCount(), 1);
    EXPECT_EQ(par->Lines->First()->Box->Page->PageIndex, 1);
    EXPECT_EQ(par->Lines->First()->Box->Lines.IndexOf(par->Lines->First()), par->Lines->First()->BoxIndex);

    // A line more: the paragraph goes back to pagination from its page.
    par->Content.Clear();
    par->Codes.Clear();
    SetText(*par, Lines(2), nullptr);
    doc_.ReformatPar(11);
    EXPECT_NE(notes.FirstChangedPage, NoPostActionValue);
    EXPECT_EQ(par->GetLineCount(), 0);
    doc_.Paginate(notes.FirstChangedPage, 0x7FFFFFFF);
    EXPECT_EQ(LinePages(11), (std::vector<Integer>{1, 1}));
    notes.FirstChangedPage = NoPostActionValue;
    notes.RepaintRange = TDocRange{};
}

TEST_F(PaginatorTest, PagesAreArrangedInRows) {
    AddFillers(25);
    PaginateAll();
    ASSERT_EQ(doc_.Pages.Count(), 3);
    // Headless there is no client area: one page per row, 10 pixels apart.
    const Integer h = doc_.TwipsToPixelsY(PageHeight);
    ASSERT_EQ(doc_.RowTops.size(), 3u);
    EXPECT_EQ(doc_.RowTops[0], 10);
    EXPECT_EQ(doc_.RowTops[1], 10 + h + 10);
    EXPECT_EQ(doc_.GetPageRect(2).top, doc_.RowTops[2]);
    EXPECT_EQ(doc_.GetPageRect(2).bottom - doc_.GetPageRect(2).top, h);
    EXPECT_EQ(doc_.DocumentExtent.cy, doc_.RowTops[2] + h + 10);
    EXPECT_EQ(doc_.GetFirstVisiblePage(), 0);

    // Two-page zoom: the first page stands alone on the right.
    doc_.ZoomMode = zmTwoPages;
    doc_.ArrangePages();
    EXPECT_EQ(doc_.PagesPerRow, 2);
    ASSERT_EQ(doc_.RowTops.size(), 2u);
    EXPECT_GT(doc_.GetPageRect(0).left, doc_.GetPageRect(1).left);
    EXPECT_EQ(doc_.GetPageRect(1).top, doc_.GetPageRect(2).top);
    doc_.ZoomMode = zmPercent;
}

TEST_F(PaginatorTest, LineNumbersCountOnOrRestartByPageAndSection) {
    struct Case {
        Byte Restart;
        // Of paragraphs 0, 9, 10 (on the second page) and 12 (in the second
        // section); paragraph 5 has no number and is passed over.
        std::vector<Integer> Numbers;
    };
    const Case cases[] = {
        {lnRestartEachPage, {1, 9, 1, 3}},
        {lnRestartEachSection, {1, 9, 10, 1}},
        {lnContinuous, {1, 9, 10, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Restart));
        ClearMainText();
        while (doc_.Sections.Count() > 1) {
            doc_.Objects.Remove(doc_.Sections.Last());
            doc_.Sections.Delete(doc_.Sections.Count() - 1);
        }
        TSection* first = doc_.Sections[0];
        TSection* second = AddSection(sbContinuous);
        for (TSection* s : {first, second}) {
            s->PageParams.LineNumberCountBy = 1;
            s->PageParams.LineNumberStart = 1;
            s->PageParams.LineNumberRestart = c.Restart;
        }
        AddFillers(11);
        AddPar("a", first);
        AddPar(Lines(2));
        doc_.Par(5)->Format[psNoLineNumbers] = 1;
        PaginateAll();
        std::vector<Integer> numbers;
        for (Integer i : {0, 9, 10, 12}) numbers.push_back(doc_.Par(i)->Lines->First()->LineNumber);
        EXPECT_EQ(numbers, c.Numbers);
        EXPECT_EQ(doc_.Par(5)->Lines->First()->LineNumber, 0);
        EXPECT_EQ(doc_.Par(12)->Lines->Get(1)->LineNumber, c.Numbers[3] + 1);
    }
}

TEST_F(PaginatorTest, DraftViewsFlowOnePageAtTheViewTextWidth) {
    AddFillers(3);
    AddPar("b\x08");
    AddPar("c");
    doc_.ViewMode = vmDraft;
    doc_.SetFlag(sfViewTextExtentValid, false);
    PaginateAll();
    // Page breaks do not break pages in the draft views.
    ASSERT_EQ(doc_.Pages.Count(), 1);
    const TDoc::TViewTextExtent& view = doc_.GetViewTextExtent();
    const TPageParams& p = doc_.Sections[0]->PageParams;
    EXPECT_EQ(view.TextWidth, p.PageWidth - p.LeftMargin - p.RightMargin);
    EXPECT_EQ(doc_.Pages[0]->Width(), 2 * view.LeftIndent + view.WidenedWidth);
    const TBox* column = doc_.Par(0)->Lines->First()->Box->GetColumnBox();
    EXPECT_EQ(column->Insets.left, view.LeftIndent);
    // The page is as tall as its text.
    const RECT r = doc_.GetPageRect(0);
    Integer lines = 0;
    for (Integer i = 0; i < doc_.StoryCounts[stMain]; ++i) lines += doc_.Par(i)->GetLineCount();
    EXPECT_EQ(r.bottom - r.top, doc_.TwipsToPixelsY(lines * LineTwips + 48) - 1);
    doc_.ViewMode = vmPrintLayout;
}

}  // namespace

namespace {

using namespace qrv::test;

class NoteFlowTest : public PaginationFixture {
protected:
    // The first paragraph of the story.
    Integer NotePar(Integer story, Integer n = 0) const { return doc_.GetStoryFirstPar(story) + n; }
    const TBox* AreaOf(Integer par) const {
        const TLine* line = doc_.Par(par)->Lines->First();
        return line->Box ? line->Box->Parent : nullptr;
    }
    void CheckEndnotes(Integer position);
    void ClearNotes(Integer story) {
        while (doc_.StoryCounts[story] > 0) {
            ReleasePar(doc_.Par(NotePar(story)));
            doc_.Pars.Delete(NotePar(story));
            --doc_.StoryCounts[story];
        }
        Renumber();
    }
};

TEST_F(NoteFlowTest, AFootnoteSitsAtTheFootOfThePageOfItsReference) {
    struct Case {
        const char* Name;
        Integer FillersBefore;
        Integer Page;  // of the reference and of the note
    };
    // A page holds ten lines; a one-line note takes its line and the
    // separator's room, so a reference on the page's last line moves on.
    for (const Case c : {Case{"early on the page", 2, 0}, Case{"on the second page", 13, 1},
                         Case{"on the last line", 9, 1}}) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        ClearNotes(stFootnotes);
        AddFillers(c.FillersBefore);
        AddParWithNote("a", 1);
        AddFillers(15);
        PaginateAll();
        ASSERT_TRUE(doc_.PaginationComplete);
        const Integer note = NotePar(stFootnotes);
        EXPECT_EQ(PageOf(c.FillersBefore), c.Page);
        EXPECT_EQ(PageOf(note), c.Page);
        const TBox* area = AreaOf(note);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->Area, stFootnotes);
        EXPECT_EQ(area->Insets.top, 270);  // the separator's room
        // Below the page's main text, in the same column.
        const TBox* main = AreaOf(c.FillersBefore);
        EXPECT_EQ(main->Parent, area->Parent);
        EXPECT_GE(area->Rect.top, main->Rect.bottom);
        // The page gave the note's room: fewer main-text lines than ten.
        Integer linesOnPage = 0;
        for (Integer p = 0; p < doc_.StoryCounts[stMain]; ++p) linesOnPage += LinesOnPage(p, c.Page);
        EXPECT_LE(linesOnPage, 8);
    }
}

TEST_F(NoteFlowTest, AFootnoteTooLongForItsPageContinuesOnTheNext) {
    AddFillers(2);
    AddParWithNote("a", 12);
    AddFillers(12);
    PaginateAll();
    ASSERT_TRUE(doc_.PaginationComplete);
    const Integer note = NotePar(stFootnotes);
    EXPECT_EQ(PageOf(2), 0);
    const std::vector<Integer> pages = LinePages(note);
    EXPECT_EQ(pages.front(), 0);
    EXPECT_GE(pages.back(), 1);
    EXPECT_GT(LinesOnPage(note, 0), 0);
    // The rest comes first on the next page, above none of the main text
    // of that page being lost.
    const TLine* rest = nullptr;
    for (const TLine* line : *doc_.Par(note)->Lines)
        if (line->Box->Page->PageIndex == 1 && !rest) rest = line;
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->Box->Area, stFootnotes);
    EXPECT_EQ(doc_.Pages[0]->PendingFootnotes->IsEmpty(), false);
    for (Integer p = 0; p < doc_.StoryCounts[stMain]; ++p) EXPECT_NE(PageOf(p), -1) << p;
}

// A continuous break after a section with a footnote: the next section
// follows on the same page when the footnotes stand below the text, on the
// next page when they stand at the page's foot (footnotes of two sections
// would meet there); the report's note says so (EndsWithBottomFootnotes).
TEST_F(NoteFlowTest, BottomFootnotesEndTheirPageDespiteAContinuousBreak) {
    struct Case {
        const char* Name;
        Integer Position;
        bool WithNote;
        Integer NextPage;
    };
    for (const Case c : {Case{"footnotes at the foot of the page", npBottomOfPage, true, 1},
                         Case{"footnotes below the text", npBeneathText, true, 0},
                         Case{"no footnote", npBottomOfPage, false, 0}}) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        ClearNotes(stFootnotes);
        while (doc_.Sections.Count() > 1) {
            doc_.Objects.Remove(doc_.Sections.Last());
            doc_.Sections.Delete(doc_.Sections.Count() - 1);
        }
        TSection* first = doc_.Sections[0];
        first->Footnotes.Position = c.Position;
        AddSection(sbContinuous);
        if (c.WithNote) AddParWithNote("a", 1);
        else AddPar("a");
        AddPar("b", first);
        AddPar("next");
        PaginateAll();
        ASSERT_TRUE(doc_.PaginationComplete);
        EXPECT_EQ(PageOf(1), 0);
        EXPECT_EQ(PageOf(2), c.NextPage);
        EXPECT_EQ(EndsWithBottomFootnotes(*first), c.NextPage == 1);
        EXPECT_FALSE(EndsWithBottomFootnotes(*doc_.Sections[1]));
    }
}

// Two sections with an endnote each, the second section starting a page.
void NoteFlowTest::CheckEndnotes(Integer position) {
    TSection* first = doc_.Sections[0];
    first->Endnotes.Position = position;
    TSection* second = AddSection(sbNewPage);
    second->Endnotes.Position = position;
    AddFillers(2);
    AddParWithNote("a", 1, nkEndnote);  // 2
    AddFillers(3);
    AddPar("a", first);                 // 6 ends the first section
    AddFillers(14);                     // 7-20
    AddParWithNote("a", 1, nkEndnote);  // 21
    AddPar("end");                      // 22
    PaginateAll();
    ASSERT_TRUE(doc_.PaginationComplete);
    const Integer note0 = NotePar(stEndnotes, 0);
    const Integer note1 = NotePar(stEndnotes, 1);
    EXPECT_EQ(AreaOf(note0)->Area, stEndnotes);
    EXPECT_EQ(PageOf(note1), PageOf(22));
    EXPECT_EQ(PageOf(note0), position == 0 ? PageOf(6) : PageOf(22));
    EXPECT_LT(PageOf(6), PageOf(7));
    // After the text of their page.
    EXPECT_GE(AreaOf(note1)->Rect.top, AreaOf(22)->Rect.bottom);
}

TEST_F(NoteFlowTest, EndnotesGatherWhereTheirSectionEnds) {
    CheckEndnotes(0);
}

TEST_F(NoteFlowTest, EndnotesGatherAtTheEndOfTheDocument) {
    CheckEndnotes(3);
}

// Footnotes sit at the foot of the page; endnotes gathered at the end of
// the document follow its last line, with or without a footnote below.
TEST_F(NoteFlowTest, EndnotesAtTheDocumentsEndFollowTheLastLineAboveTheFootnotes) {
    for (const bool withFootnote : {false, true}) {
        SCOPED_TRACE(withFootnote ? "with a footnote" : "without a footnote");
        ClearMainText();
        ClearNotes(stFootnotes);
        ClearNotes(stEndnotes);
        TSection* section = doc_.Sections[0];
        section->Footnotes.Position = 1;
        section->Endnotes.Position = 3;
        AddFillers(12);
        AddParWithNote("a", 1, nkEndnote);  // 12
        if (withFootnote) AddParWithNote("a", 1);
        AddPar("end");
        const Integer last = doc_.StoryCounts[stMain] - 1;
        PaginateAll();
        ASSERT_TRUE(doc_.PaginationComplete);
        const Integer endnote = NotePar(stEndnotes);
        ASSERT_EQ(PageOf(endnote), PageOf(last));
        const TBox* main = AreaOf(last);
        const TBox* endnotes = AreaOf(endnote);
        ASSERT_EQ(endnotes->Area, stEndnotes);
        const TBox* column = main->Parent;
        ASSERT_EQ(endnotes->Parent, column);
        // Right under the text's last line.
        EXPECT_EQ(endnotes->Rect.top, main->Rect.top + main->Children.Last()->Rect.bottom);
        if (!withFootnote) continue;
        const TBox* footnotes = AreaOf(NotePar(stFootnotes));
        ASSERT_EQ(footnotes->Parent, column);
        EXPECT_EQ(footnotes->Rect.bottom, column->Height() - column->Insets.bottom);
        EXPECT_GE(footnotes->Rect.top, endnotes->Rect.bottom);
    }
}

TEST_F(NoteFlowTest, AutomaticNoteNumbersCountOnOrRestartByPage) {
    struct Case {
        Byte Restart;
        std::vector<std::string> Marks;
    };
    for (const Case& c : {Case{nrContinuous, {"1", "2", "3"}}, Case{nrEachPage, {"1", "2", "1"}}}) {
        SCOPED_TRACE(int(c.Restart));
        ClearMainText();
        doc_.Sections[0]->Footnotes.Restart = c.Restart;
        AddParWithNote("a", 1);  // 0: page 0
        AddParWithNote("a", 1);  // 1: page 0
        AddFillers(10);
        AddParWithNote("a", 1);  // 12: page 1
        PaginateAll();
        ASSERT_TRUE(doc_.PaginationComplete);
        EXPECT_EQ(PageOf(12), 1);
        doc_.UpdateFieldIndex();
        std::vector<std::string> marks;
        for (Integer p : {0, 1, 12}) {
            TField* mark = doc_.FindInnermostField(TDocPosition{p, 1}, nullptr, nullptr, AnyFieldType, fkNoteReference);
            ASSERT_NE(mark, nullptr) << p;
            marks.push_back(mark->MarkText);
        }
        EXPECT_EQ(marks, c.Marks);
        EXPECT_EQ(doc_.Pages[1]->NextFootnoteNumber, c.Restart == nrEachPage ? 2 : 4);
    }
}

}  // namespace
