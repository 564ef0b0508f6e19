// The Word DOC writer: documents built in the test are written, checked as
// compound files, and read back by the program's own DOC reader (text,
// character and paragraph formats, tables, sections, fields); the file
// information block, the text encoding and the property pages; seeded
// random documents against what they were; and other programs reading the
// text where they are installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "formats/export/doc/CompoundFileWriter.h"
#include "formats/export/doc/DocFkpWriter.h"
#include "formats/export/doc/WinWord.h"
#include "formats/import/doc/CompoundFile.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

namespace {

using qrv::test::TRecordedPrompts;
using qrv::test::ReadBack;
using qrv::test::TSaveDoc;
using qrv::test::WriteDocToMemory;

// Low byte first: the bytes EC A5 give 0xA5EC. The index is not checked, so callers test the size
// of the block before they read it.
Integer Get16(const std::vector<Byte>& b, std::size_t at) { return Integer(b[at] | (b[at + 1] << 8)); }
// Each byte is widened to an unsigned 32-bit value before its shift, so a high byte of 0x80 or
// more does not run into the sign of an int.
LongWord Get32(const std::vector<Byte>& b, std::size_t at) {
    return LongWord(b[at]) | (LongWord(b[at + 1]) << 8) | (LongWord(b[at + 2]) << 16) | (LongWord(b[at + 3]) << 24);
}

// The streams of a written file, checked as a compound file first.
struct TWrittenDoc {
    std::vector<Byte> Bytes, Word, Table, Data;
    // The checks here are expectations, so a damaged file is reported and the rest of the test
    // still runs. Making the object is therefore a test in itself, even where the test does not
    // look at the streams.
    explicit TWrittenDoc(std::vector<Byte> bytes) : Bytes(std::move(bytes)) {
        TCompoundFile file;
        EXPECT_TRUE(file.Open(Bytes));
        EXPECT_EQ(file.CheckStructure(), "");
        EXPECT_TRUE(file.ReadStream(u"WordDocument", Word));
        EXPECT_TRUE(file.ReadStream(u"1Table", Table));
        // The result is not tested because a document without pictures or very large rows may have
        // no Data stream.
        file.ReadStream(u"Data", Data);
        EXPECT_TRUE(file.HasStream(u"\x0005SummaryInformation"));
    }
    // A structure of the table stream named by the FIB's fc at offset.
    std::vector<Byte> Block(std::size_t fcOffset) const {
        // The FIB stores each structure as a 4-byte offset followed by a 4-byte length. A length
        // of zero, or a range past the end of the stream, gives an empty block, which the tests
        // use as the sign that a structure was not written.
        const LongWord fc = Get32(Word, fcOffset), lcb = Get32(Word, fcOffset + 4);
        if (lcb == 0 || fc + lcb > Table.size()) return {};
        return std::vector<Byte>(Table.begin() + fc, Table.begin() + fc + lcb);
    }
    // For text in one piece: a type byte, a 4-byte length, two 4-byte character positions and 2
    // bytes of flags come first, and 1 + 4 + 8 + 2 = 15. The value holds the place of the text and
    // the mark for 8-bit text.
    LongWord PieceFc() const { return Get32(Block(418), 15); }
};

// Per character of a paragraph: the code and the character format in
// effect (the stream's tags over the default format).
struct TCharOf {
    Byte Code;  // 0 for text: then Wide holds the character
    WideChar Wide;
    TCharFormat Format;
};

// Walks the content once with a running format. Attribute tags change the format and give no
// entry; each text byte and each tag from tcSpecialChar to tcShape gives one. So "ab", a bold tag
// and "c" give three entries, the last one bold. A wide character is listed with code 0 like text,
// so a letter compares equal whichever way it is stored.
std::vector<TCharOf> CharsOf(const TPar* par) {
    std::vector<TCharOf> out;
    const TContentStream stream(par->Content);
    TContentItem item;
    TCharFormat f = DefaultCharFormat;
    // Index into Codes, which has a byte for each character but none for attribute tags. It must
    // move on by the length of a text item and by one for a character tag, or later special
    // characters would get the wrong code.
    Integer code = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            // A text byte has a meaning only together with the charset of the font in effect at
            // that place. Symbol fonts are read with code page 1252 on both sides of a comparison.
            const Integer charset = qrv::FontCharsetOfIndex(f[csFont]);
            const unsigned codePage = unsigned(charset == SYMBOL_CHARSET ? 1252 : CharsetToCodePage(charset));
            for (Integer k = 0; k < item.Length; ++k)
                out.push_back({0, qrv::ToWide(std::string(1, char(stream.Data()[at + k])), codePage)[0], f});
        } else if (item.Code <= tcLastAttribute) {
            f[item.Code] = Integer(item.Value);
        } else if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
            const bool wide = item.Code == tcWideChar;
            out.push_back({wide ? Byte(0) : par->Codes.Data()[code], wide ? WideChar(item.Value) : WideChar(0), f});
        }
        if (!item.IsTag) code += item.Length;
        else if (item.Code >= tcSpecialChar && item.Code <= tcShape) ++code;
    }
    return out;
}

// Two documents may hold the same face under different indexes, so fonts are compared by name. An
// index below 0, or no font manager, gives "?".
AnsiString FontName(Integer index) {
    return index >= 0 && FontManager != nullptr ? FontManager->Entry(index).GetName(FontManager->Families()) : AnsiString("?");
}

// The character slots the reader keeps.
const int kReadCharSlots[] = {csSize, csBold, csItalic, csStrike, csDoubleStrike, csUnderline, csSmallCaps, csAllCaps,
                              csShadow, csOutline, csEmboss, csEngrave, csColor, csScript, csSpacing};
// The paragraph slots the reader keeps.
const int kReadParSlots[] = {psFirstIndent, psLeftIndent, psRightIndent, psAlignment, psSpaceBefore, psSpaceAfter,
                             psLineSpacing, psLineSpacingMode, psKeepWithNext, psKeepTogether, psPageBreakBefore, psTableLevel};

// The main stories of the two documents hold the same characters with the
// same formats and the same paragraph formats.
void ExpectSameMainText(const TDoc& written, const TDoc& read) {
    const Integer count = written.StoryCounts[stMain];
    // The loop below indexes both documents with one count, so a different number of paragraphs
    // must stop the comparison here. The same holds for the number of characters in a paragraph.
    // An ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(read.StoryCounts[stMain], count);
    for (Integer p = 0; p < count; ++p) {
        SCOPED_TRACE("paragraph " + std::to_string(p));
        const TPar* a = written.Par(p);
        const TPar* b = read.Par(p);
        const std::vector<TCharOf> ca = CharsOf(a);
        const std::vector<TCharOf> cb = CharsOf(b);
        ASSERT_EQ(ca.size(), cb.size());
        for (std::size_t i = 0; i < ca.size(); ++i) {
            SCOPED_TRACE("character " + std::to_string(i));
            EXPECT_EQ(ca[i].Code, cb[i].Code);
            EXPECT_EQ(ca[i].Wide, cb[i].Wide);
            // For the marks that end a paragraph, cell, row or section the code must match, but
            // their character format is not compared.
            if (ca[i].Code == ccParEnd || ca[i].Code == ccCellEnd || ca[i].Code == ccRowEnd || ca[i].Code == ccSectionBreak) continue;
            // A note mark comes back in the note reference style (raised).
            if (ca[i].Code == ccAutoNoteMark) continue;
            for (const int slot : kReadCharSlots) EXPECT_EQ(ca[i].Format[slot], cb[i].Format[slot]) << "slot " << slot;
            EXPECT_EQ(FontName(ca[i].Format[csFont]), FontName(cb[i].Format[csFont]));
        }
        for (const int slot : kReadParSlots) EXPECT_EQ(a->Format[slot], b->Format[slot]) << "paragraph slot " << slot;
    }
}

class DocWriter : public testing::Test {
protected:
    // TabManager is a global pointer to a member of the fixture. It is cleared at the end of the
    // test because tabs_ is destroyed with the fixture.
    void SetUp() override { TabManager = &tabs_; }
    void TearDown() override { TabManager = nullptr; }
    // Writes, checks and reads the document back.
    void RoundTrip(TDoc& read) {
        // The fixture's document is left with whatever the writer did to it, such as fitted table
        // rows, and the tests compare the copy that was read with that state.
        const std::vector<Byte> bytes = WriteDocToMemory(*d.doc);
        ASSERT_FALSE(bytes.empty());
        TWrittenDoc written(bytes);
        ASSERT_TRUE(ReadBack(bytes, read));
    }

    TTabManager tabs_;
    TSaveDoc d;
};

TEST_F(DocWriter, TextAndCharacterFormatsReadBack) {
    const Integer arial = d.Font("Arial");
    d.NewPar();
    // An attribute holds from its place until it is set again. "both" is therefore bold and
    // italic, and " italic" loses just the bold, which tests runs that differ from their neighbour
    // in one property.
    d.Text("plain ").Attr(csBold, 1).Text("bold ").Attr(csItalic, 1).Text("both").Attr(csBold, 0).Text(" italic").Attr(csItalic, 0);
    d.Attr(csUnderline, 1).Text(" under").Attr(csUnderline, 0).Attr(csFont, arial).Attr(csSize, 36).Text(" big arial");
    // Colours keep red in the low byte, so 0x0000FF is red. 0x123456 is not among the 16 fixed
    // colours of Word, so it must come back from its full value and not from a colour number.
    d.Attr(csColor, 0x0000FF).Text(" red").Attr(csColor, 0x123456).Text(" odd colour").Attr(csColor, AutoColor);
    d.Attr(csScript, 1).Text("sup").Attr(csScript, 2).Text("sub").Attr(csScript, 0).Attr(csStrike, 1).Text("struck").End();
    d.NewPar();
    d.Attr(csSmallCaps, 1).Text("small").Attr(csSmallCaps, 0).Attr(csAllCaps, 1).Text("caps").Attr(csAllCaps, 0);
    // Tabs, line breaks and the special hyphens are characters with a code of their own, so this
    // paragraph tests codes and text mixed in one run.
    d.Attr(csSpacing, 40).Text("wide").Attr(csSpacing, 0).Special(ccTab).Text("tab").Special(ccLineBreak).Text("line");
    d.Special(ccNoBreakHyphen).Special(ccOptionalHyphen).Text("end").End();
    TDoc read{true};
    RoundTrip(read);
    ExpectSameMainText(*d.doc, read);
}

TEST_F(DocWriter, ParagraphFormatsReadBack) {
    const struct {
        int Slot;
        Integer Value;
    } cases[] = {{psAlignment, 1}, {psAlignment, 2}, {psAlignment, 3}, {psLeftIndent, 720}, {psRightIndent, 1440},
                 {psFirstIndent, -360}, {psSpaceBefore, 240}, {psSpaceAfter, 120}, {psLineSpacing, 360},
                 {psKeepWithNext, 1}, {psKeepTogether, 1}, {psPageBreakBefore, 1}};
    for (const auto& c : cases) {
        // Each paragraph changes one slot from the default. A value that ends up in another slot,
        // or that lasts into the next paragraph, shows up as a difference.
        d.NewPar()->Format[c.Slot] = c.Value;
        d.Text("slot " + std::to_string(c.Slot)).End();
    }
    TPar* exact = d.NewPar();
    // A negative line spacing with mode 0 stands for an exact height, here 300, so the sign must
    // survive the file.
    exact->Format[psLineSpacing] = -300;
    exact->Format[psLineSpacingMode] = 0;
    d.Text("exactly").End();
    TDoc read{true};
    RoundTrip(read);
    ExpectSameMainText(*d.doc, read);
}

