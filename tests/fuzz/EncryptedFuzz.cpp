// Encrypted documents opened through the document load with the password
// known. An input that starts with the format's signature is the stored
// file itself (header, body and digest; a damaged one is mostly refused by
// its digest); any other input is the plain RTF body, which the target
// enciphers under the password as the writer does, so that the reader
// reads it deciphered past the digest check. A refusal is a normal
// outcome; a read document must end with a paragraph.
// Seeds: *.cod *.rtf
// Dictionary: RTF.dict

#include <cstring>

#include "formats/export/encryption/Encrypt.h"
#include "tests/fuzz/DocumentLoadFuzz.h"

namespace {

const AnsiString Password = "fuzz-password-7";

qrv::fuzz::Bytes Encipher(const std::uint8_t* body, std::size_t size) {
    TEncryptionManager& manager = GetEncryptionManager();
    qrv::fuzz::Bytes file(EncryptedHeaderSize);
    manager.MakeHeader(file.data(), Password, nullptr);
    file.insert(file.end(), body, body + size);
    manager.Encrypt(file.data() + EncryptedHeaderSize, static_cast<Integer>(size));
    TCipherBlock digest = manager.Digest();
    manager.Encrypt(digest.data(), static_cast<Integer>(digest.size()));
    file.insert(file.end(), digest.begin(), digest.end());
    return file;
}

}  // namespace

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    const char* bodies[] = {
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\b bold\\b0 text\\par}",
        "{\\rtf1\\paperw12240\\margl1800\\trowd\\cellx3000\\intbl a\\cell\\row\\pard end\\par}",
    };
    std::vector<Bytes> seeds;
    for (const char* body : bodies) {
        seeds.emplace_back(body, body + std::strlen(body));
        seeds.push_back(Encipher(reinterpret_cast<const std::uint8_t*>(body), std::strlen(body)));
    }
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    const bool stored = size >= EncryptedSignatureSize && std::memcmp(data, EncryptedSignature, EncryptedSignatureSize) == 0;
    const qrv::fuzz::Bytes file = stored ? qrv::fuzz::Bytes(data, data + size) : Encipher(data, size);
    qrv::fuzz::LoadDocumentFile(file.data(), file.size(), "input.cod", fiEncrypted, Password);
    return 0;
}
