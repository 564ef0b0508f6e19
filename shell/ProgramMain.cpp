#include "shell/ProgramMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/CommandRunner.h"
#include "dialogs/FindReplaceWindow.h"
#include "dialogs/HotKeyRunner.h"
#include "dialogs/ListGallery.h"
#include "document/layout/printing/DocPrint.h"
#include "document/model/LayoutMetrics.h"
#include "foundation/app/App.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/FileAssoc.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/app/HelpManager.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/app/SingleInstance.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "language/completion/WordCompletion.h"
#include "language/hyphenation/HyphManager.h"
#include "foundation/fonts/FontManager.h"
#include "platform/gui/DisplayLoss.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/sys/Ticks.h"
#include "shell/BackgroundPagination.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"
#include "shell/files/UpdateCheck.h"
#include "shell/settings/OptionsEditorForm.h"
#include "shell/timers/TimedBackups.h"
#include "shell/dragdrop/DocDropTarget.h"

namespace {

constexpr const char* kProgramTitle = "Quorvane Word Processor";

void RunMessageLoop(TApp& app) {
    while (!app.Terminated) {
        try {
            app.HandleMessage();
        } catch (...) {
            app.HandleException(&app);
        }
    }
}

// Set by SIGTERM (the session ends, or a service manager stops the
// program): the program ends without asking anything, the unsaved changes
// of each document kept in its safe copy for the next start.
volatile std::sig_atomic_t closeRequested = 0;

void RequestClose(int) {
    closeRequested = 1;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s 4.0.2.2\n", kProgramTitle);
            return 0;
        }
    }

    SetCommandLineParams(argc, argv);
    ParseCommandLine();
    TOptionsHolder& holder = GetOptionsHolder();
    // The holder was made before the command line's parse measured the
    // screen: the status bar's default sections are the measured screen's.
    holder.Env.DefaultStatusBarPanels = static_cast<Integer>(StatusBarDefaultMask);
    holder.LastRunVersion = holder.ReadLastRunVersion();

    TApp app;
    app.SetTitle(kProgramTitle);
    // The handles, margins and lines drawn at 96 dots per inch take the
    // screen's size.
    ScaleLayoutMetrics();
    // The association and uninstall switches do their work and end the run.
    if (HasSwitch(swAssociate)) {
        AssociateFileTypes(GetSwitchValue(swAssociate, ""));
        return 0;
    }
    if (HasSwitch(swUninstall)) {
        UninstallProgram();
        FreeHelpManager();
        return 0;
    }
    if (ForwardToRunningInstance()) return 0;

    CreateSharedManagers();
    holder.LoadAll();
    LoadFindReplaceSettings();
    HotKeyRunner().LoadFromOptions(holder);
    holder.OnApplyOptions = ApplyOptionsToWindows;
    holder.Savers = {SaveAutocorrectSettings, SaveHyphenationSettings, SaveSoundSettings};
    CreateSoundManager();
    // A newer installation's shared files reach the user's copies.
    ApplySharedDataUpdates();
    // The documents paint with the colours of the chosen scheme.
    if (ColorManager != nullptr) ColorManager->ApplyScheme();

    TDocDispatcher& dispatcher = GetDocDispatcher();
    dispatcher.FindSafeCopies();
    {
        TMainForm mainForm;
        SetMainForm(&mainForm);
        mainForm.StartupPending = true;
        mainForm.MainCaption = kProgramTitle;
        mainForm.UpdateProjectCaption();
        RECT work;
        GetWorkArea(work);
        mainForm.SetBounds(work.left + 40, work.top + 40, (work.right - work.left) * 3 / 4,
                           (work.bottom - work.top) * 3 / 4);
        app.MainForm = &mainForm;
        mainForm.Show();
        mainForm.ArrangeControls();
        PlayEventSound(seStart);
        dispatcher.WindowClient = mainForm.Client();
        // Files dropped on the main window (not on a document) open.
        const TFileDropTarget fileDrop(mainForm, {mainForm.Client()});
        mainForm.PrintMode = HasSwitch(swPrint) || HasSwitch(swPrintTo);
        mainForm.PublishInstance();
        mainForm.UpdateSafeCopyTimer();
        if (!mainForm.PrintMode) mainForm.StartSpellingTimer();
        if ((Options.View.Flags & ClippyBankWindowFlag) != 0) ShowClippyBankWindow(true);
        if (HasSwitch(swFullScreen)) {
            // "-fs": the program comes up in full screen, without the
            // command's sound.
            const TSoundsMuted quiet;
            CommandRunner().Execute(7000);
        }
        dispatcher.StartSession();
        mainForm.UpdateUI();
        PostMessage(mainForm.Handle(), TMainForm::AfterStartMessage, 0, 0);
        if (StartMode == 2) {
            // Print mode: the documents named on the command line are
            // printed, then the program ends.
            for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) PrintDocument(*dispatcher.Docs[i]);
            mainForm.Close();
        }

        // QRV_DUMP_WINDOW=file.png writes the main window with its child
        // windows once everything queued has been handled, then ends the
        // program: a screenshot for headless runs.
        const char* dumpFile = std::getenv("QRV_DUMP_WINDOW");
        const bool dump = dumpFile != nullptr && *dumpFile != '\0';
        app.OnException = [&](const void*, const Exception& e) { mainForm.AppException(e); };
        TBackgroundPagination backgroundPagination;
        app.OnMessage = [&](MSG& message, bool&) {
            backgroundPagination.NoteMessage(message, GetTickCount());
            mainForm.LastInputTick = backgroundPagination.LastInput();
        };
        // Timer 2: the font cache keeps the most used fonts first.
        TTimer fontUsageTimer;
        fontUsageTimer.SetInterval(15000);
        fontUsageTimer.SetOnTimer([&](TTimer&) {
            if (FontManager != nullptr && !mainForm.StartupPending) FontManager->SortByUsage();
        });
        // Housekeeping: the timed backups and the spellchecker download
        // offers.
        TTimer backupTimer;
        backupTimer.SetInterval(1000);
        backupTimer.SetOnTimer([&](TTimer&) {
            if (PortableDriveGone() || mainForm.Terminating || mainForm.InEmergency || mainForm.StartupPending) return;
            const Cardinal idle = GetTickCount() - backgroundPagination.LastInput();
            RunTimedBackups(dispatcher, idle, Now());
            mainForm.OfferSpellcheckersWhenIdle(idle);
        });
        app.OnIdle = [&] {
            mainForm.Idle();
            if (!dump) return;
            if (!DumpWindowTreeToPng(mainForm.Handle(), dumpFile))
                std::fprintf(stderr, "cannot write %s\n", dumpFile);
            app.OnIdle = nullptr;
            mainForm.Close();
        };

        std::signal(SIGTERM, RequestClose);
        // A broken display connection ends the program on the spot; the
        // changes are kept first, as at the session's end, and the next
        // start offers them back.
        qrv::gui::SetDisplayLostHandler([&] { dispatcher.KeepSafeCopiesOfChanges(); });
        TTimer closeWatch;
        closeWatch.SetOnTimer([&](TTimer&) {
            if (closeRequested == 0) return;
            closeRequested = 0;
            dispatcher.KeepSafeCopiesOfChanges();
            // Ends the message loop, and any dialog's loop shown meanwhile.
            app.SessionEnded = true;
            mainForm.Terminating = true;
            app.Terminated = true;
        });
        closeWatch.SetInterval(200);
        // A portable copy whose drive goes (the stick pulled out) ends at
        // once: nothing is asked and nothing more is written to the drive.
        TTimer driveWatch;
        driveWatch.SetEnabled(false);
        if (IsPortableMode()) {
            PortableDriveGone();
            driveWatch.SetOnTimer([&](TTimer&) {
                if (!PortableDriveGone()) return;
                mainForm.Terminating = true;
                app.Terminated = true;
            });
            driveWatch.SetInterval(1000);
            driveWatch.SetEnabled(true);
        }

        // The completion lists are read while the user starts working.
        GetWordCompletion().StartLoadingAll();
        RunMessageLoop(app);
        qrv::gui::SetDisplayLostHandler(nullptr);
        std::signal(SIGTERM, SIG_DFL);
        app.OnIdle = nullptr;
        app.OnException = nullptr;
        app.OnMessage = nullptr;
        mainForm.Terminating = true;
        app.MainForm = nullptr;
        dispatcher.RememberSession();
        // The settings are saved once the documents are closed: the split
        // of the document active at the end is taken now.
        holder.SaveSplitViewFlag();
        dispatcher.CloseAll();
        // No document window outlives the main window's client area.
        ShowClippyBankWindow(false);
        dispatcher.WindowClient = nullptr;
        SetMainForm(nullptr);
    }

    if (!DriveGone) {
        HotKeyRunner().StoreToOptions(holder);
        SaveFindReplaceSettings();
        const AnsiString saveError = holder.SaveAll();
        if (!saveError.empty()) std::fprintf(stderr, "%s\n", saveError.c_str());
        for (const AnsiString& problem : GetWordCompletion().SaveChangedLists())
            std::fprintf(stderr, "%s\n", problem.c_str());
    }
    GetListGallery().Free();
    // The exit sound is heard to its end before the program goes.
    if (TSoundManager* sounds = GetSoundManager()) {
        sounds->Asynchronous = false;
        PlayEventSound(seExit);
        sounds->Asynchronous = true;
    }
    FreeSoundManager();
    FreeSharedManagers();
    FreeHelpManager();
    if (DriveGone) return 0;
    RunQueuedProgram();
    // The end of the session leaves the safe copies it kept (temporary
    // files) for the next start.
    if (!app.SessionEnded) DeleteLeftoverTempFiles();
    return 0;
}
