// The Word DOC reader.

#include "formats/import/doc/DocReader.h"

#include <algorithm>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/TableRow.h"
#include "formats/export/doc/WinWord.h"
#include "formats/import/doc/CompoundFile.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "document/model/LoadPrompts.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/tables/CodeTables.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

// The DOC streams' numbers, read through the bounded reader: 0 for a field
// that does not lie wholly inside the bytes.
Integer Get32(const std::vector<Byte>& b, Int64 at) { return at < 0 ? 0 : Integer(TByteReader(b).U32At(std::size_t(at))); }

Integer Get16(const std::vector<Byte>& b, Int64 at) { return at < 0 ? 0 : Integer(TByteReader(b).U16At(std::size_t(at))); }

Integer Signed16(const std::vector<Byte>& b, Int64 at) { return static_cast<int16_t>(Get16(b, at)); }

Integer FileColor(LongWord value) { return (value & 0xFF000000u) ? AutoColor : Integer(value & 0xFFFFFF); }

Integer IcoColor(Integer ico) { return ico >= 0 && ico < BasicColorCount ? Integer(BasicColors[ico]) : AutoColor; }

Integer Shading16Color(Integer shd) { return IcoColor(((shd >> 10) & 0x3F) == 1 ? shd & 0x1F : (shd >> 5) & 0x1F); }

Integer Shading10Color(const std::vector<Byte>& b, Int64 at) {
    if (at < 0 || at + 10 > Int64(b.size())) return AutoColor;
    return FileColor(LongWord(Get32(b, at + (Get16(b, at + 8) == 1 ? 0 : 4))));
}

namespace {

constexpr Word Word97Ident = 0xA5EC;
constexpr Word Word6Ident = 0xA5DC;
// The FIB versions Word 6 and Word 95 write (101 to 105). Some Word 95
// files (templates among them) carry another identifier than Word 6's with
// such a version; they are laid out as Word 6's.
constexpr Integer Word6FirstFib = 101;
constexpr Integer Word6LastFib = 105;

// True when the FIB's identifier and version are those of a file this
// reader reads: Word 97 and later, or Word 6/95.
bool IsReadableFib(Integer ident, Integer nFib) {
    if (ident == Word97Ident || ident == Word6Ident) return nFib >= Word6FirstFib;
    return nFib >= Word6FirstFib && nFib <= Word6LastFib;
}
// A file larger than this is not read into memory.
constexpr Int64 MaxFileSize = Int64(1) << 30;
// Calls visit(opcode, operand offset, operand length) for each property of
// a Word 97 property list, stopping where one would run past the end.
template <typename Visit>
void ForEachSprm(const std::vector<Byte>& g, Visit visit) {
    std::size_t at = 0;
    while (at + 2 <= g.size()) {
        const Integer opcode = Get16(g, Int64(at));
        const std::size_t op = at + 2;
        const Integer length = SprmOperandLength(Word(opcode), g, op);
        if (length <= 0 || op + std::size_t(length) > g.size()) break;
        visit(opcode, op, length);
        at = op + std::size_t(length);
    }
}

// The Word 97 code of a Word 6/95 property code whose operand has the
// same layout, with the operand's length (-1: a length byte precedes the
// operand, -2: a 16-bit length word does); 0 for codes the reader does not
// act on (skipped by their length: size), -3 for codes of unknown length.
struct TWord6Sprm {
    Byte Code;
    Word Word97;
    Integer Size;
};
constexpr TWord6Sprm Word6Sprms[] = {
    {2, 0, 2},       {3, 0, -1},      {4, 0, 1},       {5, 0x2403, 1},  {6, 0, 1},       {7, 0x2405, 1},
    {8, 0x2406, 1},  {9, 0x2407, 1},  {10, 0, 1},      {11, 0, 1},      {12, 0xC63E, -1},     {13, 0x263F, 1},
    {14, 0x240C, 1}, {15, 0xC60D, -1},     {16, 0x840E, 2}, {17, 0x840F, 2}, {18, 0, 2},      {19, 0x8411, 2},
    {20, 0x6412, 4}, {21, 0xA413, 2}, {22, 0xA414, 2}, {23, 0xC615, -1}, {24, 0x2416, 1}, {25, 0x2417, 1}, {26, 0, 2},
    {27, 0, 2},      {28, 0, 2},      {29, 0, 1},      {30, 0, 2},      {31, 0, 2},      {32, 0, 2},
    {33, 0, 2},      {34, 0, 2},      {35, 0, 2},      {36, 0, 2},      {37, 0, 1},      {38, 0, 2},
    {39, 0, 2},      {40, 0, 2},      {41, 0, 2},      {42, 0, 2},      {43, 0, 2},      {44, 0x242A, 1},
    {45, 0, 2},      {46, 0, 2},      {47, 0x442D, 2},      {48, 0, 2},      {49, 0, 2},      {50, 0, 1},
    {51, 0x2431, 1}, {65, 0x0800, 1}, {66, 0, 1},      {67, 0, 1},      {69, 0, 2},      {70, 0, 4},
    {71, 0, 1},      {72, 0, 2},      {73, 0, 3},      {74, 0, -1},     {75, 0x080A, 1}, {80, 0x4A30, 2},
    {81, 0, -1},     {83, 0, 0},      {85, 0x0835, 1}, {86, 0x0836, 1}, {87, 0x0837, 1}, {88, 0x0838, 1},
    {89, 0x0839, 1}, {90, 0x083A, 1}, {91, 0x083B, 1}, {92, 0, 1},      {93, 0x4A4F, 2}, {94, 0x2A3E, 1},
    {95, 0, 3},      {96, 0x8840, 2}, {97, 0x486D, 2},      {98, 0x2A42, 1}, {99, 0x4A43, 2}, {100, 0, 1},
    {101, 0x4845, 2},     {102, 0, 1},     {104, 0x2A48, 1}, {107, 0x484B, 2},    {109, 0, 2},     {117, 0x0855, 1},
    {118, 0, 1},     {119, 0, 1},     {120, 0, 12},    {131, 0, 1},     {132, 0, 1},     {133, 0, -1},
    {136, 0xF203, 3},     {137, 0xF204, 3},     {138, 0x3005, 1},
    {139, 0, 1},     {140, 0, 2},     {141, 0, 2},     {142, 0x3009, 1}, {143, 0x300A, 1}, {144, 0x500B, 2},
    {145, 0x900C, 2}, {146, 0, 1},    {147, 0x300E, 1}, {148, 0, 2},    {149, 0, 2},     {150, 0x3011, 1},
    {151, 0x3012, 1},     {152, 0x3013, 1},     {153, 0, 1},     {154, 0x5015, 2},     {155, 0x9016, 2},     {156, 0xB017, 2},
    {157, 0xB018, 2}, {158, 0x3019, 1},    {159, 0, 1},     {160, 0x501B, 2},     {161, 0x501C, 2}, {162, 0x301D, 1},
    {164, 0xB01F, 2}, {165, 0xB020, 2}, {166, 0xB021, 2}, {167, 0xB022, 2}, {168, 0x9023, 2}, {169, 0x9024, 2},
    {170, 0, 2},     {182, 0x5400, 2},     {183, 0x9601, 2},     {184, 0x9602, 2},     {185, 0x3403, 1},     {186, 0x3404, 1},
    {187, 0xD605, 12},    {188, 0, -2},    {189, 0x9407, 2},     {190, 0xD608, -2}, {191, 0xD609, -1},  {192, 0, 4},
    {193, 0, 5},     {194, 0x7621, 4},     {195, 0x5622, 2},     {196, 0x7623, 4},     {197, 0, 2},     {198, 0, 2},
    {199, 0, 5},     {200, 0, 4},
};

// A note number format the model knows (Word's codes are its own), else
// decimal numbers.
Integer NoteNumberFormat(Integer nfc) { return (nfc >= nfDecimal && nfc <= nfLowerLetter) || nfc == nfSymbols ? nfc : nfDecimal; }

// Calls visit(property, operand offset, operand length) for each property
// of a Word 6/95 property list; the walk stops at a code of unknown length
// or at an operand that runs past the end.
template <typename Visit>
void ForEachWord6Sprm(const std::vector<Byte>& g, Visit visit) {
    std::size_t at = 0;
    while (at < g.size()) {
        const Byte code = g[at];
        const TWord6Sprm* sprm = nullptr;
        for (const TWord6Sprm& s : Word6Sprms)
            if (s.Code == code) sprm = &s;
        if (sprm == nullptr) break;
        std::size_t operand = at + 1, length = 0;
        if (sprm->Size == -1) {
            if (operand >= g.size()) break;
            length = g[operand];
            ++operand;
        } else if (sprm->Size == -2) {
            // The length word, then one byte less than it counts: the
            // operand of the Word 97 code in the same layout.
            if (operand + 2 > g.size()) break;
            length = std::size_t(Get16(g, Int64(operand))) + 1;
        } else {
            length = std::size_t(sprm->Size);
        }
        if (operand + length > g.size()) break;
        visit(*sprm, operand, length);
        at = operand + length;
    }
}

// A Word 6/95 property list as the Word 97 list of the properties the
// reader knows.
std::vector<Byte> Word97Grpprl(const std::vector<Byte>& g) {
    std::vector<Byte> out;
    ForEachWord6Sprm(g, [&](const TWord6Sprm& sprm, std::size_t operand, std::size_t length) {
        // A symbol: the font number and an 8-bit character.
        if (sprm.Code == 74) {
            if (length >= 3) out.insert(out.end(), {0x09, 0x6A, g[operand], g[operand + 1], g[operand + 2], 0});
            return;
        }
        if (sprm.Word97 == 0) return;
        out.push_back(Byte(sprm.Word97 & 0xFF));
        out.push_back(Byte(sprm.Word97 >> 8));
        // A variable operand keeps its length byte; a fixed one that is
        // variable in Word 97 gets one.
        const std::size_t from = sprm.Size == -1 ? operand - 1 : operand;
        if (sprm.Size > 0 && (sprm.Word97 >> 13) == 6) out.push_back(Byte(length));
        out.insert(out.end(), g.begin() + Int64(from), g.begin() + Int64(operand + length));
    });
    return out;
}

// The property of a piece modifier that holds one: its 7-bit index names
// a Word 97 code of a 1-byte operand, the index being the Word 6/95 code of
// the same property.
std::vector<Byte> SinglePropertyModifier(Integer prm, bool word97) {
    const Byte index = Byte((prm >> 1) & 0x7F), value = Byte(prm >> 8);
    if (!word97) return Word97Grpprl({index, value});
    for (const TWord6Sprm& s : Word6Sprms)
        if (s.Code == index && s.Size == 1 && s.Word97 != 0 && SprmOperandLength(s.Word97, {}, 0) == 1)
            return {Byte(s.Word97 & 0xFF), Byte(s.Word97 >> 8), value};
    return {};
}

}  // namespace

