// List formatting operations: applying lists (levels from indents, typed
// prefixes removed, empty paragraphs), removing them, label sizes, changed
// definitions, copies, the queries and the guard of style-controlled lists;
// each operation undone and redone.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/document/structure/ListTestSupport.h"

using namespace qrv::test;

namespace {

// Two styles: 0 plain, 1 carrying list.
void AddStyles(TDoc& doc, const TAutoList* list) {
    // Tests refer to these styles by index (psStyle = 1, Styles->Get(1)), so the order of the two
    // Add calls matters, and the document must not have styles before this runs.
    for (int i = 0; i < 2; ++i) {
        auto style = std::make_unique<TStyle>(doc.Styles.get());
        style->DisplayName = i == 0 ? "Normal" : "Numbered";
        style->StoredName = style->DisplayName;
        // The style stores the list's handle rather than a pointer, so the list must already
        // belong to the document.
        if (i == 1) style->ParFormat[psList] = Integer(list->Handle());
        doc.Styles->Add(std::move(style));
    }
}

// Silences the style-controlled message of a test.
struct TQuietMessages {
    // The member initializer runs before the constructor body, so saved holds the old value and
    // not the true set there. The destructor restores it even when an ASSERT leaves the test
    // early.
    bool saved = MessageBoxesSuppressed;
    TQuietMessages() { MessageBoxesSuppressed = true; }
    ~TQuietMessages() { MessageBoxesSuppressed = saved; }
};

}  // namespace

// Each paragraph is indented 720 further than the one before. Three paragraphs at 0, 720 and 1440
// get levels 0, 1 and 2. Nine distinct indents are more than eight, so no paragraph is ranked and
// all of them land on level 0.
TEST(DocLists, LevelsComeFromDistinctIndentsUpToEight) {
    for (Integer count : {3, 9}) {
        SCOPED_TRACE(count);
        std::vector<TParPieces> pars(std::size_t(count), TParPieces{T("text")});
        TFormattedDoc d(pars);
        TAutoList* list = AddList(d.doc);
        for (Integer p = 0; p < count; ++p) d.doc.Par(p)->Format[psLeftIndent] = 720 * p;
        // Offset 4 is the end of "text", so the selection runs from the first paragraph through
        // the last.
        d.Select(0, 0, count - 1, 4);
        RecordAndReplay(d.doc, [&] { d.doc.ApplyListToSelection(list); });
        for (Integer p = 0; p < count; ++p) {
            EXPECT_EQ(d.doc.Par(p)->Format[psList], Integer(list->Handle())) << p;
            EXPECT_EQ(d.doc.Par(p)->Format[psListLevel], count <= 8 ? p : 0) << p;
        }
    }
}

// In the first half no paragraph is in the list yet, so paragraph 1 takes the -360/360 of the
// level definition. In the second half paragraph 0 is already listed at that level with its own
// -200/1000, and those win over the definition.
TEST(DocLists, IndentsComeFromTheListsParagraphsOrTheLevel) {
    TFormattedDoc d({{T("listed")}, {T("new")}});
    TAutoList* list = AddList(d.doc, 1);
    list->Levels[0].ParFormat[psFirstIndent] = -360;
    list->Levels[0].ParFormat[psLeftIndent] = 360;
    d.Select(1, 0, 1, 3);
    RecordAndReplay(d.doc, [&] { d.doc.ApplyListToSelection(list); });
    EXPECT_EQ(d.doc.Par(1)->Format[psFirstIndent], -360);
    EXPECT_EQ(d.doc.Par(1)->Format[psLeftIndent], 360);

    TFormattedDoc e({{T("listed")}, {T("new")}});
    TAutoList* other = AddList(e.doc, 1);
    // This definition also says -360/360, so a result of -200/1000 can only have come from
    // paragraph 0.
    other->Levels[0].ParFormat = list->Levels[0].ParFormat;
    PutInList(e.doc, 0, other, 0);
    e.doc.Par(0)->Format[psFirstIndent] = -200;
    e.doc.Par(0)->Format[psLeftIndent] = 1000;
    e.Select(1, 0, 1, 3);
    RecordAndReplay(e.doc, [&] { e.doc.ApplyListToSelection(other); });
    EXPECT_EQ(e.doc.Par(1)->Format[psFirstIndent], -200);
    EXPECT_EQ(e.doc.Par(1)->Format[psLeftIndent], 1000);
}

