// Painting pages: golden pictures of small pages (tests/document/layout/
// golden/*.png) compared within a small tolerance, printer against screen
// mode, the caret's size and place against hit testing, scrolling modes,
// and the paint's own safety rules (no nested paint, clips restored,
// far-away pages at high zoom).
//
// The golden pictures are made again by hand after an intended change:
//   QRV_REGENERATE_GOLDEN=1 build/tests/test_document_layout --gtest_filter='Paint*'
// and then looked at before they are committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/TableRow.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/CharSets.h"
#include "shell/docwindow/DocForm.h"
#include "tests/common/GoldenPicture.h"
#include "tests/document/layout/WindowDocFixture.h"
#include "tests/common/Sandbox.h"
#include "tests/document/structure/ListTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

// A piece of a paragraph: attributes set before the text.
struct TPiece {
    std::vector<std::pair<Byte, Integer>> Formats;
    std::string Text;
};

class PaintTest : public qrv::test::WindowDocFixture {
protected:
    void SetUp() override {
        WindowDocFixture::SetUp();
        TPageParams& p = doc_->Sections[0]->PageParams;
        p.PageWidth = PageWidth;
        p.PageHeight = PageHeight;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 720;
        p.HeaderDistance = p.FooterDistance = 300;
        p.TextWidth = PageWidth - 1440;
        qrv::PaintOptions() = qrv::TPaintOptions{};
    }

    TPar* AddPar(const std::vector<TPiece>& pieces, Integer story = stMain) {
        TPar* par = AcquirePar(doc_.get());
        par->Format = DefaultParFormat;
        for (const TPiece& piece : pieces) {
            for (const auto& [slot, value] : piece.Formats) AppendContentTag(par->Content, slot, static_cast<Cardinal>(value));
            for (char ch : piece.Text) {
                const Byte c = static_cast<Byte>(ch);
                if (c < 0x20) AppendContentTag(par->Content, tcSpecialChar, c);
                else par->Content.AppendByte(c);
                par->Codes.AppendByte(c);
            }
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        return AddStoryPar(par, story);
    }
    void Layout(Integer zoom, SIZE client) {
        // Paragraphs added after a marked object moved its text.
        doc_->SetFlag(sfFieldIndexStale, true);
        doc_->UpdateFieldIndex();
        doc_->Window->ClientSize = client;
        doc_->SetZoom(zoom);
        doc_->ResetPagination();
        for (TPar* par : doc_->Pars) par->ResetLines();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
    }
    // Paints the window area into a picture: on the screen through the
    // back buffer, for the printer straight onto the picture.
    std::unique_ptr<TBitmap> Render() {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(TPixelFormat::pf32bit);
        const SIZE client = doc_->GetWindowClientSize();
        bitmap->SetSize(client.cx, client.cy);
        if (doc_->Printing) {
            doc_->Paint(bitmap->Canvas().Handle(), nullptr);
        } else {
            doc_->Paint(0, nullptr);
            BitBlt(bitmap->Canvas().Handle(), 0, 0, client.cx, client.cy, qrv::BackBuffer().DC, 0, 0, SRCCOPY);
        }
        return bitmap;
    }
    static COLORREF PixelAt(TBitmap& b, int x, int y) { return qrv::test::GoldenPixelAt(b, x, y); }
    static Integer CountExactDifferences(TBitmap& a, TBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
        Integer count = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) count += PixelAt(a, x, y) != PixelAt(b, x, y) ? 1 : 0;
        return count;
    }
    // Compares with the golden picture, or writes it when regenerating.
    static void ExpectGolden(TBitmap& picture, const std::string& name) {
        qrv::test::ExpectGoldenPicture(picture, "tests/document/layout/golden/" + name + ".png");
    }
    Integer Font(const char* name) { return fonts_.GetFontIndex(name, ANSI_CHARSET, false); }

    // A table row of one paragraph per cell, the cells' right edges given;
    // returns the row.
    TTableRow* AddRow(const std::vector<std::string>& cells, const std::vector<Integer>& rights) {
        auto owned = std::make_unique<TTableRow>();
        MakeDefaultRowRecord(static_cast<Integer>(cells.size()), owned->Record);
        for (std::size_t i = 0; i < rights.size(); ++i) owned->Record.Cells[i].Right = rights[i];
        TTableRow* row = doc_->AddTableRow(std::move(owned));
        for (const std::string& text : cells) {
            TPar* par = AddPar({{{}, text}});
            par->Format[psTableLevel] = 1;
            // The paragraph mark becomes a cell end.
            par->Content.SetSize(par->Content.Size() - ContentTagSize);
            par->Codes.SetSize(par->Codes.Size() - 1);
            AppendContentTag(par->Content, tcCellEnd, 0);
            par->Codes.AppendByte(ccCellEnd);
        }
        TPar* end = AddPar({});
        end->Content.Clear();
        end->Codes.Clear();
        end->Format[psTableLevel] = 1;
        AppendContentTag(end->Content, tcRowEnd, row->Handle());
        end->Codes.AppendByte(ccRowEnd);
        doc_->ClearTableCache();
        return row;
    }
    // A main-text paragraph ending in the automatic reference mark of a
    // footnote of the given text.
    TPar* AddParWithFootnote(const std::string& text, const std::string& note) {
        auto noteOwned = std::make_unique<TField>(fkNoteText, 0);
        noteOwned->NoteKind = nkFootnote;
        TField* body = doc_->AddField(std::move(noteOwned));
        TField* ref = doc_->AddField(std::make_unique<TField>(fkNoteReference, 0));
        ref->Note = body;
        body->Reference = ref;
        ref->Flags |= ffAutoNumbered;
        TPar* par = AddPar({{{}, text}});
        par->Content.SetSize(par->Content.Size() - ContentTagSize);
        par->Codes.SetSize(par->Codes.Size() - 1);
        AppendContentTag(par->Content, tcOpenObject, ref->Handle());
        AppendContentTag(par->Content, csScript, 1);
        par->Content.AppendByte('1');
        par->Codes.AppendByte('1');
        AppendContentTag(par->Content, csScript, 0);
        AppendContentTag(par->Content, tcCloseObject, ref->Handle());
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        TPar* n = AddPar({{{}, ""}}, stFootnotes);
        n->Content.Clear();
        n->Codes.Clear();
        AppendContentTag(n->Content, tcOpenObject, body->Handle());
        for (char c : note) {
            n->Content.AppendByte(static_cast<Byte>(c));
            n->Codes.AppendByte(static_cast<Byte>(c));
        }
        AppendContentTag(n->Content, tcCloseObject, body->Handle());
        AppendContentTag(n->Content, tcSpecialChar, ccParEnd);
        n->Codes.AppendByte(ccParEnd);
        doc_->SetFlag(sfFieldIndexStale, true);
        doc_->UpdateFieldIndex();
        return par;
    }
    // A floating shape of a solid colour anchored at the paragraph's start
    // (after the first at bytes of its content), placed at rect (twips from
    // the margins) and wrapped as asked.
    TShape* AddFloatingShape(TPar* par, const RECT& rect, Integer wrap, COLORREF color, Integer at = 0) {
        auto owned = std::make_unique<TShape>(doc_.get());
        TShape* shape = owned.get();
        shape->Props->WrapType = wrap;
        shape->Props->SetProp(spPosRelH, 0);
        shape->Props->SetProp(spPosRelV, 0);
        shape->Props->PositionRect = rect;
        for (Integer prop : {spWrapDistLeft, spWrapDistTop, spWrapDistRight, spWrapDistBottom})
            shape->Props->SetProp(prop, 90 * 635);
        shape->Props->SetProp(spFillColor, static_cast<Integer>(color));
        shape->MakeFillPixelPicture();
        doc_->Objects.Add(shape);
        doc_->Shapes.Add(std::move(owned));
        // The anchor object at the paragraph's start names the shape.
        auto anchor = std::make_unique<TField>(fkShapeAnchor, 0);
        anchor->AnchoredShape = shape->Handle();
        TField* field = doc_->AddField(std::move(anchor));
        TMemory content;
        content.AppendData(par->Content.Data(), at);
        AppendContentTag(content, tcOpenObject, field->Handle());
        AppendContentTag(content, tcCloseObject, field->Handle());
        content.AppendData(par->Content.Data() + at, par->Content.Size() - at);
        par->Content.Clear();
        par->Content.AppendMemory(content);
        par->Flags &= static_cast<Word>(~pfNormalized);
        doc_->SetFlag(sfFieldIndexStale, true);
        doc_->UpdateFieldIndex();
        return shape;
    }

};

}  // namespace

namespace {

constexpr Integer Red = 0x0000C0;
constexpr Integer Yellow = 0x00FFFF;

TEST_F(PaintTest, PageOfMixedFormatsAt100And200Percent) {
    const Integer arial = Font("Arial");
    AddPar({{{{csSize, 32}, {csBold, 1}}, "Mixed formats"}})->Format[psAlignment] = 1;
    AddPar({{{}, "Plain, "},
            {{{csBold, 1}}, "bold, "},
            {{{csBold, 0}, {csItalic, 1}}, "italic, "},
            {{{csItalic, 0}, {csColor, Red}}, "red, "},
            {{{csColor, AutoColor}, {csSize, 32}}, "large"},
            {{{csSize, 24}}, " and "},
            {{{csHighlight, Yellow}}, "highlighted"},
            {{{csHighlight, AutoColor}}, " text."}});
    AddPar({{{{csFont, arial}}, "A sans-serif line, x"}, {{{csScript, 1}}, "2"}, {{{csScript, 0}}, " and H"},
            {{{csScript, 2}}, "2"}, {{{csScript, 0}}, "O."}});
    AddPar({{{{csSmallCaps, 1}}, "Small Caps "}, {{{csSmallCaps, 0}, {csAllCaps, 1}}, "all caps"}});
    TPar* justified = AddPar({{{}, "A justified paragraph runs over more than one line so that its spaces "
                                   "stretch to meet both margins of the page."}});
    justified->Format[psAlignment] = 3;
    for (const Integer zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        const Integer w = PageWidth * 96 / 1440 * zoom / 100, h = PageHeight * 96 / 1440 * zoom / 100;
        Layout(zoom, SIZE{w + 20, h + 20});
        ASSERT_EQ(doc_->Pages.Count(), 1);
        auto picture = Render();
        ExpectGolden(*picture, "mixed-" + std::to_string(zoom));
    }
}

TEST_F(PaintTest, ATableWithMergedCellsShadingAndAThickBorderOverAThinOne) {
    AddPar({{{}, "A table:"}});
    // Three columns of an inch; the first cell spans both rows.
    TTableRow* top = AddRow({"Merged", "Shaded", "Plain"}, {1440, 2880, 4320});
    TTableRow* bottom = AddRow({"", "Thick right", "Half grey"}, {1440, 2880, 4320});
    AddPar({{{}, "After the table."}});
    top->Record.Cells[0].Merged = top->Record.Cells[0].MergeFirst = true;
    bottom->Record.Cells[0].Merged = true;
    top->Record.Cells[1].BackColor = Yellow;
    // The thick red border of the middle cell beats the thin blue one of
    // the cell beside it on their shared edge.
    bottom->Record.Cells[1].Borders[tbRight] = TTableBorder{60, 1, 0x0000FF, {0, 0, 0}};
    bottom->Record.Cells[2].Borders[tbLeft] = TTableBorder{10, 1, 0xFF0000, {0, 0, 0}};
    bottom->Record.Cells[2].BackColor = 0xFFFFFF;
    bottom->Record.Cells[2].PatternColor = 0;
    bottom->Record.Cells[2].Shading = 5000;
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    auto picture = Render();
    ExpectGolden(*picture, "table-merged");
}

// The last row's bottom border lies half below the table's box: it shows
// at every zoom, whatever the rounding of the box's pixel edges.
TEST_F(PaintTest, TheBottomBorderOfATableShowsAtEveryZoom) {
    AddPar({{{}, "Above."}});
    AddRow({"One", "Two"}, {1440, 2880});
    AddPar({{{}, "Below."}});
    for (const Integer zoom : {50, 75, 90, 100, 110, 125, 150, 175, 200}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        Layout(zoom, SIZE{PageWidth * 96 / 1440 * zoom / 100 + 20, PageHeight * 96 / 1440 * zoom / 100 + 20});
        auto picture = Render();
        const TLine* line = doc_->Par(1)->Lines->First();
        const TBox* cell = line->Box->GetCellBox();
        ASSERT_NE(cell, nullptr);
        POINT origin{0, 0};
        cell->OffsetToRoot(origin);
        const Integer left = origin.x - doc_->ScrollOrigin.x;
        const Integer bottom = origin.y - doc_->ScrollOrigin.y + cell->PixelRect.bottom - cell->PixelRect.top;
        const Integer width = cell->PixelRect.right - cell->PixelRect.left;
        // A dark row of pixels along the cell's bottom edge.
        Integer best = 0;
        for (Integer y = bottom - 1; y <= bottom + 1; ++y) {
            Integer dark = 0;
            for (Integer x = left + 2; x < left + width - 2; ++x) dark += GetRValue(PixelAt(*picture, x, y)) < 128 ? 1 : 0;
            best = std::max(best, dark);
        }
        EXPECT_GE(best, width - 4 - 1);
    }
}

TEST_F(PaintTest, AFootnoteStandsAtThePageFootBelowItsSeparator) {
    AddParWithFootnote("A paragraph with a note", "The note's text.");
    AddPar({{{}, "More body text."}});
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    auto picture = Render();
    ExpectGolden(*picture, "footnote-page");
}

TEST_F(PaintTest, AFloatingPictureShowsWithTheTextWrappedAroundIt) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "word ";
    TPar* par = AddPar({{{}, words}});
    AddPar({{{}, "Below."}});
    AddFloatingShape(par, RECT{0, 0, 1440, 1000}, wtSquare, 0x00A000);
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    ASSERT_EQ(doc_->Pages[0]->Shapes.Count(), 1);
    auto picture = Render();
    ExpectGolden(*picture, "floating-picture");
    // The picture is drawn where the layout put it: its middle is green.
    const TShape* shape = doc_->Shapes[0];
    const RECT page = doc_->GetPageRect(0);
    const int x = page.left - doc_->ScrollOrigin.x + doc_->TwipsToPixelsX((shape->PageRect.left + shape->PageRect.right) / 2);
    const int y = page.top - doc_->ScrollOrigin.y + doc_->TwipsToPixelsY((shape->PageRect.top + shape->PageRect.bottom) / 2);
    EXPECT_EQ(PixelAt(*picture, x, y), 0x00A000u);
}

