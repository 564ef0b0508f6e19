/*
 * Exercises style lists: importing styles from another list, deleting and moving styles, lookups
 * and copying. Styles refer to each other by index, so the tests build small lists with Fill and
 * check that base and next indexes still name the right styles after a change. The StyleImport
 * fixture installs Scripted as the replace question, which draws on the global answers and records
 * into the global questions. An import reads its choices from TImportStylesInfo and reports the
 * destination indexes it touched in the Added and Replaced lists of the same object.
 */
#include <gtest/gtest.h>

#include <deque>

#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "platform/rtl/StringList.h"

namespace {

// A style list from "name:base:next" entries (bases and nexts as indexes).
struct TSpec {
    const char* name;
    Integer base;
    Integer next;
};

// Styles are added in the order given, so an entry's position is its index. A spec may name a
// later entry, as "Quote" with base 2 does in the fixture, because the indexes are stored without
// a look at the list.
void Fill(TStyleList& list, std::initializer_list<TSpec> specs) {
    for (const TSpec& spec : specs) {
        auto s = std::make_unique<TStyle>(&list);
        s->StoredName = s->DisplayName = spec.name;
        s->BaseStyle = spec.base;
        s->NextStyle = spec.next;
        list.Add(std::move(s));
    }
}

std::vector<AnsiString> StyleNames(const TStyleList& list) {
    std::vector<AnsiString> names;
    for (Integer i = 0; i < list.Count(); ++i) names.push_back(list[i]->StoredName);
    return names;
}

// Answers the replace question from a script and records the questions.
std::deque<TReplaceStyleAnswer> answers;
std::vector<AnsiString> questions;

// With an empty script the answer is Yes, so a test lists only the answers that matter to it. The
// size of questions shows how often the import asked.
TReplaceStyleAnswer Scripted(const AnsiString& text) {
    questions.push_back(text);
    if (answers.empty()) return TReplaceStyleAnswer::Yes;
    const TReplaceStyleAnswer a = answers.front();
    answers.pop_front();
    return a;
}

class StyleImport : public testing::Test {
protected:
    void SetUp() override {
        // Both globals outlive a test, so leftovers would shift the script or the question count
        // of the next one.
        questions.clear();
        answers.clear();
        // The previous handler is kept so that TearDown can put it back.
        previous_ = SetReplaceStyleQuestion(Scripted);
        Fill(dest_, {{"Normal", -1, 0}, {"Quote", 0, 0}, {"Note", 0, 2}});
        // Italic marks the destination's own "Quote" and bold the source's, which tells the tests
        // whose version ended up in the list.
        dest_[1]->CharFormat[csItalic] = 1;
        Fill(source_, {{"Normal", -1, 0}, {"Quote", 2, -1}, {"Accent", 0, 3}, {"Body", -1, -1}});
        source_[1]->CharFormat[csBold] = 1;
    }
    void TearDown() override { SetReplaceStyleQuestion(previous_); }

