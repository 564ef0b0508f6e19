/*
 * Verifies Ed25519 signatures with libcrypto functions looked up at run time.
 * VerifyEd25519Signature gets the function table from Crypto, which has LoadCrypto fill it on
 * first use, then parses the PEM key, checks its type and runs a one-shot verification. Every
 * failure along the way ends in false.
 */
#include "platform/sys/SignatureCheck.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "platform/sys/DynamicLibrary.h"

namespace {

constexpr const char* CryptoLibraryName = "libcrypto.so.3";

// The functions of libcrypto a check calls; null when the library or one
// of them is missing.
struct TCryptoCalls {
    std::unique_ptr<TDynamicLibrary> Library;
    // decltype takes the signatures from the OpenSSL headers without calling the functions, so no
    // link to the library arises. The pointers are valid only while Library is held.
    decltype(&BIO_new_mem_buf) NewMemoryBio = nullptr;
    decltype(&BIO_free) FreeBio = nullptr;
    decltype(&PEM_read_bio_PUBKEY) ReadPublicKey = nullptr;
    decltype(&EVP_PKEY_get_id) KeyType = nullptr;
    decltype(&EVP_PKEY_free) FreeKey = nullptr;
    decltype(&EVP_MD_CTX_new) NewContext = nullptr;
    decltype(&EVP_MD_CTX_free) FreeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) VerifyInit = nullptr;
    decltype(&EVP_DigestVerify) Verify = nullptr;
};

TCryptoCalls LoadCrypto() {
    TCryptoCalls calls;
    calls.Library = TDynamicLibrary::Load(CryptoLibraryName);
    AnsiString why = calls.Library ? AnsiString() : TDynamicLibrary::LoadError();
    if (calls.Library) {
        const TDynamicLibrary& lib = *calls.Library;
        calls.NewMemoryBio = lib.Function<decltype(calls.NewMemoryBio)>("BIO_new_mem_buf");
        calls.FreeBio = lib.Function<decltype(calls.FreeBio)>("BIO_free");
        calls.ReadPublicKey = lib.Function<decltype(calls.ReadPublicKey)>("PEM_read_bio_PUBKEY");
        calls.KeyType = lib.Function<decltype(calls.KeyType)>("EVP_PKEY_get_id");
        calls.FreeKey = lib.Function<decltype(calls.FreeKey)>("EVP_PKEY_free");
        calls.NewContext = lib.Function<decltype(calls.NewContext)>("EVP_MD_CTX_new");
        calls.FreeContext = lib.Function<decltype(calls.FreeContext)>("EVP_MD_CTX_free");
        calls.VerifyInit = lib.Function<decltype(calls.VerifyInit)>("EVP_DigestVerifyInit");
        calls.Verify = lib.Function<decltype(calls.Verify)>("EVP_DigestVerify");
        if (!calls.NewMemoryBio || !calls.FreeBio || !calls.ReadPublicKey || !calls.KeyType || !calls.FreeKey ||
            !calls.NewContext || !calls.FreeContext || !calls.VerifyInit || !calls.Verify) {
            why = "it lacks the signature functions";
            // Resetting the whole table also releases the library, so a null Library stands for
            // both failures and no caller sees a partly filled table.
            calls = TCryptoCalls();
        }
    }
    if (!calls.Library)
        std::fprintf(stderr, "Signatures cannot be checked: the crypto library %s could not be loaded (%s).\n",
                     CryptoLibraryName, why.c_str());
    return calls;
}

// Loaded once, by the first check; the reason it is missing is told once.
const TCryptoCalls* Crypto() {
    // A static local is initialised once even when several threads arrive together. A failed load
    // is kept as well and is not tried again in this run.
    static const TCryptoCalls calls = LoadCrypto();
    return calls.Library ? &calls : nullptr;
}

}  // namespace

bool VerifyEd25519Signature(const AnsiString& content, const AnsiString& signature, const AnsiString& publicKeyPem) {
    if (publicKeyPem.empty()) return false;
    const TCryptoCalls* calls = Crypto();
    if (calls == nullptr) return false;
    // The memory BIO reads straight from publicKeyPem without copying it, so the text must outlive
    // the BIO. The unique_ptr deleters are the loaded functions themselves and free each object on
    // every return path.
    std::unique_ptr<BIO, decltype(calls->FreeBio)> pem(
        calls->NewMemoryBio(publicKeyPem.data(), int(publicKeyPem.size())), calls->FreeBio);
    if (!pem) return false;
    std::unique_ptr<EVP_PKEY, decltype(calls->FreeKey)> key(
        calls->ReadPublicKey(pem.get(), nullptr, nullptr, nullptr), calls->FreeKey);
    // Other key kinds are turned away here, because the verify calls below would also accept, for
    // example, an RSA key.
    if (!key || calls->KeyType(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(calls->FreeContext)> context(calls->NewContext(), calls->FreeContext);
    // The digest argument is null because Ed25519 does its own hashing and takes no separate
    // digest.
    if (!context || calls->VerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and possibly a negative value for
    // other errors, so the result must be compared with 1 and not merely tested for non-zero.
    return calls->Verify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(content.data()), content.size()) == 1;
}
