// The spell-check manager: the spellchecker chosen for a language (with
// the fallbacks between English variants), a spellchecker that cannot
// load dropped and its descriptor put aside, the word splitting of the
// background check, background steps over a document that mark exactly
// the misspelt words, finish, and start again after a change, and the
// misspelt word at a position ignored or added to a user dictionary that
// the next run knows; an installed spellchecker's user dictionaries listed
// in its user part; Turkish, Latvian and Lithuanian words read in their
// own code page.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Par.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageBoxWatcher.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/text/CodePages.h"
#include "language/Spellchecker.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/language/SpellTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

namespace {

using qrv::test::InstallOwn;
using qrv::test::ReadText;
using qrv::test::SandboxFile;
using qrv::test::WriteText;
using qrv::test::SandboxPath;

// Copies the paragraph's spell marks, in the order it stores them, into (start, end) pairs, so a
// test can compare them all with one EXPECT_EQ. The end is exclusive: "Thsi" at the start of a
// paragraph gives {0, 4}. Since vectors compare in order, the expected lists must name the marks
// from left to right.
std::vector<std::pair<Integer, Integer>> MarksOf(const TPar& par) {
    std::vector<std::pair<Integer, Integer>> out;
    for (Integer i = 0; i < par.MarkCount; ++i) out.emplace_back(par.GetSpellMark(i).Start, par.GetSpellMark(i).End);
    return out;
}

// Asks for the language's spellchecker, which cannot be made ready: none is
// given, and the error box names the descriptor (returned; empty when no
// box showed).
AnsiString DroppedWithErrorBox(TSpellcheckManager& manager, LANGID lang) {
    // Answers left queued by an earlier call would still be there after this one and make
    // HasModalAnswer below report that no box had shown.
    ClearModalAnswers();
    // The text of the last box stays in this global, so it is emptied first; otherwise a box from
    // an earlier call could pass for the one expected now.
    MessageDlgInfo.Text.clear();
    // The queued answer does two jobs: it closes the box without a user, and it tells whether a
    // box came at all, for an answer that is still queued afterwards was taken by nobody.
    QueueModalAnswer(mrOK);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so can't be
    // used in a function that returns a string.
    EXPECT_EQ(manager.GetSpellchecker(lang, true), nullptr);
    const AnsiString prefix = "Error initializing the \"";
    const AnsiString suffix = "\" spellchecker.";
    const AnsiString& text = MessageDlgInfo.Text;
    // The length is tested before the two compares. It keeps a text that is too short from
    // matching prefix and suffix with overlapping characters, and it keeps the subtraction in the
    // substr below from wrapping round, as the sizes are unsigned.
    if (HasModalAnswer() || text.size() < prefix.size() + suffix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
        // Takes the unused answer out of the queue, so that it can't close a box which a later
        // step of the same test opens.
        ClearModalAnswers();
        return {};
    }
    // What is left between prefix and suffix is the descriptor's path: a text of Error
    // initializing the "a.qsc" spellchecker. gives a.qsc.
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// Background steps until the check finishes (a bounded number of them).
void RunToEnd(TSpellcheckManager& manager, TDoc& doc, Cardinal now = 0) {
    // Steps are made only while the state is ssRunning. A document that is still ssOff, or that
    // has finished, gets none, which is why callers first call BackgroundStep themselves or set
    // the state by hand. The bound lets a check that can't finish end here too, as when a word is
    // still pending. The time is the same for all steps, so no delay runs out inside the loop.
    for (int i = 0; i < 100 && doc.SpellCheckState == ssRunning; ++i) manager.BackgroundStep(doc, now);
}

// Goes through the manager's choice in stages that build on each other in one sandbox folder: the
// fallbacks between languages, the question whether one is served at all, a lexicon that is
// missing, and a Hunspell spellchecker that can't be made ready. Later stages need the files and
// the state the earlier ones left, so their order matters.
TEST(SpellcheckManager, ChoosesTheSpellcheckerOfTheLanguage) {
    InstallOwn("us", 1033, {"color"});
    InstallOwn("uk", 2057, {"colour"});
    InstallOwn("de", 1031, {"Farbe"});
    // A descriptor without a Language entry. It is not taken into the list, so the five
    // descriptors written here give four spellcheckers.
    WriteText(SandboxFile("nothing.qsc"), "[General]\r\n");
    // The lexicon this descriptor names is not written. The spellchecker is still listed and
    // chosen for 1036; the missing file shows only in its LoadErrors further down.
    WriteText(SandboxFile("broken.qsc"), "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=none.zlx\r\n");
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    ASSERT_EQ(manager.Spellcheckers.size(), 4u);
    struct TCase {
        LANGID Lang;
        LANGID Served;  // 0: none
    } cases[] = {
        {1033, 1033}, {2057, 2057}, {4105, 2057} /* Canada */, {3081, 2057} /* Australia */,
        {1031, 1031}, {2055, 1031} /* Switzerland */, {1034, 0}, {1036, 1036},
    };
    // 4105 and 3081 go to 2057 although 1033 is installed as well, so the fallback prefers one
    // English variant to the other. 2055 goes to 1031, and 1034 has nothing to fall back on, which
    // the table writes as 0.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lang);
        TSpellchecker* checker = manager.GetSpellchecker(c.Lang, false);
        EXPECT_EQ(checker == nullptr ? 0 : checker->Language, c.Served);
    }
    // Whether one serves a language, as the language lists mark it: asking
    // queues no download.
    manager.DownloadQueue.clear();
    // These two descriptors are written after the first manager loaded its list, so they are known
    // to the manager made below and not yet to the first one.
    WriteText(SandboxFile("nb.zlx"), BuildPackedLexicon({"farge"}, 1044, false));
    WriteText(SandboxFile("nb.qsc"), "[General]\r\nLanguage=1044\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=nb.zlx\r\n");
    WriteText(SandboxFile("sr.zlx"), BuildPackedLexicon({"boja"}, 1050, false));
    WriteText(SandboxFile("sr.qsc"), "[General]\r\nLanguage=1050\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=sr.zlx\r\n");
    {
        TSpellcheckManager more;
        more.Folders = {SandboxPath() + "/"};
        more.LoadSpellcheckers();
        // Sharing the primary language, the low ten bits of a LANGID, is not enough to be served.
        // 1050, 2074, 3098 and 7194 all have 26 there, yet with 1050 installed just 2074 falls
        // back to it. In the same way 1044 and 2068 both have 20, and 2068 is still not served.
        const std::pair<LANGID, bool> served[] = {{1033, true},  {4105, true},  {2055, true},  {1034, false},
                                                  {1044, true},  {2068, false}, {1050, true},  {2074, true},
                                                  {3098, false}, {7194, false}, {1040, false}};
        for (const auto& [lang, has] : served) EXPECT_EQ(more.HasSpellchecker(lang), has) << lang;
        // 1034 and 1040 are among the languages that no spellchecker serves, so asking for them is
        // where a download could have been queued.
        EXPECT_TRUE(more.DownloadQueue.empty());
    }
    // The French one names a lexicon that is not there: it opens with the
    // error reported and no lexicon, so every word is misspelt.
    TSpellchecker* french = manager.GetSpellchecker(1036, true);
    ASSERT_NE(french, nullptr);
    EXPECT_FALSE(french->LoadErrors.empty());
    EXPECT_EQ(french->CheckWord("bonjour", true, nullptr, 1036), svMisspelt);

    // The Hunspell dictionary named here is not in the sandbox. Unlike the French descriptor with
    // its missing packed lexicon, which still gives a spellchecker, this one can't be made ready
    // and is dropped.
    WriteText(SandboxFile("hun.qsc"), "[General]\r\nLanguage=1040\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                      "Lexicon1=it_IT.dic\r\n");
    // Loading again makes the manager read its folders anew; the descriptor just written was not
    // there at the first load.
    manager.LoadSpellcheckers();
    // The failure is told in a box once: the next check no longer meets it.
    EXPECT_EQ(DroppedWithErrorBox(manager, 1040), SandboxFile("hun.qsc")) << "no Italian dictionary: not ready";
    // Besides the box, the failure is kept in Problems. The manager at the end of this test, which
    // doesn't meet the descriptor, has an empty list there.
    EXPECT_FALSE(manager.Problems.empty());
    EXPECT_EQ(manager.GetSpellchecker(1040, true), nullptr) << "dropped for the run, without a second box";
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_TRUE(FileExists(SandboxFile("hun.qsc"))) << "installed with the program: left as it is";
    // The user's own descriptor is put aside (over an older one put aside),
    // so the next start neither finds it nor reports it again.
    manager.UserFolder = SandboxPath();
    // The descriptor is still in its place, so this load finds the dropped spellchecker once more.
    // The difference now is that UserFolder is set to the folder it lies in, which makes it the
    // user's own.
    manager.LoadSpellcheckers();
    EXPECT_EQ(DroppedWithErrorBox(manager, 1040), SandboxFile("hun.qsc"));
    EXPECT_FALSE(FileExists(SandboxFile("hun.qsc")));
    // The descriptor was renamed and not deleted: its text can be read under the ending _sc, which
    // the search for descriptors passes over.
    EXPECT_NE(ReadText(SandboxFile("hun._sc")).find("Engine=hunspell"), AnsiString::npos);
    // A new descriptor of the same name, while hun._sc from the last stage still exists. It names
    // it_IT2.dic and not it_IT.dic, so the text of hun._sc shows below which of the two was put
    // aside last.
    WriteText(SandboxFile("hun.qsc"), "[General]\r\nLanguage=1040\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\n"
                                      "Count=1\r\nLexicon1=it_IT2.dic\r\n");
    {
        TSpellcheckManager again;
        again.Folders = {SandboxPath() + "/"};
        again.UserFolder = SandboxPath();
        again.LoadSpellcheckers();
        EXPECT_EQ(DroppedWithErrorBox(again, 1040), SandboxFile("hun.qsc"));
        EXPECT_NE(ReadText(SandboxFile("hun._sc")).find("it_IT2.dic"), AnsiString::npos);
    }
    // A further start of the program: just hun._sc is left for 1040, so there is nothing to try,
    // nothing for Problems, and no box.
    TSpellcheckManager next;
    next.Folders = {SandboxPath() + "/"};
    next.UserFolder = SandboxPath();
    next.LoadSpellcheckers();
    EXPECT_EQ(next.GetSpellchecker(1040, true), nullptr);
    EXPECT_TRUE(next.Problems.empty());
    EXPECT_FALSE(HasModalAnswer()) << "nothing told: the put-aside descriptor is not found";
}

// A spellchecker installed with the program that cannot be made ready (its
// Hunspell dictionary missing) is told once: its descriptor stays as
// installed, a copy of it in the user's folder keeps the next start from
// it, and a descriptor the program installs anew is tried again.
TEST(SpellcheckManager, AnInstalledSpellcheckerThatCannotBeMadeReadyIsLeftOutFromThenOn) {
    // Two folders stand for the program's own and the user's. What happens to a failing descriptor
    // depends on which one it lies in: in the user's it is put aside, in the program's it must
    // stay as it is.
    const AnsiString installed = SandboxFile("program") + "/";
    const AnsiString user = SandboxFile("user") + "/";
    ForceDirectories(installed);
    const AnsiString descriptor = installed + "Italian.qsc";
    WriteText(descriptor, "[General]\r\nLanguage=1040\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                          "Lexicon1=it_IT.dic\r\n");
    // Each call stands for one start of the program, with a fresh manager over the same two
    // folders. What the managers share is therefore just what lies on disk, and UserFolder is set
    // before the load, which has to find the copy kept there.
    const auto start = [&](TSpellcheckManager& manager) {
        manager.Folders = {installed, user};
        manager.UserFolder = user;
        manager.LoadSpellcheckers();
    };
    {
        TSpellcheckManager first;
        start(first);
        ASSERT_EQ(first.Spellcheckers.size(), 1u);
        EXPECT_EQ(DroppedWithErrorBox(first, 1040), descriptor);
        EXPECT_EQ(first.GetSpellchecker(1040, true), nullptr);
        EXPECT_FALSE(HasModalAnswer()) << "told once";
    }
    EXPECT_TRUE(FileExists(descriptor)) << "installed with the program: left as it is";
    // The copy has the descriptor's name with the ending qsf and exactly its text. An equal copy
    // keeps the spellchecker out at the next start; once the installed descriptor reads
    // differently, it is tried again.
    EXPECT_EQ(ReadText(user + "Italian.qsf"), ReadText(descriptor));
    {
        TSpellcheckManager next;
        start(next);
        // Left out while loading, before any language is asked for, so no request can bring up the
        // box.
        EXPECT_TRUE(next.Spellcheckers.empty()) << "the next start does not meet it";
        ClearModalAnswers();
        EXPECT_EQ(next.GetSpellchecker(1040, true), nullptr);
        EXPECT_FALSE(HasModalAnswer());
    }
    // The program installs it anew: it is tried, and told, again.
    WriteText(descriptor, "[General]\r\nLanguage=1040\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                          "Lexicon1=it_IT_2.dic\r\n");
    // The new descriptor names it_IT_2.dic, so it no longer equals the copy made from the old one
    // and is listed again. As that dictionary is missing too, it fails again, and the copy is
    // replaced by the new text.
    TSpellcheckManager upgraded;
    start(upgraded);
    ASSERT_EQ(upgraded.Spellcheckers.size(), 1u);
    EXPECT_EQ(DroppedWithErrorBox(upgraded, 1040), descriptor);
    EXPECT_EQ(ReadText(user + "Italian.qsf"), ReadText(descriptor));
}

// Words of a language are compared in the capitalisation of the
// spellchecker serving it (an English variant's fallback too, without a
// download offered); a language without one keeps the word as it is.
TEST(SpellcheckManager, ThePreferredCapitalisationOfAWordIsThatOfItsLanguagesSpellchecker) {
    InstallOwn("us", 1033, {"Paris", "walk"});
    // GetPreferredCaseForLang is given no manager and uses the program's shared one, so this test
    // has to set that one up in place of a local manager.
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Folders = {SandboxPath() + "/"};
    manager.UserFolder = SandboxFile("user") + "/";
    // The shared manager may still hold spellcheckers and queued downloads from earlier use. Both
    // are emptied, so the results and the check of the queue depend on this sandbox alone.
    manager.Spellcheckers.clear();
    manager.DownloadQueue.clear();
    manager.LoadSpellcheckers();
    const struct {
        const char* Word;
        LANGID Language;
        const char* Preferred;
    } cases[] = {
        {"paris", 1033, "Paris"}, {"WALK", 1033, "walk"},  {"PARIS", 2057, "Paris"},
        {"Zorb", 1031, "Zorb"},   {"", 1033, ""},          {"ZORB", 1033, "ZORB"},
    };
    // "PARIS" in 2057 is served by the 1033 spellchecker and becomes "Paris". "Zorb" in 1031 has
    // no spellchecker and "ZORB" in 1033 is in no lexicon; both come back unchanged, as does the
    // empty word.
    for (const auto& c : cases) EXPECT_EQ(GetPreferredCaseForLang(c.Word, c.Language), c.Preferred) << c.Word;
    EXPECT_TRUE(manager.DownloadQueue.empty());
    // The shared manager outlives the test, so the spellcheckers opened from this sandbox are
    // taken out of it again.
    manager.Spellcheckers.clear();
}

// SplitSpellWords works without a lexicon: it splits at each hyphen and full stop and leaves the
// joining to FindCheckWords. Digits count as letters here, so "42" is a word of its own.
TEST(SpellcheckManager, WordsAreRunsOfLettersWithApostrophesInside) {
    // Positions are offsets into the bytes, with the end exclusive. In "don't 'quoted' it's" the
    // quote at 6 is not part of the word {7, 13}, while the apostrophe inside "don't" is. The
    // literal with \xDF is written in two pieces because a hex escape would take the following "e"
    // as one more digit.
    struct TCase {
        const char* Text;
        std::vector<std::pair<Integer, Integer>> Words;
    } cases[] = {
        {"Thsi is a tset", {{0, 4}, {5, 7}, {8, 9}, {10, 14}}},
        {"don't 'quoted' it's", {{0, 5}, {7, 13}, {15, 19}}},
        {"well-known, e.g. \x93x\x94", {{0, 4}, {5, 10}, {12, 13}, {14, 15}, {18, 19}}},
        {"na\xEFve Stra\xDF" "e 42", {{0, 5}, {6, 12}, {13, 15}}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string text = c.Text;
        std::vector<std::pair<Integer, Integer>> got;
        for (const TSpellWord& w : SplitSpellWords(reinterpret_cast<const Byte*>(text.data()), 0,
                                                   static_cast<Integer>(text.size()), 1033))
            got.emplace_back(w.Start, w.End);
        EXPECT_EQ(got, c.Words);
    }
}

// FindCheckWords starts from the plain runs of letters and uses the spellchecker to decide which
// of them belong together, so most results here depend on what the lexicon holds and not on the
// punctuation alone.
TEST(SpellcheckManager, HyphensFullStopsAndQuotesAtWordBoundaries) {
    // Several entries are there to steer one case. "wellknown" and "the end" are the solid and the
    // spaced spelling of a compound, so "well-known" and "the-end" are split. "test-ends" gives
    // "test-end" another suggestion, which keeps it whole. "test-likes" would do the same for
    // "test-like", but the rule for -like splits it first.
    InstallOwn("en", 1033,
               {"well", "known", "wellknown", "e.g.", "e", "g", "mother-in-law", "test", "the", "end", "the end",
                "quoted", "test-ends", "like", "test-likes"});
    // The spellchecker is opened straight from its descriptor, without a manager, so its lexicons
    // must be loaded by hand before it can judge a word.
    TSpellchecker checker(SandboxFile("en.qsc"));
    ASSERT_TRUE(checker.LoadLexicons());
    struct TCase {
        const char* Name;
        const char* Text;
        std::vector<std::string> Words;
    } cases[] = {
        {"a compound whose one suggestion is itself written solid is split", "well-known", {"well", "known"}},
        {"so is one whose suggestion has a space for its hyphen", "the-end", {"the", "end"}},
        {"one with another suggestion is one word", "test-end", {"test-end"}},
        {"an English -like word is split all the same", "test-like", {"test", "like"}},
        {"in capitals too", "TEST-LIKE", {"TEST", "LIKE"}},
        {"a listed compound stays whole", "mother-in-law", {"mother-in-law"}},
        {"one misspelt part is the word", "well-wrod", {"well", "wrod"}},
        {"two misspelt parts are one word", "tset-wrod", {"tset-wrod"}},
        {"a listed abbreviation keeps its full stop", "e.g. the end.", {"e.g.", "the", "end"}},
        {"an unlisted one loses it", "tset.", {"tset"}},
        {"a listed one typed without its last full stop is one word", "e.g the", {"e.g", "the"}},
        {"quotes and hyphens around a word", "'quoted' --test-- -end", {"quoted", "test", "end"}},
        {"only punctuation", "-- ... '", {}},
        {"a non-breaking hyphen joins like a hyphen", "well\x0Cknown", {"well", "known"}},
        {"words parted only by punctuation are one", "the,end;test", {"the,end;test"}},
        {"a bracket or quote joins too", "the(end) \x93test\x94\x93" "end", {"the(end", "test\x94\x93" "end"}},
        {"a space parts them", "the, end", {"the", "end"}},
        {"numbers are not joined", "test 3,5 the:42", {"test", "3", "5", "the", "42"}},
        {"the s of a word(s) stays apart", "test(s)", {"test", "s"}},
        {"and is joined to nothing after it", "test(s),end", {"test", "s", "end"}},
    };
    // The compounds differ by how many parts are misspelt: "well-wrod" has one, so its parts are
    // judged apart and just "wrod" will be marked, while "tset-wrod" has two and is taken as a
    // single word.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text = c.Text;
        const auto* codes = reinterpret_cast<const Byte*>(text.data());
        std::vector<std::string> got;
        for (const TSpellWord& w : FindCheckWords(codes, 0, static_cast<Integer>(text.size()), 1033, &checker))
            got.push_back(text.substr(static_cast<std::size_t>(w.Start), static_cast<std::size_t>(w.End - w.Start)));
        EXPECT_EQ(got, c.Words);
    }
    // The abbreviation without its full stop is misspelt, the full stop's
    // spelling suggested first.
    std::vector<AnsiString> suggestions;
    // The same spelling was found above as one word, "e.g", without its full stop. Kept together
    // it can be judged as a whole and lead to the listed form; split into "e" and "g", both
    // listed, it would have passed.
    EXPECT_EQ(checker.CheckWord("e.g", false, &suggestions, 1033), svMisspelt);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], "e.g.");

    // A French compound of correct words is never one misspelt word.
    InstallOwn("fr", 1036, {"porte", "clef", "porte-clefs"});
    // "porte-clefs" is near enough to be suggested for "porte-clef", just as "test-ends" is for
    // "test-end". In English that keeps the compound whole; here the parts are split all the same
    // because each of them is correct.
    TSpellchecker french(SandboxFile("fr.qsc"));
    ASSERT_TRUE(french.LoadLexicons());
    const std::string text = "porte-clef";
    std::vector<std::string> got;
    for (const TSpellWord& w : FindCheckWords(reinterpret_cast<const Byte*>(text.data()), 0,
                                              static_cast<Integer>(text.size()), 1036, &french))
        got.push_back(text.substr(static_cast<std::size_t>(w.Start), static_cast<std::size_t>(w.End - w.Start)));
    EXPECT_EQ(got, (std::vector<std::string>{"porte", "clef"}));
}

// The texts of the words FindCheckWords finds in the whole text.
std::vector<std::string> CheckWordTexts(const std::string& text, LANGID lang, TSpellchecker& checker,
                                        const TCheckWordsContext& context = {}) {
    // With the default context no word counts as being typed, so compounds are judged as in
    // finished text. The texts are cut from the input itself and so keep the apostrophe that was
    // typed, be it a quote, an accent or a curly one.
    std::vector<std::string> got;
    for (const TSpellWord& w : FindCheckWords(reinterpret_cast<const Byte*>(text.data()), 0,
                                              static_cast<Integer>(text.size()), lang, &checker, context))
        got.push_back(text.substr(static_cast<std::size_t>(w.Start), static_cast<std::size_t>(w.End - w.Start)));
    return got;
}

TEST(SpellcheckManager, ElisionsInitialismsEllipsesAndTheEnglishO) {
    // "x", "y" and "z" are listed singly but "X.Y.Z." is not, so that case shows the initialism
    // being kept together by its form and not by the lexicon.
    InstallOwn("en", 1033, {"test", "the", "end", "x", "y", "z", "U.S.A.", "mother-in-law", "o'"});
    // Elided articles are listed with their apostrophe, and it is these entries that let "l'homme"
    // be cut into "l'" and "homme". "aujourd'hui" is listed whole and so isn't cut, and
    // "dell'anno" is cut by the Italian spellchecker but not by the English one.
    InstallOwn("fr", 1036, {"l'", "d'", "homme", "eau", "porte", "aujourd'hui"});
    InstallOwn("it", 1040, {"dell'", "anno"});
    TSpellchecker english(SandboxFile("en.qsc"));
    TSpellchecker french(SandboxFile("fr.qsc"));
    TSpellchecker italian(SandboxFile("it.qsc"));
    for (TSpellchecker* c : {&english, &french, &italian}) ASSERT_TRUE(c->LoadLexicons());
    struct TCase {
        const char* Name;
        TSpellchecker* Checker;
        LANGID Lang;
        const char* Text;
        std::vector<std::string> Words;
    } cases[] = {
        {"an unknown initialism is one word with its full stops", &english, 1033, "X.Y.Z. test", {"X.Y.Z.", "test"}},
        {"a listed one too", &english, 1033, "U.S.A.", {"U.S.A."}},
        {"words run together over ... are parted", &english, 1033, "tset...wrod", {"tset", "wrod"}},
        {"and a compound between them stays whole", &english, 1033, "mother-in-law...end", {"mother-in-law", "end"}},
        {"the English O' keeps its quote", &english, 1033, "O' test o\x92", {"O'", "test", "o\x92"}},
        {"another word loses its trailing quote", &english, 1033, "test'", {"test"}},
        {"an English word with an apostrophe is not cut", &english, 1033, "dell'anno", {"dell'anno"}},
        {"an acute accent, a grave one and curly quotes are apostrophes", &english, 1033,
         "isn\xB4t isn`t \x91test\x92 `end`", {"isn\xB4t", "isn`t", "test", "end"}},
        {"a French elided article is cut off", &french, 1036, "l'homme d\x92" "eau", {"l'", "homme", "d\x92", "eau"}},
        {"the cut keeps a misspelt rest apart", &french, 1036, "l'hommee", {"l'", "hommee"}},
        {"an acute accent elides too", &french, 1036, "l\xB4homme", {"l\xB4", "homme"}},
        {"a listed word with an apostrophe stays whole", &french, 1036, "aujourd'hui", {"aujourd'hui"}},
        {"a part of a split compound is cut too", &french, 1036, "d'eau-porte", {"d'", "eau", "porte"}},
        {"French words over ... are cut as well", &french, 1036, "l'homme...l'eau", {"l'", "homme", "l'", "eau"}},
        {"an Italian elided article is cut off", &italian, 1040, "dell'anno", {"dell'", "anno"}},
    };
    // In "d'eau-porte" two rules meet: the compound is split at its hyphen, and its first part
    // "d'eau" is then cut at the article, which gives three words. With "l'hommee" the article
    // comes off although the rest is unknown, so a mark would cover just the misspelt noun.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckWordTexts(c.Text, c.Lang, *c.Checker), c.Words);
    }
}

// A compound that is still being typed is misspelt for most of the time, and judging its parts
// would mark a half-written one. It is therefore returned as a single word as long as the context
// says that the typing is going on in it.
TEST(SpellcheckManager, ACompoundBeingTypedIsKeptWholeUnjudged) {
    InstallOwn("en", 1033, {"well", "known", "wellknown", "the"});
    TSpellchecker checker(SandboxFile("en.qsc"));
    ASSERT_TRUE(checker.LoadLexicons());
    // -1 stands for not known, so each case sets one of the two hints and shows that either is
    // enough by itself.
    const auto typedAt = [](Integer start, Integer caret) {
        TCheckWordsContext context;
        context.TypedStart = start;
        context.Caret = caret;
        return context;
    };
    // In "the well-wro" the compound covers 4 to 12. A typed start of 4 matches it and 5 does not,
    // as the start must be the same. The caret counts at both ends, 4 and 12, while 1 lies in
    // "the". Where neither hint matches, the one misspelt part "wro" lets the compound be split.
    struct TCase {
        const char* Name;
        TCheckWordsContext Context;
        std::vector<std::string> Words;
    } cases[] = {
        {"not being typed: its parts", {}, {"the", "well", "wro"}},
        {"it starts where the typed word starts", typedAt(4, -1), {"the", "well-wro"}},
        {"the caret is at its end", typedAt(-1, 12), {"the", "well-wro"}},
        {"the caret is at its start", typedAt(-1, 4), {"the", "well-wro"}},
        {"the caret is in another word", typedAt(-1, 1), {"the", "well", "wro"}},
        {"the typed word starts elsewhere", typedAt(5, -1), {"the", "well", "wro"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckWordTexts("the well-wro", 1033, checker, c.Context), c.Words);
    }
    // Nothing judged while it was typed is remembered: the finished
    // compound is judged on its own merits.
    EXPECT_EQ(CheckWordTexts("well-known", 1033, checker), (std::vector<std::string>{"well", "known"}));
}

TEST(SpellcheckManager, EachWordIsFoundInItsOwnLanguage) {
    InstallOwn("en", 1033, {"the", "man", "is", "here"});
    InstallOwn("fr", 1036, {"l'", "homme"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"the man l'homme is here"});
    // The rest of the test needs unmarked text to be in 1033, the language of the first
    // spellchecker. If new documents had another default, the test stops here and not at a
    // puzzling list of words.
    ASSERT_EQ(manager.GetSpellchecker(static_cast<LANGID>(doc.GetLanguageAt(0, 0)), true)->Language, 1033);
    // "l'homme" takes up 8 to 15 in the text, end exclusive, so the language changes exactly at
    // the word's edges and the spaces around it stay in 1033.
    qrv::test::MarkLanguage(doc, 0, 8, 15, 1036);
    // As opened: no word is being typed.
    doc.Modified = false;
    const std::string text = "the man l'homme is here";
    std::vector<std::string> got;
    // Unlike FindCheckWords, which is given one language and one spellchecker, FindWords is given
    // the document and finds the language of each stretch itself. The English spellchecker would
    // not have cut off "l'".
    for (const TSpellWord& w : manager.FindWords(doc, 0, 0, static_cast<Integer>(text.size())))
        got.push_back(text.substr(static_cast<std::size_t>(w.Start), static_cast<std::size_t>(w.End - w.Start)));
    EXPECT_EQ(got, (std::vector<std::string>{"the", "man", "l'", "homme", "is", "here"}));

    // The background check judges every word by its own language: nothing
    // is marked.
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    EXPECT_EQ(doc.SpellCheckState, ssClean);
    EXPECT_TRUE(MarksOf(*doc.Par(0)).empty());
    TSpellFinding finding;
    EXPECT_FALSE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 12}, finding, false));
}

