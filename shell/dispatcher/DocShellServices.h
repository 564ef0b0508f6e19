/*
 * Declares the object through which a document reaches the program without knowing its windows or
 * dispatcher. The document calls the TDocShell interface, and the overrides pass the call on to
 * the window, the dispatcher, the main window or a dialog. The class has no data of its own: state
 * is kept in those objects, so what a call does depends on the document passed in and on what is
 * open at that moment.
 */
#pragma once
// The shell's answers to what a document asks of the program around it
// (document/model/DocShell.h): its window (TDocForm), the document
// dispatcher's open documents, flags, navigation slots and templates, the
// main window's progress and status, the page-number and list dialogs, and
// saving through the shell's save commands. The command layer adds the
// commands a document runs (TProgramDocShell) and registers it.

#include "document/model/DocShell.h"

class TDocShellServices : public TDocShell {
public:
    void CreateDocWindow(TDoc& doc) override;
    // The document must have a window; the value of now makes no difference.
    void ReleaseDocWindow(TDoc& doc, bool now) override;
    void DetachFromShell(TDoc& doc) override;
    void ArrangeWindowControls(TDoc& doc) override;
    void ToggleSplitView(TDoc& doc) override;
    bool IsSplitView(const TDoc& doc) override;
    void ActivateWindow(TDoc& doc) override;
    SIZE GetWindowClientSize(const TDoc& doc) override;
    bool WindowHasFocus(const TDoc& doc) override;
    void UpdateScrollBars(TDoc& doc) override;
    void ScrollWindowContents(TDoc& doc, Integer dx, Integer dy) override;
    void RecreateCaret(TDoc& doc) override;
    void InvalidateWindow(TDoc& doc) override;
    void InvalidateWindowArea(TDoc& doc, const RECT& area) override;
    bool IsMouseOperationActive(const TDoc& doc) override;
    bool IsMouseTrackingActive(const TDoc& doc) override;
    // Fills out only when it returns true.
    bool GetWrapVertexDrag(const TDoc& doc, TVertexDrag& out) override;

    void RequestUIUpdate() override;
    void NoteStyleListChanged(TDoc& doc) override;
    void UpdateUI() override;
    bool IsProgressActive() override;
    void BeginProgress(Integer maximum, const AnsiString& message) override;
    void SetProgressPosition(Integer position) override;
    void EndProgress() override;
    void SetDocToActivate(TDoc* doc) override;
    void RequestStatusRefresh() override;
    void ClearStatusMessage() override;
    void NoteSelectionMoved() override;

    void SetDispatcherBusy(bool busy) override;
    bool IsInternalInsertion() override;
    bool IsActiveDoc(const TDoc& doc) override;
    // Null unless the document is one of the pair shown side by side with synchronous scrolling
    // on.
    TDoc* GetSideBySidePartner(const TDoc& doc) override;
    bool IsDocumentOpen(const AnsiString& path) override;
    bool IsTemplatePath(const AnsiString& path) override;
    bool IsAmongOpenDocuments(const TDoc& doc) override;
    void ResetOpenDocumentsSearchAnchors() override;
    void ListTemplatesAndDocuments(std::vector<AnsiString>& templates, std::vector<AnsiString>& documents) override;
    void SetNavigationSlot(TDoc& doc, Integer slot, const std::vector<TField*>& marks) override;
    void ForgetNavigationReturnPoint() override;
    bool GoBackFromNavigationJump() override;

    // Gives an empty result while another template is being loaded, which stops templates from
    // loading each other without end.
    TTemplateDoc OpenTemplate(TDoc& doc, const AnsiString& name) override;
    // Null when the path was handed on as a hyperlink or the document could not be opened.
    TDoc* OpenLinkedFile(TDoc& doc, const AnsiString& path) override;
    void LoadDefaultTableTemplates(TTableTemplates& out) override;
    Integer SaveAs(TDoc& doc, const AnsiString& name, bool ask, const AnsiString& folder) override;
    Integer SaveCopyToFile(TDoc& doc, const AnsiString& name, bool asHtml) override;

    bool ExecutePageNumberDialog(TDoc& doc) override;
    // The list and the level are passed by reference to the dialog, which may replace them.
    bool ExecuteListFormatDialog(TDoc& doc, const AnsiString& caption, Integer styleIndex,
                                 std::unique_ptr<TAutoList>& list, Integer& level) override;
};
