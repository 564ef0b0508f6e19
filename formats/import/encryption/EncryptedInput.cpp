// Encrypted documents on the reading side.

#include "formats/import/encryption/EncryptedInput.h"

#include <algorithm>
#include <vector>

#include "formats/export/encryption/Encrypt.h"
#include "formats/import/LoadContext.h"
#include "document/model/LoadPrompts.h"
#include "foundation/settings/Options.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

// Finds a password that fits an encrypted document and sets up its deciphered reading.
// OpenEncryptedInput collects candidates from the caller, the preview, the session and the user,
// and VerifyEncryptedFile runs the whole file through the shared encryption manager for each one
// it tries. The manager carries running state, so every pass over the file begins with OpenHeader.
// Once a password is proven, the input gets a hook that deciphers its chunks as they are read.
AnsiString SessionPassword;
AnsiString PreviewedFileName;
AnsiString PreviewedPassword;

namespace {

// The body is read in steps of this size: 40000 bytes take two full chunks and one of 7232.
constexpr Integer VerifyChunkSize = 16384;

// Reads count bytes at offset; false when the user gives up after an error.
bool ReadAt(TStream& file, Int64 offset, Byte* data, Integer count, const AnsiString& fileName,
            const TLoadPrompts& prompts) {
    // The position is set again on every attempt, because a failed read may have moved it.
    // Exceptions other than EFileError go straight to the caller.
    for (;;) {
        try {
            file.SetPosition(offset);
            file.ReadBuffer(data, count);
            return true;
        } catch (const EFileError&) {
            if (!prompts.RetryOrCancel(Format("Error reading file \"%s\".", fileName))) return false;
        }
    }
}

}  // namespace

bool VerifyEncryptedFile(TStream& file, const AnsiString& fileName, const AnsiString& password,
                         const TLoadPrompts& prompts) {
    const Int64 size = file.Size();
    // A shorter file fails before the header is read, which also keeps the body's end from falling
    // before its start.
    if (size < MinEncryptedFileSize) return false;
    TEncryptionManager& manager = GetEncryptionManager();
    Byte header[EncryptedHeaderSize];
    if (!ReadAt(file, 0, header, EncryptedHeaderSize, fileName, prompts)) return false;
    manager.OpenHeader(header, password);
    std::vector<Byte> chunk(VerifyChunkSize);
    const Int64 bodyEnd = size - EncryptedDigestSize;
    for (Int64 at = EncryptedHeaderSize; at < bodyEnd;) {
        const Integer n = static_cast<Integer>(std::min<Int64>(VerifyChunkSize, bodyEnd - at));
        if (!ReadAt(file, at, chunk.data(), n, fileName, prompts)) return false;
        manager.Decrypt(chunk.data(), n);
        at += n;
    }
    // Deciphering the stored digest folds it in as well: the running
    // digest is taken first.
    const TCipherBlock digest = manager.Digest();
    Byte stored[EncryptedDigestSize];
    if (!ReadAt(file, bodyEnd, stored, EncryptedDigestSize, fileName, prompts)) return false;
    manager.Decrypt(stored, EncryptedDigestSize);
    return std::equal(digest.begin(), digest.end(), stored);
}

void OpenEncryptedInput(TLoadContext& context, AnsiString& obscuredPassword) {
    TEncryptionManager& manager = GetEncryptionManager();
    TLoadInput& input = context.Input;
    TStream* file = input.File();
    if (file == nullptr) Abort();
    bool remembered = false;
    // A password held by the caller comes first and is not marked as remembered, so if it fails
    // the user is told.
    AnsiString password = obscuredPassword.empty() ? AnsiString() : manager.RevealString(obscuredPassword);
    if (password.empty() && !PreviewedPassword.empty() && !input.OpenedPath.empty() &&
        input.OpenedPath == PreviewedFileName) {
        password = manager.RevealString(PreviewedPassword);
        remembered = true;
    }
    if (password.empty() && (Options.LoadSave.ReuseEncPass & 1) != 0 && !SessionPassword.empty()) {
        password = manager.RevealString(SessionPassword);
        remembered = true;
    }
    bool proven = false;
    for (;;) {
        if (password.empty() && !context.Prompts.Password(password)) break;
        if (password.empty()) break;
        if (VerifyEncryptedFile(*file, input.OpenedPath, password, context.Prompts)) {
            proven = true;
            break;
        }
        // Clearing the password is what makes the next round ask; otherwise the same one would be
        // verified again.
        password.clear();
        if (remembered) {
            // A remembered password that does not fit is dropped silently.
            remembered = false;
            continue;
        }
        if (!context.Prompts.YesNo(
                "Incorrect password. Would you like to try opening this encrypted document with another password?", 255))
            break;
    }
    if (!proven) Abort();
    obscuredPassword = manager.ObscureString(password);

    // The read proper: the header opens the ciphers again, the body is
    // deciphered as it arrives, the digest is no input.
    Byte header[EncryptedHeaderSize];
    // Verification has moved both the file and the manager's running state to the end, so both
    // start over here.
    file->SetPosition(0);
    file->ReadBuffer(header, EncryptedHeaderSize);
    manager.OpenHeader(header, password);
    input.InputSize -= EncryptedDigestSize;
    input.Decrypt = [&manager](Int64 offset, Byte* bytes, Integer count) {
        // The header is stored in the clear and must pass through untouched. With its 42 bytes, a
        // chunk of 100 at offset 0 skips 42 and deciphers 58, while a chunk at offset 16384 skips
        // none. The offset is not passed on, so chunks have to arrive in file order.
        const Integer skip = static_cast<Integer>(std::clamp<Int64>(EncryptedHeaderSize - offset, 0, count));
        manager.Decrypt(bytes + skip, count - skip);
    };
    // Comes last, when the reduced size and the hook are in place, so that the input is read again
    // through them.
    input.Restart();
}
