// List numbering: numbers in every format, numbers over levels with
// restarts and legal numbering, bullets and followers in label paragraphs,
// picture bullets, previews and labels turned into text.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/WideStringList.h"
#include "tests/document/structure/ListTestSupport.h"

using namespace qrv::test;

// Letters repeat instead of counting in base 26: 28 gives (28 - 1) / 26 + 1 = 2 copies of the
// letter at 27 % 26 = 1, so "bb", and 53 gives "AAA". Zero has no roman or letter form and gives
// an empty text, as do bullets, lnfNoNumber and the unnamed format 9.
TEST(DocListNumbering, NumbersInEveryFormat) {
    // English at the paragraph's end for the ordinal and word formats.
    TFormattedDoc d({{A(csLanguage, 0x0409), T("x")}});
    struct Case {
        Integer format, number;
        const char16_t* want;
    } cases[] = {
        {lnfDecimal, 42, u"42"},
        {lnfDecimal, -3, u"-3"},
        {lnfUpperRoman, 1994, u"MCMXCIV"},
        {lnfLowerRoman, 4, u"iv"},
        {lnfUpperRoman, 0, u""},
        {lnfUpperLetter, 1, u"A"},
        {lnfUpperLetter, 27, u"AA"},
        {lnfUpperLetter, 53, u"AAA"},
        {lnfLowerLetter, 28, u"bb"},
        {lnfLowerLetter, 0, u""},
        {lnfOrdinal, 2, u"2nd"},
        {lnfCardinalText, 3, u"Three"},
        {lnfOrdinalText, 1, u"First"},
        {lnfDecimalLeadingZero, 7, u"07"},
        {lnfDecimalLeadingZero, 12, u"12"},
        {lnfFirstBullet, 5, u""},
        {lnfNoNumber, 5, u""},
        {9, 5, u""},
    };
    for (const Case& c : cases) {
        // Starts with other text, so the cases that expect an empty result also prove that the old
        // content is cleared.
        WideString text = u"old";
        // The paragraph is passed for its language, which the ordinal and word formats depend on.
        d.doc.FormatListNumber(d.doc.Par(0), c.number, text, c.format);
        EXPECT_EQ(text, c.want) << "format " << c.format << " number " << c.number;
    }
}

