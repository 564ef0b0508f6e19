// The DOCX writer: what its packages hold, documents read back by the
// program's own reader, seeded random documents, pandoc as a second
// reader, and the corpus written again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/settings/Options.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/UnpackedZip.h"
#include "formats/export/XML.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using qrv::test::TSaveDoc;

namespace {

// The main text (or range) as DOCX bytes in memory; empty when the writer
// failed.
std::string WriteDocxBytes(TDoc& doc, const TDocRange* range = nullptr, Byte options = 0) {
    // Everything goes through WriteDocument with a memory target, so the bytes are seen before any
    // file exists. The request keeps a plain pointer to this stream, which therefore has to be
    // declared first and live until the bytes are copied out.
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Format = fiDocx;
    request.Options = options;
    // The request always carries an explicit range: the caller's, copied, or the one
    // GetMainTextRange fills in. Text of notes and headers is thus not part of the range, even for
    // a whole document, and reaches the package by way of the main text and its sections.
    if (range != nullptr) request.Range = *range;
    else doc.GetMainTextRange(request.Range);
    // Any result other than 0 counts as failure. An empty string is a clear sign of it, because a
    // written package has bytes; WriteDocxFile turns that sign into a test failure.
    if (doc.WriteDocument(request) != 0) return std::string();
    return std::string(reinterpret_cast<const char*>(memory.Data()), static_cast<std::size_t>(memory.Size()));
}

// Writes the DOCX bytes to a sandbox file and returns its path. A failed write is reported but
// does not stop the test, so the file is then created empty and the reading steps that follow fail
// as well. An existing file of the same name is replaced, which lets loops use one name again and
// again.
std::string WriteDocxFile(TDoc& doc, const std::string& name, const TDocRange* range = nullptr, Byte options = 0) {
    const std::string bytes = WriteDocxBytes(doc, range, options);
    EXPECT_FALSE(bytes.empty()) << name;
    const std::string path = qrv::test::SandboxFile(name);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before its path is returned. Binary mode keeps the zip bytes from being changed by
    // newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The entries of a package by name, unpacked through the program's own
// reader (which checks every CRC).
std::map<std::string, std::string> Entries(const std::string& path) {
    // The folder is named after the package, so packages with different file names do not mix
    // their parts. ExpectSoundPackage builds the very same name and reads the files that are left
    // here; the two expressions have to change together. The slash at the end matters for the
    // cutting of names below.
    const std::string folder = qrv::test::SandboxFile(std::filesystem::path(path).filename().string() + ".unpacked/");
    std::map<std::string, std::string> entries;
    // The zip works on the handle of this stream. The stream is declared first, so it is destroyed
    // last and the handle stays open for as long as the zip exists.
    TFileStream file(path, fmOpenRead);
    TUnpackedZip zip(file.Handle(), folder);
    for (Integer i = 0; i < zip.Count(); ++i) {
        // Strings gives the path a part is unpacked to, with the folder in front. Cutting off
        // folder.size() characters leaves the name inside the package:
        // ".../showcase.docx.unpacked/word/document.xml" becomes "word/document.xml". Only the
        // entries of this zip are listed, so files left in the folder by an earlier package of the
        // same name do not show up in the map.
        const std::string target = zip.Strings(i);
        EXPECT_TRUE(zip.ExtractFile(target, AnsiString()));
        entries[target.substr(folder.size())] = qrv::test::FileBytes(target);
    }
    return entries;
}

using qrv::test::Contains;

// Every XML part parses (with xmllint as a second, strict opinion where
// it is installed), the content types name every part, and every internal
// relationship leads to a part of the package.
void ExpectSoundPackage(const std::string& path) {
    SCOPED_TRACE(path);
    const std::map<std::string, std::string> entries = Entries(path);
    // These three checks return from this function at once, and the later steps rely on them. They
    // stand before CreateXmlPools on purpose: from there on only EXPECT checks are used, so
    // nothing leaves the function before FreeXmlPools. A new ASSERT further down would break that
    // pairing. The calling test goes on in either case.
    ASSERT_TRUE(entries.count("[Content_Types].xml"));
    ASSERT_TRUE(entries.count("_rels/.rels"));
    ASSERT_TRUE(entries.count("word/document.xml"));
    // The shell gives a result other than 0 when the command is not found, so on a machine without
    // xmllint the second opinion is dropped without a failure.
    const bool xmllint = std::system("xmllint --version >/dev/null 2>&1") == 0;
    const std::string folder = qrv::test::SandboxFile(std::filesystem::path(path).filename().string() + ".unpacked/");
    CreateXmlPools();
    // The trees are loaded into this list, while roots keeps plain pointers to them by part name.
    // The pointers may be used only until the list is cleared at the end.
    TObjectList<TXML> trees;
    std::map<std::string, TXML*> roots;
    for (const auto& [name, bytes] : entries) {
        // The length test comes first because substr throws when its start lies past the end: for
        // a name of three characters, size() - 5 would wrap round to a huge number. With at least
        // five characters both subtractions are in range.
        const bool xml = name.size() > 4 && (name.substr(name.size() - 4) == ".xml" || name.substr(name.size() - 5) == ".rels");
        if (!xml) continue;
        // Searching backwards from position 0 can match only at the start of the part, so this is
        // a test for a prefix that does not scan the whole text. The declaration has to be
        // followed by a carriage return, exactly as the literal has it.
        EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r", 0), 0u) << name;
        // Set before the load so that a load that throws leaves the nil node, and the check after
        // it fails as well instead of reading an unset pointer.
        TXML* root = XmlNilNode;
        EXPECT_NO_THROW(root = LoadXmlFile(folder + name, trees)) << name;
        EXPECT_NE(root, XmlNilNode) << name;
        roots[name] = root;
        // The path is put in single quotes for the shell, so a package name with an apostrophe
        // would end the quoting early. The corpus test leaves such files out for this reason.
        if (xmllint) {
            EXPECT_EQ(std::system(("xmllint --noout '" + folder + name + "' 2>/dev/null").c_str()), 0) << name;
        }
    }
    TXML* types = roots["[Content_Types].xml"];
    // A part is named either by an Override with its full path or by a Default for its extension.
    // For "word/media/image1.png" that is PartName "/word/media/image1.png" or Extension "png". In
    // a name without a dot, npos + 1 wraps to 0, so the whole name is taken as the extension and
    // in practice an Override is needed. The content types part itself is skipped, as it needs no
    // type.
    for (const auto& [name, bytes] : entries) {
        if (name == "[Content_Types].xml") continue;
        const std::string extension = name.substr(name.rfind('.') + 1);
        bool named = false;
        for (Integer i = 0; types != nullptr && i < types->Count(); ++i) {
            const TXML* entry = types->Child(i);
            WideString value;
            if (entry->Tag == "Override" && entry->GetAttribute("PartName", value) &&
                qrv::FromWide(value, CP_UTF8) == "/" + name)
                named = true;
            if (entry->Tag == "Default" && entry->GetAttribute("Extension", value) &&
                qrv::FromWide(value, CP_UTF8) == extension)
                named = true;
        }
        EXPECT_TRUE(named) << name << " has no content type";
    }
    for (const auto& [name, root] : roots) {
        if (name.size() < 5 || name.substr(name.size() - 5) != ".rels") continue;
        // Targets are relative to the folder that holds the _rels folder. For
        // "word/_rels/document.xml.rels" the base is "word/", so the target "media/image1.png" has
        // to be the entry "word/media/image1.png". For "_rels/.rels" the base is empty and targets
        // count from the root of the package.
        const std::size_t rels = name.find("_rels/");
        const std::string base = name.substr(0, rels);
        for (Integer i = 0; root != nullptr && i < root->Count(); ++i) {
            WideString target, mode;
            root->Child(i)->GetAttribute("Target", target);
            // GetAttribute tells whether the attribute is there. A relationship with any
            // TargetMode is passed over, whatever its value, since such targets, web links for
            // example, need not be parts of the package.
            if (root->Child(i)->GetAttribute("TargetMode", mode)) continue;
            EXPECT_TRUE(entries.count(base + qrv::FromWide(target, CP_UTF8))) << name << " names a missing part "
                                                                                << qrv::FromWide(target, CP_UTF8);
        }
    }
    // The trees go before the pools, the reverse of the order in which the two were made. The
    // pointers in roots must not be used after this.
    trees.Clear();
    FreeXmlPools();
}

// The paragraphs as UTF-8 from their UTF-16 copies: tabs and line breaks
// as "\t" and "\n", other special characters left out.
std::vector<std::string> Texts(TDoc& doc, Integer story = -1) {
    // A story of -1 takes the paragraphs of all stories in document order; any other value keeps
    // only the paragraphs of that story. Each paragraph gives one string, an empty one too, so the
    // positions in the result match paragraph numbers when no story is chosen.
    std::vector<std::string> texts;
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        if (story >= 0 && doc.GetStoryOfPar(i) != story) continue;
        TPar* par = doc.Par(i);
        // Has to run before UnicodeText is read below, since it builds that copy. The copy has one
        // UTF-16 unit for every byte of Codes, which is why one index serves both.
        par->BuildUnicodeText();
        std::u16string text;
        const auto* units = reinterpret_cast<const char16_t*>(par->UnicodeText->Data());
        for (Integer k = 0; k < par->Codes.Size(); ++k) {
            // The code byte decides what kind of character this is, the unit at the same index
            // says which one. A wide character has the code ccWideChar and its real value only in
            // units. Codes below 32 that are not named here, such as marks of notes, shapes or
            // paragraph ends, add nothing to the text.
            const Byte code = par->Codes.Data()[k];
            if (code == ccTab) text += u'\t';
            else if (code == ccLineBreak) text += u'\n';
            else if (code == ccNoBreakSpace) text += u'\u00A0';
            else if (code >= 32 || code == ccWideChar) {
                // A filler unit holds no character of its own, so it is dropped; otherwise a
                // character that takes two bytes in Codes would leave a stray unit in the text.
                if (units[k] != TrailByteFiller) text += units[k];
            }
        }
        texts.push_back(qrv::FromWide(text, CP_UTF8));
    }
    return texts;
}

// The character format of every character of a paragraph, from its
// stream.
std::vector<TCharFormat> CharFormats(const TPar& par) {
    // Replays the stream from the default format. An attribute tag changes the running format,
    // text and character tags take a copy of it, and other tags, such as the start and end of a
    // field, give no entry. The result therefore has one entry for each character and can be read
    // with the same index as Codes, which ExpectSameCharFormats does.
    std::vector<TCharFormat> formats;
    const TContentStream stream(par.Content);
    TContentItem item;
    TCharFormat format = DefaultCharFormat;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            // A run of text is one item of several characters. With bold set before a run "ab" and
            // a tab tag after it, the result gets three bold entries: two here and one from the
            // branch for special characters.
            formats.insert(formats.end(), static_cast<std::size_t>(item.Length), format);
        } else if (item.Code <= tcLastAttribute) {
            // The code of an attribute tag is at the same time its slot number in the format, so
            // no table is needed. This holds only up to tcLastAttribute, which keeps the index
            // inside the array.
            format[item.Code] = static_cast<Integer>(item.Value);
        } else if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
            formats.push_back(format);
        }
    }
    return formats;
}

// The character slots the reader gives back (the character style slot is
// read into the formats themselves).
void ExpectSameCharFormats(const TDoc& written, Integer writtenPar, const TDoc& read, Integer readPar) {
    // Both sides are replayed from their streams, so two files may spread their attribute tags
    // quite differently and still be equal, as long as each character ends up with the same
    // format.
    const std::vector<TCharFormat> a = CharFormats(*written.Par(writtenPar));
    const std::vector<TCharFormat> b = CharFormats(*read.Par(readPar));
    // Stops here when the numbers of characters differ, because the loop below reads b with the
    // index of a. It leaves only this function; the test that called it goes on with its next
    // paragraph.
    ASSERT_EQ(a.size(), b.size()) << "paragraph " << writtenPar;
    for (std::size_t c = 0; c < a.size(); ++c) {
        // The mark takes the format of the text before it in either file.
        if (written.Par(writtenPar)->Codes.Data()[c] < 6) continue;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (slot == csCharStyle) continue;
            // A file names the font, not its character set.
            if (slot == csFont) {
                EXPECT_EQ(qrv::FontIdOfIndex(a[c][slot]), qrv::FontIdOfIndex(b[c][slot]))
                    << "paragraph " << writtenPar << " character " << c;
                continue;
            }
            EXPECT_EQ(a[c][slot], b[c][slot]) << "paragraph " << writtenPar << " character " << c << " slot " << slot;
        }
    }
}

// Compares the paragraph slots of both documents, the list level included. Style and table level
// are left to the callers. Of the list only its presence is compared: the slot holds the handle of
// a list object, and the same list may have another handle in the document read back.
void ExpectSameParFormats(const TDoc& written, Integer writtenPar, const TDoc& read, Integer readPar) {
    const TParFormat& a = written.Par(writtenPar)->Format;
    const TParFormat& b = read.Par(readPar)->Format;
    for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
        if (slot == psStyle || slot == psTableLevel || slot == psList) continue;
        EXPECT_EQ(a[slot], b[slot]) << "paragraph " << writtenPar << " slot " << slot;
    }
    EXPECT_EQ(a[psList] != 0, b[psList] != 0) << "paragraph " << writtenPar;
}

