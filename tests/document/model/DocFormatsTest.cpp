// Format queries of a document: the formats a selection shares, the format
// at an offset around fields and note marks, and the typing format.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/text/CharSets.h"
#include "tests/document/model/FormattingTestSupport.h"

namespace {

using qrv::test::A;
using qrv::test::C;
using qrv::test::O;
using qrv::test::T;

// A headless document whose main story holds the paragraphs, and the
// marked objects they refer to; the format queries go through positions.
struct TFormatDoc : qrv::test::TFormattedDoc {
    using TFormattedDoc::TFormattedDoc;

    TCharFormat At(Integer par, Integer offset) const {
        TDocPosition pos;
        MakeDocPosition(par, offset, pos);
        TCharFormat f;
        doc.GetCharFormatAtPos(pos, f);
        return f;
    }
    TCharFormat Common(Integer sp, Integer so, Integer ep, Integer eo) const {
        TDocRange r;
        MakeDocRange(sp, so, ep, eo, r);
        TCharFormat f;
        doc.GetFragmentCharFormat(nullptr, r, f);
        return f;
    }
};

TEST(DocFormats, FormatAtAnOffsetIsThatOfTheCharacterBefore) {
    // "ab" with b bold, then "c" in size 30.
    TFormatDoc d({{T("a"), A(csBold, 1), T("b"), A(csSize, 30), T("c")}});
    struct {
        Integer offset, bold, size;
    } cases[] = {{0, 0, 24}, {1, 0, 24}, {2, 1, 24}, {3, 1, 30}, {4, 1, 30}};
    for (auto c : cases) {
        SCOPED_TRACE(c.offset);
        TCharFormat f = d.At(0, c.offset);
        EXPECT_EQ(f[csBold], c.bold);
        EXPECT_EQ(f[csSize], c.size);
    }
    EXPECT_EQ(d.doc.GetLanguageAt(0, 1), Word(DefaultCharFormat[csLanguage]));
    // Past the last paragraph: its end.
    EXPECT_EQ(d.At(5, 0)[csSize], 30);
}

TEST(DocFormats, CommonCharacterFormatMarksDifferingSlotsMixed) {
    TFormatDoc d({
        {T("plain "), A(csBold, 1), T("bold"), A(csBold, 0), T(" tail")},
        {A(csItalic, 1), T("italic")},
        {A(csItalic, 1), T("again")},
        {T("x")},
    });
    struct {
        const char* name;
        Integer sp, so, ep, eo;
        Integer bold, italic;
    } cases[] = {
        {"plain word", 0, 0, 0, 5, 0, 0},
        {"bold word", 0, 6, 0, 10, 1, 0},
        {"plain and bold", 0, 3, 0, 8, UndefinedAttr, 0},
        {"bold then plain", 0, 8, 0, 13, UndefinedAttr, 0},
        // The end offset's character is not selected: "bold" ends at 10.
        {"up to the tag", 0, 6, 0, 10, 1, 0},
        {"into the italic paragraph", 0, 12, 1, 3, 0, UndefinedAttr},
        {"italic alone", 1, 0, 1, 6, 0, 1},
        // Each paragraph opens with its own tags: they are the format of
        // its first character, not a change within the selection.
        {"two italic paragraphs", 1, 2, 2, 3, 0, 1},
        {"italic and plain paragraphs", 1, 2, 3, 1, 0, UndefinedAttr},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        TCharFormat f = d.Common(c.sp, c.so, c.ep, c.eo);
        EXPECT_EQ(f[csBold], c.bold);
        EXPECT_EQ(f[csItalic], c.italic);
        EXPECT_EQ(f[csSize], 24);
    }
}

TEST(DocFormats, FragmentsMergeTheirRanges) {
    TFormatDoc d({{T("aa"), A(csBold, 1), T("bb")}});
    TCompoundFragment fragment;
    fragment.SetSingleRange(0, 0, 0, 1);
    TDocRange r = *fragment.GetItem(0);
    TCharFormat f;
    d.doc.GetFragmentCharFormat(&fragment, r, f);
    EXPECT_EQ(f[csBold], 0);
    MakeDocRange(0, 2, 0, 4, r);
    fragment.InsertItem(1, r);
    d.doc.GetFragmentCharFormat(&fragment, r, f);
    EXPECT_EQ(f[csBold], UndefinedAttr);
}

class DocFormatsFonts : public testing::Test {
protected:
    void SetUp() override { FontManager = &Fonts; }
    void TearDown() override { FontManager = nullptr; }
    TFontManager Fonts{ANSI_CHARSET};
};

TEST_F(DocFormatsFonts, OneFaceInTwoCharacterSetsIsNotMixed) {
    const Integer western = Fonts.GetFontIndex("Arial", ANSI_CHARSET, false);
    const Integer cyrillic = Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false);
    const Integer other = Fonts.GetFontIndex("Courier New", ANSI_CHARSET, false);
    ASSERT_NE(western, cyrillic);
    ASSERT_EQ(Fonts.Entry(western).FontId, Fonts.Entry(cyrillic).FontId);
    TFormatDoc d({{A(csFont, western), T("ab"), A(csFont, cyrillic), T("cd"), A(csFont, other), T("ef")}});
    EXPECT_EQ(d.Common(0, 0, 0, 4)[csFont], western);
    EXPECT_EQ(d.Common(0, 0, 0, 6)[csFont], UndefinedAttr);
}

