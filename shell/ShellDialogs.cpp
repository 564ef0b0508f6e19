// The shell's dialog entry points the commands call (the Options dialog's
// is in settings/OptionsEditorForm.cpp, the Backup Files dialog's in
// settings/BackupFilesForm.cpp). The Check for Updates and document
// chooser dialogs are not built yet:
// their entry points answer as the dialog does when it is accepted as it
// opens. The About box and the statistics report are message boxes.

#include "shell/ShellDialogs.h"

#include "document/model/Document.h"
#include "document/structure/FieldResults.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/text/StringHelpers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "shell/DocDisp.h"

namespace {

constexpr const char* ProductName = "Quorvane Word Processor";
constexpr const char* ProductVersion = "4.0.2.2";
// The key length of the encrypted document format's cipher.
constexpr Integer CipherBits = 256;

}  // namespace

void ShowCheckForUpdates() {
    Options.Internal.LastChkForUpd = static_cast<Integer>(Date());
}

void ShowAboutDialog() {
    MessageDlgInfo.Caption = Format("About %s", AnsiString(ProductName));
    ShowMessageDlg(Format("%s (version %s)\rCipher strength: %d-bit\r\r"
                          "Encrypted documents use a 256-bit block cipher.\r\r"
                          "This software is based in part on the work of the Independent JPEG Group.\r\r"
                          "Compression by the zlib library.",
                          AnsiString(ProductName), AnsiString(ProductVersion), CipherBits),
                   mtInformation, mbOK);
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
