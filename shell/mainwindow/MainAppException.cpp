// The main window's exception handler, with the emergency save of a
// document whose sensitive operation failed.

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"

namespace {

constexpr const char* SensitiveFailureMessage =
    "Exception with message\r\"%s\"\rraised while executing sensitive operation. Document \"%s\" will be closed.";
constexpr const char* EmergencySaveQuestion =
    "Document \"%s\" was modified. Quorvane could try to save it under a different name. Would you like to save "
    "this document under a different name?";
constexpr const char* CloseUnsavedQuestion =
    "Document \"%s\" was not saved. If it is closed now, its changes are lost.\r\rClose it anyway?";

// "letter.rtf" gives "letter_Emergency saving.rtf".
AnsiString EmergencyName(const AnsiString& path) {
    const AnsiString stem = StripFileExt(path);
    return Format("%s_Emergency saving", stem) + path.substr(stem.size());
}

// Offers the emergency save; true when the document may close: it was
// saved, the user declined to save it, or the user agreed to lose its
// changes after the save failed or was cancelled.
bool SaveBeforeClosing(TDoc& doc) {
    if (ShowMessageDlg(Format(EmergencySaveQuestion, doc.FileName), mtError, mbYes | mbNo) != IDYES) return true;
    Integer result = 2;
    try {
        result = doc.SaveAs(EmergencyName(doc.FileName), true, AnsiString());
    } catch (...) {
        result = 2;
    }
    if (result == 0) return true;
    return ShowMessageDlg(Format(CloseUnsavedQuestion, doc.FileName), mtError, mbYes | mbNo) == IDYES;
}

}  // namespace

void TMainForm::AppException(const Exception& e) {
    if (InEmergency || SensitiveNesting <= 0 || SensitiveDocument == nullptr) {
        ShowErrorMessage(Format("Exception:\r%s", e.Message()));
        return;
    }
    TDoc* doc = SensitiveDocument;
    InEmergency = true;
    try {
        // The layout may be as damaged as the text: it is built again from
        // the paragraphs when the document is shown next.
        doc->ReformatAll();
    } catch (...) {
    }
    const bool shown = HandleAllocated();
    const TWindowState state = shown ? WindowState() : TWindowState::wsNormal;
    if (shown) SetWindowState(TWindowState::wsMinimized);
    ShowErrorMessage(Format(SensitiveFailureMessage, e.Message(), doc->FileName));
    const bool close = !doc->Modified || SaveBeforeClosing(*doc);
    if (close) {
        try {
            GetDocDispatcher().CloseDocument(doc, true);
        } catch (...) {
        }
    }
    SensitiveNesting = 0;
    SensitiveDocument = nullptr;
    InEmergency = false;
    if (shown) SetWindowState(state);
}
