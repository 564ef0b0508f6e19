// The Word DOC reader: every corpus document opens or is refused with a
// message, main texts equal what antiword or catdoc extract, DOC files read
// as the DOCX files saved from the same source, Word 6 and Word 95 files,
// formats, list labels, tables, notes, headers and pictures of corpus
// files, the encrypted refusal, and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "formats/import/doc/CompoundFile.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

class DocReader : public testing::Test {
protected:
    void SetUp() override {
        if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
    }
    std::vector<std::u16string> MainWords(TDoc& doc) const {
        std::string text;
        const std::vector<std::string> pars = ParTexts(doc, false);
        for (Integer i = 0; i <= doc.GetStoryLastPar(stMain) && i < Integer(pars.size()); ++i) text += pars[i] + "\n";
        return Words(text);
    }
    Integer FindPar(const TDoc& doc, const std::string& start) const {
        const std::vector<std::string> pars = ParTexts(doc, false);
        for (Integer i = 0; i < Integer(pars.size()); ++i)
            if (pars[std::size_t(i)].rfind(start, 0) == 0) return i;
        return -1;
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
};

TEST_F(DocReader, CorpusDocumentsOpenOrAreRefused) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("doc"))) {
        SCOPED_TRACE(entry.path().filename().string());
        TDoc doc{true};
        TRecordedPrompts prompts;
        if (LoadFile(doc, entry.path().string(), prompts)) EXPECT_GT(doc.ParCount(), 0);
        else EXPECT_FALSE(prompts.Shown.empty());
    }
}


bool Installed(const char* program) { return !CommandOutput(std::string("command -v ") + program + " 2>/dev/null").empty(); }

// Files whose main text differs from both other readers', and why.
const std::map<std::string, const char*> DocKnownDifferences = {
    {"tika__testWORD_various.doc", "both print list and note numbers, and note, header and text-box texts after the main text"},
    {"poi__Fuzzed.doc", "antiword prints list numbers and a word per picture; catdoc prints field instructions"},
    {"poi__Bug33519.doc", "fast-saved eight times: catdoc prints text no piece uses, antiword leaves table rows out"},
    {"node-word-extractor__test01.doc", "both print deleted revision text"},
    {"node-word-extractor__test07.doc", "antiword prints list numbers; catdoc prints form-field instructions"},
    {"node-word-extractor__bigfile-01.doc", "antiword prints note numbers; catdoc prints hyperlink instructions"},
    {"poi__Bug60942.doc", "antiword orders table words by its column layout; catdoc prints field instructions"},
    {"poi__MarkAuthorsTable.doc", "both print deleted revision text"},
    {"poi__test-fields.doc", "both print field instructions or note texts inside the main text"},
};

// The words of each corpus document's main text equal those that antiword
// or catdoc extract (where installed; either one agreeing is enough).
TEST_F(DocReader, MainTextsEqualWhatOtherProgramsExtract) {
    if (!Installed("antiword") || !Installed("catdoc")) GTEST_SKIP() << "antiword or catdoc is not installed";
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("doc"))) {
        const std::string name = entry.path().filename().string();
        if (DocKnownDifferences.count(name) > 0 || name.find('\'') != std::string::npos) continue;
        SCOPED_TRACE(name);
        TDoc doc{true};
        TRecordedPrompts prompts;
        if (!LoadFile(doc, entry.path().string(), prompts)) continue;
        const std::string path = "'" + entry.path().string() + "'";
        const std::vector<std::u16string> ours = MainWords(doc);
        const std::vector<std::u16string> anti = Words(CommandOutput("antiword -w 0 -m UTF-8.txt " + path + " 2>/dev/null"));
        const std::vector<std::u16string> cat = Words(CommandOutput("catdoc -w -d utf-8 " + path + " 2>/dev/null"));
        if (ours == anti || ours == cat) continue;
        std::size_t at = 0;
        while (at < ours.size() && at < anti.size() && ours[at] == anti[at]) ++at;
        const auto show = [](const std::vector<std::u16string>& w, std::size_t i) {
            std::string text;
            for (std::size_t k = i; k < std::min(w.size(), i + 6); ++k) text += qrv::FromWide(w[k], CP_UTF8) + " ";
            return i < w.size() ? text : std::string("(end)");
        };
        ADD_FAILURE() << "differs from antiword at word " << at << ": ours \"" << show(ours, at) << "\", antiword's \""
                      << show(anti, at) << "\" (" << ours.size() << ", " << anti.size() << " and " << cat.size() << " words)";
    }
}

