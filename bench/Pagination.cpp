// Pages laid out per second: a document of about 200 letter-size pages of
// 12-point Times New Roman paragraphs, paginated from its first page. The
// first run breaks the paragraphs into lines; the timed runs re-use the
// lines, as pagination after an edit does for the paragraphs it did not
// change.

#include <benchmark/benchmark.h>

#include "bench/BenchDocument.h"

#include "document/layout/lines/Line.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace {

void BM_Paginate200Pages(benchmark::State& state) {
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TDoc doc(true);
        FillBenchDocument(doc, 1850);
        doc.ResetPagination();
        doc.Paginate(0, 0x7FFFFFFF);
        std::int64_t pages = 0;
        for (auto _ : state) {
            doc.Paginate(0, 0x7FFFFFFF);
            pages += doc.Pages.Count();
        }
        state.counters["pages"] = double(doc.Pages.Count());
        state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
        doc.FreePages();
        for (TPar* par : doc.Pars) par->ResetLines();
    }
    FontManager = nullptr;
    TabManager = nullptr;
}
BENCHMARK(BM_Paginate200Pages)->Unit(benchmark::kMillisecond);

}  // namespace
