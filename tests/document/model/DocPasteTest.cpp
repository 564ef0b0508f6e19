// The paste from the clipboard (the sandbox's private clipboard) into a
// document: RTF keeps its formats, plain text takes the format at the
// caret, HTML brings its bold words, links and pictures, a file list its
// pictures and the names of other files, RTF in memory and files go in as
// the clipboard's content does; every paste is one step that one undo
// takes back. Copying a selection and pasting it elsewhere gives the same
// text and formats.

#include <gtest/gtest.h>
#include <cstdio>
#include <functional>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/paste/PasteData.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "foundation/styles/Style.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "pictures/Metafile.h"
#include "pictures/PNG.h"
#include "platform/rtl/MemoryStream.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Built from the range, so the length comes from the vector and zero bytes inside a picture stay;
// a constructor taking a C string would stop at the first zero.
AnsiString Bytes(const std::vector<Byte>& v) { return AnsiString(v.begin(), v.end()); }

// Three bytes make four digits of six bits each. A rest of one byte gives two digits and "==", a
// rest of two gives three digits and "=": "Man" becomes "TWFu", "Ma" becomes "TWE=" and "M"
// becomes "TQ==". Empty input gives an empty string.
AnsiString Base64(const AnsiString& bytes) {
    static const char* Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    AnsiString out;
    size_t i = 0;
    // The test adds to i instead of subtracting from size(), which is unsigned and would wrap
    // round for input shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to Byte comes before the shift: where char is signed, a byte from 0x80 up would
        // otherwise be negative and spill ones into the higher bits.
        const unsigned n = (Byte(bytes[i]) << 16) | (Byte(bytes[i + 1]) << 8) | Byte(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += Digits[(n >> k) & 63];
    }
    // One or two bytes are left, put at the top of the 24 bits with zeros below. For "M" (77) the
    // first digit is 77 >> 2 = 19, "T", and the second takes the low two bits followed by four
    // zeros, 16, "Q".
    if (i < bytes.size()) {
        unsigned n = Byte(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= Byte(bytes[i + 1]) << 8;
        out += Digits[(n >> 18) & 63];
        out += Digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Digits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gives each test an empty document and puts the global options back afterwards. The helpers set
// the caret, run the paste as a document operation and read the result back as plain strings,
// formats and counts. Tests that loop over cases replace doc themselves, so that text and undo
// steps of one case don't reach the next.
class Paste : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        // The copy is taken before the flag is cleared. The other way round, TearDown would leave
        // the changed flag to whichever test runs next.
        saved = Options;
        Options.Edit.Flags &= ~0x20;  // no smart spacing unless a test asks
    }
    // The whole structure goes back, so a test may change other options too, as the history test
    // does, without undoing it by hand.
    void TearDown() override { Options = saved; }
    // The targets of the document's hyperlinks.
    std::vector<std::string> Links() {
        // The field index is brought up to date before it is read, since the paste has just
        // changed the text the fields stand in.
        doc->UpdateFieldIndex();
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->Fields.Count(); ++i)
            if (doc->Fields[i]->Kind == fkField) out.push_back(WideToUtf8(doc->Fields[i]->Instruction));
        return out;
    }

    // The paragraphs' code arrays without their marks.
    std::vector<std::string> Texts() const {
        // Only the main story is read. A picture standing in the text keeps its code in the
        // string, which is the "\n" in the expected texts, while fields and bookmarks leave no
        // trace there.
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) {
            std::string codes = CodesOf(*doc, i);
            // Takes off the paragraph's mark, the last code. CodesOf must return at least that
            // one, as pop_back on an empty string is undefined.
            codes.pop_back();
            out.push_back(codes);
        }
        return out;
    }
    // A selection whose two ends are equal is a bare caret position. The caret is a separate field
    // and is set to the same place, so that selection and caret agree when the paste starts.
    void CaretAt(Integer par, Integer offset) {
        doc->Select(par, offset, par, offset, 0);
        doc->Caret.Par = par;
        doc->Caret.Offset = offset;
    }
    // The operation gets its arguments as a list of untyped pointers, so the order and the types
    // have to match what otPaste expects; the compiler doesn't check them. The data lives on this
    // stack frame, for the length of the call.
    void Run(Integer command = pmPaste, Byte source = psClipboard) {
        TPasteData data;
        data.CommandId = command;
        data.Source = source;
        doc->PerformOperation(otPaste, {&data});
    }
    TCharFormat FormatAt(Integer par, Integer offset) const {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f;
    }
    // The end is exclusive: on "plain bold" the range 6 to 10 covers "bold". The format starts out
    // undefined in all its properties and sets the bold alone, so the other properties of the text
    // are left as they are.
    void MakeBold(Integer par, Integer from, Integer to) {
        TDocRange range;
        MakeDocRange(par, from, par, to, range);
        TCharFormat bold = UndefinedCharFormat;
        bold[csBold] = 1;
        Byte flags = 0;
        doc->PerformOperation(otFormatFont, {nullptr, &range, &bold, &flags});
    }
    // Counts shape codes in the main story's text, adding each comparison as 0 or 1. It thus tells
    // whether a picture stands in the text, whereas doc->Shapes, used further down, lists the
    // shape objects.
    Integer ShapeCount() const {
        Integer n = 0;
        for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p)
            for (char c : CodesOf(*doc, p)) n += c == ccShape;
        return n;
    }

    std::unique_ptr<TDoc> doc;
    TOptions saved;
};

