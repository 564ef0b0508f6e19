// The eBook writer: a corpus document with headings and pictures becomes a
// book that epubcheck accepts, that pandoc reads with the document's words,
// whose navigation lists the headings and which holds the pictures; a small
// book's chapters, nested navigation, notes and links between chapters.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "formats/export/EpubWriter.h"
#include "formats/export/UnpackedZip.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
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
