// From a typed key to its pixels in a new document of the main window: each
// character of "Quarterly Report for the business meeting" goes to the
// document window as the keyboard hands it over (TDocForm::CNChar: the
// typing operation and autocorrect) and the window is pumped until it has
// painted it; then, as in the pause before a person's next key, the
// messages are handled until the word completion the key started has run
// (its search with the installed English spellchecker and its completion
// cache, and the popup it shows). One iteration types the sentence into a
// paragraph of its own with the spellcheckers' caches emptied before it,
// as on the first sentence of a run: the completion then finds the
// capitals of every candidate afresh. The program has been idle once after
// its start and has painted what that asked for, as before a person's first
// key. "max_ms" and "p95_ms" are from
// a key to its pixels, the goal under 16 ms a key; "completion_max_ms" and
// "completion_p95_ms" are the time the completion after a key kept the
// program busy, and "path_max_ms" the longest whole key, the time waited
// for the completion's timer left out; "first_idle_ms" the program's first
// idle pass after its start, which a key pressed then waits for (the
// autocorrect settings of the user's language read among other things,
// from a settings store as fresh as a new user's). Run under a display
// (xvfb-run -a): the windows are windows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "commands/ProgramServices.h"
#include "document/model/Document.h"
#include "foundation/settings/OptionsHolder.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "language/completion/WordCompletion.h"
#include "platform/gui/User.h"
#include "platform/text/Locale.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

constexpr const char* Sentence = "Quarterly Report for the business meeting";

void Pump() {
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

// Messages are handled until the window has painted what was typed.
void PumpUntilPainted(HWND window) {
    MSG msg;
    while (GetUpdateRect(window, nullptr, false) && PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

// Messages are handled until the completion the last key started has run
// and what it showed is painted; the milliseconds spent handling them.
double RunCompletion(TDocForm& form) {
    double busy = 0;
    const auto handle = [&](MSG& msg) {
        const auto start = std::chrono::steady_clock::now();
        TranslateMessage(msg);
        DispatchMessage(msg);
        busy += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    MSG msg;
    while (form.CompletionPending()) {
        if (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) handle(msg);
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) handle(msg);
    return busy;
}

// The 95th percentile of the times.
double Percentile95(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() * 95 / 100];
}

void BM_KeyToPixelsInANewDocument(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("qrv-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    setenv("QRV_PLATFORM_ROOT", root.c_str(), 1);
    setenv("QRV_TEST_MODE", "1", 1);
    qrv::InitTextLayer();
    InstallProgramServices();
    GetOptionsHolder().LoadAll();
    // The spellcheckers the build installs beside the programs.
    TSpellcheckManager& spelling = GetSpellcheckManager();
    spelling.Folders = {std::string(QRV_BUILD_DIR) + "/Spellcheck/"};
    spelling.Spellcheckers.clear();
    spelling.LoadSpellcheckers();
    TSpellchecker* english = spelling.GetSpellchecker(1033, true);
    if (english == nullptr || GetWordCompletion().ListsOf(*english).Words().empty()) {
        state.SkipWithError("no English spellchecker with a completion cache in the build");
        return;
    }
    {
        TMainForm main;
        SetMainForm(&main);
        main.SetBounds(0, 0, 1200, 900);
        main.Show();
        main.ArrangeControls();
        TDocDispatcher& dispatcher = GetDocDispatcher();
        dispatcher.WindowClient = main.Client();
        if (!dispatcher.NewDocument()) {
            state.SkipWithError("no new document");
        } else {
            TDoc* doc = dispatcher.Docs.Last();
            TDocForm* form = doc->Window;
            Pump();
            // As after the program's start: the completion lists read by
            // their threads, and the program's loop idle once.
            TWordCompletion& completion = GetWordCompletion();
            completion.StartLoadingAll();
            for (const auto& checker : spelling.Spellcheckers)
                if (checker && checker->CollectsWords) completion.ListsOf(*checker);
            const auto idleStart = std::chrono::steady_clock::now();
            main.Idle();
            const double firstIdle =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - idleStart).count();
            // What the idle time asked to be drawn is on the screen before
            // the first key, as it is before a person can type: painted, and
            // shown by the toolkit (the first key paid for showing the whole
            // window).
            PumpUntilPainted(form->Handle());
            Pump();
            std::vector<double> keys;
            std::vector<double> completions;
            std::vector<double> paths;
            for (auto _ : state) {
                state.PauseTiming();
                english->ClearCaches();
                state.ResumeTiming();
                for (const char* c = Sentence; *c != 0; ++c) {
                    const auto start = std::chrono::steady_clock::now();
                    form->CNChar(static_cast<Byte>(*c), static_cast<WideChar>(*c));
                    PumpUntilPainted(form->Handle());
                    keys.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                       .count());
                    completions.push_back(RunCompletion(*form));
                    paths.push_back(keys.back() + completions.back());
                }
                state.PauseTiming();
                form->CNChar('\r', u'\r');
                Pump();
                state.ResumeTiming();
            }
            if (!keys.empty()) {
                state.counters["p95_ms"] = Percentile95(keys);
                state.counters["max_ms"] = *std::max_element(keys.begin(), keys.end());
                state.counters["completion_p95_ms"] = Percentile95(completions);
                state.counters["completion_max_ms"] = *std::max_element(completions.begin(), completions.end());
                state.counters["path_max_ms"] = *std::max_element(paths.begin(), paths.end());
                state.counters["first_idle_ms"] = firstIdle;
            }
            doc->SetModified(false);
        }
        dispatcher.CloseAll();
        dispatcher.WindowClient = nullptr;
        SetMainForm(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_KeyToPixelsInANewDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