// Each row pastes one clipboard content between "ab" and "cd" and compares text, bold and
// pictures. As a row starts on a new document, a single undo that leaves nothing more to undo
// proves that the whole paste was one step.
TEST_F(Paste, EachSourceGoesInAsItShouldAndUndoesInOneStep) {
    const AnsiString png = Bytes(PngBytes(4, 3, [](int, int) { return 0xFF0000u; }));
    const std::string picture = WriteSandboxFile("red.png", std::vector<Byte>(png.begin(), png.end()));
    const std::string note = WriteSandboxFile("notes.txt", {'h', 'i'});
    // A desktop entry whose URL is the note. Pasting this file must give "hi", the note's content,
    // and not the lines of the entry.
    const std::string linkText = "[Desktop Entry]\nType=Link\nName=Notes\nURL=file://" + note + "\n";
    const std::string noteLink = WriteSandboxFile("notes.desktop", std::vector<Byte>(linkText.begin(), linkText.end()));
    // BoldAt and PlainAt are offsets in the first paragraph after the paste. In "abbig redcd"
    // offset 2 is the "b" of the bold "big" and offset 6 the "r" of "red"; in "abHi there\ncd"
    // offset 5 is the "t" of "there".
    struct TCase {
        const char* Name;
        TClipboardEntries Clipboard;
        Integer Command;
        std::vector<std::string> After;
        // A character that must be bold afterwards (-1: none) and one that
        // must not.
        Integer BoldAt, PlainAt;
        Integer Shapes;
    } cases[] = {
        {"RTF keeps its bold word",
         {{MimeRtf, "{\\rtf1\\ansi {\\b big} red}"}},
         pmPaste,
         {"abbig redcd"},
         2,
         6,
         0},
        {"RTF paragraphs split the target paragraph",
         {{MimeRtf, "{\\rtf1\\ansi one\\par two}"}},
         pmPaste,
         {"abone", "twocd"},
         -1,
         2,
         0},
        {"plain text takes the format at the caret",
         {{MimeText, "x\r\ny"}},
         pmPaste,
         {"abx", "ycd"},
         -1,
         2,
         0},
        {"RTF with text as environment is the text only",
         {{MimeRtf, "{\\rtf1\\ansi {\\b big}}"}, {MimeText, "big"}},
         pmPasteAsEnvironment,
         {"abbigcd"},
         -1,
         2,
         0},
        {"HTML brings its bold word and its picture",
         {{MimeHtml, "<html><body><!--StartFragment--><p>Hi <b>there</b><img src=\"data:image/png;base64," +
                         Base64(png) + "\"></p><!--EndFragment--></body></html>"},
          {MimeText, "Hi there"}},
         pmPaste,
         {"abHi there\ncd"},
         5,
         2,
         1},
        {"a file list gives its pictures and the other files' contents",
         {{MimeUriList, "file://" + picture + "\r\n" + note + "\r\n"}},
         pmPaste,
         {"ab\nhicd"},
         -1,
         0,
         1},
        {"a desktop link in a file list gives what it points to",
         {{MimeUriList, "file://" + noteLink + "\r\n"}},
         pmPaste,
         {"abhicd"},
         -1,
         0,
         0},
    };
    // The rows differ in the clipboard and the command alone; text, caret and checks are the same
    // for all.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"abcd"});
        CaretAt(0, 2);
        WriteSystemClipboard(c.Clipboard);
        // Remembered so that the paste can be shown to have registered an operation of its own,
        // apart from the change in the text.
        const Cardinal before = doc->GetLastOperationId();
        Run(c.Command);
        EXPECT_EQ(Texts(), c.After);
        EXPECT_NE(doc->GetLastOperationId(), before);
        // -1 means that no character has to be bold; the offset must not be passed on to FormatAt
        // then.
        if (c.BoldAt >= 0) {
            EXPECT_NE(FormatAt(0, c.BoldAt)[csBold], 0);
        }
        EXPECT_EQ(FormatAt(0, c.PlainAt)[csBold], 0);
        EXPECT_EQ(ShapeCount(), c.Shapes);
        // An assertion and not an expectation: without a step to take back, the undo and the
        // checks after it would say nothing.
        ASSERT_TRUE(doc->CanUndo());
        doc->Undo(true);
        EXPECT_EQ(Texts(), std::vector<std::string>{"abcd"});
        EXPECT_FALSE(doc->CanUndo());
    }
}

// The caret stands inside bold text, so both pasted characters, at offsets 2 and 3, have to come
// out bold although plain text carries no format.
TEST_F(Paste, PlainTextTakesTheBoldAroundTheCaret) {
    SetStoryText(*doc, {"abcd"});
    MakeBold(0, 0, 4);
    CaretAt(0, 2);
    WriteSystemClipboard({{MimeText, "xy"}});
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"abxycd"});
    EXPECT_NE(FormatAt(0, 2)[csBold], 0);
    EXPECT_NE(FormatAt(0, 3)[csBold], 0);
}

// The bold "X" lands at offset 2. Offsets 3 and 4 are the old "c" and "d", which have to stay
// plain: the bold must end with the pasted run.
TEST_F(Paste, RtfDoesNotLendItsFormatToTheTextAfterIt) {
    SetStoryText(*doc, {"abcd"});
    CaretAt(0, 2);
    WriteSystemClipboard({{MimeRtf, "{\\rtf1\\ansi {\\b X}}"}});
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"abXcd"});
    EXPECT_NE(FormatAt(0, 2)[csBold], 0);
    EXPECT_EQ(FormatAt(0, 3)[csBold], 0);
    EXPECT_EQ(FormatAt(0, 4)[csBold], 0);
}

