// Word completion: the usage lists travel in the spellchecker's cache and
// come back whole, a damaged cache leaves them empty, and the candidates
// for the word being typed start with it, are long enough, take its
// capitals and rank the words used more, typed after the same words or
// held by the document first; a much more used short word keeps the
// weaker long ones back. Typed words and phrases count, and the grown
// lists are written back and read in the next run.

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/undo/OperationTypes.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "language/completion/WordCompletion.h"
#include "language/completion/ZarizArazLists.h"
#include "language/overused/OverusedWordLists.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::WriteText;

TEST(ZarizArazLists, TheCacheCarriesBothListsWithTheirCounts) {
    TZarizArazLists lists(1033);
    lists.CountWords({{"extraordinary", 1}, {"extraordinarily", 7}, {"apple", 1}, {"extraordinary", 1}, {"an", 1}});
    lists.CountWord("Apple");
    lists.CountPhrase("an apple");
    ASSERT_EQ(lists.Words().size(), 4u);  // "an" is too short
    TZarizArazLists back(1033);
    ASSERT_TRUE(back.LoadCache(lists.SaveCache()));
    ASSERT_EQ(back.Words().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.Words()[i].Text, lists.Words()[i].Text);
        EXPECT_EQ(back.Words()[i].Count, lists.Words()[i].Count);
    }
    EXPECT_EQ(back.PhraseCount("an apple"), 1u);
    EXPECT_EQ(back.Words()[back.WordsStartingWith("extraordinarily")[0]].Count, 7u);
    EXPECT_EQ(back.Words()[back.WordsStartingWith("extraordinary")[0]].Count, 2u);
    const std::vector<Integer> extra = back.WordsStartingWith("EXTRAORD");
    ASSERT_EQ(extra.size(), 2u);
}

TEST(ZarizArazLists, ADamagedCacheIsRefused) {
    TZarizArazLists lists(1033);
    lists.CountWords({{"alpha", 1}, {"beta", 1}});
    const AnsiString good = lists.SaveCache();
    std::vector<AnsiString> damaged = {good.substr(0, 20), good.substr(0, good.size() - 3), "x" + good.substr(1)};
    AnsiString sizes = good;
    sizes[4] = static_cast<char>(sizes[4] + 1);  // text A one byte longer than it is
    damaged.push_back(sizes);
    for (const AnsiString& bytes : damaged) {
        TZarizArazLists target(1033);
        EXPECT_FALSE(target.LoadCache(bytes));
        EXPECT_TRUE(target.Words().empty());
    }
}

// A spellchecker of the program's own kind for English in the sandbox,
// with a completion cache of the words (each used once unless given),
// but for those the cache leaves out.
void WriteCachedSpellchecker(const AnsiString& name, const std::vector<AnsiString>& words,
                             const std::vector<TZarizArazEntry>& counted, const std::vector<AnsiString>& uncached,
                             LANGID lang) {
    WriteText(SandboxFile(name + ".zlx"), BuildPackedLexicon(words, lang, false));
    WriteText(SandboxFile(name + ".qsc"), "[General]\r\nLanguage=" + std::to_string(lang) +
                                              "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=" + name + ".zlx\r\n");
    TZarizArazLists lists(lang);
    std::vector<TZarizArazEntry> entries;
    for (const AnsiString& word : words) {
        if (std::find(uncached.begin(), uncached.end(), word) != uncached.end()) continue;
        const auto given = std::find_if(counted.begin(), counted.end(),
                                        [&](const TZarizArazEntry& e) { return e.Text == word; });
        entries.push_back({word, given == counted.end() ? 1 : given->Count});
    }
    lists.CountWords(entries);
    WriteText(SandboxFile(name + ".cache"), lists.SaveCache());
}

// The sandbox's spellcheckers, for a run of their own.
void LoadSandboxSpellcheckers() {
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Folders = {SandboxPath() + "/"};
    manager.UserFolder = SandboxFile("user") + "/";
    manager.Spellcheckers.clear();
    manager.LoadSpellcheckers();
}

void InstallWithCache(const std::vector<AnsiString>& words, const std::vector<TZarizArazEntry>& counted = {},
                      const std::vector<AnsiString>& uncached = {}, LANGID lang = 1033) {
    WriteCachedSpellchecker("own", words, counted, uncached, lang);
    LoadSandboxSpellcheckers();
}

