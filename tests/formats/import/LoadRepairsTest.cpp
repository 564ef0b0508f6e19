// The repairs after reading: style chains and toggles, bookmark names that
// clash with the target document's, symbol-font bullets and tables
// without rows, each through a real load where a reader produces the case.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/settings/Options.h"
#include "foundation/text/WideStringList.h"
#include "platform/gui/Bitmap.h"
#include "platform/sys/WebDownload.h"
#include "platform/text/CodePage.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using qrv::test::TRecordedPrompts;
using qrv::test::TSaveDoc;
using qrv::test::PngBytes;

// Loads small RTF texts into a TDoc and checks the state the repairs leave behind, from styles and
// fields to pictures and tables. LoadRtf is the usual way in; tests on hand-built style lists call
// ResolveStyleInheritance or ReduceStylesToDifferences themselves, and the caret test saves a
// document to memory and reads it back. Picture tests hold a TFakeWeb, which takes the place of
// the network and puts global state back when it is destroyed. Most tests run through a table of
// cases, where SCOPED_TRACE names the failing one.
struct TCaretAt {
    Integer Par;
    Integer Offset;
};

// Writes the text to one sandbox file, which the next call overwrites, and loads it with the
// format given, so nothing is detected. Names in reserved are those the target document already
// uses; with null there is nothing to clash with.
bool LoadRtf(TDoc& doc, const std::string& rtf, const TWideStringList* reserved = nullptr) {
    const std::string path = qrv::test::WriteSandboxFile("repair.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    TRecordedPrompts prompts;
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = fiRtf;
    options.ReservedBookmarkNames = reserved;
    return doc.Load(options, prompts.Prompts);
}

// Bytes as RTF picture data.
std::string Hex(const std::vector<Byte>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const Byte b : bytes) {
        // The high four bits go first, so 0x89 becomes "89".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Joins the instructions of ordinary fields in document order, each followed by a semicolon.
// Bookmarks and note fields are left out, and an empty result means that no such field is left.
std::string FieldInstructions(const TDoc& doc) {
    std::string out;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkField) out += qrv::FromWide(doc.Fields[i]->Instruction, CP_UTF8) + ";";
    return out;
}

// The chain of bases from a style, cut when it comes back (a loop left
// behind would make it as long as the list).
std::vector<Integer> Chain(const TStyleList& styles, Integer index) {
    std::vector<Integer> chain;
    // Among three styles a sound chain has at most two bases. A loop would run on, and is stopped
    // here once the chain is longer than the list, so callers can tell the two apart by comparing
    // the size with Count.
    for (Integer at = styles.Get(index)->BaseStyle; at >= 0 && chain.size() <= std::size_t(styles.Count());
         at = styles.Get(at)->BaseStyle)
        chain.push_back(at);
    return chain;
}

TEST(LoadRepairs, StyleLoopsAreCutAndTogglesTakeTheOppositeOfTheBase) {
    TSaveDoc d;
    TStyleList styles(d.doc.get());
    // A style's index is its place in the order of adding, and base refers to that index. Both
    // formats start out undefined, so a style holds nothing but the two values given here.
    const auto add = [&](Integer base, Integer bold, Integer keep) {
        auto style = std::make_unique<TStyle>(&styles);
        style->CharFormat = UndefinedCharFormat;
        style->ParFormat = UndefinedParFormat;
        style->BaseStyle = base;
        style->CharFormat[csBold] = bold;
        style->ParFormat[psKeepWithNext] = keep;
        styles.Add(std::move(style));
    };
    add(-1, 1, UndefinedAttr);              // 0: bold
    add(2, UndefinedAttr, UndefinedAttr);   // 1 and 2: based on each other
    add(1, UndefinedAttr, UndefinedAttr);
    add(3, UndefinedAttr, UndefinedAttr);   // 3: based on itself
    add(0, ToggleAttr, ToggleAttr);         // 4: toggles under a bold base
    add(4, ToggleAttr, UndefinedAttr);      // 5: toggles under a toggle
    add(-1, ToggleAttr, UndefinedAttr);     // 6: no base: opposite of the running format
    TCharFormat running = DefaultCharFormat;
    // Set explicitly so that the result for style 6 does not hang on what the default format says
    // about bold.
    running[csBold] = 0;
    ResolveStyleInheritance(styles, running, DefaultParFormat);

    for (Integer i = 0; i < styles.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Chain(styles, i).size(), std::size_t(styles.Count())) << "the chain ends";
    }
    EXPECT_EQ(styles.Get(3)->BaseStyle, -1);
    // Toggles are resolved from the base upwards: style 0 is bold, so style 4 becomes 0, and style
    // 5 takes the opposite of that result and becomes 1. Resolving 5 before 4 would compare it
    // with a toggle that has no value yet.
    EXPECT_EQ(styles.Get(4)->CharFormat[csBold], 0);
    // Style 0 leaves this slot undefined, so the toggle is turned against the default paragraph
    // format instead.
    EXPECT_EQ(styles.Get(4)->ParFormat[psKeepWithNext], 1);
    EXPECT_EQ(styles.Get(5)->CharFormat[csBold], 1);
    EXPECT_EQ(styles.Get(6)->CharFormat[csBold], 1);
}

