// Offering, fetching and checking the packages of missing spellcheckers.

#include "shell/files/SpellcheckDownload.h"

#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/LangManager.h"
#include "language/SpellcheckManager.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "shell/mainwindow/Main.h"
#include "shell/files/HttpDownload.h"
#include "shell/files/UpdateCheck.h"

namespace {

// Index of the question in OptionalMessageTable, and also the message number handed to
// ShowOptionalMessageDlg, so both uses have to name the same entry.
constexpr Byte DownloadQuestion = 49;

// The offers under way (a message box's idle time may ask again).
bool offering = false;

// Fetches the package and its signature into the temporary folder; true
// when both came and the signature verifies. What does not verify is
// deleted, and the user is told.
bool FetchVerifiedPackage(const AnsiString& url, const AnsiString& name, const AnsiString& setup) {
    const AnsiString signature = setup + ".sig";
    TMainForm* main = GetMainForm();
    if (main != nullptr) main->BeginProgress(0, Format("Downloading spellchecker for language \"%s\" ...", name));
    // The signature is asked for only once the package has come, because && stops at the first
    // failure.
    const bool fetched = DownloadFileWithRetries(url, setup, dlNotUpdate) &&
                         DownloadFileWithRetries(url + ".sig", signature, dlNotUpdate);
    if (main != nullptr) main->EndProgress(false);
    if (!fetched) {
        // Either file may be there when the other failed, so both names are cleared and no half
        // pair stays behind.
        DeleteFile(setup);
        DeleteFile(signature);
        // The address is told, so that a wrong download host in the
        // settings shows.
        ShowErrorMessage(
            Format("The spellchecker for language \"%s\" could not be downloaded from %s.", name, url));
        return false;
    }
    if (VerifySignatureFile(setup, signature, PublisherKeyPem(Options.Internal.PublisherKey))) return true;
    DeleteFile(setup);
    DeleteFile(signature);
    ShowErrorMessage(Format("The downloaded spellchecker for language \"%s\" does not carry a valid signature of "
                            "its publisher and was not installed.",
                            name));
    return false;
}

}  // namespace

AnsiString SpellcheckerPackagePath(const AnsiString& code) {
    return Format("download/spellcheck/quorvane_spellcheck_%s", code);
}

bool OfferSpellcheckerDownloads(TSpellcheckManager& manager) {
    // There is one slot for a program to run at the end, so a setup already queued blocks further
    // offers.
    if (offering || !QueuedProgramPath.empty()) return false;
    offering = true;
    bool queued = false;
    while (!queued && manager.HasDownloadsToOffer()) {
        // The count moves on before anything is asked, so a language that is declined, fails or is
        // cancelled is not met again by this loop or by a later call.
        const LANGID lang = manager.DownloadQueue[manager.DownloadsOffered++];
        const Integer row = FindDownloadableSpellchecker(lang);
        if (row < 0) continue;
        const AnsiString name = GetLangManager().GetLanguageName(lang);
        if (ShowOptionalMessageDlg(Format(OptionalMessageTable[DownloadQuestion].Text, name), mtConfirmation,
                                   DownloadQuestion) != IDYES)
            continue;
        // Every language uses this same file name. The paths that give a package up therefore
        // delete it and its signature before the next language is tried.
        const AnsiString setup = GetTempFolder() + "Quorvane Word Processor Setup";
        const AnsiString url = Options.Internal.DownloadHost + SpellcheckerPackagePath(DownloadableSpellchecker(row).Code);
        if (!FetchVerifiedPackage(url, name, setup)) continue;
        const AnsiString signature = setup + ".sig";
        if (ShowMessageDlg("Quorvane needs to be closed now for the update process to continue.\rThis will be done "
                           "automatically after you have pressed the OK button.",
                           mtInformation, mbOK | mbCancel) != IDOK) {
            DeleteFile(setup);
            DeleteFile(signature);
            continue;
        }
        // The signature is checked a second time here, after the message box has been open. If
        // that check fails, both files are deleted, queued stays false and the loop goes on to the
        // next language.
        queued = QueueVerifiedSetup(setup, signature, PublisherKeyPem(Options.Internal.PublisherKey), AppExeFolder());
    }
    offering = false;
    return queued;
}
