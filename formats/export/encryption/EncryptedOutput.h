#pragma once
// TEncryptedOutput: the encrypted format on its way through the save
// buffer. Begin puts the 42-byte header (fresh file keys for the password)
// and makes the buffer encipher every later byte as it flushes, so the
// document is never held twice; End enciphers what is pending, then puts
// the digest of the plain body and flushes it enciphered too. Only file
// targets can be enciphered. The manager's contexts belong to this output
// from Begin to End.

#include "formats/export/SaveBuffer.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TKeyProgress;
class TEncryptionManager;

class TEncryptedOutput : private TSaveFilter {
public:
    explicit TEncryptedOutput(TSaveBuffer& buffer);
    ~TEncryptedOutput() override;
    TEncryptedOutput(const TEncryptedOutput&) = delete;
    TEncryptedOutput& operator=(const TEncryptedOutput&) = delete;

    // Raises EEncryptionError for a memory target or when the random
    // source fails.
    void Begin(const AnsiString& password, TKeyProgress* progress);
    void End();

private:
    void Filter(Byte* data, Integer count, Int64 flushedBefore) override;

    TSaveBuffer& buffer_;
    TEncryptionManager& manager_;
    Int64 headerEnd_ = 0;
};

class TWritingContext;

// The encrypted format: the RTF writer's stream between the header and the
// digest, with the document's password (revealed only for the write). 0
// when written; 2 when anything failed (the user was told why).
Byte WriteEncryptedRtf(TWritingContext& context);
