#pragma once
// A whole headless document as the RTF text a setting keeps (the list
// gallery, the format palette): the paragraph ends the writer puts at line
// ends become "\par " and the other line ends go, so the text stays on one
// line in any settings store.

#include "platform/rtl/Strings.h"

class TDoc;

// Empty when the document cannot be written.
AnsiString DocumentAsSettingRtf(TDoc& doc);
