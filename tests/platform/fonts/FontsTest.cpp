// The font layer measured against figures worked out by hand from the test
// fonts' own tables (Liberation Serif Regular: 2048 units per em, Windows
// ascent 1825, descent 443, hhea line gap 87, xAvgCharWidth 1124; advances
// A 1479, V 1479, a 909, W 1933, space 512; kern A-V -264).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "platform/fonts/FontTables.h"
#include "platform/fonts/Fonts.h"
#include "platform/fonts/InfoContext.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"

namespace {

HFONT MakeFont(const char* face, Integer height, Integer weight = FW_NORMAL, Byte italic = 0,
               Byte charset = DEFAULT_CHARSET) {
    // Fields not set here keep the defaults of LOGFONT. A negative height asks for that many
    // pixels per em, a positive one for the height of the cell, ascent plus descent.
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = charset;
    lf.lfFaceName = face;
    return CreateFontIndirect(lf);
}

// A font that is deleted again at the end of the scope.
struct TScopedFont {
    // The object owns the handle, so the test must not delete it as well. An assertion that leaves
    // the test early still runs the destructor.
    explicit TScopedFont(HFONT f) : Font(f) {}
    ~TScopedFont() { DeleteFont(Font); }
    HFONT Font;
};

TEST(Fonts, MetricsFollowTheWindowsRulesFromTheTables) {
    struct Case {
        const char* Face;
        Integer Height;
        Integer Ascent, Descent, ExternalLeading, AveCharWidth;
    };
    // ascent = round(1825 x ppem / 2048), descent = round(443 x ppem / 2048),
    // external leading = round(max(0, 87 - (2268 - 2268)) x ppem / 2048),
    // positive heights are cell heights: ppem = 17 x 2048 / 2268.
    const Case cases[] = {
        {"Times New Roman", -16, 14, 3, 1, 9},
        {"Liberation Serif", -16, 14, 3, 1, 9},
        {"Times New Roman", -100, 89, 22, 4, 55},
        {"Times New Roman", 17, 14, 3, 1, 8},
    };
    // At 16 pixels per em the ascent is 14.26, the descent 3.46, the leading 0.68 and the average
    // width 8.78, rounded to 14, 3, 1 and 9. A cell height of 17 gives 15.35 pixels per em, and
    // the average width of 8.42 then rounds to 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Face) + " " + std::to_string(c.Height));
        TScopedFont font(MakeFont(c.Face, c.Height));
        TEXTMETRIC tm;
        ASSERT_TRUE(GetFontTextMetrics(font.Font, tm));
        EXPECT_EQ(tm.tmAscent, c.Ascent);
        EXPECT_EQ(tm.tmDescent, c.Descent);
        // The height is the sum of the two rounded parts, not a rounded sum of its own.
        EXPECT_EQ(tm.tmHeight, c.Ascent + c.Descent);
        EXPECT_EQ(tm.tmExternalLeading, c.ExternalLeading);
        EXPECT_EQ(tm.tmAveCharWidth, c.AveCharWidth);
        EXPECT_EQ(tm.tmOverhang, 0);
        EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
        // The upper four bits hold the family and the lower ones are flags, so the two are tested
        // apart.
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_ROMAN);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_VECTOR);
        // The font answers with the name it was asked for, so the alias stays "Times New Roman"
        // though its figures are those of Liberation Serif.
        EXPECT_EQ(GetFontFaceName(font.Font), c.Face);
    }
}

TEST(Fonts, AdvancesAreRoundedDesignAdvances) {
    TInfoContext ic;
    TScopedFont font(MakeFont("Times New Roman", -16));
    ic.SelectFont(font.Font);
    // Both ends of the range are included, so codes 0 to 255 need 256 places.
    Integer widths[256];
    ASSERT_TRUE(ic.GetCharWidth32(0, 255, widths));
    EXPECT_EQ(widths['A'], 12);  // 1479 x 16 / 2048 = 11.55
    EXPECT_EQ(widths['a'], 7);   // 909 x 16 / 2048 = 7.10
    EXPECT_EQ(widths['W'], 15);  // 1933 x 16 / 2048 = 15.10
    EXPECT_EQ(widths[' '], 4);
    Integer cx = 0, cy = 0;
    // The extent is the sum of the rounded advances, 12 + 7 + 15 + 4 = 38. Scaling the sum of the
    // design advances instead would give 4833 x 16 / 2048 = 37.76, which agrees here but need not
    // for longer text.
    ASSERT_TRUE(ic.GetTextExtentPoint32("AaW ", cx, cy));
    EXPECT_EQ(cx, 12 + 7 + 15 + 4);
    // The vertical extent is the cell height, ascent 14 plus descent 3, whatever letters are
    // measured.
    EXPECT_EQ(cy, 17);
    ASSERT_TRUE(ic.GetTextExtentPoint32W(u"AaW ", cx, cy));
    EXPECT_EQ(cx, 38);

    TScopedFont big(MakeFont("Times New Roman", -100));
    // Selecting the second font replaces the first in the context, so the calls below measure at
    // 100 pixels per em.
    ic.SelectFont(big.Font);
    Integer w = 0;
    ASSERT_TRUE(ic.GetCharWidth32W('W', 'W', &w));
    EXPECT_EQ(w, 94);  // 1933 x 100 / 2048 = 94.38
    ABC abc;
    ASSERT_TRUE(ic.GetCharABCWidthsW(u'W', abc));
    // The space before the glyph, its black width and the space after it add up to the advance.
    // The outer two can be negative, while abcB is unsigned and is converted before adding.
    EXPECT_EQ(abc.abcA + Integer(abc.abcB) + abc.abcC, 94);
}

