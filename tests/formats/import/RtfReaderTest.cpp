// The RTF reader: what the writer writes reads back to the same bytes, the
// edge cases of the format, damaged and hostile input, and the corpus read
// against another program's text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <dirent.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/HorizontalLine.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using qrv::test::TRecordedPrompts;
using qrv::test::TSaveDoc;

// Opens RTF bytes from a sandbox file into doc.
bool LoadRtf(TDoc& doc, const std::string& rtf, TRecordedPrompts& prompts) {
    // The bytes go to the sandbox unchanged, so raw bytes above 127 in a test's string reach the
    // reader as they stand. The file name is the same for every call, so a second load overwrites
    // the input of the first.
    const std::string path = qrv::test::WriteSandboxFile("read.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    return qrv::test::LoadFile(doc, path, prompts, fiRtf);
}

// The text of one paragraph in UTF-8: bytes in the code page of their
// font's character set, UTF-16 characters, tabs, dashes and spaces.
std::string ParText(const TPar& par) {
    WideString text;
    // The stream hands out one item at a time, a run of plain bytes or a single tag, and Length is
    // the item's size in the content, so adding it steps exactly onto the next item. The font
    // starts at 0 in each call: a paragraph is decoded from its own font tags, without those of
    // the paragraphs before it.
    const TContentStream stream(par.Content);
    TContentItem item;
    Integer font = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            // A character set that maps to no code page, or to 42 for symbol fonts, is decoded as
            // 1252, so that its bytes still give comparable text instead of none.
            int codePage = CharsetToCodePage(static_cast<int>(qrv::FontCharsetOfIndex(font)));
            if (codePage <= 0 || codePage == 42) codePage = 1252;
            // The run is converted as a whole, not byte by byte, so that both bytes of a
            // double-byte character meet: 0x82 0xA0 in a Shift JIS font is the one character
            // U+3042.
            text += AnsiToWideCP(AnsiString(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length)), codePage);
            continue;
        }
        if (item.Code == csFont) font = static_cast<Integer>(item.Value);
        else if (item.Code == tcWideChar) text += static_cast<WideChar>(item.Value);
        else if (item.Code == tcSpecialChar) {
            // Tabs, line breaks and the wider spaces all become one plain blank, and the no-break
            // hyphen a plain hyphen, so that comparisons with other text do not hang on the kind
            // of space. The paragraph end and other marks add nothing; callers that join
            // paragraphs add the line end themselves.
            switch (item.Value) {
                case ccTab:
                case ccLineBreak:
                case ccNoBreakSpace:
                case ccEnSpace:
                case ccEmSpace:
                case ccQuarterEmSpace: text += u' '; break;
                case ccEmDash: text += u'\u2014'; break;
                case ccEnDash: text += u'\u2013'; break;
                case ccNoBreakHyphen: text += u'-'; break;
                default: break;
            }
        }
    }
    return WideToUtf8(text);
}

// Whitespace runs shrink to one blank and vanish at both ends. A blank is only remembered when it
// is met and is written before the next visible character, so a trailing one is never put out: " a
// \n b " gives "a b".
std::string Normalized(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Nothing is remembered while the output is still empty, which is what drops leading
            // whitespace.
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// --- Fixed point ------------------------------------------------------------------------

// A document with every character-format slot, styles, a nine-level list,
// a table with merged cells, fields, bookmarks, notes, headers and
// footers, sections, a picture and text outside code page 1252.
void BuildFullDocument(TSaveDoc& d) {
    // The same text font serves the slot test below, while the second font carries the Russian
    // character set: the plain bytes above 127 near the end of the document mean Cyrillic letters
    // only through it.
    const Integer sans = d.Font("Liberation Sans");
    const Integer cyrillic = d.Font("Liberation Serif", RUSSIAN_CHARSET);
    TStyle* quote = d.AddStyle("Quote");
    quote->CharFormat[csItalic] = 1;
    quote->ParFormat[psLeftIndent] = 720;
    quote->BaseStyle = 0;
    TStyle* heading = d.AddStyle("Remark");
    heading->CharFormat[csBold] = 1;
    heading->ParFormat[psSpaceBefore] = 240;
    heading->ParFormat[psKeepWithNext] = 1;
    heading->BaseStyle = 1;

    // Every character slot, each switched on and back.
    d.NewPar();
    // Each value has to differ from the slot's default. One equal to it would make the switch on
    // and the switch back the same, and the slot would pass without being tested.
    const std::pair<int, Integer> slots[] = {
        {csFont, sans},      {csSize, 36},         {csBold, 1},           {csItalic, 1},     {csStrike, 1},
        {csDoubleStrike, 1}, {csUnderline, 3},     {csUnderlineColor, 0x0000FF}, {csSmallCaps, 1},
        {csAllCaps, 1},      {csShadow, 1},        {csOutline, 1},        {csEmboss, 1},     {csEngrave, 1},
        {csColor, 0x00FF00}, {csHighlight, 0x00FFFF}, {csScript, 1},      {csScale, 150},    {csSpacing, 20},
        {csOffset, 3},       {csKerning, 16},      {csLanguage, 1031},
    };
    for (const auto& [slot, value] : slots) {
        // For each slot this gives "a " in the default format, "b" with the slot set, then the
        // default again. The writer therefore has to express both directions of the change, and a
        // slot that leaks would show in the next pair.
        d.Text("a ").Attr(static_cast<Word>(slot), value).Text("b").Attr(static_cast<Word>(slot), DefaultCharFormat[slot]);
    }
    d.Text(" end").End();

    // Paragraph formats.
    TPar* par = d.NewPar();
    par->Format[psStyle] = 1;
    par->Format[psFirstIndent] = -360;
    par->Format[psLeftIndent] = 1080;
    par->Format[psRightIndent] = 360;
    par->Format[psAlignment] = 3;
    par->Format[psLineSpacing] = 360;
    par->Format[psLineSpacingMode] = 1;
    // This is a marker for automatic spacing and not a distance, so the writer and the reader have
    // to carry it through as such; the edge cases below read the same marker from \sbauto1.
    par->Format[psSpaceAfter] = AutoParSpacing;
    d.Text("A styled, indented, justified paragraph.").End();
    par = d.NewPar();
    par->Format[psStyle] = 2;
    par->Format[psOutlineLevel] = 2;
    d.Text("Heading-like").End();

    // A nine-level list.
    auto list = std::make_unique<TAutoList>();
    for (int level = 0; level < ListLevelCount; ++level) {
        // In a level text, a character whose value is a level index stands for that level's
        // number: level 2 has the two characters 2 and ".". The counted constructor matters for
        // level 0, whose placeholder is a zero character that a C string would end at.
        list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
        list->Levels[level].Start = level + 1;
        list->Levels[level].NumberFormat = level % 3;
        list->Levels[level].ParFormat[psLeftIndent] = 360 * (level + 1);
        list->Levels[level].ParFormat[psFirstIndent] = -360;
    }
    // The plain pointer is taken before std::move empties the unique_ptr, since the loop below
    // still needs the list's handle. The list is entered in Objects as well as in Lists because
    // paragraphs refer to it by handle, which ListOf below resolves through Objects.
    TAutoList* added = list.get();
    d.doc->Objects.Add(added);
    d.doc->Lists.Add(std::move(list));
    for (int level = 0; level < ListLevelCount; ++level) {
        par = d.NewPar();
        par->Format[psList] = static_cast<Integer>(added->Handle());
        par->Format[psListLevel] = level;
        d.Text("Item " + std::to_string(level)).End();
    }

    // A table with a vertically merged column.
    for (int r = 0; r < 2; ++r) {
        // The numbers are the right edges of three cells. The first column is merged downwards:
        // both rows mark the cell as merged, and MergeFirst is set only in row 0, where the merge
        // starts.
        TTableRow* row = d.Row({2000, 4000, 6000});
        row->Record.Cells[0].MergeFirst = r == 0;
        row->Record.Cells[0].Merged = true;
        row->Record.Cells[2].BackColor = 0xC0C0C0;
        row->Record.Cells[2].Borders[tbTop].Style = 3;
        d.NewPar();
        // The covered cell of the second row has no text but still gets its paragraph and its cell
        // end; a row that left it out would shift the cells after it by one column.
        d.Text(r == 0 ? "merged" : "").EndCell();
        d.NewPar();
        d.Text("cell " + std::to_string(r)).EndCell();
        d.NewPar();
        d.Text("last").EndCell();
        // The row mark stands in a paragraph of its own after the last cell, the same layout that
        // the reader is expected to build, so that both documents have the same paragraphs.
        d.NewPar();
        d.EndRow(row);
    }

    // Fields and bookmarks.
    d.NewPar();
    TField* page = d.Field(fkField, ftPAGE);
    page->Instruction = u"PAGE";
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"Here";
    // The page field opens and closes inside the bookmark. The objects have to nest, the last
    // opened closing first, for the written groups and marks to come back in the same order.
    d.Text("Page ").Open(mark).Open(page).Text("1").Close(page).Text(" marked").Close(mark).End();

    // Notes.
    d.NewPar();
    d.Text("Noted");
    d.Note(nkFootnote, "A footnote.");
    d.Text(" twice");
    d.Note(nkEndnote, "An endnote.");
    d.Text(".").End();

    // Headers and footers.
    d.HeaderFooter(hfOddHeader, "Header text");
    d.HeaderFooter(hfOddFooter, "Footer text");

    // A picture.
    d.NewPar();
    d.Text("Picture: ");
    const std::string picture = qrv::test::SandboxFile("dot.png");
    // The pixels alternate between two colours, so the 8 by 6 picture holds real detail that has
    // to come through the writer and the reader.
    const std::vector<Byte> png = qrv::test::PngBytes(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x00FF00u; });
    TSafeFileStream::WriteFile(picture, png.data(), png.size());
    if (TShape* shape = d.doc->CreateShapeFromFile(picture, pkDetect, cfSilent)) {
        shape->Props->SetProp(spShapeType, 75);
        shape->Props->SetProp(spLockAspectRatio, 1);
        // An inline picture is a character of the text: a shape tag carrying the handle in the
        // content, and ccShape in the paragraph's codes. The floating picture below takes no
        // character and hangs on an anchor field instead.
        d.Char(tcShape, shape->Handle(), ccShape);
    }
    d.Text(" done.").End();

    // A floating picture with its placement, wrapping and wrap polygon.
    d.NewPar();
    if (TShape* shape = d.doc->CreateShapeFromFile(picture, pkDetect, cfSilent)) {
        shape->Props->SetFloating(*shape, wtTight);
        shape->Props->WrapType = wtTight;
        shape->Props->WrapSide = wsLeft;
        shape->Props->PositionRect = RECT{100, 200, 1300, 1100};
        // The polygon is a flat run of x, y pairs, here the triangle (0, 0), (21600, 0), (10800,
        // 21600). AppendData is given the size in bytes, which sizeof yields for the whole array.
        const Integer vertices[] = {0, 0, 21600, 0, 10800, 21600};
        shape->Props->Polygon.AppendData(vertices, sizeof vertices);
        // The anchor is a field without content, opened and closed at the same place. It ties the
        // shape to this spot in the text through the shape's handle.
        TField* anchor = d.Field(fkShapeAnchor);
        anchor->AnchoredShape = shape->Handle();
        d.Text("Floating ").Open(anchor).Close(anchor).Text("here.").End();
    }

    // Text outside code page 1252.
    d.NewPar();
    d.Wide(0x4E2D).Wide(0x6587).Text(" and ").Attr(csFont, cyrillic).Text("\xcf\xf0\xe8\xe2\xe5\xf2").End();

    // A second section.
    d.NewPar();
    d.Text("First section ends").EndSection();
    d.NewPar();
    d.Text("Second section").End();
}

