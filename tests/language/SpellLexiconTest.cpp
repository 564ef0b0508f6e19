// Lexicon files: the packed format read back as it was written (front
// coding, the case toggle, both cases found), packed files whose header or
// data lie, word lists with comments, and lexicons shared by path.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "language/SpellLexicon.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/Sandbox.h"

namespace {

using qrv::test::SandboxFile;

using TFind = TSpellcheckLexicon::TFind;

void PutLe32(AnsiString& s, std::size_t at, Cardinal v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The inflated entry bytes of a packed file.
AnsiString Body(const AnsiString& file) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data());
    const Cardinal size = p[8] | p[9] << 8 | p[10] << 16 | static_cast<Cardinal>(p[11]) << 24;
    AnsiString out(size, '\0');
    uLongf outSize = size;
    uLong inSize = static_cast<uLong>(file.size() - 24);
    EXPECT_EQ(uncompress2(reinterpret_cast<Bytef*>(out.data()), &outSize, p + 24, &inSize), Z_OK);
    return out;
}

// A packed file whose entry bytes are given as they are stored.
AnsiString RawPacked(const AnsiString& body, Cardinal count, Cardinal expanded) {
    AnsiString out(24, '\0');
    PutLe32(out, 0, PackedLexiconMagic);
    PutLe32(out, 4, count);
    PutLe32(out, 8, static_cast<Cardinal>(body.size()));
    PutLe32(out, 12, expanded);
    PutLe32(out, 16, 1033);
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    AnsiString z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), 6);
    z.resize(size);
    return out + z;
}

TEST(SpellLexicon, PackedListReadsBackWhatWasWritten) {
    const std::vector<AnsiString> words = {"test", "paris", "Paris", "apple", "Apple", "apples", "1999", "2000",
                                           "zebra", "\xE9" "clair", "a", "ab", "abc"};
    const AnsiString file = BuildPackedLexicon(words, 1033, false);
    TSpellcheckLexicon lex;
    ASSERT_TRUE(lex.LoadPacked(file));
    std::vector<AnsiString> back;
    for (Integer i = 0; i < lex.EntryCount(); ++i) back.emplace_back(lex.Entry(i));
    std::vector<AnsiString> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    std::vector<AnsiString> got = back;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted);
    // Entries come in collation order: case and accents ignored first.
    for (Integer i = 1; i < lex.EntryCount(); ++i)
        EXPECT_LE(LexiconCompare(1033, lex.Entry(i - 1), lex.Entry(i)), 0) << lex.Entry(i);
    // An entry differing from the one before only in its first letter's case
    // is all prefix and the toggle byte.
    EXPECT_NE(Body(file).find(AnsiString("\x05\x00\x7F", 3)), AnsiString::npos);
    // The first entry has no prefix byte; a later one starting with a digit
    // is written after a prefix byte 0.
    EXPECT_EQ(Body(file).substr(0, 5), "1999\x7F");
    EXPECT_NE(Body(file).find(AnsiString("\x00" "2000\x7F", 6)), AnsiString::npos);

    struct TCase {
        const char* Word;
        bool Capitalisation;
        TFind Expected;
    } cases[] = {
        {"paris", true, TFind::Accepted},
        {"Paris", true, TFind::Accepted},
        {"PARIS", true, TFind::Accepted},
        {"test", true, TFind::Accepted},
        {"Test", true, TFind::Accepted},
        {"TEST", true, TFind::Accepted},
        {"tEsT", true, TFind::Rejected},
        {"tEsT", false, TFind::Accepted},
        {"Apples", true, TFind::Accepted},
        {"\xC9" "CLAIR", true, TFind::Accepted},
        {"Zebra", true, TFind::Accepted},
        {"1999", true, TFind::Accepted},
        {"tset", true, TFind::Absent},
        {"ap", true, TFind::Absent},
        {"zzz", true, TFind::Absent},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(lex.Find(c.Word, c.Capitalisation, nullptr), c.Expected);
    }
}

TEST(SpellLexicon, CapitalisedEntriesWantCapitals) {
    const AnsiString file = BuildPackedLexicon({"London", "McDonald"}, 1033, false);
    TSpellcheckLexicon lex;
    ASSERT_TRUE(lex.LoadPacked(file));
    struct TCase {
        const char* Word;
        TFind Expected;
    } cases[] = {
        {"London", TFind::Accepted},  {"LONDON", TFind::Accepted},   {"london", TFind::Rejected},
        {"McDonald", TFind::Accepted}, {"Mcdonald", TFind::Rejected}, {"mcdonald", TFind::Rejected},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(lex.Find(c.Word, true, nullptr), c.Expected);
    }
}

TEST(SpellLexicon, KnownMisspellingsCarryCorrections) {
    const AnsiString file = BuildPackedLexicon({"teh\tthe\ttech", "the"}, 1033, true);
    TSpellcheckLexicon lex;
    ASSERT_TRUE(lex.LoadPacked(file));
    std::vector<AnsiString> corrections;
    EXPECT_EQ(lex.Find("teh", true, &corrections), TFind::Misspelling);
    EXPECT_EQ(corrections, (std::vector<AnsiString>{"the", "tech"}));
    EXPECT_EQ(lex.Find("the", true, nullptr), TFind::Accepted);
}

