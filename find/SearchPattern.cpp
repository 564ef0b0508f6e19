// The search pattern compiler: pattern text to a TToken tree, with the
// reason of the first problem found.

#include "find/SearchPattern.h"

#include <unicode/uchar.h>

#include "find/FindFormat.h"
#include "foundation/text/CharClasses.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"
#include "platform/text/KeyboardLayouts.h"
#include "platform/text/Locale.h"

// FindToken has to be compiled before ReplaceToken. The "\1" to "\9" references of a replacement
// are checked against FindToken's groups and bars, so an outdated find pattern would accept or
// refuse the wrong numbers.
TToken FindToken;
TToken ReplaceToken;
AnsiString PatternErrorText;
bool FormatOnlySearch = false;
bool SkipOptionalHyphens = true;

// ReadChar takes the first row whose letter matches, with case: "^l" is a line break and "^L" any
// lowercase letter. No row may use "u" or a digit, because ReadChar sends those to ReadCaretNumber
// before it looks here. The symbol menu stores row indexes in its items.
const std::array<TSpecialSymbol, SpecialSymbolCount> SpecialSymbolTable = {{
    {'p', fcParEnd, ssFind | ssReplace, "&Paragraph End Mark"},
    {'l', fcLineBreak, ssFind | ssReplace, "&Line Break"},
    {'n', fcColumnBreak, ssFind | ssReplace, "Col&umn Break"},
    {'m', fcPageBreak, ssFind | ssReplace, "P&age Break"},
    {'b', fcSectionBreak, ssFind, "Section &Break"},
    {'t', fcTab, ssFind | ssReplace, "&Tab"},
    {'g', fcPicture, ssFind, "Pi&cture"},
    {'f', fcFootnoteMark, ssFind, "&Footnote Mark"},
    {'e', fcEndnoteMark, ssFind, "Endnote Mar&k"},
    {'w', fcWhiteSpace, ssFind, "&White Space"},
    {'s', fcNoBreakSpace, ssFind | ssReplace, "Nonbreaking &Space"},
    {'~', fcNoBreakHyphen, ssFind | ssReplace, "Nonbreaking &Hyphen"},
    {'-', fcOptionalHyphen, ssFind | ssReplace, "Optio&nal Hyphen"},
    {'+', fcEmDash, ssFind | ssReplace, "Long &Dash"},
    {'=', fcEnDash, ssFind | ssReplace, "Sho&rt Dash"},
    {'^', fcCaretSign, ssFind | ssReplace, "L&id Symbol"},
    {'?', fcAnyChar, ssFind, "An&y Character"},
    {'#', fcAnyDigit, ssFind, "Any Di&git"},
    {'$', fcAnyLetter, ssFind, "Any L&etter"},
    {'U', fcAnyUpper, ssFind, "Any Uppercase Letter"},
    {'L', fcAnyLower, ssFind, "Any Lowercase Letter"},
    {'&', fcFoundText, ssReplace, "Find What Text"},
    {'c', fcClipboard, ssReplace, "Clipboard Contents"},
}};

namespace {

// The six codes ^w stands for.
constexpr Word WhiteSpaceCodes[] = {32, fcQuarterEmSpace, fcEmSpace, fcEnSpace, fcNoBreakSpace, fcTab};

// A typed character as a pattern code: the special characters become their
// internal codes.
Word LiteralCode(WideChar c) {
    // 255 is the answer for a character without a special code, which then keeps its own UTF-16
    // value.
    const Byte special = GetSpecialCharCode(c);
    return special != 255 ? special : Word(c);
}

AnsiString Utf8(const WideString& text) {
    AnsiString out;
    qrv::EncodeUtf8(text, out);
    return out;
}

AnsiString NotAllowed(const AnsiString& what) { return "\"" + what + "\" is not allowed."; }

bool IsDigit(WideChar c) { return c >= '0' && c <= '9'; }

bool IsAnyCharToken(const TToken& t) { return t.Kind == tkChar && t.Code == fcAnyChar; }

// The ANSI code page of the current keyboard layout's language.
unsigned KeyboardAnsiCodePage() {
    // The low 16 bits of a keyboard layout handle are its language identifier.
    const LANGID lang = LANGID(GetKeyboardLayout(0) & 0xFFFF);
    const AnsiString cp = GetLocaleInfo(lang, LOCALE_IDEFAULTANSICODEPAGE);
    unsigned value = 0;
    for (char c : cp) {
        if (c < '0' || c > '9') break;
        value = value * 10 + unsigned(c - '0');
    }
    // An empty or non-numeric answer leaves 0, and both 0 and a code page that is not installed
    // fall back to the system's ANSI page.
    return value != 0 && IsValidCodePage(value) ? value : CP_ACP;
}

// Recursive descent over one pattern text. The position is 1-based and refers to the caller's
// variable, and a group is compiled by the same object, so reading goes on after the ")" where the
// group stopped. Groups and bars are recorded in top_, whatever sequence is being filled. The text
// is held by reference and must outlive the compiler.
class TCompiler {
public:
    TCompiler(const WideString& text, Integer& position, bool wildcards, Byte mode, TToken& top)
        : text_(text), pos_(position), wildcards_(wildcards), mode_(mode), top_(top) {}

