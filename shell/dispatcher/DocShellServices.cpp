// The document's links to its window, the dispatcher and the main window.

#include "shell/dispatcher/DocShellServices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "dialogs/CommandRunner.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "dialogs/windows/BrowseStrListForm.h"
#include "dialogs/pages/PageNumFrm.h"
#include "document/model/AutoList.h"
#include "document/model/undo/Operation.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/structure/TableTemplates.h"
#include "foundation/app/App.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BookmarkPage.h"
#include "document/model/DocOpeningOptions.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/files/DocSaveCommands.h"
#include "shell/dispatcher/DocTemplates.h"
#include "shell/mainwindow/Main.h"

// Carries out a document's requests on the objects around it: its window, the dispatcher and the
// main window. Window requests go through doc.Window, which CreateDocWindow sets and
// ReleaseDocWindow clears; between those calls the dispatcher's Windows list owns the window and
// the document keeps a plain pointer. The other window methods accept a document without a window
// and then do nothing or give an empty answer. Requests to the main window are dropped when
// GetMainForm gives null. Template, linked file and table template requests look among the open
// documents before a file is read.
void TDocShellServices::CreateDocWindow(TDoc& doc) {
    auto window = std::make_unique<TDocForm>(&doc);
    doc.Window = window.get();
    GetDocDispatcher().Windows.Add(std::move(window));
}

// Needs a document that has a window, since doc.Window is used unchecked. The back pointer is cut
// before the list lets the window go, so whatever the window does during its removal no longer
// reaches the document through it. The flag is ignored: both values release at once.
void TDocShellServices::ReleaseDocWindow(TDoc& doc, bool) {
    // A detached window has nothing left to show and releases itself at
    // once too.
    doc.Window->Doc = nullptr;
    GetDocDispatcher().Windows.Remove(doc.Window);
    // Remove is given this pointer to find the window, so it can be cleared only after that call.
    // From here on the other window methods take the document as having no window.
    doc.Window = nullptr;
}

void TDocShellServices::DetachFromShell(TDoc& doc) {
    GetDocDispatcher().Forget(&doc);
}

void TDocShellServices::ArrangeWindowControls(TDoc& doc) {
    TDocForm* window = doc.Window;
    if (window == nullptr) return;
    if (window->Maximized && window->HandleAllocated()) {
        if (const TWinControl* client = window->Parent()) {
            // A client rectangle starts at 0,0, so right and bottom are its width and height: an
            // area of 1024 by 700 gives the bounds 0, 0, 1024, 700. The resize has to come before
            // ContentRect is asked below, or the controls would be laid out for the old size.
            const RECT area = client->ClientRect();
            window->SetBounds(0, 0, area.right, area.bottom);
        }
    }
    // A window without its own window keeps the size it was given.
    if (window->HandleAllocated()) window->ArrangeControls(window->ContentRect());
}

// Closing a split passes the arrangement the window already has, so the change concerns the split
// alone; the kept option is consulted only when a split is opened.
void TDocShellServices::ToggleSplitView(TDoc& doc) {
    TDocForm* window = doc.Window;
    if (!window) return;
    // A new split stands as the last one chosen.
    window->SetSplit(!window->Split, window->Split ? window->SplitSideBySide
                                                   : (Options.View.Flags & vfSplitSideBySide) != 0);
}

bool TDocShellServices::IsSplitView(const TDoc& doc) {
    return doc.Window && doc.Window->Split;
}

void TDocShellServices::SetNavigationSlot(TDoc& doc, Integer slot, const std::vector<TField*>& marks) {
    GetDocDispatcher().Navigation.Set(slot, doc, marks);
}

void TDocShellServices::ForgetNavigationReturnPoint() {
    GetDocDispatcher().Navigation.ForgetReturnPoint();
}

bool TDocShellServices::GoBackFromNavigationJump() {
    return GetDocDispatcher().Navigation.GoBack();
}

bool TDocShellServices::IsInternalInsertion() {
    return (GetDocDispatcher().Flags & dfInternalInsertion) != 0;
}

void TDocShellServices::ActivateWindow(TDoc& doc) {
    GetDocDispatcher().Activate(&doc);
}

// Sets or clears bit 0x10 and leaves the other flags alone: 0x0013 becomes 0x0003 when busy ends.
// Calls don't nest, so one false ends the state however many true calls came before. The casts are
// there because the bit operators work on int.
void TDocShellServices::SetDispatcherBusy(bool busy) {
    Word& flags = GetDocDispatcher().Flags;
    flags = busy ? Word(flags | 0x10) : Word(flags & ~0x10);
}

