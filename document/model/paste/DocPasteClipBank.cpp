// The paste of a whole clip document (the Rizuda Zida) into a document, the
// body of operation otPasteClipBank, and the RTF of ranges that end with a
// paragraph mark: the clip document's main text goes in
// as RTF over the selection (each range of a multiple selection, as every
// paste does), inside the one open operation, so it undoes in one step.

#include <algorithm>

#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/paste/PasteData.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/system/Memory.h"

bool RangeEndsAfterMark(const TDoc& doc, const TDocRange& range) {
    if (range.End.Par < 0 || range.End.Par >= doc.ParCount()) return false;
    return (range.End.Offset == 0 && range.End.Par > range.Start.Par) ||
           range.End.Offset >= doc.GetParLength(range.End.Par);
}

void KeepFinalParagraphMark(TMemory& rtf) {
    const Byte* data = rtf.Data();
    Integer brace = rtf.Size() - 1;
    while (brace >= 0 && data[brace] != '}') --brace;
    if (brace < 0) return;
    const AnsiString tail(reinterpret_cast<const char*>(data) + brace, static_cast<size_t>(rtf.Size() - brace));
    rtf.SetSize(brace);
    rtf.AppendString("\\par " + tail);
}

bool WriteRangeRtf(TDoc& doc, const TDocRange& range, TMemory& out) {
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Memory = &out;
    saving.Range = range;
    saving.Format = fiRtf;
    saving.Options = soCopy;
    return doc.WriteDocument(saving) == 0 && out.Size() > 0;
}

bool WriteClipDocumentRtf(TDoc& clip, TMemory& out) {
    const Integer last = clip.StoryCounts[stMain] - 1;
    if (last < 0) return false;
    // The final paragraph mark stays behind: the text goes in where the
    // target's paragraph goes on.
    TDocRange range;
    MakeDocRange(0, 0, last, std::max<Integer>(clip.GetParLength(last) - 1, 0), range);
    return WriteRangeRtf(clip, range, out);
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