// Gives each test a tab manager of its own by swapping the global pointer. Paragraphs store their
// tab stops as an index into that manager, so the written and the read document of a test have to
// use the same one; only then can the tab slot be compared as a plain number.
class DocxWriter : public testing::Test {
protected:
    void SetUp() override {
        previousTabs_ = TabManager;
        TabManager = &tabs_;
    }
    // The manager is a member of the fixture and dies with it, so the global pointer has to go
    // back to its earlier value here or it would point to a destroyed object. Documents local to a
    // test body are gone by this time.
    void TearDown() override { TabManager = previousTabs_; }

    // Writes the document, reads the file back into read and returns its
    // path.
    std::string RoundTrip(TSaveDoc& d, TDoc& read, const std::string& name) {
        // The document is passed through a real file so that the reader goes the same way as for
        // any opened file. A failed load is only reported, so callers have to check paragraph
        // counts or pointers before they index into what was read.
        const std::string path = WriteDocxFile(*d.doc, name);
        qrv::test::TRecordedPrompts prompts;
        EXPECT_TRUE(qrv::test::LoadFile(read, path, prompts)) << name;
        return path;
    }

    // A picture file of the sandbox as a new inline shape of the document.
    TShape* Picture(TSaveDoc& d, const std::string& name) {
        const std::string path = qrv::test::SandboxFile(name);
        // A chequered picture of 8 by 6 pixels. What comes back may be null when no shape could be
        // made, so tests that use it for a whole document assert it first.
        const std::vector<Byte> png = qrv::test::PngBytes(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x00FF00u; });
        TSafeFileStream::WriteFile(path, png.data(), png.size());
        return d.doc->CreateShapeFromFile(path, pkDetect, cfSilent);
    }

    // Makes a list whose levels are all numbered and puts it in the document. Lists owns it in the
    // end, while the document's Objects and the returned pointer only refer to it, so callers must
    // not delete it.
    TAutoList* NumberedList(TSaveDoc& d) {
        auto list = std::make_unique<TAutoList>();
        for (int level = 0; level < ListLevelCount; ++level) {
            // The character whose value is the level stands for that level's number, followed by a
            // full stop. For level 0 it is a zero character, so the text has to be built with a
            // count; a string literal would end there. Pandoc shows the first level as "1." and
            // "2." in the test further down.
            list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
            // Each level stands 720 further in than the one before, 720, 1440 and so on, and its
            // first line hangs 360 to the left to make room for the number. The list items of the
            // showcase repeat the values of level 0 in their own formats.
            list->Levels[level].ParFormat[psLeftIndent] = 720 * (level + 1);
            list->Levels[level].ParFormat[psFirstIndent] = -360;
        }
        // The plain pointer has to be taken before the unique pointer is moved away, since list is
        // null after the move.
        TAutoList* added = list.get();
        d.doc->Objects.Add(added);
        d.doc->Lists.Add(std::move(list));
        return added;
    }

    TTabManager tabs_;
    TTabManager* previousTabs_ = nullptr;
};

// A document with a little of everything the writer knows.
void BuildShowcase(TSaveDoc& d, TAutoList* list, TShape* picture) {
    // The tests count on the order of the main text built here: paragraph 0 has the formats, 1 and
    // 2 the list, 3 to 5 and 6 to 8 the two table rows, 9 the notes, 10 the fields, 11 the
    // picture, 12 the end of the first section, 13 and 14 the other scripts. A paragraph added in
    // between moves the numbers that the tests use.
    const Integer sans = d.Font("Liberation Sans");
    const Integer cyrillic = d.Font("Liberation Serif", RUSSIAN_CHARSET);
    d.NewPar();
    d.Text("Formats: ").Attr(csBold, 1).Text("bold").Attr(csBold, 0).Text(", ").Attr(csColor, 0x0000FF)
        .Attr(csFont, sans).Attr(csSize, 36).Text("large red sans").Attr(csColor, AutoColor).Attr(csSize, 24)
        .Attr(csUnderline, 3).Text(" underlined").Attr(csUnderline, 0).End();
    d.Current()->Format[psAlignment] = 1;
    // An item belongs to the list only through the handle in its format, so the list has to be in
    // the document before this point. The indents are set by hand as well, because the slots of
    // the paragraph itself are compared after reading.
    for (const char* item : {"First item", "Second item"}) {
        TPar* par = d.NewPar();
        par->Format[psList] = static_cast<Integer>(list->Handle());
        par->Format[psListLevel] = 0;
        par->Format[psLeftIndent] = 720;
        par->Format[psFirstIndent] = -360;
        d.Text(item).End();
    }
    // The numbers are the right edges of the cells, not their widths. The first cells of both rows
    // form one cell merged downwards: the upper one is marked as merged and as first, the lower
    // one only as merged, and its text is left empty.
    TTableRow* first = d.Row({2000, 4000});
    TTableRow* second = d.Row({2000, 4000});
    first->Record.Cells[0].Merged = first->Record.Cells[0].MergeFirst = true;
    second->Record.Cells[0].Merged = true;
    first->Record.Cells[1].RelativeWidth = true;
    picture->Props->ZoomToFit = true;
    picture->Props->FitPercent = 50;
    // Each row takes three paragraphs: one for each of its two cells, closed by EndCell, and one
    // that carries the end of the row. The row objects were made above so that their records could
    // be changed before they are used.
    for (const auto& [row, texts] : {std::pair{first, std::pair{"Merged cell", "Cell two"}},
                                     std::pair{second, std::pair{"", "Cell four"}}}) {
        d.NewPar();
        d.Text(texts.first).EndCell();
        d.NewPar();
        d.Text(texts.second).EndCell();
        d.NewPar();
        d.EndRow(row);
    }
    d.NewPar();
    d.Text("A sentence with a note");
    d.Note(nkFootnote, "The footnote text.");
    d.Text(" and an endnote");
    d.Note(nkEndnote, "The endnote text.");
    d.Text(".").End();
    // The references exist only once both Note calls have run, so the flag is set in a loop over
    // all fields afterwards. No other note references are made in this document.
    for (Integer i = 0; i < d.doc->Fields.Count(); ++i)
        if (d.doc->Fields.Get(i)->Kind == fkNoteReference) d.doc->Fields.Get(i)->Flags |= ffAutoNumbered;
    // A field object is made first and placed in the text later, between Open and Close. The text
    // between the two is the result of the PAGE field, or the stretch that the bookmark covers;
    // for the bookmark, Instruction holds its name.
    TField* page = d.Field(fkField, ftPAGE);
    page->Instruction = u"PAGE";
    TField* mark = d.Field(fkBookmark);
    mark->Instruction = u"here";
    d.NewPar();
    d.Text("Page ").Open(page).Text("1").Close(page).Text(" at ").Open(mark).Text("the mark").Close(mark).Text(".").End();
    d.HeaderFooter(hfOddHeader, "Running header");
    d.HeaderFooter(hfOddFooter, "Running footer");
    d.NewPar();
    // A shape in the text is one character: a tcShape tag with the handle of the shape, and the
    // code ccShape. "Picture: " has nine characters, so the shape stands at index 9, which the
    // showcase test checks.
    d.Text("Picture: ").Char(tcShape, picture->Handle(), ccShape).Text(" done.").End();
    d.NewPar();
    d.Text("First section ends").EndSection();
    d.NewPar();
    // Three ways of storing text are mixed here: Wide puts in UTF-16 units, while the bytes above
    // 127 in the plain text are read through the character set of the font. The writer has to
    // bring all of them to UTF-8.
    d.Wide(0x041F).Wide(0x0440).Wide(0x0438).Text(" and ").Wide(0x4E2D).Wide(0x6587).Text(" and \xe9t\xe9").End();
    d.NewPar();
    // These bytes are Cyrillic letters only under a font of the Russian character set, so the font
    // attribute has to come before them.
    d.Attr(csFont, cyrillic).Text("\xcf\xf0\xe8\xe2\xe5\xf2").End();
    // The paragraphs and the section end were put together by hand, so the ranges of the sections
    // are marked as out of date before anything uses them.
    d.doc->SetFlag(sfSectionRangesStale, true);
}

TEST_F(DocxWriter, TheShowcaseIsASoundPackageThatReadsBackTheSame) {
    TSaveDoc d;
    TAutoList* list = NumberedList(d);
    TShape* picture = Picture(d, "dot.png");
    ASSERT_NE(picture, nullptr);
    BuildShowcase(d, list, picture);
    TDoc read{true};
    const std::string path = RoundTrip(d, read, "showcase.docx");
    ExpectSoundPackage(path);

    // The stories are compared one by one, so a failure shows at once whether main text, notes or
    // headers went wrong.
    EXPECT_EQ(Texts(read, stMain), Texts(*d.doc, stMain));
    EXPECT_EQ(Texts(read, stFootnotes), Texts(*d.doc, stFootnotes));
    EXPECT_EQ(Texts(read, stEndnotes), Texts(*d.doc, stEndnotes));
    EXPECT_EQ(Texts(read, stHeadersFooters), Texts(*d.doc, stHeadersFooters));
    ASSERT_EQ(read.ParCount(), d.doc->ParCount());
    // Every story in the same order: main text, notes, headers and
    // footers.
    for (Integer p = 0; p < d.doc->ParCount(); ++p) {
        ExpectSameCharFormats(*d.doc, p, read, p);
        // Paragraphs that end a table row are left out here: they only carry the row, and the row
        // records are compared below.
        if (!d.doc->IsRowEndPar(p)) ExpectSameParFormats(*d.doc, p, read, p);
    }
    // Lists, tables, notes and sections.
    ASSERT_NE(read.Par(1)->GetList(), nullptr);
    // The two handles are compared with each other inside the document read back, not with the
    // written one, since the point is that both items share one list there.
    EXPECT_EQ(read.Par(1)->Format[psList], read.Par(2)->Format[psList]);
    EXPECT_EQ(read.Par(1)->GetList()->Levels[0].LevelText, WideString(1, 0) + u".");
    ASSERT_EQ(read.TableRows.Count(), 2);
    // A row is found through the number of a paragraph in it: 3 is the first cell of the first row
    // and 6 the first cell of the second, as each row takes three paragraphs.
    const TTableRow* firstRow = read.GetTableRow(3);
    const TTableRow* secondRow = read.GetTableRow(6);
    ASSERT_NE(firstRow, nullptr);
    ASSERT_NE(secondRow, nullptr);
    EXPECT_TRUE(firstRow->Record.Cells[0].MergeFirst);
    EXPECT_TRUE(secondRow->Record.Cells[0].Merged && !secondRow->Record.Cells[0].MergeFirst);
    // The save fitted the table to the text width.
    EXPECT_EQ(firstRow->Record.Cells[0].Right, d.doc->GetTableRow(3)->Record.Cells[0].Right);
    EXPECT_EQ(firstRow->Record.Cells[1].Right, d.doc->GetTableRow(3)->Record.Cells[1].Right);
    EXPECT_EQ(read.StoryCounts[stFootnotes], 1);
    EXPECT_EQ(read.StoryCounts[stEndnotes], 1);
    // One section is closed by EndSection and the rest of the text makes the last one.
    EXPECT_EQ(read.Sections.Count(), 2);
    for (int slot = 0; slot < HeaderFooterCount; ++slot)
        EXPECT_EQ(read.Sections.Get(1)->HeaderFooters[slot] != nullptr, d.doc->Sections.Get(1)->HeaderFooters[slot] != nullptr);
    // The loop above would pass as well if both documents had no header or footer at all, so one
    // that is known to exist is checked by itself.
    EXPECT_NE(read.Sections.Get(1)->HeaderFooters[hfOddFooter], nullptr);
    // The picture and its bytes.
    const Integer picturePar = 11;
    const TMemory& codes = read.Par(picturePar)->Codes;
    // When there is no shape, find returns the end and the index is the size of the paragraph. The
    // check against 9 then stops the test before the index is used.
    const Integer index = Integer(std::find(codes.Data(), codes.Data() + codes.Size(), ccShape) - codes.Data());
    ASSERT_EQ(index, 9);
    // The way from a character to its shape: the index among the characters gives an offset in the
    // stream, the item at that offset is the shape tag, and the value of the tag is a handle that
    // Objects resolves.
    const Integer at = read.Par(picturePar)->StreamOffsetOfChar(index);
    TContentItem item;
    ASSERT_TRUE(TContentStream(read.Par(picturePar)->Content).ItemAt(at, item));
    const auto* shape = read.Objects.FindAs<TShape>(item.Value);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->Graphic, nullptr);
    // The bytes of the source file are compared, not the pixels, so a writer that decoded the
    // picture and packed it anew would fail here.
    EXPECT_EQ(shape->Graphic->ReadSourceBytes(), picture->Graphic->ReadSourceBytes());
    EXPECT_TRUE(shape->Props->ZoomToFit);
    EXPECT_TRUE(firstRow->Record.Cells[1].RelativeWidth);
    EXPECT_FALSE(firstRow->Record.Cells[0].RelativeWidth);
}

