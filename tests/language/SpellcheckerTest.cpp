// Spellcheckers: descriptors written and read, the verdicts of the
// program's own lexicons (option rules, clitic endings, Roman numerals,
// negative user entries), the Hunspell engine with the system's
// dictionaries, a machine without the Hunspell library, and user
// dictionaries that keep their words.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/forms/MessageDlg.h"
#include "language/HunspellEngine.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "language/completion/WordCompletion.h"
#include "language/completion/ZarizArazLists.h"
#include "language/Spellchecker.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::ReadText;
using qrv::test::SandboxFile;
using qrv::test::WriteText;

const char* const SystemHunspell = "/usr/share/hunspell";

// A spellchecker of the program's own kind in the sandbox: a packed lexicon
// of the words and a user dictionary with the given lines.
std::unique_ptr<TSpellchecker> OwnSpellchecker(const std::vector<AnsiString>& words, const AnsiString& userLines,
                                               LANGID lang = 1033) {
    const AnsiString packed = BuildPackedLexicon(words, lang, false);
    WriteText(SandboxFile("own.zlx"), packed);
    WriteText(SandboxFile("user.tlx"), userLines);
    WriteText(SandboxFile("own.qsc"), "[General]\r\nLanguage=" + std::to_string(lang) +
                                          "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=C:\\Old\\own.zlx\r\n"
                                          "[Editable Lexicons]\r\nCount=1\r\nLexicon1=user.tlx\r\n");
    auto checker = std::make_unique<TSpellchecker>(SandboxFile("own.qsc"));
    EXPECT_TRUE(checker->LoadDescriptor());
    EXPECT_TRUE(checker->LoadLexicons());
    return checker;
}

// A Hunspell spellchecker of a system dictionary, linked into the sandbox.
std::unique_ptr<TSpellchecker> HunspellSpellchecker(const AnsiString& dict, LANGID lang) {
    for (const char* ext : {".dic", ".aff"}) {
        std::filesystem::create_symlink(AnsiString(SystemHunspell) + "/" + dict + ext, SandboxFile(dict + ext));
    }
    WriteText(SandboxFile(dict + ".qsc"), "[General]\r\nLanguage=" + std::to_string(lang) +
                                              "\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=" +
                                              dict + ".dic\r\n");
    return std::make_unique<TSpellchecker>(SandboxFile(dict + ".qsc"));
}

TEST(Spellchecker, DescriptorsReadAndWriteTheirKeys) {
    WriteText(SandboxFile("a.qsc"),
              "[General]\r\nLanguage=1031\r\nEngine=Hunspell\r\nUTF=7\r\nZarizArazCollectsWords=0\r\n"
              "[Fixed Lexicons]\r\nCount=2\r\nLexicon1=D:\\dicts\\de.dic\r\nLexicon2=x:extra.zlx\r\n"
              "[Editable Lexicons]\r\nCount=1\r\nLexicon1=mine.tlx\r\n");
    TSpellchecker a(SandboxFile("a.qsc"));
    ASSERT_TRUE(a.LoadDescriptor());
    EXPECT_EQ(a.Language, 1031);
    EXPECT_TRUE(a.UsesHunspell);
    EXPECT_TRUE(a.Utf);
    EXPECT_FALSE(a.CollectsWords);
    EXPECT_EQ(a.FixedLexicons, (std::vector<AnsiString>{SandboxFile("de.dic"), SandboxFile("extra.zlx")}));
    EXPECT_EQ(a.EditableLexicons, (std::vector<AnsiString>{SandboxFile("mine.tlx")}));
    EXPECT_NE(a.WordChars.find('\xDF'), AnsiString::npos);  // German keeps the sharp s
    a.Utf = false;
    EXPECT_EQ(a.SaveDescriptor(), "");
    EXPECT_EQ(ReadText(SandboxFile("a.qsc")),
              "[General]\r\nLanguage=1031\r\nEngine=hunspell\r\nUTF=0\r\nZarizArazCollectsWords=0\r\n\r\n"
              "[Fixed Lexicons]\r\nCount=2\r\nLexicon1=de.dic\r\nLexicon2=extra.zlx\r\n\r\n"
              "[Editable Lexicons]\r\nCount=1\r\nLexicon1=mine.tlx\r\n");

    WriteText(SandboxFile("none.qsc"), "[General]\r\nEngine=hunspell\r\n");
    TSpellchecker none(SandboxFile("none.qsc"));
    EXPECT_FALSE(none.LoadDescriptor());
    TSpellchecker missing(SandboxFile("missing.qsc"));
    EXPECT_FALSE(missing.LoadDescriptor());
    EXPECT_FALSE(missing.LoadLexicons());
}

