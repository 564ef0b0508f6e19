#pragma once
// TFrequencyMemList: counts how often identical fixed-size records occur
// (the document writers find the most used format this way). Each distinct
// record is kept once, as a copy, with the summed weight of its additions;
// the record with the highest sum so far is the most frequent, the earlier
// one winning a tie.

#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TFrequencyMemList {
public:
    explicit TFrequencyMemList(Integer recordSize);
    TFrequencyMemList(const TFrequencyMemList&) = delete;
    TFrequencyMemList& operator=(const TFrequencyMemList&) = delete;

    // Adds weight to the record's count, storing a copy of the record when
    // it is new.
    void Add(const void* record, Integer weight);
    // The stored record with the same bytes (searched from the last), -1
    // when none.
    Integer IndexOf(const void* record) const;

    Integer Count() const { return static_cast<Integer>(records_.size()); }
    const Byte* Record(Integer index) const { return records_[static_cast<std::size_t>(index)].get(); }
    Integer CountOf(Integer index) const { return counts_[static_cast<std::size_t>(index)]; }
    Integer RecordSize() const { return recordSize_; }
    // The highest count, and the index of the record that holds it; 0 and 0
    // while the list is empty.
    Integer MaxCount() const { return maxCount_; }
    Integer MaxIndex() const { return maxIndex_; }

private:
    std::vector<std::unique_ptr<Byte[]>> records_;
    std::vector<Integer> counts_;
    Integer recordSize_;
    Integer maxCount_ = 0;
    Integer maxIndex_ = 0;
};
