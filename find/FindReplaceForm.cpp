// The Find and Replace form: the pattern checks, the scope, find next and
// the wrap question.

#include "find/FindReplaceForm.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindReplaceSupport.h"
#include "find/FindServices.h"
#include "find/SearchPattern.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/app/App.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CharClasses.h"
#include "platform/gui/User.h"
#include "platform/gui/WinTypes.h"
#include "platform/sys/Ticks.h"
#include "platform/text/Locale.h"

namespace {

constexpr const char* NotFoundMessage = "No (other) instance of the search item could be found.";

// The words of a range in one paragraph: runs of characters that are not
// word delimiters.
Integer CountWords(const TDoc& doc, const TDocRange& range) {
    // Only the start paragraph's codes are read, so a range over several paragraphs must not be
    // passed in.
    const TPar& par = *doc.Par(range.Start.Par);
    const Byte* codes = par.Codes.Data();
    Integer words = 0;
    bool inWord = false;
    for (Integer i = range.Start.Offset; i < std::min(range.End.Offset, par.Codes.Size()); ++i) {
        const bool delimiter = SeparatorChars[codes[i]] != 0;
        // A word counts at its first character, so "to be" gives 2, and a range that starts inside
        // a word counts the rest of it as one.
        if (!delimiter && !inWord) ++words;
        inWord = !delimiter;
    }
    return words;
}

}  // namespace

// The form is created at the first call, and each caller gets the same one.
TFindReplaceForm& GetFindReplaceForm() {
    static TFindReplaceForm form;
    return form;
}

// Runs nest: outer_ remembers the run that was active, so the form's Run works as a stack. It has
// to be read before the body puts this run in its place.
TSearchRun::TSearchRun(TFindReplaceForm& form) : form_(form), outer_(form.Run) {
    form_.Cancelled = false;
    form_.Run = this;
    MarkSearching(true);
}

// Runs must end in the reverse order of their start. Only the outermost one clears the searching
// mark, so an inner run ending leaves it on.
TSearchRun::~TSearchRun() {
    form_.Run = outer_;
    if (outer_ == nullptr) MarkSearching(false);
}

// An inner run hands the call outward, so only the outermost watch is polled. The result lands in
// the form's Cancelled, whose address FindMatch gives to the matcher, and so stops the scan under
// way. Once it is set the watch is left alone.
void TSearchRun::Poll() {
    if (outer_ != nullptr) {
        outer_->Poll();
        return;
    }
    if (form_.Cancelled) return;
    if (watch_.Poll()) form_.Cancelled = true;
}

void ScopeToTextAndNotes(TDoc& doc) {
    TDocRange bounds;
    doc.GetTextAndNotesRange(bounds);
    doc.FindScope->SetSingleRange(bounds.Start.Par, bounds.Start.Offset, bounds.End.Par, bounds.End.Offset);
    // Cutting out collapsed parts can leave the scope in several ranges, so callers use GetExtent
    // for its outer ends.
    if (doc.UpdateCollapsedRanges() > 0) doc.RemoveCollapsedParts(*doc.FindScope);
}

// From offset 0 it steps to the last offset of the paragraph before: (4, 0) becomes (3, 11) when
// paragraph 3 has length 12. At (0, 0) the position comes back unchanged, and a loop stepping
// backward must test for that to end.
TDocPosition PositionBefore(const TDoc& doc, const TDocPosition& pos) {
    TDocPosition out = pos;
    if (out.Offset > 0) --out.Offset;
    else if (out.Par > 0) MakeDocPosition(out.Par - 1, doc.GetParLength(out.Par - 1) - 1, out);
    return out;
}

bool TFindReplaceForm::Backward() const { return (FindTextFlags & foBackward) != 0; }

bool TFindReplaceForm::Browsing() const {
    return SearchRunsForBrowsing();
}

void TFindReplaceForm::LoadSettings(const TFindReplaceOptions& options) {
    FindHistory = options.FindHistory;
    ReplaceHistory = options.ReplaceHistory;
    FindTextFlags = options.FindTextFlags;
    // Size serves as a yes or no here: a stored 5 loads as true and is saved again as 1.
    MoreState = options.Size != 0;
}

