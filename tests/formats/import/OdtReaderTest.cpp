// The ODT reader: lengths and colours, text and spaces, styles with
// relative sizes, lists, notes, fields, master pages with headers and
// footers, tables, and the corpus against pandoc's reading.

#include <gtest/gtest.h>

#include <functional>

#include "document/model/AutoList.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "formats/import/odt/OdfValues.h"
#include "platform/text/CharSets.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

// Builds small ODT packages from XML fragments, loads them through TDoc::Load and compares the
// resulting document with expected texts, formats, rows, sections and fields. MakeOdt wraps the
// fragments in content.xml and styles.xml, and the fixture's Open hands the package to the reader
// with the format fixed. The fixture sets the global font and tab managers before a test body runs
// and clears them afterwards, so loading outside such a test would lack them. Table-driven cases
// use a separate document each. The corpus tests at the end work on real files and skip themselves
// when the corpus is not there.
const char* const Namespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";

// An ODT package: the body of office:text, content.xml's automatic styles,
// and styles.xml's common styles, automatic styles and master styles.
std::string MakeOdt(const std::string& body, const std::string& automatic = std::string(),
                    const std::string& styles = std::string(), const std::string& stylesAutomatic = std::string(),
                    const std::string& masters = std::string(),
                    const std::map<std::string, std::string>& files = std::map<std::string, std::string>()) {
    // The caller's files go in first, and insert leaves a key that is already there alone. A test
    // that passes its own "content.xml" or "styles.xml" in files therefore replaces the generated
    // part, while other names, such as "Pictures/p.png", are simply added beside the three
    // standard parts.
    std::map<std::string, std::string> parts = files;
    parts.insert(
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + std::string(Namespaces) +
                             "><office:automatic-styles>" + automatic +
                             "</office:automatic-styles><office:body><office:text>" + body +
                             "</office:text></office:body></office:document-content>"},
         {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + std::string(Namespaces) +
                            "><office:styles>" + styles + "</office:styles><office:automatic-styles>" + stylesAutomatic +
                            "</office:automatic-styles><office:master-styles>" + masters +
                            "</office:master-styles></office:document-styles>"}});
    // The package name is the same on each call. A test that loads several packages should open
    // one before it makes the next, as the case loops here do by calling MakeOdt inside the
    // LoadFile call.
    return MakePackage("test.odt", parts);
}

// Gives each test a fresh document, prompts and managers, since googletest builds a new fixture
// object per test. The document is constructed before SetUp runs and destroyed after TearDown, so
// the global managers are in place for the test body but not for the document's constructor or
// destructor. Unlike TReaderFixture it leaves StyleManager untouched.
class OdtReader : public testing::Test {
protected:
    // The reader reaches its managers through globals, so they must point at this fixture's
    // objects before the first Open or LoadFile.
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    // The globals are cleared before the members die; otherwise they would point at destroyed
    // managers when the next test starts.
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
    }
    // Passing fiOdt bypasses format detection, so a failure here lies in the ODT reader and not in
    // the choice of reader. CorpusFilesKeepTheirFormats leaves the format at fiDetect instead.
    bool Open(const std::string& path) { return LoadFile(doc, path, prompts, fiOdt); }
    // The format is zeroed first, so a field that GetCharFormatAtPos left alone would read as 0
    // and not as garbage. The index counts the codes of the paragraph from 0, and a note mark or a
    // tab takes one place like a letter does.
    TCharFormat FormatAt(Integer par, Integer index) const {
        TCharFormat f{};
        doc.GetCharFormatAtPos(par, index, f);
        return f;
    }
    // Cuts one story out of the texts of the whole document, because ParTexts returns the
    // paragraphs of the stories one after another. The story's last paragraph is inclusive, hence
    // the + 1 on the end iterator.
    std::vector<std::string> Story(Integer story) const {
        const std::vector<std::string> all = ParTexts(doc);
        // An empty story has its first paragraph after its last one. Without this return the two
        // iterators could describe a reversed range, which the vector constructor does not accept.
        if (doc.GetStoryFirstPar(story) > doc.GetStoryLastPar(story)) return {};
        return std::vector<std::string>(all.begin() + doc.GetStoryFirstPar(story),
                                        all.begin() + doc.GetStoryLastPar(story) + 1);
    }

    // The managers are declared before the document because members are destroyed in reverse
    // order: the document goes first, while the manager objects still exist.
    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TDoc doc{true};
    TRecordedPrompts prompts;
};

// Checks the value parsers on their own, without a package, so a wrong length or colour shows up
// here before it shows as a wrong indent or cell edge in the tests below.
TEST(OdfValues, LengthsColoursAndNumberFormats) {
    // Lengths come out in twips, 1440 to the inch and 20 to the point. 0.5cm is 0.5 / 2.54 * 1440
    // = 283.46, expected as 283. A bare number keeps its value, "12mm" is held to the same 12, a
    // sign is kept, and text without a number or an empty string gives 0.
    const struct {
        const char* Text;
        Integer Twips;
    } lengths[] = {{"2.54cm", 1440}, {"72pt", 1440}, {"1in", 1440}, {"12mm", 12}, {"12", 12},
                   {"-0.5in", -720}, {"0.5cm", 283},  {"abc", 0},    {"", 0}};
    for (const auto& c : lengths) EXPECT_EQ(OdfLengthToTwips(c.Text), c.Twips) << c.Text;
    EXPECT_EQ(ParseOdfLength("150%").Unit, ouPercent);
    // The document's colours hold red in the lowest byte, the reverse of the file's order.
    // "#00ff80" has red 00, green ff and blue 80, which becomes 0x80FF00. A symmetrical colour
    // would not notice swapped bytes, so the samples are lopsided.
    EXPECT_EQ(OdfColorToColorRef("#FF0000"), 0x0000FF);
    EXPECT_EQ(OdfColorToColorRef("#00ff80"), 0x80FF00);
    EXPECT_EQ(OdfColorToColorRef("transparent"), AutoColor);
    // An empty number format shares code 0 with "1", so the code alone does not tell a level
    // without a number from an arabic one. OutlineNumberingNumbersTheHeadingStyles covers that
    // difference, where levels with an empty format must keep their headings out of the list.
    EXPECT_EQ(OdfNumFormatCode(u"i"), 3);
    EXPECT_EQ(OdfNumFormatCode(u"I"), 4);
    EXPECT_EQ(OdfNumFormatCode(u"1"), 0);
    EXPECT_EQ(OdfNumFormatCode(u""), 0);
}

// Covers white space and style inheritance together. The style "Big" takes 150 % of its parent's
// size, the parent 200 % of the paragraph default: 10 points become 20, then 30, and the document
// stores sizes in half points, so 60 is expected.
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
    // A run of white space in the file counts as one blank, so the newline and three spaces before
    // "c" shrink to one, while text:s with a count of 3 gives three real blanks. The tab and the
    // line break become one code each.
    const std::vector<std::string> texts{"Title", "a   b bold c\td\ne", "big"};
    EXPECT_EQ(ParTexts(doc), texts);
    // The file counts outline levels from 1 and the document from 0, so level 2 is stored as 1. A
    // paragraph that is no heading has level 9.
    EXPECT_EQ(doc.Par(0)->Format[psOutlineLevel], 1);
    EXPECT_EQ(doc.Par(1)->Format[psOutlineLevel], 9);
    // In "a   b bold c" the word "bold" takes positions 6 to 9, so 7 lies well inside the styled
    // span and 1 is one of the blanks before it.
    EXPECT_EQ(FormatAt(1, 7)[csBold], 1);
    EXPECT_EQ(FormatAt(1, 1)[csBold], 0);
    // 150 % of 200 % of the default 10 points.
    EXPECT_EQ(FormatAt(2, 1)[csSize], 60);
    // The paragraph properties stand on "Big" itself, beside the inherited size: one inch is 1440
    // twips, and centred text is alignment 1.
    EXPECT_EQ(doc.Par(2)->Format[psLeftIndent], 1440);
    EXPECT_EQ(doc.Par(2)->Format[psAlignment], 1);
}

