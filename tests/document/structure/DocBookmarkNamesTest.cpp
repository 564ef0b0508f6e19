/*
 * Checks naming and marking driven by the text: names proposed for bookmarks from a range, and
 * index entries put at the words of a list. The fixtures write markers into the text as {n and }n,
 * which take up no character offset.
 */
#include <gtest/gtest.h>

#include "document/model/CompoundFragment.h"
#include "document/model/undo/OperationTypes.h"
#include "tests/document/structure/FieldTestSupport.h"

using qrv::test::TFieldDoc;

TEST(BookmarkNames, ProposedFromTheText) {
    struct Case {
        std::string text;
        Integer start;
        Integer end;
        AnsiString expected;
    };
    // A character that cannot stand in a name becomes an underscore, those at the end are dropped,
    // and the result is cut to 40 characters. The range end is exclusive.
    const Case cases[] = {
        {"Annual report", 0, 13, "Annual_report"},
        {"2024 results", 0, 12, "_2024_results"},         // a digit first
        {"\"Quoted\", (and) more!", 0, 21, "_Quoted____and__more"},  // quotes and punctuation
        {"taken", 0, 5, "taken_1"},                     // the name exists already
        {"...", 0, 3, "Bookmark_1"},                    // nothing left
        {"abcdefghijabcdefghijabcdefghijabcdefghijXYZ", 0, 43, "abcdefghijabcdefghijabcdefghijabcdefghij"},
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        t.Make(1, fkBookmark, 0, u"taken");
        // The second paragraph carries the bookmark taken, so that name is in use in every case.
        t.SetText({c.text, "{1x}1"});
        EXPECT_EQ(t.doc->ProposeBookmarkName(TFieldDoc::Range(0, c.start, 0, c.end)), c.expected) << c.text;
    }
}

TEST(BookmarkNames, EmptyTextTakesTheNextFreeNumber) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"Bookmark_1");
    t.SetText({"--", "{1x}1"});
    EXPECT_EQ(t.doc->ProposeBookmarkName(TFieldDoc::Range(0, 0, 0, 2)), "Bookmark_2");
}

TEST(IndexMarks, OneWholeWordOccurrencePerParagraph) {
    TFieldDoc t;
    t.Make(1, fkField, ftTOC, u"TOC");
    t.Make(2, fkField, ftXE, u"XE \"cat\"");
    t.SetText({"cats cat cat", "concat cat", "{1cat}1", "{2}2cat", "dog"});
    std::vector<WideString> texts{u"cat"};
    std::vector<WideString> instructions{u"XE \"cat\""};
    // Whole words only, and the first in each paragraph: cats and concat are passed over, and the
    // second cat of paragraph 0 gets no entry.
    t.doc->PerformOperation(otMarkIndexEntries, {&texts, &instructions});
    std::vector<std::string> out;
    for (Integer p = 0; p < 5; ++p) out.push_back(t.Text(p));
    // New entries show as object number -1 in the notation.
    EXPECT_EQ(out[0], "cats {/}/cat cat");
    EXPECT_EQ(out[1], "concat {/}/cat");
    EXPECT_EQ(out[2], "{1cat}1");   // inside a table of contents
    EXPECT_EQ(out[3], "{2}2cat");   // the same entry is there already
    EXPECT_EQ(out[4], "dog");
}