// The table sets marks that go against lookalikes that stay. "1.2. word" loses its number while
// "1.5 kg", without a closing dot, keeps it. A lone "- " with no text behind it, a double dash and
// a twelve-digit number also stay.
TEST(DocLists, TypedBulletsAndNumbersAreRemovedAndComeBackWithUndo) {
    struct Case {
        const char* typed;
        const char* want;
    } cases[] = {
        {"-\tword", "word"},  {"* word", "word"},     {"> word", "word"},   {"1. word", "word"},
        {"a) word", "word"},  {"(iv) word", "word"},  {"1.2. word", "word"}, {"1.5 kg", "1.5 kg"},
        {"- ", "- "},         {"-- x", "-- x"},       {"word here", "word here"},
        {"123456789012. x", "123456789012. x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TFormattedDoc d({{T(c.typed)}});
        TAutoList* list = AddList(d.doc);
        d.doc.Select(0, 0, 0, Integer(std::strlen(c.typed)), slNoUIUpdate);
        // The operation is driven by hand here because the text has to be compared after each
        // single step: applied, undone and redone.
        TOperation operation(&d.doc, 0);
        d.doc.OpenOperation(&operation);
        d.doc.ApplyListToSelection(list);
        d.doc.CloseOperation();
        EXPECT_EQ(TextOf(d.doc.Par(0)), c.want);
        // The paragraph joins the list even where its typed text was kept, so stripping the prefix
        // and applying the list are independent results.
        EXPECT_EQ(d.doc.Par(0)->Format[psList], Integer(list->Handle()));
        operation.Undo();
        EXPECT_EQ(TextOf(d.doc.Par(0)), c.typed);
        EXPECT_EQ(d.doc.Par(0)->Format[psList], 0);
        operation.Redo();
        EXPECT_EQ(TextOf(d.doc.Par(0)), c.want);
    }
}

// A selection of "a", empty, "b" skips the empty paragraph. When both selected paragraphs are
// empty they are listed, since otherwise the command would do nothing.
TEST(DocLists, EmptyParagraphsJoinOnlyASelectionOfEmptyParagraphs) {
    TFormattedDoc d({{T("a")}, {}, {T("b")}});
    TAutoList* list = AddList(d.doc);
    d.Select(0, 0, 2, 1);
    RecordAndReplay(d.doc, [&] { d.doc.ApplyListToSelection(list); });
    EXPECT_EQ(d.doc.Par(0)->Format[psList], Integer(list->Handle()));
    EXPECT_EQ(d.doc.Par(1)->Format[psList], 0);
    EXPECT_EQ(d.doc.Par(2)->Format[psList], Integer(list->Handle()));

    TFormattedDoc e({{}, {}, {T("c")}});
    TAutoList* other = AddList(e.doc);
    // An empty paragraph holds just its mark, so offset 1 lies behind that mark and the second
    // empty paragraph is fully selected. Paragraph 2 stays outside.
    e.Select(0, 0, 1, 1);
    RecordAndReplay(e.doc, [&] { e.doc.ApplyListToSelection(other); });
    EXPECT_EQ(e.doc.Par(0)->Format[psList], Integer(other->Handle()));
    EXPECT_EQ(e.doc.Par(1)->Format[psList], Integer(other->Handle()));
}

// The run 1..2 looks for an unlisted neighbour, first above and then below. With all four
// paragraphs listed there is none, and the indent falls back to the default. No paragraph gets a
// style of its own here, so all share one.
TEST(DocLists, RemovingTakesTheIndentsOfANeighbourOfTheSameStyle) {
    struct Case {
        const char* name;
        std::vector<bool> listed;  // paragraphs 0..n, the run is 1..2
        Integer want;              // the indent source; -1 the style
    } cases[] = {
        {"the one above", {false, true, true, false}, 0},
        {"the one below when none above", {true, true, true, false}, 3},
        {"the style when none", {true, true, true, true}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TParPieces> pars(c.listed.size(), TParPieces{T("x")});
        TFormattedDoc d(pars);
        TAutoList* list = AddList(d.doc);
        for (std::size_t p = 0; p < c.listed.size(); ++p) {
            // The indents 100, 200, 300 and 400 are all different, so the value found afterwards
            // tells which paragraph it was taken from.
            d.doc.Par(Integer(p))->Format[psLeftIndent] = 100 * Integer(p + 1);
            if (c.listed[p]) PutInList(d.doc, Integer(p), list, 0);
        }
        d.Select(1, 0, 2, 1);
        RecordAndReplay(d.doc, [&] { d.doc.RemoveListFromSelection(); });
        // For example, want 3 gives 100 * 4 = 400, the indent of paragraph 3, and -1 stands for
        // the default indent.
        const Integer want = c.want < 0 ? DefaultParFormat[psLeftIndent] : 100 * (c.want + 1);
        for (Integer p : {1, 2}) {
            EXPECT_EQ(d.doc.Par(p)->Format[psList], 0);
            EXPECT_EQ(d.doc.Par(p)->Format[psLeftIndent], want);
        }
    }
}

TEST(DocLists, RemovingAListClearsEveryParagraph) {
    TFormattedDoc d({{T("a")}, {T("b")}, {T("c")}});
    TAutoList* list = AddList(d.doc);
    PutInList(d.doc, 0, list, 0);
    PutInList(d.doc, 2, list, 1);
    // The selection covers only the unlisted paragraph 1, which shows that RemoveList goes by the
    // list and not by the selection.
    d.Select(1, 0, 1, 1);
    RecordAndReplay(d.doc, [&] { d.doc.RemoveList(list); });
    for (Integer p = 0; p < 3; ++p) EXPECT_EQ(d.doc.Par(p)->Format[psList], 0) << p;
    EXPECT_EQ(d.doc.Selection->GetItem(0)->Start.Par, 1) << "the selection is restored";
}

// Sizes are held between 8 and 144: 140 grows just to 144, and 10 shrinks to 8. At a bound the
// size stays and no change is reported.
TEST(DocLists, LabelSizesGrowAndShrinkWithinBounds) {
    struct Case {
        bool grow;
        Integer size, want;
    } cases[] = {
        {true, 20, 24}, {true, 100, 115}, {true, 140, 144}, {true, 144, 144},
        {false, 20, 16}, {false, 100, 85}, {false, 10, 8}, {false, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grow << " " << c.size);
        TFormattedDoc d({{T("a")}});
        TAutoList* list = AddList(d.doc);
        list->Levels[0].CharFormat[csSize] = c.size;
        PutInList(d.doc, 0, list, 0);
        d.Select(0, 0, 0, 1);
        bool changed = false;
        // With false as the last argument the call reports whether the size would change but
        // writes nothing, so it can run outside an operation.
        d.doc.ResizeListLabelFonts(c.grow, changed, false);
        EXPECT_EQ(changed, c.want != c.size);
        EXPECT_EQ(list->Levels[0].CharFormat[csSize], c.size) << "only asked";
        TOperation operation(&d.doc, 0);
        d.doc.OpenOperation(&operation);
        d.doc.ResizeListLabelFonts(c.grow, changed);
        d.doc.CloseOperation();
        EXPECT_EQ(list->Levels[0].CharFormat[csSize], c.want);
        operation.Undo();
        EXPECT_EQ(list->Levels[0].CharFormat[csSize], c.size);
        operation.Redo();
        EXPECT_EQ(list->Levels[0].CharFormat[csSize], c.want);
    }
}

// A label without a size of its own starts from the sizes at the ends of the list's paragraphs,
// here 20 and 40. Growing starts from 40 and gives 46, shrinking starts from 20 and gives 16.
// Paragraph 1 counts although only paragraph 0 is selected.
TEST(DocLists, UnsetLabelSizeStartsFromTheParagraphEnds) {
    TFormattedDoc d({{A(csSize, 20), T("a")}, {A(csSize, 40), T("b")}});
    TAutoList* list = AddList(d.doc);
    PutInList(d.doc, 0, list, 0);
    PutInList(d.doc, 1, list, 0);
    d.Select(0, 0, 0, 1);
    bool changed = false;
    d.doc.ResizeListLabelFonts(true, changed);
    EXPECT_EQ(list->Levels[0].CharFormat[csSize], 46) << "the largest grown";
    // The first call stored 46 in the level. Without this reset the shrink would start from 46
    // instead of from the paragraphs.
    list->Levels[0].CharFormat[csSize] = UndefinedAttr;
    d.doc.ResizeListLabelFonts(false, changed);
    EXPECT_EQ(list->Levels[0].CharFormat[csSize], 16) << "the smallest shrunk";
}

// Level 0 changes just its number format and level 1 its indents. So paragraph 1 moves to 1440
// while paragraph 0 keeps its indent.
TEST(DocLists, ChangingADefinitionExchangesItAndMovesChangedLevels) {
    TFormattedDoc d({{T("a")}, {T("b")}});
    TAutoList* list = AddList(d.doc);
    PutInList(d.doc, 0, list, 0);
    PutInList(d.doc, 1, list, 1);
    TAutoList next;
    next.Assign(*list);
    next.Levels[0].NumberFormat = lnfUpperRoman;
    next.Levels[1].ParFormat[psFirstIndent] = -360;
    next.Levels[1].ParFormat[psLeftIndent] = 1440;
    TOperation operation(&d.doc, 0);
    d.doc.OpenOperation(&operation);
    // The contents are swapped in place: list stays the same object with the new definition, and
    // next is overwritten with the old one. A caller must not expect next to be unchanged.
    d.doc.FormatList(list, next);
    d.doc.CloseOperation();
    EXPECT_EQ(list->Levels[0].NumberFormat, lnfUpperRoman);
    EXPECT_EQ(next.Levels[0].NumberFormat, lnfDecimal) << "the old definition comes back";
    EXPECT_EQ(d.doc.Par(1)->Format[psLeftIndent], 1440);
    EXPECT_EQ(d.doc.Par(0)->Format[psLeftIndent], DefaultParFormat[psLeftIndent]);
    // Undo and redo swap definitions as well, so a second round shows that the swap still has the
    // right contents after being used once.
    for (int round = 0; round < 2; ++round) {
        operation.Undo();
        EXPECT_EQ(list->Levels[0].NumberFormat, lnfDecimal);
        EXPECT_EQ(d.doc.Par(1)->Format[psLeftIndent], DefaultParFormat[psLeftIndent]);
        operation.Redo();
        EXPECT_EQ(list->Levels[0].NumberFormat, lnfUpperRoman);
        EXPECT_EQ(d.doc.Par(1)->Format[psLeftIndent], 1440);
    }
}

TEST(DocLists, ACopyTakesTheListsCommonFormatsPerLevel) {
    // The bold attribute comes after the text, so it covers the paragraph mark and not the
    // letters. Paragraph 2 starts without it.
    TFormattedDoc d({{T("a"), A(csBold, 1)}, {T("b"), A(csBold, 1)}, {T("new")}});
    TAutoList* list = AddList(d.doc);
    for (Integer p : {0, 1}) {
        PutInList(d.doc, p, list, 0);
        d.doc.Par(p)->Format[psSpaceAfter] = 240;
    }
    // Both arrays need one entry per list level, since the call fills them by level index.
    TParFormat pars[ListLevelCount];
    TCharFormat chars[ListLevelCount];
    d.doc.GetListLevelFormats(list, pars, chars);
    EXPECT_EQ(pars[0][psSpaceAfter], 240);
    EXPECT_EQ(pars[0][psList], UndefinedAttr);
    EXPECT_EQ(chars[0][csBold], 1) << "the marks are bold, the text is not";
    EXPECT_EQ(chars[0][csSize], UndefinedAttr);
    // No paragraph stands at level 1, so there is no common value to report.
    EXPECT_EQ(pars[1][psSpaceAfter], UndefinedAttr);

    d.Select(2, 0, 2, 3);
    // The lambda assigns through a reference, which brings the new list out to the checks below.
    TAutoList* copy = nullptr;
    RecordAndReplay(d.doc, [&] { copy = d.doc.ApplyListCopy(list); });
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, list);
    EXPECT_TRUE(copy->SameAs(*list, 0));
    EXPECT_EQ(d.doc.Par(2)->Format[psList], Integer(copy->Handle()));
    EXPECT_EQ(d.doc.Par(2)->Format[psSpaceAfter], 240);
    // Offset 3 is the mark behind "new", so the common bold is carried over to the paragraph mark.
    EXPECT_EQ(d.At(2, 3)[csBold], 1);
}

// Paragraph 0 is at level 0, paragraphs 1 and 3 are at level 1, and paragraph 2 is in no list. The
// answers below follow from this layout.
TEST(DocLists, Queries) {
    TFormattedDoc d({{T("a")}, {T("b")}, {T("c")}, {T("d")}});
    TAutoList* list = AddList(d.doc);
    PutInList(d.doc, 0, list, 0);
    PutInList(d.doc, 1, list, 1);
    PutInList(d.doc, 3, list, 1);

    TCompoundFragment* pars = d.doc.GetListParagraphs(list, 255);
    ASSERT_EQ(pars->GetCount(), 3);
    EXPECT_EQ(pars->GetItem(2)->Start.Par, 3);
    // The caller owns the returned fragment and has to release it before the pointer is reused.
    ReleaseCompoundFragment(pars);
    pars = d.doc.GetListParagraphs(list, 3);
    EXPECT_EQ(pars->GetCount(), 0) << "no header or footer paragraphs";
    ReleaseCompoundFragment(pars);

    // Paragraphs 1 to 3 hold all of level 1 but not paragraph 0, so the answer is yes for level 1
    // and no for UndefinedAttr, which asks about all levels.
    d.Select(1, 0, 3, 1);
    EXPECT_TRUE(d.doc.IsWholeListSelected(list, 1));
    EXPECT_FALSE(d.doc.IsWholeListSelected(list, UndefinedAttr));
    d.Select(0, 0, 3, 1);
    EXPECT_TRUE(d.doc.IsWholeListSelected(list, UndefinedAttr));
    TAutoList* unused = AddList(d.doc);
    EXPECT_FALSE(d.doc.IsWholeListSelected(unused, UndefinedAttr)) << "a list without paragraphs";

    // Differing levels do not matter, 0 and 3 are in one list. An unlisted paragraph does not
    // match even itself, and index 4 lies past the last paragraph.
    EXPECT_TRUE(d.doc.IsSameListAt(0, 3));
    EXPECT_FALSE(d.doc.IsSameListAt(0, 2));
    EXPECT_FALSE(d.doc.IsSameListAt(2, 2));
    EXPECT_FALSE(d.doc.IsSameListAt(0, 4));

    EXPECT_FALSE(d.doc.IsStyleListUsed(list));
    TAutoList copy;
    copy.Assign(*list);
    EXPECT_EQ(d.doc.FindEqualList(copy), list) << "an equal list of the document";
    copy.Levels[0].NumberFormat = lnfUpperRoman;
    EXPECT_EQ(d.doc.FindEqualList(copy), nullptr) << "a different one";
    copy.Assign(*list);
    AddStyles(d.doc, list);
    EXPECT_TRUE(d.doc.IsStyleListUsed(list));
    // The unused list has the same definition as list, so it is the next match once list belongs
    // to a style.
    EXPECT_EQ(d.doc.FindEqualList(copy), unused) << "a style's list is not reused";
}

// One styled paragraph in the selection is enough for the guard to refuse. Over a mixed selection
// the list is still applied, but just to the paragraph whose style has no list.
TEST(DocLists, StyleControlledListsRefuseDirectFormatting) {
    TQuietMessages quiet;
    TFormattedDoc d({{T("styled")}, {T("plain")}});
    TAutoList* list = AddList(d.doc);
    AddStyles(d.doc, list);
    d.doc.Par(0)->Format[psStyle] = 1;
    d.doc.Par(1)->Format[psStyle] = 0;

    d.Select(0, 0, 0, 6);
    EXPECT_FALSE(d.doc.ConfirmDirectListFormatting());
    d.Select(1, 0, 1, 5);
    EXPECT_TRUE(d.doc.ConfirmDirectListFormatting());

    TAutoList* other = AddList(d.doc);
    d.Select(0, 0, 1, 5);
    RecordAndReplay(d.doc, [&] { d.doc.ApplyListToSelection(other); });
    // This reads the paragraph's own format. It is 0 because the list comes through the style and
    // is not written into the paragraph.
    EXPECT_EQ(d.doc.Par(0)->Format[psList], 0) << "the style's paragraph is left alone";
    EXPECT_EQ(d.doc.Par(1)->Format[psList], Integer(other->Handle()));
}

// Numbered lists join at distance 10 but not at 11, while bullet lists still join at 11.
TEST(DocLists, APastedItemJoinsAnEqualListUpToTenParagraphsAway) {
    struct Case {
        Integer distance;
        bool bullets;
        bool joins;
    } cases[] = {{1, false, true}, {10, false, true}, {11, false, false}, {11, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.bullets ? " bullets" : ""));
        // Distance + 1 paragraphs put the old list on the first and the pasted one on the last,
        // exactly the distance apart.
        std::vector<TParPieces> pars(std::size_t(c.distance + 1), TParPieces{T("x")});
        TFormattedDoc d(pars);
        TAutoList* old = AddList(d.doc);
        TAutoList* pasted = AddList(d.doc);
        for (TAutoList* list : {old, pasted}) list->Levels[0].NumberFormat = c.bullets ? lnfFirstBullet : lnfDecimal;
        for (TAutoList* list : {old, pasted}) {
            // The deeper levels are bullets in both lists, so in the bullet case no level is a
            // number, and level 0 alone makes the other cases numbered.
            for (int level = 1; level < ListLevelCount; ++level) list->Levels[level].NumberFormat = lnfFirstBullet;
        }
        PutInList(d.doc, 0, old, 0);
        PutInList(d.doc, c.distance, pasted, 0);
        // No paste runs here. The list is entered by hand, and reapplying must both settle its
        // paragraphs and empty the pending set.
        d.doc.PendingLists.Add(pasted);
        RecordAndReplay(d.doc, [&] { d.doc.ReapplyPendingLists(); });
        EXPECT_TRUE(d.doc.PendingLists.Empty());
        EXPECT_EQ(d.doc.Par(c.distance)->Format[psList], Integer((c.joins ? old : pasted)->Handle()));
    }
}

