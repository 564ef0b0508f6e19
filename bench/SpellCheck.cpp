// Words checked per second: the Hunspell spellchecker of the system's en_US
// dictionary with the correct-word cache warm (as the background check
// runs) and without it, and the program's own packed lexicon of the
// system's American English word list. The text is a stream of real words
// in a skewed mix (a few words very often, most rarely) with one word in
// twenty misspelt, as prose has.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/text/Locale.h"
#include "bench/BenchSpellFolder.h"

namespace {

using qrv::bench::Folder;
using qrv::bench::SystemWords;

// 100,000 words drawn from 5,000 distinct ones with a Zipf-like skew.
std::vector<AnsiString> TextWords(const std::vector<AnsiString>& vocabulary) {
    std::mt19937 random(11);
    std::vector<AnsiString> distinct;
    for (int i = 0; i < 5000 && !vocabulary.empty(); ++i) distinct.push_back(vocabulary[random() % vocabulary.size()]);
    std::vector<double> weights;
    for (std::size_t i = 0; i < distinct.size(); ++i) weights.push_back(1.0 / static_cast<double>(i + 1));
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::vector<AnsiString> text;
    for (int i = 0; i < 100000 && !distinct.empty(); ++i) {
        AnsiString w = distinct[pick(random)];
        if (i % 20 == 0 && w.size() > 3) std::swap(w[1], w[2]);
        text.push_back(w);
    }
    return text;
}

const std::vector<AnsiString>& Text() {
    static const std::vector<AnsiString> text = TextWords(SystemWords());
    return text;
}

void CheckText(benchmark::State& state, const char* descriptor, bool useCache) {
    qrv::InitTextLayer();
    TSpellchecker checker(Folder().path + "/" + descriptor);
    if (!checker.LoadLexicons()) {
        state.SkipWithError("the spellchecker does not load");
        return;
    }
    const std::vector<AnsiString>& text = Text();
    for (const AnsiString& w : text) checker.CheckWord(w, useCache, nullptr, 1033);  // warm up
    for (auto _ : state) {
        std::size_t misspelt = 0;
        for (const AnsiString& w : text) misspelt += checker.CheckWord(w, useCache, nullptr, 1033) != svCorrect;
        benchmark::DoNotOptimize(misspelt);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

static void HunspellWarmCache(benchmark::State& state) { CheckText(state, "hunspell.qsc", true); }
BENCHMARK(HunspellWarmCache)->Unit(benchmark::kMillisecond);

static void HunspellNoCache(benchmark::State& state) { CheckText(state, "hunspell.qsc", false); }
BENCHMARK(HunspellNoCache)->Unit(benchmark::kMillisecond);

static void PackedLexiconWarmCache(benchmark::State& state) { CheckText(state, "own.qsc", true); }
BENCHMARK(PackedLexiconWarmCache)->Unit(benchmark::kMillisecond);

static void PackedLexiconNoCache(benchmark::State& state) { CheckText(state, "own.qsc", false); }
BENCHMARK(PackedLexiconNoCache)->Unit(benchmark::kMillisecond);
