#pragma once
// TRtfReader: Rich Text Format, the program's working format (and the body
// of an encrypted document once deciphered). One pass straight out of the
// load input's buffer, refilled as it goes; no token list, no tree.
//
// Groups are kept on an explicit stack (not the call stack), so any depth
// of braces reads; an input that ends inside groups closes them all. Each
// group records the destination it belongs to: the body text, a table of
// the file (fonts, colours, styles, lists), the document information, a
// field, a note or header/footer story, a picture or a shape. Text of a
// destination that collects text goes to a scratch string that the
// destination takes when its group closes.
//
// Control words are cut whole however long: letters past the longest word
// of the dialect and digits past ten are consumed and make the word
// unknown, resp. clamp its parameter. \binN skips N bytes (inside a
// picture they are its data), never past the end of the input.

#include <memory>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/TableRow.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TPar;
class TSection;
class TShape;
class TStyle;
struct TLoadContext;

class TRtfReader {
public:
    explicit TRtfReader(TLoadContext& context);
    ~TRtfReader();
    TRtfReader(const TRtfReader&) = delete;
    TRtfReader& operator=(const TRtfReader&) = delete;

    // True when the text was read; a failure shows "Error opening
    // document" for a file source.
    bool Read();

    // The destination a group belongs to.
    enum TDest : Byte {
        dBody,
        dSkip,
        dFontTable,
        dColorTable,
        dStylesheet,
        dStyle,
        dStlOverrides,
        dKeyCode,
        dInfo,
        dInfoText,
        dInfoDate,
        dOrigName,
        dOrigFormat,
        dListTable,
        dList,
        dListLevel,
        dLevelText,
        dListOverrideTable,
        dListOverride,
        dField,
        dFieldInst,
        dBookmarkStart,
        dBookmarkEnd,
        dNote,
        dHeaderFooter,
        dPicture,
        dPicProp,
        dShape,
        dShapePropName,
        dShapePropValue,
        dObject,
        dSeparator,
        dOldNumbering,
        dOldNumberingText,
        dOverrideLevel,
        dListPicture,
        dTextBox,
    };

private:
    struct TGroup {
        TCharFormat Char;
        TParFormat Par;
        // The paragraph's shading (\cbpat): the model holds it as the
        // highlight of the paragraph's characters that have none.
        Integer ParShading = AutoColor;
        Integer UnicodeSkip = 1;
        bool SkipText = false;
        bool Ignorable = false;   // "{\*" opened it
        bool AtStart = true;      // no token read yet after the brace
        bool OwnsDest = false;    // the destination began with this group
        Byte Dest = dBody;        // where its text and words go
        Byte Ends = dBody;        // what its closing brace completes (with OwnsDest)
        Integer Which = 0;        // destination detail (information slot, story slot)
        Integer Frame = -1;       // index of its story, field or shape frame
        Integer CharStyle = -1;   // the \cs the running format took, -1 none
    };
    // A note or header/footer story, a field, a picture or a shape being
    // read.
    struct TFrame {
        TPar* SavedPar = nullptr;
        TCharFormat SavedEmitted{};
        std::vector<TPar*> Pars;
        TField* Object = nullptr;
        std::unique_ptr<TShape> Shape;
        bool Endnote = false;
        bool OwnMarked = false;  // a note whose own number is read
        Integer ShapeType = -1;
        Integer SavedStory = -1;
        std::vector<TField*> SavedOpen;
        // A shape's placement words and its own property groups.
        RECT Rect{UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr};
        RECT PageRect{0, 0, 0, 0};
        Integer Wrap = 0;
        Integer WrapSide = 0;
        Integer ZOrder = 0;
        bool InHeader = false;
        // A shape's text (\shptxt) flows into the text, or with TextObject
        // set it is the story of a floating text box.
        bool HasText = false;
        TField* TextObject = nullptr;
        AnsiString Props;
        // Where a field's result starts, to tell a field stored without one.
        TPar* ResultPar = nullptr;
        Integer ResultStart = 0;
        // \fldlock: updating keeps the field's result.
        bool LockedResult = false;
        // A group of shapes (\shpgrp): its own coordinates (groupLeft to
        // groupBottom) and the count of its shapes placed; a shape of a
        // group: its rectangle in them (relLeft to relBottom).
        bool IsGroup = false;
        RECT GroupSpace{0, 0, 20000, 20000};
        RECT InGroup{UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr};
        Integer GroupPlaced = 0;
    };
    struct TFontEntry {
        Integer Number = 0;
        Integer Index = 0;
    };