// With levels 0, 1, 1, 0, 1 the last item is "1." when level 1 restarts under the new level 0
// item, and "3." when it doesn't. In "deeper first" the level 0 item gets "2.", because the deeper
// item before it already used up the start number. Legal numbering turns the parent's "II" into
// "2" in the deeper label only.
TEST(DocListNumbering, NumbersFollowLevelsRestartsAndLegalNumbering) {
    struct Case {
        const char* name;
        std::vector<Integer> levels;
        Byte noRestart;
        Byte legal;
        Integer parentFormat;
        bool showParent;  // level 1 shows "<level 0>.<level 1>."
        std::vector<const char16_t*> want;  // labels without the tab
    } cases[] = {
        {"levels restart", {0, 1, 1, 0, 1}, 0, 0, lnfDecimal, false, {u"1.", u"1.", u"2.", u"2.", u"1."}},
        {"no restart continues", {0, 1, 1, 0, 1}, 1, 0, lnfDecimal, false, {u"1.", u"1.", u"2.", u"2.", u"3."}},
        {"deeper first", {1, 0}, 0, 0, lnfDecimal, false, {u"1.", u"2."}},
        {"parent shown", {0, 0, 1, 1}, 0, 0, lnfUpperRoman, true, {u"I.", u"II.", u"II.1.", u"II.2."}},
        {"legal shows parent in decimal", {0, 0, 1}, 0, 1, lnfUpperRoman, true, {u"I.", u"II.", u"2.1."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TParPieces> pars(c.levels.size(), TParPieces{T("item")});
        TFormattedDoc d(pars);
        TAutoList* list = AddList(d.doc);
        list->Levels[0].NumberFormat = c.parentFormat;
        if (c.showParent) {
            // In a level text, a character whose code is a level index is the place for that
            // level's number; the other characters are shown as they are.
            list->Levels[1].LevelText = WideString(1, WideChar(0)) + u"." + WideString(1, WideChar(1)) + u".";
        }
        list->Levels[1].NoRestart = c.noRestart;
        list->Levels[1].LegalNumbering = c.legal;
        for (std::size_t i = 0; i < c.levels.size(); ++i) PutInList(d.doc, Integer(i), list, c.levels[i]);
        // The flag is raised by hand so that the check after RenumberLists shows that renumbering
        // clears it.
        d.doc.SetFlag(sfListsStale, true);
        d.doc.RenumberLists();
        EXPECT_FALSE(d.doc.Flag(sfListsStale));
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(LabelOf(d.doc.Par(Integer(i))), WideString(c.want[i]) + u"\t") << "paragraph " << i;
        }
        EXPECT_EQ(list->ParCount, Integer(c.levels.size()));
    }
}

// Labels of four levels that show every level above them, over seeded
// random level sequences with random restart settings, against a model
// that scans the earlier items back from the newest: an item at a higher
// level ends the scan unless the level does not restart.
TEST(DocListNumbering, RunningNumbersEqualAScanBackOverTheEarlierItems) {
    constexpr Integer Levels = 4;
    constexpr Integer Items = 60;
    struct TItem {
        Integer Level;
        Integer Number;
    };
    // The seed is the only source of randomness, so a failing seed shown in the trace gives the
    // same lists again.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<TParPieces> pars(Items, TParPieces{T("item")});
        TFormattedDoc d(pars);
        TAutoList* list = AddList(d.doc);
        bool noRestart[Levels];
        for (Integer level = 0; level < Levels; ++level) {
            WideString text;
            // Level 2, for example, gets the places 0, 1 and 2, each followed by a period, so each
            // label also checks the running numbers of the levels above it.
            for (Integer shown = 0; shown <= level; ++shown) text += WideString(1, WideChar(shown)) + u".";
            list->Levels[level].LevelText = text;
            // Each level starts at a different number, so a start taken from the wrong level shows
            // up in the label.
            list->Levels[level].Start = level + 1;
            noRestart[level] = rng() % 3 == 0;
            list->Levels[level].NoRestart = noRestart[level] ? 1 : 0;
        }
        std::vector<Integer> levels(Items);
        for (Integer& level : levels) level = Integer(rng() % Levels);
        for (Integer i = 0; i < Items; ++i) PutInList(d.doc, i, list, levels[std::size_t(i)]);
        d.doc.RenumberLists();

        std::vector<TItem> history;
        // The nearest earlier number at level as the scan back finds it.
        const auto scan = [&](Integer level, bool& found, bool& deeper) {
            // Both results are reset here because the callers reuse the same two variables from
            // call to call.
            found = deeper = false;
            for (auto it = history.rbegin(); it != history.rend(); ++it) {
                if (it->Level == level) {
                    found = true;
                    return it->Number;
                }
                if (it->Level < level) {
                    // A higher item closes the group, so anything before it doesn't count. The
                    // value of deeper gathered up to this point is kept, as it describes items
                    // inside the group. A level that doesn't restart looks past the higher item.
                    if (!noRestart[level]) return Integer(0);
                } else {
                    deeper = true;
                }
            }
            return Integer(0);
        };
        for (Integer i = 0; i < Items; ++i) {
            const Integer e = levels[std::size_t(i)];
            bool found = false, deeper = false;
            const Integer last = scan(e, found, deeper);
            // Level e starts at e + 1. A number found is continued; if only deeper items were
            // found, they stand for the start number and this item gets the next one, e + 2;
            // otherwise it gets the start itself. This must be worked out before the loop below,
            // which overwrites found and deeper.
            const Integer number = found ? last + 1 : deeper ? e + 2 : e + 1;
            std::u16string want;
            for (Integer shown = 0; shown < e; ++shown) {
                const Integer above = scan(shown, found, deeper);
                // A level above that has no item yet shows its start number, without being counted
                // as used. A first item at level 2 is therefore labelled "1.2.3.".
                for (char c : std::to_string(found ? above : shown + 1)) want += char16_t(c);
                want += u".";
            }
            for (char c : std::to_string(number)) want += char16_t(c);
            want += u".\t";
            ASSERT_EQ(LabelOf(d.doc.Par(i)), WideString(want)) << "item " << i << " at level " << e;
            // Added only after the comparison, so that the scan for an item sees just the items
            // before it.
            history.push_back({e, number});
        }
    }
}