// A text position is a keyword or a raise as a percentage of the font
// size: a raised run is superscript, a lowered one subscript.
TEST_F(OdtReader, TextPositionsBecomeSuperAndSubscript) {
    // The expected value is 1 for superscript, 2 for subscript and 0 for neither. The sign of the
    // first percentage decides. A raise of 0 % is plain text whether or not a second percentage
    // follows.
    const struct {
        const char* position;
        Integer script;
    } cases[] = {{"super 58%", 1}, {"sub 58%", 2}, {"33% 58%", 1}, {"-33% 58%", 2}, {"0% 100%", 0}, {"0%", 0}};
    std::string spans, styles;
    // Case i gets a style "Ti" and a span holding a single "x". As the spans follow each other
    // without white space, the character at position i of the one paragraph belongs to case i,
    // which the checking loop relies on. Longer span texts or blanks between them would shift the
    // positions.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        spans += "<text:span text:style-name=\"T" + std::to_string(i) + "\">x</text:span>";
        styles += "<style:style style:name=\"T" + std::to_string(i) +
                  "\" style:family=\"text\"><style:text-properties style:text-position=\"" + cases[i].position +
                  "\"/></style:style>";
    }
    ASSERT_TRUE(Open(MakeOdt("<text:p>" + spans + "</text:p>", styles, "")));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatAt(0, static_cast<Integer>(i))[csScript], cases[i].script) << cases[i].position;
}

// A language is taken with its country; "zxx" (no language) is 1024 with
// or without one, and a language alone leaves the run's language as it is.
TEST_F(OdtReader, LanguagesNeedTheirCountry) {
    // The values are Windows language identifiers, such as 0x0407 for German in Germany. The last
    // two cases, a language without a country and an unknown pair, expect 0x0409, which is the
    // American English of the paragraph default and not anything the span asked for.
    const struct {
        const char* attributes;
        Integer language;
    } cases[] = {{"fo:language=\"de\" fo:country=\"DE\"", 0x0407},
                 {"fo:language=\"fr\" fo:country=\"CA\"", 0x0C0C},
                 {"fo:language=\"en\" fo:country=\"GB\"", 0x0809},
                 {"fo:language=\"zxx\" fo:country=\"none\"", 1024},
                 {"fo:language=\"zxx\"", 1024},
                 {"fo:language=\"de\"", 0x0409},
                 {"fo:language=\"qq\" fo:country=\"QQ\"", 0x0409}};
    std::string spans, styles;
    // As in the text position test, one character per case keeps position i in step with case i.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        spans += "<text:span text:style-name=\"T" + std::to_string(i) + "\">x</text:span>";
        styles += "<style:style style:name=\"T" + std::to_string(i) +
                  "\" style:family=\"text\"><style:text-properties " + cases[i].attributes + "/></style:style>";
    }
    // The default style sets a language of its own, so a span whose language is not taken shows
    // 0x0409. Without it, a refused language could not be told from one that was never set.
    ASSERT_TRUE(Open(MakeOdt("<text:p>" + spans + "</text:p>", styles,
                             "<style:default-style style:family=\"paragraph\"><style:text-properties "
                             "fo:language=\"en\" fo:country=\"US\"/></style:default-style>")));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatAt(0, static_cast<Integer>(i))[csLanguage], cases[i].language) << cases[i].attributes;
}

// Follows five paragraphs, "one", "inner", "between", "two" and "loose", through nesting and
// through lists that continue another by its id. The inner list and the continuing list name no
// style, so what they look like must come from the list they belong to.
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
    // One list is expected for four list elements: the nested one is a level of the first, the one
    // that continues "first" joins it, and the one that continues an unknown id, with no style of
    // its own, makes no list.
    ASSERT_EQ(doc.Lists.Count(), 1);
    const TAutoList& list = *doc.Lists.Get(0);
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfLowerRoman);
    EXPECT_EQ(list.Levels[0].Start, 3);
    // In a level text a value of 0 stands for the number of level 0, and other characters are
    // literal. The format "i" with the suffix ")" therefore gives the pair of 0 and ")", which
    // shows as "iii)" for the first item, as the level starts at 3.
    EXPECT_EQ(list.Levels[0].LevelText, (WideString{0, u')'}));
    EXPECT_EQ(list.Levels[0].Follower, lfSpace);
    EXPECT_EQ(list.Levels[1].NumberFormat, lnfFirstBullet);
    // Paragraphs refer to a list by its handle and not by its index in doc.Lists, so the expected
    // rows are built from the handle at run time.
    const Integer handle = Integer(list.Handle());
    // One row per paragraph in document order. A List of 0 means that the paragraph is in no list,
    // and a Left of UndefinedAttr means that the indent is not checked: the bullet level gives no
    // position, so nothing is claimed about it. 0.5 inch is 720 twips.
    const struct {
        Integer List, Level, Left;
    } pars[] = {{handle, 0, 720}, {handle, 1, UndefinedAttr}, {0, 0, 0}, {handle, 0, 720}, {0, 0, 0}};
    for (Integer i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // A paragraph outside lists may hold either 0 or UndefinedAttr, so both are brought to 0
        // before comparing.
        EXPECT_EQ(doc.Par(i)->Format[psList] == UndefinedAttr ? 0 : doc.Par(i)->Format[psList], pars[i].List);
        if (pars[i].List) {
            EXPECT_EQ(doc.Par(i)->Format[psListLevel], pars[i].Level);
        }
        if (pars[i].Left != UndefinedAttr) {
            EXPECT_EQ(doc.Par(i)->Format[psLeftIndent], pars[i].Left);
        }
    }
    // The hanging indent of -0.25 inch is relative to the left indent of 720, so the label starts
    // at 360.
    EXPECT_EQ(doc.Par(0)->Format[psFirstIndent], -360);
}

// A bulleted list with two items a level down, as the office suite writes
// it from a web page (its list levels placed by the label's space before
// and width, not by label alignment): each item keeps its level, the inner
// ones their own bullet's indent, further in.
TEST_F(OdtReader, NestedBulletsTheOfficeSuiteWroteKeepTheirLevelAndIndent) {
    ASSERT_TRUE(Open(qrv::test::SourcePath("tests/formats/import/documents/soffice-nested-bullets.odt")));
    // The indexes below need seven paragraphs: one before the list, five items and one after it.
    // Stopping here keeps doc.Par(6) from being asked of a shorter document.
    ASSERT_GE(doc.ParCount(), 7);
    // Every item is of the first item's list.
    const Integer handle = doc.Par(1)->Format[psList];
    // Without this check the test would also pass for paragraphs that share the value 0, that is,
    // for items in no list.
    ASSERT_NE(handle, 0);
    // The file's levels: 0.2961in and 0.7882in before a label 0.1965in wide
    // (each length read to a hundredth of an inch: 7 twips either way).
    const struct {
        const char* Text;
        // The left indent is the space before the label plus the label's width: 0.2961 + 0.1965
        // inch is 709 twips, and 0.7882 + 0.1965 inch is 1418. A reader that lost the nesting
        // would give the inner items 709 as well.
        Integer Level, Left;
    } items[] = {{"First item", 0, 709}, {"Second item", 0, 709}, {"Nested one", 1, 1418},
                 {"Nested two", 1, 1418}, {"Third item", 0, 709}};
    const std::vector<std::string> texts = ParTexts(doc);
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(texts[0], "Before the list.");
    for (Integer i = 0; i < Integer(std::size(items)); ++i) {
        SCOPED_TRACE(items[i].Text);
        // Paragraph 0 is the text before the list, so item i stands in paragraph i + 1.
        const TPar& par = *doc.Par(i + 1);
        EXPECT_EQ(texts[std::size_t(i + 1)], items[i].Text);
        EXPECT_EQ(par.Format[psList], handle);
        EXPECT_EQ(par.Format[psListLevel], items[i].Level);
        // The indent is the sum of two rounded lengths, each up to 7 twips off, hence 14. The
        // first-line indent comes from the label's width alone, -0.1965 inch or -283 twips, so 7
        // is enough there.
        EXPECT_NEAR(par.Format[psLeftIndent], items[i].Left, 14);
        EXPECT_NEAR(par.Format[psFirstIndent], -283, 7);
    }
    // The paragraph after the list must not be drawn into it.
    EXPECT_NE(doc.Par(6)->Format[psList], handle);
}

