// The document's links to its window, the dispatcher and the main window.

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
#include "shell/dispatcher/DocShellHooks.h"
#include "shell/dispatcher/DocTemplates.h"
#include "shell/mainwindow/Main.h"

void TDoc::CreateDocWindow() {
    auto window = std::make_unique<TDocForm>(this);
    Window = window.get();
    GetDocDispatcher().Windows.Add(std::move(window));
}

void TDoc::ReleaseDocWindow(bool now) {
    // A detached window has nothing left to show and releases itself at
    // once too.
    (void)now;
    Window->Doc = nullptr;
    GetDocDispatcher().Windows.Remove(Window);
    Window = nullptr;
}

void TDoc::DetachFromShell() {
    GetDocDispatcher().Forget(this);
}

void TDoc::ArrangeWindowControls() {
    TDocForm* window = Window;
    if (window == nullptr) return;
    if (window->Maximized && window->HandleAllocated()) {
        if (const TWinControl* client = window->Parent()) {
            const RECT area = client->ClientRect();
            window->SetBounds(0, 0, area.right, area.bottom);
        }
    }
    // A window without its own window keeps the size it was given.
    if (window->HandleAllocated()) window->ArrangeControls(window->ContentRect());
}

void TDoc::ToggleSplitView() {
    if (!Window) return;
    // A new split stands as the last one chosen.
    Window->SetSplit(!Window->Split, Window->Split ? Window->SplitSideBySide
                                                   : (Options.View.Flags & vfSplitSideBySide) != 0);
}

bool TDoc::IsSplitView() const {
    return Window && Window->Split;
}

void TDoc::SetNavigationSlot(Integer slot, const std::vector<TField*>& marks) {
    GetDocDispatcher().Navigation.Set(slot, *this, marks);
}

void TDoc::ForgetNavigationReturnPoint() {
    GetDocDispatcher().Navigation.ForgetReturnPoint();
}

bool TDoc::GoBackFromNavigationJump() {
    return GetDocDispatcher().Navigation.GoBack();
}

bool TDoc::IsInternalInsertion() {
    return (GetDocDispatcher().Flags & dfInternalInsertion) != 0;
}

void TDoc::ActivateWindow() {
    GetDocDispatcher().Activate(this);
}

void TDoc::SetDispatcherBusy(bool busy) {
    Word& flags = GetDocDispatcher().Flags;
    flags = busy ? Word(flags | 0x10) : Word(flags & ~0x10);
}

SIZE TDoc::GetWindowClientSize() const {
    return Window ? Window->ClientSize : SIZE{};
}

bool TDoc::WindowHasFocus() const { return Window != nullptr && Window->Focused(); }

void TDoc::UpdateScrollBars() {
    if (Window) Window->UpdateScrollBars();
}

void TDoc::ScrollWindowContents(Integer, Integer) {
    if (Window) Window->InvalidateView();
}

void TDoc::RecreateCaret() {
    if (Window) Window->RecreateCaret();
}

void TDoc::InvalidateWindow() {
    if (Window) Window->InvalidateView();
}

void TDoc::InvalidateWindowArea(const RECT& area) {
    if (Window) Window->InvalidateViewArea(area);
}

