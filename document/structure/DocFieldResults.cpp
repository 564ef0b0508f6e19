// TDoc: computing field results and writing changed ones back into the
// text, per-page updates of header and footer fields, the idle refresh of
// page-dependent fields and inserting new fields.

#include <algorithm>
#include <memory>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/operations/FastReplaceTextOperation.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/fields/FieldResults.h"
#include "document/model/fields/InsDelFieldOperation.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/system/Memory.h"

namespace {

// State flags read or set here.
constexpr Byte sfRecreateCaretFlag = 11;
constexpr Byte sfNoCaretMoveFlag = 14;
constexpr Byte sfTextChangedForPages = 28;
constexpr Byte sfPaginatingForCaretFlag = 31;
constexpr Byte sfCountsCached = 27;
constexpr Byte sfPerPageFields = 96;
constexpr Byte sfNoSelectionAdjust = 97;
constexpr Byte sfUserNameAsAuthor = 99;
constexpr Byte sfClipHistoryDoc = 52;
constexpr Byte sfHeaderFooterPass = 104;
constexpr Byte sfLongOperation = 121;
constexpr Byte sfWholeDocStats = 129;
constexpr Byte sfFieldsRefreshing = 132;
constexpr Byte sfNoteOrderHeld = 138;
constexpr Byte sfNoRepaintFlag = 144;
// Text the program types chooses no language or font from the keyboard.
constexpr Byte sfProgramTypingFlag = 49;

// In UTF-16 units. ComputeFieldResult cuts after the case format is applied, and error texts are
// cut as well.
constexpr Integer MaxResultLength = 256;
// From this many pages on, the idle refresh waits until the user has been idle for
// LargeDocumentIdleMs, because it lays out the whole document again.
constexpr Integer LargeDocumentPages = 1000;
constexpr Cardinal LargeDocumentIdleMs = 30000;

// Results of these types depend on where text stands on the pages, so UpdateFields paginates
// before it computes them.
const TFieldTypeSet PageDependentTypes{ftSTYLEREF, ftNUMPAGES, ftPAGE, ftPAGEREF, ftSECTIONPAGES, ftNOTEREF};

int Cmp(const TDocPosition& a, const TDocPosition& b) {
    return CompareDocPositions(a, b);
}

// The format the text has there, without the corrections at field edges.
void RawFormatAt(TDoc& doc, const TDocPosition& pos, TCharFormat& out) {
    doc.PushStateFlagOn(sfRawCharFormat);
    // An offset at or past the end is moved back to the paragraph's last position: with length 5,
    // offset 5 reads the format at 4. A paragraph of length 0 is read at 0.
    doc.GetCharFormatAtPos(pos.Par, std::min(pos.Offset, std::max<Integer>(doc.GetParLength(pos.Par) - 1, 0)), out);
    doc.PopStateFlag();
}


// The section that governs page numbering at the position: its own, or the
// nearest earlier one that restarts the numbering, else the first one.
TSection* NumberingSection(TDoc& doc, TSection* section) {
    // The walk back goes by FirstPar, so the section ranges must be current first. It steps to the
    // section that holds the paragraph before this one's first, until one restarts the numbering
    // or the document's start is reached.
    doc.UpdateSectionRanges();
    TSection* s = section;
    while (s && s->PageNumberStart == ContinuePageNumbers && s->FirstPar > 0) s = doc.GetSectionOfPar(s->FirstPar - 1);
    if (!s || s->PageNumberStart == ContinuePageNumbers) return doc.SectionIndex.Count() ? doc.SectionIndex[0] : s;
    return s;
}

// The page number shown for a 1-based page number in the section.
Integer ApplySectionNumbering(TDoc& doc, TSection* numbering, Integer number) {
    if (!numbering || numbering->PageNumberStart == ContinuePageNumbers) return number;
    const Integer start = numbering->PageNumberStart;
    const Integer firstPage = doc.GetParPage(numbering->FirstPar);
    // Example: a section that begins on page index 4 and starts its numbering at 1 shows the
    // seventh page as 7 - 1 - 4 + 1 = 3.
    if (firstPage >= 0) return number - 1 - firstPage + start;
    // The section's first paragraph is not on a page yet, so it is taken to begin on the last page
    // laid out: with 10 pages, page 10 shows the start number itself.
    return number - doc.Pages.Count() + start;
}

Integer PageNumberAt(TDoc& doc, const TDocPosition& pos, TSection*& numbering) {
    Integer number;
    // Header and footer text is computed once for each page, so its own place says nothing about
    // the page; UpdateHeaderFooterFieldsForPage sets the number beforehand.
    if (doc.Flag(sfPerPageFields)) {
        number = doc.CurrentPageNumber;
    } else {
        const Integer page = PlacedPageOf(doc, pos, nullptr);
        // The page index counts from 0, the number from 1. Text not yet placed is taken to be on
        // the last page laid out.
        number = page >= 0 ? page + 1 : doc.Pages.Count();
    }
    // A section set by the caller goes before the one that holds the paragraph, since a header's
    // own paragraph does not tell for which section it is being shown.
    TSection* own = doc.CurrentFieldSection ? doc.CurrentFieldSection : doc.GetSectionOfPar(pos.Par);
    numbering = NumberingSection(doc, own);
    return ApplySectionNumbering(doc, numbering, number);
}

WideString Fill(const char* pattern, const AnsiString& value) {
    // The value goes in as UTF-8, before the conversion to wide text, and replaces just the first
    // "%s".
    AnsiString text = pattern;
    const auto at = text.find("%s");
    if (at != AnsiString::npos) text.replace(at, 2, value);
    return Utf8ToWide(text);
}

// A paragraph of the main story with the style that holds text (or, for
// list labels, has one).
bool StyleMatches(TDoc& doc, Integer p, Integer style, bool wantLabel) {
    const TPar* par = doc.Par(p);
    if (par->Format[psStyle] != style) return false;
    if (wantLabel) return par->LabelPar != nullptr;
    // More than the paragraph mark alone.
    return doc.GetParLength(p) > 1;
}

Integer SearchStyle(TDoc& doc, Integer from, Integer to, Integer style, bool label) {
    // The order of from and to sets the direction, so the same loop finds the nearest match before
    // or after a place. Indices outside the document are skipped, which lets callers pass a
    // neighbour such as a - 1 without a test.
    const Integer step = from <= to ? 1 : -1;
    for (Integer p = from; step > 0 ? p <= to : p >= to; p += step)
        if (p >= 0 && p < doc.ParCount() && StyleMatches(doc, p, style, label)) return p;
    return -1;
}

// The result of a STYLEREF field; message is set for the error texts.
WideString StyleRefResult(TDoc& doc, TField& field, TField_UpdatedValue_Info& info, bool& message) {
    Integer style = -1;
    bool label = false;
    AnsiString name;
    const bool fromBottom = ParseStyleRefInstruction(doc.Styles.get(), field.Instruction, style, label, name);
    // Set in advance, so that each early return below counts as an error text; ComputeFieldResult
    // then leaves its letter case alone. Only a found text or label clears it.
    message = true;
    const WideString notFound = Fill("No paragraph with style \"%s\" could be found!", name);
    if (style < 0) return notFound;
    const Integer mainLast = doc.GetStoryLastPar(stMain);
    Integer found = -1;
    if (doc.Flag(sfPerPageFields)) {
        // CurrentPageNumber counts from 1. A page without main text, such as one filled by notes,
        // borrows the range of the nearest earlier page that has some.
        Integer page = std::min(doc.CurrentPageNumber - 1, doc.Pages.Count() - 1);
        Integer a = 0;
        Integer b = 0;
        while (page >= 0 && !MainTextOnPage(doc, page, a, b)) --page;
        if (page < 0) {
            found = SearchStyle(doc, 0, mainLast, style, label);
        } else {
            // The page itself comes first, read from its bottom or its top as the instruction
            // asks; then the text before the page, nearest first, and last the text after it.
            found = fromBottom ? SearchStyle(doc, b, a, style, label) : SearchStyle(doc, a, b, style, label);
            if (found < 0) found = SearchStyle(doc, a - 1, 0, style, label);
            if (found < 0) found = SearchStyle(doc, b + 1, mainLast, style, label);
        }
    } else {
        const Integer at = field.Range.Start.Par;
        // In the text the nearest match above the field wins over one below it. For a field in a
        // later story, such as a note, the search begins at the last paragraph of the main text.
        found = SearchStyle(doc, std::min(at - 1, mainLast), 0, style, label);
        if (found < 0) found = SearchStyle(doc, at + 1, mainLast, style, label);
    }
    if (found < 0) return notFound;
    WideString text;
    if (label) {
        text = doc.Par(found)->GetListLabelText();
        // The follower and trailing full stops and control characters go.
        while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
        if (text.empty()) return Fill("The closest paragraph with style \"%s\" does not include numbering!", name);
    } else {
        text = doc.GetTextW(TTextPart{found, 0, doc.GetParLength(found) - 1}, gtBlanks);
    }
    // The result takes over the language of the paragraph it was copied from. AddUpdatedValue
    // treats a differing language as a change, even when the text is the same.
    info.Format[csLanguage] = doc.GetLanguageAt(found, 0);
    message = false;
    return text;
}

WideString PageRefResult(TDoc& doc, TField& field) {
    bool hyperlink = false;
    bool relative = false;
    AnsiString name;
    ParsePageRefInstruction(field.Instruction, hyperlink, relative, name);
    const Integer index = doc.BookmarkNames.IndexOf(Utf8ToWide(name));
    if (index < 0) return u"?";
    const TField* bookmark = static_cast<TField*>(doc.BookmarkNames.GetObject(index));
    Integer markTop = 0;
    const Integer markPage = PlacedPageOf(doc, bookmark->Range.Start, &markTop);
    if (markPage == -1) return u"?";
    // Other negative values than -1 ask for another attempt: the flag makes
    // RefreshPageDependentFields compute the field again once the pages are complete.
    if (markPage < 0) {
        doc.SetFlag(sfPageFieldsStale, true);
        return u"?";
    }
    TSection* numbering = NumberingSection(doc, doc.GetSectionOfPar(bookmark->Range.Start.Par));
    const Integer number = ApplySectionNumbering(doc, numbering, markPage + 1);
    const AnsiString text = FormatFieldNumber(field, number, numbering ? numbering->PageNumberFormat : 255);
    const bool inHeaderFooter = doc.GetStoryOfPar(field.Range.Start.Par) == stHeadersFooters;
    // "above" and "below" make sense only where the field has one place of its own; a header or
    // footer gets the plain number.
    if (!relative || inHeaderFooter) return Utf8ToWide(text);
    Integer fieldTop = 0;
    const Integer fieldPage = PlacedPageOf(doc, field.Range.Start, &fieldTop);
    if (fieldPage != markPage) return Fill("on page %s", text);
    // Both tops are from the page's top: the lines may lie in different
    // boxes (columns, cells, notes).
    const bool below = fieldTop > markTop || (fieldTop == markTop && Cmp(field.Range.Start, bookmark->Range.Start) > 0);
    // The word tells where the bookmark lies as seen from the field. A field at 500 with its
    // bookmark at 200 on the same page is the lower one, so the result is "above".
    return below ? u"above" : u"below";
}

WideString NoteRefResult(TDoc& doc, TField& field, TField_UpdatedValue_Info& info) {
    TField* mark = FindNoteRefTarget(&field, doc);
    if (!mark) return u"Note reference not found!";
    bool hyperlink = false;
    bool likeMark = false;
    AnsiString name;
    ParseNoteRefInstruction(WideToUtf8(field.Instruction), hyperlink, likeMark, name);
    const TDocRange range = doc.GetFieldRange(mark);
    WideString text;
    // An automatic mark keeps its shown number in MarkText; a mark chosen by the user is the one
    // character in the document at the start of the mark's range.
    if (mark->Flags & ffAutoNumbered) {
        text = AnsiToWideCP(mark->MarkText, 1252);
    } else {
        text = doc.GetTextW(TTextPart{range.Start.Par, range.Start.Offset, 1}, 0);
    }
    // A whole format is filled in here, not just single attributes, so UpdateFields later has to
    // take out what the old result already has.
    if (likeMark)
        RawFormatAt(doc, range.Start, info.Format);
    else
        RawFormatAt(doc, field.Range.Start, info.Format);
    return text;
}

WideString FileNamePart(const AnsiString& path) {
    const auto slash = path.find_last_of("/\\");
    return Utf8ToWide(slash == AnsiString::npos ? path : path.substr(slash + 1));
}

// Header and footer fields are written only while their result is plain
// text of one paragraph.
bool IsPlainResult(TDoc& doc, TField* field) {
    // A result is plain if it lies in one paragraph, holds no shape, break or end code, and no
    // other object begins or ends within it. UpdateFields skips other header and footer fields and
    // leaves their text as it is.
    const TDocRange r = field->Range;
    if (r.Start.Par != r.End.Par) return false;
    const TPar* par = doc.Par(r.Start.Par);
    for (Integer i = r.Start.Offset; i < r.End.Offset && i < par->Codes.Size(); ++i) {
        const Byte code = par->Codes.Data()[i];
        if (code == ccShape || code == ccParEnd || code == ccSectionBreak || code == ccCellEnd || code == ccRowEnd)
            return false;
    }
    for (TField* other : doc.ObjectList) {
        if (other == field) continue;
        const TDocRange o = other->Range;
        // An object that begins together with the field and reaches at least as far encloses it
        // and does no harm; a start anywhere else in the result counts as inside.
        const bool startInside = Cmp(o.Start, r.Start) >= 0 && Cmp(o.Start, r.End) < 0 &&
                                 !(Cmp(o.Start, r.Start) == 0 && Cmp(o.End, r.End) >= 0);
        const bool endInside = Cmp(o.End, r.Start) > 0 && Cmp(o.End, r.End) < 0;
        if (startInside || endInside) return false;
    }
    return true;
}

bool RangeInside(const TDocRange& inner, const TDocRange& outer) {
    // The inner start must lie before the outer end, so a range that merely begins where the other
    // one stops is not inside it.
    return Cmp(inner.Start, outer.Start) >= 0 && Cmp(inner.Start, outer.End) < 0 && Cmp(inner.End, outer.End) <= 0;
}

bool HasDefinedSlot(const TCharFormat& format) {
    for (Integer slot : format.Slot)
        if (slot != UndefinedAttr) return true;
    return false;
}

// Shifts a position at or after the old end of a replaced range in the
// same paragraph by the change in length.
void ShiftPosition(TDocPosition& pos, const TDocPosition& oldEnd, const TDocPosition& newEnd) {
    // Example: if the end moves from offset 10 to 13, a position at 12 goes to 15 and one at 9
    // stays. Only this paragraph is affected, because a result never spans a paragraph end here.
    if (pos.Par == oldEnd.Par && pos.Offset >= oldEnd.Offset && oldEnd.Par == newEnd.Par)
        pos.Offset += newEnd.Offset - oldEnd.Offset;
}

// The typing format and the format after the insertion point that one
// insertion of a result uses; the document's own come back at the end.
class TInsertionFormats {
public:
    // The members copy the document's two formats before the body overwrites them. The destructor
    // puts them back, also when the insertion throws.
    TInsertionFormats(TDoc& doc, const TCharFormat& typing, const TCharFormat& after)
        : doc_(doc), typing_(doc.TypingFormat), after_(doc.AfterCaretFormat) {
        doc.TypingFormat = typing;
        doc.AfterCaretFormat = after;
    }
    ~TInsertionFormats() {
        doc_.TypingFormat = typing_;
        doc_.AfterCaretFormat = after_;
    }
    TInsertionFormats(const TInsertionFormats&) = delete;
    TInsertionFormats& operator=(const TInsertionFormats&) = delete;

private:
    TDoc& doc_;
    const TCharFormat typing_;
    const TCharFormat after_;
};

// Replaces start..end (one paragraph's result, already without the
// field's own markers) by text in the look of the replaced text: markers
// of other objects in the span are lifted out and put back, objects wholly
// inside go with the span; the new end.
TDocPosition ReplaceResultText(TDoc& doc, const TDocPosition& start, const TDocPosition& end, const WideString& text) {
    // The look must be read before the deletion takes its source away. An empty result has no
    // character of its own, so the format that applies at the position is used.
    TCharFormat look;
    if (Cmp(start, end) < 0)
        RawFormatAt(doc, start, look);
    else
        doc.GetCharFormatAtPos(start, look);
    // An object that marks exactly the old result (a bookmark on it) keeps
    // marking the new one.
    doc.PushStateFlagOn(sfMarkersKeepExactObjects);
    // Has to come before the deletion and be matched by RestoreFieldMarkersAfterDelete below: it
    // fills the document's one list of lifted markers, which the restoring call empties again.
    doc.SaveFieldMarkersBeforeDelete(start, end, 0);
    doc.PopStateFlag();
    if (Cmp(start, end) < 0) {
        auto sub = std::make_unique<TInsDelOperation>(&doc, true);
        sub->StartPar = start.Par;
        sub->StartOffset = start.Offset;
        sub->EndPar = end.Par;
        sub->EndOffset = end.Offset;
        sub->ParCount = end.Par - start.Par;
        sub->Story = static_cast<Byte>(doc.GetStoryOfPar(start.Par));
        // The deletion is carried out first and then handed over to the operation, which keeps it
        // for undo.
        sub->Redo();
        doc.AddSubOperation(std::move(sub));
    }
    TDocPosition newEnd = start;
    if (!text.empty()) {
        TMemory data;
        data.AppendData(text.data(), static_cast<Integer>(text.size() * sizeof(char16_t)));
        // The inserted text ends by going back to the format after the
        // insertion point: that is the format of the text after the old
        // result, so that text keeps its own look (the document's format
        // after the caret belongs to the caret, or to nothing without a
        // window).
        TCharFormat after;
        {
            const TStateFlagScope raw(doc, sfRawCharFormat);
            doc.GetCharFormat(doc.Par(start.Par), std::min(start.Offset + 1, doc.GetParLength(start.Par)), after);
        }
        const TInsertionFormats formats(doc, look, after);
        const TStateFlagScope programTyping(doc, sfProgramTypingFlag);
        const TStateFlagScope keepMarkers(doc, TDoc::sfKeepFieldMarkers);
        doc.InsertPlainText(data, start, TDoc::iptWideText);
        // The new end is found by counting, which holds only for text without a paragraph break;
        // AddUpdatedValue has cut the result at the first one.
        newEnd.Offset += static_cast<Integer>(text.size());
    }
    // Markers that stood at the old start go back there, the others to the new end.
    doc.RestoreFieldMarkersAfterDelete(start, newEnd);
    return newEnd;
}

}  // namespace

