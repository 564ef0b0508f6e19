/*
 * Works out which installed spellchecker's language a document is really written in and, once the
 * user agrees, marks the text with it. CheckEnded arms an analysis when a background check
 * finishes with a doubtful result; Step, called repeatedly, then loads spellcheckers, counts in
 * short slices and finally asks. All progress between calls lives in the document's TAnalysis
 * record, where Cursor tells the stage: NotStarted, a paragraph number while counting runs from
 * last to first, then -1 when the verdict is due. A new check or an empty spellchecker list drops
 * the analysis.
 */
#include "language/WrongLanguageDetector.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/LangManager.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Ticks.h"
#include "platform/text/Locale.h"

namespace {

// The history name of the change.
constexpr Byte WrongLanguageKind = 40;

const char* const NoticeText =
    "This document contains text that is potentially marked as belonging to a wrong language or dialect. As a "
    "result, the Quorvane AutoCorrect, spellchecker, and various tools might work incorrectly regarding this "
    "document.\r\rDoes this document contain text belonging exclusively to the following language/dialect:\r\r%s";

// The language of the character at the offset (a position's language is
// that of the character before it).
Word LanguageOfChar(const TDoc& doc, Integer par, Integer offset) { return doc.GetLanguageAt(par, offset + 1); }

// Counts the paragraph's words under one language, that of its first character, and with no
// spellchecker, so the total does not depend on which spellchecker is being measured.
Integer WordsIn(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    const auto lang = static_cast<LANGID>(LanguageOfChar(doc, par, 0));
    return static_cast<Integer>(
        FindCheckWords(p->Codes.Data(), 0, p->Codes.Size(), lang == 0 ? 1033 : lang, nullptr).size());
}

// The main text and notes, as paragraph numbers.
void TextRange(const TDoc& doc, Integer& first, Integer& last) {
    TDocRange range;
    doc.GetTextAndNotesRange(range);
    first = range.Start.Par;
    // Kept inside the document, because callers pass every number up to last straight to Par and
    // GetParLength.
    last = std::min(range.End.Par, doc.ParCount() - 1);
}

// Calls f(par, start, end, language) for every run of proofed text before
// the paragraph marks, in order.
template <class F>
void ForEachProofedRun(const TDoc& doc, F f) {
    Integer first = 0;
    Integer last = -1;
    TextRange(doc, first, last);
    for (Integer par = first; par <= last; ++par) {
        const Integer length = doc.GetParLength(par) - 1;
        Integer start = -1;
        Word runLang = 0;
        // The loop runs one step past the text: at offset == length the language is taken as no
        // proofing, which closes a run still open. With languages A A B and then no proofing, f
        // gets 0 to 2 as A and 2 to 3 as B; the end is exclusive. Closing comes before opening, so
        // one offset can end a run and start the next.
        for (Integer offset = 0; offset <= length; ++offset) {
            const Word lang = offset < length ? LanguageOfChar(doc, par, offset) : Word(LANG_NO_PROOFING);
            if (start >= 0 && (lang == LANG_NO_PROOFING || lang != runLang)) {
                f(par, start, offset, runLang);
                start = -1;
            }
            if (start < 0 && lang != LANG_NO_PROOFING && offset < length) {
                start = offset;
                runLang = lang;
            }
        }
    }
}

}  // namespace

// Acts only on the step where the state leaves ssRunning. The tests run from cheap to costly, with
// the word count last.
void TWrongLanguageDetector::CheckEnded(TDoc& doc, Byte stateBefore, const TSpellcheckManager& manager) {
    const Byte state = doc.SpellCheckState;
    if (stateBefore != ssRunning || state == ssRunning) return;
    TAnalysis& analysis = analyses_[doc.SerialNumber];
    if (analysis.NoticeGiven || analysis.Pending || doc.ParCount() >= MaxPars) return;
    if (doc.EditedHeaderFooter != nullptr) return;
    // Misspellings need a second spellchecker to compare with, while text that no spellchecker
    // serves can be measured against a single one.
    const std::size_t installed = manager.Spellcheckers.size();
    const bool suspicious =
        (state == ssNoSpellchecker && installed >= 1) || (state == ssMisspellings && installed >= 2);
    if (!suspicious) return;
    // A kept answer other than Yes already settles the question, so no counting is started for it.
    const Byte kept = GetOptionalMessageAnswer(NoticeMessage);
    if (kept != 0 && kept != IDYES) return;
    // Worth asking about only past a few words.
    Integer first = 0;
    Integer last = -1;
    TextRange(doc, first, last);
    Integer words = 0;
    // Counts from the end and stops at MinWords, so a long document costs only a few paragraphs
    // here.
    for (Integer par = last; par >= first && words < MinWords; --par) words += WordsIn(doc, par);
    if (words < MinWords) return;
    analysis.Pending = true;
    analysis.Cursor = NotStarted;
}

