// Word completion: the usage lists travel in the spellchecker's cache and
// come back whole, a damaged cache leaves them empty, and the candidates
// for the word being typed start with it, are long enough, take its
// capitals and rank the words the document already holds first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/FormatRecords.h"
#include "document/model/OperationTypes.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "language/completion/WordCompletion.h"
#include "language/completion/ZarizArazLists.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::WriteText;

TEST(ZarizArazLists, TheCacheCarriesBothListsWithTheirCounts) {
    TZarizArazLists lists(1033);
    lists.CountWords({"extraordinary", "extraordinarily", "apple", "extraordinary", "an"});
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
    const std::vector<Integer> extra = back.WordsStartingWith("EXTRAORD");
    ASSERT_EQ(extra.size(), 2u);
}

TEST(ZarizArazLists, ADamagedCacheIsRefused) {
    TZarizArazLists lists(1033);
    lists.CountWords({"alpha", "beta"});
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
// with a completion cache of the words.
void InstallWithCache(const std::vector<AnsiString>& words) {
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon(words, 1033, false));
    WriteText(SandboxFile("en.qsc"),
              "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    TZarizArazLists lists(1033);
    lists.CountWords(words);
    WriteText(SandboxFile("en.cache"), lists.SaveCache());
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Folders = {SandboxPath() + "/"};
    manager.Spellcheckers.clear();
    manager.LoadSpellcheckers();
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
        {"at least two letters more", "An extra", {u"extraordinarily", u"extraordinary", u"extract"}},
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

TEST(WordCompletion, AcceptingReplacesTheTypedWord) {
    InstallWithCache({"extraordinary", "apple"});
    TDoc doc(false);
    qrv::test::SetStoryText(doc, {"So extraord"});
    TDocRange all;
    MakeDocRange(0, 0, 0, doc.GetParLength(0), all);
    TCharFormat english = UndefinedCharFormat;
    english[csLanguage] = 1033;
    doc.FormatFont(nullptr, &all, fnNoReselect, english);
    doc.SetCaretAt(0, 11, 0, 0);
    const std::vector<WideString> found = GetWordCompletion().FindCandidates(doc);
    ASSERT_EQ(found, std::vector<WideString>{u"extraordinary"});
    GetWordCompletion().Accept(doc, found[0]);
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, doc.GetParLength(0) - 1}, 0), u"So extraordinary");
    EXPECT_EQ(doc.Caret.Offset, 16);
}

}  // namespace
