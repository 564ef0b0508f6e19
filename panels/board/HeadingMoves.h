#pragma once
// Moving blocks of paragraphs (headings with their text, dragged on the
// document map) in front of one target paragraph: the blocks arrive there
// in their document order. A block that already holds the target, or lies
// directly before it, stays where it is and the blocks after it follow it.

#include <vector>

#include "platform/rtl/SysTypes.h"

struct TParBlock {
    Integer Start = 0;
    Integer Count = 0;
};

// One move of whole paragraphs: the target is the index the block goes in
// front of, counted before the block is taken out (as TMoveParsOperation
// counts it).
struct TParMove {
    Integer Start = 0;
    Integer Count = 0;
    Integer Target = 0;
};

// The moves, in the order to make them, that put the blocks (in document
// order, not overlapping) in front of the target paragraph; none when
// nothing moves.
std::vector<TParMove> PlanBlockMoves(const std::vector<TParBlock>& blocks, Integer target);

// Makes the move on a list of paragraphs (what a paragraph list does).
void ApplyParMove(std::vector<Integer>& pars, const TParMove& move);
