// The HTML writer: the shared tables and helpers, the page frame and the
// default style, runs, links, anchors, notes, tables and pictures; pages
// checked by Python's HTML parser and read back by another program.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/FieldInstructions.h"
#include "formats/export/web/HTML.h"
#include "formats/export/web/WebPageExport.h"
#include "shell/files/SaveAsWeb.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using qrv::test::TSaveDoc;

// Runs the command through the shell and gathers its standard output until fread returns 0. The
// exit status is dropped, so callers judge a run by its text alone; an empty result means either
// that the pipe could not be opened or that the program printed nothing.
std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

// The page of the main text written through the save driver into memory;
// empty when the writer failed.
std::string WriteHtmlToMemory(TDoc& doc, const TWebPageExport* page = nullptr) {
    // Both the buffer and the request are locals: the request holds a bare pointer to the buffer,
    // and the bytes are copied into the returned string before the buffer goes away.
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Options = soHtml;
    doc.GetMainTextRange(request.Range);
    // The scope object is built just when a page description is given. Being held in the optional,
    // it lives until the function returns and so covers the WriteDocument call below; built inside
    // the if block, it would end before the writer runs.
    std::optional<TWebPageExportScope> active;
    if (page != nullptr) active.emplace(*page);
    // A result other than 0 is a failure and gives an empty string, in which the callers' searches
    // for expected markup find nothing.
    if (doc.WriteDocument(request) != 0) return std::string();
    return std::string(reinterpret_cast<const char*>(memory.Data()), static_cast<std::size_t>(memory.Size()));
}

// Steps on by one character after a match, so overlapping matches count: "aa" is found twice in
// "aaa". Callers pass the start of a tag such as "<td", which counts start tags with whatever
// attributes follow, but not end tags, since those have a slash after the bracket.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Python's HTML parser over a page: "error ..." lines for end tags that do
// not close the innermost open element and for elements left open, and one
// line per a, img and td element with its attributes as the parser reads
// them ("a href=... id=...").
const char* const kPageChecker = R"(
import sys
from html.parser import HTMLParser
VOID = {'meta', 'br', 'hr', 'img', 'link', 'input'}
class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
    def handle_starttag(self, tag, attrs):
        if tag in ('a', 'img', 'td', 'span', 'table'):
            print(tag + ''.join(' %s=%s' % (k, v) for k, v in attrs))
        if tag not in VOID:
            self.stack.append(tag)
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            print('error: </%s> closes %s' % (tag, self.stack[-1] if self.stack else 'nothing'))
        else:
            self.stack.pop()
checker = Checker()
checker.feed(open(sys.argv[1], encoding='utf-8').read())
checker.close()
for tag in checker.stack:
    print('error: <%s> left open' % tag)
)";

// Tests for the same fixed path that ParsePage and ParseXml put into their commands, so the three
// places have to change together.
bool PythonAvailable() { return FileExists("/usr/bin/python3"); }

// The parser's report of a page (see kPageChecker).
std::vector<std::string> ParsePage(const std::string& html) {
    // The script and the page go to the same two sandbox names on each call. A test that parses
    // several pages in a loop therefore has to use one report before it asks for the next, which
    // the returned lines allow because they are copies.
    const std::string script = qrv::test::SandboxFile("check_page.py");
    const std::string page = qrv::test::SandboxFile("checked.htm");
    // The length is counted up to the closing zero because kPageChecker is a pointer; sizeof would
    // give the size of the pointer, not of the script.
    TSafeFileStream::WriteFile(script, kPageChecker, std::char_traits<char>::length(kPageChecker));
    TSafeFileStream::WriteFile(page, html.data(), html.size());
    // Standard error is joined to the output, so an exception in the script arrives as text too.
    // ExpectWellFormed looks for its "Traceback" line.
    const std::string out = CommandOutput("/usr/bin/python3 '" + script + "' '" + page + "' 2>&1");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        // When no line feed is left, find gives npos and min turns it into the end of the text, so
        // a last line without a line feed is kept. For "a\nb" the ends are 1 and 3, and start then
        // becomes 4, which ends the loop.
        const std::size_t end = std::min(out.find('\n', start), out.size());
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Wants no line that begins with "error", which the checker script prints for a wrong or missing
// end tag, and no "Traceback" at any place in a line, which Python prints when the script itself
// stops. An empty report passes, as a page of plain paragraphs gives no lines.
void ExpectWellFormed(const std::vector<std::string>& report) {
    for (const std::string& line : report) EXPECT_NE(line.rfind("error", 0), 0u) << line;
    for (const std::string& line : report) EXPECT_EQ(line.find("Traceback"), std::string::npos) << line;
}

// Python's XML parser over a page: "ok" and the root element's tag (with
// its namespace), or the parser's error.
const char* const kXmlChecker = R"(
import sys
import xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
    print('ok ' + root.tag)
except ET.ParseError as e:
    print('error: %s' % e)
)";

// Trailing line feeds are cut so that callers can compare the whole answer with kXhtmlRoot. A
// parser error or a Python traceback comes back as the text instead, so a failed comparison shows
// the reason.
std::string ParseXml(const std::string& page) {
    const std::string script = qrv::test::SandboxFile("check_xml.py");
    const std::string path = qrv::test::SandboxFile("checked.xhtml");
    TSafeFileStream::WriteFile(script, kXmlChecker, std::char_traits<char>::length(kXmlChecker));
    TSafeFileStream::WriteFile(path, page.data(), page.size());
    std::string out = CommandOutput("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// ElementTree writes a tag as its namespace in braces followed by the local name. Equality with
// this string thus shows two things at once: the page is well-formed XML, and its root is html in
// the XHTML namespace.
constexpr const char* kXhtmlRoot = "ok {http://www.w3.org/1999/xhtml}html";

// The text a browser shows, as another program reads it, without white
// space (no-break spaces included), table rules and picture marks;
// nullopt without pandoc.
std::optional<std::string> ShownText(const std::string& pagePath) {
    // A missing pandoc gives nullopt rather than an empty text, so that callers can skip the
    // comparison and still tell it from a page that shows nothing. Messages of the program go to
    // /dev/null, as they would otherwise mix with the text.
    if (!FileExists("/usr/bin/pandoc")) return std::nullopt;
    std::string text = CommandOutput("/usr/bin/pandoc -f html -t plain --wrap=none '" + pagePath + "' 2>/dev/null");
    // Table rules are lines of dashes; a picture without text shows as "[]".
    std::string kept;
    // Keeps the lines that hold at least one character other than a dash or a blank. Empty lines
    // go the same way as table rules, and so would a paragraph made of dashes alone, so the
    // documents compared here must not contain one.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of("- ") != std::string::npos) kept += line + "\n";
        start = end + 1;
    }
    // The search starts again from the front after each removal, so a pair that closes up when an
    // inner one is cut goes as well. Each pass shortens the text by two characters, which ends the
    // loop.
    for (std::size_t at = kept.find("[]"); at != std::string::npos; at = kept.find("[]")) kept.erase(at, 2);
    text = kept;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // C2 A0 is the no-break space U+00A0 in UTF-8. isspace looks at one byte at a time and
        // would leave the pair in the text, so both bytes are skipped here; the length check keeps
        // the look ahead inside the string.
        if (ch == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            ++i;
            continue;
        }
        if (std::isspace(ch) == 0) out += text[i];
    }
    return out;
}

// The counterpart of ShownText for expected strings. It works on single bytes and does not look
// for the two-byte no-break space, so expected texts are written with plain blanks. The cast
// matters because isspace is undefined for negative values, which bytes above 0x7F can be as char.
std::string WithoutSpace(std::string text) {
    std::erase_if(text, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; });
    return text;
}

