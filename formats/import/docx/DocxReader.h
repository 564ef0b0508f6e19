#pragma once
// TDocxReader: DOCX packages. Reads the content types, finds the main
// document part and walks its body: paragraphs, runs, text, tabs, breaks,
// hyphens and symbols, with bold, italic, underline, strike-through,
// capitals, colour, highlight, fonts, sizes, super- and subscript,
// paragraph alignment, indents, spacing and tab stops. Paragraph and
// character styles, linked through their base styles, and the document
// defaults (with the theme's fonts) are applied to the text as formats of
// its own; the paragraph styles also fill the document's style sheet and
// each paragraph keeps the index of its style. Also read:
// tables (rows, cells, grid, merged cells, borders, shading, margins,
// table styles with their first-row, banding and corner formats; a table
// inside a cell becomes paragraphs of that cell), sections (page
// size, margins, columns, breaks, page numbers, line numbers), headers and
// footers, footnotes and endnotes, lists from the numbering part, fields
// (simple and complex), hyperlinks, bookmarks, pictures and horizontal
// rules, the text of text boxes (flowing into the text at their anchor),
// the settings part and the document properties. Elements the reader does
// not know have their children read, so text inside containers (content
// controls, inserted text) is kept; unknown leaves (deleted text,
// equations) are dropped.
//
// The package is outside input: part names and relationship targets from
// the file are kept inside the unpacked folder, and broken markup refuses
// the document with "Error opening document".

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "document/model/Section.h"
#include "document/model/TableRow.h"
#include "formats/export/XML.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TField;
class TShape;
class TPar;
struct TLoadContext;

// A colour (0x00BBGGRR) with its lightness changed, hue and saturation
// kept: a shade scales the lightness by its share, a tint moves it toward
// white by the share it does not keep (as theme colours are lightened and
// darkened).
Integer TintedColor(Integer color, double tint, double shade);

class TDocxReader {
public:
    explicit TDocxReader(TLoadContext& context);
    ~TDocxReader();
    TDocxReader(const TDocxReader&) = delete;
    TDocxReader& operator=(const TDocxReader&) = delete;

    // True when the document was read; a package without content types or
    // main part, or with broken markup, shows "Error opening document".
    bool Read();

private:
    // The formats a style gives, after its base styles.
    struct TStyleFormats {
        TCharFormat Char;
        TParFormat Par;
    };

    // A parsed part: its tree, its relationships and its folder inside
    // the package (with a trailing "/", empty at the top).
    struct TPart {
        TXML* Root = nullptr;
        TXML* Rels = nullptr;
        AnsiString Folder;
    };
    // The table being read (one per nesting level; only the outermost
    // becomes a table).
    struct TTableState {
        std::vector<Integer> GridCols;
        Integer GridIndex = 0;
        std::unique_ptr<TTableRow> Row;
        std::unique_ptr<TTableRow> Template;
        std::vector<TXML*> Styles;
        // Where the row and cell being read stand, for the conditional
        // formats their place gives them: the table's rows and the row's
        // cells, the parts of the table style it asks for ("tblLook" bits;
        // -1 when the table does not say) and the rows and columns a band
        // spans.
        Integer RowIndex = 0;
        Integer RowCount = 0;
        Integer CellCount = 0;
        Integer Look = -1;
        Integer RowBand = 1;
        Integer ColumnBand = 1;
    };
    // One open complex field: the field (nullptr until its instruction is
    // complete), its instruction and whether it is still collected.
    struct TFieldLevel {
        TField* Field = nullptr;
        WideString Instruction;
        bool Collecting = true;
        // "fldLock": updating keeps the field's result.
        bool Locked = false;
    };
    // What a story walk (the main text, a header, a footer, a note) keeps
    // of its own; saved while another story is read inside it.
    struct TWalkState {
        TPar* CurPar = nullptr;
        std::vector<TPar*>* StoryPars = nullptr;
        const TPart* Story = nullptr;
        TCharFormat ParRunBase{};
        TCharFormat RunFormat{};
        TCharFormat Emitted{};
        bool InParagraph = false;
        Integer TableDepth = 0;
        std::vector<TTableState> Tables;
        std::vector<TFieldLevel> Fields;
        std::vector<TField*> OpenObjects;
    };

