#pragma once
// The HTML writer: turns the writing context's range of its document into
// a web page in UTF-8 (or, for the clipboard, a page whose body is marked
// as a fragment). The page's default paragraph style holds the most
// frequent paragraph and character formats; every paragraph and run
// writes only what differs from it. Pictures are written beside the page
// under the names of the active web-page export (TWebPageExport).

#include "platform/rtl/SysTypes.h"

class TWritingContext;

// 0 when written; 2 when anything failed on the way.
Byte WriteHtml(TWritingContext& context);
