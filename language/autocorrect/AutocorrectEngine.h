#pragma once
// TAutocorrectEngine: the corrections made as the user types. After a
// typed separator the text before the caret is looked up in the language's
// replacement list ("teh " becomes "the ", "(c)" becomes a copyright sign),
// a word with two initial capitals is set right, the first word of a
// sentence gets its capital and an ordinal's suffix is raised. All changes
// of one typed character are one undo step of their own, so undoing takes
// back the correction and leaves what was typed.

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TAutocorrectLangOptions;
class TDoc;

// Bits of the global autocorrect options (settings "Autocorrect",
// "Flags").
enum : Word {
    acAsYouType = 0x0001,
    acTwoInitialCapitals = 0x0002,
    acSentenceCapitals = 0x0004,
    acReplaceText = 0x0020,
    acOrdinals = 0x0040,
};

// The kind of the operations the engine makes ("AutoCorrect").
constexpr Byte AutocorrectOperationKind = 41;

class TAutocorrectEngine {
public:
    // The rules enabled by the option bits, for the text's language.
    TAutocorrectEngine(TDoc& doc, Word optionBits);

    // Whether a typed character ends a word for the engine: separators and
    // the apostrophe.
    static bool TriggersCorrection(WideChar typed);
    // Runs the as-you-type rules at the caret after the character was
    // typed; true when the text changed (one operation in the history).
    bool Typed(WideChar typed);

    // The rules on their own; each works on the text before pos, moves pos
    // by what it inserts or removes and returns whether it changed the text.
    // They run inside an open operation.
    bool ReplaceTextBefore(TDocPosition& pos);
    bool FixTwoInitialCapitals(TDocPosition& pos);
    bool CapitaliseSentence(TDocPosition& pos);
    bool RaiseOrdinalSuffix(TDocPosition& pos);

private:
    // The character at the offset as UTF-16 (breaks and spaces as blanks,
    // objects as U+0001).
    WideChar UnitAt(Integer par, Integer offset) const;
    WideString UnitsOf(Integer par, Integer from, Integer to) const;
    // The word that ends before pos (after its separators), empty when
    // there is none in pos's paragraph.
    bool WordBefore(const TDocPosition& pos, Integer& start, Integer& end) const;
    bool Replace(TDocPosition& pos, Integer from, Integer to, const WideString& text);
    TAutocorrectLangOptions& LanguageData(const TDocPosition& pos) const;

    TDoc& doc_;
    Word options_;
};
