#pragma once
// The other pane of a split document window: a picture of the document as
// that pane last showed it. A click, a wheel turn or a drag coming in makes
// it the live pane; a drag then goes on into the window's own drop target,
// so that what is dropped there goes in where it was let go.

#include "platform/gui/DragDrop.h"
#include "platform/gui/WinControl.h"

class TDocForm;

class TSVInactivePane : public TWinControl {
public:
    explicit TSVInactivePane(TDocForm* form);
    ~TSVInactivePane() override;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    // The pane's drop target: a drag entering switches the panes and is
    // handed to the document window's target at the same place on the
    // screen, which takes it from there.
    class TDropTarget : public ::TDropTarget {
    public:
        explicit TDropTarget(TSVInactivePane& pane) : pane_(pane) {}
        Cardinal DragEnter(const TDragData& data) override;
        Cardinal DragOver(const TDragData& data) override;
        void DragLeave() override;
        Cardinal Drop(const TDragData& data) override;

    private:
        // The drag's point in the document window's coordinates.
        TDragData InForm(const TDragData& data, POINT screen) const;
        TSVInactivePane& pane_;  // observed: the pane owns this target
        // The drag's screen point lies this far from the point the pane saw
        // (the pane moved away when it switched).
        POINT shift_{0, 0};
        bool entered_ = false;
    };

    TDocForm* form_;  // the window it lives in (observed)
    TDropTarget dropTarget_{*this};
};