// The first style leads into a loop that does not hold it: the loop is cut
// to no base, not to the first style, which would close it again.
TEST(LoadRepairs, ALoopReachedFromTheFirstStyleIsCutToNoBase) {
    TSaveDoc d;
    TStyleList styles(d.doc.get());
    // Style 0 is based on 1, style 1 on 2 and style 2 on 1 again, so the loop consists of 1 and 2
    // only.
    for (const Integer base : {1, 2, 1}) {
        auto style = std::make_unique<TStyle>(&styles);
        style->CharFormat = UndefinedCharFormat;
        style->ParFormat = UndefinedParFormat;
        style->BaseStyle = base;
        styles.Add(std::move(style));
    }
    ResolveStyleInheritance(styles, DefaultCharFormat, DefaultParFormat);
    for (Integer i = 0; i < styles.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Chain(styles, i).size(), std::size_t(styles.Count())) << "the chain ends";
    }
    EXPECT_EQ(styles.Get(2)->BaseStyle, -1);
    // Style 0 merely leads to the loop and must keep its base; cutting it as well would lose an
    // inheritance that is sound.
    EXPECT_EQ(styles.Get(0)->BaseStyle, 1);
}

// A stylesheet of full formats, as RTF writers give it: each style keeps
// what differs from its base, the first style what differs from the
// model's defaults; a heading has its outline level, languages are
// inherited.
TEST(LoadRepairs, StylesReadWithFullFormatsKeepOnlyTheirDifferences) {
    TSaveDoc d;
    TDoc doc{true};
    ASSERT_TRUE(LoadRtf(doc,
                        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\f0\\fs24\\lang1031\\qj Normal;}"
                        "{\\s1\\sbasedon0\\snext0\\f0\\fs32\\b\\lang1031\\qj\\keepn heading 1;}"
                        "{\\s2\\sbasedon1\\f0\\fs32\\b\\i\\lang1031\\qj\\keepn Quote;}}"
                        "\\pard\\s1\\f0\\fs32\\b\\qj\\keepn Title\\par\\pard\\s0 body\\par}"));
    const TStyleList& styles = *doc.Styles;
    const Integer normal = styles.IndexOfName("Normal"), heading = styles.IndexOfName("heading 1"),
                  quote = styles.IndexOfName("Quote");
    // The indexes are used to fetch styles below, so a name that was not found has to end the test
    // here.
    ASSERT_GE(normal, 0);
    ASSERT_GE(heading, 0);
    ASSERT_GE(quote, 0);
    // Char selects between the character and the paragraph slots. "heading 1" has 32 against 24 in
    // its base and adds bold, so these stay, while the font and the alignment equal those of
    // Normal and become undefined. Quote repeats the heading and adds italic, which is all it
    // keeps.
    const struct {
        Integer Style;
        bool Char;
        int Slot;
        Integer Value;
    } cases[] = {
        {normal, false, psAlignment, 3},
        {normal, true, csSize, UndefinedAttr},  // the model's default size
        {normal, true, csLanguage, UndefinedAttr},
        {heading, true, csSize, 32},
        {heading, true, csBold, 1},
        {heading, true, csFont, UndefinedAttr},
        {heading, false, psAlignment, UndefinedAttr},
        {heading, false, psKeepWithNext, 1},
        {heading, false, psOutlineLevel, 0},
        {quote, true, csItalic, 1},
        {quote, true, csBold, UndefinedAttr},
        {quote, true, csSize, UndefinedAttr},
        {quote, false, psKeepWithNext, UndefinedAttr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(styles.Get(c.Style)->StoredName + " slot " + std::to_string(c.Slot));
        EXPECT_EQ(c.Char ? styles.Get(c.Style)->CharFormat[c.Slot] : styles.Get(c.Style)->ParFormat[c.Slot], c.Value);
    }
    // What the styles give is unchanged.
    TCharFormat effective;
    // The stored size of Quote is undefined by now, so the 32 and the bold can only come through
    // its base. This shows that the reduction changes what is stored and not how text looks.
    styles.Get(quote)->GetEffectiveFormats(&effective, nullptr, 0);
    EXPECT_EQ(effective[csSize], 32);
    EXPECT_EQ(effective[csBold], 1);
    // The outline level has to reach the paragraph that uses the heading, not just the style.
    EXPECT_EQ(doc.Par(0)->Format[psOutlineLevel], 0);
}

// A style's own list stays even where its base has the same one.
TEST(LoadRepairs, TheReductionKeepsAStylesOwnList) {
    TSaveDoc d;
    TStyleList styles(d.doc.get());
    // Two styles with the same formats, the second based on the first. Reduced like the other
    // slots, the list of the second would vanish as equal to its base.
    for (const Integer base : {-1, 0}) {
        auto style = std::make_unique<TStyle>(&styles);
        style->CharFormat = DefaultCharFormat;
        style->ParFormat = DefaultParFormat;
        style->ParFormat[psList] = 7;
        style->ParFormat[psListLevel] = 2;
        style->BaseStyle = base;
        styles.Add(std::move(style));
    }
    ReduceStylesToDifferences(styles);
    for (Integer i = 0; i < styles.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(styles.Get(i)->ParFormat[psList], 7);
        EXPECT_EQ(styles.Get(i)->ParFormat[psListLevel], 2);
        // Each style's paragraph format names the style itself by its index in the list.
        EXPECT_EQ(styles.Get(i)->ParFormat[psStyle], i);
        // The size equals the default in the first style and the base in the second, so it is
        // dropped from both.
        EXPECT_EQ(styles.Get(i)->CharFormat[csSize], UndefinedAttr);
    }
}