    TStyleList dest_{nullptr};
    TStyleList source_{nullptr};
    TReplaceStyleQuestion previous_ = nullptr;
};

// Links are translated from source to destination indexes: "Accent" goes from 2 to 3, its next
// style "Body" from 3 to 4, and its base becomes the "Normal" that is already there.
TEST_F(StyleImport, NewStyleBringsItsBaseAndNextStyles) {
    TImportStylesInfo info(&source_);
    info.Chosen = {2};  // "Accent": base "Normal" (exists), next "Body" (new)
    ASSERT_TRUE(dest_.ImportStyles(info, true));
    EXPECT_EQ(StyleNames(dest_), (std::vector<AnsiString>{"Normal", "Quote", "Note", "Accent", "Body"}));
    EXPECT_EQ(info.Added, (std::vector<Integer>{3, 4}));
    EXPECT_TRUE(info.Replaced.empty());
    EXPECT_EQ(dest_[3]->BaseStyle, 0);
    EXPECT_EQ(dest_[3]->NextStyle, 4);
    EXPECT_EQ(dest_[4]->NextStyle, -1);
    for (Integer i = 0; i < dest_.Count(); ++i) EXPECT_EQ(dest_[i]->ParFormat[psStyle], i);
    EXPECT_TRUE(questions.empty());
}

// "Body" has neither a base nor a next style, so nothing comes along, and its -1 must stay -1
// instead of being translated.
TEST_F(StyleImport, ChosenStyleWithoutNextStyleImportsNothingMore) {
    TImportStylesInfo info(&source_);
    info.Chosen = {3};
    ASSERT_TRUE(dest_.ImportStyles(info, true));
    EXPECT_EQ(info.Added, (std::vector<Integer>{3}));
    EXPECT_EQ(dest_.Count(), 4);
    EXPECT_EQ(dest_[3]->NextStyle, -1);
}

// ReplaceExisting keeps its initial value here, so a chosen style whose name exists is left alone,
// without a question and without an entry in either result list.
TEST_F(StyleImport, ExistingStyleStaysWhenReplacingIsOff) {
    TImportStylesInfo info(&source_);
    info.Chosen = {1};
    ASSERT_TRUE(dest_.ImportStyles(info, true));
    EXPECT_EQ(dest_.Count(), 3);
    EXPECT_EQ(dest_[1]->CharFormat[csItalic], 1);
    EXPECT_EQ(dest_[1]->CharFormat[csBold], UndefinedAttr);
    EXPECT_TRUE(info.Added.empty());
    EXPECT_TRUE(info.Replaced.empty());
    EXPECT_TRUE(questions.empty());
}

TEST_F(StyleImport, ReplacedStyleTakesTheSourceAndItsLinks) {
    TImportStylesInfo info(&source_);
    info.ReplaceExisting = 1;
    info.Chosen = {1};  // "Quote", based on "Accent"
    // Only the first question is scripted. The one about "Normal" finds the script empty and gets
    // Yes.
    answers = {TReplaceStyleAnswer::Yes};
    ASSERT_TRUE(dest_.ImportStyles(info, true));
    // "Accent" comes along, and its base "Normal" is offered for
    // replacement too.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0],
              "Replace style \"Quote\" in destination style list with corresponding style from source style list?");
    EXPECT_EQ(dest_[1]->CharFormat[csBold], 1);
    EXPECT_EQ(dest_[1]->NextStyle, -1);
    EXPECT_EQ(dest_[1]->ParFormat[psStyle], 1);
    // Replaced holds destination indexes in the order of replacement: "Quote" at 1, then "Normal"
    // at 0, which is reached through "Accent".
    EXPECT_EQ(info.Replaced, (std::vector<Integer>{1, 0}));
    EXPECT_EQ(info.Added, (std::vector<Integer>{3, 4}));
    // The base was 2 in the source, but "Accent" landed at 3 here, so the link has to follow it.
    EXPECT_EQ(dest_[1]->BaseStyle, 3);
    EXPECT_EQ(dest_[3]->StoredName, "Accent");
    EXPECT_EQ(dest_[3]->NextStyle, 4);
}

// A "Quote" that is kept does not pull in its source links, so "Normal" is reached only where
// "Quote" is replaced. YesToAll then carries over to it.
TEST_F(StyleImport, AnswersNoToAllAndYesToAll) {
    struct Case {
        TReplaceStyleAnswer first;
        size_t questionsAsked;
        std::vector<Integer> replaced;
    };
    const Case cases[] = {
        // "Quote" kept; nothing else is asked or replaced.
        {TReplaceStyleAnswer::NoToAll, 1, {}},
        // "Quote" replaced, then "Normal" (base of the new "Accent")
        // replaced without asking.
        {TReplaceStyleAnswer::YesToAll, 1, {1, 0}},
        // "Quote" kept; "Normal" is not reached.
        {TReplaceStyleAnswer::No, 1, {}},
    };
    for (const Case& c : cases) {
        // Each case imports into a fresh copy, as a replacement made in one case would otherwise
        // carry over into the next.
        TStyleList dest(nullptr);
        dest.Assign(dest_);
        questions.clear();
        answers = {c.first};
        TImportStylesInfo info(&source_);
        info.ReplaceExisting = 1;
        info.Chosen = {1};
        ASSERT_TRUE(dest.ImportStyles(info, true));
        EXPECT_EQ(questions.size(), c.questionsAsked);
        EXPECT_EQ(info.Replaced, c.replaced);
    }
}

