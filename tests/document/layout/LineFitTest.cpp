// Line fitting, line metrics and paragraph line breaking on the test fonts.
//
// The default format is 12-point Times New Roman (Liberation Serif, its
// metric twin). Fonts are made 16 times larger for fitting (256 pixels),
// so an advance width in layout units is the glyph's advance in font units
// (2048 per em) divided by 8: space 64, "a" 114, "b" 128, "i" 71, "1" and
// "2" 128, "." 64, the paragraph mark 116. The line's ascent plus descent is
// 233 + 61 = 294 units, 276 twips. 16 layout units are 15 twips.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/BoxPool.h"
#include "document/layout/lines/HyphenationService.h"
#include "document/layout/lines/Line.h"
#include "document/layout/lines/PaginatedLineInfo.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/CharClasses.h"
#include "platform/text/CharSets.h"

namespace {

constexpr Integer LineTwips = 276;

class LineFitTest : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
        par_ = doc_.Par(0);
        par_->Format = DefaultParFormat;
    }
    void TearDown() override {
        par_->ResetLines();
        FontManager = nullptr;
        TabManager = nullptr;
    }

    // Bytes below 0x20 stand for special characters (tag 23); the
    // paragraph mark is added. A language other than 0 is set ahead of the
    // text.
    void SetText(const std::string& text, Integer language = 0) {
        par_->ResetLines();
        par_->Content.Clear();
        par_->Codes.Clear();
        if (language != 0) AppendContentTag(par_->Content, csLanguage, Cardinal(language));
        for (char ch : text) {
            const Byte c = Byte(ch);
            if (c < 0x20) AppendContentTag(par_->Content, tcSpecialChar, c);
            else par_->Content.AppendByte(c);
            par_->Codes.AppendByte(c);
        }
        AppendContentTag(par_->Content, tcSpecialChar, ccParEnd);
        par_->Codes.AppendByte(ccParEnd);
    }
    void Break(const std::string& text, Integer width, Integer language = 0) {
        SetText(text, language);
        par_->BreakLines(0, width, nullptr);
    }
    std::vector<Integer> CharCounts() const {
        std::vector<Integer> counts;
        for (TLine* line : *par_->Lines) counts.push_back(line->CharCount);
        return counts;
    }
    TLine* Line(Integer i) const { return par_->Lines->Get(i); }
    Integer Pos(Integer line, Integer i) const { return Line(line)->Positions[std::size_t(i)]; }
    void UseTabStop(Integer position, Integer kind) {
        TTabTable table;
        table.AddTab(MakeTabStop(position, kind, 0));
        par_->Format[psTabTable] = tabs_.GetTableIndex(table);
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TDoc doc_{true};
    TPar* par_ = nullptr;
};

TEST_F(LineFitTest, ParagraphsBreakAtSpacesAndCutWordsThatDoNotFit) {
    struct Case {
        const char* Text;
        Integer Width;
        std::vector<Integer> Counts;
    };
    const Case cases[] = {
        // "bbbb bbbb" is 1088 units, 1020 twips: it fits exactly; the space
        // after it hangs past the width.
        {"bbbb bbbb bbbb", 1020, {10, 5}},
        {"bbbb bbbb bbbb", 1000, {5, 5, 5}},
        // A word wider than the line is cut at the first character that
        // does not fit; the paragraph mark hangs past the width.
        {"bbbbbbbbbb", 600, {5, 6}},
        // All spaces at the end of a full line stay on it.
        {"bbbb    bbbb", 600, {8, 5}},
        // A tab after hanging spaces starts the next line, where it hangs
        // itself as the line's first whitespace.
        {"bbbb \tbbbb", 500, {5, 1, 5}},
        // An explicit line break ends the line whatever the width.
        {"bb\x07" "bb", 0x7FFFFFFF, {3, 3}},
        // Hyphens and dashes are break points, a no-break hyphen is not.
        {"bbbb-bbbb", 600, {5, 5}},
        {"bbbb\x0C" "bbbb", 600, {5, 5}},
        // An empty paragraph has one line with its mark.
        {"", 1000, {1}},
    };
    for (const Case& c : cases) {
        Break(c.Text, c.Width);
        EXPECT_EQ(CharCounts(), c.Counts) << c.Text << " at " << c.Width;
        Integer first = 0;
        for (TLine* line : *par_->Lines) {
            EXPECT_EQ(line->FirstChar, first) << c.Text;
            first += line->CharCount;
        }
        EXPECT_EQ(first, par_->Codes.Size()) << c.Text;
    }
}