// The style sheet travels: every style comes back under its name with its
// base, next style and hot key, gives what it gave on every slot it set
// itself, and every paragraph keeps its style.
TEST_F(DocxWriter, StylesReadBackWithTheirBasesAndFormats) {
    TSaveDoc d;
    TStyleList& styles = *d.doc->Styles;
    // The new document has exactly one style, number 0, which the others name as their base. The
    // styles added below therefore get the numbers 1 for the heading, 2 for the quote and 3 for
    // the loud heading.
    ASSERT_EQ(styles.Count(), 1);
    styles.Get(0)->CharFormat[csSize] = 22;
    styles.Get(0)->ParFormat[psSpaceAfter] = 120;
    TStyle* heading = d.AddStyle("heading 1");
    heading->BaseStyle = 0;
    heading->BuiltInId = 1;
    heading->CharFormat[csBold] = 1;
    heading->CharFormat[csSize] = 32;
    heading->ParFormat[psKeepWithNext] = 1;
    heading->ParFormat[psOutlineLevel] = 0;
    TStyle* quote = d.AddStyle("Body Quote");
    quote->BaseStyle = 0;
    // Three styles are in the list at this point, so Count() - 1 is 2, the number of the quote
    // itself: its next style is set to itself outright. The heading leaves its next style unset,
    // so that both forms are tried.
    quote->NextStyle = styles.Count() - 1;
    quote->CharFormat[csItalic] = 1;
    quote->ParFormat[psLeftIndent] = 720;
    quote->ParFormat[psFirstIndent] = 0;
    const Integer headingIndex = styles.IndexOfBuiltIn(1);
    ASSERT_GE(headingIndex, 0);
    TStyle* loud = d.AddStyle("Loud Heading");
    loud->BaseStyle = headingIndex;
    loud->NextStyle = 0;
    loud->HotKey = 0x0231;
    loud->CharFormat[csColor] = 0x0000FF;
    // The base style is bold, so this zero has to survive as "not bold". A writer that dropped it
    // as the usual value would give back a bold style.
    loud->CharFormat[csBold] = 0;
    loud->ParFormat[psSpaceBefore] = 240;
    // One paragraph for each style: the heading, then 4 - 2 = 2 for the quote, 4 - 1 = 3 for the
    // loud heading, and 0 for the default style.
    for (const Integer style : {headingIndex, styles.Count() - 2, styles.Count() - 1, Integer(0)}) {
        TPar* par = d.NewPar();
        TCharFormat chars;
        // The paragraph takes the full format of its style, so that it differs from the style in
        // nothing. The call fills the whole paragraph format, which is why style, table level and
        // the collapsed mark have to be set after it and not before.
        styles.Get(style)->GetEffectiveFormats(&chars, &par->Format, 0);
        par->Format[psStyle] = style;
        par->Format[psTableLevel] = 0;
        par->Format[psCollapsed] = 0;
        // Attributes are put in only where the style differs from DefaultCharFormat, because a
        // paragraph's stream starts from that format. Language and character style are left out
        // here as they are in the comparison below.
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (slot != csLanguage && slot != csCharStyle && chars[slot] != DefaultCharFormat[slot]) d.Attr(Word(slot), chars[slot]);
        d.Text(styles.Get(style)->StoredName).End();
    }
    TDoc read{true};
    RoundTrip(d, read, "styles.docx");
    const TStyleList& back = *read.Styles;
    // Names without regard to case: the reader gives built-in styles
    // their canonical names.
    const auto nameOf = [](const TStyleList& list, Integer index) {
        // A number outside the list gives "(none)", so a style without a base compares equal on
        // both sides without an index going out of range. The cast to Byte is needed because
        // tolower is undefined for negative char values, which bytes above 127 can be.
        AnsiString name = index >= 0 && index < list.Count() ? list.Get(index)->StoredName : AnsiString("(none)");
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::tolower(Byte(c))); });
        return name;
    };
    for (Integer i = 0; i < styles.Count(); ++i) {
        const TStyle& original = *styles.Get(i);
        SCOPED_TRACE(original.StoredName);
        // Styles are matched by name, since the reader may put them in another order; for the same
        // reason the base and the next style below are compared by name and not by number.
        const Integer at = back.IndexOfName(original.StoredName);
        ASSERT_GE(at, 0);
        const TStyle& again = *back.Get(at);
        EXPECT_EQ(nameOf(back, again.BaseStyle), nameOf(styles, original.BaseStyle));
        // A negative next style means the style itself. The reader may write that out as its own
        // number, so the unset value is replaced by i before the names are compared.
        EXPECT_EQ(nameOf(back, again.NextStyle), nameOf(styles, original.NextStyle < 0 ? i : original.NextStyle));
        EXPECT_EQ(again.HotKey, original.HotKey);
        TCharFormat charsBefore, charsAfter;
        TParFormat parBefore, parAfter;
        // Both sides are worked out through their bases, but compared only on the slots the
        // original sets itself. For the loud heading, bold is such a slot and has to be 0 although
        // its base gives 1; the size it inherits is checked with the heading instead.
        original.GetEffectiveFormats(&charsBefore, &parBefore, 0);
        again.GetEffectiveFormats(&charsAfter, &parAfter, 0);
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (slot != csLanguage && slot != csCharStyle && original.CharFormat[slot] != UndefinedAttr) {
                EXPECT_EQ(charsAfter[slot], charsBefore[slot]) << "character slot " << slot;
            }
        }
        for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
            if (slot != psStyle && slot != psList && slot != psListLevel && original.ParFormat[slot] != UndefinedAttr) {
                EXPECT_EQ(parAfter[slot], parBefore[slot]) << "paragraph slot " << slot;
            }
        }
    }
    ASSERT_EQ(read.ParCount(), d.doc->ParCount());
    for (Integer p = 0; p < d.doc->ParCount(); ++p) {
        EXPECT_EQ(nameOf(back, read.Par(p)->Format[psStyle]), nameOf(styles, d.doc->Par(p)->Format[psStyle])) << p;
        ExpectSameCharFormats(*d.doc, p, read, p);
    }
}

// Pandoc's plain text of a DOCX file, lines unwrapped; empty when pandoc
// cannot read it.
std::string PandocPlain(const std::string& path) {
    // Stays empty when the pipe cannot be opened or pandoc writes nothing, and messages of pandoc
    // are thrown away. The callers see such a failure only as missing text. The path stands in
    // single quotes, so it must not hold an apostrophe.
    std::string out;
    if (FILE* pipe = popen(("pandoc -f docx -t plain --wrap=none '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool PandocInstalled() { return std::system("pandoc --version >/dev/null 2>&1") == 0; }

TEST_F(DocxWriter, PandocReadsTheShowcaseWithItsListNumbersCellsAndNotes) {
    if (!PandocInstalled()) GTEST_SKIP() << "pandoc is not installed";
    TSaveDoc d;
    TAutoList* list = NumberedList(d);
    TShape* picture = Picture(d, "dot.png");
    ASSERT_NE(picture, nullptr);
    BuildShowcase(d, list, picture);
    const std::string text = PandocPlain(WriteDocxFile(*d.doc, "showcase.docx"));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The three small functions build on each other: line looks for one line that is equal to the
    // whole text, lineWith for one line that holds all the parts. The second is for table rows,
    // where pandoc pads the cells with blanks.
    const auto hasLine = [&](const std::function<bool(const std::string&)>& test) {
        return std::any_of(lines.begin(), lines.end(), test);
    };
    const auto line = [&](const std::string& whole) { return hasLine([&](const std::string& l) { return l == whole; }); };
    const auto lineWith = [&](const std::vector<std::string>& parts) {
        return hasLine([&](const std::string& l) {
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return Contains(l, p); });
        });
    };
    EXPECT_TRUE(line("Formats: bold, large red sans underlined")) << text;
    // The number is not in the text of the paragraph. Pandoc can show it only if the paragraph
    // leads to a numbering definition and that one carries the level text, so this checks the
    // numbering part with an independent reader.
    EXPECT_TRUE(line("1.  First item")) << text;
    EXPECT_TRUE(line("2.  Second item")) << text;
    EXPECT_TRUE(lineWith({"Merged cell", "Cell two"})) << text;
    EXPECT_TRUE(lineWith({"Cell four"})) << text;
    // The merged cell belongs to the first row, "Cell four" to the second. The two in one line
    // would mean that the rows had run together.
    EXPECT_FALSE(lineWith({"Merged cell", "Cell four"})) << text;
    // Pandoc counts footnotes and endnotes in one sequence, so the endnote gets 2 although it is
    // the first of its kind in the document.
    EXPECT_TRUE(line("A sentence with a note[1] and an endnote[2].")) << text;
    EXPECT_TRUE(line("[1] The footnote text.")) << text;
    EXPECT_TRUE(line("[2] The endnote text.")) << text;
    EXPECT_TRUE(line("Page 1 at the mark.")) << text;
    EXPECT_TRUE(line("First section ends")) << text;
    EXPECT_TRUE(line("\xd0\x9f\xd1\x80\xd0\xb8 and \xe4\xb8\xad\xe6\x96\x87 and \xc3\xa9t\xc3\xa9")) << text;
    EXPECT_TRUE(line("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82")) << text;
}

// A random document of plain paragraphs: runs of text, special and wide
// characters between random changes of the character attributes, under
// random paragraph formats.
void BuildRandomDocument(TSaveDoc& d, std::mt19937& random) {
    // Every choice is drawn from the one generator, so the order of the draws is part of a
    // document: a draw added or moved changes all documents of all seeds. The distributions are
    // not fixed by the C++ standard, so a seed names the same document only with the same standard
    // library. The list must not be empty, as its size minus one is the upper bound.
    const auto pick = [&](std::initializer_list<Integer> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };
    // Draws 0 to 99 and is true below the given number, so chance(10) holds for the ten values 0
    // to 9.
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const Integer fonts[] = {d.Font("Liberation Sans"), d.Font("Liberation Serif"), d.Font("DejaVu Sans Mono")};
    const int pars = std::uniform_int_distribution<int>(1, 8)(random);
    for (int p = 0; p < pars; ++p) {
        TParFormat& f = d.NewPar()->Format;
        f[psAlignment] = pick({0, 1, 2, 3});
        f[psLeftIndent] = pick({0, 360, 720});
        f[psFirstIndent] = pick({-360, 0, 360});
        f[psRightIndent] = pick({0, 240});
        // Besides plain distances, AutoParSpacing is drawn now and then. It is a mark and not a
        // length, so the writer has to save it in another way than the numbers beside it.
        f[psSpaceBefore] = pick({0, 120, AutoParSpacing});
        f[psSpaceAfter] = pick({0, 240, AutoParSpacing});
        f[psLineSpacingMode] = pick({0, 1});
        // The values that make sense depend on the mode, so the mode has to be drawn first. Mode 1
        // goes with 240 or 360, mode 0 with -300 or 280, where the sign also has to survive the
        // file.
        f[psLineSpacing] = f[psLineSpacingMode] ? pick({240, 360}) : pick({-300, 280});
        f[psKeepWithNext] = pick({0, 1});
        f[psKeepTogether] = pick({0, 1});
        f[psPageBreakBefore] = chance(10) ? 1 : 0;
        // Zero is allowed, so some paragraphs hold nothing but their mark.
        const int items = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < items; ++i) {
            // Of the six numbers, 0 and 1 give text, 2 a special character, 3 a wide one, and 4
            // and 5 fall to the default branch, an attribute. So about a third of the items are
            // words and a third are changes of format.
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
                case 0:
                case 1: {
                    std::string word;
                    const int length = std::uniform_int_distribution<int>(1, 6)(random);
                    // The set aims at what XML makes hard: the ampersand and the less-than sign
                    // need escaping, blanks at the start or end of a run are lost without
                    // xml:space, and one byte above 127 has to become UTF-8.
                    for (int k = 0; k < length; ++k) word += char(pick({'a', 'b', 'Z', ' ', '&', '<', '1', '\xe9'}));
                    d.Text(word);
                    break;
                }
                case 2: d.Special(Byte(pick({ccTab, ccLineBreak, ccNoBreakSpace, ccNoBreakHyphen, ccOptionalHyphen}))); break;
                case 3: d.Wide(WideChar(pick({0x03A9, 0x4E2D, 0x0416, 0x20AC}))); break;
                default: {
                    static const int slots[] = {csFont, csSize, csBold, csItalic, csStrike, csDoubleStrike, csUnderline,
                                                csUnderlineColor, csSmallCaps, csAllCaps, csShadow, csOutline, csEmboss,
                                                csEngrave, csColor, csHighlight, csScript, csScale, csSpacing, csOffset,
                                                csKerning};
                    const int slot = slots[std::uniform_int_distribution<std::size_t>(0, std::size(slots) - 1)(random)];
                    Integer value = 0;
                    // Each slot takes values that the format can hold, with the usual value among
                    // them so that attributes are also switched back. The colour 0x563412 has
                    // three different bytes, so red and blue swapped on the way would show. Slots
                    // that are not listed are switches and take 0 or 1.
                    switch (slot) {
                        case csFont: value = fonts[std::uniform_int_distribution<int>(0, 2)(random)]; break;
                        case csSize: value = pick({16, 24, 37}); break;
                        case csUnderline: value = pick({0, 1, 2, 3, 4, 6, 11, 43}); break;
                        case csUnderlineColor:
                        case csColor: value = pick({AutoColor, 0x0000FF, 0x563412}); break;
                        case csHighlight: value = pick({AutoColor, 0x00FFFF, 0xFFFFFF, 0x808080, 0xC8C8C8}); break;
                        case csScript: value = pick({0, 1, 2}); break;
                        case csScale: value = pick({100, 150, 66}); break;
                        case csSpacing: value = pick({0, 20, -10}); break;
                        case csOffset: value = pick({0, 3, -2}); break;
                        case csKerning: value = pick({0, 24}); break;
                        default: value = pick({0, 1}); break;
                    }
                    d.Attr(Word(slot), value);
                    break;
                }
            }
        }
        d.End();
    }
}

