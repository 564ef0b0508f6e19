// The find matcher: backtracking over the token tree, the character and
// format tests, and the scan that tries one start position after another.

#include "find/FindMatcher.h"

#include <unicode/uchar.h>

#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "find/DocSearchState.h"
#include "find/SearchPattern.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/text/CharClasses.h"
#include "platform/sys/Ticks.h"
#include "platform/text/Locale.h"

// A non-owning reference to a callable: continuations are passed down the
// recursion without allocating.
template <class R, class... A>
class TFindMatcher::TFunctionRef<R(A...)> {
public:
    // Only the callable's address is stored, so it must be a named object that outlives every call
    // through the reference. That is why the matching methods put each lambda in a local before
    // wrapping it.
    template <class F>
    explicit TFunctionRef(F& f)
        : object_(&f), call_([](void* o, A... a) -> R { return (*static_cast<F*>(o))(a...); }) {}
    R operator()(A... a) const { return call_(object_, a...); }

private:
    void* object_;
    R (*call_)(void*, A...);
};

namespace {

constexpr Integer HighlightNone = static_cast<Integer>(0xFF000000u);
constexpr Integer HighlightAny = static_cast<Integer>(0xFE000000u);

bool InList(WideChar c, std::initializer_list<WideChar> list) {
    for (WideChar w : list)
        if (w == c) return true;
    return false;
}

// The character without its case and diacritics, for comparisons that
// ignore both. Cached per code unit.
WideChar Fold(WideChar c) {
    // Codes below 32 stand for themselves and bypass the cache, where 0 marks an entry not yet
    // worked out.
    if (c < 32) return c;
    static std::vector<WideChar> cache(65536, 0);
    WideChar& entry = cache[c];
    if (entry == 0) {
        const UChar32 lower = u_tolower(UChar32(qrv::DecomposedBase(c)));
        // A lower-case form above 0xFFFF does not fit a WideChar, so such a character folds to
        // itself.
        entry = lower <= 0xFFFF ? WideChar(lower) : c;
    }
    return entry;
}

bool SameWithoutCase(WideChar a, WideChar b) { return a == b || Fold(a) == Fold(b); }

}  // namespace

// The document and the cancel flag are held by reference and pointer and must outlive the matcher.
// A null cancel or an empty poll simply switches that check off.
TFindMatcher::TFindMatcher(TDoc& doc, Byte options, const TFindFormat& format, const bool* cancel,
                           std::function<void()> poll)
    : doc_(doc),
      options_(options),
      exact_((options & foExactMatch) != 0),
      backward_((options & foBackward) != 0),
      cancel_(cancel),
      poll_(std::move(poll)),
      charPattern_(format.CharPattern),
      parPattern_(format.ParPattern) {
    charPatternSet_ = format.HasCharPart();
    // The style is looked for by its index in this document.
    parPattern_[psStyle] = format.StyleName.empty() ? UndefinedAttr : doc.Styles->IndexOfDisplayName(format.StyleName);
    // Worked out from the adjusted slots instead of HasParPart, because the style name has just
    // replaced whatever psStyle held and may be the only paragraph condition.
    for (Integer v : parPattern_.Slot)
        if (v != UndefinedAttr) parPatternSet_ = true;
    TDocRange bounds;
    doc.GetTextAndNotesRange(bounds);
    textEnd_ = bounds.End;
}

Integer TFindMatcher::ParLength(Integer par) const { return doc_.Par(par)->Codes.Size(); }

// Counts characters of the Unicode text, while ParLength counts codes. The same offset indexes
// both, so code that reads the text checks this length as well.
Integer TFindMatcher::ParTextLength(Integer par) const {
    TPar* p = doc_.Par(par);
    p->BuildUnicodeText();
    return p->UnicodeText->Size() / Integer(sizeof(WideChar));
}

const WideChar* TFindMatcher::ParText(Integer par) const {
    TPar* p = doc_.Par(par);
    p->BuildUnicodeText();
    return reinterpret_cast<const WideChar*>(p->UnicodeText->Data());
}

