// The eBook writer: chapters through the HTML writer, the package, the
// navigation map and the container, zipped with the "mimetype" entry first.

#include "formats/export/web/EpubWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <map>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/styles/FormatUtils.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/undo/Operation.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/web/EpubStyleSheet.h"
#include "formats/export/web/HTML.h"
#include "formats/export/PictureExport.h"
#include "formats/export/web/SymbolGlyphs.h"
#include "formats/export/TempFolder.h"
#include "formats/export/web/WebPageExport.h"
#include "formats/export/XML.h"
#include "formats/export/Zip.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "platform/text/CharSets.h"

namespace {

struct TEpubLanguage {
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

// A piece of the book that starts at a heading, a hard break or where the
// size limit cut: its first and last paragraph, its file (the host's file
// and "#ncx" with the first paragraph for a piece merged into the one
// before it), its title, its heading level below the top headings (-1 for
// body text), whether a hard break starts it, its size in characters (with
// the pieces merged into it) and the piece it was merged into (-1: a file
// of its own). A cover chapter is the cover picture's paragraph alone,
// written as the cover page.
struct TEpubChapter {
    Integer First = 0;
    Integer Last = 0;
    AnsiString File;
    WideString Title;
    Integer Level = -1;
    bool Hard = false;
    bool Notes = false;
    bool Cover = false;
    Int64 Size = 0;
    Integer Host = -1;
};

struct TEpubTitlePage {
    Integer Language;
    const char* Name;
};

// The title of an untitled first chapter, by primary language.
constexpr TEpubTitlePage EpubTitlePageNames[] = {
    {7, "Titelblatt"}, {10, "T\xC3\xADtulo p\xC3\xA1gina"}, {12, "Page titre"}, {16, "Titolo pagina"},
    {19, "Titelblad"}, {20, "Tittelblad"}, {22, "P\xC3\xA1gina de t\xC3\xADtulo"}, {29, "Titel siden"},
};

// One entry of the navigation map: a heading, its depth below the top
// headings and where it is.
struct TEpubNavEntry {
    Integer Depth = 0;
    WideString Title;
    AnsiString Source;
};

// ZipMimeType is process-wide: set for one archive only.
class TEpubMimeType {
public:
    TEpubMimeType() { ZipMimeType = "application/epub+zip"; }
    ~TEpubMimeType() { ZipMimeType.clear(); }
    TEpubMimeType(const TEpubMimeType&) = delete;
    TEpubMimeType& operator=(const TEpubMimeType&) = delete;
};

AnsiString EpubNumber(Integer value) { return std::to_string(value); }

AnsiString MediaTypeOf(const AnsiString& name) {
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
    return p->Format[psTableLevel] == 0 && level >= 0 && level < 9 ? level : -1;
}

// Navigation points of the entries from index on that are deeper than
// depth, each with the deeper entries after it as children.
void AddNavPoints(TXML& parent, const std::vector<TEpubNavEntry>& entries, std::size_t& index, Integer depth,
                  Integer& order, Integer& deepest, Integer level) {
    while (index < entries.size() && entries[index].Depth > depth) {
        const TEpubNavEntry& entry = entries[index];
        ++order;
        TXML* point = parent.AddChild("navPoint");
        point->AddAttribute("id", "navpoint-" + EpubNumber(order));
        point->AddAttribute("playOrder", EpubNumber(order));
        point->AddChild("navLabel")->AddChild("text")->Text = entry.Title;
        point->AddChild("content")->AddAttribute("src", entry.Source);
        deepest = std::max(deepest, level);
        ++index;
        AddNavPoints(*point, entries, index, entry.Depth, order, deepest, level + 1);
    }
}

void SaveTree(TXML& root, const AnsiString& file, const AnsiString& header) {
    root.FileName = file;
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

WideString AuthorFileAs(const WideString& author) {
    std::vector<WideString> words(1);
    for (const WideChar c : author) {
        if (c == u' ' || c == u',') {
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
        const WideString particle = upper(words[words.size() - 2]);
        if (particle == u"LA" || particle == u"LE") {
            words[words.size() - 2] += u" " + words.back();
            words.pop_back();
        }
    }
    std::size_t surname = words.size() - 1;
    const WideString last = upper(words.back());
    if (last == u"JR" || last == u"JR." || last == u"II" || last == u"III") --surname;
    WideString out = words[surname] + u", " + words[surname == 0 ? 1 : 0];
    for (std::size_t i = surname == 0 ? 2 : 1; i < words.size(); ++i)
        if (i != surname) out += u" " + words[i];
    return out;
}

AnsiString EpubLanguageCode(Integer language) {
    const Integer primary = language & 0x3FF;
    for (const TEpubLanguage& entry : EpubLanguages)
        if (entry.Id == primary) return entry.Code;
    return "en";
}

TEbookOptions TEbookOptions::FromDocument(const TDoc& doc) {
    TEbookOptions options;
    options.Fields[efTitle] = doc.Props.Title;
    options.Fields[efAuthor] = doc.Props.Author;
    options.Fields[efSubject] = doc.Props.Subject;
    options.Fields[efDescription] = doc.Props.Comments;
    return options;
}

bool IsEbookCoverCandidate(const TShape& shape) {
    if (!shape.Props || !shape.Graphic || shape.Graphic->Kind == dgNone || shape.IsHorizontalRule()) return false;
    Integer scaleX = 100, scaleY = 100;
    shape.GetScalePercent(scaleX, scaleY);
    const auto pixels = [](Integer twips, Integer scale) {
        return MulDiv(MulDiv(twips, scale, 100), 96, 1440);
    };
    return pixels(shape.Props->Width, scaleX) > 199 && pixels(shape.Props->Height, scaleY) > 199;
}

namespace {

// Brings the main text's shapes up to date with where they stand.
void NormalizeMainText(TDoc& doc) {
    TDocRange main;
    doc.GetMainTextRange(main);
    for (Integer p = main.Start.Par; p <= main.End.Par && p < doc.ParCount(); ++p) doc.Par(p)->NormalizeContent();
}

// The bookmark that marks the chosen cover (or, without a picture at it,
// that no cover is wanted).
constexpr const char16_t* CoverBookmarkName = u"_ebook_cover";

// The paragraph holding the shape or its anchor, -1 when none.
Integer ShapeParIndex(const TDoc& doc, const TShape& shape) {
    return shape.AnchorPar ? doc.Pars.IndexOf(shape.AnchorPar) : -1;
}

}  // namespace

std::vector<TShape*> FindEbookCoverCandidates(TDoc& doc) {
    NormalizeMainText(doc);
    TDocRange main;
    doc.GetMainTextRange(main);
    std::vector<std::pair<std::pair<Integer, Integer>, TShape*>> found;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
        TShape* shape = doc.Shapes.Get(i);
        const Integer par = ShapeParIndex(doc, *shape);
        if (par < 0 || shape->Layer != 0) continue;
        if (par < main.Start.Par || par > main.End.Par || shape->AnchorPar->Format[psTableLevel] != 0) continue;
        if (IsEbookCoverCandidate(*shape)) found.push_back({{par, shape->AnchorOffset}, shape});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TShape*> out;
    for (const auto& entry : found) {
        if (out.size() == 10) break;
        out.push_back(entry.second);
    }
    return out;
}

namespace {

// The inline picture that is all a paragraph holds, or nullptr.
TShape* SolePictureOf(TDoc& doc, Integer par) {
    if (par < 0 || par >= doc.ParCount() || doc.GetParLength(par) > 2) return nullptr;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
        TShape* shape = doc.Shapes.Get(i);
        if (shape->Props && shape->Props->WrapType == wtInline && ShapeParIndex(doc, *shape) == par)
            return shape;
    }
    return nullptr;
}

}  // namespace

TShape* FindAutomaticEbookCover(TDoc& doc) {
    NormalizeMainText(doc);
    doc.UpdateFieldIndex();
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* field = doc.Fields.Get(i);
        if (field->Kind != fkBookmark || field->Instruction != CoverBookmarkName) continue;
        // A cover bookmark without a picture asks for no cover; so does an
        // empty one at the start of the text, even when a picture starts
        // it (that is how no cover is marked).
        const TDocPosition at = field->Range.Start;
        TDocRange main;
        doc.GetMainTextRange(main);
        if (CompareDocPositions(field->Range.End, at) <= 0 && CompareDocPositions(at, main.Start) == 0) return nullptr;
        for (Integer k = 0; k < doc.Shapes.Count(); ++k) {
            TShape* shape = doc.Shapes.Get(k);
            if (ShapeParIndex(doc, *shape) == at.Par && shape->AnchorOffset == at.Offset &&
                shape->Graphic && shape->Graphic->Kind != dgNone)
                return shape;
        }
        return nullptr;
    }
    TDocRange main;
    doc.GetMainTextRange(main);
    Integer par = main.Start.Par;
    if (HeadingLevel(doc, par) >= 0) ++par;
    if (par > main.End.Par) return nullptr;
    TShape* shape = SolePictureOf(doc, par);
    return shape && IsEbookCoverCandidate(*shape) ? shape : nullptr;
}

namespace {

// The cover bookmark, if the document has one.
TField* FindCoverBookmark(TDoc& doc) {
    doc.UpdateFieldIndex();
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        TField* field = doc.Fields.Get(i);
        if (field->Kind == fkBookmark && field->Instruction == CoverBookmarkName) return field;
    }
    return nullptr;
}

// Inside an open operation: the cover bookmark from start to end, in
// place of the one marked before.
void PlaceCoverBookmark(TDoc& doc, TField* marked, const TDocPosition& start, const TDocPosition& end) {
    if (marked != nullptr) doc.RemoveField(marked);
    auto bookmark = std::make_unique<TField>(fkBookmark, 0);
    bookmark->Instruction = CoverBookmarkName;
    doc.InsertFieldObject(doc.AddField(std::move(bookmark)), start, end);
}

}  // namespace

bool MarkEbookCover(TDoc& doc, TShape* cover) {
    TDocRange main;
    doc.GetMainTextRange(main);
    TDocPosition start = main.Start, end = main.Start;
    if (cover != nullptr) {
        const Integer par = ShapeParIndex(doc, *cover);
        if (par < 0) return false;
        MakeDocPosition(par, cover->AnchorOffset, start);
        MakeDocPosition(par, cover->AnchorOffset + 1, end);
    }
    TField* marked = FindCoverBookmark(doc);
    if (marked != nullptr && CompareDocPositions(marked->Range.Start, start) == 0 &&
        CompareDocPositions(marked->Range.End, end) == 0)
        return false;
    return doc.RunOperation(okFormatBookmarks, false, [&] { PlaceCoverBookmark(doc, marked, start, end); });
}

TShape* InsertEbookCoverPicture(TDoc& doc, const AnsiString& file) {
    TShape* shape = doc.CreateShapeFromFile(file, pkDetect, cfSilent);
    if (shape == nullptr) return nullptr;
    // A large picture shrinks to the first page's text area, as the
    // document shows it.
    if (doc.Sections.Count() > 0) {
        const TPageParams& page = doc.Sections[0]->PageParams;
        FitShapeToSize(&doc, shape, page.PageWidth - page.LeftMargin - page.RightMargin,
                       page.PageHeight - page.TopMargin - page.BottomMargin);
    }
    TDocRange main;
    doc.GetMainTextRange(main);
    const Integer first = main.Start.Par;
    TParFormat format = DefaultParFormat;
    format[psAlignment] = 1;  // centred
    TMemory stream;
    AppendContentTag(stream, tcShape, shape->Handle());
    AppendContentTag(stream, tcSpecialChar, ccParEnd);
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    stream.AppendData(&format, sizeof format);
    TField* marked = FindCoverBookmark(doc);
    doc.RunOperation(okInsertPicture, false, [&] {
        TDocPosition at;
        MakeDocPosition(first, 0, at);
        doc.InsertContent(stream, at, 1, static_cast<Byte>(doc.GetStoryOfPar(first)),
                          TDoc::icHasFormat | TDoc::icObjectsRegistered);
        TDocPosition end;
        MakeDocPosition(first, 1, end);
        PlaceCoverBookmark(doc, marked, at, end);
    });
    return shape;
}

namespace {

// What one build of the book gives: the chapter starts after the first
// that no page break forced (cut at headings or by size), the bytes of
// all chapter files and of the largest one.
struct TEpubBuildResult {
    Integer SoftBoundaries = 0;
    Int64 TotalSize = 0;
    Integer LargestSize = 0;
};

// The cover picture as a file of the book.
struct TEpubCover {
    AnsiString Source;  // a picture file to copy, or empty to export Shape
    TShape* Shape = nullptr;
    Integer SkippedPar = -1;  // the picture's paragraph, the cover chapter
    AnsiString File;          // "cover.jpg" or "cover.png"
};

const char* const EbookMarginUnits[] = {"%", "in", "cm", "em", "pt", "px"};

// A margin as CSS wants it: digits with at most one ".", else 0.
AnsiString CssNumber(const AnsiString& text) {
    bool point = false, digit = false;
    for (const char c : text) {
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') digit = true;
        else return "0";
    }
    return digit ? text : AnsiString("0");
}

bool IsHardBreak(TDoc& doc, Integer par, Integer first) {
    if (par == first) return true;
    const TPar* p = doc.Par(par);
    if (p->Format[psPageBreakBefore] > 0) return true;
    // The section before ends with a page break.
    const TSection* section = doc.GetSectionOfPar(par);
    if (!section || section->FirstPar != par || section->Index == 0) return false;
    const Integer kind = doc.Sections.Get(section->Index - 1)->Format.BreakKind;
    return kind >= 1 && kind <= 3;
}


WideString TrimmedText(WideString text) {
    while (!text.empty() && text.back() <= u' ') text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] <= u' ') ++start;
    return text.substr(start);
}

