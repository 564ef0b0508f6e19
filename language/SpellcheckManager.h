#pragma once
// TSpellcheckManager: the program's spell-check service. It finds the
// installed spellcheckers (the ".qsc" descriptors in the Spellcheck folder
// beside the program and in the user's spellcheck folder), chooses the one
// that serves a text's language, and checks documents in the background:
// a timer step checks short chunks of the active document and marks the
// misspelt words in their paragraphs, leaving alone the word the user is
// typing until the caret leaves it or the user pauses.

#include <functional>
#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/forms/MessageBoxWatcher.h"
#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TDoc;
class TSpellchecker;

// The colour of the marks of misspelt words.
constexpr Integer MisspeltMarkColor = 255;
// Document spell states.
constexpr Byte ssOff = 1;
constexpr Byte ssClean = 2;
constexpr Byte ssNoSpellchecker = 3;
constexpr Byte ssMisspellings = 4;
constexpr Byte ssRunning = 5;
// The word being typed is checked once this long has passed without the
// caret leaving it.
constexpr Cardinal PendingWordDelayMs = 5000;

// One word of a paragraph to check: its characters and its text.
struct TSpellWord {
    Integer Start = 0;
    Integer End = 0;
};

// A letter or digit of the language's code page: what words are made of.
bool IsSpellLetter(Byte c, LANGID lang);

// The codes a paragraph's words are found and read in for the language:
// the paragraph's code bytes, except for Turkish, Latvian and Lithuanian,
// whose letters the document keeps in runs of other code pages ("ş" among
// the Central European ones, "š" among the Western ones): their
// characters are converted to the language's code page, one byte each, in
// converted. Breaks and other special codes stay; a character the code
// page lacks reads as a UTF-16 character (ccWideChar), which no word holds.
const Byte* LanguageCodes(TDoc& doc, Integer par, LANGID lang, std::vector<Byte>& converted);

// Replaces the word with text of the language's code page as one
// operation and returns the characters put in. Where the word's font would
// read the bytes as other letters (a Turkish "ş" in a Central European
// run), the text goes in as its characters, each in a run of a code page
// that holds it.
Integer ReplaceWordText(TDoc& doc, Integer par, const TSpellWord& word, const AnsiString& text, LANGID lang);

// The words of a paragraph's 8-bit character codes between from and to:
// runs of letters, digits and apostrophes (an apostrophe only inside a
// word); everything else separates.
std::vector<TSpellWord> SplitSpellWords(const Byte* codes, Integer from, Integer to, LANGID lang);

// What the word finder knows besides the text. The word being typed is
// not judged yet: a hyphenated run that starts where it starts, or (while
// the word holding the caret is looked for) one whose span holds the
// caret, is kept whole as it stands. A forced spellchecker checks text
// whatever its language marking; a Hunspell one then keeps no unlisted
// compound whole.
struct TCheckWordsContext {
    Integer TypedStart = -1;
    Integer Caret = -1;
    bool Forced = false;
};

// The words to judge between from and to, by the spellchecker of lang:
// runs that also hold hyphens and full stops are kept whole when the
// checker accepts them (a listed compound, an abbreviation with its full
// stop), when a hyphenated run is an acceptable compound
// (TSpellchecker::IsAcceptableCompound) or when two or more parts of one
// with full stops are misspelt (one error, not several); otherwise their
// parts are the words. A run with "..." is parted at its full stops; an
// initialism written with full stops ("X.Y.Z.") the checker does not know
// is kept whole with its last full stop. Leading hyphens, full
// stops and quotes and trailing hyphens and quotes are never part of a
// word; a trailing full stop only of an accepted abbreviation or an
// initialism; in English an "O'" keeps its quote. In French and Italian a
// word with apostrophes that the checker does not accept is cut after
// each apostrophe ("l'" and "homme"). Without a checker the plain split
// decides.
std::vector<TSpellWord> FindCheckWords(const Byte* codes, Integer from, Integer to, LANGID lang,
                                       TSpellchecker* checker, const TCheckWordsContext& context = {});

// The spell-check option "Report doubled words".
constexpr Word ReportDoubledWordsFlag = 0x40;

// The start of the word before w when it is the same word (its letters
// equal without regard to case, not a number) and only spaces part the
// two; -1 otherwise. A word joined to the one before it by a hyphen is not
// a repetition.
Integer FindDoubledWordStart(const Byte* codes, const TSpellWord& w, LANGID lang);

