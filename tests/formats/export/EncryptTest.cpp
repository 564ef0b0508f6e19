/*
 * Exercises the document cipher from the key derivation up to whole files written through a save
 * buffer. Two helpers stand for writer and reader: one lays out a header, the enciphered body and
 * an enciphered digest, the other takes them apart in the same order. The encryption manager
 * carries the cipher stream and the running digest from call to call, so the header must come
 * first, the body pieces must follow in order, and the digest is taken between the last piece and
 * the trailer. Other tests cover the recognition of encrypted files, the entropy pool, obscured
 * strings and progress reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/export/encryption/Encrypt.h"
#include "formats/export/encryption/EncryptedOutput.h"
#include "formats/export/SaveBuffer.h"
#include "foundation/forms/FormEx.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/sys/Ticks.h"

namespace {

using TBytes = std::vector<Byte>;

// Enciphers body and digest as the writer does: header first, then the
// body in pieces of the given size, then the digest.
TBytes EncryptDocument(TEncryptionManager& m, const std::string& body, const AnsiString& password, std::size_t piece) {
    TBytes file(EncryptedHeaderSize);
    // Besides filling the header, this sets the keys that the Encrypt calls below run on, so it
    // has to precede them.
    m.MakeHeader(file.data(), password, nullptr);
    for (std::size_t at = 0; at < body.size(); at += piece) {
        // Encrypt works in place, so each piece is copied out of the constant body; the min
        // shortens the last one.
        TBytes chunk(body.begin() + std::ptrdiff_t(at), body.begin() + std::ptrdiff_t(std::min(body.size(), at + piece)));
        m.Encrypt(chunk.data(), Integer(chunk.size()));
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    // Taken before the digest itself is enciphered, so that it covers the body alone. The reader
    // takes its own at the same point.
    TCipherBlock digest = m.Digest();
    m.Encrypt(digest.data(), Integer(digest.size()));
    file.insert(file.end(), digest.begin(), digest.end());
    return file;
}

struct TOpened {
    std::string Body;
    bool DigestMatches = false;
};

// Deciphers as a reader does: header, body and trailing digest in pieces.
TOpened DecryptDocument(TEncryptionManager& m, TBytes file, const AnsiString& password, std::size_t piece) {
    // The file was passed by value, so deciphering in place leaves the caller's copy intact for
    // another attempt. Opening the header sets the keys again, whatever the manager did before.
    m.OpenHeader(file.data(), password);
    // The file must hold at least header and digest, or this unsigned subtraction wraps. With 59
    // bytes the body is the single byte at offset 42.
    const std::size_t bodyEnd = file.size() - EncryptedDigestSize;
    for (std::size_t at = EncryptedHeaderSize; at < bodyEnd; at += piece) {
        m.Decrypt(file.data() + at, Integer(std::min(piece, bodyEnd - at)));
    }
    TOpened result;
    result.Body.assign(reinterpret_cast<const char*>(file.data()) + EncryptedHeaderSize, bodyEnd - EncryptedHeaderSize);
    // The digest of the deciphered body has to be fetched before the stored one passes through
    // Decrypt, and both must be compared in plain form.
    const TCipherBlock expected = m.Digest();
    m.Decrypt(file.data() + bodyEnd, EncryptedDigestSize);
    result.DigestMatches = std::memcmp(expected.data(), file.data() + bodyEnd, EncryptedDigestSize) == 0;
    return result;
}

// Builds repeatable text from a fixed seed, so failures can be reproduced. The loop may overshoot,
// as a letter can bring a six-character paragraph mark with it: for size 100 the text ends between
// 99 and 105 characters, is cut to 99 and gets the closing brace. The size must be at least 1.
std::string RtfOfSize(std::size_t size) {
    std::string text = "{\\rtf1\\ansi ";
    unsigned seed = 7;
    while (text.size() + 1 < size) {
        seed = seed * 1103515245u + 12345u;
        text += char('a' + (seed >> 16) % 26);
        if ((seed >> 8) % 9 == 0) text += "\\par\r\n";
    }
    text.resize(size - 1);
    return text + "}";
}

TEST(EncryptTest, PiecesOfAnySizeGiveTheSameTextAndDigest) {
    TEncryptionManager m;
    const std::string body = RtfOfSize(300000);
    const TBytes file = EncryptDocument(m, body, "correct horse", 65536);
    ASSERT_EQ(file.size(), body.size() + EncryptedHeaderSize + EncryptedDigestSize);
    // The ten signature bytes stay readable, since a file is recognised by them before any
    // password is known.
    EXPECT_EQ(0, std::memcmp(file.data(), "987D Ttcad", 10));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(file.data()) + 42, 64), body.substr(0, 64));
    // The sizes include single bytes and a piece larger than the whole body, which is then
    // deciphered in one call.
    for (std::size_t piece : {std::size_t(16384), std::size_t(1), std::size_t(1000003)}) {
        SCOPED_TRACE(piece);
        const TOpened opened = DecryptDocument(m, file, "correct horse", piece);
        EXPECT_EQ(opened.Body, body);
        EXPECT_TRUE(opened.DigestMatches);
    }
    // Re-enciphering the body in one piece under the same file keys gives
    // the same cipher text as the writer's 64 KB pieces.
    TBytes copy(file.begin(), file.end());
    // Opening the header again takes the stream back to the start of the body; without it the
    // cipher would continue from where the last reader stopped.
    m.OpenHeader(copy.data(), "correct horse");
    TBytes whole(body.begin(), body.end());
    m.Encrypt(whole.data(), Integer(whole.size()));
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), file.begin() + EncryptedHeaderSize));
}

TEST(EncryptTest, SaveBufferWritesEncryptedDocumentsThatDecipherInPieces) {
    // The body passes the save buffer in its 64 KB flushes, in puts of
    // uneven sizes; a reader deciphers the file in 16 KB pieces.
    const std::string body = RtfOfSize(200001);
    TMemoryStream file;
    {
        // The inner scope ends the output and the buffer before the file's bytes are examined.
        TSaveBuffer buffer(file, "test.cod");
        TEncryptedOutput output(buffer);
        output.Begin("Password1", nullptr);
        // 777 does not divide 64 KB, so flushes fall inside a put. The 200001 bytes make 257 full
        // puts and a last one of 312.
        for (std::size_t at = 0; at < body.size(); at += 777) {
            buffer.PutBytes(body.data() + at, Integer(std::min<std::size_t>(777, body.size() - at)));
        }
        output.End();
    }
    // The 58 extra bytes are 42 of header and 16 of digest.
    ASSERT_EQ(file.Size(), Int64(body.size()) + 58);
    TBytes bytes(file.Memory(), file.Memory() + file.Size());
    EXPECT_TRUE(IsEncryptedDocument(bytes.data(), Int64(bytes.size())));
    TEncryptionManager& m = GetEncryptionManager();
    const TOpened opened = DecryptDocument(m, bytes, "Password1", 16384);
    EXPECT_EQ(opened.Body, body);
    EXPECT_TRUE(opened.DigestMatches);
    EXPECT_FALSE(DecryptDocument(m, bytes, "Password2", 16384).DigestMatches);
}

TEST(EncryptTest, MemoryTargetsAreNotEnciphered) {
    TMemory memory;
    TSaveBuffer buffer(memory);
    TEncryptedOutput output(buffer);
    EXPECT_THROW(output.Begin("Password1", nullptr), EEncryptionError);
    // The refusal must come before anything is written, so no header is left in the target.
    EXPECT_EQ(memory.Size(), 0);
}

TEST(EncryptTest, WrongPasswordIsCaughtByTheDigest) {
    TEncryptionManager m;
    const std::string body = RtfOfSize(5000);
    const TBytes file = EncryptDocument(m, body, "Password1", 4096);
    // The variants differ in case, in the last character, by a trailing space and by a missing
    // character. None of them raises an error: the reader gets garbled text, and the digest is
    // what tells.
    for (const char* wrong : {"password1", "Password2", "Password1 ", "Passwor"}) {
        SCOPED_TRACE(wrong);
        const TOpened opened = DecryptDocument(m, file, wrong, 16384);
        EXPECT_FALSE(opened.DigestMatches);
        EXPECT_NE(opened.Body, body);
    }
    EXPECT_TRUE(DecryptDocument(m, file, "Password1", 16384).DigestMatches);
}

TEST(EncryptTest, DamagedBodyIsCaughtByTheDigest) {
    TEncryptionManager m;
    TBytes file = EncryptDocument(m, RtfOfSize(2000), "Password1", 512);
    // Flips one bit in the second of the writer's 512-byte pieces, well inside the body.
    file[EncryptedHeaderSize + 700] ^= 0x01;
    EXPECT_FALSE(DecryptDocument(m, file, "Password1", 16384).DigestMatches);
}

TEST(EncryptTest, OneByteBodyMakesTheSmallestFile) {
    TEncryptionManager m;
    const TBytes file = EncryptDocument(m, "}", "12345678", 65536);
    // 42 bytes of header, 1 of body and 16 of digest.
    EXPECT_EQ(Integer(file.size()), 59);
    EXPECT_TRUE(IsEncryptedDocument(file.data(), Int64(file.size())));
    const TOpened opened = DecryptDocument(m, file, "12345678", 16384);
    EXPECT_EQ(opened.Body, "}");
    EXPECT_TRUE(opened.DigestMatches);
}

TEST(EncryptTest, OnlyFilesWithSignatureAndMinimumSizeAreEncrypted) {
    // As long as the largest size passed below; smaller sizes are only claimed to the function,
    // the buffer stays the same.
    TBytes bytes(100, 'x');
    std::memcpy(bytes.data(), "987D Ttcad", 10);
    struct TCase {
        const char* Name;
        Int64 Size;
        const char* Start;
        bool Expected;
    } cases[] = {
        {"signature, 59 bytes", 59, "987D Ttcad", true},
        {"signature, 58 bytes", 58, "987D Ttcad", false},
        {"signature, 100 bytes", 100, "987D Ttcad", true},
        {"other case", 100, "987d Ttcad", false},
        {"RTF", 100, "{\\rtf1\\ans", false},
        {"signature but empty", 0, "987D Ttcad", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every Start has exactly ten characters, so the copy replaces the previous row's
        // signature completely.
        std::memcpy(bytes.data(), c.Start, 10);
        EXPECT_EQ(IsEncryptedDocument(bytes.data(), c.Size), c.Expected);
    }
}

TEST(EncryptTest, FileKeysDifferBetweenSavesWithoutInput) {
    // No input between two saves leaves the pool unchanged; the random
    // source still gives each file its own keys, and both decipher.
    TEncryptionManager m;
    const std::string body = RtfOfSize(100);
    const TBytes first = EncryptDocument(m, body, "Password1", 65536);
    const TBytes second = EncryptDocument(m, body, "Password1", 65536);
    // Bytes 10 to 41, between signature and body, must differ from save to save; with them the
    // whole cipher text changes although body and password are equal.
    EXPECT_FALSE(std::equal(first.begin() + 10, first.begin() + 42, second.begin() + 10));
    EXPECT_FALSE(std::equal(first.begin() + 42, first.end(), second.begin() + 42));
    EXPECT_EQ(DecryptDocument(m, first, "Password1", 10).Body, body);
    EXPECT_EQ(DecryptDocument(m, second, "Password1", 10).Body, body);
}

TEST(EncryptTest, EntropyChangesThePoolCyclically) {
    TEncryptionManager m;
    const auto before = m.EntropyPool();
    // The cast keeps the low eight bits: i = 7 gives 260, stored as 4.
    for (int i = 0; i < 33; ++i) m.AddEntropy(Byte(i * 37 + 1));
    EXPECT_NE(m.EntropyPool(), before);
}

// A constant clock, so that time adds nothing to the pool and the handle's share can be measured
// alone.
Cardinal ZeroTicks() { return 0; }

TEST(EncryptTest, EveryNewFormFeedsItsWindowHandle) {
    // With the tick count at 0 the pool changes by exactly the handle's low
    // byte, wherever the pool index stands.
    SetTickSource(ZeroTicks);
    const auto before = GetEncryptionManager().EntropyPool();
    TFormEx form;
    const HWND handle = form.Handle();
    const auto after = GetEncryptionManager().EntropyPool();
    Byte change = 0;
    // XORs all differences into one byte, which makes the position irrelevant: if a single byte
    // went from 0x5A to 0x4A, the result is 0x10 wherever it stands.
    for (std::size_t i = 0; i < before.size(); ++i) change ^= Byte(before[i] ^ after[i]);
    EXPECT_EQ(change, Byte(handle));
    // The tick source is global, so the substitute has to be removed for the tests that follow.
    SetTickSource(nullptr);
}

TEST(EncryptTest, HashDependsOnEveryByteAndLeavesTheStreamAlone) {
    TEncryptionManager m;
    const Byte a[3] = {1, 2, 3};
    const Byte b[3] = {1, 2, 4};
    EXPECT_EQ(m.Hash(a, 3), m.Hash(a, 3));
    EXPECT_NE(m.Hash(a, 3), m.Hash(b, 3));
    EXPECT_NE(m.Hash(a, 2), m.Hash(a, 3));
    // A hash between two pieces does not disturb the cipher stream.
    TEncryptionManager plain;
    TCipherBlock key{};
    key[0] = 9;
    // Both managers start from the same key, so any difference in their output can only come from
    // the calls made afterwards.
    plain.SetKeyFromHash(key);
    m.SetKeyFromHash(key);
    Byte x[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    Byte y[8];
    std::memcpy(y, x, 8);
    plain.Encrypt(x, 8);
    m.Encrypt(y, 4);
    // The result is dropped on purpose: had the hash moved the stream, the second half of y would
    // differ from x.
    m.Hash(a, 3);
    m.Encrypt(y + 4, 4);
    EXPECT_EQ(0, std::memcmp(x, y, 8));
}

TEST(EncryptTest, ObscuredStringsRevealWithinOneRunOnly) {
    TEncryptionManager run1;
    const AnsiString password = "Secret password 42";
    const AnsiString obscured = run1.ObscureString(password);
    EXPECT_EQ(obscured.size(), password.size());
    EXPECT_NE(obscured, password);
    // Obscuring is repeatable within one manager, so equal passwords give equal obscured strings.
    EXPECT_EQ(run1.ObscureString(password), obscured);
    EXPECT_EQ(run1.RevealString(obscured), password);
    TEncryptionManager run2;
    EXPECT_NE(run2.RevealString(obscured), password);
    // The shared manager is one object for the whole run, which lets a string obscured in one
    // place be revealed in another.
    EXPECT_EQ(&GetEncryptionManager(), &GetEncryptionManager());
}

TEST(EncryptTest, KeyDerivationShowsProgress) {
    struct TRecorder : TKeyProgress {
        Integer Max = 0, Last = 0, Steps = 0;
        AnsiString Message;
        bool Ended = false;
        void Begin(Integer maximum, const AnsiString& message) override { Max = maximum, Message = message; }
        void Step(Integer position) override { Last = position, ++Steps; }
        void End() override { Ended = true; }
    } recorder;
    TEncryptionManager m;
    Byte header[EncryptedHeaderSize];
    m.MakeHeader(header, "Password1", &recorder);
    EXPECT_EQ(recorder.Message, "Initializing encryption ...");
    EXPECT_EQ(recorder.Max, 2048);
    // One report per step, counted from 1, so the last position equals the announced maximum.
    EXPECT_EQ(recorder.Steps, 2048);
    EXPECT_EQ(recorder.Last, 2048);
    EXPECT_TRUE(recorder.Ended);
}

}  // namespace
