// Formatting operations of a document: paragraph formats with their indent
// rules, character formats with exclusive attributes and the word at the
// caret, stepping attributes and indents, page settings, tabs and
// re-applied style formats; every one undone and redone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/document/model/FormattingTestSupport.h"

using namespace qrv::test;

namespace {

// Starts from the all-undefined format, so just the listed slots carry a value. In these tests an
// undefined slot means "leave this as it is", except where an operation derives another slot by a
// rule of its own.
TParFormat ParOnly(std::initializer_list<std::pair<int, Integer>> slots) {
    TParFormat f = UndefinedParFormat;
    for (auto [slot, value] : slots) f[slot] = value;
    return f;
}

// The character counterpart of ParOnly. A test that passes only csStrike leaves csDoubleStrike
// undefined, so any change to the latter comes from the operation and not from the argument.
TCharFormat CharOnly(std::initializer_list<std::pair<int, Integer>> slots) {
    TCharFormat f = UndefinedCharFormat;
    for (auto [slot, value] : slots) f[slot] = value;
    return f;
}

// Restores the edit option flags a test changes.
struct TEditFlagsGuard {
    // Read when the guard is constructed, so the guard has to be declared before the test writes
    // the flags. The destructor puts the value back however the test's scope is left, which
    // matters because Options is shared by all tests.
    Integer saved = Options.Edit.Flags;
    ~TEditFlagsGuard() { Options.Edit.Flags = saved; }
};

// A bit of Options.Edit.Flags. With it set, FormatFont on an empty range formats the word the
// caret stands inside; with the flags at 0 the text stays as it was.
constexpr Integer FormatWithoutSelection = 0x80;

}  // namespace

