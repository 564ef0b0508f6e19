#pragma once
// The other pane of a split document window: a picture of the document as
// that pane last showed it. A click on it makes it the live pane.

#include "platform/gui/WinControl.h"

class TDocForm;

class TSVInactivePane : public TWinControl {
public:
    explicit TSVInactivePane(TDocForm* form);
    ~TSVInactivePane() override;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TDocForm* form_;  // the window it lives in (observed)
};
