/*
 * Runs the main window: lays out the bars around the document area, routes window messages to
 * commands, and does background work between messages. Layout goes through ArrangeControls, which
 * builds the controls when there are none yet. State changes mostly set pending flags, which Idle
 * turns into one UpdateUI call. Timers continue the work that must go on without input: occurrence
 * counting, the selection preview, spelling, safe copies and requests from other instances.
 * CloseQuery settles the documents and settings before it sets Terminating, and the destructor
 * closes the remaining documents while their client area still exists.
 */
#include "shell/mainwindow/Main.h"

#include <utility>
#include <vector>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/HotKeyRunner.h"
#include "dialogs/FindReplaceWindow.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/windows/GoToFrm.h"
#include "dialogs/writing/OverusedWordsForm.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/app/CommandLine.h"
#include "foundation/app/SingleInstance.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "document/layout/PaintSupport.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "language/WrongLanguageDetector.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "language/overused/OverusedWordLists.h"
#include "panels/ClipboardManager.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/ClipLibPage.h"
#include "panels/board/ControlBoard.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GlobalHotKeys.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/instance/InstanceAtoms.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Ticks.h"
#include "platform/text/Locale.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dragdrop/DocDropTarget.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/dispatcher/DocProject.h"
#include "shell/mainwindow/FullListPreviewButtonForm.h"
#include "shell/mainwindow/FullListPreviewForm.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "shell/statusbar/StatusBar.h"
#include "shell/files/CheckUpdateForm.h"
#include "shell/files/SpellcheckDownload.h"

namespace {

// A plain pointer that owns nothing. SetMainForm sets it, and the form's destructor clears it if
// it still points to that form, so GetMainForm can return nullptr.
TMainForm* mainForm = nullptr;

// How often the single-instance socket is looked at, in milliseconds.
constexpr UINT InstancePollInterval = 100;

// The hourglass of the program's cursor table.
constexpr int WaitCursorIndex = 6;

// Collects the windows into a separate list in document order, so callers can move or resize them
// without walking the dispatcher's list. The handle is tested before Visible, and documents
// without a window are skipped.
std::vector<TDocForm*> VisibleDocWindows() {
    std::vector<TDocForm*> windows;
    for (TDoc* doc : GetDocDispatcher().Docs) {
        if (doc->Window != nullptr && doc->Window->HandleAllocated() && doc->Window->Visible())
            windows.push_back(doc->Window);
    }
    return windows;
}

}  // namespace

// The area behind the document windows.
class TMdiClient : public TWinControl {
public:
    // The background fill is the whole painting, so WM_PAINT does not go on to the base class;
    // every other message does.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_PAINT) {
            PaintMessage(message, [this](HDC dc) { FillSysColor(dc, ClientRect(), COLOR_APPWORKSPACE); });
            return;
        }
        TWinControl::WndProc(message);
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        params.ClassName = "TMdiClient";
    }
};

namespace {

// The status bar follows the view bars of the active document's view
// (print preview keeps its own); progress always shows.
bool StatusBarWanted(bool progress) {
    // Progress is answered before the options and full screen are looked at, so neither can hide a
    // running progress bar. With no active document the ordinary view bars decide, not those of
    // the print preview.
    const TDoc* doc = GetActiveDoc();
    const TOptionsHolder& holder = GetOptionsHolder();
    if (progress) return true;
    const TViewBars& bars = doc && doc->PrintPreview ? holder.PreviewBars : holder.ViewBars;
    return bars.StatusBar && !FullScreenHides(fsStatusBar);
}

// The bars of the document's view (the print preview's or the others')
// become the current ones, and the mouse tool they keep the documents'
// one: entering print preview takes up its tool (at first the magnifying
// glass), leaving it gives the editing tool back.
void ApplyDocumentViewBars(TDoc* doc) {
    // The callback below may execute a command, and the pushed target makes it act on this
    // document. The push and the pop must stay paired around SetViewBars.
    PushCommandTargetDoc(doc);
    TCommandRunner& runner = CommandRunner();
    // The tool's number is added to 700 to get its command: mode 2 executes command 702.
    GetOptionsHolder().SetViewBars(doc != nullptr && doc->PrintPreview, runner.MouseMode,
                                   [&runner](Byte mode) { runner.Execute(700 + mode); });
    PopCommandTargetDoc();
}

// Documents opened while the main window exists tell the downloads of
// their linked pictures in its status bar.
void HookLoadStatus(TMainForm* form) {
    // The hooks capture the form as a raw pointer, so they are emptied when the form goes.
    // Otherwise a later picture download would call into a destroyed window.
    if (form == nullptr) {
        LoadStatusHook = TLoadStatusHook();
        return;
    }
    LoadStatusHook.Save = [form] { form->SaveStatusMessage(); };
    LoadStatusHook.Show = [form](const AnsiString& text) { form->ShowStatusMessage(text); };
    LoadStatusHook.Restore = [form] { form->RestoreStatusMessage(); };
}

}  // namespace

TMainForm* GetMainForm() {
    return mainForm;
}

// The makers have to be filled in before BuildControls runs, because it reads them once and
// returns early on later calls. An empty maker leaves the window without that menu or those
// toolbars, and the rest of the code tests for this.
TMainWindowBarMakers& MainWindowBarMakers() {
    static TMainWindowBarMakers makers;
    return makers;
}

// The global pointer, the program status and the picture download hooks change together here, so
// none of them keeps an old form. Passing nullptr detaches all three.
void SetMainForm(TMainForm* form) {
    mainForm = form;
    SetProgramStatus(form);
    HookLoadStatus(form);
}

TMainForm::TMainForm() { AddMessageBoxWatcher(this); }

// Terminating is set early so that handlers reached during the teardown hold back. The instance
// timer goes before the server it calls. The documents are closed here, in the body, because their
// client area is a member and is destroyed only after the body ends.
TMainForm::~TMainForm() {
    RemoveMessageBoxWatcher(this);
    Terminating = true;
    HotKeyRunner().UnregisterGlobalHotKeys();
    instanceTimer_.reset();
    instanceServer_.reset();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The documents are closed only if the dispatcher's client area is this form's own; a form
    // that does not host them leaves them alone.
    if (client_ && dispatcher.WindowClient == client_.get()) {
        dispatcher.CloseAll();
        dispatcher.WindowClient = nullptr;
    }
    if (mainForm == this) SetMainForm(nullptr);
}