void TFindReplaceForm::SaveSettings(TFindReplaceOptions& options) const {
    options.FindHistory = FindHistory;
    options.ReplaceHistory = ReplaceHistory;
    options.FindTextFlags = FindTextFlags;
    options.Size = MoreState ? 1 : 0;
}

void TFindReplaceForm::AddToHistory(std::vector<WideString>& history, const WideString& text) {
    if (text.empty()) return;
    // Entries are told apart as the locale compares them, by case too when
    // exact match is on; one found further down moves to the top.
    const bool withCase = (FindTextFlags & foExactMatch) != 0;
    const auto same = [&](const WideString& entry) {
        return qrv::LocaleCompareWide(qrv::GetComparisonLocale(), entry, text, withCase) == 0;
    };
    if (const auto found = std::find_if(history.begin(), history.end(), same); found != history.end()) {
        // With three entries a, b, c and c found, the order becomes c, a, b. The stored entry
        // keeps its own spelling: without exact match, searching for "word" moves an old "Word" to
        // the top unchanged.
        std::rotate(history.begin(), found, found + 1);
        return;
    }
    // A new text goes first, the list keeping "DocsToKeep" entries (the new
    // one at least).
    const std::size_t keep = static_cast<std::size_t>(std::max<Integer>(1, Options.General.DocsToKeep));
    // With keep at 3 and a full list of 3, this leaves 2 and the insert makes 3 again. The minimum
    // of 1 above stops keep - 1 from wrapping below zero.
    if (history.size() >= keep) history.resize(keep - 1);
    history.insert(history.begin(), text);
}

// Collapsing the dialog unticks both Format boxes and so resets both patterns; otherwise a format
// the user can no longer see would go on limiting the search.
void TFindReplaceForm::SetMoreState(bool more) {
    MoreState = more;
    if (more) return;
    TickFormat(0, false);
    TickFormat(1, false);
}

// Box 0 is the find side and any other value the replace side. Ticking leaves the format pattern
// as it is; only unticking resets it.
void TFindReplaceForm::TickFormat(Byte box, bool ticked) {
    (box == 0 ? FormatTicked : ReplaceFormatTicked) = ticked;
    if (!ticked) (box == 0 ? FindFormat : ReplaceFormat).Reset();
}

namespace {

// The message of a Find box that holds nothing to search for, by the
// dialog's state.
AnsiString NothingToFindText(bool more, bool formatTicked) {
    if (!more) return "Please specify text to find.";
    if (formatTicked)
        return "Please either specify text to find, or use the buttons below the \"Find what\" box to specify a "
               "format pattern to search for.";
    return "Please either specify text to find, or check \"Format\" below the \"Find what\" box and specify a "
           "format pattern to search for.";
}

AnsiString InvalidFindText() {
    AnsiString text = "The \"Find what\" pattern is invalid.";
    // Without a detailed error text the general sentence stands alone.
    if (!PatternErrorText.empty()) text += "\r\r" + PatternErrorText;
    return text;
}

}  // namespace

// Returns an empty string when the pattern can be searched for. The empty case is tested first
// because CheckFindPattern also returns false for it, and it would then be reported as an invalid
// pattern. A call also compiles FindToken anew.
AnsiString TFindReplaceForm::FindPatternProblem() {
    if (FindText.empty() && (!FormatTicked || FindFormat.IsEmpty())) return NothingToFindText(MoreState, FormatTicked);
    return CheckFindPattern(true) ? AnsiString() : InvalidFindText();
}

// Has to succeed before FindMatch is called, as it leaves the compiled pattern in FindToken. Empty
// text passes when Format is ticked and the format pattern holds something, so a search for
// formatting alone is possible. With quiet the caller only gets the result, without a message.
bool TFindReplaceForm::CheckFindPattern(bool quiet) {
    if (FindText.empty() && (!FormatTicked || FindFormat.IsEmpty())) {
        if (!quiet) ShowInfoMessage(NothingToFindText(MoreState, FormatTicked));
        return false;
    }
    // An unticked Format box leaves the format pattern out of the search.
    const TFindFormat kept = FindFormat;
    if (!FormatTicked) FindFormat.Reset();
    Integer position = 1;
    const bool ok = FindToken.Compile(FindText, position, (FindTextFlags & foWildcards) != 0, pmFind, 0);
    // Put back whether or not the compile worked. FindMatch applies the tick box again for itself
    // when it chooses the format to pass on.
    FindFormat = kept;
    if (!ok && !quiet) ShowErrorMessage(InvalidFindText());
    return ok;
}