// A hang, meaning a negative first-line indent, is counted into the left indent. A left indent
// given alone says where the hanging line starts: 720 with a hang of 360 is stored as 1080. A
// first-line indent given alone first takes the old hang out of the left indent and then adds the
// new one: 720 becomes 1080 for a new -360, while 720 with an old -360 becomes 360 for a new 180.
// When both are given, they are stored as they are.
TEST(DocFormatting, ParagraphIndentsKeepHangsAndFirstLines) {
    struct Case {
        const char* name;
        Integer first, left;  // before
        TParFormat format;
        Integer newFirst, newLeft;
    } cases[] = {
        {"left only keeps a hang", -360, 360, ParOnly({{psLeftIndent, 720}}), -360, 1080},
        {"left only without a hang", 200, 360, ParOnly({{psLeftIndent, 720}}), 200, 720},
        {"first only keeps the first line in place", 0, 720, ParOnly({{psFirstIndent, -360}}), -360, 1080},
        {"first only from a hang", -360, 720, ParOnly({{psFirstIndent, 180}}), 180, 360},
        {"both are taken", -360, 720, ParOnly({{psFirstIndent, 100}, {psLeftIndent, 200}}), 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormattedDoc d({{T("a")}});
        // The starting indents are written straight into the paragraph before recording begins, so
        // they belong to the state an undo returns to and not to the operation.
        d.doc.Par(0)->Format[psFirstIndent] = c.first;
        d.doc.Par(0)->Format[psLeftIndent] = c.left;
        const TDocRange r = Range(0, 0, 0, 1);
        // The expectations after this call look for the new values, so they rely on the replay
        // ending with the operation applied.
        RecordAndReplay(d.doc, [&] { d.doc.FormatParagraphs(nullptr, &r, c.format); });
        EXPECT_EQ(d.doc.Par(0)->Format[psFirstIndent], c.newFirst);
        EXPECT_EQ(d.doc.Par(0)->Format[psLeftIndent], c.newLeft);
    }
}

// The two ranges cover paragraphs 0 to 1 and 3, leaving 2 as an untouched gap. Paragraph 1 starts
// with another alignment that must be overwritten, and paragraph 3 with a space after that must
// survive, because that slot is not given.
TEST(DocFormatting, ParagraphFormatChangesOnlyGivenSlotsOfEveryRange) {
    TFormattedDoc d({{T("a")}, {T("b")}, {T("c")}, {T("d")}});
    d.doc.Par(1)->Format[psAlignment] = 3;
    d.doc.Par(3)->Format[psSpaceAfter] = 120;
    // An acquired fragment has to be handed back with ReleaseCompoundFragment. The tests do so
    // once the formatting is done and don't use the fragment afterwards.
    TCompoundFragment* fragment = AcquireCompoundFragment();
    fragment->SetSingleRange(0, 0, 1, 1);
    fragment->InsertItem(1, Range(3, 0, 3, 1));
    const Integer subs = RecordAndReplay(d.doc, [&] {
        // The target is either a fragment or a single range, and the other argument is null.
        d.doc.FormatParagraphs(fragment, nullptr, ParOnly({{psAlignment, 2}, {psSpaceBefore, 240}}));
    });
    ReleaseCompoundFragment(fragment);
    EXPECT_EQ(subs, 2);  // one per range
    for (Integer p : {0, 1, 3}) {
        EXPECT_EQ(d.doc.Par(p)->Format[psAlignment], 2) << p;
        EXPECT_EQ(d.doc.Par(p)->Format[psSpaceBefore], 240) << p;
    }
    // Compares the whole record, so a stray change to any slot of the skipped paragraph shows up,
    // not just one to the two slots being set.
    EXPECT_EQ(d.doc.Par(2)->Format, DefaultParFormat);
    EXPECT_EQ(d.doc.Par(3)->Format[psSpaceAfter], 120);
}

// Three ways of asking for nothing: a paragraph format with no slot given, one whose given value
// the paragraph already has, and a character format with no slot given. Together they must leave
// zero recorded steps.
TEST(DocFormatting, NothingIsRecordedWithoutAChange) {
    TFormattedDoc d({{T("a")}});
    const TDocRange r = Range(0, 0, 0, 1);
    const TParFormat same = ParOnly({{psAlignment, DefaultParFormat[psAlignment]}});
    EXPECT_EQ(RecordAndReplay(d.doc, [&] {
                  d.doc.FormatParagraphs(nullptr, &r, UndefinedParFormat);
                  d.doc.FormatParagraphs(nullptr, &r, same);
                  d.doc.FormatFont(nullptr, &r, 0, UndefinedCharFormat);
              }),
              0);
}

// With FormatRowEnds off, the row end does not take the alignment of 2 but gets a fixed format:
// default alignment and table level 1. With it on, it is treated like any paragraph, so the
// alignment becomes 2 and the table level keeps its default.
TEST(DocFormatting, RowEndsTakeTheRowEndFormatUnlessAskedOtherwise) {
    for (bool formatRowEnds : {false, true}) {
        TFormattedDoc d({{T("a")}, {T("b")}});
        TPar* rowEnd = d.doc.Par(1);
        // Content and Codes describe the same paragraph, so both are emptied and refilled with a
        // single row-end element to keep them in step.
        rowEnd->Content.Clear();
        rowEnd->Codes.Clear();
        AppendContentTag(rowEnd->Content, tcRowEnd, 0);
        rowEnd->Codes.AppendByte(ccRowEnd);
        // Neither outcome equals this starting value of 1, so the row end has to be rewritten in
        // both runs.
        rowEnd->Format[psAlignment] = 1;
        d.doc.FormatRowEnds = formatRowEnds;
        const TDocRange r = Range(0, 0, 1, 1);
        RecordAndReplay(d.doc, [&] { d.doc.FormatParagraphs(nullptr, &r, ParOnly({{psAlignment, 2}})); });
        EXPECT_EQ(d.doc.Par(0)->Format[psAlignment], 2);
        EXPECT_EQ(rowEnd->Format[psAlignment], formatRowEnds ? 2 : DefaultParFormat[psAlignment]);
        EXPECT_EQ(rowEnd->Format[psTableLevel], formatRowEnds ? DefaultParFormat[psTableLevel] : 1);
    }
}

TEST(DocFormatting, BodyTextUnfoldsAHeadingAndUndoFoldsItAgain) {
    TFormattedDoc d({{T("a")}});
    d.doc.Par(0)->Format[psOutlineLevel] = 0;
    d.doc.Par(0)->Format[psCollapsed] = 1;
    const TDocRange r = Range(0, 0, 0, 1);
    // Only the outline level is given. FormatParagraphs clears psCollapsed by itself, since body
    // text at level 9 has no fold of its own and its hidden text could not be opened again from
    // it.
    RecordAndReplay(d.doc, [&] { d.doc.FormatParagraphs(nullptr, &r, ParOnly({{psOutlineLevel, 9}})); });
    EXPECT_EQ(d.doc.Par(0)->Format[psOutlineLevel], 9);
    EXPECT_EQ(d.doc.Par(0)->Format[psCollapsed], 0);
}

TEST(DocFormatting, AHeadingFoldsAndUnfoldsItsText) {
    TFormattedDoc d({{T("head")}, {T("body")}, {T("more body")}, {T("next head")}});
    d.doc.Par(0)->Format[psOutlineLevel] = 0;
    // A second heading of the same level ends the fold. The hidden block is therefore the pair {1,
    // 2}, first and last paragraph inclusive, and this paragraph stays outside it.
    d.doc.Par(3)->Format[psOutlineLevel] = 0;
    d.doc.ToggleHeadingCollapsed(0);
    EXPECT_EQ(d.doc.Par(0)->Format[psCollapsed], 1);
    EXPECT_EQ(d.doc.CollapsedBlocks, (std::vector<std::pair<Integer, Integer>>{{1, 2}}));
    // The same call reverses itself: the flag goes back to 0 and the block leaves CollapsedBlocks.
    d.doc.ToggleHeadingCollapsed(0);
    EXPECT_EQ(d.doc.Par(0)->Format[psCollapsed], 0);
    EXPECT_TRUE(d.doc.CollapsedBlocks.empty());
}

// Setting one attribute of an exclusive group switches off its rival, though the format passed in
// says nothing about that one. Double-struck "ab" given csStrike ends with csDoubleStrike 0. The
// text starts with the rival set, so a 0 afterwards can only come from the formatting.
TEST(DocFormatting, ExclusiveCharacterAttributes) {
    struct Case {
        TParPieces text;
        TCharFormat format;
        int cleared;
    } cases[] = {
        {{A(csDoubleStrike, 1), T("ab")}, CharOnly({{csStrike, 1}}), csDoubleStrike},
        {{A(csStrike, 1), T("ab")}, CharOnly({{csDoubleStrike, 1}}), csStrike},
        {{A(csAllCaps, 1), T("ab")}, CharOnly({{csSmallCaps, 1}}), csAllCaps},
        {{A(csSmallCaps, 1), T("ab")}, CharOnly({{csAllCaps, 1}}), csSmallCaps},
        {{A(csEmboss, 1), T("ab")}, CharOnly({{csShadow, 1}}), csEmboss},
        {{A(csEngrave, 1), T("ab")}, CharOnly({{csOutline, 1}}), csEngrave},
        {{A(csShadow, 1), T("ab")}, CharOnly({{csEmboss, 1}}), csShadow},
        {{A(csEmboss, 1), T("ab")}, CharOnly({{csEngrave, 1}}), csEmboss},
    };
    for (const Case& c : cases) {
        TFormattedDoc d({c.text});
        const TDocRange r = Range(0, 0, 0, 2);
        RecordAndReplay(d.doc, [&] { d.doc.FormatFont(nullptr, &r, 0, c.format); });
        EXPECT_EQ(d.At(0, 0)[c.cleared], 0) << c.cleared;
    }
}

// In "one two xy" the word "two" covers offsets 4 to 6. A caret at 5 is inside it and turns those
// three characters bold, while 4 and 7 are its edges and do not count as inside.
TEST(DocFormatting, WithoutASelectionTheWordAroundTheCaret) {
    TEditFlagsGuard guard;
    struct Case {
        Integer flags;
        Integer caret;
        std::vector<Integer> bold;
    } cases[] = {
        {FormatWithoutSelection, 5, {0, 0, 0, 0, 1, 1, 1, 0, 0}},
        {FormatWithoutSelection, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  // at the word's start
        {FormatWithoutSelection, 7, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  // at its end
        {0, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Options.Edit.Flags = c.flags;
        TFormattedDoc d({{T("one two xy")}});
        // The selection, the caret and the range passed in all name the same spot, as they would
        // for a user with nothing selected.
        d.Select(0, c.caret, 0, c.caret);
        d.doc.Caret.Par = 0;
        d.doc.Caret.Offset = c.caret;
        const TDocRange empty = Range(0, c.caret, 0, c.caret);
        RecordAndReplay(d.doc, [&] { d.doc.FormatFont(nullptr, &empty, 0, CharOnly({{csBold, 1}})); });
        std::vector<Integer> bold = d.Slot(0, csBold);
        // Slot returns one value per character, ten for this text, while the cases list nine, so
        // the lengths are matched before the comparison.
        bold.resize(c.bold.size());
        EXPECT_EQ(bold, c.bold) << c.caret << " " << c.flags;
        // Character 4 is the "t" of "two", which is bold exactly in the case where the word was
        // formatted. There the common format stays at 0, because the attribute went to the text
        // and not to the typing.
        const bool formatted = c.bold[4] == 1;
        // Nothing formatted: typing takes the attribute.
        EXPECT_EQ(d.doc.CommonCharFormat[csBold], formatted ? 0 : 1) << c.caret;
    }
}

TEST(DocFormatting, AnEmptyParagraphFormatsItsMark) {
    TEditFlagsGuard guard;
    // With the flags at 0 there is no word formatting, yet an empty range in an empty paragraph
    // still takes effect: the size of 40 lands on the paragraph mark.
    Options.Edit.Flags = 0;
    TFormattedDoc d({{T("a")}, {}});
    d.Select(1, 0, 1, 0);
    d.doc.Caret.Par = 1;
    d.doc.Caret.Offset = 0;
    const TDocRange empty = Range(1, 0, 1, 0);
    RecordAndReplay(d.doc, [&] { d.doc.FormatFont(nullptr, &empty, 0, CharOnly({{csSize, 40}})); });
    EXPECT_EQ(d.At(1, 0)[csSize], 40);
}

// Steps of 2000 and -2000 move to the next listed size up or down: 23 is between entries and goes
// to 24 or 22, while 16 and 144 are the ends of the list and stay. Small steps are added directly
// and limited to 2 through 2000, so 3 - 5 gives 2 and 1990 + 40 gives 2000.
TEST(DocFormatting, SizeSteps) {
    struct Case {
        Integer size, step, expected;
    } cases[] = {
        {23, 2000, 24},  {24, 2000, 28},   {20, 2150, 30}, {23, -2000, 22}, {16, -2000, 16},
        {24, 1, 25},     {3, -5, 2},       {1990, 40, 2000}, {144, 2000, 144},
    };
    for (const Case& c : cases) {
        TFormattedDoc d({{A(csSize, c.size), T("ab")}});
        const TDocRange r = Range(0, 0, 0, 2);
        RecordAndReplay(d.doc, [&] { d.doc.StepFontAttribute(nullptr, &r, c.step, csSize); });
        EXPECT_EQ(d.At(0, 0)[csSize], c.expected) << c.size << " " << c.step;
    }
}

// The next size up or down is the next of the user's font-size list
// (Font Sizes: 8, 13 and 20 pt), not of the default one.
TEST(DocFormatting, SizeStepsFollowTheUsersFontSizes) {
    // A reference into the shared options, so the assignment below changes the list for the whole
    // program until the saved copy is put back.
    std::vector<Integer>& sizes = GetOptionsHolder().FontSizes;
    const std::vector<Integer> saved = sizes;
    // Sizes are kept in half points, so these are 8, 13 and 20 pt. From 24, which is not listed, a
    // step leads up to 26 or down to 16; from 40, the last entry, there is nowhere further to go.
    sizes = {16, 26, 40};
    struct Case {
        Integer size, step, expected;
    } cases[] = {{24, 2000, 26}, {24, -2000, 16}, {26, 2000, 40}, {40, 2000, 40}};
    for (const Case& c : cases) {
        TFormattedDoc d({{A(csSize, c.size), T("ab")}});
        const TDocRange r = Range(0, 0, 0, 2);
        d.doc.StepFontAttribute(nullptr, &r, c.step, csSize);
        EXPECT_EQ(d.At(0, 0)[csSize], c.expected) << c.size << " " << c.step;
    }
    // A failed EXPECT does not leave the test, so the restore is still reached after one.
    sizes = saved;
}

TEST(DocFormatting, SteppingMixedValuesStepsEachRun) {
    TFormattedDoc d({{A(csSize, 20), T("ab"), A(csSize, 30), T("cd"), A(csSize, 20), T("ef")},
                     {A(csSpacing, 3), T("gh"), A(csSpacing, -3), T("ij")}});
    // Starts and ends in the middle of a run, so "a" and "f" must keep 20. Each run inside steps
    // from its own size, 20 to 22 and 30 to 32, instead of all taking one common value.
    const TDocRange sizes = Range(0, 1, 0, 5);
    const TDocRange spacing = Range(1, 0, 1, 4);
    RecordAndReplay(d.doc, [&] {
        d.doc.StepFontAttribute(nullptr, &sizes, 2, csSize);
        d.doc.StepFontAttribute(nullptr, &spacing, 10, csSpacing);
    });
    EXPECT_EQ(d.Slot(0, csSize), (std::vector<Integer>{20, 22, 32, 32, 22, 20}));
    // Spacing is rounded to even values before the step.
    EXPECT_EQ(d.Slot(1, csSpacing), (std::vector<Integer>{14, 14, 6, 6}));
}

// Both values start 10 short of their limit and are stepped by 50 towards it. 990 + 50 would be
// 1040 and is held at 1000; -19990 - 50 would be -20040 and is held at -20000.
TEST(DocFormatting, OffsetAndSpacingAreClamped) {
    TFormattedDoc d({{A(csOffset, 990), A(csSpacing, -19990), T("ab")}});
    const TDocRange r = Range(0, 0, 0, 2);
    RecordAndReplay(d.doc, [&] {
        d.doc.StepFontAttribute(nullptr, &r, 50, csOffset);
        d.doc.StepFontAttribute(nullptr, &r, -50, csSpacing);
    });
    EXPECT_EQ(d.At(0, 0)[csOffset], 1000);
    EXPECT_EQ(d.At(0, 0)[csSpacing], -20000);
}

// ChangePageParams has no mode argument: which fields are defined decides what it does. A lone
// left margin or header distance changes that one value, no defined field at all turns the page,
// and several margins together are merged into the whole record.
TEST(DocFormatting, PageSettingsChooseTheirModeAndClamp) {
    // Every measure has to be set to undefined by hand here, because one left defined would select
    // a different mode.
    auto unset = [] {
        TPageParams p;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = UndefinedAttr;
        p.HeaderDistance = p.FooterDistance = UndefinedAttr;
        p.PageWidth = p.PageHeight = UndefinedAttr;
        return p;
    };
    TFormattedDoc d({{T("a")}});
    TSection* section = d.doc.Sections[0];
    // A copy, not a reference: it gives the limits below and the values that the undo must bring
    // back after the section has changed.
    const TPageParams page = section->PageParams;
    const TDocRange r = Range(0, 0, 0, 1);
    TOperation operation(&d.doc, 1);
    d.doc.OpenOperation(&operation);
    TPageParams left = unset();
    left.LeftMargin = page.PageWidth + 100;
    d.doc.ChangePageParams(left, r);
    // The left margin may grow only until 180 of text width remain. On a page 12240 wide with a
    // right margin of 1440, that is 10620.
    EXPECT_EQ(section->PageParams.LeftMargin, page.PageWidth - page.RightMargin - 180);
    TPageParams header = unset();
    header.HeaderDistance = page.PageHeight;
    d.doc.ChangePageParams(header, r);
    // The header distance is capped at 40 percent of the page height, so a height of 15840 allows
    // 6336.
    EXPECT_EQ(section->PageParams.HeaderDistance, page.PageHeight * 40 / 100);
    TPageParams none = unset();
    d.doc.ChangePageParams(none, r);  // the orientation
    EXPECT_EQ(section->PageParams.Landscape, page.Landscape ? 0 : 1);
    TPageParams margins = unset();
    margins.LeftMargin = margins.RightMargin = margins.TopMargin = margins.BottomMargin = 1000;
    // Taken after the page was turned, so the fields left undefined in the next change are
    // compared with the current page and not with the first one.
    const TPageParams turned = section->PageParams;
    d.doc.ChangePageParams(margins, r);  // the whole record
    EXPECT_EQ(section->PageParams.RightMargin, 1000);
    EXPECT_EQ(section->PageParams.HeaderDistance, turned.HeaderDistance);
    EXPECT_EQ(section->PageParams.PageWidth, turned.PageWidth);
    d.doc.CloseOperation();
    // The document carries this flag for as long as the undo runs. It is cleared straight
    // afterwards, so later calls do not take themselves for part of an undo.
    d.doc.SetFlag(sfUndoRunning, true);
    // All four changes were made inside one open operation, so a single Undo takes them back
    // together.
    operation.Undo();
    d.doc.SetFlag(sfUndoRunning, false);
    EXPECT_EQ(section->PageParams.RightMargin, page.RightMargin);
    EXPECT_EQ(section->PageParams.LeftMargin, page.LeftMargin);
    EXPECT_EQ(section->PageParams.HeaderDistance, page.HeaderDistance);
    EXPECT_EQ(section->PageParams.Landscape, page.Landscape);
}

TEST(DocFormatting, TabsChangeTheIntervalAndTheCaretParagraph) {
    TFormattedDoc d({{T("a")}, {T("b")}});
    d.Select(1, 0, 1, 0);
    d.doc.Caret.Par = 1;
    d.doc.Caret.Offset = 0;
    // The interval belongs to the whole document, while the tab table goes only to the paragraph
    // with the caret, which is why paragraph 0 keeps its default.
    RecordAndReplay(d.doc, [&] { d.doc.FormatTabs(360, 4); });
    EXPECT_EQ(d.doc.DefaultTabInterval, 360);
    EXPECT_EQ(d.doc.Par(1)->Format[psTabTable], 4);
    EXPECT_EQ(d.doc.Par(0)->Format[psTabTable], DefaultParFormat[psTabTable]);
    TOperation operation(&d.doc, 6);
    d.doc.OpenOperation(&operation);
    // An undefined table changes the interval alone, so paragraph 1 keeps table 4.
    d.doc.FormatTabs(720, UndefinedAttr);
    d.doc.CloseOperation();
    EXPECT_EQ(d.doc.DefaultTabInterval, 720);
    EXPECT_EQ(d.doc.Par(1)->Format[psTabTable], 4);
    operation.Undo();
    // Undoing the second operation goes back to the 360 set by the first one, not to the
    // document's initial interval.
    EXPECT_EQ(d.doc.DefaultTabInterval, 360);
}

// The spacing modes ignore the step of 0 and move by a fixed 60: 200 goes down to 140, 100 up to
// 160, and 40 stops at 0. Automatic spacing turns into a plain number, 0 on the way down and 340
// on the way up. A left indent of 360 stepped by -720 stops at 0.
TEST(DocFormatting, SteppingIndentsAndSpacing) {
    struct Case {
        Byte mode;
        Integer step;
        int slot;
        Integer value;  // before
        Integer expected;
    } cases[] = {
        {spmLessSpaceBefore, 0, psSpaceBefore, AutoParSpacing, 0},
        {spmLessSpaceBefore, 0, psSpaceBefore, 40, 0},
        {spmLessSpaceAfter, 0, psSpaceAfter, 200, 140},
        {spmMoreSpaceBefore, 0, psSpaceBefore, AutoParSpacing, 340},
        {spmMoreSpaceAfter, 0, psSpaceAfter, 100, 160},
        {spmLeftIndent, 360, psLeftIndent, 0, 360},
        {spmLeftIndent, -720, psLeftIndent, 360, 0},
        {spmHangingIndent, 360, psLeftIndent, 0, 360},
    };
    for (const Case& c : cases) {
        TFormattedDoc d({{T("a")}, {T("b")}});
        // Both paragraphs start alike and the second is the one checked, which shows that the step
        // reaches the end of the range.
        for (Integer p = 0; p < 2; ++p) d.doc.Par(p)->Format[c.slot] = c.value;
        const TDocRange r = Range(0, 0, 1, 1);
        RecordAndReplay(d.doc, [&] { d.doc.StepParagraphFormat(nullptr, &r, c.step, c.mode); });
        EXPECT_EQ(d.doc.Par(1)->Format[c.slot], c.expected) << int(c.mode) << " " << c.value;
        if (c.mode == spmHangingIndent) {
            // The hang grows by as much as the left indent, so the first line stays where it was:
            // 360 - 360 = 0.
            EXPECT_EQ(d.doc.Par(1)->Format[psFirstIndent], -360);
        }
    }
}

TEST(DocFormatting, SteppingTheLeftIndentKeepsAHangWithinThePage) {
    TFormattedDoc d({{T("a")}});
    d.doc.Par(0)->Format[psFirstIndent] = -360;
    d.doc.Par(0)->Format[psLeftIndent] = 720;
    const TDocRange r = Range(0, 0, 0, 1);
    // The section ranges are brought up to date before the section is looked up, because its text
    // width is the upper limit expected below.
    d.doc.UpdateSectionRanges();
    const Integer textWidth = d.doc.GetPageGroupSection(0)->PageParams.TextWidth;
    RecordAndReplay(d.doc, [&] {
        d.doc.StepParagraphFormat(nullptr, &r, -1000, spmLeftIndent);
        // 720 - 1000 would be negative. The indent stops at 360, the size of the hang, so that the
        // first line starts at 0 and not left of the text area. This is checked here because the
        // next step overwrites it.
        EXPECT_EQ(d.doc.Par(0)->Format[psLeftIndent], 360);
        d.doc.StepParagraphFormat(nullptr, &r, 100000, spmLeftIndent);
    });
    EXPECT_EQ(d.doc.Par(0)->Format[psLeftIndent], textWidth);
    EXPECT_EQ(d.doc.Par(0)->Format[psFirstIndent], -360);
}

// Moving to a deeper level also lays that level's indents on the paragraph, so only level 2, where
// paragraph 0 arrives, needs distinctive ones. Paragraph 1 is already at level 8 and must stay
// there.
TEST(DocFormatting, ListLevelsStepWithinTheLevels) {
    TFormattedDoc d({{T("a")}, {T("b")}});
    auto list = std::make_unique<TAutoList>();
    list->Levels[2].ParFormat[psFirstIndent] = -360;
    list->Levels[2].ParFormat[psLeftIndent] = 1080;
    // The raw pointer is registered before ownership moves to Lists; after the move, list.get()
    // would be null. Paragraphs refer to the list by this handle.
    const Cardinal handle = d.doc.Objects.Add(list.get());
    d.doc.Lists.Add(std::move(list));
    for (Integer p = 0; p < 2; ++p) {
        d.doc.Par(p)->Format[psList] = Integer(handle);
        d.doc.Par(p)->Format[psListLevel] = p == 0 ? 1 : 8;
    }
    const TDocRange r = Range(0, 0, 1, 1);
    RecordAndReplay(d.doc, [&] { d.doc.StepParagraphFormat(nullptr, &r, 0, spmDemote); });
    EXPECT_EQ(d.doc.Par(0)->Format[psListLevel], 2);
    EXPECT_EQ(d.doc.Par(0)->Format[psLeftIndent], 1080);
    EXPECT_EQ(d.doc.Par(0)->Format[psFirstIndent], -360);
    EXPECT_EQ(d.doc.Par(1)->Format[psListLevel], 8);  // already the deepest
}

// Size 2 is the lower limit for font sizes, so no run can shrink. The call has to report false,
// leave the open operation empty and keep the document equal to the earlier snapshot.
TEST(DocFormatting, ShrinkingTextAtTheSmallestSizeChangesNothing) {
    TFormattedDoc d({{A(csSize, 2), T("ab")}, {A(csSize, 2), T("c")}});
    const TFormatSnapshot before(d.doc);
    TOperation operation(&d.doc, 4);
    d.doc.OpenOperation(&operation);
    EXPECT_FALSE(d.doc.ShrinkOnePage());
    d.doc.CloseOperation();
    EXPECT_TRUE(operation.IsEmpty());
    EXPECT_TRUE(TFormatSnapshot(d.doc) == before);
}

TEST(DocFormatting, ReappliedStyleFormatsFollowEachParagraphsStyle) {
    TFormattedDoc d({{A(csBold, 1), T("a")}, {A(csItalic, 1), T("b")}, {T("c")}});
    auto plain = std::make_unique<TStyle>(d.doc.Styles.get());
    plain->CharFormat[csBold] = 0;
    plain->CharFormat[csItalic] = 0;
    d.doc.Styles->Add(std::move(plain));
    auto big = std::make_unique<TStyle>(d.doc.Styles.get());
    big->CharFormat[csSize] = 40;
    big->ParFormat[psAlignment] = 2;
    d.doc.Styles->Add(std::move(big));
    // The two styles were just added in this order, so they are the last two: plain at Count() - 2
    // and big right after it.
    const Integer plainIndex = d.doc.Styles->Count() - 2;
    // Writing the slot only names the style and leaves the formats as they are. The text is still
    // bold or italic until ReapplyStyleFormats lays the style's values on it.
    d.doc.Par(0)->Format[psStyle] = plainIndex;
    d.doc.Par(1)->Format[psStyle] = plainIndex;
    d.doc.Par(2)->Format[psStyle] = plainIndex + 1;
    const TDocRange r = Range(0, 0, 2, 1);
    RecordAndReplay(d.doc, [&] {
        d.doc.ReapplyStyleFormats(nullptr, &r, 1);
        d.doc.ReapplyStyleFormats(nullptr, &r, 0);
    });
    EXPECT_EQ(d.At(0, 0)[csBold], 0);
    EXPECT_EQ(d.At(1, 0)[csItalic], 0);
    EXPECT_EQ(d.At(2, 0)[csSize], 40);
    EXPECT_EQ(d.doc.Par(2)->Format[psAlignment], 2);
}

// When the named style exists, it wins over the formats stored in the brush: "Loud" gives its own
// alignment of 1 and not the brush's 2. A name that is not found does not fall back to those
// formats, so the text keeps its bold and its alignment of 0.
TEST(DocFormatting, TheFormatBrushLaysAStyleOrItsFormats) {
    struct Case {
        const char* styleName;
        Integer bold, size, alignment;  // of the selected paragraph afterwards
    } cases[] = {
        {"", 0, 24, 2},     // the formats
        {"Loud", 0, 40, 1}, // the style alone
        {"Missing", 1, 24, 0},  // no such style: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styleName);
        TFormattedDoc d({{A(csBold, 1), T("ab")}, {A(csBold, 1), T("cd")}});
        auto loud = std::make_unique<TStyle>(d.doc.Styles.get());
        loud->DisplayName = "Loud";
        loud->CharFormat[csSize] = 40;
        loud->ParFormat[psAlignment] = 1;
        d.doc.Styles->Add(std::move(loud));
        TFormatBrush brush;
        brush.StyleName = c.styleName;
        brush.CharFormat[csBold] = 0;
        brush.ParFormat[psAlignment] = 2;
        // ApplyFormatBrush takes no range and works on the selection. Paragraph 0 starts with the
        // same bold and must keep it.
        d.Select(1, 0, 1, 2);
        RecordAndReplay(d.doc, [&] { d.doc.ApplyFormatBrush(brush); });
        EXPECT_EQ(d.At(1, 0)[csBold], c.bold);
        EXPECT_EQ(d.At(1, 0)[csSize], c.size);
        EXPECT_EQ(d.doc.Par(1)->Format[psAlignment], c.alignment);
        EXPECT_EQ(d.At(0, 0)[csBold], 1);
        EXPECT_EQ(d.doc.Par(0)->Format[psAlignment], 0);
    }
}

// End offsets are exclusive: 3 to 5 covers "d" and "e". The ranges leave gaps and cross into a
// second paragraph, and each one is recorded as its own step.
TEST(DocFormatting, CharacterFormatOverSeveralRanges) {
    TFormattedDoc d({{T("abcdef")}, {A(csItalic, 1), T("gh")}});
    TCompoundFragment* fragment = AcquireCompoundFragment();
    fragment->SetSingleRange(0, 0, 0, 1);
    fragment->InsertItem(1, Range(0, 3, 0, 5));
    fragment->InsertItem(2, Range(1, 1, 1, 2));
    const Integer subs = RecordAndReplay(d.doc, [&] {
        d.doc.FormatFont(fragment, nullptr, 0, CharOnly({{csBold, 1}, {csItalic, 0}}));
    });
    ReleaseCompoundFragment(fragment);
    EXPECT_EQ(subs, 3);
    EXPECT_EQ(d.Slot(0, csBold), (std::vector<Integer>{1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(d.Slot(1, csBold), (std::vector<Integer>{0, 1}));
    // Only "h" is in a range, so it loses the italic while "g" before it keeps it.
    EXPECT_EQ(d.Slot(1, csItalic), (std::vector<Integer>{1, 0}));
}
