// The installer's entry point: reads and checks the payload it carries
// before anything is written, runs the setup wizard, and after it has
// closed writes the settings and the install log of a started installation.

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/app/App.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/FilesAndSystem.h"
#include "installer/AttachFiles.h"
#include "installer/MainDlg.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
    qrv::InitTextLayer();
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Quorvane Word Processor 4.0.2.2 Setup\n");
        return 0;
    }
    TApp app;
    app.SetTitle("Quorvane Word Processor - Setup");
    std::unique_ptr<TAttachedFiles> files;
    try {
        files = TAttachedFiles::FromProgramFile(AppExePath());
    } catch (const EPayloadError& e) {
        AnsiString text = e.Message();
        for (char& c : text)
            if (c == '\r') c = '\n';
        std::fprintf(stderr, "%s\n", text.c_str());
        ShowErrorMessage(e.Message());
        return 1;
    }
    auto wizard = std::make_unique<TMainDlgForm>(*files, argc > 1 ? AnsiString(argv[1]) : AnsiString());
    const int result = wizard->ShowModal();
    wizard->FinishRun();
    wizard.reset();
    files.reset();
    return result == 1 ? 0 : 1;
}