void TMainForm::MessageBoxOpened(bool) {}

// A message box may have changed what the bars should show, so a refresh is requested. If an
// operation is still running, the caret is not touched now; the document is flagged to recreate it
// afterwards.
void TMainForm::MessageBoxClosed() {
    RequestUIUpdate();
    if (TDoc* doc = GetActiveDoc(); doc != nullptr && doc->Flag(sfOperationRunning))
        doc->SetFlag(sfRecreateCaretAfterOperation, true);
}

// The client area doubles as the mark that the controls are built, so a second call does nothing.
// It also stops the recursion with ArrangeControls, which calls this method when there is no
// client and is called again at its end.
void TMainForm::BuildControls() {
    if (client_) return;
    const TMainWindowBarMakers& makers = MainWindowBarMakers();
    if (makers.MenuBar) {
        menu_ = makers.MenuBar();
        menu_->Attach(this);
    }
    client_ = std::make_unique<TMdiClient>();
    client_->SetParent(this);
    statusBar_ = std::make_unique<TStatusBar>();
    statusBar_->SetParent(this);
    docBar_ = std::make_unique<TDocBar>();
    docBar_->SetParent(this);
    docBar_->OnEdgeResized = [this] { ArrangeControls(); };
    if (makers.Toolbars) {
        toolbars_ = makers.Toolbars();
        toolbars_->Attach(this, docBar_.get());
    }
    client_->SetVisible(true);
    ArrangeControls();
}

TWinControl* TMainForm::Client() const {
    return client_.get();
}

// The branches that return have dealt with their message completely. The application activation
// branch has no return on purpose: the base class has to see that message too.
void TMainForm::WndProc(TMessage& message) {
    // Keys that reach the main window itself (no document window or board
    // holds the focus, as when no document is open) are its hot keys: Ctrl+N
    // and Ctrl+O still open the next document.
    if (message.Msg == CN_KEYDOWN && HotKeyRunner().ProcessKey(CurrentShiftState(), static_cast<Byte>(message.WParam & 0xFF))) {
        // A non-zero result tells the sender that the key was used, so it is not processed further
        // as ordinary input.
        message.Result = 1;
        return;
    }
    if (message.Msg == WM_CREATE) {
        TCommandForm::WndProc(message);
        SetProp(Handle(), "1.x Vostrel", 1);
        return;
    }
    if (message.Msg == WM_SIZE) {
        TCommandForm::WndProc(message);
        ArrangeControls();
        return;
    }
    if (message.Msg == AfterStartMessage) {
        // Cleared first because Idle does nothing while it is set. From here on the idle work can
        // start.
        StartupPending = false;
        if (HasSwitch(swShutDown)) {
            Close();
            return;
        }
        // The bars drawn while the start-up ran show what they hold now.
        if (docBar_ && Options.View.DocBar && GetDocDispatcher().Docs.Count() > 0) docBar_->Invalidate();
        if (toolbars_) toolbars_->Band().Invalidate();
        if (board_) board_->Invalidate();
        // A first run (settings that counted no run) that reads its settings
        // and is not printing.
        if (Options.Internal.RunCount == 0 && !PrintMode && !HasSwitch(swDontLoadSettings)) {
            OfferPersonalization();
            // The keys go to the document again, as before the question.
            if (TDoc* doc = GetActiveDoc(); doc && doc->Window && doc->Window->HandleAllocated())
                doc->Window->SetFocus();
        }
        return;
    }
    if (message.Msg == PrintHandedOverMessage) {
        // One message is posted for each queued path and each message takes one path from the
        // front. Two files handed over in a row are therefore printed in that order, by two
        // separate messages.
        if (handedOverPrints_.empty()) return;
        const AnsiString path = handedOverPrints_.front();
        handedOverPrints_.pop_front();
        // Printed and closed as the active document, as "-p" does in a
        // start of its own; a document closed meanwhile is not printed.
        TDocDispatcher& dispatcher = GetDocDispatcher();
        TDoc* doc = dispatcher.FindDocByFileName(path, true);
        if (doc == nullptr || Terminating) return;
        // The two commands act on the active document, so it must be activated before they run.
        dispatcher.Activate(doc);
        CommandRunner().Execute(280);
        CommandRunner().Execute(140);
        return;
    }
    if (message.Msg == WM_HOTKEY) {
        // A system-wide hot key: its id is its command.
        CommandRunner().Execute(static_cast<Integer>(message.WParam));
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_ACTIVATEAPP) {
        // The system-wide hot keys are the program's only while it is the
        // active one.
        THotKeyRunner& keys = HotKeyRunner();
        if (message.WParam != 0) {
            keys.RegisterGlobalHotKeys(Handle());
        } else if (!Terminating) {
            // While the program is ending the keys are left to the destructor, which unregisters
            // them itself.
            keys.ClearPendingCode();
            keys.UnregisterGlobalHotKeys();
        }
        // The instances report shows only while the program is active (the
        // application object takes the new state from the same message).
        StatusRefreshPending = true;
    }
    // Windows uses the low four bits of the system command internally, so they are masked off
    // before the comparison. The low byte of LParam is the character typed with Alt. Without a
    // menu of its own the window leaves the message to the base class.
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_KEYMENU && menu_) {
        menu_->KeyMenu(static_cast<char>(message.LParam & 0xFF));
        message.Result = 0;
        return;
    }
    TCommandForm::WndProc(message);
}

