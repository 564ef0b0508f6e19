#pragma once
// TDocReader: Word binary documents of the Word 97 and Word 6/95
// generations, from their compound file: the file information block, the
// piece table and the main text, with the character and paragraph
// properties of the formatted disk pages (Word 97: bold, italic, underline,
// strike-through, capitals, super- and subscript, size, font, colour;
// alignment, indents, spacing), fields from their instructions, tables
// with their cell edges, sections with their page settings, and the
// document's default tab width. Encrypted documents are refused with a
// message of their own.
//
// The file is outside input: every position and length read from it is
// checked against its stream; a damaged file is refused with "Error
// opening document" or read as far as it is sound.

#include <memory>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "formats/import/doc/DocRowProps.h"
#include "formats/import/FormatDetection.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFile;
class TShape;
class TShapeProps;
struct TDrawingRecord;
class TField;
struct TListLevel;
class TPar;
class TSection;
struct TLoadContext;

// Little-endian 32- and 16-bit values of a stream read into memory; 0 for
// a position whose value does not lie wholly inside it.
Integer Get32(const std::vector<Byte>& b, Int64 at);
Integer Get16(const std::vector<Byte>& b, Int64 at);
Integer Signed16(const std::vector<Byte>& b, Int64 at);
// A colour as the file stores it in 32 bits (0x00BBGGRR, the high byte set
// for automatic), and a colour number of Word's 17 colours (automatic
// beyond them).
Integer FileColor(LongWord value);
Integer IcoColor(Integer ico);
// The colour a shading shows: the foreground colour for a solid pattern,
// else the background. From a 16-bit shading of colour numbers (foreground
// bits 0-4, background bits 5-9, pattern bits 10-15), and from a 10-byte
// one (foreground and background colours, then the 16-bit pattern) at the
// position given, automatic when it does not lie wholly inside.
Integer Shading16Color(Integer shd);
Integer Shading10Color(const std::vector<Byte>& b, Int64 at);

// The numbering record of a Word 6/95 paragraph (sprmPAnld's operand) as
// a list level, with the paragraph's indents and the file's fonts; the
// label's characters are the record's last 32 bytes.
constexpr std::size_t Word6NumberingTextSize = 32;
TListLevel Word6ListLevel(const std::vector<Byte>& anld, const TParFormat& par, const std::vector<Integer>& fonts);

class TDocReader {
public:
    explicit TDocReader(TLoadContext& context);
    ~TDocReader();
    TDocReader(const TDocReader&) = delete;
    TDocReader& operator=(const TDocReader&) = delete;

    bool Read();

private:
    struct TPiece {
        Integer CpStart = 0, CpEnd = 0;
        Integer Fc = 0;
        bool Compressed = true;
        // The properties the piece's modifier applies over the disk
        // pages' (a Word 97 property list; empty: none).
        std::vector<Byte> Modifier;
    };
    // A run of a formatted disk page: its file positions and its
    // property block (empty: the defaults).
    struct TRun {
        Integer FcStart = -1, FcEnd = -1;
        std::vector<Byte> Grpprl;
        Integer Istd = 0;
    };

    // The stories of the file in CP order.
    enum : Integer { dsMain = 0, dsFootnotes = 1, dsHeaders = 2, dsComments = 3, dsEndnotes = 4, dsTextBoxes = 5, dsHeaderTextBoxes = 6 };
    // A bookmark start or end, a note reference: what happens at a CP of
    // the text (in this order when several fall on one CP).
    enum : Byte { evBookmarkStart = 0, evBookmarkEnd = 1, evFootnoteRef = 2, evEndnoteRef = 3 };
    struct TEvent {
        Integer Cp = 0;
        Byte Kind = 0;
        Integer Index = 0;
    };

    bool ReadDocument();
    Integer Fib32(Integer word6, Integer word97) const;
    unsigned EightBitCodePage() const;
    bool TableBlock(Integer fcOffset6, Integer fcOffset97, std::vector<Byte>& out) const;
    void ReadDop(const std::vector<Byte>& dop);
    void ReadFonts();
    void ReadPieces();
    void ReadSections();
    bool FindRun(const std::vector<Byte>& bin, bool paragraph, Integer fc, TRun& run) const;
    void ReadStyles();
    void FillStyleSheet(const std::vector<Integer>& bases, const std::vector<Integer>& nexts,
                        const std::vector<Integer>& builtIns, const std::vector<WideString>& names);

