/*
 * Fetches a web resource into a part file beside the target and renames it over the target once
 * the transfer is done. A single loop makes the attempts: each result either ends it or sets the
 * resume offset and the route, proxy or direct, for the next pass. Whether to go on is asked
 * through the caller's callback or a message box. When the loop ends without success, the part
 * file is deleted.
 */
#include "shell/files/HttpDownload.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "platform/sys/WebDownload.h"

namespace {

constexpr Word DownloadRetry = 4;

const char* const ConnectFailedText =
    "Cannot connect to the remote host %s.\rIf you are not connected to the Internet, please connect and click "
    "Retry.";
const char* const ConnectionClosedText =
    "The connection to %s has been closed.\rQuorvane is unable to proceed with the updating.\r\rPlease log into "
    "the Internet again, then click Retry in this dialog.\rQuorvane will resume downloading automatically.";
const char* const NoLibraryText =
    "Cannot download from %s: the download library (libcurl) is not installed.";
const char* const CanceledUpdatingText =
    "You just canceled updating because of connection problems. You can always choose the \"Help | Check for "
    "Updates\" menu command at a later stage when you have restored your Internet connection.";

// A callback takes precedence over dlQuiet, so a quiet download that has one still asks. Quiet
// without a callback counts as a refusal.
bool AskRetry(const char* text, const AnsiString& host, Byte options, const TRetryQuestion& ask) {
    if (ask) return ask(Format(text, host));
    if ((options & dlQuiet) != 0) return false;
    return ShowMessageDlg(Format(text, host), mtError, mbAbort | mbRetry) == DownloadRetry;
}

}  // namespace

AnsiString HostOfUrl(const AnsiString& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == AnsiString::npos ? 0 : scheme + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
}

bool DownloadFileWithRetries(const AnsiString& url, const AnsiString& target, Byte options, long timeoutMs,
                             const std::function<void(const TFileDownloadProgress&)>& progress,
                             const std::atomic<bool>* stop, const TRetryQuestion& ask,
                             const std::atomic<bool>* pause) {
    const AnsiString part = target + ".~download";
    const AnsiString host = HostOfUrl(url);
    // The offset to resume from. It starts at 0, so a part file left by an earlier run is not
    // taken as progress.
    Int64 have = 0;
    bool done = false;
    bool connectionProblem = false;
    // The system's proxy settings first; when they give no connection and
    // none has worked yet, a direct one is tried once without asking. A
    // retry goes the way that last worked.
    bool direct = false, connected = false, lastWorkedDirect = false;
    for (;;) {
        const TFileDownloadResult result = DownloadWebFileTo(url, part, have, timeoutMs, progress, stop, direct, pause);
        if (result != TFileDownloadResult::NoAnswer) {
            connected = true;
            lastWorkedDirect = direct;
        }
        if (result == TFileDownloadResult::Done) {
            // Replaces an older target in one step.
            std::error_code error;
            std::filesystem::rename(part, target, error);
            // A failed rename counts as a failed download, and the part file is then deleted
            // below.
            done = !error;
            break;
        }
        if (result == TFileDownloadResult::NoAnswer) {
            // Until something has answered, each agreed retry goes by the proxy again and then
            // direct before the next question, because lastWorkedDirect is still false.
            if (!connected && !direct && ProxyConfiguredFor(url)) {
                direct = true;
                continue;
            }
            connectionProblem = true;
            if (!AskRetry(ConnectFailedText, host, options, ask)) break;
            direct = lastWorkedDirect;
            continue;
        }
        if (result == TFileDownloadResult::Dropped) {
            connectionProblem = true;
            if (!AskRetry(ConnectionClosedText, host, options, ask)) break;
            // Resumes after what the file holds now.
            have = std::max<Int64>(0, GetFileSize(part));
            continue;
        }
        if (result == TFileDownloadResult::NoLibrary) {
            if ((options & dlQuiet) == 0)
                ShowMessageDlg(Format(NoLibraryText, host), mtError, mbOK);
            break;
        }
        // Only the message box can ask here; with dlQuiet the condition is false and control
        // reaches the final break.
        if (result == TFileDownloadResult::WriteError && (options & dlQuiet) == 0 &&
            ShowMessageDlg(Format("Error writing file \"%s\".", target), mtError, mbAbort | mbRetry) == DownloadRetry) {
            have = std::max<Int64>(0, GetFileSize(part));
            continue;
        }
        break;
    }
    if (!done) {
        DeleteFile(part);
        // Either bit suppresses the note, and so does a failure in which no connection was refused
        // or lost.
        if (connectionProblem && (options & (dlQuiet | dlNotUpdate)) == 0)
            ShowMessageDlg(CanceledUpdatingText, mtInformation, mbOK);
    }
    return done;
}
