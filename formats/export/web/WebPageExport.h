#pragma once
// TWebPageExport: what one web-page save hands the HTML writer: the page's
// folder, the folder prefix and file names of the pictures the page
// references, the page background and whether the page is a clipboard
// fragment. The names are made here from a counter and a fixed pattern
// ("Img000001.png"), never from text of the document, so no picture can be
// written outside the page's folder.
//
// While one page is written the export is active (TWebPageExportScope);
// the HTML writer reads it and, when none is active, makes its own for the
// document's file with the options of the Save As Web Page command.
//
// Also the Save As Web Page command's save without its dialogs
// (SaveDocumentAsWebPageTo; the command is shell/files/SaveAsWeb.h).

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TEpubStyleSheet;
class TShape;
class TSymbolGlyphs;

// The background colour value that means none.
constexpr Integer NoWebBackColor = static_cast<Integer>(0x80000000u);

// The program that wrote an eBook, as its chapters name it.
inline constexpr const char* EbookGenerator = "Quorvane Word Processor 4.0.2.2";

class TWebPageExport {
public:
    // The folder of the page (with a trailing "/"); pictures are written
    // below it. Empty: no picture files are written.
    AnsiString BaseFolder;
    // The prefix of the picture names ("report_files/"), or empty.
    AnsiString PictureFolder;
    // The page background: a colour (NoWebBackColor for none) and a picture
    // file (empty for none) with its name beside the page.
    Integer BackColor = NoWebBackColor;
    AnsiString BackPicture;
    AnsiString BackPictureName;
    // A clipboard fragment: fragment marks around the body and pictures
    // referenced by their full "file://" path.
    bool Fragment = false;
    // Text is painted in the colour scheme's colours ("SmrtClrs").
    bool SmartColors = false;
    // The page is written as XHTML (well-formed XML) rather than HTML.
    bool Xhtml = false;
    // The page is a chapter of an eBook: XHTML 1.1 (no presentational
    // elements or attributes), headings as heading elements, links only to
    // the web, mail and bookmarks of the book.
    bool Ebook = false;
    // eBook: the chapter file of each bookmark, the chapter being written
    // and the paragraphs that get a navigation anchor ("ncx" and the
    // paragraph index).
    std::map<AnsiString, AnsiString> BookmarkFiles;
    AnsiString CurrentFile;
    // eBook: the title of the chapter being written (its title element)
    // and the book's language code (its html element's xml:lang).
    WideString CurrentTitle;
    AnsiString Language;
    std::set<Integer> NavTargets;
    // eBook: the first paragraph of each chapter file with its name, in
    // paragraph order (notes live in chapters of their own, so a note and
    // its reference link across files).
    std::vector<std::pair<Integer, AnsiString>> ChapterStarts;
    // eBook: no rule names a font ("Don't save" fonts).
    bool NoFontFamilies = false;
    // eBook: automatic note numbers counted through the book (else each
    // mark's own text); note marks in curly brackets.
    bool ContinuousNotes = true;
    bool NoteBrackets = false;
    // eBook: the book's style sheet (observed); paragraphs and runs name
    // its classes.
    TEpubStyleSheet* StyleSheet = nullptr;
    // eBook: pictures already written, by size and checksum (owned by the
    // book): a picture with the same bytes as one of them takes its name
    // instead of a file of its own.
    std::map<std::pair<std::size_t, LongWord>, std::vector<AnsiString>>* WrittenPictures = nullptr;
    // eBook: the pictures of symbol-font characters (owned by the book);
    // such characters are written as those pictures.
    TSymbolGlyphs* SymbolGlyphs = nullptr;

    // The chapter file that holds a paragraph, empty when that is the
    // chapter being written (or no chapters are set).
    AnsiString ChapterFileOf(Integer par) const;

    // The name beside the page of a registered picture (with the folder
    // prefix); empty for a picture that was not registered.
    AnsiString PictureName(const TShape* shape) const;
    // The names in registration order (entry 0 the background picture's
    // when there is one).
    const std::vector<AnsiString>& Names() const { return names_; }
    // The next name of the series for a picture the writer makes itself
    // (an eBook's glyph pictures), listed after the others.
    AnsiString AddPictureName(const AnsiString& extension);

    // Clears the names, fills the folders for a page file, and with a
    // separate picture folder deletes an old one of that name. Then names
    // the background picture (when set and existing) and the pictures of
    // the main text, footnotes and endnotes in text order: picture bullets
    // of list levels (once each), inline pictures and floating shapes.
    void Prepare(TDoc& doc, const AnsiString& pageFile, bool separateFolder);

private:
    AnsiString NextName(const AnsiString& extension);
    void Register(const TShape* shape);

    Integer counter_ = 1;
    std::vector<AnsiString> names_;
    std::map<const TShape*, AnsiString> byShape_;
};

// The export of the page being written; nullptr when none is.
const TWebPageExport* ActiveWebPageExport();

// Makes an export active for its lifetime (the previous one comes back).
class TWebPageExportScope {
public:
    explicit TWebPageExportScope(const TWebPageExport& page);
    ~TWebPageExportScope();
    TWebPageExportScope(const TWebPageExportScope&) = delete;
    TWebPageExportScope& operator=(const TWebPageExportScope&) = delete;

private:
    const TWebPageExport* previous_;
};

// Whether a page file is to be XHTML: its extension is ".xhtml" or ".xht"
// (in any case).
bool IsXhtmlFileName(const AnsiString& pageFile);

// Writes the document's main text as a web page into pageFile (XHTML when
// its name says so), with the
// pictures beside it, taking keywords, author, picture folder and
// background from the Save As Web Page options. 0 on success, 2 on
// failure (the reason was shown).
Integer SaveDocumentAsWebPageTo(TDoc& doc, const AnsiString& pageFile);