// The field comes with its complete instruction but marks no text yet: the caller places it with
// Open and Close around the characters that form the link. An empty target with a bookmark makes a
// link inside the page.
TField* HyperlinkField(TSaveDoc& d, const AnsiString& target, const AnsiString& bookmark, const AnsiString& tip) {
    TField* link = d.Field(fkField, ftHYPERLINK);
    link->Instruction = BuildHyperlinkInstruction(target, bookmark, Utf8ToWide(tip));
    return link;
}

// A footnote or endnote whose reference mark is numbered automatically.
TField* AutoNote(TSaveDoc& d, Byte kind, const std::string& text) {
    // Note hands nothing back that is used here, so the reference field is looked for afterwards.
    // The loop runs to the end without a break and keeps the last match, which is the new note as
    // long as new fields are listed after older ones. The pointer is used unchecked, so Note must
    // have made a reference.
    d.Note(kind, text);
    TField* reference = nullptr;
    for (Integer i = 0; i < d.doc->Fields.Count(); ++i)
        if (d.doc->Fields.Get(i)->Kind == fkNoteReference) reference = d.doc->Fields.Get(i);
    reference->Flags |= ffAutoNumbered;
    return reference;
}

// --- The shared helpers -------------------------------------------------------------

TEST(Html, ColoursAndLengthsAsCss) {
    // Colour numbers hold red in the lowest byte and blue in the highest of the three, so 0x0000FF
    // is red. ColorToHtml prefers a colour name and falls back to a number sign with six digits,
    // while ColorToHexRGB gives the bare digits in lower case.
    EXPECT_EQ(ColorToHtml(0x0000FF), "red");
    EXPECT_EQ(ColorToHtml(0xFF0000), "blue");
    EXPECT_EQ(ColorToHtml(0x123456), "#563412") << "red 0x56, green 0x34, blue 0x12 is in no entry";
    EXPECT_EQ(ColorToHexRGB(0x00ABCDEF), "efcdab");
    // Twenty twips make a point: 210 twips are 10.5pt. The result has one decimal, with halves
    // rounded up: 1 twip is 0.05 and gives 0.1pt, 3 twips are 0.15 and give 0.2pt. Zero is written
    // without a unit, and 288,000 twips show that large values keep their digits.
    const struct {
        Integer twips;
        const char* css;
    } lengths[] = {
        {0, "0"}, {240, "12pt"}, {210, "10.5pt"}, {-72, "-3.6pt"}, {1, "0.1pt"}, {3, "0.2pt"}, {1440 * 200, "14400pt"},
    };
    for (const auto& c : lengths) EXPECT_EQ(TwipsToCssPoints(c.twips), c.css) << c.twips;
    // The arguments are numerator, denominator and the largest number of decimals. Zeros at the
    // end are dropped together with a bare point: 360/240 is "1.5" and not "1.50", and 1/1000
    // rounds to 0.00 and becomes "0".
    EXPECT_EQ(DecimalText(360, 240, 2), "1.5");
    EXPECT_EQ(DecimalText(276, 240, 2), "1.15");
    EXPECT_EQ(DecimalText(-1, 3, 2), "-0.33");
    EXPECT_EQ(DecimalText(1, 1000, 2), "0");
}

