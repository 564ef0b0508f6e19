// Starting the program on the 358-page DOCX book of the shared bench
// documents (../shared/bench-docs/book.docx) as a whole process: each run
// starts zqv (beside the bench folder) with the book on its command line,
// QRV_FIRST_PAINT_MARK set, which makes the program create a file once it
// has painted the document for the first time, and QRV_DUMP_WINDOW set,
// which writes the main window to a PNG once everything queued has been
// handled (the book opened, its first page painted, and the work the start
// queued, the background spelling check among it), then ends the program.
// BM_StartProgramOnBookToFirstPage times the start of the process to the
// mark, BM_StartProgramOnBookUntilSettled to the picture being written;
// "exit_ms" is the time to the end of the process, "cpu_ms" the CPU time
// the whole process took, "peak_rss_MB" its peak resident size. The settings live in a fresh folder of the
// bench's own (QRV_PLATFORM_ROOT), marked as run before so that no first-run
// question stops the start; one run before the timed ones fills it. Skips
// when the book or the program is missing. Build the spellcheckers target
// first (a missing word list asks a question, which ends the run as
// failed). Run with QT_QPA_PLATFORM=offscreen and FONTCONFIG_FILE pointing
// at tests/common/fonts.conf.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/QuietSpawn.h"
#include "platform/registry/Registry.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string BookPath(const char* name) {
    const char* dir = std::getenv("QRV_BENCH_DOCS");
    return std::string(dir != nullptr ? dir : QRV_SOURCE_DIR "/../shared/bench-docs") + "/" + name;
}

// zqv in the build folder, one up from the bench binaries.
std::string ProgramPath() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "zqv").string();
}

bool Written(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

struct TRun {
    bool Ok = false;
    double FirstPageSeconds = 0;
    double SettledSeconds = 0;
    double ExitSeconds = 0;
    double CpuSeconds = 0;
    double PeakRssMB = 0;
};

// One start of the program on the file, with the given settings folder.
TRun StartOnce(const std::string& program, const std::string& file, const std::string& root) {
    const std::string shot = root + "/settled.png";
    const std::string mark = root + "/first-paint";
    std::filesystem::remove(shot);
    std::filesystem::remove(mark);
    std::vector<std::string> env{"QRV_PLATFORM_ROOT=" + root, "QRV_DUMP_WINDOW=" + shot,
                                 "QRV_FIRST_PAINT_MARK=" + mark};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QRV_PLATFORM_ROOT=", 0) == 0 || entry.rfind("QRV_DUMP_WINDOW=", 0) == 0 ||
            entry.rfind("QRV_FIRST_PAINT_MARK=", 0) == 0 || entry.rfind("QRV_TEST_MODE=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    TRun run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = SpawnQuietly(program, {file}, envp.data());
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    bool ended = false;
    // A start that shows no picture or does not end within the limit (a
    // question waiting for an answer) is ended and fails.
    const Clock::time_point limit = start + std::chrono::seconds(60);
    bool late = false;
    std::optional<Clock::time_point> firstPaint;
    while (!Written(shot)) {
        if (!firstPaint && ::access(mark.c_str(), F_OK) == 0) firstPaint = Clock::now();
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            ended = true;
            break;
        }
        if (Clock::now() > limit) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const Clock::time_point painted = Clock::now();
    while (!ended) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
        if (Clock::now() > limit) {
            late = true;
            ::kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Clock::time_point exited = Clock::now();
    if (!firstPaint && ::access(mark.c_str(), F_OK) == 0) firstPaint = painted;
    run.Ok = !late && firstPaint && Written(shot) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.FirstPageSeconds = std::chrono::duration<double>(firstPaint.value_or(painted) - start).count();
    run.SettledSeconds = std::chrono::duration<double>(painted - start).count();
    run.ExitSeconds = std::chrono::duration<double>(exited - start).count();
    run.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.PeakRssMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

// Times each start to its first painted page, or to its settling.
void StartProgramOnBook(benchmark::State& state, bool untilSettled) {
    const std::string book = BookPath("book.docx");
    const std::string program = ProgramPath();
    if (!Written(book) || ::access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the book or the program is missing");
        return;
    }
    char folder[] = "/tmp/bench-first-page-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no settings folder");
        return;
    }
    const std::string root = folder;
    ::setenv("QRV_PLATFORM_ROOT", root.c_str(), 1);
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
            registry.WriteInteger("RunCount", 1);
    }
    if (!StartOnce(program, book, root).Ok) {
        state.SkipWithError("the program did not show the book");
        std::filesystem::remove_all(root);
        return;
    }
    double exitSeconds = 0;
    double cpuSeconds = 0;
    double peak = 0;
    for (auto _ : state) {
        const TRun run = StartOnce(program, book, root);
        if (!run.Ok) {
            state.SkipWithError("the program did not show the book");
            break;
        }
        state.SetIterationTime(untilSettled ? run.SettledSeconds : run.FirstPageSeconds);
        exitSeconds += run.ExitSeconds;
        cpuSeconds += run.CpuSeconds;
        peak = std::max(peak, run.PeakRssMB);
    }
    if (state.iterations() > 0) {
        state.counters["exit_ms"] = exitSeconds * 1000.0 / double(state.iterations());
        state.counters["cpu_ms"] = cpuSeconds * 1000.0 / double(state.iterations());
    }
    state.counters["peak_rss_MB"] = peak;
    std::filesystem::remove_all(root);
}

void BM_StartProgramOnBookToFirstPage(benchmark::State& state) { StartProgramOnBook(state, false); }
BENCHMARK(BM_StartProgramOnBookToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_StartProgramOnBookUntilSettled(benchmark::State& state) { StartProgramOnBook(state, true); }
BENCHMARK(BM_StartProgramOnBookUntilSettled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