TEST(Fonts, EightBitCodesGoThroughTheCodePageOfTheCharacterSet) {
    // 0xC0 is U+00C0 in 1252 and U+0410 (Cyrillic A) in 1251; 0x80 is the
    // euro sign in 1252. The widths must be those of the Unicode glyphs.
    TScopedFont western(MakeFont("Times New Roman", -100, FW_NORMAL, 0, ANSI_CHARSET));
    // Both fonts use the same face and size, so a difference between them comes from the character
    // set alone.
    TScopedFont cyrillic(MakeFont("Times New Roman", -100, FW_NORMAL, 0, RUSSIAN_CHARSET));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetFontTextMetrics(cyrillic.Font, tm));
    EXPECT_EQ(tm.tmCharSet, RUSSIAN_CHARSET);
    Integer w8 = 0, wide = 0;
    // An 8-bit code and its Unicode value are measured in the same font. Equal widths show that
    // the byte went through the font's own code page.
    GetFontCharWidths(cyrillic.Font, 0xC0, 0xC0, &w8);
    GetFontCharWidthsW(cyrillic.Font, 0x0410, 0x0410, &wide);
    EXPECT_EQ(w8, wide);
    // w8 now holds the width of the euro sign, and the glyph test below compares against it, so
    // this call has to stay ahead of that one.
    GetFontCharWidths(western.Font, 0x80, 0x80, &w8);
    GetFontCharWidthsW(western.Font, 0x20AC, 0x20AC, &wide);
    EXPECT_EQ(w8, wide);
    Word glyphs[2];
    Integer advances[2];
    // The literal is split because a hex escape takes in every hex digit that follows: written as
    // one, "\x80A" would be a single escape.
    ASSERT_TRUE(GetFontGlyphs(western.Font, "\x80" "A", 2, glyphs, advances));
    EXPECT_NE(glyphs[0], 0);
    EXPECT_EQ(advances[0], w8);
    // The advance of A at 100 pixels per em: 1479 x 100 / 2048 = 72.2.
    EXPECT_EQ(advances[1], 72);
}

TEST(Fonts, KerningOfAVInLiberationSerifAt12Points) {
    for (Integer dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        TInfoContext ic(dpi, dpi);
        // 12 pt: 16 pixels per em at 96 dpi, 100 at 600 dpi.
        TScopedFont font(MakeFont("Liberation Serif", -(12 * dpi / 72)));
        ic.SelectFont(font.Font);
        // Without a buffer the call returns the number of pairs, which sizes the vector for the
        // second call.
        Cardinal count = ic.GetKerningPairs(0, nullptr);
        ASSERT_GT(count, 0u);
        std::vector<KERNINGPAIR> pairs(count);
        ASSERT_EQ(ic.GetKerningPairs(count, pairs.data()), count);
        Integer av = 0;
        bool found = false;
        // The pairs must rise strictly by first and then second character. That rules out
        // duplicates as well as disorder, since an equal neighbour fails both comparisons.
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0) {
                const KERNINGPAIR& p = pairs[i - 1];
                EXPECT_TRUE(p.wFirst < pairs[i].wFirst ||
                            (p.wFirst == pairs[i].wFirst && p.wSecond < pairs[i].wSecond));
            }
            // The pairs are reported in the 8-bit codes of the character set, not as Unicode
            // values or glyph numbers.
            EXPECT_LT(pairs[i].wFirst, 256);
            if (pairs[i].wFirst == 'A' && pairs[i].wSecond == 'V') {
                av = pairs[i].iKernAmount;
                found = true;
            }
        }
        // Checked apart from the amount, so that a missing pair is not mistaken for one with no
        // kerning.
        ASSERT_TRUE(found);
        // -264 x 16 / 2048 = -2.06; -264 x 100 / 2048 = -12.89.
        EXPECT_EQ(av, dpi == 96 ? -2 : -13);
    }
}

TEST(Fonts, GposPairsAgreeWithTheKernTable) {
    TScopedFont font(MakeFont("Liberation Serif", -16));
    // Asks for the size first and then fetches the table. A missing table gives GDI_ERROR as its
    // size and becomes an empty vector here, so the parsers are handed no data instead of a huge
    // length.
    auto table = [&](char a, char b, char c, char d) {
        LongWord tag = qrv::MakeTableTag(a, b, c, d);
        LongWord size = GetFontTableData(font.Font, tag, 0, nullptr, 0);
        qrv::TTableBytes bytes(size == GDI_ERROR ? 0 : size);
        if (!bytes.empty()) GetFontTableData(font.Font, tag, 0, bytes.data(), size);
        return bytes;
    };
    // Both tables name their pairs by glyph number, so the letters are translated first.
    Word glyphs[2];
    GetFontGlyphs(font.Font, "AV", 2, glyphs, nullptr);
    auto gpos = qrv::ReadGposKerning(table('G', 'P', 'O', 'S'), {glyphs[0], glyphs[1]});
    auto kern = qrv::ReadKernTable(table('k', 'e', 'r', 'n'));
    // A pair that isn't found leaves zero. Two misses would agree with each other, which is why
    // the kern value is also compared with the known figure below.
    Integer fromGpos = 0, fromKern = 0;
    for (const auto& p : gpos)
        if (p.Left == glyphs[0] && p.Right == glyphs[1]) fromGpos = p.Value;
    for (const auto& p : kern)
        if (p.Left == glyphs[0] && p.Right == glyphs[1]) fromKern = p.Value;
    // The tables give design units, not pixels: the same pair is -2 pixels at 16 pixels per em.
    EXPECT_EQ(fromKern, -264);
    EXPECT_EQ(fromGpos, fromKern);
}

