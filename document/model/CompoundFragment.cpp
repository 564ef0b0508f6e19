/*
 * Keeps sets of text ranges ordered, merged and in step with text edits, and recycles the
 * fragments that hold them. The ranges are raw records in a byte buffer, so counts and indexes
 * become byte sizes and offsets, and a call that grows the buffer may leave earlier item pointers
 * dangling. Subtract and AdjustForReplace finish with Normalize, which sorts in place and then
 * compacts. Acquire and release share one pool, and a flag in the fragment tells whether it is
 * waiting there.
 */
#include "document/model/CompoundFragment.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr Integer RangeSize = static_cast<Integer>(sizeof(TDocRange));
constexpr std::size_t PoolStartSlots = 16384;

int CompareRanges(const TDocRange& a, const TDocRange& b) {
    if (a.Start.Par != b.Start.Par) return a.Start.Par < b.Start.Par ? -1 : 1;
    if (a.Start.Offset != b.Start.Offset) return a.Start.Offset < b.Start.Offset ? -1 : 1;
    if (a.End.Par != b.End.Par) return a.End.Par < b.End.Par ? -1 : 1;
    if (a.End.Offset != b.End.Offset) return a.End.Offset < b.End.Offset ? -1 : 1;
    return 0;
}

// Heap sort through the fragment's comparator and exchanger: in place and
// n log n whatever the input.
void SiftDown(TCompoundFragment& f, Integer root, Integer count) {
    // Expects the subtrees below root to be heaps already, largest item on top. The larger child
    // moves up until root is no smaller than its children or has none below count.
    for (;;) {
        Integer child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && f.CompareItems(child, child + 1) < 0) ++child;
        if (f.CompareItems(root, child) >= 0) return;
        f.ExchangeItems(root, child);
        root = child;
    }
}

void SortRanges(TCompoundFragment& f) {
    const Integer count = f.GetCount();
    bool sorted = true;
    // Ranges already in order, a single one included, cost one pass and no exchanges.
    for (Integer i = 1; i < count && sorted; ++i) sorted = f.CompareItems(i - 1, i) <= 0;
    if (sorted) return;
    // Builds the heap from the last item that has a child: with 5 items, index 1 and then index 0.
    for (Integer i = count / 2 - 1; i >= 0; --i) SiftDown(f, i, count);
    // The largest remaining item goes behind the shrinking heap, which gives ascending order.
    for (Integer end = count - 1; end > 0; --end) {
        f.ExchangeItems(0, end);
        SiftDown(f, 0, end);
    }
}

// The deletion half of AdjustForDeleteInsert for one place.
void AdjustForDelete(TDocPosition& pos, const TDocRange& deleted) {
    if (IsPosInRange(pos, deleted)) {
        pos = deleted.Start;
    } else if (CompareDocPositions(pos, deleted.End) >= 0) {
        // The offset is corrected before the paragraph number changes, because the test needs the
        // old number. Deleting from paragraph 2 offset 5 to paragraph 4 offset 3 takes paragraph 4
        // offset 10 to paragraph 2 offset 12 (10 + 5 - 3), while a place in paragraph 6 goes to
        // paragraph 4 with its offset kept.
        if (pos.Par == deleted.End.Par) pos.Offset += deleted.Start.Offset - deleted.End.Offset;
        pos.Par -= deleted.End.Par - deleted.Start.Par;
    }
}

// The insertion half: the place moves when it lies after the insertion
// point, or at it when atPointMoves.
void AdjustForInsert(TDocPosition& pos, const TDocRange& inserted, bool atPointMoves) {
    const int order = CompareDocPositions(pos, inserted.Start);
    if (order < 0 || (order == 0 && !atPointMoves)) return;
    // Only the rest of the split paragraph changes its offset. With an insertion from paragraph 2
    // offset 5 to paragraph 3 offset 4, paragraph 2 offset 8 becomes paragraph 3 offset 7 (8 + 4 -
    // 5).
    if (pos.Par == inserted.Start.Par) {
        pos.Par = inserted.End.Par;
        pos.Offset += inserted.End.Offset - inserted.Start.Offset;
    } else {
        pos.Par += inserted.End.Par - inserted.Start.Par;
    }
}

void AdjustForReplaceAt(TDocPosition& pos, const TDocPosition& at, Integer oldCount, Integer newCount) {
    if (pos.Par != at.Par || pos.Offset <= at.Offset) return;
    if (pos.Offset < at.Offset + oldCount) {
        // Replacing 5 codes at offset 10 by 3 makes last 12: offset 11 stays, 14 is pulled back to
        // 12, and 15, just past the old codes, follows to 13. With no new codes, last is the
        // replacement point itself.
        const Integer last = at.Offset + (newCount > 1 ? newCount - 1 : 0);
        if (pos.Offset > last) pos.Offset = last;
    } else {
        pos.Offset += newCount - oldCount;
    }
}

// Set when the pool has been destroyed at the end of the program: objects
// destroyed after it (documents of other static owners) may still release
// their fragments, which the pool has freed by then.
bool poolGone = false;