// Seeded random documents read back with the same texts and formats; the
// seed and the paragraph are in every failure.
TEST_F(DocxWriter, RandomDocumentsReadBackWithTheirTextsAndFormats) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TSaveDoc d;
        BuildRandomDocument(d, random);
        TDoc read{true};
        RoundTrip(d, read, "random.docx");
        // Stops the whole test, since formats of different texts cannot be matched character by
        // character.
        ASSERT_EQ(Texts(read), Texts(*d.doc));
        ASSERT_EQ(read.ParCount(), d.doc->ParCount());
        for (Integer p = 0; p < d.doc->ParCount(); ++p) {
            ExpectSameCharFormats(*d.doc, p, read, p);
            ExpectSameParFormats(*d.doc, p, read, p);
        }
        // All seeds write to the same file name. Leaving the loop at the first failure keeps the
        // document that failed on disk and does not bury its messages under those of later seeds.
        if (HasFailure()) break;
    }
}

// Every corpus document the reader opens is written again as a sound
// package that the reader reads back with the same main text, and that
// pandoc reads with the words of what was read (the reader's test holds
// those to pandoc's reading of the original; files where the two differ
// are left out).
// Text typed at the end of a note stands after the note's end marker (the
// insertion goes past the markers at the caret) and is the note's all the
// same: every writer keeps it, the new note's and an old one's.
TEST_F(DocxWriter, TextTypedAtTheEndOfANoteIsSavedInEveryFormat) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // This object is not named again, so only its construction and destruction matter here. It
    // comes before the document and therefore outlives it.
    TSaveDoc managers;
    TDoc doc{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(doc, qrv::test::CorpusPath("docx/pandoc__notes.docx"), prompts));
    ASSERT_EQ(Texts(doc, stFootnotes), (std::vector<std::string>{" My note."}));
    // Puts the caret just before the paragraph mark, as the length counts the mark, and types one
    // character at a time in the way a user would. The caret is set only once; each operation
    // moves it along, so the letters come out in order.
    const auto typeAtEnd = [&doc](Integer par, const std::string& text) {
        doc.SetCaretAt(par, doc.GetParLength(par) - 1, 0, 0);
        for (const char c : text) {
            TMemory typed;
            typed.AppendByte(static_cast<Byte>(c));
            Word flags = 0;
            doc.PerformOperation(otInsertTypedText, {&typed, &flags});
        }
    };
    // A new footnote after the main text's last footnote reference.
    const Integer main = doc.GetStoryFirstPar(stMain) + 2;
    // The caret goes to the end of the third paragraph of the main text, behind its footnote
    // reference. That makes the new note the second one in the footnote story.
    doc.SetCaretAt(main, doc.GetParLength(main) - 1, 0, 0);
    TInsertNote_Options options;
    options.Story = stFootnotes;
    doc.PerformOperation(otInsertNote, {&options});
    // The first paragraph of the story is looked up after the insertion, because the insertion
    // changes the paragraphs. The old note is then at this number and the new one right after it.
    const Integer notes = doc.GetStoryFirstPar(stFootnotes);
    ASSERT_EQ(doc.StoryCounts[stFootnotes], 2);
    typeAtEnd(notes, " More.");
    typeAtEnd(notes + 1, "My new note");
    // The text typed into the new note has no blank at its start. The blank in the expected text
    // comes with the inserted note, behind its mark, and the mark itself is not part of what Texts
    // returns.
    const std::vector<std::string> expected{" My note. More.", " My new note"};
    ASSERT_EQ(Texts(doc, stFootnotes), expected);
    // Each format is written from the same document in memory, not from the file of the format
    // before it, so a loss in one writer cannot show up as a failure of the next.
    for (const Integer format : {fiDocx, fiRtf, fiDoc}) {
        SCOPED_TRACE(format == fiDocx ? "DOCX" : format == fiRtf ? "RTF" : "DOC");
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(doc, format);
        ASSERT_FALSE(bytes.empty());
        const std::string path = qrv::test::SandboxFile(format == fiDocx ? "notes.docx" : format == fiRtf ? "notes.rtf" : "notes.doc");
        std::ofstream(path, std::ios::binary) << std::string(bytes.begin(), bytes.end());
        TDoc read{true};
        qrv::test::TRecordedPrompts readPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, path, readPrompts));
        EXPECT_EQ(Texts(read, stFootnotes), expected);
    }
}

TEST_F(DocxWriter, CorpusDocumentsWrittenAgainKeepTheirTexts) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    TSaveDoc managers;
    const bool pandoc = PandocInstalled();
    // The filter is written to the sandbox because pandoc takes it as a file. It is handed to
    // PandocAll at the end, for all documents together.
    const std::string filter = qrv::test::SandboxFile("flatten.lua");
    std::ofstream(filter) << qrv::test::DocxFlattenFilter;
    std::vector<std::string> written;
    std::map<std::string, std::string> readTexts;
    for (const auto& entry : std::filesystem::directory_iterator(qrv::test::CorpusPath("docx"))) {
        const std::string source = entry.path().string();
        const std::string name = entry.path().filename().string();
        // Names with an apostrophe are left out because the paths go to shell commands in single
        // quotes.
        if (entry.path().extension() != ".docx" || name.find('\'') != std::string::npos) continue;
        SCOPED_TRACE(name);
        TDoc read{true};
        qrv::test::TRecordedPrompts prompts;
        // A file that the reader does not open is no matter for this test, which is about writing;
        // it is passed over without a failure.
        if (!qrv::test::LoadFile(read, source, prompts)) continue;
        const std::string path = WriteDocxFile(read, name);
        ExpectSoundPackage(path);
        TDoc again{true};
        qrv::test::TRecordedPrompts againPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(again, path, againPrompts));
        // Only the main text is compared, paragraph by paragraph, with what the reader made of the
        // original, not with the original file itself. What the reader dropped at first is
        // therefore not missed here.
        const std::vector<std::string> before = Texts(read, stMain), after = Texts(again, stMain);
        EXPECT_EQ(after, before);
        std::string text;
        for (const std::string& par : before) text += par + "\n";
        readTexts[path] = text;
        // The files with known differences have been through the round trip and the package check
        // by now; they are left out only of the comparison with pandoc.
        if (qrv::test::DocxKnownDifferences.count(name) == 0) written.push_back(path);
    }
    // Stands after the loop so that the round trips run on every machine. Only the second half
    // needs pandoc.
    if (!pandoc) GTEST_SKIP() << "pandoc is not installed";
    const auto ours = qrv::test::PandocAll(written, "docx", filter);
    for (const std::string& path : written) {
        SCOPED_TRACE(path);
        // Optional hyphens (which the document's own text leaves out) stay
        // inside their words.
        std::string pandocText = ours.at(path);
        // The two bytes are the UTF-8 form of the optional hyphen, U+00AD. The search goes on at
        // the same place after an erase, not one further, since another hyphen may have moved up
        // to it.
        for (std::size_t at = pandocText.find("\xC2\xAD"); at != std::string::npos; at = pandocText.find("\xC2\xAD", at))
            pandocText.erase(at, 2);
        const std::vector<std::u16string> mine = qrv::test::Words(pandocText);
        const std::vector<std::u16string> read = qrv::test::Words(readTexts.at(path));
        // Finds the first word where the two differ. It is used only for the message: the check
        // below compares the complete lists but shows six words from this place on, so a long
        // document stays readable.
        std::size_t at = 0;
        while (at < mine.size() && at < read.size() && mine[at] == read[at]) ++at;
        // Gives up to six words from a position and stops at the end of the list. A position at
        // the very end gives an empty text, which happens when one list is the start of the other.
        const auto near = [](const std::vector<std::u16string>& words, std::size_t from) {
            std::string text;
            for (std::size_t k = from; k < std::min(words.size(), from + 6); ++k) text += qrv::FromWide(words[k], CP_UTF8) + " ";
            return text;
        };
        EXPECT_EQ(mine, read) << "pandoc reads \"" << near(mine, at) << "\" where the document had \"" << near(read, at)
                              << "\"";
    }
}

// Makes an empty shape in the document. Objects gets a plain pointer while Shapes becomes the
// owner, so the pointer that is returned is good for as long as the document keeps the shape. The
// order matters: after the move, owned is null.
TShape* AddShape(TSaveDoc& d) {
    auto owned = std::make_unique<TShape>(d.doc.get());
    TShape* shape = owned.get();
    d.doc->Objects.Add(shape);
    d.doc->Shapes.Add(std::move(owned));
    return shape;
}

// One case builds a small document and names one part of its package, with texts that have to be
// in that part and texts that must not be. The texts are compared literally, so the order of
// attributes and the nesting of elements are checked too.
struct TPartCase {
    const char* Name;
    // Builds the document; may give the range written (the main text
    // otherwise). The function makes a new picture shape.
    std::function<void(TSaveDoc&, std::optional<TDocRange>&, const std::function<TShape*()>&)> Build;
    const char* Part;
    std::vector<std::string> Present;
    std::vector<std::string> Absent;
};