// Turkish, Latvian and Lithuanian text as typing stores it: each run in the
// code page its letters decide ("ş" Central European, "ğ" Turkish, "š"
// Western, "ā" Baltic) under a font of that character set.
class SpellcheckCodePages : public testing::Test {
protected:
    // FontManager is a global pointer, set here to the fixture's own font manager. It must be the
    // one Fill takes its font numbers from, since the tags in the text hold just those numbers.
    // TearDown clears it before the fixture is destroyed, so no later test finds a pointer to a
    // dead object.
    void SetUp() override { FontManager = &fonts_; }
    void TearDown() override { FontManager = nullptr; }

    // Builds one paragraph by hand, with its characters stored in runs of different code pages.
    // Content receives the font tags and the bytes, Codes the bytes alone, and the two must hold
    // the same characters in the same order, both closed by a paragraph end.
    void Fill(TDoc& doc, const std::u16string& text, LANGID lang) {
        const auto length = static_cast<int>(text.size());
        // The placeholder text gives the document a regular paragraph to work on; its letters are
        // thrown away just below, when both buffers are cleared.
        qrv::test::SetStoryText(doc, {std::string(text.size(), 'x')});
        TPar* par = doc.Par(0);
        par->Content.Clear();
        par->Codes.Clear();
        par->Flags = 0;
        std::vector<char> bytes(text.size());
        std::vector<int> ends;
        std::vector<Integer> pages;
        // Each UTF-16 unit becomes one byte, so offsets in the text stay valid in the paragraph.
        // Entry i of ends is the exclusive end of run i, and entry i of pages is the code page its
        // bytes are written in.
        SplitWideTextByCodePage(text.data(), bytes.data(), length, ends, pages);
        int from = 0;
        for (std::size_t run = 0; run < ends.size(); ++run) {
            // The character set of the font is what tells a reader of the text which code page the
            // following bytes are in: the same byte stands for another letter under another font.
            const Integer font = fonts_.GetFontIndex("Arial", CodePageToCharset(static_cast<int>(pages[run])), false);
            AppendContentTag(par->Content, csFont, static_cast<LongWord>(font));
            // The counter isn't set back between runs: each run begins where the one before it
            // ended.
            for (; from < ends[run]; ++from) {
                par->Content.AppendByte(static_cast<Byte>(bytes[static_cast<std::size_t>(from)]));
                par->Codes.AppendByte(static_cast<Byte>(bytes[static_cast<std::size_t>(from)]));
            }
        }
        // The paragraph end is a tag in Content but a plain code in Codes. Either one without the
        // other would leave the two buffers telling different texts.
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        // Comes last because it is applied as an edit to the finished paragraph. The range ends at
        // length and so leaves out the paragraph end.
        qrv::test::MarkLanguage(doc, 0, 0, length, lang);
    }