    bool CompileSequence(TToken& seq, Integer depth);
    // Reads one character or caret code at the position.
    bool ReadChar(Word& code, bool& fromCaret);

private:
    Integer Length() const { return Integer(text_.size()); }
    // There is no bounds check: p must lie between 1 and Length(), so each caller tests the
    // position first.
    WideChar At(Integer p) const { return text_[std::size_t(p - 1)]; }
    // Returns false so that a caller can return it directly. Callers pass a false result up
    // without calling Fail again, which is what keeps the first reason.
    bool Fail(const AnsiString& reason) {
        PatternErrorText = reason;
        return false;
    }
    bool ReadCaretNumber(Word& code);
    bool AddReadChar(TToken& seq);
    bool ReadRepetition(TToken& seq, bool barBefore);
    bool ReadSet(TToken& seq);
    bool ReadBackslash(TToken& seq);
    bool FinishSequence(TToken& seq, Integer depth);
    // The sequence owns the token. The returned pointer stays valid when Items grows, since only
    // the owning pointers move and not the tokens.
    TToken* Add(TToken& seq, std::unique_ptr<TToken> token) {
        seq.Items.push_back(std::move(token));
        return seq.Items.back().get();
    }
    static std::unique_ptr<TToken> MakeToken(Byte kind, Word code = 0) {
        auto t = std::make_unique<TToken>();
        t->Kind = kind;
        t->Code = code;
        return t;
    }

