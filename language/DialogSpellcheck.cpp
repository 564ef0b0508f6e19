// The Spellcheck command's run over the selection or the caret's story.

#include "language/DialogSpellcheck.h"

#include <algorithm>
#include <vector>

#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/LangManager.h"
#include "foundation/app/SharedManagers.h"
#include "language/Spellchecker.h"
#include "platform/rtl/Format.h"
#include "platform/text/Locale.h"

namespace {

// Walks a text range word by word, asks the caller about each doubtful word and writes the
// accepted replacements into the document. Run picks the ranges: the selection and, if the user
// agrees, the rest of its story, or the whole story starting at the caret, and after that the
// other headers and footers. CheckRange does the checking and Replace the change. Replacements
// move text, so ranges, the saved caret and the search position are shifted by each change in
// length. Stopped is shared by all the steps and ends the run early.
constexpr Byte RemainderOfDocumentMessage = 14;
// Each of these numbers both picks a text from OptionalMessageTable and is handed to
// ShowOptionalMessageDlg with it, so the two uses must stay in step.
constexpr Byte RemainderOfHeaderFooterMessage = 29;
constexpr Byte HeadersAndFootersMessage = 30;
constexpr Byte OtherHeadersAndFootersMessage = 31;
constexpr Byte SpellcheckCompleteMessage = 48;
// Any other answer counts as a refusal, and the part asked about stays unchecked.
constexpr Word AnswerYes = 6;

// Put into the closing message as its second argument when at least one word had no language;
// otherwise an empty text takes its place.
const char* const SkippedUncodedText =
    "\r\rCaution! All text fragments with no specific language coding have been skipped over by the "
    "spellchecker.\rIf you wish Quorvane to check over such uncoded fragments of text, please select them first, "
    "then apply the appropriate language coding to them.\rLaunch spellchecking again.";
const char* const NoLanguageCodingText =
    "No specific language coding could be found for any fragment of this document.\rPlease specify which "
    "language you wish Quorvane to use.";

}  // namespace

TDialogSpellcheck::TDialogSpellcheck(TSpellcheckManager& manager, TDoc& doc) : manager_(manager), doc_(doc) {}

// Returns the change in the paragraph's length, which callers add to every later offset in that
// paragraph. Putting "a lot" for "alot" gives 1.
Integer TDialogSpellcheck::Replace(Integer par, const TSpellWord& word, const AnsiString& text, LANGID lang) {
    const Integer length = doc_.GetParLength(par);
    const Cardinal before = doc_.GetLastOperationId();
    ReplaceWordText(doc_, par, word, text, lang);
    // A new operation id shows that the replacement was recorded for undo. Only then is there an
    // entry to chain, and the first one of a run stays unchained because nothing of this run comes
    // before it.
    if (doc_.GetLastOperationId() != before) {
        // The run's changes are undone together.
        if (recorded_ && doc_.UndoIndex >= 0) doc_.UndoHistory[doc_.UndoIndex]->Chained = 1;
        recorded_ = true;
    }
    ++Changes;
    const Integer delta = doc_.GetParLength(par) - length;
    // Only a caret at or behind the word's end moves with the text: with a word at 10 to 14 and a
    // delta of 1, a caret at 20 goes to 21, while one at 8 stays.
    if (caret_.Par == par && caret_.Offset >= word.End) caret_.Offset += delta;
    if (doc_.SpellCheckState != ssOff) doc_.SpellCheckState = ssRunning;
    return delta;
}

// Shows the word to the user before a question or warning. This moves the document's own caret and
// selection, which is why Run works from copies of both.
void TDialogSpellcheck::SelectWord(Integer par, const TSpellWord& word) {
    doc_.Deselect(slNoUIUpdate);
    doc_.SetCaretAt(par, word.Start, -1, 0);
    doc_.Select(par, word.Start, par, word.End, 0);
    doc_.SetCaretAt(par, word.End, -1, 0);
    if (!doc_.Flag(sfHeadless)) doc_.ScrollCaretIntoView(4);
}