    TFontManager fonts_{ANSI_CHARSET};
};

// The lexicon holds its words in the language's own code page, while the text is stored in
// whatever page each run needed, so the same word may have different bytes in the two. The test
// goes all the way round: find the misspelt word, take its suggestion, put it in, and check again.
TEST_F(SpellcheckCodePages, WordsAreReadInTheLanguagesOwnCodePageAndCorrectedInTheirRuns) {
    struct TCase {
        const char* Name;
        LANGID Lang;
        std::vector<std::u16string> Lexicon;
        std::u16string Text;
        std::pair<Integer, Integer> Misspelt;
        std::u16string Corrected;
    } cases[] = {
        {"Turkish", 1055, {u"\u015Fi\u015Fe", u"a\u011Fa\u00E7"}, u"\u015Fi\u015Fe a\u011Fa\u00E7 \u015Fi\u015Fx",
         {10, 14}, u"\u015Fi\u015Fe a\u011Fa\u00E7 \u015Fi\u015Fe"},
        {"Latvian", 1062, {u"\u0161is", u"\u017E\u0113l"}, u"\u0161is \u017E\u0113l \u0161ix", {8, 11},
         u"\u0161is \u017E\u0113l \u0161is"},
        {"Lithuanian", 1063, {u"\u0105\u017Euolas"}, u"\u0105\u017Euolas \u0105\u017Euolaz", {8, 15},
         u"\u0105\u017Euolas \u0105\u017Euolas"},
    };
    // All three spellcheckers are installed before the manager loads, so a single manager serves
    // the three languages, each chosen by the language of its document.
    for (const TCase& c : cases) {
        std::vector<AnsiString> words;
        for (const std::u16string& w : c.Lexicon) words.push_back(WideToAnsiCP(w, GetLangAnsiCodePage(c.Lang)));
        InstallOwn(c.Name, c.Lang, words);
    }
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        Fill(doc, c.Text, c.Lang);
        const auto length = static_cast<Integer>(c.Text.size());
        // Makes sure that Fill stored the text as meant before anything is checked; otherwise a
        // mistake in the runs would look like one of the spellchecker.
        ASSERT_EQ(doc.GetTextW(TTextPart{0, 0, length}, 0), c.Text);
        doc.Modified = false;
        manager.BackgroundStep(doc, 0);
        RunToEnd(manager, doc);
        EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{c.Misspelt}));
        TSpellFinding finding;
        ASSERT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{0, c.Misspelt.first}, finding));
        EXPECT_EQ(finding.Word.Start, c.Misspelt.first);
        EXPECT_EQ(finding.Word.End, c.Misspelt.second);
        ASSERT_FALSE(finding.Suggestions.empty());
        // The suggestion goes in as its letters, whatever run it lands in.
        EXPECT_EQ(ReplaceWordText(doc, 0, finding.Word, finding.Suggestions[0], c.Lang),
                  c.Misspelt.second - c.Misspelt.first);
        // The paragraph's length counts its end as well, so one is taken off to compare the
        // letters alone.
        EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, doc.GetParLength(0) - 1}, 0), c.Corrected);
        // The check had ended, so the state is set back by hand to let RunToEnd step again. A
        // correction stored in a wrong code page or without its language would now be marked.
        doc.SpellCheckState = ssRunning;
        RunToEnd(manager, doc);
        EXPECT_TRUE(MarksOf(*doc.Par(0)).empty()) << "the corrected word keeps its language";
    }
}

