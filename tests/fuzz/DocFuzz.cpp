// Word DOC files opened through the document load: the compound file, the
// file information block, the piece table, disk pages, styles and
// sections. A refusal is a normal outcome; a read document must end with a
// paragraph.
// Seeds: *.doc

#include <cstdlib>

#include "document/model/Document.h"
#include "formats/import/DocOpeningOptions.h"
#include "formats/import/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

// The corpus documents are the seeds; the program writes no DOC files.
std::vector<Bytes> MakeSeeds() { return {}; }

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qrv::fuzz;
    if (size > 4 << 20) return 0;
    static TFontManager fonts(ANSI_CHARSET);
    static TStyleManager styles;
    static TTabManager tabs;
    FontManager = &fonts;
    StyleManager = &styles;
    TabManager = &tabs;
    const std::string path = WriteScratchFile("input.doc", data, size);
    TDoc doc(true);
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = fiDoc;
    if (doc.Load(options, prompts) && doc.ParCount() == 0) std::abort();
    return 0;
}