TEST_F(LineFitTest, PositionsAreAdvanceWidthsInLayoutUnits) {
    Break("ab i", 0x7FFFFFFF);
    ASSERT_EQ(CharCounts(), std::vector<Integer>{5});
    const Integer expected[] = {0, 114, 242, 306, 377, 493};
    for (Integer i = 0; i <= 5; ++i) EXPECT_EQ(Pos(0, i), expected[i]) << i;
    EXPECT_EQ(Line(0)->Ascent, 233);
    EXPECT_EQ(Line(0)->Descent, 61);
    EXPECT_EQ(Line(0)->Height, LineTwips);
    // Indents move the start: 720 twips are 768 units.
    par_->Format[psLeftIndent] = 360;
    par_->Format[psFirstIndent] = 360;
    Break("bb\x07" "bb", 0x7FFFFFFF);
    EXPECT_EQ(Pos(0, 0), 768);
    EXPECT_EQ(Pos(1, 0), 384);
}

TEST_F(LineFitTest, TabsStopAtTheirKind) {
    struct Case {
        Integer Kind;
        Integer Stop;
        const char* Text;
        Integer TabWidth;
    };
    // A stop at 1440 twips lies at 1536 units.
    const Case cases[] = {
        {tkLeft, 1440, "\tbbb", 1536},
        {tkRight, 1440, "\tbbb", 1536 - 384},
        {tkCentre, 1440, "\tbbb", 1536 - 192},
        {tkDecimal, 1440, "\t12.5", 1536 - 256},
        // Without a decimal separator a decimal tab is a right tab.
        {tkDecimal, 1440, "\t125", 1536 - 384},
        // A centred text wider than twice the distance is not moved.
        {tkCentre, 150, "\tbbbbbbbb", 0},
    };
    for (const Case& c : cases) {
        UseTabStop(c.Stop, c.Kind);
        Break(c.Text, 0x7FFFFFFF);
        EXPECT_EQ(Pos(0, 1) - Pos(0, 0), c.TabWidth) << c.Text << " kind " << c.Kind;
        // The resolved kind is kept in the tag for painting.
        EXPECT_EQ(par_->Content.Data()[2], Byte(c.Kind)) << c.Text;
    }
    // Without own stops the default stops lie every 720 twips.
    par_->Format[psTabTable] = -1;
    Break("a\tb", 0x7FFFFFFF);
    EXPECT_EQ(Pos(0, 2), 768);
    // The first tab of a hanging first line stops at the left indent.
    par_->Format[psLeftIndent] = 1000;
    par_->Format[psFirstIndent] = -1000;
    Break("\tb", 0x7FFFFFFF);
    EXPECT_EQ(Pos(0, 1), 1067);
}

TEST_F(LineFitTest, AlignmentSpreadsTheRoomLeft) {
    // 1500 twips are 1600 units; "bbbb" takes 512 of them.
    struct Case {
        Integer Alignment;
        Integer Start;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 544}, Case{2, 1088}}) {
        par_->Format[psAlignment] = c.Alignment;
        Break("bbbb", 1500);
        EXPECT_EQ(Pos(0, 0), c.Start) << c.Alignment;
        EXPECT_EQ(Pos(0, 4), c.Start + 512) << c.Alignment;
    }
    // Justified: the room of a full line goes to its inner spaces; trailing
    // spaces and the last line keep their widths.
    par_->Format[psAlignment] = 3;
    Break("bbbb bbbb bbbb", 1200);
    ASSERT_EQ(CharCounts(), (std::vector<Integer>{10, 5}));
    EXPECT_EQ(Pos(0, 4), 512);
    EXPECT_EQ(Pos(0, 5), 576 + 192);
    EXPECT_EQ(Pos(0, 9), 1280);
    EXPECT_EQ(Pos(0, 10), 1344);
    EXPECT_EQ(Pos(1, 0), 0);
    EXPECT_EQ(Pos(1, 4), 512);
    // Spaces before the last tab do not stretch.
    Break("b b\tbbbbbbbbbbbbbbbbbbbb", 1200);
    ASSERT_GT(par_->GetLineCount(), 1);
    EXPECT_EQ(Pos(0, 3), 128 + 64 + 128);
    EXPECT_EQ(Pos(0, 4), 768);
}