TEST_F(OdtReader, NotesFieldsAndMasterPages) {
    // The link format is a global option, so the test keeps the old one and puts it back.
    // Underlining is switched on here because the link check needs a value that the surrounding
    // text does not have.
    const TCharFormat savedLink = Options.Edit.HyperlinkFormat;
    Options.Edit.HyperlinkFormat[csUnderline] = 1;
    // The result is kept in a variable because ASSERT_TRUE returns from the test at once.
    // Asserting on the call itself would leave the changed link format behind for later tests
    // whenever the load failed.
    const bool opened = Open(MakeOdt(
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
        "</style:master-page>"));
    Options.Edit.HyperlinkFormat = savedLink;
    ASSERT_TRUE(opened);
    // The "^16" is the code of an automatically numbered note mark, while the endnote has a label
    // of its own and so shows as a plain "*". The "i" is the page number's text as the file holds
    // it.
    EXPECT_EQ(Story(stMain), (std::vector<std::string>{"see^16* page ilink"}));
    // The note mark takes one position, so "see", the mark, "*" and " page i" fill 0 to 11 and the
    // link starts at 12. Position 8 is the "g" of "page", outside the link.
    EXPECT_EQ(FormatAt(0, 12)[csUnderline], 1) << "a link takes the options' link format";
    EXPECT_EQ(FormatAt(0, 8)[csUnderline], 0);
    // The note's text starts with the same mark code as its reference in the main text.
    EXPECT_EQ(Story(stFootnotes), (std::vector<std::string>{"^16the note"}));
    EXPECT_EQ(Story(stEndnotes), (std::vector<std::string>{"* "}));  // an empty note keeps its mark and a blank
    // The first blank after "Head" is literal text. The second stands for the page number, whose
    // element is empty in the header.
    EXPECT_EQ(Story(stHeadersFooters), (std::vector<std::string>{"Head  ", "Left foot"}));
    const TSection& section = *doc.Sections.Get(0);
    // 21 cm is 11905.5 twips, rounded up to 11906, and 2 cm is 1134.
    EXPECT_EQ(section.PageParams.PageWidth, 11906);
    EXPECT_EQ(section.PageParams.LeftMargin, 1134);
    // With a header on the page, the file's top margin is the distance to the header, so one inch
    // goes to HeaderDistance. The text starts below the header's bottom margin as well: 1440 + 360
    // twips for the quarter inch gives a TopMargin of 1800.
    EXPECT_EQ(section.PageParams.HeaderDistance, 1440);
    EXPECT_EQ(section.PageParams.TopMargin, 1800);
    // The plain header element fills the odd header, and footer-left the even footer. Having a
    // left-hand element is what makes odd and even pages differ.
    EXPECT_NE(section.HeaderFooters[hfOddHeader], nullptr);
    EXPECT_NE(section.HeaderFooters[hfEvenFooter], nullptr);
    EXPECT_EQ(section.PageParams.DifferentOddEven, 1);
    // doc.Fields also holds the bookmark and the notes, so the kind is checked before an
    // instruction is taken. The header's page number is expected ahead of the main text's fields.
    // The link's address is split at "#": the part after it becomes the \l switch.
    std::vector<std::string> instructions;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields.Get(i)->Kind == fkField) instructions.push_back(qrv::FromWide(doc.Fields.Get(i)->Instruction, CP_UTF8));
    EXPECT_EQ(instructions, (std::vector<std::string>{"PAGE", "PAGE \\* roman", "HYPERLINK \"https://example.org/\" \\l \"part\""}));
}

// The texts of a story's table cells, row by row (a cell's paragraphs
// joined by "|").
std::vector<std::vector<std::string>> RowTexts(const TDoc& doc, Integer story) {
    // There is always one open row at the back of the list. A row end closes it by opening the
    // next, so cells are added to the back without asking whether a row exists.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    const std::vector<std::string> texts = ParTexts(doc);
    for (Integer p = doc.GetStoryFirstPar(story); p <= doc.GetStoryLastPar(story); ++p) {
        const Integer end = ParEnd(doc, p).first;
        // A row end is a paragraph of its own and holds no cell text, so it is handled before its
        // text could be added to a cell.
        if (end == ccRowEnd) {
            rows.emplace_back();
            continue;
        }
        if (!doc.IsTablePar(p)) continue;
        // A cell's text gathers over its paragraphs until one ends with the cell code. The bar is
        // set only once there is text, so an empty first paragraph leaves no trace: an empty
        // paragraph and then "b" give "b", not "|b".
        cell += (cell.empty() ? "" : "|") + texts[std::size_t(p)];
        if (end == ccCellEnd) {
            rows.back().push_back(cell);
            cell.clear();
        }
    }
    // The row opened after the last row end never gets a cell and is dropped. A story without
    // tables thus gives an empty result and not one empty row.
    rows.pop_back();
    return rows;
}

// Reads a table of three columns and two rows that has a cell spanning two rows, a cell spanning
// two columns and a nested table, and checks the numbers each style turns into.
TEST_F(OdtReader, TablesBecomeRowsOfCells) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:p>before</text:p>"
        "<table:table table:style-name=\"T\"><table:table-column table:style-name=\"T.A\" table:number-columns-repeated=\"2\"/>"
        "<table:table-column table:style-name=\"T.C\"/>"
        "<table:table-header-rows><table:table-row table:style-name=\"T.R\">"
        "<table:table-cell table:style-name=\"T.A1\" table:number-rows-spanned=\"2\"><text:p>a1</text:p><text:p>a1b</text:p>"
        "</table:table-cell><table:table-cell table:style-name=\"T.B1\" table:number-columns-spanned=\"2\">"
        "<table:table><table:table-row><table:table-cell><text:p>inner</text:p></table:table-cell></table:table-row>"
        "</table:table><text:p>b1</text:p></table:table-cell><table:covered-table-cell/></table:table-row>"
        "</table:table-header-rows>"
        "<table:table-row><table:covered-table-cell/><table:table-cell/><table:table-cell><text:p>c2</text:p>"
        "</table:table-cell></table:table-row></table:table>"
        "<text:p>after</text:p>",
        "<style:style style:name=\"T\" style:family=\"table\"><style:table-properties style:width=\"3in\" "
        "fo:margin-left=\"0.1in\" table:align=\"left\"/></style:style>"
        "<style:style style:name=\"T.A\" style:family=\"table-column\"><style:table-column-properties "
        "style:column-width=\"0.5in\" style:rel-column-width=\"1*\"/></style:style>"
        "<style:style style:name=\"T.C\" style:family=\"table-column\"><style:table-column-properties "
        "style:column-width=\"2in\"/></style:style>"
        "<style:style style:name=\"T.R\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"0.5in\" "
        "fo:keep-together=\"always\" fo:background-color=\"#00ff00\"/></style:style>"
        "<style:style style:name=\"T.A1\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border=\"1pt double #0000ff\" fo:padding=\"0.1in\" fo:background-color=\"#ff0000\"/></style:style>"
        "<style:style style:name=\"T.B1\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border-left=\"none\" fo:border-bottom=\"0.5pt dashed #000000\" style:vertical-align=\"middle\"/></style:style>")));
    ExpectTwoRowTableWithNestedCell(doc);
    // The nested table's row is not counted here; these are the two rows of the outer table.
    ASSERT_EQ(doc.TableRows.Count(), 2);
    // Columns of 720, 720 and 2880 twips from the table's left margin.
    const TRowRecord& first = doc.TableRows.Get(0)->Record;
    // The covered cell under a column span makes no cell of its own, so this row has two cells for
    // three columns. In the second row the covered cell below a row span does become a cell, which
    // gives three.
    ASSERT_EQ(first.CellCount, 2);
    // Edges are counted from the table's left margin of 0.1 inch, 144 twips. The column edges are
    // then 864, 1584 and 4464, and the spanning cell skips 1584.
    EXPECT_EQ(first.Left, 144);
    EXPECT_EQ(first.Cells[0].Right, 864);
    EXPECT_EQ(first.Cells[1].Right, 4464) << "a cell spanning two columns is as wide as both";
    EXPECT_TRUE(first.HeaderRow);
    EXPECT_TRUE(first.KeepTogether);
    // A fixed row height is stored as a negative number, so half an inch is -720. The second row
    // has no row style and therefore a height of 0.
    EXPECT_EQ(first.Height, -720);
    const TTableCell& spanning = first.Cells[0];
    // The first cell of a row span carries both flags and the cells that continue it just Merged,
    // as the second row shows. Looking at Merged alone would not tell the two apart.
    EXPECT_TRUE(spanning.MergeFirst && spanning.Merged);
    // The cell's own red wins over the row's green. The next cell has no background and takes the
    // green.
    EXPECT_EQ(spanning.BackColor, 0x0000FF);
    EXPECT_EQ(spanning.Borders[tbTop].Style, 3);
    // Border widths are in twips, so one point is 20. The border's blue #0000ff is stored as
    // 0xFF0000.
    EXPECT_EQ(spanning.Borders[tbTop].Width, 20);
    EXPECT_EQ(spanning.Borders[tbTop].Color, 0xFF0000);
    EXPECT_EQ(spanning.Margins[tbLeft], 144);
    EXPECT_EQ(spanning.Margins[tbBottom], 144);
    const TTableCell& wide = first.Cells[1];
    EXPECT_EQ(wide.VerticalAlignment, 1);
    // A side that the file sets to "none" is stored as style 255 and not left at 0.
    EXPECT_EQ(wide.Borders[tbLeft].Style, 255);
    EXPECT_EQ(wide.Borders[tbBottom].Style, 7);
    EXPECT_EQ(wide.BackColor, 0x00FF00) << "a cell without a background takes its row's";
    const TRowRecord& second = doc.TableRows.Get(1)->Record;
    ASSERT_EQ(second.CellCount, 3);
    EXPECT_TRUE(second.Cells[0].Merged && !second.Cells[0].MergeFirst);
    EXPECT_EQ(second.Cells[0].Right, 864);
    EXPECT_EQ(second.Cells[0].BackColor, 0x0000FF) << "a continued cell looks like the cell it continues";
    EXPECT_EQ(second.Cells[1].Right, 1584);
    EXPECT_EQ(second.Cells[1].BackColor, AutoColor);
    EXPECT_EQ(second.Cells[2].Right, 4464);
    EXPECT_EQ(second.Height, 0);
}

