#pragma once
// Pieces of the paste shared by its modes and its tests: reading bytes into
// a scratch document and adding a picture to it, and the files of a
// "text/uri-list" (those are defined in panels/DocPaste.cpp, with the paste
// run, beside the clipboard manager it reads).

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TMemory;
class TObjectMover;
class TPar;
class TShape;

// Flags of TContentMerger::Append: cell and row ends become paragraph ends
// and row-end paragraphs go; row ends that close a paragraph with text
// become cell ends.
enum : Byte {
    cmFlattenTables = 0x01,
    cmCellsOnly = 0x02,
};

// The paragraphs each object of a source's note or header/footer story
// spans (first, last), by object.
using TObjectSpans = std::map<const TField*, std::pair<Integer, Integer>>;

// Paragraphs of a source document (a paste's scratch document) as an
// insertion stream for a target: the objects the stream names move to the
// target (the same object once, however often it is named); styles are
// matched by name, and a paragraph of a style that carries a list takes
// that list. Lists of other paragraphs move and wait in the target's
// PendingLists. Content from another program (outside) keeps only its
// links to web pages, mail, FTP and bookmarks.
class TContentMerger {
public:
    TContentMerger(TDoc& target, TDoc& source, bool outside);
    ~TContentMerger();
    TContentMerger(const TContentMerger&) = delete;
    TContentMerger& operator=(const TContentMerger&) = delete;

    // The source styles of the paragraphs that the target lacks (by stored
    // and display name) are imported, with their lists, as one change of
    // the style list.
    void ImportStyles(const std::vector<Integer>& pars);
    // Notes, section breaks and the sections' headers and footers move
    // too: call before anything is appended, and AppendStories after the
    // main text.
    void KeepStories();
    // The source paragraphs of the note texts and of the headers and
    // footers of the sections that end in a section break.
    std::vector<Integer> StoryParagraphs() const;
    // Appends paragraphs first .. first + whole - 1 with their ends and
    // formats, then (trailing) the next one's content without its mark.
    // tableLevel >= 0 (or cmFlattenTables) gives the whole paragraphs that
    // table level. Returns the paragraph ends appended.
    Integer Append(TMemory& stream, Integer first, Integer whole, bool trailing, Byte flags, Integer tableLevel);
    // Paragraphs first..last of any story, whole.
    Integer AppendStoryPars(TMemory& stream, Integer first, Integer last);
    // The cells in paragraphs first..last, then a row-end paragraph with
    // the row that ends in paragraph rowEnd (moved to the target).
    Integer AppendRow(TMemory& stream, Integer first, Integer last, Integer rowEnd, bool rowEndHasText);
    // The texts of the notes and of the moved sections' headers and
    // footers go to the start of their stories in the target (each story
    // one insertion).
    void AppendStories();

private:
    void MatchStyles();
    Integer AppendPars(TMemory& stream, Integer first, Integer end, Integer wholeEnd, Byte flags, Integer tableLevel);
    // Style and list of a moved paragraph.
    void MapParFormat(TParFormat& format);

    TDoc& target_;
    TDoc& source_;
    std::unique_ptr<TObjectMover> mover_;
    std::vector<Integer> styleMap_;
    TObjectSpans spans_;
    // The source's footnotes and endnotes in story order.
    std::vector<TField*> notes_[2];
};

// Reads the bytes into the fresh headless document in the format (fi*),
// showing nothing; false when they could not be read. baseUrl: the page
// the bytes were copied from (relative linked pictures resolve against it).
bool LoadScratchBytes(TDoc& scratch, const AnsiString& bytes, Integer format,
                      const AnsiString& baseUrl = AnsiString());
