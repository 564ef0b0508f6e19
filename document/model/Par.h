#pragma once
// TPar: one paragraph of a document, and the program-wide paragraph pool.
//
// A paragraph holds its content stream and character-code array (see
// ContentStream.h), its paragraph format, its display lines and the caches
// that other parts of the program fill: the UTF-16 copy, the spelling state,
// the list label, the word list and the anchored shapes. Documents, readers,
// paste and the editing operations create and drop paragraphs by the
// hundred thousand, so paragraphs are never freed while the program runs:
// AcquirePar takes one from the pool and ReleasePar puts it back. The pool
// owns every paragraph it ever made; documents, label owners and saved
// states only observe them.

#include <memory>
#include <vector>

#include "document/model/ContentStream.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/List.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;
class TLine;
class TShape;
struct TWrapContext;

// The flags of a paragraph that are not content flags (those are in
// ContentStream.h).
constexpr Word pfLinesValid = 0x0001;
constexpr Word pfLabelPar = 0x0004;  // a private paragraph: a list label or a line number
constexpr Word pfWrapsAroundShapes = 0x0200;

// The lines a list label still needs: none, its lines, its lines shifted
// to the level's centred or right alignment (with a space follower, with a
// tab follower).
enum : Byte { lldNone = 0, lldLines = 1, lldShifted = 2, lldShiftedTab = 3 };

// The colour of the second kind of spelling mark; every other colour is an
// ordinary mark (the language tools use 255 for misspelt words).
constexpr Integer SecondKindSpellMarkColor = 0x800000;
// A spelling mark: 12 bytes in TPar::Marks.
struct TSpellMark {
    Integer Start;
    Integer End;
    Integer Color;
};
static_assert(sizeof(TSpellMark) == 12, "spelling marks are stored as 12 bytes");

// One entry of a paragraph's word list: 16 bytes in TPar::WordRecords.
struct TWordRecord {
    Integer Par;    // the paragraph's index when the list was last asked for
    Integer Start;  // the first character
    Integer End;    // the character after the word or phrase
    Byte Number;    // 1 when the word (or any word of the phrase) is a number
    Byte Phrase;    // 1 for a phrase of two or more words
    Byte Reserved;
    Byte Spare;
};
static_assert(sizeof(TWordRecord) == 16, "word records are stored as 16 bytes");

// The lines of a paragraph: observed TLine objects of the line pool.
using TLineList = TList<TLine>;

// What TPar::SaveState keeps: the paragraph's lines (moved out of it),
// copies of its content stream and code array, and its flags.
struct TParSavedState {
    std::unique_ptr<TLineList> Lines;
    std::unique_ptr<TMemory> Content;
    std::unique_ptr<TMemory> Codes;
    Word Flags = 0;
};

class TPar {
public:
    TPar() = default;
    TPar(const TPar&) = delete;
    TPar& operator=(const TPar&) = delete;
    ~TPar();

    // The document the paragraph belongs to; for a label paragraph the
    // document of its owner.
    TDoc* Owner = nullptr;
    Word Flags = 0;
    // nullptr until the paragraph is first broken into lines.
    std::unique_ptr<TLineList> Lines;
    // The index in the document's paragraph list (kept by the document).
    Integer Index = 0;
    TParFormat Format{};
    // Space before and after in twips as pagination decided them.
    Integer SpaceBefore = 0;
    Integer SpaceAfter = 0;
    TMemory Content;
    TMemory Codes;
    // Created by the first UTF-16 decoding.
    std::unique_ptr<TMemory> UnicodeText;
    // Table layout: in the first paragraph of a cell covered by a vertical
    // merge, the index of the merge's first paragraph plus one (0: none).
    Integer TableRowValue = 0;

    // Spelling state; the language tools are its only writers.
    Cardinal SpellGeneration = 0;  // 0: none
    Integer CheckedStart = 0;      // 0, 0: nothing checked
    Integer CheckedEnd = 0;
    std::unique_ptr<TMemory> Marks;  // TSpellMark entries, created on the first mark
    Integer MarkCount = 0;
    Byte HasOrdinaryMarks = 0;
    // Also set by the language tools for text in a language without proofing.
    Byte HasSecondKindMarks = 0;
    // One 32-bit word per installed spellchecker each, kept by the language
    // tools; zero-filled when the generation changes.
    TMemory CheckerWordsA;
    TMemory CheckerWordsB;