// The same pair is asked three times: equal lists match, a different number format does not, and
// an equal list owned by a style does not either.
TEST(DocLists, ListsOwnedByAStyleOrDifferentAreNotJoined) {
    TFormattedDoc d({{T("a")}, {T("b")}});
    TAutoList* old = AddList(d.doc);
    TAutoList* pasted = AddList(d.doc);
    PutInList(d.doc, 0, old, 0);
    PutInList(d.doc, 1, pasted, 0);
    TCompoundFragment* pars = d.doc.GetListParagraphs(pasted, 255);
    EXPECT_EQ(d.doc.FindMatchingNearbyList(pasted, *pars), old);
    old->Levels[0].NumberFormat = lnfUpperRoman;
    EXPECT_EQ(d.doc.FindMatchingNearbyList(pasted, *pars), nullptr);
    // The lists are made equal again first, so the last refusal can come only from the style's
    // ownership.
    old->Levels[0].NumberFormat = lnfDecimal;
    AddStyles(d.doc, old);
    EXPECT_EQ(d.doc.FindMatchingNearbyList(pasted, *pars), nullptr);
    ReleaseCompoundFragment(pars);
}

TEST(DocLists, EditingAStyleListFormatGivesTheStyleTheDialogsList) {
    TFormattedDoc d({{T("styled")}});
    TAutoList* list = AddList(d.doc);
    AddStyles(d.doc, list);
    struct Case {
        bool ok;
        bool keepList;  // the dialog returns a list (else none)
    };
    // The three outcomes are a cancelled dialog, one confirmed with a list and one confirmed
    // without.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        AnsiString caption;
        qrv::test::TDialogAnswers answers;
        answers.ListFormat = [&](TDoc&, const AnsiString& shown, Integer style, std::unique_ptr<TAutoList>& edited,
                                 Integer& level) {
            caption = shown;
            EXPECT_EQ(style, 1);
            // Without a copy the next lines would dereference null, so the failure is recorded and
            // the dialog answers as cancelled.
            if (!edited) {
                ADD_FAILURE() << "the dialog gets no copy of the style's list";
                return false;
            }
            EXPECT_EQ(edited->Levels[0].LevelText, list->Levels[0].LevelText);
            // The zero character sits between the brackets as part of the text, so the string is
            // built from a character list; a plain literal would end at the zero.
            if (c.keepList) edited->Levels[0].LevelText = WideString{u'(', 0, u')'};
            else edited.reset();
            level = 2;
            return c.ok;
        };
        // A confirmed round leaves the style with another list or with none, so each round first
        // puts the original back.
        d.doc.Styles->Get(1)->ParFormat[psList] = Integer(list->Handle());
        d.doc.Styles->Get(1)->ParFormat[psListLevel] = UndefinedAttr;
        // Counted anew in each round, because the round that keeps a list leaves one more in the
        // document.
        const Integer lists = d.doc.Lists.Count();
        d.doc.EditStyleListFormat(1);
        EXPECT_EQ(caption, "\"Numbered\" Style - List Format");
        const TStyle* style = d.doc.Styles->Get(1);
        // The dialog changed its copy and the level before cancelling, yet neither the style nor
        // the list count may show it.
        if (!c.ok) {
            EXPECT_EQ(style->ParFormat[psList], Integer(list->Handle()));
            EXPECT_EQ(d.doc.Lists.Count(), lists);
        } else if (c.keepList) {
            ASSERT_EQ(d.doc.Lists.Count(), lists + 1);
            // The new list is appended, so the count from before the edit is its index.
            const TAutoList* made = d.doc.Lists[lists];
            EXPECT_EQ(style->ParFormat[psList], Integer(made->Handle()));
            EXPECT_EQ(style->ParFormat[psListLevel], 2);
            EXPECT_EQ(made->Levels[0].LevelText, (WideString{u'(', 0, u')'}));
            // The dialog edited a copy, so the original list keeps its level text.
            EXPECT_EQ(list->Levels[0].LevelText, WideString(1, WideChar(0)) + u".");
        } else {
            EXPECT_FALSE(style->HasList());
        }
    }
}