// --- Probe -----------------------------------------------------------------------------

bool TDocBinaryProbe::IsWordDocument(TLoadInput& input) {
    static const Byte signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (input.BufferFill < 8 || !std::equal(signature, signature + 8, input.Buffer)) return false;
    TFileStream* file = input.File();
    if (file == nullptr || input.InputSize > MaxFileSize) return true;
    std::vector<Byte> bytes(static_cast<std::size_t>(input.InputSize));
    try {
        file->SetPosition(0);
        file->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        file->SetPosition(input.BufferOffset + input.BufferFill);
    } catch (const Exception&) {
        return false;
    }
    TCompoundFile compound;
    std::vector<Byte> word;
    if (!compound.Open(std::move(bytes)) || !compound.ReadStream(WordStreamNames[0], word)) return false;
    const Integer ident = Get16(word, 0);
    return IsReadableFib(ident, Get16(word, 2));
}

namespace {

// The probe is installed with the reader.
TDocBinaryProbe Probe;
struct TProbeInstaller {
    TProbeInstaller() { WordBinaryProbe = &Probe; }
} ProbeInstaller;

}  // namespace

// --- Reader ----------------------------------------------------------------------------

TDocReader::TDocReader(TLoadContext& context) : context_(context) {}
TDocReader::~TDocReader() = default;