TEST(LoadRepairs, BookmarksThatClashWithTheTargetAreRenamedAndFollowed) {
    const std::string forty(40, 'L');
    // Three of the four bookmarks have reserved names. The two fields stand behind them and refer
    // to renamed ones, one through PAGEREF and one through a link inside the document, so both
    // ways of naming a bookmark must follow the change.
    const std::string rtf =
        "{\\rtf1\\ansi {\\*\\bkmkstart Intro}a{\\*\\bkmkend Intro} {\\*\\bkmkstart Intro_zqv3}b{\\*\\bkmkend Intro_zqv3}"
        " {\\*\\bkmkstart " + forty + "}c{\\*\\bkmkend " + forty + "} {\\*\\bkmkstart Free}d{\\*\\bkmkend Free}"
        "{\\field{\\*\\fldinst PAGEREF Intro \\\\h}{\\fldrslt 1}}"
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"Intro_zqv3\"}{\\fldrslt link}}\\par}";
    TWideStringList reserved;
    // WideString is built from a range of char, which widens each character by itself; that is
    // enough for these plain ASCII names.
    for (const char* name : {"Intro", "Intro_zqv3", "Intro_zqv2"}) reserved.Add(WideString(name, name + std::strlen(name)));
    reserved.Add(WideString(forty.begin(), forty.end()));
    TSaveDoc d;
    TDoc doc{true};
    ASSERT_TRUE(LoadRtf(doc, rtf, &reserved));

    std::vector<std::string> names;
    std::vector<std::string> instructions;
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* f = doc.Fields[i];
        const std::string text(f->Instruction.begin(), f->Instruction.end());
        if (f->Kind == fkBookmark) names.push_back(text);
        else if (f->Kind == fkField) instructions.push_back(text);
    }
    // Intro_zqv3 keeps its base and skips the reserved Intro_zqv2 and its
    // own old name; the long name is cut to fit 40 characters.
    const std::string cut = std::string(35, 'L') + "_zqv5";
    // The number runs on from one name to the next: 1 for the first, 4 for the second after 2 and
    // 3 are ruled out, 5 for the third. There, 35 letters and the 5 characters of "_zqv5" make
    // exactly 40. Free clashes with nothing and stays.
    EXPECT_EQ(names, (std::vector<std::string>{"Intro_zqv1", "Intro_zqv4", cut, "Free"}));
    ASSERT_EQ(instructions.size(), 2u);
    // The blank at the end of the searched text makes sure the whole name matches, as "Intro_zqv1"
    // would also be found in a longer number such as "Intro_zqv12".
    EXPECT_NE(instructions[0].find("PAGEREF Intro_zqv1 "), std::string::npos) << instructions[0];
    EXPECT_NE(instructions[1].find("Intro_zqv4"), std::string::npos) << instructions[1];
}

// The program's own bookmarks of a Word document give the caret (kept
// only with the option that keeps caret positions, and brought inside the
// text), the writing target and the collapsed headings; none of them stays
// a bookmark.
TEST(LoadRepairs, TheProgramsOwnBookmarksGiveTheCaretTheWritingTargetAndCollapsedHeadings) {
    // The numbers in a name are split at the underscores: "_CursorPos_1_4" is paragraph 1, offset
    // 4. A writing target needs three of them, so "_WritingTarget_1_500" gives none, whereas
    // "_WritingTarget_a_7_1" has three parts and reads as 0, 7 and 1.
    const struct TCase {
        const char* Caret;
        const char* Target;
        bool KeepCaret;
        TCaretAt Expected;
        TWritingTarget ExpectedTarget;
    } cases[] = {
        {"_CursorPos_1_4", "_WritingTarget_1_500_-20", true, {1, 4}, {1, 500, -20}},
        {"_CursorPos_1_4", "_WritingTarget_2_1200_0", false, {0, 0}, {2, 1200, 0}},
        // Past the text: the last paragraph's last character but its mark.
        {"_CursorPos_9_99", "_WritingTarget_1_500", true, {1, 16}, {}},
        // A malformed number counts 0; a name of other parts is no caret.
        {"_CursorPos_1_x", "_WritingTarget_a_7_1", true, {1, 0}, {0, 7, 1}},
        {"_CursorPos_1_2_3", "_WritingTarget_", true, {0, 0}, {}},
    };
    // The options are global to the process, so the flags are remembered here and written back
    // after the last case.
    const Word saved = Options.LoadSave.Flags;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caret + std::string(" ") + c.Target);
        TSaveDoc d;
        const auto bookmark = [&](const char* name) {
            TField* field = d.Field(fkBookmark);
            field->Instruction = WideString(name, name + std::strlen(name));
            return field;
        };
        TField* collapsed = bookmark("_collapsedh_1");
        TField* caret = bookmark(c.Caret);
        TField* target = bookmark(c.Target);
        // Outline level 0 makes the first paragraph a heading, and the "_collapsedh_1" bookmark
        // around its text must come back as the collapsed state of that paragraph.
        d.NewPar()->Format[psOutlineLevel] = 0;
        d.Open(collapsed).Text("heading").Close(collapsed).End();
        d.NewPar();
        // "second paragraph" has 16 characters, so offset 16 is the last place before the mark.
        // That is where "_CursorPos_9_99" has to end up.
        d.Text("second paragraph").Open(caret).Close(caret).Open(target).Close(target).End();
        Options.LoadSave.Flags = 0;
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(*d.doc);
        ASSERT_FALSE(bytes.empty());
        // The flags are zero during the save and set only now, so KeepCaret influences the loading
        // alone and each case reads a file written under the same options.
        Options.LoadSave.Flags = c.KeepCaret ? kLoadSaveKeepCaret : 0;
        TDoc read{true};
        ASSERT_TRUE(qrv::test::ReadBack(bytes, read));
        EXPECT_EQ(read.Caret.Par, c.Expected.Par);
        EXPECT_EQ(read.Caret.Offset, c.Expected.Offset);
        EXPECT_EQ(read.WritingTarget, c.ExpectedTarget);
        EXPECT_EQ(read.Par(0)->Format[psCollapsed], 1);
        for (Integer i = 0; i < read.Fields.Count(); ++i) {
            const WideString& name = read.Fields[i]->Instruction;
            EXPECT_NE(read.Fields[i]->Kind, fkBookmark) << std::string(name.begin(), name.end());
        }
    }
    Options.LoadSave.Flags = saved;
}

