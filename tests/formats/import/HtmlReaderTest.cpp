// The HTML of a paste turned into RTF and read back: paragraphs, line
// breaks, bold, italic and underline, links (scripts and other schemes are
// no links), character references, folded white space, pictures from
// "data:" addresses, local files and (through a fake fetcher) the web, and
// the bounds on size, nesting and pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/HtmlReader.h"
#include "document/model/LoadPrompts.h"
#include "foundation/text/CodePages.h"
#include "platform/sys/WebDownload.h"
#include "tests/document/model/PictureTestSupport.h"

using namespace qrv::test;

namespace {

// Converts HTML with HtmlToRtf, loads the result into a real TDoc and compares what arrives there,
// so the tests cover the generated RTF as well as the parsing. Read does this round trip and
// gathers paragraph texts, link instructions and the number of pictures in a TRead, which also
// owns the document for tests that ask for character formats. Web pictures go through a replaced
// fetcher that records the addresses it is asked for. GetRasterSize and ResolveUrl are also tested
// directly, without a document.
struct TRead {
    std::vector<std::string> Texts;  // UTF-8, without the marks
    std::vector<std::string> Links;  // the HYPERLINK instructions
    Integer Shapes = 0;
    std::unique_ptr<TDoc> Doc;
};

TRead Read(const AnsiString& html, const THtmlPictureOptions& options = {}, const AnsiString& base = "") {
    TRead out;
    out.Doc = std::make_unique<TDoc>(true);
    const AnsiString rtf = HtmlToRtf(html, base, options);
    // Empty RTF means the HTML had no content to paste. The caller then gets an empty document and
    // empty lists rather than a failed load.
    if (rtf.empty()) return out;
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = reinterpret_cast<const Byte*>(rtf.data());
    opening.DataSize = static_cast<Cardinal>(rtf.size());
    EXPECT_TRUE(out.Doc->Load(opening, prompts)) << message;
    TDoc& doc = *out.Doc;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        TDocRange range;
        const TPar* par = doc.Par(i);
        const Integer length = doc.GetParLength(i);
        // A read document's last paragraph may have no mark.
        const bool marked = length > 0 && IsParagraphMarkCode(par->Codes.Data()[length - 1]);
        // The mark counts in the paragraph's length, so it is left out of the range: "one" with
        // its mark has length 4 and the range runs from 0 to 3.
        MakeDocRange(i, 0, i, marked ? length - 1 : length, range);
        out.Texts.push_back(WideToUtf8(doc.GetRangeTextW(range, 0)));
        // Each comparison adds 0 or 1, so Shapes ends up as the number of picture codes in the
        // main story.
        for (Integer k = 0; k < par->Codes.Size(); ++k) out.Shapes += par->Codes.Data()[k] == ccShape;
    }
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkField) out.Links.push_back(WideToUtf8(doc.Fields[i]->Instruction));
    return out;
}

