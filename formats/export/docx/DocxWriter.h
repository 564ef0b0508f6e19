#pragma once
// TDocxWriter: writes the save's range as a DOCX package. Every part is
// built as an XML tree in memory (content types, relationships, core and
// extended properties, settings, styles, numbering, the document, its
// headers, footers and note parts, the pictures' media files); the trees
// and pictures are saved into a temporary folder, zipped, and the archive's
// bytes go to the save buffer, so that the save driver replaces the
// document's file only once the whole package exists.
//
// One writer per save. The trees' attributes live in the XML unit's pools,
// which the writer makes and frees; a node's attributes are therefore
// added together, right after the node is made.
//
// Implemented in DocxWriter.cpp (package, properties, settings, styles,
// numbering), DocxWriterText.cpp (paragraphs, runs, fields, notes,
// sections, headers and footers), DocxWriterTables.cpp and
// DocxWriterPictures.cpp.

#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "formats/export/XML.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TSection;
class TShape;
class TShapeProps;
class TStyle;
class TTableRow;
class TWritingContext;
struct TListLevel;
struct TNoteSettings;

// The DOCX writer of the save driver: 0 when the package was written, 2
// when it could not be (the reason was shown, or the save was cancelled).
Byte WriteDocx(TWritingContext& context);

// What the writer's parts share: a colour as six upper-case hexadecimal
// digits, red first; the same or "auto" for the automatic colour; a "shd"
// child of parent filled with the colour.
AnsiString DocxRgbText(Integer color);
AnsiString DocxColorText(Integer color);
void AddDocxShading(TXML* parent, Integer color);

class TDocxWriter {
public:
    explicit TDocxWriter(TWritingContext& context);
    ~TDocxWriter();
    TDocxWriter(const TDocxWriter&) = delete;
    TDocxWriter& operator=(const TDocxWriter&) = delete;

    // Builds and writes the package; false when zipping failed. File and
    // XML errors are raised.
    bool Run();

private:
    // Rows of the table of content-type defaults.
    enum : int {
        dfRels = 0,
        dfXml = 1,
        dfJpeg = 2,
        dfPng = 3,
        DefaultRowCount = 4,
    };

    // The state of the paragraph being written.
    struct TParState {
        Integer Index = 0;
        Integer Story = 0;
        TXML* Element = nullptr;
        // The "pPr" being collected (owned by the paragraph's writer until
        // the paragraph ends; then put first into it when not empty).
        TXML* Props = nullptr;
        TXML* CurRun = nullptr;
        TCharFormat Format{};
        // What a run's format is written against: the paragraph style's
        // character format as a reader resolves it.
        TCharFormat Base{};
        // The stream passed a paragraph end, section break, cell or row end.
        bool Ended = false;
    };
    // What one range (the body, a header, a note) keeps of its own: the
    // objects opened and not yet closed, and those to close at the start
    // of the next paragraph.
    struct TRangeState {
        std::vector<TField*> PendingEnds;
        std::vector<TField*> Deferred;
        bool InFootnoteRef = false;
        bool InEndnoteRef = false;
    };

    // --- Package (DocxWriter.cpp) ---
    TXML* NewRoot(const AnsiString& fileName, const char* tag);
    void AddDefault(int row);
    void AddOverride(const AnsiString& partName, const char* contentType);
    AnsiString AddRelationship(TXML* owner, const char* type, const AnsiString& target, bool external);
    static void DeclareNamespaces(TXML* root);
    void WriteContentTypesAndPackageRels();
    void WriteCoreProps();
    void WriteAppProps();
    void WriteSettings();
    TXML* NotePart(bool endnote);
    void SaveParts(const AnsiString& folder);

    // --- Styles and numbering (DocxWriter.cpp) ---
    // Style ids from the names (letters and digits), made last first; a
    // name without any, or one already taken, gets "Style" and a counter.
    // The note-reference character styles follow the document's styles.
    void MakeStyleIds();
    void WriteNumbering();
    void WriteListLevel(TXML* abstractNum, const TListLevel& level, Integer index);
    void WriteStyles();
    // The formats a paragraph of the style starts from when read back: the
    // style chain's own slots over the document defaults and the model's.
    void BaseFormats(Integer style, TCharFormat& charFormat, TParFormat& parFormat) const;
    AnsiString StyleId(Integer style) const;
    const TStyle* StyleAt(Integer index) const;

