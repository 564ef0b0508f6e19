// Selection queries: the selection's state and story, whole paragraphs,
// tables, inline shapes, word boundaries, special codes, headings and the
// standard ranges of the stories.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/shapes/Shape.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/document/model/PositionTestSupport.h"

using qrv::test::R;

namespace {

// A headless document built from paragraph descriptions: plain text, where
// "@" is an inline shape and "\t" a tab; text ending in "|" is a table
// cell's last paragraph, "~text" a table paragraph inside a cell, "#" a row
// end. Every paragraph's length is its text plus the closing mark. All
// paragraphs are in the main story until MoveToStory moves them.
struct TQueryDoc {
    TDoc doc{true};
    std::vector<std::unique_ptr<TTableRow>> rows;

    explicit TQueryDoc(const std::vector<std::string>& pars) {
        for (size_t i = 0; i < pars.size(); ++i) {
            TPar* par = i == 0 ? doc.Par(0) : AcquirePar(&doc);
            par->Format = DefaultParFormat;
            std::string text = pars[i];
            Byte end = ccParEnd;
            Word tag = tcSpecialChar;
            Cardinal value = ccParEnd;
            if (text == "#") {
                auto row = std::make_unique<TTableRow>();
                doc.Objects.Add(row.get());
                end = ccRowEnd, tag = tcRowEnd, value = row->Handle();
                rows.push_back(std::move(row));
                text.clear();
            } else if (!text.empty() && text.back() == '|') {
                end = ccCellEnd, tag = tcCellEnd, value = 0;
                text.pop_back();
            }
            if (!text.empty() && text.front() == '~') text.erase(0, 1), par->Format[psTableLevel] = 1;
            if (end != ccParEnd) par->Format[psTableLevel] = 1;
            par->Content.Clear();
            par->Codes.Clear();
            for (char ch : text) {
                if (ch == '@') {
                    AppendContentTag(par->Content, tcShape, 0);
                    par->Codes.AppendByte(ccShape);
                } else if (ch == '\t') {
                    AppendContentTag(par->Content, tcSpecialChar, ccTab);
                    par->Codes.AppendByte(ccTab);
                } else {
                    par->Content.AppendByte(Byte(ch));
                    par->Codes.AppendByte(Byte(ch));
                }
            }
            AppendContentTag(par->Content, tag, value);
            par->Codes.AppendByte(end);
            par->Index = Integer(i);
            if (i > 0) {
                doc.Pars.Add(par);
                ++doc.StoryCounts[stMain];
            }
        }
    }

    // Moves the last count paragraphs of the main story to the end of story.
    void MoveToStory(Integer story, Integer count) {
        doc.StoryCounts[stMain] -= count;
        doc.StoryCounts[story] += count;
    }

    // Sets the selection's ranges as they are (no normalising).
    void SetRanges(const std::vector<TDocRange>& ranges) {
        doc.Selection->SetCount(Integer(ranges.size()));
        for (size_t i = 0; i < ranges.size(); ++i) *doc.Selection->GetItem(Integer(i)) = ranges[i];
    }

    Integer Len(Integer par) const { return doc.GetParLength(par); }
};

std::string Str(const TDocRange& r) {
    return std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) +
           ":" + std::to_string(r.End.Offset);
}

std::string Str(const TCompoundFragment& f) {
    std::string s;
    for (Integer i = 0; i < f.GetCount(); ++i) s += (i ? " " : "") + Str(*f.GetItem(i));
    return s;
}

