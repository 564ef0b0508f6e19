// The Word DOC reader on documents built here and written by the DOC
// writer: notes, headers and footers, bookmarks, lists, the style sheet,
// the document's strings and the program's own bookmarks read back as
// they were written; damaged copies of such a file open or are refused.

#include <gtest/gtest.h>

#include <strings.h>

#include <functional>
#include <random>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "formats/export/doc/CompoundFileWriter.h"
#include "formats/export/doc/WinWord.h"
#include "formats/import/doc/CompoundFile.h"
#include "formats/import/doc/DocReader.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

// A written file with its WordDocument and table streams changed.
std::vector<Byte> WithStreams(const std::vector<Byte>& written,
                              const std::function<void(std::vector<Byte>& word, std::vector<Byte>& table)>& change) {
    TCompoundFile file;
    std::vector<Byte> word, table, data;
    EXPECT_TRUE(file.Open(written));
    EXPECT_TRUE(file.ReadStream(WordStreamNames[0], word) && file.ReadStream(WordStreamNames[2], table));
    file.ReadStream(WordStreamNames[3], data);
    change(word, table);
    TCompoundFileWriter out;
    out.AddStream(WordStreamNames[0], word);
    out.AddStream(WordStreamNames[2], table);
    if (!data.empty()) out.AddStream(WordStreamNames[3], data);
    return out.Build();
}

// A written file with one structure of its table stream changed: the FIB
// entry at fibOffset (its position, then its length) names change's
// result, placed at the stream's end.
std::vector<Byte> WithTableBlock(const std::vector<Byte>& written, std::size_t fibOffset,
                                 const std::function<std::vector<Byte>(const std::vector<Byte>&)>& change) {
    return WithStreams(written, [&](std::vector<Byte>& word, std::vector<Byte>& table) {
        const std::size_t fc = std::size_t(Get32(word, Int64(fibOffset))), lcb = std::size_t(Get32(word, Int64(fibOffset) + 4));
        const std::vector<Byte> block = change(std::vector<Byte>(table.begin() + Int64(fc), table.begin() + Int64(fc + lcb)));
        const auto put32 = [&](std::size_t at, std::size_t v) {
            for (int k = 0; k < 4; ++k) word[at + std::size_t(k)] = Byte(v >> (8 * k));
        };
        put32(fibOffset, table.size());
        put32(fibOffset + 4, block.size());
        table.insert(table.end(), block.begin(), block.end());
    });
}

class DocReaderRoundTrip : public testing::Test {
protected:
    void SetUp() override { TabManager = &tabs_; }
    void TearDown() override { TabManager = nullptr; }

    // The texts of the paragraphs of a story.
    static std::vector<std::string> StoryTexts(const TDoc& doc, Integer story) {
        const std::vector<std::string> all = ParTexts(doc, false);
        const Integer first = doc.GetStoryFirstPar(story);
        std::vector<std::string> texts;
        for (Integer i = first; i < first + doc.StoryCounts[story] && i < Integer(all.size()); ++i) texts.push_back(all[std::size_t(i)]);
        return texts;
    }
    static std::vector<TField*> FieldsOfKind(TDoc& doc, Byte kind) {
        std::vector<TField*> found;
        for (Integer i = 0; i < doc.Fields.Count(); ++i)
            if (doc.Fields[i] != nullptr && doc.Fields[i]->Kind == kind) found.push_back(doc.Fields[i]);
        return found;
    }
    // The text between an object's tags (its paragraphs joined by "\n").
    static std::string TextOf(TDoc& doc, const TField* field) {
        doc.UpdateFieldIndex();
        const std::vector<std::string> all = ParTexts(doc, false);
        const TDocRange& r = field->Range;
        std::string text;
        for (Integer p = r.Start.Par; p <= r.End.Par && p < Integer(all.size()); ++p) {
            WideString wide = qrv::ToWide(all[std::size_t(p)], CP_UTF8);
            const Integer from = p == r.Start.Par ? r.Start.Offset : 0;
            const Integer to = p == r.End.Par ? r.End.Offset : Integer(wide.size());
            if (p > r.Start.Par) text += "\n";
            if (to > from) text += qrv::FromWide(wide.substr(std::size_t(from), std::size_t(to - from)), CP_UTF8);
        }
        return text;
    }
    TAutoList* AddList(Integer format, const WideString& text, Integer start) {
        auto owned = std::make_unique<TAutoList>();
        TAutoList* list = owned.get();
        d.doc->Objects.Add(list);
        d.doc->Lists.Add(std::move(owned));
        for (int level = 0; level < ListLevelCount; ++level) {
            list->Levels[level].NumberFormat = format;
            list->Levels[level].Start = start;
            list->Levels[level].LevelText = level == 0 ? text : WideString(1, WideChar(level)) + u")";
        }
        return list;
    }

    TTabManager tabs_;
    TSaveDoc d;
};