class TFragmentPool {
public:
    TFragmentPool() : slots_(PoolStartSlots, nullptr) { all_.reserve(PoolStartSlots); }
    ~TFragmentPool() { poolGone = true; }
    TFragmentPool(const TFragmentPool&) = delete;
    TFragmentPool& operator=(const TFragmentPool&) = delete;

    // The caller gets a bare pointer; all_ keeps the ownership, and slots_ lists a fragment only
    // while it waits.
    TCompoundFragment* Take() {
        if (count_ == 0) {
            all_.push_back(std::make_unique<TCompoundFragment>());
            return all_.back().get();
        }
        TCompoundFragment* f = slots_[--count_];
        slots_[count_] = nullptr;
        return f;
    }

    void Put(TCompoundFragment* f) {
        if (count_ == slots_.size()) slots_.resize(slots_.size() * 2, nullptr);
        slots_[count_++] = f;
    }

    Integer Count() const { return static_cast<Integer>(count_); }
    Integer Capacity() const { return static_cast<Integer>(slots_.size()); }

private:
    std::vector<std::unique_ptr<TCompoundFragment>> all_;
    std::vector<TCompoundFragment*> slots_;
    std::size_t count_ = 0;
};

TFragmentPool& FragmentPool() {
    // Built at the first call, so another static object can acquire a fragment in its constructor
    // whatever the initialisation order.
    static TFragmentPool pool;
    return pool;
}

}  // namespace

TCompoundFragment::TCompoundFragment() { Clear(); }

void TCompoundFragment::SetCount(Integer n) { SetSize(n * RangeSize); }

bool TCompoundFragment::IsEmpty() const { return GetCount() == 1 && IsDocRangeEmpty(*GetItem(0)); }

void TCompoundFragment::Clear() {
    SetSize(RangeSize);
    std::memset(Data(), 0, sizeof(TDocRange));
    ColumnBlock = false;
}

void TCompoundFragment::SetSingleRange(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset) {
    SetSize(RangeSize);
    MakeDocRange(startPar, startOffset, endPar, endOffset, *GetItem(0));
    ColumnBlock = false;
}

void TCompoundFragment::GetExtent(TDocRange& out) const {
    const TDocPosition start = GetItem(0)->Start;
    out.End = GetLast()->End;
    out.Start = start;
}

void TCompoundFragment::AppendRanges(const TCompoundFragment& other) {
    const Integer own = Size();
    // Read before the resize, which would double this value when a fragment is appended to itself.
    const Integer added = other.Size();
    SetSize(own + added);
    // Read other after the resize: it may be this fragment.
    std::memmove(Data() + own, other.Data(), static_cast<std::size_t>(added));
}

void TCompoundFragment::Assign(const TMemory& other) {
    if (&other == this) return;
    TMemory::Assign(other);
    const auto* fragment = dynamic_cast<const TCompoundFragment*>(&other);
    // A source that is not a fragment has no flag to copy, so the flag becomes false.
    ColumnBlock = fragment != nullptr && fragment->ColumnBlock;
}

bool TCompoundFragment::SameAs(const TCompoundFragment& other) const {
    const Integer count = GetCount();
    if (count != other.GetCount()) return false;
    for (Integer i = 0; i < count; ++i)
        if (!SameDocRanges(*GetItem(i), *other.GetItem(i))) return false;
    return true;
}

void TCompoundFragment::InsertItem(Integer index, const TDocRange& range) {
    // A copy first: range may lie in this buffer, which may move.
    const TDocRange copy = range;
    InsertData(&copy, index * RangeSize, RangeSize);
}

void TCompoundFragment::DeleteItem(Integer index) { DeleteRange(index * RangeSize, RangeSize); }

Integer TCompoundFragment::IndexOfContaining(const TDocRange& range) const {
    for (Integer i = GetCount() - 1; i >= 0; --i) {
        const TDocRange& item = *GetItem(i);
        // One range must cover the whole of it: 0-5 and 5-9 do not contain 3-7 until Normalize has
        // joined them.
        if (CompareDocPositions(item.Start, range.Start) <= 0 && CompareDocPositions(item.End, range.End) >= 0)
            return i;
    }
    return -1;
}

bool TCompoundFragment::ContainsFragment(const TCompoundFragment& other) const {
    for (Integer i = 0; i < other.GetCount(); ++i)
        if (IndexOfContaining(*other.GetItem(i)) < 0) return false;
    return true;
}

int TCompoundFragment::CompareItems(Integer i, Integer j) const { return CompareRanges(*GetItem(i), *GetItem(j)); }

void TCompoundFragment::ExchangeItems(Integer i, Integer j) { std::swap(*GetItem(i), *GetItem(j)); }

