// The font dialog's sample line: which text it shows, and the record
// painted on the sample alone, between its frames, in the middle of the
// picture.

#include "dialogs/format/FontPreview.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "foundation/fonts/FontManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/text/CharSets.h"
#include "tests/common/GoldenPicture.h"
#include "tests/document/model/TextTestSupport.h"

namespace qrv::test {
namespace {

// Dark pixels in the columns from x0 to x1.
Integer InkBetween(TBitmap& b, int x0, int x1) {
    Integer n = 0;
    for (int y = 1; y < b.Height() - 1; ++y)
        for (int x = x0; x < x1; ++x) n += GetRValue(GoldenPixelAt(b, x, y)) < 100;
    return n;
}

struct TPreviewFonts {
    TPreviewFonts() : previous(FontManager) { FontManager = &fonts; }
    ~TPreviewFonts() { FontManager = previous; }
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous;
};

TEST(FontPreview, TheSampleIsThePreviewTextTheSelectionTheFontOrAWord) {
    TDoc doc(true);
    SetStoryText(doc, {"  alpha beta", "gamma"});
    EXPECT_EQ(FontPreviewSample(nullptr, "Arial"), u"Arial");
    EXPECT_EQ(FontPreviewSample(nullptr, ""), u"Preview");
    EXPECT_EQ(FontPreviewSample(&doc, "Arial"), u"Arial") << "no selection";
    doc.Select(0, 0, 1, 3, slNoUIUpdate);
    EXPECT_EQ(FontPreviewSample(&doc, "Arial"), u"alpha beta") << "up to the paragraph's end, trimmed";
    FontPreviewText = u" Set by the caller ";
    EXPECT_EQ(FontPreviewSample(&doc, "Arial"), u"Set by the caller");
    FontPreviewText.clear();
}

TEST(FontPreview, TheRecordGoesOnTheSampleInTheMiddle) {
    TPreviewFonts fonts;
    TCharFormat plain = DefaultCharFormat;
    plain[csFont] = FontManager->GetFontIndex("Arial", ANSI_CHARSET, false);
    plain[csSize] = 24;
    TCharFormat big = plain;
    big[csSize] = 48;
    big[csBold] = 1;
    const auto paint = [](TBitmap& b, const TCharFormat& f) {
        b.SetSize(400, 60);
        PaintFontPreview(b.Canvas().Handle(), RECT{0, 0, 400, 60}, f, u"Mm");
    };
    TBitmap small, large;
    paint(small, plain);
    paint(large, big);
    // The sample sits in the middle third; the frames of underscores on
    // either side keep their size.
    EXPECT_GT(InkBetween(large, 150, 250), InkBetween(small, 150, 250) * 2);
    EXPECT_GT(InkBetween(small, 60, 140), 0) << "the left frame";
    EXPECT_GT(InkBetween(small, 260, 340), 0) << "the right frame";
}

}  // namespace
}  // namespace qrv::test
