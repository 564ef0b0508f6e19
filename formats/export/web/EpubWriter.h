#pragma once
// The eBook writer: a document's main text as an EPUB 2 book. The text is
// cut into chapter files at its top headings (and, with a size limit, where
// a chapter would grow too large), each written by the HTML writer as
// XHTML 1.1 (notes at the end of the chapter that refers to them, pictures
// in a folder beside the chapters); the package file lists them in reading
// order after an optional cover page, with a guide to the cover, the table
// of contents and the start of the text, and the navigation file lists the
// headings, deeper headings nested below the heading before them.

#include <array>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TShape;

// The metadata texts of a book, in their stored order.
enum TEbookField : Integer {
    efTitle,
    efAuthor,
    efSubject,
    efDescription,
    efPublisher,
    efIdentifier,
    efCoverage,
    efRights,
    efPrice,
    efDate,
    EbookFieldCount
};

// Where the cover picture comes from.
enum class TEbookCover : Byte {
    // The picture at the bookmark "_ebook_cover", else the picture that is
    // the only content of the first paragraph (of the second when the
    // first is a heading) when it is large enough.
    Automatic,
    None,
    // A picture of the document (Options::CoverShape).
    Picture,
    // A picture file (Options::CoverFile).
    File,
};

// Chapter files stay below this size when the size limit is on.
constexpr Integer EbookChapterSizeLimit = 250000;

struct TEbookOptions {
    // Empty texts are left out of the package (an empty title, author or
    // identifier is made up from the document).
    std::array<WideString, EbookFieldCount> Fields;
    TEbookCover Cover = TEbookCover::Automatic;
    TShape* CoverShape = nullptr;  // observed
    AnsiString CoverFile;
    // Chapters are cut so that no chapter file exceeds
    // EbookChapterSizeLimit bytes (a table is never cut).
    bool SizeLimit = true;
    // Page margins for the reader: the unit index ("%", "in", "cm", "em",
    // "pt", "px") and the four numbers as text with "." as separator.
    bool PageMargins = false;
    Integer MarginUnit = 2;
    AnsiString MarginLeft = "0.5";
    AnsiString MarginRight = "0.5";
    AnsiString MarginTop = "0.5";
    AnsiString MarginBottom = "0.5";
    // Fonts: 0 no rule names a font; 1 the rules name the fonts; 2 the
    // font files of the families used go into the book too, except the
    // families named here.
    Integer FontSaving = 1;
    std::vector<AnsiString> FontEmbedExceptions;
    // Note marks: automatic numbers counted through the whole book (else
    // each mark's own text), and marks enclosed in curly brackets.
    bool ContinuousNotes = false;
    bool NoteBrackets = false;

    // The document's own title, author, subject and description.
    static TEbookOptions FromDocument(const TDoc& doc);
};

// The two-letter code of a language id (its primary language, the low 10
// bits); "en" for a language the table does not hold.
AnsiString EpubLanguageCode(Integer language);

// The sortable form of an author's name: the surname, ", " and the other
// words ("Jean de La Fontaine" gives "La Fontaine, Jean de"; a last word
// "Jr.", "Jr", "II" or "III" stays after the first names).
WideString AuthorFileAs(const WideString& author);

// A picture that can be a book's cover: at least 200 pixels (at 96 pixels
// per inch) each way as shown.
bool IsEbookCoverCandidate(const TShape& shape);

// The cover candidates of the main text outside tables, in text order, at
// most ten.
std::vector<TShape*> FindEbookCoverCandidates(TDoc& doc);

// The picture Automatic chooses, or nullptr.
TShape* FindAutomaticEbookCover(TDoc& doc);

// Marks the cover choice in the document, one undoable step: the bookmark
// "_ebook_cover" moves onto the picture's character, or (cover nullptr:
// no cover) to the start of the text, holding no character. The
// choice then stays with the document for the next book. False when the
// choice was marked already.
bool MarkEbookCover(TDoc& doc, TShape* cover);

// Puts the picture file into the document as its marked cover: a new,
// centred first paragraph of the main text holding it (shrunk to fit the
// first page's text area), in one undoable step. nullptr (the document
// unchanged) when the file holds no picture.
TShape* InsertEbookCoverPicture(TDoc& doc, const AnsiString& file);

// Writes the book into epubFile (replaced only by a whole archive). 0 on
// success, 2 on failure (the reason was shown). Without options: the
// document's own texts, the automatic cover and the size limit.
Integer SaveDocumentAsEpubTo(TDoc& doc, const AnsiString& epubFile);
Integer SaveDocumentAsEpubTo(TDoc& doc, const AnsiString& epubFile, const TEbookOptions& options);