TEST_F(PaintTest, TightWrappingFollowsTheShapesOutline) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    TPar* par = AddPar({{{}, words}});
    AddPar({{{}, "Below."}});
    // A triangle wide at the top and pointed at the bottom left.
    TShape* shape = AddFloatingShape(par, RECT{0, 0, 2400, 1800}, wtTight, 0x00A000);
    const std::vector<Integer> triangle = {0, 0, 21600, 0, 0, 21600};
    shape->Props->Polygon.SetData(triangle.data(), static_cast<Integer>(triangle.size() * sizeof(Integer)));
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages[0]->Shapes.Count(), 1);
    // Lines beside the shape start where the outline lets them: further
    // left the lower they are.
    std::vector<Integer> starts;
    for (const TLine* line : *par->Lines) {
        const Integer top = line->Box->LineTopOnPage(*line);
        if (top + line->Height > shape->PageRect.bottom) break;
        if (line->Flags & lfFirstSegment) starts.push_back(line->Positions[0]);
    }
    ASSERT_GE(starts.size(), 3u);
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_LT(starts[i], starts[i - 1]) << i;
    auto picture = Render();
    ExpectGolden(*picture, "tight-wrap");
}

TEST_F(PaintTest, UnderlineKindsAndStrikeThroughAtTheirOffsets) {
    doc_->Sections[0]->PageParams.PageHeight = 7200;
    const std::vector<std::pair<Byte, Integer>> kinds = {
        {csUnderline, 1}, {csUnderline, 2}, {csUnderline, 3}, {csUnderline, 4}, {csUnderline, 6},
        {csUnderline, 7}, {csUnderline, 9}, {csUnderline, 10}, {csUnderline, 11}, {csUnderline, 39},
        {csUnderline, 43}, {csUnderline, 20}, {csStrike, 1}, {csDoubleStrike, 1}};
    for (const auto& kind : kinds)
        AddPar({{{}, std::to_string(kind.first) + "/" + std::to_string(kind.second) + " "},
                {{kind}, "Underlined words here"}});
    // At 200 %, where the patterns are told apart.
    Layout(200, SIZE{788, 740});
    auto picture = Render();
    ExpectGolden(*picture, "underlines");

    // The single underline lies max(1, 12% of the ascent) below the
    // baseline, one pixel thick at 12 points: find the text's baseline as
    // the last dark row above the underline of the first line.
    const TLine* line = doc_->Par(0)->Lines->First();
    POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
    line->Box->OffsetToRoot(origin);
    const Integer top = origin.y + doc_->TwipsToPixelsY(line->Top) - doc_->ScrollOrigin.y;
    const Integer x = origin.x - doc_->ScrollOrigin.x + 120;
    std::vector<int> dark;
    for (int y = top; y < top + doc_->TwipsToPixelsY(line->Height); ++y)
        if (GetRValue(PixelAt(*picture, x + 60, y)) < 100) dark.push_back(y);
    ASSERT_FALSE(dark.empty());
    // Under "Underlined" the last dark row is the underline, apart from the
    // text above it.
    const int underline = dark.back();
    EXPECT_GT(underline - top, doc_->TwipsToPixelsY(line->Height) / 2);
}

TEST_F(PaintTest, HeaderAndFooterShowEachPagesNumber) {
    auto footer = std::make_unique<TField>(fkHeaderFooter, 0);
    auto page = std::make_unique<TField>(fkField, ftPAGE);
    page->Instruction = u"PAGE";
    TField* footerObject = doc_->AddField(std::move(footer));
    TField* pageField = doc_->AddField(std::move(page));
    auto header = std::make_unique<TField>(fkHeaderFooter, 0);
    TField* headerObject = doc_->AddField(std::move(header));
    for (int i = 0; i < 30; ++i) AddPar({{{}, "Body line " + std::to_string(i + 1)}});
    TPar* h = AddPar({{{}, ""}}, stHeadersFooters);
    h->Content.Clear();
    h->Codes.Clear();
    AppendContentTag(h->Content, tcOpenObject, headerObject->Handle());
    for (char c : std::string("Running head")) {
        h->Content.AppendByte(static_cast<Byte>(c));
        h->Codes.AppendByte(static_cast<Byte>(c));
    }
    AppendContentTag(h->Content, tcCloseObject, headerObject->Handle());
    AppendContentTag(h->Content, tcSpecialChar, ccParEnd);
    h->Codes.AppendByte(ccParEnd);
    TPar* f = AddPar({{{}, ""}}, stHeadersFooters);
    f->Content.Clear();
    f->Codes.Clear();
    AppendContentTag(f->Content, tcOpenObject, footerObject->Handle());
    for (char c : std::string("Page ")) {
        f->Content.AppendByte(static_cast<Byte>(c));
        f->Codes.AppendByte(static_cast<Byte>(c));
    }
    AppendContentTag(f->Content, tcOpenObject, pageField->Handle());
    f->Content.AppendByte('x');
    f->Codes.AppendByte('x');
    AppendContentTag(f->Content, tcCloseObject, pageField->Handle());
    AppendContentTag(f->Content, tcCloseObject, footerObject->Handle());
    AppendContentTag(f->Content, tcSpecialChar, ccParEnd);
    f->Codes.AppendByte(ccParEnd);
    doc_->SetFlag(sfFieldIndexStale, true);
    doc_->UpdateFieldIndex();
    f->Format[psAlignment] = 1;
    doc_->Sections[0]->HeaderFooters[hfOddHeader] = headerObject;
    doc_->Sections[0]->HeaderFooters[hfOddFooter] = footerObject;
    // Three pages side by side at 50 %.
    Layout(50, SIZE{3 * 202 + 10, 164});
    ASSERT_EQ(doc_->Pages.Count(), 3);
    const Integer paints = doc_->PaintCount;
    auto picture = Render();
    // The field updates of the footers ask for repaints while the paint
    // runs: those are refused, not run inside it.
    EXPECT_EQ(doc_->PaintCount, paints + 1);
    ExpectGolden(*picture, "footer-pages");
    // Every page painted its own number; the story shows the last one.
    EXPECT_NE(doc_->GetRangeTextW(TDocRange{TDocPosition{f->Index, 0}, TDocPosition{f->Index, f->Codes.Size()}}, 0)
                  .find(u"3"),
              WideString::npos);
}

// A document with a selection, formatting marks, a spelling mark and a
// tab with a dotted leader.
class PrinterModeTest : public PaintTest {
protected:
    void Build() {
        TTabTable tabs;
        tabs.AddTab(MakeTabStop(3600, tkRight, 1));
        tabs.Sort();
        TPar* par = AddPar({{{}, "Chapter one\t12"}});
        par->Format[psTabTable] = tabs_.GetTableIndex(tabs);
        TPar* second = AddPar({{{}, "Some wrnog words with spaces."}});
        second->ValidateSpellState(7);
        second->AddSpellMark(7, 5, 10, 255);
        Layout(100, SIZE{404, 308});
    }
};

TEST_F(PrinterModeTest, DrawsNoSelectionMarksOrSpellingButTabLeaders) {
    Build();
    qrv::PaintOptions().SpellingMarks = false;
    auto plain = Render();
    qrv::PaintOptions().SpellingMarks = true;
    auto spelling = Render();
    EXPECT_GT(CountExactDifferences(*spelling, *plain), 5) << "the screen shows spelling marks";
    doc_->Select(0, 0, 1, 8, 0);
    const Word savedViewFlags = Options.View.Flags;
    Options.View.Flags |= qrv::SpecialSymbolsFlag;
    auto screen = Render();
    Options.View.Flags = savedViewFlags;
    doc_->Printing = true;
    auto printer = Render();
    doc_->Printing = false;
    EXPECT_GT(CountExactDifferences(*screen, *spelling), 100) << "the screen shows selection and marks";
    EXPECT_EQ(CountExactDifferences(*printer, *plain), 0) << "the printer shows none of them";
    // The leader's dots fill the room before "12".
    const TLine* line = doc_->Par(0)->Lines->First();
    TLine* mutableLine = doc_->Par(0)->Lines->First();
    POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
    line->Box->OffsetToRoot(origin);
    const Integer left = origin.x + mutableLine->GetCharX(12) - doc_->ScrollOrigin.x;
    const Integer right = origin.x + mutableLine->GetCharX(13) - doc_->ScrollOrigin.x;
    const Integer top = origin.y - doc_->ScrollOrigin.y;
    Integer dots = 0;
    for (Integer y = top; y < top + line->GetPixelHeight(); ++y)
        for (Integer x = left; x < right; ++x)
            if (GetRValue(PixelAt(*printer, x, y)) < 128) ++dots;
    EXPECT_GT(dots, 10);
}

TEST_F(PaintTest, ClipIsRestoredAfterPaintingABox) {
    AddPar({{{}, "Clipped"}});
    Layout(100, SIZE{404, 308});
    TBitmap picture;
    picture.SetSize(404, 308);
    HDC dc = picture.Canvas().Handle();
    RECT before{};
    GetClipBox(dc, before);
    doc_->Pages[0]->Paint(dc, 5, 5);
    RECT after{};
    GetClipBox(dc, after);
    EXPECT_EQ(before, after);
    // An exception thrown while the clip is narrowed puts it back as well.
    try {
        qrv::TSavedClip clip(dc, nullptr);
        clip.Intersect(RECT{10, 10, 20, 20});
        RECT inside{};
        GetClipBox(dc, inside);
        EXPECT_EQ(inside, (RECT{10, 10, 20, 20}));
        throw std::runtime_error("painting failed");
    } catch (const std::runtime_error&) {
    }
    GetClipBox(dc, after);
    EXPECT_EQ(before, after);
}

TEST_F(PaintTest, ListLabelsStandBeforeTheirParagraphs) {
    AddPar({{{}, "First item of the list"}});
    AddPar({{{}, "Second item"}});
    AddPar({{{}, "A plain paragraph"}});
    TAutoList* list = qrv::test::AddList(*doc_);
    for (Integer i = 0; i < 2; ++i) {
        qrv::test::PutInList(*doc_, i, list, 0);
        doc_->Par(i)->Format[psLeftIndent] = 360;
        doc_->Par(i)->Format[psFirstIndent] = -360;
    }
    doc_->RenumberLists();
    Layout(100, SIZE{404, 308});
    auto picture = Render();
    ExpectGolden(*picture, "list-labels");
}

