// The font table, substitution and the font cache on the test fonts.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/fonts/FontManager.h"
#include "foundation/fonts/Kerning.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/rtl/StringList.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"

namespace {

// Checks how font names become table entries, how entries bind to installed families, and how a
// format key and pixel height become a shared platform font. Lookups may add entries, and
// selecting a font fills a cache that a refresh empties while table indexes stay valid. Each
// fixture test gets its own manager with the ANSI set as default and its own info context, so
// indexes and use counts start afresh. The expected names, metrics and file names rely on the test
// fonts being installed.
class FontManagerTest : public testing::Test {
protected:
    // Builds a format key from zeros and lets the tests vary three slots: 0 is the font's table
    // index, 2 is bold and 18 the width in percent. The pixel height is not taken from the key; it
    // goes to SelectFont separately.
    TFormatKey Format(Integer font, Integer bold = 0, Integer scale = 100) const {
        TFormatKey f{};
        f[0] = font;
        f[1] = 24;
        f[2] = bold;
        f[7] = f[15] = f[16] = Integer(0xFF000000u);
        f[8] = -1;
        f[18] = scale;
        f[22] = 1033;
        return f;
    }

    // Declared before IC, so the context is destroyed first, while a font still selected in it
    // exists.
    TFontManager Fonts{ANSI_CHARSET};
    TInfoContext IC;
};

TEST_F(FontManagerTest, StandardEntriesAreRegisteredAtCreation) {
    // Times New Roman is entry 0, the font of the default character format.
    EXPECT_EQ(Fonts.TimesNewRomanIndex(), 0);
    const auto& table = Fonts.FontTable();
    EXPECT_EQ(table[0]->GetName(Fonts.Families()), "Times New Roman");
    EXPECT_TRUE(table[0]->Mapped);
    EXPECT_EQ(table[std::size_t(Fonts.ArialIndex())]->GetName(Fonts.Families()), "Arial");
    const TRegFont& symbol = *table[std::size_t(Fonts.SymbolIndex())];
    EXPECT_EQ(symbol.Charset, SYMBOL_CHARSET);
    EXPECT_EQ(symbol.OutCharset, SYMBOL_CHARSET);
    // Every family got an entry in its own character set.
    for (const auto& family : Fonts.Families()) EXPECT_TRUE(family->HasEntry) << family->FaceName;
}

TEST_F(FontManagerTest, FamiliesAreListedOncePerFaceInTheirFirstCharacterSet) {
    const auto& families = Fonts.Families();
    // A face listed twice would collapse into one key here, so the size comparison after the loop
    // reveals duplicates.
    std::map<AnsiString, Integer> sets;
    for (std::size_t i = 0; i < families.size(); ++i) {
        sets[families[i]->FaceName] = families[i]->Charset;
        EXPECT_NE(families[i]->Charset, OEM_CHARSET);
        if (i > 0) {
            // Strictly rising names rule out equal neighbours as well as a wrong order.
            EXPECT_LT(families[i - 1]->FaceName, families[i]->FaceName);
        }
    }
    EXPECT_EQ(sets.size(), families.size());
    EXPECT_EQ(sets.at("Symbol"), SYMBOL_CHARSET);
    EXPECT_EQ(sets.at("Times New Roman"), ANSI_CHARSET);
    EXPECT_EQ(sets.at("Liberation Serif"), ANSI_CHARSET);
    EXPECT_EQ(Fonts.FindFamily("times new roman"), Fonts.FontTable()[0]->FamilyIndex);
    EXPECT_EQ(Fonts.FindFamily("No Such Font"), -1);
}

TEST_F(FontManagerTest, LookingUpFonts) {
    const Integer arial = Fonts.ArialIndex();
    const Integer arialId = Fonts.FontTable()[std::size_t(arial)]->FontId;

    // With the last argument true, a name without a family of its own may settle on a shorter
    // installed one, here Arial. With false it gets its own entry, which stays unmapped and keeps
    // the name as asked.
    EXPECT_EQ(Fonts.GetFontIndex("Arial Bold", ANSI_CHARSET, true), arial);
    Integer unmapped = Fonts.GetFontIndex("Arial Bold", ANSI_CHARSET, false);
    EXPECT_NE(unmapped, arial);
    EXPECT_FALSE(Fonts.FontTable()[std::size_t(unmapped)]->Mapped);
    EXPECT_EQ(Fonts.FontTable()[std::size_t(unmapped)]->GetName(Fonts.Families()), "Arial Bold");
    // Asking again in other letter case must find the entry just made, not add another.
    EXPECT_EQ(Fonts.GetFontIndex("arial bold", ANSI_CHARSET, false), unmapped);

    // A known font in a new character set: a new entry with the same id.
    Integer cyrillic = Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false);
    EXPECT_NE(cyrillic, arial);
    EXPECT_EQ(Fonts.FontTable()[std::size_t(cyrillic)]->FontId, arialId);
    EXPECT_EQ(Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false), cyrillic);
    EXPECT_EQ(Fonts.GetFontIndexForCharset(arialId, RUSSIAN_CHARSET), cyrillic);
    Integer greek = Fonts.GetFontIndexForCharset(arialId, GREEK_CHARSET);
    EXPECT_EQ(Fonts.FontTable()[std::size_t(greek)]->FontId, arialId);
    EXPECT_EQ(Fonts.FontTable()[std::size_t(greek)]->Charset, GREEK_CHARSET);
    // The lookup by id has already added the Greek entry, and the lookup by name must share it.
    EXPECT_EQ(Fonts.GetFontIndex("Arial", GREEK_CHARSET, false), greek);

    // Any set: the first entry of the family asked under that name.
    EXPECT_EQ(Fonts.GetFontIndex("Arial", AnyCharset, false), arial);

    // Symbol fonts always come in set 2, text fonts never.
    for (Integer set : {Integer(ANSI_CHARSET), Integer(RUSSIAN_CHARSET), AnyCharset, Integer(SYMBOL_CHARSET)})
        EXPECT_EQ(Fonts.GetFontIndex("Symbol", set, false), Fonts.SymbolIndex()) << set;
    // A text font asked for in the symbol set falls back to its existing entry.
    EXPECT_EQ(Fonts.GetFontIndex("Arial", SYMBOL_CHARSET, false), arial);
    EXPECT_EQ(Fonts.GetFontIndexForCharset(Fonts.FontTable()[std::size_t(Fonts.SymbolIndex())]->FontId,
                                           ANSI_CHARSET),
              Fonts.SymbolIndex());

    // An unknown font asked in any set gets the default set.
    Integer unknown = Fonts.GetFontIndex("No Such Font", AnyCharset, false);
    EXPECT_EQ(Fonts.FontTable()[std::size_t(unknown)]->Charset, ANSI_CHARSET);
    // An id that no entry carries gives -1, unlike an unknown name, which gets an entry of its
    // own.
    EXPECT_EQ(Fonts.GetFontIndexForCharset(12345678, ANSI_CHARSET), -1);
    EXPECT_EQ(Fonts.FindFontIndexByName("ARIAL BOLD"), unmapped);
    // This search only looks; a name not in the table gives -1 and is not registered.
    EXPECT_EQ(Fonts.FindFontIndexByName("Nothing"), -1);
}

