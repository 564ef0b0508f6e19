// Converting a one-paragraph RTF document to RTF with the converter
// (convert, beside the bench folder) as a whole process: each run starts
// it on the document and waits for it to end. The time is the process's
// from start to end; "peak_rss_MB" is the median of the runs' peak resident
// sizes (the whole process, libraries included, as the kernel counts it),
// "peak_rss_max_MB" the largest. Skips when the converter is missing.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/QuietSpawn.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// convert in the build folder, one up from the bench binaries.
std::string ConverterPath() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "convert").string();
}

struct TRun {
    bool Ok = false;
    double Seconds = 0;
    double PeakRssMB = 0;
};

TRun ConvertOnce(const std::string& program, const std::string& in, const std::string& out) {
    TRun run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = SpawnQuietly(program, {in, out}, environ);
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.PeakRssMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

void BM_ConvertOneParagraphRtfToRtf(benchmark::State& state) {
    const std::string program = ConverterPath();
    if (::access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the converter is missing");
        return;
    }
    char folder[] = "/tmp/bench-convert-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no work folder");
        return;
    }
    const std::string in = std::string(folder) + "/one.rtf";
    const std::string out = std::string(folder) + "/out.rtf";
    std::ofstream(in, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello world paragraph.\\par}";
    std::vector<double> peaks;
    for (auto _ : state) {
        const TRun run = ConvertOnce(program, in, out);
        if (!run.Ok) {
            state.SkipWithError("the converter failed");
            break;
        }
        state.SetIterationTime(run.Seconds);
        peaks.push_back(run.PeakRssMB);
    }
    if (!peaks.empty()) {
        std::sort(peaks.begin(), peaks.end());
        state.counters["peak_rss_MB"] = peaks[peaks.size() / 2];
        state.counters["peak_rss_max_MB"] = peaks.back();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvertOneParagraphRtfToRtf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