TEST(Spellchecker, EnglishDefaultLexiconsJoinOnlyWhenAllAreInstalled) {
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n");
    WriteText(SandboxFile("english.zlx"), "");
    TSpellchecker one(SandboxFile("en.qsc"));
    ASSERT_TRUE(one.LoadDescriptor());
    EXPECT_TRUE(one.FixedLexicons.empty());
    WriteText(SandboxFile("us.zlx"), "");
    TSpellchecker both(SandboxFile("en.qsc"));
    ASSERT_TRUE(both.LoadDescriptor());
    EXPECT_EQ(both.FixedLexicons, (std::vector<AnsiString>{SandboxFile("english.zlx"), SandboxFile("us.zlx")}));
}

TEST(Spellchecker, OwnLexiconVerdicts) {
    auto checker = OwnSpellchecker({"this", "is", "a", "test", "of", "spelling", "Paris", "London", "good"},
                                   "-good\r\nSmith's\r\n");
    struct TCase {
        const char* Text;
        Word Options;
        Byte Verdict;
        const char* FirstSuggestion;
    } cases[] = {
        {"test", soCheckCapitalisation, svCorrect, ""},
        {"Test", soCheckCapitalisation, svCorrect, ""},
        {"TEST", soCheckCapitalisation, svCorrect, ""},
        {"tset", soCheckCapitalisation, svMisspelt, ""},
        {"Tset", soCheckCapitalisation, svMisspelt, ""},
        {"Tset", soCheckCapitalisation | soIgnoreCapitalised, svCorrect, ""},
        {"TSET", soIgnoreAllCapitals, svCorrect, ""},
        {"tset2", soIgnoreWithDigits, svCorrect, ""},
        {"tSet", soIgnoreMixedCase, svCorrect, ""},
        {"paris", soCheckCapitalisation, svMisspelt, ""},
        {"paris", 0, svCorrect, ""},
        {"PARIS", soCheckCapitalisation, svCorrect, ""},
        {"1999", soCheckCapitalisation, svCorrect, ""},
        {"3.14-15", soCheckCapitalisation, svCorrect, ""},
        {"MCMXCIX", soCheckCapitalisation, svCorrect, ""},
        {"MMMM", soCheckCapitalisation, svMisspelt, ""},
        {"mcmxcix", soCheckCapitalisation, svMisspelt, ""},
        {"&", soCheckCapitalisation, svCorrect, ""},
        {"test's", soCheckCapitalisation, svCorrect, ""},
        {"test\x92s", soCheckCapitalisation, svCorrect, ""},
        {"test'll", soCheckCapitalisation, svCorrect, ""},
        {"TEST'S", soCheckCapitalisation, svCorrect, ""},
        {"test'S", soCheckCapitalisation, svMisspelt, "test's"},
        {"test\x92S", soCheckCapitalisation, svMisspelt, "test\x92s"},
        {"tset's", soCheckCapitalisation, svMisspelt, ""},
        {"good", soCheckCapitalisation, svMisspelt, ""},
        {"Smith's", soCheckCapitalisation, svCorrect, ""},
        {"McLONDON", soCheckCapitalisation, svMisspelt, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        checker->Options = c.Options;
        checker->ClearCaches();
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord(c.Text, true, &suggestions, 1033), c.Verdict);
        if (*c.FirstSuggestion != 0) {
            ASSERT_FALSE(suggestions.empty());
            EXPECT_EQ(suggestions[0], c.FirstSuggestion);
        }
        // The cached verdict is the same.
        EXPECT_EQ(checker->CheckWord(c.Text, true, nullptr, 1033), c.Verdict);
    }
}