    static constexpr Word MacFlag = 0x0001;

    // The innermost open group (the base group is never closed).
    TGroup& top() { return groups_.back(); }
    const TGroup& top() const { return groups_.back(); }

    // --- Scanner ---
    void Run();
    void Refill();
    Byte Peek(Integer ahead = 0) const;
    void OpenGroup();
    void CloseGroup();
    void SkipGroupRest();
    void Backslash();
    void ControlWord();
    void ControlWordAcrossRefills();
    void RunControlWord(const char* letters, Integer count, LongWord hash, bool tooLong, Int64 value, bool hasParam);
    void HexEscapes();
    void PlainRun();
    void SkipBinary(Int64 count);
    void SkipFallback();
    Integer StartDestination(Integer code);

    // --- Text ---
    void StoreBytes(const Byte* bytes, Integer count);
    void StoreByte(Byte b);
    void AppendBytes(const Byte* bytes, Integer count);
    Integer DoubleByteCodePage() const;
    void StoreDoubleByteText(const Byte* bytes, Integer count, Integer codePage);
    void StoreSpecial(Byte code);
    void StoreWide(WideChar ch);
    void StoreUnicode(Integer value);
    bool AddSpecialChar(Byte b);
    void FlushChar();
    void NoteSlot(int slot);
    void Collect(const Byte* bytes, Integer count);
    void CollectWide(WideChar ch);
    Integer CurrentCodePage() const;
    bool Collecting() const;
    bool InBody() const { return top().Dest == dBody; }

    // --- Paragraphs and stories ---
    void EndParagraph(Byte code, Word tag, Cardinal value);
    TPar* NewStoryPar();
    void StartStory(TGroup& group, Byte kind);
    void CloseStory(const TGroup& group);
    void CommitTabs(TParFormat& target);
    void FinishReading();
    Integer ListHandleOfNumber(Integer number) const;

    // --- Control words ---
    void DoWord(Integer code, Integer param, bool hasParam);
    bool DestinationWord(Integer code);
    void CharWord(Integer code, Integer param, bool hasParam);
    bool ParWord(Integer code, Integer param, bool hasParam);
    bool SectionWord(Integer code, Integer param, bool hasParam);
    bool TableWord(Integer code, Integer param, bool hasParam);
    bool ListWord(Integer code, Integer param, bool hasParam);
    bool PictureWord(Integer code, Integer param, bool hasParam);
    bool OldNumberingWord(Integer code, Integer param);
    void ApplyCharStyle(Integer number);
    // The text read is inside the result of a TOC field.
    bool InTocResult() const;
    void SetChar(int slot, Integer value);
    void ApplyPlain();
    Integer Color(Integer number) const;
    Integer FontIndex(Integer number) const;
    TCharFormat& CharTarget();
    TParFormat& ParTarget();
    void SetReference(bool on);

    // --- Destinations closed ---
    void EndDestination(const TGroup& group);
    void EndFontEntry();
    void EndFontTable();
    void EndColorEntry();
    void EndStyle();
    void EndStylesheet();
    void EndListOverride();
    void EndOldNumbering();
    void BindPendingPictureBullets();
    void EndFieldInstruction(const TGroup& group);
    void EndPicture(const TGroup& group);
    void EndShape(const TGroup& group);
    static bool PlaceInGroup(TFrame& frame, TFrame& group);
    void PlaceInlineShape(std::unique_ptr<TShape> shape);
    void PlaceFloatingShape(std::unique_ptr<TShape> shape, const TFrame& frame);
    bool ShapeWord(Integer code, Integer param);
    bool InShapeField() const;
    bool InNote() const;
    bool KeepsTextBox() const;
    void EndRow();
    void EndCell();
    TListLevel* CurrentLevel();

    TLoadContext& context_;
    TDoc& doc_;
    std::vector<TGroup> groups_;
    std::vector<TFrame> frames_;
    bool done_ = false;
    bool finalParSet_ = false;
    Word flags_ = 0;
    std::string macText_;
    // The lead byte of a double-byte character whose trail byte is still
    // to come.
    Byte leadByte_ = 0;
    // The story frame whose paragraphs are being read (-1: the main text).
    Integer storyFrame_ = -1;
    // Targets of words that act on nothing where they stand.
    TCharFormat scratchChar_{};
    TParFormat scratchPar_{};