    const WideString& text_;
    Integer& pos_;
    bool wildcards_;
    Byte mode_;
    TToken& top_;
};

// Reads "^" or "^u" and all digits after it. "^u8211" is taken as code unit 8211 as it stands.
// "^0233" and "^233" are bytes to be converted: with the leading zero in the keyboard's ANSI page
// (é in Windows-1252), without it in the OEM page.
bool TCompiler::ReadCaretNumber(Word& code) {
    const Integer start = pos_;
    Integer p = pos_ + 1;
    const bool u = At(p) == 'u';
    if (u) ++p;
    const bool leadingZero = p <= Length() && At(p) == '0';
    Integer number = 0;
    // Further digits are passed over once the number exceeds 0xFFFFF. It therefore stays below
    // 10485760 and cannot overflow, yet is still too large for the 16-bit check below.
    for (; p <= Length() && IsDigit(At(p)); ++p)
        if (number <= 0xFFFFF) number = number * 10 + (At(p) - '0');
    const AnsiString written = Utf8(text_.substr(std::size_t(start - 1), std::size_t(p - start)));
    // The position moves past the digits before the checks, so it stands behind the number even
    // when the number is refused.
    pos_ = p;
    if (!u && number >= 32 && number <= 255) {
        const char byte = char(number);
        const WideString converted = qrv::ToWide(std::string_view(&byte, 1), leadingZero ? KeyboardAnsiCodePage() : CP_OEMCP);
        if (!converted.empty()) number = converted[0];
    }
    // A code unit has 16 bits; a larger number names no character.
    if (number > 0xFFFF) return Fail(NotAllowed(written));
    // Typed control numbers are not the internal codes and have to be mapped: "^13" becomes
    // fcParEnd, which is 2, while "^2" becomes fcNoteMark, which is 16.
    switch (number) {
        case 1:
            if (mode_ == pmReplace) return Fail(NotAllowed("^1"));
            code = fcPicture;
            return true;
        case 2:
            if (mode_ == pmReplace) return Fail(NotAllowed("^2"));
            code = fcNoteMark;
            return true;
        case 9: code = fcTab; return true;
        case 11: code = fcLineBreak; return true;
        case 12: code = fcPageBreak; return true;
        case 13: code = fcParEnd; return true;
        case 14: code = fcColumnBreak; return true;
        default: break;
    }
    // This also catches "^u" without digits, which leaves the number at 0.
    if (number < 32) return Fail(NotAllowed(written));
    code = LiteralCode(WideChar(number));
    return true;
}

// The position must be within the text on entry. On success it stands behind the character or the
// whole caret code.
bool TCompiler::ReadChar(Word& code, bool& fromCaret) {
    const WideChar c = At(pos_);
    if (c != '^') {
        ++pos_;
        fromCaret = false;
        // A control character other than the tab is no pattern character.
        if (c < 32 && c != 9) return Fail("");
        code = LiteralCode(c);
        return true;
    }
    fromCaret = true;
    // The caret is the last character here, so reading the one after it would run past the text.
    if (pos_ == Length()) return Fail("\"^\" must be followed by a character to form a valid special character.");
    const WideChar next = At(pos_ + 1);
    if (next == 'u' || IsDigit(next)) return ReadCaretNumber(code);
    pos_ += 2;
    // Table letters are single bytes, so a character from 256 up cannot match a row and goes
    // straight to the failure.
    if (next < 256) {
        for (const TSpecialSymbol& s : SpecialSymbolTable) {
            if (WideChar(Byte(s.Letter)) != next) continue;
            // A known letter that the mode does not allow leaves the loop and is refused like an
            // unknown one, for example "^g" in a replacement.
            if ((s.AllowedIn & (mode_ == pmFind ? ssFind : ssReplace)) == 0) break;
            code = s.Code;
            // A find pattern that names the optional hyphen needs the matcher to see these
            // hyphens, so passing over them is switched off. Compile switches it on again for the
            // next find pattern.
            if (next == '-' && mode_ == pmFind) SkipOptionalHyphens = false;
            return true;
        }
    }
    return Fail(NotAllowed("^" + Utf8(WideString(1, next))));
}

// One character read as such becomes a character token; white space
// becomes a set of its six codes that repeats.
bool TCompiler::AddReadChar(TToken& seq) {
    Word code = 0;
    bool fromCaret = false;
    if (!ReadChar(code, fromCaret)) return false;
    if (code != fcWhiteSpace) {
        TToken* t = Add(seq, MakeToken(tkChar, code));
        t->FromCaretCode = fromCaret;
        return true;
    }
    // Minimum stays 1, so "^w" stands for one or more white space characters in any mixture. Each
    // code is a range of its own: the tab (9) is stored as 0x00090009.
    TToken* set = Add(seq, MakeToken(tkSet));
    for (Word w : WhiteSpaceCodes) {
        set->Ranges.push_back(Cardinal(w) | (Cardinal(w) << 16));
        set->RangeExact.push_back(true);
    }
    set->Maximum = NoRepeatLimit;
    set->Greedy = true;
    return true;
}

// True for a group such as (*) that can match without taking any text; repeating it could go on
// without advancing. A boundary has Minimum 1, so (<*) does not count as optional here.
bool AllItemsOptional(const TToken& group) {
    for (const auto& item : group.Items)
        if (item->Minimum != 0) return false;
    return true;
}

// Sets the repetition of the item before the "{". "a{3}" gives 3 and 3, "a{2,5}" gives 2 and 5,
// and "a{2,}" gives 2 and NoRepeatLimit; "-", ":" and ";" separate the numbers as well as the
// comma.
bool TCompiler::ReadRepetition(TToken& seq, bool barBefore) {
    const Integer start = pos_;
    Integer close = start;
    while (close <= Length() && At(close) != '}') ++close;
    // The text from "{" to "}", or to the end of the pattern when there is no "}", is kept for the
    // messages.
    const Integer keptEnd = close <= Length() ? close : Length();
    const AnsiString kept = Utf8(text_.substr(std::size_t(start - 1), std::size_t(keptEnd - start + 1)));

    Integer p = start + 1;
    auto skipSpaces = [&] {
        while (p <= Length() && At(p) == ' ') ++p;
    };
    // Tells whether there was a digit at all, which separates "{,5}" from "{0,5}". Digits stop
    // counting at 100000000, so the largest result is 999999999 and fits an Integer.
    auto readNumber = [&](Integer& out) {
        const Integer from = p;
        out = 0;
        for (; p <= Length() && IsDigit(At(p)); ++p)
            if (out < 100000000) out = out * 10 + (At(p) - '0');
        return p > from;
    };
    skipSpaces();
    Integer first = 0;
    const bool hasFirst = readNumber(first);
    skipSpaces();

    TToken* last = seq.Items.empty() ? nullptr : seq.Items.back().get();
    if (!last) return Fail("\"{\" must be preceded by a character.");
    if (barBefore) return Fail(NotAllowed("|{"));
    if (p > Length()) return Fail("Missing closing bracket \"}\".");
    if (!hasFirst) return Fail(NotAllowed(kept));
    Integer minimum = first, maximum = first;
    bool ranged = false;
    if (At(p) == '}') {
        // "{0}" would ask for no occurrence at all; zero is accepted only as the lower bound of a
        // range.
        if (first == 0) return Fail(NotAllowed(kept));
        ++p;
    } else {
        const WideChar sep = At(p);
        if (sep != ',' && sep != '-' && sep != ':' && sep != ';') return Fail(NotAllowed(kept));
        ++p;
        skipSpaces();
        Integer second = 0;
        if (readNumber(second)) {
            if (second < first) return Fail(NotAllowed(kept));
            maximum = second;
        } else {
            maximum = NoRepeatLimit;
        }
        if (first == 0 && maximum == 0) return Fail(NotAllowed("{0,0}"));
        if (p > Length() || At(p) != '}') return Fail("Missing closing bracket \"}\".");
        ++p;
        ranged = true;
    }
    // The position moves only now, so a refused repetition leaves it at the "{".
    pos_ = p;
    // A boundary matches a place and not text, so a repetition after it is accepted but has no
    // effect.
    if (last->IsBoundary()) {
        last->Minimum = last->Maximum = 1;
        return true;
    }
    if (ranged && last->Kind == tkSequence && AllItemsOptional(*last)) return Fail("");
    last->Minimum = minimum;
    last->Maximum = maximum;
    if (IsAnyCharToken(*last)) {
        // An unlimited "?{1,}" is not greedy in a text search, so it does not run on past the text
        // that follows it in the pattern. In a format-only search it is greedy, to take the whole
        // formatted run. With an upper limit, as in "?{1,5}", it is greedy in both.
        last->Greedy = !(maximum == NoRepeatLimit && !FormatOnlySearch);
    } else if (last->Kind == tkSequence) {
        // A repeated group is greedy only when it holds something more definite than boundaries
        // and "any character" items: (ab){2,} is greedy, (?){2,} is not.
        last->Greedy = false;
        for (const auto& item : last->Items)
            if (!item->IsBoundary() && !IsAnyCharToken(*item)) last->Greedy = true;
    } else {
        last->Greedy = true;
    }
    return true;
}

// Reads from "[" to the matching "]". The set joins the sequence only once it is complete, so a
// failure adds nothing to it.
bool TCompiler::ReadSet(TToken& seq) {
    if (pos_ == Length()) return Fail("Missing closing bracket \"]\".");
    ++pos_;
    auto set = MakeToken(tkSet);
    // "!" negates only as the first character; further on it is an ordinary member of the set.
    if (At(pos_) == '!') {
        set->Kind = tkNegatedSet;
        ++pos_;
    }
    auto addRange = [&](Word from, Word to, bool exact) {
        set->Ranges.push_back(Cardinal(from) | (Cardinal(to) << 16));
        set->RangeExact.push_back(exact);
    };
    Integer items = 0;
    bool dash = false;
    Integer previous = -1;  // the last single code, -1 after a multi-code item
    bool previousExact = false;
    for (;;) {
        if (pos_ > Length()) return Fail("Missing closing bracket \"]\".");
        const WideChar c = At(pos_);
        if (c == ']') {
            if (dash) return Fail(NotAllowed("...-]"));
            if (items == 0) return Fail(NotAllowed("[]"));
            ++pos_;
            break;
        }
        if (c == '-') {
            if (items == 0) return Fail(NotAllowed("[-"));
            if (dash) return Fail(NotAllowed("[...--"));
            // The test covers -1 as well, so a range can start neither after "^w" nor at an
            // internal code such as the tab.
            if (previous < 32) return Fail(NotAllowed("[^...-"));
            dash = true;
            ++pos_;
            continue;
        }
        Word code = 0;
        bool exact = false;
        if (c == '\\') {
            // Two more characters are required: the escaped one and at least one after it, since
            // the set still has to be closed.
            if (pos_ + 2 > Length()) return Fail("\"\\\" must be followed by a character.");
            code = LiteralCode(At(pos_ + 1));
            pos_ += 2;
        } else {
            if (!ReadChar(code, exact)) return false;
            if (code == fcAnyChar && exact) return Fail(NotAllowed("[...^?...]"));
        }
        ++items;
        if (code == fcWhiteSpace) {
            if (dash) return Fail(NotAllowed("[...z-a..."));
            for (Word w : WhiteSpaceCodes) addRange(w, w, true);
            previous = -1;
            continue;
        }
        // The start of a range was already stored as a range of one code, which is now widened:
        // for "[0-9]" 0x00300030 becomes 0x00390030. Equal ends are accepted, a descending pair is
        // refused.
        if (dash) {
            if (code < previous || code < 32) return Fail(NotAllowed("[...z-a..."));
            set->Ranges.back() = Cardinal(previous) | (Cardinal(code) << 16);
            set->RangeExact.back() = previousExact || exact;
            // The ligatures æ and œ (below Æ and Œ) lie outside the alphabet's code range and are
            // added as ranges of their own. This happens for exactly a-z and A-Z; "[a-y]" does not
            // get them.
            if (previous == 'a' && code == 'z') {
                addRange(0xE6, 0xE6, false);
                addRange(0x153, 0x153, false);
            } else if (previous == 'A' && code == 'Z') {
                addRange(0xC6, 0xC6, false);
                addRange(0x152, 0x152, false);
            }
            dash = false;
        } else {
            addRange(code, code, exact);
        }
        previous = code;
        previousExact = exact;
    }
    Add(seq, std::move(set));
    return true;
}

// A digit makes a back-reference, stored from 0: "\2" has GroupNumber 1. In a find pattern the
// group must already be closed, because Groups grows at the ")"; "(a\1)" is therefore refused.
// Another character after the backslash loses its pattern meaning, so "\*" is a plain asterisk.
bool TCompiler::ReadBackslash(TToken& seq) {
    if (pos_ == Length()) return Fail("\"\\\" must be followed by a character.");
    const WideChar next = At(pos_ + 1);
    pos_ += 2;
    if (next >= '1' && next <= '9') {
        const Integer group = next - '1';
        if (mode_ == pmFind ? group >= Integer(top_.Groups.size()) : group >= Integer(FindToken.Groups.size()))
            return Fail(Format("\"\\%d\" is not a valid group number.", group + 1));
        if (mode_ == pmReplace) {
            // A group of the leading or trailing context is not replaced,
            // so it cannot be moved.
            const TToken* g = FindToken.Groups[std::size_t(group)];
            // The search for the group ends, since groups do not nest and each one is an item of
            // the find pattern itself.
            Integer index = 0;
            while (FindToken.Items[std::size_t(index)].get() != g) ++index;
            // Bars are stored as the number of items before them. For "(a)|(b)|(c)" they are 1 and
            // 2: the group at index 0 is leading context, the one at index 2 trailing, and only
            // "\2" may be used.
            const bool leading = FindToken.FirstBar != NoBar && index < FindToken.FirstBar;
            const bool trailing = FindToken.SecondBar != NoBar && index >= FindToken.SecondBar;
            if (leading || trailing) return Fail(NotAllowed(Format("\\%d", group + 1)));
        }
        Add(seq, MakeToken(tkBackReference))->GroupNumber = group;
        return true;
    }
    if (next == '0') return Fail("\"\\0\" is not a valid group number.");
    if (next < 32) return Fail("");
    Add(seq, MakeToken(tkChar, LiteralCode(next)));
    return true;
}

// Fills one sequence: the whole pattern up to the end of the text at depth 0, or a group up to and
// including its ")" at depth 1. The barBefore and openingRun variables describe just the element
// read before the current one.
bool TCompiler::CompileSequence(TToken& seq, Integer depth) {
    bool barBefore = false;
    Integer openingRun = 0;  // consecutive "<" signs
    bool closed = false;
    while (pos_ <= Length() && !closed) {
        const WideChar c = At(pos_);
        const bool bar = wildcards_ && mode_ == pmFind && c == '|';
        const bool opening = wildcards_ && mode_ == pmFind && c == '<';
        // "@", "{" and the boundary signs act on the item before them. It is null at the start of
        // a sequence, and a bar leaves it unchanged, which is why barBefore is tracked separately.
        TToken* last = seq.Items.empty() ? nullptr : seq.Items.back().get();
        bool ok = true;
        if (!wildcards_) {
            ok = AddReadChar(seq);
        } else if (mode_ == pmReplace) {
            ok = c == '\\' ? ReadBackslash(seq) : AddReadChar(seq);
        } else {
            switch (c) {
                case '?':
                    Add(seq, MakeToken(tkChar, fcAnyChar));
                    ++pos_;
                    break;
                // Greedy stays false, so "*" takes as little text as the rest of the pattern
                // permits.
                case '*': {
                    TToken* t = Add(seq, MakeToken(tkChar, fcAnyChar));
                    t->Minimum = 0;
                    t->Maximum = NoRepeatLimit;
                    ++pos_;
                    break;
                }
                case '@':
                    if (!last) return Fail("\"@\" must be preceded by a character.");
                    if (barBefore) return Fail(NotAllowed("|@"));
                    ++pos_;
                    if (last->IsBoundary()) break;
                    if (last->Kind == tkSequence && AllItemsOptional(*last)) return Fail("");
                    // Minimum is left as it was, normally 1, so "o@" means one or more, with as
                    // few as possible taken.
                    last->Maximum = NoRepeatLimit;
                    last->Greedy = false;
                    break;
                case '{': ok = ReadRepetition(seq, barBefore); break;
                case '(': {
                    if (depth > 0) return Fail(NotAllowed("(...(...)...)"));
                    ++pos_;
                    auto group = MakeToken(tkSequence);
                    // The nested call consumes the ")" itself. The group is recorded when it
                    // closes, so numbers follow the order of the closing brackets.
                    if (!CompileSequence(*group, 1)) return false;
                    top_.Groups.push_back(group.get());
                    Add(seq, std::move(group));
                    break;
                }
                case ')':
                    if (depth == 0) return Fail("Closing bracket \")\" with no opening bracket.");
                    ++pos_;
                    closed = true;
                    break;
                case ']':
                case '}': return Fail("Closing bracket \"" + Utf8(WideString(1, c)) + "\" with no opening bracket.");
                case '[': ok = ReadSet(seq); break;
                case '<':
                    // One "<" is a word start, a second turns that item into a paragraph start, a
                    // third adds a word start after it, and a fourth is refused. In "<|<" the bar
                    // ends the run, so the second sign adds an item of its own.
                    if (last && last->Kind == tkWordEnd) return Fail(NotAllowed("><"));
                    if (openingRun == 3) return Fail(NotAllowed("<<<<"));
                    if (last && last->Kind == tkWordStart && openingRun > 0) last->Kind = tkParStart;
                    else Add(seq, MakeToken(tkWordStart));
                    ++pos_;
                    break;
                case '>':
                    if (last && last->IsBoundary()) return Fail(NotAllowed("<>"));
                    Add(seq, MakeToken(tkWordEnd));
                    ++pos_;
                    break;
                case '|':
                    if (depth > 0) return Fail(NotAllowed("(...|...)"));
                    if (barBefore) return Fail(NotAllowed("||"));
                    if (top_.SecondBar != NoBar) return Fail(NotAllowed("...|...|...|..."));
                    // A bar makes no token; it only records how many items stand before it, so
                    // "a|b|c" gives 1 and 2.
                    if (top_.FirstBar == NoBar) top_.FirstBar = Integer(seq.Items.size());
                    else top_.SecondBar = Integer(seq.Items.size());
                    ++pos_;
                    break;
                case '\\': ok = ReadBackslash(seq); break;
                default: ok = AddReadChar(seq); break;
            }
        }
        if (!ok) return false;
        barBefore = bar;
        openingRun = opening ? openingRun + 1 : 0;
    }
    if (depth > 0 && !closed) return Fail("Missing closing bracket \")\".");
    return FinishSequence(seq, depth);
}

// Final checks once all items are known. A replacement turns "^&" into a back-reference to the
// whole match (-1) and may not mix it with numbered ones. A find sequence needs at least one item
// that matches text.
bool TCompiler::FinishSequence(TToken& seq, Integer depth) {
    if (mode_ == pmReplace) {
        bool foundText = false, backReference = false;
        for (auto& item : seq.Items) {
            if (item->Kind == tkChar && item->Code == fcFoundText) {
                item->Kind = tkBackReference;
                item->GroupNumber = -1;
                foundText = true;
            } else if (item->Kind == tkBackReference) {
                backReference = true;
            }
        }
        if (foundText && backReference) return Fail(NotAllowed("^&...\\n"));
        return true;
    }
    bool content = false;
    for (const auto& item : seq.Items)
        if (!item->IsBoundary()) content = true;
    if (!content) return Fail("");
    // Typed wildcard patterns ignore the whole-words flag. Otherwise a word boundary is added just
    // at an end that has a word character: "cat" gets both, "cat!" only the word start.
    if (depth == 0 && (FindTextFlags & foWholeWords) && (!wildcards_ || FormatOnlySearch)) {
        if (seq.Items.front()->IsWordCharToken()) seq.Items.insert(seq.Items.begin(), MakeToken(tkWordStart));
        if (seq.Items.back()->IsWordCharToken()) seq.Items.push_back(MakeToken(tkWordEnd));
    }
    return true;
}

}  // namespace