TEST(Spellchecker, SuggestionSteps) {
    auto checker = OwnSpellchecker({"the", "test", "spelling", "receive", "Paris", "a", "lot", "good", "end", "bat",
                                    "cat", "hat", "mat", "rat", "sat", "fat", "pat", "McDonald"},
                                   "");
    struct TCase {
        const char* Name;
        const char* Typed;
        std::vector<AnsiString> Expected;  // the whole list, in order
    } cases[] = {
        {"neighbours swapped", "teh", {"the"}},
        {"swapped inside", "tset", {"test"}},
        {"all capitals typed", "TSET", {"TEST"}},
        {"capitalised typed", "Tset", {"Test"}},
        {"a letter left out", "speling", {"spelling"}},
        {"a letter too many", "tesst", {"test"}},
        {"three letters moved", "recieve", {"receive"}},
        {"case correction first", "paris", {"Paris"}},
        {"the entry's own capitals", "mcdonald", {"McDonald"}},
        {"the entry's own capitals, at a sentence's start", "Mcdonald", {"McDonald"}},
        {"two words run together", "goodend", {"good end"}},
        // Autocorrect's pair "alot" "a lot" comes before the edits.
        {"autocorrect's replacement first", "alot", {"a lot", "lot"}},
        {"no split before a bare suffix", "goodness", {}},
        {"missing space after a full stop", "end.the", {"end. The"}},
        {"lower-case Roman numeral", "mcmxcix", {"MCMXCIX"}},
        {"never more than six, a common word first", "xat", {"cat", "bat", "fat", "hat", "mat", "pat"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord(c.Typed, false, &suggestions, 1033), svMisspelt);
        EXPECT_EQ(suggestions, c.Expected);
    }
}

TEST(Spellchecker, SuggestionStepsOfPrefixesEndingsSoundsAndPunctuation) {
    auto checker = OwnSpellchecker({"inconsistent", "basically", "statistics", "candies", "email", "physics",
                                    "pretty", "anti", "inflammatory", "war", "self", "esteem", "hello", "world",
                                    "why", "not", "see", "below", "said"},
                                   "");
    struct TCase {
        const char* Name;
        const char* Typed;
        std::vector<AnsiString> Expected;  // the whole list, in order
    } cases[] = {
        {"another negative prefix", "unconsistent", {"inconsistent"}},
        {"the prefix in the typed case", "Unconsistent", {"Inconsistent"}},
        {"-cly for -cally", "basicly", {"basically"}},
        {"-CLY for -CALLY", "BASICLY", {"BASICALLY"}},
        {"-y for -ics", "statisty", {"statistics"}},
        {"-ys for -ies", "candys", {"candies"}},
        {"a hyphen dropped, the next letter's case following", "e-Mail", {"email"}},
        {"f sounding as ph", "fysics", {"physics"}},
        {"-ie for -y", "prettie", {"pretty"}},
        {"a prefix before its own vowel is hyphenated", "antiinflammatory", {"anti-inflammatory"}},
        {"a prefix of hyphen and space", "selfesteem", {"self-esteem", "self esteem"}},
        {"a prefix written solid is not split", "antiwar", {}},
        {"no space after a comma", "hello,world", {"hello, world"}},
        {"no space after a question mark", "why?not", {"why? Not"}},
        {"no space before a bracket", "see(below", {"see (below"}},
        {"a straight quote opens the next word or closes the one before", "said\"hello",
         {"said \x93hello", "said\x94 hello"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord(c.Typed, false, &suggestions, 1033), svMisspelt);
        EXPECT_EQ(suggestions, c.Expected);
    }
    // Near straight quotes in the text, the quote stays straight.
    {
        checker->NearQuoteStraight = true;
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord("said\"hello", false, &suggestions, 1033), svMisspelt);
        EXPECT_EQ(suggestions, (std::vector<AnsiString>{"said \"hello", "said\" hello"}));
        checker->NearQuoteStraight = false;
    }

    // French: the vowels take their accents.
    checker.reset();
    auto french = OwnSpellchecker({"\xE9t\xE9", "o\xF9"}, "", 1036);
    for (auto [typed, expected] : {std::pair<const char*, const char*>{"Ete", "\xC9t\xE9"},
                                   {"ete", "\xE9t\xE9"},
                                   {"ou", "o\xF9"}}) {
        SCOPED_TRACE(typed);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(french->CheckWord(typed, false, &suggestions, 1036), svMisspelt);
        ASSERT_FALSE(suggestions.empty());
        EXPECT_EQ(suggestions[0], expected);
    }

    // French Canadian capitals may drop their accents: each suggestion is
    // followed by its copy without them, unless the list holds it already.
    french.reset();
    for (const LANGID lang : {LANGID(1036), LANGID(3084)}) {
        SCOPED_TRACE(lang);
        auto checker = OwnSpellchecker({"\xE9l\xE8ve"}, "", lang);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord("Eleve", false, &suggestions, lang), svMisspelt);
        const std::vector<AnsiString> expected =
            lang == 3084 ? std::vector<AnsiString>{"\xC9l\xE8ve", "El\xE8ve"} : std::vector<AnsiString>{"\xC9l\xE8ve"};
        EXPECT_EQ(suggestions, expected);
    }
}

