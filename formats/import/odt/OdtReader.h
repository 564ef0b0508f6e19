#pragma once
// TOdtReader: OpenDocument text packages. Reads content.xml, styles.xml,
// settings.xml and meta.xml: the styles (common and automatic, with their
// parents and relative font sizes) applied to the text as formats of its
// own, the default page layout with its headers and footers, paragraphs
// and headings, spans, spaces, tabs and line breaks, lists with their list
// styles, footnotes and endnotes, hyperlinks, bookmarks, fields, the text
// of text boxes (as paragraphs after the one that holds them), tables
// (rows, cells with their spans, column widths, borders, padding and
// backgrounds; a table inside a cell as that cell's paragraphs), sections
// with columns, and the document properties.
//
// The package is outside input: broken markup refuses the document with
// "Error opening document".

#include <memory>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "document/model/TableRow.h"
#include "formats/export/XML.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TField;
class TPar;
class TSection;
class TShape;
struct TLoadContext;

class TOdtReader {
public:
    explicit TOdtReader(TLoadContext& context);
    ~TOdtReader();
    TOdtReader(const TOdtReader&) = delete;
    TOdtReader& operator=(const TOdtReader&) = delete;

    // True when the document was read; broken markup shows "Error opening
    // document".
    bool Read();

private:
    struct TStyle {
        WideString Name;
        WideString DisplayName;
        WideString Parent;
        WideString Next;
        WideString MasterPage;
        TCharFormat OwnChar{};
        TParFormat OwnPar{};
        TCharFormat Char{};
        TParFormat Par{};
    };
    using TStyles = std::vector<TStyle>;

    bool ReadPackage();
    TXML* LoadPart(const char* name);
    void ReadSettings(TXML* root);
    void ReadMeta(TXML* root);
    void ReadStyles();
    void ReadStyle(TXML* node, bool automatic, bool prefixed);
    void ResolveStyles(TStyles& styles, const TStyles* parents);
    void ReadOutlineStyle(TXML* node);
    void FillStyleSheet();
    // The index in the document's style list of a common paragraph style,
    // or of an automatic style's parent; 0 for none.
    Integer StyleSheetIndex(const TStyle* style) const;
    const TStyle* FindStyle(const TStyles& styles, bool prefixed, const WideString& name) const;
    void ReadNoteConfiguration(TXML* node);
    void ApplyProperties(TXML* node, TParFormat& par, TCharFormat& chr);
    void ApplyFontName(const WideString& name, TCharFormat& chr);
    void ShiftTabsByIndent(TParFormat& format);
    WideString DataStyleToFormat(const WideString& name) const;

    void ReadChildren(TXML* node);
    void ReadParagraph(TXML* node);
    void ReadSpan(TXML* node);
    void ReadHyperlink(TXML* node);
    void ReadList(TXML* node);
    void ReadListItem(TXML* node);
    void ReadListStyle(const WideString& name, TAutoList& list);
    void ReadListLevel(TXML* node, TAutoList& list);
    void ReadNote(TXML* node, bool endnote);
    void ReadFrame(TXML* node);
    void ReadImage(TXML* image, Integer width, Integer height);
    TShape* PackagePicture(AnsiString href);
    void ReadSection(TXML* node);
    void ReadBookmark(TXML* node);
    bool ReadField(TXML* node);
    void ReadFieldResult(TXML* node, TField* field);
    void ReadMasterPage(const WideString& name, TSection& section);
    void ReadHeaderFooter(TXML* node, Integer slot, TSection& section, const TSection* previous);
    void ReadColumns(TXML* props, TSection& section);

    // Tables (OdtReaderTables.cpp). A cell that spans rows leaves a cover
    // on each of its columns for the rows below it.
    struct TCover {
        Integer RowsLeft = 0;
        Integer Span = 1;
        bool Start = false;  // the first column of the spanning cell
        bool SetInRow = false;
        TTableCell Cell{};
    };
    struct TTableState {
        std::unique_ptr<TTableRow> Template;
        // x of each grid column's right side; columns past them are
        // DefaultWidth wide.
        std::vector<Integer> Edges;
        Integer DefaultWidth = 1440;
        std::unique_ptr<TTableRow> Row;
        Integer RowBackColor = 0;
        // The grid column of the next cell element, and where the row's
        // last cell ends.
        Integer Column = 0;
        Integer EdgeColumn = 0;
        std::vector<TCover> Covers;
        Integer Rows = 0;
        Integer Edge(Integer column) const;
        TCover* CoverAt(Integer column);
    };
    void ReadTable(TXML* node);
    void ReadTableColumns(TXML* node, TTableState& table);
    void ReadTableRows(TXML* node, bool header);
    void ReadTableRow(TXML* node, bool header, bool copy);
    void ReadTableCell(TXML* node, bool copy);
    void ReadCoveredCell();
    void AddContinuedCell(Integer column);
    void EndCell(Integer firstPar);
    void EndTableBefore();
    TXML* FindTableStyle(const WideString& name) const;
    void ApplyCellProperties(TXML* props, TTableCell& cell);

    void InsertText(const WideString& text);
    void AppendSpecial(Byte code);
    void FlushCharFormat();
    void EndParagraph();
    void StartPar();
    Integer StoryParCount() const;
    TPar* StoryPar(Integer index) const;
    void CloseObject(TField* object);
    void EndWithSectionBreak(TPar* par, TSection* section);
    void BindOutlineLinks();
    void RetargetChapterFields();

    TLoadContext& context_;
    TObjectList<TXML> trees_;
    TXML* content_ = nullptr;
    TXML* styles_ = nullptr;
    TStyles parStyles_, textStyles_, autoParStyles_, autoTextStyles_;
    // The format of the text being appended, the paragraph style's
    // character format and what the paragraph's content stream last got.
    TCharFormat runFormat_{};
    TCharFormat baseFormat_{};
    TCharFormat emitted_{};
    // 0 the body, 1 a footnote, 2 an endnote, 3 a header or footer.
    Integer mode_ = 0;
    bool insideParagraph_ = false;
    bool insideSection_ = false;
    bool pendingLabel_ = false;
    bool listHeader_ = false;
    bool draining_ = false;
    bool tabsRelativeToIndent_ = true;
    Integer listLevel_ = -1;
    TAutoList* currentList_ = nullptr;
    std::vector<TXML*> deferred_;
    // The paragraphs of a note or header being read (nullptr: the main
    // text).
    std::vector<TPar*>* storyPars_ = nullptr;
    WideString pendingMasterPage_;
    // Whether a section has taken a master page yet.
    bool masterPageRead_ = false;
    // The start of a note's text, given to its first paragraph.
    bool hasNoteMark_ = false;
    TMemory noteMarkContent_;
    TMemory noteMarkCodes_;
    Integer depth_ = 0;
    // Per list made here: its xml:id and list style name.
    std::vector<std::pair<WideString, WideString>> listNames_;
    std::vector<TAutoList*> madeLists_;
    // The outline depth of the last table of contents, the one in force
    // for each link made, and whether a chapter field was read.
    Integer tocDepth_ = 9;
    bool insideToc_ = false;
    std::vector<std::pair<TField*, Integer>> linkDepths_;
    bool chapterFields_ = false;
    // The outline numbering when it numbers the headings.
    TAutoList* outlineList_ = nullptr;
    // The table being read as a table (nullptr: none), and how many
    // tables hold the element being read; a table inside a cell is read
    // as that cell's paragraphs.
    std::unique_ptr<TTableState> table_;
    Integer tableDepth_ = 0;
    // The cells that repeated rows and cells may still add.
    Integer repeatBudget_ = 10000;
};
