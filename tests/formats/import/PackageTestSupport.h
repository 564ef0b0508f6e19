#pragma once
// Test support for the package readers: zip packages built from parts,
// the paragraph texts of a document, and pandoc's reading of a file as
// words, for comparing texts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/model/shapes/Shape.h"
#include "foundation/styles/FormatRecords.h"
#include "formats/export/Zip.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace qrv::test {

// The first and last paragraph of each text-box story of the document's
// shapes, in the order of the shapes.
inline std::vector<std::pair<Integer, Integer>> TextBoxSpans(const TDoc& doc) {
    std::vector<std::pair<Integer, Integer>> spans;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
        Integer first = 0, last = 0;
        if (doc.GetHeaderFooterSpan(doc.Shapes[i]->TextStoryObject(), first, last)) spans.emplace_back(first, last);
    }
    return spans;
}

// The paragraph belongs to a shape's text-box story.
inline bool InTextBoxStory(const TDoc& doc, Integer par) {
    for (const auto& [first, last] : TextBoxSpans(doc))
        if (par >= first && par <= last) return true;
    return false;
}

// A package of the given parts (archive name, bytes).
inline std::string MakePackage(const std::string& name, const std::map<std::string, std::string>& parts) {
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

// The paragraph texts as UTF-8: bytes decoded in the code page of their
// font's character set, wide characters as they are, tabs and line breaks
// as "\t" and "\n", other special characters as "^" and the code (as a
// blank without codes).
inline std::vector<std::string> ParTexts(const TDoc& doc, bool codes = true) {
    std::vector<std::string> pars;
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        const TPar* p = doc.Par(i);
        std::u16string text;
        const Byte* c = p->Content.Data();
        Integer font = 0;
        for (Integer k = 0; k < p->Content.Size();) {
            if (c[k] != 0) {
                const int codePage = FontManager != nullptr ? CharsetToCodePage(int(qrv::FontCharsetOfIndex(font))) : 1252;
                if (c[k] < 128 || codePage <= 0 || codePage == 42) text += char16_t(c[k]);
                else text += qrv::ToWide(AnsiString(1, char(c[k])), unsigned(codePage));
                ++k;
                continue;
            }
            if (k + 8 > p->Content.Size()) break;
            const Word code = Word(c[k + 1] | (c[k + 2] << 8));
            const LongWord value = c[k + 3] | (c[k + 4] << 8) | (c[k + 5] << 16) | (LongWord(c[k + 6]) << 24);
            k += 8;
            if (code == csFont) font = Integer(value);
            else if (code == tcWideChar) text += char16_t(value);
            else if (code == tcSpecialChar && value == ccTab) text += u'\t';
            else if (code == tcSpecialChar && value == ccLineBreak) text += u'\n';
            else if (code == tcSpecialChar && value != ccParEnd)
                text += codes ? u"^" + qrv::ToWide(std::to_string(value), CP_ACP) : std::u16string(u" ");
        }
        pars.push_back(qrv::FromWide(text, CP_UTF8));
    }
    return pars;
}

// The codes of a paragraph's last character and its table level.
inline std::pair<int, int> ParEnd(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    return {p->Codes.Size() ? p->Codes.Data()[p->Codes.Size() - 1] : -1, p->Format[psTableLevel]};
}

// The shape both package readers' table tests read: a paragraph, a table
// of two rows (a first cell of two paragraphs, a spanned cell holding a
// nested table, a merged cell below it), a paragraph after it. Cell ends,
// row ends alone in their paragraph, the table level on every paragraph of
// the table and on none after it; the nested table is paragraphs of its cell.
inline void ExpectTwoRowTableWithNestedCell(const TDoc& doc) {
    const std::vector<std::string> texts{"before", "a1", "a1b", "inner", "b1", "", "", "", "c2", "", "after"};
    EXPECT_EQ(ParTexts(doc), texts);
    const std::vector<std::pair<int, int>> ends{{ccParEnd, 0}, {ccParEnd, 1},  {ccCellEnd, 1}, {ccParEnd, 1},
                                                {ccCellEnd, 1}, {ccRowEnd, 1}, {ccCellEnd, 1}, {ccCellEnd, 1},
                                                {ccCellEnd, 1}, {ccRowEnd, 1}, {ccParEnd, 0}};
    for (Integer i = 0; i < Integer(ends.size()); ++i) EXPECT_EQ(ParEnd(doc, i), ends[size_t(i)]) << "paragraph " << i;
}

