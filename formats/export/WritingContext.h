#pragma once
// TWritingContext: what the save driver and its writers share for one call
// of TDoc::WriteDocument: the copy of the request, the note and table facts
// the driver found, the output path, the formats the range uses, and the
// paragraph counter behind the progress display.

#include "document/model/DocSavingOptions.h"
#include "formats/export/UsedFormats.h"

class TDoc;
class TSaveBuffer;

class TWritingContext {
public:
    TWritingContext(TDoc& doc, const TDocSavingOptions& options, TSaveBuffer& buffer)
        : Doc(doc), Options(options), Buffer(buffer) {}
    TWritingContext(const TWritingContext&) = delete;
    TWritingContext& operator=(const TWritingContext&) = delete;

    bool ToFile() const { return Options.Target == svFile; }
    // Counts one written paragraph; every 256th moves the progress display
    // (file targets only, not while the program is quiet).
    void StepProgress();
    // The file stores the document's writing target: it has one, and the
    // save is no copy, or a safe copy, a backup or the Rizuda Zida's.
    bool StoresWritingTarget() const;

    TDoc& Doc;
    TDocSavingOptions Options;
    TSaveBuffer& Buffer;
    // The range holds footnote, endnote references.
    bool HasFootnotes = false;
    bool HasEndnotes = false;
    // The document's table rows were fitted to the page width.
    bool TablesFitted = false;
    // The progress display runs for this write.
    bool ShowsProgress = false;
    Integer ParagraphsWritten = 0;
    // Filled by ScanUsedFormats before the RTF (and later DOC, DOCX)
    // writers run.
    TUsedFormats Used;
};