TEST_F(DocWriter, TheTextEncodingFollowsWhatTheDocumentHolds) {
    // In this font the byte 0xC0 is a Cyrillic letter, so the same byte means something else than
    // in a Western font.
    const Integer cyrillic = d.Font("Arial", RUSSIAN_CHARSET);
    const struct {
        const char* Name;
        std::function<void(TSaveDoc&)> Build;
        bool Unicode;
    } cases[] = {
        {"plain ASCII", [](TSaveDoc& s) { s.Text("plain text"); }, false},
        {"an em dash", [](TSaveDoc& s) { s.Text("a").Special(ccEmDash).Text("b"); }, false},
        {"the euro byte", [](TSaveDoc& s) { s.Text("\x80"); }, true},
        {"a Cyrillic byte", [&](TSaveDoc& s) { s.Attr(csFont, cyrillic).Text("\xC0"); }, true},
        {"a UTF-16 character", [](TSaveDoc& s) { s.Wide(0x4E2D); }, true},
        {"an en space", [](TSaveDoc& s) { s.Special(ccEnSpace); }, true},
    };
    // Each case gets a document of its own, because one character that does not fit into 8-bit
    // text turns the text of the whole file into UTF-16.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveDoc s;
        s.NewPar();
        c.Build(s);
        s.End();
        const TWrittenDoc written(WriteDocToMemory(*s.doc));
        ASSERT_GE(written.Word.size(), 1536u);
        // The identifier at the start of each Word binary file.
        EXPECT_EQ(Get16(written.Word, 0), 0xA5EC);
        EXPECT_EQ(Get32(written.Word, 24), 1536u);
        // UTF-16 text is named by its plain offset, 1536. For 8-bit text the offset is doubled to
        // 3072, which is 0xC00, and bit 30 is set, which gives 0x40000C00.
        EXPECT_EQ(written.PieceFc(), c.Unicode ? 1536u : 0x40000C00u);
        // The text starts right after the FIB.
        const LongWord ccp = Get32(written.Word, 76);
        EXPECT_EQ(Get32(written.Word, 28), 1536 + ccp * (c.Unicode ? 2 : 1));
        // The lengths of the footnote, header and endnote stories must be zero, since the text
        // alone is written here.
        EXPECT_EQ(Get32(written.Word, 80) + Get32(written.Word, 84) + Get32(written.Word, 96), 0u);
        EXPECT_EQ(Get32(written.Word, 242 + 4), 0u) << "no header story";
        TDoc read{true};
        ASSERT_TRUE(ReadBack(written.Bytes, read));
        ExpectSameMainText(*s.doc, read);
    }
    // The em dash of 8-bit text is byte 151.
    TSaveDoc s;
    s.NewPar();
    s.Text("a").Special(ccEmDash).Text("b").End();
    const TWrittenDoc written(WriteDocToMemory(*s.doc));
    // The literal is split after \x97 because b is a hexadecimal digit and would otherwise be
    // taken into the escape.
    EXPECT_EQ(std::string(written.Word.begin() + 1536, written.Word.begin() + 1540), "a\x97" "b\r");
}

TEST_F(DocWriter, TablesReadBackWithTheirCells) {
    d.NewPar();
    d.Text("before").End();
    // The two rows have a different number of cells, so the reader cannot get the second row right
    // by reusing the first.
    TTableRow* first = d.Row({2000, 4000, 6000});
    TTableRow* second = d.Row({3000, 6000});
    for (const char* cell : {"a1", "b1", "c1"}) {
        d.NewPar();
        d.Text(cell).EndCell();
    }
    // After its cells each row has a paragraph of its own that holds the row end and points to the
    // row.
    d.NewPar();
    d.EndRow(first);
    for (const char* cell : {"a2", "b2"}) {
        d.NewPar();
        d.Text(cell).EndCell();
    }
    d.NewPar();
    d.EndRow(second);
    d.NewPar();
    d.Text("after").End();
    TDoc read{true};
    RoundTrip(read);
    ExpectSameMainText(*d.doc, read);
    ASSERT_EQ(read.TableRows.Count(), 2);
    const TRowRecord& r1 = read.TableRows.Get(0)->Record;
    // The widths are compared with the row in the document and not with the 2000, 4000 and 6000
    // above.
    ASSERT_EQ(r1.CellCount, 3);
    // The rows were fitted to the page before they were written.
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(r1.Cells[i].Right, first->Record.Cells[i].Right);
    EXPECT_EQ(r1.Left, first->Record.Left);
    EXPECT_EQ(read.TableRows.Get(1)->Record.CellCount, 2);
}

TEST_F(DocWriter, SectionsReadBackWithTheirPages) {
    d.NewPar();
    d.Text("first section").End();
    d.NewPar();
    d.Text("ends it");
    // EndSection returns the section that ends at this place. The text after it belongs to the
    // last section of the list, which is fetched below.
    TSection* ended = d.EndSection();
    // Page size, orientation and margin change in the first section, columns and numbering in the
    // second. The checks look at both sides, so a setting that slips into the neighbouring section
    // is found.
    ended->PageParams.PageWidth = 15840;
    ended->PageParams.PageHeight = 12240;
    ended->PageParams.Landscape = 1;
    ended->PageParams.LeftMargin = 1000;
    ended->Format.BreakKind = sbContinuous;
    d.NewPar();
    d.Text("second section").End();
    TSection* last = d.doc->Sections.Get(d.doc->Sections.Count() - 1);
    last->Format.ColumnCount = 2;
    last->PageParams.TopMargin = 2000;
    last->PageNumberFormat = pnUpperRoman;
    last->PageNumberStart = 4;
    d.doc->Props.CreationTime = EncodeDate(2020, 5, 17) + EncodeTime(9, 30, 0, 0);
    TDoc read{true};
    RoundTrip(read);
    ExpectSameMainText(*d.doc, read);
    ASSERT_EQ(read.Sections.Count(), 2);
    const TSection* a = read.Sections.Get(0);
    const TSection* b = read.Sections.Get(1);
    EXPECT_EQ(a->PageParams.PageWidth, 15840);
    EXPECT_EQ(a->PageParams.Landscape, 1);
    EXPECT_EQ(a->PageParams.LeftMargin, 1000);
    EXPECT_EQ(a->Format.BreakKind, sbContinuous);
    EXPECT_EQ(b->Format.BreakKind, sbNewPage);
    EXPECT_EQ(b->Format.ColumnCount, 2);
    EXPECT_EQ(b->PageParams.TopMargin, 2000);
    EXPECT_EQ(a->PageNumberFormat, pnDecimal);
    // The first section was given no start number, so it must come back as continuing and not as 4
    // from its neighbour.
    EXPECT_EQ(a->PageNumberStart, ContinuePageNumbers);
    EXPECT_EQ(b->PageNumberFormat, pnUpperRoman);
    EXPECT_EQ(b->PageNumberStart, 4);
    EXPECT_EQ(read.Props.CreationTime, d.doc->Props.CreationTime);
}

TEST_F(DocWriter, FieldsReadBackWithTheirInstructions) {
    TField* page = d.Field(fkField, ftPAGE);
    page->Instruction = u"PAGE";
    TField* link = d.Field(fkField, ftHYPERLINK);
    link->Instruction = u"HYPERLINK \"http://example.org/\"";
    d.NewPar();
    d.Text("page ").Open(page).Text("1").Close(page).Text(" and ").Open(link).Text("a link").Close(link).Text(".").End();
    TDoc read{true};
    RoundTrip(read);
    ExpectSameMainText(*d.doc, read);
    std::vector<WideString> instructions;
    // The document may hold fields of other kinds, such as bookmarks, so just those of kind
    // fkField are gathered, in their order in the list.
    for (Integer i = 0; i < read.Fields.Count(); ++i)
        if (read.Fields.Get(i)->Kind == fkField) instructions.push_back(read.Fields.Get(i)->Instruction);
    ASSERT_EQ(instructions.size(), 2u);
    // The instruction is searched and not compared as a whole, since blanks around it may differ
    // after reading.
    EXPECT_NE(instructions[0].find(u"PAGE"), WideString::npos);
    EXPECT_NE(instructions[1].find(u"http://example.org/"), WideString::npos);
    // The field table of the main text: begin, separator, end per field.
    const TWrittenDoc written(WriteDocToMemory(*d.doc));
    const std::vector<Byte> plc = written.Block(282);
    // Two fields with three marks each make six entries of 2 bytes, and six entries need seven
    // positions of 4 bytes: 28 + 12 = 40 bytes. The entries begin at 28.
    ASSERT_EQ(plc.size(), 7 * 4 + 6 * 2u);
    // The low byte is the mark character, 0x13 for a field's begin, and the high byte is the field
    // type.
    EXPECT_EQ(Get16(plc, 28), ftPAGE * 256 + 0x13);
    // The separator is 0x14 and the end 0x15, both with bit 0x80 set, which gives 0x94 and 0x95.
    // The high byte of the end, 0x80, says that the field has a separator.
    EXPECT_EQ(Get16(plc, 30), 0xFF94);
    EXPECT_EQ(Get16(plc, 32), 0x8095);
}

TEST_F(DocWriter, NotesHeadersAndBookmarksHaveTheirTables) {
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"place";
    d.NewPar();
    d.Text("text").Open(mark).Text("marked").Close(mark);
    d.Note(nkFootnote, "the footnote");
    d.Text(" more").End();
    d.HeaderFooter(hfOddHeader, "the header");
    d.doc->SetFlag(sfSectionRangesStale, true);
    const TWrittenDoc written(WriteDocToMemory(*d.doc));
    const LongWord ccpText = Get32(written.Word, 76), ccpFtn = Get32(written.Word, 80), ccpHdd = Get32(written.Word, 84);
    // The note mark takes one character, so the main text has 10 + 1 + 5 + 1 = 17 characters.
    EXPECT_EQ(ccpText, std::string("textmarked\x02 more\r").size());
    // The note's mark and text and the extra mark.
    EXPECT_EQ(ccpFtn, std::string("the footnote\r").size() + 1);
    // The header story also holds marks besides the text of this header, so just a lower limit is
    // tested.
    EXPECT_GT(ccpHdd, std::string("the header\r").size());
    const std::vector<Byte> ref = written.Block(170);
    // One reference has two positions of 4 bytes and an entry of 2 bytes. The first position, 10,
    // is where the note mark stands, right after "textmarked".
    ASSERT_EQ(ref.size(), 4 * 2 + 2u);
    EXPECT_EQ(Get32(ref, 0), std::string("textmarked").size());
    const std::vector<Byte> bkf = written.Block(330), bkl = written.Block(338);
    // Two positions and one 4-byte entry. The bookmark opens after "text" at 4 and closes after
    // "marked" at 10; the ends are kept in a table of their own.
    ASSERT_EQ(bkf.size(), 12u);
    EXPECT_EQ(Get32(bkf, 0), 4u);
    EXPECT_EQ(Get32(bkl, 0), 10u);
    EXPECT_FALSE(written.Block(242).empty()) << "the header table";
    // The last mark belongs to no story.
    EXPECT_EQ(Get32(written.Word, 28), 1536 + ccpText + ccpFtn + ccpHdd + 1);
    TDoc read{true};
    ASSERT_TRUE(ReadBack(written.Bytes, read));
    EXPECT_EQ(qrv::test::MainText(read).substr(0, 19), "textmarked^16 more\n");
}

