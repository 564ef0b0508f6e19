/*
 * Sums weights per distinct record in two parallel vectors and keeps the maximum up to date by
 * comparing just the record that changed. This relies on weights not being negative, since a
 * lowered count would leave the old maximum standing.
 */
#include "foundation/settings/FrequencyMemList.h"

#include <cstring>
#include <utility>

TFrequencyMemList::TFrequencyMemList(Integer recordSize) : recordSize_(recordSize) {}

// Compares raw bytes, so records with padding need it filled the same way each time.
Integer TFrequencyMemList::IndexOf(const void* record) const {
    const auto size = static_cast<std::size_t>(recordSize_);
    for (Integer i = Count() - 1; i >= 0; --i)
        if (std::memcmp(records_[static_cast<std::size_t>(i)].get(), record, size) == 0) return i;
    return -1;
}

void TFrequencyMemList::Add(const void* record, Integer weight) {
    const bool first = records_.empty();
    Integer index = first ? -1 : IndexOf(record);
    if (index >= 0) {
        counts_[static_cast<std::size_t>(index)] += weight;
    } else {
        const auto size = static_cast<std::size_t>(recordSize_);
        auto copy = std::make_unique<Byte[]>(size);
        std::memcpy(copy.get(), record, size);
        records_.push_back(std::move(copy));
        counts_.push_back(weight);
        index = Count() - 1;
    }
    // The first record sets the maximum whatever its weight, even 0.
    if (first) {
        maxCount_ = weight;
        maxIndex_ = 0;
    } else if (CountOf(index) > maxCount_) {
        maxCount_ = CountOf(index);
        maxIndex_ = index;
    }
}