TEST_F(FontManagerTest, Substitution) {
    struct Case {
        const char* Name;
        bool TableOnly;
        const char* Expected;
    };
    // Substitutes are followed from name to name until an installed one is found, so Helv reaches
    // Arial through Helvetica. Names that lead back to themselves must end the search. With
    // nothing found, TableOnly decides between an empty result and the name itself.
    const Case cases[] = {
        {"Helvetica", true, "Arial"},          // Helvetica -> Arial, installed
        {"helv", true, "Arial"},               // Helv -> Helvetica -> Arial
        {"StarSymbol", true, "OpenSymbol"},
        {"Bookman", true, ""},                 // Bookman <-> Bookman Old Style
        {"Times New Roman", true, ""},         // Times, Times Roman, Times New Roman: a cycle
        {"No Such Font", true, ""},
        {"No Such Font", false, "No Such Font"},
        {"Bookman", false, "Bookman"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fonts.GetSubstitute(c.Name, c.TableOnly), c.Expected) << c.Name << " " << c.TableOnly;
}

TEST_F(FontManagerTest, ValidatingTypedFontNames) {
    // The lowest Integer cannot be a table index, so it can mark a selection of several fonts.
    constexpr Integer several = static_cast<Integer>(0x80000000u);
    ClearModalAnswers();
    SetOptionalMessageAnswer(10, 0);
    // A blank name: refused with a notice, unless several fonts are selected.
    Integer index = 0;
    QueueModalAnswer(1);
    EXPECT_FALSE(Fonts.ValidateFontName(index, ""));
    // The queued answer is gone, which proves that the notice was shown.
    EXPECT_FALSE(HasModalAnswer());
    index = several;
    EXPECT_TRUE(Fonts.ValidateFontName(index, ""));
    EXPECT_EQ(index, several);
    // An installed name takes its entry without asking.
    index = 0;
    EXPECT_TRUE(Fonts.ValidateFontName(index, "Arial"));
    EXPECT_EQ(index, Fonts.ArialIndex());
    // An unknown one is asked about: No refuses, Yes registers it.
    index = 0;
    // Answers use the Windows button values: 7 is No and 6 is Yes. After a No the index must still
    // be the one passed in.
    QueueModalAnswer(7);
    EXPECT_FALSE(Fonts.ValidateFontName(index, "No Such Face"));
    EXPECT_EQ(index, 0);
    QueueModalAnswer(6);
    EXPECT_TRUE(Fonts.ValidateFontName(index, "No Such Face"));
    EXPECT_EQ(Fonts.FontTable()[std::size_t(index)]->GetName(Fonts.Families()), "No Such Face");
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(FontManagerTest, CacheCreatesOnePlatformFontPerKey) {
    TFormatKey plain = Format(Fonts.TimesNewRomanIndex());
    TSharedFont* first = Fonts.SelectFont(plain, -16, false, true, IC);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IC.SelectedFont(), first->Font);
    TFormatKey coloured = plain;
    coloured[15] = 0x0000FF;  // colour and size slots do not take part
    coloured[1] = 48;
    EXPECT_EQ(Fonts.SelectFont(coloured, -16, false, true, IC), first);
    EXPECT_EQ(Fonts.FontCache().size(), 1u);
    // Finding the font in the cache counts as a use too, so the second request raises the count to
    // 2.
    EXPECT_EQ(first->UseCount, 2);

    TSharedFont* bold = Fonts.SelectFont(Format(Fonts.TimesNewRomanIndex(), 1), -16, false, true, IC);
    EXPECT_NE(bold, first);
    // New fonts go to the front of the cache, which pushes the earlier ones back.
    EXPECT_EQ(Fonts.FontCache().front().get(), bold);
    // The pixel height is part of what identifies a cached font, so one pixel more makes a third
    // entry.
    EXPECT_NE(Fonts.SelectFont(plain, -17, false, true, IC), first);
    EXPECT_EQ(Fonts.FontCache().size(), 3u);

    // A found entry keeps its place; selecting without the select flag
    // leaves the context alone.
    IC.SelectFont(0);
    EXPECT_EQ(Fonts.SelectFont(plain, -16, false, false, IC), first);
    EXPECT_EQ(IC.SelectedFont(), 0u);
    EXPECT_EQ(Fonts.FontCache().back().get(), first);
    EXPECT_EQ(Fonts.CurrentFont(), first);
    // The first font has been asked for three times and the other two once each, so sorting brings
    // it from the back to the front.
    Fonts.SortByUsage();
    EXPECT_EQ(Fonts.FontCache().front().get(), first);

    // 16 px Times New Roman: ascent 14, descent 3, external leading 1.
    EXPECT_EQ(first->LineAscent, 14);
    // The external leading is counted into the descent: 3 + 1 = 4.
    EXPECT_EQ(first->LineDescent, 4);
    EXPECT_EQ(first->TextWidth("AV"), 24);
    EXPECT_EQ(first->Widths['W'], 15);
}

TEST_F(FontManagerTest, HorizontalScaleNarrowsTheFont) {
    TSharedFont* full = Fonts.SelectFont(Format(Fonts.ArialIndex()), -100, false, true, IC);
    Integer fullAverage = full->Metrics.tmAveCharWidth;
    Integer fullW = full->Widths['W'];
    TSharedFont* half = Fonts.SelectFont(Format(Fonts.ArialIndex(), 0, 50), -100, false, true, IC);
    EXPECT_NE(half, full);
    // Half the average width is rounded up, so an odd width such as 45 becomes 23.
    EXPECT_EQ(half->Metrics.tmAveCharWidth, (fullAverage + 1) / 2);
    EXPECT_NEAR(half->Widths['W'], fullW / 2.0, 1.0);
    EXPECT_EQ(half->Metrics.tmHeight, full->Metrics.tmHeight);
    // One percent of a 2-pixel font would round to a width of 0, which in a LOGFONT asks for the
    // default width. The width therefore stops at 1.
    TSharedFont* tiny = Fonts.SelectFont(Format(Fonts.ArialIndex(), 0, 1), -2, false, true, IC);
    EXPECT_EQ(tiny->Metrics.tmAveCharWidth, 1);
}

TEST_F(FontManagerTest, FontsThatAreNotInstalledAreDrawnThroughReplacements) {
    Integer missing = Fonts.GetFontIndex("No Such Font", ANSI_CHARSET, false);
    TSharedFont* font = Fonts.SelectFont(Format(missing), -16, true, true, IC);
    EXPECT_EQ(GetFontFaceName(font->Font), "Arial");
    EXPECT_TRUE(Fonts.ReplacedNames().empty());  // no-record flag

    // Refresh empties the cache, so the next SelectFont has to create the font again and this time
    // records the replacement.
    Fonts.Refresh();
    font = Fonts.SelectFont(Format(missing), -16, false, true, IC);
    EXPECT_EQ(GetFontFaceName(font->Font), "Arial");
    ASSERT_EQ(Fonts.ReplacedNames().size(), 1u);
    EXPECT_EQ(Fonts.ReplacedNames()[0], "No Such Font");
    // Used faces stand at the same positions as the replaced names they served.
    EXPECT_EQ(Fonts.UsedFaces()[0], "Arial");
    // The recorded replacement now answers for a name that no substitution table entry covers;
    // before any drawing the name itself came back.
    EXPECT_EQ(Fonts.GetSubstitute("No Such Font", false), "Arial");

    // A substitute from the table: Helvetica is drawn as Arial.
    Integer helvetica = Fonts.GetFontIndex("Helvetica", ANSI_CHARSET, false);
    LOGFONT lf = Fonts.BuildLogFont(Format(helvetica));
    EXPECT_EQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfWeight, 400);
    // The bold slot turns weight 400 into 700, and the symbol font keeps its own character set.
    lf = Fonts.BuildLogFont(Format(Fonts.SymbolIndex(), 1));
    EXPECT_EQ(lf.lfFaceName, "Symbol");
    EXPECT_EQ(lf.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(lf.lfWeight, 700);
    // A damaged index reads as the default font.
    EXPECT_EQ(Fonts.BuildLogFont(Format(100000)).lfFaceName, "Times New Roman");
    EXPECT_EQ(Fonts.BuildLogFont(Format(-5)).lfFaceName, "Times New Roman");
}

TEST_F(FontManagerTest, RefreshKeepsEveryIndexOnItsFace) {
    TKerningManager kerning;
    // The manager reaches the kerning tables through this global pointer, so it must be set for
    // Refresh to clear them too.
    KerningManager = &kerning;
    std::vector<Integer> indexes;
    for (const char* name : {"Arial", "Courier New", "No Such Font", "Symbol", "DejaVu Sans"})
        indexes.push_back(Fonts.GetFontIndex(name, RUSSIAN_CHARSET, false));
    // Format keys store table indexes, so each index must still lead to the same name after a
    // refresh. The names are taken down first to compare by position.
    std::vector<AnsiString> names;
    for (Integer i = 0; i < Integer(Fonts.FontTable().size()); ++i)
        names.push_back(Fonts.FontTable()[std::size_t(i)]->GetName(Fonts.Families()));
    // Fills the font cache and the kerning tables, so that their being empty after the refresh
    // means something.
    TSharedFont* font = Fonts.SelectFont(Format(indexes[0]), -16, false, true, IC);
    kerning.SelectPairs(Format(indexes[0]), -16, IC);
    ASSERT_NE(font, nullptr);

    Fonts.Refresh();
    EXPECT_TRUE(Fonts.FontCache().empty());
    EXPECT_EQ(Fonts.CurrentFont(), nullptr);
    EXPECT_TRUE(kerning.Tables().empty());
    EXPECT_EQ(kerning.Current(), nullptr);
    ASSERT_EQ(Fonts.FontTable().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Fonts.FontTable()[i]->GetName(Fonts.Families()), names[i]) << i;
    // The kerning manager is a local, so the global pointer must be cleared before it goes out of
    // scope.
    KerningManager = nullptr;
}

TEST_F(FontManagerTest, BindingByShortenedNameTakesTheLastEntryOnly) {
    // Both names are an installed family name with a word added, so either could be bound by
    // shortening it.
    Integer a = Fonts.GetFontIndex("Liberation Sans Heavy", ANSI_CHARSET, false);
    Integer b = Fonts.GetFontIndex("Liberation Serif Heavy", ANSI_CHARSET, false);
    ASSERT_FALSE(Fonts.FontTable()[std::size_t(a)]->Mapped);
    Fonts.MapFontsToFamilies();
    EXPECT_FALSE(Fonts.FontTable()[std::size_t(a)]->Mapped);
    EXPECT_TRUE(Fonts.FontTable()[std::size_t(b)]->Mapped);
    // Once bound, an entry reports its family's name, and the added word is gone.
    EXPECT_EQ(Fonts.FontTable()[std::size_t(b)]->GetName(Fonts.Families()), "Liberation Serif");
    // The scan starts from the last entry each time, so the earlier one
    // stays unbound.
    Fonts.MapFontsToFamilies();
    EXPECT_FALSE(Fonts.FontTable()[std::size_t(a)]->Mapped);
    EXPECT_TRUE(Fonts.FontTable()[std::size_t(b)]->Mapped);
}

TEST_F(FontManagerTest, FontNamesListFavouritesFirst) {
    // Favourites keep the order given here, are matched without regard to case and are listed in
    // the family's own spelling. Those not installed are left out.
    Fonts.FavouriteFonts = {"times new roman", "Not Installed", "Arial"};
    TStringList list;
    // An old line that the filling must remove.
    list.Add("stale");
    Fonts.FillFontNames(list, true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), "Times New Roman");
    EXPECT_EQ(list.Get(1), "Arial");
    // The object slot holds the family's index as a plain number, not a pointer.
    EXPECT_EQ(std::intptr_t(list.GetObject(1)), Fonts.FindFamily("Arial"));

    Fonts.FillFontNames(list, false);
    // Favourites move to the front and are not repeated further down, so the count equals the
    // number of families.
    ASSERT_EQ(list.Count(), Integer(Fonts.Families().size()));
    EXPECT_EQ(list.Get(0), "Times New Roman");
    EXPECT_EQ(list.Get(1), "Arial");
    for (Integer i = 2; i < list.Count(); ++i) {
        Integer family = Integer(std::intptr_t(list.GetObject(i)));
        EXPECT_EQ(list.Get(i), Fonts.Families()[std::size_t(family)]->FaceName);
        EXPECT_NE(list.Get(i), "Arial");
        // Position 2 holds the first family after the two favourites, so comparing with the line
        // before starts at 3.
        if (i > 2) {
            EXPECT_GT(family, Integer(std::intptr_t(list.GetObject(i - 1))));
        }
    }
}