// Loads one package per case and checks it with the case's own function, covering tables in text
// boxes, notes, headers and cells and next to section breaks. A row end cannot carry a section
// break, so several cases expect an extra empty paragraph for it.
TEST_F(OdtReader, TablesStandWhereverTheirStoryIs) {
    const std::string oneCell =
        "<table:table><table:table-row><table:table-cell><text:p>cell</text:p></table:table-cell></table:table-row>"
        "</table:table>";
    // Body, Automatic, StylesAutomatic and Masters go to the matching parameters of MakeOdt. The
    // common styles are left empty, so a case that needs a style puts it among the automatic ones.
    struct Case {
        const char* Name;
        std::string Body, Automatic, StylesAutomatic, Masters;
        std::function<void(const TDoc&)> Check;
    };
    const std::vector<Case> cases = {
        {"a table in a text box follows the paragraph that holds it",
         "<text:p>x<draw:frame><draw:text-box>" + oneCell + "</draw:text-box></draw:frame>y</text:p>", "", "", "",
         [](const TDoc& d) {
             // The frame stands in the middle of the paragraph, but the text around it stays whole
             // as "xy" and the table follows. The last empty text is the row's end.
             EXPECT_EQ(ParTexts(d), (std::vector<std::string>{"xy", "cell", ""}));
             EXPECT_EQ(RowTexts(d, stMain), (std::vector<std::vector<std::string>>{{"cell"}}));
         }},
        {"without columns the first row's cells share the width",
         "<table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
         "<table:table-cell table:number-columns-spanned=\"2\"><text:p>b</text:p></table:table-cell><table:covered-table-cell/>"
         "</table:table-row></table:table>",
         "", "", "",
         [](const TDoc& d) {
             ASSERT_EQ(d.TableRows.Count(), 1);
             const TRowRecord& row = d.TableRows.Get(0)->Record;
             ASSERT_EQ(row.CellCount, 2);
             // The first cell is one column wide and the second spans two, so its right edge
             // should lie three column widths from the row's start.
             const Integer column = row.Cells[0].Right - row.Left;
             // The lower bound matters: with widths of 0 the comparison below would hold as well,
             // as three times nothing is still nothing.
             EXPECT_GT(column, 1000);
             EXPECT_NEAR(row.Cells[1].Right - row.Left, 3 * column, TableEdgeTolerance);
         }},
        {"covered cells the file leaves out still continue the span above",
         "<table:table><table:table-column table:number-columns-repeated=\"2\"/><table:table-row>"
         "<table:table-cell table:number-rows-spanned=\"2\"><text:p>a</text:p></table:table-cell>"
         "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row>"
         "<table:table-row><table:table-cell><text:p>c</text:p></table:table-cell></table:table-row></table:table>",
         "", "", "",
         [](const TDoc& d) {
             // The second row has a single cell in the file. It must land in the second column,
             // with an empty continuing cell put before it, and not slide under the span.
             EXPECT_EQ(RowTexts(d, stMain), (std::vector<std::vector<std::string>>{{"a", "b"}, {"", "c"}}));
             ASSERT_EQ(d.TableRows.Count(), 2);
             EXPECT_TRUE(d.TableRows.Get(1)->Record.Cells[0].IsContinuation());
             EXPECT_EQ(d.TableRows.Get(1)->Record.Cells[1].Right, d.TableRows.Get(0)->Record.Cells[1].Right);
         }},
        {"repeated rows and cells are rows and cells of their own, without the text",
         "<table:table><table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
         "table:number-columns-repeated=\"2\"><text:p>r</text:p></table:table-cell></table:table-row></table:table>",
         "", "", "",
         [](const TDoc& d) {
             // Three repeated rows of two repeated cells give six cells, but the text "r" appears
             // once, in the first.
             EXPECT_EQ(RowTexts(d, stMain),
                       (std::vector<std::vector<std::string>>{{"r", ""}, {"", ""}, {"", ""}}));
         }},
        {"a table in a footnote is the note's",
         "<text:p>n<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>" +
             oneCell + "</text:note-body></text:note></text:p>",
         "", "", "",
         [](const TDoc& d) {
             // The note's mark has no paragraph of its own here, so it goes into the first cell,
             // ahead of the cell's text.
             EXPECT_EQ(RowTexts(d, stFootnotes), (std::vector<std::vector<std::string>>{{"^16cell"}}));
             EXPECT_EQ(d.TableRows.Count(), 1);
             // The main text's paragraph still ends as an ordinary one, so nothing of the note's
             // table has leaked into it.
             EXPECT_EQ(ParEnd(d, 0), (std::pair<int, int>{ccParEnd, 0}));
         }},
        {"a table in a header is the header's",
         "<text:p>body</text:p>", "",
         "<style:page-layout style:name=\"pm1\"/>",
         "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header>" + oneCell +
             "</style:header></style:master-page>",
         [](const TDoc& d) {
             EXPECT_EQ(RowTexts(d, stHeadersFooters), (std::vector<std::vector<std::string>>{{"cell"}}));
             EXPECT_NE(d.Sections.Get(0)->HeaderFooters[hfOddHeader], nullptr);
         }},
        {"a table that starts a page right after a table gets a paragraph between them for the break",
         oneCell + "<table:table table:style-name=\"Wide\"><table:table-row><table:table-cell><text:p>next</text:p>"
                   "</table:table-cell></table:table-row></table:table><text:p>end</text:p>",
         "<style:style style:name=\"Wide\" style:family=\"table\" style:master-page-name=\"Landscape\"/>",
         "<style:page-layout style:name=\"pm2\"><style:page-layout-properties fo:page-width=\"11in\" "
         "fo:page-height=\"8.5in\" style:print-orientation=\"landscape\"/></style:page-layout>",
         "<style:master-page style:name=\"Standard\"/><style:master-page style:name=\"Landscape\" "
         "style:page-layout-name=\"pm2\"/>",
         [](const TDoc& d) {
             // The texts are the first cell, its row end, the added paragraph, the second cell,
             // its row end and "end". Without the third one the section break would have no
             // paragraph to stand in.
             EXPECT_EQ(ParTexts(d), (std::vector<std::string>{"cell", "", "", "next", "", "end"}));
             EXPECT_EQ(ParEnd(d, 1), (std::pair<int, int>{ccRowEnd, 1}));
             EXPECT_EQ(ParEnd(d, 2), (std::pair<int, int>{ccSectionBreak, 0}));
             EXPECT_EQ(d.TableRows.Count(), 2);
             ASSERT_EQ(d.Sections.Count(), 2);
             // 11 inches are 15840 twips. The second section takes its page from the master page
             // named by the table's style.
             EXPECT_EQ(d.Sections.Get(1)->PageParams.PageWidth, 15840);
             EXPECT_EQ(d.Sections.Get(1)->PageParams.Landscape, 1);
         }},
        {"a section or a page style inside a cell starts nothing there",
         "<table:table><table:table-row><table:table-cell><text:p>a</text:p><text:section text:style-name=\"S\">"
         "<text:p text:style-name=\"Plain\">b</text:p></text:section></table:table-cell></table:table-row></table:table>"
         "<text:p>c</text:p>",
         "<style:style style:name=\"S\" style:family=\"section\"><style:section-properties>"
         "<style:columns fo:column-count=\"2\"/></style:section-properties></style:style>"
         "<style:style style:name=\"Plain\" style:family=\"paragraph\" style:master-page-name=\"Standard\"/>",
         "", "<style:master-page style:name=\"Standard\"/>",
         [](const TDoc& d) {
             // Both paragraphs stay in one cell, although one lies in a two-column section and
             // names a master page. A break there would cut the row in two.
             EXPECT_EQ(RowTexts(d, stMain), (std::vector<std::vector<std::string>>{{"a|b"}}));
             EXPECT_EQ(d.Sections.Count(), 1);
         }},
        {"a section right after a table and one ending with a table keep the rows whole",
         oneCell + "<text:section text:style-name=\"S\"><text:p>in</text:p>" + oneCell + "</text:section><text:p>out</text:p>",
         "<style:style style:name=\"S\" style:family=\"section\"><style:section-properties>"
         "<style:columns fo:column-count=\"2\"/></style:section-properties></style:style>",
         "", "",
         [](const TDoc& d) {
             EXPECT_EQ(ParTexts(d), (std::vector<std::string>{"cell", "", "", "in", "cell", "", "", "out"}));
             // Lists the endings of the first seven paragraphs; the eighth, "out", is left
             // unchecked. The order shows that each row closes before a section break follows.
             const std::vector<int> ends{ccCellEnd, ccRowEnd, ccSectionBreak, ccParEnd, ccCellEnd, ccRowEnd, ccSectionBreak};
             for (Integer i = 0; i < Integer(ends.size()); ++i) EXPECT_EQ(ParEnd(d, i).first, ends[size_t(i)]) << i;
             EXPECT_EQ(d.TableRows.Count(), 2);
             // The three sections are the text before the columns, the two-column part and the
             // text after it, so index 1 is the one with two columns.
             ASSERT_EQ(d.Sections.Count(), 3);
             EXPECT_EQ(d.Sections.Get(1)->Format.ColumnCount, 2);
         }},
    };
    // Each case has a document of its own, so its counts of rows and sections start from nothing.
    // An ASSERT that fails inside Check leaves just that function and the loop goes on, whereas a
    // failed load ends the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc d{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(d, MakeOdt(c.Body, c.Automatic, std::string(), c.StylesAutomatic, c.Masters), shown, fiOdt));
        c.Check(d);
    }
}

