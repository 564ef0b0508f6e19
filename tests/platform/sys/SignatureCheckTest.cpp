// Ed25519 checks through the crypto library this program loads itself (it
// does not link it), on the first known-answer vector of the Ed25519
// definition: an empty message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/SignatureCheck.h"

namespace {

std::string FromHex(const char* hex) {
    std::string out;
    for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return out;
}

const char* const PublicKeyPem =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
    "-----END PUBLIC KEY-----\n";

const std::string Signature = FromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
    "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");

}  // namespace

TEST(SignatureCheck, OnlyTheSignedContentUnderItsKeyVerifies) {
    std::string flipped = Signature;
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    // The same 32 bytes as a key exchange (X25519) key: a sound key of
    // another kind.
    const std::string notEd25519 =
        "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VuAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n-----END PUBLIC KEY-----\n";
    struct TCase {
        const char* Why;
        std::string Content;
        std::string Signature;
        std::string Key;
        bool Verifies;
    };
    const std::vector<TCase> cases = {
        {"the signed content", "", Signature, PublicKeyPem, true},
        {"other content", "x", Signature, PublicKeyPem, false},
        {"a changed signature", "", flipped, PublicKeyPem, false},
        {"a cut signature", "", Signature.substr(0, 63), PublicKeyPem, false},
        {"no key", "", Signature, "", false},
        {"a key that is no PEM", "", Signature, "not a key", false},
        {"a key of another kind", "", Signature, notEd25519, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(VerifyEd25519Signature(c.Content, c.Signature, c.Key), c.Verifies) << c.Why;
}
