// Showing and hiding the Rizuda Zida's document window.

#include "shell/mainwindow/ClippyBankWindow.h"

#include "document/model/Document.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"

bool IsClippyBankWindowShown() {
    TClipboardManager& clipboard = GetClipboardManager();
    return clipboard.HasClippyBank() && clipboard.GetClippyBank().ClipDoc().Window != nullptr;
}

void ShowClippyBankWindow(bool show) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TClipboardManager& clipboard = GetClipboardManager();
    if (!show && !clipboard.HasClippyBank()) return;
    TDoc& doc = clipboard.GetClippyBank().ClipDoc();
    if (show) {
        if (dispatcher.WindowClient == nullptr) return;
        if (doc.Window == nullptr) {
            // The bank was a document without a window until now: from here
            // on its edits are laid out on screen (its history, kept while
            // it was hidden, undoes what was appended meanwhile).
            doc.SetFlag(sfHeadless, false);
            doc.CreateDocWindow();
            doc.SetFlag(sfNoWindowWork, false);
            doc.SetFlag(sfWindowCreated, true);
            dispatcher.ShowDocWindow(&doc);
            return;
        }
        dispatcher.Activate(&doc);
        return;
    }
    if (doc.Window == nullptr) return;
    const bool wasActive = dispatcher.ActiveDoc == &doc;
    dispatcher.Forget(&doc);
    doc.ReleaseDocWindow(true);
    // The pages and lines were laid out for the window; a document without
    // one keeps none (the line pool may be gone before the bank at exit).
    doc.FreePages();
    doc.ClearParLayouts();
    doc.SetFlag(sfWindowCreated, false);
    doc.SetFlag(sfNoWindowWork, true);
    doc.SetFlag(sfHeadless, true);
    if (wasActive && dispatcher.Docs.Count() > 0) dispatcher.Activate(dispatcher.Docs[dispatcher.Docs.Count() - 1]);
}