// Every story kind the writer keeps aside comes back in its story, with its
// text, and linked as it was: notes with their references, headers and
// footers in their section's slot.
TEST_F(DocReaderRoundTrip, NotesHeadersAndFootersReadBackInTheirStories) {
    d.NewPar();
    d.Text("Body with a note");
    d.Note(nkFootnote, "the footnote");
    d.Text(" and an endnote");
    d.Note(nkEndnote, "the endnote");
    d.Text(" and another");
    d.Note(nkFootnote, "second footnote");
    d.End();
    d.NewPar();
    d.Text("Last paragraph").End();
    d.HeaderFooter(hfOddHeader, "the header");
    d.HeaderFooter(hfOddFooter, "the footer");
    d.HeaderFooter(hfFirstHeader, "first page header");
    d.doc->SetFlag(sfSectionRangesStale, true);
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));

    EXPECT_EQ(StoryTexts(read, stMain), (std::vector<std::string>{"Body with a note  and an endnote  and another ", "Last paragraph"}));
    EXPECT_EQ(StoryTexts(read, stFootnotes), (std::vector<std::string>{"the footnote", "second footnote"}));
    EXPECT_EQ(StoryTexts(read, stEndnotes), (std::vector<std::string>{"the endnote"}));
    const std::vector<TField*> notes = FieldsOfKind(read, fkNoteText);
    ASSERT_EQ(notes.size(), 3u);
    const struct {
        std::string Text;
        Byte Kind;
    } expected[] = {{"the footnote", nkFootnote}, {"second footnote", nkFootnote}, {"the endnote", nkEndnote}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Text);
        const auto note = std::find_if(notes.begin(), notes.end(), [&](TField* n) { return TextOf(read, n) == e.Text; });
        ASSERT_NE(note, notes.end());
        EXPECT_EQ((*note)->NoteKind, e.Kind);
        ASSERT_NE((*note)->Reference, nullptr);
        EXPECT_EQ((*note)->Reference->Note, *note);
        EXPECT_NE((*note)->Reference->Flags & ffAutoNumbered, 0);
        // The reference stands in the main text around its mark.
        EXPECT_LT((*note)->Reference->Range.Start.Par, read.StoryCounts[stMain]);
    }

    const TSection* section = read.Sections.Get(0);
    const struct {
        int Slot;
        const char* Text;
    } stories[] = {{hfOddHeader, "the header"}, {hfOddFooter, "the footer"}, {hfFirstHeader, "first page header"},
                   {hfEvenHeader, nullptr}, {hfEvenFooter, nullptr}, {hfFirstFooter, nullptr}};
    for (const auto& s : stories) {
        SCOPED_TRACE(s.Slot);
        const TField* story = section->HeaderFooters[s.Slot];
        if (s.Text == nullptr) {
            EXPECT_EQ(story, nullptr);
            continue;
        }
        ASSERT_NE(story, nullptr);
        Integer first = 0, last = 0;
        ASSERT_TRUE(read.GetHeaderFooterSpan(story, first, last));
        EXPECT_EQ(first, last);
        EXPECT_EQ(ParTexts(read, false)[std::size_t(first)], s.Text);
    }
    EXPECT_EQ(read.StoryCounts[stHeadersFooters], 3);
}

// Bookmarks keep their names and their spans, one inside a paragraph, one
// over a paragraph end, one empty.
TEST_F(DocReaderRoundTrip, BookmarksReadBackWithTheirSpans) {
    TField* inner = d.Field(fkBookmark);
    inner->Instruction = u"inner";
    TField* across = d.Field(fkBookmark);
    across->Instruction = u"across";
    TField* empty = d.Field(fkBookmark);
    empty->Instruction = u"empty";
    d.NewPar();
    d.Text("one ").Open(inner).Text("two").Close(inner).Text(" ").Open(across).Text("three").End();
    d.NewPar();
    d.Text("four").Close(across).Text(" ").Open(empty).Close(empty).Text("five").End();
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    const std::vector<TField*> marks = FieldsOfKind(read, fkBookmark);
    const struct {
        const char16_t* Name;
        const char* Text;
    } cases[] = {{u"inner", "two"}, {u"across", "three\nfour"}, {u"empty", ""}};
    ASSERT_EQ(marks.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(qrv::FromWide(c.Name, CP_UTF8));
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](TField* m) { return m->Instruction == c.Name; });
        ASSERT_NE(mark, marks.end());
        EXPECT_EQ(TextOf(read, *mark), c.Text);
    }
}

// A field takes its type from the field table's entry at its begin mark,
// so a field name the program does not know (here German) still makes the
// field, named in English; without a table entry the first word decides.
TEST_F(DocReaderRoundTrip, FieldTypesComeFromTheFieldTable) {
    TField* page = d.Field(fkField, ftPAGE);
    page->Instruction = u"SEITE";
    TField* link = d.Field(fkField, ftHYPERLINK);
    link->Instruction = u"HYPERLINK \"http://example.org/\"";
    d.NewPar();
    d.Text("page ").Open(page).Text("1").Close(page).Text(" ").Open(link).Text("a link").Close(link).End();
    const std::vector<Byte> written = WriteDocToMemory(*d.doc);
    // The first entry is the PAGE field's begin mark; its type byte is the
    // entry's second (two entries of 2 bytes per field mark, 3 marks each).
    const auto retyped = [](Byte type) {
        return [type](const std::vector<Byte>& plc) {
            std::vector<Byte> changed = plc;
            const std::size_t count = (plc.size() - 4) / 6;
            changed[4 * (count + 1) + 1] = type;
            return changed;
        };
    };
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
        std::vector<std::pair<Byte, std::u16string>> Fields;
    } cases[] = {
        {"as written", written, {{ftPAGE, u"PAGE"}, {ftHYPERLINK, u"HYPERLINK \"http://example.org/\""}}},
        {"retyped", WithTableBlock(written, 0x11A, retyped(ftFILENAME)),
         {{ftFILENAME, u"FILENAME"}, {ftHYPERLINK, u"HYPERLINK \"http://example.org/\""}}},
        {"no table", WithTableBlock(written, 0x11A, [](const std::vector<Byte>&) { return std::vector<Byte>{}; }),
         {{ftHYPERLINK, u"HYPERLINK \"http://example.org/\""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc read{true};
        ASSERT_TRUE(ReadBack(c.Bytes, read));
        const std::vector<TField*> fields = FieldsOfKind(read, fkField);
        ASSERT_EQ(fields.size(), c.Fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i]->FieldType, c.Fields[i].first);
            EXPECT_EQ(fields[i]->Instruction, c.Fields[i].second);
        }
        // A field that is not made leaves its result as plain text.
        EXPECT_EQ(ParTexts(read, false)[0], "page 1 a link");
    }
}

