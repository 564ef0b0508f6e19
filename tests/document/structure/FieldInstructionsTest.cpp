/*
 * Checks the text form of field instructions in both directions: splitting an instruction into
 * tokens, reading switches into option values, and building instructions from such values. The
 * rules for quotes and backslashes are pinned first, as they matter in the later instructions too.
 * Round trips show that escaping on the way out is undone on the way in. Some output variables are
 * reused or preset to odd values, so that a parser that leaves one unwritten is noticed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/fields/FieldInstructions.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/WideStringList.h"
#include "platform/text/Locale.h"

namespace {

std::vector<std::u16string> Split(const std::u16string& instruction) {
    const std::unique_ptr<TWideStringList> list = SplitFieldInstruction(instruction);
    std::vector<std::u16string> out;
    for (Integer i = 0; i < list->Count(); ++i) out.push_back(list->Get(i));
    return out;
}

using Tokens = std::vector<std::u16string>;

}  // namespace

TEST(FieldInstructions, Tokenizer) {
    struct Case {
        std::u16string instruction;
        Tokens tokens;
    };
    // The first word, the field's name, is no token, so PAGE alone gives none. A switch keeps its
    // backslash and stands apart from its value: \* and roman are two tokens, with the blanks
    // around them gone.
    const Case cases[] = {
        {u"PAGE", {}},
        {u"", {}},
        {u"PAGE  \\*  roman ", {u"\\*", u"roman"}},
        {u"HYPERLINK \"my file.htm\" \\l \"mark\"", {u"my file.htm", u"\\l", u"mark"}},
        // A closing quote followed by text ends the token.
        {u"XE \"ab\"cd", {u"ab", u"cd"}},
        // Runs of backslashes become one; \" stands for a quote.
        {u"XE a\\\\\\b", {u"a\\b"}},
        {u"XE \"say \\\"hi\\\"\"", {u"say \"hi\""}},
        // A lone quote is dropped; an empty quoted argument is no token.
        {u"XE \"open ended", {u"open", u"ended"}},
        {u"XE \"\" x", {u"x"}},
        {u"XE \"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.instruction), c.tokens) << std::string(c.instruction.begin(), c.instruction.end());

    // A long instruction splits without trouble.
    std::u16string longOne = u"XE";
    for (int i = 0; i < 5000; ++i) longOne += u" \"a b\"";
    EXPECT_EQ(Split(longOne).size(), 5000u);
}

TEST(FieldInstructions, EscapedArgumentsSurviveTheTokenizer) {
    for (const std::u16string text : {u"plain", u"with \"quotes\"", u"back\\slash", u"C:\\dir\\"}) {
        const std::u16string instruction = u"XE \"" + EscapeFieldArgument(text) + u"\"";
        const Tokens tokens = Split(instruction);
        ASSERT_EQ(tokens.size(), 1u);
        // A backslash before the closing quote would escape it: only texts
        // not ending in one come back unchanged.
        if (text.back() != u'\\') {
            EXPECT_EQ(tokens[0], text);
        }
    }
    EXPECT_EQ(EscapeFieldArgument(u"a\"b\\c"), u"a\\\"b\\\\c");
}

TEST(FieldInstructions, Hyperlinks) {
    struct Case {
        std::u16string instruction;
        AnsiString target, bookmark;
        std::u16string tooltip;
    };
    // A leading # makes the argument a bookmark only when no \l gives one: "#chapter" yields the
    // bookmark chapter, while "#a" with \l "b" stays a target. Of two plain arguments the first is
    // the target.
    const Case cases[] = {
        {u"HYPERLINK \"http://x.org/a b\" \\l \"top\" \\o \"Tip\"", "http://x.org/a b", "top", u"Tip"},
        {u"HYPERLINK \"#chapter\"", "", "chapter", u""},
        {u"HYPERLINK \"#a\" \\l \"b\"", "#a", "b", u""},
        // Switches without values are ignored.
        {u"HYPERLINK x \\l", "x", "", u""},
        {u"HYPERLINK \\o", "", "", u""},
        {u"HYPERLINK first second", "first", "", u""},
    };
    for (const Case& c : cases) {
        AnsiString target, bookmark;
        std::u16string tooltip;
        ParseHyperlinkInstruction(c.instruction, target, bookmark, tooltip);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(bookmark, c.bookmark);
        EXPECT_EQ(tooltip, c.tooltip);
    }

    EXPECT_EQ(BuildHyperlinkInstruction("", "mark", u""), u"HYPERLINK \\l \"mark\"");
    EXPECT_EQ(BuildHyperlinkInstruction("a@b.org", "", u""), u"HYPERLINK \"mailto:a@b.org\"");
    EXPECT_EQ(BuildHyperlinkInstruction("mailto:a@b.org", "", u""), u"HYPERLINK \"mailto:a@b.org\"");
    EXPECT_EQ(BuildHyperlinkInstruction("http://u@h.org", "", u""), u"HYPERLINK \"http://u@h.org\"");
    EXPECT_EQ(BuildHyperlinkInstruction("f.htm", "m", u"say \"x\""),
              u"HYPERLINK \"f.htm\" \\l \"m\" \\o \"say \\\"x\\\"\"");

    // Built instructions parse back to what they were built from.
    struct RoundTrip {
        AnsiString target, bookmark;
        std::u16string tooltip;
    };
    const RoundTrip trips[] = {{"http://x.org/a b", "", u""}, {"doc.rtf", "part two", u"a \"tip\""}, {"", "m", u"t"}};
    for (const RoundTrip& r : trips) {
        AnsiString target, bookmark;
        std::u16string tooltip;
        ParseHyperlinkInstruction(BuildHyperlinkInstruction(r.target, r.bookmark, r.tooltip), target, bookmark, tooltip);
        EXPECT_EQ(target, r.target);
        EXPECT_EQ(bookmark, r.bookmark);
        EXPECT_EQ(tooltip, r.tooltip);
    }
}

TEST(FieldInstructions, TableOfContents) {
    struct Case {
        std::u16string instruction;
        bool pageNum, rightAlign;
        int leader, levels;
        bool showTitle;
        std::u16string title;
    };
    // The digit after \r is one above TabLeader: \r2 reads as 1, and the builder below writes 1 as
    // \r2. A level range that does not start at 1 leaves the default of 3, while 1-0 is raised to
    // 1.
    const Case cases[] = {
        {u"TOC", true, false, 0, 3, false, u""},
        {u"TOC \\o \"1-5\" \\r2 \\e \"Contents\"", true, true, 1, 5, true, u"Contents"},
        {u"TOC \\o \"2-5\"", true, false, 0, 3, false, u""},   // \o must start at level 1
        {u"TOC \\o \"1-0\" \\n", false, false, 0, 1, false, u""},  // clamped
        {u"TOC \\e", true, false, 0, 3, false, u""},           // \e without a title
        {u"TOC \\p \"-\" \\r", true, false, 0, 3, false, u""},  // \r needs its digit
    };
    for (const Case& c : cases) {
        TGenerateTOC_Options o;
        ParseTOCInstruction(c.instruction, o);
        EXPECT_EQ(o.PageNum, c.pageNum);
        EXPECT_EQ(o.RightAlign, c.rightAlign);
        EXPECT_EQ(o.TabLeader, c.leader);
        EXPECT_EQ(o.Levels, c.levels);
        EXPECT_EQ(o.ShowTitle, c.showTitle);
        EXPECT_EQ(o.Title, c.title);
    }

    TGenerateTOC_Options o;
    o.PageNum = true;
    o.RightAlign = true;
    o.TabLeader = 1;
    o.Levels = 4;
    o.ShowTitle = true;
    o.Title = u"The \"Contents\"";
    EXPECT_EQ(BuildTOCInstruction(o), u"TOC \\h \\o \"1-4\" \\r2 \\e \"The \\\"Contents\\\"\"");
    TGenerateTOC_Options back;
    ParseTOCInstruction(BuildTOCInstruction(o), back);
    EXPECT_TRUE(back.RightAlign);
    EXPECT_EQ(back.TabLeader, 1);
    EXPECT_EQ(back.Levels, 4);
    EXPECT_EQ(back.Title, o.Title);
    o.RightAlign = false;
    o.ShowTitle = false;
    // The title is gone although o.Title still holds its text, as ShowTitle decides. A page number
    // that is not right-aligned is set off by \p with a blank.
    EXPECT_EQ(BuildTOCInstruction(o), u"TOC \\h \\o \"1-4\" \\p \" \"");
    // back still holds RightAlign true from the parse above, so a false here shows that the parser
    // writes the value itself.
    ParseTOCInstruction(BuildTOCInstruction(o), back);
    EXPECT_FALSE(back.RightAlign);
    EXPECT_TRUE(back.PageNum);
    o.PageNum = false;
    EXPECT_EQ(BuildTOCInstruction(o), u"TOC \\h \\o \"1-4\" \\n");
}

TEST(FieldInstructions, IndexEntriesAndIndexes) {
    TXEOptions xe;
    // Blanks at the ends of an argument are trimmed, in the text and the bookmark alike. The \y
    // switch and its value must not keep the \i after them from being read.
    ParseXEInstruction(u"XE \" Fruit:Apple \" \\t \"See pears\" \\r \" mark \" \\b \\y \"yomi\" \\i", xe);
    EXPECT_EQ(xe.Text, u"Fruit:Apple");
    EXPECT_EQ(xe.CrossReference, u"See pears");
    EXPECT_EQ(xe.Bookmark, "mark");
    EXPECT_EQ(xe.Bold, 1);
    EXPECT_EQ(xe.Italic, 1);
    // The same object again: CrossReference and Bold must lose their earlier values. Of several
    // plain arguments the last one counts here, unlike the hyperlink target, where it is the
    // first.
    ParseXEInstruction(u"XE first last \\t", xe);
    EXPECT_EQ(xe.Text, u"last");
    EXPECT_EQ(xe.CrossReference, u"");
    EXPECT_EQ(xe.Bold, 0);

    struct Case {
        std::u16string instruction;
        Integer columns;
        Byte runIn, tabPages, leader, headings;
        Integer language;
    };
    const Integer userLang = GetUserDefaultLangID();
    // A column count of 7 is cut to 4; a word, a missing value or a number too large gives 0. \y3
    // reads as leader 2, again one less than the digit. A tab after \e sets TabPageNumbers, a
    // hyphen does not.
    const Case cases[] = {
        {u"INDEX", 0, 0, 0, 1, 0, userLang},
        {u"INDEX \\c \"7\" \\z \"1031\" \\r \\h \"A\" \\y3", 4, 1, 0, 2, 1, 1031},
        {u"INDEX \\c x \\e \"\t\"", 0, 0, 1, 1, 0, userLang},
        {u"INDEX \\e \"-\" \\c \"2\"", 2, 0, 0, 1, 0, userLang},
        {u"INDEX \\c \\z", 0, 0, 0, 1, 0, userLang},  // a switch is no number
        {u"INDEX \\c 99999999999999", 0, 0, 0, 1, 0, userLang},
    };
    for (const Case& c : cases) {
        TIndexOptions o;
        ParseIndexInstruction(c.instruction, o);
        EXPECT_EQ(o.Columns, c.columns);
        EXPECT_EQ(o.RunIn, c.runIn);
        EXPECT_EQ(o.TabPageNumbers, c.tabPages);
        EXPECT_EQ(o.Leader, c.leader);
        EXPECT_EQ(o.Headings, c.headings);
        EXPECT_EQ(o.Language, c.language);
    }
}

TEST(FieldInstructions, PictureSwitches) {
    EXPECT_EQ(GetNumberStyle("PAGE \\* roman", 0), nsLowerRoman);
    EXPECT_EQ(GetNumberStyle("PAGE \\* ROMAN", 0), nsUpperRoman);
    EXPECT_EQ(GetNumberStyle("PAGE \\* ALPHABETIC", 0), nsUpperLetter);
    // With both switches present the result is lower letters. Names compare with case: Roman is
    // neither roman nor ROMAN, so the next line gets its default 3 back.
    EXPECT_EQ(GetNumberStyle("PAGE \\* alphabetic \\* roman", 0), nsLowerLetter);
    EXPECT_EQ(GetNumberStyle("PAGE \\* Roman", 3), 3);
    EXPECT_EQ(GetNumberStyle("PAGE", 255), 0);

    EXPECT_EQ(GetDatePicture(u"DATE \\@ \"d MMMM yyyy\""), "d MMMM yyyy");
    EXPECT_EQ(GetDatePicture(u"DATE \\@ \"d\" \\@ \"yy\" \\* MERGEFORMAT"), "yy");
    EXPECT_EQ(GetDatePicture(u"DATE \\@"), "");
    EXPECT_EQ(GetDatePicture(u"DATE"), "");
}

TEST(FieldInstructions, Symbols) {
    struct Case {
        AnsiString instruction;
        Integer code;
        AnsiString font;
    };
    // Without an argument the code is 63, and a word that is no number gives 0. A number too large
    // stops at 0x7FFFFFFF, where the index columns fall to 0. A font name without its closing
    // quote is dropped.
    const Case cases[] = {
        {"SYMBOL", 63, ""},
        {"SYMBOL 183 \\f \"Symbol\" \\s 10", 183, "Symbol"},
        {"SYMBOL x", 0, ""},
        {"SYMBOL 65 \\f \"Unclosed", 65, ""},
        {"SYMBOL 65 \\f ", 65, ""},
        {"SYMBOL 99999999999999999999", 0x7FFFFFFF, ""},
    };
    for (const Case& c : cases) {
        Integer code = -1;
        AnsiString font = "x";
        ParseSymbolInstruction(c.instruction, code, font);
        EXPECT_EQ(code, c.code) << c.instruction;
        EXPECT_EQ(font, c.font) << c.instruction;
    }
    EXPECT_EQ(BuildSymbolInstruction(183, "Symbol"), "SYMBOL 183 \\f \"Symbol\"");
    EXPECT_EQ(BuildSymbolInstruction(8364, "Arial"), "SYMBOL 8364 \\f \"Arial\" \\u");
    Integer code = 0;
    AnsiString font;
    ParseSymbolInstruction(BuildSymbolInstruction(8364, "Wingdings 2"), code, font);
    EXPECT_EQ(code, 8364);
    EXPECT_EQ(font, "Wingdings 2");
}

TEST(FieldInstructions, References) {
    TStyleList styles(nullptr);
    auto heading = std::make_unique<TStyle>(&styles);
    heading->StoredName = "heading 1";
    heading->DisplayName = "Heading 1";
    styles.Add(std::move(heading));
    // Stored and display names differ here, so the second case can show that a style is found by
    // its display name Citation and reported by its stored name Quote.
    auto quote = std::make_unique<TStyle>(&styles);
    quote->StoredName = "Quote";
    quote->DisplayName = "Citation";
    styles.Add(std::move(quote));

    struct Case {
        std::u16string instruction;
        bool fromBottom, insertNumber;
        Integer index;
        AnsiString name;
    };
    // Only the part before the comma is looked up. MERGEFORMAT belongs to \* and is not taken for
    // the style's name. An unknown style gives index -1 but keeps the name.
    const Case cases[] = {
        {u"STYLEREF \"heading 1,Kapitel\" \\l", true, false, 0, "heading 1"},
        {u"STYLEREF \\* MERGEFORMAT \\n Citation", false, true, 1, "Quote"},
        {u"STYLEREF Missing", false, false, -1, "Missing"},
        {u"STYLEREF \\l", true, false, -1, ""},
    };
    for (const Case& c : cases) {
        Integer index = 9;
        bool insertNumber = true;
        AnsiString name;
        EXPECT_EQ(ParseStyleRefInstruction(&styles, c.instruction, index, insertNumber, name), c.fromBottom);
        EXPECT_EQ(insertNumber, c.insertNumber);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(name, c.name);
    }

    bool hyperlink = false, relative = false;
    AnsiString bookmark;
    ParsePageRefInstruction(u"PAGEREF _Toc1 \\h \\p", hyperlink, relative, bookmark);
    EXPECT_TRUE(hyperlink);
    EXPECT_TRUE(relative);
    EXPECT_EQ(bookmark, "_Toc1");
    // hyperlink and bookmark keep their values from the call above, so the parser has to clear
    // them when the instruction names neither.
    ParsePageRefInstruction(u"PAGEREF", hyperlink, relative, bookmark);
    EXPECT_FALSE(hyperlink);
    EXPECT_EQ(bookmark, "");

    bool formatted = false;
    ParseNoteRefInstruction("NOTEREF \\f _Ref2 \\h", hyperlink, formatted, bookmark);
    EXPECT_TRUE(hyperlink);
    EXPECT_TRUE(formatted);
    EXPECT_EQ(bookmark, "_Ref2");
}

TEST(FieldInstructions, NumbersAsText) {
    struct Case {
        Integer number;
        Byte style;
        AnsiString text;
    };
    // Letters repeat after z and do not count on: 27 gives AA and 28 gives BB, not AB. Zero has no
    // letter and no Roman numeral, so the text is empty.
    const Case cases[] = {
        {42, nsDecimal, "42"},      {-3, nsDecimal, "-3"},        {1, nsLowerLetter, "a"},
        {27, nsUpperLetter, "AA"},  {28, nsUpperLetter, "BB"},    {0, nsUpperLetter, ""},
        {1994, nsUpperRoman, "MCMXCIV"}, {14, nsLowerRoman, "xiv"}, {9, 77, "IX"},
        {0, nsUpperRoman, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumberAsText(c.number, c.style), c.text) << c.number;

    // With style 9 four marks take turns and each round adds one repetition. For 6, (6 - 1) % 4 =
    // 1 picks the second mark and (6 - 1) / 4 + 1 = 2 writes it twice; for 9 the first mark comes
    // three times.
    const Case notes[] = {
        {3, 0, "3"}, {3, 1, "III"}, {3, 2, "iii"}, {3, 3, "C"}, {3, 4, "c"},
        {1, 9, "*"}, {6, 9, "\x86\x86"}, {4, 9, "\xA7"}, {9, 9, "***"}, {0, 9, ""},
    };
    for (const Case& c : notes) EXPECT_EQ(FormatNoteNumber(c.number, c.style), c.text) << c.number;

    for (Integer f : {0, 4, 22, 255}) EXPECT_TRUE(IsCountingNumberFormat(f)) << f;
    for (Integer f : {23, 60}) EXPECT_TRUE(IsBulletNumberFormat(f)) << f;

    // Built from single characters, since a literal would end at its first zero. Positions count
    // from 1: the level characters stand at 1, 3, 5 and 6, and the second zero, at 5, is not
    // reported.
    const std::u16string levelText{u'\x00', u'.', u'\x01', u'.', u'\x00', u'\x03'};
    EXPECT_EQ(ListLevelNumberPositions(levelText), AnsiString("\x01\x03\x06"));
    EXPECT_EQ(ListLevelNumberPositions(u"bullet"), "");
}