// Counts from the first paragraph to the last one of the endnotes story; stories after it are left
// out. The flag stays on for the whole count and is popped at the end.
void CountWordsAndChars(TDoc& doc, Integer& words, Integer& chars) {
    doc.PushStateFlagOn(sfWholeDocStats);
    TTextCounts counts;
    const Integer last = std::min<Integer>(doc.GetStoryLastPar(stEndnotes), doc.ParCount() - 1);
    if (last >= 0) {
        TDocRange all;
        all.Start.Par = 0;
        all.End.Par = last;
        all.End.Offset = doc.GetParLength(last);
        CountTextOfRange(doc, all, counts);
    }
    words = counts.Words;
    chars = counts.Chars;
    doc.PopStateFlag();
}

// Adds to counts without clearing it, so the caller must pass zeroed counts or can sum up several
// ranges.
void CountTextOfRange(TDoc& doc, const TDocRange& range, TTextCounts& counts) {
    const Integer last = std::min<Integer>(range.End.Par, doc.ParCount() - 1);
    for (Integer p = std::max<Integer>(range.Start.Par, 0); p <= last; ++p) {
        // The paragraph mark, where the paragraph has one (the last one of
        // a text read without a closing line end has none), is no text.
        const TPar* par = doc.Par(p);
        const Integer length = doc.GetParLength(p);
        const Integer end = length > 0 && par->Codes.Data()[length - 1] == ccParEnd ? length - 1 : length;
        // The offsets of the range matter only in its first and last paragraph. They are clamped
        // to the text, and to is never less than from, so an offset past the mark counts nothing
        // extra.
        const Integer from = p == range.Start.Par ? std::clamp<Integer>(range.Start.Offset, 0, end) : 0;
        const Integer to = p == range.End.Par ? std::clamp<Integer>(range.End.Offset, from, end) : end;
        if (to <= from) continue;
        const WideString text = doc.GetTextW(TTextPart{p, from, to - from}, gtBlanks);
        // Starts afresh in each paragraph, since a word does not run on across a paragraph end. A
        // word is counted at its first character: "to be", a tab and "or" give 3 words, 8
        // characters and 6 without blanks. Tabs count as characters, other control characters do
        // not.
        bool inWord = false;
        for (char16_t c : text) {
            const bool blank = c == u' ' || c < 32;
            if (!blank && !inWord) ++counts.Words;
            inWord = !blank;
            if (c >= 32 || c == 9) ++counts.Chars;
            if (!blank) ++counts.CharsWithoutSpaces;
        }
    }
}