TEST(Html, TextAndAttributesAreEscaped) {
    // HTML folds a run of blanks into one, so in a run of three the first two become no-break
    // spaces and the last stays a plain blank, where the line may still break. A character with no
    // named entity in the table goes out as UTF-8, with a surrogate pair joined into one four-byte
    // sequence.
    const struct {
        const char* name;
        WideString text;
        const char* escaped;
    } cases[] = {
        {"three blanks: two no-break spaces and a blank", u"a   b", "a&nbsp;&nbsp; b"},
        {"one blank stays", u"a b", "a b"},
        {"markup characters", u"<b>&\"x\"", "&lt;b&gt;&amp;&quot;x&quot;"},
        {"typographic quotes", u"\u201Cq\u201D \u2018s\u2019 \u201E", "&ldquo;q&rdquo; &lsquo;s&rsquo; &bdquo;"},
        {"no-break space", u"a\u00A0b", "a&nbsp;b"},
        {"other text as UTF-8", u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
        {"a surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlEscapeText(c.text), c.escaped) << c.name;
    EXPECT_EQ(HtmlAttributeText(AnsiString("a\"b<c>&d")), "a&quot;b&lt;c&gt;&amp;d");
    // A link path needs both changes: backslashes become slashes, and a blank becomes %20, as a
    // URL cannot hold a blank.
    EXPECT_EQ(HtmlPathForLink("My Docs\\a b.htm"), "My%20Docs/a%20b.htm");
}

TEST(Html, MarkupBecomesXhtml) {
    // XML predefines just five entities, so a name such as nbsp has to become a number or the
    // parser would reject the page. In the row of forbidden characters the literals are split
    // because b and d are hexadecimal digits and would otherwise be read as part of the escape
    // before them.
    const struct {
        const char* name;
        const char* html;
        const char* xhtml;
    } cases[] = {
        {"empty elements are closed", "a<br>b<hr align=\"left\" size=\"1\">", "a<br />b<hr align=\"left\" size=\"1\" />"},
        {"an image keeps its attributes", "<img border=\"0\" src=\"a%20b.png\" width=\"8\">",
         "<img border=\"0\" src=\"a%20b.png\" width=\"8\" />"},
        {"unquoted values are quoted", "<body bgcolor=#ff00ff><meta name=Generator content=\"x, y\">",
         "<body bgcolor=\"#ff00ff\"><meta name=\"Generator\" content=\"x, y\" />"},
        {"named entities become numeric", "a&nbsp;b&ldquo;q&rdquo;&shy;&hellip;", "a&#160;b&#8220;q&#8221;&#173;&#8230;"},
        {"the five XML entities stay", "&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
        {"numeric references stay", "&#8209;&#x41;", "&#8209;&#x41;"},
        {"a bare or unknown ampersand is escaped", "a & b &bogus; &#;", "a &amp; b &amp;bogus; &amp;#;"},
        {"entities inside attribute values", "<a title=\"x&nbsp;y &amp; z\">", "<a title=\"x&#160;y &amp; z\">"},
        {"end tags and comments unchanged", "<p>t</p><!--StartFragment-->", "<p>t</p><!--StartFragment-->"},
        {"characters XML forbids are left out", "a\x01\x0b" "b\tc\xEF\xBF\xBE" "d&#1;e", "ab\tcde"},
        {"an element already closed stays closed once", "<br/><br />", "<br /><br />"},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlToXhtml(c.html), c.xhtml) << c.name;
    // The extension is compared without regard to case and must stand at the very end of the name:
    // in "page.xhtml/x" it belongs to a folder, so the file itself is not taken as XHTML.
    EXPECT_TRUE(IsXhtmlFileName("a/page.XHTML"));
    EXPECT_TRUE(IsXhtmlFileName("page.xht"));
    EXPECT_FALSE(IsXhtmlFileName("page.htm"));
    EXPECT_FALSE(IsXhtmlFileName("page.xhtml/x"));
}

TEST(Html, ParagraphFormatsAndBordersAsCss) {
    // Starting from the undefined format means that just the slots set below produce declarations;
    // the last check on paragraph formats shows that nothing set gives an empty string.
    TParFormat f = UndefinedParFormat;
    // In mode 1 the spacing is a multiple in 240ths of a line, so 360 gives 1.5 without a unit. In
    // mode 0 a negative value is an exact height in twips, so -300 gives 15pt.
    f[psLineSpacing] = 360;
    f[psLineSpacingMode] = 1;
    EXPECT_EQ(ParFormatToCss(f), "line-height:1.5");
    f[psLineSpacingMode] = 0;
    f[psLineSpacing] = -300;
    EXPECT_EQ(ParFormatToCss(f), "line-height:15pt") << "exact spacing is a length";
    // The format is cleared first, or the line spacing set above would appear in the next result.
    // A space before of 0 is a value and writes margin-top:0, unlike an undefined slot, which
    // writes nothing. The whole string is compared, so the order of the declarations counts too.
    f = UndefinedParFormat;
    f[psFirstIndent] = -360;
    f[psLeftIndent] = 720;
    f[psAlignment] = 3;
    f[psPageBreakBefore] = 1;
    f[psSpaceBefore] = 0;
    f[psSpaceAfter] = 120;
    EXPECT_EQ(ParFormatToCss(f),
              "text-indent:-18pt;margin-left:36pt;text-align:justify;page-break-before:always;margin-top:0;margin-bottom:6pt");
    EXPECT_EQ(ParFormatToCss(UndefinedParFormat), "");

    // The border width is in twips, so 10 gives 0.5pt, and the automatic colour comes out as
    // black. The same record is changed from case to case: style 255 writes none although a width
    // and a colour are still set.
    TTableBorder b;
    b.Width = 10;
    b.Style = 1;
    b.Color = AutoColor;
    EXPECT_EQ(BorderToCss(b, "border"), "border:0.5pt solid black;");
    b.Style = 26;
    EXPECT_EQ(BorderToCss(b, "border-left"), "border-left:0.5pt outset;") << "outset and inset take no colour";
    b.Style = 255;
    EXPECT_EQ(BorderToCss(b, "border-top"), "border-top:none;");
    b.Style = 21;
    b.Color = 0x0000FF;
    EXPECT_EQ(BorderToCss(b, "border"), "border:0.5pt double red;");
}

// --- The page -----------------------------------------------------------------------------

TEST(HtmlWriter, PageFrameAndDefaultStyle) {
    TSaveDoc d;
    const Integer sans = d.Font("Liberation Sans");
    d.doc->Props.Title = u"A \u201Ctitle\u201D";
    d.doc->Props.Author = u"Jo \"Q\" <x>";
    // Three paragraphs in one font and size make these the common format of the text, which goes
    // into the style rule for p. The size is in half points, so 21 is 10.5pt. Paragraphs in this
    // format then need no span of their own.
    for (int i = 0; i < 3; ++i) {
        d.NewPar();
        d.Attr(csFont, sans).Attr(csSize, 21).Text("Body text number " + std::to_string(i)).End();
    }
    d.NewPar();
    // This paragraph differs from the common format by the bold run alone, so a b element is
    // enough and the page has no span at all, as the last check counts.
    d.Attr(csFont, sans).Attr(csSize, 21).Text("Some ").Attr(csBold, 1).Text("bold").Attr(csBold, 0).Text(" words").End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    ASSERT_FALSE(html.empty());
    // rfind with position 0 can match at the start alone, which makes this a test of the page's
    // first characters, line ends included.
    EXPECT_EQ(html.rfind("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">", 0), 0u);
    // The 17 characters are the line feed, seven for the body end tag, two for the line end and
    // seven for the html end tag. A line end after the page would shift them and fail the
    // comparison.
    EXPECT_EQ(html.substr(html.size() - 17), "\n</body>\r\n</html>") << "no line end after the page";
    EXPECT_NE(html.find("<title>A &ldquo;title&rdquo;</title>"), std::string::npos);
    EXPECT_NE(html.find("<meta name=\"Author\" content=\"Jo &quot;Q&quot; &lt;x&gt;\">"), std::string::npos);
    EXPECT_NE(html.find("<style>p{margin-top:0;margin-bottom:0;font-family:Liberation Sans;font-size:10.5pt}</style>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<p>Body text number 0</p>"), std::string::npos) << "the body format writes no span";
    EXPECT_NE(html.find("<p>Some <b>bold</b> words</p>"), std::string::npos) << "a bold run is a b element";
    EXPECT_EQ(html.find("StartFragment"), std::string::npos) << "a saved page is no fragment";
    EXPECT_EQ(Count(html, "<span"), 0u);
}

TEST(HtmlWriter, ClipboardPageMarksItsFragment) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Copied").End();
    TWebPageExport page;
    page.Fragment = true;
    const std::string html = WriteHtmlToMemory(*d.doc, &page);
    const std::size_t body = html.find("<body>\r\n");
    ASSERT_NE(body, std::string::npos);
    // The offset 8 passes over the body tag of six characters and its line end. The 24 characters
    // compared are the comment of 20 and two line ends, so nothing may stand between the body tag
    // and the start mark.
    EXPECT_EQ(html.compare(body + 8, 24, "<!--StartFragment-->\r\n\r\n"), 0);
    EXPECT_NE(html.find("\r\n<!--EndFragment-->\r\n</body>"), std::string::npos);
}

TEST(HtmlWriter, RunsWriteTheirDifferencesFromTheBody) {
    // The values use several units: sizes are half points, so 36 gives 18pt, and spacing is in
    // twips, so 20 gives 1pt. The superscript is 80 % of the 12-point default, 9.6pt. Colours have
    // red in the low byte, which makes 0x00FFFF yellow.
    const struct {
        const char* name;
        std::vector<std::pair<Word, Integer>> attrs;
        const char* markup;
    } cases[] = {
        {"italic", {{csItalic, 1}}, "<i>x</i>"},
        {"underline and strike", {{csUnderline, 1}, {csStrike, 1}}, "<s><u>x</u></s>"},
        {"colour", {{csColor, 0x0000FF}}, "<span style=\"color:red\">x</span>"},
        {"highlight", {{csHighlight, 0x00FFFF}}, "<span style=\"background:yellow\">x</span>"},
        {"superscript at 80 %", {{csScript, 1}}, "<sup><span style=\"font-size:9.6pt;\">x</span></sup>"},
        {"larger size", {{csSize, 36}}, "<span style=\"font-size:18pt\">x</span>"},
        {"small caps and spacing", {{csSmallCaps, 1}, {csSpacing, 20}},
         "<span style=\"font-variant:small-caps;letter-spacing:1pt\">x</span>"},
        {"raised text", {{csOffset, 3}}, "<sup>x</sup>"},
        {"shadow makes bold", {{csShadow, 1}}, "<b>x</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        // These plain paragraphs keep the default format the common one, so that the run under
        // test is written as its differences from it.
        for (int i = 0; i < 3; ++i) {
            d.NewPar();
            d.Text("plain body text").End();
        }
        d.NewPar();
        d.Text("a ");
        for (const auto& [slot, value] : c.attrs) d.Attr(slot, value);
        d.Text("x");
        // The attributes go back to their defaults after the single character, so the text that
        // follows is plain. The search string includes the plain text on both sides, which shows
        // that the markup begins and ends exactly at the x.
        for (const auto& [slot, value] : c.attrs) d.Attr(slot, DefaultCharFormat[slot]);
        d.Text(" b").End();
        const std::string html = WriteHtmlToMemory(*d.doc);
        EXPECT_NE(html.find(std::string("<p>a ") + c.markup + " b</p>"), std::string::npos) << html;
    }
}

TEST(HtmlWriter, BlanksBreaksAndSpecialCharacters) {
    TSaveDoc d;
    d.NewPar();
    // Blanks at the start of a line would disappear in a browser, so those at the start of the
    // paragraph and after a line break become no-break spaces. The empty line between two breaks
    // gets one of its own, and inside a line the last blank of a run stays plain.
    d.Text("  lead").Special(ccLineBreak).Text(" after").Special(ccLineBreak).Special(ccLineBreak).Text("x   y").End();
    d.NewPar();
    // The special characters come out in three ways: the no-break hyphen as number 8209 and the em
    // dash as number 8212, both decimal code points, and the optional hyphen as the named soft
    // hyphen.
    d.Text("a").Special(ccNoBreakHyphen).Text("b").Special(ccEmDash).Text("c").Special(ccOptionalHyphen).Text("d").End();
    d.NewPar();
    d.End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_NE(html.find("<p>&nbsp;&nbsp;lead<br>&nbsp;after<br>&nbsp;<br>x&nbsp;&nbsp; y</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p>a&#8209;b&#8212;c&shy;d</p>"), std::string::npos);
    EXPECT_NE(html.find("<p>&nbsp;</p>"), std::string::npos) << "an empty paragraph keeps its height";
}

TEST(HtmlWriter, TabsFillTheirLaidOutWidth) {
    TSaveDoc d;
    d.NewPar();
    d.Special(ccTab).Text("after a tab stop of 720 twips").End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    std::string twelve;
    // 720 twips are 36 points, and twelve blanks across them are 3 points wide each, a quarter of
    // the 12-point size. The count follows from the width of a blank in the font, so another
    // default font or size would change it.
    for (int i = 0; i < 12; ++i) twelve += "&nbsp;";
    EXPECT_NE(html.find("<p>" + twelve + "after"), std::string::npos) << "12-point blanks fill 720 twips" << html;
}

// A tab to a stop with a leader is that leader's characters across the
// tab's width (about 2,770 twips of a 12-point font: 20 to 50 of them).
struct THtmlTabsInstalled {
    // Puts its own tab manager in the global for as long as the object lives. Kept takes the old
    // pointer in its member initialiser, before the constructor body replaces the global. The
    // destructor body puts it back before the member Tabs is destroyed, so the global does not
    // point to a dead manager.
    TTabManager Tabs;
    TTabManager* const Kept = TabManager;
    THtmlTabsInstalled() { TabManager = &Tabs; }
    ~THtmlTabsInstalled() { TabManager = Kept; }
};

TEST(HtmlWriter, TabsToAStopWithALeaderAreItsCharacters) {
    // Declared outside the loop and before the documents, so the manager that holds their tab
    // tables outlives each of them.
    THtmlTabsInstalled installed;
    const struct {
        Integer Leader;
        char Shown;
    } cases[] = {{1, '.'}, {2, '-'}, {3, '_'}};
    for (const auto& c : cases) {
        TSaveDoc d;
        TTabTable table;
        table.AddTab(MakeTabStop(2880, tkLeft, c.Leader));
        // The paragraph stores an index into the installed manager, not the table itself, so the
        // index has to come from the manager that is the global one while the page is written.
        d.NewPar()->Format[psTabTable] = installed.Tabs.GetTableIndex(table);
        d.Text("a").Special(ccTab).Text("b").End();
        const std::string html = WriteHtmlToMemory(*d.doc);
        const std::size_t from = html.find("<p>a");
        ASSERT_NE(from, std::string::npos) << html;
        // The offset 4 passes over the paragraph tag and the letter a, so run - from - 4 is the
        // number of leader characters. Filling 2,770 twips takes 46 characters of 60 twips or 23
        // of 120 twips, both within the limits below.
        const std::size_t run = html.find_first_not_of(c.Shown, from + 4);
        EXPECT_EQ(html.compare(run, 5, "b</p>"), 0) << "only the leader between a and b: " << html;
        EXPECT_GE(run - from - 4, 20u) << c.Shown << html;
        EXPECT_LE(run - from - 4, 50u) << c.Shown << html;
    }
}

TEST(HtmlWriter, TextOutsideTheLatinCodePageIsUtf8) {
    TSaveDoc d;
    // The bytes of a run are read in the code page of its font's character set: 0xCF in the
    // Cyrillic page 1251 is U+041F, which is D0 9F in UTF-8. Read as page 1252 the same byte would
    // be an accented Latin letter.
    const Integer cyrillic = d.Font("Liberation Serif", RUSSIAN_CHARSET);
    d.NewPar();
    d.Attr(csFont, cyrillic).Text("\xcf\xf0\xe8\xe2\xe5\xf2").End();
    d.NewPar();
    // Mixes UTF-16 characters with a run of single bytes. The last two units are one character,
    // U+1F600, and have to be joined before the conversion: the page must hold one sequence of
    // four bytes, not two of three.
    d.Wide(0x4E2D).Wide(0x6587).Text(" \xe9t\xe9 ").Wide(0xD83D).Wide(0xDE00).End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_NE(html.find("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"), std::string::npos) << "Cyrillic of a Russian font";
    EXPECT_NE(html.find("\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9t\xc3\xa9 \xF0\x9F\x98\x80"), std::string::npos)
        << "UTF-16 characters, a surrogate pair among them";
}

TEST(HtmlWriter, SymbolFontCharactersBecomeWhatTheyShow) {
    TSaveDoc d;
    const Integer symbol = d.Font("Symbol", SYMBOL_CHARSET);
    d.NewPar();
    // A symbol character can come as a byte of the font or as a UTF-16 character of the private
    // area at 0xF000, where 0xF062 stands for byte 0x62. Both forms must reach the page as the
    // Greek letters and the bullet they show. Going back to font 0 ends the span before the y.
    d.Text("x ").Attr(csFont, symbol).Text("a\xB7").Wide(0xF062).Attr(csFont, 0).Text(" y").End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_NE(html.find("\xCE\xB1\xE2\x80\xA2\xCE\xB2</span> y"), std::string::npos)
        << "alpha, bullet and beta, in the font's span" << html;
}

// --- Links and anchors -----------------------------------------------------------------

TEST(HtmlWriter, LinkTargetsCannotLeaveTheirAttribute) {
    if (!PythonAvailable()) GTEST_SKIP() << "python3 is not installed";
    const struct {
        const char* name;
        AnsiString target;
        AnsiString bookmark;
        const char* href;
    } cases[] = {
        {"quotes, markup and blanks", "http://x.example/a b\"><script>alert(1)</script>", "",
         "http://x.example/a%20b\"><script>alert(1)</script>"},
        {"www. with a bookmark", "www.example.com", "part two", "http://www.example.com#part%20two"},
        {"a bookmark of the page", "", "Intro", "#Intro"},
        {"a file beside the page", "sub\\notes & more.htm", "", "sub/notes%20&%20more.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        d.doc->FileName = qrv::test::SandboxFile("page.htm");
        d.NewPar();
        TField* link = HyperlinkField(d, c.target, c.bookmark, "tip \"quoted\"");
        // The link text is blue and underlined, as a browser shows links by itself, so the
        // expected a element has no style attribute. BookmarksAndNestedAnchors covers a link in
        // other colours.
        d.Text("see ").Open(link).Attr(csColor, 0xFF0000).Attr(csUnderline, 1).Text("here");
        d.Attr(csColor, AutoColor).Attr(csUnderline, 0).Close(link).Text(" now").End();
        const std::string html = WriteHtmlToMemory(*d.doc);
        const std::vector<std::string> report = ParsePage(html);
        ExpectWellFormed(report);
        std::vector<std::string> anchors;
        for (const std::string& line : report)
            if (line.rfind("a ", 0) == 0) anchors.push_back(line);
        // The assertion stops the test here when the number of links is wrong, as the next line
        // reads the first element.
        ASSERT_EQ(anchors.size(), 1u) << html;
        EXPECT_EQ(anchors[0], std::string("a href=") + c.href + " title=tip \"quoted\"");
        EXPECT_EQ(std::count(report.begin(), report.end(), "span"), 0);
    }
}

TEST(HtmlWriter, BookmarksAndNestedAnchors) {
    TSaveDoc d;
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"Start";
    TField* inner = d.Field(fkBookmark);
    inner->Instruction = u"Inner";
    // The flag hides this bookmark; it marks text like the others but must leave neither an anchor
    // nor its name in the page.
    TField* hidden = d.Field(fkBookmark);
    hidden->Instruction = u"_Hidden";
    hidden->Flags = ffHiddenBookmark;
    TField* link = HyperlinkField(d, "http://example.com/", "", "");
    d.NewPar();
    d.Open(mark).Text("Top").Close(mark).Open(hidden).Text(" and ").Close(hidden);
    // The inner bookmark starts in the middle of the link. An a element may not contain another
    // one, so its anchor is written as a span with an id, while a bookmark outside a link gets an
    // empty a element.
    d.Open(link).Attr(csColor, 0xFF0000).Attr(csUnderline, 1).Text("li").Open(inner).Text("nk").Close(inner);
    d.Attr(csColor, AutoColor).Attr(csUnderline, 0).Close(link).Text(" plain ");
    // The same link field is opened a second time, now around text without the link colours.
    // Without a style of its own the browser would show it blue and underlined, so the writer adds
    // black and no decoration.
    d.Open(link).Text("unformatted").Close(link).End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_NE(html.find("<p><a id=\"Start\"></a>Top and <a href=\"http://example.com/\">li<span id=\"Inner\"></span>nk</a>"
                        " plain <a href=\"http://example.com/\" style=\"color:black;text-decoration:none\">unformatted</a></p>"),
              std::string::npos)
        << "a link in other colours says so" << html;
    EXPECT_EQ(html.find("_Hidden"), std::string::npos);
}

TEST(HtmlWriter, NotesFollowTheTextLinkedBothWays) {
    TSaveDoc d;
    d.NewPar();
    d.Text("First");
    TField* one = AutoNote(d, nkFootnote, "Note one.");
    d.Text(" and second");
    TField* two = AutoNote(d, nkFootnote, "Note two.");
    d.Text(" end.").End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    ASSERT_NE(one->Note, nullptr);
    // The anchor names are built from the numbers that the reference and its note hold after the
    // page was written, so the test does not depend on which numbers are given out. Each name is
    // an underscore followed by the number.
    const std::string refOne = std::to_string(one->AnchorNumber), noteOne = std::to_string(one->Note->AnchorNumber);
    // The mark has two parts: an empty anchor that can be jumped to, and a link to the anchor of
    // the note text.
    EXPECT_NE(html.find("First<a id=\"_" + refOne + "\"></a><a href=\"#_" + noteOne + "\">1</a> and second"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<a href=\"#_" + std::to_string(two->Note->AnchorNumber) + "\">2</a>"), std::string::npos);
    // The empty paragraph and the rule are looked for as one string, so they must follow each
    // other directly; the position found then separates the main text from the notes.
    const std::size_t rule = html.find("<p>&nbsp;</p>\r\n<hr align=\"left\" size=\"1\" width=\"33%\">\r\n");
    ASSERT_NE(rule, std::string::npos);
    EXPECT_GT(html.find("<a id=\"_" + noteOne + "\"></a>Note one."), rule) << "the note text is anchored after the rule";
    EXPECT_EQ(Count(html, "<hr"), 1u) << "no endnotes, no second rule";
}

// Notes numbered with symbols show the symbols (the marks' bytes are the
// document's code page 1252, not the page's UTF-8).
TEST(HtmlWriter, NotesNumberedWithSymbolsShowTheSymbols) {
    TSaveDoc d;
    d.NewPar();
    d.Text("First");
    AutoNote(d, nkFootnote, "Note one.");
    d.Text(" and second");
    AutoNote(d, nkFootnote, "Note two.");
    d.Text(" end.").End();
    // The format is set in the section after both notes were inserted, yet the page has to show
    // it, so the marks depend on the section's setting at the time of writing. The first symbol is
    // the asterisk, the second the dagger, byte 0x86 in code page 1252.
    d.doc->Sections.Get(0)->Footnotes.NumberFormat = nfSymbols;
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_NE(html.find("\">*</a> and second"), std::string::npos) << html;
    EXPECT_NE(html.find("\">\u2020</a> end."), std::string::npos) << "the dagger of the second note" << html;
}

// --- Tables -----------------------------------------------------------------------------

TEST(HtmlWriter, TableWithCellMergedOverThreeRows) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Before").End();
    // A vertical merge is marked in each row: the first cell has Merged set in all three, and
    // MergeFirst in the top row alone. The lower cells still need their own paragraph and cell end
    // in the document, though they give no cell on the page.
    for (int r = 0; r < 3; ++r) {
        TTableRow* row = d.Row({2000, 4000});
        row->Record.Cells[0].Merged = true;
        row->Record.Cells[0].MergeFirst = r == 0;
        row->Record.Cells[1].BackColor = 0x00FF00;
        d.NewPar();
        d.Text(r == 0 ? "merged" : "").EndCell();
        d.NewPar();
        d.Text("row " + std::to_string(r)).EndCell();
        d.NewPar();
        d.EndRow(row);
    }
    d.NewPar();
    d.Text("After").End();
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_EQ(Count(html, "<table"), 1u);
    EXPECT_EQ(Count(html, "<tr"), 3u) << "one row covers the whole grid: no width row";
    // Three rows of two cells are six; without the two continuations four remain.
    EXPECT_EQ(Count(html, "<td"), 4u) << "the two continuations write no cell";
    // The numbers given to Row are right edges in twips, so the first cell takes 2000 of 4000,
    // which is 50 %. The padding of 5.4pt equals 108 twips.
    EXPECT_NE(html.find("<td valign=\"top\" rowspan=\"3\" style=\"width:50%;padding-left:5.4pt;"), std::string::npos) << html;
    EXPECT_NE(html.find("background:lime;"), std::string::npos);
    EXPECT_NE(html.find("border:0.5pt solid black;"), std::string::npos);
    EXPECT_LT(html.find("Before"), html.find("<table"));
    EXPECT_GT(html.find("After"), html.find("</table>"));
    if (PythonAvailable()) ExpectWellFormed(ParsePage(html));
}

TEST(HtmlWriter, RowsOfDifferentWidthsShareOneGrid) {
    TSaveDoc d;
    // The edges of both rows together give columns of 1000, 2000 and 2000 twips. The narrow row's
    // cell ends at 3000 and so covers the first two; the last 2000 twips, 100pt, are filled by an
    // empty cell without a border. The table is 5000 twips wide, which is 250pt.
    TTableRow* wide = d.Row({1000, 3000, 5000});
    TTableRow* narrow = d.Row({3000});
    // Widths in twips, not relative ones: the cell widths are lengths.
    wide->Record.PreferredWidth = narrow->Record.PreferredWidth = 0;
    for (int k = 0; k < 3; ++k) {
        d.NewPar();
        d.Text("w" + std::to_string(k)).EndCell();
    }
    d.NewPar();
    d.EndRow(wide);
    d.NewPar();
    d.Text("n").EndCell();
    d.NewPar();
    d.EndRow(narrow);
    const std::string html = WriteHtmlToMemory(*d.doc);
    EXPECT_NE(html.find("colspan=\"2\""), std::string::npos) << "the narrow row's cell spans two columns" << html;
    EXPECT_NE(html.find("<td colspan=\"1\" style=\"width:100pt;border:none\"></td>"), std::string::npos)
        << "the narrow row ends before the last edge" << html;
    EXPECT_NE(html.find("<table style=\"border-spacing:0;border-collapse:collapse;width:250pt\">"), std::string::npos);
    if (PythonAvailable()) ExpectWellFormed(ParsePage(html));
}

// --- Whole pages ---------------------------------------------------------------------------

// A document of formats, styles, a list, a merged table, links, a
// bookmark, a note, a picture and text outside code page 1252; the text a
// browser shows, in order.
std::string BuildShowcase(TSaveDoc& d, const std::string& pictureFile) {
    // The document and the text returned at the end describe the same content, so a change to one
    // needs the same change in the other. Several tests share it, and those that look at pictures
    // rely on there being exactly one.
    const Integer sans = d.Font("Liberation Sans");
    d.doc->Props.Title = u"Showcase";
    d.NewPar();
    d.Text("Formats: ").Attr(csBold, 1).Text("bold").Attr(csBold, 0).Text(", ").Attr(csColor, 0x0000FF)
        .Attr(csFont, sans).Attr(csSize, 36).Text("large red sans").Attr(csColor, AutoColor).Attr(csSize, 24)
        .Attr(csUnderline, 1).Text(" underlined").Attr(csUnderline, 0).End();
    auto list = std::make_unique<TAutoList>();
    // The first character of a level's text is the level number itself, standing for the place of
    // the counter: level 0 shows "1." for the first item. It is built from a count and a character
    // because the zero of level 0 would end an ordinary literal.
    for (int level = 0; level < ListLevelCount; ++level) list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
    // The plain pointer is taken while the unique_ptr still owns the list; after the move below,
    // list is empty. The handle that links the paragraphs to the list is read after the list was
    // added to the document's objects.
    TAutoList* added = list.get();
    d.doc->Objects.Add(added);
    d.doc->Lists.Add(std::move(list));
    for (const char* item : {"First item", "Second item"}) {
        TPar* par = d.NewPar();
        par->Format[psList] = static_cast<Integer>(added->Handle());
        par->Format[psListLevel] = 0;
        d.Text(item).End();
    }
    for (int r = 0; r < 2; ++r) {
        TTableRow* row = d.Row({2000, 4000});
        row->Record.Cells[0].Merged = true;
        row->Record.Cells[0].MergeFirst = r == 0;
        d.NewPar();
        d.Text(r == 0 ? "Merged cell" : "").EndCell();
        d.NewPar();
        d.Text("Cell " + std::to_string(r)).EndCell();
        d.NewPar();
        d.EndRow(row);
    }
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"Here";
    TField* link = HyperlinkField(d, "http://example.com/q?a=1&b=2", "", "");
    d.NewPar();
    d.Open(mark).Text("A link").Close(mark).Text(" to ").Open(link).Attr(csColor, 0xFF0000).Attr(csUnderline, 1);
    d.Text("an <example>").Attr(csColor, AutoColor).Attr(csUnderline, 0).Close(link).Text(" with a note");
    AutoNote(d, nkFootnote, "The footnote text.");
    d.Text(" in it.").End();
    d.NewPar();
    d.Text("Picture: ");
    const std::vector<Byte> png = qrv::test::PngBytes(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x00FF00u; });
    TSafeFileStream::WriteFile(pictureFile, png.data(), png.size());
    // Without a shape the document simply has no picture, and the expected text stays the same,
    // because ShownText removes picture marks. A failure to load therefore shows up in the tests
    // that look for the image file, not in the text comparison.
    if (TShape* shape = d.doc->CreateShapeFromFile(pictureFile, pkDetect, cfSilent)) d.Char(tcShape, shape->Handle(), ccShape);
    d.Text(" done.").End();
    d.NewPar();
    d.Wide(0x041F).Wide(0x0440).Wide(0x0438).Text(" and ").Wide(0x4E2D).Wide(0x6587).Text(" and \xe9t\xe9").End();
    // The expected text has what the page adds, the list numbers and the note mark "1" straight
    // after the word note, and puts the footnote last because notes follow the main text. The
    // picture adds nothing. Blanks are removed to match ShownText.
    return WithoutSpace("Formats: bold, large red sans underlined 1. First item 2. Second item Merged cell Cell 0 Cell 1 "
                        "A link to an <example> with a note1 in it. Picture: done. "
                        "\xd0\x9f\xd1\x80\xd0\xb8 and \xe4\xb8\xad\xe6\x96\x87 and \xc3\xa9t\xc3\xa9 "
                        "The footnote text.");
}

TEST(HtmlWriter, SavedPageWithItsPicturesShowsTheDocumentsText) {
    TSaveDoc d;
    const std::string expected = BuildShowcase(d, qrv::test::SandboxFile("dot.png"));
    const std::string pagePath = qrv::test::SandboxFile("report.htm");
    // The document has another name than the page, so that the check after the save can tell
    // whether the page's path was left in it.
    d.doc->FileName = qrv::test::SandboxFile("report.rtf");
    ASSERT_EQ(SaveDocumentAsWebPageTo(*d.doc, pagePath), 0);
    EXPECT_EQ(d.doc->FileName, qrv::test::SandboxFile("report.rtf")) << "the document keeps its own name";
    const std::string html = qrv::test::FileBytes(pagePath);
    ASSERT_FALSE(html.empty());
    // The folder is the page's name without its extension plus "_files", and the picture has a
    // counter of six digits. The bytes are compared with the source file, so the PNG must be
    // copied as it is and not encoded again.
    const std::string picture = qrv::test::SandboxFile("report_files/Img000001.png");
    EXPECT_EQ(qrv::test::FileBytes(picture), qrv::test::FileBytes(qrv::test::SandboxFile("dot.png")))
        << "the picture is written beside the page";
    EXPECT_NE(html.find("<img border=\"0\" src=\"report_files/Img000001.png\" width=\"8\" height=\"6\">"), std::string::npos)
        << html;
    if (PythonAvailable()) {
        const std::vector<std::string> report = ParsePage(html);
        ExpectWellFormed(report);
        EXPECT_NE(std::find(report.begin(), report.end(), "a href=http://example.com/q?a=1&b=2"), report.end()) << html;
    }
    const std::optional<std::string> shown = ShownText(pagePath);
    // The checks above have already run, and a failure among them still fails the test; just the
    // comparison of the text is left out.
    if (!shown) GTEST_SKIP() << "pandoc is not installed";
    EXPECT_EQ(*shown, expected);
}

// The same page as XHTML: an XML parser reads it, and another program
// shows the same text as from the HTML page.
TEST(HtmlWriter, XhtmlPageIsXmlWithTheSameText) {
    TSaveDoc d;
    const std::string expected = BuildShowcase(d, qrv::test::SandboxFile("dot.png"));
    // These properties go into the head of the page, where an unescaped ampersand or angle bracket
    // would stop the XML parser.
    d.doc->Props.Author = u"Jo & \u201CQ\u201D";
    d.doc->Props.Keywords = u"a<b";
    // The extension alone asks for XHTML here; no option is set. The picture folder has the same
    // name as for the HTML page.
    const std::string pagePath = qrv::test::SandboxFile("report.xhtml");
    ASSERT_EQ(SaveDocumentAsWebPageTo(*d.doc, pagePath), 0);
    const std::string page = qrv::test::FileBytes(pagePath);
    // An XML declaration has to be the very first thing in a file, so the check is tied to
    // position 0.
    EXPECT_EQ(page.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << page.substr(0, 200);
    EXPECT_NE(page.find("<img border=\"0\" src=\"report_files/Img000001.png\" width=\"8\" height=\"6\" />"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("&nbsp;"), std::string::npos) << "XML knows no such entity";
    EXPECT_EQ(qrv::test::FileBytes(qrv::test::SandboxFile("report_files/Img000001.png")),
              qrv::test::FileBytes(qrv::test::SandboxFile("dot.png")));
    if (PythonAvailable()) {
        EXPECT_EQ(ParseXml(page), kXhtmlRoot) << page;
    }
    const std::optional<std::string> shown = ShownText(pagePath);
    if (!shown) GTEST_SKIP() << "pandoc is not installed";
    EXPECT_EQ(*shown, expected);
}

TEST(HtmlWriter, SecondSaveRemovesTheOldPictureFolder) {
    TSaveDoc d;
    BuildShowcase(d, qrv::test::SandboxFile("dot.png"));
    const std::string pagePath = qrv::test::SandboxFile("page.htm");
    ASSERT_EQ(SaveDocumentAsWebPageTo(*d.doc, pagePath), 0);
    // The number is far above what one picture needs, so the second save cannot write this file
    // itself; it is gone just when the folder was cleared. That Img000001.png is there afterwards
    // shows that the counter starts again.
    const std::string stale = qrv::test::SandboxFile("page_files/Img000099.png");
    TSafeFileStream::WriteFile(stale, "x", 1);
    ASSERT_EQ(SaveDocumentAsWebPageTo(*d.doc, pagePath), 0);
    EXPECT_FALSE(FileExists(stale));
    EXPECT_TRUE(FileExists(qrv::test::SandboxFile("page_files/Img000001.png")));
}

TEST(HtmlWriter, PicturesBesideThePageSkipNamesInUse) {
    TSaveDoc d;
    BuildShowcase(d, qrv::test::SandboxFile("dot.png"));
    // The option is global and shared with other tests. It is put back directly after the save and
    // before the assertion, because a failed ASSERT returns from the test and would leave it
    // changed.
    const bool separate = Options.SaveAsWeb.SepFolder;
    Options.SaveAsWeb.SepFolder = false;
    // Occupies the first name the counter would give. Without a folder of its own the page shares
    // its directory with other files, so the writer has to pass on to number 2.
    const std::string taken = qrv::test::SandboxFile("Img000001.png");
    TSafeFileStream::WriteFile(taken, "mine", 4);
    const Integer result = SaveDocumentAsWebPageTo(*d.doc, qrv::test::SandboxFile("flat.htm"));
    Options.SaveAsWeb.SepFolder = separate;
    ASSERT_EQ(result, 0);
    EXPECT_EQ(qrv::test::FileBytes(taken), "mine") << "a file of the user is not overwritten";
    EXPECT_NE(qrv::test::FileBytes(qrv::test::SandboxFile("flat.htm")).find("src=\"Img000002.png\""), std::string::npos);
}

TEST(HtmlWriter, SaveAsWebPageCommandAsksForTheFileAndKeepsNoteNumbering) {
    TSaveDoc d;
    d.doc->FileName = qrv::test::SandboxFile("notes.rtf");
    d.NewPar();
    d.Text("Text with a note");
    AutoNote(d, nkFootnote, "The note.");
    d.End();
    TSection* section = d.doc->Sections.Get(0);
    // A mode other than the one the save might leave behind is needed to see that it is restored;
    // the value is compared again at the end.
    section->Footnotes.Restart = nrEachPage;
    const bool modified = d.doc->Modified;

    // Answers are queued before the command because the dialog takes its answer while the command
    // runs. The empty name stands for a cancelled dialog, and the same document then serves for
    // the second attempt.
    QueueFileDialogAnswer("");
    SaveDocumentAsWebPage(*d.doc);
    EXPECT_FALSE(FileExists(qrv::test::SandboxFile("notes.htm"))) << "cancelled: nothing written";

    QueueFileDialogAnswer(qrv::test::SandboxFile("notes.htm"));
    QueueModalAnswer(1);  // the "Save As Web Page" form, saved as filled
    SaveDocumentAsWebPage(*d.doc);
    const std::string html = qrv::test::FileBytes(qrv::test::SandboxFile("notes.htm"));
    // The test sets no title property, so the first words of the text have to serve as the title.
    EXPECT_NE(html.find("<title>Text with a note</title>"), std::string::npos) << "the title comes from the text" << html;
    EXPECT_NE(html.find("The note."), std::string::npos);
    EXPECT_EQ(section->Footnotes.Restart, nrEachPage) << "the restart mode is put back";
    EXPECT_EQ(d.doc->FileName, qrv::test::SandboxFile("notes.rtf"));
    EXPECT_EQ(d.doc->Modified, modified);
}

// A paragraph's characters in UTF-8: runs in the code page of their
// font's character set, UTF-16 characters; breaks, tabs and special
// spaces as blanks.
std::string ParagraphText(const TPar& par) {
    // Walks the paragraph's content item by item and collects UTF-16, which is converted once at
    // the end. That way the two halves of a surrogate pair, which come as separate tags, stand
    // side by side before the conversion.
    WideString text;
    const TContentStream stream(par.Content);
    TContentItem item;
    // Code page 42 is the symbol page and a value of 0 or less means that none was found; neither
    // can convert the bytes, so both fall back to 1252.
    const auto codePageOf = [](Integer font) {
        const int codePage = CharsetToCodePage(static_cast<int>(qrv::FontCharsetOfIndex(font)));
        return codePage <= 0 || codePage == 42 ? 1252 : codePage;
    };
    // Text before the first font tag is in the default font. A font tag changes the code page just
    // for the runs after it, so the items have to be handled in their order.
    int codePage = codePageOf(DefaultCharFormat[csFont]);
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            text += AnsiToWideCP(AnsiString(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length)), codePage);
        } else if (item.Code == csFont) {
            codePage = codePageOf(static_cast<Integer>(item.Value));
        } else if (item.Code == tcWideChar) {
            text += static_cast<WideChar>(item.Value);
        } else if (item.Code == tcSpecialChar && item.Value != ccParEnd) {
            // The paragraph end is left out, and other special characters become a blank, which
            // the caller's normal function removes again.
            text += u' ';
        }
    }
    return WideToUtf8(text);
}

// Documents read from RTF files of other programs: every page parses with
// every element closed (and as XML when written as XHTML) and shows the text of every paragraph outside
// tables, in order (capitals as the page shows them).
TEST(HtmlWriter, CorpusPagesShowEveryParagraph) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!PythonAvailable() || !FileExists("/usr/bin/pandoc")) GTEST_SKIP() << "python3 or pandoc is not installed";
    // Applied to the shown text and to the paragraph alike: white space, no-break spaces, tildes
    // and carets go, and letters become lower case, so that text shown in capitals still matches.
    // The page text and the paragraph can then be compared as plain strings.
    const auto normal = [](std::string text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto ch = static_cast<unsigned char>(text[i]);
            if (ch == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
                ++i;
            } else if (std::isspace(ch) == 0 && ch != '~' && ch != '^') {
                out += static_cast<char>(std::tolower(ch));
            }
        }
        return out;
    };
    for (const char* file : {"rtf/tika__testRTFListMicrosoftWord.rtf", "rtf/RtfPipe__toc.rtf",
                             "rtf/rtf.js__simplepngbin.rtf", "rtf/rtfparserkit__test10001Encoding.rtf",
                             "rtf/RtfPipe__merged_cells.rtf",
                             "rtf/tika__testRTF_nestedHyperlinkPageRef.rtf"}) {
        SCOPED_TRACE(file);
        // Not mentioned again below, but declared before the loaded document and therefore
        // destroyed after it.
        TSaveDoc managers;
        TDoc doc{true};
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(doc, qrv::test::CorpusPath(file), prompts));
        const std::string page = qrv::test::SandboxFile("corpus.htm");
        ASSERT_EQ(SaveDocumentAsWebPageTo(doc, page), 0);
        ExpectWellFormed(ParsePage(qrv::test::FileBytes(page)));
        const std::string xhtml = qrv::test::SandboxFile("corpus.xhtml");
        ASSERT_EQ(SaveDocumentAsWebPageTo(doc, xhtml), 0);
        EXPECT_EQ(ParseXml(qrv::test::FileBytes(xhtml)), kXhtmlRoot);
        const std::optional<std::string> shown = ShownText(page);
        ASSERT_TRUE(shown.has_value());
        const std::string text = normal(*shown);
        // The place where the last paragraph ended. Searching on from there checks the order, and
        // a text that occurs twice in the document has to occur twice on the page.
        std::size_t at = 0;
        for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) {
            const TPar* par = doc.Par(p);
            // Plain output can set the cells of a row side by side, which breaks up the text of a
            // cell, so paragraphs inside tables are not looked for.
            if (par->Format[psTableLevel] > 0) continue;
            const std::string wanted = normal(ParagraphText(*par));
            if (wanted.empty()) continue;
            const std::size_t found = text.find(wanted, at);
            EXPECT_NE(found, std::string::npos) << "paragraph " << p << ": " << wanted << "\nafter: " << text.substr(at, 100);
            // A paragraph that is not found leaves the position as it is, so the later ones are
            // still checked and one gap does not cause a chain of failures.
            if (found != std::string::npos) at = found + wanted.size();
        }
    }
}

