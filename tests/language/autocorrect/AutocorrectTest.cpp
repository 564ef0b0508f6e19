// Autocorrect: the built-in lists (front coding, stored replacement lines,
// ordinals), the language data built from them, and the corrections made
// as a person types, each one undo step of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"
#include "foundation/styles/TabManager.h"
#include "document/model/TableRow.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectDocument.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "language/autocorrect/AutocorrectLists.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/document/structure/FieldTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

// The byte that opens a field tells how many characters to copy from the start of the same field
// one line up; in these lines it stands 13 above that count. 0x0F (15) copies the two of "Ap"
// before "penines", 0x16 (22) copies all nine of "Apennines", and 0x10 (16) copies "wor" before
// "ds". The expansion works in place on lines already split, and a copied field is the expanded
// one, not the coded one.
TEST(AutocorrectLists, FrontCodingTakesTheStartOfTheSameFieldOfTheLineBefore) {
    // The literal is broken after \x10 because a hex escape swallows all the hex digits that
    // follow it, and the d of "ds" is one.
    std::vector<AnsiString> lines = SplitTxtLines("Apenines\tApennines\n\x0F" "penines\t\x16\nword\n\x10" "ds\tx");
    ExpandFrontCodedPairs(lines);
    // A line without TAB leaves an empty right field for the next line.
    EXPECT_EQ(lines, (std::vector<AnsiString>{"Apenines\tApennines", "Appenines\tApennines", "word", "words\tx"}));
    // A final LF starts no empty line; CR before LF is dropped.
    EXPECT_EQ(SplitTxtLines("a\r\nb\n"), (std::vector<AnsiString>{"a", "b"}));
}

// A stored line keeps the wrong text readable before the TAB and writes the right side as a marker
// followed by four hex digits for each UTF-16 unit, low byte first. The byte A9 is U+00A9 in code
// page 1252, so it becomes A900. The marker is also how a line already stored is recognised, which
// makes encoding safe to repeat.
TEST(AutocorrectLists, StoredLinesHoldTheRightSideAsUtf16Hex) {
    const AnsiString stored = EncodeReplacementLine("(c)\t\xA9", 1252);
    EXPECT_EQ(stored, "(c)\t^_#UA900");
    EXPECT_EQ(DecodeStoredRight(stored), u"\u00A9");
    EXPECT_EQ(StoredWrongSide(stored), "(c)");
    // Already stored: kept as it is.
    EXPECT_EQ(EncodeReplacementLine(stored, 1252), stored);
    // U+2192 has no place in code page 1252; it survives because this path starts from UTF-16 and
    // never goes through a code page.
    EXPECT_EQ(DecodeStoredRight(MakeStoredReplacement("x", u"a\u2192")), u"a\u2192");
    // Damaged hex gives nothing rather than a wrong text.
    for (const char* damaged : {"x\t^_#UA90", "x\t^_#UZZ00", "x\tA900"}) EXPECT_EQ(DecodeStoredRight(damaged), u"");
}

// The second argument allows Roman numbers. "XIIe" is 12 and "e" with it; without it the word has
// no digits to start from and lands whole in the suffix. The parts are filled in on failure too:
// "123" returns false yet gives its number, with an empty suffix, so a caller has to look at the
// result and not just at the parts.
TEST(AutocorrectLists, OrdinalsSplitIntoNumberAndSuffix) {
    struct {
        const char* Word;
        bool Roman;
        bool Ok;
        const char* Number;
        const char* Suffix;
    } cases[] = {
        {"21st", false, true, "21", "st"}, {"XIIe", true, true, "12", "e"}, {"XIIe", false, false, "", "XIIe"},
        {"123", false, false, "123", ""},  {"th", false, false, "", "th"},
    };
    for (const auto& c : cases) {
        TOrdinalParts parts;
        EXPECT_EQ(SplitOrdinal(c.Word, c.Roman, parts), c.Ok) << c.Word;
        EXPECT_EQ(parts.Number, c.Number) << c.Word;
        EXPECT_EQ(parts.Suffix, c.Suffix) << c.Word;
    }
}

// The result is the length of the suffix to raise, or 0 when the word is no ordinal of the
// language. A number is judged by the listed ordinal nearest to it: 21 goes with 1 and takes "st",
// but 11 has an ending of its own, so "11st" gives 0 and "11th" gives 2, as does "112th". Roman
// numbers follow the same rule: XXI is 21 and takes "st", XL is 40 and does not.
TEST(AutocorrectLangOptions, EnglishOrdinalsTakeTheClosestEntry) {
    const TAutocorrectLangOptions english(1033);
    struct {
        const char* Word;
        Integer Suffix;
    } cases[] = {{"21st", 2}, {"1st", 2}, {"11st", 0}, {"11th", 2}, {"112th", 2}, {"3rd", 2},
                 {"23rd", 2}, {"4st", 0}, {"XLst", 0}, {"XXIst", 2}, {"word", 0}};
    for (const auto& c : cases) EXPECT_EQ(english.FindOrdinalSuffix(c.Word), c.Suffix) << c.Word;
}

// Language 16 has no list of its own, so what it holds are the eight pairs common to the
// languages. A lookup gives an index into the list, or -1 when the text is not there; "teh" is an
// English entry and must not leak into this list.
TEST(AutocorrectLangOptions, ALanguageWithoutAListGetsTheDefaultPairs) {
    const TAutocorrectLangOptions italian(16);
    ASSERT_EQ(italian.ReplacementCount(), 8);
    const Integer copyright = italian.FindReplacement("(c)");
    ASSERT_GE(copyright, 0);
    EXPECT_EQ(italian.GetPair(copyright).Right, u"\u00A9");
    EXPECT_EQ(italian.GetPair(italian.FindReplacement("...")).Right, u"\u2026");
    EXPECT_EQ(italian.FindReplacement("teh"), -1);
}

// Entries that differ in case alone live side by side. "Teh" added by the user answers for "Teh",
// while "teh" still finds the built entry. Indexes are looked up again after each SetReplacement
// and not kept, since adding an entry can move the others.
TEST(AutocorrectLangOptions, LookupPrefersTheEntryOfTheExactCase) {
    TAutocorrectLangOptions english(9);
    const Integer built = english.FindReplacement("teh");
    ASSERT_GE(built, 0);
    EXPECT_EQ(english.GetPair(built).Right, u"the");
    english.SetReplacement("Teh", u"Tea");
    EXPECT_EQ(english.GetPair(english.FindReplacement("Teh")).Right, u"Tea");
    EXPECT_EQ(english.GetPair(english.FindReplacement("teh")).Right, u"the");
    // Setting an existing wrong text changes its right side.
    english.SetReplacement("teh", u"thee");
    EXPECT_EQ(english.GetPair(english.FindReplacement("teh")).Right, u"thee");
}

// The settings hold two lists for a kind of entry: what the user added and, under the name ending
// in _Rmv, what the user took out of the shipped list. Loading starts from a freshly built
// language and applies both, so the shipped entries nobody touched are not written at all. The
// test changes one thing of each kind, reads the raw settings, loads them into a second object,
// and then saves once more after one change is taken back.
TEST(AutocorrectLangOptions, TheUsersChangesLastInTheSettingsAsTheirDifferencesFromTheShippedLists) {
    const AnsiString path = qrv::test::SandboxFile("settings.ini");
    // Taken from an untouched object, so the later comparison does not depend on how long the
    // shipped list is.
    const Integer shipped = TAutocorrectLangOptions(9).ReplacementCount();
    {
        TAutocorrectLangOptions english(9);
        english.DeleteReplacement(english.FindReplacement("teh"));
        english.SetReplacement("qwz", u"quiz");
        // "(c)" is a shipped pair, so changing its right side counts as both a removal of the old
        // pair and an addition of the new one; it therefore shows up in both stored lists below.
        english.SetReplacement("(c)", u"(C)");
        english.OtherExceptions().push_back(u"ZQV");
        english.CapitalExceptions().erase(english.CapitalExceptions().begin());
        english.QuoteStyle = 2;
        english.ReplaceQuotes = false;
        english.TwoSentenceSpaces = false;
        english.NoSpaceAfter['$'] = 0;
        english.NoSpaceBefore[13] = 0;
        TIniFile ini(path, TIniFile::ModeWrite);
        english.SaveToStorage(ini);
        // Save gives an empty string on success and otherwise a message, which the assertion would
        // print. The inner block ends here so that the settings are read back through a new
        // object, from the disk.
        ASSERT_EQ(ini.Save(), AnsiString());
    }
    TIniFile ini(path, TIniFile::ModeRead);
    // Only what differs is stored: the added and changed lines, and the
    // shipped lines removed or changed.
    EXPECT_EQ(ini.ReadLongString("Autocorrect\\9\\RplcTxt", ""),
              MakeStoredReplacement("(c)", u"(C)") + "||" + MakeStoredReplacement("qwz", u"quiz"));
    EXPECT_EQ(ini.ReadLongString("Autocorrect\\9\\RplcTxt_Rmv", ""),
              MakeStoredReplacement("(c)", u"\u00A9") + "||" + MakeStoredReplacement("teh", u"the"));
    EXPECT_EQ(ini.ReadLongString("Autocorrect\\9\\OtherEx", ""), "ZQV");
    // No shipped exception was removed, so the removal list reads as empty although one exception
    // was added.
    EXPECT_EQ(ini.ReadLongString("Autocorrect\\9\\OtherEx_Rmv", ""), "");

    TAutocorrectLangOptions back(9);
    // Read before loading, while the list is still the shipped one; after the load this entry is
    // gone and the front of the list is another.
    const WideString firstCapitalException = back.CapitalExceptions().front();
    back.LoadFromStorage(ini);
    // One pair removed, one added and one changed in place leave the number of pairs as it was
    // shipped.
    EXPECT_EQ(back.ReplacementCount(), shipped);
    // The lookup that ignores case may still give pairs spelt with other capitals, so it is the
    // exact "teh" that must be missing, not the whole result.
    for (const Integer i : back.FindReplacementsIgnoringCase(u"teh")) EXPECT_NE(back.GetPair(i).Wrong, "teh");
    EXPECT_EQ(back.GetPair(back.FindReplacement("qwz")).Right, u"quiz");
    EXPECT_EQ(back.GetPair(back.FindReplacement("(c)")).Right, u"(C)");
    EXPECT_TRUE(back.IsOtherException(u"ZQV"));
    EXPECT_FALSE(back.IsSentenceCapitalException(firstCapitalException));
    EXPECT_EQ(back.QuoteStyle, 2);
    EXPECT_FALSE(back.ReplaceQuotes);
    EXPECT_FALSE(back.TwoSentenceSpaces);
    // A switch that was not touched comes back on, which shows that loading does not clear what
    // the settings leave out.
    EXPECT_TRUE(back.NonbreakingSpaces);
    TAutocorrectLangOptions defaults(9);
    // All 256 codes are compared, so a stored table that shifted or lost entries would show up,
    // and not just the two codes that were changed ('$' and 13).
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.NoSpaceAfter[static_cast<std::size_t>(i)], i == '$' ? 0 : defaults.NoSpaceAfter[static_cast<std::size_t>(i)]);
        EXPECT_EQ(back.NoSpaceBefore[static_cast<std::size_t>(i)], i == 13 ? 0 : defaults.NoSpaceBefore[static_cast<std::size_t>(i)]);
    }

    // The removed pair added back as it was shipped is no difference.
    back.SetReplacement("teh", u"the");
    {
        TIniFile again(qrv::test::SandboxFile("again.ini"), TIniFile::ModeWrite);
        back.SaveToStorage(again);
        ASSERT_EQ(again.Save(), AnsiString());
    }
    TIniFile again(qrv::test::SandboxFile("again.ini"), TIniFile::ModeRead);
    // With "teh" back as it was shipped, the one removal left is the old right side of "(c)".
    EXPECT_EQ(again.ReadLongString("Autocorrect\\9\\RplcTxt_Rmv", ""), MakeStoredReplacement("(c)", u"\u00A9"));
    // A language the settings do not hold is the shipped one.
    TAutocorrectLangOptions fresh(9);
    TIniFile empty(qrv::test::SandboxFile("none.ini"), TIniFile::ModeRead);
    fresh.LoadFromStorage(empty);
    EXPECT_EQ(fresh.ReplacementCount(), shipped);
    EXPECT_EQ(fresh.NoSpaceAfter, defaults.NoSpaceAfter);
    EXPECT_EQ(fresh.QuoteStyle, 0);
}

