#pragma once
// The main window: the client area that holds the document windows, the
// status bar, the idle work (the deferred refresh of menus, bars and status
// bar, the queued message boxes, the single-instance requests), the
// safe-copy timer and the window commands (cascade, tile, next window).

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/forms/ListPreviewSource.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/forms/CommandForm.h"
#include "foundation/forms/MessageBoxWatcher.h"
#include "platform/instance/InstanceServer.h"
#include "platform/rtl/SysTypes.h"

class Exception;
class TControlBoard;
class TDoc;
class TDocBar;
class TFullListPreviewButtonForm;
class TMainMenuBar;
class TMainToolbars;
class TTimer;
class TSpellcheckManager;
class TStatusBar;
class TMdiClient;
class TWrongLanguageDetector;

class TMainForm : public TCommandForm, public IInstanceReceiver, public IProgramStatus, public IMessageBoxWatcher {
public:
    TMainForm();
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The safe-copy timer: every "AutoSave" minutes (0: off) each open
    // document writes its safe copy when one is due. Call again after the
    // setting changed.
    void UpdateSafeCopyTimer();
    static void SaveSafeCopies();
    // The background spelling timer: every 10 ms, while spelling as you
    // type is on, a short check step for the active document, then a step
    // of the wrong-language detection.
    void StartSpellingTimer();
    // The document bar's timer: started when a drag from another window
    // comes over the button of a document other than the active one, it
    // activates that document once (TDocBarDropTarget::ActivateHoverDocument)
    // and refreshes the window; the drag moving off the button stops it.
    void StartDocBarHoverTimer(Cardinal ms);
    void StopDocBarHoverTimer();
    // After a pause of the user's (idleMs since the last input), while the
    // window takes input and no menu or drag is under way: the languages
    // the spelling checks met without a spellchecker are offered for
    // download, each once a run; a setup queued to install closes the
    // window (it runs after the program ends).
    void OfferSpellcheckersWhenIdle(Cardinal idleMs);
    // Asks the first waiting question about a lexicon that did not load,
    // while the main window is active and takes input.
    void AskLexiconQuestion(TSpellcheckManager& manager);
    static constexpr Cardinal IdleBeforeDownloadOffer = 5000;
    // The tick of the user's last key or mouse input (the message loop
    // keeps it).
    Cardinal LastInputTick = 0;

    // The caption: MainCaption, with the open document project's name
    // (without folder and extension) as "%s - [Project \"%s\"]".
    void UpdateProjectCaption();
    AnsiString MainCaption;
    // Paints every document window's caption again (last to first): its
    // file name and marks (TDocForm::CaptionText), which the menus' window
    // list follows at the next refresh.
    void UpdateDocumentCaptions();

    // Hides the floating Find/Replace window and, when they were made, the
    // Symbols & Characters, Go To and Overused Words windows (the last
    // document closed: they have nothing left to work on).
    void HideFloatingForms();

    // Sets the flag that the idle handler's next pass refreshes by.
    void RequestUIUpdate() { UIUpdatePending = true; }
    // After every message box: the menus, bars and status bar are
    // refreshed at the next idle pass, and an operation of the active
    // document that was running re-creates its caret when it ends (the box
    // took the caret away).
    void MessageBoxOpened(bool checkingAsYouType) override;
    void MessageBoxClosed() override;
    // Carries out a pending refresh at once.
    void UpdateUI();
    void UpdatePendingUI() override;
    // One pass of the idle work: the pending refresh, one queued message
    // box, the single-instance requests waiting; the first also reads the
    // typing language's data (PrepareTyping).
    void Idle();

    // The hourglass at once, for work that keeps the program busy (every
    // progress shows it): the idle work after it, once the user paused for
    // WaitCursorPause ms, moves the mouse again over the window under it,
    // whose own cursor comes back.
    void SetWaitCursor();
    static constexpr Cardinal WaitCursorPause = 50;
    // Progress mode of the status bar: 0 .. maximum, with a message.
    void BeginProgress(Integer maximum, const AnsiString& message) override;
    void SetProgressPosition(Integer position) override;
    void EndProgress(bool showFull) override;
    void SuspendProgress() override;
    void ResumeProgress() override;
    void SetStatusMessage(Byte mode, const AnsiString& text) override;
    void PlaceFormAtBottom(TForm& form, Byte rows) override;
    // A message of its own in the status bar (a linked picture being
    // downloaded while a document opens): SaveStatusMessage keeps what the
    // bar shows, RestoreStatusMessage brings back what the matching save
    // kept (the pairs nest).
    void SaveStatusMessage();
    void ShowStatusMessage(const AnsiString& text);
    void RestoreStatusMessage();