TEST(DocFormats, CommonParagraphFormat) {
    TFormatDoc d({{T("a")}, {T("b")}, {T("c")}});
    d.doc.Par(1)->Format[psAlignment] = 2;
    TParFormat f;
    TDocRange r;
    MakeDocRange(0, 0, 0, 1, r);
    d.doc.GetFragmentParFormat(nullptr, r, f);
    EXPECT_EQ(f[psAlignment], 0);
    MakeDocRange(0, 0, 1, 1, r);
    d.doc.GetFragmentParFormat(nullptr, r, f);
    EXPECT_EQ(f[psAlignment], UndefinedAttr);
    EXPECT_EQ(f[psTableLevel], DefaultParFormat[psTableLevel]);
}

TEST(DocFormats, RowEndsAloneGiveTheDefaultFormatAtLevelOne) {
    TFormatDoc d({{T("a")}, {T("b")}});
    TPar* rowEnd = d.doc.Par(1);
    rowEnd->Content.Clear();
    rowEnd->Codes.Clear();
    AppendContentTag(rowEnd->Content, tcRowEnd, 0);
    rowEnd->Codes.AppendByte(ccRowEnd);
    rowEnd->Format[psTableLevel] = 1;
    rowEnd->Format[psAlignment] = 2;
    ASSERT_TRUE(d.doc.IsRowEndPar(1));
    TParFormat f;
    TDocRange r;
    MakeDocRange(1, 0, 1, 1, r);
    d.doc.GetFragmentParFormat(nullptr, r, f);
    EXPECT_EQ(f[psTableLevel], 1);
    EXPECT_EQ(f[psAlignment], DefaultParFormat[psAlignment]);
    TCharFormat c;
    d.doc.GetFragmentCharFormat(nullptr, r, c);
    EXPECT_EQ(c[csSize], DefaultCharFormat[csSize]);
}

// Field 0: a hyperlink, 1: a footnote reference, 2: a symbol field, 3: a
// bookmark.
const std::vector<std::pair<Byte, Byte>> Objects = {
    {fkField, ftHYPERLINK}, {fkNoteReference, 0}, {fkField, ftSYMBOL}, {fkBookmark, 0}};

TEST(DocFormats, EdgesOfFieldsAndNoteMarksTakeTheLookOutside) {
    TFormatDoc d({
        // "ab" then a link "LINK" in underline and blue, then "cd".
        {T("ab"), O(0), A(csUnderline, 1), A(csColor, 0xFF0000), T("LINK"), A(csUnderline, 0),
         A(csColor, AutoColor), C(0), T("cd")},
        // A superscript note mark "1" after "x".
        {T("x"), O(1), A(csScript, 1), T("1"), A(csScript, 0), C(1)},
        // A link at the start of the paragraph, text after it.
        {O(0), A(csUnderline, 1), T("L"), C(0), A(csUnderline, 0), T("t")},
        // A symbol field in its own font and a bookmark in bold.
        {T("s"), O(2), A(csFont, 5), T("S"), C(2), A(csFont, 0), O(3), A(csBold, 1), T("B"), C(3)},
    }, Objects);
    struct {
        const char* name;
        Integer par, offset, slot, value;
    } cases[] = {
        {"end of link: underline of the text before", 0, 6, csUnderline, 0},
        {"end of link: colour of the text before", 0, 6, csColor, DefaultCharFormat[csColor]},
        {"inside the link", 0, 5, csUnderline, 1},
        {"end of note mark: not superscript", 1, 2, csScript, 0},
        {"link at paragraph start: the text after", 2, 0, csUnderline, 0},
        {"end of link at paragraph start: the text after", 2, 1, csUnderline, 0},
        {"end of symbol field: font of the text before", 3, 2, csFont, DefaultCharFormat[csFont]},
        {"end of bookmark: unchanged", 3, 3, csBold, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.At(c.par, c.offset)[c.slot], c.value);
    }
    // Raw formats on request.
    d.doc.PushStateFlagOn(sfRawCharFormat);
    EXPECT_EQ(d.At(0, 6)[csUnderline], 1);
    EXPECT_EQ(d.At(1, 2)[csScript], 1);
    d.doc.PopStateFlag();
}

