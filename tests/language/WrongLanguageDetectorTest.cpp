// Text marked with the wrong language: the verdict's rule, the change of
// language as one undoable step, and the detection over a document whose
// English text is marked German, asked about once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/styles/FormatUtils.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "language/WrongLanguageDetector.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinTypes.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::InstallOwn;
using qrv::test::MarkLanguage;
using qrv::test::SandboxPath;

std::vector<Word> LanguagesOf(const TDoc& doc, Integer par) {
    std::vector<Word> langs;
    // A position's language is that of the character before it.
    for (Integer i = 1; i < doc.GetParLength(par); ++i) langs.push_back(doc.GetLanguageAt(par, i));
    return langs;
}

TEST(WrongLanguageDetector, TheVerdictNeedsALanguageThatKnowsNearlyAllTheWords) {
    struct TCase {
        std::vector<Integer> Unknown;  // English, German
        Integer Words, Chars;
        LANGID User;
        Integer Chosen;
    } cases[] = {
        {{0, 30}, 30, 200, 1033, 0},
        {{28, 1}, 30, 200, 1033, 1},
        {{2, 2}, 30, 2000, 1031, 1},   // a tie goes to the user's language
        {{2, 2}, 30, 2000, 1033, 0},
        {{20, 25}, 30, 2000, 1033, -1},  // not below the total less ten
        {{0, 10}, 10, 200, 1033, -1},    // too few words
        {{2, 30}, 30, 100, 1033, -1},    // not below a seventieth of the characters
        {{185, 199}, 200, 20000, 1033, -1},  // not below 90 %
        {{179, 199}, 200, 20000, 1033, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TWrongLanguageDetector::ChooseLanguage(c.Unknown, {1033, 1031}, c.Words, c.Chars, c.User), c.Chosen)
            << c.Unknown[0] << "/" << c.Unknown[1] << " of " << c.Words;
}

TEST(WrongLanguageDetector, TheChangeLeavesUnproofedTextAloneAndIsOneUndoableStep) {
    TDoc doc(false);
    qrv::test::SetStoryText(doc, {"Hallo world", "keep this"});
    MarkLanguage(doc, 0, 0, 5, 1031);
    MarkLanguage(doc, 1, 0, 4, 1024);
    const std::vector<Word> before0 = LanguagesOf(doc, 0);
    const std::vector<Word> before1 = LanguagesOf(doc, 1);
    const Integer defaultBefore = doc.DefaultFormat[csLanguage];
    const Integer entries = doc.UndoHistory.Count();
    ASSERT_TRUE(TWrongLanguageDetector::HasTextInOtherLanguage(doc, 2057));

    ASSERT_TRUE(TWrongLanguageDetector::ApplyLanguage(doc, 2057));
    EXPECT_EQ(LanguagesOf(doc, 0), std::vector<Word>(11, 2057));
    std::vector<Word> expected1(9, 2057);
    for (int i = 0; i < 4; ++i) expected1[i] = 1024;
    EXPECT_EQ(LanguagesOf(doc, 1), expected1) << "text marked not to be proofed keeps its mark";
    EXPECT_EQ(doc.DefaultFormat[csLanguage], 2057) << "the document's language";
    EXPECT_FALSE(TWrongLanguageDetector::HasTextInOtherLanguage(doc, 2057));

    doc.Undo(true);
    EXPECT_EQ(LanguagesOf(doc, 0), before0);
    EXPECT_EQ(LanguagesOf(doc, 1), before1);
    EXPECT_EQ(doc.DefaultFormat[csLanguage], defaultBefore) << "one undo takes back both changes";
    EXPECT_EQ(doc.UndoIndex, entries - 1);
}

// Steps this far apart check the word at the caret too, which waits for
// the typing to stop.
constexpr Cardinal Later = 10000;

struct TDetection {
    TSpellcheckManager manager;
    TDoc doc{false};
    TWrongLanguageDetector detector;

    explicit TDetection(const std::vector<std::string>& text) {
        InstallOwn("en", 1033, {"the", "cat", "sat", "on", "mat", "and", "dog", "ran", "to", "park", "a", "big",
                                "red", "ball", "with", "its", "friend"});
        InstallOwn("de", 1031, {"der", "die", "das", "und", "Hund", "Katze"});
        manager.Folders = {SandboxPath() + "/"};
        manager.LoadSpellcheckers();
        qrv::test::SetStoryText(doc, text);
        for (Integer p = 0; p < doc.ParCount(); ++p) MarkLanguage(doc, p, 0, doc.GetParLength(p) - 1, 1031);
    }

    // The background check to its end, then the detector's steps with the
    // user away; true when it asked.
    bool CheckAndDetect() {
        doc.SpellCheckState = ssRunning;
        for (int i = 0; i < 200 && doc.SpellCheckState == ssRunning; ++i) manager.BackgroundStep(doc, Later * i);
        detector.CheckEnded(doc, ssRunning, manager);
        if (!detector.Pending(doc)) return false;
        EXPECT_FALSE(detector.Step(doc, manager, 100)) << "nothing happens while the user works";
        for (int i = 0; i < 1000 && detector.Pending(doc); ++i) detector.Step(doc, manager, 6000);
        EXPECT_FALSE(detector.Pending(doc));
        return !HasModalAnswer();
    }
};

TEST(WrongLanguageDetector, EnglishTextMarkedGermanIsAskedAboutOnceAndYesMarksItEnglish) {
    TDetection d({"The cat sat on the mat and the dog ran to the park.",
                  "A big red ball with its friend the cat and the dog."});
    QueueModalAnswer(IDYES);
    ASSERT_TRUE(d.CheckAndDetect()) << "the question was not asked";
    EXPECT_EQ(LanguagesOf(d.doc, 0), std::vector<Word>(d.doc.GetParLength(0) - 1, 1033));
    EXPECT_EQ(d.doc.DefaultFormat[csLanguage], 1033);

    // Asked once per document: a later check of the same document is left
    // alone (no answer is queued, so a question would end the test).
    for (Integer p = 0; p < d.doc.ParCount(); ++p) MarkLanguage(d.doc, p, 0, d.doc.GetParLength(p) - 1, 1031);
    d.doc.SpellCheckState = ssRunning;
    for (int i = 0; i < 200 && d.doc.SpellCheckState == ssRunning; ++i) d.manager.BackgroundStep(d.doc, Later * i);
    d.detector.CheckEnded(d.doc, ssRunning, d.manager);
    EXPECT_FALSE(d.detector.Pending(d.doc));
}

TEST(WrongLanguageDetector, NoChangesNothingAndShortOrMixedTextsAreNotAskedAbout) {
    {
        TDetection d({"The cat sat on the mat and the dog ran to the park.",
                      "A big red ball with its friend the cat and the dog."});
        QueueModalAnswer(IDNO);
        ASSERT_TRUE(d.CheckAndDetect());
        EXPECT_EQ(LanguagesOf(d.doc, 0), std::vector<Word>(d.doc.GetParLength(0) - 1, 1031));
    }
    {
        TDetection d({"The cat sat on the mat."});  // six words
        d.doc.SpellCheckState = ssRunning;
        for (int i = 0; i < 200 && d.doc.SpellCheckState == ssRunning; ++i) d.manager.BackgroundStep(d.doc, Later * i);
        d.detector.CheckEnded(d.doc, ssRunning, d.manager);
        EXPECT_FALSE(d.detector.Pending(d.doc)) << "too short to judge";
    }
    {
        // Neither language knows most of it: no question.
        TDetection d({"Zorp blick fnord quux plugh xyzzy wibble frob grault garply waldo fred.",
                      "Thud corge bazola ztesch blarg snark boojum jabber wocky slithy toves."});
        QueueModalAnswer(IDYES);
        EXPECT_FALSE(d.CheckAndDetect()) << "asked about text in no known language";
        ClearModalAnswers();
        EXPECT_EQ(LanguagesOf(d.doc, 0), std::vector<Word>(d.doc.GetParLength(0) - 1, 1031));
    }
}

}  // namespace
