// The encryption manager: the two PC1 contexts, key derivation, the file
// header and the obscuring of passwords kept in memory.

#include "formats/export/encryption/Encrypt.h"

#include <cstring>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/sys/EntropyFeed.h"
#include "platform/sys/SystemInfo.h"
#include "platform/sys/Ticks.h"

const char EncryptedSignature[EncryptedSignatureSize + 1] = "987D Ttcad";

namespace {

// The key of the keyed hash. Writing and reading must use the same value:
// a different one derives different keys from the same password.
constexpr TCipherBlock HashKey = {0x5A, 0x17, 0xC3, 0x9E, 0x42, 0xB8, 0x6D, 0x01,
                                  0xF4, 0x2B, 0x88, 0x3C, 0xE1, 0x75, 0x0A, 0xD6};

constexpr Word Pc1MulB = 20021;
constexpr Word Pc1MulC = 346;

}  // namespace

void TPc1Context::SetKey(const Byte* key) {
    std::memcpy(Key.data(), key, Key.size());
    Si = 0;
    X1a2 = 0;
}

Byte TPc1Context::NextKeyByte() {
    // PC1's assembly: eight 16-bit words, each the previous word (as the
    // mixing step left it) XORed with the next two key bytes, go through the
    // multiply-and-add step with the state words; the eight results are
    // XORed together. All arithmetic is modulo 2^16.
    Word inter = 0;
    Word previous = 0;
    for (Word i = 0; i < 8; ++i) {
        const Word keyWord = Word(Key[2 * i] * 256 + Key[2 * i + 1]);
        const Word word = i == 0 ? keyWord : Word(previous ^ keyWord);
        const Word oldSi = Si;
        const Word cx = Word(Word(X1a2 + i) * Pc1MulB + Word(Pc1MulC * word));
        Si = Word(Pc1MulC * word);
        X1a2 = Word(cx + oldSi);
        previous = Word(word * Pc1MulB + 1);
        inter ^= Word(previous ^ X1a2);
    }
    return Byte((inter >> 8) ^ (inter & 0xFF));
}

void TPc1Context::Feed(Byte plain) {
    for (Byte& k : Key) k ^= plain;
}

TEncryptionManager::TEncryptionManager() {
    // The memory key only has to differ between runs of the program and
    // stay fixed within one: random bytes, with the time of day mixed in
    // for a system whose random source is unavailable at start-up.
    const TDateTime now = Now();
    Byte timeBytes[sizeof now];
    std::memcpy(timeBytes, &now, sizeof now);
    const Cardinal ticks = GetTickCount();
    if (!FillRandomBytes(memoryKeySeed_.data(), memoryKeySeed_.size())) memoryKeySeed_.fill(0);
    for (std::size_t i = 0; i < sizeof now; ++i) memoryKeySeed_[i] ^= timeBytes[i];
    for (std::size_t i = 0; i < sizeof ticks; ++i) memoryKeySeed_[8 + i] ^= Byte(ticks >> (8 * i));
}

void TEncryptionManager::AddEntropy(Byte value) {
    pool_[std::size_t(poolIndex_)] ^= Byte(value ^ Byte(GetTickCount()));
    poolIndex_ = (poolIndex_ + 1) % Integer(pool_.size());
}

TCipherBlock TEncryptionManager::Hash(const Byte* data, Integer length) {
    const TPc1Context saved = ctx1_;
    ctx1_.SetKey(HashKey.data());
    TCipherBlock out{};
    std::size_t c = 0;
    for (Integer i = 0; i < length; ++i) {
        out[c] = ctx1_.NextKeyByte();
        ctx1_.Feed(data[i]);
        c = (c + 1) % out.size();
    }
    for (int i = 0; i < 160; ++i) {
        const Byte old = out[c];
        out[c] = ctx1_.NextKeyByte();
        ctx1_.Feed(old);
        c = (c + 1) % out.size();
    }
    ctx1_ = saved;
    return out;
}

void TEncryptionManager::KeyBoth(const Byte* key1, const Byte* key2) {
    ctx1_.SetKey(key1);
    ctx2_.SetKey(key2);
}

void TEncryptionManager::SetKeyFromHash(const TCipherBlock& bytes) {
    const TCipherBlock key = Hash(bytes.data(), Integer(bytes.size()));
    KeyBoth(key.data(), key.data());
}