    // --- Stories, notes, headers, bookmarks (DocReaderStories.cpp) ---
    Integer StoryStart(Integer story) const;
    Integer StoryLength(Integer story) const;
    // The strings of a string table (bookmark names, document strings).
    std::vector<WideString> ReadStringTable(const std::vector<Byte>& sttb) const;
    void ReadEvents();
    void ProcessEvents(Integer cp);
    void BookmarkStart(Integer index);
    void BookmarkEnd(Integer index);
    void NoteReference(bool endnote, Integer index);
    // [cpStart, cpEnd) as a story of its own whose paragraphs go to pars.
    void ReadAside(Integer cpStart, Integer cpEnd, std::vector<TPar*>& pars);
    void ReadNotes(bool endnote);
    void ReadHeaders();
    // The text boxes of the main text and of the headers, read before the
    // text; each flows into the text at the drawn object that names it.
    void ReadTextBoxes();
    void PlaceTextBox(bool header, Integer index);
    bool TakeTextBox(Integer index, std::vector<TPar*>& pars);
    std::vector<Integer> WidenWord6Headers(const std::vector<Integer>& cps) const;
    void NewPar();
    TPar* PreviousPar() const;

    // --- Pictures (DocReaderPictures.cpp) ---
    void InlinePicture();
    void DrawnObject(Integer cp);
    // The drawing shapes of a group's container [from, to) after its
    // group shape, their child rectangles (within the group's own, spgr)
    // mapped onto the page rectangle rect.
    void GroupDrawingShapes(const std::vector<Byte>& dgg, std::size_t from, std::size_t to, const RECT& spgr,
                            const RECT& rect, Integer flags, Integer zOrder);
    // Places a shape of the drawing layer in the text: floating with the
    // anchor's rectangle and flags when it may float, else inline.
    void PlaceDrawnShape(TShape& shape, const RECT& rect, Integer flags, bool mayFloat, Integer zOrder);
    static void GiveRuleItsLook(TShape& shape);
    TShape* MetafilePicture(std::size_t from, std::size_t end, Integer mm, Integer extX, Integer extY);
    TShape* ShapeFromBlip(const std::vector<Byte>& bytes, std::size_t at, std::size_t limit);
    TShape* ShapeFromStoreEntry(const std::vector<Byte>& bytes, const TDrawingRecord& entry, bool mayDelay);
    // textBox, when given, receives the number of the shape's text box.
    void ShapeProperties(const std::vector<Byte>& bytes, const TDrawingRecord& table, bool floating, TShapeProps& props,
                         Integer& blip, Integer* textBox = nullptr);

    // --- Lists and document properties (DocReaderLists.cpp) ---
    void ReadLists();
    // One list level record at at; false when it does not fit in block.
    bool ReadListLevel(const std::vector<Byte>& block, std::size_t& at, TListLevel& level, bool override);
    void ApplyListReference(Integer lfo, TParFormat& format);
    void Word6Numbering(const std::vector<Byte>& anld, TParFormat& format);
    void ReadDocumentStrings();
    void ReadSummaryInformation();
    void ApplyCharSprms(const std::vector<Byte>& grpprl, TCharFormat& target, const TCharFormat& base);
    void ApplyEastAsianFont(TCharFormat& target) const;
    void ApplyParSprms(const std::vector<Byte>& grpprl, TParFormat& target, bool direct);
    void ChangeTabs(const std::vector<Byte>& g, std::size_t op, bool withClose, TParFormat& format);
    void ApplySectionSprms(const std::vector<Byte>& grpprl, TSection& section);
    std::vector<Byte> SectionGrpprl(std::size_t index) const;
    // The header and footer presence bits of a Word 6/95 section (even,
    // odd header, even, odd footer, first-page header and footer).
    Integer Word6HeaderBits(std::size_t section) const;
    void ReadRange(Integer cpStart, Integer cpEnd);
    void Character(WideChar c, Integer cp, bool wide);
    void TextCharacter(WideChar c);
    void FlushFormats();
    void EndParagraph(Byte code, Word tag, Cardinal value);

    void EndRow();
    // A field mark at cp (19 begin, 20 separator, 21 end).
    void FieldMark(Byte mark, Integer cp);
    // The second byte of the story's field table entry for the field mark
    // at cp: the field type at a begin mark, the field's flags at an end
    // mark; false when the table has no entry there.
    bool FieldEntryAt(Integer cp, Byte& value) const;
    // The field type of the field that begins at cp (AnyFieldType when the
    // table has no entry there).
    Byte FieldTypeAt(Integer cp) const;

