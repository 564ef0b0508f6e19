// The eBook writer: a corpus document with headings and pictures becomes a
// book that epubcheck accepts, that pandoc reads with the document's words,
// whose navigation lists the headings and which holds the pictures; a small
// book's chapters, nested navigation, notes chapter and links between
// chapters; a large book cut at its top headings; fonts left out, named or
// embedded; identical pictures stored once; the metadata, cover page,
// guide and page margins the eBook dialog asks for; the automatic cover;
// chapters cut to fit the size limit; the cover candidates and the cover
// page in its place; the style sheet measured from the
// formats the text uses, its em lengths, its classes of cells and capitals;
// lists as HTML lists and rules as rule elements; symbol-font characters
// as pictures of their glyphs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/undo/Operation.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "formats/export/web/EpubStyleSheet.h"
#include "formats/export/web/EpubWriter.h"
#include "formats/export/UnpackedZip.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/PngDecode.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/export/ZipTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

namespace {

using namespace qrv::test;

constexpr const char* EpubCheckJar = "/usr/share/java/epubcheck.jar";

std::string Run(const std::string& command, int& status) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        status = pclose(pipe);
    }
    return out;
}

// The entries of a written book below "Ops/", each unpacked into its own
// file.
struct TBook {
    std::vector<std::string> Names;
    std::string Folder;
    std::string Read(const std::string& name) const { return ReadBytes(Folder + "/" + name); }
};

TBook Unpack(const std::string& epub) {
    TBook book;
    book.Folder = SandboxFile("unpacked");
    std::unique_ptr<TUnpackedZip> zip = OpenZip(epub, book.Folder);
    for (Integer i = 0; i < zip->Count(); ++i) {
        // The list holds the target paths below the folder.
        const std::string path = zip->Strings(i);
        zip->ExtractFile(path, AnsiString());
        book.Names.push_back(path.substr(path.find("/Ops/") + 1));
    }
    return book;
}

// The words of a text, soft hyphens left out (pandoc drops them).
std::vector<std::u16string> TextWords(std::string text) {
    for (std::size_t at = text.find("\xC2\xAD"); at != std::string::npos; at = text.find("\xC2\xAD", at)) text.erase(at, 2);
    return Words(text);
}

// Pandoc's reading of the book as HTML: the words of its text, blocks and
// cells apart, inline elements joining their neighbours.
std::set<std::u16string> PandocWords(const std::string& path, const std::string& from) {
    int status = 0;
    const std::string html = Run("pandoc -f " + from + " -t html --wrap=none '" + path + "'", status);
    static const std::set<std::string> inlineTags = {"a", "span", "b", "i", "em", "strong", "sup", "sub", "u", "s"};
    std::string text;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] != '<') {
            text += html[at++];
            continue;
        }
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos) break;
        std::string name = html.substr(at + 1, end - at - 1);
        if (!name.empty() && name[0] == '/') name.erase(0, 1);
        name = name.substr(0, name.find_first_of(" /"));
        if (inlineTags.count(name) == 0) text += ' ';
        at = end + 1;
    }
    const std::vector<std::u16string> words = TextWords(text);
    return {words.begin(), words.end()};
}

void ExpectEpubCheckAccepts(const std::string& epub) {
    if (!FileExists(EpubCheckJar)) return;
    int status = 0;
    const std::string report = Run(std::string("java -jar ") + EpubCheckJar + " '" + epub + "'", status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("No errors or warnings detected"), std::string::npos) << report;
}

// Every class a chapter names has its rule in the style sheet.
void ExpectClassesDefined(const std::string& chapter, const std::string& css) {
    for (std::size_t at = chapter.find("class=\""); at != std::string::npos; at = chapter.find("class=\"", at + 1)) {
        const std::size_t start = at + 7;
        const std::string name = chapter.substr(start, chapter.find('"', start) - start);
        EXPECT_NE(css.find("." + name + "{"), std::string::npos) << name << " is not in the style sheet:\n" << css;
    }
}

TEST(EpubWriter, CorpusDocumentWithHeadingsAndPicturesIsASoundBook) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    TSaveDoc managers;
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, CorpusPath("docx/poi__drawing.docx"), prompts));
    const std::string epub = SandboxFile("drawing.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub), 0);

    // The mimetype entry comes first, stored, as readers look for it.
    const std::string bytes = ReadBytes(epub);
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
    ExpectEpubCheckAccepts(epub);

    const TBook book = Unpack(epub);
    const std::string ncx = book.Read("Ops/toc.ncx");
    const std::string opf = book.Read("Ops/content.opf");
    TDocRange main;
    doc.GetMainTextRange(main);
    Integer headings = 0;
    for (Integer p = 0; p <= main.End.Par; ++p) {
        const TPar* par = doc.Par(p);
        if (par->Format[psTableLevel] != 0 || par->Format[psOutlineLevel] < 0 || par->Format[psOutlineLevel] > 8) continue;
        const std::vector<std::u16string> words = Words(WideToUtf8(doc.GetParDisplayText(p)));
        if (words.empty()) continue;
        ++headings;
        EXPECT_NE(ncx.find(WideToUtf8(words.front())), std::string::npos) << "heading " << p;
    }
    EXPECT_GT(headings, 1);
    Integer pictures = 0;
    for (const std::string& name : book.Names) {
        if (name.rfind("Ops/images/", 0) != 0) continue;
        ++pictures;
        EXPECT_NE(opf.find("href=\"" + name.substr(4) + "\""), std::string::npos) << name;
    }
    EXPECT_GT(pictures, 0);

    if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
    // Pandoc reads the book with every word it reads in the source.
    const std::set<std::u16string> source = PandocWords(CorpusPath("docx/poi__drawing.docx"), "docx");
    const std::set<std::u16string> read = PandocWords(epub, "epub");
    EXPECT_GT(source.size(), 1000u);
    for (const std::u16string& word : source) EXPECT_EQ(read.count(word), 1u) << WideToUtf8(word);
}