// The file's note reference styles give the document its note mark
// formats, and each note's text starts with the note's own mark (its
// automatic number, or the superscript mark of its own), which follows the
// reference's number and format from then on.
TEST(LoadRepairs, NoteReferenceStylesGiveTheMarkFormatsAndTheNotesTheirOwnMarks) {
    // Both styles are defined in one sheet, so the footnote case is also expected to find the
    // endnote format, and the other way round. The case without styles leaves both formats at
    // their undefined values, apart from the superscript of the footnote mark.
    const std::string styles =
        "{\\stylesheet{\\*\\cs17 \\super\\fs30 footnote reference;}{\\*\\cs18 \\super\\b endnote reference;}}";
    // The offsets count within the note's text: an automatic number is one character, 0 to 1, and
    // in "Say ** here" the two stars stand at 4 to 6.
    const struct TCase {
        const char* Name;
        std::string Rtf;
        Integer Story;
        Integer FootnoteSize;
        Integer EndnoteBold;
        // The characters of the own mark in the note's first paragraph
        // (-1: there is none).
        Integer MarkStart, MarkEnd;
    } cases[] = {
        {"footnote", styles + "a{\\cs17\\chftn}{\\footnote\\pard {\\cs17\\chftn} Note}", stFootnotes, 30, 1, 0, 1},
        {"endnote", styles + "a{\\cs18\\chftn}{\\footnote\\ftnalt\\pard {\\cs18\\chftn} End}", stEndnotes, 30, 1, 0, 1},
        {"mark of its own", styles + "a{\\cs17\\super **}{\\footnote\\pard Say {\\super **} here}", stFootnotes, 30,
         1, 4, 6},
        // Without the styles the note's number is its own mark still.
        {"no styles", "a{\\chftn}{\\footnote\\pard {\\chftn} Note}", stFootnotes, UndefinedAttr, UndefinedAttr, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveDoc d;
        TDoc doc{true};
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.Rtf + "\\par}"));
        EXPECT_EQ(doc.FootnoteRefFormat[csSize], c.FootnoteSize);
        EXPECT_EQ(doc.FootnoteRefFormat[csScript], 1);
        EXPECT_EQ(doc.EndnoteRefFormat[csBold], c.EndnoteBold);
        ASSERT_GT(doc.StoryCounts[c.Story], 0);
        // The ranges of the fields are compared below, so the index is brought up to date first.
        doc.UpdateFieldIndex();
        std::vector<const TField*> own;
        for (Integer i = 0; i < doc.Fields.Count(); ++i)
            if (doc.Fields[i]->Kind == fkNoteOwnMark) own.push_back(doc.Fields[i]);
        if (c.MarkStart < 0) {
            EXPECT_TRUE(own.empty());
            continue;
        }
        ASSERT_EQ(own.size(), 1u);
        // Paragraph numbers count through the whole document, not within a story, hence the
        // comparison with the story's first paragraph.
        EXPECT_EQ(own[0]->Range.Start.Par, doc.GetStoryFirstPar(c.Story));
        EXPECT_EQ(own[0]->Range.Start.Offset, c.MarkStart);
        EXPECT_EQ(own[0]->Range.End.Par, doc.GetStoryFirstPar(c.Story));
        EXPECT_EQ(own[0]->Range.End.Offset, c.MarkEnd);
    }
}