TEST(DocQueries, SelectionStateAndStory) {
    // Paragraphs 0-2 main text, 3 a footnote, 4 an endnote.
    struct Case {
        std::vector<TDocRange> ranges;
        Integer caretPar;
        bool has, single;
        Integer story;
        bool inNotes;
        Integer startPar;
    } cases[] = {
        {{R(0, 0, 0, 0)}, 1, false, false, stMain, false, 1},
        {{R(0, 0, 0, 0)}, 3, false, false, stFootnotes, true, 3},
        {{R(0, 0, 0, 0)}, 4, false, false, stEndnotes, true, 4},
        {{R(1, 0, 1, 2)}, 0, true, true, stMain, false, 1},
        {{R(0, 1, 0, 2), R(2, 0, 2, 1)}, 0, true, false, stMain, false, 0},
        {{R(0, 1, 0, 2), R(3, 0, 3, 1)}, 0, true, false, 255, true, 0},
        {{R(3, 0, 3, 1), R(4, 0, 4, 1)}, 0, true, false, 255, true, 3},
        {{R(4, 0, 4, 2)}, 0, true, true, stEndnotes, true, 4},
    };
    for (const Case& c : cases) {
        TQueryDoc d({"one", "two", "three", "note", "end"});
        d.MoveToStory(stFootnotes, 2);
        d.MoveToStory(stEndnotes, 0);
        d.doc.StoryCounts[stFootnotes] = 1;
        d.doc.StoryCounts[stEndnotes] = 1;
        d.doc.Caret.Par = c.caretPar;
        d.SetRanges(c.ranges);
        SCOPED_TRACE(Str(*d.doc.Selection));
        EXPECT_EQ(d.doc.HasSelection(), c.has);
        EXPECT_EQ(d.doc.HasSingleSelection(), c.single);
        EXPECT_EQ(d.doc.GetSelectionStory(), c.story);
        EXPECT_EQ(d.doc.IsSelectionInNotes(), c.inNotes);
        EXPECT_EQ(d.doc.GetSelectionStartPar(), c.startPar);
    }
}

TEST(DocQueries, PositionsInTheSelectionAreTestedHalfOpen) {
    TQueryDoc d({"one", "two", "three"});
    for (Integer p = 0; p < 3; ++p)
        for (Integer o = 0; o <= d.Len(p); ++o) EXPECT_FALSE(d.doc.IsInSelection(TDocPosition{p, o}));
    d.SetRanges({R(0, 1, 0, 2), R(1, 3, 2, 1)});
    EXPECT_FALSE(d.doc.IsInSelection(TDocPosition{0, 0}));
    EXPECT_TRUE(d.doc.IsInSelection(TDocPosition{0, 1}));
    EXPECT_FALSE(d.doc.IsInSelection(TDocPosition{0, 2}));
    EXPECT_TRUE(d.doc.IsInSelection(TDocPosition{1, 3}));
    EXPECT_TRUE(d.doc.IsInSelection(TDocPosition{2, 0}));
    EXPECT_FALSE(d.doc.IsInSelection(TDocPosition{2, 1}));
}

TEST(DocQueries, WhollySelectedParagraphs) {
    TQueryDoc d({"a", "b", "c", "d", "four", "five", "six", "seven"});
    const Integer len5 = d.Len(5);
    struct Case {
        TDocRange range;
        bool whole;
    } cases[] = {
        {R(5, 0, 6, 0), true},
        {R(4, 3, 5, len5), true},
        {R(5, 0, 5, len5), true},
        {R(2, 1, 7, 2), true},
        {R(5, 1, 7, 0), false},
        {R(5, 0, 5, len5 - 1), false},
        {R(6, 0, 7, 1), false},
    };
    EXPECT_FALSE(d.doc.IsParWhollySelected(5));
    for (const Case& c : cases) {
        d.SetRanges({c.range});
        EXPECT_EQ(d.doc.IsParWhollySelected(5), c.whole) << Str(c.range);
    }
    // Any range of a multi-selection can cover it.
    d.SetRanges({R(1, 0, 1, 1), R(5, 0, 6, 0)});
    EXPECT_TRUE(d.doc.IsParWhollySelected(5));
}

