// Hyphenation: the data file's sections come back as written (front-coded
// exception words, masks of every width), damaged files are refused, the
// syllabifier's breaks are vetoed and shifted by the syllable patterns, an
// exception or a user's word decides alone, and the words of the built
// "Hyphenation.dat" break where the system's hyphenation patterns put
// their points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/IniFile.h"
#include "language/hyphenation/HyphManager.h"
#include "language/hyphenation/HyphenationData.h"
#include "language/hyphenation/LangHyphData.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/Sandbox.h"
#include "tests/language/hyphenation/HyphenationTestSupport.h"

namespace {

THyphenationSection SmallSection() {
    THyphenationSection s;
    s.Language = 9;
    s.Patterns = {"t2h", "2?ing."};
    // In sorted order, as the file keeps them; masks of all four widths.
    s.Exceptions = {{"abaci", 0}, {"abacuses", 1u << 3}, {"abandonable", (1u << 4) | (1u << 7)},
                    {"antidisestablishmentarian", 1u << 24}, {"characteristically", 1u << 17},
                    {"internationalizations", 1u << 20}};
    return s;
}

TEST(HyphenationData, SectionsComeBackAsWritten) {
    THyphenationSection french;
    french.Language = 12;
    french.Patterns = BuiltInSyllablePatterns(12);
    const AnsiString file = BuildHyphenationFile({SmallSection(), french});
    std::vector<THyphenationEntry> entries;
    ASSERT_TRUE(ReadHyphenationDirectory(file, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Language, 9);
    EXPECT_EQ(entries[0].Offset, 4u);
    EXPECT_EQ(entries[1].Offset, 4u + entries[0].Length);
    THyphenationSection back;
    ASSERT_TRUE(ReadHyphenationSection(file, entries[0], back));
    EXPECT_EQ(back.Patterns, SmallSection().Patterns);
    ASSERT_EQ(back.Exceptions.size(), 6u);
    for (std::size_t i = 0; i < back.Exceptions.size(); ++i) {
        EXPECT_EQ(back.Exceptions[i].Word, SmallSection().Exceptions[i].Word);
        EXPECT_EQ(back.Exceptions[i].Mask, SmallSection().Exceptions[i].Mask) << back.Exceptions[i].Word;
    }
    ASSERT_TRUE(ReadHyphenationSection(file, entries[1], back));
    EXPECT_EQ(back.Patterns.size(), 37u);
}

TEST(HyphenationData, DamagedFilesAreRefused) {
    const AnsiString good = BuildHyphenationFile({SmallSection()});
    AnsiString magic = good;
    magic[0] = 'x';
    AnsiString directory = good;
    directory[directory.size() - 4] = 36;  // a directory longer than the one there
    const AnsiString cut = good.substr(0, 7);
    for (const AnsiString& file : {magic, directory, cut}) {
        std::vector<THyphenationEntry> entries;
        EXPECT_FALSE(ReadHyphenationDirectory(file, entries));
    }
    // A section whose stream is cut.
    std::vector<THyphenationEntry> entries;
    ASSERT_TRUE(ReadHyphenationDirectory(good, entries));
    THyphenationEntry shorter = entries[0];
    shorter.Length -= 10;
    THyphenationSection section;
    EXPECT_FALSE(ReadHyphenationSection(good, shorter, section));
}

// The breaks as the word with hyphens in it.
std::string Divided(const TLangHyphData& data, const std::string& word) {
    const std::vector<Integer> breaks = data.Hyphenate(WideString(word.begin(), word.end()));
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::find(breaks.begin(), breaks.end(), static_cast<Integer>(i)) != breaks.end()) out += '-';
        out += word[i];
    }
    return out;
}

