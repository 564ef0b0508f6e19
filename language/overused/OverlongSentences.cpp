/*
 * Finds the nearest sentence with at least a given number of words, before or after the
 * selection's start or the caret. FindOverlongSentence turns that place into a boundary position,
 * then goes through the paragraphs away from it. ParagraphSentences cuts a paragraph into its
 * sentences, and the first one on the wanted side of the boundary that is long enough is returned
 * with its word count.
 */
#include "language/overused/OverlongSentences.h"

#include <algorithm>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "language/statistics/DocStatistics.h"

namespace {

// The sentences of the paragraph in order, blank ones left out.
std::vector<TDocRange> ParagraphSentences(TDoc& doc, Integer par) {
    std::vector<TDocRange> sentences;
    const Integer length = doc.GetParLength(par);
    TDocPosition at;
    MakeDocPosition(par, 0, at);
    Integer previous = -1;
    // The walk stops one short of the paragraph's length, so a length of 0 or 1 gives no
    // sentences.
    while (at.Offset < length - 1) {
        const TDocRange sentence = doc.GetSentenceAt(at);
        // A sentence must start after the one before it, or the walk would repeat itself; -1 lets
        // one at offset 0 pass.
        if (sentence.Start.Par != par || IsDocRangeEmpty(sentence) || sentence.Start.Offset <= previous) break;
        const WideString text = doc.GetRangeTextW(sentence, gtBlanks);
        if (std::any_of(text.begin(), text.end(), [](WideChar c) { return c > 32 && c != 0xA0; }))
            sentences.push_back(sentence);
        previous = sentence.Start.Offset;
        if (sentence.End.Par != par || sentence.End.Offset <= at.Offset) break;
        at = sentence.End;
    }
    return sentences;
}

}  // namespace

std::optional<TOverlongSentence> FindOverlongSentence(TDoc& doc, bool forward, Integer minWords) {
    const bool selected = doc.HasSelection();
    const TDocPosition anchor = selected ? doc.Selection->GetItem(0)->Start : doc.Caret;
    // Sentences starting at or after "from" (forward) or before it.
    TDocPosition from = anchor;
    const TDocRange current = doc.GetSentenceAt(anchor);
    if (current.Start.Par == anchor.Par && !IsDocRangeEmpty(current)) {
        const bool startsAtOrAfter = CompareDocPositions(current.Start, anchor) >= 0;
        // For a sentence from 10 to 40, a caret at 15 moves the boundary to 40, while a caret at
        // 10 leaves it there and the sentence is tested too. A selection starting at 10 gives 40,
        // so a selected sentence is not found again.
        if (!forward) from = current.Start;
        else if (selected || !startsAtOrAfter) from = current.End;
    }
    TDocRange scope;
    doc.GetTextAndNotesRange(scope);
    const Integer first = std::max(scope.Start.Par, 0);
    const Integer last = std::min(scope.End.Par, doc.ParCount() - 1);
    auto check = [&](const TDocRange& sentence) -> std::optional<TOverlongSentence> {
        const Integer words = CountRangeWords(doc, sentence);
        if (words >= minWords) return TOverlongSentence{sentence, words};
        return std::nullopt;
    };
    if (forward) {
        // A boundary outside the scope is clamped into it; a document without paragraphs has last
        // at -1 and runs neither loop.
        for (Integer par = std::max(from.Par, first); par <= last; ++par) {
            if (doc.IsParHidden(par)) continue;
            for (const TDocRange& s : ParagraphSentences(doc, par)) {
                if (CompareDocPositions(s.Start, from) < 0) continue;
                if (auto found = check(s)) return found;
            }
        }
    } else {
        for (Integer par = std::min(from.Par, last); par >= first; --par) {
            if (doc.IsParHidden(par)) continue;
            const std::vector<TDocRange> sentences = ParagraphSentences(doc, par);
            for (auto s = sentences.rbegin(); s != sentences.rend(); ++s) {
                if (CompareDocPositions(s->Start, from) >= 0) continue;
                if (auto found = check(*s)) return found;
            }
        }
    }
    return std::nullopt;
}
