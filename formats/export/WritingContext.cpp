#include "formats/export/WritingContext.h"

#include "document/model/Document.h"

void TWritingContext::StepProgress() {
    ++ParagraphsWritten;
    if (ShowsProgress && (ParagraphsWritten & 0xFF) == 0) Doc.SetProgressPosition(ParagraphsWritten);
}