TEST(LangHyphData, TheSyllabifierProposesAndThePatternsDecide) {
    struct {
        Integer Language;
        const char* Word;
        const char* Syllables;
        const char* Result;
    } cases[] = {
        {9, "mother", "mot-her", "mother"},          // t2h forbids the break, nothing draws it aside
        {9, "processing", "pro-ces-sing", "pro-cess-ing"},  // 2?ing. shifts the last break
        {9, "cat", "cat", "cat"},                    // three letters are never divided
        {9, "understand", "un-der-stand", "un-der-stand"},  // a prefix with its own division
        {12, "parapluie", "pa-rap-luie", "pa-ra-pluie"},  // p2l moves the break to its left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        TLangHyphData data(c.Language);
        THyphenationSection section;
        section.Patterns = BuiltInSyllablePatterns(c.Language);
        data.Assign(section);
        std::string syllables;
        const std::vector<Integer> proposed = data.Syllabify(c.Word);
        for (std::size_t i = 0; c.Word[i]; ++i) {
            if (std::find(proposed.begin(), proposed.end(), static_cast<Integer>(i)) != proposed.end()) syllables += '-';
            syllables += c.Word[i];
        }
        EXPECT_EQ(syllables, c.Syllables);
        EXPECT_EQ(Divided(data, c.Word), c.Result);
    }
}

TEST(LangHyphData, ExceptionsAndUserWordsDecideAlone) {
    TLangHyphData data(1033);
    data.Assign(SmallSection());
    EXPECT_EQ(Divided(data, "abacuses"), "aba-cuses");
    EXPECT_EQ(Divided(data, "abandonable"), "aban-don-able");
    EXPECT_EQ(Divided(data, "ABACUSES"), "ABA-CUSES");
    data.AddUserWord(u"ab-acuses");
    EXPECT_EQ(Divided(data, "Abacuses"), "Ab-acuses");
    // A language without data divides only its user words.
    TLangHyphData none(16);
    EXPECT_EQ(Divided(none, "sillabazione"), "sillabazione");
    none.AddUserWord(u"sil-la-ba-zio-ne");
    EXPECT_EQ(Divided(none, "sillabazione"), "sil-la-ba-zio-ne");
}

TEST(HyphManager, TheUsersWordsLastInTheSettingsAndOnlyChangedLanguagesAreWritten) {
    const AnsiString path = qrv::test::SandboxFile("hyphenation.ini");
    {
        TLangHyphData data(1033);
        data.AddUserWord(u"ex-am-ple");
        data.AddUserWord(u"Hy-phen-ation");
        TIniFile store(path, TIniFile::ModeWrite);
        data.SaveToStorage(store);
        ASSERT_EQ(store.Save(), AnsiString());
    }
    TIniFile store(path, TIniFile::ModeRead);
    EXPECT_EQ(store.ReadLongString("Hyphenation\\9", ""), "ex-am-ple||hy-phen-ation");
    TLangHyphData back(1033);
    back.LoadFromStorage(store);
    EXPECT_EQ(Divided(back, "Example"), "Ex-am-ple");
    EXPECT_EQ(Divided(back, "hyphenation"), "hy-phen-ation");
    EXPECT_FALSE(back.Modified);

    THyphManager manager(qrv::test::SandboxFile("no such file.dat"));
    TLangHyphData& english = manager.GetLangData(1033);
    english.AddUserWord(u"qu-orv-ane");
    english.Modified = true;
    manager.GetLangData(1036).AddUserWord(u"pa-ra-pluie");
    {
        TIniFile out(qrv::test::SandboxFile("saved.ini"), TIniFile::ModeWrite);
        manager.SaveAll(out);
        ASSERT_EQ(out.Save(), AnsiString());
    }
    TIniFile out(qrv::test::SandboxFile("saved.ini"), TIniFile::ModeRead);
    EXPECT_EQ(out.ReadLongString("Hyphenation\\9", ""), "qu-orv-ane");
    EXPECT_EQ(out.ReadLongString("Hyphenation\\12", "not written"), "not written");
}