// Everything selected in paragraphs and list items: every pixel row of
// each line and of its label is tinted once in the scheme's selection
// colour (a white page shows that colour itself), from the line's top
// through its height, and the page above and below stays white.
TEST_F(PaintTest, ASelectionIsTintedOnceInTheSelectionColourAlongEachLine) {
    AddPar({{{}, "A plain paragraph"}});
    AddPar({{{}, "First item"}});
    AddPar({{{}, "Second item"}});
    AddPar({{{}, "After the list"}});
    TAutoList* list = qrv::test::AddList(*doc_);
    for (Integer i = 1; i < 3; ++i) {
        qrv::test::PutInList(*doc_, i, list, 0);
        doc_->Par(i)->Format[psLeftIndent] = 360;
        doc_->Par(i)->Format[psFirstIndent] = -360;
    }
    doc_->RenumberLists();
    Layout(100, SIZE{404, 308});
    doc_->Select(0, 0, 3, doc_->GetParLength(3), slNoUIUpdate);
    auto picture = Render();
    const COLORREF selection = qrv::PaletteColor(1);
    Integer firstTop = 0x7FFFFFFF, lastBottom = 0, blankX = 0;
    for (Integer p = 0; p < 4; ++p) {
        TLine& line = *doc_->Par(p)->Lines->First();
        POINT origin{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
        line.Box->OffsetToRoot(origin);
        const Integer top = origin.y + doc_->TwipsToPixelsY(line.Top) - doc_->ScrollOrigin.y;
        const Integer bottom = top + line.GetPixelHeight();
        // In the middle of the first blank, which has no glyph.
        const Integer blank = static_cast<Integer>(
            std::find(doc_->Par(p)->Codes.Data(), doc_->Par(p)->Codes.Data() + line.CharCount, Byte(' ')) -
            doc_->Par(p)->Codes.Data());
        blankX = origin.x - doc_->ScrollOrigin.x +
                doc_->ApplyZoom((line.GetCharX(blank) + line.GetCharX(blank + 1)) / 2);
        // Between an item's label and its text, in the label's tab.
        const Integer labelX = origin.x - doc_->ScrollOrigin.x + doc_->ApplyZoom(line.GetCharX(0)) - 3;
        for (Integer y = top; y < bottom; ++y) {
            EXPECT_EQ(PixelAt(*picture, blankX, y), selection) << "paragraph " << p << ", row " << y - top;
            if (line.ShowsListLabel()) {
                EXPECT_EQ(PixelAt(*picture, labelX, y), selection) << "label " << p << ", row " << y - top;
            }
        }
        firstTop = std::min(firstTop, top);
        lastBottom = std::max(lastBottom, bottom);
    }
    EXPECT_EQ(PixelAt(*picture, blankX, firstTop - 1), qrv::PaletteColor(3));
    EXPECT_EQ(PixelAt(*picture, blankX, lastBottom), qrv::PaletteColor(3));
}

// Spotlight: the lit rows keep their colours, every other row of the
// window turns grey, as dark as the dimming level says, and blurred when
// asked; while the settings are edited documents show no spotlight.
class SpotlightPaintTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        saved_ = Options.View;
        for (int i = 0; i < 4; ++i) AddPar({{{}, "Paragraph " + std::to_string(i) + " of the spotlight"}});
        Layout(100, SIZE{404, 308});
    }
    void TearDown() override {
        Options.View = saved_;
        TDoc::SpotlightSuspended = false;
        PaintTest::TearDown();
    }
    // The window rows of a paragraph's first line.
    std::pair<Integer, Integer> LineRows(Integer par) {
        TLine& line = *doc_->Par(par)->Lines->First();
        POINT origin{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
        line.Box->OffsetToRoot(origin);
        const Integer top = origin.y + doc_->TwipsToPixelsY(line.Top) - doc_->ScrollOrigin.y;
        return {top, top + line.GetPixelHeight()};
    }
    std::unique_ptr<TBitmap> RenderLit(Word flags) {
        Options.View.Spotlight = flags;
        Options.View.SpotlightHeight = 0;
        doc_->SpotlightMode = true;
        doc_->SetCaretAt(1, 3, -1, 0);
        return Render();
    }
    TViewOptions saved_;
};

TEST_F(SpotlightPaintTest, TheCaretsLineStaysAndTheRestTurnsGreyByTheDimmingLevel) {
    doc_->Window->SetFocus();
    ASSERT_TRUE(doc_->WindowHasFocus());
    const auto plain = Render();
    const auto [top, bottom] = LineRows(1);
    const int x = 60;
    // The level's share of a pixel's mean stays: none 6/6, light 5/6 ..
    // heavy 2/6; white becomes that share of 255.
    const std::vector<std::pair<Word, int>> cases = {
        {0, 255}, {sbDimLight, 212}, {sbDimModerate, 170}, {sbDimStrong, 127}, {sbDimHeavy, 85}};
    for (const auto& [flags, white] : cases) {
        const auto lit = RenderLit(flags);
        for (Integer y = 0; y < lit->Height(); ++y) {
            const COLORREF before = PixelAt(*plain, x, y), after = PixelAt(*lit, x, y);
            if (y >= top && y < bottom) {
                EXPECT_EQ(after, before) << "flags " << flags << ", lit row " << y;
                continue;
            }
            EXPECT_TRUE(GetRValue(after) == GetGValue(after) && GetGValue(after) == GetBValue(after))
                << "flags " << flags << ", row " << y;
            if (before == RGB(255, 255, 255)) {
                EXPECT_EQ(GetRValue(after), white) << "flags " << flags << ", row " << y;
            }
        }
    }
}

TEST_F(SpotlightPaintTest, BlurringSmearsTheTextOutsideAndThePreviewSuspensionShowsNone) {
    doc_->Window->SetFocus();
    const auto plain = Render();
    const auto [top, bottom] = LineRows(2);
    // The darkest pixel of another paragraph's line.
    auto darkest = [&](TBitmap& picture) {
        int least = 255;
        for (Integer y = top; y < bottom; ++y)
            for (int x = 0; x < picture.Width(); ++x) least = std::min<int>(least, GetRValue(PixelAt(picture, x, y)));
        return least;
    };
    const auto sharp = RenderLit(0);
    const auto blurred = RenderLit(sbBlur);
    EXPECT_LT(darkest(*sharp), 64) << "the text of the line outside the spotlight is still dark";
    EXPECT_GT(darkest(*blurred), darkest(*sharp) + 64) << "blurring spreads each glyph over 20 pixels";
    TDoc::SpotlightSuspended = true;
    EXPECT_EQ(CountExactDifferences(*RenderLit(sbBlur | sbDimHeavy), *plain), 0);
    TDoc::SpotlightSuspended = false;
}

TEST_F(SpotlightPaintTest, ACentredSpotlightBringsTheCaretsLineToTheMiddleOfTheWindow) {
    for (int i = 0; i < 60; ++i) AddPar({{{}, "More text " + std::to_string(i)}});
    Options.View.Spotlight = sbCentred | sbDimStrong;
    Options.View.SpotlightHeight = 0;
    doc_->SpotlightMode = true;
    Layout(100, SIZE{404, 308});
    // The first line too: the view keeps half a window above the page.
    for (Integer par : {Integer(0), Integer(30), doc_->ParCount() - 1}) {
        doc_->SetCaretAt(par, 0, -1, 0);
        Render();

        const auto [top, bottom] = LineRows(par);
        EXPECT_NEAR((top + bottom) / 2, 308 / 2, 2) << "paragraph " << par;
    }
}

class InlinePicturePaintTest : public PaintTest {
protected:
    TShape* Picture(const std::string& name, const std::vector<Byte>& bytes) {
        TShape* shape = doc_->CreateShapeFromFile(qrv::test::WriteSandboxFile(name, bytes), pkDetect, cfSilent);
        EXPECT_NE(shape, nullptr) << name;
        return shape;
    }
    // A paragraph of text, each piece followed by its picture (none for
    // nullptr).
    TPar* AddPictureLine(const std::vector<std::pair<std::string, TShape*>>& items) {
        TPar* par = AddPar({});
        par->Content.Clear();
        par->Codes.Clear();
        for (const auto& [text, shape] : items) {
            for (char c : text) {
                par->Content.AppendByte(static_cast<Byte>(c));
                par->Codes.AppendByte(static_cast<Byte>(c));
            }
            if (shape == nullptr) continue;
            AppendContentTag(par->Content, tcShape, shape->Handle());
            par->Codes.AppendByte(ccShape);
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        return par;
    }
    // The window pixel rectangle of the pixels of one colour inside the
    // area; empty when none.
    static RECT ColorBounds(TBitmap& picture, COLORREF color, const RECT& area) {
        RECT r{area.right, area.bottom, area.left, area.top};
        for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.Height(), area.bottom); ++y)
            for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.Width(), area.right); ++x) {
                const COLORREF p = PixelAt(picture, x, y);
                auto near = [](int a, int b) { return a > b ? a - b <= 24 : b - a <= 24; };
                if (!near(GetRValue(p), GetRValue(color)) || !near(GetGValue(p), GetGValue(color)) ||
                    !near(GetBValue(p), GetBValue(color)))
                    continue;
                r.left = std::min<Integer>(r.left, x);
                r.top = std::min<Integer>(r.top, y);
                r.right = std::max<Integer>(r.right, x + 1);
                r.bottom = std::max<Integer>(r.bottom, y + 1);
            }
        return r.right > r.left ? r : RECT{};
    }
    // The line's rectangle in window pixels.
    RECT LineRect(const TLine& line) const {
        POINT origin{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
        line.Box->OffsetToRoot(origin);
        const Integer top = origin.y + doc_->TwipsToPixelsY(line.Top) - doc_->ScrollOrigin.y;
        const Integer left = origin.x - doc_->ScrollOrigin.x;
        return RECT{static_cast<Integer>(left), static_cast<Integer>(top),
                    static_cast<Integer>(left + line.Box->PixelRect.right - line.Box->PixelRect.left),
                    static_cast<Integer>(top + line.GetPixelHeight())};
    }
};

// A PNG of four colours at its own size, a JPEG of two bands at half its
// size and the same PNG raised by three points stand in one line of text.
TEST_F(InlinePicturePaintTest, PngAndJpegPicturesStandOnTheBaselineOfTheirLine) {
    const std::vector<Byte> png = qrv::test::PngBytes(48, 32, [](int x, int y) { return qrv::test::Quadrants(x, y, 48, 32); });
    const std::vector<Byte> jpeg = qrv::test::JpegBytes(80, 64, [](int, int y) { return y < 32 ? 0x2040C0u : 0xE0A020u; });
    TShape* first = Picture("quadrants.png", png);
    TShape* photo = Picture("bands.jpg", jpeg);
    TShape* raised = Picture("raised.png", png);
    ASSERT_TRUE(first && photo && raised);
    photo->Props->ScaleX = photo->Props->ScaleY = 50;
    AddPar({{{}, "Pictures in the text:"}});
    TPar* par = AddPictureLine({{"A ", first}, {" and ", photo}, {" then ", nullptr}});
    // The third picture is raised by 3 points.
    par->Content.SetSize(par->Content.Size() - ContentTagSize);
    par->Codes.SetSize(par->Codes.Size() - 1);
    AppendContentTag(par->Content, csOffset, 3);
    AppendContentTag(par->Content, tcShape, raised->Handle());
    par->Codes.AppendByte(ccShape);
    AppendContentTag(par->Content, csOffset, 0);
    for (char c : std::string(" up.")) {
        par->Content.AppendByte(static_cast<Byte>(c));
        par->Codes.AppendByte(static_cast<Byte>(c));
    }
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    AddPar({{{}, "The line after the pictures."}});
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    ASSERT_EQ(par->Lines->Count(), 1);
    auto picture = Render();
    ExpectGolden(*picture, "inline-pictures");

    TLine& line = *par->Lines->First();
    const RECT band = LineRect(line);
    // Red is the top-left quarter of the first PNG: at its character, half
    // its size, inside the line.
    RECT red = ColorBounds(*picture, RGB(255, 0, 0), RECT{band.left, band.top, band.left + 80, band.bottom});
    EXPECT_EQ(red.right - red.left, 24);
    EXPECT_EQ(red.bottom - red.top, 16);
    EXPECT_EQ(red.left, band.left + doc_->ApplyZoom(line.GetCharX(2)));
    // Blue is its bottom-left quarter, ending on the baseline: the bottom
    // of the picture is the bottom of the letter "A" before it.
    const RECT blue = ColorBounds(*picture, RGB(0, 0, 255), RECT{band.left, band.top, band.left + 80, band.bottom});
    Integer letterBottom = 0;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.left + doc_->ApplyZoom(line.GetCharX(1)); ++x)
            if (GetRValue(PixelAt(*picture, x, y)) < 100) letterBottom = y + 1;
    EXPECT_NEAR(blue.bottom, letterBottom, 1);
    // The JPEG at half size: 40 by 32 pixels of its two bands.
    const Integer photoLeft = band.left + doc_->ApplyZoom(line.GetCharX(8));
    const RECT dark = ColorBounds(*picture, RGB(0x20, 0x40, 0xC0), RECT{photoLeft, band.top, photoLeft + 40, band.bottom});
    const RECT light = ColorBounds(*picture, RGB(0xE0, 0xA0, 0x20), RECT{photoLeft, band.top, photoLeft + 40, band.bottom});
    EXPECT_EQ(dark.left, photoLeft);
    EXPECT_EQ(dark.right - dark.left, 40);
    EXPECT_NEAR(light.bottom - dark.top, 32, 1);
    EXPECT_NEAR(light.bottom, blue.bottom, 1) << "both stand on the baseline";
    // The raised copy ends 3 points (4 pixels) above the baseline.
    const Integer raisedLeft = band.left + doc_->ApplyZoom(line.GetCharX(15));
    const RECT raisedBlue = ColorBounds(*picture, RGB(0, 0, 255), RECT{raisedLeft, band.top, raisedLeft + 48, band.bottom});
    EXPECT_EQ(raisedBlue.left, raisedLeft);
    EXPECT_NEAR(raisedBlue.bottom, blue.bottom - 4, 1);

    // Selected alone, the picture shows its handles; printed, it shows the
    // same picture without them.
    doc_->Select(par->Index, 2, par->Index, 3, 0);
    auto selected = Render();
    EXPECT_GT(CountExactDifferences(*selected, *picture), 40) << "the sizing handles";
    doc_->Printing = true;
    auto printed = Render();
    doc_->Printing = false;
    EXPECT_EQ(ColorBounds(*printed, RGB(255, 0, 0), RECT{band.left, band.top, band.left + 80, band.bottom}).left, red.left);
}