// A spellchecker that can be downloaded: its language and the code that
// names its package.
struct TDownloadableSpellchecker {
    LANGID Language;
    const char* Code;
};
// The row of lang in the table of downloadable spellcheckers (matched by
// primary language; Norwegian by the whole language), or -1.
Integer FindDownloadableSpellchecker(LANGID lang);
const TDownloadableSpellchecker& DownloadableSpellchecker(Integer row);

// The spell-check option "Ignore Internet and file addresses".
constexpr Word IgnoreAddressesFlag = 0x10;

// Whether the word lies inside a web address or a file path of the
// paragraph (as the document finds them).
bool IsInAddress(const TDoc& doc, Integer par, const TSpellWord& w);

// A word that ends inside a field's result or a note's mark is cut where
// the object starts; false (nothing to check) when the object holds its
// start too.
bool CutWordAtObject(TDoc& doc, Integer par, TSpellWord& w);

// The word at a position and what the spellchecker says of it.
struct TSpellFinding {
    Integer Par = 0;
    TSpellWord Word;
    LANGID Language = 0;
    // No spellchecker serves the word's language.
    bool NoSpellchecker = false;
    // The word repeats the one before it ("the the"): Word and Text are the
    // pair, its one suggestion the single word.
    bool Doubled = false;
    // The replacements offered, best first.
    std::vector<AnsiString> Suggestions;
    // The word's text (8-bit, in its language's code page).
    AnsiString Text;
};

class TSpellcheckManager : public IMessageBoxWatcher {
public:
    TSpellcheckManager();
    ~TSpellcheckManager() override;

    // While a message box shows, the background check waits; the marks
    // still show when checking as you type was on as the first box opened
    // (the box switches the option off meanwhile).
    void MessageBoxOpened(bool checkingAsYouType) override;
    void MessageBoxClosed() override;
    bool MessageBoxShowing() const { return messageBoxes_ > 0; }
    // Whether spelling is checked as you type under the options word, or
    // was when the message boxes showing now opened.
    bool CheckingAsYouType(Word spellFlags) const;
    // Whether misspellings are underlined: checking as you type (as above)
    // and underlining on.
    bool MarksShown(Word spellFlags) const;

    // Raised by every recheck: paragraph spell states of older generations
    // are stale.
    Cardinal Generation = 1;
    std::vector<std::unique_ptr<TSpellchecker>> Spellcheckers;
    // Folders searched for descriptors (with their subfolders).
    std::vector<AnsiString> Folders;
    // The user's spellcheck folder: the user dictionaries of spellcheckers
    // installed elsewhere live here, named after their descriptors (one
    // beside the program is not the user's to write).
    AnsiString UserFolder;
    // The spell-check options word (bits soXxx of Spellchecker.h and the
    // as-you-type ones); the capitalisation check is always on.
    Word Options = 0x01F0;
    // Why spellcheckers and their files failed to load this run, one
    // message each, for the status bar.
    std::vector<AnsiString> Problems;
    // Lexicon files of ready spellcheckers that did not load, in the order
    // met, each waiting for the user to say whether to keep it. They are
    // found while checking in the background, which asks nobody: the shell
    // asks when its window next takes input (TakeLexiconQuestion).
    struct TLexiconQuestion {
        AnsiString Descriptor;
        AnsiString Path;
        bool Editable = false;
    };
    std::vector<TLexiconQuestion> LexiconQuestions;
    // The first waiting question and its text ("Error loading spellcheck
    // dictionary ..."); false when none waits.
    bool TakeLexiconQuestion(TLexiconQuestion& question, AnsiString& text);
    // Yes keeps the lexicon, No drops it from its spellchecker.
    void AnswerLexiconQuestion(const TLexiconQuestion& question, bool keep);
    // The open documents (the shell gives them), for RecheckAllDocuments.
    std::function<std::vector<TDoc*>()> OpenDocuments;

    // Languages met that no spellchecker serves (or, for English, not the
    // variant asked for) and that a spellchecker can be downloaded for, each
    // once in the order met; the first DownloadsOffered of them were offered.
    std::vector<LANGID> DownloadQueue;
    std::size_t DownloadsOffered = 0;
    // Offers the queued downloads not offered yet (the shell gives it); true
    // when a downloaded setup is queued to run after the program ends: the
    // program then closes (InstallerQueued).
    std::function<bool()> OfferDownloads;
    bool InstallerQueued = false;
    // Asks for a language and gives it to the document's selection (the
    // shell gives it); false when the user cancelled. A spell-check run
    // that met only text without a language asks it, then runs again.
    std::function<bool(TDoc&)> GiveLanguage;
    bool HasDownloadsToOffer() const { return DownloadsOffered < DownloadQueue.size(); }

