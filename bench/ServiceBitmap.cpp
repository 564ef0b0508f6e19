// The off-screen buffer's direct pixel operations on a screen-sized buffer:
// filling it, framing rectangles and dotted lines, against filling the
// same area through the device context.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "foundation/graphics/ServiceBitmap.h"

namespace {

TServiceBitmap& Buffer() {
    static TServiceBitmap* sb = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QRV_TEST_MODE", "1", 1);  // a 1312 x 1056 buffer on every machine
        auto* b = new TServiceBitmap;
        b->AllocDIB();
        return b;
    }();
    return *sb;
}

void BM_FillWholeBuffer(benchmark::State& state) {
    TServiceBitmap& sb = Buffer();
    RECT all{0, 0, sb.Width, sb.Height};
    for (auto _ : state) {
        sb.FillRect(all, RGB(255, 255, 255));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * sb.Width * sb.Height * 4);
}
BENCHMARK(BM_FillWholeBuffer);

void BM_FillWholeBufferThroughTheDC(benchmark::State& state) {
    TServiceBitmap& sb = Buffer();
    RECT all{0, 0, sb.Width, sb.Height};
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    for (auto _ : state) {
        ::FillRect(sb.DC, all, brush);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
    state.SetBytesProcessed(state.iterations() * sb.Width * sb.Height * 4);
}
BENCHMARK(BM_FillWholeBufferThroughTheDC);

// Page-sized frames, as the page painter draws them.
void BM_FrameRect(benchmark::State& state) {
    TServiceBitmap& sb = Buffer();
    for (auto _ : state) sb.FrameRect(RECT{100, 50, 916, 1106}, RGB(0, 0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameRect);

void BM_DottedLines(benchmark::State& state) {
    TServiceBitmap& sb = Buffer();
    int style = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int y = 0; y < sb.Height; y += 16) sb.DrawHorzPatternLine(0, sb.Width - 1, style, RGB(128, 128, 128), y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (sb.Height / 16));
}
BENCHMARK(BM_DottedLines)->Arg(1)->Arg(4);

}  // namespace