bool TDocReader::Read() {
    try {
        return ReadDocument();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
    context_.ReportOpeningError();
    return false;
}

Integer TDocReader::Fib32(Integer word6, Integer word97) const { return Get32(word_, word97_ ? word97 : word6); }

// A structure of the table stream named by an fc and lcb pair of the FIB;
// false when it does not lie within the stream.
bool TDocReader::TableBlock(Integer fcOffset6, Integer fcOffset97, std::vector<Byte>& out) const {
    out.clear();
    const Int64 fc = LongWord(Fib32(fcOffset6, fcOffset97));
    const Int64 lcb = LongWord(Fib32(fcOffset6 + 4, fcOffset97 + 4));
    if (lcb <= 0 || fc + lcb > Int64(table_.size())) return false;
    out.assign(table_.begin() + fc, table_.begin() + fc + lcb);
    return true;
}

bool TDocReader::ReadDocument() {
    TFileStream* stream = context_.Input.File();
    if (stream == nullptr || context_.Input.InputSize > MaxFileSize) return context_.ReportOpeningError(), false;
    std::vector<Byte> bytes(static_cast<std::size_t>(context_.Input.InputSize));
    stream->SetPosition(0);
    stream->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    file_ = std::make_unique<TCompoundFile>();
    if (!file_->Open(std::move(bytes)) || !file_->ReadStream(WordStreamNames[0], word_) || word_.size() < 0x60) {
        context_.ReportOpeningError();
        return false;
    }
    const Integer ident = Get16(word_, 0);
    if (!IsReadableFib(ident, Get16(word_, 2))) {
        context_.ReportOpeningError();
        return false;
    }
    word97_ = ident == Word97Ident;
    const Integer flags = Get16(word_, 0x0A);
    if (flags & 0x0100) {
        context_.Prompts.Error(Format(
            "Document \"%s\" cannot be opened because Quorvane does not support MS Word encrypted documents.",
            context_.Options.FileName));
        return false;
    }
    if (word97_) {
        if (!file_->ReadStream((flags & 0x0200) ? WordStreamNames[2] : WordStreamNames[1], table_)) {
            context_.ReportOpeningError();
            return false;
        }
        file_->ReadStream(WordStreamNames[3], data_);
    } else {
        table_ = word_;
    }
    TDoc& doc = context_.Doc;
    std::vector<Byte> dop;
    if (TableBlock(0x150, 0x192, dop)) ReadDop(dop);
    ReadFonts();
    ReadLists();
    ReadDocumentStrings();
    ReadStyles();
    TableBlock(0xB8, 0xFA, chpxBin_);
    TableBlock(0xC0, 0x102, papxBin_);
    ReadPieces();
    ReadSections();

    ReadEvents();

    // The text boxes, then the main text, each from the default formats.
    const auto defaults = [&] {
        char_ = emitted_ = baseChar_ = DefaultCharFormat;
        par_ = DefaultParFormat;
    };
    defaults();
    ReadTextBoxes();
    defaults();
    context_.CurPar = doc.Par(doc.ParCount() - 1);
    ReadRange(0, StoryLength(dsMain));
    CloseOpenObjects(context_);
    DropEmptyLastSection(context_);
    BindPictureBullets();
    TPar* const mainPar = context_.CurPar;
    ReadNotes(false);
    ReadNotes(true);
    ReadHeaders();
    context_.CurPar = mainPar;
    doc.SetFlag(sfFieldIndexStale, true);
    return true;
}

// The document properties: default tab, zoom, default language, dates,
// facing pages and mirrored margins, note settings and hyphenation.
void TDocReader::ReadDop(const std::vector<Byte>& dop) {
    TDoc& doc = context_.Doc;
    const Integer tab = Get16(dop, 0x0A);
    if (tab >= 15 && tab <= 31680) doc.DefaultTabInterval = tab;
    // The zoom: the percent in bits 3-11, the kind in 12-13 (percent,
    // whole page, page width, text width).
    const Integer zoom = Get16(dop, 0x52);
    if (dop.size() >= 0x54) {
        const Integer percent = (zoom >> 3) & 0x1FF;
        static const Byte modes[4] = {zmPercent, zmWholePage, zmPageWidth, zmTextWidth};
        doc.ZoomPercent = percent < MinZoom || percent > MaxZoom ? 100 : percent;
        doc.ZoomMode = modes[(zoom >> 12) & 3];
    }
    // The program's own files keep the document language in a spare word;
    // other writers leave it 0.
    if (const Integer language = Get16(dop, 0x12); language != 0) doc.DefaultFormat[csLanguage] = language;
    if (dop.size() >= 32) {
        doc.Props.CreationTime = DecodeDTTM(LongWord(Get32(dop, 20)));
        doc.Props.ModificationTime = DecodeDTTM(LongWord(Get32(dop, 24)));
        doc.Props.PrintTime = DecodeDTTM(LongWord(Get32(dop, 28)));
    }
    if (dop.size() < 8) return;
    TSection& section = *doc.Sections.Get(0);
    TPageParams& first = section.PageParams;
    first.DifferentOddEven = (dop[0] & 1) ? 1 : 0;
    first.MirrorMargins = (dop[6] & 0x20) ? 1 : 0;
    if (dop[5] & 0x08) doc.HyphenationOptions |= 1;
    else doc.HyphenationOptions &= ~1;
    if (dop[5] & 0x10) doc.HyphenationOptions |= 2;
    else doc.HyphenationOptions &= ~2;
    const Integer zone = Get16(dop, 0x0E);
    if (zone > 0 && zone <= 31680) doc.HyphenationZone = zone;
    doc.HyphenationLimit = std::clamp<Integer>(Get16(dop, 0x10), 0, 32767);
    // The note settings: positions, start numbers and restarts, and the
    // number formats (Word 97 in words of their own).
    const Integer footnotes = Get16(dop, 0x02), endnotes = Get16(dop, 0x34), endnoteFlags = Get16(dop, 0x36);
    section.Footnotes.Position = (dop[0] >> 5) & 3;
    section.Footnotes.StartNumber = std::clamp<Integer>(footnotes >> 2, 1, 16383);
    section.Footnotes.Restart = Byte(std::min(footnotes & 3, 2));
    section.Footnotes.NumberFormat = NoteNumberFormat(word97_ ? Get16(dop, 0x1EC) : (endnoteFlags >> 2) & 0x0F);
    section.Endnotes.Position = endnoteFlags & 3;
    section.Endnotes.StartNumber = std::clamp<Integer>(endnotes >> 2, 1, 16383);
    section.Endnotes.Restart = Byte(std::min(endnotes & 3, 2));
    section.Endnotes.NumberFormat = NoteNumberFormat(word97_ ? Get16(dop, 0x1EE) : (endnoteFlags >> 6) & 0x0F);
}

// The font table: each record's name found or added in the font manager
// with the record's character set; a name the system does not know gives
// way to the record's alternative name when it has one.
void TDocReader::ReadFonts() {
    std::vector<Byte> sttb;
    if (!TableBlock(0xD0, 0x112, sttb) || FontManager == nullptr) return;
    // Word 97: a count, records from byte 4 with UTF-16 names at 40; Word
    // 6/95: the table's length, records from byte 2 with 8-bit names at 6.
    const Integer count = word97_ ? Get16(sttb, 0) : 0x7FFF;
    const std::size_t end = word97_ ? sttb.size() : std::min<std::size_t>(sttb.size(), std::size_t(Get16(sttb, 0)));
    std::size_t at = word97_ ? 4 : 2;
    for (Integer i = 0; i < count && at < end; ++i) {
        const std::size_t length = std::size_t(sttb[at]) + 1;
        if (at + length > end) break;
        const Integer charset = length > 4 ? sttb[at + 4] : FontManager->DefaultCharset();
        const std::size_t alternative = length > 5 ? sttb[at + 5] : 0;
        // The zero-terminated name that begins at character from.
        const auto nameAt = [&](std::size_t from) {
            WideString name;
            if (word97_) {
                for (std::size_t k = at + 40 + 2 * from; k + 1 < at + length; k += 2) {
                    const WideChar c = WideChar(Get16(sttb, Int64(k)));
                    if (c == 0) break;
                    name += c;
                }
            } else {
                AnsiString narrow;
                for (std::size_t k = at + 6 + from; k < at + length && sttb[k] != 0; ++k) narrow += char(sttb[k]);
                name = qrv::ToWide(narrow, 1252);
            }
            return qrv::FromWide(name, CP_UTF8);
        };
        AnsiString name = nameAt(0);
        if (alternative != 0 && FontManager->FindFamily(name) < 0)
            if (const AnsiString other = nameAt(alternative); !other.empty()) name = other;
        // The kind and pitch of the font, in the bits of a font description.
        const Byte kind = length > 1 ? Byte(sttb[at + 1] & 0x73) : 0;
        fonts_.push_back(name.empty() ? -1 : FontManager->GetFontIndex(name, charset, false, kind));
        at += length;
    }
}

// The style sheet: each style's own formats from its property lists,
// then completed along its base styles (the formats are applied to the
// text as its own).
void TDocReader::ReadStyles() {
    std::vector<Byte> stsh;
    if (!TableBlock(0x60, 0xA2, stsh)) return;
    const Integer headerLength = Get16(stsh, 0);
    const Integer count = Get16(stsh, 2);
    const Integer baseLength = Get16(stsh, 4);
    std::vector<Integer> bases, nexts, builtIns;
    std::vector<WideString> names;
    Int64 at = 2 + Int64(headerLength);
    for (Integer istd = 0; istd < count && at + 2 <= Int64(stsh.size()); ++istd) {
        const Integer length = Get16(stsh, at);
        const Int64 entry = at;
        at += 2 + length;
        TDocStyle style;
        std::fill(std::begin(style.Char.Slot), std::end(style.Char.Slot), UndefinedAttr);
        std::fill(std::begin(style.Par.Slot), std::end(style.Par.Slot), UndefinedAttr);
        if (length == 0 || at > Int64(stsh.size())) {
            styles_.push_back(style);
            bases.push_back(-1);
            nexts.push_back(-1);
            builtIns.push_back(-1);
            names.emplace_back();
            continue;
        }
        const std::vector<Byte> std(stsh.begin() + entry, stsh.begin() + at);
        const Integer kind = Get16(std, 4) & 0x0F;
        const Integer base = Get16(std, 4) >> 4;
        style.Paragraph = kind == 1;
        // The name: UTF-16 with a 16-bit count (Word 97) or 8-bit with a
        // count byte (Word 6/95), and its terminating zero.
        const Int64 name = Int64(baseLength) + 2;
        const Integer nameLength = word97_ ? Get16(std, name) : (name < Int64(std.size()) ? std[std::size_t(name)] : 0);
        WideString styleName;
        if (word97_) {
            for (Integer k = 0; k < nameLength && name + 2 + 2 * Int64(k) + 2 <= Int64(std.size()); ++k)
                styleName += WideChar(Get16(std, name + 2 + 2 * Int64(k)));
        } else if (name + 1 + nameLength <= Int64(std.size())) {
            styleName = qrv::ToWide(AnsiString(reinterpret_cast<const char*>(std.data() + name + 1), std::size_t(nameLength)), 1252);
        }
        // Alias names after a comma are dropped.
        if (const std::size_t comma = styleName.find(u','); comma != WideString::npos) styleName.resize(comma);
        names.push_back(styleName);
        const Integer sti = Get16(std, 2) & 0x0FFF;
        builtIns.push_back(sti < 91 ? sti : -1);
        nexts.push_back(Get16(std, 6) >> 4);
        Int64 upx = word97_ ? name + 2 + 2 * Int64(nameLength) + 2 : name + 1 + nameLength + 1;
        auto nextUpx = [&](std::vector<Byte>& out) {
            if (upx % 2) ++upx;
            out.clear();
            const Integer size = Get16(std, upx);
            if (upx + 2 + size > Int64(std.size())) return false;
            out.assign(std.begin() + upx + 2, std.begin() + upx + 2 + size);
            upx += 2 + size;
            return true;
        };
        const auto asWord97 = [&](std::vector<Byte> g) { return word97_ ? g : Word97Grpprl(g); };
        std::vector<Byte> grpprl;
        eastAsian_ = {};
        if (kind == 1 && nextUpx(grpprl) && grpprl.size() >= 2) {
            parShading_ = AutoColor;
            ApplyParSprms(asWord97(std::vector<Byte>(grpprl.begin() + 2, grpprl.end())), style.Par, false);
            if (nextUpx(grpprl)) ApplyCharSprms(asWord97(grpprl), style.Char, DefaultCharFormat);
            if (parShading_ != AutoColor && style.Char[csHighlight] == UndefinedAttr) style.Char[csHighlight] = parShading_;
        } else if (kind == 2 && nextUpx(grpprl)) {
            ApplyCharSprms(asWord97(grpprl), style.Char, DefaultCharFormat);
        }
        style.EastAsian = eastAsian_;
        styles_.push_back(style);
        bases.push_back(base == 4095 ? -1 : base);
    }
    // Each style completed along its base chain (a loop is cut).
    std::vector<TDocStyle> resolved = styles_;
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        Integer base = bases[i];
        for (Integer steps = 0; base >= 0 && base < Integer(styles_.size()) && std::size_t(base) != i && steps < 16; ++steps) {
            MergeUndefinedSlots(resolved[i].Char, styles_[std::size_t(base)].Char);
            resolved[i].EastAsian.MergeUndefined(styles_[std::size_t(base)].EastAsian);
            if (resolved[i].Paragraph) MergeUndefinedSlots(resolved[i].Par, styles_[std::size_t(base)].Par);
            base = bases[std::size_t(base)];
        }
        if (resolved[i].Paragraph && resolved[i].Char[csSize] == UndefinedAttr) resolved[i].Char[csSize] = 20;
    }
    styles_ = std::move(resolved);
    FillStyleSheet(bases, nexts, builtIns, names);
}