TEST(WordCompletion, CandidatesStartWithTheTypedWordAndTakeItsCapitals) {
    InstallWithCache({"extraordinary", "extraordinarily", "extra", "extras", "extract", "apple"});
    struct {
        const char* Name;
        std::string Text;
        std::vector<WideString> Candidates;
    } cases[] = {
        {"longer first when nothing else counts", "The extr",
         {u"extraordinarily", u"extraordinary", u"extract", u"extras"}},
        {"at least two letters more", "An extraordinar", {u"extraordinarily"}},
        {"capitalised", "Extraord", {u"Extraordinarily", u"Extraordinary"}},
        {"in capitals", "EXTRAORD", {u"EXTRAORDINARILY", u"EXTRAORDINARY"}},
        {"the document's own word first", "An extraordinary day. An extraord", {u"extraordinary", u"extraordinarily"}},
        {"two letters are too few", "ex", {}},
        {"right after a full stop", "one.extraord", {}},
        {"no word starts so", "zzzz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(false);
        qrv::test::SetStoryText(doc, {c.Text});
        TDocRange all;
        MakeDocRange(0, 0, 0, doc.GetParLength(0), all);
        TCharFormat english = UndefinedCharFormat;
        english[csLanguage] = 1033;
        doc.FormatFont(nullptr, &all, fnNoReselect, english);
        doc.SetCaretAt(0, static_cast<Integer>(c.Text.size()), 0, 0);
        EXPECT_EQ(GetWordCompletion().FindCandidates(doc), c.Candidates);
    }
}

// A document of one English (or other) paragraph with the caret at its end.
void SetEnglishText(TDoc& doc, const std::string& text, Word lang = 1033) {
    qrv::test::SetStoryText(doc, {text});
    TDocRange all;
    MakeDocRange(0, 0, 0, doc.GetParLength(0), all);
    TCharFormat english = UndefinedCharFormat;
    english[csLanguage] = lang;
    doc.FormatFont(nullptr, &all, fnNoReselect, english);
    doc.SetCaretAt(0, static_cast<Integer>(text.size()), 0, 0);
}

TEST(WordCompletion, EnglishTextIsOfferedTheOtherEnglishVariantsWordsItsSpellcheckerAccepts) {
    // The American lexicon knows "extravagant", its cache does not; the
    // British cache has it used often, and "extravagance" the American
    // lexicon does not know.
    WriteCachedSpellchecker("own", {"extraordinary", "extract", "extravagant"}, {}, {"extravagant"}, 1033);
    WriteCachedSpellchecker("british", {"extravagant", "extravagance", "extract"},
                            {{"extravagant", 5}, {"extravagance", 9}, {"extract", 1}}, {}, 2057);
    LoadSandboxSpellcheckers();
    TWordCompletion completion;
    TDoc doc(false);
    SetEnglishText(doc, "Quite extra");
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"extravagant", u"extraordinary", u"extract"}));
    // British text the other way round; "extraordinary" the British
    // lexicon does not know, "extract" both offer alike.
    SetEnglishText(doc, "Quite extra", 2057);
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"extravagance", u"extravagant", u"extract"}));
    std::remove(SandboxFile("british.qsc").c_str());
}

TEST(WordCompletion, TheWordsUsedMoreAndTypedAfterTheSameWordsComeFirst) {
    InstallWithCache({"extraordinary", "extraordinarily", "ordinary", "very"},
                     {{"extraordinary", 11}, {"extraordinarily", 7}});
    TWordCompletion completion;
    TDoc doc(false);
    SetEnglishText(doc, "An extraord");
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"extraordinary", u"extraordinarily"}));
    // Typed after "very" once, the rarer word wins there, and only there.
    completion.ListsOf(*GetSpellcheckManager().GetSpellchecker(1033, true)).CountPhrase("very extraordinarily");
    SetEnglishText(doc, "It is very extraord");
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"extraordinarily", u"extraordinary"}));
    SetEnglishText(doc, "It is so extraord");
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"extraordinary", u"extraordinarily"}));
}