// Works out what the field should show and fills info, but writes nothing into the text;
// AddUpdatedValue then decides whether the result is worth writing. Types that are not handled
// here give an empty result.
void ComputeFieldResult(TDoc& doc, TField* field, TField_UpdatedValue_Info& info) {
    info.Field = field;
    info.Format = UndefinedCharFormat;
    info.CurrentRange = doc.GetFieldRange(field);
    info.Fast = 0;
    // With this flag the saved result is used as it is, without computing, case format or length
    // limit.
    if (doc.Flag(sfStoredResults)) {
        info.Result = field->SavedResult;
        return;
    }
    info.Result.clear();
    const TDocPosition start = info.CurrentRange.Start;
    const bool inHeaderFooter = doc.GetStoryOfPar(start.Par) == stHeadersFooters;
    TSection* section = doc.CurrentFieldSection ? doc.CurrentFieldSection : doc.GetSectionOfPar(start.Par);
    // Headers and footers are computed while the pages are still being laid out, when the number
    // of pages is not final. They use the totals stored by RefreshPageDependentFields instead.
    const bool countsCached = doc.Flag(sfCountsCached) || inHeaderFooter;
    const TDocProps& props = doc.Props;
    auto language = [&] {
        TCharFormat format;
        RawFormatAt(doc, start, format);
        return format[csLanguage];
    };
    auto number = [&](Integer n) { info.Result = Utf8ToWide(FormatFieldNumber(*field, n, 255)); };
    auto date = [&](TDateTime when) { info.Result = Utf8ToWide(FormatFieldDate(*field, language(), when)); };
    bool message = false;
    switch (field->FieldType) {
        case ftSTYLEREF: info.Result = StyleRefResult(doc, *field, info, message); break;
        case ftTITLE: info.Result = props.Title; break;
        case ftSUBJECT: info.Result = props.Subject; break;
        case ftKEYWORDS: info.Result = props.Keywords; break;
        case ftCOMMENTS: info.Result = props.Comments; break;
        case ftAUTHOR:
            info.Result = doc.Flag(sfUserNameAsAuthor) ? Utf8ToWide(Options.General.UsrName) : props.Author;
            break;
        case ftLASTSAVEDBY:
            // The user's name goes first if the flag asks for it, then the last author. An empty
            // last author is replaced by the author, except in a clip history document, where it
            // stays empty.
            if (doc.Flag(sfUserNameAsAuthor))
                info.Result = Utf8ToWide(Options.General.UsrName);
            else if (!props.LastAuthor.empty() || doc.Flag(sfClipHistoryDoc))
                info.Result = props.LastAuthor;
            else
                info.Result = props.Author;
            break;
        case ftCREATEDATE: date(props.CreationTime); break;
        case ftSAVEDATE: date(props.ModificationTime); break;
        case ftPRINTDATE: date(props.PrintTime); break;
        case ftDATE:
        case ftTIME: date(Now()); break;
        case ftNUMPAGES: number(countsCached ? doc.PageCount : doc.Pages.Count()); break;
        case ftNUMWORDS:
        case ftNUMCHARS:
            // The text is counted once for several fields: UpdateFields clears StatisticsCounted
            // at its start and the first such field sets it. In a header or footer the counts
            // already stored are shown.
            if (!inHeaderFooter && !doc.StatisticsCounted) {
                CountWordsAndChars(doc, doc.WordCount, doc.CharCount);
                doc.StatisticsCounted = true;
            }
            number(field->FieldType == ftNUMWORDS ? doc.WordCount : doc.CharCount);
            break;
        case ftFILENAME:
            // The \p switch asks for the full path; without it just the part after the last slash
            // or backslash is shown.
            info.Result = field->Instruction.find(u"\\p") != WideString::npos ? Utf8ToWide(doc.FileName)
                                                                               : FileNamePart(doc.FileName);
            break;
        case ftPAGE: {
            TSection* numbering = nullptr;
            const Integer page = PageNumberAt(doc, start, numbering);
            info.Result = Utf8ToWide(FormatFieldNumber(*field, page, numbering ? numbering->PageNumberFormat : 255));
            break;
        }
        case ftPAGEREF: info.Result = PageRefResult(doc, *field); break;
        case ftSECTION: number(section ? section->Index + 1 : 1); break;
        case ftSECTIONPAGES:
            if (!section) {
                number(doc.Pages.Count());
            } else if (countsCached) {
                number(section->PageCount);
            } else {
                doc.UpdateSectionPageRanges(section);
                // Both page indices are included: pages 3 to 5 make 3. A last page before the
                // first means that the section has no pages yet and gives 0.
                number(section->LastPage >= section->FirstPage ? section->LastPage - section->FirstPage + 1 : 0);
            }
            break;
        case ftFILESIZE: {
            // In bytes unless a switch asks for larger units. The division drops the remainder, so
            // 2047 bytes with \k show 1; if both switches are present, \k wins.
            Integer size = props.FileSize;
            if (field->Instruction.find(u"\\k") != WideString::npos)
                size /= 1024;
            else if (field->Instruction.find(u"\\m") != WideString::npos)
                size /= 1048576;
            number(size);
            break;
        }
        case ftNOTEREF: info.Result = NoteRefResult(doc, *field, info); break;
        default: break;
    }
    if (!message) info.Result = ApplyCaseFormat(*field, info.Result);
    if (static_cast<Integer>(info.Result.size()) > MaxResultLength) info.Result.resize(MaxResultLength);
}

