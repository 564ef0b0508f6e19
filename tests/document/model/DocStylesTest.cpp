// Style operations of a document: applying a style over direct formatting,
// hyperlinks and note marks, replacing the style list and redefining a
// style from the selection; every one undone and redone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/model/formatting/FormatStyleListInfo.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/document/model/FormattingTestSupport.h"

using namespace qrv::test;
using V = std::vector<Integer>;

namespace {

// Adds a style with the character slots given; returns its index.
Integer AddStyle(TDoc& doc, const char* name, Integer base, std::initializer_list<std::pair<int, Integer>> chars,
                 Integer builtIn = -1) {
    // The style is made for the document's own list and appended there, so its index is its place
    // in the order of adding. Tests that pass 0 as the base rely on "Normal" having been added
    // first.
    auto style = std::make_unique<TStyle>(doc.Styles.get());
    style->StoredName = name;
    style->DisplayName = name;
    style->BaseStyle = base;
    style->BuiltInId = builtIn;
    // Only the slots listed are set. The others stay as the constructor leaves them, and the tests
    // count them as left open by the style.
    for (auto [slot, value] : chars) style->CharFormat[slot] = value;
    doc.Styles->Add(std::move(style));
    return doc.Styles->Count() - 1;
}

void Apply(TFormattedDoc& d, Integer par, Integer style, bool useStyle = true) {
    // Covers the whole paragraph, from 0 to the size of its codes. The range is passed explicitly,
    // so the selection plays no part.
    const TDocRange r = Range(par, 0, par, d.doc.Par(par)->Codes.Size());
    d.doc.ApplyStyle(nullptr, &r, nullptr, nullptr, useStyle, style);
}

// Holds message boxes back for the length of a scope. The destructor turns them on again even when
// a failed ASSERT leaves the test early, so later tests are not affected.
struct TMessagesOff {
    TMessagesOff() { MessageBoxesSuppressed = true; }
    ~TMessagesOff() { MessageBoxesSuppressed = false; }
};

}  // namespace

