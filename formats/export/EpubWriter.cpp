// The eBook writer: chapters through the HTML writer, the package, the
// navigation map and the container, zipped with the "mimetype" entry first.

#include "formats/export/EpubWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/structure/Field.h"
#include "formats/export/DocSavingOptions.h"
#include "formats/export/TempFolder.h"
#include "formats/export/WebPageExport.h"
#include "formats/export/XML.h"
#include "formats/export/Zip.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/text/CharSets.h"

namespace {

struct TEpubLanguage {
    // Compared with the low ten bits of a language identifier, so regional variants share one
    // entry.
    Integer Id;
    const char* Code;
};

// Searched in this order; the first match wins.
constexpr TEpubLanguage EpubLanguages[] = {
    {54, "af"}, {1, "ar"},  {77, "as"}, {44, "az"},  {35, "be"}, {2, "bg"},  {69, "bn"}, {3, "ca"},  {5, "cs"},
    {6, "da"},  {7, "de"},  {8, "el"},  {9, "en"},   {10, "es"}, {37, "et"}, {45, "eu"}, {41, "fa"}, {11, "fi"},
    {56, "fo"}, {12, "fr"}, {86, "gl"}, {71, "gu"},  {13, "he"}, {57, "hi"}, {26, "hr"}, {14, "hu"}, {43, "hy"},
    {33, "id"}, {15, "is"}, {16, "it"}, {17, "ja"},  {55, "ka"}, {63, "kk"}, {75, "kn"}, {18, "ko"}, {96, "ks"},
    {64, "ky"}, {118, "la"}, {39, "lt"}, {38, "lv"}, {47, "mk"}, {76, "ml"}, {80, "mn"}, {78, "mr"}, {62, "ms"},
    {97, "ne"}, {19, "nl"}, {20, "no"}, {72, "or"},  {21, "pl"}, {22, "pt"}, {24, "ro"}, {25, "ru"}, {79, "sa"},
    {89, "sd"}, {26, "sh"}, {27, "sk"}, {36, "sl"},  {28, "sq"}, {29, "sv"}, {65, "sw"}, {73, "ta"}, {74, "te"},
    {30, "th"}, {31, "tr"}, {68, "tt"}, {34, "uk"},  {32, "ur"}, {67, "uz"}, {42, "vi"}, {4, "zh"},
};

// One chapter file: its first and last paragraph and its name.
struct TEpubChapter {
    Integer First = 0;
    // Inclusive. It is the last paragraph of the book until the next chapter starts and sets it to
    // the paragraph before.
    Integer Last = 0;
    AnsiString File;
};

// One entry of the navigation map: a heading, its depth below the top
// headings and where it is.
struct TEpubNavEntry {
    // A top heading has depth 1, which leaves 0 for the first call of AddNavPoints.
    Integer Depth = 0;
    WideString Title;
    // The chapter's file name, followed by "#ncx" and the paragraph number unless the heading
    // opens the chapter.
    AnsiString Source;
};

// ZipMimeType is process-wide: set for one archive only.
class TEpubMimeType {
public:
    TEpubMimeType() { ZipMimeType = "application/epub+zip"; }
    // Clears the type on an exception too. It does not bring back an earlier value, so two of
    // these must not overlap.
    ~TEpubMimeType() { ZipMimeType.clear(); }
    TEpubMimeType(const TEpubMimeType&) = delete;
    TEpubMimeType& operator=(const TEpubMimeType&) = delete;
};

AnsiString EpubNumber(Integer value) { return std::to_string(value); }

AnsiString MediaTypeOf(const AnsiString& name) {
    // Without a dot, find_last_of gives npos, and adding 1 wraps to 0, so the whole name is taken
    // as the extension.
    AnsiString ext = name.substr(name.find_last_of('.') + 1);
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "svg") return "image/svg+xml";
    return "image/png";
}

// The heading level of a paragraph outside tables, or -1 for body text.
Integer HeadingLevel(TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    const Integer level = p->Format[psOutlineLevel];
    // Levels 0 to 8 count as headings, so the caller can use 9 for "no heading found".
    return p->Format[psTableLevel] == 0 && level >= 0 && level < 9 ? level : -1;
}

