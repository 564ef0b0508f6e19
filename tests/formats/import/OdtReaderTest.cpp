// The ODT reader: lengths and colours, text and spaces, styles with
// relative sizes, lists, notes, fields, master pages with headers and
// footers, and the corpus against pandoc's reading.

#include <gtest/gtest.h>

#include "document/model/AutoList.h"
#include "document/model/Section.h"
#include "document/structure/Field.h"
#include "formats/import/OdfValues.h"
#include "platform/text/CharSets.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

const char* const Namespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// An ODT package: the body of office:text, content.xml's automatic styles,
// and styles.xml's common styles, automatic styles and master styles.
std::string MakeOdt(const std::string& body, const std::string& automatic = std::string(),
                    const std::string& styles = std::string(), const std::string& stylesAutomatic = std::string(),
                    const std::string& masters = std::string()) {
    return MakePackage(
        "test.odt",
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + std::string(Namespaces) +
                             "><office:automatic-styles>" + automatic +
                             "</office:automatic-styles><office:body><office:text>" + body +
                             "</office:text></office:body></office:document-content>"},
         {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + std::string(Namespaces) +
                            "><office:styles>" + styles + "</office:styles><office:automatic-styles>" + stylesAutomatic +
                            "</office:automatic-styles><office:master-styles>" + masters +
                            "</office:master-styles></office:document-styles>"}});
}

class OdtReader : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
    }
    bool Open(const std::string& path) { return LoadFile(doc, path, prompts, fiOdt); }
    TCharFormat FormatAt(Integer par, Integer index) const {
        TCharFormat f{};
        doc.GetCharFormatAtPos(par, index, f);
        return f;
    }
    std::vector<std::string> Story(Integer story) const {
        const std::vector<std::string> all = ParTexts(doc);
        if (doc.GetStoryFirstPar(story) > doc.GetStoryLastPar(story)) return {};
        return std::vector<std::string>(all.begin() + doc.GetStoryFirstPar(story),
                                        all.begin() + doc.GetStoryLastPar(story) + 1);
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TDoc doc{true};
    TRecordedPrompts prompts;
};

}  // namespace

TEST(OdfValues, LengthsColoursAndNumberFormats) {
    const struct {
        const char* Text;
        Integer Twips;
    } lengths[] = {{"2.54cm", 1440}, {"72pt", 1440}, {"1in", 1440}, {"12mm", 12}, {"12", 12},
                   {"-0.5in", -720}, {"0.5cm", 283},  {"abc", 0},    {"", 0}};
    for (const auto& c : lengths) EXPECT_EQ(OdfLengthToTwips(c.Text), c.Twips) << c.Text;
    EXPECT_EQ(ParseOdfLength("150%").Unit, ouPercent);
    EXPECT_EQ(OdfColorToColorRef("#FF0000"), 0x0000FF);
    EXPECT_EQ(OdfColorToColorRef("#00ff80"), 0x80FF00);
    EXPECT_EQ(OdfColorToColorRef("transparent"), AutoColor);
    EXPECT_EQ(OdfNumFormatCode(u"i"), 3);
    EXPECT_EQ(OdfNumFormatCode(u"I"), 4);
    EXPECT_EQ(OdfNumFormatCode(u"1"), 0);
    EXPECT_EQ(OdfNumFormatCode(u""), 0);
}

