// The word processor's entry point.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/App.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
    qrv::InitTextLayer();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quorvane Word Processor 4.0.2.2\n");
            return 0;
        }
    }

    TApp app;
    app.SetTitle("Quorvane Word Processor");
    TForm mainForm;
    mainForm.SetCaption("Quorvane Word Processor");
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

    while (!app.Terminated) {
        try {
            app.HandleMessage();
        } catch (...) {
            app.HandleException(&app);
        }
    }
    app.MainForm = nullptr;
    return 0;
}
