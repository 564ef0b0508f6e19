/*
 * Plans and makes moves of paragraph blocks: PlanBlockMoves walks the blocks in order and, after
 * each move, rewrites the later starts and the target through AfterMove, so a move is given in the
 * numbering left by the moves before it.
 */
#include "panels/board/HeadingMoves.h"

#include <algorithm>

namespace {

// Where a paragraph outside the block is after the block moved.
Integer AfterMove(Integer par, const TParMove& move) {
    const Integer end = move.Start + move.Count;
    if (move.Target < move.Start && par >= move.Target && par < move.Start) return par + move.Count;
    if (move.Target > end && par >= end && par < move.Target) return par - move.Count;
    return par;
}

}  // namespace

std::vector<TParMove> PlanBlockMoves(const std::vector<TParBlock>& blocks, Integer target) {
    std::vector<TParMove> moves;
    std::vector<Integer> starts;
    for (const TParBlock& b : blocks) starts.push_back(b.Start);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Integer start = starts[i];
        const Integer count = blocks[i].Count;
        if (count <= 0) continue;
        if (target >= start && target <= start + count) {
            // Already there: the next blocks go after this one.
            target = start + count;
            continue;
        }
        const TParMove move{start, count, target};
        moves.push_back(move);
        // Blocks {2,1} and {5,2} with target 8 give the move {2,1,8}; the second block then starts
        // at 4, the target stays 8, and the next move is {4,2,8}.
        for (std::size_t j = i + 1; j < blocks.size(); ++j) starts[j] = AfterMove(starts[j], move);
        target = AfterMove(target, move);
    }
    return moves;
}

void ApplyParMove(std::vector<Integer>& pars, const TParMove& move) {
    const auto first = pars.begin() + move.Start;
    const auto last = first + move.Count;
    const auto to = pars.begin() + move.Target;
    // Paragraphs 0 to 5 with the move {1,2,5} become 0 3 4 1 2 5; a target inside the block or at
    // its edges changes nothing.
    if (move.Target < move.Start) std::rotate(to, first, last);
    else if (move.Target > move.Start + move.Count) std::rotate(first, last, to);
}