// Navigation points of the entries from index on that are deeper than
// depth, each with the deeper entries after it as children.
void AddNavPoints(TXML& parent, const std::vector<TEpubNavEntry>& entries, std::size_t& index, Integer depth,
                  Integer& order, Integer& deepest, Integer level) {
    // The index is shared by all the recursive calls, so each entry is used once and in document
    // order. Entries of depths 1, 3, 2 give one point with two children: the 3 opens a child, its
    // own call stops at the 2, and the loop of the first point takes the 2 as a sibling.
    while (index < entries.size() && entries[index].Depth > depth) {
        const TEpubNavEntry& entry = entries[index];
        ++order;
        TXML* point = parent.AddChild("navPoint");
        point->AddAttribute("id", "navpoint-" + EpubNumber(order));
        point->AddAttribute("playOrder", EpubNumber(order));
        point->AddChild("navLabel")->AddChild("text")->Text = entry.Title;
        point->AddChild("content")->AddAttribute("src", entry.Source);
        // Counts the nesting really written, not the heading depth: in the example of depths 1, 3,
        // 2 the result is 2.
        deepest = std::max(deepest, level);
        ++index;
        AddNavPoints(*point, entries, index, entry.Depth, order, deepest, level + 1);
    }
}

void SaveTree(TXML& root, const AnsiString& file, const AnsiString& header) {
    root.FileName = file;
    // XmlLineBreaks is shared by all trees, so the former value is put back both after a normal
    // save and before an exception is passed on.
    const bool breaks = XmlLineBreaks;
    XmlLineBreaks = true;
    try {
        root.SaveToFile(header);
    } catch (...) {
        XmlLineBreaks = breaks;
        throw;
    }
    XmlLineBreaks = breaks;
}

void WriteTextFile(const AnsiString& path, const AnsiString& text) {
    if (!SaveStringToFile(path, text)) throw EFCreateError(path);
}

}  // namespace