// The button captions and the wide flag are global to all message boxes. They are copied before
// the question and put back right after it, so that the information box further down, and later
// ones, get the usual buttons.
void TMainForm::OfferPersonalization() {
    const auto captions = MessageDlgButtonCaptions;
    // The wide captions keep the access keys of the Yes and No they stand for.
    MessageDlgButtonCaptions[0] = "&Yes, let's do it right now";
    MessageDlgButtonCaptions[1] = "&No, I will do it later";
    MessageDlgWideButtons = true;
    const Word answer = ShowMessageDlg("Thanks for installing Quorvane Word Processor.\r\rYou might want to set up "
                                       "Quorvane right away to suit your own tastes. This will take only a couple "
                                       "of minutes.\r",
                                       mtConfirmation, mbYes | mbNo);
    MessageDlgButtonCaptions = captions;
    MessageDlgWideButtons = false;
    // 6 is the Windows result IDYES. Any other answer, including closing the box, leads to the
    // hint about setting things up later.
    if (answer == 6) {
        if (CommandServices().Personalize) CommandServices().Personalize(true);
        return;
    }
    ShowInfoMessage("You can always personalize Quorvane to your liking through the \"View\" and \"Tools\" "
                    "commands of the main menu at the top of the Quorvane window. You can also right-click various "
                    "GUI elements for additional settings.");
}

// Gives out the client area from the outside in: menu on top, status bar at the bottom, then the
// toolbar band, the document bar and the control board. Each placing function takes a rectangle
// and returns what is left of it, so their order decides which bar lies further out. The documents
// get the last remainder.
void TMainForm::ArrangeControls() {
    if (!HandleAllocated()) return;
    if (!client_) BuildControls();
    const RECT r = ClientRect();
    const bool statusShown = StatusBarWanted(ProgressActive);
    statusBar_->SetVisible(statusShown);
    const int barHeight = statusShown ? statusBar_->BarHeight() : 0;
    const bool menuShown = menu_ && !FullScreenHides(fsMenu);
    if (menu_) menu_->Bar().SetVisible(menuShown);
    const int menuHeight = menuShown ? menu_->BarHeight() : 0;
    if (menuShown) menu_->Bar().SetBounds(0, 0, r.right, menuHeight);
    statusBar_->SetBounds(0, r.bottom - barHeight, r.right, barHeight);
    // Shown on demand the band starts hidden; the idle pass shows it when
    // the pointer comes near.
    const bool onDemand = toolbars_ && toolbars_->BandOnDemand();
    // The band is hidden only at the change to showing on demand. Hiding it at each layout would
    // take it away from under the pointer whenever something else causes a new arrangement.
    if (onDemand && !bandOnDemand_) toolbars_->Band().SetVisible(false);
    bandOnDemand_ = onDemand;
    // Kept for ShouldHideBand, which needs to know where the strip under the menu starts.
    bandAreaTop_ = menuHeight;
    // The bottom is kept from rising above the top in a very low window. With a menu 20 high, a
    // client height of 30 and a status bar of 22, the bottom would be 8; it becomes 20, which
    // gives an empty rectangle instead of an inverted one.
    const RECT below{0, menuHeight, r.right, std::max<int>(menuHeight, r.bottom - barHeight)};
    const RECT bandArea = toolbars_ ? toolbars_->PlaceBand(below) : below;
    const RECT area = PlaceControlBoard(PlaceDocBar(*docBar_, bandArea));
    client_->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
    const RECT inner = client_->ClientRect();
    for (TDocForm* window : VisibleDocWindows()) {
        // Maximized windows fill the new client area exactly; the others keep their own place and
        // size.
        if (window->Maximized) window->SetBounds(0, 0, inner.right, inner.bottom);
    }
}

// Each window gets three quarters of the area, but at least 200 by 150. In an area of 800 by 600
// that is 600 by 450, so the offset goes back to 0 once it passes 150, where the window would
// stick out at the bottom.
void TMainForm::Cascade() {
    const RECT area = client_ ? client_->ClientRect() : RECT{};
    int offset = 0;
    for (TDocForm* window : VisibleDocWindows()) {
        window->Maximized = false;
        const int width = std::max<int>(200, area.right * 3 / 4);
        const int height = std::max<int>(150, area.bottom * 3 / 4);
        if (offset + height > area.bottom || offset + width > area.right) offset = 0;
        window->SetBounds(offset, offset, width, height);
        // The same rectangle is stored as the normal bounds, so a window maximized later has this
        // place to return to.
        window->NormalBounds = RECT{offset, offset, offset + width, offset + height};
        offset += CascadeStep;
    }
}

namespace {

// The last window takes what the integer division leaves over: three windows in a height of 100
// get 33, 33 and 34. With no windows the loop body is not entered, so there is no division by
// zero.
void Tile(const RECT& area, const std::vector<TDocForm*>& windows, bool horizontally) {
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        TDocForm* window = windows[i];
        window->Maximized = false;
        RECT b;
        if (horizontally) {
            const int h = area.bottom / count;
            b = RECT{0, i * h, area.right, i == count - 1 ? area.bottom : (i + 1) * h};
        } else {
            const int w = area.right / count;
            b = RECT{i * w, 0, i == count - 1 ? area.right : (i + 1) * w, area.bottom};
        }
        window->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
        window->NormalBounds = b;
    }
}

}  // namespace

void TMainForm::TileHorizontally() {
    if (client_) Tile(client_->ClientRect(), VisibleDocWindows(), true);
}

void TMainForm::TileVertically() {
    if (client_) Tile(client_->ClientRect(), VisibleDocWindows(), false);
}

// Looks only at forms that already exist, so hiding does not create a form just to hide it.
void TMainForm::HideFloatingForms() {
    if (TFindReplaceWindow* find = ExistingFindReplaceWindow()) find->Hide();
    if (TInsertSymbolForm* symbols = ExistingInsertSymbolForm()) symbols->Hide();
    if (TGoToForm* goTo = ExistingGoToForm()) goTo->Hide();
    if (TOverusedWordsForm* overused = ExistingOverusedWordsForm()) overused->Hide();
}

void TMainForm::UpdateProjectCaption() {
    if (!CurrentDocProject) {
        SetCaption(MainCaption);
        return;
    }
    // The caption shows the bare project name: the path "work/novel.ext" gives "novel". A path
    // without a slash is used whole, since adding one to npos would not be a meaningful start
    // position.
    const AnsiString& path = CurrentDocProject->ProjectFileName;
    const std::size_t slash = path.find_last_of('/');
    const AnsiString name = StripFileExt(slash == AnsiString::npos ? path : path.substr(slash + 1));
    SetCaption(Format("%s - [Project \"%s\"]", MainCaption, name));
}