TEST(DocListNumbering, SingleLevelListsNumberEveryParagraphAtLevelZero) {
    TFormattedDoc d({{T("a")}, {T("b")}, {T("c")}});
    TAutoList* list = AddList(d.doc, 1);
    list->Levels[0].Start = 5;
    // The paragraphs ask for levels 0, 1 and 2, but a single-level list numbers them all at level
    // 0: 5, 6, 7.
    for (Integer p = 0; p < 3; ++p) PutInList(d.doc, p, list, p);
    d.doc.RenumberLists();
    EXPECT_EQ(LabelOf(d.doc.Par(0)), u"5.\t");
    EXPECT_EQ(LabelOf(d.doc.Par(2)), u"7.\t");
    EXPECT_EQ(d.doc.Par(2)->ListLevelInUse, 0);
    EXPECT_EQ(d.doc.Par(2)->ListNumber, 7);
}

TEST(DocListNumbering, FollowersAndEmptyLabels) {
    struct Case {
        Byte follower;
        // The texts in the table are built with an explicit length of 2, because their first
        // character has code 0 and would otherwise end the string. An empty level text still gets
        // its follower, so a tab remains alone.
        WideString levelText;
        const char16_t* want;
    } cases[] = {
        {lfTab, WideString(u"\0)", 2), u"1)\t"},
        {lfSpace, WideString(u"\0)", 2), u"1) "},
        {lfNothing, WideString(u"\0)", 2), u"1)"},
        {lfTab, u"", u"\t"},
        {lfNothing, u"", u""},
    };
    for (const Case& c : cases) {
        TFormattedDoc d({{T("a")}});
        TAutoList* list = AddList(d.doc);
        list->Levels[0].LevelText = c.levelText;
        list->Levels[0].Follower = c.follower;
        PutInList(d.doc, 0, list, 0);
        d.doc.RenumberLists();
        EXPECT_EQ(LabelOf(d.doc.Par(0)), c.want) << int(c.follower);
        // This holds for the empty label too: the paragraph in the list has a label paragraph even
        // when there is nothing to show, and it points back to its owner.
        EXPECT_TRUE(d.doc.Par(0)->LabelPar->Flags & pfLabelPar);
        EXPECT_EQ(d.doc.Par(0)->LabelPar->LabelOwner, d.doc.Par(0));
    }
}

TEST(DocListNumbering, BulletsDropTheTextsEmphasisNumbersKeepIt) {
    for (Integer format : {lnfDecimal, lnfFirstBullet}) {
        TFormattedDoc d({{A(csBold, 1), A(csUnderline, 1), A(csColor, 0xFF), T("bold")}});
        TAutoList* list = AddList(d.doc);
        list->Levels[0].NumberFormat = format;
        // A bullet's level text is the symbol itself and has no place for a number.
        if (format == lnfFirstBullet) list->Levels[0].LevelText = u"\xF0B7";
        list->Levels[0].CharFormat[csSize] = 30;
        PutInList(d.doc, 0, list, 0);
        d.doc.RenumberLists();
        TCharFormat label;
        d.doc.GetCharFormat(d.doc.Par(0)->LabelPar, 0, label);
        // Only bold differs between the two: a number keeps it, a bullet drops it. Underline is
        // dropped from both, the text's colour stays on both, and the size comes from the level.
        EXPECT_EQ(label[csBold], format == lnfDecimal ? 1 : 0) << format;
        EXPECT_EQ(label[csUnderline], 0) << format;
        EXPECT_EQ(label[csColor], 0xFF) << format;
        EXPECT_EQ(label[csSize], 30) << format;
        // The follower is back in the text's format, apart from the size.
        // (The format at an offset is the one of the character before it.)
        TCharFormat follower;
        // The offset after the last code reads the format of the last character, which is the
        // follower.
        d.doc.GetCharFormat(d.doc.Par(0)->LabelPar, d.doc.Par(0)->LabelPar->Codes.Size(), follower);
        EXPECT_EQ(follower[csBold], 1) << format;
        EXPECT_EQ(follower[csUnderline], 1) << format;
        EXPECT_EQ(follower[csSize], 30) << format;
    }
}