// Checks the words that start before the end position, reading on into later paragraphs. The end
// is taken by reference because replacements in its paragraph move it, and the caller gets the
// moved value back.
void TDialogSpellcheck::CheckRange(TDocPosition from, TDocPosition& to, const TAskMisspeltWord& ask) {
    for (Integer p = from.Par; p <= to.Par && p < doc_.ParCount() && !Stopped; ++p) {
        if (IProgramStatus* status = GetProgramStatus()) status->SetProgressPosition(p);
        Integer pos = p == from.Par ? from.Offset : 0;
        // A word that holds the range's start is checked whole.
        bool widen = true;
        // The words are found anew on each pass, since a replacement makes the offsets of the
        // previous list wrong.
        for (;;) {
            TPar* par = doc_.Par(p);
            const Integer length = par->Codes.Size();
            const Integer limit = p == to.Par ? std::min(to.Offset, length) : length;
            const std::vector<TSpellWord> words = manager_.FindWords(doc_, p, 0, length);
            // With the range starting at 13 inside a word at 10 to 16, the first search accepts
            // that word because 16 is greater than 13. Later searches need a start at or after
            // pos, so no word is taken twice.
            const auto next = std::find_if(words.begin(), words.end(), [&](const TSpellWord& w) {
                return widen ? w.End > pos : w.Start >= pos;
            });
            widen = false;
            // Only the start is compared with the limit, so a word that begins inside the range
            // and runs past its end is still checked.
            if (next == words.end() || next->Start >= limit) break;
            TSpellWord w = *next;
            // Set before any of the skips below, so that each continue moves on to the next word
            // and the loop comes to an end.
            pos = w.End;
            if (!CutWordAtObject(doc_, p, w)) continue;
            if ((manager_.Options & IgnoreAddressesFlag) != 0 && IsInAddress(doc_, p, w)) continue;
            ++WordsSeen;
            const auto lang = static_cast<LANGID>(doc_.GetLanguageAt(p, w.Start + 1));
            // Words without a language and words marked for no proofing count alike here.
            // ShowClosingMessage compares this count with WordsSeen.
            if (lang == 0 || lang == LANG_NO_PROOFING) {
                ++WordsWithoutLanguage;
                continue;
            }
            TSpellchecker* checker = manager_.GetSpellchecker(lang, true);
            if (checker == nullptr) {
                // The insert succeeds once per language, so a long text in a language without a
                // checker brings up one offer or warning per run and its other words are passed
                // over.
                if (reported_.insert(lang).second) {
                    SelectWord(p, w);
                    if (manager_.OfferDownloads && manager_.HasDownloadsToOffer()) {
                        // A setup downloaded for it ends the run: the program closes to install it.
                        if (manager_.OfferDownloads()) {
                            manager_.InstallerQueued = true;
                            Stopped = true;
                            break;
                        }
                    } else {
                        ShowWarningMessage(Format("No spellchecker is installed for language %s.",
                                                  GetLangManager().GetLanguageName(lang)));
                    }
                }
                continue;
            }
            manager_.ApplyOptions(*checker);
            TSpellFinding finding;
            finding.Par = p;
            finding.Word = w;
            finding.Language = lang;
            std::vector<Byte> converted;
            const Byte* codes = LanguageCodes(doc_, p, lang, converted);
            finding.Text.assign(reinterpret_cast<const char*>(codes + w.Start), static_cast<std::size_t>(w.End - w.Start));
            Byte verdict = checker->CheckWord(finding.Text, false, &finding.Suggestions, lang);
            // The context check is a second opinion on a misspelt word only. When it accepts the
            // word, the suggestions gathered so far are dropped so that they don't reach the
            // doubled word check.
            if (verdict == svMisspelt &&
                checker->CheckWordInContext(codes, par->Codes.Size(), w.Start, w.End, lang, &finding.Suggestions) ==
                    svCorrect) {
                verdict = svCorrect;
                finding.Suggestions.clear();
            }
            // A correct word may repeat the one before it: the pair is asked about.
            if (verdict == svCorrect)
                verdict = manager_.CheckDoubledWord(codes, par->Codes.Size(), p, w, lang, *checker, finding);
            if (verdict == svCorrect) continue;
            // Read from the finding and not from w, because CheckDoubledWord is given the finding
            // and the span to replace is the one it holds afterwards.
            const TSpellWord span = finding.Word;
            AnsiString replacement;
            // A change-all verdict that brings a suggestion is carried out without a question; one
            // with no suggestion is put to the user like a misspelt word.
            if (verdict == svChangeAll && !finding.Suggestions.empty()) {
                replacement = finding.Suggestions.front();
            } else {
                SelectWord(p, span);
                const TSpellAnswer answer = ask(*checker, finding, replacement);
                if (answer == TSpellAnswer::Stop) {
                    Stopped = true;
                    break;
                }
                if (answer == TSpellAnswer::Ignore || replacement == finding.Text) continue;
            }
            const Integer delta = Replace(p, span, replacement, lang);
            // Continues behind the new text, so the replacement isn't checked itself. A span of 10
            // to 14 replaced by five characters gives a delta of 1 and goes on at 15.
            pos = span.End + delta;
            // Offsets count within a paragraph, so only changes in the last paragraph of the range
            // move its end.
            if (p == to.Par) to.Offset += delta;
        }
    }
}