TEST_F(Paste, ReplacesTheSelection) {
    SetStoryText(*doc, {"one two three"});
    // Offsets 4 to 7 are "two". Deleting it and inserting "2" belong to one step, so the single
    // undo below restores the word as well.
    doc->Select(0, 4, 0, 7, 0);
    WriteSystemClipboard({{MimeText, "2"}});
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"one 2 three"});
    doc->Undo(true);
    EXPECT_EQ(Texts(), std::vector<std::string>{"one two three"});
}

// Three ranges over two paragraphs are replaced at once: "one" and "three" in the first, "y" in
// the second. The replacement is shorter than the first two, so offsets behind it shift while the
// paste is at work; "2 two 2" shows that the later range is still hit.
TEST_F(Paste, EveryRangeOfAMultipleSelectionGetsTheContent) {
    struct TCase {
        const char* Name;
        TClipboardEntries Clipboard;
        std::vector<std::string> Expected;
    } cases[] = {
        {"text", {{MimeText, "2"}}, {"2 two 2", "x2z"}},
        {"RTF", {{MimeRtf, "{\\rtf1 {\\b 2}}"}}, {"2 two 2", "x2z"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"one two three", "xyz"});
        doc->Select(0, 0, 0, 3, 0);
        // Select makes the first range and the other two are added behind it at index 1 and 2, in
        // the order they have in the document.
        TDocRange second, third;
        MakeDocRange(0, 8, 0, 13, second);
        MakeDocRange(1, 1, 1, 2, third);
        doc->Selection->InsertItem(1, second);
        doc->Selection->InsertItem(2, third);
        WriteSystemClipboard(c.Clipboard);
        Run();
        EXPECT_EQ(Texts(), c.Expected);
        doc->Undo(true);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"one two three", "xyz"}));
        // The replacements in all three ranges count as one step, so nothing is left to undo.
        EXPECT_FALSE(doc->CanUndo());
    }
}

// Covers an empty clipboard, an unknown type, RTF and PNG data that can't be read, and an empty
// text. The same document serves all of them, and neither its text nor its undo list may change,
// not even by an empty step.
TEST_F(Paste, NothingPasteableChangesNothing) {
    SetStoryText(*doc, {"abcd"});
    CaretAt(0, 1);
    for (const TClipboardEntries& board :
         {TClipboardEntries{}, TClipboardEntries{{"application/x-unknown", "zz"}},
          TClipboardEntries{{MimeRtf, "not rtf at all"}}, TClipboardEntries{{MimePng, "not a picture"}},
          TClipboardEntries{{MimeText, ""}}}) {
        WriteSystemClipboard(board);
        Run();
        EXPECT_EQ(Texts(), std::vector<std::string>{"abcd"});
        EXPECT_FALSE(doc->CanUndo());
    }
}

TEST_F(Paste, RtfInMemoryAndFilesGoInLikeTheClipboard) {
    SetStoryText(*doc, {"abcd"});
    CaretAt(0, 4);
    // The paste data holds a pointer to this memory and no content of its own, so the memory has
    // to live until the operation has run.
    TMemory rtf;
    rtf.AppendString("{\\rtf1\\ansi {\\i it}}");
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    doc->PerformOperation(otPaste, {&data});
    EXPECT_EQ(Texts(), std::vector<std::string>{"abcdit"});
    EXPECT_NE(FormatAt(0, 4)[csItalic], 0);

    // The caret is not set again before the second paste. That "Z" comes after "it" shows that the
    // first paste left the caret behind what it inserted.
    const std::string file = WriteSandboxFile("part.rtf", {'{', '\\', 'r', 't', 'f', '1', ' ', 'Z', '}'});
    TPasteData fromFile;
    fromFile.Source = psFile;
    fromFile.FileName = file;
    doc->PerformOperation(otPaste, {&fromFile});
    EXPECT_EQ(Texts(), std::vector<std::string>{"abcditZ"});
}

// The caret stands between "one" and the blank before "three". The pasted "two" needs a blank on
// its left but has one on its right already, so exactly one is added.
TEST_F(Paste, SmartSpacingPutsOneBlankBetweenWords) {
    Options.Edit.Flags |= 0x20;
    SetStoryText(*doc, {"one three"});
    CaretAt(0, 3);
    WriteSystemClipboard({{MimeText, "two"}});
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"one two three"});
}

TEST_F(Paste, CopiedTextPastesBackWithItsFormats) {
    SetStoryText(*doc, {"plain bold", "second"});
    MakeBold(0, 6, 10);
    // From offset 2 of the first paragraph to offset 3 of the second: "ain bold", the paragraph
    // mark and "sec". Both ends lie inside a word.
    doc->Select(0, 2, 1, 3, 0);
    ASSERT_TRUE(GetClipboardManager().CopySelection(*doc));
    // The clipboard offers RTF, HTML and the text.
    TClipboardManager& clipboard = GetClipboardManager();
    EXPECT_TRUE(clipboard.HasFormat(cfRtf));
    EXPECT_TRUE(clipboard.HasFormat(cfHtml));
    // The data is UTF-16, so the length is given in bytes: 8 characters, 2 for the line break and
    // 3 make 13 units, 26 bytes. Without a length the string would end at the zero byte of the
    // first letter.
    EXPECT_EQ(clipboard.GetFormatData(cfUnicodeText),
              AnsiString(reinterpret_cast<const char*>(u"ain bold\r\nsec"), 26));
    EXPECT_NE(clipboard.GetFormatData(cfHtml).find("<b>bold</b>"), AnsiString::npos);
    EXPECT_TRUE(clipboard.HasFormat(cfNonWholeWords));

    // Pasted at the end of "second", the first piece joins that word and the mark in the copy
    // starts a new paragraph for "sec".
    CaretAt(1, 6);
    Run();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"plain bold", "secondain bold", "sec"}));
    // In "secondain bold" offset 10 is the "b" of "bold" and offset 7 the "i" of "ain", so the
    // bold has kept its borders within the pasted text.
    EXPECT_NE(FormatAt(1, 10)[csBold], 0);
    EXPECT_EQ(FormatAt(1, 7)[csBold], 0);
}