TEST(SpellLexicon, DamagedPackedFilesAreRefused) {
    const AnsiString good = BuildPackedLexicon({"alpha", "beta"}, 1033, false);
    TSpellcheckLexicon probe;
    ASSERT_TRUE(probe.LoadPacked(good));

    AnsiString countTooLarge = good;
    PutLe32(countTooLarge, 4, 3);
    AnsiString countTooSmall = good;
    PutLe32(countTooSmall, 4, 1);
    AnsiString expandedLies = good;
    PutLe32(expandedLies, 12, 7);
    AnsiString hugeSizes = good;
    PutLe32(hugeSizes, 8, 0x7FFFFFFF);
    PutLe32(hugeSizes, 12, 0x7FFFFFFF);
    AnsiString packedTooLarge = good;
    PutLe32(packedTooLarge, 8, 12);
    AnsiString badLanguage = good;
    PutLe32(badLanguage, 16, 0x10000);
    const AnsiString truncated = good.substr(0, good.size() - 4);
    struct TCase {
        const char* Name;
        AnsiString Bytes;
    } cases[] = {
        {"more entries announced than stored", countTooLarge},
        {"fewer entries announced than stored", countTooSmall},
        {"expanded size smaller than the entries", expandedLies},
        {"sizes beyond any word list", hugeSizes},
        {"packed size beyond the stream", packedTooLarge},
        {"no language", badLanguage},
        {"stream cut short", truncated},
        {"prefix longer than the entry before", RawPacked(AnsiString("ab\x7F\x09z\x7F", 6), 2, 6)},
        {"entry without its end byte", RawPacked("ab\x7F" "cd", 2, 6)},
        {"entry without text", RawPacked(AnsiString("ab\x7F\x02\x7F", 5), 2, 6)},
        {"toggle of nothing", RawPacked(AnsiString("ab\x7F\x00\x00\x7F", 6), 2, 6)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSpellcheckLexicon lex;
        EXPECT_THROW(lex.LoadPacked(c.Bytes), Exception);
    }
    TSpellcheckLexicon plain;
    EXPECT_FALSE(plain.LoadPacked("alpha\r\nbeta\r\n"));
    EXPECT_FALSE(plain.LoadPacked(good.substr(0, 23)));
}

TEST(SpellLexicon, WordListsDropCommentsAndSortTheirWords) {
    TSpellcheckLexicon lex;
    lex.LoadWordList("# my words\r\nzebra\r\n\r\n;note\r\nApple\r\nbanana split\r\n", 1033);
    EXPECT_TRUE(lex.Modified);
    EXPECT_EQ(lex.Words(), (std::vector<AnsiString>{"Apple", "banana split", "zebra"}));
    EXPECT_EQ(lex.WordListText(), "Apple\r\nbanana split\r\nzebra\r\n");
    EXPECT_EQ(lex.Find("APPLE", true, nullptr), TFind::Accepted);
    EXPECT_EQ(lex.Find("apple", true, nullptr), TFind::Rejected);

    TSpellcheckLexicon clean;
    clean.LoadWordList("one\r\ntwo\r\n", 1033);
    EXPECT_FALSE(clean.Modified);
    clean.AddWord("three");
    clean.AddWord("three");
    EXPECT_TRUE(clean.Modified);
    EXPECT_EQ(clean.Words(), (std::vector<AnsiString>{"one", "three", "two"}));
}

TEST(SpellLexicon, LexiconsAreSharedByPathAndSavedByTheLastUser) {
    const AnsiString path = SandboxFile("words.tlx");
    std::ofstream(path, std::ios::binary) << "#comment\r\nbeta\r\nalpha\r\n";
    AnsiString error;
    TSpellcheckLexicon* a = AcquireLexicon(path, 1033, false, false, error);
    TSpellcheckLexicon* b = AcquireLexicon(path, 1033, false, false, error);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount, 2);
    a->AddWord("gamma");
    auto fileText = [&] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_TRUE(ReleaseSharedLexicon(a));
    EXPECT_EQ(fileText(), "#comment\r\nbeta\r\nalpha\r\n");
    EXPECT_TRUE(ReleaseSharedLexicon(b));
    EXPECT_EQ(fileText(), "alpha\r\nbeta\r\ngamma\r\n");

    EXPECT_EQ(AcquireLexicon(SandboxFile("missing.zlx"), 1033, false, false, error), nullptr);
    TSpellcheckLexicon* created = AcquireLexicon(SandboxFile("new.tlx"), 1033, false, true, error);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Words().empty());
    EXPECT_TRUE(ReleaseSharedLexicon(created));
    EXPECT_TRUE(std::ifstream(SandboxFile("new.tlx")).good());
}

}  // namespace
