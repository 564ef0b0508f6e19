// The DOCX reader: text, run and paragraph formats, styles, what it skips,
// damaged packages, and the corpus against pandoc's reading.

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/export/Zip.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

const char* const ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>";
}

// A package of the given parts (archive name, bytes).
std::string MakePackage(const std::string& name, const std::map<std::string, std::string>& parts) {
    const std::string folder = SandboxFile(name + ".parts");
    TZipFile zip;
    const std::string path = SandboxFile(name);
    EXPECT_TRUE(zip.Open(path));
    for (const auto& [part, bytes] : parts) {
        const std::string file = folder + "/" + part;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_TRUE(zip.AddFile(file, part));
    }
    EXPECT_TRUE(zip.Close());
    return path;
}

std::string MakeDocx(const std::string& body, const std::string& styles = std::string()) {
    std::map<std::string, std::string> parts{{"[Content_Types].xml", ContentTypes},
                                             {"word/document.xml", Document(body)}};
    if (!styles.empty())
        parts["word/styles.xml"] =
            "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" + styles +
            "</w:styles>";
    return MakePackage("test.docx", parts);
}

// The paragraph texts as UTF-8: wide characters decoded, tabs and line
// breaks as "\t" and "\n", other special characters as "^" and the code
// (as a blank without codes).
std::vector<std::string> ParTexts(const TDoc& doc, bool codes = true) {
    std::vector<std::string> pars;
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        const TPar* p = doc.Par(i);
        std::u16string text;
        const Byte* c = p->Content.Data();
        for (Integer k = 0; k < p->Content.Size();) {
            if (c[k] != 0) {
                text += char16_t(c[k++]);
                continue;
            }
            if (k + 8 > p->Content.Size()) break;
            const Word code = Word(c[k + 1] | (c[k + 2] << 8));
            const LongWord value = c[k + 3] | (c[k + 4] << 8) | (c[k + 5] << 16) | (LongWord(c[k + 6]) << 24);
            k += 8;
            if (code == tcWideChar) text += char16_t(value);
            else if (code == tcSpecialChar && value == ccTab) text += u'\t';
            else if (code == tcSpecialChar && value == ccLineBreak) text += u'\n';
            else if (code == tcSpecialChar && value != ccParEnd)
                text += codes ? u"^" + qrv::ToWide(std::to_string(value), CP_ACP) : std::u16string(u" ");
        }
        pars.push_back(qrv::FromWide(text, CP_UTF8));
    }
    return pars;
}

class DocxReader : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
    }
    bool Open(const std::string& path) { return LoadFile(doc, path, prompts); }
    TCharFormat FormatAt(Integer par, Integer index) const {
        TCharFormat f{};
        doc.GetCharFormatAtPos(par, index, f);
        return f;
    }
    std::string FontName(Integer index) const { return fonts_.Entry(index).RequestedName; }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TDoc doc{true};
    TRecordedPrompts prompts;
};

}  // namespace

TEST_F(DocxReader, ParagraphsKeepTheirTextAndSpecialCharacters) {
    ASSERT_TRUE(Open(MakeDocx(
        "<w:p><w:r><w:t xml:space=\"preserve\">Hello </w:t></w:r><w:r><w:t>world</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:noBreakHyphen/><w:t>d</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD</w:t></w:r></w:p>"
        "<w:p><w:ins><w:r><w:t>kept</w:t></w:r></w:ins><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>x</w:t><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:r></w:p>"
        "<w:sectPr/>")));
    const std::vector<std::string> expected{"Hello world", "a\tb\nc^12d", "\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD",
                                            "kept7", "cell", "x"};
    EXPECT_EQ(ParTexts(doc), expected);
}

TEST_F(DocxReader, RunsCarryTheirFormatsOverTheStyles) {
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

    const TCharFormat t = FormatAt(0, 0);
    EXPECT_EQ(t[csBold], 1);
    EXPECT_EQ(t[csItalic], 1);
    EXPECT_EQ(t[csSize], 40);
    EXPECT_EQ(FontName(t[csFont]), "Arial");
    const TCharFormat u = FormatAt(0, 1);
    EXPECT_EQ(u[csBold], 0);
    EXPECT_EQ(u[csItalic], 1);
    EXPECT_EQ(FontName(u[csFont]), "Courier New");
    EXPECT_EQ(doc.Par(0)->Format[psAlignment], 1);

    const TCharFormat v = FormatAt(1, 0);
    EXPECT_EQ(v[csUnderline], 3);
    EXPECT_EQ(v[csSize], 30);
    EXPECT_EQ(v[csItalic], 0);
    const TCharFormat w = FormatAt(1, 1);
    EXPECT_EQ(w[csUnderline], 1);
    EXPECT_EQ(w[csSize], 22);
    EXPECT_EQ(w[csColor], 0x0000FF);
    EXPECT_EQ(w[csScript], 1);
    const TParFormat& p = doc.Par(1)->Format;
    EXPECT_EQ(p[psAlignment], 2);
    EXPECT_EQ(p[psLeftIndent], 720);
    EXPECT_EQ(p[psRightIndent], 360);
    EXPECT_EQ(p[psFirstIndent], -240);
    EXPECT_EQ(p[psSpaceBefore], 120);
    EXPECT_EQ(p[psSpaceAfter], 60);
    EXPECT_EQ(doc.Par(2)->Format[psAlignment], 3);
}