// Appends the picture of the file (or of the bytes) at the end of the
// scratch document's main text, scaled down to fit width x height twips.
bool AppendPictureToScratch(TDoc& scratch, const AnsiString& fileName, Integer width, Integer height);
bool AppendPictureBytesToScratch(TDoc& scratch, const AnsiString& bytes, Integer width, Integer height);
// Appends a shape of the scratch document inline at the end of its main
// text.
void AppendShapeToScratch(TDoc& scratch, TShape& shape);
// Table paste modes. A cell's paragraphs; a row's first paragraph, cells
// and row-end paragraph.
struct TCellSpan {
    Integer First = 0;
    Integer Last = 0;
};
struct TTableRowSpan {
    Integer First = 0;
    std::vector<TCellSpan> Cells;
    Integer EndPar = 0;
};
// The rows of the table that holds the paragraph; of the table at the
// start of a scratch document.
std::vector<TTableRowSpan> GetTableRowSpans(const TDoc& doc, Integer par);
std::vector<TTableRowSpan> GetContentRowSpans(const TDoc& scratch);
// The scratch document's main text is one table (and an empty paragraph
// after it).
bool IsContentOneTable(const TDoc& scratch);
// Whether the paragraph's table row takes pasted columns: the first row
// of its table (the columns go into every row from the first on).
bool RowTakesPastedColumns(const TDoc& doc, Integer par);
// The table mode a plain paste takes at a caret in a table for copied
// table cells of the kind (TDoc::tskCells to tskTable): cells over the
// cells from the caret's; copied columns as new columns where the caret's
// row takes them; copied rows or a whole table as new rows before the
// caret's row, or over the cells at a row end. pmPaste for any other kind.
Integer TablePasteModeOf(Byte kind, bool rowTakesColumns, bool atRowEnd);
// Appends count empty copies of the caret's row after its table.
void AddRowsForTable(TDoc& doc, Integer caretPar, Integer count);
// The modes, at the caret's cell (outside: content from another program,
// see TContentMerger); false when the content or the caret is
// not in a table as the mode needs. New columns and cells are refused with
// a message (nothing changed, true) when a row would get more cells than
// a row holds.
bool PasteAsNewRows(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside);
bool PasteAsNewColumns(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside);
bool PasteCells(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside);
void PasteAsCellContents(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside);
// The cells of the document's cell selection, in reading order.
std::vector<TCellSpan> GetSelectedCells(const TDoc& doc);
// The content's cells (a table), in reading order, into the selected
// cells, each taking its source cell's record but its edges; the first
// again after the last when there are more cells. False when there is no
// cell selection or no content.
bool PasteTableOverCells(TDoc& doc, TDoc& scratch, bool outside);
// The content's paragraphs (its values, when every paragraph holds tabs)
// one a selected cell in reading order, the top cell of a vertical merge
// taking one for the merge; the first again after the last when there are
// more cells. False when there is no cell selection or no content.
bool PasteIntoSelectedCells(TDoc& doc, TDoc& scratch, bool outside);

// Column blocks. The places under the start, one a line: the start, then
// in each following line of its story (of its cell in a table; text stops
// before a table) the character nearest to the start's horizontal place;
// at most count, fewer when the lines run out (document/layout).
std::vector<TDocPosition> GetColumnBlockTargets(TDoc& doc, const TDocPosition& start, Integer count);
// Pastes the content's paragraphs (the lines of a copied column block) one
// under the other from at, adding paragraph ends when the story or cell
// has fewer lines; the lines go in from the last to the first.
void PasteColumnBlock(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside);

// Codes that end a paragraph (mark, section break, cell and row end).
bool IsParagraphMarkCode(Byte code);
// A range that ends right after a paragraph mark, written as RTF, ends
// with that mark; read back, a last mark only closes the last paragraph,
// so one more "\par" goes before the RTF's closing brace to keep it.
bool RangeEndsAfterMark(const TDoc& doc, const TDocRange& range);
void KeepFinalParagraphMark(TMemory& rtf);
// The range ends at or in the last paragraph mark of a footnote or endnote
// body, which neither typing nor a paste may replace (DocTyping.cpp).
bool RangeTouchesNoteEnd(const TDoc& doc, const TDocRange& range);
// The document's main text ends with a table row's end (a read table
// with nothing after it).
bool EndsWithRowEnd(const TDoc& doc);
// The paragraph holds anything besides its mark.
bool HasParagraphText(const TPar& par);
// The paragraph has text or anchors floating shapes.
bool HasParagraphContent(const TDoc& doc, Integer par);
// The local files a URI list names ("file://" addresses of this machine
// and absolute paths, percent escapes decoded); other lines are left out.
std::vector<AnsiString> ParseUriList(const AnsiString& list);
// A dropped or pasted file as what it stands for: a desktop link to a
// file for that file; a link to a web address for the link itself or,
// when the files' contents go in (contents), for a new temporary file
// holding the address (the link's own text is not what the person meant
// to insert). Empty for a link that cannot be read.
AnsiString DroppedFileName(const AnsiString& name, bool contents);

// The range written as a copy writes it (RTF, not recorded as the
// document's file) appended to out; false when nothing could be written.
bool WriteRangeRtf(TDoc& doc, const TDocRange& range, TMemory& out);
// The clip document's main text without its final paragraph mark as RTF
// appended to out; false when nothing could be written.
bool WriteClipDocumentRtf(TDoc& clip, TMemory& out);
// Pastes the whole clip document over every range of the target's
// selection (or at its caret), last range first, inside the open
// operation.
void PasteClipDocument(TDoc& target, TDoc& clip);
