/*
 * Counts the figures of the selection or of the whole document and turns them into report text.
 * GetDocStatistics picks the ranges, feeds them one after another to a counter's CountRange, and
 * calls Finish at the end to turn the gathered lists and sums into the result array. CountRange
 * splits a range into paragraph parts, and CountPart hands a part to the word, character and
 * sentence counting that the mode asks for. The lists are shared between the ranges, so these must
 * come in document order. The two report functions work from arrays filled earlier.
 */
#include "language/statistics/DocStatistics.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/ResConst.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "foundation/text/StringHelpers.h"
#include "platform/rtl/Format.h"

namespace {

// A list that drops only a repeat of its last entry: parts come in
// document order, so what it holds is distinct.
template <typename T>
class TDistinctRun {
public:
    // A value that comes back after a different one is stored again: adding 3, 3, 4 gives two
    // entries, but 3, 4, 3 gives three. Equal values must therefore be added next to each other.
    void Add(const T& value) {
        if (items_.empty() || items_.back() != value) items_.push_back(value);
    }
    Integer Count() const { return static_cast<Integer>(items_.size()); }

private:
    std::vector<T> items_;
};

// Codes outside these ranges add to neither character count. The codes of IsSpaceCharCode all pass
// here too, so the count without spaces can't exceed the one with them: code 13 raises both, code
// 11 just the one with spaces, code 9 neither.
bool IsTextCharCode(Byte c) { return (c >= 11 && c <= 14) || (c >= 17 && c <= 20) || c >= 32; }
bool IsSpaceCharCode(Byte c) { return c == 11 || c == 18 || c == 19 || c == 20 || c == 32; }

class TStatisticsCounter {
public:
    TStatisticsCounter(TDoc& doc, TStatisticsMode mode) : doc_(doc), mode_(mode) {}

    void CountRange(const TDocRange& range, bool showProgress);
    void Finish(const TCompoundFragment& ranges, TDocStatistics& out);

private:
    bool Light() const { return mode_ != TStatisticsMode::Full; }
    void CountPart(Integer par, Integer from, Integer to);
    void CountWords(Integer par, Integer from, Integer to);
    void CountSentences(Integer par, Integer from, Integer to);
    Integer LineOf(Integer par, Integer offset);

