// Measuring 1 MB of text in Liberation Serif at 12 pt (16 pixels): 8-bit
// text through the cached width table of the font manager's shared font,
// and UTF-16 text through the font layer's advances.

#include <benchmark/benchmark.h>

#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"

namespace {

constexpr std::size_t kTextSize = 1 << 20;

AnsiString SampleText() {
    static const char words[] = "The quick brown fox jumps over the lazy dog; AVA WAVE, 1234567890. ";
    AnsiString text;
    text.reserve(kTextSize);
    while (text.size() < kTextSize) text += words;
    text.resize(kTextSize);
    return text;
}

void BM_SharedFontTextWidth(benchmark::State& state) {
    TFontManager fonts(ANSI_CHARSET);
    TInfoContext ic;
    TFormatKey format{};
    format[0] = fonts.GetFontIndex("Liberation Serif", ANSI_CHARSET, false);
    format[1] = 24;
    format[18] = 100;
    TSharedFont* font = fonts.SelectFont(format, -16, false, true, ic);
    AnsiString text = SampleText();
    for (auto _ : state) benchmark::DoNotOptimize(font->TextWidth(text));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_SharedFontTextWidth)->Unit(benchmark::kMillisecond);

void BM_FontTextWidthWide(benchmark::State& state) {
    LOGFONT lf;
    lf.lfHeight = -16;
    lf.lfFaceName = "Liberation Serif";
    HFONT font = CreateFontIndirect(lf);
    AnsiString bytes = SampleText();
    WideString text(bytes.begin(), bytes.end());
    for (auto _ : state) benchmark::DoNotOptimize(GetFontTextWidthW(font, text.data(), Integer(text.size())));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    DeleteFont(font);
}
BENCHMARK(BM_FontTextWidthWide)->Unit(benchmark::kMillisecond);

}  // namespace