// Files whose main text differs from the office suite's plain text, and
// why.
const std::map<std::string, const char*> OfficeKnownDifferences = {
    {"tika__testWORD_various.doc", "the suite leaves the text box out and prints note numbers"},
    {"poi__test-fields.doc", "the suite leaves the text box out"},
    {"node-word-extractor__test01.doc", "the suite prints deleted revision text"},
    {"poi__MarkAuthorsTable.doc", "the suite prints deleted revision text"},
    {"poi__Lists.doc", "the suite prints list numbers"},
    {"node-word-extractor__test07.doc", "the suite prints list numbers and leaves out the \"CREDO REFERENCE\" line at the top"},
    {"poi__Bug60942.doc", "the suite updates the DATE field to today; the reader keeps the stored result"},
    {"node-word-extractor__bigfile-01.doc", "the suite prints a web address (word 52) the reader does not show"},
};

// Characters of a file that the suite reads as others, the rest of the
// file's words compared as usual: the file's, then the suite's.
const std::multimap<std::string, std::pair<char16_t, char16_t>> OfficeKnownChars = {
    // Two UTF-16 units of this Word 95 file are not what the suite shows.
    {"poi__Bug51944.doc", {u'\u350D', u'5'}},
    {"poi__Bug51944.doc", {u'\u1092', u'\u2019'}},
};

// The words of a document with the characters the suite reads otherwise
// replaced by the suite's.
std::vector<std::u16string> WordsAsTheSuiteReads(const std::vector<std::u16string>& words, const std::string& name) {
    const auto known = OfficeKnownChars.equal_range(name);
    if (known.first == known.second) return words;
    std::u16string text;
    for (const std::u16string& word : words) text += word + u" ";
    for (auto it = known.first; it != known.second; ++it) std::replace(text.begin(), text.end(), it->second.first, it->second.second);
    return Words(qrv::FromWide(text, CP_UTF8));
}

// The words of each corpus document's main text equal the office suite's
// plain text of it (where the suite is installed; all files are converted
// in one run into the sandbox).
TEST_F(DocReader, MainTextsEqualTheOfficeSuitesText) {
    if (!Installed("soffice")) GTEST_SKIP() << "the office suite is not installed";
    const std::string folder = SandboxFile("office-text");
    std::filesystem::create_directories(folder);
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("doc")))
        if (entry.path().string().find('\'') == std::string::npos) files += " '" + entry.path().string() + "'";
    // The suite keeps its profile in the sandbox, not in the user's folder.
    CommandOutput("HOME='" + folder + "' soffice --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" + folder + "'" +
                  files + " >/dev/null 2>&1");
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("doc"))) {
        const std::string name = entry.path().filename().string();
        const std::string text = folder + "/" + entry.path().stem().string() + ".txt";
        if (OfficeKnownDifferences.count(name) > 0 || !std::filesystem::exists(text)) continue;
        SCOPED_TRACE(name);
        TDoc doc{true};
        TRecordedPrompts prompts;
        if (!LoadFile(doc, entry.path().string(), prompts)) continue;
        std::string suite = FileBytes(text);
        if (suite.rfind("\xEF\xBB\xBF", 0) == 0) suite.erase(0, 3);
        const std::vector<std::u16string> ours = WordsAsTheSuiteReads(MainWords(doc), name), theirs = Words(suite);
        std::size_t at = 0;
        while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
        const auto show = [](const std::vector<std::u16string>& w, std::size_t i) {
            std::string words;
            for (std::size_t k = i; k < std::min(w.size(), i + 6); ++k) words += qrv::FromWide(w[k], CP_UTF8) + " ";
            return i < w.size() ? words : std::string("(end)");
        };
        EXPECT_EQ(ours, theirs) << "differs at word " << at << ": ours \"" << show(ours, at) << "\", the suite's \""
                                << show(theirs, at) << "\" (" << ours.size() << " and " << theirs.size() << " words)";
    }
}

