/*
 * Runs the program's message loop around an application window. ProcessMessage takes a message off
 * the queue, offers it to OnMessage, the hint check and the key check, then dispatches it;
 * HandleMessage adds mouse tracking, the idle call and the wait when the queue is empty. Messages
 * to the application window pass through WndProc to the hooks and then to DispatchAppMessage.
 * Demoting topmost windows is counted in TopMostLevel, so NormalizeTopMosts and RestoreTopMosts
 * have to be called in pairs. Hints share one timer, and HintControl, HintActive and HintTimerMode
 * say what its next expiry means.
 */
#include "foundation/app/App.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/text/CodePage.h"

TApp* App = nullptr;
MSG LastWideCharMessage;

// Window, time and key data must all agree, because the copy outlives its message and may stem
// from an earlier keystroke. A zero window never matches.
bool IsLastWideCharOf(HWND wnd, LPARAM keyData) {
    const MSG& wide = LastWideCharMessage;
    return wnd != 0 && wide.message == WM_CHAR && wide.hwnd == wnd && wide.time == GetMessageTime() &&
           wide.lParam == keyData;
}

namespace {

// WS_VISIBLE is left out, so the window starts hidden until UpdateVisible shows it.
constexpr DWORD kAppWindowStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

// The cursor table: a system cursor identifier or the name of one of the
// program's cursor resources per index; index 0 is no cursor.
struct CursorEntry {
    // Non-zero selects the system cursor and leaves name unused; zero makes GetCursorHandle load
    // the resource called name.
    int systemId;
    const char* name;
};

// The position is the cursor number callers pass, so entries must keep their places: 1 is the
// arrow, 9 the I-beam. The size has to agree with the range check in GetCursorHandle and with the
// Cursors array.
const CursorEntry kCursorTable[64] = {
    {0, ""}, {IDC_ARROW, nullptr}, {IDC_SIZENESW, nullptr}, {IDC_SIZENS, nullptr}, {IDC_SIZENWSE, nullptr},
    {IDC_SIZEWE, nullptr}, {IDC_WAIT, nullptr}, {IDC_NO, nullptr}, {0, "DragText"}, {IDC_IBEAM, nullptr},
    {0, "ItCar"}, {0, "SelLine"}, {0, "DupText"}, {0, "FBrNormCar"}, {0, "FBrItCar"},
    {0, "FBrNormArr"}, {0, "FBrSelLine"}, {0, "Hand"}, {0, "Fist"}, {0, "MagnGlass"},
    {IDC_HAND, nullptr}, {0, "HltNormCar"}, {0, "HltItCar"}, {0, "HltNormArr"}, {0, "HltSelLine"},
    {0, "FntClrNormCar"}, {0, "FntClrItCar"}, {0, "FntClrNormArr"}, {0, "FntClrSelLine"}, {0, "FmtPick"},
    {0, "WhlScl00"}, {0, "WhlScl01"}, {0, "WhlScl02"}, {0, "WhlScl10"}, {0, "WhlScl11"},
    {0, "WhlScl12"}, {0, "WhlScl20"}, {0, "WhlScl21"}, {0, "WhlScl22"}, {0, "WhlScl11Stat"},
    {0, "DragRmv"}, {0, "ShiftHor"}, {0, "SelBul"}, {0, "Footnote"}, {0, "HideWhiteSpace"},
    {0, "ShowWhiteSpace"}, {0, "SelectTableCell"}, {0, "FBrSelCell"}, {0, "HltSelCell"}, {0, "FntClrSelCell"},
    {0, "SelectTableCol"}, {0, "FBrSelCol"}, {0, "HltSelCol"}, {0, "FntClrSelCol"}, {0, "HSplit"},
    {0, "VSplit"}, {0, "MoveTable"}, {0, "SpotlightCaret"}, {0, "SelectPic"}, {0, "MovePic"},
    {0, "MoveAnchor"}, {0, "AddWrapPoint"}, {0, "DelWrapPoint"}, {0, "MoveWrapPoint"},
};

// The callback receives no object pointer, so it goes through App, which may already be null when
// a late tick arrives.
void HintTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (App != nullptr) App->HintTimerExpired();
}

