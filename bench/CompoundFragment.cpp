// Compound fragments: one keystroke or repaint takes a fragment, sets one
// range and gives it back, so the pool cycle is compared with making and
// freeing a fragment each time. Normalising is measured on ranges in random
// order (search results gathered out of order) and on ranges already in
// order (the common case, which skips the sort); subtracting compares every
// range of one fragment with every range of the other, so its cost grows
// with the product of the two counts.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "document/model/CompoundFragment.h"

namespace {

void BM_PoolCycle(benchmark::State& state) {
    for (auto _ : state) {
        TCompoundFragment* f = AcquireCompoundFragment();
        f->SetSingleRange(3, 1, 3, 9);
        benchmark::DoNotOptimize(f->GetItem(0));
        ReleaseCompoundFragment(f);
    }
}
BENCHMARK(BM_PoolCycle);

void BM_NewAndDelete(benchmark::State& state) {
    for (auto _ : state) {
        auto f = std::make_unique<TCompoundFragment>();
        f->SetSingleRange(3, 1, 3, 9);
        benchmark::DoNotOptimize(f->GetItem(0));
    }
}
BENCHMARK(BM_NewAndDelete);

// count ranges of 3 codes, one per paragraph, so nothing merges.
void FillRanges(TCompoundFragment& f, Integer count, bool shuffled) {
    f.SetCount(count);
    for (Integer i = 0; i < count; ++i) MakeDocRange(i, 2, i, 5, *f.GetItem(i));
    if (!shuffled) return;
    std::mt19937 rng(7);
    for (Integer i = count - 1; i > 0; --i)
        f.ExchangeItems(i, std::uniform_int_distribution<Integer>(0, i)(rng));
}

void BM_NormalizeShuffled(benchmark::State& state) {
    const auto count = static_cast<Integer>(state.range(0));
    TCompoundFragment f;
    for (auto _ : state) {
        state.PauseTiming();
        FillRanges(f, count, true);
        state.ResumeTiming();
        f.Normalize();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NormalizeShuffled)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_NormalizeSorted(benchmark::State& state) {
    const auto count = static_cast<Integer>(state.range(0));
    TCompoundFragment f;
    FillRanges(f, count, false);
    for (auto _ : state) f.Normalize();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NormalizeSorted)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A fragment of count ranges less count ranges that each cut one of them in
// two.
void BM_Subtract(benchmark::State& state) {
    const auto count = static_cast<Integer>(state.range(0));
    TCompoundFragment f, cut;
    FillRanges(cut, count, false);
    for (Integer i = 0; i < count; ++i) MakeDocRange(i, 3, i, 4, *cut.GetItem(i));
    for (auto _ : state) {
        state.PauseTiming();
        FillRanges(f, count, false);
        state.ResumeTiming();
        f.Subtract(cut);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Subtract)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