TEST(Fonts, EnumerationListsAliasesAndRealNamesPerCharacterSet) {
    std::map<AnsiString, std::vector<Integer>> sets;
    std::map<AnsiString, LongWord> types;
    // An empty name with DEFAULT_CHARSET lists the families in the character sets they support.
    // The callback runs once for each combination, so the sets are collected by name. Returning 1
    // asks for the next record.
    EnumFontFamiliesEx("", DEFAULT_CHARSET, [&](const TEnumFontRecord& r) {
        sets[r.LogFont.lfFaceName].push_back(r.LogFont.lfCharSet);
        types[r.LogFont.lfFaceName] = r.FontType;
        EXPECT_TRUE(r.Metrics.tmPitchAndFamily & TMPF_VECTOR);
        return 1;
    });
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Arial Unicode MS", "Symbol",
                             "Wingdings", "Liberation Sans", "Liberation Serif", "Liberation Mono",
                             "DejaVu Sans", "OpenSymbol"})
        EXPECT_EQ(sets.count(name), 1u) << name;
    // On Windows a leading @ marks the variant for vertical writing, which must not be listed.
    // Turning the list into a set drops repeats, so equal sizes mean that no character set was
    // reported twice for a family.
    for (const auto& [name, list] : sets) {
        EXPECT_NE(name[0], '@');
        EXPECT_EQ(std::set<Integer>(list.begin(), list.end()).size(), list.size()) << name;
        EXPECT_EQ(types[name], TRUETYPE_FONTTYPE);
    }
    // The symbol alias appears under its own character set and no other.
    EXPECT_EQ(sets["Symbol"], std::vector<Integer>{SYMBOL_CHARSET});
    // An alias lists the same sets, in the same order, as the face behind it.
    EXPECT_EQ(sets["Times New Roman"], sets["Liberation Serif"]);
    // Liberation Serif's code-page bits 0x600001BF.
    EXPECT_EQ(sets["Liberation Serif"],
              (std::vector<Integer>{ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET,
                                    TURKISH_CHARSET, HEBREW_CHARSET, BALTIC_CHARSET, VIETNAMESE_CHARSET,
                                    MAC_CHARSET, OEM_CHARSET}));

    Integer calls = 0;
    // The callback returns 1 for the first record and 0 for the second. Zero stops the enumeration
    // and is also what the function hands back, so exactly two calls are expected.
    EXPECT_EQ(EnumFontFamiliesEx("", RUSSIAN_CHARSET, [&](const TEnumFontRecord& r) {
        EXPECT_EQ(r.LogFont.lfCharSet, RUSSIAN_CHARSET);
        return ++calls < 2 ? 1 : 0;
    }), 0);
    EXPECT_EQ(calls, 2);
}

// The catalog is read from the faces' header tables: a face's file is
// opened (FreeType maps it) only when a font is made from it.
TEST(Fonts, AFaceIsOpenedOnlyWhenAFontIsMadeFromIt) {
    const std::string file = "/usr/share/fonts/truetype/crosextra/Caladea-BoldItalic.ttf";
    // Linux lists the files mapped into the process in /proc/self/maps, so a line with the font's
    // path shows that the file is open in memory. The path is fixed, so the test needs this font
    // installed in that place.
    auto mapped = [&] {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(file) != std::string::npos) return true;
        return false;
    };
    // The enumeration comes first, so the catalog is known to have been filled before the file is
    // looked for among the mappings.
    std::set<AnsiString> names;
    EnumFontFamiliesEx("", DEFAULT_CHARSET, [&](const TEnumFontRecord& r) {
        names.insert(r.LogFont.lfFaceName);
        return 1;
    });
    ASSERT_EQ(names.count("Caladea"), 1u);
    // Holds while no earlier code in the same process has left this face mapped, so a test that
    // opens it should not run before this one in the same process.
    EXPECT_FALSE(mapped());
    // Bold and italic are both asked for because the file looked for is the bold italic one;
    // another style would open a different file.
    TScopedFont font(MakeFont("Caladea", -16, FW_BOLD, 1));
    EXPECT_EQ(GetFontFaceName(font.Font), "Caladea");
    EXPECT_TRUE(mapped());
}

