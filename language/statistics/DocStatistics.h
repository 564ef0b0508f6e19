#pragma once
// The document statistics: pages, words, sentences, characters,
// paragraphs, lines, notes, pictures and tables of the selection (every
// range of it) or, without one, of the main text with its footnotes and
// endnotes; plus the stored file size and the format index. A word,
// sentence, paragraph or line touched by two ranges counts once: parts are
// visited in document order and each list drops only a repeat of its last
// entry.

#include <array>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TDoc;
struct TDocRange;

enum : Byte {
    dstPages = 0,
    dstWords = 1,
    dstSentences = 2,
    dstCharsWithoutSpaces = 3,
    dstCharsWithSpaces = 4,
    dstParagraphs = 5,
    dstLines = 6,
    dstFootnotes = 7,
    dstEndnotes = 8,
    dstPictures = 9,
    dstTables = 10,
    dstFileSize = 11,
    dstFormat = 12,
    StatisticsFieldCount = 13,
};

using TDocStatistics = std::array<Integer, StatisticsFieldCount>;

// What is counted: everything (the document is laid out first); words
// only (no layout: the status bar and the writing target); words and
// characters (no paragraphs, lines, tables or sentences: fields).
enum class TStatisticsMode : Byte { Full, WordsOnly, WordsAndChars };

// The statistics; with progress the main window shows "Preparing
// statistics..." per paragraph.
TDocStatistics GetDocStatistics(TDoc& doc, TStatisticsMode mode, bool showProgress);

// The words of the range as the statistics count them.
Integer CountRangeWords(TDoc& doc, const TDocRange& range);

// The text of the statistics message (the caption comes back too).
AnsiString DocStatisticsReport(TDoc& doc, const TDocStatistics& stats, AnsiString& caption);

// One document of the document bar's Selected Documents' Word Count: its
// statistics of the whole document, its view mode (its pages count only
// in Print Layout) and its file's size (0 for one never saved).
struct TCountedDocument {
    TDocStatistics Stats{};
    Byte ViewMode = 0;
    Int64 FileSize = 0;
};

// The report of that Word Count: the documents' figures added up, their
// formats named (with a count each when they differ).
AnsiString SelectedDocumentsReport(const std::vector<TCountedDocument>& docs);