TCipherBlock TEncryptionManager::DerivePasswordKey(const AnsiString& password, TKeyProgress* progress) {
    TCipherBlock key = Hash(reinterpret_cast<const Byte*>(password.data()), Integer(password.size()));
    if (progress) progress->Begin(PasswordKeyRounds, "Initializing encryption ...");
    for (Integer i = 0; i < PasswordKeyRounds; ++i) {
        key = Hash(key.data(), Integer(key.size()));
        if (progress) progress->Step(i + 1);
    }
    if (progress) progress->End();
    return key;
}

void TEncryptionManager::MakeHeader(Byte* header, const AnsiString& password, TKeyProgress* progress) {
    // The file keys come from the system's random source; the pool of user
    // input is mixed in, so neither alone decides them.
    std::array<Byte, 32> material{};
    if (!FillRandomBytes(material.data(), material.size())) {
        throw EEncryptionError("The system's random source gives no data for the encryption keys.");
    }
    for (std::size_t i = 0; i < material.size(); ++i) material[i] ^= pool_[i];
    const TCipherBlock fileKey1 = Hash(material.data(), 16);
    const TCipherBlock fileKey2 = Hash(material.data() + 16, 16);
    material.fill(0);

    std::memcpy(header, EncryptedSignature, EncryptedSignatureSize);
    std::memcpy(header + 10, fileKey1.data(), 16);
    std::memcpy(header + 26, fileKey2.data(), 16);
    const TCipherBlock passwordKey = DerivePasswordKey(password, progress);
    KeyBoth(passwordKey.data(), passwordKey.data());
    Encrypt(header + 10, 16);
    Encrypt(header + 26, 16);
    KeyBoth(fileKey1.data(), fileKey2.data());
    fold_.fill(0);
    foldIndex_ = 0;
}

void TEncryptionManager::OpenHeader(Byte* header, const AnsiString& password) {
    const TCipherBlock passwordKey = DerivePasswordKey(password, nullptr);
    KeyBoth(passwordKey.data(), passwordKey.data());
    Decrypt(header + 10, 16);
    Decrypt(header + 26, 16);
    KeyBoth(header + 10, header + 26);
    fold_.fill(0);
    foldIndex_ = 0;
}

void TEncryptionManager::Encrypt(Byte* buffer, Integer length) {
    for (Integer i = 0; i < length; ++i) {
        const Byte plain = buffer[i];
        fold_[std::size_t(foldIndex_)] ^= plain;
        foldIndex_ = (foldIndex_ + 1) % Integer(fold_.size());
        buffer[i] = Byte(plain ^ ctx1_.NextKeyByte());
        ctx1_.Feed(plain);
    }
    for (Integer i = 0; i < length; ++i) {
        const Byte inner = buffer[i];
        buffer[i] = Byte(inner ^ ctx2_.NextKeyByte());
        ctx2_.Feed(inner);
    }
}

void TEncryptionManager::Decrypt(Byte* buffer, Integer length) {
    for (Integer i = 0; i < length; ++i) {
        const Byte inner = Byte(buffer[i] ^ ctx2_.NextKeyByte());
        ctx2_.Feed(inner);
        buffer[i] = inner;
    }
    for (Integer i = 0; i < length; ++i) {
        const Byte plain = Byte(buffer[i] ^ ctx1_.NextKeyByte());
        ctx1_.Feed(plain);
        fold_[std::size_t(foldIndex_)] ^= plain;
        foldIndex_ = (foldIndex_ + 1) % Integer(fold_.size());
        buffer[i] = plain;
    }
}

TCipherBlock TEncryptionManager::Digest() {
    return Hash(fold_.data(), Integer(fold_.size()));
}

AnsiString TEncryptionManager::ObscureString(const AnsiString& text) {
    SetKeyFromHash(memoryKeySeed_);
    AnsiString copy = text;
    Encrypt(reinterpret_cast<Byte*>(copy.data()), Integer(copy.size()));
    return copy;
}

AnsiString TEncryptionManager::RevealString(const AnsiString& obscured) {
    SetKeyFromHash(memoryKeySeed_);
    AnsiString copy = obscured;
    Decrypt(reinterpret_cast<Byte*>(copy.data()), Integer(copy.size()));
    return copy;
}

TEncryptionManager& GetEncryptionManager() {
    static const std::unique_ptr<TEncryptionManager> manager = std::make_unique<TEncryptionManager>();
    return *manager;
}

void InstallEntropyPool() {
    SetEntropySink([](Byte value) { GetEncryptionManager().AddEntropy(value); });
}

bool IsEncryptedDocument(const Byte* start, Int64 fileSize) {
    return fileSize >= MinEncryptedFileSize && std::memcmp(start, EncryptedSignature, EncryptedSignatureSize) == 0;
}
