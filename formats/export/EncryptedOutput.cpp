// The encrypted format through the save buffer.

#include "formats/export/EncryptedOutput.h"

#include "formats/export/Encrypt.h"

TEncryptedOutput::TEncryptedOutput(TSaveBuffer& buffer) : buffer_(buffer), manager_(GetEncryptionManager()) {}

TEncryptedOutput::~TEncryptedOutput() { buffer_.SetFilter(nullptr); }

void TEncryptedOutput::Begin(const AnsiString& password, TKeyProgress* progress) {
    if (buffer_.ToMemory()) throw EEncryptionError("Encrypted documents can only be written to files.");
    Byte header[EncryptedHeaderSize];
    manager_.MakeHeader(header, password, progress);
    // The header can still be in the buffer when the filter is set, so this stream offset tells
    // Filter where enciphering has to start.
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
    // Flushed while the filter is still set, so the digest is enciphered as well; removing the
    // filter first would leave it in clear.
    buffer_.Flush();
    buffer_.SetFilter(nullptr);
}

void TEncryptedOutput::Filter(Byte* data, Integer count, Int64 flushedBefore) {
    // With headerEnd_ at 100, a first block of 4096 bytes keeps its first 100 and has 3996
    // enciphered; later blocks get a negative skip.
    const Int64 skip = headerEnd_ - flushedBefore;
    if (skip >= count) return;
    const Integer from = skip > 0 ? Integer(skip) : 0;
    manager_.Encrypt(data + from, count - from);
}
