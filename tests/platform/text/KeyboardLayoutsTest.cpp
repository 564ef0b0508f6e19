// Installed keyboard layouts from the settings and the session, and the
// keys and characters of the layout tables.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/KeyboardLayouts.h"

namespace {

// Sets (or with nullptr removes) an environment variable for one test.
class TEnvSetting {
public:
    // The old value is copied before the change, because the pointer getenv returns need not stay
    // valid after setenv or unsetenv.
    TEnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
    }
    // Settings end in reverse order of their making, so an inner one for the same name gives back
    // the outer one's value.
    ~TEnvSetting() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }

private:
    // Kept as a pointer, not copied: the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty when the variable was not set, which the destructor tells apart from a variable set to
    // an empty string.
    std::optional<std::string> old_;
};

// Asks twice: a call with no room gives the count, and a second one fills a list of that size.
std::vector<HKL> Installed() {
    std::vector<HKL> list(static_cast<std::size_t>(GetKeyboardLayoutList(0, nullptr)));
    GetKeyboardLayoutList(static_cast<int>(list.size()), list.data());
    return list;
}

TEST(KeyboardLayoutsTest, InstalledLayoutsFromTheSettingOrTheSession) {
    const TEnvSetting current("QRV_KEYBOARD_LAYOUT", nullptr);
    {
        // A handle here holds the language in both halves: 1033 is 0x0409, so its handle is
        // 0x04090409.
        const TEnvSetting list("QRV_KEYBOARD_LAYOUTS", "1033,x,1049,0,1031");
        EXPECT_EQ(Installed(), (std::vector<HKL>{0x04090409, 0x04190419, 0x04070407})) << "bad entries skipped";
        HKL first = 0;
        // With room for one handle the call stores the first, yet still returns the full count of
        // three.
        EXPECT_EQ(GetKeyboardLayoutList(1, &first), 3);
        EXPECT_EQ(first, 0x04090409u);
        EXPECT_EQ(GetKeyboardLayout(0), 0x04090409u) << "the first is current";
        const TEnvSetting active("QRV_KEYBOARD_LAYOUT", "1049");
        EXPECT_EQ(GetKeyboardLayout(0), 0x04190419u);
    }
    const TEnvSetting list("QRV_KEYBOARD_LAYOUTS", nullptr);
    {
        const TEnvSetting xkb("XKB_DEFAULT_LAYOUT", "ru,us,zz,ru");
        EXPECT_EQ(Installed(), (std::vector<HKL>{0x04190419, 0x04090409})) << "unknown and repeated names dropped";
    }
    // With no list set and no known name, the user's language 1032 (0x0408) gives the one layout.
    const TEnvSetting xkb("XKB_DEFAULT_LAYOUT", "zz");
    const TEnvSetting user("QRV_USER_LANGID", "1032");
    EXPECT_EQ(Installed(), (std::vector<HKL>{0x04080408})) << "the user's language without a known layout";
}

TEST(KeyboardLayoutsTest, AnActivatedLayoutIsCurrentWhileInstalled) {
    const TEnvSetting current("QRV_KEYBOARD_LAYOUT", "1033");
    const TEnvSetting list("QRV_KEYBOARD_LAYOUTS", "1033,1049");
    EXPECT_EQ(ActivateKeyboardLayout(0x04070407), 0u) << "not installed: refused";
    EXPECT_EQ(GetKeyboardLayout(0), 0x04090409u);
    EXPECT_EQ(ActivateKeyboardLayout(0x04190419), 0x04090409u) << "the previous one comes back";
    EXPECT_EQ(GetKeyboardLayout(0), 0x04190419u) << "before the setting";
    {
        // The activated 1049 is missing from this shorter list, so the setting's 1033 is current
        // again.
        const TEnvSetting fewer("QRV_KEYBOARD_LAYOUTS", "1033");
        EXPECT_EQ(GetKeyboardLayout(0), 0x04090409u) << "no longer installed";
    }
    // The activation is not an environment variable, so no TEnvSetting undoes it; 0 ends it before
    // other tests run.
    ActivateKeyboardLayout(0);
    EXPECT_EQ(GetKeyboardLayout(0), 0x04090409u);
}

TEST(KeyboardLayoutsTest, KeysOfCharactersInEachLayout) {
    struct TCase {
        LANGID lang;
        unsigned char ch;  // in the language's code page
        // The low byte is the key, 0x100 means Shift and -1 that the layout has no such character:
        // 'A' is 0x141, Shift with key 0x41.
        int key;
    } cases[] = {
        {1033, 'a', 0x41},  {1033, 'A', 0x141}, {1033, '!', 0x131}, {1033, ';', 0xBA}, {1033, '"', 0x1DE},
        {1033, ' ', 0x20},  {1033, '\t', 0x09}, {1033, 0xE9, -1},   {2057, 'q', 0x51},  // other English: US keys
        {1049, 0xE9, 0x51},   // й
        {1049, 0xC9, 0x151},  // Й
        {1049, 0xB8, 0xC0},   // ё
        {1049, 0xB9, 0x133},  // №
        {1049, '.', 0xBF},  {1049, ',', 0x1BF}, {1049, 'a', -1},
        {1031, 0xDF, 0xDB},   // ß
        {1031, 0xA7, 0x133},  // §
        {1031, 0xFC, 0xBA},   // ü
        {1031, 'z', 0x5A},  {1031, '<', 0xE2},
        {1032, 0xE1, 0x41},   // α
        {1032, 0xF2, 0x57},   // ς
        {1032, ';', 0x51},  {1032, 'a', -1},
        {1041, 'a', -1},      // no table
        {1033, 0, -1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(VkKeyScanEx(static_cast<char>(c.ch), MakeLayoutHandle(c.lang)), c.key)
            << c.lang << " " << int(c.ch);
    }
}

TEST(KeyboardLayoutsTest, CharactersOfKeys) {
    Byte plain[256] = {};
    Byte shifted[256] = {};
    // 0x10 is the Shift key, and the high bit of its byte marks it as held down.
    shifted[0x10] = 0x80;
    Word buffer = 0x1234;
    EXPECT_EQ(ToAsciiEx(0x51, 0, plain, &buffer, 0, MakeLayoutHandle(1049)), 1);
    EXPECT_EQ(buffer, 0xE9);
    // A result of VkKeyScanEx can be passed as it is: Shift is taken from the key states, not from
    // the 0x100 in the key.
    EXPECT_EQ(ToAsciiEx(0x151, 0, shifted, &buffer, 0, MakeLayoutHandle(1049)), 1) << "high byte ignored";
    EXPECT_EQ(buffer, 0xC9);
    EXPECT_EQ(ToAsciiEx(0x32, 0, shifted, &buffer, 0, MakeLayoutHandle(1031)), 1);
    EXPECT_EQ(buffer, '"');
    // The calls above wrote to the buffer, so the marker is set again to show that the two failing
    // calls write nothing.
    buffer = 0x1234;
    EXPECT_EQ(ToAsciiEx(0x57, 0, shifted, &buffer, 0, MakeLayoutHandle(1032)), 0) << "shifted W gives nothing";
    EXPECT_EQ(ToAsciiEx(0x41, 0, plain, &buffer, 0, MakeLayoutHandle(1041)), 0);
    EXPECT_EQ(buffer, 0x1234) << "the buffer is left alone";
}

}  // namespace
