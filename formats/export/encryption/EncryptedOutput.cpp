// The encrypted format through the save buffer.

#include "formats/export/encryption/EncryptedOutput.h"

#include <algorithm>

#include "document/model/Document.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/export/rtf/RtfWriter.h"
#include "formats/export/WritingContext.h"
#include "foundation/forms/MessageDlg.h"

TEncryptedOutput::TEncryptedOutput(TSaveBuffer& buffer) : buffer_(buffer), manager_(GetEncryptionManager()) {}

TEncryptedOutput::~TEncryptedOutput() { buffer_.SetFilter(nullptr); }

void TEncryptedOutput::Begin(const AnsiString& password, TKeyProgress* progress) {
    if (buffer_.ToMemory()) throw EEncryptionError("Encrypted documents can only be written to files.");
    Byte header[EncryptedHeaderSize];
    manager_.MakeHeader(header, password, progress);
    headerEnd_ = buffer_.TotalBytes() + EncryptedHeaderSize;
    buffer_.PutBytes(header, EncryptedHeaderSize);
    buffer_.SetFilter(this);
}

void TEncryptedOutput::End() {
    // The digest covers the whole body, so the body is enciphered (and
    // folded) first.
    buffer_.Flush();
    const TCipherBlock digest = manager_.Digest();
    buffer_.PutBytes(digest.data(), Integer(digest.size()));
    buffer_.Flush();
    buffer_.SetFilter(nullptr);
}

void TEncryptedOutput::Filter(Byte* data, Integer count, Int64 flushedBefore) {
    const Int64 skip = headerEnd_ - flushedBefore;
    if (skip >= count) return;
    const Integer from = skip > 0 ? Integer(skip) : 0;
    manager_.Encrypt(data + from, count - from);
}

Byte WriteEncryptedRtf(TWritingContext& context) {
    // A file that says it is encrypted must never hold plain text: every
    // failure before the body is written ends the write.
    if (context.Doc.ObscuredPassword.empty()) {
        ShowErrorMessage("The encrypted document has no password.");
        return 2;
    }
    try {
        TEncryptedOutput output(context.Buffer);
        AnsiString password = GetEncryptionManager().RevealString(context.Doc.ObscuredPassword);
        output.Begin(password, nullptr);
        std::fill(password.begin(), password.end(), '\0');
        const Byte result = WriteRtf(context);
        if (result != 0) return result;
        output.End();
        return 0;
    } catch (const EAbort&) {
        return 2;
    } catch (const Exception& e) {
        ShowErrorMessage(e.what());
        return 2;
    }
}