TEST(SpellcheckManager, BackgroundStepsMarkTheMisspeltWordsAndFinish) {
    InstallOwn("en", 1033, {"this", "is", "a", "test", "of", "spelling", "all", "good", "here"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset of speling", "All good here"});
    const LANGID lang = static_cast<LANGID>(doc.GetLanguageAt(0, 0));
    ASSERT_NE(manager.GetSpellchecker(lang, true), nullptr) << "the text's language is " << lang;

    EXPECT_EQ(doc.SpellCheckState, ssOff);
    // A document begins in ssOff, and this step starts its check. RunToEnd acts on ssRunning
    // alone, so it couldn't do that by itself.
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    EXPECT_EQ(doc.SpellCheckState, ssMisspellings);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}, {10, 14}, {18, 25}}));
    EXPECT_TRUE(MarksOf(*doc.Par(1)).empty());
    // Having no marks could also mean that nobody looked. The checked span proves that the second
    // paragraph was read through to its end, the paragraph end included, under the manager's
    // present generation.
    EXPECT_TRUE(doc.Par(1)->IsRangeSpellChecked(manager.Generation, 0, doc.Par(1)->Codes.Size()));

    // A paragraph whose text changed is checked again when checking runs.
    qrv::test::SetStoryText(doc, {"Thsi is a tset of speling", "All goood here"});
    // The new story has lost its verdicts, so those of the first paragraph are put back by hand.
    // The state is first brought to the manager's generation, because the mark and the checked
    // span are recorded under that number.
    doc.Par(0)->ValidateSpellState(manager.Generation);
    // One mark is set and the paragraph is then declared fully checked, though "tset" and
    // "speling" are misspelt as well. The missing two show later whether verdicts were kept or
    // made anew.
    doc.Par(0)->AddSpellMark(manager.Generation, 0, 4, MisspeltMarkColor);
    doc.Par(0)->AddCheckedSpan(manager.Generation, 0, doc.Par(0)->Codes.Size());
    doc.SpellCheckState = ssRunning;
    RunToEnd(manager, doc);
    EXPECT_EQ(doc.SpellCheckState, ssMisspellings);
    EXPECT_EQ(MarksOf(*doc.Par(1)), (std::vector<std::pair<Integer, Integer>>{{4, 9}}));

    // A recheck makes every verdict stale: the marks are made again.
    manager.RecheckAll();
    // The last run ended in ssMisspellings, and the state must be ssRunning again before RunToEnd
    // makes a step.
    doc.SpellCheckState = ssRunning;
    RunToEnd(manager, doc);
    EXPECT_EQ(doc.Par(0)->SpellGeneration, manager.Generation);
    // The two words left out by hand above are marked now, so the paragraph was really read again
    // and its old verdicts weren't carried over to the new generation.
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}, {10, 14}, {18, 25}}));
}