    bool ReadPackage();
    TXML* LoadPart(const AnsiString& partName);
    AnsiString ExtractPart(const AnsiString& partName);
    TXML* LoadRels(const AnsiString& partName);
    TPart LoadPartWithRels(const AnsiString& partName);
    TPart LoadPartById(const TPart& from, const WideString& id);
    bool FindRelationship(const TPart& from, const WideString& id, WideString& target, bool& external) const;
    AnsiString FindMainPart(TXML* contentTypes);
    AnsiString FindPartByType(TXML* contentTypes, const char* suffix);
    bool IsMainRelationshipTarget(const AnsiString& partName) const;
    void ReadSettings(TXML* root);
    void ReadNoteProps(TXML* props, TNoteSettings& settings);
    void ReadDocProps(TXML* core, TXML* extended);
    void ReadNumbering(TXML* root);
    void ReadListLevel(TXML* lvl, TAutoList& list);
    Integer ListHandle(Integer numId) const;
    void MergeListLevel(TParFormat& format) const;
    void ReadFontTable(TXML* root);
    void ReadTheme(TXML* root);
    void ReadStyles(TXML* root);
    void LinkListStyles();
    Integer StyleIndex(const WideString& id) const;
    const TStyleFormats* StyleFormats(const WideString& id, TXML* root, Integer depth);
    bool InTocField() const;
    void ReadElement(TXML* node);
    void ReadParagraph(TXML* node);
    void ReadRun(TXML* node);
    void ReadText(const WideString& text);
    void ReadSymbol(TXML* node);
    void AppendSpecial(Byte code);
    void AppendWide(WideChar c);
    void WriteDifferences();
    void ReadRunProps(TXML* props, TCharFormat& format);
    // "rFonts": the font by its name, or by the theme font it names.
    void ReadRunFonts(const TXML* fonts, TCharFormat& format);
    void ReadParProps(TXML* props, TParFormat& format);
    // "spacing" of a paragraph: before and after (automatic or twips), line.
    static void ReadParSpacing(const TXML* p, TParFormat& format);
    // The colour of a w:shd: the pattern colour when solid, else the fill.
    void ReadShading(const TXML* shd, Integer& color) const;
    // A paragraph's shading (w:pPr/w:shd), which the model holds as the
    // highlight of the paragraph's characters: into format's highlight.
    void ReadParShading(TXML* props, TCharFormat& format) const;
    void ThemeColor(const TXML* node, const char* nameAttribute, const char* tintAttribute, const char* shadeAttribute,
                    Integer& slot) const;
    void ReadTabs(TXML* tabs, TParFormat& format);
    // Undefined slots of target take the source's; defined tab tables of
    // both merge, the target's stops (its "clear" stops among them) first.
    static void MergeDocxParFormat(TParFormat& target, const TParFormat& source);
    // The "clear" stops leave the format's tab table once merged.
    static void DropClearTabs(TParFormat& format);

    // Paragraphs of the story being read.
    void StartPar(const TParFormat& format);
    Integer StoryParCount() const;
    TPar* StoryPar(Integer index) const;
    void ClosePendingMark();

    // Fields, hyperlinks and bookmarks.
    void ReadFieldChar(TXML* node);
    void ReadInstruction(TXML* node);
    void MakeComplexField();
    void CloseField(TField* field);
    void ReadSimpleField(TXML* node);
    void ReadHyperlink(TXML* node);
    void ReadBookmarkStart(TXML* node);
    void ReadBookmarkEnd(TXML* node);