TEST(HtmlReader, TextParagraphsAndLinks) {
    struct TCase {
        const char* Name;
        AnsiString Html;
        std::vector<std::string> Texts;
        std::vector<std::string> Links;
    } cases[] = {
        {"paragraphs and breaks", "<p>one</p><p>two<br>three</p>", {"one", "two\r\nthree"}, {}},
        {"white space folds", "<div>  a \r\n\t b  </div>", {"a b"}, {}},
        {"character references", "<p>&lt;&amp;&gt; &#233;&#x263a; &bogus; &amp</p>",
         {"<&> \xC3\xA9\xE2\x98\xBA &bogus; &amp"}, {}},
        {"scripts, styles and comments are left out",
         "<head><title>T</title><style>p{}</style></head><p>a<script>alert(1)</script>b<!-- c --></p>", {"ab"}, {}},
        {"only the fragment of a marked page", "x<!--StartFragment--><b>in</b><!--EndFragment-->y", {"in"}, {}},
        {"a web link", "<a href=\"http://example.com/a?b=1\">site</a>", {"site"},
         {"HYPERLINK \"http://example.com/a?b=1\""}},
        {"a relative link against the page", "<a href=\"../x.html\">x</a>", {"x"},
         {"HYPERLINK \"http://host.example/dir/x.html\""}},
        {"a script link is no link", "<a href=\"javascript:alert(1)\">run</a> <a href=\"vbscript:x\">v</a>",
         {"run v"}, {}},
        {"quotes cannot leave the instruction", "<a href='http://e.com/\"\\ MACROBUTTON x'>q</a>", {"q"},
         {"HYPERLINK \"http://e.com/%22%5C%20MACROBUTTON%20x\""}},
        {"a stray less-than sign", "<p>a < b</p>", {"a < b"}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRead read = Read(c.Html, {}, "http://host.example/dir/sub/page.html");
        EXPECT_EQ(read.Texts, c.Texts);
        EXPECT_EQ(read.Links, c.Links);
    }
}

TEST(HtmlReader, InlineFormatsOpenAndClose) {
    // The tags overlap on purpose: the bold ends inside the italic. The letters a to e stand at
    // offsets 0 to 4, which the checks below use.
    const TRead read = Read("<p>a<b>b<i>c</b>d</i><u>e</u></p><p><strong>f</strong><em>g</em></p>");
    ASSERT_EQ(read.Texts, (std::vector<std::string>{"abcde", "fg"}));
    auto format = [&](Integer par, Integer offset) {
        TCharFormat f;
        read.Doc->GetCharFormatAtPos(par, offset, f);
        return std::vector<bool>{f[csBold] != 0, f[csItalic] != 0, f[csUnderline] != 0};
    };
    EXPECT_EQ(format(0, 0), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(format(0, 1), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(format(0, 2), (std::vector<bool>{true, true, false}));
    // "</b>" closed the bold only; the italic goes on.
    EXPECT_EQ(format(0, 3), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(format(0, 4), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(format(1, 0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(format(1, 1), (std::vector<bool>{false, true, false}));

    // Styles of spans, as other programs write them.
    const TRead styled = Read(
        "<b>a<span style=\"font-weight:400\">b</span></b><span style=\" font-weight:700; font-style:italic;\">c</span>"
        "<span style=\"text-decoration: underline\">d</span><span>e</span>");
    ASSERT_EQ(styled.Texts, std::vector<std::string>{"abcde"});
    auto styledFormat = [&](Integer offset) {
        TCharFormat f;
        styled.Doc->GetCharFormatAtPos(0, offset, f);
        return std::vector<bool>{f[csBold] != 0, f[csItalic] != 0, f[csUnderline] != 0};
    };
    EXPECT_EQ(styledFormat(0), (std::vector<bool>{true, false, false}));
    // A weight of 400 switches off the bold of the surrounding element for this one letter, so a
    // style has to override what is inherited, not just add to it.
    EXPECT_EQ(styledFormat(1), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(styledFormat(2), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(styledFormat(3), (std::vector<bool>{false, false, true}));
    // The span without a style follows an underlined one that has been closed, so the underline
    // must not run on.
    EXPECT_EQ(styledFormat(4), (std::vector<bool>{false, false, false}));
}

TEST(HtmlReader, BoundsHold) {
    // Deep nesting reads as text; nothing unclosed breaks the RTF.
    AnsiString deep;
    // Opens 40,000 elements and closes none of them.
    for (int i = 0; i < 20000; ++i) deep += "<b><a href=\"http://e.com/\">";
    deep += "deep";
    const TRead nested = Read(deep);
    EXPECT_EQ(nested.Texts, std::vector<std::string>{"deep"});
    // One byte over the limit gives no RTF at all; the input is not cut to the allowed size.
    EXPECT_TRUE(HtmlToRtf(AnsiString(MaxHtmlPasteBytes + 1, 'a'), "", {}).empty());
    EXPECT_TRUE(HtmlToRtf("<p> </p><br>", "", {}).empty());
    // Truncated tags and attributes.
    for (const char* cut : {"<p", "<a href=\"http://e", "<img src=", "<b>x</", "&#x110000;", "&#99999999999;"}) {
        SCOPED_TRACE(cut);
        const AnsiString rtf = HtmlToRtf(cut, "", {});
        // The texts are not compared here. Where the converter gives anything, Read converts the
        // input again and its own check demands that the RTF loads, so a cut tag must not leave a
        // broken group behind.
        if (!rtf.empty()) Read(cut);
    }
}

TEST(HtmlReader, PicturesFromDataFilesAndTheWeb) {
    // Both pictures have unequal sides, 6 by 4 and 5 by 7, so that swapped width and height would
    // show.
    const std::vector<Byte> png = PngBytes(6, 4, [](int, int) { return 0x00FF00u; });
    const std::vector<Byte> jpeg = JpegBytes(5, 7, [](int, int) { return 0x0000FFu; });
    const AnsiString pngBytes(png.begin(), png.end());
    const std::string file = WriteSandboxFile("g.jpg", jpeg);

    bool png1 = false;
    Integer w = 0, h = 0;
    ASSERT_TRUE(GetRasterSize(pngBytes, png1, w, h));
    EXPECT_TRUE(png1);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    // png1 is still true from the PNG, so the check below also proves that the function writes
    // false for a JPEG.
    ASSERT_TRUE(GetRasterSize(AnsiString(jpeg.begin(), jpeg.end()), png1, w, h));
    EXPECT_FALSE(png1);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 7);
    EXPECT_FALSE(GetRasterSize("GIF89a", png1, w, h));

    std::vector<AnsiString> asked;
    // SetWebFetcher hands back the fetcher it replaces, which is kept for the end of the test. The
    // new one notes each address before it decides, so failed downloads are recorded too.
    const TWebFetcher previous = SetWebFetcher([&](const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes) {
        asked.push_back(url);
        EXPECT_GT(limits.TimeoutMs, 0);
        if (url.find("missing") != AnsiString::npos) return false;
        bytes = pngBytes;
        return true;
    });
    THtmlPictureOptions download;
    download.Download = true;
    struct TCase {
        const char* Name;
        AnsiString Html;
        bool Download;
        Integer Shapes;
        std::vector<AnsiString> Asked;
    } cases[] = {
        {"a data address", "a<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                           "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\">b",
         false, 1, {}},
        {"a local file", "a<img src=\"file://" + file + "\">b", false, 1, {}},
        {"a web picture, downloads on", "a<img src=\"/pic.png\">b", true, 1, {"http://host.example/pic.png"}},
        {"a web picture, downloads off", "a<img src=\"http://host.example/pic.png\">b", false, 0, {}},
        {"a failed download leaves the text", "a<img src=\"http://host.example/missing.png\">b", true, 0,
         {"http://host.example/missing.png"}},
        {"not a picture", "a<img src=\"file://" + file + ".none\">b", false, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list is shared by all cases, so it is emptied to hold only the requests of this one.
        asked.clear();
        const TRead read = Read(c.Html, c.Download ? download : THtmlPictureOptions{}, "http://host.example/page.html");
        ASSERT_EQ(read.Texts.size(), 1u);
        // Only the letters around the picture are compared. They show that the text on both sides
        // survives whether or not a picture was inserted between them.
        EXPECT_EQ(read.Texts[0].substr(0, 1), "a");
        EXPECT_EQ(read.Texts[0].back(), 'b');
        EXPECT_EQ(read.Shapes, c.Shapes);
        EXPECT_EQ(asked, c.Asked);
    }
    SetWebFetcher(previous);
}

TEST(HtmlReader, AddressesResolveAgainstThePage) {
    struct TCase {
        const char* Base;
        const char* Ref;
        const char* Resolved;
    } cases[] = {
        {"http://h/a/b/c.html", "d.png", "http://h/a/b/d.png"},
        {"http://h/a/b/c.html", "../d.png", "http://h/a/d.png"},
        {"http://h/a/b/c.html", "../../../d.png", "http://h/d.png"},
        {"http://h/a/b/c.html", "/d.png?x=1", "http://h/d.png?x=1"},
        {"https://h/a/", "//cdn/x.png", "https://cdn/x.png"},
        {"http://h", "x.png", "http://h/x.png"},
        {"http://h/a/", "http://other/y", "http://other/y"},
        {"", "x.png", "x.png"},
        {"file:///home/u/page.html", "img/p.png", "file:///home/u/img/p.png"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ResolveUrl(c.Base, c.Ref), c.Resolved) << c.Base << " + " << c.Ref;
}

}  // namespace
