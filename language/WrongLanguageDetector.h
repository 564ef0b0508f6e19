#pragma once
// Text marked with the wrong language. When the background check of a
// document ends with words no spellchecker knows (two spellcheckers
// installed or more) or with text no spellchecker serves (one or more),
// the detector counts, while the user leaves the program alone, how many of
// the document's words each installed spellchecker does not know. When one
// of them knows nearly all of them and some proofed text is marked with
// another language, the user is asked once per document and run whether
// the document is written in that language only; Yes gives every run of
// proofed text that language, and makes it the document's, as one
// undoable step.

#include <map>
#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TDoc;
class TSpellcheckManager;

class TWrongLanguageDetector {
public:
    static constexpr Cardinal IdleBeforeWorkMs = 5000;
    static constexpr Cardinal SliceMs = 10;
    // Shorter documents are never asked about, longer ones never analysed.
    static constexpr Integer MinWords = 10;
    static constexpr Integer MaxPars = 32768;
    static constexpr Integer ChunkChars = 32;
    // The optional message that asks.
    static constexpr Byte NoticeMessage = 50;

    // After a background check step, with the document's state before it:
    // a check that has just ended as above arms the analysis.
    void CheckEnded(TDoc& doc, Byte stateBefore, const TSpellcheckManager& manager);
    // One timer step with the time since the user's last input; true when
    // it did work, which counts as activity. Asks when the verdict is in.
    bool Step(TDoc& doc, TSpellcheckManager& manager, Cardinal idleMs);
    bool Pending(const TDoc& doc) const;

    // The verdict: the index of the spellchecker whose language the text is
    // in, or -1. unknown holds each spellchecker's count of unknown words,
    // langs their languages; the scan runs from the last to the first and
    // prefers the user's own language on a tie.
    static Integer ChooseLanguage(const std::vector<Integer>& unknown, const std::vector<LANGID>& langs,
                                  Integer totalWords, Integer totalChars, LANGID userLanguage);
    // Every run of the text and notes whose language is not "no proofing"
    // gets lang, which becomes the document's language; one undoable step.
    // False when nothing needed changing.
    static bool ApplyLanguage(TDoc& doc, LANGID lang);
    // Whether some proofed text of the text and notes has another language.
    static bool HasTextInOtherLanguage(const TDoc& doc, LANGID lang);

private:
    static constexpr Integer NotStarted = -2;

    struct TAnalysis {
        bool NoticeGiven = false;
        bool Pending = false;
        Integer Cursor = NotStarted;   // the paragraph being counted, last first; -1: all counted
        std::vector<Integer> Offsets;  // per spellchecker, in the cursor's paragraph
        std::vector<Integer> Unknown;  // per spellchecker
        Integer Words = 0;
        Integer Chars = 0;
    };

    void CountSlice(TDoc& doc, TSpellcheckManager& manager, TAnalysis& analysis);
    void GiveVerdict(TDoc& doc, TSpellcheckManager& manager, TAnalysis& analysis);

    // Keyed by the document's serial number, which no two documents of a
    // run share.
    std::map<Integer, TAnalysis> analyses_;
};
