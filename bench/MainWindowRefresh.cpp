// The main window's whole user-interface refresh (TMainForm::UpdateUI)
// after a caret move, with every one of the 31 bars enabled: the menus, the
// status bar, the document bar, the Control Board and the band (the bars
// the document calls for, every button's enabled and checked state, the
// value boxes' texts) are brought up to date for a caret that moves
// between a plain and a bold word of a 200-paragraph document. Painting is
// left out: the loop pumps no messages, so only what the refresh itself
// works out is timed. Run under a display (xvfb-run -a): the window and its
// bars are windows.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/ProgramServices.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/User.h"
#include "platform/text/Locale.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

// A document of 200 paragraphs whose first holds a bold word.
std::string WriteDocument(const std::filesystem::path& folder) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha {\\b beta} gamma\\par";
    for (int i = 0; i < 200; ++i) rtf += "The quick brown fox jumps over the lazy dog; AVA WAVE, 1234567890.\\par";
    rtf += "}";
    const std::string path = (folder / "refresh.rtf").string();
    std::ofstream(path, std::ios::binary) << rtf;
    return path;
}

void BM_MainWindowUpdateUI(benchmark::State& state) {
    // The program's settings and folders stay in a folder of the run.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("qrv-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    setenv("QRV_PLATFORM_ROOT", root.c_str(), 1);
    setenv("QRV_TEST_MODE", "1", 1);
    qrv::InitTextLayer();
    // The services the program sets at start-up: among them the makers of
    // the main window's menu bar and toolbars.
    InstallProgramServices();
    // The options of a first start.
    GetOptionsHolder().LoadAll();
    {
        // Every bar enabled, as the band takes its record when first filled.
        TToolbarSettings bands(0);
        bands.DisabledBars.clear();
        bands.Customized = true;
        GetOptionsHolder().ToolbarBlocks[0] = bands.Encode();
    }
    {
        TMainForm main;
        SetMainForm(&main);
        main.SetBounds(0, 0, 4000, 900);
        main.Show();
        main.ArrangeControls();
        TDocDispatcher& dispatcher = GetDocDispatcher();
        dispatcher.WindowClient = main.Client();
        if (!dispatcher.OpenDocument(WriteDocument(root), fiDetect, 0)) {
            state.SkipWithError("the document did not open");
        } else {
            TDoc* doc = dispatcher.Docs.Last();
            doc->Paginate(0, 0x7FFFFFFF);
            Pump();
            main.UpdateUI();
            Pump();
            bool inBold = false;
            for (auto _ : state) {
                inBold = !inBold;
                doc->SetCaretAt(0, inBold ? 8 : 2, -1, 0);
                doc->SelectionChanged();
                main.UpdateUI();
            }
            // What the refresh covered: the bars shown and their buttons.
            int bars = 0, buttons = 0;
            for (int i = 0; i < ToolbarBarCount; ++i)
                if (const TCommandBar* bar = ToolbarBandOf(&main)->Bar(i); bar != nullptr && bar->Visible()) {
                    ++bars;
                    buttons += static_cast<int>(bar->Buttons().size() + bar->Boxes().size());
                }
            state.counters["bars"] = bars;
            state.counters["controls"] = buttons;
        }
        dispatcher.CloseAll();
        dispatcher.WindowClient = nullptr;
        SetMainForm(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_MainWindowUpdateUI)->Unit(benchmark::kMicrosecond);

}  // namespace