TEST(DocQueries, WholeWordRanges) {
    // "one two.three" and a paragraph with an inline shape.
    TQueryDoc d({"one two.three", "x@y", "@"});
    struct Case {
        TDocRange range;
        bool whole;
    } cases[] = {
        {R(0, 0, 0, 3), true},    // "one"
        {R(0, 4, 0, 7), true},    // "two" before the full stop
        {R(0, 8, 0, 13), true},   // "three" up to the paragraph's end
        {R(0, 3, 0, 4), true},    // the blank itself
        {R(0, 1, 0, 3), false},   // starts inside "one"
        {R(0, 4, 0, 6), false},   // ends inside "two"
        {R(0, 0, 0, 0), false},   // empty
        {R(0, 9, 1, 1), false},   // starts inside "three"
        {R(0, 0, 1, 1), true},    // a shape separates words
        {R(2, 0, 2, 1), false},   // a single inline shape
        {R(2, 0, 2, 2), true},    // the shape and the paragraph mark
    };
    for (const Case& c : cases) EXPECT_EQ(d.doc.IsWholeWordRange(c.range), c.whole) << Str(c.range);

    TCompoundFragment f;
    f.SetCount(2);
    *f.GetItem(0) = R(0, 0, 0, 3);
    *f.GetItem(1) = R(0, 4, 0, 7);
    EXPECT_TRUE(d.doc.IsFragmentWholeWords(f));
    *f.GetItem(1) = R(0, 4, 0, 6);
    EXPECT_FALSE(d.doc.IsFragmentWholeWords(f));
}

TEST(DocQueries, RangesWithSpecialCodes) {
    TQueryDoc d({"ab\tcd", "plain", "x@"});
    struct Case {
        TDocRange range;
        bool special;
    } cases[] = {
        {R(0, 0, 0, 2), false},  // "ab"
        {R(0, 2, 0, 3), true},   // the tab
        {R(0, 3, 0, 5), false},  // "cd", without the paragraph mark
        {R(0, 3, 1, 0), true},   // over the paragraph mark
        {R(1, 0, 1, 5), false},
        {R(1, 2, 2, 1), true},   // the mark of paragraph 1
        {R(2, 0, 2, 1), false},
        {R(2, 1, 2, 2), true},   // the shape
    };
    for (const Case& c : cases) EXPECT_EQ(d.doc.RangeHasSpecialCodes(c.range), c.special) << Str(c.range);
}

TEST(DocQueries, InlineShapeRanges) {
    TQueryDoc d({"a@b", "@@"});
    EXPECT_TRUE(d.doc.IsShapeRange(R(0, 1, 0, 2)));
    EXPECT_FALSE(d.doc.IsShapeRange(R(0, 0, 0, 1)));
    EXPECT_FALSE(d.doc.IsShapeRange(R(1, 0, 1, 2)));  // two shapes
    EXPECT_FALSE(d.doc.IsShapeRange(R(0, 2, 0, 2)));
    EXPECT_FALSE(d.doc.IsShapeRange(R(0, 2, 1, 1)));   // across paragraphs

    EXPECT_FALSE(d.doc.IsSingleShapeSelected());
    d.SetRanges({R(1, 1, 1, 2)});
    EXPECT_TRUE(d.doc.IsSingleShapeSelected());
    d.SetRanges({R(0, 1, 0, 2), R(1, 1, 1, 2)});
    EXPECT_FALSE(d.doc.IsSingleShapeSelected());
}