// Only the caption strip of each window is repainted, so a changed name does not redraw the text
// of the documents. The menu and the other bars follow through the requested update.
void TMainForm::UpdateDocumentCaptions() {
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    for (Integer i = dispatcher.Docs.Count() - 1; i >= 0; --i) {
        TDocForm* window = dispatcher.Docs[i]->Window;
        if (window == nullptr || !window->HandleAllocated()) continue;
        const RECT strip{0, 0, window->Width(), TDocForm::CaptionHeight};
        InvalidateRect(window->Handle(), &strip, false);
    }
    RequestUIUpdate();
}

void TMainForm::ActivateNext() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const Integer count = dispatcher.Docs.Count();
    if (count < 2) return;
    const Integer at = dispatcher.Docs.IndexOf(dispatcher.ActiveDoc);
    // The remainder wraps the step around: with three documents, the one after index 2 is index 0.
    dispatcher.Activate(dispatcher.Docs[(at + 1) % count]);
}

// Both flags are cleared before the work, so a request raised during the update is kept for the
// next idle pass. The panels are left alone during progress, because the status bar is then
// showing that. The view bars are applied before the toolbars are looked at, so these follow the
// options of the active document.
void TMainForm::UpdateUI() {
    UIUpdatePending = false;
    StatusRefreshPending = false;
    if (statusBar_ && !ProgressActive) statusBar_->UpdatePanels();
    if (menu_) menu_->Refresh();
    ApplyDocumentViewBars(GetActiveDoc());
    if (toolbars_) {
        // The band comes and goes with the toolbar option and moves with
        // its placement; shown on demand it takes no room of its own.
        const TWinControl& band = toolbars_->Band();
        const bool onDemand = toolbars_->BandOnDemand();
        // A new layout is made only when one of three things differs: the on-demand mode, whether
        // a fixed band should be visible, or the placement of a band that is in use. UpdateUI runs
        // often, and a layout each time would be wasted.
        if (onDemand != bandOnDemand_ || (!onDemand && band.Visible() != toolbars_->BandWanted()) ||
            ((band.Visible() || onDemand) && toolbars_->BandPlacementChanged()))
            ArrangeControls();
        if (onDemand) UpdateBandOnDemand();
        if (band.Visible()) toolbars_->RefreshBand(GetActiveDoc());
        toolbars_->UpdateFloatingToolbar();
    }
    if (docBar_) {
        // The bar comes and goes with the first and last document.
        if (docBar_->Visible() != (Options.View.DocBar && GetDocDispatcher().Docs.Count() > 0)) ArrangeControls();
        docBar_->Refresh();
    }
    UpdateControlBoard();
    RefreshShownGoToForm();
    for (TDocForm* window : VisibleDocWindows()) {
        // The caption strip follows the modified state.
        window->InvalidateView();
    }
}

// For callers that cannot wait for the idle pass. It looks only at full update requests; a pending
// status refresh alone stays with Idle.
void TMainForm::UpdatePendingUI() {
    if (UIUpdatePending) UpdateUI();
}

// Runs between messages, so each step has to be short or limit itself by time. It stays out during
// an emergency and until the start-up has finished.
void TMainForm::Idle() {
    if (InEmergency || StartupPending) return;
    // An undo or redo that went through to another document (a drag
    // between two) brings the document it names forward; the other one of
    // a synchronised side-by-side pair follows its scroll.
    if (TDoc* doc = std::exchange(DocToActivate, nullptr); doc != nullptr && GetDocDispatcher().Docs.IndexOf(doc) >= 0) {
        doc->ActivateWindow();
        doc->ScrollSideBySidePartner();
    }
    if (UIUpdatePending || StatusRefreshPending || SelectionMoved) {
        SelectionMoved = false;
        UpdateUI();
    }
    ShowQueuedMessageDlg();
    if (docBar_) docBar_->CheckHover();
    if (toolbars_ && bandOnDemand_) UpdateBandOnDemand();
    PlaceListPreviewButton();
    // Idle only starts the counting. Once its timer runs, the timer does the further slices, so a
    // burst of messages does not add extra ones.
    if (!occurrenceTimer_ || !occurrenceTimer_->Enabled()) CountOccurrences();
    StepSelectionPreview();
    if (TClipLibPanel* clips = BoardPageObject<TClipLibPanel>(board::pgClips); clips && clips->PreviewRequested())
        clips->RefreshPreview();
    if (instanceServer_) instanceServer_->ServeRequests(0);
    if (!typingPrepared_) PrepareTyping();
    RestoreCursorAfterWait();
    // A modal dialog disables the main window: the Rizuda Zida collects nothing then.
    GetClipboardManager().CaptureClipboardChange(IsWindowEnabled(Handle()));
}

// The flag remembers that the cursor was changed, so RestoreCursorAfterWait knows there is
// something to undo.
void TMainForm::SetWaitCursor() {
    if (App != nullptr) App->SetControlCursor(WaitCursorIndex);
    waitCursorShown_ = true;
}

