#pragma once
// TFindMatcher: runs the compiled find pattern (FindToken) with a format
// pattern over a document's paragraphs and returns the next match after or
// before a position.
//
// Matching is backtracking by continuation: each token, on success, calls
// the rest of the pattern with the position it reached and tries its next
// alternative (one repetition more or less) only when the rest failed. A
// greedy token tries its longest repetition first, a lazy one its
// shortest. Repetitions of single-position tokens are tried in a loop, so
// a long run of text costs no stack; repeated groups nest one call per
// repetition, bounded by MaxGroupNesting.
//
// The matcher reads the document's find scope (TDoc::FindScope and
// FindScopeMode) and writes the last whole match (TDoc::LastWholeMatch);
// it holds no state between scans besides what the tokens record.

#include <functional>

#include "document/model/DocPosition.h"
#include "find/FindFormat.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TPar;
class TToken;

// The result of one scan.
struct TMatchResult {
    bool Found = false;
    // The found part: the match without its leading and trailing context.
    TDocPosition Start;
    TDocPosition End;
    // Where the scan stopped (the found end when found).
    TDocPosition Stop;
};

class TFindMatcher {
public:
    // options: fo* bits; format: the find format pattern; cancel, when
    // given, is read before every step and stops the scan when set; poll,
    // when given, runs before each position is tried (a search the user
    // waits for processes pending messages there now and then, so that
    // Esc can set the cancel flag).
    TFindMatcher(TDoc& doc, Byte options, const TFindFormat& format, const bool* cancel = nullptr,
                 std::function<void()> poll = {});

    // Scans from position in the options' direction for the next match of
    // FindToken; position becomes the stop position. A forward scan stops
    // at the next paragraph boundary after the tick count deadline (0:
    // none); with showProgress the status bar's progress moves by one per
    // paragraph from progressBase. origin: where the user's search started
    // (a backward match never reaches it).
    bool FindMatch(TDocPosition& position, TMatchResult& result, Cardinal deadline = 0, Integer progressBase = 0,
                   bool showProgress = false, const TDocPosition* origin = nullptr);
    // One attempt of the whole pattern from position; on success the
    // tokens hold their matches (FindToken's own is the whole match).
    bool MatchToken(TToken& token, const TDocPosition& position);

    // Deeper nesting of repeated groups fails the attempt.
    static constexpr Integer MaxGroupNesting = 1000;

private:
    template <class Sig>
    class TFunctionRef;
    using TCont = TFunctionRef<bool(const TDocPosition&)>;

    bool MatchItems(TToken& seq, std::size_t k, const TDocPosition& pos, bool inContext, Integer depth,
                    const TCont& cont);
    bool MatchRepeat(TToken& item, Integer count, const TDocPosition& pos, bool inContext, Integer depth,
                     const TCont& cont);
    bool MatchSingleRepeat(TToken& item, const TDocPosition& pos, bool inContext, bool firstItem,
                           const TCont& cont);
    bool MatchSingle(TToken& token, TDocPosition pos, bool inContext, TDocPosition& after);
    bool MatchBackReference(const TToken& token, const TDocPosition& pos, bool inContext, TDocPosition& after);
    bool CharMatches(Word pattern, WideChar c, bool exact, Integer par, Integer offset) const;
    bool SetMatches(const TToken& set, WideChar c, Integer par, Integer offset) const;
    bool FitsFormats(const TPar& par, Integer offset) const;
    bool IsDelimiter(const TPar& par, Integer offset) const;
    bool IsWordStartAt(const TDocPosition& pos) const;
    bool IsWordEndAt(const TDocPosition& pos) const;
    // Moves a position at or past its paragraph's end to the next
    // paragraph when the match may go on there; false when it may not go
    // on at all.
    bool Advance(TDocPosition& pos) const;
    bool InScope(const TDocPosition& pos) const;
    Integer ParLength(Integer par) const;
    // The paragraph's UTF-16 copy (one unit per character) and its length.
    const WideChar* ParText(Integer par) const;
    Integer ParTextLength(Integer par) const;

    TDoc& doc_;
    Byte options_;
    bool exact_;
    bool backward_;
    const bool* cancel_;
    std::function<void()> poll_;
    TCharFormat charPattern_;
    bool charPatternSet_ = false;
    TParFormat parPattern_;
    bool parPatternSet_ = false;
    // The attempt under way.
    TDocPosition attemptStart_;
    TDocPosition origin_;
    bool hasOrigin_ = false;
    TDocPosition textEnd_;
    Integer groupNesting_ = 0;
};
