// The word-frequency index, the most used language and the writing time:
// "The" and "the" are one entry with its occurrences in document order,
// numbers are marked, an operation or its undo
// makes the index stale; the language starting the most paragraphs wins,
// a tie going to the one whose last paragraph comes first; a pause of
// 31 s adds 1 s to the writing time, one of exactly 30 s adds 30 s.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "language/statistics/WordFrequencies.h"
#include "platform/text/CodePage.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using namespace qrv::test;

class WordFrequencies : public ::testing::Test {
protected:
    TDoc& Load(const std::string& body) {
        const std::string file = SandboxFile("words.rtf");
        std::ofstream(file, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" << body << "}";
        TRecordedPrompts prompts;
        EXPECT_TRUE(LoadFile(doc_, file, prompts));
        return doc_;
    }
    TDoc doc_{true};
};

TEST_F(WordFrequencies, WordsDifferingInCaseAreOneEntryWithTheirPlacesInDocumentOrder) {
    TDoc& doc = Load("\\pard\\lang1033 The cat and the dog\\par\\pard\\lang1033 THE 42 cats\\par");
    TWordFrequencyIndex index;
    index.Build(doc);
    ASSERT_TRUE(index.IsCurrent(doc));
    const TWordFrequency* the = index.Find(u"tHe");
    ASSERT_NE(the, nullptr);
    EXPECT_EQ(the->Occurrences, (std::vector<TWordOccurrence>{{0, 0, 3}, {0, 12, 15}, {1, 0, 3}}));
    EXPECT_FALSE(the->Numeral);
    ASSERT_NE(index.Find(u"42"), nullptr);
    EXPECT_TRUE(index.Find(u"42")->Numeral);
    EXPECT_EQ(index.Find(u"cat")->Occurrences.size(), 1u);
    EXPECT_EQ(index.Language(), 1033);
    // Sorted without regard to case.
    std::vector<std::u16string> texts;
    for (const TWordFrequency& w : index.Words()) texts.push_back(w.Text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"42", u"and", u"cat", u"cats", u"dog", u"The"}));
}

// The build asks between its steps whether to go on: a refusal at any
// step leaves no index, and the next build starts again from the start.
TEST_F(WordFrequencies, AStoppedBuildLeavesNoIndexAndTheNextOneStartsAgain) {
    std::string body;
    for (int i = 0; i < 120; ++i) body += "\\pard\\lang1033 The cat and the dog\\par";
    TDoc& doc = Load(body);
    int steps = 0;
    TWordFrequencyIndex counting;
    ASSERT_TRUE(counting.Build(doc, {}, [&] { return ++steps > 0; }));
    ASSERT_GT(steps, 4);  // the paragraphs in steps of 50, the sort, the phrases
    for (int stop = 1; stop <= steps; ++stop) {
        SCOPED_TRACE(stop);
        TWordFrequencyIndex index;
        int asked = 0;
        EXPECT_FALSE(index.Build(doc, {}, [&] { return ++asked < stop; }));
        EXPECT_FALSE(index.IsCurrent(doc));
        EXPECT_TRUE(index.Words().empty());
        EXPECT_TRUE(index.Build(doc));
        ASSERT_NE(index.Find(u"cat"), nullptr);
        EXPECT_EQ(index.Find(u"cat")->Occurrences.size(), 120u);
    }
}