TEST_F(OdtReader, FramesBringTheirPicturesInline) {
    // The picture is 8 by 4 pixels, which the checks below expect to measure 120 by 60 twips, 15
    // to the pixel. The bytes are added to the package twice, as a normal picture and as the
    // replacement image of an embedded object.
    const std::vector<Byte> png = PngBytes(8, 4, [](int, int) { return 0x00FF00u; });
    const std::string picture(png.begin(), png.end());
    ASSERT_TRUE(Open(MakeOdt(
        "<text:p>a<draw:frame svg:width=\"0.5in\" svg:height=\"0.25in\"><draw:image xlink:href=\"Pictures/p.png\"/>"
        "</draw:frame>b</text:p>"
        "<text:p><draw:frame svg:width=\"60pt\" svg:height=\"3pt\"><draw:object xlink:href=\"./Object 1\"/>"
        "<draw:image xlink:href=\"./ObjectReplacements/Object 1\"/></draw:frame></text:p>"
        "<text:p>c<draw:frame svg:width=\"1in\" svg:height=\"1in\"><draw:image xlink:href=\"../outside.png\"/></draw:frame>"
        "<draw:frame svg:width=\"1in\" svg:height=\"1in\"><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame>"
        "<draw:frame><draw:image xlink:href=\"Pictures/p.png\"/></draw:frame>d</text:p>"
        "<text:p>e<draw:frame svg:width=\"1in\" svg:height=\"1in\"><draw:image xlink:href=\"https://example.org/p.png\"/>"
        "</draw:frame></text:p>"
        "<text:list text:style-name=\"L1\"><text:list-item><text:p>item</text:p></text:list-item></text:list>",
        "<text:list-style style:name=\"L1\"><text:list-level-style-image text:level=\"1\" xlink:href=\"Pictures/p.png\"/>"
        "<text:list-level-style-image text:level=\"2\" xlink:href=\"Pictures/missing.png\"/></text:list-style>",
        std::string(), std::string(), std::string(),
        {{"Pictures/p.png", picture}, {"ObjectReplacements/Object 1", picture}})));
    // These are raw codes, so "\n" is the code that holds an inline picture's place and not a line
    // break. The third paragraph keeps no trace of its frames: one points outside the package, one
    // names a missing part and one has no size. The picture on the web leaves a blank.
    const std::vector<std::string> codes{"a\nb", "\n", "cd", "e ", "item"};
    for (Integer p = 0; p < 5; ++p)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc.Par(p)->Codes.Data()), std::size_t(doc.Par(p)->Codes.Size() - 1)),
                  codes[std::size_t(p)]) << p;
    // A picture bullet is a shape of its own, out of the text, and sizes
    // its label to the picture's height; a missing one leaves a plain
    // bullet.
    ASSERT_EQ(doc.Lists.Count(), 1);
    // The picture is 60 twips high, that is 3 points or 6 half points, so the label's size is
    // expected near 6 and the bounds of 4 and 12 leave room for rounding.
    const TListLevel& pictured = doc.Lists[0]->Levels[0];
    ASSERT_NE(pictured.PictureBullet, nullptr);
    EXPECT_EQ(pictured.NumberFormat, lnfFirstBullet);
    EXPECT_GE(pictured.CharFormat[csSize], 4);
    EXPECT_LE(pictured.CharFormat[csSize], 12);
    EXPECT_EQ(doc.Lists[0]->Levels[1].PictureBullet, nullptr);
    // The fallback bullet is a single character from the private use area, not an empty text, so
    // the level still shows a mark.
    EXPECT_EQ(doc.Lists[0]->Levels[1].LevelText, WideString(1, WideChar(0xF0B7)));
    // Two inline pictures and the picture bullet. The loop below looks at the first two, which are
    // the ones in the text.
    ASSERT_EQ(doc.Shapes.Count(), 3);
    // Scales are percentages of the natural size. 0.5 inch is 720 twips, and 720 / 120 is 600
    // percent, as is 360 / 60. For the second frame 60 points are 1200 twips or 1000 percent, and
    // 3 points are 60 twips or 100 percent.
    const struct {
        Integer ScaleX, ScaleY;
    } scales[] = {{600, 600}, {1000, 100}};  // 720 x 360 twips, and 1200 x 60 limited to 1000 percent
    for (Integer i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TShapeProps& props = *doc.Shapes[i]->Props;
        EXPECT_EQ(props.Width, 120);
        EXPECT_EQ(props.WrapType, wtInline);
        EXPECT_EQ(props.ScaleX, scales[i].ScaleX);
        EXPECT_EQ(props.ScaleY, scales[i].ScaleY);
    }
    // A picture on the web stays a linked picture while downloads are off.
    ASSERT_EQ(doc.Fields.Count(), 1);
    EXPECT_EQ(qrv::FromWide(doc.Fields[0]->Instruction, CP_UTF8), "INCLUDEPICTURE \"https://example.org/p.png\"");
}

