// Language names, the recent languages and their settings, and the drawing
// of language items.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/text/LangManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/graphics/DrawUtils.h"
#include "platform/gui/Bitmap.h"
#include "platform/rtl/LocaleHook.h"
#include "tests/common/Sandbox.h"
#include "tests/foundation/settings/OptionsTestSupport.h"

namespace {

// A store in memory that records the order of its integer writes.
class TMemoryStore : public TSettingsStorage {
public:
    std::map<std::string, std::map<std::string, Integer>> Sections;
    // Kept beside the map because the map sorts its keys and loses the order of writing.
    std::vector<std::string> Writes;

    void OpenKey(const AnsiString& name) override { section_ = name; }
    // The default comes back unchanged when the section or the name is missing; only a stored
    // value is clamped to the range.
    Integer ReadInteger(const AnsiString& name, Integer minimum, Integer maximum, Integer def) override {
        const auto s = Sections.find(section_);
        if (s == Sections.end()) return def;
        const auto v = s->second.find(name);
        if (v == s->second.end()) return def;
        return std::clamp(v->second, minimum, maximum);
    }
    void WriteInteger(const AnsiString& name, Integer value) override {
        Sections[section_][name] = value;
        Writes.push_back(section_ + "\\" + name);
    }

private:
    std::string section_;
};

// One manager is initialised on first use and shared by the tests that need names. Whatever a test
// changes on it stays for the next one, so such changes have to be undone.
TLangManager& Initialised() {
    static TLangManager m;
    static bool done = false;
    if (!done) {
        m.Init();
        done = true;
    }
    return m;
}

TEST(LangManagerTest, NamesTheLanguages) {
    const TLangManager& m = Initialised();
    struct TCase {
        Cardinal lang;
        const char* name;
    } cases[] = {
        {1024, "<none>"},
        {0x80000000u, "<none>"},
        {5000, "<Another language (ID: 5000)>"},
        {1033, "English (United States)"},
        {2057, "English (United Kingdom)"},
        {1049, "Russian (Russia)"},
    };
    for (const TCase& c : cases) EXPECT_EQ(m.GetLanguageName(c.lang), c.name) << c.lang;

    const TStringList& names = m.Names();
    ASSERT_GT(names.Count(), 100);
    // Comparing neighbours is enough to prove the whole list sorted.
    for (Integer i = 1; i < names.Count(); ++i) {
        EXPECT_LE(LocaleCompare(names.Strings(i - 1), names.Strings(i), false), 0) << names.Strings(i);
    }
    for (Integer i = 0; i < names.Count(); ++i) {
        // The low ten bits of a language id are the primary language, and 127 there is the
        // invariant locale, which is no language a user could pick.
        EXPECT_NE(TLangManager::LangOfEntry(names, i) & 0x3FF, 127u) << names.Strings(i);
    }
}

// The newest language comes first, and adding one already listed moves it to the front.
TEST(LangManagerTest, RecentLanguagesMoveToTheFront) {
    TLangManager m;
    for (LANGID lang : {1033, 1049, 1031}) m.AddToHistory(lang);
    EXPECT_EQ(m.History(), (std::vector<LANGID>{1031, 1049, 1033}));
    m.AddToHistory(1033);
    EXPECT_EQ(m.History(), (std::vector<LANGID>{1033, 1031, 1049})) << "moved, not duplicated";
    // Three languages plus six make nine, but eight are kept, so 1049, by then the least recently
    // used, falls out.
    for (LANGID lang : {1, 2, 3, 4, 5, 6}) m.AddToHistory(lang);
    EXPECT_EQ(m.History(), (std::vector<LANGID>{6, 5, 4, 3, 2, 1, 1033, 1031})) << "the oldest dropped";
}

TEST(LangManagerTest, HistoryInTheSettings) {
    TLangManager m;
    for (LANGID lang : {1033, 1049, 1031}) m.AddToHistory(lang);
    TMemoryStore store;
    m.SaveHistory(store);
    // Entries are written from the oldest to the newest and the count last. A is the most recent
    // language.
    EXPECT_EQ(store.Writes,
              (std::vector<std::string>{"LangHistory\\C", "LangHistory\\B", "LangHistory\\A", "LangHistory\\Count"}));
    EXPECT_EQ(store.Sections["LangHistory"],
              (std::map<std::string, Integer>{{"A", 1031}, {"B", 1049}, {"C", 1033}, {"Count", 3}}));

    TLangManager loaded;
    // A language not in the store, so the comparison below fails if loading adds to the old list
    // instead of replacing it.
    loaded.AddToHistory(1040);
    loaded.LoadHistory(store);
    EXPECT_EQ(loaded.History(), m.History()) << "the saved order, nothing kept from before";

    struct TCase {
        std::map<std::string, Integer> section;
        std::vector<LANGID> history;
    } cases[] = {
        {{}, {1033}},                                        // nothing stored: the user's language
        {{{"Count", 0}}, {}},
        {{{"Count", 2}, {"A", 1049}}, {1049, 1033}},         // a missing key gives the user's language
        {{{"Count", 3}, {"A", 1049}, {"B", 1049}, {"C", 1031}}, {1049, 1031}},
        {{{"Count", 20}, {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}, {"F", 6}, {"G", 7}, {"H", 8}, {"I", 9}},
         {1, 2, 3, 4, 5, 6, 7, 8}},                          // the count is bounded
    };
    for (const TCase& c : cases) {
        TMemoryStore s;
        if (!c.section.empty()) s.Sections["LangHistory"] = c.section;
        TLangManager l;
        l.LoadHistory(s);
        EXPECT_EQ(l.History(), c.history);
    }
}

// Follows the history through the real settings file: saving the options must also write the
// shared manager's list, which a separate manager then reads back.
TEST(LangManagerTest, SavedWithTheOptionsAndMadeOnce) {
    TLangManager& shared = GetLangManager();
    EXPECT_EQ(&GetLangManager(), &shared);
    EXPECT_EQ(shared.GetLanguageName(1031), "German (Germany)") << "initialised on first use";
    shared.AddToHistory(1049);
    shared.AddToHistory(1031);

    qrv::test::TTestEnvironment env;
    TOptions options;
    TOptionsHolder holder(options, env.Make());
    const std::string path = qrv::test::SandboxFile("lang.ini");
    // An empty string means success; otherwise the text is the error, which the assertion prints.
    ASSERT_EQ(holder.SaveToIniFile(path), "");
    TIniFile ini(path, TIniFile::ModeRead);
    // The reader needs the root path the holder writes under, or LoadHistory would look for its
    // section in the wrong place.
    ini.Prefix = TOptionsHolder::RootPath;
    TLangManager loaded;
    loaded.LoadHistory(ini);
    EXPECT_EQ(loaded.History(), shared.History());
    // The reference taken above is dead after this call, so the histories are compared before it.
    FreeSharedManagers();
    // The languages added above are gone, since the new manager starts from the settings and not
    // from the old object.
    EXPECT_EQ(GetLangManager().History(), (std::vector<LANGID>{1033})) << "made again after being freed";
    FreeSharedManagers();
}

TEST(LangManagerTest, DrawsLanguageItems) {
    TLangManager& m = Initialised();
    TBitmap bitmap;
    bitmap.SetSize(200, 24);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Color = RGB(255, 255, 255);
    c.FillRect(RECT{0, 0, 200, 24});
    // Brush and font colours differ strongly, so inside the item every pixel that is not the
    // brush's blue counts as ink.
    c.Brush.Color = RGB(0, 0, 255);
    c.Font.Color = RGB(255, 255, 0);
    const RECT item{10, 2, 190, 22};
    m.DrawLanguageItem(1033, c, true, item);

    EXPECT_EQ(c.Pixel(5, 10), RGB(255, 255, 255)) << "outside the item";
    EXPECT_EQ(c.Pixel(11, 3), RGB(0, 0, 255)) << "filled with the brush";
    EXPECT_EQ(c.Pixel(12, 10), RGB(0, 0, 255)) << "the text begins 3 pixels in";
    int textPixels = 0;
    for (int x = 13; x < 190; ++x) {
        // The rows stop at 18, above the separator, so that its lines are not counted as text.
        for (int y = 3; y < 19; ++y) textPixels += c.Pixel(x, y) != RGB(0, 0, 255) ? 1 : 0;
    }
    EXPECT_GT(textPixels, 20);
    // The separator is two lines in the font colour at 19 and 21, three pixels and one pixel above
    // the item's bottom of 22, with a brush line between. It spans the full width, from 10 to 189.
    for (int x : {10, 100, 189}) {
        EXPECT_EQ(c.Pixel(x, 19), RGB(255, 255, 0)) << x;
        EXPECT_EQ(c.Pixel(x, 20), RGB(0, 0, 255)) << x;
        EXPECT_EQ(c.Pixel(x, 21), RGB(255, 255, 0)) << x;
    }

    // Drawing over the same item also shows that the background is filled again, as the old
    // separator must vanish.
    m.DrawLanguageItem(1033, c, false, item);
    EXPECT_EQ(c.Pixel(100, 21), RGB(0, 0, 255)) << "no separator";

    // A language a spellchecker serves gets the strip's spellchecker mark
    // 3 pixels in, on the brush, and its name moves right past the mark.
    CreateSharedManagers();
    const auto draw = [&](bool served) {
        // The value is captured by copy because the manager keeps the callback after this lambda
        // has returned.
        m.HasSpellchecker = [served](Cardinal lang) { return served && lang == 1033; };
        m.DrawLanguageItem(1033, c, false, item);
    };
    // Scans column by column from the left, so it returns the leftmost inked column, or -1 if the
    // item is blank.
    const auto firstInk = [&] {
        for (int x = 11; x < 190; ++x)
            for (int y = 3; y < 21; ++y)
                if (c.Pixel(x, y) != RGB(0, 0, 255)) return x;
        return -1;
    };
    draw(false);
    const int plainName = firstInk();
    EXPECT_GE(plainName, 13);
    EXPECT_LT(plainName, 13 + 6) << "the name comes first";
    draw(true);
    TBitmap mark;
    // Drawn on the same brush colour as the item, so the background around the glyph can be
    // compared as well.
    DrawStripGlyph(13, mark, RGB(0, 0, 255));
    ASSERT_EQ(mark.Width(), 16);
    // Centres the 16-pixel mark in the item: 2 + (20 - 16) / 2 = 4.
    const int top = item.top + (item.bottom - item.top - 16) / 2;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(c.Pixel(13 + x, top + y), mark.Canvas().Pixel(x, y)) << x << "," << y;
    int nameInk = 0;
    // Starts at 32, past the 3-pixel margin, the mark and another 3 pixels, so ink from the mark
    // is not taken for the name.
    for (int x = 13 + 16 + 3; x < 190; ++x)
        for (int y = 3; y < 21; ++y) nameInk += c.Pixel(x, y) != RGB(0, 0, 255) ? 1 : 0;
    EXPECT_GT(nameInk, 20) << "the name follows the mark";
    FreeSharedManagers();
    // The manager outlives this test, so the callback is removed.
    m.HasSpellchecker = nullptr;
}

// A row counts only if its word count is above zero: 1033 skips row 0 and is found at row 2. With
// just the first two rows it gives -1, although the language is listed.
TEST(LangManagerTest, FindsLanguagesWithWords) {
    const TLangCount counts[] = {{1033, 0}, {1049, 5}, {1033, 7}, {1031, 2}};
    struct TCase {
        std::size_t rows;
        Cardinal lang;
        Integer index;
    } cases[] = {{4, 1033, 2}, {4, 1049, 1}, {2, 1033, -1}, {3, 1031, -1}, {4, 1040, -1}, {0, 1049, -1}};
    for (const TCase& c : cases) {
        // The span is cut to the case's row count, so a match beyond it, as 1031 in row 3 of three
        // rows, must not be seen.
        EXPECT_EQ(TLangManager::FindLanguageInCounts(std::span(counts).first(c.rows), c.lang), c.index)
            << c.rows << " " << c.lang;
    }
}

}  // namespace
