// Blocks of paragraphs dragged in front of a target paragraph on the
// document map: each case gives the blocks and the target among ten
// paragraphs and the order the planned moves leave them in.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "panels/board/HeadingMoves.h"

namespace {

TEST(HeadingMoves, TheBlocksArriveInFrontOfTheTargetInTheirDocumentOrder) {
    struct TCase {
        const char* Name;
        std::vector<TParBlock> Blocks;
        Integer Target;
        std::vector<Integer> Order;
        std::size_t Moves;
    } cases[] = {
        {"down", {{2, 2}}, 6, {0, 1, 4, 5, 2, 3, 6, 7, 8, 9}, 1},
        {"up", {{6, 2}}, 1, {0, 6, 7, 1, 2, 3, 4, 5, 8, 9}, 1},
        {"onto itself", {{2, 3}}, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"just after itself", {{2, 2}}, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"from both sides", {{1, 1}, {5, 2}}, 3, {0, 2, 1, 5, 6, 3, 4, 7, 8, 9}, 2},
        {"to the end", {{1, 2}, {6, 1}}, 10, {0, 3, 4, 5, 7, 8, 9, 1, 2, 6}, 2},
        {"the first already there", {{2, 1}, {5, 1}}, 3, {0, 1, 2, 5, 3, 4, 6, 7, 8, 9}, 1},
        {"the target inside the first", {{4, 2}, {8, 1}}, 5, {0, 1, 2, 3, 4, 5, 8, 6, 7, 9}, 1},
        {"both from above", {{1, 1}, {2, 1}}, 8, {0, 3, 4, 5, 6, 7, 1, 2, 8, 9}, 2},
        {"both from below", {{6, 1}, {8, 2}}, 0, {6, 8, 9, 0, 1, 2, 3, 4, 5, 7}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Integer> pars(10);
        std::iota(pars.begin(), pars.end(), 0);
        const std::vector<TParMove> moves = PlanBlockMoves(c.Blocks, c.Target);
        for (const TParMove& m : moves) ApplyParMove(pars, m);
        EXPECT_EQ(pars, c.Order);
        EXPECT_EQ(moves.size(), c.Moves);
    }
}

}  // namespace
