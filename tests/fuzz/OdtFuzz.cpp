// ODT packages opened through the document load: content, styles, lists,
// notes, tables, sections and master pages. A refusal is a normal outcome;
// a read document must end with a paragraph.
// Seeds: *.odt

#include <fstream>
#include <iterator>

#include "formats/export/Zip.h"
#include "tests/fuzz/DocumentLoadFuzz.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    // List style L1 describes level 2 only, and the list using it nests an item to that level. The
    // first table declares no columns. The second declares three: its header row has a cell
    // spanning two rows, then one spanning two columns that holds a nested table. The body row is
    // one covered cell plus a cell repeated twice, again three columns. That row is itself
    // repeated, so with the header there are three rows, and the span of two reaches only the
    // first repetition.
    const char* const content =
        "<office:document-content><office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\">"
        "<style:text-properties fo:font-weight=\"bold\" fo:font-size=\"150%\"/></style:style>"
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"2\" style:num-format=\"i\" "
        "text:display-levels=\"2\"/></text:list-style></office:automatic-styles><office:body><office:text>"
        "<text:h text:outline-level=\"1\">Head</text:h><text:p>a<text:s text:c=\"3\"/><text:span "
        "text:style-name=\"T1\">b</text:span><text:tab/><text:note text:note-class=\"footnote\"><text:note-citation>1"
        "</text:note-citation><text:note-body><text:p>n</text:p></text:note-body></text:note><text:page-number/>"
        "<draw:frame><draw:text-box><text:p>box</text:p></draw:text-box></draw:frame></text:p>"
        "<text:list text:style-name=\"L1\"><text:list-item><text:list><text:list-item><text:p>x</text:p>"
        "</text:list-item></text:list></text:list-item></text:list><text:section><text:p>s</text:p></text:section>"
        "<table:table><table:table-row><table:table-cell><text:p>c</text:p></table:table-cell></table:table-row>"
        "</table:table><table:table><table:table-column table:number-columns-repeated=\"3\"/><table:table-header-rows>"
        "<table:table-row><table:table-cell table:number-rows-spanned=\"2\"><text:p>r</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-spanned=\"2\"><table:table><table:table-row><table:table-cell>"
        "<text:p>in</text:p></table:table-cell></table:table-row></table:table></table:table-cell><table:covered-table-cell/>"
        "</table:table-row></table:table-header-rows><table:table-row table:number-rows-repeated=\"2\"><table:covered-table-cell/>"
        "<table:table-cell table:number-columns-repeated=\"2\"/></table:table-row></table:table>"
        "</office:text></office:body></office:document-content>";
    // The Standard style names itself as parent and gives its font size as a percentage, so
    // resolving the size through the parents never arrives at a fixed value. The page layout
    // announces two columns but describes one, and the master page ties that layout to a header.
    const char* const styles =
        "<office:document-styles><office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\" "
        "style:parent-style-name=\"Standard\"><style:text-properties fo:font-size=\"50%\"/></style:style>"
        "</office:styles><office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
        "fo:page-width=\"21cm\"><style:columns fo:column-count=\"2\"><style:column style:rel-width=\"1*\"/>"
        "</style:columns></style:page-layout-properties></style:page-layout></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
        "<style:header><text:p>h</text:p></style:header></style:master-page></office:master-styles>"
        "</office:document-styles>";
    // The loop adds the parts in this order. The OpenDocument format wants the mimetype entry
    // first in the package and uncompressed, so it must stay at the head of the array.
    const struct {
        const char* Name;
        const char* Text;
    } parts[] = {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}, {"styles.xml", styles}};
    TZipFile zip;
    zip.Stored = true;
    const std::string archive = ScratchFolder() + "/seed.odt";
    // Each failed step gives up with an empty list rather than a partial package.
    if (!zip.Open(archive)) return {};
    for (const auto& part : parts) {
        // One scratch file serves every part in turn; the name inside the archive comes from the
        // table above.
        const std::string file = ScratchFolder() + "/part.xml";
        // The unnamed stream is destroyed at the semicolon, which flushes the text before the file
        // is added.
        std::ofstream(file, std::ios::binary) << part.Text;
        if (!zip.AddFile(file, part.Name)) return {};
    }
    if (!zip.Close()) return {};
    // Read back only after the close, since the archive's directory is written at its end.
    std::ifstream in(archive, std::ios::binary);
    return {Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The format is given outright, where the HTML target passes fiDetect, so these inputs are
    // offered as ODT whatever their first bytes are.
    qrv::fuzz::LoadDocumentFile(data, size, "input.odt", fiOdt);
    return 0;
}
