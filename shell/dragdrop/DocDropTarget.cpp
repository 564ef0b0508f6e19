#include "shell/dragdrop/DocDropTarget.h"

#include "commands/CommandManager.h"
#include "document/model/DocPaste.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "shell/DocDisp.h"
#include "shell/DocForm.h"
#include "shell/DocHitInfo.h"

namespace {

// The "Drag & Drop" bit of the editing options.
constexpr Integer DropEditDragAndDrop = 0x1;

const AnsiString* DragEntry(const TDragData& data, const char* type) {
    for (const TClipboardEntry& e : data.Entries)
        if (e.Type == type) return &e.Data;
    return nullptr;
}

}  // namespace

Cardinal TDocDropTarget::Effect(const TDragData& data) const {
    if (!accepted_) return DROPEFFECT_NONE;
    const bool ctrlOnly = (data.Keys & (MK_CONTROL | MK_SHIFT)) == MK_CONTROL;
    return !ctrlOnly && (data.Allowed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

Cardinal TDocDropTarget::DragEnter(const TDragData& data) {
    accepted_ = false;
    if ((Options.Edit.Flags & DropEditDragAndDrop) == 0 || !form_.IsReady()) return DROPEFFECT_NONE;
    if (form_.HandleAllocated() && data.SourceWindow == form_.Handle()) return DROPEFFECT_NONE;
    if ((data.Allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) == 0) return DROPEFFECT_NONE;
    {
        TClipboardManager& clipboard = GetClipboardManager();
        const TDragSourceScope source(clipboard, data.Entries);
        accepted_ = clipboard.CanPaste();
    }
    if (!accepted_) return DROPEFFECT_NONE;
    form_.State |= dsSelDrag | dsOleDrag;
    form_.State &= ~dsDragStatusShown;
    TrackTo(data.Point);
    return Effect(data);
}

Cardinal TDocDropTarget::DragOver(const TDragData& data) {
    if (accepted_) TrackTo(data.Point);
    return Effect(data);
}

void TDocDropTarget::DragLeave() {
    accepted_ = false;
    form_.HideDragFeedback();
    form_.State &= ~(dsSelDrag | dsOleDrag);
}

void TDocDropTarget::TrackTo(POINT point) {
    TDocHitInfo hit;
    form_.HitTest(point.x, point.y, hit, 0);
    const TDocPosition drop = hit.HasTextPos() && form_.IsActiveStoryPar(hit.Pos.Par) ? hit.Pos : form_.Doc->Caret;
    if ((form_.State & dsDropCaret) == 0 || CompareDocPositions(drop, form_.DropPos) != 0) form_.ShowDropCaret(drop);
}

Cardinal TDocDropTarget::Drop(const TDragData& data) {
    if (!accepted_ || !form_.IsReady()) {
        DragLeave();
        return DROPEFFECT_NONE;
    }
    TrackTo(data.Point);
    const Cardinal effect = Effect(data);
    const TDocPosition drop = form_.DropPos;
    DragLeave();
    TDoc& doc = *form_.Doc;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (dispatcher.ActiveDoc != &doc) dispatcher.Activate(&doc);
    doc.Deselect(0);
    form_.SetCaretTo(drop);
    const TCommandTargetScope target(&doc);
    TClipboardManager& clipboard = GetClipboardManager();
    const TDragSourceScope source(clipboard, data.Entries);
    GetCommandManager().Execute(cmPaste);
    return effect;
}

TFileDropTarget::TFileDropTarget(TWinControl& window, std::vector<TWinControl*> extra) : windows_(std::move(extra)) {
    windows_.insert(windows_.begin(), &window);
    for (TWinControl* w : windows_)
        if (w != nullptr) RegisterDropTarget(w->Handle(), this);
}

TFileDropTarget::~TFileDropTarget() {
    for (TWinControl* w : windows_)
        if (w != nullptr && w->HandleAllocated()) RevokeDropTarget(w->Handle());
}

std::vector<AnsiString> TFileDropTarget::DroppedFiles(const TDragData& data) {
    const AnsiString* list = DragEntry(data, MimeUriList);
    return list == nullptr ? std::vector<AnsiString>() : ParseUriList(*list);
}

Cardinal TFileDropTarget::DragEnter(const TDragData& data) {
    if ((data.Allowed & DROPEFFECT_COPY) == 0 || DroppedFiles(data).empty()) return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
}

Cardinal TFileDropTarget::Drop(const TDragData& data) {
    const std::vector<AnsiString> files = DroppedFiles(data);
    if ((data.Allowed & DROPEFFECT_COPY) == 0 || files.empty()) return DROPEFFECT_NONE;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (const AnsiString& file : files) {
        if (!dispatcher.CanOpenMoreDocuments()) break;
        dispatcher.OpenFile(file);
    }
    return DROPEFFECT_COPY;
}