class FloatingShapePaintTest : public PaintTest {
protected:
    // A header or footer object of the first section holding one paragraph
    // of the text; returns the paragraph.
    TPar* AddHeaderFooter(int slot, const std::string& text) {
        TField* object = doc_->AddField(std::make_unique<TField>(fkHeaderFooter, 0));
        TPar* par = AddPar({{{}, ""}}, stHeadersFooters);
        par->Content.Clear();
        par->Codes.Clear();
        AppendContentTag(par->Content, tcOpenObject, object->Handle());
        for (char c : text) {
            par->Content.AppendByte(static_cast<Byte>(c));
            par->Codes.AppendByte(static_cast<Byte>(c));
        }
        AppendContentTag(par->Content, tcCloseObject, object->Handle());
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        doc_->Sections[0]->HeaderFooters[slot] = object;
        doc_->SetFlag(sfFieldIndexStale, true);
        doc_->UpdateFieldIndex();
        return par;
    }
    // The box's rectangle in twips on its page.
    static RECT OnPage(const TBox& box) {
        RECT r{0, 0, box.Width(), box.Height()};
        for (const TBox* b = &box; b != nullptr && b->Kind != bkPage; b = b->Parent) {
            r.left += b->Rect.left;
            r.right += b->Rect.left;
            r.top += b->Rect.top;
            r.bottom += b->Rect.top;
        }
        return r;
    }
};

TEST_F(FloatingShapePaintTest, AShapeOfTheHeaderStandsOnEveryPageWithTheHeaderTextBesideIt) {
    TPar* header = AddHeaderFooter(hfOddHeader, "A running head beside its picture");
    for (int i = 0; i < 24; ++i) AddPar({{{}, "Body line " + std::to_string(i + 1)}});
    // Over the top margin, from the left margin: the header's line meets it.
    TShape* shape = AddFloatingShape(header, RECT{0, 100, 720, 700}, wtSquare, 0x00A000, ContentTagSize);
    Layout(100, SIZE{404, 308});
    ASSERT_GE(doc_->Pages.Count(), 2);
    for (Integer i = 0; i < doc_->Pages.Count(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_GE(doc_->Pages[i]->Shapes.IndexOf(shape), 0) << "the header's shape is on every page";
    }
    EXPECT_EQ(shape->PageRect, (RECT{720, 100, 1440, 700}));
    // The header's text starts right of the shape and its wrap distance.
    const TLine* line = header->Lines->First();
    ASSERT_NE(line->Box, nullptr);
    EXPECT_GE(FromLayoutUnitsX(line->Positions[0], doc_.get()) * 15, 720 + 90 - 15);
    // The body text starts below the shape.
    const TLine* body = doc_->Par(0)->Lines->First();
    EXPECT_GE(body->Box->LineTopOnPage(*body), 700);
    auto picture = Render();
    ExpectGolden(*picture, "header-shape");
    // With the white space between pages hidden, the header goes and its
    // shape with it.
    Options.View.Flags = 0x0008;
    Layout(100, SIZE{404, 308});
    for (Integer i = 0; i < doc_->Pages.Count(); ++i) EXPECT_LT(doc_->Pages[i]->Shapes.IndexOf(shape), 0) << i;
    Options.View.Flags = 0;
}

// The header and footer layer lies under the body: a header's picture in
// front of the text still shows the body's text over it, while a body
// picture in front of the text hides the text under it.
TEST_F(FloatingShapePaintTest, TheHeaderLayerLiesUnderTheBodyText) {
    TPar* header = AddHeaderFooter(hfOddHeader, "Head");
    TPar* first = AddPar({{{}, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}});
    for (int i = 0; i < 12; ++i) AddPar({{{}, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW " + std::to_string(i + 1)}});
    TShape* headerShape = AddFloatingShape(header, RECT{0, 1200, 2160, 2200}, wtNone, 0x00A000, ContentTagSize);
    TShape* bodyShape = AddFloatingShape(first, RECT{2880, 1200, 5040, 2200}, wtNone, 0xC00000);
    bodyShape->Props->SetProp(spPosRelV, 0);
    Layout(100, SIZE{404, 308});
    ASSERT_GE(doc_->Pages.Count(), 1);
    ASSERT_GE(doc_->Pages[0]->Shapes.IndexOf(headerShape), 0);
    ASSERT_GE(doc_->Pages[0]->Shapes.IndexOf(bodyShape), 0);
    auto picture = Render();
    const RECT page = doc_->GetPageRect(0);
    // Dark (text) and filled pixels inside the middle of a shape's rectangle.
    auto count = [&](const TShape& shape, const std::function<bool(COLORREF)>& fill, Integer& dark, Integer& filled) {
        const RECT& r = shape.PageRect;
        dark = filled = 0;
        const int left = page.left - doc_->ScrollOrigin.x + doc_->TwipsToPixelsX(r.left) + 2;
        const int right = page.left - doc_->ScrollOrigin.x + doc_->TwipsToPixelsX(r.right) - 2;
        const int top = page.top - doc_->ScrollOrigin.y + doc_->TwipsToPixelsY(r.top) + 2;
        const int bottom = page.top - doc_->ScrollOrigin.y + doc_->TwipsToPixelsY(r.bottom) - 2;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const COLORREF p = PixelAt(*picture, x, y);
                if (fill(p)) ++filled;
                else if (GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100) ++dark;
            }
    };
    Integer dark = 0, filled = 0;
    // The header's picture is dimmed with the header while the body is
    // edited.
    count(*headerShape, [](COLORREF p) { return GetGValue(p) > GetRValue(p) + 40 && GetGValue(p) > GetBValue(p) + 40 && GetRValue(p) > 100; },
          dark, filled);
    EXPECT_GT(filled, 0) << "the header's picture is drawn";
    EXPECT_GT(dark, 20) << "the body's text is drawn over it";
    count(*bodyShape, [](COLORREF p) { return p == 0xC00000u; }, dark, filled);
    EXPECT_GT(filled, 0);
    EXPECT_EQ(dark, 0) << "a body picture in front of the text covers it";
}

TEST_F(FloatingShapePaintTest, AShapeOfTheFooterFollowsItsParagraphToTheFootOfThePage) {
    TPar* footer = AddHeaderFooter(hfOddFooter, "Footer");
    AddPar({{{}, "A page with a footer picture."}});
    // Relative to its paragraph, right of the footer's word.
    TShape* shape = AddFloatingShape(footer, RECT{2880, 0, 3600, 240}, wtSquare, 0xC00000, ContentTagSize);
    shape->Props->SetProp(spPosRelH, 0);
    shape->Props->SetProp(spPosRelV, 2);
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    ASSERT_GE(doc_->Pages[0]->Shapes.IndexOf(shape), 0);
    const TLine* line = footer->Lines->First();
    ASSERT_NE(line->Box, nullptr);
    // The footer is aligned to the bottom; the shape went down with it.
    EXPECT_EQ(shape->PageRect.top, line->Box->LineTopOnPage(*line));
    EXPECT_LE(shape->PageRect.bottom, PageHeight);
    EXPECT_EQ(shape->PageRect.left, 720 + 2880);
    auto picture = Render();
    ExpectGolden(*picture, "footer-shape");
}

TEST_F(FloatingShapePaintTest, AShapeInATableCellStaysInItsCellWithTheCellTextBesideIt) {
    AddPar({{{}, "Before the table."}});
    AddRow({"The text of the cell runs beside the picture.", "Second cell"}, {2880, 4320});
    AddPar({{{}, "After the table."}});
    TPar* cellPar = doc_->Par(1);
    // Taller than the cell's text: the cell grows to hold it.
    TShape* shape = AddFloatingShape(cellPar, RECT{0, 0, 600, 1300}, wtSquare, 0x0000C0);
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    ASSERT_GE(doc_->Pages[0]->Shapes.IndexOf(shape), 0);
    const TLine* first = cellPar->Lines->First();
    ASSERT_NE(first->Box, nullptr);
    const TBox* cell = first->Box->GetCellBox();
    ASSERT_NE(cell, nullptr);
    const RECT cellRect = OnPage(*cell);
    const RECT& r = shape->PageRect;
    EXPECT_GE(r.left, cellRect.left);
    EXPECT_LE(r.right, cellRect.right);
    EXPECT_GE(r.top, cellRect.top);
    EXPECT_LE(r.bottom, cellRect.bottom) << "the cell is as tall as the shape";
    // The cell's lines start right of the shape.
    const RECT textBox = OnPage(*first->Box);
    for (const TLine* line : *cellPar->Lines) {
        if (line->Box->LineTopOnPage(*line) >= r.bottom) break;
        EXPECT_GE(textBox.left + line->Box->Insets.left + FromLayoutUnitsX(line->Positions[0], doc_.get()) * 15,
                  r.right);
    }
    // The second cell stays beside the first; the text after the table is
    // below the shape.
    const TLine* second = doc_->Par(2)->Lines->First();
    EXPECT_EQ(second->Box->LineTopOnPage(*second), first->Box->LineTopOnPage(*first));
    const TLine* after = doc_->Par(4)->Lines->First();
    EXPECT_GE(after->Box->LineTopOnPage(*after), r.bottom);
    auto picture = Render();
    ExpectGolden(*picture, "cell-shape");
}

// The shape of a cell's second paragraph finds no room below the first one
// at the foot of the page: the cell goes on on the next page from that
// paragraph, with the shape beside it.
TEST_F(FloatingShapePaintTest, ACellShapeWithoutRoomGoesToTheNextPageWithItsParagraph) {
    for (int i = 0; i < 7; ++i) AddPar({{{}, "Filler line " + std::to_string(i + 1)}});
    AddRow({"First paragraph of the cell", "Other cell"}, {2880, 4320});
    AddPar({{{}, "After the table."}});
    // The first cell gets a second paragraph, which anchors the shape.
    TPar* first = doc_->Par(7);
    TPar* second = AddPar({{{}, "Second paragraph"}});
    doc_->Pars.Delete(second->Index);
    doc_->Pars.Insert(8, second);
    for (Integer i = 0; i < doc_->ParCount(); ++i) doc_->Par(i)->Index = i;
    second->Format[psTableLevel] = 1;
    std::swap(first->Codes.Data()[first->Codes.Size() - 1], second->Codes.Data()[second->Codes.Size() - 1]);
    first->Content.SetSize(first->Content.Size() - ContentTagSize);
    AppendContentTag(first->Content, tcSpecialChar, ccParEnd);
    second->Content.SetSize(second->Content.Size() - ContentTagSize);
    AppendContentTag(second->Content, tcCellEnd, 0);
    doc_->ClearTableCache();
    TShape* shape = AddFloatingShape(second, RECT{0, 0, 600, 1500}, wtSquare, 0x0000C0);
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 2);
    EXPECT_LT(doc_->Pages[0]->Shapes.IndexOf(shape), 0);
    ASSERT_GE(doc_->Pages[1]->Shapes.IndexOf(shape), 0);
    ASSERT_NE(first->Lines->First()->Box, nullptr);
    EXPECT_EQ(first->Lines->First()->Box->Page, doc_->Pages[0]);
    const TLine* line = second->Lines->First();
    ASSERT_NE(line->Box, nullptr);
    EXPECT_EQ(line->Box->Page, doc_->Pages[1]) << "the anchor's paragraph goes with its shape";
    const RECT cell = OnPage(*line->Box->GetCellBox());
    EXPECT_GE(shape->PageRect.left, cell.left);
    EXPECT_LE(shape->PageRect.right, cell.right);
    EXPECT_GE(shape->PageRect.top, cell.top);
}

// Seeded documents of paragraphs, tables, a header and a footer with
// floating shapes anchored anywhere: pagination ends, every shape stands
// on the page of its anchor (header and footer shapes on every page), a
// shape of a cell within its cell's width.
TEST_F(FloatingShapePaintTest, SeededDocumentsPlaceEveryShapeBesideItsAnchor) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<std::pair<TPar*, bool>> anchors;  // paragraph, in a header or footer
        TPar* header = AddHeaderFooter(hfOddHeader, "Header of the seeded document");
        TPar* footer = AddHeaderFooter(hfOddFooter, "Footer");
        anchors.push_back({header, true});
        anchors.push_back({footer, true});
        for (int block = 0; block < 12; ++block) {
            if (pick(3) == 0) {
                const Integer before = doc_->StoryCounts[stMain];
                AddRow({std::string(static_cast<std::size_t>(5 + pick(60)), 'w'), "cell"}, {2160, 4320});
                anchors.push_back({doc_->Par(before), false});
            } else {
                std::string words;
                for (int w = pick(40); w >= 0; --w) words += "word ";
                anchors.push_back({AddPar({{{}, words}}), false});
            }
        }
        std::vector<TShape*> shapes;
        for (const auto& [par, headerFooter] : anchors) {
            if (pick(2) == 0) continue;
            const Integer w = 300 + pick(1200), h = 200 + pick(1600);
            const Integer x = pick(2000), y = pick(600);
            const Integer wraps[] = {wtSquare, wtTopBottom, wtNone, wtTight};
            shapes.push_back(AddFloatingShape(par, RECT{x, y, x + w, y + h}, wraps[pick(4)], 0x00A000,
                                              headerFooter ? ContentTagSize : 0));
            if (pick(2) == 0) shapes.back()->Props->SetProp(spPosRelV, 2);
        }
        Layout(100, SIZE{404, 308});
        ASSERT_TRUE(doc_->PaginationComplete);
        for (TShape* shape : shapes) {
            const bool headerFooter = shape->AnchorPar == header || shape->AnchorPar == footer;
            Integer pages = 0;
            for (const TPage* page : doc_->Pages) pages += page->Shapes.IndexOf(shape) >= 0 ? 1 : 0;
            if (headerFooter) {
                EXPECT_EQ(pages, doc_->Pages.Count()) << "a header or footer shape is on every page";
                continue;
            }
            const TLine* anchor = shape->AnchorPar->Lines ? shape->AnchorPar->Lines->First() : nullptr;
            ASSERT_NE(anchor, nullptr);
            ASSERT_NE(anchor->Box, nullptr);
            EXPECT_EQ(pages, 1);
            EXPECT_GE(anchor->Box->Page->Shapes.IndexOf(shape), 0) << "on the page of its anchor";
            if (const TBox* cell = anchor->Box->GetCellBox()) {
                const RECT r = OnPage(*cell);
                EXPECT_GE(shape->PageRect.left, r.left);
                EXPECT_LE(shape->PageRect.right, r.right);
            }
        }
        Render();
    }
}

