/*
 * Exercises the settings stores through their common read and write calls: the base store that
 * keeps nothing, the ini store and the registry store. Ini values are written, saved and read back
 * through a second object, so a check sees only what reached the file, while registry values are
 * read back live. OpenKey selects the key that later calls work in, so its place among the reads
 * and writes matters. Long strings, binary blocks and wide strings are checked through their own
 * readers and also as the raw values they are stored in.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/settings/SettingsStorage.h"
#include "tests/common/Sandbox.h"

namespace {

using qrv::test::SandboxFile;
using qrv::test::ReadWholeFile;

// A default that no case stores, so a read that fell back to its default cannot be mistaken for
// stored text, not even for an empty string.
const AnsiString kNoValue = "<missing>";

// Writes through an ini store in write mode, then opens it for reading.
std::unique_ptr<TSettingsStorage> IniRoundTrip(const std::function<void(TSettingsStorage&)>& write) {
    const std::string path = SandboxFile("round.ini");
    {
        // The inner scope ends the writer's life before the reader opens the same path.
        TIniFile out(path, TIniFile::ModeWrite);
        write(out);
        // Save reports by its return string, and the empty one is expected here. A failed write
        // then shows at this line instead of as a puzzling default in a later read.
        EXPECT_EQ(out.Save(), "");
    }
    return std::make_unique<TIniFile>(path, TIniFile::ModeRead);
}

// The base class is used directly. Writes and OpenKey are accepted without effect, and each read
// hands back the caller's default; the 7 comes back although the range passed with it is 0 to 3.
TEST(SettingsStorage, NullStoreGivesDefaults) {
    TSettingsStorage store;
    store.WriteInteger("a", 5);
    store.WriteString("s", "x");
    store.OpenKey("S");
    EXPECT_FALSE(store.KeyExists("S"));
    EXPECT_EQ(store.ReadInteger("a", 0, 3, 7), 7);
    EXPECT_EQ(store.ReadString("s", "d"), "d");
    EXPECT_TRUE(store.ReadBool("b", true));
    EXPECT_EQ(store.ReadLongString("L", "def"), "def");
    EXPECT_EQ(store.ReadWideString("w", u"wide"), u"wide");
    EXPECT_TRUE(store.ReadBinary("B").empty());
}

// The range is 0 to 3 and the default 7 lies outside it, which tells a clamped result from a
// default. Stored "9" becomes 3 and "-5" becomes 0, but text that is not wholly a number, such as
// "3x", gives 7. So does 2147483648, one more than a 32-bit integer holds, while -2147483648 still
// fits and is clamped to 0.
TEST(SettingsStorage, IniReadIntegerClampsStoredValues) {
    struct Case {
        const char* stored;  // nullptr: not stored
        Integer expected;
    } cases[] = {
        {nullptr, 7},  // missing: the default, unclamped
        {"9", 3},      {"-5", 0},  {"2", 2},
        {"7", 7},      // equal to the default: as it is
        {"abc", 7},    {"", 7},    {"3x", 7}, {"2147483648", 7},
        {"-2147483648", 0},
    };
    for (const Case& c : cases) {
        auto store = IniRoundTrip([&](TSettingsStorage& s) {
            s.OpenKey("S");
            if (c.stored != nullptr) s.WriteString("v", c.stored);
        });
        store->OpenKey("S");
        EXPECT_EQ(store->ReadInteger("v", 0, 3, 7), c.expected) << (c.stored ? c.stored : "(missing)");
    }
}

// Parts are 512 characters long unless the cut would touch a blank; then the part grows until the
// characters on both sides of the cut are not blank. In the first text the characters 513 to 520
// are spaces, so the part runs on to the letter at 521 and leaves 79.
TEST(SettingsStorage, LongStringsSplitAtNonBlanks) {
    std::string spaced(600, 'a');
    for (int i = 513; i <= 520; ++i) spaced[i - 1] = ' ';
    std::string control(520, 'b');
    // Index 511 is the 512th character, so the tab would end the first part. The part takes one
    // more letter and becomes 513 long, which shows that a tab counts as a blank too.
    control[511] = '\t';
    struct Case {
        std::string text;
        std::vector<std::size_t> parts;
    } cases[] = {
        {spaced, {521, 79}},
        {std::string(1200, 'x'), {512, 512, 176}},
        {std::string(512, 'y'), {512}},
        {control, {513, 7}},
        {"short", {5}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> sizes;
        for (const AnsiString& p : TSettingsStorage::SplitLongString(c.text)) sizes.push_back(p.size());
        EXPECT_EQ(sizes, c.parts) << c.text.size();
        auto store = IniRoundTrip([&](TSettingsStorage& s) { s.WriteLongString("L", c.text); });
        EXPECT_EQ(store->ReadLongString("L", kNoValue), c.text);
        store->OpenKey("L");
        // Count holds the number of parts. Empty text stores a Count of 0, and so reads back as
        // empty and not as the default.
        EXPECT_EQ(store->ReadInteger("Count", 0, 100, -1), static_cast<Integer>(c.parts.size()));
    }
}

// WriteLongString opens a section named after the string and leaves it current. That is why b,
// written afterwards, lands under L and not under S.
TEST(SettingsStorage, LongStringSectionStaysCurrent) {
    const std::string path = SandboxFile("l.ini");
    {
        TIniFile out(path, TIniFile::ModeWrite);
        out.Prefix = "\\R\\";
        out.OpenKey("S");
        out.WriteString("a", "1");
        out.WriteLongString("L", "text");
        out.WriteString("b", "2");
        EXPECT_EQ(out.Save(), "");
    }
    EXPECT_EQ(ReadWholeFile(path), "[\\R\\S]\r\na=1\r\n\r\n[\\R\\L]\r\nCount=1\r\n0=text\r\nb=2\r\n");
}

// The Count claims two billion parts but only two exist. The reader must join those it finds and
// neither fail nor fall back to the default, which is kept for a section that is absent.
TEST(SettingsStorage, LongStringWithDamagedCountKeepsTheParts) {
    const std::string path = SandboxFile("c.ini");
    std::ofstream(path, std::ios::binary) << "[L]\r\nCount=2000000000\r\n0=ab\r\n1=cd\r\n";
    TIniFile ini(path, TIniFile::ModeRead);
    EXPECT_EQ(ini.ReadLongString("L", kNoValue), "abcd");
    EXPECT_EQ(ini.ReadLongString("Nothing", kNoValue), kNoValue);
}

TEST(SettingsStorage, BinaryBlocks) {
    std::vector<Byte> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<Byte>(i);
    auto store = IniRoundTrip([&](TSettingsStorage& s) { s.WriteBinary("B", all.data(), all.size()); });
    EXPECT_EQ(store->ReadBinary("B"), all);
    store->OpenKey("B");
    // Each byte is stored as two hex digits, so the first four bytes, 0 to 3, fill the first eight
    // characters of part 0.
    EXPECT_EQ(store->ReadString("0", "").substr(0, 8), "00010203");

    // Decoding takes digits in pairs, in either case, and ends at the first pair that is not hex.
    // "0a0bzz" keeps two bytes, "abc" loses its odd last digit, and "z0ff" yields nothing because
    // its first pair already fails.
    struct Case {
        const char* text;
        std::vector<Byte> expected;
    } cases[] = {
        {"0a0bzz", {0x0A, 0x0B}},
        {"0A0B", {0x0A, 0x0B}},
        {"abc", {0xAB}},
        {"z0ff", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // A binary block is laid out as a long string of hex text, so WriteLongString can plant
        // malformed digits for ReadBinary.
        auto st = IniRoundTrip([&](TSettingsStorage& s) { s.WriteLongString("B", c.text); });
        EXPECT_EQ(st->ReadBinary("B"), c.expected) << c.text;
    }
}

TEST(SettingsStorage, WideStringsAsUtf8) {
    const WideString texts[] = {u"", u"plain", u"Grüße €", u"\U0001F600 emoji"};
    for (const WideString& text : texts) {
        auto store = IniRoundTrip([&](TSettingsStorage& s) {
            s.OpenKey("S");
            s.WriteWideString("w", text);
        });
        store->OpenKey("S");
        EXPECT_EQ(store->ReadWideString("w", u"default"), text);
        EXPECT_EQ(store->ReadWideString("missing", u"default"), u"default");
    }
    auto store = IniRoundTrip([](TSettingsStorage& s) {
        s.OpenKey("S");
        s.WriteWideString("w", u"\u00e9");
    });
    // Read as a narrow string, the stored value shows its real bytes: U+00E9 takes two in UTF-8.
    store->OpenKey("S");
    EXPECT_EQ(store->ReadString("w", ""), "\xC3\xA9");
}

}  // namespace

namespace {

TEST(SettingsStorage, RegistryReadIntegerClampsStoredValues) {
    struct Case {
        int kind;  // 0 missing, 1 number, 2 text
        Integer stored;
        Integer expected;
    } cases[] = {
        {0, 0, 7},   // missing: the default, unclamped
        {1, 9, 3},   {1, -5, 0}, {1, 2, 2},
        {1, 7, 3},   // unlike the ini file, a stored number is always clamped
        {2, 0, 7},   // a value of another type reads as missing
    };
    for (const Case& c : cases) {
        TRegistryEx reg;
        reg.Prefix = "\\Software\\Test\\";
        reg.OpenKey("S");
        // The cases share one key, and its values outlast the store object, so the value of the
        // case before must go first.
        reg.DeleteValue("v");
        if (c.kind == 1) reg.WriteInteger("v", c.stored);
        if (c.kind == 2) reg.WriteString("v", "2");
        EXPECT_EQ(reg.ReadInteger("v", 0, 3, 7), c.expected) << c.kind << " " << c.stored;
    }
}

TEST(SettingsStorage, RegistryKeysAndValues) {
    TRegistryEx reg;
    reg.Prefix = "\\Software\\Test\\";
    EXPECT_FALSE(reg.KeyExists("K"));
    reg.OpenKey("K");  // created when missing, also for reading
    EXPECT_TRUE(reg.KeyExists("K"));
    EXPECT_EQ(reg.ReadString("s", "def"), "def");
    EXPECT_TRUE(reg.ReadBool("b", true));
    reg.WriteString("s", "text");
    reg.WriteBool("b", false);
    EXPECT_EQ(reg.ReadString("s", "def"), "text");
    EXPECT_FALSE(reg.ReadBool("b", true));
    reg.WriteLongString("L", std::string(1200, 'q'));
    EXPECT_EQ(reg.ReadLongString("L", ""), std::string(1200, 'q'));
    EXPECT_TRUE(reg.KeyExists("L"));
    // Another store of the same process sees the values at once.
    TRegistryEx other;
    // The second store needs the same prefix, because OpenKey finds K beneath it.
    other.Prefix = "\\Software\\Test\\";
    other.OpenKey("K");
    EXPECT_EQ(other.ReadString("s", "def"), "text");
}

}  // namespace
