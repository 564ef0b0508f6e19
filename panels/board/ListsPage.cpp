#include "panels/board/ListsPage.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/rtl/Format.h"

namespace {

const char* KindName(const TAutoList& list) {
    switch (list.GetListKind()) {
        case 0: return "simple bulleted";
        case 1: return "simple numbered";
        default: return "outline";
    }
}

}  // namespace

TListsPanel::TListsPanel() : TListPage("Lists:", "<No list in document>") {}

std::vector<TBoardListBox::TRow> TListsPanel::RowsOf(TDoc& doc) {
    std::vector<const TAutoList*> lists;
    auto add = [&lists](const TAutoList* list) {
        if (list != nullptr && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    };
    for (Integer i = 0; i < doc.ParCount(); ++i) add(doc.Par(i)->GetList());
    if (doc.Styles) {
        for (Integer i = 0; i < doc.Styles->Count(); ++i) {
            const TStyle* style = doc.Styles->Get(i);
            if (style != nullptr && style->HasList()) add(doc.Objects.FindAs<TAutoList>(style->ListHandle()));
        }
    }
    std::vector<TBoardListBox::TRow> rows;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        rows.push_back({Format("List %d (%s)", static_cast<int>(i + 1), KindName(*lists[i])),
                        reinterpret_cast<std::intptr_t>(lists[i])});
    }
    return rows;
}

int TListsPanel::CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) {
    Integer first = doc.Caret.Par;
    Integer last = first;
    if (doc.HasSelection()) {
        TDocRange extent{};
        doc.Selection->GetExtent(extent);
        first = extent.Start.Par;
        last = extent.End.Par;
    }
    last = std::min(last, doc.ParCount() - 1);
    if (first < 0 || first > last) return -1;
    const TAutoList* shared = doc.Par(first)->GetList();
    for (Integer i = first + 1; i <= last && shared != nullptr; ++i) {
        if (doc.Par(i)->GetList() != shared) shared = nullptr;
    }
    if (shared == nullptr) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(shared)) return static_cast<int>(i);
    }
    return -1;
}

bool TListsPanel::CollectListParagraphs(TDoc& doc, const TAutoList& list, TCompoundFragment& out) {
    out.Clear();
    const Integer last = doc.GetStoryLastPar(stMain);
    for (Integer i = 0; i <= last && i < doc.ParCount(); ++i) {
        if (doc.Par(i)->GetList() != &list) continue;
        TDocRange range{};
        MakeDocRange(i, 0, i, doc.GetParLength(i), range);
        out.InsertItem(out.GetCount(), range);
    }
    return out.GetCount() > 0;
}

void TListsPanel::Activate(TDoc& doc, std::intptr_t object) {
    const auto* list = reinterpret_cast<const TAutoList*>(object);
    if (list == nullptr) return;
    TPooledFragment ranges;
    if (doc.EditedHeaderFooter || !CollectListParagraphs(doc, *list, *ranges)) {
        ShowInfoMessage(
            "Sorry but this list actually includes no paragraphs, or such paragraphs are part of currently "
            "unavailable portions of this document.");
        return;
    }
    doc.ExpandCollapsedInRanges(*ranges);
    ranges->Normalize();
    if (doc.HasSelection()) doc.Deselect(0);
    const TDocRange& first = *ranges->GetItem(0);
    doc.SetCaretAt(first.Start.Par, first.Start.Offset, -1, 0);
    doc.Selection->Assign(*ranges);
    doc.SelectionChanged();
    doc.ScrollCaretIntoView(1);
    doc.RepaintNow();
}