// Collapsed blocks force the FindScope test even when the whole document is searched. The test is
// inclusive, so a match may end exactly on the scope's border.
bool TFindMatcher::InScope(const TDocPosition& pos) const {
    if (GetFindScopeMode(doc_) == smWholeDocument && doc_.CollapsedBlocks.empty()) return true;
    return IsPosInFragmentInclusive(pos, *doc_.FindScope);
}

// Makes pos a place where a character can be read: with a paragraph of length 5, 3:5 becomes 4:0.
// It fails beyond the last text paragraph or where the story differs from the one the attempt
// began in.
bool TFindMatcher::Advance(TDocPosition& pos) const {
    if (pos.Offset >= ParLength(pos.Par)) {
        const Integer next = pos.Par + 1;
        if (next >= doc_.ParCount() || next > textEnd_.Par) return false;
        if (doc_.GetStoryOfPar(next) != doc_.GetStoryOfPar(attemptStart_.Par)) return false;
        MakeDocPosition(next, 0, pos);
    }
    // In a backward search with an origin, matching may not read at or beyond it, so the same text
    // is not found again. pos may have moved even when the result is false, so callers pass a
    // copy.
    return !(backward_ && hasOrigin_ && CompareDocPositions(pos, origin_) >= 0);
}

// Offsets outside the paragraph count as delimiters, so words end at its edges and callers can ask
// about a neighbour without a range check.
bool TFindMatcher::IsDelimiter(const TPar& par, Integer offset) const {
    if (offset < 0 || offset >= par.Codes.Size()) return true;
    const Byte c = par.Codes.Data()[offset];
    if (SeparatorChars[c]) return true;
    // Only apostrophes depend on the language.
    return IsQuotationChar(c) && par.IsWordDelimiterAt(c, offset);
}

// Looks at the characters on both sides of pos. In "the cat" offset 4 is a word start, and offset
// 3 is a word end for IsWordEndAt.
bool TFindMatcher::IsWordStartAt(const TDocPosition& pos) const {
    const TPar& par = *doc_.Par(pos.Par);
    return (pos.Offset == 0 || IsDelimiter(par, pos.Offset - 1)) && pos.Offset < par.Codes.Size() &&
           !IsDelimiter(par, pos.Offset);
}

bool TFindMatcher::IsWordEndAt(const TDocPosition& pos) const {
    const TPar& par = *doc_.Par(pos.Par);
    return pos.Offset >= 1 && !IsDelimiter(par, pos.Offset - 1) && IsDelimiter(par, pos.Offset);
}

// Each slot that is set in the patterns must agree; the first that differs rejects the character.
// With neither pattern set the answer is true at no cost.
bool TFindMatcher::FitsFormats(const TPar& par, Integer offset) const {
    if (parPatternSet_) {
        for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
            const Integer want = parPattern_[slot];
            if (want == UndefinedAttr) continue;
            const Integer have = par.Format[slot];
            // Indents are compared after conversion to hundredths of the measuring unit, so twip
            // values that round to the same figure count as equal.
            const bool indent = slot == psFirstIndent || slot == psLeftIndent || slot == psRightIndent;
            if (indent ? TwipsToUnitHundredths(have) != TwipsToUnitHundredths(want) : have != want) return false;
        }
    }
    if (charPatternSet_) {
        TCharFormat format;
        doc_.GetCharFormat(&par, offset + 1, format);
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            const Integer want = charPattern_[slot];
            if (want == UndefinedAttr) continue;
            const Integer have = format[slot];
            // Fonts are compared by id, so two different indices with the same id still match.
            if (slot == csFont) {
                if (qrv::FontIdOfIndex(have) != qrv::FontIdOfIndex(want)) return false;
            } else if (slot == csHighlight && want == HighlightAny) {
                if (have == HighlightNone) return false;
            } else if (have != want) {
                return false;
            }
        }
    }
    return true;
}