bool TWrongLanguageDetector::Pending(const TDoc& doc) const {
    // Looked up with find, so that asking about a document adds no record for it.
    const auto it = analyses_.find(doc.SerialNumber);
    return it != analyses_.end() && it->second.Pending;
}

bool TWrongLanguageDetector::Step(TDoc& doc, TSpellcheckManager& manager, Cardinal idleMs) {
    const auto it = analyses_.find(doc.SerialNumber);
    if (it == analyses_.end() || !it->second.Pending) return false;
    TAnalysis& analysis = it->second;
    // Checking again (the text changed) ends the analysis; the end of that
    // check may arm it anew.
    if (doc.SpellCheckState == ssRunning) {
        analysis.Pending = false;
        return false;
    }
    if (manager.Spellcheckers.empty()) {
        analysis.Pending = false;
        return false;
    }
    if (analysis.Cursor == NotStarted) {
        // Returning false leaves the idle time growing. Each load returns true, which counts as
        // activity, so the next one waits for a fresh pause.
        if (idleMs < IdleBeforeWorkMs) return false;
        // One spellchecker loaded per pause, the last installed first.
        for (auto c = manager.Spellcheckers.rbegin(); c != manager.Spellcheckers.rend(); ++c) {
            TSpellchecker& checker = **c;
            if (checker.Ready()) continue;
            manager.ApplyOptions(checker);
            if (!checker.LoadLexicons()) continue;
            return true;
        }
        Integer first = 0;
        Integer last = -1;
        TextRange(doc, first, last);
        // Counters are sized to the spellchecker list as it is now; CountSlice compares that size
        // to notice a changed list and start over.
        analysis.Cursor = last;
        analysis.Offsets.assign(manager.Spellcheckers.size(), 0);
        analysis.Unknown.assign(manager.Spellcheckers.size(), 0);
        analysis.Words = analysis.Chars = 0;
        return true;
    }
    // Slices do not wait for the idle time: each reports work done, and is kept short by SliceMs
    // instead.
    if (analysis.Cursor >= 0) {
        CountSlice(doc, manager, analysis);
        return true;
    }
    if (idleMs < IdleBeforeWorkMs) return false;
    GiveVerdict(doc, manager, analysis);
    return true;
}

void TWrongLanguageDetector::CountSlice(TDoc& doc, TSpellcheckManager& manager, TAnalysis& analysis) {
    // The spellcheckers may have changed while the analysis waited.
    if (analysis.Offsets.size() != manager.Spellcheckers.size()) {
        analysis.Cursor = NotStarted;
        return;
    }
    Integer first = 0;
    Integer last = -1;
    TextRange(doc, first, last);
    // The unsigned difference from this start stays right even when the tick counter wraps to
    // zero.
    const Cardinal start = GetTickCount();
    // Every spellchecker is forced on the text whatever its language.
    TCheckWordsContext forced;
    forced.Forced = true;
    while (analysis.Cursor >= first && analysis.Cursor <= last) {
        const TPar* par = doc.Par(analysis.Cursor);
        const Byte* codes = par->Codes.Data();
        const Integer length = par->Codes.Size();
        for (std::size_t i = manager.Spellcheckers.size(); i-- > 0;) {
            TSpellchecker& checker = *manager.Spellcheckers[i];
            Integer& offset = analysis.Offsets[i];
            while (offset < length) {
                // Leaving here loses nothing: Offsets and Unknown keep what each spellchecker has
                // done, and the next slice resumes at the same chunk. Words and Chars are added
                // only once a paragraph is finished, so it is never counted twice.
                if (GetTickCount() - start >= SliceMs) return;
                // A chunk ends where a word does.
                Integer end = std::min(length, offset + ChunkChars);
                while (end < length && (IsSpellLetter(codes[end], checker.Language) || codes[end] == '\'' ||
                                        codes[end] == 0x92 || codes[end] == '-'))
                    ++end;
                // The language of the chunk's first character decides for the whole chunk.
                if (checker.Ready() && LanguageOfChar(doc, analysis.Cursor, offset) != LANG_NO_PROOFING) {
                    for (const TSpellWord& w : FindCheckWords(codes, offset, end, checker.Language, &checker, forced)) {
                        const AnsiString word(reinterpret_cast<const char*>(codes + w.Start),
                                              static_cast<std::size_t>(w.End - w.Start));
                        if (checker.CheckWord(word, true, nullptr, checker.Language) != svCorrect)
                            ++analysis.Unknown[i];
                    }
                }
                offset = end;
            }
        }
        // Every spellchecker has finished the paragraph.
        analysis.Words += WordsIn(doc, analysis.Cursor);
        // Leaves out the paragraph mark.
        analysis.Chars += std::max(0, length - 1);
        --analysis.Cursor;
        std::fill(analysis.Offsets.begin(), analysis.Offsets.end(), 0);
    }
    analysis.Cursor = -1;
}

