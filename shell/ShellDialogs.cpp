// The shell's dialog entry points the commands call (the Options dialog's
// is in settings/OptionsEditorForm.cpp, the Backup Files dialog's in
// settings/BackupFilesForm.cpp, the About box's in help/AboutForm.cpp).
// Check for Updates runs its dialog against the program's update host
// (files/CheckUpdateForm.cpp). The document chooser runs the document list of dialogs/windows. The statistics
// report is a message box.

#include "shell/ShellDialogs.h"

#include <vector>

#include "dialogs/windows/DocListFrm.h"
#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/text/StringHelpers.h"
#include "language/statistics/DocStatistics.h"
#include "platform/rtl/Format.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/files/CheckUpdateForm.h"

void ShowCheckForUpdates() { RunUpdateCheck(UpdateHost); }

void ShowDocumentStatistics(TDoc& doc) {
    const TDocStatistics stats = GetDocStatistics(doc, TStatisticsMode::Full, true);
    AnsiString caption;
    const AnsiString text = DocStatisticsReport(doc, stats, caption);
    MessageDlgInfo.Caption = caption;
    MessageDlgInfo.Sound = seStatistics;
    ShowMessageDlg(text, mtInformation, mbOK);
}

TDoc* ChooseDocumentDialog(const AnsiString& caption, TDoc* leaveOut, Integer helpTopic) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    std::vector<TDocListRow> rows;
    for (TDoc* doc : dispatcher.Docs) {
        if (doc != leaveOut) rows.push_back({doc->Window ? doc->Window->CaptionText() : doc->FileName, doc});
    }
    return ChooseDocument(caption, rows, dispatcher.ActiveDoc, helpTopic);
}