// Special codes are decided first, whatever exact says. par and offset serve just the note marks,
// which need to know where the character stands.
bool TFindMatcher::CharMatches(Word pattern, WideChar c, bool exact, Integer par, Integer offset) const {
    switch (pattern) {
        case fcAnyChar: return true;
        case fcAnyDigit: return c >= '0' && c <= '9';
        case fcAnyLetter: return c >= 32 && u_isalpha(UChar32(c));
        // A character is upper case if lowering changes it, and lower case if raising does, so
        // digits and caseless scripts match neither.
        case fcAnyUpper: return c >= 32 && u_tolower(UChar32(c)) != UChar32(c);
        case fcAnyLower: return c >= 32 && u_toupper(UChar32(c)) != UChar32(c);
        case fcFootnoteMark:
        case fcEndnoteMark: {
            if (c != fcNoteMark) return false;
            // Inside the notes themselves the story alone decides which kind the mark is.
            const Integer story = doc_.GetStoryOfPar(par);
            const bool footnote = pattern == fcFootnoteMark;
            if (story == stFootnotes) return footnote;
            if (story == stEndnotes) return !footnote;
            // Elsewhere the mark's note tells; a mark without one counts
            // for both.
            for (Integer at : {offset, offset + 1}) {
                TDocPosition p;
                MakeDocPosition(par, at, p);
                const TField* mark = doc_.FindInnermostField(p, nullptr, nullptr, AnyFieldType, fkNoteReference);
                if (mark) return !mark->Note || (mark->Note->NoteKind == nkEndnote) != footnote;
            }
            return true;
        }
        default: break;
    }
    if (exact) return c == pattern;
    static const std::initializer_list<WideChar> spaces = {32, 11, 19, 18, 20, 160, 8194, 8195, 8197};
    static const std::initializer_list<WideChar> dashes = {45, 12, 14, 13, 173, 8208, 8211, 8212, 8213, 8209};
    static const std::initializer_list<WideChar> quotes = {34, 171, 187, 8220, 8221, 8222};
    static const std::initializer_list<WideChar> apostrophes = {39, 96, 8216, 8217};
    // Members of one group stand for each other: pattern 39 finds 8217, and 45 finds 8211. A
    // pattern code in a group is settled there and never reaches the case comparison.
    for (const auto* group : {&spaces, &dashes, &quotes, &apostrophes})
        if (InList(WideChar(pattern), *group)) return InList(c, *group);
    return SameWithoutCase(WideChar(pattern), c);
}

bool TFindMatcher::SetMatches(const TToken& set, WideChar c, Integer par, Integer offset) const {
    bool hit = false;
    for (std::size_t i = set.Ranges.size(); i-- > 0 && !hit;) {
        // A range packs its first code in the low word and its last in the high word: 0x00630061
        // runs from 0x61 to 0x63. Equal ends mean a single code, which may be a special one such
        // as fcAnyDigit.
        const Word from = Word(set.Ranges[i] & 0xFFFF), to = Word(set.Ranges[i] >> 16);
        const bool exact = exact_ || set.RangeExact[i];
        if (from == to) {
            hit = CharMatches(from, c, exact, par, offset);
        } else if (c >= from && c <= to) {
            hit = true;
        } else if (!exact) {
            // Every code of a small range is compared; of a large one the
            // character's case forms and base letter.
            if (to - from <= 512) {
                // For the range a to c and the character B, the second code, b, matches through
                // folding. The counter is an Integer so that a range ending at 0xFFFF still ends
                // the loop.
                for (Integer code = from; code <= to && !hit; ++code) hit = CharMatches(Word(code), c, false, par, offset);
            } else {
                for (UChar32 v : {u_tolower(UChar32(c)), u_toupper(UChar32(c)), UChar32(qrv::DecomposedBase(c))})
                    hit = hit || (v >= from && v <= to);
            }
        }
    }
    // Negation comes after the loose comparison, so without exact matching a set excluding a to c
    // refuses B too.
    return set.Kind == tkNegatedSet ? !hit : hit;
}