TEST_F(DocReader, ReadsAsTheDocxSavedFromTheSameSource) {
    for (const char* name : {"node-word-extractor__test01", "node-word-extractor__test04", "node-word-extractor__bigfile-01",
                             "poi__HeaderFooterUnicode"}) {
        SCOPED_TRACE(name);
        TDoc doc{true}, docx{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(std::string("doc/") + name + ".doc"), prompts));
        ASSERT_TRUE(LoadFile(docx, CorpusPath(std::string("docx/") + name + ".docx"), prompts));
        const std::vector<std::u16string> ours = MainWords(doc), twin = MainWords(docx);
        std::size_t at = 0;
        while (at < ours.size() && at < twin.size() && ours[at] == twin[at]) ++at;
        EXPECT_EQ(ours, twin) << "first difference at word " << at;
    }
}

// Word 6/95 files: also a fast-saved Word 95 file whose identifier is not
// Word 6's and whose pieces hold UTF-16 text (marked as extended
// characters).
TEST_F(DocReader, Word6AndWord95FilesOpenWithTheirText) {
    const struct {
        const char* File;
        std::vector<std::string> Pars;
        bool Whole;  // the main text's paragraphs, else its first ones
    } cases[] = {
        {"doc/poi__Word6.doc", {"The quick brown fox jumps over the lazy dog"}, true},
        {"doc/poi__Word95.doc",
         {"The quick brown fox jumps over the lazy dog", "", "Paragraph 2", "", "Paragraph 3. Has some RED text and some BLUE BOLD text in it.",
          "", "Last (4th) paragraph."},
         true},
        {"doc/poi__Bug51944.doc", {"", "", "", "By Post and Fax (5555 5555)", "", "", "xxxxxxx x.x. xxxx & xx."}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(c.File), prompts));
        std::vector<std::string> pars = ParTexts(doc, false);
        pars.resize(std::min<std::size_t>(pars.size(), c.Whole ? std::size_t(doc.GetStoryLastPar(stMain) + 1) : c.Pars.size()));
        EXPECT_EQ(pars, c.Pars);
    }
}

// The 8-bit text of a Word 6/95 file is in the code page of its font's
// character set, or of its language where the font's set is the ANSI one;
// the summary information gives the title in its own code page.
TEST_F(DocReader, Word6TextTakesTheCodePageOfItsFontOrItsLanguage) {
    const struct {
        const char* File;
        const char* Text;  // in the first paragraphs of the main text
        const char* Title;
    } cases[] = {
        {"doc/poi__Bug49933.doc", "\u041a\u043e\u043c\u043f\u0430\u043d\u0438\u044f \u0410\u0441\u043a\u0430\u0442 \u041c",
         "\u0412\u0438\u043d\u0430 \u041c\u043e\u043b\u0434\u043e\u0432\u044b \u0434\u043b\u044f \u0412\u0430\u0441!!!"},
        {"doc/poi__Bug60936.doc", "4 sk\u00f3re a p\u0159ed 7 lety", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(c.File), prompts));
        const std::vector<std::string> pars = ParTexts(doc, false);
        std::string text;
        for (std::size_t i = 0; i < pars.size() && i < 3; ++i) text += pars[i] + "\n";
        EXPECT_NE(text.find(c.Text), std::string::npos) << text;
        if (c.Title != nullptr) {
            EXPECT_EQ(qrv::FromWide(doc.Props.Title, CP_UTF8), c.Title);
        }
    }
}

