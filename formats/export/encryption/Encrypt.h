#pragma once
// The encrypted document format and the program's single encryption
// manager. An encrypted document is the RTF stream enciphered with two
// chained PC1 contexts (128-bit key, plaintext feedback):
//
//   0   10  signature "987D Ttcad", in the clear
//   10  16  file key 1 \ one cipher stream under the password key
//   26  16  file key 2 /
//   42  n   the RTF stream, enciphered with the file keys (n >= 1)
//   42+n 16 digest of the plain RTF, continuing the same stream
//
// The password key is Hash(password) hashed 2048 times more; the digest is
// Hash of a 16-byte XOR fold of the plain body. A wrong password is only
// found by the digest. Both contexts are independent byte streams, so data
// may be enciphered and deciphered in pieces of any size.
//
// File keys are drawn from the system's random source, mixed with the
// entropy pool the user's input feeds. Passwords kept in memory are
// obscured with a key drawn once per run, so they cannot be revealed after
// the program restarts and are never written anywhere.
//
// The manager holds mutable cipher state: every call runs to completion on
// the main thread, and obscuring or revealing must not run while a file is
// being enciphered (both re-key the contexts).

#include <array>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysTypes.h"

constexpr Integer EncryptedHeaderSize = 42;
constexpr Integer EncryptedDigestSize = 16;
// The smallest encrypted document: header, one body byte and the digest.
constexpr Integer MinEncryptedFileSize = EncryptedHeaderSize + 1 + EncryptedDigestSize;
constexpr Integer EncryptedSignatureSize = 10;
extern const char EncryptedSignature[EncryptedSignatureSize + 1];
constexpr Integer MinPasswordLength = 8;
constexpr Integer MaxPasswordLength = 64;
// Hashes after the first one in the password key derivation.
constexpr Integer PasswordKeyRounds = 2048;

using TCipherBlock = std::array<Byte, 16>;

// Raised when the system's random source gives no bytes for file keys.
class EEncryptionError : public Exception {
public:
    using Exception::Exception;
};

// Shows the progress of the password key derivation (MakeHeader).
class TKeyProgress {
public:
    virtual ~TKeyProgress() = default;
    virtual void Begin(Integer maximum, const AnsiString& message) = 0;
    virtual void Step(Integer position) = 0;
    virtual void End() = 0;
};

// One PC1 context: the 16 key bytes and the two state words.
struct TPc1Context {
    TCipherBlock Key{};
    Word Si = 0;
    Word X1a2 = 0;

    void SetKey(const Byte* key);
    // The next keystream byte (before the plaintext feedback).
    Byte NextKeyByte();
    // Plaintext feedback: every key byte is XORed with the plain byte.
    void Feed(Byte plain);
};

class TEncryptionManager {
public:
    // Records the memory key seed.
    TEncryptionManager();

    // Mixes one input byte, with the low byte of the tick count, into the
    // next byte of the pool.
    void AddEntropy(Byte value);

    // The keyed 16-byte hash; context 1 is saved and restored around it.
    TCipherBlock Hash(const Byte* data, Integer length);
    // Keys both contexts with Hash(bytes), zero state.
    void SetKeyFromHash(const TCipherBlock& bytes);

    // Builds the 42-byte header for the password and leaves both contexts
    // keyed with fresh file keys and the digest fold cleared. Raises
    // EEncryptionError when the random source fails.
    void MakeHeader(Byte* header, const AnsiString& password, TKeyProgress* progress);
    // Deciphers the file keys of a header in place, keys both contexts
    // with them and clears the digest fold. The caller checks the
    // signature first and the digest at the end.
    void OpenHeader(Byte* header, const AnsiString& password);

    // Enciphers or deciphers in place, continuing the stream; both fold
    // the plain bytes into the digest.
    void Encrypt(Byte* buffer, Integer length);
    void Decrypt(Byte* buffer, Integer length);
    // Hash of the fold of the plain bytes processed since the last header.
    TCipherBlock Digest();

    AnsiString ObscureString(const AnsiString& text);
    AnsiString RevealString(const AnsiString& obscured);

    const std::array<Byte, 32>& EntropyPool() const { return pool_; }

private:
    TCipherBlock DerivePasswordKey(const AnsiString& password, TKeyProgress* progress);
    void KeyBoth(const Byte* key1, const Byte* key2);

    TPc1Context ctx1_;
    TPc1Context ctx2_;
    std::array<Byte, 32> pool_{};
    Integer poolIndex_ = 0;
    TCipherBlock memoryKeySeed_{};
    TCipherBlock fold_{};
    Integer foldIndex_ = 0;
};

// The single manager, created on first use; it lives until the program ends.
TEncryptionManager& GetEncryptionManager();
// Makes the single manager's pool the sink of the entropy feed
// (platform/sys/EntropyFeed.h), so the lower layers feed it; done at
// start-up. The manager is still created on the first byte.
void InstallEntropyPool();

// True when a file of this size starting with these bytes (at least the
// signature's length of them) is taken for an encrypted document.
bool IsEncryptedDocument(const Byte* start, Int64 fileSize);
