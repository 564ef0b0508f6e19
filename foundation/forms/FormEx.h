#pragma once
// The base of the program's forms: a help topic, a close box that runs the
// dialog's Cancel handling, Enter and Esc for the default and cancel
// buttons, and the rescaling of a form laid out in design pixels (for a
// form text height of 13) to the screen's text height.

#include <memory>
#include <vector>

#include "platform/gui/Form.h"

class TDlgButtons;

class TFormEx : public TForm {
public:
    TFormEx();

    Integer HelpTopic() const { return helpTopic_; }
    // A topic other than 0 gives the form the title-bar help button, which
    // then stays.
    void SetHelpTopic(Integer topic);
    bool HasHelpButton() const { return helpButton_; }
    // The help page the form shows for F1: its topic plus the index of the
    // active page of its first page control (a dialog's pages have topics
    // of their own that follow the form's); 0 without a topic.
    Integer HelpContext() const;

    // While the form is being cancelled (modal result 2, as by the close
    // box), the last button bar with a Cancel button clicks it unless that
    // click is already running; a dialog that sets the modal result back
    // to 0 there stays open.
    bool CloseQuery() override;

    // Rescales a form whose controls and client size (when positive) were
    // given in design pixels: takes the form text height from the first
    // form (the pixel height of "A" in the dialog font), then scales every
    // control and the client size by that height / 13 when it is not 13.
    void ReadState(int clientWidth, int clientHeight);

    // Showing the form puts its dialog buttons last in the tab order.
    void SetVisible(bool visible) override;
    void WndProc(TMessage& message) override;

protected:
    // Feeds the new window's handle to the encryption manager's entropy.
    void CreateWnd() override;

private:
    friend class TDlgButtons;
    std::vector<TDlgButtons*> bars_;  // in creation order
    Integer helpTopic_ = 0;
    bool helpButton_ = false;
};

// Creates the form with no owner, shows it modally and frees it; true when
// it was closed with OK (modal result 1).
template <class Form>
bool ShowModalDialog() {
    auto form = std::make_unique<Form>();
    return form->ShowModal() == 1;
}

// Puts a control of a form built in code on its parent at a place given in
// design pixels, scaled as ScaleDesign scales them.
void PlaceDesigned(TControl& control, TWinControl& parent, int x, int y, int width, int height);

// Moves a form to the horizontal centre of the main window with its bottom
// on the main window's (without a main window: centred on the screen).
void PlaceFormAtMainBottom(TForm& form);