const TPartCase kPartCases[] = {
    {"style ids are made last first",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // With only letters and digits kept, both names shrink to "Heading1". The style made last
         // gets that id, the earlier one has to take a counted id, "Style0".
         d.AddStyle("Heading 1");
         d.AddStyle("Heading-1");
         d.NewPar();
         d.End();
     },
     "word/styles.xml",
     {"w:styleId=\"Heading1\"><w:name w:val=\"Heading-1\"/>", "w:styleId=\"Style0\"><w:name w:val=\"Heading 1\"/>"},
     {}},
    {"a name without letters or digits gets a counted id",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // Nothing is left of this name, and an id may not be empty, so the counted form is used
         // from the start.
         d.AddStyle("*");
         d.NewPar();
         d.End();
     },
     "word/styles.xml", {"w:styleId=\"Style0\"><w:name w:val=\"*\"/>"}, {}},
    {"a bold style based on a bold style does not switch bold again",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // "Loud" has the number 1, after the default style, and "Louder" names it as its base.
         // The expected text closes the style right after basedOn, so any run property written for
         // "Louder" would fail the case. Bold is a toggle in this format, which is why stating it
         // again in a derived style is more than a waste.
         d.AddStyle("Loud")->CharFormat[csBold] = 1;
         TStyle* louder = d.AddStyle("Louder");
         louder->CharFormat[csBold] = 1;
         louder->BaseStyle = 1;
         d.NewPar();
         d.End();
     },
     "word/styles.xml", {"<w:name w:val=\"Louder\"/><w:basedOn w:val=\"Loud\"/></w:style>"}, {}},
    {"a hidden bookmark writes neither start nor end",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         TField* hidden = d.Field(fkBookmark);
         hidden->Instruction = u"_Hidden";
         hidden->Flags = ffHiddenBookmark;
         d.NewPar();
         d.Open(hidden).Text("text").Close(hidden).End();
     },
     "word/document.xml", {"<w:t>text</w:t>"}, {"bookmarkStart", "bookmarkEnd"}},
    {"pure white is a highlight, another grey a shading",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The format has a fixed set of named highlights. White is one of them, the grey C8C8C8
         // is not, so it has to be written as the fill of a shading.
         d.NewPar();
         d.Attr(csHighlight, 0xFFFFFF).Text("white").Attr(csHighlight, 0xC8C8C8).Text("grey").End();
     },
     "word/document.xml",
     {"<w:highlight w:val=\"white\"/>", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"C8C8C8\"/>"}, {}},
    {"a hyphen leader",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The tab stops go into the global tab manager and the paragraph keeps only the index.
         // The third argument, 2, is the leader that has to come out as "hyphen".
         TTabTable tabs;
         tabs.AddTab(MakeTabStop(1440, tkLeft, 2));
         d.NewPar()->Format[psTabTable] = TabManager->GetTableIndex(tabs);
         d.Text("a").Special(ccTab).Text("b").End();
     },
     "word/document.xml", {"<w:tab w:val=\"left\" w:leader=\"hyphen\" w:pos=\"1440\"/>"}, {}},
    {"a range that ends inside its section has no final section properties",
     [](TSaveDoc& d, std::optional<TDocRange>& range, auto&) {
         d.NewPar();
         d.Text("first").End();
         d.NewPar();
         d.Text("second").End();
         // The range runs from the start of paragraph 0 to before its character 3, so only "fir"
         // of "first" is written. Its end is not the end of the section, hence no sectPr at all.
         range.emplace();
         MakeDocPosition(0, 0, range->Start);
         MakeDocPosition(0, 3, range->End);
     },
     "word/document.xml", {"<w:t>fir</w:t>"}, {"sectPr"}},
    {"a custom footnote separator makes both note parts",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The value 2 stands here for a footnote separator that is no line. The part still needs
         // its separator entry, but with an empty paragraph instead of the separator element.
         d.doc->NoteSeparatorFlags = 2;
         d.NewPar();
         d.End();
     },
     "word/footnotes.xml",
     {"<w:footnote w:type=\"separator\" w:id=\"0\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
      "w:lineRule=\"auto\"/></w:pPr></w:p></w:footnote>"},
     {"<w:separator/>"}},
    {"the standard endnote separator beside a custom footnote one",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The same setting as in the case before, seen from the other part: the endnote part is
         // written too, and keeps the standard line and continuation line.
         d.doc->NoteSeparatorFlags = 2;
         d.NewPar();
         d.End();
     },
     "word/endnotes.xml", {"<w:r><w:separator/></w:r>", "<w:r><w:continuationSeparator/></w:r>"}, {}},
    {"a picture shown twice is stored twice",
     [](TSaveDoc& d, std::optional<TDocRange>&, const std::function<TShape*()>& picture) {
         // One shape object is placed twice through the same handle. The writer makes a picture
         // part for every place in the text, so two targets are expected for one source.
         TShape* shape = picture();
         d.NewPar();
         d.Char(tcShape, shape->Handle(), ccShape).Char(tcShape, shape->Handle(), ccShape).End();
     },
     "word/_rels/document.xml.rels", {"Target=\"media/image1.png\"", "Target=\"media/image2.png\""}, {}},
    {"a horizontal rule's width in points with a full stop",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The width is kept in twentieths of a point: 1010 / 20 = 50.5. The fraction is chosen so
         // that a decimal comma would show, as the style text needs a full stop in every locale.
         TShape* rule = AddShape(d);
         rule->Props->SetProp(spWidthHR, 1010);
         rule->Props->SetProp(spAlignHR, 1);
         d.NewPar();
         d.Char(tcShape, rule->Handle(), ccShape).End();
     },
     "word/document.xml", {"<v:rect style=\"width:50.5pt\"", "o:hralign=\"center\"", "stroked=\"f\""}, {}},
    {"an inline picture at half its size",
     [](TSaveDoc& d, std::optional<TDocRange>&, const std::function<TShape*()>& picture) {
         // A width of 2880 twips at 50 percent is 1440 twips, one inch, which is 914400 in the
         // units of the file. The scale has to be worked into the extent, and an inline picture
         // must not get an anchor element.
         TShape* shape = picture();
         shape->Props->Width = 2880;
         shape->Props->ScaleX = shape->Props->ScaleY = 50;
         d.NewPar();
         d.Char(tcShape, shape->Handle(), ccShape).End();
     },
     "word/document.xml", {"<wp:extent cx=\"914400\""}, {"wp:anchor"}},
    {"rows that start right of the table, a cell across three grid columns, a row aligned otherwise",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The edges of both rows together make the grid: 0, 1000, 4000 and 500, 2000, 3000, 4000
         // give columns of 500, 500, 1000, 1000 and 1000. The second cell of the wide row, from
         // 1000 to 4000, covers the last three. The narrow row starts at 500, so it skips one
         // column of 500. Both rows end at 4000, hence no gridAfter.
         TTableRow* wide = d.Row({1000, 4000});
         TTableRow* narrow = d.Row({2000, 3000, 4000});
         narrow->Record.Left = 500;
         narrow->Record.Cells[0].Right = 2000;
         // The table takes its alignment from elsewhere than this row, so the row has to state its
         // own as an exception, with jc set to center.
         narrow->Record.Alignment = 1;
         wide->Record.PreferredWidth = narrow->Record.PreferredWidth = 0;
         for (TTableRow* row : {wide, narrow}) {
             for (Integer c = 0; c < row->Record.CellCount; ++c) {
                 d.NewPar();
                 d.Text("x").EndCell();
             }
             d.NewPar();
             d.EndRow(row);
         }
         d.NewPar();
         d.End();
     },
     "word/document.xml",
     {"<w:gridCol w:w=\"500\"/><w:gridCol w:w=\"500\"/><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/>"
      "<w:gridCol w:w=\"1000\"/>",
      "<w:tcPr><w:gridSpan w:val=\"3\"/>", "<w:tblPrEx><w:jc w:val=\"center\"/><w:tblCellMar/></w:tblPrEx>",
      "<w:gridBefore w:val=\"1\"/><w:wBefore w:w=\"500\" w:type=\"dxa\"/>",
      "<w:trHeight w:val=\"0\" w:hRule=\"auto\"/>"},
     {"gridAfter"}},
    {"unused lists make no numbering part",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The list is in the document but no paragraph has its handle. The relationships must
         // then not name a numbering part, while the one for the styles is still there.
         auto list = std::make_unique<TAutoList>();
         d.doc->Objects.Add(list.get());
         d.doc->Lists.Add(std::move(list));
         d.NewPar();
         d.End();
     },
     "word/_rels/document.xml.rels", {"styles.xml"}, {"numbering"}},
    {"an index entry has no result",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The field is opened and closed with nothing between. It has to be written as begin,
         // instruction and end; the "separate" mark, which would start a result, must not appear.
         TField* entry = d.Field(fkField, ftXE);
         entry->Instruction = u"XE \"word\"";
         d.NewPar();
         d.Text("a").Open(entry).Close(entry).End();
     },
     "word/document.xml", {"<w:instrText xml:space=\"preserve\"> XE \"word\" </w:instrText></w:r>"}, {"separate"}},
    {"a footer holding only a page field not yet computed is kept",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         d.NewPar();
         d.Text("text").End();
         // The page field has no result yet, so the footer has no text at all. A writer that
         // looked only at the text would take the footer for empty and drop it, and with it the
         // page numbers.
         TField* page = d.Field(fkField, ftPAGE);
         page->Instruction = u"PAGE";
         TField* footer = d.Field(fkHeaderFooter);
         // The footer counts only because a section points to it. It is hooked to the last section
         // by hand, and its paragraph goes into the story of headers and footers, with the footer
         // field around the page field.
         d.doc->Sections.Get(d.doc->Sections.Count() - 1)->HeaderFooters[hfOddFooter] = footer;
         d.NewPar(stHeadersFooters);
         d.Open(footer).Open(page).Close(page).Close(footer).End();
     },
     "word/footer1.xml", {"PAGE"}, {}},
    {"a continuous break starts the next section",
     [](TSaveDoc& d, std::optional<TDocRange>&, auto&) {
         // The document has two sections and so two sets of section properties. The case asks only
         // that the continuous type is in the part and that nextPage is nowhere, not which of the
         // two sets carries it.
         d.NewPar();
         d.Text("one").EndSection()->Format.BreakKind = sbContinuous;
         d.NewPar();
         d.Text("two").End();
     },
     "word/document.xml", {"<w:type w:val=\"continuous\"/>"}, {"nextPage"}},
};

TEST_F(DocxWriter, PartsHoldWhatTheirCasesNeed) {
    for (const TPartCase& c : kPartCases) {
        SCOPED_TRACE(c.Name);
        TSaveDoc d;
        std::optional<TDocRange> range;
        Integer pictures = 0;
        // The counter gives each picture of a case a file name of its own, in case a document
        // takes more than one. The function passes the document in by reference, so the shape
        // belongs to the document of this case.
        c.Build(d, range, [&] { return Picture(d, "picture" + std::to_string(++pictures) + ".png"); });
        // All cases use the same file name, and a case without a range of its own passes null and
        // gets the main text.
        const std::string path = WriteDocxFile(*d.doc, "case.docx", range ? &*range : nullptr);
        const std::map<std::string, std::string> entries = Entries(path);
        // Stops the whole test when the part is missing, because at() on the next line would
        // throw. The texts are checked without stopping, so one run shows everything that is wrong
        // in a part, together with the part itself.
        ASSERT_TRUE(entries.count(c.Part)) << c.Part;
        const std::string& part = entries.at(c.Part);
        for (const std::string& text : c.Present) EXPECT_TRUE(Contains(part, text)) << text << "\n" << part;
        for (const std::string& text : c.Absent) EXPECT_FALSE(Contains(part, text)) << text << "\n" << part;
    }
}

// What a saved document keeps besides its text comes back when it is
// opened again: zoom, automatic hyphenation, a note separator that is no
// line, a collapsed heading and a language.
TEST_F(DocxWriter, SettingsSeparatorsCollapsedHeadingsAndLanguagesReadBack) {
    TSaveDoc d;
    d.doc->ZoomMode = zmPageWidth;
    d.doc->ZoomPercent = 140;
    // Only this bit is switched on, and only this bit is checked after reading, so other
    // hyphenation options may have any default.
    d.doc->HyphenationOptions |= 2;
    d.doc->NoteSeparatorFlags = 2;
    TPar* heading = d.NewPar();
    heading->Format[psOutlineLevel] = 0;
    heading->Format[psCollapsed] = 1;
    d.Attr(csLanguage, 0x0407).Text("Kopf").End();
    d.NewPar();
    d.Text("body").End();
    TDoc read{true};
    RoundTrip(d, read, "settings.docx");
    EXPECT_EQ(read.ZoomMode, zmPageWidth);
    EXPECT_EQ(read.ZoomPercent, 140);
    EXPECT_EQ(read.HyphenationOptions & 2, 2);
    EXPECT_EQ(read.NoteSeparatorFlags, 2);
    EXPECT_EQ(read.Par(0)->Format[psCollapsed], 1);
    // The body paragraph may come back with 0 or with a negative, unset value; both mean that it
    // is not collapsed.
    EXPECT_LE(read.Par(1)->Format[psCollapsed], 0);
    TCharFormat f{};
    read.GetCharFormatAtPos(0, 0, f);
    EXPECT_EQ(f[csLanguage], 0x0407);
}

// Without notes and with the standard separators there are no note
// parts; a copy carries no caret position.
TEST_F(DocxWriter, NotePartsAndTheCaretOnlyWhenTheyAreNeeded) {
    TSaveDoc d;
    for (const char* text : {"one", "two"}) {
        d.NewPar();
        d.Text(text).End();
    }
    // The options are global, so the old flags are put back before the first check. The bit set
    // here lets the caret position be saved. It stays on for both files, so its absence from the
    // copy can come only from soCopy.
    const Word savedFlags = Options.LoadSave.Flags;
    Options.LoadSave.Flags |= 0x0008;
    MakeDocPosition(1, 2, d.doc->Caret);
    const std::map<std::string, std::string> own = Entries(WriteDocxFile(*d.doc, "own.docx"));
    const std::map<std::string, std::string> copy = Entries(WriteDocxFile(*d.doc, "copy.docx", nullptr, soCopy));
    Options.LoadSave.Flags = savedFlags;
    EXPECT_FALSE(own.count("word/footnotes.xml"));
    EXPECT_FALSE(own.count("word/endnotes.xml"));
    // The caret was put at paragraph 1, character 2, and both numbers are stored as comments in
    // the application properties, in this order and with nothing between them.
    EXPECT_TRUE(Contains(own.at("docProps/app.xml"), "<!-- zqv:caretPosPar=1 --><!-- zqv:caretPosChar=2 -->"));
    EXPECT_FALSE(Contains(copy.at("docProps/app.xml"), "caretPos"));
}