TEST_F(DocWriter, StyleSheetNumbersTheStylesAndReadsBackTheirFormats) {
    TStyle* heading = d.AddStyle("heading 1");
    heading->BuiltInId = 1;
    heading->BaseStyle = 0;
    heading->CharFormat[csBold] = 1;
    heading->CharFormat[csSize] = 32;
    heading->ParFormat[psSpaceBefore] = 240;
    TStyle* quote = d.AddStyle("Quote");
    quote->BaseStyle = 0;
    quote->ParFormat[psLeftIndent] = 720;
    quote->CharFormat[csItalic] = 1;
    // The two styles were added last, so they have the last two indexes.
    const Integer headingIndex = d.doc->Styles->Count() - 2, quoteIndex = headingIndex + 1;
    for (const auto& [style, text] : {std::pair{headingIndex, "Title"}, std::pair{quoteIndex, "Said"}, std::pair{0, "Body"}}) {
        TPar* par = d.NewPar();
        TCharFormat c{};
        // Paragraphs hold formats already resolved from their style. The call fills the
        // paragraph's format and c from the style and its base, so the style number and the table
        // level are set after it and cannot be overwritten.
        d.doc->Styles->Get(style)->GetEffectiveFormats(&c, &par->Format, 0);
        par->Format[psStyle] = style;
        par->Format[psTableLevel] = 0;
        // A run starts with the default format, so a tag is needed just where the style differs
        // from it.
        for (const int slot : {csBold, csItalic, csSize})
            if (c[slot] != DefaultCharFormat[slot]) d.Attr(Word(slot), c[slot]);
        d.Text(text).End();
    }
    const TWrittenDoc written(WriteDocToMemory(*d.doc));
    const std::vector<Byte> stsh = written.Block(162);
    ASSERT_GE(stsh.size(), 22u);
    // The first 15 entries of the style sheet are kept for standard styles. "heading 1" has its
    // place among them, so "Quote" is the first to be added behind, and 15 + 1 = 16.
    EXPECT_EQ(Get16(stsh, 2), 16) << "the user style is istd 15";
    TDoc read{true};
    ASSERT_TRUE(ReadBack(written.Bytes, read));
    ExpectSameMainText(*d.doc, read);
}

TEST_F(DocWriter, SeededRandomDocumentsReadBackAsTheyWere) {
    // A fixed seed gives the same documents on each run. The generator's numbers are set by the
    // C++ standard and are reduced with %, so they do not depend on the library as its
    // distributions would.
    std::mt19937 random(20261217);
    const Integer fonts[] = {d.Font("Arial"), d.Font("Courier New"), d.Font("Times New Roman")};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TSaveDoc s;
        // Gives 0 to n - 1.
        const auto pick = [&](int n) { return Integer(random() % unsigned(n)); };
        const Integer paragraphs = 1 + pick(40);
        for (Integer p = 0; p < paragraphs; ++p) {
            TPar* par = s.NewPar();
            par->Format[psAlignment] = pick(4);
            par->Format[psLeftIndent] = 180 * pick(5);
            par->Format[psSpaceAfter] = 60 * pick(4);
            // From 0 to 7 runs, so some paragraphs hold nothing but their end mark.
            for (Integer run = pick(8); run > 0; --run) {
                switch (pick(7)) {
                    case 0: s.Attr(csBold, pick(2)); break;
                    case 1: s.Attr(csItalic, pick(2)); break;
                    case 2: s.Attr(csUnderline, pick(2)); break;
                    case 3: s.Attr(csSize, 16 + 2 * pick(10)); break;
                    // The font index comes from the fixture's document, so the face name is used
                    // to enter the font into this one.
                    case 4: s.Attr(csFont, s.Font(FontName(fonts[pick(3)]))); break;
                    case 5: s.Special(ccTab); break;
                    // One of the 32 letters from U+0410. A single one turns the file's text into
                    // UTF-16, so the rounds can cover both text forms.
                    default: s.Wide(WideChar(0x410 + pick(32))); break;
                }
                std::string text;
                // At least one letter follows each change of format, so the change has a character
                // on which it can be seen.
                for (Integer k = 1 + pick(30); k > 0; --k) text += char('a' + pick(26));
                s.Text(text);
            }
            s.End();
        }
        const std::vector<Byte> bytes = WriteDocToMemory(*s.doc);
        ASSERT_FALSE(bytes.empty());
        const TWrittenDoc written(bytes);
        TDoc read{true};
        ASSERT_TRUE(ReadBack(bytes, read));
        ExpectSameMainText(*s.doc, read);
    }
}

TEST_F(DocWriter, SaveAsDocWritesTheFileThatOpens) {
    d.NewPar();
    d.Text("Saved as a Word document.").End();
    const std::string path = qrv::test::SandboxFile("saved.doc");
    d.doc->FileName = path;
    TDocSavingOptions request;
    request.Format = fiDoc;
    d.doc->GetMainTextRange(request.Range);
    ASSERT_EQ(d.doc->WriteDocument(request), 0);
    // After a save to its file the document takes over the format it was saved in.
    EXPECT_EQ(d.doc->FormatIndex, fiDoc);
    TDoc read{true};
    TRecordedPrompts prompts;
    // Unlike in ReadBack no format is given here, so the file must be recognised as a DOC file
    // when it is loaded.
    ASSERT_TRUE(qrv::test::LoadFile(read, path, prompts));
    EXPECT_EQ(qrv::test::MainText(read).substr(0, 26), "Saved as a Word document.\n");
}

TEST_F(DocWriter, OtherProgramsReadTheText) {
    d.NewPar();
    d.Text("First paragraph of the text.").End();
    d.NewPar();
    d.Attr(csBold, 1).Text("Second").Attr(csBold, 0).Text(" paragraph.").End();
    const std::string path = qrv::test::SandboxFile("others.doc");
    const std::vector<Byte> bytes = WriteDocToMemory(*d.doc);
    TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
    bool ran = false;
    for (const char* tool : {"antiword", "catdoc"}) {
        // A nonzero result means that the tool is not installed, and it is passed over without a
        // failure.
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) continue;
        ran = true;
        SCOPED_TRACE(tool);
        std::string out;
        // Error output is joined to the text, so a tool's complaint appears in the failure
        // message.
        if (FILE* pipe = ::popen((std::string(tool) + " '" + path + "' 2>&1").c_str(), "r")) {
            char buffer[4096];
            while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            ::pclose(pipe);
        }
        EXPECT_NE(out.find("First paragraph of the text."), std::string::npos) << out;
        // The bold ends inside this sentence, so it is found only if the tool joins the two runs
        // in order.
        EXPECT_NE(out.find("Second paragraph."), std::string::npos) << out;
    }
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        ran = true;
        // The folder serves as the suite's home and as its output folder. The output takes the
        // name of the source, so others.doc becomes others.txt.
        const std::string folder = qrv::test::SandboxFile("soffice-out");
        // The suite keeps its profile in the sandbox, not in the user's folder.
        ASSERT_EQ(std::system(("HOME='" + folder + "' soffice --headless --convert-to txt --outdir '" + folder + "' '" + path +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        const std::string text = qrv::test::FileBytes(folder + "/others.txt");
        EXPECT_NE(text.find("Second paragraph."), std::string::npos) << text;
    }
    // A run in which no reader was found counts as skipped, so it is not taken for a passed check.
    if (!ran) GTEST_SKIP() << "no other program that reads DOC files is installed";
}

// What the office suite's web page of a document shows: the texts of each
// table's cells, in order, and the text outside tables (tags dropped,
// blanks collapsed).
struct TSuitePage {
    // One flat list per table: the cells of all its rows follow each other, with no mark where a
    // row ends.
    std::vector<std::vector<std::string>> Tables;
    std::string Outside;
};

// Works in one pass. Tags and white space set a pending blank, which is written just before the
// next visible character and not at the start. "<p>A</p> <p>B</p>" gives "A B", with no blank at
// either end.
std::string PlainHtmlText(const std::string& html) {
    std::string text;
    bool inTag = false, blank = false;
    for (const char c : html) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            blank = true;
            continue;
        }
        if (inTag) continue;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !text.empty()) text += ' ';
        blank = false;
        text += c;
    }
    return text;
}

// Goes from table to table: the text before each one is added to Outside, the cells go into
// Tables, and the search goes on behind the closing tag. The text after the last table is added
// before the loop ends.
TSuitePage ReadSuitePage(const std::string& html) {
    TSuitePage page;
    std::size_t at = 0;
    while (true) {
        const std::size_t table = html.find("<table", at);
        page.Outside += PlainHtmlText(html.substr(at, table == std::string::npos ? std::string::npos : table - at)) + " ";
        if (table == std::string::npos) break;
        const std::size_t end = html.find("</table>", table);
        // A table without a closing tag takes the rest of the page, and the loop stops after it.
        const std::string body = html.substr(table, end == std::string::npos ? std::string::npos : end - table);
        std::vector<std::string> cells;
        for (std::size_t cell = body.find("<td"); cell != std::string::npos; cell = body.find("<td", cell + 3)) {
            // The opening tag may carry attributes, so the cell's text starts behind the next '>'
            // and not at a fixed distance.
            const std::size_t open = body.find('>', cell);
            if (open == std::string::npos) break;
            const std::size_t close = body.find("</td>", open);
            cells.push_back(PlainHtmlText(body.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1)));
        }
        page.Tables.push_back(cells);
        if (end == std::string::npos) break;
        // 8 is the length of "</table>".
        at = end + 8;
    }
    return page;
}

// Our DOC files open in the office suite with each table's cells as its
// cells and the text around the tables outside them: a small document,
// and the bench book read from RTF, whose tables must be those the suite
// reads from its own DOC of the book.
TEST_F(DocWriter, TheOfficeSuiteReadsOurTablesAsTables) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "the office suite is not installed";
    const std::string folder = qrv::test::SandboxFile("suite");
    std::filesystem::create_directories(folder);
    // Loads an RTF file and writes it as DOC under the given name in the suite's folder. The
    // document lives just for this call, so each file starts from a fresh one.
    const auto save = [&](const std::string& source, const std::string& name) {
        TDoc doc{true};
        TRecordedPrompts prompts;
        EXPECT_TRUE(qrv::test::LoadFile(doc, source, prompts, fiRtf)) << source;
        const std::vector<Byte> bytes = WriteDocToMemory(doc);
        EXPECT_FALSE(bytes.empty());
        TSafeFileStream::WriteFile(folder + "/" + name, bytes.data(), bytes.size());
    };
    // Two rows of three cells with a paragraph before and after, so text that slips into or out of
    // the table can be noticed.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard First para\\par"
        "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl A1\\cell A2\\cell A3\\cell\\row"
        "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl B1\\cell B2\\cell B3\\cell\\row"
        "\\pard After\\par}";
    save(qrv::test::WriteSandboxFile("small.rtf", std::vector<Byte>(rtf.begin(), rtf.end())), "small.doc");
    const std::string bench = qrv::test::SourcePath("../shared/bench-docs");
    // Both files are needed: the RTF is what is converted here, and the DOC is what the result is
    // compared with.
    const bool book = std::filesystem::exists(bench + "/book.rtf") && std::filesystem::exists(bench + "/book.doc");
    // The names are collected first and given to one run of the suite, each in quotes for the
    // shell.
    std::string files = " '" + folder + "/small.doc'";
    if (book) {
        save(bench + "/book.rtf", "ours.doc");
        std::filesystem::copy_file(bench + "/book.doc", folder + "/theirs.doc");
        files += " '" + folder + "/ours.doc' '" + folder + "/theirs.doc'";
    }
    // The suite keeps its profile in the sandbox, not in the user's folder.
    ASSERT_EQ(std::system(("HOME='" + folder + "' soffice --headless --convert-to html --outdir '" + folder + "'" + files +
                           " >/dev/null 2>&1").c_str()),
              0);
    const TSuitePage small = ReadSuitePage(qrv::test::FileBytes(folder + "/small.html"));
    // Both rows must be in one table: six cells in a single list, not two lists of three.
    EXPECT_EQ(small.Tables, (std::vector<std::vector<std::string>>{{"A1", "A2", "A3", "B1", "B2", "B3"}}));
    EXPECT_NE(small.Outside.find("First para"), std::string::npos) << small.Outside;
    EXPECT_NE(small.Outside.find("After"), std::string::npos) << small.Outside;
    // By now the small document has been checked. Skipping does not hide a failure found above; it
    // reports that the book was left out.
    if (!book) GTEST_SKIP() << "the bench book is not there: only the small document was checked";
    const TSuitePage ours = ReadSuitePage(qrv::test::FileBytes(folder + "/ours.html"));
    const TSuitePage theirs = ReadSuitePage(qrv::test::FileBytes(folder + "/theirs.html"));
    EXPECT_EQ(ours.Tables.size(), 40u);
    // The book is compared table by table and cell by cell with what the suite reads from the
    // other DOC, so the right number of tables alone is not enough.
    EXPECT_EQ(ours.Tables, theirs.Tables);
}