TEST(WordCompletion, AShortWordUsedMuchMoreKeepsTheWeakerLongerOnesBack) {
    struct {
        const char* Name;
        LongWord ThesaurusCount;
        std::vector<WideString> Candidates;
    } cases[] = {
        {"the word one letter on is the likely one", 10, {}},
        {"a longer word used about as much is offered", 20, {u"thesaurus", u"thespian"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        InstallWithCache({"these", "thesaurus", "thespian"},
                         {{"these", 30}, {"thesaurus", c.ThesaurusCount}, {"thespian", 2}});
        TWordCompletion completion;
        TDoc doc(false);
        SetEnglishText(doc, "And thes");
        EXPECT_EQ(completion.FindCandidates(doc), c.Candidates);
    }
}

// What Enter would take when the person meant a new paragraph: a word the
// dictionary knows as typed gets nothing, even one the lists leave out;
// and a completion keeps every letter typed as it was typed, so a name
// stored with a capital is not offered for a word begun in small letters.
TEST(WordCompletion, AWholeWordIsNotCompletedAndTheTypedLettersKeepTheirCase) {
    InstallWithCache({"down", "downstairs", "downtown", "staff", "Stafford", "staffing"},
                     {{"downstairs", 12}, {"staff", 12}, {"Stafford", 7}, {"staffing", 8}}, {"down"});
    struct {
        const char* Text;
        std::vector<WideString> Candidates;
    } cases[] = {
        {"Costs down", {}},
        {"Hire staff", {}},
        {"Costs dow", {u"downstairs", u"downtown"}},
        {"Hire staf", {u"staffing"}},
        {"Hire Staf", {u"Staffing", u"Stafford"}},
        {"HIRE STAF", {u"STAFFING", u"STAFFORD"}},
        {"Hire sTaf", {u"sTaffing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TWordCompletion completion;
        TDoc doc(false);
        SetEnglishText(doc, c.Text);
        EXPECT_EQ(completion.FindCandidates(doc), c.Candidates);
    }
}

TEST(WordCompletion, TypedWordsAndPhrasesCountAndLastToTheNextRun) {
    InstallWithCache({"extraordinary", "extraordinarily", "very", "quite"}, {{"extraordinary", 3}});
    TSpellchecker& checker = *GetSpellcheckManager().GetSpellchecker(1033, true);
    {
        TWordCompletion completion;
        TDoc doc(false);
        // Known words count once per separator typed after them; an
        // unknown word and a short one do not.
        for (const char* typed : {"Quite very extraordinarily ", "Quite very extraordinarily,", "zzzzzz ", "It "}) {
            SetEnglishText(doc, typed);
            completion.CollectTypedWord(doc);
        }
        const TZarizArazLists& lists = completion.ListsOf(checker);
        EXPECT_EQ(lists.Words()[lists.WordsStartingWith("extraordinarily")[0]].Count, 3u);
        EXPECT_TRUE(lists.WordsStartingWith("zzzzzz").empty());
        EXPECT_EQ(lists.PhraseCount("very extraordinarily"), 2u);
        EXPECT_EQ(lists.PhraseCount("Quite very extraordinarily"), 2u);
        EXPECT_TRUE(completion.SaveChangedLists().empty());
    }
    TWordCompletion next;
    const TZarizArazLists& lists = next.ListsOf(checker);
    EXPECT_EQ(lists.Words()[lists.WordsStartingWith("extraordinarily")[0]].Count, 3u);
    EXPECT_EQ(lists.Words()[lists.WordsStartingWith("extraordinary")[0]].Count, 3u);
    EXPECT_EQ(lists.PhraseCount("very extraordinarily"), 2u);
}

TEST(WordCompletion, AfterADeterminerTheCandidatesAgreeInNumber) {
    // The lexicon knows both numbers; the cache only the one given.
    struct {
        const char* Name;
        const char* Text;
        const char* Uncached;
        std::vector<WideString> Candidates;
    } cases[] = {
        {"a plural determiner adds the plural beside the singular", "Look at these eleph", "elephants",
         {u"elephantine", u"elephants", u"elephant"}},
        {"two words make the determiner", "There are eleph", "elephants", {u"elephantine", u"elephants", u"elephant"}},
        {"a singular determiner offers the singular", "Look at an eleph", "elephant", {u"elephantine", u"elephant"}},
        {"no determiner, every word as it is", "Look at the eleph", "elephants", {u"elephantine", u"elephant"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        InstallWithCache({"elephant", "elephants", "elegance", "elephantine"}, {}, {c.Uncached});
        TWordCompletion completion;
        TDoc doc(false);
        SetEnglishText(doc, c.Text);
        EXPECT_EQ(completion.FindCandidates(doc), c.Candidates);
    }
}

TEST(WordCompletion, FrenchPluralsReplaceTheSingularAndTenAreOffered) {
    InstallWithCache({"maison", "maisons", "maisonnette"}, {}, {"maisons"}, 1036);
    struct {
        const char* Text;
        std::vector<WideString> Candidates;
    } cases[] = {
        {"Toutes les mais", {u"maisonnette", u"maisons"}},
        {"Une mais", {u"maisonnette", u"maison"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TWordCompletion completion;
        TDoc doc(false);
        SetEnglishText(doc, c.Text, 1036);
        EXPECT_EQ(completion.FindCandidates(doc), c.Candidates);
    }
    std::vector<AnsiString> many;
    for (char k = 'a'; k < 'm'; ++k) many.push_back(AnsiString("chapeau") + k + k);
    InstallWithCache(many, {}, {}, 1036);
    TWordCompletion completion;
    TDoc doc(false);
    SetEnglishText(doc, "Un chap", 1036);
    EXPECT_EQ(completion.FindCandidates(doc).size(), 10u);
    InstallWithCache(many);
    SetEnglishText(doc, "A chap");
    EXPECT_EQ(TWordCompletion().FindCandidates(doc).size(), 6u);
}

TEST(WordCompletion, ThePhraseBeingTypedIsCompletedAsAPhrase) {
    InstallWithCache({"New York", "Yorkshire", "York", "newspaper"});
    TWordCompletion completion;
    TDoc doc(false);
    // The longest typed phrase with candidates wins over its last word.
    SetEnglishText(doc, "We flew to New Yo");
    EXPECT_EQ(completion.FindCandidates(doc), std::vector<WideString>{u"New York"});
    EXPECT_EQ(completion.TypedRange().Start.Offset, 11);
    SetEnglishText(doc, "We flew to Yor");
    EXPECT_EQ(completion.FindCandidates(doc), std::vector<WideString>{u"Yorkshire"});
    // A phrase the user typed more often keeps another back, unless the
    // capitals typed ask for the candidate.
    TZarizArazLists& lists = completion.ListsOf(*GetSpellcheckManager().GetSpellchecker(1033, true));
    for (int k = 0; k < 3; ++k) lists.CountPhrase("New Year");
    SetEnglishText(doc, "for the New Y");
    EXPECT_EQ(completion.FindCandidates(doc), std::vector<WideString>{u"New York"});
    SetEnglishText(doc, "for the new y");
    EXPECT_TRUE(completion.FindCandidates(doc).empty());
    SetEnglishText(doc, "New Y");
    EXPECT_TRUE(completion.FindCandidates(doc).empty()) << "at a sentence start the typed capitals say nothing";
}

TEST(WordCompletion, APhraseTheDocumentHoldsRanksAboveTheWordItStartsWith) {
    InstallWithCache({"York", "Yorkshire", "York Minster"});
    TWordCompletion completion;
    TDoc doc(false);
    // Each "York Minster" scores for the phrase, not for "York", which
    // would otherwise keep the others back as the likelier short word.
    SetEnglishText(doc, "We saw York Minster and York Minster again, then Yor");
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"York Minster", u"Yorkshire"}));
}

TEST(WordCompletion, InflectedFormsFollowTheirWord) {
    // English has built-in lists, so the rules' forms follow their word.
    {
        InstallWithCache({"walking", "walkway", "walked"}, {{"walking", 9}, {"walkway", 8}, {"walked", 7}});
        TDoc doc(false);
        SetEnglishText(doc, "They were walk");
        EXPECT_EQ(TWordCompletion().FindCandidates(doc), (std::vector<WideString>{u"walking", u"walked", u"walkway"}));
    }
    // An irregular form no rule and no built-in list knows follows its
    // word once a list of the user's groups them.
    InstallWithCache({"glooping", "gloopway", "glopt"}, {{"glooping", 9}, {"gloopway", 8}, {"glopt", 7}});
    TOverusedWords_LangData& data = GetOverusedWordLists().Get(9);
    TDoc doc(false);
    SetEnglishText(doc, "They were glo");
    TWordCompletion completion;
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"glooping", u"gloopway", u"glopt"}));
    data.CustomInflectedGroups.Add("gloop,glopt,glooping");
    data.BuildGroupIndex();
    EXPECT_EQ(completion.FindCandidates(doc), (std::vector<WideString>{u"glooping", u"glopt", u"gloopway"}));
    data.CustomInflectedGroups.Clear();
    data.BuildGroupIndex();
}

TEST(WordCompletion, ACacheReadOnItsOwnThreadIsWholeWhenFirstAskedFor) {
    std::vector<AnsiString> words;
    for (int k = 0; k < 60000; ++k) words.push_back("word" + std::to_string(100000 + k));
    words.push_back("extraordinary");
    InstallWithCache(words);
    TWordCompletion completion;
    completion.StartLoadingAll();
    TDoc doc(false);
    SetEnglishText(doc, "An extraord");
    EXPECT_EQ(completion.FindCandidates(doc), std::vector<WideString>{u"extraordinary"});
    EXPECT_EQ(completion.ListsOf(*GetSpellcheckManager().GetSpellchecker(1033, true)).Words().size(), words.size());
}

// The document window asks whether the lists are read before it searches
// from its timer, so that a key typed meanwhile does not wait for them:
// they are said to be read once their threads are done, without anyone
// waiting for those threads, and the search then offers what it would
// have offered after waiting for them.
TEST(WordCompletion, ListsReadOnTheirThreadsAreSaidToBeReadOnceTheyAreWithoutAWait) {
    std::vector<AnsiString> words;
    for (int k = 0; k < 60000; ++k) words.push_back("word" + std::to_string(100000 + k));
    words.push_back("extraordinary");
    words.push_back("extraordinarily");
    words.push_back("extraordinaire");
    InstallWithCache(words);
    GetOverusedWordLists().Reset();
    TWordCompletion completion;
    completion.StartLoadingAll();
    TDoc doc(false);
    SetEnglishText(doc, "An extraord");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!completion.ListsReadFor(doc) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(completion.ListsReadFor(doc));
    EXPECT_TRUE(GetOverusedWordLists().IsRead(1033));
    EXPECT_EQ(completion.FindCandidates(doc),
              (std::vector<WideString>{u"extraordinarily", u"extraordinaire", u"extraordinary"}));
    EXPECT_EQ(completion.ListsOf(*GetSpellcheckManager().GetSpellchecker(1033, true)).Words().size(), words.size());
}

TEST(WordCompletion, AcceptingReplacesTheTypedWordAndCountsIt) {
    InstallWithCache({"extraordinary", "apple"});
    TDoc doc(false);
    qrv::test::SetStoryText(doc, {"So extraord"});
    TDocRange all;
    MakeDocRange(0, 0, 0, doc.GetParLength(0), all);
    TCharFormat english = UndefinedCharFormat;
    english[csLanguage] = 1033;
    doc.FormatFont(nullptr, &all, fnNoReselect, english);
    doc.SetCaretAt(0, 11, 0, 0);
    TWordCompletion completion;
    const std::vector<WideString> found = completion.FindCandidates(doc);
    ASSERT_EQ(found, std::vector<WideString>{u"extraordinary"});
    completion.Accept(doc, found[0], true);
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, doc.GetParLength(0) - 1}, 0), u"So extraordinary");
    EXPECT_EQ(doc.Caret.Offset, 16);
    // The word taken counts as typed.
    const TZarizArazLists& lists = completion.ListsOf(*GetSpellcheckManager().GetSpellchecker(1033, true));
    EXPECT_EQ(lists.Words()[lists.WordsStartingWith("extraordinary")[0]].Count, 2u);
}

TEST(WordCompletion, InsideAMisspeltWordTheTextBeforeTheCaretIsCompletedWhenAWordFollows) {
    InstallWithCache({"extraordinary", "extraordinarily", "cat"}, {}, {"cat"});
    TWordCompletion completion;
    // Known to the completion lists only, not to the spellchecker.
    completion.ListsOf(*GetSpellcheckManager().GetSpellchecker(1033, true)).CountWord("zorbs");
    struct {
        const char* Name;
        std::string Text;
        Integer Caret;
        std::vector<WideString> Candidates;
    } cases[] = {
        {"a correct word after the caret", "The extraordcat", 12, {u"extraordinarily", u"extraordinary"}},
        {"a listed word after the caret", "The extraordzorbs", 12, {u"extraordinarily", u"extraordinary"}},
        {"the whole word correct", "The extraordinary", 12, {}},
        {"no word after the caret", "The extraordqzx", 12, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(false);
        SetEnglishText(doc, c.Text);
        doc.SetCaretAt(0, c.Caret, 0, 0);
        EXPECT_EQ(completion.FindCandidates(doc), c.Candidates);
    }
}

}  // namespace
