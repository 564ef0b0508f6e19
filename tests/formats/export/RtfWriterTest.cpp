// The RTF writer: golden streams for the main cases, words and braces of
// random documents, and other programs reading what it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "formats/export/rtf/RTF.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::TSaveDoc;

// Compares with tests/formats/export/golden/<name>.rtf; QRV_UPDATE_GOLDEN=1
// writes the file instead.
void ExpectGolden(const std::string& name, const std::string& rtf) {
    const std::string path = qrv::test::SourcePath("tests/formats/export/golden/" + name + ".rtf");
    // The presence of the variable is tested, not its value, so an empty value or 0 also switches
    // to writing.
    if (std::getenv("QRV_UPDATE_GOLDEN") != nullptr) {
        // Binary mode keeps the stream's \r\n pairs as they are. The stream object is a temporary,
        // so the file is closed when the statement ends.
        std::ofstream(path, std::ios::binary) << rtf;
        return;
    }
    // The whole byte strings are compared, so a changed line end counts as a difference. EXPECT
    // lets the loop over the cases go on after a mismatch.
    EXPECT_EQ(rtf, qrv::test::FileBytes(path)) << "golden " << name;
}

// One document and the range of it to write. The table fills the members by position, so fromPar
// has to be given even where it keeps its default.
struct TGoldenCase {
    const char* name;
    std::function<void(TSaveDoc&)> build;
    // The range written: from this paragraph on (-1: the main text).
    Integer fromPar = -1;
    // A fragment that holds the point of the case. It is checked before the golden file is
    // touched, so it still guards the stream while the files are being rewritten.
    const char* mustContain;
};

// The name is also the base name of the golden file: it must be unique and fit for a file name,
// and renaming a case means renaming its file.
const TGoldenCase kGoldenCases[] = {
    {"empty", [](TSaveDoc& d) { d.NewPar(); d.End(); }, -1, "\\fet0\\pard\\plain\\f0\\fs24\\par\r\n}"},
    {"bold-word",
     [](TSaveDoc& d) {
         // The attribute is switched on and off again around one word, and the writer has to turn
         // that into a group of its own rather than a pair of \b and \b0.
         d.NewPar();
         d.Text("plain ").Attr(csBold, 1).Text("word").Attr(csBold, 0).Text(" text").End();
     },
     -1, "plain {\\b word} text"},
    {"accented", [](TSaveDoc& d) { d.NewPar(); d.Text("caf\xe9").End(); }, -1, "caf\\'e9\\par"},
    {"wide-characters",
     [](TSaveDoc& d) {
         d.NewPar();
         d.Text("a").Wide(0x4E2D).Wide(0xFF21).Text("b").End();
     },
     -1, "a\\u20013?\\u-223?b"},
    {"note-character-styles",
     [](TSaveDoc& d) {
         // Both kinds of note share a paragraph in a document with two added styles, so the
         // numbers of the character styles have to fit in with those of the document's own.
         d.AddStyle("Quote");
         d.AddStyle("Remark");
         d.NewPar();
         d.Text("see");
         d.Note(nkFootnote, "foot");
         d.Text(" and");
         d.Note(nkEndnote, "end");
         d.Text(" done").End();
     },
     -1, "\\cs4"},
    {"equal-sections",
     [](TSaveDoc& d) {
         // Nothing changes between the two sections, yet the break has to be written with a full
         // set of section words after it.
         d.NewPar();
         d.Text("one").EndSection();
         d.NewPar();
         d.Text("two").End();
     },
     -1, "\\sect\\sectd\\endnhere"},
    {"range-from-second-cell",
     [](TSaveDoc& d) {
         // Right edges of three cells. The range starts at paragraph 1, the second cell, so the
         // edges are counted from the end of the first: 2500 - 1000 = 1500. The \clbrdrt after it
         // begins the definition of the cell that follows.
         TTableRow* row = d.Row({1000, 2500, 4000});
         for (const char* text : {"a", "b", "c"}) {
             d.NewPar();
             d.Text(text).EndCell();
         }
         // The end of the row is a paragraph of its own after the three cells, here paragraph 3,
         // and the text after the table is paragraph 4.
         d.NewPar();
         d.EndRow(row);
         d.NewPar();
         d.Text("after").End();
     },
     1, "\\cellx1500\\clbrdrt"},
};

