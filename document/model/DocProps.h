#pragma once
// The document properties that the file formats keep beside the text.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

struct TDocProps {
    WideString Title;
    WideString Subject;
    WideString Author;
    WideString LastAuthor;
    WideString Keywords;
    WideString Comments;
    TDateTime CreationTime = 0;
    TDateTime ModificationTime = 0;
    TDateTime PrintTime = 0;
    Int64 FileSize = 0;
};
