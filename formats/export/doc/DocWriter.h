#pragma once
// The Word DOC writer: the writing context's document (all four stories)
// as a Word 97 binary document in a compound file of its own making, whose
// bytes go through the context's save buffer (so a file target is replaced
// only once the whole file is written).
//
// TDocWriter builds the three streams in memory: "WordDocument" (the file
// information block, the text as one piece, the formatted disk pages and
// the section property lists), "1Table" (style sheet, bin tables, section,
// note, bookmark and field tables, lists, piece table, fonts, document
// properties) and, when needed, "Data" (oversized paragraph property
// lists), plus the summary information property set.

#include <memory>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "formats/export/doc/DocFkpWriter.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
struct TDocRange;
class TAutoList;
class TField;
struct TListLevel;
class TPar;
class TSection;
class TShape;
class TStyle;
class TTableRow;
class TWritingContext;

// 0 when written; 2 when anything failed (nothing of the file is kept
// then: the driver leaves the old file in place).
Byte WriteDoc(TWritingContext& context);

class TDocWriter {
public:
    explicit TDocWriter(TWritingContext& context);
    // Builds the streams and returns the compound file's bytes; raises on
    // failure.
    std::vector<Byte> Run();

    // Story kinds while writing.
    enum : Integer { skMain = 0, skFootnotes = 1, skEndnotes = 2, skHeaders = 3, skTextBoxes = 4, skHeaderTextBoxes = 5 };

private:
    // --- Numbering (DocWriterTables.cpp) ---
    void NumberFonts();
    void NumberStyles();
    Integer FontNumber(Integer fontIndex) const;
    Integer Istd(Integer styleIndex) const;

    // --- Text and runs ---
    LongWord Fc() const { return LongWord(word_.size()); }
    Integer Cp() const { return Integer((word_.size() - FcMin) >> (unicode_ ? 1 : 0)); }
    Integer Width() const { return unicode_ ? 2 : 1; }
    bool NeedsUnicode();
    void PutChar(WideChar c);
    void PutRun(const Byte* bytes, Integer length);
    void CloseRun();
    // A character with property list of its own: the run's attributes
    // followed by extra.
    void SpecialRun(WideChar c, const std::vector<Byte>& extra);
    void SetGroupStyle(Integer styleIndex);

    // --- Property lists (DocWriterProps.cpp) ---
    void BuildChpx(const TCharFormat& f, std::vector<Byte>& out) const;
    void BuildPapx(const TParFormat& f, bool isStyle, Integer styleIndex, std::vector<Byte>& out) const;
    void TabSprm(const TParFormat& f, bool isStyle, Integer styleIndex, std::vector<Byte>& out) const;
    void RowSprms(const TTableRow& row, Integer rowEndPar, std::vector<Byte>& out) const;
    void FilePapx(LongWord start, LongWord end, std::vector<Byte> list, bool mayMove);

    // --- Stories ---
    void WriteRange(Integer firstPar, Integer startOffset, Integer lastPar, Integer endOffset, Integer story);
    void WriteParagraph(Integer index, Integer start, Integer end, bool lastOfRange);
    void CloseParagraph(TPar* par, Integer allowance, bool lastOfRange, Cardinal rowHandle);
    // A paragraph mark of its own with the given formats (character format
    // written in full, paragraph format against its style).
    void MarkWithFormats(const TCharFormat& charFormat, const TParFormat& parFormat, Integer styleIndex);
    // A mark with the formats at the end of the paragraph.
    void ExtraParMark(const TPar* par);
    void OwnBookmarks();
    // What follows the range: the rest of a row it ends in, or the mark
    // after a saved selection's whole last paragraph.
    void CompleteRange();
    bool WriteRestOfRow(const TDocRange& range, const TPar* last, bool whole);
    void WriteNotes(Integer story);
    void WriteHeaderStory();
    bool HeaderStoryWanted(const TSection& section, const TField* story) const;
    // The texts of the text boxes anchored in the main text (list 0) or
    // in headers and footers (list 1), one story for each list.
    void WriteTextBoxStory(int list);

    // --- Pictures (DocWriterPictures.cpp) ---
    void InlineShape(TShape& shape, bool hidden = false);
    void ShapeAnchor(const TField& anchor);
    void WriteDrawing();
    void WriteShapeAnchors();

    // --- Marked objects ---
    void ObjectStart(TField* field, const TCharFormat& format);
    void ObjectEnd(TField* field, const TCharFormat& format);
    Integer FieldEndAllowance(const TPar* par) const;

