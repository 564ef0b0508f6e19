/*
 * Builds the fixtures for the options tests and compares the results. A TTestEnvironment supplies
 * the environment of a TOptionsHolder, whose options are then moved off their defaults, first by a
 * walk over the option catalogue and then by hand. The comparison of a saved and a loaded holder
 * has the same two parts, so an option added by hand to the filling needs its own line there too.
 */
#include "tests/foundation/settings/OptionsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "foundation/app/CommandLine.h"
#include "foundation/settings/OptionCatalogue.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

// The callbacks hold the address of this object, so it must stay in place while the returned
// environment is in use. They read switches and values at call time, but the screen size and
// portable mode are copied now.
TOptionsEnvironment TTestEnvironment::Make() {
    TOptionsEnvironment env = TOptionsEnvironment::System();
    env.ScreenWidth = width;
    env.ScreenHeight = height;
    env.PortableMode = portable;
    env.DataFolder = SandboxFile("data/");
    std::filesystem::create_directories(env.DataFolder);
    env.TemplatesFolder = env.DataFolder + "Templates/";
    env.UserName = "tester";
    env.Today = 20000;
    env.HasSwitch = [this](int n) { return switches.count(n) != 0; };
    env.SwitchValue = [this](int n, const AnsiString& def) {
        auto it = values.find(n);
        return it == values.end() ? def : it->second;
    };
    env.ShowError = [this](const AnsiString& text) { errors.push_back(text); };
    return env;
}

namespace {

// Values that the load rules would change (rounding, dependencies on other
// keys, conversions) get one that survives them.
const std::map<std::string, Integer> kIntegerValues = {
    {"View/SpotlightH", 100},          {"Print/BookletSize", 8},
    {"LoadSave/Flags", 0x1AF3},        // reload documents, documents folder
    {"Spellcheck/Flags2", 0x1B0},      // checking as you type stays on
    {"General/Flags", 0x35},           // continuous numbering of new documents
};


std::string KeyId(const TOptionKey& key) { return std::string(key.Section) + "/" + key.Name; }

// Tries a value on the live field and puts the old one back, so the field ends as it began. A
// field of only 8 bits, for instance, would read 0x1234 back as 0x34 and be refused.
bool Survives(const TOptionField& field, Integer v) {
    const Integer old = field.GetInt();
    field.SetInt(v);
    const bool same = field.GetInt() == v;
    field.SetInt(old);
    return same;
}

// Takes the fixed value if the key has one, unchecked; otherwise the first candidate that is in
// range, is not the default and survives the field. With range 0 to 10 and default 1, candidate 1
// is skipped and 2 is returned, given that the field stores it.
Integer PickInteger(const TOptionKey& key, TOptionsHolder& holder, const TOptionField& field) {
    auto it = kIntegerValues.find(KeyId(key));
    if (it != kIntegerValues.end()) return it->second;
    const Integer def = OptionDefault(key, holder);
    const Integer lo = key.Type == TOptionType::Flags ? 0 : key.Min;
    const Integer hi = key.Type == TOptionType::Flags ? INT_MAX : OptionMaximum(key, holder);
    // Ranges open to any value start with a small positive one: negative
    // positions are reset on loading.
    const bool any = lo == INT_MIN;
    const Int64 candidates[] = {any ? 0x1234 : Int64(lo) + 1, Int64(lo) + 2, 0x1234, 0x34, Int64(lo), 1, 2};
    for (Int64 c : candidates) {
        if (c < lo || c > hi || c == def || c == INT_MIN) continue;
        if (Survives(field, static_cast<Integer>(c))) return static_cast<Integer>(c);
    }
    // Adds a test failure but does not stop, so the remaining keys are still filled and one run
    // names each key without a value.
    ADD_FAILURE() << "no test value for " << KeyId(key);
    return def;
}

}  // namespace

// The switches must be set before LoadAll, and the filling must follow it, or loading could
// overwrite the chosen values. The holder is declared last and so is destroyed before the options
// and environment.
TFilledHolder::TFilledHolder() {
    env.switches = {swDontLoadSettings};
    holder = std::make_unique<TOptionsHolder>(options, env.Make());
    holder->LoadAll();
    FillWithNonDefaults(*holder);
}