TEST(LoadRepairs, ReadListsAndTablesAreMadeWhole) {
    // A body is RTF without its outer group, and check receives the loaded document. Expectations
    // differ too much between the cases to be listed as plain values.
    struct Case {
        const char* name;
        std::string body;
        std::function<void(const TDoc&)> check;
    };
    const std::vector<Case> cases = {
        {"a bullet of a symbol font moves to the private-use area",
         "{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\*\\listtable{\\list\\listsimple{\\listlevel"
         "\\levelnfc23\\f1{\\leveltext\\'01\\'b7;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
         "\\ls1 item\\par",
         [](const TDoc& doc) {
             // The character code 0xB7 from the list level is moved up by 0xF000, which gives
             // 0xF0B7.
             ASSERT_EQ(doc.Lists.Count(), 1);
             EXPECT_EQ(doc.Lists[0]->Levels[0].LevelText, WideString(1, WideChar(0xF0B7)));
         }},
        {"a linked picture the file holds keeps its picture and loses its field",
         "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.invalid/a.png\" \\\\* MERGEFORMAT}{\\fldrslt "
         "{\\pict\\pngblip\\picwgoal200\\pichgoal200 89504e470d0a1a0a}}}x\\par",
         [](const TDoc& doc) {
             // The file already holds the picture, so the field around it has no further use. The
             // picture must stand at offset 0, where the field's result began.
             EXPECT_EQ(doc.Fields.Count(), 0);
             ASSERT_EQ(doc.Shapes.Count(), 1);
             EXPECT_EQ(doc.Par(0)->Codes.Data()[0], ccShape);
         }},
        {"table paragraphs without a row end become ordinary ones", "\\intbl a\\par b\\par\\pard end\\par",
         [](const TDoc& doc) {
             // The paragraphs claim to be in a table through \intbl, but no \row follows. They
             // must lose the level, as a table paragraph without a row would have no row record to
             // belong to.
             for (Integer i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Format[psTableLevel], 0) << i;
             EXPECT_FALSE(doc.Flag(sfTablesNeedRepair));
         }},
        {"a complete row stays a table", "\\trowd\\cellx1000\\intbl a\\cell\\row\\pard end\\par",
         [](const TDoc& doc) {
             // The row takes two paragraphs: "a" with the cell end at offset 1, then one that
             // starts with the row end. Both carry table level 1.
             EXPECT_EQ(doc.Par(0)->Format[psTableLevel], 1);
             EXPECT_EQ(doc.Par(0)->Codes.Data()[1], ccCellEnd);
             EXPECT_EQ(doc.Par(1)->Format[psTableLevel], 1);
             EXPECT_EQ(doc.Par(1)->Codes.Data()[0], ccRowEnd) << "the row end is a paragraph of its own";
         }},
        {"a row end has the row-end format and no character format before its mark",
         "\\trowd\\cellx1000\\pard\\intbl\\qc\\li400\\fs40\\b a\\cell\\row\\pard end\\par",
         [](const TDoc& doc) {
             const TPar& rowEnd = *doc.Par(1);
             ASSERT_EQ(rowEnd.Codes.Data()[0], ccRowEnd);
             // The expected format is the default with table level 1 only. Centring and indent
             // belong to the cell's paragraph, and comparing slot by slot shows that none of it
             // leaks into the row end.
             TParFormat expected = DefaultParFormat;
             expected[psTableLevel] = 1;
             for (Integer slot = 0; slot < ParFormatSlotCount; ++slot)
                 EXPECT_EQ(rowEnd.Format[slot], expected[slot]) << slot;
             TCharFormat mark;
             doc.GetCharFormatAtPos(1, 0, mark);
             EXPECT_NE(mark[csSize], 40);
             EXPECT_NE(mark[csBold], 1);
             EXPECT_EQ(doc.Par(0)->Format[psAlignment], 1) << "the cell keeps its own";
         }},
        {"rows of continued merges get a height; header rows run from the top",
         "\\trowd\\trhdr\\clvmgf\\cellx1000\\intbl a\\cell\\row\\trowd\\clvmrg\\cellx1000\\intbl\\cell\\row"
         "\\trowd\\cellx1000\\intbl c\\cell\\row\\trowd\\trhdr\\cellx1000\\intbl d\\cell\\row\\pard end\\par",
         [](const TDoc& doc) {
             TDocRange range;
             std::vector<TTableRow*> rows;
             ASSERT_TRUE(doc.GetTableRowList(0, range, rows));
             ASSERT_EQ(rows.size(), 4u);
             for (const TTableRow* row : rows) EXPECT_EQ(row->Record.CellCount, 1) << "a cell closed by \\cell before \\row is the last";
             EXPECT_TRUE(rows[0]->Record.HeaderRow);
             // The second row has no \trhdr of its own. It counts as a header because its only
             // cell continues the merge begun in the first row, and a merged cell cannot be half
             // header and half body.
             EXPECT_TRUE(rows[1]->Record.HeaderRow) << "it continues a merge of the header row";
             // This row's only cell continues a merge and has no text, so nothing in it would give
             // the row a height.
             EXPECT_EQ(rows[1]->Record.Height, 180);
             EXPECT_FALSE(rows[2]->Record.HeaderRow);
             // The file marks this row as a header too, but the third row, a body row, stands
             // between it and the top.
             EXPECT_FALSE(rows[3]->Record.HeaderRow) << "no header row after a body row";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{false};
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "}"));
        c.check(doc);
    }
}