// The document is written, read and written again, and the two outputs are compared byte for byte,
// so a property that the reader drops or changes shows up without a check of its own. What the
// writer itself leaves out would be missing from both outputs; the counts at the end therefore
// look at the model that was read.
TEST(RtfReader, WhatTheWriterWritesReadsBackToTheSameBytes) {
    TSaveDoc d;
    BuildFullDocument(d);
    // Its lists numbered, as a read document's are: the writer writes the
    // labels it has.
    d.doc->RenumberLists();
    const std::string first = qrv::test::WriteRtfToMemory(*d.doc);
    ASSERT_FALSE(first.empty());
    TDoc read{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadRtf(read, first, prompts)) << (prompts.Shown.empty() ? "" : prompts.Shown.front());
    // The two time stamps of the read document are cleared so that they cannot make the second
    // output differ from the first.
    read.Props.CreationTime = read.Props.ModificationTime = 0;
    const std::string second = qrv::test::WriteRtfToMemory(read);
    ASSERT_FALSE(second.empty());
    if (first != second) {
        std::size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
        // The excerpt starts 120 bytes before the difference to show its surroundings. The test
        // guards the unsigned subtraction: a difference at byte 50 starts at 0 instead of wrapping
        // round, one at byte 500 starts at 380. As the start never passes the difference, substr
        // stays within both strings.
        const std::size_t from = at > 120 ? at - 120 : 0;
        // With QRV_DUMP_RTF set in the environment, a difference also prints both outputs in full,
        // the content items of each paragraph read and four of the story counts, to tell a reading
        // error from a writing one.
        if (std::getenv("QRV_DUMP_RTF")) {
            std::fprintf(stderr, "%s\n----\n%s\n", first.c_str(), second.c_str());
            for (Integer i = 0; i < read.ParCount(); ++i) {
                const TPar* p = read.Par(i);
                std::string dump;
                const TContentStream stream(p->Content);
                TContentItem item;
                for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
                    dump += item.IsTag ? "<" + std::to_string(item.Code) + ":" + std::to_string(item.Value) + ">"
                                       : std::string(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length));
                std::fprintf(stderr, "par %d: %s\n", int(i), dump.c_str());
            }
            std::fprintf(stderr, "stories %d %d %d %d\n", int(read.StoryCounts[0]), int(read.StoryCounts[1]), int(read.StoryCounts[2]), int(read.StoryCounts[3]));
        }
        FAIL() << "the streams differ at byte " << at << "\nwritten: " << first.substr(from, 300)
               << "\nre-read: " << second.substr(from, 300);
    }
    // Equal bytes do not prove that the notes and headers were stored where they belong, so the
    // stories are counted: one footnote, one endnote, a header and a footer, and the two sections.
    EXPECT_EQ(read.StoryCounts[stFootnotes], 1);
    EXPECT_EQ(read.StoryCounts[stEndnotes], 1);
    EXPECT_EQ(read.StoryCounts[stHeadersFooters], 2);
    EXPECT_EQ(read.Sections.Count(), 2);
}

}  // namespace

namespace {

// --- Edge cases -------------------------------------------------------------------------

// The first paragraph's content items: text as it is, tags as <code:value>.
std::string Items(const TPar& par) {
    // Values are shown as signed numbers, so a lowered run reads <20:-2>. In the expected strings,
    // code 23 is a special character, with value 2 for the paragraph end, 24 is a UTF-16
    // character, 1 the size, 2 bold, 3 italic, 15 the colour and 20 the offset.
    std::string dump;
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
        dump += item.IsTag ? "<" + std::to_string(item.Code) + ":" + std::to_string(static_cast<Integer>(item.Value)) + ">"
                           : std::string(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length));
    return dump;
}

// Each body is wrapped in "{\rtf1\ansi ...}" and read into a fresh document. The first paragraph's
// items are then compared with the expected dump, a check function looks at the model, or both. An
// empty items string skips the dump, for cases where paragraph properties matter and not the
// content.
TEST(RtfReader, EdgeCasesOfTheFormat) {
    struct Case {
        const char* name;
        std::string body;
        std::string items;  // of the first paragraph, empty: not checked
        std::function<void(const TDoc&)> check;
    };
    // Returns the whole paragraph format of paragraph 0 by value. The checks that use it capture
    // it by reference, which holds because the cases run inside this same function.
    const auto first = [](const TDoc& doc) { return doc.Par(0)->Format; };
    const std::vector<Case> cases = {
        {"escaped braces and backslash", "\\'7b\\'5cx\\par", "{\\x<23:2>", nullptr},
        {"an escaped carriage return stores nothing", "a\\'0db\\par", "ab<23:2>", nullptr},
        {"the em dash and its fallback", "\\u8212\\'97x\\par", "<23:13>x<23:2>", nullptr},
        {"two fallback bytes", "\\uc2\\u8364\\'80\\'80x\\par", "\x80x<23:2>", nullptr},
        {"a negative character number", "\\u-3913?\\par", "<24:61623><23:2>", nullptr},
        // Under \\mac the file's bytes are Mac Roman; \\uN is not.
        {"a character number in a Mac file", "\\mac \\u233\\'8e\\'8e\\par", "\xE9\xE9<23:2>", nullptr},
        {"an ignorable unknown destination", "a{\\*\\nosuchword {\\b text}}b\\par", "ab<23:2>", nullptr},
        {"an unknown word in a group keeps the text", "{\\nosuchword text}\\par", "text<23:2>", nullptr},
        {"upper-case words", "a\\PAR b\\par", "a<23:2>", nullptr},
        {"sizes out of range", "\\fs1 a\\fs2001 b\\fs2000 c\\par", "ab<1:2000>c<23:2>", nullptr},
        {"raised and lowered", "\\up5 a\\dn5 b\\dn-5 c\\par", "<20:2>a<20:-2>b<20:2>c<23:2>", nullptr},
        {"zero line spacing", "\\sl0 a\\par", "",
         [&](const TDoc& doc) {
             // A line spacing of zero counts as none given: it becomes single spacing, 240
             // twentieths of a point, in mode 0.
             EXPECT_EQ(first(doc)[psLineSpacing], 240);
             EXPECT_EQ(first(doc)[psLineSpacingMode], 0);
         }},
        {"exact spacing stays exact under slmult", "\\sl-300\\slmult1 a\\par", "",
         [&](const TDoc& doc) {
             // The minus sign marks an exact height, so the \slmult1 after it must not turn the
             // value into a multiple, as it does for the positive \sl360 in the next case.
             EXPECT_EQ(first(doc)[psLineSpacing], -300);
             EXPECT_EQ(first(doc)[psLineSpacingMode], 0);
         }},
        {"multiple spacing", "\\sl360\\slmult1 a\\par", "",
         [&](const TDoc& doc) { EXPECT_EQ(first(doc)[psLineSpacingMode], 1); }},
        {"automatic space before and back", "\\sbauto1 a\\par\\sbauto0 b\\par\\sb120\\sbauto0 c\\par", "",
         [&](const TDoc& doc) {
             // \par without \pard carries the paragraph properties on, so the second paragraph
             // starts out automatic and \sbauto0 brings it back to 0. The third sets 120 twips
             // first; there \sbauto0 finds no automatic spacing to end and has to leave the 120
             // alone.
             EXPECT_EQ(doc.Par(0)->Format[psSpaceBefore], AutoParSpacing);
             EXPECT_EQ(doc.Par(1)->Format[psSpaceBefore], 0);
             EXPECT_EQ(doc.Par(2)->Format[psSpaceBefore], 120);
         }},
        {"outline level out of range", "\\outlinelevel12 a\\par", "",
         [&](const TDoc& doc) { EXPECT_EQ(first(doc)[psOutlineLevel], 9); }},
        {"a colour beyond the table", "{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf99 b\\cf-1 c\\par",
         "<15:255>a<15:" + std::to_string(AutoColor) + ">bc<23:2>", nullptr},
        {"a raw en dash", "a\x96" "b\\par", "a<23:14>b<23:2>", nullptr},
        {"raw bytes and backslash-CR ends of older files", "caf\xe9\\\rnext\\\nlast\\\r", "caf\xe9<23:2>",
         [](const TDoc& doc) {
             // A backslash before a carriage return or a line feed ends the paragraph just as \par
             // does, so the body has three paragraphs. The count is asserted first because the
             // next lines read paragraphs 1 and 2.
             ASSERT_GE(doc.StoryCounts[stMain], 3);
             EXPECT_EQ(Items(*doc.Par(1)), "next<23:2>");
             EXPECT_EQ(Items(*doc.Par(2)), "last<23:2>");
         }},
        {"formats undone at the brace", "a{\\b b\\par c}d\\par", "a<2:1>b<23:2>", nullptr},
        {"a deleted run", "a{\\deleted b}c\\par", "ac<23:2>", nullptr},
        {"bin data skipped", "a\\bin3 {}\\b\\par", "ab<23:2>", nullptr},
        {"an empty paragraph's mark keeps its format", "\\fs20\\b\\par", "<1:20><2:1><23:2>", nullptr},
        {"a mark takes a change after the text", "a\\i\\par", "a<3:1><23:2>", nullptr},
        {"the hyperlink style underlines a link but not a table of contents' entry",
         "{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\ul\\cf2 Hyperlink;}}"
         "{\\field{\\*\\fldinst TOC \\\\h}{\\fldrslt {\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc1\"}"
         "{\\fldrslt {\\cs15\\ul\\cf2 Entry}}}}}\\par"
         "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt {\\cs15\\ul\\cf2 Link}}}\\par",
         "",
         [](const TDoc& doc) {
             ASSERT_GE(doc.StoryCounts[stMain], 2);
             // Both texts are asserted before the formats are read, so that a format found at
             // position 1 surely belongs to the entry and to the link. The two runs carry
             // identical words; only the enclosing TOC field makes the underline of the first go
             // away.
             ASSERT_EQ(ParText(*doc.Par(0)), "Entry");
             ASSERT_EQ(ParText(*doc.Par(1)), "Link");
             TCharFormat f;
             doc.GetCharFormatAtPos(0, 1, f);
             EXPECT_EQ(f[csUnderline], 0) << "in the table of contents";
             doc.GetCharFormatAtPos(1, 1, f);
             EXPECT_EQ(f[csUnderline], 1) << "outside it";
         }},
        {"a font without a name keeps its character set",
         "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 ;}}\\f1\\'c6\\'ff\\par", "",
         [](const TDoc& doc) { EXPECT_EQ(ParText(*doc.Par(0)), "\u0416\u044F"); }},
    };
    // A new document and a new prompt record for each case keep styles, colours and messages of
    // one body out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "}", prompts));
        if (!c.items.empty()) {
            EXPECT_EQ(Items(*doc.Par(0)), c.items);
        }
        if (c.check) c.check(doc);
    }
}