    TDoc& doc_;
    TStatisticsMode mode_;
    TDistinctRun<Integer> pages_;
    // Holds the start offset before the paragraph, the other way round from sentences_ and lines_.
    // The pairs are compared for equality alone, so the order doesn't matter.
    TDistinctRun<std::pair<Integer, Integer>> words_;
    TDistinctRun<std::pair<Integer, Integer>> sentences_;
    TDistinctRun<Integer> paragraphs_;
    TDistinctRun<std::pair<Integer, Integer>> lines_;
    TDistinctRun<Integer> tables_;
    // Used in WordsOnly mode in place of words_, which stays empty there.
    Integer wordCount_ = 0;
    Integer charsWithout_ = 0;
    Integer charsWith_ = 0;
    Integer pictures_ = 0;
    bool progress_ = false;
};

Integer TStatisticsCounter::LineOf(Integer par, Integer offset) {
    TDocPosition pos;
    MakeDocPosition(par, offset, pos);
    doc_.EnsurePosPaginated(pos, false);
    return pos.Line;
}

// Adds one range to the running totals. End offsets are exclusive: a range from paragraph 2,
// offset 5 to paragraph 4, offset 3 gives the rest of paragraph 2 from 5, the whole of 3, and
// offsets 0 to 3 of 4.
void TStatisticsCounter::CountRange(const TDocRange& range, bool showProgress) {
    progress_ = showProgress;
    if (!Light()) {
        TDocPosition start = range.Start;
        TDocPosition end = range.End;
        doc_.EnsurePosPaginated(start, false);
        doc_.EnsurePosPaginated(end, false);
        // Pages between the two ends count as well. Ranges on pages 1 to 3 and 3 to 4 add 1, 2, 3,
        // 3, 4; the second 3 is dropped, which leaves four pages.
        for (Integer page = start.Page; page <= end.Page; ++page) pages_.Add(page);
    }
    for (Integer p = range.Start.Par; p <= range.End.Par && p < doc_.ParCount(); ++p) {
        const Integer from = p == range.Start.Par ? range.Start.Offset : 0;
        const Integer to = p == range.End.Par ? range.End.Offset : doc_.GetParLength(p);
        // An end offset beyond the paragraph is cut to its length, which keeps the loop over the
        // character codes inside the paragraph.
        CountPart(p, from, std::min(to, doc_.GetParLength(p)));
    }
}

void TStatisticsCounter::CountPart(Integer par, Integer from, Integer to) {
    if (progress_) doc_.SetProgressPosition(par);
    // Row-end paragraphs add nothing to any figure.
    if (doc_.IsRowEndPar(par)) return;
    if (!Light()) {
        paragraphs_.Add(par);
        const Integer first = LineOf(par, from);
        // The last character sits at to - 1. For an empty part max keeps the look-up at from: with
        // both offsets 10 it asks for offset 10, so the paragraph still counts, with one line.
        const Integer last = LineOf(par, std::max(from, to - 1));
        for (Integer line = first; line <= last; ++line) lines_.Add({par, line});
        TDocRange table;
        // A table is known by its first paragraph, so paragraphs of the same table that follow one
        // another add the same number and count as one table.
        if (doc_.IsTablePar(par) && doc_.GetTableRange(par, table)) tables_.Add(table.Start.Par);
    }
    CountWords(par, from, to);
    if (mode_ != TStatisticsMode::WordsOnly) {
        const Byte* codes = doc_.Par(par)->Codes.Data();
        for (Integer k = from; k < to; ++k) {
            const Byte c = codes[k];
            // There is no continue here: a shape adds a picture and also counts as a character if
            // its code passes the next test.
            if (c == ccShape) ++pictures_;
            if (!IsTextCharCode(c)) continue;
            ++charsWith_;
            if (!IsSpaceCharCode(c)) ++charsWithout_;
        }
    }
    if (!Light()) CountSentences(par, from, to);
}

// Walks from word start to word start. A word cut by the start of the part is still taken: with a
// word at 5 to 10 and a part from 7 to 20, it counts because it starts before 20 and ends after 7.
void TStatisticsCounter::CountWords(Integer par, Integer from, Integer to) {
    auto count = [&](const TTextPart& word) {
        if (mode_ == TStatisticsMode::WordsOnly) ++wordCount_;
        else words_.Add({word.Start, par});
    };
    TDocPosition at;
    MakeDocPosition(par, from, at);
    TTextPart word = doc_.GetWordAt(at);
    if (word.Par == par && word.Length > 0 && word.Start < to && word.Start + word.Length > from) count(word);
    const Integer last = doc_.GetParLength(par) - 1;
    // The end of the text already dealt with; without a word at the start this is simply from.
    Integer wordEnd = word.Par == par && word.Length > 0 ? word.Start + word.Length : from;
    for (;;) {
        // The walk stops when the next start leaves the paragraph, doesn't move forward, reaches
        // the end of the part or falls on the paragraph's last position. The forward test makes
        // sure the loop ends.
        TDocPosition next = doc_.GetNextWordStart(at);
        if (next.Par != par || next.Offset <= at.Offset || next.Offset >= to || next.Offset >= last) break;
        // A start inside the word just counted moves to its end.
        if (next.Offset < wordEnd) next.Offset = wordEnd;
        at = next;
        word = doc_.GetWordAt(at);
        if (word.Par != par || word.Length == 0) continue;
        // A word lying within the text already counted is the same word or a piece of it.
        if (word.Start + word.Length <= wordEnd && word.Start < wordEnd) continue;
        count(word);
        wordEnd = word.Start + word.Length;
    }
}

// Sentences are recorded by their own start, which may lie before from, so two neighbouring ranges
// inside one sentence give the same pair.
void TStatisticsCounter::CountSentences(Integer par, Integer from, Integer to) {
    TDocPosition at;
    MakeDocPosition(par, from, at);
    // Lets a sentence at offset 0 pass the test for moving forward.
    Integer previous = -1;
    for (;;) {
        const TDocRange sentence = doc_.GetSentenceAt(at);
        if (sentence.Start.Par != par || CompareDocPositions(sentence.Start, sentence.End) == 0) break;
        if (sentence.Start.Offset >= to || sentence.Start.Offset <= previous) break;
        // A sentence of blanks and control characters isn't counted, but the walk still steps over
        // it.
        const WideString text = doc_.GetRangeTextW(sentence, gtBlanks);
        if (std::any_of(text.begin(), text.end(), [](WideChar c) { return c > 32 && c != 0xA0; }))
            sentences_.Add({par, sentence.Start.Offset});
        previous = sentence.Start.Offset;
        // On to the first word after the sentence.
        TDocPosition next = sentence.End;
        if (next.Par != par || next.Offset <= at.Offset) break;
        at = next;
        if (at.Offset >= doc_.GetParLength(par) - 1) break;
    }
}

// To be called after the last CountRange. Figures the mode leaves out stay 0; file size and format
// are set in every mode.
void TStatisticsCounter::Finish(const TCompoundFragment& ranges, TDocStatistics& out) {
    out.fill(0);
    out[dstPages] = pages_.Count();
    out[dstWords] = mode_ == TStatisticsMode::WordsOnly ? wordCount_ : words_.Count();
    out[dstSentences] = sentences_.Count();
    out[dstCharsWithoutSpaces] = charsWithout_;
    out[dstCharsWithSpaces] = charsWith_;
    out[dstParagraphs] = paragraphs_.Count();
    out[dstLines] = lines_.Count();
    out[dstPictures] = pictures_;
    out[dstTables] = tables_.Count();
    if (!Light()) {
        TList<TField> notes;
        // Notes are counted by their references inside the ranges. A kind other than endnote
        // counts as a footnote.
        doc_.CollectFieldsInFragments(ranges, fkNoteReference, notes, AnyFieldType);
        for (const TField* note : notes) ++out[note->NoteKind == nkEndnote ? dstEndnotes : dstFootnotes];
    }
    out[dstFileSize] = doc_.Props.FileSize;
    out[dstFormat] = doc_.FormatIndex;
}

}  // namespace