// The pieces of the main text: one starts at the first paragraph, at every
// heading, at every hard break and where the next body paragraph would
// make the piece larger than limit characters (tables are cut only at
// their start). The cover paragraph (-1: none) is a piece of its own.
std::vector<TEpubChapter> CutChapters(TDoc& doc, Integer first, Integer last, Integer limit, Integer top,
                                      Integer coverPar) {
    std::vector<TEpubChapter> chapters;
    for (Integer p = first; p <= last; ++p) {
        const Integer level = HeadingLevel(doc, p);
        const Integer length = doc.GetParLength(p);
        const bool inTable = doc.Par(p)->Format[psTableLevel] != 0;
        const bool cuttable = !inTable || p == first || doc.Par(p - 1)->Format[psTableLevel] == 0;
        const bool cover = p == coverPar;
        const bool hard = (IsHardBreak(doc, p, first) && cuttable) || cover || (coverPar >= 0 && p == coverPar + 1);
        const bool tooLarge = p > first && chapters.back().Size + length > limit && cuttable;
        if (p == first || hard || level >= 0 || tooLarge) {
            TEpubChapter chapter;
            chapter.First = p;
            chapter.Hard = hard;
            chapter.Cover = cover;
            if (level >= 0 && !cover) {
                chapter.Level = level - top;
                chapter.Title = TrimmedText(doc.GetParDisplayText(p));
            }
            chapters.push_back(chapter);
        }
        chapters.back().Size += length;
    }
    for (std::size_t i = 0; i < chapters.size(); ++i)
        chapters[i].Last = i + 1 < chapters.size() ? chapters[i + 1].First - 1 : last;
    return chapters;
}