void TCompoundFragment::Normalize() {
    SortRanges(*this);

    // Merge in one pass: kept ranges are compacted to the front.
    const Integer count = GetCount();
    TDocRange* items = GetItem(0);
    Integer kept = 0;
    for (Integer i = 1; i < count; ++i) {
        TDocRange& current = items[kept];
        // Sorting guarantees that no later range starts before current, so only the ends need
        // comparing. In one paragraph, 0-4, 4-9, 6-7 and 12-15 become 0-9 and 12-15.
        if (CompareDocPositions(items[i].Start, current.End) <= 0) {
            if (CompareDocPositions(items[i].End, current.End) > 0) current.End = items[i].End;
        } else {
            // kept never passes i, so no range is overwritten before it is read.
            items[++kept] = items[i];
        }
    }
    Integer merged = kept + 1;

    // Drop the empty ranges; the first one stays when nothing else does.
    Integer nonEmpty = 0;
    for (Integer i = 0; i < merged; ++i)
        if (!IsDocRangeEmpty(items[i])) items[nonEmpty++] = items[i];
    if (nonEmpty == 0) nonEmpty = 1;  // items[0] is still the first range
    SetCount(nonEmpty);
}

void TCompoundFragment::Subtract(const TCompoundFragment& other) {
    // A copy: other may be this fragment.
    std::vector<TDocRange> cut(other.GetItem(0), other.GetItem(0) + other.GetCount());
    for (auto b = cut.rbegin(); b != cut.rend(); ++b) {
        // Tails are appended behind i, so this pass does not visit them. They begin where the
        // current cut ends, and the next cut reads the count afresh and sees them.
        for (Integer i = GetCount() - 1; i >= 0; --i) {
            TDocRange r;
            if (!IntersectDocRanges(&r, *b, *GetItem(i))) continue;
            TDocRange& a = *GetItem(i);
            if (SamePlace(r.Start, a.Start)) {
                // When the cut covers all of a, this leaves a empty at its end, and Normalize
                // drops it.
                a.Start = r.End;
            } else if (SamePlace(r.End, a.End)) {
                a.End = r.Start;
            } else {
                // A cut strictly inside splits the range: 0-10 without 3-5 leaves 0-3 and the tail
                // 5-10.
                TDocRange tail;
                tail.Start = r.End;
                tail.End = a.End;
                a.End = r.Start;
                // The reference a must not be used after this call, since the insertion may move
                // the buffer.
                InsertItem(GetCount(), tail);
            }
        }
    }
    Normalize();
}

void TCompoundFragment::AdjustForReplace(const TDocPosition& pos, Integer oldCount, Integer newCount) {
    if (oldCount == newCount) return;
    // A copy, since pos may be a place in this fragment that the loop moves.
    const TDocPosition at = pos;
    for (Integer i = GetCount() - 1; i >= 0; --i) {
        TDocRange& range = *GetItem(i);
        AdjustForReplaceAt(range.Start, at, oldCount, newCount);
        AdjustForReplaceAt(range.End, at, oldCount, newCount);
    }
    // Pulled-back ends can leave ranges empty or touching, for instance when a range lay inside
    // codes replaced by nothing.
    Normalize();
}

void TCompoundFragment::AdjustForDeleteInsert(const TDocRange& deleted, const TDocRange& inserted) {
    if (SameDocRanges(deleted, inserted)) return;
    // Copies: the ranges may lie in this fragment.
    const TDocRange d = deleted;
    const TDocRange ins = inserted;
    for (Integer i = GetCount() - 1; i >= 0; --i) {
        TDocRange& range = *GetItem(i);
        // Both ends go through the deletion first, because the inserted range is given in places
        // of the text after it. Deleting 3-4 and inserting 3-6 turns the range 2-5 into 2-4 and
        // then 2-7.
        AdjustForDelete(range.Start, d);
        AdjustForDelete(range.End, d);
        AdjustForInsert(range.Start, ins, false);
        AdjustForInsert(range.End, ins, true);
    }
}

bool IsPosInFragment(const TDocPosition& pos, const TCompoundFragment& fragment) {
    for (Integer i = fragment.GetCount() - 1; i >= 0; --i)
        if (IsPosInRange(pos, *fragment.GetItem(i))) return true;
    return false;
}

bool IsPosInFragmentInclusive(const TDocPosition& pos, const TCompoundFragment& fragment) {
    for (Integer i = fragment.GetCount() - 1; i >= 0; --i)
        if (IsPosInRangeInclusive(pos, *fragment.GetItem(i))) return true;
    return false;
}

TCompoundFragment* AcquireCompoundFragment() {
    TCompoundFragment* f = FragmentPool().Take();
    // A released fragment still holds its last user's ranges, so it is reset on the way out.
    f->Clear();
    f->pooled_ = false;
    return f;
}

void ReleaseCompoundFragment(TCompoundFragment* fragment) {
    // poolGone is tested first: once the pool is destroyed, even reading pooled_ would touch freed
    // memory.
    if (poolGone || fragment == nullptr || fragment->pooled_) return;
    fragment->pooled_ = true;
    FragmentPool().Put(fragment);
}

Integer CompoundFragmentPoolCount() { return FragmentPool().Count(); }

// Before any fragment was acquired, this call itself builds the pool and returns the starting
// size.
Integer CompoundFragmentPoolCapacity() { return FragmentPool().Capacity(); }