SIZE TDocShellServices::GetWindowClientSize(const TDoc& doc) {
    return doc.Window ? doc.Window->ClientSize : SIZE{};
}

bool TDocShellServices::WindowHasFocus(const TDoc& doc) {
    return doc.Window != nullptr && doc.Window->Focused();
}

void TDocShellServices::UpdateScrollBars(TDoc& doc) {
    if (doc.Window) doc.Window->UpdateScrollBars();
}

void TDocShellServices::ScrollWindowContents(TDoc& doc, Integer dx, Integer dy) {
    if (doc.Window) doc.Window->ScrollView(dx, dy);
}

void TDocShellServices::RecreateCaret(TDoc& doc) {
    if (doc.Window) doc.Window->RecreateCaret();
}

void TDocShellServices::InvalidateWindow(TDoc& doc) {
    if (doc.Window) doc.Window->InvalidateView();
}

void TDocShellServices::InvalidateWindowArea(TDoc& doc, const RECT& area) {
    if (doc.Window) doc.Window->InvalidateViewArea(area);
}

void TDocShellServices::RequestUIUpdate() {
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

// Marks the change for the active document alone; a change in a background document leaves
// StyleListChanged as it was.
void TDocShellServices::NoteStyleListChanged(TDoc& doc) {
    TMainForm* main = GetMainForm();
    if (main == nullptr || GetDocDispatcher().ActiveDoc != &doc) return;
    main->StyleListChanged = true;
}

void TDocShellServices::UpdateUI() {
    if (TMainForm* main = GetMainForm()) main->UpdateUI();
}

bool TDocShellServices::IsProgressActive() {
    const TMainForm* main = GetMainForm();
    return main && main->ProgressActive;
}

void TDocShellServices::BeginProgress(Integer maximum, const AnsiString& message) {
    if (TMainForm* main = GetMainForm()) main->BeginProgress(maximum, message);
}

void TDocShellServices::SetProgressPosition(Integer position) {
    if (TMainForm* main = GetMainForm()) main->SetProgressPosition(position);
}

void TDocShellServices::EndProgress() {
    if (TMainForm* main = GetMainForm()) main->EndProgress(true);
}

namespace {

// The tracking mask is the operation mask without the bits 0x00080040. Keep it a subset, so that
// whatever counts as tracking also counts as an operation.
constexpr Cardinal MouseOperationStates = 0x1E0A0D42;
constexpr Cardinal MouseTrackingStates = 0x1E020D02;

}  // namespace

// RulerDragging is tested apart from the masks because it is a field of its own, not a bit of
// State.
bool TDocShellServices::IsMouseOperationActive(const TDoc& doc) {
    const TDocForm* window = doc.Window;
    return window && ((window->State & MouseOperationStates) != 0 || window->RulerDragging);
}

bool TDocShellServices::IsMouseTrackingActive(const TDoc& doc) {
    const TDocForm* window = doc.Window;
    return window && ((window->State & MouseTrackingStates) != 0 || window->RulerDragging);
}

// The drag record is read only while the state bit says such a drag is running; without it the
// method leaves out untouched and returns false.
bool TDocShellServices::GetWrapVertexDrag(const TDoc& doc, TVertexDrag& out) {
    if (doc.Window == nullptr || (doc.Window->State & dsWrapPointDrag) == 0) return false;
    const TObjectDrag& d = doc.Window->ObjectDrag;
    out = TVertexDrag{d.WrapIndex, d.WrapPoint.x, d.WrapPoint.y};
    return true;
}

void TDocShellServices::SetDocToActivate(TDoc* doc) {
    if (TMainForm* main = GetMainForm()) main->DocToActivate = doc;
}

void TDocShellServices::ClearStatusMessage() {
    if (TMainForm* main = GetMainForm()) main->SetStatusMessage(0, AnsiString());
}

void TDocShellServices::RequestStatusRefresh() {
    if (TMainForm* main = GetMainForm()) main->StatusRefreshPending = true;
}

// The pair works both ways: each of the two documents gets the other one. Synchronous scrolling
// and the option bit must both be on, otherwise even paired documents have no partner.
TDoc* TDocShellServices::GetSideBySidePartner(const TDoc& doc) {
    const TDocDispatcher& d = GetDocDispatcher();
    if (!d.SyncScrolling || (Options.Internal.Flags & 0x1000) == 0) return nullptr;
    if (d.SideBySide[0] == &doc) return d.SideBySide[1];
    if (d.SideBySide[1] == &doc) return d.SideBySide[0];
    return nullptr;
}

bool TDocShellServices::IsActiveDoc(const TDoc& doc) {
    return GetActiveDoc() == &doc;
}

bool TDocShellServices::IsDocumentOpen(const AnsiString& path) {
    return GetDocDispatcher().IsFileOpen(path);
}

bool TDocShellServices::IsTemplatePath(const AnsiString& path) {
    return GetDocDispatcher().IsTemplatePath(path);
}

bool TDocShellServices::IsAmongOpenDocuments(const TDoc& doc) {
    return GetDocDispatcher().Docs.IndexOf(&doc) >= 0;
}

void TDocShellServices::ResetOpenDocumentsSearchAnchors() {
    const TList<TDoc>& docs = GetDocDispatcher().Docs;
    for (Integer i = 0; i < docs.Count(); ++i) docs[i]->ResetSearchAnchor();
}

// Both lists are emptied first, so earlier contents don't survive. Template names are relative to
// the templates folder and sorted; documents keep the dispatcher's order, and those without a file
// name are left out.
void TDocShellServices::ListTemplatesAndDocuments(std::vector<AnsiString>& templates, std::vector<AnsiString>& documents) {
    templates.clear();
    documents.clear();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::filesystem::path folder(dispatcher.GetTemplatesFolder());
    std::error_code error;
    static const char* const kinds[] = {".rtf", ".doc", ".docx", ".odt"};
    // The error code forms are used so that a missing or unreadable folder ends the walk instead
    // of throwing. With no folder the loop body doesn't run, and the documents are still listed.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        AnsiString extension = it->path().extension().string();
        // Lower case makes the comparison ignore case, so "Letter.DOCX" matches ".docx". The cast
        // to unsigned char is required, as tolower is undefined for negative char values.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return extension == k; })) continue;
        templates.push_back(std::filesystem::relative(it->path(), folder, error).string());
    }
    std::sort(templates.begin(), templates.end());
    const TList<TDoc>& docs = dispatcher.Docs;
    for (Integer i = 0; i < docs.Count(); ++i)
        if (!docs[i]->FileName.empty()) documents.push_back(docs[i]->FileName);
}