// A message box puts the background check on hold, one opened from inside
// another too; the check goes on once the last one closed.
TEST(SpellcheckManager, TheBackgroundCheckWaitsWhileAMessageBoxShows) {
    InstallOwn("en", 1033, {"this", "is", "a", "test", "of", "spelling"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset of speling"});
    ASSERT_NE(manager.GetSpellchecker(static_cast<LANGID>(doc.GetLanguageAt(0, 0)), true), nullptr);
    // Steps until the check ends, or a bounded number while it does not
    // start.
    const auto steps = [&] {
        // Unlike RunToEnd this also steps while the state is ssOff, because the point is to see
        // whether a step starts the check. Behind a box the state doesn't change, and the bound
        // ends the loop.
        for (int i = 0; i < 100 && doc.SpellCheckState != ssMisspellings; ++i) manager.BackgroundStep(doc, 0);
    };

    // The watcher list is given a pointer to a local object, so the manager has to be taken off it
    // again before the test ends.
    AddMessageBoxWatcher(&manager);
    // The options are global; their value is kept here to compare with later and is put back at
    // the end, so that other tests find what they had.
    const Word flags = Options.SpellFlags;
    Options.SpellFlags = static_cast<Word>(flags | soAsYouType | soUnderline);
    EXPECT_TRUE(manager.MarksShown(Options.SpellFlags));
    ClearModalAnswers();
    bool inner = false;
    // The function runs while the box is on the screen, which is the only time the held state can
    // be seen. It is set before ShowInfoMessage, since that call returns just after the box has
    // closed.
    OnNextModalForm([&](HWND) {
        EXPECT_TRUE(manager.MessageBoxShowing());
        EXPECT_EQ(Options.SpellFlags & soAsYouType, 0) << "the option is off while the box shows";
        EXPECT_TRUE(manager.MarksShown(Options.SpellFlags)) << "the marks stay behind the box";
        // The underline option still counts while the box shows. Held checking keeps the marks in
        // view, but doesn't force them on someone who has switched them off.
        EXPECT_FALSE(manager.MarksShown(static_cast<Word>(Options.SpellFlags & ~soUnderline)));
        steps();
        EXPECT_EQ(doc.SpellCheckState, ssOff);
        EXPECT_TRUE(MarksOf(*doc.Par(0)).empty());
        // A box from inside the box: behind it checking was off, but it was
        // on behind the first, and stays on hold after it closed.
        QueueModalAnswer(mrOK);
        ShowInfoMessage("inner");
        // Set after the inner box has returned. The outer code tests it, because expectations
        // inside a function that was not called would otherwise go unnoticed.
        inner = true;
        EXPECT_TRUE(manager.MarksShown(Options.SpellFlags));
        steps();
        EXPECT_EQ(doc.SpellCheckState, ssOff);
    });
    QueueModalAnswer(mrOK);
    ShowInfoMessage("outer");
    EXPECT_TRUE(inner);
    // Two answers were queued for two boxes, so an empty queue says that both boxes really showed
    // and were closed.
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_FALSE(manager.MessageBoxShowing());
    // After the nested boxes the option to check as you type is back. Had the inner box remembered
    // the value it found, which was off, and that one been restored last, checking would have
    // stayed off.
    EXPECT_EQ(Options.SpellFlags, flags | soAsYouType | soUnderline);
    EXPECT_TRUE(manager.MarksShown(Options.SpellFlags));
    steps();
    EXPECT_EQ(doc.SpellCheckState, ssMisspellings);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}, {10, 14}, {18, 25}}));

    // Without checking as you type the box only holds the check: no marks
    // show behind it.
    Options.SpellFlags = static_cast<Word>((flags | soUnderline) & ~soAsYouType);
    OnNextModalForm([&](HWND) {
        EXPECT_TRUE(manager.MessageBoxShowing());
        EXPECT_FALSE(manager.MarksShown(Options.SpellFlags));
    });
    QueueModalAnswer(mrOK);
    ShowInfoMessage("off");
    Options.SpellFlags = flags;
    RemoveMessageBoxWatcher(&manager);
}