// A paragraph's shading (\cbpat) lies behind its characters: the model
// holds it as their highlight, so that the white text of a coloured title
// stays readable; a character's own highlight is kept, and \pard ends it.
TEST(RtfReader, ParagraphShadingIsTheHighlightOfItsCharacters) {
    // The lone semicolon at the start is entry 0, the automatic colour, so the three colours that
    // follow have the numbers 1 to 3.
    const std::string colors = "{\\colortbl;\\red184\\green0\\blue71;\\red255\\green255\\blue255;\\red0\\green255\\blue0;}";
    struct TCase {
        const char* Name;
        std::string Body;
        // Its length also decides how many paragraphs are looked at: the third case checks one
        // paragraph only.
        std::vector<Integer> Highlights;  // of the first character of each paragraph
    };
    // Colours are stored with red in the lowest byte: red 184 is 0xB8, green is 0 and blue 71 is
    // 0x47, which together give 0x4700B8.
    const Integer red = 0x4700B8;
    // In the first case \pard ends the shading, so the second paragraph falls back to the
    // automatic colour. In the second case \par alone keeps the paragraph properties, so "Next" is
    // shaded as well. In the third the group's own \highlight3 wins over \cbpat1.
    const std::vector<TCase> cases = {
        {"a shaded title, then body text", "\\pard\\cbpat1\\cf2 Title\\par\\pard\\cf0 Body\\par", {red, AutoColor}},
        {"the office suite's form: text in a group", "\\pard\\plain\\cbpat1\\cf2{\\loch Title}\\par Next\\par", {red, red}},
        {"a character's own highlight", "\\pard\\cbpat1{\\highlight3 Own} rest\\par", {0x00FF00}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + colors + c.Body + "}", prompts));
        for (std::size_t p = 0; p < c.Highlights.size(); ++p) {
            TCharFormat format{};
            doc.GetCharFormatAtPos(Integer(p), 0, format);
            EXPECT_EQ(format[csHighlight], c.Highlights[p]) << "paragraph " << p;
        }
    }
}

// A document AbiWord wrote from an ODT of one underlined word (each run in a
// group of its own, the underline ending with its group) reads back with
// that one word underlined.
TEST(RtfReader, AbiWordRunsInGroupsUnderlineOneWord) {
    std::ifstream file(qrv::test::SourcePath("tests/formats/import/documents/abiword-underlined-word.rtf"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. A file that cannot be opened gives an empty string, which the next
    // line reports.
    const std::string rtf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(rtf.empty());
    TSaveDoc d;
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadRtf(doc, rtf, prompts));
    ASSERT_GE(doc.StoryCounts[stMain], 2);
    // Every underlined character of the main text is collected in order, so the final comparison
    // fails both when a letter of the word loses its underline and when the underline runs on into
    // a neighbouring run.
    std::string underlined;
    for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) {
        const WideString text = doc.GetTextW(TTextPart{p, 0, doc.Par(p)->Codes.Size()}, 0);
        for (Integer i = 0; i < Integer(text.size()); ++i) {
            // The index into the text serves as the position in the paragraph too, which holds
            // here because the text has one UTF-16 unit for each position.
            TCharFormat format{};
            doc.GetCharFormatAtPos(p, i, format);
            if (format[csUnderline] != 0) underlined += char(text[std::size_t(i)]);
        }
    }
    EXPECT_EQ(underlined, "underlined");
}

// Text before any \f runs in the default font, with its character set:
// the font \deff names, else the table's first entry. Groups inside an
// entry (\panose, \falt) leave the entry whole.
TEST(RtfReader, TextBeforeAnyFontWordRunsInTheDefaultFont) {
    // The expected text proves the character set and the font index proves the name. The byte 0xC6
    // is U+0416 in code page 1251 but U+00C6 in 1252, so a default font bound without its
    // character set would show up as the wrong letter.
    const struct {
        const char* name;
        const char* rtf;
        const char* font;
        Integer charset;
        const char* text;
    } cases[] = {
        {"the first entry without deff", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\pard \\'b9\\'e6\\par}", "Arial",
         EASTEUROPE_CHARSET, "\u0105\u0107"},
        {"the first entry read, not the lowest number",
         "{\\rtf1\\ansi{\\fonttbl{\\f3\\fcharset204 Arial;}{\\f1 Courier New;}}\\'c6\\'ff\\par}", "Arial", RUSSIAN_CHARSET,
         "\u0416\u044f"},
        {"the entry deff names", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Courier New;}{\\f1\\fcharset161 Arial;}}\\'e1\\par}",
         "Arial", GREEK_CHARSET, "\u03b1"},
        {"deff naming no entry", "{\\rtf1\\ansi\\deff7{\\fonttbl{\\f0\\fcharset204 Arial;}}\\'c6\\par}", "Arial",
         RUSSIAN_CHARSET, "\u0416"},
        {"entries holding panose and alternative-name groups",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0{\\*\\panose 02020603050405020304}Courier New;}"
         "{\\f1\\fcharset204{\\*\\panose 020b0604020202020204}Arial{\\*\\falt Helvetica};}}\\'c6\\par}",
         "Arial", RUSSIAN_CHARSET, "\u0416"},
        {"plain returns to it", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1 Courier New;}}\\f1 a\\plain\\'c6\\par}",
         "Arial", RUSSIAN_CHARSET, "a\u0416"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc, c.rtf, prompts));
        EXPECT_EQ(ParText(*doc.Par(0)), c.text);
        const TContentStream stream(doc.Par(0)->Content);
        TContentItem item;
        // The start value of -1 matches no font, so a paragraph without a font tag fails: text in
        // the default font has to carry that font explicitly. The last tag counts, which for the
        // \plain case is the one after \f1 has been undone.
        Integer font = -1;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
            if (item.IsTag && item.Code == csFont) font = static_cast<Integer>(item.Value);
        // The expected index comes from asking for the same name and character set again, so the
        // comparison relies on d and the read document using the same font table.
        EXPECT_EQ(font, d.Font(c.font, c.charset));
    }
}