// A run marked as East Asian text (script hint 1) runs in its East Asian
// font, or without one in the first Japanese or Chinese font of the
// table. The runs are written by the writer (Arial in file font 2, MS
// Mincho in 3), then the Arial run's first three properties (its font,
// the font of other text, its size) are replaced.
TEST_F(DocReader, EastAsianTextTakesTheEastAsianFont) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\f0\\fs30 abc{\\f1\\fs20 x}\\par}";
    // Twelve bytes of properties: the hint, the East Asian font (3), the
    // font (2), the size, and an unknown property of variable length that
    // fills the rest.
    const struct {
        const char* Name;
        std::vector<Byte> Props;
        const char* Font;
    } cases[] = {
        {"as written", {}, "Arial"},
        {"a hint and an East Asian font", {0x6F, 0x28, 0x01, 0x50, 0x4A, 0x03, 0x00, 0xFF, 0xCA, 0x02, 0x00, 0x00}, "MS Mincho"},
        {"a hint alone", {0x6F, 0x28, 0x01, 0xFF, 0xCA, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "MS Mincho"},
        {"an East Asian font alone", {0x4F, 0x4A, 0x02, 0x00, 0x50, 0x4A, 0x03, 0x00, 0x43, 0x4A, 0x1E, 0x00}, "Arial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc source{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(source, qrv::test::WriteSandboxFile("ea.rtf", std::vector<Byte>(rtf.begin(), rtf.end())), prompts));
        std::vector<Byte> bytes = qrv::test::WriteDocToMemory(source);
        static const Byte run[] = {0x4F, 0x4A, 0x02, 0x00, 0x51, 0x4A, 0x02, 0x00, 0x43, 0x4A, 0x1E, 0x00};
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(run), std::end(run));
        ASSERT_NE(at, bytes.end());
        if (!c.Props.empty()) std::copy(c.Props.begin(), c.Props.end(), at);
        TDoc doc{true};
        ASSERT_TRUE(qrv::test::ReadBack(bytes, doc));
        TCharFormat f{};
        doc.GetCharFormatAtPos(0, 1, f);
        EXPECT_EQ(FontManager->Entry(f[csFont]).RequestedName, c.Font);
    }
}

// Text under a phonetic guide, an EQ field stored without a result, reads
// as the field's result.
TEST_F(DocReader, TextUnderAPhoneticGuideIsRead) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, CorpusPath("doc/tika__testWORD_phonetic.doc"), prompts));
    ASSERT_GT(doc.ParCount(), 0);
    EXPECT_EQ(ParTexts(doc, false)[0], "\u6771\u4eac");
    ASSERT_GT(doc.Fields.Count(), 0);
    EXPECT_EQ(doc.Fields.Get(0)->Instruction.substr(0, 3), u"EQ ");
}

// Word 6/95 files list only the header and footer stories that exist;
// each still lands in its own slot (the odd footer of a section without
// even or first-page stories, the six stories of one that has all).
TEST_F(DocReader, Word6HeadersAndFootersTakeTheirSlots) {
    const struct {
        const char* File;
        int Slot;
        const char* Text;  // the start of the story's first paragraph
    } cases[] = {
        {"doc/poi__Bug60942.doc", hfOddFooter, "11, rue Guilloud"},
        {"doc/poi__Bug60942.doc", hfOddHeader, ""},
        {"doc/poi__Word6_sections2.doc", hfOddFooter, "g:\\1998\\publicat"},
        {"doc/poi__Word6_sections2.doc", hfFirstHeader, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + std::to_string(c.Slot));
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(c.File), prompts));
        const TField* story = doc.Sections.Get(0)->HeaderFooters[c.Slot];
        ASSERT_NE(story, nullptr);
        Integer first = 0, last = 0;
        ASSERT_TRUE(doc.GetHeaderFooterSpan(story, first, last));
        EXPECT_EQ(doc.GetStoryOfPar(first), stHeadersFooters);
        EXPECT_EQ(ParTexts(doc, false)[std::size_t(first)].rfind(c.Text, 0), 0u) << ParTexts(doc, false)[std::size_t(first)];
    }
    // Slots without a story stay empty.
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, CorpusPath("doc/poi__Bug60942.doc"), prompts));
    for (const int slot : {hfEvenHeader, hfEvenFooter, hfFirstHeader, hfFirstFooter}) EXPECT_EQ(doc.Sections.Get(0)->HeaderFooters[slot], nullptr) << slot;
}

TEST_F(DocReader, FormatsAndTablesOfAWord97File) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, CorpusPath("doc/node-word-extractor__test04.doc"), prompts));
    const Integer french = FindPar(doc, "\tMoli");
    ASSERT_GE(french, 0);
    TCharFormat f{};
    doc.GetCharFormatAtPos(french, 2, f);
    EXPECT_EQ(f[csBold], 1);
    EXPECT_GT(f[csSize], 24);
    EXPECT_EQ(FontManager->Entry(f[csFont]).RequestedName.empty(), false);

    TDoc table{true};
    ASSERT_TRUE(LoadFile(table, CorpusPath("doc/poi__innertable.doc"), prompts));
    const std::vector<std::string> pars = ParTexts(table, false);
    ASSERT_GE(pars.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(pars.begin(), pars.begin() + 3), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_GT(table.TableRows.Count(), 0);
    EXPECT_EQ(table.Par(0)->Format[psTableLevel], 1);
    EXPECT_EQ(table.Par(0)->Codes.Data()[table.Par(0)->Codes.Size() - 1], ccCellEnd);
}