// List paragraphs refer to lists with the levels they were written with;
// two paragraphs of one list share it.
TEST_F(DocReaderRoundTrip, ListsReadBackWithTheirLevels) {
    TAutoList* roman = AddList(lnfUpperRoman, WideString(1, WideChar(0)) + u".", 3);
    TAutoList* bullets = AddList(lnfFirstBullet, u"\u2022", 1);
    bullets->SingleLevel = 1;
    const struct {
        TAutoList* List;
        Integer Level;
        const char* Text;
    } pars[] = {{roman, 0, "first"}, {roman, 1, "nested"}, {roman, 0, "second"}, {nullptr, 0, "plain"}, {bullets, 0, "dot"}};
    for (const auto& p : pars) {
        TPar* par = d.NewPar();
        if (p.List != nullptr) {
            par->Format[psList] = Integer(p.List->Handle());
            par->Format[psListLevel] = p.Level;
            par->Format[psFirstIndent] = -360;
            par->Format[psLeftIndent] = 720 * (p.Level + 1);
        }
        d.Text(p.Text).End();
    }
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    ASSERT_GE(read.StoryCounts[stMain], Integer(std::size(pars)));
    const auto listOf = [&](Integer par) -> const TAutoList* {
        const Integer handle = read.Par(par)->Format[psList];
        for (Integer i = 0; i < read.Lists.Count(); ++i)
            if (Integer(read.Lists.Get(i)->Handle()) == handle) return read.Lists.Get(i);
        return nullptr;
    };
    for (Integer i = 0; i < Integer(std::size(pars)); ++i) {
        SCOPED_TRACE(pars[i].Text);
        const TAutoList* list = listOf(i);
        if (pars[i].List == nullptr) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(read.Par(i)->Format[psListLevel], pars[i].Level);
        EXPECT_EQ(list->SingleLevel, pars[i].List->SingleLevel);
        const TListLevel& level = list->UsedLevel(pars[i].Level);
        const TListLevel& wrote = pars[i].List->UsedLevel(pars[i].Level);
        EXPECT_EQ(level.NumberFormat, wrote.NumberFormat);
        EXPECT_EQ(level.Start, wrote.Start);
        EXPECT_EQ(level.LevelText, wrote.LevelText);
        EXPECT_EQ(read.Par(i)->Format[psLeftIndent], 720 * (pars[i].Level + 1));
    }
    EXPECT_EQ(listOf(0), listOf(2));
    EXPECT_NE(listOf(0), listOf(4));
}

// The paragraph styles fill the document's style sheet with their names,
// built-in ids, bases and formats, and each paragraph names its style.
TEST_F(DocReaderRoundTrip, StylesFillTheStyleSheet) {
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
    const Integer headingIndex = d.doc->Styles->Count() - 2, quoteIndex = headingIndex + 1;
    for (const auto& [style, text] : {std::pair{headingIndex, "Title"}, std::pair{quoteIndex, "Said"}, std::pair{0, "Body"}}) {
        TPar* par = d.NewPar();
        TCharFormat c{};
        d.doc->Styles->Get(style)->GetEffectiveFormats(&c, &par->Format, 0);
        par->Format[psStyle] = style;
        par->Format[psTableLevel] = 0;
        for (const int slot : {csBold, csItalic, csSize})
            if (c[slot] != DefaultCharFormat[slot]) d.Attr(Word(slot), c[slot]);
        d.Text(text).End();
    }
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    const TStyleList& styles = *read.Styles;
    const auto find = [&](const char* name) -> Integer {
        for (Integer i = 0; i < styles.Count(); ++i)
            if (strcasecmp(styles.Get(i)->StoredName.c_str(), name) == 0) return i;
        return -1;
    };
    const Integer readHeading = find("heading 1"), readQuote = find("Quote"), normal = find("Normal");
    ASSERT_GE(readHeading, 0);
    ASSERT_GE(readQuote, 0);
    ASSERT_GE(normal, 0);
    EXPECT_EQ(styles.Get(readHeading)->BuiltInId, 1);
    EXPECT_EQ(styles.Get(readQuote)->BuiltInId, -1);
    EXPECT_EQ(styles.Get(readQuote)->BaseStyle, normal);
    const struct {
        Integer Par, Style;
    } cases[] = {{0, readHeading}, {1, readQuote}, {2, normal}};
    for (const auto& c : cases) EXPECT_EQ(read.Par(c.Par)->Format[psStyle], c.Style) << c.Par;
    TCharFormat c{};
    TParFormat p{};
    styles.Get(readHeading)->GetEffectiveFormats(&c, &p, 0);
    EXPECT_EQ(c[csBold], 1);
    EXPECT_EQ(c[csSize], 32);
    EXPECT_EQ(p[psSpaceBefore], 240);
    styles.Get(readQuote)->GetEffectiveFormats(&c, &p, 0);
    EXPECT_EQ(c[csItalic], 1);
    EXPECT_EQ(p[psLeftIndent], 720);
}

// Tab stops of paragraphs come back with their positions, kinds and
// leaders; a paragraph without stops has none.
TEST_F(DocReaderRoundTrip, TabStopsReadBack) {
    const std::vector<std::vector<Cardinal>> tables = {
        {MakeTabStop(720, tkLeft, 0), MakeTabStop(2880, tkCentre, 1), MakeTabStop(5040, tkRight, 2)},
        {MakeTabStop(1440, tkDecimal, 3)},
        {},
    };
    for (const auto& stops : tables) {
        TPar* par = d.NewPar();
        TTabTable table;
        for (const Cardinal stop : stops) table.AddTab(stop);
        par->Format[psTabTable] = stops.empty() ? -1 : tabs_.GetTableIndex(table);
        d.Text("a").Special(ccTab).Text("b").End();
    }
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(i);
        const Integer index = read.Par(Integer(i))->Format[psTabTable];
        std::vector<Cardinal> stops;
        if (index >= 0 && index != UndefinedAttr) stops = tabs_.Table(index)->Stops();
        EXPECT_EQ(stops, tables[i]);
    }
}