// The page background from the options: its picture is copied first,
// under a name made from the counter and the picture's own extension in
// lower case; an extension that is not letters and digits is not taken.
TEST(HtmlWriter, BackgroundPictureComesFirstUnderASafeName) {
    // In the third row the last dot belongs to the folder part, and what follows it contains a
    // slash, so the file has no extension of its own. It gets .img, like the name whose extension
    // holds a quote and a bracket that would end the attribute.
    const struct {
        const char* name;
        const char* source;
        const char* written;
    } cases[] = {
        {"capital extension", "Back.JPG", "bg_files/Img000001.jpg"},
        {"an extension with markup", "Back.j\"g>", "bg_files/Img000001.img"},
        {"a folder that looks like an extension", "odd.dir/../Back", "bg_files/Img000001.img"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        BuildShowcase(d, qrv::test::SandboxFile("dot.png"));
        // The path "odd.dir/../Back" can be opened just when odd.dir exists, although it leads
        // back out of it.
        ForceDirectories(qrv::test::SandboxFile("odd.dir"));
        const std::string source = qrv::test::SandboxFile(c.source);
        TSafeFileStream::WriteFile(source, "pixels", 6);
        // The whole option record is copied and put back right after the save, before the
        // assertion can leave the test, so the background does not reach other tests.
        const TSaveAsWebOptions saved = Options.SaveAsWeb;
        Options.SaveAsWeb.BackImage = source;
        Options.SaveAsWeb.BackColor = 0x00FFFF;
        const Integer result = SaveDocumentAsWebPageTo(*d.doc, qrv::test::SandboxFile("bg.htm"));
        Options.SaveAsWeb = saved;
        ASSERT_EQ(result, 0);
        const std::string html = qrv::test::FileBytes(qrv::test::SandboxFile("bg.htm"));
        EXPECT_NE(html.find(std::string("<body bgcolor=yellow background=\"") + c.written + "\">"), std::string::npos) << html;
        EXPECT_EQ(qrv::test::FileBytes(qrv::test::SandboxFile(c.written)), "pixels");
        // The background and the document's pictures share one counter: the background takes
        // number 1, so the picture of the text is number 2.
        EXPECT_NE(html.find("src=\"bg_files/Img000002.png\""), std::string::npos) << "document pictures come after it";
    }
}

TEST(HtmlWriter, PictureThatCannotBeWrittenFailsTheSaveWithAMessage) {
    TSaveDoc d;
    BuildShowcase(d, qrv::test::SandboxFile("dot.png"));
    // A file where the picture folder would go.
    TSafeFileStream::WriteFile(qrv::test::SandboxFile("blocked_files"), "x", 1);
    // The save shows a message box, which takes this answer. HasModalAnswer is false afterwards
    // just because the answer was used, and that is how the test knows that a message appeared.
    QueueModalAnswer(1);
    // The picture folder cannot be made because a file has its name. The result is 2 and not 0, no
    // page is left behind, and the file in the way keeps its byte.
    EXPECT_EQ(SaveDocumentAsWebPageTo(*d.doc, qrv::test::SandboxFile("blocked.htm")), 2);
    EXPECT_FALSE(HasModalAnswer()) << "the reason was shown";
    EXPECT_FALSE(FileExists(qrv::test::SandboxFile("blocked.htm"))) << "no half page is left";
    EXPECT_EQ(qrv::test::FileBytes(qrv::test::SandboxFile("blocked_files")), "x");
}

// Seeded random paragraphs of runs, blanks, breaks and characters that
// need escaping: every page parses with every element closed, and shows
// the document's text.
TEST(HtmlWriter, RandomDocumentsGiveWellFormedPagesOfTheirText) {
    if (!PythonAvailable()) GTEST_SKIP() << "python3 is not installed";
    // pandoc is optional here: without it the pages are still parsed as HTML and as XML, and just
    // the comparison of the text is left out.
    const bool pandoc = FileExists("/usr/bin/pandoc");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The C++ standard fixes the numbers this generator gives for a seed, and the choices are
        // made with the remainder instead of a library distribution, whose results may differ
        // between libraries. A failing seed thus builds the same document again elsewhere.
        std::mt19937 random(seed);
        TSaveDoc d;
        std::string expected;
        const char* words[] = {"alpha", "b&c", "<d>", "\"e\"", "f'g", "h  i", "x"};
        const Word toggles[] = {csBold, csItalic, csUnderline, csStrike, csSmallCaps};
        const int paragraphs = 1 + static_cast<int>(random() % 6);
        for (int p = 0; p < paragraphs; ++p) {
            d.NewPar();
            // From 0 to 7 items, so empty paragraphs occur as well.
            const int items = static_cast<int>(random() % 8);
            for (int i = 0; i < items; ++i) {
                // Cases 3 and 4 both reach the default branch, so about two items in five are
                // words. Attributes may be set twice or changed without text between them, which
                // tests that the writer opens and closes its elements correctly.
                switch (random() % 5) {
                    case 0: {
                        const Word slot = toggles[random() % std::size(toggles)];
                        d.Attr(slot, static_cast<Integer>(random() % 2));
                        break;
                    }
                    case 1: d.Attr(csColor, (random() % 2) ? 0x0000FF : AutoColor); break;
                    case 2: d.Special(ccLineBreak); break;
                    default: {
                        const std::string word = words[random() % std::size(words)];
                        d.Text(word + " ");
                        // Line breaks, formats and the blank after a word leave no trace in the
                        // expected text, because the comparison ignores white space.
                        expected += word;
                    }
                }
            }
            d.End();
        }
        const std::string html = WriteHtmlToMemory(*d.doc);
        ExpectWellFormed(ParsePage(html));
        // The page goes to memory and has no file name whose extension could ask for XHTML, so the
        // form is chosen by this flag.
        TWebPageExport xhtml;
        xhtml.Xhtml = true;
        EXPECT_EQ(ParseXml(WriteHtmlToMemory(*d.doc, &xhtml)), kXhtmlRoot);
        if (!pandoc) continue;
        const std::string path = qrv::test::SandboxFile("random.htm");
        TSafeFileStream::WriteFile(path, html.data(), html.size());
        const std::optional<std::string> shown = ShownText(path);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, WithoutSpace(expected)) << html;
    }
}

}  // namespace

