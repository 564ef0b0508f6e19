// Cost of registry writes: one hive file write per value, and the same
// values written in one batch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"

namespace {

// Times registry writes and reads against a throwaway folder, which QRV_PLATFORM_ROOT points at
// while a benchmark runs. Each benchmark creates the folder before its registry object, so the
// folder is removed last. Both write benchmarks share one routine and differ only in whether a
// batch object is alive around the writes.
class TScratchRoot {
public:
    TScratchRoot() {
        std::string base = std::filesystem::temp_directory_path().string() + "/qrv-bench-XXXXXX";
        // mkdtemp replaces the X's inside base itself, so base then holds the real folder name.
        folder_ = mkdtemp(base.data()) != nullptr ? base : std::string();
        setenv("QRV_PLATFORM_ROOT", folder_.c_str(), 1);
    }
    ~TScratchRoot() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

void WriteSettings(benchmark::State& state, bool batched) {
    TScratchRoot root;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TRegistry reg;
        if (batched) {
            // Destroyed at the end of this branch, inside the timed loop and before reg, so ending
            // the batch counts too.
            TRegistryBatch batch;
            reg.OpenKey("\\Software\\Quorvane Word Processor\\General", true);
            for (int i = 0; i < count; ++i) reg.WriteString("Value" + std::to_string(i), std::string(40, 'x'));
        } else {
            reg.OpenKey("\\Software\\Quorvane Word Processor\\General", true);
            for (int i = 0; i < count; ++i) reg.WriteString("Value" + std::to_string(i), std::string(40, 'x'));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RegistryWritesOneByOne(benchmark::State& state) { WriteSettings(state, false); }
void BM_RegistryWritesInABatch(benchmark::State& state) { WriteSettings(state, true); }

void BM_RegistryReads(benchmark::State& state) {
    TScratchRoot root;
    TRegistry reg;
    {
        // The block ends the batch before the timed reads start.
        TRegistryBatch batch;
        reg.OpenKey("\\Software\\Quorvane Word Processor\\General", true);
        for (int i = 0; i < 500; ++i) reg.WriteInteger("Value" + std::to_string(i), i);
    }
    int i = 0;
    // Names wrap within the 500 values written: read 501 asks for Value0 again.
    for (auto _ : state) benchmark::DoNotOptimize(reg.ReadInteger("Value" + std::to_string(i++ % 500)));
}

}  // namespace

BENCHMARK(BM_RegistryWritesOneByOne)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryWritesInABatch)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryReads);