TEST(CompoundFileWriter, StreamsOfEverySizeReadBackFromASoundFile) {
    std::mt19937 random(7);
    // The sizes lie around the limits of the format: 64 bytes is a small sector, and streams below
    // 4096 bytes are kept in small sectors. The last one has 7208963 bytes. One 512-byte table
    // sector lists 128 sectors, so it needs more than 110 table sectors, while the header has room
    // for 109.
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 100000, 512 * 128 * 110 + 3};
    TCompoundFileWriter writer;
    std::vector<std::vector<Byte>> streams;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::vector<Byte> bytes(sizes[i]);
        for (Byte& b : bytes) b = Byte(random());
        streams.push_back(bytes);
        // The streams are named StreamA to StreamJ, one letter per size.
        writer.AddStream(u"Stream" + WideString(1, WideChar(u'A' + i)), bytes);
    }
    const std::vector<Byte> file = writer.Build();
    TCompoundFile reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.CheckStructure(), "");
    for (std::size_t i = 0; i < streams.size(); ++i) {
        std::vector<Byte> back;
        // The stream is asked for in lower case although it was added with capitals, so this also
        // tests that names are found whatever their case.
        ASSERT_TRUE(reader.ReadStream(u"stream" + WideString(1, WideChar(u'a' + i)), back)) << i;
        EXPECT_EQ(back, streams[i]) << "stream " << i;
    }
}

TEST(CompoundFileWriter, TheStructureCheckFindsDamage) {
    TCompoundFileWriter writer;
    // 10000 bytes take 20 sectors of 512 bytes, so the chain is long enough to be cut or
    // misdirected. The 100 bytes of the other stream go into small sectors.
    writer.AddStream(u"Big", std::vector<Byte>(10000, 1));
    writer.AddStream(u"Small", std::vector<Byte>(100, 2));
    const std::vector<Byte> sound = writer.Build();
    // The big stream's first sector is 0: its link, in the allocation
    // table (the last sector).
    const std::size_t fat = sound.size() - 512;
    // Each case overwrites the link of sector 1, 4 bytes into the table. The value 0 leads back to
    // sector 0, 5000 lies past the end of the file, and 0xFFFFFFFE ends the chain after 2 of its
    // 20 sectors.
    const struct {
        const char* Name;
        std::size_t At;
        LongWord Value;
    } cases[] = {
        {"a chain into another", fat + 4 * 1, 0},
        {"a chain past the file", fat + 4 * 1, 5000},
        {"a chain cut short", fat + 4 * 1, 0xFFFFFFFE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Byte> damaged = sound;
        for (int i = 0; i < 4; ++i) damaged[c.At + std::size_t(i)] = Byte(c.Value >> (8 * i));
        TCompoundFile reader;
        // The header and the directory are untouched, so the file still opens. The damage must be
        // found by the structure check.
        ASSERT_TRUE(reader.Open(damaged));
        EXPECT_NE(reader.CheckStructure(), "");
    }
}

TEST(DocFkpWriter, RecordsAreSharedOnAPageAndPagesFillUp) {
    // False makes pages of character properties, true pages of paragraph properties, whose entries
    // are longer.
    TDocFkpWriter chpx(false);
    const std::vector<Byte> bold = {0x35, 0x08, 0x01};
    // The runs join without gaps: each begins where the one before ends, and the run without
    // properties is added too.
    chpx.Add(1536, 1540, bold);
    chpx.Add(1540, 1544, {});
    chpx.Add(1544, 1550, bold);
    chpx.Finish();
    ASSERT_EQ(chpx.Pages().size(), 1u);
    const TFkpPage& page = chpx.Pages()[0];
    // The last byte of a 512-byte page holds the number of its runs.
    EXPECT_EQ(page[511], 3);
    // rgb after the four positions: the two bold runs share one record,
    // the plain run has none.
    EXPECT_EQ(page[16], page[18]);
    // An offset of 0 means that the run has no record.
    EXPECT_EQ(page[17], 0);
    // Offsets count in steps of 2 bytes, so they are doubled. The record starts with its length,
    // the 3 bytes of the bold property.
    EXPECT_EQ(page[2 * page[16]], 3);

    // Paragraph lists of odd length are stored again.
    TDocFkpWriter papx(true);
    // Five bytes: the style number in two, then a property code in two and its value in one.
    const std::vector<Byte> odd = {0, 0, 0x03, 0x24, 0x01};
    papx.Add(1536, 1540, odd);
    papx.Add(1540, 1544, odd);
    papx.Finish();
    const TFkpPage& p = papx.Pages()[0];
    // Three positions take 12 bytes and each entry 13, so the entries' offset bytes lie at 12 and
    // 25. They differ although the two lists are equal.
    EXPECT_NE(p[12], p[12 + 13]);

    // Distinct lists fill pages; the bin table names each page's last
    // position.
    TDocFkpWriter many(false);
    // The third byte makes each list different, so no record can be shared. A run needs 4 bytes
    // for its position, 1 for its offset and 5 for its record, so 200 runs need at least 2000
    // bytes and cannot fit on one page of 512.
    for (LongWord i = 0; i < 200; ++i) many.Add(1536 + 2 * i, 1538 + 2 * i, {0x43, 0x4A, Byte(i), 0});
    many.Finish();
    ASSERT_GT(many.Pages().size(), 1u);
    // The argument is the number of the first page. For n pages the table holds n + 1 positions
    // followed by n page numbers, which therefore begin at 4 * (n + 1). The last position is 1536
    // + 200 * 2.
    const std::vector<Byte> bin = many.BinTable(7);
    const std::size_t n = many.Pages().size();
    EXPECT_EQ(Get32(bin, 0), 1536u);
    EXPECT_EQ(Get32(bin, 4 * n), 1536u + 400);
    EXPECT_EQ(Get32(bin, 4 * (n + 1)), 7u);
}

TEST_F(DocWriter, ListsAreDefinedAndTheirParagraphsGetAListTab) {
    auto owned = std::make_unique<TAutoList>();
    // The plain pointer is taken before the list is moved into doc->Lists, which owns it from then
    // on. The pointer stays valid because the object itself does not move.
    TAutoList* list = owned.get();
    d.doc->Objects.Add(list);
    d.doc->Lists.Add(std::move(owned));
    list->Levels[0].NumberFormat = lnfUpperRoman;
    list->Levels[0].Start = 3;
    // The character 0 stands for the number of level 0, so the third item written with this level
    // would read like "V.".
    list->Levels[0].LevelText = WideString(1, WideChar(0)) + u".";
    for (int i = 0; i < 2; ++i) {
        TPar* par = d.NewPar();
        // Paragraphs refer to a list by its handle, not by its place in doc->Lists.
        par->Format[psList] = Integer(list->Handle());
        par->Format[psListLevel] = 0;
        par->Format[psFirstIndent] = -360;
        par->Format[psLeftIndent] = 720;
        d.Text("item").End();
    }
    const TWrittenDoc written(WriteDocToMemory(*d.doc));
    const std::vector<Byte> plf = written.Block(738);
    // A 2-byte count, 28 bytes for the one list, and then at least 28 bytes of its levels.
    ASSERT_GE(plf.size(), 2 + 28 + 28u);
    EXPECT_EQ(Get16(plf, 0), 1);
    EXPECT_EQ(Get32(plf, 2), 65536u);
    EXPECT_EQ(plf[2 + 26], 0) << "nine levels";
    // The first level: start 3, upper roman, the number at position 1.
    EXPECT_EQ(Get32(plf, 30), 3u);
    EXPECT_EQ(plf[34], lnfUpperRoman);
    EXPECT_EQ(plf[36], 1);
    const std::vector<Byte> lfo = written.Block(746);
    // One entry: a 4-byte count, 16 bytes for the entry and 4 bytes that follow it. The entry
    // names its list by the id 65536 found above.
    ASSERT_EQ(lfo.size(), 4 + 16 + 4u);
    EXPECT_EQ(Get32(lfo, 4), 65536u);
    EXPECT_FALSE(written.Block(882).empty());
    // The paragraphs refer to list 1 and carry a list stop at 720 that the
    // document does not have.
    const std::string word(written.Word.begin(), written.Word.end());
    EXPECT_NE(word.find(std::string("\x0B\x46\x01\x00", 4)), std::string::npos) << "sprmPIlfo 1";
    // 0xD0 0x02 is 720, the left indent of the paragraphs. The bytes before it say that no stop is
    // deleted and one is added.
    EXPECT_NE(word.find(std::string("\x0D\xC6\x05\x00\x01\xD0\x02\x06", 8)), std::string::npos) << "the list tab";
    // The stop is added on the way into the file: the paragraph in the document still has no tab
    // table.
    EXPECT_EQ(d.doc->Par(0)->Format[psTabTable], -1);
}

TEST_F(DocWriter, ARowTooLargeForAPageGoesToTheDataStreamAndReadsBack) {
    std::vector<Integer> rights;
    // 40 cells with right edges from 200 to 8000.
    for (Integer i = 1; i <= 40; ++i) rights.push_back(200 * i);
    TTableRow* row = d.Row(rights);
    for (Integer i = 0; i < 40; ++i) {
        d.NewPar();
        d.Text(std::to_string(i)).EndCell();
    }
    d.NewPar();
    d.EndRow(row);
    d.NewPar();
    d.Text("after").End();
    const std::vector<Byte> bytes = WriteDocToMemory(*d.doc);
    const TWrittenDoc written(bytes);
    // Each cell takes 2 bytes for its edge and 20 for its description, so the row needs more than
    // 880 bytes. A property page has 512, so the list has to go elsewhere.
    EXPECT_GT(written.Data.size(), 22 * 40u);
    TDoc read{true};
    ASSERT_TRUE(ReadBack(bytes, read));
    ExpectSameMainText(*d.doc, read);
    ASSERT_EQ(read.TableRows.Count(), 1);
    EXPECT_EQ(read.TableRows.Get(0)->Record.CellCount, 40);
}

// Every corpus document that opens is written as DOC, checked as a
// compound file and read back with the words of its main text.
TEST_F(DocWriter, CorpusDocumentsKeepTheirWordsThroughADocFile) {
    // The corpus is not part of each installation, so without it the test is skipped.
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    for (const char* folder : {"doc", "rtf", "docx", "odt"}) {
        for (const auto& entry : std::filesystem::directory_iterator(qrv::test::CorpusPath(folder))) {
            SCOPED_TRACE(entry.path().filename().string());
            TDoc original{true};
            TRecordedPrompts prompts;
            // A file that does not load gives no text to compare, so it is passed over.
            if (!qrv::test::LoadFile(original, entry.path().string(), prompts)) continue;
            const std::vector<Byte> bytes = WriteDocToMemory(original);
            ASSERT_FALSE(bytes.empty());
            const TWrittenDoc written(bytes);
            TDoc read{true};
            ASSERT_TRUE(ReadBack(bytes, read));
            // The main text, each run decoded with its font's code page;
            // the text of text boxes follows the paragraph that anchors
            // them (the paragraphs list their shapes once normalised).
            const auto mainWords = [](TDoc& doc) {
                // All paragraphs are normalised in a loop of their own, because the next loop
                // relies on their lists of anchored shapes.
                for (Integer p = 0; p <= doc.GetStoryLastPar(stMain); ++p) doc.Par(p)->NormalizeContent();
                std::vector<Integer> order;
                for (Integer p = 0; p <= doc.GetStoryLastPar(stMain); ++p) {
                    order.push_back(p);
                    const TPar* par = doc.Par(p);
                    // Paragraphs without anchored shapes, and those inside tables, add just
                    // themselves to the order.
                    if (!par->AnchoredObjects || par->Format[psTableLevel] != 0) continue;
                    for (const TShape* shape : *par->AnchoredObjects) {
                        Integer first = 0, last = 0;
                        // A shape without a text story has no span and adds no paragraphs.
                        if (!doc.GetHeaderFooterSpan(shape->TextStoryObject(), first, last)) continue;
                        for (Integer q = first; q <= last; ++q) order.push_back(q);
                    }
                }
                WideString text;
                for (const Integer p : order) {
                    const TContentStream stream(doc.Par(p)->Content);
                    TContentItem item;
                    // The font starts again from the default in each paragraph, because the tags
                    // of the one before do not carry over.
                    Integer font = DefaultCharFormat[csFont];
                    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
                        if (!item.IsTag) {
                            const Integer charset = qrv::FontCharsetOfIndex(font);
                            const unsigned codePage = unsigned(charset == SYMBOL_CHARSET ? 1252 : CharsetToCodePage(charset));
                            text += qrv::ToWide(std::string(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length)), codePage);
                        } else if (item.Code == csFont) {
                            font = Integer(item.Value);
                        } else if (item.Code == tcWideChar) {
                            text += WideChar(item.Value);
                        } else if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
                            // Any other special character counts as a blank, so a tab or a note
                            // mark parts two words and two documents may differ in the kind of
                            // mark.
                            text += u' ';
                        }
                    }
                    text += u'\n';
                }
                return qrv::test::Words(qrv::FromWide(text, CP_UTF8));
            };
            const std::vector<std::u16string> before = mainWords(original), after = mainWords(read);
            // Counts the words the two texts have in common from the start. On a failure this
            // gives the place of the first difference; when both checks below hold, the texts have
            // the same words in the same order.
            std::size_t at = 0;
            while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
            EXPECT_EQ(before.size(), after.size()) << "first difference at word " << at;
            EXPECT_EQ(at, std::min(before.size(), after.size()));
        }
    }
}

