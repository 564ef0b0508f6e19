// The toolbars' share of a user-interface refresh after a caret move, with
// every one of the 31 bars built and updated (all buttons asked for their
// enabled and checked state, the value boxes for their texts): the caret
// moves between a plain and a bold word of a 200-paragraph document, then
// the bars are brought up to date as the main window's refresh does.
// BM_BandRefresh adds what the band itself works out (the bars the
// document calls for). Run under a display (xvfb-run -a): the bars are
// windows.

#include <benchmark/benchmark.h>

#include "bench/BenchDocument.h"

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace {

void Refresh(benchmark::State& state, bool wholeBand) {
    TFontManager fonts(ANSI_CHARSET);
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    {
        TDoc doc(false);
        FillBenchDocument(doc, 200);
        doc.Select(0, 0, 0, 5, 0);
        TCharFormat bold = UndefinedCharFormat;
        bold[csBold] = 1;
        Byte flags = 0;
        doc.PerformOperation(otFormatFont, {doc.Selection, nullptr, &bold, &flags});
        TCommandTargetScope target(&doc);
        TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
        settings.DisabledBars.clear();
        TCommandBarBand band;
        band.SetBounds(0, 0, 4000, 100);
        band.RebuildBars();
        bool inBold = false;
        for (auto _ : state) {
            inBold = !inBold;
            doc.Deselect(0);
            doc.SetCaretAt(0, inBold ? 2 : 8, -1, 0);
            doc.SelectionChanged();
            // One refresh: the clipboard is looked at once for all bars.
            const TCommandStateBatch batch;
            if (wholeBand) band.Refresh(&doc);
            for (int i = 0; i < ToolbarBarCount; ++i) band.Bar(i)->UpdateButtons();
        }
    }
    FontManager = nullptr;
    TabManager = nullptr;
}

void BM_AllBarsUpdate(benchmark::State& state) {
    Refresh(state, false);
}
BENCHMARK(BM_AllBarsUpdate)->Unit(benchmark::kMicrosecond);

void BM_BandRefresh(benchmark::State& state) {
    Refresh(state, true);
}
BENCHMARK(BM_BandRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
