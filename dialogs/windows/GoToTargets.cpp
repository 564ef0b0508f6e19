// The items the Go To dialog counts and goes to.

#include "dialogs/windows/GoToTargets.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"

namespace {

struct TGoToKindText {
    const char* Name;
    const char* Prompt;
};

// Rows are indexed by the gk value, so their order must match that enum. A kind added to the enum
// without a row here would still compile and give null texts.
constexpr TGoToKindText GoToKindTexts[GoToKindCount] = {
    {"Page", "&Enter page number:"},         {"Section", "&Enter section number:"},
    {"Paragraph", "&Enter paragraph number:"}, {"Line", "&Enter line number:"},
    {"Bookmark", "&Choose bookmark:"},       {"Footnote", "&Enter footnote number:"},
    {"Endnote", "&Enter endnote number:"},   {"Table", "&Enter table number:"},
};

TDocPosition GoToParStart(Integer par) { return TDocPosition{par, 0, 0, 0}; }

TDocPosition GoToLineStart(const TLine& line) { return TDocPosition{line.Par->Index, line.FirstChar, 0, 0}; }

// The line of its paragraph that holds the caret; nullptr before layout.
const TLine* GoToCaretLine(const TDoc& doc) {
    const TPar* par = doc.Par(doc.Caret.Par);
    if (par == nullptr || !par->Lines || par->GetLineCount() == 0) return nullptr;
    // The clamp keeps the index inside the line list even when the search answers with a line
    // outside it.
    const Integer i = std::clamp<Integer>(par->FindLineOfChar(doc.Caret.Offset, 0x7FFFFFFF, false), 0,
                                          par->GetLineCount() - 1);
    return (*par->Lines)[i];
}

// Empty paragraphs, those under collapsed headings, in covered merged
// cells or notes of collapsed text are not numbered.
bool IsGoToCountablePar(const TDoc& doc, Integer par) {
    // The length counts the paragraph's end mark, so 1 means an empty paragraph.
    return doc.GetParLength(par) > 1 && !doc.IsParHidden(par) && !doc.IsParInMergedCell(par);
}

}  // namespace

const char* GoToKindName(Byte kind) { return kind < GoToKindCount ? GoToKindTexts[kind].Name : ""; }

const char* GoToKindPrompt(Byte kind) { return kind < GoToKindCount ? GoToKindTexts[kind].Prompt : ""; }

// Works with 1-based numbers and returns a 0-based index. With current 4 (item 5) and maximum 10,
// "-2" gives max(1, 3) - 1 = 2, which is item 3, and "+3" gives min(10, 8) - 1 = 7, which is item
// 8.
Integer ResolveGoToNumber(const AnsiString& text, Integer current, Integer maximum) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    // Blank text on the last item, current 9 of 10, has no next item and gives -1.
    if (first == last) return current + 1 < maximum ? current + 1 : -1;
    const char sign = text[first] == '+' || text[first] == '-' ? text[first++] : 0;
    if (first == last) return -1;
    Integer n = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        n = n * 10 + (text[i] - '0');
        // Checked after each digit, so a long run of digits stops early instead of growing n
        // further. It also refuses a step larger than the item count, although a step within it is
        // clamped below.
        if (n > maximum) return -1;
    }
    if (n < 1) return -1;
    if (sign == '-') return std::max<Integer>(1, current - n + 1) - 1;
    if (sign == '+') return std::min<Integer>(maximum, current + n + 1) - 1;
    return n - 1;
}

// Takes a snapshot: one counting pass fills places_ and current_, and the position methods only
// read them, so the object must be built anew after the document or caret changes. gkBookmark
// falls to the default and leaves no places and a maximum of 0.
TGoToTargets::TGoToTargets(TDoc& doc, Byte kind) : kind_(kind) {
    switch (kind) {
        case gkPage: CountPages(doc); break;
        case gkSection: CountSections(doc); break;
        case gkParagraph: CountParagraphs(doc); break;
        case gkLine: CountLines(doc); break;
        case gkFootnote: CountNotes(doc, stFootnotes); break;
        case gkEndnote: CountNotes(doc, stEndnotes); break;
        case gkTable: CountTables(doc); break;
        default: break;
    }
    // CountParagraphs sets its own maximum, which can be one more than the number of places.
    if (kind != gkParagraph) maximum_ = static_cast<Integer>(places_.size());
}

void TGoToTargets::CountPages(TDoc& doc) {
    doc.PaginateAll();
    TDocPosition caret = doc.Caret;
    doc.EnsurePosPaginated(caret, false);
    for (Integer p = 0; p < doc.Pages.Count(); ++p) {
        const TLine* first = doc.Pages[p]->GetFirstLine(BodyAreas);
        // A page without lines still gets an entry, because the index in places_ has to equal the
        // page index.
        places_.push_back(first != nullptr ? GoToLineStart(*first) : TDocPosition{-1, 0, 0, 0});
    }
    // The page of the caret's laid-out line decides. When that line is not placed on a page, the
    // page number in the caret position is used, clamped to the existing pages.
    const TLine* line = GoToCaretLine(doc);
    if (IsLinePlaced(line) && line->Box->Page != nullptr) current_ = line->Box->Page->PageIndex;
    else current_ = places_.empty() ? -1 : std::clamp<Integer>(caret.Page, 0, doc.Pages.Count() - 1);
}

