// The commands of the Control Board's pages: on the Bookmarks page go to,
// rename, delete and link the selection to the selected bookmark; on the
// Index page edit, delete and go to the selected entry; on the Headings
// page (the document map) open or fold every heading, promote, demote,
// delete, select or turn into body text the selected headings; on the
// Styles page make, modify, delete, import, apply and update styles and
// select the paragraphs of the selected style. A page that was never shown
// has nothing selected: the command does nothing.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "dialogs/fields/XEForm.h"
#include "dialogs/styles/ImportStylesFrm.h"
#include "dialogs/styles/StyleListEdit.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/TemplateDoc.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleManager.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BookmarkPage.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/DocMapPage.h"
#include "panels/board/IndexPage.h"
#include "panels/board/RevealPage.h"
#include "panels/board/SectionPage.h"
#include "panels/board/StylePage.h"
#include "shell/mainwindow/Main.h"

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
// BoardPageCommandEnabled tests the ids from here to cmDemoteHeadings (6570 to 6583) as one range,
// so a new id between them falls under the same rule.
constexpr Integer cmDeleteHeadings = 6570;
constexpr Integer cmDeleteHeadingsAndBody = 6571;
constexpr Integer cmHeadingsToBodyText = 6575;
constexpr Integer cmSelectHeadings = 6580;
constexpr Integer cmSelectHeadingsAndBody = 6581;
constexpr Integer cmPromoteHeadings = 6582;
constexpr Integer cmDemoteHeadings = 6583;
constexpr Integer cmSendMapToClipboard = 6585;
constexpr Integer cmExpandReport = 6590;
constexpr Integer cmCollapseReport = 6591;
constexpr Integer cmNewStyle = 9600;
// The start of another tested range, up to cmSelectStyleParagraphs (9601 to 9620): these need a
// selected style. cmNewStyle and cmImportStyles lie outside it on purpose of their values, 9600
// and 9625.
constexpr Integer cmModifyStyle = 9601;
constexpr Integer cmUpdateHighlightedStyle = 9609;
constexpr Integer cmDeleteStyle = 9610;
constexpr Integer cmApplyHighlightedStyle = 9615;
constexpr Integer cmSelectStyleParagraphs = 9620;
constexpr Integer cmImportStyles = 9625;

// Edit index entry: the Modify Index Entry dialog on the selected entry;
// OK puts its instruction in one undoable step.
void EditIndexEntry(TDoc& doc, TIndexPanel& page) {
    TField* entry = page.SelectedEntry();
    if (!entry) return;
    // The dialog works on a copy, so leaving it by anything but OK keeps the field as it was.
    WideString instruction = entry->Instruction;
    if (ExecuteMarkIndexEntryDialog(doc, instruction, 1) != 1) return;
    // An unchanged instruction makes no operation, but the page is told about the entry either
    // way.
    if (instruction != entry->Instruction) doc.PerformOperation(otSetFieldInstruction, {entry, &instruction});
    page.EntryChanged(entry);
}

// The result says whether the id belongs to this page, not whether anything happened: a page that
// does not exist still gives true, which ends the search in ExecuteBoardPageCommand.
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

// A request to change the document's style list, with a working copy of
// the list.
std::unique_ptr<TFormatStyleListInfo> StyleListRequest(TDoc& doc) {
    // The caller owns the request. Edits to its list stay out of the document until the request is
    // passed to an operation; dropping it discards them.
    auto info = std::make_unique<TFormatStyleListInfo>();
    TStyleListEdit::MakeWorkingCopy(doc, *info);
    return info;
}

// New style or Modify style: the style editor on a copy of the new or the
// selected style; the style it changed becomes the page's current one.
void EditPageStyle(TDoc& doc, TStylePanel& page, bool isNew) {
    const Integer edited = EditDocumentStyle(doc, page.SelectedStyle(), isNew);
    // A negative result means there is no style to show, and the page keeps its current one.
    if (edited >= 0) page.HighlightStyle(edited);
}

void DeletePageStyle(TDoc& doc, TStylePanel& page) {
    Integer current = page.SelectedStyle();
    if (current < 0) return;
    std::unique_ptr<TFormatStyleListInfo> info = StyleListRequest(doc);
    TStyleListEdit edit(*info);
    // The owning pointer itself is passed by address, so it has to live through the call. If the
    // deletion does not go ahead, the working copy is simply discarded.
    if (edit.DeleteStyleAsking(current, false)) doc.PerformOperation(otChangeStyleList, {&info});
}

void ImportPageStyles(TDoc& doc) {
    // Holds the document the styles come from, which must stay alive until ImportStyles has read
    // its list.
    TTemplateDoc source;
    std::vector<Integer> chosen;
    if (!ExecuteImportStylesDialog(doc, source, chosen) || !source.Doc || !source.Doc->Styles) return;
    std::unique_ptr<TFormatStyleListInfo> info = StyleListRequest(doc);
    TStyleListEdit edit(*info);
    Integer current = -1;
    if (!edit.ImportStyles(*source.Doc->Styles, chosen, true, current)) return;
    // Done on the working copy, so the list is already identified when the operation puts it into
    // the document.
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(edit.Styles());
    doc.PerformOperation(otChangeStyleList, {&info});
}

