#pragma once
// What the Go To dialog counts and goes to: the pages, sections,
// paragraphs, lines, footnotes, endnotes and tables of a document, each
// kind numbered from 0 in text order, with the item the caret is in and
// the place the caret goes for an item. Bookmarks go by name
// (TDoc::GoToBookmark) and are not counted here.

#include <vector>

#include "document/model/DocPosition.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The kinds, in the order of the dialog's list.
enum : Byte {
    gkPage = 0,
    gkSection = 1,
    gkParagraph = 2,
    gkLine = 3,
    gkBookmark = 4,
    gkFootnote = 5,
    gkEndnote = 6,
    gkTable = 7,
    GoToKindCount = 8,
};

// "Page", "Section" ...; the prompt of the kind's edit ("&Enter page
// number:", "&Choose bookmark:").
const char* GoToKindName(Byte kind);
const char* GoToKindPrompt(Byte kind);

// The number typed in the dialog's edit read against the current item
// (-1 before the first) and the item count: empty goes to the next item,
// "n" to item n, "-n" n items back (not before the first), "+n" n items
// on (not past the last). n itself must lie within 1 and maximum. The
// 0-based target, or -1 when the text is no such number.
Integer ResolveGoToNumber(const AnsiString& text, Integer current, Integer maximum);

// The items of one kind (not gkBookmark) as the document stands; the
// page and line kinds paginate the whole document first.
class TGoToTargets {
public:
    TGoToTargets(TDoc& doc, Byte kind);

    // The item the caret is in (-1 when it is in none: no note or table
    // holds it) and the highest number that may be typed.
    Integer Current() const { return current_; }
    Integer Maximum() const { return maximum_; }
    // Where the caret goes for the 0-based item: for a page the first line
    // of it or, when it holds no text lines, of the next page that does.
    // False when there is no such place.
    bool PositionOf(Integer index, TDocPosition& out) const;
    // The item before the caret's: for a page the nearest earlier page
    // with text lines, for a section, paragraph or line the one before the
    // caret's.
    bool PreviousPosition(TDocPosition& out) const;

private:
    void CountPages(TDoc& doc);
    void CountSections(TDoc& doc);
    void CountParagraphs(TDoc& doc);
    void CountLines(TDoc& doc);
    void CountNotes(TDoc& doc, Integer story);
    void CountTables(TDoc& doc);

    Byte kind_;
    Integer current_ = -1;
    Integer maximum_ = 0;
    // One place per item; a page without text lines has Par -1.
    std::vector<TDocPosition> places_;
    // Paragraphs: where a number past the last countable paragraph goes.
    TDocPosition end_{};
};
