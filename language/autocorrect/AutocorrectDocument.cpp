#include "language/autocorrect/AutocorrectDocument.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/text/CharClasses.h"
#include "language/autocorrect/AutocorrectEngine.h"

namespace {

// The rules of the two passes over a paragraph: the words first, then the
// quotes and the paragraph as a whole.
constexpr Integer WordRules[] = {0, 1, 3, 8, 9, 10, 12};
constexpr Integer ParagraphRules[] = {4, 5, 6, 7, 16};
// A paragraph typed as a list item, tried first in the second pass.
constexpr Integer ListRule = 11;
constexpr Integer RuleCount = 17;

// Whether the character before the offset ends a word: a separator, an
// apostrophe or the paragraph's mark.
bool FollowsSeparator(const TDoc& doc, Integer par, Integer offset) {
    const TMemory& codes = doc.Par(par)->Codes;
    if (offset <= 0 || offset > codes.Size()) return false;
    const Byte code = codes.Data()[offset - 1];
    if (code == ccWideChar) return TAutocorrectEngine::TriggersCorrection(doc.GetCharW(par, offset - 1));
    return code == '\'' || SeparatorChars[code] != 0;
}

// The rules of the words' pass that may run at an examined offset: at the
// paragraph's first two offsets only a replacement, and after a run of
// separators (no word ends before the last one, "(c)") only a replacement,
// and a link where an address ends just before the last one.
LongWord WordRulesAt(const TDoc& doc, Integer par, Integer k, LongWord passRules) {
    constexpr LongWord ReplaceOnly = 0x001;
    constexpr LongWord Link = 0x400;
    if (k <= 2) return passRules & ReplaceOnly;
    if (!FollowsSeparator(doc, par, k - 1)) return passRules;
    const TTextPart url = doc.GetUrlAt(TDocPosition{par, k - 1});
    const bool addressEnds = url.Length > 0 && url.Start + url.Length == k - 1;
    return passRules & (addressEnds ? ReplaceOnly | Link : ReplaceOnly);
}

// The offsets examined go from word to word and over every separator
// between them, but an address is one word: the offset at which the one
// starting at k ends, else k.
Integer SkipAddress(const TDoc& doc, Integer par, Integer k) {
    if (k >= doc.GetParLength(par) - 1) return k;
    const TTextPart url = doc.GetUrlAt(TDocPosition{par, k});
    return url.Length > 0 && url.Start == k ? url.Start + url.Length : k;
}

LongWord MaskOf(const Integer* rules, std::size_t count) {
    LongWord mask = 0;
    for (std::size_t r = 0; r < count; ++r) mask |= LongWord{1} << rules[r];
    return mask;
}

// The command's progress in the main window's status bar, paragraph by
// paragraph (nothing without a main window).
class TRunProgress {
public:
    explicit TRunProgress(Integer paragraphs) : status_(GetProgramStatus()) {
        if (status_) status_->BeginProgress(paragraphs, AnsiString("Performing ") + OperationNames[AutocorrectOperationKind] + " ...");
    }
    ~TRunProgress() {
        if (status_) status_->EndProgress(true);
    }
    TRunProgress(const TRunProgress&) = delete;
    TRunProgress& operator=(const TRunProgress&) = delete;
    void Step(Integer done) {
        if (status_) status_->SetProgressPosition(done);
    }

private:
    IProgramStatus* status_;
};

// The paragraphs the command goes through: those of the selection, else
// the main text from the caret's paragraph to its end and then from its
// start.
std::vector<Integer> ParagraphsToCorrect(TDoc& doc) {
    std::vector<Integer> pars;
    if (doc.HasSelection()) {
        for (Integer n = 0; n < doc.Selection->GetCount(); ++n) {
            const TDocRange& range = *doc.Selection->GetItem(n);
            for (Integer p = range.Start.Par; p <= range.End.Par; ++p)
                if (std::find(pars.begin(), pars.end(), p) == pars.end()) pars.push_back(p);
        }
        std::sort(pars.begin(), pars.end());
        return pars;
    }
    const Integer first = doc.GetStoryFirstPar(stMain);
    const Integer last = doc.GetStoryLastPar(stMain);
    const Integer from = std::clamp(doc.Caret.Par, first, last);
    for (Integer p = from; p <= last; ++p) pars.push_back(p);
    for (Integer p = first; p < from; ++p) pars.push_back(p);
    return pars;
}

}  // namespace