    // The area the document windows live in, and the status bar; nullptr
    // before the window is built.
    TWinControl* Client() const;
    TStatusBar* StatusBar() const { return statusBar_.get(); }
    // The menu bar and its menu (shell/mainwindow/MainWindowBars.h); nullptr before
    // the window is built.
    TMainMenuBar* MenuBar() const { return menu_.get(); }
    TDocBar* DocBar() const { return docBar_.get(); }
    // The Control Board beside the documents; nullptr until first shown.
    TControlBoard* ControlBoard() const { return board_.get(); }
    // The toolbar band, the floating toolbar and the Customize Toolbars
    // dialog (shell/mainwindow/MainWindowBars.h); nullptr before the window is built.
    TMainToolbars* Toolbars() const { return toolbars_.get(); }
    // Controls whose item previews get the "Full preview" button while the
    // pointer rests on an item too small to read; removing one hides its
    // button.
    void RegisterListPreviewSource(const TListPreviewSource& source);
    void UnregisterListPreviewSource(TWinControl* control);
    // The button; nullptr before it was first needed.
    TFullListPreviewButtonForm* ListPreviewButton() const { return previewButton_.get(); }
    // Window commands over the document windows.
    void Cascade();
    void TileHorizontally();
    void TileVertically();
    void ActivateNext();
    // Lays out the status bar, the client area and a maximised document
    // window.
    void ArrangeControls();
    // With the toolbars shown on demand: whether the band is to be hidden
    // now, the pointer at the point (client coordinates). It shows while
    // the pointer touches the edge the band docks to (at the top the 3
    // pixels under the menu bar, from 10 pixels beyond the sides), rests on
    // it (widened by 10 pixels left and below, 5 above and right) or
    // while the band is in use; never during start-up, while a modal
    // dialog disables the window or a mouse operation runs in the document.
    bool ShouldHideBand(POINT cursor);