// One link and one bookmark come in with the RTF. They are counted through the field index,
// because the text itself, "asee here xb", shows nothing of them.
TEST_F(Paste, LinksAndBookmarksMoveWithThePastedText) {
    SetStoryText(*doc, {"ab"});
    CaretAt(0, 1);
    WriteSystemClipboard({{MimeRtf,
                           "{\\rtf1\\ansi see {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}"
                           "{\\fldrslt here}} {\\*\\bkmkstart mark}x{\\*\\bkmkend mark}}"}});
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"asee here xb"});
    doc->UpdateFieldIndex();
    Integer links = 0, marks = 0;
    for (Integer i = 0; i < doc->Fields.Count(); ++i) {
        const TField* f = doc->Fields[i];
        if (f->Kind == fkField && f->FieldType == ftHYPERLINK) ++links;
        if (f->Kind == fkBookmark) ++marks;
        // Looking the field up by its handle must give the very same object, so a pasted field is
        // registered in this document.
        EXPECT_EQ(doc->Objects.Find(f->Handle()), f);
    }
    // Exact counts, so that a field taken over twice would fail as well as one that was lost.
    EXPECT_EQ(links, 1);
    EXPECT_EQ(marks, 1);
}

TEST_F(Paste, UriListsNameOnlyThisMachinesFiles) {
    // "%20" is decoded to a blank, and "localhost" counts as this machine, as does an absolute
    // path without a scheme. Dropped are the comment line, another host, a web address, a relative
    // name and the name with "%00", whose decoded zero would end a C string early.
    const std::vector<AnsiString> files =
        ParseUriList("# comment\r\nfile:///tmp/a%20b.png\r\nfile://localhost/x\r\nfile://other/y\r\n"
                     "http://example.com/z\r\n/abs/path\r\nrelative\r\nfile:///bad%00name\r\n");
    EXPECT_EQ(files, (std::vector<AnsiString>{"/tmp/a b.png", "/x", "/abs/path"}));
}

TEST_F(Paste, LinksFromOtherProgramsOnlyLeadToPagesAndMail) {
    // Five links with different targets. From the clipboard just the web page and the mail address
    // stay links; the words of the other three stay as plain text.
    const AnsiString rtf =
        "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt web}} "
        "{\\field{\\*\\fldinst HYPERLINK \"file:///bin/sh\"}{\\fldrslt shell}} "
        "{\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt script}} "
        "{\\field{\\*\\fldinst HYPERLINK \"run.sh\"}{\\fldrslt file}} "
        "{\\field{\\*\\fldinst HYPERLINK \"mailto:a@b.example\"}{\\fldrslt mail}}}";
    SetStoryText(*doc, {""});
    CaretAt(0, 0);
    WriteSystemClipboard({{MimeRtf, rtf}});
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"web shell script file mail"});
    EXPECT_EQ(Links(), (std::vector<std::string>{"HYPERLINK \"http://example.com/\"", "HYPERLINK \"mailto:a@b.example\""}));

    // The program's own copy keeps every link it had.
    doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {""});
    CaretAt(0, 0);
    // The same RTF from memory counts as the program's own and keeps all five links, so what
    // decides is where the RTF comes from and not what it says.
    TMemory own;
    own.AppendString(rtf);
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &own;
    doc->PerformOperation(otPaste, {&data});
    EXPECT_EQ(Links().size(), 5u);
    // The paragraph's length includes its mark, so one less selects the text without it and the
    // paste further down stays in the same paragraph.
    doc->Select(0, 0, 0, doc->GetParLength(0) - 1, 0);
    ASSERT_TRUE(GetClipboardManager().CopySelection(*doc));
    CaretAt(0, doc->GetParLength(0) - 1);
    Run();
    // Five links from before and five pasted. This copy went through the clipboard too, yet kept
    // the links that were dropped above, because the program itself had put it there.
    EXPECT_EQ(Links().size(), 10u);
}

TEST_F(Paste, AHistoryEntryPastesWhatTheClipboardHeld) {
    // Both options are set before the first capture, since the history is filled by the captures
    // that follow. TearDown puts them back.
    Options.Edit.Flags |= 0x800;
    Options.General.DocsToKeep = 5;
    TClipboardManager& clipboard = GetClipboardManager();
    WriteSystemClipboard({{MimeRtf, "{\\rtf1\\ansi {\\b old}}"}, {MimeText, "old"}});
    clipboard.CaptureClipboardChange(true);
    WriteSystemClipboard({{MimeText, "new"}});
    clipboard.CaptureClipboardChange(true);
    // Checked before the entry at index 1 is used, which would lie outside a shorter history.
    ASSERT_EQ(clipboard.History().size(), 2u);
    SetStoryText(*doc, {"ab"});
    CaretAt(0, 1);
    // The newest entry comes first, so index 1 is the older "old", while the system clipboard
    // holds "new". The history keeps ownership; the manager borrows the pointer for this paste and
    // is set back to null right after it.
    clipboard.PastingHistoryItem = clipboard.History()[1].get();
    Run(pmPaste, psHistoryItem);
    clipboard.PastingHistoryItem = nullptr;
    EXPECT_EQ(Texts(), std::vector<std::string>{"aoldb"});
    // The bold shows that the entry kept the RTF of that moment and not just its text.
    EXPECT_NE(FormatAt(0, 1)[csBold], 0);
    doc->Undo(true);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ab"});
}

