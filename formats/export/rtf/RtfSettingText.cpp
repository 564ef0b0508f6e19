#include "formats/export/rtf/RtfSettingText.h"

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/system/Memory.h"

AnsiString DocumentAsSettingRtf(TDoc& doc) {
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Format = fiRtf;
    doc.GetDocumentRange(request.Range);
    if (doc.WriteDocument(request) != 0) return AnsiString();
    const AnsiString rtf(reinterpret_cast<const char*>(memory.Data()), static_cast<std::size_t>(memory.Size()));
    // A backslash that ends a line is a paragraph end; other line ends mean
    // nothing to a reader and go.
    AnsiString text;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\' && i + 1 < rtf.size() && (rtf[i + 1] == '\r' || rtf[i + 1] == '\n')) {
            text += "\\par ";
            ++i;
            if (rtf[i] == '\r' && i + 1 < rtf.size() && rtf[i + 1] == '\n') ++i;
            continue;
        }
        if (rtf[i] == '\r' || rtf[i] == '\n') continue;
        text += rtf[i];
    }
    return text;
}
