// The Windows Write reader: text, character and paragraph runs, fonts,
// pictures, and damaged files.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/WriBuilder.h"

using namespace qrv::test;

namespace {

// Gives each test its own font and tab managers, put into the global pointers, and a document to
// load into. The fixture's document is constructed before SetUp sets those pointers and destroyed
// after TearDown clears them, whereas documents local to a test live entirely while they are set.
class WriReader : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
    }

    bool Open(const TWriFile& wri) { return Open(wri.Build()); }
    // Writes the bytes to a real file and names no format, so LoadFile has to settle on Write by
    // itself; messages it shows are collected in prompts.
    bool Open(const std::vector<Byte>& bytes) {
        return LoadFile(doc, WriteSandboxFile("test.wri", bytes), prompts);
    }
    TCharFormat FormatAt(Integer par, Integer index) const {
        TCharFormat f{};
        doc.GetCharFormatAtPos(par, index, f);
        return f;
    }
    // The name asked for, so a font that is not installed can still be checked by its name in the
    // file.
    std::string FontName(Integer index) const { return fonts_.Entry(index).RequestedName; }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TDoc doc{true};
    TRecordedPrompts prompts;
};

// Paragraph properties: alignment, right, left and first-line indents,
// header/footer and picture bits, tab stops as (position, kind).
std::vector<Byte> Pap(int alignment, int right, int left, int first, Byte special = 0,
                      std::vector<std::pair<int, int>> tabs = {}) {
    // Without tabs the block ends after byte 16, the special bits. With tabs it reaches to the
    // stops, which start at byte 22 and take four bytes each: two stops make 30 bytes.
    std::vector<Byte> p(tabs.empty() ? 17 : 22 + 4 * tabs.size(), 0);
    p[0] = 61;
    p[1] = Byte(alignment);
    p[2] = 30;
    // Stores 16 bits, low byte first. Negative indents come out as two's complement: -360 is
    // 0xFE98, stored as 0x98, 0xFE.
    auto put = [&](std::size_t at, int v) {
        p[at] = Byte(v);
        p[at + 1] = Byte(v >> 8);
    };
    put(4, right);
    put(6, left);
    put(8, first);
    put(10, 240);
    p[16] = special;
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        put(22 + 4 * k, tabs[k].first);
        p[24 + 4 * k] = Byte(tabs[k].second);
    }
    return p;
}

TEST_F(WriReader, TextKeepsItsFontsAndCharacterRuns) {
    TWriFile wri;
    wri.Text = "Plain bold italic under\r\nx2\r\n";
    wri.Fonts = {"Arial", "Courier New", "NoSuchFontAnywhere"};
    // Each number is the text offset just after the run, with CR and LF counted: "Plain " ends at
    // 6, "bold " at 11, and the underlined run at 25 takes in the first break. Sizes are in half
    // points, so 18 is 9 points. The last run stores no properties and falls back to the defaults.
    wri.CharRuns = {{6, TWriFile::Chp(false, false, 0, 24, false)},
                    {11, TWriFile::Chp(true, false, 1, 24, false)},
                    {18, TWriFile::Chp(false, true, 2, 20, false)},
                    {25, TWriFile::Chp(false, false, 0, 24, true)},
                    {26, TWriFile::Chp(false, false, 0, 24, false)},
                    {27, TWriFile::Chp(false, false, 0, 18, false, 6)},
                    {29, {}}};
    ASSERT_TRUE(Open(wri)) << (prompts.Shown.empty() ? "" : prompts.Shown[0]);
    EXPECT_EQ(MainText(doc), "Plain bold italic under\nx2\n");
    struct Row {
        const char* what;
        Integer par, index;
        Integer bold, italic, underline, size, script;
        const char* font;
    };
    // The index counts within the paragraph: the raised "2" is at text offset 26 but at index 1 of
    // paragraph 1. Its stored position of 6 is expected as script 1, and sizes stay in half
    // points.
    for (const Row& r : {Row{"plain", 0, 0, 0, 0, 0, 24, 0, "Arial"},
                         Row{"bold", 0, 6, 1, 0, 0, 24, 0, "Courier New"},
                         Row{"italic in a missing font", 0, 11, 0, 1, 0, 20, 0, "NoSuchFontAnywhere"},
                         Row{"underline", 0, 18, 0, 0, 1, 24, 0, "Arial"},
                         Row{"9-point superscript", 1, 1, 0, 0, 0, 18, 1, "Arial"}}) {
        SCOPED_TRACE(r.what);
        const TCharFormat f = FormatAt(r.par, r.index);
        EXPECT_EQ(f[csBold], r.bold);
        EXPECT_EQ(f[csItalic], r.italic);
        EXPECT_EQ(f[csUnderline], r.underline);
        EXPECT_EQ(f[csSize], r.size);
        EXPECT_EQ(f[csScript], r.script);
        // Compared by name, because csFont is an index into the font manager and need not equal
        // the font number in the file.
        EXPECT_EQ(FontName(f[csFont]), r.font);
    }
    EXPECT_EQ(doc.FormatIndex, fiWrite);
    EXPECT_TRUE(prompts.Shown.empty());
}