TEST_F(Paste, PastedParagraphsBringTheStylesTheDocumentLacks) {
    SetStoryText(*doc, {"ab"});
    // The undo list starts empty here, so the two undos at the end answer to the two pastes.
    doc->ClearUndo();
    const Integer styles = doc->Styles->Count();
    CaretAt(0, 1);
    WriteSystemClipboard({{MimeRtf,
                           "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s7\\b Fancy Quote;}}"
                           "\\pard\\s7 quoted\\par\\pard\\s0 tail}"}});
    Run();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"aquoted", "tailb"}));
    // The number is an index into this document's style list and need not be the 7 the RTF uses.
    // It is checked against the list's bounds before Get is called with it.
    const Integer style = doc->Par(0)->Format[psStyle];
    ASSERT_GE(style, 0);
    ASSERT_LT(style, doc->Styles->Count());
    EXPECT_EQ(doc->Styles->Get(style)->StoredName, "Fancy Quote");
    // A style the document has already is not taken a second time.
    CaretAt(1, 0);
    Run();
    EXPECT_EQ(doc->Styles->Count(), styles + 1);
    // One undo for each paste. After them the added style has gone as well, so adding a style
    // belongs to the paste's undo step.
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ab"});
    EXPECT_EQ(doc->Styles->Count(), styles);
}

TEST_F(Paste, ACopiedPictureAloneGoesAsThePictureAndNotAsText) {
    const AnsiString png = Bytes(PngBytes(4, 3, [](int, int) { return 0x00FF00u; }));
    const std::string file = WriteSandboxFile("green.png", std::vector<Byte>(png.begin(), png.end()));
    SetStoryText(*doc, {"ab"});
    CaretAt(0, 1);
    TPasteData fromFile;
    fromFile.Source = psFile;
    fromFile.FileName = file;
    doc->PerformOperation(otPaste, {&fromFile});
    ASSERT_EQ(ShapeCount(), 1);
    // The picture is one code in the text, at offset 1 between "a" and "b", so this selects it and
    // nothing else.
    doc->Select(0, 1, 0, 2, 0);
    TClipboardManager& clipboard = GetClipboardManager();
    ASSERT_TRUE(clipboard.CopySelection(*doc));
    EXPECT_TRUE(clipboard.HasFormat(cfRtf));
    EXPECT_TRUE(clipboard.HasFormat(cfBitmap));
    EXPECT_TRUE(clipboard.HasFormat(cfEnhMetafile));
    EXPECT_FALSE(clipboard.HasFormat(cfUnicodeText));
    EXPECT_TRUE(clipboard.HasFormat(cfNonWholeWords));
    // The bitmap format carries the bytes of the PNG file unchanged; the picture is not encoded
    // again.
    EXPECT_EQ(clipboard.GetFormatData(cfBitmap), png);

    // The picture format alone pastes the picture.
    doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"xy"});
    CaretAt(0, 1);
    TPasteData data;
    // The copy above also put RTF on the clipboard; naming the format makes the paste use the
    // bitmap.
    data.Format = cfBitmap;
    doc->PerformOperation(otPaste, {&data});
    EXPECT_EQ(ShapeCount(), 1);
    // Text next to the picture is copied as text again.
    doc->Select(0, 0, 0, 3, 0);
    ASSERT_TRUE(clipboard.CopySelection(*doc));
    EXPECT_TRUE(clipboard.HasFormat(cfUnicodeText));
    EXPECT_FALSE(clipboard.HasFormat(cfBitmap));
}