TEST_F(LineFitTest, LineSpacingAndParagraphSpacing) {
    struct Case {
        Integer Mode;
        Integer Spacing;
        Integer Height;
    };
    const Case cases[] = {
        {0, -300, 300},  // exactly
        {0, 300, 300},   // at least, more than the text
        {0, 100, LineTwips},
        {1, 240, LineTwips},               // single
        {1, 360, LineTwips + LineTwips / 2},  // one and a half
    };
    for (const Case& c : cases) {
        par_->Format[psLineSpacingMode] = c.Mode;
        par_->Format[psLineSpacing] = c.Spacing;
        Break("bb", 1000);
        EXPECT_EQ(Line(0)->Height, c.Height) << c.Mode << " " << c.Spacing;
    }
    par_->Format[psLineSpacingMode] = 1;
    par_->Format[psLineSpacing] = 240;
    par_->SpaceBefore = 120;
    par_->SpaceAfter = 60;
    Break("bbbb bbbb", 600);
    ASSERT_EQ(par_->GetLineCount(), 2);
    EXPECT_EQ(Line(0)->GetSpaceBefore(), 120);
    EXPECT_EQ(Line(0)->Height, LineTwips + 120);
    EXPECT_EQ(Line(1)->GetSpaceBefore(), 0);
    EXPECT_EQ(Line(1)->Height, LineTwips + 60);
    par_->SpaceBefore = par_->SpaceAfter = 0;
}

TEST_F(LineFitTest, CharacterEdgesAtZoomsAndCharacterAtX) {
    par_->Format[psLeftIndent] = 720;
    Break("a\tb", 0x7FFFFFFF);
    TLine* line = Line(0);
    for (Integer zoom : {100, 200}) {
        doc_.ZoomPercent = doc_.LayoutZoom = zoom;
        // The line start and tab stops keep their place at every zoom.
        EXPECT_EQ(line->GetCharX(0), 48) << zoom;
        EXPECT_EQ(line->GetCharX(2), 96) << zoom;
        EXPECT_GT(line->GetCharX(1), 48) << zoom;
        EXPECT_LT(line->GetCharX(1), 96) << zoom;
    }
    doc_.ZoomPercent = doc_.LayoutZoom = 100;
    const Integer a = line->GetCharX(1) - line->GetCharX(0);
    EXPECT_EQ(a, 7);  // "a" is 7 pixels wide at 12 points
    EXPECT_EQ(line->CharIndexAtX(49), 0);
    EXPECT_EQ(line->CharIndexAtX(53), 1);
    EXPECT_EQ(line->CharIndexAtX(0), 0);
    // Right of the last line's end: before the paragraph mark.
    EXPECT_EQ(line->CharIndexAtX(1000), 3);
}

// At every zoom each character's advance on the screen is its advance in
// the layout at that zoom rounded down or up, so that the letters of a word
// keep even gaps; the zoomed font of an 11-point face at 50 % is 7 pixels
// where the layout has 7.33, which once gave "Exp eri ence".
TEST_F(LineFitTest, LettersKeepEvenGapsAtEveryZoom) {
    struct Case {
        const char* Font;
        Integer HalfPoints;
    };
    for (const Case c : {Case{"Carlito", 22}, Case{"Times New Roman", 24}, Case{"Arial", 20}}) {
        SetText("Experience of the dinner at the station with everyone");
        TMemory content;
        AppendContentTag(content, csFont, static_cast<Cardinal>(fonts_.GetFontIndex(c.Font, ANSI_CHARSET, false)));
        AppendContentTag(content, csSize, static_cast<Cardinal>(c.HalfPoints));
        content.AppendMemory(par_->Content);
        par_->Content.Clear();
        par_->Content.AppendMemory(content);
        par_->BreakLines(0, 0x7FFFFFFF, nullptr);
        TLine* line = Line(0);
        for (const Integer zoom : {50, 75, 150}) {
            SCOPED_TRACE(std::string(c.Font) + " at " + std::to_string(zoom) + "%");
            doc_.ZoomPercent = doc_.LayoutZoom = zoom;
            line->GetCharX(0);
            for (Integer i = 0; i + 1 < line->CharCount; ++i) {
                const double advance = (Pos(0, i + 1) - Pos(0, i)) * zoom / 1600.0;
                const Integer gap = line->Widths[std::size_t(i)];
                EXPECT_GE(gap, static_cast<Integer>(std::floor(advance))) << "character " << i;
                EXPECT_LE(gap, static_cast<Integer>(std::ceil(advance))) << "character " << i;
            }
        }
    }
    doc_.ZoomPercent = doc_.LayoutZoom = 100;
}

