// The character-format sub-operation: new attributes over a range, the
// text around it untouched, and undo putting every old tag back.

#include "document/model/formatting/FormatFontOperation.h"

#include <gtest/gtest.h>

#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "tests/document/model/FormattingTestSupport.h"

using namespace qrv::test;

namespace {

// Gives a format with one slot set. The undefined slots mean "leave as it is", so a test can
// change a single attribute.
TCharFormat Only(int slot, Integer value) {
    TCharFormat f = UndefinedCharFormat;
    f[slot] = value;
    return f;
}

// The change is carried out first and then handed to the document, which owns the sub-operation
// from there on.
void Perform(TDoc& doc, const TDocRange& range, const TCharFormat& format) {
    auto sub = std::make_unique<TFormatFontOperation>(&doc, range, format);
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
}

}  // namespace

TEST(FormatFontOperation, BoldOverSpansAndTheTextAroundThem) {
    using V = std::vector<Integer>;
    // The expected values list the bold slot for each character, without the paragraph end.
    struct Case {
        const char* name;
        std::vector<TParPieces> pars;
        TDocRange range;
        std::vector<V> bold;  // per paragraph, after
    } cases[] = {
        {"middle of plain text", {{T("abcdef")}}, Range(0, 2, 0, 4), {V{0, 0, 1, 1, 0, 0}}},
        {"a bold tag inside the span",
         {{T("ab"), A(csBold, 1), T("cd"), A(csBold, 0), T("ef")}},
         Range(0, 1, 0, 5),
         {V{0, 1, 1, 1, 1, 0}}},
        {"a bold run that continues after the span",
         {{T("ab"), A(csBold, 1), T("cdef")}},
         Range(0, 0, 0, 3),
         {V{1, 1, 1, 1, 1, 1}}},
        {"to the paragraph end and across paragraphs",
         {{T("abc")}, {T("de")}, {A(csBold, 1), T("fg"), A(csBold, 0), T("h")}},
         Range(0, 1, 2, 1),
         {V{0, 1, 1}, V{1, 1}, V{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, since the replay leaves the changed text behind.
        TFormattedDoc d(c.pars);
        // In the second case the range 1 to 5 covers "bcde": the old bold tags inside it no longer
        // matter, and "f" after the span must stay plain.
        RecordAndReplay(d.doc, [&] { Perform(d.doc, c.range, Only(csBold, 1)); });
        for (size_t p = 0; p < c.bold.size(); ++p) EXPECT_EQ(d.Slot(Integer(p), csBold), c.bold[p]) << p;
    }
}

TEST(FormatFontOperation, UnsetSlotsKeepTheirValues) {
    // Italic starts before "a" and ends before "e", and size 30 starts before "c". The range 1 to
    // 4 therefore begins and ends inside formatted runs and has a tag in its middle.
    TFormattedDoc d({{A(csItalic, 1), T("ab"), A(csSize, 30), T("cd"), A(csItalic, 0), T("e")}});
    RecordAndReplay(d.doc, [&] { Perform(d.doc, Range(0, 1, 0, 4), Only(csColor, 0xFF)); });
    EXPECT_EQ(d.Slot(0, csItalic), (std::vector<Integer>{1, 1, 1, 1, 0}));
    // The size tag inside the range survives: "a" and "b" keep the initial 24, the others 30.
    EXPECT_EQ(d.Slot(0, csSize), (std::vector<Integer>{24, 24, 30, 30, 30}));
    // "e" returns to the automatic colour, so the new colour must be closed again at the end of
    // the range.
    EXPECT_EQ(d.Slot(0, csColor), (std::vector<Integer>{AutoColor, 0xFF, 0xFF, 0xFF, AutoColor}));
}

TEST(FormatFontOperation, ARowEndParagraphIsSkipped) {
    TFormattedDoc d({{T("ab")}, {T("c")}});
    TPar* rowEnd = d.doc.Par(1);
    // Turns the second paragraph into a row end by hand. Content and codes are both rebuilt,
    // because they have to describe the same single character.
    rowEnd->Content.Clear();
    rowEnd->Codes.Clear();
    AppendContentTag(rowEnd->Content, tcRowEnd, 0);
    rowEnd->Codes.AppendByte(ccRowEnd);
    RecordAndReplay(d.doc, [&] { Perform(d.doc, Range(0, 0, 1, 1), Only(csBold, 1)); });
    EXPECT_EQ(d.At(0, 0)[csBold], 1);
    // The range covers the row end's only character, yet its format is unchanged.
    EXPECT_EQ(d.At(1, 0)[csBold], 0);
}

class FormatFontOperationFonts : public testing::Test {
protected:
    // FontManager is a global pointer, so it is set for these tests and cleared before the
    // fixture's own manager goes away.
    void SetUp() override { FontManager = &Fonts; }
    void TearDown() override { FontManager = nullptr; }
    TFontManager Fonts{ANSI_CHARSET};
};

TEST_F(FormatFontOperationFonts, ANewFaceKeepsEachRunsCharacterSet) {
    // An index stands for a face together with a character set, so the two Arial entries are
    // different fonts.
    const Integer western = Fonts.GetFontIndex("Arial", ANSI_CHARSET, false);
    const Integer cyrillic = Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false);
    const Integer courier = Fonts.GetFontIndex("Courier New", ANSI_CHARSET, false);
    TFormattedDoc d({{A(csFont, western), T("ab"), A(csFont, cyrillic), T("cd"), A(csFont, western), T("ef")}});
    // The requested font is the western Courier New. For "cd" this index cannot be used as it is,
    // since it would change the run's character set.
    RecordAndReplay(d.doc, [&] { Perform(d.doc, Range(0, 0, 0, 6), Only(csFont, courier)); });
    for (Integer i = 0; i < 6; ++i) {
        const Integer font = d.At(0, i)[csFont];
        EXPECT_EQ(Fonts.Entry(font).FontId, Fonts.Entry(courier).FontId) << i;
        // Characters 2 and 3 are "cd", the Cyrillic run.
        EXPECT_EQ(Fonts.Entry(font).Charset, i == 2 || i == 3 ? RUSSIAN_CHARSET : ANSI_CHARSET) << i;
    }
}
