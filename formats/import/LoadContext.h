#pragma once
// TLoadContext: what the opening driver shares with the reader of a format
// for one load: the input, the unpacked package, the paragraph being
// filled, the running formats, the objects opened and still to close, and
// what the reader found for the driver (caret, style conventions).

#include <memory>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/FormatDetection.h"
#include "formats/import/LoadInput.h"
#include "foundation/styles/TabTable.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TPar;
struct TLoadPrompts;

// A character style of the file as a reader found it: its name and the
// format it sets (the document keeps no character styles; the repairs look
// some of them up by name).
struct TReadCharStyle {
    AnsiString Name;
    TCharFormat Format{};
};

struct TLoadContext {
    TLoadContext(TDoc& doc, TDocOpeningOptions& options, const TLoadPrompts& prompts);
    ~TLoadContext();
    TLoadContext(const TLoadContext&) = delete;
    TLoadContext& operator=(const TLoadContext&) = delete;

    // A new main-text paragraph from the pool with the format, appended to
    // the document; it becomes CurPar.
    TPar* AppendPar(const TParFormat& format);
    // The progress position follows the input (with Progress on).
    void ShowProgress();
    // The reader's failure message: "Error opening document".
    void ReportOpeningError();

    TDoc& Doc;
    TDocOpeningOptions& Options;
    const TLoadPrompts& Prompts;
    TLoadInput Input;
    TLoadPackage Package;
    // The paragraph the reader appends to.
    TPar* CurPar = nullptr;
    // The file name recorded inside a safe copy being restored (empty:
    // none): the document takes it instead of the copy's.
    AnsiString OriginalName;
    // The format index recorded inside a safe copy (UndefinedAttr: none).
    Integer OriginalFormat = UndefinedAttr;
    // Cleared by a reader whose styles hold full formats instead of their
    // differences from the base style.
    bool StylesHoldDifferences = true;
    // Set by a reader that read list definitions of the file's own.
    bool StyleListsById = false;
    // Scratch tab table of the readers.
    TTabTable ReadTabs;
    // Fields taken out again after reading (their text stays), and the
    // marked objects whose start tag is written and whose end tag is due
    // (observed; the document's field list owns them).
    std::vector<TField*> RemovalList;
    std::vector<TField*> OpenObjects;
    // Paragraphs of the other stories, read aside from the main text and
    // appended after it when the main text is complete (owned until then).
    std::vector<TPar*> FootnotePars;
    std::vector<TPar*> EndnotePars;
    std::vector<TPar*> HeaderFooterPars;
    // The caret a reader found stored in the file.
    Integer CaretPar = 0;
    Integer CaretOffset = 0;
    TParFormat CurParFormat{};
    TCharFormat CurCharFormat{};
    // The file's character styles, in the file's order.
    std::vector<TReadCharStyle> ReadCharStyles;
    // The template of the format (Write and plain text from a file), or
    // nullptr; kept alive by FormatDocKeeper when the load opened it.
    TDoc* FormatDoc = nullptr;
    std::unique_ptr<TDoc> FormatDocKeeper;
    bool Progress = false;
};