TEST_F(LineFitTest, CharactersMapToTheirLines) {
    Break("bbbb bbbb bbbb", 1000);
    ASSERT_EQ(par_->GetLineCount(), 3);
    // The first character of a soft-wrapped line can stand for the end of
    // the line before.
    EXPECT_EQ(par_->FindLineOfChar(5, 0, false), 0);
    EXPECT_EQ(par_->FindLineOfChar(5, 0x7FFFFFFF, false), 1);
    EXPECT_EQ(par_->FindLineOfChar(6, 0, false), 1);
    EXPECT_EQ(par_->FindLineOfChar(14, 0, false), 2);
    // After a line break it stays on its own line unless asked.
    Break("bb\x07" "bb", 0x7FFFFFFF);
    EXPECT_EQ(par_->FindLineOfChar(3, 0, false), 1);
    EXPECT_EQ(par_->FindLineOfChar(3, 0, true), 0);
    EXPECT_TRUE(Line(0)->EndsWithBreak());
    EXPECT_FALSE(Line(1)->EndsWithBreak());
}

TEST_F(LineFitTest, LineIndentsAndRightIndentsByView) {
    par_->Format[psLeftIndent] = 100;
    par_->Format[psFirstIndent] = -300;
    SetText("\x08" "bb");
    EXPECT_EQ(par_->GetLineIndent(1), par_->GetLineIndent(0)) << "after only a page break";
    doc_.ViewMode = vmDraft;
    EXPECT_EQ(par_->GetLineIndent(0), 0);
    EXPECT_EQ(par_->GetLineIndent(2), 320);
    par_->Format[psLeftIndent] = 0;
    par_->Format[psFirstIndent] = 0;

    // "bbbb bbbb" needs 1020 twips; a right indent of -200 widens the line
    // in print layout only.
    par_->Format[psRightIndent] = -200;
    SetText("bbbb bbbb");
    par_->ResetLines(true, 900);
    EXPECT_EQ(par_->GetLineCount(), 2);
    EXPECT_TRUE(par_->Flags & pfLinesValid);
    doc_.ViewMode = vmPrintLayout;
    par_->ResetLines(true, 900);
    EXPECT_EQ(par_->GetLineCount(), 1);
    par_->ResetLines();
    EXPECT_FALSE(par_->Flags & pfLinesValid);
    EXPECT_EQ(par_->GetLineCount(), 0);
}

TEST_F(LineFitTest, BreaksStandAloneInDraftViews) {
    Break("bb\x08" "bb", 0x7FFFFFFF);
    EXPECT_EQ(CharCounts(), (std::vector<Integer>{3, 3}));
    EXPECT_TRUE(Line(0)->EndsWithPageBreak());
    doc_.ViewMode = vmDraft;
    Break("bb\x08" "bb", 0x7FFFFFFF);
    EXPECT_EQ(CharCounts(), (std::vector<Integer>{2, 1, 3}));
    EXPECT_TRUE(Line(1)->IsOnlyPageBreak());
    doc_.ViewMode = vmPrintLayout;
}