// Turns an author's name into its sorting form, surname first: "Ann B. Lee" becomes "Lee, Ann B.".
// Blanks and commas both separate words. A single word is returned unchanged, and a name without
// words gives an empty string.
WideString AuthorFileAs(const WideString& author) {
    std::vector<WideString> words(1);
    for (const WideChar c : author) {
        if (c == u' ' || c == u',') {
            // A new word is started only after a filled one, so runs of separators add no empty
            // words; at most one is left at the end and is dropped below.
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    if (words.back().empty()) words.pop_back();
    if (words.size() < 2) return words.empty() ? WideString() : words.front();
    const auto upper = [](const WideString& word) {
        WideString out = word;
        for (WideChar& c : out)
            if (c >= u'a' && c <= u'z') c = WideChar(c - 32);
        return out;
    };
    // "La" and "Le" belong to the surname after them.
    if (words.size() > 2) {
        // Looked at only with three words or more, so that a given name remains after joining:
        // "Ann Le Roy" becomes the two words "Ann" and "Le Roy".
        const WideString particle = upper(words[words.size() - 2]);
        if (particle == u"LA" || particle == u"LE") {
            words[words.size() - 2] += u" " + words.back();
            words.pop_back();
        }
    }
    std::size_t surname = words.size() - 1;
    const WideString last = upper(words.back());
    // A suffix is not the surname: "Ann B. Lee Jr." has its surname at index 2 and gives "Lee, Ann
    // B. Jr.".
    if (last == u"JR" || last == u"JR." || last == u"II" || last == u"III") --surname;
    // With only a surname and a suffix the surname is word 0, so word 1 follows the comma and the
    // loop starts at 2; otherwise word 0 would be written twice.
    WideString out = words[surname] + u", " + words[surname == 0 ? 1 : 0];
    for (std::size_t i = surname == 0 ? 2 : 1; i < words.size(); ++i)
        if (i != surname) out += u" " + words[i];
    return out;
}

AnsiString EpubLanguageCode(Integer language) {
    // The low ten bits hold the primary language and the rest the region: 0x0409 and 0x0809 both
    // give 9, "en". Languages outside the table also give "en".
    const Integer primary = language & 0x3FF;
    for (const TEpubLanguage& entry : EpubLanguages)
        if (entry.Id == primary) return entry.Code;
    return "en";
}

// Builds the book as a folder tree in a temporary folder and zips it at the end. Headings decide
// the chapters and the navigation entries first, because the HTML writer needs the link targets
// and bookmark files before it writes a chapter. The package and the navigation map come after the
// chapters, when the picture files exist. Returns 0 on success and 2 on failure.
Integer SaveDocumentAsEpubTo(TDoc& doc, const AnsiString& epubFile) {
    try {
        TTempFolder temp;
        const AnsiString root = temp.Path() + "/";
        const AnsiString ops = root + "Ops/";
        if (!ForceDirectories(root + "Ops") || !ForceDirectories(root + "META-INF")) throw EFCreateError(ops);

        TDocRange main;
        doc.GetMainTextRange(main);
        const Integer first = main.Start.Par;
        // The end is limited to the last paragraph, since the loops below fetch every paragraph up
        // to it.
        const Integer last = std::min(main.End.Par, doc.ParCount() - 1);

        // Chapters start at the first paragraph and at every top heading.
        Integer top = 9;
        // A pass of its own, because the highest heading level must be known before any chapter is
        // cut. With levels 1 and 2 in use, top is 1 and only level 1 headings start chapters;
        // without headings it stays 9 and the book is one chapter.
        for (Integer p = first; p <= last; ++p) {
            const Integer level = HeadingLevel(doc, p);
            if (level >= 0) top = std::min(top, level);
        }
        std::vector<TEpubChapter> chapters;
        std::vector<TEpubNavEntry> nav;
        TWebPageExport page;
        page.Xhtml = true;
        page.Ebook = true;
        for (Integer p = first; p <= last; ++p) {
            const Integer level = HeadingLevel(doc, p);
            // The test for the first paragraph comes first, so chapters.back() is not reached
            // while the list is empty. Text before the first top heading thus gets a chapter of
            // its own.
            if (p == first || (level == top && p > chapters.back().First)) {
                if (!chapters.empty()) chapters.back().Last = p - 1;
                // Sixteen bytes hold the longest result: ten digits, ".html" and the terminating
                // zero.
                char name[16];
                std::snprintf(name, sizeof name, "%03d.html", static_cast<int>(chapters.size() + 1));
                chapters.push_back({p, last, name});
            }
            if (level < 0) continue;
            WideString title = doc.GetParDisplayText(p);
            while (!title.empty() && title.back() <= u' ') title.pop_back();
            // A heading with a blank title can still have started a chapter above; it only gets no
            // navigation entry.
            if (title.empty()) continue;
            AnsiString source = chapters.back().File;
            // A heading that opens its file is reached by the file name alone. Others need an
            // anchor, so their paragraph is registered with the page before any chapter is
            // written.
            if (p != chapters.back().First) {
                source += "#ncx" + EpubNumber(p);
                page.NavTargets.insert(p);
            }
            nav.push_back({level - top + 1, title, source});
        }
        doc.UpdateFieldIndex();
        for (Integer i = 0; i < doc.Fields.Count(); ++i) {
            const TField* field = doc.Fields.Get(i);
            if (!field->IsVisibleBookmark()) continue;
            const Integer par = field->Range.Start.Par;
            // Chapters follow one another without gaps, so a bookmark in the main text finds
            // exactly one; a bookmark elsewhere gets no file. If a name occurs twice, the later
            // one replaces the earlier.
            for (const TEpubChapter& chapter : chapters)
                if (par >= chapter.First && par <= chapter.Last) page.BookmarkFiles[WideToUtf8(field->Instruction)] = chapter.File;
        }

        // Every chapter through the HTML writer, its pictures in one folder.
        page.Prepare(doc, ops + "images.html", true);
        for (const TEpubChapter& chapter : chapters) {
            page.CurrentFile = chapter.File;
            const TWebPageExportScope active(page);
            TMemory bytes;
            TDocSavingOptions saving;
            saving.Target = svMemory;
            saving.Memory = &bytes;
            saving.Format = fiText;
            saving.Options = Byte(soCopy | soHtml);
            MakeDocRange(chapter.First, 0, chapter.Last, doc.GetParLength(chapter.Last), saving.Range);
            // The last chapter stops where the main text range does, not at the length of its last
            // paragraph.
            if (chapter.Last == last) saving.Range.End = main.End;
            // This failure returns without a message from here, unlike the exceptions caught
            // below.
            if (doc.WriteDocument(saving) != 0) return 2;
            bytes.SaveToFile(ops + chapter.File);
        }
        WriteTextFile(ops + "style.css", "a{text-decoration:inherit;color:inherit}\r\nimg{max-width:100%}\r\n");

        const AnsiString language = EpubLanguageCode(doc.GetLanguageAt(first, 0));
        // Readers show the title: it may not be blank.
        const auto trimmed = [](WideString text) {
            while (!text.empty() && text.back() <= u' ') text.pop_back();
            std::size_t start = 0;
            while (start < text.size() && text[start] <= u' ') ++start;
            return text.substr(start);
        };
        WideString title = trimmed(doc.Props.Title);
        if (title.empty()) title = trimmed(Utf8ToWide(doc.GetTitleFromText(AnsiString(), true)));
        if (title.empty()) title = u"Untitled";
        const WideString author = doc.Props.Author.empty() ? WideString(u"Anonymous") : doc.Props.Author;
        // Written both as the package's identifier and as "dtb:uid" in the navigation map, which
        // must agree. A new one is made at each save.
        const AnsiString identifier = "ZQV-" + NewGuidText();

        // Declared before both trees and therefore destroyed after them.
        const TXmlPools pools;
        TXML package("package");
        package.AddAttribute("xmlns", "http://www.idpf.org/2007/opf");
        package.AddAttribute("version", "2.0");
        package.AddAttribute("unique-identifier", "BookId");
        TXML* metadata = package.AddChild("metadata");
        metadata->AddAttribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
        metadata->AddAttribute("xmlns:opf", "http://www.idpf.org/2007/opf");
        metadata->AddChild("dc:title")->Text = title;
        TXML* creator = metadata->AddChild("dc:creator");
        creator->AddAttributeW("opf:file-as", AuthorFileAs(author));
        creator->AddAttribute("opf:role", "aut");
        creator->Text = author;
        if (!doc.Props.Subject.empty()) metadata->AddChild("dc:subject")->Text = doc.Props.Subject;
        if (!doc.Props.Comments.empty()) metadata->AddChild("dc:description")->Text = doc.Props.Comments;
        TXML* id = metadata->AddChild("dc:identifier");
        id->AddAttribute("id", "BookId");
        id->Text = Utf8ToWide(identifier);
        metadata->AddChild("dc:language")->Text = Utf8ToWide(language);

        TXML* manifest = package.AddChild("manifest");
        // The item identifiers are referred to by the spine: "ncx" by its toc attribute, and each
        // chapter's by an itemref.
        const auto item = [&](const AnsiString& itemId, const AnsiString& href, const AnsiString& type) {
            TXML* node = manifest->AddChild("item");
            node->AddAttribute("id", itemId);
            node->AddAttribute("href", href);
            node->AddAttribute("media-type", type);
        };
        item("ncx", "toc.ncx", "application/x-dtbncx+xml");
        item("style", "style.css", "text/css");
        // Dropping the five characters of ".html" turns "001.html" into "id001"; the prefix is
        // needed because an XML identifier may not start with a digit. The spine builds the same
        // text.
        for (const TEpubChapter& chapter : chapters)
            item("id" + chapter.File.substr(0, chapter.File.size() - 5), chapter.File, "application/xhtml+xml");
        // Counts only names whose file exists, so the numbers have no gaps and the manifest lists
        // no missing picture.
        Integer pictures = 0;
        for (const AnsiString& name : page.Names())
            if (FileExists(ops + name)) item("img" + EpubNumber(++pictures), name, MediaTypeOf(name));
        TXML* spine = package.AddChild("spine");
        spine->AddAttribute("toc", "ncx");
        // The order of these entries is the reading order of the book.
        for (const TEpubChapter& chapter : chapters)
            spine->AddChild("itemref")->AddAttribute("idref", "id" + chapter.File.substr(0, chapter.File.size() - 5));
        SaveTree(package, ops + "content.opf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

        TXML ncx("ncx");
        ncx.AddAttribute("xmlns", "http://www.daisy.org/z3986/2005/ncx/");
        ncx.AddAttribute("xml:lang", language);
        ncx.AddAttribute("version", "2005-1");
        TXML* head = ncx.AddChild("head");
        const auto meta = [&](const AnsiString& name, const AnsiString& content) {
            TXML* node = head->AddChild("meta");
            node->AddAttribute("name", name);
            node->AddAttribute("content", content);
        };
        meta("dtb:uid", identifier);
        ncx.AddChild("docTitle")->AddChild("text")->Text = title;
        TXML* map = ncx.AddChild("navMap");
        // A navigation map needs one point: a book without headings points
        // at its first chapter.
        if (nav.empty()) nav.push_back({1, title, chapters.front().File});
        std::size_t index = 0;
        Integer order = 0, deepest = 1;
        AddNavPoints(*map, nav, index, 0, order, deepest, 1);
        // The attributes of a node go into the pools together: the depth,
        // known only now, is a node of its own put in its place.
        auto depth = std::make_unique<TXML>("meta");
        depth->AddAttribute("name", "dtb:depth");
        depth->AddAttribute("content", EpubNumber(deepest));
        head->AppendChild(std::move(depth));
        meta("dtb:totalPageCount", "0");
        meta("dtb:maxPageNumber", "0");
        SaveTree(ncx, ops + "toc.ncx",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
                 "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n");

        // The path is relative to the root of the archive and must match where the package was
        // saved above.
        WriteTextFile(root + "META-INF/container.xml",
                      "<?xml version=\"1.0\"?><container version=\"1.0\" "
                      "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                      "full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
        // Must live until ZipFolder has returned; the result is computed before the destructor
        // clears the type.
        const TEpubMimeType mimeType;
        return ZipFolder(root, epubFile) ? 0 : 2;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowErrorMessage(e.what());
    } catch (const std::bad_alloc&) {
        ShowErrorMessage("Not enough memory to write the eBook \"" + epubFile + "\".");
    }
    // Reached after a caught exception. EAbort is caught first and shows nothing, while the other
    // handlers have shown their message.
    return 2;
}