// Common paragraph styles become entries of the document's style sheet, while the automatic style
// "P1" does not: the paragraph names the parent and carries the difference itself.
TEST_F(OdtReader, ParagraphStylesBecomeTheStyleSheet) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:h text:outline-level=\"1\" text:style-name=\"P1\">Head</text:h><text:p text:style-name=\"Standard\">body</text:p>"
        "<text:p text:style-name=\"Quote\">quoted</text:p><text:p text:style-name=\"Unknown\">plain</text:p>",
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\">"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>",
        "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"10pt\"/></style:default-style>"
        "<style:style style:name=\"Standard\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\"/>"
        "</style:style>"
        "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
        "style:parent-style-name=\"Standard\" style:next-style-name=\"Standard\" style:default-outline-level=\"1\">"
        "<style:text-properties fo:font-weight=\"bold\" fo:font-size=\"150%\"/></style:style>"
        "<style:style style:name=\"Quote\" style:family=\"paragraph\" style:parent-style-name=\"Quote\">"
        "<style:paragraph-properties fo:margin-left=\"1in\"/></style:style>")));
    const TStyleList& styles = *doc.Styles;
    ASSERT_GE(styles.Count(), 3);
    // The file's "Standard" is expected first, under the name "Normal". "Heading 1" is 150 % of
    // its 12 points, so 18 points or 36 half points. "Quote" sets no size and stays undefined,
    // even though the paragraph default has one. A style that names no next style gets 0.
    const struct {
        const char* Name;
        Integer Base, Next, Size, Bold, Outline;
    } expected[] = {{"Normal", -1, 0, 24, UndefinedAttr, UndefinedAttr},
                    {"Heading 1", 0, 0, 36, 1, 0},
                    {"Quote", -1, 0, UndefinedAttr, UndefinedAttr, UndefinedAttr}};
    for (Integer i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].Name);
        const TStyle& style = *styles.Get(i);
        EXPECT_EQ(style.DisplayName, expected[i].Name);
        EXPECT_EQ(style.BaseStyle, expected[i].Base) << "a style based on itself has no base";
        EXPECT_EQ(style.NextStyle, expected[i].Next);
        EXPECT_EQ(style.CharFormat[csSize], expected[i].Size) << "a relative size is kept as the size it comes to";
        EXPECT_EQ(style.CharFormat[csBold], expected[i].Bold);
        EXPECT_EQ(style.ParFormat[psOutlineLevel], expected[i].Outline);
        // A style's paragraph format names the style itself, so its psStyle must equal its index
        // in the list.
        EXPECT_EQ(style.ParFormat[psStyle], i);
    }
    // Paragraphs name their style (an automatic style its parent) and keep
    // their formats in full.
    const Integer parStyles[] = {1, 0, 2, 0};
    for (Integer p = 0; p < 4; ++p) EXPECT_EQ(doc.Par(p)->Format[psStyle], parStyles[p]) << p;
    // Centring comes from "P1" and must survive on the paragraph, as the style it now names does
    // not have it. Bold and the size come from the heading style.
    EXPECT_EQ(doc.Par(0)->Format[psAlignment], 1);
    EXPECT_EQ(FormatAt(0, 1)[csBold], 1);
    EXPECT_EQ(FormatAt(0, 1)[csSize], 36);
    EXPECT_EQ(doc.Par(2)->Format[psLeftIndent], 1440);
}

// The same body is read with two outline styles, one with number formats and one with empty ones.
// Numbering should reach the headings through their outline level, as the body holds no list
// element.
TEST_F(OdtReader, OutlineNumberingNumbersTheHeadingStyles) {
    const std::string styles =
        "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
        "style:default-outline-level=\"1\"/>"
        "<style:style style:name=\"Heading_20_2\" style:display-name=\"Heading 2\" style:family=\"paragraph\" "
        "style:default-outline-level=\"2\"/>";
    const std::string body =
        "<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\">One</text:h><text:p>text</text:p>"
        "<text:h text:outline-level=\"2\" text:style-name=\"Heading_20_2\">One.one</text:h>";
    const std::string numbered =
        "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" style:num-format=\"1\" "
        "style:num-suffix=\".\"/><text:outline-level-style text:level=\"2\" style:num-format=\"1\" text:display-levels=\"2\">"
        "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment fo:margin-left=\"0.5in\" fo:text-indent=\"-0.5in\"/></style:list-level-properties>"
        "</text:outline-level-style></text:outline-style>";
    const std::string unnumbered =
        "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" style:num-format=\"\"/>"
        "<text:outline-level-style text:level=\"2\" style:num-format=\"\"/></text:outline-style>";
    {
        SCOPED_TRACE("numbered");
        ASSERT_TRUE(Open(MakeOdt(body, std::string(), styles + numbered)));
        ASSERT_GE(doc.Lists.Count(), 1);
        const TAutoList& outline = *doc.Lists[0];
        // Level 2 shows two levels, so its text holds the places of both numbers, 0 and 1, joined
        // by a dot. The suffix "." belongs to level 1 alone, so nothing follows the 1.
        EXPECT_EQ(outline.Levels[0].LevelText, (WideString{0, u'.'}));
        EXPECT_EQ(outline.Levels[1].LevelText, (WideString{0, u'.', 1}));
        const Integer handle = Integer(outline.Handle());
        // The plain paragraph between the headings must stay outside the list. Only the second
        // level sets an indent, half an inch or 720 twips, so the first heading is expected at 0.
        const struct {
            Integer List, Level, Left;
        } pars[] = {{handle, 0, 0}, {UndefinedAttr, UndefinedAttr, 0}, {handle, 1, 720}};
        for (Integer p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const Integer list = doc.Par(p)->Format[psList];
            // No list may be stored as 0 or as UndefinedAttr; here both are brought to
            // UndefinedAttr, the value the expected rows use.
            EXPECT_EQ(list == 0 ? UndefinedAttr : list, pars[p].List);
            if (pars[p].List != UndefinedAttr) {
                EXPECT_EQ(doc.Par(p)->Format[psListLevel], pars[p].Level);
            }
            EXPECT_EQ(doc.Par(p)->Format[psLeftIndent], pars[p].Left);
        }
        // The list is set on the heading style too, not just on the paragraphs that use it.
        EXPECT_EQ(doc.Styles->Get(1)->ParFormat[psList], handle);
    }
    {
        SCOPED_TRACE("without numbers the headings stay out of the list");
        // The fixture's document already holds the numbered version, so the second load gets one
        // of its own.
        TDoc other{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(other, MakeOdt(body, std::string(), styles + unnumbered), shown, fiOdt));
        for (Integer p = 0; p < 3; ++p) {
            const Integer list = other.Par(p)->Format[psList];
            EXPECT_TRUE(list == 0 || list == UndefinedAttr) << p;
        }
    }
}

// Each master page a paragraph starts is a section of its own; a page
// break before a paragraph starts the default page; a page without a
// header after one with a header shows none.
TEST_F(OdtReader, MasterPagesAndPageBreaksStartSections) {
    // "one" starts on the default page, "two" names the master page "Bare" through its style, and
    // "three" has a page break without a master page, which leads back to the default page. "four"
    // asks for nothing and stays in the last section.
    ASSERT_TRUE(Open(MakeOdt(
        "<text:p>one</text:p><text:p text:style-name=\"Plain\">two</text:p><text:p text:style-name=\"P1\">three</text:p>"
        "<text:p>four</text:p>",
        "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
        "</style:style>",
        "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
        "<style:style style:name=\"Plain\" style:family=\"paragraph\" style:master-page-name=\"Bare\"/>",
        "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\"/></style:page-layout>"
        "<style:page-layout style:name=\"pm2\"><style:page-layout-properties fo:page-width=\"29.7cm\" "
        "style:print-orientation=\"landscape\"/></style:page-layout>",
        "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header><text:p>Head</text:p>"
        "</style:header></style:master-page><style:master-page style:name=\"Bare\" style:page-layout-name=\"pm2\"/>")));
    EXPECT_EQ(Story(stMain), (std::vector<std::string>{"one", "two", "three", "four"}));
    // The last paragraph of a section ends with the section break in place of its paragraph end.
    // No paragraph is added, unlike after a table.
    const std::vector<int> ends{ccSectionBreak, ccSectionBreak, ccParEnd, ccParEnd};
    for (Integer i = 0; i < 4; ++i) EXPECT_EQ(doc.Par(i)->Codes.Data()[doc.Par(i)->Codes.Size() - 1], ends[size_t(i)]) << i;
    ASSERT_EQ(doc.Sections.Count(), 3);
    // 29.7 cm is 16838 twips. The third section has the first one's page again, so nothing of
    // "Bare" may carry over into it.
    const struct {
        Integer Width, Landscape;
    } pages[] = {{11906, 0}, {16838, 1}, {11906, 0}};
    for (Integer i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSection& section = *doc.Sections.Get(i);
        EXPECT_EQ(section.PageParams.PageWidth, pages[i].Width);
        EXPECT_EQ(section.PageParams.Landscape, pages[i].Landscape);
        EXPECT_NE(section.HeaderFooters[hfOddHeader], nullptr) << "every section has a header of its own";
        EXPECT_EQ(section.HeaderFooters[hfOddFooter], nullptr) << "no page had a footer to end";
    }
    // The middle section has an empty header paragraph instead of no header, and the third holds
    // its own copy of "Head". Dropping the empty one would leave that section without the header
    // that ends the one before it.
    EXPECT_EQ(Story(stHeadersFooters), (std::vector<std::string>{"Head", "", "Head"}));
}