TEST_F(FontManagerTest, CharacterCoverageFromTheCharacterMap) {
    std::vector<Integer> list;
    // Starts as true, so the call itself has to report that there is no map.
    bool hasMap = true;
    GetFontCharacters(IC, list, hasMap);  // nothing selected: no map
    EXPECT_FALSE(hasMap);
    std::vector<Integer> expected;
    // Without a map the list falls back to Latin-1 from the space up, without the control codes
    // 128 to 159, the no-break space 160 and the soft hyphen 173.
    for (Integer c = 32; c <= 255; ++c)
        if ((c < 128 || c > 160) && c != 173) expected.push_back(c);
    EXPECT_EQ(list, expected);

    TSharedFont* font = Fonts.SelectFont(Format(Fonts.ArialIndex()), -16, false, true, IC);
    ASSERT_NE(font, nullptr);
    GetFontCharacters(IC, list, hasMap);
    EXPECT_TRUE(hasMap);
    auto has = [&](Integer c) { return std::find(list.begin(), list.end(), c) != list.end(); };
    EXPECT_TRUE(has('A'));
    EXPECT_TRUE(has(0x0410));  // Cyrillic A
    EXPECT_TRUE(has(0x20AC));
    EXPECT_FALSE(has(31));
    EXPECT_FALSE(has(0xA0));
    EXPECT_FALSE(has(0xAD));
    EXPECT_FALSE(has(0xFFFF));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST(FontFiles, EveryFamilyEndsWithAllFourStyles) {
    std::vector<TFontFileName> names;
    std::vector<TFontFileEntry> files;
    IndexInstalledFontFiles(names, files);
    // Maps a name to its styles and each style to a file. Styles go by number: 0 plain, 1 bold, 2
    // italic and 3 both. A repeated style would overwrite its slot, so a size of 4 means all four
    // are there.
    std::map<AnsiString, std::map<Integer, AnsiString>> styles;
    for (const TFontFileName& n : names) {
        // Checked before the index is used to reach into the file list.
        ASSERT_LT(std::size_t(n.File), files.size());
        styles[n.Name][files[std::size_t(n.File)].Style] =
            std::filesystem::path(files[std::size_t(n.File)].Path).filename().string();
    }
    for (const auto& [name, byStyle] : styles) EXPECT_EQ(byStyle.size(), 4u) << name;
    EXPECT_EQ(styles["Liberation Serif"][3], "LiberationSerif-BoldItalic.ttf");
    EXPECT_EQ(styles["DejaVu Sans"][1], "DejaVuSans-Bold.ttf");
    EXPECT_EQ(styles["DejaVu Sans"][2], "DejaVuSans.ttf");   // borrowed from the plainest
    // The missing bold italic takes the plain file as well, although a bold one exists.
    EXPECT_EQ(styles["DejaVu Sans"][3], "DejaVuSans.ttf");
    EXPECT_EQ(styles["OpenSymbol"][0], "opens___.ttf");
    // Equal neighbours are allowed, since one name stands in the list once for each style.
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_LE(LocaleCompare(names[i - 1].Name, names[i].Name, false), 0);
}

TEST(FontManagerPortable, FontsOfTheProgramFolderLiveAsLongAsTheManager) {
    namespace fs = std::filesystem;
    fs::create_directories(qrv::test::SandboxFile("app/fonts"));
    // The upper-case extension checks that font files are recognised whatever its case.
    AnsiString copy = qrv::test::SandboxFile("app/fonts/Extra.TTF");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", copy);
    auto listed = [&] {
        for (const auto& f : GetInstalledFontFiles())
            if (f.Path == copy) return true;
        return false;
    };
    Integer changes = 0;
    Integer id = AddFontChangeListener([&] { ++changes; });
    {
        // The inner block bounds the manager's life: creating it adds the folder's font and tells
        // listeners once, and leaving the block removes the font and tells them again.
        TFontManager fonts(ANSI_CHARSET, qrv::test::SandboxFile("app"));
        EXPECT_EQ(fonts.PrivateFontFiles(), std::vector<AnsiString>{copy});
        EXPECT_TRUE(listed());
        EXPECT_EQ(changes, 1);
    }
    EXPECT_FALSE(listed());
    EXPECT_EQ(changes, 2);
    // The listener refers to a local counter, so it must be removed before the test ends.
    RemoveFontChangeListener(id);
}

// Tests both edges of the range: U+E000 and U+F8FF belong to it, their outer neighbours do not.
TEST(PrivateUse, Range) {
    EXPECT_FALSE(IsPrivateUseChar(0xDFFF));
    EXPECT_TRUE(IsPrivateUseChar(0xE000));
    EXPECT_TRUE(IsPrivateUseChar(0xF8FF));
    EXPECT_FALSE(IsPrivateUseChar(0xF900));
}

}  // namespace
