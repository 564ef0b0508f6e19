// The installed layouts as the manager lists them, and the repair of text
// typed in the wrong layout.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/text/LayoutManager.h"
#include "foundation/app/SharedManagers.h"

namespace {

// Sets an environment variable for one scope, or removes it when the value is null, and restores
// the former state on leaving. Nested objects for the same name unwind in reverse order, so each
// brings back the value it found.
class TEnvSetting {
public:
    TEnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
    }
    ~TEnvSetting() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty means the variable did not exist, which differs from one set to an empty string.
    std::optional<std::string> old_;
};

TEST(LayoutManagerTest, RefreshListsTheLayoutsAndFindsTheActiveOne) {
    // 1033 is listed twice to show which of two equal entries a search picks.
    const TEnvSetting list("QRV_KEYBOARD_LAYOUTS", "1033,1049,1031,1033");
    TLayoutManager m;
    EXPECT_EQ(m.Count(), 0);
    {
        const TEnvSetting current("QRV_KEYBOARD_LAYOUT", "1033");
        m.Refresh();
    }
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.ActiveIndex(), 3) << "searched from the end";
    const TLayout& ru = m.Layout(1);
    // The language id 1049 is 0x0419 and stands in both halves of the handle.
    EXPECT_EQ(ru.Handle, 0x04190419u);
    EXPECT_EQ(ru.LanguageName, "Russian (Russia)");
    EXPECT_EQ(ru.Charset, 204);
    // The table is indexed by the character in the layout's own code page: 0xE9 is the Cyrillic
    // letter on the Q key, whose key code is 0x51. 0xFFFF below means that the layout cannot type
    // the character.
    EXPECT_EQ(ru.KeyTable[0xE9], 0x51);
    EXPECT_EQ(ru.KeyTable['q'], 0xFFFF);
    EXPECT_EQ(m.Layout(2).Charset, 0);

    {
        const TEnvSetting current("QRV_KEYBOARD_LAYOUT", "1031");
        m.Refresh();
    }
    EXPECT_EQ(m.ActiveIndex(), 2);
    {
        const TEnvSetting current("QRV_KEYBOARD_LAYOUT", "1032");
        m.Refresh();
    }
    EXPECT_EQ(m.ActiveIndex(), 2) << "a current layout that is not installed keeps the old index";

    EXPECT_EQ(m.IndexOfLanguage(1033), 3);
    EXPECT_EQ(m.IndexOfLanguage(1049), 1);
    EXPECT_EQ(m.IndexOfLanguage(1032), 2) << "unknown languages give the active index";

    {
        const TEnvSetting shorter("QRV_KEYBOARD_LAYOUTS", "1049,1031");
        const TEnvSetting current("QRV_KEYBOARD_LAYOUT", "1032");
        m.Refresh();
        // The kept index was 2, but the new list has only the entries 0 and 1, so it falls back to
        // 0.
        EXPECT_EQ(m.ActiveIndex(), 0) << "a kept index past the end of a shorter list";
    }
    FreeSharedManagers();
}

TEST(LayoutManagerTest, SharedWithTheOtherManagers) {
    CreateSharedManagers();
    ASSERT_NE(LayoutManager, nullptr);
    EXPECT_EQ(LayoutManager->Count(), 0) << "read on the first refresh";
    FreeSharedManagers();
    // Freeing also clears the global pointer, so a null test tells whether the managers exist.
    EXPECT_EQ(LayoutManager, nullptr);
}

// Each character is traced back to its key and Shift state in the source layout, then read from
// the same key in the target. "G" is Shift with the G key, which in Russian gives the capital
// 0xCF. The results are bytes in the target's code page. A character with no key in the source, or
// no result in the target, passes through unchanged.
TEST(LayoutManagerTest, TranslatesTextTypedInTheWrongLayout) {
    const TLayout us(MakeLayoutHandle(1033));
    const TLayout ru(MakeLayoutHandle(1049));
    const TLayout de(MakeLayoutHandle(1031));
    const TLayout el(MakeLayoutHandle(1032));
    struct TCase {
        // Held by reference, so the layouts above must outlive the table.
        const TLayout& from;
        const TLayout& to;
        std::string text;
        std::string expected;
    } cases[] = {
        {us, ru, "Ghbdtn, vbh!", "\xCF\xF0\xE8\xE2\xE5\xF2\xE1 \xEC\xE8\xF0!"},  // Привет, мир! with б for ","
        {ru, us, "\xD0\xF3\xE4\xE4\xF9", "Hello"},                                  // Руддщ
        {de, us, "\xFC\xDF\xA7", ";[#"},                                              // ü ß §
        {us, el, "abc", "\xE1\xE2\xF8"},                                              // αβψ
        {us, el, "W", "W"},                     // the target gives nothing for Shift+W
        {us, ru, "\xE9", "\xE9"},               // é cannot be typed in the source
        {us, ru, "a\tb\r", "\xF4 \xE8 "},       // control characters become spaces
    };
    for (const TCase& c : cases) {
        std::string out;
        for (const char ch : c.text) out += TLayoutManager::TranslateChar(ch, c.from, c.to);
        EXPECT_EQ(out, c.expected) << c.text;
    }
    FreeSharedManagers();
}

}  // namespace