TEST_F(OdtReader, LineBreaksAndDatePictures) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:p text:style-name=\"J\">a<text:line-break/>b</text:p><text:p>c<text:line-break/>d</text:p>"
        "<text:p text:style-name=\"J\">e<text:tab/>f<text:line-break/>g</text:p>"
        "<text:p><text:date style:data-style-name=\"N1\">1.2.2026</text:date></text:p>",
        "<style:style style:name=\"J\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"justify\"/>"
        "</style:style>"
        "<number:date-style style:name=\"N1\"><number:day/><number:text>.</number:text><number:month "
        "number:style=\"short\"/><number:text>. </number:text><number:year/></number:date-style>")));
    // A justified line that a break ends gets a tab before the break,
    // unless it has one already.
    EXPECT_EQ(Story(stMain), (std::vector<std::string>{"a\t\nb", "c\nd", "e\tf\ng", "1.2.2026"}));
    // The date's text stays as the file has it, "1.2.2026", and is not written anew from the
    // picture, which would give a day of two digits. The picture follows the date style piece by
    // piece: day as "dd", the dot, the short month as "M", the next text and the year as "yyyy".
    ASSERT_EQ(doc.Fields.Count(), 1);
    EXPECT_EQ(qrv::FromWide(doc.Fields[0]->Instruction, CP_UTF8), "DATE \\@ \"dd.M. yyyy\"");
}

// Links of the form "#text|outline" name a heading by its text, so the reader has to set a
// bookmark there and link to that. The links stand before their headings in the file, so they
// cannot be settled at the moment they are read.
TEST_F(OdtReader, OutlineLinksAndChapterFieldsFindTheirHeadings) {
    ASSERT_TRUE(Open(MakeOdt(
        "<text:table-of-content text:name=\"Contents\"><text:table-of-content-source text:outline-level=\"2\"/>"
        "<text:index-body><text:p><text:a xlink:href=\"#Introduction|outline\">Introduction</text:a></text:p>"
        "<text:p><text:a xlink:href=\"#Details|outline\">Details</text:a></text:p></text:index-body>"
        "</text:table-of-content>"
        "<text:h text:outline-level=\"3\" text:style-name=\"Sub\">Too deep</text:h>"
        "<text:h text:outline-level=\"1\">Introduction</text:h>"
        "<text:p><text:bookmark text:name=\"h1\"/>body <text:chapter text:outline-level=\"2\">x</text:chapter></text:p>"
        "<text:h text:outline-level=\"2\" text:style-name=\"Sub\">Details</text:h>"
        "<text:h text:outline-level=\"2\" text:style-name=\"Sub\">More</text:h>",
        std::string(),
        "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
        "style:default-outline-level=\"1\"/>"
        "<style:style style:name=\"Heading_20_2\" style:display-name=\"Heading 2\" style:family=\"paragraph\" "
        "style:default-outline-level=\"2\"/>"
        "<style:style style:name=\"Sub\" style:family=\"paragraph\" style:default-outline-level=\"2\"/>")));
    // The names "h2" and "h3" are new, since the file already uses "h1" for a bookmark elsewhere.
    // "Too deep" stands before "Introduction" yet did not take "h2". Two styles have outline level
    // 2, and the chapter field names "Sub", the one the headings use.
    std::vector<std::string> instructions;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkField) instructions.push_back(qrv::FromWide(doc.Fields[i]->Instruction, CP_UTF8));
    EXPECT_EQ(instructions, (std::vector<std::string>{"TOC \\h \\o \"1-9\"", "HYPERLINK \\l \"h2\"",
                                                      "HYPERLINK \\l \"h3\"", "STYLEREF \"Sub\""}));
    // The new bookmarks stand at the start of the headings within the
    // depth; "h1" was taken.
    doc.UpdateFieldIndex();
    // Maps each bookmark's name to the paragraph where it starts. The ranges are read after
    // UpdateFieldIndex, and the document read back below is treated the same way.
    std::map<std::string, Integer> bookmarks;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkBookmark)
            bookmarks[qrv::FromWide(doc.Fields[i]->Instruction, CP_UTF8)] = doc.Fields[i]->Range.Start.Par;
    const std::vector<std::string> texts = ParTexts(doc);
    // The names are asserted first because operator[] adds a missing key with the value 0, and the
    // comparison would then quietly look at paragraph 0.
    ASSERT_EQ(bookmarks.count("h2"), 1u);
    ASSERT_EQ(bookmarks.count("h3"), 1u);
    EXPECT_EQ(texts[std::size_t(bookmarks["h2"])], "Introduction");
    EXPECT_EQ(texts[std::size_t(bookmarks["h3"])], "Details");

    // Written as RTF, the table of contents ends with its entries, so the
    // text after it is no part of its result.
    const std::string rtf = WriteRtfToMemory(doc);
    // The document goes through RTF and back, this time with the format detected, to see where the
    // table of contents ends after writing.
    const std::string path = WriteSandboxFile("toc.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    TDoc again{true};
    TRecordedPrompts shown;
    ASSERT_TRUE(LoadFile(again, path, shown));
    again.UpdateFieldIndex();
    std::vector<Integer> tocEnds;
    for (Integer i = 0; i < again.Fields.Count(); ++i)
        if (again.Fields[i]->Kind == fkField && again.Fields[i]->FieldType == ftTOC) tocEnds.push_back(again.Fields[i]->Range.End.Par);
    // The two entries are paragraphs 0 and 1, so the field must end in paragraph 2. Comparing the
    // whole list also makes sure that there is exactly one table of contents.
    EXPECT_EQ(tocEnds, std::vector<Integer>{2});
}

// A content part cut short opens with the text read up to the cut.
TEST_F(OdtReader, DamagedContentOpensWithTheTextBeforeTheDamage) {
    // MakeOdt is not used because it would close the elements properly. This package has no
    // styles.xml, a closing tag that nothing opened and a text that stops inside a word. The load
    // must still succeed, with both paragraphs.
    ASSERT_TRUE(Open(MakePackage("damaged.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                {"content.xml",
                                                 "<office:document-content><office:body><office:text>"
                                                 "<text:p>Kept</text:p></text:span><text:p>Cut sh"}})));
    EXPECT_EQ(Story(stMain), (std::vector<std::string>{"Kept", "Cut sh"}));
}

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
    {"pandoc__tableWithSpans.odt", "the text of the table's header rows is kept; pandoc reads their cells as empty"},
    {"pandoc__formula.odt", "embedded formula objects are not read"},
    {"tika__testODFwithOOo3.odt", "embedded formula objects are not read"},
    {"pandoc__imageWithCaption.odt", "a picture's caption in its frame is kept; pandoc drops the frame"},
};

TEST_F(OdtReader, CorpusTextsMatchPandoc) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // Pandoc is a separate program, so the test starts it once to see whether it runs. Any result
    // but 0 skips the comparison, so a machine without it does not report a failure.
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
    ExpectCorpusWordsMatchPandoc("odt", "odt", OdtFilter, OdtDifferences);
}

// The paragraph of the main text whose text is the given one, or -1.
Integer FindPar(const TDoc& doc, const std::string& text) {
    // The text must match in full, and the first match wins. The search stops at the end of the
    // main text, so a header or note with the same words is not found.
    const std::vector<std::string> texts = ParTexts(doc);
    for (Integer i = 0; i < Integer(texts.size()) && i <= doc.GetStoryLastPar(stMain); ++i)
        if (texts[std::size_t(i)] == text) return i;
    // The caller has to rule out -1 before using the result as a paragraph number, as the heading
    // loop in CorpusFilesKeepTheirFormats does.
    return -1;
}

