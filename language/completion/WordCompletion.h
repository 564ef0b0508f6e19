#pragma once
// TWordCompletion: the completions offered for the word being typed. The
// words come from the ZarizAraz lists of the spellchecker serving the
// caret's language, read on first use from its ".cache" (the user's copy
// when there is one, else the one installed beside the descriptor). A
// candidate starts with the typed text (at least 3 letters, case ignored),
// is at least two letters longer and keeps every letter as typed; a word
// typed that the dictionary knows as it stands is offered nothing. It ranks by
// how often it was typed after the one or two words before it, else by how
// often it was met, plus 3 for every time the document holds it; a word
// too short to offer keeps back the weaker ones ranked behind it, and at
// most 6 are offered. Every correctly spelt word typed counts once more, and so do
// the two- and three-word phrases it ends; the lists that grew are written
// back to the user's cache at the end of the run. A cache is read by a
// thread of its own (StartLoading) while the user works; whoever needs
// the lists before it is done waits for it.

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "document/model/DocPosition.h"
#include "language/completion/ZarizArazLists.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TSpellchecker;

class TWordCompletion {
public:
    // The candidates for the text before the caret; empty when none. The
    // typed range is what an accepted candidate replaces.
    std::vector<WideString> FindCandidates(TDoc& doc);
    const TDocRange& TypedRange() const { return typed_; }
    // Replaces the typed text by the candidate (one operation); with
    // collect the word taken counts as typed (CollectTypedWord).
    void Accept(TDoc& doc, const WideString& candidate, bool collect = false);

    TWordCompletion() = default;
    TWordCompletion(const TWordCompletion&) = delete;
    TWordCompletion& operator=(const TWordCompletion&) = delete;
    ~TWordCompletion();

    // Starts reading the spellchecker's cache on a thread of its own,
    // unless its lists were read or are being read.
    void StartLoading(const TSpellchecker& checker);
    // Starts reading the caches of every spellchecker that collects words.
    void StartLoadingAll();
    // The lists of a spellchecker, read from its cache on first use (when
    // its thread reads them, once it is done).
    TZarizArazLists& ListsOf(const TSpellchecker& checker);
    // Whether FindCandidates can search at the caret without waiting for
    // lists still being read on their threads (the completion lists of
    // the caret's spellchecker and of the other English one, the
    // inflected forms of its language); starts reading those not read.
    bool ListsReadFor(TDoc& doc);
    // Counts the word that ends just before the caret's separator, when
    // its spellchecker collects words and knows it, and the phrases of two
    // and three words it ends.
    void CollectTypedWord(TDoc& doc);
    // Writes the lists that grew to their user caches; the messages of
    // those that could not be written.
    std::vector<AnsiString> SaveChangedLists();
    // A candidate must be this many bytes longer than the typed text.
    Integer AddedLength = 2;
    Integer MaxCandidates = 6;

private:
    // Counts the word that ends at the offset, as CollectTypedWord does.
    void CollectWordEndingAt(TDoc& doc, Integer par, Integer end);

    struct TLoaded {
        std::unique_ptr<TZarizArazLists> Lists;
        AnsiString CachePath;  // where the grown lists are written
        // Fills Lists; nothing touches them until it is joined.
        std::thread Loader;
        // Set by the loader as its last step: joining it no longer waits.
        std::atomic<bool> Read = false;
    };
    std::map<AnsiString, TLoaded> lists_;
    TDocRange typed_;
};

// The program's word completion.
TWordCompletion& GetWordCompletion();