// Drops results that would change nothing and prepares the others for writing. A change from 11 to
// 12 can be overwritten in place; one from 9 to 10 cannot, because the length differs.
void AddUpdatedValue(TDoc& doc, TField_UpdatedValue_Info info, std::vector<TField_UpdatedValue_Info>& kept) {
    const WideString current = doc.GetRangeTextW(info.CurrentRange, 0);
    // The cut comes before the test for an empty text, so a result that begins with a paragraph
    // break also becomes "(None)" and the field keeps some text to enclose.
    const auto cr = info.Result.find(u'\r');
    if (cr != WideString::npos) info.Result.resize(cr);
    if (info.Result.empty()) info.Result = u"(None)";
    TCharFormat first;
    RawFormatAt(doc, info.CurrentRange.Start, first);
    bool formatDiffers = false;
    // Undefined slots ask for nothing. A defined one that differs from the first character is
    // reason enough to write the result again, even if the text is the same.
    for (int i = 0; i < CharFormatSlotCount; ++i)
        if (info.Format[i] != UndefinedAttr && info.Format[i] != first[i]) formatDiffers = true;
    if (info.Result == current && !formatDiffers) return;
    auto alnum = [](char16_t c) {
        const unsigned char b = static_cast<unsigned char>(c & 0xFF);
        return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    };
    // Overwriting in place needs a result within one paragraph.
    info.Fast = info.CurrentRange.Start.Par == info.CurrentRange.End.Par && current.size() == info.Result.size() &&
                std::all_of(current.begin(), current.end(), alnum) &&
                std::all_of(info.Result.begin(), info.Result.end(), alnum);
    kept.push_back(std::move(info));
}

