/*
 * Fills a list box by converting each wide text to the CP_UI code page, and converts items back
 * when they are read.
 */
#include "foundation/controls/ListBoxW.h"

#include "foundation/text/WideStringList.h"
#include "platform/text/CodePage.h"

TListBoxW::TListBoxW() = default;

void TListBoxW::SetWideItems(const TWideStringList& items) {
    Clear();
    for (Integer i = 0; i < items.Count(); ++i)
        AddItem(qrv::FromWide(items.Get(i), CP_UI), reinterpret_cast<std::intptr_t>(items.GetObject(i)));
}

WideString TListBoxW::WideItem(int index) const { return qrv::ToWide(Item(index), CP_UI); }