// Title, subject, author, keywords, comments and last author, with
// characters beyond Latin-1.
TEST_F(DocReaderRoundTrip, DocumentStringsReadBack) {
    d.NewPar();
    d.Text("text").End();
    TDocProps& props = d.doc->Props;
    props.Title = u"The title \u0416";
    props.Subject = u"Subject";
    props.Author = u"An Author";
    props.Keywords = u"one, two";
    props.Comments = u"Said \u201Cthis\u201D";
    props.LastAuthor = u"Someone Else";
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    EXPECT_EQ(read.Props.Title, props.Title);
    EXPECT_EQ(read.Props.Subject, props.Subject);
    EXPECT_EQ(read.Props.Author, props.Author);
    EXPECT_EQ(read.Props.Keywords, props.Keywords);
    EXPECT_EQ(read.Props.Comments, props.Comments);
    EXPECT_EQ(read.Props.LastAuthor, props.LastAuthor);
}

// A piece's modifier applies its properties over the disk pages': one
// property held in the piece table itself, or a property list of the
// piece table's own (a number past them changes nothing).
TEST_F(DocReaderRoundTrip, PieceModifiersApplyToTheirPieces) {
    d.NewPar();
    d.Text("plain words").End();
    const std::vector<Byte> written = WriteDocToMemory(*d.doc);
    // The file whose pieces all carry prm after the property lists prcs.
    const auto withModifier = [&](Integer prm, const std::vector<std::vector<Byte>>& prcs) {
        return WithTableBlock(written, 0x1A2, [&](const std::vector<Byte>& clx) {
            std::vector<Byte> newClx;
            for (const std::vector<Byte>& g : prcs) {
                newClx.push_back(1);
                Put16(newClx, Integer(g.size()));
                newClx.insert(newClx.end(), g.begin(), g.end());
            }
            const std::size_t plc = newClx.size();
            newClx.insert(newClx.end(), clx.begin(), clx.end());
            const std::size_t pieces = std::size_t((Get32(clx, 1) - 4) / 12);
            for (std::size_t i = 0; i < pieces; ++i) {
                newClx[plc + 5 + 4 * (pieces + 1) + 8 * i + 6] = Byte(prm & 0xFF);
                newClx[plc + 5 + 4 * (pieces + 1) + 8 * i + 7] = Byte(prm >> 8);
            }
            return newClx;
        });
    };
    const std::vector<Byte> italicRed = {0x36, 0x08, 1, 0x42, 0x2A, 6};
    const struct {
        const char* Name;
        Integer Prm;
        std::vector<std::vector<Byte>> Prcs;
        Integer Bold, Italic, Color;
    } cases[] = {
        {"bold held in the piece table", (85 << 1) | (1 << 8), {}, 1, 0, AutoColor},
        {"italic and red from the second property list", (1 << 1) | 1, {{}, italicRed}, 0, 1, 0x0000FF},
        {"a property list that does not exist", (5 << 1) | 1, {italicRed}, 0, 0, AutoColor},
        {"an index of a property the reader does not know", (127 << 1) | (1 << 8), {}, 0, 0, AutoColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc read{true};
        ASSERT_TRUE(ReadBack(withModifier(c.Prm, c.Prcs), read));
        EXPECT_EQ(ParTexts(read, false)[0], "plain words");
        TCharFormat f{};
        read.GetCharFormatAtPos(0, 3, f);
        EXPECT_EQ(f[csBold], c.Bold);
        EXPECT_EQ(f[csItalic], c.Italic);
        EXPECT_EQ(f[csColor], c.Color);
    }
}

// Fonts keep the character set of their record; a name the system does
// not know gives way to the record's alternative name.
TEST_F(DocReaderRoundTrip, FontsKeepTheirCharacterSetAndAlternativeName) {
    const Integer font = FontManager->GetFontIndex("Courier New", 238, false);
    d.NewPar();
    d.Attr(csFont, font).Text("text").End();
    const std::vector<Byte> written = WriteDocToMemory(*d.doc);
    TDoc read{true};
    ASSERT_TRUE(ReadBack(written, read));
    TCharFormat f{};
    read.GetCharFormatAtPos(0, 1, f);
    EXPECT_EQ(FontManager->Entry(f[csFont]).RequestedName, "Courier New");
    EXPECT_EQ(qrv::FontCharsetOfIndex(f[csFont]), 238);

    // Each record's name becomes "Unknown Face" with the old name after it
    // as its alternative.
    const std::vector<Byte> renamed = WithTableBlock(written, 0x112, [](const std::vector<Byte>& sttb) {
        std::vector<Byte> out(sttb.begin(), sttb.begin() + 4);
        for (std::size_t at = 4; at < sttb.size();) {
            const std::size_t length = std::size_t(sttb[at]) + 1;
            std::vector<Byte> ffn(sttb.begin() + Int64(at), sttb.begin() + Int64(at + 40));
            const std::u16string unknown = u"Unknown Face";
            for (const char16_t c : unknown) Put16(ffn, c);
            Put16(ffn, 0);
            ffn[5] = Byte(unknown.size() + 1);
            ffn.insert(ffn.end(), sttb.begin() + Int64(at + 40), sttb.begin() + Int64(at + length));
            ffn[0] = Byte(ffn.size() - 1);
            out.insert(out.end(), ffn.begin(), ffn.end());
            at += length;
        }
        return out;
    });
    TDoc other{true};
    ASSERT_TRUE(ReadBack(renamed, other));
    other.GetCharFormatAtPos(0, 1, f);
    EXPECT_EQ(FontManager->Entry(f[csFont]).RequestedName, "Courier New");
}

// A special character of a run with a symbol property becomes a SYMBOL
// field of the symbol's character and font.
TEST_F(DocReaderRoundTrip, SymbolCharactersBecomeSymbolFields) {
    d.NewPar();
    d.Text("a").Attr(csBold, 1).Attr(csItalic, 1).Attr(csStrike, 1).Text("(");
    d.Attr(csBold, 0).Attr(csItalic, 0).Attr(csStrike, 0).Text("b").End();
    // The run's bold, italic and strike-through properties become a
    // special character with the symbol 0xF028 of font 1 (Symbol).
    const std::vector<Byte> patched = WithStreams(WriteDocToMemory(*d.doc), [](std::vector<Byte>& word, std::vector<Byte>&) {
        const std::vector<Byte> formats = {0x35, 0x08, 1, 0x36, 0x08, 1, 0x37, 0x08, 1};
        const std::vector<Byte> symbol = {0x55, 0x08, 1, 0x09, 0x6A, 1, 0, 0x28, 0xF0};
        const auto at = std::search(word.begin(), word.end(), formats.begin(), formats.end());
        ASSERT_NE(at, word.end());
        std::copy(symbol.begin(), symbol.end(), at);
    });
    TDoc read{true};
    ASSERT_TRUE(ReadBack(patched, read));
    std::vector<TField*> symbols;
    for (TField* field : FieldsOfKind(read, fkField))
        if (field->FieldType == ftSYMBOL) symbols.push_back(field);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_NE(symbols[0]->Instruction.find(u"SYMBOL 61480"), WideString::npos);
    EXPECT_NE(symbols[0]->Instruction.find(u"Symbol"), WideString::npos);
    EXPECT_EQ(qrv::ToWide(TextOf(read, symbols[0]), CP_UTF8), WideString(1, WideChar(0xF028)));
    EXPECT_EQ(qrv::ToWide(ParTexts(read, false)[0], CP_UTF8), u"a" + WideString(1, WideChar(0xF028)) + u"b");
}

// A SYMBOL field (by its field-table type) that ends without a result
// shows its character in the instruction's font.
TEST_F(DocReaderRoundTrip, SymbolFieldsWithoutResultShowTheirCharacter) {
    TField* symbol = d.Field(fkField, ftSYMBOL);
    symbol->Instruction = u"SYMBOL 61 \\f \"Wingdings\"";
    d.NewPar();
    d.Text("a").Open(symbol).Close(symbol).Text("b").End();
    // The separator becomes a space of the instruction.
    const std::vector<Byte> patched = WithStreams(WriteDocToMemory(*d.doc), [](std::vector<Byte>& word, std::vector<Byte>&) {
        const std::vector<Byte> narrow = {'"', ' ', 0x14}, wide = {'"', 0, ' ', 0, 0x14, 0};
        auto at = std::search(word.begin(), word.end(), narrow.begin(), narrow.end());
        std::size_t mark = 2;
        if (at == word.end()) {
            at = std::search(word.begin(), word.end(), wide.begin(), wide.end());
            mark = 4;
        }
        ASSERT_NE(at, word.end());
        *(at + Int64(mark)) = ' ';
    });
    TDoc read{true};
    ASSERT_TRUE(ReadBack(patched, read));
    const std::vector<TField*> fields = FieldsOfKind(read, fkField);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->FieldType, ftSYMBOL);
    EXPECT_EQ(TextOf(read, fields[0]), "=");
    EXPECT_EQ(ParTexts(read, false)[0], "a=b");
    // The character stands in the symbol's font, the text after it in its own.
    std::vector<Integer> fonts;
    TContentStream stream(read.Par(0)->Content);
    TContentItem item;
    for (Integer i = 0; stream.ItemAt(i, item); i += item.Length)
        if (item.IsTag && item.Code == csFont) fonts.push_back(Integer(item.Value));
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(FontManager->Entry(fonts[fonts.size() - 2]).GetName(FontManager->Families()), "Wingdings");
    EXPECT_NE(fonts[fonts.size() - 1], fonts[fonts.size() - 2]);
}