    // Reset to 0 by AcquirePar and by every change of the text.
    Integer ChangeWord = 0;

    // List numbering: the level used for the label (0 for single-level
    // lists) and this paragraph's number at its level.
    Integer ListLevelInUse = 0;
    Integer ListNumber = 0;
    // The private paragraph that holds the list label (number or bullet and
    // its follower), taken from the pool and released with this paragraph.
    TPar* LabelPar = nullptr;

    // In a label paragraph: the horizontal shift of a centred or right-aligned
    // number, the vertical offset of a picture bullet (both words the same),
    // the alignment of the level it was built for and the paragraph whose
    // label it is.
    Integer LabelShift = 0;
    Integer BulletOffsets[2] = {0, 0};
    Byte LabelAlignment = 0;
    TPar* LabelOwner = nullptr;
    // In a label paragraph: its lines are due (lld*); they are laid out
    // when its paragraph is, not when the label is built.
    Byte LabelLinesDue = 0;

    // The word list, the same words sorted (with their position in the word
    // list as object) and one 16-byte record per word; created by the word
    // list builder.
    std::unique_ptr<TStringList> Words;
    std::unique_ptr<TStringList> WordIndex;
    TMemory WordRecords;

    // Builds the word list unless pfWordListValid says it is current; writes
    // parIndex into every record either way. Words holds the keys of the
    // words and phrases in text order with their sentence numbers as
    // objects.
    void BuildWordList(Integer parIndex);
    // True when c separates words, or is an apostrophe of a language that
    // joins elided words with one (the language in effect at charIndex).
    bool IsWordDelimiterAt(Byte c, Integer charIndex) const;

    // The floating shapes anchored in the paragraph, in text order;
    // nullptr when there are none.
    std::unique_ptr<TList<TShape>> AnchoredObjects;

    // The content stream. Readers that rely on the normal form call
    // NormalizeContent first; every writer clears pfNormalized.
    //
    // Brings the stream into normal form and recomputes the content flags;
    // nothing when pfNormalized is set. Every shape found in the paragraph
    // gets the paragraph and its character index (floating ones also their
    // anchor field and a place in AnchoredObjects); horizontal rules set
    // pfHasHorizontalRule instead of pfHasInlineShape.
    void NormalizeContent();
    // The byte offset of the item holding the character (index clamped to
    // the paragraph's characters), past the tags before it.
    Integer StreamOffsetOfChar(Integer charIndex) const;
    // The byte offset just after the character before charIndex; 0 at the
    // paragraph's start.
    Integer StreamOffsetAfterCharBefore(Integer charIndex) const;
    // The code that ends the paragraph (its mark), 0 when it has no codes.
    Byte LastCode() const { return Codes.Size() > 0 ? Codes.Data()[Codes.Size() - 1] : 0; }
    // The paragraph is the last of a table cell: it ends with a cell or a
    // row end.
    bool EndsCell() const { return LastCode() == ccCellEnd || LastCode() == ccRowEnd; }
    // Normalises, then fills UnicodeText with one UTF-16 unit per character
    // and sets pfUnicodeValid; nothing while that flag is set.
    void BuildUnicodeText();
    // The section that the paragraph's break ends, or nullptr.
    TDocObject* GetSectionBreak() const;
    // The characters that need the Unicode or symbol path (empty when
    // normalising left pfNeedsUnicode clear).
    std::vector<Integer> GetSymbolCharIndexes();
    // The automatic note mark anywhere in the paragraph.
    bool HasAutoNoteMark() const;
    // Only page and column breaks before charIndex (true for 0).
    bool OnlyBreaksBefore(Integer charIndex) const;

