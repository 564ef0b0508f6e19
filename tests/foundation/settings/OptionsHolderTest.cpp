/*
 * Checks how the program's options are loaded, corrected and saved. A test environment supplies
 * command line switches, screen size, data folder and error log; TOptionsHolder picks a store from
 * it, fills a TOptions and later saves to a target chosen by similar rules. The option catalogue
 * ties stored keys to fields, types, ranges and defaults, and the larger tests walk it to compare
 * two holders. Files and registry outlast a single holder, so tests that loop over cases clear or
 * rewrite them first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <sstream>

#include "foundation/system/AppDataFolders.h"
#include "foundation/app/CommandLine.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionCatalogue.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/RegistryEx.h"
#include "tests/common/Sandbox.h"
#include "tests/foundation/settings/OptionsTestSupport.h"

namespace {

using qrv::test::SandboxFile;
using qrv::test::TTestEnvironment;
using qrv::test::ReadWholeFile;

namespace fs = std::filesystem;

// Numbers of the command line switches as the environment looks them up; swSfn is also a key into
// env.values, where its file name stands.
enum : int { swPrintTo = 1, swDls = 6, swLsi = 7, swLsr = 8, swDss = 9, swSsi = 10, swSsr = 11, swSfn = 14 };

// Loads options from an ini file holding the given text.
struct TLoaded {
    TTestEnvironment env;
    TOptions options;
    // Declared last so that it is destroyed first, while the options and the environment it was
    // built from still exist.
    std::unique_ptr<TOptionsHolder> holder;

    TLoaded(const std::string& iniText, int width = 1280, int height = 1024) {
        const std::string path = SandboxFile("load.ini");
        std::ofstream(path, std::ios::binary) << iniText;
        env.switches = {swLsi};
        env.values[swSfn] = path;
        env.width = width;
        env.height = height;
        holder = std::make_unique<TOptionsHolder>(options, env.Make());
        holder->LoadAll();
    }
};

// Builds one section with its full registry-style path. Results can be joined, and a section may
// come twice, since the ini reader merges repeated headers.
std::string Section(const std::string& name, const std::string& lines) {
    return "[\\Software\\Quorvane Word Processor\\" + name + "]\r\n" + lines + "\r\n";
}

// Loading from the registry creates the keys it opens; a save is told by
// its values.
bool RegistryHasSettings() {
    TRegistry reg;
    return reg.OpenKey("\\Software\\Quorvane Word Processor\\Internal", false) && reg.ValueExists("LastRunVer");
}

TEST(OptionCatalogue, KeysAreUniqueAndDefaultsInRange) {
    TTestEnvironment env;
    TOptions options;
    TOptionsHolder holder(options, env.Make());
    std::set<std::string> seen;
    for (const TOptionKey& key : OptionCatalogue()) {
        const std::string id = std::string(key.Section) + "/" + key.Name;
        EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
        // Custom keys have no field and every other type has one; the loops below rely on a null
        // Field to skip them.
        EXPECT_EQ(key.Type == TOptionType::Custom, key.Field == nullptr) << id;
        EXPECT_EQ(FindOptionKey(key.Section, key.Name), &key) << id;
        if (key.Type == TOptionType::Integer) {
            const Integer def = OptionDefault(key, holder);
            // The lowest Integer stands for a value that was never stored and is the one default
            // allowed outside its range.
            const bool notStored = def == static_cast<Integer>(0x80000000u);
            EXPECT_TRUE(notStored || (def >= key.Min && def <= OptionMaximum(key, holder))) << id;
        }
    }
}

TEST(OptionsHolder, NullStoreGivesTheCatalogueDefaults) {
    TTestEnvironment env;
    // Loads nothing, so the options hold only defaults afterwards, plus the adjustments that
    // loading makes to them.
    env.switches = {swDls};
    TOptions options;
    TOptionsHolder holder(options, env.Make());
    holder.LoadAll();
    for (const TOptionKey& key : OptionCatalogue()) {
        if (key.Field == nullptr) continue;
        const TOptionField field = key.Field(holder);
        const std::string id = std::string(key.Section) + "/" + key.Name;
        switch (key.Type) {
            case TOptionType::Integer:
            case TOptionType::Flags:
            case TOptionType::FormatName:
            case TOptionType::Bool: {
                // The default cut to the field's width.
                const Integer loaded = field.GetInt();
                field.SetInt(OptionDefault(key, holder));
                Integer expected = field.GetInt();
                field.SetInt(loaded);
                // Three keys are not compared with their plain catalogue default: Flags2 gains
                // 0x20, View/Flags comes to 0x2326 on a first run, and PasteSpec_Fmt stays at the
                // lowest Integer.
                if (id == "Spellcheck/Flags2") expected |= 0x20;
                if (id == "View/Flags") expected = 0x2326 | 0x2000;     // first run
                if (id == "Internal/PasteSpec_Fmt") expected = static_cast<Integer>(0x80000000u);
                EXPECT_EQ(field.GetInt(), expected) << id;
                break;
            }
            case TOptionType::String:
            case TOptionType::Lines:
            case TOptionType::Path:
            case TOptionType::LongString:
                EXPECT_EQ(field.Text(), OptionDefaultText(key, holder)) << id;
                break;
            default: break;
        }
    }
    EXPECT_EQ(holder.FontSizes, TOptionsHolder::DefaultFontSizes());
    EXPECT_EQ(holder.Palette.size(), 73u);
    EXPECT_EQ(holder.Palette[0], 0xFF000000u);
    EXPECT_EQ(holder.OptionalAnswers.Size(), 54);
    EXPECT_EQ(holder.FileExts.size(), 55u);
    EXPECT_EQ(options.Internal.NoteKind, 1);
    EXPECT_EQ(options.OverusedWords.X, static_cast<Integer>(0x80000000u));
}

TEST(OptionsHolder, RoundTripThroughIniFile) {
    qrv::test::TFilledHolder source;
    TOptionsHolder& a = *source.holder;
    a.HotKeyOverrides = {0x98, 0x2f, 0, 0, 0, 0, 0, 0};
    const std::string path = SandboxFile("round.ini");
    ASSERT_EQ(a.SaveToIniFile(path), "");

    // A second environment loads the file just written into fresh options, so nothing can agree
    // merely by being shared in memory.
    TTestEnvironment loadEnv;
    loadEnv.switches = {swLsi};
    loadEnv.values[swSfn] = path;
    TOptions loaded;
    TOptionsHolder b(loaded, loadEnv.Make());
    b.LoadAll();
    EXPECT_EQ(b.LastRunVersion, TOptionsHolder::RunningVersion);
    qrv::test::ExpectSameOptions(a, b, "ini");
    EXPECT_EQ(b.HotKeyOverrides, a.HotKeyOverrides);
}

TEST(OptionsHolder, RoundTripThroughRegistry) {
    qrv::test::TFilledHolder source;
    TOptionsHolder& a = *source.holder;
    a.SaveToRegistry();

    TTestEnvironment loadEnv;
    loadEnv.switches = {swLsr};
    TOptions loaded;
    TOptionsHolder b(loaded, loadEnv.Make());
    b.LoadAll();
    qrv::test::ExpectSameOptions(a, b, "registry");
}

}  // namespace

namespace {

enum class TStoreKind { Null, Ini, Registry };

// Asks for the run-time type; a store that is neither ini file nor registry counts as the empty
// one.
TStoreKind KindOf(TSettingsStorage& store) {
    if (dynamic_cast<TIniFile*>(&store)) return TStoreKind::Ini;
    if (dynamic_cast<TRegistryEx*>(&store)) return TStoreKind::Registry;
    return TStoreKind::Null;
}

// The switches rank swDls, then swLsi, then swLsr. Without them a portable program takes the ini
// file if it exists and otherwise the registry. With swLsi a missing file does not fall back to
// the registry: the empty store is used and an error is logged.
TEST(OptionsHolder, ChoosesTheStoreToLoadFrom) {
    struct Case {
        std::set<int> switches;
        bool portable;
        bool iniExists;
        TStoreKind expected;
        bool error;
    } cases[] = {
        {{}, false, true, TStoreKind::Registry, false},
        {{swDls}, false, true, TStoreKind::Null, false},
        {{swDls, swLsi}, false, true, TStoreKind::Null, false},
        {{swLsi}, false, true, TStoreKind::Ini, false},
        {{swLsi}, false, false, TStoreKind::Null, true},
        {{swLsr}, false, true, TStoreKind::Registry, false},
        {{swLsi, swLsr}, false, true, TStoreKind::Ini, false},
        {{}, true, true, TStoreKind::Ini, false},
        {{}, true, false, TStoreKind::Registry, false},
        {{swLsr}, true, true, TStoreKind::Registry, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        TTestEnvironment env;
        env.switches = c.switches;
        env.portable = c.portable;
        TOptionsEnvironment e = env.Make();
        const std::string file = e.DataFolder + "Quorvane.ini";
        fs::remove(file);
        if (c.iniExists) std::ofstream(file) << "[x]\r\n";
        TOptions options;
        TOptionsHolder holder(options, e);
        TSettingsStorage& store = holder.GetStorage();
        EXPECT_EQ(KindOf(store), c.expected) << "case " << n;
        // A second call must give the same store, and the single error expected below shows that
        // the choice is not made again.
        EXPECT_EQ(&holder.GetStorage(), &store) << "case " << n;
        EXPECT_EQ(store.Prefix, "\\Software\\Quorvane Word Processor\\");
        if (c.error) {
            ASSERT_EQ(env.errors.size(), 1u) << "case " << n;
            EXPECT_EQ(env.errors[0], "Cannot open file \"" + file + "\".");
        } else {
            EXPECT_TRUE(env.errors.empty()) << "case " << n;
        }
        ++n;
    }
}

TEST(OptionsHolder, SettingsFileNameIsTakenInTheDataFolder) {
    TTestEnvironment env;
    // A relative name is taken in the data folder, an absolute one as it stands; the second holder
    // is built after the change so that it sees the new name.
    env.values[swSfn] = "other.ini";
    TOptions options;
    TOptionsHolder holder(options, env.Make());
    EXPECT_EQ(holder.SettingsFileName(), holder.Env.DataFolder + "other.ini");
    env.values[swSfn] = "/elsewhere/x.ini";
    TOptionsHolder holder2(options, env.Make());
    EXPECT_EQ(holder2.SettingsFileName(), "/elsewhere/x.ini");
}

// swDss ranks first, so it also beats swSsi. A portable program saves to the ini file, others to
// the registry. After a load that took nothing in, the registry and an existing portable file are
// left alone, since defaults would replace the user's settings, but a new portable file may be
// created; swSsi and swSsr still save.
TEST(OptionsHolder, ChoosesWhereToSave) {
    struct Case {
        std::set<int> switches;
        bool portable;
        bool iniBefore;  // an ini file exists before the run
        bool toIni;
        bool toRegistry;
    } cases[] = {
        {{}, false, false, false, true},
        {{swDss}, false, false, false, false},
        {{swSsi}, false, false, true, false},
        {{swSsr}, false, true, false, true},
        {{swLsi, swSsr}, false, true, false, true},
        {{}, true, false, true, false},   // portable: a new ini file
        {{swDss, swSsi}, false, false, false, false},
        // A run that loaded nothing saves only to a target the user named.
        {{swDls}, false, false, false, false},
        {{swDls}, true, true, false, false},
        {{swDls}, true, false, true, false},  // nothing there to replace
        {{swLsi}, false, false, false, false},
        {{swDls, swSsi}, false, false, true, false},
        {{swDls, swSsr}, false, false, false, true},
        {{swDls, swDss}, false, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        TRegistry reg;
        // The registry outlives a holder, so values saved by the previous case would otherwise
        // count for this one.
        reg.DeleteKey("\\Software\\Quorvane Word Processor");
        TTestEnvironment env;
        env.switches = c.switches;
        env.portable = c.portable;
        TOptionsEnvironment e = env.Make();
        const std::string file = e.DataFolder + "Quorvane.ini";
        fs::remove(file);
        // Has a value but no LastRunVer, so finding that entry afterwards proves that this run
        // wrote the file.
        if (c.iniBefore) std::ofstream(file) << "[\\Software\\Quorvane Word Processor\\Internal]\r\nRunCount=4\r\n";
        TOptions options;
        TOptionsHolder holder(options, e);
        holder.LoadAll();
        EXPECT_EQ(holder.SaveAll(), "") << "case " << n;
        const std::string text = ReadWholeFile(file);
        EXPECT_EQ(text.find("LastRunVer=40002002") != std::string::npos, c.toIni) << "case " << n;
        EXPECT_EQ(RegistryHasSettings(), c.toRegistry) << "case " << n;
        ++n;
    }
}

TEST(OptionsHolder, FailedIniSaveIsReported) {
    TTestEnvironment env;
    env.switches = {swSsi};
    env.values[swSfn] = SandboxFile("missing folder/s.ini");
    TOptions options;
    TOptionsHolder holder(options, env.Make());
    holder.LoadAll();
    std::string message;
    EXPECT_NO_THROW(message = holder.SaveAll());
    EXPECT_EQ(message, "Cannot create file \"" + SandboxFile("missing folder/s.ini") + "\".");
}

// Each case loads a small ini text and checks what the holder made of it. Numbers out of range are
// cut or dropped: BookletSize 70 becomes 64, and 30 goes down to 28, a multiple of 4; SpotlightH
// 10 becomes 0 and 5000 the screen height 1024; DefZoom 5 becomes 0 but the negative -3 stays.
// DisabledControlBoardTabs 2047 loses bit 0, so one page is left on.
TEST(OptionsHolder, LoadRulesOfSingleKeys) {
    struct Case {
        const char* what;
        // Binary values are hex text, two digits a byte, with the low byte of a number first.
        // FontSizes 08000000 01000000 08000000 00b00b00 reads as 8, 1, 8 and 0xBB000; the doubled
        // 8 and the two sizes out of bounds go, leaving 8. ColPal 33221100 reads as 0x112233, and
        // the palette gets 0xFF000000 put in front.
        std::string ini;
        std::function<void(const TOptionsHolder&, const TOptions&)> check;
    } cases[] = {
        {"booklet over 64", Section("Print", "BookletSize=70"),
         [](auto&, auto& o) { EXPECT_EQ(o.Print.BookletSize, 64); }},
        {"booklet rounded", Section("Print", "BookletSize=30"),
         [](auto&, auto& o) { EXPECT_EQ(o.Print.BookletSize, 28); }},
        {"booklet missing", Section("Print", ""), [](auto&, auto& o) { EXPECT_EQ(o.Print.BookletSize, INT_MAX); }},
        {"zoom 1..9", Section("View", "DefZoom=5"), [](auto&, auto& o) { EXPECT_EQ(o.View.DefZoom, 0); }},
        {"zoom kind", Section("View", "DefZoom=-3"), [](auto&, auto& o) { EXPECT_EQ(o.View.DefZoom, -3); }},
        {"spotlight small", Section("View", "SpotlightH=10"),
         [](auto&, auto& o) { EXPECT_EQ(o.View.SpotlightHeight, 0); }},
        {"spotlight tall", Section("View", "SpotlightH=5000"),
         [](auto&, auto& o) { EXPECT_EQ(o.View.SpotlightHeight, 1024); }},
        {"view flags 16 bits", Section("View", "Flags=" + std::to_string(0x12345)),
         [](auto&, auto& o) { EXPECT_EQ(o.View.Flags, 0x2345 | 0x2000); }},
        {"txt template missing", Section("DefDocTemplates", "Template_RTF=My.rtf"),
         [](auto&, auto& o) {
             // A stored RTF template does not carry over to the text template, which falls back to
             // Plain.rtf.
             EXPECT_EQ(o.General.DefDocTemplates.TemplateTxt, "Plain.rtf");
             EXPECT_EQ(o.General.DefDocTemplates.TemplateRtf, "My.rtf");
         }},
        {"unsaveable format", Section("DefDocTemplates", "DefDocFmt=ODT"),
         [](auto&, auto& o) { EXPECT_EQ(o.General.DefDocTemplates.DefDocFmt, 0); }},
        {"saveable format", Section("DefDocTemplates", "DefDocFmt=COD") + Section("Internal", "SaveSelAs_DefDocFmt=bad"),
         [](auto&, auto& o) {
             // COD can be saved and maps to 4, whereas ODT in the case before gives 0; an unknown
             // name in the second key falls to 0 without touching the first.
             EXPECT_EQ(o.General.DefDocTemplates.DefDocFmt, 4);
             EXPECT_EQ(o.Internal.SaveSelAsDefDocFmt, 0);
         }},
        {"missing draft template", Section("DefDocTemplates", "Template_DOC=brouillon.RTF"),
         [](auto&, auto& o) { EXPECT_EQ(o.General.DefDocTemplates.TemplateDoc, "Plain.rtf"); }},
        {"spellchecker downloads from the program's host", Section("Internal", ""),
         [](auto&, auto& o) { EXPECT_EQ(o.Internal.DownloadHost, "http://www.quorvane.example/"); }},
        {"or from the one stored", Section("Internal", "DownloadHost=http://mirror.example/"),
         [](auto&, auto& o) { EXPECT_EQ(o.Internal.DownloadHost, "http://mirror.example/"); }},
        {"find window x", Section("Internal\\FindReplace", "x=-20"),
         [](auto&, auto& o) {
             // A stored negative x is raised to 0; the missing y keeps the lowest Integer, so
             // never placed and placed at the edge stay distinct.
             EXPECT_EQ(o.Internal.FindReplace.X, 0);
             EXPECT_EQ(o.Internal.FindReplace.Y, static_cast<Integer>(0x80000000u));
         }},
        {"new document number without continuous numbering",
         Section("General", "Flags=1\r\nNewDoc_Index=7"),
         [](auto&, auto& o) { EXPECT_EQ(o.Internal.NewDocIndex, 1); }},
        {"new document number", Section("General", "Flags=5\r\nNewDoc_Index=7"),
         [](auto&, auto& o) { EXPECT_EQ(o.Internal.NewDocIndex, 7); }},
        {"flags missing", Section("General", ""), [](auto&, auto& o) { EXPECT_EQ(o.General.Flags, 0x25); }},
        {"flags stored", Section("General", "Flags=0"), [](auto&, auto& o) { EXPECT_EQ(o.General.Flags, 0); }},
        {"flags cut to a byte", Section("General", "Flags=511"),
         [](auto&, auto& o) { EXPECT_EQ(o.General.Flags, 0xFF); }},
        {"hot-key overrides", Section("General\\HotKeyOverridesEx", "Count=1\r\n0=982f0000010000004b020000"),
         [](auto& h, auto&) {
             const std::vector<Byte> expected{0x98, 0x2f, 0, 0, 1, 0, 0, 0, 0x4b, 0x02, 0, 0};
             EXPECT_EQ(h.HotKeyOverrides, expected);
         }},
        {"no hot-key overrides", Section("General", ""),
         [](auto& h, auto&) { EXPECT_TRUE(h.HotKeyOverrides.empty()); }},
        {"short answers", Section("Internal", "OptMsgs=0102030405"),
         [](auto& h, auto&) {
             // Five bytes are stored; the rest is filled with zeros up to 54. A longer value keeps
             // its length, as the 100 bytes of the next case show, so 54 is a minimum.
             ASSERT_EQ(h.OptionalAnswers.Size(), 54);
             EXPECT_EQ(h.OptionalAnswers.Data()[4], 5);
             EXPECT_EQ(h.OptionalAnswers.Data()[5], 0);
         }},
        {"long answers", Section("Internal", "OptMsgs=" + std::string(200, 'f')),
         [](auto& h, auto&) { EXPECT_EQ(h.OptionalAnswers.Size(), 100); }},
        {"font sizes", Section("General", "FontSizes=08000000010000000800000000b00b00"),
         [](auto& h, auto&) { EXPECT_EQ(h.FontSizes, std::vector<Integer>{8}); }},
        {"font sizes all bad", Section("General", "FontSizes=01000000"),
         [](auto& h, auto&) { EXPECT_EQ(h.FontSizes, TOptionsHolder::DefaultFontSizes()); }},
        {"palette missing", Section("ColorScheme", ""),
         [](auto& h, auto&) { EXPECT_EQ(h.Palette.size(), 73u); }},
        {"palette empty", Section("ColorScheme", "ColPal=?"),
         [](auto& h, auto&) { EXPECT_EQ(h.Palette, std::vector<LongWord>{0xFF000000u}); }},
        {"palette odd length", Section("ColorScheme", "ColPal=1234567"),
         [](auto& h, auto&) { EXPECT_EQ(h.Palette.size(), 73u); }},
        {"palette", Section("ColorScheme", "ColPal=332211000000ff00"),
         [](auto& h, auto&) { EXPECT_EQ(h.Palette, (std::vector<LongWord>{0xFF000000u, 0x112233, 0xFF0000})); }},
        {"the last More Colors choice starts white", Section("ColorScheme", ""),
         [](auto&, auto& o) { EXPECT_EQ(o.MoreColors, 0xFFFFFF); }},
        {"custom colours bad length", Section("ColorScheme", "ColDlg_CustCols=00"),
         [](auto& h, auto&) { EXPECT_EQ(h.CustomColors[15], 0xFFFFFFFFu); }},
        {"spelling as you type off", Section("Spellcheck", "Flags2=0") + Section("Edit", "Flags=4096"),
         [](auto&, auto& o) {
             // 4096 is 0x1000. After loading, 0x1000 is gone and 0x2000 is set within the mask
             // 0x3000, although the stored Edit/Flags had no 0x2000; a table below therefore makes
             // Edit/Flags depend on Flags2.
             EXPECT_EQ(o.SpellFlags, 0x20);
             EXPECT_EQ(o.Edit.Flags & 0x3000, 0x2000);
         }},
        {"documents folder gone", Section("LoadSave", "DocFolder=/no/such/folder"),
         [](auto& h, auto& o) { EXPECT_EQ(o.LoadSave.DocFolder, h.Env.DataFolder + "Documents/"); }},
        {"reload list needs its flag", Section("LoadSave", "Flags=0\r\nDocsToReload=/a;/b"),
         [](auto&, auto& o) { EXPECT_EQ(o.LoadSave.DocsToReload, ""); }},
        {"backup folder default", Section("LoadSave", "BackupFolder="),
         [](auto& h, auto&) {
             // An empty folder means Backup inside the data folder, and loading creates it on
             // disk.
             EXPECT_EQ(h.BackupFolder, h.Env.DataFolder + "Backup");
             EXPECT_TRUE(fs::is_directory(h.BackupFolder));
         }},
        {"note kind", Section("Internal", "NoteKind=1"),
         [](auto&, auto& o) { EXPECT_EQ(o.Internal.NoteKind, 2); }},
        {"every control board page off", Section("View", "DisabledControlBoardTabs=2047"),
         [](auto&, auto& o) { EXPECT_EQ(o.View.DisabledControlBoardTabs, 2046); }},
        // The settings' page ids: 7 is the Index page (page 2), bit 9 the
        // Reveal formatting page (page 6).
        {"control board page by its stored id", Section("View", "ControlBoardTab=7"),
         [](auto&, auto& o) { EXPECT_EQ(o.View.ControlBoardTab, 2); }},
        {"control board pages off by their stored ids", Section("View", "DisabledControlBoardTabs=512"),
         [](auto&, auto& o) { EXPECT_EQ(o.View.DisabledControlBoardTabs, 64); }},
        {"user schemes skip empty names",
         Section("ColorScheme\\UsrSchemes2", "Count=3\r\nName0=A\r\nData0=a\r\nName2=C\r\nData2=c"),
         [](auto& h, auto&) {
             // Name1 is missing from the three counted; the gap is passed over and Name2 is still
             // read.
             EXPECT_EQ(h.UserSchemes, (std::vector<std::pair<AnsiString, AnsiString>>{{"A", "a"}, {"C", "c"}}));
         }},
        {"overused words window never placed", Section("OverusedWords", "x=-5"),
         [](auto&, auto& o) {
             EXPECT_EQ(o.OverusedWords.X, 0);
             EXPECT_EQ(o.OverusedWords.Y, static_cast<Integer>(0x80000000u));
         }},
        {"main window minimised", Section("Internal\\MainWnd", "State=1\r\nx_1280x1024=5\r\nx_800x600=9"),
         [](auto&, auto& o) {
             // A stored state 1 becomes 0. Only positions stored for the current screen size are
             // read, so the 5 counts and the 9 for 800x600 does not; the missing width becomes two
             // thirds of the screen, 1280 * 4 / 6 = 853.
             EXPECT_EQ(o.Internal.MainWnd.State, 0);
             EXPECT_EQ(o.Internal.MainWnd.Left, 5);
             EXPECT_EQ(o.Internal.MainWnd.Width, 1280 * 4 / 6);
         }},
        {"main window too small", Section("Internal\\MainWnd", "cx_1280x1024=100\r\ncy_1280x1024=5000"),
         [](auto&, auto& o) {
             // Without a stored state the window gets 2. The width 100 is raised to the minimum
             // 370, and the height 5000 is cut to the screen's 1024.
             EXPECT_EQ(o.Internal.MainWnd.State, 2);
             EXPECT_EQ(o.Internal.MainWnd.Width, 370);
             EXPECT_EQ(o.Internal.MainWnd.Height, 1024);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLoaded loaded(c.ini);
        c.check(*loaded.holder, loaded.options);
    }
}

// Loading adjusts settings by the version that last ran and the screen size. A first run at
// 1920x1080 gives view flags 0x3326 and turns DocBarAlign from 2 to 0; one at 1024x700 turns
// Toolbars from 1 to 2, while a height of 768 leaves it. Coming from 30000000 changes neither, but
// still adds 0x2000 to the view flags, and after 40002002 the stored values stay as they are.
TEST(OptionsHolder, VersionAdjustments) {
    struct Case {
        Integer lastRun;  // 0: no "LastRunVer"
        int width, height;
        Word viewFlags;
        Byte toolbars;
        Byte docBarAlign;
        // Whether bit 0x200000 is in Edit.Flags after loading; it is added to the stored 1 for
        // both older versions, but not for 40002002.
        bool editFlag;
    } cases[] = {
        {0, 1920, 1080, 0x3326, 1, 0, true},
        {0, 1024, 768, 0x2326, 1, 2, true},
        {0, 1024, 700, 0x2326, 2, 2, true},
        {30000000, 1024, 700, 0x2326, 1, 2, true},
        {40002002, 1920, 1080, 0x1326, 1, 2, false},
        {30300000, 1920, 1080, 0x1326, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastRun) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string ini = Section("View", "DocBarAlign=2\r\nToolbars=1");
        if (c.lastRun != 0) {
            // A stored word without the split-view bits, to see them added.
            ini += Section("Internal", "LastRunVer=" + std::to_string(c.lastRun));
            // The ratio is taken in whole numbers: 1920 * 10 / 1080 is 17, so 0x1326 is stored,
            // which is 4902; 1024 * 10 / 700 is 14 and not above it, so 0x326, which is 806. This
            // second View section joins the first.
            ini += Section("View", c.width * 10 / c.height > 14 ? "Flags=4902" : "Flags=806");
            ini += Section("Edit", "Flags=1");
        }
        TLoaded loaded(ini, c.width, c.height);
        const TOptions& o = loaded.options;
        EXPECT_EQ(o.View.Flags, c.viewFlags);
        EXPECT_EQ((o.Edit.Flags & 0x200000) != 0, c.editFlag);
        EXPECT_EQ(o.View.Toolbars, c.toolbars);
        EXPECT_EQ(o.View.DocBarAlign, c.docBarAlign);
    }
}

}  // namespace

namespace {

// Cuts the text at CRLF and keeps blank lines, but a final CRLF adds no empty line at the end.
// Writing the lines back with CRLF after each thus restores a text that ended in one.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Without a further CRLF the length is huge and substr cuts it at the end of the text, so
        // an unfinished last line is kept.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

// Keys whose loaded value also depends on another key's line.
const std::map<std::string, std::vector<std::string>> kDependsOn = {
    {"General/NewDoc_Index", {"General/Flags"}},
    {"LoadSave/DocsToReload", {"LoadSave/Flags"}},
    {"LoadSave/ReloadDoc_ToActivate", {"LoadSave/Flags"}},
    {"View/Flags", {"Internal/LastRunVer"}},
    {"View/Toolbars", {"Internal/LastRunVer"}},
    {"View/DocBarAlign", {"Internal/LastRunVer"}},
    {"Edit/Flags", {"Internal/LastRunVer", "Spellcheck/Flags2"}},
};

// Whether the line of a key survived: the section's header is in place,
// the key's line stands unchanged below it, and no damaged line of the
// section could be taken for the key.
bool LineIntact(const std::vector<std::string>& lines, const std::vector<bool>& damaged, const std::string& section,
                const std::string& name, const std::string& original) {
    const std::string header = "[\\Software\\Quorvane Word Processor\\" + section + "]";
    bool inSection = false;
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') {
            // Any line starting with a bracket ends the section, even a damaged one, because the
            // reader also takes a broken header as a new section.
            inSection = lines[i] == header && !damaged[i];
            continue;
        }
        if (!inSection) continue;
        // A damaged header below merges the next section in, so any other
        // line of the name could be taken for the key.
        if (lines[i].rfind(name + "=", 0) == 0) {
            // A second line of that name makes the answer false even if both are unchanged, so the
            // test never has to know which of them the reader takes.
            if (damaged[i] || found || lines[i] != original) return false;
            found = true;
        }
    }
    return found;
}

// Saves a filled holder, spoils up to six lines of the file in each of 150 rounds, loads it again
// and expects the keys whose lines survived to have their old values. Damage may change its own
// keys but must not spread to others or stop the load.
TEST(OptionsHolder, DamagedIniFileKeepsIntactValues) {
    qrv::test::TFilledHolder source;
    TOptionsHolder& a = *source.holder;
    const std::string clean = SandboxFile("clean.ini");
    ASSERT_EQ(a.SaveToIniFile(clean), "");
    const std::vector<std::string> original = SplitCrLf(ReadWholeFile(clean));

    // The original line of every plain key, to tell whether it survived.
    std::map<std::string, std::string> lineOf;
    {
        std::string section;
        for (const std::string& line : original) {
            if (!line.empty() && line[0] == '[') {
                // The fixed start, from the bracket to the last backslash before the section's
                // name, is 35 characters, and the closing bracket makes 36: a View header of 40
                // characters leaves 4. Another root path would need other numbers.
                section = line.substr(35, line.size() - 36);
            } else if (line.find('=') != std::string::npos) {
                lineOf[section + "/" + line.substr(0, line.find('='))] = line;
            }
        }
    }

    // The fixed seed makes each run damage the same lines, so a failing round can be repeated.
    std::mt19937 rng(20261216);
    const std::string damagedFile = SandboxFile("damaged.ini");
    for (int round = 0; round < 150; ++round) {
        std::vector<std::string> lines = original;
        std::vector<bool> damaged(lines.size(), false);
        const int hits = 1 + static_cast<int>(rng() % 6);
        for (int h = 0; h < hits; ++h) {
            const std::size_t i = rng() % lines.size();
            std::string& line = lines[i];
            damaged[i] = true;
            switch (rng() % 4) {
                case 0: {  // garbage
                    line.clear();
                    const int n = static_cast<int>(rng() % 40);
                    for (int k = 0; k < n; ++k) {
                        char c = static_cast<char>(rng() % 256);
                        // A line break inside the garbage would give the file more lines than the
                        // two vectors describe, and LineIntact would judge a different text from
                        // the one loaded.
                        if (c == '\r' || c == '\n') c = '=';
                        line += c;
                    }
                    if (rng() % 4 == 0) line.insert(line.begin(), '[');
                    break;
                }
                // Shortens any line that is not empty; the test for empty also avoids a remainder
                // by zero.
                case 1: line.resize(line.empty() ? 0 : rng() % line.size()); break;
                case 2:
                    if (!line.empty()) {
                        char c = static_cast<char>(rng() % 256);
                        if (c == '\r' || c == '\n') c = '?';
                        // May write the character already there; the line still counts as damaged,
                        // which only leaves out a key that could have been compared.
                        line[rng() % line.size()] = c;
                    }
                    break;
                default: line = "[" + line; break;
            }
        }
        {
            std::ofstream out(damagedFile, std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines) out << line << "\r\n";
        }
        TTestEnvironment loadEnv;
        loadEnv.switches = {swLsi};
        loadEnv.values[swSfn] = damagedFile;
        TOptions loaded;
        TOptionsHolder b(loaded, loadEnv.Make());
        ASSERT_NO_FATAL_FAILURE(b.LoadAll());

        auto intact = [&](const std::string& id) {
            auto it = lineOf.find(id);
            if (it == lineOf.end()) return false;
            const std::size_t slash = id.rfind('/');
            return LineIntact(lines, damaged, id.substr(0, slash), id.substr(slash + 1), it->second);
        };
        for (const TOptionKey& key : OptionCatalogue()) {
            // Long strings are spread over Count and numbered entries, so no single line stands
            // for one.
            if (key.Field == nullptr || key.Type == TOptionType::LongString) continue;
            const std::string id = std::string(key.Section) + "/" + key.Name;
            if (id == "Internal/RunCount" || !intact(id)) continue;
            bool dependenciesIntact = true;
            auto dep = kDependsOn.find(id);
            if (dep != kDependsOn.end()) {
                // The keys a value depends on must have kept their lines too: DocsToReload, for
                // one, is emptied when LoadSave/Flags is 0.
                for (const std::string& d : dep->second) dependenciesIntact = dependenciesIntact && intact(d);
            }
            if (!dependenciesIntact) continue;
            const TOptionField fa = key.Field(a);
            const TOptionField fb = key.Field(b);
            if (fa.FieldKind() == TOptionField::fString) {
                EXPECT_EQ(fa.Text(), fb.Text()) << "round " << round << ": " << id;
            } else if (fa.FieldKind() == TOptionField::fWideString) {
                EXPECT_TRUE(fa.Wide() == fb.Wide()) << "round " << round << ": " << id;
            } else {
                EXPECT_EQ(fa.GetInt(), fb.GetInt()) << "round " << round << ": " << id;
            }
        }
    }
}

// The same idea in the registry: values are overwritten or deleted through TRegistry, so the
// damage is known by key name and no lines need matching. Keys that were not hit must load as
// saved.
TEST(OptionsHolder, DamagedRegistryKeepsIntactValues) {
    qrv::test::TFilledHolder source;
    TOptionsHolder& a = *source.holder;
    a.SaveToRegistry();
    const std::string hive = TRegistry::HiveFileName(HKEY_CURRENT_USER);
    const std::string clean = ReadWholeFile(hive);
    ASSERT_FALSE(clean.empty());

    std::vector<const TOptionKey*> plain;
    for (const TOptionKey& key : OptionCatalogue()) {
        // Keeps pointers into the catalogue, which must therefore stay in place; keys with an
        // empty section are left out too.
        if (key.Field != nullptr && key.Type != TOptionType::LongString && *key.Section != '\0') plain.push_back(&key);
    }
    std::mt19937 rng(1216);
    for (int round = 0; round < 10; ++round) {
        // Puts the clean hive back before any key is opened, so damage does not add up over the
        // rounds.
        std::ofstream(hive, std::ios::binary | std::ios::trunc) << clean;
        // Values of the wrong type or out of range, and damaged long strings.
        std::set<std::string> hit;
        TRegistry reg;
        for (int h = 0; h < 12; ++h) {
            const TOptionKey& key = *plain[rng() % plain.size()];
            ASSERT_TRUE(reg.OpenKey(std::string(TOptionsHolder::RootPath) + key.Section, false));
            switch (rng() % 4) {
                case 0: reg.WriteString(key.Name, "\x01garbage"); break;
                case 1: reg.WriteInteger(key.Name, static_cast<Integer>(rng())); break;
                case 2: reg.WriteBinaryData(key.Name, "\xff\x00", 2); break;
                default: reg.DeleteValue(key.Name); break;
            }
            hit.insert(std::string(key.Section) + "/" + key.Name);
        }
        for (const char* packed : {"WritingData", "EbookMeta", "FontHistory"}) {
            reg.OpenKey(std::string(TOptionsHolder::RootPath) + packed, false);
            // Can be negative or far beyond the number of chunks there are, and loading has to
            // cope with either.
            if (rng() % 2) reg.WriteInteger("Count", static_cast<Integer>(rng()));
            if (rng() % 2) reg.WriteString("0", "9c0badzz");
        }

        TTestEnvironment loadEnv;
        loadEnv.switches = {swLsr};
        TOptions loaded;
        TOptionsHolder b(loaded, loadEnv.Make());
        ASSERT_NO_FATAL_FAILURE(b.LoadAll());
        for (const TOptionKey* key : plain) {
            const std::string id = std::string(key->Section) + "/" + key->Name;
            const TOptionField fa = key->Field(a);
            const TOptionField fb = key->Field(b);
            if (hit.count(id) != 0) {
                if (key->Type == TOptionType::Integer) {
                    // A hit integer has no fixed result, but it must end within its range or at
                    // its default, which may itself lie outside.
                    const Integer v = fb.GetInt();
                    EXPECT_TRUE((v >= key->Min && v <= OptionMaximum(*key, b)) || v == OptionDefault(*key, b))
                        << "round " << round << ": " << id << " = " << v;
                }
                continue;
            }
            bool dependenciesIntact = id != "Internal/RunCount";
            auto dep = kDependsOn.find(id);
            if (dep != kDependsOn.end()) {
                for (const std::string& d : dep->second) dependenciesIntact = dependenciesIntact && hit.count(d) == 0;
            }
            if (!dependenciesIntact) continue;
            if (fa.FieldKind() == TOptionField::fString) {
                EXPECT_EQ(fa.Text(), fb.Text()) << "round " << round << ": " << id;
            } else if (fa.FieldKind() == TOptionField::fWideString) {
                EXPECT_TRUE(fa.Wide() == fb.Wide()) << "round " << round << ": " << id;
            } else {
                EXPECT_EQ(fa.GetInt(), fb.GetInt()) << "round " << round << ": " << id;
            }
        }
    }

    // A hive damaged in its bytes is set aside whole: the settings load as
    // defaults without a crash.
    std::string bytes = clean;
    for (int h = 0; h < 8; ++h) bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
    // Dropping the second half damages the file even if the random bytes happened to equal those
    // already there.
    std::ofstream(hive, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    TTestEnvironment loadEnv;
    loadEnv.switches = {swLsr};
    TOptions loaded;
    TOptionsHolder b(loaded, loadEnv.Make());
    ASSERT_NO_FATAL_FAILURE(b.LoadAll());
}

}  // namespace

namespace {

TEST(OptionsHolder, PackedListsDropOldAndMissingDocuments) {
    TTestEnvironment env;
    // Nothing is loaded, so the lists hold just the entries set below, and naming swSsi allows the
    // save after such a run.
    env.switches = {swDls, swSsi};
    env.values[swSfn] = SandboxFile("p.ini");
    env.portable = true;  // missing documents count as gone on every drive
    TOptions options;
    TOptionsHolder a(options, env.Make());
    a.LoadAll();
    const std::string kept = SandboxFile("kept.rtf");
    std::ofstream(kept) << "x";
    auto entry = [](const std::string& path, Integer day) {
        TWritingDataEntry e{path, {}};
        // The day of last use is a 4-byte number at offset 8 of the record; LastUsedDay gives it
        // back.
        std::memcpy(e.Record.data() + 8, &day, 4);
        return e;
    };
    // Day 20000 is the latest. An entry 180 days older stays and one 181 days older goes, so the
    // limit lies exactly between them; the third is recent but its document is missing.
    a.WritingData = {entry(kept, 20000 - 180), entry(kept + ".old", 20000 - 181), entry(SandboxFile("gone.rtf"), 20000)};
    a.WritingData[1].Path = kept;  // too old, though it exists
    a.EbookMeta = {{kept, {1}}, {SandboxFile("gone.rtf"), {2}}};
    ASSERT_EQ(a.SaveAll(), "");

    TTestEnvironment loadEnv;
    loadEnv.switches = {swLsi};
    loadEnv.values[swSfn] = SandboxFile("p.ini");
    TOptions loaded;
    TOptionsHolder b(loaded, loadEnv.Make());
    b.LoadAll();
    ASSERT_EQ(b.WritingData.size(), 1u);
    EXPECT_EQ(b.WritingData[0].LastUsedDay(), 20000 - 180);
    ASSERT_EQ(b.EbookMeta.size(), 1u);
    EXPECT_EQ(b.EbookMeta[0].Path, kept);
}

TEST(OptionsHolder, ListGalleryGoesOverUnchangedToAnIniFile) {
    const std::string source = SandboxFile("src.ini");
    // Chunk 0 ends in a space, which must survive for the joined text to read as before.
    std::ofstream(source, std::ios::binary) << Section("ListGallery", "Count=2\r\n0={\\rtf1 \r\n1=lists}");
    TTestEnvironment env;
    env.switches = {swLsi};
    env.values[swSfn] = source;
    TOptions options;
    TOptionsHolder holder(options, env.Make());
    holder.LoadAll();
    const std::string target = SandboxFile("dst.ini");
    ASSERT_EQ(holder.SaveToIniFile(target), "");
    TIniFile ini(target, TIniFile::ModeRead);
    ini.Prefix = TOptionsHolder::RootPath;
    EXPECT_EQ(ini.ReadLongString("ListGallery", "<none>"), "{\\rtf1 lists}");
}

}  // namespace

namespace {

TEST(OptionsHolder, ProgramEnvironmentFollowsTheCommandLine) {
    // System reads the parsed command line, so setting and parsing must come first; -sfn takes the
    // parameter after it as its value.
    SetCommandLineParams("zqv", {"-lsi", "-sfn", "mine.ini"});
    ParseCommandLine();
    const TOptionsEnvironment env = TOptionsEnvironment::System();
    EXPECT_EQ(env.ScreenWidth, 1280);
    EXPECT_EQ(env.ScreenHeight, 1024);
    EXPECT_EQ(env.DataFolder, GetAppFolder(4));
    EXPECT_TRUE(env.HasSwitch(swLsi));
    EXPECT_FALSE(env.HasSwitch(swLsr));
    TOptions options;
    TOptionsHolder holder(options, env);
    EXPECT_EQ(holder.SettingsFileName(), GetAppFolder(4) + "mine.ini");
    // The parsed parameters are shared by the whole program, so they are cleared for the tests
    // that follow.
    SetCommandLineParams("zqv", {});
    ParseCommandLine();
}

}  // namespace