bool TToken::IsWordCharToken() const {
    if (Kind != tkChar) return false;
    // Relies on the class codes from fcAnyChar to fcAnyLower being consecutive. They all count as
    // word characters, "any character" included.
    if (Code >= fcAnyChar && Code <= fcAnyLower) return true;
    return Code > 32 && u_isalnum(UChar32(Code));
}

// Depth 0 clears the previous result first. An empty replacement is valid and compiles to a
// sequence without items, while an empty find text becomes a format-only search.
bool TToken::Compile(const WideString& text, Integer& position, bool wildcards, Byte mode, Integer depth) {
    const WideString* source = &text;
    WideString formatPattern;
    if (depth == 0) {
        Kind = tkSequence;
        Items.clear();
        Groups.clear();
        PatternErrorText.clear();
        FirstBar = SecondBar = NoBar;
        if (mode == pmFind) {
            // Only a find pattern resets these two flags, so compiling the replacement afterwards
            // keeps what the find pattern decided.
            FormatOnlySearch = false;
            SkipOptionalHyphens = true;
            if (text.empty()) {
                // A format alone: runs of formatted text, or whole
                // paragraphs with their end mark when a paragraph
                // attribute or a style is looked for.
                const bool paragraphs = FindFormat.HasParPart() || !FindFormat.StyleName.empty();
                formatPattern = paragraphs ? u"[!^p^b]{0,}[^p^b]{0,1}" : u"?{1,}";
                source = &formatPattern;
                // The position now counts in the substitute pattern and no longer in the caller's
                // empty text.
                position = 1;
                FormatOnlySearch = true;
                wildcards = true;
            }
        }
    }
    TCompiler compiler(*source, position, wildcards, mode, depth == 0 ? *this : FindToken);
    return compiler.CompileSequence(*this, depth);
}