TEST(RtfWriter, GoldenStreams) {
    for (const TGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        c.build(d);
        TDocRange range;
        d.doc->GetMainTextRange(range);
        // Just the start moves; the end stays at the end of the main text.
        if (c.fromPar >= 0) MakeDocPosition(c.fromPar, 0, range.Start);
        const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc, &range);
        // A failed ASSERT leaves the whole test, so an empty stream also stops the cases after
        // this one.
        ASSERT_FALSE(rtf.empty());
        EXPECT_NE(rtf.find(c.mustContain), std::string::npos) << rtf;
        ExpectGolden(c.name, rtf);
    }
}

}  // namespace

namespace {

// Words the stream may hold that the reader's table leaves out: the
// header, the character-style flag and the shape's anchor flags, which the
// reader skips.
bool IsKnownWord(const std::string& word) {
    // The words come without their backslash and must match whole: "rtf" does not cover a longer
    // word that begins with it.
    for (const char* skipped : {"rtf", "ansi", "additive", "shpbxignore", "shpbyignore"})
        if (word == skipped) return true;
    // A negative result means that the reader's table has no such word.
    return TagStrs().Lookup(word.c_str(), static_cast<Integer>(word.size())) >= 0;
}

// A random document: text with every byte class, attribute changes,
// special and UTF-16 characters, bookmarks and fields (nested), notes,
// tables and section breaks.
void BuildRandomDoc(TSaveDoc& d, unsigned seed) {
    // The standard fixes the numbers mt19937 gives for a seed, so the same build makes the same
    // document again from the seed named in a failure.
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above zero. Each call advances the generator, so adding or
    // moving a call changes the documents of every seed.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The fonts are added up front, so that a random csFont value below names a font this document
    // has.
    const Integer fonts[] = {d.Font("Liberation Serif"), d.Font("Liberation Sans"), d.Font("DejaVu Sans")};
    // 3 to 27 paragraphs, not counting the extra ones that a table row adds below.
    const int parCount = 3 + pick(25);
    for (int p = 0; p < parCount; ++p) {
        d.NewPar();
        // Used as a stack: the field opened last is closed first, which keeps the fields properly
        // nested.
        std::vector<TField*> open;
        // 0 to 11 items; zero leaves a paragraph with nothing but its end.
        const int items = pick(12);
        for (int k = 0; k < items; ++k) {
            switch (pick(9)) {
                case 0: {
                    std::string text;
                    // One to eight characters from 32 to 255: braces, backslashes and bytes above
                    // 127 are among them, control codes below 32 are not.
                    for (int n = 1 + pick(8); n > 0; --n) text += static_cast<char>(32 + pick(224));
                    d.Text(text);
                    break;
                }
                // The three characters that RTF itself uses. Written without a backslash in front,
                // they would upset the count of groups.
                case 1: d.Text("{\\}"); break;
                case 2: {
                    // Slots 0 to 22 with a value of 0 to 2, unless the slot is one of those below
                    // that take a wider range: a font of this document, a size from 8 to 47, a
                    // colour or an underline kind from 0 to 44.
                    const int slot = pick(23);
                    Integer value = pick(3);
                    if (slot == csFont) value = fonts[pick(3)];
                    else if (slot == csSize) value = 8 + pick(40);
                    else if (slot == csColor || slot == csHighlight || slot == csUnderlineColor)
                        value = pick(2) ? AutoColor : static_cast<Integer>(random() & 0xFFFFFF);
                    else if (slot == csUnderline) value = pick(45);
                    d.Attr(static_cast<Word>(slot), value);
                    break;
                }
                // Codes 128 to 65127, one at a time. That takes in values above 32767, which need
                // the negative form, and halves of surrogate pairs standing alone.
                case 3: d.Wide(static_cast<WideChar>(128 + random() % 65000)); break;
                case 4: {
                    // Ten codes, matched by pick(10) below; the two have to change together.
                    static const Byte kCodes[] = {ccTab, ccLineBreak, ccNoBreakSpace, ccNoBreakHyphen, ccEmDash,
                                                  ccEnDash, ccOptionalHyphen, ccEnSpace, ccEmSpace, ccPageBreak};
                    d.Special(kCodes[pick(10)]);
                    break;
                }
                case 5: {
                    TField* field = d.Field(pick(2) ? fkBookmark : fkField, pick(2) ? ftPAGE : ftSYMBOL);
                    // The instruction holds braces, a backslash and two characters beyond ASCII,
                    // so the writer has to escape field instructions just as it does text.
                    field->Instruction = u"NAME {x} \\* \u00e9\u4e2d";
                    d.Open(field);
                    open.push_back(field);
                    break;
                }
                case 6:
                    // With no field open the item adds nothing.
                    if (!open.empty()) {
                        d.Close(open.back());
                        open.pop_back();
                    }
                    break;
                case 7:
                    // The last paragraph gets no note.
                    if (p + 1 < parCount) d.Note(pick(2) ? nkFootnote : nkEndnote, "note {text}");
                    break;
                default: d.Text("word "); break;
            }
        }
        // Fields left open are closed before the paragraph ends, innermost first, so no field here
        // reaches into the next paragraph.
        while (!open.empty()) {
            d.Close(open.back());
            open.pop_back();
        }
        // One paragraph in ten tries to end a section and one in ten to become a table row. The
        // last paragraph fails both conditions and ends plainly, so the document never finishes
        // with a section break or a row.
        const int ending = pick(10);
        if (ending == 0 && p + 1 < parCount) {
            d.EndSection();
        } else if (ending == 1 && p + 2 < parCount) {
            // The paragraph just filled becomes the first cell. The second cell and the end of the
            // row are two further paragraphs, which p does not count.
            TTableRow* row = d.Row({1000, 2000});
            d.EndCell();
            d.NewPar();
            d.Text("cell").EndCell();
            d.NewPar();
            d.EndRow(row);
        } else {
            d.End();
        }
    }
}

TEST(RtfWriter, RandomDocumentsGiveBalancedGroupsOfKnownWords) {
    // The seeds are fixed, so a run is repeatable; SCOPED_TRACE names the seed with any failure.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TSaveDoc d;
        BuildRandomDoc(d, seed);
        const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc);
        ASSERT_FALSE(rtf.empty());
        std::string error;
        // One scan gives both results: the words for the check against the reader's table, and in
        // error what is wrong with the structure.
        const std::vector<std::string> words = qrv::test::ControlWords(rtf, &error);
        EXPECT_EQ(error, "");
        for (const std::string& word : words) EXPECT_TRUE(IsKnownWord(word)) << "\\" << word;
        // Outside raw mode the stream is plain ASCII from 32 to 127 with CR and LF. A byte such as
        // 0xE9 must appear as \'e9, never as itself.
        for (const char ch : rtf)
            EXPECT_TRUE((static_cast<Byte>(ch) >= 32 && static_cast<Byte>(ch) < 128) || ch == '\r' || ch == '\n')
                << "byte " << int(static_cast<Byte>(ch)) << " outside raw mode";
        // A part of the document (from the middle of one paragraph to the
        // middle of another) is balanced too.
        TDocRange range;
        d.doc->GetMainTextRange(range);
        // With a last paragraph of index 9, the range runs from paragraph 3 to paragraph 8, so it
        // may begin or stop inside a table, a section or a field.
        range.Start.Par = range.End.Par / 3;
        // The start skips one character. A paragraph that holds just its end has length 1, and
        // there the start stays at 0.
        range.Start.Offset = std::min<Integer>(1, d.doc->GetParLength(range.Start.Par) - 1);
        // The two max calls keep the end from falling before the start, first by paragraph, then
        // by offset within a shared paragraph.
        range.End.Par = std::max(range.Start.Par, range.End.Par - 1);
        range.End.Offset = d.doc->GetParLength(range.End.Par) / 2;
        if (range.End.Par == range.Start.Par) range.End.Offset = std::max(range.End.Offset, range.Start.Offset);
        // Cleared so that an error of the full document is not reported again for the part.
        error.clear();
        qrv::test::ControlWords(qrv::test::WriteRtfToMemory(*d.doc, &range), &error);
        EXPECT_EQ(error, "");
    }
}

}  // namespace

