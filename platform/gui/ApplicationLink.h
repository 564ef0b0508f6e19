#pragma once
// What the control classes ask of the application object: it owns the
// application window that top-level forms belong to, keeps the list of
// forms, forgets controls that die, watches mouse moves for hints and
// reports exceptions that escape a window procedure. The application
// object installs itself with SetApplicationLink; without one the controls
// work on their own (forms without an owner, exceptions passed on).

#include "platform/gui/ControlMessages.h"

class TControl;
class TForm;

class TApplicationLink {
public:
    virtual ~TApplicationLink() = default;
    virtual HWND ApplicationHandle() = 0;
    virtual void ControlDestroying(TControl* control) = 0;
    virtual void FormCreated(TForm* form) = 0;
    virtual void FormDestroying(TForm* form) = 0;
    virtual void FormFocused(TForm* form) = 0;
    // A form was shown or hidden.
    virtual void FormVisibilityChanged() = 0;
    virtual bool IsMainForm(const TForm* form) = 0;
    // The main form's window once it has one, else 0.
    virtual HWND MainWindowHandle() = 0;
    // Closing the main form ends the program's message loop.
    virtual void MainFormClosed() = 0;
    virtual void HintMouseMessage(TControl* control, const TMessage& message) = 0;
    // Called inside a catch block with the control whose procedure failed.
    virtual void HandleException(const void* sender) = 0;
    // One step of the program's message loop (modal forms run on it) and
    // whether the loop has been told to end.
    virtual void HandleMessage() = 0;
    virtual bool Terminating() const = 0;
    // The desktop session ends (the program was told to stop): every modal
    // loop, the toolkit's dialogs' too, ends without waiting for an answer,
    // and none starts waiting for one.
    virtual bool SessionEnds() const = 0;
};

void SetApplicationLink(TApplicationLink* link);
TApplicationLink* ApplicationLink();