TEST_F(OdtReader, TextSpacesSpansAndHeadings) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:h text:outline-level=\"2\">Title</text:h>"
        "<text:p>a<text:s text:c=\"3\"/>b <text:span text:style-name=\"T1\">bold</text:span>\n   c<text:tab/>d"
        "<text:line-break/>e</text:p>"
        "<text:p text:style-name=\"Big\">big</text:p>",
        "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>",
        "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"10pt\"/></style:default-style>"
        "<style:style style:name=\"Base\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"200%\"/></style:style>"
        "<style:style style:name=\"Big\" style:family=\"paragraph\" style:parent-style-name=\"Base\">"
        "<style:paragraph-properties fo:margin-left=\"1in\" fo:text-align=\"center\"/>"
        "<style:text-properties fo:font-size=\"150%\"/></style:style>")));
    const std::vector<std::string> texts{"Title", "a   b bold c\td\ne", "big"};
    EXPECT_EQ(ParTexts(doc), texts);
    EXPECT_EQ(doc.Par(0)->Format[psOutlineLevel], 1);
    EXPECT_EQ(doc.Par(1)->Format[psOutlineLevel], 9);
    EXPECT_EQ(FormatAt(1, 7)[csBold], 1);
    EXPECT_EQ(FormatAt(1, 1)[csBold], 0);
    // 150 % of 200 % of the default 10 points.
    EXPECT_EQ(FormatAt(2, 1)[csSize], 60);
    EXPECT_EQ(doc.Par(2)->Format[psLeftIndent], 1440);
    EXPECT_EQ(doc.Par(2)->Format[psAlignment], 1);
}

TEST_F(OdtReader, ListsNestAndContinue) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:list text:style-name=\"L1\" xml:id=\"first\"><text:list-item><text:p>one</text:p>"
        "<text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list></text:list-item></text:list>"
        "<text:p>between</text:p>"
        "<text:list text:continue-list=\"first\"><text:list-item><text:p>two</text:p></text:list-item></text:list>"
        "<text:list text:continue-list=\"unknown\"><text:list-item><text:p>loose</text:p></text:list-item></text:list>",
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"i\" "
        "style:num-suffix=\")\" text:start-value=\"3\"><style:list-level-properties "
        "text:list-level-position-and-space-mode=\"label-alignment\"><style:list-level-label-alignment "
        "text:label-followed-by=\"space\" fo:margin-left=\"0.5in\" fo:text-indent=\"-0.25in\"/>"
        "</style:list-level-properties></text:list-level-style-number>"
        "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"*\"/></text:list-style>")));
    ASSERT_EQ(doc.Lists.Count(), 1);
    const TAutoList& list = *doc.Lists.Get(0);
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfLowerRoman);
    EXPECT_EQ(list.Levels[0].Start, 3);
    EXPECT_EQ(list.Levels[0].LevelText, (WideString{0, u')'}));
    EXPECT_EQ(list.Levels[0].Follower, lfSpace);
    EXPECT_EQ(list.Levels[1].NumberFormat, lnfFirstBullet);
    const Integer handle = Integer(list.Handle());
    const struct {
        Integer List, Level, Left;
    } pars[] = {{handle, 0, 720}, {handle, 1, UndefinedAttr}, {0, 0, 0}, {handle, 0, 720}, {0, 0, 0}};
    for (Integer i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.Par(i)->Format[psList] == UndefinedAttr ? 0 : doc.Par(i)->Format[psList], pars[i].List);
        if (pars[i].List) {
            EXPECT_EQ(doc.Par(i)->Format[psListLevel], pars[i].Level);
        }
        if (pars[i].Left != UndefinedAttr) {
            EXPECT_EQ(doc.Par(i)->Format[psLeftIndent], pars[i].Left);
        }
    }
    EXPECT_EQ(doc.Par(0)->Format[psFirstIndent], -360);
}

