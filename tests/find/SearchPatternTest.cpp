// The pattern compiler: pattern text to token tree, and the reason given for
// every invalid pattern.

#include <gtest/gtest.h>

#include <string>

#include "find/FindFormat.h"
#include "find/SearchPattern.h"
#include "platform/text/CodePage.h"
#include "tests/find/FindTestSupport.h"

using qrv::test::Whole;
using qrv::test::Wild;

namespace {

// Checks the pattern compiler by turning its result into a short string and comparing that with
// the expected one. CompileFind compiles into the shared FindToken and returns either Dump's
// rendering of the tree or "error: " with the reason in PatternErrorText. Replacement patterns go
// into ReplaceToken and are checked against the groups and bars of the find pattern, so a find
// pattern has to be compiled first. The search flags and FindFormat are global inputs as well,
// which is why tests set or reset them before compiling.
WideString W(const std::string& utf8) {
    WideString out;
    qrv::DecodeUtf8(utf8, out, u'?');
    return out;
}

// A token that occurs exactly once gets no suffix, which keeps plain text short. Otherwise g marks
// a greedy and l a lazy repeat, so "a@" ends in {1,inf}l.
std::string Repeat(const TToken& t) {
    if (t.Minimum == 1 && t.Maximum == 1) return "";
    std::string s = "{" + std::to_string(t.Minimum) + "," +
                    (t.Maximum == NoRepeatLimit ? std::string("inf") : std::to_string(t.Maximum)) + "}";
    return s + (t.Greedy ? "g" : "l");
}

// Only codes 33 to 126 appear as themselves. A blank becomes #32, so it can't be mistaken for the
// blanks that Dump puts between tokens.
std::string Code(Word c) {
    if (c > 32 && c < 127) return std::string(1, char(c));
    return "#" + std::to_string(c);
}

// A readable form of a token tree: characters (^ marks a caret code, #n an
// internal or non-ASCII code), sets in brackets, groups in parentheses, \n
// back-references, < > and << the boundaries, | the bars.
std::string Dump(const TToken& t, bool top = false) {
    switch (t.Kind) {
        case tkChar: return (t.FromCaretCode ? "^" : "") + Code(t.Code) + Repeat(t);
        case tkSet:
        case tkNegatedSet: {
            std::string s = t.Kind == tkNegatedSet ? "[!" : "[";
            for (std::size_t i = 0; i < t.Ranges.size(); ++i) {
                // A range packs its first code into the low 16 bits and its last into the high 16.
                // For a-c that is 0x00630061, and a single character has both halves equal.
                const Word from = Word(t.Ranges[i] & 0xFFFF), to = Word(t.Ranges[i] >> 16);
                s += Code(from) + (from != to ? "-" + Code(to) : "") + (i + 1 < t.Ranges.size() ? " " : "");
            }
            return s + "]" + Repeat(t);
        }
        // Group numbers are stored from 0 but written from 1, so 1 prints as \2. A negative number
        // stands for the whole match.
        case tkBackReference: return t.GroupNumber < 0 ? "\\&" : "\\" + std::to_string(t.GroupNumber + 1);
        case tkWordStart: return "<";
        case tkWordEnd: return ">";
        case tkParStart: return "<<";
        default: break;
    }
    std::string s;
    // Runs one step past the last item so that a bar at the very end would be printed too. A bar's
    // value is the index of the item it precedes: in "a|b|c" the bars are 1 and 2, and in "|b" the
    // first is 0. Only the top level prints bars, as "(a|b)" is invalid.
    for (std::size_t i = 0; i <= t.Items.size(); ++i) {
        if (top && Integer(i) == t.FirstBar) s += "| ";
        if (top && Integer(i) == t.SecondBar) s += "| ";
        if (i < t.Items.size()) s += Dump(*t.Items[i]) + " ";
    }
    if (!s.empty()) s.pop_back();
    return top ? s : "(" + s + ")" + Repeat(t);
}

// The tree of a valid pattern, or "error: " and the reason.
std::string CompileFind(const std::string& pattern, Byte options) {
    // The flags must be set before compiling: Compile is told only about wildcards, so it gets
    // whole words from this global. The position counts from 1.
    FindTextFlags = options;
    Integer position = 1;
    if (!FindToken.Compile(W(pattern), position, (options & foWildcards) != 0, pmFind, 0))
        return "error: " + PatternErrorText;
    return Dump(FindToken, true);
}

struct TPatternCase {
    const char* pattern;
    Byte options;
    const char* expected;
};

// Whole words adds a boundary only where the text begins or ends with a word character, so "-cat"
// gets just the closing one, and with wildcards it adds none. An open-ended repeat of ? is lazy,
// but "?{2,4}" and "x{3,}" are greedy. The range a-z also gains codes 230 and 339, while a-c gains
// nothing.
const TPatternCase FindCases[] = {
    // Caret codes without wildcards.
    {"a^pb", 0, "a ^#2 b"},
    {"^13", 0, "^#2"},
    {"^0150", 0, "^#14"},
    {"^u8212", 0, "^#13"},
    {"^U^L^$^#^?", 0, "^#24 ^#25 ^#23 ^#22 ^#21"},
    {"^w", 0, "[#32 #20 #19 #18 #11 #9]{1,inf}g"},
    {"^1^2^9^11^12^14", 0, "^#10 ^#16 ^#9 ^#7 ^#8 ^#6"},
    {"^^", 0, "^^"},
    {"\xE2\x80\x93\xC2\xA0", 0, "#14 #11"},  // en dash, no-break space
    {"(a)*?", 0, "( a ) * ?"},
    {"^", 0, "error: \"^\" must be followed by a character to form a valid special character."},
    {"^&", 0, "error: \"^&\" is not allowed."},
    {"^c", 0, "error: \"^c\" is not allowed."},
    {"^x", 0, "error: \"^x\" is not allowed."},
    {"^5", 0, "error: \"^5\" is not allowed."},
    {"^u", 0, "error: \"^u\" is not allowed."},
    {"^u99999", 0, "error: \"^u99999\" is not allowed."},
    // Whole words without wildcards.
    {"cat", Whole, "< c a t >"},
    {"-cat", Whole, "- c a t >"},
    {"cat-", Whole, "< c a t -"},
    {"cat", Whole | Wild, "c a t"},
    // Wildcards.
    {"a?b", Wild, "a #21 b"},
    {"a*b", Wild, "a #21{0,inf}l b"},
    {"a@", Wild, "a{1,inf}l"},
    {"x{3}", Wild, "x{3,3}g"},
    {"x{3,}", Wild, "x{3,inf}g"},
    {"x{ 3 , 5}", Wild, "x{3,5}g"},
    {"x{3-5}", Wild, "x{3,5}g"},
    {"x{3:5}", Wild, "x{3,5}g"},
    {"x{3;5}", Wild, "x{3,5}g"},
    {"?{1,}", Wild, "#21{1,inf}l"},
    {"?{2,4}", Wild, "#21{2,4}g"},
    {"(ab){2}", Wild, "(a b){2,2}g"},
    {"(?*){2}", Wild, "(#21 #21{0,inf}l){2,2}l"},
    {"<x", Wild, "< x"},
    {"<<x", Wild, "<< x"},
    {"<<<x", Wild, "<< < x"},
    {"x>", Wild, "x >"},
    {"<{3}x", Wild, "< x"},
    {"[a-c]", Wild, "[a-c]"},
    {"[!^p^b]", Wild, "[!#2 #3]"},
    {"[a-z]", Wild, "[a-z #230 #339]"},
    {"[A-Z]", Wild, "[A-Z #198 #338]"},
    {"[^#x]", Wild, "[#22 x]"},
    {"[\\]]", Wild, "[]]"},
    {"[^w]", Wild, "[#32 #20 #19 #18 #11 #9]"},
    {"(a)(b)\\2\\1", Wild, "(a) (b) \\2 \\1"},
    {"a|b|c", Wild, "a | b | c"},
    {"|b", Wild, "| b"},
    {"\\*\\?", Wild, "* ?"},
    {"^p", Wild, "^#2"},
    // Invalid wildcard patterns.
    {"@", Wild, "error: \"@\" must be preceded by a character."},
    {"a|@", Wild, "error: \"|@\" is not allowed."},
    {"{2}", Wild, "error: \"{\" must be preceded by a character."},
    {"a|{2}", Wild, "error: \"|{\" is not allowed."},
    {"x{3", Wild, "error: Missing closing bracket \"}\"."},
    {"x{3,4", Wild, "error: Missing closing bracket \"}\"."},
    {"x{}", Wild, "error: \"{}\" is not allowed."},
    {"x{0}", Wild, "error: \"{0}\" is not allowed."},
    {"x{0,0}", Wild, "error: \"{0,0}\" is not allowed."},
    {"x{5,3}", Wild, "error: \"{5,3}\" is not allowed."},
    {"x{3.5}", Wild, "error: \"{3.5}\" is not allowed."},
    {"((a))", Wild, "error: \"(...(...)...)\" is not allowed."},
    {"(ab", Wild, "error: Missing closing bracket \")\"."},
    {"ab)", Wild, "error: Closing bracket \")\" with no opening bracket."},
    {"ab]", Wild, "error: Closing bracket \"]\" with no opening bracket."},
    {"ab}", Wild, "error: Closing bracket \"}\" with no opening bracket."},
    {"x><", Wild, "error: \"><\" is not allowed."},
    {"<<<<x", Wild, "error: \"<<<<\" is not allowed."},
    {"<>", Wild, "error: \"<>\" is not allowed."},
    {"(a|b)", Wild, "error: \"(...|...)\" is not allowed."},
    {"a||b", Wild, "error: \"||\" is not allowed."},
    {"a|b|c|d", Wild, "error: \"...|...|...|...\" is not allowed."},
    {"\\1(a)", Wild, "error: \"\\1\" is not a valid group number."},
    {"(a)\\0", Wild, "error: \"\\0\" is not a valid group number."},
    {"a\\", Wild, "error: \"\\\" must be followed by a character."},
    {"[", Wild, "error: Missing closing bracket \"]\"."},
    {"[ab", Wild, "error: Missing closing bracket \"]\"."},
    {"[]", Wild, "error: \"[]\" is not allowed."},
    {"[-a]", Wild, "error: \"[-\" is not allowed."},
    {"[a--b]", Wild, "error: \"[...--\" is not allowed."},
    {"[^t-z]", Wild, "error: \"[^...-\" is not allowed."},
    {"[z-a]", Wild, "error: \"[...z-a...\" is not allowed."},
    {"[a-]", Wild, "error: \"...-]\" is not allowed."},
    {"[a^?]", Wild, "error: \"[...^?...]\" is not allowed."},
    {"[a\\]", Wild, "error: \"\\\" must be followed by a character."},
    // Failures without a reason.
    {"<", Wild, "error: "},
    {">", Wild, "error: "},
    {"<<", Wild, "error: "},
    {"a()", Wild, "error: "},
    {"(<)", Wild, "error: "},
    {"(x{0,1})@", Wild, "error: "},
    {"(*){1,3}", Wild, "error: "},
    {"a\tb", 0, "a #9 b"},
    {"a\x01", 0, "error: "},
};

TEST(SearchPattern, FindPatternsCompileToTheirTreesOrFailWithTheirReasons) {
    FindFormat.Reset();
    for (const TPatternCase& c : FindCases)
        EXPECT_EQ(CompileFind(c.pattern, c.options), c.expected) << "pattern " << c.pattern;
}

// With no text, a character format alone matches a run of any characters. Once a style name is set
// too, the pattern becomes the text up to a paragraph end plus that end if there is one, even
// though the character format is still set.
TEST(SearchPattern, AnEmptyFindTextSearchesForTheFormatAlone) {
    FindFormat.Reset();
    FindFormat.CharPattern[2] = 1;
    EXPECT_EQ(CompileFind("", 0), "#21{1,inf}g");
    EXPECT_TRUE(FormatOnlySearch);
    EXPECT_EQ(CompileFind("", Whole), "< #21{1,inf}g >") << "the format-only pattern honours whole words";
    FindFormat.StyleName = "Heading 1";
    EXPECT_EQ(CompileFind("", 0), "[!#2 #3]{0,inf}g [#2 #3]{0,1}g");
    EXPECT_EQ(CompileFind("x", 0), "x");
    EXPECT_FALSE(FormatOnlySearch);
    FindFormat.Reset();
}

// The flag is worked out anew by each compile: plain "ab" turns skipping on, and a pattern that
// names the optional hyphen turns it off, since skipped hyphens could not be matched.
TEST(SearchPattern, OptionalHyphenCaretCodeStopsSkippingHyphens) {
    EXPECT_EQ(CompileFind("ab", 0), "a b");
    EXPECT_TRUE(SkipOptionalHyphens);
    EXPECT_EQ(CompileFind("a^-b", 0), "a ^#15 b");
    EXPECT_FALSE(SkipOptionalHyphens);
}

struct TReplaceCase {
    const char* find;
    const char* replace;
    Byte options;
    const char* expected;
};

// Parentheses and * are plain text in a replacement even with wildcards; only back-references and
// escapes are special. A group outside the bars is context that stays in the document, so
// "(a)|(b)" rejects \1. The whole match and a numbered group can't be combined, which is why
// "\1^&" fails.
const TReplaceCase ReplaceCases[] = {
    {"(a)(b)", "\\2\\1", Wild, "\\2 \\1"},
    {"(a)(b)", "x^&y", Wild, "x \\& y"},
    {"x", "^&^&", 0, "\\& \\&"},
    {"x", "a*?(\\", 0, "a * ? ( \\"},
    {"x", "(a)*", Wild, "( a ) *"},
    {"x", "\\*", Wild, "*"},
    {"x", "^p^t^s^+^=^~^-^c", 0, "^#2 ^#9 ^#11 ^#13 ^#14 ^#12 ^#15 ^#30"},
    {"(a)", "\\2", Wild, "error: \"\\2\" is not a valid group number."},
    {"(a)", "\\0", Wild, "error: \"\\0\" is not a valid group number."},
    {"(a)(b)", "\\1^&", Wild, "error: \"^&...\\n\" is not allowed."},
    {"(a)|(b)", "\\1", Wild, "error: \"\\1\" is not allowed."},
    {"(a)|(b)|(c)", "\\3", Wild, "error: \"\\3\" is not allowed."},
    {"x", "^?", 0, "error: \"^?\" is not allowed."},
    {"x", "^w", 0, "error: \"^w\" is not allowed."},
    {"x", "^1", 0, "error: \"^1\" is not allowed."},
    {"x", "^2", 0, "error: \"^2\" is not allowed."},
    {"x", "a\\", Wild, "error: \"\\\" must be followed by a character."},
    {"x", "", 0, ""},
};

TEST(SearchPattern, ReplacementPatternsCompileAgainstTheFindPattern) {
    FindFormat.Reset();
    for (const TReplaceCase& c : ReplaceCases) {
        // Searching backward from position 0 can match only at the very start, so the result is 0
        // exactly when the text begins with "error". A failed find pattern would make the
        // replacement check meaningless, hence the ASSERT.
        ASSERT_NE(CompileFind(c.find, c.options).rfind("error", 0), 0u) << c.find;
        Integer position = 1;
        const bool ok = ReplaceToken.Compile(W(c.replace), position, (c.options & foWildcards) != 0, pmReplace, 0);
        EXPECT_EQ(ok ? Dump(ReplaceToken, true) : "error: " + PatternErrorText, c.expected)
            << c.find << " -> " << c.replace;
    }
}

TEST(SearchPattern, TheReplacementMarksTheGroupsItRefersTo) {
    ASSERT_EQ(CompileFind("(a)(b)(c)", Wild), "(a) (b) (c)");
    Integer position = 1;
    ASSERT_TRUE(ReplaceToken.Compile(u"\\3x\\1", position, true, pmReplace, 0));
    // Reads the replacement just compiled and marks the find pattern's groups, so it must run
    // after both. \3 and \1 mark indexes 2 and 0. The second call also has to clear the marks of
    // the first, because FindToken is not compiled again in between.
    MarkReferencedGroups();
    EXPECT_TRUE(FindToken.Groups[0]->Referenced);
    EXPECT_FALSE(FindToken.Groups[1]->Referenced);
    EXPECT_TRUE(FindToken.Groups[2]->Referenced);
    EXPECT_FALSE(FindToken.Referenced);
    position = 1;
    ASSERT_TRUE(ReplaceToken.Compile(u"<^&>", position, true, pmReplace, 0));
    MarkReferencedGroups();
    EXPECT_TRUE(FindToken.Referenced);
    EXPECT_FALSE(FindToken.Groups[0]->Referenced);
}

TEST(SearchPattern, SpecialCodeFromText) {
    const struct {
        const char16_t* text;
        Byte mode;
        Word code;
    } cases[] = {
        {u"a", pmFind, 'a'},    {u"\t", pmFind, 9},       {u"\u2014", pmFind, 13}, {u"^p", pmFind, 2},
        {u"^p", pmReplace, 2},  {u"^g", pmReplace, 0},    {u"^&", pmReplace, 29},  {u"^&", pmFind, 0},
        {u"^", pmFind, 0},      {u"\x01", pmFind, 0},     {u"abc", pmFind, 0},     {u"", pmFind, 0},
    };
    // A result of 0 means the text is not exactly one character or code allowed in that mode: "^&"
    // gives 29 for a replacement but 0 for a find. Printing text[0] works for the empty text too,
    // as it reads the terminator.
    for (const auto& c : cases)
        EXPECT_EQ(SpecialCodeFromText(c.text, c.mode), c.code) << int(c.text[0]) << " mode " << int(c.mode);
}

// Pins a few rows by index, so inserting or moving an entry shows up here. Row 22, the letter c,
// is for replacements only, in line with "^c" being rejected in find patterns.
TEST(SearchPattern, TheSpecialSymbolTableKeepsItsMenuOrder) {
    EXPECT_STREQ(SpecialSymbolTable[0].Caption, "&Paragraph End Mark");
    EXPECT_EQ(SpecialSymbolTable[9].Code, fcWhiteSpace);
    EXPECT_EQ(SpecialSymbolTable[22].Letter, 'c');
    EXPECT_EQ(SpecialSymbolTable[22].AllowedIn, ssReplace);
}

}  // namespace
