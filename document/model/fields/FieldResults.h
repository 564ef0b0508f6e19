#pragma once
// Field results: the record of one changed result, the text conversions
// the results use (numbers, dates and letter case as a field's switches
// ask), and the display names of field types. Plain functions; the
// document-side computing and writing back is in DocFieldResults.cpp.

#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TSection;

// Read from the layout's lines, boxes and pages (document/layout/DocPages.cpp):
// the page index the position's laid-out line stands on; -1 when its
// paragraph has no lines, -2 when the line is on no page yet. A line on a
// page gives top its top there, from the page's top.
Integer PlacedPageOf(const TDoc& doc, const TDocPosition& pos, Integer* top = nullptr);
// The paragraphs of the page's first and last lines of the main text;
// false when the page has none.
bool MainTextOnPage(const TDoc& doc, Integer page, Integer& firstPar, Integer& lastPar);
// The number page (0-based) shows for text of paragraph par: counted in
// the section that governs its numbering (its own, or the nearest earlier
// one that restarts the numbering); style receives that section's number
// style (pn*).
Integer ShownPageNumber(TDoc& doc, Integer par, Integer page, Byte& style);

// Word and character counts of the main text and the notes (the "NUMWORDS"
// and "NUMCHARS" fields, the word count): words are runs of characters
// other than blanks; characters leave out paragraph marks.
void CountWordsAndChars(TDoc& doc, Integer& words, Integer& chars);

// The counts of a stretch of text by the same rules: words, characters
// with spaces and characters without blanks (spaces and tabs).
struct TTextCounts {
    Integer Words = 0;
    Integer Chars = 0;
    Integer CharsWithoutSpaces = 0;
};
// Adds the counts of the range's text (paragraph marks left out); a word
// cut by the range's edge counts as a word.
void CountTextOfRange(TDoc& doc, const TDocRange& range, TTextCounts& counts);

// One field whose result is to change.
struct TField_UpdatedValue_Info {
    TField* Field = nullptr;
    WideString Result;
    // Applied to the new result; UndefinedAttr slots are left as they are.
    TCharFormat Format{};
    // Where the current result lies (the field's range).
    TDocRange CurrentRange{};
    // 1: the new text overwrites the old one in place.
    Byte Fast = 0;
};

// The number in the style the field's \* switch names (defaultStyle when
// none), in the field's letter case.
AnsiString FormatFieldNumber(const TField& field, Integer number, Byte defaultStyle);
// The date (0: the empty text) with the field's \@ picture, else the first
// date format (time format for TIME fields) of the language; then the
// field's letter case.
AnsiString FormatFieldDate(const TField& field, Integer language, TDateTime date);
// "Upper", "Lower", "FirstCap" or "Caps" in the instruction, the first
// found in that order, decides the case; none leaves the text.
WideString ApplyCaseFormat(const TField& field, const WideString& text);
// A PAGEREF or NOTEREF field with \h.
bool FieldHasHyperlinkSwitch(const TField& field);
// The name of the field's type, or its instruction up to the first blank.
AnsiString GetFieldDisplayName(const TField& field);

// Computes the field's result into info (TDoc::CurrentFieldSection and,
// in per-page mode, TDoc::CurrentPageNumber say where it is shown).
void ComputeFieldResult(TDoc& doc, TField* field, TField_UpdatedValue_Info& info);
// Appends info to kept when the result text or its format changes; the
// result is cut before a line break and "(None)" stands for an empty one.
void AddUpdatedValue(TDoc& doc, TField_UpdatedValue_Info info, std::vector<TField_UpdatedValue_Info>& kept);
// The note reference mark the NOTEREF field's bookmark lies on; nullptr
// when there is none.
TField* FindNoteRefTarget(TField* field, TDoc& doc);
// Stores the number and the mark text it gives in the section's format for
// the mark's note kind; true when the mark text changed.
bool UpdateNoteMark(TField* mark, const TSection* section, Integer number);
