#include "shell/dragdrop/DocDropTarget.h"

#include "dialogs/CommandRunner.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/User.h"
#include "foundation/forms/MessageDlg.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/docwindow/DocHitInfo.h"
#include "shell/mainwindow/Main.h"

namespace {

// The "Drag & Drop" bit of the editing options.
constexpr Integer DropEditDragAndDrop = 0x1;
constexpr Integer cmInsertClip = 5200;

// A drop waits while a modal window runs: the window's top-level window
// is disabled then (the toolkit still delivers drops to it).
bool TakesDrops(HWND wnd) {
    HWND top = wnd;
    while (top != 0 && GetParent(top) != 0) top = GetParent(top);
    return top != 0 && IsWindowEnabled(top);
}

const AnsiString* DragEntry(const TDragData& data, const char* type) {
    for (const TClipboardEntry& e : data.Entries)
        if (e.Type == type) return &e.Data;
    return nullptr;
}

// The document becomes the active one, its window in front of the others,
// without the activation's sound.
void ActivateQuietly(TDoc& doc) {
    const TSoundsMuted quiet;
    GetDocDispatcher().Activate(&doc);
}

// The program's document window that started a drag (nullptr for a drag
// from another program).
TDocForm* SourceForm(HWND source) {
    if (source == 0) return nullptr;
    for (TDoc* doc : GetDocDispatcher().Docs)
        if (doc->Window != nullptr && doc->Window->HandleAllocated() && doc->Window->Handle() == source)
            return doc->Window;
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
    if (!form_.HandleAllocated() || !TakesDrops(form_.Handle())) return DROPEFFECT_NONE;
    // The window's own drag comes here only once it has become the
    // desktop's: brought back, it drops as the window's own drag would.
    ownDrag_ = data.SourceWindow == form_.Handle();
    if (ownDrag_ && (form_.State & dsDragSource) == 0) return DROPEFFECT_NONE;
    if ((data.Allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) == 0) return DROPEFFECT_NONE;
    if (ownDrag_) {
        clipItem_ = false;
        accepted_ = true;
    } else {
        TClipboardManager& clipboard = GetClipboardManager();
        const TDragSourceScope source(clipboard, data.Entries);
        clipItem_ = DragEntry(data, ClipLibraryDragType().c_str()) != nullptr;
        accepted_ = clipboard.CanPaste() || clipItem_;
    }
    if (!accepted_) return DROPEFFECT_NONE;
    // The window the drag enters comes to the front, so that the person
    // sees where the drop would go.
    if (form_.Doc != nullptr && GetDocDispatcher().ActiveDoc != form_.Doc) ActivateQuietly(*form_.Doc);
    form_.State |= dsSelDrag | dsOleDrag;
    form_.State &= ~dsDragStatusShown;
    // The auto-scroll's moves go through the window's mouse handling, which
    // follows a drag once the cursor has left its starting point.
    form_.MouseDownScreenPos = POINT{-0x10000, -0x10000};
    lastPoint_ = POINT{-1, -1};
    lastEffect_ = Effect(data);
    TrackTo(data);
    return lastEffect_;
}

Cardinal TDocDropTarget::DragOver(const TDragData& data) {
    lastEffect_ = Effect(data);
    if (accepted_) TrackTo(data);
    return lastEffect_;
}

void TDocDropTarget::DragLeave() {
    accepted_ = false;
    clipItem_ = false;
    ownDrag_ = false;
    form_.StopAutoScroll();
    form_.HideDragFeedback();
    form_.EndDragStatus();
    form_.State &= ~(dsSelDrag | dsOleDrag);
}

void TDocDropTarget::TrackTo(const TDragData& data) {
    const POINT point = data.Point;
    TDocHitInfo hit;
    form_.HitTest(point.x, point.y, hit, 0);
    const TDocPosition drop = ownDrag_ ? form_.TextDropPosition(hit)
                              : hit.HasTextPos() && form_.IsActiveStoryPar(hit.Pos.Par) ? hit.Pos
                                                                                       : form_.Doc->Caret;
    form_.ShowDragStatus();
    if ((form_.State & dsDropCaret) == 0 || CompareDocPositions(drop, form_.DropPos) != 0) form_.ShowDropCaret(drop);
    const Cardinal start = form_.AutoScrollStart;
    const bool still = point.x == lastPoint_.x && point.y == lastPoint_.y;
    form_.StartAutoScroll(WM_MOUSEMOVE, data.Keys, point);
    if (still) form_.AutoScrollStart = start;
    lastPoint_ = point;
}

Cardinal TDocDropTarget::Drop(const TDragData& data) {
    if (!accepted_ || !form_.IsReady() || !TakesDrops(form_.Handle())) {
        DragLeave();
        return DROPEFFECT_NONE;
    }
    lastEffect_ = Effect(data);
    TrackTo(data);
    const Cardinal effect = lastEffect_;
    const TDocPosition drop = form_.DropPos;
    const bool own = ownDrag_;
    DragLeave();
    if (own) {
        // The text moves here by itself: the drag's source deletes nothing.
        if (form_.DropOwnText(drop, effect == DROPEFFECT_COPY)) PlayEventSound(seDragDrop);
        return DROPEFFECT_COPY;
    }
    TDoc& doc = *form_.Doc;
    if (GetDocDispatcher().ActiveDoc != &doc) ActivateQuietly(doc);
    // The program comes to the front for the dropped text, so that what is
    // typed next goes into the document.
    if (TMainForm* main = GetMainForm(); main != nullptr && main->HandleAllocated())
        SetForegroundWindow(main->Handle());
    doc.Deselect(0);
    form_.SetCaretTo(drop);
    const Cardinal done = DropHere(data, doc, effect);
    PlayEventSound(seDragDrop);
    return done;
}

Cardinal TDocDropTarget::DropHere(const TDragData& data, TDoc& doc, Cardinal effect) {
    // What goes in is heard once, as the drop's own sound: the paste's and
    // the insertions' sounds stay silent.
    const TSoundsMuted quiet;
    const TCommandTargetScope target(&doc);
    // Dropped files go in with their contents, with Ctrl alone as links to
    // them.
    const AnsiString* list = DragEntry(data, MimeUriList);
    if (list != nullptr && !ParseUriList(*list).empty()) {
        const bool links = (data.Keys & (MK_CONTROL | MK_SHIFT)) == MK_CONTROL;
        GetDocDispatcher().OpenDroppedFiles(data, links ? TDocDispatcher::dmLinks : TDocDispatcher::dmContents);
        return DROPEFFECT_COPY;
    }
    TClipboardManager& clipboard = GetClipboardManager();
    {
        const TDragSourceScope source(clipboard, data.Entries);
        // A clip dragged from the Clip Library page goes in as the recent clip.
        if (!clipboard.CanPaste()) {
            CommandRunner().Execute(cmInsertClip);
            return DROPEFFECT_COPY;
        }
        const Cardinal before = doc.GetLastOperationId();
        CommandRunner().Execute(cmPaste);
        // Text dragged from another document window of the program: that
        // window links its delete of a move to this insertion.
        if (doc.GetLastOperationId() != before && doc.UndoIndex >= 0)
            if (TDocForm* source = SourceForm(data.SourceWindow))
                source->DroppedInto = {&doc, doc.UndoHistory[doc.UndoIndex]};
    }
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

Cardinal TFileDropTarget::DragEnter(const TDragData& data) {
    if (windows_.empty() || windows_[0] == nullptr || !windows_[0]->HandleAllocated() ||
        !TakesDrops(windows_[0]->Handle()))
        return DROPEFFECT_NONE;
    if ((data.Allowed & DROPEFFECT_COPY) == 0 || TDocDispatcher::GetDroppedFileNames(data, TDocDispatcher::dmOpen).empty())
        return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
}

Cardinal TFileDropTarget::Drop(const TDragData& data) {
    if (DragEnter(data) == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    GetDocDispatcher().OpenDroppedFiles(data, TDocDispatcher::dmOpen);
    return DROPEFFECT_COPY;
}

Cardinal TDocBarDropTarget::Effect(const TDragData& data) const {
    if ((Options.Edit.Flags & DropEditDragAndDrop) == 0) return DROPEFFECT_NONE;
    if ((data.Allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) == 0) return DROPEFFECT_NONE;
    const bool ctrlOnly = (data.Keys & (MK_CONTROL | MK_SHIFT)) == MK_CONTROL;
    return !ctrlOnly && (data.Allowed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

void TDocBarDropTarget::EndHover() {
    if (TMainForm* main = GetMainForm()) main->StopDocBarHoverTimer();
    bar_.PairHead().DropHoverDocument = nullptr;
}

Cardinal TDocBarDropTarget::DragEnter(const TDragData& data) { return Effect(data); }

Cardinal TDocBarDropTarget::DragOver(const TDragData& data) {
    if ((Options.Edit.Flags & DropEditDragAndDrop) == 0) return DROPEFFECT_NONE;
    // The button may be on this bar or on the other one of an embedded pair.
    TDoc* doc = bar_.DocumentAt(data.Point);
    TDoc*& hover = bar_.PairHead().DropHoverDocument;
    if (doc != hover) {
        TMainForm* main = GetMainForm();
        if (main != nullptr) main->StopDocBarHoverTimer();
        hover = doc;
        if (doc != nullptr && doc != GetDocDispatcher().ActiveDoc && main != nullptr)
            main->StartDocBarHoverTimer(ActivationDelayMs);
    }
    return doc != nullptr ? Effect(data) : DROPEFFECT_NONE;
}

void TDocBarDropTarget::DragLeave() { EndHover(); }

void TDocBarDropTarget::ActivateHoverDocument(TDocBar& bar) {
    TDoc* doc = bar.PairHead().DropHoverDocument;
    if (doc == nullptr) return;
    // A document closed meanwhile is left alone; the Rizuda Zida, which
    // has a button while its window shows, is no open document but comes
    // forward as well.
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (dispatcher.Docs.IndexOf(doc) < 0 && !GetClipboardManager().IsClippyBankDoc(doc)) return;
    ActivateQuietly(*doc);
}

Cardinal TDocBarDropTarget::Drop(const TDragData& data) {
    EndHover();
    if (TDocDispatcher::GetDroppedFileNames(data, TDocDispatcher::dmOpen).empty())
        QueueMessageDlg("Sorry, but you cannot drop an item onto a document button.\r\rBut if you drag the item over a "
                        "document button without releasing the mouse button for about a second, the corresponding "
                        "document window will be activated and you can then drag the item into the document window.",
                        mtInformation, mbOK, 255);
    return DROPEFFECT_NONE;
}