// The paragraph styles become the document's style sheet, in the file's
// order, with their complete formats (the repairs reduce them to what each
// adds to its base); each keeps its file number.
void TDocReader::FillStyleSheet(const std::vector<Integer>& bases, const std::vector<Integer>& nexts,
                                const std::vector<Integer>& builtIns, const std::vector<WideString>& names) {
    TDoc& doc = context_.Doc;
    TStyleList list(&doc);
    const auto indexOf = [&](Integer istd) -> Integer {
        if (istd < 0 || istd >= Integer(styles_.size()) || !styles_[std::size_t(istd)].Paragraph) return -1;
        return styles_[std::size_t(istd)].Index;
    };
    for (std::size_t istd = 0; istd < styles_.size(); ++istd) {
        TDocStyle& read = styles_[istd];
        if (!read.Paragraph) {
            // Character styles stay with the reader; the repairs look
            // some of them up by name.
            const Integer sti = builtIns[istd];
            const AnsiString name = sti >= 0 && sti < BuiltInStyleCount ? AnsiString(BuiltInStyleName(sti))
                                                                          : qrv::FromWide(names[istd], CP_UTF8);
            if (!name.empty()) context_.ReadCharStyles.push_back({name, read.Char});
            continue;
        }
        read.Index = list.Count();
        auto style = std::make_unique<TStyle>(&list);
        style->SourceNumber = Integer(istd);
        const Integer sti = builtIns[istd];
        if (sti >= 0 && sti < BuiltInStyleCount) {
            style->BuiltInId = sti;
            style->StoredName = BuiltInStyleName(sti);
            style->DisplayName = BuiltInStyleDisplayName(sti);
        } else {
            style->StoredName = style->DisplayName = qrv::FromWide(names[istd], CP_UTF8);
        }
        if (style->StoredName.empty()) style->StoredName = style->DisplayName = Format("Style %d", Integer(istd));
        style->CharFormat = read.Char;
        style->ParFormat = read.Par;
        list.Add(std::move(style));
    }
    if (list.Count() == 0) return;
    for (std::size_t istd = 0; istd < styles_.size(); ++istd) {
        if (!styles_[istd].Paragraph) continue;
        TStyle* style = list.Get(styles_[istd].Index);
        style->BaseStyle = indexOf(bases[istd]);
        style->NextStyle = indexOf(nexts[istd]);
        style->ParFormat[psStyle] = styles_[istd].Index;
    }
    ResolveStyleInheritance(list, DefaultCharFormat, DefaultParFormat);
    doc.Styles->Assign(list);
    context_.StylesHoldDifferences = false;
}

// The pieces of the text: from the piece table of the Clx, or one 8-bit
// piece from fcMin for a Word 6/95 file that was not fast-saved.
void TDocReader::ReadPieces() {
    pieces_.clear();
    const bool complex = (Get16(word_, 0x0A) & 0x0004) != 0;
    // Word 97 pieces, and those of a Word 6/95 file marked as holding
    // extended characters, are UTF-16 unless their position says they are
    // compressed to 8 bits; other Word 6/95 pieces are 8-bit.
    const bool unicodePieces = word97_ || (Get16(word_, 0x0A) & 0x1000) != 0;
    std::vector<Byte> clx;
    if ((word97_ || complex) && TableBlock(0x160, 0x1A2, clx)) {
        // The property lists of the modifiers, then the piece table.
        std::vector<std::vector<Byte>> prcs;
        std::size_t at = 0;
        while (at < clx.size() && clx[at] == 1) {
            const std::size_t size = std::size_t(Get16(clx, Int64(at + 1)));
            if (at + 3 + size > clx.size()) break;
            prcs.emplace_back(clx.begin() + Int64(at + 3), clx.begin() + Int64(at + 3 + size));
            if (!word97_) prcs.back() = Word97Grpprl(prcs.back());
            at += 3 + size;
        }
        if (at + 5 <= clx.size() && clx[at] == 2) {
            const Int64 lcb = LongWord(Get32(clx, Int64(at + 1)));
            const std::size_t start = at + 5;
            if (lcb >= 4 && start + std::size_t(lcb) <= clx.size()) {
                const Integer n = Integer((lcb - 4) / 12);
                for (Integer i = 0; i < n; ++i) {
                    TPiece piece;
                    piece.CpStart = Get32(clx, Int64(start) + 4 * i);
                    piece.CpEnd = Get32(clx, Int64(start) + 4 * (i + 1));
                    const LongWord fc = LongWord(Get32(clx, Int64(start) + 4 * (n + 1) + 8 * i + 2));
                    piece.Compressed = !unicodePieces || (fc & 0x40000000u) != 0;
                    piece.Fc = Integer(piece.Compressed && unicodePieces ? (fc & ~0x40000000u) >> 1 : fc & 0x3FFFFFFFu);
                    const Integer prm = Get16(clx, Int64(start) + 4 * (n + 1) + 8 * i + 6);
                    if (prm & 1) {
                        if (std::size_t(prm >> 1) < prcs.size()) piece.Modifier = prcs[std::size_t(prm >> 1)];
                    } else if (prm != 0) {
                        piece.Modifier = SinglePropertyModifier(prm, word97_);
                    }
                    if (piece.CpEnd > piece.CpStart && piece.CpStart >= 0) pieces_.push_back(piece);
                }
            }
        }
        return;
    }
    TPiece piece;
    piece.CpStart = 0;
    // The lengths of the stories, added without overflow: the text cannot
    // run past the stream.
    const Int64 length = Int64(std::max<Integer>(0, Fib32(0x34, 0x4C))) + std::max<Integer>(0, Fib32(0x38, 0x50)) +
                         std::max<Integer>(0, Fib32(0x3C, 0x54));
    piece.CpEnd = static_cast<Integer>(std::min<Int64>(length, Int64(word_.size())));
    piece.Fc = Get32(word_, 0x18);
    piece.Compressed = true;
    pieces_.push_back(piece);
}

// The section table: where each section ends and its property block.
void TDocReader::ReadSections() {
    std::vector<Byte> plc;
    if (!TableBlock(0x88, 0xCA, plc) || plc.size() < 16) return;
    const Integer n = Integer((plc.size() - 4) / 16);
    for (Integer i = 0; i <= n; ++i) sectionCps_.push_back(Get32(plc, 4 * i));
    for (Integer i = 0; i < n; ++i) sectionSepx_.push_back(Get32(plc, 4 * (n + 1) + 12 * i + 2));
    if (!sectionSepx_.empty()) ApplySectionSprms({}, *context_.Doc.Sections.Get(0));
}

// The run of a bin table's disk page that holds fc; false when none does.
bool TDocReader::FindRun(const std::vector<Byte>& bin, bool paragraph, Integer fc, TRun& run) const {
    // Page numbers of 4 bytes (Word 97) or 2 (Word 6/95).
    const Integer pageSize = word97_ ? 4 : 2;
    if (bin.size() < std::size_t(8 + pageSize)) return false;
    const Integer n = Integer((bin.size() - 4) / std::size_t(4 + pageSize));
    Integer entry = -1;
    for (Integer i = 0; i < n; ++i)
        if (fc >= Get32(bin, 4 * i) && fc < Get32(bin, 4 * (i + 1))) {
            entry = i;
            break;
        }
    if (entry < 0) return false;
    const Int64 pageAt = 4 * Int64(n + 1) + Int64(pageSize) * entry;
    const Int64 page = Int64(word97_ ? LongWord(Get32(bin, pageAt)) : LongWord(Get16(bin, pageAt))) * 512;
    if (page < 0 || page + 512 > Int64(word_.size())) return false;
    const std::vector<Byte> fkp(word_.begin() + page, word_.begin() + page + 512);
    const Integer runs = fkp[511];
    for (Integer i = 0; i < runs && 4 * (i + 1) + 4 <= 4 * (runs + 1); ++i) {
        const Integer start = Get32(fkp, 4 * i), end = Get32(fkp, 4 * (i + 1));
        if (fc < start || fc >= end) continue;
        run.FcStart = start;
        run.FcEnd = end;
        run.Grpprl.clear();
        run.Istd = 0;
        const std::size_t slot = std::size_t(4 * (runs + 1) + (paragraph ? (word97_ ? 13 : 7) : 1) * i);
        if (slot >= 511) return true;
        const std::size_t offset = std::size_t(fkp[slot]) * 2;
        if (offset == 0 || offset >= 511) return true;
        if (paragraph && !word97_) {
            // A count of words, the 8-bit style number and the list.
            const std::size_t cb = std::size_t(fkp[offset]) * 2, at = offset + 1;
            if (cb < 1 || at + cb > 511) return true;
            run.Istd = fkp[at];
            run.Grpprl = Word97Grpprl(std::vector<Byte>(fkp.begin() + Int64(at + 1), fkp.begin() + Int64(at + cb)));
        } else if (paragraph) {
            std::size_t cb = std::size_t(fkp[offset]) * 2, at = offset + 1;
            if (cb == 0 && offset + 1 < 511) {
                cb = std::size_t(fkp[offset + 1]) * 2;
                at = offset + 2;
            }
            if (cb < 2 || at + cb > 511) return true;
            run.Istd = Get16(fkp, Int64(at));
            run.Grpprl.assign(fkp.begin() + Int64(at + 2), fkp.begin() + Int64(at + cb));
            // A list too large for the page lies in the Data stream.
            if (run.Grpprl.size() >= 6 && Get16(run.Grpprl, 0) == sprmPHugePapx) {
                const Int64 huge = LongWord(Get32(run.Grpprl, 2));
                const Int64 size = Get16(data_, huge);
                run.Grpprl.clear();
                if (huge + 2 + size <= Int64(data_.size()))
                    run.Grpprl.assign(data_.begin() + huge + 2, data_.begin() + huge + 2 + size);
            }
        } else {
            const std::size_t cb = fkp[offset];
            if (offset + 1 + cb > 511) return true;
            run.Grpprl.assign(fkp.begin() + Int64(offset + 1), fkp.begin() + Int64(offset + 1 + cb));
            if (!word97_) run.Grpprl = Word97Grpprl(run.Grpprl);
        }
        return true;
    }
    return false;
}

