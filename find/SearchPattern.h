#pragma once
// The search pattern language of "Find what" and "Replace with" and its
// compiler. A pattern compiles into a tree of TToken objects: the top token
// is a sequence whose items are single characters or character classes,
// sets, back-references, word and paragraph boundaries and groups (a group
// is a sequence one level down and holds no groups itself).
//
// Two dialects: without wildcards every character stands for itself except
// the caret codes (^ and a letter, a sign or digits); with wildcards
// ( ) * < > ? @ [ ] { | } and \ have their pattern meanings as well. In a
// replacement with wildcards only \ is special (back-references, escapes).
//
// Character codes held by tokens are UTF-16 code units or, below 32, the
// document's internal codes (the fc* names below).

#include <array>
#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

// Token kinds.
enum : Byte {
    tkSequence = 0,       // the whole pattern, or a group
    tkChar = 1,           // one character or character class
    tkSet = 2,
    tkNegatedSet = 3,
    tkBackReference = 4,
    tkWordStart = 5,
    tkWordEnd = 6,
    tkParStart = 7,
};

// Codes below 32 in patterns.
enum : Word {
    fcParEnd = 2,
    fcSectionBreak = 3,
    fcColumnBreak = 6,
    fcLineBreak = 7,
    fcPageBreak = 8,
    fcTab = 9,
    fcPicture = 10,
    fcNoBreakSpace = 11,
    fcNoBreakHyphen = 12,
    fcEmDash = 13,
    fcEnDash = 14,
    fcOptionalHyphen = 15,
    fcNoteMark = 16,
    fcEnSpace = 18,
    fcEmSpace = 19,
    fcQuarterEmSpace = 20,
    fcAnyChar = 21,
    fcAnyDigit = 22,
    fcAnyLetter = 23,
    fcAnyUpper = 24,
    fcAnyLower = 25,
    fcWhiteSpace = 26,     // compiled into a set
    fcFootnoteMark = 27,
    fcEndnoteMark = 28,
    fcFoundText = 29,      // ^& (replacement only)
    fcClipboard = 30,      // ^c (replacement only)
    fcCaretSign = 94,
};

constexpr Integer NoRepeatLimit = 2147483647;
constexpr Integer NoBar = static_cast<Integer>(0x80000000u);
// Modes of TToken::Compile.
constexpr Byte pmFind = 0;
constexpr Byte pmReplace = 1;

class TToken {
public:
    TToken() = default;
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

    // Compiles text from the 1-based index position (advanced as it reads)
    // into this token: mode pmFind or pmReplace, depth 0 for a whole
    // pattern, 1 inside a group. False on failure, with the reason in
    // PatternErrorText (empty for the failures that carry none); the
    // partly built items stay until the next compile.
    bool Compile(const WideString& text, Integer& position, bool wildcards, Byte mode, Integer depth);
    // Clears the match state of this token and its items.
    void Reset();
    // The item is a word character for the whole-words boundaries.
    bool IsWordCharToken() const;
    // The item matches a place, not text: a word, sentence or paragraph
    // start or end.
    bool IsBoundary() const { return Kind >= tkWordStart && Kind <= tkParStart; }

    Byte Kind = tkSequence;
    Integer Minimum = 1;
    Integer Maximum = 1;
    bool Greedy = false;
    // The text the token matched in the current attempt (first repetition's
    // start to last repetition's end); Matched is false before it matched.
    bool Matched = false;
    TDocPosition MatchStart;
    TDocPosition MatchEnd;
    // tkSequence: the elements in order (owned).
    std::vector<std::unique_ptr<TToken>> Items;
    // Top token only: the groups in the order they were closed (observed;
    // they are also items).
    std::vector<TToken*> Groups;
    // tkChar: the code; whether it was written as a caret code (then it is
    // compared exactly).
    Word Code = 0;
    bool FromCaretCode = false;
    // tkSet, tkNegatedSet: first code in the low 16 bits, last in the high
    // 16 bits; per range whether it came from a caret code.
    std::vector<Cardinal> Ranges;
    std::vector<bool> RangeExact;
    // tkBackReference: index into the find pattern's groups; -1 the whole
    // match (^& in a replacement).
    Integer GroupNumber = 0;
    // Find token: the replacement uses ^&; a group: the replacement refers
    // to it.
    bool Referenced = false;
    // The replacement builder's state: the group's text was placed.
    bool Moved = false;
    // Top token only: the number of items before the first and the second
    // bar sign; NoBar when absent.
    Integer FirstBar = NoBar;
    Integer SecondBar = NoBar;
};

// One caret code of the "Add special symbol" menus.
struct TSpecialSymbol {
    char Letter;  // the character after the caret
    Word Code;
    Byte AllowedIn;  // 1 find, 2 replace, 3 both
    const char* Caption;
};
constexpr Byte ssFind = 1;
constexpr Byte ssReplace = 2;
constexpr int SpecialSymbolCount = 23;
extern const std::array<TSpecialSymbol, SpecialSymbolCount> SpecialSymbolTable;

// The compiled find and replacement patterns, the reason of the last
// compile failure, whether the find text was empty so that a format alone
// is searched for, and whether the matcher passes over optional hyphens.
extern TToken FindToken;
extern TToken ReplaceToken;
extern AnsiString PatternErrorText;
extern bool FormatOnlySearch;
extern bool SkipOptionalHyphens;

// The code of a one-character text or of a two-character caret code in the
// mode; 0 when it is not valid there.
Word SpecialCodeFromText(const WideString& text, Byte mode);
// Clears the referenced flags of the find token and its groups and sets
// them from the replacement's back-references (and ^&).
void MarkReferencedGroups();
