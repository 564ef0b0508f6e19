// The dispatcher's recently used lists. They live with the settings, which
// load them at the start and write them back at the end; the dispatcher
// fills them as documents open.

#include "commands/CommandManager.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "formats/import/DocOpeningOptions.h"
#include "shell/DocDisp.h"
#include "shell/Main.h"

namespace {

AnsiString FolderOfPath(const AnsiString& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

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
    const AnsiString folder = FolderOfPath(path);
    if (!folder.empty()) OpenFolders().AddRecent(folder);
    GetCommandManager().State |= TCommandManager::sbRecentChanged;
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

bool TDocDispatcher::OpenRecentDocument(Integer index) {
    const std::vector<AnsiString>& names = RecentDocuments().Names;
    if (index < 0 || index >= static_cast<Integer>(names.size())) return false;
    // A copy: opening moves the entry to the top of the list.
    const AnsiString path = names[static_cast<std::size_t>(index)];
    return OpenDocument(path, fiDetect, 0);
}