// The assignments after the loop run last and so win where both touch the same member. PickInteger
// looks up defaults and maxima with the holder as filled so far.
void FillWithNonDefaults(TOptionsHolder& h) {
    for (const TOptionKey& key : OptionCatalogue()) {
        if (key.Field == nullptr) continue;
        const TOptionField field = key.Field(h);
        const std::string id = KeyId(key);
        switch (key.Type) {
            case TOptionType::Integer:
            case TOptionType::Flags: field.SetInt(PickInteger(key, h, field)); break;
            case TOptionType::FormatName: field.SetInt(id == "Internal/SaveSelAs_DefDocFmt" ? 2 : 6); break;
            case TOptionType::Bool: field.SetInt(OptionDefault(key, h) != 0 ? 0 : 1); break;
            case TOptionType::String:
                field.Text() = "value of " + std::string(key.Name);
                break;
            case TOptionType::Lines: field.Text() = std::string("first line\r\nsecond ") + key.Name; break;
            case TOptionType::WideString: {
                // One character below 0x100, one above it and one outside the 16-bit range, which
                // takes two char16_t units, so narrowing or a split pair shows up in the
                // comparison.
                WideString w = u"wide \u00fc\u20ac\U0001F600 ";
                for (const char* p = key.Name; *p; ++p) w += static_cast<char16_t>(*p);
                field.Wide() = w;
                break;
            }
            case TOptionType::Path: field.Text() = std::string("/somewhere/") + key.Name; break;
            case TOptionType::LongString: {
                std::string text;
                // Gives 633 characters before the key name: 530 for the words, 90 single spaces
                // and 13 extra ones after word0, word7 up to word84. The double spaces reveal a
                // back end that collapses blanks.
                for (int i = 0; i < 90; ++i) text += "word" + std::to_string(i) + (i % 7 == 0 ? "  " : " ");
                field.Text() = text + key.Name;
                break;
            }
            case TOptionType::Custom: break;
        }
    }
    TOptions& o = h.Opts;
    o.Internal.NoteKind = 2;
    o.Internal.MainWnd = {0, 11, 12, 800, 600};
    o.Internal.FindReplace.FindHistory = {u"newest \u00e9", u"older"};
    o.Internal.FindReplace.ReplaceHistory = {u"r1"};
    o.DateTime.Languages = {{1033, 1, 2, 3, "d/M/y\r\nyyyy"}, {1031, 0, -1, 4, ""}};
    o.OverusedWords.X = 40;
    o.OverusedWords.Y = 50;
    o.LoadSave.DocFolder = SandboxFile("mydocs/");
    std::filesystem::create_directories(o.LoadSave.DocFolder);
    h.BackupFolder = SandboxFile("backups");
    h.OptionalAnswers.SetSize(60);
    for (int i = 0; i < 60; ++i) h.OptionalAnswers.Data()[i] = static_cast<Byte>(i * 3);
    h.FontSizes = {8, 10, 12};
    h.Palette = {0xFF000000u, 0x112233, 0x445566};
    for (int i = 0; i < 16; ++i) h.CustomColors[i] = 0x010203u * i;
    h.UserSchemes = {{"Dark", "data one"}, {"Light", "data two"}};
    h.FileExts = {"abc", "xyz"};
    h.LangCustomData = {1, 2, 3, 250};
    h.RecentDocs.Names = {"/d/a.rtf", "/d/b.rtf"};
    h.OpenDocFolders.Names = {"/d/"};
    // Only this list is locked here, so a flag that is lost or lands on another list fails the
    // comparison.
    h.OpenDocFolders.Locked = true;
    h.SaveDocAsFolders.Names = {"/e/"};
    h.InsertDocFiles.Names = {"/f/x.doc"};
    h.InsertPictureFolders.Names = {"/p/"};
    h.InsertPictureFiles.Names = {"/p/1.png", "/p/2.png", "/p/3.png"};
    // Documents that exist: missing ones are dropped from the lists on saving.
    std::filesystem::create_directories(SandboxFile("docs"));
    for (const char* name : {"docs/a.rtf", "docs/b.rtf", "docs/book.rtf", "docs/book2.rtf"}) {
        std::ofstream(SandboxFile(name)) << "{\\rtf1}";
    }
    TWritingDataEntry w1{SandboxFile("docs/a.rtf"), {}};
    // Low byte first, 0x20 + 0x4E * 256 = 32 + 19968 = 20000, the same day that Make sets as
    // Today; change the two together.
    w1.Record = {0x20, 0x4E, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};  // last used on day 20000
    TWritingDataEntry w2 = w1;
    w2.Path = SandboxFile("docs/b.rtf");
    h.WritingData = {w1, w2};
    h.EbookMeta = {{SandboxFile("docs/book.rtf"), {9, 8, 7}}, {SandboxFile("docs/book2.rtf"), {}}};
}

