// The XML tree reader, in its plain mode and with text nodes and the
// OpenDocument trimming.
// Seeds: *.xml *.fodt

#include <fstream>
#include <iterator>

#include "formats/export/XML.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

// Reads arbitrary bytes as an XML file twice, under two settings of the global mode switches. The
// nodes depend on shared pools, so each pass creates the pools, loads a tree, lets it be destroyed
// and then frees the pools. One seed is a tree saved by the class itself and read back from the
// scratch folder; the others are literal texts.
std::vector<Bytes> MakeSeeds() {
    CreateXmlPools();
    std::vector<Bytes> seeds;
    {
        // The enclosing block ends the life of root, and with it the child nodes, before
        // FreeXmlPools runs.
        TXML root("w:document");
        root.AddAttribute("xmlns:w", "urn:x");
        TXML* body = root.AddWordChild("body");
        TXML* p = body->AddWordChild("p");
        p->AddWordAttribute("rsid", "00A1");
        TXML* t = p->AddWordChild("r")->AddWordChild("t");
        // The outer spaces, the accented letter and the markup characters bring preserved space,
        // encoding and escaping into the saved seed.
        t->Text = u" caf\u00E9 & <tea> ";
        body->AddWordChild("sectPr");
        root.Preserve = true;
        root.FileName = ScratchFolder() + "/seed.xml";
        root.SaveToFile("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
        std::ifstream in(root.FileName, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    FreeXmlPools();
    const char* more[] = {
        "<a><!-- zqv:x=1 --><b c=\"&#x41;&amp;\">t<![CDATA[x]]></b><d/></a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a><text:p xml:space=\"preserve\"> a <text:span>b</text:span></text:p>",
    };
    for (const char* text : more) seeds.emplace_back(text, text + std::char_traits<char>::length(text));
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qrv::fuzz::WriteScratchFile("input.xml", data, size);
    for (int mode = 0; mode < 2; ++mode) {
        // Pass 0 trims text and leaves the other two switches off; pass 1 reverses all three.
        XmlTextNodes = XmlOdtMode = mode == 1;
        XmlTrimText = mode == 0;
        CreateXmlPools();
        try {
            // The owner lives inside the try block, so its nodes are gone before the pools are
            // freed, also when the load throws.
            TObjectList<TXML> owner;
            LoadXmlFile(path, owner);
        } catch (const Exception&) {
        }
        FreeXmlPools();
    }
    XmlTextNodes = XmlOdtMode = XmlTrimText = false;
    return 0;
}