// The shape at a position is the one its character's tag names; any other
// character, or a place outside the text, has none.
TEST(DocQueries, TheInlineShapeAtAPosition) {
    TQueryDoc d({"a@b", "@"});
    TShape* first = d.doc.AddShape(std::make_unique<TShape>(&d.doc));
    TShape* second = d.doc.AddShape(std::make_unique<TShape>(&d.doc));
    // The shape characters' tags name the two shapes.
    for (const auto& [par, shape] : {std::pair{0, first}, std::pair{1, second}}) {
        TMemory& content = d.doc.Par(par)->Content;
        const Integer at = d.doc.Par(par)->StreamOffsetOfChar(par == 0 ? 1 : 0);
        content.DeleteRange(at, ContentTagSize);
        TMemory tag;
        AppendContentTag(tag, tcShape, shape->Handle());
        content.InsertData(tag.Data(), at, tag.Size());
    }
    struct TCase {
        Integer Par, Offset;
        TShape* Expected;
    } cases[] = {
        {0, 1, first}, {1, 0, second}, {0, 0, nullptr}, {0, 2, nullptr}, {0, 3, nullptr},
        {1, 1, nullptr}, {0, -1, nullptr}, {0, 99, nullptr}, {2, 0, nullptr}, {-1, 0, nullptr},
    };
    for (const TCase& c : cases) {
        TDocPosition at;
        MakeDocPosition(c.Par, c.Offset, at);
        EXPECT_EQ(d.doc.GetInlineShapeAt(at), c.Expected) << c.Par << ":" << c.Offset;
    }
}

// Two tables: paragraphs 1-4 (cells "ab", "c"+"de", row end) and 6-8.
const std::vector<std::string> TwoTables = {"before", "ab|", "~c", "de|", "#", "between", "x|", "y|", "#"};

TEST(DocQueries, CellSelections) {
    TQueryDoc d(TwoTables);
    const Integer cellEnd = d.Len(3);
    struct Case {
        std::vector<TDocRange> ranges;
        bool cells;
    } cases[] = {
        {{R(2, 0, 3, cellEnd)}, true},            // one cell up to its cell end
        {{R(2, 0, 3, cellEnd - 1)}, false},       // one character short
        {{R(2, 1, 3, cellEnd)}, true},            // only the end is checked
        {{R(1, 0, 3, cellEnd)}, true},            // across cells
        {{R(1, 0, 1, 3), R(2, 0, 3, 1)}, false},  // the second range stops inside its cell
        {{R(1, 0, 1, 3), R(2, 0, 3, cellEnd)}, true},
        {{R(0, 0, 1, 3)}, false},                 // starts outside the table
        {{R(1, 0, 6, 1)}, false},                 // two tables
        {{R(0, 0, 0, 0)}, false},                 // empty
    };
    for (const Case& c : cases) {
        TCompoundFragment f;
        f.SetCount(Integer(c.ranges.size()));
        for (size_t i = 0; i < c.ranges.size(); ++i) *f.GetItem(Integer(i)) = c.ranges[i];
        EXPECT_EQ(d.doc.IsCellSelection(f), c.cells) << Str(f);
    }
}

TEST(DocQueries, SelectionInOneTable) {
    TQueryDoc d(TwoTables);
    d.doc.CommonParFormat[psTableLevel] = 0;
    d.SetRanges({R(1, 0, 1, 1)});
    EXPECT_FALSE(d.doc.IsSelectionInOneTable());
    d.doc.CommonParFormat[psTableLevel] = UndefinedAttr;  // mixed
    EXPECT_FALSE(d.doc.IsSelectionInOneTable());

    d.doc.CommonParFormat[psTableLevel] = 1;
    d.SetRanges({R(0, 0, 0, 0)});
    EXPECT_TRUE(d.doc.IsSelectionInOneTable());
    d.SetRanges({R(1, 0, 1, 1), R(3, 0, 3, 1)});
    EXPECT_TRUE(d.doc.IsSelectionInOneTable());
    d.SetRanges({R(1, 0, 1, 1), R(7, 0, 7, 1)});
    EXPECT_FALSE(d.doc.IsSelectionInOneTable());
}

