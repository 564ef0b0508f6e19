// Lexicon files: the packed format read back as it was written (front
// coding, the case toggle, both cases found), packed files whose header or
// data lie, word lists with comments, and lexicons shared by path.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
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

// Overwrites four bytes, lowest first, and does not lengthen the string: it must already hold at +
// 4 bytes. The tests use it to build a packed file's header and to falsify single fields of it.
void PutLe32(AnsiString& s, std::size_t at, Cardinal v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The inflated entry bytes of a packed file.
AnsiString Body(const AnsiString& file) {
    // Read as unsigned, so that bytes from 128 up are not sign-extended into the size. The size of
    // the inflated entries stands at offset 8 and the compressed data begin at 24.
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
    // The header takes 24 bytes: the magic at 0, the number of entries at 4, the size of the
    // stored entries at 8, their size written out in full at 12 and the language at 16. The last
    // four bytes stay zero. Count and expanded size come from the caller, so that they can
    // contradict the entries.
    AnsiString out(24, '\0');
    PutLe32(out, 0, PackedLexiconMagic);
    PutLe32(out, 4, count);
    PutLe32(out, 8, static_cast<Cardinal>(body.size()));
    PutLe32(out, 12, expanded);
    PutLe32(out, 16, 1033);
    // compressBound gives the largest size the result can have; compress2 then sets the real one,
    // and the buffer is cut to it so that no spare bytes follow the stream.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    AnsiString z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), 6);
    z.resize(size);
    return out + z;
}

// Compares the entries read back with those written, looks at the stored bytes themselves, and
// then looks words up in different cases.
TEST(SpellLexicon, PackedListReadsBackWhatWasWritten) {
    const std::vector<AnsiString> words = {"test", "paris", "Paris", "apple", "Apple", "apples", "1999", "2000",
                                           "zebra", "\xE9" "clair", "a", "ab", "abc"};
    const AnsiString file = BuildPackedLexicon(words, 1033, false);
    TSpellcheckLexicon lex;
    ASSERT_TRUE(lex.LoadPacked(file));
    std::vector<AnsiString> back;
    for (Integer i = 0; i < lex.EntryCount(); ++i) back.emplace_back(lex.Entry(i));
    // The file keeps its entries in collation order, not byte order, so both lists are sorted the
    // same way before they are compared.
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
    // The length is given because the string begins with a zero byte, which would otherwise end
    // it. The literal is split so that the digits of "2000" are not read as part of the hex
    // escape.
    EXPECT_NE(Body(file).find(AnsiString("\x00" "2000\x7F", 6)), AnsiString::npos);

    // Rejected means that the word is known but not in this case, Absent that it is not there at
    // all. "tEsT" is rejected only while capitalisation is checked. "ap" is absent although
    // "apple" begins with it.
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

// An entry with capitals is also accepted in capitals throughout, but not with fewer capitals than
// it has: "LONDON" passes, while "london" and "Mcdonald" are rejected, not reported as absent.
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
    // A tab separates a known misspelling from its corrections. The last argument is true where
    // the list has such entries.
    const AnsiString file = BuildPackedLexicon({"teh\tthe\ttech", "the"}, 1033, true);
    TSpellcheckLexicon lex;
    ASSERT_TRUE(lex.LoadPacked(file));
    std::vector<AnsiString> corrections;
    EXPECT_EQ(lex.Find("teh", true, &corrections), TFind::Misspelling);
    // The corrections come back in the order in which the entry gives them.
    EXPECT_EQ(corrections, (std::vector<AnsiString>{"the", "tech"}));
    EXPECT_EQ(lex.Find("the", true, nullptr), TFind::Accepted);
}

// An open place in a word (a letter missing or wrong) finds the entries of
// the same length with any character there, case ignored, known
// misspellings excepted: the same entries as trying each character in turn.
TEST(SpellLexicon, AnOpenPlaceFindsTheEntriesWithAnyCharacterThere) {
    // Holds near misses on purpose: words one letter longer than the patterns ("cart", "coat"), a
    // pair differing only in case, words with punctuation in the open place, and a known
    // misspelling that must not be offered.
    const std::vector<AnsiString> words = {
        "act", "bat", "cat", "Cat", "cot", "cut", "c-t", "c't", "cart", "coat", "cats", "scat",
        "caf\xE9", "cafe", "co-op", "coop", "teh\tthe", "tea", "ten", "the", "F&E", "F.E",
    };
    TSpellcheckLexicon packed;
    ASSERT_TRUE(packed.LoadPacked(BuildPackedLexicon(words, 1033, true)));
    TSpellcheckLexicon list;
    AnsiString text;
    // A word list holds one plain word per line, so the entry with a correction goes into the
    // packed lexicon only.
    for (const AnsiString& w : words)
        if (w.find('\t') == AnsiString::npos) text += w + "\r\n";
    list.LoadWordList(text, 1033);
    // The characters to try are put in the language's order before they are passed to
    // MatchWildcard. The word list gets a fixed set with punctuation and the accented letter, the
    // packed lexicon its own alphabet.
    const AnsiString wordChars = SortedUnder(1033, " '-.&0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz\xE9");
    const AnsiString packedChars = SortedUnder(1033, packed.Alphabet());

    // The byte 1 marks the open place and At is its index. Some literals are split after it,
    // because a following "a" or "E" would be read as another hex digit.
    const struct {
        const char* Pattern;
        std::size_t At;
        std::vector<AnsiString> Found;  // in byte order
    } cases[] = {
        {"c\x01t", 1, {"Cat", "c't", "c-t", "cat", "cot", "cut"}},
        {"\x01" "at", 0, {"Cat", "bat", "cat"}},
        {"ca\x01", 2, {"Cat", "cat"}},
        {"caf\x01", 3, {"cafe", "caf\xE9"}},
        {"co\x01op", 2, {"co-op"}},
        {"t\x01h", 1, {}},  // a known misspelling is no match
        {"te\x01", 2, {"tea", "ten"}},
        {"F\x01" "E", 1, {"F&E", "F.E"}},
        {"\x01", 0, {}},
        {"zz\x01", 2, {}},
    };
    // The matches are views, copied into strings here so that they can be sorted and compared.
    const auto texts = [](const std::vector<std::string_view>& found) {
        return std::vector<AnsiString>(found.begin(), found.end());
    };
    const auto sorted = [&](const std::vector<std::string_view>& found) {
        std::vector<AnsiString> out = texts(found);
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pattern);
        EXPECT_EQ(sorted(packed.MatchWildcard(c.Pattern, c.At, packedChars)), c.Found);
        EXPECT_EQ(sorted(list.MatchWildcard(c.Pattern, c.At, wordChars)), c.Found);
    }

    // Every place of some typed words, opened for an insertion and for a
    // replacement, finds what trying each character finds.
    const auto tried = [](const TSpellcheckLexicon& lex, const AnsiString& pattern, std::size_t at,
                          std::string_view chars) {
        // The slow way to the same answer: for each entry, put each character in the open place
        // and compare.
        std::vector<AnsiString> out;
        const Integer count = lex.Kind == TSpellcheckLexicon::KindWordList ? static_cast<Integer>(lex.Words().size())
                                                                           : lex.EntryCount();
        for (Integer i = 0; i < count; ++i) {
            const std::string_view entry = lex.Kind == TSpellcheckLexicon::KindWordList
                                               ? std::string_view(lex.Words()[static_cast<std::size_t>(i)])
                                               : lex.Entry(i);
            // The open place stands for exactly one character, so an entry of another length
            // cannot match.
            if (entry.size() != pattern.size()) continue;
            if (lex.Kind != TSpellcheckLexicon::KindWordList && !lex.Corrections(i).empty()) continue;
            for (const char ch : chars) {
                AnsiString filled = pattern;
                filled[at] = ch;
                if (LexiconCompare(1033, entry, filled) == 0) {
                    out.emplace_back(entry);
                    // An entry can equal the pattern filled with more than one character, such as
                    // "a" and "A", since case makes no difference here. Leaving the loop lists it
                    // once.
                    break;
                }
            }
        }
        return out;
    };
    for (const AnsiString typed : {"ct", "cxt", "caft", "coop", "cat", "scta", "F-E", "tehe", "catx"}) {
        // Runs one past the last letter, since an insertion can also go at the end, while a
        // replacement needs a letter to replace. For "ct" that makes three insertions and two
        // replacements.
        for (std::size_t at = 0; at <= typed.size(); ++at) {
            std::vector<AnsiString> patterns = {typed.substr(0, at) + '\x01' + typed.substr(at)};
            if (at < typed.size()) patterns.push_back(typed.substr(0, at) + '\x01' + typed.substr(at + 1));
            for (const AnsiString& pattern : patterns) {
                SCOPED_TRACE(typed + " at " + std::to_string(at));
                for (const auto& [lex, chars] : {std::pair<const TSpellcheckLexicon*, AnsiString>{&packed, packedChars},
                                                 {&list, wordChars}}) {
                    std::vector<AnsiString> found = texts(lex->MatchWildcard(pattern, at, chars));
                    std::vector<AnsiString> expected = tried(*lex, pattern, at, chars);
                    // The packed lexicon looks among the entries of the
                    // pattern's first character only.
                    if (lex == &packed && at > 0)
                        std::erase_if(expected, [&](const AnsiString& e) {
                            return LexiconUpperByte(1033, static_cast<Byte>(e[0])) !=
                                   LexiconUpperByte(1033, static_cast<Byte>(pattern[0]));
                        });
                    // Compared without sorting, so the matches must also come in the lexicon's own
                    // order and without repeats.
                    EXPECT_EQ(found, expected);
                }
            }
        }
    }
}