void TDocReader::ApplyCharSprms(const std::vector<Byte>& g, TCharFormat& out, const TCharFormat& base) {
    // A toggle: 0 off, 1 on, 128 as the style has it, 129 the opposite.
    auto toggle = [&](Byte value, Integer slot) {
        const Integer styled = base[slot] == 1 ? 1 : 0;
        return value == 128 ? styled : value == 129 ? 1 - styled : value == 1 ? 1 : 0;
    };
    ForEachSprm(g, [&](Integer opcode, std::size_t op, Integer) {
        const Byte b = g[op];
        switch (opcode) {
            case 0x4A30: {
                // A character style: its formats under the ones that follow.
                const Integer istd = Get16(g, Int64(op));
                if (istd >= 0 && istd < Integer(styles_.size()) && !styles_[std::size_t(istd)].Paragraph) {
                    const TDocStyle& style = styles_[std::size_t(istd)];
                    for (std::size_t i = 0; i < std::size(out.Slot); ++i)
                        if (style.Char.Slot[i] != UndefinedAttr) out.Slot[i] = style.Char.Slot[i];
                    if (style.EastAsian.Font >= 0) eastAsian_.Font = style.EastAsian.Font;
                    if (style.EastAsian.Hint >= 0) eastAsian_.Hint = style.EastAsian.Hint;
                }
                break;
            }
            case 0x0800: deleted_ = b != 0; break;
            case sprmCFSpec: special_ = b != 0; break;
            case 0x6A09: {
                // A symbol: its font becomes the run's, and the run is special.
                const Integer font = Get16(g, Int64(op));
                symbolFont_ = font;
                symbolChar_ = Get16(g, Int64(op + 2));
                if (font < Integer(fonts_.size()) && fonts_[std::size_t(font)] >= 0) out[csFont] = fonts_[std::size_t(font)];
                special_ = true;
                break;
            }
            case sprmCPicLocation: picLocation_ = Get32(g, Int64(op)); break;
            case 0x080A: ole_ = b != 0; break;
            case 0x0835: out[csBold] = toggle(b, csBold); break;
            case 0x0836: out[csItalic] = toggle(b, csItalic); break;
            case 0x0837: out[csStrike] = toggle(b, csStrike); break;
            case 0x2A53: out[csDoubleStrike] = toggle(b, csDoubleStrike); break;
            case 0x083A: out[csSmallCaps] = toggle(b, csSmallCaps); break;
            case 0x083B: out[csAllCaps] = toggle(b, csAllCaps); break;
            case 0x0858: out[csEmboss] = toggle(b, csEmboss); break;
            case 0x0854: out[csEngrave] = toggle(b, csEngrave); break;
            case 0x0838: out[csOutline] = toggle(b, csOutline); break;
            case 0x0839: out[csShadow] = toggle(b, csShadow); break;
            case 0x2A3E: out[csUnderline] = b; break;
            case 0x2A48: out[csScript] = b <= 2 ? b : 0; break;
            case 0x4A43: {
                const Integer size = Get16(g, Int64(op));
                if (size > 1 && size <= 3276) out[csSize] = size;
                break;
            }
            case 0x4A4F: {
                const Integer font = Get16(g, Int64(op));
                if (font < Integer(fonts_.size()) && fonts_[std::size_t(font)] >= 0) out[csFont] = fonts_[std::size_t(font)];
                break;
            }
            case 0x4A50: {
                const Integer font = Get16(g, Int64(op));
                if (font < Integer(fonts_.size()) && fonts_[std::size_t(font)] >= 0) eastAsian_.Font = fonts_[std::size_t(font)];
                break;
            }
            case 0x286F: eastAsian_.Hint = b; break;
            case 0x2A42: out[csColor] = IcoColor(b); break;
            case 0x6870: out[csColor] = FileColor(LongWord(Get32(g, Int64(op)))); break;
            case 0x2A0C: out[csHighlight] = IcoColor(b & 0x1F); break;
            case 0x8840: out[csSpacing] = std::clamp<Integer>(Signed16(g, Int64(op)), -1584, 1584); break;
            case 0x486D: out[csLanguage] = NormalizeLangId(Get16(g, Int64(op))); break;
            case 0x4845: out[csOffset] = Signed16(g, Int64(op)) / 2; break;
            case 0x484B: out[csKerning] = std::clamp<Integer>(Get16(g, Int64(op)), 0, 3276); break;
            case 0x4852:
                if (const Integer scale = Get16(g, Int64(op)); scale >= 1 && scale <= 600) out[csScale] = scale;
                break;
            case 0x6877: out[csUnderlineColor] = FileColor(LongWord(Get32(g, Int64(op)))); break;
            case 0xCA71:
                // A clear shading of automatic foreground: its background
                // is the highlight.
                if (op + 11 <= g.size() && LongWord(Get32(g, Int64(op + 1))) == 0xFF000000u && Get16(g, Int64(op + 9)) == 0)
                    out[csHighlight] = FileColor(LongWord(Get32(g, Int64(op + 5))));
                break;
            default: break;
        }
    });
}

// A run marked as East Asian text (script hint 1) takes its East Asian
// font; without one, a font whose character set is not Japanese or
// Chinese gives way to the first such font of the font table.
void TDocReader::ApplyEastAsianFont(TCharFormat& target) const {
    if (eastAsian_.Hint != 1) return;
    if (eastAsian_.Font >= 0) {
        target[csFont] = eastAsian_.Font;
        return;
    }
    const auto eastAsianSet = [](Integer font) {
        const Integer charset = qrv::FontCharsetOfIndex(font);
        return charset == SHIFTJIS_CHARSET || charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
    };
    if (target[csFont] != UndefinedAttr && eastAsianSet(target[csFont])) return;
    for (const Integer font : fonts_)
        if (font >= 0 && eastAsianSet(font)) {
            target[csFont] = font;
            return;
        }
}

