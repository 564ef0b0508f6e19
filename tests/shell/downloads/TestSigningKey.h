#pragma once
// A fresh Ed25519 key for the tests of signed downloads: its public half as
// PEM (and as the settings keep it), and signing with it.

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

namespace qrv::test {

struct TSigningKey {
    TSigningKey() : key(nullptr, &EVP_PKEY_free) {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY* made = nullptr;
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &made) == 1) key.reset(made);
    }
    std::string PublicPem() const {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), key.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        return std::string(data, std::size_t(size));
    }
    // The base64 lines between the armour, joined: the settings' form.
    std::string PublicBase64() const {
        std::string pem = PublicPem();
        std::string body;
        std::size_t at = pem.find('\n') + 1;
        while (at < pem.size() && pem.compare(at, 5, "-----") != 0) {
            const std::size_t end = pem.find('\n', at);
            body += pem.substr(at, end - at);
            at = end + 1;
        }
        return body;
    }
    std::string Sign(const std::string& content) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        std::string signature(64, '\0');
        std::size_t size = signature.size();
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(content.data()), content.size());
        return signature;
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key;
};

}  // namespace qrv::test
