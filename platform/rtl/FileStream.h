#pragma once
// TFileStream: a stream over a named file, opened with an open mode and a
// share mode. Share modes are kept between all opens of the file, in this
// process and in others (see ShareLock.h); an open that conflicts fails
// with a sharing violation.

#include "platform/rtl/HandleStream.h"

// Open modes (one of them, or fmCreate) ...
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
// ... combined with a share mode. Compatibility mode shares nothing, as
// exclusive does.
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
// Creates the file, or empties an existing one, for reading and writing.
constexpr Word fmCreate = 0xFF00;

class TFileStream : public THandleStream {
public:
    // Raises EFOpenError (EFCreateError with fmCreate) naming the file when
    // it cannot be opened; SharingViolation() tells a conflicting share.
    TFileStream(const AnsiString& fileName, Word mode);
    ~TFileStream() override;

    const AnsiString& FileName() const { return fileName_; }

private:
    AnsiString fileName_;
};