TEST(DocListNumbering, LabelsGoWhenTheListGoesAndStayWhenNothingChanged) {
    TFormattedDoc d({{T("a")}, {T("b")}});
    TAutoList* list = AddList(d.doc);
    PutInList(d.doc, 0, list, 0);
    PutInList(d.doc, 1, list, 0);
    d.doc.RenumberLists();
    EXPECT_EQ(LabelOf(d.doc.Par(1)), u"2.\t");
    // Cleared by hand, so that its value after the next call tells whether that call rebuilt a
    // label.
    d.doc.ListRefreshPending = false;
    d.doc.RenumberLists();
    EXPECT_FALSE(d.doc.ListRefreshPending) << "an unchanged label is not rebuilt";

    // A null list takes the paragraph out of its list. Its label then becomes empty, and the next
    // paragraph moves up from 2 to 1.
    PutInList(d.doc, 0, nullptr, 0);
    d.doc.RenumberLists();
    EXPECT_EQ(LabelOf(d.doc.Par(0)), u"");
    EXPECT_EQ(LabelOf(d.doc.Par(1)), u"1.\t");
    EXPECT_TRUE(d.doc.ListRefreshPending);
}

TEST(DocListNumbering, PictureBulletIsScaledToTheFontHeight) {
    TFormattedDoc d({{A(csSize, 24), T("a")}});
    auto shape = std::make_unique<TShape>(&d.doc);
    shape->Props->Height = PixelsToTwips(32);
    // The plain pointer is taken before the shape is moved into Shapes, which then owns it.
    // Objects and the list level only refer to it.
    TShape* picture = shape.get();
    d.doc.Objects.Add(picture);
    d.doc.Shapes.Add(std::move(shape));
    TAutoList* list = AddList(d.doc);
    list->Levels[0].NumberFormat = lnfFirstBullet;
    list->Levels[0].PictureBullet = picture;
    PutInList(d.doc, 0, list, 0);
    d.doc.RenumberLists();
    const TPar* label = d.doc.Par(0)->LabelPar;
    // The label holds the shape's code and the follower.
    ASSERT_EQ(label->Codes.Size(), 2);
    EXPECT_EQ(label->Codes.Data()[0], ccShape);
    // 85 % of the character height of 12 points against 32 pixels, each
    // step rounded.
    const Integer ratio = (-HalfPointsToFontHeight(24) * 100 + 16) / 32;
    // With a font height of 16 pixels, for example, ratio is (1600 + 16) / 32 = 50 and the result
    // is (4250 + 50) / 100 = 43. Both codes of the label carry this value.
    const Integer want = (ratio * 85 + 50) / 100;
    EXPECT_EQ(label->BulletOffsets[0], want);
    EXPECT_EQ(label->BulletOffsets[1], want);
}

// No paragraph is in the list here: the preview is built from the level settings alone, with the
// start values 3 and 2 giving "III-2".
TEST(DocListNumbering, PreviewShowsEveryLevelAtItsStart) {
    TFormattedDoc d({{T("a")}});
    TAutoList* list = AddList(d.doc);
    list->Levels[0].Start = 3;
    list->Levels[0].NumberFormat = lnfUpperRoman;
    list->Levels[1].Start = 2;
    list->Levels[1].LevelText = WideString(1, WideChar(0)) + u"-" + WideString(1, WideChar(1));
    WideString text;
    TWideStringList parts;
    d.doc.BuildListLabelPreview(*list, 1, text, &parts);
    EXPECT_EQ(text, u"III-2");
    ASSERT_EQ(parts.Count(), 2);
    // Legal numbering on the previewed level shows the parent in decimal, so "III" becomes "3"
    // although level 0 keeps its roman format.
    list->Levels[1].LegalNumbering = 1;
    d.doc.BuildListLabelPreview(*list, 1, text, nullptr);
    EXPECT_EQ(text, u"3-2");
    list->SingleLevel = 1;
    // In a single-level list the requested level counts on from the start of level 0: 3 + 2 = 5,
    // shown in level 0's format as "V.".
    d.doc.BuildListLabelPreview(*list, 2, text, nullptr);
    EXPECT_EQ(text, u"V.");
}