TEST(DocQueries, RangesCuttingTableRows) {
    TQueryDoc d(TwoTables);
    struct Case {
        TDocRange range;
        bool cuts;
    } cases[] = {
        {R(2, 0, 3, 1), false},          // inside one cell, short of its end
        {R(1, 0, 4, 1), false},          // the whole row
        {R(2, 0, 3, d.Len(3)), true},    // a whole second cell: the row starts before it
        {R(1, 0, 1, d.Len(1)), true},    // the whole first cell: the row goes on after it
        {R(1, 1, 2, 1), true},           // across cells from inside the first
        {R(0, 0, 4, 1), false},          // text before and the whole row
        {R(0, 2, 2, 1), true},           // text before and part of the row
        {R(0, 0, 5, 1), false},          // no end inside a row
        {R(5, 0, 6, 1), true},           // into the first cell of the next table
    };
    for (const Case& c : cases) EXPECT_EQ(d.doc.RangeCutsTableRow(c.range), c.cuts) << Str(c.range);
}

TEST(DocQueries, RowEnds) {
    TQueryDoc d(TwoTables);
    const Integer rowEnd = 4;
    struct Case {
        std::vector<TDocRange> ranges;
        bool onlyRowEnds;
    } cases[] = {
        {{R(rowEnd, 0, rowEnd, 1)}, true},
        {{R(rowEnd, 0, rowEnd, 1), R(8, 0, 8, 1)}, true},
        {{R(3, d.Len(3), rowEnd, 1)}, true},  // from after the cell end
        {{R(3, 1, rowEnd, 1)}, false},        // takes the cell end too
        {{R(rowEnd, 0, 5, 1)}, false},        // and text after the table
        {{R(rowEnd, 0, rowEnd, 1), R(6, 0, 6, 1)}, false},
    };
    d.doc.CommonParFormat[psTableLevel] = 1;
    for (const Case& c : cases) {
        d.SetRanges(c.ranges);
        EXPECT_EQ(d.doc.IsOnlyRowEndsSelected(), c.onlyRowEnds) << Str(*d.doc.Selection);
        EXPECT_EQ(d.doc.IsAtRowEnd(), c.onlyRowEnds) << Str(*d.doc.Selection);
    }
    // Without a selection: the caret's paragraph.
    d.SetRanges({R(0, 0, 0, 0)});
    EXPECT_FALSE(d.doc.IsOnlyRowEndsSelected());
    d.doc.Caret.Par = rowEnd;
    EXPECT_TRUE(d.doc.IsAtRowEnd());
    d.doc.Caret.Par = 3;
    EXPECT_FALSE(d.doc.IsAtRowEnd());
    // Outside a table nothing is a row end.
    d.doc.CommonParFormat[psTableLevel] = 0;
    d.doc.Caret.Par = rowEnd;
    EXPECT_FALSE(d.doc.IsAtRowEnd());
    d.SetRanges({R(rowEnd, 0, rowEnd, 1)});
    EXPECT_FALSE(d.doc.IsOnlyRowEndsSelected());
}

TEST(DocQueries, Headings) {
    TQueryDoc d({"Title", "body", "more"});
    auto normal = std::make_unique<TStyle>(d.doc.Styles.get());
    normal->BuiltInId = 0;
    d.doc.Styles->Add(std::move(normal));
    auto heading = std::make_unique<TStyle>(d.doc.Styles.get());
    heading->BuiltInId = 1;
    d.doc.Styles->Add(std::move(heading));
    d.doc.Par(0)->Format[psStyle] = 1;
    d.doc.Par(1)->Format[psStyle] = 0;
    d.doc.Par(2)->Format[psStyle] = 7;  // a style the list does not have

    TCompoundFragment f;
    f.SetSingleRange(1, 0, 2, 2);
    EXPECT_FALSE(d.doc.FragmentHasHeading(f));
    f.SetSingleRange(0, 4, 1, 0);
    EXPECT_TRUE(d.doc.FragmentHasHeading(f));

    // Without a selection the caret's paragraph counts.
    d.doc.Caret.Par = 1;
    EXPECT_FALSE(d.doc.SelectionHasHeading());
    d.doc.Caret.Par = 0;
    EXPECT_TRUE(d.doc.SelectionHasHeading());
    d.SetRanges({R(1, 0, 1, 1), R(2, 0, 2, 1)});
    EXPECT_FALSE(d.doc.SelectionHasHeading());
    d.SetRanges({R(0, 1, 0, 2), R(2, 0, 2, 1)});
    EXPECT_TRUE(d.doc.SelectionHasHeading());
}

