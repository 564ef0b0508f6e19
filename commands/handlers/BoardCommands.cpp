// The commands of the Control Board's pages: on the Bookmarks page go to,
// rename, delete and link the selection to the selected bookmark; on the
// Index page edit, delete and go to the selected entry; on the Headings
// page (the document map) open or fold every heading, promote, demote,
// delete, select or turn into body text the selected headings. A page that
// was never shown has nothing selected: the command does nothing.

#include "commands/handlers/CommandHandlers.h"
#include "dialogs/fields/XEForm.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "document/model/Field.h"
#include "panels/board/BookmarkPage.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/DocMapPage.h"
#include "panels/board/IndexPage.h"

namespace {

constexpr Integer cmGoToBookmark = 4530;
constexpr Integer cmRenameBookmark = 4532;
constexpr Integer cmDeleteBookmark = 4533;
constexpr Integer cmLinkToBookmark = 4536;
constexpr Integer cmEditIndexEntry = 5305;
constexpr Integer cmDeleteIndexEntry = 5310;
constexpr Integer cmGoToIndexEntry = 5320;
constexpr Integer cmExpandAll = 6550;
constexpr Integer cmCollapseAll = 6551;
constexpr Integer cmDeleteHeadings = 6570;
constexpr Integer cmDeleteHeadingsAndBody = 6571;
constexpr Integer cmHeadingsToBodyText = 6575;
constexpr Integer cmSelectHeadings = 6580;
constexpr Integer cmSelectHeadingsAndBody = 6581;
constexpr Integer cmPromoteHeadings = 6582;
constexpr Integer cmDemoteHeadings = 6583;
constexpr Integer cmSendMapToClipboard = 6585;

// Edit index entry: the Modify Index Entry dialog on the selected entry;
// OK puts its instruction in one undoable step.
void EditIndexEntry(TDoc& doc, TIndexPanel& page) {
    TField* entry = page.SelectedEntry();
    if (!entry) return;
    WideString instruction = entry->Instruction;
    if (ExecuteMarkIndexEntryDialog(doc, instruction, 1) != 1) return;
    if (instruction != entry->Instruction) doc.PerformOperation(otSetFieldInstruction, {entry, &instruction});
    page.EntryChanged(entry);
}

bool ExecuteBookmarkPageCommand(Integer id) {
    TBookmarkPanel* page = BoardPageObject<TBookmarkPanel>(board::pgBookmarks);
    switch (id) {
        case cmGoToBookmark:
            if (page) page->GoToSelected();
            return true;
        case cmRenameBookmark:
            if (page) page->RenameSelected();
            return true;
        case cmDeleteBookmark:
            if (page) page->DeleteSelected();
            return true;
        case cmLinkToBookmark:
            if (page) page->LinkSelectionToBookmark();
            return true;
        default: return false;
    }
}

bool ExecuteIndexPageCommand(TDoc& doc, Integer id) {
    TIndexPanel* page = BoardPageObject<TIndexPanel>(board::pgIndex);
    switch (id) {
        case cmEditIndexEntry:
            if (page) EditIndexEntry(doc, *page);
            return true;
        case cmDeleteIndexEntry:
            if (page) page->DeleteEntries();
            return true;
        case cmGoToIndexEntry:
            if (page) page->ActivateSelected();
            return true;
        default: return false;
    }
}

bool ExecuteDocMapCommand(Integer id) {
    TDocMap* map = BoardPageObject<TDocMap>(board::pgHeadings);
    switch (id) {
        case cmExpandAll:
        case cmCollapseAll:
            if (map) map->SetAllCollapsed(id == cmCollapseAll);
            return true;
        case cmDeleteHeadings:
        case cmDeleteHeadingsAndBody:
            if (map) map->DeleteHeadings(id == cmDeleteHeadingsAndBody);
            return true;
        case cmHeadingsToBodyText:
            if (map) map->ConvertToBodyText();
            return true;
        case cmSelectHeadings:
        case cmSelectHeadingsAndBody:
            if (map) map->SelectHeadings(id == cmSelectHeadingsAndBody);
            return true;
        case cmPromoteHeadings:
        case cmDemoteHeadings:
            if (map) map->ShiftLevels(id == cmPromoteHeadings ? -1 : 1);
            return true;
        case cmSendMapToClipboard:
            if (map) map->SendToClipboard();
            return true;
        default: return false;
    }
}

}  // namespace

bool ExecuteBoardPageCommand(TDoc& doc, Integer id) {
    return ExecuteBookmarkPageCommand(id) || ExecuteIndexPageCommand(doc, id) || ExecuteDocMapCommand(id);
}

bool BoardPageCommandEnabled(Integer id) {
    if (id == cmSendMapToClipboard) return BoardPageObject<TDocMap>(board::pgHeadings) != nullptr;
    if (id == cmExpandAll || id == cmCollapseAll || (id >= cmDeleteHeadings && id <= cmDemoteHeadings)) {
        const TDocMap* map = BoardPageObject<TDocMap>(board::pgHeadings);
        if (!map || map->Rows().empty()) return false;
        if (id == cmPromoteHeadings || id == cmDemoteHeadings)
            return map->CanShiftLevels(id == cmPromoteHeadings ? -1 : 1);
        return id == cmExpandAll || id == cmCollapseAll || !map->SelectedItems().empty();
    }
    return true;
}