    // Character formats: the running one lives in the top group; emitted_
    // is what CurPar's content stream holds at its end.
    TCharFormat emitted_{};
    int pendingSlots_[CharFormatSlotCount] = {};
    int pendingCount_ = 0;

    // Collected text of the destination being read.
    AnsiString text8_;
    WideString textWide_;

    // Tables of the file.
    std::vector<TFontEntry> fonts_;
    Integer fontNumber_ = 0;
    Integer fontCharset_ = 0;
    Byte fontFamily_ = 0;  // the entry's kind and pitch (FF_ and _PITCH values)
    Integer defaultFontNumber_ = -1;
    Integer defaultFont_ = 0;
    // The font index of the first entry the font table names: the default
    // font when \deff names none of the table.
    Integer firstFont_ = -1;
    std::vector<Integer> colors_;
    Integer red_ = 0, green_ = 0, blue_ = 0;
    bool colorDefined_ = false;
    Integer charShading_ = 0;
    Integer charPatternColor_ = 0;

    // Styles.
    struct TReadStyle {
        std::unique_ptr<TStyle> Style;
        Integer Number = 0;
        Integer Base = -1;
        Integer Next = -1;
        Integer List = 0;
        Integer OwnList = 0;
        bool CharStyle = false;
        bool Overrides = false;
    };
    std::vector<std::unique_ptr<TReadStyle>> styles_;
    std::unique_ptr<TReadStyle> style_;
    std::vector<std::pair<Integer, Integer>> styleNumbers_;  // RTF number, index
    Integer footnoteRefStyle_ = -1;
    Integer endnoteRefStyle_ = -1;
    // The character style named "Hyperlink": inside a table of contents'
    // result it underlines nothing (the entries are links, not underlined).
    Integer hyperlinkStyle_ = -1;
    TField* reference_ = nullptr;     // the note reference mark open in CurPar
    TField* lastReference_ = nullptr; // the last one made, for the note that follows
    Integer referenceDepth_ = 0;      // the group depth that closes it
    Integer keyMods_ = 0;
    Integer keyKey_ = 0;
    bool separatorMarked_ = false;
    bool listPicture_ = false;
    // Character styles of the stylesheet other than the note reference
    // styles: their number and the attributes they set.
    std::vector<std::pair<Integer, TCharFormat>> charStyles_;
    // Pictures of the list-picture table, in order (owned by the document).
    std::vector<TShape*> pictureBullets_;

    // Lists.
    std::vector<std::unique_ptr<TAutoList>> templates_;
    TAutoList* list_ = nullptr;
    Integer levelIndex_ = 0;
    TListLevel* level_ = nullptr;
    Integer overrideListId_ = 0;
    Integer overrideNumber_ = 0;
    bool overrideStarts_ = false;
    // The level values an override changes, and the level its next
    // {\lfolevel} fills.
    TListLevel overrideLevels_[ListLevelCount];
    Integer overrideLevel_ = 0;
    // Old paragraph numbering: the level being read, the paragraph's list
    // level it asks for (-1: unchanged) and the texts around the number.
    std::unique_ptr<TListLevel> oldLevel_;
    Integer oldListLevel_ = -1;
    AnsiString oldBefore_;
    AnsiString oldAfter_;
    struct TPendingStyleList {
        Integer Style;
        Integer Number;
        bool Own;
    };
    std::vector<TPendingStyleList> styleLists_;

    // Tab stops of the paragraph or style being read.
    Integer tabKind_ = 0;
    Integer tabLeader_ = 0;

    // Sections and tables.
    TSection* section_ = nullptr;
    Integer columnIndex_ = 0;
    std::unique_ptr<TTableRow> row_;
    TTableCell cell_{};
    Integer cellDefs_ = 0;
    Integer cellCount_ = 0;
    TTableBorder* border_ = nullptr;
    bool rowDefined_ = false;
    // The row's \trwWidth, which may come before or after the \trftsWidth
    // that says whether it is a share of the width.
    Integer rowWidthValue_ = 0;

    // Information.
    Integer date_[6] = {};

    // Pictures.
    std::vector<Byte> hexData_;
    Byte hexHigh_ = 0;
    bool hexHalf_ = false;
    Integer pictureFormat_ = -1;
    bool pictureWmf_ = false;
    Integer mapMode_ = 8;
    Integer picW_ = 0, picH_ = 0, goalW_ = 0, goalH_ = 0, scaleX_ = 100, scaleY_ = 100;
    bool zoomToFit_ = false;
    AnsiString propName_;
    AnsiString picProps_;
};