// Fields that are not of a string kind are compared through GetInt. The two holders are not
// interchangeable: RunCount is checked on the loaded one alone and must be 1 there, whatever the
// saved one holds.
void ExpectSameOptions(TOptionsHolder& a, TOptionsHolder& b, const std::string& context) {
    for (const TOptionKey& key : OptionCatalogue()) {
        if (key.Field == nullptr) continue;
        const TOptionField fa = key.Field(a);
        const TOptionField fb = key.Field(b);
        const std::string id = context + ": " + KeyId(key);
        switch (fa.FieldKind()) {
            case TOptionField::fString: EXPECT_EQ(fa.Text(), fb.Text()) << id; break;
            case TOptionField::fWideString: EXPECT_TRUE(fa.Wide() == fb.Wide()) << id; break;
            default:
                if (KeyId(key) == "Internal/RunCount") {
                    EXPECT_EQ(fb.GetInt(), 1) << id;  // the count read (none) + 1
                } else {
                    EXPECT_EQ(fa.GetInt(), fb.GetInt()) << id;
                }
        }
    }
    const TOptions& x = a.Opts;
    const TOptions& y = b.Opts;
    EXPECT_EQ(x.Internal.NoteKind, y.Internal.NoteKind) << context;
    EXPECT_EQ(x.Internal.MainWnd.State, y.Internal.MainWnd.State) << context;
    EXPECT_EQ(x.Internal.MainWnd.Left, y.Internal.MainWnd.Left) << context;
    EXPECT_EQ(x.Internal.MainWnd.Top, y.Internal.MainWnd.Top) << context;
    EXPECT_EQ(x.Internal.MainWnd.Width, y.Internal.MainWnd.Width) << context;
    EXPECT_EQ(x.Internal.MainWnd.Height, y.Internal.MainWnd.Height) << context;
    EXPECT_TRUE(x.Internal.FindReplace.FindHistory == y.Internal.FindReplace.FindHistory) << context;
    EXPECT_TRUE(x.Internal.FindReplace.ReplaceHistory == y.Internal.FindReplace.ReplaceHistory) << context;
    EXPECT_TRUE(x.DateTime.Languages == y.DateTime.Languages) << context;
    EXPECT_EQ(x.OverusedWords.X, y.OverusedWords.X) << context;
    EXPECT_EQ(x.OverusedWords.Y, y.OverusedWords.Y) << context;
    EXPECT_EQ(x.LoadSave.DocFolder, y.LoadSave.DocFolder) << context;
    EXPECT_EQ(a.BackupFolder, b.BackupFolder) << context;
    // A different size ends the function here, because ASSERT returns from it, and the comparisons
    // below are skipped; the EXPECT checks go on after a failure.
    ASSERT_EQ(a.OptionalAnswers.Size(), b.OptionalAnswers.Size()) << context;
    EXPECT_EQ(std::vector<Byte>(a.OptionalAnswers.Data(), a.OptionalAnswers.Data() + a.OptionalAnswers.Size()),
              std::vector<Byte>(b.OptionalAnswers.Data(), b.OptionalAnswers.Data() + b.OptionalAnswers.Size()))
        << context;
    EXPECT_EQ(a.FontSizes, b.FontSizes) << context;
    EXPECT_EQ(a.Palette, b.Palette) << context;
    EXPECT_EQ(std::vector<LongWord>(a.CustomColors, a.CustomColors + 16),
              std::vector<LongWord>(b.CustomColors, b.CustomColors + 16))
        << context;
    EXPECT_EQ(a.UserSchemes, b.UserSchemes) << context;
    EXPECT_EQ(a.FileExts, b.FileExts) << context;
    EXPECT_EQ(a.LangCustomData, b.LangCustomData) << context;
    // Both arrays must name the lists in the same order, since they are paired by index; the
    // number in a failure message runs from 0 for RecentDocs to 5 for InsertPictureFiles.
    const TFileList* la[] = {&a.RecentDocs, &a.OpenDocFolders, &a.SaveDocAsFolders,
                             &a.InsertDocFiles, &a.InsertPictureFolders, &a.InsertPictureFiles};
    const TFileList* lb[] = {&b.RecentDocs, &b.OpenDocFolders, &b.SaveDocAsFolders,
                             &b.InsertDocFiles, &b.InsertPictureFolders, &b.InsertPictureFiles};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(la[i]->Names, lb[i]->Names) << context << " list " << i;
        EXPECT_EQ(la[i]->Locked, lb[i]->Locked) << context << " list " << i;
    }
    EXPECT_TRUE(a.WritingData == b.WritingData) << context;
    EXPECT_TRUE(a.EbookMeta == b.EbookMeta) << context;
}

}  // namespace qrv::test
