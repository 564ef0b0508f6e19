#pragma once
// The application object: the hidden application window that owns every
// form (and carries the program's taskbar button), the steps of the
// message loop with the idle step, hints, the table of mouse cursors, the
// list of forms, the reporting of exceptions that reach the loop, and a
// system message box. One instance exists for the run; other code reaches
// it through `App`.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/ApplicationLink.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/User.h"
#include "platform/rtl/Exceptions.h"

class TControl;
class TForm;

// The hint request handed to a control with CM_HINTSHOW (lParam points at
// it). The control answers 0 to allow the hint, possibly changing the
// record, and non-zero to refuse it.
struct THintInfo {
    TControl* HintControl = nullptr;
    bool PlaceAbove = false;      // above the control
    bool PlaceBeside = false;     // right of the control
    bool BesideAtCursor = false;  // beside, at the cursor's height instead of the control's top
    bool SelfPlaced = false;      // the hint window's rectangle is taken as it is
    THintWindowClass HintWindowClass = nullptr;  // empty: the default class
    POINT HintPos;                // screen position of the top left corner
    int HintMaxWidth = 0;         // wrapping width in pixels
    POINT CursorPos;              // in the control's client coordinates
    int ReshowTimeout = 0;        // ask again after this many ms; 0 never
    int HideTimeout = 0;          // ms
    WideString HintStr;
    const void* HintData = nullptr;  // identity of the hinted item
};

// The most recent character message in its UTF-16 form, taken before the
// 8-bit form reached the window: the character behind a "?" that the ANSI
// code page could not hold.
extern MSG LastWideCharMessage;
// Whether that copy is of the character message of the window with that
// key data now being handled: a character another loop pumped (a modal
// loop of the window layer, a test's) left the copy of an earlier one.
bool IsLastWideCharOf(HWND wnd, LPARAM keyData);

class TApp : public TApplicationLink {
public:
    // A window hook: a method (code and object). Hooks see the application
    // window's messages first; one that returns true ends the handling.
    struct TWindowHook {
        void* Object = nullptr;
        bool (*Code)(void* object, TMessage& message) = nullptr;
    };

    TApp();
    ~TApp() override;
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // Handles one queued message; false when the queue was empty.
    bool ProcessMessage();
    // Handles messages until the queue is empty.
    void ProcessMessages();
    // One step of the main loop: a message, or else the idle step and a
    // wait for the next message.
    void HandleMessage() override;
    // The application window's procedure.
    void WndProc(TMessage& message);
    void HookMainWindow(const TWindowHook& hook);
    void UnhookMainWindow(const TWindowHook& hook);

    // Reports the exception being handled (call it inside a catch block).
    void HandleException(const void* sender) override;
    // A system message box owned by the application window; the other
    // windows are disabled meanwhile.
    int MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags);

    void Minimize();
    void Restore();
    void BringToFront();
    void NormalizeTopMosts(bool includeAll);
    void RestoreTopMosts();
    // Shows the application window while any form is visible.
    void UpdateVisible();
    // Cursor 0..63 of the program's cursor table, loaded on first use.
    HCURSOR GetCursorHandle(int index);
    // Shows that cursor over the control under the mouse (the arrow for a
    // number without a cursor).
    void SetControlCursor(int index);
    void RemoveControlRefs(TControl* control);

    void HintMouseMessage(TControl* control, const TMessage& message) override;
    void StartHintTimer(int delay, Byte mode);
    void StopHintTimer();
    void HintTimerExpired();
    void ActivateHint(POINT screenPoint);
    void HideHint();
    void CancelHint();
    bool IsHintMsg(const MSG& msg);
    bool IsKeyMsg(const MSG& msg);

    void SetTitle(const AnsiString& title);
    void SetIcon(HICON icon);
    // The control (windowed or not) under a screen point.
    TControl* FindControl(POINT screenPoint) const;

    TControl* MouseControl = nullptr;
    bool HintActive = false;
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 15000;
    std::unique_ptr<THintWindow> HintWindow;
    Byte HintTimerMode = 0;  // 0 the timer shows a hint, 1 it hides it
    std::vector<HWND> TopMostList;
    int TopMostLevel = 0;
    std::vector<std::unique_ptr<TWindowHook>> WindowHooks;
    std::vector<HWND> DisabledWindows;
    std::function<void(const void* sender, const Exception& e)> OnException;
    std::function<void(MSG& msg, bool& handled)> OnMessage;
    std::function<void()> OnIdle;
    std::array<HCURSOR, 64> Cursors{};
    HWND Handle = 0;
    TForm* MainForm = nullptr;
    HICON Icon = 0;
    AnsiString Title;
    std::vector<TForm*> Forms;
    TControl* ActiveControl = nullptr;
    TForm* ActiveForm = nullptr;
    TForm* FocusedForm = nullptr;
    bool Terminated = false;
    // Set with Terminated when the desktop session ends: the program ends
    // without asking, and a message box wanted meanwhile is not shown.
    bool SessionEnded = false;
    bool Active = true;
    TControl* HintControl = nullptr;
    // The shared screen metrics that hints are placed within: the primary
    // screen at first; the main window keeps them at the monitor it is on.
    int ScreenLeft = 0;
    int ScreenWidth = 0;

private:
    HWND ApplicationHandle() override { return Handle; }
    void ControlDestroying(TControl* control) override { RemoveControlRefs(control); }
    void FormCreated(TForm* form) override;
    void FormDestroying(TForm* form) override;
    void FormFocused(TForm* form) override;
    void FormVisibilityChanged() override { UpdateVisible(); }
    bool IsMainForm(const TForm* form) override { return form != nullptr && form == MainForm; }
    HWND MainWindowHandle() override;
    void MainFormClosed() override;
    bool Terminating() const override { return Terminated; }
    bool SessionEnds() const override { return SessionEnded; }
    void DispatchAppMessage(TMessage& message);
    TControl* CaptureControl() const;

    WNDPROC defaultProc_;
    UINT_PTR hintTimer_ = 0;
};

// The application object; set while one exists.
extern TApp* App;