// Tries the token once at pos and, on success, puts the place to go on from in after. Boundary
// tokens use no text: after is then pos itself, past any skipped hyphens.
bool TFindMatcher::MatchSingle(TToken& token, TDocPosition pos, bool inContext, TDocPosition& after) {
    const TPar& par = *doc_.Par(pos.Par);
    const Integer length = par.Codes.Size();
    const Byte* codes = par.Codes.Data();
    if (SkipOptionalHyphens)
        while (pos.Offset < length && codes[pos.Offset] == ccOptionalHyphen) ++pos.Offset;
    const Byte code = pos.Offset < length ? codes[pos.Offset] : 0;
    // Cell and row ends stop a match, so it stays within one cell; a word end is let through
    // because a word may finish right before the mark.
    if ((code == ccCellEnd || code == ccRowEnd) && token.Kind != tkWordEnd) return false;
    // A match never runs from outside a table into it.
    if (pos.Offset == 0 && pos.Par > attemptStart_.Par && doc_.Par(attemptStart_.Par)->Format[psTableLevel] == 0 &&
        par.Format[psTableLevel] > 0)
        return false;
    switch (token.Kind) {
        case tkChar:
        case tkSet:
        case tkNegatedSet: {
            if (pos.Offset >= length || pos.Offset >= ParTextLength(pos.Par)) return false;
            // Formats are required of the match proper, not of the context around it.
            if (!inContext && !FitsFormats(par, pos.Offset)) return false;
            const WideChar c = ParText(pos.Par)[pos.Offset];
            const bool hit = token.Kind == tkChar
                                 ? CharMatches(token.Code, c, exact_ || token.FromCaretCode, pos.Par, pos.Offset)
                                 : SetMatches(token, c, pos.Par, pos.Offset);
            if (!hit) return false;
            MakeDocPosition(pos.Par, pos.Offset + 1, after);
            return InScope(after);
        }
        case tkBackReference: return MatchBackReference(token, pos, inContext, after);
        case tkWordStart: after = pos; return IsWordStartAt(pos);
        case tkWordEnd: after = pos; return IsWordEndAt(pos);
        case tkParStart: after = pos; return pos.Offset == 0;
        default: return false;
    }
}

// Compares the text at pos with what the group matched earlier in this attempt. A group that is
// unmatched or empty succeeds and uses no text.
bool TFindMatcher::MatchBackReference(const TToken& token, const TDocPosition& pos, bool inContext,
                                      TDocPosition& after) {
    const TToken* group = token.GroupNumber < 0 ? &FindToken : FindToken.Groups[std::size_t(token.GroupNumber)];
    after = pos;
    if (!group->Matched || CompareDocPositions(group->MatchStart, group->MatchEnd) >= 0) return true;
    // Boundaries at the group's start hold at the new start too.
    for (const auto& item : group->Items) {
        if (!item->IsBoundary()) break;
        if (item->Kind == tkWordStart && !IsWordStartAt(pos)) return false;
        if (item->Kind == tkWordEnd && !IsWordEndAt(pos)) return false;
        if (item->Kind == tkParStart && pos.Offset != 0) return false;
    }
    // Both texts are walked together; they must cross paragraph ends at
    // the same places.
    TDocPosition from = group->MatchStart, to = pos;
    const Integer story = doc_.GetStoryOfPar(pos.Par);
    while (CompareDocPositions(from, group->MatchEnd) < 0) {
        const bool fromAtEnd = from.Offset >= ParLength(from.Par);
        const bool toAtEnd = to.Offset >= ParLength(to.Par);
        if (fromAtEnd != toAtEnd) return false;
        if (fromAtEnd) {
            MakeDocPosition(from.Par + 1, 0, from);
            // The copy may not run out of the document or into another story.
            if (to.Par + 1 >= doc_.ParCount() || doc_.GetStoryOfPar(to.Par + 1) != story) return false;
            MakeDocPosition(to.Par + 1, 0, to);
            continue;
        }
        if (from.Offset >= ParTextLength(from.Par) || to.Offset >= ParTextLength(to.Par)) return false;
        const WideChar a = ParText(from.Par)[from.Offset];
        const WideChar b = ParText(to.Par)[to.Offset];
        // Loose comparison here ignores case and diacritics but does not use the dash, quote and
        // space groups of CharMatches.
        if (exact_ ? a != b : !SameWithoutCase(a, b)) return false;
        if (!inContext && !FitsFormats(*doc_.Par(to.Par), to.Offset)) return false;
        ++from.Offset;
        ++to.Offset;
    }
    if (!group->Items.empty() && group->Items.back()->Kind == tkWordEnd && !IsWordEndAt(to)) return false;
    if (!InScope(to)) return false;
    after = to;
    return true;
}