// Unlike the find check this one has no quiet mode, so an invalid pattern brings up a message even
// in a quiet replace all.
bool TFindReplaceForm::CheckReplacePattern() {
    Integer position = 1;
    if (!ReplaceToken.Compile(ReplaceText, position, (FindTextFlags & foWildcards) != 0, pmReplace, 0)) {
        AnsiString text = "The \"Replace with\" pattern is invalid.";
        if (!PatternErrorText.empty()) text += "\r\r" + PatternErrorText;
        ShowErrorMessage(text);
        return false;
    }
    // Needs both patterns compiled, which is why the callers run CheckFindPattern first.
    MarkReferencedGroups();
    return true;
}

// Builds a new matcher for each call, so a caller can change FindTextFlags just around it, as
// Replace does to test the selection forward. On return position holds where the scan stopped,
// found or not.
bool TFindReplaceForm::FindMatch(TDoc& doc, TDocPosition& position, TMatchResult& result, Cardinal deadline,
                                 Integer progressBase, bool showProgress, const TDocPosition* origin) {
    TFindFormat format;
    if (FormatTicked) format = FindFormat;
    // The lambda copies this pointer, so the run has to outlive the scan. Callers that want Esc to
    // work keep a TSearchRun on their stack.
    TSearchRun* run = Run;
    TFindMatcher matcher(doc, FindTextFlags, format, &Cancelled, run ? std::function<void()>([run] { run->Poll(); })
                                                                     : std::function<void()>());
    return matcher.FindMatch(position, result, deadline, progressBase, showProgress, origin);
}

// Tells whether a selection is the place to search or just the thing searched for. A mode other
// than whole document stays as it is, and a selection made by the search itself is ignored;
// otherwise finding next would be confined to the previous match.
Byte TFindReplaceForm::ScopeMode(TDoc& doc) const {
    const Byte current = GetFindScopeMode(doc);
    if (current != smWholeDocument || !doc.HasSelection() || IsSelectionFromSearch(doc)) return current;
    TDocRange bounds;
    doc.GetTextAndNotesRange(bounds);
    const TCompoundFragment& selection = *doc.Selection;
    const TDocRange& first = *selection.GetItem(0);
    if (selection.GetCount() == 1 && CompareDocPositions(first.Start, bounds.Start) <= 0 &&
        CompareDocPositions(first.End, bounds.End) >= 0)
        return smWholeDocument;
    // Several ranges, or one that crosses a paragraph end, are taken as the place to search,
    // whatever their length.
    if (selection.GetCount() >= 2 || first.Start.Par != first.End.Par) return smSelection;
    // A few words within one paragraph are what to look for, not where.
    if (first.End.Offset - first.Start.Offset < 128 && CountWords(doc, first) < 6) return smWholeDocument;
    // Reached with 128 characters or more, or with at least 6 words. Such a selection is still not
    // a scope if it is exactly the text being searched for; this comparison respects case,
    // whatever the options.
    return doc.GetRangeTextW(first, 0) == FindText ? smWholeDocument : smSelection;
}

// One unsuitable range rules out the whole selection. Ranges that cross a paragraph end or have at
// least 128 characters pass without a look at their words.
bool TFindReplaceForm::SelectionCanBeScope(const TDoc& doc) const {
    if (!doc.HasSelection()) return false;
    const TCompoundFragment& selection = *doc.Selection;
    for (Integer i = 0; i < selection.GetCount(); ++i) {
        const TDocRange& r = *selection.GetItem(i);
        if (r.Start.Par != r.End.Par) continue;
        const Integer length = r.End.Offset - r.Start.Offset;
        if (length >= 128) continue;
        if (length <= 1) return false;
        // The length check above guarantees that the second character still lies in the range.
        TDocPosition second = r.Start;
        ++second.Offset;
        const TTextPart word = doc.GetWordAt(second);
        const Integer wordEnd = word.Start + word.Length;
        const bool inside = word.Length > 0 && word.Par == r.Start.Par && r.Start.Offset >= word.Start &&
                            r.End.Offset <= wordEnd;
        const bool whole = r.Start.Offset == word.Start && r.End.Offset == wordEnd;
        // Refuses a piece of a word. For a word at offsets 10 to 15, a range from 11 to 14 fails,
        // while 10 to 15 is the whole word and 8 to 15 reaches beyond it, so both pass.
        if (inside && !whole) return false;
    }
    return true;
}

