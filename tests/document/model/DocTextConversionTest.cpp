// Case, keyboard-layout and character-set conversions through the
// operation dispatcher: the text after the operation, after its undo and
// after its redo, and the structure inside the converted ranges.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/editing/TextConversion.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/CharSets.h"
#include "platform/text/KeyboardLayouts.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Builds small documents, converts a range in them through PerformOperation and compares the
// resulting paragraph streams, texts and attributes with expected values. Most tests go through
// the fixture: Make creates the document, then Run selects the range, converts it and replays undo
// and redo against snapshots from Contents. Two tests use a TFormattedDoc instead and call the
// operation directly, because they look at attributes inside the range. The edit flags, layout
// list, active layout, font manager and dialog hook are global, so the fixtures or the tests
// themselves put them back.
std::vector<std::string> Contents(TDoc& doc) {
    std::vector<std::string> out;
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        // Snapshots are compared in normalised form. This changes the paragraph itself, so reading
        // a snapshot is not a pure read.
        doc.Par(p)->NormalizeContent();
        out.push_back(ContentOf(doc, p));
    }
    return out;
}

class ConvertText : public ::testing::Test {
protected:
    void SetUp() override {
        savedEditFlags_ = Options.Edit.Flags;
        // With the option off an empty range converts nothing. Tests that want a word or sentence
        // picked up at the caret have to turn it on.
        Options.Edit.Flags &= ~efFormatWithoutSelection;
    }
    void TearDown() override { Options.Edit.Flags = savedEditFlags_; }

    void Make(const std::vector<std::string>& pars) {
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, pars);
        doc->Caret = TDocPosition{0, 0, 0, 0};
    }
    // Runs the conversion over range and checks that undo and redo give
    // back the texts and streams before and after it.
    void Run(Byte mode, TDocRange range, TConvertTextParams params = {}, Word flags = 0) {
        doc->Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, slNoUIUpdate);
        const std::vector<std::string> before = Contents(*doc);
        const Integer entries = doc->UndoHistory.Count();
        // The operation gets pointers to Run's by-value parameters, so anything it writes to them
        // does not reach the caller's variables.
        doc->PerformOperation(otConvertText, {nullptr, &range, &mode, &params, &flags});
        const std::vector<std::string> after = Contents(*doc);
        // A conversion that changes nothing returns here without looking at the undo history.
        // Tests that expect no change must check the entry count themselves.
        if (after == before) return;
        // This has to be fatal because the next line indexes the new entry: with 0 entries before,
        // it is entry 0. ASSERT_EQ leaves only Run, and the calling test carries on.
        ASSERT_EQ(doc->UndoHistory.Count(), entries + 1);
        // Entry kinds follow the conversion modes in the same order, starting at 28, so
        // renumbering the modes also shifts the expected kinds.
        EXPECT_EQ(doc->UndoHistory[entries]->Kind, 28 + mode);
        doc->Undo(true);
        EXPECT_EQ(Contents(*doc), before) << "undo";
        // Run ends in the redone state, so whatever a test checks afterwards also covers Redo.
        doc->Redo();
        EXPECT_EQ(Contents(*doc), after) << "redo";
    }

    std::unique_ptr<TDoc> doc;
    Integer savedEditFlags_ = 0;
};

