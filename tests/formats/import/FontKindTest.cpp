// The kind of a font as each format states it (RTF \froman, \fswiss,
// \fmodern and \fprq; DOCX w:family, w:pitch and w:panose1; ODT generic
// families and pitch), and the face a font that is not installed is drawn
// in: a metric-compatible one where fontconfig knows it, else one of the
// stated kind. Font entries whose table groups hold groups of their own
// ({\*\panose ...}, Word's theme fonts) are read with their names, and an
// RTF file saved from any of them states the kinds again.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/fonts/Fonts.h"
#include "platform/text/CharSets.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

const char* const WordMain = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Word's own font table entries: a theme font and fonts with PANOSE groups.
const char* const RtfText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\fhiminor\\f31506\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}"
    "{\\f3\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02040503050406030204}Cambria{\\*\\falt Cambria Math};}"
    "{\\f4\\fmodern\\fcharset0\\fprq1 Consolas;}{\\f5\\froman\\fcharset0\\fprq2 Garamond;}}"
    "\\pard\\plain\\f31506 A\\f3 B\\f4 C\\f5 D\\par}";

std::string RtfFile() {
    const std::string path = SandboxFile("kinds.rtf");
    std::ofstream(path, std::ios::binary) << RtfText;
    return path;
}

std::string DocxFile() {
    const std::string run = "<w:r><w:rPr><w:rFonts w:ascii=\"%\" w:hAnsi=\"%\"/></w:rPr><w:t>x</w:t></w:r>";
    std::string body;
    for (const char* font : {"Calibri", "Cambria", "Consolas", "Garamond"}) {
        std::string r = run;
        for (std::size_t at; (at = r.find('%')) != std::string::npos;) r.replace(at, 1, font);
        body += r;
    }
    // Cambria and Consolas state only their PANOSE classification (and
    // Consolas a wrong pitch, as Word writes it).
    const std::string fonts =
        "<w:font w:name=\"Calibri\"><w:panose1 w:val=\"020F0502020204030204\"/><w:family w:val=\"swiss\"/>"
        "<w:pitch w:val=\"variable\"/></w:font>"
        "<w:font w:name=\"Cambria\"><w:panose1 w:val=\"02040503050406030204\"/><w:family w:val=\"auto\"/></w:font>"
        "<w:font w:name=\"Consolas\"><w:panose1 w:val=\"020B0609020204030204\"/><w:family w:val=\"auto\"/>"
        "<w:pitch w:val=\"variable\"/></w:font>"
        "<w:font w:name=\"Garamond\"><w:family w:val=\"roman\"/><w:pitch w:val=\"variable\"/></w:font>";
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/fontTable.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/></Types>";
    return MakePackage("kinds.docx",
                       {{"[Content_Types].xml", types},
                        {"word/document.xml", "<w:document " + std::string(WordMain) + "><w:body><w:p>" + body +
                                                  "</w:p></w:body></w:document>"},
                        {"word/fontTable.xml", "<w:fonts " + std::string(WordMain) + ">" + fonts + "</w:fonts>"}});
}

std::string OdtFile() {
    const std::string ns =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"";
    std::string decls, styles, spans;
    const struct {
        const char* Name;
        const char* Generic;
        const char* Pitch;
    } faces[] = {{"Calibri", "swiss", "variable"},
                 {"Cambria", "roman", "variable"},
                 {"Consolas", "modern", "fixed"},
                 {"Garamond", "roman", "variable"}};
    int n = 0;
    for (const auto& f : faces) {
        const std::string style = "T" + std::to_string(++n);
        decls += std::string("<style:font-face style:name=\"") + f.Name + "\" svg:font-family=\"" + f.Name +
                 "\" style:font-family-generic=\"" + f.Generic + "\" style:font-pitch=\"" + f.Pitch + "\"/>";
        styles += "<style:style style:name=\"" + style + "\" style:family=\"text\"><style:text-properties "
                  "style:font-name=\"" + f.Name + "\"/></style:style>";
        spans += "<text:span text:style-name=\"" + style + "\">x</text:span>";
    }
    const std::string content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + ns +
                                "><office:font-face-decls>" + decls + "</office:font-face-decls><office:automatic-styles>" +
                                styles + "</office:automatic-styles><office:body><office:text><text:p>" + spans +
                                "</text:p></office:text></office:body></office:document-content>";
    return MakePackage("kinds.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                     {"content.xml", content},
                                     {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " +
                                                        ns + "/>"}});
}