// What the catalog reads from each installed face with plain file reads is
// what the same tables say when FreeType has opened the face.
TEST(Fonts, TheCatalogReadsTheFactsTheOpenedFaceHolds) {
    // Naming the values lets a failed comparison show which fact differs. The 64-bit type takes
    // signed and unsigned fields alike without changing their values.
    auto facts = [](const qrv::TFaceInfo& i) {
        return std::vector<std::pair<std::string, std::int64_t>>{
            {"Bold", i.Bold}, {"Italic", i.Italic}, {"WeightClass", i.WeightClass},
            {"UnitsPerEm", i.UnitsPerEm}, {"WinAscent", i.WinAscent}, {"WinDescent", i.WinDescent},
            {"HheaAscender", i.HheaAscender}, {"HheaDescender", i.HheaDescender},
            {"HheaLineGap", i.HheaLineGap}, {"AdvanceWidthMax", i.AdvanceWidthMax},
            {"AvgCharWidth", i.AvgCharWidth}, {"CodePageRange1", i.CodePageRange1},
            {"HasCodePageRange", i.HasCodePageRange}, {"SymbolCmap", i.SymbolCmap},
            {"FixedPitch", i.FixedPitch}, {"PanoseFamily", i.PanoseFamily}, {"PanoseSerif", i.PanoseSerif},
            {"UnderlinePosition", i.UnderlinePosition}, {"UnderlineThickness", i.UnderlineThickness},
            {"StrikeoutPosition", i.StrikeoutPosition}, {"StrikeoutSize", i.StrikeoutSize}};
    };
    // The names are collected first and the fonts made afterwards, so no font is created from
    // inside the enumeration's callback.
    std::set<AnsiString> families;
    EnumFontFamiliesEx("", DEFAULT_CHARSET, [&](const TEnumFontRecord& r) {
        families.insert(r.LogFont.lfFaceName);
        return 1;
    });
    std::set<std::pair<AnsiString, Integer>> checked;
    for (const AnsiString& family : families) {
        // The two bits of style are bold and italic: 0 is regular, 1 bold, 2 italic and 3 both.
        for (Integer style = 0; style < 4; ++style) {
            TScopedFont font(MakeFont(family.c_str(), -16, style & 1 ? FW_BOLD : FW_NORMAL, Byte(style >> 1)));
            TFontGlyphSource source;
            ASSERT_TRUE(GetFontGlyphSource(font.Font, source)) << family;
            // Aliases and missing styles lead to the same face more than once, and it is compared
            // the first time. The index is part of the key because one collection file holds
            // several faces.
            if (!checked.insert({source.FilePath, source.FaceIndex}).second) continue;
            SCOPED_TRACE(source.FilePath);
            auto table = [&](char a, char b, char c, char d) {
                const LongWord tag = qrv::MakeTableTag(a, b, c, d);
                qrv::TTableBytes bytes;
                const LongWord size = GetFontTableData(font.Font, tag, 0, nullptr, 0);
                // A table the face doesn't have is passed on as empty bytes, which ReadFaceInfo
                // accepts for the optional ones.
                if (size == GDI_ERROR) return bytes;
                bytes.resize(size);
                GetFontTableData(font.Font, tag, 0, bytes.data(), size);
                return bytes;
            };
            qrv::TFaceInfo opened;
            // One side parses tables fetched through the font handle, the other reads them from
            // the file by path and index. Both fill the same structure, so differences in the
            // reading show up as different facts.
            ASSERT_TRUE(qrv::ReadFaceInfo(table('h', 'e', 'a', 'd'), table('h', 'h', 'e', 'a'),
                                          table('O', 'S', '/', '2'), table('p', 'o', 's', 't'),
                                          table('n', 'a', 'm', 'e'), table('c', 'm', 'a', 'p'), opened));
            qrv::TFaceInfo read;
            ASSERT_TRUE(qrv::ReadFontFileFaceInfo(source.FilePath, source.FaceIndex, read));
            EXPECT_EQ(read.Family, opened.Family);
            EXPECT_EQ(facts(read), facts(opened));
        }
    }
    // Equal counts show that the loop reached as many distinct faces as are installed. A face that
    // no family name and style leads to would leave the first number smaller.
    EXPECT_EQ(checked.size(), GetInstalledFontFiles().size());
}