// The label includes what follows the number, so a first item reads "1. " with its blank.
std::string Label(const TDoc& doc, Integer par) { return qrv::FromWide(doc.Par(par)->GetListLabelText(), CP_UTF8); }

// Checks formats in real files, each with its own function, where the pandoc comparison looks at
// words.
TEST_F(OdtReader, CorpusFilesKeepTheirFormats) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    struct Case {
        const char* file;
        std::function<void(TDoc&)> check;
    };
    const std::vector<Case> cases = {
        {"pandoc__listContinueNumbering.odt",
         [](TDoc& d) {
             // Continued lists go on counting, a new list of another style
             // starts again from 1.
             const char* const items[] = {"1", "2", "3", "4", "1", "2", "3"};
             // Labels are gathered from the paragraphs that start with "Some text (", since rfind
             // with position 0 can match nowhere but at the start. Other paragraphs do not count.
             std::vector<std::string> labels;
             for (Integer p = 0; p <= d.GetStoryLastPar(stMain); ++p) {
                 const std::string text = ParTexts(d)[std::size_t(p)];
                 if (text.rfind("Some text (", 0) == 0) labels.push_back(Label(d, p));
             }
             // The sizes must agree before the loop, which indexes items by the position in
             // labels.
             ASSERT_EQ(labels.size(), std::size(items));
             for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], std::string(items[i]) + ". ") << i;
         }},
        {"pandoc__imageWithCaption.odt",
         [](TDoc& d) {
             ASSERT_EQ(d.Shapes.Count(), 1);
             const TShape& shape = *d.Shapes[0];
             EXPECT_EQ(shape.Props->WrapType, wtInline);
             EXPECT_GT(shape.Props->Width, 0);
             d.Par(0)->NormalizeContent();
             // Ends as the last paragraph that holds a picture code, or -1 when there is none.
             // Where it stands does not matter, just that it is in the main text and not in
             // another story.
             Integer found = -1;
             for (Integer p = 0; p <= d.GetStoryLastPar(stMain); ++p)
                 for (Integer i = 0; i < d.Par(p)->Codes.Size(); ++i)
                     if (d.Par(p)->Codes.Data()[i] == ccShape) found = p;
             EXPECT_GE(found, 0) << "the picture stands in the main text";
         }},
        {"pandoc__tableWithSpans.odt",
         [](TDoc& d) {
             // Spans over columns are wide cells, spans over rows merges
             // whose rows below hold their continuing cells.
             const std::vector<std::vector<std::string>> rows{{"H1 Rowspan 2", "H1-2", "H1-3"},
                                                              {"", "H2-2/3"},
                                                              {"B1-1", "B1-2", "Rowspan 3"},
                                                              {"B2-1", "B2-2", ""},
                                                              {"Columnspan 2", ""},
                                                              {"B4-1", "Columnspan & Rowspan 2"},
                                                              {"B5-1", ""}};
             EXPECT_EQ(RowTexts(d, stMain), rows);
             ASSERT_EQ(d.TableRows.Count(), 7);
             const TRowRecord& top = d.TableRows.Get(0)->Record;
             EXPECT_TRUE(top.HeaderRow);
             EXPECT_TRUE(top.Cells[0].MergeFirst);
             EXPECT_TRUE(d.TableRows.Get(1)->Record.Cells[0].IsContinuation());
             // The cell "H2-2/3" spans the second and third columns, so its right edge must meet
             // that of the third cell in the row above.
             EXPECT_EQ(d.TableRows.Get(1)->Record.Cells[1].Right, top.Cells[2].Right);
             EXPECT_EQ(d.TableRows.Get(4)->Record.Cells[0].Right, top.Cells[1].Right);
             // "Columnspan & Rowspan 2" spans in both directions. Its continuation below is one
             // wide cell, so the last row has two cells and not three.
             EXPECT_TRUE(d.TableRows.Get(6)->Record.Cells[1].IsContinuation());
             EXPECT_EQ(top.Cells[2].Borders[tbTop].Style, 1);
             EXPECT_EQ(top.Cells[2].Borders[tbTop].Width, 10);
         }},
        {"tika__testODTStyles3.odt",
         [](TDoc& d) {
             const std::vector<std::vector<std::string>> rows = RowTexts(d, stMain);
             // The row count is asserted because the checks below index rows up to 5.
             ASSERT_EQ(rows.size(), 7u);
             EXPECT_EQ(rows[0], std::vector<std::string>{"Publicatie Onbekwaamverklaring tov Belgisch Staatsblad"});
             EXPECT_EQ(rows[1], (std::vector<std::string>{"Identificatie vredegerecht",
                                                          "Vredegerecht van het kanton Houthalen-Helchteren"}));
             EXPECT_EQ(rows[5], (std::vector<std::string>{"Onderwerp: (1 keuze)|Aanstelling|Vervanging|Opheffing",
                                                          "Opheffing"}));
             const TRowRecord& first = d.TableRows.Get(0)->Record;
             EXPECT_EQ(first.Cells[0].BackColor, 0xBFBFBF);
             EXPECT_EQ(d.TableRows.Get(1)->Record.Cells[1].BackColor, AutoColor);
         }},
        {"odfpy__headerfooter.odt",
         [](TDoc& d) {
             // The fixture's Story reads the fixture's own document, and this check works on
             // another, so the slice is taken by hand here.
             const std::vector<std::string> texts = ParTexts(d);
             EXPECT_EQ(std::vector<std::string>(texts.begin() + d.GetStoryFirstPar(stHeadersFooters),
                                                texts.begin() + d.GetStoryLastPar(stHeadersFooters) + 1),
                       (std::vector<std::string>{"Header\t1\tTest", "Footer\t1\tBottom"}));
             const TSection& section = *d.Sections.Get(0);
             EXPECT_NE(section.HeaderFooters[hfOddHeader], nullptr);
             EXPECT_NE(section.HeaderFooters[hfOddFooter], nullptr);
         }},
        {"odfdo__dormeur_notes.odt",
         [](TDoc& d) {
             Integer references = 0, endnotes = 0;
             for (Integer i = 0; i < d.Fields.Count(); ++i) {
                 // A comparison counts as 1 or 0, so the sums are the numbers of fields of each
                 // kind. A note has a reference in the text and a text of its own, which are
                 // separate fields.
                 references += d.Fields[i]->Kind == fkNoteReference;
                 endnotes += d.Fields[i]->Kind == fkNoteText && d.Fields[i]->NoteKind == nkEndnote;
             }
             EXPECT_EQ(references, 3);
             EXPECT_EQ(endnotes, 1);
             EXPECT_GT(d.StoryCounts[stFootnotes], 0);
             EXPECT_GT(d.StoryCounts[stEndnotes], 0);
         }},
        {"odfdo__lpod_styles.odt",
         [](TDoc& d) {
             // The outline numbering is the first list and numbers the
             // headings by their levels.
             ASSERT_GE(d.Lists.Count(), 1);
             const struct {
                 const char* Text;
                 Integer Level;
             } headings[] = {{"Title One", 0}, {"Title Two", 1}, {"Title Three", 2}};
             for (const auto& h : headings) {
                 SCOPED_TRACE(h.Text);
                 const Integer p = FindPar(d, h.Text);
                 ASSERT_GE(p, 0);
                 // The first list is compared by handle, which shows that the headings use the
                 // outline numbering and not some list of the body.
                 EXPECT_EQ(d.Par(p)->Format[psList], Integer(d.Lists[0]->Handle()));
                 EXPECT_EQ(d.Par(p)->Format[psListLevel], h.Level);
                 EXPECT_EQ(d.Par(p)->Format[psOutlineLevel], h.Level);
                 EXPECT_FALSE(Label(d, p).empty());
             }
             // Finding "Title One" is safe from -1 here only when the loop above has run through,
             // as its assertion would have left the function otherwise.
             EXPECT_EQ(Label(d, FindPar(d, "Title One")), "1. ");
         }},
    };
    // The format is left to detection, so these files also show that a real ODT package is
    // recognised. A file that does not load ends the test, while a failed ASSERT in a check ends
    // that check alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TDoc d{false};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(d, CorpusPath(std::string("odt/") + c.file), shown));
        c.check(d);
    }
}

}  // namespace