// Repeats a token that is not a group, and hands each permitted end to cont until one lets the
// rest of the pattern match. This is a loop, so long runs do not deepen the recursion.
bool TFindMatcher::MatchSingleRepeat(TToken& item, const TDocPosition& pos, bool inContext, bool firstItem,
                                     const TCont& cont) {
    Integer maximum = item.Maximum;
    // A leading "*" or "?@" never stretches back to where the attempt
    // began: it takes one character there at most.
    if (firstItem && item.Kind == tkChar && item.Code == fcAnyChar && maximum == NoRepeatLimit && !FormatOnlySearch)
        maximum = 1;
    // Works on copies, so p stays at the last good end when a step fails.
    auto step = [&](TDocPosition& p) {
        TDocPosition q = p;
        if (!Advance(q)) return false;
        TDocPosition next;
        if (!MatchSingle(item, q, inContext, next)) return false;
        p = next;
        return true;
    };
    if (item.Greedy) {
        // ends[j] is the place after j repetitions, with ends[0] the start. For three matching
        // characters and Minimum 1, cont is tried with j = 3, 2 and 1, longest first.
        std::vector<TDocPosition> ends{pos};
        TDocPosition p = pos;
        while (Integer(ends.size()) - 1 < maximum && step(p)) {
            ends.push_back(p);
            // A boundary does not move the position, so repeating it would add the same end again
            // without limit.
            if (item.IsBoundary()) break;
        }
        for (Integer j = Integer(ends.size()) - 1; j >= item.Minimum; --j)
            if (cont(ends[std::size_t(j)])) return true;
        return false;
    }
    TDocPosition p = pos;
    for (Integer count = 0;; ++count) {
        // The lazy form asks cont first and takes one more character only when the rest of the
        // pattern fails.
        if (count >= item.Minimum && cont(p)) return true;
        if (count >= maximum || !step(p)) return false;
    }
}

// Matches a group that has been repeated count times so far. It calls MatchItems for one more
// repetition, whose continuation comes back here with count + 1, so repetitions nest on the stack.
// groupNesting_ bounds that depth; at the limit this path fails instead of recursing on.
bool TFindMatcher::MatchRepeat(TToken& item, Integer count, const TDocPosition& pos, bool inContext, Integer depth,
                               const TCont& cont) {
    if (groupNesting_ >= MaxGroupNesting) return false;
    ++groupNesting_;
    const TDocPosition start = pos;
    auto again = [&](const TDocPosition& end) {
        // An empty repetition adds nothing: the minimum is then met at once,
        // and no more repetitions are tried.
        if (CompareDocPositions(end, start) == 0) return count + 1 >= item.Minimum ? false : MatchRepeat(item, item.Minimum, end, inContext, depth, cont);
        return MatchRepeat(item, count + 1, end, inContext, depth, cont);
    };
    const TCont next(again);
    bool ok = false;
    if (item.Greedy) {
        // Greedy tries another repetition before going on with the rest, lazy the other way round.
        // Either way both choices are open until one succeeds.
        ok = (count < item.Maximum && MatchItems(item, 0, pos, inContext, depth + 1, next)) ||
             (count >= item.Minimum && cont(pos));
    } else {
        ok = (count >= item.Minimum && cont(pos)) ||
             (count < item.Maximum && MatchItems(item, 0, pos, inContext, depth + 1, next));
    }
    --groupNesting_;
    return ok;
}