// A note whose text holds its own reference (a damaged file) is written
// once.
TEST_F(DocxWriter, ANoteThatRefersToItselfIsWrittenOnce) {
    TSaveDoc d;
    TField* note = d.Field(fkNoteText);
    TField* reference = d.Field(fkNoteReference);
    // The two fields point at each other in the way a real note and its reference do. Below, the
    // same reference is opened once in the main text and once more inside the note, so a writer
    // that follows references without keeping track would go round for ever.
    reference->Note = note;
    note->Reference = reference;
    d.NewPar();
    d.Text("main").Open(reference).Special(ccAutoNoteMark).Close(reference).End();
    d.NewPar(stFootnotes);
    d.Open(note).Text("note").Open(reference).Special(ccAutoNoteMark).Close(reference).Close(note).End();
    const std::map<std::string, std::string> entries = Entries(WriteDocxFile(*d.doc, "loop.docx"));
    ASSERT_TRUE(entries.count("word/footnotes.xml"));
    const std::string& notes = entries.at("word/footnotes.xml");
    std::size_t count = 0;
    // Counts how often the text of the note occurs. Each search starts one character after the
    // last match, so the loop always moves forward and ends at npos.
    for (std::size_t at = notes.find("<w:t>note</w:t>"); at != std::string::npos; at = notes.find("<w:t>note</w:t>", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << notes;
}

TEST_F(DocxWriter, MetafilePicturesAreStoredAsTheirPngDrawing) {
    TSaveDoc d;
    TShape* shape = d.doc->CreateShapeFromFile(qrv::test::WriteSandboxFile("half.emf", qrv::test::RedHalfMetafile()),
                                               pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    d.NewPar();
    d.Text("see ").Char(tcShape, shape->Handle(), ccShape).Text(" here").End();
    TDoc read{true};
    const std::string path = RoundTrip(d, read, "metafile.docx");
    const std::map<std::string, std::string> entries = Entries(path);
    EXPECT_EQ(entries.count("word/media/image1.png"), 1u);
    EXPECT_NE(entries.at("[Content_Types].xml").find("Extension=\"png\""), std::string::npos);
    // Stops the test unless there is exactly one shape, since the lines below read the first one
    // without asking.
    ASSERT_EQ(read.Shapes.Count(), 1);
    EXPECT_EQ(read.Shapes[0]->Graphic->Kind, dgPng);
    std::unique_ptr<TBitmap> drawn = read.Shapes[0]->Graphic->GetBitmap();
    ASSERT_NE(drawn, nullptr);
    // Half of the picture should be red, with a tolerance from 0.45 to 0.55 for the pixels along
    // the edge. This shows that the metafile was drawn and not replaced by an empty picture of the
    // right kind.
    EXPECT_NEAR(qrv::test::RedShare(*drawn), 0.5, 0.05);
}

// What matters of a drawing shape, as one line: its type, fill and line,
// wrapping, place in the stack (among the floating shapes of its story),
// rectangle and reference frames, flips, and the story of its anchor.
std::string DrawingShapeSummary(const TDoc& doc, const TShape& shape) {
    // A shape without an anchor paragraph counts as story -1, so such shapes are compared only
    // with each other.
    const auto storyOf = [&](const TShape& s) { return s.AnchorPar != nullptr ? doc.GetStoryOfPar(s.AnchorPar->Index) : -1; };
    Integer below = 0;
    // The rank is used in place of the stored order, because formats number the stack differently.
    // Only floating shapes of the same story that lie lower are counted: shapes with z-index -4
    // and 7 get the ranks 0 and 1.
    for (Integer i = 0; i < doc.Shapes.Count(); ++i)
        if (storyOf(*doc.Shapes[i]) == storyOf(shape) && doc.Shapes[i]->Props->WrapType != wtInline &&
            doc.Shapes[i]->Props->ZOrder < shape.Props->ZOrder)
            ++below;
    const TShapeProps& p = *shape.Props;
    const RECT& r = p.PositionRect;
    std::ostringstream out;
    // Colours are printed in hex as they are stored, with red in the lowest byte, so pure red
    // reads "ff" and pure blue "ff0000". A line without a stored colour or width is shown as 0 and
    // 9525, so a file that leaves these out and one that writes them give the same summary.
    out << "type " << p.GetProp(spShapeType);
    if (p.GetProp(spFilled) != 0) out << " fill " << std::hex << p.GetProp(spFillColor) << std::dec;
    else out << " unfilled";
    if (p.GetProp(spLine) != 0)
        out << " line " << std::hex << (p.HasProp(spLineColor) ? p.GetProp(spLineColor) : 0) << std::dec << " "
            << (p.HasProp(spLineWidth) ? p.GetProp(spLineWidth) : 9525);
    else out << " no line";
    // Wrapping is printed as type and side, the rectangle in twips as left, top, right and bottom.
    // Of the two reference frames, 1 is the page and 2 the column or paragraph in the cases below.
    // An inline shape has no place, so its rectangle keeps the smallest integer in all four
    // fields.
    out << " wrap " << p.WrapType << "/" << p.WrapSide << " z " << below << " rect " << r.left << "," << r.top << ","
        << r.right << "," << r.bottom << " from " << p.GetProp(spPosRelH) << "/" << p.GetProp(spPosRelV);
    if (p.FlipH) out << " flipH";
    if (p.FlipV) out << " flipV";
    out << " story " << storyOf(shape);
    return out.str();
}

// In the order of their summaries: readers add the shapes of headers
// before or after those of the main text.
std::vector<std::string> DrawingShapeSummaries(TDoc& doc) {
    // Done for every paragraph before the first summary, because the summary of one shape also
    // looks at the anchors and the order of all the others.
    for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->NormalizeContent();
    std::vector<std::string> summaries;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i)
        if (doc.Shapes[i]->IsDrawingShape()) summaries.push_back(DrawingShapeSummary(doc, *doc.Shapes[i]));
    std::sort(summaries.begin(), summaries.end());
    return summaries;
}

const char* const DrawingNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

// With a picture, the package holds it as "media/p.png", related as "rIdP".
std::string DrawingDocx(const std::string& name, const std::string& body, const std::vector<Byte>* png = nullptr) {
    // The smallest content types that these documents need: a default for PNG files and an
    // override for the main part. The default stands there without a picture as well, which does
    // no harm.
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"png\" ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    std::map<std::string, std::string> parts = {
        {"[Content_Types].xml", types},
        {"word/document.xml", "<w:document " + std::string(DrawingNamespaces) + "><w:body>" + body + "</w:body></w:document>"}};
    // The relationship and the picture are added only together, so that neither is left without
    // the other. A body that embeds "rIdP" has to be built with a picture given.
    if (png != nullptr) {
        parts.insert({"word/_rels/document.xml.rels",
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rIdP\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/image\" Target=\"media/p.png\"/></Relationships>"});
        parts.insert({"word/media/p.png", std::string(png->begin(), png->end())});
    }
    return qrv::test::MakePackage(name, parts);
}

// A DrawingML shape in a drawing frame.
std::string WpsShape(const std::string& preset, const std::string& properties, const std::string& extra = "") {
    // The properties go inside spPr, behind the geometry, and extra goes between spPr and bodyPr.
    // That is the place where the schema expects a text box, so callers can pass a whole txbx
    // element as extra.
    return "<a:graphic><a:graphicData><wps:wsp><wps:cNvSpPr/><wps:spPr><a:prstGeom prst=\"" + preset + "\"/>" +
           properties + "</wps:spPr>" + extra + "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>";
}

// Drawing shapes read from RTF and DOCX, alone and in groups, are written
// by the DOCX, RTF and DOC writers and read back with the same type, fill,
// line, wrapping, place and flips (inline ones by the DOCX writer only);
// the text of text boxes in groups stays in the text, and a shape
// of a group without its place in the group is left out.
TEST_F(DocxWriter, DrawingShapesKeepTheirPlacesThroughEveryWordFormat) {
    TSaveDoc managers;
    struct TCase {
        const char* Name;
        std::string Path;
        // The expected summaries, sorted as text. Files give places in other units than twips: in
        // DrawingML 635 units are one twip, so an offset of 635000 is 1000 and an extent of 914400
        // is 1440, which makes a right edge of 2440. In VML a point is 20 twips, so 10pt is 200
        // and 72pt is 1440.
        std::vector<std::string> Shapes;
        // Has to be found in the first paragraph. The shapes stand between the letters in several
        // cases, so this also shows that nothing of a shape's own markup leaked into the text.
        std::string Text;
        bool Floating;  // an inline drawing shape has no RTF or DOC form
    };
    // Wraps a body in the least RTF that the reader needs, one font and the outer braces, and
    // returns the path of the file. The body brings its own paragraph controls.
    const auto rtf = [](const std::string& name, const std::string& body) {
        const std::string path = qrv::test::SandboxFile(name);
        std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + body + "}";
        return path;
    };
    // Places in a group are scaled from the group's own coordinates to its box. In the RTF group,
    // 2000 units cover 2880 twips from 1000 to 3880, so a child edge at 1000 lands on 1000 + 1000
    // * 2880 / 2000 = 2440. The VML group starts its coordinates at 1000, which is taken off
    // first: 2000 also lands on 2440. A line drawn from lower left to upper right comes back as a
    // vertical flip.
    const std::vector<TCase> cases = {
        {"floating rectangle", rtf("rect.rtf",
             "\\pard before{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1540\\shpbottom920\\shpwr3\\shpwrk0\\shpz1"
             "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn lineColor}{\\sv 16711680}}"
             "{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}}{\\shprslt shape}}after"
             "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom0\\shpwr3\\shpz0{\\sp{\\sn shapeType}{\\sv 20}}}}\\par"),
         {"type 1 fill ff line ff0000 9525 wrap 3/0 z 1 rect 100,200,1540,920 from 1/1 story 0",
          "type 20 fill ffffff line 0 9525 wrap 3/0 z 0 rect 0,0,1440,0 from 2/2 story 0"},
         "beforeafter", true},
        {"header rule and unfilled ellipse", rtf("header.rtf",
             "{\\header\\pard{\\shp{\\*\\shpinst\\shpleft0\\shptop300\\shpright9000\\shpbottom300\\shpwr3\\shpz2"
             "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn lineWidth}{\\sv 19050}}}}Head\\par}"
             "\\pard text{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright720\\shpbottom720\\shpwr2\\shpwrk1\\shpz3"
             "{\\sp{\\sn shapeType}{\\sv 3}}{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 1}}}}\\par"),
         {"type 20 fill ffffff line 0 19050 wrap 3/0 z 0 rect 0,300,9000,300 from 2/2 story 3",
          "type 3 unfilled line 0 9525 wrap 2/1 z 0 rect 0,0,720,720 from 2/2 story 0"},
         "text", true},
        {"group of shapes", rtf("group.rtf",
             "\\pard g{\\shpgrp{\\*\\shpinst\\shpleft1000\\shptop0\\shpright3880\\shpbottom1440\\shpwr3\\shpz5"
             "{\\sp{\\sn groupLeft}{\\sv 0}}{\\sp{\\sn groupTop}{\\sv 0}}{\\sp{\\sn groupRight}{\\sv 2000}}"
             "{\\sp{\\sn groupBottom}{\\sv 1000}}{\\sp{\\sn posrelh}{\\sv 1}}"
             "{\\shp{\\*\\shpinst{\\sp{\\sn relLeft}{\\sv 0}}{\\sp{\\sn relTop}{\\sv 0}}{\\sp{\\sn relRight}{\\sv 1000}}"
             "{\\sp{\\sn relBottom}{\\sv 500}}{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 65280}}}}"
             "{\\shp{\\*\\shpinst{\\sp{\\sn relLeft}{\\sv 1000}}{\\sp{\\sn relTop}{\\sv 500}}{\\sp{\\sn relRight}{\\sv 2000}}"
             "{\\sp{\\sn relBottom}{\\sv 1000}}{\\sp{\\sn shapeType}{\\sv 3}}{\\sp{\\sn fFilled}{\\sv 0}}}}}}\\par"),
         {"type 1 fill ff00 line 0 9525 wrap 3/0 z 0 rect 1000,0,2440,720 from 1/2 story 0",
          "type 3 unfilled line 0 9525 wrap 3/0 z 1 rect 2440,720,3880,1440 from 1/2 story 0"},
         "g", true},
        {"flipped lines", rtf("flipped.rtf",
             "\\pard a{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom720\\shpwr3\\shpz1"
             "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn fFlipH}{\\sv 1}}}}{\\shp{\\*\\shpinst\\shpleft0\\shptop0"
             "\\shpright720\\shpbottom720\\shpwr3\\shpz2{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn fFlipH}{\\sv 1}}"
             "{\\sp{\\sn fFlipV}{\\sv 1}}}}b\\par"),
         {"type 20 fill ffffff line 0 9525 wrap 3/0 z 0 rect 0,0,1440,720 from 2/2 flipH story 0",
          "type 20 fill ffffff line 0 9525 wrap 3/0 z 1 rect 0,0,720,720 from 2/2 flipH flipV story 0"},
         "ab", true},
        {"anchored DrawingML rectangle", DrawingDocx("anchor.docx",
             "<w:p><w:r><w:t>before</w:t></w:r><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
             "relativeHeight=\"5\" behindDoc=\"0\" layoutInCell=\"1\"><mc:AlternateContent><mc:Choice Requires=\"wp14\">"
             "<wp:positionH relativeFrom=\"page\"><wp14:pctPosHOffset>45500</wp14:pctPosHOffset></wp:positionH></mc:Choice>"
             "<mc:Fallback><wp:positionH relativeFrom=\"page\"><wp:posOffset>635000</wp:posOffset></wp:positionH>"
             "</mc:Fallback></mc:AlternateContent><wp:positionV relativeFrom=\"paragraph\">"
             "<wp:posOffset>127000</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/>"
             "<wp:wrapSquare wrapText=\"largest\"/>" +
                 WpsShape("rect", "<a:solidFill><a:srgbClr val=\"FF0000\"><a:lumMod val=\"50000\"/></a:srgbClr></a:solidFill>"
                                  "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></a:ln>") +
                 "</wp:anchor></w:drawing></w:r><w:r><w:t>after</w:t></w:r></w:p>"),
         {"type 1 fill 80 line ff0000 12700 wrap 2/3 z 0 rect 1000,200,2440,920 from 1/2 story 0"}, "beforeafter", true},
        {"inline line of alternate content", DrawingDocx("inline.docx",
             "<w:p><w:r><w:t>a</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:inline>"
             "<wp:extent cx=\"635000\" cy=\"0\"/>" + WpsShape("line", "<a:ln><a:noFill/></a:ln>") +
                 "</wp:inline></w:drawing></mc:Choice><mc:Fallback><w:pict><v:line/></w:pict></mc:Fallback>"
                 "</mc:AlternateContent></w:r><w:r><w:t>b</w:t></w:r></w:p>"),
         {"type 20 fill ffffff no line wrap 0/0 z 0 rect -2147483648,-2147483648,-2147483648,-2147483648 from 2/2 story 0"},
         "ab", false},
        {"VML shapes", DrawingDocx("vml.docx",
             "<w:p><w:r><w:t>v</w:t></w:r><w:r><w:pict><v:rect style=\"position:absolute;margin-left:10pt;margin-top:1in;"
             "width:72pt;height:36pt;z-index:-4;mso-position-horizontal-relative:page;mso-position-vertical-relative:text\" "
             "fillcolor=\"#00FF00\" strokecolor=\"red\" strokeweight=\"2pt\"><w10:wrap type=\"square\" side=\"left\"/>"
             "</v:rect></w:pict></w:r><w:r><w:pict><v:line style=\"position:absolute;z-index:7;"
             "mso-position-horizontal:center\" from=\"0,20pt\" to=\"144pt,20pt\" stroked=\"t\"/></w:pict></w:r>"
             "<w:r><w:pict><v:oval style=\"width:36pt;height:36pt\" filled=\"f\"/></w:pict></w:r></w:p>"),
         {"type 1 fill ff00 line ff 25400 wrap 2/1 z 0 rect 200,1440,1640,2160 from 1/2 story 0",
          "type 20 fill ffffff line 0 9525 wrap 3/0 z 1 rect 0,400,2880,400 from 2/2 story 0",
          "type 3 unfilled line 0 9525 wrap 0/0 z 0 rect -2147483648,-2147483648,-2147483648,-2147483648 from 2/2 story 0"},
         "v", false},
        {"VML group", DrawingDocx("vmlgroup.docx",
             "<w:p><w:r><w:t>g</w:t></w:r><w:r><w:pict><v:group style=\"position:absolute;margin-left:50pt;margin-top:10pt;"
             "width:144pt;height:72pt;z-index:3;mso-position-horizontal-relative:page;mso-position-vertical-relative:text\" "
             "coordorigin=\"1000,0\" coordsize=\"2000,1000\"><v:rect style=\"left:1000;top:0;width:1000;height:500\" "
             "fillcolor=\"#00FF00\"/><v:oval style=\"left:2000;top:500;width:1000;height:500\" filled=\"f\"/>"
             "<v:line from=\"1000,1000\" to=\"3000,0\"/><w10:wrap type=\"square\"/></v:group></w:pict></w:r></w:p>"),
         {"type 1 fill ff00 line 0 9525 wrap 2/0 z 0 rect 1000,200,2440,920 from 1/2 story 0",
          "type 20 fill ffffff line 0 9525 wrap 2/0 z 2 rect 1000,200,3880,1640 from 1/2 flipV story 0",
          "type 3 unfilled line 0 9525 wrap 2/0 z 1 rect 2440,920,3880,1640 from 1/2 story 0"},
         "g", true},
        {"flipped DrawingML and VML lines", DrawingDocx("flipped.docx",
             "<w:p><w:r><w:t>f</w:t></w:r><w:r><w:drawing><wp:anchor relativeHeight=\"1\"><wp:positionH relativeFrom=\"page\">"
             "<wp:posOffset>635000</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
             "<wp:posOffset>127000</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/>" +
                 WpsShape("line", "<a:xfrm flipV=\"1\"/>") +
                 "</wp:anchor></w:drawing></w:r><w:r><w:pict><v:line style=\"position:absolute;z-index:2\" from=\"0,36pt\" "
                 "to=\"72pt,0\"/></w:pict></w:r></w:p>"),
         {"type 20 fill ffffff line 0 9525 wrap 3/0 z 0 rect 1000,200,2440,920 from 1/2 flipV story 0",
          "type 20 fill ffffff line 0 9525 wrap 3/0 z 1 rect 0,0,1440,720 from 2/2 flipV story 0"},
         "f", true},
        {"DrawingML group of alternate content", DrawingDocx("group.docx",
             "<w:p><w:r><w:t>g</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\"><w:drawing>"
             "<wp:anchor relativeHeight=\"3\"><wp:positionH relativeFrom=\"page\"><wp:posOffset>635000</wp:posOffset>"
             "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
             "<wp:extent cx=\"1828800\" cy=\"914400\"/><wp:wrapNone/><a:graphic><a:graphicData><wpg:wgp><wpg:cNvGrpSpPr/>"
             "<wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/>"
             "<a:chExt cx=\"3657600\" cy=\"1828800\"/></a:xfrm></wpg:grpSpPr>"
             "<wps:wsp><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm>"
             "<a:prstGeom prst=\"rect\"/><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp>"
             "<wps:wsp><wps:spPr><a:xfrm><a:off x=\"1828800\" y=\"914400\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm>"
             "<a:prstGeom prst=\"ellipse\"/><a:noFill/></wps:spPr><wps:bodyPr/></wps:wsp>"
             "<wps:wsp><wps:spPr><a:prstGeom prst=\"rect\"/></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>boxed</w:t>"
             "</w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></wpg:wgp></a:graphicData></a:graphic>"
             "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:group/></w:pict></mc:Fallback></mc:AlternateContent>"
             "</w:r></w:p>"),
         {"type 1 fill ff00 line 0 9525 wrap 3/0 z 0 rect 1000,0,2440,720 from 1/2 story 0",
          "type 3 unfilled line 0 9525 wrap 3/0 z 1 rect 2440,720,3880,1440 from 1/2 story 0"},
         "gboxed", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc read{true};
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, c.Path, prompts));
        // The first check is on the reader alone. When it fails, failures of the writers below
        // follow from it and say nothing about the writers.
        EXPECT_EQ(DrawingShapeSummaries(read), c.Shapes);
        EXPECT_NE(qrv::test::ParTexts(read, false).front().find(c.Text), std::string::npos)
            << qrv::test::ParTexts(read, false).front();
        // Every writer starts from the document that was read from the case's file, never from
        // another writer's output, so the three results are independent.
        for (const Integer format : {fiDocx, fiRtf, fiDoc}) {
            SCOPED_TRACE(format == fiDocx ? "through DOCX" : format == fiRtf ? "through RTF" : "through DOC");
            if (format != fiDocx && !c.Floating) continue;
            std::string path;
            if (format == fiDocx) {
                path = WriteDocxFile(read, std::string(c.Name) + " again.docx");
            } else {
                // The word "again" keeps the output apart from the source file, which for some
                // cases is in the same format.
                path = qrv::test::SandboxFile(std::string(c.Name) + (format == fiRtf ? " again.rtf" : " again.doc"));
                const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, format);
                TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
            }
            TDoc again{true};
            qrv::test::TRecordedPrompts againPrompts;
            ASSERT_TRUE(qrv::test::LoadFile(again, path, againPrompts));
            // Compared with the fixed expectation and not with what the first reading gave, so an
            // error that reader and writer share cannot hide.
            EXPECT_EQ(DrawingShapeSummaries(again), c.Shapes);
        }
    }
}