bool ExecuteStylePageCommand(TDoc& doc, Integer id) {
    TStylePanel* page = BoardPageObject<TStylePanel>(board::pgStyles);
    switch (id) {
        case cmNewStyle:
        case cmModifyStyle:
            if (page && doc.Styles) EditPageStyle(doc, *page, id == cmNewStyle);
            return true;
        case cmUpdateHighlightedStyle:
            if (page && page->SelectedStyle() >= 0) {
                // A local copy, since the operation takes the address of its arguments.
                Integer style = page->SelectedStyle();
                doc.PerformOperation(otUpdateStyleFromSelection, {&style});
            }
            return true;
        case cmDeleteStyle:
            if (page && doc.Styles) DeletePageStyle(doc, *page);
            return true;
        case cmApplyHighlightedStyle:
            if (page) page->ApplySelected();
            return true;
        case cmSelectStyleParagraphs:
            if (page) page->SelectStyleParagraphs(false);
            return true;
        case cmImportStyles:
            // Importing needs the document's style list but not the page, so it also works when
            // the Styles page does not exist.
            if (doc.Styles) ImportPageStyles(doc);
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
            // Promoting lowers the level number by one and demoting raises it;
            // BoardPageCommandEnabled asks CanShiftLevels with the same signs, and the two have to
            // agree.
            if (map) map->ShiftLevels(id == cmPromoteHeadings ? -1 : 1);
            return true;
        case cmSendMapToClipboard:
            if (map) map->SendToClipboard();
            return true;
        default: return false;
    }
}

// The report menu's commands go to the report of the page shown: Reveal
// formatting or Sections.
bool ExecuteReportCommand(Integer id) {
    // Both ids are claimed even when there is no report to receive them, so no later handler sees
    // them.
    if (id != cmExpandReport && id != cmCollapseReport) return false;
    // With Reveal as the current page the command never falls through to Sections, even if the
    // Reveal object is missing. On any other page it goes to the Sections report, if that exists.
    if (TControlBoard::CurrentPage() == board::pgReveal) {
        if (TRevealPanel* page = BoardPageObject<TRevealPanel>(board::pgReveal)) page->BoxCommand(id);
    } else if (TSectionPanel* page = BoardPageObject<TSectionPanel>(board::pgSections)) {
        page->BoxCommand(id);
    }
    return true;
}

}  // namespace

// Returns the board, or null if there is none even after the update, so a caller has to check.
TControlBoard* ShowControlBoardOnPage(TCommandManager& manager, Byte page) {
    // The close command is used as a switch here: it is executed only while the option is off, to
    // turn the board on. Executing it with the board open would have the opposite effect.
    if (!Options.View.ControlBoard) manager.Execute(board::CloseCommand);
    // The page is stored before UpdateUI so that a board created by the update can start on it;
    // ShowPage then covers a board that was already there.
    Options.View.ControlBoardTab = page;
    if (TMainForm* main = GetMainForm()) main->UpdateUI();
    TControlBoard* board = TControlBoard::Instance();
    if (board) board->ShowPage(page);
    return board;
}

// Moves the document's comparison state on and shows the Reveal page. From state 0 or 3, two
// selected ranges fill both sides and give state 3, while one range fills the first side and gives
// state 2. Anything else, such as no selection, three ranges, or a start from state 1 or 2, gives
// state 1 and leaves the stored ranges alone.
void StartFormatComparison(TCommandManager& manager, TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    const Integer count = doc.HasSelection() ? doc.Selection->GetCount() : 0;
    if ((state.CompareState == 0 || state.CompareState == 3) && (count == 1 || count == 2)) {
        // Copied by value because the selection is cleared below, while the start of the range is
        // still needed to place the caret.
        const TDocRange first = *doc.Selection->GetItem(0);
        state.Compared[0] = {first};
        if (count == 2) {
            state.Compared[1] = {*doc.Selection->GetItem(1)};
            state.CompareState = 3;
        } else {
            state.Compared[1].clear();
            state.CompareState = 2;
            doc.Deselect(0);
            doc.SetCaretAt(first.Start.Par, first.Start.Offset, -1, 0);
        }
    } else {
        state.CompareState = 1;
    }
    ShowControlBoardOnPage(manager, board::pgReveal);
}

bool ExecuteBoardPageCommand(TDoc& doc, Integer id) {
    // The first handler that claims the id ends the chain; false means that none of the pages
    // knows it.
    return ExecuteReportCommand(id) || ExecuteBookmarkPageCommand(id) || ExecuteIndexPageCommand(doc, id) ||
           ExecuteDocMapCommand(id) || ExecuteStylePageCommand(doc, id) || ExecuteListsPageCommand(doc, id);
}

bool BoardPageCommandEnabled(Integer id) {
    if (id >= cmModifyStyle && id <= cmSelectStyleParagraphs) {
        TStylePanel* page = BoardPageObject<TStylePanel>(board::pgStyles);
        if (!page || page->SelectedStyle() < 0) return false;
        // Called with true, the function serves here for its count, and the command is enabled if
        // at least one paragraph has the style; the command itself passes false.
        return id != cmSelectStyleParagraphs || page->SelectStyleParagraphs(true) > 0;
    }
    // Sending the map needs only the page, not rows or a selection, and its id 6585 lies outside
    // the range tested next.
    if (id == cmSendMapToClipboard) return BoardPageObject<TDocMap>(board::pgHeadings) != nullptr;
    if (id == cmExpandAll || id == cmCollapseAll || (id >= cmDeleteHeadings && id <= cmDemoteHeadings)) {
        const TDocMap* map = BoardPageObject<TDocMap>(board::pgHeadings);
        // A map without rows disables them all, so the tests below can count on at least one
        // heading.
        if (!map || map->Rows().empty()) return false;
        if (id == cmPromoteHeadings || id == cmDemoteHeadings)
            return map->CanShiftLevels(id == cmPromoteHeadings ? -1 : 1);
        // Opening and folding act on the whole map, so rows are enough; the others need a selected
        // heading.
        return id == cmExpandAll || id == cmCollapseAll || !map->SelectedItems().empty();
    }
    // Ids without a rule here count as enabled, so true does not mean that the id belongs to a
    // board page.
    return true;
}
