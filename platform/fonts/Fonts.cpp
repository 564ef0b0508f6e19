#include "platform/fonts/Fonts.h"

#include "platform/rtl/TextCompare.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/fonts/FontTables.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

using qrv::TFaceInfo;
using qrv::TGlyphKernPair;
using qrv::TTableBytes;

// Rounds a / b half away from zero (b > 0).
Integer RoundDiv(std::int64_t a, std::int64_t b) {
    // A divisor of zero or less yields 0. Otherwise 5 / 2 becomes (10 + 2) / 4 = 3, and -5 / 2
    // becomes -3, so negative values mirror positive ones.
    if (b <= 0) return 0;
    return a >= 0 ? Integer((2 * a + b) / (2 * b)) : -Integer((-2 * a + b) / (2 * b));
}

// Folds the letters A to Z and nothing else, so it does not depend on the locale; other bytes must
// be identical.
bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Started once per process on first use. A failed start is remembered as null, and TFace::Open
// then refuses every file.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// ---------------------------------------------------------------------------
// One face of a font file, opened once and kept while a family or a font
// refers to it.

class TFace {
public:
    // The only way to make a face, as the constructor is private. Null when FreeType cannot open
    // the file or the face lacks what measuring needs; a face that is returned has its tables
    // read, a character map selected and all advances loaded.
    static std::shared_ptr<TFace> Open(const AnsiString& path, Integer index);
    // Also cleans up when Open gives up halfway, which is why Open can simply return null.
    ~TFace() {
        if (face_ != nullptr) FT_Done_Face(face_);
    }

    const TFaceInfo& Info() const { return info_; }
    const AnsiString& Path() const { return path_; }
    Integer Index() const { return index_; }
    FT_Face Ft() const { return face_; }

    TTableBytes Table(LongWord tag) const {
        TTableBytes bytes;
        FT_ULong length = 0;
        // Tags arrive with the first letter in the low byte, while FreeType wants it in the high
        // byte, so the letters are taken out low byte first. Tag 0 is passed on as it is and means
        // the whole font file to FreeType.
        FT_ULong ftTag = tag == 0 ? 0 : FT_MAKE_TAG(char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24));
        // The first call, without a buffer, asks for the length; the second one fills the vector.
        if (FT_Load_Sfnt_Table(face_, ftTag, 0, nullptr, &length) != 0 || length == 0) return bytes;
        bytes.resize(length);
        if (FT_Load_Sfnt_Table(face_, ftTag, 0, bytes.data(), &length) != 0) bytes.clear();
        return bytes;
    }

    // The glyph of a Unicode code point (symbol-map faces: of the code
    // U+F000 + c for c < 256, as Windows maps them), 0 when none.
    Word Glyph(LongWord code) {
        if (code < 0x10000) {
            // One slot per code below 0x10000, made on first use. 0xFFFF marks a code not yet
            // looked up, which works because LookUp never returns that number.
            if (glyphCache_.empty()) glyphCache_.assign(0x10000, 0xFFFF);
            Word& cached = glyphCache_[code];
            if (cached == 0xFFFF) cached = LookUp(code);
            return cached;
        }
        return LookUp(code);
    }

    // In design units; a glyph number the face does not have is 0 wide.
    Integer Advance(Word glyph) const { return glyph < advances_.size() ? advances_[glyph] : 0; }

    // Left bearing and ink width of a glyph in design units; each glyph is
    // loaded once (they do not change with the size).
    void InkExtent(Word glyph, Integer& bearing, Integer& width) {
        // The zero entry goes in before the load, so a glyph that fails to load stays at 0, 0 and
        // is not tried again.
        const auto [at, added] = inks_.try_emplace(glyph, std::pair<Integer, Integer>{0, 0});
        if (added && FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            at->second = {Integer(face_->glyph->metrics.horiBearingX), Integer(face_->glyph->metrics.width)};
        bearing = at->second.first;
        width = at->second.second;
    }

    // The kerning pairs of the 'kern' table (sorted by left, then right
    // glyph); read once.
    const std::vector<TGlyphKernPair>& KernPairs() {
        // A flag is needed since an empty list is a valid answer. It is set before the read, so a
        // face without the table is asked once.
        if (!kernRead_) {
            kernRead_ = true;
            kern_ = qrv::ReadKernTable(Table(qrv::MakeTableTag('k', 'e', 'r', 'n')));
        }
        return kern_;
    }

private:
    TFace() = default;

    Word LookUp(LongWord code) const {
        FT_UInt glyph = 0;
        if (info_.SymbolCmap) {
            // For a symbol map, code 0x41 is tried as 0xF041 first and as 0x41 only when that
            // finds nothing.
            if (code < 0x100) glyph = FT_Get_Char_Index(face_, 0xF000 + code);
            if (glyph == 0) glyph = FT_Get_Char_Index(face_, code);
        } else {
            glyph = FT_Get_Char_Index(face_, code);
        }
        // Keeps 0xFFFF free as the cache's mark; such a glyph counts as missing.
        return glyph < 0xFFFF ? Word(glyph) : 0;
    }

    FT_Face face_ = nullptr;
    TFaceInfo info_;
    AnsiString path_;
    Integer index_ = 0;
    // Design units by glyph number, filled in Open.
    std::vector<Word> advances_;
    std::vector<Word> glyphCache_;
    std::unordered_map<Word, std::pair<Integer, Integer>> inks_;
    bool kernRead_ = false;
    std::vector<TGlyphKernPair> kern_;
};

std::shared_ptr<TFace> TFace::Open(const AnsiString& path, Integer index) {
    if (Library() == nullptr) return nullptr;
    // make_shared cannot reach the private constructor. From here on the shared pointer owns the
    // FreeType face.
    std::shared_ptr<TFace> face(new TFace);
    if (FT_New_Face(Library(), path.c_str(), index, &face->face_) != 0) {
        // Keeps the destructor from releasing a face that was never opened.
        face->face_ = nullptr;
        return nullptr;
    }
    FT_Face ft = face->face_;
    if (!FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft) || ft->num_glyphs <= 0) return nullptr;
    using qrv::MakeTableTag;
    if (!qrv::ReadFaceInfo(face->Table(MakeTableTag('h', 'e', 'a', 'd')),
                           face->Table(MakeTableTag('h', 'h', 'e', 'a')),
                           face->Table(MakeTableTag('O', 'S', '/', '2')),
                           face->Table(MakeTableTag('p', 'o', 's', 't')),
                           face->Table(MakeTableTag('n', 'a', 'm', 'e')),
                           face->Table(MakeTableTag('c', 'm', 'a', 'p')), face->info_))
        return nullptr;
    // ReadFaceInfo finds the Windows and Macintosh family names; FreeType's own name serves when
    // there is none. A face left without a name could not be filed under a family.
    if (face->info_.Family.empty() && ft->family_name != nullptr) face->info_.Family = ft->family_name;
    if (face->info_.Family.empty()) return nullptr;
    // LookUp relies on this choice: it adds 0xF000 for a symbol map and passes plain Unicode
    // otherwise.
    if (face->info_.SymbolCmap) {
        if (FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL) != 0) return nullptr;
    } else if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) {
        return nullptr;
    }
    // All advances are fetched unscaled in one call, so one set serves fonts of every size.
    std::vector<FT_Fixed> advances(std::size_t(ft->num_glyphs));
    if (FT_Get_Advances(ft, 0, FT_UInt(ft->num_glyphs), FT_LOAD_NO_SCALE, advances.data()) != 0)
        return nullptr;
    face->advances_.resize(advances.size());
    // Advances are kept as 16-bit words, hence the clamp to 0..0xFFFF.
    for (std::size_t i = 0; i < advances.size(); ++i)
        face->advances_[i] = Word(std::clamp<FT_Fixed>(advances[i], 0, 0xFFFF));
    face->path_ = path;
    face->index_ = index;
    return face;
}

// ---------------------------------------------------------------------------
// Code tables of the symbol aliases: 8-bit code -> Unicode (0: no character).

using TCodeTable = std::array<char16_t, 256>;

// The listed entries are written after the ASCII base and so replace it where both have a code.
TCodeTable MakeTable(std::initializer_list<std::pair<int, char16_t>> entries, bool asciiBase) {
    TCodeTable table{};
    if (asciiBase)
        for (int c = 0x20; c < 0x7F; ++c) table[c] = char16_t(c);
    for (auto [code, ch] : entries) table[code] = ch;
    return table;
}

