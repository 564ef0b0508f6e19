// The document window's part in drags between programs: its drop target
// is registered once the window exists, and a text drag that leaves the
// window goes on as the desktop's drag.

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/DragDrop.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "platform/gui/User.h"
#include "shell/DocForm.h"
#include "shell/Main.h"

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
    static const char* const messages[] = {"Move to where?   Hold the Ctrl key down to copy.", "Copy to where?",
                                           "Insert to where?"};
    if (TMainForm* main = GetMainForm()) main->ShowStatusMessage(messages[(copy ? 1 : 0) + (insert ? 2 : 0)]);
}

void TDocForm::EndDragStatus() {
    if ((State & dsDragStatusShown) == 0) return;
    State &= ~dsDragStatusShown;
    if (TMainForm* main = GetMainForm()) main->SetStatusMessage(0, AnsiString());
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
    const Cardinal effect = DoDragDrop(Handle(), entries, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    State &= ~dsDragSource;
    if (effect == DROPEFFECT_MOVE && doc.HasSelection()) {
        // Moved into another program or window: the text leaves here.
        const TCommandTargetScope target(&doc);
        GetCommandManager().Execute(cmClear);
    }
    return true;
}