// A small book is one chapter up to its page break: the sub-heading and
// the second top heading are navigation points inside it, the sub-heading
// nested below the heading before it; the chapter after the page break is
// a file of its own, and a link to its bookmark names that file; the note
// lives in "notes.html" at the end of the spine, where its reference
// links to.
TEST(EpubWriter, ChaptersNavigationNotesAndLinks) {
    TSaveDoc managers;
    const std::string rtf = SandboxFile("book.rtf");
    WriteBytes(rtf,
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
               "\\pard\\outlinelevel0 Alpha\\par"
               "\\pard Body one{\\field{\\*\\fldinst HYPERLINK \\\\l \"the target\"}{\\fldrslt see there}}\\par"
               "\\pard\\outlinelevel1 Beta\\par"
               "\\pard Body two\\chftn{\\footnote\\pard\\chftn Note words}\\par"
               "\\pard\\outlinelevel0 Gamma\\par"
               "\\pard Body three\\par"
               "\\pard\\pagebb\\outlinelevel0 Delta\\par"
               "\\pard {\\*\\bkmkstart the target}Body four{\\*\\bkmkend the target}\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, rtf, prompts));
    const std::string epub = SandboxFile("book.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub), 0);
    ExpectEpubCheckAccepts(epub);

    const TBook book = Unpack(epub);
    const std::string ncx = book.Read("Ops/toc.ncx");
    const std::string opf = book.Read("Ops/content.opf");
    const std::string first = book.Read("Ops/001.html");
    const std::string second = book.Read("Ops/002.html");
    const std::string notes = book.Read("Ops/notes.html");
    EXPECT_EQ(book.Read("Ops/003.html"), "");
    for (const char* text : {"Alpha", "Beta", "Gamma"}) EXPECT_NE(first.find(text), std::string::npos) << text;
    EXPECT_NE(second.find("Delta"), std::string::npos);
    const std::size_t alpha = ncx.find("<text>Alpha</text>");
    const std::size_t beta = ncx.find("<text>Beta</text>");
    const std::size_t gamma = ncx.find("<text>Gamma</text>");
    ASSERT_NE(alpha, std::string::npos);
    ASSERT_NE(beta, std::string::npos);
    ASSERT_NE(gamma, std::string::npos);
    // Beta's point lies inside Alpha's: no point closes between them.
    EXPECT_EQ(ncx.substr(alpha, beta - alpha).find("</navPoint>"), std::string::npos);
    EXPECT_NE(ncx.substr(beta, gamma - beta).find("</navPoint>"), std::string::npos);
    for (const char* text : {"src=\"001.html\"", "src=\"001.html#ncx2\"", "src=\"001.html#ncx4\"", "src=\"002.html\""})
        EXPECT_NE(ncx.find(text), std::string::npos) << text << ncx;
    EXPECT_NE(first.find("<a id=\"ncx2\"></a>"), std::string::npos);
    EXPECT_NE(first.find("<a id=\"ncx4\"></a>"), std::string::npos);
    EXPECT_NE(ncx.find("content=\"2\""), std::string::npos) << "depth";
    EXPECT_NE(first.find("<h1"), std::string::npos);
    EXPECT_NE(first.find("<h2"), std::string::npos);
    // Bookmark names need not be XML names: the book numbers them.
    const std::size_t link = first.find("href=\"002.html#a");
    ASSERT_NE(link, std::string::npos) << first;
    const std::string id = first.substr(link + 15, first.find('"', link + 15) - link - 15);
    EXPECT_NE(second.find("<a id=\"" + id + "\"></a>"), std::string::npos) << id << second;

    EXPECT_NE(notes.find("Note words"), std::string::npos);
    EXPECT_EQ(first.find("Note words"), std::string::npos);
    EXPECT_LT(opf.find("idref=\"id002\""), opf.find("idref=\"idnotes\"")) << "the notes come last";
    const std::size_t reference = first.find("href=\"notes.html#a");
    ASSERT_NE(reference, std::string::npos) << first;
    const std::string noteId = first.substr(reference + 18, first.find('"', reference + 18) - reference - 18);
    EXPECT_NE(notes.find("id=\"a" + noteId + "\""), std::string::npos) << noteId;

    // Each chapter's head: the book's language, the generator, the shared
    // style sheet and the chapter's own title, and nothing of the web page's.
    const std::string head = second.substr(0, second.find("<body"));
    for (const char* text : {"xml:lang=\"en\"", "<meta name=\"Generator\" content=\"Quorvane Word Processor 4.0.2.2\"/>",
                             "href=\"style.css\"/>", "<title>Delta</title>"})
        EXPECT_NE(head.find(text), std::string::npos) << text << "\n" << head;
    EXPECT_EQ(head.find("<style"), std::string::npos) << head;
    EXPECT_EQ(head.find("http"), head.find("http://www.w3.org")) << "no web address but the XHTML ones: " << head;
}

// Note marks in curly brackets when the options ask for them, at the
// reference and at the note alike, numbers counted through the book or
// each mark's own (the same here).
TEST(EpubWriter, NoteMarksTakeTheBracketsTheOptionsAskFor) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    TSaveDoc managers;
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, CorpusPath("docx/pandoc__notes.docx"), prompts));
    for (const bool brackets : {false, true})
        for (const bool continuous : {false, true}) {
            SCOPED_TRACE(std::string(brackets ? "brackets" : "plain") + (continuous ? ", continuous" : ", own marks"));
            TEbookOptions options = TEbookOptions::FromDocument(doc);
            options.NoteBrackets = brackets;
            options.ContinuousNotes = continuous;
            const std::string epub = SandboxFile("notes.epub");
            ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub, options), 0);
            ExpectEpubCheckAccepts(epub);
            const TBook book = Unpack(epub);
            const std::string text = book.Read("Ops/001.html");
            const std::string notes = book.Read("Ops/notes.html");
            // A footnote numbered 1 and an endnote numbered i.
            for (const char* number : {"1", "i"}) {
                const std::string mark = brackets ? "{" + std::string(number) + "}" : std::string(number);
                EXPECT_NE(text.find(">" + mark + "</"), std::string::npos) << text;
                EXPECT_NE(notes.find(">" + mark + "</"), std::string::npos) << notes;
            }
            EXPECT_EQ(text.find('{') != std::string::npos, brackets) << text;
        }
}