    // --- Text (DocxWriterText.cpp) ---
    void WriteRange(const TDocRange& range, TXML* owner, TXML* container);
    void WriteParagraphs(const TDocRange& range, TXML* container);
    void WriteParagraph(Integer index, Integer start, Integer end, bool last, TXML* container);
    void AppendText(const WideString& text);
    TXML* CurrentRun();
    TXML* ParProps();
    void ApplyRunFormat(TXML* run);
    // Add "rPr" (or "pPr", into parent itself when it is one) with the
    // defined slots; nothing when none is defined.
    void RunProps(const TCharFormat& format, TXML* parent);
    void ParagraphProps(const TParFormat& format, TXML* parent);
    void Tabs(const TParFormat& format, TXML* pPr);
    void SpecialChar(Cardinal code);
    void SectionProps(const TSection& section, TXML* parent);
    void HeaderFooters(const TSection& section, TXML* sectPr);
    void NoteProps(const char* tag, const TNoteSettings& settings, TXML* sectPr);
    bool RangeReachesSectionEnd(const TSection& section) const;
    void OpenObject(TField* field);
    void CloseObject(TField* field, bool lastPar);
    void FinishObject(TField* field);
    void WriteNote(TField* reference);
    // A bookmark's id: its place among the bookmarks written so far.
    Integer BookmarkId(const TField* field);

    // --- Tables (DocxWriterTables.cpp) ---
    // Writes the table that starts at paragraph first, limited to range;
    // gives the paragraph after its last written row.
    Integer WriteTable(Integer first, const TDocRange& range, TXML* container);
    void TableProps(const TTableRow& row, const TTableRow* previous, TXML* parent, const Integer* tableLeft);
    void CellProps(const TTableRow& row, Integer cell, const std::vector<Integer>& grid, TXML* tc);

    // --- Pictures (DocxWriterPictures.cpp) ---
    // The media file of a picture and its relationship id from RelOwner;
    // empty when the shape has no picture bytes.
    AnsiString PictureFile(const TShape& shape);
    void WriteShape(const TShape& shape);
    void HorizontalRule(const TShape& shape, TXML* run);
    void Drawing(const TShape& shape, TXML* run);
    void DrawingShape(const TShape& drawn, TXML* data, Int64 cx, Int64 cy);
    void PictureBullet(const TShape& shape, TXML* parent);

    TWritingContext& context_;
    TDoc& doc_;
    TObjectList<TXML> roots_;
    AnsiString tempFolder_;
    TXML* contentTypes_ = nullptr;
    TXML* document_ = nullptr;
    TXML* relOwner_ = nullptr;
    Integer nextRelId_ = 0;
    Integer mediaCounter_ = 0;
    bool defaultAdded_[DefaultRowCount] = {};
    Integer headerCounter_ = 1;
    Integer footerCounter_ = 1;
    // Footnotes and endnotes: the parts (nullptr until made) and the next
    // note id.
    TXML* noteParts_[2] = {nullptr, nullptr};
    Integer noteIds_[2] = {0, 0};
    bool writingStyles_ = false;
    bool inFieldCode_ = false;
    // The temporary note-reference styles (-1 when not made).
    Integer noteRefStyles_[2] = {-1, -1};
    std::vector<AnsiString> styleIds_;
    // The style of the paragraph being written (-1: none), for tab stops
    // and the style reference.
    Integer curStyle_ = -1;
    // The picture bullets of the numbering part; a bullet's index is its id.
    std::vector<const TShape*> pictureBullets_;
    // Relationship roots by owner part.
    std::vector<std::pair<TXML*, TXML*>> rels_;
    TParState par_;
    std::vector<const TField*> bookmarkIds_;
    // The notes being written: a reference inside its own note's text
    // (a damaged file) is not followed again.
    std::vector<const TField*> notesInProgress_;
    TRangeState range_;
    // The save's range (the body) and the range being written.
    TDocRange saveRange_{};
    TDocRange curRange_{};
    Integer tableDepth_ = 0;
};