void TDocShellServices::NoteSelectionMoved() {
    if (TMainForm* main = GetMainForm()) main->SelectionMoved = true;
}

// The Insert Page Numbers dialog on the placement the options keep;
// "Format..." runs the page numbering format command, and tells whether it
// changed the document.
bool TDocShellServices::ExecutePageNumberDialog(TDoc& doc) {
    TPageNumberPlacement placement{Options.PageNumPos, Options.PageNumAlign, Options.PageNumFirstPage};
    TPageParams page;
    doc.GetCaretPageParams(page);
    const auto format = [&doc] {
        // The serial of the newest undo entry serves as a change mark, with 0 for an empty
        // history. If it is 12 before the command and 13 after, the document was changed; if it
        // stays 12, the format dialog left no entry. Serials are compared rather than UndoIndex,
        // which could be the same for a different entry.
        const auto newest = [&doc] { return doc.UndoIndex >= 0 ? doc.UndoHistory[doc.UndoIndex]->Serial : 0; };
        const Cardinal before = newest();
        CommandRunner().Execute(15700);
        return newest() != before;
    };
    if (!ExecuteInsertPageNumbersDialog(placement, page, format)) return false;
    // The options are written only after the dialog was accepted, so a cancelled one keeps the old
    // placement for the next time.
    Options.PageNumPos = placement.Position;
    Options.PageNumAlign = placement.Alignment;
    Options.PageNumFirstPage = placement.FirstPage;
    return true;
}

bool TDocShellServices::ExecuteListFormatDialog(TDoc& doc, const AnsiString& caption, Integer styleIndex,
                                                std::unique_ptr<TAutoList>& list, Integer& level) {
    // The preview shows the style's own formats at the level it is tied to.
    TGenerateListPreviewOptions options;
    // An index outside the style list means no style: the options then go to the dialog without a
    // style or style names.
    if (styleIndex >= 0 && styleIndex < doc.Styles->Count()) {
        options.Style = doc.Styles->Get(styleIndex);
        options.StyleIndex = styleIndex;
        // The clamp applies to the preview entry alone, so a level of -1 is shown at level 0 while
        // the dialog still receives the caller's own value.
        options.StyleNames.push_back({options.Style->DisplayName, std::clamp<Integer>(level, 0, ListLevelCount - 1)});
    }
    // The leading :: picks the free function; without it the name would be looked up in this class
    // and find this method.
    return ::ExecuteListFormatDialog(list, level, doc, caption, nullptr, &options, lfShowGallery | lfNoListItem);
}

