// The overused-words analysis on small documents: repetitions found
// forward and backward within the distance (ignored pairs, numbers,
// phrases grown over numbers, inflected forms and homophones by the
// option bits, apostrophes cut off), the frequency list (numbers, grouped
// inflected forms, both sort orders, unwanted words on top, the clipboard
// text), overlong sentences in both directions, and the list editor's
// line checks and clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "document/model/Document.h"
#include "foundation/system/AppDataFolders.h"
#include "language/SpellcheckManager.h"
#include "language/overused/FrequencyList.h"
#include "language/overused/OverlongSentences.h"
#include "language/overused/OverusedWordLists.h"
#include "language/overused/OverusedWordMatch.h"
#include "language/overused/RepetitionSearch.h"
#include "language/statistics/WordFrequencies.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using namespace qrv::test;

class OverusedWords : public ::testing::Test {
protected:
    // One paragraph per line of the text, in English.
    TDoc& Load(const std::string& text) {
        std::string body;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            body += "\\pard\\lang1033 " + text.substr(start, end - start) + "\\par";
            if (end == std::string::npos) break;
            start = end + 1;
        }
        const std::string file = SandboxFile("overused.rtf");
        std::ofstream(file, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" << body << "}";
        TRecordedPrompts prompts;
        docHolder_ = std::make_unique<TDoc>(true);
        EXPECT_TRUE(LoadFile(*docHolder_, file, prompts));
        return *docHolder_;
    }
    std::string Text(const TDocRange& r) {
        return docHolder_->GetParTextPart(TTextPart{r.Start.Par, r.Start.Offset, r.End.Offset - r.Start.Offset});
    }
    std::unique_ptr<TDoc> docHolder_;
    TOverusedWordLists lists_;
};