// A book too large for one file keeps its top headings apart; a heading
// directly followed by its sub-heading is one file with the sub-heading a
// place in it; the body text before the first heading is the title page.
// Headings at the end of the text go with the notes.
TEST(EpubWriter, LargeBookIsCutAtTopHeadingsAndTheNotesTakeTheClosingHeading) {
    TSaveDoc managers;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Preface words\\par";
    const std::string line(1000, 'y');
    for (const char* part : {"Aleph", "Beth", "Gimel"}) {
        rtf += std::string("\\pard\\outlinelevel0 ") + part + "\\par\\pard\\outlinelevel1 Sub" + part + "\\par";
        for (int p = 0; p < 100; ++p) rtf += "\\pard " + std::string(part) + std::to_string(p) + " " + line + "\\par";
    }
    rtf += "\\pard Last{\\chftn{\\footnote\\pard\\chftn Closing note}}\\par\\pard\\outlinelevel0 Notes\\par}";
    const std::string path = SandboxFile("large.rtf");
    WriteBytes(path, rtf);
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));
    const std::string epub = SandboxFile("large.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub), 0);
    ExpectEpubCheckAccepts(epub);

    const TBook book = Unpack(epub);
    const std::string ncx = book.Read("Ops/toc.ncx");
    EXPECT_NE(book.Read("Ops/001.html").find("Preface"), std::string::npos);
    EXPECT_NE(book.Read("Ops/002.html").find("SubAleph"), std::string::npos);
    EXPECT_NE(book.Read("Ops/003.html").find("SubBeth"), std::string::npos);
    EXPECT_NE(book.Read("Ops/004.html").find("SubGimel"), std::string::npos);
    EXPECT_EQ(book.Read("Ops/005.html"), "");
    EXPECT_NE(ncx.find("<text>Title page</text>"), std::string::npos) << ncx;
    EXPECT_NE(ncx.find("src=\"002.html#ncx2\""), std::string::npos) << "SubAleph inside Aleph's file";
    const std::string notes = book.Read("Ops/notes.html");
    EXPECT_NE(notes.find("Closing note"), std::string::npos);
    EXPECT_NE(notes.find("<h1 class=\"h10\">Notes</h1>"), std::string::npos) << notes.substr(0, 1500);
    EXPECT_NE(ncx.find("<text>Notes</text>"), std::string::npos);
}

// Fonts: not saved, no rule names one; saved, the rules name them; saved
// and embedded, the font files of the families and styles used are in the
// book with rules that name them, except the families asked not to be.
TEST(EpubWriter, FontsNamedEmbeddedOrLeftOut) {
    const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!FileExists(regular)) GTEST_SKIP() << "no DejaVu fonts";
    TSaveDoc managers;
    const std::string path = SandboxFile("fonts.rtf");
    WriteBytes(path,
               "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\fmodern DejaVu Sans Mono;}}"
               "\\pard\\f0 Plain words {\\b bold words} {\\f1 mono words}\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));
    for (const Integer saving : {0, 1, 2}) {
        TEbookOptions options = TEbookOptions::FromDocument(doc);
        options.FontSaving = saving;
        options.FontEmbedExceptions = {"dejavu sans mono"};
        const std::string epub = SandboxFile("fonts" + std::to_string(saving) + ".epub");
        ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub, options), 0);
        ExpectEpubCheckAccepts(epub);
        const TBook book = Unpack(epub);
        const std::string chapter = book.Read("Ops/001.html");
        const std::string css = book.Read("Ops/style.css");
        const std::string opf = book.Read("Ops/content.opf");
        EXPECT_EQ((chapter + css).find("font-family") != std::string::npos, saving != 0) << saving;
        EXPECT_EQ(css.find("@font-face") != std::string::npos, saving == 2) << css;
        if (saving != 2) continue;
        for (const char* text :
             {"@font-face{font-family:\"DejaVu Sans\";font-style:normal;font-weight:normal;src:url(fonts/DejaVuSans.ttf)}",
              "@font-face{font-family:\"DejaVu Sans\";font-style:normal;font-weight:bold;src:url(fonts/DejaVuSans-Bold.ttf)}"})
            EXPECT_NE(css.find(text), std::string::npos) << text << css;
        EXPECT_EQ(css.find("@font-face{font-family:\"DejaVu Sans Mono\""), std::string::npos) << "an exception is not embedded";
        EXPECT_EQ(book.Read("Ops/fonts/DejaVuSans.ttf"), ReadBytes(regular));
        EXPECT_NE(opf.find("id=\"idfont1\" href=\"fonts/DejaVuSans"), std::string::npos) << opf;
        EXPECT_NE(opf.find("media-type=\"application/vnd.ms-opentype\""), std::string::npos);
    }
}

