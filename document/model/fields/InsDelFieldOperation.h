#pragma once
// TInsDelFieldOperation: the insertion or removal of a marked object's
// markers (one of them, or both: the whole object). Undo and redo are the
// same toggle: markers in the text are taken out, each remembering how many
// marker tags at its place stood before it so that putting it back restores
// the same nesting; markers out of the text are put back.
//
// While a whole object is out of the text the sub-operation owns it (taken
// from TDoc::Fields and given back on re-insertion); destroying the
// sub-operation then frees it, unless it is marked never to be freed or the
// document's link history still names it (the document takes it back).

#include <memory>

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TField;

// The marker tag index that puts a marker after all the markers at its
// position.
constexpr Integer AfterAllMarkers = 0x7FFFFFFF;

// TInsDelFieldOperation::Which.
enum : Byte {
    ifStartMarker = 0x01,
    ifEndMarker = 0x02,
    ifWholeObject = 0x03,  // both markers; the object also joins or leaves the object list
};

// TInsDelFieldOperation::Extra.
enum : Byte {
    ieNeverFree = 0x01,
    ieHidesShape = 0x02,  // a shape anchor: its shape is hidden while the anchor is out of the text
};

class TInsDelFieldOperation : public TSubOperation {
public:
    TInsDelFieldOperation(TDoc* doc, TField* field) : TSubOperation(doc), Field(field) {}
    ~TInsDelFieldOperation() override;
    void Undo() override;

    // 1 while the recorded markers are in the text.
    Byte Present = 0;
    TField* Field;  // observed, or owned through held_ while out of the text
    Byte Which = ifWholeObject;
    // Where the markers go; a tag index counts the marker tags (29 or 30)
    // at the place to skip before inserting (0x7FFFFFFF: after all).
    Integer StartPar = 0;
    Integer StartOffset = 0;
    Integer StartTagIndex = 0;
    Integer EndPar = 0;
    Integer EndOffset = 0;
    Integer EndTagIndex = 0;
    Byte Extra = 0;

private:
    void RemoveMarkers();
    void InsertMarkers();
    // Paragraph bookkeeping after a marker changed.
    void Touch(Integer par);
    void SetShapeHidden(bool hidden);

    std::unique_ptr<TField> held_;
};
