// Numbering one list of 10,000, 40,000 and 160,000 items whose labels show
// the numbers of three levels ("1.2.3."), the items cycling through the
// levels so that every label takes numbers of the items before it. Each
// item's number comes from a running counter per level, so the time per
// item stays flat as the list grows; a scan back over the earlier items
// would make it grow with the list. The labels are cleared outside the
// timing, so every run builds all of them as a load does. Run with
// FONTCONFIG_FILE pointing at tests/common/fonts.conf (the labels are
// measured through the toolkit).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "document/model/AutoList.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

void BuildList(TDoc& doc, Integer items) {
    auto owned = std::make_unique<TAutoList>();
    for (int level = 0; level < ListLevelCount; ++level) {
        WideString text;
        for (int shown = 0; shown <= level; ++shown) text += WideString(1, WideChar(shown)) + u".";
        owned->Levels[level].LevelText = text;
    }
    TAutoList* list = owned.get();
    doc.Objects.Add(list);
    doc.Lists.Add(std::move(owned));
    for (Integer i = 0; i < items; ++i) {
        TPar* par = AcquirePar(&doc);
        par->Format = DefaultParFormat;
        par->Format[psStyle] = 0;
        par->Format[psList] = static_cast<Integer>(list->Handle());
        par->Format[psListLevel] = i % 3;
        par->Content.AppendString("Item");
        par->Codes.AppendString("Item");
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        doc.Pars.Insert(doc.StoryCounts[stMain]++, par);
    }
    for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Index = i;
    doc.SetFlag(sfSectionRangesStale, true);
}

void BM_RenumberList(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto items = static_cast<Integer>(state.range(0));
    qrv::test::TSaveDoc d;
    BuildList(*d.doc, items);
    for (auto _ : state) {
        state.PauseTiming();
        for (Integer i = 0; i < d.doc->ParCount(); ++i)
            if (TPar* label = d.doc->Par(i)->LabelPar) label->Content.Clear();
        state.ResumeTiming();
        d.doc->RenumberLists();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_RenumberList)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
