// PNG decoding and encoding speed in megabytes of picture pixels per
// second, for a 24-bit photo-like picture and an 8-bit palette picture.

#include <benchmark/benchmark.h>

#include <random>

#include "pictures/PNG.h"
#include "platform/rtl/MemoryStream.h"

namespace {

// Smooth gradients with a little noise, as photographs and screen shots
// compress between flat drawings and pure noise.
void Fill(TBitmap& b, TPixelFormat format, int w, int h) {
    std::mt19937 rng(42);
    b.SetPixelFormat(format);
    b.SetSize(w, h);
    const int bytes = format == TPixelFormat::pf24bit ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Byte*>(b.ScanLine(y));
        for (int x = 0; x < w * bytes; ++x) row[x] = Byte((x / bytes + y) / 4 + (x % bytes) * 40 + rng() % 6);
    }
}

void Encode(benchmark::State& state, TPixelFormat format) {
    TPNGImage im;
    Fill(im, format, 1024, 768);
    for (auto _ : state) {
        TMemoryStream m;
        im.SaveToStream(m);
        benchmark::DoNotOptimize(m.Memory());
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * (format == TPixelFormat::pf24bit ? 3 : 1));
}

void Decode(benchmark::State& state, TPixelFormat format) {
    TPNGImage im;
    Fill(im, format, 1024, 768);
    TMemoryStream m;
    im.SaveToStream(m);
    for (auto _ : state) {
        TPNGImage back;
        m.SetPosition(0);
        back.LoadFromStream(m);
        benchmark::DoNotOptimize(back.ScanLine(0));
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * (format == TPixelFormat::pf24bit ? 3 : 1));
}

}  // namespace

BENCHMARK_CAPTURE(Encode, rgb24, TPixelFormat::pf24bit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, palette8, TPixelFormat::pf8bit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, rgb24, TPixelFormat::pf24bit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, palette8, TPixelFormat::pf8bit)->Unit(benchmark::kMillisecond);
