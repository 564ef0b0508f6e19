/*
 * Sorts runs of paragraphs by text and checks order, indexes and undo. The first Redo compares the
 * texts and records its exchanges in SwapLog; Undo takes them back, and a later Redo replays them.
 */
#include <gtest/gtest.h>

#include "document/model/operations/SortParsOperation.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

TEST(SortPars, SortsAndReplaysTheExchanges) {
    struct TCase {
        bool Descending;
        std::vector<std::string> Sorted;
    };
    const TCase cases[] = {
        {false, {"head", "apple", "kiwi", "mango", "pear", "tail"}},
        {true, {"head", "pear", "mango", "kiwi", "apple", "tail"}},
    };
    for (const TCase& c : cases) {
        TDoc doc(true);
        SetStoryText(doc, {"head", "pear", "apple", "mango", "kiwi", "tail"});
        const auto before = AllCodesOf(doc);
        // The bounds are inclusive: 1 and 4 take in pear to kiwi, while head and tail must stay
        // where they are.
        TSortParsOperation sub(&doc, 1, 4, c.Descending);
        sub.Redo();
        EXPECT_EQ(ParTexts(doc), c.Sorted);
        const auto after = AllCodesOf(doc);
        sub.Undo();
        EXPECT_EQ(AllCodesOf(doc), before);
        // Redo replays the log: the same order without sorting again.
        const std::size_t logged = sub.SwapLog.size();
        sub.Redo();
        EXPECT_EQ(AllCodesOf(doc), after);
        EXPECT_EQ(sub.SwapLog.size(), logged);
        for (Integer i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index, i);
    }
}

TEST(SortPars, CellEndsStayInTheirCells) {
    TDoc doc(true);
    // Cells "c", "a#" (cell end), "b" in one column of three rows.
    SetStoryText(doc, {"c", "a#", "b"});
    const auto before = AllCodesOf(doc);
    TSortParsOperation sub(&doc, 0, 2, false);
    sub.Redo();
    // Only the text moves between rows. Code 4, the cell end, stays in the middle paragraph, which
    // now holds b, while c takes the plain paragraph end 2.
    EXPECT_EQ(AllCodesOf(doc), (std::vector<std::string>{"a\x02", "b\x04", "c\x02"}));
    // The stream's last tag went with the code.
    TContentItem item;
    ASSERT_TRUE(TContentStream(doc.Par(1)->Content).ItemAt(1, item));
    EXPECT_EQ(item.Code, tcCellEnd);
    sub.Undo();
    EXPECT_EQ(AllCodesOf(doc), before);
}

TEST(SortPars, EqualTextsKeepAConsistentOrder) {
    TDoc doc(true);
    SetStoryText(doc, {"b", "a", "a", "ab"});
    TSortParsOperation sub(&doc, 0, 3, false);
    sub.Redo();
    // A text that is the beginning of another comes first, so a stands before ab.
    EXPECT_EQ(ParTexts(doc), (std::vector<std::string>{"a", "a", "ab", "b"}));
}

}  // namespace