// The words of a text: runs of letters and digits, everything else a
// separator, so that spacing, punctuation and dashes do not count.
inline std::vector<std::u16string> Words(const std::string& utf8) {
    const WideString text = qrv::ToWide(utf8, CP_UTF8);
    std::vector<std::u16string> words(1);
    for (const char16_t c : text) {
        if (std::iswalnum(wint_t(c)) || c >= 0x2E80) words.back() += c;
        else if (!words.back().empty()) words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Pandoc's plain text of a file in the given input format, with a Lua
// filter.
inline std::string Pandoc(const std::string& path, const std::string& from, const std::string& filter) {
    const std::string command = "pandoc -f " + from + " -t plain --wrap=none --lua-filter='" + filter + "' '" + path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Pandoc's texts of many files, four conversions at a time (each one
// mostly waits for pandoc to start).
inline std::map<std::string, std::string> PandocAll(const std::vector<std::string>& paths, const std::string& from,
                                                    const std::string& filter) {
    std::map<std::string, std::string> texts;
    for (std::size_t first = 0; first < paths.size(); first += 4) {
        std::vector<std::future<std::string>> running;
        for (std::size_t i = first; i < std::min(paths.size(), first + 4); ++i)
            running.push_back(std::async(std::launch::async, Pandoc, paths[i], from, filter));
        for (std::size_t i = first; i < std::min(paths.size(), first + 4); ++i) texts[paths[i]] = running[i - first].get();
    }
    return texts;
}

// Every corpus file of the folder opens (or is refused with a message),
// and the words of its main text equal pandoc's reading of it with the Lua
// filter, except for the files of known (name, reason).
inline void ExpectCorpusWordsMatchPandoc(const std::string& folder, const std::string& from,
                                         const std::string& filterText,
                                         const std::map<std::string, const char*>& known) {
    const std::string filter = SandboxFile(from + ".lua");
    std::ofstream(filter) << filterText;
    const std::string extension = "." + from;
    std::vector<std::string> paths, compared;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath(folder))) {
        if (entry.path().extension() != extension || entry.path().string().find('\'') != std::string::npos) continue;
        paths.push_back(entry.path().string());
        if (known.count(entry.path().filename().string()) == 0) compared.push_back(entry.path().string());
    }
    const std::map<std::string, std::string> pandoc = PandocAll(compared, from, filter);
    for (const std::string& path : paths) {
        SCOPED_TRACE(std::filesystem::path(path).filename().string());
        TDoc fresh{true};
        TRecordedPrompts shown;
        if (!LoadFile(fresh, path, shown)) {
            EXPECT_FALSE(shown.Shown.empty());
            continue;
        }
        if (pandoc.count(path) == 0) continue;
        // The main text: pandoc leaves headers, footers and notes out.
        std::string ours;
        const std::vector<std::string> pars = ParTexts(fresh, false);
        for (Integer i = 0; i <= fresh.GetStoryLastPar(stMain) && i < Integer(pars.size()); ++i) ours += pars[i] + "\n";
        const std::vector<std::u16string> mine = Words(ours), theirs = Words(pandoc.at(path));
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

// Pandoc's paragraphs with tables flattened into their cells' paragraphs,
// and notes, pictures and list markers left out, as the reader keeps them.
inline const char* const DocxFlattenFilter = R"(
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

// Files where the reader and pandoc differ, and why.
inline const std::map<std::string, const char*> DocxKnownDifferences = {
    {"node-word-extractor__test01.docx", "the emoji of an alternate content's fallback is kept; pandoc drops it"},
    {"tika__testWORD_2006ml.docx",
     "text boxes' text flows into the text, pandoc drops it; equations are left out, pandoc writes them as TeX"},
    {"Open-Xml-PowerTools__HC031-Complicated-Document.docx",
     "text boxes' text flows into the text, pandoc drops it; equations are left out, pandoc writes them as TeX"},
    {"poi__ExternalEntityInText.docx", "pandoc refuses the external entity; the reader keeps the text unresolved"},
    {"mammoth.js__strict-format.docx", "pandoc reads nothing of the strict format"},
    {"poi__bug65649.docx", "34 words more than pandoc in a table of 20,000 words"},
    {"mammoth.js__text-box.docx", "a text box's text flows into the text at its anchor; pandoc drops it"},
    {"node-word-extractor__test07.docx", "page-number marks in hidden text are read as PAGE fields; pandoc drops them"},
};

}  // namespace qrv::test