// The new "Accent" is based on "Normal", which exists in the destination. Reaching it through a
// link is not enough to replace it when ReplaceChosenOnly is set.
TEST_F(StyleImport, ReplaceChosenOnlyKeepsExistingLinkedStyles) {
    TImportStylesInfo info(&source_);
    info.ReplaceExisting = 1;
    info.ReplaceChosenOnly = 1;
    info.Chosen = {1};
    answers = {TReplaceStyleAnswer::Yes};
    ASSERT_TRUE(dest_.ImportStyles(info, true));
    EXPECT_EQ(questions.size(), 1u);  // "Normal" is not chosen: never offered
    EXPECT_EQ(info.Replaced, (std::vector<Integer>{1}));
}

TEST_F(StyleImport, CancelLeavesTheListAsItWas) {
    TImportStylesInfo info(&source_);
    info.ReplaceExisting = 1;
    info.Chosen = {3, 1};  // "Body" is added to the working copy first
    answers = {TReplaceStyleAnswer::Cancel};
    // False reports the cancel. The "Body" added before the question must not show up in dest_.
    EXPECT_FALSE(dest_.ImportStyles(info, true));
    EXPECT_EQ(StyleNames(dest_), (std::vector<AnsiString>{"Normal", "Quote", "Note"}));
    EXPECT_EQ(dest_[1]->CharFormat[csItalic], 1);
}

TEST_F(StyleImport, WithoutAskingEveryAllowedStyleIsReplaced) {
    TImportStylesInfo info(&source_);
    info.ReplaceExisting = 1;
    info.Chosen = {0, 1};
    // With false as the second argument nothing is asked, and both chosen styles are replaced in
    // the order of Chosen.
    ASSERT_TRUE(dest_.ImportStyles(info, false));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(info.Replaced, (std::vector<Integer>{0, 1}));
}

// X and Y are based on each other. The import starts at X and brings Y along as its base; the link
// from Y back to X would close the loop again, so that one becomes -1.
TEST_F(StyleImport, LoopInTheSourceChainEndsBrokenInTheDestination) {
    TStyleList source(nullptr);
    Fill(source, {{"X", 1, -1}, {"Y", 0, -1}});
    TImportStylesInfo info(&source);
    info.Chosen = {0};
    ASSERT_TRUE(dest_.ImportStyles(info, false));
    const Integer x = dest_.IndexOfName("X");
    const Integer y = dest_.IndexOfName("Y");
    // A missing name gives -1, which must not be used as an index below.
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    EXPECT_EQ(dest_[x]->BaseStyle, y);
    EXPECT_EQ(dest_[y]->BaseStyle, -1);
}

