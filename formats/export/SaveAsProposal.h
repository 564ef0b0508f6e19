#pragma once
// What the Save As dialog offers first for a document (worked out with the
// save commands): the file name in its folder, the format preselected with
// its entry of the dialog's filter, and the extension that a name typed
// without one gets.

#include "platform/rtl/SysTypes.h"

class TDoc;

struct TSaveAsProposal {
    AnsiString FileName;
    Integer Format = 0;
    Integer FilterIndex = 1;
    AnsiString DefaultExt;
};

// From name (the document's own for Save As): the document's format when
// it has a writer, else the default document format, with the name's
// extension following it; the folder is the given one, else the documents
// folder when the options suggest it (not for a name only proposed), else
// the name's own. A new document's name comes from its text when the
// options ask for that.
TSaveAsProposal ProposeSaveAs(const TDoc& doc, const AnsiString& name, const AnsiString& folder);