// MatchStart and MatchEnd keep their old values and mean nothing until Matched is set again.
void TToken::Reset() {
    Matched = false;
    Moved = false;
    for (auto& item : Items) item->Reset();
}

Word SpecialCodeFromText(const WideString& text, Byte mode) {
    if (text.empty() || text.size() > 2) return 0;
    // ReadChar can write a failure reason and "^-" clears the hyphen flag. Both are put back, so
    // that asking for a code does not disturb the compiled search.
    const AnsiString savedError = PatternErrorText;
    const bool savedSkip = SkipOptionalHyphens;
    Integer position = 1;
    TToken scratch;
    TCompiler compiler(text, position, false, mode, scratch);
    Word code = 0;
    bool fromCaret = false;
    // The whole text has to be used up: "^t" gives 9, but "ab" stops after the "a" and gives 0.
    const bool ok = compiler.ReadChar(code, fromCaret) && position == Integer(text.size()) + 1;
    PatternErrorText = savedError;
    SkipOptionalHyphens = savedSkip;
    return ok ? code : 0;
}

// Needs both patterns compiled. The old flags are cleared first, because the find token may
// outlive several replacements.
void MarkReferencedGroups() {
    FindToken.Referenced = false;
    for (TToken* g : FindToken.Groups) g->Referenced = false;
    for (const auto& item : ReplaceToken.Items) {
        if (item->Kind != tkBackReference) continue;
        if (item->GroupNumber < 0) FindToken.Referenced = true;
        else if (item->GroupNumber < Integer(FindToken.Groups.size()))
            FindToken.Groups[std::size_t(item->GroupNumber)]->Referenced = true;
    }
}
