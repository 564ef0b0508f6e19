/*
 * Reads the release description of an update, checks downloaded setups against a detached
 * signature and carries newly installed shared data into the user's folders. The signature path
 * runs from QueueVerifiedSetup through VerifySignatureFile to VerifyUpdateSignature, and only its
 * success fills QueuedProgramPath and QueuedProgramParams, the shared state that names the program
 * to run later. PublisherKeyPem has to turn the stored key into PEM text before that path can use
 * it. ApplySharedDataUpdates stands apart: it compares install stamps and copies files by the
 * blocks of a log.
 */
#include "shell/files/UpdateCheck.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "foundation/settings/IniFile.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/VersionNumber.h"
#include "foundation/text/StringHelpers.h"
#include "platform/sys/Files.h"
#include "platform/sys/SignatureCheck.h"

namespace {

// An Ed25519 signature's length.
constexpr std::size_t UpdateSignatureSize = 64;
// Setups larger than this are not read for checking.
constexpr std::streamoff MaxSetupSize = std::streamoff(1) << 31;

// Opens the file at its end, so that the first tellg gives its size, then rewinds and reads it.
// False for a file that cannot be opened, is over the limit or yields another number of bytes than
// its size promised.
bool ReadWholeFile(const AnsiString& file, AnsiString& bytes) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > MaxSetupSize) return false;
    in.seekg(0);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return std::streamoff(bytes.size()) == size;
}

}  // namespace

TUpdateDescription ReadUpdateDescription(const AnsiString& file) {
    TUpdateDescription out;
    TIniFile ini(file, TIniFile::ModeRead);
    ini.OpenKey("General");
    const Integer count = ini.ReadInteger("Update_Count", 0, std::numeric_limits<Integer>::max(), 0);
    out.SetupPath = ini.ReadString("Update_URL", "");
    out.BetaVersion = ini.ReadString("Beta_Version", "");
    out.BetaUrl = ini.ReadString("Beta_URL", "");
    for (Integer i = 1; i <= count; ++i) {
        // Sections are numbered from 1, so a count of 2 reads Update_1 and Update_2.
        const AnsiString section = "Update_" + std::to_string(i);
        // A count beyond the sections given stops at the first missing one.
        if (!ini.KeyExists(section)) break;
        ini.OpenKey(section);
        TUpdateRelease release;
        // A section without a version takes the running one, so it does not count as newer than
        // this program.
        release.Version = ini.ReadString("Version", RunningVersion);
        release.ReleaseDate = ini.ReadInteger("Release_Date", 0, 99991231, 0);
        release.Details = PipesToLineBreaks(ini.ReadString("Details", ""));
        out.Releases.push_back(release);
    }
    return out;
}

std::vector<TUpdateRelease> NewerReleases(const TUpdateDescription& description, const AnsiString& running) {
    const Int64 current = VersionToNumber(running);
    std::vector<TUpdateRelease> out;
    bool newerMet = false;
    for (const TUpdateRelease& release : description.Releases) {
        newerMet = newerMet || VersionToNumber(release.Version) > current;
        if (newerMet) out.insert(out.begin(), release);
    }
    return out;
}

AnsiString PublisherKeyPem(const AnsiString& base64) {
    AnsiString body;
    for (char c : base64)
        if (c != ' ' && c != '\r' && c != '\n') body += c;
    if (body.empty()) return {};
    AnsiString pem = "-----BEGIN PUBLIC KEY-----\n";
    // Cuts the text into lines of 64 characters; 100 characters give one line of 64 and one of 36.
    for (std::size_t at = 0; at < body.size(); at += 64) pem += body.substr(at, 64) + "\n";
    return pem + "-----END PUBLIC KEY-----\n";
}

bool VerifyUpdateSignature(const AnsiString& file, const AnsiString& signature, const AnsiString& publicKeyPem) {
    // A signature of the wrong length or an empty key is refused before the setup, which may be
    // large, is read.
    if (signature.size() != UpdateSignatureSize || publicKeyPem.empty()) return false;
    AnsiString content;
    if (!ReadWholeFile(file, content)) return false;
    return VerifyEd25519Signature(content, signature, publicKeyPem);
}