TEST_F(WriReader, ParagraphsKeepAlignmentIndentsAndTabs) {
    TWriFile wri;
    wri.Text = "Centred\r\nTabs\tx\r\n";
    // "Centred" with its CR LF ends at 9 and the second paragraph at 17. Stop kind 0 is to become
    // a left tab and kind 3 a decimal one.
    wri.ParaRuns = {{9, Pap(1, 100, 720, -360)}, {17, Pap(0, 0, 0, 0, 0, {{1440, 0}, {2880, 3}})}};
    ASSERT_TRUE(Open(wri));
    ASSERT_GE(doc.ParCount(), 2);
    const TParFormat& a = doc.Par(0)->Format;
    EXPECT_EQ(a[psAlignment], 1);
    EXPECT_EQ(a[psRightIndent], 100);
    EXPECT_EQ(a[psLeftIndent], 720);
    EXPECT_EQ(a[psFirstIndent], -360);
    // The paragraph stores only a key to its tab table; the stops themselves are held by the tab
    // manager, so the table is looked up there and checked for null before use.
    const TTabTable* tabs = tabs_.Table(doc.Par(1)->Format[psTabTable]);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), 2);
    EXPECT_EQ(TabStopPosition(tabs->Stop(0)), 1440);
    EXPECT_EQ(TabStopKind(tabs->Stop(0)), tkLeft);
    EXPECT_EQ(TabStopKind(tabs->Stop(1)), tkDecimal);
}

TEST_F(WriReader, HeadersAreDroppedAndPicturesKept) {
    // A header paragraph, a picture paragraph, an embedded object and text.
    std::string picture(40, '\0');
    auto put16 = [](std::string& s, std::size_t at, int v) {
        s[at] = char(v);
        s[at + 1] = char(v >> 8);
    };
    put16(picture, 0, 8);       // mapping mode
    put16(picture, 2, 2000);    // extents
    put16(picture, 4, 1000);
    put16(picture, 10, 1440);   // size in twips
    put16(picture, 12, 720);
    picture[32] = 6;            // data size
    // Scales are in thousandths, so 500 is expected as 50 and 1000 as 100.
    put16(picture, 36, 500);    // 50 %
    put16(picture, 38, 1000);
    picture += "WMFDAT";
    std::string object(40, '\0');
    // This value in the mapping mode field marks the embedded object, which must leave neither
    // text nor a shape.
    put16(object, 0, 227);
    object[32] = 2;
    object += "OB";
    TWriFile wri;
    const std::string header = "Page header\r\n";
    wri.Text = header + picture + object + "Body\r\n";
    // Ends of the paragraphs within the text: 13 for the header, 59 after the 46 bytes of picture,
    // 101 after the 42 bytes of object.
    const std::size_t p1 = header.size(), p2 = p1 + picture.size(), p3 = p2 + object.size();
    wri.ParaRuns = {{p1, Pap(0, 0, 0, 0, 0x02)}, {p2, Pap(0, 0, 0, 0, 0x10)}, {p3, Pap(0, 0, 0, 0, 0x10)},
                    {wri.Text.size(), {}}};
    ASSERT_TRUE(Open(wri));
    // The picture shows as ^10 and adds no break of its own, so it stands in the same paragraph as
    // "Body".
    EXPECT_EQ(MainText(doc), "^10Body\n");
    ASSERT_EQ(doc.Shapes.Count(), 1);
    const TShape& shape = *doc.Shapes[0];
    // Width and height are the stored size before scaling; the 50 percent is kept apart in ScaleX.
    EXPECT_EQ(shape.Props->Width, 1440);
    EXPECT_EQ(shape.Props->Height, 720);
    EXPECT_EQ(shape.Props->ScaleX, 50);
    EXPECT_EQ(shape.Props->ScaleY, 100);
    EXPECT_EQ(shape.Graphic->Kind, dgMetafile);
    EXPECT_EQ(shape.Graphic->MapMode, 8);
    EXPECT_EQ(shape.Graphic->ExtX, 2000);
    const std::vector<Byte> bits = shape.Graphic->ReadSourceBytes();
    EXPECT_EQ(std::string(bits.begin(), bits.end()), "WMFDAT");
    EXPECT_EQ(shape.Props->GetProp(spLockAspectRatio), 1);
}

