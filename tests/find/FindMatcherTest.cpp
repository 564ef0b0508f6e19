// The find matcher on documents: what each pattern finds, the format
// patterns, backward scans, and a seeded comparison with std::regex on
// random texts for the literal and wildcard subset.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/sys/Ticks.h"
#include "tests/find/FindTestSupport.h"

using namespace qrv::test;

namespace {

// One row of the table below: expected lists the matches as par:start-par:end, parted by blanks,
// with the end offset just past the match. An empty string means that nothing may be found.
struct TCase {
    const char* name;
    std::vector<std::string> pars;
    const char* pattern;
    Byte options;
    const char* expected;
};

// Offsets count the paragraph mark as a character: in "ab1c" it sits at 4, so the negated set also
// finds 0:4-0:5, and "x^py" over "ax" and "yb" runs from 0:1 through the mark at 2 to 1:1.
// Literals are split after a hex escape because the escape would otherwise swallow following
// letters that are hex digits, such as the c after \x96.
const std::vector<TCase> Cases = {
    {"case and accents ignored", {"a A \xE1 b"}, "a", 0, "0:0-0:1 0:2-0:3 0:4-0:5"},
    {"exact match", {"a A \xE1 b"}, "a", Exact, "0:0-0:1"},
    {"words in any case", {"cat Cat CAT"}, "cat", 0, "0:0-0:3 0:4-0:7 0:8-0:11"},
    {"hyphen finds the dashes", {"a-b\x96" "c\x97" "d\x0C" "e"}, "-", 0, "0:1-0:2 0:3-0:4 0:5-0:6 0:7-0:8"},
    {"hyphen exact", {"a-b\x96" "c"}, "-", Exact, "0:1-0:2"},
    {"straight quote finds curly ones", {"\"a\x93" "b\x94" "c\xAB"}, "\"", 0, "0:0-0:1 0:2-0:3 0:4-0:5 0:6-0:7"},
    {"space finds no-break space", {"a b\x0B" "c"}, " ", 0, "0:1-0:2 0:3-0:4"},
    {"^s finds only no-break spaces", {"a b\x0B" "c"}, "^s", 0, "0:3-0:4"},
    {"never an empty match", {"abc"}, "x{0,3}", Wild, ""},
    {"lazy one or more", {"a12b"}, "a?@b", Wild, "0:0-0:4"},
    {"ranged any character", {"a12b"}, "a?{1,}b", Wild, "0:0-0:4"},
    {"leading ?@ takes one character", {"a12b a3b"}, "?@b", Wild, "0:2-0:4 0:6-0:8"},
    {"leading star takes one character", {"xyb"}, "*b", Wild, "0:1-0:3"},
    {"greedy count", {"aaaa"}, "a{2,3}", Wild, "0:0-0:3"},
    {"sets", {"cab dog"}, "[a-c]{2,}", Wild, "0:0-0:3"},
    {"negated set, the paragraph mark included", {"ab1c"}, "[!a-z]", Wild, "0:2-0:3 0:4-0:5"},
    {"set a-z finds ae ligature", {"\xE6"}, "[a-z]", Wild | Exact, "0:0-0:1"},
    {"digits and letters", {"a1B2"}, "^#^$", 0, "0:1-0:3"},
    {"uppercase class", {"aBcD"}, "^U", 0, "0:1-0:2 0:3-0:4"},
    {"back-reference", {"abab abAB abba"}, "(ab)\\1", Wild, "0:0-0:4 0:5-0:9"},
    {"back-reference exact", {"abab abAB"}, "(ab)\\1", Wild | Exact, "0:0-0:4"},
    {"swap groups", {"xab"}, "(a)(b)", Wild, "0:1-0:3"},
    {"group repeated", {"ababx"}, "(ab){2}", Wild, "0:0-0:4"},
    {"start of word", {"cat concat"}, "<cat", Wild, "0:0-0:3"},
    {"end of word", {"cat concat cats"}, "cat>", Wild, "0:0-0:3 0:7-0:10"},
    {"start of paragraph", {"x x", "x"}, "<<x", Wild, "0:0-0:1 1:0-1:1"},
    {"whole words", {"cat concat cats cat."}, "cat", Whole, "0:0-0:3 0:16-0:19"},
    {"whole words with a leading sign", {"a-cat"}, "-cat", Whole, "0:1-0:5"},
    {"context bars", {"abc xbc abd"}, "a|b|c", Wild, "0:1-0:2"},
    {"leading context only", {"abc xbc"}, "a|bc", Wild, "0:1-0:3"},
    {"across paragraphs", {"ax", "yb"}, "x^py", 0, "0:1-1:1"},
    {"paragraph end alone", {"a", "b"}, "^p", 0, "0:1-0:2 1:1-1:2"},
    {"line break and tab", {"a\x07" "b\tc"}, "^l?^t", Wild, "0:1-0:4"},
    {"optional hyphens passed over", {"ab\x0F" "c"}, "abc", 0, "0:0-0:4"},
    {"optional hyphen found when asked", {"ab\x0F" "c"}, "b^-", 0, "0:1-0:3"},
    {"never into a table from outside", {"ab", "cd#"}, "b^pc", 0, ""},
    {"inside a table", {"ab", "cd#"}, "cd", 0, "1:0-1:2"},
    {"never a cell end", {"cd#"}, "d?", Wild, ""},
    {"white space", {"a \t b"}, "a^wb", 0, "0:0-0:5"},
    {"picture and breaks by caret numbers", {"a\x0A" "b"}, "^1", 0, "0:1-0:2"},
};

TEST(FindMatcher, PatternsFindTheirMatches) {
    for (const TCase& c : Cases) {
        TDoc doc(true);
        SetMarkupText(doc, c.pars);
        // EXPECT lets the remaining cases run after a failure, and the name and pattern in the
        // message tell which one failed.
        EXPECT_EQ(AllMatches(doc, c.pattern, c.options), c.expected) << c.name << ": " << c.pattern;
    }
}

TEST(FindMatcher, AMatchNeverCrossesIntoAnotherStory) {
    TDoc doc(true);
    // The second list becomes the notes, whose paragraphs are numbered on from the main text, so
    // "y note" is paragraph 1.
    SetMarkupText(doc, {"end x"}, {"y note"});
    EXPECT_EQ(AllMatches(doc, "x^p", 0), "0:4-0:6");
    EXPECT_EQ(AllMatches(doc, "x^py", 0), "") << "the footnote story is another story";
    EXPECT_EQ(AllMatches(doc, "note", 0), "1:2-1:6") << "notes are searched too";
}

TEST(FindMatcher, FormatPatterns) {
    TDoc doc(true);
    // The asterisks switch bold on and off and take no offset: the first paragraph reads "ab cd ef
    // gh ij", with bold at 3 to 8 and 12 to 14.
    SetMarkupText(doc, {"ab *cd ef* gh *ij*", "*whole*"});
    TFindFormat bold;
    bold.CharPattern[csBold] = 1;
    EXPECT_EQ(AllMatches(doc, "", 0, bold), "0:3-0:8 0:12-0:14 1:0-1:5") << "each bold run";
    // With a character pattern each match is as long as the pattern asks, so the same runs now
    // come one character at a time.
    EXPECT_EQ(AllMatches(doc, "?", Wild, bold), "0:3-0:4 0:4-0:5 0:5-0:6 0:6-0:7 0:7-0:8 0:12-0:13 0:13-0:14 1:0-1:1 "
                                               "1:1-1:2 1:2-1:3 1:3-1:4 1:4-1:5");
    EXPECT_EQ(AllMatches(doc, "d", 0, bold), "0:4-0:5");
    TFindFormat italic;
    italic.CharPattern[csItalic] = 1;
    EXPECT_EQ(AllMatches(doc, "", 0, italic), "");

    doc.Par(1)->Format[psAlignment] = 1;
    TFindFormat centred;
    centred.ParPattern[psAlignment] = 1;
    // The end is 6 for a five-letter word because a paragraph match takes in the mark, while the
    // bold run above ended at 5.
    EXPECT_EQ(AllMatches(doc, "", 0, centred), "1:0-1:6") << "a paragraph pattern finds the whole paragraph";
}

TEST(FindMatcher, AnyHighlightFindsOnlyHighlightedText) {
    TDoc doc(true);
    SetMarkupText(doc, {"ab"});
    TPar& par = *doc.Par(0);
    // The stream is rebuilt by hand so that each letter has its own highlight tag. Clearing also
    // removes the end mark, which is why it is appended again last.
    par.Content.Clear();
    AppendContentTag(par.Content, csHighlight, 0xFF000000u);
    par.Content.AppendByte('a');
    AppendContentTag(par.Content, csHighlight, 0x00FFFF);
    par.Content.AppendByte('b');
    AppendContentTag(par.Content, csHighlight, 0xFF000000u);
    AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
    par.ResetLines();
    TFindFormat any;
    // This pattern value equals neither tag value in the text, yet it must match the b and pass
    // over the a and the paragraph mark, which both follow a 0xFF000000 tag. The cast is needed
    // because the constant does not fit a signed 32-bit integer.
    any.CharPattern[csHighlight] = Integer(0xFE000000u);
    EXPECT_EQ(AllMatches(doc, "?", Wild, any), "0:1-0:2");
}

TEST(FindMatcher, BackwardScanStopsBeforeTheOrigin) {
    TDoc doc(true);
    SetMarkupText(doc, {"ab ab ab"});
    // The matcher is not handed the pattern; it works on the one compiled last, so compiling must
    // come before the scan, and a failure here ends the test.
    ASSERT_TRUE(CompileFindPattern("ab", foBackward));
    ScopeWholeDocument(doc);
    TFindMatcher matcher(doc, foBackward, TFindFormat{});
    // The origin at 7 lies inside the last "ab", which covers 6 to 8. The scan starts at 6, has to
    // reject that match and steps back to the one at 3.
    TDocPosition origin{0, 7, 0, 0};
    TDocPosition pos{0, 6, 0, 0};
    TMatchResult result;
    ASSERT_TRUE(matcher.FindMatch(pos, result, 0, 0, false, &origin));
    EXPECT_EQ(Places(result.Start, result.End), "0:3-0:5") << "the match at 6 would reach the origin";
    // The position is set by hand, so this scan does not depend on where the first one left it.
    pos = TDocPosition{0, 2, 0, 0};
    ASSERT_TRUE(matcher.FindMatch(pos, result, 0, 0, false, &origin));
    EXPECT_EQ(Places(result.Start, result.End), "0:0-0:2");
}

TEST(FindMatcher, TheScopeLimitsMatches) {
    TDoc doc(true);
    SetMarkupText(doc, {"ab ab ab"});
    ASSERT_TRUE(CompileFindPattern("ab", 0));
    // Matches start at 0, 3 and 6. The first begins before the scope and the last begins at its
    // end, so only 3 to 5 lies inside.
    doc.FindScope->SetSingleRange(0, 2, 0, 6);
    SetFindScopeMode(doc, smSelection);
    TFindMatcher matcher(doc, 0, TFindFormat{});
    TDocPosition pos{0, 0, 0, 0};
    TMatchResult result;
    ASSERT_TRUE(matcher.FindMatch(pos, result));
    EXPECT_EQ(Places(result.Start, result.End), "0:3-0:5");
    // The first call moved pos past its match; had it stayed, this call would find 3 to 5 again.
    EXPECT_FALSE(matcher.FindMatch(pos, result));
}

TEST(FindMatcher, CancellingStopsTheScan) {
    TDoc doc(true);
    SetMarkupText(doc, {"ab"});
    ASSERT_TRUE(CompileFindPattern("b", 0));
    ScopeWholeDocument(doc);
    // The flag is set before the scan starts and passed by address, so it must outlive the
    // matcher. The text does contain "b", so only the cancelling can make the search fail.
    const bool cancel = true;
    TFindMatcher matcher(doc, 0, TFindFormat{}, &cancel);
    TDocPosition pos;
    TMatchResult result;
    EXPECT_FALSE(matcher.FindMatch(pos, result));
}

TEST(FindMatcher, LongRunsAndDeepGroupsCostNoStack) {
    TDoc doc(true);
    // Sizes at which a matcher recursing once per character or group repeat would risk running out
    // of stack.
    SetMarkupText(doc, {std::string(200000, 'a') + "b", std::string(20000, 'x')});
    EXPECT_EQ(AllMatches(doc, "a{1,}b", Wild), "0:0-0:200001");
    // A leading "?@" takes just one character, so the match starts at the last a, offset 199999,
    // and not at 0.
    EXPECT_EQ(AllMatches(doc, "?@b", Wild), "0:199999-0:200001");
    // The rfind from position 0 tests a prefix: the first match must start at 1:0, but where the
    // pieces are cut is left open.
    EXPECT_EQ(AllMatches(doc, "(xx){1,}", Wild).rfind("1:0-1:", 0), 0u) << "a long group run is cut into pieces";
}

// The literal and wildcard subset (letters, ?, *, @ and {n,m} after a
// letter, sets) against ECMAScript regular expressions, which pick the
// same leftmost match with the same preferences.
TEST(FindMatcher, AgreesWithRegularExpressionsOnRandomTexts) {
    int withMatches = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Seeding with the loop number makes a failure repeatable from the seed in its message.
        // The remainder is used because the library's distributions may give different numbers on
        // different platforms.
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        std::string text;
        // Texts are 5 to 34 characters long and drawn from four characters, so that short patterns
        // hit often.
        for (int i = 0, n = 5 + pick(30); i < n; ++i) text += "abc "[pick(4)];
        std::string pattern, regex;
        const int items = 1 + pick(4);
        for (int i = 0; i < items; ++i) {
            // The first item is a letter or a set, because a leading star takes a single
            // character, as the cases above show, and the regular expression would not agree.
            const int kind = i == 0 ? pick(3) : pick(6);
            const char letter = "abc"[pick(3)];
            switch (kind) {
                case 0:
                case 1:
                    pattern += letter;
                    regex += letter;
                    break;
                case 2:
                    pattern += "[ab]";
                    regex += "[ab]";
                    break;
                case 3:
                    pattern += '?';
                    regex += '.';
                    break;
                case 4:
                    // "@" is one or more, as few as possible, hence the lazy "+?".
                    pattern += std::string(1, letter) + "@";
                    regex += std::string(1, letter) + "+?";
                    break;
                default:
                    // A letter always follows the star, so the lazy run has something to stop at:
                    // "a*b" becomes "a.*?b".
                    pattern += "*";
                    regex += ".*?";
                    pattern += letter;
                    regex += letter;
                    break;
            }
        }
        TDoc doc(true);
        SetMarkupText(doc, {text});
        // The paragraph mark is a character like the others.
        const std::string subject = text + "\x02";
        std::string expected;
        const std::regex re(regex);
        // The iterator goes on from the end of each match, so the expected matches do not overlap.
        // With the mark appended, "b?" on a text ending in b may take the mark as its second
        // character.
        for (auto it = std::sregex_iterator(subject.begin(), subject.end(), re); it != std::sregex_iterator(); ++it) {
            if (it->length(0) == 0) continue;
            expected += (expected.empty() ? "" : " ") + Places(TDocPosition{0, Integer(it->position(0)), 0, 0},
                                                                TDocPosition{0, Integer(it->position(0) + it->length(0)), 0, 0});
        }
        EXPECT_EQ(AllMatches(doc, pattern, Wild | Exact), expected)
            << "seed " << seed << " text \"" << text << "\" pattern " << pattern;
        if (!expected.empty()) ++withMatches;
    }
    // Guards against a comparison that passes because both sides are empty: at least 151 of the
    // 300 seeds must give a match.
    EXPECT_GT(withMatches, 150) << "most random cases find something";
}

TEST(FindMatcher, AForwardScanStopsAtAParagraphEndAfterItsDeadline) {
    TDoc doc(true);
    SetMarkupText(doc, {"ab", "cd"});
    ASSERT_TRUE(CompileFindPattern("d", 0));
    ScopeWholeDocument(doc);
    TFindMatcher matcher(doc, 0, TFindFormat{});
    TDocPosition pos;
    TMatchResult result;
    // The deadline is one tick in the past when the scan begins, yet the first paragraph is still
    // finished. The "d" lies in the second, so nothing is found.
    EXPECT_FALSE(matcher.FindMatch(pos, result, GetTickCount() - 1));
    // Stop is a single position, written as an empty range: the start of the paragraph after the
    // one just scanned.
    EXPECT_EQ(Places(result.Stop, result.Stop), "1:0-1:0");
    EXPECT_TRUE(matcher.FindMatch(pos, result)) << "the next scan goes on from there";
}

}  // namespace