void TDocReader::ApplyParSprms(const std::vector<Byte>& g, TParFormat& out, bool direct) {
    // Word 6 numbering, made once the list level is known.
    std::size_t numbering = 0, numberingLength = 0;
    bool skipNumbering = false;
    ForEachSprm(g, [&](Integer opcode, std::size_t op, Integer length) {
        if (!direct && (opcode == 0x2416 || opcode == 0x2417)) return;
        switch (opcode) {
            case 0xC63E:
                if (!word97_) {
                    numbering = op + 1;
                    numberingLength = std::size_t(length - 1);
                }
                break;
            case 0x263F:
                if (word97_) break;
                out[psListLevel] = g[op] >= 1 && g[op] <= 9 ? g[op] - 1 : 0;
                skipNumbering = g[op] == 12;
                break;
            case 0x2403:
            case 0x2461: out[psAlignment] = g[op] <= 3 ? g[op] : 0; break;
            case 0x840F:
            case 0x845E: out[psLeftIndent] = std::clamp<Integer>(Signed16(g, Int64(op)), -31680, 31680); break;
            case 0x840E:
            case 0x845D: out[psRightIndent] = std::clamp<Integer>(Signed16(g, Int64(op)), -31680, 31680); break;
            case 0x8411:
            case 0x8460: out[psFirstIndent] = std::clamp<Integer>(Signed16(g, Int64(op)), -31680, 31680); break;
            case 0xA413: out[psSpaceBefore] = std::clamp<Integer>(Get16(g, Int64(op)), 0, 31680); break;
            case 0xA414: out[psSpaceAfter] = std::clamp<Integer>(Get16(g, Int64(op)), 0, 31680); break;
            case 0x6412: {
                const Integer line = Signed16(g, Int64(op)), multiple = Get16(g, Int64(op + 2));
                out[psLineSpacing] = line;
                out[psLineSpacingMode] = multiple ? 1 : 0;
                break;
            }
            case 0x2405: out[psKeepTogether] = g[op] ? 1 : 0; break;
            case 0x2406: out[psKeepWithNext] = g[op] ? 1 : 0; break;
            case 0x2407: out[psPageBreakBefore] = g[op] ? 1 : 0; break;
            case 0x2431: out[psWidowControl] = g[op] ? 1 : 0; break;
            case sprmPChgTabsPapx:
            case sprmPChgTabs: ChangeTabs(g, op, opcode == sprmPChgTabs, out); break;
            case sprmPIlvl: out[psListLevel] = g[op] <= 8 ? g[op] : 0; break;
            case sprmPIlfo: ApplyListReference(Get16(g, Int64(op)), out); break;
            case sprmPOutLvl: out[psOutlineLevel] = g[op] <= 9 ? g[op] : 9; break;
            case 0x246D: out[psContextualSpacing] = g[op] ? 1 : 0; break;
            case sprmPFNoAutoHyph: out[psNoHyphenation] = g[op] ? 1 : 0; break;
            case sprmPFNoLineNumb: out[psNoLineNumbers] = g[op] ? 1 : 0; break;
            case 0x442D: parShading_ = Shading16Color(Get16(g, Int64(op))); break;  // sprmPShd80
            case 0xC64D: parShading_ = Shading10Color(g, Int64(op) + 1); break;       // sprmPShd
            case 0x2416: inTable_ = g[op] != 0 && !flatTables_; break;
            case 0x2417: rowEnd_ = g[op] != 0; break;
            default:
                if (direct) row_.Apply(opcode, g, op, std::size_t(length));
                break;
        }
    });
    if (numbering != 0 && !skipNumbering) Word6Numbering(std::vector<Byte>(g.begin() + Int64(numbering), g.begin() + Int64(numbering + numberingLength)), out);
}

// Tab changes: positions deleted (with the closeness given beside each
// for sprmPChgTabs), then stops added (a stop of kind 6 only clears its
// position: the list stop it stands for is implied).
void TDocReader::ChangeTabs(const std::vector<Byte>& g, std::size_t op, bool withClose, TParFormat& format) {
    if (TabManager == nullptr || op >= g.size()) return;
    TTabTable& table = context_.ReadTabs;
    table.Clear();
    const Integer current = format[psTabTable];
    if (current != UndefinedAttr && current >= 0)
        if (const TTabTable* had = TabManager->Table(current)) table.Assign(*had);
    const std::size_t end = std::min<std::size_t>(g.size(), op + 1 + g[op]);
    std::size_t at = op + 1;
    if (at >= end) return;
    const std::size_t deleted = g[at++];
    const std::size_t closeAt = at + 2 * deleted;
    for (std::size_t i = 0; i < deleted && at + 2 * i + 2 <= end; ++i) {
        const Integer position = Signed16(g, Int64(at + 2 * i));
        const Integer close = withClose && closeAt + 2 * i + 2 <= end ? Get16(g, Int64(closeAt + 2 * i)) : 0;
        for (Integer k = table.Count() - 1; k >= 0; --k) {
            const Integer stop = TabStopPosition(table.Stop(k));
            if (stop >= position - close && stop <= position + close) table.DeleteTabAt(stop);
        }
    }
    at += 2 * deleted * (withClose ? 2 : 1);
    if (at < end) {
        const std::size_t added = g[at++];
        const std::size_t kinds = at + 2 * added;
        for (std::size_t i = 0; i < added && kinds + i < end; ++i) {
            const Integer position = Signed16(g, Int64(at + 2 * i));
            const Byte tbd = g[kinds + i];
            const Integer kind = tbd & 7;
            if (kind == 6 || position < 0) continue;
            Integer leader = (tbd >> 3) & 7;
            if (leader & 4) leader = 3;
            table.DeleteTabAt(position);
            table.AddTab(MakeTabStop(position, kind > 4 ? tkLeft : kind, leader));
        }
    }
    table.Sort();
    format[psTabTable] = table.Count() > 0 ? TabManager->GetTableIndex(table) : -1;
    table.Clear();
}

// The property block of a section in the main stream; empty when it does
// not lie there.
std::vector<Byte> TDocReader::SectionGrpprl(std::size_t index) const {
    if (index >= sectionSepx_.size()) return {};
    const Integer fc = sectionSepx_[index];
    if (fc < 0 || Int64(fc) + 2 > Int64(word_.size())) return {};
    const Integer cb = Get16(word_, fc);
    if (Int64(fc) + 2 + cb > Int64(word_.size())) return {};
    return std::vector<Byte>(word_.begin() + fc + 2, word_.begin() + fc + 2 + cb);
}

Integer TDocReader::Word6HeaderBits(std::size_t section) const {
    Integer bits = 0;
    const std::vector<Byte> g = SectionGrpprl(section);
    ForEachWord6Sprm(g, [&](const TWord6Sprm& sprm, std::size_t operand, std::size_t) {
        if (sprm.Code == 153) bits = g[operand];
    });
    return bits;
}

void TDocReader::ApplySectionSprms(const std::vector<Byte>&, TSection& section) {
    // The section properties of the file's section, from its property
    // block in the main stream.
    const std::size_t index = std::size_t(context_.Doc.Sections.Count() - 1);
    TPageParams& pp = section.PageParams;
    pp.LeftMargin = pp.RightMargin = 1800;
    if (index >= sectionSepx_.size()) return;
    std::vector<Byte> g = SectionGrpprl(index);
    if (!word97_) g = Word97Grpprl(g);
    // Without a break code the section starts on a new page.
    if (index > 0) context_.Doc.Sections.Get(Integer(index) - 1)->Format.BreakKind = sbNewPage;
    // Note settings start as the first section's.
    if (index > 0) {
        const TSection& first = *context_.Doc.Sections.Get(0);
        section.Footnotes = first.Footnotes;
        section.Endnotes = first.Endnotes;
    }
    // The first page number counts only when numbering restarts.
    bool restart = false;
    ForEachSprm(g, [&](Integer opcode, std::size_t op, Integer) {
        if (opcode == sprmSFPgnRestart) restart = g[op] != 0;
    });
    ForEachSprm(g, [&](Integer opcode, std::size_t op, Integer) {
        const Integer word = Get16(g, Int64(op));
        switch (opcode) {
            case 0xB01F: if (word >= 144 && word <= 31680) pp.PageWidth = word; break;
            case 0xB020: if (word >= 144 && word <= 31680) pp.PageHeight = word; break;
            case 0xB021: pp.LeftMargin = std::clamp<Integer>(word, 0, 31680); break;
            case 0xB022: pp.RightMargin = std::clamp<Integer>(word, 0, 31680); break;
            case 0x9023: pp.TopMargin = std::min<Integer>(std::abs(Signed16(g, Int64(op))), 31680); break;
            case 0x9024: pp.BottomMargin = std::min<Integer>(std::abs(Signed16(g, Int64(op))), 31680); break;
            case 0xB017: pp.HeaderDistance = std::clamp<Integer>(word, 0, 31680); break;
            case 0xB018: pp.FooterDistance = std::clamp<Integer>(word, 0, 31680); break;
            case 0x301D: pp.Landscape = g[op] == 2 ? 1 : 0; break;
            case 0x300A: pp.DifferentFirstPage = g[op] ? 1 : 0; break;
            case sprmSNfcPgn: section.PageNumberFormat = WordToPageNumFormat(g[op]); break;
            case sprmSFPgnRestart:
                if (g[op] == 0) section.PageNumberStart = ContinuePageNumbers;
                else if (section.PageNumberStart == ContinuePageNumbers) section.PageNumberStart = 1;
                break;
            case sprmSPgnStart97:
                if (restart) section.PageNumberStart = std::clamp<Integer>(word, 0, 32767);
                break;
            case 0x303B: section.Footnotes.Position = std::min<Integer>(g[op], npEndOfDocument); break;
            case 0x303C: section.Footnotes.Restart = Byte(std::min<Integer>(g[op], nrEachPage)); break;
            case 0x303E: section.Endnotes.Restart = Byte(std::min<Integer>(g[op], nrEachPage)); break;
            case 0x503F: section.Footnotes.StartNumber = std::clamp<Integer>(word, 1, 16383); break;
            case 0x5040: section.Footnotes.NumberFormat = NoteNumberFormat(word); break;
            case 0x5041: section.Endnotes.StartNumber = std::clamp<Integer>(word, 1, 16383); break;
            case 0x5042: section.Endnotes.NumberFormat = NoteNumberFormat(word); break;
            case 0x3012: pp.NoEndnotes = g[op] ? 0 : 1; break;
            case 0x5015: pp.LineNumberCountBy = word <= 100 ? word : 0; break;
            case 0x3013: pp.LineNumberRestart = Byte(std::min<Integer>(g[op], lnContinuous)); break;
            case 0x9016: pp.LineNumberDistance = word <= 31680 ? word : 0; break;
            case 0x501B: pp.LineNumberStart = word + 1 <= 32767 ? word + 1 : 1; break;
            case 0x3005: section.Format.EqualColumns = g[op] ? 1 : 0; break;
            case 0x3019: section.Format.LineBetween = g[op] ? 1 : 0; break;
            case 0xF203:
            case 0xF204:
                // A column's width or the space after it: the column's
                // number, then the value.
                if (g[op] < MaxSectionColumns) {
                    TColumnRecord& column = section.Format.Columns[g[op]];
                    (opcode == 0xF203 ? column.Width : column.SpaceAfter) = std::clamp<Integer>(Get16(g, Int64(op + 1)), 0, 31680);
                }
                break;
            case 0x500B: section.Format.ColumnCount = std::clamp<Integer>(word + 1, 1, MaxSectionColumns); break;
            case 0x900C: section.Format.ColumnSpacing = std::clamp<Integer>(word, 0, 31680); break;
            case sprmSBkc: {
                // The break that starts this section ends the one before.
                const Byte kind = g[op];
                TSection& ended = index > 0 ? *context_.Doc.Sections.Get(Integer(index) - 1) : section;
                ended.Format.BreakKind = kind == 0 ? sbContinuous : kind == 3 ? sbEvenPage : kind == 4 ? sbOddPage : sbNewPage;
                break;
            }
            default: break;
        }
    });
    pp.TextWidth = std::max<Integer>(pp.PageWidth - pp.LeftMargin - pp.RightMargin, 144);
}