// The word list the build packs from the system's American English words:
// real misspellings get the word meant among their six suggestions, by
// the sound of "f" as "ph", "-ie" for "-y", the English endings and
// prefixes, and the space missing between two words or after punctuation.
TEST(Spellchecker, TheAmericanWordListOffersTheWordMeantForRealMisspellings) {
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string self(exe.data(), n > 0 ? std::size_t(n) : 0);
    const std::string packed = self.substr(0, self.find_last_of('/')) + "/../Spellcheck/american.zlx";
    ASSERT_TRUE(std::filesystem::exists(packed)) << "the build packs the American word list";
    std::filesystem::create_symlink(packed, SandboxFile("american.zlx"));
    WriteText(SandboxFile("american.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                           "Lexicon1=american.zlx\r\n");
    TSpellchecker checker(SandboxFile("american.qsc"));
    ASSERT_TRUE(checker.LoadLexicons());
    const struct {
        const char* Typed;
        const char* Meant;
    } cases[] = {
        {"fotograph", "photograph"},   {"fysics", "physics"},         {"prettie", "pretty"},
        {"candys", "candies"},         {"basicly", "basically"},      {"unconsistent", "inconsistent"},
        {"theend", "the end"},         {"hello,world", "hello, world"}, {"why?not", "why? Not"},
        {"end.the", "end. The"},       {"selfesteem", "self-esteem"}, {"Fotograph", "Photograph"},
        {"PRETTIE", "PRETTY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker.CheckWord(c.Typed, false, &suggestions, 1033), svMisspelt);
        EXPECT_LE(suggestions.size(), 6u);
        EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), c.Meant), suggestions.end())
            << ::testing::PrintToString(suggestions);
    }
}

// Suggestions the user writes often (word completion's counts) rank before
// the common words; equals keep their order.
TEST(Spellchecker, TheWordsTheUserWritesMostAreSuggestedFirst) {
    auto checker = OwnSpellchecker({"bat", "cat", "fat", "hat", "mat", "pat"}, "");
    std::vector<AnsiString> suggestions;
    EXPECT_EQ(checker->CheckWord("xat", false, &suggestions, 1033), svMisspelt);
    EXPECT_EQ(suggestions, (std::vector<AnsiString>{"cat", "bat", "fat", "hat", "mat", "pat"}));
    TZarizArazLists& usage = GetWordCompletion().ListsOf(*checker);
    for (int i = 0; i < 6; ++i) usage.CountWord("hat");
    usage.CountWord("mat");
    EXPECT_EQ(checker->CheckWord("xat", false, &suggestions, 1033), svMisspelt);
    EXPECT_EQ(suggestions, (std::vector<AnsiString>{"hat", "cat", "mat", "bat", "fat", "pat"}));
}

