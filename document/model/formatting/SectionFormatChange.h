#pragma once
// TSectionFormatChange: what TDoc::ApplySectionFormat applies to the
// sections of its ranges: page parameters, a column layout or note
// settings, as the Part word says.

#include "foundation/styles/FormatRecords.h"
#include "document/model/Section.h"
#include "platform/rtl/SysTypes.h"

enum : Byte {
    scPageParams = 0,     // PageParams: UndefinedAttr words keep the section's
    scSectionFormat = 1,  // Format: see TFormatSectOperation for its open parts
    scNotes = 2,          // Footnotes, Endnotes and the two mark formats
};

struct TSectionFormatChange {
    Byte Part = scSectionFormat;
    TPageParams PageParams;
    TSectionFormat Format;
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;
    TCharFormat FootnoteMarkFormat{};
    TCharFormat EndnoteMarkFormat{};
};

// The caption of an "Apply to" choice (at... of Document.h): "Whole
// document", "This point forward", "Selected text", "This section" or
// "Selected sections".
const char* ApplyToCaption(Byte code);
