#pragma once
// The drop targets of the program's windows for drags from other programs
// (and from another document window of this one).
//
// TDocDropTarget belongs to one document window: text, rich text and
// pictures go in at the drop point as a paste would put them there, files
// have their contents inserted there, a clip dragged from the Clip Library
// page goes in there as the recent clip; the drop mark follows the mouse.
// A drag the window started itself is left to the window's own mouse
// handling until it leaves the window and becomes the desktop's; brought
// back, it drops here as the window's own drag would (the text moves or
// copies within the document). With the "Drag & Drop" option off every
// drag is refused.
//
// TFileDropTarget belongs to the main window: files dropped there open as
// documents, anything else is refused.
//
// TDocBarDropTarget belongs to a document bar (each bar of the pair the
// toolbar band holds has one): a drag that rests over a document's button
// for a second activates that document, so that it can go on into its
// window; nothing drops on the bar itself, and a drop there that carries
// no files says so once the program is idle.

#include <vector>

#include "platform/gui/DragDrop.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TDocBar;
class TDocForm;
class TWinControl;

class TDocDropTarget : public TDropTarget {
public:
    explicit TDocDropTarget(TDocForm& form) : form_(form) {}
    Cardinal DragEnter(const TDragData& data) override;
    Cardinal DragOver(const TDragData& data) override;
    void DragLeave() override;
    Cardinal Drop(const TDragData& data) override;

    // The drag carries a clip of the Clip Library page (it goes in as a
    // clip, whatever the keys).
    bool ClipItem() const { return clipItem_; }
    // The effect the drag got at its last move.
    Cardinal LastEffect() const { return lastEffect_; }

private:
    // The effect for the keys: copy with Ctrl alone or when the source does
    // not allow moving, else move; none when the drag is refused.
    Cardinal Effect(const TDragData& data) const;
    // The drop caret to the point, the drag's message in the status bar
    // and the auto-scroll armed for a point near the text area's edges.
    void TrackTo(const TDragData& data);
    // Puts what the drag carries in at the caret of the document, the
    // sounds of the paste or insertions silent; the effect the drop had
    // (the one given for a paste).
    Cardinal DropHere(const TDragData& data, TDoc& doc, Cardinal effect);

    TDocForm& form_;  // observed: the window owns this target
    bool accepted_ = false;
    bool clipItem_ = false;
    // The drag is this window's own, handed to the desktop.
    bool ownDrag_ = false;
    Cardinal lastEffect_ = DROPEFFECT_NONE;
    // The point of the last move; a still cursor keeps the scroll delay
    // running instead of starting it again.
    POINT lastPoint_{-1, -1};
};

class TFileDropTarget : public TDropTarget {
public:
    // Registers itself on the window and on the extra windows (the client
    // area); revokes them when it dies.
    TFileDropTarget(TWinControl& window, std::vector<TWinControl*> extra);
    ~TFileDropTarget() override;
    TFileDropTarget(const TFileDropTarget&) = delete;
    TFileDropTarget& operator=(const TFileDropTarget&) = delete;

    Cardinal DragEnter(const TDragData& data) override;
    Cardinal DragOver(const TDragData& data) override { return DragEnter(data); }
    void DragLeave() override {}
    Cardinal Drop(const TDragData& data) override;

private:
    std::vector<TWinControl*> windows_;  // observed
};

class TDocBarDropTarget : public TDropTarget {
public:
    // The bar registers it on its window whenever it makes one (a bar
    // moved into the toolbar band gets a new window).
    explicit TDocBarDropTarget(TDocBar& bar) : bar_(bar) {}

    Cardinal DragEnter(const TDragData& data) override;
    Cardinal DragOver(const TDragData& data) override;
    void DragLeave() override;
    Cardinal Drop(const TDragData& data) override;

    // A drag that rests this long over the button of a document other than
    // the active one activates that document (the main window's document
    // bar timer).
    static constexpr UINT ActivationDelayMs = 1000;
    // The timer's work: the document whose button the drag is over
    // (TDocBar::DropHoverDocument of the bar) is activated, without its
    // sound.
    static void ActivateHoverDocument(TDocBar& bar);

private:
    // Move unless Ctrl alone is held or the source does not allow it, else
    // copy; none with the "Drag & Drop" option off.
    Cardinal Effect(const TDragData& data) const;
    // Stops the timer and forgets the document.
    void EndHover();

    TDocBar& bar_;  // observed: the bar owns its target
};