// A language that ships no ordinals (German) keeps the user's whole list
// in the settings; one that ships them (English) stores none.
TEST(AutocorrectLangOptions, TheUsersOwnOrdinalsAreKeptInTheSettingsAndRaiseTheirSuffix) {
    // English ships its ordinals, so it is not user defined and has nothing to write.
    EXPECT_FALSE(TAutocorrectLangOptions(9).OrdinalsUserDefined());
    const AnsiString path = qrv::test::SandboxFile("ordinals.ini");
    {
        TAutocorrectLangOptions german(7);
        ASSERT_TRUE(german.OrdinalsUserDefined());
        EXPECT_TRUE(german.Ordinals().empty());
        // An empty list knows no ordinals, so the same word that gives 2 after the list is filled
        // gives 0 here.
        EXPECT_EQ(german.FindOrdinalSuffix("1te"), 0);
        german.Ordinals() = {"1te", "11te", "2te"};
        german.SortOrdinals();
        TAutocorrectLangOptions english(9);
        TIniFile ini(path, TIniFile::ModeWrite);
        german.SaveToStorage(ini);
        english.SaveToStorage(ini);
        ASSERT_EQ(ini.Save(), AnsiString());
    }
    TIniFile ini(path, TIniFile::ModeRead);
    // "none" is the fallback handed to the read. Getting it back proves that the English key was
    // not written, which an empty fallback could not tell from an empty list.
    EXPECT_EQ(ini.ReadLongString("Autocorrect\\9\\Ordinals", "none"), "none");
    TAutocorrectLangOptions back(7);
    back.LoadFromStorage(ini);
    ASSERT_EQ(back.Ordinals().size(), 3u);
    const struct {
        const char* Word;
        // "21te" is not in the list but ends like "1te", so its two letters are raised. "3te"
        // matches no listed number, and "1st" has the number but another suffix; both give 0.
        Integer Suffix;
    } cases[] = {{"1te", 2}, {"21te", 2}, {"11te", 2}, {"2te", 2}, {"3te", 0}, {"1st", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(back.FindOrdinalSuffix(c.Word), c.Suffix);
    }
}

// Loading replaces the whole list, so the count is exactly the lines that had a TAB: three of the
// four. Line ends may be CR LF or LF alone, mixed in one file. The text is read as UTF-8: E2 82 AC
// is the euro sign and C3 A9 is an accented e.
TEST(AutocorrectLangOptions, AFileWithAByteOrderMarkReplacesTheListAndLinesWithoutATabAreDropped) {
    TAutocorrectLangOptions english(9);
    // The literal is broken after the byte order mark because the a and b of "abt" are hex digits
    // and would be drawn into the last escape.
    english.LoadReplacementsFromText("\xEF\xBB\xBF" "abt\tabout\r\nno tab here\r\n(e)\t\xE2\x82\xAC\ncafe\tcaf\xC3\xA9\r\n");
    ASSERT_EQ(english.ReplacementCount(), 3);
    EXPECT_EQ(english.GetPair(english.FindReplacement("abt")).Right, u"about");
    EXPECT_EQ(english.GetPair(english.FindReplacement("(e)")).Right, u"\u20AC");
    EXPECT_EQ(english.GetPair(english.FindReplacement("cafe")).Right, u"caf\u00E9");
    EXPECT_LT(english.FindReplacement("no tab here"), 0);
    // Saved as UTF-8 lines joined by CR LF, in the list's order; loading
    // that gives the same list.
    const AnsiString saved = english.ReplacementsAsText();
    // The order is the list's own, with "(e)" before the letters, not the order of the file. CR LF
    // stands between lines and not after the last.
    EXPECT_EQ(saved, "(e)\t\xE2\x82\xAC\r\nabt\tabout\r\ncafe\tcaf\xC3\xA9");
    TAutocorrectLangOptions again(9);
    again.LoadReplacementsFromText(saved);
    EXPECT_EQ(again.ReplacementsAsText(), saved);
}

// How the listed word is written decides how loosely it matches. All in lower case, it matches any
// capitals, even "tEh". With a capital at the start, as "Dr.", it matches itself and all capitals
// but not lower case. With a capital inside, as "eBook", it must match exactly. The whole word is
// compared, so "tehs" is not "teh".
TEST(AutocorrectLangOptions, ListWordsMatchUnderTheCaseRules) {
    struct {
        const char* List;
        const char16_t* Text;
        bool Matches;
    } cases[] = {
        {"teh", u"teh", true},  {"teh", u"Teh", true},    {"teh", u"TEH", true},   {"teh", u"tEh", true},
        {"Dr.", u"Dr.", true},  {"Dr.", u"DR.", true},    {"Dr.", u"dr.", false},  {"eBook", u"EBOOK", false},
        {"eBook", u"eBook", true}, {"teh", u"tehs", false},
    };
    for (const auto& c : cases) {
        // Widened one char at a time, which is right because the listed words here are plain
        // ASCII.
        const WideString list(c.List, c.List + std::char_traits<char>::length(c.List));
        EXPECT_EQ(MatchesListWord(list, c.Text, 9), c.Matches) << c.List;
    }
}

// A document with a history, English text, typed into one character at a
// time as the document window does: each character one typing step, the
// engine run after it.
// The gallery's default lists, as the lists typed bullets and numbers copy.
TAutoList TypedBulletList() {
    // Level 0 is the one the tests look at, so the other levels stay at their defaults.
    TAutoList list;
    list.Levels[0].NumberFormat = lnfFirstBullet;
    list.Levels[0].LevelText = u"\u2022";
    return list;
}

TAutoList TypedNumberList() {
    TAutoList list;
    // Built by count and character because a literal that starts with a zero character would end
    // there: the constructor taking a pointer stops at the first zero and would give an empty
    // string, leaving just the full stop as the level's text.
    list.Levels[0].LevelText = std::u16string(1, u'\0') + u".";
    return list;
}

// Drives the engine the way typing does and lets a test look at the result. GoogleTest calls SetUp
// once before the test's body; tests with several cases call it again to get a new empty document.
// Lists are compared by address: ListOf finds the object in the document, so two paragraphs are in
// the same list exactly when their pointers are equal. Such pointers belong to the document and
// end with the next SetUp.
class AutocorrectTyping : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        doc->DefaultFormat[csLanguage] = language;
        qrv::test::SetStoryText(*doc, {""});
        // An empty paragraph has length 1, its end mark, so this range is the mark alone. Giving
        // the mark the language is what makes the text typed in front of it take that language.
        TDocRange mark;
        MakeDocRange(0, 0, 0, 1, mark);
        // Starting from the undefined format means that just the language is set; the other
        // attributes of the mark stay as they are.
        TCharFormat format = UndefinedCharFormat;
        format[csLanguage] = language;
        doc->FormatFont(nullptr, &mark, fnNoReselect, format);
        doc->SetCaretAt(0, 0, 0, 0);
    }

    // Puts in one UTF-16 unit at a time and runs the rules after it, so a correction sees the text
    // up to the key just typed and nothing later. Each key is an operation of its own, which lets
    // Undo take back a correction and leave the key. A character above U+FFFF, such as the smiley
    // used below, arrives as two keys, one for each surrogate. The options are a set of bits;
    // tests pass a single bit or mask one out.
    void Type(const std::u16string& keys, Word options = 0x1BFF) {
        for (const char16_t key : keys) {
            // A paragraph end goes in as the Enter key types it.
            TMemory text;
            Word flags = 0;
            if (key == '\r') {
                // The paragraph end goes in as one byte without the wide flag, unlike the other
                // keys, which go in as the two bytes of a UTF-16 unit.
                text.AppendByte(13);
            } else {
                text.AppendData(&key, sizeof(key));
                flags = TDoc::iptWideText;
            }
            doc->PerformOperation(otInsertTypedText, {&text, &flags});
            // A new engine for each key: what a rule needs to know about earlier keys has to come
            // from the document, and the state of Caps Lock has to be handed in here and read back
            // after Typed.
            TAutocorrectEngine engine(*doc, options);
            engine.CapsLockOn = capsLock;
            // The engine gets pointers to the fixture's own lists, which outlive it. It asks for
            // one when a typed mark is to become a list.
            engine.DefaultList = [this](bool numbered) -> const TAutoList* {
                return numbered ? &numberedList : &bulletList;
            };
            engine.Typed(key);
            // The document window switches Caps Lock off after the rule.
            if (capsLock && !engine.CapsLockOn) capsLock = false;
        }
    }

    // Reads the script attribute in the first paragraph: 0 is plain text, 1 is raised and 2 is
    // lowered, as the ordinal and fraction tests below use it.
    Byte ScriptAt(Integer offset) const {
        TCharFormat format;
        doc->GetCharFormatAtPos(0, offset, format);
        return format[csScript];
    }

    // The length counts the paragraph's end mark, so one less is the text. The flag keeps U+00A0
    // as it is; the French tests depend on seeing it apart from a plain blank.
    std::u16string Text() const {
        const TTextPart part{0, 0, doc->GetParLength(0) - 1};
        return doc->GetTextW(part, gtKeepNoBreakSpace);
    }

    std::unique_ptr<TDoc> doc;
    // Not reset by SetUp, and switched off by Type once the rule has corrected a word, so a case
    // that needs it must set it itself.
    bool capsLock = false;
    // Read by SetUp, so a test must set it before calling SetUp; changing it later has no effect
    // on the document at hand.
    Word language = 1033;
    // The lists typed bullets and numbers copy.
    TAutoList bulletList = TypedBulletList();
    TAutoList numberedList = TypedNumberList();

    // Both 0 and UndefinedAttr mean that the paragraph is in no list; neither may be looked up as
    // a handle.
    const TAutoList* ListOf(Integer par) const {
        const Integer handle = doc->Par(par)->Format[psList];
        if (handle == 0 || handle == UndefinedAttr) return nullptr;
        return doc->Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
    }
    std::u16string TextOf(Integer par) const {
        return doc->GetTextW(TTextPart{par, 0, doc->GetParLength(par) - 1}, 0);
    }
};