// The piece a merged piece ends up in.
Integer HostOf(const std::vector<TEpubChapter>& chapters, Integer index) {
    while (chapters[std::size_t(index)].Host >= 0) index = chapters[std::size_t(index)].Host;
    return index;
}

void MergeChapterInto(std::vector<TEpubChapter>& chapters, Integer index, Integer host) {
    chapters[std::size_t(index)].Host = host;
    chapters[std::size_t(host)].Size += chapters[std::size_t(index)].Size;
}

// Merges pieces into the files they are written to: a heading directly
// followed by its sub-heading stays one file; then the pieces between two
// hard breaks become one file when every such run fits the limit, else
// sub-headings and body text join the piece before them when that fits
// everywhere, else one by one while the host fits.
void MergeChapters(TDoc& doc, std::vector<TEpubChapter>& chapters, Int64 limit, Integer top) {
    for (std::size_t i = chapters.size(); i-- > 1;) {
        TEpubChapter& chapter = chapters[i];
        const Integer before = HeadingLevel(doc, chapter.First - 1);
        if (!chapter.Hard && chapter.Level >= 0 && before >= 0 && before - top < chapter.Level &&
            chapters[i - 1].First == chapter.First - 1)
            MergeChapterInto(chapters, Integer(i), Integer(i - 1));
    }
    // The runs of files between hard breaks.
    std::vector<std::vector<Integer>> runs;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].Host >= 0) continue;
        if (chapters[i].Hard || runs.empty()) runs.emplace_back();
        runs.back().push_back(Integer(i));
    }
    const auto fits = [&](bool subordinateOnly) {
        for (const std::vector<Integer>& run : runs) {
            Int64 size = 0;
            for (const Integer i : run) {
                const TEpubChapter& chapter = chapters[std::size_t(i)];
                if (i != run.front() && subordinateOnly && chapter.Level == 0) size = 0;
                size += chapter.Size;
                if (size > limit) return false;
            }
        }
        return true;
    };
    const bool whole = fits(false);
    const bool subordinate = !whole && fits(true);
    for (const std::vector<Integer>& run : runs) {
        Integer host = run.front();
        for (std::size_t k = 1; k < run.size(); ++k) {
            const Integer i = run[k];
            const TEpubChapter& chapter = chapters[std::size_t(i)];
            const bool fitsHost = chapters[std::size_t(host)].Size + chapter.Size <= limit;
            const bool join = whole || (chapter.Level != 0 && (subordinate || fitsHost));
            if (join) MergeChapterInto(chapters, i, host);
            else host = i;
        }
    }
}