// Matches the items from k on and then cont. True means that the whole remainder of the pattern
// has matched; false sends the caller back to its next alternative.
bool TFindMatcher::MatchItems(TToken& seq, std::size_t k, const TDocPosition& pos, bool inContext, Integer depth,
                              const TCont& cont) {
    if (cancel_ && *cancel_) return false;
    if (k == seq.Items.size()) return cont(pos);
    TToken& item = *seq.Items[k];
    if (depth == 0) {
        // Bars are item indexes at the top level. With six items, FirstBar 2 and SecondBar 4,
        // items 2 and 3 are the match proper and the others context. Deeper levels inherit the
        // value from the group that holds them.
        inContext = (seq.FirstBar != NoBar && Integer(k) < seq.FirstBar) ||
                    (seq.SecondBar != NoBar && Integer(k) >= seq.SecondBar);
    }
    TDocPosition start = pos;
    // Moving over a paragraph end before the item is tried makes its MatchStart the place of its
    // first character, not the end of the paragraph before.
    const bool canGo = Advance(start);
    if (!canGo) start = pos;
    auto done = [&](const TDocPosition& end) {
        // Recorded before the later items run, because a back reference among them reads it. A
        // further alternative overwrites it.
        item.Matched = true;
        item.MatchStart = start;
        item.MatchEnd = end;
        return MatchItems(seq, k + 1, end, inContext, depth, cont);
    };
    const TCont rest(done);
    // With no text left, an item can only match empty, which its minimum must allow.
    if (!canGo) return item.Minimum == 0 && done(pos);
    if (item.Kind != tkSequence) return MatchSingleRepeat(item, start, inContext, depth == 0 && k == 0, rest);
    // A group's match runs from its first repetition's start to its last
    // repetition's end; an unmatched group counts as empty where it stands.
    auto groupDone = [&](const TDocPosition& end) {
        // A group inside a repeated group may still hold its match from the previous repetition.
        // It is put back when the rest fails, so that other alternatives and their back references
        // do not see the abandoned one.
        const bool matched = item.Matched;
        const TDocPosition s = item.MatchStart, e = item.MatchEnd;
        if (!done(end)) {
            item.Matched = matched;
            item.MatchStart = s;
            item.MatchEnd = e;
            return false;
        }
        return true;
    };
    const TCont groupRest(groupDone);
    return MatchRepeat(item, 0, start, inContext, depth, groupRest);
}

// Makes one attempt at one position. The story and table checks refer to attemptStart_, so it is
// set before any item is tried.
bool TFindMatcher::MatchToken(TToken& token, const TDocPosition& position) {
    attemptStart_ = position;
    groupNesting_ = 0;
    token.Reset();
    auto whole = [&](const TDocPosition& end) {
        // A match is never empty.
        const TDocPosition& begin = token.Items.front()->MatchStart;
        if (CompareDocPositions(begin, end) >= 0) return false;
        token.Matched = true;
        token.MatchStart = begin;
        token.MatchEnd = end;
        return true;
    };
    const TCont finish(whole);
    // The test for no items comes first: MatchItems would otherwise call whole at once, which
    // reads the front item.
    return !token.Items.empty() && MatchItems(token, 0, position, false, 0, finish);
}

