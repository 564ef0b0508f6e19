// The document window's part in drags between programs: its drop target
// is registered once the window exists, and a text drag that leaves the
// window goes on as the desktop's drag.

#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "foundation/graphics/ScreenScaling.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/DragDrop.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

void TDocForm::CreateWnd() {
    TWinControl::CreateWnd();
    RegisterDropTarget(Handle(), &DropTarget);
}

void TDocForm::ShowDragStatus() {
    const bool ole = (State & dsOleDrag) != 0;
    if ((State & dsDragStatusShown) == 0 && !ole) PlayEventSound(seStartDrag);
    State |= dsDragStatusShown;
    const bool insert = ole && DropTarget.ClipItem();
    const bool copy = ole ? !insert && DropTarget.LastEffect() == DROPEFFECT_COPY : (State & dsDragCopy) != 0;
    const int prompt = insert ? dpInsert : copy ? dpCopy : dpMove;
    if (TMainForm* main = GetMainForm()) main->ShowStatusMessage(DragPrompts[prompt]);
}

void TDocForm::EndDragStatus() {
    if ((State & dsDragStatusShown) == 0) return;
    State &= ~dsDragStatusShown;
    if (TMainForm* main = GetMainForm()) main->SetStatusMessage(0, AnsiString());
}

namespace {

// A move into another document window of the program: the delete here and
// the insertion there are one "Drag & Drop" step, undone or redone from
// either document (while each is its document's newest step); the text's
// document comes forward after that.
void LinkMoveToDrop(TDoc& source, const TDocForm::TDropPartner& partner) {
    TDoc* target = partner.Doc;
    if (target == nullptr || target == &source || GetDocDispatcher().Docs.IndexOf(target) < 0) return;
    if (target->UndoIndex < 0 || target->UndoHistory[target->UndoIndex] != partner.Operation) return;
    TOperation* removal = source.UndoHistory[source.UndoIndex];
    TOperation* insertion = partner.Operation;
    for (TOperation* op : {removal, insertion}) {
        op->Kind = okDragDrop;
        op->DocAfterUndo = &source;
        op->DocAfterRedo = target;
    }
    removal->LinkedOperation = insertion;
    insertion->LinkedOperation = removal;
}

}  // namespace

bool TDocForm::DropOwnText(const TDocPosition& drop, bool copy) {
    TDoc& doc = *Doc;
    if (!doc.HasSelection()) return false;
    if (DropsIntoSelection(drop, copy)) {
        doc.Deselect(0);
        SetCaretTo(drop);
        return false;
    }
    return DropText(drop, copy);
}

bool TDocForm::HandOverDrag(POINT client) {
    if ((State & dsOleDrag) != 0 || Doc == nullptr) return false;
    const RECT area = ClientRect();
    const Integer margin = ScaleDesign(2);
    if (client.x >= area.left - margin && client.x < area.right + margin && client.y >= area.top - margin &&
        client.y < area.bottom + margin)
        return false;
    TDoc& doc = *Doc;
    const TClipboardEntries entries = GetClipboardManager().SelectionEntries(doc);
    if (entries.empty()) return false;
    // The window's own drag ends (feedback, auto-scroll, capture); the
    // selection stays for the desktop's drag.
    EndMouseOperation();
    State |= dsDragSource;
    DroppedInto = TDropPartner();
    const Cardinal effect = DoDragDrop(Handle(), entries, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    State &= ~dsDragSource;
    const TDropPartner partner = DroppedInto;
    DroppedInto = TDropPartner();
    if (effect == DROPEFFECT_MOVE && doc.HasSelection()) {
        // Moved into another program or window: the text leaves here.
        const TCommandTargetScope target(&doc);
        const Cardinal before = doc.GetLastOperationId();
        doc.NextOperationKind = okDragDrop;
        CommandRunner().Execute(cmClear);
        doc.NextOperationKind = 255;
        if (doc.GetLastOperationId() != before) LinkMoveToDrop(doc, partner);
        // The delete may have scrolled this window: the other one of a
        // synchronised side-by-side pair with the target follows the
        // target again.
        if (partner.Doc != nullptr && GetDocDispatcher().Docs.IndexOf(partner.Doc) >= 0)
            partner.Doc->ScrollSideBySidePartner();
    }
    return true;
}