// Greek or Cyrillic typed after a character that no font has (CJK and an
// emoji with the test fonts) goes on in a named font of its own character
// set, so that saving and reading gives it back.
TEST(RtfReader, TextTypedAfterACharacterNoFontHasReadsBackInItsCodePage) {
    // The second string starts with an emoji, a surrogate pair, so it is three UTF-16 units long
    // where the first has two. This also checks that the letter is found after a character made of
    // two units.
    for (const std::u16string typed : {u"\u4E2D\u0416", u"\U0001F600\u03A9"}) {
        SCOPED_TRACE(WideToUtf8(typed));
        TSaveDoc d;
        d.NewPar();
        d.End();
        const TDocPosition at{0, 0, 0, 0};
        // The typing format is brought up to date for the position before the text goes in, as it
        // would be when a user types there.
        d.doc->UpdateTypingFormat(at, true);
        TMemory text;
        text.AppendWideString(typed);
        d.doc->InsertPlainText(text, at, TDoc::iptWideText);
        TCharFormat after;
        // The last unit is the Greek or Cyrillic letter, at position 1 in the first string and 2
        // in the second. Its font must have a name, since a nameless one could not be matched
        // again by a reader of the saved file.
        d.doc->GetCharFormatAtPos(0, static_cast<Integer>(typed.size()) - 1, after);
        EXPECT_FALSE(d.fonts.Entry(after[csFont]).GetName(d.fonts.Families()).empty());
        TDoc read{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(read, qrv::test::WriteRtfToMemory(*d.doc), prompts));
        EXPECT_EQ(ParText(*read.Par(0)), WideToUtf8(typed));
    }
}

// --- What other writers write ----------------------------------------------------------

std::string HexOf(const std::vector<Byte>& bytes) {
    // Two lower-case digits for each byte, the high half first, as \pict expects its data: 0x4F
    // becomes "4f". No line breaks are put in, so the result can be placed inside a group as it
    // is.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const Byte b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

Integer CountFields(const TDoc& doc, Byte kind) {
    Integer n = 0;
    for (Integer i = 0; i < doc.Fields.Count(); ++i) n += doc.Fields[i]->Kind == kind ? 1 : 0;
    return n;
}

const TAutoList* ListOf(const TDoc& doc, Integer par) {
    // The paragraph's psList holds the handle of its list. A paragraph without a list gives a null
    // pointer, and two paragraphs of one list give the same pointer, so the tests below compare
    // pointers to tell shared lists from separate ones.
    return doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(doc.Par(par)->Format[psList]));
}