class FontKinds : public testing::Test {
protected:
    void SetUp() override {
        TabManager = &tabs_;
        previousStyles_ = StyleManager;
        StyleManager = &styles_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
        StyleManager = previousStyles_;
    }
    TTabManager tabs_;
    TStyleManager styles_;
    TStyleManager* previousStyles_ = nullptr;
};

TEST_F(FontKinds, MissingFontsAreReplacedByFacesOfTheirKind) {
    struct TFontCase {
        const char* Name;
        Byte Kind;         // the kind and pitch the file states
        const char* Face;  // what it is drawn in
    };
    // A metric-compatible face for Calibri and Cambria; a monospaced one
    // for Consolas, a serif for Garamond.
    const std::vector<TFontCase> fonts = {{"Calibri", FF_SWISS | VARIABLE_PITCH, "Carlito"},
                                          {"Cambria", FF_ROMAN | VARIABLE_PITCH, "Caladea"},
                                          {"Consolas", FF_MODERN | FIXED_PITCH, "Courier New"},
                                          {"Garamond", FF_ROMAN | VARIABLE_PITCH, "Times New Roman"}};
    const struct {
        const char* Format;
        std::string (*Make)();
    } files[] = {{"RTF", RtfFile}, {"DOCX", DocxFile}, {"ODT", OdtFile}};
    // The fonts of the document's first paragraph, in a font table of its
    // own, are the cases' fonts with their kinds and faces.
    const auto check = [&](const std::string& path) {
        auto manager = std::make_unique<TFontManager>(ANSI_CHARSET);
        FontManager = manager.get();
        TDoc doc(true);
        TRecordedPrompts prompts;
        EXPECT_TRUE(LoadFile(doc, path, prompts));
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            SCOPED_TRACE(fonts[i].Name);
            TCharFormat format{};
            doc.GetCharFormatAtPos(0, static_cast<Integer>(i), format);
            const TRegFont& entry = manager->Entry(format[csFont]);
            EXPECT_EQ(entry.RequestedName, fonts[i].Name);
            EXPECT_FALSE(entry.Mapped) << "the test fonts do not hold it";
            EXPECT_EQ(entry.PitchAndFamily, fonts[i].Kind);
            TFormatKey key{};
            std::copy(std::begin(format.Slot), std::end(format.Slot), key.begin());
            key[1] = -16;
            const HFONT font = CreateFontIndirect(manager->BuildLogFont(key));
            EXPECT_EQ(GetFontFaceName(font), fonts[i].Face);
            DeleteFont(font);
        }
        // Saved as RTF, the font table states the kinds again.
        const std::string saved = SandboxFile("saved.rtf");
        std::ofstream(saved, std::ios::binary) << WriteRtfToMemory(doc);
        FontManager = nullptr;
        return saved;
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.Format);
        const std::string saved = check(file.Make());
        SCOPED_TRACE("saved as RTF");
        check(saved);
    }
}

TEST(PanoseFontKind, TheClassificationGivesKindAndPitch) {
    const struct {
        const char* Panose;
        Byte Kind;
    } cases[] = {
        {"02020603050405020304", FF_ROMAN | VARIABLE_PITCH},    // Times New Roman
        {"020B0604020202020204", FF_SWISS | VARIABLE_PITCH},    // Arial
        {"020f0502020204030204", FF_SWISS | VARIABLE_PITCH},    // Calibri, rounded, in lower case
        {"020B0609020204030204", FF_MODERN | FIXED_PITCH},      // Consolas, monospaced
        {"03010101010101010101", FF_SCRIPT | VARIABLE_PITCH},
        {"05050102010706020507", FF_DECORATIVE | VARIABLE_PITCH},  // Symbol
        {"00000000000000000000", 0},
        {"02000500000000000000", 0},  // no serif style stated
        {"020B06040202020202", 0},    // too short
        {"020B06040202020202XY", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PanoseFontKind(c.Panose), c.Kind) << c.Panose;
}

}  // namespace