// Sets the scope and its mode before the first scan. An explicit ScopeChoice overrides what
// ScopeMode would pick. When the mode was already selection or rest of document and stays so,
// neither branch runs, and a repeated search goes on in the same scope.
void TFindReplaceForm::PrepareScope(TDoc& doc) {
    const Byte mode = ScopeChoice != NoScopeChoice ? ScopeChoice : ScopeMode(doc);
    const Byte old = GetFindScopeMode(doc);
    TKeepFindScope keep(doc);
    if (mode == smSelection && old == smWholeDocument) {
        // The selection must be copied before Deselect drops it. The caret then goes to the end
        // the search starts from, because FindNext begins at the caret when nothing is selected.
        doc.FindScope->Assign(*doc.Selection);
        const TDocPosition at = Backward() ? doc.FindScope->GetLast()->End : doc.FindScope->GetItem(0)->Start;
        doc.Deselect(slNoUIUpdate);
        doc.SetCaretAt(at.Par, at.Offset, -1, 0x04);
    } else if (mode == smWholeDocument) {
        ScopeToTextAndNotes(doc);
        TDocRange bounds;
        doc.GetTextAndNotesRange(bounds);
        const TDocRange& first = *doc.Selection->GetItem(0);
        if (!IsSelectionFromSearch(doc) && doc.Selection->GetCount() == 1 && doc.HasSelection() &&
            CompareDocPositions(first.Start, bounds.Start) <= 0 && CompareDocPositions(first.End, bounds.End) >= 0) {
            // A selection of the entire text is dropped, since FindNext would otherwise start a
            // forward search at its end, with nothing left to scan.
            doc.Deselect(slNoUIUpdate);
            doc.SetCaretAt(bounds.Start.Par, bounds.Start.Offset, -1, 0x04);
        }
    }
    SetFindScopeMode(doc, mode);
}

// Returns true once the scope is ready for another pass; the caller sets its own start position.
// Successive passes widen the search from the selection to the rest of the document, then to the
// whole text, and after that go round it again. Reaching the wrap limit, browsing or a cancel ends
// this without a question.
bool TFindReplaceForm::AskWrap(TDoc& doc) {
    if (WrapCounter >= MaxWraps || Browsing() || Cancelled) return false;
    const Byte mode = GetFindScopeMode(doc);
    TDocRange bounds;
    doc.GetTextAndNotesRange(bounds);
    const bool headerFooter = doc.EditedHeaderFooter != nullptr;
    AnsiString text;
    Byte number = 19;
    if (mode == smSelection) {
        number = 37;
        text = headerFooter ? "Quorvane has finished searching the selection.\rWould you like to search the remainder "
                              "of the Header/Footer?"
                            : "Quorvane has finished searching the selection.\rWould you like to search the remainder "
                              "of this document?";
    } else {
        text = headerFooter ? "Quorvane has reached one end of the Header/Footer.\rWould you like to relaunch "
                              "searching from the other end of the Header/Footer?"
                            : "Quorvane has reached one end of the document.\rWould you like to relaunch searching "
                              "from the other end of this document?";
    }
    // The question is worth asking only when there is more than one place
    // to look.
    const bool worthAsking = bounds.End.Par - bounds.Start.Par + 1 > 2 || doc.GetParLength(bounds.Start.Par) > 1;
    // Two paragraphs of which the first holds only its mark (length 1) fail both tests above, so
    // the question is skipped and the answer stays no.
    bool yes = false;
    {
        // The user sees where the search stopped while the question shows.
        TKeepFindScope keep(doc);
        // Showing the stop position replaces the user's selection and caret, so both are kept here
        // for the case that the answer is no.
        TPooledFragment selection;
        selection->Assign(*doc.Selection);
        const TDocPosition caret = doc.Caret;
        const bool fromSearch = IsSelectionFromSearch(doc);
        TDocRange extent;
        doc.FindScope->GetExtent(extent);
        const TDocPosition stop = Backward() ? extent.Start : extent.End;
        doc.Deselect(slNoUIUpdate);
        doc.SetCaretAt(stop.Par, stop.Offset, -1, 0x04);
        yes = worthAsking && ShowOptionalMessageDlg(text, mtConfirmation, number) == IDYES;
        if (!yes) {
            doc.Selection->Assign(*selection);
            doc.SelectionChanged();
            doc.SetCaretAt(caret.Par, caret.Offset, -1, 0);
            // PrepareScope and ScopeMode read this mark at the next search, so it is restored
            // along with the selection.
            SetSelectionFromSearch(doc, fromSearch);
            doc.InvalidateWindow();
        }
    }
    if (!yes) return false;
    TKeepFindScope keep(doc);
    // A backward scan starts at the last position before the end; FindNext computes the same start
    // for itself.
    const TDocPosition at = Backward() ? PositionBefore(doc, bounds.End) : bounds.Start;
    doc.Deselect(slNoUIUpdate);
    doc.SetCaretAt(at.Par, at.Offset, -1, 0x04);
    // With text in paragraphs 0 to 9 and whole paragraphs 3 and 4 searched, the new scope is 0 to
    // 2 and 5 to 9. FindScope must still hold the searched ranges at this point.
    if (mode == smSelection) {
        // The rest of the document: the gaps between the searched ranges.
        doc.ComplementFragment(*doc.FindScope, bounds);
        SetFindScopeMode(doc, smRestOfDocument);
    } else if (mode == smRestOfDocument) {
        ScopeToTextAndNotes(doc);
        SetFindScopeMode(doc, smWholeDocument);
    } else {
        // Only going round the whole document counts toward MaxWraps; the two widening steps above
        // do not.
        ++WrapCounter;
    }
    return true;
}

