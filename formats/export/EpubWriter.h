#pragma once
// The eBook writer: a document's main text as an EPUB 2 book. The text is
// cut into chapter files at its top headings, each written by the HTML
// writer as XHTML 1.1 (notes at the end of the chapter that refers to
// them, pictures in a folder beside the chapters); the package file lists
// them in reading order and the navigation file lists the headings,
// deeper headings nested below the heading before them.

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The two-letter code of a language id (its primary language, the low 10
// bits); "en" for a language the table does not hold.
AnsiString EpubLanguageCode(Integer language);

// The sortable form of an author's name: the surname, ", " and the other
// words ("Jean de La Fontaine" gives "La Fontaine, Jean de"; a last word
// "Jr.", "Jr", "II" or "III" stays after the first names).
WideString AuthorFileAs(const WideString& author);

// Writes the book into epubFile (replaced only by a whole archive). 0 on
// success, 2 on failure (the reason was shown).
Integer SaveDocumentAsEpubTo(TDoc& doc, const AnsiString& epubFile);
