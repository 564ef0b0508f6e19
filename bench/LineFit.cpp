// Lines fitted per second: a long paragraph of 12-point Times New Roman
// text (64 KB of words and spaces) broken into lines of 6.5 inches, again
// and again from its first line.

#include <benchmark/benchmark.h>

#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace {

void BM_BreakLongParagraph(benchmark::State& state) {
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TDoc doc(true);
        TPar* par = doc.Par(0);
        par->Format = DefaultParFormat;
        static const char words[] = "The quick brown fox jumps over the lazy dog; AVA WAVE, 1234567890. ";
        while (par->Content.Size() < (1 << 16)) {
            par->Content.AppendString(words);
            par->Codes.AppendString(words);
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        std::int64_t lines = 0;
        for (auto _ : state) {
            par->BreakLines(0, 9360, nullptr);
            lines += par->GetLineCount();
        }
        state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
        par->ResetLines();
    }
    FontManager = nullptr;
    TabManager = nullptr;
}
BENCHMARK(BM_BreakLongParagraph)->Unit(benchmark::kMillisecond);

}  // namespace