TEST(Fonts, UnknownFacesAndStylesResolveToInstalledFaces) {
    struct Case {
        const char* Asked;
        Byte PitchAndFamily;
        Integer Weight;
        Byte Italic;
        const char* Face;
        const char* File;  // empty: not checked
        bool SyntheticBold;
    };
    // The rows go from unknown names, where the pitch and family bits decide, through names in
    // another letter case and missing styles, to names with a metric-compatible replacement.
    const Case cases[] = {
        {"No Such Font", 0, FW_NORMAL, 0, "Arial", "LiberationSans-Regular.ttf", false},
        {"No Such Font", FF_ROMAN, FW_NORMAL, 0, "Times New Roman", "LiberationSerif-Regular.ttf", false},
        {"", FIXED_PITCH | FF_MODERN, FW_NORMAL, 0, "Courier New", "LiberationMono-Regular.ttf", false},
        {"arial", 0, FW_BOLD, 0, "Arial", "LiberationSans-Bold.ttf", false},
        {"Times New Roman", 0, FW_BOLD, 1, "Times New Roman", "LiberationSerif-BoldItalic.ttf", false},
        {"OpenSymbol", 0, FW_BOLD, 0, "OpenSymbol", "opens___.ttf", true},
        {"DejaVu Serif", 0, FW_NORMAL, 1, "DejaVu Serif", "DejaVuSerif.ttf", false},
        // fontconfig's metric-compatible faces, whatever kind is asked for.
        {"Cambria", FF_ROMAN | VARIABLE_PITCH, FW_NORMAL, 0, "Caladea", "Caladea-Regular.ttf", false},
        {"cambria", 0, FW_BOLD, 0, "Caladea", "Caladea-Bold.ttf", false},
        {"Calibri", FF_SWISS, FW_NORMAL, 1, "Carlito", "Carlito-Italic.ttf", false},
        // Else the stand-in of the kind: a roman face stays a serif, a
        // fixed-pitch one monospaced.
        {"Garamond", FF_ROMAN | VARIABLE_PITCH, FW_NORMAL, 0, "Times New Roman", "LiberationSerif-Regular.ttf", false},
        {"Consolas", FF_MODERN | FIXED_PITCH, FW_NORMAL, 0, "Courier New", "LiberationMono-Regular.ttf", false},
        {"Consolas", FIXED_PITCH, FW_BOLD, 0, "Courier New", "LiberationMono-Bold.ttf", false},
        {"Segoe UI", FF_SWISS | VARIABLE_PITCH, FW_NORMAL, 0, "Arial", "LiberationSans-Regular.ttf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Asked);
        LOGFONT lf;
        lf.lfHeight = -16;
        lf.lfWeight = c.Weight;
        lf.lfItalic = c.Italic;
        lf.lfPitchAndFamily = c.PitchAndFamily;
        lf.lfFaceName = c.Asked;
        TScopedFont font(CreateFontIndirect(lf));
        // An unknown name still gives a usable font; the face it resolved to is what the checks
        // below look at.
        ASSERT_TRUE(IsFontHandle(font.Font));
        // The name is that of the face chosen, in its own spelling: "arial" comes back as "Arial"
        // and "Cambria" as "Caladea".
        EXPECT_EQ(GetFontFaceName(font.Font), c.Face);
        TFontGlyphSource source;
        ASSERT_TRUE(GetFontGlyphSource(font.Font, source));
        EXPECT_EQ(std::filesystem::path(source.FilePath).filename(), c.File);
        // Set where bold was asked for but the chosen file is a regular one, as with OpenSymbol.
        // Where a bold file exists, it is used and the flag stays clear.
        EXPECT_EQ(source.SyntheticBold, c.SyntheticBold);
        EXPECT_DOUBLE_EQ(source.PixelsPerEm, 16.0);
    }
}

// Caladea (standing in for Cambria) has neither Greek nor Cyrillic: a font
// of it in those character sets keeps the set, reads its bytes in the
// set's code page, and draws and measures the letters with a serif face
// that has them, at the same em, in the weight asked for. Letters the face
// has stay its own; a character no face has gets no glyph.
TEST(Fonts, CharactersAFaceLacksComeFromAStandInFaceOfItsKind) {
    struct Case {
        Byte Charset;
        const char* Bytes;    // in the set's code page
        const char16_t* Wide; // the same characters
        Integer Weight;
    };
    const Case cases[] = {
        {GREEK_CHARSET, "\xe1\xe2\xe3", u"αβγ", FW_NORMAL},
        {RUSSIAN_CHARSET, "\xc0\xe6\xff", u"Ажя", FW_NORMAL},
        {RUSSIAN_CHARSET, "\xc0\xe6\xff", u"Ажя", FW_BOLD},
    };
    // Each case holds the same three letters twice, as bytes of the character set and as UTF-16,
    // so the two routes can be compared letter by letter.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Charset) + " " + std::to_string(c.Weight));
        LOGFONT lf;
        lf.lfHeight = -100;
        lf.lfWeight = c.Weight;
        lf.lfCharSet = c.Charset;
        lf.lfPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;
        lf.lfFaceName = "Cambria";
        TScopedFont font(CreateFontIndirect(lf));
        // The font keeps the name of its main face even though the letters measured below are
        // drawn with another.
        EXPECT_EQ(GetFontFaceName(font.Font), "Caladea");
        TEXTMETRIC tm;
        ASSERT_TRUE(GetFontTextMetrics(font.Font, tm));
        EXPECT_EQ(tm.tmCharSet, c.Charset);
        Word glyphs[3], wideGlyphs[3];
        Integer advances[3], wideAdvances[3];
        Byte faces[3], wideFaces[3];
        ASSERT_TRUE(GetFontGlyphs(font.Font, c.Bytes, 3, glyphs, advances, faces));
        ASSERT_TRUE(GetFontGlyphsW(font.Font, c.Wide, 3, wideGlyphs, wideAdvances, wideFaces));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(glyphs[i], 0);
            EXPECT_GT(faces[i], 0);
            EXPECT_EQ(glyphs[i], wideGlyphs[i]);
            EXPECT_EQ(faces[i], wideFaces[i]);
            EXPECT_EQ(advances[i], wideAdvances[i]);
            Integer width = 0;
            GetFontCharWidths(font.Font, Byte(c.Bytes[i]), Byte(c.Bytes[i]), &width);
            EXPECT_EQ(width, advances[i]);
        }
        TFontGlyphSource own, standIn;
        ASSERT_TRUE(GetFontGlyphSource(font.Font, own, 0));
        ASSERT_TRUE(GetFontGlyphSource(font.Font, standIn, faces[0]));
        EXPECT_FALSE(GetFontGlyphSource(font.Font, standIn, faces[0] + 1));
        ASSERT_TRUE(GetFontGlyphSource(font.Font, standIn, faces[0]));
        const std::string file = std::filesystem::path(standIn.FilePath).filename().string();
        SCOPED_TRACE(file);
        // rfind with position 0 tests whether the name starts with the given text. Either serif
        // family will do, as the choice depends on which one has the letters.
        EXPECT_TRUE(file.rfind("DejaVuSerif", 0) == 0 || file.rfind("LiberationSerif", 0) == 0);
        // The bold case must find a real bold file, and the regular case must not. Together with
        // the next check this rules out a thickened regular face.
        EXPECT_EQ(file.find("Bold") != std::string::npos, c.Weight == FW_BOLD);
        EXPECT_FALSE(standIn.SyntheticBold);
        EXPECT_DOUBLE_EQ(standIn.PixelsPerEm, own.PixelsPerEm);
        // The stand-in's advances at the same em are those of a font of
        // its own family.
        qrv::TFaceInfo info;
        ASSERT_TRUE(qrv::ReadFontFileFaceInfo(standIn.FilePath, standIn.FaceIndex, info));
        TScopedFont direct(MakeFont(info.Family.c_str(), -100, c.Weight));
        Integer direct0 = 0;
        GetFontCharWidthsW(direct.Font, c.Wide[0], c.Wide[0], &direct0);
        EXPECT_EQ(advances[0], direct0);
    }

    TScopedFont latin(MakeFont("Cambria", -100, FW_NORMAL, 0, EASTEUROPE_CHARSET));
    Word glyphs[2];
    Byte faces[2];
    // Czech letters (0x9E z with caron, 0xF8 r with caron in 1250) are
    // Caladea's own; U+10FFFD has no face.
    ASSERT_TRUE(GetFontGlyphs(latin.Font, "\x9e\xf8", 2, glyphs, nullptr, faces));
    EXPECT_NE(glyphs[0], 0);
    EXPECT_EQ(faces[0], 0);
    EXPECT_EQ(faces[1], 0);
    // U+10FFFD lies outside the 16-bit range and takes two UTF-16 units, hence the length of 2 for
    // one character. Its result is in the first place: glyph 0, the missing glyph, in the font's
    // own face.
    ASSERT_TRUE(GetFontGlyphsW(latin.Font, u"\U0010FFFD", 2, glyphs, nullptr, faces));
    EXPECT_EQ(glyphs[0], 0);
    EXPECT_EQ(faces[0], 0);
}

