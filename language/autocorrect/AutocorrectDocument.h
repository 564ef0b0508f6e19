#pragma once
// The AutoCorrect command: the autocorrect rules run over the selected
// paragraphs, or over the whole main text from the caret's paragraph on
// and then from its start, each change shown to the user, who keeps it,
// takes it back, or answers for all its kind. What is kept undoes in one
// step. The same rules also run unasked over a range a command inserted.

#include <functional>

#include "language/autocorrect/AutocorrectEngine.h"
#include "platform/rtl/SysTypes.h"

struct TDocRange;

class TAutoList;

class TDoc;

// The answers to a proposed change.
enum : int {
    acfAccept = 1,
    acfAcceptAll = 2,       // this rule (a replacement: this wrong text) from now on
    acfAutocorrectAll = 3,  // every change from now on
    acfReject = 4,
    acfRejectAll = 5,
    acfCancel = 6,          // this change taken back and the run ended
};

// Asked with the change's description, the word it is about (the
// replaced text, else empty) and where the change lies, the change visible
// in the document with what it wrote selected (nothing where it only
// removed).
using TAutocorrectConfirm =
    std::function<int(const WideString& description, const WideString& word, const TAutocorrectChange& change)>;

struct TAutocorrectRunResult {
    Integer Changes = 0;
    bool Cancelled = false;
};

// A paragraph typed as a bullet or number becomes a list item copying
// defaultList's lists (as the engine's DefaultList). The main window's
// status bar shows the run's progress by paragraphs ("Performing
// AutoCorrect ..."); betweenParagraphs, when given, is called before each
// paragraph after the first (the command lets the windows paint there and
// the user stop the run: true ends it, as cancelled).
// The offsets looked at go from word to word and over each separator
// between words; an address counts as one word.
TAutocorrectRunResult AutocorrectDocument(TDoc& doc, Word optionBits, const TAutocorrectConfirm& confirm,
                                          const std::function<const TAutoList*(bool numbered)>& defaultList,
                                          const std::function<bool()>& betweenParagraphs = {});

// The rules allowed by the mask (bit n: rule n) over a range just
// inserted, each change recorded as the inserting command's operation kind
// and chained to the step before it (the insertion's included) so that one
// undo takes back the insertion with its corrections; true when they
// changed the text. The caret then stands after the corrected text, and
// redo puts it there too.
bool AutocorrectRange(TDoc& doc, const TDocRange& range, LongWord allowedRules, Word optionBits, Byte operationKind);