namespace {

// Runs command and returns what it printed; empty when it failed.
std::string OutputIfSucceeded(const std::string& command) {
    std::string out;
    // popen runs the command through the shell, so quotes, redirections and variable settings in
    // it take effect. Standard output is what arrives here.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    // The pipe is read to its end before pclose waits; otherwise a program with much output would
    // block on a full pipe and the wait would not end.
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    // pclose gives the exit status. Output collected before a failure is dropped, so half a
    // conversion is not taken for a whole one.
    return ::pclose(pipe) == 0 ? out : std::string();
}

// The texts another program reads from an RTF file, without markup and
// without white space (the converter loses a space after a \u character's
// "?" and marks up superscripts; layout of tables and lists differs from
// program to program: the converter moves a table that follows a list to
// the end); nullopt when neither program is installed. The
// converter is asked for HTML, which keeps the text order of tables.
std::optional<std::string> OtherProgramText(const std::string& rtfPath, bool& officeSuite) {
    std::string text;
    // Set on every path, since the caller uses it to decide which texts it may expect.
    officeSuite = false;
    // With both programs installed the converter is used and the office suite is not started.
    if (FileExists("/usr/bin/pandoc")) {
        // A failed run gives an empty text, not nullopt, so the caller's searches fail instead of
        // the test being skipped.
        const std::string html = OutputIfSucceeded("/usr/bin/pandoc -f rtf -t html '" + rtfPath + "' 2>/dev/null");
        // Everything from < to > is dropped. A < of the text itself arrives as &lt;, and entities
        // are decoded after this loop, so it cannot be taken for the start of a tag.
        bool inTag = false;
        for (const char ch : html) {
            if (ch == '<') inTag = true;
            else if (ch == '>') inTag = false;
            else if (!inTag) text += ch;
        }
        for (const auto& [entity, ch] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}}) {
            for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at)) text.replace(at, entity.size(), ch);
        }
    } else if (FileExists("/usr/bin/soffice")) {
        officeSuite = true;
        const std::string folder = qrv::test::SandboxFile("soffice-out");
        // The suite keeps its profile in the sandbox, not in the user's folder.
        OutputIfSucceeded("HOME='" + folder + "' /usr/bin/soffice --headless --convert-to txt:Text --outdir '" + folder + "' '" +
                      rtfPath + "' >/dev/null 2>&1");
        // The suite names its output after the input: showcase.rtf gives showcase.txt in the
        // output folder.
        const std::string name = rtfPath.substr(rtfPath.rfind('/') + 1);
        text = qrv::test::FileBytes(folder + "/" + name.substr(0, name.rfind('.')) + ".txt");
    } else {
        return std::nullopt;
    }
    // The cast matters: bytes of UTF-8 sequences are negative where char is signed, and isspace is
    // not defined for such values.
    std::erase_if(text, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; });
    return text;
}

