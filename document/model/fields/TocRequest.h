#pragma once
// TTocRequest: what building a table of contents is asked to do: the
// options of the table-of-contents dialog, a document whose styles are all
// taken over (the dialog's preview sets it to the active document), and the
// update flag of the command that rebuilds an existing table (its
// instruction and line formats are kept).

#include "foundation/settings/Options.h"

class TDoc;

struct TTocRequest {
    TGenerateTOC_Options Options;
    TDoc* StyleSource = nullptr;  // observed
    bool Update = false;
};