// A picture larger than the room at the caret is scaled down to it: the
// text width of the page, the inner width of a table cell, a column of
// two, a landscape page. (Every picture was fitted to a portrait page.)
TEST_F(Paste, APictureIsFittedToTheRoomAtTheCaret) {
    // 1500 x 100 pixels: 22500 x 1500 twips.
    const AnsiString png = Bytes(PngBytes(1500, 100, [](int, int) { return 0x3366CCu; }));
    const std::string file = WriteSandboxFile("wide.png", std::vector<Byte>(png.begin(), png.end()));
    // Arrange changes the section after the table has been inserted; InCell puts the caret into
    // the table instead of the paragraph after it. Scale is the expected percentage.
    struct TCase {
        const char* Name;
        std::function<void(TDoc&)> Arrange;
        bool InCell;
        Integer Scale;
    };
    // The percentages are cut to whole numbers: 9360 of 22500 gives 41, the cell's 2124 gives 9,
    // the column's 4320 gives 19 and the landscape page's 12960 gives 57. The column is (9360 -
    // 720) / 2 = 4320 wide.
    const std::vector<TCase> cases = {
        {"the page's text width", [](TDoc&) {}, false, 9360 * 100 / 22500},
        {"a cell of four across the text: 2340 less two margins of 108", [](TDoc&) {}, true, 2124 * 100 / 22500},
        {"a column of two with 720 between",
         [](TDoc& d) {
             TSectionFormat& f = d.Sections[0]->Format;
             f.ColumnCount = 2;
             f.EqualColumns = 1;
             f.ColumnSpacing = 720;
         },
         false, 4320 * 100 / 22500},
        {"a landscape page",
         [](TDoc& d) {
             TPageParams& page = d.Sections[0]->PageParams;
             std::swap(page.PageWidth, page.PageHeight);
             // The text width is a field of its own and doesn't follow the swap, so it is worked
             // out again from the new page width less the two margins.
             page.TextWidth = page.PageWidth - page.LeftMargin - page.RightMargin;
         },
         false, 12960 * 100 / 22500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"after"});
        CaretAt(0, 0);
        // The operation takes the numbers by address, hence variables and not literals.
        Integer rows = 1, columns = 4;
        doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
        c.Arrange(*doc);
        // Read after the insertion, because the table's cells add paragraphs in front of the one
        // with "after", which is now the last.
        const Integer last = doc->StoryCounts[stMain] - 1;
        // The second cell of the first row, at its first paragraph.
        if (c.InCell) CaretAt(GetTableRowSpans(*doc, 0).front().Cells[1].First, 0);
        else CaretAt(last, 0);
        TPasteData fromFile;
        fromFile.Source = psFile;
        fromFile.FileName = file;
        doc->PerformOperation(otPaste, {&fromFile});
        ASSERT_EQ(doc->Shapes.Count(), 1);
        // Both directions get the same percentage, so the picture keeps its proportions although
        // the width alone was too large.
        EXPECT_EQ(doc->Shapes[0]->Props->ScaleX, c.Scale);
        EXPECT_EQ(doc->Shapes[0]->Props->ScaleY, c.Scale);
    }
}

// A copied picture goes as a metafile and as a bitmap, whichever it is
// stored as: a raster picture with a metafile that draws it, a metafile
// with the bitmap it draws. Each format alone pastes the picture again.
TEST_F(Paste, ACopiedPictureOffersAMetafileAndABitmap) {
    const auto green = [](int, int) { return 0x00FF00u; };
    const std::vector<Byte> png = PngBytes(4, 3, green);
    std::unique_ptr<TBitmap> bitmap = MakeBitmap(4, 3, green);
    // The same green pixels as in the PNG, drawn into a metafile of 60 by 45, which is 15 for each
    // of the 4 by 3 pixels.
    const std::vector<Byte> emf = BitmapToMetafile(*bitmap, 60, 45);
    // StoredIsMetafile tells which of the two formats must come back byte for byte. The other one
    // is made for the copy, so it is read and judged by its pixels.
    struct TCase {
        const char* Name;
        const char* File;
        std::vector<Byte> Stored;
        bool StoredIsMetafile;
    } cases[] = {
        {"a PNG picture", "green.png", png, false},
        {"an enhanced metafile", "green.emf", emf, true},
    };
    TClipboardManager& clipboard = GetClipboardManager();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"ab"});
        CaretAt(0, 1);
        TPasteData fromFile;
        fromFile.Source = psFile;
        fromFile.FileName = WriteSandboxFile(c.File, c.Stored);
        doc->PerformOperation(otPaste, {&fromFile});
        ASSERT_EQ(ShapeCount(), 1);
        doc->Select(0, 1, 0, 2, 0);
        ASSERT_TRUE(clipboard.CopySelection(*doc));
        ASSERT_TRUE(clipboard.HasFormat(cfEnhMetafile));
        ASSERT_TRUE(clipboard.HasFormat(cfBitmap));
        const AnsiString metafile = clipboard.GetFormatData(cfEnhMetafile);
        if (c.StoredIsMetafile) {
            EXPECT_EQ(metafile, Bytes(c.Stored));
        } else {
            EXPECT_EQ(clipboard.GetFormatData(cfBitmap), Bytes(c.Stored));
            // The generated metafile is drawn again to see what it shows. Pixel (3, 2) is the last
            // one of 4 by 3, so the drawing has to reach the far corner.
            std::unique_ptr<TBitmap> drawn = MetafileToBitmap(std::vector<Byte>(metafile.begin(), metafile.end()));
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(PixelAt(*drawn, 3, 2), 0x00FF00u);
        }
        if (c.StoredIsMetafile) {
            TPNGImage read;
            const AnsiString bytes = clipboard.GetFormatData(cfBitmap);
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
            // Writing leaves the position at the end of the stream; without the way back to 0 the
            // reader would find no data.
            stream.SetPosition(0);
            read.LoadFromStream(stream);
            EXPECT_EQ(read.Width(), 4);
            EXPECT_EQ(PixelAt(read, 0, 0), 0x00FF00u);
        }
        // These pastes only read the clipboard, so the copy made above serves both rounds. The new
        // document makes sure that the one shape counted comes from this format.
        for (const Integer format : {cfEnhMetafile, cfBitmap}) {
            doc = std::make_unique<TDoc>(false);
            SetStoryText(*doc, {"xy"});
            CaretAt(0, 1);
            TPasteData data;
            data.Format = format;
            doc->PerformOperation(otPaste, {&data});
            EXPECT_EQ(ShapeCount(), 1) << format;
        }
    }
}