void TGoToTargets::CountSections(TDoc& doc) {
    // The ranges must be brought up to date before FirstPar is read below.
    doc.UpdateSectionRanges();
    for (Integer i = 0; i < doc.SectionIndex.Count(); ++i) places_.push_back(GoToParStart(doc.SectionIndex[i]->FirstPar));
    current_ = doc.GetStoryOfPar(doc.Caret.Par) == stMain ? doc.SectionIndex.IndexOf(doc.GetSectionOfPar(doc.Caret.Par))
                                                          : -1;
}

// Numbers the countable paragraphs and always allows one number for the end of the text. Take
// paragraphs 0 to 4 with 2 empty: places_ holds 0, 1, 3, 4, beforeEnd is 3 and the maximum 4. If 4
// is empty too, places_ holds only three, the maximum stays 4, and number 4 goes to end_.
void TGoToTargets::CountParagraphs(TDoc& doc) {
    TDocRange range;
    doc.GetTextAndNotesRange(range);
    const Integer caretPar = doc.GetVisibleParFor(doc.Caret.Par);
    current_ = 0;
    Integer beforeEnd = 0;
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        // Set before the countable test, so a caret in an unnumbered paragraph gets the count of
        // numbered ones before it.
        if (p == caretPar) current_ = static_cast<Integer>(places_.size());
        if (p == range.End.Par) beforeEnd = static_cast<Integer>(places_.size());
        if (IsGoToCountablePar(doc, p)) places_.push_back(GoToParStart(p));
    }
    if (caretPar > range.End.Par) current_ = static_cast<Integer>(places_.size());
    maximum_ = beforeEnd + 1;
    end_ = GoToParStart(doc.GetVisibleParFor(range.End.Par));
}

void TGoToTargets::CountLines(TDoc& doc) {
    doc.PaginateAll();
    // The caret's line is recognised by its address in the loop, so it is fetched only after
    // pagination has laid out the lines.
    const TLine* caretLine = GoToCaretLine(doc);
    for (Integer p = 0; p < doc.Pages.Count(); ++p) {
        const std::unique_ptr<TLineList> lines = doc.Pages[p]->CollectLines(BodyAreas);
        for (const TLine* line : *lines) {
            if (line == nullptr || line->Par == nullptr) continue;
            if (line == caretLine) current_ = static_cast<Integer>(places_.size());
            places_.push_back(GoToLineStart(*line));
        }
    }
}

void TGoToTargets::CountNotes(TDoc& doc, Integer story) {
    TList<TField> notes;
    doc.ListStoryNotes(notes, story);
    for (Integer i = 0; i < notes.Count(); ++i) {
        const TDocRange range = doc.GetFieldRange(notes[i]);
        places_.push_back(GoToParStart(range.Start.Par));
        // Both ends of the note's range count as inside. A caret in no listed note leaves current_
        // at -1.
        if (CompareDocPositions(range.Start, doc.Caret) <= 0 && CompareDocPositions(doc.Caret, range.End) <= 0)
            current_ = i;
    }
}

void TGoToTargets::CountTables(TDoc& doc) {
    TDocRange range;
    doc.GetTextAndNotesRange(range);
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        TDocRange table;
        if (!doc.IsTablePar(p) || !doc.GetTableRange(p, table)) continue;
        // Each table starting at or above the caret's paragraph overwrites the last, so a caret
        // below a table keeps that table as current.
        if (table.Start.Par <= doc.Caret.Par) current_ = static_cast<Integer>(places_.size());
        places_.push_back(GoToParStart(table.Start.Par));
        // Jumps to the table's last paragraph so that its other rows are not counted as further
        // tables; max keeps the loop from moving backwards.
        p = std::max(p, table.End.Par);
    }
}

bool TGoToTargets::PositionOf(Integer index, TDocPosition& out) const {
    if (index < 0) return false;
    // Reached when the last paragraph is not countable: the one number beyond places_ leads to
    // end_, and higher ones fail.
    if (kind_ == gkParagraph && index >= static_cast<Integer>(places_.size())) {
        if (index >= maximum_) return false;
        out = end_;
        return true;
    }
    // For kinds other than pages the loop looks at one entry only, because of the break below.
    for (Integer i = index; i < static_cast<Integer>(places_.size()); ++i) {
        if (places_[static_cast<std::size_t>(i)].Par >= 0) {
            out = places_[static_cast<std::size_t>(i)];
            return true;
        }
        // Only a page may hold no text lines: the next one is taken.
        if (kind_ != gkPage) break;
    }
    return false;
}

bool TGoToTargets::PreviousPosition(TDocPosition& out) const {
    if (current_ < 1) return false;
    // current_ can equal the number of places when the caret is past the counted paragraphs, hence
    // the min before stepping back.
    if (kind_ != gkPage) return PositionOf(std::min<Integer>(current_, static_cast<Integer>(places_.size())) - 1, out);
    // Pages search backwards here, since PositionOf would skip a page without lines forwards, back
    // towards the caret.
    for (Integer i = std::min<Integer>(current_, static_cast<Integer>(places_.size())) - 1; i >= 0; --i) {
        if (places_[static_cast<std::size_t>(i)].Par >= 0) {
            out = places_[static_cast<std::size_t>(i)];
            return true;
        }
    }
    return false;
}