TEST_F(AutocorrectTyping, CorrectionsAfterASeparatorAndOneUndoTakesBackOnlyTheLast) {
    // After: the text once the last step (the last correction, or the last
    // letter typed) is undone.
    struct {
        const char* Name;
        std::u16string Keys;
        std::u16string Corrected;
        std::u16string AfterUndo;
    } cases[] = {
        {"a listed typo", u"teh ", u"The ", u"teh "},
        {"typing goes on after the space", u"I saw teh cat", u"I saw the cat", u"I saw the ca"},
        {"the typo's capital kept", u"A Teh ", u"A The ", u"A Teh "},
        {"in capitals", u"TEH ", u"THE ", u"TEH "},
        {"a symbol made of punctuation", u"Mark (c)", u"Mark \u00A9", u"Mark (c)"},
        {"two hyphens", u"A --", u"A \u2013", u"A --"},
        {"sentence capitals", u"hello world. this ", u"Hello world. This ", u"Hello world. this "},
        {"no capital after an abbreviation", u"Ask Dr. smith ", u"Ask Dr. smith ", u"Ask Dr. smith"},
        {"two initial capitals", u"THe cat ", u"The cat ", u"The cat"},
        {"an exception left alone", u"An eBook ", u"An eBook ", u"An eBook"},
        {"no capital after a symbol", u"Vu \U0001F600 na ", u"Vu \U0001F600 na ", u"Vu \U0001F600 na"},
        {"a capital after a quoted sentence", u"He said \"no.\" then ", u"He said \u201Cno.\u201D Then ",
         u"He said \u201Cno.\u201D then "},
        {"a plain word left alone", u"Cat and dog ", u"Cat and dog ", u"Cat and dog"},
        {"a common misspelling", u"It definately occured ", u"It definitely occurred ", u"It definitely occured "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts over with an empty document; the call made by GoogleTest served just the first
        // case.
        SetUp();
        Type(c.Keys);
        EXPECT_EQ(Text(), c.Corrected);
        // Exactly one step is undone. In the last case two words were corrected, and the first,
        // "definitely", has to stay.
        doc->Undo(true);
        EXPECT_EQ(Text(), c.AfterUndo);
    }
}

// Marks are chosen when they are typed, but later keys may revise them. The quote in '99 is first
// taken for an opening one and turned into an apostrophe when the blank shows that a number
// followed; the undo column shows the opening form again. With "hello" in quotes, the capital is
// the last step, so undoing it leaves the curly quotes.
TEST_F(AutocorrectTyping, QuotesCapsLockAndTheLanguagesOwnRules) {
    struct {
        const char* Name;
        Integer Language;
        bool CapsLock;
        std::u16string Keys;
        std::u16string Corrected;
        std::u16string AfterUndo;
    } cases[] = {
        {"double quotes open and close", 1033, false, u"He said \"hi\" ", u"He said \u201Chi\u201D ",
         u"He said \u201Chi\u201D"},
        {"a quoted first word gets its capital", 1033, false, u"\"hello\"", u"\u201CHello\u201D",
         u"\u201Chello\""},
        {"an apostrophe in a word", 1033, false, u"I don't", u"I don\u2019t", u"I don\u2019"},
        {"an apostrophe before a number", 1033, false, u"Back in '99 ", u"Back in \u201999 ",
         u"Back in \u201899 "},
        {"a quote after an opening bracket opens", 1033, false, u"A (\"b\") ", u"A (\u201Cb\u201D) ",
         u"A (\u201Cb\u201D)"},
        {"German quotes", 1031, false, u"Er sagt \"ja\" ", u"Er sagt \u201Eja\u201C ", u"Er sagt \u201Eja\u201C"},
        {"French guillemets keep nonbreaking spaces inside", 1036, false, u"Il dit \"non\" ",
         u"Il dit \u00AB\u00A0non\u00A0\u00BB ", u"Il dit \u00AB\u00A0non\u00A0\u00BB"},
        {"Caps Lock: the word's case turned round", 1033, true, u"A tHE ", u"A The ", u"A tHE "},
        {"Caps Lock is off after the correction", 1033, true, u"A tHE wHO ", u"A The wHO ", u"A The wHO"},
        {"Caps Lock off: left alone", 1033, false, u"A tHE ", u"A tHE ", u"A tHE"},
        {"French ligatures", 1036, false, u"Mon coeur ", u"Mon c\u0153ur ", u"Mon coeur "},
        {"a doubled consonant keeps the letters apart", 1036, false, u"Un coefficient ", u"Un coefficient ",
         u"Un coefficient"},
        {"a French word spelt apart", 1036, false, u"Coexister ", u"Coexister ", u"Coexister"},
        {"thousands are not spaced by default", 1036, false, u"Le 12345 ", u"Le 12345 ", u"Le 12345"},
        {"Spanish ordinal letters", 3082, false, u"El 1o ", u"El 1\u00BA ", u"El 1o "},
        {"Spanish feminine ordinal", 3082, false, u"La 2a ", u"La 2\u00AA ", u"La 2a "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The language goes in before SetUp, which reads it, and Caps Lock is set for each case
        // because an earlier case may have switched it off.
        language = static_cast<Word>(c.Language);
        SetUp();
        capsLock = c.CapsLock;
        Type(c.Keys);
        EXPECT_EQ(Text(), c.Corrected);
        doc->Undo(true);
        EXPECT_EQ(Text(), c.AfterUndo);
    }
}

// These lists are chosen by the language of the text. The engine is given text in a regional
// language, such as 1031, 3082 or 1036, and must find the list of the language it belongs to.
// Abbreviations are tested by the missing capital: after "z.B." or "M." the next word stays in
// lower case, although a full stop and a blank came before it.
TEST_F(AutocorrectTyping, GermanSpanishAndFrenchHaveTheirOwnListsAndAbbreviations) {
    struct {
        const char* Name;
        Integer Language;
        std::u16string Keys;
        std::u16string Corrected;
    } cases[] = {
        {"a German typo", 1031, u"Er sagt dsa ", u"Er sagt das "},
        {"a German umlaut written out", 1031, u"Das ist fuer ", u"Das ist f\u00FCr "},
        {"no capital after a German abbreviation", 1031, u"Das ist z.B. eine ", u"Das ist z.B. eine "},
        {"a Spanish accent left out", 3082, u"Yo tambien ", u"Yo tambi\u00E9n "},
        {"no capital after a Spanish abbreviation", 3082, u"Ver p\u00E1g. dos ", u"Ver p\u00E1g. dos "},
        {"a French accent left out", 1036, u"Il est deja ", u"Il est d\u00E9j\u00E0 "},
        {"a French mark after a space", 1036, u"Quoi !", u"Quoi\u00A0!"},
        {"no capital after a French abbreviation", 1036, u"Voir M. dupont ", u"Voir M. dupont "},
        {"the default pairs are in every list", 1031, u"Firma (c)", u"Firma \u00A9"},
        {"a German noun with its umlaut written out", 1031, u"Die Pruefung ", u"Die Pr\u00FCfung "},
        {"more Spanish accents", 3082, u"La informacion ", u"La informaci\u00F3n "},
        {"a Spanish word of the manual pages", 3082, u"Una celula ", u"Una c\u00E9lula "},
        {"more French accents", 1036, u"Il faut verifier ", u"Il faut v\u00E9rifier "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        language = static_cast<Word>(c.Language);
        SetUp();
        Type(c.Keys);
        EXPECT_EQ(Text(), c.Corrected);
    }
    // French ordinals: a listed pair sets "1er" with its suffix raised and a
    // nonbreaking space; the ordinals list raises the others.
    language = 1036;
    SetUp();
    Type(u"Le 1er ");
    EXPECT_EQ(Text(), u"Le 1er\u00A0");
    // In "Le 1er" the digit is at 3, so 4 is the first letter of the suffix. Below, in "Le 21e",
    // the digits are at 3 and 4 and the suffix is at 5; the digit at 4 must stay plain.
    EXPECT_EQ(ScriptAt(4), 1);
    SetUp();
    Type(u"Le 21e ");
    EXPECT_EQ(ScriptAt(5), 1);
    EXPECT_EQ(ScriptAt(4), 0);
}

TEST_F(AutocorrectTyping, FrenchThousandsAreSpacedWhenSwitchedOn) {
    // This is a reference into the shared manager, so the change reaches the engine through its
    // own lookup. Language 12 is the primary language of 1036: 0x40C without its upper bits is
    // 0x0C.
    TAutocorrectLangOptions& french = GetAutocorrectManager().GetLangOptions(12);
    const Integer saved = french.LanguageFlags;
    // Bit 2 switches on the spacing of thousands; or-ing it in leaves the other bits, such as bit
    // 1 for the ligatures, as they were.
    french.LanguageFlags |= 2;
    language = 1036;
    SetUp();
    Type(u"Le 1234567 ");
    // Put back right after typing and before the check, since later tests use the same settings.
    // The groups are counted from the right: 1234567 becomes 1, 234 and 567 with nonbreaking
    // spaces between them.
    french.LanguageFlags = saved;
    EXPECT_EQ(Text(), u"Le 1\u00A0234\u00A0567 ");
}

// French spaces its exclamation mark unless the user writes French as in
// Canada; a Spanish user's opening marks take no space after them.
TEST(AutocorrectLangOptions, TheDefaultSpacingSetsFollowTheUsersLanguage) {
    // A 1 in the table means that no space belongs on that side of the character. The same
    // language can differ by user: '!' in French has 0 before it for user 1033, which lets the
    // space be added, and 1 for user 3084. 0xA1 is the opening exclamation mark, which has 1 after
    // it for the Spanish user.
    const struct {
        const char* User;
        Integer Language;
        Byte Code;
        Byte NoSpaceBefore;
        Byte NoSpaceAfter;
    } cases[] = {
        {"1033", 12, '!', 0, 0}, {"3084", 12, '!', 1, 0}, {"1033", 9, '!', 1, 0},
        {"3082", 9, 0xA1, 0, 1}, {"1033", 9, 0xA1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.User) + " " + std::to_string(c.Language));
        // The order matters: the user's language is set, then the character tables are rebuilt,
        // and then the options are constructed, which take their default sets at that moment.
        setenv("QRV_USER_LANGID", c.User, 1);
        BuildCharClassTables();
        TAutocorrectLangOptions data(c.Language);
        EXPECT_EQ(data.NoSpaceBefore[c.Code], c.NoSpaceBefore);
        EXPECT_EQ(data.NoSpaceAfter[c.Code], c.NoSpaceAfter);
    }
    // The variable and the tables belong to the whole process, so both are put back to 1033 for
    // the tests that follow.
    setenv("QRV_USER_LANGID", "1033", 1);
    BuildCharClassTables();
}

// Joining depends on the word, not on the letters alone: "coeur" is joined but "coefficient",
// "moelle" and "coexister" are not, as their two vowels are sounded apart. The capitals are kept
// ("OEUVRE" gets the capital ligature), and a text of several words is handled word by word. A
// word that is not joined comes back unchanged.
TEST(AutocorrectLangOptions, FrenchLigatures) {
    TAutocorrectLangOptions french(12);
    struct {
        const char16_t* Word;
        const char16_t* Joined;
    } cases[] = {
        {u"coeur", u"c\u0153ur"}, {u"soeurs", u"s\u0153urs"}, {u"OEUVRE", u"\u0152UVRE"}, {u"caecum", u"c\u00E6cum"},
        {u"coefficient", u"coefficient"}, {u"moelle", u"moelle"}, {u"loess", u"l\u0153ss"},
        {u"coexister", u"coexister"}, {u"Paella", u"Paella"}, {u"deux coeurs", u"deux c\u0153urs"},
        {u"coexistaient", u"coexistaient"}, {u"maestria", u"maestria"}, {u"incoercible", u"incoercible"},
        {u"\u00E9lectroenc\u00E9phalogramme", u"\u00E9lectroenc\u00E9phalogramme"}, {u"foehn", u"foehn"},
        // Names, and compounds written solid across their parts.
        {u"Michael", u"Michael"}, {u"Goethe", u"Goethe"}, {u"gastroent\u00E9rite", u"gastroent\u00E9rite"},
        {u"indoeurop\u00E9en", u"indoeurop\u00E9en"}, {u"MAESTRO", u"MAESTRO"},
    };
    for (const auto& c : cases) EXPECT_EQ(french.ApplyLigatures(c.Word), c.Joined);
    // Bit 1 is the switch for ligatures. This object is the test's own, so nothing has to be put
    // back. The English options show that the rule belongs to French and not to the letters.
    french.LanguageFlags &= ~1;
    EXPECT_EQ(french.ApplyLigatures(u"coeur"), u"coeur");
    EXPECT_EQ(TAutocorrectLangOptions(9).ApplyLigatures(u"coeur"), u"coeur");
}

// Two ways to set a fraction: 1/2 has a character and is replaced by the list, while 5/8 keeps its
// text and gets formats. In "Add 5/8 cup" the 5 is at 4, the slash at 5 and the 8 at 6: raised,
// italic and lowered. The blank and the c after it must stay plain.
TEST_F(AutocorrectTyping, AFractionIsRaisedAndLowered) {
    // A fraction in the list becomes its character; others are formatted.
    Type(u"Add 1/2 cup");
    EXPECT_EQ(Text(), u"Add \u00BD cup");
    SetUp();
    Type(u"Add 5/8 cup");
    EXPECT_EQ(Text(), u"Add 5/8 cup");
    EXPECT_EQ(ScriptAt(4), 1);
    TCharFormat slash;
    doc->GetCharFormatAtPos(0, 5, slash);
    EXPECT_EQ(slash[csItalic], 1);
    EXPECT_EQ(ScriptAt(6), 2);
    EXPECT_EQ(ScriptAt(8), 0);
    // One undo after the blank that ended it takes the format back.
    SetUp();
    Type(u"Add 5/8 ");
    doc->Undo(true);
    EXPECT_EQ(ScriptAt(4), 0);
    EXPECT_EQ(ScriptAt(6), 0);
    // None of these is a fraction: a numerator of zero, no denominator, a letter joined to the
    // front, and a second slash. The whole paragraph is scanned, so a part formatted by mistake
    // shows at any place.
    for (const char16_t* left : {u"A 0/5 ", u"A 15/ ", u"A x5/8 ", u"A 1/2/3 "}) {
        SetUp();
        Type(left);
        for (Integer k = 0; k < doc->GetParLength(0) - 1; ++k) EXPECT_EQ(ScriptAt(k), 0) << k;
    }
}

TEST_F(AutocorrectTyping, AnAddressBecomesALinkWhenABlankEndsIt) {
    struct {
        std::u16string Keys;
        Integer Start;
        const char* Target;
    } cases[] = {
        {u"See www.example.com ", 4, "http://www.example.com"},
        {u"See www.example.com. ", 4, "http://www.example.com"},
        {u"Go https://example.org/a ", 3, "https://example.org/a"},
        {u"Mail ann@example.com ", 5, "mailto:ann@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        SetUp();
        Type(c.Keys);
        TDocPosition at;
        // One character past the start, so that the position is inside the link and not on its
        // edge, where whether it counts as inside would be a separate question.
        MakeDocPosition(0, c.Start + 1, at);
        const TField* link = doc->FindInnermostField(at, nullptr, nullptr, ftHYPERLINK, fkField);
        ASSERT_NE(link, nullptr);
        AnsiString target, bookmark;
        WideString tip;
        // The target is read back from the field's instruction, the place a link keeps it; the
        // text the reader sees is left alone.
        ParseHyperlinkInstruction(link->Instruction, target, bookmark, tip);
        EXPECT_EQ(target, c.Target);
        // One undo takes back the link and leaves the text.
        doc->Undo(true);
        EXPECT_EQ(doc->FindInnermostField(at, nullptr, nullptr, ftHYPERLINK, fkField), nullptr);
        EXPECT_EQ(Text(), c.Keys);
    }
    // Not before a blank ends it, and not with the option off.
    Type(u"See www.example.com");
    TDocPosition at;
    MakeDocPosition(0, 6, at);
    EXPECT_EQ(doc->FindInnermostField(at, nullptr, nullptr, ftHYPERLINK, fkField), nullptr);
    SetUp();
    // The full set of options with the one bit taken out, so the other rules still run and it is
    // the hyperlink option that makes the difference.
    Type(u"See www.example.com ", 0x1BFF & ~acHyperlinks);
    EXPECT_EQ(doc->FindInnermostField(at, nullptr, nullptr, ftHYPERLINK, fkField), nullptr);
}

TEST_F(AutocorrectTyping, ALinkThatLostItsLooksGetsThemBackWhenABlankEndsIt) {
    // Links underlined in blue.
    const TCharFormat saved = Options.Edit.HyperlinkFormat;
    Options.Edit.HyperlinkFormat[csUnderline] = 1;
    Options.Edit.HyperlinkFormat[csColor] = 0xFF0000;
    Type(u"See www.example.com ");
    TDocRange address;
    // The address has 15 characters, so from 4 it ends before 19.
    MakeDocRange(0, 4, 0, 19, address);
    // Compares just the slots that the option defines. A slot left undefined says nothing about
    // the link's looks, and the text may have any value there.
    auto looksLikeALink = [&] {
        for (Integer k = 4; k < 19; ++k) {
            TCharFormat format;
            doc->GetCharFormatAtPos(0, k, format);
            for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
                const Integer want = Options.Edit.HyperlinkFormat[slot];
                if (want != UndefinedAttr && format[slot] != want) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(looksLikeALink());
    // The link's text made plain.
    TCharFormat plain = UndefinedCharFormat;
    plain[csUnderline] = 0;
    plain[csColor] = 0;
    doc->FormatFont(nullptr, &address, fnNoReselect, plain);
    ASSERT_FALSE(looksLikeALink());
    // A blank typed at the address's end: still one link, with its looks.
    doc->SetCaretAt(0, 19, 0, 0);
    Type(u" ");
    EXPECT_TRUE(looksLikeALink());
    // The looks were restored on the field already there; a second field around the same address
    // would make this 2.
    EXPECT_EQ(doc->Fields.Count(), 1);
    // Undone, the looks go again and the blank stays.
    doc->Undo(true);
    EXPECT_FALSE(looksLikeALink());
    EXPECT_EQ(Text(), u"See www.example.com  ");
    Options.Edit.HyperlinkFormat = saved;
}

// The rules must work on the paragraph before the caret here, as the Enter key has already moved
// the caret to the start of the new one. The correction is a step after the split, so one undo
// gives back "teh" and leaves two paragraphs.
TEST_F(AutocorrectTyping, AParagraphEndCorrectsTheParagraphItEnds) {
    Type(u"I saw teh\r");
    ASSERT_EQ(doc->ParCount(), 2);
    EXPECT_EQ(Text(), u"I saw the");
    EXPECT_EQ(doc->Caret.Par, 1);
    EXPECT_EQ(doc->Caret.Offset, 0);
    doc->Undo(true);
    EXPECT_EQ(Text(), u"I saw teh");
    EXPECT_EQ(doc->ParCount(), 2);

    SetUp();
    Type(u"See www.example.com\r");
    TDocPosition at;
    MakeDocPosition(0, 6, at);
    EXPECT_NE(doc->FindInnermostField(at, nullptr, nullptr, ftHYPERLINK, fkField), nullptr);
}

// The paragraph becomes an item when Enter ends it, and not at the blank after the mark. The typed
// mark and its blank then leave the text, and the new paragraph takes the same list. Putting the
// list in, removing the prefix and extending the list are one step for Undo.
TEST_F(AutocorrectTyping, TypedBulletsAndNumbersBecomeLists) {
    // A hyphen bullet (made an en dash by the replacement of "- "): the
    // paragraph and the next one are items; the typed prefix goes.
    Type(u"- milk\r");
    ASSERT_EQ(doc->ParCount(), 2);
    const TAutoList* bullets = ListOf(0);
    ASSERT_NE(bullets, nullptr);
    EXPECT_TRUE(bullets->IsLevelBullet(0));
    // The blank after the hyphen had already turned it into an en dash, so the bullet is the en
    // dash and not the hyphen that was typed; the undo below stops at that dash too.
    EXPECT_EQ(bullets->Levels[0].LevelText, u"\u2013");
    EXPECT_EQ(TextOf(0), u"milk");
    EXPECT_EQ(ListOf(1), bullets);
    // One undo takes back the list and leaves what was typed.
    doc->Undo(true);
    EXPECT_EQ(ListOf(0), nullptr);
    EXPECT_EQ(TextOf(0), u"\u2013 milk");

    // "1." starts a numbered list; "2." on the next paragraph continues it.
    SetUp();
    Type(u"1. One\r");
    const TAutoList* numbers = ListOf(0);
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->IsLevelNumbered(0));
    EXPECT_EQ(TextOf(0), u"One");
    // The second item typed with its own number, on a paragraph without
    // the list.
    TDocRange second;
    MakeDocRange(1, 0, 1, 1, second);
    TParFormat none = UndefinedParFormat;
    // Zero takes the paragraph out of its list, while the undefined value of the other slots
    // leaves them as they are. Enter had put the second paragraph into the list, so without this
    // the "2." would be typed into an existing item.
    none[psList] = 0;
    doc->FormatParagraphs(nullptr, &second, none);
    Type(u"2. Two\r");
    EXPECT_EQ(ListOf(1), numbers);
    EXPECT_EQ(TextOf(1), u"Two");

    // A list starting at 3 is none; neither is a bullet without text, or
    // the option off.
    for (const char16_t* keys : {u"3. Three\r", u"* \r", u"*x\r"}) {
        SetUp();
        Type(keys);
        // Three characters are printed, the length of the shortest of these strings.
        EXPECT_EQ(ListOf(0), nullptr) << std::string(keys, keys + 3);
    }
    SetUp();
    Type(u"- milk\r", 0x1BFF & ~acAutomaticLists);
    EXPECT_EQ(ListOf(0), nullptr);
}

TEST_F(AutocorrectTyping, TypedBulletMarksBecomeTheListsBullet) {
    TFontManager fonts{ANSI_CHARSET};
    // The global points at this test's local manager, so fonts can be found by name while the
    // rules run. It is cleared at the end of the test, before the local goes away.
    FontManager = &fonts;
    const Integer dingbats = fonts.GetFontIndex("Wingdings", SYMBOL_CHARSET, false);
    // "*" keeps the gallery's bullet, ">" is the dingbat font's arrow, a
    // private-use character stays the bullet it is.
    struct {
        std::u16string Keys;
        std::u16string Bullet;
        Integer Font;  // UndefinedAttr: the list's own
    } cases[] = {{u"* milk\r", u"\u2022", UndefinedAttr},
                 {u"> milk\r", u"\uF0D8", dingbats},
                 {u"\uE001 milk\r", u"\uE001", UndefinedAttr},
                 {u"\u2014 milk\r", u"\u2014", UndefinedAttr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Bullet.begin(), c.Bullet.end()));
        SetUp();
        // A case is typed in one go, with Enter as its last key, so the paragraph and the one
        // after it are both looked at.
        Type(c.Keys);
        const TAutoList* list = ListOf(0);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Levels[0].LevelText, c.Bullet);
        if (c.Font != UndefinedAttr) {
            // Looked at just for a bullet that brings its own font; for the others the font is
            // whatever the copied list has.
            EXPECT_EQ(list->Levels[0].CharFormat[csFont], c.Font);
        }
        EXPECT_EQ(TextOf(0), u"milk");
        EXPECT_EQ(ListOf(1), list);
    }

    // A character of a symbol font, made so after it was typed, is the
    // bullet with its font and colour.
    SetUp();
    // Typed without Enter, as the mark must be given its symbol font before the key that makes the
    // list. The list then reads the font and colour from that character, not from a list of known
    // marks.
    Type(u"\u00A7 milk");
    TDocRange first;
    MakeDocRange(0, 0, 0, 1, first);
    TCharFormat symbol = UndefinedCharFormat;
    symbol[csFont] = dingbats;
    symbol[csColor] = 0x0000FF;
    doc->FormatFont(nullptr, &first, fnNoReselect, symbol);
    Type(u"\r");
    const TAutoList* list = ListOf(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Levels[0].LevelText, u"\u00A7");
    EXPECT_EQ(list->Levels[0].CharFormat[csFont], dingbats);
    EXPECT_EQ(list->Levels[0].CharFormat[csColor], 0x0000FF);
    EXPECT_EQ(TextOf(0), u"milk");

    // The character of a SYMBOL field is the bullet in the field's font,
    // whatever font its text has.
    SetUp();
    // The code 183 is B7 in hex, the same character that was typed, and the field is put round
    // that one character from 0 to 1. The font named in the instruction must win over the font of
    // the text.
    Type(u"\u00B7 milk");
    auto field = std::make_unique<TField>(fkField, ftSYMBOL);
    field->Instruction = u"SYMBOL 183 \\f \"Symbol\" \\s 12";
    TDocPosition fieldStart, fieldEnd;
    MakeDocPosition(0, 0, fieldStart);
    MakeDocPosition(0, 1, fieldEnd);
    doc->InsertFieldObject(doc->AddField(std::move(field)), fieldStart, fieldEnd);
    // The caret goes back to the end of the text, before the paragraph's mark, so that Enter ends
    // this paragraph and does not split it near the field.
    doc->SetCaretAt(0, doc->GetParLength(0) - 1, 0, 0);
    Type(u"\r");
    list = ListOf(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Levels[0].LevelText, u"\u00B7");
    EXPECT_EQ(list->Levels[0].CharFormat[csFont], fonts.FindFontIndexByName("Symbol"));
    EXPECT_EQ(qrv::FontCharsetOfIndex(list->Levels[0].CharFormat[csFont]), SYMBOL_CHARSET);
    EXPECT_EQ(TextOf(0), u"milk");
    {
        MakeDocPosition(0, 0, fieldStart);
        // The flag is set for this block alone and lifted by the scope's end. It makes the search
        // count the edges of a field, so a field left behind at offset 0 would be found.
        const TStateFlagScope inclusive(*doc, sfInclusiveFieldTest);
        EXPECT_EQ(doc->FindInnermostField(fieldStart, nullptr, nullptr, ftSYMBOL, fkField), nullptr)
            << "the field went with its character";
    }

    // Lines laid out with the same marks after line breaks are no list.
    SetUp();
    Type(u"- one");
    TMemory lineBreak;
    lineBreak.AppendByte(11);
    Word plain = 0;
    // The line break goes in as an operation without the engine, so no rule runs on it. The
    // paragraph then holds two lines with the same mark, which is taken for a layout made by hand.
    doc->PerformOperation(otInsertTypedText, {&lineBreak, &plain});
    Type(u"- two\r");
    EXPECT_EQ(ListOf(0), nullptr);
    FontManager = nullptr;
}

// A picture counts as a typed mark when it is small enough, with or without a blank after it. The
// size that counts is the one it is shown at: an inch is 1440 twips, so 240 is a sixth of an inch
// and passes, while 2000 is too large.
TEST_F(AutocorrectTyping, ASmallPictureBeforeTheTextIsTheListsBullet) {
    // A picture of the given size in twips pasted at the caret.
    auto pastePicture = [&](int twips) {
        // The picture is one pixel in size; the two goal values give the size it is shown at and
        // are all that differs between the calls.
        const std::string rtf = "{\\rtf1\\ansi{\\pict\\pngblip\\picw1\\pich1\\picwgoal" + std::to_string(twips) +
                                "\\pichgoal" + std::to_string(twips) +
                                " 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                                "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082}}";
        TMemory data;
        data.AppendString(AnsiString(rtf));
        TPasteData paste;
        paste.Source = psRtfMemory;
        paste.CommandId = pmPaste;
        paste.RtfData = &data;
        doc->PerformOperation(otPaste, {&paste});
        // A failed assertion in a lambda leaves the lambda and not the test, so the checks that
        // follow would still run.
        ASSERT_EQ(doc->Par(0)->Codes.Data()[0], ccShape);
    };
    for (const char16_t* keys : {u" milk\r", u"milk\r"}) {
        SetUp();
        pastePicture(240);
        Type(keys);
        const TAutoList* list = ListOf(0);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->Levels[0].PictureBullet, nullptr);
        // Both forms end with the same text, so the blank is removed when it is there and no
        // letter is lost when it is not.
        EXPECT_EQ(TextOf(0), u"milk") << "the picture and the blank left the text";
        EXPECT_EQ(ListOf(1), list);
        // One undo gives the picture back in the text.
        doc->Undo(true);
        EXPECT_EQ(ListOf(0), nullptr);
        EXPECT_EQ(doc->Par(0)->Codes.Data()[0], ccShape);
    }
    // A picture over an inch is no bullet.
    SetUp();
    pastePicture(2000);
    Type(u" milk\r");
    EXPECT_EQ(ListOf(0), nullptr);
}