// A known misspelling shows the corrections its lexicon entry lists first,
// in the order of how often the user writes them, then the candidates the
// edits find; two corrections written equally often keep the listed order.
TEST(Spellchecker, AKnownMisspellingsCorrectionsComeFirstTheOneWrittenMostLeading) {
    WriteText(SandboxFile("known.zlx"),
              BuildPackedLexicon({"bery\tbury\tberry", "bury", "berry", "beery", "bevy"}, 1033, true));
    WriteText(SandboxFile("known.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                        "Lexicon1=known.zlx\r\n");
    TSpellchecker checker(SandboxFile("known.qsc"));
    ASSERT_TRUE(checker.LoadLexicons());
    std::vector<AnsiString> suggestions;
    EXPECT_EQ(checker.CheckWord("bery", false, &suggestions, 1033), svMisspelt);
    EXPECT_EQ(suggestions, (std::vector<AnsiString>{"bury", "berry", "beery", "bevy"}));
    TZarizArazLists& usage = GetWordCompletion().ListsOf(checker);
    for (int i = 0; i < 3; ++i) usage.CountWord("berry");
    usage.CountWord("bevy");
    EXPECT_EQ(checker.CheckWord("Bery", false, &suggestions, 1033), svMisspelt);
    EXPECT_EQ(suggestions, (std::vector<AnsiString>{"Berry", "Bury", "Bevy", "Beery"}));
}

// A word a user dictionary marks wrong ("-good") is offered the words it
// may have been meant as, never itself.
TEST(Spellchecker, AWordMarkedWrongIsNotSuggestedForItself) {
    auto checker = OwnSpellchecker({"food", "goad", "good"}, "-good\r\n");
    std::vector<AnsiString> suggestions;
    EXPECT_EQ(checker->CheckWord("good", false, &suggestions, 1033), svMisspelt);
    EXPECT_EQ(std::set<AnsiString>(suggestions.begin(), suggestions.end()), (std::set<AnsiString>{"food", "goad"}));
}

TEST(Spellchecker, WorkingListsChangeVerdicts) {
    auto checker = OwnSpellchecker({"the", "MacDonald"}, "");
    EXPECT_EQ(checker->CheckWord("teh", true, nullptr, 1033), svMisspelt);
    checker->ChangeAll("teh", "the");
    std::vector<AnsiString> suggestions;
    EXPECT_EQ(checker->CheckWord("teh", false, &suggestions, 1033), svChangeAll);
    EXPECT_EQ(suggestions, (std::vector<AnsiString>{"the"}));
    checker->ClearChangeAll();
    EXPECT_EQ(checker->CheckWord("teh", false, nullptr, 1033), svMisspelt);
    checker->IgnoreAll("teh's");
    checker->ClearCaches();
    EXPECT_EQ(checker->CheckWord("teh", true, nullptr, 1033), svCorrect);
    EXPECT_EQ(checker->CheckWord("MacDONALD", true, nullptr, 1033), svCorrect);
}

// A misspelt word is judged again with its neighbours: it may belong to a
// listed phrase (hyphenated neighbours also tried cut at their hyphens,
// longer phrases once the dictionary lists one), or be the "s" of an
// English "word(s)".
TEST(Spellchecker, AMisspeltWordIsAcceptedWithTheNeighboursOfAListedPhrase) {
    auto checker = OwnSpellchecker({"book", "books", "box", "boxes", "the"},
                                   "et al\r\nad hoc\r\nbon voyage\r\n");
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Word;
        Byte Verdict;
        std::vector<AnsiString> Suggestions;
    } cases[] = {
        {"the word before makes the phrase", "as Smith et al found", "al", svCorrect, {}},
        {"the word after makes the phrase", "an ad hoc meeting", "ad", svCorrect, {}},
        {"a nonbreaking space parts the words", "ad\x0Bhoc", "hoc", svCorrect, {}},
        {"an optional hyphen inside a neighbour", "bo\x10n voyage", "voyage", svCorrect, {}},
        {"no neighbour", "al found", "al", svMisspelt, {}},
        {"punctuation parts the words", "et, al", "al", svMisspelt, {}},
        {"a hyphenated neighbour cut at its hyphen", "a semi-ad hoc meeting", "hoc", svCorrect, {}},
        {"a clitic ending after the phrase", "Smith et al's book", "al's", svCorrect, {}},
        {"the s of a word(s)", "the book(s)", "s", svCorrect, {}},
        {"the es of a word(es)", "the box(es)", "es", svCorrect, {}},
        {"(s) where (es) is meant", "the box(s)", "s", svMisspelt, {"es"}},
        {"(es) where (s) is meant", "the book(es)", "es", svMisspelt, {"s"}},
        {"(S) where (ES) is meant", "THE BOX(S)", "S", svMisspelt, {"ES"}},
        {"no letters before the bracket", "the (s)", "s", svMisspelt, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const AnsiString text = c.Text;
        const auto start = static_cast<Integer>(text.find(c.Word));
        const auto end = start + static_cast<Integer>(std::char_traits<char>::length(c.Word));
        const auto* codes = reinterpret_cast<const Byte*>(text.data());
        ASSERT_EQ(checker->CheckWord(c.Word, false, nullptr, 1033), svMisspelt);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWordInContext(codes, static_cast<Integer>(text.size()), start, end, 1033, &suggestions),
                  c.Verdict);
        EXPECT_EQ(suggestions, c.Suggestions);
    }

    // Three words on each side are looked at until a longer phrase is listed.
    const AnsiString far = "one two three four tset";
    const auto* codes = reinterpret_cast<const Byte*>(far.data());
    const auto size = static_cast<Integer>(far.size());
    EXPECT_EQ(checker->CheckWordInContext(codes, size, size - 4, size, 1033, nullptr), svMisspelt);
    EXPECT_TRUE(checker->AddToUserLexicon("one two three four tset", 0));
    EXPECT_EQ(checker->CheckWordInContext(codes, size, size - 4, size, 1033, nullptr), svCorrect);
}

TEST(Spellchecker, UserDictionaryWordsSurviveTheSpellchecker) {
    {
        auto checker = OwnSpellchecker({"test"}, "");
        EXPECT_EQ(checker->CheckWord("Quorvane", true, nullptr, 1033), svMisspelt);
        EXPECT_TRUE(checker->AddToUserLexicon("Quorvane", 0));
        EXPECT_TRUE(checker->AddToUserLexicon("zqv", -1));
        EXPECT_EQ(checker->CheckWord("Quorvane", true, nullptr, 1033), svCorrect);
        EXPECT_EQ(checker->CheckWord("zqv", true, nullptr, 1033), svCorrect);
    }
    EXPECT_EQ(ReadText(SandboxFile("user.tlx")), "Quorvane\r\n");
    EXPECT_EQ(ReadText(SandboxFile("My Dictionary 1.tlx")), "zqv\r\n");
    TSpellchecker again(SandboxFile("own.qsc"));
    ASSERT_TRUE(again.LoadLexicons());
    EXPECT_EQ(again.EditableLexicons.size(), 2u);
    EXPECT_EQ(again.CheckWord("Quorvane", true, nullptr, 1033), svCorrect);
    EXPECT_EQ(again.CheckWord("zqv", true, nullptr, 1033), svCorrect);
    EXPECT_EQ(again.GetNewUserLexiconName(), SandboxFile("My Dictionary 2.tlx"));
}

TEST(Spellchecker, HunspellChecksWithTheSystemDictionaries) {
    ASSERT_TRUE(HunspellAvailable());
    auto english = HunspellSpellchecker("en_US", 1033);
    ASSERT_TRUE(english->LoadLexicons());
    std::vector<AnsiString> suggestions;
    EXPECT_EQ(english->CheckWord("This", true, nullptr, 1033), svCorrect);
    EXPECT_EQ(english->CheckWord("isn\x92t", true, nullptr, 1033), svCorrect);
    EXPECT_EQ(english->CheckWord("speling", true, &suggestions, 1033), svMisspelt);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "spelling"), suggestions.end());
    EXPECT_EQ(english->CheckWord("tset", true, &suggestions, 1033), svMisspelt);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], "test") << "the common word before the engine's rarer first choice";
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "stet"), suggestions.end());
    EXPECT_EQ(english->CheckWord("Thsi", true, &suggestions, 1033), svMisspelt);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], "This");
    // A repeated word is no entry of the dictionary: it counts as doubled.
    EXPECT_EQ(english->LookupEntry("the the"), svMisspelt);

    auto german = HunspellSpellchecker("de_DE", 1031);
    ASSERT_TRUE(german->LoadLexicons());
    EXPECT_EQ(german->CheckWord("Stra\xDF" "e", true, nullptr, 1031), svCorrect);
    EXPECT_EQ(german->CheckWord("Strase", true, &suggestions, 1031), svMisspelt);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "Stra\xDF" "e"), suggestions.end());
}

