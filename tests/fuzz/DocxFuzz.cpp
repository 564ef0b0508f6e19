// DOCX packages opened through the document load: content types, the main
// part, styles and the body walk. A refusal is a normal outcome; a read
// document must end with a paragraph.
// Seeds: *.docx

#include <fstream>
#include <iterator>

#include "formats/export/Zip.h"
#include "tests/fuzz/DocumentLoadFuzz.h"

namespace qrv::fuzz {

// Runs only for the seed-writing mode, after LLVMFuzzerInitialize has made the scratch folder that
// both paths below lie in. Any failure to build the package gives an empty list, so no seed file
// is written.
std::vector<Bytes> MakeSeeds() {
    const char* const types =
        "<Types><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    // The escaped bytes are UTF-8 for a two-byte and a three-byte character, placed in an inserted
    // run. The table cell holds an empty paragraph.
    const char* const document =
        "<w:document><w:body><w:p><w:pPr><w:pStyle w:val=\"H\"/><w:jc w:val=\"center\"/>"
        "<w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>"
        "<w:t>bold</w:t><w:tab/><w:br w:type=\"page\"/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>"
        "<w:ins><w:r><w:t>\xC3\xA9\xE4\xB8\xAD</w:t></w:r></w:ins></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"
        "</w:body></w:document>";
    // Style H, which the paragraph above uses, is based on itself, so following the basedOn chain
    // from it never reaches a root.
    const char* const styles =
        "<w:styles><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults><w:style w:type=\"paragraph\" w:styleId=\"H\"><w:basedOn w:val=\"H\"/><w:rPr><w:i/>"
        "</w:rPr></w:style></w:styles>";
    const struct {
        const char* Name;
        const char* Text;
    } parts[] = {{"[Content_Types].xml", types}, {"word/document.xml", document}, {"word/styles.xml", styles}};
    TZipFile zip;
    zip.Stored = true;
    const std::string archive = ScratchFolder() + "/seed.docx";
    if (!zip.Open(archive)) return {};
    for (const auto& part : parts) {
        const std::string file = ScratchFolder() + "/part.xml";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // AddFile gets the path. The next part overwrites the same file.
        std::ofstream(file, std::ios::binary) << part.Text;
        if (!zip.AddFile(file, part.Name)) return {};
    }
    // A zip archive ends with its directory, so it is read back only after the close has
    // succeeded.
    if (!zip.Close()) return {};
    std::ifstream in(archive, std::ios::binary);
    return {Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qrv::fuzz::LoadDocumentFile(data, size, "input.docx", fiDocx);
    return 0;
}