// A new list is compared with the earlier ones by its bullet, and one that matches is joined
// instead of made again. Enter puts each new paragraph into the list, so it has to be taken out
// before plain text or a new mark is typed. The paragraphs end up as milk, Then., eggs and ham,
// and eggs shares the list of milk across the plain one.
TEST_F(AutocorrectTyping, ASecondBulletedListLikeAnEarlierOneIsThatList) {
    // Two bulleted paragraphs with a plain one between are one list.
    Type(u"* milk\r");
    const TAutoList* list = ListOf(0);
    ASSERT_NE(list, nullptr);
    auto noList = [&](Integer par) {
        TDocRange range;
        MakeDocRange(par, 0, par, 1, range);
        TParFormat none = UndefinedParFormat;
        none[psList] = 0;
        doc->FormatParagraphs(nullptr, &range, none);
    };
    noList(1);
    Type(u"Then.\r");
    Type(u"* eggs\r");
    EXPECT_EQ(ListOf(2), list);
    // The count shows that no second list was made and left unused; the pointers alone would not
    // tell.
    EXPECT_EQ(doc->Lists.Count(), 1);
    // A different bullet is a list of its own.
    noList(3);
    Type(u"> ham\r");
    EXPECT_NE(ListOf(3), list);
    EXPECT_EQ(doc->Lists.Count(), 2);
}