// Returns true when the run reached its end and false when it was stopped. The counters, the undo
// chain and the reported languages start afresh on each call, including the repeated call at the
// end.
bool TDialogSpellcheck::Run(const TAskMisspeltWord& ask) {
    Changes = WordsSeen = WordsWithoutLanguage = 0;
    Stopped = recorded_ = false;
    reported_.clear();
    caret_ = doc_.Caret;
    // The status bar follows the run paragraph by paragraph.
    if (IProgramStatus* status = GetProgramStatus()) status->BeginProgress(doc_.ParCount(), "Spellchecking ...");
    story_ = doc_.GetStoryOfPar(std::clamp<Integer>(caret_.Par, 0, doc_.ParCount() - 1));
    TDocPosition storyStart{doc_.GetStoryFirstPar(story_), 0};
    Integer lastPar = doc_.GetStoryLastPar(story_);
    // In a header or footer being edited, that one first.
    TField* edited = story_ == stHeadersFooters ? doc_.EditedHeaderFooter : nullptr;
    // If the header or footer has no span, the run falls back to the whole story, and the messages
    // follow that choice.
    if (edited != nullptr && !doc_.GetHeaderFooterSpan(edited, storyStart.Par, lastPar)) edited = nullptr;
    const TDocPosition storyEnd{lastPar, doc_.GetParLength(lastPar)};
    const Byte remainderMessage = edited != nullptr ? RemainderOfHeaderFooterMessage : RemainderOfDocumentMessage;
    // Around the part already checked: from its end to the story's end, then
    // from the story's start to its beginning.
    auto checkAround = [&](TDocPosition begin, TDocPosition end) {
        // A copy, because CheckRange changes the end it is given.
        TDocPosition stop = storyEnd;
        CheckRange(end, stop, ask);
        if (Stopped) return;
        CheckRange(storyStart, begin, ask);
    };

    // Kept for ShowClosingMessage, which selects this range when the user gives the text a
    // language. A selection narrows it below.
    checked_ = TDocRange{storyStart, storyEnd};
    if (doc_.HasSelection()) {
        TPooledFragment ranges;
        // The ranges are copied out first, since SelectWord replaces the document's selection
        // while the words are being checked.
        ranges->Assign(*doc_.Selection);
        doc_.NormalizeFragment(*ranges);
        std::vector<TDocRange> list;
        for (Integer i = 0; i < ranges->GetCount(); ++i) list.push_back(*ranges->GetItem(i));
        if (!list.empty()) checked_ = TDocRange{list.front().Start, list.back().End};
        // Later ranges of a paragraph move with the changes made before them.
        for (std::size_t i = 0; i < list.size() && !Stopped; ++i) {
            // The difference in length before and after gives the shift for the later ranges. If
            // the first range adds 2 characters, a second one at 20 to 30 in the same paragraph
            // becomes 22 to 32.
            const Integer parLength = doc_.GetParLength(list[i].End.Par);
            CheckRange(list[i].Start, list[i].End, ask);
            const Integer delta = doc_.GetParLength(list[i].End.Par) - parLength;
            for (std::size_t k = i + 1; k < list.size(); ++k) {
                if (list[k].Start.Par == list[i].End.Par) list[k].Start.Offset += delta;
                if (list[k].End.Par == list[i].End.Par) list[k].End.Offset += delta;
            }
        }
        if (!Stopped && !SingleWord && !list.empty() &&
            ShowOptionalMessageDlg(OptionalMessageTable[remainderMessage].Text, mtConfirmation, remainderMessage) ==
                AnswerYes)
            checkAround(list.front().Start, list.back().End);
    } else {
        // The word that holds the caret is checked first, whole.
        TDocPosition begin = caret_;
        if (begin.Par >= 0 && begin.Par < doc_.ParCount()) {
            TPar* par = doc_.Par(begin.Par);
            for (const TSpellWord& w : SplitSpellWords(par->Codes.Data(), 0, par->Codes.Size(), 1033)) {
                // Moving back to the word's start keeps it out of the second pass. For a word at
                // 10 to 16 with the caret at 13, the first pass begins at 10 and the second stops
                // before 10; with the limit left at 13 the word would be checked twice.
                if (w.Start < begin.Offset && begin.Offset < w.End) begin.Offset = w.Start;
            }
        }
        TDocPosition stop = storyEnd;
        CheckRange(begin, stop, ask);
        if (!Stopped) CheckRange(storyStart, begin, ask);
    }

    if (!Stopped && !SingleWord && (story_ == stMain || edited != nullptr)) CheckHeadersAndFooters(ask, edited);

    if (IProgramStatus* status = GetProgramStatus()) status->EndProgress(false);
    // Change-all choices last for one run, also when it was stopped.
    for (auto& checker : manager_.Spellcheckers) checker->ClearChangeAll();
    doc_.Deselect(slNoUIUpdate);
    // caret_ has followed the replacements made before it in its paragraph. The offset is held
    // below the paragraph's length in case the text became shorter.
    if (caret_.Par >= storyStart.Par && caret_.Par <= lastPar)
        doc_.SetCaretAt(caret_.Par, std::min(caret_.Offset, doc_.GetParLength(caret_.Par) - 1), -1, 0);
    // A true result means the text has just been given a language, so the words skipped before can
    // now be checked by a fresh run.
    if (!Stopped && !SingleWord && ShowClosingMessage()) return Run(ask);
    return !Stopped;
}