TEST_F(LineFitTest, PlacedLinesInABox) {
    Break("bbbb bbbb bbbb", 1000);
    ASSERT_EQ(par_->GetLineCount(), 3);
    TBox* box = AcquireBox(bkBox, nullptr);
    for (Integer i = 0; i < 3; ++i) {
        TLine* line = Line(i);
        line->Box = box;
        line->BoxIndex = box->Lines.Add(line);
        line->Top = i * LineTwips;
    }
    // 276 twips are 18.4 pixels; tops at 0, 18 and 37 pixels: the second
    // line grows by one so that no pixel row is left before the third.
    EXPECT_EQ(Line(0)->GetPixelHeight(), 18);
    EXPECT_EQ(Line(1)->GetPixelHeight(), 19);
    EXPECT_EQ(Line(2)->GetPixelHeight(), 18);

    // A re-broken paragraph's lines go back into the saved places.
    Line(1)->Flags |= lfExplicitTop;
    Line(1)->LineNumber = 7;
    const TPaginatedLineInfo saved(*Line(1));
    par_->BreakLines(1, 1000, nullptr);
    EXPECT_EQ(box->Lines[1], nullptr) << "a released line leaves its box slot";
    EXPECT_EQ(box->Lines[0], Line(0));
    saved.ApplyTo(*Line(1));
    EXPECT_EQ(box->Lines[1], Line(1));
    EXPECT_EQ(Line(1)->Box, box);
    EXPECT_EQ(Line(1)->Top, LineTwips);
    EXPECT_EQ(Line(1)->LineNumber, 7);
    EXPECT_TRUE(Line(1)->Flags & lfExplicitTop);
    par_->ResetLines();
    for (Integer i = 0; i < box->Lines.Count(); ++i) EXPECT_EQ(box->Lines[i], nullptr);
    box->Lines.Clear();
    ReleaseBox(box);
}

TEST_F(LineFitTest, InlineShapesAndRules) {
    auto addShape = [&](Integer width, Integer height) {
        auto owned = std::make_unique<TShape>(&doc_);
        TShape* shape = owned.get();
        shape->Props->Width = width;
        shape->Props->Height = height;
        doc_.Objects.Add(shape);
        doc_.Shapes.Add(std::move(owned));
        return shape;
    };
    auto setContent = [&](const std::string& before, TShape* shape, const std::string& after) {
        par_->ResetLines();
        par_->Content.Clear();
        par_->Codes.Clear();
        par_->Content.AppendString(before);
        par_->Codes.AppendString(before);
        AppendContentTag(par_->Content, tcShape, shape->Handle());
        par_->Codes.AppendByte(ccShape);
        par_->Content.AppendString(after);
        par_->Codes.AppendString(after);
        AppendContentTag(par_->Content, tcSpecialChar, ccParEnd);
        par_->Codes.AppendByte(ccParEnd);
    };
    // A picture of 1500 x 600 twips at 50 %: 800 x 320 layout units; it
    // raises the line's ascent but not its text ascent.
    TShape* picture = addShape(1500, 600);
    picture->Props->ScaleX = picture->Props->ScaleY = 50;
    setContent("b", picture, "b");
    par_->BreakLines(0, 5000, nullptr);
    ASSERT_EQ(CharCounts(), std::vector<Integer>{4});
    EXPECT_EQ(Pos(0, 2) - Pos(0, 1), 800);
    EXPECT_EQ(Line(0)->Ascent, 320);
    EXPECT_EQ(Line(0)->TextAscent, 233);

    // A horizontal rule of half the width stands alone on its line.
    TShape* rule = addShape(0, 0);
    rule->Props->SetProp(spPctHR, 500);
    rule->Props->SetProp(spHeightHR, 20);
    setContent("bb", rule, "bb");
    par_->BreakLines(0, 3000, nullptr);
    EXPECT_EQ(CharCounts(), (std::vector<Integer>{2, 1, 3}));
    EXPECT_TRUE(Line(1)->Flags & lfHorizontalRule);
    EXPECT_EQ(rule->Props->Width, 1500);
    EXPECT_EQ(rule->Props->Height, 120);
    EXPECT_EQ(Line(1)->Descent, 0);
}

TEST_F(LineFitTest, SelectionRangesMeetingALine) {
    Break("bbbb bbbb bbbb", 1000);
    ASSERT_EQ(par_->GetLineCount(), 3);
    TCompoundFragment& selection = *doc_.Selection;
    struct Case {
        std::vector<std::pair<Integer, Integer>> Ranges;  // offsets in paragraph 0
        Integer Line;
        bool Found;
        Integer First, Last;
    };
    const Case cases[] = {
        {{{0, 2}, {6, 7}, {11, 12}}, 1, true, 1, 1},
        {{{0, 2}, {3, 7}, {8, 12}}, 1, true, 1, 2},
        {{{0, 2}, {3, 4}}, 2, false, -1, -1},
        // A range that only touches the line's start does not count.
        {{{0, 5}}, 1, false, -1, -1},
    };
    for (const Case& c : cases) {
        selection.SetCount(0);
        for (const auto& [a, b] : c.Ranges) {
            TDocRange r;
            MakeDocRange(0, a, 0, b, r);
            selection.InsertItem(selection.GetCount(), r);
        }
        Integer first = 0, last = 0;
        EXPECT_EQ(Line(c.Line)->FindSelectionRanges(first, last), c.Found) << c.Ranges.size();
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
    }
    selection.Clear();
}

