#pragma once
// TInsertNote_Options: the footnote dialog's request for a new note: the
// mark (automatic numbering when empty, else the custom text, in a symbol
// font when one is named), and the story the note goes to.

#include "platform/rtl/SysTypes.h"

struct TInsertNote_Options {
    WideString CustomMark;  // empty: numbered automatically
    AnsiString SymbolFont;  // empty: none
    Integer Language = 0;   // of the custom mark, for its character set
    Byte Story = 1;         // 1 footnote, 2 endnote
};
