#pragma once
// TRevealedFormatting: the store behind the Reveal Formatting report. For
// each pair of a format slot number and a value it keeps the text where
// that slot has that value, as a compound fragment; the three lists run in
// parallel. A document keeps three of them.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TCompoundFragment;

// The entry of the special-character table that stands for horizontal
// lines (shapes drawn as rules); the other entries are character codes.
constexpr Integer RevealedHorizontalRule = 232;

class TRevealedFormatting {
public:
    TRevealedFormatting() = default;
    TRevealedFormatting(const TRevealedFormatting&) = delete;
    TRevealedFormatting& operator=(const TRevealedFormatting&) = delete;
    // Returns every fragment to the fragment pool.
    ~TRevealedFormatting();

    std::vector<Integer> Slots;
    std::vector<Integer> Values;
    // Taken from the fragment pool; the store gives them back.
    std::vector<TCompoundFragment*> Fragments;
};