void TDocReader::FlushFormats() {
    TMemory& content = context_.CurPar->Content;
    for (Integer slot = CharFormatSlotCount - 1; slot >= 0; --slot) {
        if (char_[slot] == emitted_[slot] || char_[slot] == UndefinedAttr) continue;
        AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(char_[slot]));
        emitted_[slot] = char_[slot];
    }
}

void TDocReader::EndParagraph(Byte code, Word tag, Cardinal value) {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tag, value);
    par->Codes.AppendByte(code);
    TParFormat format = par_;
    if (inTable_) format[psTableLevel] = 1;
    par->Format = format;
    NewPar();
    emitted_ = DefaultCharFormat;
    FlushFormats();
}

// A row end: the row its paragraph properties define.
void TDocReader::EndRow() {
    auto row = std::make_unique<TTableRow>();
    row_.Make(cellsInRow_, row->Record);
    TTableRow* added = context_.Doc.AddTableRow(std::move(row));
    EndParagraph(ccRowEnd, tcRowEnd, added->Handle());
    cellsInRow_ = 0;
}

// A symbol's character: a wide-character tag beyond 8 bits and for the
// characters the content stream escapes.
void TDocReader::AppendSymbolCode(TPar& par, Integer code) {
    if (code > 255 || code == u'\\' || code == u'{' || code == u'}') {
        AppendContentTag(par.Content, tcWideChar, LongWord(code));
        par.Codes.AppendByte(ccWideChar);
    } else {
        par.Content.AppendByte(Byte(code));
        par.Codes.AppendByte(Byte(code));
    }
}

// A SYMBOL field without result shows its character in the instruction's
// font (found or added for the character set of the user's language).
void TDocReader::SymbolFieldCharacter(const WideString& instruction) {
    Integer code = 0;
    AnsiString name;
    ParseSymbolInstruction(qrv::FromWide(instruction, CP_ACP), code, name);
    if (code < 32 || code > 0xFFFF || FontManager == nullptr) return;
    TPar* par = context_.CurPar;
    const Integer font = FontManager->GetFontIndex(name, GetLangCharset(GetUserDefaultLangID(), true), false);
    AppendContentTag(par->Content, csFont, LongWord(font));
    AppendSymbolCode(*par, code);
    const Integer back = char_[csFont] != UndefinedAttr ? char_[csFont] : emitted_[csFont];
    AppendContentTag(par->Content, csFont, LongWord(back));
    emitted_[csFont] = back;
}

void TDocReader::FieldMark(Byte mark, Integer cp) {
    TPar* par = context_.CurPar;
    if (mark == 19) {
        fields_.push_back(TFieldLevel{});
        fields_.back().FirstCp = cp;
        return;
    }
    if (fields_.empty()) return;
    TFieldLevel& level = fields_.back();
    if (mark == 20 && !level.InResult) {
        level.InResult = true;
        if (fields_.size() <= MaxReadFieldDepth)
            level.Field = CreateImportedField(context_, level.Instruction, FieldTypeAt(level.FirstCp), story_ == dsHeaders);
        level.StartPar = par;
        level.StartLength = par->Codes.Size();
        return;
    }
    if (mark != 21) return;
    TFieldLevel done = level;
    fields_.pop_back();
    if (!done.InResult && fields_.size() < MaxReadFieldDepth) {
        const bool symbol = fields_.empty() && FieldTypeAt(done.FirstCp) == ftSYMBOL;
        done.Field = CreateImportedField(context_, done.Instruction, symbol ? Byte(ftSYMBOL) : AnyFieldType, story_ == dsHeaders);
        done.StartPar = par;
        done.StartLength = par->Codes.Size();
        if (symbol && done.Field != nullptr) SymbolFieldCharacter(done.Field->Instruction);
        // A phonetic guide or a macro button stored without its result
        // shows its text (where the text is shown, not inside another
        // field's instruction).
        if (!symbol && done.Field != nullptr && (fields_.empty() || fields_.back().InResult))
            for (const WideChar c : FieldTextWithoutResult(done.Field->Instruction))
                if (c >= 32) TextCharacter(c);
    }
    if (done.Field == nullptr) return;
    // The end mark's flags: 0x10, the result is locked.
    if (Byte flags = 0; FieldEntryAt(cp, flags) && (flags & 0x10)) done.Field->Flags |= ffLockedResult;
    if (done.StartPar == par && done.StartLength == par->Codes.Size()) {
        par->Content.AppendByte(' ');
        par->Codes.AppendByte(' ');
    }
    auto& open = context_.OpenObjects;
    if (const auto at = std::find(open.rbegin(), open.rend(), done.Field); at != open.rend()) open.erase(std::next(at).base());
    AppendContentTag(par->Content, tcCloseObject, done.Field->Handle());
}

// A special character of a symbol run becomes a SYMBOL field holding the
// symbol's character (the run's character when the symbol names none);
// without a symbol only a UTF-16 character with a code of its own is kept.
void TDocReader::Symbol(WideChar c, bool wide) {
    TPar* par = context_.CurPar;
    if (symbolFont_ < 0) {
        if (wide && word97_)
            if (const Byte code = GetSpecialCharCode(c); code != 255) {
                AppendContentTag(par->Content, tcSpecialChar, code);
                par->Codes.AppendByte(code);
            }
        return;
    }
    const Integer code = symbolChar_ != 0 ? symbolChar_ : c;
    if (code < 32 || FontManager == nullptr) return;
    const Integer number = symbolFont_;
    const Integer font = number < Integer(fonts_.size()) && fonts_[std::size_t(number)] >= 0 ? fonts_[std::size_t(number)] : char_[csFont];
    const AnsiString name = FontManager->Entry(font).GetName(FontManager->Families());
    TField* field = CreateImportedField(context_, qrv::ToWide(BuildSymbolInstruction(code, name), CP_UTF8), ftSYMBOL, false);
    if (field == nullptr) return;
    AppendSymbolCode(*par, code);
    auto& open = context_.OpenObjects;
    if (const auto at = std::find(open.rbegin(), open.rend(), field); at != open.rend()) open.erase(std::next(at).base());
    AppendContentTag(par->Content, tcCloseObject, field->Handle());
}