TDocStatistics GetDocStatistics(TDoc& doc, TStatisticsMode mode, bool showProgress) {
    if (mode != TStatisticsMode::WordsOnly) doc.PaginateAll();
    TPooledFragment ranges;
    // Counting works on a fragment of its own, normalized first, because the counter's lists
    // recognise a repeat just when it directly follows.
    if (doc.HasSelection()) {
        ranges->Assign(*doc.Selection);
        ranges->Normalize();
    } else {
        // Main text and notes share one paragraph numbering, so a single range from paragraph 0
        // covers them.
        const Integer last = doc.GetStoryLastPar(stEndnotes);
        ranges->SetSingleRange(0, 0, last, doc.GetParLength(last));
    }
    Integer parCount = 0;
    for (Integer k = 0; k < ranges->GetCount(); ++k)
        parCount += ranges->GetItem(k)->End.Par - ranges->GetItem(k)->Start.Par + 1;
    if (showProgress) doc.BeginProgress(parCount, "Preparing statistics...");
    TStatisticsCounter counter(doc, mode);
    for (Integer k = 0; k < ranges->GetCount(); ++k) counter.CountRange(*ranges->GetItem(k), showProgress);
    TDocStatistics stats{};
    counter.Finish(*ranges, stats);
    if (showProgress) doc.EndProgress();
    return stats;
}

// Ignores the selection, lays nothing out and shows no progress, but uses the same word walk as
// GetDocStatistics.
Integer CountRangeWords(TDoc& doc, const TDocRange& range) {
    TPooledFragment ranges;
    ranges->SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
    TStatisticsCounter counter(doc, TStatisticsMode::WordsOnly);
    counter.CountRange(*ranges->GetItem(0), false);
    TDocStatistics stats{};
    counter.Finish(*ranges, stats);
    return stats[dstWords];
}