TField* FindNoteRefTarget(TField* field, TDoc& doc) {
    // The bookmark names come from the index, so it must be current before the lookup. Returns
    // null if the bookmark is unknown or no reference mark is found at it.
    doc.UpdateFieldIndex();
    bool hyperlink = false;
    bool likeMark = false;
    AnsiString name;
    ParseNoteRefInstruction(WideToUtf8(field->Instruction), hyperlink, likeMark, name);
    const Integer index = doc.BookmarkNames.IndexOf(Utf8ToWide(name));
    if (index < 0) return nullptr;
    const TDocRange range = static_cast<TField*>(doc.BookmarkNames.GetObject(index))->Range;
    TField* mark = doc.FindInnermostField(range.Start, nullptr, nullptr, AnyFieldType, fkNoteReference);
    // The bookmark may begin before the mark and end right after it. For a range from 3 to 8 the
    // second attempt looks at offset 7; the test of the offset keeps it from becoming negative.
    if (!mark && !IsDocRangeEmpty(range) && range.End.Offset > 0) {
        TDocPosition before = range.End;
        --before.Offset;
        mark = doc.FindInnermostField(before, nullptr, nullptr, AnyFieldType, fkNoteReference);
    }
    return mark;
}

bool UpdateNoteMark(TField* mark, const TSection* section, Integer number) {
    // The number is stored in either case; the return value tells only whether the shown text has
    // changed.
    mark->NoteNumber = number;
    const bool endnote = mark->Note && mark->Note->NoteKind == nkEndnote;
    const Integer format = section ? (endnote ? section->Endnotes : section->Footnotes).NumberFormat : 0;
    const AnsiString text = FormatNoteNumber(number, format);
    if (text == mark->MarkText) return false;
    mark->MarkText = text;
    return true;
}