// The same picture twice is one file of the book with one manifest item.
TEST(EpubWriter, IdenticalPicturesAreStoredOnce) {
    TSaveDoc d;
    const std::string file = WriteSandboxFile("logo.png", PngBytes(40, 30, [](int x, int) { return x < 20 ? 0xFFu : 0xFF0000u; }));
    for (int k = 0; k < 2; ++k) {
        d.NewPar();
        TShape* shape = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        ASSERT_NE(shape, nullptr);
        d.Text("Logo ").Char(tcShape, shape->Handle(), ccShape).End();
    }
    const std::string epub = SandboxFile("logos.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(*d.doc, epub), 0);
    ExpectEpubCheckAccepts(epub);
    const TBook book = Unpack(epub);
    std::vector<std::string> images;
    for (const std::string& name : book.Names)
        if (name.rfind("Ops/images/", 0) == 0) images.push_back(name.substr(4));
    ASSERT_EQ(images.size(), 1u);
    const std::string chapter = book.Read("Ops/001.html");
    const std::string src = "src=\"" + images.front() + "\"";
    const std::size_t once = chapter.find(src);
    ASSERT_NE(once, std::string::npos) << chapter;
    EXPECT_NE(chapter.find(src, once + 1), std::string::npos) << "both pictures show the one file";
    const std::string opf = book.Read("Ops/content.opf");
    EXPECT_EQ(opf.find("image/png"), opf.rfind("image/png")) << opf;
}

// A book made with every option: the metadata texts reach the package,
// the cover picture file gets a cover page first in the spine (outside the
// reading order) and the guide, the bookmarks "toc" and "start" give the
// guide's other targets, and the page margins open the style sheet.
TEST(EpubWriter, OptionsGiveMetadataCoverGuideAndMargins) {
    TSaveDoc managers;
    const std::string rtf = SandboxFile("options.rtf");
    WriteBytes(rtf,
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
               "\\pard\\outlinelevel0 {\\*\\bkmkstart toc}Contents{\\*\\bkmkend toc}\\par"
               "\\pard Listed chapters\\par"
               "\\pard\\outlinelevel0 Opening\\par"
               "\\pard {\\*\\bkmkstart start}Story words{\\*\\bkmkend start} go here\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, rtf, prompts));
    TEbookOptions options;
    const char16_t* fields[EbookFieldCount] = {u"The Title",  u"Ann Author", u"Topics",      u"About it",
                                               u"Press & Co", u"ISBN 123",   u"Everywhere",  u"All rights",
                                               u"USD 2.99",   u"2012-07"};
    for (Integer i = 0; i < EbookFieldCount; ++i) options.Fields[std::size_t(i)] = fields[i];
    options.Cover = TEbookCover::File;
    options.CoverFile = WriteSandboxFile("front.png", PngBytes(300, 400, [](int x, int) { return x < 150 ? 0xFF0000u : 0x00FF00u; }));
    options.PageMargins = true;
    options.MarginUnit = 4;
    options.MarginLeft = "12";
    options.MarginTop = "1.5";
    const std::string epub = SandboxFile("options.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub, options), 0);
    ExpectEpubCheckAccepts(epub);

    const TBook book = Unpack(epub);
    const std::string opf = book.Read("Ops/content.opf");
    for (const char* text :
         {"<dc:title>The Title</dc:title>", "opf:file-as=\"Author, Ann\"", "<dc:subject>Topics</dc:subject>",
          "<dc:description>About it</dc:description>", "<dc:publisher>Press &amp; Co</dc:publisher>",
          "<dc:date>2012-07</dc:date>", ">ISBN 123</dc:identifier>", "<dc:coverage>Everywhere</dc:coverage>",
          "<dc:rights>All rights</dc:rights>", "name=\"price\" content=\"USD 2.99\"", "name=\"cover\" content=\"cover\"",
          "id=\"cover\" href=\"images/cover.png\" media-type=\"image/png\"", "idref=\"idcover\" linear=\"no\"",
          "type=\"cover\" title=\"Cover\" href=\"cover.html\"", "type=\"toc\" title=\"Table of Contents\" href=\"001.html#a",
          "type=\"text\" title=\"Beginning\" href=\"001.html#a"})
        EXPECT_NE(opf.find(text), std::string::npos) << text << "\n" << opf;
    EXPECT_LT(opf.find("idref=\"idcover\""), opf.find("idref=\"id001\"")) << "the cover comes first";
    EXPECT_EQ(book.Read("Ops/images/cover.png"), ReadBytes(options.CoverFile));
    EXPECT_NE(book.Read("Ops/cover.html").find("src=\"images/cover.png\""), std::string::npos);
    EXPECT_NE(book.Read("Ops/toc.ncx").find("name=\"dtb:uid\" content=\"ISBN 123\""), std::string::npos)
        << "the identifier is the navigation's uid";
    EXPECT_EQ(book.Read("Ops/style.css").rfind("@page{margin-left:12pt;margin-right:0.5pt;margin-top:1.5pt;margin-bottom:0.5pt}\r\nbody{margin:0}\r\n", 0), 0u)
        << book.Read("Ops/style.css");

    if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
    const std::set<std::u16string> read = PandocWords(epub, "epub");
    for (const char16_t* word : {u"Contents", u"Listed", u"chapters", u"Opening", u"Story", u"words", u"go", u"here"})
        EXPECT_EQ(read.count(word), 1u) << WideToUtf8(word);
}

// A large picture alone in the first paragraph becomes the cover page in
// its place in the chapter list, outside the reading order; asked for no
// cover, it stays in the text.
TEST(EpubWriter, LargeFirstPictureIsTheCoverUnlessNoneIsAsked) {
    for (const TEbookCover choice : {TEbookCover::Automatic, TEbookCover::None}) {
        TSaveDoc d;
        d.NewPar();
        const std::string file = WriteSandboxFile("big.png", PngBytes(240, 320, [](int, int y) { return y < 160 ? 0xFFu : 0xFF00u; }));
        TShape* shape = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        ASSERT_NE(shape, nullptr);
        d.Char(tcShape, shape->Handle(), ccShape).End();
        d.NewPar();
        d.Text("Chapter text").End();
        const bool automatic = choice == TEbookCover::Automatic;
        EXPECT_EQ(FindAutomaticEbookCover(*d.doc), shape);
        EXPECT_EQ(FindEbookCoverCandidates(*d.doc), std::vector<TShape*>{shape});
        TEbookOptions options = TEbookOptions::FromDocument(*d.doc);
        options.Cover = choice;
        const std::string epub = SandboxFile(automatic ? "auto.epub" : "none.epub");
        ASSERT_EQ(SaveDocumentAsEpubTo(*d.doc, epub, options), 0);
        ExpectEpubCheckAccepts(epub);
        const TBook book = Unpack(epub);
        const std::string opf = book.Read("Ops/content.opf");
        EXPECT_EQ(opf.find("name=\"cover\"") != std::string::npos, automatic) << opf;
        const std::string text = book.Read(automatic ? "Ops/002.html" : "Ops/001.html");
        EXPECT_EQ(text.find("<img") != std::string::npos, !automatic) << "the cover page takes the picture's paragraph";
        EXPECT_NE(text.find("Chapter text"), std::string::npos);
        if (!automatic) continue;
        EXPECT_NE(book.Read("Ops/001.html").find("<img src=\"images/cover.jpg\""), std::string::npos);
        EXPECT_NE(opf.find("idref=\"id001\" linear=\"no\""), std::string::npos) << opf;
        EXPECT_NE(opf.find("type=\"cover\" title=\"Cover\" href=\"001.html\""), std::string::npos) << opf;
        EXPECT_EQ(opf.find("cover.html"), std::string::npos) << opf;
    }
}

// A long text without headings is cut into chapters that stay below the
// size limit; without the limit it is one chapter.
TEST(EpubWriter, SizeLimitCutsLongTextIntoChapters) {
    TSaveDoc d;
    const std::string line(2000, 'x');
    for (int p = 0; p < 200; ++p) {
        d.NewPar();
        d.Text("Para" + std::to_string(p) + " " + line).End();
    }
    for (const bool limit : {true, false}) {
        TEbookOptions options = TEbookOptions::FromDocument(*d.doc);
        options.SizeLimit = limit;
        const std::string epub = SandboxFile(limit ? "cut.epub" : "whole.epub");
        ASSERT_EQ(SaveDocumentAsEpubTo(*d.doc, epub, options), 0);
        const TBook book = Unpack(epub);
        Integer chapters = 0;
        std::string text;
        for (const std::string& name : book.Names) {
            if (name.size() != 12 || name.substr(name.size() - 5) != ".html") continue;
            ++chapters;
            const std::string chapter = book.Read(name);
            if (limit) {
                EXPECT_LE(chapter.size(), std::size_t(EbookChapterSizeLimit)) << name;
            }
            text += chapter;
        }
        EXPECT_EQ(chapters > 1, limit) << chapters;
        for (int p = 0; p < 200; p += 37) EXPECT_NE(text.find("Para" + std::to_string(p) + " "), std::string::npos) << p;
        if (limit) ExpectEpubCheckAccepts(epub);
    }
}

// A metafile picture is in the book as its drawing: a PNG of the size the
// picture shows at, drawn on white, with something drawn.
TEST(EpubWriter, MetafilePicturesAreDrawnIntoTheBook) {
    TSaveDoc d;
    d.NewPar();
    TShape* shape = d.doc->CreateShapeFromFile(SourcePath("tests/platform/gui/metafiles/santa.wmf"), pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    d.Text("Santa ").Char(tcShape, shape->Handle(), ccShape).End();
    const std::string epub = SandboxFile("santa.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(*d.doc, epub), 0);
    ExpectEpubCheckAccepts(epub);
    const TBook book = Unpack(epub);
    std::string picture;
    for (const std::string& name : book.Names)
        if (name.rfind("Ops/images/", 0) == 0) picture = name;
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.substr(picture.size() - 4), ".png");
    const std::string bytes = book.Read(picture);
    TBitmap drawn;
    ASSERT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), drawn));
    Integer w = 0, h = 0;
    shape->GetRenderSize(w, h);
    EXPECT_EQ(drawn.Width(), w);
    EXPECT_EQ(drawn.Height(), h);
    int white = 0, inked = 0;
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x) {
            const Byte* p = static_cast<const Byte*>(drawn.ScanLine(y)) + x * 4;
            (p[0] == 255 && p[1] == 255 && p[2] == 255 ? white : inked) += 1;
        }
    EXPECT_GT(white, 0) << "drawn on white";
    EXPECT_GT(inked, drawn.Width() * drawn.Height() / 20);
}

