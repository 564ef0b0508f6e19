// The shell's dialog entry points the commands call (the Options dialog's
// is in settings/OptionsEditorForm.cpp, the Backup Files dialog's in
// settings/BackupFilesForm.cpp, the About box's in help/AboutForm.cpp).
// The Check for Updates and document chooser dialogs are not built yet:
// their entry points answer as the dialog does when it is accepted as it
// opens. The statistics report is a message box.

#include "shell/ShellDialogs.h"

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/text/StringHelpers.h"
#include "language/statistics/DocStatistics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "shell/DocDisp.h"

void ShowCheckForUpdates() {
    Options.Internal.LastChkForUpd = static_cast<Integer>(Date());
}

void ShowDocumentStatistics(TDoc& doc) {
    const TDocStatistics stats = GetDocStatistics(doc, TStatisticsMode::Full, true);
    AnsiString caption;
    const AnsiString text = DocStatisticsReport(doc, stats, caption);
    MessageDlgInfo.Caption = caption;
    ShowMessageDlg(text, mtInformation, mbOK);
}

TDoc* ChooseDocumentDialog(const AnsiString&, TDoc* leaveOut, Integer) {
    for (TDoc* doc : GetDocDispatcher().Docs) {
        if (doc != leaveOut) return doc;
    }
    return nullptr;
}