// The run-time library's report of an exception that is not one of the
// program's own.
void ShowForeignException(const char* what) {
    ::MessageBox(0, AnsiString("Exception: ") + what, "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

TApp::TApp() {
    App = this;
    SetApplicationLink(this);
    HintWindow = THintWindow::New();
    HintWindow->Color = GetSysColor(COLOR_INFOBK);
    ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (!GetClassInfo("TApp")) RegisterClass("TApp", 0, nullptr);
    Handle = CreateWindowEx(0, "TApp", "", kAppWindowStyle, 0, 0, 0, 0, 0);
    // The procedure is replaced after creation, so messages sent during CreateWindowEx do not
    // reach WndProc. The previous procedure is kept for default handling and for the destructor,
    // which must put it back because the lambda holds this.
    defaultProc_ = SetWindowProc(Handle, [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        TMessage m;
        m.Msg = msg;
        m.WParam = wParam;
        m.LParam = lParam;
        WndProc(m);
        return m.Result;
    });
}

TApp::~TApp() {
    Active = false;
    // Has to precede the release of HintWindow, since cancelling hides a hint that is still
    // showing.
    CancelHint();
    HintWindow.reset();
    Forms.clear();
    if (Handle != 0) {
        // With the old procedure back in place, the messages DestroyWindow sends no longer enter
        // this half-dismantled object.
        SetWindowProc(Handle, defaultProc_);
        DestroyWindow(Handle);
        Handle = 0;
    }
    WindowHooks.clear();
    TopMostList.clear();
    if (ApplicationLink() == this) SetApplicationLink(nullptr);
    if (App == this) App = nullptr;
}

bool TApp::ProcessMessage() {
    MSG msg;
    // The wide copy must be taken before the removal below, which yields the character converted
    // to the ANSI code page. Other message kinds leave the earlier copy untouched.
    if (PeekMessageW(msg, 0, 0, 0, PM_NOREMOVE) && msg.message == WM_CHAR) LastWideCharMessage = msg;
    if (!PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) return false;
    // Returning true counts the quit message as handled, so HandleMessage returns without idling
    // or waiting and its caller can test Terminated.
    if (msg.message == WM_QUIT) {
        Terminated = true;
        return true;
    }
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    // Runs even when OnMessage has handled the message, so a hint is still cancelled by it.
    IsHintMsg(msg);
    // The key check comes before TranslateMessage: a key press that a control consumes there
    // produces no character message.
    if (!handled && !IsKeyMsg(msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return true;
}

void TApp::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

TControl* TApp::FindControl(POINT screen) const {
    // The window under the point may not belong to a TWinControl, so the loop climbs through the
    // parents until one does, or gives up with null at the top.
    HWND h = WindowFromPoint(screen);
    TWinControl* wc = nullptr;
    while (h != 0 && (wc = TWinControl::FromHandle(h)) == nullptr) h = GetParent(h);
    if (wc == nullptr) return nullptr;
    // WindowFromPoint cannot see a control without a window of its own, so that kind is looked up
    // inside the control found. A windowed child is passed over in favour of wc.
    TControl* child = wc->ControlAtPos(wc->ScreenToClient(screen), false);
    return child != nullptr && !child->IsWindowed() ? child : wc;
}

TControl* TApp::CaptureControl() const {
    HWND h = GetCapture();
    return h != 0 ? TWinControl::FromHandle(h) : nullptr;
}

void TApp::HandleMessage() {
    if (ProcessMessage()) return;
    POINT pt;
    GetCursorPos(pt);
    TControl* control = FindControl(pt);
    TControl* captured = CaptureControl();
    // While a control holds the mouse capture, other controls get no enter or leave notice.
    // MouseControl moves on regardless, so a skipped notice is not delivered after the capture
    // ends.
    if (control != MouseControl) {
        if (MouseControl != nullptr && (captured == nullptr || captured == MouseControl))
            MouseControl->Perform(CM_MOUSELEAVE, 0, 0);
        if (control != nullptr && (captured == nullptr || captured == control))
            control->Perform(CM_MOUSEENTER, 0, 0);
        MouseControl = control;
    }
    if (control == nullptr) CancelHint();
    if (OnIdle) {
        // A copy: the handler may replace itself (idle chains unhook from inside).
        std::function<void()> idle = OnIdle;
        // Exceptions of the program's own type are reported here and the loop goes on to wait;
        // other types leave HandleMessage.
        try {
            idle();
        } catch (const Exception&) {
            HandleException(this);
        }
    }
    // The idle handler has run once by now and the thread sleeps until a message arrives, so
    // unfinished idle work needs a posted message or a timer to be resumed.
    WaitMessage();
}

void TApp::WndProc(TMessage& message) {
    // Everything is caught here so that no exception travels through the system code that called
    // the window procedure.
    try {
        message.Result = 0;
        // A hook that returns true leaves its own Result as the answer; otherwise Result is still
        // whatever the hooks made of the initial 0.
        for (const auto& hook : WindowHooks)
            if (hook->Code(hook->Object, message)) return;
        DispatchAppMessage(message);
    } catch (...) {
        HandleException(this);
    }
}

void TApp::DispatchAppMessage(TMessage& m) {
    auto byDefault = [&] { m.Result = CallWindowProc(defaultProc_, Handle, m.Msg, m.WParam, m.LParam); };
    switch (m.Msg) {
        case WM_SETFOCUS:
            // Posted rather than sent, so focus is handed to a form after the present focus change
            // has finished.
            PostMessage(Handle, CM_ENTER, 0, 0);
            byDefault();
            return;
        case WM_ENABLE:
            if (m.WParam != 0) {
                // Undoes the disabling branch: topmost windows get their rank back and the windows
                // recorded there are enabled again.
                RestoreTopMosts();
                for (HWND h : DisabledWindows) EnableWindow(h, true);
                DisabledWindows.clear();
                byDefault();
            } else {
                byDefault();
                // A non-empty list means an earlier disabling is still in force, and its record
                // must stay as it is. Windows already disabled or hidden are not recorded, so
                // enabling later does not wake them.
                if (DisabledWindows.empty()) {
                    EnumThreadWindows([this](HWND h) {
                        if (h != Handle && IsWindowVisible(h) && IsWindowEnabled(h)) {
                            DisabledWindows.push_back(h);
                            EnableWindow(h, false);
                        }
                        return true;
                    });
                }
                NormalizeTopMosts(true);
            }
            return;
        case WM_CLOSE:
            // The default handling is skipped because it would destroy the application window;
            // closing is left to the main form.
            if (MainForm != nullptr) MainForm->Close();
            return;
        case WM_ERASEBKGND:
            m.Result = CallWindowProc(defaultProc_, Handle, WM_ICONERASEBKGND, m.WParam, m.LParam);
            return;
        case WM_ENDSESSION:
            // A non-zero WParam means the session really is ending. The process stops at once,
            // without destructors or exit handlers, so nothing placed after this call would run.
            if (m.WParam != 0) std::_Exit(0);
            byDefault();
            return;
        case WM_ACTIVATEAPP:
            // Once the loop has been told to quit, activation changes no longer touch the window
            // order or post to forms.
            if (Terminated) return;
            byDefault();
            Active = m.WParam != 0;
            if (Active) {
                RestoreTopMosts();
                PostMessage(Handle, CM_ACTIVATE, 0, 0);
            } else {
                // Demoted while another program is active, so that topmost forms do not float
                // above its windows; the activating branch restores them.
                NormalizeTopMosts(false);
                PostMessage(Handle, CM_DEACTIVATE, 0, 0);
            }
            return;
        case WM_FONTCHANGE:
            if (MainForm != nullptr) m.Result = MainForm->Perform(m.Msg, m.WParam, m.LParam);
            return;
        case WM_SYSCOMMAND:
            // The system uses the low four bits itself, so they are masked off: 0xF022 becomes
            // 0xF020, which is SC_MINIMIZE.
            switch (m.WParam & 0xFFF0) {
                case SC_MINIMIZE: Minimize(); return;
                case SC_RESTORE: Restore(); return;
                default: byDefault(); return;
            }
        case CM_APPSYSCOMMAND:
            if (MainForm != nullptr && MainForm->HandleAllocated() && IsWindowEnabled(MainForm->Handle()) &&
                IsWindowVisible(MainForm->Handle())) {
                // The main form holds the focus while it carries out the command, then the
                // previous focus window gets it back. Result 1 tells the sender the command was
                // taken; it stays 0 if the form is missing, disabled or hidden.
                HWND focus = GetFocus();
                ::SetFocus(MainForm->Handle());
                MainForm->Perform(WM_SYSCOMMAND, m.WParam, m.LParam);
                ::SetFocus(focus);
                m.Result = 1;
            }
            return;
        case CM_ENTER:
            // The message was posted, so the focus may have moved on since; it is passed along
            // only if the application window still has it. The walk runs from the top of the
            // window order, so the uppermost usable owned window receives it.
            if (!IsIconic(Handle) && GetFocus() == Handle) {
                for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
                    if (GetWindow(h, GW_OWNER) == Handle && IsWindowVisible(h) && IsWindowEnabled(h)) {
                        ::SetFocus(h);
                        break;
                    }
                }
            }
            return;
        case CM_WINDOWHOOK: {
            const auto* hook = reinterpret_cast<const TWindowHook*>(m.LParam);
            if (hook == nullptr) return;
            // WParam 0 adds the hook and other values remove it. The record is copied, so the
            // sender's one need not outlive the message.
            if (m.WParam == 0) HookMainWindow(*hook);
            else UnhookMainWindow(*hook);
            return;
        }
        default:
            if (m.Msg >= WM_CTLCOLORMSGBOX && m.Msg <= WM_CTLCOLORSTATIC) {
                // Colour requests carry the control's window in LParam and are sent back to it,
                // shifted by CN_BASE, so the control itself chooses its colours.
                m.Result = SendMessage(static_cast<HWND>(m.LParam), CN_BASE + m.Msg, m.WParam, m.LParam);
                return;
            }
            byDefault();
            return;
    }
}

void TApp::HookMainWindow(const TWindowHook& hook) { WindowHooks.push_back(std::make_unique<TWindowHook>(hook)); }

// Hooks are matched by code and object together, and one match is removed per call: a hook added
// twice must be removed twice. An unknown hook is ignored.
void TApp::UnhookMainWindow(const TWindowHook& hook) {
    auto it = std::find_if(WindowHooks.begin(), WindowHooks.end(), [&](const std::unique_ptr<TWindowHook>& h) {
        return h->Code == hook.Code && h->Object == hook.Object;
    });
    if (it != WindowHooks.end()) WindowHooks.erase(it);
}

void TApp::HandleException(const void* sender) {
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    // Ends a drag or other mouse capture first, so that it does not hold the mouse while the
    // report is on screen.
    if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
    try {
        // Rethrowing lets the handlers below sort the exception by type. They are tried in order,
        // so EAbort must stay ahead of the wider ones.
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        // an abort ends an action silently
    } catch (const Exception& e) {
        if (OnException) OnException(sender, e);
        else MessageBox(e.Message(), Title, MB_ICONERROR);
    } catch (const std::exception& e) {
        ShowForeignException(e.what());
    } catch (...) {
        ShowForeignException("unknown exception");
    }
}

int TApp::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
    HWND active = GetActiveWindow();
    std::vector<HWND> disabled;
    // Records just the windows that were enabled, so those disabled beforehand stay disabled
    // afterwards. The system box disables its owner, Handle, and the WM_ENABLE branch then finds
    // no enabled window left to record.
    EnumThreadWindows([&](HWND h) {
        if (h != Handle && IsWindowEnabled(h)) {
            disabled.push_back(h);
            EnableWindow(h, false);
        }
        return true;
    });
    // The destructor runs after the box has closed, whichever way the function is left. Windows
    // are enabled before the activation, because a disabled window should not be made active.
    struct Restore {
        std::vector<HWND>& windows;
        HWND active;
        ~Restore() {
            for (HWND h : windows) EnableWindow(h, true);
            if (active != 0) SetActiveWindow(active);
        }
    } restore{disabled, active};
    return ::MessageBox(Handle, text, caption, flags);
}

void TApp::Minimize() {
    // Together with the opposite test in Restore, this keeps the demotion here paired with one
    // RestoreTopMosts there.
    if (IsIconic(Handle)) return;
    NormalizeTopMosts(false);
    SetActiveWindow(Handle);
    ShowWindow(Handle, SW_MINIMIZE);
}

void TApp::Restore() {
    if (!IsIconic(Handle)) return;
    SetActiveWindow(Handle);
    ShowWindow(Handle, SW_RESTORE);
    // A main form that was minimized and hidden would stay out of sight after the application
    // window returns, so it is shown at normal size.
    if (MainForm != nullptr && MainForm->WindowState() == TWindowState::wsMinimized && !MainForm->Visible()) {
        MainForm->SetWindowState(TWindowState::wsNormal);
        MainForm->Show();
    }
    RestoreTopMosts();
    if (ActiveControl != nullptr && ActiveControl->IsWindowed()) static_cast<TWinControl*>(ActiveControl)->SetFocus();
}

void TApp::BringToFront() {
    HWND popup = GetLastActivePopup(Handle);
    if (popup != Handle && IsWindowVisible(popup) && IsWindowEnabled(popup)) SetForegroundWindow(popup);
}

void TApp::NormalizeTopMosts(bool includeAll) {
    if (Handle == 0) return;
    // Only the outermost call moves windows; nested calls just raise the level, and the list keeps
    // the windows found first.
    if (TopMostLevel == 0) {
        HWND mainWindow = MainForm != nullptr && MainForm->HandleAllocated() ? MainForm->Handle() : 0;
        HWND anchor = 0;
        // Windows come from the top of the order down. Owned topmost windows are collected until
        // the first owned one that does not qualify, which becomes the anchor. With includeAll
        // false, hidden windows and the main form do not qualify.
        EnumWindows([&](HWND h) {
            if (GetWindow(h, GW_OWNER) != Handle) return true;
            bool qualifies = (GetWindowExStyle(h) & WS_EX_TOPMOST) != 0 && (includeAll || IsWindowVisible(h)) &&
                             (includeAll || h != mainWindow);
            if (!qualifies) {
                anchor = h;
                return false;
            }
            TopMostList.push_back(h);
            return true;
        });
        if (!TopMostList.empty()) {
            HWND above = anchor != 0 ? GetWindow(anchor, GW_HWNDPREV) : 0;
            // The demoted windows go directly behind the window above the anchor, unless that one
            // is missing or topmost itself; then they go to the top of the ordinary windows.
            HWND insertAfter = (above == 0 || (GetWindowExStyle(above) & WS_EX_TOPMOST)) ? HWND_NOTOPMOST : above;
            // Each window lands in front of the one placed before it, so going backwards keeps the
            // order: for A above B, B is placed first and A then lands over it.
            for (auto it = TopMostList.rbegin(); it != TopMostList.rend(); ++it)
                SetWindowPos(*it, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    ++TopMostLevel;
}

void TApp::RestoreTopMosts() {
    if (TopMostLevel == 0) return;
    // With two demotions outstanding, the first call goes from 2 to 1 and stops; the second
    // reaches 0 and restores. A surplus call is ignored by the test above.
    if (--TopMostLevel > 0) return;
    for (auto it = TopMostList.rbegin(); it != TopMostList.rend(); ++it)
        SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TopMostList.clear();
}

void TApp::UpdateVisible() {
    if (Handle == 0) return;
    bool anyVisible = std::any_of(Forms.begin(), Forms.end(), [](TForm* f) { return f->Visible(); });
    // Nothing is done when the state already agrees, so repeated form notifications cause no
    // needless window changes.
    if (anyVisible == IsWindowVisible(Handle)) return;
    SetWindowPos(Handle, 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (anyVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

HCURSOR TApp::GetCursorHandle(int index) {
    if (index < 0 || index >= 64) return 0;
    // Zero marks a slot not loaded yet, so a load that yields 0 is tried again at the next
    // request.
    if (Cursors[index] == 0) {
        const CursorEntry& e = kCursorTable[index];
        Cursors[index] = e.systemId != 0 ? LoadSystemCursor(e.systemId) : LoadCursorResource(e.name);
    }
    return Cursors[index];
}

void TApp::SetControlCursor(int index) {
    const HCURSOR cursor = GetCursorHandle(index);
    SetCursor(cursor != 0 ? cursor : GetCursorHandle(1));
}

// These pointers own nothing, so a control being destroyed has to be cleared from each of them; a
// new pointer of this kind belongs here too. A running hint timer is left alone: in mode 0
// ActivateHint stops at the null HintControl, and in mode 1 it still hides the hint.
void TApp::RemoveControlRefs(TControl* control) {
    if (control == nullptr) return;
    if (MainForm == control) MainForm = nullptr;
    if (MouseControl == control) MouseControl = nullptr;
    if (ActiveControl == control) ActiveControl = nullptr;
    if (ActiveForm == control) ActiveForm = nullptr;
    if (FocusedForm == control) FocusedForm = nullptr;
    if (HintControl == control) HintControl = nullptr;
}

void TApp::HintMouseMessage(TControl* control, const TMessage& message) {
    // Goes through screen coordinates because a control that has captured the mouse also receives
    // moves made over other controls.
    POINT pt = control->ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
    TControl* under = FindControl(pt);
    // A control without hint text ends another control's hint, but may start a request when none
    // is pending, since it can supply text while answering CM_HINTSHOW.
    if (under == nullptr || (under->Hint.empty() && HintControl != nullptr && HintControl != under)) {
        CancelHint();
        return;
    }
    if (under == HintControl) return;
    // Saved because CancelHint clears it. Moving on from a control whose hint is active makes the
    // next one wait 50 ms instead of 500 with the default pauses.
    bool shown = HintActive;
    int pause = shown ? HintShortPause : HintPause;
    CancelHint();
    HintActive = shown;
    HintControl = under;
    StartHintTimer(pause, 0);
}

void TApp::StartHintTimer(int delay, Byte mode) {
    StopHintTimer();
    // The clamp matters because a negative delay would turn into a huge unsigned one: -1 would
    // become 4294967295 ms.
    hintTimer_ = SetTimer(0, 0, static_cast<UINT>(std::max(delay, 0)), HintTimerProc);
    HintTimerMode = mode;
}

void TApp::StopHintTimer() {
    if (hintTimer_ == 0) return;
    KillTimer(0, hintTimer_);
    hintTimer_ = 0;
}

void TApp::HintTimerExpired() {
    // System timers repeat, so stopping first makes each start fire once.
    StopHintTimer();
    if (HintTimerMode == 1) {
        // HintControl stays set, so further moves over the same control return early in
        // HintMouseMessage and the hint does not pop up again.
        HideHint();
        return;
    }
    POINT pt;
    GetCursorPos(pt);
    if (HintControl != nullptr && HintControl == static_cast<TControl*>(MainForm)) {
        POINT local = MainForm->ScreenToClient(pt);
        RECT client = MainForm->ClientRect();
        if (PtInRect(client, local)) {
            CancelHint();  // the main form shows no hint over its client area
            return;
        }
    }
    ActivateHint(pt);
}

void TApp::ActivateHint(POINT pt) {
    // Cleared first so that the early returns below leave no hint marked active.
    HintActive = false;
    if (HintControl == nullptr || GetForegroundWindow() == 0) return;
    // The pointer may have left the control during the pause. The main form is exempt, as it is
    // hinted outside its client area.
    if (HintControl != static_cast<TControl*>(MainForm) && FindControl(pt) != HintControl) return;
    if (GetCapture() != 0) return;
    THintInfo info;
    info.HintControl = HintControl;
    // Places the hint a little below the pointer: a cursor 32 pixels high gives 32 * 3 / 5 = 19.
    info.HintPos = POINT{pt.x, pt.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 5};
    info.HintMaxWidth = ScreenWidth * 4 / 10;
    info.CursorPos = HintControl->ScreenToClient(pt);
    info.HintStr = qrv::ToWide(HintControl->Hint, CP_UI);
    info.ReshowTimeout = 0;
    info.HideTimeout = HintHidePause;
    info.HintWindowClass = &THintWindow::New;
    // The control may rewrite the record before answering, so everything below reads info rather
    // than the defaults. The record lives on this stack frame and must not be kept by the control.
    HintActive = HintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (HintActive && !info.HintStr.empty()) {
        THintWindowClass cls = info.HintWindowClass != nullptr ? info.HintWindowClass : &THintWindow::New;
        // A different class asked for by the control replaces the hint window, and the old one is
        // destroyed.
        if (HintWindow == nullptr || HintWindow->Class() != cls) HintWindow = cls();
        RECT r = HintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
        int w = r.right - r.left;
        int h = r.bottom - r.top;
        POINT origin = HintControl->ClientOrigin();
        if (info.SelfPlaced) {
            // the hint window placed itself
        } else if (info.PlaceBeside) {
            int left = origin.x + HintControl->Width() + 5;
            int top = info.BesideAtCursor ? pt.y : origin.y;
            r = RECT{left, top, left + w, top + h};
            // Flips to the left side when the right one lacks room. On a screen 1920 wide starting
            // at 0, a control at 1800 of width 100 puts a 200 pixel hint at 1905 to 2105, past
            // 1918, so it moves to 1595 to 1795.
            if (r.right > ScreenLeft + ScreenWidth - 2) r = RECT{origin.x - 5 - w, top, origin.x - 5, top + h};
        } else if (info.PlaceAbove) {
            int bottom = origin.y - 5;
            r = RECT{info.HintPos.x, bottom - h, info.HintPos.x + w, bottom};
        } else {
            r = RECT{info.HintPos.x, info.HintPos.y, info.HintPos.x + w, info.HintPos.y + h};
        }
        // The same non-null HintData means this item is already on show, so the window is left as
        // it is; a null one is shown afresh.
        if (info.HintData == nullptr || info.HintData != HintWindow->HintData) {
            HintWindow->Color = GetSysColor(COLOR_INFOBK);
            HintWindow->HintData = info.HintData;
            HintWindow->ActivateHint(r, info.HintStr);
        }
        // A reshow request takes precedence over hiding: the timer then runs in mode 0 and the
        // control is asked again.
        if (info.ReshowTimeout > 0) StartHintTimer(info.ReshowTimeout, 0);
        else StartHintTimer(info.HideTimeout, 1);
        return;
    }
    // Refused, or allowed without text: the control is asked again later if it set ReshowTimeout;
    // otherwise the request is dropped.
    if (info.ReshowTimeout > 0) StartHintTimer(info.ReshowTimeout, 0);
    else CancelHint();
}

void TApp::HideHint() {
    if (HintWindow == nullptr) return;
    if (HintWindow->Showing()) HintWindow->HideHint();
    // Forgetting the item lets ActivateHint show the same one again later.
    HintWindow->HintData = nullptr;
}

void TApp::CancelHint() {
    if (HintControl == nullptr) return;
    HideHint();
    HintControl = nullptr;
    HintActive = false;
    StopHintTimer();
}

bool TApp::IsHintMsg(const MSG& msg) {
    if (HintWindow != nullptr && HintWindow->IsHintMsg(msg)) CancelHint();
    // The result is false even after cancelling, so the message still goes on to its window.
    return false;
}

bool TApp::IsKeyMsg(const MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || GetCapture() != 0 || msg.hwnd == 0) return false;
    // The focused window's control sees the key first as a CN_BASE notification; a non-zero answer
    // means it was consumed and is not dispatched.
    return SendMessage(msg.hwnd, CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

void TApp::SetTitle(const AnsiString& title) {
    Title = title;
    if (Handle != 0) SetWindowText(Handle, title);
}

void TApp::SetIcon(HICON icon) {
    Icon = icon;
    if (Handle != 0) SendMessage(Handle, WM_SETICON, 1, static_cast<LPARAM>(icon));
}

void TApp::FormCreated(TForm* form) { Forms.push_back(form); }

void TApp::FormDestroying(TForm* form) { Forms.erase(std::remove(Forms.begin(), Forms.end(), form), Forms.end()); }

void TApp::FormFocused(TForm* form) {
    auto it = std::find(Forms.begin(), Forms.end(), form);
    // Moves the focused form to the front and keeps the others in order: A, B, C becomes C, A, B
    // when C gets the focus.
    if (it != Forms.end()) std::rotate(Forms.begin(), it, it + 1);
}

// The quit message makes ProcessMessage set Terminated.
void TApp::MainFormClosed() { PostQuitMessage(0); }

HWND TApp::MainWindowHandle() { return MainForm != nullptr && MainForm->HandleAllocated() ? MainForm->Handle() : 0; }