// The paragraphs of each shape's text-box story, the shapes in order.
std::vector<std::vector<std::string>> BoxTexts(const TDoc& doc) {
    const std::vector<std::string> texts = qrv::test::ParTexts(doc, false);
    std::vector<std::vector<std::string>> boxes;
    // The spans name the first and the last paragraph of a box, both included, while a vector is
    // built from a half-open range; hence the + 1. A span from 2 to 3 gives two paragraphs.
    for (const auto& [first, last] : qrv::test::TextBoxSpans(doc))
        boxes.emplace_back(texts.begin() + first, texts.begin() + last + 1);
    return boxes;
}

// Floating text boxes and drawing shapes with text keep their box, type,
// place and inner margins and the text inside through the writers.
TEST_F(DocxWriter, TextBoxesKeepTheirBoxAndTextThroughTheWordFormats) {
    TSaveDoc managers;
    struct TCase {
        const char* Name;
        std::string Path;
        std::vector<std::string> Shapes;
        // The boxes stand in the order of the shapes, while the summaries above are sorted as
        // text. In the RTF case the text box comes first here, but its summary "type 202" comes
        // after "type 1".
        std::vector<std::vector<std::string>> Boxes;
        // The formats to write for this case, so that a case may leave out one that cannot hold
        // it.
        std::vector<Integer> Formats;
    };
    const auto rtf = [](const std::string& name, const std::string& body) {
        const std::string path = qrv::test::SandboxFile(name);
        std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + body + "}";
        return path;
    };
    // In the first case the box is 635000 units, 1000 twips, wide and high, so it ends at 2000 and
    // 1200. It has no wrap element and comes out as wrap 2. The RTF case ends with a group whose
    // child has no place of its own; no third shape may come of it.
    const std::vector<TCase> cases = {
        {"DrawingML text box", DrawingDocx("textbox.docx",
             "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing><wp:anchor><wp:positionH relativeFrom=\"page\">"
             "<wp:posOffset>635000</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
             "<wp:posOffset>127000</wp:posOffset></wp:positionV><wp:extent cx=\"635000\" cy=\"635000\"/>"
             "<a:graphic><a:graphicData><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:prstGeom prst=\"rect\"/>"
             "</wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r>"
             "</w:p></w:txbxContent></wps:txbx><wps:bodyPr lIns=\"0\"/></wps:wsp></a:graphicData></a:graphic>"
             "</wp:anchor></w:drawing></w:r></w:p>"),
         {"type 202 fill ffffff line 0 9525 wrap 2/0 z 0 rect 1000,200,2000,1200 from 1/2 story 0"},
         {{"inside", "two"}},
         {fiDocx, fiRtf, fiDoc}},
        {"RTF text box and rectangle with text", rtf("box.rtf",
             "\\pard {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright100\\shpbottom100{\\sp{\\sn shapeType}{\\sv 202}}"
             "{\\shptxt box text\\par}}}{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright100\\shpbottom100\\shpz1"
             "{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt in a rectangle\\par}}}"
             "{\\*\\shpgrp{\\*\\shpinst\\shpleft0\\shptop0\\shpright100\\shpbottom100"
             "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}}}}end\\par"),
         {"type 1 fill ffffff line 0 9525 wrap 2/0 z 1 rect 0,0,100,100 from 2/2 story 0",
          "type 202 fill ffffff line 0 9525 wrap 2/0 z 0 rect 0,0,100,100 from 2/2 story 0"},
         {{"box text"}, {"in a rectangle"}},
         {fiDocx, fiRtf, fiDoc}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc read{true};
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, c.Path, prompts));
        EXPECT_EQ(DrawingShapeSummaries(read), c.Shapes);
        EXPECT_EQ(BoxTexts(read), c.Boxes);
        for (const Integer format : c.Formats) {
            SCOPED_TRACE(format == fiDocx ? "through DOCX" : format == fiRtf ? "through RTF" : "through DOC");
            std::string path;
            if (format == fiDocx) {
                path = WriteDocxFile(read, std::string(c.Name) + " again.docx");
            } else {
                path = qrv::test::SandboxFile(std::string(c.Name) + (format == fiRtf ? " again.rtf" : " again.doc"));
                const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, format);
                TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
            }
            TDoc again{true};
            qrv::test::TRecordedPrompts againPrompts;
            ASSERT_TRUE(qrv::test::LoadFile(again, path, againPrompts));
            EXPECT_EQ(DrawingShapeSummaries(again), c.Shapes);
            EXPECT_EQ(BoxTexts(again), c.Boxes);
            // Has to hold before the first shape of each document is read below.
            ASSERT_EQ(again.Shapes.Count(), read.Shapes.Count());
            // Relies on the four inner margins having consecutive numbers from left to bottom.
            // Only the first shape is compared, and with the document as first read; the DrawingML
            // case sets its left margin to 0, so a writer that falls back to a default margin is
            // found out.
            for (Integer k = spTextLeft; k <= spTextBottom; ++k)
                EXPECT_EQ(again.Shapes[0]->Props->GetProp(k), read.Shapes[0]->Props->GetProp(k)) << k;
        }
    }
}

// A text box with no stored place keeps its box and its text through a DOC
// file: the text stays out of the main text.
TEST_F(DocxWriter, AnUnplacedTextBoxSavedAsDocKeepsItsBoxAndText) {
    TSaveDoc managers;
    // The anchor has a size but neither a horizontal nor a vertical position, which is what makes
    // the box unplaced.
    const std::string path = DrawingDocx("docbox.docx",
        "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing><wp:anchor><wp:extent cx=\"635000\" cy=\"635000\"/>" +
            WpsShape("rect", "", "<wps:txbx><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent>"
                                 "</wps:txbx>") +
            "</wp:anchor></w:drawing></w:r></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>");
    TDoc read{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(read, path, prompts));
    // Makes sure that the reader found the box at all; otherwise the checks on the DOC file would
    // be about nothing.
    ASSERT_EQ(BoxTexts(read).size(), 1u);
    const std::string doc = qrv::test::SandboxFile("docbox.doc");
    const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, fiDoc);
    TSafeFileStream::WriteFile(doc, bytes.data(), bytes.size());
    TDoc again{true};
    qrv::test::TRecordedPrompts againPrompts;
    ASSERT_TRUE(qrv::test::LoadFile(again, doc, againPrompts));
    std::vector<std::string> texts = qrv::test::ParTexts(again, false);
    // Keeps only the paragraphs of the main text. The number of its last paragraph is 1, so the
    // list is cut to two entries; the text of the box would show up here as a third if it had
    // slipped into the main text.
    texts.resize(std::size_t(again.GetStoryLastPar(stMain) + 1));
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "after"}));
    EXPECT_EQ(BoxTexts(again), (std::vector<std::vector<std::string>>{{"inside"}}));
}

