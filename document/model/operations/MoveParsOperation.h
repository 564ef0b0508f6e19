#pragma once
// TMoveParsOperation: moves a block of whole paragraphs to another place in
// the paragraph list, possibly into another story; each call moves it back
// where the call before took it from.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TMoveParsOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    // The block's first paragraph, its length, and the index it goes to,
    // counted before it is taken out.
    Integer SourcePar = 0;
    Integer Count = 0;
    Integer TargetPar = 0;
    Byte CrossesStories = 0;
    Byte KeepFieldMarkers = 0;
    Byte SourceStory = 0;
    Byte TargetStory = 0;
};