TEST_F(OverusedWords, RepetitionsWithinTheDistance) {
    struct TCase {
        const char* Text;
        Byte Flags;
        Integer Distance;
        bool Forward;
        Integer FromPar, FromOffset;
        const char* First;   // null: no repetition
        const char* Second;
        Integer FirstStart;
    } cases[] = {
        // "the,the" is ignored; the article before "cat" does not join the phrase.
        {"The cat sat on the mat and the cat ran.", 0, 15, true, 0, 0, "cat", "cat", 4},
        {"The cat sat on the mat.", 0, 15, true, 0, 0, nullptr, nullptr, 0},
        // A distance of 1: only a word right after itself.
        {"a dog barks barks loudly dog", 0, 1, true, 0, 0, "barks", "barks", 6},
        {"a dog barks loudly dog", 0, 1, true, 0, 0, nullptr, nullptr, 0},
        {"a dog barks loudly dog", 0, 3, true, 0, 0, "dog", "dog", 2},
        // Numbers alone are never repeated, inside a phrase they are.
        {"Page 12 and 12 more", 0, 15, true, 0, 0, nullptr, nullptr, 0},
        {"red 5 cars and red 5 cars", 0, 15, true, 0, 0, "red 5 cars", "red 5 cars", 0},
        {"blue 7 and blue 7", 0, 15, true, 0, 0, "blue", "blue", 0},
        // Phrases grow backward too, within their paragraphs.
        {"big red cars and big red cars", 0, 15, true, 0, 4, "big red cars", "big red cars", 0},
        {"big red\nred cars", 0, 15, true, 0, 0, "red", "red", 4},
        // From the caret: forward from the second "fish", backward from the end.
        {"one fish two fish red fish", 0, 15, true, 0, 5, "fish", "fish", 13},
        {"one fish two fish red fish", 0, 15, false, 0, 26, "fish", "fish", 13},
        {"one fish two fish red fish", 0, 15, false, 0, 13, "fish", "fish", 4},
        // Inflected forms only with their bit.
        {"they walked home and walking back", 1, 15, true, 0, 0, "walked", "walking", 5},
        {"they walked home and walking back", 0, 15, true, 0, 0, nullptr, nullptr, 0},
        // Punctuation is not part of a word.
        {"Tiny fish, tiny fish.", 0, 15, true, 0, 0, "Tiny fish", "tiny fish", 0},
        // Apostrophes around a word are not part of it.
        {"'dog' and dog", 0, 15, true, 0, 0, "dog", "dog", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Load(c.Text);
        TRepetitionQuery query;
        MakeDocPosition(c.FromPar, c.FromOffset, query.From);
        query.Forward = c.Forward;
        query.MinDistance = c.Distance;
        query.Flags = c.Flags;
        const std::optional<TRepetition> found = FindRepetition(*docHolder_, query, lists_);
        if (c.First == nullptr) {
            EXPECT_FALSE(found.has_value()) << Text(found->First) << " / " << Text(found->Second);
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(Text(found->First), c.First);
        EXPECT_EQ(Text(found->Second), c.Second);
        EXPECT_EQ(found->First.Start.Offset, c.FirstStart);
    }
}

TEST_F(OverusedWords, CustomHomophonesAndIgnoredPairsOfTheLanguage) {
    Load("put it there and their dog");
    TOverusedWords_LangData& data = lists_.Get(1033);
    data.CustomHomophoneGroups.SetText("their,there");
    data.BuildGroupIndex();
    TRepetitionQuery query;
    query.Flags = 0;
    EXPECT_FALSE(FindRepetition(*docHolder_, query, lists_).has_value());
    query.Flags = owHomophones;
    const std::optional<TRepetition> found = FindRepetition(*docHolder_, query, lists_);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Text(found->First), "there");
    EXPECT_EQ(Text(found->Second), "their");
    // "Always Ignore" of the pair.
    data.IgnoredRepetitions.Add("there,their");
    EXPECT_TRUE(IsIgnoredPair("Their", "there", data));
    EXPECT_FALSE(FindRepetition(*docHolder_, query, lists_).has_value());
    // The changed lists go into the options holder and come back from it.
    lists_.Store();
    TOverusedWordLists again;
    EXPECT_TRUE(IsIgnoredPair("there", "their", again.Get(1033)));
    EXPECT_EQ(again.Get(1033).CustomHomophoneGroups.Text(), data.CustomHomophoneGroups.Text());
}

// The built-in lists read on a thread of their own (as the program's
// first idle pass starts them) are those read at once, sorted and cached;
// forgetting them while they are read waits for the reading.
TEST_F(OverusedWords, ListsReadOnTheirOwnThreadAreThoseReadAtOnce) {
    TOverusedWords_LangData direct(1033);
    LoadOverusedWordsLangLists(direct, GetAppFolder(3));
    DeleteFile(GetAppFolder(3) + "infl9.tmp");
    TOverusedWordLists lists;
    lists.StartLoading(1033);
    const TOverusedWords_LangData& read = lists.Get(1033);
    ASSERT_GT(read.InflectedIndex.Count(), 1000);
    EXPECT_EQ(read.InflectedIndex.Count(), direct.InflectedIndex.Count());
    EXPECT_EQ(read.InflectedGroups.Text(), direct.InflectedGroups.Text());
    EXPECT_EQ(read.HomophoneIndex.Count(), direct.HomophoneIndex.Count());
    EXPECT_TRUE(read.InflectedIndex.Sorted());
    EXPECT_TRUE(read.InSameGroup("tie", "tied", read.InflectedIndex));
    // The cache is written once the lists are handed over, before their
    // thread ends.
    lists.Reset();
    EXPECT_TRUE(FileExists(GetAppFolder(3) + "infl9.tmp"));
    lists.StartLoading(1033);
    lists.Reset();
    EXPECT_EQ(lists.Get(1033).InflectedIndex.Count(), direct.InflectedIndex.Count());
}

// Whoever waits for the lists (the first word completion after a key)
// gets them as soon as they are read: packing their cache and waiting for
// the disk to take it come afterwards, and the cache then holds the lists
// as they were handed over.
TEST_F(OverusedWords, ListsAreHandedOverBeforeTheirCacheIsWritten) {
    const AnsiString cache = GetAppFolder(3) + "infl9.tmp";
    DeleteFile(cache);
    TOverusedWords_LangData data(1033);
    Integer handedOver = -1;
    bool cachedWhenHandedOver = true;
    LoadOverusedWordsLangLists(data, GetAppFolder(3), [&] {
        handedOver = data.InflectedIndex.Count();
        cachedWhenHandedOver = FileExists(cache);
        EXPECT_GT(data.HomophoneIndex.Count(), 0);
        EXPECT_TRUE(data.InSameGroup("tie", "tied", data.InflectedIndex));
    });
    ASSERT_GT(handedOver, 1000);
    EXPECT_FALSE(cachedWhenHandedOver);
    ASSERT_TRUE(FileExists(cache));
    TOverusedWords_LangData fromCache(1033);
    LoadOverusedWordsLangLists(fromCache, GetAppFolder(3));
    EXPECT_EQ(fromCache.InflectedIndex.Count(), handedOver);
    EXPECT_EQ(fromCache.InflectedGroups.Text(), data.InflectedGroups.Text());
}

TEST_F(OverusedWords, FrequencyListOrdersGroupsAndUnwantedWords) {
    Load("walk walks walked the dog walks 42\nthe cat");
    TWordFrequencyIndex index;
    index.Build(*docHolder_);
    TOverusedWords_LangData& data = lists_.Get(1033);
    auto texts = [](const TOverusedFrequencyList& list) {
        std::vector<std::u16string> out;
        for (const TFrequencyItem& item : list.Items())
            out.push_back(item.Text + u":" + std::u16string(1, char16_t(u'0' + item.Occurrences.size())));
        return out;
    };
    struct TCase {
        Byte Flags;
        const char* Unwanted;
        std::vector<std::u16string> Expected;
    } cases[] = {
        {0, "", {u"the:2", u"walks:2", u"cat:1", u"dog:1", u"walk:1", u"walked:1"}},
        {owNumerals, "", {u"the:2", u"walks:2", u"42:1", u"cat:1", u"dog:1", u"walk:1", u"walked:1"}},
        {owGroupInflected, "", {u"walk / walks / walked:4", u"the:2", u"cat:1", u"dog:1"}},
        {owGroupInflected | owAlphabetical, "", {u"cat:1", u"dog:1", u"the:2", u"walk / walks / walked:4"}},
        {owGroupInflected | owUnwantedFirst, "dog", {u"dog:1", u"walk / walks / walked:4", u"the:2", u"cat:1"}},
        {owGroupInflected, "dog", {u"walk / walks / walked:4", u"the:2", u"cat:1", u"dog:1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Flags);
        data.UnwantedWords.SetText(c.Unwanted);
        TOverusedFrequencyList list;
        list.Build(index, c.Flags, data);
        EXPECT_EQ(texts(list), c.Expected);
        const Integer dog = list.IndexOfForm(u"DOG");
        ASSERT_GE(dog, 0);
        EXPECT_EQ(list.Items()[dog].Unwanted, *c.Unwanted != 0);
    }
    TOverusedFrequencyList list;
    list.Build(index, owGroupInflected, data);
    const Integer group = list.IndexOfForm(u"walked");
    ASSERT_EQ(group, 0);
    // The group's occurrences in document order.
    const std::vector<TWordOccurrence>& places = list.Items()[group].Occurrences;
    ASSERT_EQ(places.size(), 4u);
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end(), [](const TWordOccurrence& a, const TWordOccurrence& b) {
        return a.Start < b.Start;
    }));
    EXPECT_EQ(TOverusedFrequencyList::Forms(list.Items()[group]),
              (std::vector<std::u16string>{u"walk", u"walks", u"walked"}));
    EXPECT_EQ(list.ClipboardText(), u"walk / walks / walked\t4\r\nthe\t2\r\ncat\t1\r\ndog\t1");
}

// English irregular forms come from the built-in inflected forms: they are
// repetitions of their word and one item of the grouped frequency list.
TEST_F(OverusedWords, IrregularEnglishFormsAreFormsOfTheirWord) {
    const TOverusedWords_LangData& data = lists_.Get(1033);
    const struct {
        const char* A;
        const char* B;
        bool Related;
    } cases[] = {{"went", "go", true},   {"gone", "went", true}, {"children", "child", true},
                 {"mice", "mouse", true}, {"better", "good", true}, {"went", "dog", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " " + c.B);
        EXPECT_EQ(AreRelatedForms(c.A, c.B, 1033, data), c.Related);
    }
    Load("We go there and went home.\nThe child met the children.");
    TWordFrequencyIndex index;
    index.Build(*docHolder_);
    TOverusedFrequencyList list;
    list.Build(index, owGroupInflected, data);
    EXPECT_EQ(list.IndexOfForm(u"went"), list.IndexOfForm(u"go"));
    EXPECT_EQ(list.IndexOfForm(u"children"), list.IndexOfForm(u"child"));
    EXPECT_NE(list.IndexOfForm(u"went"), list.IndexOfForm(u"child"));
}

// English regular forms come from the built-in inflected forms too: the
// forms of a word of three letters, which the rules never give (their
// stems are too short), are forms of it, and one item of the frequency
// list; a word spelt like another's form stays apart.
TEST_F(OverusedWords, RegularEnglishFormsOfShortWordsAreFormsOfTheirWord) {
    const TOverusedWords_LangData& data = lists_.Get(1033);
    const struct {
        const char* A;
        const char* B;
        bool Related;
    } cases[] = {{"tied", "tie", true},      {"bigger", "big", true},  {"hopped", "hops", true},
                 {"running", "runs", true},  {"walked", "walks", true}, {"bed", "be", false},
                 {"biggest", "bag", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " " + c.B);
        EXPECT_EQ(AreRelatedForms(c.A, c.B, 1033, data), c.Related);
    }
    Load("We tied the tie.\nThe big dog got bigger.");
    TWordFrequencyIndex index;
    index.Build(*docHolder_);
    TOverusedFrequencyList list;
    list.Build(index, owGroupInflected, data);
    EXPECT_EQ(list.IndexOfForm(u"tied"), list.IndexOfForm(u"tie"));
    EXPECT_EQ(list.IndexOfForm(u"bigger"), list.IndexOfForm(u"big"));
    EXPECT_NE(list.IndexOfForm(u"tie"), list.IndexOfForm(u"big"));
}

// A word's related forms are collected in turn: a form the rules give
// brings the words of its inflected-form line, and those lines' words
// bring their own base forms.
TEST_F(OverusedWords, RelatedFormsAreTheClosureOfListsAndRules) {
    TOverusedWords_LangData& data = lists_.Get(1033);
    data.CustomInflectedGroups.SetText("zorb,zarb");
    data.BuildGroupIndex();
    const std::vector<AnsiString> forms = CollectRelatedForms("Zorbing", data);
    for (const char* form : {"zorbing", "zorb", "zarb"})
        EXPECT_TRUE(std::binary_search(forms.begin(), forms.end(), AnsiString(form))) << form;
    EXPECT_TRUE(std::is_sorted(forms.begin(), forms.end()));
    const struct {
        const char* A;
        const char* B;
        bool Related;
    } cases[] = {
        {"zorbing", "zarb", true},          // through the custom line
        {"zarbs", "zorbings", true},        // both sides through the rules to the line
        {"unhappiness", "happy", true},     // a prefix, then "ness" after "i"
        {"wolves", "wolf", true},           // "ves" after "v": "f"
        {"stopping", "stop", true},         // the doubled consonant
        {"zorbing", "stop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " " + c.B);
        EXPECT_EQ(AreRelatedForms(c.A, c.B, 1033, data), c.Related);
    }
    // A pair already asked about is answered from the kept answers, until
    // the custom lines are indexed again.
    data.RelatedFormsAnswers[0]["zorbing/zarb"] = false;
    EXPECT_FALSE(AreRelatedForms("zorbing", "zarb", 1033, data));
    data.BuildGroupIndex();
    EXPECT_TRUE(AreRelatedForms("zorbing", "zarb", 1033, data));
}

// With a spellchecker for the language, words are forms of each other only
// when capitalised alike as the spellchecker spells them: a name is no form
// of a lower-case word, a word starting a sentence is; a line of the lists
// relates words however they are capitalised.
TEST_F(OverusedWords, OnlyWordsCapitalisedAlikeAreRelatedForms) {
    TSpellcheckManager& manager = GetSpellcheckManager();
    InstallOwn("names", 1033, {"Marlow", "marlowing", "walk", "walking"});
    manager.Folders = {SandboxPath() + "/"};
    manager.UserFolder = SandboxFile("user") + "/";
    manager.Spellcheckers.clear();
    manager.LoadSpellcheckers();
    TOverusedWords_LangData& data = lists_.Get(1033);
    const struct {
        const char* A;
        const char* B;
        bool Related;
    } cases[] = {
        {"Marlow", "marlowing", false},   // a name and a lower-case word
        {"Marlow", "Marlowing", false},   // the second is lower case at a sentence's start
        {"Marlow", "Marlows", true},      // an unknown word keeps its capital
        {"Walking", "walk", true},
        {"walked", "Walk", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " " + c.B);
        EXPECT_EQ(AreRelatedForms(c.A, c.B, 1033, data), c.Related);
    }
    // A dictionary changed: the kept answers are given again.
    EXPECT_FALSE(AreRelatedForms("Marlow", "marlowing", 1033, data));
    data.RelatedFormsAnswers[0]["Marlow/marlowing"] = true;
    manager.RecheckAll();
    EXPECT_FALSE(AreRelatedForms("Marlow", "marlowing", 1033, data));
    data.CustomInflectedGroups.SetText("marlow,marlowing");
    data.BuildGroupIndex();
    EXPECT_TRUE(AreRelatedForms("Marlow", "marlowing", 1033, data));
    // Without a spellchecker every pair is compared.
    manager.Spellcheckers.clear();
    data.CustomInflectedGroups.Clear();
    data.BuildGroupIndex();
    EXPECT_TRUE(AreRelatedForms("Marlow", "marlowing", 1033, data));
}

// English words spoken alike come from the built-in homophones: with the
// homophones bit they match, without it they do not.
TEST_F(OverusedWords, EnglishWordsSpokenAlikeAreHomophones) {
    const TOverusedWords_LangData& data = lists_.Get(1033);
    const struct {
        const char* A;
        const char* B;
        bool Alike;
    } cases[] = {{"their", "there", true}, {"write", "right", true}, {"Two", "too", true},
                 {"weather", "whether", true}, {"right", "night", false}, {"there", "here", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " " + c.B);
        EXPECT_EQ(MatchOverusedWords(c.A, c.B, owHomophones, 1033, data), c.Alike);
        EXPECT_FALSE(MatchOverusedWords(c.A, c.B, 0, 1033, data));
    }
}

TEST_F(OverusedWords, OverlongSentencesForwardAndBackward) {
    Load("Short one. This sentence has exactly seven words here. Tiny.\nAnother long sentence of seven words too.");
    struct TCase {
        Integer CaretPar, CaretOffset;
        bool Forward;
        Integer Size;
        Integer Par, Start;  // -1: none
        Integer Words;
    } cases[] = {
        {0, 0, true, 7, 0, 11, 7},
        {0, 0, true, 8, -1, 0, 0},
        // A sentence starting at the caret counts; one the caret is inside does not.
        {0, 11, true, 7, 0, 11, 7},
        {0, 14, true, 7, 1, 0, 7},
        {1, 10, false, 7, 0, 11, 7},
        {0, 0, false, 2, -1, 0, 0},
        {0, 0, true, 2, 0, 0, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.CaretPar) + ":" + std::to_string(c.CaretOffset));
        MakeDocPosition(c.CaretPar, c.CaretOffset, docHolder_->Caret);
        const std::optional<TOverlongSentence> found = FindOverlongSentence(*docHolder_, c.Forward, c.Size);
        if (c.Par < 0) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->Range.Start.Par, c.Par);
        EXPECT_EQ(found->Range.Start.Offset, c.Start);
        EXPECT_EQ(found->Words, c.Words);
    }
}

TEST(OverusedWordLines, TheEditorChecksAndCleansLines) {
    struct TCase {
        const char* Line;
        bool Pairs;
        bool Valid;
    } cases[] = {
        {"close,closing", false, true}, {"bad,worse,worst", false, true}, {"bad,worse,worst", true, false},
        {"problem,", false, false},     {"a,,b", false, false},          {"single", false, false},
        {"a, ,b", false, false},        {"problem,problematic", true, true},
    };
    for (const TCase& c : cases) EXPECT_EQ(IsOverusedWordLineValid(c.Line, c.Pairs), c.Valid) << c.Line;
    TStringList lines;
    lines.SetText("bad , worse,  worst\r\nlone,\r\nI,eye");
    CleanOverusedWordLines(lines);
    EXPECT_EQ(lines.Text(), "bad,worse,worst\r\nI,eye");
}

}  // namespace