const TCodeTable& SymbolCodes() {
    // Codes not listed keep their ASCII character, such as the digits at 0x30 to 0x39. Outside
    // ASCII an unlisted code, such as 0xF0, stays 0.
    static const TCodeTable table = MakeTable(
        {{0x22, u'\u2200'}, {0x24, u'\u2203'}, {0x27, u'\u220B'}, {0x2A, u'\u2217'}, {0x2D, u'\u2212'},
         {0x40, u'\u2245'}, {0x41, u'\u0391'}, {0x42, u'\u0392'}, {0x43, u'\u03A7'}, {0x44, u'\u0394'},
         {0x45, u'\u0395'}, {0x46, u'\u03A6'}, {0x47, u'\u0393'}, {0x48, u'\u0397'}, {0x49, u'\u0399'},
         {0x4A, u'\u03D1'}, {0x4B, u'\u039A'}, {0x4C, u'\u039B'}, {0x4D, u'\u039C'}, {0x4E, u'\u039D'},
         {0x4F, u'\u039F'}, {0x50, u'\u03A0'}, {0x51, u'\u0398'}, {0x52, u'\u03A1'}, {0x53, u'\u03A3'},
         {0x54, u'\u03A4'}, {0x55, u'\u03A5'}, {0x56, u'\u03C2'}, {0x57, u'\u03A9'}, {0x58, u'\u039E'},
         {0x59, u'\u03A8'}, {0x5A, u'\u0396'}, {0x5C, u'\u2234'}, {0x5E, u'\u22A5'}, {0x60, u'\u203E'},
         {0x61, u'\u03B1'}, {0x62, u'\u03B2'}, {0x63, u'\u03C7'}, {0x64, u'\u03B4'}, {0x65, u'\u03B5'},
         {0x66, u'\u03C6'}, {0x67, u'\u03B3'}, {0x68, u'\u03B7'}, {0x69, u'\u03B9'}, {0x6A, u'\u03D5'},
         {0x6B, u'\u03BA'}, {0x6C, u'\u03BB'}, {0x6D, u'\u03BC'}, {0x6E, u'\u03BD'}, {0x6F, u'\u03BF'},
         {0x70, u'\u03C0'}, {0x71, u'\u03B8'}, {0x72, u'\u03C1'}, {0x73, u'\u03C3'}, {0x74, u'\u03C4'},
         {0x75, u'\u03C5'}, {0x76, u'\u03D6'}, {0x77, u'\u03C9'}, {0x78, u'\u03BE'}, {0x79, u'\u03C8'},
         {0x7A, u'\u03B6'}, {0x7E, u'\u223C'}, {0xA0, u'\u20AC'}, {0xA1, u'\u03D2'}, {0xA2, u'\u2032'},
         {0xA3, u'\u2264'}, {0xA4, u'\u2044'}, {0xA5, u'\u221E'}, {0xA6, u'\u0192'}, {0xA7, u'\u2663'},
         {0xA8, u'\u2666'}, {0xA9, u'\u2665'}, {0xAA, u'\u2660'}, {0xAB, u'\u2194'}, {0xAC, u'\u2190'},
         {0xAD, u'\u2191'}, {0xAE, u'\u2192'}, {0xAF, u'\u2193'}, {0xB0, u'\u00B0'}, {0xB1, u'\u00B1'},
         {0xB2, u'\u2033'}, {0xB3, u'\u2265'}, {0xB4, u'\u00D7'}, {0xB5, u'\u221D'}, {0xB6, u'\u2202'},
         {0xB7, u'\u2022'}, {0xB8, u'\u00F7'}, {0xB9, u'\u2260'}, {0xBA, u'\u2261'}, {0xBB, u'\u2248'},
         {0xBC, u'\u2026'}, {0xBD, u'\u23D0'}, {0xBE, u'\u23AF'}, {0xBF, u'\u21B5'}, {0xC0, u'\u2135'},
         {0xC1, u'\u2111'}, {0xC2, u'\u211C'}, {0xC3, u'\u2118'}, {0xC4, u'\u2297'}, {0xC5, u'\u2295'},
         {0xC6, u'\u2205'}, {0xC7, u'\u2229'}, {0xC8, u'\u222A'}, {0xC9, u'\u2283'}, {0xCA, u'\u2287'},
         {0xCB, u'\u2284'}, {0xCC, u'\u2282'}, {0xCD, u'\u2286'}, {0xCE, u'\u2208'}, {0xCF, u'\u2209'},
         {0xD0, u'\u2220'}, {0xD1, u'\u2207'}, {0xD2, u'\u00AE'}, {0xD3, u'\u00A9'}, {0xD4, u'\u2122'},
         {0xD5, u'\u220F'}, {0xD6, u'\u221A'}, {0xD7, u'\u22C5'}, {0xD8, u'\u00AC'}, {0xD9, u'\u2227'},
         {0xDA, u'\u2228'}, {0xDB, u'\u21D4'}, {0xDC, u'\u21D0'}, {0xDD, u'\u21D1'}, {0xDE, u'\u21D2'},
         {0xDF, u'\u21D3'}, {0xE0, u'\u25CA'}, {0xE1, u'\u2329'}, {0xE2, u'\u00AE'}, {0xE3, u'\u00A9'},
         {0xE4, u'\u2122'}, {0xE5, u'\u2211'}, {0xE6, u'\u239B'}, {0xE7, u'\u239C'}, {0xE8, u'\u239D'},
         {0xE9, u'\u23A1'}, {0xEA, u'\u23A2'}, {0xEB, u'\u23A3'}, {0xEC, u'\u23A7'}, {0xED, u'\u23A8'},
         {0xEE, u'\u23A9'}, {0xEF, u'\u23AA'}, {0xF1, u'\u232A'}, {0xF2, u'\u222B'}, {0xF3, u'\u2320'},
         {0xF4, u'\u23AE'}, {0xF5, u'\u2321'}, {0xF6, u'\u239E'}, {0xF7, u'\u239F'}, {0xF8, u'\u23A0'},
         {0xF9, u'\u23A4'}, {0xFA, u'\u23A5'}, {0xFB, u'\u23A6'}, {0xFC, u'\u23AB'}, {0xFD, u'\u23AC'},
         {0xFE, u'\u23AD'}},
        true);
    return table;
}

