#include "platform/gui/Form.h"

#include "platform/gui/ApplicationLink.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"

TForm::TForm() {
    visible_ = false;
    if (TApplicationLink* link = ApplicationLink()) link->FormCreated(this);
}

TForm::~TForm() {
    if (TApplicationLink* link = ApplicationLink()) link->FormDestroying(this);
    DestroyHandle();
    if (TApplicationLink* link = ApplicationLink()) link->FormVisibilityChanged();
}

void TForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TForm";
    params.Caption = caption_;
    if (parent_ == nullptr) {
        params.Style |= WS_OVERLAPPEDWINDOW;
        if (TApplicationLink* link = ApplicationLink()) params.Parent = link->ApplicationHandle();
    }
}

void TForm::Show() { SetVisible(true); }

void TForm::Hide() { SetVisible(false); }

void TForm::SetVisible(bool visible) {
    bool was = visible_;
    TWinControl::SetVisible(visible);
    if (visible && HandleAllocated()) BringWindowToTop(Handle());
    if (was != visible)
        if (TApplicationLink* link = ApplicationLink()) link->FormVisibilityChanged();
}

bool TForm::CloseQuery() { return true; }

void TForm::Close() {
    // A modal form closes as cancelled: its close query sees that result and
    // may take it back.
    if (modal_) ModalResult = IDCANCEL;
    if (!CloseQuery()) {
        if (modal_) ModalResult = 0;
        return;
    }
    TApplicationLink* link = ApplicationLink();
    bool isMain = link != nullptr && link->IsMainForm(this);
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(*this, action);
    if (action == TCloseAction::caNone) {
        if (modal_) ModalResult = 0;
        return;
    }
    if (modal_) {
        if (ModalResult == 0) ModalResult = IDCANCEL;  // ShowModal hides the form on its way out
        return;
    }
    if (isMain) {
        link->MainFormClosed();
        return;
    }
    if (action == TCloseAction::caMinimize) SetWindowState(TWindowState::wsMinimized);
    else Hide();
}

void TForm::ShowAccessKeys() {
    if (accessKeysShown_ && focusCuesShown_) return;
    accessKeysShown_ = focusCuesShown_ = true;
    InvalidateTree();
}

void TForm::ShowFocusCues() {
    if (focusCuesShown_) return;
    focusCuesShown_ = true;
    InvalidateTree();
}

int TForm::ShowModal() {
    ModalResult = 0;
    HWND self = Handle();
    std::vector<HWND> disabled;
    EnumThreadWindows([&](HWND h) {
        if (h != self && IsWindowEnabled(h) && IsWindowVisible(h)) {
            disabled.push_back(h);
            EnableWindow(h, false);
        }
        return true;
    });
    HWND previous = GetActiveWindow();
    TApplicationLink* link = ApplicationLink();
    // A control the form's set-up gave the focus keeps it; otherwise the
    // first tab stop of a dialog takes it.
    HWND wanted = GetFocus();
    bool own = false;
    for (HWND w = wanted; w != 0 && w != self && !own; w = GetParent(w)) own = GetParent(w) == self;
    modal_ = true;
    // A modal form is a dialog: no minimize or maximize button (a dialog
    // minimized would leave the program waiting on a window not shown).
    const DWORD style = GetWindowStyle(self);
    SetWindowStyle(self, style & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    Show();
    // Opened while no window of the program is active (a start-up
    // question), kept above the main window: the main window shown while
    // the question waits would otherwise cover it. A form opened from an
    // active window shows over it as the desktop activates it.
    if ((previous == 0 || previous == self || !IsWindowVisible(previous)) && link != nullptr &&
        link->MainWindowHandle() != 0 && link->MainWindowHandle() != self)
        KeepWindowAbove(self, link->MainWindowHandle());
    SetFocus();
    // The dialog's first focus is a dialog step: an edit that takes it has
    // its text selected, so that what is typed replaces the value offered.
    TWinControl* wantedControl = own ? TWinControl::FromHandle(wanted) : nullptr;
    if (own && IsWindowVisible(wanted) && IsWindowEnabled(wanted)) {
        if (DialogNavigation && wantedControl != nullptr) FocusDialogControl(*wantedControl, true);
        else ::SetFocus(wanted);
    } else if (DialogNavigation) {
        if (TWinControl* first = NextTabControl(*this, nullptr, true)) FocusDialogControl(*first);
    }
    RunNextModalFormAction(self);
    if (HasModalAnswer() || qrv::gui::TestMode()) {
        // An answer the test's action already gave by driving the form
        // stays; the queued one is used up either way.
        const int answer = TakeModalAnswer("form \"" + caption_ + "\"");
        if (ModalResult == 0) ModalResult = answer;
    }
    if (ModalResult == 0) {
        while (ModalResult == 0) {
            if (link != nullptr) {
                if (link->Terminating()) break;
                link->HandleMessage();
            } else {
                MSG msg;
                if (!GetMessage(msg, 0, 0, 0)) break;
                if (PreTranslateKey(msg)) continue;
                TranslateMessage(msg);
                DispatchMessage(msg);
            }
        }
    }
    modal_ = false;
    for (HWND h : disabled) EnableWindow(h, true);
    Hide();
    SetWindowStyle(self, style);
    // The window that was active before takes the activation back; a form
    // that was made active before it ran modal leaves it to the window the
    // hiding chose (activating the hidden form would leave the program
    // with no active window once the form goes).
    if (previous != 0 && previous != self && IsWindow(previous) && IsWindowVisible(previous))
        SetActiveWindow(previous);
    return ModalResult;
}

void TForm::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    if (HandleAllocated()) SetWindowText(Handle(), caption);
}

TWindowState TForm::WindowState() const {
    if (HandleAllocated()) {
        HWND h = const_cast<TForm*>(this)->Handle();
        if (IsIconic(h)) return TWindowState::wsMinimized;
        if (IsZoomed(h)) return TWindowState::wsMaximized;
        return TWindowState::wsNormal;
    }
    return state_;
}

void TForm::SetWindowState(TWindowState state) {
    state_ = state;
    if (!HandleAllocated() || !visible_) return;
    static const int commands[] = {SW_RESTORE, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(Handle(), commands[static_cast<int>(state)]);
}

void TForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_CLOSE:
            Close();
            message.Result = 0;
            return;
        case WM_SETFOCUS:
            if (TApplicationLink* link = ApplicationLink()) link->FormFocused(this);
            break;
        default:
            break;
    }
    TWinControl::WndProc(message);
}
