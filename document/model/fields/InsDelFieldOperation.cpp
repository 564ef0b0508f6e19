/*
 * Moves a marked object's markers into or out of the text, whichever is the opposite of the
 * current state. Undo picks the direction from Present, and both directions flip it, so the next
 * call reverses the last. Removal takes the end marker first and insertion puts the start marker
 * first, so each recorded tag index is used with the same neighbours it was counted among.
 */
#include "document/model/fields/InsDelFieldOperation.h"

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldMarkers.h"
#include "platform/rtl/Exceptions.h"

TInsDelFieldOperation::~TInsDelFieldOperation() {
    // held_ is filled only while a whole object is out of the text and may be freed; otherwise
    // there is nothing to settle.
    if (!held_) return;
    // A followed link stays reachable from the link history.
    if (Doc->LinkHistory.IndexOf(Field) >= 0) {
        Doc->Fields.Add(std::move(held_));
        return;
    }
    // Runs before held_ is destroyed, which happens after this body, so the object still exists
    // while the references to it are dropped.
    Doc->ForgetFieldReferences(Field);
}

void TInsDelFieldOperation::Undo() {
    if (Present)
        RemoveMarkers();
    else
        InsertMarkers();
    Doc->SetFlag(sfFieldIndexStale, true);
    Doc->SelectionFieldListsCurrent = false;
    Doc->SpellCheckState = SpellCheckFromTop;
}

void TInsDelFieldOperation::RemoveMarkers() {
    const Cardinal handle = Field->Handle();
    // Each paragraph is marked changed while its lines still stand on
    // their page: changing its markers drops them.
    if (Which & ifEndMarker) {
        Touch(EndPar);
        // For an empty object alone at its place, the end marker gets index 1 (the start marker
        // stands before it) and the start marker then gets 0. Inserting start at 0 and end at 1
        // rebuilds the pair.
        EndTagIndex = qrv::RemoveMarkerTag(*Doc->Par(EndPar), tcCloseObject, handle, EndOffset);
        if (EndTagIndex < 0) throw Exception("The end marker of a marked object is missing");
    }
    if (Which & ifStartMarker) {
        Touch(StartPar);
        StartTagIndex = qrv::RemoveMarkerTag(*Doc->Par(StartPar), tcOpenObject, handle, StartOffset);
        if (StartTagIndex < 0) throw Exception("The start marker of a marked object is missing");
    }
    if (Which == ifWholeObject) {
        Doc->ObjectList.Remove(Field);
        // With ieNeverFree the object stays in Doc->Fields and held_ stays empty, which is why
        // InsertMarkers tests held_ before giving it back.
        if (!(Extra & ieNeverFree)) held_ = Doc->Fields.Extract(Field);
    }
    SetShapeHidden(true);
    Present = 0;
}

void TInsDelFieldOperation::InsertMarkers() {
    const Cardinal handle = Field->Handle();
    if (Which & ifStartMarker) {
        Touch(StartPar);
        qrv::InsertMarkerTag(*Doc->Par(StartPar), tcOpenObject, handle, StartOffset, StartTagIndex);
    }
    if (Which & ifEndMarker) {
        Touch(EndPar);
        qrv::InsertMarkerTag(*Doc->Par(EndPar), tcCloseObject, handle, EndOffset, EndTagIndex);
    }
    if (Which == ifWholeObject) {
        if (held_) Doc->Fields.Add(std::move(held_));
        Doc->ObjectList.Add(Field);
    }
    SetShapeHidden(false);
    Present = 1;
}

void TInsDelFieldOperation::Touch(Integer par) {
    TPar* p = Doc->Par(par);
    p->SpellGeneration = 0;
    Doc->MarkParChanged(par);
}

void TInsDelFieldOperation::SetShapeHidden(bool hidden) {
    if (!(Extra & ieHidesShape)) return;
    TShape* shape = Doc->Objects.FindAs<TShape>(Field->AnchoredShape);
    if (!shape) return;
    if (hidden)
        shape->Flags |= shDeleted;
    else
        shape->Flags &= static_cast<Byte>(~shDeleted);
}