TEST_F(LineFitTest, NoteMarksInALine) {
    // Main text "b", an endnote reference "12", "b"; the note's text in
    // the endnote story.
    TField* ref = doc_.AddField(std::make_unique<TField>(fkNoteReference, 0));
    TField* note = doc_.AddField(std::make_unique<TField>(fkNoteText, 0));
    ref->Note = note;
    ref->MarkText = "12";
    note->Reference = ref;
    note->NoteKind = nkEndnote;
    SetText("");
    par_->Content.Clear();
    par_->Codes.Clear();
    par_->Content.AppendString("b");
    AppendContentTag(par_->Content, tcOpenObject, ref->Handle());
    AppendContentTag(par_->Content, tcSpecialChar, ccAutoNoteMark);
    AppendContentTag(par_->Content, tcCloseObject, ref->Handle());
    par_->Content.AppendString("b");
    AppendContentTag(par_->Content, tcSpecialChar, ccParEnd);
    par_->Codes.AppendString("b\x10" "b\x02");
    TPar* text = AcquirePar(&doc_);
    text->Format = DefaultParFormat;
    AppendContentTag(text->Content, tcOpenObject, note->Handle());
    text->Content.AppendString("x");
    AppendContentTag(text->Content, tcCloseObject, note->Handle());
    AppendContentTag(text->Content, tcSpecialChar, ccParEnd);
    text->Codes.AppendString("x\x02");
    text->Index = 1;
    doc_.Pars.Add(text);
    doc_.StoryCounts[stEndnotes] = 1;
    doc_.SetFlag(sfFieldIndexStale, true);

    par_->BreakLines(0, 0x7FFFFFFF, nullptr);
    ASSERT_EQ(CharCounts(), std::vector<Integer>{4});
    EXPECT_EQ(Pos(0, 2) - Pos(0, 1), 256) << "the width of the mark text \"12\"";
    EXPECT_EQ(Line(0)->EndnoteMark, ref);
    EXPECT_EQ(Line(0)->FootnoteMark, nullptr);

    TCompoundFragment* fragment = AcquireCompoundFragment();
    Line(0)->CollectNoteRanges(nkFootnote, *fragment);
    EXPECT_TRUE(fragment->IsEmpty());
    Line(0)->CollectNoteRanges(nkEndnote, *fragment);
    ASSERT_EQ(fragment->GetCount(), 1);
    EXPECT_EQ(fragment->GetItem(0)->Start.Par, 1);
    EXPECT_EQ(fragment->GetItem(0)->End.Par, 1);
    ReleaseCompoundFragment(fragment);
}

class LineWrapTest : public LineFitTest {
protected:
    void Wrap(const std::string& text, std::vector<RECT> exclusions) {
        SetText(text);
        wrap_.Exclusions = std::move(exclusions);
        wrap_.Y = 0;
        wrap_.Right = 3000;
        par_->BreakLines(0, 3000, &wrap_);
    }
    TWrapContext wrap_;
};

TEST_F(LineWrapTest, LinesPassBesideAShapeAndGoFullWidthBelowIt) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "bb ";
    Wrap(text, {RECT{0, 0, 1500, 600}});
    // Three bands of 276 twips meet the shape; the fourth starts below it.
    ASSERT_GE(par_->GetLineCount(), 4);
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(Line(i)->Top, i * LineTwips) << i;
        EXPECT_EQ(Pos(i, 0), 1600) << i;
        EXPECT_TRUE(Line(i)->Flags & lfSegment) << i;
        EXPECT_EQ(Line(i)->Row, i);
    }
    EXPECT_TRUE(Line(0)->Flags & lfFirstBand);
    EXPECT_FALSE(Line(3)->Flags & lfSegment);
    EXPECT_TRUE(Line(3)->Flags & lfExplicitTop);
    EXPECT_EQ(Line(3)->Top, 3 * LineTwips);
    EXPECT_EQ(Pos(3, 0), 0);
}