// The strings of an extended string table (0xFFFF, count, extra bytes 0).
std::vector<std::string> TableStrings(const std::vector<Byte>& sttb) {
    // The header takes 6 bytes. Each string has a 2-byte count of characters and then 2 bytes for
    // each, so "ab" takes 6 bytes. A block shorter than the header, such as a missing one, gives
    // an empty list.
    std::vector<std::string> out;
    if (sttb.size() < 6) return out;
    std::size_t at = 6;
    for (Integer i = 0; i < Get16(sttb, 2) && at + 2 <= sttb.size(); ++i) {
        const std::size_t n = std::size_t(Get16(sttb, at));
        WideString text;
        for (std::size_t k = 0; k < n; ++k) text += WideChar(Get16(sttb, at + 2 + 2 * k));
        out.push_back(qrv::FromWide(text, CP_UTF8));
        at += 2 + 2 * n;
    }
    return out;
}

// The face names of the font table.
std::vector<std::string> FontTableNames(const std::vector<Byte>& sttb) {
    std::vector<std::string> out;
    // Entries start after 4 bytes. The first byte of an entry is its length without that byte
    // itself, and the name stands 40 bytes into the entry in 16-bit characters. Zero characters
    // are left out, so the end mark does not get into the name.
    std::size_t at = 4;
    while (at < sttb.size()) {
        const std::size_t length = std::size_t(sttb[at]) + 1;
        WideString name;
        for (std::size_t k = at + 40; k + 1 < at + length; k += 2)
            if (const WideChar c = WideChar(Get16(sttb, k))) name += c;
        out.push_back(qrv::FromWide(name, CP_UTF8));
        at += length;
    }
    return out;
}

TEST_F(DocWriter, TheCaretTravelsAsABookmarkWhenTheOptionAsks) {
    d.NewPar();
    d.Text("first").End();
    d.NewPar();
    d.Text("second paragraph").End();
    d.doc->Caret.Par = 1;
    d.doc->Caret.Offset = 3;
    // The options are shared by the whole process, so the flags are kept here and put back after
    // the last case.
    const Word saved = Options.LoadSave.Flags;
    const struct {
        Word Flags;
        Byte SaveOptions;
        // The bookmark needs the option bit 0x0008 and a save that is not a copy. Each of the
        // other two cases lacks one of these.
        bool Written;
    } cases[] = {{0x0008, 0, true}, {0x0008, soCopy, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Flags) + " " + std::to_string(c.SaveOptions));
        Options.LoadSave.Flags = c.Flags;
        TMemory memory;
        TDocSavingOptions request;
        request.Target = svMemory;
        request.Memory = &memory;
        request.Format = fiDoc;
        request.Options = c.SaveOptions;
        d.doc->GetMainTextRange(request.Range);
        ASSERT_EQ(d.doc->WriteDocument(request), 0);
        const TWrittenDoc written(std::vector<Byte>(memory.Data(), memory.Data() + memory.Size()));
        const std::vector<std::string> names = TableStrings(written.Block(322));
        // The name carries the caret's paragraph and offset, 1 and 3. A file without bookmarks has
        // no such table and gives the empty list.
        EXPECT_EQ(names, c.Written ? std::vector<std::string>{"_CursorPos_1_3"} : std::vector<std::string>{});
        if (c.Written) {
            // Empty, just before the last mark.
            const std::vector<Byte> bkf = written.Block(330);
            // The position is 5 + 1 + 16 = 22, in front of the last paragraph mark. The caret's
            // place is therefore in the name and not in the position.
            EXPECT_EQ(Get32(bkf, 0), std::string("first\rsecond paragraph").size());
        }
    }
    Options.LoadSave.Flags = saved;
}

TEST_F(DocWriter, TheFontTableListsStandardUsedAndSymbolFieldFonts) {
    const std::string longName(60, 'L');
    d.NewPar();
    d.Attr(csFont, d.Font("Courier New")).Text("code").Attr(csFont, d.Font(longName)).Text("long");
    TField* symbol = d.Field(fkField, ftSYMBOL);
    // No run uses this font. It is named just in the field's instruction, so it gets into the
    // table only if the writer reads the instruction.
    symbol->Instruction = u"SYMBOL 61 \\f \"Wingdings\"";
    d.Open(symbol).Text("=").Close(symbol).End();
    const TWrittenDoc written(WriteDocToMemory(*d.doc));
    const std::vector<std::string> names = FontTableNames(written.Block(274));
    ASSERT_GE(names.size(), 4u);
    // These two stand first although no text uses Symbol; the fonts of the document come after
    // them.
    EXPECT_EQ(names[0], "Times New Roman");
    EXPECT_EQ(names[1], "Symbol");
    EXPECT_NE(std::find(names.begin(), names.end(), "Courier New"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Wingdings"), names.end());
    // The name of 60 letters is found again with 31.
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(31, 'L')), names.end()) << "cut to 31 characters";
}

TEST_F(DocWriter, InlinePicturesGoToTheDataStreamWithTheirSizes) {
    const std::string file = qrv::test::SandboxFile("inline.png");
    const std::vector<Byte> png = qrv::test::PngBytes(6, 3, [](int x, int) { return x < 3 ? 0xFF0000u : 0x00FF00u; });
    TSafeFileStream::WriteFile(file, png.data(), png.size());
    const struct {
        // unused
        const char* Name;
        Integer Width, Height;
        // Sizes are in twips and scales in tenths of a percent. A width of 40000 is held to 31680,
        // which is 22 inches, and the height shrinks with it from 20000 to 15840. The scale makes
        // up for this: 40000 / 31680 is 1.2626, rounded to 1263.
        Integer GoalWidth, GoalHeight, Scale;
    } cases[] = {{"a small picture", 1440, 720, 1440, 720, 1000}, {"a picture too wide", 40000, 20000, 31680, 15840, 1263}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveDoc s;
        TShape* shape = s.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        ASSERT_NE(shape, nullptr);
        shape->Props->Width = c.Width;
        shape->Props->Height = c.Height;
        shape->Props->ScaleX = shape->Props->ScaleY = 100;
        s.NewPar();
        // The picture is one character of the text: a tcShape tag with the shape's handle in the
        // content and ccShape among the codes.
        s.Text("see ").Char(tcShape, shape->Handle(), ccShape).Text(" here").End();
        const std::vector<Byte> bytes = WriteDocToMemory(*s.doc);
        ASSERT_FALSE(bytes.empty());
        const TWrittenDoc written(bytes);
        EXPECT_EQ(Get16(written.Word, 10) & 0x0008, 0x0008) << "the FIB says it has pictures";
        ASSERT_GE(written.Data.size(), 68u);
        // The record begins with its own length. If that equals the size of the stream, nothing
        // else was written to it.
        EXPECT_EQ(Get32(written.Data, 0), written.Data.size()) << "one record";
        // The header's length, 68 bytes, behind which the drawing records start.
        EXPECT_EQ(Get16(written.Data, 4), 68);
        EXPECT_EQ(Get16(written.Data, 28), c.GoalWidth);
        EXPECT_EQ(Get16(written.Data, 30), c.GoalHeight);
        EXPECT_EQ(Get16(written.Data, 32), c.Scale);
        // The PNG bytes end the record, after its 17-byte identifier.
        ASSERT_GT(written.Data.size(), png.size());
        EXPECT_TRUE(std::equal(png.begin(), png.end(), written.Data.end() - Int64(png.size())));
        // The 4 bytes in front of the identifier are the length of the picture record's body,
        // which counts the 17 identifier bytes and the PNG.
        EXPECT_EQ(Get32(written.Data, written.Data.size() - png.size() - 17 - 4), png.size() + 17);
        // The character is 1, with the picture's place in its run.
        EXPECT_EQ(written.Word[1536 + 4], 1);
        const std::string word(written.Word.begin(), written.Word.end());
        // The first six bytes give the place of the picture in the Data stream, here 0, and the
        // last three mark the character as special. The length is given because the string holds
        // zeros.
        EXPECT_NE(word.find(std::string("\x03\x6A\x00\x00\x00\x00\x55\x08\x01", 9)), std::string::npos);
        TDoc read{true};
        ASSERT_TRUE(ReadBack(bytes, read));
        // The picture comes back where it stood.
        EXPECT_EQ(qrv::test::MainText(read).substr(0, 13), "see ^10 here\n");
    }
}

// The sizes the office suite's flat document gives its frames, in twips,
// in document order.
std::vector<double> SuiteFrameWidthsOrHeights(const std::string& xml, const std::string& attribute) {
    std::vector<double> twips;
    // The equals sign and the quote belong to the key, so an attribute whose name merely begins
    // the same way is not found.
    const std::string key = attribute + "=\"";
    for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const double value = std::strtod(xml.c_str() + start, nullptr);
        const std::size_t unit = xml.find_first_not_of("0123456789.-", start);
        // The unit is the two letters behind the number. Centimetres and millimetres are converted
        // through 2.54 cm to the inch of 1440 twips, so "2.54cm" gives 1440; anything else is
        // taken as inches.
        const std::string name = unit == std::string::npos ? "" : xml.substr(unit, 2);
        twips.push_back(name == "cm" ? value * 1440 / 2.54 : name == "mm" ? value * 144 / 2.54 : value * 1440);
    }
    return twips;
}