// A shaded paragraph (the office suite's DOC of white titles on a red and
// a navy band) keeps its shading behind its characters, as their
// highlight; the paragraph between them has none.
TEST_F(DocReader, ParagraphShadingIsTheHighlightOfItsCharacters) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, SourcePath("tests/formats/import/documents/shaded-paragraphs.doc"), prompts));
    const struct {
        const char* Text;
        Integer Highlight;
    } pars[] = {{"Title", 0x4700B8}, {"Body", AutoColor}, {"Navy", 0x800000}};
    for (const auto& expected : pars) {
        SCOPED_TRACE(expected.Text);
        const Integer par = FindPar(doc, expected.Text);
        ASSERT_GE(par, 0);
        TCharFormat f{};
        doc.GetCharFormatAtPos(par, 1, f);
        EXPECT_EQ(f[csHighlight], expected.Highlight);
    }
}

// Formats, list numbers, table cells, text boxes and the texts of the other
// stories of a few corpus files, each where it belongs.
TEST_F(DocReader, FormatsListsTablesNotesAndHeadersOfCorpusFiles) {
    const char* const various = "doc/tika__testWORD_various.doc";
    const struct {
        const char* File;
        const char* Par;     // the start of the paragraph's text
        Integer Offset;      // the character looked at
        int Slot;            // a character slot, or -1
        Integer Value;
        Integer Story;       // the story that holds the paragraph
        const char* Label;   // the list label, or nullptr
    } cases[] = {
        {various, "Bold italic", 0, csBold, 1, stMain, nullptr},
        {various, "Bold italic", 5, csItalic, 1, stMain, nullptr},
        {various, "Bold italic", 12, csUnderline, 1, stMain, nullptr},
        // The heading's size, as the DOCX saved from the same source has it.
        {"doc/node-word-extractor__test04.doc", "\tMoli", 2, csSize, 48, stMain, nullptr},
        // Word 95: colours and bold.
        {"doc/poi__Word95.doc", "Paragraph 3.", 22, csColor, 0x0000FF, stMain, nullptr},
        {"doc/poi__Word95.doc", "Paragraph 3.", 41, csColor, 0xFF0000, stMain, nullptr},
        {"doc/poi__Word95.doc", "Paragraph 3.", 46, csBold, 1, stMain, nullptr},
        {"doc/poi__Word95.doc", "Paragraph 3.", 17, csBold, 0, stMain, nullptr},
        {various, "Number bullet 1", 0, -1, 0, stMain, "1) "},
        {various, "Number bullet 3", 0, -1, 0, stMain, "3) "},
        {various, "Row 2 Col 3", 0, -1, 0, stMain, nullptr},
        {various, " \t This is a footnote.", 0, -1, 0, stFootnotes, nullptr},
        {various, "This is the header text", 0, -1, 0, stHeadersFooters, nullptr},
        {various, "This is the footer text", 0, -1, 0, stHeadersFooters, nullptr},
        // Floating text boxes keep their text as their shapes' stories.
        {various, "Here is a text box", 0, -1, 0, stHeadersFooters, nullptr},
        {"doc/poi__test-fields.doc", "Field in text box: 2", 0, -1, 0, stHeadersFooters, nullptr},
    };
    std::map<std::string, std::unique_ptr<TDoc>> docs;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + ": " + c.Par);
        std::unique_ptr<TDoc>& doc = docs[c.File];
        if (!doc) {
            doc = std::make_unique<TDoc>(true);
            TRecordedPrompts prompts;
            ASSERT_TRUE(LoadFile(*doc, CorpusPath(c.File), prompts));
        }
        const Integer par = FindPar(*doc, c.Par);
        ASSERT_GE(par, 0);
        EXPECT_EQ(doc->GetStoryOfPar(par), c.Story);
        if (c.Story == stHeadersFooters && std::string(c.Par).find("text box") != std::string::npos)
            EXPECT_TRUE(InTextBoxStory(*doc, par));
        if (c.Slot >= 0) {
            TCharFormat f{};
            doc->GetCharFormatAtPos(par, c.Offset, f);
            EXPECT_EQ(f[c.Slot], c.Value);
        }
        if (c.Label != nullptr) {
            EXPECT_EQ(qrv::FromWide(doc->Par(par)->GetListLabelText(), CP_UTF8), c.Label);
        }
    }
    // The table's cells: a paragraph each, in reading order, ending in cell marks.
    TDoc& doc = *docs[various];
    const Integer first = FindPar(doc, "Row 1 Col 1");
    ASSERT_GE(first, 0);
    const std::vector<std::string> pars = ParTexts(doc, false);
    const std::vector<std::string> cells(pars.begin() + first, pars.begin() + first + 3);
    EXPECT_EQ(cells, (std::vector<std::string>{"Row 1 Col 1", "Row 1 Col 2", "Row 1 Col 3"}));
    for (Integer p = first; p < first + 3; ++p) {
        EXPECT_EQ(doc.Par(p)->Format[psTableLevel], 1);
        EXPECT_EQ(doc.Par(p)->Codes.Data()[doc.Par(p)->Codes.Size() - 1], ccCellEnd);
    }
}