// A word with letters the language's code page lacks (a Czech name in
// English text) comes back whole in the next run; words stored by earlier
// versions in the code page are still read.
TEST(LangHyphData, TheUsersWordsKeepLettersTheCodePageLacks) {
    const AnsiString path = qrv::test::SandboxFile("hyphenation-letters.ini");
    {
        TLangHyphData data(1033);
        data.AddUserWord(u"Dvo-\u0159\u00E1k");
        data.AddUserWord(u"na-\u00EFve");
        TIniFile store(path, TIniFile::ModeWrite);
        data.SaveToStorage(store);
        store.WriteLongString("Hyphenation\\7", "\xFC" "ber-gang");  // code page 1252
        ASSERT_EQ(store.Save(), AnsiString());
    }
    TIniFile store(path, TIniFile::ModeRead);
    TLangHyphData back(1033);
    back.LoadFromStorage(store);
    EXPECT_EQ(back.Hyphenate(u"Dvo\u0159\u00E1k"), (std::vector<Integer>{3}));
    EXPECT_EQ(back.Hyphenate(u"NA\u00CFVE"), (std::vector<Integer>{2}));
    TLangHyphData german(1031);
    german.LoadFromStorage(store);
    ASSERT_EQ(german.UserWords().size(), 1u);
    EXPECT_EQ(german.UserWords().front(), u"\u00FCber-gang");
}

// A missing file, a file of another kind and a language the file lacks
// are each told by one queued message; a language the file holds is not.
TEST(HyphManager, AMissingOrDamagedFileAndAMissingLanguageAreTold) {
    const bool suppressed = MessageBoxesSuppressed;
    MessageBoxesSuppressed = false;
    ClearQueuedMessageDlgs();
    THyphManager missing(qrv::test::SandboxFile("no hyphenation.dat"));
    // Saving the settings tells nothing; hyphenating does, once, and
    // without a usable file no language is reported missing.
    {
        TIniFile out(qrv::test::SandboxFile("quiet.ini"), TIniFile::ModeWrite);
        missing.SaveAll(out);
    }
    EXPECT_EQ(QueuedMessageDlgCount(), 0);
    missing.GetLangData(1031);
    missing.GetLangData(1033);
    EXPECT_EQ(QueuedMessageDlgCount(), 1);

    ClearQueuedMessageDlgs();
    AnsiString file = BuildHyphenationFile({SmallSection()});
    file[0] = static_cast<char>(file[0] ^ 0x55);
    const AnsiString damagedPath = qrv::test::SandboxFile("damaged.dat");
    TSafeFileStream::WriteFile(damagedPath, file.data(), file.size());
    THyphManager damaged(damagedPath);
    EXPECT_FALSE(damaged.FileUsable());
    damaged.GetLangData(1033);
    EXPECT_EQ(QueuedMessageDlgCount(), 1);

    ClearQueuedMessageDlgs();
    const AnsiString goodPath = qrv::test::SandboxFile("english.dat");
    const AnsiString good = BuildHyphenationFile({SmallSection()});
    TSafeFileStream::WriteFile(goodPath, good.data(), good.size());
    THyphManager english(goodPath);
    ASSERT_TRUE(english.FileUsable());
    EXPECT_TRUE(english.GetLangData(1033).HasData);
    EXPECT_EQ(QueuedMessageDlgCount(), 0);
    EXPECT_FALSE(english.GetLangData(1031).HasData);
    english.GetLangData(2055);
    EXPECT_EQ(QueuedMessageDlgCount(), 1);
    ClearQueuedMessageDlgs();
    MessageBoxesSuppressed = suppressed;
}

TEST(HyphManager, TheBuiltDataBreaksWordsWhereTheSystemsPatternsDo) {
    THyphManager manager(qrv::test::BuiltHyphenationDataPath());
    if (!manager.FileUsable()) GTEST_SKIP() << "no Hyphenation.dat was built";
    TLangHyphData& english = manager.GetLangData(1033);
    ASSERT_TRUE(english.HasData);
    // The points of the system's American English patterns.
    struct {
        const char* Word;
        const char* Divided;
    } cases[] = {
        {"hyphenation", "hy-phen-ation"},     {"document", "doc-u-ment"},        {"processing", "pro-cess-ing"},
        {"paragraph", "para-graph"},          {"justification", "jus-ti-fi-ca-tion"}, {"beautiful", "beau-ti-ful"},
        {"extraordinary", "ex-tra-or-di-nary"}, {"typesetting", "type-set-ting"}, {"license", "li-cense"},
    };
    for (const auto& c : cases) EXPECT_EQ(Divided(english, c.Word), c.Divided);
    std::vector<Integer> breaks;
    EXPECT_TRUE(HyphenateWord(9, u"hyphenation", breaks) || !GetHyphManager().FileUsable());
}

}  // namespace