// The fields of a paragraph are read once while the caret moves through
// it, and again as soon as its text changes: here the link moves one
// character on, the paragraph keeping its length.
TEST(DocFormats, TheFieldsOfAChangedParagraphAreReadAgain) {
    TFormatDoc d({{T("ab"), O(0), A(csUnderline, 1), T("LINK"), A(csUnderline, 0), C(0), T("cd")}}, Objects);
    EXPECT_EQ(d.At(0, 5)[csUnderline], 1);
    EXPECT_EQ(d.At(0, 6)[csUnderline], 0) << "the end of the link takes the text before it";
    d.Fill(d.doc.Par(0), {T("abc"), O(0), A(csUnderline, 1), T("LINK"), A(csUnderline, 0), C(0), T("d")});
    EXPECT_EQ(d.At(0, 6)[csUnderline], 1) << "inside the moved link";
    EXPECT_EQ(d.At(0, 7)[csUnderline], 0) << "the moved link's end";
}

TEST(DocFormats, ALanguageIsTheCharactersOwnAtTheEdgesOfFieldsAndNoteMarksToo) {
    const Integer french = 1036;
    const Integer german = 1031;
    TFormatDoc d({
        // "ab", a link "LINK" in French, "cd".
        {T("ab"), O(0), A(csLanguage, french), A(csUnderline, 1), T("LINK"), A(csLanguage, 1033),
         A(csUnderline, 0), C(0), T("cd")},
        // A German note mark after "x", and a link at the paragraph's start.
        {O(0), A(csLanguage, french), T("L"), C(0), A(csLanguage, 1033), T("x"), O(1), A(csScript, 1),
         A(csLanguage, german), T("1"), A(csScript, 0), C(1)},
    }, Objects);
    struct {
        const char* name;
        Integer par, offset, language;
    } cases[] = {
        {"inside the link", 0, 4, french},
        {"end of the link: the link's own, not the text before", 0, 6, french},
        {"after the link", 0, 7, 1033},
        {"link at the paragraph's start", 1, 0, french},
        {"end of the note mark: its own", 1, 3, german},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.doc.GetLanguageAt(c.par, c.offset), c.language);
    }
    // Everywhere, the language of the full character format.
    for (Integer par = 0; par < 2; ++par) {
        for (Integer offset = 0; offset <= d.doc.GetParLength(par) + 1; ++offset) {
            SCOPED_TRACE(testing::Message() << par << ":" << offset);
            EXPECT_EQ(d.doc.GetLanguageAt(par, offset), d.At(par, offset)[csLanguage]);
        }
    }
    // Past the last paragraph: its end.
    EXPECT_EQ(d.doc.GetLanguageAt(2, 0), german);
}

TEST(DocFormats, NestedObjectsAreWalkedOutOf) {
    // A note mark inside a bookmark that starts the paragraph: the text
    // before both is missing, so the text after them counts.
    TFormatDoc d({{O(3), A(csScript, 1), T("x"), O(1), T("1"), C(1), C(3), A(csScript, 0), T("t")}}, Objects);
    EXPECT_EQ(d.At(0, 2)[csScript], 0);
}

TEST(DocFormats, EdgeFormatsAreTheFirstAndTheEndCharacter) {
    TFormatDoc d({{T("a"), A(csBold, 1), T("b"), A(csItalic, 1), T("c")}});
    TDocRange r;
    MakeDocRange(0, 1, 0, 2, r);
    const Integer depth = d.doc.StateFlagDepth();
    d.doc.CaptureRangeEdgeFormats(r);
    EXPECT_EQ(d.doc.StateFlagDepth(), depth);
    EXPECT_EQ(d.doc.EdgeFormats[0][csBold], 1);
    EXPECT_EQ(d.doc.EdgeFormats[0][csItalic], 0);
    EXPECT_EQ(d.doc.EdgeFormats[1][csItalic], 1);
}