// A floating picture in a text box's text keeps its picture through a DOC
// file, where a text box holds inline pictures only: it comes back inline,
// in the box's text at its anchor.
TEST_F(DocxWriter, APictureInATextBoxSurvivesADocFileInline) {
    TSaveDoc managers;
    // An anchored picture run that is put into the text of the box below, between "in" and "box".
    // Its "rIdP" is the relationship that DrawingDocx adds when it is given a picture.
    const std::string picture =
        "<w:r><w:drawing><wp:anchor><wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
        "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"254000\" cy=\"254000\"/><wp:wrapSquare wrapText=\"bothSides\"/><a:graphic><a:graphicData>"
        "<pic:pic><pic:blipFill><a:blip r:embed=\"rIdP\"/></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"254000\" cy=\"254000\"/></a:xfrm></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor>"
        "</w:drawing></w:r>";
    const std::string body =
        "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing><wp:anchor><wp:positionH relativeFrom=\"page\">"
        "<wp:posOffset>635000</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
        "<wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"1270000\" cy=\"1270000\"/>" +
        WpsShape("rect", "", "<wps:txbx><w:txbxContent><w:p><w:r><w:t>in</w:t></w:r>" + picture +
                                 "<w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></wps:txbx>") +
        "</wp:anchor></w:drawing></w:r></w:p>";
    const std::vector<Byte> png = qrv::test::PngBytes(4, 4, [](int, int) { return 0x336699u; });
    const std::string path = DrawingDocx("boxed picture.docx", body, &png);
    // The pictures of the text, inline or anchored, and whether each stands
    // in the box's text.
    const auto pictures = [](TDoc& doc) {
        std::vector<std::string> found;
        for (Integer i = 0; i < doc.ParCount(); ++i) {
            const TPar* par = doc.Par(i);
            const Byte* c = par->Content.Data();
            // Walks the raw stream of the paragraph. A byte other than 0 is one character; a 0
            // starts a tag of eight bytes. The loop ends when fewer than eight bytes are left,
            // since no whole tag can follow.
            for (Integer k = 0; k + 8 <= par->Content.Size();) {
                if (c[k] != 0) {
                    ++k;
                    continue;
                }
                // After the 0 byte come the code in two bytes and the value in four, the lowest
                // byte first in both; the eighth byte is not needed. The highest byte is widened
                // to unsigned before the shift, so a large value does not run into the sign bit.
                const Word code = Word(c[k + 1] | (c[k + 2] << 8));
                const Cardinal value = c[k + 3] | (c[k + 4] << 8) | (c[k + 5] << 16) | (Cardinal(c[k + 6]) << 24);
                // The step is taken before the tag is judged, so that the continue below cannot
                // leave the loop standing at the same tag.
                k += 8;
                // There are two ways to a shape. An inline one has its handle in the tcShape tag.
                // A floating one is reached through the anchor field that a tcOpenObject tag
                // opens, and the field holds the handle of the shape.
                const TShape* shape = nullptr;
                if (code == tcShape) shape = doc.Objects.FindAs<TShape>(value);
                else if (code == tcOpenObject)
                    if (const auto* field = doc.Objects.FindAs<TField>(value); field && field->Kind == fkShapeAnchor)
                        shape = doc.Objects.FindAs<TShape>(field->AnchoredShape);
                // The text box is itself a floating shape with an anchor, but it has no picture,
                // so it drops out here and only real pictures are listed.
                if (shape == nullptr || !shape->Graphic || shape->Graphic->Kind == dgNone) continue;
                found.push_back(std::string(code == tcShape ? "inline" : "floating") +
                                (qrv::test::InTextBoxStory(doc, i) ? " in the box" : " outside the box"));
            }
        }
        return found;
    };
    TDoc read{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(read, path, prompts));
    // Confirms that the picture starts out floating. Without this, the "inline" found after the
    // DOC file would not prove that it was changed on the way.
    ASSERT_EQ(pictures(read), std::vector<std::string>{"floating in the box"});
    const std::string again = qrv::test::SandboxFile("boxed picture.doc");
    const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, fiDoc);
    TSafeFileStream::WriteFile(again, bytes.data(), bytes.size());
    TDoc back{true};
    qrv::test::TRecordedPrompts backPrompts;
    ASSERT_TRUE(qrv::test::LoadFile(back, again, backPrompts));
    EXPECT_EQ(pictures(back), std::vector<std::string>{"inline in the box"});
    // The picture is a special character, which the text leaves out, so the words on either side
    // of it join into "inbox".
    EXPECT_EQ(BoxTexts(back), (std::vector<std::vector<std::string>>{{"inbox"}}));
}

// Horizontal rules are written by the DOCX, RTF and DOC writers and read
// back as rules of the same width, alignment, height and colour, drawn in
// their colour.
TEST_F(DocxWriter, HorizontalRulesKeepTheirLookThroughEveryWordFormat) {
    TSaveDoc managers;
    const std::string path = DrawingDocx(
        "rules.docx",
        "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:pict><v:rect style=\"width:100pt;height:3pt\" o:hralign=\"center\" "
        "o:hrpct=\"500\" o:hr=\"t\" fillcolor=\"#A0B0C0\" stroked=\"f\"/></w:pict></w:r></w:p>"
        "<w:p><w:r><w:pict><v:rect o:hr=\"t\" o:hralign=\"right\" fillcolor=\"red\"/></w:pict></w:r></w:p>");
    // Sums up each rule in one line with the properties that make its look. Other shapes are
    // passed over, so a rule that came back as a plain rectangle would be missing from the list.
    const auto rules = [](const TDoc& doc) {
        std::vector<std::string> found;
        for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
            const TShape& shape = *doc.Shapes[i];
            if (!shape.IsHorizontalRule()) continue;
            const TShapeProps& p = *shape.Props;
            std::ostringstream out;
            out << "pct " << p.GetProp(spPctHR) << " align " << p.GetProp(spAlignHR) << " height " << p.GetProp(spHeightHR)
                << " fill " << std::hex << p.GetProp(spFillColor) << std::dec << " type " << p.GetProp(spShapeType)
                << " filled " << p.GetProp(spFilled) << " line " << p.GetProp(spLine)
                << (shape.Graphic && shape.Graphic->Kind != dgNone ? " drawn" : " no picture");
            found.push_back(out.str());
        }
        return found;
    };
    TDoc read{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(read, path, prompts));
    // The height of 3pt is 60 twips, and #A0B0C0 is stored with red lowest, hence c0b0a0. The
    // second rule gives neither height nor width, so it shows what the reader fills in: 30 and
    // 1000. Alignment 1 is center and 2 is right, and "drawn" means that a picture was made for
    // the rule.
    const std::vector<std::string> expected{"pct 500 align 1 height 60 fill c0b0a0 type 1 filled 1 line 0 drawn",
                                            "pct 1000 align 2 height 30 fill ff type 1 filled 1 line 0 drawn"};
    ASSERT_EQ(rules(read), expected);
    for (const Integer format : {fiDocx, fiRtf, fiDoc}) {
        SCOPED_TRACE(format == fiDocx ? "through DOCX" : format == fiRtf ? "through RTF" : "through DOC");
        const std::string again = qrv::test::SandboxFile(format == fiDocx ? "rules again.docx" : format == fiRtf ? "rules again.rtf" : "rules again.doc");
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, format);
        TSafeFileStream::WriteFile(again, bytes.data(), bytes.size());
        TDoc back{true};
        qrv::test::TRecordedPrompts backPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(back, again, backPrompts));
        EXPECT_EQ(rules(back), expected);
    }
}

// Flipped pictures, floating and inline, keep their flips through the
// DOCX, RTF and DOC writers.
TEST_F(DocxWriter, FlippedPicturesStayFlipped) {
    TSaveDoc managers;
    // Builds the picture element with the given flip attribute in its transform. The two uses
    // below write the switch once as "1" and once as "true", and the reader has to take both.
    const auto picture = [](const char* flips) {
        return std::string("<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rIdP\"/></pic:blipFill>"
                           "<pic:spPr><a:xfrm ") +
               flips + "><a:off x=\"0\" y=\"0\"/><a:ext cx=\"762000\" cy=\"571500\"/></a:xfrm></pic:spPr></pic:pic>"
                       "</a:graphicData></a:graphic>";
    };
    const std::string body =
        "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:drawing><wp:anchor relativeHeight=\"1\"><wp:positionH relativeFrom=\"page\">"
        "<wp:posOffset>635000</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
        "</wp:posOffset></wp:positionV><wp:extent cx=\"762000\" cy=\"571500\"/><wp:wrapSquare wrapText=\"bothSides\"/>" +
        picture("flipH=\"1\"") +
        "</wp:anchor></w:drawing></w:r><w:r><w:drawing><wp:inline><wp:extent cx=\"762000\" cy=\"571500\"/>" +
        picture("flipV=\"true\"") + "</wp:inline></w:drawing></w:r></w:p>";
    // The left half is red and the right half green. The checks below look at the flip flags of
    // the shapes and not at the pixels.
    const std::vector<Byte> png = qrv::test::PngBytes(8, 6, [](int x, int) { return x < 4 ? 0xFF0000u : 0x00FF00u; });
    const std::string path = DrawingDocx("flipped.docx", body, &png);
    // Each picture as floating or inline with its flips.
    const auto flips = [](const TDoc& doc) {
        // A shape with an anchor field is floating, one without is inline. Shapes without a
        // picture are left out, and the list is sorted, so the order in which a reader adds the
        // shapes does not matter.
        std::vector<std::string> found;
        for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
            const TShape& shape = *doc.Shapes[i];
            if (!shape.Graphic || shape.Graphic->Kind == dgNone) continue;
            found.push_back(std::string(shape.AnchorField != nullptr ? "floating" : "inline") + (shape.Props->FlipH ? " flipH" : "") +
                            (shape.Props->FlipV ? " flipV" : ""));
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    TDoc read{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(read, path, prompts));
    const std::vector<std::string> both{"floating flipH", "inline flipV"};
    ASSERT_EQ(flips(read), both);
    for (const Integer format : {fiDocx, fiRtf, fiDoc}) {
        SCOPED_TRACE(format == fiDocx ? "through DOCX" : format == fiRtf ? "through RTF" : "through DOC");
        const std::string again = qrv::test::SandboxFile(format == fiDocx ? "flipped again.docx" : format == fiRtf ? "flipped again.rtf" : "flipped again.doc");
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, format);
        TSafeFileStream::WriteFile(again, bytes.data(), bytes.size());
        TDoc back{true};
        qrv::test::TRecordedPrompts backPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(back, again, backPrompts));
        EXPECT_EQ(flips(back), both);
    }
}

// A field whose result the file locked keeps the lock and its result
// through the DOCX, RTF and DOC writers; the field beside it stays
// unlocked.
TEST_F(DocxWriter, LockedFieldsStayLockedThroughEveryWordFormat) {
    TSaveDoc managers;
    // Both sources hold the same three fields, locked, free and locked. The free one stands
    // between the others, so a lock that spreads to the next field is seen, and so is one that is
    // kept only for the first.
    const std::string rtf = qrv::test::SandboxFile("locked.rtf");
    std::ofstream(rtf, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard {\\field\\fldlock{\\*\\fldinst TITLE}"
                                            "{\\fldrslt kept}} {\\field{\\*\\fldinst TITLE}{\\fldrslt free}} "
                                            "{\\field\\fldlock{\\*\\fldinst TITLE}{\\fldrslt also kept}}\\par}";
    // The three fields use both forms of the format: the first is built from fldChar marks and
    // carries the lock on its begin mark, the others are fldSimple elements. The lock is written
    // once as "1" and once as "true".
    const std::string docx = DrawingDocx(
        "locked.docx",
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\" w:fldLock=\"1\"/></w:r><w:r><w:instrText>TITLE</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>kept</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/>"
        "</w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:fldSimple w:instr=\"TITLE\"><w:r><w:t>free</w:t></w:r>"
        "</w:fldSimple><w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:fldSimple w:instr=\"TITLE\" w:fldLock=\"true\">"
        "<w:r><w:t>also kept</w:t></w:r></w:fldSimple></w:p>");
    const auto locks = [](const TDoc& doc) {
        // Takes the lock of each real field in the order the document stores them; bookmarks and
        // other kinds are passed over. The expected list counts on that order being the order in
        // the text.
        std::vector<bool> locked;
        for (Integer i = 0; i < doc.Fields.Count(); ++i)
            if (doc.Fields.Get(i)->Kind == fkField) locked.push_back((doc.Fields.Get(i)->Flags & ffLockedResult) != 0);
        return locked;
    };
    const std::vector<bool> expected{true, false, true};
    for (const std::string& path : {rtf, docx}) {
        SCOPED_TRACE(path);
        TDoc read{true};
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, path, prompts));
        EXPECT_EQ(locks(read), expected);
        // The results were typed into the files and are not what a TITLE field would work out, so
        // finding them unchanged shows that no field was computed anew on loading.
        EXPECT_NE(qrv::test::ParTexts(read, false).front().find("kept free also kept"), std::string::npos)
            << qrv::test::ParTexts(read, false).front();
        for (const Integer format : {fiDocx, fiRtf, fiDoc}) {
            SCOPED_TRACE(format == fiDocx ? "through DOCX" : format == fiRtf ? "through RTF" : "through DOC");
            // Both sources write to the same three names. Each file is read back before the next
            // one of its name is written, so they do not disturb each other.
            const std::string written = qrv::test::SandboxFile(format == fiDocx ? "again.docx" : format == fiRtf ? "again.rtf" : "again.doc");
            const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(read, format);
            TSafeFileStream::WriteFile(written, bytes.data(), bytes.size());
            TDoc again{true};
            qrv::test::TRecordedPrompts againPrompts;
            ASSERT_TRUE(qrv::test::LoadFile(again, written, againPrompts));
            EXPECT_EQ(locks(again), expected);
            EXPECT_NE(qrv::test::ParTexts(again, false).front().find("kept free also kept"), std::string::npos)
                << qrv::test::ParTexts(again, false).front();
        }
    }
}

}  // namespace

