// Word data of the overused-words tool: group indexes and lookups, the
// word-list cache file, and the packed custom data of the settings.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "foundation/system/AppDataFolders.h"
#include "foundation/text/OverusedWordsLangData.h"
#include "foundation/settings/PackedDocLists.h"

namespace {

// The primary language, the low ten bits of a language id: 0x0409 gives 9.
constexpr Integer kEnglishLanguage = 9;

std::vector<AnsiString> Lines(const TStringList& list) {
    std::vector<AnsiString> lines;
    for (Integer i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

// Pairs each word with its group number, which the index keeps as an integer in the object slot,
// not as a pointer to anything.
std::vector<std::pair<AnsiString, std::intptr_t>> Entries(const TStringList& index) {
    std::vector<std::pair<AnsiString, std::intptr_t>> entries;
    for (Integer i = 0; i < index.Count(); ++i) entries.emplace_back(index.Strings(i), IntFromObject(index.GetObject(i)));
    return entries;
}

// Writes the low bytes of v, lowest first, whatever the machine's byte order. Higher bytes are
// dropped without notice: 300 in two bytes is 2C 01, but in one byte only 2C.
void Put(std::vector<Byte>& out, LongWord v, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<Byte>(v >> (8 * i)));
}
// Adds the bare characters with no length or terminator, so the caller must write the length
// first.
void Put(std::vector<Byte>& out, const AnsiString& s) { out.insert(out.end(), s.begin(), s.end()); }

TEST(OverusedWordsLangData, CustomGroupsSharingWordsMerge) {
    TOverusedWords_LangData data(0x0409);
    EXPECT_EQ(data.Language, kEnglishLanguage);
    data.CustomInflectedGroups.SetText("go,went\r\nbe,was\r\nwent,gone\r\nWAS,been");
    data.CustomHomophoneGroups.SetText("their,there\r\nto,too,two");
    data.BuildGroupIndex();

    EXPECT_EQ(Lines(data.CustomInflectedGroups), (std::vector<AnsiString>{"go,went,went,gone", "be,was,WAS,been"}));
    const auto inflected = Entries(data.CustomInflectedIndex);
    ASSERT_EQ(inflected.size(), 8u);
    // Checked by word rather than position, because the repeated words make the exact order of the
    // entries unimportant here.
    for (const auto& [word, group] : inflected)
        EXPECT_EQ(group, word == "go" || word == "went" || word == "gone" ? 0 : 1) << word;
    EXPECT_EQ(Entries(data.CustomHomophoneIndex),
              (std::vector<std::pair<AnsiString, std::intptr_t>>{
                  {"their", 0}, {"there", 0}, {"to", 1}, {"too", 1}, {"two", 1}}));

    EXPECT_TRUE(data.InSameGroup("GO", "gone", data.CustomInflectedIndex));
    EXPECT_TRUE(data.InSameGroup("been", "be", data.CustomInflectedIndex));
    EXPECT_FALSE(data.InSameGroup("go", "be", data.CustomInflectedIndex));
    // A word missing from the index belongs to no group, not even together with itself.
    EXPECT_FALSE(data.InSameGroup("run", "run", data.CustomInflectedIndex));

    TStringList target;
    int tag = 0;
    // The index gives the group number and the group line gives the words, so the word asked for
    // is added too, spelled as in the group. Each gets the tag as its object. An unknown word adds
    // nothing.
    data.AddGroupWords("Two", &tag, target, data.CustomHomophoneIndex, data.CustomHomophoneGroups);
    EXPECT_EQ(Lines(target), (std::vector<AnsiString>{"to", "too", "two"}));
    EXPECT_EQ(target.GetObject(2), &tag);
    data.AddGroupWords("three", &tag, target, data.CustomHomophoneIndex, data.CustomHomophoneGroups);
    EXPECT_EQ(target.Count(), 3);
}

// A leading control character tells how much of the previous line to keep. The rows fit its code
// minus 13: 0x11 is 17 and keeps the 4 letters of accl, 0x0F is 15 and keeps ac. The previous line
// must already be expanded, so the order of lines matters.
TEST(OverusedWordsLangData, FrontCodedLines) {
    TStringList lines;
    // The codes are joined as separate characters because a hex escape such as \x0F would also
    // swallow the e of etic.
    lines.SetText(AnsiString("acclamation\r\n") + char(0x11) + "imation\r\n" + char(0x0F) + "etic\r\n" + char(0x1F) +
                  "x\r\nplain");
    qrv::ExpandFrontCodedLines(lines);
    // The last coded line asks for more than the previous line has.
    EXPECT_EQ(Lines(lines), (std::vector<AnsiString>{"acclamation", "acclimation", "acetic", "aceticx", "plain"}));
}

// Custom means different from the defaults of the language, not merely filled: English starts with
// 7 ignored repetitions and still has no custom data, while German starts with none.
TEST(OverusedWordsLangData, EnglishDefaultsAndCustomData) {
    TOverusedWords_LangData english(kEnglishLanguage);
    EXPECT_EQ(english.IgnoredRepetitions.Count(), 7);
    EXPECT_FALSE(english.HasCustomData());
    english.IgnoredRepetitions.Add("is,is");
    EXPECT_TRUE(english.HasCustomData());

    TOverusedWords_LangData german(7);
    EXPECT_EQ(german.IgnoredRepetitions.Count(), 0);
    EXPECT_FALSE(german.HasCustomData());
    german.UnwantedWords.Add("eigentlich");
    EXPECT_TRUE(german.HasCustomData());
}

TEST(OverusedWordsLangData, PackedCustomDataRoundTrip) {
    std::vector<std::unique_ptr<TOverusedWords_LangData>> list;
    list.push_back(std::make_unique<TOverusedWords_LangData>(kEnglishLanguage));  // unchanged: no record
    // Without any record the result is empty, not a compressed empty block.
    EXPECT_TRUE(PackOverusedWordsCustomData(list).empty());

    auto french = std::make_unique<TOverusedWords_LangData>(12);
    french->CustomInflectedGroups.SetText("aller,va");
    french->UnwantedWords.SetText("vraiment\r\nen fait");
    list.push_back(std::move(french));
    auto english = std::make_unique<TOverusedWords_LangData>(kEnglishLanguage);
    // An empty list has to survive the round trip as a change, or the defaults would return on
    // loading.
    english->IgnoredRepetitions.Clear();  // emptied by the user: not the default
    list.push_back(std::move(english));

    const auto unpacked = UnpackOverusedWordsCustomData(PackOverusedWordsCustomData(list));
    ASSERT_EQ(unpacked.size(), 2u);
    EXPECT_EQ(unpacked[0]->Language, 12);
    EXPECT_EQ(Lines(unpacked[0]->CustomInflectedGroups), (std::vector<AnsiString>{"aller,va"}));
    // Unwanted words come back sorted, not in the order they were set.
    EXPECT_EQ(Lines(unpacked[0]->UnwantedWords), (std::vector<AnsiString>{"en fait", "vraiment"}));
    EXPECT_EQ(unpacked[1]->Language, kEnglishLanguage);
    EXPECT_EQ(unpacked[1]->IgnoredRepetitions.Count(), 0);
    EXPECT_EQ(unpacked[1]->DefaultIgnoredRepetitions, EnglishIgnoredRepetitions());
}

// A record is a 4-byte language and four texts, each after a 4-byte length; the unwanted words are
// the last text. The first record is whole and is kept, and the second breaks off in its first
// text and is dropped. Data that cannot be inflated gives an empty list.
TEST(OverusedWordsLangData, DamagedPackedDataKeepsWholeRecords) {
    std::vector<Byte> raw;
    Put(raw, 7, 4);
    for (const char* text : {"", "", "", "doch"}) {
        Put(raw, static_cast<LongWord>(std::strlen(text)), 4);
        Put(raw, text);
    }
    Put(raw, 12, 4);
    Put(raw, 0xFFFFFF00u, 4);  // a length past the end
    Put(raw, "abc");
    const auto list = UnpackOverusedWordsCustomData(qrv::Deflate(raw));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Lines(list[0]->UnwantedWords), (std::vector<AnsiString>{"doch"}));
    EXPECT_TRUE(UnpackOverusedWordsCustomData({1, 2, 3}).empty());
}

// A cache file: groups with 16-bit lengths, index entries with 8-bit
// lengths and group numbers.
std::vector<Byte> CacheBytes(const std::vector<AnsiString>& groups,
                             const std::vector<std::pair<AnsiString, LongWord>>& index) {
    // Put cuts lengths that do not fit, so groups must stay within 65535 bytes and words within
    // 255 for the file to be well formed.
    std::vector<Byte> raw;
    Put(raw, 0, 4);
    Put(raw, static_cast<LongWord>(groups.size()), 4);
    for (const AnsiString& g : groups) {
        Put(raw, static_cast<LongWord>(g.size()), 2);
        Put(raw, g);
    }
    Put(raw, static_cast<LongWord>(index.size()), 4);
    for (const auto& [word, group] : index) {
        Put(raw, static_cast<LongWord>(word.size()), 1);
        Put(raw, word);
        Put(raw, group, 4);
    }
    return qrv::Deflate(raw);
}

void WriteCache(const AnsiString& name, const std::vector<Byte>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a test loads it.
    std::ofstream(GetAppFolder(3) + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(OverusedWordsLangData, WordListCache) {
    // Index words are given in sorted order, and each number is the zero-based position of the
    // word's group.
    WriteCache("infl9.tmp", CacheBytes({"be,is,was", "go,went"}, {{"be", 0}, {"go", 1}, {"is", 0}, {"was", 0}, {"went", 1}}));
    TStringList index;
    auto groups = LoadOverusedWordsList(index, "INFLECTEDFORMS_9", GetAppFolder(3) + "infl9.tmp");
    EXPECT_EQ(Lines(*groups), (std::vector<AnsiString>{"be,is,was", "go,went"}));
    ASSERT_EQ(index.Count(), 5);
    EXPECT_TRUE(index.Sorted());
    Integer at = 0;
    // Find ignores case. It must succeed before the position it sets is used, hence the assertion.
    ASSERT_TRUE(index.Find("WENT", at));
    EXPECT_EQ(IntFromObject(index.GetObject(at)), 1);

    // A group number past the groups, or a cut file, empties both lists.
    const struct {
        const char* what;
        std::vector<Byte> bytes;
    } damaged[] = {
        {"group out of range", CacheBytes({"go,went"}, {{"go", 0}, {"went", 1}})},
        {"cut short", [] {
             // The cut is made in the inflated bytes, which are then compressed again. The stream
             // itself stays valid, and only the last group number is short, with 2 of its 4 bytes.
             auto b = CacheBytes({"go,went"}, {{"go", 0}});
             std::vector<Byte> raw;
             qrv::Inflate(b, raw, 1000);
             raw.resize(raw.size() - 2);
             return qrv::Deflate(raw);
         }()},
        {"not compressed", {0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const auto& c : damaged) {
        // The checks are the same for each row, so the trace names the damage that failed.
        SCOPED_TRACE(c.what);
        WriteCache("bad.tmp", c.bytes);
        TStringList badIndex;
        auto badGroups = LoadOverusedWordsList(badIndex, "NO_SUCH_RESOURCE", GetAppFolder(3) + "bad.tmp");
        EXPECT_EQ(badGroups->Count(), 0);
        EXPECT_EQ(badIndex.Count(), 0);
    }
}

}  // namespace
