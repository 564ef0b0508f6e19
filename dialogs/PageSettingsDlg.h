#pragma once
// The Page Settings dialog's entry point: page size, orientation, margins
// and header/footer distances of the selected sections, and the "Apply to"
// choice.

#include "platform/rtl/SysTypes.h"

class TDoc;
struct TPageParams;

// Runs the dialog on the record; true on OK, with the record as edited and
// applyTo the "Apply to" choice made (at... of Document.h).
bool ExecutePageSettingsDialog(TDoc& doc, TPageParams& params, Byte& applyTo);