// Direct formatting survives in a slot only if the style leaves that slot open and the paragraph's
// text differs in it. A bold "cd" between plain words stays bold under a style that sets just the
// size, but a style that sets bold makes all six letters bold. An underlined space alone does not
// count as a difference, so its underline is lost and all five values are 0.
TEST(DocStyles, AStyleKeepsWhatItLeavesOpenWhereTheParagraphVaries) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, Integer>> style;
        TParPieces text;
        int slot;
        V expected;
    } cases[] = {
        {"a bold word stays bold", {{csSize, 30}}, {T("ab"), A(csBold, 1), T("cd"), A(csBold, 0), T("ef")}, csBold,
         V{0, 0, 1, 1, 0, 0}},
        {"a bold style makes it all bold", {{csBold, 1}}, {T("ab"), A(csBold, 1), T("cd"), A(csBold, 0), T("ef")},
         csBold, V{1, 1, 1, 1, 1, 1}},
        {"a word in another font keeps it", {{csSize, 30}}, {T("ab"), A(csFont, 3), T("cd"), A(csFont, 0), T("ef")},
         csFont, V{0, 0, 3, 3, 0, 0}},
        {"unless the style names a font", {{csFont, 5}}, {T("ab"), A(csFont, 3), T("cd"), A(csFont, 0), T("ef")},
         csFont, V{5, 5, 5, 5, 5, 5}},
        {"a differently formatted space does not vary", {{csSize, 30}},
         {T("ab"), A(csUnderline, 1), T(" "), A(csUnderline, 0), T("cd")}, csUnderline, V{0, 0, 0, 0, 0}},
        {"the size of the style everywhere", {{csSize, 30}}, {T("ab"), A(csBold, 1), T("cd")}, csSize,
         V{30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormattedDoc d({c.text});
        // Must come first to get index 0, the base that "Styled" names.
        AddStyle(d.doc, "Normal", -1, {});
        const Integer style = AddStyle(d.doc, "Styled", 0, c.style);
        // The checks that follow expect the style to be in effect again when RecordAndReplay
        // returns.
        RecordAndReplay(d.doc, [&] { Apply(d, 0, style); });
        EXPECT_EQ(d.Slot(0, c.slot), c.expected);
        EXPECT_EQ(d.doc.Par(0)->Format[psStyle], style);
    }
}

// Each slot comes from the nearest style in the chain that sets it: "Title" gives italic, "Strong"
// gives bold and the alignment, and "Normal" gives size 20.
TEST(DocStyles, TheBaseChainGivesTheFormats) {
    TFormattedDoc d({{T("ab")}, {T("cd")}});
    AddStyle(d.doc, "Normal", -1, {{csSize, 20}});
    const Integer strong = AddStyle(d.doc, "Strong", 0, {{csBold, 1}});
    const Integer title = AddStyle(d.doc, "Title", strong, {{csItalic, 1}});
    // Set after "Title" was added, so it reaches the paragraph only if the base's formats are
    // looked up later than that, not fixed when the derived style is added.
    d.doc.Styles->Get(strong)->ParFormat[psAlignment] = 1;
    RecordAndReplay(d.doc, [&] { Apply(d, 1, title); });
    const TCharFormat f = d.At(1, 0);
    EXPECT_EQ(f[csSize], 20);
    EXPECT_EQ(f[csBold], 1);
    EXPECT_EQ(f[csItalic], 1);
    EXPECT_EQ(d.doc.Par(1)->Format[psAlignment], 1);
    // The other paragraph lies outside the range and must stay as it was.
    EXPECT_EQ(d.At(0, 0)[csBold], 0);
}

// The text is "ab", a link "cd", "e", a note mark "1" and "f", one expected value for each of the
// seven characters. What is kept depends on the slot: the link keeps its colour and underline, the
// mark keeps only its script, and the size, which neither protects, becomes 30 throughout.
TEST(DocStyles, HyperlinksAndNoteMarksKeepTheirLook) {
    TFormattedDoc d({{T("ab"), O(0), A(csColor, 0xFF), A(csUnderline, 1), T("cd"), C(0), A(csColor, AutoColor),
                      A(csUnderline, 0), T("e"), O(1), A(csScript, 1), T("1"), C(1), A(csScript, 0), T("f")}},
                    {{fkField, ftHYPERLINK}, {fkNoteReference, 0}});
    AddStyle(d.doc, "Normal", -1, {});
    const Integer style = AddStyle(d.doc, "Green", 0, {{csColor, 0xFF00}, {csUnderline, 0}, {csScript, 0}, {csSize, 30}});
    RecordAndReplay(d.doc, [&] { Apply(d, 0, style); });
    EXPECT_EQ(d.Slot(0, csColor), (V{0xFF00, 0xFF00, 0xFF, 0xFF, 0xFF00, 0xFF00, 0xFF00}));
    EXPECT_EQ(d.Slot(0, csUnderline), (V{0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(d.Slot(0, csScript), (V{0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(d.Slot(0, csSize), (V{30, 30, 30, 30, 30, 30, 30}));
}

TEST(DocStyles, WithoutTheStyleFlagOnlyTheIndexChanges) {
    TFormattedDoc d({{A(csBold, 1), T("ab")}});
    AddStyle(d.doc, "Normal", -1, {});
    const Integer style = AddStyle(d.doc, "Plain", 0, {{csBold, 0}});
    d.doc.Styles->Get(style)->ParFormat[psAlignment] = 2;
    // With the flag off the paragraph gets the style's index but none of its formats. The
    // alignment of 2 is not taken over, and the bold text stays bold although the style sets bold
    // to 0.
    RecordAndReplay(d.doc, [&] { Apply(d, 0, style, false); });
    EXPECT_EQ(d.doc.Par(0)->Format[psStyle], style);
    EXPECT_EQ(d.doc.Par(0)->Format[psAlignment], DefaultParFormat[psAlignment]);
    EXPECT_EQ(d.At(0, 0)[csBold], 1);
}

TEST(DocStyles, ADroppedStyleGivesItsParagraphsTheSameNameOrItsBase) {
    TFormattedDoc d({{T("a")}, {T("b")}, {T("c")}, {T("d")}});
    const Integer normal = AddStyle(d.doc, "Normal", -1, {});
    const Integer quote = AddStyle(d.doc, "Quote", normal, {{csItalic, 1}});
    const Integer inner = AddStyle(d.doc, "Inner", quote, {{csBold, 1}});
    const Integer note = AddStyle(d.doc, "Note", normal, {{csSize, 16}});
    // Paragraph 0 gets "Inner", 1 gets "Note", 2 "Normal" and 3 "Quote", so the two dropped styles
    // and the two kept ones are each in use once.
    const Integer styles[] = {inner, note, normal, quote};
    for (Integer p = 0; p < 4; ++p) Apply(d, p, styles[p]);
    // The new list drops "Inner" and "Note" and has a "Note" of its own
    // in another place.
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::make_unique<TStyleList>(&d.doc);
    // Each copy belongs to the new list. Adding "Normal" and then "Quote" leaves them at 0 and 1,
    // and the renewed "Note" follows at 2 instead of its old 3.
    for (Integer i : {normal, quote}) info->NewStyles->Add(std::make_unique<TStyle>(info->NewStyles.get(), *d.doc.Styles->Get(i)));
    auto renewed = std::make_unique<TStyle>(info->NewStyles.get(), *d.doc.Styles->Get(note));
    renewed->CharFormat[csSize] = 40;
    info->NewStyles->Add(std::move(renewed));
    // These are indexes in the old list. "Note" is named as deleted although the new list has a
    // style of that name; the match by name then leads its paragraph to the new one.
    info->DeletedStyles = {inner, note};
    const TStyleList* oldList = d.doc.Styles.get();
    // The call moves info away, so the lambda can do its work only once.
    RecordAndReplay(d.doc, [&] { d.doc.ChangeStyleList(nullptr, nullptr, std::move(info)); });
    EXPECT_NE(d.doc.Styles.get(), oldList);
    EXPECT_EQ(d.doc.Par(0)->Format[psStyle], 1);  // the base "Quote"
    // Falling back to "Quote" loses the bold that only "Inner" had and keeps the italic that came
    // from the base.
    EXPECT_EQ(d.At(0, 0)[csBold], 0);
    EXPECT_EQ(d.At(0, 0)[csItalic], 1);
    EXPECT_EQ(d.doc.Par(1)->Format[psStyle], 2);  // the new "Note"
    EXPECT_EQ(d.At(1, 0)[csSize], 40);
    EXPECT_EQ(d.doc.Par(2)->Format[psStyle], 0);
    EXPECT_EQ(d.doc.Par(3)->Format[psStyle], 1);
}

TEST(DocStyles, UpdatingAStyleFromTheSelection) {
    TFormattedDoc d({{T("ab")}, {T("cd")}});
    const Integer normal = AddStyle(d.doc, "Normal", -1, {});
    const Integer heading = AddStyle(d.doc, "heading 2", normal, {{csSize, 28}}, 2);
    const Integer child = AddStyle(d.doc, "Child", heading, {{csItalic, 1}});
    Apply(d, 0, heading);
    Apply(d, 1, child);
    const TDocRange r = Range(0, 0, 0, 2);
    // The bold is applied under an operation of its own, outside RecordAndReplay, so that only the
    // style update is replayed below.
    TOperation operation(&d.doc, 27);
    d.doc.OpenOperation(&operation);
    d.doc.FormatFont(nullptr, &r, 0, [] {
        TCharFormat f = UndefinedCharFormat;
        // All other slots stay undefined, so this formatting asks for bold and nothing else.
        f[csBold] = 1;
        return f;
    }());
    d.doc.CloseOperation();
    // UpdateStyleFromSelection takes no range; it works from the selection, which must therefore
    // lie in the paragraph that uses the heading style.
    d.Select(0, 0, 0, 2);
    const TStyleList* oldList = d.doc.Styles.get();
    RecordAndReplay(d.doc, [&] { d.doc.UpdateStyleFromSelection(-1); });
    const TStyle* updated = d.doc.Styles->Get(heading);
    EXPECT_EQ(updated->CharFormat[csBold], 1);
    EXPECT_EQ(updated->CharFormat[csSize], 28);
    // Outline levels count from 0, so the built-in "heading 2" has level 1.
    EXPECT_EQ(updated->ParFormat[psOutlineLevel], 1);
    // The language of the selected text is not written into the style.
    EXPECT_EQ(updated->CharFormat[csLanguage], UndefinedAttr);
    // The style based on it follows.
    EXPECT_EQ(d.At(1, 0)[csBold], 1);
    EXPECT_EQ(d.At(1, 0)[csItalic], 1);
    EXPECT_NE(d.doc.Styles.get(), oldList);
}

TEST(DocStyles, UpdatingFromParagraphsOfTwoStylesChangesNothing) {
    TMessagesOff quiet;
    TFormattedDoc d({{T("ab")}, {T("cd")}});
    const Integer normal = AddStyle(d.doc, "Normal", -1, {});
    const Integer other = AddStyle(d.doc, "Other", normal, {{csBold, 1}});
    Apply(d, 1, other);
    d.Select(0, 0, 1, 2);
    // Guards the setup: the selected paragraphs must have no common style, or the check below
    // would not test the refusal. The refusal shows in the 0 returned and in the style list still
    // being the same object.
    ASSERT_EQ(d.doc.CommonParFormat[psStyle], UndefinedAttr);
    const TStyleList* list = d.doc.Styles.get();
    EXPECT_EQ(RecordAndReplay(d.doc, [&] { d.doc.UpdateStyleFromSelection(-1); }), 0);
    EXPECT_EQ(d.doc.Styles.get(), list);
}

// The link opens in paragraph 0 and closes in paragraph 1, and only paragraph 1 gets the style.
// Its opening is outside the range, so the state at the start of the range has to take account of
// fields still open from before. "cd" then keeps 0xFF, and "e" after the link turns 0xFF00.
TEST(DocStyles, ALinkFromAnEarlierParagraphKeepsItsLook) {
    TFormattedDoc d({{T("a"), O(0), A(csColor, 0xFF), T("b")}, {A(csColor, 0xFF), T("cd"), C(0), A(csColor, AutoColor), T("e")}},
                    {{fkField, ftHYPERLINK}});
    AddStyle(d.doc, "Normal", -1, {});
    const Integer style = AddStyle(d.doc, "Green", 0, {{csColor, 0xFF00}});
    RecordAndReplay(d.doc, [&] { Apply(d, 1, style); });
    EXPECT_EQ(d.Slot(1, csColor), (V{0xFF, 0xFF, 0xFF00}));
}
