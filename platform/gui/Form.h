#pragma once
// A top-level window of the program. Forms belong to the application
// window (so the program has one taskbar button), register with the
// application object while they exist, and close through Close: the
// close query, then the OnClose handler's choice; closing the main form
// ends the message loop. ShowModal keeps the rest of the program disabled
// until ModalResult is set (closing the form sets IDCANCEL); under test it
// takes its result from the modal answer queue instead of waiting.

#include <functional>

#include "platform/gui/WinControl.h"

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caMinimize };

class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    void Show();
    void Hide();
    void Close();
    int ShowModal();
    int ModalResult = 0;
    // Tab, arrows, access keys, Ctrl+Tab, Enter and Esc work as in a
    // dialog (DialogKeys.h); showing the form then focuses its first tab
    // stop.
    bool DialogNavigation = false;
    // The keyboard cues of a dialog (KeyboardCues.h): the access keys of
    // the captions are underlined from the first Alt press on, the focus
    // rectangles drawn from the first key that moves the focus (or Alt)
    // on; showing either repaints the form's controls.
    bool AccessKeysShown() const { return accessKeysShown_; }
    bool FocusCuesShown() const { return focusCuesShown_; }
    void ShowAccessKeys();
    void ShowFocusCues();
    // False keeps the form open.
    virtual bool CloseQuery();
    std::function<void(TForm& form, TCloseAction& action)> OnClose;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    void SetVisible(bool visible) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    AnsiString caption_;
    TWindowState state_ = TWindowState::wsNormal;
    bool modal_ = false;
    bool accessKeysShown_ = false;
    bool focusCuesShown_ = false;
};