// A picture marked to fit the page is painted as wide as the text.
TEST_F(InlinePicturePaintTest, APictureFittedToThePageTakesTheTextWidth) {
    TShape* wide = Picture("wide.png", qrv::test::PngBytes(40, 10, [](int, int) { return 0xFF0000u; }));
    ASSERT_NE(wide, nullptr);
    wide->Props->ZoomToFit = true;
    TPar* par = AddPictureLine({{"", wide}});
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    auto picture = Render();
    const RECT band = LineRect(*par->Lines->First());
    const RECT red = ColorBounds(*picture, RGB(255, 0, 0), RECT{band.left, band.top, band.right, band.bottom});
    const Integer textWidth = doc_->TwipsToPixelsX(PageWidth - 1440);
    EXPECT_NEAR(red.right - red.left, textWidth, 2);
    EXPECT_NEAR(red.bottom - red.top, textWidth / 4, 2) << "the aspect kept";
}

// Where each table cell's first line stands: its row, cell index, the
// cell box's left edge on the page and the line's top on the page.
struct TCellPlace {
    const TTableRow* Row = nullptr;
    Integer Cell = 0;
    Integer Left = 0;
    Integer Top = 0;
};

std::vector<TCellPlace> CellPlaces(const TDoc& doc) {
    std::vector<TCellPlace> places;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        const TPar* par = doc.Par(i);
        if (par->Codes.Size() == 0 || par->Codes.Data()[par->Codes.Size() - 1] != ccCellEnd) continue;
        if (!par->Lines || par->Lines->Count() == 0 || par->Lines->First()->Box == nullptr) continue;
        const TLine* line = par->Lines->First();
        auto* cell = static_cast<TCellBox*>(line->Box->GetCellBox());
        if (cell == nullptr) {
            places.push_back(TCellPlace{});
            continue;
        }
        Integer left = 0;
        for (const TBox* b = cell; b != nullptr && b->Kind != bkPage; b = b->Parent) left += b->Rect.left;
        places.push_back(TCellPlace{cell->Row, cell->CellIndex, left, line->Box->LineTopOnPage(*line)});
    }
    return places;
}

// Every cell paragraph stands in a cell box; a row's cells share their top
// and go left to right.
void ExpectCellsSideBySide(const TDoc& doc, std::size_t cells, std::size_t rows) {
    const std::vector<TCellPlace> places = CellPlaces(doc);
    ASSERT_EQ(places.size(), cells);
    std::set<const TTableRow*> seen;
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE("cell paragraph " + std::to_string(i));
        ASSERT_NE(places[i].Row, nullptr) << "laid out outside any cell";
        seen.insert(places[i].Row);
        if (i == 0 || places[i].Row != places[i - 1].Row) {
            EXPECT_EQ(places[i].Cell, 0);
            continue;
        }
        EXPECT_EQ(places[i].Cell, places[i - 1].Cell + 1);
        EXPECT_EQ(places[i].Top, places[i - 1].Top) << "beside the cell before, not under it";
        EXPECT_GT(places[i].Left, places[i - 1].Left);
    }
    EXPECT_EQ(seen.size(), rows);
}

class ReadDocumentPaintTest : public PaintTest {
protected:
    void Load(const std::string& path) {
        doc_->FreePages();
        for (TPar* par : doc_->Pars) par->ResetLines();
        doc_ = std::make_unique<TDoc>(false);
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(*doc_, path, prompts, fiRtf));
    }
};

// A table as other writers store it, the last row's last cell closed by
// the row mark alone.
TEST_F(ReadDocumentPaintTest, AnRtfTableIsLaidOutAndPaintedWithItsCellsSideBySide) {
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\paperw5760\\paperh4320\\margl720\\margr720\\margt720\\margb720 "
        "Before the table.\\par"
        "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
        "\\cellx2160\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
        "\\cellx4320\\pard\\intbl One\\cell Two\\cell\\row"
        "\\trowd\\trgaph108\\cellx2160\\cellx4320\\pard\\intbl Three\\cell Four\\row"
        "\\pard After the table.\\par}";
    Load(qrv::test::WriteSandboxFile("table.rtf", std::vector<Byte>(rtf.begin(), rtf.end())));
    Layout(100, SIZE{404, 308});
    ASSERT_EQ(doc_->Pages.Count(), 1);
    ExpectCellsSideBySide(*doc_, 4, 2);
    auto picture = Render();
    ExpectGolden(*picture, "rtf-table");
    // "Two" is painted in the right half of the page's text, on the line
    // of "One".
    const TLine* two = doc_->Par(2)->Lines->First();
    POINT origin{two->Box->PixelInsets.left, two->Box->PixelInsets.top};
    two->Box->OffsetToRoot(origin);
    const Integer top = origin.y + doc_->TwipsToPixelsY(two->Top) - doc_->ScrollOrigin.y;
    const Integer left = origin.x - doc_->ScrollOrigin.x;
    const RECT page = doc_->GetPageRect(0);
    EXPECT_GT(left - (page.left - doc_->ScrollOrigin.x), doc_->TwipsToPixelsX(2160));
    Integer dark = 0;
    for (Integer y = top; y < top + two->GetPixelHeight(); ++y)
        for (Integer x = left; x < left + 30; ++x) dark += GetRValue(PixelAt(*picture, x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 10);
}

// Text on a dark cell shading stays readable: white text stays white, and
// automatic text turns light, instead of both being darkened as if they
// stood on the white page.
TEST_F(ReadDocumentPaintTest, TextOnADarkCellShadingIsPaintedLight) {
    for (const char* color : {"\\cf2 ", "\\cf0 "}) {
        SCOPED_TRACE(color);
        const std::string rtf =
            std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}"
                        "{\\colortbl;\\red0\\green0\\blue128;\\red255\\green255\\blue255;}"
                        "\\paperw5760\\paperh4320\\margl720\\margr720\\margt720\\margb720 "
                        "\\trowd\\trgaph108\\clcbpat1\\cellx4320\\pard\\intbl\\fs32 ") +
            color + "HEADER\\cell\\row\\pard After.\\par}";
        Load(qrv::test::WriteSandboxFile("shaded.rtf", std::vector<Byte>(rtf.begin(), rtf.end())));
        Layout(100, SIZE{404, 308});
        auto picture = Render();
        const TLine* line = doc_->Par(0)->Lines->First();
        POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
        line->Box->OffsetToRoot(origin);
        const Integer top = origin.y + doc_->TwipsToPixelsY(line->Top) - doc_->ScrollOrigin.y;
        const Integer left = origin.x - doc_->ScrollOrigin.x;
        Integer light = 0, navy = 0;
        for (Integer y = top; y < top + line->GetPixelHeight(); ++y)
            for (Integer x = left; x < left + 80; ++x) {
                const COLORREF c = PixelAt(*picture, x, y);
                light += GetRValue(c) > 200 && GetGValue(c) > 200 ? 1 : 0;
                navy += c == RGB(0, 0, 128) ? 1 : 0;
            }
        EXPECT_GT(navy, 100) << "the cell is shaded";
        EXPECT_GT(light, 20) << "the text is light on the shading";
    }
}

// A shaded paragraph (a title in white on a coloured band, as the office
// suite's templates have it) shows its white text white on the band, and
// automatic text light: the text is judged against the shading it stands
// on, not against the page.
TEST_F(ReadDocumentPaintTest, TextOnAShadedParagraphIsPaintedLight) {
    for (const char* color : {"\\cf2 ", "\\cf0 "}) {
        SCOPED_TRACE(color);
        const std::string rtf =
            std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}"
                        "{\\colortbl;\\red184\\green0\\blue71;\\red255\\green255\\blue255;}"
                        "\\paperw5760\\paperh4320\\margl720\\margr720\\margt720\\margb720 "
                        "\\pard\\cbpat1\\fs32 ") +
            color + "TITLE\\par\\pard After.\\par}";
        Load(qrv::test::WriteSandboxFile("band.rtf", std::vector<Byte>(rtf.begin(), rtf.end())));
        Layout(100, SIZE{404, 308});
        auto picture = Render();
        const TLine* line = doc_->Par(0)->Lines->First();
        POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
        line->Box->OffsetToRoot(origin);
        const Integer top = origin.y + doc_->TwipsToPixelsY(line->Top) - doc_->ScrollOrigin.y;
        const Integer left = origin.x - doc_->ScrollOrigin.x;
        Integer light = 0, band = 0;
        for (Integer y = top; y < top + line->GetPixelHeight(); ++y)
            for (Integer x = left; x < left + 60; ++x) {
                const COLORREF c = PixelAt(*picture, x, y);
                light += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200 ? 1 : 0;
                band += c == RGB(184, 0, 71) ? 1 : 0;
            }
        EXPECT_GT(band, 100) << "the paragraph's text stands on its shading";
        EXPECT_GT(light, 20) << "the text is light on the shading";
    }
}

