// TDoc's services of the application shell, each handed to the shell the
// program registered (DocShell.h).

#include "document/model/DocShell.h"

#include "document/model/Document.h"
#include "foundation/app/App.h"

namespace {

// The pointer is built on the first call, so another file's static initialiser may ask for it at
// any time. It is returned by reference because SetDocShell replaces the pointer itself and not
// just the object behind it.
std::unique_ptr<TDocShell>& RegisteredDocShell() {
    static std::unique_ptr<TDocShell> shell = std::make_unique<TDocShell>();
    return shell;
}

}  // namespace

// The reference lasts as long as that shell does. The members below fetch it anew for each call
// and keep no copy, so a change of shell takes effect at the next call.
TDocShell& DocShell() {
    return *RegisteredDocShell();
}

// The caller owns the shell it gets back: dropping the result destroys it, and passing it in again
// restores it.
std::unique_ptr<TDocShell> SetDocShell(std::unique_ptr<TDocShell> shell) {
    // The old shell has to be moved out first, since the assignment on the next line would
    // otherwise destroy it.
    std::unique_ptr<TDocShell> replaced = std::move(RegisteredDocShell());
    RegisteredDocShell() = shell ? std::move(shell) : std::make_unique<TDocShell>();
    return replaced;
}

// Without a program there is no template to open, so both arguments are ignored and a
// default-built result is returned.
TTemplateDoc TDocShell::OpenTemplate(TDoc&, const AnsiString&) {
    return {};
}

// The calls about a window pass the document along, which lets one shell serve several documents.
void TDoc::CreateDocWindow() { DocShell().CreateDocWindow(*this); }
void TDoc::ReleaseDocWindow(bool now) { DocShell().ReleaseDocWindow(*this, now); }
void TDoc::DetachFromShell() { DocShell().DetachFromShell(*this); }
void TDoc::ArrangeWindowControls() { DocShell().ArrangeWindowControls(*this); }
void TDoc::ToggleSplitView() { DocShell().ToggleSplitView(*this); }
bool TDoc::IsSplitView() const { return DocShell().IsSplitView(*this); }
void TDoc::ActivateWindow() { DocShell().ActivateWindow(*this); }
// The stand-alone shell answers with a size of 0 by 0, so callers have to cope with an empty
// client area.
SIZE TDoc::GetWindowClientSize() const { return DocShell().GetWindowClientSize(*this); }
bool TDoc::WindowHasFocus() const { return DocShell().WindowHasFocus(*this); }
void TDoc::UpdateScrollBars() { DocShell().UpdateScrollBars(*this); }
void TDoc::ScrollWindowContents(Integer dx, Integer dy) { DocShell().ScrollWindowContents(*this, dx, dy); }
void TDoc::RecreateCaret() { DocShell().RecreateCaret(*this); }
void TDoc::InvalidateWindow() { DocShell().InvalidateWindow(*this); }
void TDoc::InvalidateWindowArea(const RECT& area) { DocShell().InvalidateWindowArea(*this, area); }
bool TDoc::IsMouseOperationActive() const { return DocShell().IsMouseOperationActive(*this); }
bool TDoc::IsMouseTrackingActive() const { return DocShell().IsMouseTrackingActive(*this); }
// The stand-alone shell returns false without touching out, so out has meaning only after true.
bool TDoc::GetWrapVertexDrag(TVertexDrag& out) const { return DocShell().GetWrapVertexDrag(*this, out); }