TTemplateDoc TDocShellServices::OpenTemplate(TDoc& doc, const AnsiString& name) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // A template being loaded never asks for a template of its own.
    if ((dispatcher.Flags & dfLoadingTemplate) != 0) return {};
    // An empty name is replaced by the template set for the document's format. That one may be
    // empty as well, and the dispatcher then takes "Normal.rtf".
    return dispatcher.OpenTemplate(name.empty() ? GetTemplateNameForFormat(doc.FormatIndex) : name);
}

// The extension alone decides: a path ending in one of these is opened here as a document,
// anything else goes to OpenHyperlink and yields null. A file that is already open is brought to
// the front rather than opened twice.
TDoc* TDocShellServices::OpenLinkedFile(TDoc&, const AnsiString& path) {
    static const char* const documentExtensions[] = {".rtf", ".doc", ".docx", ".odt", ".wri", ".cod", ".txt"};
    AnsiString extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool document = std::any_of(std::begin(documentExtensions), std::end(documentExtensions),
                                      [&](const char* e) { return extension == e; });
    if (!document) {
        OpenHyperlink(path);
        return nullptr;
    }
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (TDoc* open = dispatcher.FindDocByFileName(path, true)) {
        open->ActivateWindow();
        return open;
    }
    dispatcher.OpenDocument(path, fiDetect, 0);
    // The document is looked up again by its path after the opening, so a file that didn't open
    // yields null.
    return dispatcher.FindDocByFileName(path, true);
}

void TDocShellServices::LoadDefaultTableTemplates(TTableTemplates& out) {
    // Emptied first, so a missing file or a failed load leaves an empty set rather than the
    // caller's old one.
    out = TTableTemplates{};
    const AnsiString path = GetDefaultTableFileName(GetOptionsHolder().Env);
    // An open document comes before its file, so templates edited there count even before they are
    // saved.
    if (TDoc* open = GetDocDispatcher().FindDocByFileName(path, false)) {
        ReadTableTemplates(*open, out);
        return;
    }
    if (!FileExists(path)) return;
    // The scratch document belongs to this call and is destroyed on return; it gets no window
    // here.
    auto scratch = std::make_unique<TDoc>(true);
    TDocOpeningOptions opening;
    opening.Source = dsFile;
    opening.Format = fiDetect;
    opening.FileName = path;
    if (scratch->Load(opening)) ReadTableTemplates(*scratch, out);
}

Integer TDocShellServices::SaveAs(TDoc& doc, const AnsiString& name, bool ask, const AnsiString& folder) {
    return SaveDocumentAs(doc, name, ask, folder);
}

Integer TDocShellServices::SaveCopyToFile(TDoc& doc, const AnsiString& name, bool asHtml) {
    return SaveDocumentCopyToFile(doc, name, asHtml);
}

// The field index is brought up to date first, because the name lists are read right after it. The
// option bit chooses between the sorted list and the other one.
void ShowBookmarkList(TDoc& doc, POINT at) {
    doc.UpdateFieldIndex();
    const bool byName = (Options.Internal.Flags & BookmarksByNameFlag) != 0;
    const TWideStringList& names = byName ? doc.SortedBookmarkNames : doc.BookmarkNames;
    std::vector<AnsiString> strings;
    for (Integer i = 0; i < names.Count(); ++i) strings.push_back(WideToUtf8(names.Get(i)));
    TDoc* target = &doc;
    // The callback holds its own copy of the names, in the order shown, so the chosen index still
    // fits if the document's bookmarks change meanwhile.
    const auto goTo = [strings, target](Integer index) {
        // The document may have been closed while the popup was up. Its address is only compared
        // with the open documents here, and is not followed unless it is found.
        if (GetDocDispatcher().Docs.IndexOf(target) < 0) return;
        target->GoToBookmark(strings[static_cast<std::size_t>(index)], false, nullptr);
        target->InvalidateWindow();
        target->ActivateWindow();
        if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
    };
    // The anchor is a rectangle of no size at the given point: 100,200 becomes 100, 200, 100, 200.
    ShowBrowseStrListPopup(strings, RECT{at.x, at.y, at.x, at.y}, goTo, "Bookmarks");
}