const TFieldTypeSet& TDoc::UpdatableFieldTypes() {
    // Built on the first call and shared after that. Callers that want fewer types take a copy and
    // clear bits in it.
    static const TFieldTypeSet set{ftSTYLEREF, ftTITLE,     ftSUBJECT,  ftAUTHOR,  ftKEYWORDS,     ftCOMMENTS,
                                   ftLASTSAVEDBY, ftCREATEDATE, ftSAVEDATE, ftPRINTDATE, ftNUMPAGES, ftNUMWORDS,
                                   ftNUMCHARS, ftFILENAME,  ftDATE,     ftTIME,    ftPAGE,         ftPAGEREF,
                                   ftSECTION,  ftSECTIONPAGES, ftFILESIZE, ftNOTEREF};
    return set;
}

// Works in two passes. The first computes the results while the text stands still; the second
// writes those that changed, and takes the caret and the selection along with the text that moves.
void TDoc::UpdateFields(const TCompoundFragment* fragment, const TDocRange* range, const TFieldTypeSet& types) {
    bool pageDependent = false;
    for (int w = 0; w < 3; ++w) pageDependent |= (types.Bits[w] & PageDependentTypes.Bits[w]) != 0;
    bool tempView = false;
    // Page positions need the print layout, so another view is switched for the time being and
    // each way out below must end that. A per-page pass already runs with a given page, and stored
    // results need no pages.
    if (pageDependent && !Flag(sfPerPageFields) && !Flag(sfStoredResults)) {
        if (ViewMode != vmPrintLayout) {
            BeginTempViewMode(vmPrintLayout);
            tempView = true;
        }
        PaginateAll();
    }
    std::vector<TDocRange> ranges;
    // A single range goes before the fragment. With neither there is nothing to update.
    if (range) {
        ranges.push_back(*range);
    } else if (fragment) {
        for (Integer n = 0; n < fragment->GetCount(); ++n) ranges.push_back(*fragment->GetItem(n));
    }
    if (ranges.empty()) {
        if (tempView) EndTempViewMode(true);
        return;
    }
    const bool headerFooterStory = GetStoryOfPar(ranges.front().Start.Par) == stHeadersFooters;

    UpdateFieldIndex();
    StatisticsCounted = false;
    std::vector<TField_UpdatedValue_Info> kept;
    std::vector<TField*> seen;
    // Ranges and fields are taken from the back, and the second pass keeps that order, because
    // writing a result moves the text after it but not the text before it.
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        TList<TField> candidates;
        GetFieldsInRange(*r, candidates);
        for (Integer i = candidates.Count() - 1; i >= 0; --i) {
            TField* field = candidates[i];
            // A locked field keeps the result it has.
            if (field->Kind != fkField || !types.Contains(field->FieldType) || (field->Flags & ffLockedResult)) continue;
            // Neighbouring or overlapping ranges can both list the same field; it must be written
            // once only.
            if (std::find(seen.begin(), seen.end(), field) != seen.end()) continue;
            const TDocRange fr = field->Range;
            // A field that merely touches the range still counts, so a caret at the edge of a
            // field updates it.
            if (Cmp(fr.Start, r->End) > 0 || Cmp(fr.End, r->Start) < 0) continue;
            seen.push_back(field);
            if (headerFooterStory && !IsPlainResult(*this, field)) continue;
            TSection* before = CurrentFieldSection;
            // A section set by the caller, as in the per-page pass, is kept. Otherwise the field's
            // own is set for this one computation and taken back, also when that throws.
            if (!CurrentFieldSection) CurrentFieldSection = GetSectionOfPar(fr.Start.Par);
            TField_UpdatedValue_Info info;
            try {
                ComputeFieldResult(*this, field, info);
            } catch (...) {
                CurrentFieldSection = before;
                throw;
            }
            CurrentFieldSection = before;
            AddUpdatedValue(*this, std::move(info), kept);
        }
    }
    // Only outermost results are written.
    std::vector<TField_UpdatedValue_Info> outer;
    // Writing an outer result replaces the text in it together with the inner fields, so inner
    // results would be written for nothing. Two fields over exactly the same range both stay.
    for (size_t i = 0; i < kept.size(); ++i) {
        bool inside = false;
        for (size_t j = 0; j < kept.size() && !inside; ++j)
            inside = i != j && RangeInside(kept[i].CurrentRange, kept[j].CurrentRange) &&
                     !SameDocRanges(kept[i].CurrentRange, kept[j].CurrentRange);
        if (!inside) outer.push_back(std::move(kept[i]));
    }

    // The caret and selection are followed in copies, so the document's own stay unchanged until
    // the writing is done.
    TDocPosition caret = Caret;
    TCompoundFragment* selection = AcquireCompoundFragment();
    selection->Assign(*Selection);
    for (TField_UpdatedValue_Info& info : outer) {
        // Writing an earlier result may have taken this field out of the document, so its pointer
        // is looked up before it is used. The range is read again for the same reason: the one in
        // info dates from the first pass.
        UpdateFieldIndex();
        if (ObjectList.IndexOf(info.Field) < 0) continue;
        TField* field = info.Field;
        const TDocRange r = GetFieldRange(field);
        if (info.Fast) {
            // The text keeps its length, so the field's markers, the caret and the selection can
            // stay where they are.
            auto sub = std::make_unique<TFastReplaceTextOperation>(this, r.Start.Par, r.Start.Offset,
                                                                   WideToAnsiCP(info.Result, 1252));
            sub->Redo();
            MarkParChanged(r.Start.Par);
            AddSubOperation(std::move(sub));
            continue;
        }
        // The field's own markers come out first. If they stayed, the field would lie wholly
        // inside the replaced span and be removed with it. They go back around the new text at the
        // end of the round.
        RecordFieldMarker(field, r.End.Par, 0, true, true, r.End.Offset);
        RecordFieldMarker(field, r.Start.Par, 0, true, false, r.Start.Offset);
        TCharFormat first;
        RawFormatAt(*this, r.Start, first);
        // The new text takes the look of the old one, so attributes that already agree are cleared
        // and FormatFont sets only the real differences.
        for (int i = 0; i < CharFormatSlotCount; ++i)
            if (info.Format[i] == first[i]) info.Format[i] = UndefinedAttr;
        const TDocPosition newEnd = ReplaceResultText(*this, r.Start, r.End, info.Result);
        const bool endMoved = Cmp(newEnd, r.End) != 0;
        if (endMoved || HasDefinedSlot(info.Format)) {
            // The old end is used as the limit: positions behind the result move with the text,
            // those within it stay and are corrected after the loop if the paragraph has become
            // too short.
            ShiftPosition(caret, r.End, newEnd);
            TDocRange written{r.Start, newEnd};
            if (HasDefinedSlot(info.Format) && !IsDocRangeEmpty(written))
                FormatFont(nullptr, &written, fnNoReselect, info.Format);
            // The per-page pass sets this flag, as it leaves the user's selection alone.
            if (!Flag(sfNoSelectionAdjust) && !selection->IsEmpty()) {
                for (Integer n = 0; n < selection->GetCount(); ++n) {
                    TDocRange* s = selection->GetItem(n);
                    ShiftPosition(s->Start, r.End, newEnd);
                    ShiftPosition(s->End, r.End, newEnd);
                }
            }
        }
        // The start goes after the markers already at its place and the end
        // before those at its place, so that neighbouring and enclosing
        // objects keep their nesting.
        RecordFieldMarker(field, r.Start.Par, AfterAllMarkers, false, false, r.Start.Offset);
        RecordFieldMarker(field, newEnd.Par, 0, false, true, newEnd.Offset);
    }
    UpdateFieldIndex();

    TPostActions& post = GetPostActions();
    const Integer story = GetStoryOfPar(caret.Par);
    // The text may have become shorter, so the caret is brought back into its story and to the
    // last position of its paragraph at most.
    caret.Par = std::min(caret.Par, GetStoryLastPar(story));
    caret.Offset = std::min(caret.Offset, std::max<Integer>(GetParLength(caret.Par) - 1, 0));
    post.CaretTarget = caret;
    post.Selection->Assign(*selection);
    // Without an operation no one would act on the notes, so the caret and selection are set right
    // here.
    if (!CurrentOperation) {
        Caret = caret;
        Selection->Assign(*selection);
    }
    ReleaseCompoundFragment(selection);
    if (tempView) EndTempViewMode(true);
}

