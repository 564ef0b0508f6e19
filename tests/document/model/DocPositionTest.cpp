/*
 * Checks the value operations on document positions and ranges: filling, comparing, containment,
 * intersection, difference, and the scans of character codes for breaks. The cases are literal
 * positions and ranges made with P and R, and Of flattens a result into four numbers so that one
 * comparison covers both ends. A position also carries Page and Line, cached layout values that
 * may differ between equal positions. The tests therefore pin down separately which operations
 * leave, copy or choose those two. No document is needed, so paragraph lengths play no part.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/DocPosition.h"
#include "tests/document/model/PositionTestSupport.h"

using qrv::test::P;
using qrv::test::R;
using qrv::test::Places;

namespace {

Places Of(const TDocRange& r) { return {r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset}; }

}  // namespace

TEST(DocPosition, MakeLeavesTheLayoutCaches) {
    TDocPosition p;
    p.Page = 7;
    p.Line = 9;
    MakeDocPosition(3, 4, p);
    EXPECT_EQ(p.Par, 3);
    EXPECT_EQ(p.Offset, 4);
    EXPECT_EQ(p.Page, 7);
    EXPECT_EQ(p.Line, 9);

    TDocRange r;
    r.Start.Line = 2147483647;
    r.End.Page = 5;
    MakeDocRange(1, 2, 3, 4, r);
    EXPECT_EQ(Of(r), (Places{1, 2, 3, 4}));
    EXPECT_EQ(r.Start.Line, 2147483647);
    EXPECT_EQ(r.End.Page, 5);
}

TEST(DocPosition, CompareByParagraphThenOffsetOnly) {
    struct Case {
        TDocPosition a, b;
        int expected;
    };
    // Has the same paragraph and offset as P(2, 5) but other cached values. The last case expects
    // 0 for the pair, so Page and Line must stay out of the ordering.
    TDocPosition cached = P(2, 5);
    cached.Page = 40;
    cached.Line = 3;
    const Case cases[] = {
        {P(1, 9), P(2, 0), -1}, {P(2, 0), P(1, 9), 1}, {P(2, 4), P(2, 5), -1},
        {P(2, 6), P(2, 5), 1},  {P(2, 5), cached, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareDocPositions(c.a, c.b), c.expected);

    TDocRange a = R(0, 1, 0, 4);
    TDocRange b = a;
    b.Start.Page = 3;
    b.End.Line = 8;
    EXPECT_TRUE(SameDocRanges(a, b));
    EXPECT_FALSE(SameDocRanges(a, R(0, 1, 0, 5)));
    EXPECT_TRUE(IsDocRangeEmpty(R(4, 2, 4, 2)));
    EXPECT_FALSE(IsDocRangeEmpty(R(4, 2, 5, 2)));
}

TEST(DocPosition, RangeFromLengthKeepsEveryWordOfTheStart) {
    TDocPosition start = P(6, 10);
    start.Page = 2;
    start.Line = 11;
    TDocRange r;
    DocRangeFromLength(start, 5, r);
    EXPECT_EQ(Of(r), (Places{6, 10, 6, 15}));
    EXPECT_EQ(r.Start.Page, 2);
    EXPECT_EQ(r.End.Line, 11);
}

TEST(DocPosition, PositionInRange) {
    // The end lies at the very start of paragraph 2, so any offset from 3 on in paragraph 1 is
    // inside, even 50. At 2:0 the two tests part: the half-open one rejects the end and the
    // inclusive one accepts it.
    const TDocRange r = R(1, 3, 2, 0);
    struct Case {
        TDocPosition pos;
        bool halfOpen, inclusive;
    };
    const Case cases[] = {
        {P(1, 2), false, false}, {P(1, 3), true, true}, {P(1, 50), true, true},
        {P(2, 0), false, true},  {P(2, 1), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPosInRange(c.pos, r), c.halfOpen) << c.pos.Par << ":" << c.pos.Offset;
        EXPECT_EQ(IsPosInRangeInclusive(c.pos, r), c.inclusive) << c.pos.Par << ":" << c.pos.Offset;
    }
}

TEST(DocPosition, Intersection) {
    struct Case {
        TDocRange a, b;
        bool nonEmpty;
        Places out;
    };
    const Case cases[] = {
        {R(0, 0, 0, 10), R(0, 3, 0, 5), true, {0, 3, 0, 5}},
        {R(0, 2, 0, 8), R(0, 5, 1, 0), true, {0, 5, 0, 8}},
        // Touching ranges meet in an empty range at the shared place.
        {R(0, 0, 0, 4), R(0, 4, 0, 9), false, {0, 4, 0, 4}},
        // Apart: the out range is reversed, and still written.
        {R(0, 0, 0, 2), R(1, 0, 1, 3), false, {1, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        TDocRange out;
        EXPECT_EQ(IntersectDocRanges(&out, c.a, c.b), c.nonEmpty);
        EXPECT_EQ(Of(out), c.out);
        // With a null out pointer the call only answers whether the ranges share text, and that
        // answer has to match the one given with an out range.
        EXPECT_EQ(IntersectDocRanges(nullptr, c.a, c.b), c.nonEmpty);
    }
}

TEST(DocPosition, IntersectionTiesTakeStartFromAAndEndFromB) {
    TDocRange a = R(0, 1, 0, 6);
    TDocRange b = R(0, 1, 0, 6);
    // Both ranges cover the same text, so the pages are the only sign of which input each end was
    // copied from: 1 marks a and 2 marks b.
    a.Start.Page = 1;
    a.End.Page = 1;
    b.Start.Page = 2;
    b.End.Page = 2;
    TDocRange out;
    ASSERT_TRUE(IntersectDocRanges(&out, a, b));
    EXPECT_EQ(out.Start.Page, 1);
    EXPECT_EQ(out.End.Page, 2);

    // The out range may be one of the inputs.
    ASSERT_TRUE(IntersectDocRanges(&a, a, R(0, 3, 0, 9)));
    EXPECT_EQ(Of(a), (Places{0, 3, 0, 6}));
}

TEST(DocPosition, Difference) {
    struct Case {
        TDocRange a, b;
        int count;
        Places out1, out2;
    };
    // Marks an out range that a case does not expect. The loop compares only as many out ranges as
    // the call returned, so these places are not looked at while the count is right.
    const Places none{-1, -1, -1, -1};
    const Case cases[] = {
        // Both empty; one empty.
        {R(0, 3, 0, 3), R(1, 0, 1, 0), 0, none, none},
        {R(0, 3, 0, 3), R(0, 1, 0, 4), 1, {0, 1, 0, 4}, none},
        {R(0, 1, 0, 4), R(0, 9, 0, 9), 1, {0, 1, 0, 4}, none},
        // Apart: both as they are, the earlier first.
        {R(0, 6, 0, 9), R(0, 0, 0, 2), 2, {0, 0, 0, 2}, {0, 6, 0, 9}},
        // Equal.
        {R(0, 2, 0, 8), R(0, 2, 0, 8), 0, none, none},
        // Equal starts: the longer less the shorter, either way round.
        {R(0, 2, 0, 8), R(0, 2, 0, 5), 1, {0, 5, 0, 8}, none},
        {R(0, 2, 0, 5), R(0, 2, 0, 8), 1, {0, 5, 0, 8}, none},
        // Equal ends.
        {R(0, 2, 0, 8), R(0, 5, 0, 8), 1, {0, 2, 0, 5}, none},
        {R(0, 5, 0, 8), R(0, 2, 0, 8), 1, {0, 2, 0, 5}, none},
        // One inside the other.
        {R(0, 0, 2, 0), R(1, 0, 1, 4), 2, {0, 0, 1, 0}, {1, 4, 2, 0}},
        // Overlapping, either order.
        {R(0, 2, 0, 8), R(0, 5, 0, 12), 2, {0, 2, 0, 5}, {0, 8, 0, 12}},
        {R(0, 5, 0, 12), R(0, 2, 0, 8), 2, {0, 2, 0, 5}, {0, 8, 0, 12}},
        // Touching: both are new.
        {R(0, 2, 0, 5), R(0, 5, 0, 9), 2, {0, 2, 0, 5}, {0, 5, 0, 9}},
    };
    for (const Case& c : cases) {
        TDocRange out1 = R(-1, -1, -1, -1);
        TDocRange out2 = R(-1, -1, -1, -1);
        const int n = DiffDocRanges(out1, out2, c.a, c.b);
        EXPECT_EQ(n, c.count) << Of(c.a) << " " << Of(c.b);
        if (n >= 1) {
            EXPECT_EQ(Of(out1), c.out1) << Of(c.a) << " " << Of(c.b);
        }
        if (n == 2) {
            EXPECT_EQ(Of(out2), c.out2) << Of(c.a) << " " << Of(c.b);
        }
    }
}

TEST(DocPosition, DifferenceIntoItsOwnInputs) {
    TDocRange a = R(0, 2, 0, 8);
    TDocRange b = R(0, 5, 0, 12);
    // Each output is also an input, so all four ends have to be read before the first is written.
    // Otherwise the new end 0:5 of a would hide the old 0:8, from which the second part starts.
    ASSERT_EQ(DiffDocRanges(a, b, a, b), 2);
    EXPECT_EQ(Of(a), (Places{0, 2, 0, 5}));
    EXPECT_EQ(Of(b), (Places{0, 8, 0, 12}));
}

TEST(DocPosition, BreakScans) {
    struct Case {
        std::vector<Byte> codes;
        bool lineOrPage, pageColumnOrSection;
    };
    // A column break or a page break sets both answers, a line break only the first and a section
    // break only the second. A paragraph end sets neither.
    const Case cases[] = {
        {{}, false, false},
        {{'a', 'b', ccParEnd}, false, false},
        {{'a', ccLineBreak, ccParEnd}, true, false},
        {{ccColumnBreak}, true, true},
        {{'x', ccPageBreak}, true, true},
        {{'x', ccSectionBreak}, false, true},
        // 8-bit characters above 127 are text, never a break.
        {{0x86, 0x87, 0x88, 0x83, ccParEnd}, false, false},
    };
    for (const Case& c : cases) {
        // For the empty case the length is 0 and data() may be null, so the scans must not read a
        // byte before they look at the count.
        const auto n = static_cast<Integer>(c.codes.size());
        EXPECT_EQ(HasLineOrPageBreak(c.codes.data(), n), c.lineOrPage);
        EXPECT_EQ(HasPageColumnOrSectionBreak(c.codes.data(), n), c.pageColumnOrSection);
    }
}
