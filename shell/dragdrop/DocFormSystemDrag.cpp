// The document window's part in drags between programs: its drop target
// is registered once the window exists, and a text drag that leaves the
// window goes on as the desktop's drag.

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/User.h"
#include "shell/DocForm.h"

void TDocForm::CreateWnd() {
    TWinControl::CreateWnd();
    RegisterDropTarget(Handle(), &DropTarget);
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