void TFindReplaceForm::ShowNotFound() {
    // A cancelled search did not see all of its scope, so it makes no claim that nothing is there.
    if (!Cancelled) ShowInfoMessage(NotFoundMessage);
}

// Shows a match as the selection, with the caret at its end, so the next forward search goes on
// behind it.
void TFindReplaceForm::SelectFound(TDoc& doc, const TMatchResult& result) {
    TKeepFindScope keep(doc);
    doc.Deselect(slNoUIUpdate);
    doc.SetCaretAt(result.Start.Par, result.Start.Offset, -1, 0);
    doc.Select(result.Start.Par, result.Start.Offset, result.End.Par, result.End.Offset, 0);
    doc.SetCaretAt(result.End.Par, result.End.Offset, -1, 0);
    if (!doc.Flag(sfHeadless)) doc.ScrollCaretIntoView(Visible ? 1 : 4);
    // Marks the selection as a search result, so that ScopeMode does not take it for a scope next
    // time and Replace can use the last whole match for it.
    SetSelectionFromSearch(doc, true);
    PlayEventSound(seTextFound);
}

void TFindReplaceForm::ReturnToAnchor(TDoc& doc) {
    if (Browsing()) return;
    TDocRange bounds;
    doc.GetTextAndNotesRange(bounds);
    TDocPosition at = doc.SearchAnchor->GetItem(0)->Start;
    // The anchor is moved into the current text range if it lies outside.
    if (CompareDocPositions(at, bounds.Start) < 0) at = bounds.Start;
    if (CompareDocPositions(at, bounds.End) > 0) at = bounds.End;
    // Keeps the caret at or before the last offset: in a paragraph of length 8 an offset of 8
    // becomes 7.
    at.Offset = std::min(at.Offset, doc.GetParLength(at.Par) - 1);
    TKeepFindScope keep(doc);
    doc.SetCaretAt(at.Par, at.Offset, -1, 0x04);
}