// The Wingdings codes that have a character in the Basic Multilingual Plane.
const TCodeTable& WingdingsCodes() {
    // There is no ASCII base here, so an unlisted code has no character at all instead of showing
    // a letter.
    static const TCodeTable table = MakeTable(
        {{0x20, u' '}, {0x21, u'\u270F'}, {0x22, u'\u2702'}, {0x23, u'\u2701'}, {0x28, u'\u260E'},
         {0x29, u'\u2706'}, {0x2A, u'\u2709'}, {0x36, u'\u231B'}, {0x37, u'\u2328'}, {0x3E, u'\u2707'},
         {0x3F, u'\u270D'}, {0x41, u'\u270C'}, {0x45, u'\u261C'}, {0x46, u'\u261E'}, {0x47, u'\u261D'},
         {0x48, u'\u261F'}, {0x4A, u'\u263A'}, {0x4C, u'\u2639'}, {0x4E, u'\u2620'}, {0x51, u'\u2708'},
         {0x52, u'\u263C'}, {0x54, u'\u2744'}, {0x56, u'\u271E'}, {0x58, u'\u2720'}, {0x59, u'\u2721'},
         {0x5A, u'\u262A'}, {0x5B, u'\u262F'}, {0x5C, u'\u0950'}, {0x5D, u'\u2638'}, {0x5E, u'\u2648'},
         {0x5F, u'\u2649'}, {0x60, u'\u264A'}, {0x61, u'\u264B'}, {0x62, u'\u264C'}, {0x63, u'\u264D'},
         {0x64, u'\u264E'}, {0x65, u'\u264F'}, {0x66, u'\u2650'}, {0x67, u'\u2651'}, {0x68, u'\u2652'},
         {0x69, u'\u2653'}, {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'}, {0x6F, u'\u25A1'},
         {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u2B27'}, {0x74, u'\u29EB'}, {0x75, u'\u25C6'},
         {0x76, u'\u2756'}, {0x77, u'\u2B25'}, {0x78, u'\u2327'}, {0x7A, u'\u2318'}, {0x7B, u'\u2740'},
         {0x7C, u'\u273F'}, {0x7D, u'\u275D'}, {0x7E, u'\u275E'}, {0x80, u'\u24EA'}, {0x81, u'\u2460'},
         {0x82, u'\u2461'}, {0x83, u'\u2462'}, {0x84, u'\u2463'}, {0x85, u'\u2464'}, {0x86, u'\u2465'},
         {0x87, u'\u2466'}, {0x88, u'\u2467'}, {0x89, u'\u2468'}, {0x8A, u'\u2469'}, {0x8B, u'\u24FF'},
         {0x8C, u'\u2776'}, {0x8D, u'\u2777'}, {0x8E, u'\u2778'}, {0x8F, u'\u2779'}, {0x90, u'\u277A'},
         {0x91, u'\u277B'}, {0x92, u'\u277C'}, {0x93, u'\u277D'}, {0x94, u'\u277E'}, {0x95, u'\u277F'},
         {0x9E, u'\u00B7'}, {0x9F, u'\u2022'}, {0xA0, u'\u25AA'}, {0xA1, u'\u25CB'}, {0xA4, u'\u25C9'},
         {0xA5, u'\u25CE'}, {0xA7, u'\u25AA'}, {0xA8, u'\u25FB'}, {0xAA, u'\u2726'}, {0xAB, u'\u2605'},
         {0xAC, u'\u2736'}, {0xAD, u'\u2734'}, {0xAE, u'\u2739'}, {0xAF, u'\u2735'}, {0xB1, u'\u2316'},
         {0xB2, u'\u27E1'}, {0xB3, u'\u2311'}, {0xB5, u'\u272A'}, {0xB6, u'\u2730'}, {0xD5, u'\u232B'},
         {0xD6, u'\u2326'}, {0xD8, u'\u27A2'}, {0xE8, u'\u2794'}, {0xEF, u'\u21E6'}, {0xF0, u'\u21E8'},
         {0xF1, u'\u21E7'}, {0xF2, u'\u21E9'}, {0xF3, u'\u2B04'}, {0xF4, u'\u21F3'}, {0xF9, u'\u25AD'},
         {0xFA, u'\u25AB'}, {0xFB, u'\u2717'}, {0xFC, u'\u2713'}, {0xFD, u'\u2612'}, {0xFE, u'\u2611'}},
        false);
    return table;
}

// A family name programs ask for and the installed family that serves it. Codes is a function
// rather than a pointer, so a code table is built when it is first needed and the alias list
// itself needs no start-up work.
struct TAlias {
    const char* Name;
    const char* Target;
    const TCodeTable* (*Codes)();
};

const TCodeTable* NoCodes() { return nullptr; }
const TCodeTable* SymbolTable() { return &SymbolCodes(); }
const TCodeTable* WingdingsTable() { return &WingdingsCodes(); }

// Build adds an alias to the catalog only when its target is installed and no installed family has
// the alias's name. The order does not matter there, as each name occurs once.
const TAlias kAliases[] = {
    {"Arial", "Liberation Sans", NoCodes},
    {"Times New Roman", "Liberation Serif", NoCodes},
    {"Courier New", "Liberation Mono", NoCodes},
    {"Arial Unicode MS", "DejaVu Sans", NoCodes},
    {"Symbol", "OpenSymbol", SymbolTable},
    {"Wingdings", "OpenSymbol", WingdingsTable},
};

}  // namespace

// Goes by the alias list alone and does not touch the catalog, so it answers whether or not the
// font is installed. 0 means that the name is no symbol alias or the code has no character.
WideChar SymbolFontCodeToUnicode(const AnsiString& faceName, Byte code) {
    for (const TAlias& alias : kAliases) {
        if (CompareText(faceName, alias.Name) != 0) continue;
        const TCodeTable* table = alias.Codes();
        return table != nullptr ? (*table)[code] : WideChar(0);
    }
    return 0;
}

namespace {

// ---------------------------------------------------------------------------
// The installed families.

enum { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

// The kinds of face that stand in for one another's missing characters.
enum class TFaceKind { Serif, Sans, Mono };

// A face's kind by its tables: fixed pitch, or serifs by its PANOSE class.
TFaceKind KindOfFace(const TFaceInfo& info) {
    if (info.FixedPitch) return TFaceKind::Mono;
    // PANOSE family 2 is Latin text, and its serif styles 2 to 10 are the ones with serifs; higher
    // numbers are sans serif.
    if (info.PanoseFamily == 2 && info.PanoseSerif >= 2 && info.PanoseSerif <= 10) return TFaceKind::Serif;
    return TFaceKind::Sans;
}

// One face of the catalog: what its header tables say, read without
// FreeType; the face itself is opened when a font is first made from it.
class TFaceEntry {
public:
    TFaceEntry(const AnsiString& path, Integer index, const TFaceInfo& info)
        : path_(path), index_(index), info_(info) {}

    const TFaceInfo& Info() const { return info_; }

    // The opened face; null when FreeType refuses the file (asked once).
    const std::shared_ptr<TFace>& Face() {
        // The flag, not a null face_, tells whether opening was tried, so a file that was refused
        // is not opened again by this entry.
        if (!tried_) {
            tried_ = true;
            face_ = TFace::Open(path_, index_);
        }
        return face_;
    }

private:
    AnsiString path_;
    Integer index_ = 0;
    TFaceInfo info_;
    bool tried_ = false;
    std::shared_ptr<TFace> face_;
};

// A family as programs see it, real or alias. Build puts at least one face into Styles, and Any,
// IsSymbol and BuildFont depend on that. An alias is a copy of its target and shares the same face
// entries.
struct TFamily {
    AnsiString Name;
    // Indexed by kRegular to kBoldItalic; a style the family lacks is null.
    std::array<std::shared_ptr<TFaceEntry>, 4> Styles;
    const TCodeTable* Codes = nullptr;  // symbol alias
    std::vector<Byte> Charsets;
    // The same facts in two encodings, as LOGFONT and TEXTMETRIC use different pitch bits.
    Byte LogPitchAndFamily = 0;
    Byte TmPitchAndFamily = 0;

    const std::shared_ptr<TFaceEntry>& Any() const {
        for (const auto& face : Styles)
            if (face) return face;
        return Styles[0];
    }
    bool IsSymbol() const { return Codes != nullptr || Any()->Info().SymbolCmap; }
};

// The character sets a face claims, from its code page bits: a range of 0x5 has bits 0 and 2 and
// gives ANSI and Russian. The result is never empty, so BuildFont can take its front element.
std::vector<Byte> CharsetsOf(const TFaceInfo& info) {
    static const std::pair<int, Byte> bits[] = {
        {0, ANSI_CHARSET},     {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},  {3, GREEK_CHARSET},
        {4, TURKISH_CHARSET},  {5, HEBREW_CHARSET},     {6, ARABIC_CHARSET},   {7, BALTIC_CHARSET},
        {8, VIETNAMESE_CHARSET}, {16, THAI_CHARSET},    {17, SHIFTJIS_CHARSET}, {18, GB2312_CHARSET},
        {19, HANGUL_CHARSET},  {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET}, {29, MAC_CHARSET},
        {30, OEM_CHARSET},     {31, SYMBOL_CHARSET}};
    std::vector<Byte> sets;
    // A symbol map has no ordinary characters, so its code page bits are not consulted.
    if (info.SymbolCmap) return {SYMBOL_CHARSET};
    if (info.HasCodePageRange)
        for (auto [bit, set] : bits)
            if (info.CodePageRange1 & (1u << bit)) sets.push_back(set);
    if (sets.empty()) sets.push_back(ANSI_CHARSET);
    return sets;
}

void SetPitchAndFamily(TFamily& family) {
    const TFaceInfo& info = family.Any()->Info();
    Byte kind = FF_SWISS;
    // The order matters: a symbol font is decorative even when it is fixed pitch, and fixed pitch
    // comes before any PANOSE class.
    if (family.IsSymbol()) kind = FF_DECORATIVE;
    else if (info.FixedPitch) kind = FF_MODERN;
    else if (info.PanoseFamily == 3) kind = FF_SCRIPT;
    else if (info.PanoseFamily == 4 || info.PanoseFamily == 5) kind = FF_DECORATIVE;
    else if (info.PanoseFamily == 2 && info.PanoseSerif >= 2 && info.PanoseSerif <= 10) kind = FF_ROMAN;
    family.LogPitchAndFamily = Byte(kind | (info.FixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
    // In TEXTMETRIC the bit TMPF_FIXED_PITCH means the opposite of its name: it is set for
    // variable pitch.
    family.TmPitchAndFamily =
        Byte(kind | TMPF_VECTOR | TMPF_TRUETYPE | (info.FixedPitch ? 0 : TMPF_FIXED_PITCH));
}

// The one list of usable fonts in the process. It is built lazily: changes just clear built_, and
// the next question rebuilds it. Pointers to families stay valid until that rebuild, so callers
// use them at once and do not store them.
class TCatalog {
public:
    static TCatalog& Instance() {
        static TCatalog catalog;
        return catalog;
    }

    const std::vector<TFamily>& Families() {
        EnsureBuilt();
        return families_;
    }

    const TFamily* Find(std::string_view name) {
        EnsureBuilt();
        // The search needs families_ in CompareText order, which Build's map provides. The exact
        // test afterwards rejects the neighbour that lower_bound returns when the name is absent.
        auto it = std::lower_bound(families_.begin(), families_.end(), name,
                                   [](const TFamily& f, std::string_view n) { return CompareText(f.Name, n) < 0; });
        if (it != families_.end() && SameNameNoCase(it->Name, name)) return &*it;
        return nullptr;
    }

    std::vector<TInstalledFontFile> Files() {
        EnsureBuilt();
        return files_;
    }

    // Counts the faces that can be used and registers the file if there is at least one. Entry
    // keeps what it read, so the rebuild that follows does not read the file again. Adding a path
    // twice registers it twice.
    Integer AddPrivate(const AnsiString& path) {
        Integer faces = qrv::CountFontFileFaces(path);
        Integer usable = 0;
        for (Integer i = 0; i < faces; ++i)
            if (Entry(path, i)) ++usable;
        if (usable == 0) return 0;
        private_.push_back(path);
        built_ = false;
        return usable;
    }

    // Takes away one registration of exactly this path, so a file added twice stays until it is
    // removed twice. Fonts already made from it keep their face open through their shared pointer.
    bool RemovePrivate(const AnsiString& path) {
        auto it = std::find(private_.begin(), private_.end(), path);
        if (it == private_.end()) return false;
        private_.erase(it);
        built_ = false;
        return true;
    }

    // The family that stands in for a name that is not installed: the
    // first family of the catalog among the names fontconfig's
    // configuration substitutes for it, asked for with the names after it
    // (the stand-ins of the font's kind), so that a metric-compatible face
    // the configuration gives for the name comes before them. Null when
    // none is in the catalog. Answers are kept until the catalog is rebuilt.
    const TFamily* Match(const AnsiString& name, const std::vector<const char*>& after) {
        EnsureBuilt();
        if (config_ == nullptr || name.empty()) return nullptr;
        AnsiString key = name;
        for (const char* family : after) key += AnsiString(1, '\n') + family;
        const auto known = matches_.find(key);
        // Indexes are cached instead of pointers, with -1 for a search that found nothing.
        if (known != matches_.end()) return known->second < 0 ? nullptr : &families_[std::size_t(known->second)];
        Integer found = -1;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        for (const char* family : after) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        if (FcConfigSubstitute(config_, pattern, FcMatchPattern)) {
            FcChar8* family = nullptr;
            for (int i = 0; found < 0 && FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
                const std::string_view candidate(reinterpret_cast<const char*>(family));
                // Substitution leaves the requested name itself in the list, and that is the one
                // already known to be missing.
                if (SameNameNoCase(candidate, name)) continue;
                if (const TFamily* match = Find(candidate)) found = Integer(match - families_.data());
            }
        }
        // The candidate names belong to the pattern, so it is released only after the search.
        FcPatternDestroy(pattern);
        matches_[key] = found;
        return found < 0 ? nullptr : &families_[std::size_t(found)];
    }

    // The face that draws a character a font lacks: the first face, in
    // fontconfig's order of likeness to a font of the kind, weight and
    // slant, whose character map holds it. Symbol faces never stand in.
    // Null when no face has it. Answers are kept until the catalog is
    // rebuilt.
    std::shared_ptr<TFace> FaceForChar(TFaceKind kind, bool bold, bool italic, LongWord ch) {
        EnsureBuilt();
        // Numbers the twelve combinations of kind and style: bold italic Mono is 2 * 4 + 3 = 11.
        // The key below puts this number above the 32 bits of the character.
        const int list = int(kind) * 4 + (bold ? kBold : 0) + (italic ? kItalic : 0);
        const std::uint64_t key = (std::uint64_t(list) << 32) | ch;
        const auto known = borrowed_.find(key);
        if (known != borrowed_.end()) return known->second;
        std::shared_ptr<TFace> found;
        for (const TStandIn& standIn : StandIns(list, kind, bold, italic)) {
            // fontconfig's character set is asked first because it needs no open file. The glyph
            // test after it makes sure that the face, as FreeType opens it, really maps the
            // character.
            if (!FcCharSetHasChar(standIn.Chars, FcChar32(ch))) continue;
            const std::shared_ptr<TFace>& face = standIn.Entry->Face();
            if (face && face->Glyph(ch) != 0) {
                found = face;
                break;
            }
        }
        // A null answer is stored too, so a character that no face has is not searched for again.
        borrowed_[key] = found;
        return found;
    }

    // True when fontconfig's view of the installed fonts changed; the
    // catalog is then rebuilt on next use.
    bool CheckChanged() {
        // Before the first build there is no configuration to compare, hence nothing has changed.
        if (config_ == nullptr) return false;
        if (FcConfigUptoDate(config_)) return false;
        // Gives back the reference ListFiles took. With config_ null, the next ListFiles picks up
        // the new current configuration.
        FcConfigDestroy(config_);
        config_ = nullptr;
        // A fresh current configuration for everyone that uses it.
        FcInitReinitialize();
        // The caches are left as they are; Build clears them before anything reads them again.
        built_ = false;
        return true;
    }

private:
    void EnsureBuilt() {
        if (!built_) Build();
    }

    // The catalog entry of a face, kept across rebuilds so that a face once
    // opened stays open; null when the face's tables are not usable.
    std::shared_ptr<TFaceEntry> Entry(const AnsiString& path, Integer index) {
        auto key = std::make_pair(path, index);
        auto it = faces_.find(key);
        // Null is a valid stored answer: within one build, a bad file is read once.
        if (it != faces_.end()) return it->second;
        std::shared_ptr<TFaceEntry> entry;
        TFaceInfo info;
        if (qrv::ReadFontFileFaceInfo(path, index, info)) {
            if (info.Family.empty()) {
                // No Windows or Macintosh family name: the name FreeType
                // finds (which needs the face opened).
                std::shared_ptr<TFace> face = TFace::Open(path, index);
                // Just the facts are taken over; this face closes again here, and the entry opens
                // its own when a font needs it.
                if (face) info = face->Info();
            }
            if (!info.Family.empty()) entry = std::make_shared<TFaceEntry>(path, index, info);
        }
        faces_[key] = entry;
        return entry;
    }

    std::vector<std::pair<AnsiString, Integer>> ListFiles() {
        std::vector<std::pair<AnsiString, Integer>> list;
        // fontconfig's current configuration, which the toolkit's font
        // database uses as well: it is read once per process.
        if (config_ == nullptr) config_ = FcConfigReference(nullptr);
        if (config_ == nullptr) return list;
        // The empty pattern matches every font, and the object set limits the answer to the
        // properties read below.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_OUTLINE, FC_FONTFORMAT, nullptr);
        FcFontSet* set = FcFontList(config_, pattern, objects);
        if (set != nullptr) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0;
                FcBool outline = FcFalse;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline);
                // The high 16 bits of the index name an instance of a variable font; those are
                // left out, and the plain face numbers remain.
                if (!outline || index < 0 || (index >> 16) != 0) continue;
                // Only TrueType and OpenType files can be used: Type 1 and
                // the other formats are left unread.
                FcChar8* format = nullptr;
                // A font whose format is not reported is let through, as reading its tables
                // decides later.
                if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
                    const std::string_view name(reinterpret_cast<const char*>(format));
                    if (name != "TrueType" && name != "CFF") continue;
                }
                list.emplace_back(reinterpret_cast<const char*>(file), index);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        // Sorting makes the catalog independent of the order fontconfig reports: when two files
        // offer the same family and style, the first path wins in Build.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }

    // A face of the catalog that may stand in for characters, with the
    // characters fontconfig says it has.
    struct TStandIn {
        std::shared_ptr<TFaceEntry> Entry;
        // A counted reference owned by the list, released in its destructor.
        FcCharSet* Chars = nullptr;
    };
    // Lists are held through unique_ptr and not copied, since a copy would release the character
    // sets twice.
    struct TStandInList {
        std::vector<TStandIn> Faces;
        ~TStandInList() {
            for (TStandIn& face : Faces) FcCharSetDestroy(face.Chars);
        }
    };

    // The catalog's text faces in fontconfig's order for the kind, weight
    // and slant; sorted once per kind and style.
    const std::vector<TStandIn>& StandIns(int key, TFaceKind kind, bool bold, bool italic) {
        auto& list = standIns_[key];
        // An existing list is returned even if it is empty, so fontconfig sorts once per key.
        if (list) return list->Faces;
        list = std::make_unique<TStandInList>();
        if (config_ == nullptr) return list->Faces;
        FcPattern* pattern = FcPatternCreate();
        // Indexed by TFaceKind, so the order must match the enumeration.
        static const char* const generic[] = {"serif", "sans-serif", "monospace"};
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic[int(kind)]));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // fontconfig expects both substitutions, in this order, before a sort.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off, so faces that add no characters of their own stay in the
        // list and can still be chosen by likeness.
        FcFontSet* sorted = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
        if (sorted != nullptr) {
            for (int i = 0; i < sorted->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0;
                FcCharSet* chars = nullptr;
                if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
                    FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch)
                    continue;
                FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
                // Only faces the catalog accepted can stand in; the path and index must match an
                // entry exactly.
                const auto entry = faces_.find({AnsiString(reinterpret_cast<const char*>(file)), Integer(index)});
                if (entry == faces_.end() || !entry->second || entry->second->Info().SymbolCmap) continue;
                // The set belongs to the sorted fonts freed below, so a reference of its own is
                // taken.
                list->Faces.push_back({entry->second, FcCharSetCopy(chars)});
            }
            FcFontSetDestroy(sorted);
        }
        FcPatternDestroy(pattern);
        // Faces of the kind first, whatever names the configuration gives
        // the kinds.
        std::stable_partition(list->Faces.begin(), list->Faces.end(),
                              [kind](const TStandIn& face) { return KindOfFace(face.Entry->Info()) == kind; });
        return list->Faces;
    }

    // Rebuilds families and files from scratch in four steps: list the faces, file each under its
    // family and style, add the aliases, then derive character sets and pitch. Entries in faces_
    // are reused, so only new files, and those refused before, are read.
    void Build() {
        built_ = true;
        // These answers hold indexes into the old family list or faces chosen from it, so none may
        // outlive the rebuild.
        matches_.clear();
        standIns_.clear();
        borrowed_.clear();
        std::vector<std::pair<AnsiString, Integer>> list = ListFiles();
        // Private fonts after the installed ones, each face once (fonts
        // that printing handed to the toolkit are in fontconfig's list too).
        std::set<std::pair<AnsiString, Integer>> listed(list.begin(), list.end());
        for (const AnsiString& path : private_) {
            Integer faces = qrv::CountFontFileFaces(path);
            for (Integer i = 0; i < faces; ++i)
                if (listed.insert({path, i}).second) list.emplace_back(path, i);
        }
        // Comparing with CompareText joins names that differ only in case, and walking the map
        // later yields the order that Find searches by.
        std::map<AnsiString, TFamily, bool (*)(const AnsiString&, const AnsiString&)> byName(
            [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
        files_.clear();
        std::map<std::pair<AnsiString, Integer>, std::shared_ptr<TFaceEntry>> used;
        for (const auto& [path, index] : list) {
            std::shared_ptr<TFaceEntry> face = Entry(path, index);
            if (!face) continue;
            used[{path, index}] = face;
            files_.push_back({path, index});
            const TFaceInfo& info = face->Info();
            TFamily& family = byName[info.Family];
            // The first spelling met becomes the family's name.
            if (family.Name.empty()) family.Name = info.Family;
            int slot = (info.Bold ? kBold : 0) | (info.Italic ? kItalic : 0);
            // The first face keeps the slot. As installed files come before private ones, a
            // private face fills only styles the installed family lacks.
            if (!family.Styles[slot]) family.Styles[slot] = face;
        }
        // Faces no longer listed drop out here, as do the null entries, so a file that was refused
        // gets another chance at the next build.
        faces_ = std::move(used);
        for (const TAlias& alias : kAliases) {
            auto target = byName.find(alias.Target);
            // Tested after all files are filed, so a really installed family of that name goes
            // before the alias.
            if (target == byName.end() || byName.count(alias.Name) != 0) continue;
            TFamily family = target->second;
            family.Name = alias.Name;
            family.Codes = alias.Codes();
            byName[alias.Name] = family;
        }
        families_.clear();
        for (auto& [name, family] : byName) {
            const TFaceEntry& face = *family.Any();
            // An alias with a code table serves the symbol set alone, whatever its target font
            // covers.
            family.Charsets = family.Codes != nullptr ? std::vector<Byte>{SYMBOL_CHARSET} : CharsetsOf(face.Info());
            SetPitchAndFamily(family);
            families_.push_back(std::move(family));
        }
    }

    // A counted reference to fontconfig's configuration; null until the first build and after a
    // change was seen.
    FcConfig* config_ = nullptr;
    bool built_ = false;
    std::vector<AnsiString> private_;
    // By path and index. AddPrivate may put entries here before the next build.
    std::map<std::pair<AnsiString, Integer>, std::shared_ptr<TFaceEntry>> faces_;
    std::vector<TFamily> families_;
    std::vector<TInstalledFontFile> files_;
    // The key is the name asked for and the names after it.
    std::map<AnsiString, Integer> matches_;  // Match's answers: family index or -1
    std::map<int, std::unique_ptr<TStandInList>> standIns_;
    std::unordered_map<std::uint64_t, std::shared_ptr<TFace>> borrowed_;  // FaceForChar's answers
};

// ---------------------------------------------------------------------------
// Created fonts.

// A glyph of a font: of its own face (Face 0) or of its n-th stand-in face.
struct TGlyphRef {
    Byte Face = 0;
    Word Glyph = 0;
};

// A face that draws the characters a font's own face lacks, at the font's
// em size.
struct TStandInFace {
    std::shared_ptr<TFace> Face;
    std::int64_t XNum = 0, XDen = 1;  // pixels per design unit of this face
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
};

struct TFont {
    LOGFONT LogFont;
    AnsiString Face;                  // the name the font reports
    // Stays null while a font is built for its metrics alone, unless the average width has to be
    // measured.
    std::shared_ptr<TFace> Source;
    const TCodeTable* Codes = nullptr;
    Byte Charset = 0;
    Byte TmPitchAndFamily = 0;
    TFaceKind Kind = TFaceKind::Sans;
    bool Bold = false;
    bool Italic = false;
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
    // Pixels per design unit: vertical num / den, horizontal xnum / xden.
    std::int64_t Num = 0, Den = 1, XNum = 0, XDen = 1;
    TEXTMETRIC Metrics;
    std::array<char16_t, 256> ByteChars{};  // Unicode of each 8-bit code
    std::array<Integer, 256> ByteWidths{};
    // Together with ByteChars and ByteWidths the answer for each byte of 8-bit text, worked out
    // once in BuildFont.
    std::array<TGlyphRef, 256> ByteGlyphs{};
    // The stand-in faces used so far (at most 255), and the glyphs of the
    // characters the own face lacks, found once each.
    std::vector<TStandInFace> StandIns;
    std::unordered_map<LongWord, TGlyphRef> Borrowed;
    bool KerningRead = false;
    std::vector<KERNINGPAIR> Kerning;

    // With Num 16 and Den 2048, 1024 design units become 8 pixels.
    Integer Scale(std::int64_t v) const { return RoundDiv(v * Num, Den); }
    Integer ScaleX(std::int64_t v) const { return RoundDiv(v * XNum, XDen); }

    // The own face's glyph of a UTF-16 unit or code point.
    Word GlyphOf(LongWord code) const {
        if (Codes != nullptr) {
            // Symbol text may come as 0xF000 plus the code; both forms lead to the same entry of
            // the code table.
            if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
            if (code < 0x100) return (*Codes)[code] != 0 ? Source->Glyph((*Codes)[code]) : 0;
        }
        return Source->Glyph(code);
    }

    // The glyph that draws a UTF-16 unit or code point: the own face's, or
    // a stand-in's when the own face has none.
    TGlyphRef Find(LongWord code) {
        const Word own = GlyphOf(code);
        // A symbol-map face has no Unicode meaning for its codes, so no other face could draw the
        // same character; glyph 0 is kept.
        if (own != 0 || Source->Info().SymbolCmap) return {0, own};
        LongWord ch = code;
        if (Codes != nullptr) {
            if (ch >= 0xF000 && ch <= 0xF0FF) ch -= 0xF000;
            if (ch < 0x100) ch = (*Codes)[ch];
        }
        return Borrow(ch);
    }

    // A stand-in's glyph of a character the own face lacks ({0, 0} when
    // no face has it; control characters are not looked for).
    TGlyphRef Borrow(LongWord ch) {
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return {};
        // The empty entry goes in first, so any failure below is remembered as no glyph.
        const auto [at, added] = Borrowed.try_emplace(ch, TGlyphRef{});
        if (!added) return at->second;
        std::shared_ptr<TFace> face = TCatalog::Instance().FaceForChar(Kind, Bold, Italic, ch);
        if (!face) return {};
        std::size_t slot = 0;
        while (slot < StandIns.size() && StandIns[slot].Face != face) ++slot;
        if (slot == StandIns.size()) {
            // The face number is slot + 1 in a Byte, so slot 254 is the last that fits.
            if (slot >= 255) return {};
            TStandInFace standIn;
            standIn.Face = face;
            // The same em: the font's pixels per em over the face's units.
            standIn.XNum = XNum * Source->Info().UnitsPerEm;
            standIn.XDen = XDen * face->Info().UnitsPerEm;
            standIn.SyntheticBold = Bold && !face->Info().Bold;
            standIn.SyntheticItalic = Italic && !face->Info().Italic;
            StandIns.push_back(standIn);
        }
        // The reference from try_emplace is still good, since nothing was added to Borrowed in
        // between.
        at->second = {Byte(slot + 1), face->Glyph(ch)};
        return at->second;
    }

    TFace& FaceOf(const TGlyphRef& glyph) const {
        return glyph.Face == 0 ? *Source : *StandIns[glyph.Face - 1].Face;
    }
    // Values of a glyph must be scaled by its own face's units, not by those of the font's face.
    Integer ScaleX(const TGlyphRef& glyph, std::int64_t v) const {
        if (glyph.Face == 0) return ScaleX(v);
        const TStandInFace& standIn = StandIns[glyph.Face - 1];
        return RoundDiv(v * standIn.XNum, standIn.XDen);
    }
    Integer AdvanceOf(const TGlyphRef& glyph) const { return ScaleX(glyph, FaceOf(glyph).Advance(glyph.Glyph)); }
    Integer WidthOf(LongWord code) { return AdvanceOf(Find(code)); }
};

// All living fonts by handle. The table owns them, and DeleteFont destroys the entry.
struct TFontTable {
    std::map<HFONT, std::unique_ptr<TFont>> Fonts;
    LongWord Serial = 0;
};

TFontTable& Table() {
    static TFontTable table;
    return table;
}

// Font handles have bit 30 set and bit 31 clear, which lets IsFontHandle tell them from other
// numbers without a search.
constexpr HFONT kFontHandleBit = 0x40000000;

// Null for a number that is no font handle or whose font was deleted. The pointer is good until
// the font is deleted.
TFont* Lookup(HFONT font) {
    if (!IsFontHandle(font)) return nullptr;
    auto& fonts = Table().Fonts;
    auto it = fonts.find(font);
    return it == fonts.end() ? nullptr : it->second.get();
}

// A font that is not installed: fontconfig's match for its name and kind,
// which is a metric-compatible face where the configuration knows one,
// else the stand-in of its kind (Times New Roman for a roman face, Courier
// New for a modern or fixed-pitch one, Arial for the others).
const TFamily* FallbackFamily(const LOGFONT& lf) {
    TCatalog& catalog = TCatalog::Instance();
    // The high four bits are the family class, the low two the pitch. A roman class decides first,
    // so fixed pitch counts only for the other classes.
    Byte kind = lf.lfPitchAndFamily & 0xF0;
    const char* name = "Arial";
    const char* generic = "sans-serif";
    if (kind == FF_ROMAN) {
        name = "Times New Roman";
        generic = "serif";
    } else if (kind == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH) {
        name = "Courier New";
        generic = "monospace";
    }
    if (const TFamily* family = catalog.Match(lf.lfFaceName, {name, generic})) return family;
    if (const TFamily* family = catalog.Find(name)) return family;
    const auto& families = catalog.Families();
    // The last resort is the first family by name; null means that the catalog is empty.
    return families.empty() ? nullptr : &families.front();
}

// Fills the font's face, scale and metrics; with `byteTables` also the
// characters, glyphs and widths of the 8-bit codes, for which the face is
// opened (metrics alone come from the catalog). False when the face cannot
// be opened.
bool BuildFont(TFont& font, const TFamily& family, bool byteTables = true) {
    // The steps build on each other: choose the face, then the character set, then the scale, and
    // only then the metrics and byte tables that use them.
    const LOGFONT& lf = font.LogFont;
    // Weights from 600 up ask for the bold face; there is nothing between regular and bold.
    bool bold = lf.lfWeight >= 600;
    bool italic = lf.lfItalic != 0;
    int wanted = (bold ? kBold : 0) | (italic ? kItalic : 0);
    // The nearest face: the exact style, else one that lacks a part of it
    // (that part is then simulated).
    static const int order[4][4] = {{kRegular, kBold, kItalic, kBoldItalic},
                                    {kBold, kRegular, kBoldItalic, kItalic},
                                    {kItalic, kRegular, kBoldItalic, kBold},
                                    {kBoldItalic, kBold, kItalic, kRegular}};
    int got = wanted;
    // If bold italic is wanted and the family has regular and bold, bold is taken and the slant is
    // simulated.
    for (int slot : order[wanted]) {
        if (family.Styles[slot]) {
            got = slot;
            break;
        }
    }
    // Build gave every family at least one face and each row of the table lists all four slots, so
    // the chosen slot is filled.
    TFaceEntry& entry = *family.Styles[got];
    if (byteTables) {
        font.Source = entry.Face();
        if (!font.Source) return false;
    }
    // Only a missing part is simulated; a regular font drawn with a bold face, for want of
    // another, is not made lighter.
    font.SyntheticBold = bold && !(got & kBold);
    font.SyntheticItalic = italic && !(got & kItalic);
    font.Face = family.Name;
    font.Codes = family.Codes;
    font.TmPitchAndFamily = family.TmPitchAndFamily;
    font.Bold = bold;
    font.Italic = italic;
    const Byte kind = family.LogPitchAndFamily & 0xF0;
    font.Kind = kind == FF_ROMAN ? TFaceKind::Serif
                : kind == FF_MODERN || (family.LogPitchAndFamily & 3) == FIXED_PITCH ? TFaceKind::Mono
                                                                                    : TFaceKind::Sans;

    const TFaceInfo& info = entry.Info();
    bool symbol = family.IsSymbol();
    Integer set = lf.lfCharSet;
    int setCodePage = 0;
    // A symbol family reports the symbol set whatever set was asked for.
    if (symbol) {
        set = SYMBOL_CHARSET;
    } else if (std::find(family.Charsets.begin(), family.Charsets.end(), Byte(set)) == family.Charsets.end() &&
               (set == SYMBOL_CHARSET || !TranslateCharsetToCodePage(set, setCodePage))) {
        // A set the face does not list but which has a code page is kept:
        // the bytes of the text are in that code page, and the characters
        // the face lacks come from a stand-in face. Only a set without
        // characters of its own (DEFAULT_CHARSET, OEM, an unknown number,
        // the symbol set for a text face) becomes one of the face's sets.
        Integer preferred = GetDefaultCharset();
        bool hasDefault =
            std::find(family.Charsets.begin(), family.Charsets.end(), Byte(preferred)) != family.Charsets.end();
        set = hasDefault ? preferred : family.Charsets.front();
    }
    font.Charset = Byte(set);

    // A negative height is the em size, a positive one the cell height, and 0 means 16 pixels of
    // cell. For 2048 units per em and a cell of 2288, -20 scales by 20 / 2048 and 20 by 20 / 2288.
    Integer height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    if (height < 0) {
        font.Num = -std::int64_t(height);
        font.Den = info.UnitsPerEm;
    } else {
        font.Num = height;
        font.Den = info.WinAscent + info.WinDescent;
    }
    Integer width = lf.lfWidth < 0 ? -lf.lfWidth : lf.lfWidth;
    // A width asks for that average character width, so the horizontal scale is set apart from the
    // vertical one; without it both are equal.
    if (width > 0 && info.AvgCharWidth > 0) {
        font.XNum = width;
        font.XDen = info.AvgCharWidth;
    } else {
        font.XNum = font.Num;
        font.XDen = font.Den;
    }

    TEXTMETRIC& tm = font.Metrics;
    tm.tmAscent = font.Scale(info.WinAscent);
    tm.tmDescent = font.Scale(info.WinDescent);
    // Added from the rounded parts, so that ascent and descent always make up the height exactly.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.Scale(info.UnitsPerEm));
    // The line gap is reduced by what the Windows cell already has more than the hhea cell: a gap
    // of 67 with cells of 2300 and 2288 leaves 67 - 12 = 55 units.
    Integer gap = info.HheaLineGap -
                  ((info.WinAscent + info.WinDescent) - (info.HheaAscender - info.HheaDescender));
    tm.tmExternalLeading = font.Scale(std::max(0, gap));
    if (info.AvgCharWidth > 0) {
        tm.tmAveCharWidth = font.ScaleX(info.AvgCharWidth);
    } else {
        // No OS/2 average: the advance of 'x', which needs the face.
        if (!font.Source) font.Source = entry.Face();
        if (!font.Source) return false;
        // The scale and the code table set above are used here already.
        tm.tmAveCharWidth = font.ScaleX(font.Source->Advance(font.GlyphOf('x')));
    }
    tm.tmMaxCharWidth = font.ScaleX(info.AdvanceWidthMax);
    // A simulated bold reports FW_BOLD; otherwise the weight is the chosen face's own, not the one
    // asked for.
    tm.tmWeight = font.SyntheticBold ? FW_BOLD : info.WeightClass;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = italic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline != 0 ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut != 0 ? 1 : 0;
    tm.tmPitchAndFamily = family.TmPitchAndFamily;
    tm.tmCharSet = font.Charset;

    // Listing fonts ends here, so most catalog faces need no open file for it.
    if (!byteTables) return true;
    // The 8-bit codes: through the code table of a symbol alias, unchanged
    // for a symbol-map face, else through the code page of the set.
    int codePage = CharsetToCodePage(font.Charset);
    for (int b = 0; b < 256; ++b) {
        char16_t ch = 0;
        if (font.Codes != nullptr) {
            ch = (*font.Codes)[b];
        } else if (symbol) {
            ch = char16_t(b);
        } else {
            char byte = char(b);
            WideChar out = 0;
            // Each byte is converted alone; one that gives no character by itself keeps 0.
            if (MultiByteToWideChar(unsigned(codePage), 0, &byte, 1, &out, 1) == 1) ch = out;
        }
        font.ByteChars[b] = ch;
        // A code without a character in the alias table gets glyph 0 directly, instead of asking
        // the face for character 0.
        TGlyphRef glyph{0, font.Codes != nullptr && ch == 0 ? Word(0) : font.Source->Glyph(ch)};
        // When nothing can be borrowed the glyph is 0 of the own face, and its advance becomes the
        // width.
        if (glyph.Glyph == 0 && !info.SymbolCmap) glyph = font.Borrow(ch);
        font.ByteGlyphs[b] = glyph;
        font.ByteWidths[b] = font.AdvanceOf(glyph);
    }
    return true;
}

// Turns the face's glyph pairs into pairs of 8-bit codes, in pixels. Pairs with a glyph that no
// byte of the font's character set reaches are dropped.
void ReadKerning(TFont& font) {
    font.KerningRead = true;
    // Several codes may share one glyph, for instance a space and a no-break space, so a glyph
    // leads to a list of codes.
    std::map<Word, std::vector<Word>> codesOfGlyph;
    std::vector<Word> glyphs;
    for (int b = 0; b < 256; ++b) {
        if (font.ByteGlyphs[b].Face != 0) continue;  // kerning pairs are the own face's
        Word glyph = font.ByteGlyphs[b].Glyph;
        if (glyph == 0) continue;
        codesOfGlyph[glyph].push_back(Word(b));
        glyphs.push_back(glyph);
    }
    std::vector<TGlyphKernPair> pairs = font.Source->KernPairs();
    // The GPOS table is consulted only when the 'kern' table gave no pairs; the two are not added
    // together.
    if (pairs.empty())
        pairs = qrv::ReadGposKerning(font.Source->Table(qrv::MakeTableTag('G', 'P', 'O', 'S')), glyphs);
    for (const TGlyphKernPair& pair : pairs) {
        auto left = codesOfGlyph.find(pair.Left);
        auto right = codesOfGlyph.find(pair.Right);
        if (left == codesOfGlyph.end() || right == codesOfGlyph.end()) continue;
        Integer amount = font.ScaleX(pair.Value);
        // A glyph pair counts for each combination of codes: two codes on the left and one on the
        // right give two entries.
        for (Word a : left->second)
            for (Word b : right->second) font.Kerning.push_back({a, b, amount});
    }
    std::sort(font.Kerning.begin(), font.Kerning.end(), [](const KERNINGPAIR& x, const KERNINGPAIR& y) {
        return x.wFirst != y.wFirst ? x.wFirst < y.wFirst : x.wSecond < y.wSecond;
    });
}

// Reads one code point and leaves i on its last unit, so the caller's loop step moves past it. The
// units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is
// returned as it is.
LongWord CodeAt(const WideChar* text, Integer length, Integer& i) {
    LongWord code = text[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
    }
    return code;
}

// A callback and the number by which it can be removed.
struct TListener {
    Integer Id;
    std::function<void()> Call;
};

std::vector<TListener>& Listeners() {
    static std::vector<TListener> listeners;
    return listeners;
}

}  // namespace

Integer EnumFontFamiliesEx(const AnsiString& faceName, Integer charset, const TEnumFontProc& proc) {
    // The result when no family matches; otherwise it is what the last callback returned.
    Integer result = 1;
    // A copy: the callback may create fonts or change the private fonts.
    std::vector<TFamily> families = TCatalog::Instance().Families();
    for (const TFamily& family : families) {
        if (!faceName.empty() && !SameNameNoCase(faceName, family.Name)) continue;
        for (Byte set : family.Charsets) {
            // DEFAULT_CHARSET stands for all sets, so a family with three sets is reported three
            // times.
            if (charset != DEFAULT_CHARSET && set != charset) continue;
            TEnumFontRecord record;
            record.LogFont.lfHeight = 16;
            record.LogFont.lfWeight = FW_NORMAL;
            record.LogFont.lfCharSet = set;
            record.LogFont.lfPitchAndFamily = family.LogPitchAndFamily;
            record.LogFont.lfFaceName = family.Name;
            record.FullName = family.Name;
            record.Style = "Regular";
            record.FontType = TRUETYPE_FONTTYPE;
            // A throw-away font gives the metrics; the byte tables are left out. A face that
            // cannot be measured is skipped.
            TFont probe;
            probe.LogFont = record.LogFont;
            if (!BuildFont(probe, family, false)) continue;
            record.Metrics = probe.Metrics;
            result = proc(record);
            if (result == 0) return 0;
        }
    }
    return result;
}

HFONT CreateFontIndirect(const LOGFONT& logFont) {
    auto font = std::make_unique<TFont>();
    font->LogFont = logFont;
    // The name is cut to LF_FACESIZE - 1 bytes before the search, so a longer name is looked up in
    // its cut form.
    if (font->LogFont.lfFaceName.size() > std::size_t(LF_FACESIZE - 1))
        font->LogFont.lfFaceName.resize(LF_FACESIZE - 1);
    TCatalog& catalog = TCatalog::Instance();
    const TFamily* family = catalog.Find(font->LogFont.lfFaceName);
    if (family == nullptr) family = FallbackFamily(font->LogFont);
    if (family == nullptr) return 0;
    // A family in the catalog is known by its tables only; FreeType may still refuse the file, and
    // then the fallback gets one try.
    if (!BuildFont(*font, *family)) {
        // The file of the face went bad after the catalog was read.
        const TFamily* standIn = FallbackFamily(font->LogFont);
        if (standIn == nullptr || !BuildFont(*font, *standIn)) return 0;
    }
    TFontTable& table = Table();
    // The number moves on with each new font, so the handle of a deleted font does not come back
    // at once. After the 30 bits wrap round, numbers still in use are stepped over.
    table.Serial = (table.Serial + 1) & 0x3FFFFFFF;
    if (table.Serial == 0) table.Serial = 1;
    while (table.Fonts.count(kFontHandleBit | table.Serial) != 0) table.Serial = (table.Serial + 1) & 0x3FFFFFFF;
    HFONT handle = kFontHandleBit | table.Serial;
    table.Fonts[handle] = std::move(font);
    return handle;
}

// The handle is dead afterwards. A face shared with other fonts or the catalog stays open for
// them.
bool DeleteFont(HFONT font) { return IsFontHandle(font) && Table().Fonts.erase(font) != 0; }

bool IsFontHandle(HFONT font) { return (font & 0xC0000000) == kFontHandleBit; }

// Gives back the request as stored, with the name cut to length; GetFontFaceName tells the family
// that was really chosen.
bool GetFontLogFont(HFONT font, LOGFONT& logFont) {
    TFont* f = Lookup(font);
    if (f == nullptr) return false;
    logFont = f->LogFont;
    return true;
}

AnsiString GetFontFaceName(HFONT font) {
    TFont* f = Lookup(font);
    // For an alias this is the alias's name, such as Arial, and not that of the installed font
    // behind it.
    return f == nullptr ? AnsiString() : f->Face;
}

bool GetFontTextMetrics(HFONT font, TEXTMETRIC& metrics) {
    TFont* f = Lookup(font);
    if (f == nullptr) return false;
    metrics = f->Metrics;
    return true;
}

bool GetFontCharWidths(HFONT font, Cardinal first, Cardinal last, Integer* widths) {
    TFont* f = Lookup(font);
    if (f == nullptr || first > last || widths == nullptr) return false;
    // Codes below 256 are bytes in the font's character set, higher ones are Unicode. The caller's
    // array must hold last - first + 1 numbers.
    for (Cardinal c = first; c <= last; ++c) widths[c - first] = c < 256 ? f->ByteWidths[c] : f->WidthOf(c);
    return true;
}

bool GetFontCharWidthsW(HFONT font, Cardinal first, Cardinal last, Integer* widths) {
    TFont* f = Lookup(font);
    if (f == nullptr || first > last || widths == nullptr) return false;
    // Here every code is Unicode, so results from 0x80 up may differ from the 8-bit version.
    for (Cardinal c = first; c <= last; ++c) widths[c - first] = f->WidthOf(c);
    return true;
}

bool GetFontCharABCWidthW(HFONT font, WideChar ch, ABC& abc) {
    TFont* f = Lookup(font);
    if (f == nullptr) return false;
    const TGlyphRef glyph = f->Find(ch);
    Integer bearing = 0, ink = 0;
    f->FaceOf(glyph).InkExtent(glyph.Glyph, bearing, ink);
    Integer advance = f->AdvanceOf(glyph);
    abc.abcA = f->ScaleX(glyph, bearing);
    abc.abcB = Cardinal(std::max(0, f->ScaleX(glyph, ink)));
    // The last part is what remains, so the three add up to the advance despite rounding: an
    // advance of 9 with bearing 1 and ink 7 leaves 1. It is negative when the ink reaches past the
    // advance.
    abc.abcC = advance - abc.abcA - Integer(abc.abcB);
    return true;
}

Integer GetFontTextWidth(HFONT font, const char* text, Integer length) {
    TFont* f = Lookup(font);
    if (f == nullptr || text == nullptr) return 0;
    Integer width = 0;
    // Adds the rounded pixel widths, so the sum agrees with the advances GetFontGlyphs gives;
    // kerning is not included.
    for (Integer i = 0; i < length; ++i) width += f->ByteWidths[Byte(text[i])];
    return width;
}

Integer GetFontTextWidthW(HFONT font, const WideChar* text, Integer length) {
    TFont* f = Lookup(font);
    if (f == nullptr || text == nullptr) return 0;
    Integer width = 0;
    // CodeAt moves i over a surrogate pair, so the pair is measured once as one character.
    for (Integer i = 0; i < length; ++i) width += f->WidthOf(CodeAt(text, length, i));
    return width;
}

std::vector<KERNINGPAIR> GetFontKerningPairs(HFONT font) {
    TFont* f = Lookup(font);
    if (f == nullptr) return {};
    // Read on the first request and kept with the font, as an empty list may be the true answer.
    if (!f->KerningRead) ReadKerning(*f);
    return f->Kerning;
}

LongWord GetFontTableData(HFONT font, LongWord tag, LongWord offset, void* buffer, LongWord size) {
    TFont* f = Lookup(font);
    if (f == nullptr) return GDI_ERROR;
    TTableBytes bytes = f->Source->Table(tag);
    if (bytes.empty()) return GDI_ERROR;
    // Without a buffer the answer is the size of the whole table, whatever the offset.
    if (buffer == nullptr) return LongWord(bytes.size());
    if (offset >= bytes.size()) return GDI_ERROR;
    // At most the rest of the table is copied, so the return value may be smaller than the size
    // asked for.
    LongWord n = std::min<LongWord>(size, LongWord(bytes.size() - offset));
    std::copy_n(bytes.data() + offset, n, static_cast<std::uint8_t*>(buffer));
    return n;
}

bool GetFontGlyphSource(HFONT font, TFontGlyphSource& source, Integer face) {
    TFont* f = Lookup(font);
    if (f == nullptr || face < 0 || std::size_t(face) > f->StandIns.size()) return false;
    const TFaceInfo& info = f->Source->Info();
    const TFace& drawn = face == 0 ? *f->Source : *f->StandIns[std::size_t(face) - 1].Face;
    source.FilePath = drawn.Path();
    source.FaceIndex = drawn.Index();
    // Turns either kind of height into an em size: a cell of 20 pixels with 2048 units per em and
    // a cell of 2288 units gives 20 * 2048 / 2288, about 17.9.
    source.PixelsPerEm = double(f->Num) * info.UnitsPerEm / double(f->Den);
    // Horizontal scale over vertical scale, 1 when no width was asked for. Num is not 0, since
    // BuildFont replaces a height of 0.
    source.HorizontalScale = double(f->XNum) * double(f->Den) / (double(f->XDen) * double(f->Num));
    source.SyntheticBold = face == 0 ? f->SyntheticBold : f->StandIns[std::size_t(face) - 1].SyntheticBold;
    source.SyntheticItalic = face == 0 ? f->SyntheticItalic : f->StandIns[std::size_t(face) - 1].SyntheticItalic;
    source.Underline = f->LogFont.lfUnderline != 0;
    source.StrikeOut = f->LogFont.lfStrikeOut != 0;
    source.Ascent = f->Metrics.tmAscent;
    // The font counts upwards from the baseline, the result counts downwards, hence the sign. The
    // lower limit of 1 keeps the line visible and off the baseline in small sizes.
    source.UnderlinePosition = std::max(1, -f->Scale(info.UnderlinePosition));
    source.UnderlineThickness = std::max(1, f->Scale(info.UnderlineThickness));
    source.StrikeoutPosition = f->Scale(info.StrikeoutPosition);
    source.StrikeoutThickness = std::max(1, f->Scale(info.StrikeoutSize));
    return true;
}

bool GetFontGlyphs(HFONT font, const char* text, Integer length, Word* glyphs, Integer* advances, Byte* faces) {
    TFont* f = Lookup(font);
    if (f == nullptr || text == nullptr) return false;
    for (Integer i = 0; i < length; ++i) {
        Byte b = Byte(text[i]);
        // Each of the three output arrays may be null when the caller does not need it.
        if (glyphs != nullptr) glyphs[i] = f->ByteGlyphs[b].Glyph;
        if (faces != nullptr) faces[i] = f->ByteGlyphs[b].Face;
        if (advances != nullptr) advances[i] = f->ByteWidths[b];
    }
    return true;
}

bool GetFontGlyphsW(HFONT font, const WideChar* text, Integer length, Word* glyphs, Integer* advances,
                    Byte* faces) {
    TFont* f = Lookup(font);
    if (f == nullptr || text == nullptr) return false;
    for (Integer i = 0; i < length; ++i) {
        Integer at = i;
        const TGlyphRef glyph = f->Find(CodeAt(text, length, i));
        if (glyphs != nullptr) glyphs[at] = glyph.Glyph;
        if (faces != nullptr) faces[at] = glyph.Face;
        if (advances != nullptr) advances[at] = f->AdvanceOf(glyph);
        // The second unit of a surrogate pair gets zeros, so the arrays keep one entry per UTF-16
        // unit and the advances still add up to the text's width.
        if (i != at) {
            if (glyphs != nullptr) glyphs[i] = 0;
            if (faces != nullptr) faces[i] = 0;
            if (advances != nullptr) advances[i] = 0;
        }
    }
    return true;
}

std::vector<TInstalledFontFile> GetInstalledFontFiles() { return TCatalog::Instance().Files(); }

Integer AddFontResourceEx(const AnsiString& path, LongWord flags) {
    // Returns the number of usable faces, 0 when the file has none. Existing fonts stay as they
    // are, and listeners hear of it only if the caller uses BroadcastFontChange.
    return TCatalog::Instance().AddPrivate(path);
}

bool RemoveFontResourceEx(const AnsiString& path, LongWord flags) {
    return TCatalog::Instance().RemovePrivate(path);
}

Integer AddFontChangeListener(std::function<void()> listener) {
    // Numbers start at 1 and are not reused, so an old number cannot remove a later listener.
    static Integer next = 0;
    Listeners().push_back({++next, std::move(listener)});
    return next;
}

void RemoveFontChangeListener(Integer id) {
    auto& listeners = Listeners();
    // A number that is not registered changes nothing.
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [id](const TListener& l) { return l.Id == id; }),
                    listeners.end());
}

void BroadcastFontChange() {
    // Works on a copy, so a listener may add or remove listeners while it runs; one removed during
    // the round is still called in it.
    std::vector<TListener> listeners = Listeners();
    for (const TListener& listener : listeners) listener.Call();
}

bool CheckFontsChanged() {
    // The catalog is already marked for rebuilding when the listeners run, so their first question
    // sees the new fonts.
    if (!TCatalog::Instance().CheckChanged()) return false;
    BroadcastFontChange();
    return true;
}