// Range ends are exclusive: 2 to 4 in "abcdef" converts only "cd". In "one" the paragraph mark
// sits at offset 3, so a range of 0 to 4 includes it. Sentence and heading case keep a word in
// capitals when the text around it is mixed, as with "END" and "NATO", but lower it when the whole
// sentence is in capitals.
TEST_F(ConvertText, CaseConversionsGiveTheTextAUserExpects) {
    struct Case {
        const char* name;
        Byte mode;
        std::vector<std::string> pars;
        TDocRange range;
        std::vector<std::string> expected;
    } cases[] = {
        {"upper", cvmUpperCase, {"hello, World 42"}, Range(0, 0, 0, 15), {"HELLO, WORLD 42"}},
        {"upper of part of a word", cvmUpperCase, {"abcdef"}, Range(0, 2, 0, 4), {"abCDef"}},
        {"lower", cvmLowerCase, {"MiXeD Case"}, Range(0, 0, 0, 10), {"mixed case"}},
        {"invert", cvmInvertCase, {"aB"}, Range(0, 0, 0, 2), {"Ab"}},
        {"invert leaves digits", cvmInvertCase, {"x1Y"}, Range(0, 0, 0, 3), {"X1y"}},
        {"accented letters in code page 1252", cvmUpperCase, {"\xE9t\xE9"}, Range(0, 0, 0, 3), {"\xC9T\xC9"}},
        {"sentence case keeps initial capitals and acronyms", cvmSentenceCase, {"hello World. the END"},
         Range(0, 0, 0, 20), {"Hello World. The END"}},
        {"sentence case of a sentence in capitals", cvmSentenceCase, {"THIS IS LOUD. so what"},
         Range(0, 0, 0, 21), {"This is loud. So what"}},
        {"sentence case after leading punctuation", cvmSentenceCase, {"\"quoted words\""}, Range(0, 0, 0, 14),
         {"\"Quoted words\""}},
        {"heading case keeps an acronym", cvmHeadingCase, {"the NATO summit"}, Range(0, 0, 0, 15),
         {"The NATO Summit"}},
        {"heading case of a sentence in capitals", cvmHeadingCase, {"THE NATO SUMMIT"}, Range(0, 0, 0, 15),
         {"The Nato Summit"}},
        {"heading case lowers the rest of a word", cvmHeadingCase, {"hELLO wORLD"}, Range(0, 0, 0, 11),
         {"Hello World"}},
        {"over two paragraphs", cvmUpperCase, {"one", "two"}, Range(0, 1, 1, 2), {"oNE", "TWo"}},
        {"a range ending at a paragraph start leaves that paragraph", cvmUpperCase, {"one", "two"},
         Range(0, 0, 1, 0), {"ONE", "two"}},
        {"a range over a whole paragraph with its mark", cvmUpperCase, {"one", "two"}, Range(0, 0, 0, 4),
         {"ONE", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.pars);
        Run(c.mode, c.range);
        EXPECT_EQ(ParTexts(*doc), c.expected);
        // Guards the ranges that cover or cross a mark: replacing their text must not join the
        // paragraphs.
        EXPECT_EQ(doc->ParCount(), Integer(c.pars.size())) << "paragraph marks stay";
    }
}

TEST_F(ConvertText, AttributesAndCellEndsInsideTheRangeStay) {
    TFormattedDoc f({{T("ab"), A(csBold, 1), T("cd"), A(csBold, 0), T("ef")}});
    f.doc.SetFlag(sfHeadless, false);
    doc.reset();
    TDocRange all = Range(0, 0, 0, 6);
    Byte mode = cvmUpperCase;
    Word flags = 0;
    // Case modes are called here with null params. Run cannot be used, as it works on the
    // fixture's own document.
    f.doc.PerformOperation(otConvertText, {nullptr, &all, &mode, nullptr, &flags});
    EXPECT_EQ(CodesOf(f.doc, 0), "ABCDEF\x02");
    // Slot gives one value per character, so bold must still cover exactly offsets 2 and 3, the
    // former "cd".
    EXPECT_EQ(f.Slot(0, csBold), (std::vector<Integer>{0, 0, 1, 1, 0, 0}));

    // A cell end between two cells is not turned into a paragraph end.
    Make({"ab#", "cd#"});
    // Each "#" becomes a cell end, code 4. The range crosses the first one at offset 2 and stops
    // just before the second.
    Run(cvmUpperCase, Range(0, 0, 1, 2));
    EXPECT_EQ(CodesOf(*doc, 0), "AB\x04");
    EXPECT_EQ(CodesOf(*doc, 1), "CD\x04");
}

// In "one two three. four" caret 5 lies inside "two" and caret 10 inside "three", whose sentence
// starts at 0. Caret 14 lies between the full stop and the blank and touches no word.
TEST_F(ConvertText, AnEmptyRangeTakesTheWordOrSentenceWithFormatWithoutSelection) {
    struct Case {
        const char* name;
        bool option;
        Byte mode;
        Integer caret;
        std::string expected;
    } cases[] = {
        {"option off: nothing", false, cvmUpperCase, 7, "one two three. four"},
        {"the word at the caret", true, cvmUpperCase, 5, "one TWO three. four"},
        {"the sentence before the caret", true, cvmSentenceCase, 10, "One two three. four"},
        {"between words nothing", true, cvmUpperCase, 14, "one two three. four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is set or cleared for each case, since the previous case may have left it the
        // other way.
        if (c.option) Options.Edit.Flags |= efFormatWithoutSelection;
        else Options.Edit.Flags &= ~efFormatWithoutSelection;
        Make({"one two three. four"});
        doc->Caret = TDocPosition{0, c.caret, 0, 0};
        Run(c.mode, Range(0, c.caret, 0, c.caret), {}, ctReselect);
        EXPECT_EQ(ParTexts(*doc)[0], c.expected);
        EXPECT_EQ(doc->Caret.Offset, c.caret) << "the caret stays";
    }
}

TEST_F(ConvertText, TheSelectionIsKeptOnlyWhenAsked) {
    for (const Word flags : {Word(0), ctReselect}) {
        Make({"abc def"});
        Run(cvmUpperCase, Range(0, 0, 0, 3), {}, flags);
        // Run selects the range before converting, so without ctReselect that selection must be
        // gone by the end.
        EXPECT_EQ(doc->HasSelection(), flags == ctReselect);
    }
}

class KeyboardLayoutConversion : public ConvertText {
protected:
    void SetUp() override {
        ConvertText::SetUp();
        const char* old = std::getenv("QRV_KEYBOARD_LAYOUTS");
        // The value is copied because a later setenv may invalidate the pointer from getenv.
        // hadLayouts_ keeps an unset variable apart from an empty one.
        savedLayouts_ = old ? old : "";
        hadLayouts_ = old != nullptr;
    }
    void TearDown() override {
        if (hadLayouts_) setenv("QRV_KEYBOARD_LAYOUTS", savedLayouts_.c_str(), 1);
        else unsetenv("QRV_KEYBOARD_LAYOUTS");
        ActivateKeyboardLayout(0);
        ConvertText::TearDown();
    }
    std::string savedLayouts_;
    bool hadLayouts_ = false;
};

TEST_F(KeyboardLayoutConversion, TextTypedOnTheWrongLayoutIsRetyped) {
    // English (United States) and Russian; the active one is English, so
    // the target is the layout before it in the list: the last one.
    setenv("QRV_KEYBOARD_LAYOUTS", "1033,1049", 1);
    // Default params take the active layout as the source, so it must be set before Run.
    ActivateKeyboardLayout(MakeLayoutHandle(1033));
    Make({"ghbdtn Vbh"});
    TConvertTextParams params;
    // Each character is replaced by the one on the same key of the target layout: "g" becomes
    // \xEF, the capital "V" becomes the capital \xCC, and the blank stays.
    Run(cvmKeyboardLayout, Range(0, 0, 0, 10), params);
    // "привет Мир" in code page 1251.
    EXPECT_EQ(ParTexts(*doc)[0], "\xEF\xF0\xE8\xE2\xE5\xF2 \xCC\xE8\xF0");
    TCharFormat f;
    doc->GetCharFormatAtPos(0, 3, f);
    EXPECT_EQ(f[csLanguage], 1049);
    EXPECT_EQ(GetKeyboardLayout(0), MakeLayoutHandle(1049)) << "the target layout becomes active";

    // Explicit layouts back again.
    params.LayoutKind = lckExplicit;
    // These are positions in the layout list, not language identifiers: 1 is 1049 and 0 is 1033.
    params.SourceLayout = 1;
    params.TargetLayout = 0;
    Run(cvmKeyboardLayout, Range(0, 0, 0, 10), params);
    EXPECT_EQ(ParTexts(*doc)[0], "ghbdtn Vbh");
}

TEST_F(KeyboardLayoutConversion, OneLayoutIsReportedAndChangesNothing) {
    setenv("QRV_KEYBOARD_LAYOUTS", "1033", 1);
    Make({"ghbdtn"});
    MessageDlgInfo.Text.clear();
    ClearModalAnswers();
    // The answer is queued beforehand so that the message box does not wait for a user. Clearing
    // the text first keeps an earlier message from satisfying the check below.
    QueueModalAnswer(1);
    Run(cvmKeyboardLayout, Range(0, 0, 0, 6));
    EXPECT_EQ(ParTexts(*doc)[0], "ghbdtn");
    EXPECT_EQ(doc->UndoHistory.Count(), 0);
    EXPECT_EQ(MessageDlgInfo.Text,
              "The \"convert between keyboard layouts\" operation requires at least two keyboard layouts to be "
              "installed.");
}

TEST_F(KeyboardLayoutConversion, CancellingTheLayoutDialogChangesNothing) {
    setenv("QRV_KEYBOARD_LAYOUTS", "1033,1049", 1);
    // Starts at -1, which is no list position, so the later check for 0 also proves that the hook
    // was called.
    Integer shownSource = -1;
    ChooseKeyboardLayoutsHook = [&](TDoc&, Integer& source, Integer&) {
        shownSource = source;
        return false;
    };
    Make({"ghbdtn"});
    TConvertTextParams params;
    params.LayoutKind = lckAskUser;
    Run(cvmKeyboardLayout, Range(0, 0, 0, 6), params);
    // The hook captures locals by reference and must not outlive this test.
    ChooseKeyboardLayoutsHook = nullptr;
    EXPECT_EQ(shownSource, 0);
    EXPECT_EQ(ParTexts(*doc)[0], "ghbdtn");
    EXPECT_EQ(doc->UndoHistory.Count(), 0);
}

TEST_F(ConvertText, FontsMoveToTheCharacterSetAndTheTextStays) {
    // Declared before the document so that it is destroyed after it.
    TFontManager fonts{ANSI_CHARSET};
    FontManager = &fonts;
    const Integer arial = fonts.GetFontIndex("Arial", ANSI_CHARSET, false);
    const Integer arialGreek = fonts.GetFontIndex("Arial", GREEK_CHARSET, false);
    TFormattedDoc f({{A(csFont, arial), T("abc")}});
    f.doc.SetFlag(sfHeadless, false);
    TDocRange all = Range(0, 0, 0, 3);
    Byte mode = cvmFontCharset;
    Word flags = 0;
    TConvertTextParams params;
    // This value selects the Greek character set, so the Arial run moves to the font entry with
    // the same name and GREEK_CHARSET. The character codes stay as they are.
    params.CharsetSource = -1253;
    f.doc.PerformOperation(otConvertText, {nullptr, &all, &mode, &params, &flags});
    EXPECT_EQ(CodesOf(f.doc, 0), "abc\x02");
    EXPECT_EQ(f.Slot(0, csFont), (std::vector<Integer>{arialGreek, arialGreek, arialGreek}));
    f.doc.Undo(true);
    EXPECT_EQ(f.Slot(0, csFont), (std::vector<Integer>{arial, arial, arial}));
    // The global points at a local object, so it is cleared before that object goes out of scope.
    FontManager = nullptr;
}

}  // namespace