TEST(Fonts, SymbolAliasMapsEightBitCodesThroughItsCodeTable) {
    // ANSI_CHARSET is asked for on purpose: the symbol face overrides it and reports its own set.
    TScopedFont symbol(MakeFont("Symbol", -100, FW_NORMAL, 0, ANSI_CHARSET));
    TScopedFont open(MakeFont("OpenSymbol", -100));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetFontTextMetrics(symbol.Font, tm));
    EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_DECORATIVE);
    // 'a' is alpha and 0xB7 the bullet in the Symbol encoding; U+F061 is
    // the same code seen as a UTF-16 unit.
    Integer alpha8 = 0, alphaF0 = 0, alpha = 0, bullet8 = 0, bullet = 0;
    // The same letter is measured three ways: as byte 0x61, as U+F061, which is 0xF000 + 0x61, and
    // as the real alpha in OpenSymbol.
    GetFontCharWidths(symbol.Font, 'a', 'a', &alpha8);
    GetFontCharWidthsW(symbol.Font, 0xF061, 0xF061, &alphaF0);
    GetFontCharWidthsW(open.Font, 0x03B1, 0x03B1, &alpha);
    GetFontCharWidths(symbol.Font, 0xB7, 0xB7, &bullet8);
    GetFontCharWidthsW(open.Font, 0x2022, 0x2022, &bullet);
    EXPECT_EQ(alpha8, alpha);
    EXPECT_EQ(alphaF0, alpha);
    EXPECT_EQ(bullet8, bullet);
    Word glyph = 0;
    // Different glyphs can share a width, so the glyph numbers are compared too. They must also
    // differ from 0, because two missing glyphs would be equal.
    GetFontGlyphsW(symbol.Font, u"\uF061", 1, &glyph, nullptr);
    Word openGlyph = 0;
    GetFontGlyphsW(open.Font, u"\u03B1", 1, &openGlyph, nullptr);
    EXPECT_EQ(glyph, openGlyph);
    EXPECT_NE(glyph, 0);
}

TEST(Fonts, WidthFromAverageCharacterWidthScalesAdvances) {
    // lfWidth sets the average width: advances are design advance x
    // lfWidth / xAvgCharWidth (W: 1933 x 28 / 1124 = 48.2).
    LOGFONT lf;
    // The height stays at 100 pixels per em, where the natural average width is 55, so a width of
    // 28 narrows the letters to about half.
    lf.lfHeight = -100;
    lf.lfWidth = 28;
    lf.lfFaceName = "Times New Roman";
    TScopedFont narrow(CreateFontIndirect(lf));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetFontTextMetrics(narrow.Font, tm));
    EXPECT_EQ(tm.tmAveCharWidth, 28);
    // The width leaves the vertical figures alone: 89 + 22 = 111, as without it.
    EXPECT_EQ(tm.tmHeight, 111);
    Integer w = 0;
    GetFontCharWidths(narrow.Font, 'W', 'W', &w);
    EXPECT_EQ(w, 48);
    TFontGlyphSource source;
    ASSERT_TRUE(GetFontGlyphSource(narrow.Font, source));
    // The scale is the width asked for over the natural one before rounding: 28 / (1124 x 100 /
    // 2048) = 28 / 54.88, about 0.51.
    EXPECT_NEAR(source.HorizontalScale, 28.0 * 2048 / (1124.0 * 100), 1e-9);
}

TEST(Fonts, StaleAndForeignHandlesFailSoftly) {
    HFONT font = MakeFont("Arial", -16);
    ASSERT_TRUE(DeleteFont(font));
    // A second delete reports failure, so a handle must be given up once and by one owner.
    EXPECT_FALSE(DeleteFont(font));
    TEXTMETRIC tm;
    // The list holds a handle that was valid until it was deleted, the null handle and two made-up
    // numbers. The calls must answer with false, nothing or GDI_ERROR.
    for (HFONT h : {font, HFONT(0), HFONT(5), HFONT(0x80000001)}) {
        EXPECT_FALSE(GetFontTextMetrics(h, tm));
        EXPECT_EQ(GetFontFaceName(h), "");
        EXPECT_EQ(GetFontTextWidth(h, "abc", 3), 0);
        EXPECT_TRUE(GetFontKerningPairs(h).empty());
        EXPECT_EQ(GetFontTableData(h, 0, 0, nullptr, 0), GDI_ERROR);
    }
    // A context in which no font was selected behaves like one with a bad handle.
    TInfoContext ic;
    EXPECT_EQ(ic.GetKerningPairs(0, nullptr), 0u);
    EXPECT_FALSE(ic.GetTextMetrics(tm));
}