// Floating shapes, old paragraph numbering, list pictures, level
// overrides, character styles and nested tables as other programs write
// them.
TEST(RtfReader, ShapesListsAndStylesOfOtherWriters) {
    // The cases below are put together from these few pieces, so that the same picture, frame and
    // list tables are met in different surroundings. The picture is 2 by 2 pixels but asks for a
    // size of 300 by 300 twips.
    const std::string png = HexOf(qrv::test::PngBytes(2, 2, [](int, int) { return 0x0000FFu; }));
    const std::string pict = "{\\pict\\pngblip\\picw2\\pich2\\picwgoal300\\pichgoal300 " + png + "}";
    // The frame's edges, 100, 200, 400 and 500, come back as the position rectangle and \shpz7 as
    // the order. \shpwr3 is expected as no wrapping and \shpwrk1 as the left side; shape type 75
    // with a pib property makes it a picture frame.
    const std::string frame = "{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright400\\shpbottom500\\shpwr3\\shpwrk1"
                              "\\shpz7{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv " + pict + "}}}}";
    // List 10 is a decimal list and list 20 a bullet list whose level points to list picture 0. In
    // \leveltext the first byte is the length and a byte below 9 is a placeholder for a level's
    // number, so \'02\'00. means two characters: the number of level 0 and a dot.
    const std::string lists =
        "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}"
        "\\listid10}{\\list\\listsimple{\\listlevel\\levelnfc23\\levelpicture0{\\leveltext\\'01\\'b7;}}\\listid20}}";
    // \ls1 and \ls2 both point to list 10 unchanged. \ls3 overrides just the start, with 5; \ls4
    // replaces the whole level by lower-case letters from 2 with ")"; \ls5 points to the bullet
    // list 20.
    const std::string overrides =
        "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}{\\listoverride\\listid10\\ls2}"
        "{\\listoverride\\listid10\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}"
        "{\\listoverride\\listid10\\listoverridecount1{\\lfolevel\\listoverridestartat{\\listlevel\\levelnfc4"
        "\\levelstartat2{\\leveltext\\'02\\'00);}}}\\ls4}{\\listoverride\\listid20\\ls5}}";
    struct Case {
        const char* name;
        std::string body;
        std::function<void(const TDoc&)> check;
    };
    // The picture is written with neither pixel nor goal sizes around it, so its own header is the
    // only source of a size. At 15 twips a pixel, 12 by 7 pixels make 180 by 105 twips.
    const std::string bigPng = HexOf(qrv::test::PngBytes(12, 7, [](int, int) { return 0x00FF00u; }));
    const std::vector<Case> cases = {
        {"a picture stored without any size takes its pixels' size", "{\\pict\\pngblip " + bigPng + "}\\par",
         [](const TDoc& doc) {
             ASSERT_EQ(doc.Shapes.Count(), 1);
             EXPECT_EQ(doc.Shapes[0]->Props->Width, 12 * 15);
             EXPECT_EQ(doc.Shapes[0]->Props->Height, 7 * 15);
         }},
        {"a picture frame outside a field floats", "a" + frame + "b\\par",
         [](const TDoc& doc) {
             ASSERT_EQ(doc.Shapes.Count(), 1);
             const TShape& shape = *doc.Shapes[0];
             EXPECT_EQ(shape.Props->WrapType, wtNone);
             EXPECT_EQ(shape.Props->WrapSide, wsLeft);
             EXPECT_EQ(shape.Props->ZOrder, 7);
             EXPECT_TRUE(shape.Props->PositionRect == (RECT{100, 200, 400, 500}));
             EXPECT_EQ(CountFields(doc, fkShapeAnchor), 1);
             EXPECT_EQ(doc.Par(0)->Codes.Size(), 3) << "a, b and the paragraph end: the anchor is no character";
         }},
        {"a floating shape without wrap words wraps around its square",
         "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + pict + "}}}}\\par",
         [](const TDoc& doc) {
             ASSERT_EQ(doc.Shapes.Count(), 1);
             EXPECT_EQ(doc.Shapes[0]->Props->WrapType, wtSquare);
         }},
        {"the same frame in a SHAPE field's result stands inline",
         "{\\field{\\*\\fldinst SHAPE}{\\fldrslt " + frame + "}}\\par",
         [](const TDoc& doc) {
             ASSERT_EQ(doc.Shapes.Count(), 1);
             EXPECT_EQ(doc.Shapes[0]->Props->WrapType, wtInline);
             EXPECT_EQ(CountFields(doc, fkShapeAnchor), 0);
             // Inline, the shape is the first character of the paragraph and needs no anchor
             // field, though the frame's words are the same as in the floating case: the field
             // around it decides.
             EXPECT_EQ(doc.Par(0)->Codes.Data()[0], ccShape);
         }},
        {"in a footnote the frame stands inline", "a{\\footnote " + frame + "}\\par",
         [](const TDoc& doc) {
             ASSERT_EQ(doc.Shapes.Count(), 1);
             EXPECT_EQ(doc.Shapes[0]->Props->WrapType, wtInline);
             EXPECT_EQ(CountFields(doc, fkShapeAnchor), 0);
         }},
        {"a rectangle leaves nothing",
         "a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn pib}{\\sv " + pict + "}}}}b\\par",
         [](const TDoc& doc) {
             // The shape has picture data but its type is 1, a rectangle, and so it is dropped
             // together with its anchor; the letters around it stay.
             EXPECT_EQ(doc.Shapes.Count(), 0);
             EXPECT_EQ(CountFields(doc, fkShapeAnchor), 0);
         }},
        {"old numbering: one run is one list, a plain paragraph starts another",
         "\\pard\\fi-360\\li720{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
         "\\pard\\fi-360\\li720{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par"
         "\\pard plain\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxtb (}{\\pntxta )}}three\\par",
         [](const TDoc& doc) {
             // The first two paragraphs repeat the same \pn group and share one list. The
             // paragraph without numbering ends that run, so the fourth starts a second list; the
             // total of two makes sure that no spare list is left behind by the repeated group.
             const TAutoList* first = ListOf(doc, 0);
             ASSERT_NE(first, nullptr);
             EXPECT_EQ(ListOf(doc, 1), first);
             EXPECT_EQ(ListOf(doc, 2), nullptr);
             const TAutoList* second = ListOf(doc, 3);
             ASSERT_NE(second, nullptr);
             EXPECT_NE(second, first);
             EXPECT_EQ(doc.Lists.Count(), 2);
             // The text before and after the number is put around the placeholder 0: \pntxta alone
             // gives the number and a dot, \pntxtb and \pntxta together give "(", the number and
             // ")". The paragraph's own \li720 becomes the indent of the level.
             EXPECT_EQ(first->Levels[0].LevelText, (WideString{0, u'.'}));
             EXPECT_EQ(first->Levels[0].ParFormat[psLeftIndent], 720);
             EXPECT_EQ(second->Levels[0].NumberFormat, lnfLowerLetter);
             EXPECT_EQ(second->Levels[0].LevelText, (WideString{u'(', 0, u')'}));
         }},
        {"old numbering: a bullet keeps its character, a group without texts makes no list",
         "{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}bullet\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}none\\par",
         [](const TDoc& doc) {
             const TAutoList* list = ListOf(doc, 0);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->Levels[0].NumberFormat, lnfFirstBullet);
             EXPECT_EQ(list->Levels[0].LevelText, WideString(1, WideChar(0xB7)));
             // The second \pn group names a number format but no text before or after it, and that
             // is not enough to make a list.
             EXPECT_EQ(ListOf(doc, 1), nullptr);
         }},
        {"a bullet level whose text asks for a number shows the plain bullet",
         "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23"
         "{\\*\\levelmarker \\{disc\\}}{\\leveltext\\leveltemplateid0\\'02\\'05.;}{\\levelnumbers\\'01;}}"
         "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
         "\\pard\\ls1\\ilvl0 item\\par",
         [](const TDoc& doc) {
             const TAutoList* list = ListOf(doc, 0);
             ASSERT_NE(list, nullptr);
             // The level is a bullet, yet its text holds a placeholder for another level's number,
             // which a bullet cannot show. The reader puts U+2022 in its place.
             EXPECT_EQ(list->Levels[0].LevelText, u"\u2022");
         }},
        {"old numbering in a style names its list",
         "{\\stylesheet{\\s0 Normal;}{\\s1\\li720{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}} Bulleted;}}\\s1 a\\par",
         [](const TDoc& doc) {
             ASSERT_EQ(doc.Lists.Count(), 1);
             // Here the numbering belongs to the style, so the list's handle must stand in the
             // paragraph format of style 1, where each paragraph of that style picks it up.
             EXPECT_EQ(doc.Styles->Get(1)->ParFormat[psList], static_cast<Integer>(doc.Lists[0]->Handle()));
         }},
        {"old numbering beside a list table makes no list of its own",
         lists + overrides + "\\ls1{\\*\\pn\\pnlvlbody\\ls1\\pndec{\\pntxta .}} a\\par",
         [](const TDoc& doc) {
             // Four lists are two templates plus the separate ones that \ls3 and \ls4 need; the
             // aliases add none. A fifth would mean that the \pn group, which is there for older
             // readers, had been turned into a list too.
             EXPECT_EQ(doc.Lists.Count(), 4);
             const TAutoList* list = ListOf(doc, 0);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->ListId, 10);
         }},
        {"overrides: aliases share a list, start overrides and level overrides make their own",
         lists + overrides + "\\ls1 a\\par\\ls2 b\\par\\ls3 c\\par\\ls4 d\\par",
         [](const TDoc& doc) {
             const TAutoList* shared = ListOf(doc, 0);
             ASSERT_NE(shared, nullptr);
             EXPECT_EQ(ListOf(doc, 1), shared);
             const TAutoList* five = ListOf(doc, 2);
             const TAutoList* letters = ListOf(doc, 3);
             ASSERT_NE(five, nullptr);
             ASSERT_NE(letters, nullptr);
             EXPECT_NE(five, shared);
             // The shared list must still start at 1: an override has to work on a copy of the
             // template, or every paragraph of \ls1 and \ls2 would be renumbered with it.
             EXPECT_EQ(shared->Levels[0].Start, 1);
             EXPECT_EQ(five->Levels[0].Start, 5);
             EXPECT_EQ(five->Levels[0].LevelText, (WideString{0, u'.'})) << "the template's text stays";
             EXPECT_EQ(letters->Levels[0].NumberFormat, lnfLowerLetter);
             EXPECT_EQ(letters->Levels[0].Start, 2);
             EXPECT_EQ(letters->Levels[0].LevelText, (WideString{0, u')'}));
         }},
        {"list pictures before the list table become picture bullets",
         "{\\*\\listpicture" + pict + "}" + lists + overrides + "\\ls5 pictured\\par",
         [](const TDoc& doc) {
             const TAutoList* list = ListOf(doc, 0);
             ASSERT_NE(list, nullptr);
             ASSERT_NE(list->Levels[0].PictureBullet, nullptr);
             // The width is the \picwgoal300 of the list picture. The paragraph holds nine codes,
             // the eight letters of "pictured" and its end, which shows that the picture went to
             // the level and not into the text.
             EXPECT_EQ(list->Levels[0].PictureBullet->Props->Width, 300);
             EXPECT_EQ(doc.Par(0)->Codes.Size(), 9) << "the picture is not in the text";
         }},
        {"a horizontal rule needs no picture data and takes the fixed properties of a line",
         "a{\\pict{\\*\\picprop{\\sp{\\sn fHorizRule}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 255}}}}b\\par",
         [](const TDoc& doc) {
             // The \pict group has no data at all, only the property that makes it a rule. The
             // shape type, filling, missing outline and height are set by the reader, while the
             // fill colour 255 is the file's own.
             ASSERT_EQ(doc.Shapes.Count(), 1);
             const TShape& rule = *doc.Shapes[0];
             EXPECT_TRUE(rule.IsHorizontalRule());
             EXPECT_EQ(rule.Props->GetProp(spShapeType), RectangleShapeType);
             EXPECT_EQ(rule.Props->GetProp(spFilled), 1);
             EXPECT_EQ(rule.Props->GetProp(spLine), 0);
             EXPECT_EQ(rule.Props->GetProp(spHeightHR), HorizontalLineFallbackHeight);
             EXPECT_EQ(rule.Props->GetProp(spFillColor), 255);
         }},
        {"list pictures after the list table are bound too",
         lists + overrides + "{\\*\\listpicture" + pict + "}\\ls5 pictured\\par",
         [](const TDoc& doc) {
             const TAutoList* list = ListOf(doc, 0);
             // The list table comes first here and names a picture that has not been read yet, so
             // the level can be bound to it only once the list pictures are known.
             ASSERT_NE(list, nullptr);
             EXPECT_NE(list->Levels[0].PictureBullet, nullptr);
         }},
        {"a character style sets what it defines",
         "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\additive\\b\\cf1 Strong;}}"
         "a{\\cs10 b}c\\par",
         [](const TDoc& doc) {
             // The run names the style alone, without repeating \b and \cf1, so both must come
             // from the stylesheet. After the brace each is switched back by a tag of its own, to
             // the automatic colour and to not bold.
             EXPECT_EQ(Items(*doc.Par(0)), "a<2:1><15:255>b<15:" + std::to_string(AutoColor) + "><2:0>c<23:2>");
         }},
        {"nested tables are flattened with their text kept",
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\cell"
         "\\pard\\intbl\\itap2 inner1\\nestcell inner2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
         "{\\nonesttables\\par}after\\cell\\row\\pard end\\par",
         [](const TDoc& doc) {
             // In this dump ^4 is a cell end and ^5 a row end. The nested cells become ordinary
             // paragraphs of the outer cell, the nested row mark leaves nothing, and the \par
             // inside \nonesttables is skipped, as it would otherwise add an empty paragraph
             // before "after".
             EXPECT_EQ(qrv::test::MainText(doc), "outer^4inner1\ninner2\nafter^4^5end\n");
             for (Integer i = 0; i < doc.ParCount(); ++i) EXPECT_LE(doc.Par(i)->Format[psTableLevel], 1) << i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "}", prompts));
        c.check(doc);
    }
}

// A row is its cells' paragraphs, each closed by a cell mark, then a
// paragraph holding only the row mark: the form layout, the other readers
// and table editing share, whatever form the file's writer chose.
TEST(RtfReader, EveryRowEndsInAParagraphOfItsOwn) {
    struct Case {
        const char* name;
        std::string body;
        std::string text;  // of all stories
        Integer cells;     // of the first row
    };
    // Two cells ending at 1000 and 2000 twips. Cases that need another number of cells write their
    // own definition.
    const std::string row = "\\trowd\\cellx1000\\cellx2000\\intbl ";
    // Two cases need care. A row mark without any cell still gives one empty cell, "^4^5", as a
    // row cannot be without cells. Three cell marks under a definition of one cell give a row of
    // three cells, so no text is lost. In the header case the body's text comes first because the
    // header's story follows the main text.
    const std::vector<Case> cases = {
        {"every cell closed by its mark", row + "a\\cell b\\cell\\row\\pard end\\par", "a^4b^4^5end\n", 2},
        {"the last cell closed by the row mark", row + "a\\cell b\\row\\pard end\\par", "a^4b^4^5end\n", 2},
        {"a paragraph mark inside a cell", row + "a\\par b\\cell c\\cell\\row\\pard end\\par", "a\nb^4c^4^5end\n", 2},
        {"the row mark after the paragraph properties are reset", row + "a\\cell b\\cell\\pard\\row end\\par",
         "a^4b^4^5end\n", 2},
        {"a row mark without any cell", "\\trowd\\cellx1000\\intbl\\row\\pard end\\par", "^4^5end\n", 1},
        {"more cells than defined", "\\trowd\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row\\pard end\\par",
         "a^4b^4c^4^5end\n", 3},
        {"two rows", row + "a\\cell b\\cell\\row" + row + "c\\cell d\\cell\\row\\pard end\\par",
         "a^4b^4^5c^4d^4^5end\n", 2},
        {"a table in a header", "{\\header " + row + "h\\cell i\\cell\\row\\pard x\\par}body\\par", "body\nh^4i^4^5x\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc, "{\\rtf1\\ansi " + c.body + "}", prompts));
        EXPECT_EQ(qrv::test::MainText(doc), c.text);
        Integer firstTablePar = -1;
        for (Integer i = 0; i < doc.ParCount(); ++i) {
            const TPar* par = doc.Par(i);
            // The last code tells what closes the paragraph; 0 stands for a paragraph without
            // codes and matches neither mark.
            const Byte last = par->Codes.Size() > 0 ? par->Codes.Data()[par->Codes.Size() - 1] : 0;
            if (last == ccCellEnd || last == ccRowEnd) {
                EXPECT_GE(par->Format[psTableLevel], 1) << "paragraph " << i << " is in the table";
                // With "a\par b\cell" this is the paragraph of "b", not that of "a", which ends in
                // an ordinary paragraph mark. Any paragraph of the table will do for finding its
                // rows.
                if (firstTablePar < 0) firstTablePar = i;
            }
            if (last == ccRowEnd) {
                EXPECT_EQ(par->Codes.Size(), 1) << "paragraph " << i << " holds only the row mark";
            }
        }
        ASSERT_GE(firstTablePar, 0);
        TDocRange range;
        std::vector<TTableRow*> rows;
        ASSERT_TRUE(doc.GetTableRowList(firstTablePar, range, rows));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()->Record.CellCount, c.cells);
    }
}

