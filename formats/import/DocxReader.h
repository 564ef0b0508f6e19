#pragma once
// TDocxReader: DOCX packages. Reads the content types, finds the main
// document part and walks its body: paragraphs, runs, text, tabs, breaks,
// hyphens and symbols, with bold, italic, underline, strike-through,
// capitals, colour, fonts, sizes, super- and subscript, paragraph
// alignment, indents and spacing. Paragraph and character styles, linked
// through their base styles, and the document defaults are applied to the
// text as formats of its own. Elements the reader does not know have their
// children read, so text inside containers (tables, content controls,
// inserted text, field results) is kept; unknown leaves (deleted text,
// field instructions, pictures) are dropped.
//
// The package is outside input: part names from the file are kept inside
// the unpacked folder, and broken markup refuses the document with
// "Error opening document".

#include <map>
#include <vector>

#include "document/model/FormatRecords.h"
#include "formats/export/XML.h"
#include "platform/rtl/SysTypes.h"

struct TLoadContext;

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

    bool ReadPackage();
    TXML* LoadPart(const AnsiString& partName);
    AnsiString FindMainPart(TXML* contentTypes);
    void ReadStyles(TXML* root);
    const TStyleFormats* StyleFormats(const WideString& id, TXML* root, Integer depth);
    void ReadElement(TXML* node);
    void ReadParagraph(TXML* node);
    void ReadRun(TXML* node);
    void ReadText(const WideString& text);
    void ReadSymbol(TXML* node);
    void AppendSpecial(Byte code);
    void AppendWide(WideChar c);
    void WriteDifferences();
    void ReadRunProps(TXML* props, TCharFormat& format);
    void ReadParProps(TXML* props, TParFormat& format);

    TLoadContext& context_;
    TObjectList<TXML> trees_;
    std::map<WideString, TStyleFormats> styles_;
    std::map<WideString, bool> stylesInProgress_;
    TStyleFormats defaults_{};
    WideString defaultParStyle_;
    TCharFormat parRunBase_{};
    TCharFormat runFormat_{};
    TCharFormat emitted_{};
    bool inParagraph_ = false;
    Integer depth_ = 0;
};