// A document with formats, styles, a list, a table, a footnote, a header,
// a picture and text outside code page 1252; the paragraph texts another
// program must find.
std::vector<std::string> BuildShowcase(TSaveDoc& d) {
    // The returned list at the end repeats these texts by hand, so a change to one needs a change
    // to the other.
    const Integer sans = d.Font("Liberation Sans");
    const Integer cyrillic = d.Font("Liberation Serif", RUSSIAN_CHARSET);
    TStyle* quote = d.AddStyle("Quote");
    quote->CharFormat[csItalic] = 1;
    quote->ParFormat[psLeftIndent] = 720;
    d.NewPar();
    // Red is the low byte of a colour, so 0x0000FF is red. Colour, size and underline are set back
    // at the end of their runs; the font is not, so the last words stay sans too.
    d.Text("Formats: ").Attr(csBold, 1).Text("bold").Attr(csBold, 0).Text(", ").Attr(csColor, 0x0000FF)
        .Attr(csFont, sans).Attr(csSize, 36).Text("large red sans").Attr(csColor, AutoColor).Attr(csSize, 24)
        .Attr(csUnderline, 1).Text(" underlined").Attr(csUnderline, 0).End();
    d.NewPar()->Format[psStyle] = 1;
    d.Text("A styled quotation.").End();
    auto list = std::make_unique<TAutoList>();
    // The character whose code is the level's index stands for that level's number, followed by a
    // full stop. It is made with the count constructor because for level 0 it is a null character,
    // at which a literal would end.
    for (int level = 0; level < ListLevelCount; ++level)
        list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
    // Taken before the move below, after which list is empty. The object itself stays where it is,
    // so the pointer remains good for asking the handle.
    TAutoList* added = list.get();
    d.doc->Objects.Add(added);
    d.doc->Lists.Add(std::move(list));
    for (const char* item : {"First item", "Second item"}) {
        TPar* par = d.NewPar();
        // A paragraph names its list by the object's handle, not by a position in Lists.
        par->Format[psList] = static_cast<Integer>(added->Handle());
        par->Format[psListLevel] = 0;
        d.Text(item).End();
    }
    TTableRow* row = d.Row({2000, 4000});
    d.NewPar();
    d.Text("Cell one").EndCell();
    d.NewPar();
    d.Text("Cell two").EndCell();
    d.NewPar();
    d.EndRow(row);
    d.NewPar();
    // The note's reference mark falls in the middle of the sentence and its text lands elsewhere,
    // so the expected list holds the two halves and the note text as separate entries.
    d.Text("A sentence with a note");
    d.Note(nkFootnote, "The footnote text.");
    d.Text(" in it.").End();
    // The header is written along with the rest, but its text is not in the expected list.
    d.HeaderFooter(hfOddHeader, "Running header");
    d.NewPar();
    d.Text("Picture: ");
    const std::string picture = qrv::test::SandboxFile("dot.png");
    const std::vector<Byte> png = qrv::test::PngBytes(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x00FF00u; });
    TSafeFileStream::WriteFile(picture, png.data(), png.size());
    // If the picture can't be made, its character is left out and the texts around it are still
    // checked.
    if (TShape* shape = d.doc->CreateShapeFromFile(picture, pkDetect, cfSilent)) d.Char(tcShape, shape->Handle(), ccShape);
    d.Text(" done.").End();
    d.NewPar();
    // The wide characters are UTF-16 codes, while \xe9 is a byte of code page 1252. The expected
    // text has both in UTF-8, where \xe9 becomes \xc3\xa9.
    d.Wide(0x041F).Wide(0x0440).Wide(0x0438).Text(" and ").Wide(0x4E2D).Wide(0x6587).Text(" and \xe9t\xe9").End();
    // Cyrillic in the code page of a Russian font: only the office suite
    // reads the font's character set (the converter takes 1252 for all).
    d.NewPar();
    // These bytes are Cyrillic letters in code page 1251. Their meaning rests on the font's
    // character set alone, which is why the test also looks for \fcharset204.
    d.Attr(csFont, cyrillic).Text("\xcf\xf0\xe8\xe2\xe5\xf2").End();
    // All in UTF-8, the encoding in which the result is compared.
    return {"Formats: bold, large red sans underlined", "A styled quotation.", "First item", "Second item",
            "Cell one", "Cell two", "A sentence with a note", "in it.", "Picture:", "done.",
            "\xd0\x9f\xd1\x80\xd0\xb8 and \xe4\xb8\xad\xe6\x96\x87 and \xc3\xa9t\xc3\xa9",
            "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "The footnote text."};
}

