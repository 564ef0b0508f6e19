// Windows Write files (and the older files of the same layout) opened
// through the document load: the header, the character and paragraph run
// pages, tabs, the font-name table, header, footer and picture
// paragraphs. A refusal is a normal outcome; a read document must end
// with a paragraph.
// Seeds: *.wri *.WRI
// Dictionary: WRI.dict

#include "tests/formats/import/WriBuilder.h"
#include "tests/fuzz/DocumentLoadFuzz.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    qrv::test::TWriFile styled;
    styled.Text = "Bold and italic\r\nCentred\tafter a tab\r\n";
    styled.CharRuns = {{4, qrv::test::TWriFile::Chp(true, false, 1, 24, false)},
                       {15, qrv::test::TWriFile::Chp(false, true, 0, 20, true, 12)}};
    styled.Fonts = {"Arial", "Times New Roman"};
    qrv::test::TWriFile plain;
    plain.Text = "One paragraph\r\n";
    return {styled.Build(), plain.Build()};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qrv::fuzz::LoadDocumentFile(data, size, "input.wri", fiWrite);
    return 0;
}