// A scaled inline picture keeps its natural size in the picture record
// with its scales in tenths of a percent, and its shape record has an id:
// the office suite drops the scales of a shape with id 0 and showed such
// pictures at their natural size.
TEST_F(DocWriter, ScaledInlinePicturesOpenAtTheirShownSizeInTheOfficeSuite) {
    // A pixel is 15 twips and each picture is half as high as wide. The first is 60 twips wide and
    // shown at 672 %, about 403. The second is 600 by 300 and shown at 200 % and 50 %, which is
    // 1200 by 150, so swapped scales would be noticed.
    const struct {
        int Pixels;
        Integer ScaleX, ScaleY;
    } cases[] = {{4, 672, 672}, {40, 200, 50}};
    TSaveDoc s;
    s.NewPar();
    for (const auto& c : cases) {
        const std::string file = qrv::test::SandboxFile("scaled" + std::to_string(c.Pixels) + ".png");
        const std::vector<Byte> png = qrv::test::PngBytes(c.Pixels, c.Pixels / 2, [](int, int) { return 0x3366CCu; });
        TSafeFileStream::WriteFile(file, png.data(), png.size());
        TShape* shape = s.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        ASSERT_NE(shape, nullptr);
        shape->Props->ScaleX = c.ScaleX;
        shape->Props->ScaleY = c.ScaleY;
        s.Text("see ").Char(tcShape, shape->Handle(), ccShape);
    }
    s.Text(" here").End();
    const std::vector<Byte> bytes = WriteDocToMemory(*s.doc);
    const TWrittenDoc written(bytes);
    // Start of the current picture record. The records lie one behind the other in the order of
    // the text, and each begins with its length, which leads to the next.
    std::size_t at = 0;
    std::vector<LongWord> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pixels);
        ASSERT_GE(written.Data.size(), at + 96);
        EXPECT_EQ(Get16(written.Data, at + 28), c.Pixels * 15) << "natural width";
        EXPECT_EQ(Get16(written.Data, at + 30), c.Pixels / 2 * 15) << "natural height";
        // The scale is in tenths of a percent, so 672 % is stored as 6720.
        EXPECT_EQ(Get16(written.Data, at + 32), c.ScaleX * 10);
        EXPECT_EQ(Get16(written.Data, at + 34), c.ScaleY * 10);
        for (const std::size_t crop : {36u, 38u, 40u, 42u}) EXPECT_EQ(Get16(written.Data, at + crop), 0) << "not cropped";
        // The shape container, then the shape record with its id.
        EXPECT_EQ(Get16(written.Data, at + 68 + 2), 0xF004);
        // unused
        EXPECT_EQ(Get16(written.Data, at + 76 + 2), 0xF00A);
        const LongWord id = Get32(written.Data, at + 84);
        EXPECT_GT(id, 3072u);
        // The ids found so far are kept so that two pictures cannot share one.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << "an id of its own";
        ids.push_back(id);
        at += Get32(written.Data, at);
    }
    TDoc read{true};
    ASSERT_TRUE(ReadBack(bytes, read));
    ASSERT_EQ(read.Shapes.Count(), 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.Shapes[Integer(i)]->Props->ScaleX, cases[i].ScaleX);
        EXPECT_EQ(read.Shapes[Integer(i)]->Props->ScaleY, cases[i].ScaleY);
    }

    // The checks of the bytes and of the program's own reader are done by now, so they run even
    // where the suite is missing.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "the office suite is not installed";
    const std::string folder = qrv::test::SandboxFile("suite-scaled");
    std::filesystem::create_directories(folder);
    TSafeFileStream::WriteFile(folder + "/scaled.doc", bytes.data(), bytes.size());
    // The suite keeps its profile in the sandbox, not in the user's folder.
    ASSERT_EQ(std::system(("HOME='" + folder + "' soffice --headless --convert-to fodt --outdir '" + folder + "' '" + folder +
                           "/scaled.doc' >/dev/null 2>&1").c_str()),
              0);
    const std::string xml = qrv::test::FileBytes(folder + "/scaled.fodt");
    const std::vector<double> widths = SuiteFrameWidthsOrHeights(xml, "svg:width");
    const std::vector<double> heights = SuiteFrameWidthsOrHeights(xml, "svg:height");
    ASSERT_EQ(widths.size(), std::size(cases)) << xml;
    ASSERT_EQ(heights.size(), std::size(cases)) << xml;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Pixels);
        // The suite writes decimal lengths in its own unit, so a difference of up to 3 twips is
        // allowed for rounding.
        EXPECT_NEAR(widths[i], cases[i].Pixels * 15 * cases[i].ScaleX / 100.0, 3);
        EXPECT_NEAR(heights[i], cases[i].Pixels / 2 * 15 * cases[i].ScaleY / 100.0, 3);
    }
}

// The records of an Office drawing block from at to end, depth first, as
// (type, body offset, body length); containers (version 15) must be filled
// exactly by their children. False when a length runs past its parent.
bool DrawingRecords(const std::vector<Byte>& b, std::size_t at, std::size_t end,
                    std::vector<std::tuple<Integer, std::size_t, std::size_t>>& out) {
    // The loop ends well only when the last record stops exactly at end, because a header or body
    // that passes it gives false. A parent is entered into out before its children, and on a false
    // return out keeps what was read so far.
    while (at < end) {
        if (at + 8 > end) return false;
        const Integer ver = Get16(b, at) & 0xF, type = Get16(b, at + 2);
        const std::size_t length = Get32(b, at + 4);
        if (at + 8 + length > end) return false;
        out.emplace_back(type, at + 8, length);
        // Version 15 marks a container. Its body is read as records with its own end as the limit,
        // so a child cannot reach past its parent.
        if (ver == 0xF && !DrawingRecords(b, at + 8, at + 8 + length, out)) return false;
        at += 8 + length;
    }
    return true;
}

// Leaves just the types in depth-first order, so the whole layout of a drawing can be compared
// with one list.
std::vector<Integer> TypesOf(const std::vector<std::tuple<Integer, std::size_t, std::size_t>>& records) {
    std::vector<Integer> types;
    for (const auto& r : records) types.push_back(std::get<0>(r));
    return types;
}

TEST_F(DocWriter, FloatingShapesHaveTheirAnchorsAndDrawingLayer) {
    const std::string file = qrv::test::SandboxFile("float.png");
    const std::vector<Byte> png = qrv::test::PngBytes(4, 4, [](int, int) { return 0x336699u; });
    TSafeFileStream::WriteFile(file, png.data(), png.size());
    // The same shape is anchored once in the main text and once in a header, which have separate
    // anchor tables and separate drawings.
    for (const bool inHeader : {false, true}) {
        SCOPED_TRACE(inHeader ? "in a header" : "in the main text");
        TSaveDoc s;
        TShape* shape = s.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        ASSERT_NE(shape, nullptr);
        shape->Props->SetFloating(*shape, wtSquare);
        shape->Props->WrapType = wtSquare;
        shape->Props->PositionRect = RECT{100, 200, 700, 800};
        // A floating shape is tied to the text by a field of its own kind that holds the shape's
        // handle. Opening and closing it with nothing between gives the anchor's place without
        // adding a character of text.
        TField* anchor = s.Field(fkShapeAnchor);
        anchor->AnchoredShape = shape->Handle();
        s.NewPar();
        if (inHeader) {
            s.Text("body").End();
            TField* header = s.Field(fkHeaderFooter);
            s.doc->Sections.Get(0)->HeaderFooters[hfOddHeader] = header;
            s.NewPar(stHeadersFooters);
            s.Open(header).Text("head ").Open(anchor).Close(anchor).Text("er").Close(header).End();
        } else {
            s.Text("anchored ").Open(anchor).Close(anchor).Text("here").End();
        }
        s.doc->SetFlag(sfSectionRangesStale, true);
        const std::vector<Byte> bytes = WriteDocToMemory(*s.doc);
        ASSERT_FALSE(bytes.empty());
        const TWrittenDoc written(bytes);
        EXPECT_EQ(Get16(written.Word, 10) & 0x0008, 0x0008);
        // The anchors of the main text and those of the headers have different places in the FIB.
        // The other table must be empty, which is checked further down.
        const std::vector<Byte> spa = written.Block(inHeader ? 482 : 474);
        // One anchor: two positions of 4 bytes and an entry of 26. The entry starts at 8 with the
        // shape's id, followed by the rectangle, whose left edge is at 12 and bottom at 24.
        ASSERT_EQ(spa.size(), 8 + 26u);
        // Counted from the start of the story it stands in: "anchored " has 9 characters and "head
        // " has 5.
        EXPECT_EQ(Get32(spa, 0), inHeader ? 5u : 9u) << "the anchor's place in its story";
        // Each drawing takes its ids from a block of 1024 of its own: 1026 lies in the block from
        // 1024, and 2049 in the block from 2048 for the header.
        EXPECT_EQ(Get32(spa, 8), inHeader ? 2049u : 1026u);
        EXPECT_EQ(Get32(spa, 12), 100u);
        EXPECT_EQ(Get32(spa, 24), 800u);
        // The wrap type takes four bits of the flags, from bit 5 up.
        EXPECT_EQ((Get16(spa, 28) >> 5) & 15, wtSquare);
        EXPECT_TRUE(written.Block(inHeader ? 474 : 482).empty());

        const std::vector<Byte> dgg = written.Block(554);
        std::vector<std::tuple<Integer, std::size_t, std::size_t>> group;
        // The first record covers all that the drawings share. Its 8-byte header and its length
        // give the place where the drawings start.
        const std::size_t groupEnd = 8 + Get32(dgg, 4);
        ASSERT_TRUE(DrawingRecords(dgg, 0, groupEnd, group));
        // The shared part in order: its container, the drawing group's data, the picture store and
        // the one picture in it.
        EXPECT_EQ(TypesOf(group), (std::vector<Integer>{0xF000, 0xF006, 0xF001, 0xF007}));
        // The store entry points at the picture in the WordDocument stream.
        const std::size_t fbse = std::get<1>(group[3]);
        const LongWord delay = Get32(dgg, fbse + 28);
        // The picture lies behind an 8-byte record header and a 17-byte identifier, hence 25. The
        // limit is one above the size because the picture may end exactly at the end of the
        // stream.
        ASSERT_LT(delay + 25 + png.size(), written.Word.size() + 1);
        EXPECT_EQ(Get16(written.Word, delay + 2), 0xF01E);
        EXPECT_TRUE(std::equal(png.begin(), png.end(), written.Word.begin() + Int64(delay + 25)));
        // The drawings: the main one (with the background shape) and, for
        // a header shape, the header's.
        std::size_t at = groupEnd;
        // A byte in front of each drawing tells where it belongs: 0 for the main text, 1 for the
        // headers.
        ASSERT_EQ(dgg[at], 0);
        std::vector<std::tuple<Integer, std::size_t, std::size_t>> main;
        // The length field lies 4 bytes into the record, which itself starts one byte after the
        // mark, hence at + 5.
        ASSERT_TRUE(DrawingRecords(dgg, at + 1, at + 1 + 8 + Get32(dgg, at + 5), main));
        const std::vector<Integer> mainTypes = TypesOf(main);
        const std::vector<Integer> shapeTypes = {0xF004, 0xF00A, 0xF00B, 0xF010, 0xF011};
        // Each drawing opens with its container, its data, and a group whose first shape is the
        // group itself. After the shapes of the text the main drawing ends with the background
        // shape, which has no anchor record 0xF010.
        std::vector<Integer> expected = {0xF002, 0xF008, 0xF003, 0xF004, 0xF009, 0xF00A};
        if (!inHeader) expected.insert(expected.end(), shapeTypes.begin(), shapeTypes.end());
        for (const Integer t : {0xF004, 0xF00A, 0xF00B, 0xF011}) expected.push_back(t);
        EXPECT_EQ(mainTypes, expected);
        // Goes past the mark byte, the 8-byte header and the body, to where a header's drawing
        // must start or the block must end.
        at += 1 + 8 + Get32(dgg, at + 5);
        if (inHeader) {
            ASSERT_EQ(dgg[at], 1);
            std::vector<std::tuple<Integer, std::size_t, std::size_t>> header;
            // The end passed here is the end of the block, so the drawing of the headers must fill
            // the rest without spare bytes.
            ASSERT_TRUE(DrawingRecords(dgg, at + 1, dgg.size(), header));
            std::vector<Integer> headerTypes = {0xF002, 0xF008, 0xF003, 0xF004, 0xF009, 0xF00A};
            headerTypes.insert(headerTypes.end(), shapeTypes.begin(), shapeTypes.end());
            EXPECT_EQ(TypesOf(header), headerTypes);
        } else {
            EXPECT_EQ(at, dgg.size());
        }
        TDoc read{true};
        ASSERT_TRUE(ReadBack(bytes, read));
    }
}