// Expects figures counted in Full mode; with another mode the pages, sentences and lines would be
// printed as 0.
AnsiString DocStatisticsReport(TDoc& doc, const TDocStatistics& s, AnsiString& caption) {
    AnsiString size = "(unsaved document)";
    if (!doc.Flag(sfUntitled) && !doc.FileName.empty()) {
        // The stored size is used while doc.File is set; otherwise the size is looked up by name.
        // A negative size prints as 0 bytes.
        Int64 bytes = doc.File ? s[dstFileSize] : GetFileSizeByName(doc.FileName);
        size = Format("%s bytes", FormatNumberSpaceGrouped(static_cast<double>(std::max<Int64>(bytes, 0))));
    }
    // The cast turns -1 into 255. An index at or above DocumentFormatCount gives an empty name
    // instead of a read past the table.
    const Byte format = static_cast<Byte>(s[dstFormat]);
    const AnsiString formatName = format < DocumentFormatCount ? DocumentFormatNames[format] : "";
    auto grouped = [&](Integer v) { return FormatNumberSpaceGrouped(static_cast<double>(v)); };
    AnsiString text = Format(
        "Words: %s\rSentences: %s\rChar. (without spaces): %s\rChar. (with spaces): %s\rParagraphs: %s\r"
        "Lines: %s\rFootnotes: %d\rEndnotes: %d\rTables: %d\rPictures: %d\r\r\rFile size: %s\rFormat: %s",
        grouped(s[dstWords]), grouped(s[dstSentences]), grouped(s[dstCharsWithoutSpaces]),
        grouped(s[dstCharsWithSpaces]), grouped(s[dstParagraphs]), grouped(s[dstLines]), s[dstFootnotes],
        s[dstEndnotes], s[dstTables], s[dstPictures], size, formatName);
    // Lines are put in front one at a time: the pages here and, for a selection, the number of
    // fragments later, which thus ends up on top.
    text = Format("Pages: %s\r", grouped(s[dstPages])) + text;
    // The file's dates and who saved it last.
    const TDocProps& props = doc.Props;
    text += "\r\rCreated: " + FormatUserDateTime(props.CreationTime);
    if (props.ModificationTime != 0 && props.ModificationTime != props.CreationTime)
        text += "\rModified: " + FormatUserDateTime(props.ModificationTime);
    // The author stands in when there is no last author. With both empty the line is left out.
    const WideString& savedBy = props.LastAuthor.empty() ? props.Author : props.LastAuthor;
    if (!doc.Flag(sfUntitled) && !savedBy.empty()) text += "\rLast saved by: " + WideToUtf8(savedBy);
    if (props.PrintTime != 0) text += "\rLast printed: " + FormatUserDateTime(props.PrintTime);
    if (doc.HasSelection()) {
        text = Format("Selected fragments: %d\r", doc.Selection->GetCount()) + text;
        caption = "Selection Statistics";
    } else {
        caption = doc.EditedHeaderFooter ? "Header/Footer Statistics" : "Document Statistics";
    }
    return text;
}

AnsiString SelectedDocumentsReport(const std::vector<TCountedDocument>& docs) {
    TDocStatistics sums{};
    Int64 bytes = 0;
    Integer pages = 0;
    std::array<Integer, DocumentFormatCount> perFormat{};
    for (const TCountedDocument& counted : docs) {
        // Relies on dstWords to dstTables having consecutive values, 1 to 10. Pages, file size and
        // format lie outside that run and are handled separately below, since pages depend on the
        // view mode and format indexes can't be added up.
        for (Byte field = dstWords; field <= dstTables; ++field) sums[field] += counted.Stats[field];
        if (counted.ViewMode == vmPrintLayout) pages += counted.Stats[dstPages];
        bytes += std::max<Int64>(counted.FileSize, 0);
        const Integer format = counted.Stats[dstFormat];
        // An index outside the table is left out of the tally, while the document's other figures
        // still count.
        if (format >= 0 && format < DocumentFormatCount) ++perFormat[static_cast<std::size_t>(format)];
    }
    AnsiString formats;
    // Three documents of one format show just its name; two of one and one of another show both
    // names, with (2) and (1), in table order. Without documents the text stays empty.
    const auto kinds = std::count_if(perFormat.begin(), perFormat.end(), [](Integer n) { return n > 0; });
    for (int format = 0; format < DocumentFormatCount; ++format) {
        if (perFormat[static_cast<std::size_t>(format)] == 0) continue;
        if (kinds == 1) formats = DocumentFormatNames[format];
        else formats += Format("%s%s (%d)", formats.empty() ? "" : ", ", DocumentFormatNames[format],
                               perFormat[static_cast<std::size_t>(format)]);
    }
    auto grouped = [](Int64 v) { return FormatNumberSpaceGrouped(static_cast<double>(v)); };
    AnsiString text = Format(
        "Words: %s\rSentences: %s\rChar. (without spaces): %s\rChar. (with spaces): %s\rParagraphs: %s\r"
        "Lines: %s\rFootnotes: %d\rEndnotes: %d\rTables: %d\rPictures: %d\r\r\rFile size: %s\rFormat: %s",
        grouped(sums[dstWords]), grouped(sums[dstSentences]), grouped(sums[dstCharsWithoutSpaces]),
        grouped(sums[dstCharsWithSpaces]), grouped(sums[dstParagraphs]), grouped(sums[dstLines]), sums[dstFootnotes],
        sums[dstEndnotes], sums[dstTables], sums[dstPictures], Format("%s bytes", grouped(bytes)), formats);
    // The sum covers documents in Print Layout alone, while the other figures cover the whole
    // list.
    if (pages > 0) text = Format("Pages: %s\r", grouped(pages)) + text;
    return text;
}