    // Returns every line to the line pool and empties the list. Without
    // rebreak the lines and the normal form become invalid (flags 0x0001 and
    // 0x0002 cleared); every writer of the content stream calls it so. With
    // rebreak the paragraph is normalised and broken again for a column
    // width in twips (less its right indent) and its lines are valid.
    void ResetLines(bool rebreak = false, Integer width = 0);
    // The number of lines; 0 before the first breaking.
    Integer GetLineCount() const { return Lines ? Lines->Count() : 0; }

    // Line breaking (document/layout/lines/ParLines.cpp).
    // Whether layout has placed the first line in a box.
    bool FirstLineInBox() const;
    // Rebuilds the lines from fromLine on for an available width in twips
    // (0x7FFFFFFF: unlimited); with a wrap context the lines flow in bands
    // of segments around its exclusion rectangles.
    void BreakLines(Integer fromLine, Integer width, TWrapContext* wrap);
    // Gives every automatically numbered note reference mark from the
    // start of the line on its number, counting on from the footnote and
    // endnote numbers given; the text of a note whose number changed must
    // be broken again. True when any mark changed.
    bool RenumberNoteMarks(Integer lineIndex, Integer footnoteNumber, Integer endnoteNumber);
    // In a note's text: its own marks take the text of the note's
    // automatically numbered reference mark; true when any changed.
    bool SyncNoteOwnMarks();
    // The line holding the character. A character that starts a soft-wrapped
    // line answers the line before when that line is above minLine and
    // preferPrevious is set or the line before ends without a break.
    Integer FindLineOfChar(Integer charIndex, Integer minLine, bool preferPrevious) const;
    // The left edge of the line that starts at charIndex, in layout units:
    // the left indent, plus the first-line indent for the first line (or
    // one after only page and column breaks); in the draft views no text
    // starts left of 0.
    Integer GetLineIndent(Integer charIndex) const;

    // Moves the lines into state (the paragraph has none afterwards), copies
    // the content and codes, keeps the flags; then the lines are invalid.
    void SaveState(TParSavedState& state);
    // Returns the current lines to the pool and puts back everything saved,
    // leaving state empty.
    void RestoreState(TParSavedState& state);

    // The list definition the paragraph format names (slot 18) in the owner
    // document; nullptr for none.
    TAutoList* GetList() const;
    // True when the paragraph's list level (level 0 of a single-level list)
    // counts.
    bool HasNumberedLabel() const;
    // The text of the paragraph's list number, empty when it has no numbered
    // label. A follower tab or space is left out; then one blank is appended
    // unless the paragraph holds only its paragraph mark. Needs the label
    // paragraph that list numbering builds.
    WideString GetListLabelText() const;

    // Spelling state. generation is the spell-check manager's current one:
    // a paragraph whose state belongs to another generation has nothing
    // checked and no marks.
    //
    // Takes over generation when it differs, clearing the checked span, the
    // marks and zero-filling the checker words.
    void ValidateSpellState(Cardinal generation);
    // Widens the checked span by a span that touches or overlaps it (or sets
    // it when nothing is checked); a disjoint span is dropped.
    void AddCheckedSpan(Cardinal generation, Integer start, Integer end);
    // Adds a mark unless one with the same start and end exists.
    void AddSpellMark(Cardinal generation, Integer start, Integer end, Integer color);
    bool IsRangeSpellChecked(Cardinal generation, Integer start, Integer end) const;
    // The mark at index (0 .. MarkCount-1).
    TSpellMark GetSpellMark(Integer index) const;
};

// Takes the most recently released paragraph (or a new empty one) and gives
// it to doc. A recycled paragraph has flags 0, change word 0 and list level
// and number 0, empty content, codes and UTF-16 copy, no lines, no label and
// no anchored objects; its paragraph format is the one of its last use, so
// callers set the format and content they need.
TPar* AcquirePar(TDoc* doc);
// Empties the paragraph's buffers and caches, returns its lines to the line
// pool, drops its spelling state, releases its label paragraph the same way
// and puts it back into the pool.
void ReleasePar(TPar* par);

// The display lines of paragraphs come from the line pool of the layout.
TLine* AcquireLine(TPar* par);
void ReleaseLine(TLine* line);
