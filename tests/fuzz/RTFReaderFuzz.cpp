// The RTF reader over arbitrary bytes, opened as a memory block: whatever
// the bytes, the load ends (read or refused) without a fault, and a read
// document can be written again.
// Seeds: *.rtf *.RTF
// Dictionary: RTF.dict

#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/system/Memory.h"
#include "platform/text/CharSets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Loads arbitrary bytes as an RTF document from memory and, when the load succeeds, writes the
// document back to memory. Unit() sets up the global style and font managers on its first call, so
// both the seed maker and the entry point call it before they create a TDoc. The seeds are
// handwritten texts plus what the writer makes of each one that loads. A refused load ends the run
// normally, while a loaded document without a paragraph aborts it.
struct TDocumentUnit {
    TStyleManager Styles;
    TFontManager Fonts{ANSI_CHARSET};
    TDocumentUnit() {
        InitDocumentUnit();
        // The global pointers refer to members of this object, so it has to stay at one address
        // for as long as documents are in use.
        StyleManager = &Styles;
        FontManager = &Fonts;
    }
};

// Never destroyed: at exit the platform's font table may already be gone,
// and the managers' fonts must not be deleted after it.
TDocumentUnit& Unit() {
    // The static is a reference, so the object is made once, on the first call, and no destructor
    // runs for it at exit.
    static TDocumentUnit& unit = *new TDocumentUnit;
    return unit;
}

// Writes the whole main text to a memory block and returns a copy of the bytes. Any nonzero result
// from the writer gives an empty string, so a caller cannot tell a failed write from an empty one.
std::string WriteRtf(TDoc& doc) {
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    doc.GetMainTextRange(request.Range);
    if (doc.WriteDocument(request) != 0) return std::string();
    // The size is passed explicitly so that a zero byte does not end the copy, and the copy is
    // made before memory goes out of scope.
    return std::string(reinterpret_cast<const char*>(memory.Data()), std::size_t(memory.Size()));
}

}  // namespace

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    // The managers have to be in place before the first TDoc below is constructed.
    Unit();
    const char* texts[] = {
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext1\\b{\\*\\stloverrides\\i} Quote;}}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "{\\header\\pard header\\par}\\pard\\ls1\\s1 item\\par\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\row"
        "\\pard{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\*\\bkmkstart m}x{\\*\\bkmkend m}\\chftn{\\footnote note}"
        "{\\pict\\pngblip\\picwgoal20\\pichgoal20 89504e47}\\u8212\\'97\\uc2\\u8364\\'80\\'80\\f1\\'cf\\sect\\sectd z}",
        "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv{\\pict\\wmetafile8 0100}}}}"
        "{\\shprslt x}}{\\*\\nosuchword {\\b y}}{\\nosuchword z}\\bin4 {}{}\\PAR",
        "{\\rtf1{\\*\\listpicture{\\pict\\pngblip 89504e47}}{\\*\\listtable{\\list\\listsimple{\\listlevel"
        "\\levelnfc23\\levelpicture0{\\leveltext\\'01\\'b7;}}\\listid3}}{\\*\\listoverridetable{\\listoverride"
        "\\listid3{\\lfolevel\\listoverridestartat\\levelstartat4{\\listlevel\\levelnfc2}}\\ls1}}"
        "{\\stylesheet{\\*\\cs9\\additive\\b Strong;}}\\ls1 a{\\cs9 b}\\par"
        "\\pard\\li720{\\*\\pn\\pnlvl2\\pnprev\\pnlcrm{\\pntxtb (}{\\pntxta )}}c\\par"
        "{\\shp{\\*\\shpinst\\shpleft1\\shptop2\\shpright3\\shpbottom4\\shpwr4{\\sp{\\sn pWrapPolygonVertices}"
        "{\\sv 8;3;(0,0);(5,5);(0,0)}}{\\sp{\\sn pib}{\\sv{\\pict\\pngblip 89504e47}}}}}"
        "\\trowd\\cellx900\\intbl\\itap2 n\\nestcell{\\*\\nesttableprops\\nestrow}\\cell\\row}",
    };
    std::vector<Bytes> seeds;
    for (const char* t : texts) {
        // The handwritten text is kept whether or not it loads, since refused input is useful to
        // start from too.
        seeds.emplace_back(t, t + std::strlen(t));
        TDoc doc{true};
        AnsiString message;
        const TLoadPrompts prompts = SilentLoadPrompts(message);
        TDocOpeningOptions options;
        options.Source = dsMemory;
        options.Format = fiRtf;
        // Data points straight at the literal, which outlives the load; DataSize leaves out its
        // terminating zero.
        options.Data = reinterpret_cast<const Byte*>(t);
        options.DataSize = Cardinal(std::strlen(t));
        // A text that loads adds a second seed in the writer's own form, so three texts give
        // between three and six seeds.
        if (doc.Load(options, prompts)) {
            const std::string again = WriteRtf(doc);
            seeds.emplace_back(again.begin(), again.end());
        }
    }
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Input above 1048576 bytes is skipped to keep the time of a single run bounded.
    if (size > 1 << 20) return 0;
    Unit();
    TDoc doc{true};
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TDocOpeningOptions options;
    options.Source = dsMemory;
    options.Format = fiRtf;
    options.Data = data;
    options.DataSize = Cardinal(size);
    if (!doc.Load(options, prompts)) return 0;
    // Even an empty document that was accepted must have one paragraph.
    if (doc.ParCount() < 1) std::abort();
    // The text returned is not looked at; the call is made to run the writer over whatever
    // structure the reader built.
    WriteRtf(doc);
    return 0;
}