TEST(RtfWriter, AnotherProgramReadsTheParagraphTexts) {
    TSaveDoc d;
    const std::vector<std::string> texts = BuildShowcase(d);
    const std::string rtfPath = qrv::test::SandboxFile("showcase.rtf");
    const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc);
    ASSERT_FALSE(rtf.empty());
    TSafeFileStream::WriteFile(rtfPath, rtf.data(), rtf.size());
    bool officeSuite = false;
    const std::optional<std::string> plain = OtherProgramText(rtfPath, officeSuite);
    // The skip ends the test here, so the font check below also needs one of the programs to be
    // installed.
    if (!plain) GTEST_SKIP() << "neither pandoc nor soffice is installed";
    EXPECT_NE(rtf.find("\\fcharset204 "), std::string::npos) << "the Russian font keeps its character set";
    // Each text is copied because its spaces are removed: the program's text has no white space
    // left, so "First item" is looked for as "Firstitem". The search covers the whole text, and
    // the order of the entries is not checked.
    for (std::string text : texts) {
        // The converter reads the 1251 bytes as 1252 and gets other letters, so this entry is left
        // to the office suite.
        if (!officeSuite && text == "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82") continue;
        std::erase_if(text, [](char ch) { return ch == ' '; });
        EXPECT_NE(plain->find(text), std::string::npos) << "\"" << text << "\" not found in:\n" << *plain;
    }
}

}  // namespace