TEST_F(OdtReader, NotesFieldsAndMasterPages) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:p>see<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>the note</text:p></text:note-body></text:note>"
        "<text:note text:note-class=\"endnote\"><text:note-citation text:label=\"*\">*</text:note-citation>"
        "<text:note-body/></text:note> page <text:page-number style:num-format=\"i\">i</text:page-number>"
        "<text:bookmark text:name=\"here\"/><text:a xlink:href=\"https://example.org/#part\">link</text:a></text:p>",
        std::string(), std::string(),
        "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
        "fo:page-height=\"29.7cm\" fo:margin-left=\"2cm\" fo:margin-top=\"1in\" style:print-orientation=\"portrait\"/>"
        "<style:header-style><style:header-footer-properties fo:margin-bottom=\"0.25in\"/></style:header-style>"
        "</style:page-layout>",
        "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header><text:p>Head "
        "<text:page-number/></text:p></style:header><style:footer-left><text:p>Left foot</text:p></style:footer-left>"
        "</style:master-page>")));
    EXPECT_EQ(Story(stMain), (std::vector<std::string>{"see^16* page ilink"}));
    EXPECT_EQ(Story(stFootnotes), (std::vector<std::string>{"^16the note"}));
    EXPECT_EQ(Story(stEndnotes), (std::vector<std::string>{"* "}));  // an empty note keeps its mark and a blank
    EXPECT_EQ(Story(stHeadersFooters), (std::vector<std::string>{"Head  ", "Left foot"}));
    const TSection& section = *doc.Sections.Get(0);
    EXPECT_EQ(section.PageParams.PageWidth, 11906);
    EXPECT_EQ(section.PageParams.LeftMargin, 1134);
    EXPECT_EQ(section.PageParams.HeaderDistance, 1440);
    EXPECT_EQ(section.PageParams.TopMargin, 1800);
    EXPECT_NE(section.HeaderFooters[hfOddHeader], nullptr);
    EXPECT_NE(section.HeaderFooters[hfEvenFooter], nullptr);
    EXPECT_EQ(section.PageParams.DifferentOddEven, 1);
    std::vector<std::string> instructions;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields.Get(i)->Kind == fkField) instructions.push_back(qrv::FromWide(doc.Fields.Get(i)->Instruction, CP_UTF8));
    EXPECT_EQ(instructions, (std::vector<std::string>{"PAGE", "PAGE \\* roman", "HYPERLINK \"https://example.org/\" \\l \"part\""}));
}

TEST_F(OdtReader, DamagedContentIsRefusedWithAMessage) {
    EXPECT_FALSE(Open(MakePackage("damaged.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                 {"content.xml", "<office:document-content><office:body>"}})));
    EXPECT_FALSE(prompts.Shown.empty());
}

namespace {

// Pandoc's paragraphs with notes, pictures and list markers left out, and
// tables flattened into their cells' paragraphs, as the reader keeps them.
const char* const OdtFilter = R"(
function Note() return {} end
function Image() return {} end
function Table(t)
  local out = {}
  for _, row in ipairs(t.head.rows) do
    for _, cell in ipairs(row.cells) do for _, b in ipairs(cell.contents) do out[#out + 1] = b end end
  end
  for _, body in ipairs(t.bodies) do
    for _, row in ipairs(body.body) do
      for _, cell in ipairs(row.cells) do for _, b in ipairs(cell.contents) do out[#out + 1] = b end end
    end
  end
  return out
end
function BulletList(l) local out = {} for _, item in ipairs(l.content) do for _, b in ipairs(item) do out[#out + 1] = b end end return out end
function OrderedList(l) return BulletList(l) end
)";

// Files where the reader and pandoc differ, and why.
const std::map<std::string, const char*> OdtDifferences = {
    {"tika__testODTnotaZipFile.odt", "not a package: its text opens as plain text; pandoc refuses it"},
    {"odfdo__collection_styled.odt", "pandoc reads no text of it"},
    {"odfpy__nasty.odt", "pandoc reads no text of it"},
    {"odfdo__variable.odt", "field results (dates, names, page numbers) are kept; pandoc drops them"},
    {"odfpy__userfields_ooo3.odt", "a user field's result is kept; pandoc drops it"},
    {"odfdo__lpod_styles.odt", "the entries of a table of contents are kept; pandoc drops them"},
    {"odfdo__doc_with_toc.odt", "the entries of a table of contents are kept; pandoc drops them"},
    {"odfpy__api-for-odfpy.odt", "the table of contents is kept; pandoc stops reading after the title page"},
    {"pandoc__tableWithSpans.odt", "the table's header rows are kept; pandoc's table head is left out by the filter"},
    {"pandoc__formula.odt", "embedded formula objects are not read"},
    {"tika__testODFwithOOo3.odt", "embedded formula objects are not read"},
    {"pandoc__imageWithCaption.odt", "a picture's caption in its frame is kept; pandoc drops the frame"},
};

}  // namespace

TEST_F(OdtReader, CorpusTextsMatchPandoc) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
    ExpectCorpusWordsMatchPandoc("odt", "odt", OdtFilter, OdtDifferences);
}
