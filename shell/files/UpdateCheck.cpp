#include "shell/files/UpdateCheck.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "foundation/settings/IniFile.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/VersionNumber.h"
#include "foundation/text/StringHelpers.h"
#include "platform/sys/Files.h"

namespace {

// An Ed25519 signature's length.
constexpr std::size_t UpdateSignatureSize = 64;
// Setups larger than this are not read for checking.
constexpr std::streamoff MaxSetupSize = std::streamoff(1) << 31;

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
        const AnsiString section = "Update_" + std::to_string(i);
        // A count beyond the sections given stops at the first missing one.
        if (!ini.KeyExists(section)) break;
        ini.OpenKey(section);
        TUpdateRelease release;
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
    for (std::size_t at = 0; at < body.size(); at += 64) pem += body.substr(at, 64) + "\n";
    return pem + "-----END PUBLIC KEY-----\n";
}

bool VerifyUpdateSignature(const AnsiString& file, const AnsiString& signature, const AnsiString& publicKeyPem) {
    if (signature.size() != UpdateSignatureSize || publicKeyPem.empty()) return false;
    AnsiString content;
    if (!ReadWholeFile(file, content)) return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_mem_buf(publicKeyPem.data(), int(publicKeyPem.size())),
                                                  &BIO_free);
    if (!pem) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(content.data()), content.size()) == 1;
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
    QueuedProgramParams = {"-d", installFolder};
    return true;
}