TEST(Spellchecker, TheReplacementAutocorrectHasForAMisspeltWordIsSuggestedFirst) {
    auto checker = OwnSpellchecker({"people", "the", "pal"}, "");
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(1033);
    options.SetReplacement("ppl", u"people");
    options.SetReplacement("thier", u"their");
    options.SetReplacement("sqm", u"m^^2");
    const struct {
        const char* Typed;
        std::vector<AnsiString> First;  // the first suggestions, in order
    } cases[] = {
        {"ppl", {"people"}},
        {"Ppl", {"People"}},
        {"PPL", {"PEOPLE"}},
        // Offered though the lexicons lack it: autocorrect would put it.
        {"thier", {"their"}},
        // A replacement with formatting is no text to put.
        {"sqm", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord(c.Typed, false, &suggestions, 1033), svMisspelt);
        suggestions.resize(std::min(suggestions.size(), c.First.size()));
        EXPECT_EQ(suggestions, c.First);
    }
    // A word the lexicons accept stays correct.
    options.SetReplacement("pal", u"friend");
    EXPECT_EQ(checker->CheckWord("pal", false, nullptr, 1033), svCorrect);
    options.RestoreDefaultReplacements();
}

// Words are compared in the capitalisation the lexicons give them; an
// unknown word in the form with the fewest capitals met.
TEST(Spellchecker, ThePreferredCapitalisationIsTheLexiconsOrTheFewestCapitalsMet) {
    auto checker = OwnSpellchecker({"Paris", "polish", "Polish", "the", "McDonald"}, "");
    const struct {
        const char* Word;
        const char* Preferred;
    } cases[] = {
        {"paris", "Paris"},  {"PARIS", "Paris"},   {"The", "the"},         {"Polish", "polish"},
        {"mcdonald", "McDonald"}, {"Zorbq", "Zorbq"}, {"ZORBQ", "Zorbq"}, {"zorbq", "zorbq"},
        {"ZorBQ", "zorbq"},  {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(checker->GetPreferredCase(c.Word), c.Preferred) << c.Word;
    // Forgotten when the lexicons change.
    checker->ClearCaches();
    EXPECT_EQ(checker->GetPreferredCase("ZORBQ"), "ZORBQ");
}

// A Hunspell dictionary's word in other capitals is its first suggestion
// for the lower-case form, so the word is compared in those capitals.
TEST(Spellchecker, AHunspellDictionaryGivesItsOwnCapitalsAsThePreferredOnes) {
    ASSERT_TRUE(HunspellAvailable());
    auto english = HunspellSpellchecker("en_US", 1033);
    ASSERT_TRUE(english->LoadLexicons());
    const struct {
        const char* Word;
        const char* Preferred;
    } cases[] = {
        {"mcdonald", "McDonald"}, {"MCDONALD", "McDonald"}, {"paris", "Paris"}, {"ipod", "iPod"},
        {"The", "the"},           {"Zorbq", "Zorbq"},       {"ZORBQ", "Zorbq"},
    };
    for (const auto& c : cases) EXPECT_EQ(english->GetPreferredCase(c.Word), c.Preferred) << c.Word;
    // The dictionary's own capitals come first among the suggestions too,
    // before the engine's other words and the common ones.
    std::vector<AnsiString> suggestions;
    EXPECT_EQ(english->CheckWord("paris", true, &suggestions, 1033), svMisspelt);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], "Paris");
}

