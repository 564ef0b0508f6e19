// The RTF reader: what the writer writes reads back to the same bytes, the
// edge cases of the format, damaged and hostile input, and the corpus read
// against another program's text.

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/PictureFactory.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/Shape.h"
#include "document/model/ShapeProps.h"
#include "document/structure/Field.h"
#include "document/structure/TableRow.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using qrv::test::TRecordedPrompts;
using qrv::test::TSaveDoc;

// Opens RTF bytes from a sandbox file into doc.
bool LoadRtf(TDoc& doc, const std::string& rtf, TRecordedPrompts& prompts) {
    const std::string path = qrv::test::WriteSandboxFile("read.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    return qrv::test::LoadFile(doc, path, prompts, fiRtf);
}

// The text of one paragraph in UTF-8: bytes in the code page of their
// font's character set, UTF-16 characters, tabs, dashes and spaces.
std::string ParText(const TPar& par) {
    WideString text;
    const TContentStream stream(par.Content);
    TContentItem item;
    Integer font = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            int codePage = CharsetToCodePage(static_cast<int>(qrv::FontCharsetOfIndex(font)));
            if (codePage <= 0 || codePage == 42) codePage = 1252;
            text += AnsiToWideCP(AnsiString(reinterpret_cast<const char*>(stream.Data() + at), std::size_t(item.Length)), codePage);
            continue;
        }
        if (item.Code == csFont) font = static_cast<Integer>(item.Value);
        else if (item.Code == tcWideChar) text += static_cast<WideChar>(item.Value);
        else if (item.Code == tcSpecialChar) {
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

std::string Normalized(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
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
    const std::pair<int, Integer> slots[] = {
        {csFont, sans},      {csSize, 36},         {csBold, 1},           {csItalic, 1},     {csStrike, 1},
        {csDoubleStrike, 1}, {csUnderline, 3},     {csUnderlineColor, 0x0000FF}, {csSmallCaps, 1},
        {csAllCaps, 1},      {csShadow, 1},        {csOutline, 1},        {csEmboss, 1},     {csEngrave, 1},
        {csColor, 0x00FF00}, {csHighlight, 0x00FFFF}, {csScript, 1},      {csScale, 150},    {csSpacing, 20},
        {csOffset, 3},       {csKerning, 16},      {csLanguage, 1031},
    };
    for (const auto& [slot, value] : slots) {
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
    par->Format[psSpaceAfter] = AutoParSpacing;
    d.Text("A styled, indented, justified paragraph.").End();
    par = d.NewPar();
    par->Format[psStyle] = 2;
    par->Format[psOutlineLevel] = 2;
    d.Text("Heading-like").End();

    // A nine-level list.
    auto list = std::make_unique<TAutoList>();
    for (int level = 0; level < ListLevelCount; ++level) {
        list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
        list->Levels[level].Start = level + 1;
        list->Levels[level].NumberFormat = level % 3;
        list->Levels[level].ParFormat[psLeftIndent] = 360 * (level + 1);
        list->Levels[level].ParFormat[psFirstIndent] = -360;
    }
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
        TTableRow* row = d.Row({2000, 4000, 6000});
        row->Record.Cells[0].MergeFirst = r == 0;
        row->Record.Cells[0].Merged = true;
        row->Record.Cells[2].BackColor = 0xC0C0C0;
        row->Record.Cells[2].Borders[tbTop].Style = 3;
        d.NewPar();
        d.Text(r == 0 ? "merged" : "").EndCell();
        d.NewPar();
        d.Text("cell " + std::to_string(r)).EndCell();
        d.NewPar();
        d.Text("last").EndRow(row);
    }

    // Fields and bookmarks.
    d.NewPar();
    TField* page = d.Field(fkField, ftPAGE);
    page->Instruction = u"PAGE";
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"Here";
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
    const std::vector<Byte> png = qrv::test::PngBytes(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x00FF00u; });
    TSafeFileStream::WriteFile(picture, png.data(), png.size());
    if (TShape* shape = d.doc->CreateShapeFromFile(picture, pkDetect, cfSilent)) {
        shape->Props->SetProp(spShapeType, 75);
        shape->Props->SetProp(spLockAspectRatio, 1);
        d.Char(tcShape, shape->Handle(), ccShape);
    }
    d.Text(" done.").End();

    // Text outside code page 1252.
    d.NewPar();
    d.Wide(0x4E2D).Wide(0x6587).Text(" and ").Attr(csFont, cyrillic).Text("\xcf\xf0\xe8\xe2\xe5\xf2").End();

    // A second section.
    d.NewPar();
    d.Text("First section ends").EndSection();
    d.NewPar();
    d.Text("Second section").End();
}

TEST(RtfReader, WhatTheWriterWritesReadsBackToTheSameBytes) {
    TSaveDoc d;
    BuildFullDocument(d);
    const std::string first = qrv::test::WriteRtfToMemory(*d.doc);
    ASSERT_FALSE(first.empty());
    TDoc read{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadRtf(read, first, prompts)) << (prompts.Shown.empty() ? "" : prompts.Shown.front());
    read.Props.CreationTime = read.Props.ModificationTime = 0;
    const std::string second = qrv::test::WriteRtfToMemory(read);
    ASSERT_FALSE(second.empty());
    if (first != second) {
        std::size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
        const std::size_t from = at > 120 ? at - 120 : 0;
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
    EXPECT_EQ(read.StoryCounts[stFootnotes], 1);
    EXPECT_EQ(read.StoryCounts[stEndnotes], 1);
    EXPECT_EQ(read.StoryCounts[stHeadersFooters], 2);
    EXPECT_EQ(read.Sections.Count(), 2);
}

}  // namespace