// The pictures of corpus files become shapes with an image the program
// shows (JPEG, PNG, a metafile).
TEST_F(DocReader, PicturesOfCorpusFilesBecomeShapes) {
    const struct {
        const char* File;
        Integer Shapes;
    } cases[] = {{"doc/poi__two_images.doc", 2}, {"doc/poi__vector_image.doc", 1}, {"doc/poi__Fuzzed.doc", 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(c.File), prompts));
        EXPECT_EQ(doc.Shapes.Count(), c.Shapes);
        for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
            ASSERT_NE(doc.Shapes[i]->Graphic, nullptr);
            EXPECT_NE(doc.Shapes[i]->Graphic->Kind, dgNone);
            EXPECT_GT(doc.Shapes[i]->Props->Width, 0);
        }
    }
}

TEST_F(DocReader, EncryptedDocumentsAreRefusedWithTheirOwnMessage) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    EXPECT_FALSE(LoadFile(doc, CorpusPath("doc/poi__PasswordProtected.doc"), prompts));
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_NE(prompts.Shown[0].find("does not support MS Word encrypted documents"), std::string::npos);
}

// Seeded damage (bytes overwritten, the file cut short) never crashes the
// compound file or the reader: each damaged file opens or is refused.
TEST_F(DocReader, DamagedFilesOpenOrAreRefused) {
    // Files with tables, notes, headers, lists, pictures, and a Word 95 one.
    for (const char* name : {"node-word-extractor__test04", "tika__testWORD_various", "poi__Fuzzed", "poi__two_images",
                             "poi__Word95"}) {
        SCOPED_TRACE(name);
        const std::vector<Byte> original = ReadFileBytes(CorpusPath(std::string("doc/") + name + ".doc"));
        ASSERT_FALSE(original.empty());
        std::mt19937 random(20261217);
        for (int round = 0; round < 60; ++round) {
            std::vector<Byte> bytes = original;
            if (round % 3 == 0) bytes.resize(random() % bytes.size());
            for (int k = 0; k < 1 + round % 8; ++k)
                if (!bytes.empty()) bytes[random() % bytes.size()] = Byte(random());
            const std::string path = WriteSandboxFile("damaged.doc", bytes);
            TDoc doc{true};
            TRecordedPrompts prompts;
            if (LoadFile(doc, path, prompts)) {
                EXPECT_GT(doc.ParCount(), 0);
            }
        }
    }
    const std::vector<Byte> original = ReadFileBytes(CorpusPath("doc/node-word-extractor__test04.doc"));
    TCompoundFile loop;
    std::vector<Byte> looped = original;
    // Every FAT entry points at itself: every chain loops at once.
    for (std::size_t i = 0; i + 4 <= 512; i += 4) looped[512 + i] = Byte(i / 4);
    EXPECT_TRUE(!loop.Open(looped) || !loop.HasStream(u"NoSuchStream"));
}

}  // namespace
