#pragma once
// TCompoundFragment: a set of text ranges (the multi-range selection, the
// ranges an operation works on or repaints, search results, locked text),
// kept as TDocRange records back to back in the byte buffer.
//
// A fragment always holds at least one range; one empty range stands for
// no ranges. Normalize sorts, merges overlapping and touching ranges and
// drops empty ones; the other operations leave the order as they find it.
// Range indexes are not checked.
//
// Fragments are made and dropped for every keystroke, repaint and query, so
// they come from a program-wide pool: AcquireCompoundFragment hands one out
// and ReleaseCompoundFragment takes it back, keeping its buffer, so the
// common one-range case never allocates. The pool owns every fragment it
// ever made and never frees one while the program runs.

#include "document/model/DocPosition.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment : public TMemory {
public:
    // One range of zeros.
    TCompoundFragment();

    Integer GetCount() const { return Size() / static_cast<Integer>(sizeof(TDocRange)); }
    // n >= 1. New ranges hold whatever the buffer held; callers fill them.
    void SetCount(Integer n);
    TDocRange* GetItem(Integer n) const { return reinterpret_cast<TDocRange*>(Data()) + n; }
    TDocRange* GetLast() const { return GetItem(GetCount() - 1); }

    // Exactly one range, and it is empty (two empty ranges are not, until
    // normalised).
    bool IsEmpty() const;
    // One range of zeros; the column-block flag cleared.
    void Clear();
    // One range with these places (the layout caches as the buffer held
    // them); the column-block flag cleared.
    void SetSingleRange(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset);
    // From the first range's start to the last range's end.
    void GetExtent(TDocRange& out) const;

    // Appends the other's ranges as they are (no sorting or merging); the
    // column-block flag stays.
    void AppendRanges(const TCompoundFragment& other);
    // Copies the ranges and, from a fragment, the column-block flag.
    void Assign(const TMemory& other) override;
    // The same ranges (places only) in the same order.
    bool SameAs(const TCompoundFragment& other) const;
    // Before index; index == GetCount() appends.
    void InsertItem(Integer index, const TDocRange& range);
    void DeleteItem(Integer index);
    // The highest index whose range contains the range, -1 when none does.
    Integer IndexOfContaining(const TDocRange& range) const;
    // Every range of other lies inside one range of this fragment.
    bool ContainsFragment(const TCompoundFragment& other) const;

    // Sorts by start, then end; merges ranges that overlap or touch; drops
    // empty ranges, keeping one when nothing else is left.
    void Normalize();
    // Removes the text the other fragment covers, then normalises.
    void Subtract(const TCompoundFragment& other);
    // After oldCount codes at pos were replaced by newCount codes in pos's
    // paragraph: ends after pos in that paragraph follow, an end inside the
    // replaced codes stays inside the new ones. Normalises unless the counts
    // are equal.
    void AdjustForReplace(const TDocPosition& pos, Integer oldCount, Integer newCount);
    // After the text of deleted was removed and then the text of inserted
    // put in: places inside the deletion go to its start, later ones move
    // back; then places after the insertion point move forward, a range's
    // end also when it is at that point, so text inserted at a range's edge
    // or into an empty range joins the range. Nothing at all when both
    // ranges are the same; no normalising.
    void AdjustForDeleteInsert(const TDocRange& deleted, const TDocRange& inserted);

    // The order Normalize sorts by: start paragraph, start offset, end
    // paragraph, end offset (negative, 0 or positive), and the exchange it
    // sorts with.
    int CompareItems(Integer i, Integer j) const;
    void ExchangeItems(Integer i, Integer j);

    // Set by the document window for a column (rectangular) selection of
    // one range per line; the clipboard copy offers the column form then.
    bool ColumnBlock = false;

private:
    friend TCompoundFragment* AcquireCompoundFragment();
    friend void ReleaseCompoundFragment(TCompoundFragment* fragment);
    // In the pool, waiting to be acquired.
    bool pooled_ = false;
};

// True when the position lies in any range (half-open ranges; the
// inclusive form also at their ends).
bool IsPosInFragment(const TDocPosition& pos, const TCompoundFragment& fragment);
bool IsPosInFragmentInclusive(const TDocPosition& pos, const TCompoundFragment& fragment);

// The most recently released fragment, or a new one when the pool is empty,
// reset to one range of zeros with the column-block flag cleared. The
// caller releases it exactly once, on every exit path; a function that
// returns a fragment hands that duty to its caller.
TCompoundFragment* AcquireCompoundFragment();
// Gives an acquired fragment back (only fragments from
// AcquireCompoundFragment, never one the caller made itself); the caller
// must not use it afterwards.
// A fragment already back in the pool is not taken a second time, so a
// double release cannot hand one fragment to two users. nullptr is
// ignored.
void ReleaseCompoundFragment(TCompoundFragment* fragment);

// The fragments waiting in the pool, and the slots of its list (16384 at
// first, doubling when a release finds it full).
Integer CompoundFragmentPoolCount();
Integer CompoundFragmentPoolCapacity();

// A pool fragment that goes back to the pool on every exit path: a fresh
// one, or one a function returned (whose release the guard takes over).
class TPooledFragment {
public:
    TPooledFragment() : f_(AcquireCompoundFragment()) {}
    explicit TPooledFragment(TCompoundFragment* owned) : f_(owned) {}
    ~TPooledFragment() { ReleaseCompoundFragment(f_); }
    TPooledFragment(const TPooledFragment&) = delete;
    TPooledFragment& operator=(const TPooledFragment&) = delete;
    TCompoundFragment& operator*() const { return *f_; }
    TCompoundFragment* operator->() const { return f_; }
    TCompoundFragment* get() const { return f_; }

private:
    TCompoundFragment* f_;
};