void TDocReader::Character(WideChar c, Integer cp, bool wide) {
    // Text of a field's instruction.
    if (!fields_.empty() && !fields_.back().InResult && c != 19 && c != 20 && c != 21) {
        if (c >= 32) fields_.back().Instruction += c;
        return;
    }
    TPar* par = context_.CurPar;
    auto special = [&](Byte code) {
        AppendContentTag(par->Content, tcSpecialChar, code);
        par->Codes.AppendByte(code);
    };
    // Special characters: pictures, drawn objects, note marks and field
    // marks act, and the marks of paragraphs, cells and sections keep the
    // structure; symbols are fields; the others (separators, comment
    // references, ...) store nothing.
    if (special_ && c != 1 && c != 2 && c != 8 && c != 19 && c != 20 && c != 21 && c != 7 && c != 12 && c != 13) {
        if (c == 3 || c == 9 || c == 13 || c == 17 || c == 18 || c == 31 || c == 32 || c >= 40) Symbol(c, wide);
        return;
    }
    switch (c) {
        case 7:
            // Tables read as paragraphs: a cell ends one, a row adds none.
            if (flatTables_) {
                if (!rowEnd_) EndParagraph(ccParEnd, tcSpecialChar, ccParEnd);
                return;
            }
            if (rowEnd_) EndRow();
            else if (inTable_ && cellsInRow_ < MaxTableCells - 1) {
                ++cellsInRow_;
                EndParagraph(ccCellEnd, tcCellEnd, 0);
            } else {
                EndParagraph(ccParEnd, tcSpecialChar, ccParEnd);
            }
            return;
        case 9: special(ccTab); return;
        case 11: special(ccLineBreak); return;
        case 12:
            if (story_ == dsMain && nextSection_ < Integer(sectionCps_.size()) - 1 &&
                cp + 1 == sectionCps_[std::size_t(nextSection_)] && !inTable_) {
                TDoc& doc = context_.Doc;
                TSection* ended = doc.Sections.Get(doc.Sections.Count() - 1);
                EndParagraph(ccSectionBreak, tcSectionBreak, ended->Handle());
                auto made = std::make_unique<TSection>(&doc);
                made->SetDefaults();
                TSection* section = made.get();
                doc.Objects.Add(section);
                doc.Sections.Add(std::move(made));
                ApplySectionSprms({}, *section);
                ++nextSection_;
            } else {
                special(inTable_ || story_ != dsMain ? ccLineBreak : ccPageBreak);
            }
            return;
        case 13: EndParagraph(ccParEnd, tcSpecialChar, ccParEnd); return;
        case 14: special(inTable_ || story_ != dsMain ? ccLineBreak : ccColumnBreak); return;
        case 2:
            // An automatically numbered note mark.
            if (special_) special(ccAutoNoteMark);
            return;
        case 1:
            if (special_) InlinePicture();
            return;
        case 8:
            if (special_) DrawnObject(cp);
            return;
        case 19:
        case 20:
        case 21: FieldMark(static_cast<Byte>(c), cp); return;
        case 30: special(ccNoBreakHyphen); return;
        case 31: special(ccOptionalHyphen); return;
        default: break;
    }
    if (c >= 32) TextCharacter(c);
}

// A character of the text (32 or above) at the end of CurPar.
void TDocReader::TextCharacter(WideChar c) {
    TPar* par = context_.CurPar;
    if (c < 128 && c != u'\\' && c != u'{' && c != u'}') {
        par->Content.AppendByte(static_cast<Byte>(c));
        par->Codes.AppendByte(static_cast<Byte>(c));
    } else if (const Byte code = GetSpecialCharCode(c); code != 255) {
        AppendContentTag(par->Content, tcSpecialChar, code);
        par->Codes.AppendByte(code);
    } else {
        AppendContentTag(par->Content, tcWideChar, c);
        par->Codes.AppendByte(ccWideChar);
    }
}

// The code page of the running text's 8-bit characters. Word 97 keeps
// them in 1252; Word 6/95 in the code page of the font's character set, or
// of the text's language where the font's set is the ANSI one. The text
// is read a byte at a time, so double-byte code pages stay with 1252.
unsigned TDocReader::EightBitCodePage() const {
    if (word97_) return 1252;
    const int charset = int(qrv::FontCharsetOfIndex(char_[csFont]));
    if (charset == SYMBOL_CHARSET) return 1252;
    int codePage = charset == ANSI_CHARSET || charset == DEFAULT_CHARSET ? 0 : CharsetToCodePage(charset);
    if (codePage <= 0) codePage = GetLangAnsiCodePage(LANGID(char_[csLanguage]));
    return codePage > 0 && !IsDoubleByteCodePage(unsigned(codePage)) && IsValidCodePage(unsigned(codePage)) && unsigned(codePage) != CP_UTF8
               ? unsigned(codePage)
               : 1252;
}

void TDocReader::ReadRange(Integer cpStart, Integer cpEnd) {
    parRun_.FcStart = parRun_.FcEnd = charRun_.FcStart = charRun_.FcEnd = -1;
    nextEvent_ = std::size_t(std::lower_bound(events_.begin(), events_.end(), cpStart,
                                              [](const TEvent& e, Integer cp) { return e.Cp < cp; }) -
                             events_.begin());
    auto first = std::upper_bound(pieces_.begin(), pieces_.end(), cpStart,
                                  [](Integer cp, const TPiece& piece) { return cp < piece.CpEnd; });
    bool modified = false;
    for (; first != pieces_.end(); ++first) {
        const TPiece& piece = *first;
        if (piece.CpStart >= cpEnd) break;
        // A piece with a modifier (or after one) reads its properties anew.
        if (modified || !piece.Modifier.empty()) parRun_.FcStart = parRun_.FcEnd = charRun_.FcStart = charRun_.FcEnd = -1;
        modified = !piece.Modifier.empty();
        const Integer last = std::min(piece.CpEnd, cpEnd);
        const Integer width = piece.Compressed ? 1 : 2;
        for (Integer cp = std::max(piece.CpStart, cpStart); cp < last; ++cp) {
            const Int64 fc = Int64(piece.Fc) + Int64(cp - piece.CpStart) * width;
            if (fc < 0 || fc + width > Int64(word_.size())) return;
            if (fc < parRun_.FcStart || fc >= parRun_.FcEnd) {
                if (FindRun(papxBin_, true, Integer(fc), parRun_)) {
                    const TDocStyle* style = parRun_.Istd >= 0 && parRun_.Istd < Integer(styles_.size()) &&
                                                     styles_[std::size_t(parRun_.Istd)].Paragraph
                                                 ? &styles_[std::size_t(parRun_.Istd)]
                                                 : nullptr;
                    par_ = style ? style->Par : DefaultParFormat;
                    baseChar_ = style ? style->Char : DefaultCharFormat;
                    baseEastAsian_ = style ? style->EastAsian : TEastAsianText{};
                    MergeUndefinedSlots(par_, DefaultParFormat);
                    MergeUndefinedSlots(baseChar_, DefaultCharFormat);
                    par_[psStyle] = style ? style->Index : 0;
                    inTable_ = rowEnd_ = false;
                    row_.Reset(word97_);
                    parShading_ = AutoColor;
                    ApplyParSprms(parRun_.Grpprl, par_, true);
                    charRun_.FcStart = charRun_.FcEnd = -1;
                } else {
                    parRun_.FcStart = parRun_.FcEnd = -1;
                }
                if (modified) ApplyParSprms(piece.Modifier, par_, true);
                if (parShading_ != AutoColor && baseChar_[csHighlight] == AutoColor) baseChar_[csHighlight] = parShading_;
            }
            if (fc < charRun_.FcStart || fc >= charRun_.FcEnd) {
                char_ = baseChar_;
                eastAsian_ = baseEastAsian_;
                deleted_ = special_ = ole_ = false;
                picLocation_ = symbolFont_ = -1;
                if (FindRun(chpxBin_, false, Integer(fc), charRun_)) ApplyCharSprms(charRun_.Grpprl, char_, baseChar_);
                else charRun_.FcStart = charRun_.FcEnd = -1;
                if (modified) ApplyCharSprms(piece.Modifier, char_, baseChar_);
                ApplyEastAsianFont(char_);
                FlushFormats();
            }
            if (nextEvent_ < events_.size() && events_[nextEvent_].Cp <= cp) ProcessEvents(cp);
            WideChar c = 0;
            if (width == 2) {
                c = WideChar(Get16(word_, fc));
            } else {
                const Byte b = word_[std::size_t(fc)];
                if (b < 128) {
                    c = b;
                } else {
                    const char one[2] = {char(b), 0};
                    const WideString wide = qrv::ToWide(one, EightBitCodePage());
                    c = wide.empty() ? u'?' : wide[0];
                }
            }
            // Deleted revision text is left out, but a section still ends.
            const bool sectionEnd = story_ == dsMain && c == 12 && nextSection_ < Integer(sectionCps_.size()) - 1 &&
                                    cp + 1 == sectionCps_[std::size_t(nextSection_)];
            if (!deleted_ || sectionEnd) Character(c, cp, width == 2);
            if (referenceToClose_ != nullptr) {
                AppendContentTag(context_.CurPar->Content, tcCloseObject, referenceToClose_->Handle());
                referenceToClose_ = nullptr;
            }
        }
    }
    // What ends at the range's end (a bookmark around the last word).
    if (nextEvent_ < events_.size() && events_[nextEvent_].Cp <= cpEnd) ProcessEvents(cpEnd);
}