void TDoc::RequestUIUpdate() {
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

void TDoc::NoteStyleListChanged() {
    TMainForm* main = GetMainForm();
    if (main == nullptr || GetDocDispatcher().ActiveDoc != this) return;
    main->StyleListChanged = true;
}

void TDoc::UpdateUI() {
    if (TMainForm* main = GetMainForm()) main->UpdateUI();
}

bool TDoc::IsProgressActive() const {
    const TMainForm* main = GetMainForm();
    return main && main->ProgressActive;
}

void TDoc::BeginProgress(Integer maximum, const AnsiString& message) {
    if (TMainForm* main = GetMainForm()) main->BeginProgress(maximum, message);
}

void TDoc::SetProgressPosition(Integer position) {
    if (TMainForm* main = GetMainForm()) main->SetProgressPosition(position);
}

void TDoc::EndProgress() {
    if (TMainForm* main = GetMainForm()) main->EndProgress(true);
}

namespace {

constexpr Cardinal MouseOperationStates = 0x1E0A0D42;
constexpr Cardinal MouseTrackingStates = 0x1E020D02;

}  // namespace

bool TDoc::IsMouseOperationActive() const {
    return Window && ((Window->State & MouseOperationStates) != 0 || Window->RulerDragging);
}

bool TDoc::IsMouseTrackingActive() const {
    return Window && ((Window->State & MouseTrackingStates) != 0 || Window->RulerDragging);
}

bool TDoc::GetWrapVertexDrag(TVertexDrag& out) const {
    if (Window == nullptr || (Window->State & dsWrapPointDrag) == 0) return false;
    const TObjectDrag& d = Window->ObjectDrag;
    out = TVertexDrag{d.WrapIndex, d.WrapPoint.x, d.WrapPoint.y};
    return true;
}

void TDoc::SetDocToActivate(TDoc* doc) {
    if (TMainForm* main = GetMainForm()) main->DocToActivate = doc;
}

void TDoc::ClearStatusMessage() {
    if (TMainForm* main = GetMainForm()) main->SetStatusMessage(0, AnsiString());
}

void TDoc::RequestStatusRefresh() {
    if (TMainForm* main = GetMainForm()) main->StatusRefreshPending = true;
}

Integer TDoc::GetStyleAreaWidth() const {
    return 0;
}

TDoc* TDoc::GetSideBySidePartner() const {
    const TDocDispatcher& d = GetDocDispatcher();
    if (!d.SyncScrolling || (Options.Internal.Flags & 0x1000) == 0) return nullptr;
    if (d.SideBySide[0] == this) return d.SideBySide[1];
    if (d.SideBySide[1] == this) return d.SideBySide[0];
    return nullptr;
}

bool TDoc::IsUserScrolledDoc() const {
    return Flag(sfScrolledBySideBySide) || GetActiveDoc() == this;
}

bool TDoc::IsDocumentOpen(const AnsiString& path) {
    return GetDocDispatcher().IsFileOpen(path);
}

bool TDoc::IsTemplatePath(const AnsiString& path) {
    return GetDocDispatcher().IsTemplatePath(path);
}

bool TDoc::IsApplicationShuttingDown() {
    return App && App->Terminated;
}

bool TDoc::IsAmongOpenDocuments() const {
    return GetDocDispatcher().Docs.IndexOf(this) >= 0;
}

void TDoc::ResetOpenDocumentsSearchAnchors() {
    const TList<TDoc>& docs = GetDocDispatcher().Docs;
    for (Integer i = 0; i < docs.Count(); ++i) docs[i]->ResetSearchAnchor();
}

void TDoc::ListTemplatesAndDocuments(std::vector<AnsiString>& templates, std::vector<AnsiString>& documents) {
    templates.clear();
    documents.clear();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::filesystem::path folder(dispatcher.GetTemplatesFolder());
    std::error_code error;
    static const char* const kinds[] = {".rtf", ".doc", ".docx", ".odt"};
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        AnsiString extension = it->path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return extension == k; })) continue;
        templates.push_back(std::filesystem::relative(it->path(), folder, error).string());
    }
    std::sort(templates.begin(), templates.end());
    const TList<TDoc>& docs = dispatcher.Docs;
    for (Integer i = 0; i < docs.Count(); ++i)
        if (!docs[i]->FileName.empty()) documents.push_back(docs[i]->FileName);
}

// The typing popups (quick insert, word completion) do not exist yet.
void TDoc::NoteSelectionMoved() {
    if (TMainForm* main = GetMainForm()) main->SelectionMoved = true;
}

std::function<bool(TDoc&)> PageNumberDialogHook;