// Whether a piece and the pieces merged into it hold headings only.
bool HoldsOnlyHeadings(TDoc& doc, const TEpubChapter& chapter, Integer last) {
    for (Integer p = chapter.First; p <= last; ++p)
        if (HeadingLevel(doc, p) < 0) return false;
    return true;
}

// The footnotes and endnotes cut by the size limit into chapters of their
// own, the first one starting with the main text's last chapter when that
// holds headings only (it keeps that chapter's title).
void AddNotesChapters(TDoc& doc, std::vector<TEpubChapter>& chapters, Integer mainLast, Int64 limit) {
    const Integer first = doc.GetStoryFirstPar(stFootnotes);
    const Integer last = doc.GetStoryFirstPar(stHeadersFooters) - 1;
    if (last < first) return;
    Integer host = -1;
    if (!chapters.empty()) {
        host = HostOf(chapters, Integer(chapters.size()) - 1);
        if (!HoldsOnlyHeadings(doc, chapters[std::size_t(host)], mainLast)) host = -1;
    }
    if (host >= 0) chapters[std::size_t(host)].Notes = true;
    Int64 size = limit;  // the first notes paragraph starts a chapter
    for (Integer p = first; p <= last; ++p) {
        const Integer length = doc.GetParLength(p);
        const bool cuttable = doc.Par(p)->Format[psTableLevel] == 0 || doc.Par(p - 1)->Format[psTableLevel] == 0;
        if ((p == first && host < 0) || (p > first && size + length > limit && cuttable)) {
            TEpubChapter chapter;
            chapter.First = p;
            chapter.Hard = true;
            chapter.Notes = true;
            chapters.push_back(chapter);
            size = 0;
        } else if (p == first) {
            size = chapters[std::size_t(host)].Size;
        }
        size += length;
    }
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (!chapters[i].Notes) continue;
        std::size_t next = i + 1;
        while (next < chapters.size() && chapters[next].Host >= 0) ++next;
        chapters[i].Last = next < chapters.size() ? chapters[next].First - 1 : last;
    }
}