TEST(SpellcheckManager, TheMisspeltWordAtAPositionWithItsSuggestions) {
    InstallOwn("en", 1033, {"this", "is", "a", "test", "of", "spelling"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset of speling", "tset,  of"});
    // A word is found from any position from its start to its end, both included: "Thsi" covers 0
    // to 4 and is found at 4 as well. At 5 the correct "is" begins, so nothing is found. The
    // suggestion follows the capital of the text, "This", though the lexicon lists "this".
    struct TCase {
        Integer Offset;
        bool Misspelt;
        Integer Start;
        const char* Word;
        const char* FirstSuggestion;
    } cases[] = {
        {0, true, 0, "Thsi", "This"},   {2, true, 0, "Thsi", "This"},     {4, true, 0, "Thsi", "This"},
        {5, false, 0, "", ""},          {9, false, 0, "", ""},            {10, true, 10, "tset", "test"},
        {12, true, 10, "tset", "test"}, {14, true, 10, "tset", "test"},   {15, false, 0, "", ""},
        {20, true, 18, "speling", "spelling"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Offset);
        TSpellFinding finding;
        ASSERT_EQ(manager.FindMisspeltWordAt(doc, TDocPosition{0, c.Offset}, finding), c.Misspelt);
        if (!c.Misspelt) continue;
        EXPECT_EQ(finding.Word.Start, c.Start);
        EXPECT_EQ(finding.Text, c.Word);
        EXPECT_FALSE(finding.NoSpellchecker);
        ASSERT_FALSE(finding.Suggestions.empty());
        EXPECT_EQ(finding.Suggestions[0], c.FirstSuggestion);
    }
    TSpellFinding none;
    EXPECT_FALSE(manager.FindMisspeltWordAt(doc, TDocPosition{3, 0}, none)) << "no such paragraph";
    // Between words the one before the separators is meant.
    for (const Integer offset : {5, 6}) {
        TSpellFinding finding;
        ASSERT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{1, offset}, finding)) << offset;
        EXPECT_EQ(finding.Text, "tset");
    }
    // In "tset,  of" the misspelt word ends at 4 and "of" begins at 7. Positions 5 and 6 between
    // them go back to "tset", but at 7 the position touches a word of its own, and that one is
    // meant.
    EXPECT_FALSE(manager.FindMisspeltWordAt(doc, TDocPosition{1, 7}, none)) << "the word there is correct";
}

TEST(SpellcheckManager, AnInstalledSpellcheckerKeepsWhetherItCollectsWordsInTheUsersPart) {
    const AnsiString installed = SandboxPath() + "/installed-collect/";
    const AnsiString user = SandboxPath() + "/user-collect";
    ForceDirectories(installed);
    WriteText(installed + "en.zlx", BuildPackedLexicon({"this", "is", "a", "test"}, 1033, false));
    // Kept as a string, so that the installed file can be compared with it byte for byte after the
    // save.
    const AnsiString descriptor = "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n";
    WriteText(installed + "English.qsc", descriptor);
    auto open = [&](TSpellcheckManager& manager) {
        manager.UserFolder = user;
        manager.Folders = {installed};
        manager.LoadSpellcheckers();
        return manager.GetSpellchecker(1033, true, false);
    };
    TSpellcheckManager manager;
    TSpellchecker* checker = open(manager);
    ASSERT_NE(checker, nullptr);
    ASSERT_FALSE(checker->UserPartPath.empty());
    EXPECT_TRUE(checker->CollectsWords);
    // The setting is changed and saved, and the save must go to UserPartPath: a program folder may
    // not be writable, and it serves other users too. A second manager over the same folders then
    // reads the setting back.
    checker->CollectsWords = false;
    EXPECT_EQ(checker->SaveDescriptor(), "");
    EXPECT_EQ(ReadText(installed + "English.qsc"), descriptor) << "the installed descriptor was written";
    TSpellcheckManager next;
    checker = open(next);
    ASSERT_NE(checker, nullptr);
    EXPECT_FALSE(checker->CollectsWords) << "the next run collects words again";
}

TEST(SpellcheckManager, IgnoreAllAndAddToDictionaryTakeTheMarksAway) {
    // Spellcheckers installed with the program in one folder; the user's
    // dictionaries in another.
    const AnsiString installed = SandboxPath() + "/installed/";
    const AnsiString user = SandboxPath() + "/user";
    ForceDirectories(installed);
    const AnsiString packed = BuildPackedLexicon({"this", "is", "a", "test", "of"}, 1033, false);
    WriteText(installed + "en.zlx", packed);
    const AnsiString descriptor = "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n";
    WriteText(installed + "English.qsc", descriptor);
    auto open = [&](TSpellcheckManager& manager) {
        manager.UserFolder = user;
        manager.Folders = {installed, user};
        manager.LoadSpellcheckers();
    };
    TSpellcheckManager manager;
    open(manager);
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset of speling"});
    // IgnoreAll and AddToDictionary work on a finding, and they take away marks that were really
    // made, so the document is checked to its end first.
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    ASSERT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}, {10, 14}, {18, 25}}));

    TSpellFinding tset;
    ASSERT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 11}, tset));
    manager.IgnoreAll(doc, tset);
    EXPECT_EQ(doc.SpellCheckState, ssRunning);
    // IgnoreAll set the state to ssRunning itself, so no separate step is needed to start the
    // check again.
    RunToEnd(manager, doc);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}, {18, 25}}));

    TSpellFinding speling;
    ASSERT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 20}, speling));
    ASSERT_TRUE(manager.AddToDictionary(doc, speling));
    RunToEnd(manager, doc);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}}));
    // Saved at once, in the user's folder, named after the spellchecker;
    // the installed descriptor is left as it was.
    EXPECT_EQ(ReadText(user + "/English.tlx"), "speling\r\n");
    EXPECT_EQ(ReadText(installed + "English.qsc"), descriptor);
    EXPECT_FALSE(FileExists(installed + "My Dictionary 1.tlx"));

    // The next run accepts the added word; the ignored one was for this run
    // only.
    TSpellcheckManager next;
    open(next);
    TSpellchecker* checker = next.GetSpellchecker(1033, true);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->CheckWord("speling", false, nullptr, 1033), svCorrect);
    // Ignored words live with the running manager and are in no file, so a fresh manager doesn't
    // know "tset", while "speling" was read back from the user's dictionary.
    EXPECT_EQ(checker->CheckWord("tset", false, nullptr, 1033), svMisspelt);

    // A spellchecker the user installed keeps a new user dictionary beside
    // its descriptor, which names it from then on.
    ForceDirectories(user + "/de");
    // The descriptor lies in a folder below the user's one, and just the user's folder is named in
    // Folders, so the search for descriptors has to go into subfolders to find it.
    WriteText(user + "/de/de.zlx", BuildPackedLexicon({"Wort"}, 1031, false));
    WriteText(user + "/de/Mine.qsc", "[General]\r\nLanguage=1031\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=de.zlx\r\n");
    TSpellcheckManager third;
    open(third);
    // The finding is filled in by hand: the language picks the spellchecker and the text is the
    // word to add. The document needn't contain it.
    TSpellFinding german;
    german.Language = 1031;
    german.Text = "Worrt";
    ASSERT_TRUE(third.AddToDictionary(doc, german));
    EXPECT_EQ(ReadText(user + "/de/My Dictionary 1.tlx"), "Worrt\r\n");
    EXPECT_NE(ReadText(user + "/de/Mine.qsc").find("My Dictionary 1.tlx"), std::string::npos);
    TSpellcheckManager fourth;
    open(fourth);
    ASSERT_NE(fourth.GetSpellchecker(1031, true), nullptr);
    EXPECT_EQ(fourth.GetSpellchecker(1031, true)->CheckWord("Worrt", false, nullptr, 1031), svCorrect);
}

TEST(SpellcheckManager, TheWordBeingTypedWaitsForTheCaretToLeave) {
    InstallOwn("en", 1033, {"this", "is", "a", "test"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset"});
    // Text counts as being typed when the document was modified and the caret is at the word.
    // Tests that want a word judged at once set Modified to false.
    doc.Modified = true;
    doc.Caret.Par = 0;
    doc.Caret.Offset = 14;  // at the end of "tset", as after typing it
    manager.BackgroundStep(doc, 1000);
    // The time stays at 1000 in all steps, so the delay can't run out. "tset" remains pending, the
    // state stays ssRunning, and the loop ends at its bound.
    RunToEnd(manager, doc, 1000);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}}));
    EXPECT_EQ(doc.SpellCheckState, ssRunning) << "a word is still pending";

    // The user pauses: after the delay the word is checked where it is.
    manager.BackgroundStep(doc, 1000 + PendingWordDelayMs + 1);
    RunToEnd(manager, doc, 1000 + PendingWordDelayMs + 1);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (std::vector<std::pair<Integer, Integer>>{{0, 4}, {10, 14}}));
    EXPECT_EQ(doc.SpellCheckState, ssMisspellings);
}

}  // namespace