// The Insert Page Numbers dialog on the placement the options keep;
// "Format..." runs the page numbering format command, and tells whether it
// changed the document.
bool TDoc::ExecutePageNumberDialog() {
    if (PageNumberDialogHook) return PageNumberDialogHook(*this);
    TPageNumberPlacement placement{Options.PageNumPos, Options.PageNumAlign, Options.PageNumFirstPage};
    TPageParams page;
    GetCaretPageParams(page);
    const auto format = [this] {
        const auto newest = [this] { return UndoIndex >= 0 ? UndoHistory[UndoIndex]->Serial : 0; };
        const Cardinal before = newest();
        CommandRunner().Execute(15700);
        return newest() != before;
    };
    if (!ExecuteInsertPageNumbersDialog(placement, page, format)) return false;
    Options.PageNumPos = placement.Position;
    Options.PageNumAlign = placement.Alignment;
    Options.PageNumFirstPage = placement.FirstPage;
    return true;
}

std::function<bool(TDoc&, const AnsiString&, Integer, std::unique_ptr<TAutoList>&, Integer&)> ListFormatDialogHook;

bool TDoc::ExecuteListFormatDialog(const AnsiString& caption, Integer styleIndex, std::unique_ptr<TAutoList>& list,
                                   Integer& level) {
    if (ListFormatDialogHook) return ListFormatDialogHook(*this, caption, styleIndex, list, level);
    // The preview shows the style's own formats at the level it is tied to.
    TGenerateListPreviewOptions options;
    if (styleIndex >= 0 && styleIndex < Styles->Count()) {
        options.Style = Styles->Get(styleIndex);
        options.StyleIndex = styleIndex;
        options.StyleNames.push_back({options.Style->DisplayName, std::clamp<Integer>(level, 0, ListLevelCount - 1)});
    }
    return ::ExecuteListFormatDialog(list, level, *this, caption, nullptr, &options, lfShowGallery | lfNoListItem);
}

TTemplateDoc TDoc::OpenTemplate(const AnsiString& name) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // A template being loaded never asks for a template of its own.
    if ((dispatcher.Flags & dfLoadingTemplate) != 0) return {};
    return dispatcher.OpenTemplate(name.empty() ? GetTemplateNameForFormat(FormatIndex) : name);
}

TDoc* TDoc::OpenLinkedFile(const AnsiString& path) {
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
    return dispatcher.FindDocByFileName(path, true);
}

void TDoc::LoadDefaultTableTemplates(TTableTemplates& out) {
    out = TTableTemplates{};
    const AnsiString path = GetDefaultTableFileName(GetOptionsHolder().Env);
    if (TDoc* open = GetDocDispatcher().FindDocByFileName(path, false)) {
        ReadTableTemplates(*open, out);
        return;
    }
    if (!FileExists(path)) return;
    auto scratch = std::make_unique<TDoc>(true);
    TDocOpeningOptions opening;
    opening.Source = dsFile;
    opening.Format = fiDetect;
    opening.FileName = path;
    if (scratch->Load(opening)) ReadTableTemplates(*scratch, out);
}

void ShowBookmarkList(TDoc& doc, POINT at) {
    doc.UpdateFieldIndex();
    const bool byName = (Options.Internal.Flags & BookmarksByNameFlag) != 0;
    const TWideStringList& names = byName ? doc.SortedBookmarkNames : doc.BookmarkNames;
    std::vector<AnsiString> strings;
    for (Integer i = 0; i < names.Count(); ++i) strings.push_back(WideToUtf8(names.Get(i)));
    TDoc* target = &doc;
    const auto goTo = [strings, target](Integer index) {
        if (GetDocDispatcher().Docs.IndexOf(target) < 0) return;
        target->GoToBookmark(strings[static_cast<std::size_t>(index)], false, nullptr);
        target->InvalidateWindow();
        target->ActivateWindow();
        if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
    };
    ShowBrowseStrListPopup(strings, RECT{at.x, at.y, at.x, at.y}, goTo, "Bookmarks");
}