TEST(DocListNumbering, LabelsBecomeTextAndTheListGoesWithUndo) {
    TFormattedDoc d({{T("one")}, {T("two")}, {T("plain")}});
    TAutoList* list = AddList(d.doc);
    for (Integer p = 0; p < 2; ++p) {
        PutInList(d.doc, p, list, 0);
        // Set before the operation is opened, so the indent isn't part of what undo takes back.
        d.doc.Par(p)->Format[psLeftIndent] = 720;
    }
    d.doc.Select(1, 1, 1, 1, slNoUIUpdate);
    // The labels must be built before the conversion, which turns them into text.
    d.doc.RenumberLists();
    TOperation operation(&d.doc, 0);
    // The conversion runs between opening and closing the operation, so its changes are recorded
    // there and can be undone and redone as one through the local object.
    d.doc.OpenOperation(&operation);
    d.doc.ConvertListLabelsToText(list);
    d.doc.CloseOperation();
    EXPECT_EQ(TextW(d.doc.Par(0)), u"1.\tone");
    EXPECT_EQ(TextW(d.doc.Par(1)), u"2.\ttwo");
    EXPECT_EQ(TextW(d.doc.Par(2)), u"plain");
    for (Integer p = 0; p < 2; ++p) {
        EXPECT_EQ(d.doc.Par(p)->Format[psList], 0);
        EXPECT_EQ(d.doc.Par(p)->Format[psLeftIndent], 720) << "indents stay";
    }
    // Undo removes the label from the text and also restores the link to the list, which psList
    // holds as the list's handle; 0 means no list.
    operation.Undo();
    EXPECT_EQ(TextW(d.doc.Par(1)), u"two");
    EXPECT_EQ(d.doc.Par(1)->Format[psList], Integer(list->Handle()));
    operation.Redo();
    EXPECT_EQ(TextW(d.doc.Par(1)), u"2.\ttwo");
    EXPECT_EQ(d.doc.Par(1)->Format[psList], 0);
}

TEST(DocListNumbering, LabelsFollowTheLevelsAlignmentAndTheOwnersIndents) {
    TFormattedDoc d({{T("a")}});
    TAutoList* list = AddList(d.doc);
    PutInList(d.doc, 0, list, 0);
    d.doc.RenumberLists();
    // Alignment 0 comes last, so that it too is a change from the pass before. The owner's indent
    // grows by 360 in each pass, and the label must take over both.
    for (Byte alignment : {Byte(1), Byte(2), Byte(0)}) {
        list->Levels[0].Alignment = alignment;
        d.doc.Par(0)->Format[psLeftIndent] += 360;
        // Cleared in each pass, so that the flag checked below comes from this renumbering: the
        // number stays the same, yet the new alignment and indent are enough to refresh the label.
        d.doc.ListRefreshPending = false;
        d.doc.RenumberLists();
        const TPar* label = d.doc.Par(0)->LabelPar;
        EXPECT_TRUE(d.doc.ListRefreshPending) << int(alignment);
        EXPECT_EQ(label->LabelAlignment, alignment);
        EXPECT_EQ(label->Format[psLeftIndent], d.doc.Par(0)->Format[psLeftIndent]);
        // The label is laid out with its paragraph.
        d.doc.Par(0)->BreakLines(0, 0x7FFFFFFF, nullptr);
        // Only the owner was broken into lines, so lines in the label show that it was laid out
        // along with it.
        EXPECT_GT(label->GetLineCount(), 0);
    }
}
