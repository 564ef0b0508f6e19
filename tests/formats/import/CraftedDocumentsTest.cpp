// The crafted documents of ../shared/crafted-documents, each once a read
// outside memory, an integer overflow or a stall of a reader or writer:
// every one is opened as a file and, when it is RTF, from memory as the
// settings and the paste hand RTF over; what opens is saved as RTF, DOC
// and DOCX and each saved file opens again. The sanitizer build checks
// that nothing reads, writes or computes outside its range.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/model/PageParams.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/TableRow.h"
#include "document/model/DocSavingOptions.h"
#include "formats/import/ImportHelpers.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace qrv::test {
namespace {

namespace fs = std::filesystem;

class CraftedDocuments : public TReaderFixture {};

// Opens the file with the password given to the prompt (none: no
// password is typed).
bool OpenFile(TDoc& doc, const std::string& path, const char* password) {
    TRecordedPrompts prompts;
    if (password != nullptr)
        prompts.Prompts.Password = [password](AnsiString& typed) {
            typed = password;
            return true;
        };
    return LoadFile(doc, path, prompts);
}

bool OpenRtfFromMemory(TDoc& doc, const std::string& bytes) {
    TDocOpeningOptions options;
    options.Source = dsMemory;
    options.Format = fiRtf;
    options.Data = reinterpret_cast<const Byte*>(bytes.data());
    options.DataSize = static_cast<Cardinal>(bytes.size());
    TRecordedPrompts prompts;
    return doc.Load(options, prompts.Prompts);
}

// Saves the document in each writer's format and opens every saved file.
void SaveInEveryFormatAndReopen(TDoc& doc, const std::string& stem) {
    const struct {
        Integer Format;
        const char* Extension;
    } formats[] = {{fiRtf, ".rtf"}, {fiDoc, ".doc"}, {fiDocx, ".docx"}};
    doc.CloseFile();
    for (const auto& f : formats) {
        SCOPED_TRACE(f.Extension);
        const std::string out = SandboxFile(stem + f.Extension);
        doc.FileName = out;
        doc.FormatIndex = static_cast<Byte>(f.Format);
        TDocSavingOptions saving;
        saving.Format = f.Format;
        doc.GetMainTextRange(saving.Range);
        ASSERT_EQ(doc.WriteDocument(saving), 0);
        TDoc again{true};
        EXPECT_TRUE(OpenFile(again, out, nullptr));
        EXPECT_GT(again.ParCount(), 0);
    }
}

TEST_F(CraftedDocuments, EachOpensOrIsRefusedAndSavesInEveryFormat) {
    const std::string folder = SourcePath("../shared/crafted-documents");
    if (!fs::is_directory(folder)) GTEST_SKIP() << "crafted documents not present";
    // As a file, a document opens in the format it is detected in; RTF
    // from memory opens only when it starts as RTF does (the settings
    // store lists and envelopes so).
    const struct {
        const char* File;
        const char* Password;
        bool Rtf;
        bool OpensFromMemory;
    } cases[] = {
        // A destination word before any brace: not RTF, read as text from
        // a file and refused from memory.
        {"destination-before-group.rtf", nullptr, true, false},
        // Page widths of -2^31 paginated without a window.
        {"page-width-int-min.rtf", nullptr, true, true},
        {"page-width-int-min.cod", "fuzz-password-7", false, false},
        // Cell edges of 2^31 - 1 after a negative row edge.
        {"cell-edge-int-max.rtf", nullptr, true, true},
        {"cell-edge-int-max-2.rtf", nullptr, true, true},
        // A row edge of -2^31 in a row of relative width.
        {"left-edge-int-min-relative-width.rtf", nullptr, true, true},
        // A character spacing of 2^31 - 1 twips.
        {"char-spacing-int-max.rtf", nullptr, true, true},
        // A picture height near 2^31 without a goal size, after a line
        // end: a text file, refused from memory.
        {"picture-height-int-max.rtf", nullptr, true, false},
        // Lists of 40,000 items with labels of three levels.
        {"list-40000-items.rtf", nullptr, true, true},
        {"list-numbering-stall.doc", nullptr, false, false},
    };
    std::set<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        covered.insert(c.File);
        const std::string path = folder + "/" + c.File;
        ASSERT_TRUE(fs::exists(path));
        {
            TDoc doc{true};
            ASSERT_TRUE(OpenFile(doc, path, c.Password));
            SaveInEveryFormatAndReopen(doc, "from-file");
        }
        if (!c.Rtf) continue;
        TDoc doc{true};
        ASSERT_EQ(OpenRtfFromMemory(doc, ReadWholeFile(path)), c.OpensFromMemory);
        if (c.OpensFromMemory) SaveInEveryFormatAndReopen(doc, "from-memory");
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md") continue;
        EXPECT_EQ(covered.count(name), 1u) << name << " is read by no case";
    }
}

// Numbers beyond their field's range are kept to it as they are read, and
// a document without a window gets sound page settings as a window's does.
TEST_F(CraftedDocuments, NumbersAreKeptToTheirFieldsRangeWhenRead) {
    const struct {
        const char* Name;
        std::string Rtf;
        std::function<void(TDoc&)> Check;
    } cases[] = {
        {"a page narrower than nothing and a margin wider than any page",
         "{\\rtf1\\paperw-2147483648\\margl2147483647 x}",
         [](TDoc& doc) {
             const TPageParams& p = doc.Sections[0]->PageParams;
             EXPECT_GE(p.PageWidth, 1440);
             EXPECT_LE(p.LeftMargin + p.RightMargin, p.PageWidth);
         }},
        {"a row edge of -2^31, which would mark it unset, and a cell edge of 2^31 - 1",
         "{\\rtf1\\trowd\\trleft-2147483648\\cellx2147483647\\pard\\intbl a\\cell\\row}",
         [](TDoc& doc) {
             TDocRange range;
             std::vector<TTableRow*> rows;
             ASSERT_TRUE(doc.GetTableRowList(0, range, rows));
             ASSERT_FALSE(rows.empty());
             const TRowRecord& r = rows.front()->Record;
             EXPECT_NE(r.Left, UnsetCellEdge);
             EXPECT_GE(r.Left, -MaxReadTwips);
             EXPECT_LE(r.Cells[0].Right, MaxReadTwips);
         }},
        {"a metafile picture 2^31 - 1 hundredths of a millimetre high, with no goal size",
         "{\\rtf1{\\pict\\wmetafile8\\picw100\\pich2147483647 0100}}",
         [](TDoc& doc) {
             ASSERT_EQ(doc.Shapes.Count(), 1);
             EXPECT_EQ(doc.Shapes.Get(0)->Props->Height, MaxReadTwips * 1440 / 2540);
         }},
        {"a character spacing of 2^31 - 1 twips", "{\\rtf1\\expndtw2147483647 x}",
         [](TDoc& doc) {
             TCharFormat format;
             doc.GetCharFormat(doc.Par(0), 0, format);
             EXPECT_EQ(format[csSpacing], MaxReadTwips);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc{true};
        ASSERT_TRUE(OpenRtfFromMemory(doc, c.Rtf));
        c.Check(doc);
        SaveInEveryFormatAndReopen(doc, "bounded");
    }
}

}  // namespace
}  // namespace qrv::test
