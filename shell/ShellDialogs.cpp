// The shell's dialog entry points the commands call (the Options dialog's
// is in settings/OptionsEditorForm.cpp, the Backup Files dialog's in
// settings/BackupFilesForm.cpp, the About box's in help/AboutForm.cpp).
// The Check for Updates and document chooser dialogs are not built yet:
// their entry points answer as the dialog does when it is accepted as it
// opens. The statistics report is a message box.

#include "shell/ShellDialogs.h"

#include "document/model/Document.h"
#include "document/structure/FieldResults.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/text/StringHelpers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "shell/DocDisp.h"

void ShowCheckForUpdates() {
    Options.Internal.LastChkForUpd = static_cast<Integer>(Date());
}

void ShowDocumentStatistics(TDoc& doc) {
    Integer words = 0;
    Integer chars = 0;
    CountWordsAndChars(doc, words, chars);
    const Integer paragraphs = doc.GetStoryLastPar(stMain) + 1;
    MessageDlgInfo.Caption = "Document Statistics";
    ShowMessageDlg(Format("Words: %s\rChar. (with spaces): %s\rParagraphs: %s", FormatNumberSpaceGrouped(words),
                          FormatNumberSpaceGrouped(chars), FormatNumberSpaceGrouped(paragraphs)),
                   mtInformation, mbOK);
}

TDoc* ChooseDocumentDialog(const AnsiString&, TDoc* leaveOut, Integer) {
    for (TDoc* doc : GetDocDispatcher().Docs) {
        if (doc != leaveOut) return doc;
    }
    return nullptr;
}
