// The DOCX reader: text, run and paragraph formats, styles, what it skips,
// damaged packages, and the corpus against pandoc's reading.

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/HorizontalLine.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "formats/export/Zip.h"
#include "formats/export/docx/DOCX.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "tests/formats/export/ZipTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

// Names the main document part and nothing else. MakeDocx adds a styles part without an entry for
// it here, and the tests still expect those styles to be read from word/styles.xml.
const char* const ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// Puts the body into the smallest document part. The text goes in as it is, so a caller escapes
// what XML needs escaped and adds its own section properties if a test is about them.
std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>";
}


// The styles part is left out altogether when no styles are given, which is a case of its own:
// such a document falls back to a single "Normal" style and ten-point text, as the end of the
// style sheet test checks.
std::string MakeDocx(const std::string& body, const std::string& styles = std::string()) {
    std::map<std::string, std::string> parts{{"[Content_Types].xml", ContentTypes},
                                             {"word/document.xml", Document(body)}};
    if (!styles.empty())
        parts["word/styles.xml"] =
            "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" + styles +
            "</w:styles>";
    return MakePackage("test.docx", parts);
}

// Declares the prefixes "w" and "r" alone. Test bodies also use "wp", "a", "v" and "mc" without a
// declaration and expect them to be read, so an undeclared prefix must not stop the reader.
const char* const WordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A package with a numbering part, footnotes and endnotes, and a header
// and a footer reached through the document's relationships.
std::string MakeStoriesDocx(const std::string& body, const std::string& numbering = std::string(),
                            const std::string& notes = std::string(), const std::string& header = std::string()) {
    // Lists the document, numbering and note parts. The header, the footer and the picture have no
    // entry; they are reached through the relationships below.
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "<Override PartName=\"/word/footnotes.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>"
        "<Override PartName=\"/word/endnotes.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml\"/>"
        "</Types>";
    // The targets cover the forms a relationship can take: relative to the document's folder
    // ("header1.xml"), absolute within the package ("/word/footer1.xml"), climbing out of the
    // package ("../../outside.xml"), and external ones for a link and a picture. The picture's
    // address holds a "%20" so that its decoding can be checked.
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdH\" Type=\"header\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"rIdF\" Type=\"footer\" Target=\"/word/footer1.xml\"/>"
        "<Relationship Id=\"rIdOut\" Type=\"header\" Target=\"../../outside.xml\"/>"
        "<Relationship Id=\"rIdLink\" Type=\"hyperlink\" Target=\"https://example.org/a?b=1\" "
        "TargetMode=\"External\"/>"
        "<Relationship Id=\"rIdImg\" Type=\"image\" Target=\"media/p.png\"/>"
        "<Relationship Id=\"rIdExt\" Type=\"image\" Target=\"file:///pictures/my%20picture.png\" "
        "TargetMode=\"External\"/></Relationships>";
    // Eight by four pixels. The picture test computes its scales from this size, so changing it
    // changes the expected numbers there.
    const std::vector<Byte> png = PngBytes(8, 4, [](int, int) { return 0xFF0000u; });
    // The same notes text goes into the footnotes and the endnotes part. A test can therefore give
    // footnote and endnote elements in one string, and the reader has to take from each part the
    // kind that belongs there.
    std::map<std::string, std::string> parts{
        {"[Content_Types].xml", types},
        {"word/document.xml", "<w:document " + std::string(WordNamespaces) + "><w:body>" + body + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels", rels},
        {"word/numbering.xml", "<w:numbering " + std::string(WordNamespaces) + ">" + numbering + "</w:numbering>"},
        {"word/footnotes.xml", "<w:footnotes " + std::string(WordNamespaces) + ">" + notes + "</w:footnotes>"},
        {"word/endnotes.xml", "<w:endnotes " + std::string(WordNamespaces) + ">" + notes + "</w:endnotes>"},
        {"word/header1.xml", "<w:hdr " + std::string(WordNamespaces) + ">" + header + "</w:hdr>"},
        {"word/footer1.xml", "<w:ftr " + std::string(WordNamespaces) + "><w:p><w:r><w:t>Foot</w:t></w:r></w:p></w:ftr>"},
        {"word/media/p.png", std::string(png.begin(), png.end())},
    };
    return MakePackage("stories.docx", parts);
}


// Each test gets a new document and new recorded prompts. Tests that load several packages in a
// loop make their own TDoc instead, so that nothing of one case is left for the next.
class DocxReader : public TReaderFixture {
protected:
    bool Open(const std::string& path) { return LoadFile(doc, path, prompts); }
    // The index counts stored codes of the paragraph, not bytes of its UTF-8 text: a Cyrillic
    // letter is one code although it is two bytes in the source. The format is zeroed first, so a
    // slot the document leaves alone reads as 0.
    TCharFormat FormatAt(Integer par, Integer index) const {
        TCharFormat f{};
        doc.GetCharFormatAtPos(par, index, f);
        return f;
    }
    // Turns the font index of a format into the name the file asked for. Indexes of two character
    // set variants of one font differ, so tests compare names or font ids rather than indexes.
    std::string FontName(Integer index) const { return fonts_.Entry(index).RequestedName; }

    TDoc doc{true};
    TRecordedPrompts prompts;
};

// The element and value names are found by a binary search: the first and
// last names and those beside them are found, a name only near one is not.
TEST(DocxVocabulary, NamesAreFoundByTheirNumbersAndOtherNamesAreUnknown) {
    // The unknown names are chosen to lie close to known ones: an empty name after the prefix, a
    // missing or foreign prefix, another case ("w:B"), and a known name with a letter more
    // ("w:bb", "w:zoomx"). "w:kern" and "w:kerning" are both known although one begins with the
    // other, so the comparison must cover the full length.
    const struct {
        const char* Tag;
        Integer Index;
    } elements[] = {{"w:autoHyphenation", dwAutoHyphenation}, {"w:b", dwB}, {"w:pPr", dwPPr},
                    {"w:pStyle", dwPStyle}, {"w:pageBreakBefore", dwPageBreakBefore}, {"w:zoom", dwZoom},
                    {"w:widowControl", dwWidowControl}, {"w:kern", dwKern}, {"w:kerning", dwKerning},
                    {"w:", dwUnknown}, {"b", dwUnknown}, {"w:B", dwUnknown}, {"w:bb", dwUnknown},
                    {"x:b", dwUnknown}, {"w:zoomx", dwUnknown}, {"w:a", dwUnknown}, {"wp:inline", dwUnknown}};
    for (const auto& e : elements) EXPECT_EQ(DocxWordElementIndex(e.Tag), e.Index) << e.Tag;
    // Values are matched with their case, so "Bar" is unknown while "bar" is not. An empty value
    // is unknown too, as is one that would sort behind the known names ("zz").
    const struct {
        const char* Value;
        Integer Index;
    } values[] = {{"bar", dvBar}, {"upperRoman", dvUpperRoman}, {"page", dvPage}, {"pageBottom", dvPageBottom},
                  {"none", dvNone}, {"", dvUnknown}, {"start", dvUnknown}, {"Bar", dvUnknown}, {"zz", dvUnknown}};
    for (const auto& v : values) EXPECT_EQ(DocxValueIndex(v.Value), v.Index) << v.Value;
}

// One document for the things that can stand in a paragraph: adjoining runs, special characters,
// several scripts, tracked changes, a field, a table and a paragraph wrongly nested in a run.
TEST_F(DocxReader, ParagraphsKeepTheirTextAndSpecialCharacters) {
    ASSERT_TRUE(Open(MakeDocx(
        "<w:p><w:r><w:t xml:space=\"preserve\">Hello </w:t></w:r><w:r><w:t>world</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:noBreakHyphen/><w:t>d</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr><w:t>\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD caf\xC3\xA9</w:t></w:r></w:p>"
        "<w:p><w:ins><w:r><w:t>kept</w:t></w:r></w:ins><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>x</w:t><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:r></w:p>"
        "<w:sectPr/>")));
    // Inserted text is kept and deleted text dropped. Of the field the result 7 shows and not its
    // instruction. The table gives the cell's paragraph and then an empty one for the row end. The
    // paragraph nested in a run is left out, and the text before it stays. ParTexts writes a
    // control code as "^" and its number, so the non-breaking hyphen shows as ^12.
    const std::vector<std::string> expected{"Hello world", "a\tb\nc^12d", "\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD caf\xC3\xA9",
                                            "kept7", "cell", "", "x"};
    EXPECT_EQ(ParTexts(doc), expected);
    // Cyrillic as bytes in the font's Cyrillic variant, the CJK character
    // as UTF-16, the accented letter as a byte of the font itself.
    const TMemory& codes = doc.Par(2)->Codes;
    // The three Cyrillic letters take the places 0 to 2, a blank 3, the CJK character 4, a blank
    // 5, "caf" 6 to 8, the accented letter 9 and the paragraph mark 10. The CJK character takes
    // one place, marked with ccWideChar.
    ASSERT_EQ(codes.Size(), 11);  // with the paragraph mark
    EXPECT_EQ(codes.Data()[0], 0xCF);
    EXPECT_EQ(FontName(FormatAt(2, 0)[csFont]), "Arial");
    EXPECT_EQ(qrv::FontCharsetOfIndex(FormatAt(2, 0)[csFont]), RUSSIAN_CHARSET);
    EXPECT_EQ(codes.Data()[4], ccWideChar);
    EXPECT_EQ(codes.Data()[9], 0xE9);
    EXPECT_EQ(qrv::FontCharsetOfIndex(FormatAt(2, 9)[csFont]), ANSI_CHARSET);
    // The Cyrillic and the Latin letters have different font indexes because of their character
    // sets, but the font behind both is the same.
    EXPECT_EQ(qrv::FontIdOfIndex(FormatAt(2, 9)[csFont]), qrv::FontIdOfIndex(FormatAt(2, 0)[csFont]));
}

TEST_F(DocxReader, RunsCarryTheirFormatsOverTheStyles) {
    // "Title" builds on "Base", so it brings centring and italics from there and adds bold and its
    // own size. "Loop" names itself as its base, and following the chain must still come to an
    // end.
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"22\"/></w:rPr>"
        "</w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
        "<w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:basedOn w:val=\"Base\"/>"
        "<w:rPr><w:b/><w:sz w:val=\"40\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:rPr><w:u w:val=\"double\"/></w:rPr></w:style>";
    // The second run of the first paragraph sets bold to 0, which has to win over the bold of the
    // style. The second paragraph names no style, so what its runs leave open comes from the
    // default style and the document defaults.
    ASSERT_TRUE(Open(MakeDocx(
        "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t>T</w:t></w:r>"
        "<w:r><w:rPr><w:b w:val=\"0\"/><w:rFonts w:ascii=\"Courier New\"/></w:rPr><w:t>u</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:jc w:val=\"right\"/><w:ind w:left=\"720\" w:right=\"360\" w:hanging=\"240\"/>"
        "<w:spacing w:before=\"120\" w:after=\"60\"/></w:pPr>"
        "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:sz w:val=\"30\"/></w:rPr><w:t>v</w:t></w:r>"
        "<w:r><w:rPr><w:u w:val=\"single\"/><w:color w:val=\"FF0000\"/><w:vertAlign w:val=\"superscript\"/>"
        "</w:rPr><w:t>w</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Loop\"/><w:jc w:val=\"both\"/></w:pPr><w:r><w:t>z</w:t></w:r></w:p>",
        styles)));
    ASSERT_EQ(ParTexts(doc), (std::vector<std::string>{"Tu", "vw", "z"}));

    // Bold and the size of 40 are from "Title", italics from its base and the font from the
    // document defaults. Sizes stay in the half points of the file, so 40 is twenty points.
    const TCharFormat t = FormatAt(0, 0);
    EXPECT_EQ(t[csBold], 1);
    EXPECT_EQ(t[csItalic], 1);
    EXPECT_EQ(t[csSize], 40);
    EXPECT_EQ(FontName(t[csFont]), "Arial");
    // The run's own values replace bold and the font, while the italics it doesn't mention still
    // come through from the base style.
    const TCharFormat u = FormatAt(0, 1);
    EXPECT_EQ(u[csBold], 0);
    EXPECT_EQ(u[csItalic], 1);
    EXPECT_EQ(FontName(u[csFont]), "Courier New");
    EXPECT_EQ(doc.Par(0)->Format[psAlignment], 1);

    // The character style gives the double underline (3) and the run gives the size. Italics are 0
    // because "Base" has no part in this paragraph.
    const TCharFormat v = FormatAt(1, 0);
    EXPECT_EQ(v[csUnderline], 3);
    EXPECT_EQ(v[csSize], 30);
    EXPECT_EQ(v[csItalic], 0);
    // This run has no size of its own and takes the 22 of the document defaults. Its colour FF0000
    // is stored with red in the low byte, as 0x0000FF.
    const TCharFormat w = FormatAt(1, 1);
    EXPECT_EQ(w[csUnderline], 1);
    EXPECT_EQ(w[csSize], 22);
    EXPECT_EQ(w[csColor], 0x0000FF);
    EXPECT_EQ(w[csScript], 1);
    const TParFormat& p = doc.Par(1)->Format;
    EXPECT_EQ(p[psAlignment], 2);
    EXPECT_EQ(p[psLeftIndent], 720);
    EXPECT_EQ(p[psRightIndent], 360);
    // A hanging indent is a first-line indent to the left, hence the negative sign.
    EXPECT_EQ(p[psFirstIndent], -240);
    EXPECT_EQ(p[psSpaceBefore], 120);
    EXPECT_EQ(p[psSpaceAfter], 60);
    // The paragraph's own justification survives although its style refers to itself.
    EXPECT_EQ(doc.Par(2)->Format[psAlignment], 3);
}

// Packages that hold nothing to show: without a document part, with a document element that has no
// body, and with a document part whose name leads out of the package. The last must be refused
// like the others, not looked up on the disk.
TEST_F(DocxReader, DamagedPackagesAreRefusedWithAMessage) {
    const struct {
        const char* Name;
        std::map<std::string, std::string> Parts;
    } cases[] = {
        {"no document part", {{"[Content_Types].xml", ContentTypes}}},
        {"empty document", {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", "<w:document/>"}}},
        {"part outside the package",
         {{"[Content_Types].xml",
           "<Types><Override PartName=\"/../../etc/passwd\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "</Types>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc fresh{true};
        TRecordedPrompts shown;
        // The format is passed along, so the refusal comes from reading the package as DOCX.
        EXPECT_FALSE(LoadFile(fresh, MakePackage("damaged.docx", c.Parts), shown, fiDocx));
        // An assertion, not an expectation: back() on an empty list would be undefined, so the
        // case has to end here if no message was shown.
        ASSERT_FALSE(shown.Shown.empty());
        EXPECT_NE(shown.Shown.back().find("Error opening document"), std::string::npos) << shown.Shown.back();
    }
}

// A package of ours whose document part is cut short (before its section
// properties, inside a paragraph, or with a stray end tag) opens with the
// text read up to the damage.
TEST_F(DocxReader, DamagedDocumentPartsOpenWithTheTextBeforeTheDamage) {
    // The package to be damaged is produced by the program's own writer: a small RTF text is
    // loaded and saved as DOCX. The cases below then differ from a sound package in the document
    // part alone.
    const std::string rtf = "{\\rtf1\\ansi First paragraph\\par Second paragraph\\par}";
    ASSERT_TRUE(LoadFile(doc, WriteSandboxFile("source.rtf", std::vector<Byte>(rtf.begin(), rtf.end())), prompts));
    const std::string ours = SandboxFile("ours.docx");
    // The request holds a format and a range but no path; the file to write is the one named by
    // FileName.
    doc.FileName = ours;
    TDocSavingOptions request;
    request.Format = fiDocx;
    doc.GetMainTextRange(request.Range);
    ASSERT_EQ(doc.WriteDocument(request), 0);
    // The trailing slash belongs to the prefix. It is cut off together with the folder below, so
    // that the keys of parts come out as package names such as "word/document.xml".
    const std::string unpacked = SandboxFile("ours-parts") + "/";
    std::map<std::string, std::string> parts;
    {
        const std::unique_ptr<TUnpackedZip> zip = OpenZip(ours, unpacked);
        for (Integer i = 0; i < zip->Count(); ++i) {
            // The entry's path already includes the unpacking folder, so after extraction the same
            // path is read from the disk.
            const std::string path = zip->Strings(i);
            ASSERT_TRUE(zip->ExtractFile(path, ""));
            parts[path.substr(unpacked.size())] = ReadBytes(path);
        }
    }
    const std::string document = parts["word/document.xml"];
    const std::size_t sectPr = document.find("<w:sectPr");
    ASSERT_NE(sectPr, std::string::npos);
    const std::size_t second = document.find("Second");
    ASSERT_NE(second, std::string::npos);
    // Each case cuts or alters the text of the document part at a found place. Cutting three
    // characters into "Second" must leave "Sec", which shows that text is kept up to the damage
    // itself and not just up to the last whole paragraph. The stray end tag splits nothing: the
    // word around it stays in one paragraph.
    const struct {
        const char* Name;
        std::string Part;
        std::vector<std::string> Pars;
    } cases[] = {
        {"cut before the section properties", document.substr(0, sectPr), {"First paragraph", "Second paragraph"}},
        {"cut inside a paragraph", document.substr(0, second + 3), {"First paragraph", "Sec"}},
        {"a stray end tag", document.substr(0, second) + "</w:tbl>" + document.substr(second),
         {"First paragraph", "Second paragraph"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::map<std::string, std::string> damaged = parts;
        // The copy of the parts is changed, so the sound ones are there again for the next case.
        damaged["word/document.xml"] = c.Part;
        TDoc read{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(read, MakePackage("damaged.docx", damaged), shown, fiDocx));
        std::vector<std::string> texts = ParTexts(read, false);
        // The list holds the paragraphs of all stories; the first GetStoryLastPar(stMain) + 1 are
        // the main text. Empty paragraphs at its end are then dropped, since the cases are about
        // text and not about how many marks follow it.
        texts.resize(std::size_t(read.GetStoryLastPar(stMain) + 1));
        while (!texts.empty() && texts.back().empty()) texts.pop_back();
        EXPECT_EQ(texts, c.Pars);
    }
}

// Goes by the order of doc.Fields and gives nullptr where the document has no field of that kind.
// Tests use it in both ways: to reach a field and to show that none was made.
TField* FirstField(TDoc& doc, Byte kind) {
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields.Get(i)->Kind == kind) return doc.Fields.Get(i);
    return nullptr;
}

// The program's own extended properties give the caret (kept with the
// option that keeps caret positions) and the document's writing target.
TEST_F(DocxReader, TheOwnExtendedPropertiesGiveTheCaretAndTheWritingTarget) {
    // The part with the extended properties is found by its content type, so it needs an entry
    // beside the document's.
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>";
    // The caret is given as paragraph and character, both from 0: 1 and 2 mean before the "o" of
    // "two". The three target values are expected in the same order in the TWritingTarget below.
    const std::string app =
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:zqv=\"urn:zqv\"><zqv:caretPosPar>1</zqv:caretPosPar><zqv:caretPosChar>2</zqv:caretPosChar>"
        "<zqv:wrtTargType>1</zqv:wrtTargType><zqv:wrtTarg>800</zqv:wrtTarg>"
        "<zqv:wrtTargRelTo>50</zqv:wrtTargRelTo></Properties>";
    // Options are global to the test program. The flags are replaced for this load and put back
    // before the result is asserted: a failing assertion leaves the test at once, and the changed
    // flags would then reach the tests after it.
    const Word saved = Options.LoadSave.Flags;
    Options.LoadSave.Flags = kLoadSaveKeepCaret;
    const bool read = Open(MakePackage("props.docx", {{"[Content_Types].xml", types},
                                                      {"word/document.xml", Document("<w:p><w:r><w:t>one</w:t></w:r></w:p>"
                                                                                     "<w:p><w:r><w:t>two</w:t></w:r></w:p>")},
                                                      {"docProps/app.xml", app}}));
    Options.LoadSave.Flags = saved;
    ASSERT_TRUE(read);
    EXPECT_EQ(doc.Caret.Par, 1);
    EXPECT_EQ(doc.Caret.Offset, 2);
    EXPECT_EQ(doc.WritingTarget, (TWritingTarget{1, 800, 50}));
}

// A paragraph's shading (w:pPr/w:shd, its own or its style's) lies behind
// its characters: the model holds it as their highlight, so that the white
// title of the office suite's templates stays readable on its band; a
// run's own highlight is kept.
TEST_F(DocxReader, ParagraphShadingIsTheHighlightOfItsCharacters) {
    // The style's fill 003366 is written red first; the model keeps blue in the high byte, so it
    // is expected as 0x663300.
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Band\"><w:name w:val=\"Band\"/>"
        "<w:pPr><w:shd w:val=\"clear\" w:fill=\"003366\"/></w:pPr></w:style>";
    ASSERT_TRUE(Open(MakeDocx(
        "<w:p><w:pPr><w:shd w:fill=\"E6E6E6\" w:val=\"clear\"/></w:pPr><w:r><w:t>grey</w:t></w:r>"
        "<w:r><w:rPr><w:highlight w:val=\"yellow\"/></w:rPr><w:t>own</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Band\"/></w:pPr><w:r><w:rPr><w:color w:val=\"FFFFFF\"/></w:rPr>"
        "<w:t>title</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:shd w:val=\"clear\" w:fill=\"auto\"/></w:pPr><w:r><w:t>plain</w:t></w:r></w:p>",
        styles)));
    // The first run "grey" takes the characters 0 to 3, so character 4 is the first of "own". It
    // shows yellow, its own highlight, where the rest of the paragraph shows the shading.
    EXPECT_EQ(FormatAt(0, 0)[csHighlight], 0xE6E6E6);
    EXPECT_EQ(FormatAt(0, 4)[csHighlight], 0x00FFFF);
    EXPECT_EQ(FormatAt(1, 0)[csHighlight], 0x663300);
    EXPECT_EQ(FormatAt(1, 0)[csColor], 0xFFFFFF);
    // A fill of "auto" is no colour, so the characters get no highlight from it.
    EXPECT_EQ(FormatAt(2, 0)[csHighlight], AutoColor);
}

// The table's alignment comes from w:jc, or from a floating table's
// horizontal position where it has one; the indent counts for a table at
// the left only.
TEST_F(DocxReader, TableAlignmentAndIndent) {
    struct TCase {
        const char* Props;
        Integer Alignment;
        Integer Left;
    };
    // The indent of 144 appears in a right-aligned and in a left-aligned case and counts in the
    // second alone. A position given as "right" wins over a w:jc of "left", while a position with
    // nothing but a distance leaves the alignment to w:jc. Both "end" and "right" mean 2, and
    // "start" gives 0.
    const TCase cases[] = {
        {"<w:jc w:val=\"end\"/><w:tblInd w:w=\"144\" w:type=\"dxa\"/>", 2, 0},
        {"<w:jc w:val=\"right\"/>", 2, 0},
        {"<w:jc w:val=\"center\"/>", 1, 0},
        {"<w:jc w:val=\"start\"/><w:tblInd w:w=\"144\" w:type=\"dxa\"/>", 0, 144},
        {"<w:jc w:val=\"left\"/><w:tblpPr w:tblpXSpec=\"right\"/>", 2, 0},
        {"<w:jc w:val=\"end\"/><w:tblpPr w:tblpX=\"100\"/>", 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Props);
        TDoc read(true);
        // The prompts are the fixture's own and shared by the cases; the document is new for each
        // one.
        ASSERT_TRUE(LoadFile(read, MakeDocx(std::string("<w:tbl><w:tblPr>") + c.Props +
                                            "</w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/></w:tblGrid>"
                                            "<w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>"),
                             prompts));
        ASSERT_EQ(read.TableRows.Count(), 1);
        EXPECT_EQ(read.TableRows.Get(0)->Record.Alignment, c.Alignment);
        EXPECT_EQ(read.TableRows.Get(0)->Record.Left, c.Left);
    }
}

// A table with most of what a cell can carry. The first row has two cells, the second of them over
// two grid columns; the second row has three, one of them an empty element. A table nested in a
// cell has to give its text to that cell without adding rows to the document.
TEST_F(DocxReader, TablesBecomeRowsOfCells) {
    ASSERT_TRUE(Open(MakeDocx(
        "<w:p><w:r><w:t>before</w:t></w:r></w:p>"
        "<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/>"
        "<w:insideV w:val=\"double\" w:sz=\"4\"/></w:tblBorders><w:tblInd w:w=\"144\" w:type=\"dxa\"/></w:tblPr>"
        "<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
        "<w:tr><w:trPr><w:trHeight w:val=\"400\" w:hRule=\"exact\"/><w:tblHeader/></w:trPr>"
        "<w:tc><w:tcPr><w:vMerge w:val=\"restart\"/><w:shd w:val=\"clear\" w:fill=\"00FF00\"/></w:tcPr>"
        "<w:p><w:r><w:t>a1</w:t></w:r></w:p><w:p><w:r><w:t>a1b</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>b1</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc><w:tc/><w:tc><w:p><w:r><w:t>c2</w:t></w:r></w:p></w:tc></w:tr>"
        "</w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>")));
    // The shared check looks at the paragraphs, their cells and the text of the nested table. What
    // follows here looks at the row records.
    ExpectTwoRowTableWithNestedCell(doc);
    ASSERT_EQ(doc.TableRows.Count(), 2);
    const TRowRecord& first = doc.TableRows.Get(0)->Record;
    // A cell that spans two grid columns is one cell, so this row counts two where the grid has
    // three columns.
    EXPECT_EQ(first.CellCount, 2);
    EXPECT_EQ(first.Left, 144);
    // Right edges add up from the table's indent: 144 + 1000 = 1144 for the first cell, and 1144 +
    // 2000 + 3000 = 6144 for the one that spans two columns.
    EXPECT_EQ(first.Cells[0].Right, 1144);
    EXPECT_EQ(first.Cells[1].Right, 6144);
    EXPECT_TRUE(first.Cells[0].MergeFirst && first.Cells[0].Merged);
    EXPECT_EQ(first.Cells[0].BackColor, 0x00FF00);
    EXPECT_EQ(first.Cells[1].VerticalAlignment, 1);
    // The sign carries the height rule: an exact height of 400 is stored as a negative number.
    EXPECT_EQ(first.Height, -400);
    EXPECT_TRUE(first.HeaderRow);
    EXPECT_EQ(first.Borders[tbTop].Style, 1);
    // Border sizes are eighths of a point, so 8 is one point or 20 twips.
    EXPECT_EQ(first.Borders[tbTop].Width, 20);
    EXPECT_EQ(first.Borders[tbTop].Color, 0x0000FF);
    EXPECT_EQ(first.Borders[tbInsideVertical].Style, 3);
    const TRowRecord& second = doc.TableRows.Get(1)->Record;
    // The empty cell element counts as a cell. Without it the text "c2" would move to the second
    // column and the last edge would be wrong.
    EXPECT_EQ(second.CellCount, 3);
    // A w:vMerge without a value continues the merge that "restart" began in the row above:
    // merged, but not its first cell.
    EXPECT_TRUE(second.Cells[0].Merged && !second.Cells[0].MergeFirst);
    EXPECT_EQ(second.Cells[2].Right, 144 + 6000);
}

// A cell's margins are its own only on the sides it gives; a negative
// width, which earlier versions wrote for a side the cell left open, leaves
// that side to the table.
TEST_F(DocxReader, ACellTakesOnlyTheMarginsItGives) {
    // The table gives a top margin of 30 to its cells. The first cell gives four sides, three of
    // them with the smallest 32-bit number; the second cell gives its bottom alone.
    ASSERT_TRUE(Open(MakeDocx(
        "<w:tbl><w:tblPr><w:tblCellMar><w:top w:w=\"30\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
        "<w:tr><w:tc><w:tcPr><w:tcMar><w:top w:w=\"-2147483648\" w:type=\"dxa\"/><w:left w:w=\"0\" w:type=\"dxa\"/>"
        "<w:bottom w:w=\"-2147483648\" w:type=\"dxa\"/><w:right w:w=\"-2147483648\" w:type=\"dxa\"/></w:tcMar></w:tcPr>"
        "<w:p><w:r><w:t>Item</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:tcPr><w:tcMar><w:bottom w:w=\"80\" w:type=\"dxa\"/></w:tcMar></w:tcPr><w:p/></w:tc></w:tr></w:tbl><w:p/>")));
    ASSERT_EQ(doc.TableRows.Count(), 1);
    const TRowRecord& row = doc.TableRows.Get(0)->Record;
    const Integer* first = row.Cells[0].Margins;
    const Integer* second = row.Cells[1].Margins;
    // A margin of 0 is a value of its own and must not be mixed up with a side that was left open.
    EXPECT_EQ(first[tbLeft], 0);
    for (const int side : {tbTop, tbRight, tbBottom}) EXPECT_EQ(first[side], UndefinedAttr) << side;
    // The padding is the cell's margin where it has one and otherwise the table's. The first
    // cell's top was negative and so open, and the table's 30 shows through.
    EXPECT_EQ(row.CellPadding(row.Cells[0], tbTop), 30);
    EXPECT_EQ(second[tbBottom], 80);
    for (const int side : {tbLeft, tbTop, tbRight}) EXPECT_EQ(second[side], UndefinedAttr) << side;
}

// Without a grid there are no column widths to add up. The table is then as wide as the text, a
// preferred width of 5000, and its columns get equal provisional widths.
TEST_F(DocxReader, TableWithoutGridIsFullWidth) {
    ASSERT_TRUE(Open(MakeDocx("<w:tbl><w:tr><w:tc><w:p/></w:tc><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p/>"
                              "</w:tc></w:tr></w:tbl>")));
    ASSERT_EQ(doc.TableRows.Count(), 1);
    const TRowRecord& row = doc.TableRows.Get(0)->Record;
    EXPECT_EQ(row.PreferredWidth, 5000);
    // Each grid column counts 180. The first cell ends at 180, and the second spans two columns
    // and ends at 180 + 2 * 180 = 540.
    EXPECT_EQ(row.Cells[0].Right, 180);
    EXPECT_EQ(row.Cells[1].Right, 540);
}

// The properties of the first section stand in its last paragraph, those of the last section at
// the end of the body. The test follows both into the section list and then the text of each
// story: main text, footnotes, endnotes, headers and footers.
TEST_F(DocxReader, SectionsHeadersFootersAndNotes) {
    ASSERT_TRUE(Open(MakeStoriesDocx(
        "<w:p><w:r><w:t>one</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r><w:r><w:t>two</w:t></w:r>"
        "<w:r><w:endnoteReference w:id=\"2\" w:customMarkFollows=\"1\"/><w:t>*</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
        "<w:pgMar w:top=\"-1440\" w:left=\"1000\" w:right=\"1100\" w:bottom=\"900\" w:header=\"500\"/>"
        "<w:cols w:num=\"2\" w:space=\"360\" w:sep=\"1\"/><w:headerReference w:type=\"default\" r:id=\"rIdH\"/>"
        "<w:headerReference w:type=\"first\" r:id=\"rIdOut\"/><w:titlePg/></w:sectPr></w:pPr>"
        "<w:r><w:t>end of one</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>last</w:t></w:r></w:p>"
        "<w:sectPr><w:footerReference w:type=\"even\" r:id=\"rIdF\"/><w:type w:val=\"nextColumn\"/>"
        "<w:pgNumType w:start=\"5\" w:fmt=\"upperRoman\"/></w:sectPr>",
        std::string(),
        "<w:footnote w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> Note</w:t></w:r></w:p>"
        "</w:footnote><w:endnote w:id=\"2\"></w:endnote>",
        "<w:p><w:r><w:t>Head</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r></w:p>")));
    ASSERT_EQ(doc.Sections.Count(), 2);
    const TSection& one = *doc.Sections.Get(0);
    EXPECT_EQ(one.PageParams.PageWidth, 16838);
    EXPECT_EQ(one.PageParams.Landscape, 1);
    // The file has -1440; the section keeps the distance without its sign.
    EXPECT_EQ(one.PageParams.TopMargin, 1440);
    EXPECT_EQ(one.PageParams.LeftMargin, 1000);
    EXPECT_EQ(one.PageParams.HeaderDistance, 500);
    EXPECT_EQ(one.PageParams.DifferentFirstPage, 1);
    EXPECT_EQ(one.Format.ColumnCount, 2);
    EXPECT_EQ(one.Format.ColumnSpacing, 360);
    EXPECT_EQ(one.Format.LineBetween, 1);
    EXPECT_EQ(one.Format.BreakKind, sbNewPage);  // a column break kind starts a new page
    // The reference by "rIdH" leads to a header part within the package and gives a header.
    EXPECT_NE(one.HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(one.HeaderFooters[hfFirstHeader], nullptr);  // its part lies outside the package
    const TSection& two = *doc.Sections.Get(1);
    EXPECT_NE(two.HeaderFooters[hfEvenFooter], nullptr);
    EXPECT_EQ(two.PageNumberStart, 5);
    EXPECT_EQ(two.PageNumberFormat, pnUpperRoman);
    // Paragraph 1 carried the section properties, so it ends with a section break in place of a
    // plain paragraph mark.
    EXPECT_EQ(ParEnd(doc, 1).first, ccSectionBreak);

    // All stories share one list of paragraphs, and the first and last paragraph numbers of a
    // story cut its part out of it. The last number is inclusive, hence the + 1 in each of these
    // slices.
    const std::vector<std::string> texts = ParTexts(doc);
    const std::vector<std::string> main(texts.begin(), texts.begin() + doc.GetStoryLastPar(stMain) + 1);
    // The footnote reference is one character, shown as ^16. The endnote reference has a custom
    // mark, so no such character is stored and the "*" typed in the file stands for it.
    EXPECT_EQ(main, (std::vector<std::string>{"one^16two*", "end of one", "last"}));
    const std::vector<std::string> notes(texts.begin() + doc.GetStoryFirstPar(stFootnotes),
                                         texts.begin() + doc.GetStoryLastPar(stFootnotes) + 1);
    // One note and not two: the note of type "separator" describes the line above the notes and
    // adds no text to the story. The ^16 is the number at the start of the note itself.
    EXPECT_EQ(notes, (std::vector<std::string>{"^16 Note"}));
    const std::vector<std::string> endnotes(texts.begin() + doc.GetStoryFirstPar(stEndnotes),
                                            texts.begin() + doc.GetStoryLastPar(stEndnotes) + 1);
    EXPECT_EQ(endnotes, (std::vector<std::string>{" "}));  // an empty note holds a blank
    const std::vector<std::string> headers(texts.begin() + doc.GetStoryFirstPar(stHeadersFooters),
                                           texts.begin() + doc.GetStoryLastPar(stHeadersFooters) + 1);
    // The first section's header and the second section's footer stand in one story, in the order
    // of their sections.
    EXPECT_EQ(headers, (std::vector<std::string>{"Head\n", "Foot"}));  // a page break in a header is a line break

    // The first reference is the footnote's. It is numbered by the program, because it came
    // without a custom mark.
    TField* reference = FirstField(doc, fkNoteReference);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->Flags & ffAutoNumbered);
    ASSERT_NE(reference->Note, nullptr);
    // A reference and its note point at each other; code that moves or deletes one of them depends
    // on finding the other.
    EXPECT_EQ(reference->Note->Reference, reference);
}

// A list is found in two steps: the paragraph names a number, and the number names an abstract
// definition with the levels. The test goes through both and through an override, a level beyond
// the last and a number that doesn't exist.
TEST_F(DocxReader, NumberingGivesListsAndLevels) {
    ASSERT_TRUE(Open(MakeStoriesDocx(
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"7\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"12\"/><w:numId w:val=\"7\"/></w:numPr><w:ind w:left=\"99\"/></w:pPr></w:p>"
        "<w:p><w:pPr><w:numPr><w:numId w:val=\"99\"/></w:numPr></w:pPr></w:p>",
        "<w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"-\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"4\"/><w:numFmt w:val=\"lowerRoman\"/>"
        "<w:lvlText w:val=\"%1.%2.%3)\"/><w:suff w:val=\"space\"/><w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr>"
        "</w:lvl></w:abstractNum>"
        "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/><w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\">"
        "<w:numFmt w:val=\"upperLetter\"/></w:lvl></w:lvlOverride></w:num>")));
    // One w:num gives one list. The abstract definition adds none of its own, and the unknown
    // number 99 creates none.
    ASSERT_EQ(doc.Lists.Count(), 1);
    const TAutoList& list = *doc.Lists.Get(0);
    // The id is the 7 of the w:num, not the 3 of the abstract definition behind it.
    EXPECT_EQ(list.ListId, 7);
    // The abstract definition has a bullet at this level; the override of the w:num replaces it
    // with letters.
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfUpperLetter);
    EXPECT_EQ(list.Levels[1].NumberFormat, lnfLowerRoman);
    EXPECT_EQ(list.Levels[1].Start, 4);
    EXPECT_EQ(list.Levels[1].Follower, lfSpace);
    // In the level text the numbers stand for levels, counted from 0, and the rest are characters.
    // "%1" becomes 0 and "%2" becomes 1. "%3" names a level deeper than this one, and it is held
    // at the level itself, so 1 comes a second time.
    EXPECT_EQ(list.Levels[1].LevelText, (WideString{0, u'.', 1, u'.', 1, u')'}));
    // The paragraph refers to its list by handle, not by a place in doc.Lists.
    EXPECT_EQ(doc.Par(0)->Format[psList], Integer(list.Handle()));
    EXPECT_EQ(doc.Par(0)->Format[psListLevel], 1);
    // The level's indents fill what the paragraph leaves open.
    EXPECT_EQ(doc.Par(0)->Format[psLeftIndent], 1440);
    EXPECT_EQ(doc.Par(0)->Format[psFirstIndent], -360);
    // Level 12 is held at 8, the last of nine levels.
    EXPECT_EQ(doc.Par(1)->Format[psListLevel], 8);
    // The paragraph's own left indent stays; a level's indents don't replace what the paragraph
    // gives.
    EXPECT_EQ(doc.Par(1)->Format[psLeftIndent], 99);
    EXPECT_EQ(doc.Par(2)->Format[psList], 0);  // an unknown list number
}

// Fields come in two forms, as w:fldSimple and as runs between begin, separate and end marks, and
// a hyperlink element becomes a field as well. The test covers both forms with and without a
// result, an instruction the program doesn't know, and two bookmarks of one name.
TEST_F(DocxReader, FieldsHyperlinksAndBookmarks) {
    ASSERT_TRUE(Open(MakeStoriesDocx(
        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"here\"/><w:r><w:t>a</w:t></w:r><w:bookmarkEnd w:id=\"1\"/>"
        "<w:bookmarkStart w:id=\"2\" w:name=\"here\"/><w:bookmarkEnd w:id=\"2\"/>"
        "<w:hyperlink r:id=\"rIdLink\" w:tooltip=\"tip\"><w:r><w:t>link</w:t></w:r></w:hyperlink>"
        "<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>3</w:t></w:r></w:fldSimple>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>NOSUCHFIELD</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>kept</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        // Macro buttons stored without a result show their display text.
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>MACROBUTTON NoMacro [Name]</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:fldSimple w:instr=\" MACROBUTTON NoMacro [Date] \"/></w:p>")));
    // The pieces are "a", the link's text, the 3 of the page count, a blank for PAGE, which has no
    // result, and "kept", the result of the unknown field.
    EXPECT_EQ(ParTexts(doc)[0], "alink3 kept");  // a field without result shows a blank
    EXPECT_EQ(ParTexts(doc)[1], "[Name][Date]");
    Integer bookmarks = 0;
    std::vector<Byte> types;
    WideString hyperlink;
    // Bookmarks and fields share one list and differ by their kind. Gathering the types of the
    // true fields in order shows in the same pass that the unknown instruction left no field
    // behind.
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* f = doc.Fields.Get(i);
        if (f->Kind == fkBookmark) ++bookmarks;
        if (f->Kind != fkField) continue;
        types.push_back(f->FieldType);
        if (f->FieldType == ftHYPERLINK) hyperlink = f->Instruction;
    }
    EXPECT_EQ(bookmarks, 1);  // the second "here" is ignored
    // The four known instructions and the hyperlink in the order of the text. The unknown one is
    // absent, although its result was kept as plain text.
    EXPECT_EQ(types, (std::vector<Byte>{ftHYPERLINK, ftNUMPAGES, ftPAGE, 51, 51}));  // 51: MACROBUTTON
    // The address comes from the relationship and the tooltip from the element. Both are written
    // into an instruction with "\o" before the tooltip, just as a field in the text would give
    // them.
    EXPECT_EQ(qrv::FromWide(hyperlink, CP_UTF8), "HYPERLINK \"https://example.org/a?b=1\" \\o \"tip\"");
}

// A run with one picture, one inch wide and a quarter of an inch high. The extra text is put
// inside the opening tag, before its ">". It may hold attributes alone, or end the tag itself and
// go on with child elements, in which case it must stop before the last ">".
std::string Drawing(const std::string& frame, const std::string& extra, const std::string& id) {
    return "<w:r><w:drawing><wp:" + frame + extra + "><wp:extent cx=\"914400\" cy=\"228600\"/>"
           "<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"" + id +
           "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:" + frame + "></w:drawing></w:r>";
}

// Pictures in the line, floating, linked from outside and in the older VML form, with a text box
// between them. The alternate content has an empty choice, so its fallback is what gives the text
// box.
TEST_F(DocxReader, PicturesInlineFloatingLinkedAndTextBoxes) {
    ASSERT_TRUE(Open(MakeStoriesDocx(
        "<w:p><w:r><w:t>a</w:t></w:r>" + Drawing("inline", "", "rIdImg") + "<w:r><w:t>b</w:t></w:r>" +
        Drawing("anchor", " behindDoc=\"1\" distL=\"635\"><wp:positionH relativeFrom=\"page\"><wp:align>center</wp:align>"
                "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>63500</wp:posOffset></wp:positionV>"
                "<wp:wrapTight wrapText=\"left\"/", "rIdImg") +
        "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:link=\"rIdExt\"/>"
        "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
        "<w:r><w:t>c</w:t><mc:AlternateContent><mc:Choice/><mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>"
        "<w:p><w:r><w:t>box1</w:t></w:r></w:p><w:p><w:r><w:t>box2</w:t></w:r></w:p></w:txbxContent></v:textbox>"
        "</v:shape></w:pict></mc:Fallback></mc:AlternateContent><w:t>d</w:t></w:r></w:p>"
        "<w:p><w:r><w:pict><v:shape style=\"width:0.1in;height:3pt\"><v:imagedata r:id=\"rIdImg\"/></v:shape></w:pict>"
        "</w:r></w:p>")));
    // The inline picture takes a place between "a" and "b" which the texts don't show; the blank
    // before "c" is the linked picture's field without a result. The VML box is not placed
    // absolutely, so its two paragraphs flow in: the first joins the text before it, and "d"
    // starts a new paragraph.
    EXPECT_EQ(ParTexts(doc), (std::vector<std::string>{"ab cbox1", "box2", "d", ""}));
    EXPECT_EQ(doc.Par(0)->Codes.Data()[1], ccShape);  // the inline picture between a and b
    EXPECT_EQ(doc.Par(3)->Codes.Data()[0], ccShape);
    ASSERT_EQ(doc.Shapes.Count(), 3);
    const TShapeProps& inlined = *doc.Shapes[0]->Props;
    // A pixel counts 15 twips, so the eight pixels are 120.
    EXPECT_EQ(inlined.Width, 8 * 15);
    EXPECT_EQ(inlined.ScaleX, 1000);  // one inch for 120 twips, limited
    // The height of a quarter inch is 360 twips. Four pixels are 60 twips, so the scale is 600 per
    // cent; the width would need 1200 and stops at 1000.
    EXPECT_EQ(inlined.ScaleY, 600);
    const TShapeProps& floating = *doc.Shapes[1]->Props;
    EXPECT_EQ(floating.WrapType, wtTight);
    EXPECT_EQ(floating.WrapSide, wsLeft);
    // The horizontal place is an alignment (2, centred) relative to the page. The vertical one is
    // an offset relative to the paragraph.
    EXPECT_EQ(floating.GetProp(spPosH), 2);
    EXPECT_EQ(floating.GetProp(spPosRelH), 1);
    EXPECT_EQ(floating.GetProp(spPosRelV), 2);
    EXPECT_EQ(floating.GetProp(spBehindDocument), 1);
    // This distance stays in the unit of the file, where 635 is one twip; the rectangle below is
    // in twips.
    EXPECT_EQ(floating.GetProp(spWrapDistLeft), 635);
    // An aligned picture has no horizontal offset, so left is 0. The offset of 63500 gives a top
    // of 63500 / 635 = 100, and the height of 360 puts the bottom at 460.
    EXPECT_EQ(floating.PositionRect.left, 0);
    EXPECT_EQ(floating.PositionRect.top, 100);
    EXPECT_EQ(floating.PositionRect.bottom, 460);
    TField* anchor = FirstField(doc, fkShapeAnchor);
    ASSERT_NE(anchor, nullptr);
    // A floating picture isn't a character of the text. A field of its own kind marks the anchor
    // and holds the shape's handle.
    EXPECT_EQ(anchor->AnchoredShape, doc.Shapes[1]->Handle());
    TField* linked = FirstField(doc, fkField);
    ASSERT_NE(linked, nullptr);
    // The linked picture becomes a field with its address, and the "%20" of the relationship is a
    // blank again.
    EXPECT_EQ(qrv::FromWide(linked->Instruction, CP_UTF8), "INCLUDEPICTURE \"file:///pictures/my picture.png\"");
    // 0.1 inch is 144 twips against the picture's 120, which gives 120 per cent. Three points are
    // 60 twips, exactly the height of four pixels.
    EXPECT_EQ(doc.Shapes[2]->Props->ScaleX, 120);
    EXPECT_EQ(doc.Shapes[2]->Props->ScaleY, 100);
}

// A package with styles, numbering and theme parts named by their content
// types.
std::string MakeStyledDocx(const std::string& body, const std::string& styles, const std::string& numbering = "",
                           const std::string& themeElements = "") {
    // The styles, numbering and theme parts are present in each such package, with empty content
    // where a test gives none. An empty part must read like none at all.
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "<Override PartName=\"/word/theme/theme1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/></Types>";
    return MakePackage(
        "styled.docx",
        {{"[Content_Types].xml", types},
         {"word/document.xml", "<w:document " + std::string(WordNamespaces) + "><w:body>" + body + "</w:body></w:document>"},
         {"word/styles.xml", "<w:styles " + std::string(WordNamespaces) + ">" + styles + "</w:styles>"},
         {"word/numbering.xml", "<w:numbering " + std::string(WordNamespaces) + ">" + numbering + "</w:numbering>"},
         {"word/theme/theme1.xml",
          "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>" +
              themeElements + "</a:themeElements></a:theme>"}});
}

// A paragraph with one run. The style is given by its id, not by its name, and an empty one leaves
// the paragraph without a style. Further properties go in as XML after it.
std::string Par(const std::string& style, const std::string& text, const std::string& props = "") {
    const std::string styleProp = style.empty() ? "" : "<w:pStyle w:val=\"" + style + "\"/>";
    return "<w:p><w:pPr>" + styleProp + props + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// A DrawingML shape ("wps:wsp") with the given text-box paragraphs.
std::string DrawingTextBox(const std::string& pars) {
    // The anchor makes it a floating shape, and the extent of 914400 by 228600 is one inch by a
    // quarter inch. It stands within a run, so the caller supplies the run around it.
    return "<w:drawing><wp:anchor><wp:extent cx=\"914400\" cy=\"228600\"/><a:graphic><a:graphicData><wps:wsp>"
           "<wps:spPr/><wps:txbx><w:txbxContent>" + pars + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData>"
           "</a:graphic></wp:anchor></w:drawing>";
}

// One paragraph with one run and no properties, for the content of text boxes, cells and notes.
std::string BoxPar(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// The paragraphs of each text-box story of the document's shapes, in the
// order of the shapes.
std::vector<std::vector<std::string>> TextBoxTexts(const TDoc& doc) {
    // A span names its first and last paragraph, both inclusive, so the end of the copied range is
    // last + 1.
    const std::vector<std::string> texts = ParTexts(doc);
    std::vector<std::vector<std::string>> boxes;
    for (const auto& [first, last] : TextBoxSpans(doc)) boxes.emplace_back(texts.begin() + first, texts.begin() + last + 1);
    return boxes;
}

// Text boxes of DrawingML and VML shapes of every kind, alone, as the
// choice or fallback of alternate content, grouped and nested. A floating
// one of the main text keeps its box: a shape holding its paragraphs as
// its text story (a text box within it, and its tables, flow into that
// text); the others' paragraphs flow into the text at the anchor. Each is
// read once.
TEST_F(DocxReader, TextBoxesKeepTheirBoxOrFlowIntoTheText) {
    // An opened VML rectangle with an absolute position; the case that uses it adds the paragraphs
    // and closes the tags.
    const std::string absolute = "<w:pict><v:rect style=\"position:absolute;margin-left:36pt;margin-top:18pt;width:144pt;"
                                 "height:36pt\"><v:textbox inset=\"9pt,,0\"><w:txbxContent>";
    // Each run stands between "a" and "b" of one paragraph. A shape that keeps its box leaves "ab"
    // and has its paragraphs under Boxes. One that flows leaves no shape: its first paragraph
    // joins the "a" and the "b" starts a new one, so two grouped boxes give "aone", "two" and "b".
    // The defaults of no shapes and no boxes describe this second kind.
    const struct {
        const char* Name;
        std::string Run;
        std::vector<std::string> Texts;
        Integer Shapes = 0;
        std::vector<std::vector<std::string>> Boxes;
    } cases[] = {
        {"a drawing shape without alternate content", DrawingTextBox(BoxPar("in box")), {"ab"}, 1, {{"in box"}}},
        {"a choice without fallback",
         "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + DrawingTextBox(BoxPar("p1") + BoxPar("p2")) +
             "</mc:Choice></mc:AlternateContent>",
         {"ab"}, 1, {{"p1", "p2"}}},
        {"the choice, the VML fallback left",
         "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + DrawingTextBox(BoxPar("choice")) +
             "</mc:Choice><mc:Fallback><w:pict><v:rect><v:textbox><w:txbxContent>" + BoxPar("fallback") +
             "</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent>",
         {"ab"}, 1, {{"choice"}}},
        {"a VML rectangle placed absolutely", absolute + BoxPar("vml") + "</w:txbxContent></v:textbox></v:rect></w:pict>",
         {"ab"}, 1, {{"vml"}}},
        {"a VML rounded rectangle in a run",
         "<w:pict><v:roundrect><v:textbox><w:txbxContent>" + BoxPar("round") +
             "</w:txbxContent></v:textbox></v:roundrect></w:pict>",
         {"around", "b"}},
        {"a group of two drawing shapes",
         "<w:drawing><wp:anchor><a:graphic><a:graphicData><wpg:wgp><wps:wsp><wps:txbx><w:txbxContent>" + BoxPar("one") +
             "</w:txbxContent></wps:txbx></wps:wsp><wps:wsp><wps:txbx><w:txbxContent>" + BoxPar("two") +
             "</w:txbxContent></wps:txbx></wps:wsp></wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing>",
         {"aone", "two", "b"}},
        {"a VML group",
         "<w:pict><v:group><v:shape><v:textbox><w:txbxContent>" + BoxPar("g1") +
             "</w:txbxContent></v:textbox></v:shape><v:oval><v:textbox><w:txbxContent>" + BoxPar("g2") +
             "</w:txbxContent></v:textbox></v:oval></v:group></w:pict>",
         {"ag1", "g2", "b"}},
        {"a text box inside a text box",
         DrawingTextBox("<w:p><w:r><w:t>out</w:t>" + DrawingTextBox(BoxPar("in")) + "<w:t>er</w:t></w:r></w:p>"),
         {"ab"}, 1, {{"outin", "er"}}},
        {"a table in a text box", DrawingTextBox("<w:tbl><w:tr><w:tc>" + BoxPar("cell") + "</w:tc></w:tr></w:tbl>"),
         {"ab"}, 1, {{"cell"}}},
        {"a shape without text", "<w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:spPr/></wps:wsp>"
                                 "</a:graphicData></a:graphic></wp:anchor></w:drawing>",
         {"ab"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc read{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(read, MakeDocx("<w:p><w:r><w:t>a</w:t>" + c.Run + "<w:t>b</w:t></w:r></w:p>"), shown));
        // The main text comes first in the list. What follows it, such as the text of the boxes,
        // is cut off here and compared on its own below; one empty paragraph at the end is not
        // counted.
        std::vector<std::string> texts = ParTexts(read);
        texts.resize(std::min<std::size_t>(texts.size(), read.GetStoryLastPar(stMain) + 1));
        if (!texts.empty() && texts.back().empty()) texts.pop_back();
        EXPECT_EQ(texts, c.Texts);
        EXPECT_EQ(read.Shapes.Count(), c.Shapes);
        EXPECT_EQ(TextBoxTexts(read), c.Boxes);
        // Holds for the table in a text box too: its text is there, but as plain paragraphs
        // without a row.
        EXPECT_EQ(read.TableRows.Count(), 0);
    }
}

// A text box proper ("txBox") is shape type 202 and keeps its inner
// margins: DrawingML's in EMU, VML's "inset" as lengths (a blank one keeps
// its default); the box floats where its anchor places it.
TEST_F(DocxReader, ATextBoxKeepsItsTypeMarginsAndPlace) {
    TDoc read{true};
    TRecordedPrompts shown;
    // Position and size are in EMU, 635 to the twip: 1270000 is 2000 twips and 635000 is 1000. The
    // body properties give the left and top margins and leave the other two to their defaults.
    const std::string drawing =
        "<w:drawing><wp:anchor><wp:positionH relativeFrom=\"page\"><wp:posOffset>1270000</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:posOffset>635000</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic><a:graphicData><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr/>"
        "<wps:txbx><w:txbxContent>" + BoxPar("boxed") + "</w:txbxContent></wps:txbx>"
        "<wps:bodyPr lIns=\"0\" tIns=\"12700\"/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
    // The same things in VML, with lengths in points. The inset lists left, top and right; the top
    // is blank and the bottom isn't given.
    const std::string vml = "<w:pict><v:rect style=\"position:absolute;margin-left:36pt;margin-top:18pt;width:144pt;"
                            "height:36pt\"><v:textbox inset=\"9pt,,0\"><w:txbxContent>" + BoxPar("vml") +
                            "</w:txbxContent></v:textbox></v:rect></w:pict>";
    ASSERT_TRUE(LoadFile(read, MakeDocx("<w:p><w:r><w:t>a</w:t>" + drawing + vml + "</w:r></w:p>"), shown));
    ASSERT_EQ(read.Shapes.Count(), 2);
    const TShapeProps& box = *read.Shapes[0]->Props;
    // The "txBox" mark makes it a text box proper. The VML rectangle below has no such mark and
    // stays a rectangle that happens to hold text.
    EXPECT_EQ(box.GetProp(spShapeType), TextBoxShapeType);
    // A given margin of 0 is kept as 0. The right and bottom margins were not given and show the
    // defaults of 91440 and 45720.
    EXPECT_EQ(box.GetProp(spTextLeft), 0);
    EXPECT_EQ(box.GetProp(spTextTop), 12700);
    EXPECT_EQ(box.GetProp(spTextRight), 91440);
    EXPECT_EQ(box.GetProp(spTextBottom), 45720);
    EXPECT_EQ(box.PositionRect.left, 2000);
    EXPECT_EQ(box.PositionRect.top, 1000);
    // 914400 EMU are 1440 twips, so the right edge is 2000 + 1440; 457200 are 720, which gives a
    // bottom of 1000 + 720.
    EXPECT_EQ(box.PositionRect.right, 3440);
    EXPECT_EQ(box.PositionRect.bottom, 1720);
    EXPECT_NE(box.WrapType, wtInline);
    const TShapeProps& rect = *read.Shapes[1]->Props;
    EXPECT_EQ(rect.GetProp(spShapeType), RectangleShapeType);
    // A point is 12700 EMU, so margins written in points end up in the same unit as those of the
    // drawing shape.
    EXPECT_EQ(rect.GetProp(spTextLeft), 9 * 12700);
    EXPECT_EQ(rect.GetProp(spTextTop), 45720);
    EXPECT_EQ(rect.GetProp(spTextRight), 0);
    // 36 points of left margin are 720 twips.
    EXPECT_EQ(rect.PositionRect.left, 720);
    EXPECT_EQ(TextBoxTexts(read), (std::vector<std::vector<std::string>>{{"boxed"}, {"vml"}}));
}

// A text box in a header, a footnote or inline lets its text flow into the
// text it stands in.
TEST_F(DocxReader, TextBoxesOfNotesFlowIntoTheirText) {
    // The drawing is the same one that keeps its box in the main text. What differs is the story
    // it stands in.
    ASSERT_TRUE(Open(MakeStoriesDocx("<w:p><w:r><w:t>a</w:t><w:footnoteReference w:id=\"1\"/></w:r></w:p>", "",
                                     "<w:footnote w:id=\"1\"><w:p><w:r><w:t>n</w:t>" + DrawingTextBox(BoxPar("noted")) +
                                         "</w:r></w:p></w:footnote>")));
    EXPECT_TRUE(TextBoxTexts(doc).empty());
    bool flowed = false;
    // The "n" before the anchor and the box's "noted" run together to "nnoted", which shows that
    // the text flowed in at the anchor and not at the end of the note.
    for (const std::string& text : ParTexts(doc)) flowed |= text.find("nnoted") != std::string::npos;
    EXPECT_TRUE(flowed);
}

// A note whose reference stands in a text box keeps its table as a table;
// the text box's own table became paragraphs.
TEST_F(DocxReader, ANoteReferencedInATextBoxKeepsItsTable) {
    // The note is read while its reference stands in a text box, where tables are turned into
    // paragraphs. The flattening belongs to the box's own content and must not carry over to the
    // note.
    ASSERT_TRUE(Open(MakeStoriesDocx(
        "<w:p><w:r><w:t>a</w:t>" +
            DrawingTextBox("<w:p><w:r><w:t>box</w:t><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
                           "<w:tbl><w:tr><w:tc>" + BoxPar("flat") + "</w:tc></w:tr></w:tbl>") +
            "</w:r></w:p>",
        "", "<w:footnote w:id=\"1\"><w:tbl><w:tr><w:tc>" + BoxPar("in note") + "</w:tc></w:tr></w:tbl></w:footnote>")));
    // The one row is the note's. The table in the text box left no row behind.
    ASSERT_EQ(doc.TableRows.Count(), 1);
    EXPECT_EQ(doc.StoryCounts[stFootnotes] > 0, true);
    const std::vector<std::string> texts = ParTexts(doc);
    EXPECT_EQ(TextBoxTexts(doc), (std::vector<std::vector<std::string>>{{"box^16", "flat"}}));
    bool noteCell = false;
    // Looks behind the main text for the paragraph of the note and asks for a table level of 1, so
    // text that arrived without its cell would not pass.
    for (Integer i = doc.GetStoryLastPar(stMain) + 1; i < doc.ParCount(); ++i)
        noteCell |= texts[std::size_t(i)].find("in note") != std::string::npos && doc.Par(i)->Format[psTableLevel] == 1;
    EXPECT_TRUE(noteCell);
}

// The dark and light colours are system colours, for which the value in "lastClr" is what counts.
// The scheme has two accents, so a reference to a ninth one finds nothing.
const char* const ThemeColors =
    "<a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:accent1><a:srgbClr val=\"5B9BD5\"/></a:accent1>"
    "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2></a:clrScheme>";

// A colour 0x00BBGGRR of six hexadecimal digits, red first.
Integer Rgb(unsigned value) { return Integer(((value & 0xFF) << 16) | (value & 0xFF00) | (value >> 16)); }

// Compares the three colour bytes one by one, because rounding in the lightening may put a channel
// one step off. The byte above them isn't looked at.
bool NearColor(Integer a, Integer b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(((a >> (8 * k)) & 0xFF) - ((b >> (8 * k)) & 0xFF)) > 1) return false;
    return true;
}

// Colours runs name only by the theme, lightened or darkened: the values
// are those Word writes beside such names (within one step per channel).
TEST_F(DocxReader, ThemeColoursTakeTheirTintsAndShades) {
    // The names "text1" and "background1" stand for the scheme's dark and light entries. The tint
    // D9 is 217 of 255: black is lightened by the rest, about 0.149, which gives 38 or 0x26 in
    // each channel. A shade of FF changes nothing. The slot says where the colour is expected,
    // since the same names serve text, underline and shading.
    const struct {
        const char* Props;
        int Slot;
        Integer Expected;
    } cases[] = {
        {"<w:color w:themeColor=\"accent1\"/>", csColor, Rgb(0x5B9BD5)},
        {"<w:color w:themeColor=\"accent1\" w:themeShade=\"BF\"/>", csColor, Rgb(0x2E74B5)},
        {"<w:color w:themeColor=\"accent1\" w:themeShade=\"7F\"/>", csColor, Rgb(0x1F4D78)},
        {"<w:color w:themeColor=\"text1\" w:themeTint=\"D9\"/>", csColor, Rgb(0x262626)},
        {"<w:color w:themeColor=\"text1\" w:themeTint=\"A6\"/>", csColor, Rgb(0x595959)},
        {"<w:color w:themeColor=\"accent2\" w:themeTint=\"66\"/>", csColor, Rgb(0xF7CAAC)},
        {"<w:color w:themeColor=\"background1\" w:themeShade=\"FF\"/>", csColor, Rgb(0xFFFFFF)},
        // A colour of its own wins; a tint that is no number is none.
        {"<w:color w:val=\"112233\" w:themeColor=\"accent1\" w:themeShade=\"BF\"/>", csColor, Rgb(0x112233)},
        {"<w:color w:themeColor=\"accent1\" w:themeShade=\"xy\"/>", csColor, Rgb(0x5B9BD5)},
        {"<w:color w:themeColor=\"accent9\"/>", csColor, AutoColor},
        {"<w:u w:val=\"single\" w:themeColor=\"accent2\"/>", csUnderlineColor, Rgb(0xED7D31)},
        {"<w:shd w:val=\"clear\" w:themeFill=\"accent1\" w:themeFillShade=\"BF\"/>", csHighlight, Rgb(0x2E74B5)},
        {"<w:shd w:val=\"solid\" w:themeColor=\"accent2\"/>", csHighlight, Rgb(0xED7D31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Props);
        TDoc read{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(read,
                             MakeStyledDocx("<w:p><w:r><w:rPr>" + std::string(c.Props) + "</w:rPr><w:t>x</w:t></w:r></w:p>",
                                            "", "", ThemeColors),
                             shown));
        TCharFormat f{};
        read.GetCharFormatAtPos(0, 0, f);
        EXPECT_TRUE(NearColor(f[c.Slot], c.Expected)) << std::hex << f[c.Slot] << " for " << c.Expected;
        // NearColor leaves the highest byte out, so the automatic colour is compared once more as
        // a whole.
        if (c.Expected == AutoColor) {
            EXPECT_EQ(f[c.Slot], AutoColor);
        }
    }
}

// The settings part (automatic hyphenation, zoom), a separator note
// without a separator line, and what paragraphs and runs carry besides
// their looks: languages, the program's own highlight and a collapsed
// heading.
TEST_F(DocxReader, SettingsSeparatorsLanguagesAndCollapsedHeadings) {
    // Builds a package from a settings text, the content of the footnotes' separator and a body.
    // It has no endnotes part, so whatever is expected for the endnotes' separator is the default.
    const auto open = [](TDoc& read, const std::string& settings, const std::string& separator, const std::string& body) {
        const std::string types =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
            "<Override PartName=\"/word/settings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
            "<Override PartName=\"/word/footnotes.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/></Types>";
        TRecordedPrompts shown;
        return LoadFile(read,
                        MakePackage("settings.docx",
                                    {{"[Content_Types].xml", types},
                                     {"word/document.xml", "<w:document " + std::string(WordNamespaces) + "><w:body>" + body +
                                                               "</w:body></w:document>"},
                                     {"word/settings.xml", "<w:settings " + std::string(WordNamespaces) + ">" + settings +
                                                               "</w:settings>"},
                                     {"word/footnotes.xml", "<w:footnotes " + std::string(WordNamespaces) +
                                                                "><w:footnote w:type=\"separator\" w:id=\"0\">" + separator +
                                                                "</w:footnote></w:footnotes>"}}),
                        shown);
    };
    TDoc read{true};
    // The first document gives a zoom by name together with a percentage, switches hyphenation on
    // and has an empty separator. The second run carries the program's own highlight in an XML
    // comment, so the reader must look at comments there, and a language tag that names no
    // language.
    ASSERT_TRUE(open(read, "<w:zoom w:val=\"bestFit\" w:percent=\"140\"/><w:autoHyphenation/>", "<w:p/>",
                     "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/><w15:collapsed/></w:pPr><w:r><w:rPr><w:lang w:val=\"de-DE\"/>"
                     "</w:rPr><w:t>Kopf</w:t></w:r><w:r><w:rPr><!-- zqv:hilite=65280 --><w:lang w:val=\"x\"/></w:rPr>"
                     "<w:t>y</w:t></w:r></w:p><w:p><w:r><w:t>body</w:t></w:r></w:p>"));
    // The name decides the mode, and the percentage is kept beside it.
    EXPECT_EQ(read.ZoomMode, zmPageWidth);
    EXPECT_EQ(read.ZoomPercent, 140);
    // Tests one bit, since the other hyphenation options share the number.
    EXPECT_EQ(read.HyphenationOptions & 2, 2);
    EXPECT_EQ(read.NoteSeparatorFlags, 2);  // the footnotes' separator is no line, the endnotes' is
    EXPECT_EQ(read.Par(0)->Format[psCollapsed], 1);
    EXPECT_LE(read.Par(1)->Format[psCollapsed], 0);
    TCharFormat f{};
    read.GetCharFormatAtPos(0, 0, f);
    // The language is stored as a number: "de-DE" is 0x0407.
    EXPECT_EQ(f[csLanguage], 0x0407);
    // "Kopf" takes the characters 0 to 3, so character 4 is the "y" of the second run. Its 65280
    // is 0xFF00, the green expected below.
    read.GetCharFormatAtPos(0, 4, f);
    EXPECT_EQ(f[csHighlight], 0x00FF00);
    // Kept for a comparison with a run that names no language, since f is filled again on the next
    // line.
    const Integer unknown = f[csLanguage];
    read.GetCharFormatAtPos(1, 0, f);
    EXPECT_EQ(unknown, f[csLanguage]);  // an unknown language tag is none

    TDoc standard{true};
    // The opposite of the first document: a percentage that is no number, hyphenation switched off
    // by a value of 0, and a separator that is a line. The zoom falls back to 100 per cent.
    ASSERT_TRUE(open(standard, "<w:zoom w:percent=\"abc\"/><w:autoHyphenation w:val=\"0\"/>",
                     "<w:p><w:r><w:separator/></w:r></w:p>", "<w:p><w:r><w:t>x</w:t></w:r></w:p>"));
    EXPECT_EQ(standard.ZoomMode, zmPercent);
    EXPECT_EQ(standard.ZoomPercent, 100);
    EXPECT_EQ(standard.HyphenationOptions & 2, 0);
    // Both bits are set: bit 1 for the footnotes' line, bit 2 for the endnotes'.
    EXPECT_EQ(standard.NoteSeparatorFlags, 3);
}

// A glossary brings settings and styles of its own, with the same content
// types as the document's; the parts the document names are its own,
// whichever the content types list first.
TEST_F(DocxReader, AGlossarysSettingsAndStylesStayTheGlossarys) {
    // Gives the content types for the parts in the order of the names. The document's parts and
    // the glossary's get the same types, so a reader that goes by type alone can't tell them
    // apart.
    const auto types = [](const std::vector<std::string>& names) {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
        for (const std::string& name : names) {
            const bool settings = name.find("settings") != std::string::npos;
            text += "<Override PartName=\"" + name + "\" ContentType=\"application/vnd.openxmlformats-officedocument." +
                    (settings ? "wordprocessingml.settings+xml" : "wordprocessingml.styles+xml") + "\"/>";
        }
        return text + "</Types>";
    };
    // The document's relationships are what decides. One target is relative and the other
    // absolute, so both forms have to lead to the right part.
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"settings\" Target=\"settings.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"styles\" Target=\"/word/styles.xml\"/></Relationships>";
    const auto settings = [](const std::string& inner) {
        return "<w:settings " + std::string(WordNamespaces) + ">" + inner + "</w:settings>";
    };
    const auto styles = [](const std::string& name) {
        return "<w:styles " + std::string(WordNamespaces) + "><w:style w:type=\"paragraph\" w:styleId=\"S\"><w:name w:val=\"" +
               name + "\"/></w:style></w:styles>";
    };
    // The two sets differ in ways that can be seen from outside: a tab interval of 1000 against
    // 300, separate even headers in the document's settings alone, and a style name for each.
    const std::map<std::string, std::string> common{
        {"word/document.xml", "<w:document " + std::string(WordNamespaces) +
                                  "><w:body><w:p><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>"},
        {"word/_rels/document.xml.rels", rels},
        {"word/settings.xml", settings("<w:defaultTabStop w:val=\"1000\"/><w:evenAndOddHeaders/>")},
        {"word/styles.xml", styles("Mine")},
        {"word/glossary/settings.xml", settings("<w:defaultTabStop w:val=\"300\"/>")},
        {"word/glossary/styles.xml", styles("Glossary's")},
    };
    // Both orders are needed: a reader that took the first part of a type would pass one of them,
    // and a reader that took the last would pass the other.
    for (const bool glossaryFirst : {true, false}) {
        SCOPED_TRACE(glossaryFirst ? "glossary listed first" : "glossary listed last");
        std::map<std::string, std::string> parts = common;
        parts["[Content_Types].xml"] =
            glossaryFirst ? types({"/word/glossary/settings.xml", "/word/glossary/styles.xml", "/word/settings.xml", "/word/styles.xml"})
                          : types({"/word/settings.xml", "/word/styles.xml", "/word/glossary/settings.xml", "/word/glossary/styles.xml"});
        TDoc read{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(read, MakePackage("glossary.docx", parts), shown));
        EXPECT_EQ(read.DefaultTabInterval, 1000);
        EXPECT_EQ(read.Sections.Get(0)->PageParams.DifferentOddEven, 1);
        // IndexOfName gives a negative number for an unknown name, so the two checks say that one
        // style is there and the other isn't.
        EXPECT_GE(read.Styles->IndexOfName("Mine"), 0);
        EXPECT_LT(read.Styles->IndexOfName("Glossary's"), 0);
    }
}

TEST_F(DocxReader, StylesFillTheStyleSheetWithTheirDifferences) {
    // The order is chosen with care: "Heading1" stands before the "Normal" it builds on, so bases
    // can't be resolved while reading from top to bottom. "Title" repeats what its base already
    // has and names a next style that doesn't exist. A character style and a table style stand
    // among the paragraph styles.
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/><w:sz w:val=\"22\"/></w:rPr>"
        "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"character\" w:styleId=\"Emph\"><w:name w:val=\"Emphasis\"/><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/></w:pPr>"
        "<w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\"/><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:pPr><w:jc w:val=\"both\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"My Title\"/><w:basedOn w:val=\"Heading1\"/>"
        "<w:next w:val=\"Nowhere\"/><w:pPr><w:keepNext/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/><w:noProof/></w:rPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Table Grid\"/></w:style>";
    // Five paragraphs: one for each paragraph style, one with a style id nobody defined, and one
    // whose runs try a character style and three ways of naming a colour.
    ASSERT_TRUE(Open(MakeStyledDocx(Par("Heading1", "H") + Par("", "n") + Par("Title", "T") + Par("Unknown", "u") +
                                        "<w:p><w:r><w:rPr><w:rStyle w:val=\"Emph\"/></w:rPr><w:t>e</w:t></w:r>"
                                        "<w:r><w:rPr><w:color w:themeColor=\"accent2\"/></w:rPr><w:t>c</w:t></w:r>"
                                        "<w:r><w:rPr><w:color w:themeColor=\"text1\"/></w:rPr><w:t>d</w:t></w:r>"
                                        "<w:r><w:rPr><w:color w:val=\"00FF00\" w:themeColor=\"accent2\"/></w:rPr>"
                                        "<w:t>v</w:t></w:r></w:p>",
                                    styles, "",
                                    "<a:clrScheme><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000080\"/></a:dk1>"
                                    "<a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2></a:clrScheme>"
                                    "<a:fontScheme><a:majorFont><a:latin typeface=\"Cambria\"/></a:majorFont>"
                                    "<a:minorFont><a:latin typeface=\"Calibri\"/></a:minorFont></a:fontScheme>")));
    ASSERT_EQ(ParTexts(doc), (std::vector<std::string>{"H", "n", "T", "u", "ecdv"}));
    const TStyleList& list = *doc.Styles;
    // The character style isn't listed either: three paragraph styles are left of the five.
    ASSERT_EQ(list.Count(), 3);  // the table style is not a paragraph style
    // The default style comes first; the others follow in file order.
    EXPECT_EQ(list.Get(0)->StoredName, "Normal");
    // The file writes "heading 1" in small letters. It is recognised as the built-in heading and
    // shown under that style's name.
    EXPECT_EQ(list.Get(1)->DisplayName, "Heading 1");
    EXPECT_EQ(list.Get(1)->BuiltInId, 1);
    EXPECT_EQ(list.Get(2)->StoredName, "My Title");
    // Indexes into the list, where "Normal" is 0 although it stood later in the file. The
    // paragraph with the unknown id falls back to it.
    const std::vector<Integer> parStyles{1, 0, 2, 0, 0};
    for (Integer p = 0; p < Integer(parStyles.size()); ++p)
        EXPECT_EQ(doc.Par(p)->Format[psStyle], parStyles[size_t(p)]) << "paragraph " << p;
    EXPECT_EQ(list.Get(1)->BaseStyle, 0);
    EXPECT_EQ(list.Get(1)->NextStyle, 0);
    EXPECT_EQ(list.Get(2)->BaseStyle, 1);
    EXPECT_EQ(list.Get(2)->NextStyle, 2);  // a next style that names none is the style itself

    // Each style holds what differs from its base; the document defaults
    // are the root style's.
    const TStyle& normal = *list.Get(0);
    // "Normal" has no size of its own, so the 22 is from the document defaults. Its font is a
    // reference to the theme's minor font, resolved to a name.
    EXPECT_EQ(normal.CharFormat[csSize], 22);
    EXPECT_EQ(FontName(normal.CharFormat[csFont]), "Calibri");
    EXPECT_EQ(normal.ParFormat[psAlignment], 3);
    EXPECT_EQ(normal.ParFormat[psSpaceAfter], 160);
    const TStyle& heading = *list.Get(1);
    EXPECT_EQ(heading.CharFormat[csBold], 1);
    EXPECT_EQ(heading.CharFormat[csSize], 32);
    EXPECT_EQ(FontName(heading.CharFormat[csFont]), "Cambria");
    EXPECT_EQ(heading.ParFormat[psKeepWithNext], 1);
    // The base gives the alignment, so the heading leaves it undefined. A later change of "Normal"
    // thus still reaches the heading.
    EXPECT_EQ(heading.ParFormat[psAlignment], UndefinedAttr);
    EXPECT_EQ(heading.ParFormat[psOutlineLevel], 0);
    const TStyle& title = *list.Get(2);
    EXPECT_EQ(title.CharFormat[csBold], 0);  // bold again under a bold base: a toggle
    // "Title" states a size of 32, the same as its base. As nothing differs, nothing is stored.
    EXPECT_EQ(title.CharFormat[csSize], UndefinedAttr);
    EXPECT_EQ(title.CharFormat[csLanguage], UndefinedAttr);  // no proofing does nothing in a style
    EXPECT_EQ(title.ParFormat[psKeepWithNext], UndefinedAttr);  // not a toggle: kept from the base

    // The text shows the styles' formats.
    const TCharFormat h = FormatAt(0, 0);
    // Now the formats as the text has them, with base styles and defaults worked in: what was
    // undefined in a style must have its value here.
    EXPECT_EQ(h[csBold], 1);
    EXPECT_EQ(h[csSize], 32);
    EXPECT_EQ(FontName(h[csFont]), "Cambria");
    EXPECT_EQ(doc.Par(0)->Format[psKeepWithNext], 1);
    EXPECT_EQ(doc.Par(0)->Format[psOutlineLevel], 0);
    const TCharFormat n = FormatAt(1, 0);
    EXPECT_EQ(n[csSize], 22);
    EXPECT_EQ(FontName(n[csFont]), "Calibri");
    EXPECT_EQ(doc.Par(1)->Format[psAlignment], 3);
    EXPECT_EQ(doc.Par(1)->Format[psSpaceAfter], 160);
    const TCharFormat t = FormatAt(2, 0);
    // Bold under a bold base switches it off, while the size comes through from the heading.
    EXPECT_EQ(t[csBold], 0);
    EXPECT_EQ(t[csSize], 32);
    EXPECT_EQ(doc.Par(2)->Format[psKeepWithNext], 1);
    EXPECT_EQ(FormatAt(4, 0)[csItalic], 1);
    // Theme colours, where a run names no colour of its own.
    EXPECT_EQ(FormatAt(4, 1)[csColor], 0x4D50C0);
    // "text1" leads to the dark entry of the scheme, a system colour whose last value 000080 is
    // stored as 0x800000.
    EXPECT_EQ(FormatAt(4, 2)[csColor], 0x800000);
    // The run names both a colour and a theme entry, and its own colour wins.
    EXPECT_EQ(FormatAt(4, 3)[csColor], 0x00FF00);

    // Without a styles part: ten points and the one "Normal" style.
    TDoc plain{true};
    TRecordedPrompts shown;
    ASSERT_TRUE(LoadFile(plain, MakeDocx("<w:p><w:r><w:t>x</w:t></w:r></w:p>"), shown));
    TCharFormat x{};
    plain.GetCharFormatAtPos(0, 0, x);
    EXPECT_EQ(x[csSize], 20);
    ASSERT_EQ(plain.Styles->Count(), 1);
    EXPECT_EQ(plain.Styles->Get(0)->StoredName, "Normal");
    EXPECT_EQ(plain.Par(0)->Format[psStyle], 0);
}

// A character style's on/off properties switch what the run has from its
// paragraph style; a toggle on a toggle of the base switches nothing.
TEST_F(DocxReader, CharacterStylesToggleTheParagraphsOnOffProperties) {
    // "Strong" switches bold, "Twice" builds on it and switches again, and "Plain" sets italics to
    // an explicit 0. The heading is bold and italic, so the effect of each can be told from the
    // paragraph it stands in.
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:rPr><w:b/><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/><w:noProof/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Twice\"><w:name w:val=\"Twice\"/><w:basedOn w:val=\"Strong\"/>"
        "<w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Plain\"><w:name w:val=\"Plain\"/><w:rPr><w:i w:val=\"0\"/></w:rPr></w:style>";
    // A run whose format is nothing but its character style.
    const auto run = [](const char* style, const char* text) {
        return std::string("<w:r><w:rPr><w:rStyle w:val=\"") + style + "\"/></w:rPr><w:t>" + text + "</w:t></w:r>";
    };
    const std::string body = "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + run("Strong", "a") +
                             run("Twice", "b") + run("Plain", "c") + "</w:p><w:p>" + run("Strong", "d") +
                             run("Twice", "e") + "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:b/></w:rPr><w:t>f</w:t></w:r></w:p>";
    ASSERT_TRUE(Open(MakeStyledDocx(body, styles, "", "")));
    ASSERT_EQ(ParTexts(doc), (std::vector<std::string>{"abc", "def"}));
    // The rule behind the table: each bold in the chain of character styles turns the paragraph
    // style's value over. "Strong" under the heading makes 1 into 0, "Twice" turns it back to 1,
    // and in the plain paragraph the same two give 1 and 0. A value given by the run itself is
    // taken as it is.
    const struct {
        Integer Par, Index, Bold, Italic;
    } cases[] = {
        {0, 0, 0, 1},  // bold toggled off under a bold heading
        {0, 1, 1, 1},  // two toggles: the heading's bold
        {0, 2, 1, 0},  // an off value is a value, not a toggle
        {1, 0, 1, 0},  // bold toggled on in a plain paragraph
        {1, 1, 0, 0},
        {1, 2, 1, 0},  // the run's own bold is a value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("paragraph " + std::to_string(c.Par) + ", character " + std::to_string(c.Index));
        const TCharFormat f = FormatAt(c.Par, c.Index);
        EXPECT_EQ(f[csBold], c.Bold);
        EXPECT_EQ(f[csItalic], c.Italic);
        // 1024 is the language number that stands for "no proofing". The style "Strong" asks for
        // it, and the text must not show it.
        EXPECT_NE(f[csLanguage], 1024);  // no proofing does nothing in a style
    }
}

// A paragraph's stops join its style's; a "clear" stop hides the style's
// stop at its position, in the style sheet as in the text.
TEST_F(DocxReader, TabStopsMergeWithTheStyles) {
    // "Normal" has stops at 720 and 1440. "Less" does nothing but clear the second one.
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"center\" w:pos=\"1440\"/></w:tabs></w:pPr>"
        "</w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Less\"><w:name w:val=\"Less\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"1440\"/></w:tabs></w:pPr></w:style>";
    // The first paragraph clears one stop and adds another, the second takes the style's stops,
    // the third has the style that clears one, and the last clears both and must end without
    // stops.
    ASSERT_TRUE(Open(MakeStyledDocx(
        Par("", "more", "<w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/><w:tab w:val=\"right\" w:pos=\"3000\"/></w:tabs>") +
            Par("", "same") + Par("Less", "less") +
            Par("", "none", "<w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/><w:tab w:val=\"clear\" w:pos=\"1440\"/></w:tabs>"),
        styles)));
    // Reads the stops of a tab table as pairs of position and kind. An index without a table gives
    // an empty list, so "no stops" compares equal however it is stored.
    const auto stops = [&](Integer index) {
        std::vector<std::pair<Integer, Integer>> out;
        if (const TTabTable* table = tabs_.Table(index))
            for (const Cardinal stop : table->Stops()) out.emplace_back(TabStopPosition(stop), TabStopKind(stop));
        return out;
    };
    using Stops = std::vector<std::pair<Integer, Integer>>;
    // The style's stop at 1440 stays between the cleared 720 and the new 3000, in order of
    // position.
    EXPECT_EQ(stops(doc.Par(0)->Format[psTabTable]), (Stops{{1440, tkCentre}, {3000, tkRight}}));
    EXPECT_EQ(stops(doc.Par(1)->Format[psTabTable]), (Stops{{720, tkLeft}, {1440, tkCentre}}));
    EXPECT_EQ(stops(doc.Par(2)->Format[psTabTable]), (Stops{{720, tkLeft}}));
    EXPECT_EQ(stops(doc.Par(3)->Format[psTabTable]), Stops{});
    const Integer less = doc.Styles->IndexOfName("Less");
    ASSERT_GE(less, 0);
    TParFormat effective;
    // The style holds its difference from "Normal"; the effective formats join it with the base,
    // and there the cleared stop must be gone as well.
    doc.Styles->Get(less)->GetEffectiveFormats(nullptr, &effective, 0);
    EXPECT_EQ(stops(effective[psTabTable]), (Stops{{720, tkLeft}}));
}

TEST_F(DocxReader, TableStylesGiveFirstRowAndBandFormats) {
    // "Banded" builds on "Base" and changes its alignment and spacing, but takes over its colour
    // and its first-row part. The last-row part is white; no row is marked for it, so that white
    // must not appear.
    const std::string styles =
        "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Base\"><w:name w:val=\"Base\"/>"
        "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:color w:val=\"00FF00\"/></w:rPr>"
        "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:val=\"clear\" w:fill=\"FF0000\"/></w:tcPr>"
        "</w:tblStylePr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Banded\"><w:name w:val=\"Banded\"/><w:basedOn w:val=\"Base\"/>"
        "<w:pPr><w:jc w:val=\"right\"/><w:spacing w:after=\"0\"/></w:pPr>"
        "<w:tblStylePr w:type=\"band1Horz\"><w:pPr><w:jc w:val=\"left\"/></w:pPr>"
        "<w:tcPr><w:shd w:val=\"clear\" w:fill=\"0000FF\"/></w:tcPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"lastRow\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"FFFFFF\"/></w:tcPr></w:tblStylePr>"
        "</w:style>";
    // Each digit of the mark switches one part of the table style: the first stands for the first
    // row, the seventh for the odd row bands.
    const auto row = [](const std::string& cnf, const std::string& cells) {
        return "<w:tr><w:trPr><w:cnfStyle w:val=\"" + cnf + "\"/></w:trPr>" + cells + "</w:tr>";
    };
    const auto cell = [](const std::string& text, const std::string& props = "") {
        return "<w:tc><w:p><w:pPr>" + props + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p></w:tc>";
    };
    ASSERT_TRUE(Open(MakeStyledDocx(
        "<w:tbl><w:tblPr><w:tblStyle w:val=\"Banded\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/>"
        "<w:gridCol w:w=\"1000\"/></w:tblGrid>" +
            row("100000000000", cell("head") + cell("head2")) +
            row("000000100000", cell("band") + cell("own", "<w:jc w:val=\"both\"/>")) +
            row("000000000000", cell("plain") + cell("plain2")) + "</w:tbl>" + Par("", "after"),
        styles)));
    ASSERT_EQ(doc.TableRows.Count(), 3);
    // A row gives two cell paragraphs and one for its end, so the rows begin at the paragraphs 0,
    // 3 and 6, and the text after the table is paragraph 9. Shading is stored with blue in the
    // high byte, so the first row's FF0000 is expected as 0x0000FF.
    const struct {
        Integer Par;
        Integer Row;
        Integer Back;
        Integer Bold;
        Integer Alignment;
    } cases[] = {
        {0, 0, 0x0000FF, 1, 2},   // first row: its bold and shading, the derived style's alignment
        {3, 1, 0xFF0000, 0, 0},   // a band: its shading and alignment
        {4, 1, 0xFF0000, 0, 3},   // the paragraph's own alignment comes first
        {6, 2, AutoColor, 0, 2},  // no condition: the styles alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Par);
        const TRowRecord& record = doc.TableRows.Get(c.Row)->Record;
        EXPECT_EQ(record.Cells[0].BackColor, c.Back);
        const TCharFormat f = FormatAt(c.Par, 0);
        EXPECT_EQ(f[csBold], c.Bold);
        EXPECT_EQ(f[csColor], 0x00FF00);  // the base style's colour everywhere
        // From weakest to strongest: the base table style's centring, the derived style's right
        // alignment, the band's left alignment, and the paragraph's own justification.
        EXPECT_EQ(doc.Par(c.Par)->Format[psAlignment], c.Alignment);
        EXPECT_EQ(doc.Par(c.Par)->Format[psSpaceAfter], 0);  // the table style before the document defaults
    }
    // After the table: neither the table's formats nor its spacing.
    EXPECT_EQ(FormatAt(9, 0)[csColor], AutoColor);
    // Outside the table the 200 of the document defaults holds again, where the table style had
    // put 0 before it.
    EXPECT_EQ(doc.Par(9)->Format[psSpaceAfter], 200);
}

// A table style's borders reach every cell (the outer ones at the table's
// edges, the inside ones between cells), and the parts of the style the
// table's look switches on apply by the cell's place in the table, without
// any "cnfStyle" marks: the first row's own rule under it, and row bands
// counted after the first row.
TEST_F(DocxReader, TableStyleBordersAndConditionsFollowTheCellsPlace) {
    // The outer borders, the inside borders and the rule under the first row differ in colour and
    // width, so a border in the wrong place shows up at once.
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Grid\"/><w:tblPr><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"4\" w:color=\"00FF00\"/><w:left w:val=\"single\" w:sz=\"4\" w:color=\"00FF00\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:color=\"00FF00\"/><w:right w:val=\"single\" w:sz=\"4\" w:color=\"00FF00\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"8\" w:color=\"008000\"/><w:insideV w:val=\"single\" w:sz=\"8\" w:color=\"008000\"/>"
        "</w:tblBorders></w:tblPr>"
        "<w:tblStylePr w:type=\"firstRow\"><w:tcPr><w:tcBorders><w:bottom w:val=\"double\" w:sz=\"12\" w:color=\"FF0000\"/>"
        "</w:tcBorders><w:shd w:val=\"clear\" w:fill=\"FFFF00\"/></w:tcPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"0000FF\"/></w:tcPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"firstCol\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"00FFFF\"/></w:tcPr></w:tblStylePr>"
        "</w:style>";
    // Four rows of two cells with the given look. Nothing in the rows says which part of the style
    // applies; that has to follow from their place.
    const auto table = [](const std::string& look) {
        std::string rows;
        for (int r = 0; r < 4; ++r)
            rows += "<w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr>";
        return "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/>" + look +
               "</w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/></w:tblGrid>" + rows + "</w:tbl>";
    };
    // What the style's three kinds of border become: sizes of 4, 8 and 12 eighths of a point are
    // 10, 20 and 30 twips, style 3 is the double line, and the colours are stored with red in the
    // low byte.
    const TTableBorder outer{10, 1, 0x00FF00, {0, 0, 0}};
    const TTableBorder inside{20, 1, 0x008000, {0, 0, 0}};
    const TTableBorder rule{30, 3, 0x0000FF, {0, 0, 0}};
    // With a first row the bands start after it, so rows 1 and 3 are shaded and row 2 is not.
    // Without one, rows 0 and 2 are. In the hexadecimal look 04A0 is 0020 for the first row, 0080
    // for the first column and 0400 for no column bands. The first column's colour shows in cell 0
    // of row 2, a row without shading of its own.
    const struct {
        const char* Look;
        Integer Back[4];       // cell 1 of each row
        bool Ruled;            // the first row's bottom is the style's rule
        Integer FirstColumn;   // cell 0 of row 2
    } cases[] = {
        // The newer switches: first row, row bands from the row after it.
        {"<w:tblLook w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/>",
         {0x00FFFF, 0xFF0000, AutoColor, 0xFF0000}, true, AutoColor},
        // The hexadecimal form: first row and first column, no column bands.
        {"<w:tblLook w:val=\"04A0\"/>", {0x00FFFF, 0xFF0000, AutoColor, 0xFF0000}, true, 0xFFFF00},
        // Bands only: the first row is a band like the others.
        {"<w:tblLook w:val=\"0400\"/>", {0xFF0000, AutoColor, 0xFF0000, AutoColor}, false, 0xFF0000},
        // No look: the style's borders, no conditional parts.
        {"", {AutoColor, AutoColor, AutoColor, AutoColor}, false, AutoColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Look);
        TDoc read{true};
        ASSERT_TRUE(LoadFile(read, MakeStyledDocx(table(c.Look) + Par("", "after"), styles), prompts));
        ASSERT_EQ(read.TableRows.Count(), 4);
        for (Integer r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            const TRowRecord& row = read.TableRows.Get(r)->Record;
            ASSERT_EQ(row.CellCount, 2);
            EXPECT_EQ(row.Cells[1].BackColor, c.Back[r]);
            // The borders of cell 0 and of cell 1. With two columns, the first has the table's
            // left edge and the second its right edge, and both touch the inside line.
            const TTableBorder* left = row.Cells[0].Borders;
            const TTableBorder* right = row.Cells[1].Borders;
            const auto expect = [](const TTableBorder& is, const TTableBorder& want) {
                EXPECT_EQ(is.Width, want.Width);
                EXPECT_EQ(is.Style, want.Style);
                EXPECT_EQ(is.Color, want.Color);
            };
            expect(left[tbLeft], outer);
            expect(left[tbRight], inside);
            expect(right[tbLeft], inside);
            expect(right[tbRight], outer);
            // The first row's top is the table's edge. The other rows have the inside line there,
            // row 1 too, although the row above it may end with the rule.
            expect(left[tbTop], r == 0 ? outer : inside);
            // The rule replaces the inside line under the first row when the look switches that
            // row on. The last row ends with the table's outer border.
            expect(right[tbBottom], r == 0 && c.Ruled ? rule : r == 3 ? outer : inside);
        }
        EXPECT_EQ(read.TableRows.Get(2)->Record.Cells[0].BackColor, c.FirstColumn);
    }
}

TEST_F(DocxReader, ListsTakeTheDefinitionOfTheirNumberingStyle) {
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"numbering\" w:styleId=\"Outline\"><w:name w:val=\"Outline\"/>"
        "<w:pPr><w:numPr><w:numId w:val=\"6\"/></w:numPr></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Item\"><w:name w:val=\"Item\"/>"
        "<w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"5\"/></w:numPr></w:pPr></w:style>";
    // Number 5 leads to abstract definition 1, which has no levels and names the style "Outline"
    // instead. That style names number 6, and number 6 leads to definition 2 with the true levels.
    // Number 7 takes the same way but overrides its first level.
    const std::string numbering =
        "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"2\"><w:styleLink w:val=\"Outline\"/>"
        "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2)\"/>"
        "<w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"6\"><w:abstractNumId w:val=\"2\"/></w:num>"
        "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\">"
        "<w:numFmt w:val=\"decimal\"/></w:lvl></w:lvlOverride></w:num>";
    // The four paragraphs use the list directly, through a paragraph style, with the override, and
    // with the style's list switched off.
    ASSERT_TRUE(Open(MakeStyledDocx(
        Par("", "one", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>") +
            Par("Item", "styled") +
            Par("", "overridden", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"7\"/></w:numPr>") +
            Par("Item", "no list", "<w:numPr><w:numId w:val=\"0\"/></w:numPr>"),
        styles, numbering)));
    // Definition 1 has no levels itself, so formats found here prove that the link through the
    // style was followed.
    const TAutoList* linked = doc.Par(0)->GetList();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->Levels[0].NumberFormat, lnfUpperRoman);
    EXPECT_EQ(linked->Levels[1].NumberFormat, lnfLowerLetter);
    // A paragraph of a list style: the style's list and level with the
    // level's indents.
    ASSERT_NE(doc.Par(1)->GetList(), nullptr);
    // The style and the first paragraph name the same number 5, so both must end at one list and
    // not at two copies with a count of their own.
    EXPECT_EQ(doc.Par(1)->Format[psList], doc.Par(0)->Format[psList]);
    EXPECT_EQ(doc.Par(1)->Format[psListLevel], 1);
    EXPECT_EQ(doc.Par(1)->Format[psLeftIndent], 1440);
    const TStyle& item = *doc.Styles->Get(doc.Par(1)->Format[psStyle]);
    // The style in the style sheet has the list too, not just the paragraph that uses it.
    EXPECT_EQ(item.ParFormat[psList], doc.Par(1)->Format[psList]);
    EXPECT_EQ(item.ParFormat[psListLevel], 1);
    // A level override keeps its own format over the linked definition.
    ASSERT_NE(doc.Par(2)->GetList(), nullptr);
    EXPECT_EQ(doc.Par(2)->GetList()->Levels[0].NumberFormat, lnfDecimal);
    // The override covers the first level. The second still comes from the linked definition.
    EXPECT_EQ(doc.Par(2)->GetList()->Levels[1].NumberFormat, lnfLowerLetter);
    // A list number 0 takes the style's list away.
    EXPECT_EQ(doc.Par(3)->GetList(), nullptr);
}

TEST_F(DocxReader, LinksInATableOfContentsKeepTheTableLook) {
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
        "<w:rPr><w:color w:val=\"0000FF\"/><w:u w:val=\"single\"/><w:i/></w:rPr></w:style>";
    // The same run is used inside and outside the table of contents, so any difference in the
    // result is due to the place.
    const std::string link = "<w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>entry</w:t></w:r>";
    ASSERT_TRUE(Open(MakeStyledDocx(
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> TOC \\o \"1-3\" </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + link +
            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p><w:p>" + link + "</w:p>",
        styles)));
    // The field's instruction takes no place in the text, so character 0 of the first paragraph is
    // already the entry.
    const TCharFormat inToc = FormatAt(0, 0), outside = FormatAt(1, 0);
    EXPECT_EQ(inToc[csUnderline], 0);
    EXPECT_EQ(inToc[csColor], AutoColor);
    // The link style's italics stay. Its colour and its underline are what a link in a table of
    // contents goes without.
    EXPECT_EQ(inToc[csItalic], 1);
    EXPECT_EQ(outside[csUnderline], 1);
    EXPECT_EQ(outside[csColor], 0xFF0000);
}

TEST_F(DocxReader, HorizontalRulesAndPictureBullets) {
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";
    const std::string vml = "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
    // Four paragraphs: a rule with all its attributes, a rule with nothing but a colour by name, a
    // rectangle that is no rule, and a list item whose bullet is a picture.
    const std::string body =
        "<w:p><w:r><w:pict><v:rect style=\"width:100pt;height:1.5pt\" o:hralign=\"center\" o:hrpct=\"500\" "
        "o:hr=\"t\" fillcolor=\"#A0B0C0\" stroked=\"f\"/></w:pict></w:r></w:p>"
        "<w:p><w:r><w:pict><v:rect o:hr=\"t\" fillcolor=\"Red\"/></w:pict></w:r></w:p>"
        "<w:p><w:r><w:pict><v:rect style=\"width:10pt\"/></w:pict></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
    // The first level uses a picture within the package, the second one whose target is external.
    // Picture bullets are defined before the levels and named by their id.
    const std::string numbering =
        "<w:numPicBullet w:numPicBulletId=\"0\"><w:pict><v:shape style=\"width:6.75pt;height:6.75pt\">"
        "<v:imagedata r:id=\"rIdB\"/></v:shape></w:pict></w:numPicBullet>"
        "<w:numPicBullet w:numPicBulletId=\"1\"><w:pict><v:shape><v:imagedata r:id=\"rIdOut\"/></v:shape></w:pict>"
        "</w:numPicBullet>"
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"o\"/>"
        "<w:lvlPicBulletId w:val=\"0\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlPicBulletId w:val=\"1\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    const std::vector<Byte> png = PngBytes(12, 12, [](int, int) { return 0x00FF00u; });
    // The numbering part has relationships of its own, and the document part has none here. The
    // bullet's picture is found if its id is looked up on the side of the numbering part.
    ASSERT_TRUE(Open(MakePackage(
        "rules.docx",
        {{"[Content_Types].xml", types},
         {"word/document.xml", "<w:document " + std::string(WordNamespaces) + " " + vml + "><w:body>" + body +
                                   "</w:body></w:document>"},
         {"word/numbering.xml", "<w:numbering " + std::string(WordNamespaces) + " " + vml + ">" + numbering + "</w:numbering>"},
         {"word/_rels/numbering.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rIdB\" Type=\"image\" Target=\"media/b.png\"/>"
          "<Relationship Id=\"rIdOut\" Type=\"image\" Target=\"http://example.org/b.png\" TargetMode=\"External\"/>"
          "</Relationships>"},
         {"word/media/b.png", std::string(png.begin(), png.end())}})));
    EXPECT_EQ(ParTexts(doc), (std::vector<std::string>{"", "", "", "item"}));
    // Gives the shape whose character begins the paragraph, or nullptr if the paragraph is empty
    // or begins with something else. The character alone just says that a shape is there; the
    // content stream holds its handle, and the document's objects turn that into the shape.
    const auto shapeAt = [&](Integer par) -> const TShape* {
        const TPar* p = doc.Par(par);
        if (p->Codes.Size() == 0 || p->Codes.Data()[0] != ccShape) return nullptr;
        TContentItem item;
        if (!TContentStream(p->Content).ItemAt(p->StreamOffsetOfChar(0), item)) return nullptr;
        return doc.Objects.FindAs<TShape>(item.Value);
    };
    const TShape* first = shapeAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsHorizontalRule());
    const TShapeProps& a = *first->Props;
    // Lengths are in twips: 100 points are 2000 and 1.5 points are 30. The percentage counts in
    // tenths, so 500 is half the width.
    EXPECT_EQ(a.GetProp(spWidthHR), 2000);
    EXPECT_EQ(a.GetProp(spHeightHR), 30);
    EXPECT_EQ(a.GetProp(spPctHR), 500);
    EXPECT_EQ(a.GetProp(spAlignHR), 1);
    EXPECT_EQ(a.GetProp(spFillColor), 0xC0B0A0);
    // The fixed properties of a line: a filled rectangle without outline.
    EXPECT_EQ(a.GetProp(spShapeType), RectangleShapeType);
    EXPECT_EQ(a.GetProp(spFilled), 1);
    EXPECT_EQ(a.GetProp(spLine), 0);
    EXPECT_EQ(a.GetProp(spHorizRule), 1);
    const TShape* second = shapeAt(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Props->GetProp(spPctHR), 1000);  // a full-width rule
    EXPECT_EQ(second->Props->GetProp(spAlignHR), 0);
    // Without a width in the file the property is left unset rather than set to 0, and the rule
    // takes its share of the full width.
    EXPECT_FALSE(second->Props->HasProp(spWidthHR));
    // The colour is given by name, "Red", and ends up in the same form as one written with digits.
    EXPECT_EQ(second->Props->GetProp(spFillColor), 0x0000FF);
    EXPECT_EQ(second->Props->GetProp(spHeightHR), HorizontalLineFallbackHeight);
    // A rectangle that is neither picture nor rule is a drawing shape in
    // the text.
    const TShape* third = shapeAt(2);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->IsDrawingShape());
    // Ten points are 200 twips.
    EXPECT_EQ(third->Props->Width, 200);
    // The bullet's picture comes from the numbering part; a bullet
    // picture outside the package is none and adds no field.
    const TAutoList* list = doc.Par(3)->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->Levels[0].PictureBullet, nullptr);
    EXPECT_NE(list->Levels[0].PictureBullet->Graphic, nullptr);
    // The bullet is 6.75 points or 135 twips wide. Its picture has twelve pixels of 15 twips, 180
    // in all, which gives 75 per cent.
    EXPECT_EQ(list->Levels[0].PictureBullet->Props->ScaleX, 75);
    EXPECT_EQ(list->Levels[1].PictureBullet, nullptr);
    // A linked picture in the text becomes a field, but a bullet has no place for one.
    EXPECT_EQ(FirstField(doc, fkField), nullptr);
}

// What corpus files carry besides their text: each file and a check of
// the structure it is known for.
TEST_F(DocxReader, CorpusFilesKeepTheirStructure) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // The number of the first paragraph that contains the text, counted over all stories, or -1.
    // Checks that go on to use the paragraph assert first that it isn't negative.
    const auto parWith = [](const TDoc& d, const std::string& text) {
        const std::vector<std::string> texts = ParTexts(d);
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].find(text) != std::string::npos) return Integer(i);
        return Integer(-1);
    };
    // A check gets the document as it was loaded and tests the few things its file is there for.
    // Those that look for a text capture parWith by reference, which is fine as the table doesn't
    // outlive this function.
    const struct {
        const char* File;
        std::function<void(const TDoc&)> Check;
    } cases[] = {
        // Moved text reads where it was moved to, as with the changes
        // accepted: once.
        {"pandoc__track_changes_move.docx",
         [](const TDoc& d) {
             std::vector<std::string> texts = ParTexts(d);
             // Cuts the list to the main story. The std::min keeps resize from adding empty texts
             // if the list were the shorter one.
             texts.resize(std::min<std::size_t>(texts.size(), std::size_t(d.StoryCounts[stMain])));
             EXPECT_EQ(texts, (std::vector<std::string>{"Here is some text.", "", "Here is the text to be moved.", "", "Here is some more text.",
                                                        "", "", "", ""}));
         }},
        {"pandoc__lists_restarting.docx",
         [&](const TDoc& d) {
             // The first list starts at 2, the one after the interruption
             // at 1.
             const std::vector<std::pair<std::string, Integer>> numbers{{"Foo", 2}, {"Bar", 3}, {"Baz", 4}, {"Bop.", 1}};
             for (const auto& [text, number] : numbers) {
                 const Integer p = parWith(d, text);
                 ASSERT_GE(p, 0) << text;
                 ASSERT_NE(d.Par(p)->GetList(), nullptr) << text;
                 // The computed number of the paragraph, so the check covers the counting and not
                 // just the membership in a list.
                 EXPECT_EQ(d.Par(p)->ListNumber, number) << text;
             }
             EXPECT_EQ(d.Par(parWith(d, "Interruption"))->GetList(), nullptr);
         }},
        {"Open-Xml-PowerTools__HC029-Table-Merged-Cells.docx",
         [](const TDoc& d) {
             // The flags are gathered over the whole table, so the check doesn't depend on which
             // row or cell has the merge.
             bool first = false, continued = false, wide = false;
             for (Integer r = 0; r < d.TableRows.Count(); ++r) {
                 const TRowRecord& row = d.TableRows.Get(r)->Record;
                 for (Integer c = 0; c < row.CellCount; ++c) {
                     first |= row.Cells[c].MergeFirst;
                     continued |= row.Cells[c].Merged && !row.Cells[c].MergeFirst;
                     // A cell begins where the one before it ends, and the first begins at the
                     // row's left edge.
                     const Integer left = c == 0 ? row.Left : row.Cells[c - 1].Right;
                     wide |= row.Cells[c].Right - left > 5000;  // a cell over two grid columns
                 }
             }
             EXPECT_TRUE(first);
             EXPECT_TRUE(continued);
             EXPECT_TRUE(wide);
             // The first row's conditional format of the table style.
             const TPar* head = d.Par(0);
             // The file starts with its table, so the first paragraph already lies in a cell.
             EXPECT_EQ(head->Format[psTableLevel], 1);
         }},
        {"Open-Xml-PowerTools__HC022-Table-Of-Contents.docx",
         [](const TDoc& d) {
             bool toc = false;
             for (Integer i = 0; i < d.Fields.Count(); ++i)
                 toc |= d.Fields.Get(i)->Kind == fkField && d.Fields.Get(i)->FieldType == ftTOC;
             EXPECT_TRUE(toc);
         }},
        {"docx4j__odd_even_different_first_page.docx",
         [](const TDoc& d) {
             const TSection& section = *d.Sections.Get(0);
             EXPECT_EQ(section.PageParams.DifferentOddEven, 1);
             EXPECT_EQ(section.PageParams.DifferentFirstPage, 1);
             // The file has no even or first-page footer.
             for (const int slot : {hfOddHeader, hfEvenHeader, hfFirstHeader, hfOddFooter})
                 EXPECT_NE(section.HeaderFooters[slot], nullptr) << "slot " << slot;
             for (const int slot : {hfEvenFooter, hfFirstFooter}) EXPECT_EQ(section.HeaderFooters[slot], nullptr) << "slot " << slot;
         }},
        {"pandoc__notes.docx",
         [](const TDoc& d) {
             EXPECT_GT(d.StoryCounts[stFootnotes], 0);
             EXPECT_GT(d.StoryCounts[stEndnotes], 0);
         }},
        {"mammoth.js__text-box.docx",
         [&](const TDoc& d) {
             const Integer p = parWith(d, "Datum plane");
             ASSERT_GE(p, 0);
             // Either outcome is right for a text box: its text has flowed into the main text, or
             // it stands in the story of its box. What matters is that it wasn't lost.
             EXPECT_TRUE(p <= d.GetStoryLastPar(stMain) || InTextBoxStory(d, p));
         }},
        {"tika__testWORD_2006ml.docx",
         [&](const TDoc& d) {
             // Text boxes of a VML rectangle, a VML shape and a DrawingML
             // shape's choice, each read once.
             for (const char* text : {"This is an engaging title page", "This is a text box", "This is text within a shape"}) {
                 const Integer p = parWith(d, text);
                 ASSERT_GE(p, 0) << text;
                 EXPECT_TRUE(p <= d.GetStoryLastPar(stMain) || InTextBoxStory(d, p)) << text;
                 EXPECT_EQ(parWith(d, text), p);
             }
             Integer boxes = 0;
             // Counts the paragraphs with this text. Reading both the choice and the fallback of
             // one shape would give two.
             for (const std::string& text : ParTexts(d)) boxes += text.find("This is a text box") != std::string::npos;
             EXPECT_EQ(boxes, 1);
             // Its settings and styles, not its glossary's: even pages
             // have their own headers in every section.
             for (Integer i = 0; i < d.Sections.Count(); ++i)
                 EXPECT_EQ(d.Sections.Get(i)->PageParams.DifferentOddEven, 1) << "section " << i;
             EXPECT_GE(d.Styles->IndexOfName("Bibliography"), 0);
         }},
        {"Open-Xml-PowerTools__HC031-Complicated-Document.docx",
         [&](const TDoc& d) { EXPECT_GE(parWith(d, "Here is a text box."), 0); }},
        {"poi__VariousPictures.docx",
         [](const TDoc& d) {
             Integer pictures = 0;
             // Counts the shapes that have a graphic of a known kind; a shape whose picture
             // couldn't be read doesn't count.
             for (Integer i = 0; i < d.Shapes.Count(); ++i)
                 pictures += d.Shapes[i]->Graphic && d.Shapes[i]->Graphic->Kind != dgNone ? 1 : 0;
             EXPECT_GE(pictures, 5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDoc read{true};
        TRecordedPrompts shown;
        ASSERT_TRUE(LoadFile(read, CorpusPath(std::string("docx/") + c.File), shown));
        c.Check(read);
    }
}

// Compares the words of the corpus files with those pandoc reads. It needs the corpus and an
// installed pandoc and is skipped without either, so a run without them passes without having
// compared anything.
TEST_F(DocxReader, CorpusTextsMatchPandoc) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
    // The filter and the list of known differences cover the places where the two readings are
    // expected to differ; a change in the reader may call for a change in them.
    ExpectCorpusWordsMatchPandoc("docx", "docx", DocxFlattenFilter, DocxKnownDifferences);
}

}  // namespace