TEST(DocQueries, StandardRangesOfTheStories) {
    // Main 0-1, footnote 2, no endnotes, header/footer 3.
    TQueryDoc d({"one", "two", "note", "header"});
    d.MoveToStory(stHeadersFooters, 1);
    d.MoveToStory(stFootnotes, 1);
    d.doc.StoryCounts[stFootnotes] = 1;
    d.doc.StoryCounts[stHeadersFooters] = 1;

    TDocRange r;
    d.doc.GetDocumentRange(r);
    EXPECT_EQ(Str(r), "0:0-3:7");
    d.doc.GetMainTextRange(r);
    EXPECT_EQ(Str(r), "0:0-1:4");
    d.doc.GetTextAndNotesRange(r);
    EXPECT_EQ(Str(r), "0:0-2:5");  // the header/footer story is left out
    EXPECT_FALSE(d.doc.GetEditedObjectRange(r));

    d.doc.Caret.Par = 2;
    d.doc.GetCaretStoryRange(r);
    EXPECT_EQ(Str(r), "2:0-2:5");
    d.doc.Caret.Par = 3;
    d.doc.GetCaretStoryRange(r);
    EXPECT_EQ(Str(r), "3:0-3:7");

    TCompoundFragment f;
    d.doc.GetTextStoryRanges(f);
    EXPECT_EQ(Str(f), "0:0-1:4 2:0-2:5");
    f.SetSingleRange(1, 0, 1, 1);
    d.doc.GetTextStoryRanges(f);
    EXPECT_EQ(Str(f), "1:0-1:1 0:0-1:4 2:0-2:5");

    d.doc.Caret.Par = 1;
    TCompoundFragment* caretPar = d.doc.GetSelectionOrCaretPar();
    EXPECT_EQ(Str(*caretPar), "1:0-1:4");
    ReleaseCompoundFragment(caretPar);
    d.SetRanges({R(0, 1, 0, 2), R(2, 0, 2, 1)});
    TCompoundFragment* copy = d.doc.GetSelectionOrCaretPar();
    EXPECT_EQ(Str(*copy), "0:1-0:2 2:0-2:1");
    ReleaseCompoundFragment(copy);
}

TEST(DocQueries, StandardRangesWhileAHeaderIsEdited) {
    TDoc doc(true);
    doc.InitNewDocument();
    TField* header = doc.AddHeaderFooterStory(doc.Sections[0], hfOddHeader);
    ASSERT_NE(header, nullptr);
    Integer first = 0;
    Integer last = 0;
    ASSERT_TRUE(doc.GetHeaderFooterSpan(header, first, last));
    const std::string edited =
        std::to_string(first) + ":0-" + std::to_string(last) + ":" + std::to_string(doc.GetParLength(last));
    doc.EditedHeaderFooter = header;

    TDocRange r;
    ASSERT_TRUE(doc.GetEditedObjectRange(r));
    EXPECT_EQ(Str(r), edited);
    doc.Caret.Par = 0;
    doc.GetCaretStoryRange(r);
    EXPECT_EQ(Str(r), edited);
    doc.GetTextAndNotesRange(r);
    EXPECT_EQ(Str(r), edited);
    TCompoundFragment f;
    f.SetCount(2);
    *f.GetItem(0) = R(0, 0, 0, 0);
    doc.GetTextStoryRanges(f);
    EXPECT_EQ(f.GetCount(), 2);
    EXPECT_EQ(Str(*f.GetLast()), edited);
    doc.EditedHeaderFooter = nullptr;
}

}  // namespace
