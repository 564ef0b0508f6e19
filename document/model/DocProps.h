#pragma once
// TDocProps: the document properties that the file formats keep beside
// the text and that the property fields show; changed as one record.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

struct TDocProps {
    WideString Title;
    WideString Subject;
    WideString Author;
    WideString LastAuthor;  // last saved by
    WideString Keywords;
    WideString Comments;
    TDateTime CreationTime = 0;
    TDateTime ModificationTime = 0;  // last saved
    TDateTime PrintTime = 0;  // last printed
    Integer FileSize = 0;  // bytes, as last saved or read

    bool operator==(const TDocProps&) const = default;
};