TEST_F(Paste, ACopiedWholeParagraphPastesWithItsMark) {
    SetStoryText(*doc, {"one", "two"});
    // From the start of "one" to the start of "two", so the first paragraph's mark is inside the
    // selection. Pasted before "two", it gives a paragraph of its own instead of "onetwo".
    doc->Select(0, 0, 1, 0, 0);
    ASSERT_TRUE(GetClipboardManager().CopySelection(*doc));
    CaretAt(1, 0);
    Run();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "one", "two"}));
}

TEST_F(Paste, AnInsertedDocumentsFieldsShowTheDocumentTheyGoInto) {
    // The title in the document information and the stored result of the TITLE field are both
    // "Inserted", so the text tells which title the field shows after the paste: "Target" appears
    // only when the field has been worked out anew.
    const std::string rtf = "{\\rtf1\\ansi{\\info{\\title Inserted}}"
                            "{\\field{\\*\\fldinst TITLE}{\\fldrslt Inserted}} and "
                            "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt link}}\\par}";
    const std::string file = WriteSandboxFile("inserted.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    struct TCase {
        const char* Name;
        bool Internal;
        std::string Text;
    } cases[] = {
        {"a file pasted keeps its results", false, "Inserted and link"},
        {"an inserted document shows this one's title", true, "Target and link"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        doc->Props.Title = u"Target";
        SetStoryText(*doc, {""});
        CaretAt(0, 0);
        // A reference, so the flag set below reaches the dispatcher, which all tests share.
        Word& flags = GetDocDispatcher().Flags;
        const Word saved = flags;
        if (c.Internal) flags |= dfInternalInsertion;
        TPasteData data;
        data.Source = psFile;
        data.CommandId = pmPaste;
        data.FileName = file;
        data.FileFormat = fiRtf;
        doc->PerformOperation(otPaste, {&data});
        // Put back before the checks, so that a failing one can't leave the flag set for later
        // tests.
        flags = saved;
        // The part is one shorter than the paragraph, which leaves out its mark.
        EXPECT_EQ(WideToUtf8(doc->GetTextW(TTextPart{0, 0, doc->GetParLength(0) - 1}, 0)), c.Text);
        // The paste and the refresh are one step.
        doc->Undo(true);
        EXPECT_FALSE(doc->CanUndo());
    }
}

}  // namespace

// A document inserted into another (Insert > File, a clip) takes the look
// at the insertion point wherever its own is the default: its plain text
// the bold there, its paragraph the indent there; what it sets itself
// (the italic word) it keeps. A file pasted otherwise keeps its own look.
TEST_F(Paste, AnInsertedDocumentTakesTheLookAtTheInsertionPointWhereItsOwnIsTheDefault) {
    // Two paragraph ends follow the words, yet "after" is expected as the very next paragraph: the
    // empty one at the end of the file must not appear in the document.
    const std::string rtf = "{\\rtf1\\ansi plain {\\i slanted} words\\par\\par}";
    const std::string file = WriteSandboxFile("plain.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    for (const bool internal : {false, true}) {
        SCOPED_TRACE(internal ? "inserted" : "pasted");
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"before after"});
        // The bold covers all 12 characters, so it holds on both sides of the insertion point at
        // offset 7, and the text behind it can be checked for keeping it.
        MakeBold(0, 0, 12);
        TDocRange par;
        MakeDocRange(0, 0, 0, 12, par);
        // Undefined in everything but the left indent, so the operation changes nothing else in
        // the paragraph.
        TParFormat indent = UndefinedParFormat;
        indent[psLeftIndent] = 720;
        doc->PerformOperation(otFormatParagraphs, {nullptr, &par, &indent});
        CaretAt(0, 7);
        Word& flags = GetDocDispatcher().Flags;
        const Word saved = flags;
        if (internal) flags |= dfInternalInsertion;
        TPasteData data;
        data.Source = psFile;
        data.CommandId = pmPaste;
        data.FileName = file;
        data.FileFormat = fiRtf;
        doc->PerformOperation(otPaste, {&data});
        flags = saved;
        ASSERT_EQ(Texts()[0], "before plain slanted words");
        ASSERT_EQ(Texts()[1], "after");
        // In "before plain slanted words" offset 9 is the "a" of "plain" and offset 16 the "n" of
        // "slanted". The italic holds in both rounds; the bold around the insertion point comes in
        // addition when the document is inserted.
        EXPECT_EQ(FormatAt(0, 9)[csBold], internal ? 1 : 0) << "the plain word";
        EXPECT_EQ(FormatAt(0, 16)[csItalic], 1) << "the italic word";
        EXPECT_EQ(FormatAt(0, 16)[csBold], internal ? 1 : 0) << "the italic word";
        if (internal) EXPECT_EQ(doc->Par(0)->Format[psLeftIndent], 720);
        // The paragraph "after" now stands at index 1, split off by the insertion, and must be
        // bold in both rounds.
        const TCharFormat after = FormatAt(1, 2);
        EXPECT_EQ(after[csBold], 1) << "the text after keeps its own look";
        doc->Undo(true);
        EXPECT_EQ(Texts()[0], "before after");
        EXPECT_EQ(FormatAt(0, 3)[csBold], 1);
    }
}