// The families of the text from first to last with the styles they are
// used in (bit 0 bold, bit 1 italic).
std::set<std::pair<AnsiString, Integer>> UsedFontStyles(TDoc& doc, Integer first, Integer last) {
    std::set<std::pair<AnsiString, Integer>> used;
    for (Integer p = first; p <= last && p < doc.ParCount(); ++p) {
        TPar* par = doc.Par(p);
        par->NormalizeContent();
        TCharFormat format = DefaultCharFormat;
        const TContentStream stream(par->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (item.IsTag && item.Code <= tcLastAttribute) {
                format[item.Code] = static_cast<Integer>(item.Value);
                continue;
            }
            if (item.IsTag && item.Code != tcWideChar) continue;
            const Integer style = (format[csBold] > 0 ? 1 : 0) | (format[csItalic] > 0 ? 2 : 0);
            used.insert({CssFontName(format[csFont]), style});
        }
    }
    return used;
}

bool SameFamilyName(const AnsiString& a, const AnsiString& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Copies the font files of the families and styles used into "fonts/"
// (each file once, spaces dropped from its name) and gives the rules that
// name them; files gets the names of the files copied.
AnsiString EmbedFonts(const std::set<std::pair<AnsiString, Integer>>& used,
                      const std::vector<AnsiString>& exceptions, const AnsiString& ops,
                      std::vector<AnsiString>& files) {
    std::vector<TFontFileName> names;
    std::vector<TFontFileEntry> entries;
    IndexInstalledFontFiles(names, entries);
    AnsiString css;
    for (const auto& use : used) {
        const AnsiString& family = use.first;
        const Integer style = use.second;
        if (std::any_of(exceptions.begin(), exceptions.end(),
                        [&](const AnsiString& name) { return SameFamilyName(name, family); }))
            continue;
        const auto found = std::find_if(names.begin(), names.end(), [&](const TFontFileName& name) {
            return SameFamilyName(name.Name, family) && entries[std::size_t(name.File)].Style == style;
        });
        if (found == names.end()) continue;
        const AnsiString& path = entries[std::size_t(found->File)].Path;
        AnsiString file = path.substr(path.find_last_of('/') + 1);
        std::erase(file, ' ');
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            // A file that cannot be copied is left out with its rule.
            if (!ForceDirectories(ops + "fonts") || !CopyFile(path, ops + "fonts/" + file, false)) continue;
            files.push_back(file);
        }
        css += "@font-face{font-family:\"" + family + "\";font-style:" + ((style & 2) != 0 ? "italic" : "normal") +
               ";font-weight:" + ((style & 1) != 0 ? "bold" : "normal") + ";src:url(fonts/" + file + ")}\r\n";
    }
    return css;
}

class TEpubBuilder {
public:
    TEpubBuilder(TDoc& doc, const TEbookOptions& options, const TEpubCover& cover)
        : doc_(doc), options_(options), cover_(cover) {}

    // Writes the whole book into root (a fresh folder), chapters cut where
    // their text would pass limit characters.
    TEpubBuildResult Build(const AnsiString& root, Integer limit);

private:
    TDoc& doc_;
    const TEbookOptions& options_;
    const TEpubCover& cover_;
};