TEST(EscherRecord, LengthsCoverBodiesAndChildren) {
    TEscherRecord empty(0x0000, 0xF00A);
    std::vector<Byte> out;
    empty.WriteTo(out);
    // A record without a body is still 8 bytes: version and instance, type and length, each with
    // the low byte first.
    EXPECT_EQ(out, (std::vector<Byte>{0, 0, 0x0A, 0xF0, 0, 0, 0, 0}));
    TEscherRecord container(0x000F, 0xF004);
    container.AddChild(0x0002, 0xF00A).Body.assign(12, 7);
    out.clear();
    container.WriteTo(out);
    // The child has 8 + 12 = 20 bytes, which is the container's length. With the container's own
    // header that makes 28, and the child's length stands at 8 + 4 = 12.
    ASSERT_EQ(out.size(), 28u);
    EXPECT_EQ(Get32(out, 4), 20u);
    EXPECT_EQ(Get32(out, 12), 12u);
    TEscherRecord table(0x0003, 0xF00B);
    for (Word id : {Word(1), Word(2), Word(3)}) table.AddProperty(id, 9);
    // The instance part above the low four bits counts the properties: 3 * 16 + 3 = 0x33. Each
    // property takes 6 bytes, so three take 18.
    EXPECT_EQ(table.VerInstance, 0x0033);
    EXPECT_EQ(table.Body.size(), 18u);
}

TEST(WinWord, DatesAndPageNumberFormats) {
    const TDateTime march = EncodeDate(2009, 3, 2) + EncodeTime(14, 5, 0, 0);
    // Packed from the low end: minute 5, hour 14 from bit 6, day 2 from bit 11, month 3 from bit
    // 16 and the years since 1900, 109, from bit 20. That gives 0x06D31385, with the bits for the
    // weekday left at zero.
    EXPECT_EQ(EncodeDTTM(march), 0x06D31385u);
    EXPECT_EQ(DecodeDTTM(0x06D31385u), march);
    EXPECT_EQ(EncodeDTTM(0), 0u);
    EXPECT_EQ(DecodeDTTM(0), 0);
    // A month 13 is no date: the current time instead.
    const TDateTime before = Now();
    const TDateTime decoded = DecodeDTTM((109u << 20) | (13u << 16) | (2u * 2048));
    EXPECT_GE(decoded, before - 1.0 / 86400);
    EXPECT_LE(decoded, Now() + 1.0 / 86400);
    const std::pair<Byte, Byte> formats[] = {{pnDecimal, 0}, {pnLowerLetter, 4}, {pnUpperLetter, 3}, {pnLowerRoman, 2}, {pnUpperRoman, 1}};
    for (const auto& [model, word] : formats) {
        EXPECT_EQ(PageNumFormatToWord(model), word);
        EXPECT_EQ(WordToPageNumFormat(word), model);
    }
    // A number that is not in the table above falls back to decimal.
    EXPECT_EQ(WordToPageNumFormat(5), pnDecimal);
}

TEST_F(DocWriter, ARangeEndingInACellGetsTheRestOfItsRow) {
    TTableRow* row = d.Row({2000, 4000});
    for (const char* cell : {"one", "two"}) {
        d.NewPar();
        d.Text(cell).EndCell();
    }
    d.NewPar();
    d.EndRow(row);
    d.NewPar();
    d.Text("after").End();
    for (const Byte options : {Byte(0), Byte(soNoParAfterRow)}) {
        SCOPED_TRACE(options);
        TMemory memory;
        TDocSavingOptions request;
        request.Target = svMemory;
        request.Memory = &memory;
        request.Format = fiDoc;
        request.Options = options;
        // The range covers the first cell alone, so the second cell and the row end lie outside
        // it.
        MakeDocRange(0, 0, 0, d.doc->GetParLength(0), request.Range);
        ASSERT_EQ(d.doc->WriteDocument(request), 0);
        const TWrittenDoc written(std::vector<Byte>(memory.Data(), memory.Data() + memory.Size()));
        const std::string text(written.Word.begin() + 1536, written.Word.begin() + 1536 + Get32(written.Word, 76));
        // Byte 7 ends a cell and also the row. Without the option the rest of the row and a
        // closing paragraph are added, so the file holds a whole table; with soNoParAfterRow the
        // text stops after the cell asked for.
        EXPECT_EQ(text, options == 0 ? std::string("one\x07two\x07\x07\r") : std::string("one\x07"));
        // The shorter text has no row end, so just the completed one is read back as a table.
        if (options != 0) continue;
        TDoc read{true};
        ASSERT_TRUE(ReadBack(written.Bytes, read));
        ASSERT_EQ(read.TableRows.Count(), 1);
        EXPECT_EQ(read.TableRows.Get(0)->Record.CellCount, 2);
    }
}

TEST_F(DocWriter, CollapsedHeadingsKeepTheirStateInBookmarksOfTheFileOnly) {
    TField* taken = d.Field(fkBookmark);
    // The document already has a bookmark with the first name the writer would choose, so the
    // writer has to go on to 2 and 3.
    taken->Instruction = u"_collapsedh_1";
    for (int i = 0; i < 3; ++i) {
        TPar* par = d.NewPar();
        // The third paragraph is marked as collapsed but has outline level 9, which is body text
        // and no heading, so no bookmark may be made for it.
        par->Format[psOutlineLevel] = i == 2 ? 9 : 0;
        par->Format[psCollapsed] = 1;
        if (i == 0) d.Open(taken).Text("heading").Close(taken).End();
        else d.Text(i == 1 ? "second heading" : "body text").End();
    }
    // Writing twice shows that the added bookmarks do not stay in the document: otherwise the
    // second file would hold higher numbers.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const TWrittenDoc written(WriteDocToMemory(*d.doc));
        // The first free numbers, at the start of each collapsed heading.
        EXPECT_EQ(TableStrings(written.Block(322)), (std::vector<std::string>{"_collapsedh_1", "_collapsedh_2", "_collapsedh_3"}));
        const std::vector<Byte> bkf = written.Block(330);
        // Three bookmarks need four positions and three entries of 4 bytes. Two start at 0, the
        // document's own and that of the first heading, and the third at 8, after "heading" and
        // its mark.
        ASSERT_EQ(bkf.size(), 4 * 4 + 3 * 4u);
        EXPECT_EQ(Get32(bkf, 0), 0u);
        EXPECT_EQ(Get32(bkf, 8), 8u);
    }
    EXPECT_EQ(d.doc->Fields.Count(), 1) << "the document is unchanged";
}

// Finds the bytes at any place in the stream, whatever structure they belong to, so the lists
// searched for have to be long enough to be distinctive.
bool Holds(const std::vector<Byte>& stream, const std::vector<Byte>& bytes) {
    return std::search(stream.begin(), stream.end(), bytes.begin(), bytes.end()) != stream.end();
}