// A floating shape pasted where one like it stands moves 180 twips right
// and down, past every shape of the page it would cover edge on edge, so
// that each copy pasted shows.
TEST_F(Paste, AFloatingShapePastedOverOneLikeItMovesAsideUntilEachShows) {
    std::string hex;
    for (const Byte b : PngBytes(2, 2, [](int, int) { return 0x0000FFu; })) {
        char digits[3];
        // Two digits for each byte, with a leading zero where needed: a single digit for 0x0a
        // would shift all pairs after it. The buffer's third character is for the closing zero.
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    // A picture shape 300 by 300 with its corner at (100, 200). The same RTF is pasted three
    // times, so each copy asks for the same place.
    const std::string rtf = "{\\rtf1\\ansi a{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright400\\shpbottom500"
                            "\\shpwr3{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw2"
                            "\\pich2\\picwgoal300\\pichgoal300 " + hex + "}}}}}b}";
    SetStoryText(*doc, {"text"});
    CaretAt(0, 2);
    WriteSystemClipboard({{MimeRtf, rtf}});
    // The page is laid out before each paste, as the window shows it.
    TFontManager fonts{ANSI_CHARSET};
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    // The first copy stays at (100, 200). The second finds it there and goes to (280, 380). The
    // third is moved off both places in turn and ends at (460, 560).
    for (int i = 0; i < 3; ++i) {
        doc->Paginate(0, 0x7FFFFFFF);
        Run();
    }
    // The pages are freed while the font and tab managers they were laid out with are still in
    // place; the pointers are cleared after that.
    doc->FreePages();
    FontManager = nullptr;
    TabManager = nullptr;
    std::vector<std::pair<Integer, Integer>> corners;
    for (Integer i = 0; i < doc->Shapes.Count(); ++i)
        corners.emplace_back(doc->Shapes[i]->Props->PositionRect.left, doc->Shapes[i]->Props->PositionRect.top);
    EXPECT_EQ(corners, (std::vector<std::pair<Integer, Integer>>{{100, 200}, {280, 380}, {460, 560}}));
}

// Selected floating shapes copied alone ("\shpsel") go in anchored at the
// caret and become the selected shapes, the text and its selection left as
// they were; one undo takes the shapes out and gives the old shape
// selection back. (The text's selection was replaced and the shapes came in
// unselected.)
TEST_F(Paste, FloatingShapesCopiedAloneComeInSelectedBesideTheText) {
    std::string hex;
    for (const Byte b : PngBytes(2, 2, [](int, int) { return 0x00FF00u; })) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    // Builds one picture shape, 300 wide and with its top at 200. The callers pass lefts 1000
    // apart, 100 and 1100, so two shapes of one row don't cover each other.
    const auto shape = [&](int left) {
        const std::string l = std::to_string(left);
        const std::string r = std::to_string(left + 300);
        return "{\\shp{\\*\\shpinst\\shpleft" + l + "\\shptop200\\shpright" + r +
               "\\shpbottom500\\shpwr3{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw2"
               "\\pich2\\picwgoal300\\pichgoal300 " + hex + "}}}}}";
    };
    struct TCase {
        const char* Name;
        int Shapes;
        // Paragraph, start and end of the selection.
        Integer Par, From, To;
    } cases[] = {
        {"one shape at a caret", 1, 0, 2, 2},
        {"two shapes beside a selected word", 2, 0, 0, 4},
        {"a shape at the paragraph's end", 1, 1, 5, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"text here", "more."});
        doc->Select(c.Par, c.From, c.Par, c.To, 0);
        // The caret is set to the end of the selection by hand; where From and To are equal, that
        // is the caret position itself.
        MakeDocPosition(c.Par, c.To, doc->Caret);
        std::string rtf = "{\\rtf1\\ansi\\shpsel";
        for (int i = 0; i < c.Shapes; ++i) rtf += shape(100 + 1000 * i);
        // A backslash before a line break is a paragraph end in RTF. It closes the content after
        // the shapes and must not split a paragraph of the target, which the unchanged texts
        // confirm.
        rtf += "\\\r}";
        TMemory memory;
        memory.AppendString(rtf);
        TPasteData data;
        data.Source = psRtfMemory;
        data.CommandId = pmPaste;
        data.RtfData = &memory;
        doc->PerformOperation(otPaste, {&data});
        EXPECT_EQ(Texts(), (std::vector<std::string>{"text here", "more."})) << "the text stays";
        ASSERT_EQ(doc->Shapes.Count(), c.Shapes);
        // Asserted together with the count of shapes, so the loop below compares two lists of
        // equal length and finding each shape in the selection means that the two match.
        ASSERT_EQ(doc->SelectedShapes.Count(), c.Shapes);
        for (Integer i = 0; i < doc->Shapes.Count(); ++i) {
            EXPECT_GE(doc->SelectedShapes.IndexOf(doc->Shapes[i]), 0);
            // A missing anchor ends the test here, before GetFieldRange is asked for its place.
            // The anchor must lie in the paragraph of the caret.
            ASSERT_NE(doc->Shapes[i]->AnchorField, nullptr);
            EXPECT_EQ(doc->GetFieldRange(doc->Shapes[i]->AnchorField).Start.Par, c.Par);
        }
        // Applies to the row with the selected word. The other two have equal ends, and there is
        // no selected text to keep.
        if (c.From < c.To) {
            ASSERT_EQ(doc->Selection->GetCount(), 1);
            EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, c.From) << "the selection stays";
            EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, c.To);
        }
        doc->Undo(true);
        EXPECT_EQ(doc->SelectedShapes.Count(), 0);
        EXPECT_EQ(ShapeCount(), 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"text here", "more."}));
        // Doing the paste again must bring back the shape selection too, not just the shapes.
        doc->Redo();
        EXPECT_EQ(doc->SelectedShapes.Count(), c.Shapes);
    }
}
