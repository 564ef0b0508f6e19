#pragma once
// The update check's two checks of what the update server sends: which
// releases of its description are newer than the running version, and
// whether a downloaded setup program carries a valid signature of the
// program's update key (Ed25519 over the whole file). A setup whose
// signature does not verify is deleted and never queued to run.

#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

// The running version, as the update description names versions.
inline constexpr const char* RunningVersion = "4.0.2.2";

struct TUpdateRelease {
    AnsiString Version;
    Integer ReleaseDate = 0;  // YYYYMMDD
    AnsiString Details;       // with line breaks where the text had "||"
};

struct TUpdateDescription {
    AnsiString SetupPath;      // the newest setup program on the update host
    AnsiString BetaVersion;
    AnsiString BetaUrl;
    std::vector<TUpdateRelease> Releases;  // in the description's order
};

// The description file (an ini text); a missing file reads as empty.
TUpdateDescription ReadUpdateDescription(const AnsiString& file);

// The releases from the first one newer than the running version on, the
// newest (the last listed) first.
std::vector<TUpdateRelease> NewerReleases(const TUpdateDescription& description, const AnsiString& running);

// The PEM text of a public key kept as the base64 text of its PEM form
// without the armour lines (how the settings keep it on one line); empty
// for an empty key.
AnsiString PublisherKeyPem(const AnsiString& base64);

// True only when signature (64 bytes) is a valid signature of the file's
// whole content under the public key (PEM text). Anything unreadable or
// malformed does not verify.
bool VerifyUpdateSignature(const AnsiString& file, const AnsiString& signature, const AnsiString& publicKeyPem);

// The same with the signature in a file of its own.
bool VerifySignatureFile(const AnsiString& file, const AnsiString& signatureFile, const AnsiString& publicKeyPem);

// Queues the downloaded setup to run after the program ends, told to
// install into installFolder, when its signature file verifies under the
// key; otherwise deletes the setup and its signature and queues nothing.
bool QueueVerifiedSetup(const AnsiString& setup, const AnsiString& signatureFile, const AnsiString& publicKeyPem,
                        const AnsiString& installFolder);

// The install stamp of a data folder: the date-time in the first eight
// bytes of its "install_stamp", 0 when there is none.
TDateTime ReadInstallStamp(const AnsiString& folder);

// After a newer installation (the hidden shared folder's stamp later than
// the user's): the shared files that "Update.log" lists in blocks later
// than the user's stamp are copied from the public shared folder into the
// user's documents data folder (a line ending in "!" only where the user
// has no such file yet), then the hidden shared folder over the user's
// settings folder, which brings the user's stamp up to date. Sounds are
// muted meanwhile; failures are passed over.
void ApplySharedDataUpdates();

