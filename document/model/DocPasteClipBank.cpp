// The paste of a whole clip document (the Rizuda Zida) into a document, the
// body of operation otPasteClipBank: the clip document's main text goes in
// as RTF over the selection (each range of a multiple selection, as every
// paste does), inside the one open operation, so it undoes in one step.

#include <algorithm>

#include "document/model/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/PasteData.h"
#include "formats/export/DocSavingOptions.h"
#include "foundation/system/Memory.h"

bool WriteClipDocumentRtf(TDoc& clip, TMemory& out) {
    const Integer last = clip.StoryCounts[stMain] - 1;
    if (last < 0) return false;
    // The final paragraph mark stays behind: the text goes in where the
    // target's paragraph goes on.
    const Integer end = std::max<Integer>(clip.GetParLength(last) - 1, 0);
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Memory = &out;
    MakeDocRange(0, 0, last, end, saving.Range);
    saving.Format = fiRtf;
    saving.Options = soCopy;
    return clip.WriteDocument(saving) == 0 && out.Size() > 0;
}

void PasteClipDocument(TDoc& target, TDoc& clip) {
    TMemory rtf;
    // A failed write pastes nothing.
    if (!WriteClipDocumentRtf(clip, rtf)) return;
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    target.Paste(data);
}
