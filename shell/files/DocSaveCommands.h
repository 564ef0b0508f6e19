#pragma once
// Save As and the copy written to another file, as the shell runs them for
// a document (TDoc::SaveAs and TDoc::SaveCopyToFile reach them through the
// registered shell, document/model/DocShell.h). Results as those give
// them: 0 saved; 1 cancelled or refused; 2 not written (the user was told
// why).

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

Integer SaveDocumentAs(TDoc& doc, const AnsiString& name, bool ask, const AnsiString& folder);
Integer SaveDocumentCopyToFile(TDoc& doc, const AnsiString& name, bool asHtml);