// A row keeps the width its cell edges give: only \trftsWidth2 makes it a
// share of the width (which layout then keeps), in whichever order the
// width words come; the edges survive a save.
TEST(RtfReader, ARowIsAShareOfTheWidthOnlyWhenTheFileSaysSo) {
    struct Case {
        const char* name;
        std::string words;
        // The expected PreferredWidth: 0 means that the row has no share and is ruled by its cell
        // edges. A share is kept in the file's unit, fiftieths of a percent, so 2500 is half the
        // width.
        Integer share;
    };
    const std::vector<Case> cases = {
        {"no width words", "", 0},
        {"a share of the width", "\\trftsWidth2\\trwWidth2500", 2500},
        {"the share given before its kind", "\\trwWidth2500\\trftsWidth2", 2500},
        {"a width in twips", "\\trftsWidth3\\trwWidth3000", 0},
        {"an automatic width", "\\trftsWidth1\\trwWidth0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc,
                            "{\\rtf1\\ansi before\\par\\trowd" + c.words +
                                "\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par}",
                            prompts));
        TDocRange range;
        std::vector<TTableRow*> rows;
        // Paragraph 0 is "before", so paragraph 1 is the row's first cell.
        ASSERT_TRUE(doc.GetTableRowList(1, range, rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front()->Record.PreferredWidth, c.share);
        // Rows without a share are saved once more: the edges must come out with their original
        // numbers, and no \trftsWidth2 may appear, or the next reading would take the row for a
        // share of the width.
        if (c.share == 0) {
            const std::string saved = WriteRtfToMemory(doc);
            EXPECT_NE(saved.find("\\cellx1000"), std::string::npos) << saved;
            EXPECT_NE(saved.find("\\cellx2000"), std::string::npos) << saved;
            EXPECT_EQ(saved.find("trftsWidth2"), std::string::npos) << saved;
        }
    }
}

// A cell sets its paddings side by side: the sides it leaves open stay
// open (the row's) through every writer, and the mark of an open side,
// which earlier versions wrote as a number, reads as open.
TEST(RtfReader, ACellKeepsOnlyThePaddingsItSetsThroughEveryWriter) {
    // The mark of a side that the cell does not set itself, so that the row's padding applies. It
    // is different from 0, which is a padding set to nothing.
    constexpr Integer U = UndefinedAttr;
    struct Case {
        const char* name;
        std::string words;
        // The expected values follow the order of the Margins array, while \clpadt fills the left
        // side and \clpadl the top one. With \clpadl1\clpadt2 the result therefore begins 2, 1.
        std::array<Integer, 4> padding;  // left, top, right, bottom
    };
    const std::vector<Case> cases = {
        {"none", "", {U, U, U, U}},
        {"the top word alone, which carries the left padding", "\\clpadt0\\clpadft3", {0, U, U, U}},
        {"the left word alone, which carries the top padding", "\\clpadl50\\clpadfl3", {U, 50, U, U}},
        {"right and bottom", "\\clpadr70\\clpadb80", {U, U, 70, 80}},
        {"all four", "\\clpadl1\\clpadt2\\clpadr3\\clpadb4", {2, 1, 3, 4}},
        {"the open sides as earlier versions saved them",
         "\\clpadl-2147483648\\clpadt0\\clpadb-2147483648\\clpadr-2147483648", {0, U, U, U}},
        {"beyond the largest padding", "\\clpadr99999", {U, U, 31680, U}},
    };
    // Reads the four margins of one cell of the table's single row. If the table is not found, or
    // has another number of rows, four times -1 comes back, which equals none of the expected sets
    // and so fails the comparison instead of reading a row that is not there.
    const auto paddings = [](const TDoc& doc, Integer cell) {
        TDocRange range;
        std::vector<TTableRow*> rows;
        std::array<Integer, 4> out{-1, -1, -1, -1};
        if (!doc.GetTableRowList(1, range, rows) || rows.size() != 1) return out;
        std::copy(std::begin(rows[0]->Record.Cells[cell].Margins), std::end(rows[0]->Record.Cells[cell].Margins), out.begin());
        return out;
    };
    const std::array<Integer, 4> open{U, U, U, U};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        // The row sets four paddings of its own, 20 to 50. None of them may appear in a cell: the
        // second cell sets nothing and has to read as open on all sides, before and after saving.
        ASSERT_TRUE(LoadRtf(doc,
                            "{\\rtf1\\ansi before\\par\\trowd\\trpaddl20\\trpaddt30\\trpaddr40\\trpaddb50" + c.words +
                                "\\cellx2000\\cellx4000\\pard\\intbl Item\\cell Value\\cell\\row\\pard after\\par}",
                            prompts));
        EXPECT_EQ(paddings(doc, 0), c.padding);
        EXPECT_EQ(paddings(doc, 1), open);
        const std::string saved = WriteRtfToMemory(doc);
        // An open side must be left out of the output; written as a number it would be the lowest
        // 32-bit integer.
        EXPECT_EQ(saved.find("-2147483648"), std::string::npos) << saved;
        const struct {
            const char* Name;
            Integer Format;
        } writers[] = {{"written.rtf", fiRtf}, {"written.docx", fiDocx}, {"written.doc", fiDoc}};
        for (const auto& writer : writers) {
            SCOPED_TRACE(writer.Name);
            TDoc read{true};
            TRecordedPrompts readPrompts;
            // Each writer starts from the document read from the test's RTF and not from the
            // previous writer's file, so a failure points to a single format.
            const std::string path = qrv::test::WriteSandboxFile(writer.Name, qrv::test::WriteDocToMemory(doc, writer.Format));
            ASSERT_TRUE(qrv::test::LoadFile(read, path, readPrompts, writer.Format));
            EXPECT_EQ(paddings(read, 0), c.padding);
            EXPECT_EQ(paddings(read, 1), open);
        }
    }
}

// --- Damaged and hostile input ---------------------------------------------------------

