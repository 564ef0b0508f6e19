// Taking and returning 1,000,000 paragraphs through the paragraph pool, as
// loading a large document and closing it does: all taken first, then all
// returned; and one at a time, as paste and undo do. With argument 1 each
// paragraph gets a short text and its code array, so the buffers' work is
// counted too; with 0 it stays empty.

#include <benchmark/benchmark.h>

#include <vector>

#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace {

constexpr int ParCount = 1000000;

void Fill(TPar& par) {
    par.Format = DefaultParFormat;
    par.Content.AppendString("Paragraph text");
    AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
    par.Codes.AppendString("Paragraph text");
    par.Codes.AppendByte(ccParEnd);
}

void TakeAllThenReturnAll(std::vector<TPar*>& pars, bool fill) {
    for (TPar*& par : pars) {
        par = AcquirePar(nullptr);
        if (fill) Fill(*par);
    }
    for (TPar* par : pars) ReleasePar(par);
    benchmark::ClobberMemory();
}

// The first run creates the paragraphs; later runs find them in the pool.
void BM_TakeAllThenReturnAllCold(benchmark::State& state) {
    std::vector<TPar*> pars(ParCount);
    for (auto _ : state) TakeAllThenReturnAll(pars, state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * ParCount);
}
BENCHMARK(BM_TakeAllThenReturnAllCold)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TakeAllThenReturnAllRecycled(benchmark::State& state) {
    std::vector<TPar*> pars(ParCount);
    TakeAllThenReturnAll(pars, false);
    for (auto _ : state) TakeAllThenReturnAll(pars, state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * ParCount);
}
BENCHMARK(BM_TakeAllThenReturnAllRecycled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TakeAndReturnOneAtATime(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < ParCount; ++i) {
            TPar* par = AcquirePar(nullptr);
            if (state.range(0) != 0) Fill(*par);
            ReleasePar(par);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ParCount);
}
BENCHMARK(BM_TakeAndReturnOneAtATime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
