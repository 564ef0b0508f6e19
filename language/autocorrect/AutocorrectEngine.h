#pragma once
// TAutocorrectEngine: the corrections made as the user types. After a
// typed separator the text before the caret is looked up in the language's
// replacement list ("teh " becomes "the ", "(c)" becomes a copyright sign),
// a word with two initial capitals or typed with Caps Lock is set right,
// straight quotes become the language's curly ones, the first word of a
// sentence gets its capital, an ordinal's suffix is raised, a typed
// fraction is set as one, an address becomes a link, and French and
// Spanish words get their ligatures, spaced thousands and raised ordinal
// letters. All changes
// of one typed character are one undo step of their own, so undoing takes
// back the correction and leaves what was typed.

#include <functional>

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TAutocorrectLangOptions;
class TDoc;
class TShape;

// Bits of the global autocorrect options (settings "Autocorrect",
// "Flags").
enum : Word {
    acAsYouType = 0x0001,
    acTwoInitialCapitals = 0x0002,
    acSentenceCapitals = 0x0004,
    acCapsLock = 0x0008,
    acSmartSpaces = 0x0010,
    acReplaceText = 0x0020,
    acOrdinals = 0x0040,
    acFractions = 0x0080,
    acHyperlinks = 0x0100,
    acAutomaticLists = 0x0200,
    acTables = 0x0800,
    acHorizontalLines = 0x1000,
};

// The kind of the operations the engine makes ("AutoCorrect").
constexpr Byte AutocorrectOperationKind = 41;

// Where a change lies in its paragraph: the text it replaced, removed or
// reformatted as it stood before, and the text it wrote or reformatted as
// it stands after (either range empty where the change only inserted or
// only removed). Both start at the same offset.
struct TAutocorrectChange {
    TDocRange Before;
    TDocRange After;
};

class TAutocorrectEngine {
public:
    // The rules enabled by the option bits, for the text's language.
    TAutocorrectEngine(TDoc& doc, Word optionBits);

    // Whether a typed character ends a word for the engine: separators and
    // the apostrophe.
    static bool TriggersCorrection(WideChar typed);
    // Runs the as-you-type rules at the caret after the character was
    // typed (a paragraph end: on the paragraph it ended); true when the
    // text changed (one operation in the history).
    bool Typed(WideChar typed);
    // Whether Caps Lock is on while the user types (the Caps Lock rule
    // runs only then). After the rule set a word right CapsLockOn is
    // false: the caller switches the keyboard's Caps Lock off.
    bool CapsLockOn = false;

    // The rules one at a time, for the AutoCorrect command: the rule's
    // number (0 replacement, 1 two capitals, 3 sentence capital, 4 quotes,
    // 5 spare spaces, 6 missing spaces, 7 nonbreaking spaces, 8 ordinal, 9 fraction, 10
    // link, 11 list item, 12 the language's own, 16 horizontal line) run at pos (just after a separator) as one
    // operation of its own when its option is on; true when it changed the
    // text, pos then moved past what it wrote.
    bool RunRule(Integer rule, TDocPosition& pos);
    // The lists a typed bullet or number turns its paragraph into (the
    // default bulleted and numbered lists of the list gallery), given by
    // the caller; without it no list is made.
    std::function<const TAutoList*(bool numbered)> DefaultList;

    // The kind RunRule records its operations as: the AutoCorrect
    // command's, or that of the command whose inserted text is corrected.
    Byte OperationKind = AutocorrectOperationKind;
    // What the last change of RunRule did, as the confirmation shows it.
    WideString Description;
    // The replaced text of the last replacement (empty for other rules).
    WideString ReplacedText;
    // Where the last change of RunRule lies, as each rule marks what it
    // changes.
    const TAutocorrectChange& LastChange() const { return change_; }

