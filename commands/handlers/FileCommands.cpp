// The handler of the file and program commands (ids 100 to 2999): closing
// and saving the target document, printing, print preview, and the
// document-project question after a close.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/layout/DocPrint.h"
#include "document/model/Document.h"
#include "formats/export/WebPageExport.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/FileList.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/Format.h"
#include "shell/DocDisp.h"
#include "shell/DocProject.h"
#include "shell/Main.h"

namespace {

constexpr Word ResultYes = 6;

// The project's name as questions show it: without folder and extension.
AnsiString ProjectDisplayName() {
    const AnsiString& path = CurrentDocProject->ProjectFileName;
    const std::size_t slash = path.find_last_of('/');
    return StripFileExt(slash == AnsiString::npos ? path : path.substr(slash + 1));
}

// After a close: with a project open and no document left, offers to close
// the project too.
void AskToCloseProject(TCommandManager& manager) {
    if (!CurrentDocProject || GetDocDispatcher().Docs.Count() > 0) return;
    const AnsiString name = ProjectDisplayName();
    const AnsiString text = Format("Would you like to close the active document project \"%s\"?", name);
    if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) == ResultYes) manager.Execute(cmCloseProject);
}

void CloseTargetDocument(TCommandManager& manager, TDoc& doc) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (!dispatcher.QueryCloseDocument(&doc)) return;
    dispatcher.CloseDocument(&doc, false);
    AskToCloseProject(manager);
}

// Leaves header and footer editing before print preview starts, then
// switches print preview over.
void TogglePrintPreview(TCommandManager& manager, TDoc& doc) {
    if (!doc.PrintPreview && doc.EditedHeaderFooter) manager.Execute(cmHeaderFooter);
    doc.SetPrintPreview(!doc.PrintPreview);
}

// Closes the open project: asks whether to save it first (Cancel keeps it
// open); keepDocuments leaves its documents open.
void CloseProject(bool keepDocuments) {
    if (!CurrentDocProject) return;
    const AnsiString name = ProjectDisplayName();
    const Word answer = ShowMessageDlg(
        Format("Would you like to save the active document project \"%s\" before closing?", name), mtConfirmation,
        mbYes | mbNo | mbCancel);
    if (answer == IDCANCEL) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (answer == ResultYes) {
        for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) {
            TDoc* doc = dispatcher.Docs[i];
            if (doc->Modified && doc->Save() != 0) return;
        }
        if (!CurrentDocProject->SaveToFile(CurrentDocProject->ProjectFileName)) return;
    }
    CurrentDocProject.reset();
    if (!keepDocuments) {
        for (Integer i = dispatcher.Docs.Count() - 1; i >= 0; --i) dispatcher.CloseDocument(dispatcher.Docs[i], true);
    }
}

}  // namespace

void RequestCommandUIUpdate() {
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

void ExecuteFileCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    switch (id) {
        case cmRemoveObsoleteRecent:
        case cmRemoveAllRecent: {
            TFileList& recent = GetDocDispatcher().RecentDocuments();
            if (id == cmRemoveAllRecent) recent.TrimToCount(0);
            else recent.RemoveMissing();
            manager.State |= TCommandManager::sbRecentChanged;
            break;
        }
        case cmCloseProject:
        case cmCloseProjectKeepDocs: CloseProject(id == cmCloseProjectKeepDocs); break;
        default:
            if (!doc) break;
            switch (id) {
                case cmCloseDocument: CloseTargetDocument(manager, *doc); return;
                case cmSave: doc->Save(); break;
                case cmSaveAs: doc->SaveAs(doc->FileName, true, AnsiString()); break;
                case cmSaveAsWebPage: SaveDocumentAsWebPage(*doc); break;
                case cmPrint: PrintDocument(*doc); break;
                case cmPrintPreview:
                case cmClosePrintPreview: TogglePrintPreview(manager, *doc); break;
                default: break;
            }
            break;
    }
    RequestCommandUIUpdate();
}