    // Creates a spellchecker for every descriptor in Folders that names a
    // language.
    void LoadSpellcheckers();
    // The spellchecker serving lang (same language, then the fallbacks
    // between English variants, then any of the same primary language);
    // with load, its lexicons are loaded and one that cannot be made ready
    // is dropped with the error box "Error initializing the ... spellchecker."
    // (once: it is not met again), its descriptor renamed to "._sc" when it
    // is in UserFolder, else a copy of it put aside there
    // (FailedCopyPath), so that no later run finds it. With offerDownload
    // a language without one of its own (English: without its variant's or
    // the fallback's) joins the DownloadQueue.
    TSpellchecker* GetSpellchecker(LANGID lang, bool load, bool offerDownload = true);
    // Whether an installed spellchecker serves the language, without
    // loading it or queueing a download: the same primary language
    // (Norwegian: the same language; Serbo-Croatian: the Latin one, 1050,
    // for sublanguages 1, 2, 4, 5 and 6, the Cyrillic one, 3098, for 3, 7
    // and 8).
    bool HasSpellchecker(LANGID lang) const;
    // Gives the spellchecker the ignore rules of Options.
    void ApplyOptions(TSpellchecker& checker) const;
    // Makes every verdict stale and empties the caches.
    void RecheckAll();
    // RecheckAll, and every open document whose checking is on checks
    // again in the background.
    void RecheckAllDocuments();
    // Removes spellchecker index from the list and its files from the
    // user's spellcheck folder: a spellchecker of the user's own loses its
    // descriptor, its dictionaries (a Hunspell one's affix file too) unless
    // another spellchecker lists the same file, and its word-completion
    // cache. One installed beside the program keeps its files, which are
    // the system's: it is marked removed in its user part, so that the user
    // no longer sees it, and loses its user dictionaries as above. Nothing
    // outside UserFolder is ever deleted.
    void UninstallSpellchecker(std::size_t index);

    // The misspelt or doubled word whose characters hold pos (or that ends
    // at it; between words, the one the separators before pos follow), with
    // its suggestions when asked for; false when the word there is correct,
    // in the no-proofing language, or there is no word.
    bool FindMisspeltWordAt(TDoc& doc, const TDocPosition& pos, TSpellFinding& finding, bool suggestions = true);
    // The misspelt word the selection is exactly (one range, the word's
    // characters), or without a selection the one at the caret.
    bool FindMisspeltSelection(TDoc& doc, TSpellFinding& finding, bool suggestions);
    // Whether word w of the paragraph is misspelt (alone and with its
    // neighbours), doubled (when Options reports doubled words) or has no
    // spellchecker (its part before a field or note mark: CutWordAtObject); finding then holds
    // it. False for a correct word and for the no-proofing language.
    bool JudgeWord(TDoc& doc, Integer par, const TSpellWord& w, bool useCache, bool suggestions,
                   TSpellFinding& finding);
    // The doubled-word rule for a word the checker accepts (codes, length:
    // its paragraph's): when it repeats the word before it and the pair is
    // no listed phrase, alone or with its neighbours, finding becomes the
    // pair and the pair's verdict is returned (svChangeAll with the
    // replacement as the suggestion); svCorrect otherwise.
    Byte CheckDoubledWord(const Byte* codes, Integer length, Integer par, const TSpellWord& w, LANGID lang,
                          TSpellchecker& checker, TSpellFinding& finding);
    // The word is accepted for the rest of the run by the spellchecker of
    // its language; every open document (and this one) checks again.
    void IgnoreAll(TDoc& doc, const TSpellFinding& finding);
    // Adds the word (or, when given, the form of it to store) to user
    // dictionary index of the spellchecker of its language (one is created
    // when it has none) and saves the dictionary at once; the document's
    // marks are checked again. False when the word could not be added or
    // saved.
    bool AddToDictionary(TDoc& doc, const TSpellFinding& finding, const AnsiString& word = AnsiString(),
                         Integer index = 0);
    // The spellchecker forgets the words ignored; the documents check again.
    void ClearIgnoredWords(TDoc& doc, TSpellchecker& checker);
    // Selects the next misspelt (or, with withoutSpellchecker, the next
    // unserved) word of the caret's story after the caret, going round to
    // the story's start; false when there is none.
    bool SelectNextProblem(TDoc& doc, bool withoutSpellchecker);
    // The status bar's click and the "Show next misspelling" command: with
    // the document's background check off it is started (false); after a
    // sweep that met misspellings (or while one runs that met some) the
    // next misspelt word is selected, after one that met only text without
    // a spellchecker the next such word; true when a word was selected.
    bool GoToNextSpellingIssue(TDoc& doc);
    // Gives the spellchecker a user dictionary when it has none: in
    // UserFolder for one installed elsewhere, else beside its descriptor,
    // which then names it. False when none could be made.
    bool EnsureUserDictionary(TSpellchecker& checker);
    // Adds the word to the spellchecker's user dictionary `index` (made
    // first when there is none), saves it and checks the document again.
    bool AddWordToDictionary(TDoc& doc, TSpellchecker& checker, const AnsiString& word, Integer index);
    // The user dictionary of a spellchecker whose descriptor lies outside
    // UserFolder.
    AnsiString UserDictionaryPath(const TSpellchecker& checker) const;
    // The user part (TSpellchecker::UserPartPath) of a spellchecker whose
    // descriptor lies outside UserFolder, named after its descriptor.
    AnsiString UserPartPath(const AnsiString& descriptorPath) const;
    // The copy in UserFolder of a descriptor installed elsewhere whose
    // spellchecker could not be made ready (".qsf", named after it): while
    // it holds what the descriptor holds, the spellchecker is left out; a
    // descriptor the program installs anew is tried again.
    AnsiString FailedCopyPath(const AnsiString& descriptorPath) const;
    // True for a path inside UserFolder.
    bool InUserFolder(const AnsiString& path) const;