// The numbering record of a Word 6/95 paragraph becomes a list level:
// its texts around the number, format, alignment, start, attributes where
// set, the previous levels' flag and the paragraph's indents.
TEST_F(DocReaderRoundTrip, Word6NumberingRecordsBecomeListLevels) {
    const auto anld = [](Byte nfc, const std::string& text, Byte before, Byte after) {
        std::vector<Byte> a(20 + Word6NumberingTextSize, 0);
        a[0] = nfc;
        a[1] = before;
        a[2] = after;
        a[10] = 3;  // start
        std::copy(text.begin(), text.end(), a.begin() + 20);
        return a;
    };
    TParFormat par = DefaultParFormat;
    par[psFirstIndent] = -360;
    par[psLeftIndent] = 720;
    const std::vector<Integer> fonts = {7, 8};
    const struct {
        const char* Name;
        std::vector<Byte> Record;
        const char* Before;
        const char* After;
    } cases[] = {
        {"a number in parentheses", anld(lnfDecimal, "()", 1, 2), "(", ")"},
        {"a zero byte after the number is a full stop", anld(lnfUpperRoman, "", 0, 1), "", "."},
        {"nothing after the number", anld(lnfLowerLetter, "Item ", 5, 5), "Item ", ""},
        {"counts past the record", anld(lnfDecimal, "", 40, 200), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TListLevel level = Word6ListLevel(c.Record, par, fonts);
        EXPECT_EQ(level.TextBefore, c.Before);
        EXPECT_EQ(level.TextAfter, c.After);
        EXPECT_EQ(level.NumberFormat, c.Record[0]);
        EXPECT_EQ(level.Start, 3);
        EXPECT_EQ(level.ParFormat[psFirstIndent], -360);
        EXPECT_EQ(level.ParFormat[psLeftIndent], 720);
        EXPECT_EQ(level.CharFormat[csBold], UndefinedAttr);
        EXPECT_EQ(level.ReaderFlag, 0);
    }
    // Centred, bold (set) and not italic (set), underlined, red, the
    // second font, 12 points, with the previous levels' numbers.
    std::vector<Byte> styled = anld(lnfDecimal, ".", 0, 1);
    styled[3] = 1 | 0x04 | 0x10 | 0x20;
    styled[4] = 0x02 | 0x08;
    styled[5] = Byte(1 | (6 << 3));
    styled[6] = 1;
    styled[8] = 24;
    const TListLevel level = Word6ListLevel(styled, par, fonts);
    EXPECT_EQ(level.Alignment, 1);
    EXPECT_EQ(level.CharFormat[csBold], 1);
    EXPECT_EQ(level.CharFormat[csItalic], 0);
    EXPECT_EQ(level.CharFormat[csUnderline], 1);
    EXPECT_EQ(level.CharFormat[csColor], 0x0000FF);
    EXPECT_EQ(level.CharFormat[csFont], 8);
    EXPECT_EQ(level.CharFormat[csSize], 24);
    EXPECT_EQ(level.CharFormat[csSmallCaps], UndefinedAttr);
    EXPECT_NE(level.ReaderFlag & ListLevelIncludesPrevious, 0);
    // A cut record gives a plain level.
    EXPECT_EQ(Word6ListLevel(std::vector<Byte>(10, 0xFF), par, fonts).TextBefore, "");
}

// The document's settings and each section's own: zoom, default
// language, hyphenation, note settings (from the document properties for
// the first section, from the section properties for each), line numbers,
// columns and the endnote flag.
TEST_F(DocReaderRoundTrip, DocumentAndSectionSettingsReadBack) {
    d.NewPar();
    d.Text("first").EndSection();
    d.NewPar();
    d.Text("second").End();
    TDoc& doc = *d.doc;
    doc.ZoomPercent = 150;
    doc.ZoomMode = zmPageWidth;
    doc.DefaultFormat[csLanguage] = 0x0407;
    doc.HyphenationOptions = 1;
    doc.HyphenationZone = 500;
    doc.HyphenationLimit = 3;
    TSection& first = *doc.Sections.Get(0);
    TSection& second = *doc.Sections.Get(1);
    first.Footnotes = TNoteSettings{npBeneathText, nfLowerRoman, 5, nrEachPage};
    first.Endnotes = TNoteSettings{npEndOfDocument, nfUpperLetter, 2, nrEachSection};
    second.Footnotes = TNoteSettings{npBottomOfPage, nfSymbols, 1, nrEachSection};
    second.Endnotes = first.Endnotes;
    second.PageParams.LineNumberCountBy = 5;
    second.PageParams.LineNumberRestart = lnContinuous;
    second.PageParams.LineNumberDistance = 300;
    second.PageParams.LineNumberStart = 10;
    second.PageParams.NoEndnotes = 1;
    second.Format.ColumnCount = 2;
    second.Format.EqualColumns = 0;
    second.Format.Columns[0] = TColumnRecord{0, 3000, 500};
    second.Format.Columns[1] = TColumnRecord{0, 4000, 0};
    second.Format.LineBetween = 1;
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(doc), read));
    EXPECT_EQ(read.ZoomPercent, 150);
    EXPECT_EQ(read.ZoomMode, zmPageWidth);
    EXPECT_EQ(read.DefaultFormat[csLanguage], 0x0407);
    EXPECT_EQ(read.HyphenationZone, 500);
    EXPECT_EQ(read.HyphenationLimit, 3);
    EXPECT_EQ(read.HyphenationOptions & 1, 1);
    ASSERT_EQ(read.Sections.Count(), 2);
    const TSection& a = *read.Sections.Get(0);
    const TSection& b = *read.Sections.Get(1);
    EXPECT_EQ(a.Footnotes, first.Footnotes);
    EXPECT_EQ(a.Endnotes.NumberFormat, nfUpperLetter);
    EXPECT_EQ(a.Endnotes.StartNumber, 2);
    EXPECT_EQ(a.Endnotes.Restart, nrEachSection);
    EXPECT_EQ(b.Footnotes, second.Footnotes);
    EXPECT_EQ(a.PageParams.NoEndnotes, 0);
    EXPECT_EQ(b.PageParams.NoEndnotes, 1);
    EXPECT_EQ(b.PageParams.LineNumberCountBy, 5);
    EXPECT_EQ(b.PageParams.LineNumberRestart, lnContinuous);
    EXPECT_EQ(b.PageParams.LineNumberDistance, 300);
    EXPECT_EQ(b.PageParams.LineNumberStart, 10);
    EXPECT_EQ(a.PageParams.LineNumberCountBy, 0);
    EXPECT_EQ(b.Format.ColumnCount, 2);
    EXPECT_EQ(b.Format.EqualColumns, 0);
    EXPECT_EQ(b.Format.Columns[0].Width, 3000);
    EXPECT_EQ(b.Format.Columns[0].SpaceAfter, 500);
    EXPECT_EQ(b.Format.Columns[1].Width, 4000);
    EXPECT_EQ(b.Format.LineBetween, 1);

    // A zoom the program does not offer opens at 100 percent.
    doc.ZoomPercent = 5;
    doc.ZoomMode = zmPercent;
    TDoc small{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(doc), small));
    EXPECT_EQ(small.ZoomPercent, 100);
}

