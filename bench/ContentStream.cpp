// Walking and decoding a 10 MB content stream: runs of words between
// attribute tags, tabs and UTF-16 characters, as imported text looks.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "document/model/ContentStream.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// Both benchmarks share one stream, built on the first call and kept in a static; the size check
// makes later calls return it unchanged. The fixed seed repeats the same mix from run to run.
const TMemory& SyntheticStream() {
    static TMemory m;
    if (m.Size() > 0) return m;
    std::mt19937 random(42);
    const Integer size = 10 * 1024 * 1024;
    while (m.Size() < size) {
        // The shares count items, not bytes: of 100 draws about 70 add a word, 20 an attribute
        // tag, 5 a tab and 5 a character from U+0400 to U+043F.
        unsigned r = random() % 100;
        if (r < 70) {
            AnsiString word(2 + random() % 10, char('a' + random() % 26));
            m.AppendString(word + " ");
        } else if (r < 90) {
            AppendContentTag(m, Word(random() % 23), random() % 3);
        } else if (r < 95) {
            AppendContentTag(m, tcSpecialChar, ccTab);
        } else {
            AppendContentTag(m, tcWideChar, 0x0400 + random() % 64);
        }
    }
    AppendContentTag(m, tcSpecialChar, ccParEnd);
    return m;
}

void BM_WalkContentStream(benchmark::State& state) {
    TContentStream s(SyntheticStream());
    for (auto _ : state) {
        Integer chars = 0;
        TContentItem item;
        // A text run adds its length, a tag in the character range adds 1 and other tags 0, so
        // four letters, an attribute tag and a tab give 5.
        for (Integer p = 0; s.ItemAt(p, item); p += item.Length)
            chars += item.IsTag ? (item.Code >= tcSpecialChar && item.Code <= tcShape) : item.Length;
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.Size());
}
BENCHMARK(BM_WalkContentStream)->Unit(benchmark::kMillisecond);

void BM_DecodeContentStream(benchmark::State& state) {
    TContentStream s(SyntheticStream());
    // DecodeUnicode gets no capacity, so the buffer is sized from the character count beforehand,
    // outside the timing.
    std::vector<WideChar> out(size_t(s.CharacterCount()));
    for (auto _ : state) {
        s.DecodeUnicode(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.Size());
}
BENCHMARK(BM_DecodeContentStream)->Unit(benchmark::kMillisecond);

}  // namespace
