#pragma once
// What a document asks of the program around it: its window, the open
// documents and the templates folder, the main window's progress and
// status, the dialogs its operations open, the commands it runs. The
// floors above set the program's answers at start-up (SetDocShell, from
// InstallProgramServices); until then, and in a program that sets none, a
// document stands alone: it has no window, no other document is open, the
// calls change nothing and the questions answer "no".
//
// TDoc's members of the same names (Document.h, "Services of the
// application shell") hand each call to the registered shell.

#include <memory>
#include <vector>

#include "document/model/TemplateDoc.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;
class TField;
struct TTableTemplates;
struct TVertexDrag;

class TDocShell {
public:
    virtual ~TDocShell() = default;

    // The document's window.
    virtual void CreateDocWindow(TDoc&) {}
    virtual void ReleaseDocWindow(TDoc&, bool /*now*/) {}
    virtual void DetachFromShell(TDoc&) {}
    virtual void ArrangeWindowControls(TDoc&) {}
    virtual void ToggleSplitView(TDoc&) {}
    virtual bool IsSplitView(const TDoc&) { return false; }
    virtual void ActivateWindow(TDoc&) {}
    virtual SIZE GetWindowClientSize(const TDoc&) { return SIZE{}; }
    virtual bool WindowHasFocus(const TDoc&) { return false; }
    virtual void UpdateScrollBars(TDoc&) {}
    virtual void ScrollWindowContents(TDoc&, Integer /*dx*/, Integer /*dy*/) {}
    virtual void RecreateCaret(TDoc&) {}
    virtual void InvalidateWindow(TDoc&) {}
    virtual void InvalidateWindowArea(TDoc&, const RECT& /*area*/) {}
    virtual bool IsMouseOperationActive(const TDoc&) { return false; }
    virtual bool IsMouseTrackingActive(const TDoc&) { return false; }
    virtual bool GetWrapVertexDrag(const TDoc&, TVertexDrag& /*out*/) { return false; }

    // The main window: its commands' state, progress and status bar.
    virtual void RequestUIUpdate() {}
    virtual void NoteStyleListChanged(TDoc&) {}
    virtual void UpdateUI() {}
    virtual bool IsProgressActive() { return false; }
    virtual void BeginProgress(Integer /*maximum*/, const AnsiString& /*message*/) {}
    virtual void SetProgressPosition(Integer /*position*/) {}
    virtual void EndProgress() {}
    virtual void SetDocToActivate(TDoc*) {}
    virtual void RequestStatusRefresh() {}
    virtual void ClearStatusMessage() {}
    virtual void NoteSelectionMoved() {}

    // The open documents, the dispatcher's flags and navigation slots.
    virtual void SetDispatcherBusy(bool /*busy*/) {}
    virtual bool IsInternalInsertion() { return false; }
    virtual bool IsActiveDoc(const TDoc&) { return false; }
    virtual TDoc* GetSideBySidePartner(const TDoc&) { return nullptr; }
    virtual bool IsDocumentOpen(const AnsiString& /*path*/) { return false; }
    virtual bool IsTemplatePath(const AnsiString& /*path*/) { return false; }
    virtual bool IsAmongOpenDocuments(const TDoc&) { return false; }
    virtual void ResetOpenDocumentsSearchAnchors() {}
    virtual void ListTemplatesAndDocuments(std::vector<AnsiString>& templates, std::vector<AnsiString>& documents) {
        templates.clear();
        documents.clear();
    }
    virtual void SetNavigationSlot(TDoc&, Integer /*slot*/, const std::vector<TField*>& /*marks*/) {}
    virtual void ForgetNavigationReturnPoint() {}
    virtual bool GoBackFromNavigationJump() { return false; }

    // Files: templates, linked files, the default table, saving.
    virtual TTemplateDoc OpenTemplate(TDoc&, const AnsiString& name);
    virtual TDoc* OpenLinkedFile(TDoc&, const AnsiString& /*path*/) { return nullptr; }
    // Leaves the templates as they are (callers pass empty ones).
    virtual void LoadDefaultTableTemplates(TTableTemplates& /*out*/) {}
    // Results as TDoc::SaveAs and TDoc::SaveCopyToFile give them; 2 (not
    // written) with no program to save through.
    virtual Integer SaveAs(TDoc&, const AnsiString& /*name*/, bool /*ask*/, const AnsiString& /*folder*/) { return 2; }
    virtual Integer SaveCopyToFile(TDoc&, const AnsiString& /*name*/, bool /*asHtml*/) { return 2; }

    // Dialogs and commands.
    virtual bool ExecutePageNumberDialog(TDoc&) { return false; }
    virtual bool ExecuteListFormatDialog(TDoc&, const AnsiString& /*caption*/, Integer /*styleIndex*/,
                                         std::unique_ptr<TAutoList>& /*list*/, Integer& /*level*/) {
        return false;
    }
    // Runs the command with the document as its target (nullptr: the
    // command manager's own target).
    virtual void RunCommand(TDoc* /*target*/, Integer /*command*/) {}
};

// The registered shell (a stand-alone one until SetDocShell). Setting one
// gives back the one it replaces; nullptr sets a stand-alone one.
TDocShell& DocShell();
std::unique_ptr<TDocShell> SetDocShell(std::unique_ptr<TDocShell> shell);
