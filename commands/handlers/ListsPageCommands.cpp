// The commands of the Control Board's Lists page on the list highlighted
// there: select its paragraphs, include the selection in it, format the
// selection with a new list (from the gallery or as a copy of it), edit
// its definition and take it out of the document.

#include <memory>

#include "commands/handlers/CommandHandlers.h"
#include "dialogs/ListGallery.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/structure/ListLevelIndents.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/ListsPage.h"

namespace {

constexpr Integer cmSelectListOnPage = 9330;
constexpr Integer cmIncludeInList = 9331;
constexpr Integer cmNewListForSelection = 9332;
constexpr Integer cmCopyListForSelection = 9333;
constexpr Integer cmEditListOnPage = 9334;
constexpr Integer cmRemoveListOnPage = 9335;

// The filter's index that shows every kind of list.
constexpr Byte AllListKinds = 3;
constexpr Integer BulletedKind = 0;

constexpr Byte NoListHighlighted = 71;
constexpr Byte WholeListSelected = 72;
constexpr Byte SelectionInList = 73;

TListsPanel* ListsPage() { return BoardPageObject<TListsPanel>(board::pgLists); }

// The document's list highlighted on the page; nullptr when none is (or
// the row is not one of the document's lists).
TAutoList* HighlightedList(const TDoc& doc) {
    const TListsPanel* page = ListsPage();
    if (!page) return nullptr;
    const std::intptr_t object = page->List().SelectedObject();
    for (Integer i = 0; object != 0 && i < doc.Lists.Count(); ++i) {
        if (reinterpret_cast<std::intptr_t>(doc.Lists.Get(i)) == object) return doc.Lists.Get(i);
    }
    return nullptr;
}

// The list format dialog's flags: the gallery, held to the page's kind
// unless the page shows every kind.
Byte DialogFlags() { return Options.View.LstManShowLists < AllListKinds ? lfShowGallery | lfFixedKind : lfShowGallery; }

// A new list from the gallery's default of the page's kind (the
// highlighted list's kind when the page shows all, bullets without one),
// edited in the list format dialog and put on the selection.
void NewListForSelection(TDoc& doc, const TAutoList* highlighted) {
    LoadListGallery();
    Integer kind = Options.View.LstManShowLists;
    if (kind >= AllListKinds) kind = highlighted ? highlighted->GetListKind() : BulletedKind;
    const TAutoList* entry = GetListGallery().DefaultEntry(kind);
    if (!entry) return;
    auto made = std::make_unique<TAutoList>();
    made->Assign(*entry);
    Integer level = 0;
    if (!ExecuteListFormatDialog(made, level, doc, "New List Format", nullptr, nullptr, DialogFlags()) || !made) return;
    doc.PerformOperation(otApplyListToSelection, {AddList(doc, std::move(made))});
}

// The highlighted list's definition, its levels showing the indents its
// paragraphs share, edited in the list format dialog; OK changes the list.
void EditList(TDoc& doc, TAutoList& list) {
    auto edited = std::make_unique<TAutoList>();
    edited->Assign(list);
    TakeCommonLevelIndents(doc, list, *edited);
    Integer level = 0;
    if (!ExecuteListFormatDialog(edited, level, doc, "Edit List Format", nullptr, nullptr, DialogFlags()) || !edited)
        return;
    doc.PerformOperation(otChangeListDefinition, {&list, edited.get()});
}

}  // namespace

bool ExecuteListsPageCommand(TDoc& doc, Integer id) {
    if (id < cmSelectListOnPage || id > cmRemoveListOnPage) return false;
    TListsPanel* page = ListsPage();
    TAutoList* list = HighlightedList(doc);
    switch (id) {
        case cmSelectListOnPage:
            if (page) page->ActivateSelected();
            break;
        case cmIncludeInList:
            if (!list || !doc.ConfirmDirectListFormatting()) break;
            if (doc.IsStyleListUsed(list)) {
                ShowInfoMessage("Sorry but you cannot include the document selection in a style-controlled list.");
                break;
            }
            doc.PerformOperation(otApplyListToSelection, {list});
            doc.ActivateWindow();
            break;
        case cmNewListForSelection:
            if (doc.ConfirmDirectListFormatting()) NewListForSelection(doc, list);
            break;
        case cmCopyListForSelection:
            if (!list || !doc.ConfirmDirectListFormatting()) break;
            doc.PerformOperation(otApplyListTemplate, {list});
            if (page) {
                page->List().SelectRow(-1);
                page->FollowCaret();
            }
            doc.ActivateWindow();
            break;
        case cmEditListOnPage:
            if (list) EditList(doc, *list);
            break;
        default:
            if (!list) break;
            doc.PerformOperation(otRemoveListDefinition, {list});
            doc.ActivateWindow();
            break;
    }
    return true;
}

Integer ListsPageDisabledReason(const TDoc& doc, Integer id) {
    if (id == cmNewListForSelection) return ListsPage() ? -1 : NoListHighlighted;
    const TAutoList* list = HighlightedList(doc);
    if (!list) return NoListHighlighted;
    if (id == cmCopyListForSelection && doc.IsWholeListSelected(list, UndefinedAttr)) return WholeListSelected;
    if (id == cmIncludeInList && doc.CommonParFormat[psList] == Integer(list->Handle())) return SelectionInList;
    return -1;
}