// The marks '+' and '|' are the column borders and the tabs between them the widths, so three
// marks give two columns and several tabs in a row still give one. Two marks a single tab apart
// are too little, though two tabs apart they are a table. Other text in the line, a tab at its end
// or a letter at its start also leaves it as typed.
TEST_F(AutocorrectTyping, ATypedBorderLineBecomesATable) {
    struct {
        std::u16string Keys;
        Integer Columns;  // 0: no table
    } cases[] = {{u"+\t+\t+\r", 2}, {u"|\t\t|\r", 1}, {u"+\t|\t\t+\t+\r", 3},
                 {u"+\t+\r", 0},    {u"+\tx+\r", 0}, {u"+\t+\t\r", 0}, {u"a\t+\t+\r", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Columns);
        SetUp();
        Type(c.Keys);
        EXPECT_EQ(doc->IsTablePar(0), c.Columns > 0);
        if (c.Columns == 0) continue;
        // The cells and the row end, then the paragraph typing goes on in.
        Integer cells = 0;
        while (cells < doc->ParCount() && doc->IsTablePar(cells) && !doc->IsRowEndPar(cells)) ++cells;
        EXPECT_EQ(cells, c.Columns);
        EXPECT_EQ(doc->Caret.Par, 0);
        EXPECT_EQ(doc->Caret.Offset, 0);
        EXPECT_FALSE(doc->IsTablePar(doc->ParCount() - 1));
        // One undo gives the typed line back.
        doc->Undo(true);
        EXPECT_FALSE(doc->IsTablePar(0));
        // The line comes back without its last key, because the paragraph end that Enter made is
        // not part of the paragraph's text.
        EXPECT_EQ(Text(), c.Keys.substr(0, c.Keys.size() - 1));
    }
}