Integer TWrongLanguageDetector::ChooseLanguage(const std::vector<Integer>& unknown, const std::vector<LANGID>& langs,
                                               Integer totalWords, Integer totalChars, LANGID userLanguage) {
    Integer chosen = -1;
    for (std::size_t i = unknown.size(); i-- > 0;) {
        if (chosen < 0 || unknown[i] < unknown[static_cast<std::size_t>(chosen)] ||
            (unknown[i] == unknown[static_cast<std::size_t>(chosen)] && langs[i] == userLanguage))
            chosen = static_cast<Integer>(i);
    }
    if (chosen < 0) return -1;
    // Example: with 200 words and 1400 characters the count must be below 190, 180 and 1400 / 7 /
    // 10 = 20, so 19 unknown words pass and 20 do not. Integer division makes the last limit 0
    // under 70 characters, and ten words or fewer fail the first, so such texts get -1 even with
    // no unknown word.
    const Integer count = unknown[static_cast<std::size_t>(chosen)];
    const bool nearlyAllKnown =
        count < totalWords - 10 && count < MulDiv(totalWords, 90, 100) && count < totalChars / 7 / 10;
    return nearlyAllKnown ? chosen : -1;
}

bool TWrongLanguageDetector::HasTextInOtherLanguage(const TDoc& doc, LANGID lang) {
    bool other = false;
    ForEachProofedRun(doc, [&](Integer, Integer, Integer, Word runLang) { other = other || runLang != lang; });
    return other;
}

void TWrongLanguageDetector::GiveVerdict(TDoc& doc, TSpellcheckManager& manager, TAnalysis& analysis) {
    // Cleared first, so every way out ends this analysis. NoticeGiven is set only when the
    // question is really put; a verdict without one lets a later check arm the analysis again.
    analysis.Pending = false;
    std::vector<LANGID> langs;
    for (const auto& checker : manager.Spellcheckers) langs.push_back(checker->Language);
    const Integer chosen = ChooseLanguage(analysis.Unknown, langs, analysis.Words, analysis.Chars,
                                          GetUserDefaultLangID());
    if (chosen < 0) return;
    const LANGID lang = langs[static_cast<std::size_t>(chosen)];
    // Text already in that language throughout has nothing to be told.
    if (!HasTextInOtherLanguage(doc, lang)) return;
    analysis.NoticeGiven = true;
    const AnsiString text = Format(NoticeText, GetLangManager().GetLanguageName(lang));
    if (ShowOptionalMessageDlg(text, mtConfirmation, NoticeMessage) != IDYES) return;
    if (ApplyLanguage(doc, lang)) {
        // Starts the check over, since the text now belongs to another language. NoticeGiven keeps
        // its end from arming a new analysis.
        doc.SpellCheckState = ssRunning;
        doc.InvalidateWindow();
    }
}

bool TWrongLanguageDetector::ApplyLanguage(TDoc& doc, LANGID lang) {
    TCompoundFragment runs;
    Integer count = 0;
    // The runs are gathered before anything is changed, so the walk reads only the old languages.
    ForEachProofedRun(doc, [&](Integer par, Integer start, Integer end, Word runLang) {
        if (runLang == lang) return;
        runs.SetCount(count + 1);
        *runs.GetItem(count++) = TDocRange{{par, start}, {par, end}};
    });
    const bool defaultChanges = doc.DefaultFormat[csLanguage] != lang;
    // Returns before the operation begins, so an unchanged document gets no history step.
    if (count == 0 && !defaultChanges) return false;
    runs.Normalize();
    doc.BeginSensitiveOperation();
    const Cardinal before = doc.GetLastOperationId();
    if (count > 0) {
        TCharFormat change = UndefinedCharFormat;
        change[csLanguage] = lang;
        Byte flags = 0;
        // Set for this one operation and put back to 255 right after it, so later operations do
        // not carry this history name.
        doc.NextOperationKind = WrongLanguageKind;
        doc.PerformOperation(otFormatFont, {&runs, nullptr, &change, &flags});
        doc.NextOperationKind = 255;
    }
    if (defaultChanges) {
        // The id equals before when no run was formatted. The default language change then stands
        // alone in the history; chaining it would tie it to an unrelated earlier step.
        const Cardinal formatted = doc.GetLastOperationId();
        Integer language = lang;
        doc.PerformOperation(otChangeDefaultLanguage, {&language});
        // Both changes are one step of the history.
        if (formatted != before && doc.GetLastOperationId() != formatted && doc.UndoIndex >= 0)
            doc.UndoHistory[doc.UndoIndex]->Chained = 1;
    }
    doc.EndSensitiveOperation();
    return true;
}