// Each case spoils one thing. The undamaged file is loaded first, so that a refusal below is due
// to the damage.
TEST(SpellLexicon, DamagedPackedFilesAreRefused) {
    const AnsiString good = BuildPackedLexicon({"alpha", "beta"}, 1033, false);
    TSpellcheckLexicon probe;
    ASSERT_TRUE(probe.LoadPacked(good));

    AnsiString countTooLarge = good;
    PutLe32(countTooLarge, 4, 3);
    AnsiString countTooSmall = good;
    PutLe32(countTooSmall, 4, 1);
    // Written out in full, "alpha" and "beta" with their end bytes take 6 + 5 = 11 bytes, so 7
    // cannot hold them.
    AnsiString expandedLies = good;
    PutLe32(expandedLies, 12, 7);
    AnsiString hugeSizes = good;
    PutLe32(hugeSizes, 8, 0x7FFFFFFF);
    PutLe32(hugeSizes, 12, 0x7FFFFFFF);
    // The two words share no beginning and are stored whole, 11 bytes together; 12 announces one
    // byte more than the stream gives.
    AnsiString packedTooLarge = good;
    PutLe32(packedTooLarge, 8, 12);
    AnsiString badLanguage = good;
    // One more than the largest 16-bit language number.
    PutLe32(badLanguage, 16, 0x10000);
    // Cuts off the four checksum bytes that end a zlib stream, so the entries may still inflate
    // but the stream is not complete.
    const AnsiString truncated = good.substr(0, good.size() - 4);
    struct TCase {
        const char* Name;
        // The hand-made entries give their length where they contain a zero byte. Their sizes are
        // right for two words of two letters, 2 * (2 + 1) = 6, so that the entry itself is the
        // fault: a prefix of 9 after the two-letter "ab", for example.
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
    // Without the magic the text is no packed file at all, which gives false instead of an
    // exception. The same goes for 23 bytes, one short of the header.
    EXPECT_FALSE(plain.LoadPacked("alpha\r\nbeta\r\n"));
    EXPECT_FALSE(plain.LoadPacked(good.substr(0, 23)));
}

TEST(SpellLexicon, WordListsDropCommentsAndSortTheirWords) {
    TSpellcheckLexicon lex;
    // Lines starting with "#" or ";" and empty lines are dropped, while a space inside a line
    // stays part of the entry.
    lex.LoadWordList("# my words\r\nzebra\r\n\r\n;note\r\nApple\r\nbanana split\r\n", 1033);
    // Loading alone marks this list as modified, since its text would now be written differently.
    // The sorted list without comments below stays unmodified until a word is added.
    EXPECT_TRUE(lex.Modified);
    EXPECT_EQ(lex.Words(), (std::vector<AnsiString>{"Apple", "banana split", "zebra"}));
    EXPECT_EQ(lex.WordListText(), "Apple\r\nbanana split\r\nzebra\r\n");
    EXPECT_EQ(lex.Find("APPLE", true, nullptr), TFind::Accepted);
    EXPECT_EQ(lex.Find("apple", true, nullptr), TFind::Rejected);

    TSpellcheckLexicon clean;
    clean.LoadWordList("one\r\ntwo\r\n", 1033);
    EXPECT_FALSE(clean.Modified);
    clean.AddWord("three");
    // Adding a word that is already there leaves a single entry, and new words go to their sorted
    // place.
    clean.AddWord("three");
    EXPECT_TRUE(clean.Modified);
    EXPECT_EQ(clean.Words(), (std::vector<AnsiString>{"one", "three", "two"}));
}

TEST(SpellLexicon, LexiconsAreSharedByPathAndSavedByTheLastUser) {
    const AnsiString path = SandboxFile("words.tlx");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path, std::ios::binary) << "#comment\r\nbeta\r\nalpha\r\n";
    AnsiString error;
    TSpellcheckLexicon* a = AcquireLexicon(path, 1033, false, false, error);
    // The same path gives the same object and raises its count, so a word added through one
    // pointer is there for the other. Each acquire needs its own release.
    TSpellcheckLexicon* b = AcquireLexicon(path, 1033, false, false, error);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount, 2);
    a->AddWord("gamma");
    // Read in binary, so that the line ends are compared as they are stored.
    auto fileText = [&] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // One user is left, so nothing is written yet. The second release writes the list, now sorted,
    // with "gamma" and without the comment; neither pointer is used after it.
    EXPECT_TRUE(ReleaseSharedLexicon(a));
    EXPECT_EQ(fileText(), "#comment\r\nbeta\r\nalpha\r\n");
    EXPECT_TRUE(ReleaseSharedLexicon(b));
    EXPECT_EQ(fileText(), "alpha\r\nbeta\r\ngamma\r\n");

    EXPECT_EQ(AcquireLexicon(SandboxFile("missing.zlx"), 1033, false, false, error), nullptr);
    // With the fourth argument true a missing file gives an empty lexicon instead of nullptr, and
    // the file exists after the release although no word was added.
    TSpellcheckLexicon* created = AcquireLexicon(SandboxFile("new.tlx"), 1033, false, true, error);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Words().empty());
    EXPECT_TRUE(ReleaseSharedLexicon(created));
    EXPECT_TRUE(std::ifstream(SandboxFile("new.tlx")).good());
}

}  // namespace