    TLoadContext& context_;
    std::unique_ptr<TCompoundFile> file_;
    std::vector<Byte> word_;
    std::vector<Byte> table_;
    std::vector<Byte> data_;
    bool word97_ = true;
    std::vector<TPiece> pieces_;
    std::vector<Integer> fonts_;
    std::vector<Byte> chpxBin_, papxBin_;
    TRun charRun_, parRun_;
    std::vector<Integer> sectionCps_;
    std::vector<Integer> sectionSepx_;
    Integer nextSection_ = 1;
    // A style of the style sheet with its formats (after its base
    // styles); the text takes them as its own.
    // The East Asian font and the script hint of a run or a style, which
    // the character format has no slots for: with hint 1 the run is East
    // Asian text and takes the East Asian font. -1: not set.
    struct TEastAsianText {
        Integer Font = -1;
        Integer Hint = -1;
        void MergeUndefined(const TEastAsianText& base) {
            if (Font < 0) Font = base.Font;
            if (Hint < 0) Hint = base.Hint;
        }
    };
    struct TDocStyle {
        bool Paragraph = false;
        // Paragraph styles: the index in the document's style list.
        Integer Index = 0;
        TCharFormat Char{};
        TParFormat Par{};
        TEastAsianText EastAsian;
    };
    std::vector<TDocStyle> styles_;
    // The paragraph style's character format: what a character run starts
    // from.
    TCharFormat baseChar_{};
    TEastAsianText baseEastAsian_;
    TCharFormat char_{};
    TEastAsianText eastAsian_;
    TCharFormat emitted_{};
    TParFormat par_{};
    bool inTable_ = false, rowEnd_ = false;
    // The current character run is deleted revision text.
    bool deleted_ = false;
    // The shading the paragraph properties last read set (automatic: none).
    // The model holds a paragraph's shading as the highlight of its
    // characters that have none: the paragraph's base character format, a
    // style's character format.
    Integer parShading_ = AutoColor;
    // The row the paragraph properties of the current paragraph define.
    TDocRowProps row_;
    // The cell ends read in the current row.
    Integer cellsInRow_ = 0;
    struct TFieldLevel {
        TField* Field = nullptr;
        // The CP of the field's begin mark.
        Integer FirstCp = 0;
        WideString Instruction;
        bool InResult = false;
        TPar* StartPar = nullptr;
        Integer StartLength = 0;
    };
    std::vector<TFieldLevel> fields_;
    // The field table of each story (entries of a CP and of its mark
    // character and field type).
    std::vector<Byte> fieldTables_[dsHeaderTextBoxes + 1];

    // The paragraphs of each text box of the main text [0] and of the
    // headers [1] not placed yet; released with the reader.
    struct TTextBoxes {
        std::vector<std::vector<TPar*>> Boxes[2];
        TTextBoxes() = default;
        TTextBoxes(const TTextBoxes&) = delete;
        TTextBoxes& operator=(const TTextBoxes&) = delete;
        ~TTextBoxes();
    };
    TTextBoxes textBoxes_;
    // Tables read as plain paragraphs (text boxes).
    bool flatTables_ = false;
    // The story being read and, outside the main text, where its
    // paragraphs go.
    Integer story_ = dsMain;
    std::vector<TPar*>* storyPars_ = nullptr;
    // The current character run is a special character (pictures, note
    // marks, field marks).
    bool special_ = false;
    // The current character run's picture: its place in the Data stream;
    // an embedded object (not read).
    Integer picLocation_ = -1;
    // The current character run's symbol: its font number (-1 without a
    // symbol) and character.
    Integer symbolFont_ = -1, symbolChar_ = 0;
    void Symbol(WideChar c, bool wide);
    static void AppendSymbolCode(TPar& par, Integer code);
    void SymbolFieldCharacter(const WideString& instruction);
    bool ole_ = false;
    std::vector<TEvent> events_;
    std::size_t nextEvent_ = 0;
    std::vector<WideString> bookmarkNames_;
    std::vector<Integer> bookmarkEndOf_;
    // The bookmarks opened, with the end entry each waits for.
    std::vector<std::pair<TField*, Integer>> openBookmarks_;
    std::vector<Integer> noteAuto_[2];
    std::vector<TField*> noteRefs_[2];
    // Inside the "_PictureBullets" bookmark (the end entry it waits for,
    // -1 outside): its pictures are the list levels' picture bullets, in
    // order, and stay out of the text.
    Integer pictureBulletsEnd_ = -1;
    std::vector<TShape*> pictureBullets_;
    void BindPictureBullets();
    // A note reference spans one character: its end tag follows it.
    TField* referenceToClose_ = nullptr;
};

// The compound-file probe of format detection: a file is a Word document
// when its compound file has a "WordDocument" stream whose file
// information block has a Word identifier.
class TDocBinaryProbe : public TWordBinaryProbe {
public:
    bool IsWordDocument(TLoadInput& input) override;
};