// A column's right edge is where the tabs typed before its border take the text, counted from the
// left indent. With an indent of 360 the first tab goes to 720 and not to 1080, as stops are
// measured from the margin. In the last case two tabs pass 2000 and reach 31000; three more go to
// 31680, 31860 and 32040, the first to the default stop and the others by 180 each.
TEST_F(AutocorrectTyping, ABorderLinesColumnsEndAtTheTabStopsItsTabsReached) {
    TTabManager tabs;
    // Table indexes in paragraph formats are looked up in the global manager, so it is replaced by
    // the test's own for the whole loop and put back at the end.
    TTabManager* const saved = TabManager;
    TabManager = &tabs;
    // Without stops of its own a paragraph has the default ones every 720
    // twips; with its own at 2000 and 31000 only one default stop follows
    // (31680, the last before the limit), and past that each tab adds 180
    // twips.
    TTabTable own;
    own.AddTab(MakeTabStop(2000, tkLeft, 0));
    own.AddTab(MakeTabStop(31000, tkLeft, 0));
    struct {
        std::u16string Keys;
        Integer Indent;
        bool OwnStops;
        std::vector<Integer> Rights;
    } cases[] = {{u"+\t+\t+\r", 0, false, {720, 1440}},
                 {u"+\t|\t\t+\t+\r", 0, false, {720, 2160, 2880}},
                 {u"+\t+\t+\r", 360, false, {720, 1440}},
                 {u"+\t+\t+\r", 0, true, {2000, 31000}},
                 {u"+\t\t+\t\t\t+\r", 0, true, {31000, 32040}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rights.back());
        SetUp();
        TDocRange mark;
        MakeDocRange(0, 0, 0, 1, mark);
        TParFormat format = UndefinedParFormat;
        format[psLeftIndent] = c.Indent;
        format[psFirstIndent] = 0;
        // A space that the cells must not inherit: the check for 0 below would prove little if the
        // paragraph had none to start with.
        format[psSpaceAfter] = 240;
        // An index into the manager's tables, or -1 for a paragraph without stops of its own.
        format[psTabTable] = c.OwnStops ? tabs.GetTableIndex(own) : -1;
        doc->FormatParagraphs(nullptr, &mark, format);
        Type(c.Keys);
        const Integer columns = static_cast<Integer>(c.Rights.size());
        // Paragraphs 0 to columns - 1 are the cells, so the row's end has the index equal to their
        // number. The row's record is reached through that paragraph.
        ASSERT_TRUE(doc->IsRowEndPar(columns));
        const TRowRecord& row = doc->GetTableRow(columns)->Record;
        EXPECT_EQ(row.Left, c.Indent);
        EXPECT_EQ(row.UsedCells(), columns);
        for (Integer k = 0; k < columns; ++k) {
            EXPECT_EQ(row.Cells[k].Right, c.Rights[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(row.Cells[k].Borders[tbTop].Style, 1);
            EXPECT_EQ(row.Cells[k].Borders[tbTop].Width, 10);
            // The cells take no space above or below.
            EXPECT_EQ(doc->Par(k)->Format[psSpaceAfter], 0);
            EXPECT_EQ(doc->Par(k)->Format[psSpaceBefore], 0);
        }
        EXPECT_EQ(row.Margins[tbLeft], 108);
        EXPECT_EQ(row.Margins[tbRight], 108);
    }
    TabManager = saved;
}

// The second hyphen of a pair makes an en dash, so "---" is an en dash and a hyphen when Enter
// comes, and "-----" two en dashes and a hyphen. The rule has to accept these mixtures. "--" has
// shrunk to a single dash by then and makes no line, and a letter anywhere in the paragraph
// prevents it.
TEST_F(AutocorrectTyping, DashesAndEnterMakeAHorizontalLine) {
    // Undone: the paragraph after one undo (hyphens typed in pairs become
    // en dashes as they go).
    struct {
        std::u16string Keys;
        bool Line;
        std::u16string Undone;
    } cases[] = {{u"---\r", true, u"\u2013-"},
                 {u"\u2014\u2014\r", true, u"\u2014\u2014"},
                 {u"\u2013\u2013\u2013\r", true, u"\u2013\u2013\u2013"},
                 {u"-----\r", true, u"\u2013\u2013-"},
                 {u"--\r", false, u""},
                 {u"-a-\r", false, u""},
                 {u"---abc\r", false, u""}};
    for (const auto& c : cases) {
        // The last key, the paragraph end, is left out of the trace.
        SCOPED_TRACE(std::string(c.Keys.begin(), c.Keys.end() - 1));
        SetUp();
        Type(c.Keys);
        // The paragraph holds the line alone.
        const TMemory& codes = doc->Par(0)->Codes;
        // Two codes: the shape and the paragraph's end mark. Anything left of the dashes would
        // make it longer.
        const bool line = codes.Size() == 2 && codes.Data()[0] == ccShape;
        EXPECT_EQ(line, c.Line);
        if (!c.Line) continue;
        EXPECT_EQ(doc->ParCount(), 2);
        ASSERT_GE(doc->Shapes.Count(), 1);
        EXPECT_TRUE(doc->Shapes[0]->IsHorizontalRule());
        // One undo brings the dashes back.
        doc->Undo(true);
        EXPECT_EQ(Text(), c.Undone);
        // The undo must take the shape out as well as bring the dashes back; the first code shows
        // that.
        EXPECT_NE(doc->Par(0)->Codes.Data()[0], ccShape);
    }
    SetUp();
    Type(u"---\r", 0x1BFF & ~acHorizontalLines);
    EXPECT_EQ(doc->Shapes.Count(), 0);
    // The dash made from the first two hyphens comes from the replacement rule, which is still on.
    EXPECT_EQ(Text(), u"\u2013-");
}

// A single bit is passed, so all other rules are off. With sentence capitals alone, "teh" gets a
// capital but stays misspelt; with the replacement alone, it is corrected but gets no capital.
TEST_F(AutocorrectTyping, OptionsSwitchTheRulesOff) {
    Type(u"teh hello. world ", acSentenceCapitals);
    EXPECT_EQ(Text(), u"Teh hello. World ");
    SetUp();
    Type(u"teh cat. dog ", acReplaceText);
    EXPECT_EQ(Text(), u"the cat. dog ");
}

// The text does not change, just the format: s and t are at 6 and 7 and are raised, the digit 1 at
// 5 is not. The undo is therefore checked through the format, since the text could not show it.
TEST_F(AutocorrectTyping, AnOrdinalsSuffixIsRaised) {
    Type(u"The 21st ");
    EXPECT_EQ(Text(), u"The 21st ");
    TCharFormat format;
    doc->GetCharFormatAtPos(0, 6, format);
    EXPECT_EQ(format[csScript], 1);
    doc->GetCharFormatAtPos(0, 5, format);
    EXPECT_EQ(format[csScript], 0);
    doc->Undo(true);
    doc->GetCharFormatAtPos(0, 6, format);
    EXPECT_EQ(format[csScript], 0);
}

}  // namespace

namespace {

// The AutoCorrect command over a document of English text, answered from
// a list; the descriptions asked are kept.
struct TAutocorrectRun {
    // Wraps a single text as a list of one paragraph, so both forms are built by the constructor
    // below.
    explicit TAutocorrectRun(const std::string& text, Integer language = 1033)
        : TAutocorrectRun(std::vector<std::string>{text}, language) {}
    explicit TAutocorrectRun(const std::vector<std::string>& pars, Integer language = 1033) {
        doc = std::make_unique<TDoc>(false);
        qrv::test::SetStoryText(*doc, pars);
        TDocRange all;
        const Integer last = doc->ParCount() - 1;
        // Runs to the full length of the last paragraph, so the end marks get the language as well
        // as the text.
        MakeDocRange(0, 0, last, doc->GetParLength(last), all);
        TCharFormat english = UndefinedCharFormat;
        english[csLanguage] = static_cast<Word>(language);
        doc->FormatFont(nullptr, &all, fnNoReselect, english);
        doc->SetCaretAt(0, 0, 0, 0);
    }

    // Answers the questions in order and accepts once the answers run out, so a test that rejects
    // must give enough of them. For each question it notes the description, what is selected, and
    // what stood there before. The undo and redo in between must leave the document as the command
    // had it, since the command goes on from there.
    TAutocorrectRunResult Run(std::vector<int> answers) {
        return AutocorrectDocument(*doc, 0x1BFF, [&](const WideString& description, const WideString&,
                                                     const TAutocorrectChange& change) {
            asked.push_back(description);
            // The text the change wrote, selected while it is asked; what
            // it changed, as it was, with the change taken back.
            const TDocRange& after = change.After;
            // A change that only removes text has an empty range after it, so there is nothing to
            // select; no selection is then the right state, and an empty string is noted for it.
            const bool none = after.Start.Offset == after.End.Offset;
            const TDocRange* shown = doc->HasSelection() ? doc->Selection->GetItem(0) : nullptr;
            const bool selectedAfter = shown != nullptr && shown->Start.Par == after.Start.Par &&
                                       shown->Start.Offset == after.Start.Offset && shown->End.Offset == after.End.Offset;
            selected.push_back(none && shown == nullptr ? WideString()
                               : selectedAfter          ? TextOf(after)
                                                        : WideString(u"(not selected)"));
            // The Before range holds positions in the text without the change, so it can be read
            // only while the change is taken back. The After range above fits only the text with
            // the change in it.
            doc->Undo(true);
            changedBefore.push_back(TextOf(change.Before));
            doc->Redo();
            if (answers.empty()) return static_cast<int>(acfAccept);
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }, [this](bool numbered) -> const TAutoList* { return numbered ? &numberedList : &bulletList; });
    }

    std::u16string Text() const {
        return doc->GetTextW(TTextPart{0, 0, doc->GetParLength(0) - 1}, gtKeepNoBreakSpace);
    }

    WideString TextOf(const TDocRange& range) const {
        return doc->GetTextW(TTextPart{range.Start.Par, range.Start.Offset, range.End.Offset - range.Start.Offset},
                             gtKeepNoBreakSpace);
    }

    const TAutoList* ListOf(Integer par) const {
        const Integer handle = doc->Par(par)->Format[psList];
        if (handle == 0 || handle == UndefinedAttr) return nullptr;
        return doc->Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
    }

    std::unique_ptr<TDoc> doc;
    // These three grow together, one entry for a question, so one index gives the description, the
    // text selected and the text as it was.
    std::vector<WideString> asked;
    std::vector<WideString> selected;
    std::vector<WideString> changedBefore;
    TAutoList bulletList = TypedBulletList();
    TAutoList numberedList = TypedNumberList();
};

// While typing each correction is a step of its own; the command gathers all accepted ones into
// one step, which is why a single undo gives back the original text. With all answers accepting,
// the number of changes equals the number of questions. The replacement of "teh" comes before the
// capital of the same word, so its question still shows "the".
TEST(AutocorrectCommand, EveryChangeIsAskedAndWhatIsKeptUndoesInOneStep) {
    TAutocorrectRun run("teh cat. the dog said \"hi\"");
    const TAutocorrectRunResult result = run.Run({});
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(run.Text(), u"The cat. The dog said \u201Chi\u201D");
    EXPECT_EQ(result.Changes, static_cast<Integer>(run.asked.size()));
    ASSERT_FALSE(run.asked.empty());
    EXPECT_EQ(run.asked[0], u"Replace\r\"teh\" with\r\"the\"");
    EXPECT_NE(std::find(run.asked.begin(), run.asked.end(), u"Capitalize first letter of sentence"), run.asked.end());
    run.doc->Undo(true);
    EXPECT_EQ(run.Text(), u"teh cat. the dog said \"hi\"");
}

// While a change is asked about, what each rule wrote is selected (a
// removal selects nothing), and taken back for a moment what it changed
// shows as it was; after the answer nothing is selected.
TEST(AutocorrectCommand, EachRuleMarksWhatItChangedForItsQuestion) {
    const struct {
        std::vector<std::string> Pars;
        const char16_t* Asked;  // the start of the question
        const char16_t* Selected;
        const char16_t* Before;
    } cases[] = {
        {{"A teh cat"}, u"Replace\r\"teh\"", u"the", u"teh"},
        {{"A cat. the dog"}, u"Capitalize first letter", u"T", u"t"},
        {{"The 21st day"}, u"Ordinal", u"st", u"st"},
        {{"He said \"hi\" twice"}, u"\"Straight\" quote", u"\u201C", u"\""},
        {{"A cat  sat"}, u"Spare space", u"", u" "},
        {{"A cat,sat"}, u"Add missing space", u" ", u""},
        {{"Add 5/8 cup"}, u"Fraction", u"5/8", u"5/8"},
        {{"* Milk"}, u"Replace manual bulleting", u"Milk", u"* Milk"},
        // The line is a picture, read as a blank; the replacement of "--"
        // by an en dash came first.
        {{"Above", "---"}, u"Replace hyphens", u" ", u"\u2013-"},
        // The field's result.
        {{"See www.example.com now"}, u"Format hyperlink", u"www.example.com", u"www.example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Asked));
        TAutocorrectRun run(c.Pars);
        run.Run({});
        ASSERT_EQ(run.asked.size(), run.selected.size());
        // Searching backwards from position 0 can match only at the start, so this finds the first
        // question that begins with the given text.
        const auto at = std::find_if(run.asked.begin(), run.asked.end(),
                                     [&](const WideString& d) { return d.rfind(c.Asked, 0) == 0; });
        if (at == run.asked.end()) {
            // Reported without ending the test, so the other cases still run; there is no index to
            // look up for this one.
            ADD_FAILURE() << "not asked";
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(at - run.asked.begin());
        EXPECT_EQ(run.selected[n], c.Selected);
        EXPECT_EQ(run.changedBefore[n], c.Before);
        EXPECT_FALSE(run.doc->HasSelection());
    }
}

// The rules see text that is already there, so each paragraph is judged by its own mark, unlike in
// typing, where the new paragraph after Enter joins the list too. "2. Two" continues the list of
// "1. One", and the plain paragraph after it must not be drawn in.
TEST(AutocorrectCommand, TypedBulletsAndNumbersBecomeListsAndOnlyTheirParagraphs) {
    TAutocorrectRun run(std::vector<std::string>{"* Milk", "1. One", "2. Two", "Plain text"});
    const TAutocorrectRunResult result = run.Run({});
    EXPECT_FALSE(result.Cancelled);
    const auto listAsked =
        std::find(run.asked.begin(), run.asked.end(), u"Replace manual bulleting or numbering with automatic");
    ASSERT_NE(listAsked, run.asked.end());
    EXPECT_EQ(run.selected[static_cast<std::size_t>(listAsked - run.asked.begin())], u"Milk")
        << "the paragraph's text is selected while it is asked";
    const TAutoList* bullets = run.ListOf(0);
    ASSERT_NE(bullets, nullptr);
    EXPECT_TRUE(bullets->IsLevelBullet(0));
    const TAutoList* numbers = run.ListOf(1);
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->IsLevelNumbered(0));
    EXPECT_EQ(run.ListOf(2), numbers);
    EXPECT_EQ(run.ListOf(3), nullptr);
    EXPECT_EQ(run.doc->GetTextW(TTextPart{1, 0, run.doc->GetParLength(1) - 1}, 0), u"One");
    // All of it undoes in one step.
    run.doc->Undo(true);
    EXPECT_EQ(run.ListOf(0), nullptr);
    EXPECT_EQ(run.Text(), u"* Milk");

    // Rejected (and the spacing changes after the mark too), the paragraph
    // keeps its typed bullet.
    TAutocorrectRun rejected(std::vector<std::string>{"* Milk"});
    // Four rejections cover the questions that follow the first; an answer missing here would
    // count as accepted and change the text.
    rejected.Run(std::vector<int>(4, acfReject));
    ASSERT_FALSE(rejected.asked.empty());
    EXPECT_EQ(rejected.asked[0], u"Replace manual bulleting or numbering with automatic");
    EXPECT_EQ(rejected.ListOf(0), nullptr);
    EXPECT_EQ(rejected.Text(), u"* Milk");
}

// The first two paragraphs are the result of the field, set between its numbered braces, and the
// third is outside. All three start with the same mark and all questions are accepted, so it is
// the field alone that keeps the first two from becoming items.
TEST(AutocorrectCommand, ATableOfContentsKeepsItsEntriesAsTheyAre) {
    qrv::test::TFieldDoc t(false);
    t.Make(1, fkField, ftTOC, u"TOC \\o");
    t.SetText({"{1* Intro", "* Body}1", "* Milk"});
    TDocRange all;
    MakeDocRange(0, 0, 2, t.doc->GetParLength(2), all);
    TCharFormat english = UndefinedCharFormat;
    english[csLanguage] = 1033;
    t.doc->FormatFont(nullptr, &all, fnNoReselect, english);
    t.doc->SetCaretAt(0, 0, 0, 0);
    TAutoList bullets = TypedBulletList();
    // The list is given for both kinds, as no paragraph here starts with a number.
    AutocorrectDocument(*t.doc, 0x1BFF, [](const WideString&, const WideString&, const TAutocorrectChange&) { return int(acfAccept); },
                        [&](bool) -> const TAutoList* { return &bullets; });
    auto listOf = [&](Integer par) { return t.doc->Par(par)->Format[psList]; };
    EXPECT_TRUE(listOf(0) == 0 || listOf(0) == UndefinedAttr);
    EXPECT_TRUE(listOf(1) == 0 || listOf(1) == UndefinedAttr);
    EXPECT_NE(listOf(2), 0) << "the paragraph after the table of contents is a list item";
}

// The number of spaces left depends on what stands on both sides: one between words, up to two
// after a sentence, none before a comma, inside brackets or at the paragraph's ends. A space that
// is right in French is kept but made nonbreaking. The bytes AB and BB are guillemets in code page
// 1252, and 84 and 93 are the low opening and the closing quote of German.
TEST(AutocorrectCommand, SpacesAreCutToWhatThePunctuationAsksForAndSomeDoNotBreak) {
    struct {
        const char* Name;
        const char* Text;
        Integer Language;
        std::u16string Corrected;
    } cases[] = {
        {"one space between words, none before a comma or full stop", "Spare  spaces , here .", 1033,
         u"Spare spaces, here."},
        {"none inside brackets", "A ( word ) here", 1033, u"A (word) here"},
        {"two may stay between sentences, no more", "One.  Two.   Three", 1033, u"One.  Two.  Three"},
        {"none at the start or the end of the paragraph", "  Lead and end.  ", 1033, u"Lead and end."},
        {"French marks keep a nonbreaking space before them", "Bonjour ! Oui ?", 1036,
         u"Bonjour\u00A0! Oui\u00A0?"},
        {"inside guillemets", "Il dit \xAB mot \xBB ici", 1036, u"Il dit \u00AB\u00A0mot\u00A0\u00BB ici"},
        {"inside German quotes", "Er sagte \x84 ja \x93 heute", 1031, u"Er sagte \u201Eja\u201C heute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAutocorrectRun run(c.Text, c.Language);
        run.Run({});
        EXPECT_EQ(run.Text(), c.Corrected);
    }
    // Each change is asked by its rule's name.
    TAutocorrectRun run("A  b", 1033);
    run.Run({});
    // The whole list is compared, so this also shows that one run of blanks gives one question.
    EXPECT_EQ(run.asked, std::vector<WideString>{u"Spare space(s) or tab(s) - Remove"});
}

TEST(AutocorrectCommand, MissingSpacesAreAddedBesidePunctuationButNotInsideNumbersWordsOrAddresses) {
    struct {
        const char* Name;
        const char* Text;
        Integer Language;
        std::u16string Corrected;
    } cases[] = {
        {"after a comma and a full stop", "Hello,world.Next one", 1033, u"Hello, world. Next one"},
        {"before an opening bracket", "A word(in brackets) here", 1033, u"A word (in brackets) here"},
        {"numbers keep their points, commas and slashes", "Keep 3.5, 1,000 and 7/8 here", 1033,
         u"Keep 3.5, 1,000 and 7/8 here"},
        {"abbreviations", "See e.g. this here", 1033, u"See e.g. this here"},
        {"times", "Meet at 12:30 or 9:05 today", 1033, u"Meet at 12:30 or 9:05 today"},
        {"quotes after brackets and words", "He said (\"yes\") and 'no' here", 1033,
         u"He said (\u201Cyes\u201D) and \u2018no\u2019 here"},
        {"addresses", "Mail me@example.com or www.example.com now", 1033,
         u"Mail me@example.com or www.example.com now"},
        {"French marks get a nonbreaking space before them", "Bonjour!Oui", 1036, u"Bonjour\u00A0! Oui"},
        {"French guillemets get nonbreaking spaces inside", "Il dit \xABmot\xBB ici", 1036,
         u"Il dit \u00AB\u00A0mot\u00A0\u00BB ici"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAutocorrectRun run(c.Text, c.Language);
        run.Run({});
        EXPECT_EQ(run.Text(), c.Corrected);
    }
    TAutocorrectRun run("A,b", 1033);
    run.Run({});
    EXPECT_EQ(run.asked, std::vector<WideString>{u"Add missing space(s)"});
    // Rejected, the text stays as it was.
    TAutocorrectRun rejected("A,b", 1033);
    // The one question is rejected, so the added space has to be gone again.
    rejected.Run({acfReject});
    EXPECT_EQ(rejected.Text(), u"A,b");
}

// Marks the spellchecker's word finder joins into a word belong to it;
// the spellchecker also reads a plural ending in brackets with its word.
TEST(AutocorrectCommand, NoSpaceIsAddedInsideAWordTheSpellcheckerFindsAcrossAnOpeningMark) {
    // The words the spellchecker will know. "word" is among them and "wurd" is not, which is what
    // separates the two plural cases below: an ending in brackets is kept with its word only if
    // the word is known.
    qrv::test::InstallOwn("en", 1033, {"see", "f", "x", "y", "here", "a", "the", "word", "words", "note", "page",
                                       "hello", "world", "said", "and", "yes"});
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Folders = {qrv::test::SandboxPath() + "/"};
    // The manager is shared, so spellcheckers loaded earlier are dropped before those of the
    // sandbox are loaded, and these are dropped again at the end so that later tests do not see
    // them.
    manager.Spellcheckers.clear();
    manager.LoadSpellcheckers();
    struct {
        const char* Name;
        const char* Text;
        std::u16string Corrected;
    } cases[] = {
        {"a formula", "See f(x) here", u"See f(x) here"},
        {"a word and its note typed as one", "A word(note here", u"A word(note here"},
        {"words joined over an opening quote", "He said\x93yes\x94 here", u"He said\u201Cyes\u201D here"},
        {"a plural ending the spellchecker reads with its word", "The word(s) here", u"The word(s) here"},
        {"a plural ending of no word", "The wurd(s) here", u"The wurd (s) here"},
        {"a number is no part of the word before it", "See page(12) here", u"See page (12) here"},
        {"after a closing mark the space is still added", "See (x)y here", u"See (x) y here"},
        {"between words joined over a comma", "Hello,world", u"Hello, world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAutocorrectRun run(c.Text, 1033);
        run.Run({});
        EXPECT_EQ(run.Text(), c.Corrected);
    }
    manager.Spellcheckers.clear();
}

// Accepting and rejecting must both work on a history that was moved back and forth during the
// question. In the accepted run the last undo takes back the whole run; in the rejected one the
// text must simply still be the original.
TEST(AutocorrectCommand, AChangeHiddenAndShownAgainWhileAskedStaysAsAnswered) {
    // The confirmation blinks each change by undoing and redoing it.
    for (const int answer : {static_cast<int>(acfAccept), static_cast<int>(acfReject)}) {
        SCOPED_TRACE(answer);
        TAutocorrectRun run("teh cat. teh dog");
        AutocorrectDocument(*run.doc, 0x1BFF, [&](const WideString&, const WideString&, const TAutocorrectChange&) {
            run.doc->Undo(true);
            run.doc->Redo();
            return answer;
        }, nullptr);
        EXPECT_EQ(run.Text(), answer == acfAccept ? u"The cat. The dog" : u"teh cat. teh dog");
        run.doc->Undo(true);
        EXPECT_EQ(run.Text(), u"teh cat. teh dog");
    }
}

// An answer for all settles later changes of the same kind without a question, which the number
// asked shows: three occurrences, one question. The answer to correct everything also covers other
// rules, here the capital and the quotes. Cancel drops the change on show and keeps the ones
// accepted before. The texts start with "A", so no question about a sentence capital gets in
// between.
TEST(AutocorrectCommand, AnswersForAllAndCancel) {
    struct {
        const char* Name;
        const char* Text;
        std::vector<int> Answers;
        std::u16string Corrected;
        size_t Asked;
        bool Cancelled;
    } cases[] = {
        {"reject all leaves every other occurrence", "A teh, teh and teh", {acfRejectAll}, u"A teh, teh and teh", 1,
         false},
        {"accept all takes the others unasked", "A teh, teh and teh", {acfAcceptAll}, u"A the, the and the", 1, false},
        {"reject takes back one", "A teh, teh", {acfReject, acfAccept}, u"A teh, the", 2, false},
        {"autocorrect all asks no more", "A teh. the \"x\"", {acfAutocorrectAll}, u"A the. The \u201Cx\u201D", 1,
         false},
        {"cancel takes back the change shown and stops", "A teh, teh and teh", {acfAccept, acfCancel},
         u"A the, teh and teh", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAutocorrectRun run(c.Text);
        const TAutocorrectRunResult result = run.Run(c.Answers);
        EXPECT_EQ(run.Text(), c.Corrected);
        EXPECT_EQ(run.asked.size(), c.Asked);
        EXPECT_EQ(result.Cancelled, c.Cancelled);
        // A rejected or cancelled change was undone, and must also leave the history; otherwise
        // Redo would bring back what the user turned down.
        EXPECT_FALSE(run.doc->CanRedo()) << "a change taken back can be redone";
    }
}

// The three callbacks write to one log, so the order among them is tested and not just their
// number. Painting comes between paragraphs: twice for three of them, and not after the last.
TEST(AutocorrectCommand, TheStatusBarShowsTheRunByParagraphsAndTheWindowsPaintBetweenThem) {
    TAutocorrectRun run(std::vector<std::string>{"A teh", "Two", "Three"});
    qrv::test::TProgressLog log;
    // The program keeps a pointer to the local log; it is cleared as soon as the run is over.
    SetProgramStatus(&log);
    AutocorrectDocument(*run.doc, 0x1BFF, [&](const WideString&, const WideString&, const TAutocorrectChange&) {
        log.Events.push_back("asked");
        return static_cast<int>(acfAccept);
    }, nullptr, [&] {
        log.Events.push_back("paint");
        return false;
    });
    SetProgramStatus(nullptr);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"begin 3 Performing AutoCorrect ...", "at 0", "asked", "paint",
                                                    "at 1", "paint", "at 2", "end"}));
    EXPECT_EQ(run.Text(), u"A the");

    // Stopped between paragraphs, the run keeps what was answered and
    // touches the rest no more.
    TAutocorrectRun stopped(std::vector<std::string>{"A teh", "B teh"});
    const TAutocorrectRunResult result =
        AutocorrectDocument(*stopped.doc, 0x1BFF, [](const WideString&, const WideString&, const TAutocorrectChange&) {
            return static_cast<int>(acfAccept);
        }, nullptr, [] { return true; });
    // Returning true asks the run to stop. It is first called after paragraph 0, so that paragraph
    // is corrected and counted, while the second is never looked at.
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Changes, 1);
    EXPECT_EQ(stopped.Text(), u"A the");
    EXPECT_EQ(stopped.doc->GetTextW(TTextPart{1, 0, stopped.doc->GetParLength(1) - 1}, 0), u"B teh");
}

// The punctuation inside an address could each time look like the end of a word. If the address
// were not taken as a whole, the rejected link would be offered again at each such place. Eight
// rejections are more than enough for the questions, so no answer falls back to accepting.
TEST(AutocorrectCommand, AnAddressIsOneWordSoItsLinkIsAskedOnce) {
    // Rejected, the link is not asked again at the points and slashes
    // inside the address.
    for (const char* text : {"Visit www.example.com/a.b/c.html today", "Visit www.example.com, today"}) {
        SCOPED_TRACE(text);
        TAutocorrectRun run(text);
        run.Run(std::vector<int>(8, acfReject));
        EXPECT_EQ(std::count(run.asked.begin(), run.asked.end(), u"Format hyperlink"), 1);
        EXPECT_EQ(run.Text(), Utf8ToWide(text));
    }
}

}  // namespace

namespace {

// A range inserted by a command: the text typed in as one step, then the
// allowed rules run over the part of it given.
TEST(AutocorrectRange, OnlyTheAllowedRulesRunAndOnlyInsideTheRange) {
    // One bit for each rule; a rule whose bit is missing does not run even though the options
    // argument allows it. Both sets must agree before anything is changed.
    constexpr LongWord Replace = 1u << 0;
    constexpr LongWord Capitals = 1u << 3;
    constexpr LongWord Ordinal = 1u << 8;
    struct {
        const char* Name;
        std::u16string Text;
        Word Language;
        // The range as offsets in the text, the end not included. In "so teh cat teh" the range 7
        // to 14 starts at "cat", so the first "teh" at 3 is outside and stays.
        Integer From, To;
        LongWord Rules;
        std::u16string Corrected;
        // Offsets of the raised characters: in "le 1er" the 1 is at 3, so the suffix is 4 and 5.
        // Empty when the rule changes no format.
        std::vector<Integer> Raised;
    } cases[] = {
        {"a French ordinal raised", u"le 1er janvier", 1036, 0, 14, Ordinal, u"le 1er janvier", {4, 5}},
        {"an ordinal at the range's end", u"le 1er", 1036, 0, 6, Ordinal, u"le 1er", {4, 5}},
        {"a typo left when only ordinals may change", u"teh 21st day", 1033, 0, 12, Ordinal, u"teh 21st day",
         {6, 7}},
        {"a replacement", u"so teh cat", 1033, 0, 10, Replace, u"so the cat", {}},
        {"text before the range left", u"so teh cat teh", 1033, 7, 14, Replace, u"so teh cat the", {}},
        {"a sentence capital", u"Yes. so it", 1033, 0, 10, Capitals, u"Yes. So it", {}},
        {"nothing allowed", u"teh 1st", 1033, 0, 7, 0, u"teh 1st", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto doc = std::make_unique<TDoc>(false);
        doc->DefaultFormat[csLanguage] = c.Language;
        qrv::test::SetStoryText(*doc, {""});
        TDocRange mark;
        MakeDocRange(0, 0, 0, 1, mark);
        TCharFormat format = UndefinedCharFormat;
        format[csLanguage] = c.Language;
        doc->FormatFont(nullptr, &mark, fnNoReselect, format);
        doc->SetCaretAt(0, 0, 0, 0);
        TMemory bytes;
        bytes.AppendWideString(c.Text);
        Word flags = TDoc::iptWideText;
        // The text goes in as one step and the engine does not run on it, so what changes below
        // comes from the call under test alone.
        doc->PerformOperation(otInsertTypedText, {&bytes, &flags});
        TDocRange range;
        MakeDocRange(0, c.From, 0, c.To, range);
        constexpr Byte InsertingKind = 15;
        const bool changed = AutocorrectRange(*doc, range, c.Rules, 0x1BFF, InsertingKind);
        const std::u16string text = doc->GetTextW(TTextPart{0, 0, doc->GetParLength(0) - 1}, gtKeepNoBreakSpace);
        EXPECT_EQ(text, c.Corrected);
        // A raised suffix is a change too, although the text reads the same, so the result must be
        // true for it.
        EXPECT_EQ(changed, text != c.Text || !c.Raised.empty());
        // Looks at all characters, so a format that spreads beyond the suffix fails as well as one
        // that is absent.
        for (Integer k = 0; k < static_cast<Integer>(text.size()); ++k) {
            TCharFormat at;
            doc->GetCharFormatAtPos(0, k, at);
            const bool raised = std::find(c.Raised.begin(), c.Raised.end(), k) != c.Raised.end();
            EXPECT_EQ(at[csScript], raised ? 1 : 0) << k;
        }
        // The corrections are named as the insertion and leave the caret
        // after the text, on redo too.
        const Integer end = doc->GetParLength(0) - 1;
        if (changed) {
            // The newest step carries the kind handed in, so the user sees the name of the
            // insertion and not of the correction. Checked only when something changed, as
            // otherwise the newest step is the typing itself.
            EXPECT_EQ(doc->UndoHistory[doc->UndoIndex]->Kind, InsertingKind);
        }
        EXPECT_EQ(doc->Caret.Offset, end);
        // One undo takes back the insertion with its corrections.
        doc->Undo(true);
        // Length 1 is the end mark alone: the inserted text went with its corrections in a single
        // undo.
        EXPECT_EQ(doc->GetParLength(0), 1);
        doc->Redo();
        EXPECT_EQ(doc->GetTextW(TTextPart{0, 0, doc->GetParLength(0) - 1}, gtKeepNoBreakSpace), c.Corrected);
        EXPECT_EQ(doc->Caret.Offset, end);
    }
}

}  // namespace