    // The rules on their own; each works on the text before pos, moves pos
    // by what it inserts or removes and returns whether it changed the text.
    // They run inside an open operation.
    bool ReplaceTextBefore(TDocPosition& pos);
    bool FixTwoInitialCapitals(TDocPosition& pos);
    bool CapitaliseSentence(TDocPosition& pos);
    bool RaiseOrdinalSuffix(TDocPosition& pos);
    // tHE typed with Caps Lock on becomes The.
    bool FixCapsLockWord(TDocPosition& pos);
    // A straight quote typed becomes the curly one of its direction; an
    // apostrophe before a number or "em" becomes the closing one ('99).
    bool ReplaceStraightQuotes(TDocPosition& pos);
    // 5/8 followed by a blank: numerator raised, slash italic, denominator
    // lowered.
    bool FormatFraction(TDocPosition& pos);
    // An address before the blank becomes a link ("http://" put before
    // "www." addresses, "mailto:" before mail addresses).
    bool FormatHyperlink(TDocPosition& pos);
    // The language's own rules on the word before pos.
    bool ApplyLanguageRules(TDocPosition& pos);
    // The AutoCorrect command's spacing: the run of spaces at pos cut to
    // what the punctuation around it asks for (none before a paragraph or
    // line end, after an opening mark or before a closing one, two after a
    // sentence when the language allows them, else one), pos at the end
    // of what is left.
    bool RemoveSpareSpaces(TDocPosition& pos);
    // The AutoCorrect command's missing spaces: the separator before pos
    // gets the space a word beside it lacks ("word,word" becomes "word,
    // word", "word(x" becomes "word (x"), unless it is inside a number
    // (3.5, 1,000, 1/2), a known word, an exception or an address. The
    // French marks get a nonbreaking space before them, the opening
    // guillemet one after it.
    bool AddMissingSpaces(TDocPosition& pos);
    // The space before pos becomes a nonbreaking one after an opening mark,
    // before a closing one, and before punctuation the language spaces
    // (French "!", "?", ":" and the closing guillemet).
    bool MakeSpaceNonbreaking(TDocPosition& pos);
    // A paragraph typed as "- text", "* text" or "1. text" becomes an item
    // of a bulleted or numbered list (the list of an item before it
    // continued when the number follows on); one that starts with a small
    // picture has the picture as its bullet. A bullet typed in a symbol
    // font or from the private-use area stays the bullet with its font,
    // ">" becomes the dingbat font's arrow; a bulleted list the document
    // already has the same is used again. As the user types (the paragraph
    // ended with Enter) the new paragraph after it is an item too.
    bool MakeAutomaticList(Integer par, bool asYouType);
    // A paragraph typed as a border line ("+", then groups of tabs each
    // ended by "+" or "|") becomes a one-row table of a column per group,
    // the caret in its first cell.
    bool MakeTableFromBorder(Integer par);
    // A paragraph of three or more dashes (or two long ones) becomes a
    // horizontal line.
    bool ReplaceDashesWithLine(Integer par);

private:
    // The character at the offset as UTF-16 (breaks and spaces as blanks,
    // objects as U+0001).
    WideChar UnitAt(Integer par, Integer offset) const;
    WideString UnitsOf(Integer par, Integer from, Integer to) const;
    // Whether the paragraph's first two characters come again after a
    // line, column, page or section break inside it (text laid out with
    // dashes, not a list item).
    bool RepeatsItsStartAfterABreak(Integer par) const;
    // The inline picture the paragraph starts with when it is at most an
    // inch wide and high as scaled (no horizontal line); else nullptr.
    TShape* SmallInlinePictureAtStart(Integer par) const;
    // The word that ends before pos (after its separators), empty when
    // there is none in pos's paragraph.
    bool WordBefore(const TDocPosition& pos, Integer& start, Integer& end) const;
    bool Replace(TDocPosition& pos, Integer from, Integer to, const WideString& text);
    TAutocorrectLangOptions& LanguageData(const TDocPosition& pos) const;
    // Whether the language's spellchecker takes the word as written; false
    // without one.
    bool IsKnownWord(const TAutocorrectLangOptions& data, const WideString& word) const;
    // Whether the word after the opening bracket at the offset is the
    // plural ending of the word before it, "word(s)", as the language's
    // spellchecker reads them together; false without one.
    bool IsPluralInBrackets(const TAutocorrectLangOptions& data, Integer par, Integer open) const;
    void SetScript(Integer par, Integer from, Integer to, Byte script);
    // How the character before (or after) the boundary at the offset sits
    // with the spaces: the punctuation-spacing sets, the paragraph's ends
    // and straight quotes as the curly ones they become; an opening mark
    // inside a word is a character of the word.
    int SpacingClassBefore(const TAutocorrectLangOptions& data, Integer par, Integer boundary) const;
    int SpacingClassAfter(const TAutocorrectLangOptions& data, Integer par, Integer boundary) const;
    // Whether the character before the boundary lies inside the word the
    // spellchecker's word finder finds there (the word starts before it).
    bool OpensInsideWord(Integer par, Integer boundary) const;
    // A straight double quote as the curly one of its direction.
    WideChar AsCurlyQuote(const TAutocorrectLangOptions& data, Integer par, Integer offset) const;

    // Takes an edit of the paragraph into the change: [from, to) (offsets
    // before the edit) became `written` characters.
    void MarkChange(Integer par, Integer from, Integer to, Integer written);

    TDoc& doc_;
    Word options_;
    TAutocorrectChange change_;
    bool marked_ = false;
};
