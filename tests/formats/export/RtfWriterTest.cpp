// The RTF writer: golden streams for the main cases, words and braces of
// random documents, and other programs reading what it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "document/model/Document.h"
#include "formats/export/RTF.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::TSaveDoc;

// Compares with tests/formats/export/golden/<name>.rtf; QRV_UPDATE_GOLDEN=1
// writes the file instead.
void ExpectGolden(const std::string& name, const std::string& rtf) {
    const std::string path = qrv::test::SourcePath("tests/formats/export/golden/" + name + ".rtf");
    if (std::getenv("QRV_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << rtf;
        return;
    }
    EXPECT_EQ(rtf, qrv::test::FileBytes(path)) << "golden " << name;
}

struct TGoldenCase {
    const char* name;
    std::function<void(TSaveDoc&)> build;
    // The range written: from this paragraph on (-1: the main text).
    Integer fromPar = -1;
    const char* mustContain;
};

const TGoldenCase kGoldenCases[] = {
    {"empty", [](TSaveDoc& d) { d.NewPar(); d.End(); }, -1, "\\fet0\\pard\\plain\\f0\\fs24\\par\r\n}"},
    {"bold-word",
     [](TSaveDoc& d) {
         d.NewPar();
         d.Text("plain ").Attr(csBold, 1).Text("word").Attr(csBold, 0).Text(" text").End();
     },
     -1, "plain {\\b word} text"},
    {"accented", [](TSaveDoc& d) { d.NewPar(); d.Text("caf\xe9").End(); }, -1, "caf\\'e9\\par"},
    {"wide-characters",
     [](TSaveDoc& d) {
         d.NewPar();
         d.Text("a").Wide(0x4E2D).Wide(0xFF21).Text("b").End();
     },
     -1, "a\\u20013?\\u-223?b"},
    {"note-character-styles",
     [](TSaveDoc& d) {
         d.AddStyle("Quote");
         d.AddStyle("Remark");
         d.NewPar();
         d.Text("see");
         d.Note(nkFootnote, "foot");
         d.Text(" and");
         d.Note(nkEndnote, "end");
         d.Text(" done").End();
     },
     -1, "\\cs4"},
    {"equal-sections",
     [](TSaveDoc& d) {
         d.NewPar();
         d.Text("one").EndSection();
         d.NewPar();
         d.Text("two").End();
     },
     -1, "\\sect\\sectd\\endnhere"},
    {"range-from-second-cell",
     [](TSaveDoc& d) {
         TTableRow* row = d.Row({1000, 2500, 4000});
         for (const char* text : {"a", "b", "c"}) {
             d.NewPar();
             d.Text(text).EndCell();
         }
         d.NewPar();
         d.EndRow(row);
         d.NewPar();
         d.Text("after").End();
     },
     1, "\\cellx1500\\clbrdrt"},
};

TEST(RtfWriter, GoldenStreams) {
    for (const TGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        c.build(d);
        TDocRange range;
        d.doc->GetMainTextRange(range);
        if (c.fromPar >= 0) MakeDocPosition(c.fromPar, 0, range.Start);
        const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc, &range);
        ASSERT_FALSE(rtf.empty());
        EXPECT_NE(rtf.find(c.mustContain), std::string::npos) << rtf;
        ExpectGolden(c.name, rtf);
    }
}

}  // namespace