TEST_F(LineWrapTest, TwoShapesSideBySideLeaveThreeSegmentsInOneRow) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "bb ";
    Wrap(text, {RECT{800, 0, 1200, 600}, RECT{1800, 0, 2200, 600}});
    ASSERT_GE(par_->GetLineCount(), 3);
    const Integer starts[] = {0, 1280, 2347};
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(Line(i)->Row, 0) << i;
        EXPECT_EQ(Line(i)->CharCount, 6) << i;
        EXPECT_EQ(Pos(i, 0), starts[i]) << i;
        EXPECT_EQ(Line(i)->Ascent, Line(0)->Ascent);
    }
    EXPECT_TRUE(Line(0)->Flags & lfFirstSegment);
    EXPECT_FALSE(Line(1)->Flags & lfFirstSegment);
    EXPECT_EQ(Line(0)->Width, 800);
    EXPECT_EQ(Line(1)->Width, 1800);
    EXPECT_EQ(Line(3)->Row, 1);
}

TEST_F(LineWrapTest, AShapeAcrossTheWholeWidthPushesTheTextBelowIt) {
    Wrap("bbbb bbbb", {RECT{0, 0, 3000, 600}});
    ASSERT_EQ(par_->GetLineCount(), 1);
    EXPECT_TRUE(par_->Flags & pfWrapsAroundShapes);
    EXPECT_EQ(Line(0)->Top, 600);
    EXPECT_TRUE(Line(0)->Flags & lfExplicitTop);
    EXPECT_EQ(Line(0)->CharCount, 10);
}

// Beside a floating shape the word that runs past the band's right edge is
// divided as on a free line: the line ends at its last hyphenation point
// that fits, within the right edge; the rest goes on below.
TEST_F(LineWrapTest, AWordRunningPastTheRightEdgeBesideAShapeIsHyphenated) {
    const THyphenateWordService saved = HyphenateWordService;
    HyphenateWordService = [](Integer, const WideString& word, std::vector<Integer>& breaks) {
        breaks.clear();
        for (Integer k : {2, 4, 6})
            if (k < static_cast<Integer>(word.size())) breaks.push_back(k);
        return true;
    };
    doc_.HyphenationOptions = 3;
    Wrap("aa aaaaaaaa", {RECT{0, 0, 2000, 600}});
    ASSERT_GE(par_->GetLineCount(), 2);
    EXPECT_TRUE(Line(0)->Flags & lfSegment);
    EXPECT_TRUE(Line(0)->Flags & lfHyphenated);
    // Past "aa ", the hyphen within the right edge (3000 twips are 3200
    // units).
    EXPECT_GT(Line(0)->CharCount, 3);
    EXPECT_LE(Pos(0, Line(0)->CharCount), 3200);
    doc_.HyphenationOptions = 1;
    HyphenateWordService = saved;
}