TEST(Spellchecker, TheAbbreviationsAutocorrectListsAreCorrectWithTheirFullStops) {
    auto checker = OwnSpellchecker({"approximately"}, "");
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(1033);
    options.OtherExceptions().push_back(u"zq.v.");
    options.OtherExceptions().push_back(u"zq/v");
    const struct {
        const char* Word;
        Byte Verdict;
    } cases[] = {
        {"approx.", svCorrect},   // shipped with the program
        {"Approx.", svCorrect},   // at a sentence's start
        {"approx", svMisspelt},   // the full stop belongs to it
        {"zq.v.", svCorrect},     // one the user listed
        {"zq/v", svMisspelt},     // a separator inside: no word
    };
    for (const auto& c : cases) EXPECT_EQ(checker->CheckWord(c.Word, false, nullptr, 1033), c.Verdict) << c.Word;
    options.OtherExceptions().resize(options.OtherExceptions().size() - 2);
}

TEST(Spellchecker, SuggestionsTryTheCharactersTheLexiconsHold) {
    // The German sharp s and the "&" of a packed list are no letters of a
    // fixed alphabet: a word missing one, or with another in its place,
    // still finds its entry.
    auto german = OwnSpellchecker({"Stra\xDF" "e", "Fu\xDF", "F&E"}, "", 1031);
    const struct {
        const char* Typed;
        const char* Expected;
    } cases[] = {
        {"Strase", "Stra\xDF" "e"},
        {"Fu", "Fu\xDF"},
        {"FE", "F&E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(german->CheckWord(c.Typed, false, &suggestions, 1031), svMisspelt);
        EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), c.Expected), suggestions.end());
    }
    const AnsiString own = german->SuggestionAlphabet();
    for (const char c : AnsiString("\xDF&'-.aefrstu")) EXPECT_NE(own.find(c), AnsiString::npos) << c;
    EXPECT_EQ(own.find('b'), AnsiString::npos) << "no word holds it";
    EXPECT_EQ(own.find('S'), AnsiString::npos) << "letters in lower case";

    // A Hunspell dictionary's TRY line: the characters its language's code
    // page holds ("\xC5\x82", l with a stroke, is not in 1252's); without
    // the line, the letters of the language.
    ASSERT_TRUE(HunspellAvailable());
    const struct {
        const char* Name;
        const char* Affix;
        const char* Present;
        const char* Absent;
    } dictionaries[] = {
        {"tried", "SET UTF-8\nTRY \xC3\xB8" "a\xC5\x82\n", "\xF8" "a'-.", "bz"},
        {"untried", "SET UTF-8\n", "abcxyz\xDF\xE9\xFC'-.", ""},
    };
    for (const auto& d : dictionaries) {
        SCOPED_TRACE(d.Name);
        const AnsiString name = d.Name;
        WriteText(SandboxFile(name + ".aff"), d.Affix);
        WriteText(SandboxFile(name + ".dic"), "1\nsm\xC3\xB8r\n");
        WriteText(SandboxFile(name + ".qsc"), "[General]\r\nLanguage=1031\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\n"
                                              "Count=1\r\nLexicon1=" + name + ".dic\r\n");
        TSpellchecker checker(SandboxFile(name + ".qsc"));
        ASSERT_TRUE(checker.LoadLexicons());
        const AnsiString tried = checker.SuggestionAlphabet();
        for (const char c : AnsiString(d.Present)) EXPECT_NE(tried.find(c), AnsiString::npos) << c;
        for (const char c : AnsiString(d.Absent)) EXPECT_EQ(tried.find(c), AnsiString::npos) << c;
        EXPECT_EQ(tried.find('\xC5'), AnsiString::npos);
    }
    auto english = HunspellSpellchecker("en_US", 1033);
    ASSERT_TRUE(english->LoadLexicons());
    EXPECT_EQ(english->SuggestionAlphabet().find('\xDF'), AnsiString::npos);
    auto systemGerman = HunspellSpellchecker("de_DE", 1031);
    ASSERT_TRUE(systemGerman->LoadLexicons());
    for (const char c : AnsiString("\xDF\xE4\xF6\xFC")) EXPECT_NE(systemGerman->SuggestionAlphabet().find(c), AnsiString::npos) << c;
}

