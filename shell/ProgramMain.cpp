#include "shell/ProgramMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/app/App.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/FileAssoc.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/app/HelpManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/app/SingleInstance.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/Locale.h"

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

}  // namespace

int ProgramMain(int argc, char** argv) {
    qrv::InitTextLayer();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s 4.0.2.2\n", kProgramTitle);
            return 0;
        }
    }

    SetCommandLineParams(argc, argv);
    ParseCommandLine();
    TOptionsHolder& holder = GetOptionsHolder();
    holder.LastRunVersion = holder.ReadLastRunVersion();

    TApp app;
    app.SetTitle(kProgramTitle);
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

    TForm mainForm;
    mainForm.SetCaption(kProgramTitle);
    RECT work;
    GetWorkArea(work);
    mainForm.SetBounds(work.left + 40, work.top + 40, (work.right - work.left) * 3 / 4,
                       (work.bottom - work.top) * 3 / 4);
    app.MainForm = &mainForm;
    mainForm.Show();

    // QRV_DUMP_WINDOW=file.png writes the main window's surface to the file
    // once everything queued has been handled, then ends the program: a
    // screenshot for headless runs.
    const char* dumpFile = std::getenv("QRV_DUMP_WINDOW");
    if (dumpFile != nullptr && *dumpFile != '\0') {
        app.OnIdle = [&] {
            if (!DumpWindowToPng(mainForm.Handle(), dumpFile))
                std::fprintf(stderr, "cannot write %s\n", dumpFile);
            app.OnIdle = nullptr;
            mainForm.Close();
        };
    }

    RunMessageLoop(app);
    app.MainForm = nullptr;

    const AnsiString saveError = holder.SaveAll();
    if (!saveError.empty()) std::fprintf(stderr, "%s\n", saveError.c_str());
    FreeSharedManagers();
    FreeHelpManager();
    RunQueuedProgram();
    DeleteLeftoverTempFiles();
    return 0;
}