// Character formats beyond the basic ones read back: language, raised
// text, kerning, scale, underline colour and a highlight of any colour.
TEST_F(DocReaderRoundTrip, CharacterFormatsReadBack) {
    d.NewPar();
    d.Attr(csLanguage, 0x040C).Attr(csOffset, 3).Attr(csKerning, 24).Attr(csScale, 150);
    d.Attr(csUnderline, 1).Attr(csUnderlineColor, 0x00FF00).Attr(csHighlight, 0x123456);
    d.Text("formatted").End();
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    TCharFormat f{};
    read.GetCharFormatAtPos(0, 2, f);
    const struct {
        int Slot;
        Integer Value;
    } expected[] = {{csLanguage, 0x040C}, {csOffset, 3},  {csKerning, 24},
                    {csScale, 150},       {csUnderline, 1}, {csUnderlineColor, 0x00FF00}, {csHighlight, 0x123456}};
    for (const auto& e : expected) EXPECT_EQ(f[e.Slot], e.Value) << "slot " << e.Slot;
}

// The program's own bookmarks do what they stand for and are not left in
// the document: a collapsed heading stays collapsed.
TEST_F(DocReaderRoundTrip, CollapsedHeadingsKeepTheirStateAndLeaveNoBookmark) {
    TPar* heading = d.NewPar();
    heading->Format[psOutlineLevel] = 0;
    heading->Format[psCollapsed] = 1;
    d.Text("Heading").End();
    d.NewPar();
    d.Text("Body").End();
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    EXPECT_EQ(read.Par(0)->Format[psCollapsed], 1);
    EXPECT_NE(read.Par(1)->Format[psCollapsed], 1);
    EXPECT_TRUE(FieldsOfKind(read, fkBookmark).empty());
}