    // Tables, sections, headers, footers and notes.
    void ReadTable(TXML* node);
    void ReadRow(TXML* node);
    void ReadCell(TXML* node);
    void ApplyTableProps(TXML* props, TRowRecord& record, TTableState& table, Integer depth);
    void ApplyRowProps(TXML* props, TRowRecord& record);
    void ApplyCellProps(TXML* props, TTableCell& cell);
    // Conditional formats: the '1' positions of a "cnfStyle", and those the
    // row's or cell's place in the table gives it, join cnfBits_; the
    // table-style entries that apply to the current scope.
    void AddCnfBits(TXML* props);
    void MergeCnfBits(const std::string& bits);
    std::string RowPlaceBits(const TTableState& table) const;
    std::string CellPlaceBits(const TTableState& table, Integer cell) const;
    std::vector<TXML*> TableStyleEntries() const;
    void TableStyleParProps(TParFormat& format);
    void TableStyleRunProps(TCharFormat& format);
    TXML* FindStyle(const WideString& id) const;
    void ReadSectionProps(TXML* props, TSection& section);
    void ReadHeaderFooterReference(TXML* node, bool footer);
    void ReadNoteReference(TXML* node, bool endnote);
    // Reads the children of root as a story of their own into pars.
    void ReadStory(TXML* root, const TPart& part, std::vector<TPar*>& pars);
    // Pictures, drawing shapes and text boxes.
    TShape* PictureSource(TXML* node, const char* idAttribute);
    void PlaceInline(TShape* shape);
    void ReadDrawing(TXML* drawing);
    void PlaceAnchored(TShape* shape, TXML* anchor, long long cx, long long cy);
    void ReadDrawingGroup(TXML* group, TXML* anchor, long long cx, long long cy);
    TShape* ReadDrawingShape(TXML* shape);
    Integer DrawingColor(TXML* holder) const;
    void ReadVml(TXML* pict);
    bool ReadVmlDrawingShape(TXML* pict);
    // A VML group's coordinates: the origin and the size of its place.
    struct TVmlGroup {
        long long OriginX = 0, OriginY = 0, SizeX = 1000, SizeY = 1000;
    };
    void ReadVmlGroup(TXML* group);
    bool ReadVmlElement(TXML* element, Integer type, TXML* placed, const TVmlGroup* group, Integer stackPlace);
    bool KeepsTextBoxes(TXML* frame) const;
    void ReadDrawingTextBox(TXML* drawn, TShape& shape);
    std::vector<TPar*> ReadTextBoxPars(TXML* content);
    void ReadTextBoxStory(TXML* content, TShape& shape);
    void PlaceFloating(TShape* shape);
    void ReadAlternateContent(TXML* node);
    // The text boxes of the shapes below a node, each read where it stands.
    void ReadTextBoxes(TXML* shapes);
    TShape* ReadVmlShape(TXML* pict);
    void ReadTextBox(TXML* content);
    void AppendStoryPar(TPar* par);
    TWalkState SaveWalk();
    void RestoreWalk(TWalkState&& saved);

    TLoadContext& context_;
    TObjectList<TXML> trees_;
    TPart main_;
    // Header and footer parts, kept while their stories are read.
    std::vector<std::unique_ptr<TPart>> storyParts_;
    TXML* stylesRoot_ = nullptr;
    TXML* footnotesRoot_ = nullptr;
    TXML* endnotesRoot_ = nullptr;
    TPart numberingPart_;
    TPart footnotesPart_;
    TPart endnotesPart_;
    // Lists by their number in the file (observed; the document owns them).
    std::map<Integer, TAutoList*> lists_;
    std::vector<std::unique_ptr<TAutoList>> abstractLists_;
    // Note settings of the settings part, given to every section.
    TNoteSettings footnoteProps_{};
    TNoteSettings endnoteProps_{};
    // The walk of the story being read.
    TWalkState walk_;
    TField* pendingMark_ = nullptr;
    bool inHeaderFooter_ = false;
    // Set while a text box is read: its tables are read as paragraphs.
    bool flatTables_ = false;
    bool inNote_ = false;
    TXML* defaultTableStyle_ = nullptr;
    bool defaultTableStyleLooked_ = false;
    // Complex fields beyond the nesting kept, counted so that their ends
    // match.
    Integer ignoredFields_ = 0;
    // Where each open field's result began (an empty result becomes a
    // blank).
    std::map<const TField*, std::pair<TPar*, Integer>> fieldStarts_;
    std::map<WideString, TField*> bookmarkIds_;
    std::set<WideString> bookmarkNames_;
    std::map<WideString, TStyleFormats> styles_;
    std::map<WideString, bool> stylesInProgress_;
    // The style ids of the document's styles, by index.
    std::vector<WideString> styleIds_;
    // Numbering styles: their list number by style id.
    std::map<WideString, Integer> numberingStyleLists_;
    // The style link of each abstract list that names one, and the lists
    // (with their "num" element) that take a linked definition.
    std::map<Integer, WideString> abstractStyleLinks_;
    struct TStyleLinkedList {
        TAutoList* List;
        WideString Link;
        TXML* Num;
    };
    std::vector<TStyleLinkedList> styleLinkedLists_;
    // Set while a style's own formats are read: true toggles are stored as
    // the toggle value, an absent list number leaves the list undefined.
    bool readingStyle_ = false;
    // Set while the picture of a list's picture bullet is read.
    bool readingBullet_ = false;
    // The conditional-format bits of the current row, cell and paragraph.
    std::string cnfBits_;
    // Font indexes of the theme's minor and major Latin typefaces (-1 none).
    Integer themeMinorFont_ = -1;
    Integer themeMajorFont_ = -1;
    // The theme's colours by the names runs give them ("accent1", "text1").
    std::map<AnsiString, Integer> themeColors_;
    Integer depth_ = 0;
};