// A picture another program stored in an RTF file shows in its line.
TEST_F(ReadDocumentPaintTest, ThePictureOfAnRtfFileIsPaintedInItsLine) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    Load(qrv::test::CorpusPath("rtf/rtf.js__simplepngbin.rtf"));
    Layout(100, SIZE{900, 1100});
    auto picture = Render();
    Integer shapes = 0;
    for (Integer i = 0; i < doc_->StoryCounts[stMain]; ++i) {
        TPar* par = doc_->Par(i);
        if (!par->Lines) continue;
        for (TLine* line : *par->Lines) {
            if (line->Box == nullptr) continue;
            POINT origin{line->Box->PixelInsets.left, line->Box->PixelInsets.top};
            line->Box->OffsetToRoot(origin);
            const Integer top = origin.y + doc_->TwipsToPixelsY(line->Top) - doc_->ScrollOrigin.y;
            const Integer left = origin.x - doc_->ScrollOrigin.x;
            for (Integer k = 0; k < line->CharCount; ++k) {
                if (line->CodeAt(k) != ccShape) continue;
                ++shapes;
                // Most of the picture's place is not the page's white.
                const Integer x1 = left + doc_->ApplyZoom(line->GetCharX(k));
                const Integer x2 = left + doc_->ApplyZoom(line->GetCharX(k + 1));
                const Integer y2 = top + line->GetPixelHeight();
                ASSERT_GT(x2 - x1, 4);
                Integer coloured = 0, all = 0;
                for (Integer y = std::max<Integer>(0, y2 - (x2 - x1)); y < y2; ++y)
                    for (Integer x = x1; x < x2; ++x, ++all) coloured += PixelAt(*picture, x, y) != 0xFFFFFFu ? 1 : 0;
                EXPECT_GT(coloured, all / 4);
            }
        }
    }
    EXPECT_EQ(shapes, 1);
}

// Every document of the corpus that opens is laid out to its end and its
// first pages are painted: its tables, pictures and shapes in the body,
// the headers and footers and the cells stay on their pages.
TEST_F(ReadDocumentPaintTest, EveryCorpusDocumentLaysOutAndPaintsItsFirstPages) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    Integer opened = 0;
    for (const char* folder : {"rtf", "doc", "docx", "odt", "wri"}) {
        for (const auto& entry : std::filesystem::directory_iterator(qrv::test::CorpusPath(folder))) {
            const std::string path = entry.path().string();
            SCOPED_TRACE(path);
            doc_->FreePages();
            for (TPar* par : doc_->Pars) par->ResetLines();
            doc_ = std::make_unique<TDoc>(false);
            qrv::test::TRecordedPrompts prompts;
            if (!qrv::test::LoadFile(*doc_, path, prompts)) continue;
            ++opened;
            Layout(50, SIZE{900, 700});
            ASSERT_TRUE(doc_->PaginationComplete);
            ASSERT_GT(doc_->Pages.Count(), 0);
            for (Integer i = 0; i < std::min<Integer>(3, doc_->Pages.Count()); ++i) {
                doc_->ScrollOrigin.y = doc_->GetPageRect(i).top;
                Render();
            }
            for (const TPage* page : doc_->Pages)
                for (const TShape* shape : page->Shapes) {
                    EXPECT_EQ(shape->Box, nullptr) << "placed in page coordinates";
                    EXPECT_LT(shape->PageRect.left, page->Width());
                    EXPECT_GT(shape->PageRect.right, 0);
                }
        }
    }
    EXPECT_GT(opened, 50);
}

