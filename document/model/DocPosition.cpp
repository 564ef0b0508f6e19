/*
 * Compares, intersects and subtracts stretches of text, and scans code arrays for breaks. Order
 * comes from CompareDocPositions and equality from SamePlace, so ranges may span paragraphs
 * without any knowledge of their lengths. No state is kept: results go into the caller's structs,
 * and copying a whole position also carries its cached page and line.
 */
#include "document/model/DocPosition.h"

#include <cstring>

#include "document/model/ContentStream.h"

bool SamePlace(const TDocPosition& a, const TDocPosition& b) { return a.Par == b.Par && a.Offset == b.Offset; }

namespace {

bool HasCode(const Byte* codes, Integer count, Byte code) {
    // The count is tested first, since a negative one would turn into a huge size for memchr.
    return count > 0 && std::memchr(codes, code, static_cast<std::size_t>(count)) != nullptr;
}

}  // namespace

void MakeDocPosition(Integer par, Integer offset, TDocPosition& out) {
    out.Par = par;
    out.Offset = offset;
}

void MakeDocRange(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset, TDocRange& out) {
    MakeDocPosition(startPar, startOffset, out.Start);
    MakeDocPosition(endPar, endOffset, out.End);
}

int CompareDocPositions(const TDocPosition& a, const TDocPosition& b) {
    if (a.Par != b.Par) return a.Par < b.Par ? -1 : 1;
    if (a.Offset != b.Offset) return a.Offset < b.Offset ? -1 : 1;
    return 0;
}

bool IsDocRangeEmpty(const TDocRange& range) { return SamePlace(range.Start, range.End); }

bool SameDocRanges(const TDocRange& a, const TDocRange& b) {
    return SamePlace(a.Start, b.Start) && SamePlace(a.End, b.End);
}

void DocRangeFromLength(const TDocPosition& start, Integer count, TDocRange& out) {
    out.Start = start;
    out.End = start;
    // The end stays in the start's paragraph; the sum is not checked against its length.
    out.End.Offset += count;
}

bool IntersectDocRanges(TDocRange* out, const TDocRange& a, const TDocRange& b) {
    const TDocPosition start = CompareDocPositions(b.Start, a.Start) > 0 ? b.Start : a.Start;
    const TDocPosition end = CompareDocPositions(a.End, b.End) < 0 ? a.End : b.End;
    // For ranges that lie apart the result is reversed: 0 to 5 and 8 to 10 give 8 to 5, and false.
    if (out != nullptr) {
        out->Start = start;
        out->End = end;
    }
    return CompareDocPositions(start, end) < 0;
}

int DiffDocRanges(TDocRange& out1, TDocRange& out2, const TDocRange& a, const TDocRange& b) {
    // Copies first: the outs may be the inputs.
    const TDocRange ra = a;
    const TDocRange rb = b;
    const bool emptyA = IsDocRangeEmpty(ra);
    const bool emptyB = IsDocRangeEmpty(rb);
    if (emptyA && emptyB) return 0;
    if (emptyA || emptyB) {
        out1 = emptyA ? rb : ra;
        return 1;
    }

    // From here x is the range that starts first, b's on a tie.
    const bool bFirst = CompareDocPositions(rb.Start, ra.Start) <= 0;
    const TDocRange& x = bFirst ? rb : ra;
    const TDocRange& y = bFirst ? ra : rb;
    out1 = x;
    out2 = y;
    // Strictly before: touching ranges go on and come out whole from the last branch.
    if (CompareDocPositions(x.End, y.Start) < 0) return 2;

    const bool sameStart = SamePlace(x.Start, y.Start);
    const int ends = CompareDocPositions(x.End, y.End);
    if (sameStart) {
        // The outs already hold x and y here, so callers must go by the returned count.
        if (ends == 0) return 0;
        // What differs lies between the two ends: 2 to 5 and 2 to 9 give 5 to 9.
        out1.Start = ends > 0 ? y.End : x.End;
        out1.End = ends > 0 ? x.End : y.End;
        return 1;
    }
    out1.Start = x.Start;
    out1.End = y.Start;
    if (ends == 0) return 1;
    if (ends > 0) {
        // y lies inside x.
        out2.Start = y.End;
        out2.End = x.End;
    } else {
        // For 2 to 6 and 4 to 9, the parts are 2 to 4 and 6 to 9.
        out2.Start = x.End;
        out2.End = y.End;
    }
    return 2;
}

bool IsPosInRange(const TDocPosition& pos, const TDocRange& range) {
    return CompareDocPositions(range.Start, pos) <= 0 && CompareDocPositions(pos, range.End) < 0;
}

bool IsPosInRangeInclusive(const TDocPosition& pos, const TDocRange& range) {
    return CompareDocPositions(range.Start, pos) <= 0 && CompareDocPositions(pos, range.End) <= 0;
}

bool HasLineOrPageBreak(const Byte* codes, Integer count) {
    for (Integer i = 0; i < count; ++i) {
        const Byte code = codes[i];
        if (code == ccColumnBreak || code == ccLineBreak || code == ccPageBreak) return true;
    }
    return false;
}

bool HasPageColumnOrSectionBreak(const Byte* codes, Integer count) {
    return HasCode(codes, count, ccPageBreak) || HasCode(codes, count, ccColumnBreak) ||
           HasCode(codes, count, ccSectionBreak);
}