// Symbol-font characters become pictures of their glyphs, numbered after
// the document's pictures: one file per character and format, named again
// by every later occurrence (a byte code and the same code as a UTF-16
// character alike), a bold one drawn apart; each listed in the manifest.
// A SYMBOL field's character is drawn in the font the field names.
TEST(EpubWriter, SymbolFontCharactersArePicturesOfTheirGlyphs) {
    TSaveDoc d;
    const Integer symbol = d.Font("Symbol", SYMBOL_CHARSET);
    const std::string file = WriteSandboxFile("dot.png", PngBytes(40, 30, [](int, int) { return 0xFF0000u; }));
    TShape* shape = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    d.NewPar();
    d.Text("Logo ").Char(tcShape, shape->Handle(), ccShape).End();
    d.NewPar();
    d.Text("Angle ").Attr(csFont, symbol).Text("a\xB7").Wide(0xF061).Attr(csBold, 1).Text("a");
    d.Attr(csBold, 0).Attr(csFont, 0).Text(" end").End();
    TField* field = d.Field(fkField, ftSYMBOL);
    field->Instruction = u"SYMBOL 183 \\f \"Symbol\"";
    d.NewPar();
    d.Text("Field ").Open(field).Wide(0xF0B7).Close(field).Text(" after").End();
    const std::string epub = SandboxFile("glyphs.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(*d.doc, epub), 0);
    ExpectEpubCheckAccepts(epub);
    const TBook book = Unpack(epub);
    const std::string chapter = book.Read("Ops/001.html");
    std::vector<std::string> sources;
    for (std::size_t at = chapter.find("<img src=\""); at != std::string::npos; at = chapter.find("<img src=\"", at + 1)) {
        const std::size_t start = at + 10;
        sources.push_back(chapter.substr(start, chapter.find('"', start) - start));
    }
    ASSERT_EQ(sources.size(), 6u) << chapter;
    EXPECT_EQ(sources[0], "images/img1.png") << "the picture";
    EXPECT_EQ(sources[1], "images/img2.png") << "alpha, numbered after the picture";
    EXPECT_EQ(sources[2], "images/img3.png") << "the bullet";
    EXPECT_EQ(sources[3], sources[1]) << "alpha again as a UTF-16 character";
    EXPECT_EQ(sources[4], "images/img4.png") << "bold alpha";
    EXPECT_NE(chapter.find("<img src=\"images/img2.png\" alt=\"img2.png\" />"), std::string::npos) << chapter;
    EXPECT_EQ(sources[5], sources[2]) << "the field's bullet in the font the field names";
    EXPECT_EQ(chapter.find("\xCE\xB1"), std::string::npos) << "no alpha as text";
    EXPECT_EQ(chapter.find("\xEF\x82\xB7"), std::string::npos) << "no private-use character as text";
    EXPECT_NE(chapter.find(" after"), std::string::npos) << chapter;
    EXPECT_NE(chapter.find(" end"), std::string::npos) << chapter;
    const std::string opf = book.Read("Ops/content.opf");
    for (const char* name : {"img2.png", "img3.png", "img4.png"})
        EXPECT_NE(opf.find(std::string("href=\"images/") + name + "\" media-type=\"image/png\""), std::string::npos)
            << name << "\n" << opf;
    for (const char* name : {"img2.png", "img4.png"}) {
        SCOPED_TRACE(name);
        const std::string bytes = book.Read(std::string("Ops/images/") + name);
        TBitmap drawn;
        ASSERT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), drawn));
        EXPECT_GT(drawn.Width(), 2);
        EXPECT_GT(drawn.Height(), drawn.Width()) << "a character's cell";
        int white = 0, inked = 0;
        for (int y = 0; y < drawn.Height(); ++y)
            for (int x = 0; x < drawn.Width(); ++x) {
                const Byte* p = static_cast<const Byte*>(drawn.ScanLine(y)) + x * 4;
                (p[0] == 255 && p[1] == 255 && p[2] == 255 ? white : inked) += 1;
            }
        EXPECT_GT(white, 0) << "drawn on white";
        EXPECT_GT(inked, 0) << "the glyph is drawn";
    }
}