// Formatting marks and what stands beside the text, painted from RTF
// documents on a small page: each is looked for in the pixels where it
// must be, with the marks on and off and on paper.
class MarksPaintTest : public ReadDocumentPaintTest {
protected:
    void SetUp() override {
        ReadDocumentPaintTest::SetUp();
        saved_ = Options.View;
        Options.View.SpecSymbTypes = 0xFF;
        Options.View.FldShading = fsWithMarks;
    }
    void TearDown() override {
        Options.View = saved_;
        doc_->Printing = false;
        ReadDocumentPaintTest::TearDown();
    }
    void Open(const std::string& body) {
        const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\paperw5760\\paperh4320"
                                "\\margl1440\\margr720\\margt720\\margb720 " + body + "}";
        Load(qrv::test::WriteSandboxFile("marks.rtf", std::vector<Byte>(rtf.begin(), rtf.end())));
        Layout(100, SIZE{404, 308});
    }
    void ShowMarks(bool on) {
        Options.View.Flags = static_cast<Word>(on ? Options.View.Flags | qrv::SpecialSymbolsFlag
                                                  : Options.View.Flags & ~qrv::SpecialSymbolsFlag);
    }
    // The window rectangle of a paragraph's line: left at its box's text
    // edge, over the line's pixel height.
    RECT LineRect(Integer par, Integer index = 0) {
        const TLine& line = *doc_->Par(par)->Lines->Get(index);
        POINT origin{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
        line.Box->OffsetToRoot(origin);
        const Integer left = origin.x - doc_->ScrollOrigin.x;
        const Integer top = origin.y + doc_->TwipsToPixelsY(line.Top) - doc_->ScrollOrigin.y;
        return RECT{left, top, left + line.Box->PixelRect.right - line.Box->PixelRect.left, top + line.GetPixelHeight()};
    }
    // The window x of a line's character.
    Integer CharLeft(Integer par, Integer index, Integer line = 0) {
        return LineRect(par, line).left + doc_->ApplyZoom(doc_->Par(par)->Lines->Get(line)->GetCharX(index));
    }
    static Integer Count(TBitmap& picture, const RECT& r, const std::function<bool(COLORREF)>& test) {
        Integer n = 0;
        for (Integer y = std::max<Integer>(r.top, 0); y < std::min<Integer>(r.bottom, picture.Height()); ++y)
            for (Integer x = std::max<Integer>(r.left, 0); x < std::min<Integer>(r.right, picture.Width()); ++x)
                n += test(PixelAt(picture, x, y)) ? 1 : 0;
        return n;
    }
    static bool Dark(COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }
    // Renders on the screen, or as printed.
    std::unique_ptr<TBitmap> RenderAs(bool printing) {
        doc_->Printing = printing;
        auto picture = Render();
        doc_->Printing = false;
        return picture;
    }
    TViewOptions saved_;
};

// A field stands on grey as "Field shading" says: always, only while the
// marks show, or never; never on paper. The paragraphs after it stay on
// white. (They were shaded as far as the field reached into its own line.)
TEST_F(MarksPaintTest, FieldsAreShadedAsTheViewOptionSays) {
    Open("Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of the text.\\par Next paragraph\\par And the last\\par");
    const Integer first = std::string("Page ").size();
    RECT field = LineRect(0);
    field.left = CharLeft(0, first);
    field.right = CharLeft(0, first + 1);
    auto grey = [](COLORREF c) { return c == 0xC0C0C0u; };
    struct TCase {
        Byte Mode;
        bool Marks;
        bool Printing;
        bool Shaded;
    };
    for (const TCase& c : {TCase{fsAlways, false, false, true}, TCase{fsAlways, true, false, true},
                           TCase{fsWithMarks, false, false, false}, TCase{fsWithMarks, true, false, true},
                           TCase{fsNever, true, false, false}, TCase{fsAlways, false, true, false},
                           TCase{fsWithMarks, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << ", marks " << c.Marks << ", printing " << c.Printing);
        Options.View.FldShading = c.Mode;
        ShowMarks(c.Marks);
        auto picture = RenderAs(c.Printing);
        const Integer shaded = Count(*picture, field, grey);
        if (c.Shaded) EXPECT_GT(shaded, (field.right - field.left) * 6);
        else EXPECT_LT(shaded, 4) << "no more than the grey of the digit's own edges";
        // The text before the field stays on white (but for the grey of
        // its letters' edges).
        EXPECT_LT(Count(*picture, RECT{LineRect(0).left, field.top, field.left - 1, field.bottom}, grey), 8);
        for (const Integer par : {1, 2}) {
            const RECT line = LineRect(par);
            EXPECT_LT(Count(*picture, RECT{line.left, line.top, CharLeft(par, 4), line.bottom}, grey), 8)
                << "paragraph " << par;
        }
    }
}

// Numbered lines show their numbers right-aligned at the section's
// distance left of the text, on the screen and on paper; every n-th only.
TEST_F(MarksPaintTest, LineNumbersStandLeftOfTheTextEveryNthLine) {
    Open("\\linemod2\\linex360 First line\\par Second line\\par Third line\\par Fourth line\\par");
    ASSERT_EQ(doc_->Par(1)->Lines->First()->LineNumber, 2);
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printed" : "screen");
        auto picture = RenderAs(printing);
        for (Integer par = 0; par < 4; ++par) {
            const RECT line = LineRect(par);
            // From half an inch left of the text to the distance (a
            // quarter of an inch) before it.
            const RECT margin{line.left - 48, line.top, line.left - 24, line.bottom};
            const Integer dark = Count(*picture, margin, Dark);
            if (par % 2 == 1) EXPECT_GT(dark, 5) << "line " << par + 1;
            else EXPECT_EQ(dark, 0) << "line " << par + 1;
            // Nothing between the number and the text.
            EXPECT_EQ(Count(*picture, RECT{line.left - 23, line.top, line.left, line.bottom}, Dark), 0);
        }
    }
}

// With the marks on, page, column and section breaks show their labels in
// the room of the break; the marks off and on paper, nothing.
TEST_F(MarksPaintTest, BreaksShowTheirLabelsWhileTheMarksShow) {
    Open("Before the break\\page After the page break\\column After the column break\\sect\\sbknone Next section\\par");
    // All three pages in the window.
    Layout(100, SIZE{404, 1000});
    struct TBreak {
        Integer Par, Line, Char;
    };
    std::vector<TBreak> breaks;
    for (Integer p = 0; p < doc_->ParCount(); ++p)
        for (Integer l = 0; l < doc_->Par(p)->Lines->Count(); ++l) {
            const TLine& line = *doc_->Par(p)->Lines->Get(l);
            for (Integer k = 0; k < line.CharCount; ++k) {
                const Byte c = line.CodeAt(k);
                if (c == ccPageBreak || c == ccColumnBreak || c == ccSectionBreak) breaks.push_back(TBreak{p, l, k});
            }
        }
    ASSERT_EQ(breaks.size(), 3u);
    for (const bool printing : {false, true}) {
        ShowMarks(false);
        auto plain = RenderAs(printing);
        ShowMarks(true);
        auto marked = RenderAs(printing);
        for (const TBreak& b : breaks) {
            SCOPED_TRACE(testing::Message() << "break in line " << b.Line << ", printing " << printing);
            ASSERT_NE(doc_->Par(b.Par)->Lines->Get(b.Line)->Box, nullptr);
            // The break's room, right of the line's text.
            RECT room = LineRect(b.Par, b.Line);
            room.left = CharLeft(b.Par, b.Char, b.Line);
            Integer changed = 0;
            for (Integer y = room.top; y < room.bottom; ++y)
                for (Integer x = room.left; x < room.right; ++x)
                    changed += PixelAt(*plain, x, y) != PixelAt(*marked, x, y) ? 1 : 0;
            if (printing) EXPECT_EQ(changed, 0);
            else EXPECT_GT(changed, 40);
        }
    }
}

// A section break in a paragraph of its own shows its label after the text
// of the line before, which it shares, and leaves that text as it was.
// (Its dotted lines ran through the text.)
TEST_F(MarksPaintTest, ALoneSectionBreakShowsItsLabelAfterTheTextBeforeIt) {
    Open("Before\\page Afterwards\\par\n\\sect\\sbknone Next\\par");
    Layout(100, SIZE{404, 1000});
    const TLine& text = *doc_->Par(0)->Lines->Get(1);
    const TLine& mark = *doc_->Par(1)->Lines->First();
    ASSERT_EQ(mark.CodeAt(0), ccSectionBreak);
    ASSERT_EQ(mark.Box, text.Box);
    EXPECT_EQ(mark.Top, text.Top);
    EXPECT_GE(mark.Positions[0], text.EndX()) << "the mark starts where the text ends";
    ShowMarks(false);
    auto plain = Render();
    ShowMarks(true);
    auto marked = Render();
    const RECT line = LineRect(0, 1);
    // The letters of "Afterwards", up to the paragraph mark.
    Integer changed = 0;
    for (Integer y = line.top; y < line.bottom; ++y)
        for (Integer x = line.left; x < CharLeft(0, 10, 1); ++x) changed += PixelAt(*plain, x, y) != PixelAt(*marked, x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
    // The label stands right of it.
    Integer label = 0;
    for (Integer y = line.top; y < line.bottom; ++y)
        for (Integer x = CharLeft(0, 11, 1); x < line.right; ++x) label += PixelAt(*plain, x, y) != PixelAt(*marked, x, y) ? 1 : 0;
    EXPECT_GT(label, 40);
}

// A paragraph kept with the next shows a square left of its first line
// while the marks show; a plain paragraph none.
TEST_F(MarksPaintTest, AKeptParagraphShowsItsSquare) {
    Open("\\keepn Kept with the next\\par\\pard Plain paragraph\\par");
    const COLORREF mark = qrv::PaletteColor(2);
    auto marked = [mark](COLORREF c) { return c == mark; };
    for (const bool marks : {true, false}) {
        ShowMarks(marks);
        auto picture = Render();
        for (Integer par = 0; par < 2; ++par) {
            const RECT line = LineRect(par);
            const Integer side = doc_->TwipsToPixelsY(60);
            const Integer squares = Count(*picture, RECT{line.left - 3 * side - 2, line.top, line.left, line.bottom}, marked);
            if (marks && par == 0) EXPECT_EQ(squares, side * side);
            else EXPECT_EQ(squares, 0) << "paragraph " << par << ", marks " << marks;
        }
    }
}

// A heading with text below it shows its collapse button left of its text
// while the mouse is over it (a minus) and while it is collapsed (a plus):
// a red frame round a bar, with the marks off too; a body paragraph under
// the mouse shows none, and paper none. (Nothing drew the button.)
TEST_F(MarksPaintTest, AHeadingShowsItsCollapseButtonWhenHoveredOrCollapsed) {
    Open("\\outlinelevel0 Heading\\par\\pard\\outlinelevel9 Body one\\par Body two\\par");
    ShowMarks(false);
    const Integer side = ScaleToScreen(qrv::CollapseButtonSize);
    const COLORREF red = qrv::AdjustColorToBackground(RGB(255, 0, 0), qrv::PaletteColor(3));
    auto isRed = [red](COLORREF c) { return c == red; };
    auto buttonPixels = [&](Integer par, bool printing) {
        auto picture = RenderAs(printing);
        const RECT line = LineRect(par);
        const Integer start = CharLeft(par, 0);
        return Count(*picture, RECT{start - 2 * side - 1, line.top, start - side + 1, line.bottom}, isRed);
    };
    const Integer frame = 4 * side - 4, bar = side - 4;
    struct {
        const char* Name;
        Integer Hovered;  // -1 none
        bool Collapsed;
        Integer Par;
        bool Printing;
        Integer Pixels;
    } cases[] = {
        {"neither hovered nor collapsed", -1, false, 0, false, 0},
        {"hovered", 0, false, 0, false, frame + bar},
        {"hovered, on paper", 0, false, 0, true, 0},
        {"a body paragraph hovered", 1, false, 1, false, 0},
        {"collapsed", -1, true, 0, false, frame + bar + bar - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        doc_->HoverHeading = c.Hovered >= 0 ? doc_->Par(c.Hovered) : nullptr;
        doc_->Par(0)->Format[psCollapsed] = c.Collapsed ? 1 : 0;
        doc_->UpdateCollapsedRanges();
        Layout(100, SIZE{404, 308});
        EXPECT_EQ(buttonPixels(c.Par, c.Printing), c.Pixels);
    }
    doc_->HoverHeading = nullptr;
}

// In a table cell the square stands inside the cell, left of the text in
// the cell's gap. (Cells showed none.)
TEST_F(MarksPaintTest, AKeptParagraphInACellShowsItsSquareInsideTheCell) {
    Open("\\trowd\\trgaph108\\cellx2880\\cellx5040\\pard\\intbl\\keepn Kept cell\\cell\\pard\\intbl Plain cell\\cell\\row"
         "\\pard After\\par");
    const COLORREF mark = qrv::PaletteColor(2);
    auto marked = [mark](COLORREF c) { return c == mark; };
    const Integer side = doc_->TwipsToPixelsY(60);
    for (const bool marks : {true, false}) {
        ShowMarks(marks);
        auto picture = Render();
        for (Integer par = 0; par < 2; ++par) {
            SCOPED_TRACE(testing::Message() << "cell " << par << ", marks " << marks);
            const RECT line = LineRect(par);
            // The gap left of the cell's text (108 twips).
            const Integer squares = Count(*picture, RECT{line.left - 7, line.top, line.left, line.bottom}, marked);
            EXPECT_EQ(squares, marks && par == 0 ? side * side : 0);
        }
    }
}

// Bookmarks show their brackets at their ends while the marks show.
TEST_F(MarksPaintTest, ABookmarkShowsItsBrackets) {
    // A bookmark round a word, and an index entry (an XE field, whose
    // opening bracket carries a cross) before one.
    struct {
        const char* Name;
        const char* Body;
        Integer Start, End;
        bool Cross;
    } cases[] = {
        {"a bookmark", "Some {\\*\\bkmkstart here}marked{\\*\\bkmkend here} words\\par", 5, 11, false},
        {"an index entry", "Some {\\field{\\*\\fldinst XE \"marked\"}{\\fldrslt }}marked words\\par", 5, 5, true},
    };
    const COLORREF mark = qrv::PaletteColor(2);
    auto marked = [mark](COLORREF c) { return c == mark; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Body);
        const Integer start = CharLeft(0, c.Start), end = CharLeft(0, c.End);
        const RECT line = LineRect(0);
        for (const bool marks : {true, false}) {
            ShowMarks(marks);
            auto picture = Render();
            // The stems, two pixels wide from the text's top to its bottom.
            const Integer opening = Count(*picture, RECT{start, line.top, start + 2, line.bottom}, marked);
            const Integer closing = Count(*picture, RECT{end - 2, line.top, end, line.bottom}, marked);
            // The cross's upright, five pixels right of the opening stem.
            const Integer cross = Count(*picture, RECT{start + 5, line.top + 3, start + 6, line.bottom - 3}, marked);
            if (marks) {
                EXPECT_GT(opening, 20);
                EXPECT_GT(closing, 20);
                EXPECT_EQ(cross, c.Cross ? 5 : 0);
            } else {
                EXPECT_EQ(opening + closing + cross, 0);
            }
        }
    }
}

// While the marks show, a line break draws its return arrow (a base line
// with a riser and a head: 24 pixels), an optional hyphen inside a line its
// bar with two ticks (the bar 4 pixels shorter than the text, 3 pixels
// each tick) and a note's mark a dotted frame; none of them without the
// marks. (A line break and an optional hyphen showed a sign character, a
// note mark no frame.)
TEST_F(MarksPaintTest, LineBreaksOptionalHyphensAndNoteMarksShowTheirMarks) {
    // Spaced off from the letters before and after it (the marks are in
    // the text's colour), with the spaces' dots hidden.
    Open("Before\\line After\\par Som{\\expndtw200 e}\\-  where\\par "
         "Note{\\super\\chftn{\\footnote\\pard{\\super\\chftn} Below.}} here\\par");
    Options.View.SpecSymbTypes = static_cast<Byte>(0xFF & ~ssSpaces);
    const COLORREF mark = qrv::PaletteColor(2);
    auto marked = [mark](COLORREF c) { return c == mark; };
    ASSERT_EQ(doc_->Par(0)->Codes.Data()[6], ccLineBreak);
    ASSERT_EQ(doc_->Par(1)->Codes.Data()[4], ccOptionalHyphen);
    ASSERT_EQ(doc_->Par(2)->Codes.Data()[4], ccAutoNoteMark);
    Integer noteFrames[2] = {};
    for (const bool marks : {true, false}) {
        SCOPED_TRACE(marks ? "marks shown" : "marks hidden");
        ShowMarks(marks);
        auto picture = Render();
        const RECT first = LineRect(0);
        const Integer arrow = CharLeft(0, 6);
        EXPECT_EQ(Count(*picture, RECT{arrow, first.top, arrow + 12, first.bottom}, marked), marks ? 24 : 0);
        const RECT second = LineRect(1);
        const Integer hyphen = (CharLeft(1, 4) + CharLeft(1, 5)) / 2;
        const TLine& line = *doc_->Par(1)->Lines->First();
        const Integer text = doc_->ApplyZoom(FromLayoutUnitsY(line.Ascent + line.Descent, doc_.get()));
        EXPECT_EQ(Count(*picture, RECT{hyphen - 3, second.top, hyphen + 4, second.bottom}, marked),
                  marks ? text - 4 + 6 : 0);
        const RECT third = LineRect(2);
        noteFrames[marks ? 0 : 1] = Count(*picture, RECT{CharLeft(2, 4), third.top, CharLeft(2, 5), third.bottom}, marked);
    }
    // The frame's dotted top and bottom: a pixel in two along each.
    EXPECT_GE(noteFrames[0] - noteFrames[1], CharLeft(2, 5) - CharLeft(2, 4) - 2);
}

// While the marks show, a space shows its dot, a tab its arrow and the
// paragraph's end its pilcrow, each only while its own kind of mark is
// asked for; nothing of them with the marks off.
TEST_F(MarksPaintTest, SpacesTabsAndParagraphEndsShowTheirMarksByTheirKind) {
    // The middle one of three spaces, clear of the letters' edges, and a
    // tab to a stop two inches in.
    Open("\\tx2880 Ab   cd\\tab ef\\par");
    ASSERT_EQ(doc_->Par(0)->Codes.Data()[3], ' ');
    ASSERT_EQ(doc_->Par(0)->Codes.Data()[7], ccTab);
    ASSERT_EQ(doc_->Par(0)->Codes.Data()[10], ccParEnd);
    const COLORREF mark = qrv::PaletteColor(2);
    auto marked = [mark](COLORREF c) { return c == mark; };
    const Byte savedKinds = Options.View.SpecSymbTypes;
    struct {
        const char* Name;
        Integer Char;
        Byte Kind;
    } cases[] = {{"a space", 3, ssSpaces}, {"a tab", 7, ssTabs}, {"the paragraph's end", 10, ssParagraphEnds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const RECT line = LineRect(0);
        // Inside the character's cell, clear of the letters beside: the
        // middle of the space, the tab's arrow (its first 13 pixels), the
        // pilcrow's first pixels.
        const Integer start = CharLeft(0, c.Char);
        const Integer end = c.Kind == ssSpaces ? CharLeft(0, c.Char + 1) : start + (c.Kind == ssTabs ? 12 : 7);
        const Integer inset = c.Kind == ssSpaces ? (end - start) / 4 : c.Kind == ssTabs ? 2 : 1;
        const Integer left = start + inset, right = c.Kind == ssSpaces ? end - inset : end;
        const auto count = [&](bool marks, Byte kinds) {
            ShowMarks(marks);
            Options.View.SpecSymbTypes = kinds;
            auto picture = Render();
            return Count(*picture, RECT{left, line.top, right, line.bottom}, marked);
        };
        EXPECT_GT(count(true, 0xFF), 0) << "no mark with the marks shown";
        EXPECT_EQ(count(true, static_cast<Byte>(0xFF & ~c.Kind)), 0) << "a mark while its kind is not asked for";
        EXPECT_EQ(count(false, 0xFF), 0) << "a mark with the marks off";
    }
    Options.View.SpecSymbTypes = savedKinds;
}

// A bar tab draws a vertical line through its lines at its place, on the
// screen and on paper, with the marks off.
TEST_F(MarksPaintTest, ABarTabDrawsItsLine) {
    Open("\\tb1440 Text beside a bar tab\\par");
    const RECT line = LineRect(0);
    const Integer x = line.left + doc_->TwipsToPixelsX(1440);
    ShowMarks(false);
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printed" : "screen");
        auto picture = RenderAs(printing);
        // Every row of the line; the column of the bar tab is dark even
        // between the words' letters.
        Integer rows = 0;
        for (Integer y = line.top; y < line.bottom; ++y) rows += Dark(PixelAt(*picture, x, y)) ? 1 : 0;
        EXPECT_EQ(rows, line.bottom - line.top);
    }
}

// A SYMBOL field whose result text stands in the text's font draws its
// character in the font the field names, as it is measured: as the same
// character in that font does.
TEST_F(MarksPaintTest, ASymbolFieldDrawsItsCharacterInItsFont) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}"
                            "\\paperw5760\\paperh4320\\margl1440\\margr720\\margt720\\margb720 "
                            "{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Symbol\"}{\\fldrslt a}}\\par{\\f1 a}\\par}";
    Load(qrv::test::WriteSandboxFile("symbol.rtf", std::vector<Byte>(rtf.begin(), rtf.end())));
    Layout(100, SIZE{404, 308});
    Options.View.FldShading = fsNever;
    auto picture = Render();
    const RECT field = LineRect(0), plain = LineRect(1);
    const Integer width = CharLeft(0, 1) - CharLeft(0, 0);
    ASSERT_EQ(width, CharLeft(1, 1) - CharLeft(1, 0));
    ASSERT_EQ(field.bottom - field.top, plain.bottom - plain.top);
    Integer dark = 0, differ = 0;
    for (Integer y = 0; y < field.bottom - field.top; ++y)
        for (Integer x = 0; x < width; ++x) {
            const COLORREF a = PixelAt(*picture, CharLeft(0, 0) + x, field.top + y);
            const COLORREF b = PixelAt(*picture, CharLeft(1, 0) + x, plain.top + y);
            dark += Dark(a) ? 1 : 0;
            differ += a != b ? 1 : 0;
        }
    EXPECT_GT(dark, 5);
    EXPECT_EQ(differ, 0);
}

