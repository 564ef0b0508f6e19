// Appending to a TMemory: growth by doubling keeps the cost per appended
// byte flat as the buffer grows; refilling a buffer that keeps its block
// allocates nothing.

#include <benchmark/benchmark.h>

#include "foundation/system/Memory.h"

static void AppendBytes(benchmark::State& state) {
    const auto n = static_cast<Integer>(state.range(0));
    for (auto _ : state) {
        TMemory m;
        for (Integer i = 0; i < n; ++i) m.AppendByte(static_cast<Byte>(i));
        benchmark::DoNotOptimize(m.Data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendBytes)->RangeMultiplier(16)->Range(1 << 8, 1 << 24);

static void AppendIntegers(benchmark::State& state) {
    const auto n = static_cast<Integer>(state.range(0));
    for (auto _ : state) {
        TMemory m;
        for (Integer i = 0; i < n; ++i) m.AppendInteger(static_cast<LongWord>(i));
        benchmark::DoNotOptimize(m.Data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendIntegers)->RangeMultiplier(16)->Range(1 << 8, 1 << 22);

// Shrinking to a small size keeps the block: refilling does not allocate.
static void RefillKeptBlock(benchmark::State& state) {
    const auto n = static_cast<Integer>(state.range(0));
    TMemory m;
    m.SetSize(n);
    for (auto _ : state) {
        m.SetSize(1);
        for (Integer i = 1; i < n; ++i) m.AppendByte(static_cast<Byte>(i));
        benchmark::DoNotOptimize(m.Data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RefillKeptBlock)->Arg(1 << 16);

static void InsertAtFront(benchmark::State& state) {
    const auto n = static_cast<Integer>(state.range(0));
    const char chunk[16] = {};
    for (auto _ : state) {
        TMemory m;
        for (Integer i = 0; i < n; ++i) m.InsertData(chunk, 0, sizeof chunk);
        benchmark::DoNotOptimize(m.Data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(InsertAtFront)->Arg(1 << 10)->Arg(1 << 12);