    // --- Tables of the document (DocWriterTables.cpp) ---
    void WriteStylesheet();
    void StyleEntry(const TStyle* style, Integer index, std::vector<Byte>& out) const;
    void WriteSections();
    void SectionSprms(const TSection& section, const TSection* before, std::vector<Byte>& out) const;
    void WriteFonts();
    void WriteDop();
    void WriteAssociatedStrings();
    std::vector<Byte> SummaryInformation() const;
    void WriteNotePlcs();
    void WriteTextBoxPlcs();
    void WriteBookmarks();
    void WriteFieldPlcs();
    // The used lists in the order of their numbers.
    std::vector<const TAutoList*> UsedLists() const;
    void WriteLists();
    void ListLevel(const TListLevel& level, Integer pictureIndex, std::vector<Byte>& out) const;
    void WriteClx();
    void WritePages();
    // Appends block to the table stream and records its place in the FIB.
    void TableBlock(Integer fibOffset, const std::vector<Byte>& block);
    void FinishFib();

    static constexpr LongWord FcMin = 1536;
    // FIB offsets of the fc/lcb pairs written by more than one unit.
    enum : Integer { fcDggInfo = 554, fcPlcSpaMom = 474, fcPlcSpaHdr = 482 };

    TWritingContext& c_;
    TDoc& doc_;
    std::vector<Byte> word_, table_, data_;
    std::vector<Byte> fib_;
    bool unicode_ = false;
    bool hasTables_ = false;
    bool hasPictures_ = false;
    // Inline shapes written so far: each shape record in the Data stream
    // has an id of its own, after the ids of the two drawings' clusters.
    Cardinal inlineShapes_ = 0;
    Integer codePage_ = 1252;

    std::vector<Integer> fontNumbers_;
    std::vector<Integer> fontOrder_;   // font-table indexes in DOC number order (-1: a standard font not in the table)
    std::vector<Integer> istds_;       // by style index
    Integer cstd_ = 15;

    TDocFkpWriter chpx_{false}, papx_{true};
    std::vector<std::pair<std::vector<Byte>, LongWord>> hugePapx_;
    LongWord runStart_ = FcMin;
    LongWord parStart_ = FcMin;
    LongWord fcMac_ = FcMin;
    TCharFormat runFormat_{};
    TCharFormat baseChar_{};
    TParFormat basePar_{};
    Integer groupStyle_ = -1;
    Integer story_ = skMain;
    Integer storyCpBase_ = 0;
    bool noteRefMode_ = false;
    Byte noteRefKind_ = 0;

    std::vector<TField*> openObjects_;
    struct TFieldPlc {
        std::vector<Integer> Cps;
        std::vector<Word> Flds;
    };
    TFieldPlc fieldPlcs_[6];
    // Bookmarks in the order of their starts (the collapsed-heading marks
    // have no object).
    std::vector<WideString> bookmarks_;
    std::vector<const TField*> bookmarkFields_;
    Integer collapsedCounter_ = 0;
    std::vector<Integer> bookmarkStarts_, bookmarkEnds_;
    std::vector<Integer> bookmarkEndIndex_;
    struct TNoteList {
        std::vector<Integer> RefCps;
        std::vector<Word> AutoNumbered;
        std::vector<TField*> Notes;
        std::vector<Integer> TextCps;
    };
    TNoteList notes_[2];
    std::vector<std::pair<Integer, const TSection*>> sections_;
    std::vector<Integer> hdd_;
    // Floating shapes of the main text, notes (0) and headers (1): the
    // shape, its anchor's CP in its story, its shape record, and the
    // number of its text in the list's text-box story (from 1; 0 when it
    // has none).
    struct TFloating {
        TShape* Shape = nullptr;
        Integer Cp = 0;
        std::vector<Byte> Fspa;
        Integer TextBox = 0;
    };
    std::vector<TFloating> floating_[2];
    // The start of each text in the text-box stories, then the end of the
    // last text and the end of the story's closing mark (CPs in the story).
    std::vector<Integer> textBoxCps_[2];
    // The pictures of the picture bullets of the used lists, in list and
    // level order; written hidden in the "_PictureBullets" bookmark.
    std::vector<TShape*> pictureBullets_;
    Integer ccpText_ = 0, ccpFtn_ = 0, ccpHdd_ = 0, ccpEdn_ = 0, ccpTxbx_ = 0, ccpHdrTxbx_ = 0;
};