TEST_F(WriReader, DamagedFilesFailCleanlyOrAreClamped) {
    TWriFile wri;
    wri.Text = "Some text\r\nMore\r\n";
    wri.Fonts = {"Arial"};
    wri.CharRuns = {{4, TWriFile::Chp(true, false, 0, 24, false)}, {wri.Text.size(), {}}};
    const std::vector<Byte> good = wri.Build();
    // Follows from the layout Build writes in 128-byte pages: 17 bytes of text after the header
    // end at 145, rounded up to 256, then one page each of character runs, paragraph runs and
    // fonts. A longer text or more than four runs would move these offsets.
    const std::size_t charPage = 256, paraPage = 384, fontPage = 512;
    struct Case {
        const char* name;
        std::size_t at;
        std::vector<Byte> bytes;
    };
    // Values are low byte first, so 0xFF, 0x7F is page 32767. The first run's six property bytes
    // and their length byte fill the page up to its count byte at 127, which puts the length at
    // 127 - 7 = 120.
    const std::vector<Case> cases = {
        {"text end far beyond the file", 14, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"text end before the text", 14, {0x10, 0, 0, 0}},
        {"paragraph pages beyond the file", 18, {0xFF, 0x7F}},
        {"font table beyond the file", 28, {0xF0, 0x00}},
        {"page count beyond the file", 96, {0xFF, 0xFF}},
        {"property length past its page", charPage + 127 - 7, {0xFF}},
        {"property offset past its page", charPage + 8, {0xF0, 0x00}},
        {"record count past the page", charPage + 127, {0xFF}},
        {"run end beyond the text", charPage + 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"run end going back", paraPage + 4, {0, 0, 0, 0}},
        {"font entry longer than the table", fontPage + 2, {0xF0, 0x7F}},
        {"font count huge", fontPage, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Byte> bytes = good;
        ASSERT_LE(c.at + c.bytes.size(), bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
        TDoc d{true};
        TRecordedPrompts p;
        const bool read = LoadFile(d, WriteSandboxFile("damaged.wri", bytes), p);
        // Loading may succeed with clamped values or fail; what is not accepted is a failure
        // without a message.
        if (!read) {
            EXPECT_FALSE(p.Shown.empty());
        }
    }
    // A picture whose stated size runs past its paragraph keeps only the
    // bytes inside.
    std::string picture(40, '\0');
    picture[0] = 8;
    // States 65535 bytes of data where only the three of "ABC" follow before the paragraph ends.
    picture[32] = char(0xFF);
    picture[33] = char(0xFF);
    picture += "ABC";
    TWriFile pic;
    pic.Text = picture + "End\r\n";
    pic.ParaRuns = {{picture.size(), Pap(0, 0, 0, 0, 0x10)}, {pic.Text.size(), {}}};
    ASSERT_TRUE(Open(pic));
    ASSERT_EQ(doc.Shapes.Count(), 1);
    EXPECT_EQ(doc.Shapes[0]->Graphic->ReadSourceBytes().size(), 3u);
}

TEST_F(WriReader, SeededDamageNeverReadsPastTheFile) {
    TWriFile wri;
    wri.Text = "Alpha\tbeta\r\nGamma delta epsilon\r\nZeta\r\n";
    wri.Fonts = {"Arial", "Times New Roman"};
    wri.CharRuns = {{5, TWriFile::Chp(true, false, 1, 24, false)}, {12, TWriFile::Chp(false, true, 0, 20, true)},
                    {wri.Text.size(), {}}};
    wri.ParaRuns = {{12, Pap(2, 0, 360, 0, 0, {{720, 1}})}, {wri.Text.size(), {}}};
    const std::vector<Byte> good = wri.Build();
    for (unsigned seed = 0; seed < 300; ++seed) {
        // Seeded by the loop counter, so a failing file can be made again from its number.
        std::mt19937 random(seed);
        std::vector<Byte> bytes = good;
        const int changes = 1 + int(random() % 8);
        for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = Byte(random());
        // Keep the identification so that the reader runs.
        bytes[0] = 0x31, bytes[1] = 0xBE, bytes[4] = 0x00, bytes[5] = 0xAB;
        TDoc d{true};
        TRecordedPrompts p;
        // The result is ignored, since random damage may or may not leave a readable file; the
        // load only has to come back. The format is passed explicitly here.
        LoadFile(d, WriteSandboxFile("seeded.wri", bytes), p, fiWrite);
    }
}

TEST_F(WriReader, CorpusFilesOpenWithTheirText) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    struct Case {
        const char* file;
        std::vector<const char*> snippets;
    };
    for (const Case& c : {Case{"wri/poi__MSWriteOld.wri", {"Version : 3.3.2", "SUBSCRIBER IDENTITY CONFIDENTIALITY"}},
                          Case{"wri/tika__testMSWriteFile.wri", {"ISO/IEC JTC1/SC18/WG8 Document Register"}}}) {
        SCOPED_TRACE(c.file);
        TDoc d{true};
        TRecordedPrompts p;
        ASSERT_TRUE(LoadFile(d, CorpusPath(c.file), p));
        const std::string text = MainText(d);
        // Checks for known passages instead of the full text, each of which must appear somewhere
        // in the main story.
        for (const char* s : c.snippets) EXPECT_NE(text.find(s), std::string::npos) << s;
        EXPECT_GT(d.ParCount(), 3);
    }
}

}  // namespace