// A network that answers every address with the picture except those
// naming "missing", counting what it was asked; the LoadSave options, the
// network and the status hook come back however the test ends.
struct TFakeWeb {
    // The fetcher keeps its own copy of the picture but counts through this, so the object must
    // stay where it was built while it is installed. Asked is declared before Previous and
    // therefore exists before the fetcher is put in place.
    explicit TFakeWeb(const std::vector<Byte>& picture)
        : SavedFlags(Options.LoadSave.Flags),
          Previous(SetWebFetcher([this, picture](const AnsiString& url, const TWebDownloadLimits&, AnsiString& bytes) {
              ++Asked[url];
              if (url.find("missing") != AnsiString::npos) return false;
              bytes.assign(picture.begin(), picture.end());
              return true;
          })) {}
    ~TFakeWeb() {
        Options.LoadSave.Flags = SavedFlags;
        SetWebFetcher(Previous);
        // The hook is set back to an empty one instead of a remembered value, so a test may
        // install its own without cleaning up.
        LoadStatusHook = TLoadStatusHook();
    }
    // Starts from the saved flags each time and touches only the bit 0x0200, so repeated calls do
    // not build on each other and the other options stay as the test found them.
    void AllowDownloads(bool allow) {
        Options.LoadSave.Flags = allow ? Word(SavedFlags | 0x0200) : Word(SavedFlags & ~0x0200);
    }
    std::map<std::string, int> Asked;
    const Word SavedFlags;
    const TWebFetcher Previous;
};

TEST(LoadRepairs, LinkedPicturesAreFetchedOnceOrKeepTheirField) {
    const std::vector<Byte> png = PngBytes(4, 2, [](int, int) { return 0x0000FFu; });
    const std::string local = qrv::test::WriteSandboxFile("linked picture.png", png);
    TFakeWeb fakeWeb(png);
    std::map<std::string, int>& asked = fakeWeb.Asked;
    // The field's result is the single letter x, which is counted further down to see which fields
    // were left alone.
    const auto field = [](const std::string& address) {
        return "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + address + "\" \\\\d}{\\fldrslt x}}";
    };
    struct Case {
        const char* name;
        bool downloads;
        std::string body;
        Integer shapes;
        std::string fields;
        std::map<std::string, int> asked;
    };
    const std::string web = "https://example.org/p.png";
    // The first case has three fields but only two addresses. Two pictures come from one request,
    // so the second use of an address must be served from the first download, and the failed
    // address is not tried again either.
    const std::vector<Case> cases = {
        {"each web address is fetched once", true, field(web) + " " + field(web) + " " + field("http://example.org/missing.png"),
         2, "INCLUDEPICTURE \"http://example.org/missing.png\" \\d;", {{web, 1}, {"http://example.org/missing.png", 1}}},
        {"without the download option the web is not asked", false, field(web), 0, "INCLUDEPICTURE \"" + web + "\" \\d;", {}},
        {"a local file is read", false, field("file://" + local), 1, "", {}},
        {"a missing local file keeps the field", false, field("/no/such/picture.png"), 0,
         "INCLUDEPICTURE \"/no/such/picture.png\" \\d;", {}},
        {"other schemes are not fetched", true, field("ftp://example.org/p.png"), 0,
         "INCLUDEPICTURE \"ftp://example.org/p.png\" \\d;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        fakeWeb.AllowDownloads(c.downloads);
        TSaveDoc d;
        TDoc doc{false};
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "\\par}"));
        EXPECT_EQ(doc.Shapes.Count(), c.shapes);
        EXPECT_EQ(FieldInstructions(doc), c.fields);
        EXPECT_EQ(asked, c.asked);
        // A picture takes the place of the field's first character.
        const TMemory& codes = doc.Par(0)->Codes;
        Integer pictures = 0, kept = 0;
        for (Integer i = 0; i < codes.Size(); ++i) {
            // A field that got its picture has a shape code where its x was, and a field that was
            // left alone still has the x.
            pictures += codes.Data()[i] == ccShape;
            kept += codes.Data()[i] == 'x';
        }
        EXPECT_EQ(pictures, c.shapes);
        // Each field opens three groups, so a third of the opening braces is the number of fields.
        // In the first case 9 braces make 3 fields, which have to equal 2 pictures and 1 kept
        // letter.
        EXPECT_EQ(pictures + kept, Integer(std::count(c.body.begin(), c.body.end(), '{')) / 3);
    }
}