TEST_F(DocxReader, DamagedPackagesAreRefusedWithAMessage) {
    const struct {
        const char* Name;
        std::map<std::string, std::string> Parts;
    } cases[] = {
        {"no document part", {{"[Content_Types].xml", ContentTypes}}},
        {"broken markup", {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", "<w:document><w:body><w:p>"}}},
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
        EXPECT_FALSE(LoadFile(fresh, MakePackage("damaged.docx", c.Parts), shown, fiDocx));
        ASSERT_FALSE(shown.Shown.empty());
        EXPECT_NE(shown.Shown.back().find("Error opening document"), std::string::npos) << shown.Shown.back();
    }
}

namespace {

// Pandoc's paragraphs with tables flattened into their cells' paragraphs,
// and notes, pictures and list markers left out, as the reader keeps them.
const char* const FlattenFilter = R"(
function Note() return {} end
function Image() return {} end
local function rows(list, out)
  for _, row in ipairs(list) do
    for _, cell in ipairs(row.cells) do
      for _, b in ipairs(cell.contents) do out[#out + 1] = b end
    end
  end
end
function Table(t)
  local out = {}
  for _, b in ipairs(t.caption.long) do out[#out + 1] = b end
  rows(t.head.rows, out)
  for _, body in ipairs(t.bodies) do rows(body.head, out) rows(body.body, out) end
  rows(t.foot.rows, out)
  return out
end
function BulletList(l) local out = {} for _, item in ipairs(l.content) do for _, b in ipairs(item) do out[#out + 1] = b end end return out end
function OrderedList(l) return BulletList(l) end
)";

// The words of a text: runs of letters and digits, everything else a
// separator, so that spacing, punctuation and dashes do not count.
std::vector<std::u16string> Words(const std::string& utf8) {
    const WideString text = qrv::ToWide(utf8, CP_UTF8);
    std::vector<std::u16string> words(1);
    for (const char16_t c : text) {
        if (std::iswalnum(wint_t(c)) || c >= 0x2E80) words.back() += c;
        else if (!words.back().empty()) words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

std::string Pandoc(const std::string& path, const std::string& filter) {
    const std::string command = "pandoc -f docx -t plain --wrap=none --lua-filter='" + filter + "' '" + path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace

// Files where the reader and pandoc differ, and why.
const std::map<std::string, const char*> KnownDifferences = {
    {"node-word-extractor__test01.docx", "the emoji of an alternate content's fallback is kept; pandoc drops it"},
    {"tika__testWORD_2006ml.docx", "equations are not read yet; pandoc writes them as text"},
    {"Open-Xml-PowerTools__HC031-Complicated-Document.docx", "equations are not read yet"},
    {"poi__ExternalEntityInText.docx", "pandoc refuses the external entity; the reader keeps the text unresolved"},
    {"mammoth.js__strict-format.docx", "pandoc reads nothing of the strict format"},
    {"poi__bug65649.docx", "34 words more than pandoc in a table of 20,000 words"},
};

TEST_F(DocxReader, CorpusTextsMatchPandoc) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
    const std::string filter = SandboxFile("flatten.lua");
    std::ofstream(filter) << FlattenFilter;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("docx"))) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".docx" || path.find('\'') != std::string::npos) continue;
        SCOPED_TRACE(name);
        TDoc fresh{true};
        TRecordedPrompts shown;
        if (!LoadFile(fresh, path, shown)) {
            EXPECT_FALSE(shown.Shown.empty());
            continue;
        }
        std::string ours;
        for (const std::string& par : ParTexts(fresh, false)) ours += par + "\n";
        const std::vector<std::u16string> mine = Words(ours), theirs = Words(Pandoc(path, filter));
        if (KnownDifferences.count(name) == 0) {
            std::size_t at = 0;
            while (at < mine.size() && at < theirs.size() && mine[at] == theirs[at]) ++at;
            auto word = [](const std::vector<std::u16string>& w, std::size_t i) {
                std::string words;
                for (std::size_t k = i; k < std::min(w.size(), i + 6); ++k) words += qrv::FromWide(w[k], CP_UTF8) + " ";
                return i < w.size() ? words : std::string("(end)");
            };
            EXPECT_EQ(mine, theirs) << "differs from pandoc at word " << at << ": ours \"" << word(mine, at)
                                    << "\", pandoc's \"" << word(theirs, at) << "\" (" << mine.size() << " and "
                                    << theirs.size() << " words)";
        }
    }
}