TEST(RtfReader, DamagedInputReadsWhatIsThere) {
    struct Case {
        const char* name;
        std::string rtf;
        std::string text;
    };
    // The groups are nested so deeply that a reader calling itself once for each brace would need
    // 100,000 stack frames.
    const std::string deep = std::string(100000, '{') + "deep" + std::string(100000, '}');
    // The name alone, 70,000 letters, is longer than the 65,536 bytes of a chunk, and its number
    // has 30 digits, more than an integer holds. The word is unknown and is dropped with its
    // number and the one space that ends it, leaving "after".
    const std::string longWord = "\\" + std::string(70000, 'x') + "123456789012345678901234567890 after";
    // Each text is what could be read up to the damage. A paragraph still open at the end of the
    // input is closed, hence the line end even without a \par. In the Shift JIS case \'82\'a0 is
    // one character, while the second \'82 has no partner before \par and is dropped rather than
    // joined to the next paragraph's "a".
    const std::vector<Case> cases = {
        {"100,000 nested groups", "{\\rtf1 " + deep + "\\par}", "deep\n"},
        {"an input that ends inside groups", "{\\rtf1 {\\b open {\\i deeper", "open deeper\n"},
        {"a word longer than a chunk", "{\\rtf1 a" + longWord + "\\par}", "aafter\n"},
        {"a number longer than a chunk", "{\\rtf1 a\\fs" + std::string(70000, '9') + " b\\par}", "ab\n"},
        {"bin beyond the end", "{\\rtf1 a\\bin999999 xyz", "a\n"},
        {"a lone backslash at the end", "{\\rtf1 a\\", "a\n"},
        {"a cut hexadecimal escape", "{\\rtf1 a\\'4", "a\n"},
        {"a field without a result", "{\\rtf1 {\\field{\\*\\fldinst PAGE}}b\\par}", "b\n"},
        {"a lead byte that the paragraph ends", "{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0\\'82\\par a\\par}",
         "^17\na\n"},  // one UTF-16 character, then the letter alone
        {"a macro button without a result", "{\\rtf1 {\\field{\\*\\fldinst MACROBUTTON NoMacro [Name]}}b\\par}", "[Name]b\n"},
        {"a note that never closes", "{\\rtf1 a{\\footnote note", "a^16\nnote\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TDoc doc{false};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadRtf(doc, c.rtf, prompts));
        // Loading has to succeed for damaged input too, and the text is compared exactly, so
        // neither a lost character nor a stray leftover of a cut word passes.
        EXPECT_EQ(qrv::test::MainText(doc), c.text);
    }
}

// The reader cuts a word lying whole in its buffer in one pass and one
// that the buffer's end cuts across refills (the reader keeps 32 bytes
// ahead, so only a longer word is cut: these parameters have leading
// zeros): a word, its negative parameter and the space after it read the
// same wherever the first chunk of the file ends in them.
TEST(RtfReader, WordsCutByTheEndOfAChunkReadAsWhole) {
    // Thirty zeros make each of the two numbers longer than the 32 bytes read ahead without
    // changing its value.
    const std::string zeros(30, '0');
    const std::string words = "\\fi-" + zeros + "360\\fs" + zeros + "36 x\\b y\\b0 z";
    // Reads the words behind a given number of a's and checks the text. The 2,000 b's keep the
    // file going beyond the first chunk, so a refill is really needed wherever the words fall.
    // ASSERT leaves only this function, and the caller goes on to compare the formats.
    const auto read = [&](std::size_t padding, TDoc& doc) {
        TRecordedPrompts prompts;
        const std::string rtf = "{\\rtf1 " + std::string(padding, 'a') + words + std::string(2000, 'b') + "\\par}";
        ASSERT_TRUE(LoadRtf(doc, rtf, prompts));
        ASSERT_EQ(qrv::test::MainText(doc), std::string(padding, 'a') + "xyz" + std::string(2000, 'b') + "\n");
    };
    TSaveDoc d;
    TDoc whole{false};
    // With ten a's the whole file is about 2,100 bytes and lies in one chunk, so this reading is
    // the uncut reference for the others.
    read(10, whole);
    // The format in force before a position: x's after 11, y's, z's.
    TCharFormat x{}, y{}, z{};
    whole.GetCharFormat(whole.Par(0), 11, x);
    whole.GetCharFormat(whole.Par(0), 12, y);
    whole.GetCharFormat(whole.Par(0), 13, z);
    // The reference is checked before it is used: if the size were not read, or y and z did not
    // differ in bold, the comparisons in the loop would pass without showing anything.
    ASSERT_EQ(x[csSize], 36);
    ASSERT_NE(y[csBold], z[csBold]);
    // The first chunk of a file holds 65,536 bytes; "{\\rtf1 " comes first.
    const std::size_t wordsAt = 65536 - 7;
    // The 83 bytes of words are moved along one byte at a time. At the first padding, 65444, they
    // end two bytes before the chunk does; at the last, 65531, they begin two bytes after it. The
    // 88 readings in between put the cut at every place inside them.
    for (std::size_t padding = wordsAt - words.size() - 2; padding <= wordsAt + 2; ++padding) {
        SCOPED_TRACE(padding);
        TDoc doc{false};
        read(padding, doc);
        // As many a's as the padding come before x, so the position just after x is one more; y
        // and z follow, one position each. In the reference, with ten a's, the same positions are
        // 11, 12 and 13.
        const Integer at = static_cast<Integer>(padding) + 1;
        TCharFormat format{};
        doc.GetCharFormat(doc.Par(0), at, format);
        EXPECT_TRUE(format == x);
        doc.GetCharFormat(doc.Par(0), at + 1, format);
        EXPECT_TRUE(format == y);
        doc.GetCharFormat(doc.Par(0), at + 2, format);
        EXPECT_TRUE(format == z);
        EXPECT_EQ(doc.Par(0)->Format[psFirstIndent], whole.Par(0)->Format[psFirstIndent]);
    }
    // The loop shows that the indents are equal; this shows that the common value is the right
    // one, with the sign and the leading zeros read properly.
    EXPECT_EQ(whole.Par(0)->Format[psFirstIndent], -360);
}

// Every paragraph of every story: text as it is, a note reference as
// [..], a note's own mark as <..>, an automatic note number as #.
std::string NoteMarks(const TDoc& doc) {
    std::string out;
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        const TContentStream stream(doc.Par(p)->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) {
                out.append(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length));
            } else if (item.Code == tcSpecialChar && item.Value == ccAutoNoteMark) {
                out += '#';
            } else if (item.Code == tcOpenObject || item.Code == tcCloseObject) {
                // Open and close tags carry the handle of their object. One that is not a field,
                // or is a field of another kind, adds nothing, so the dump stays free of bookmarks
                // and links.
                const TField* field = doc.Objects.FindAs<TField>(item.Value);
                const bool open = item.Code == tcOpenObject;
                if (field != nullptr && field->Kind == fkNoteReference) out += open ? '[' : ']';
                else if (field != nullptr && field->Kind == fkNoteOwnMark) out += open ? '<' : '>';
            }
        }
        out += '\n';
    }
    return out;
}

TEST(RtfReader, EveryNoteKeepsItsReferenceAndItsOwnMarkThroughEveryWriter) {
    // The usual way of writing notes: the mark in the text and again at
    // the start of the note, in two paragraphs.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\n"
        "\\pard\\plain First{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} One.}\\par\n"
        "\\pard\\plain Second{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Two.}\\par\n}";
    // Both references come first because the main story precedes the notes. The # inside the
    // brackets is the automatic number, expected once in the text and once at the start of each
    // note: four marks for two notes.
    const std::string expected = "First[#]\nSecond[#]\n<#> One.\n<#> Two.\n";
    TSaveDoc d;
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadRtf(doc, rtf, prompts));
    EXPECT_EQ(NoteMarks(doc), expected);
    EXPECT_EQ(doc.StoryCounts[stFootnotes], 2);
    const struct {
        const char* Name;
        Integer Format;
    } writers[] = {{"written.rtf", fiRtf}, {"written.docx", fiDocx}, {"written.doc", fiDoc}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.Name);
        // The same document is saved in each format and read back; the dump must be equal to the
        // first one, so a mark that becomes plain text, or a note that loses its link to the
        // reference, is seen.
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(doc, writer.Format);
        ASSERT_FALSE(bytes.empty());
        const std::string path = qrv::test::WriteSandboxFile(writer.Name, bytes);
        TDoc read{true};
        TRecordedPrompts readPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, path, readPrompts, writer.Format));
        EXPECT_EQ(NoteMarks(read), expected);
    }
}

namespace {

// The instructions of the document's fields of kind field.
std::vector<std::string> InstructionsOfFields(const TDoc& doc) {
    // Bookmarks, anchors and note marks are fields in the model as well, so the kind is tested to
    // keep just those with an instruction. The order is that of the document's field list.
    std::vector<std::string> out;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkField) out.push_back(WideToUtf8(doc.Fields[i]->Instruction));
    return out;
}

}  // namespace

TEST(RtfReader, AnExpressionFieldKeepsItsInstructionThroughEveryWriterAndASecondReading) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 Sum: "
                            "{\\field{\\*\\fldinst  = 2*3+1 }{\\fldrslt 7}} and {\\field{\\*\\fldinst =4/2}{\\fldrslt 2}}\\par}";
    // Blanks around the instruction are dropped, while those inside it stay: the first field keeps
    // the blank after its equals sign and the second has none to keep.
    const std::vector<std::string> expected = {"= 2*3+1", "=4/2"};
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadRtf(doc, rtf, prompts));
    EXPECT_EQ(InstructionsOfFields(doc), expected);
    const struct {
        const char* Name;
        Integer Format;
    } writers[] = {{"written.rtf", fiRtf}, {"written.docx", fiDocx}, {"written.doc", fiDoc}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.Name);
        TDoc read{true};
        TRecordedPrompts readPrompts;
        const std::string path = qrv::test::WriteSandboxFile(writer.Name, qrv::test::WriteDocToMemory(doc, writer.Format));
        ASSERT_TRUE(qrv::test::LoadFile(read, path, readPrompts, writer.Format));
        EXPECT_EQ(InstructionsOfFields(read), expected);
        // Saved and read once more.
        TDoc again{true};
        // The second round uses the same file name again, so the file of the first round is
        // replaced once read has been loaded from it. It catches an instruction that changes a
        // little with each saving, such as by a blank or a second equals sign.
        const std::string second = qrv::test::WriteSandboxFile(writer.Name, qrv::test::WriteDocToMemory(read, writer.Format));
        ASSERT_TRUE(qrv::test::LoadFile(again, second, readPrompts, writer.Format));
        EXPECT_EQ(InstructionsOfFields(again), expected);
    }
}

TEST(RtfReader, ASafeCopyAloneNamesItsOriginalFile) {
    const std::string rtf = "{\\rtf1{\\info{\\*\\autosavedorigname C:\\\\docs\\\\letter.rtf}}text\\par}";
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "restoring" : "opening");
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        // The options are filled in and passed to Load directly, since the case turns on
        // RestoringSafeCopy, which the helper used elsewhere in these tests does not take.
        const std::string path = qrv::test::WriteSandboxFile("copy.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
        TDocOpeningOptions options;
        options.FileName = path;
        options.Format = fiRtf;
        options.RestoringSafeCopy = restoring;
        ASSERT_TRUE(doc.Load(options, prompts.Prompts));
        // Opened in the ordinary way, the document keeps the path it was opened from even though
        // the file names another. When restoring, the stored name is taken, with each doubled
        // backslash of the RTF read as one.
        EXPECT_EQ(doc.FileName, restoring ? AnsiString("C:\\docs\\letter.rtf") : AnsiString(path));
    }
}

