// The dispatcher's recently used lists and the documents of the last exit.
// Both live with the settings, which load them at the start and write them
// back at the end; the dispatcher fills the lists as documents open, and
// notes the open documents when the program ends.

#include "dialogs/CommandServices.h"
#include "document/model/Document.h"
#include "foundation/app/PathMacros.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/rtl/PathParts.h"
#include "platform/sys/Files.h"
#include "platform/sys/RecentDocuments.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"

namespace {

// The option that reopens the documents of the last exit.
constexpr Word ReopenLastSessionOption = 0x40;

}  // namespace

AnsiString& TDocDispatcher::DocToActivate() const {
    return Options.LoadSave.ReloadDocToActivate;
}

TFileList& TDocDispatcher::RecentDocuments() const {
    return GetOptionsHolder().RecentDocs;
}

TFileList& TDocDispatcher::OpenFolders() const {
    return GetOptionsHolder().OpenDocFolders;
}

TFileList& TDocDispatcher::SaveFolders() const {
    return GetOptionsHolder().SaveDocAsFolders;
}

TFileList& TDocDispatcher::RecentInsertedDocuments() const {
    return GetOptionsHolder().InsertDocFiles;
}

TFileList& TDocDispatcher::PictureFolders() const {
    return GetOptionsHolder().InsertPictureFolders;
}

TFileList& TDocDispatcher::RecentInsertedPictures() const {
    return GetOptionsHolder().InsertPictureFiles;
}

void TDocDispatcher::AddRecentDocument(const AnsiString& path) {
    if (path.empty()) return;
    RecentDocuments().AddRecent(path);
    AddToRecentDocuments(ExpandFileName(path));
    const AnsiString folder = PathFolderWithSlash(path);
    if (!folder.empty()) OpenFolders().AddRecent(folder);
    MarkRecentChanged();
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

bool TDocDispatcher::OpenRecentDocument(Integer index) {
    const std::vector<AnsiString>& names = RecentDocuments().Names;
    if (index < 0 || index >= static_cast<Integer>(names.size())) return false;
    // A copy: opening moves the entry to the top of the list.
    const AnsiString path = names[static_cast<std::size_t>(index)];
    return OpenDocument(path, fiDetect, 0);
}

void TDocDispatcher::RememberSession() {
    AnsiString& reload = Options.LoadSave.DocsToReload;
    reload.clear();
    DocToActivate().clear();
    if ((Options.LoadSave.Flags & ReopenLastSessionOption) == 0) return;
    if (CurrentDocProject && Docs.Count() > 0) {
        reload = ";" + EncodePortablePath(CurrentDocProject->ProjectFileName);
    } else {
        for (const TDoc* doc : Docs) {
            if (doc->Flag(sfUntitled) || doc->FileName.empty()) continue;
            // A restored copy whose own file is gone has nothing to reopen.
            if (IsRestoredCopy(doc) && !FileExists(doc->FileName)) continue;
            reload += ";" + EncodePortablePath(doc->FileName);
        }
    }
    if (ActiveDoc != nullptr && !ActiveDoc->Flag(sfUntitled)) DocToActivate() = ActiveDoc->FileName;
}

void TDocDispatcher::ReopenLastSession() {
    Flags |= dfReopening;
    // Taken piece by piece, so that what is left is never reopened twice.
    AnsiString& reload = Options.LoadSave.DocsToReload;
    while (!reload.empty()) {
        const std::size_t semicolon = reload.find(';');
        const AnsiString piece = reload.substr(0, semicolon);
        reload.erase(0, semicolon == AnsiString::npos ? AnsiString::npos : semicolon + 1);
        if (!piece.empty()) OpenFile(ExpandFileName(DecodePortablePath(piece)));
    }
    TDoc* active = DocToActivate().empty() ? nullptr : FindDocByFileName(DocToActivate(), true);
    if (active != nullptr) Activate(active);
    else DocToActivate().clear();
    if (TMainForm* main = GetMainForm(); main != nullptr && main->StatusBar() != nullptr)
        main->StatusBar()->SetMessage(0, AnsiString());
    Flags &= static_cast<Word>(~dfReopening);
}