TEST(Fonts, RawTablesByTag) {
    TScopedFont font(MakeFont("Arial", -16));
    TInfoContext ic;
    ic.SelectFont(font.Font);
    std::uint8_t head[8] = {};
    // The return value is the number of bytes copied, here the four asked for, though the table is
    // longer.
    ASSERT_EQ(ic.GetFontData(qrv::MakeTableTag('c', 'm', 'a', 'p'), 0, head, 4), 4u);
    EXPECT_EQ(head[0], 0);
    EXPECT_EQ(head[1], 0);  // version 0
    // The second argument is an offset into the table; the magic number of 'head' stands at byte
    // 12, highest byte first.
    EXPECT_EQ(ic.GetFontData(qrv::MakeTableTag('h', 'e', 'a', 'd'), 12, head, 4), 4u);
    EXPECT_EQ((head[0] << 24 | head[1] << 16 | head[2] << 8 | head[3]), 0x5F0F3CF5);  // magic
    EXPECT_EQ(ic.GetFontData(qrv::MakeTableTag('z', 'z', 'z', 'z'), 0, nullptr, 0), GDI_ERROR);
    // Tag 0 means the whole font file, and without a buffer the call returns its size. Arial
    // resolves to Liberation Sans, so that file's size is expected.
    LongWord whole = ic.GetFontData(0, 0, nullptr, 0);
    EXPECT_EQ(whole, std::filesystem::file_size("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
}

TEST(Fonts, PrivateFontsAndDamagedFiles) {
    namespace fs = std::filesystem;
    const AnsiString source = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    const AnsiString good = qrv::test::SandboxFile("Private.ttf");
    // The copy gives the font a path of its own in the sandbox, by which it can be told from the
    // installed file of the same family.
    fs::copy_file(source, good);
    auto bytes = [&] {
        std::ifstream in(source, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Damaged {
        const char* Name;
        std::string Content;
    };
    // The cases fail at different depths: no data, no known signature, a file cut off after 300
    // bytes, and a sound 12-byte start followed by zeros. The two collections are given explicit
    // lengths because their bytes include zeros, at which a plain literal would end.
    const Damaged damaged[] = {
        {"Empty.ttf", ""},
        {"Garbage.ttf", std::string(5000, '\x7F')},
        {"Truncated.ttf", bytes.substr(0, 300)},
        {"Headless.ttf", bytes.substr(0, 12) + std::string(bytes.size() - 12, '\0')},
        // Collections whose face count or face offset reaches past the file.
        {"Uncountable.ttc", std::string("ttcf\0\1\0\0\x7F\xFF\xFF\xFF", 12)},
        {"FaceOutside.ttc", std::string("ttcf\0\1\0\0\0\0\0\1\x7F\0\0\0", 16)},
    };
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.Name);
        AnsiString path = qrv::test::SandboxFile(d.Name);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is registered below.
        std::ofstream(path, std::ios::binary) << d.Content;
        // The result is the number of fonts added. A refused file must leave nothing registered,
        // which is why removing it fails as well.
        EXPECT_EQ(AddFontResourceEx(path, FR_PRIVATE), 0);
        EXPECT_FALSE(RemoveFontResourceEx(path, FR_PRIVATE));
    }

    // Searches by path and not by family name, since the same family is installed elsewhere on the
    // system.
    auto listed = [&] {
        for (const auto& f : GetInstalledFontFiles())
            if (f.Path == good) return true;
        return false;
    };
    EXPECT_FALSE(listed());
    ASSERT_EQ(AddFontResourceEx(good, FR_PRIVATE), 1);
    EXPECT_TRUE(listed());
    TScopedFont font(MakeFont("DejaVu Sans Mono", -16));
    EXPECT_EQ(GetFontFaceName(font.Font), "DejaVu Sans Mono");
    // The file is withdrawn while a font of that family still exists; the listing must drop it at
    // once.
    EXPECT_TRUE(RemoveFontResourceEx(good, FR_PRIVATE));
    EXPECT_FALSE(listed());
    // A font created from the file keeps working after the file is removed.
    TEXTMETRIC tm;
    EXPECT_TRUE(GetFontTextMetrics(font.Font, tm));
}

TEST(Fonts, ParsersSurviveTruncatedAndDamagedTables) {
    TScopedFont font(MakeFont("Liberation Serif", -16));
    for (char const* tag : {"kern", "GPOS", "name", "OS/2"}) {
        LongWord t = qrv::MakeTableTag(tag[0], tag[1], tag[2], tag[3]);
        LongWord size = GetFontTableData(font.Font, t, 0, nullptr, 0);
        ASSERT_NE(size, GDI_ERROR) << tag;
        qrv::TTableBytes full(size);
        GetFontTableData(font.Font, t, 0, full.data(), size);
        // The lengths run from nothing, through cuts inside headers and records, to one byte short
        // of the full table.
        for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(17), std::size_t(100), full.size() / 2,
                                full.size() - 1}) {
            cut = std::min(cut, full.size());
            qrv::TTableBytes part(full.begin(), full.begin() + std::ptrdiff_t(cut));
            // The results are ignored: the parsers must return whatever they are given, including
            // a table of another kind than the one they read.
            qrv::ReadKernTable(part);
            qrv::ReadGposKerning(part, {36, 57});
            qrv::ReadFamilyName(part);
            qrv::TFaceInfo info;
            // The same bytes stand in for all six tables. A 'head' table has 54 bytes, so a
            // shorter piece must be refused, while longer ones may be accepted or not.
            EXPECT_FALSE(qrv::ReadFaceInfo(part, part, part, part, part, part, info) && cut < 54);
        }
        // Damaged offsets and counts: seeded random bytes over the table.
        std::mt19937 random(7);
        // The seed is fixed, so the same damage comes back on each run. Up to eight bytes change
        // per round, which can turn counts and offsets into values far beyond the table.
        for (int round = 0; round < 200; ++round) {
            qrv::TTableBytes damaged = full;
            for (int k = 0; k < 8; ++k)
                damaged[random() % damaged.size()] = std::uint8_t(random());
            qrv::ReadKernTable(damaged);
            qrv::ReadGposKerning(damaged, {36, 57, 68});
            qrv::ReadFamilyName(damaged);
        }
    }
}