// Repeated runs of words parted by spaces are phrases; a phrase that
// occurs only inside a longer one is left out, and in English so is one
// starting or ending with "a", "and", "or", "that", "the" or "to" (one of
// three words or more may start with "to").
TEST_F(WordFrequencies, RepeatedPhrasesAreListedButNotThoseInsideALongerOne) {
    const struct {
        const char* Body;
        std::vector<const char16_t*> Listed;
        std::vector<const char16_t*> Left;
    } cases[] = {
        {"\\pard\\lang1033 In order to win we play. In order to win, they fight.\\par"
         "\\pard\\lang1033 The end of the day. The end of the road. To go to bed; to go to bed.\\par",
         {u"in order to win", u"end of", u"to go to bed"},
         {u"in order to", u"order to win", u"in order", u"to win", u"the end", u"the end of", u"end of the",
          u"win we", u"go to bed", u"go to"}},
        {"\\pard\\lang1036 la fin de la nuit. la fin de la route.\\par",
         {u"la fin de la"},
         {u"fin de la", u"la fin", u"de la"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        const std::string file = SandboxFile("phrases.rtf");
        std::ofstream(file, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" << c.Body << "}";
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, file, prompts));
        TWordFrequencyIndex index;
        index.Build(doc);
        for (const char16_t* phrase : c.Listed) {
            SCOPED_TRACE(qrv::FromWide(phrase, CP_UTF8));
            const TWordFrequency* entry = index.Find(phrase);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entry->Phrase);
            EXPECT_EQ(entry->Occurrences.size(), 2u);
        }
        for (const char16_t* phrase : c.Left) EXPECT_EQ(index.Find(phrase), nullptr) << qrv::FromWide(phrase, CP_UTF8);
        // The words stay listed.
        EXPECT_NE(index.Find(u"fin") != nullptr ? index.Find(u"fin") : index.Find(u"order"), nullptr);
        if (&c == &cases[0]) {
            EXPECT_EQ(index.Find(u"IN ORDER TO WIN")->Occurrences,
                      (std::vector<TWordOccurrence>{{0, 0, 15}, {0, 25, 40}}));
        }
    }
}

// A listed (unwanted) phrase is in the index however often it occurs and
// whatever the rules, in any case; taken off the list, it goes again.
TEST_F(WordFrequencies, AListedPhraseStaysEvenWhenItOccursOnce) {
    TDoc& doc = Load("\\pard\\lang1033 The end came. The end of it all, at the very last.\\par");
    TWordFrequencyIndex index;
    index.Build(doc, {u"at the  very last", u"THE END", u"not there at all"});
    const struct {
        const char16_t* Phrase;
        std::size_t Count;
    } cases[] = {{u"at the very last", 1}, {u"the end", 2}, {u"not there at all", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qrv::FromWide(c.Phrase, CP_UTF8));
        const TWordFrequency* entry = index.Find(c.Phrase);
        if (c.Count == 0) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Phrase);
        EXPECT_EQ(entry->Occurrences.size(), c.Count);
    }
    EXPECT_EQ(index.Find(u"at the very last")->Occurrences, (std::vector<TWordOccurrence>{{0, 33, 49}}));
    index.Build(doc);
    EXPECT_EQ(index.Find(u"at the very last"), nullptr);
    EXPECT_EQ(index.Find(u"the end"), nullptr);
}

TEST(WordFrequencyIndex, AnOperationOrItsUndoMakesTheIndexStale) {
    TDoc doc(false);
    TWordFrequencyIndex index;
    index.Build(doc);
    EXPECT_TRUE(index.IsCurrent(doc));
    Integer options = 0, zone = 200, limit = 3;
    doc.PerformOperation(otChangeHyphOptions, {&options, &zone, &limit});
    EXPECT_FALSE(index.IsCurrent(doc));
    index.Build(doc);
    EXPECT_TRUE(index.IsCurrent(doc));
    doc.Undo(true);
    EXPECT_FALSE(index.IsCurrent(doc));
}

TEST_F(WordFrequencies, TheMostUsedLanguageStartsTheMostParagraphs) {
    EXPECT_EQ(GetMostUsedLanguage(Load("\\pard\\lang1036 un\\par\\pard\\lang1033 one\\par\\pard\\lang1036 deux\\par")),
              1036);
}

TEST_F(WordFrequencies, OfTwoLanguagesStartingEquallyManyTheOneWhoseLastParagraphComesFirstWins) {
    // French's last paragraph (the third) comes before German's (the
    // fourth).
    EXPECT_EQ(GetMostUsedLanguage(Load("\\pard\\lang1031 eins\\par\\pard\\lang1036 un\\par\\pard\\lang1036 deux\\par"
                                       "\\pard\\lang1031 zwei\\par")),
              1036);
}

}  // namespace