namespace {

TEST(SpellcheckManager, AnInstalledSpellcheckersUserPartListsItsDictionaries) {
    const AnsiString installed = SandboxPath() + "/installed/";
    const AnsiString user = SandboxPath() + "/user/";
    ForceDirectories(installed);
    ForceDirectories(user);
    WriteText(installed + "en.zlx", BuildPackedLexicon({"this", "is", "a", "test"}, 1033, false));
    WriteText(installed + "English.qsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    WriteText(user + "English.tlx", "zqvone\r\n");
    // The user took the dictionary off the list: it no longer joins.
    WriteText(user + "English.qsu", "[Editable Lexicons]\r\nCount=0\r\n");
    auto open = [&](TSpellcheckManager& manager) {
        manager.UserFolder = user;
        manager.Folders = {installed, user};
        manager.LoadSpellcheckers();
        return manager.GetSpellchecker(1033, true);
    };
    TSpellcheckManager manager;
    TSpellchecker* checker = open(manager);
    ASSERT_NE(checker, nullptr);
    // English.tlx lies in the user's folder under the spellchecker's name and would be used
    // without being listed. The user part with a count of zero outweighs that, and "zqvone" from
    // the file is unknown.
    EXPECT_TRUE(checker->EditableLexicons.empty());
    EXPECT_EQ(checker->CheckWord("zqvone", false, nullptr, 1033), svMisspelt);

    // A word added from the text brings it back, listed in the user part.
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"this zqvtwo"});
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    ASSERT_EQ(doc.SpellCheckState, ssMisspellings);
    TSpellFinding finding;
    ASSERT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 6}, finding));
    ASSERT_TRUE(manager.AddToDictionary(doc, finding));
    TSpellcheckManager next;
    TSpellchecker* again = open(next);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->EditableLexicons, std::vector<AnsiString>{user + "English.tlx"});
    EXPECT_EQ(again->CheckWord("zqvtwo", false, nullptr, 1033), svCorrect);
    // "zqvone" was in the file before it was taken off the list. That it is known again shows that
    // the new word was added to the old contents and didn't replace them.
    EXPECT_EQ(again->CheckWord("zqvone", false, nullptr, 1033), svCorrect);

    // A document whose check had finished checks again once told that the
    // dictionaries changed.
    RunToEnd(manager, doc);
    ASSERT_EQ(doc.SpellCheckState, ssClean);
    // The manager doesn't keep a list of documents but asks this function for it.
    // RecheckAllDocuments sets the documents it is given back to ssRunning, which the earlier test
    // of RecheckAll had to do by hand.
    manager.OpenDocuments = [&] { return std::vector<TDoc*>{&doc}; };
    manager.RecheckAllDocuments();
    EXPECT_EQ(doc.SpellCheckState, ssRunning);
    // The installed descriptor was never written.
    EXPECT_EQ(ReadText(installed + "English.qsc"),
              "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
}

TEST(SpellcheckManager, ALexiconThatDoesNotLoadIsKeptOrDroppedAsTheUserAnswers) {
    const AnsiString user = SandboxPath() + "/own/";
    ForceDirectories(user);
    // Files that start as packed lexicons and break off.
    const std::string damaged = std::string("\x02\x4C\xE5\xBF", 4) + std::string(40, '\x7F');
    WriteText(user + "good.zlx", BuildPackedLexicon({"this", "is", "a", "test"}, 1033, false));
    WriteText(user + "broken.zlx", damaged);
    WriteText(user + "mine.tlx", damaged);
    WriteText(user + "extra.tlx", damaged);
    WriteText(user + "Own.qsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=2\r\nLexicon1=good.zlx\r\n"
                                "Lexicon2=broken.zlx\r\n[Editable Lexicons]\r\nCount=2\r\nLexicon1=mine.tlx\r\n"
                                "Lexicon2=extra.tlx\r\n");
    TSpellcheckManager manager;
    manager.UserFolder = user;
    manager.Folders = {user};
    manager.LoadSpellcheckers();
    // The spellchecker checks with what loaded; each file that did not
    // waits for its question.
    TSpellchecker* checker = manager.GetSpellchecker(1033, true);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->CheckWord("test", false, nullptr, 1033), svCorrect);
    // Collected in a map by path, so the order in which the files were tried doesn't matter. The
    // value tells a user dictionary (true) from a fixed lexicon (false).
    std::map<AnsiString, bool> asked;
    for (const auto& q : manager.LexiconQuestions) asked[q.Path] = q.Editable;
    EXPECT_EQ(asked, (std::map<AnsiString, bool>{
                         {user + "broken.zlx", false}, {user + "mine.tlx", true}, {user + "extra.tlx", true}}));
    // Asked once each, the same again on a second request.
    EXPECT_EQ(manager.GetSpellchecker(1033, true), checker);
    // Still three and not six: the second request returned the spellchecker already made ready and
    // didn't try the files again.
    EXPECT_EQ(manager.LexiconQuestions.size(), 3u);
    // Covers a fixed lexicon that is dropped, a user dictionary that is kept and one that is
    // dropped. An unexpected path would make the lookup in the loop throw.
    const std::map<AnsiString, bool> keep = {
        {user + "broken.zlx", false}, {user + "mine.tlx", true}, {user + "extra.tlx", false}};
    TSpellcheckManager::TLexiconQuestion question;
    AnsiString text;
    while (manager.TakeLexiconQuestion(question, text)) {
        EXPECT_EQ(text, "Error loading spellcheck dictionary \"" + question.Path +
                            "\".\r\rDo you wish to retain this dictionary and make another attempt later?");
        manager.AnswerLexiconQuestion(question, keep.at(question.Path));
    }
    EXPECT_TRUE(manager.LexiconQuestions.empty());
    // The kept user dictionary takes words (written over the broken file
    // only then); the dropped files are no longer listed, and stay.
    EXPECT_EQ(checker->FixedLexicons, std::vector<AnsiString>{user + "good.zlx"});
    ASSERT_EQ(checker->EditableLexicons, std::vector<AnsiString>{user + "mine.tlx"});
    // Keeping the dictionary leaves the damaged file as it is. It is overwritten when the first
    // word is added, and from then on it holds just that word.
    EXPECT_EQ(ReadText(user + "mine.tlx"), damaged);
    EXPECT_TRUE(checker->AddToUserLexicon("zqvword", 0));
    EXPECT_EQ(checker->CheckWord("zqvword", false, nullptr, 1033), svCorrect);
    EXPECT_EQ(ReadText(user + "mine.tlx"), "zqvword\r\n");
    EXPECT_EQ(ReadText(user + "extra.tlx"), damaged);
    // Written at once: the next run looks for neither dropped file.
    EXPECT_FALSE(checker->DescriptorChanged);
    TSpellcheckManager next;
    next.UserFolder = user;
    next.Folders = {user};
    next.LoadSpellcheckers();
    TSpellchecker* again = next.GetSpellchecker(1033, true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(next.LexiconQuestions.empty());
    EXPECT_EQ(again->CheckWord("zqvword", false, nullptr, 1033), svCorrect);
}

// Given the second word of a possible pair, the function looks back for the same word and returns
// where that one starts, or -1. In "a the  the" the word at 7 finds its twin at 2 across two
// spaces. Capitals don't matter, but a comma, a tab or a hyphen before the first word rules the
// pair out, and so does a number.
TEST(SpellcheckManager, ADoubledWordIsTheSameWordAgainAfterSpaces) {
    struct TCase {
        const char* Text;
        Integer WordStart;  // the second word runs to the end
        Integer PairStart;  // -1: no doubled word
    } cases[] = {
        {"the the", 4, 0},       {"The the", 4, 0},      {"a the  the", 7, 2}, {"don't don't", 6, 0},
        {"the,the", 4, -1},      {"then the", 5, -1},    {"the\tthe", 4, -1},  {"42 42", 3, -1},
        {"x-the the", 6, -1},    {"he the", 3, -1},      {"the", 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string text = c.Text;
        // The word handed in runs to the end of the text, so a case has to state just its start.
        const TSpellWord w{c.WordStart, static_cast<Integer>(text.size())};
        EXPECT_EQ(FindDoubledWordStart(reinterpret_cast<const Byte*>(text.data()), w, 1033), c.PairStart);
    }
}

TEST(SpellcheckManager, ADoubledWordIsMarkedOverThePairUnlessItIsAPhraseOrNotReported) {
    // "had" is listed singly and "had had" as a phrase, so the second paragraph has a real
    // repetition which the phrase excuses. "is is" is in no phrase and is reported.
    InstallOwn("en", 1033, {"it", "is", "the", "end", "had", "had had", "42"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"It is is the end", "it had had 42 42"});
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    EXPECT_EQ(doc.SpellCheckState, ssMisspellings);
    // A single mark spans the pair with the space between: the first "is" is 3 to 5 and the second
    // 6 to 8, which gives {3, 8}.
    EXPECT_EQ(MarksOf(*doc.Par(0)), (TMarks{{3, 8}}));
    EXPECT_TRUE(MarksOf(*doc.Par(1)).empty()) << "a listed phrase and a repeated number are no doubled words";

    // The second word finds the pair, the single word its suggestion; the
    // first is just a word.
    TSpellFinding finding;
    ASSERT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 7}, finding));
    EXPECT_TRUE(finding.Doubled);
    EXPECT_EQ(finding.Word.Start, 3);
    EXPECT_EQ(finding.Word.End, 8);
    EXPECT_EQ(finding.Text, "is is");
    EXPECT_EQ(finding.Suggestions, std::vector<AnsiString>{"is"});
    TSpellFinding first;
    EXPECT_FALSE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 4}, first));

    // Ignored, the pair is accepted; after the ignored words are cleared
    // it is reported again.
    manager.IgnoreAll(doc, finding);
    RunToEnd(manager, doc);
    EXPECT_TRUE(MarksOf(*doc.Par(0)).empty());
    TSpellchecker* checker = manager.GetSpellchecker(1033, true);
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->HasIgnoredWords());
    // Clearing makes the old verdicts invalid and sets the document to ssRunning itself, so
    // RunToEnd can follow directly.
    manager.ClearIgnoredWords(doc, *checker);
    EXPECT_FALSE(checker->HasIgnoredWords());
    EXPECT_EQ(doc.SpellCheckState, ssRunning);
    RunToEnd(manager, doc);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (TMarks{{3, 8}}));

    // Without "Report doubled words" the pair is left alone.
    manager.Options &= static_cast<Word>(~ReportDoubledWordsFlag);
    manager.RecheckAll();
    doc.SpellCheckState = ssRunning;
    RunToEnd(manager, doc);
    EXPECT_TRUE(MarksOf(*doc.Par(0)).empty());
    EXPECT_EQ(doc.SpellCheckState, ssClean);
}