bool VerifySignatureFile(const AnsiString& file, const AnsiString& signatureFile, const AnsiString& publicKeyPem) {
    AnsiString signature;
    return ReadWholeFile(signatureFile, signature) && VerifyUpdateSignature(file, signature, publicKeyPem);
}

bool QueueVerifiedSetup(const AnsiString& setup, const AnsiString& signatureFile, const AnsiString& publicKeyPem,
                        const AnsiString& installFolder) {
    if (!VerifySignatureFile(setup, signatureFile, publicKeyPem)) {
        DeleteFile(setup);
        DeleteFile(signatureFile);
        return false;
    }
    QueuedProgramPath = setup;
    // The switch and the folder are separate entries of the list, not one joined string.
    QueuedProgramParams = {"-d", installFolder};
    return true;
}

// The folder is joined to the name as it stands and must end with its separator. The eight bytes
// are taken as a double in the machine's own byte order.
TDateTime ReadInstallStamp(const AnsiString& folder) {
    std::ifstream in(folder + "install_stamp", std::ios::binary);
    double stamp = 0;
    if (!in.read(reinterpret_cast<char*>(&stamp), sizeof stamp)) return 0;
    return stamp;
}

namespace {

// The date-time of a block line of "Update.log": "*" and the eight bytes
// of the stamp in hexadecimal, first byte first.
bool ParseStampLine(const AnsiString& line, TDateTime& stamp) {
    // One "*" and two digits for each of the eight bytes: 1 + 2 * 8.
    constexpr std::size_t stampLineLength = 17;
    if (line.size() != stampLineLength || line[0] != '*') return false;
    unsigned char bytes[8];
    for (std::size_t i = 0; i < 8; ++i) {
        int value = 0;
        for (const char c : {line[1 + 2 * i], line[2 + 2 * i]}) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            // "3F" gives 3 * 16 + 15 = 63.
            value = value * 16 + digit;
        }
        bytes[i] = static_cast<unsigned char>(value);
    }
    double value = 0;
    // Copied in memory order, the same way ReadInstallStamp reads its file, so the two stamps can
    // be compared.
    std::memcpy(&value, bytes, sizeof value);
    stamp = value;
    return true;
}

bool StartsWithNoCase(const AnsiString& text, const AnsiString& start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

}  // namespace

void ApplySharedDataUpdates() {
    TSoundManager* sounds = GetSoundManager();
    if (sounds) sounds->Mute();
    const AnsiString shared = GetAppFolder(0), hidden = GetAppFolder(1), published = GetAppFolder(2);
    const AnsiString settings = GetAppFolder(3), documents = GetAppFolder(4);
    // A folder that cannot be had (empty) would read the current folder.
    const bool folders = !shared.empty() && !hidden.empty() && !published.empty() && !settings.empty() &&
                         !documents.empty();
    // A user without a stamp gets 0, so every block with a later stamp applies.
    const TDateTime own = folders ? ReadInstallStamp(settings) : 0;
    if (folders && ReadInstallStamp(hidden) > own) {
        std::ifstream log(shared + "Update.log", std::ios::binary);
        bool applies = false;
        for (AnsiString line; std::getline(log, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (line[0] == '*') {
                TDateTime stamp = 0;
                // A stamp line that cannot be parsed switches copying off until the next valid
                // one. File lines before the first stamp line are skipped too.
                applies = ParseStampLine(line, stamp) && stamp > own;
                continue;
            }
            if (!applies || !StartsWithNoCase(line, published)) continue;
            // The installer marks files the user keeps once they have them.
            const bool onlyNew = line.back() == '!';
            // Drops the "!" and the one character before it.
            const AnsiString source = onlyNew ? line.substr(0, line.size() >= 2 ? line.size() - 2 : 0) : line;
            // What follows the public folder's path is kept, so the file lands at the same
            // relative place below the documents folder.
            const AnsiString target = documents + source.substr(published.size());
            if (onlyNew && FileExists(target)) continue;
            CreateFolderPath(target.substr(0, target.find_last_of('/') + 1));
            CopyFile(source, target, false);
        }
        // This comes after the log has been worked through, because it replaces the user's stamp.
        // Done first, an interrupted run would leave the new stamp in place and the listed files
        // would not be copied next time.
        CopyFolderTree(hidden, settings, true, false);
    }
    if (sounds) sounds->Unmute();
}

