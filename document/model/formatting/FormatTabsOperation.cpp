/*
 * Swaps the default tab interval on each run, and on the first run also records a tab table change
 * for the target paragraphs in a nested operation. Undo serves as the routine for every direction
 * it handles: once Performed is set, it replays the nested operation through Redo.
 */
#include "document/model/formatting/FormatTabsOperation.h"

#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"

TFormatTabsOperation::TFormatTabsOperation(TDoc* doc, Integer defaultTabInterval, Integer tabTable,
                                           const TCompoundFragment& target)
    : TSubOperation(doc), DefaultTabInterval(defaultTabInterval), TabTable(tabTable), Target(AcquireCompoundFragment()) {
    Target->Assign(target);
}

TFormatTabsOperation::~TFormatTabsOperation() {
    // The fragment came from the pool in the constructor and goes back there.
    ReleaseCompoundFragment(Target);
}

void TFormatTabsOperation::Undo() {
    // The tab manager's work table is keyed on the interval, so it follows
    // the exchange by itself.
    if (Doc->DefaultTabInterval != DefaultTabInterval) {
        Doc->MarkParChanged(0);
        std::swap(Doc->DefaultTabInterval, DefaultTabInterval);
        // Any paragraph may use default tabs, so no layout is kept; an equal interval skips all
        // this work.
        Doc->ClearParLayouts();
        Doc->SetFlag(sfListsStale, true);
    }
    if (Performed) {
        // Exchanges replayed forwards also take themselves back.
        if (Nested) Nested->Redo();
        return;
    }
    if (TabTable != UndefinedAttr) {
        Nested = std::make_unique<TOperation>(Doc, 0);
        Doc->OpenOperation(Nested.get());
        // Only the tab table slot is set, so the other paragraph attributes stay undefined and are
        // left alone.
        TParFormat format = UndefinedParFormat;
        format[psTabTable] = TabTable;
        Doc->FormatParagraphs(Target, nullptr, format);
        Doc->CloseOperation();
    }
    Performed = 1;
}