namespace {

// How a written range ends, by where it ends and the option bits.
TEST(RtfWriter, RangeEndsByPlaceAndOptions) {
    // Paragraph 0 is "one two", paragraph 1 the single cell and paragraph 2 the end of its row,
    // which is why no case names an index above 1.
    const struct {
        const char* name;
        Integer endPar;
        Integer endOffset;  // -1: the paragraph's end
        Byte options;
        const char* ending;
    } cases[] = {
        {"a whole paragraph", 0, -1, 0, "one two\\par\r\n}"},
        {"the middle of a paragraph, in memory", 0, 3, 0, "one\r\n}"},
        {"the end of a cell closes the row", 1, -1, 0, "cell\\cell\\row\\pard\\par\r\n}"},
        {"no paragraph after the row", 1, -1, soNoParAfterRow, "cell\\cell\\row\\pard\r\n}"},
        {"the row left open", 1, -1, soNoRowClose, "cell\\cell\r\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        d.NewPar();
        d.Text("one two").End();
        TTableRow* row = d.Row({2000});
        d.NewPar();
        d.Text("cell").EndCell();
        d.NewPar();
        d.EndRow(row);
        TDocRange range;
        // The paragraph's length takes in its closing mark, so such a range writes \par or \cell,
        // while offset 3 in paragraph 0 stops after "one" and writes neither.
        MakeDocRange(0, 0, c.endPar, c.endOffset < 0 ? d.doc->GetParLength(c.endPar) : c.endOffset, range);
        const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc, &range, c.options);
        // Checked first, since the subtraction below is unsigned: for a shorter stream it would
        // wrap round and substr would throw.
        ASSERT_GE(rtf.size(), std::strlen(c.ending));
        EXPECT_EQ(rtf.substr(rtf.size() - std::strlen(c.ending)), c.ending);
    }
}

// A file saved as RTF is written for other programs whatever the option of
// storing pictures in their own form; a safe copy, read back only by this
// program, keeps 8-bit bytes and ends paragraphs with a backslash and CR.
TEST(RtfWriter, OnlySafeCopiesWriteRawBytesAndBackslashReturns) {
    TSaveDoc d;
    d.NewPar();
    d.Text("caf\xe9").End();
    d.NewPar();
    d.Text("next").End();
    const std::string path = qrv::test::SandboxFile("raw.rtf");
    d.doc->FileName = path;
    // The options are shared by the whole program, so the flags are kept here and put back after
    // the last case.
    const Word flags = Options.LoadSave.Flags;
    const struct {
        const char* name;
        bool nativePictures;
        bool safeCopy;
        // The first two expected texts are the same, which is the point: the picture option must
        // not change how text is written. In the third, \xe9 is the raw byte and \\\r a backslash
        // followed by CR.
        const char* text;
    } cases[] = {
        {"pictures in their own form", true, false, "caf\\'e9\\par\r\nnext\\par\r\n}"},
        {"pictures as metafiles", false, false, "caf\\'e9\\par\r\nnext\\par\r\n}"},
        {"a safe copy", true, true, "caf\xe9\\\rnext\\\r}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bit 0 chooses pictures in their own form; the other flags stay as they were.
        Options.LoadSave.Flags = c.nativePictures ? Word(flags | 1) : Word(flags & ~1);
        // The scope lives in the optional until the end of this pass, so the state covers
        // WriteDocument and is gone before the next case.
        std::optional<TStateFlagScope> safeCopy;
        if (c.safeCopy) safeCopy.emplace(*d.doc, sfWritingSafeCopy);
        TDocSavingOptions request;
        request.Options = soCopy;
        d.doc->GetMainTextRange(request.Range);
        // Zero means success. The result is read back from the document's own file name.
        ASSERT_EQ(d.doc->WriteDocument(request), 0);
        const std::string rtf = qrv::test::FileBytes(path);
        EXPECT_NE(rtf.find(c.text), std::string::npos) << rtf;
    }
    Options.LoadSave.Flags = flags;
}

}  // namespace

namespace {

// A floating picture anchored in a paragraph, and the same shape written
// alone as the selected shape.
TEST(RtfWriter, FloatingShapesCarryTheirPictureAndPosition) {
    TSaveDoc d;
    const std::string picture = qrv::test::SandboxFile("float.png");
    const std::vector<Byte> png = qrv::test::PngBytes(4, 4, [](int, int) { return 0x336699u; });
    TSafeFileStream::WriteFile(picture, png.data(), png.size());
    TShape* shape = d.doc->CreateShapeFromFile(picture, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    shape->Props->SetFloating(*shape, wtSquare);
    shape->Props->WrapType = wtSquare;
    // Left, top, right and bottom, expected unchanged in \shpleft100 to \shpbottom800.
    shape->Props->PositionRect = RECT{100, 200, 700, 800};
    TField* anchor = d.Field(fkShapeAnchor);
    // The field names the shape by its handle. It is opened and closed at the same place, so it
    // encloses no text and just marks where the shape hangs.
    anchor->AnchoredShape = shape->Handle();
    d.NewPar();
    d.Text("anchored ").Open(anchor).Close(anchor).Text("here").End();
    const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc);
    EXPECT_NE(rtf.find("anchored {\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright700\\shpbottom800\\shpfhdr0\\shpwr2"),
              std::string::npos)
        << rtf;
    // The picture is nested as the value of the shape's pib property, several groups deep, hence
    // the check of the braces after it.
    EXPECT_NE(rtf.find("{\\sp{\\sn pib}{\\sv {\\pict"), std::string::npos);
    std::string error;
    qrv::test::ControlWords(rtf, &error);
    EXPECT_EQ(error, "");

    d.doc->SelectedShapes.Add(shape);
    const std::string alone = qrv::test::WriteRtfToMemory(*d.doc, nullptr, soSelectedShapes);
    // rfind from position 0 can match nowhere but at the very start, so the stream must begin with
    // the shape right after a short header.
    EXPECT_EQ(alone.rfind("{\\rtf1\\ansi\\shpsel{\\shp{\\*\\shpinst", 0), 0u) << alone;
    EXPECT_EQ(alone.find("fonttbl"), std::string::npos) << "no tables in shapes-only mode";
    // The last three bytes are a backslash, CR and the closing brace.
    EXPECT_EQ(alone.substr(alone.size() - 3), "\\\r}");
}

}  // namespace

namespace {

// Puts a tab manager in the global pointer for the life of the object. The destructor sets the
// pointer to null rather than to its former value, so two of these must not be nested.
struct TTabManagerOn {
    TTabManagerOn() { TabManager = &tabs; }
    ~TTabManagerOn() { TabManager = nullptr; }
    TTabManager tabs;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Picture bullets go into the list-picture group, referred to by number;
// a label that starts with one shows the level's character instead.
TEST(RtfWriter, PictureBulletsAreWrittenOnceBeforeTheLists) {
    TSaveDoc d;
    const std::string picture = qrv::test::SandboxFile("bullet.png");
    const std::vector<Byte> png = qrv::test::PngBytes(4, 4, [](int, int) { return 0xCC0000u; });
    TSafeFileStream::WriteFile(picture, png.data(), png.size());
    TShape* bullet = d.doc->CreateShapeFromFile(picture, pkDetect, cfSilent);
    ASSERT_NE(bullet, nullptr);
    TAutoList* lists[2] = {};
    // A reference to the array's element, so that the assignment below stores the pointer in
    // lists.
    for (TAutoList*& made : lists) {
        auto list = std::make_unique<TAutoList>();
        for (int level = 0; level < ListLevelCount; ++level) {
            list->Levels[level].NumberFormat = lnfFirstBullet;
            list->Levels[level].LevelText = u"\u00B7";
        }
        // Both lists share the picture of their first level.
        list->Levels[0].PictureBullet = bullet;
        made = list.get();
        d.doc->Objects.Add(made);
        d.doc->Lists.Add(std::move(list));
    }
    for (TAutoList* list : lists) {
        TPar* par = d.NewPar();
        par->Format[psList] = static_cast<Integer>(list->Handle());
        par->Format[psListLevel] = 0;
        d.Text("item").End();
    }
    // The labels are made here; without this step there would be no label paragraphs to write and
    // the checks at the end would have nothing to look at.
    d.doc->RenumberLists();
    const std::string rtf = qrv::test::WriteRtfToMemory(*d.doc);
    const std::size_t group = rtf.find("{\\*\\listpicture{\\*\\shppict{\\pict");
    ASSERT_NE(group, std::string::npos) << rtf;
    // The backslash after "list" keeps the search from stopping at longer words such as \listtext
    // or \listpicture.
    EXPECT_LT(group, rtf.find("{\\list\\"));
    // The picture's own \shppict group begins 15 characters after group, so a search from 20 on
    // can find none but a second copy.
    EXPECT_EQ(rtf.find("{\\*\\shppict", group + 20), std::string::npos);  // the picture once
    std::size_t levels = 0;
    // One reference in each of the two lists, from its first level. Both give number 0, because
    // the shared picture is stored once.
    for (std::size_t at = rtf.find("\\levelpicture0"); at != std::string::npos; at = rtf.find("\\levelpicture0", at + 1))
        ++levels;
    EXPECT_EQ(levels, 2u);
    EXPECT_FALSE(Has(rtf, "\\levelpicture1"));
    // The labels show the bullet character, not a second copy of the picture.
    ASSERT_NE(d.doc->Par(0)->LabelPar, nullptr);
    const std::size_t label = rtf.find("{\\listtext");
    ASSERT_NE(label, std::string::npos) << rtf;
    // The label is cut at the first closing brace after its start.
    const std::string labelGroup = rtf.substr(label, rtf.find('}', label) - label);
    // U+00B7 is 183 in decimal.
    EXPECT_TRUE(Has(labelGroup, "\\u183?\\tab")) << labelGroup;
    EXPECT_FALSE(Has(labelGroup, "\\pict")) << labelGroup;
}

TEST(RtfWriter, AHangingListParagraphGetsAListTabAtItsLeftIndent) {
    TTabManagerOn tabs;
    TTabTable own;
    own.AddTab(MakeTabStop(720, tkRight, 0));
    // A right-aligned stop exactly at the left indent of 720. The index stands for the whole
    // table, and -1 below means that the paragraph has none.
    const Integer withStop = tabs.tabs.GetTableIndex(own);
    struct Case {
        // first is relative to left: -360 with 720 starts the first line at 360, and the tab at
        // 720 brings the text after the label in line with the lines below. Without a negative
        // first or a positive left there is nothing to line up.
        Integer first, left, tabs;
        bool list;
        const char* expected;  // the paragraph's tab words, empty: none written
    };
    const Case cases[] = {
        {-360, 720, -1, true, "\\jclisttab\\tx720"},
        {-360, 720, withStop, true, "\\tqr\\tx720"},   // a stop there already
        {360, 720, -1, true, ""},                      // not hanging
        {-360, 0, -1, true, ""},                       // no left indent
        {-360, 720, -1, false, ""},                    // not in a list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TSaveDoc one;
        auto l = std::make_unique<TAutoList>();
        l->Levels[0].LevelText = WideString(1, WideChar(0)) + u".";
        TAutoList* made = l.get();
        one.doc->Objects.Add(made);
        one.doc->Lists.Add(std::move(l));
        TPar* par = one.NewPar();
        par->Format[psFirstIndent] = c.first;
        par->Format[psLeftIndent] = c.left;
        par->Format[psTabTable] = c.tabs;
        if (c.list) par->Format[psList] = static_cast<Integer>(made->Handle());
        one.Text("text").End();
        const std::string rtf = qrv::test::WriteRtfToMemory(*one.doc);
        // The search starts at the first \pard, so tab words in the header before it do not count.
        const std::string body = rtf.substr(rtf.find("\\pard"));
        // An empty string is found in any text, so the cases without a tab need the opposite
        // check.
        if (*c.expected != 0) EXPECT_TRUE(Has(body, c.expected)) << body;
        else EXPECT_FALSE(Has(body, "\\tx")) << body;
        // The paragraph itself keeps its own tab table.
        EXPECT_EQ(par->Format[psTabTable], c.tabs);
    }
}
