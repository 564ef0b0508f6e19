/*
 * Checks the default values of a list definition, how it sorts its levels into bullets and
 * numbers, and how it is copied and compared. SingleLevel runs through these tests as a switch:
 * when it is set, questions about any level are answered from level 0 and the other levels no
 * longer count. Comparison takes flags that narrow what must agree, down to the number formats
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/model/AutoList.h"

namespace {

TEST(AutoListTest, NewListHasNineDecimalLevelsStartingAtOneWithUndefinedFormats) {
    const TAutoList list;
    for (const TListLevel& level : list.Levels) {
        EXPECT_EQ(level.Start, 1);
        EXPECT_EQ(level.NumberFormat, lnfDecimal);
        EXPECT_EQ(level.PictureBullet, nullptr);
        EXPECT_EQ(level.CharFormat, UndefinedCharFormat);
        EXPECT_EQ(level.ParFormat, UndefinedParFormat);
        EXPECT_TRUE(level.LevelText.empty());
    }
    // The kind is 2 for a list with several levels that is not all bullets. A list with
    // SingleLevel set gives 0 for a bullet and 1 for a number, as the next test shows.
    EXPECT_EQ(list.GetListKind(), 2);
}

TEST(AutoListTest, SingleLevelListAnswersEveryLevelFromLevelZero) {
    TAutoList list;
    list.SingleLevel = 1;
    list.Levels[0].NumberFormat = lnfFirstBullet;
    // Level 4 is decimal by its own format, so the answer "bullet" for it can come only from level
    // 0.
    list.Levels[4].NumberFormat = lnfDecimal;
    EXPECT_TRUE(list.IsLevelBullet(4));
    EXPECT_FALSE(list.IsLevelNumbered(8));
    EXPECT_EQ(&list.UsedLevel(4), &list.Levels[0]);
    EXPECT_TRUE(list.IsAllBullets());
    EXPECT_EQ(list.GetListKind(), 0);
    list.Levels[0].NumberFormat = lnfUpperLetter;
    EXPECT_EQ(list.GetListKind(), 1);
}

// A format number of 23 or more means a bullet, even one without a name here such as 60.
// lnfNoNumber is the exception, so a single level with it is enough to make IsAllBullets false.
TEST(AutoListTest, BulletKindsAreTwentyThreeAndAboveExceptTheCountingNoNumber) {
    TAutoList list;
    const std::vector<std::pair<Integer, bool>> formats = {
        {lnfDecimal, false}, {lnfDecimalLeadingZero, false}, {lnfFirstBullet, true}, {60, true}, {lnfNoNumber, false}};
    for (const auto& [format, bullet] : formats) {
        list.Levels[2].NumberFormat = format;
        EXPECT_EQ(list.IsLevelBullet(2), bullet) << format;
    }
    for (TListLevel& level : list.Levels) level.NumberFormat = lnfFirstBullet;
    EXPECT_TRUE(list.IsAllBullets());
    list.Levels[8].NumberFormat = lnfNoNumber;
    EXPECT_FALSE(list.IsAllBullets());
}

TEST(AutoListTest, AssignCopiesLevelsButNotIdentifiersOrParagraphs) {
    TAutoList src;
    src.SingleLevel = 1;
    src.ListId = 9;
    src.ListRefs = {3};
    // Built from single characters because a string literal would end at the leading zero
    // character.
    src.Levels[0].LevelText = WideString{u'\0', u'.'};
    src.Levels[0].TextBefore = "(";
    src.Levels[5].Start = 4;
    TAutoList target;
    // Given a value of its own, so that the check below can tell a kept identifier from a copied
    // one.
    target.ListId = 2;
    target.Assign(src);
    EXPECT_EQ(target.SingleLevel, 1);
    EXPECT_EQ(target.Levels[0].LevelText, src.Levels[0].LevelText);
    EXPECT_EQ(target.Levels[0].TextBefore, "(");
    EXPECT_EQ(target.Levels[5].Start, 4);
    EXPECT_EQ(target.ListId, 2);
    EXPECT_TRUE(target.ListRefs.empty());
}

// A change to one level of a copy, and what each flag set makes of it.
struct TSameCase {
    const char* Name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*Change)(TListLevel&);
    // The expected answers for the flags 0, lcIgnoreStarts and lcOnlyNumberFormats, in that order.
    bool Same, SameIgnoringStarts, SameByNumberFormats;
};

// The text before, the reader value and the linked style never make two lists differ. The pointers
// 0x40 lead to no object, so SameAs may compare them as addresses but must not follow them.
TEST(AutoListTest, SameAsComparesWhatItsFlagsAskFor) {
    const std::vector<TSameCase> cases = {
        {"nothing", [](TListLevel&) {}, true, true, true},
        {"start", [](TListLevel& l) { l.Start = 3; }, false, true, true},
        {"number format", [](TListLevel& l) { l.NumberFormat = lnfLowerRoman; }, false, false, false},
        {"char format", [](TListLevel& l) { l.CharFormat[csBold] = 1; }, false, false, true},
        {"par format", [](TListLevel& l) { l.ParFormat[psLeftIndent] = 720; }, false, false, true},
        {"alignment", [](TListLevel& l) { l.Alignment = 2; }, false, false, true},
        {"level text", [](TListLevel& l) { l.LevelText = u"\u0001)"; }, false, false, true},
        {"follower", [](TListLevel& l) { l.Follower = lfSpace; }, false, false, true},
        {"no restart", [](TListLevel& l) { l.NoRestart = 1; }, false, false, true},
        {"legal", [](TListLevel& l) { l.LegalNumbering = 1; }, false, false, true},
        {"picture", [](TListLevel& l) { l.PictureBullet = reinterpret_cast<TShape*>(0x40); }, false, false, true},
        {"text before", [](TListLevel& l) { l.TextBefore = "("; }, true, true, true},
        {"reader value", [](TListLevel& l) { l.ReaderValue = 8; }, true, true, true},
        {"linked style", [](TListLevel& l) { l.LinkedStyle = reinterpret_cast<TStyle*>(0x40); }, true, true, true},
    };
    TAutoList a;
    a.Levels[7].LevelText = WideString{u'\7', u'.'};
    for (const TSameCase& c : cases) {
        TAutoList b;
        b.Assign(a);
        // The change is made on level 7 so that a comparison stopping at the first level would be
        // noticed.
        c.Change(b.Levels[7]);
        EXPECT_EQ(a.SameAs(b, 0), c.Same) << c.Name;
        EXPECT_EQ(a.SameAs(b, lcIgnoreStarts), c.SameIgnoringStarts) << c.Name;
        EXPECT_EQ(a.SameAs(b, lcOnlyNumberFormats), c.SameByNumberFormats) << c.Name;
    }
}

TEST(AutoListTest, SingleLevelListsCompareOnlyLevelZero) {
    TAutoList a, b;
    a.SingleLevel = b.SingleLevel = 1;
    // Level 3 is out of use in both lists while SingleLevel is set, so this difference must not
    // show.
    b.Levels[3].NumberFormat = lnfUpperRoman;
    EXPECT_TRUE(a.SameAs(b, 0));
    b.SingleLevel = 0;
    EXPECT_FALSE(a.SameAs(b, lcOnlyNumberFormats));
}

}  // namespace
