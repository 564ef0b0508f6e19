/*
 * Advances the shared paragraph counter, reporting it to the document at 256, 512 and so on, and
 * decides whether the writing target is stored.
 */
#include "formats/export/WritingContext.h"

#include "document/model/Document.h"

void TWritingContext::StepProgress() {
    ++ParagraphsWritten;
    if (ShowsProgress && (ParagraphsWritten & 0xFF) == 0) Doc.SetProgressPosition(ParagraphsWritten);
}

bool TWritingContext::StoresWritingTarget() const {
    if (!Doc.WritingTarget.IsSet()) return false;
    return (Options.Options & soCopy) == 0 || Doc.Flag(sfWritingSafeCopy) || Doc.Flag(sfWritingBackup) ||
           Doc.Flag(sfRizudaZida);
}