// A picture the file holds in the field's result is a placeholder when it
// is white outside the middle third of its rows: the linked picture is
// fetched for it.
TEST(LoadRepairs, AStoredPictureIsReplacedOnlyWhenItIsBlank) {
    const std::vector<Byte> fetched = PngBytes(4, 2, [](int, int) { return 0x0000FFu; });
    TFakeWeb web(fetched);
    web.AllowDownloads(true);
    // No switch follows the address in these fields, and the result is a picture of the file's own
    // in place of a letter.
    const auto stored = [](const std::vector<Byte>& picture, const std::string& address) {
        return "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + address + "\"}{\\fldrslt {\\pict\\pngblip\\picwgoal120\\pichgoal120 " +
               Hex(picture) + "}}}";
    };
    // Of six rows the middle third is rows 2 and 3, exactly the dark ones here, so the picture
    // still counts as blank. The next two pictures each have something in an outer row, and a
    // single pixel that is off by one is enough.
    const std::vector<Byte> band = PngBytes(6, 6, [](int, int y) { return y == 2 || y == 3 ? 0x202020u : 0xFFFFFFu; });
    const std::vector<Byte> topRow = PngBytes(6, 6, [](int, int y) { return y == 0 ? 0x202020u : 0xFFFFFFu; });
    const std::vector<Byte> nearWhite = PngBytes(6, 6, [](int x, int y) { return x == 5 && y == 5 ? 0xFFFFFEu : 0xFFFFFFu; });
    struct Case {
        const char* name;
        std::string body;
        std::map<std::string, int> asked;
        std::string fields;
        unsigned topLeft;  // the kept picture's first pixel
    };
    const std::vector<Case> cases = {
        {"a dark middle band alone is blank: the link is fetched", stored(band, "http://example.org/a.png"),
         {{"http://example.org/a.png", 1}}, "", 0x0000FFu},
        {"a dark top row is a picture: only the field goes", stored(topRow, "http://example.org/a.png"), {}, "", 0x202020u},
        {"one byte off white in the bottom row is a picture", stored(nearWhite, "http://example.org/a.png"), {}, "",
         0xFFFFFFu},
        {"a blank picture whose link fails keeps it and the field", stored(band, "http://example.org/missing.png"),
         {{"http://example.org/missing.png", 1}}, "INCLUDEPICTURE \"http://example.org/missing.png\";", 0xFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.Asked.clear();
        TSaveDoc d;
        TDoc doc{false};
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "\\par}"));
        EXPECT_EQ(web.Asked, c.asked);
        EXPECT_EQ(FieldInstructions(doc), c.fields);
        // One shape is expected in each case: the stored picture either stays or gives way to the
        // fetched one, and both together would mean that the old one was left in the document.
        ASSERT_EQ(doc.Shapes.Count(), 1) << "the replaced picture is freed";
        EXPECT_EQ(doc.Par(0)->Codes.Data()[0], ccShape);
        const std::unique_ptr<TBitmap> bitmap = doc.Shapes[0]->Graphic->GetBitmap();
        ASSERT_TRUE(bitmap);
        // The corner pixel tells which picture is there: 0x0000FF is the fetched one, while white
        // or 0x202020 come from the stored ones.
        EXPECT_EQ(qrv::test::PixelAt(*bitmap, 0, 0), c.topLeft);
    }
}

// Pasted web content names its pictures relative to the page it was
// copied from; the download says what it fetches in the status line.
TEST(LoadRepairs, PastedLinksResolveAgainstTheSourcePageAndTellTheirDownload) {
    const std::vector<Byte> png = PngBytes(4, 2, [](int, int) { return 0x0000FFu; });
    TFakeWeb web(png);
    web.AllowDownloads(true);
    std::vector<std::string> status;
    // The three hooks write into one list, so the order of the calls can be compared and not only
    // their number.
    LoadStatusHook.Save = [&] { status.push_back("save"); };
    LoadStatusHook.Show = [&](const AnsiString& text) { status.push_back("show " + text); };
    LoadStatusHook.Restore = [&] { status.push_back("restore"); };
    const std::string rtf = "{\\rtf1\\ansi {\\field{\\*\\fldinst INCLUDEPICTURE \"img/p.png\" \\\\d}{\\fldrslt x}} "
                            "{\\field{\\*\\fldinst INCLUDEPICTURE \"../missing.png\"}{\\fldrslt y}}\\par}";
    TSaveDoc d;
    TDoc scratch{true};
    ASSERT_TRUE(LoadScratchBytes(scratch, rtf, fiRtf, "https://example.org/site/page.html"));
    // "img/p.png" replaces "page.html" and stays under "/site/", while "../missing.png" climbs out
    // of that directory to the root of the host.
    const std::map<std::string, int> asked = {{"https://example.org/site/img/p.png", 1},
                                              {"https://example.org/missing.png", 1}};
    EXPECT_EQ(web.Asked, asked);
    EXPECT_EQ(scratch.Shapes.Count(), 1);
    EXPECT_EQ(FieldInstructions(scratch), "INCLUDEPICTURE \"https://example.org/missing.png\";")
        << "a link that failed names its absolute address";
    // Each download is enclosed by its own save and restore, the failed one included, so a message
    // does not stay in the status line. The address is shown without its scheme.
    const std::vector<std::string> expected = {
        "save", "show Retrieving \"example.org/missing.png\" ...", "restore",
        "save", "show Retrieving \"example.org/site/img/p.png\" ...", "restore"};
    EXPECT_EQ(status, expected) << "last field first";

    TDoc linked{true};
    // The first link is relative and is completed with the page's address. The second names a
    // bookmark with \l and would lead out of the document if it were treated the same way.
    ASSERT_TRUE(LoadScratchBytes(linked,
                                 "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"next.html\"}{\\fldrslt on}} "
                                 "{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt up}}\\par}",
                                 fiRtf, "https://example.org/site/page.html"));
    EXPECT_EQ(FieldInstructions(linked), "HYPERLINK \"https://example.org/site/next.html\";HYPERLINK \\l \"top\";")
        << "a link inside the document keeps its bookmark";

    // The web object and its hooks are still in place, so both records are emptied to show that
    // the next load adds nothing to them.
    status.clear();
    web.Asked.clear();
    TDoc plain{true};
    ASSERT_TRUE(LoadScratchBytes(plain, rtf, fiRtf));
    EXPECT_TRUE(web.Asked.empty()) << "without a source page a relative address names no web picture";
    EXPECT_TRUE(status.empty());
    EXPECT_EQ(plain.Shapes.Count(), 0);
}