TEST(Fonts, ChangeListenersHearBroadcasts) {
    Integer heard = 0;
    Integer id = AddFontChangeListener([&] { ++heard; });
    BroadcastFontChange();
    EXPECT_EQ(heard, 1);
    // The id returned on registration is what removes the listener. The callback holds a reference
    // to a local variable, so it must be gone before the test returns.
    RemoveFontChangeListener(id);
    BroadcastFontChange();
    EXPECT_EQ(heard, 1);
    // Nothing in this test added or removed a font, so the check reports no change even after two
    // broadcasts.
    EXPECT_FALSE(CheckFontsChanged());
}

}  // namespace

namespace {

// Minimal tables: 'head' with 1000 units per em, 'hhea' with ascender 800,
// descender -200 and line gap 90, and a 'cmap' with one encoding record.
qrv::TTableBytes Head() {
    // Bytes that aren't set stay zero. 0x03E8 in bytes 18 and 19 is 1000, highest byte first.
    qrv::TTableBytes head(54);
    head[18] = 0x03;
    head[19] = 0xE8;
    head[45] = 0x01;  // macStyle bold
    return head;
}

qrv::TTableBytes Hhea() {
    qrv::TTableBytes hhea(36);
    hhea[4] = 0x03; hhea[5] = 0x20;  // 800
    // The descender is a signed 16-bit number: 0xFF38 is 65336, and 65336 - 65536 = -200.
    hhea[6] = 0xFF; hhea[7] = 0x38;  // -200
    hhea[8] = 0x00; hhea[9] = 0x5A;  // 90
    return hhea;
}

// The bytes are version 0, one record, platform 3, the encoding and the offset 12. The table ends
// at that offset, so there is a record to classify the face by but no character map behind it.
qrv::TTableBytes Cmap(Byte encoding) { return {0, 0, 0, 1, 0, 3, 0, encoding, 0, 0, 0, 12}; }

}  // namespace

TEST(FontTables, FaceFactsFallBackWhenOptionalTablesAreMissing) {
    qrv::TFaceInfo info;
    // The empty arguments are OS/2, post and name, which are optional; the tests at the end show
    // that 'head' and 'hhea' are not.
    ASSERT_TRUE(qrv::ReadFaceInfo(Head(), Hhea(), {}, {}, {}, Cmap(0), info));
    EXPECT_EQ(info.UnitsPerEm, 1000);
    EXPECT_EQ(info.WinAscent, 800);   // from hhea without OS/2
    // The descent is counted downwards as a positive number, so the descender of -200 becomes 200.
    EXPECT_EQ(info.WinDescent, 200);
    EXPECT_EQ(info.HheaLineGap, 90);
    EXPECT_TRUE(info.Bold);
    EXPECT_FALSE(info.Italic);
    // The weight normally stands in OS/2. Without it the bold bit of 'head' decides and gives 700.
    EXPECT_EQ(info.WeightClass, 700);
    EXPECT_TRUE(info.SymbolCmap);     // a (3,0) map
    EXPECT_FALSE(info.HasCodePageRange);
    EXPECT_GT(info.UnderlineThickness, 0);
    EXPECT_EQ(info.Family, "");

    // The assignment clears the facts of the first call and passes the same variable on, so
    // nothing left over from it can satisfy the check.
    ASSERT_TRUE(qrv::ReadFaceInfo(Head(), Hhea(), {}, {}, {}, Cmap(1), info = {}));
    EXPECT_FALSE(info.SymbolCmap);
    qrv::TTableBytes badHead = Head();
    // Design values are divided by the units per em, so zero can't be accepted.
    badHead[18] = badHead[19] = 0;  // 0 units per em
    EXPECT_FALSE(qrv::ReadFaceInfo(badHead, Hhea(), {}, {}, {}, Cmap(1), info));
    EXPECT_FALSE(qrv::ReadFaceInfo(Head(), {}, {}, {}, {}, Cmap(1), info));
}

TEST(FontTables, FamilyNamePrefersWindowsEnglish) {
    // Three family records (name id 1): Macintosh "Mac", Windows German
    // "De" and Windows US English "En".
    const std::uint8_t name[] = {
        0, 0, 0, 3, 0, 42,                        // format, count, string offset
        0, 1, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0,       // Mac Roman, "Mac"
        0, 3, 0, 1, 0x04, 0x07, 0, 1, 0, 4, 0, 3, // Windows 0x407, "De"
        0, 3, 0, 1, 0x04, 0x09, 0, 1, 0, 4, 0, 7, // Windows 0x409, "En"
        'M', 'a', 'c',                            // offset 0
        0, 'D', 0, 'e',                           // offset 3, UTF-16 big-endian
        0, 'E', 0, 'n'};                          // offset 7
    // The English name wins although it is the last of the three, so the choice goes by language
    // and not by order.
    EXPECT_EQ(qrv::ReadFamilyName(qrv::TTableBytes(std::begin(name), std::end(name))), "En");
    qrv::TTableBytes withoutEnglish(std::begin(name), std::end(name));
    // Byte 3 is the low byte of the record count. The third record stays in place but is no longer
    // counted, and the strings still start at 6 + 3 x 12 = 42. Windows German then comes before
    // the Macintosh name, even though that one is listed first.
    withoutEnglish[3] = 2;  // only the first two records
    EXPECT_EQ(qrv::ReadFamilyName(withoutEnglish), "De");
}