TEST(DocFormats, SelectionSetsTheCommonFormats) {
    TFormatDoc d({{T("plain "), A(csBold, 1), T("bold")}, {T("x")}});
    d.doc.Par(1)->Format[psAlignment] = 2;
    d.doc.Select(0, 3, 1, 1, slNoUIUpdate);
    EXPECT_EQ(d.doc.CommonCharFormat[csBold], UndefinedAttr);
    EXPECT_EQ(d.doc.CommonParFormat[psAlignment], UndefinedAttr);
    d.doc.Select(0, 7, 0, 9, slNoUIUpdate);
    EXPECT_EQ(d.doc.CommonCharFormat[csBold], 1);
}

TEST(DocFormats, TypingFormatAtTheCaret) {
    const Integer yellow = 7;
    TFormatDoc d({
        {T("ab"), A(csHighlight, yellow), T("cd")},
        {T("x"), O(1), A(csScript, 1), T("1"), A(csScript, 0), C(1), T("y")},
        {T("a"), O(0), A(csUnderline, 1), T("LL"), C(0), A(csUnderline, 0)},
    }, Objects);
    auto caretAt = [&](Integer par, Integer offset) {
        MakeDocPosition(par, offset, d.doc.Caret);
        d.doc.Deselect(slNoUIUpdate);
        d.doc.SelectionChanged();
        d.doc.UpdateTypingFormat(d.doc.Caret, false);
    };
    // The highlight follows the character at the caret; automatic at the
    // paragraph's end.
    caretAt(0, 3);
    EXPECT_EQ(d.doc.TypingFormat[csHighlight], yellow);
    caretAt(0, 4);
    EXPECT_EQ(d.doc.TypingFormat[csHighlight], AutoColor);
    // After a footnote reference the typed text is not superscript; the
    // before-caret format is the mark's own.
    caretAt(1, 2);
    EXPECT_EQ(d.doc.TypingFormat[csScript], 0);
    EXPECT_EQ(d.doc.BeforeCaretFormat[csScript], 1);
    EXPECT_EQ(d.doc.AfterCaretFormat[csScript], 0);
    // At the end of a link, the look of the text before it.
    caretAt(2, 3);
    EXPECT_EQ(d.doc.TypingFormat[csUnderline], 0);
    // Before the link: after-caret is the link's first character.
    caretAt(2, 1);
    EXPECT_EQ(d.doc.AfterCaretFormat[csUnderline], 1);
}

TEST(DocFormats, TypingFormatOfASelectionAndOfAMovedCaret) {
    const Integer yellow = 7;
    TFormatDoc d({{T("ab"), A(csBold, 1), A(csHighlight, yellow), T("cd")}, {T("x")}});
    d.doc.Select(0, 2, 0, 4, slNoUIUpdate);
    TDocPosition p;
    MakeDocPosition(0, 2, p);
    d.doc.UpdateTypingFormat(p, false);
    // The format at the selection's start, the after-caret at one past its
    // end (here the paragraph end), the common highlight.
    EXPECT_EQ(d.doc.TypingFormat[csBold], 0);
    EXPECT_EQ(d.doc.BeforeCaretFormat[csBold], 0);
    EXPECT_EQ(d.doc.AfterCaretFormat[csBold], 1);
    EXPECT_EQ(d.doc.TypingFormat[csHighlight], yellow);
    d.doc.Select(0, 1, 0, 4, slNoUIUpdate);
    d.doc.UpdateTypingFormat(p, false);
    EXPECT_EQ(d.doc.TypingFormat[csHighlight], AutoColor);

    // Forced: the format at the position, with the highlight at it.
    MakeDocPosition(0, 3, p);
    d.doc.UpdateTypingFormat(p, true);
    EXPECT_EQ(d.doc.TypingFormat[csBold], 1);
    EXPECT_EQ(d.doc.TypingFormat[csHighlight], yellow);
    EXPECT_EQ(d.doc.BeforeCaretFormat[csBold], 1);
    EXPECT_EQ(d.doc.AfterCaretFormat[csBold], 1);
}

}  // namespace