// The property lists of single attributes, as their bytes in the pages.
TEST_F(DocWriter, AttributesBecomeTheirPropertyCodes) {
    // The stop is entered into the fixture's tab manager, and the paragraph then refers to the
    // table by its index.
    const Integer tabs = tabs_.GetTableIndex([] {
        TTabTable t;
        t.AddTab(MakeTabStop(1440, tkCentre, 0));
        return t;
    }());
    // Codes and values stand with their low byte first. An offset of 3 becomes 6 half points, the
    // indent -360 is 0xFE98 and so 98 FE, and a tab at 1440 is 0x05A0 and so A0 05. Yellow has a
    // highlight number, 7, while 0x123456 has none and is written as shading with its full colour.
    const struct {
        const char* Name;
        std::function<void(TSaveDoc&)> Build;
        std::vector<Byte> Bytes;
        // False means that the bytes must be missing: a setting without effect, such as column
        // spacing with one column, is left out of the file.
        bool Present;
    } cases[] = {
        {"a highlight that is no highlight colour", [](TSaveDoc& s) { s.Attr(csHighlight, 0x123456); },
         {0x71, 0xCA, 10, 0, 0, 0, 0xFF, 0x56, 0x34, 0x12, 0, 0, 0}, true},
        {"a yellow highlight", [](TSaveDoc& s) { s.Attr(csHighlight, 0x00FFFF); }, {0x0C, 0x2A, 7}, true},
        {"a raised run", [](TSaveDoc& s) { s.Attr(csOffset, 3); }, {0x45, 0x48, 6, 0}, true},
        {"a scaled run", [](TSaveDoc& s) { s.Attr(csScale, 150); }, {0x52, 0x48, 150, 0}, true},
        {"a language", [](TSaveDoc& s) { s.Attr(csLanguage, 1031); }, {0x6D, 0x48, 0x07, 0x04, 0x73, 0x48, 0x07, 0x04}, true},
        {"automatic space before", [](TSaveDoc& s) { s.Current()->Format[psSpaceBefore] = AutoParSpacing; },
         {0x13, 0xA4, 0x18, 0x01, 0x5B, 0x24, 1}, true},
        {"a hanging first line", [](TSaveDoc& s) { s.Current()->Format[psFirstIndent] = -360; },
         {0x11, 0x84, 0x98, 0xFE, 0x60, 0x84, 0x98, 0xFE}, true},
        {"a tab stop of its own", [&](TSaveDoc& s) { s.Current()->Format[psTabTable] = tabs; },
         {0x0D, 0xC6, 5, 0, 1, 0xA0, 0x05, 1}, true},
        {"a one-column section with its own spacing",
         [](TSaveDoc& s) { s.doc->Sections.Get(0)->Format.ColumnSpacing = 1000; }, {0x0C, 0x90, 0xE8, 0x03}, false},
        {"page numbers that continue", [](TSaveDoc& s) { s.doc->Sections.Get(0)->PageNumberStart = ContinuePageNumbers; },
         {0x1C, 0x50}, false},
        {"page numbers from 5", [](TSaveDoc& s) { s.doc->Sections.Get(0)->PageNumberStart = 5; },
         {0x11, 0x30, 1, 0x1C, 0x50, 5, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveDoc s;
        s.NewPar();
        // Build runs after the paragraph is made and before its text, so it can change the
        // paragraph through Current() and its attributes reach the text.
        c.Build(s);
        s.Text("text").End();
        const TWrittenDoc written(WriteDocToMemory(*s.doc));
        EXPECT_EQ(Holds(written.Word, c.Bytes), c.Present);
    }
}

TEST_F(DocWriter, DocumentSettingsAndTheStandardStyleNumbers) {
    TStyle* heading = d.AddStyle("heading 1");
    heading->BuiltInId = 1;
    heading->BaseStyle = 0;
    d.NewPar();
    d.Text("text").End();
    d.doc->ZoomPercent = 150;
    d.doc->ZoomMode = zmPageWidth;
    d.doc->DefaultTabInterval = 567;
    const TWrittenDoc written(WriteDocToMemory(*d.doc));
    const std::vector<Byte> dop = written.Block(402);
    ASSERT_EQ(dop.size(), 500u);
    // The zoom percentage starts at bit 3, hence times 8, and the kind of zoom lies above it: 1200
    // with 0x2000 set for the page width.
    EXPECT_EQ(Get16(dop, 82), 150 * 8 | 0x2000);
    EXPECT_EQ(Get16(dop, 10), 567);
    // Normal and Heading 1 at 0 and 1, the three character styles at 10 to
    // 12, empty slots between; 15 entries.
    const std::vector<Byte> stsh = written.Block(162);
    ASSERT_EQ(Get16(stsh, 2), 15);
    std::vector<Integer> lengths;
    // The entries start behind the 22 bytes of the sheet's header. Each has a 2-byte length and
    // then that many bytes; a length of 0 is an empty slot that still takes up its number.
    std::size_t at = 22;
    for (int istd = 0; istd < 15; ++istd) {
        const std::size_t length = std::size_t(Get16(stsh, at));
        lengths.push_back(Integer(length));
        if (length > 0) {
            // The low four bits hold the kind of style: 1 for a paragraph style, 2 for a character
            // style.
            const Integer kind = Get16(stsh, at + 4) & 0xF;
            EXPECT_EQ(kind, istd < 10 ? 1 : 2) << "istd " << istd;
        }
        at += 2 + length;
    }
    // The 15 entries must use up the block exactly, which also shows that each length was right.
    EXPECT_EQ(at, stsh.size());
    for (int istd = 0; istd < 15; ++istd)
        EXPECT_EQ(lengths[std::size_t(istd)] > 0, istd <= 1 || (istd >= 10 && istd <= 12)) << "istd " << istd;
}

TEST_F(DocWriter, PictureBulletsTravelHiddenInTheirBookmark) {
    const std::string file = qrv::test::SandboxFile("bullet.png");
    const std::vector<Byte> png = qrv::test::PngBytes(4, 4, [](int, int) { return 0xCC0000u; });
    TSafeFileStream::WriteFile(file, png.data(), png.size());
    TShape* bullet = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(bullet, nullptr);
    auto owned = std::make_unique<TAutoList>();
    TAutoList* list = owned.get();
    owned->SingleLevel = 1;
    owned->Levels[0].NumberFormat = lnfFirstBullet;
    owned->Levels[0].LevelText = u"\u00B7";
    // The level points to a shape that belongs to the document but stands nowhere in its text. The
    // file can hold a picture just as a character, so the writer has to add one.
    owned->Levels[0].PictureBullet = bullet;
    d.doc->Objects.Add(list);
    d.doc->Lists.Add(std::move(owned));
    TPar* par = d.NewPar();
    par->Format[psList] = Integer(list->Handle());
    par->Format[psListLevel] = 0;
    d.Text("item").End();
    const std::vector<Byte> bytes = WriteDocToMemory(*d.doc);
    const TWrittenDoc written(bytes);
    EXPECT_EQ(TableStrings(written.Block(322)), std::vector<std::string>{"_PictureBullets"});
    // Around the one picture character, before the last mark.
    const std::vector<Byte> bkf = written.Block(330), bkl = written.Block(338);
    // "item" takes positions 0 to 3, the added picture is the character at 4, and the bookmark
    // around it ends at 5.
    EXPECT_EQ(Get32(bkf, 0), 4u);
    EXPECT_EQ(Get32(bkl, 0), 5u);
    EXPECT_EQ(written.Word[1536 + 4], 1);
    // Hidden, with its picture in the Data stream.
    EXPECT_TRUE(Holds(written.Word, {0x55, 0x08, 1, 0x3C, 0x08, 1}));
    EXPECT_TRUE(std::equal(png.begin(), png.end(), written.Data.end() - Int64(png.size())));
    // The list level says it has picture 0.
    EXPECT_TRUE(Holds(written.Block(738), {0x87, 0x68, 0, 0, 0, 0, 0x88, 0x48, 1, 0}));
    TDoc read{true};
    ASSERT_TRUE(ReadBack(bytes, read));
    // The paragraph mark follows directly on "item", so the hidden picture did not become part of
    // the paragraph on reading.
    EXPECT_EQ(qrv::test::MainText(read).substr(0, 5), "item\n");
}

// The runs of a bin table's pages must cover [first, end) without gaps,
// each page's entries ascending and its records inside the page.
void ExpectPagesCover(const TWrittenDoc& written, std::size_t binOffset, bool paragraphs, LongWord first, LongWord end) {
    const std::vector<Byte> bin = written.Block(binOffset);
    // One page is the least: two positions and a page number make 12 bytes.
    ASSERT_GE(bin.size(), 12u);
    // n pages have n + 1 positions and n page numbers of 4 bytes, which is 8n + 4 bytes; solved
    // for n this gives the formula.
    const std::size_t pages = (bin.size() - 4) / 8;
    // The place where the next run must begin. It is carried from page to page, so a gap or an
    // overlap between two pages is found as well as one inside a page.
    LongWord expected = first;
    for (std::size_t i = 0; i < pages; ++i) {
        // The bin table holds page numbers, and a page number times 512 is its place in the
        // WordDocument stream.
        const std::size_t page = std::size_t(Get32(bin, 4 * (pages + 1) + 4 * i)) * 512;
        ASSERT_LE(page + 512, written.Word.size());
        const std::vector<Byte> fkp(written.Word.begin() + Int64(page), written.Word.begin() + Int64(page + 512));
        const std::size_t count = fkp[511];
        ASSERT_GT(count, 0u);
        EXPECT_EQ(Get32(bin, 4 * i), i == 0 ? first : Get32(bin, 4 * i)) << "page " << i;
        for (std::size_t k = 0; k < count; ++k) {
            const LongWord from = Get32(fkp, 4 * k), to = Get32(fkp, 4 * (k + 1));
            ASSERT_EQ(from, expected) << "page " << i << " entry " << k;
            ASSERT_LT(from, to);
            expected = to;
            // Behind the count + 1 positions each run has an entry, 13 bytes for paragraphs and 1
            // for characters, whose first byte is half the record's offset. Zero stands for a run
            // without a record.
            const std::size_t offset = 2 * std::size_t(fkp[4 * (count + 1) + (paragraphs ? 13 : 1) * k]);
            if (offset == 0) continue;
            // Records fill the page from its end, so one that starts before the last entry would
            // overlap the table of runs.
            ASSERT_GE(offset, 4 * (count + 1) + (paragraphs ? 13 : 1) * count);
            // A character record begins with its length in bytes. A paragraph record begins with a
            // zero and then its length in units of 2 bytes, so the size is twice that plus the 2
            // leading bytes.
            const std::size_t size = paragraphs ? 2 * std::size_t(fkp[offset + 1]) + 2 : std::size_t(fkp[offset]) + 1;
            // The last byte of the page is the count, so a record has to end before it.
            EXPECT_LE(offset + size, 511u);
        }
        EXPECT_EQ(Get32(bin, 4 * (i + 1)), expected);
    }
    EXPECT_EQ(expected, end);
}

// Random documents of text, tables, sections, fields, bookmarks and notes:
// the file is sound (pages cover the text, stories add up) and reads back.
TEST_F(DocWriter, SeededRandomStructuresMakeSoundFiles) {
    std::mt19937 random(9001);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TSaveDoc s;
        const auto pick = [&](int n) { return Integer(random() % unsigned(n)); };
        const Integer blocks = 1 + pick(12);
        for (Integer b = 0; b < blocks; ++b) {
            switch (pick(6)) {
                case 0: {
                    const Integer cells = 1 + pick(5);
                    std::vector<Integer> rights;
                    for (Integer c = 1; c <= cells; ++c) rights.push_back(1000 * c);
                    // One to three rows, each with its own row object but the same edges.
                    for (Integer r = 1 + pick(3); r > 0; --r) {
                        TTableRow* row = s.Row(rights);
                        for (Integer c = 0; c < cells; ++c) {
                            s.NewPar();
                            s.Text("cell " + std::to_string(c)).EndCell();
                        }
                        s.NewPar();
                        s.EndRow(row);
                    }
                    break;
                }
                case 1: {
                    TField* field = s.Field(fkField, ftPAGE);
                    field->Instruction = u"PAGE";
                    s.NewPar();
                    s.Text("page ").Open(field).Text("7").Close(field);
                    // Sometimes the field's end follows the paragraph mark.
                    if (pick(2)) s.End();
                    else s.End().Close(field);
                    break;
                }
                case 2: {
                    TField* mark = s.Field(fkBookmark);
                    // The block's number is part of the name, so no two bookmarks of a document
                    // have the same one.
                    mark->Instruction = u"mark" + qrv::ToWide(std::to_string(b), CP_UTF8);
                    s.NewPar();
                    s.Open(mark).Text("marked").Close(mark).Text(" text").End();
                    break;
                }
                case 3:
                    s.NewPar();
                    s.Text("noted");
                    s.Note(pick(2) ? nkEndnote : nkFootnote, "note text " + std::to_string(b));
                    s.End();
                    break;
                case 4:
                    s.NewPar();
                    s.Text("section end");
                    s.EndSection();
                    break;
                default:
                    s.NewPar()->Format[psAlignment] = pick(4);
                    s.Attr(csBold, 1).Text("bold").Attr(csBold, 0).Text(" plain").End();
                    break;
            }
        }
        // A last plain paragraph, so the document does not end with a table row or a section
        // break.
        s.NewPar();
        s.Text("last").End();
        s.doc->SetFlag(sfSectionRangesStale, true);
        const std::vector<Byte> bytes = WriteDocToMemory(*s.doc);
        ASSERT_FALSE(bytes.empty());
        const TWrittenDoc written(bytes);
        const LongWord fcMac = Get32(written.Word, 28);
        // Main text, footnotes, headers and endnotes.
        const LongWord stories = Get32(written.Word, 76) + Get32(written.Word, 80) + Get32(written.Word, 84) + Get32(written.Word, 96);
        // These blocks hold nothing that needs UTF-16, so each character takes one byte. The extra
        // mark at the end is there just when a story besides the main text exists.
        EXPECT_EQ(fcMac, 1536 + stories + (stories > Get32(written.Word, 76) ? 1 : 0));
        // The runs of characters and those of paragraphs are kept in separate tables, and both
        // must cover the text from its first byte to its last, the extra mark included.
        ExpectPagesCover(written, 250, false, 1536, fcMac);
        ExpectPagesCover(written, 258, true, 1536, fcMac);
        TDoc read{true};
        ASSERT_TRUE(ReadBack(bytes, read));
        ExpectSameMainText(*s.doc, read);
    }
}

TEST_F(DocWriter, MetafilePicturesAreStoredAsTheirDrawing) {
    // A metafile goes into the data stream as a PNG of what it draws.
    TSaveDoc s;
    // The metafile draws red on half of its area, which gives the last check a number to test.
    TShape* shape = s.doc->CreateShapeFromFile(qrv::test::WriteSandboxFile("half.emf", qrv::test::RedHalfMetafile()),
                                               pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    s.NewPar();
    s.Text("see ").Char(tcShape, shape->Handle(), ccShape).Text(" here").End();
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*s.doc), read));
    ASSERT_EQ(read.Shapes.Count(), 1);
    // The kind after reading is PNG, so the picture came back as a bitmap and not as the metafile
    // that was put in.
    EXPECT_EQ(read.Shapes[0]->Graphic->Kind, dgPng);
    std::unique_ptr<TBitmap> drawn = read.Shapes[0]->Graphic->GetBitmap();
    ASSERT_NE(drawn, nullptr);
    // Drawing into a bitmap can shift the edge of the red part a little, so the share of red may
    // differ from one half by 0.05.
    EXPECT_NEAR(qrv::test::RedShare(*drawn), 0.5, 0.05);
}

}  // namespace