// The background check judges words with their neighbours: a word of a
// listed phrase is not marked, nor a doubled word that belongs to one.
TEST(SpellcheckManager, WordsOfAListedPhraseAndDoubledWordsInOneAreNotMarked) {
    // "et" and "al" are not listed by themselves, so they are correct just side by side. "bye bye
    // now" contains a doubled word, which the phrase excuses when "now" follows and not when
    // "then" does.
    InstallOwn("en", 1033, {"as", "in", "found", "bye", "now", "then", "et al", "bye bye now"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"as et al found", "al found", "bye bye now", "bye bye then"});
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (TMarks{})) << "et al";
    EXPECT_EQ(MarksOf(*doc.Par(1)), (TMarks{{0, 2}})) << "al alone";
    EXPECT_EQ(MarksOf(*doc.Par(2)), (TMarks{})) << "the pair in the listed phrase";
    EXPECT_EQ(MarksOf(*doc.Par(3)), (TMarks{{0, 7}})) << "the pair without it";
    TSpellFinding finding;
    // Looking up a position has to agree with the background check: 7 lies in the "al" of "et al",
    // which was not marked. In the last paragraph 5 lies in the second "bye", the one from which a
    // pair is found.
    EXPECT_FALSE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 7}, finding));
    EXPECT_TRUE(manager.FindMisspeltWordAt(doc, TDocPosition{3, 5}, finding));
    EXPECT_TRUE(finding.Doubled);
}

// A field's result (a Roman page number) is not checked, and a word that
// runs into a field is checked up to the field's start.
TEST(SpellcheckManager, FieldResultsAreNotChecked) {
    InstallOwn("en", 1033, {"page", "of", "the", "end"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    // The third paragraph is the control: it has the two words that the fields cover in the
    // others, but outside a field, and there both are marked.
    qrv::test::SetStoryText(doc, {"Page xiv of the end", "the endtset", "xiv tset"});
    // The field is laid over text that is already there, "xiv" from 5 to 8. The document takes
    // ownership of the field through the unique_ptr.
    doc.InsertFieldObject(doc.AddField(std::make_unique<TField>(fkField, ftPAGE)), TDocPosition{0, 5},
                          TDocPosition{0, 8});
    // Here the field starts at 7, in the middle of a run of letters. The word is checked as "end",
    // 4 to 7, and not as "endtset", which would be marked.
    doc.InsertFieldObject(doc.AddField(std::make_unique<TField>(fkField, ftPAGE)), TDocPosition{1, 7},
                          TDocPosition{1, 11});
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    manager.BackgroundStep(doc, 0);
    RunToEnd(manager, doc);
    EXPECT_EQ(MarksOf(*doc.Par(0)), (TMarks{}));
    EXPECT_EQ(MarksOf(*doc.Par(1)), (TMarks{})) << "\"end\" before the field";
    EXPECT_EQ(MarksOf(*doc.Par(2)), (TMarks{{0, 3}, {4, 8}})) << "the same words outside a field";
    TSpellFinding finding;
    EXPECT_FALSE(manager.FindMisspeltWordAt(doc, TDocPosition{0, 6}, finding));
}

// With "Ignore Internet and file addresses" on (as it is at first), web
// addresses and file paths are not checked; off, their words are.
TEST(SpellcheckManager, AddressesAreNotCheckedUnlessAsked) {
    InstallOwn("en", 1033, {"see", "and", "the", "file"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    // A file name is one with an extension the program knows.
    const std::vector<AnsiString> savedExts = GetOptionsHolder().FileExts;
    // The list of extensions is global, so it is narrowed to the one this test needs and put back
    // after the loop.
    GetOptionsHolder().FileExts = {"txt"};
    for (const bool ignore : {true, false}) {
        SCOPED_TRACE(ignore);
        // The two values differ in one bit, 0x10, so that bit alone is what switches the addresses
        // between ignored and checked.
        manager.Options = ignore ? 0x1F0 : 0x1E0;
        // A new document for each pass, so that no verdict made under the other option is carried
        // over.
        TDoc doc(true);
        qrv::test::SetStoryText(doc, {"see www.exampel.com and tset", "the file lettre.txt",
                                      "see http://exampel.org/pagina"});
        manager.BackgroundStep(doc, 0);
        RunToEnd(manager, doc);
        if (ignore) {
            // The address takes up 4 to 19 and is skipped as a whole, but the check goes on behind
            // it: "tset" at 24 to 28 in the same paragraph is still marked.
            EXPECT_EQ(MarksOf(*doc.Par(0)), (TMarks{{24, 28}}));
            EXPECT_EQ(MarksOf(*doc.Par(1)), (TMarks{}));
            EXPECT_EQ(MarksOf(*doc.Par(2)), (TMarks{}));
        } else {
            // "tset" gives one mark in either case, so more than one is needed to show that words
            // of the address were checked too.
            EXPECT_GT(MarksOf(*doc.Par(0)).size(), 1u);
            EXPECT_FALSE(MarksOf(*doc.Par(1)).empty());
            EXPECT_FALSE(MarksOf(*doc.Par(2)).empty());
        }
    }
    GetOptionsHolder().FileExts = savedExts;
}

TEST(SpellcheckManager, TheNextMisspellingIsSelectedGoingRoundTheStory) {
    InstallOwn("en", 1033, {"this", "is", "a", "test", "all", "good", "of", "spelling"});
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset", "all good", "of speling"});
    // The caret is placed inside the first misspelt word and not before it, to show that the
    // search begins with the word around the caret.
    doc.SetCaretAt(0, 2, -1, 0);
    // Not checked yet: the first request starts the check.
    EXPECT_FALSE(manager.GoToNextSpellingIssue(doc));
    EXPECT_EQ(doc.SpellCheckState, ssRunning);
    RunToEnd(manager, doc);
    ASSERT_EQ(doc.SpellCheckState, ssMisspellings);
    // Gives paragraph, start and end of the first selected range. The paragraph is taken from the
    // start alone, as a word doesn't run over into the next one.
    const auto selected = [&] {
        const TDocRange& r = *doc.Selection->GetItem(0);
        return std::vector<Integer>{r.Start.Par, r.Start.Offset, r.End.Offset};
    };
    // The word holding the caret comes first, then the later ones, then
    // round from the start.
    const std::vector<std::vector<Integer>> expected = {{0, 0, 4}, {0, 10, 14}, {2, 3, 10}, {0, 0, 4}};
    // Each call goes on from the selection the last one made, so the order of the list matters.
    // "all good" has no mark and is passed over, and after the last word in paragraph 2 the search
    // wraps round to the first.
    for (const auto& word : expected) {
        ASSERT_TRUE(manager.GoToNextSpellingIssue(doc));
        ASSERT_TRUE(doc.HasSelection());
        EXPECT_EQ(selected(), word);
    }
    // A clean document has no next issue.
    qrv::test::SetStoryText(doc, {"all good"});
    doc.SetCaretAt(0, 0, -1, 0);
    // The new text replaces a story whose check had ended, so the check is started by hand. It
    // must reach ssClean before the calls below mean anything, since a false from
    // GoToNextSpellingIssue may also mean that the check hasn't finished.
    doc.SpellCheckState = ssRunning;
    RunToEnd(manager, doc);
    ASSERT_EQ(doc.SpellCheckState, ssClean);
    EXPECT_FALSE(manager.GoToNextSpellingIssue(doc));
    EXPECT_FALSE(manager.SelectNextProblem(doc, false));
}

}  // namespace