TEpubBuildResult TEpubBuilder::Build(const AnsiString& root, Integer limit) {
    TDoc& doc = doc_;
    TEpubBuildResult result;
    const AnsiString ops = root + "Ops/";
    if (!ForceDirectories(root + "Ops") || !ForceDirectories(root + "META-INF")) throw EFCreateError(ops);

    TDocRange main;
    doc.GetMainTextRange(main);
    Integer first = main.Start.Par;
    const Integer last = std::min(main.End.Par, doc.ParCount() - 1);
    // The cover picture alone in its paragraph is a chapter of its own.
    const Integer coverPar = cover_.SkippedPar >= first && cover_.SkippedPar <= last &&
                                     doc.Par(cover_.SkippedPar)->Format[psTableLevel] == 0
                                 ? cover_.SkippedPar : -1;

    const AnsiString language = EpubLanguageCode(doc.GetLanguageAt(first, 0));
    const auto trimmed = TrimmedText;
    const auto& fields = options_.Fields;
    // Readers show the title: it may not be blank.
    WideString title = trimmed(fields[efTitle]);
    if (title.empty()) title = trimmed(Utf8ToWide(doc.GetTitleFromText(AnsiString(), true)));
    if (title.empty()) title = u"Untitled";
    const WideString author = trimmed(fields[efAuthor]).empty() ? WideString(u"Anonymous") : fields[efAuthor];
    const AnsiString identifier =
        trimmed(fields[efIdentifier]).empty() ? "ZQV-" + NewGuidText() : WideToUtf8(fields[efIdentifier]);

    Integer top = 9;
    for (Integer p = first; p <= last; ++p) {
        const Integer level = HeadingLevel(doc, p);
        if (level >= 0) top = std::min(top, level);
    }
    std::vector<TEpubChapter> chapters = CutChapters(doc, first, last, limit, top, coverPar);
    MergeChapters(doc, chapters, limit, top);
    const Integer mainPieces = Integer(chapters.size());
    AddNotesChapters(doc, chapters, last, limit);

    // Files are numbered in order; a merged piece is a place in its host.
    TWebPageExport page;
    page.Xhtml = true;
    page.Ebook = true;
    page.NoFontFamilies = options_.FontSaving == 0;
    page.ContinuousNotes = options_.ContinuousNotes;
    page.NoteBrackets = options_.NoteBrackets;
    page.Language = language;
    std::map<std::pair<std::size_t, LongWord>, std::vector<AnsiString>> writtenPictures;
    page.WrittenPictures = &writtenPictures;
    Integer files = 0, notesFiles = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        TEpubChapter& chapter = chapters[i];
        if (chapter.Host >= 0) {
            chapter.File = chapters[std::size_t(HostOf(chapters, Integer(i)))].File + "#ncx" + EpubNumber(chapter.First);
            page.NavTargets.insert(chapter.First);
            continue;
        }
        if (chapter.Notes) {
            ++notesFiles;
            chapter.File = "notes" + (notesFiles == 1 ? AnsiString() : EpubNumber(notesFiles)) + ".html";
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.html", static_cast<int>(++files));
            chapter.File = name;
        }
        page.ChapterStarts.push_back({chapter.First, chapter.File});
        if (i > 0 && Integer(i) < mainPieces && !chapter.Hard) ++result.SoftBoundaries;
    }
    // An untitled first chapter is the title page (the whole book when it
    // is the only one).
    if (!chapters.empty() && chapters.front().Title.empty() && !chapters.front().Cover &&
        doc.Par(first)->Format[psPageBreakBefore] <= 0) {
        if (files == 1) {
            chapters.front().Title = title;
        } else {
            const Integer primary = doc.GetLanguageAt(first, 0) & 0x3FF;
            AnsiString name = "Title page";
            for (const TEpubTitlePage& entry : EpubTitlePageNames)
                if (entry.Language == primary) name = entry.Name;
            chapters.front().Title = Utf8ToWide(name);
        }
    }
    std::vector<TEpubNavEntry> nav;
    for (const TEpubChapter& chapter : chapters)
        if (!chapter.Title.empty()) nav.push_back({std::max<Integer>(chapter.Level, 0) + 1, chapter.Title, chapter.File});
    // Each file runs to the next file's start.
    const Integer notesLast = doc.GetStoryFirstPar(stHeadersFooters) - 1;
    TEpubChapter* previous = nullptr;
    for (TEpubChapter& chapter : chapters) {
        if (chapter.Host >= 0) continue;
        if (previous) previous->Last = chapter.First - 1;
        chapter.Last = chapter.Notes ? notesLast : last;
        previous = &chapter;
    }
    std::erase_if(chapters, [](const TEpubChapter& chapter) { return chapter.Host >= 0; });

    // The formats of the main text and the notes, counted before any
    // chapter names them.
    TEpubStyleSheet sheet(options_.FontSaving);
    sheet.Measure(doc, first, last);
    sheet.Measure(doc, doc.GetStoryFirstPar(stFootnotes), notesLast);
    page.StyleSheet = &sheet;

    doc.UpdateFieldIndex();
    const auto chapterOf = [&](Integer par) {
        for (const TEpubChapter& chapter : chapters)
            if (par >= chapter.First && par <= chapter.Last) return chapter.File;
        return AnsiString();
    };
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* field = doc.Fields.Get(i);
        const AnsiString file = chapterOf(field->Range.Start.Par);
        if (field->IsVisibleBookmark() && !file.empty()) page.BookmarkFiles[WideToUtf8(field->Instruction)] = file;
    }

    // Every chapter through the HTML writer, its pictures in one folder.
    page.Prepare(doc, ops + "images.html", true);
    TSymbolGlyphs glyphs(page);
    page.SymbolGlyphs = &glyphs;
    for (const TEpubChapter& chapter : chapters) {
        if (chapter.Cover) continue;
        page.CurrentFile = chapter.File;
        page.CurrentTitle = chapter.Title;
        const TWebPageExportScope active(page);
        TMemory bytes;
        TDocSavingOptions saving;
        saving.Target = svMemory;
        saving.Memory = &bytes;
        saving.Format = fiText;
        saving.Options = Byte(soCopy | soHtml);
        MakeDocRange(chapter.First, 0, chapter.Last, doc.GetParLength(chapter.Last), saving.Range);
        if (chapter.Last == last) saving.Range.End = main.End;
        if (doc.WriteDocument(saving) != 0) throw EAbort();
        bytes.SaveToFile(ops + chapter.File);
        const Integer size = static_cast<Integer>(std::min<Int64>(bytes.Size(), 0x7FFFFFFF));
        result.TotalSize += size;
        result.LargestSize = std::max(result.LargestSize, size);
    }
    // The guide's targets (the chapters gave every object its anchor
    // number): a bookmark "toc", else the first table of contents; a
    // bookmark "start", else "text".
    AnsiString tocTarget, startTarget, textTarget;
    const auto bookmarkLink = [&](const TField& field) {
        const AnsiString file = chapterOf(field.Range.Start.Par);
        return file.empty() ? file : file + "#a" + EpubNumber(field.AnchorNumber);
    };
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* field = doc.Fields.Get(i);
        const Integer par = field->Range.Start.Par;
        if (field->Kind == fkField && field->FieldType == ftTOC && tocTarget.empty()) tocTarget = chapterOf(par);
        if (!field->IsVisibleBookmark()) continue;
        if (field->Instruction == u"start") startTarget = bookmarkLink(*field);
        if (field->Instruction == u"text") textTarget = bookmarkLink(*field);
    }
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        const TField* field = doc.Fields.Get(i);
        if (field->IsVisibleBookmark() && field->Instruction == u"toc" && !chapterOf(field->Range.Start.Par).empty())
            tocTarget = bookmarkLink(*field);
    }
    if (startTarget.empty()) startTarget = textTarget;
    AnsiString css;
    std::vector<AnsiString> fontFiles;
    if (options_.FontSaving == 2)
        css = EmbedFonts(UsedFontStyles(doc, first, notesLast), options_.FontEmbedExceptions, ops, fontFiles);
    if (options_.PageMargins) {
        const AnsiString unit =
            EbookMarginUnits[options_.MarginUnit >= 0 && options_.MarginUnit <= 5 ? options_.MarginUnit : 2];
        css += "@page{margin-left:" + CssNumber(options_.MarginLeft) + unit +
               ";margin-right:" + CssNumber(options_.MarginRight) + unit + ";margin-top:" +
               CssNumber(options_.MarginTop) + unit + ";margin-bottom:" + CssNumber(options_.MarginBottom) + unit +
               "}\r\nbody{margin:0}\r\n";
    }
    css += "a{text-decoration:inherit;color:inherit}\r\nimg{max-width:100%}\r\n" + sheet.Rules();
    WriteTextFile(ops + "style.css", css);

    // The cover page: the picture alone, as large as the screen allows;
    // in its own place in the chapter list when it stands alone in a
    // paragraph, else before the chapters.
    const bool hasCover = !cover_.File.empty();
    AnsiString coverPage = hasCover ? AnsiString("cover.html") : AnsiString();
    for (const TEpubChapter& chapter : chapters)
        if (chapter.Cover) coverPage = chapter.File;
    const bool separateCoverPage = hasCover && coverPage == "cover.html";
    if (hasCover) {
        const AnsiString image = ops + "images/" + cover_.File;
        if (!ForceDirectories(ops + "images")) throw EFCreateError(image);
        if (!cover_.Source.empty()) {
            if (!CopyFile(cover_.Source, image, false)) throw EFOpenError(cover_.Source);
        } else {
            ExportPicture(doc, *cover_.Shape, image, pxJpeg);
        }
        WriteTextFile(ops + "cover.css", "body{margin:0}\r\n.p0{text-indent:0;margin:0;text-align:center}\r\n");
        WriteTextFile(ops + coverPage,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML "
                      "1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n<html "
                      "xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" +
                          language +
                          "\">\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; "
                          "charset=utf-8\"/>\r\n<meta name=\"Generator\" content=\"" + EbookGenerator +
                          "\"/>\r\n<link rel=\"stylesheet\" type=\"text/css\" "
                          "href=\"cover.css\"/>\r\n<title>Cover</title>\r\n</head>\r\n<body>\r\n<p "
                          "class=\"p0\"><img src=\"images/" +
                          cover_.File + "\" style=\"height:100%;max-width:100%\" alt=\"cover\"/></p>\r\n</body>\r\n"
                                        "</html>\r\n");
    }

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
    const auto optional = [&](const char* tag, TEbookField field) {
        if (!trimmed(fields[field]).empty()) metadata->AddChild(tag)->Text = fields[field];
    };
    optional("dc:subject", efSubject);
    optional("dc:description", efDescription);
    optional("dc:publisher", efPublisher);
    optional("dc:date", efDate);
    TXML* id = metadata->AddChild("dc:identifier");
    id->AddAttribute("id", "BookId");
    id->Text = Utf8ToWide(identifier);
    metadata->AddChild("dc:language")->Text = Utf8ToWide(language);
    optional("dc:coverage", efCoverage);
    optional("dc:rights", efRights);
    if (!trimmed(fields[efPrice]).empty()) {
        TXML* price = metadata->AddChild("meta");
        price->AddAttribute("name", "price");
        price->AddAttributeW("content", fields[efPrice]);
    }
    if (hasCover) {
        TXML* meta = metadata->AddChild("meta");
        meta->AddAttribute("name", "cover");
        meta->AddAttribute("content", "cover");
    }

    TXML* manifest = package.AddChild("manifest");
    const auto item = [&](const AnsiString& itemId, const AnsiString& href, const AnsiString& type) {
        TXML* node = manifest->AddChild("item");
        node->AddAttribute("id", itemId);
        node->AddAttribute("href", href);
        node->AddAttribute("media-type", type);
    };
    item("ncx", "toc.ncx", "application/x-dtbncx+xml");
    item("style", "style.css", "text/css");
    if (hasCover) {
        item("coverstyle", "cover.css", "text/css");
        if (separateCoverPage) item("idcover", "cover.html", "application/xhtml+xml");
        item("cover", "images/" + cover_.File, MediaTypeOf(cover_.File));
    }
    for (const TEpubChapter& chapter : chapters)
        item("id" + chapter.File.substr(0, chapter.File.size() - 5), chapter.File, "application/xhtml+xml");
    for (std::size_t i = 0; i < fontFiles.size(); ++i)
        item("idfont" + EpubNumber(Integer(i + 1)), "fonts/" + fontFiles[i], "application/vnd.ms-opentype");
    Integer pictures = 0;
    for (const AnsiString& name : page.Names())
        if (FileExists(ops + name)) item("img" + EpubNumber(++pictures), name, MediaTypeOf(name));
    TXML* spine = package.AddChild("spine");
    spine->AddAttribute("toc", "ncx");
    // The cover page stands outside the reading order, unless it is all
    // the book holds.
    const bool linearCover = chapters.size() == 1 && chapters.front().Cover;
    if (separateCoverPage) {
        TXML* ref = spine->AddChild("itemref");
        ref->AddAttribute("idref", "idcover");
        ref->AddAttribute("linear", "no");
    }
    for (const TEpubChapter& chapter : chapters) {
        TXML* ref = spine->AddChild("itemref");
        ref->AddAttribute("idref", "id" + chapter.File.substr(0, chapter.File.size() - 5));
        if (chapter.Cover && !linearCover) ref->AddAttribute("linear", "no");
    }
    if (hasCover || !tocTarget.empty() || !startTarget.empty()) {
        TXML* guide = package.AddChild("guide");
        const auto reference = [&](const char* type, const char* caption, const AnsiString& href) {
            if (href.empty()) return;
            TXML* node = guide->AddChild("reference");
            node->AddAttribute("type", type);
            node->AddAttribute("title", caption);
            node->AddAttribute("href", href);
        };
        reference("cover", "Cover", coverPage);
        reference("toc", "Table of Contents", tocTarget);
        reference("text", "Beginning", startTarget);
    }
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
    if (nav.empty()) {
        const auto text = std::find_if(chapters.begin(), chapters.end(), [](const TEpubChapter& c) { return !c.Cover; });
        nav.push_back({1, title, (text != chapters.end() ? *text : chapters.front()).File});
    }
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

    WriteTextFile(root + "META-INF/container.xml",
                  "<?xml version=\"1.0\"?><container version=\"1.0\" "
                  "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                  "full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
    return result;
}

