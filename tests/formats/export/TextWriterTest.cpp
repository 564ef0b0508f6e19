/*
 * Builds small documents in memory or from RTF, has them written as plain text and compares the
 * exact bytes that come out. Paragraphs given as character codes become a TDoc, the range and
 * options of a case go into a TDocSavingOptions, and WriteText runs over a save buffer backed by a
 * stream or a memory block. The test of RTF input goes the longer way instead, through a loaded
 * file and WriteDocument. The last test feeds the written bytes to the text reader, so that writer
 * and reader are held to the same rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/TextWriter.h"
#include "formats/export/WritingContext.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/TextReader.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/document/structure/ListTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/export/TextTestSupport.h"

using qrv::test::AddList;
using qrv::test::CodesOfPar;
using qrv::test::FillCodes;
using qrv::test::PutInList;
using qrv::test::SetCodeParagraphs;

namespace {

enum TListSetup { lsNone, lsNumbered, lsBulleted };

// The rows are filled by position, so the order of the fields matters. A row that leaves out Lists
// and the range gets no list and the whole main text.
struct TWriteCase {
    const char* Name;
    std::vector<std::string> Pars;
    bool ToFile;
    Byte Options;
    std::string Expected;
    TListSetup Lists = lsNone;
    // Range: the whole main text when EndPar is -1.
    Integer StartPar = 0, StartOffset = 0, EndPar = -1, EndOffset = 0;
};

// Runs the writer for the target of the case and returns its bytes. The text comes from doc alone:
// Pars and Lists must have been applied by the caller, and Expected is not looked at here.
std::string WriteCase(TDoc& doc, const TWriteCase& c) {
    TDocSavingOptions options;
    options.Target = c.ToFile ? svFile : svMemory;
    options.Format = fiText;
    options.Options = c.Options;
    const Integer last = doc.StoryCounts[stMain] - 1;
    // The end offset counts every code of the last paragraph, its mark included. For "ab", "cd"
    // the range runs from 0,0 to 1,3, so a missing final break in a file is the writer's doing and
    // not the range's.
    if (c.EndPar < 0) {
        MakeDocRange(0, 0, last, doc.Par(last)->Codes.Size(), options.Range);
    } else {
        MakeDocRange(c.StartPar, c.StartOffset, c.EndPar, c.EndOffset, options.Range);
    }
    const bool utf16 = (c.Options & soUtf16Text) != 0;
    if (c.ToFile) {
        TMemoryStream file;
        TSaveBuffer buffer(file, "test.txt");
        TWritingContext context(doc, options, buffer);
        EXPECT_EQ(WriteText(context, utf16), 0);
        // The length is passed on because UTF-16 output holds zero bytes, at which a plain C
        // string would end.
        return std::string(reinterpret_cast<const char*>(file.Memory()), std::size_t(file.Size()));
    }
    TMemory memory;
    options.Memory = &memory;
    TSaveBuffer buffer(memory);
    TWritingContext context(doc, options, buffer);
    EXPECT_EQ(WriteText(context, utf16), 0);
    return std::string(reinterpret_cast<const char*>(memory.Data()), std::size_t(memory.Size()));
}

// Lays the characters out low byte first with no byte order mark: U+03B1 becomes the bytes B1 03.
std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t ch : text) {
        bytes += char(ch & 0xFF);
        bytes += char(ch >> 8);
    }
    return bytes;
}

TEST(TextWriterTest, RulesOfPlainText) {
    // These are codes of the document, not ASCII controls. Byte 0D is an em dash here, and a page
    // break is 08 in the document but 0C in the written text.
    const std::string em = "\x0D", en = "\x0E", wide = "\x11", tab = "\x09", line = "\x07", page = "\x08";
    const std::string optHyphen = "\x0F", nbsp = "\x0B", nbHyphen = "\x0C", cell = "\x04", rowEnd = "\x05";
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x97b"
    // would be one escape, so the b starts a new literal. The four numbers after the list setup
    // are the range: 0, 1, 1, 1 runs from offset 1 of "one" to offset 1 of "two" and gives "ne"
    // and "t", both without labels.
    const std::vector<TWriteCase> cases = {
        {"a file does not end with a line break", {"ab", "cd"}, true, 0, "ab\r\ncd"},
        {"memory keeps the last paragraph mark", {"ab", "cd"}, false, 0, "ab\r\ncd\r\n"},
        {"blank lines are kept", {"a", "", "", "b"}, true, 0, "a\r\n\r\n\r\nb"},
        {"one empty paragraph writes nothing", {""}, true, 0, ""},
        {"dashes as code page bytes", {"a" + em + "b" + en + "c"}, true, 0, "a\x97" "b\x96" "c"},
        {"dashes as hyphens in simple text", {"a" + em + "b" + en + "c"}, true, soTextBreaksAsSpaces, "a-b-c"},
        {"unconvertible characters as ?", {"x" + wide + "y"}, true, 0, "x?y"},
        {"breaks, tabs and page breaks", {"a" + line + "b" + tab + "c" + page + "d"}, true, 0, "a\r\nb\tc\x0C" "d"},
        {"simple text turns breaks into spaces",
         {"a" + line + "b" + tab + "c" + page + "d", "e"},
         true,
         soTextBreaksAsSpaces,
         "a b c d e"},
        {"optional hyphens vanish, special spaces and hyphens become plain",
         {"co" + optHyphen + "op" + nbsp + "x" + nbHyphen + "y"},
         true,
         0,
         "coop x-y"},
        {"optional hyphen shown in simple text", {"co" + optHyphen + "op"}, true, soTextBreaksAsSpaces, "co-op"},
        {"cells by tabs, a row by a break", {"a" + cell, "b" + cell, rowEnd}, true, 0, "a\tb\r\n"},
        {"a row end closing the last cell breaks the line",
         {"a" + cell, "b" + rowEnd, "c" + cell, "d" + rowEnd, "after"},
         true,
         0,
         "a\tb\r\nc\td\r\nafter"},
        {"numbered list labels on files", {"one", "two"}, true, 0, "1. one\r\n2. two", lsNumbered},
        {"bulleted list labels on files", {"one", "two"}, true, 0, "* one\r\n* two", lsBulleted},
        {"no list labels in memory", {"one", "two"}, false, 0, "one\r\ntwo\r\n", lsNumbered},
        {"no label for a paragraph begun inside", {"one", "two"}, true, 0, "ne\r\nt", lsNumbered, 0, 1, 1, 1},
        {"a part of one paragraph", {"abcdef"}, true, 0, "bcd", lsNone, 0, 1, 0, 4},
        {"UTF-16 keeps characters and writes no mark",
         {"x" + wide + "y", "z"},
         true,
         soUtf16Text,
         Utf16(u"x\x3b1y\r\nz")},
        {"UTF-16 list labels", {"one"}, true, soUtf16Text, Utf16(u"1. one"), lsNumbered},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        SetCodeParagraphs(doc, c.Pars);
        if (c.Lists != lsNone) {
            TAutoList* list = AddList(doc, 1);
            // A bullet is the same list with its first level changed. The level text is U+2022,
            // yet the expected label is an asterisk.
            if (c.Lists == lsBulleted) {
                list->Levels[0].NumberFormat = lnfFirstBullet;
                list->Levels[0].LevelText = u"\x2022";
            }
            for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) PutInList(doc, p, list, 0);
            // Renumbering waits until the level is set up and all paragraphs are in the list.
            doc.RenumberLists();
        }
        EXPECT_EQ(WriteCase(doc, c), c.Expected);
    }
}

// The readers of Word and OpenDocument files keep letters beyond ASCII as
// UTF-16 characters: those of the system code page are written as its
// bytes, the others as "?".
TEST(TextWriterTest, UnicodeCharactersOfTheCodePageAreWrittenAsItsBytes) {
    // The expected bytes are those of code page 1252, where U+2019 is 92 and U+20AC is 80. Alpha
    // has no place there and becomes "?".
    const struct {
        WideChar wide;
        const char* expected;
    } cases[] = {{u'\x00e9', "x\xe9y"}, {u'\x2019', "x\x92y"}, {u'\x20ac', "x\x80y"}, {u'\x03b1', "x?y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wide));
        TDoc doc(true);
        // Byte 11 is the placeholder that FillCodes replaces with the wide character.
        FillCodes(*doc.Par(0), "x\x11y", c.wide);
        // FillCodes does not set this flag itself, unlike SetCodeParagraphs.
        doc.SetFlag(sfSectionRangesStale, true);
        // Only the target, options and range count here, as the paragraph is already filled.
        const TWriteCase write{"", {}, true, 0, ""};
        EXPECT_EQ(WriteCase(doc, write), c.expected);
    }
}

// A document read without a window, saved as text: what was read is
// written whole, and bytes of a font's code page become the system code
// page's bytes for the same characters, or "?" where it has none.
TEST(TextWriterTest, ReadTextSavesWhole) {
    // Charsets 161, 204 and 238 are Greek, Cyrillic and Central European. Byte 88 is the euro sign
    // in the Cyrillic page and so must come out as 80, while B9 in the Central European one is a
    // letter that page 1252 lacks.
    const char* const fonts = "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Arial;}{\\f2\\fcharset204 Arial;}{\\f3\\fcharset238 Arial;}}";
    const struct {
        const char* Name;
        std::string Body;
        std::string Expected;
    } cases[] = {
        {"the last character of a text without a paragraph mark", "hello", "hello"},
        {"a paragraph mark at the end stays out", "hello\\par", "hello"},
        {"two paragraphs", "one\\par two", "one\r\ntwo"},
        {"a table at the end", "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row", "a\tb\r\n"},
        {"Greek and Cyrillic letters outside the code page", "\\f1\\'ca\\'e1 \\f2\\'c6\\'ff", "?? ??"},
        {"a character of both code pages at another byte", "\\f2\\'88\\'ab", "\x80\xab"},
        {"Central European letters", "\\f3\\'e4\\'b9\\'8a", "\xe4?\x8a"},
        {"the system code page's own bytes", "\\f0\\'e9\\'80", "\xe9\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        qrv::test::TSaveDoc d;
        TDoc doc{true};
        qrv::test::TRecordedPrompts prompts;
        const std::string rtf = std::string("{\\rtf1\\ansi") + fonts + c.Body + "}";
        const std::string source = qrv::test::WriteSandboxFile("read.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
        ASSERT_TRUE(qrv::test::LoadFile(doc, source, prompts, fiRtf));
        const std::string path = qrv::test::SandboxFile("saved.txt");
        // The request carries no path, so the document's file name decides where the text goes.
        doc.FileName = path;
        TDocSavingOptions request;
        request.Format = fiText;
        doc.GetMainTextRange(request.Range);
        ASSERT_EQ(doc.WriteDocument(request), 0);
        EXPECT_EQ(qrv::test::FileBytes(path), c.Expected);
    }
}

TEST(TextWriterTest, WrittenTextReadsBackAsTheSameParagraphs) {
    const std::vector<std::string> pars = {"First line", "", "Tab\x09here", "em\x0D" "dash", "", "last"};
    TDoc doc(true);
    SetCodeParagraphs(doc, pars);
    // Written as a file, the text has no final break that could read back as a further empty
    // paragraph.
    const std::string text = WriteCase(doc, {"round trip", pars, true, 0, ""});
    TDoc read(true);
    TMemoryStream input;
    input.Write(text.data(), Integer(text.size()));
    // Writing leaves the stream at its end, so it is rewound for the reader.
    input.SetPosition(0);
    ASSERT_TRUE(ReadText(read, input, TTextReadOptions{}));
    ASSERT_EQ(read.StoryCounts[stMain], Integer(pars.size()));
    for (Integer p = 0; p < Integer(pars.size()); ++p) {
        // The last paragraph reads back without a mark, since the file held no break after it.
        const bool last = p + 1 == Integer(pars.size());
        EXPECT_EQ(CodesOfPar(read, p), pars[std::size_t(p)] + (last ? "" : "\x02")) << p;
    }
}

}  // namespace