TEST(Spellchecker, AForcedHunspellSpellcheckerKeepsNoCompoundWhole) {
    ASSERT_TRUE(HunspellAvailable());
    auto english = HunspellSpellchecker("en_US", 1033);
    ASSERT_TRUE(english->LoadLexicons());
    // Forced on text of another language its parts are judged one by one;
    // nothing is remembered of it.
    EXPECT_FALSE(english->IsAcceptableCompound("tset-wrod", 1033, true));
    // In its own language two misspelt parts are one error.
    EXPECT_TRUE(english->IsAcceptableCompound("tset-wrod", 1033));
    // A verdict once made answers forced too.
    EXPECT_TRUE(english->IsAcceptableCompound("tset-wrod", 1033, true));
    // A spellchecker of the program's own kind judges as ever.
    auto own = OwnSpellchecker({"well"}, "");
    EXPECT_TRUE(own->IsAcceptableCompound("tset-wrod", 1033, true));
}

TEST(Spellchecker, WithoutTheHunspellLibraryItsSpellcheckersAreNotReady) {
    const std::vector<AnsiString> saved = HunspellLibraryNames;
    HunspellLibraryNames = {"libno-such-hunspell.so.0"};
    ResetHunspellLibrary();
    {
        auto checker = HunspellSpellchecker("en_US", 1033);
        EXPECT_FALSE(checker->LoadLexicons());
        EXPECT_FALSE(checker->Ready());
        ASSERT_EQ(checker->LoadErrors.size(), 1u);
        EXPECT_EQ(checker->LoadErrors[0], HunspellMissingMessage());
        EXPECT_FALSE(HunspellMissingMessage().empty());
        // Nothing is called wrong by a spellchecker that cannot check.
        EXPECT_EQ(checker->CheckWord("tset", true, nullptr, 1033), svCorrect);

        // The manager drops it with the error box, and says why in the
        // status bar's messages.
        TSpellcheckManager manager;
        manager.Folders = {qrv::test::SandboxPath() + "/"};
        manager.LoadSpellcheckers();
        ClearModalAnswers();
        MessageDlgInfo.Text.clear();
        QueueModalAnswer(mrOK);
        EXPECT_EQ(manager.GetSpellchecker(1033, true), nullptr);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(MessageDlgInfo.Text, "Error initializing the \"" + checker->DescriptorPath + "\" spellchecker.");
        EXPECT_NE(std::find(manager.Problems.begin(), manager.Problems.end(), HunspellMissingMessage()),
                  manager.Problems.end());
    }
    HunspellLibraryNames = saved;
    ResetHunspellLibrary();
    EXPECT_TRUE(HunspellAvailable());
}

}  // namespace