// The cover the options ask for, or none.
TEpubCover ChooseCover(TDoc& doc, const TEbookOptions& options) {
    TEpubCover cover;
    switch (options.Cover) {
        case TEbookCover::None: return cover;
        case TEbookCover::File: {
            const AnsiString kind = MediaTypeOf(options.CoverFile);
            if (!FileExists(options.CoverFile)) throw EFOpenError(options.CoverFile);
            cover.Source = options.CoverFile;
            cover.File = kind == "image/jpeg" ? "cover.jpg" : kind == "image/gif" ? "cover.gif" : "cover.png";
            return cover;
        }
        case TEbookCover::Picture: cover.Shape = options.CoverShape; break;
        case TEbookCover::Automatic: cover.Shape = FindAutomaticEbookCover(doc); break;
    }
    if (!cover.Shape || !cover.Shape->Graphic || cover.Shape->Graphic->Kind == dgNone) return TEpubCover();
    // A picture of the document is the cover as JPEG, whatever its kind.
    cover.File = "cover.jpg";
    NormalizeMainText(doc);
    const Integer par = ShapeParIndex(doc, *cover.Shape);
    if (par >= 0 && SolePictureOf(doc, par) == cover.Shape) cover.SkippedPar = par;
    return cover;
}

}  // namespace

