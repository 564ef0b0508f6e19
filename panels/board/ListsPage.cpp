#include "panels/board/ListsPage.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

const char* KindName(const TAutoList& list) {
    switch (list.GetListKind()) {
        case 0: return "simple bulleted";
        case 1: return "simple numbered";
        default: return "outline";
    }
}

constexpr Byte AllKinds = 3;
const char* const ListsCaption = "Lists:";

}  // namespace

TListsPanel::TListsPanel() : TListPage(ListsCaption, "<No list in document>"), filter_(std::make_unique<TComboBox>()) {
    filter_->Style = TComboBoxStyle::csDropDownList;
    filter_->SetParent(this);
    for (const char* kind : {"simple bulleted lists", "simple numbered lists", "outline lists", "lists of all types"})
        filter_->AddItem(kind);
    filter_->SetItemIndex(std::min<int>(Options.View.LstManShowLists, AllKinds));
    filter_->OnChange = [this](TComboBox&) { FilterChosen(); };
}

TListsPanel::~TListsPanel() = default;

void TListsPanel::Arrange() {
    // The box from the caption's end to the page's right edge, the list
    // under it.
    HDC dc = GetDC(0);
    SelectObject(dc, GetDialogFont());
    SIZE caption{0, 0};
    GetTextExtentPoint32(dc, ListsCaption, static_cast<int>(std::char_traits<char>::length(ListsCaption)), caption);
    const int captionWidth = static_cast<int>(caption.cx);
    ReleaseDC(0, dc);
    const int m = ScaleByDpi(2);
    const int left = m + captionWidth + ScaleByDpi(6);
    filter_->SetBounds(left, m, std::max(0, Width() - left - m), ScaleByDpi(21));
    const int top = filter_->Top() + filter_->Height() + ScaleByDpi(4);
    List().SetBounds(m, top, std::max(0, Width() - 2 * m), std::max(0, Height() - top - m));
}

void TListsPanel::FilterChosen() {
    const int chosen = filter_->ItemIndex();
    if (chosen < 0 || chosen > AllKinds || chosen == Options.View.LstManShowLists) return;
    Options.View.LstManShowLists = static_cast<Byte>(chosen);
    if (TDoc* doc = Doc()) Fill(*doc);
    if (List().Enabled()) List().SetFocus();
    else if (TDoc* doc = Doc()) doc->ActivateWindow();
    BoardRequestUIUpdate();
}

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
    const Byte kind = std::min<Byte>(Options.View.LstManShowLists, AllKinds);
    if (filter_->ItemIndex() != kind) filter_->SetItemIndex(kind);
    std::vector<TBoardListBox::TRow> rows;
    for (const TAutoList* list : lists) {
        if (kind != AllKinds && list->GetListKind() != kind) continue;
        const int n = static_cast<int>(rows.size()) + 1;
        rows.push_back({kind == AllKinds ? Format("List %d (%s)", n, KindName(*list)) : Format("List %d", n),
                        reinterpret_cast<std::intptr_t>(list)});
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
    SelectRanges(doc, *ranges);
}