TEST(EpubWriter, AuthorsFiledBySurname) {
    const struct {
        const char16_t* Author;
        const char16_t* FileAs;
    } cases[] = {
        {u"", u""},
        {u"Anonymous", u"Anonymous"},
        {u"Jane Doe", u"Doe, Jane"},
        {u" Jane,  Doe ", u"Doe, Jane"},
        {u"Jean Marie la Fontaine", u"la Fontaine, Jean Marie"},
        {u"Jean Marie LE Carre", u"LE Carre, Jean Marie"},
        {u"Le Carre", u"Carre, Le"},
        {u"John Quincy Adams Jr.", u"Adams, John Quincy Jr."},
        {u"Henry Ford II", u"Ford, Henry II"},
        {u"Smith Jr", u"Smith, Jr"},
    };
    for (const auto& c : cases) EXPECT_EQ(AuthorFileAs(c.Author), WideString(c.FileAs)) << WideToUtf8(c.Author);
}

}  // namespace

TEST(EpubWriter, EmValuesAreInTheBaseFontWithoutALeadingZero) {
    struct TCase {
        Integer Twips, Base;
        const char* Text;
    };
    for (const TCase& c : {TCase{240, 24, "1em"}, TCase{120, 24, ".5em"}, TCase{-60, 24, "-.25em"}, TCase{0, 24, "0"},
                           TCase{29630, 24, "123.458em"}, TCase{1, 24, ".004167em"}, TCase{360, 20, "1.8em"}})
        EXPECT_EQ(EmValue(c.Twips, c.Base), c.Text) << c.Twips << " at " << c.Base;
}

// The body's most frequent format is the paragraph rule, the other formats
// are classes the chapter names; a heading that is not bold says so; the
// rules name no font when fonts are not saved.
TEST(EpubWriter, StyleSheetIsMeasuredFromTheFormatsTheTextUses) {
    TSaveDoc managers;
    const std::string path = SandboxFile("styled.rtf");
    WriteBytes(path,
               "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman DejaVu Serif;}}"
               "\\pard\\outlinelevel0\\f0\\fs32 A plain heading\\par"
               "\\pard\\f0\\fs24 Plain words make up most of this text, {\\b bold words} do not.\\par"
               "\\pard\\qc\\f0\\fs24 A centred paragraph with {\\ul underlined} words.\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));
    for (const Integer saving : {0, 1}) {
        TEbookOptions options = TEbookOptions::FromDocument(doc);
        options.FontSaving = saving;
        const std::string epub = SandboxFile("styled" + std::to_string(saving) + ".epub");
        ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub, options), 0);
        ExpectEpubCheckAccepts(epub);
        const TBook book = Unpack(epub);
        const std::string css = book.Read("Ops/style.css");
        const std::string chapter = book.Read("Ops/001.html");
        EXPECT_EQ(css.find("font-family") != std::string::npos, saving != 0) << css;
        EXPECT_EQ(chapter.find("style=\""), std::string::npos) << "every format was counted:\n" << chapter;
        if (saving == 0) {
            EXPECT_NE(css.find("\r\np{font-size:109%}\r\n"), std::string::npos) << css;
            continue;
        }
        EXPECT_NE(css.find("\r\np{font-family:\"DejaVu Serif\""), std::string::npos) << css;
        EXPECT_NE(css.find(";font-size:109%}"), std::string::npos) << css;
        EXPECT_NE(css.find("\r\nh1{font-family:\"DejaVu Serif\""), std::string::npos) << css;
        EXPECT_NE(css.find(";font-size:145%;font-weight:normal}"), std::string::npos) << css;
        // Two paragraph formats of body text: left and centred.
        EXPECT_NE(css.find(".p0{text-indent:0;margin-left:0;margin-right:0;widows:"), std::string::npos) << css;
        EXPECT_NE(css.find("text-align:center;"), std::string::npos) << css;
        EXPECT_NE(chapter.find("<p class=\"p1\">A centred"), std::string::npos) << chapter;
        EXPECT_NE(chapter.find("<h1 class=\"h10\">"), std::string::npos) << chapter;
        // The bold words' class holds the weight alone, the underlined
        // words' the decoration alone.
        EXPECT_NE(css.find("{font-weight:bold}"), std::string::npos) << css;
        EXPECT_NE(css.find("{text-decoration:underline}"), std::string::npos) << css;
        EXPECT_NE(chapter.find("<span class=\"t1\">bold words</span>"), std::string::npos) << chapter;
        EXPECT_NE(chapter.find("\">underlined</span>"), std::string::npos) << chapter;
    }
}