    // One background step for the document (about 10 ms of work at most):
    // returns true when marks changed and the view needs repainting.
    // Nothing is done while a message box shows.
    bool BackgroundStep(TDoc& doc, Cardinal now);

    // The words to judge in chars [from, to) of the paragraph, each found
    // by the spellchecker of its first character's language
    // (FindCheckWords): where a word's language differs from the one it
    // was found in, the rest is found again in the word's own language.
    std::vector<TSpellWord> FindWords(TDoc& doc, Integer par, Integer from, Integer to,
                                      const TCheckWordsContext& context = {});
    // The word of FindWords that holds the character at the position (a
    // word joined over punctuation, "f(x", holds the bracket); false
    // between words.
    bool FindWordHolding(TDoc& doc, const TDocPosition& pos, TSpellWord& word);

    // The spellchecker of exactly this language (no fallback, no download
    // offered), with load made ready as GetSpellchecker does; nullptr when
    // there is none.
    TSpellchecker* FindExact(LANGID lang, bool load);

private:
    // Checks chars [from, to) of the paragraph, marks the misspelt words;
    // true when a mark was added.
    bool CheckParagraphSpan(TDoc& doc, Integer par, Integer from, Integer to);
    void UpdatePendingWord(TDoc& doc, Cardinal now);

    // The document the background state below belongs to.
    const TDoc* doc_ = nullptr;
    TDocPosition position_;
    bool misspellingMet_ = false;
    bool noSpellcheckerMet_ = false;
    // Work was done in this sweep: the next sweep verifies that nothing
    // became stale behind it.
    bool sweepDirty_ = false;
    bool pending_ = false;
    Integer pendingPar_ = 0;
    TSpellWord pendingWord_;
    Cardinal pendingTick_ = 0;
    // Message boxes open now (one opened from inside another counts too),
    // and whether checking as you type was on when the first opened.
    int messageBoxes_ = 0;
    bool asYouTypeBehindBox_ = false;
};

// The manager, created with the installed spellcheckers on first use; it
// watches the message boxes from then on.
TSpellcheckManager& GetSpellcheckManager();
// The capitalisation a word of the language is compared in
// (TSpellchecker::GetPreferredCase of the spellchecker serving it, made
// ready when needed; no download is offered); the word itself when no
// spellchecker serves the language.
AnsiString GetPreferredCaseForLang(const AnsiString& word, LANGID lang);
// The manager when it has been made; nullptr before its first use.
TSpellcheckManager* ExistingSpellcheckManager();
// The folder of the spellcheckers beside the program (a build's, or a
// portable installation's).
AnsiString InstalledSpellcheckFolder();
// The shared data folder's spellcheck folder, where the setup program puts
// the spellcheckers it installs.
AnsiString SharedSpellcheckFolder();