TAutocorrectRunResult AutocorrectDocument(TDoc& doc, Word optionBits, const TAutocorrectConfirm& confirm,
                                          const std::function<const TAutoList*(bool numbered)>& defaultList,
                                          const std::function<bool()>& betweenParagraphs) {
    TAutocorrectRunResult result;
    const std::vector<Integer> pars = ParagraphsToCorrect(doc);
    doc.Deselect(slNoUIUpdate);
    TAutocorrectEngine engine(doc, optionBits);
    engine.DefaultList = defaultList;
    // Per rule: 0 ask, 1 accept all, 2 reject all; per replaced text the
    // same for the replacements.
    std::array<int, RuleCount> ruleAnswers{};
    std::map<WideString, int> replacementAnswers;
    bool acceptEverything = false;
    // Runs the rule at the offset and puts its change to the user; false
    // when the run is cancelled.
    auto consider = [&](Integer rule, Integer par, Integer& k) {
        if (ruleAnswers[static_cast<std::size_t>(rule)] == 2) return true;
        TDocPosition pos;
        MakeDocPosition(par, k, pos);
        if (!engine.RunRule(rule, pos)) return true;
        const WideString word = engine.ReplacedText;
        const auto decided = replacementAnswers.find(word);
        int answer = 0;
        if (rule == 0 && decided != replacementAnswers.end()) {
            answer = decided->second == 1 ? acfAccept : acfReject;
        } else if (acceptEverything || ruleAnswers[static_cast<std::size_t>(rule)] == 1) {
            answer = acfAccept;
        } else {
            const TAutocorrectChange change = engine.LastChange();
            const TDocRange& after = change.After;
            doc.Select(after.Start.Par, after.Start.Offset, after.End.Par, after.End.Offset, slNoUIUpdate);
            answer = confirm(engine.Description, word, change);
            doc.Deselect(slNoUIUpdate);
        }
        auto remember = [&](int value) {
            if (rule == 0) replacementAnswers[word] = value;
            else ruleAnswers[static_cast<std::size_t>(rule)] = value;
        };
        if (answer == acfAcceptAll) remember(1);
        if (answer == acfRejectAll) remember(2);
        if (answer == acfAutocorrectAll) acceptEverything = true;
        if (answer == acfAccept || answer == acfAcceptAll || answer == acfAutocorrectAll) {
            // The kept changes undo as one step.
            if (result.Changes > 0 && doc.UndoIndex >= 0) doc.UndoHistory[doc.UndoIndex]->Chained = 1;
            ++result.Changes;
            if (pos.Par == par) k = std::max(k, pos.Offset);
            return true;
        }
        // Taken back for good: no redo brings it again.
        doc.Undo(true);
        doc.ClearRedo();
        if (answer != acfReject && answer != acfRejectAll) {
            result.Cancelled = true;
            return false;
        }
        return true;
    };
    TRunProgress progress(static_cast<Integer>(pars.size()));
    Integer done = 0;
    for (const Integer par : pars) {
        // Between paragraphs the window keeps painting (the progress, the
        // text as corrected so far) and the user may stop the run.
        if (done > 0 && betweenParagraphs && betweenParagraphs()) {
            result.Cancelled = true;
            return result;
        }
        progress.Step(done++);
        if (par >= doc.ParCount() || doc.IsRowEndPar(par)) continue;
        for (int pass = 0; pass < 2; ++pass) {
            const Integer* rules = pass == 0 ? WordRules : ParagraphRules;
            const std::size_t ruleCount = pass == 0 ? std::size(WordRules) : std::size(ParagraphRules);
            const LongWord passRules = MaskOf(rules, ruleCount);
            // A typed bullet or number is looked at before the spacing
            // rules take the blank after it.
            if (pass == 1) {
                Integer end = doc.GetParLength(par);
                if (!consider(ListRule, par, end)) return result;
            }
            for (Integer k = 1; k <= doc.GetParLength(par); ++k) {
                if (!FollowsSeparator(doc, par, k)) continue;
                const LongWord mask = pass == 0 ? WordRulesAt(doc, par, k, passRules) : passRules;
                for (std::size_t r = 0; r < ruleCount; ++r)
                    if ((mask & (LongWord{1} << rules[r])) != 0 && !consider(rules[r], par, k)) return result;
                k = SkipAddress(doc, par, k);
            }
        }
    }
    return result;
}

bool AutocorrectRange(TDoc& doc, const TDocRange& range, LongWord allowedRules, Word optionBits, Byte operationKind) {
    // The words first (replacements, capitals, ordinals, fractions,
    // links, the language's own), then the quotes and the spacing.
    constexpr LongWord PassRules[] = {0x1FF0F, 0xF0};
    TAutocorrectEngine engine(doc, optionBits);
    engine.OperationKind = operationKind;
    bool changed = false;
    TDocPosition last = range.End;
    for (const LongWord passRules : PassRules) {
        for (Integer par = range.Start.Par; par <= last.Par && par < doc.ParCount(); ++par) {
            if (doc.IsRowEndPar(par)) continue;
            // The positions just after the range's characters, the one
            // after its last word included.
            const Integer from = par == range.Start.Par ? range.Start.Offset + 1 : 1;
            for (Integer k = from; k <= doc.GetParLength(par); ++k) {
                if (par == last.Par && k > last.Offset + 1) break;
                if (!FollowsSeparator(doc, par, k)) continue;
                const LongWord rules = passRules & allowedRules;
                const LongWord mask = passRules == PassRules[0] ? WordRulesAt(doc, par, k, rules) : rules;
                for (Integer rule = 0; rule < RuleCount && mask != 0; ++rule) {
                    if ((mask & (LongWord{1} << rule)) == 0) continue;
                    const Integer length = doc.GetParLength(par);
                    TDocPosition pos;
                    MakeDocPosition(par, k, pos);
                    if (!engine.RunRule(rule, pos)) continue;
                    changed = true;
                    doc.UndoHistory[doc.UndoIndex]->Chained = 1;
                    if (par == last.Par) last.Offset += doc.GetParLength(par) - length;
                    if (pos.Par == par) k = std::max(k, pos.Offset);
                }
                k = SkipAddress(doc, par, k);
            }
        }
    }
    if (!changed) return false;
    const Integer par = std::min(last.Par, doc.ParCount() - 1);
    doc.SetCaretAt(par, std::min(last.Offset, doc.GetParLength(par) - 1), 0, 0);
    doc.UndoHistory[doc.UndoIndex]->CaretAfter = doc.Caret;
    return true;
}