void TDoc::UpdateAllFields(const TCompoundFragment* fragment, const TDocRange* range) {
    if (Fields.Count() == 0) return;
    // The pages must be complete before page numbers are read from them, and are laid out again
    // afterwards because new results can change the length of the text.
    PaginateAll();
    TFieldTypeSet types = UpdatableFieldTypes();
    PerformOperation(otUpdateFields, {const_cast<TCompoundFragment*>(fragment), const_cast<TDocRange*>(range), &types});
    PaginateAll();
}

// Called with a page index from 0 and the range of its header or footer text. The flags, page
// number and section set here make the field functions compute for this page rather than for the
// place of the text.
void TDoc::UpdateHeaderFooterFieldsForPage(Integer page, const TDocRange& range) {
    PushStateFlagOn(sfPerPageFields);
    PushStateFlagOn(sfHeaderFooterPass);
    PushStateFlagOn(sfNoSelectionAdjust);
    PushStateFlagOn(sfNoteOrderHeld);
    PushStateFlagOn(sfKeepSelectedShapes);
    CurrentPageNumber = page + 1;
    CurrentFieldSection = GetSectionOfPage(page);
    const TDocPosition caret = Caret;
    OpenOperation(nullptr);
    try {
        UpdateFields(nullptr, &range, UpdatableFieldTypes());
        if (Flag(sfFieldIndexStale)) {
            // The two limits hold the reindexing to this range, the only text that can have
            // changed, and are put back at once so that later calls are not bound by them.
            ReindexFirstPar = range.Start.Par;
            ReindexLastPar = range.End.Par;
            UpdateFieldIndex();
            ReindexFirstPar = NoReindexRange;
            ReindexLastPar = 0x7FFFFFFF;
        }
    } catch (...) {
        // The same steps as on the normal way out: the operation is closed and the caret, section
        // and five flags are restored before the exception goes on.
        CloseOperation();
        CurrentFieldSection = nullptr;
        Caret = caret;
        PopStateFlags(5);
        throw;
    }
    CloseOperation();
    CurrentFieldSection = nullptr;
    Caret = caret;
    PopStateFlags(5);
}

