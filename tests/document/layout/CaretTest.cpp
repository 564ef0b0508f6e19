// The caret and scrolling on the test fonts: the scroll modes against
// starting origins, the slanted caret of italic text, the caret standing
// where a click at the same point puts it, and far-away pages at 500 %.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/text/CharSets.h"
#include "shell/docwindow/DocForm.h"
#include "tests/document/layout/WindowDocFixture.h"

namespace {

class CaretTest : public qrv::test::WindowDocFixture {
protected:
    void SetUp() override {
        WindowDocFixture::SetUp();
        TPageParams& p = doc_->Sections[0]->PageParams;
        p.PageWidth = PageWidth;
        p.PageHeight = PageHeight;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 720;
        p.TextWidth = PageWidth - 1440;
    }
    // Paragraphs of text; lines with \n become line breaks.
    void AddPars(Integer count, const std::string& text) {
        for (Integer i = 0; i < count; ++i) {
            TPar* par = AcquirePar(doc_.get());
            par->Format = DefaultParFormat;
            for (char ch : text) {
                const Byte c = ch == '\n' ? static_cast<Byte>(ccLineBreak) : static_cast<Byte>(ch);
                if (c < 0x20) AppendContentTag(par->Content, tcSpecialChar, c);
                else par->Content.AppendByte(c);
                par->Codes.AppendByte(c);
            }
            AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
            par->Codes.AppendByte(ccParEnd);
            doc_->Pars.Insert(doc_->StoryCounts[stMain], par);
            ++doc_->StoryCounts[stMain];
        }
        for (Integer i = 0; i < doc_->ParCount(); ++i) doc_->Par(i)->Index = i;
        doc_->SetFlag(sfSectionRangesStale, true);
    }
    void Layout(Integer zoom, SIZE client) {
        doc_->Window->ClientSize = client;
        doc_->SetZoom(zoom);
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
    }
    void PutCaret(Integer par, Integer offset) {
        TDocPosition pos;
        MakeDocPosition(par, offset, pos);
        doc_->EnsurePosPaginated(pos, false);
        doc_->Caret = pos;
        doc_->UpdateCaretSize();
        doc_->CalcCaretPos();
    }
};

TEST_F(CaretTest, ScrollModesAgainstOrigins) {
    AddPars(60, "A line of text");
    Layout(100, SIZE{400, 300});
    ASSERT_GT(doc_->Pages.Count(), 3);
    const SIZE client = doc_->GetWindowClientSize();
    PutCaret(30, 3);
    const RECT area = doc_->GetCaretAreaRect();
    ASSERT_GT(area.top, client.cy * 2);
    enum Where { Above, Visible, Below };
    enum Expect { Exactly, AtMost, Inside, Unchanged };
    struct Case {
        Byte mode;
        Where from;
        Expect expect;
        // Where the caret area's bottom ends up, from the window's top
        // (the target below the caret area carries 4 pixels of padding).
        Integer bottom;
    };
    const Integer h = area.bottom - area.top;
    const Integer pad = 4;
    const Case cases[] = {
        {0, Above, Exactly, client.cy - pad},  // just far enough that it shows
        {0, Below, Inside, 0},
        {0, Visible, Unchanged, 0},            // already visible: nothing moves
        {3, Visible, Unchanged, 0},
        {1, Above, Exactly, client.cy / 2 - pad},  // half-way down the window
        {1, Below, Exactly, client.cy / 2 - pad},
        {1, Visible, AtMost, client.cy / 2},   // no lower than half-way
        {2, Above, AtMost, std::max<Integer>(client.cy * 5 / 100, 2 * h)},  // near the top
        {2, Below, AtMost, std::max<Integer>(client.cy * 5 / 100, 2 * h)},
        {7, Above, Exactly, client.cy},  // the caret line at the bottom
        {7, Below, Exactly, client.cy},
        {4, Above, Exactly, client.cy - 2 * h},  // two caret heights of room below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " from " << int(c.from));
        const Integer startY = c.from == Above ? 0 : c.from == Below ? area.bottom + client.cy : area.top - client.cy / 3;
        doc_->ScrollToY(startY);
        const Integer before = doc_->ScrollOrigin.y;
        doc_->ScrollCaretIntoView(c.mode);
        const Integer bottom = area.bottom - doc_->ScrollOrigin.y;
        const Integer top = area.top - doc_->ScrollOrigin.y;
        switch (c.expect) {
            case Unchanged: EXPECT_EQ(doc_->ScrollOrigin.y, before); break;
            case Exactly: EXPECT_EQ(bottom, c.bottom); break;
            case AtMost:
                EXPECT_LE(bottom, c.bottom);
                EXPECT_GE(top, 0);
                break;
            case Inside:
                EXPECT_GE(top, 0);
                EXPECT_LE(bottom, client.cy);
                break;
        }
    }
}

// A click or key that moves the caret without selecting makes what is
// typed next look like the text at the caret's new place, not like the
// text where the caret stood when the document opened.
TEST_F(CaretTest, TheTypingFormatFollowsTheCaretWhereverItMoves) {
    AddPars(2, "Some words");
    // The first paragraph a big bold heading.
    TPar& heading = *doc_->Par(0);
    TMemory content;
    AppendContentTag(content, csSize, 32);
    AppendContentTag(content, csBold, 1);
    content.AppendData(heading.Content.Data(), heading.Content.Size());
    heading.Content.Clear();
    heading.Content.AppendMemory(content);
    heading.Flags &= static_cast<Word>(~pfNormalized);
    Layout(100, SIZE{400, 300});
    PutCaret(0, 0);
    doc_->SelectionChanged();
    ASSERT_EQ(doc_->CommonCharFormat[csSize], 32);
    struct TCase {
        Integer Par, Offset, Size, Bold;
    } cases[] = {{1, 4, DefaultCharFormat[csSize], 0}, {0, 4, 32, 1}, {1, 10, DefaultCharFormat[csSize], 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Par << ":" << c.Offset);
        TDocPosition pos;
        MakeDocPosition(c.Par, c.Offset, pos);
        doc_->SetCaret(pos, 0);
        EXPECT_EQ(doc_->TypingFormat[csSize], c.Size);
        EXPECT_EQ(doc_->TypingFormat[csBold], c.Bold);
        EXPECT_EQ(doc_->CommonCharFormat[csSize], c.Size);
    }
}

TEST_F(CaretTest, AnItalicCaretSlants) {
    AddPars(1, "Text");
    Layout(100, SIZE{400, 300});
    doc_->TypingFormat = DefaultCharFormat;
    doc_->UpdateCaretSize();
    EXPECT_FALSE(doc_->CaretSlanted);
    EXPECT_EQ(doc_->CaretWidth, doc_->CaretWidthSetting);
    const Integer upright = doc_->CaretHeight;
    doc_->TypingFormat[csItalic] = 1;
    doc_->UpdateCaretSize();
    EXPECT_TRUE(doc_->CaretSlanted);
    EXPECT_EQ(doc_->CaretHeight, upright);
    // One pixel right for every four up.
    EXPECT_EQ(doc_->CaretWidth, doc_->CaretWidthSetting + upright / 4 - 1);
    ASSERT_EQ(static_cast<Integer>(doc_->CaretSteps.size()), (upright + 3) / 4);
    EXPECT_EQ(doc_->CaretSteps.back(), (upright + 3) / 4 - 1);
    doc_->SlantedCaretEnabled = false;
    doc_->UpdateCaretSize();
    EXPECT_FALSE(doc_->CaretSlanted);
}

TEST_F(CaretTest, TheCaretIsWhereAClickPutsIt) {
    AddPars(12, "The quick brown fox jumps over the lazy dog, again and again.");
    for (const Integer zoom : {100, 175}) {
        SCOPED_TRACE(zoom);
        Layout(zoom, SIZE{700, 500});
        std::mt19937 random(20);
        for (int k = 0; k < 60; ++k) {
            const Integer par = static_cast<Integer>(random() % 12);
            const Integer offset = static_cast<Integer>(random() % (doc_->GetParLength(par) - 1));
            PutCaret(par, offset);
            doc_->ScrollCaretIntoView(0);
            const POINT click{doc_->CaretX + doc_->CaretSlant - doc_->ScrollOrigin.x,
                              doc_->CaretY + doc_->CaretHeight / 2 - doc_->ScrollOrigin.y};
            TDocPosition hit;
            ASSERT_TRUE(doc_->PositionAtPoint(click, hit));
            EXPECT_EQ(hit.Par, par);
            // A click at a line's start may land at the end of the line above.
            if (hit.Par == par && hit.Offset != offset) {
                const TLine* line = doc_->Par(par)->Lines->Get(hit.Line);
                EXPECT_EQ(offset, line->FirstChar + line->CharCount) << "at " << offset;
            }
        }
    }
}

TEST_F(CaretTest, TheLastOfAThousandPagesAt500Percent) {
    // Ten lines a page: each paragraph is one page.
    AddPars(1000, "a\na\na\na\na\na\na\na\na\na");
    Layout(100, SIZE{900, 700});
    ASSERT_EQ(doc_->Pages.Count(), 1000);
    doc_->SetZoom(500);
    doc_->ResetPagination();
    doc_->PaginateAll();
    doc_->ArrangePages();
    ASSERT_EQ(doc_->Pages.Count(), 1000);
    PutCaret(999, 18);
    doc_->ScrollCaretIntoView(1);
    const RECT last = doc_->Pages[999]->PixelRect;
    EXPECT_GT(last.top, 1400 * 999);
    EXPECT_GT(doc_->CaretY, last.top);
    EXPECT_LT(doc_->CaretY, last.bottom);
    EXPECT_GT(doc_->ScrollOrigin.y, last.top);
    TDocPosition hit;
    ASSERT_TRUE(doc_->PositionAtPoint(POINT{doc_->CaretX + doc_->CaretSlant - doc_->ScrollOrigin.x,
                                            doc_->CaretY + doc_->CaretHeight / 2 - doc_->ScrollOrigin.y},
                                      hit));
    EXPECT_EQ(hit.Par, 999);
    EXPECT_EQ(hit.Offset, 18);
    // The picture shows the page's text.
    TBitmap picture;
    picture.SetSize(900, 700);
    doc_->Paint(picture.Canvas().Handle(), nullptr);
    Integer dark = 0;
    for (int y = 0; y < 700; ++y) {
        const auto* row = static_cast<const Byte*>(picture.ScanLine(y));
        for (int x = 0; x < 900; ++x)
            if (row[4 * x] < 80) ++dark;
    }
    EXPECT_GT(dark, 500);
}

// Laying everything out again (a view switch, the end of a manual
// hyphenation run) lays the pages out as far as the caret and puts the
// caret back at its character on its page, in view. (The pages were
// dropped and the caret kept the place of the old layout.)
TEST_F(CaretTest, ReformattingEverythingLaysOutAgainAsFarAsTheCaret) {
    AddPars(100, "a\na\na\na\na\na\na\na\na\na");
    Layout(100, SIZE{400, 300});
    doc_->SetCaretAt(60, 4, -1, 0);
    const Integer caretY = doc_->CaretY;
    doc_->ScrollToY(0);
    doc_->ReformatAll();
    EXPECT_GT(doc_->Pages.Count(), 60);
    EXPECT_EQ(doc_->Caret.Page, 60);
    EXPECT_EQ(doc_->Caret.Line, 2);
    EXPECT_EQ(doc_->CaretY, caretY);
    EXPECT_GE(doc_->CaretY, doc_->ScrollOrigin.y);
    EXPECT_LT(doc_->CaretY, doc_->ScrollOrigin.y + 300);
}

TEST_F(CaretTest, PositionsArePaginatedInGrowingSteps) {
    AddPars(100, "a\na\na\na\na\na\na\na\na\na");
    doc_->Window->ClientSize = SIZE{400, 300};
    doc_->ResetPagination();
    TDocPosition pos;
    MakeDocPosition(40, 2, pos);
    doc_->EnsurePosPaginated(pos, false);
    EXPECT_EQ(pos.Page, 40);
    // 2 + 4 + 8 + 16 + 32 pages were asked for.
    EXPECT_EQ(doc_->Pages.Count(), 62);
}

}  // namespace
