// Loading a word list into a sorted string list: the text is sorted once,
// so the cost per word grows with log n, not with n as inserting each word
// at its place would.

#include <benchmark/benchmark.h>

#include <random>

#include "platform/rtl/StringList.h"

namespace {

AnsiString RandomWords(int count) {
    std::mt19937 random(7);
    AnsiString text;
    for (int i = 0; i < count; ++i) {
        const int length = 3 + static_cast<int>(random() % 8);
        for (int k = 0; k < length; ++k) text += static_cast<char>('a' + random() % 26);
        text += "\r\n";
    }
    return text;
}

}  // namespace

static void LoadSortedText(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const AnsiString text = RandomWords(n);
    for (auto _ : state) {
        TStringList list;
        list.SetSorted(true);
        list.SetText(text);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(LoadSortedText)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Unit(benchmark::kMillisecond);

static void FindInSortedList(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    TStringList list;
    list.SetSorted(true);
    list.SetText(RandomWords(n));
    TStringList probes;
    probes.SetText(RandomWords(1000));
    Integer index = 0;
    for (auto _ : state) {
        for (Integer i = 0; i < probes.Count(); ++i) benchmark::DoNotOptimize(list.Find(probes.Strings(i), index));
    }
    state.SetItemsProcessed(state.iterations() * probes.Count());
}
BENCHMARK(FindInSortedList)->RangeMultiplier(8)->Range(1 << 10, 1 << 19);

// A list whose lines come in their order, as an index read back from its
// cache does, made sorted after it is filled: compared with the lines
// shuffled, checking the order costs one comparison a line where sorting
// costs about log n.
static void MakeSortedAfterFilling(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const bool inOrder = state.range(1) != 0;
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetText(RandomWords(n));
    const AnsiString text = inOrder ? sorted.Text() : RandomWords(n);
    for (auto _ : state) {
        state.PauseTiming();
        TStringList list;
        list.SetText(text);
        state.ResumeTiming();
        list.SetSorted(true);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MakeSortedAfterFilling)
    ->ArgsProduct({{1 << 10, 1 << 14, 1 << 17}, {0, 1}})
    ->ArgNames({"lines", "in_order"})
    ->Unit(benchmark::kMillisecond);