// Pictures come back as shapes with their sizes and scales: an inline one
// in the text, floating ones (main text and header) with their anchors,
// wrapping and rectangles.
TEST_F(DocReaderRoundTrip, PicturesReadBackInlineAndFloating) {
    const std::string file = SandboxFile("picture.png");
    const std::vector<Byte> png = PngBytes(6, 4, [](int x, int) { return x < 3 ? 0x336699u : 0xCC0000u; });
    TSafeFileStream::WriteFile(file, png.data(), png.size());
    TShape* inlined = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    TShape* floating = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    TShape* inHeader = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_TRUE(inlined != nullptr && floating != nullptr && inHeader != nullptr);
    inlined->Props->ScaleX = 250;
    inlined->Props->ScaleY = 50;
    const struct {
        TShape* Shape;
        Integer Wrap;
        RECT Rect;
    } floats[] = {{floating, wtSquare, RECT{100, 200, 700, 800}}, {inHeader, wtTopBottom, RECT{0, 0, 90, 60}}};
    std::vector<TField*> anchors;
    for (const auto& f : floats) {
        f.Shape->Props->SetFloating(*f.Shape, f.Wrap);
        f.Shape->Props->WrapType = f.Wrap;
        f.Shape->Props->PositionRect = f.Rect;
        anchors.push_back(d.Field(fkShapeAnchor));
        anchors.back()->AnchoredShape = f.Shape->Handle();
    }
    d.NewPar();
    d.Text("inline ").Char(tcShape, inlined->Handle(), ccShape).Text(" and ").Open(anchors[0]).Close(anchors[0]).Text("floating").End();
    TField* header = d.Field(fkHeaderFooter);
    d.doc->Sections.Get(0)->HeaderFooters[hfOddHeader] = header;
    d.NewPar(stHeadersFooters);
    d.Open(header).Text("head ").Open(anchors[1]).Close(anchors[1]).Text("er").Close(header).End();
    d.doc->SetFlag(sfSectionRangesStale, true);
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));

    // The inline picture stands where it stood.
    EXPECT_EQ(ParTexts(read, false)[0], "inline  and floating");
    const TPar* par = read.Par(0);
    const Byte* codes = par->Codes.Data();
    ASSERT_GT(par->Codes.Size(), 7);
    EXPECT_EQ(codes[7], ccShape);
    std::vector<TShape*> shapes;
    for (Integer i = 0; i < read.Shapes.Count(); ++i) shapes.push_back(read.Shapes[i]);
    ASSERT_EQ(shapes.size(), 3u);
    const auto inlineRead = std::find_if(shapes.begin(), shapes.end(), [](TShape* s) { return s->Props->WrapType == wtInline; });
    ASSERT_NE(inlineRead, shapes.end());
    EXPECT_EQ((*inlineRead)->Props->ScaleX, 250);
    EXPECT_EQ((*inlineRead)->Props->ScaleY, 50);
    EXPECT_EQ((*inlineRead)->Props->Width, inlined->Props->Width);
    ASSERT_NE((*inlineRead)->Graphic, nullptr);
    EXPECT_EQ((*inlineRead)->Graphic->Kind, dgPng);
    for (const auto& f : floats) {
        SCOPED_TRACE(f.Wrap);
        const auto found = std::find_if(shapes.begin(), shapes.end(), [&](TShape* s) { return s->Props->WrapType == f.Wrap; });
        ASSERT_NE(found, shapes.end());
        const RECT& r = (*found)->Props->PositionRect;
        EXPECT_EQ(std::vector<Integer>({Integer(r.left), Integer(r.top), Integer(r.right), Integer(r.bottom)}),
                  std::vector<Integer>({Integer(f.Rect.left), Integer(f.Rect.top), Integer(f.Rect.right), Integer(f.Rect.bottom)}));
        // Anchored by an object of the text.
        const std::vector<TField*> holders = FieldsOfKind(read, fkShapeAnchor);
        EXPECT_TRUE(std::any_of(holders.begin(), holders.end(), [&](TField* h) { return h->AnchoredShape == (*found)->Handle(); }));
    }
}

