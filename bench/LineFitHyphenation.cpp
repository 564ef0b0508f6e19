// Lines fitted per second with automatic hyphenation and without: a long
// paragraph of 12-point English text broken into lines of 3 inches, again
// and again from its first line. With hyphenation, the words that overflow
// a line are divided by the data the build made ("Hyphenation.dat", one
// folder above the benchmark programs); the run stops if there is none.
// The two rates should stay within a factor of two of each other.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/lines/HyphenationService.h"
#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/text/CharSets.h"

namespace {

std::string BuiltDataPath() {
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.find_last_of('/')) + "/../Hyphenation.dat";
}

THyphManager& Manager() {
    static THyphManager manager(BuiltDataPath());
    if (!manager.FileUsable()) {
        std::fprintf(stderr, "no usable %s; build the program first\n", BuiltDataPath().c_str());
        std::exit(1);
    }
    return manager;
}

bool HyphenateWithBuiltData(Integer language, const WideString& word, std::vector<Integer>& breaks) {
    TLangHyphData& data = Manager().GetLangData(language);
    if (!data.HasData) return false;
    breaks = data.Hyphenate(word);
    return true;
}

void BM_BreakLongParagraph(benchmark::State& state) {
    const bool hyphenate = state.range(0) != 0;
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    const THyphenateWordService saved = HyphenateWordService;
    if (hyphenate) HyphenateWordService = &HyphenateWithBuiltData;
    {
        TDoc doc(true);
        doc.HyphenationOptions = hyphenate ? 3 : 1;
        doc.HyphenationLimit = 0;
        TPar* par = doc.Par(0);
        par->Format = DefaultParFormat;
        static const char words[] =
            "Automatic hyphenation divides extraordinarily long words between their syllables, so that "
            "justified paragraphs keep an even spacing between consecutive words. Typographers recommend "
            "considering readability, comprehension and the appearance of the page together. ";
        while (par->Content.Size() < (1 << 16)) {
            par->Content.AppendString(words);
            par->Codes.AppendString(words);
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        std::int64_t lines = 0;
        std::int64_t hyphenated = 0;
        for (auto _ : state) {
            par->BreakLines(0, 4320, nullptr);
            lines += par->GetLineCount();
        }
        for (TLine* line : *par->Lines) hyphenated += (line->Flags & lfHyphenated) != 0;
        state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
        state.counters["hyphenated"] = double(hyphenated);
        par->ResetLines();
    }
    HyphenateWordService = saved;
    FontManager = nullptr;
    TabManager = nullptr;
}
BENCHMARK(BM_BreakLongParagraph)->ArgName("hyphenation")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