// Deleting A at 1, step by step: B was based on A and takes A's base 0; C's base 2 becomes 1 and
// its next 3 becomes 2, as both styles move down; D's next 1 falls back to 0.
TEST(StyleList, DeleteStyleReparentsAndRenumbers) {
    struct Case {
        Integer deleted;
        std::vector<Integer> bases, nexts;
    };
    // Normal(-,0) A(0,1) B(1,0) C(2,3) D(0,1)
    const Case cases[] = {
        // A's child B moves up to Normal; next styles naming A fall back to
        // Normal; everything above A moves down by one.
        {1, {-1, 0, 1, 0}, {0, 0, 2, 0}},
        // Next styles naming Normal become the style itself.
        {0, {-1, 0, 1, -1}, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        TStyleList list(nullptr);
        Fill(list, {{"Normal", -1, 0}, {"A", 0, 1}, {"B", 1, 0}, {"C", 2, 3}, {"D", 0, 1}});
        list.DeleteStyle(c.deleted);
        ASSERT_EQ(list.Count(), 4);
        for (Integer i = 0; i < 4; ++i) {
            EXPECT_EQ(list[i]->BaseStyle, c.bases[i]) << c.deleted << " " << i;
            EXPECT_EQ(list[i]->NextStyle, c.nexts[i]) << c.deleted << " " << i;
            EXPECT_EQ(list[i]->ParFormat[psStyle], i);
        }
    }
}

// The second number is the index the style has after the move. For 1 to 3, A goes to 3 while B and
// C slide to 1 and 2, so B's base changes from 1 to 3, C's base from 2 to 1 and D's next from 1 to
// 3.
TEST(StyleList, MoveStyleKeepsBaseAndNextOnTheStylesTheyName) {
    struct Case {
        Integer from, to;
        std::vector<AnsiString> names;
        std::vector<Integer> bases, nexts;
    };
    // Normal(-,0) A(0,1) B(1,0) C(2,3) D(0,1)
    const Case cases[] = {
        {1, 3, {"Normal", "B", "C", "A", "D"}, {-1, 3, 1, 0, 0}, {0, 0, 2, 3, 3}},
        {4, 1, {"Normal", "D", "A", "B", "C"}, {-1, 0, 0, 2, 3}, {0, 2, 2, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        TStyleList list(nullptr);
        Fill(list, {{"Normal", -1, 0}, {"A", 0, 1}, {"B", 1, 0}, {"C", 2, 3}, {"D", 0, 1}});
        list.MoveStyle(c.from, c.to);
        ASSERT_EQ(list.Count(), 5);
        for (Integer i = 0; i < 5; ++i) {
            EXPECT_EQ(list[i]->DisplayName, c.names[i]) << i;
            EXPECT_EQ(list[i]->BaseStyle, c.bases[i]) << i;
            EXPECT_EQ(list[i]->NextStyle, c.nexts[i]) << i;
            EXPECT_EQ(list[i]->ParFormat[psStyle], i);
        }
    }
}

// Where several styles match, the last one wins: hot key 0x4051 at 1 and 2 gives 2, and built-in
// id 5 at 1 and 3 gives 3. Names are compared without case, so "QUOTE" matches both 1 and 2 and
// gives 2.
TEST(StyleList, Lookups) {
    TStyleList list(nullptr);
    Fill(list, {{"Normal", -1, 0}, {"Quote", 0, 0}, {"quote", 1, 0}, {"Other", 0, 0}});
    list[1]->HotKey = 0x4051;
    list[2]->HotKey = 0x4051;
    list[2]->DisplayName = "Citation";
    list[1]->BuiltInId = 5;
    list[3]->BuiltInId = 5;
    EXPECT_EQ(list.FindByHotKey(0x4051), 2);
    EXPECT_EQ(list.FindByHotKey(0x4052), -1);
    EXPECT_TRUE(list.IsHotKeyUsed(0x4051));
    EXPECT_FALSE(list.IsHotKeyUsed(0));  // styles without a hot key have 0
    EXPECT_EQ(list.IndexOfBuiltIn(5), 3);
    EXPECT_EQ(list.IndexOfBuiltIn(6), -1);
    EXPECT_EQ(list.IndexOfName("QUOTE"), 2);
    EXPECT_EQ(list.IndexOfName("Missing"), -1);
    EXPECT_EQ(list.IndexOfDisplayName("citation"), 2);
    // Only index 1 still displays "Quote", since index 2 now displays "Citation" while its stored
    // name is unchanged.
    EXPECT_EQ(list.IndexOfDisplayName("quote"), 1);

    std::vector<Integer> out;
    // Ancestors run from the nearest base to the root: 2 is based on 1, and 1 on 0.
    list.GetAncestors(2, out);
    EXPECT_EQ(out, (std::vector<Integer>{1, 0}));
    out.clear();
    // The last argument chooses between direct children and the whole subtree. Style 2 is based on
    // 1, so it appears only with true.
    list.GetDescendants(0, out, false);
    EXPECT_EQ(out, (std::vector<Integer>{1, 3}));
    out.clear();
    list.GetDescendants(0, out, true);
    EXPECT_EQ(out, (std::vector<Integer>{1, 2, 3}));

    TStringList names;
    // This entry must vanish, because the call refills the list instead of appending to it.
    names.Add("stale");
    list.GetDisplayNames(names);
    ASSERT_EQ(names.Count(), 4);
    EXPECT_EQ(names.Get(2), "Citation");
    // The object slot carries the style's index cast to a pointer, so it is a number to cast back
    // and not an address to follow.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(names.GetObject(3)), 3);
}

// Assign replaces what b held, so "Old" is gone. The copies belong to b and carry their index
// there in psStyle.
TEST(StyleList, AssignCopiesEveryStyle) {
    TStyleList a(nullptr);
    Fill(a, {{"Normal", -1, 0}, {"Quote", 0, 1}});
    a[1]->SourceNumber = 7;
    a[1]->HotKey = 9;
    TStyleList b(nullptr);
    Fill(b, {{"Old", -1, -1}});
    b.Assign(a);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b[1]->StoredName, "Quote");
    EXPECT_EQ(b[1]->HotKey, 9);
    EXPECT_EQ(b[1]->SourceNumber, -1);  // belongs to the file a style was read from
    EXPECT_EQ(b[1]->Owner(), &b);
    EXPECT_EQ(b[1]->ParFormat[psStyle], 1);
}

}  // namespace