void TDoc::RefreshPageDependentFields(Cardinal idleMs) {
    // When the pages are not complete, nothing is stale, a long operation runs or another view is
    // shown, the request is dropped instead of being kept for the next idle moment.
    if (!PaginationComplete || !Flag(sfPageFieldsStale) || Flag(sfLongOperation) || ViewMode != vmPrintLayout) {
        SetFlag(sfPageFieldsStale, false);
        return;
    }
    TFieldTypeSet others = UpdatableFieldTypes();
    // The set holds 32 types in a word: the shift picks the word and the mask the bit, so type 33
    // is bit 1 of word 1. Page and section numbers depend on the single page being laid out, not
    // on totals, and need no second pass.
    others.Bits[ftPAGE >> 5] &= ~(1u << (ftPAGE & 31));
    others.Bits[ftSECTION >> 5] &= ~(1u << (ftSECTION & 31));
    const bool needed = Flag(sfTextChangedForPages) || HeaderFootersHaveFields(others);
    // With 999 pages the refresh runs at the first chance; with 1000 it waits for 30000 ms without
    // input.
    if (needed && (Pages.Count() < LargeDocumentPages || idleMs >= LargeDocumentIdleMs)) {
        PushStateFlagOn(sfFieldsRefreshing);
        PushStateFlagOn(sfKeepSelectedShapes);
        // The totals must be ready before the pages are laid out again, because header and footer
        // fields read the stored counts and do not count for themselves.
        if (HeaderFootersHaveFields(TFieldTypeSet{ftNUMWORDS, ftNUMCHARS})) CountWordsAndChars(*this, WordCount, CharCount);
        PageCount = Pages.Count();
        UpdateSectionPageRanges(nullptr);
        for (Integer i = 0; i < Sections.Count(); ++i) {
            TSection* section = Sections[i];
            section->PageCount =
                section->LastPage >= section->FirstPage ? section->LastPage - section->FirstPage + 1 : 0;
        }
        // From here to the end of the pagination page totals come from the stored values, while
        // the number of pages laid out is still growing.
        SetFlag(sfCountsCached, true);
        PushStateFlagOff(sfRecreateCaretFlag);
        PushStateFlagOn(sfNoCaretMoveFlag);
        PushStateFlagOn(sfPaginatingForCaretFlag);
        // Laying the pages out again updates the headers and footers of
        // every page with the cached counts.
        FreePages();
        PaginateAll();
        // Takes back the three flags pushed just before the layout; the two pushed at the start of
        // the block stay until its end.
        PopStateFlags(3);
        SetFlag(sfCountsCached, false);
        PushStateFlagOn(sfNoScrollToCaret);
        PushStateFlagOn(sfNoRepaintFlag);
        // The caret's place on the page belongs to the old layout, so it is set again at the same
        // text position, without scrolling or repainting. The whole window is then repainted at
        // once.
        SetCaretAt(Caret.Par, Caret.Offset, Caret.Line, 0);
        InvalidateWindow();
        PopStateFlags(2);
        PopStateFlags(2);
        SetFlag(sfTextChangedForPages, false);
    }
    SetFlag(sfPageFieldsStale, false);
}

TField* TDoc::InsertField(Byte fieldType, const AnsiString& switches) {
    TField* field = nullptr;
    // Read before Deselect, which would lose the start of the selection.
    const TDocPosition start = HasSelection() ? Selection->GetItem(0)->Start : Caret;
    TMemory placeholder;
    // One character stands in for the result, so that the field has text to enclose; its real
    // value comes with a later UpdateFields.
    placeholder.AppendByte(static_cast<Byte>(fieldType == ftNUMWORDS ? 'a' : '?'));
    Deselect(0);
    UpdateTypingFormat(start, false);
    PushStateFlagOn(sfProgramTypingFlag);
    PushStateFlagOn(sfKeepFieldMarkers);
    InsertPlainText(placeholder, start, 0);
    PopStateFlags(2);
    // The field spans just the placeholder: from offset 7 to 8 if the insertion point was at 7.
    TDocPosition end = start;
    ++end.Offset;
    AnsiString instruction = fieldType < FieldKindCount ? FieldKindNames[fieldType] : "?";
    if (!switches.empty()) instruction += " " + switches;
    auto made = std::make_unique<TField>(fkField, fieldType);
    made->Instruction = Utf8ToWide(instruction);
    field = AddField(std::move(made));
    auto sub = std::make_unique<TInsDelFieldOperation>(this, field);
    sub->Present = 0;
    sub->Which = ifWholeObject;
    sub->StartPar = start.Par;
    sub->StartOffset = start.Offset;
    // The start goes behind the markers already at its place and the end before those at its own,
    // so the new field lies inside the objects that meet there.
    sub->StartTagIndex = AfterAllMarkers;
    sub->EndPar = end.Par;
    sub->EndOffset = end.Offset;
    sub->EndTagIndex = 0;
    sub->Redo();
    AddSubOperation(std::move(sub));
    TPostActions& post = GetPostActions();
    post.CaretTarget = end;
    post.Selection->Clear();
    return field;
}

// Takes a page index from 0 and returns the number as shown, under the same rules as a page field.
// The style comes back through the parameter; without a section it is decimal.
Integer ShownPageNumber(TDoc& doc, Integer par, Integer page, Byte& style) {
    TSection* numbering = NumberingSection(doc, doc.GetSectionOfPar(par));
    style = numbering ? numbering->PageNumberFormat : Byte(pnDecimal);
    return ApplySectionNumbering(doc, numbering, page + 1);
}
