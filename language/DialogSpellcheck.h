#pragma once
// TDialogSpellcheck: the spell-check run of the Spellcheck command. It walks
// the words of the selection, or of the caret's story from the caret to its
// end and on from its start back to the caret, and hands every misspelt
// word (selected in the document) to the caller's question, which answers
// change, ignore or stop; with "Report doubled words" on, a word repeated
// after spaces is asked about as the pair. Words on a change-all list are replaced without a
// question. All the changes of one run are one undo step; the change-all
// lists are emptied when the run ends, and a closing message tells how many
// changes were made. The status bar's progress ("Spellchecking ...")
// follows the paragraphs until the closing message. A run in the body offers the headers and footers
// next; one in the header or footer being edited checks that one, then
// offers the others.

#include <functional>
#include <set>

#include "language/SpellcheckManager.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TSpellchecker;

// What the question answers for a misspelt word.
enum class TSpellAnswer : Byte { Ignore, Change, Stop };

// Asks about the misspelt word; a change puts the new text (8-bit, in the
// word's language's code page) into replacement.
using TAskMisspeltWord =
    std::function<TSpellAnswer(TSpellchecker& checker, const TSpellFinding& finding, AnsiString& replacement)>;

class TDialogSpellcheck {
public:
    TDialogSpellcheck(TSpellcheckManager& manager, TDoc& doc);

    // Checks the document as the command does, with the closing messages;
    // true unless the question stopped it.
    bool Run(const TAskMisspeltWord& ask);

    // Only the selection is checked, with neither the question about the
    // rest nor the closing message (the dialog for the word under the
    // context menu).
    bool SingleWord = false;

    // What the run did.
    Integer Changes = 0;
    Integer WordsSeen = 0;
    // Words whose text has no language marking (or the "none" language).
    Integer WordsWithoutLanguage = 0;
    bool Stopped = false;

private:
    // Checks chars [from, to) of the paragraphs from `from` to `to`; to is
    // moved along as changes shift its paragraph's text.
    void CheckRange(TDocPosition from, TDocPosition& to, const TAskMisspeltWord& ask);
    // Replaces the word with the text (in the language's code page) as part
    // of the run's undo step; the difference in length.
    Integer Replace(Integer par, const TSpellWord& word, const AnsiString& text, LANGID lang);
    void SelectWord(Integer par, const TSpellWord& word);
    // After a run in the body (or in the edited header or footer, given):
    // on Yes to the question, each other header and footer that holds text,
    // edited in turn; then the body again (or the one edited before).
    void CheckHeadersAndFooters(const TAskMisspeltWord& ask, TField* edited);
    // The closing message; true when the run met only text without a
    // language and the user gave the checked text one (then checked again).
    bool ShowClosingMessage();

    TSpellcheckManager& manager_;
    TDoc& doc_;
    Integer story_ = 0;
    // The caret when the run began; moved along with changes before it.
    TDocPosition caret_;
    // What the run checked: the selection's span, or the whole story.
    TDocRange checked_;
    // A change of this run is in the undo history.
    bool recorded_ = false;
    // Languages already reported as having no spellchecker.
    std::set<LANGID> reported_;
};