// The picture is a metafile, yet the file beside the page is a PNG, so it has to be drawn and not
// copied. The test reads that file back and looks at its pixels.
TEST(HtmlWriter, MetafilePicturesAreSavedAsTheirPngDrawing) {
    TSaveDoc d;
    TShape* shape = d.doc->CreateShapeFromFile(qrv::test::WriteSandboxFile("half.emf", qrv::test::RedHalfMetafile()),
                                               pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    d.NewPar();
    d.Text("see ").Char(tcShape, shape->Handle(), ccShape).Text(" here").End();
    const std::string pagePath = qrv::test::SandboxFile("drawn.htm");
    ASSERT_EQ(SaveDocumentAsWebPageTo(*d.doc, pagePath), 0);
    EXPECT_NE(qrv::test::FileBytes(pagePath).find("src=\"drawn_files/Img000001.png\""), std::string::npos);
    // A second document loads the saved picture, so the check rests on the file and not on the
    // shape still held by the first one.
    TSaveDoc reader;
    TShape* read = reader.doc->CreateShapeFromFile(qrv::test::SandboxFile("drawn_files/Img000001.png"), pkDetect, cfSilent);
    ASSERT_NE(read, nullptr);
    std::unique_ptr<TBitmap> drawn = read->Graphic->GetBitmap();
    ASSERT_NE(drawn, nullptr);
    // The source drawing is red over half of its area. The tolerance of 0.05 leaves room for
    // pixels along the edge, while an empty or a fully red picture would fail.
    EXPECT_NEAR(qrv::test::RedShare(*drawn), 0.5, 0.05);
}