void TDoc::RequestUIUpdate() { DocShell().RequestUIUpdate(); }
void TDoc::NoteStyleListChanged() { DocShell().NoteStyleListChanged(*this); }
void TDoc::UpdateUI() { DocShell().UpdateUI(); }
bool TDoc::IsProgressActive() const { return DocShell().IsProgressActive(); }
void TDoc::BeginProgress(Integer maximum, const AnsiString& message) { DocShell().BeginProgress(maximum, message); }
void TDoc::SetProgressPosition(Integer position) { DocShell().SetProgressPosition(position); }
void TDoc::EndProgress() { DocShell().EndProgress(); }
void TDoc::SetDocToActivate(TDoc* doc) { DocShell().SetDocToActivate(doc); }
void TDoc::RequestStatusRefresh() { DocShell().RequestStatusRefresh(); }
void TDoc::ClearStatusMessage() { DocShell().ClearStatusMessage(); }
void TDoc::NoteSelectionMoved() { DocShell().NoteSelectionMoved(); }

void TDoc::SetDispatcherBusy(bool busy) { DocShell().SetDispatcherBusy(busy); }
bool TDoc::IsInternalInsertion() { return DocShell().IsInternalInsertion(); }
TDoc* TDoc::GetSideBySidePartner() const { return DocShell().GetSideBySidePartner(*this); }
// The flag is tested first; when it is set, the shell is not asked.
bool TDoc::IsUserScrolledDoc() const { return Flag(sfScrolledBySideBySide) || DocShell().IsActiveDoc(*this); }
bool TDoc::IsDocumentOpen(const AnsiString& path) { return DocShell().IsDocumentOpen(path); }
bool TDoc::IsTemplatePath(const AnsiString& path) { return DocShell().IsTemplatePath(path); }
bool TDoc::IsAmongOpenDocuments() const { return DocShell().IsAmongOpenDocuments(*this); }
// This reads the global application object instead of the shell. With no such object the answer is
// false.
bool TDoc::IsApplicationShuttingDown() { return App && App->Terminated; }
void TDoc::ResetOpenDocumentsSearchAnchors() { DocShell().ResetOpenDocumentsSearchAnchors(); }
// Both lists are results: the stand-alone shell empties them, so entries the caller had there do
// not survive.
void TDoc::ListTemplatesAndDocuments(std::vector<AnsiString>& templates, std::vector<AnsiString>& documents) {
    DocShell().ListTemplatesAndDocuments(templates, documents);
}
void TDoc::SetNavigationSlot(Integer slot, const std::vector<TField*>& marks) {
    DocShell().SetNavigationSlot(*this, slot, marks);
}
void TDoc::ForgetNavigationReturnPoint() { DocShell().ForgetNavigationReturnPoint(); }
bool TDoc::GoBackFromNavigationJump() { return DocShell().GoBackFromNavigationJump(); }

TTemplateDoc TDoc::OpenTemplate(const AnsiString& name) { return DocShell().OpenTemplate(*this, name); }
TDoc* TDoc::OpenLinkedFile(const AnsiString& path) { return DocShell().OpenLinkedFile(*this, path); }
void TDoc::LoadDefaultTableTemplates(TTableTemplates& out) { DocShell().LoadDefaultTableTemplates(out); }
// The caller must look at the result, because a stand-alone document gets 2 here and nothing has
// been written.
Integer TDoc::SaveAs(const AnsiString& name, bool ask, const AnsiString& folder) {
    return DocShell().SaveAs(*this, name, ask, folder);
}
Integer TDoc::SaveCopyToFile(const AnsiString& name, bool asHtml) {
    return DocShell().SaveCopyToFile(*this, name, asHtml);
}

bool TDoc::ExecutePageNumberDialog() { return DocShell().ExecutePageNumberDialog(*this); }
// The list and the level go by reference so that the dialog can change them; the stand-alone shell
// returns false and leaves both alone.
bool TDoc::ExecuteListFormatDialog(const AnsiString& caption, Integer styleIndex, std::unique_ptr<TAutoList>& list,
                                   Integer& level) {
    return DocShell().ExecuteListFormatDialog(*this, caption, styleIndex, list, level);
}
// The target passed here is this document and so never nullptr; that case arises only when the
// shell is called directly.
void TDoc::RunCommand(Integer command) { DocShell().RunCommand(this, command); }
