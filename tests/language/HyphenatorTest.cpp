// Pattern hyphenation: the points a small dictionary gives, the shortest
// parts kept whole, upper case, and dictionaries that are empty, damaged
// or use the parts the reader leaves out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/CodePages.h"
#include "language/Hyphenator.h"

namespace {

// A point is the number of characters before the break. In "hyphen" the pattern y1p puts a 1
// between "y" and "p", which gives 2; in "hyphenation" n1a adds 6. Characters are counted, not
// bytes, so the two-byte letter in the UTF-8 case still gives 2.
TEST(Hyphenator, PointsFollowTheHighestOddValue) {
    struct TCase {
        const char* Name;
        const char* Dictionary;
        const char* Word;
        std::vector<Integer> Points;
    } cases[] = {
        {"one pattern", "ISO8859-1\ny1p\n", "hyphen", {2}},
        {"two patterns", "ISO8859-1\ny1p\nn1a\nRIGHTHYPHENMIN 3\n", "hyphenation", {2, 6}},
        {"an even value overrules a lower odd one", "ISO8859-1\ny1p\ny2p\n", "hyphen", {}},
        {"a higher odd value wins over an even one", "ISO8859-1\ny2p\n3p\n", "hyphen", {2}},
        {"word-start patterns match only at the start", "ISO8859-1\n.ab1c\n", "abcabc", {2}},
        {"word-end patterns match only at the end", "ISO8859-1\n1c.\n", "abcabc", {}},
        {"the left minimum keeps the first characters together", "ISO8859-1\nLEFTHYPHENMIN 3\na1b\nb1c\n", "abcd",
         {}},
        {"capitals compare as small letters", "ISO8859-1\ny1p\n", "HYPHEN", {2}},
        {"a word shorter than both minimums", "ISO8859-1\na1b\n", "ab", {}},
        {"replacement patterns and the second level are left out",
         "ISO8859-1\nc1k/k=k,1,2\nNEXTLEVEL\ny1p\n", "hyphen", {}},
        {"UTF-8 patterns", "UTF-8\n\xC3\xA4" "1b\n", "k\xC3\xA4" "bbe", {2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THyphenator h;
        // A dictionary may be refused where no points are expected: the replacement case has no
        // usable pattern left before NEXTLEVEL. Points must then still return an empty list.
        ASSERT_TRUE(h.LoadPatterns(c.Dictionary) || c.Points.empty());
        EXPECT_EQ(h.Points(Utf8ToWide(c.Word)), c.Points);
    }
}

TEST(Hyphenator, DictionariesWithoutPatternsAreRefused) {
    // The last text has a line of digits only, which holds values but no letter to match.
    for (const char* text : {"", "UTF-8\n", "ISO8859-1\n% a comment\nLEFTHYPHENMIN 2\n", "ISO8859-1\n123\n"}) {
        SCOPED_TRACE(text);
        THyphenator h;
        EXPECT_FALSE(h.LoadPatterns(text));
        EXPECT_TRUE(h.Points(u"anything").empty());
    }
}

TEST(Hyphenator, NoDictionaryInTheFolderMeansNoHyphenator) {
    const AnsiString saved = HyphenationFolder;
    HyphenationFolder = "/nonexistent/hyphen";
    // Drops the hyphenators already loaded, so the lookup uses the changed folder. The folder is
    // global, so it is put back and the reset repeated for later tests.
    ResetHyphenators();
    EXPECT_EQ(GetHyphenator(1033), nullptr);
    HyphenationFolder = saved;
    ResetHyphenators();
}

}  // namespace
