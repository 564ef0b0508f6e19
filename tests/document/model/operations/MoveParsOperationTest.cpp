/*
 * Exercises the move of a block of paragraphs, within a story and across two. Each test sets the
 * operation's fields by hand, then runs Redo and Undo directly on a prepared document and compares
 * paragraph codes or story counts.
 */
#include <gtest/gtest.h>

#include "document/model/operations/MoveParsOperation.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

TEST(MovePars, MovesABlockUpAndDownAndBack) {
    struct TCase {
        Integer Source;
        Integer Count;
        Integer Target;
        std::vector<std::string> After;
    };
    // Target is counted before the move and names the paragraph the block lands in front of:
    // moving 1 and 2 to 5 puts b and c before f. 6 is the end of the text.
    const TCase cases[] = {
        {3, 2, 1, {"a\x02", "d\x02", "e\x02", "b\x02", "c\x02", "f\x02"}},
        {1, 2, 5, {"a\x02", "d\x02", "e\x02", "b\x02", "c\x02", "f\x02"}},
        {0, 1, 6, {"b\x02", "c\x02", "d\x02", "e\x02", "f\x02", "a\x02"}},
        {2, 2, 4, {"a\x02", "b\x02", "c\x02", "d\x02", "e\x02", "f\x02"}},  // already in place
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        TDoc doc(true);
        SetStoryText(doc, {"a", "b", "c", "d", "e", "f"});
        const auto before = AllCodesOf(doc);
        TMoveParsOperation sub(&doc);
        sub.SourcePar = c.Source;
        sub.Count = c.Count;
        sub.TargetPar = c.Target;
        sub.Redo();
        EXPECT_EQ(AllCodesOf(doc), c.After);
        for (Integer i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index, i);
        sub.Undo();
        EXPECT_EQ(AllCodesOf(doc), before);
        sub.Redo();
        EXPECT_EQ(AllCodesOf(doc), c.After);
    }
}

TEST(MovePars, MovingNoteParagraphsIntoAnotherStoryMovesTheCounts) {
    TDoc doc(true);
    SetStoryText(doc, {"a", "b"}, {"n1", "n2"});
    TMoveParsOperation sub(&doc);
    // The two footnote paragraphs become the end of the main text.
    sub.SourcePar = 2;
    sub.Count = 2;
    // Main holds paragraphs 0 and 1, so 2 is both its end and the block's own place: only the
    // counts change, from 2 and 2 to 4 and 0.
    sub.TargetPar = 2;
    sub.CrossesStories = 1;
    sub.SourceStory = stFootnotes;
    sub.TargetStory = stMain;
    sub.Redo();
    EXPECT_EQ(doc.StoryCounts[stMain], 4);
    EXPECT_EQ(doc.StoryCounts[stFootnotes], 0);
    sub.Undo();
    EXPECT_EQ(doc.StoryCounts[stMain], 2);
    EXPECT_EQ(doc.StoryCounts[stFootnotes], 2);
}

}  // namespace