void TMainForm::RestoreCursorAfterWait() {
    // The wait cursor stays during progress and until WaitCursorPause has passed since the last
    // input. The unsigned subtraction stays right when the tick counter wraps round to zero.
    if (!waitCursorShown_ || ProgressActive || GetTickCount() - LastInputTick < WaitCursorPause) return;
    waitCursorShown_ = false;
    const TDoc* doc = GetActiveDoc();
    if (doc == nullptr || doc->IsMouseOperationActive()) return;
    POINT screen{};
    GetCursorPos(screen);
    const HWND under = WindowFromPoint(screen);
    // FromHandle finds only this program's own controls, so no made-up mouse message goes to
    // another program's window.
    if (under == 0 || TWinControl::FromHandle(under) == nullptr) return;
    POINT client = screen;
    ::ScreenToClient(under, client);
    // The pointer has not moved, so nothing would set its shape anew. A mouse move to its present
    // position makes the control under it choose its cursor again; the message takes client
    // coordinates, hence the conversion.
    SendMessage(under, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

// The flag is set first, so Idle does this once. The autocorrect options and the word lists for
// the user's language are fetched in a quiet moment, not at the first key typed.
void TMainForm::PrepareTyping() {
    typingPrepared_ = true;
    const Integer language = GetUserDefaultLangID();
    GetAutocorrectManager().GetLangOptions(language);
    GetOverusedWordLists().StartLoading(language);
}

// Called both by Idle and by its own timer. The time test keeps steps 400 ms apart however often
// it is called, except that step 1 is followed at once. The timer is switched off, not destroyed,
// when the preview ends, and serves the next one.
void TMainForm::StepSelectionPreview() {
    constexpr Cardinal StepMs = 400;
    TDoc* doc = GetActiveDoc();
    const bool running = doc != nullptr && doc->PreviewActive && !InEmergency && !StartupPending;
    if (!running) {
        if (previewTimer_) previewTimer_->SetEnabled(false);
        return;
    }
    if (doc->PreviewStep == 1 || GetTickCount() - doc->PreviewStepTime >= StepMs) doc->StepSelectionPreview();
    if (!previewTimer_) {
        previewTimer_ = std::make_unique<TTimer>();
        previewTimer_->SetInterval(StepMs);
        previewTimer_->SetOnTimer([this](TTimer&) { StepSelectionPreview(); });
    }
    previewTimer_->SetEnabled(true);
}

// Counts in slices of up to 100 ms so that typing stays possible on long texts. A slice that
// finishes the count stops the timer and asks for a last update; otherwise the timer brings the
// next slice.
void TMainForm::CountOccurrences() {
    constexpr Cardinal SliceMs = 100, StepMs = 300;
    TDoc* doc = GetActiveDoc();
    const bool counting = doc != nullptr && doc->OccurrencesCounting() && !InEmergency && !StartupPending;
    if (!counting) {
        if (occurrenceTimer_) occurrenceTimer_->SetEnabled(false);
        return;
    }
    const bool first = !occurrenceTimer_ || !occurrenceTimer_->Enabled();
    const Cardinal now = GetTickCount();
    if (first) occurrenceStepTick_ = now;
    if (doc->FindOccurrencesFor(SliceMs)) {
        if (occurrenceTimer_) occurrenceTimer_->SetEnabled(false);
        RequestUIUpdate();
        return;
    }
    // The display moves on at most every 300 ms, less often than the slices run. With the first
    // slice at tick 1000, a slice starting at 1200 changes nothing, while one starting at 1300
    // raises the step and requests an update.
    if (now - occurrenceStepTick_ >= StepMs) {
        occurrenceStepTick_ = now;
        ++doc->OccurrenceSteps;
        RequestUIUpdate();
    }
    if (!occurrenceTimer_) {
        occurrenceTimer_ = std::make_unique<TTimer>();
        occurrenceTimer_->SetInterval(SliceMs);
        occurrenceTimer_->SetOnTimer([this](TTimer&) { CountOccurrences(); });
    }
    occurrenceTimer_->SetEnabled(true);
}

// An earlier entry of the same control is removed first, so a control has at most one source. The
// new entry goes to the end, which PlaceListPreviewButton searches first.
void TMainForm::RegisterListPreviewSource(const TListPreviewSource& source) {
    UnregisterListPreviewSource(source.Control);
    previewSources_.push_back(source);
}

// A control must be taken out before it is destroyed, since the list holds a plain pointer to it.
// If the button belongs to this control, the button and an open preview are put away too; a button
// of another control stays.
void TMainForm::UnregisterListPreviewSource(TWinControl* control) {
    std::erase_if(previewSources_, [control](const TListPreviewSource& s) { return s.Control == control; });
    if (!previewButton_ || previewButton_->Source().Control != control) return;
    previewButton_->HideButton();
    if (TFullListPreviewForm* preview = TFullListPreviewForm::Current()) preview->Close();
}

void TMainForm::PlaceListPreviewButton() {
    // With no sources left there is still work while a button shows: the code below has to hide
    // it.
    if (previewSources_.empty() && !(previewButton_ && previewButton_->Showing())) return;
    // A captured mouse means that something is being dragged or tracked, and an open preview needs
    // no button. In both cases the button stays as it is.
    if (GetCapture() != 0 || TFullListPreviewForm::Current() != nullptr) return;
    POINT cursor;
    GetCursorPos(cursor);
    const HWND under = WindowFromPoint(cursor);
    if (previewButton_ && previewButton_->Showing() && under != 0) {
        // The pointer on its way from the item onto the button keeps it.
        for (HWND h = under; h != 0; h = GetParent(h))
            if (h == previewButton_->Handle()) return;
    }
    // Searched from the newest source to the oldest. The window under the pointer must be the
    // control itself, and its HitTest gets the position in screen coordinates and may still find
    // no item there.
    for (auto it = previewSources_.rbegin(); it != previewSources_.rend(); ++it) {
        const TListPreviewSource& source = *it;
        if (source.Control == nullptr || !source.Control->HandleAllocated() || under != source.Control->Handle() ||
            !source.HitTest)
            continue;
        TListPreviewSource::THit hit;
        if (!source.HitTest(cursor, hit)) continue;
        if (!previewButton_) previewButton_ = std::make_unique<TFullListPreviewButtonForm>();
        previewButton_->Place(source, hit);
        return;
    }
    // Reached when no source has an item under the pointer, so the button no longer belongs to
    // anything.
    if (previewButton_ && previewButton_->Showing()) previewButton_->HideButton();
}

// Takes the pointer in client coordinates. The edge strip that calls the band is tested first,
// then the surroundings of a band already showing. A disabled window, a start-up in progress or a
// mouse operation in the document hides it regardless of position.
bool TMainForm::ShouldHideBand(POINT cursor) {
    if (!toolbars_ || StartupPending || !IsWindowEnabled(Handle())) return true;
    const TDoc* doc = GetActiveDoc();
    if (doc != nullptr && doc->IsMouseOperationActive()) return true;
    const RECT client = ClientRect();
    constexpr int reach = 3;
    switch (toolbars_->BandAlign()) {
        case 1:
            if (cursor.x < reach) return false;
            break;
        case 2:
            // In a client area 1000 wide the strip begins at 997. There is no upper limit, so a
            // pointer beyond the right edge counts too.
            if (cursor.x >= client.right - reach) return false;
            break;
        default:
            // The strip under the menu bar (over the menu the pointer is
            // on its way to a menu).
            if (cursor.x >= -10 && cursor.x < client.right + 10 && cursor.y >= bandAreaTop_ &&
                cursor.y < bandAreaTop_ + reach)
                return false;
            break;
    }
    const TWinControl& band = toolbars_->Band();
    if (!band.Visible()) return true;
    const RECT near{band.Left() - 10, band.Top() - 5, band.Left() + band.Width() + 5, band.Top() + band.Height() + 10};
    // Once shown, the band stays while the pointer is within a margin around it, so a small slip
    // off its edge does not take it away. Further out it goes only when BandIdle allows it.
    if (cursor.x >= near.left && cursor.x < near.right && cursor.y >= near.top && cursor.y < near.bottom) return false;
    return toolbars_->BandIdle();
}

// The toolbars must exist; both callers check that.
void TMainForm::UpdateBandOnDemand() {
    POINT screen{};
    GetCursorPos(screen);
    const bool hide = ShouldHideBand(ScreenToClient(screen));
    TWinControl& band = toolbars_->Band();
    // Hide and visible being different means the band is already as wanted: shown and to stay, or
    // hidden and to stay so. Only when they are equal is there a change to make.
    if (hide != band.Visible()) return;
    band.SetVisible(!hide);
    if (hide) return;
    // A band on demand gets no room of its own and lies over the documents, so it is raised to the
    // top, without being moved, resized or activated, which leaves the focus in the text.
    SetWindowPos(band.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // UpdateUI skips a hidden band, so its buttons may be out of date and are refreshed as it
    // appears.
    toolbars_->RefreshBand(GetActiveDoc());
}

void TMainForm::BeginProgress(Integer maximum, const AnsiString& message) {
    SetWaitCursor();
    // Must be set before the layout below: ArrangeControls passes it to StatusBarWanted, and that
    // is what brings out a hidden status bar.
    ProgressActive = true;
    if (statusBar_ && !statusBar_->Visible()) ArrangeControls();
    ProgressMax = maximum;
    ProgressPosition = 0;
    ProgressMessage = message;
    if (statusBar_) {
        statusBar_->SetProgressMax(maximum);
        statusBar_->SetMessage(1, message);
    }
}

void TMainForm::SetProgressPosition(Integer position) {
    // With a maximum of 50 a position of 70 becomes 50. A negative maximum is taken as 0, because
    // std::clamp requires that its upper limit is not below the lower one.
    ProgressPosition = std::clamp(position, 0, std::max(ProgressMax, 0));
    if (statusBar_) statusBar_->SetProgressPosition(ProgressPosition);
}

// The full position is set while the progress is still active. A new layout is made only if the
// bar was out just for the progress and now has to go again.
void TMainForm::EndProgress(bool showFull) {
    if (showFull) SetProgressPosition(ProgressMax);
    ProgressActive = false;
    if (statusBar_) statusBar_->SetMessage(0, AnsiString());
    if (statusBar_ && statusBar_->Visible() != StatusBarWanted(false)) ArrangeControls();
}

// Remembers the running progress without ending it. The old record is dropped first, so suspending
// while nothing runs leaves nothing for ResumeProgress to bring back.
void TMainForm::SuspendProgress() {
    suspendedProgress_.reset();
    if (ProgressActive) suspendedProgress_ = TSuspendedProgress{ProgressMax, ProgressPosition, ProgressMessage};
}

void TMainForm::ResumeProgress() {
    if (!suspendedProgress_) return;
    // The record is emptied as it is taken, so a second resume does nothing. BeginProgress starts
    // at 0, which is why the position has to be set after it.
    const TSuspendedProgress kept = *std::exchange(suspendedProgress_, std::nullopt);
    BeginProgress(kept.Max, kept.Message);
    SetProgressPosition(kept.Position);
}

void TMainForm::SetStatusMessage(Byte mode, const AnsiString& text) {
    if (statusBar_) statusBar_->SetMessage(mode, text);
}

// Centres the form across the window and leaves room for a number of status bar heights below it.
// The top bit of rows is masked off, so 0x82 counts as 2. In a window from 0 to 600 with a bar of
// 20, two rows put a form 100 high at 460.
void TMainForm::PlaceFormAtBottom(TForm& form, Byte rows) {
    const int barHeight = statusBar_ ? statusBar_->BarHeight() : 0;
    const int left = Left() + (Width() - form.Width()) / 2;
    const int top = Top() + Height() - (rows & 0x7F) * barHeight - form.Height();
    form.SetBounds(left, top, form.Width(), form.Height());
}

// Saved messages form a stack, so messages shown within one another come back in reverse order.
// Each save needs its own restore; a restore with nothing saved is ignored.
void TMainForm::SaveStatusMessage() {
    if (!statusBar_) return;
    savedStatus_.push_back({statusBar_->Mode(), statusBar_->Message()});
}

void TMainForm::ShowStatusMessage(const AnsiString& text) {
    if (statusBar_) statusBar_->SetMessage(2, text);
}

void TMainForm::RestoreStatusMessage() {
    if (!statusBar_ || savedStatus_.empty()) return;
    const TSavedStatus saved = savedStatus_.back();
    savedStatus_.pop_back();
    statusBar_->SetMessage(saved.Mode, saved.Message);
}

// Can be called again: the server and the timer are each made once. If publishing fails no timer
// is made on that call.
bool TMainForm::PublishInstance() {
    if (!instanceServer_) instanceServer_ = std::make_unique<TInstanceServer>(this);
    if (!instanceServer_->Publish()) return false;
    if (!instanceTimer_) {
        // The idle handler serves requests too; the timer wakes the loop
        // while nothing else happens.
        instanceTimer_ = std::make_unique<TTimer>();
        instanceTimer_->SetOnTimer([this](TTimer&) {
            if (instanceServer_) instanceServer_->ServeRequests(0);
        });
        instanceTimer_->SetInterval(InstancePollInterval);
    }
    return true;
}

// Answers requests from other starts of the program. 0 means no or refused, and is the answer to
// everything while the program is ending, printing or in an emergency.
std::intptr_t TMainForm::InstanceMessageReceived(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message != 2024 || Terminating || PrintMode || InEmergency || TDoc::IsApplicationShuttingDown()) return 0;
    switch (static_cast<Integer>(wParam)) {
        case irRestore:
            // Only a minimized window is set to normal, so a maximized one keeps its size when it
            // is brought forward.
            if (WindowState() == TWindowState::wsMinimized) SetWindowState(TWindowState::wsNormal);
            Show();
            return 1;
        case irCanAccept: return CanAcceptDocuments() ? 1 : 0;
        case irOpen:
        case irOpenAndPrint: {
            // The path travels as an atom, a 16-bit number in lParam that stands for a string. An
            // unknown atom gives an empty name, and the request is refused.
            const AnsiString path = GetAtomName(static_cast<Word>(lParam));
            if (path.empty()) return 0;
            TDocDispatcher& dispatcher = GetDocDispatcher();
            // A file that OpenFile does not open still counts as opened if a document with that
            // name is already there.
            const bool opened = dispatcher.OpenFile(path) || dispatcher.FindDocByFileName(path, true) != nullptr;
            if (opened) Show();
            if (opened && wParam == irOpenAndPrint) {
                // Printing is only queued and posted here, so the other instance gets its answer
                // without waiting for the print. The path is stored before the message that takes
                // it out is posted.
                handedOverPrints_.push_back(path);
                PostMessage(Handle(), PrintHandedOverMessage, 0, 0);
            }
            return opened ? 1 : 0;
        }
        case irIsMinimized: return WindowState() == TWindowState::wsMinimized ? 1 : 0;
        case irMinimize: SetWindowState(TWindowState::wsMinimized); return 1;
        case irStartedWithoutSettings:
            return HasSwitch(swDontLoadSettings) && HasSwitch(swDontSaveSettings) ? 1 : 0;
        default: return 0;
    }
}

bool TMainForm::CanAcceptDocuments() {
    // A modal dialog disables the main window; a document being dragged in
    // or tracked by the mouse must not change under the user's hand.
    if (HandleAllocated() && !IsWindowEnabled(Handle())) return false;
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    // At the document limit the answer is no, so the asking instance learns this before it hands a
    // file over.
    if (dispatcher.Docs.Count() >= TDocDispatcher::MaxDocuments) return false;
    const TDoc* active = dispatcher.ActiveDoc;
    return active == nullptr || !active->IsMouseOperationActive();
}

// The questions that can stop the closing come before Terminating is set, so a refusal leaves the
// program running normally. The documents are asked from the last to the first, which keeps the
// index valid even if one leaves the list.
bool TMainForm::CloseQuery() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (Integer i = dispatcher.Docs.Count() - 1; i >= 0; --i) {
        if (!dispatcher.QueryCloseDocument(dispatcher.Docs[i])) return false;
    }
    // "-sd": the program only started; nothing more is asked.
    if (HasSwitch(swShutDown)) {
        Terminating = true;
        return true;
    }
    if (!GetClipboardManager().QueryKeepEncryptedCopy()) return false;
    // The monthly update check comes on the way out, once the documents
    // are dealt with.
    if (IsUpdateCheckDue(DateToDayIndex(Date()))) RunUpdateCheck(UpdateHost);
    // The open project keeps the documents as they are now.
    if (CurrentDocProject && !CurrentDocProject->SaveToFile(CurrentDocProject->ProjectFileName)) return false;
    if (!GetClipboardManager().SaveClippyBank(false)) ShowErrorMessage("The Rizuda Zida could not be saved.");
    // The next start shows the Rizuda Zida's window again when it shows now.
    if (IsClippyBankWindowShown()) Options.View.Flags |= ClippyBankWindowFlag;
    else Options.View.Flags &= static_cast<Word>(~ClippyBankWindowFlag);
    // The windows go back to their places before the program ends.
    if (InFullScreen()) CommandRunner().Execute(7000);
    // Set last, because the steps above still need a working program: once it is set, requests
    // from other instances are refused and the timers hold back.
    Terminating = true;
    return true;
}

// Applies the current setting and can be called after each change of it. The setting is in
// minutes, so 5 becomes 300000 ms; zero or less removes the timer.
void TMainForm::UpdateSafeCopyTimer() {
    const Integer minutes = Options.LoadSave.AutoSave;
    if (minutes <= 0) {
        safeCopyTimer_.reset();
        return;
    }
    if (!safeCopyTimer_) {
        safeCopyTimer_ = std::make_unique<TTimer>();
        safeCopyTimer_->SetOnTimer([](TTimer&) { SaveSafeCopies(); });
    }
    safeCopyTimer_->SetInterval(UINT(minutes) * 60000u);
}

void TMainForm::StartDocBarHoverTimer(Cardinal ms) {
    if (!docBarHoverTimer_) {
        docBarHoverTimer_ = std::make_unique<TTimer>();
        docBarHoverTimer_->SetEnabled(false);
        docBarHoverTimer_->SetOnTimer([this](TTimer&) {
            // Stopped first, which makes the repeating timer fire once per start.
            StopDocBarHoverTimer();
            if (docBar_) TDocBarDropTarget::ActivateHoverDocument(*docBar_);
            // Called directly, not requested, so the newly activated document shows in the bars
            // without waiting for an idle pass.
            UpdateUI();
        });
    }
    // Switching it off and on again starts the wait afresh, so each call gives the full time from
    // now.
    docBarHoverTimer_->SetEnabled(false);
    docBarHoverTimer_->SetInterval(ms);
    docBarHoverTimer_->SetEnabled(true);
}

void TMainForm::StopDocBarHoverTimer() {
    if (docBarHoverTimer_) docBarHoverTimer_->SetEnabled(false);
}

// Made once and then left running; each tick decides what is to be done. The order within a tick
// matters: the check goes one step on, then a waiting jump to the next issue is served, then
// messages and questions, and last the wrong-language search.
void TMainForm::StartSpellingTimer() {
    if (spellingTimer_) return;
    spellingTimer_ = std::make_unique<TTimer>();
    spellingTimer_->SetOnTimer([this](TTimer&) {
        // A message box switches checking as you type off while it shows;
        // the marks stay as they were behind it.
        // Before the manager is made no text has marks.
        const TSpellcheckManager* made = ExistingSpellcheckManager();
        qrv::PaintOptions().SpellingMarks = made != nullptr && made->MarksShown(Options.SpellFlags);
        if (Terminating || InEmergency || (Options.SpellFlags & soAsYouType) == 0) {
            // Without checking as you type there is no next issue to go to.
            NextSpellingIssueRequested = false;
            return;
        }
        TDoc* doc = GetActiveDoc();
        if (doc == nullptr || doc->PrintPreview) return;
        TSpellcheckManager& manager = GetSpellcheckManager();
        // Copied at each tick, so a changed spelling option takes effect without a restart of the
        // timer.
        manager.Options = Options.SpellFlags;
        const Cardinal now = GetTickCount();
        // The state before the step is kept to notice a change: the language detector and the
        // status bar compare it with the state afterwards.
        const Byte state = doc->SpellCheckState;
        if (manager.BackgroundStep(*doc, now)) doc->InvalidateWindow();
        if (!wrongLanguage_) wrongLanguage_ = std::make_unique<TWrongLanguageDetector>();
        wrongLanguage_->CheckEnded(*doc, state, manager);
        // The status bar's spelling section follows the check.
        if (doc->SpellCheckState != state && statusBar_ && !ProgressActive) statusBar_->UpdatePanels();
        if (NextSpellingIssueRequested) {
            // Cleared before the jump, so one request moves the caret once.
            NextSpellingIssueRequested = false;
            if (doc->Window != nullptr) doc->Window->GoToNextSpellingIssue();
            return;
        }
        // A spellchecker that cannot check (the Hunspell library or a
        // dictionary missing) is named in the status bar for a few seconds.
        constexpr Cardinal problemShownMs = 8000;
        // The old message is taken away before a new one may be saved over, which keeps saves and
        // restores paired.
        if (spellProblemShowing_ && now - spellProblemTick_ > problemShownMs) {
            RestoreStatusMessage();
            spellProblemShowing_ = false;
        }
        if (!spellProblemShowing_ && manager.Problems.size() > spellProblemsShown_) {
            AnsiString text;
            // Only problems not yet named are joined: with 2 shown and 3 known, the text holds
            // just the third.
            for (std::size_t i = spellProblemsShown_; i < manager.Problems.size(); ++i)
                text += (text.empty() ? "" : " ") + manager.Problems[i];
            spellProblemsShown_ = manager.Problems.size();
            SaveStatusMessage();
            ShowStatusMessage(text);
            spellProblemTick_ = now;
            spellProblemShowing_ = true;
        }
        // A lexicon file that did not load is asked about when the window
        // takes input again: the background check itself asks nobody.
        AskLexiconQuestion(manager);
        // Text in a wrong language is looked for while the window takes
        // input, between checks.
        if (IsWindowEnabled(Handle()) && wrongLanguage_->Pending(*doc)) {
            // Idle time is the shorter of the time since the last input and since the last search
            // step. With input 500 ms ago and a step 50 ms ago it is 50, so the steps are spread
            // out even when nobody types.
            const Cardinal idle = std::min(now - LastInputTick, now - wrongLanguageWorkTick_);
            if (wrongLanguage_->Step(*doc, manager, idle)) wrongLanguageWorkTick_ = GetTickCount();
        }
    });
    spellingTimer_->SetInterval(10);
}

// The message box runs its own message loop, in which the spelling timer goes on ticking and comes
// back here. The flag keeps that from opening a second box over the first.
void TMainForm::AskLexiconQuestion(TSpellcheckManager& manager) {
    if (askingLexicon_ || manager.LexiconQuestions.empty()) return;
    // The question waits until the main window is active, the mouse is free and no popup menu is
    // open, so it does not break into something the user is doing.
    if (!IsWindowEnabled(Handle()) || GetActiveWindow() != Handle() || GetCapture() != 0 || TrackedPopupWindow() != 0)
        return;
    TSpellcheckManager::TLexiconQuestion question;
    AnsiString text;
    if (!manager.TakeLexiconQuestion(question, text)) return;
    askingLexicon_ = true;
    const bool keep = ShowMessageDlg(text, mtWarning, mbYes | mbNo) == IDYES;
    askingLexicon_ = false;
    manager.AnswerLexiconQuestion(question, keep);
    // The answer may change which words count as known, so the active document is checked again,
    // unless its checking is off.
    if (TDoc* doc = GetActiveDoc(); doc != nullptr && doc->SpellCheckState != ssOff) doc->SpellCheckState = ssRunning;
}

// Tests the cheap conditions first and gets the spellcheck manager only when an offer could be
// shown at all. If the offer returns true, the program closes through the usual questions.
void TMainForm::OfferSpellcheckersWhenIdle(Cardinal idleMs) {
    if (idleMs < IdleBeforeDownloadOffer || Terminating || InEmergency || StartupPending) return;
    if (!IsWindowEnabled(Handle()) || GetCapture() != 0 || TrackedPopupWindow() != 0) return;
    TSpellcheckManager& manager = GetSpellcheckManager();
    if (!manager.HasDownloadsToOffer()) return;
    if (OfferSpellcheckerDownloads(manager)) Close();
}

// Nothing is written when the portable drive is gone. Otherwise each open document decides in
// SaveSafeCopy what to keep, and the clip bank is saved with true, where the exit passes false.
void TMainForm::SaveSafeCopies() {
    if (PortableDriveGone()) return;
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) dispatcher.Docs[i]->SaveSafeCopy();
    GetClipboardManager().SaveClippyBank(true);
}