// Table cells take classes of the style sheet; automatic text on a dark
// cell is counted in the colour it is written in; capitals are written as
// capitals, the lower-case letters of small capitals smaller.
TEST(EpubWriter, CellsCapitalsAndShadedTextTakeClassesOfTheStyleSheet) {
    TSaveDoc managers;
    const std::string path = SandboxFile("cells.rtf");
    WriteBytes(path,
               "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman DejaVu Serif;}}"
               "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}"
               "\\pard\\f0\\fs24 Plain words make up most of this text, {\\scaps Small Caps} and {\\caps shout}.\\par"
               "\\trowd\\trgaph108\\clcbpat2\\cellx3000\\cellx6000"
               "\\pard\\intbl\\f0\\fs24 Dark cell words\\cell\\pard\\intbl\\f0\\fs24 Plain cell words\\cell\\row"
               "\\pard\\f0\\fs24 More plain words after the table.\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));
    TEbookOptions options = TEbookOptions::FromDocument(doc);
    options.FontSaving = 0;
    const std::string epub = SandboxFile("cells.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub, options), 0);
    ExpectEpubCheckAccepts(epub);
    const TBook book = Unpack(epub);
    const std::string css = book.Read("Ops/style.css");
    const std::string chapter = book.Read("Ops/001.html");
    EXPECT_EQ(chapter.find("<td style=\""), std::string::npos) << chapter;
    EXPECT_EQ(chapter.find("<span style=\""), std::string::npos) << "every format was counted:\n" << chapter;
    EXPECT_NE(css.find("\r\n.td0{"), std::string::npos) << css;
    EXPECT_NE(css.find("background:navy"), std::string::npos) << css;
    EXPECT_NE(css.find("{color:white}"), std::string::npos) << css;
    EXPECT_NE(chapter.find("\">Dark cell words</span>"), std::string::npos) << chapter;
    EXPECT_NE(chapter.find(">Plain cell words<"), std::string::npos) << chapter;
    EXPECT_NE(chapter.find(" SHOUT."), std::string::npos) << chapter;
    const std::size_t small = chapter.find("S<span class=\"t");
    ASSERT_NE(small, std::string::npos) << chapter;
    EXPECT_NE(chapter.find("\">MALL</span> C<span class=\"t", small), std::string::npos) << chapter;
    EXPECT_NE(chapter.find("\">APS</span>", small), std::string::npos) << chapter;
    EXPECT_NE(css.find("{font-size:.7917em}"), std::string::npos) << css;  // 80% of 12 points, in half-points
    ExpectClassesDefined(chapter, css);
}

// The picture at the cover bookmark, alone in a paragraph amid the text, is
// the cover page in its place between the chapters, stored once.
TEST(EpubWriter, CoverAtItsBookmarkIsAChapterInItsPlace) {
    TSaveDoc managers;
    const std::vector<unsigned char> png = PngBytes(240, 320, [](int, int y) { return y < 160 ? 0xFFu : 0xFF00u; });
    std::string hex;
    for (const unsigned char c : png) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    const std::string path = SandboxFile("covered.rtf");
    WriteBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                     "\\pard\\outlinelevel0 Opening\\par"
                     "\\pard Words before\\par"
                     "\\pard {\\*\\bkmkstart _ebook_cover}{\\*\\bkmkend _ebook_cover}"
                     "{\\pict\\pngblip\\picw240\\pich320\\picwgoal3600\\pichgoal4800 " +
                         hex +
                         "}\\par"
                         "\\pard\\outlinelevel0 Closing\\par"
                         "\\pard Words after\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));
    ASSERT_NE(FindAutomaticEbookCover(doc), nullptr);
    const std::string epub = SandboxFile("covered.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub), 0);
    ExpectEpubCheckAccepts(epub);
    const TBook book = Unpack(epub);
    const std::string opf = book.Read("Ops/content.opf");
    EXPECT_NE(book.Read("Ops/001.html").find("Words before"), std::string::npos);
    EXPECT_NE(book.Read("Ops/002.html").find("<img src=\"images/cover.jpg\""), std::string::npos);
    EXPECT_NE(book.Read("Ops/003.html").find("Words after"), std::string::npos);
    for (const char* chapter : {"Ops/001.html", "Ops/003.html"})
        EXPECT_EQ(book.Read(chapter).find("<img"), std::string::npos) << chapter;
    EXPECT_NE(opf.find("idref=\"id002\" linear=\"no\""), std::string::npos) << opf;
    EXPECT_NE(opf.find("type=\"cover\" title=\"Cover\" href=\"002.html\""), std::string::npos) << opf;
    const std::size_t picture = opf.find("media-type=\"image/");
    EXPECT_EQ(opf.find("media-type=\"image/", picture + 1), std::string::npos) << "one picture:\n" << opf;
    const std::string ncx = book.Read("Ops/toc.ncx");
    EXPECT_NE(ncx.find("<text>Closing</text>"), std::string::npos) << ncx;
    EXPECT_EQ(ncx.find("002.html"), std::string::npos) << "the cover has no navigation point";
}

// A cover needs 200 pixels each way as shown (size times scale, at 96
// pixels per inch).
TEST(EpubWriter, CoverCandidatesAreAtLeast200PixelsEachWay) {
    TSaveDoc d;
    d.NewPar();
    const std::string file = WriteSandboxFile("small.png", PngBytes(20, 20, [](int, int) { return 0xFFu; }));
    TShape* shape = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    const struct {
        Integer Width, Height, Scale;
        bool Candidate;
    } cases[] = {
        {2250, 4500, 100, false},  // 150 x 300 pixels
        {3000, 3000, 100, true},   // 200 x 200
        {3000, 2970, 100, false},  // 200 x 198
        {1500, 1500, 200, true},   // 100 x 100 shown twice as large
        {6000, 6000, 40, false},   // 400 x 400 shown as 160 x 160
    };
    for (const auto& c : cases) {
        shape->Props->Width = c.Width;
        shape->Props->Height = c.Height;
        shape->Props->ZoomToFit = false;
        shape->Props->ScaleX = shape->Props->ScaleY = c.Scale;
        EXPECT_EQ(IsEbookCoverCandidate(*shape), c.Candidate) << c.Width << " x " << c.Height << " at " << c.Scale;
    }
}

// Lists whose markers a reader draws alike become HTML lists (a deeper
// item nested in marker-less items, a restarted numbering a new list);
// labels no reader draws stay text in their paragraphs, as every label
// does when manual lists are asked for. A rule alone in its paragraph is
// a rule element.
TEST(EpubWriter, ListsAReaderDrawsAlikeAreHtmlListsAndARuleIsARuleElement) {
    TSaveDoc managers;
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                          "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
    const auto level = [](int ilvl, const std::string& format, const std::string& text, int left,
                          const std::string& extra = std::string()) {
        return "<w:lvl w:ilvl=\"" + std::to_string(ilvl) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + format +
               "\"/><w:lvlText w:val=\"" + text + "\"/>" + extra + "<w:pPr><w:ind w:left=\"" + std::to_string(left) +
               "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    };
    const std::string symbol = "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>";
    const std::string numbering =
        "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "bullet", "\xEF\x82\xB7", 720, symbol) +
        level(1, "bullet", "o", 1440) + level(2, "bullet", "\xE2\x96\xAA", 2160) + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.", 720) + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"2\">" + level(0, "lowerLetter", "(%1)", 720) + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"4\">" +
        level(0, "bullet", "\xEF\x81\xB6", 720, "<w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/></w:rPr>") +
        "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"5\"/><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>"
        "</w:lvlOverride></w:num>"
        "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"2\"/></w:num>"
        "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"3\"/></w:num>"
        "<w:num w:numId=\"6\"><w:abstractNumId w:val=\"4\"/></w:num>";
    const auto item = [](int num, int ilvl, const std::string& text) {
        return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/><w:numId w:val=\"" +
               std::to_string(num) + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const std::string body =
        "<w:p><w:r><w:t>Shopping and steps</w:t></w:r></w:p>" + item(1, 0, "Apples") + item(1, 2, "Deep pears") +
        item(1, 0, "Cherries") + item(2, 0, "First step") + item(2, 0, "Second step") + item(3, 0, "Restarted step") +
        item(4, 0, "Lettered item") + item(5, 0, "Fifth item") + item(6, 0, "Ornamented item") +
        "<w:p><w:r><w:pict><v:rect style=\"width:100pt;height:1.5pt\" o:hralign=\"center\" o:hrpct=\"500\" "
        "o:hr=\"t\" fillcolor=\"#A0B0C0\" stroked=\"f\"/></w:pict></w:r></w:p>"
        "<w:p><w:r><w:t>After the rule</w:t></w:r></w:p>";
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";
    const std::string path = MakePackage(
        "lists.docx", {{"[Content_Types].xml", types},
                       {"word/document.xml", "<w:document " + w + "><w:body>" + body + "</w:body></w:document>"},
                       {"word/numbering.xml", "<w:numbering " + w + ">" + numbering + "</w:numbering>"}});
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));

    const std::string epub = SandboxFile("lists.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub), 0);
    ExpectEpubCheckAccepts(epub);
    const TBook book = Unpack(epub);
    const std::string chapter = book.Read("Ops/001.html");
    const std::string css = book.Read("Ops/style.css");
    for (const char* expected :
         {"<ul>\r\n<li class=\"li0\">Apples</li>\r\n<li class=\"linone\"><ul>\r\n<li class=\"linone\"><ul>\r\n"
          "<li class=\"li1\">Deep pears</li>\r\n</ul></li>\r\n</ul></li>\r\n<li class=\"li0\">Cherries</li>\r\n</ul>\r\n",
          "<ol>\r\n<li class=\"li2\">First step</li>\r\n<li class=\"li2\">Second step</li>\r\n</ol>\r\n"
          "<ol>\r\n<li class=\"li2\">Restarted step</li>\r\n</ol>\r\n",
          "(a)", "5.", "<hr class=\"hr0\" />"})
        EXPECT_NE(chapter.find(expected), std::string::npos) << expected << "\n" << chapter;
    EXPECT_EQ(chapter.find("\xE2\x80\xA2"), std::string::npos) << "a reader's list shows no label text:\n" << chapter;
    EXPECT_LT(chapter.find("(a)"), chapter.find("Lettered item"));
    // A symbol font's bullet is the reader's marker, not a character lost
    // in another font.
    EXPECT_NE(chapter.find("<ul>\r\n<li class=\"li"), std::string::npos) << chapter;
    const std::size_t ornamented = chapter.find("Ornamented item");
    ASSERT_NE(ornamented, std::string::npos) << chapter;
    EXPECT_EQ(chapter.rfind("<li class=\"li", ornamented) + std::string("<li class=\"li0\">").size(), ornamented)
        << chapter;
    EXPECT_EQ(chapter.find("\xEF\x81\xB6"), std::string::npos) << chapter;
    EXPECT_EQ(chapter.find("<span class=\"hr"), std::string::npos) << chapter;
    for (const char* expected :
         {"ol,ul{margin:0;padding:0}", ".linone{list-style-type:none}", ".li0{list-style-type:disc;margin-left:",
          ".li1{list-style-type:square;margin-left:", ".li2{list-style-type:decimal;margin-left:",
          ".hr0{width:50%;margin-left:25%;margin-right:25%;height:1.5pt;background:#a0b0c0;border:0}"})
        EXPECT_NE(css.find(expected), std::string::npos) << expected << "\n" << css;
    EXPECT_EQ(css.find("text-indent", css.find(".li0")), std::string::npos) << "the marker hangs, the text does not:\n" << css;
    ExpectClassesDefined(chapter, css);

    Options.LoadSave.EbookForceManualLists = true;
    const std::string manual = SandboxFile("manual.epub");
    const Integer written = SaveDocumentAsEpubTo(doc, manual);
    Options.LoadSave.EbookForceManualLists = false;
    ASSERT_EQ(written, 0);
    ExpectEpubCheckAccepts(manual);
    const std::string plain = ReadZipEntry(manual, "/Ops/001.html", SandboxFile("manual"));
    EXPECT_EQ(plain.find("<li "), std::string::npos) << plain;
    ASSERT_NE(plain.find("1."), std::string::npos) << plain;
    EXPECT_LT(plain.find("1."), plain.find("First step")) << plain;
}

// A picture file made the cover becomes the document's centred first
// paragraph, shrunk to the text area, marked as the cover the book then
// takes; a file that is no picture changes nothing.
TEST(EpubWriter, APictureFileMadeTheCoverIsTheDocumentsFirstParagraph) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Chapter text").End();
    const Integer pars = d.doc->ParCount();
    EXPECT_EQ(InsertEbookCoverPicture(*d.doc, WriteSandboxFile("no.png", std::vector<Byte>{'n', 'o', 't'})), nullptr);
    EXPECT_EQ(d.doc->ParCount(), pars);
    const std::string file = WriteSandboxFile("wide.png", PngBytes(3000, 1000, [](int x, int) { return x < 1500 ? 0xFFu : 0xFF00u; }));
    // The e-book dialog works on the person's document, whose history names
    // the step as what they did.
    d.doc->SetFlag(sfHeadless, false);
    TShape* cover = InsertEbookCoverPicture(*d.doc, file);
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(d.doc->CanUndo());
    EXPECT_STREQ(d.doc->UndoHistory[d.doc->UndoIndex]->Name(), "insert picture");
    ASSERT_EQ(d.doc->ParCount(), pars + 1);
    EXPECT_EQ(d.doc->Par(0)->Format[psAlignment], 1);
    Integer scaleX = 100, scaleY = 100;
    cover->GetScalePercent(scaleX, scaleY);
    const TPageParams& page = d.doc->Sections[0]->PageParams;
    EXPECT_LE(cover->Props->Width * scaleX / 100, page.PageWidth - page.LeftMargin - page.RightMargin);
    EXPECT_EQ(scaleX, scaleY) << "in proportion";
    EXPECT_EQ(FindAutomaticEbookCover(*d.doc), cover);
    const std::string epub = SandboxFile("filecover.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(*d.doc, epub), 0);
    ExpectEpubCheckAccepts(epub);
    const std::string opf = ReadZipEntry(epub, "/Ops/content.opf", SandboxFile("filecover"));
    EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover\"/>"), std::string::npos) << opf;
}