// A picture inside a text box, as the office suite writes it (a \pict in
// the \shptxt of a text-box shape): it stands in the box's text, and stays
// there when the document is saved as RTF, DOCX or DOC and read again.
TEST(RtfReader, APictureInsideATextBoxStandsInTheBoxsText) {
    // The pictures that stand in the text of a text box, as the paragraphs
    // of the box's story give them.
    const auto picturesInBoxes = [](const TDoc& doc) {
        std::vector<const TShape*> pictures;
        for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
            Integer first = 0, last = 0;
            // Shapes without a text story of their own are passed over, among them the picture
            // itself, which is in the document's shape list too.
            if (!doc.GetHeaderFooterSpan(doc.Shapes[i]->TextStoryObject(), first, last)) continue;
            for (Integer p = first; p <= last; ++p) {
                const TContentStream stream(doc.Par(p)->Content);
                TContentItem item;
                for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
                    if (item.IsTag && item.Code == tcShape)
                        pictures.push_back(doc.Objects.FindAs<TShape>(Cardinal(item.Value)));
            }
        }
        return pictures;
    };
    // Used on the document as first read and then on each saved copy, so a failure at the first
    // call lies in the RTF reader and a later one in the saving or the rereading. Exactly one
    // picture may stand in a box; two would mean that it was duplicated.
    const auto expectThePicture = [&](const TDoc& doc) {
        const std::vector<const TShape*> pictures = picturesInBoxes(doc);
        ASSERT_EQ(pictures.size(), 1u);
        ASSERT_NE(pictures[0], nullptr);
        EXPECT_EQ(pictures[0]->Graphic->Kind, dgPng);
        // 2 cm wide and 1 cm high as the suite shows it.
        EXPECT_NEAR(pictures[0]->Props->Width * pictures[0]->Props->ScaleX / 100, 1134, 15);
        // The size shown is the stored size times the scale in percent, and only this product is
        // compared, since a format may divide it differently between the two. One centimetre is
        // 1440 / 2.54, about 567 twips, and two are 1134; the tolerance is 15 twips, one pixel.
        EXPECT_NEAR(pictures[0]->Props->Height * pictures[0]->Props->ScaleY / 100, 567, 15);
        const std::string text = qrv::test::MainText(doc);
        EXPECT_NE(text.find("Before the box."), std::string::npos) << text;
        EXPECT_NE(text.find("After the box."), std::string::npos) << text;
    };
    TSaveDoc d;
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(doc, qrv::test::SourcePath("tests/formats/import/documents/soffice-picture-in-text-box.rtf"),
                                    prompts, fiRtf));
    expectThePicture(doc);
    const struct {
        Integer Format;
        const char* Name;
    } targets[] = {{fiRtf, "saved.rtf"}, {fiDocx, "saved.docx"}, {fiDoc, "saved.doc"}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.Name);
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(doc, target.Format);
        ASSERT_FALSE(bytes.empty());
        TDoc read{true};
        TRecordedPrompts readPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, qrv::test::WriteSandboxFile(target.Name, bytes), readPrompts, target.Format));
        expectThePicture(read);
    }
}

// --- The corpus against another program -----------------------------------------------

// Corpus files whose text is in another code page than the document's:
// each gives the words the office suite reads in it.
TEST(RtfReader, CorpusTextInTheCodePagesOfItsFonts) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // The expected words are searched for within the text, so the rest of the file does not
    // matter. Where they contain line ends, the paragraphs have to follow one another directly as
    // well.
    const struct {
        const char* File;
        const char* Text;  // in the main text's paragraphs, joined by line ends
    } cases[] = {
        // A font entry holding a nested \*\fname group keeps its set.
        {"tika__testRTFWindowsCodepage1250.rtf", "za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144\n"},
        // Shift JIS pairs, some with a plain letter as the trail byte.
        {"tika__testRTF-ms932.rtf", "Hello\n\u3053\u3093\u306b\u3061\u306f\nTest\n\u30c6\u30b9\u30c8\n"},
        {"tika__testRTFJapanese.rtf", "\u30be\u30eb\u30b2\u3068\u5c3e\u5d0e\u3001\u6de1\u3005\u3068\u6700\u671f"},
        {"rtf.js__japanese-single-double-byte-source.rtf", "\uff08\u5168\u89d2\u3072\u3089\u304c\u306a\uff09"},
        // Mac Japanese (character set 78) under \mac.
        {"rtfparserkit__test10001Encoding.rtf", "\u304a\u8aad\u307f\u304f\u3060\u3055\u3044"},
        // \uN with two fallback bytes that are one Shift JIS character.
        {"tika__testRTFUnicodeUCNControlWordCharacterDoubling.rtf", "0 \u5e74 abc \u5ff5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(doc, qrv::test::CorpusPath("rtf") + "/" + c.File, prompts, fiRtf));
        std::string text;
        // Only the main story is joined, with ParText decoding each run by its font, so a font
        // bound to the wrong character set gives other letters and the search fails.
        for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) text += ParText(*doc.Par(i)) + "\n";
        EXPECT_NE(text.find(c.Text), std::string::npos) << text.substr(0, 400);
    }
}

std::string PandocText(const std::string& path) {
    std::string out;
    // Pandoc's messages are thrown away and its output is read in pieces until the pipe ends. If
    // it cannot be started or refuses the file, the result is empty, and the comparison fails
    // unless our text is empty too.
    if (FILE* pipe = popen(("pandoc -f rtf -t plain --wrap=none '" + path + "' 2>/dev/null").c_str(), "r")) {
        char chunk[4096];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// Files whose text differs from the converter's, and why.
const char* const kMarkup = "the converter writes list labels, table rules, note marks or strike-through marks";
// One text for the several files of the same cause, as with the two beside it; the reasons are for
// whoever reads the table, since the test looks only at the file names.
const char* const kResults = "the converter leaves out field results (TOC, PAGEREF, hyperlinks, form fields)";
const char* const kCodePages = "the converter decodes text in a font's code page as 1252; ours follows the font";
// Names are compared exactly, including upper and lower case. A file listed here still has to
// open; just the comparison of its text is left out.
const std::vector<std::pair<std::string, std::string>> kKnownDifferences = {
    {"RtfPipe__Issue52.rtf", kCodePages},
    {"RtfPipe__ListGoogle.rtf", kMarkup},
    {"RtfPipe__RtfParserTest_fail_3.rtf", "the converter reads nothing of this damaged file"},
    {"RtfPipe__fields_simple_format_switch.rtf", kResults},
    {"RtfPipe__formfields.rtf", kMarkup},
    {"RtfPipe__japanese.rtf", kCodePages},
    {"RtfPipe__merged_cells.rtf", kMarkup},
    {"RtfPipe__old3_from_web.rtf", "the converter applies all-capitals formatting to the letters"},
    {"RtfPipe__toc.rtf", kResults},
    {"pandoc__list_complex.rtf", kMarkup},
    {"pandoc__table_nested.rtf", "nested tables are read flattened into one level; the converter draws table rules"},
    {"pandoc__table_nested_malformed_itap.rtf", "nested tables are read flattened into one level; the converter draws table rules"},
    {"pandoc__writer.rtf", "the converter drops the letter after \\u8217 and writes list labels"},
    {"rtf.js__HOMEAUDIOMETER.RTF", kMarkup},
    {"rtf.js__japanese-single-double-byte-source.rtf", kMarkup},
    {"rtf.js__pile-of-poo-source.rtf", "the converter breaks the surrogate pair of U+1F4A9"},
    {"rtf.js__wmf-and-emf-source.rtf", kMarkup},
    {"rtfparserkit__test10001Encoding.rtf", "the converter does not decode Mac Japanese (character set 78)"},
    {"textract__raw_text.rtf", kResults},
    {"tika__testRTF-ms932.rtf", kCodePages},
    {"tika__testRTFJapanese.rtf", kMarkup},
    {"tika__testRTFListLibreOffice.rtf", kMarkup},
    {"tika__testRTFListMicrosoftWord.rtf", kMarkup},
    {"tika__testRTFTableCellSeparation.rtf", kMarkup},
    {"tika__testRTFUnicodeUCNControlWordCharacterDoubling.rtf", kCodePages},
    {"tika__testRTFVarious.rtf", "the converter leaves out the text box text and writes note marks and list labels"},
    {"tika__testRTFWindowsCodepage1250.rtf", kCodePages},
    {"tika__testRTFWithCurlyBraces.rtf", "the converter shows a character style's name from the stylesheet as text"},
    {"tika__testRTFWord2010CzechCharacters.rtf", kCodePages},
    {"tika__testRTFWordPadCzechCharacters.rtf", kCodePages},
    {"tika__testRTF_nestedHyperlinkPageRef.rtf", kResults},
};

TEST(RtfReader, EveryCorpusFileOpensWithTheTextAnotherProgramReads) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // The shell's exit code is 0 if it finds a pandoc command. It is asked once, before the loop
    // over the files.
    const bool pandoc = std::system("command -v pandoc >/dev/null 2>&1") == 0;
    const std::string folder = qrv::test::CorpusPath("rtf");
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
    // readdir gives the names in no fixed order; sorted, the files are read in the same order on
    // each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TSaveDoc d;
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(doc, folder + "/" + name, prompts, fiRtf));
        // Without pandoc the loop still goes on to open the remaining files, so that damage to the
        // reading itself is found on machines that lack it.
        if (!pandoc) continue;
        std::string ours;
        for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) ours += ParText(*doc.Par(i)) + "\n";
        const bool known = std::any_of(kKnownDifferences.begin(), kKnownDifferences.end(),
                                       [&](const auto& entry) { return entry.first == name; });
        if (known) continue;
        // Both texts go through Normalized, as the two programs break lines and separate
        // paragraphs differently; the words and their order have to agree.
        EXPECT_EQ(Normalized(ours), Normalized(PandocText(folder + "/" + name)));
    }
    // The skip comes after the loop, so that the result says that the texts were not compared
    // although the files were opened.
    if (!pandoc) GTEST_SKIP() << "pandoc is not installed: only opening was checked";
}

}  // namespace