TEST(LoadRepairs, FloatingPicturesStandBehindTheTextOnlyWithoutWrapping) {
    const std::string pict = "{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + Hex(PngBytes(4, 2, [](int, int) { return 0u; })) + "}";
    // The cases differ in the \shpwr number alone. Each shape asks to stand behind the text, so
    // whether the property survives depends on the wrapping.
    const auto shape = [&](int wrap) {
        return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright300\\shpbottom150\\shpwr" + std::to_string(wrap) +
               "{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn pib}{\\sv " + pict + "}}}}";
    };
    const struct {
        const char* name;
        int wrap;
        bool behind;
    } cases[] = {{"square", 2, false}, {"top and bottom", 1, false}, {"no wrapping", 3, true}, {"tight", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{false};
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi a" + shape(c.wrap) + "b\\par}"));
        ASSERT_EQ(doc.Shapes.Count(), 1);
        const TShapeProps& props = *doc.Shapes[0]->Props;
        EXPECT_EQ(props.WrapType, c.wrap);
        // Wrap types 1 and 2 keep the text away from the picture, and there the request is
        // dropped; 3 and 4 keep it.
        EXPECT_EQ(props.HasProp(spBehindDocument), c.behind);
        // The first property stays the shape type even after another one has been removed.
        EXPECT_EQ(props.PairId(0), spShapeType);
    }
}

TEST(LoadRepairs, TablesLineUpKeepTheirBorderKindsAndEndTheirStories) {
    struct Case {
        const char* name;
        std::string body;
        std::function<void(TDoc&)> check;
    };
    // Makes a row of two cells with the texts a and b. The argument must hold two \cellx edges,
    // with any borders written before the edge of the cell they belong to.
    const auto row = [](const std::string& cells) { return "\\trowd" + cells + "\\intbl a\\cell b\\cell\\row"; };
    const std::vector<Case> cases = {
        {"edges within three twips of the grid line up",
         row("\\cellx1000\\cellx2000") + row("\\cellx1002\\cellx2000") + row("\\cellx1000\\cellx1998") + "\\pard end\\par",
         [](TDoc& doc) {
             TDocRange range;
             std::vector<TTableRow*> rows;
             ASSERT_TRUE(doc.GetTableRowList(0, range, rows));
             ASSERT_EQ(rows.size(), 3u);
             for (const TTableRow* r : rows) {
                 // The edges at 1002 and 1998 are two twips off those of the other rows and are
                 // moved to 1000 and 2000. Left as they are, such small differences would give the
                 // table extra column edges.
                 EXPECT_EQ(r->Record.Cells[0].Right, 1000);
                 EXPECT_EQ(r->Record.Cells[1].Right, 2000);
             }
         }},
        {"borders keep their kind, widths are bounded and missing ones are none",
         row("\\clbrdrt\\brdrdb\\brdrw15\\clbrdrl\\brdrs\\brdrw2\\clbrdrb\\brdrdot\\brdrw200\\cellx1000\\cellx2000") +
             "\\pard end\\par",
         [](TDoc& doc) {
             TDocRange range;
             std::vector<TTableRow*> rows;
             ASSERT_TRUE(doc.GetTableRowList(0, range, rows));
             const TTableBorder* b = rows[0]->Record.Cells[0].Borders;
             EXPECT_EQ(b[tbTop].Style, 3) << "a double border stays double";
             EXPECT_EQ(b[tbTop].Width, 15);
             // Widths are limited to 10 to 120: the 2 of the left border is raised to 10, the 200
             // of the bottom one is lowered to 120, and the 15 of the top one stays.
             EXPECT_EQ(b[tbLeft].Width, 10);
             EXPECT_EQ(b[tbBottom].Style, 6);
             EXPECT_EQ(b[tbBottom].Width, 120);
             // The file gives no right border for this cell and none at all for the next one, and
             // both must read as style 255, no border.
             EXPECT_EQ(b[tbRight].Style, 255);
             EXPECT_EQ(rows[0]->Record.Cells[1].Borders[tbTop].Style, 255);
         }},
        {"a table at the end of a footnote gets a plain paragraph after it",
         "text{\\footnote\\pard\\plain\\chftn " + row("\\cellx1000\\cellx2000") + "}\\par",
         [](TDoc& doc) {
             // Four paragraphs are two cells, the row end and the plain one added after the table.
             // Without the last, the story would end in a row end, with no place for text behind
             // the table.
             ASSERT_EQ(doc.StoryCounts[stFootnotes], 4);
             const Integer last = doc.GetStoryLastPar(stFootnotes);
             EXPECT_EQ(doc.Par(last - 1)->Codes.Data()[0], ccRowEnd);
             EXPECT_EQ(doc.Par(last)->Format[psTableLevel], 0);
             // The added paragraph holds its mark and nothing else, so the note shows no new text.
             EXPECT_EQ(doc.Par(last)->Codes.Size(), 1);
             EXPECT_EQ(doc.Par(last)->Codes.Data()[0], ccParEnd);
             // The note's text still ends in its story, now after the table.
             doc.UpdateFieldIndex();
             for (Integer i = 0; i < doc.Fields.Count(); ++i)
                 if (doc.Fields[i]->Kind == fkNoteText) {
                     // The field that spans the note's text has to grow with the added paragraph;
                     // ending at the row end it would leave the last paragraph outside the note.
                     EXPECT_EQ(doc.Fields[i]->Range.End.Par, last);
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{false};
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "}"));
        c.check(doc);
    }
}

}  // namespace