// An inline picture whose header names a mapping mode of 1 to 8 holds a
// Windows metafile after the header: it becomes a metafile shape of that
// mode and extent with the header's size and scales; mapping modes 98 and
// 99 hold no picture.
TEST_F(DocReaderRoundTrip, InlineMetafilePicturesOfTheOldHeader) {
    const std::string file = SandboxFile("picture.png");
    const std::vector<Byte> png = PngBytes(6, 4, [](int, int) { return 0x336699u; });
    TSafeFileStream::WriteFile(file, png.data(), png.size());
    TShape* inlined = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(inlined, nullptr);
    inlined->Props->ScaleX = 250;
    d.NewPar();
    d.Text("a").Char(tcShape, inlined->Handle(), ccShape).Text("b").End();
    const std::vector<Byte> written = WriteDocToMemory(*d.doc);
    TCompoundFile in;
    std::vector<Byte> word, table, data;
    ASSERT_TRUE(in.Open(written));
    ASSERT_TRUE(in.ReadStream(WordStreamNames[0], word) && in.ReadStream(WordStreamNames[2], table));
    ASSERT_TRUE(in.ReadStream(WordStreamNames[3], data));
    ASSERT_GE(data.size(), 68u);
    // The header of the only picture (at the stream's start), then the
    // start of a metafile: its 18-byte header and the end record.
    const std::vector<Byte> metafile = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    const auto withMode = [&](Integer mm) {
        std::vector<Byte> picture(data.begin(), data.begin() + 68);
        picture.insert(picture.end(), metafile.begin(), metafile.end());
        const auto put16 = [&](std::size_t at, Integer v) {
            picture[at] = Byte(v);
            picture[at + 1] = Byte(v >> 8);
        };
        put16(0, Integer(picture.size()));
        put16(2, 0);
        put16(4, 68);
        put16(6, mm);
        put16(8, 1000);
        put16(10, 500);
        TCompoundFileWriter out;
        out.AddStream(WordStreamNames[0], word);
        out.AddStream(WordStreamNames[2], table);
        out.AddStream(WordStreamNames[3], picture);
        return out.Build();
    };
    for (const Integer mm : {1, 8, 98, 99}) {
        SCOPED_TRACE(mm);
        TDoc read{true};
        ASSERT_TRUE(ReadBack(withMode(mm), read));
        EXPECT_EQ(ParTexts(read, false)[0], "ab");
        if (mm > 8) {
            EXPECT_EQ(read.Shapes.Count(), 0);
            continue;
        }
        ASSERT_EQ(read.Shapes.Count(), 1);
        const TShape* shape = read.Shapes[0];
        EXPECT_EQ(read.Par(0)->Codes.Data()[1], ccShape);
        const TDocGraphic& graphic = *shape->Graphic;
        EXPECT_EQ(graphic.Kind, dgMetafile);
        EXPECT_TRUE(graphic.IsWinMetafile);
        EXPECT_EQ(graphic.MapMode, mm);
        EXPECT_EQ(graphic.ExtX, 1000);
        EXPECT_EQ(graphic.ExtY, 500);
        EXPECT_EQ(graphic.ReadSourceBytes(), metafile);
        EXPECT_EQ(shape->Props->Width, inlined->Props->Width);
        EXPECT_EQ(shape->Props->ScaleX, 250);
    }
}

// A picture bullet travels hidden in its own bookmark: it comes back as
// the level's picture, not as text, and the bookmark is gone.
TEST_F(DocReaderRoundTrip, PictureBulletsComeBackToTheirLevels) {
    const std::string file = SandboxFile("bullet.png");
    const std::vector<Byte> png = PngBytes(4, 4, [](int, int) { return 0xCC0000u; });
    TSafeFileStream::WriteFile(file, png.data(), png.size());
    TShape* bullet = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(bullet, nullptr);
    TAutoList* list = AddList(lnfFirstBullet, u"\u00B7", 1);
    list->SingleLevel = 1;
    list->Levels[0].PictureBullet = bullet;
    for (const char* text : {"item", "next"}) {
        TPar* par = d.NewPar();
        par->Format[psList] = Integer(list->Handle());
        par->Format[psListLevel] = 0;
        d.Text(text).End();
    }
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    EXPECT_EQ(StoryTexts(read, stMain), (std::vector<std::string>{"item", "next"}));
    for (Integer p = 0; p < read.ParCount(); ++p)
        for (Integer k = 0; k < read.Par(p)->Codes.Size(); ++k) EXPECT_NE(read.Par(p)->Codes.Data()[k], ccShape) << p;
    const Integer handle = read.Par(0)->Format[psList];
    const TAutoList* readList = nullptr;
    for (Integer i = 0; i < read.Lists.Count(); ++i)
        if (Integer(read.Lists.Get(i)->Handle()) == handle) readList = read.Lists.Get(i);
    ASSERT_NE(readList, nullptr);
    const TShape* picture = readList->Levels[0].PictureBullet;
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Graphic, nullptr);
    EXPECT_EQ(picture->Graphic->Kind, dgPng);
    EXPECT_TRUE(FieldsOfKind(read, fkBookmark).empty());
}

// Seeded damage to a file with notes, headers, bookmarks and lists never
// crashes the reader: each damaged copy opens or is refused with a
// message, and an opened one has its main text.
TEST_F(DocReaderRoundTrip, DamagedFilesOpenOrAreRefused) {
    TAutoList* list = AddList(lnfDecimal, WideString(1, WideChar(0)) + u".", 1);
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"mark";
    for (int i = 0; i < 6; ++i) {
        TPar* par = d.NewPar();
        if (i % 2) {
            par->Format[psList] = Integer(list->Handle());
            par->Format[psListLevel] = 0;
        }
        if (i == 1) d.Open(mark);
        d.Text("paragraph " + std::to_string(i));
        if (i == 3) d.Close(mark);
        d.Note(i % 3 ? nkFootnote : nkEndnote, "note " + std::to_string(i));
        d.End();
    }
    d.HeaderFooter(hfOddHeader, "header");
    d.doc->SetFlag(sfSectionRangesStale, true);
    const std::vector<Byte> original = WriteDocToMemory(*d.doc);
    ASSERT_FALSE(original.empty());
    std::mt19937 random(20261217);
    for (int round = 0; round < 80; ++round) {
        std::vector<Byte> bytes = original;
        if (round % 4 == 0) bytes.resize(512 + random() % (bytes.size() - 512));
        for (int k = 0; k < 1 + round % 12; ++k) bytes[512 + random() % (bytes.size() - 512)] = Byte(random());
        const std::string path = SandboxFile("damaged.doc");
        TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
        TDoc doc{true};
        TRecordedPrompts prompts;
        if (LoadFile(doc, path, prompts, fiDoc)) EXPECT_GT(doc.ParCount(), 0);
        else EXPECT_FALSE(prompts.Shown.empty());
    }
}

}  // namespace