    // Starts answering single-instance requests; false when this instance
    // cannot be found by others.
    bool PublishInstance();
    // A single-instance request (message 2024): the request codes of
    // SingleInstance.h; 0 while the program ends.
    std::intptr_t InstanceMessageReceived(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Whether a second start may hand its documents over: no modal dialog
    // is up, fewer than 100 documents are open and the active one is not
    // in a mouse operation.
    bool CanAcceptDocuments();

    // The application's exception handler. An exception that escaped a
    // sensitive operation may have left its document damaged: the document
    // is closed after the user was told, and after an offer to save it
    // under another name when it is modified; a save that fails or is
    // cancelled asks before the changes are given up. Any other exception
    // is reported.
    void AppException(const Exception& e);
    // Set while AppException deals with a failed sensitive operation.
    bool InEmergency = false;

    // Asks to save each modified document; false when the user cancelled.
    bool CloseQuery() override;
    void WndProc(TMessage& message) override;

    bool UIUpdatePending = false;
    // The active document's style list changed: at the next update of the
    // band the style box compares its items with the styles (even while it
    // is in use); the band clears it once its bars are updated.
    bool StyleListChanged = false;
    bool StatusRefreshPending = false;
    // "Show next misspelling" asked for the next spelling issue of the
    // active document; the spelling timer goes there.
    bool NextSpellingIssueRequested = false;
    // Set by every selection change.
    bool SelectionMoved = false;
    bool ProgressActive = false;
    Integer ProgressMax = 0;
    Integer ProgressPosition = 0;
    AnsiString ProgressMessage;
    TDoc* DocToActivate = nullptr;
    // Set while the program ends: requests are answered 0.
    bool Terminating = false;
    // From the start of the program until the main window handles
    // AfterStartMessage (posted once everything started): the idle work
    // and the background layout wait. "-sd" closes the window then.
    static constexpr UINT AfterStartMessage = 2044;
    // Posted for each document a second start handed over to be printed:
    // the request is answered first (the sender does not wait on the Print
    // dialog), then the document is printed and closed.
    static constexpr UINT PrintHandedOverMessage = 2045;
    bool StartupPending = false;
    // Started to print the command-line documents: requests are answered 0.
    bool PrintMode = false;

private:
    void BuildControls();
    // After the first start: offers the personalization wizard.
    void OfferPersonalization();
    // The Control Board's part of the layout and of each UI refresh
    // (MainControlBoard.cpp): shown or hidden by the options and the
    // active document, then docked at its side of the area; the area left
    // for the document windows comes back.
    bool ControlBoardWanted() const;
    RECT PlaceControlBoard(const RECT& area);
    void UpdateControlBoard();
    // Shows or hides the band on demand by the pointer's place.
    void UpdateBandOnDemand();
    // Places the "Full preview" button by the item under the pointer.
    void PlaceListPreviewButton();
    // The count of the active document's instances of the selected text,
    // 100 ms of search at a time with a pause as long between: the first
    // slice from the idle work, the rest from a timer; a running count
    // counts a step every 300 ms for the status bar.
    void CountOccurrences();
    // Steps the active document's selection preview: the first step from
    // the idle work as soon as it is shown, the rest from a timer while it
    // runs.
    void StepSelectionPreview();
    std::unique_ptr<TTimer> previewTimer_;
    // Once, from the first idle work after the start: the data the first
    // words typed in the user's language would otherwise wait for (its
    // autocorrect lists and exceptions, and the overused-words lists of
    // inflected forms that order the word completion's candidates, these
    // read on a thread of their own: the idle pass does not hold up a
    // drop or a drag that comes meanwhile).
    void PrepareTyping();
    bool typingPrepared_ = false;
    void RestoreCursorAfterWait();
    bool waitCursorShown_ = false;
    std::unique_ptr<TTimer> occurrenceTimer_;
    Cardinal occurrenceStepTick_ = 0;
    std::vector<TListPreviewSource> previewSources_;
    std::unique_ptr<TFullListPreviewButtonForm> previewButton_;
    bool bandOnDemand_ = false;
    // The top of the area the band docks to (under the menu bar).
    int bandAreaTop_ = 0;
    struct TSavedStatus {
        Byte Mode = 0;
        AnsiString Message;
    };
    std::vector<TSavedStatus> savedStatus_;
    struct TSuspendedProgress {
        Integer Max = 0;
        Integer Position = 0;
        AnsiString Message;
    };
    std::optional<TSuspendedProgress> suspendedProgress_;
    std::unique_ptr<TMainMenuBar> menu_;
    std::unique_ptr<TMdiClient> client_;
    std::unique_ptr<TStatusBar> statusBar_;
    std::unique_ptr<TDocBar> docBar_;
    std::unique_ptr<TControlBoard> board_;
    // Freed before the document bar, the Control Board, the status bar and
    // the client area; the menu bar goes last.
    std::unique_ptr<TMainToolbars> toolbars_;
    std::unique_ptr<TTimer> safeCopyTimer_;
    std::unique_ptr<TTimer> instanceTimer_;
    // The documents handed over to be printed, first first.
    std::deque<AnsiString> handedOverPrints_;
    std::unique_ptr<TTimer> spellingTimer_;
    std::unique_ptr<TTimer> docBarHoverTimer_;
    std::unique_ptr<TWrongLanguageDetector> wrongLanguage_;
    // The detector's work counts as activity: its waits start again after it.
    Cardinal wrongLanguageWorkTick_ = 0;
    // Spellcheckers that could not be made ready are named in the status
    // bar for a while, each once.
    std::size_t spellProblemsShown_ = 0;
    Cardinal spellProblemTick_ = 0;
    bool spellProblemShowing_ = false;
    bool askingLexicon_ = false;
    std::unique_ptr<TInstanceServer> instanceServer_;
};

// The main window; nullptr before it exists and after it is gone. Setting
// it also makes it the program status (foundation/app/ProgramStatus.h).
TMainForm* GetMainForm();
void SetMainForm(TMainForm* form);
