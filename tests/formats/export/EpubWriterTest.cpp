// The eBook writer: a corpus document with headings and pictures becomes a
// book that epubcheck accepts, that pandoc reads with the document's words,
// whose navigation lists the headings and which holds the pictures; a small
// book's chapters, nested navigation, notes and links between chapters;
// the metadata, cover page, guide and page margins the eBook dialog asks
// for; the automatic cover; chapters cut to fit the size limit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/PictureFactory.h"
#include "document/model/Shape.h"
#include "formats/export/EpubWriter.h"
#include "formats/export/UnpackedZip.h"
#include "foundation/text/CodePages.h"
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
        if (name.rfind("Ops/images_files/", 0) != 0) continue;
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

// Two top headings make two chapters; the sub-heading is a navigation
// point inside the first, nested below it; the note is written with the
// chapter that refers to it; a link to a bookmark of the other chapter
// names that chapter's file.
TEST(EpubWriter, ChaptersNavigationNotesAndLinks) {
    TSaveDoc managers;
    const std::string rtf = SandboxFile("book.rtf");
    WriteBytes(rtf,
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
               "\\pard\\outlinelevel0 Alpha\\par"
               "\\pard Body one{\\field{\\*\\fldinst HYPERLINK \\\\l \"the target\"}{\\fldrslt see there}}\\par"
               "\\pard\\outlinelevel1 Beta\\par"
               "\\pard Body two\\par"
               "\\pard\\outlinelevel0 Gamma\\par"
               "\\pard {\\*\\bkmkstart the target}Body three{\\*\\bkmkend the target}"
               "\\chftn{\\footnote\\pard\\chftn Note words}\\par}");
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, rtf, prompts));
    const std::string epub = SandboxFile("book.epub");
    ASSERT_EQ(SaveDocumentAsEpubTo(doc, epub), 0);
    ExpectEpubCheckAccepts(epub);

    const TBook book = Unpack(epub);
    const std::string ncx = book.Read("Ops/toc.ncx");
    const std::string first = book.Read("Ops/001.html");
    const std::string second = book.Read("Ops/002.html");
    EXPECT_EQ(book.Read("Ops/003.html"), "");
    const std::size_t alpha = ncx.find("<text>Alpha</text>");
    const std::size_t beta = ncx.find("<text>Beta</text>");
    const std::size_t gamma = ncx.find("<text>Gamma</text>");
    ASSERT_NE(alpha, std::string::npos);
    ASSERT_NE(beta, std::string::npos);
    ASSERT_NE(gamma, std::string::npos);
    // Beta's point lies inside Alpha's: no point closes between them.
    EXPECT_EQ(ncx.substr(alpha, beta - alpha).find("</navPoint>"), std::string::npos);
    EXPECT_NE(ncx.find("src=\"001.html#ncx2\""), std::string::npos);
    EXPECT_NE(first.find("<a id=\"ncx2\"></a>"), std::string::npos);
    EXPECT_NE(ncx.find("content=\"2\""), std::string::npos) << "depth";
    EXPECT_NE(first.find("<h1"), std::string::npos);
    EXPECT_NE(first.find("<h2"), std::string::npos);
    // Bookmark names need not be XML names: the book numbers them.
    const std::size_t link = first.find("href=\"002.html#a");
    ASSERT_NE(link, std::string::npos) << first;
    const std::string id = first.substr(link + 15, first.find('"', link + 15) - link - 15);
    EXPECT_NE(second.find("<a id=\"" + id + "\"></a>"), std::string::npos) << id << second;
    EXPECT_NE(second.find("Note words"), std::string::npos);
    EXPECT_EQ(first.find("Note words"), std::string::npos);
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
          "type=\"cover\" title=\"Cover\" href=\"cover.html\"", "type=\"toc\" title=\"Table of Contents\" href=\"001.html\"",
          "type=\"text\" title=\"Beginning\" href=\"002.html\""})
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
// its place; asked for no cover, it stays in the text.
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
        EXPECT_EQ(book.Read("Ops/001.html").find("<img") != std::string::npos, !automatic)
            << "the cover page takes the picture's paragraph";
        EXPECT_NE(book.Read("Ops/001.html").find("Chapter text"), std::string::npos);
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