// Collects the objects first and asks once for all of them, then opens each for editing and checks
// its whole span. The header or footer that Run has already checked is left out.
void TDialogSpellcheck::CheckHeadersAndFooters(const TAskMisspeltWord& ask, TField* edited) {
    // Each object once, by section and slot, with a page that shows it.
    std::vector<std::pair<TField*, Integer>> objects;
    // Saved now because the loop below moves the editing to other objects and pages.
    Integer editedPage = doc_.EditedHeaderFooterPage;
    for (Integer s = 0; s < doc_.Sections.Count(); ++s) {
        for (TField* object : doc_.Sections[s]->HeaderFooters) {
            if (object == nullptr || object == edited || doc_.IsHeaderFooterEmpty(object)) continue;
            // Sections can share one object, and without this test its words would be checked once
            // for each of them.
            if (std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.first == object; })) continue;
            // The first page that shows the object is used, or page 0 when none does.
            Integer page = 0;
            for (Integer p = 0; p < doc_.Pages.Count(); ++p) {
                if (doc_.Pages[p]->HeaderObject != object && doc_.Pages[p]->FooterObject != object) continue;
                page = p;
                break;
            }
            objects.emplace_back(object, page);
        }
    }
    const Byte message = edited != nullptr ? OtherHeadersAndFootersMessage : HeadersAndFootersMessage;
    if (objects.empty() ||
        ShowOptionalMessageDlg(OptionalMessageTable[message].Text, mtConfirmation, message) != AnswerYes)
        return;
    for (const auto& [object, page] : objects) {
        // The first object may have to switch header and footer editing on; after that the editing
        // only moves from one object to the next.
        if (doc_.EditedHeaderFooter == nullptr) doc_.ToggleHeaderFooterEditing(object, page, nullptr);
        else doc_.SetEditedHeaderFooter(object, page);
        Integer first = 0;
        Integer last = 0;
        if (!doc_.GetHeaderFooterSpan(object, first, last)) continue;
        TDocPosition end{last, doc_.GetParLength(last)};
        CheckRange(TDocPosition{first, 0}, end, ask);
        // Leaves the loop and not the method, so a stopped run also gets back to the place where
        // it began.
        if (Stopped) break;
    }
    // Back where the run began: in the body, or editing that header or
    // footer.
    if (edited != nullptr) doc_.SetEditedHeaderFooter(edited, editedPage);
    else if (doc_.EditedHeaderFooter != nullptr) doc_.ToggleHeaderFooterEditing(nullptr, 0, &caret_);
}

// Returns true only when every word seen lacked a language and the user then gave one; Run takes
// that as the sign to start over. With 12 words seen and 11 without a language, the ordinary
// closing message appears instead.
bool TDialogSpellcheck::ShowClosingMessage() {
    if (WordsSeen > 0 && WordsWithoutLanguage == WordsSeen) {
        ShowInfoMessage(NoLanguageCodingText);
        if (!manager_.GiveLanguage) return false;
        // The text checked takes the language chosen, and is checked again
        // with the caret where it was.
        const TDocPosition caret = doc_.Caret;
        doc_.Select(checked_.Start.Par, checked_.Start.Offset, checked_.End.Par, checked_.End.Offset, 0);
        const bool given = manager_.GiveLanguage(doc_);
        doc_.Deselect(slNoUIUpdate);
        doc_.SetCaretAt(caret.Par, caret.Offset, -1, 0);
        return given;
    }
    // The message takes the number of changes and the caution about skipped words, in that order.
    const AnsiString text = Format(OptionalMessageTable[SpellcheckCompleteMessage].Text, Changes,
                                   WordsWithoutLanguage > 0 ? SkippedUncodedText : "");
    ShowOptionalMessageDlg(text, mtInformation, SpellcheckCompleteMessage);
    return false;
}