// Searches from the selection or caret, widening or wrapping as often as AskWrap agrees, then
// selects the match or puts the earlier state back. The result tells whether something was found.
bool TFindReplaceForm::FindNext() {
    TDoc* target = FindTargetDoc();
    if (!target || !CheckFindPattern(false)) return false;
    TDoc& doc = *target;
    doc.EnsureSearchAnchor();
    TPooledFragment selectionBefore;
    selectionBefore->Assign(*doc.Selection);
    // Read before PrepareScope, which may drop the selection.
    const bool fromSearchBefore = IsSelectionFromSearch(doc);
    WrapCounter = 0;
    AddToHistory(FindHistory, FindText);
    PrepareScope(doc);
    TSearchRun run(*this);

    const bool backward = Backward();
    const bool selected = doc.HasSelection();
    // Starting behind the selection, or one position before it when going backward, keeps the
    // current match from being found again.
    TDocPosition pos = backward ? (selected ? PositionBefore(doc, doc.Selection->GetItem(0)->Start) : doc.Caret)
                                : (selected ? doc.Selection->GetLast()->End : doc.Caret);
    TDocRange extent;
    doc.FindScope->GetExtent(extent);
    // True when the first scan covers the entire scope, so that a failure leaves no unsearched
    // part in it.
    bool atEdge = backward ? CompareDocPositions(pos, extent.End) >= 0 : CompareDocPositions(pos, extent.Start) == 0;
    const TDocPosition origin = selected ? doc.Selection->GetItem(0)->Start : doc.Caret;
    bool wrapped = false;
    TMatchResult result;
    bool found = false;
    for (;;) {
        // After a wrap a backward scan runs from the far end down to the
        // start point: the origin no longer bounds it.
        found = FindMatch(doc, pos, result, 0, 0, false, backward && !wrapped ? &origin : nullptr);
        if (found) break;
        // The whole text has been seen, so another round could find nothing new. In the selection
        // and rest of document modes there may still be text outside the scope, so AskWrap gets
        // its turn.
        if (atEdge && GetFindScopeMode(doc) == smWholeDocument) break;
        if (!AskWrap(doc)) break;
        TDocRange bounds;
        doc.GetTextAndNotesRange(bounds);
        pos = backward ? PositionBefore(doc, bounds.End) : bounds.Start;
        atEdge = true;
        wrapped = true;
    }
    if (found) {
        SelectFound(doc, result);
    } else {
        TKeepFindScope keep(doc);
        // Brings back a selection the user made, which PrepareScope may have turned into the
        // scope. One left by an earlier search is not restored.
        if (!fromSearchBefore && !selectionBefore->IsEmpty() && !selectionBefore->SameAs(*doc.Selection)) {
            doc.Selection->Assign(*selectionBefore);
            doc.SelectionChanged();
        }
        if (!Browsing()) {
            // The caret goes back to where the search began only if no selection remains to show.
            if (doc.Selection->IsEmpty()) ReturnToAnchor(doc);
            ShowNotFound();
        }
    }
    // Set after a failed search too, so RunCommand repeats the search instead of opening the
    // dialog.
    FindUsed = true;
    LastAction = laFindNext;
    return found;
}

// The result says that the pattern was valid and a search ran, not that it found anything.
bool TFindReplaceForm::FindInDirection(bool backwards) {
    if (!CheckFindPattern(true)) return false;
    const Byte saved = FindTextFlags;
    FindTextFlags = Byte(backwards ? (saved | foBackward) : (saved & ~foBackward));
    // The direction lives in the shared FindTextFlags, which SaveSettings also stores. The
    // destructor puts the old flags back on every way out, an exception included.
    struct TRestore {
        Byte value;
        ~TRestore() { FindTextFlags = value; }
    } restore{saved};
    FindNext();
    return true;
}

// Find and replace commands run at once if they have been used before or the page is shown;
// otherwise they open the dialog. For the replace commands a shown page counts only with MoreState
// on.
void TFindReplaceForm::RunCommand(Byte kind, bool pageShown) {
    const bool replaceOnPage = pageShown && MoreState;
    switch (kind) {
        case 0:
            if (FindUsed || pageShown) FindNext();
            else ShowFindDialog(0);
            return;
        case 1:
            if (ReplaceUsed || replaceOnPage) Replace(false);
            else ShowFindDialog(1);
            return;
        case 2:
            // Repeats the last action, whichever it was. Before any action has been recorded as a
            // replace, this falls through to FindNext.
            if (LastAction == laReplace) Replace(false);
            else if (LastAction == laReplaceAll) ReplaceOrSelectAll(true, false);
            else FindNext();
            return;
        case 3:
            if (ReplaceUsed || replaceOnPage) ReplaceOrSelectAll(true, false);
            else ShowFindDialog(1);
            return;
        default: return;
    }
}