// Tries position after position until a match, the scope's end, a cancel or the deadline. Backward
// only changes the order of the start positions; each attempt still reads forward. position
// returns as result.Stop, from which a later call can go on.
bool TFindMatcher::FindMatch(TDocPosition& position, TMatchResult& result, Cardinal deadline, Integer progressBase,
                             bool showProgress, const TDocPosition* origin) {
    result = TMatchResult{};
    hasOrigin_ = origin != nullptr;
    if (origin) origin_ = *origin;
    TDocRange extent;
    doc_.FindScope->GetExtent(extent);
    TDocPosition pos = position;
    while (pos.Par >= 0 && pos.Par < doc_.ParCount()) {
        if (backward_ ? pos.Par < extent.Start.Par : pos.Par > extent.End.Par) break;
        if (poll_) poll_();
        if (cancel_ && *cancel_) break;
        // Stepping back into an empty paragraph gives offset -1; no attempt is made there and the
        // next step goes to the paragraph before.
        if (pos.Offset >= 0 && MatchToken(FindToken, pos) && InScope(FindToken.MatchStart) &&
            InScope(FindToken.MatchEnd)) {
            const auto& items = FindToken.Items;
            const Integer n = Integer(items.size());
            TDocPosition start = FindToken.MatchStart, end = FindToken.MatchEnd;
            // Cuts the context off. With bars 2 and 4 the result runs from the start of item 2 to
            // the end of item 3. A first bar after the last item leaves nothing, and the test
            // below rejects that.
            if (FindToken.FirstBar != NoBar && FindToken.FirstBar > 0)
                start = FindToken.FirstBar >= n ? FindToken.MatchEnd : items[std::size_t(FindToken.FirstBar)]->MatchStart;
            if (FindToken.SecondBar != NoBar) end = items[std::size_t(FindToken.SecondBar - 1)]->MatchEnd;
            // Matching steps over optional hyphens, so they can end up at the edges of the result;
            // they are trimmed from both ends.
            if (SkipOptionalHyphens) {
                const Byte* sc = doc_.Par(start.Par)->Codes.Data();
                while (CompareDocPositions(start, end) < 0 && start.Offset < ParLength(start.Par) &&
                       sc[start.Offset] == ccOptionalHyphen)
                    ++start.Offset;
                const Byte* ec = doc_.Par(end.Par)->Codes.Data();
                while (CompareDocPositions(start, end) < 0 && end.Offset > 0 && ec[end.Offset - 1] == ccOptionalHyphen)
                    --end.Offset;
                // An end at offset 0 is moved to the end of the paragraph before, so the result
                // does not reach into a paragraph of which it holds nothing.
                if (end.Offset == 0 && end.Par > start.Par) MakeDocPosition(end.Par - 1, ParLength(end.Par - 1), end);
            }
            if (CompareDocPositions(start, end) < 0) {
                result.Found = true;
                result.Start = start;
                result.End = end;
                // Keeps the extent with context, which the trimmed result no longer shows.
                TDocRange& last = LastWholeMatchOf(doc_);
                last.Start = FindToken.MatchStart;
                last.End = FindToken.MatchEnd;
                break;
            }
        }
        if (backward_) {
            if (pos.Offset > 0) {
                --pos.Offset;
            } else {
                --pos.Par;
                // Goes on at the last code of the paragraph before: from 3:0 to 2:4 when paragraph
                // 2 has length 5.
                if (pos.Par >= 0) pos.Offset = ParLength(pos.Par) - 1;
            }
        } else if (pos.Offset >= ParLength(pos.Par)) {
            MakeDocPosition(pos.Par + 1, 0, pos);
            if (showProgress) doc_.SetProgressPosition(progressBase + pos.Par - extent.Start.Par);
            // Subtracting before the sign test survives the tick counter's wrap: deadline
            // 0xFFFFFFF0 and a count of 0x10 differ by 32, which is past. A deadline of 0 means
            // none. The check comes after the move, so position is left at the start of a
            // paragraph not yet tried.
            if (deadline != 0 && Integer(GetTickCount() - deadline) > 0) break;
        } else {
            ++pos.Offset;
        }
    }
    result.Stop = result.Found ? result.End : pos;
    position = result.Stop;
    return result.Found;
}
