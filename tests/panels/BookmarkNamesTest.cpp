// The names a renamed bookmark may take: what is refused with which
// message, and how the characters a name cannot hold become underscores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/CodePages.h"
#include "panels/bookmarks/BookmarkNames.h"

namespace {

// An empty Problem means that the name is accepted. The comparison with the other names ignores
// case and uses the adjusted name: "two words" becomes "two_words" first, and the message quotes
// that form, while "ALPHA" is quoted as typed.
TEST(BookmarkNames, ARenamedBookmarksNameIsRefusedOrAdjusted) {
    struct TCase {
        const char* Name;
        AnsiString Typed;
        AnsiString Problem;
    };
    // The second name is there for the row that collides only after its blank has become an
    // underscore.
    const std::vector<WideString> others = {u"Alpha", u"two_words"};
    const std::vector<TCase> cases = {
        {"empty", "", "Please specify a name for the bookmark."},
        {"the reserved name in any case", "_picturebullets",
         "\"_picturebullets\" is a reserved bookmark name. Please choose another name."},
        {"a digit first", "9lives", "Sorry but bookmark names must begin with a letter."},
        {"another bookmark's name in another case", "ALPHA",
         "Bookmark \"ALPHA\" already exists. Please choose another name."},
        {"another's name once the blank is adjusted", "two words",
         "Bookmark \"two_words\" already exists. Please choose another name."},
        {"a new name", "beta", ""},
        {"a name with a hyphen and a blank", "new-name here", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BookmarkRenameProblem(c.Typed, others), c.Problem);
    }
    // The function knows only the list it is given, so a caller has to leave the bookmark's
    // present name out of it; otherwise a change of case alone would be refused as a duplicate.
    EXPECT_EQ(BookmarkRenameProblem("alpha", {u"beta"}), "") << "the renamed bookmark itself is not compared";
}

// Each refused character becomes one underscore and runs are not merged: the closing quote, the
// blank and the apostrophe in "\"quoted\" 'too'" give three in a row. Accented letters and
// underscores stay as they are.
TEST(BookmarkNames, CharactersANameCannotHoldBecomeUnderscores) {
    struct TCase {
        WideString Name;
        WideString Adjusted;
    };
    const std::vector<TCase> cases = {
        {u"plain", u"plain"},
        {u"new-name here", u"new_name_here"},
        {u"\"quoted\" 'too'", u"_quoted___too_"},
        {u"a.b,c;d", u"a_b_c_d"},
        {u"\u00ABguillemets\u00BB", u"_guillemets_"},
        {u"keep_underscore", u"keep_underscore"},
        {u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Name));
        EXPECT_EQ(WithBookmarkNameCharacters(c.Name), c.Adjusted);
    }
}

}  // namespace
