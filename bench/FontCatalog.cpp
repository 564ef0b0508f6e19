// The font catalog that every start builds: reading the header tables of
// every installed face (what the catalog holds of a face until a font is
// made from it), and the font manager's start (the family enumeration and
// the mapping of the standard fonts) once the catalog exists.

#include <benchmark/benchmark.h>

#include "foundation/fonts/FontManager.h"
#include "platform/fonts/FontTables.h"
#include "platform/text/CharSets.h"

namespace {

void BM_CatalogFaceTables(benchmark::State& state) {
    const std::vector<TInstalledFontFile> files = GetInstalledFontFiles();
    for (auto _ : state) {
        for (const TInstalledFontFile& file : files) {
            qrv::TFaceInfo info;
            benchmark::DoNotOptimize(qrv::ReadFontFileFaceInfo(file.Path, file.FaceIndex, info));
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(files.size()));
}
BENCHMARK(BM_CatalogFaceTables)->Unit(benchmark::kMillisecond);

void BM_FontManagerStart(benchmark::State& state) {
    for (auto _ : state) {
        TFontManager fonts(ANSI_CHARSET);
        benchmark::DoNotOptimize(fonts.Families().size());
    }
}
BENCHMARK(BM_FontManagerStart)->Unit(benchmark::kMillisecond);

}  // namespace