// Automatic hyphenation: the word that overflows ends the line at its last
// hyphenation point that fits with the hyphen. Words break after 2, 4 and
// 6 letters here. "aa " is 292 units, each further "a" 114, the hyphen
// about 85; 900 twips are 960 units. Ended after "aa ", the line leaves
// about 626 twips: a hyphenation zone wider than that keeps the word
// whole.
TEST_F(LineFitTest, AnOverflowingWordEndsTheLineAtItsLastFittingHyphenationPoint) {
    const THyphenateWordService saved = HyphenateWordService;
    HyphenateWordService = [](Integer, const WideString& word, std::vector<Integer>& breaks) {
        breaks.clear();
        for (Integer k : {2, 4, 6})
            if (k < static_cast<Integer>(word.size())) breaks.push_back(k);
        return true;
    };
    struct {
        const char* Name;
        const char* Text;
        Integer Options;  // 1 capitals, 2 automatic
        Integer Limit;
        Integer Zone;  // twips
        std::vector<Integer> Counts;
        bool Hyphenated;
    } cases[] = {
        {"off", "aa aaaaaaaa", 1, 0, 360, {3, 9}, false},
        {"on", "aa aaaaaaaa", 3, 0, 360, {7, 5}, true},
        // The rest of the word (1110 units) is divided again on the next line.
        {"capitals left whole", "AA AAAAAAAA", 2, 0, 360, {3, 5, 4}, false},
        {"capitals divided", "AA AAAAAAAA", 3, 0, 360, {5, 4, 3}, true},
        {"a limit of one hyphenated line", "AA AAAAAAAA", 3, 1, 360, {5, 5, 2}, true},
        // Its own optional hyphen ends the line, with no second hyphen.
        {"a word the user divided stays as it is", "aa aaaa\x0F" "aaaa", 3, 0, 360, {8, 5}, false},
        {"a zone wider than the room left keeps the word whole", "aa aaaaaaaa", 3, 0, 700, {3, 9}, false},
        {"no zone", "aa aaaaaaaa", 3, 0, 0, {7, 5}, true},
        // A word at the line's start leaves the whole line empty.
        {"a word alone on its line is divided whatever the zone", "aaaaaaaaaaaa", 3, 0, 700, {6, 7}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        doc_.HyphenationOptions = c.Options;
        doc_.HyphenationLimit = c.Limit;
        doc_.HyphenationZone = c.Zone;
        Break(c.Text, 900);
        EXPECT_EQ(CharCounts(), c.Counts);
        EXPECT_EQ((Line(0)->Flags & lfHyphenated) != 0, c.Hyphenated);
        // The line's end makes room for the hyphen.
        if (c.Hyphenated) {
            EXPECT_GT(Line(0)->EndX(), Pos(0, Line(0)->CharCount - 1));
        }
    }
    doc_.HyphenationOptions = 1;
    doc_.HyphenationLimit = 0;
    doc_.HyphenationZone = 360;
    HyphenateWordService = saved;
}

// The word a hyphenation is looked up as, in the language of the word's
// own text. English leaves out "'s" and a closing apostrophe and reads a
// closing "n'" as "ng"; French keeps an elided "l'" with its word even
// while apostrophes end words, where an English "l" alone is too short to
// divide. (The language was the user's whatever the text's.)
std::vector<WideString> WordsAskedToHyphenate;

TEST_F(LineFitTest, WordsWithApostrophesAreLookedUpAsTheirLanguageReadsThem) {
    const THyphenateWordService saved = HyphenateWordService;
    HyphenateWordService = [](Integer, const WideString& word, std::vector<Integer>& breaks) {
        WordsAskedToHyphenate.push_back(word);
        breaks.clear();
        for (Integer k : {2, 4, 6})
            if (k < static_cast<Integer>(word.size())) breaks.push_back(k);
        return true;
    };
    struct {
        const char* Text;
        Integer Language;
        bool ApostrophesSeparate;
        std::vector<WideString> Asked;
    } cases[] = {
        {"aa aaaaaaa's", 1033, false, {u"aaaaaaa"}},
        {"aa aaaaaaa\x92s", 1033, false, {u"aaaaaaa"}},
        {"aa aaaaaaan'", 1033, false, {u"aaaaaaang"}},
        {"aa AAAAAAAN'", 1033, false, {u"AAAAAAANG"}},
        {"aa aaaaaaaa'", 1033, false, {u"aaaaaaaa"}},
        {"aa aaaaaaaa`", 1031, false, {u"aaaaaaaa"}},
        {"aa l'aaaaaaaa", 1036, true, {u"l'aaaaaaaa"}},
        {"aa l'aaaaaaaa", 1033, true, {}},
        {"aa aaaaaaan'", 1036, false, {u"aaaaaaan'"}},
        // Text marked as not to be proofed is never divided.
        {"aa aaaaaaaa", 1024, false, {}},
    };
    doc_.HyphenationOptions = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        SCOPED_TRACE(c.Language);
        if (c.ApostrophesSeparate) TreatApostrophesAsSeparators();
        WordsAskedToHyphenate.clear();
        Break(c.Text, 900, c.Language);
        TreatApostrophesAsLetters();
        EXPECT_EQ(WordsAskedToHyphenate, c.Asked);
        EXPECT_EQ((Line(0)->Flags & lfHyphenated) != 0, !c.Asked.empty());
    }
    doc_.HyphenationOptions = 1;
    HyphenateWordService = saved;
}

}  // namespace