Integer SaveDocumentAsEpubTo(TDoc& doc, const AnsiString& epubFile) {
    return SaveDocumentAsEpubTo(doc, epubFile, TEbookOptions::FromDocument(doc));
}

Integer SaveDocumentAsEpubTo(TDoc& doc, const AnsiString& epubFile, const TEbookOptions& options) {
    try {
        const TEpubCover cover = ChooseCover(doc, options);
        TEpubBuilder builder(doc, options, cover);
        std::unique_ptr<TTempFolder> temp;
        const auto build = [&](Integer limit) {
            temp = std::make_unique<TTempFolder>();
            return builder.Build(temp->Path() + "/", limit);
        };
        // The limit counts characters; the files are measured in bytes, and
        // the limit shrinks in proportion until the largest file fits.
        constexpr Integer NoLimit = 0x7FFFFFFF;
        if (options.SizeLimit) {
            Integer limit = 245000;
            TEpubBuildResult result = build(limit);
            if (result.TotalSize > EbookChapterSizeLimit || result.SoftBoundaries < 2) {
                while (result.LargestSize > EbookChapterSizeLimit) {
                    const Integer largest = result.LargestSize;
                    limit = std::max(1, MulDiv(limit, 249000, largest));
                    result = build(limit);
                    if (result.LargestSize == largest) break;
                }
            } else {
                build(NoLimit);
            }
        } else {
            build(NoLimit);
        }
        const TEpubMimeType mimeType;
        return ZipFolder(temp->Path() + "/", epubFile) ? 0 : 2;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowErrorMessage(e.what());
    } catch (const std::bad_alloc&) {
        ShowErrorMessage("Not enough memory to write the eBook \"" + epubFile + "\".");
    }
    return 2;
}