// A paragraph mark in a symbol font is drawn in the Normal style's font:
// the symbol font's byte is another picture.
TEST_F(MarksPaintTest, AMarkTheFontLacksIsDrawnInTheNormalFont) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}"
                            "\\paperw5760\\paperh4320\\margl1440\\margr720\\margt720\\margb720 "
                            "x\\par\\f1 x\\par}";
    Load(qrv::test::WriteSandboxFile("mark.rtf", std::vector<Byte>(rtf.begin(), rtf.end())));
    Layout(100, SIZE{404, 308});
    ShowMarks(true);
    auto picture = Render();
    // The pilcrows of both lines look alike at the top of their cells.
    Integer differ = 0, dark = 0;
    const RECT normal = LineRect(0), symbol = LineRect(1);
    const Integer h = std::min(normal.bottom - normal.top, symbol.bottom - symbol.top);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < 8; ++x) {
            const COLORREF a = PixelAt(*picture, CharLeft(0, 1) + x, normal.top + y);
            const COLORREF b = PixelAt(*picture, CharLeft(1, 1) + x, symbol.top + y);
            dark += a != 0xFFFFFFu ? 1 : 0;
            differ += a != b ? 1 : 0;
        }
    EXPECT_GT(dark, 5);
    EXPECT_LT(differ, dark / 4);
}

class StoryPaintTest : public MarksPaintTest {
protected:
    // The paragraph whose text starts with the words.
    Integer ParStarting(const std::string& words) {
        for (Integer p = 0; p < doc_->ParCount(); ++p) {
            const TPar& par = *doc_->Par(p);
            if (par.Codes.Size() >= static_cast<Integer>(words.size()) &&
                std::memcmp(par.Codes.Data(), words.data(), words.size()) == 0)
                return p;
        }
        return -1;
    }
    static bool Greyed(COLORREF c) {
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return r == g && g == b && r >= 150 && r < 240;
    }
    // The window rectangle of a box of the page.
    RECT BoxRect(const TBox& box) {
        POINT origin{0, 0};
        box.OffsetToRoot(origin);
        const Integer left = origin.x - doc_->ScrollOrigin.x, top = origin.y - doc_->ScrollOrigin.y;
        return RECT{left, top, left + box.PixelRect.right - box.PixelRect.left,
                    top + box.PixelRect.bottom - box.PixelRect.top};
    }
    // The columns from the first to the last dark pixel of the band, or
    // an empty one.
    static std::pair<Integer, Integer> DarkSpan(TBitmap& picture, const RECT& band) {
        Integer first = band.right, last = band.left - 1;
        for (Integer y = std::max<Integer>(band.top, 0); y < std::min<Integer>(band.bottom, picture.Height()); ++y)
            for (Integer x = std::max<Integer>(band.left, 0); x < std::min<Integer>(band.right, picture.Width()); ++x)
                if (Dark(PixelAt(picture, x, y))) first = std::min(first, x), last = std::max(last, x);
        return {first, last};
    }
    // The width of a label as the header and footer labels draw it.
    Integer LabelWidth(const std::string& text) {
        TCharFormat format = DefaultCharFormat;
        format[csSize] = 16;
        TSharedFont* font = doc_->SelectFormatFont(format, 0);
        TBitmap scratch;
        scratch.SetPixelFormat(TPixelFormat::pf32bit);
        scratch.SetSize(4, 4);
        SelectObject(scratch.Canvas().Handle(), font->Font);
        SIZE size{};
        GetTextExtentPoint32(scratch.Canvas().Handle(), text.data(), static_cast<int>(text.size()), size);
        return size.cx;
    }
};

// The story not being edited is drawn grey: the header while the body is
// edited, the body (and the shading of its cells, lightened) while the
// header is; on paper both are black. (The header stayed black.)
TEST_F(StoryPaintTest, TheStoryNotBeingEditedIsDrawnGrey) {
    Open("{\\colortbl;\\red0\\green128\\blue255;}{\\header Running head\\par}Body text here\\par"
         "\\trowd\\clcbpat1\\cellx2880\\pard\\intbl Cell\\cell\\row\\pard After\\par");
    const COLORREF shade = RGB(0, 128, 255);
    auto check = [&](bool headerEdited, bool printing) {
        SCOPED_TRACE(testing::Message() << (headerEdited ? "header edited" : "body edited") << ", printing " << printing);
        auto picture = RenderAs(printing);
        const Integer header = ParStarting("Running"), body = ParStarting("Body"), cell = ParStarting("Cell");
        ASSERT_GE(header, 0);
        ASSERT_GE(body, 0);
        const bool headerGrey = !printing && !headerEdited, bodyGrey = !printing && headerEdited;
        for (const auto& [par, grey] : {std::pair{header, headerGrey}, std::pair{body, bodyGrey}}) {
            SCOPED_TRACE(par == header ? "header" : "body");
            const RECT line = LineRect(par);
            if (grey) {
                EXPECT_EQ(Count(*picture, line, Dark), 0);
                EXPECT_GT(Count(*picture, line, Greyed), 20);
            } else {
                EXPECT_GT(Count(*picture, line, Dark), 20);
            }
        }
        // The cell's shading beside its text.
        const COLORREF expected = bodyGrey ? qrv::LightenColor(shade) : shade;
        EXPECT_GT(Count(*picture, LineRect(cell), [expected](COLORREF c) { return c == expected; }), 100);
    };
    check(false, false);
    check(false, true);
    doc_->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_NE(doc_->EditedHeaderFooter, nullptr);
    check(true, false);
    check(true, true);
}

// While a header or footer is edited, each area names itself above the
// header's frame and below the footer's, 10 pixels inside the page: by the
// page's kind and, with several sections, its section; an area showing an
// earlier section's text says "Same as Previous" at the right.
TEST_F(StoryPaintTest, HeaderAndFooterAreasShowTheirLabelsWhileOneIsEdited) {
    struct TCase {
        const char* Name;
        const char* Body;
        std::vector<std::string> Headers;  // by page
        std::vector<std::string> Footers;
        std::vector<bool> SameAsPrevious;
    };
    const TCase cases[] = {
        {"plain", "{\\header Running head\\par}{\\footer Foot\\par}One\\page Two\\par", {"Header", "Header"},
         {"Footer", "Footer"}, {false, false}},
        {"title page", "\\titlepg{\\headerf First head\\par}{\\header Running head\\par}One\\page Two\\par",
         {"First Page Header", "Header"}, {"First Page Footer", "Footer"}, {false, false}},
        {"odd and even", "{\\*\\facingp}\\facingp{\\headerl Left head\\par}{\\headerr Right head\\par}One\\page Two\\par",
         {"Odd Page Header", "Even Page Header"}, {"Odd Page Footer", "Even Page Footer"}, {false, false}},
        {"two sections", "{\\header Running head\\par}One\\sect Two\\par", {"Section 1 Header", "Section 2 Header"},
         {"Section 1 Footer", "Section 2 Footer"}, {false, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Body);
        Layout(100, SIZE{404, 1000});
        ASSERT_EQ(doc_->Pages.Count(), 2);
        auto band = [&](const TPage& page, bool footer, bool right) {
            const RECT p = BoxRect(page);
            const RECT area = BoxRect(*(footer ? page.FooterBox : page.HeaderBox));
            const Integer top = footer ? area.bottom + 1 : p.top, bottom = footer ? p.bottom : area.top - 1;
            const Integer middle = (p.left + p.right) / 2;
            return right ? RECT{middle, top, p.right, bottom} : RECT{p.left, top, middle, bottom};
        };
        {
            auto plain = RenderAs(false);
            const TPage& page = *doc_->Pages[0];
            ASSERT_NE(page.HeaderBox, nullptr);
            const auto span = DarkSpan(*plain, band(page, false, false));
            EXPECT_GT(span.first, span.second) << "no label while the body is edited";
        }
        doc_->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
        Layout(100, SIZE{404, 1000});
        auto picture = RenderAs(false);
        for (Integer k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "page " << k + 1);
            const TPage& page = *doc_->Pages[k];
            ASSERT_NE(page.HeaderBox, nullptr);
            ASSERT_NE(page.FooterBox, nullptr);
            for (const bool footer : {false, true}) {
                const std::string& label = footer ? c.Footers[k] : c.Headers[k];
                SCOPED_TRACE(label);
                const auto span = DarkSpan(*picture, band(page, footer, false));
                EXPECT_NEAR(span.first, BoxRect(page).left + 10, 2);
                EXPECT_NEAR(span.second - span.first + 1, LabelWidth(label), 3);
                const auto same = DarkSpan(*picture, band(page, footer, true));
                if (c.SameAsPrevious[k]) {
                    EXPECT_NEAR(same.second, BoxRect(page).right - 10, 2);
                    EXPECT_NEAR(same.second - same.first + 1, LabelWidth("Same as Previous"), 3);
                } else {
                    EXPECT_GT(same.first, same.second) << "no \"Same as Previous\"";
                }
            }
        }
    }
}

TEST_F(ReadDocumentPaintTest, TheTablesOfAWordPadFileStandAsTables) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    Load(qrv::test::CorpusPath("rtf/tika__testRTFTableCellSeparation.rtf"));
    Layout(50, SIZE{440, 560});
    ExpectCellsSideBySide(*doc_, 8, 4);
}

}  // namespace

namespace {

// After an operation the view goes where its notes say: to the point a
// table change noted (its line far below the caret, the caret staying
// where it was), and, with floating shapes selected and no text, to the
// shapes on whatever page they stand.
TEST_F(PaintTest, TheViewGoesToTheNotedPointOrToTheSelectedShapes) {
    std::vector<TPar*> pars;
    for (int i = 0; i < 60; ++i) pars.push_back(AddPar({{{}, "line " + std::to_string(i)}}));
    TShape* shape = AddFloatingShape(pars[50], RECT{0, 0, 1440, 1000}, wtSquare, 0x00A000);
    Layout(100, SIZE{404, 308});
    ASSERT_GT(doc_->Pages.Count(), 2);
    const SIZE client = doc_->GetWindowClientSize();
    const auto fromTop = [&] {
        doc_->SetScrollOrigin(POINT{0, 0});
        doc_->SetCaretAt(0, 0, -1, 0);
        doc_->PostActions->CaretTarget = doc_->Caret;
    };

    fromTop();
    TPostActions& notes = *doc_->PostActions;
    notes.ScrollPointX = 1440;
    notes.ScrollPointY = 200;
    notes.ScrollPar = 40;
    notes.ScrollOffset = 0;
    doc_->ApplyPostActions();
    const POINT origin = LineOrigin(*doc_->Par(40)->Lines->First());
    const Integer y = origin.y + doc_->TwipsToPixelsY(200);
    EXPECT_GE(y - 50, doc_->ScrollOrigin.y) << "the square above the point shows";
    EXPECT_LE(y, doc_->ScrollOrigin.y + client.cy);
    EXPECT_EQ(doc_->Caret.Par, 0) << "the caret stays";

    fromTop();
    doc_->SelectedShapes.Add(shape);
    doc_->SetFlag(sfKeepSelectedShapes, true);
    doc_->ApplyPostActions();
    const TPage* page = nullptr;
    for (Integer i = 0; i < doc_->Pages.Count(); ++i)
        if (doc_->Pages[i]->Shapes.IndexOf(shape) >= 0) page = doc_->Pages[i];
    ASSERT_NE(page, nullptr);
    const Integer top = page->PixelRect.top + doc_->TwipsToPixelsY(shape->PageRect.top);
    const Integer bottom = page->PixelRect.top + doc_->TwipsToPixelsY(shape->PageRect.bottom);
    EXPECT_GE(top, doc_->ScrollOrigin.y) << "the shape shows";
    EXPECT_LE(bottom, doc_->ScrollOrigin.y + client.cy);
}

}  // namespace
